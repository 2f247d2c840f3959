// bdf: a BDF 2.1 font (what u8g2's converter and X11's tools read): one BBX per glyph trimmed
// to its ink, DWIDTH the glyph's width, glyphs numbered by Unicode (ISO10646) or by their byte
// in the code page (microsoft-cp1251, koi8-r, iso8859-1 ...).
//
// Reading BDF 2.1 fonts into the table: this program's, and bitmap fonts of any source (X11's,
// u8g2's). Glyphs numbered by Unicode, or by the bytes of another charset, go through the code
// page by their characters; glyphs of a font whose charset is itself a code page keep their
// bytes, and the page becomes that one.
//
// Its flash budget and its entry in the list of formats.
#include "core/formats/bdf_format.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/document.h"
#include "core/document/glyph_ink.h"
#include "core/document/glyph_set.h"
#include "core/document/glyph_width.h"
#include "core/font/font_charset.h"
#include "core/formats/bdf_font.h"
#include "core/formats/bit_order.h"
#include "core/formats/export_text.h"
#include "core/formats/flash_budget.h"
#include "core/formats/font_reading.h"
#include "core/formats/read_rows.h"
#include "core/formats/source_tokens.h"
#include "core/text/code_page.h"
#include "core/text/decimal.h"
#include "core/text/error.h"
#include "core/text/text_cursor.h"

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
  // A Unicode set's glyphs are numbered by their characters whatever the option says.
  const bool unicode = options.bdfEncoding == BdfEncoding::Unicode || settings.codePage == CodePageId::Unicode;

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
  const auto numbered = [&](int row) { return !unicode || characterOfRow(settings, row) != kNoCharacter; };
  const auto numberOf = [&](int row) -> unsigned {
    return unicode ? static_cast<unsigned>(characterOfRow(settings, row)) : settings.codeOfRow(row);
  };
  int chars = 0, firstNumbered = 0;
  for (int row = count; row >= 1; --row) {
    if (numbered(row)) ++chars, firstNumbered = row;
  }
  std::string text;
  text.reserve(static_cast<std::size_t>(count) * (96 + static_cast<std::size_t>(height) * 10) + 2048);
  text += "STARTFONT 2.1\n";
  text += "COMMENT " + fontNote(document, options) + ". Written by rasterfont.\n";
  if (const std::string used = substitutionNote(document, options); !used.empty()) text += "COMMENT " + used + "\n";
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

