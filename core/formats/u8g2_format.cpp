// u8g2: the font format u8g2's library draws, as its converter writes it. A 23-byte header (the
// glyph count, the bit widths of every field, the font's box, ascents, and where 'A', 'a' and the
// Unicode glyphs start), then a record per glyph: its code (one byte up to 255, two above), the
// record's length, then bits, the lowest first: the box's width and height, its left and bottom
// offsets, the advance, and the pixels of the box, top row first, as runs of 0s and 1s, each
// pair followed by a bit that repeats it. A jump table of every 101st glyph leads to the glyphs
// above 255. Glyphs are keyed by Unicode: a code page's bytes become their characters.
//
// Read back: any u8g2 font in C (this program's, its converter's, the fonts u8g2 ships), decoded
// as the library decodes it, into the table as a bitmap font is.
#include "core/formats/u8g2_format.h"

#include <algorithm>
#include <cstdint>
#include <cctype>
#include <cstring>
#include <array>
#include <bit>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/document/document.h"
#include "core/document/glyph_ink.h"
#include "core/document/glyph_width.h"
#include "core/formats/bdf_font.h"
#include "core/formats/bdf_format.h"
#include "core/formats/c_source_reading.h"
#include "core/formats/export_text.h"
#include "core/formats/source_tokens.h"
#include "core/formats/u8g2_runs.h"
#include "core/text/decimal.h"
#include "core/text/error.h"

namespace core {
namespace {

constexpr std::size_t kHeaderBytes = 23;
constexpr std::size_t kGlyphsPerJump = 101;  // as u8g2's converter numbers its jump table

struct Glyph {
  int row = 0;                 // the table's
  unsigned code = 0;           // the character
  int width = 0, height = 0;   // the ink's box
  int left = 0, bottom = 0;    // from the pen, the bottom up from the baseline
  int advance = 0;
  std::uint32_t firstPair = 0, endPair = 0;  // its pairs of runs in the font's
};

int unsignedBits(unsigned value) { return std::bit_width(value); }
int signedBits(int value) { return value < 0 ? unsignedBits(static_cast<unsigned>(-value - 1)) + 1 : unsignedBits(static_cast<unsigned>(value)) + 1; }

// A glyph record's bits, the lowest first, into a buffer of a record's most bytes; a record that
// outgrows it is only counted. Bits gather in a word and go out four bytes at a time.
class RecordBits {
 public:
  // `bits` up to 32.
  [[gnu::always_inline]] void add(int bits, unsigned value) {
    pending_ |= static_cast<std::uint64_t>(value & static_cast<unsigned>((std::uint64_t{1} << bits) - 1)) << used_;
    used_ += bits;
    if (used_ >= 32) {
      if (size_ + 4 <= kMaxBytes) {
        for (std::size_t i = 0; i < 4; ++i) bytes_[size_ + i] = static_cast<std::uint8_t>(pending_ >> (8 * i));
      }
      size_ += 4, pending_ >>= 32, used_ -= 32;
    }
  }
  // The last bits, on a byte of their own.
  void finish() {
    for (; used_ > 0; used_ = std::max(used_ - 8, 0), pending_ >>= 8) {
      if (size_ < kMaxBytes) bytes_[size_] = static_cast<std::uint8_t>(pending_);
      ++size_;
    }
  }
  std::size_t size() const { return size_; }
  const std::uint8_t* data() const { return bytes_.data(); }

