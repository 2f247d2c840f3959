// c: a C and C++ header that compiles as it is, for AVR (PROGMEM) and for any host, from as
// many translation units as include it: uint8_t data in one of three layouts.
//
// Read back by readC; its flash budget and its entry in the list of formats.
#include "core/formats/c_format.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "core/document/document.h"
#include "core/document/glyph_set.h"
#include "core/document/glyph_ink.h"
#include "core/formats/bit_order.h"
#include "core/formats/c_source_reading.h"
#include "core/formats/export_text.h"
#include "core/formats/export_utf8_decoder.h"
#include "core/formats/flash_budget.h"
#include "core/formats/font_reading.h"
#include "core/formats/read_rows.h"
#include "core/formats/source_tokens.h"
#include "core/text/decimal.h"
#include "core/text/error.h"

namespace core {
namespace {

// "0x00" ... "0xFF"
constexpr std::array<std::array<char, 4>, 256> kHexBytes = [] {
  std::array<std::array<char, 4>, 256> table{};
  constexpr char kDigits[] = "0123456789ABCDEF";
  // Four characters with no terminating zero. For b = 167, b >> 4 is 10 and b & 15 is 7, which
  // gives 0xA7.
  for (int b = 0; b < 256; ++b) table[b] = {'0', 'x', kDigits[b >> 4], kDigits[b & 15]};
  return table;
}();

// The cast to unsigned char matters: std::toupper is undefined for a negative char, which a byte
// above 127 can be where char is signed.
std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The length 4 is passed because the table entries are not null-terminated. `byte` must be in 0
// ... 255, since the index is not checked.
void appendHexByte(std::string& out, int byte) { out.append(kHexBytes[static_cast<std::size_t>(byte)].data(), 4); }


}  // namespace

// Builds the whole header as one string: the note, the guard, the defines, the widths, the bitmap,
// then the optional decoder. readC finds the arrays and defines by the names written here, so a
// change to a suffix or a define has to be made in both, and in isCText.
std::string writeC(const Document& document, const ExportOptions& options) {
  const Settings& settings = document.settings();
  const GlyphTable& table = document.table();
  const std::string name = options.name.empty() ? defaultFontName(document, "") : options.name;
  const std::string macro = upper(name);
  const int count = settings.characterCount();
  const int height = settings.fontY;
  const int columns = settings.fontXMax;
  const int bytes = columns / 8;
  // Rounded up so that a partly filled last page is kept: height 12 gives 19 / 8 = 2 pages.
  const int pages = (height + 7) / 8;
  const bool paged = options.layout == Layout::Pages;
  // Indexed by the numeric value of options.layout, so the order must follow the Layout
  // enumerators. The same number is written as _LAYOUT, and readC casts it back.
  static constexpr const char* kLayouts[] = {"rows, bit 0 of byte j is pixel column 8j",
                                             "rows, bit 7 of byte j is pixel column 8j",
                                             "pages, bit b of byte [p][x] is pixel row 8p + b of column x"};
  const int layout = static_cast<int>(options.layout);
  requireGlyphs(document, "c");

  std::string text;
  // An estimate to avoid regrowing the string, not a limit: six characters for each bitmap byte,
  // 32 for each glyph and 2048 for the rest. With height 16 and 2 bytes per row that is 32 + 192 =
  // 224 per glyph.
  text.reserve(static_cast<std::size_t>(count) * (32 + static_cast<std::size_t>(height) * bytes * 6) + 2048);
  text += "/* " + fontNote(document, options) + ".\n";
  if (settings.codePage == CodePageId::Unicode) text += "   " + glyphSetNote(settings.glyphSet) + "\n";
  if (const std::string used = substitutionNote(document, options); !used.empty()) text += "   " + used + "\n";
  if (const std::string cut = cutNote(options); !cut.empty()) text += "   " + cut + "\n";
  text += "   Layout " + toDecimal(layout) + ": " + kLayouts[layout] + ". Written by rasterfont. */\n";
  text += "#ifndef RASTERFONT_" + macro + "_H\n#define RASTERFONT_" + macro + "_H\n\n";
  // Off AVR, PROGMEM becomes empty unless it is already defined. The arrays are static, so each
  // including source file gets its own copy; the _UNUSED attribute keeps GNU-style compilers from
  // warning where one is not used.
  text += "#include <stdint.h>\n"
          "#if defined(__AVR__)\n#include <avr/pgmspace.h>\n#elif !defined(PROGMEM)\n#define PROGMEM\n#endif\n"
          "#if defined(__GNUC__)\n#define " + macro + "_UNUSED __attribute__((unused))\n#else\n#define " +
          macro + "_UNUSED\n#endif\n\n";
  const auto define = [&](std::string_view what, std::int64_t value) {
    text += "#define " + macro + "_", text += what, text += ' ', appendInteger(text, value), text += '\n';
  };
  // readC requires each of these six. isCText searches for "_BYTES_PER_ROW " and "_LAYOUT " with
  // the space that follows the name here.
  define("FIRST", settings.asciiStart);
  define("COUNT", count);
  define("HEIGHT", height);
  define("BYTES_PER_ROW", bytes);
  define("COLUMNS", columns);
  define("LAYOUT", layout);
  // Needed only as a dimension of the paged bitmap; readC works the page count out again from the
  // height.
  if (paged) define("PAGES", pages);

  // Widths up to 255 fit a byte; FONT_X_MAX 256 allows one more. A table file may hold any
  // number as a width: one that the array cannot hold would not compile (or would wrap).
  const char* widthType = columns > 255 ? "uint16_t" : "uint8_t";
  // The limit is that of the array's element type, not the number of columns, so a width larger
  // than COLUMNS still passes.
  const int widestWidth = columns > 255 ? 65535 : 255;
  for (int row = 1; row <= count; ++row) {
    const int width = table.width(row);
    if (width < 0 || width > widestWidth) {
      throw Error("The c format holds a width in 0 ... " + toDecimal(widestWidth) + ": glyph " +
                  characterNote(settings, row) + " is " + toDecimal(width) + " pixels wide");
    }
  }
  text += "\nstatic const ";
  text += widthType;
  text += ' ' + name + "_widths[" + macro + "_COUNT] PROGMEM " + macro + "_UNUSED = {";
  for (int row = 1; row <= count; ++row) {
    // Sixteen widths to a line: glyph rows count from 1, so rows 1, 17, 33 and so on start a new
    // one.
    text += row % 16 == 1 ? "\n  " : " ";
    appendInteger(text, table.width(row));
    text += ',';
  }
  text += "\n};\n\n";

  text += "static const uint8_t " + name + "_bitmap[" + macro + "_COUNT]";
  text += paged ? "[" + macro + "_PAGES][" + macro + "_COLUMNS]" : "[" + macro + "_HEIGHT][" + macro + "_BYTES_PER_ROW]";
  text += " PROGMEM " + macro + "_UNUSED = {\n";
  // One buffer serves all the glyphs; every entry is overwritten at the start of each.
  std::vector<RowMask> rows(static_cast<std::size_t>(height));
  for (int row = 1; row <= count; ++row) {
    for (int y = 0; y < height; ++y) rows[static_cast<std::size_t>(y)] = table.mask(row, y).cutTo(columns);
    text += "  /* " + characterNote(settings, row) + " */ {";
    if (paged) {
      for (int p = 0; p < pages; ++p) {
        text += p ? ", {" : "{";
        for (int x = 0; x < columns; ++x) {
          int byte = 0;
          // The second condition stops at the font's last row. With height 12, page 1 takes b = 0
          // ... 3 (rows 8 ... 11) and its upper four bits stay 0.
          for (int b = 0; b < 8 && 8 * p + b < height; ++b) {
            byte |= static_cast<int>(rows[static_cast<std::size_t>(8 * p + b)].pixel(x)) << b;
          }
          if (x) text += ',';
          appendHexByte(text, byte);
        }
        text += '}';
      }
    } else {
      for (int y = 0; y < height; ++y) {
        text += y ? ", {" : "{";
        for (int j = 0; j < bytes; ++j) {
          const int byte = rows[static_cast<std::size_t>(y)].byte(j);
          if (j) text += ',';
          // Row bytes hold the leftmost pixel in bit 0, so only RowsMsb needs reversing: 0x01 is
          // written as 0x80.
          appendHexByte(text, options.layout == Layout::RowsMsb ? leftmostHigh(byte) : byte);
        }
        text += '}';
      }
    }
    text += "},\n";
  }
  text += "};\n";
  if (options.utf8Decoder) {
    // A Unicode font's decoder is built from its glyph set and first code, any other font's from
    // its code page.
    text += settings.codePage == CodePageId::Unicode
                ? utf8SetDecoderSource(name, macro, settings.glyphSet, settings.asciiStart, options.replacement)
                : utf8DecoderSource(name, macro, codePage(settings.codePage), options.replacement);
  }
  text += "\n#endif\n";
  return text;
}

}  // namespace core

