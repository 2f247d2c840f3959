// The edits the pixel editor makes on one glyph. Each reads the glyph's cells (failing with the
// conversion failure on an empty one) and returns the edit that writes the result.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "core/document/document.h"

namespace core {

// Pixels per glyph pixel in a pane of the given size: the pane's height over FONT_Y, or its
// width over `columns` when that is smaller. 0 when FONT_Y is 0 or the pane too small.
int editorCellSize(int paneWidth, int paneHeight, int columns, int fontY);

struct GlyphPixel {
  int column;
  int row;
  friend bool operator==(const GlyphPixel&, const GlyphPixel&) = default;
};

// The glyph pixel under pane position (x, y) (divisions truncate toward zero), or nothing when
// the position lies outside the `columns` x `fontY` pixels drawn or the cell size is 0.
std::optional<GlyphPixel> pixelAt(int x, int y, int cellSize, int columns, int fontY);

// The pixels of the straight line from `from` to `to`, without `from`: what a stroke paints
// when the mouse moved that far between two of its events, so that no pixel between is skipped.
std::vector<GlyphPixel> lineBetween(GlyphPixel from, GlyphPixel to);

// The width SIMBOL_X shows for a glyph: its width cell within 0 ... FONT_X_MAX.
int shownWidth(const Document& document, int row);

Edit togglePixelEdit(const Document& document, int row, GlyphPixel pixel);
// Ink (or clear) every pixel given, as one stroke of painting does.
Edit paintEdit(const Document& document, int row, std::span<const GlyphPixel> pixels, bool ink);
Edit widthEdit(int row, int width);
// "<<": the glyph moves one pixel left, column 0 is lost. Up to 32 columns each row is shifted
// as the signed number it is, so that the sign stays (column 31 stays inked).
Edit shiftLeftEdit(const Document& document, int row);
// ">>": the width grows by one (up to FONT_X_MAX), the glyph moves one pixel right and column 0
// becomes clear. Up to 32 columns each row doubles, wrapping in 32 bits.
Edit shiftRightEdit(const Document& document, int row);
// "^": each row takes the row below; the bottom row keeps its own.
Edit shiftUpEdit(const Document& document, int row);
// "v": each row takes the row above; the top row keeps its own.
Edit shiftDownEdit(const Document& document, int row);

}  // namespace core
