#include "render/mono_glyph.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace render {
namespace {

// The line is counted a band of columns at a time, each band at most this many bytes of bits.
constexpr std::size_t kBandBytes = std::size_t{4} << 20;

// Glyph bytes hold their leftmost pixel in the high bit, band bytes in the low bit.
constexpr std::array<std::uint8_t, 256> kReversed = [] {
  std::array<std::uint8_t, 256> table{};
  for (int b = 0; b < 256; ++b) {
    int r = 0;
    for (int k = 0; k < 8; ++k) r |= (b >> k & 1) << (7 - k);
    table[b] = static_cast<std::uint8_t>(r);
  }
  return table;
}();

// Ors a glyph's ink into the band of line columns bandLeft ... bandLeft + bandWidth - 1.
void addToBand(std::vector<std::uint8_t>& band, int bandPitch, int bandLeft, int bandWidth,
               int height, const PlacedGlyph& placed) {
  const MonoGlyph& g = *placed.glyph;
  const int left = placed.pen + g.left - bandLeft;
  const int top = placed.baseline - g.top;
  const int firstRow = std::max(0, -top);
  const int endRow = std::min(g.rows, height - top);
  for (int r = firstRow; r < endRow; ++r) {
    const std::uint8_t* source = &g.bits[static_cast<std::size_t>(r) * g.pitch];
    std::uint8_t* target = &band[static_cast<std::size_t>(top + r) * bandPitch];
    for (int j = 0; j < g.pitch; ++j) {
      const std::uint8_t bits = source[j];
      if (bits == 0) continue;
      const int column = left + 8 * j;
      if (column >= 0 && column + 8 <= bandWidth) {
        const unsigned shifted = unsigned{kReversed[bits]} << (column & 7);
        target[column >> 3] |= static_cast<std::uint8_t>(shifted);
        if (shifted >> 8) target[(column >> 3) + 1] |= static_cast<std::uint8_t>(shifted >> 8);
        continue;
      }
      for (int k = 0; k < 8; ++k) {
        const int c = column + k;
        if ((bits >> (7 - k) & 1) && c >= 0 && c < bandWidth) {
          target[c >> 3] |= static_cast<std::uint8_t>(1u << (c & 7));
        }
      }
    }
  }
}

// The set bits of `count` bytes, eight at a time. Debian builds for processors without a
// population-count instruction, where std::popcount calls a library routine for every word;
// this sums the bits in registers instead.
int inkCount(const std::uint8_t* bytes, int count) {
  int ink = 0;
  int j = 0;
  for (; j + 8 <= count; j += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + j, 8);
    word -= word >> 1 & 0x5555555555555555u;
    word = (word & 0x3333333333333333u) + (word >> 2 & 0x3333333333333333u);
    word = (word + (word >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    ink += static_cast<int>(word * 0x0101010101010101u >> 56);
  }
  for (; j < count; ++j) {
    unsigned byte = bytes[j];
    byte -= byte >> 1 & 0x55u;
    byte = (byte & 0x33u) + (byte >> 2 & 0x33u);
    ink += static_cast<int>((byte + (byte >> 4)) & 0x0Fu);
  }
  return ink;
}

int rowInk(const MonoGlyph& g, int row) {
  return inkCount(&g.bits[static_cast<std::size_t>(row) * g.pitch], g.pitch);
}

}  // namespace

std::vector<int> lineInkPerRow(std::span<const PlacedGlyph> glyphs, int width, int height) {
  std::vector<int> ink(static_cast<std::size_t>(std::max(height, 0)), 0);
  if (height <= 0) return ink;
  const auto add = [&](int row, int count) {
    if (row >= 0 && row < height) ink[static_cast<std::size_t>(row)] += count;
  };
  if (std::any_of(glyphs.begin(), glyphs.end(), [](const PlacedGlyph& p) { return p.glyph->clipped; })) {
    for (const PlacedGlyph& p : glyphs) {
      const MonoGlyph& g = *p.glyph;
      if (g.clipped) {
        for (std::size_t i = 0; i < g.inkRows.size(); ++i) {
          add(p.baseline - g.inkTop + static_cast<int>(i), g.inkRows[i]);
        }
      } else {
        for (int r = 0; r < g.rows; ++r) add(p.baseline - g.top + r, rowInk(g, r));
      }
    }
    return ink;
  }

  // The work follows the glyphs, not the line: a glyph alone in its columns adds its own rows;
  // glyphs whose columns overlap (italics, bold) are ored together first, so that shared ink
  // counts once. Glyphs without ink cost nothing, however wide their advances.
  std::vector<PlacedGlyph> inked;
  for (const PlacedGlyph& p : glyphs) {
    if (p.glyph->width > 0 && p.glyph->rows > 0) inked.push_back(p);
  }
  const auto leftOf = [](const PlacedGlyph& p) { return p.pen + p.glyph->left; };
  const auto rightOf = [](const PlacedGlyph& p) { return p.pen + p.glyph->left + p.glyph->width; };
  std::sort(inked.begin(), inked.end(),
            [&](const PlacedGlyph& a, const PlacedGlyph& b) { return leftOf(a) < leftOf(b); });
  std::vector<std::uint8_t> band;
  for (std::size_t first = 0; first < inked.size();) {
    std::size_t end = first + 1;
    int left = leftOf(inked[first]), right = rightOf(inked[first]);
    int top = inked[first].baseline - inked[first].glyph->top;
    int bottom = top + inked[first].glyph->rows;
    while (end < inked.size() && leftOf(inked[end]) < right) {
      right = std::max(right, rightOf(inked[end]));
      top = std::min(top, inked[end].baseline - inked[end].glyph->top);
      bottom = std::max(bottom, inked[end].baseline - inked[end].glyph->top + inked[end].glyph->rows);
      ++end;
    }
    const std::span<const PlacedGlyph> cluster(inked.data() + first, end - first);
    first = end;
    if (cluster.size() == 1 && left >= 0 && right <= width) {
      const PlacedGlyph& p = cluster.front();
      for (int r = 0; r < p.glyph->rows; ++r) add(p.baseline - p.glyph->top + r, rowInk(*p.glyph, r));
      continue;
    }
    // Ored a band of columns at a time, within the line and the rows the cluster covers.
    left = std::max(left, 0), right = std::min(right, width);
    top = std::max(top, 0), bottom = std::min(bottom, height);
    if (left >= right || top >= bottom) continue;
    const int rows = bottom - top;
    const int bandColumns =
        std::max(64, static_cast<int>(kBandBytes * 8 / static_cast<std::size_t>(rows)) & ~63);
    for (int bandLeft = left; bandLeft < right; bandLeft += bandColumns) {
      const int bandWidth = std::min(bandColumns, right - bandLeft);
      const int bandPitch = (bandWidth + 7) / 8;
      band.assign(static_cast<std::size_t>(bandPitch) * rows, 0);
      for (PlacedGlyph p : cluster) {
        if (rightOf(p) <= bandLeft || leftOf(p) >= bandLeft + bandWidth) continue;
        p.baseline -= top;  // band rows start at the cluster's top
        addToBand(band, bandPitch, bandLeft, bandWidth, rows, p);
      }
      for (int y = 0; y < rows; ++y) {
        const std::uint8_t* row = &band[static_cast<std::size_t>(y) * bandPitch];
        ink[static_cast<std::size_t>(top + y)] += inkCount(row, bandPitch);
      }
    }
  }
  return ink;
}

void addToRows(const PlacedGlyph& placed, int top, int columns, std::span<core::RowMask> rows) {
  const MonoGlyph& g = *placed.glyph;
  const int left = placed.pen + g.left;
  const int first = placed.baseline - g.top - top;  // the glyph's first row among `rows`
  const int firstRow = std::max(0, -first);
  const int endRow = std::min(g.rows, static_cast<int>(rows.size()) - first);
  columns = std::min(columns, core::RowMask::kBits);
  for (int r = firstRow; r < endRow; ++r) {
    const std::uint8_t* source = &g.bits[static_cast<std::size_t>(r) * g.pitch];
    core::RowMask& row = rows[static_cast<std::size_t>(first + r)];
    for (int j = 0; j < g.pitch; ++j) {
      const std::uint8_t bits = source[j];
      if (bits == 0) continue;
      const int column = left + 8 * j;
      if (column >= 0 && column + 8 <= columns) {
        row.orByte(column, kReversed[bits]);
        continue;
      }
      for (int k = 0; k < 8; ++k) {
        const int c = column + k;
        if ((bits >> (7 - k) & 1) && c >= 0 && c < columns) row.setPixel(c, true);
      }
    }
  }
}

const std::vector<std::pair<std::int16_t, std::int16_t>>& inkSpans(const MonoGlyph& glyph) {
  if (!glyph.spans.empty() || glyph.rows == 0) return glyph.spans;
  glyph.spans.reserve(static_cast<std::size_t>(glyph.rows));
  for (int r = 0; r < glyph.rows; ++r) {
    const std::uint8_t* row = &glyph.bits[static_cast<std::size_t>(r) * glyph.pitch];
    int first = 0, last = glyph.pitch - 1;
    while (first < glyph.pitch && row[first] == 0) ++first;
    if (first == glyph.pitch) {
      glyph.spans.emplace_back(0, -1);
      continue;
    }
    while (row[last] == 0) --last;
    // The high bit is the leftmost pixel of a byte.
    const int left = 8 * first + std::countl_zero(row[first]);
    const int right = 8 * last + 7 - std::countr_zero(row[last]);
    glyph.spans.emplace_back(static_cast<std::int16_t>(left), static_cast<std::int16_t>(right));
  }
  return glyph.spans;
}

void smearRight(GlyphBits& bits, int pitch, int rows) {
  for (int r = 0; r < rows; ++r) {
    std::uint8_t* row = &bits[static_cast<std::size_t>(r) * pitch];
    unsigned carry = 0;
    for (int j = 0; j < pitch; ++j) {
      const unsigned b = row[j];
      row[j] = static_cast<std::uint8_t>(b | b >> 1 | carry);
      carry = (b & 1u) << 7;
    }
  }
}

}  // namespace render
