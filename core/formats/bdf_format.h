// The bdf format: its writer, recogniser, reader and flash budget, and its entry.
#pragma once

#include <string>
#include <string_view>
#include <vector>
#include <cstdint>

#include "core/formats/export_format.h"
#include "core/formats/flash_budget.h"
#include "core/formats/font_reading.h"

namespace core {

ExportFormat bdfFormat();
std::string writeBdf(const Document& document, const ExportOptions& options);
bool isBdfText(std::string_view text);
OpenedFont readBdf(std::string_view text, const Settings& current);
// A parsed BDF font's glyphs as the table: what readBdf does after parsing, and what the readers
// of other bitmap formats (u8g2's) do with the font they decode.
struct BdfFont;
OpenedFont openBdfFont(const BdfFont& font, const Settings& current);

// A glyph another bitmap format's reader decoded (u8g2's, LVGL's), keyed by Unicode: its box
// from the pen and up from the baseline, its pixels (non-zero: ink) row after row, the top first.
struct PixelGlyph {
  std::int64_t code = 0;
  std::int64_t advance = 0;
  int width = 0, height = 0;  // 0 ... 255 each
  std::int64_t left = 0, bottom = 0;
  std::vector<std::uint8_t> pixels;
};
// The glyphs as the table, as a BDF font keyed by Unicode of that ascent and descent opens:
// `comments` (this program's header lines, where the file has them) and `line` (the font's, for
// messages) as its own.
OpenedFont openPixelGlyphs(const std::vector<PixelGlyph>& glyphs, std::int64_t ascent, std::int64_t descent,
                           const std::vector<std::string_view>& comments, std::string_view name, std::size_t line,
                           const Settings& current);
FlashBudget bdfBudget(const Document& document, const ExportOptions& options);

}  // namespace core
