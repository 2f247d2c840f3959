// gfx: an Adafruit GFX GFXfont header (read by that library and by TFT_eSPI, LovyanGFX,
// Arduino_GFX, GxEPD2 and more): each glyph's box trimmed to its ink, its bits packed most
// significant first, row after row; offsets from the cursor on the baseline.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "core/formats/bit_order.h"
#include "core/text/decimal.h"
#include "core/document/document.h"
#include "core/text/error.h"
#include "core/formats/export_text.h"
#include "core/formats/export_utf8_decoder.h"
#include "core/document/glyph_ink.h"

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

// The box's pixels appended to `bitmap` row after row, the leftmost first in the highest bit,
// the last byte filled with clear bits: every glyph starts on a byte.
void appendBits(const std::vector<RowMask>& rows, const InkBox& ink, std::vector<std::uint8_t>& bitmap) {
  std::uint64_t pending = 0;  // its low `count` bits are still to be written
  int count = 0;
  for (int y = ink.top; y < ink.top + ink.height; ++y) {
    for (int x = ink.left, left = ink.width; left > 0;) {
      const int n = std::min(left, 56);  // with at most 7 bits pending, all fit in 64
      const std::uint64_t bits = rows[static_cast<std::size_t>(y)].bitsAt(x) & ((std::uint64_t{1} << n) - 1);
      pending = pending << n | reversedBits(bits) >> (64 - n);
      for (count += n; count >= 8; count -= 8) bitmap.push_back(static_cast<std::uint8_t>(pending >> (count - 8)));
      x += n;
      left -= n;
    }
  }
  if (count > 0) bitmap.push_back(static_cast<std::uint8_t>(pending << (8 - count)));
}

// The Bitmaps array's body: twelve bytes to a line.
void appendBitmap(std::string& text, const std::vector<std::uint8_t>& bitmap) {
  if (bitmap.empty()) {
    text += "\n  0,";  // C has no empty array
    return;
  }
  std::size_t length = (bitmap.size() + 11) / 12 * 2;
  for (const std::uint8_t byte : bitmap) length += kByteTexts[byte].length;
  const std::size_t start = text.size();
  text.resize(start + length);
  char* out = text.data() + start;
  for (std::size_t i = 0; i < bitmap.size(); ++i) {
    if (i % 12 == 0) *out++ = '\n', *out++ = ' ';
    const ByteText& byte = kByteTexts[bitmap[i]];
    out = std::copy_n(byte.chars.data(), byte.length, out);
  }
}

// One entry of the Glyphs array.
struct GlyphEntry {
  long offset, width, height, xAdvance, xOffset, yOffset;
};

}  // namespace

std::string writeGfx(const Document& document, const ExportOptions& options) {
  requireGlyphs(document, "gfx");
  const Settings& settings = document.settings();
  const GlyphTable& table = document.table();
  const std::string name = options.name.empty() ? defaultFontName(document, "") : options.name;
  const int count = settings.characterCount();
  const int baseline = baselineRow(document, options);

  std::vector<std::uint8_t> bitmap;
  std::vector<GlyphEntry> glyphs;
  glyphs.reserve(static_cast<std::size_t>(count));
  std::vector<RowMask> rows(static_cast<std::size_t>(settings.fontY));  // one glyph's, cut to the cell
  for (int row = 1; row <= count; ++row) {
    InkBoxScan scan;
    for (int y = 0; y < settings.fontY; ++y) {
      RowMask& mask = rows[static_cast<std::size_t>(y)];
      mask = table.mask(row, y).cutTo(settings.fontXMax);
      scan.add(y, mask);
    }
    const auto box = scan.box();
    const int width = table.width(row);
    const InkBox ink = box.value_or(InkBox{0, 0, 0, 0});
    const auto start = static_cast<long>(bitmap.size());
    checkLimit(settings, row, "the bitmap offset", start, 0, 65535);
    checkLimit(settings, row, "a box's width", ink.width, 0, 255);
    checkLimit(settings, row, "a box's height", ink.height, 0, 255);
    checkLimit(settings, row, "xAdvance", width, 0, 255);
    checkLimit(settings, row, "xOffset", ink.left, -128, 127);
    const int yOffset = box ? ink.top - baseline : 0;
    checkLimit(settings, row, "yOffset", yOffset, -128, 127);
    appendBits(rows, ink, bitmap);
    glyphs.push_back({start, ink.width, ink.height, width, ink.left, yOffset});
  }

  std::string text;
  text.reserve(2048 + 5 * bitmap.size() + 64 * glyphs.size());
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
  // Appended piece by piece: the arrays are most of the text, and are copied once.
  text += "\nconst uint8_t ";
  text += name;
  text += "Bitmaps[] PROGMEM = {";
  appendBitmap(text, bitmap);
  text += "\n};\n\nconst GFXglyph ";
  text += name;
  text += "Glyphs[] PROGMEM = {\n";
  for (int row = 1; row <= count; ++row) {
    const GlyphEntry& glyph = glyphs[static_cast<std::size_t>(row - 1)];
    const char* separator = "  {";
    for (const long field : {glyph.offset, glyph.width, glyph.height, glyph.xAdvance, glyph.xOffset, glyph.yOffset}) {
      text += separator;
      appendInteger(text, field);
      separator = ", ";
    }
    text += "}, /* ";
    text += characterNote(settings, row);
    text += " */\n";
  }
  text += "};\n\n";
  text += "const GFXfont " + name + " PROGMEM = {(uint8_t *)" + name + "Bitmaps, (GFXglyph *)" +
          name + "Glyphs, " + toDecimal(settings.asciiStart) + ", " + toDecimal(settings.asciiEnd) +
          ", " + toDecimal(settings.fontY) + "};\n";
  if (options.utf8Decoder) text += utf8DecoderSource(name, name, codePage(settings.codePage), options.replacement);
  return text;
}

}  // namespace core
