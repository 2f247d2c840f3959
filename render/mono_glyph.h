// A rendered character as rows of bits, and the ink per pixel row of a line of them.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/document/row_mask.h"

namespace render {

// A glyph's bits: small glyphs (most of them) inside the glyph itself, larger ones on the heap,
// so that caching a font's glyphs costs no allocation per glyph.
class GlyphBits {
 public:
  void assign(std::size_t count, std::uint8_t value) {
    size_ = count;
    if (count <= kInline) {
      heap_.clear();
      std::fill_n(inline_.data(), count, value);
    } else {
      heap_.assign(count, value);
    }
  }
  std::uint8_t* data() { return size_ <= kInline ? inline_.data() : heap_.data(); }
  const std::uint8_t* data() const { return size_ <= kInline ? inline_.data() : heap_.data(); }
  std::size_t size() const { return size_; }
  std::uint8_t& operator[](std::size_t i) { return data()[i]; }
  const std::uint8_t& operator[](std::size_t i) const { return data()[i]; }

 private:
  static constexpr std::size_t kInline = 64;
  std::array<std::uint8_t, kInline> inline_{};
  std::vector<std::uint8_t> heap_;
  std::size_t size_ = 0;
};

struct MonoGlyph {
  int advance = 0;
  int left = 0;   // the first column of `bits`, from the pen
  int top = 0;    // rows from the first row of `bits` down to the baseline
  int width = 0;
  int rows = 0;
  int pitch = 0;                   // bytes per row of `bits`
  GlyphBits bits;                  // rows of ink bits, leftmost pixel in the high bit
  // A glyph far larger than any cell keeps in `bits` only the part that a cell can show. Its
  // ink per row is then counted over the whole glyph: inkRows[i] is the row `inkTop` - i rows
  // above the baseline.
  bool clipped = false;
  int inkTop = 0;
  std::vector<int> inkRows;
  // Per row of `bits`, its leftmost and rightmost ink column from `left`; made when first asked.
  mutable std::vector<std::pair<std::int16_t, std::int16_t>> spans;

  bool ink(int row, int column) const {
    return (bits[static_cast<std::size_t>(row) * pitch + (column >> 3)] >> (7 - (column & 7)) &
            1) != 0;
  }
};

// A glyph on a line: its pen position and the line row of the baseline.
struct PlacedGlyph {
  const MonoGlyph* glyph;
  int pen;
  int baseline;
};

// The number of ink pixels in each row of a line `width` x `height` that shows these glyphs,
// clipped to the line. Exact while every glyph is whole: ink that glyphs share counts once.
// With a clipped glyph among them, each glyph's own counts are added up.
std::vector<int> lineInkPerRow(std::span<const PlacedGlyph> glyphs, int width, int height);

// Ors the glyph's ink into rows of bits whose first row is line row `top` and first column line
// column 0, cut to `columns` columns: column j of a row is bit j.
void addToRows(const PlacedGlyph& placed, int top, int columns, std::span<core::RowMask> rows);

// The glyph's `spans`, made on the first call.
const std::vector<std::pair<std::int16_t, std::int16_t>>& inkSpans(const MonoGlyph& glyph);

// Moves the ink of every row one pixel right onto itself, as a one-pixel synthetic bold does.
void smearRight(GlyphBits& bits, int pitch, int rows);

}  // namespace render
