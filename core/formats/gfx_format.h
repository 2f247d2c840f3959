// The gfx format (Adafruit GFX): its writer, recogniser, reader and flash budget, and its entry.
#pragma once

#include <string>
#include <string_view>

#include "core/formats/export_format.h"
#include "core/formats/flash_budget.h"
#include "core/formats/font_reading.h"

namespace core {

ExportFormat gfxFormat();
std::string writeGfx(const Document& document, const ExportOptions& options);
bool isGfxText(std::string_view text);
OpenedFont readGfx(std::string_view text, const Settings& current);
FlashBudget gfxBudget(const Document& document, const ExportOptions& options);

}  // namespace core