namespace core {

bool isBdfText(std::string_view text) {
  return text.starts_with("STARTFONT ");
}

OpenedFont readBdf(std::string_view source, const Settings& current) { return openBdfFont(parseBdf(source), current); }

OpenedFont openBdfFont(const BdfFont& font, const Settings& current) {
  OpenedFont opened;
  std::optional<FontNote> note;
  std::optional<std::int64_t> noteBaseline;
  for (const auto& [line, comment] : font.comments) {
    if (!note && comment.ends_with(". Written by rasterfont.")) {
      // The font's own line says nothing more: a family named like the notes below is a name.
      if ((note = readFontNote(comment.substr(0, comment.size() - 24)))) continue;
    }
    readCutNote(comment, opened.options);
    if (comment.starts_with("baseline at row ")) {
      std::string_view row = comment.substr(16);
      row = row.substr(0, std::min(row.find(' '), row.size()));
      const auto value = tryParseInteger(std::string(row));
      if (!value) expectedAt(line, "a row");
      noteBaseline = *value;
    }
  }

  Settings settings = current;
  if (note) {
    applyFontNote(*note, settings);
  } else {
    // Another source's font: its family, pixel size and style, so that it is not taken for the
    // font the settings had.
    const std::string family = font.family();
    const std::optional<int> pixels = font.pixelSize();
    if (!family.empty() && pixels) {
      setNamedFont(settings, family, *pixels, true);
      settings.bold = font.bold();
      settings.italic = font.italic();
    }
  }
  // How glyphs are numbered: by Unicode, by the bytes of a code page of this program's (which
  // becomes the table's), by the bytes of another charset (placed by their characters), or by
  // codes of no known characters (taken as they are, and said).
  const FontCharset charset = bdfCharset(font.property("CHARSET_REGISTRY"), font.property("CHARSET_ENCODING"));
  bool ownPage = false;
  if (charset.kind != FontCharset::Kind::Unicode) {
    for (const CodePage& page : codePages()) {
      if (charset.name == std::string(page.bdfRegistry) + "-" + std::string(page.bdfEncoding)) {
        settings.codePage = page.id, ownPage = true;
      }
    }
    if (charset.kind == FontCharset::Kind::AsCodes && !charset.name.empty()) {
      opened.notes.push_back({ReadNote::Kind::UnknownCharset, {}, 0, 0, 0, 0, charset.name,
                              std::string(codePage(settings.codePage).caption)});
    }
    opened.options.bdfEncoding = BdfEncoding::CodePage;
  }
  // Glyphs numbered by Unicode that the page cannot all hold (or this program's own set) open as
  // a Unicode glyph set of their characters, where one can number them.
  if (charset.kind == FontCharset::Kind::Unicode) {
    std::u32string characters;
    for (const BdfGlyph& g : font.glyphs) {
      if (g.encoding >= 0x20 && g.encoding <= 0x10FFFF) characters += static_cast<char32_t>(g.encoding);
    }
    const std::u32string set = glyphSetOf(characters);
    const bool pageLacks = std::any_of(set.begin(), set.end(), [&](char32_t c) { return !codeOfCharacter(settings, c); });
    if ((pageLacks || settings.codePage == CodePageId::Unicode) && !set.empty() && set.size() <= kMaxSetGlyphs) {
      setGlyphSet(settings, set);
    }
  }
  const CodePage& page = codePage(settings.codePage);
  const auto codeOf = [&](std::int64_t number) -> std::optional<int> {
    if (charset.kind == FontCharset::Kind::Unicode || (charset.kind == FontCharset::Kind::Bytes && !ownPage)) {
      char32_t character = 0;
      if (charset.kind == FontCharset::Kind::Unicode) {
        if (number < 0 || number > 0x10FFFF) return std::nullopt;
        character = static_cast<char32_t>(number);
      } else {
        if (number < 0 || number > 255 || (number != 0 && charset.characters[static_cast<std::size_t>(number)] == 0)) {
          return std::nullopt;
        }
        character = charset.characters[static_cast<std::size_t>(number)];
      }
      return codeOfCharacter(settings, character);
    }
    if (number < 0 || number > 255) return std::nullopt;
    return static_cast<int>(number);
  };

  const std::int64_t ascent = font.integerProperty("FONT_ASCENT").value_or(font.boxHeight + font.boxBottom);
  const std::int64_t descent = font.integerProperty("FONT_DESCENT").value_or(-font.boxBottom);
  // A code given twice takes its last glyph, as FreeType (and so a render of the same file) does.
  std::vector<const BdfGlyph*> byCode(static_cast<std::size_t>(std::max(256, settings.asciiEnd + 1)), nullptr);
  std::vector<int> twice;
  std::int64_t lowest = 256, highest = -1, columns = 8, outside = 0;
  for (const BdfGlyph& g : font.glyphs) {
    const auto code = codeOf(g.encoding);
    if (!code) {
      ++outside;
      continue;
    }
    if (byCode[static_cast<std::size_t>(*code)]) twice.push_back(*code);
    byCode[static_cast<std::size_t>(*code)] = &g;
    lowest = std::min<std::int64_t>(lowest, *code), highest = std::max<std::int64_t>(highest, *code);
  }
  for (const BdfGlyph* g : byCode) {
    if (g) columns = std::max({columns, g->advance >= 0 ? g->advance : font.advance, font.left(*g) + font.width(*g)});
  }
  if (highest < 0) expectedAt(font.lines, "a glyph of a code in " + std::string(page.caption));
  if (outside > 0) {
    opened.notes.push_back({ReadNote::Kind::NoCode, {}, 0, 0, 0, static_cast<int>(outside), {}, std::string(page.caption)});
  }
  if (!twice.empty()) {
    std::sort(twice.begin(), twice.end());
    twice.erase(std::unique(twice.begin(), twice.end()), twice.end());
    opened.notes.push_back({ReadNote::Kind::CodesTwice, twice, 0, 0, 0, 0, {}, {}});
  }
  const bool own = note.has_value();
  const std::int64_t baseline = noteBaseline.value_or(ascent);
  const std::int64_t height = own ? settings.fontY.value() : ascent + descent;
  const std::int64_t fontXMax = own ? settings.fontXMax.value() : std::min<std::int64_t>((columns + 7) / 8 * 8, 256);
  checkShape(1, height, 1);
  if (!own) {
    settings.asciiStart.set(lowest);
    settings.asciiEnd.set(highest);
  }
  settings.fontY.set(height);
  settings.fontXMax.set(fontXMax);
  opened.edit.settings = settings;
  opened.options.baseline = static_cast<int>(baseline);

  std::vector<int> cut;
  std::vector<RowMask> rows(static_cast<std::size_t>(height));
  const int count = settings.characterCount();
  opened.edit.cells.reserve(static_cast<std::size_t>(count) * static_cast<std::size_t>(height + 1));
  for (int row = 1; row <= count; ++row) {
    const int code = settings.codeOfRow(row);
    const BdfGlyph* g = byCode[static_cast<std::size_t>(code)];
    std::fill(rows.begin(), rows.end(), RowMask());
    if (!g) {
      addGlyphCells(opened.edit, row, 0, rows);
      continue;
    }
    const std::int64_t top = baseline - font.bottom(*g) - font.height(*g);
    bool lost = false;
    // Four pixels a hexadecimal digit: most are blank.
    const std::int64_t width = font.width(*g);
    for (std::int64_t y = 0; y < font.height(*g); ++y) {
      for (std::int64_t i = 0; 4 * i < width; ++i) {
        const unsigned four = font.fourPixels(*g, i, y);
        for (std::int64_t x = 4 * i; four != 0 && x < std::min(4 * i + 4, width); ++x) {
          if ((four >> (3 - (x - 4 * i)) & 1) == 0) continue;
          const std::int64_t r = top + y, c = font.left(*g) + x;
          if (r < 0 || r >= height || c < 0 || c >= fontXMax) {
            lost = true;
            continue;
          }
          rows[static_cast<std::size_t>(r)].setPixel(static_cast<int>(c), true);
        }
      }
    }
    if (lost) cut.push_back(code);
    addGlyphCells(opened.edit, row, font.advanceOf(*g), rows);
  }
  if (!cut.empty()) {
    opened.notes.push_back({ReadNote::Kind::CutGlyphs, cut, static_cast<int>(height), static_cast<int>(fontXMax), 0, 0, {}, {}});
  }
  return opened;
}

OpenedFont openPixelGlyphs(const std::vector<PixelGlyph>& glyphs, std::int64_t ascent, std::int64_t descent,
                           const std::vector<std::string_view>& comments, std::string_view name, std::size_t line,
                           const Settings& current) {
  BdfFont font;
  font.name = name;
  font.lines = line;
  for (const std::string_view comment : comments) font.comments.emplace_back(1, comment);
  font.properties["CHARSET_REGISTRY"] = "\"ISO10646\"";
  font.properties["CHARSET_ENCODING"] = "\"1\"";
  font.properties["FONT_ASCENT"] = toDecimal(ascent);
  font.properties["FONT_DESCENT"] = toDecimal(descent);
  std::size_t hexSize = 0;
  for (const PixelGlyph& g : glyphs) hexSize += static_cast<std::size_t>(g.height) * static_cast<std::size_t>((g.width + 7) / 8 * 2);
  std::string hex;
  hex.reserve(hexSize);  // the rows' views stay valid: nothing grows it further
  for (const PixelGlyph& g : glyphs) {
    BdfGlyph glyph;
    glyph.encoding = g.code;
    glyph.advance = std::max<std::int64_t>(g.advance, 0);
    glyph.hasBox = true;
    glyph.line = line;
    glyph.width = g.width, glyph.height = g.height, glyph.left = g.left, glyph.bottom = g.bottom;
    for (int y = 0; y < g.height; ++y) {
      const std::size_t rowStart = hex.size();
      for (int byte = 0; byte < (g.width + 7) / 8; ++byte) {
        unsigned value = 0;
        for (int b = 0; b < 8 && 8 * byte + b < g.width; ++b) {
          if (g.pixels[static_cast<std::size_t>(y * g.width + 8 * byte + b)]) value |= 0x80u >> b;
        }
        appendHex(hex, value, 2);
      }
      glyph.rows.push_back(std::string_view(hex).substr(rowStart, hex.size() - rowStart));
    }
    font.glyphs.push_back(std::move(glyph));
  }
  return openBdfFont(font, current);
}

}  // namespace core

namespace core {

FlashBudget bdfBudget(const Document& document, const ExportOptions&) {
  // Its bitmap bytes: whole bytes a row of each glyph's box.
  return inkedGlyphsBudget(document, 0, [](const InkBox* box) { return box ? long{(box->width + 7) / 8} * box->height : 0L; });
}

namespace {
const ExportOption* const kBdfOptions[] = {&kBaselineOption, &kBdfEncodingOption};
}  // namespace

ExportFormat bdfFormat() {
  return {"bdf", "BDF", ".bdf", &writeBdf, kBdfOptions, &isBdfText, &readBdf, nullptr, &bdfBudget};
}

}  // namespace core
