// A BDF font as its text holds it: properties, the font's box and advance, its comments and its
// glyphs in file order. What the two readers of BDF share: the table reader (readBdf) and the
// font source for a BDF that FreeType refuses (u8g2's icon fonts, which have neither CHARS nor
// ENDFONT).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

struct BdfGlyph {
  std::int64_t encoding = -1;
  std::int64_t advance = -1;  // DWIDTH; -1 when the glyph gives none
  std::int64_t width = 0, height = 0, left = 0, bottom = 0;  // BBX
  bool hasBox = false;
  std::vector<std::string_view> rows;  // hexadecimal, the top row first, at least `height`
  std::size_t line = 0;                // of STARTCHAR
};

struct BdfFont {
  std::map<std::string, std::string, std::less<>> properties;  // as written, quotes and all
  std::string_view name;  // the FONT line's, an XLFD name as a rule
  std::int64_t boxWidth = 0, boxHeight = 0, boxLeft = 0, boxBottom = 0;  // FONTBOUNDINGBOX
  std::int64_t advance = -1;  // the font's DWIDTH, -1 when it gives none
  std::vector<std::pair<std::size_t, std::string_view>> comments;  // line, text after COMMENT
  std::vector<BdfGlyph> glyphs;  // in file order, at most 65536
  std::size_t lines = 0;         // lines read

  // A property's value without its quotes; empty when the font has none.
  std::string property(std::string_view key) const;
  std::optional<std::int64_t> integerProperty(std::string_view key) const;
  // A glyph's box and advance: its own, else the font's.
  std::int64_t width(const BdfGlyph& glyph) const { return glyph.hasBox ? glyph.width : boxWidth; }
  std::int64_t height(const BdfGlyph& glyph) const { return glyph.hasBox ? glyph.height : boxHeight; }
  std::int64_t left(const BdfGlyph& glyph) const { return glyph.hasBox ? glyph.left : boxLeft; }
  std::int64_t bottom(const BdfGlyph& glyph) const { return glyph.hasBox ? glyph.bottom : boxBottom; }
  std::int64_t advanceOf(const BdfGlyph& glyph) const { return glyph.advance >= 0 ? glyph.advance : std::max<std::int64_t>(advance, 0); }
  // Whether pixel (x, y) of the glyph's box is ink (top row 0).
  bool pixel(const BdfGlyph& glyph, std::int64_t x, std::int64_t y) const;
  // Pixels 4 * i ... 4 * i + 3 of row y of the glyph's box (a row's i-th hexadecimal digit), the
  // leftmost in bit 3; i and y within the box.
  unsigned fourPixels(const BdfGlyph& glyph, std::int64_t i, std::int64_t y) const;
  // The glyph's family, pixel size, weight and slant: from its properties, else from the fields
  // of its XLFD name ("-misc-fixed-medium-r-normal--13-120-..."); empty or none when neither says.
  std::string family() const;
  std::optional<int> pixelSize() const;
  bool bold() const;
  bool italic() const;
};

// Throws core::Error "line N: expected WHAT". STARTFONT must come first; CHARS and ENDFONT may be
// missing (the end of the text ends the font), but not an ENDCHAR: a glyph runs until its own,
// and a line within its BITMAP that is no hexadecimal row fails. Every glyph's box is checked
// (0 ... 4096 pixels each way) and every row it needs is there and as wide as the box.
BdfFont parseBdf(std::string_view text);

}  // namespace core
