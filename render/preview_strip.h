// The preview strip: every character of the range as capture would draw it, side by side, each
// in a slot of its capture width followed by a grey separator column.
#pragma once

#include "core/font/image.h"

namespace core {
struct Settings;
class TextRasterizer;
}

namespace render {

// Image columns that fit a box of this size at the scale mapping FONT_Y rows onto its height
// (a box less than one pixel high counts its width as the ratio), at most kMaxVisibleColumns.
inline constexpr int kMaxVisibleColumns = 1 << 15;
int visibleColumns(int fontY, int boxWidth, int boxHeight);

// The whole strip, FONT_Y rows high.
core::Image composeStrip(const core::Settings& settings, core::TextRasterizer& rasterizer);

struct StripView {
  core::Image visible;  // visibleColumns wide: the strip from `position` on, white beyond its end
  int stripWidth = 0;
  bool scrollEnabled = false;
  int scrollMaximum = 0;  // strip width - visible columns, when scrolling is enabled
  int position = 0;       // the requested position, kept within 0 ... scrollMaximum
};

// The part of a composed strip that a box of this size shows from column `position` on.
StripView visibleStrip(const core::Image& strip, int boxWidth, int boxHeight, int position);
// The same for a box that shows `columns` columns (a zoomed one).
StripView visibleStripColumns(const core::Image& strip, int columns, int position);

StripView composeStripView(const core::Settings& settings, core::TextRasterizer& rasterizer,
                           int boxWidth, int boxHeight, int position);

}  // namespace render
