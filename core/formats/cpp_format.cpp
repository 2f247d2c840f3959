// FOR C++: the font as PROGMEM arrays, the layout firmware sources already include.
//
// Read back by readCpp; its flash budget and its entry in the list of formats.
#include "core/formats/cpp_format.h"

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

// Builds the text strictly in the order readCpp walks it: font comment, four defines, widths,
// bitmap. The reader matches the fixed wording literally, so a changed blank or label here needs
// the same change there.
std::string writeCpp(const Document& document, const ExportOptions&) {
  const Settings& settings = document.settings();
  requireCodePage(settings, "cpp");
  const GlyphTable& table = document.table();
  const int characters = settings.characterCount();
  const int fontY = settings.fontY;
  const int bytes = bytesPerRow(settings);
  std::string text;
  text.reserve(static_cast<std::size_t>(characters) * (16 + static_cast<std::size_t>(fontY) * bytes * 5) + 1024);
  // `name` ends in a blank because the reader's prefix includes it, and "//" must touch the
  // number: readDefine fails on any other character after the digits.
  const auto define = [&](std::string_view name, std::int64_t value, std::string_view what) {
    text += ".define ", text += name, appendInteger(text, value), text += "//", text += what;
    text += kCrLf;
  };
  text += fontComment(settings);
  text += kCrLf;
  define("ST_ANSII ", settings.asciiStart, u8"Код первого символа"_cp1251);
  // The reader takes one off NAM_SIMB to get the number of glyphs, so this value has to stay one
  // above the count of widths written below.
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
  // Rows of one byte drop the third index; readCpp decides by the same test whether to expect it.
  if (bytes > 1) text += "[NAM_BYTE_LINE]";
  // Two blanks, because the pop_back after the loop removes one when there are no glyphs, and the
  // reader still requires "={ ".
  text += "={  ";
  for (int row = 1; row <= characters; ++row) {
    text += kCrLf;
    text += "//ASCII:";
    appendCommentCharacter(text, settings, row);
    text += " CODE ASCII:";
    text += codeText(settings, row);
    text += kCrLf;
    for (int i = 0; i < fontY; ++i) {
      const RowMask mask = table.mask(row, i);
      for (int j = 0; j < bytes; ++j) appendInteger(text, rowByte(mask, j, settings)), text += ',';
    }
  }
  text.pop_back();
  text += "};";
  // The character quoted in a glyph's comment can itself be a line break, so breaks are made
  // uniform over the finished text.
  return withCrLfBreaks(std::move(text));
}

}  // namespace core

namespace core {

// Compares raw Windows-1251 bytes at the very start, so the same text saved as UTF-8 is not
// recognised.
bool isCppText(std::string_view text) { return text.starts_with(kCppStart); }

// Reads front to back with one cursor. The shape comes first because its counts tell how many
// widths and bytes to expect; a mismatch stops at the next required piece of text.
OpenedFont readCpp(std::string_view source, const Settings& current) {
  TextCursor text(source);
  // Starts from the current settings, so whatever the file does not record keeps its present
  // value.
  Settings settings = current;
  readFontComment(text, settings);
  const Shape shape = readShape(text, ".define ", '/');
  std::vector<std::int64_t> widths, bytes;
  text.require("const PROGMEM byte ARRAY_WIDTH [NAM_SIMB]={", "the widths array");
  text.take(" ");
  readList(text, widths, static_cast<std::size_t>(shape.glyphs), "a width");
  text.require("};", "the end of the widths array after NAM_SIMB - 1 widths");
  text.lineBreak("a line break");
  text.restOfLine();  // the comment on the bitmap's indices
  text.require("const PROGMEM byte ARRAY_BITMAP [NAM_ASCII][Y_PX]", "the bitmap array");
  if (shape.bytes > 1) text.require("[NAM_BYTE_LINE]", "[NAM_BYTE_LINE]");
  text.require("={ ", "the bitmap array");
  text.take(" ");
  // Numbers per glyph: 12 rows of 2 bytes make 24. readShape has already checked the shape, which
  // keeps the reserve below bounded.
  const std::size_t perGlyph = static_cast<std::size_t>(shape.rows * shape.bytes);
  bytes.reserve(perGlyph * static_cast<std::size_t>(shape.glyphs));
  for (std::int64_t glyph = 0; glyph < shape.glyphs; ++glyph) {
    // The comma after a glyph's last byte stands before the line break, so it is taken here, at
    // the start of the next glyph. Glyphs without bytes leave no comma.
    if (glyph > 0 && perGlyph > 0) text.require(",", "a comma after the glyph's last byte");
    text.lineBreak("a line break before the glyph's comment");
    text.require("//ASCII:", "the glyph's comment \"//ASCII:\"");
    // The character: none, one byte, or a line break that the text made CR LF.
    const std::size_t code = text.rest().substr(0, 16).find(" CODE ASCII:");
    if (code == std::string_view::npos) text.fail("\" CODE ASCII:\" in the glyph's comment");
    // 12 is the length of " CODE ASCII:". For a one-byte character `code` is 1, so the cursor
    // moves 13 on, to the code's first digit.
    text.moveTo(text.position() + code + 12);
    // The code is read only to get past it: a glyph's place follows from its order, counted from
    // ST_ANSII.
    text.integer("the glyph's code");
    text.lineBreak("a line break after the glyph's comment");
    readList(text, bytes, perGlyph, "a byte of the bitmap");
  }
  text.require("};", "the end of the bitmap array after NAM_SIMB - 1 glyphs of Y_PX rows");
  return tableOf(settings, shape, widths, bytes);
}

}  // namespace core

namespace core {

// Each glyph costs one width byte plus its bitmap rows: 26 glyphs of 12 rows by 2 bytes take 26 *
// 25 + 1 = 651 bytes.
FlashBudget cppBudget(const Document& document, const ExportOptions&) {
  const Settings& settings = document.settings();
  const long count = settings.characterCount();
  const long rows = long{settings.fontY} * bytesPerRow(settings);
  // Its widths array is one longer than the glyphs.
  return sameForEveryGlyph(document, 1 + rows, count * (1 + rows) + 1);
}

ExportFormat cppFormat() {
  return {"cpp", "FOR C++", ".cpp .h .hpp .c", &writeCpp, {}, &isCppText, &readCpp, nullptr, &cppBudget};
}

}  // namespace core
