// Automatic vertical offset: fitting the font's line into FONT_Y rows.
#pragma once

#include <span>

namespace core {

class TextRasterizer;
struct Settings;

// Trims the rows one at a time, always from the end whose row carries less ink (a tie drops the
// top row), until `fontY` rows remain. Returns minus the number of rows dropped at the top.
int trimmedTop(std::span<const int> inkPerRow, int fontY);

// Renders the whole range as one line and returns the offset that fits it into FONT_Y.
int fitOffset(const Settings& settings, core::TextRasterizer& rasterizer);

}  // namespace core
