#include "core/font/capture.h"

#include "core/document/glyph_width.h"
#include "core/font/text_rasterizer.h"

namespace core {

namespace {

// Renders each character of the range in turn and hands its width and rows to `take`.
template <typename Take>
void forEachGlyph(const Settings& settings, TextRasterizer& rasterizer, Take take) {
  rasterizer.setFont(fontRequest(settings));
  std::vector<RowMask> rows(static_cast<std::size_t>(settings.fontY.value()));
  for (int row = 1; row <= settings.characterCount(); ++row) {
    const char32_t character = characterOfRow(settings, row);
    const std::u32string_view text(&character, 1);
    const int width = glyphWidth(rasterizer.textWidth(text), settings);
    rasterizer.textRows(text, 0, settings.offset, width, rows);
    take(row, width, rows);
  }
}

// Built in place: a cell made on the stack and copied would be written a byte and read back
// whole, which stalls the store on every cell.
void appendGlyph(std::vector<CellEdit>& cells, int row, int width, const std::vector<RowMask>& rows) {
  cells.emplace_back(kWidthColumn, row, RowMask(width));
  for (std::size_t y = 0; y < rows.size(); ++y) cells.emplace_back(kFirstMaskColumn + static_cast<int>(y), row, rows[y]);
}

}  // namespace

void captureGlyphs(const Settings& settings, TextRasterizer& rasterizer,
                   const std::function<void(const Edit&)>& apply) {
  Edit edit;
  edit.cells.reserve(static_cast<std::size_t>(settings.fontY.value()) + 1);
  forEachGlyph(settings, rasterizer, [&](int row, int width, const std::vector<RowMask>& rows) {
    edit.cells.clear();
    appendGlyph(edit.cells, row, width, rows);
    apply(edit);
  });
}

Edit captureEdit(const Settings& settings, TextRasterizer& rasterizer) {
  Edit whole;
  whole.cells.reserve(static_cast<std::size_t>(settings.characterCount()) * (settings.fontY + 1));
  forEachGlyph(settings, rasterizer, [&](int row, int width, const std::vector<RowMask>& rows) {
    appendGlyph(whole.cells, row, width, rows);
  });
  return whole;
}

}  // namespace core
