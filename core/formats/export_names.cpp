#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>

#include "core/text/decimal.h"
#include "core/document/document.h"
#include "core/formats/export_format.h"
#include "core/formats/source_tokens.h"

namespace core {
namespace {

// The keywords of C (C89 to C23), C++ (to C++23) and GNU C.
constexpr std::string_view kKeywords[] = {
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break",
    "case", "catch", "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept",
    "const", "consteval", "constexpr", "constinit", "const_cast", "continue", "co_await",
    "co_return", "co_yield", "decltype", "default", "delete", "do", "double", "dynamic_cast",
    "else", "enum", "explicit", "export", "extern", "false", "float", "for", "friend", "goto",
    "if", "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq",
    "nullptr", "operator", "or", "or_eq", "private", "protected", "public", "register",
    "reinterpret_cast", "requires", "restrict", "return", "short", "signed", "sizeof", "static",
    "static_assert", "static_cast", "struct", "switch", "template", "this", "thread_local",
    "throw", "true", "try", "typedef", "typeid", "typename", "typeof", "typeof_unqual", "union",
    "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq",
};

// Names that the exports themselves, <stdint.h>, <stddef.h>, <inttypes.h> and
// <avr/pgmspace.h> declare in lower or mixed case (beyond the patterns of headerName).
constexpr std::string_view kHeaderNames[] = {
    "main", "GFXfont", "GFXglyph", "offsetof", "unreachable", "imaxabs", "imaxdiv",
    "strtoimax", "strtoumax", "wcstoimax", "wcstoumax", "bit_is_set", "bit_is_clear",
    "loop_until_bit_is_set", "loop_until_bit_is_clear",
};

bool isKeyword(std::string_view text) {
  return std::find(std::begin(kKeywords), std::end(kKeywords), text) != std::end(kKeywords);
}

// Declared by what an export includes: the types of <stdint.h> and <stddef.h> (every "_t"
// name, which POSIX keeps for them), the program-memory macros and functions of
// <avr/pgmspace.h> (pgm_read_byte, memcpy_P, strlen_PF), and a few more by name.
bool isHeaderName(std::string_view text) {
  return text.ends_with("_t") || text.starts_with("pgm_") || text.ends_with("_P") ||
         text.ends_with("_PF") || text.ends_with("_rP") ||
         std::find(std::begin(kHeaderNames), std::end(kHeaderNames), text) != std::end(kHeaderNames);
}

// Names without a lower-case letter are the headers' macros: <avr/io.h>, which
// <avr/pgmspace.h> includes, defines hundreds of register and bit names for each controller
// (PORTB, SREG, TWEN), and <stdint.h> its limits (UINT8_MAX).
bool isMacroStyle(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

}  // namespace

std::optional<std::string> fontNameProblem(std::string_view text) {
  if (text.empty()) return "is empty";
  if (text.size() > kMaxFontNameLength) {
    return "is " + toDecimal(static_cast<std::int64_t>(text.size())) + " characters long; a name has at most " +
           toDecimal(kMaxFontNameLength);
  }
  if ((text.front() >= '0' && text.front() <= '9') ||
      !std::all_of(text.begin(), text.end(), isNameCharacter)) {
    return "is no C identifier (letters, digits and _, not starting with a digit)";
  }
  if (isKeyword(text)) return "is a keyword of C or C++";
  if (text.front() == '_' || text.find("__") != std::string_view::npos) {
    return "is reserved to the compiler (a name may not start with _ or hold __)";
  }
  if (isMacroStyle(text)) {
    return "has no lower-case letter: such names are the headers' macros (avr/io.h defines hundreds)";
  }
  if (isHeaderName(text)) return "is declared by the headers the export includes";
  return std::nullopt;
}

bool isFontName(std::string_view text) { return !fontNameProblem(text); }

std::string fontNameFrom(std::string_view text) {
  std::string name;
  for (const char c : text) {
    const char kept = isNameCharacter(c) ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : '_';
    if (kept == '_' && (name.empty() || name.back() == '_')) continue;  // no runs of '_'
    name += kept;
  }
  // Room for the prefix and suffix that may mend a clash below.
  name.resize(std::min<std::size_t>(name.size(), kMaxFontNameLength - 10));
  while (!name.empty() && name.back() == '_') name.pop_back();
  if (name.empty()) return "font";
  if (name.front() >= '0' && name.front() <= '9') name.insert(0, "font_");
  if (isFontName(name)) return name;
  if (isFontName(name + "_font")) return name + "_font";  // "main_font", "uint8_t_font"
  return "font_" + name + "_font";                         // "font_pgm_read_font"
}

std::string defaultFontName(const Document& document, std::string_view outputPath) {
  std::string_view file = outputPath;
  if (const auto slash = file.find_last_of('/'); slash != std::string_view::npos) file.remove_prefix(slash + 1);
  if (const auto dot = file.find('.'); dot != std::string_view::npos) file = file.substr(0, dot);
  if (!file.empty() && file != "-") return fontNameFrom(file);
  return fontNameFrom(document.settings().fontName + " " + toDecimal(document.settings().size));
}

}  // namespace core