 private:
  static constexpr std::size_t kMaxBytes = 256;
  std::array<std::uint8_t, kMaxBytes> bytes_;
  std::size_t size_ = 0;
  std::uint64_t pending_ = 0;  // bits not yet written
  int used_ = 0;
};

struct FieldBits {
  int width = 0, height = 0, left = 1, bottom = 1, advance = 1;
  int header() const { return width + height + left + bottom + advance; }
};

// The glyphs, sorted by code, and the pairs of runs of their boxes.
struct Glyphs {
  std::vector<Glyph> glyphs;
  std::vector<RunPair> pairs;
  std::vector<std::uint32_t> starts;  // each glyph's first pair in the table's order, then the end
};

Glyphs glyphsOf(const Document& document, const ExportOptions& options) {
  const Settings& settings = document.settings();
  const GlyphTable& table = document.table();
  const int baseline = baselineRow(document, options);
  Glyphs font;
  font.glyphs.reserve(static_cast<std::size_t>(settings.characterCount()));
  // About a pair a row of a small font; more grow as found.
  font.pairs.reserve(std::min<std::size_t>(static_cast<std::size_t>(settings.characterCount()) * static_cast<std::size_t>(settings.fontY) * 2, std::size_t{1} << 20));
  BoxBits bits;
  // A font up to 64 pixels wide reads each row's first word; a wider one its rows' cells.
  const bool narrow = settings.fontXMax <= 64;
  const std::uint64_t shape = settings.fontXMax >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << settings.fontXMax) - 1;
  std::array<std::uint64_t, GlyphTable::kMaxPixelRows> narrowRows{};
  std::vector<RowMask> wideRows(narrow ? 0 : static_cast<std::size_t>(settings.fontY));
  for (int row = 1; row <= settings.characterCount(); ++row) {
    const char32_t character = characterOfRow(settings, row);
    if (character == kNoCharacter) continue;
    const auto refuse = [&](const std::string& what) {
      throw Error("The u8g2 format " + what + ": glyph " + characterNote(settings, row) + " cannot be written");
    };
    if (character > 0xFFFF) refuse("numbers glyphs up to U+FFFF");
    Glyph glyph;
    glyph.row = row;
    glyph.code = static_cast<unsigned>(character);
    glyph.advance = table.width(row);
    glyph.firstPair = static_cast<std::uint32_t>(font.pairs.size());
    font.starts.push_back(glyph.firstPair);
    // The ink's box, then its pixels as one stream of bits.
    std::optional<InkBox> box;
    bits.clear();
    if (narrow) {
      std::uint64_t columns = 0;
      int top = -1, bottom = -1;
      for (int y = 0; y < settings.fontY; ++y) {
        const std::uint64_t r = narrowRows[static_cast<std::size_t>(y)] = table.maskFirstColumns(row, y) & shape;
        if (r == 0) continue;
        if (top < 0) top = y;
        bottom = y, columns |= r;
      }
      if (top >= 0) {
        const int left = std::countr_zero(columns);
        box = InkBox{left, top, 64 - std::countl_zero(columns) - left, bottom - top + 1};
        for (int y = top; y <= bottom; ++y) bits.add(narrowRows[static_cast<std::size_t>(y)] >> left, box->width);
      }
    } else {
      InkBoxScan scan;
      for (int y = 0; y < settings.fontY; ++y) {
        wideRows[static_cast<std::size_t>(y)] = table.mask(row, y).cutTo(settings.fontXMax);
        scan.add(y, wideRows[static_cast<std::size_t>(y)]);
      }
      box = scan.box();
      for (int y = box ? box->top : 0; box && y < box->top + box->height; ++y) {
        for (int x = box->left; x < box->left + box->width; x += 64) {
          bits.add(wideRows[static_cast<std::size_t>(y)].bitsAt(x), std::min(64, box->left + box->width - x));
        }
      }
    }
    if (box) {
      glyph.width = box->width, glyph.height = box->height, glyph.left = box->left;
      glyph.bottom = baseline - box->top - box->height;
      bits.appendPairs(font.pairs);
    }
    glyph.endPair = static_cast<std::uint32_t>(font.pairs.size());
    // u8g2 reads the box's size as bytes and its offsets and the advance as signed bytes.
    if (glyph.width > 255) refuse("holds a glyph's box up to 255 pixels wide");
    if (glyph.advance < 0 || glyph.advance > 127) refuse("holds an advance in 0 ... 127 (a signed byte)");
    if (glyph.left > 127) refuse("holds a box's left offset in -128 ... 127 (a signed byte)");
    if (glyph.bottom < -128 || glyph.bottom > 127) refuse("holds a box's offset from the baseline in -128 ... 127 (a signed byte)");
    font.glyphs.push_back(glyph);
  }
  font.starts.push_back(static_cast<std::uint32_t>(font.pairs.size()));
  const auto byCode = [](const Glyph& a, const Glyph& b) { return a.code < b.code; };
  if (!std::is_sorted(font.glyphs.begin(), font.glyphs.end(), byCode)) std::sort(font.glyphs.begin(), font.glyphs.end(), byCode);
  return font;
}

// The glyph's record: code, length, fields, runs.
void appendRecord(std::vector<std::uint8_t>& out, const Glyph& glyph, std::span<const RunPair> pairs, const FieldBits& bits,
                  RunLayer& layer, const Settings& settings) {
  RecordBits writer;
  writer.add(bits.width, static_cast<unsigned>(glyph.width));
  writer.add(bits.height, static_cast<unsigned>(glyph.height));
  writer.add(bits.left, static_cast<unsigned>(glyph.left + (1 << (bits.left - 1))));
  writer.add(bits.bottom, static_cast<unsigned>(glyph.bottom + (1 << (bits.bottom - 1))));
  writer.add(bits.advance, static_cast<unsigned>(glyph.advance + (1 << (bits.advance - 1))));
  layer.lay(pairs.subspan(glyph.firstPair, glyph.endPair - glyph.firstPair), writer);
  writer.finish();
  const std::size_t length = (glyph.code > 255 ? 3 : 2) + writer.size();
  if (length > 255) {
    throw Error("The u8g2 format holds a glyph in at most 255 bytes: glyph " + characterNote(settings, glyph.row) + " takes " +
                toDecimal(static_cast<std::int64_t>(length)));
  }
  if (glyph.code > 255) out.push_back(static_cast<std::uint8_t>(glyph.code >> 8));
  out.push_back(static_cast<std::uint8_t>(glyph.code & 0xFF));
  out.push_back(static_cast<std::uint8_t>(length));
  out.insert(out.end(), writer.data(), writer.data() + writer.size());
}

struct Encoded {
  std::vector<std::uint8_t> bytes;
  std::vector<Glyph> glyphs;
  std::vector<long> recordBytes;  // of each glyph, in `glyphs` order
};

Encoded encode(const Document& document, const ExportOptions& options) {
  const Settings& settings = document.settings();
  Encoded encoded;
  Glyphs font = glyphsOf(document, options);
  // The run fields' widths that make the font smallest.
  const RunFieldWidths widths = smallestRunFields(font.pairs, font.starts);
  encoded.glyphs = std::move(font.glyphs);
  const std::vector<Glyph>& glyphs = encoded.glyphs;
  FieldBits bits;
  bool first = true;
  int boxLeft = 0, boxBottom = 0, boxRight = 0, boxTop = 0;
  for (const Glyph& g : glyphs) {
    bits.width = std::max(bits.width, unsignedBits(static_cast<unsigned>(g.width)));
    bits.height = std::max(bits.height, unsignedBits(static_cast<unsigned>(g.height)));
    bits.left = std::max(bits.left, signedBits(g.left));
    bits.bottom = std::max(bits.bottom, signedBits(g.bottom));
    bits.advance = std::max(bits.advance, signedBits(g.advance));
    // The font's box holds every glyph's, as u8g2's converter counts it.
    if (first) {
      boxLeft = g.left, boxBottom = g.bottom, boxRight = g.left + g.width, boxTop = g.bottom + g.height, first = false;
    } else {
      boxLeft = std::min({boxLeft, g.left, g.advance});
      boxBottom = std::min(boxBottom, g.bottom);
      boxRight = std::max(boxRight, g.left + g.width);
      boxTop = std::max(boxTop, g.bottom + g.height);
    }
  }
  const auto find = [&](unsigned code) { return std::find_if(glyphs.begin(), glyphs.end(), [&](const Glyph& g) { return g.code == code; }); };
  const auto ascentOf = [&](unsigned code) { const auto g = find(code); return g == glyphs.end() ? 0 : g->bottom + g->height; };
  const auto descentOf = [&](unsigned code) { const auto g = find(code); return g == glyphs.end() ? 0 : g->bottom; };
  const int ascentA = ascentOf('A') > 0 ? ascentOf('A') : ascentOf('1');
  const bool hasParen = find('(') != glyphs.end();
  const int ascentParen = hasParen ? ascentOf('(') : ascentA;
  const int descentParen = hasParen ? descentOf('(') : descentOf('g');

  std::vector<std::uint8_t>& out = encoded.bytes;
  out.reserve(glyphs.size() * 48 + 64);
  const auto byte = [](int value) { return static_cast<std::uint8_t>(value & 0xFF); };
  out = {byte(static_cast<int>(glyphs.size())), 0, byte(widths.zeros), byte(widths.ones), byte(bits.width), byte(bits.height), byte(bits.left),
         byte(bits.bottom), byte(bits.advance), byte(boxRight - boxLeft), byte(boxTop - boxBottom), byte(boxLeft), byte(boxBottom),
         byte(ascentA), byte(descentOf('g')), byte(ascentParen), byte(descentParen), 0, 0, 0, 0, 0, 0};
  const auto setWord = [&](std::size_t at, std::size_t value) {
    out[at] = static_cast<std::uint8_t>(value >> 8), out[at + 1] = static_cast<std::uint8_t>(value & 0xFF);
  };
  const auto layer = std::make_unique<RunLayer>(widths);  // 20 KiB: not on the stack
  std::size_t index = 0;
  for (; index < glyphs.size() && glyphs[index].code <= 255; ++index) {
    const std::size_t at = out.size();
    if (glyphs[index].code == 'A') setWord(17, at - kHeaderBytes);
    if (glyphs[index].code == 'a') setWord(19, at - kHeaderBytes);
    appendRecord(out, glyphs[index], font.pairs, bits, *layer, settings);
    encoded.recordBytes.push_back(static_cast<long>(out.size() - at));
  }
  out.push_back(0), out.push_back(0);
  setWord(21, out.size() - kHeaderBytes);
  // The jump table: for every full block of 101 glyphs, the distance from the block before (from
  // the table, for the first) and the code of its last glyph; the last entry's code is 0xFFFF.
  const std::size_t unicode = glyphs.size() - index;
  const std::size_t entries = std::max<std::size_t>(unicode / kGlyphsPerJump, 1);
  const std::size_t table = out.size();
  out.resize(table + 4 * entries, 0);
  setWord(table, 4 * entries);
  setWord(table + 4 * entries - 2, 0xFFFF);
  std::size_t blockStart = out.size(), entry = 0;
  for (std::size_t n = 0; index < glyphs.size(); ++index, ++n) {
    const std::size_t at = out.size();
    appendRecord(out, glyphs[index], font.pairs, bits, *layer, settings);
    encoded.recordBytes.push_back(static_cast<long>(out.size() - at));
    if ((n + 1) % kGlyphsPerJump == 0 && unicode / kGlyphsPerJump > 0 && entry < entries) {
      if (entry + 1 < entries) setWord(table + 4 * entry + 2, glyphs[index].code);
      if (entry + 1 < entries) setWord(table + 4 * (entry + 1), out.size() - blockStart);
      blockStart = out.size();
      ++entry;
    }
  }
  out.push_back(0), out.push_back(0);
  return encoded;
}

}  // namespace

