// The ASM format: its writer, recogniser, reader and flash budget, and its entry.
#pragma once

#include <string>
#include <string_view>

#include "core/formats/export_format.h"
#include "core/formats/flash_budget.h"
#include "core/formats/font_reading.h"

namespace core {

ExportFormat asmFormat();
std::string writeAsm(const Document& document, const ExportOptions& options);
bool isAsmText(std::string_view text);
OpenedFont readAsm(std::string_view text, const Settings& current);
FlashBudget asmBudget(const Document& document, const ExportOptions& options);

}  // namespace core
