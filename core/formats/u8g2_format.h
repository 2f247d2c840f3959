// The u8g2 format: u8g2's own font format (the one its converter writes and its library draws),
// as a C string array; its writer, recogniser, reader and flash budget, and its entry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/formats/export_format.h"
#include "core/formats/flash_budget.h"
#include "core/formats/font_reading.h"

namespace core {

ExportFormat u8g2Format();
// The font's bytes as u8g2 reads them: header, glyphs up to code 255, the Unicode jump table,
// the glyphs above. Throws core::Error naming a glyph that u8g2 cannot hold.
std::vector<std::uint8_t> u8g2FontBytes(const Document& document, const ExportOptions& options);
std::string writeU8g2(const Document& document, const ExportOptions& options);
bool isU8g2Text(std::string_view text);
OpenedFont readU8g2(std::string_view text, const Settings& current);
// The font `name` of the file (the first where `name` is empty); the others named in a note.
OpenedFont readU8g2Named(std::string_view text, const Settings& current, std::string_view name);
FlashBudget u8g2Budget(const Document& document, const ExportOptions& options);

}  // namespace core
