/*
 * Gives the export writers their common pieces: comment text in Windows-1251, the bytes of a glyph
 * row, uniform line breaks and the checks on glyph sets. The font's name passes through
 * commentSafe on its way into the header comment. The two require functions return silently when a
 * format can hold the glyph set and throw Error when it cannot, so they belong before any output.
 * Nothing here keeps state between calls.
 */
#include "core/formats/export_text.h"

#include "core/text/error.h"

#include "core/formats/classic_encoding.h"
#include "core/text/decimal.h"
#include "core/document/glyph_set.h"
#include "core/document/glyph_table.h"
#include "core/document/settings.h"

namespace core {
namespace {

// Position of the first CR or LF that is not part of a CR LF pair, or npos.
std::size_t firstLoneBreak(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') return i;
    if (text[i] == '\r') {
      // A CR that ends the text counts as lone, and testing for the end first keeps the next read
      // inside the text.
      if (i + 1 == text.size() || text[i + 1] != '\n') return i;
      ++i;
    }
  }
  return std::string_view::npos;
}

}  // namespace

std::string fontComment(const Settings& settings) {
  std::string text;
  text += u8"/*имя шрифта:"_cp1251;  // appended: clang 14 crashes constructing a string from it
  // Converted first and cleaned second, because commentSafe judges single Windows-1251 bytes.
  text += commentSafe(utf8ToCp1251(settings.fontName));
  text += u8", размер:"_cp1251;
  appendInteger(text, settings.size);
  text += u8" ,Жирность:"_cp1251;
  text += settings.bold ? "True" : "False";
  text += u8" ,Наклон:"_cp1251;
  text += settings.italic ? "True" : "False";
  text += " */";
  return text;
}

std::string commentSafe(std::string_view cp1251) {
  std::string safe;
  safe.reserve(cp1251.size());
  for (std::size_t i = 0; i < cp1251.size(); ++i) {
    const auto c = static_cast<unsigned char>(cp1251[i]);
    // 0x98 is the one byte that Windows-1251 leaves unassigned.
    if (c < 0x20 || c == 0x7F || c == 0x98) {
      safe += '?';
    } else {
      safe += static_cast<char>(c);
      if (opensOrClosesComment(cp1251, i)) safe += ' ';
    }
  }
  return safe;
}

int bytesPerRow(const Settings& settings) { return settings.fontXMax / 8; }

int rowByte(const RowMask& row, int j, const Settings& settings) {
  return isWide(settings) ? row.byte(j) : row.narrowByte(j);
}

void appendCommentCharacter(std::string& out, const Settings& settings, int row) {
  const std::string character = characterText(settings, row);
  // Emptiness is tested first, since front() needs at least one character.
  if (!character.empty() && character.front() != '\0') out += character;
}

std::string withCrLfBreaks(std::string text) {
  const std::size_t first = firstLoneBreak(text);
  // Text whose breaks are all CR LF already goes back without being rebuilt.
  if (first == std::string_view::npos) return text;
  std::string out(text, 0, first);
  out.reserve(text.size() + text.size() / 64);
  for (std::size_t i = first; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += kCrLf;
      // Takes the LF of a pair along with its CR, so one break stays one: "\r\r\n" gives two
      // breaks, not three.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += kCrLf;
    } else {
      out += c;
    }
  }
  return out;
}

void requireCodePage(const Settings& settings, std::string_view format) {
  if (settings.codePage != CodePageId::Unicode) return;
  throw Error("The " + std::string(format) + " format holds a code page's bytes: a Unicode glyph set goes to c, gfx, avr-asm or bdf");
}

void requireByteCodes(const Settings& settings, std::string_view format) {
  // Code pages pass whatever their size; a Unicode set of exactly kMaxByteSetGlyphs still fits.
  if (settings.codePage != CodePageId::Unicode || settings.glyphSet.size() <= kMaxByteSetGlyphs) return;
  throw Error("The " + std::string(format) + " format numbers a glyph set with one byte, codes 32 ... 255, at most " +
              toDecimal(static_cast<std::int64_t>(kMaxByteSetGlyphs)) + " characters: a set of " +
              toDecimal(static_cast<std::int64_t>(settings.glyphSet.size())) + " goes to c or bdf");
}

}  // namespace core
