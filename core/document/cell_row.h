// The cells of one character row of the glyph table, from the width cell on, packed: one 64-bit
// word a cell while every value written fits in 64 columns (the width, and the rows of any font
// up to 64 pixels wide), four words a cell from the first value that does not. A bitmap says
// which cells were written. A 16 px font's row takes a fifth of what whole 256-column cells took.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/document/row_mask.h"

namespace core {

// A cell is empty (never written) or a number. Widths and the rows of narrow tables are signed
// 32-bit numbers, held as their 32-bit pattern; the rows of wide tables use all 256 bits.
using Cell = std::optional<RowMask>;

class CellRow {
 public:
  static constexpr std::size_t kMaxCells = 256;

  // The cell at `at` (0: the width); empty where nothing was written.
  Cell get(std::size_t at) const {
    if (!written(at)) return std::nullopt;
    const std::uint64_t* cell = words_.data() + kBitmapWords + at * wordsPerCell_;
    // Both widths spelled out: a copy loop over the words became a slow string move.
    if (wordsPerCell_ == 1) return RowMask::fromWords({cell[0], 0, 0, 0});
    return RowMask::fromWords({cell[0], cell[1], cell[2], cell[3]});
  }
  // The first 64 columns of the cell at `at` (0 where nothing was written), without the copy of
  // a whole cell: what a reader of narrow rows needs.
  std::uint64_t firstWord(std::size_t at) const {
    return written(at) ? words_[kBitmapWords + at * wordsPerCell_] : 0;
  }
  bool written(std::size_t at) const {
    return at < size_ && (words_[at >> 6] >> (at & 63) & 1) != 0;
  }
  // Cells beyond kMaxCells are dropped.
  void set(std::size_t at, const Cell& value);
  // Room for `count` cells, so that writing them one after another allocates once.
  void reserve(std::size_t count) {
    if (count > kMaxCells) count = kMaxCells;
    words_.reserve(kBitmapWords + count * wordsPerCell_);
  }
  // One past the last cell held (written or not).
  std::size_t size() const { return size_; }

 private:
  static constexpr std::size_t kBitmapWords = kMaxCells / 64;

  void widen();
  void grow(std::size_t size);

  // The bitmap of written cells (when any cell is held), then size_ cells of wordsPerCell_.
  std::vector<std::uint64_t> words_;
  std::uint16_t size_ = 0;  // small: a table holds 256 of these
  std::uint8_t wordsPerCell_ = 1;
};

}  // namespace core