std::vector<std::uint8_t> u8g2FontBytes(const Document& document, const ExportOptions& options) {
  requireGlyphs(document, "u8g2");
  return encode(document, options).bytes;
}

std::string writeU8g2(const Document& document, const ExportOptions& options) {
  const std::vector<std::uint8_t> bytes = u8g2FontBytes(document, options);
  const std::string name = options.name.empty() ? defaultFontName(document, "") : options.name;
  std::string text;
  text.reserve(bytes.size() * 3 + 1024);
  text += "/* " + fontNote(document, options) + ". Written by rasterfont.\n";
  if (const std::string used = substitutionNote(document, options); !used.empty()) text += "   " + used + "\n";
  if (const std::string cut = cutNote(options); !cut.empty()) text += "   " + cut + "\n";
  text += "   baseline at row " + toDecimal(baselineRow(document, options)) + "\n";
  text += "   A u8g2 font, its glyphs keyed by Unicode: u8g2_SetFont(&u8g2, " + name + "), then u8g2_DrawUTF8(&u8g2, x, baseline, text).\n"
          "   Include u8g2.h (U8g2lib.h on Arduino) before it. */\n";
  text += "#ifndef U8G2_FONT_SECTION\n#error \"include u8g2.h (U8g2lib.h on Arduino) before this font\"\n#endif\n";
  // The array's last byte is the string's own terminating 0.
  text += "const uint8_t " + name + "[" + toDecimal(static_cast<std::int64_t>(bytes.size())) + "] U8G2_FONT_SECTION(\"" + name + "\") =\n  \"";
  // Each byte as the string holds it, made once: digits and '?' in octal too (a digit after an
  // octal escape would join it, '?' may start a trigraph).
  struct ByteText {
    char text[4];
    std::size_t size;
  };
  static constexpr std::array<ByteText, 256> kByteTexts = [] {
    std::array<ByteText, 256> texts{};
    for (int b = 0; b < 256; ++b) {
      ByteText& t = texts[static_cast<std::size_t>(b)];
      if (b < 32 || b >= 127 || b == '"' || b == '\\' || b == '?' || (b >= '0' && b <= '9')) {
        t.text[t.size++] = '\\';
        if (b >= 64) t.text[t.size++] = static_cast<char>('0' + (b >> 6));
        if (b >= 8) t.text[t.size++] = static_cast<char>('0' + (b >> 3 & 7));
        t.text[t.size++] = static_cast<char>('0' + (b & 7));
      } else {
        t.text[t.size++] = static_cast<char>(b);
      }
    }
    return texts;
  }();
  // Written in place, each entry copied whole and the end moved on by its length.
  const std::size_t start = text.size();
  text.resize(start + bytes.size() * 4 + bytes.size() / 32 * 5 + 8);
  char* out = text.data() + start;
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
    const ByteText& t = kByteTexts[bytes[i]];
    std::memcpy(out, t.text, sizeof t.text);
    out += t.size;
    if ((i + 1) % 32 == 0 && i + 2 < bytes.size()) std::memcpy(out, "\"\n  \"", 5), out += 5;
  }
  text.resize(static_cast<std::size_t>(out - text.data()));
  text += "\";\n";
  return text;
}

