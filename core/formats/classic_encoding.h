// Windows-1251 as the text encoding of the classic formats (their comments and table files) and
// of quoted file content: those are bytes in it, whichever code page the glyphs' codes follow.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/text/code_page.h"

namespace core {

// Code -> Unicode. 0x98 maps to U+0098, as Windows and ICU do.
inline constexpr std::array<char16_t, 256> kCp1251ToUnicode = [] {
  std::array<char16_t, 256> table{};
  for (int code = 0; code < 0x80; ++code) table[code] = static_cast<char16_t>(code);
  for (int i = 0; i < 64; ++i) table[0x80 + i] = kWindows1251Upper[static_cast<std::size_t>(i)];
  for (int i = 0; i < 64; ++i) table[0xC0 + i] = static_cast<char16_t>(0x0410 + i);
  return table;
}();

constexpr char32_t toUnicode(std::uint8_t code) { return kCp1251ToUnicode[code]; }

constexpr std::optional<std::uint8_t> fromUnicode(char32_t c) {
  if (c < 0x80) return static_cast<std::uint8_t>(c);
  if (c >= 0x0410 && c <= 0x044F) return static_cast<std::uint8_t>(c - 0x0410 + 0xC0);
  for (int code = 0x80; code < 0x100; ++code) {
    if (kCp1251ToUnicode[code] == c) return static_cast<std::uint8_t>(code);
  }
  return std::nullopt;
}

// Windows-1251 bytes -> UTF-8.
std::string cp1251ToUtf8(std::string_view bytes);
// One character in UTF-8.
std::string utf8Of(char32_t character);
// UTF-8 -> Windows-1251 bytes; a character outside the code page becomes '?'.
std::string utf8ToCp1251(std::string_view utf8);

namespace detail {

// Converts a UTF-8 literal to Windows-1251 at compile time.
template <std::size_t N>
struct Cp1251Literal {
  char bytes[N]{};
  std::size_t size = 0;

  constexpr Cp1251Literal(const char8_t (&utf8)[N]) {
    for (std::size_t i = 0; i + 1 < N;) {
      const auto lead = static_cast<unsigned char>(utf8[i]);
      char32_t c = lead;
      std::size_t length = 1;
      if (lead >= 0xE0) {
        c = lead & 0x0Fu, length = 3;
      } else if (lead >= 0xC0) {
        c = lead & 0x1Fu, length = 2;
      }
      for (std::size_t k = 1; k < length; ++k) {
        c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
      }
      i += length;
      const auto code = fromUnicode(c);
      if (!code) throw "character outside Windows-1251";
      bytes[size++] = static_cast<char>(*code);
    }
  }
};

}  // namespace detail

// u8"текст"_cp1251: the literal's Windows-1251 bytes as a std::string_view.
template <detail::Cp1251Literal L>
constexpr std::string_view operator""_cp1251() {
  return std::string_view(L.bytes, L.size);
}

}  // namespace core
