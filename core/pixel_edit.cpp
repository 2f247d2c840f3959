#include "core/pixel_edit.h"

#include "core/glyph_table.h"

namespace core {

int editorCellSize(int paneWidth, int paneHeight, int glyphWidth, int fontY) {
  if (fontY <= 0) return 0;
  int size = paneHeight / fontY;
  if (glyphWidth > 0 && paneWidth / glyphWidth < size) size = paneWidth / glyphWidth;
  return size > 0 ? size : 0;
}

std::optional<GlyphPixel> pixelAt(int x, int y, int cellSize, int glyphWidth, int fontY) {
  if (cellSize <= 0 || x < 0 || y < 0) return std::nullopt;
  const GlyphPixel pixel{x / cellSize, y / cellSize};
  if (pixel.column >= glyphWidth || pixel.row >= fontY) return std::nullopt;
  return pixel;
}

void togglePixel(GlyphTable& table, int row, GlyphPixel pixel) {
  RowMask mask = table.mask(row, pixel.row);
  mask.togglePixel(pixel.column);
  table.setMask(row, pixel.row, mask);
}

void shiftGlyphLeft(GlyphTable& table, int row, int fontY) {
  for (int i = 0; i < fontY; ++i) table.setMask(row, i, table.mask(row, i).shiftedLeft());
}

void shiftGlyphRight(GlyphTable& table, int row, int fontY) {
  for (int i = 0; i < fontY; ++i) table.setMask(row, i, table.mask(row, i).shiftedRight());
}

void shiftGlyphUp(GlyphTable& table, int row, int fontY) {
  for (int i = 0; i + 1 < fontY; ++i) table.setMask(row, i, table.mask(row, i + 1));
}

void shiftGlyphDown(GlyphTable& table, int row, int fontY) {
  for (int i = fontY - 2; i >= 0; --i) table.setMask(row, i + 1, table.mask(row, i));
}

}  // namespace core
