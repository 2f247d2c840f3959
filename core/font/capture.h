// Glyph capture: every character of the range rendered into the table's widths and rows.
#pragma once

#include <functional>

#include "core/document/document.h"

namespace core {

class TextRasterizer;

// Draws each character at (0, offset) into a white image of its width and FONT_Y rows; the edit
// writes its width and one row per pixel row (column j inked for a pure black pixel in column
// j). A width below 1 is stored as 0 with every row clear.
Edit captureEdit(const Settings& settings, TextRasterizer& rasterizer);

// The same a glyph at a time: `apply` gets the edit of each character's width and rows in turn
// (a document without undo need not hold the whole capture twice).
void captureGlyphs(const Settings& settings, TextRasterizer& rasterizer,
                   const std::function<void(const Edit&)>& apply);

}  // namespace core
