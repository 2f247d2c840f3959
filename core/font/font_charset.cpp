#include "core/font/font_charset.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "core/text/code_page.h"

namespace core {
namespace {

std::string upperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return upper;
}

FontCharset ofPage(const CodePage& page, std::string name) {
  FontCharset charset{FontCharset::Kind::Bytes, std::move(name), {}};
  for (int code = 0; code < 256; ++code) charset.characters[code] = page.toUnicode(static_cast<std::uint8_t>(code));
  return charset;
}

// Owns an iconv descriptor.
class Converter {
 public:
  explicit Converter(const std::string& from) : cd_(::iconv_open("UTF-32LE", from.c_str())) {}
  ~Converter() {
    if (valid()) ::iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  enum class Result { Character, None, Incomplete };
  // The character of one byte alone, from the converter's initial state.
  Result convert(std::uint8_t byte, char32_t& character) {
    ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char in[1] = {static_cast<char>(byte)};
    char out[16];
    char* inAt = in;
    char* outAt = out;
    std::size_t inLeft = 1, outLeft = sizeof out;
    const std::size_t done = ::iconv(cd_, &inAt, &inLeft, &outAt, &outLeft);
    const int error = errno;
    // A converter that composes (Windows-1258) holds a base letter back until told the text ends.
    if (done != static_cast<std::size_t>(-1)) ::iconv(cd_, nullptr, nullptr, &outAt, &outLeft);
    if (done == static_cast<std::size_t>(-1)) return error == EINVAL ? Result::Incomplete : Result::None;
    if (sizeof out - outLeft != 4) return Result::None;  // nothing, or a letter and its accent
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(out[i]);
    character = value;
    return Result::Character;
  }

 private:
  iconv_t cd_;
};

// The charset iconv knows by one of these names, its bytes' characters; nothing when it knows
// none of them.
std::optional<FontCharset> fromIconv(const std::vector<std::string>& names, const std::string& shown) {
  for (const std::string& name : names) {
    if (name.empty()) continue;
    Converter converter(name);
    if (!converter.valid()) continue;
    FontCharset charset{FontCharset::Kind::Bytes, shown, {}};
    bool twoByte = false;
    for (int code = 0; code < 256; ++code) {
      char32_t character = 0;
      switch (converter.convert(static_cast<std::uint8_t>(code), character)) {
        case Converter::Result::Character:
          charset.characters[code] = character;
          break;
        case Converter::Result::Incomplete:
          twoByte = true;
          break;
        case Converter::Result::None:
          break;
      }
    }
    if (twoByte) charset.gap = FontCharset::Gap::TwoByteCodes;
    return charset;
  }
  return std::nullopt;
}

FontCharset asCodes(std::string name, FontCharset::Gap gap) {
  return {FontCharset::Kind::AsCodes, std::move(name), {}, gap};
}

}  // namespace

std::optional<std::uint8_t> FontCharset::byteOf(char32_t character) const {
  if (kind != Kind::Bytes) return std::nullopt;
  for (int code = 0; code < 256; ++code) {
    if (characters[code] == character && (character != 0 || code == 0)) return static_cast<std::uint8_t>(code);
  }
  return std::nullopt;
}

FontCharset bdfCharset(std::string_view registry, std::string_view encoding) {
  const std::string reg = upperCase(registry), enc = upperCase(encoding);
  const std::string name = reg.empty() && enc.empty() ? std::string() : reg + "-" + enc;
  if (reg == "ISO10646") return {FontCharset::Kind::Unicode, name, {}};
  // No charset, or one whose glyphs are pictures of their own (a symbol or icon font).
  if (reg.empty() || enc == "FONTSPECIFIC") return asCodes(name, FontCharset::Gap::None);
  for (const CodePage& page : codePages()) {
    if (reg == page.bdfRegistry && enc == page.bdfEncoding) return ofPage(page, name);
  }
  // iconv's names: the whole ("ISO8859-7", "KOI8-U"), the encoding where the registry is a
  // vendor ("MICROSOFT-CP1253", "PARATYPE-PT154"), or the registry ("TIS620-0").
  const bool numbered = !enc.empty() && std::all_of(enc.begin(), enc.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (auto charset = fromIconv({name, numbered ? std::string() : enc, reg}, name)) return std::move(*charset);
  return asCodes(name, FontCharset::Gap::Unreadable);
}

FontCharset windowsFontCharset(int charset) {
  struct Known {
    int charset;
    const char* iconvName;  // nullptr: one of the program's own pages
    CodePageId page;
  };
  static constexpr Known kKnown[] = {
      {0, nullptr, CodePageId::Cp1252},   {204, nullptr, CodePageId::Cp1251}, {238, nullptr, CodePageId::Cp1250},
      {255, nullptr, CodePageId::Cp437},  // OEM: the DOS page of the machine, as a rule 437
      {161, "CP1253", {}},                {162, "CP1254", {}},               {163, "CP1258", {}},
      {177, "CP1255", {}},                {178, "CP1256", {}},               {186, "CP1257", {}},
      {222, "CP874", {}},                 {77, "MACINTOSH", {}},             {128, "CP932", {}},
      {129, "CP949", {}},                 {130, "JOHAB", {}},                {134, "CP936", {}},
      {136, "CP950", {}},
  };
  const std::string name = "Windows charset " + std::to_string(charset);
  if (charset == 2) return asCodes(name, FontCharset::Gap::None);  // SYMBOL_CHARSET: its own pictures
  for (const Known& known : kKnown) {
    if (known.charset != charset) continue;
    if (!known.iconvName) return ofPage(codePage(known.page), name);
    if (auto found = fromIconv({known.iconvName}, name)) return std::move(*found);
  }
  return asCodes(name, FontCharset::Gap::Unreadable);
}

std::string charsetNotice(const FontCharset& charset) {
  switch (charset.gap) {
    case FontCharset::Gap::None:
      return {};
    case FontCharset::Gap::TwoByteCodes:
      return "charset " + charset.name + " numbers most glyphs in two bytes: only its one-byte codes are read";
    case FontCharset::Gap::Unreadable:
      return "charset " + charset.name + " is none this program can read: its glyphs are taken at the codes as they are";
  }
  return {};
}

}  // namespace core
