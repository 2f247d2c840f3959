// bdf: a BDF 2.1 font (what u8g2's converter and X11's tools read): one BBX per glyph trimmed
// to its ink, DWIDTH the glyph's width, glyphs numbered by Unicode (ISO10646) or by their byte
// in the code page (microsoft-cp1251, koi8-r, iso8859-1 ...).
#include <algorithm>

#include "core/formats/bit_order.h"
#include "core/text/code_page.h"
#include "core/text/decimal.h"
#include "core/document/document.h"
#include "core/text/error.h"
#include "core/formats/export_text.h"
#include "core/document/glyph_ink.h"

namespace core {
namespace {

// The family as an XLFD field holds it: printable ASCII without '-', '?', '*', ',' or '"',
// any other character '_', at most kMaxOutsideText of them.
std::string xlfdField(std::string_view utf8) {
  std::string field;
  for (const char c : shortened(utf8)) {
    const auto u = static_cast<unsigned char>(c);
    if ((u & 0xC0) == 0x80) continue;  // the rest of a character already written as '_'
    const bool plain = u >= 0x20 && u < 0x7F && c != '-' && c != '?' && c != '*' && c != ',' && c != '"';
    field += plain ? c : '_';
  }
  return field.empty() ? std::string("rasterfont") : field;
}

void appendHex(std::string& out, unsigned value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kDigits[value >> shift & 15];
}

}  // namespace

std::string writeBdf(const Document& document, const ExportOptions& options) {
  requireGlyphs(document, "bdf");
  const Settings& settings = document.settings();
  const GlyphTable& table = document.table();
  const int count = settings.characterCount();
  const int height = settings.fontY;
  const int baseline = baselineRow(document, options);
  const int ascent = std::clamp(baseline, 0, height);
  const int descent = height - ascent;
  const bool unicode = options.bdfEncoding == BdfEncoding::Unicode;

  // The font's box holds every glyph's box and the cell.
  int left = 0, right = 1, bottom = -descent, top = ascent;
  long widths = 0;
  bool monospaced = true;
  for (int row = 1; row <= count; ++row) {
    const int width = table.width(row);
    // A table file may hold a negative width; DWIDTH would carry it where readers take none.
    if (width < 0) {
      throw Error("The bdf format holds a width of 0 or more: glyph " + characterNote(settings, row) + " is " +
                  toDecimal(width) + " pixels wide");
    }
    widths += width;
    monospaced = monospaced && width == table.width(1);
    if (const auto box = inkBox(document, row)) {
      left = std::min(left, box->left);
      right = std::max(right, box->left + box->width);
      top = std::max(top, baseline - box->top);
      bottom = std::min(bottom, baseline - box->top - box->height);
    }
  }

  const std::string family = xlfdField(settings.fontName);
  const std::string weight = settings.bold ? "Bold" : "Medium";
  const std::string slant = settings.italic ? "I" : "R";
  const std::string spacing = monospaced ? "M" : "P";
  const long averageWidth = count > 0 ? widths * 10 / count : 0;
  const CodePage& page = codePage(settings.codePage);
  const std::string registry = unicode ? "ISO10646" : std::string(page.bdfRegistry);
  const std::string encoding = unicode ? "1" : std::string(page.bdfEncoding);
  // Numbered by Unicode, a code without a character in the page has no number: it is left out.
  const auto numbered = [&](int row) { return !unicode || page.has(settings.codeOfRow(row)); };
  const auto numberOf = [&](int row) -> unsigned {
    const std::uint8_t code = settings.codeOfRow(row);
    return unicode ? page.toUnicode(code) : code;
  };
  int chars = 0, firstNumbered = 0;
  for (int row = count; row >= 1; --row) {
    if (numbered(row)) ++chars, firstNumbered = row;
  }
  std::string text;
  text.reserve(static_cast<std::size_t>(count) * (96 + static_cast<std::size_t>(height) * 10) + 2048);
  text += "STARTFONT 2.1\n";
  text += "COMMENT " + fontNote(document) + ". Written by rasterfont.\n";
  if (const std::string cut = cutNote(options); !cut.empty()) text += "COMMENT " + cut + "\n";
  // FONT_ASCENT stays within the cell; a baseline beyond it is said, so that the font reads back.
  if (baseline != ascent) text += "COMMENT baseline at row " + toDecimal(baseline) + "\n";
  text += "FONT -rasterfont-" + family + "-" + weight + "-" + slant + "-Normal--" + toDecimal(height) +
          "-" + toDecimal(height * 10) + "-72-72-" + spacing + "-" + toDecimal(averageWidth) + "-" +
          registry + "-" + encoding + "\n";
  text += "SIZE " + toDecimal(height) + " 72 72\n";
  text += "FONTBOUNDINGBOX " + toDecimal(right - left) + " " + toDecimal(top - bottom) + " " +
          toDecimal(left) + " " + toDecimal(bottom) + "\n";
  text += "STARTPROPERTIES 17\n";
  text += "FOUNDRY \"rasterfont\"\nFAMILY_NAME \"" + family + "\"\nWEIGHT_NAME \"" + weight +
          "\"\nSLANT \"" + slant + "\"\nSETWIDTH_NAME \"Normal\"\nADD_STYLE_NAME \"\"\n";
  text += "PIXEL_SIZE " + toDecimal(height) + "\nPOINT_SIZE " + toDecimal(height * 10) +
          "\nRESOLUTION_X 72\nRESOLUTION_Y 72\nSPACING \"" + spacing + "\"\nAVERAGE_WIDTH " +
          toDecimal(averageWidth) + "\n";
  text += "CHARSET_REGISTRY \"" + registry + "\"\nCHARSET_ENCODING \"" + encoding + "\"\n";
  text += "FONT_ASCENT " + toDecimal(ascent) + "\nFONT_DESCENT " + toDecimal(descent) + "\n";
  text += "DEFAULT_CHAR " + toDecimal(firstNumbered > 0 ? numberOf(firstNumbered) : 0) + "\n";
  text += "ENDPROPERTIES\nCHARS " + toDecimal(chars) + "\n";

  for (int row = 1; row <= count; ++row) {
    if (!numbered(row)) continue;
    const unsigned number = numberOf(row);
    const int width = table.width(row);
    text += "STARTCHAR ";
    if (unicode) {
      text += "uni";
      appendHex(text, number, 4);
    } else {
      text += 'C';
      text += toDecimal(number);
    }
    text += "\nENCODING " + toDecimal(number) + "\nSWIDTH " +
            toDecimal(height > 0 ? width * 1000L / height : 0) + " 0\nDWIDTH " + toDecimal(width) + " 0\n";
    const InkBox box = inkBox(document, row).value_or(InkBox{0, 0, 0, 0});
    text += "BBX " + toDecimal(box.width) + " " + toDecimal(box.height) + " " + toDecimal(box.left) +
            " " + toDecimal(box.height > 0 ? baseline - box.top - box.height : 0) + "\nBITMAP\n";
    const int rowBytes = (box.width + 7) / 8;
    for (int y = box.top; y < box.top + box.height; ++y) {
      // Columns beyond the box hold no ink within FONT_X_MAX; those beyond it are cut.
      const RowMask mask = table.mask(row, y).cutTo(settings.fontXMax);
      for (int byte = 0; byte < rowBytes; ++byte) {
        appendHex(text, static_cast<unsigned>(leftmostHigh(mask.byteAt(box.left + 8 * byte))), 2);
      }
      text += '\n';
    }
    text += "ENDCHAR\n";
  }
  text += "ENDFONT\n";
  return text;
}

}  // namespace core