// As a name of the code, not in the header comment or a BDF font, nor inside a longer name: a
// font's name may hold any words.
bool isU8g2Text(std::string_view text) {
  return !isBdfText(text) && hasName(afterHeader(text), "U8G2_FONT_SECTION");
}

namespace {

// A C string literal's bytes, its quotes and escapes read as a compiler reads them.
void appendLiteral(std::string_view literal, std::vector<std::uint8_t>& out, std::size_t line) {
  if (literal.size() < 2 || literal.front() != '"' || literal.back() != '"') expectedAt(line, "a string");
  literal = literal.substr(1, literal.size() - 2);
  for (std::size_t i = 0; i < literal.size();) {
    const char c = literal[i++];
    if (c != '\\') {
      out.push_back(static_cast<std::uint8_t>(c));
      continue;
    }
    if (i >= literal.size()) expectedAt(line, "an escape after '\\'");
    const char e = literal[i++];
    if (e >= '0' && e <= '7') {
      unsigned value = static_cast<unsigned>(e - '0');
      for (int digits = 1; digits < 3 && i < literal.size() && literal[i] >= '0' && literal[i] <= '7'; ++digits) {
        value = value * 8 + static_cast<unsigned>(literal[i++] - '0');
      }
      if (value > 255) expectedAt(line, "an octal escape of a byte");
      out.push_back(static_cast<std::uint8_t>(value));
    } else if (e == 'x') {
      unsigned value = 0;
      int digits = 0;
      for (; i < literal.size() && std::isxdigit(static_cast<unsigned char>(literal[i])); ++digits, ++i) {
        const char h = literal[i];
        value = value * 16 + static_cast<unsigned>(h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10);
        if (value > 255) expectedAt(line, "a hexadecimal escape of a byte");
      }
      if (digits == 0) expectedAt(line, "hexadecimal digits after \\x");
      out.push_back(static_cast<std::uint8_t>(value));
    } else {
      static constexpr std::string_view kFrom = "ntrabfv\\'\"?", kTo = "\n\t\r\a\b\f\v\\'\"?";
      const std::size_t at = kFrom.find(e);
      if (at == std::string_view::npos) expectedAt(line, std::string("a known escape, not \\") + e);
      out.push_back(static_cast<std::uint8_t>(kTo[at]));
    }
  }
}

// Reads bits as u8g2 does, the lowest first, failing past the end of a glyph's record.
class BitReader {
 public:
  BitReader(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t end) : bytes_(bytes), at_(from), end_(end) {}
  bool has(int bits) const { return at_ * 8 + static_cast<std::size_t>(used_) + static_cast<std::size_t>(bits) <= end_ * 8; }
  unsigned get(int bits) {
    unsigned value = 0;
    for (int i = 0; i < bits; ++i) {
      value |= static_cast<unsigned>(bytes_[at_] >> used_ & 1) << i;
      if (++used_ == 8) used_ = 0, ++at_;
    }
    return value;
  }
  int getSigned(int bits) { return static_cast<int>(get(bits)) - (1 << (bits - 1)); }

