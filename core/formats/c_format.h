// The c format: its writer, recogniser, reader and flash budget, and its entry.
#pragma once

#include <string>
#include <string_view>

#include "core/formats/export_format.h"
#include "core/formats/flash_budget.h"
#include "core/formats/font_reading.h"

namespace core {

ExportFormat cFormat();
std::string writeC(const Document& document, const ExportOptions& options);
bool isCText(std::string_view text);
OpenedFont readC(std::string_view text, const Settings& current);
FlashBudget cBudget(const Document& document, const ExportOptions& options);

}  // namespace core
