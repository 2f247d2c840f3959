// What the readers share: a glyph row from the bytes a format wrote for it, and the cells of a
// glyph as an edit writes them.
#pragma once

#include <cstdint>
#include <span>

#include "core/document/document.h"

namespace core {

// A row from its bytes, byte 0 the leftmost 8 columns (bit 0 the leftmost). Up to 32 columns
// (`narrow`) the bytes add up, wrapping, to the signed 32-bit number the classic formats split
// (byte 3 negative when column 31 is inked); wider, each byte is taken as 0 ... 255.
RowMask rowOfBytes(std::span<const std::int64_t> bytes, bool narrow);

// The width and every pixel row of table row `row`.
void addGlyphCells(Edit& edit, int row, std::int64_t width, std::span<const RowMask> rows);

// Whether a table may hold this many glyphs of this many rows: what every reader checks before
// it reserves cells.
void checkShape(std::int64_t glyphs, std::int64_t rows, std::size_t line, std::int64_t maxGlyphs = 256);

// Whether every width fits the array that holds them (0 ... widest): one beyond it would not
// compile, or would wrap once the table is normalised.
void checkWidths(std::span<const std::int64_t> widths, std::int64_t widest, std::size_t line);

}  // namespace core
