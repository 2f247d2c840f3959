// Reading a table file (the TXT export layout) back into the settings and the glyph table.
#pragma once

#include <string_view>

namespace core {

class GlyphTable;
struct Settings;

inline constexpr std::size_t kMinTableFileLines = 9;

enum class LoadOutcome { Loaded, TooShort };

// Reads the whole text and checks every number before anything changes: a line that should be
// a number and is not (a missing line reads as empty) throws the conversion failure naming it,
// a row count below 1 or a negative height throws naming the value, and the settings and table
// stay exactly as they were. A text of fewer than 9 lines changes
// nothing (TooShort). Otherwise sets ASCII_START, ASCII_END, FONT_Y and FONT_X_MAX through their
// value rules, reshapes the table and writes every width and mask the file holds.
LoadOutcome loadTableFile(std::string_view text, Settings& settings, GlyphTable& table);

}  // namespace core
