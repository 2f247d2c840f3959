// The FOR C++ format: its writer, recogniser, reader and flash budget, and its entry.
#pragma once

#include <string>
#include <string_view>

#include "core/formats/export_format.h"
#include "core/formats/flash_budget.h"
#include "core/formats/font_reading.h"

namespace core {

ExportFormat cppFormat();
std::string writeCpp(const Document& document, const ExportOptions& options);
bool isCppText(std::string_view text);
OpenedFont readCpp(std::string_view text, const Settings& current);
FlashBudget cppBudget(const Document& document, const ExportOptions& options);

}  // namespace core
