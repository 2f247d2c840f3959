#include "core/capture.h"

#include "core/glyph_width.h"
#include "core/text_rasterizer.h"

namespace core {

void captureGlyphs(const Settings& settings, TextRasterizer& rasterizer,
                   const std::function<void(const Edit&)>& apply) {
  rasterizer.setFont(fontRequest(settings));
  const int fontY = settings.fontY;
  std::vector<RowMask> rows(static_cast<std::size_t>(fontY));
  Edit edit;
  edit.cells.reserve(static_cast<std::size_t>(fontY) + 1);
  for (int row = 1; row <= settings.characterCount(); ++row) {
    const char32_t character = characterOfRow(settings, row);
    const std::u32string_view text(&character, 1);
    const int width = glyphWidth(rasterizer.textWidth(text), settings);
    rasterizer.textRows(text, 0, settings.offset, width, rows);
    edit.cells.clear();
    edit.cells.push_back({kWidthColumn, row, RowMask(width)});
    for (int y = 0; y < fontY; ++y) {
      edit.cells.push_back({kFirstMaskColumn + y, row, rows[static_cast<std::size_t>(y)]});
    }
    apply(edit);
  }
}

Edit captureEdit(const Settings& settings, TextRasterizer& rasterizer) {
  Edit whole;
  whole.cells.reserve(static_cast<std::size_t>(settings.characterCount()) * (settings.fontY + 1));
  captureGlyphs(settings, rasterizer, [&](const Edit& glyph) {
    whole.cells.insert(whole.cells.end(), glyph.cells.begin(), glyph.cells.end());
  });
  return whole;
}

}  // namespace core
