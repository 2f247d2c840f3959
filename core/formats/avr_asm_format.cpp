// avr-asm: assembler for avra, to be .included into a program's code segment: .equ for the
// font's numbers, and under two labels the widths and the bitmap (rows, bit 0 of byte j is
// pixel column 8j) as .db lines.
//
// Reading avr-asm back: the header comment, the .equ lines and the .db lines under the two labels.
//
// Its flash budget and its entry in the list of formats.
#include "core/formats/avr_asm_format.h"

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "core/document/document.h"
#include "core/document/glyph_set.h"
#include "core/document/glyph_ink.h"
#include "core/formats/export_text.h"
#include "core/formats/flash_budget.h"
#include "core/formats/font_reading.h"
#include "core/formats/read_rows.h"
#include "core/formats/source_tokens.h"
#include "core/text/decimal.h"
#include "core/text/error.h"
#include "core/text/text_cursor.h"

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
  requireByteCodes(document.settings(), "avr-asm");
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
  text += "; " + fontNote(document, options) + ".\n";
  if (settings.codePage == CodePageId::Unicode) text += "; " + glyphSetNote(settings.glyphSet) + "\n";
  if (const std::string used = substitutionNote(document, options); !used.empty()) text += "; " + used + "\n";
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

namespace core {

bool isAvrAsmText(std::string_view text) {
  return text.starts_with("; ") && text.find("\n.equ ") != std::string_view::npos &&
         text.find("_BYTES_PER_ROW = ") != std::string_view::npos;
}

OpenedFont readAvrAsm(std::string_view source, const Settings& current) {
  OpenedFont opened;
  TextCursor text(source);
  std::optional<FontNote> note;
  std::map<std::string, std::int64_t, std::less<>> equs;
  std::string name;
  std::vector<std::int64_t> widths, bytes;
  std::vector<std::int64_t>* numbers = nullptr;
  std::size_t widthsLine = 0, bitmapLine = 0;
  bool first = true;
  std::size_t line = 0;  // every turn reads one line
  while (!text.atEnd()) {
    ++line;
    if (text.take(";")) {
      std::string_view comment = text.restOfLine();
      // "; " opens the first line, whose font name may itself begin with a blank.
      if (first && comment.starts_with(' ')) {
        comment.remove_prefix(1);
      } else {
        while (comment.starts_with(' ')) comment.remove_prefix(1);
      }
      if (first && comment.ends_with('.')) note = readFontNote(comment.substr(0, comment.size() - 1));
      // The font's own line says nothing more: a family named like the notes is a name.
      if (!(first && note)) readCutNote(comment, opened.options);
      if (auto set = readGlyphSetNote(comment); set && note) note->glyphSet = std::move(*set);
    } else if (text.take(".equ ")) {
      const std::string_view rest = text.restOfLine();
      const std::size_t equals = rest.find(" = ");
      if (equals == std::string_view::npos) expectedAt(line, "\".equ NAME = VALUE\"");
      // The value on its own: a failure names this line, not the value's own first.
      TextCursor value(rest.substr(equals + 3));
      std::int64_t number = 0;
      try {
        number = value.integer("a number");
      } catch (const Error&) {
        expectedAt(line, "a number after .equ " + std::string(rest.substr(0, equals)) + " =");
      }
      value.skipBlanks();
      if (!value.atEnd()) expectedAt(line, "a number after .equ " + std::string(rest.substr(0, equals)) + " =");
      equs[std::string(rest.substr(0, equals))] = number;
    } else if (text.take(".db ")) {
      if (!numbers) expectedAt(line, "the label NAME_widths: before the first .db line");
      for (;;) {
        numbers->push_back(text.integer("a byte"));
        if (!text.take(",")) break;
      }
      if (!text.atEnd()) text.lineBreak("a byte or the end of the .db line");
    } else {
      const std::string_view label = text.restOfLine();
      if (label.ends_with("_widths:") && name.empty()) {
        name = label.substr(0, label.size() - 8);
        numbers = &widths, widthsLine = line;
      } else if (!name.empty() && label == name + "_bitmap:") {
        numbers = &bytes, bitmapLine = line;
      } else if (!label.empty()) {
        expectedAt(line, "a comment, .equ, .db or a label");
      }
    }
    first = false;
  }
  if (name.empty()) expectedAt(text.line(), "the label NAME_widths:");
  if (bitmapLine == 0) expectedAt(text.line(), "the label " + name + "_bitmap:");
  std::string macro = name;
  for (char& c : macro) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  const auto equ = [&](std::string_view what) {
    const auto found = equs.find(macro + "_" + std::string(what));
    if (found == equs.end()) expectedAt(widthsLine, ".equ " + macro + "_" + std::string(what));
    return found->second;
  };
  const std::int64_t firstCode = equ("FIRST"), count = equ("COUNT"), height = equ("HEIGHT"), rowBytes = equ("BYTES_PER_ROW");
  checkShape(count, height, widthsLine);
  if (firstCode < 0 || firstCode > 255) expectedAt(widthsLine, macro + "_FIRST in 0 ... 255");
  if (rowBytes < 1 || rowBytes > RowMask::kBytes) expectedAt(widthsLine, macro + "_BYTES_PER_ROW in 1 ... 32");
  // An odd count of bytes is padded with a 0 to fill the last word.
  const auto padded = [](std::int64_t n) { return static_cast<std::size_t>(n + n % 2); };
  if (widths.size() != padded(count)) expectedAt(widthsLine, macro + "_COUNT widths");
  checkWidths(widths, 255, widthsLine);
  const std::int64_t perGlyph = height * rowBytes;
  if (bytes.size() != padded(count * perGlyph)) {
    expectedAt(bitmapLine, "a byte for every row of " + macro + "_COUNT glyphs");
  }

  Settings settings = current;
  if (note) applyFontNote(*note, settings);
  settings.asciiStart.set(firstCode);
  settings.asciiEnd.set(firstCode + count - 1);
  settings.fontY.set(height);
  settings.fontXMax.set(note && note->columns / 8 == rowBytes ? note->columns : rowBytes * 8);
  opened.edit.settings = settings;
  opened.options.name = name;
  std::vector<RowMask> rows(static_cast<std::size_t>(height));
  opened.edit.cells.reserve(static_cast<std::size_t>(count * (height + 1)));
  for (std::int64_t glyph = 0; glyph < count; ++glyph) {
    for (std::int64_t y = 0; y < height; ++y) {
      const std::size_t at = static_cast<std::size_t>(glyph * perGlyph + y * rowBytes);
      rows[static_cast<std::size_t>(y)] = rowOfBytes(std::span(bytes).subspan(at, static_cast<std::size_t>(rowBytes)), false);
    }
    addGlyphCells(opened.edit, static_cast<int>(glyph + 1), widths[static_cast<std::size_t>(glyph)], rows);
  }
  return opened;
}

}  // namespace core

namespace core {

FlashBudget avrAsmBudget(const Document& document, const ExportOptions&) {
  const Settings& settings = document.settings();
  const long count = settings.characterCount();
  const long rows = long{settings.fontY} * bytesPerRow(settings);
  // .db lines of an odd count are padded to a word.
  const auto evenBytes = [](long bytes) { return bytes + bytes % 2; };
  return sameForEveryGlyph(document, 1 + rows, evenBytes(count) + evenBytes(count * rows));
}

namespace {
const ExportOption* const kAvrAsmOptions[] = {&kNameOption};
}  // namespace

ExportFormat avrAsmFormat() {
  return {"avr-asm", "AVR ASM", ".inc .asm", &writeAvrAsm, kAvrAsmOptions, &isAvrAsmText, &readAvrAsm, nullptr, &avrAsmBudget};
}

}  // namespace core
