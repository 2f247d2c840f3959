// The font as a sheet to look at without the window: a grid of every glyph, zoomed, under its
// code and character number, the glyphs the cell cut framed, and a sample line drawn from the
// glyphs themselves. Labels use a small built-in pixel font, so that a sheet comes out the same
// on every machine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/font/clip_report.h"
#include "core/document/document.h"

namespace core {

struct SheetPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // rows of red, green and blue bytes, top first
};

struct SheetOptions {
  int zoom = 4;             // screen pixels a glyph pixel, 1 ... 32
  std::u32string sample;    // a line drawn from the glyphs, empty for none
  int columns = 16;         // glyphs a row of the grid
};

// The characters of `sample` that have no glyph in the document (no code in its page, or a code
// outside its range): the sheet's sample line leaves them out.
std::u32string charactersWithoutGlyph(const Document& document, std::u32string_view sample);

// The most pixels a sheet may have: 192 MiB of picture, and well within what PNG allows.
inline constexpr std::int64_t kMaxSheetPixels = std::int64_t{64} << 20;

// The document must be in normal form. `clips`, when known, frames the glyphs the cell cut (red)
// and those cut by their width (orange). The sample line wraps at the grid's width. Throws
// core::Error naming the size of a picture of more than kMaxSheetPixels, before drawing any.
SheetPicture fontSheet(const Document& document, const ClipReport* clips, const SheetOptions& options);

}  // namespace core
