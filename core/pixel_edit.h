// Edits on one glyph of the table, as the pixel editor makes them. Every value moved is read as
// an integer (failing on a cell that is not one) and written back in decimal.
#pragma once

#include <optional>

namespace core {

class GlyphTable;

// Pixels per glyph pixel in a pane of the given size: the pane's height over FONT_Y, or its
// width over the glyph's width when that is smaller. 0 when FONT_Y is 0 or the pane too small.
int editorCellSize(int paneWidth, int paneHeight, int glyphWidth, int fontY);

struct GlyphPixel {
  int column;
  int row;
  friend bool operator==(const GlyphPixel&, const GlyphPixel&) = default;
};

// The glyph pixel under pane position (x, y) (divisions truncate toward zero), or nothing when
// the position lies outside the drawn glyph or the cell size is 0.
std::optional<GlyphPixel> pixelAt(int x, int y, int cellSize, int glyphWidth, int fontY);

void togglePixel(GlyphTable& table, int row, GlyphPixel pixel);
// "<<": every row mask shifted right by one bit, sign kept: the glyph moves one pixel left.
void shiftGlyphLeft(GlyphTable& table, int row, int fontY);
// ">>" after the width grew: every row mask doubled, wrapping in 32 bits.
void shiftGlyphRight(GlyphTable& table, int row, int fontY);
// "^": each row takes the mask of the row below; the bottom row keeps its own.
void shiftGlyphUp(GlyphTable& table, int row, int fontY);
// "v": each row takes the mask of the row above; the top row keeps its own.
void shiftGlyphDown(GlyphTable& table, int row, int fontY);

}  // namespace core
