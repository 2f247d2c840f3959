// Glyph sets of Unicode characters (the code page "unicode"): the characters in code point
// order, each once, numbered densely from code 32 so that the byte formats spend one record a
// character; no control characters (GFX takes 10 and 13 for line breaks).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/document/settings.h"

namespace core {

inline constexpr int kFirstSetCode = 32;
// The most characters a set holds: its codes 32 ... 65 566 are numbered by two bytes in c's
// decoder (32-bit where the codes pass 65 535) and by code point in the Unicode-keyed formats.
inline constexpr std::size_t kMaxSetGlyphs = 65535;
// The codes 32 ... 255 that the formats of one byte a code (gfx, avr-asm) number.
inline constexpr std::size_t kMaxByteSetGlyphs = 224;
// The most pixel bytes a set's table may hold at its cell: 256 MiB.
inline constexpr std::int64_t kMaxSetTableBytes = std::int64_t{256} << 20;

// The characters as a set: sorted by code point, each once, control characters left out.
std::u32string glyphSetOf(std::u32string_view characters);

// Makes `settings` a Unicode set of `characters` (as glyphSetOf orders them): the code page
// "unicode", the range 32 ... 31 + its size. Throws core::Error naming the limit where the set is
// empty, holds more than kMaxSetGlyphs characters, or its table more than kMaxSetTableBytes.
void setGlyphSet(Settings& settings, std::u32string_view characters);
// Throws core::Error naming the limit where a set of `glyphs` characters at the settings' cell
// would hold more than kMaxSetTableBytes of pixels.
void requireSetTableSize(const Settings& settings, std::size_t glyphs);
// Makes `settings` a code page's, its range kept where a page holds it (ASCII_END at most 255).
void setCodePage(Settings& settings, CodePageId page);

// "U+0020 U+00B0 U+0410-U+044F": a set in code point order as a line of text, runs as ranges.
std::string glyphSetText(std::u32string_view set);
// "Glyph set: U+0020 U+00B0 U+0410-U+044F.": the line of a header comment that names a set's
// characters, so that an export reads back as the set it is; the set, where `line` is one.
std::string glyphSetNote(std::u32string_view set);
std::optional<std::u32string> readGlyphSetNote(std::string_view line);

// "U+0400-U+045F" or "U+00B0": the characters of a range of code points. Throws core::Error
// naming the text where it is no such range, is empty, or reaches a surrogate or beyond U+10FFFF.
std::u32string codePointRange(std::string_view text);

}  // namespace core