 private:
  const std::vector<std::uint8_t>& bytes_;
  std::size_t at_;
  int used_ = 0;
  std::size_t end_;
};

struct DecodedFont {
  std::string name;
  std::size_t line = 0;
  std::vector<std::uint8_t> bytes;
};

}  // namespace

OpenedFont readU8g2(std::string_view text, const Settings& current) { return readU8g2Named(text, current, {}); }

OpenedFont readU8g2Named(std::string_view text, const Settings& current, std::string_view name) {
  // Every u8g2 font of the file: the one named (the first where none is) is read, the others
  // named in a note.
  std::vector<DecodedFont> fonts;
  std::size_t picked = SIZE_MAX;
  SourceTokens tokens(text);
  forEachInitializer(
      tokens,
      [&](const Declaration& declaration, SourceTokens& source) {
        if (!declaration.has("U8G2_FONT_SECTION") || source.peek().kind != SourceToken::Kind::Text) {
          return skipInitializer(source);
        }
        DecodedFont font;
        font.name = std::string(declaration.name());
        font.line = declaration.line;
        const bool wanted = picked == SIZE_MAX && (name.empty() || font.name == name);
        if (wanted) picked = fonts.size();
        while (source.peek().kind == SourceToken::Kind::Text) {
          const SourceToken literal = source.next();
          if (wanted) appendLiteral(literal.text, font.bytes, literal.line);
        }
        font.bytes.push_back(0);  // the string's own end
        fonts.push_back(std::move(font));
      },
      [](const SourceToken&) {});
  if (fonts.empty()) expectedAt(tokens.line(), "a u8g2 font: const uint8_t NAME[] U8G2_FONT_SECTION(\"NAME\") = \"...\"");
  std::string others;
  for (std::size_t k = 0; k < fonts.size(); ++k) {
    if (k != picked) others += (others.empty() ? "" : ", ") + fonts[k].name;
  }
  if (picked == SIZE_MAX) expectedAt(tokens.line(), "a u8g2 font named " + std::string(name) + ", not only " + others);
  const DecodedFont& source = fonts[picked];
  const std::vector<std::uint8_t>& bytes = source.bytes;
  const auto fail = [&](const std::string& what) { expectedAt(source.line, "a u8g2 font " + source.name + " " + what); };
  if (bytes.size() < kHeaderBytes + 2) fail("of at least 25 bytes");
  const auto word = [&](std::size_t at) -> std::size_t {
    if (at + 1 >= bytes.size()) fail("whose offsets stay within its " + toDecimal(static_cast<std::int64_t>(bytes.size())) + " bytes");
    return std::size_t{bytes[at]} << 8 | bytes[at + 1];
  };
  const int zeros = bytes[2], ones = bytes[3];
  FieldBits bits;
  bits.width = bytes[4], bits.height = bytes[5], bits.left = bytes[6], bits.bottom = bytes[7], bits.advance = bytes[8];
  if (bytes[1] > 3 || zeros > 8 || ones > 8 || bits.width > 8 || bits.height > 8 || bits.left < 1 || bits.left > 8 || bits.bottom < 1 ||
      bits.bottom > 8 || bits.advance < 1 || bits.advance > 8) {
    fail("whose header gives fields of 0 ... 8 bits (offsets and advances 1 ... 8)");
  }

  std::vector<PixelGlyph> glyphs;
  const auto decode = [&](unsigned code, std::size_t from, std::size_t end) {
    const std::string glyphName = "U+" + [&] {
      std::string hex;
      for (unsigned c = code; hex.size() < 4 || c > 0; c >>= 4) hex.insert(hex.begin(), "0123456789ABCDEF"[c & 15]);
      return hex;
    }();
    BitReader reader(bytes, from, end);
    if (!reader.has(bits.header())) fail("whose glyph " + glyphName + " holds its fields");
    PixelGlyph glyph;
    glyph.code = code;
    glyph.width = static_cast<int>(reader.get(bits.width));
    glyph.height = static_cast<int>(reader.get(bits.height));
    glyph.left = reader.getSigned(bits.left);
    glyph.bottom = reader.getSigned(bits.bottom);
    glyph.advance = reader.getSigned(bits.advance);
    if (glyph.width == 0) glyph.height = 0, glyph.left = glyph.bottom = 0;  // nothing drawn: no box
    if (glyph.width > 0) {
      glyph.pixels.assign(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height), 0);
      const std::size_t box = glyph.pixels.size();
      std::size_t at = 0;  // pixels decoded, top row first
      const auto lay = [&](unsigned count, bool ink) {
        if (ink && at + count > box) fail("whose glyph " + glyphName + " has no ink beyond its box");
        if (ink) std::fill_n(glyph.pixels.begin() + static_cast<std::ptrdiff_t>(at), count, 1);
        at += count;
      };
      // As u8g2 draws: pairs of runs, each repeated while a 1 follows, until the box is full.
      while (at < box || glyph.height == 0) {
        if (!reader.has(zeros + ones + 1)) fail("whose glyph " + glyphName + " ends its runs within its record");
        const unsigned a = reader.get(zeros), b = reader.get(ones);
        do {
          lay(a, false);
          lay(b, true);
        } while (reader.has(1) ? reader.get(1) != 0 : (fail("whose glyph " + glyphName + " ends its runs within its record"), false));
        if (glyph.height == 0) break;
      }
    }
    glyphs.push_back(std::move(glyph));
  };

  // Glyphs up to 255: a code byte and the record's length, until a length of 0.
  std::size_t at = kHeaderBytes;
  for (;;) {
    if (at + 1 >= bytes.size()) fail("whose glyphs up to 255 end with a record of length 0");
    const std::size_t length = bytes[at + 1];
    if (length == 0) break;
    if (length < 2 || at + length > bytes.size()) fail("whose glyph " + toDecimal(bytes[at]) + " stays within the font");
    decode(bytes[at], at + 2, at + length);
    at += length;
  }
  // Glyphs above: after the jump table, two code bytes and the length, until a code of 0.
  const std::size_t table = kHeaderBytes + word(21);
  std::size_t next = table + word(table);
  std::vector<std::pair<unsigned, std::size_t>> records;  // code and where its record starts
  for (;;) {
    const std::size_t code = word(next);
    if (code == 0) break;
    if (next + 2 >= bytes.size()) fail("whose glyphs above 255 end with a code of 0");
    const std::size_t length = bytes[next + 2];
    if (length < 3 || next + length > bytes.size()) fail("whose glyph U+" + toDecimal(static_cast<std::int64_t>(code)) + " stays within the font");
    records.emplace_back(static_cast<unsigned>(code), next);
    decode(static_cast<unsigned>(code), next + 3, next + length);
    next += length;
  }
  // Each glyph above 255 found as u8g2 finds it: through the jump table, then record by record.
  std::size_t entry = table, found = table, entryCode = 0;
  bool started = false;
  unsigned previous = 0;
  for (const auto& [code, start] : records) {
    // The table is read from its start for every glyph; kept from the glyph before while codes rise.
    if (!started || code < previous) entry = table, found = table, started = false;
    while (!started || entryCode < code) {
      if (entry + 3 >= bytes.size()) fail("whose jump table leads to glyph " + toDecimal(code));
      found += word(entry);
      entryCode = word(entry + 2);
      entry += 4;
      started = true;
    }
    std::size_t scan = found;
    for (std::size_t steps = 0; scan != start; ++steps) {
      if (scan + 2 >= bytes.size() || word(scan) == 0 || bytes[scan + 2] == 0 || steps > records.size()) {
        fail("whose jump table leads to glyph " + toDecimal(code));
      }
      scan += bytes[scan + 2];
    }
    previous = code;
  }

  // The glyphs as a BDF font keyed by Unicode, its cell from the highest to the lowest ink.
  // The comment just above the font (none of another declaration between): this program's says
  // what the font was made from.
  std::vector<std::string_view> comments;
  std::size_t declarationAt = 0;
  for (std::size_t line = 1; line < source.line && declarationAt != std::string_view::npos; ++line) {
    declarationAt = text.find('\n', declarationAt);
    if (declarationAt != std::string_view::npos) ++declarationAt;
  }
  const std::size_t commentEnd = declarationAt == std::string_view::npos ? declarationAt : text.rfind("*/", declarationAt);
  if (commentEnd != std::string_view::npos && text.substr(commentEnd, declarationAt - commentEnd).find(';') == std::string_view::npos) {
    const std::size_t commentStart = text.rfind("/*", commentEnd);
    if (commentStart != std::string_view::npos) comments = headerLines(text.substr(commentStart));
  }
  // bdfconv's comment names the font it converted: an XLFD name.
  std::string_view fontName;
  if (const std::size_t named = text.find("Fontname: "); named != std::string_view::npos && named < text.find("*/")) {
    const std::size_t end = text.find('\n', named);
    fontName = text.substr(named + 10, end == std::string_view::npos ? std::string_view::npos : end - named - 10);
  }
  std::int64_t ascent = 0, descent = 0;
  for (const PixelGlyph& g : glyphs) {
    if (g.width == 0) continue;
    ascent = std::max<std::int64_t>(ascent, g.bottom + g.height);
    descent = std::max<std::int64_t>(descent, -g.bottom);
  }
  OpenedFont opened = openPixelGlyphs(glyphs, ascent, descent, comments, fontName, source.line, current);
  opened.options.name = source.name;
  opened.options.bdfEncoding = BdfEncoding::Unicode;
  if (fonts.size() > 1) {
    opened.notes.push_back({ReadNote::Kind::OtherFonts, {}, 0, 0, 0, static_cast<int>(fonts.size()), source.name, others});
  }
  return opened;
}

FlashBudget u8g2Budget(const Document& document, const ExportOptions& options) {
  requireGlyphs(document, "u8g2");
  const Encoded encoded = encode(document, options);
  FlashBudget budget;
  budget.glyphs.assign(static_cast<std::size_t>(document.settings().characterCount()), 0);
  for (std::size_t i = 0; i < encoded.glyphs.size(); ++i) {
    budget.glyphs[static_cast<std::size_t>(encoded.glyphs[i].row - 1)] = encoded.recordBytes[i];
  }
  budget.total = static_cast<long>(encoded.bytes.size());
  return budget;
}

}  // namespace core

namespace core {
namespace {
const ExportOption* const kU8g2Options[] = {&kNameOption, &kBaselineOption};
}  // namespace

ExportFormat u8g2Format() {
  return {"u8g2", "U8G2", ".h .c", &writeU8g2, kU8g2Options, &isU8g2Text, &readU8g2, nullptr, &u8g2Budget, &readU8g2Named};
}

}  // namespace core
