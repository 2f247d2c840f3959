#include "core/document/table_edits.h"

#include <algorithm>

#include "core/font/offset_fit.h"

namespace core {

RowMask normalised(const Cell& cell, int fontXMax) {
  if (!cell) return RowMask();
  if (fontXMax > RowMask::kNarrowBits) return cell->cutTo(fontXMax);
  std::int64_t value = cell->narrowValue();
  if (fontXMax < RowMask::kNarrowBits) value %= std::int64_t{1} << std::max(fontXMax, 0);
  return RowMask(static_cast<std::int32_t>(value));
}

Edit normaliseEdit(const Document& document) {
  const Settings& settings = document.settings();
  const GlyphTable& table = document.table();
  const int lastColumn = std::min(settings.fontY + kWidthColumn, GlyphTable::kColumns - 1);
  Edit edit;
  for (int row = 1; row < settings.rowCount(); ++row) {
    for (int column = kWidthColumn; column <= lastColumn; ++column) {
      const Cell cell = table.cell(column, row);
      const RowMask value = normalised(cell, settings.fontXMax);
      if (cell != value) edit.cells.push_back({column, row, value});
    }
  }
  return edit;
}

void refresh(const Document& document, TextRasterizer& rasterizer,
             const std::function<void(const Edit&)>& apply) {
  if (document.settings().autoOffset) {
    Settings fitted = document.settings();
    fitted.offset.set(fitOffset(fitted, rasterizer));
    apply({fitted, {}});
  }
  apply(normaliseEdit(document));
}

std::vector<Applied> refresh(Document& document, TextRasterizer& rasterizer) {
  std::vector<Applied> applied;
  refresh(document, rasterizer, [&](const Edit& edit) { applied.push_back(document.apply(edit)); });
  return applied;
}

}  // namespace core
