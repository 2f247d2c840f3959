#include "core/document/glyph_ink.h"

#include <algorithm>

#include "core/document/glyph_width.h"
#include "core/text/code_page.h"
#include "core/formats/classic_encoding.h"
#include "core/text/decimal.h"
#include "core/text/error.h"
#include "core/formats/export_text.h"

namespace core {

void requireGlyphs(const Document& document, std::string_view format) {
  const Settings& settings = document.settings();
  if (settings.characterCount() == 0 || settings.fontY == 0) {
    throw Error("The " + std::string(format) +
                " format needs at least one character and one pixel row; the table has " +
                toDecimal(settings.characterCount()) + " characters of " + toDecimal(settings.fontY) +
                " rows");
  }
}

std::optional<InkBox> inkBox(const Document& document, int row) {
  const Settings& settings = document.settings();
  InkBoxScan scan;
  for (int y = 0; y < settings.fontY; ++y) scan.add(y, document.table().mask(row, y).cutTo(settings.fontXMax));
  return scan.box();
}

std::optional<InkBox> InkBoxScan::box() const {
  if (top_ < 0) return std::nullopt;
  const int left = columns_.firstInk();
  return InkBox{left, top_, columns_.lastInk() - left + 1, bottom_ - top_ + 1};
}

int baselineRow(const Document& document, const ExportOptions& options) {
  if (options.baseline) return *options.baseline;
  if (options.fontAscent) return *options.fontAscent + document.settings().offset;
  return document.settings().fontY;
}

std::string commentText(std::string_view utf8) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string safe;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x20 || c == 0x7F || c == '\\') {
      safe += "\\x";
      safe += kHex[c >> 4];
      safe += kHex[c & 15];
    } else {
      safe += static_cast<char>(c);
      if (opensOrClosesComment(utf8, i)) safe += ' ';
    }
  }
  return safe;
}

std::string shortened(std::string_view utf8) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) continue;  // inside a character
    if (++characters == kMaxOutsideText) {
      // The 128th character starts here: keep it only if it is the last.
      std::size_t end = i + 1;
      while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) ++end;
      if (end == utf8.size()) break;
      return std::string(utf8.substr(0, i)) + "\u2026";
    }
  }
  return std::string(utf8);
}

std::string characterNote(const Settings& settings, int row) {
  const int code = settings.codeOfRow(row);
  std::string note = toDecimal(code);
  const char32_t unicode = characterOfRow(settings, row);
  if (unicode == kNoCharacter) return note + " (no character in " + std::string(codePage(settings.codePage).caption) + ")";
  if (unicode >= 0x20 && unicode < 0x7F && unicode != '\\') {
    note += " '";
    note += static_cast<char>(unicode);
    note += "'";
  } else {
    static constexpr char kHex[] = "0123456789ABCDEF";
    note += " U+";
    for (int shift = unicode > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4) note += kHex[unicode >> shift & 15];
  }
  return note;
}

std::string cutNote(const ExportOptions& options) {
  if (options.cutByCell.empty() && options.cutByWidth.empty()) return {};
  const auto codes = [](const std::vector<int>& list) {
    std::string text;
    for (const int code : list) text += (text.empty() ? "" : " ") + toDecimal(code);
    return text;
  };
  std::string note = "Capture cut glyphs ";
  if (!options.cutByCell.empty()) note += codes(options.cutByCell) + " by the cell";
  if (!options.cutByCell.empty() && !options.cutByWidth.empty()) note += " and ";
  if (!options.cutByWidth.empty()) note += codes(options.cutByWidth) + " by their width";
  return note + ".";
}

namespace {

// The settings of the font the glyphs were captured with, whatever the settings name since.
const Settings& glyphsFont(const Document& document) {
  return document.project().capturedWith ? *document.project().capturedWith : document.settings();
}

}  // namespace

std::string substitutionNote(const Document& document, const ExportOptions& options) {
  if (options.substituteFamily.empty()) return {};
  return commentText(shortened(glyphsFont(document).fontName)) + " is not installed: " +
         commentText(shortened(options.substituteFamily)) + " drew the glyphs.";
}

std::string fontNote(const Document& document, const ExportOptions& options) {
  const Settings& settings = document.settings();
  const Settings& font = glyphsFont(document);
  const std::string& family = options.substituteFamily.empty() ? font.fontName : options.substituteFamily;
  std::string note = commentText(shortened(family)) + " " + toDecimal(font.size) +
                     (font.sizeInPixels ? " px" : " pt");
  if (font.bold) note += " bold";
  if (font.italic) note += " italic";
  note += ", codes " + toDecimal(settings.asciiStart) + " ... " + toDecimal(settings.asciiEnd) +
          " of " + std::string(codePage(font.codePage).caption) + ", " + toDecimal(settings.fontY) + " rows, " +
          toDecimal(settings.fontXMax) + " columns";
  return note;
}

}  // namespace core
