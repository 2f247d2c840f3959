// gfx: an Adafruit GFX GFXfont header (read by that library and by TFT_eSPI, LovyanGFX,
// Arduino_GFX, GxEPD2 and more): each glyph's box trimmed to its ink, its bits packed most
// significant first, row after row; offsets from the cursor on the baseline.
#include <algorithm>
#include <array>

#include "core/bit_order.h"
#include "core/decimal.h"
#include "core/document.h"
#include "core/error.h"
#include "core/export_text.h"
#include "core/export_utf8_decoder.h"
#include "core/glyph_ink.h"

namespace core {
namespace {

// Fails naming the glyph and the limit that `value` breaches.
void checkLimit(const Settings& settings, int row, std::string_view field, long value, long lowest,
                long highest) {
  if (value >= lowest && value <= highest) return;
  throw Error("The gfx format holds " + std::string(field) + " in " + toDecimal(lowest) + " ... " +
              toDecimal(highest) + ": glyph " + characterNote(settings, row) + " needs " +
              toDecimal(value));
}

// " 0," ... " 255,": a byte of the bitmap as the array lists it.
struct ByteText {
  std::array<char, 5> chars;
  std::size_t length;
};
constexpr std::array<ByteText, 256> kByteTexts = [] {
  std::array<ByteText, 256> table{};
  for (int b = 0; b < 256; ++b) {
    ByteText& text = table[static_cast<std::size_t>(b)];
    text.chars[text.length++] = ' ';
    if (b >= 100) text.chars[text.length++] = static_cast<char>('0' + b / 100);
    if (b >= 10) text.chars[text.length++] = static_cast<char>('0' + b / 10 % 10);
    text.chars[text.length++] = static_cast<char>('0' + b % 10);
    text.chars[text.length++] = ',';
  }
  return table;
}();

}  // namespace

std::string writeGfx(const Document& document, const ExportOptions& options) {
  requireGlyphs(document, "gfx");
  const Settings& settings = document.settings();
  const GlyphTable& table = document.table();
  const std::string name = options.name.empty() ? defaultFontName(document, "") : options.name;
  const int count = settings.characterCount();
  const int baseline = baselineRow(document, options);

  std::string bitmap;   // the Bitmaps array's body
  std::string glyphs;   // the Glyphs array's body
  long offset = 0;      // bytes of bitmap so far
  unsigned packed = 0;  // bits not yet written, the first in the highest place
  int bits = 0;
  bitmap.reserve(static_cast<std::size_t>(count) * static_cast<std::size_t>(settings.fontY) *
                 static_cast<std::size_t>(settings.fontXMax) / 2 + 16);
  int onLine = 0;  // bytes on the current line, twelve to a line
  const auto emit = [&] {
    if (onLine == 0) bitmap += "\n ";
    const ByteText& text = kByteTexts[packed >> (bits - 8) & 0xFF];
    bitmap.append(text.chars.data(), text.length);
    onLine = onLine == 11 ? 0 : onLine + 1;
    ++offset;
    bits -= 8;
  };
  const auto push = [&](unsigned value, int length) {  // the top `length` bits of a byte
    packed = packed << length | value >> (8 - length);
    bits += length;
    if (bits >= 8) emit();
  };
  const auto flush = [&] {
    if (bits > 0) push(0, 8 - bits);
  };
  for (int row = 1; row <= count; ++row) {
    const auto box = inkBox(document, row);
    const int width = table.width(row);
    const InkBox ink = box.value_or(InkBox{0, 0, 0, 0});
    const long start = offset;  // every glyph starts on a byte
    checkLimit(settings, row, "the bitmap offset", start, 0, 65535);
    checkLimit(settings, row, "a box's width", ink.width, 0, 255);
    checkLimit(settings, row, "a box's height", ink.height, 0, 255);
    checkLimit(settings, row, "xAdvance", width, 0, 255);
    checkLimit(settings, row, "xOffset", ink.left, -128, 127);
    const int yOffset = box ? ink.top - baseline : 0;
    checkLimit(settings, row, "yOffset", yOffset, -128, 127);
    for (int y = ink.top; y < ink.top + ink.height; ++y) {
      const RowMask mask = table.mask(row, y);
      for (int x = ink.left; x < ink.left + ink.width; x += 8) {
        push(static_cast<unsigned>(leftmostHigh(mask.byteAt(x))), std::min(8, ink.left + ink.width - x));
      }
    }
    flush();
    const long fields[] = {start, ink.width, ink.height, width, ink.left, yOffset};
    glyphs += "  {";
    for (const long field : fields) {
      appendInteger(glyphs, field);
      glyphs += ", ";
    }
    glyphs.resize(glyphs.size() - 2);
    glyphs += "}, /* ";
    glyphs += characterNote(settings, row);
    glyphs += " */\n";
  }
  if (offset == 0) bitmap = "\n  0,";  // C has no empty array

  std::string text;
  text.reserve(bitmap.size() + glyphs.size() + 2048);
  text += "/* " + fontNote(document) + ".\n";
  if (const std::string cut = cutNote(options); !cut.empty()) text += "   " + cut + "\n";
  text += "   Adafruit GFX font: codes are " + std::string(codePage(settings.codePage).caption) +
          " bytes; baseline at row " + toDecimal(baseline) +
          ". Written by rasterfont. */\n";
  text += "#pragma once\n#include <stdint.h>\n";
  text += "#if defined(__AVR__)\n#include <avr/pgmspace.h>\n#elif !defined(PROGMEM)\n#define PROGMEM\n#endif\n";
  if (options.gfxTypes) {
    text +=
        "\n#ifndef _GFXFONT_H_\n#define _GFXFONT_H_\n"
        "typedef struct {\n  uint16_t bitmapOffset;\n  uint8_t width;\n  uint8_t height;\n"
        "  uint8_t xAdvance;\n  int8_t xOffset;\n  int8_t yOffset;\n} GFXglyph;\n"
        "typedef struct {\n  uint8_t *bitmap;\n  GFXglyph *glyph;\n  uint16_t first;\n"
        "  uint16_t last;\n  uint8_t yAdvance;\n} GFXfont;\n#endif\n";
  }
  text += "\nconst uint8_t " + name + "Bitmaps[] PROGMEM = {" + bitmap + "\n};\n\n";
  text += "const GFXglyph " + name + "Glyphs[] PROGMEM = {\n" + glyphs + "};\n\n";
  text += "const GFXfont " + name + " PROGMEM = {(uint8_t *)" + name + "Bitmaps, (GFXglyph *)" +
          name + "Glyphs, " + toDecimal(settings.asciiStart) + ", " + toDecimal(settings.asciiEnd) +
          ", " + toDecimal(settings.fontY) + "};\n";
  if (options.utf8Decoder) text += utf8DecoderSource(name, name, codePage(settings.codePage), options.replacement);
  return text;
}

}  // namespace core
