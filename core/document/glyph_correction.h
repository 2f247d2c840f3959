// A hand correction of a glyph, kept as what it changes in a fresh capture so that it survives a
// capture at other settings: the pixels it inks and clears, and a width of its own.
#pragma once

#include <optional>
#include <vector>

#include "core/document/row_mask.h"

namespace core {

// What a correction changes in one pixel row of a glyph's cell: the columns it inks and the
// columns it clears.
struct RowCorrection {
  int row = 0;
  RowMask set;
  RowMask cleared;
  friend bool operator==(const RowCorrection&, const RowCorrection&) = default;
};

// One glyph's corrections over its capture: its changed rows and a width of its own.
struct GlyphCorrection {
  int code = 0;
  std::optional<int> width;
  std::vector<RowCorrection> rows;  // by row, each once, each changing something
  friend bool operator==(const GlyphCorrection&, const GlyphCorrection&) = default;
};

}  // namespace core
