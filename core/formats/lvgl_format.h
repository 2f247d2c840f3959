// The lvgl format: an LVGL font in its text form (lv_font_fmt_txt), 1 bit per pixel, as a C
// file that LVGL 8 and 9 build; its writer, recogniser, reader and flash budget, and its entry.
#pragma once

#include <string>
#include <string_view>

#include "core/formats/export_format.h"
#include "core/formats/flash_budget.h"
#include "core/formats/font_reading.h"

namespace core {

ExportFormat lvglFormat();
std::string writeLvgl(const Document& document, const ExportOptions& options);
bool isLvglText(std::string_view text);
OpenedFont readLvgl(std::string_view text, const Settings& current);
FlashBudget lvglBudget(const Document& document, const ExportOptions& options);

}  // namespace core
