/*
 * Maps the mouse to glyph pixels and builds the edits of the glyph editor. The edit functions read
 * the document and return cells to write, without changing it themselves. The shifts share
 * rowsEdit, which combines a choice of source row with a change of its mask. Reading an empty row
 * or width cell throws, so then no edit comes back.
 */
#include "core/document/pixel_edit.h"

#include <algorithm>
#include <cstdlib>

namespace core {
namespace {

using RowMap = RowMask (*)(const RowMask&, bool wide);

// Writes row i of the glyph from `map` applied to the row `from(i)`, for every pixel row.
template <typename From>
Edit rowsEdit(const Document& document, int row, From from, RowMap map) {
  const Settings& settings = document.settings();
  const bool wide = isWide(settings);
  std::vector<RowMask> rows;
  for (int i = 0; i < settings.fontY; ++i) rows.push_back(document.table().mask(row, i));
  Edit edit;
  for (int i = 0; i < settings.fontY; ++i) {
    edit.cells.push_back({kFirstMaskColumn + i, row, map(rows[static_cast<std::size_t>(from(i))], wide)});
  }
  return edit;
}

RowMask same(const RowMask& mask, bool) { return mask; }

}  // namespace

int editorCellSize(int paneWidth, int paneHeight, int columns, int fontY) {
  if (fontY <= 0) return 0;
  // The tighter direction decides: a pane of 200 x 160 for 8 columns and 16 rows gives min(25, 10)
  // = 10.
  int size = paneHeight / fontY;
  if (columns > 0 && paneWidth / columns < size) size = paneWidth / columns;
  return size > 0 ? size : 0;
}

std::optional<GlyphPixel> pixelAt(int x, int y, int cellSize, int columns, int fontY) {
  // Negative positions go first, because division rounds toward zero and -3 / 10 would hit column
  // 0.
  if (cellSize <= 0 || x < 0 || y < 0) return std::nullopt;
  const GlyphPixel pixel{x / cellSize, y / cellSize};
  if (pixel.column >= columns || pixel.row >= fontY) return std::nullopt;
  return pixel;
}

// Bresenham's line, without `from` but with `to`, so that joined strokes do not repeat a pixel.
// From (0, 0) to (3, 1) the error starts at 3 - 1 = 2 and the steps are (1, 0), (2, 1), (3, 1).
std::vector<GlyphPixel> lineBetween(GlyphPixel from, GlyphPixel to) {
  std::vector<GlyphPixel> line;
  const int dx = std::abs(to.column - from.column), dy = -std::abs(to.row - from.row);
  const int sx = from.column < to.column ? 1 : -1, sy = from.row < to.row ? 1 : -1;
  int error = dx + dy;
  GlyphPixel at = from;
  while (at != to) {
    const int twice = 2 * error;
    if (twice >= dy) error += dy, at.column += sx;
    if (twice <= dx) error += dx, at.row += sy;
    line.push_back(at);
  }
  return line;
}

int shownWidth(const Document& document, int row) {
  return std::clamp(document.table().width(row), 0, document.settings().fontXMax.value());
}

Edit togglePixelEdit(const Document& document, int row, GlyphPixel pixel) {
  RowMask mask = document.table().mask(row, pixel.row);
  mask.togglePixel(pixel.column);
  return {std::nullopt, {{kFirstMaskColumn + pixel.row, row, mask}}};
}

Edit paintEdit(const Document& document, int row, std::span<const GlyphPixel> pixels, bool ink) {
  Edit edit;
  for (const GlyphPixel& pixel : pixels) {
    const int column = kFirstMaskColumn + pixel.row;
    // A row painted twice in one stroke builds on what the stroke already wrote.
    auto written = std::find_if(edit.cells.begin(), edit.cells.end(),
                                [&](const CellEdit& cell) { return cell.column == column; });
    if (written == edit.cells.end()) {
      edit.cells.push_back({column, row, document.table().mask(row, pixel.row)});
      // push_back may move the cells, so the iterator is taken anew.
      written = edit.cells.end() - 1;
    }
    written->value->setPixel(pixel.column, ink);
  }
  return edit;
}

Edit widthEdit(int row, int width) { return {std::nullopt, {{kWidthColumn, row, RowMask(width)}}}; }

// Column k is bit k, so moving ink left shifts the number right: 6 (columns 1 and 2) becomes 3
// (columns 0 and 1). Ink in column 0 drops out and the width stays.
Edit shiftLeftEdit(const Document& document, int row) {
  return rowsEdit(document, row, [](int i) { return i; }, [](const RowMask& mask, bool wide) {
    return wide ? mask.shiftedLeft() : RowMask(mask.narrowValue() >> 1);
  });
}

Edit shiftRightEdit(const Document& document, int row) {
  // The glyph widens by one to hold the moved ink, until FONT_X_MAX stops it.
  const int width = std::min(shownWidth(document, row) + 1, document.settings().fontXMax.value());
  Edit edit = rowsEdit(document, row, [](int i) { return i; }, [](const RowMask& mask, bool wide) {
    // Shifted as unsigned, since a mask with ink in column 31 is a negative number.
    return wide ? mask.shiftedRight()
                : RowMask(static_cast<std::int32_t>(static_cast<std::uint32_t>(mask.narrowValue()) << 1));
  });
  edit.cells.insert(edit.cells.begin(), {kWidthColumn, row, RowMask(width)});
  return edit;
}

// The bottom row has none below it and repeats itself: rows a, b, c become b, c, c.
Edit shiftUpEdit(const Document& document, int row) {
  const int last = document.settings().fontY - 1;
  return rowsEdit(document, row, [last](int i) { return std::min(i + 1, last); }, same);
}

// The top row stays and is copied down: rows a, b, c become a, a, b.
Edit shiftDownEdit(const Document& document, int row) {
  return rowsEdit(document, row, [](int i) { return std::max(i - 1, 0); }, same);
}

}  // namespace core
