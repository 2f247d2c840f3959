/*
 * Converts text between UTF-8 and Windows-1251, one character at a time and with no state kept
 * between calls. Going out, a byte is looked up with toUnicode and its code point encoded; coming
 * in, a sequence is decoded and fromUnicode picks its byte.
 */
#include "core/formats/classic_encoding.h"

namespace core {

// The lead byte carries the top bits and each later byte six more: U+0416 gives 0xC0 | 0x10 =
// 0xD0, then 0x80 | 0x16 = 0x96.
std::string utf8Of(char32_t c) {
  std::string utf8;
  if (c < 0x80) {
    utf8 += static_cast<char>(c);
  } else if (c < 0x800) {
    utf8 += static_cast<char>(0xC0 | c >> 6);
    utf8 += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    utf8 += static_cast<char>(0xE0 | c >> 12);
    utf8 += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    utf8 += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    utf8 += static_cast<char>(0xF0 | c >> 18);
    utf8 += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    utf8 += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    utf8 += static_cast<char>(0x80 | (c & 0x3F));
  }
  return utf8;
}

std::string cp1251ToUtf8(std::string_view bytes) {
  std::string utf8;
  utf8.reserve(bytes.size() * 2);
  for (const char byte : bytes) {
    const char32_t c = toUnicode(static_cast<std::uint8_t>(byte));
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else if (c < 0x800) {
      utf8 += static_cast<char>(0xC0 | c >> 6);
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // Three bytes are enough here, since the table holds char16_t values.
      utf8 += static_cast<char>(0xE0 | c >> 12);
      utf8 += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return utf8;
}

std::string utf8ToCp1251(std::string_view utf8) {
  std::string bytes;
  bytes.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    std::size_t length = 1;
    char32_t c = lead;
    if (lead >= 0xF0) {
      c = lead & 0x07u, length = 4;
    } else if (lead >= 0xE0) {
      c = lead & 0x0Fu, length = 3;
    } else if (lead >= 0xC0) {
      c = lead & 0x1Fu, length = 2;
    } else if (lead >= 0x80) {
      c = U'?';  // a stray continuation byte
    }
    // A sequence cut short by the end of the text takes just the bytes that are left, which keeps
    // utf8[i + k] in range, and comes out as one '?'.
    if (i + length > utf8.size()) length = utf8.size() - i, c = U'?';
    for (std::size_t k = 1; k < length; ++k) {
      c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
    }
    i += length;
    bytes += static_cast<char>(fromUnicode(c).value_or('?'));
  }
  return bytes;
}

}  // namespace core