namespace core {

bool isCText(std::string_view text) {
  if (!text.starts_with("/* ")) return false;
  const std::string_view code = afterHeader(text);
  return code.find("_BYTES_PER_ROW ") != std::string_view::npos && code.find("_LAYOUT ") != std::string_view::npos &&
         code.find("_bitmap[") != std::string_view::npos;
}

// Collects the widths, the bitmap and the defines in one pass over the source, checks them against
// each other, and only then unpacks the bytes into glyph rows. Nothing is unpacked until the sizes
// agree, because the unpacking loops index the bytes without further checks.
OpenedFont readC(std::string_view text, const Settings& current) {
  OpenedFont opened;
  const Header header = readHeader(text, opened.options);
  std::map<std::string, std::int64_t, std::less<>> defines;
  std::map<std::string, std::size_t, std::less<>> defineLines;
  std::string name;
  std::vector<std::int64_t> widths, bytes;
  std::size_t widthsLine = 0, bitmapLine = 0;
  SourceTokens tokens(text);
  forEachInitializer(
      tokens,
      [&](const Declaration& declaration, SourceTokens& source) {
        const std::string_view declared = declaration.name();
        // The first array ending in _widths names the font: 7 is the length of that suffix, so
        // tiny_widths gives "tiny". The bitmap is matched against this name, so it is found only
        // if it comes after the widths.
        if (declared.ends_with("_widths") && name.empty()) {
          name = declared.substr(0, declared.size() - 7);
          widthsLine = declaration.line;
          readNumbers(source, widths, "the widths");
        } else if (!name.empty() && declared == name + "_bitmap") {
          bitmapLine = declaration.line;
          readNumbers(source, bytes, "the bitmap");
        } else {
          skipInitializer(source);
        }
      },
      [&](const SourceToken& directive) {
        if (auto define = defineOf(directive.text)) {
          // The line is recorded before the insert, which moves the name out of `define`.
          defineLines[define->first] = directive.line;
          defines.insert(std::move(*define));
        }
      });
  requireValue(!name.empty(), tokens.line(), "the array NAME_widths");
  // bitmapLine is still 0 if no matching bitmap was met, so it doubles as the "found" flag.
  requireValue(bitmapLine > 0, tokens.line(), "the array " + name + "_bitmap");
  std::string macro = name;
  for (char& c : macro) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  // Looks up a define the font cannot do without. A missing one is reported at the line of the
  // widths, as it has no line of its own.
  const auto define = [&](std::string_view what) {
    const auto found = defines.find(macro + "_" + std::string(what));
    requireValue(found != defines.end(), widthsLine, "#define " + macro + "_" + std::string(what));
    return found->second;
  };
  const std::int64_t first = define("FIRST"), count = define("COUNT"), height = define("HEIGHT");
  const std::int64_t columns = define("COLUMNS"), layout = define("LAYOUT"), rowBytes = define("BYTES_PER_ROW");
  // A glyph set's codes run from 32, one for each of its characters, and may pass 255.
  const bool set = header.note && header.note->page == CodePageId::Unicode && !header.note->glyphSet.empty();
  if (set) {
    const auto characters = static_cast<std::int64_t>(header.note->glyphSet.size());
    requireValue(first == kFirstSetCode && count == characters, widthsLine,
                 macro + "_FIRST 32 and " + macro + "_COUNT " + toDecimal(characters) + ", a glyph for each character of the set");
  }
  checkShape(count, height, widthsLine, set ? static_cast<std::int64_t>(kMaxSetGlyphs) : GlyphTable::kMaxPageRows);
  requireValue(first >= 0 && first <= 255, widthsLine, macro + "_FIRST in 0 ... 255");
  requireValue(columns >= 8 && columns <= 256 && rowBytes == columns / 8, widthsLine,
               macro + "_COLUMNS in 8 ... 256 and " + macro + "_BYTES_PER_ROW its eighth");
  // This range makes the later cast to Layout valid.
  requireValue(layout >= 0 && layout <= 2, widthsLine, macro + "_LAYOUT 0, 1 or 2");
  requireValue(widths.size() == static_cast<std::size_t>(count), widthsLine, macro + "_COUNT widths");
  checkWidths(widths, columns > 255 ? 65535 : 255, widthsLine);  // uint8_t, or uint16_t for 256 columns
  const bool paged = layout == static_cast<int>(Layout::Pages);
  const std::int64_t pages = (height + 7) / 8;
  // For height 12 and 16 columns, pages take 2 * 16 = 32 bytes a glyph and rows 12 * 2 = 24.
  const std::size_t perGlyph = static_cast<std::size_t>(paged ? pages * columns : height * rowBytes);
  // An exact match, so that the pointer to each glyph's bytes and every index from it stay inside
  // the vector.
  requireValue(bytes.size() == perGlyph * static_cast<std::size_t>(count), bitmapLine,
               "a byte for every row of " + macro + "_COUNT glyphs");

  Settings settings = current;
  // The note goes in first, so that the values from the defines below replace its own where both
  // give one.
  if (header.note) applyFontNote(*header.note, settings);
  settings.asciiStart.set(first);
  // The end is inclusive: first 32 and count 95 give 126.
  settings.asciiEnd.set(first + count - 1);
  settings.fontY.set(height);
  // The note's column count is kept when it comes to the same number of whole bytes per row;
  // otherwise the define decides.
  settings.fontXMax.set(header.note && header.note->columns / 8 == rowBytes ? header.note->columns : columns);
  opened.edit.settings = settings;
  opened.options.name = name;
  opened.options.layout = static_cast<Layout>(layout);
  // The decoder itself is not read back, only noticed by its function name, so that writing the
  // font again includes it.
  opened.options.utf8Decoder = afterHeader(text).find(name + "_utf8_decode(") != std::string_view::npos;
  if (const auto replacement = defines.find(macro + "_REPLACEMENT"); replacement != defines.end()) {
    // A code the decoder hands out: one of the font's bytes, or the decoder written again would not build.
    const std::int64_t lastCode = set ? first + count - 1 : 255;
    requireValue(replacement->second >= 0 && replacement->second <= lastCode, defineLines[replacement->first],
                 macro + "_REPLACEMENT in 0 ... " + toDecimal(lastCode));
    opened.options.replacement = static_cast<int>(replacement->second);
  }
  opened.edit.cells.reserve(static_cast<std::size_t>(count * (height + 1)));
  std::vector<RowMask> rows(static_cast<std::size_t>(height));
  for (std::int64_t glyph = 0; glyph < count; ++glyph) {
    const std::int64_t* at = bytes.data() + glyph * static_cast<std::int64_t>(perGlyph);
    if (paged) {
      // setPixel below only ever adds ink, so without clearing, the previous glyph would show
      // through. The other branch assigns whole rows and needs no clearing.
      std::fill(rows.begin(), rows.end(), RowMask());
      for (std::int64_t p = 0; p < pages; ++p) {
        for (std::int64_t x = 0; x < columns; ++x) {
          const std::int64_t byte = at[p * columns + x];
          for (int b = 0; b < 8 && 8 * p + b < height; ++b) {
            if (byte >> b & 1) rows[static_cast<std::size_t>(8 * p + b)].setPixel(static_cast<int>(x), true);
          }
        }
      }
    } else {
      // Not reset between rows, since every row overwrites the same first rowBytes entries.
      std::array<std::int64_t, RowMask::kBytes> row{};
      for (std::int64_t y = 0; y < height; ++y) {
        for (std::int64_t j = 0; j < rowBytes; ++j) {
          const std::int64_t byte = at[y * rowBytes + j] & 0xFF;
          // Undoes the reversal writeC made, so both row layouts reach rowOfBytes with the
          // leftmost pixel in bit 0.
          row[static_cast<std::size_t>(j)] = layout == static_cast<int>(Layout::RowsMsb) ? leftmostHigh(static_cast<int>(byte)) : byte;
        }
        rows[static_cast<std::size_t>(y)] = rowOfBytes(std::span(row).first(static_cast<std::size_t>(rowBytes)), false);
      }
    }
    // Glyph rows in the table count from 1, as in writeC.
    addGlyphCells(opened.edit, static_cast<int>(glyph + 1), widths[static_cast<std::size_t>(glyph)], rows);
  }
  return opened;
}

}  // namespace core

namespace core {

// Counts the two arrays, widths and bitmap. For height 12, 16 columns and pages, a glyph takes 1 +
// 2 * 16 = 33 bytes, and 95 glyphs take 3135.
FlashBudget cBudget(const Document& document, const ExportOptions& options) {
  const Settings& settings = document.settings();
  const long count = settings.characterCount();
  const long rows = options.layout == Layout::Pages ? (long{settings.fontY} + 7) / 8 * settings.fontXMax
                                                   : long{settings.fontY} * bytesPerRow(settings);
  // A width above 255 takes two bytes.
  const long width = settings.fontXMax > 255 ? 2 : 1;
  return sameForEveryGlyph(document, width + rows, count * (width + rows));
}

namespace {
// These cover the four fields writeC itself reads from ExportOptions: name, layout, utf8Decoder
// and replacement.
const ExportOption* const kCOptions[] = {&kNameOption, &kLayoutOption, &kUtf8DecoderOption, &kReplacementOption};
}  // namespace

ExportFormat cFormat() {
  return {"c", "C", ".h .hpp .c .cpp", &writeC, kCOptions, &isCText, &readC, nullptr, &cBudget};
}

}  // namespace core
