// c: a C and C++ header that compiles as it is, for AVR (PROGMEM) and for any host, from as
// many translation units as include it: uint8_t data in one of three layouts.
#include <algorithm>
#include <array>
#include <cctype>

#include "core/formats/bit_order.h"
#include "core/text/decimal.h"
#include "core/text/error.h"
#include "core/document/document.h"
#include "core/formats/export_text.h"
#include "core/formats/export_utf8_decoder.h"
#include "core/document/glyph_ink.h"

namespace core {
namespace {

// "0x00" ... "0xFF"
constexpr std::array<std::array<char, 4>, 256> kHexBytes = [] {
  std::array<std::array<char, 4>, 256> table{};
  constexpr char kDigits[] = "0123456789ABCDEF";
  // The high half of the byte picks the first digit and the low half the second: 165 gives 10 and
  // 5, so "0xA5". No terminating zero is stored, so a reader has to pass the length 4.
  for (int b = 0; b < 256; ++b) table[b] = {'0', 'x', kDigits[b >> 4], kDigits[b & 15]};
  return table;
}();

std::string upper(std::string text) {
  // toupper takes unsigned char values and EOF only, so a char that may be negative is cast first.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// `byte` must lie in 0 ... 255, as it indexes the table unchecked.
void appendHexByte(std::string& out, int byte) { out.append(kHexBytes[static_cast<std::size_t>(byte)].data(), 4); }


}  // namespace

// Builds the header in one string: note, include guard, macros, widths, bitmap and, if asked for,
// the decoder. Both arrays are declared with sizes taken from the macros, so the defines come
// first and the loops below must write as many values as the macros state.
std::string writeC(const Document& document, const ExportOptions& options) {
  const Settings& settings = document.settings();
  const GlyphTable& table = document.table();
  const std::string name = options.name.empty() ? defaultFontName(document, "") : options.name;
  const std::string macro = upper(name);
  const int count = settings.characterCount();
  const int height = settings.fontY;
  const int columns = settings.fontXMax;
  const int bytes = columns / 8;
  // Rounded up, so that a partly filled page counts: 12 rows take (12 + 7) / 8 = 2 pages.
  const int pages = (height + 7) / 8;
  const bool paged = options.layout == Layout::Pages;
  // Indexed by the value of Layout, so the order here must follow the enum's. The same number goes
  // out as the LAYOUT macro.
  static constexpr const char* kLayouts[] = {"rows, bit 0 of byte j is pixel column 8j",
                                             "rows, bit 7 of byte j is pixel column 8j",
                                             "pages, bit b of byte [p][x] is pixel row 8p + b of column x"};
  const int layout = static_cast<int>(options.layout);
  requireGlyphs(document, "c");

  std::string text;
  text.reserve(static_cast<std::size_t>(count) * (32 + static_cast<std::size_t>(height) * bytes * 6) + 2048);
  text += "/* " + fontNote(document) + ".\n";
  if (const std::string cut = cutNote(options); !cut.empty()) text += "   " + cut + "\n";
  text += "   Layout " + toDecimal(layout) + ": " + kLayouts[layout] + ". Written by rasterfont. */\n";
  text += "#ifndef RASTERFONT_" + macro + "_H\n#define RASTERFONT_" + macro + "_H\n\n";
  // The arrays are static, so each translation unit gets its own; the unused attribute keeps GCC
  // from warning in one that leaves an array unread.
  text += "#include <stdint.h>\n"
          "#if defined(__AVR__)\n#include <avr/pgmspace.h>\n#elif !defined(PROGMEM)\n#define PROGMEM\n#endif\n"
          "#if defined(__GNUC__)\n#define " + macro + "_UNUSED __attribute__((unused))\n#else\n#define " +
          macro + "_UNUSED\n#endif\n\n";
  const auto define = [&](std::string_view what, std::int64_t value) {
    text += "#define " + macro + "_", text += what, text += ' ', appendInteger(text, value), text += '\n';
  };
  define("FIRST", settings.asciiStart);
  define("COUNT", count);
  define("HEIGHT", height);
  define("BYTES_PER_ROW", bytes);
  define("COLUMNS", columns);
  define("LAYOUT", layout);
  if (paged) define("PAGES", pages);

  // Widths up to 255 fit a byte; FONT_X_MAX 256 allows one more. A table file may hold any
  // number as a width: one that the array cannot hold would not compile (or would wrap).
  const char* widthType = columns > 255 ? "uint16_t" : "uint8_t";
  // The limit follows the element type, not the cell: with 16 columns a width of 200 passes and
  // 256 throws.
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
    // Rows count from 1, so 1, 17, 33 and so on begin a line of sixteen.
    text += row % 16 == 1 ? "\n  " : " ";
    appendInteger(text, table.width(row));
    text += ',';
  }
  text += "\n};\n\n";

  text += "static const uint8_t " + name + "_bitmap[" + macro + "_COUNT]";
  text += paged ? "[" + macro + "_PAGES][" + macro + "_COLUMNS]" : "[" + macro + "_HEIGHT][" + macro + "_BYTES_PER_ROW]";
  text += " PROGMEM " + macro + "_UNUSED = {\n";
  std::vector<RowMask> rows(static_cast<std::size_t>(height));
  for (int row = 1; row <= count; ++row) {
    // The glyph's rows are gathered first because one byte of the paged layout draws on up to
    // eight of them.
    for (int y = 0; y < height; ++y) rows[static_cast<std::size_t>(y)] = table.mask(row, y).cutTo(columns);
    text += "  /* " + characterNote(settings, row) + " */ {";
    if (paged) {
      for (int p = 0; p < pages; ++p) {
        text += p ? ", {" : "{";
        for (int x = 0; x < columns; ++x) {
          int byte = 0;
          // The second test ends a short last page: at height 12, page 1 reads rows 8 to 11 and
          // its bits 4 to 7 stay 0.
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
          // The mask's bytes have the leftmost pixel in bit 0, as RowsLsb wants; RowsMsb needs
          // them mirrored, 0x01 becoming 0x80.
          appendHexByte(text, options.layout == Layout::RowsMsb ? leftmostHigh(byte) : byte);
        }
        text += '}';
      }
    }
    text += "},\n";
  }
  text += "};\n";
  // Goes in before the closing #endif, so that the include guard covers the decoder too.
  if (options.utf8Decoder) text += utf8DecoderSource(name, macro, codePage(settings.codePage), options.replacement);
  text += "\n#endif\n";
  return text;
}

}  // namespace core
