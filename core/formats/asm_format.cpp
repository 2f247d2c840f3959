// ASM: the font as .DB lines under two labels, widths first.
//
// Read back by readAsm; its flash budget and its entry in the list of formats.
#include "core/formats/asm_format.h"

#include <string>
#include <vector>

#include "core/document/document.h"
#include "core/formats/classic_encoding.h"
#include "core/formats/classic_reading.h"
#include "core/formats/export_text.h"
#include "core/formats/flash_budget.h"
#include "core/formats/font_reading.h"
#include "core/formats/read_rows.h"
#include "core/formats/source_tokens.h"
#include "core/text/decimal.h"
#include "core/text/text_cursor.h"

namespace core {

std::string writeAsm(const Document& document, const ExportOptions&) {
  const Settings& settings = document.settings();
  requireCodePage(settings, "asm");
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

namespace core {

bool isAsmText(std::string_view text) { return text.size() > 1 && text[0] == ';' && text.substr(1).starts_with(kCppStart); }

OpenedFont readAsm(std::string_view source, const Settings& current) {
  TextCursor text(source);
  Settings settings = current;
  text.require(";", "\";\"");
  readFontComment(text, settings);
  const Shape shape = readShape(text, ".ORG ", ';');
  text.restOfLine();  // how many width bytes follow
  text.require("label_width_array:", "\"label_width_array:\"");
  text.lineBreak("a line break");
  std::vector<std::int64_t> widths, bytes;
  text.require(".DB", "the widths' .DB line");
  text.take(" ");
  readList(text, widths, static_cast<std::size_t>(shape.glyphs), "a width");
  text.lineBreak("the end of the widths' .DB line after NAM_SIMB - 1 widths");
  text.restOfLine();  // the warning on the padding
  text.restOfLine();  // the comment on the bitmap's indices
  text.require("label_bitmap_array:", "\"label_bitmap_array:\"");
  text.restOfLine();
  // The bytes stand on the .DB lines; every other line is a glyph's comment or a piece of one
  // that its character broke.
  const std::size_t count = static_cast<std::size_t>(shape.glyphs * shape.rows * shape.bytes);
  bytes.reserve(count);
  while (!text.atEnd()) {
    if (!text.take(".DB")) {
      text.restOfLine();
      continue;
    }
    text.take(" ");
    while (text.startsInteger()) {
      if (bytes.size() == count) text.fail("no more bytes than NAM_SIMB - 1 glyphs of Y_PX rows hold");
      bytes.push_back(text.integer("a byte"));
      if (!text.take(",")) break;
    }
    if (!text.atEnd() && !text.takeLineBreak()) text.fail("a byte or the end of the .DB line");
  }
  if (bytes.size() != count) text.fail("a byte for every row of NAM_SIMB - 1 glyphs of Y_PX rows");
  return tableOf(settings, shape, widths, bytes);
}

}  // namespace core

namespace core {

FlashBudget asmBudget(const Document& document, const ExportOptions&) {
  const Settings& settings = document.settings();
  const long count = settings.characterCount();
  const long rows = long{settings.fontY} * bytesPerRow(settings);
  // Assembler lays out words: the widths' .DB takes an even count, and so do the glyphs.
  const auto evenBytes = [](long bytes) { return bytes + bytes % 2; };
  return sameForEveryGlyph(document, 1 + rows, evenBytes(count) + evenBytes(count * rows));
}

ExportFormat asmFormat() {
  return {"asm", "ASM", ".asm .inc", &writeAsm, {}, &isAsmText, &readAsm, nullptr, &asmBudget};
}

}  // namespace core
