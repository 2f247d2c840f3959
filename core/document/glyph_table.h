// The glyph table: for every character row the settings can address (1 ... 256 of a code page,
// up to 65 535 of a glyph set), its width and
// one row per pixel row (0 ... 254). The settings give the table its shape (rows and columns),
// its headings, codes and characters; the table holds the cells that the user and capture write.
// Cells outside the current shape keep their content and show again when the shape grows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/text/decimal.h"
#include "core/document/cell_row.h"
#include "core/document/row_mask.h"

namespace core {

struct Settings;

inline constexpr int kCodeColumn = 0;
inline constexpr int kCharacterColumn = 1;
inline constexpr int kWidthColumn = 2;
inline constexpr int kFirstMaskColumn = 3;

class GlyphTable {
 public:
  static constexpr int kMaxRows = 65535;
  static constexpr int kMaxPageRows = 256;  // a code page's codes 0 ... 255
  static constexpr int kMaxPixelRows = 255;
  static constexpr int kColumns = kFirstMaskColumn + kMaxPixelRows;

  // The width cell (kWidthColumn) or a row cell (kFirstMaskColumn + pixel row) of character
  // row `row`; anything else reads as an empty cell. Inline: exports read every cell.
  Cell cell(int column, int row) const {
    if (!inside(column, row) || static_cast<std::size_t>(row) > rows_.size()) return std::nullopt;
    return rows_[static_cast<std::size_t>(row - 1)].get(static_cast<std::size_t>(column - kWidthColumn));
  }
  // Writes outside the table are dropped: no shape can show, read or export them.
  void setCell(int column, int row, const Cell& value) {
    if (!inside(column, row)) return;
    if (static_cast<std::size_t>(row) > rows_.size()) {
      if (!value) return;
      rows_.resize(static_cast<std::size_t>(row));
    }
    rows_[static_cast<std::size_t>(row - 1)].set(static_cast<std::size_t>(column - kWidthColumn), value);
  }
  // Room for the cells of character row `row` up to `column`, so that writing them one after
  // another allocates once.
  void reserve(int column, int row);

  // Both throw the conversion failure "'' is not a valid integer value" for an empty cell.
  std::int32_t width(int row) const {
    const Cell value = cell(kWidthColumn, row);
    if (!value) throwNotAnInteger("");
    return value->narrowValue();
  }
  // Columns 0 ... 63 of a pixel row, column k in bit k; 0 where the row is empty.
  std::uint64_t firstColumns(int row, int pixelRow) const {
    const int column = kFirstMaskColumn + pixelRow;
    if (!inside(column, row) || static_cast<std::size_t>(row) > rows_.size()) return 0;
    return rows_[static_cast<std::size_t>(row - 1)].firstWord(static_cast<std::size_t>(column - kWidthColumn));
  }
  // The same columns as mask() reads them: throws for an empty cell.
  std::uint64_t maskFirstColumns(int row, int pixelRow) const {
    const int column = kFirstMaskColumn + pixelRow;
    const auto at = static_cast<std::size_t>(column - kWidthColumn);
    if (!inside(column, row) || static_cast<std::size_t>(row) > rows_.size() || !rows_[static_cast<std::size_t>(row - 1)].written(at)) {
      throwNotAnInteger("");
    }
    return rows_[static_cast<std::size_t>(row - 1)].firstWord(at);
  }
  RowMask mask(int row, int pixelRow) const {
    const Cell value = cell(kFirstMaskColumn + pixelRow, row);
    if (!value) throwNotAnInteger("");
    return *value;
  }

  // A digest of every cell written: equal digests are, but for a collision, equal tables.
  std::uint64_t digest() const;

 private:
  static constexpr bool inside(int column, int row) {
    return column >= kWidthColumn && column < kColumns && row >= 1 && row <= kMaxRows;
  }
  // A row's cells from the width on, as far as any was written, for the rows up to the last
  // written: a table is mostly empty, and the widest shape would otherwise hold 65 536 cells
  // from the start.
  std::vector<CellRow> rows_;
};

// The texts of the table as the window shows them and the exports write them.
std::string headingText(int column);
std::string codeText(const Settings& settings, int row);
// The character of the row's code, as one Windows-1251 byte (the text of the classic exports):
// the code itself in Windows-1251; in another page its character's byte in Windows-1251, '?'
// where Windows-1251 has none, "" where the page has no character for the code.
std::string characterText(const Settings& settings, int row);
// The same character in UTF-8, as the window shows it ("" where the page has none).
std::string characterUtf8(const Settings& settings, int row);
// A number cell: in decimal (a signed 32-bit number), or in hexadecimal when it holds columns
// beyond the 32nd or `hex` asks for it (the rows of a wide table).
std::string numberText(const RowMask& value, bool hex = false);
// Any cell of the shape: headings in row 0, codes, characters, widths and rows; "" when empty.
std::string cellText(const Settings& settings, const GlyphTable& table, int column, int row);

// Whether the table's rows are wider than a signed 32-bit number: FONT_X_MAX above 32.
bool isWide(const Settings& settings);

}  // namespace core
