#include "core/capture.h"

#include "core/glyph_width.h"
#include "core/text_rasterizer.h"

namespace core {

Edit captureEdit(const Settings& settings, TextRasterizer& rasterizer) {
  rasterizer.setFont(fontRequest(settings));
  const int fontY = settings.fontY;
  const int characters = settings.characterCount();
  Edit edit;
  edit.cells.reserve(static_cast<std::size_t>(characters) * (fontY + 1));
  std::vector<RowMask> rows(static_cast<std::size_t>(fontY));
  for (int row = 1; row <= characters; ++row) {
    const char character = static_cast<char>(settings.codeOfRow(row));
    const std::string_view text(&character, 1);
    const int width = glyphWidth(rasterizer.textWidth(text), settings);
    rasterizer.textRows(text, 0, settings.offset, width, rows);
    edit.cells.push_back({kWidthColumn, row, RowMask(width)});
    for (int y = 0; y < fontY; ++y) {
      edit.cells.push_back({kFirstMaskColumn + y, row, rows[static_cast<std::size_t>(y)]});
    }
  }
  return edit;
}

}  // namespace core
