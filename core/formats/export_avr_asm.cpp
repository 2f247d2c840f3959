// avr-asm: assembler for avra, to be .included into a program's code segment: .equ for the
// font's numbers, and under two labels the widths and the bitmap (rows, bit 0 of byte j is
// pixel column 8j) as .db lines.
#include <cctype>

#include "core/text/decimal.h"
#include "core/text/error.h"
#include "core/document/document.h"
#include "core/formats/export_text.h"
#include "core/document/glyph_ink.h"

namespace core {
namespace {

// Bytes as .db lines of at most 16. In the code segment every line fills whole words, so a
// line of an odd count gets a 0 after its last byte: only the last line ever has one, keeping
// the data whole and the next label at an even address.
class DbLines {
 public:
  explicit DbLines(std::string& text) : text_(text) {}
  void add(int byte) {
    text_ += count_ % 16 == 0 ? (count_ ? "\n.db " : ".db ") : ",";
    appendInteger(text_, byte);
    ++count_;
  }
  void finish() {
    if (count_ % 2 != 0) text_ += ",0";
    if (count_ > 0) text_ += '\n';
    count_ = 0;
  }

 private:
  std::string& text_;
  long count_ = 0;
};

}  // namespace

std::string writeAvrAsm(const Document& document, const ExportOptions& options) {
  requireGlyphs(document, "avr-asm");
  const Settings& settings = document.settings();
  const GlyphTable& table = document.table();
  const std::string name = options.name.empty() ? defaultFontName(document, "") : options.name;
  std::string macro = name;
  for (char& c : macro) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const int count = settings.characterCount();
  const int height = settings.fontY;
  const int bytes = bytesPerRow(settings);

  std::string text;
  text.reserve(static_cast<std::size_t>(count) * (static_cast<std::size_t>(height) * bytes * 4 + 8) + 2048);
  text += "; " + fontNote(document) + ".\n";
  if (const std::string cut = cutNote(options); !cut.empty()) text += "; " + cut + "\n";
  text += "; Glyph k (from 0) is " + macro + "_HEIGHT rows of " + macro +
          "_BYTES_PER_ROW bytes at " + name + "_bitmap + k * " + toDecimal(height * bytes) +
          ", bit 0 of byte j is pixel column 8j.\n; Written by rasterfont; .include it after .cseg.\n";
  const auto equ = [&](std::string_view what, std::int64_t value) {
    text += ".equ " + macro + "_", text += what, text += " = ", appendInteger(text, value), text += '\n';
  };
  equ("FIRST", settings.asciiStart);
  equ("COUNT", count);
  equ("HEIGHT", height);
  equ("BYTES_PER_ROW", bytes);
  DbLines db(text);
  text += name + "_widths:\n";
  for (int row = 1; row <= count; ++row) {
    const int width = table.width(row);
    if (width < 0 || width > 255) {
      throw Error("The avr-asm format holds a width in a byte: glyph " + characterNote(settings, row) +
                  " is " + toDecimal(width) + " pixels wide");
    }
    db.add(width);
  }
  db.finish();
  text += name + "_bitmap:\n";
  for (int row = 1; row <= count; ++row) {
    for (int y = 0; y < height; ++y) {
      const RowMask mask = table.mask(row, y).cutTo(settings.fontXMax);
      for (int j = 0; j < bytes; ++j) db.add(mask.byte(j));
    }
  }
  db.finish();
  return text;
}

}  // namespace core
