/*
 * Draws the characters of the settings side by side into one strip, then cuts out the columns a
 * box shows at a scroll position. The box's proportions decide how many columns that is, and the
 * position is limited to the strip. Composing and cutting are separate steps, so a strip once
 * composed can be cut again at another position without drawing its characters anew.
 */
#include "render/preview_strip.h"

#include <algorithm>
#include <vector>

#include "core/document/glyph_width.h"
#include "core/document/settings.h"
#include "core/font/text_rasterizer.h"

namespace render {

// Keeps the box's proportions: 16 rows in a 300 x 100 box show 48 columns. A height below 1 counts
// as 1, and clamping before the cast keeps the value within int.
int visibleColumns(int fontY, int boxWidth, int boxHeight) {
  const double ratio =
      boxHeight < 1 ? static_cast<double>(boxWidth) : static_cast<double>(boxWidth) / boxHeight;
  const double columns = fontY * ratio;
  return static_cast<int>(std::clamp(columns, 0.0, static_cast<double>(kMaxVisibleColumns)));
}

core::Image composeStrip(const core::Settings& settings, core::TextRasterizer& rasterizer) {
  rasterizer.setFont(core::fontRequest(settings));
  const std::u32string characters = core::rangeText(settings);
  std::vector<int> widths;
  widths.reserve(characters.size());
  int total = 0;
  for (const char32_t c : characters) {
    widths.push_back(core::glyphWidth(rasterizer.textWidth(std::u32string_view(&c, 1)), settings));
    // Widths are measured first because the strip is sized once; the extra column is for the
    // separator, so widths 5 and 8 total 15.
    total += widths.back() + 1;
  }

  const int fontY = settings.fontY;
  core::Image strip(total, fontY);
  core::Image slot;
  int left = 0;
  for (std::size_t k = 0; k < characters.size(); ++k) {
    // Each character is drawn as capture draws it: clipped to its own slot.
    const int width = widths[k];
    slot.setSize(width, fontY);
    slot.fill(0, 0, width, fontY, core::kWhite);
    rasterizer.textOut(slot, 0, settings.offset, std::u32string_view(&characters[k], 1));
    for (int y = 0; y < fontY; ++y) std::copy_n(slot.row(y), width, strip.row(y) + left);
    strip.rectangle(left + width, 0, left + width + 1, fontY, core::kGrey, core::kGrey);
    left += width + 1;
  }
  return strip;
}

StripView visibleStrip(const core::Image& strip, int boxWidth, int boxHeight, int position) {
  return visibleStripColumns(strip, visibleColumns(strip.height(), boxWidth, boxHeight), position);
}

StripView visibleStripColumns(const core::Image& strip, int columns, int position) {
  StripView view;
  view.stripWidth = strip.width();
  view.scrollEnabled = strip.width() > columns;
  // A strip of 100 columns seen through 30 scrolls to at most 70; one that fits is held at 0.
  view.scrollMaximum = view.scrollEnabled ? strip.width() - columns : 0;
  view.position = std::clamp(position, 0, view.scrollMaximum);

  view.visible.setSize(columns, strip.height());  // columns beyond the strip's end stay white
  const int shown = std::min(columns, strip.width() - view.position);
  for (int y = 0; y < strip.height(); ++y) {
    std::copy_n(strip.row(y) + view.position, shown, view.visible.row(y));
  }
  return view;
}

StripView composeStripView(const core::Settings& settings, core::TextRasterizer& rasterizer,
                           int boxWidth, int boxHeight, int position) {
  return visibleStrip(composeStrip(settings, rasterizer), boxWidth, boxHeight, position);
}

}  // namespace render
