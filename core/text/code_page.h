// The code pages a font's codes can stand for: each page's characters, one list that the window's
// choice, the command line's --codepage and every export read. The lower half of every page here
// is ASCII; a code with no character in its page renders nothing.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace core {

enum class CodePageId : std::uint8_t {
  Cp1251,
  Cp1250,
  Cp1252,
  Cp866,
  Koi8R,
  Koi8U,
  Iso8859_1,
  Iso8859_2,
  Iso8859_5,
  Iso8859_15,
  Cp437,
  // No page: the settings' glyph set of Unicode characters, numbered densely from code 32.
  Unicode
};

struct CodePage {
  CodePageId id;
  std::string_view name;     // "koi8-r": the value of --codepage, remembered in settings
  std::string_view caption;  // "KOI8-R": how comments and the window name it
  std::string_view bdfRegistry;  // CHARSET_REGISTRY and CHARSET_ENCODING of a BDF font by byte
  std::string_view bdfEncoding;
  std::array<char16_t, 128> upper;  // the characters of codes 128 ... 255; 0: none
  // The upper half by character, for fromUnicode: character << 8 | (code - 128), sorted.
  std::array<std::uint32_t, 128> byCharacter{};

  // The character of a code: U+0000 ... U+007F below 128; 0 where the page has none (and for
  // code 0 itself, which is U+0000).
  constexpr char32_t toUnicode(std::uint8_t code) const { return code < 128 ? code : upper[code - 128]; }
  // Whether the page has a character for the code (code 0 is U+0000).
  constexpr bool has(std::uint8_t code) const { return code < 128 || upper[code - 128] != 0; }
  // The code of a character, or nothing when the page lacks it.
  constexpr std::optional<std::uint8_t> fromUnicode(char32_t c) const {
    if (c < 128) return static_cast<std::uint8_t>(c);
    if (c > 0xFFFF) return std::nullopt;
    const auto found = std::lower_bound(byCharacter.begin(), byCharacter.end(), static_cast<std::uint32_t>(c) << 8);
    if (found == byCharacter.end() || (*found >> 8) != c) return std::nullopt;
    return static_cast<std::uint8_t>(128 + (*found & 0xFF));
  }
};

// Windows-1251's codes 128 ... 191 (192 ... 255 are А ... я): the default page, and the text
// encoding of the classic formats (classic_encoding.h), from one table.
inline constexpr std::array<char16_t, 64> kWindows1251Upper = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98 (0x98 as Windows and ICU have it)
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

// The code pages, in the window's order; Unicode, which is no page, is not among them.
std::span<const CodePage> codePages();
const CodePage& codePage(CodePageId id);
// The page of this --codepage name ("unicode" too), or nullptr.
const CodePage* findCodePage(std::string_view name);
// "cp1251, cp1250, ...": the names, as a usage error lists them.
std::string_view codePageNames();

}  // namespace core
