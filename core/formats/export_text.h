// What the export writers share: Windows-1251 text with CR LF line breaks, the header comment,
// a glyph row as bytes.
#pragma once

#include <string>
#include <string_view>

#include "core/document/row_mask.h"
#include "core/formats/text_sink.h"

namespace core {

class Document;
struct Settings;

inline constexpr std::string_view kCrLf = "\r\n";

// "/*имя шрифта:Arial, размер:12 ,Жирность:False ,Наклон:False */"
std::string fontComment(const Settings& settings);

// A name from outside (a font's family) made safe inside a comment of any format: "*/" cannot
// close the comment ("* /"), "/*" cannot open one within it ("/ *"), and control characters
// cannot break its line ('?').
std::string commentSafe(std::string_view cp1251);

// Whether text[i] and text[i + 1] are "/*" or "*/".
constexpr bool opensOrClosesComment(std::string_view text, std::size_t i) {
  return i + 1 < text.size() && ((text[i] == '*' && text[i + 1] == '/') || (text[i] == '/' && text[i + 1] == '*'));
}

// FONT_X_MAX / 8: the bytes of one pixel row.
int bytesPerRow(const Settings& settings);

// Byte j of a glyph row as the exports write it: up to 32 columns a byte of the signed 32-bit
// number (byte 3 negative when column 31 is inked), wider 0 ... 255.
int rowByte(const RowMask& row, int j, const Settings& settings);

// The character of a row inside a comment: the NUL byte of code 0 is left out, since text after
// it would be lost wherever the export text is shown or copied.
void appendCommentCharacter(std::string& out, const Settings& settings, int row);

// The classic formats (cpp, asm, txt) hold the bytes of a code page: a Unicode glyph set fails
// naming the formats that take it.
void requireCodePage(const Settings& settings, std::string_view format);
// Throws core::Error for a glyph set larger than one byte's codes 32 ... 255 number, naming the
// formats that take it.
void requireByteCodes(const Settings& settings, std::string_view format);

// Makes every line break CR LF: a lone CR and a lone LF each become CR LF (LF CR gives two).
std::string withCrLfBreaks(std::string text);

}  // namespace core
