// TXT: the table file, one number per line; what loading reads back and every save writes beside.
//
// Read back by readTableFile; its flash budget and its entry in the list of formats.
#include "core/formats/table_file_format.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/document/document.h"
#include "core/formats/export_text.h"
#include "core/formats/flash_budget.h"
#include "core/formats/table_file.h"
#include "core/text/decimal.h"

namespace core {
namespace {

// "-128\r\n" ... "255\r\n": every byte a row can hold, as its line, ready to copy.
struct ByteLine {
  std::array<char, 6> chars;
  std::uint8_t length;
};
constexpr std::array<ByteLine, 384> kByteLines = [] {
  std::array<ByteLine, 384> lines{};
  for (int value = -128; value < 256; ++value) {
    ByteLine& line = lines[static_cast<std::size_t>(value + 128)];
    int magnitude = value < 0 ? -value : value;
    char digits[3];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude > 0);
    if (value < 0) line.chars[line.length++] = '-';
    while (count > 0) line.chars[line.length++] = digits[--count];
    line.chars[line.length++] = '\r';
    line.chars[line.length++] = '\n';
  }
  return lines;
}();

// The longest text the table file of a document can be: a byte line is five characters at most
// but for a negative byte 3 of a narrow row (six), a width line eight, the head under 64.
std::size_t longestTableFile(const Settings& settings) {
  const std::size_t rows = static_cast<std::size_t>(settings.characterCount()) * static_cast<std::size_t>(settings.fontY);
  const std::size_t bytes = static_cast<std::size_t>(bytesPerRow(settings));
  return 64 + static_cast<std::size_t>(settings.characterCount()) * 8 + rows * bytes * 5 +
         (isWide(settings) || bytes < 4 ? 0 : rows);
}

}  // namespace

void streamTableFile(const Document& document, const ExportOptions&, const TextSink& sink) {
  const Settings& settings = document.settings();
  requireCodePage(settings, "txt");
  const GlyphTable& table = document.table();
  const int characters = settings.characterCount();
  const int fontY = settings.fontY;
  const int bytes = bytesPerRow(settings);
  const bool wide = isWide(settings);
  // Handed on in blocks of about 64 KiB: few enough writes, little enough memory.
  constexpr std::size_t kBlock = 64 << 10;
  const std::size_t glyphLongest = static_cast<std::size_t>(fontY) * static_cast<std::size_t>(bytes) * 6;
  std::string text;
  text.reserve(kBlock + glyphLongest);
  const auto line = [&](std::int64_t value) { appendInteger(text, value), text += kCrLf; };
  line(settings.asciiStart);
  line(settings.rowCount());
  line(fontY);
  line(bytes);
  text += kCrLf;
  for (int row = 1; row <= characters; ++row) line(table.width(row));
  text += kCrLf;

  // The bytes, a glyph at a time into a buffer of whole lines, then onto the block.
  std::string glyph(glyphLongest, '\0');
  for (int row = 1; row <= characters; ++row) {
    char* out = glyph.data();
    for (int i = 0; i < fontY; ++i) {
      const RowMask mask = table.mask(row, i);
      for (int j = 0; j < bytes; ++j) {
        const int value = wide ? mask.byte(j) : mask.narrowByte(j);
        const ByteLine& byteLine = kByteLines[static_cast<std::size_t>(value + 128)];
        std::memcpy(out, byteLine.chars.data(), byteLine.chars.size());
        out += byteLine.length;
      }
    }
    text.append(glyph.data(), static_cast<std::size_t>(out - glyph.data()));
    if (text.size() >= kBlock) sink(text), text.clear();
  }
  sink(text);
}

std::string writeTableFile(const Document& document, const ExportOptions& options) {
  std::string text;
  text.reserve(longestTableFile(document.settings()));  // memory is only touched where text lands
  streamTableFile(document, options, [&](std::string_view part) { text += part; });
  return text;
}

}  // namespace core

namespace core {

OpenedFont readTableFile(std::string_view text, const Settings& current) {
  OpenedFont opened;
  auto read = readTableFileText(text, current);
  if (!read) return opened;
  opened.edit = std::move(read->edit);
  // A header that asks for more than a table holds (no export writes one): what is left out is said.
  const TableFileHeader& header = read->header;
  const auto left = [&](ReadNote::Kind kind, std::int64_t last) {
    opened.notes.push_back({kind, {}, 0, 0, static_cast<int>(std::min<std::int64_t>(last, 1 << 30)), 0, {}, {}});
  };
  const std::int64_t lastCode = std::int64_t{header.firstCode} + header.rowCount - 2;
  const std::int64_t columns = std::int64_t{header.bytesPerLine} * 8;
  if (lastCode > 255) left(ReadNote::Kind::CodesAbove255, lastCode);
  if (header.fontY > GlyphTable::kMaxPixelRows) left(ReadNote::Kind::RowsAbove255, header.fontY);
  if (columns > RowMask::kBits) left(ReadNote::Kind::ColumnsAbove256, columns);
  return opened;
}

}  // namespace core

namespace core {

FlashBudget tableFileBudget(const Document& document, const ExportOptions&) {
  const Settings& settings = document.settings();
  const long count = settings.characterCount();
  const long rows = long{settings.fontY} * bytesPerRow(settings);
  return sameForEveryGlyph(document, 1 + rows, count * (1 + rows));
}

ExportFormat txtFormat() {
  return {"txt", "TXT", ".txt", &writeTableFile, {}, nullptr, &readTableFile, &streamTableFile, &tableFileBudget};
}

}  // namespace core
