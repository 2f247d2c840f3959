/*
 * Measures the range's ink row by row, then trims the line to the cell height to get the offset;
 * fitOffset leaves its font set in the rasterizer.
 */
#include "core/font/offset_fit.h"

#include "core/document/glyph_width.h"
#include "core/document/settings.h"
#include "core/font/text_rasterizer.h"

namespace core {

int trimmedTop(std::span<const int> inkPerRow, int fontY) {
  int top = 0;
  int bottom = static_cast<int>(inkPerRow.size());
  // `top` counts down from 0, so ink {0, 3, 5, 0} with `fontY` 2 gives -1.
  while (bottom + top > fontY) {
    if (inkPerRow[-top] > inkPerRow[bottom - 1]) {
      --bottom;
    } else {
      --top;
    }
  }
  return top;
}

int fitOffset(const Settings& settings, TextRasterizer& rasterizer) {
  rasterizer.setFont(fontRequest(settings));
  return trimmedTop(rasterizer.inkPerRow(rangeText(settings)), settings.fontY);
}

}  // namespace core
