// Reading a table file (the TXT export layout) back into the settings and the glyph table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/document/document.h"

namespace core {

inline constexpr std::size_t kMinTableFileLines = 9;

// The edit that loads a table file over the document's settings: ASCII_START, ASCII_END,
// FONT_Y and FONT_X_MAX through their value rules, and every width and row the file holds
// (byte j of a row weighs 256^j; up to 4 bytes per row, as the signed 32-bit number that narrow
// tables hold; bytes past the 32nd are read and dropped). Nothing (no edit) for a text of fewer
// than 9 lines, unless it is a whole table file of that few (one glyph of one row, a header
// and its widths only). Every number is checked before the edit is made: a line that should be a number
// and is not (a missing line reads as empty, a line longer than any number is none) throws the
// conversion failure quoting it; a row count below 1 or a negative height throws naming the
// value.
std::optional<Edit> tableFileEdit(std::string_view text, const Settings& current);

// The four numbers that open a table file, as it writes them, before any value rule.
struct TableFileHeader {
  std::int32_t firstCode = 0, rowCount = 0, fontY = 0, bytesPerLine = 0;
};
struct TableFileRead {
  TableFileHeader header;
  Edit edit;
};
// tableFileEdit with the header it read, which tells what the edit could not hold.
std::optional<TableFileRead> readTableFileText(std::string_view text, const Settings& current);

}  // namespace core
