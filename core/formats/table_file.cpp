#include "core/formats/table_file.h"

#include <algorithm>
#include <cstdint>

#include "core/text/decimal.h"
#include "core/text/error.h"
#include "core/text/text_lines.h"

namespace core {
namespace {

// No number is written in more characters than this: a longer line is no number, whatever it
// holds (leading zeros could otherwise hide any value far behind).
constexpr std::size_t kMaxLineLength = 4096;

std::string_view numberLine(LineReader& lines) {
  const std::string_view line = lines.next();
  if (line.size() > kMaxLineLength) throwNotAnInteger(line.substr(0, kMaxLineLength), true);
  return line;
}

std::int32_t integerLine(LineReader& lines) {
  // How every export writes them: a row byte, or any number.
  if (std::int32_t value; lines.nextShortNumber(value)) return value;
  if (const auto plain = lines.nextPlainNumber()) return *plain;
  return parseInteger(numberLine(lines));
}

// A text of fewer than 9 lines is a table file only when it is one whole: its header numbers,
// and exactly as many lines as they call for. A table of one glyph of one row, or of no rows,
// is written that short and must open again; any other short text is still no table.
bool isWholeShortTableFile(std::string_view text) {
  LineReader lines(text);
  const auto firstCode = lines.nextPlainNumber();
  const auto rowCount = lines.nextPlainNumber();
  const auto fontY = lines.nextPlainNumber();
  const auto bytesPerLine = lines.nextPlainNumber();
  if (!firstCode || !rowCount || !fontY || !bytesPerLine || *rowCount < 1 || *fontY < 0) return false;
  const int glyphs = *rowCount - 1;  // below 9 lines, at most 2
  if (glyphs > 2 || !lines.next().empty()) return false;
  lines.skip(static_cast<std::size_t>(glyphs));
  if (!lines.next().empty()) return false;
  const std::int64_t byteLines = std::int64_t{glyphs} * *fontY * std::max(*bytesPerLine, 1);
  return static_cast<std::int64_t>(countLines(text)) == glyphs + 6 + byteLines;
}

}  // namespace

std::optional<Edit> tableFileEdit(std::string_view text, const Settings& current) {
  auto read = readTableFileText(text, current);
  if (!read) return std::nullopt;
  return std::move(read->edit);
}

std::optional<TableFileRead> readTableFileText(std::string_view text, const Settings& current) {
  if (!hasLines(text, kMinTableFileLines) && !isWholeShortTableFile(text)) return std::nullopt;
  LineReader lines(text);
  const std::int32_t firstCode = integerLine(lines);
  const std::int32_t rowCount = integerLine(lines);
  const std::int32_t fontY = integerLine(lines);
  const std::int32_t bytesPerLine = integerLine(lines);
  // No export writes fewer than one row or a negative height: such a header is damage, and
  // loading it would silently give an empty font.
  if (rowCount < 1) throw Error(formatMessage("'%s' is not a valid row count", toDecimal(rowCount)));
  if (fontY < 0) throw Error(formatMessage("'%s' is not a valid glyph height", toDecimal(fontY)));
  lines.skip(1);

  Settings settings = current;
  settings.asciiStart.set(firstCode);
  settings.asciiEnd.set(std::int64_t{firstCode} + rowCount - 2);
  settings.fontY.set(fontY);
  settings.fontXMax.set(std::int64_t{bytesPerLine} * 8);
  Edit edit{settings, {}};

  // Only the cells that a table can hold are kept; the rest are read, checked and dropped.
  const std::int64_t glyphs = std::int64_t{rowCount} - 1;
  const int keptGlyphs = static_cast<int>(std::min<std::int64_t>(glyphs, GlyphTable::kMaxPageRows));
  const int keptRows = std::min(fontY, GlyphTable::kMaxPixelRows);
  edit.cells.reserve(static_cast<std::size_t>(keptGlyphs) * (keptRows + 1));
  for (std::int64_t r = 1; r <= glyphs; ++r) {
    const std::int32_t width = integerLine(lines);
    if (r <= keptGlyphs) edit.cells.push_back({kWidthColumn, static_cast<int>(r), RowMask(width)});
  }
  lines.skip(1);

  const bool narrow = bytesPerLine <= RowMask::kNarrowBits / 8;
  for (std::int64_t r = 1; r <= glyphs; ++r) {
    for (std::int32_t i = 0; i < fontY; ++i) {
      RowMask mask;
      // While every byte is one of 0 ... 255, as the exports write them, each lands on clear
      // bits and needs no carry; any other weighs in by addition.
      bool plain = true;
      for (std::int32_t t = 0; t < std::max(bytesPerLine, 1); ++t) {  // one line even for n < 1
        const std::int32_t byte = integerLine(lines);  // every line must be a number
        if (t >= RowMask::kBytes) continue;
        plain = plain && byte >= 0 && byte <= 255;
        if (plain) {
          mask.orByte(8 * t, static_cast<std::uint8_t>(byte));
        } else {
          mask.add(byte, 8 * t);
        }
      }
      // Narrow rows wrap in 32 bits, as their signed numbers always did.
      if (narrow) mask = RowMask(mask.narrowValue());
      if (r <= keptGlyphs && i < keptRows) {
        edit.cells.push_back({kFirstMaskColumn + i, static_cast<int>(r), mask});
      }
    }
  }
  return TableFileRead{{firstCode, rowCount, fontY, bytesPerLine}, std::move(edit)};
}

}  // namespace core
