// FOR C++: the font as PROGMEM arrays, the layout firmware sources already include.
#include "core/formats/classic_encoding.h"
#include "core/text/decimal.h"
#include "core/document/document.h"
#include "core/formats/export_text.h"

namespace core {

// Array and macro names are fixed here, so the options go unread. The Russian descriptions are
// CP1251 literals, which makes the text bytes of that code page, not UTF-8. Each number is written
// with a comma after it, and the last comma is taken off before a list closes.
std::string writeCpp(const Document& document, const ExportOptions&) {
  const Settings& settings = document.settings();
  const GlyphTable& table = document.table();
  const int characters = settings.characterCount();
  const int fontY = settings.fontY;
  const int bytes = bytesPerRow(settings);
  std::string text;
  text.reserve(static_cast<std::size_t>(characters) * (16 + static_cast<std::size_t>(fontY) * bytes * 5) + 1024);
  // `name` brings its own trailing blank, which keeps it apart from the value.
  const auto define = [&](std::string_view name, std::int64_t value, std::string_view what) {
    text += ".define ", text += name, appendInteger(text, value), text += "//", text += what;
    text += kCrLf;
  };
  text += fontComment(settings);
  text += kCrLf;
  define("ST_ANSII ", settings.asciiStart, u8"Код первого символа"_cp1251);
  define("NAM_SIMB ", settings.rowCount(), u8"Кол-во символов"_cp1251);
  define("Y_PX ", fontY, u8"Высота символов"_cp1251);
  define("NAM_BYTE_LINE ", bytes, u8"Максимальное кол-во байт на 1 линию графики символа"_cp1251);

  text += "const PROGMEM byte ARRAY_WIDTH [NAM_SIMB]={ ";
  for (int row = 1; row <= characters; ++row) appendInteger(text, table.width(row)), text += ',';
  text.pop_back();  // the last comma, or the blank of an empty list
  text += "};";
  text += kCrLf;
  text +=
      u8"/*массив растрового битмапа символов вида [код символа-ASCII_START][номер строки]"
      u8"[номер байта строки или отсутствует если ширина 8 бит]*/"_cp1251;
  text += kCrLf;
  text += "const PROGMEM byte ARRAY_BITMAP [NAM_ASCII][Y_PX]";
  // With one byte to a row the third index is dropped, and the array has two dimensions.
  if (bytes > 1) text += "[NAM_BYTE_LINE]";
  text += "={  ";
  for (int row = 1; row <= characters; ++row) {
    text += kCrLf;
    text += "//ASCII:";
    appendCommentCharacter(text, settings, row);
    text += " CODE ASCII:";
    text += codeText(settings, row);
    text += kCrLf;
    // The numbers run flat, without inner braces, and the language fills the array in order: at 2
    // bytes to a row, byte j of row i is number 2i + j of its glyph, counted from 0.
    for (int i = 0; i < fontY; ++i) {
      const RowMask mask = table.mask(row, i);
      for (int j = 0; j < bytes; ++j) appendInteger(text, rowByte(mask, j, settings)), text += ',';
    }
  }
  text.pop_back();
  text += "};";
  return withCrLfBreaks(std::move(text));
}

}  // namespace core
