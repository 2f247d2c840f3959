// The txt format, the table file: its writer, its reader and flash budget, and its entry. What a
// text of no other format is taken for, so it has no recogniser.
#pragma once

#include <string>
#include <string_view>

#include "core/formats/export_format.h"
#include "core/formats/flash_budget.h"
#include "core/formats/font_reading.h"

namespace core {

ExportFormat txtFormat();
std::string writeTableFile(const Document& document, const ExportOptions& options);
OpenedFont readTableFile(std::string_view text, const Settings& current);
FlashBudget tableFileBudget(const Document& document, const ExportOptions& options);
void streamTableFile(const Document& document, const ExportOptions& options, const TextSink& sink);

}  // namespace core
