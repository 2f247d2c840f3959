// Which glyphs lose ink when captured into the cell, and why; and the cell and the size that
// would lose none. Ink is where the font's monochrome bitmap puts it on the line; a glyph's
// natural width is its advance plus the extra width (at least 0).
// - Cut by the cell: ink within the natural width lies in a row outside the FONT_Y rows (after
//   the offset) or in a column from FONT_X_MAX on: a taller cell, another offset or a wider
//   FONT_X_MAX would keep it.
// - Cut by its width: ink lies left of column 0 or from the natural width on (the extra width
//   is the cure).
#pragma once

#include <bitset>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/row_mask.h"
#include "core/document/settings.h"

namespace core {

class TextRasterizer;

// Where one glyph lost ink.
struct GlyphClip {
  int code = 0;
  RowMask lostAbove;             // columns of the cell whose ink runs above its top
  RowMask lostBelow;             // ... below its bottom
  std::bitset<256> lostRight;    // rows of the cell with ink from FONT_X_MAX on (within the width)
  std::bitset<256> lostLeft;     // rows with ink left of column 0
  std::bitset<256> lostPastWidth;  // rows with ink from the natural width on
  bool inkLeftOfZero = false;      // in any row, the cell's or not
  bool inkPastWidth = false;
  // Ink above or below the cell from column 256 on, which no cell reaches (only a glyph wider
  // than any cell has it there).
  bool lostAboveBeyond = false;
  bool lostBelowBeyond = false;

  bool cutByCell() const {
    return lostAbove.any() || lostBelow.any() || lostRight.any() || lostAboveBeyond || lostBelowBeyond;
  }
  bool cutByWidth() const { return inkLeftOfZero || inkPastWidth; }
};

struct ClipReport {
  std::vector<GlyphClip> glyphs;  // the glyphs that lost ink, in code order
  // The cell that keeps all the ink within every glyph's natural width: rows from the top ink
  // row to the bottom one, the offset that puts the top one in the cell's first row, and the
  // columns up to the rightmost ink, in whole bytes. Nothing when no glyph has ink.
  std::optional<int> neededFontY;
  int neededOffset = 0;
  int neededFontXMax = 8;

  std::vector<int> cutByCell() const;
  std::vector<int> cutByWidth() const;
  const GlyphClip* find(int code) const;
};

// The characters whose glyphs count: all of the range when none.
using KeptCharacters = std::optional<std::u32string_view>;

// Renders every character of the range (of those kept) as capture does and reports what it
// loses.
ClipReport clipReport(const Settings& settings, TextRasterizer& rasterizer, KeptCharacters keep = std::nullopt);

// The report as the command line prints it: "glyphs cut by the cell (N): CODE ...", "glyphs cut
// by their width (N): CODE ...", and "the font needs FONT_Y H with offset O and FONT_X_MAX W to
// cut nothing" after the first; a line only where there is something to say.
std::string clipReportText(const ClipReport& report);

// The cell that cuts no glyph kept at these settings' SIZE: FONT_Y, FONT_X_MAX and a fixed
// offset. Throws core::Error when no cell of the settings' ranges can hold the font.
Settings fitCell(const Settings& settings, TextRasterizer& rasterizer, KeptCharacters keep = std::nullopt);

// The largest SIZE at which no glyph kept is cut in the settings' FONT_Y x FONT_X_MAX, with the
// offset that achieves it. Found in pixels: in the settings' points where a whole point size
// draws as many pixels, else in pixels (14 px fits where 10 pt draws 13 and 11 pt 15). Throws
// core::Error when even SIZE 1 cuts.
Settings fitSize(const Settings& settings, TextRasterizer& rasterizer, KeptCharacters keep = std::nullopt);

}  // namespace core
