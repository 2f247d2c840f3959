// The avr-asm format: its writer, recogniser, reader and flash budget, and its entry.
#pragma once

#include <string>
#include <string_view>

#include "core/formats/export_format.h"
#include "core/formats/flash_budget.h"
#include "core/formats/font_reading.h"

namespace core {

ExportFormat avrAsmFormat();
std::string writeAvrAsm(const Document& document, const ExportOptions& options);
bool isAvrAsmText(std::string_view text);
OpenedFont readAvrAsm(std::string_view text, const Settings& current);
FlashBudget avrAsmBudget(const Document& document, const ExportOptions& options);

}  // namespace core
