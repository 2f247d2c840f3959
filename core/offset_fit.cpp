#include "core/offset_fit.h"

#include <vector>

#include "core/glyph_width.h"
#include "core/settings.h"
#include "render/text_rasterizer.h"

namespace core {

int trimmedTop(std::span<const int> inkPerRow, int fontY) {
  int top = 0;
  int bottom = static_cast<int>(inkPerRow.size());
  while (bottom + top > fontY) {
    if (inkPerRow[-top] > inkPerRow[bottom - 1]) {
      --bottom;
    } else {
      --top;
    }
  }
  return top;
}

int fitOffset(const Settings& settings, render::TextRasterizer& rasterizer) {
  rasterizer.setFont({settings.fontName, settings.size, settings.bold, settings.italic});
  const std::string sample = rangeText(settings);
  render::Image image(rasterizer.textWidth(sample), rasterizer.textHeight(sample));
  rasterizer.textOut(image, 0, 0, sample);

  std::vector<int> inkPerRow(static_cast<std::size_t>(image.height()), 0);
  for (int y = 0; y < image.height(); ++y) {
    const render::Shade* pixels = image.row(y);
    for (int x = 0; x < image.width(); ++x) inkPerRow[y] += pixels[x] == render::kBlack;
  }
  return trimmedTop(inkPerRow, settings.fontY);
}

}  // namespace core
