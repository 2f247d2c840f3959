// How a bitmap font numbers its glyphs: by Unicode, by the bytes of a charset whose characters
// are known (its CHARSET_REGISTRY and CHARSET_ENCODING, or a Windows .fon font's charset byte),
// or by bytes that stand for no characters of their own (a symbol font, or a charset this
// program cannot read), whose glyphs are then taken at the codes of the table as they are.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

struct FontCharset {
  enum class Kind { Unicode, Bytes, AsCodes };
  Kind kind = Kind::Unicode;
  std::string name;  // as the font names it: "ISO8859-7", "Windows charset 204"
  // Bytes: the character of each byte, 0 where the charset has none (byte 0 is U+0000).
  std::array<char32_t, 256> characters{};
  // What the program could not read of the charset.
  enum class Gap { None, TwoByteCodes, Unreadable };
  Gap gap = Gap::None;

  // The byte of a character in a Bytes charset, or nothing.
  std::optional<std::uint8_t> byteOf(char32_t character) const;
};

// The charset of a BDF or PCF font. Unicode for ISO10646; a symbol font (FONTSPECIFIC) or a font
// without a charset keeps its codes; any other charset glibc's iconv knows has the characters
// iconv gives its bytes; one it does not know keeps its codes (Gap::Unreadable).
FontCharset bdfCharset(std::string_view registry, std::string_view encoding);

// The charset of a Windows .fon font from its header's charset byte (0 ANSI, 204 Russian, 238
// Central European, 255 OEM ...): the Windows code page it stands for.
FontCharset windowsFontCharset(int charset);

// What a charset's gap means, in a sentence for the command line; empty without one.
std::string charsetNotice(const FontCharset& charset);

}  // namespace core
