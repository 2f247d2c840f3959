// TXT: the table file, one number per line; what loading reads back and every save writes beside.
#include <array>
#include <cstring>

#include "core/text/decimal.h"
#include "core/document/document.h"
#include "core/formats/export_text.h"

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
