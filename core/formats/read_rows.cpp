/*
 * Builds pixel rows from a format's bytes, appends a glyph's cells to an edit, and refuses shapes
 * and widths out of range by throwing through expectedAt.
 */
#include "core/formats/read_rows.h"

#include <algorithm>

#include "core/text/decimal.h"
#include "core/formats/source_tokens.h"

namespace core {

RowMask rowOfBytes(std::span<const std::int64_t> bytes, bool narrow) {
  if (narrow) {
    std::uint32_t value = 0;
    for (std::size_t t = 0; t < std::min<std::size_t>(bytes.size(), 4); ++t) {
      // Unsigned arithmetic lets a negative byte wrap: byte 3 given as 128 or as -128 adds
      // 0x80000000 either way, and the row becomes a negative number.
      value += static_cast<std::uint32_t>(bytes[t]) << (8 * t);
    }
    return RowMask(static_cast<std::int32_t>(value));
  }
  RowMask mask;
  for (std::size_t t = 0; t < std::min<std::size_t>(bytes.size(), RowMask::kBytes); ++t) {
    // The cast keeps the low 8 bits, so -1 is taken as 255 and cannot spill into the next 8
    // columns as the sum above can.
    mask.orByte(static_cast<int>(8 * t), static_cast<std::uint8_t>(bytes[t]));
  }
  return mask;
}

void addGlyphCells(Edit& edit, int row, std::int64_t width, std::span<const RowMask> rows) {
  edit.cells.push_back({kWidthColumn, row, RowMask(static_cast<std::int32_t>(width))});
  for (std::size_t y = 0; y < rows.size(); ++y) {
    edit.cells.push_back({kFirstMaskColumn + static_cast<int>(y), row, rows[y]});
  }
}

void checkShape(std::int64_t glyphs, std::int64_t rows, std::size_t line, std::int64_t maxGlyphs) {
  if (glyphs < 0 || glyphs > maxGlyphs) expectedAt(line, "at most " + toDecimal(maxGlyphs) + " glyphs");
  if (rows < 0 || rows > GlyphTable::kMaxPixelRows) expectedAt(line, "a glyph height of 0 ... 255 rows");
}

void checkWidths(std::span<const std::int64_t> widths, std::int64_t widest, std::size_t line) {
  if (!std::all_of(widths.begin(), widths.end(), [&](std::int64_t width) { return width >= 0 && width <= widest; })) {
    expectedAt(line, "widths in 0 ... " + toDecimal(widest));
  }
}

}  // namespace core
