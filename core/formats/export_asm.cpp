// ASM: the font as .DB lines under two labels, widths first.
#include "core/formats/classic_encoding.h"
#include "core/text/decimal.h"
#include "core/document/document.h"
#include "core/formats/export_text.h"

namespace core {

std::string writeAsm(const Document& document, const ExportOptions&) {
  const Settings& settings = document.settings();
  const GlyphTable& table = document.table();
  const int characters = settings.characterCount();
  const int fontY = settings.fontY;
  const int bytes = bytesPerRow(settings);
  std::string text;
  text.reserve(static_cast<std::size_t>(characters) * (16 + static_cast<std::size_t>(fontY) * bytes * 5) + 1024);
  const auto origin = [&](std::string_view name, std::int64_t value, std::string_view what) {
    text += ".ORG ", text += name, appendInteger(text, value), text += ';', text += what;
    text += kCrLf;
  };
  text += ';';
  text += fontComment(settings);
  text += kCrLf;
  origin("ST_ANSII ", settings.asciiStart, u8"Код первого символа"_cp1251);
  origin("NAM_SIMB ", settings.rowCount(), u8"Кол-во символов"_cp1251);
  origin("Y_PX ", fontY, u8"Высота символов"_cp1251);
  origin("NAM_BYTE_LINE ", bytes, u8"Максимальное кол-во байт на 1 линию графики символа"_cp1251);
  text += ';';
  text += u8";ВНИМАНИЕ! ДОБАВЛЯЕТСЯ "_cp1251;
  appendInteger(text, characters);
  text += u8" БАЙТ (СМ. НИЖЕ)"_cp1251;
  text += kCrLf;
  text += "label_width_array:";
  text += kCrLf;
  text += ".DB ";
  for (int row = 1; row <= characters; ++row) appendInteger(text, table.width(row)), text += ',';
  text.pop_back();  // the last comma, or the blank of an empty list
  text += kCrLf;
  text +=
      u8";ВНИМАНИЕ! ДОБАВИЛОСЬ ЧЕТНОЕ КОЛ-ВО БАЙТ ШИРИН! НЕДОСТАЮЩИЙ БАЙТ =0! АДРЕС "
      u8"СЛЕДУЮЩЕЙ МЕТКИ ЧЕТНЫЙ!;"_cp1251;
  text += kCrLf;
  text +=
      u8"/*массив растрового битмапа символов вида [код символа-ASCII_START][номер строки]"
      u8"[номер байта строки или отсутствует если ширина 8 бит]*/"_cp1251;
  text += kCrLf;
  text += "label_bitmap_array: ";
  text += kCrLf;
  // With an odd height two glyphs share a .DB line, so that every line holds an even count of
  // bytes; the last glyph of an odd count stands alone.
  const bool paired = fontY % 2 != 0;
  for (int row = 1; row <= characters; ++row) {
    if (!paired || row % 2 != 0) {
      const bool hasPartner = paired && row < characters;
      // Takes away the line feed after the label (its CR then breaks a line of its own) or the
      // comma after the previous glyph's last byte.
      text.pop_back();
      text += kCrLf;
      text += ";ASCII:";
      appendCommentCharacter(text, settings, row);
      if (hasPartner) appendCommentCharacter(text, settings, row + 1);
      text += u8" СОDE ASCII:"_cp1251;
      text += codeText(settings, row);
      if (hasPartner) text += ',', text += codeText(settings, row + 1);
      text += kCrLf;
      text += ".DB ";
    }
    for (int i = 0; i < fontY; ++i) {
      const RowMask mask = table.mask(row, i);
      for (int j = 0; j < bytes; ++j) appendInteger(text, rowByte(mask, j, settings)), text += ',';
    }
  }
  text.pop_back();
  return withCrLfBreaks(std::move(text));
}

}  // namespace core
