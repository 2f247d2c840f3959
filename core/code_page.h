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
  Cp437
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

std::span<const CodePage> codePages();
const CodePage& codePage(CodePageId id);
// The page of this --codepage name, or nullptr.
const CodePage* findCodePage(std::string_view name);
// "cp1251, cp1250, ...": the names, as a usage error lists them.
std::string_view codePageNames();

}  // namespace core
