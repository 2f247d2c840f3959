// The bdf format: its writer, recogniser, reader and flash budget, and its entry.
#pragma once

#include <string>
#include <string_view>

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
FlashBudget bdfBudget(const Document& document, const ExportOptions& options);

}  // namespace core
