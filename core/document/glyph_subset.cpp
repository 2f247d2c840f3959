/*
 * Decodes a text into the characters it uses and builds the edit that blanks the other glyphs of a
 * document. charactersOfUtf8 yields the list that the other functions take as `keep`. keepOnlyEdit
 * only describes the change, leaving the document as it is, and the two charactersOutside
 * functions tell which wanted characters will get no glyph, and why.
 */
#include "core/document/glyph_subset.h"

#include <algorithm>
#include <set>

#include "core/text/decimal.h"
#include "core/text/error.h"
#include "core/document/glyph_width.h"

namespace core {
namespace {

[[noreturn]] void notUtf8(std::string_view source, std::size_t offset, unsigned char byte, bool binary) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string what = binary ? "is binary: a zero byte" : "is not UTF-8: byte 0x";
  if (!binary) what += kHex[byte >> 4], what += kHex[byte & 15];
  throw Error(quotedText(source) + " " + what + " at offset " + toDecimal(static_cast<std::int64_t>(offset)));
}

}  // namespace

std::u32string charactersOfUtf8(std::string_view utf8, std::string_view source) {
  std::u32string characters;
  std::set<char32_t> seen;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead == 0) notUtf8(source, i, lead, true);
    std::size_t length = 1;
    char32_t c = lead;
    // The lead byte gives the length and the top bits: D0 90 starts as 10 hex, then 10 << 6 | 10
    // makes U+0410. C0, C1 and F5 upward fit no branch and are refused.
    if (lead >= 0xC2 && lead <= 0xDF) length = 2, c = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, c = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4, c = lead & 0x07;
    else if (lead >= 0x80) notUtf8(source, i, lead, false);
    for (std::size_t k = 1; k < length; ++k) {
      // Past the end of the text the byte reads as 0, which fails the continuation test, so a cut
      // sequence is refused too.
      const auto next = i + k < utf8.size() ? static_cast<unsigned char>(utf8[i + k]) : 0u;
      if ((next & 0xC0) != 0x80) notUtf8(source, i, lead, false);  // where the broken sequence starts
      c = c << 6 | (next & 0x3F);
    }
    // A longer form than needed is refused, such as E0 80 80 for 0. Two bytes need no test, as
    // leads start at C2.
    const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    if (overlong || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) notUtf8(source, i, lead, false);
    if (seen.insert(c).second) characters += c;
    i += length;
  }
  return characters;
}

Edit keepOnlyEdit(const Document& document, std::u32string_view keep) {
  const Settings& settings = document.settings();
  const std::set<char32_t> kept(keep.begin(), keep.end());
  Edit edit;
  for (int row = 1; row <= settings.characterCount(); ++row) {
    if (kept.contains(characterOfRow(settings, row))) continue;
    edit.cells.push_back({kWidthColumn, row, RowMask(0)});
    for (int y = 0; y < settings.fontY; ++y) edit.cells.push_back({kFirstMaskColumn + y, row, RowMask(0)});
  }
  return edit;
}

std::u32string charactersOutsidePage(const Document& document, std::u32string_view keep) {
  std::u32string outside;
  for (const char32_t c : keep) {
    if (!codeOfCharacter(document.settings(), c)) outside += c;
  }
  return outside;
}

std::u32string charactersOutsideRange(const Document& document, std::u32string_view keep) {
  const Settings& settings = document.settings();
  std::u32string outside;
  for (const char32_t c : keep) {
    const std::optional<int> code = codeOfCharacter(settings, c);
    // A character without a code is left to charactersOutsidePage, so the two lists do not report
    // it twice.
    if (c >= 0x20 && code && !settings.rowOfCode(*code)) outside += c;
  }
  return outside;
}

}  // namespace core
