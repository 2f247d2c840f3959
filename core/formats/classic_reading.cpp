// What the readers of the classic C++ and ASM texts share: the font comment, the defines of the
// shape, the comma lists, and the table the numbers make.
#include "core/formats/classic_reading.h"

#include <string>
#include <vector>
#include "core/formats/classic_encoding.h"
#include "core/formats/font_reading.h"
#include "core/formats/read_rows.h"
#include "core/formats/source_tokens.h"
#include "core/text/text_cursor.h"

namespace core {

const std::string_view kCppStart = "/*\xE8\xEC\xFF \xF8\xF0\xE8\xF4\xF2\xE0:";  // "/*имя шрифта:"

// "/*имя шрифта:Arial, размер:12 ,Жирность:False ,Наклон:False */": font name, size, style.
void readFontComment(TextCursor& text, Settings& settings) {
  text.require(kCppStart, "the font comment \"/*\xD0\xB8\xD0\xBC\xD1\x8F \xD1\x88\xD1\x80\xD0\xB8\xD1\x84\xD1\x82\xD0\xB0:\"");
  const std::string_view line = text.restOfLine();
  const std::string_view sizeField = u8", размер:"_cp1251;
  const std::string_view boldField = u8" ,Жирность:"_cp1251;
  const std::string_view italicField = u8" ,Наклон:"_cp1251;
  const std::size_t size = line.rfind(sizeField), bold = line.rfind(boldField), italic = line.rfind(italicField);
  if (size == std::string_view::npos || bold == std::string_view::npos || italic == std::string_view::npos ||
      !(size < bold && bold < italic) || !line.ends_with(" */")) {
    expectedAt(text.line() - 1, "the font's size, boldness and slant in the font comment");
  }
  // The name went through commentSafe: a blank was put into "/*" and "*/".
  std::string name;
  const std::string_view written = line.substr(0, size);
  for (std::size_t i = 0; i < written.size(); ++i) {
    name += written[i];
    if ((written[i] == '/' || written[i] == '*') && i + 2 < written.size() && written[i + 1] == ' ' &&
        written[i + 2] == (written[i] == '/' ? '*' : '/')) {
      ++i;
    }
  }
  TextCursor number(line.substr(size + sizeField.size(), bold - size - sizeField.size()));
  setNamedFont(settings, cp1251ToUtf8(name), number.integer("a size"), false);
  settings.bold = line.substr(bold + boldField.size(), italic - bold - boldField.size()) == "True";
  settings.italic = line.substr(italic + italicField.size()).starts_with("True");
}

// ".define ST_ANSII 65//Код первого символа" or ".ORG ST_ANSII 65;Код первого символа".
std::int64_t readDefine(TextCursor& text, std::string_view prefix, char commentStart) {
  text.require(prefix, std::string("\"") + std::string(prefix) + "\"");
  const std::int64_t value = text.integer("a number");
  if (text.atEnd() || text.rest().front() != commentStart) text.fail("the end of the number");
  text.restOfLine();
  return value;
}

// Numbers separated by commas up to `end`, each one the next of `numbers`.
void readList(TextCursor& text, std::vector<std::int64_t>& numbers, std::size_t count, std::string_view what) {
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) text.require(",", "a comma");
    numbers.push_back(text.integer(what));
  }
}

OpenedFont tableOf(const Settings& settings0, const Shape& shape, const std::vector<std::int64_t>& widths,
                   const std::vector<std::int64_t>& bytes) {
  Settings settings = settings0;
  settings.asciiStart.set(shape.first);
  settings.asciiEnd.set(shape.first + shape.glyphs - 1);
  settings.fontY.set(shape.rows);
  settings.fontXMax.set(shape.bytes * 8);
  OpenedFont opened;
  opened.edit.settings = settings;
  const bool narrow = shape.bytes <= RowMask::kNarrowBits / 8;
  std::vector<RowMask> rows(static_cast<std::size_t>(shape.rows));
  std::size_t next = 0;
  for (int row = 1; row <= shape.glyphs; ++row) {
    for (auto& mask : rows) {
      mask = rowOfBytes(std::span(bytes).subspan(next, static_cast<std::size_t>(shape.bytes)), narrow);
      next += static_cast<std::size_t>(shape.bytes);
    }
    addGlyphCells(opened.edit, row, widths[static_cast<std::size_t>(row - 1)], rows);
  }
  return opened;
}

// The four numbers under the font comment: ".define ST_ANSII 65//…" in C++, ".ORG ST_ANSII 65;…"
// in ASM, then NAM_SIMB, Y_PX and NAM_BYTE_LINE.
Shape readShape(TextCursor& text, const std::string& keyword, char commentStart) {
  Shape shape;
  const std::size_t firstLine = text.line();
  shape.first = readDefine(text, keyword + "ST_ANSII ", commentStart);
  // The first code is a table's, as every export writes it: any other would move the glyphs.
  if (shape.first < 0 || shape.first > 255) expectedAt(firstLine, "ST_ANSII in 0 ... 255");
  shape.glyphs = readDefine(text, keyword + "NAM_SIMB ", commentStart) - 1;
  shape.rows = readDefine(text, keyword + "Y_PX ", commentStart);
  shape.bytes = readDefine(text, keyword + "NAM_BYTE_LINE ", commentStart);
  checkShape(shape.glyphs, shape.rows, text.line());
  if (shape.bytes < 0 || shape.bytes > RowMask::kBytes) text.fail("0 ... 32 bytes a row");
  return shape;
}

}  // namespace core
