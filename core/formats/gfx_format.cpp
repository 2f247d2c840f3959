// gfx: an Adafruit GFX GFXfont header (read by that library and by TFT_eSPI, LovyanGFX,
// Arduino_GFX, GxEPD2 and more): each glyph's box trimmed to its ink, its bits packed most
// significant first, row after row; offsets from the cursor on the baseline.
//
// Read back by readGfx (this program's and other converters' fonts); its flash budget and its
// entry in the list of formats.
#include "core/formats/gfx_format.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/document/document.h"
#include "core/document/glyph_set.h"
#include "core/document/glyph_ink.h"
#include "core/formats/bdf_format.h"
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
  requireByteCodes(document.settings(), "gfx");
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
  text += "/* " + fontNote(document, options) + ".\n";
  if (settings.codePage == CodePageId::Unicode) text += "   " + glyphSetNote(settings.glyphSet) + "\n";
  if (const std::string used = substitutionNote(document, options); !used.empty()) text += "   " + used + "\n";
  if (const std::string cut = cutNote(options); !cut.empty()) text += "   " + cut + "\n";
  text += (settings.codePage == CodePageId::Unicode
               ? "   Adafruit GFX font: codes 32 ... " + toDecimal(settings.asciiEnd) + " stand for the characters of the set, in code point order"
               : "   Adafruit GFX font: codes are " + std::string(codePage(settings.codePage).caption) + " bytes") +
          "; baseline at row " + toDecimal(baseline) +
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
  if (options.utf8Decoder) {
    text += settings.codePage == CodePageId::Unicode
                ? utf8SetDecoderSource(name, name, settings.glyphSet, settings.asciiStart, options.replacement)
                : utf8DecoderSource(name, name, codePage(settings.codePage), options.replacement);
  }
  return text;
}

}  // namespace core

namespace core {

bool isGfxText(std::string_view text) {
  if (isBdfText(text)) return false;  // whose font name may mention anything
  const std::string_view code = afterHeader(text);
  return code.find("GFXglyph") != std::string_view::npos && code.find("GFXfont") != std::string_view::npos;
}

OpenedFont readGfx(std::string_view text, const Settings& current) {
  OpenedFont opened;
  const Header header = readHeader(text, opened.options);
  std::map<std::string, std::vector<std::int64_t>, std::less<>> byteArrays;
  std::map<std::string, std::pair<std::vector<std::int64_t>, std::size_t>, std::less<>> glyphArrays;
  struct Font {
    std::string name, bitmap, glyphs;
    std::int64_t first = 0, last = 0, yAdvance = 0;
    std::size_t line = 0;
  };
  std::vector<Font> fonts;
  std::map<std::string, std::int64_t, std::less<>> defines;
  std::map<std::string, std::size_t, std::less<>> defineLines;
  SourceTokens tokens(text);
  forEachInitializer(
      tokens,
      [&](const Declaration& declaration, SourceTokens& source) {
        const std::string name(declaration.name());
        if (declaration.has("GFXfont")) {
          // {(uint8_t *)Bitmaps, (GFXglyph *)Glyphs, first, last, yAdvance}
          Font font{name, {}, {}, 0, 0, 0, declaration.line};
          SourceToken token = source.next();
          if (!token.is('{')) expectedAt(token.line, "'{' opening the GFXfont");
          std::vector<std::int64_t> numbers;
          int item = 0, depth = 1;
          while (depth > 0) {
            token = source.next();
            if (token.kind == SourceToken::Kind::End) expectedAt(token.line, "'}' closing the GFXfont");
            if (token.is('(')) ++depth;
            if (token.is(')')) --depth;
            if (token.is('}')) --depth;
            if (token.is(',') && depth == 1) ++item;
            if (token.kind == SourceToken::Kind::Name && item == 0) font.bitmap = token.text;
            if (token.kind == SourceToken::Kind::Name && item == 1) font.glyphs = token.text;
            if (token.kind == SourceToken::Kind::Number && item >= 2) numbers.push_back(token.value);
            // A minus belongs to its number: "-65" is no first code, not 65.
            if (token.is('-') && item >= 2 && source.peek().kind == SourceToken::Kind::Number) {
              numbers.push_back(-source.next().value);
            }
          }
          if (numbers.size() != 3) expectedAt(font.line, "first, last and yAdvance in the GFXfont");
          font.first = numbers[0], font.last = numbers[1], font.yAdvance = numbers[2];
          fonts.push_back(font);
        } else if (declaration.has("GFXglyph")) {
          auto& glyphs = glyphArrays[name];
          glyphs.second = declaration.line;
          readNumbers(source, glyphs.first, "the GFXglyph array", 6 * 65536);
        } else if (source.peek().is('{')) {
          readNumbers(source, byteArrays[name], "the bitmap");
        } else {
          skipInitializer(source);
        }
      },
      [&](const SourceToken& directive) {
        if (auto define = defineOf(directive.text)) {
          defineLines[define->first] = directive.line;
          defines.insert(std::move(*define));
        }
      });
  requireValue(!fonts.empty(), tokens.line(), "a GFXfont");
  const Font& font = fonts.front();
  if (fonts.size() > 1) {
    opened.notes.push_back({ReadNote::Kind::OtherFonts, {}, 0, 0, 0, static_cast<int>(fonts.size()), font.name, {}});
  }
  const auto bitmapFound = byteArrays.find(font.bitmap);
  const auto glyphsFound = glyphArrays.find(font.glyphs);
  requireValue(bitmapFound != byteArrays.end(), font.line, "the bitmap array " + font.bitmap);
  requireValue(glyphsFound != glyphArrays.end(), font.line, "the GFXglyph array " + font.glyphs);
  const std::vector<std::int64_t>& bitmap = bitmapFound->second;
  const std::vector<std::int64_t>& fields = glyphsFound->second.first;
  const std::size_t glyphsLine = glyphsFound->second.second;
  // Converters write a glyph a line, from the line after the array's declaration.
  const auto glyphLine = [&](std::int64_t k) { return glyphsLine + 1 + static_cast<std::size_t>(k); };
  requireValue(font.first >= 0 && font.first <= 255, font.line, "a first code in 0 ... 255");
  requireValue(font.last >= font.first && font.last <= 65535, font.line, "a last code not below the first, at most 65535");
  requireValue(fields.size() % 6 == 0 && fields.size() / 6 == static_cast<std::size_t>(font.last - font.first + 1),
               glyphsLine, "six numbers for every code from first to last");
  const std::int64_t last = std::min<std::int64_t>(font.last, 255);
  const std::int64_t count = last - font.first + 1;
  if (font.last > 255) {
    opened.notes.push_back({ReadNote::Kind::CodesAbove255, {}, 0, 0, static_cast<int>(std::min<std::int64_t>(font.last, 1 << 30)), 0, {}, {}});
  }
  requireValue(font.yAdvance >= 0 && font.yAdvance <= 255, font.line, "a yAdvance of 0 ... 255");

  // The cell: this program's header says it; for another converter's font, yAdvance rows with
  // the tallest glyph's top on the first, and columns for the widest advance or box.
  Settings settings = current;
  if (header.note) applyFontNote(*header.note, settings);
  std::int64_t ascent = 0, columns = 8;
  for (std::int64_t k = 0; k < count; ++k) {
    const std::int64_t* glyph = fields.data() + 6 * k;
    // GFXglyph holds these in bytes: a box or offset beyond them is no font of the library's.
    requireValue(glyph[1] >= 0 && glyph[1] <= 255 && glyph[2] >= 0 && glyph[2] <= 255, glyphLine(k),
                 "a glyph box of 0 ... 255 pixels each way");
    requireValue(glyph[3] >= 0 && glyph[3] <= 255, glyphLine(k), "an xAdvance of 0 ... 255");
    requireValue(glyph[4] >= -128 && glyph[4] <= 127 && glyph[5] >= -128 && glyph[5] <= 127, glyphLine(k),
                 "offsets of -128 ... 127");
    if (glyph[1] > 0 && glyph[2] > 0) ascent = std::max(ascent, -glyph[5]);
    // A box left of the pen (italic fonts) is moved into the cell: it needs its width from column 0.
    columns = std::max({columns, glyph[3], std::max<std::int64_t>(glyph[4], 0) + glyph[1]});
  }
  const bool own = header.note && header.baseline;
  const std::int64_t baseline = own ? *header.baseline : ascent;
  const std::int64_t height = own ? settings.fontY.value() : font.yAdvance;
  const std::int64_t fontXMax = own ? settings.fontXMax.value() : std::min<std::int64_t>((columns + 7) / 8 * 8, 256);
  settings.asciiStart.set(font.first);
  settings.asciiEnd.set(last);
  settings.fontY.set(height);
  settings.fontXMax.set(fontXMax);
  opened.edit.settings = settings;
  opened.options.name = font.name;
  if (own) opened.options.baseline = static_cast<int>(baseline);
  const std::string_view code = afterHeader(text);
  opened.options.gfxTypes = code.find("typedef struct") != std::string_view::npos;
  opened.options.utf8Decoder = code.find(font.name + "_utf8_decode(") != std::string_view::npos;
  if (const auto replacement = defines.find(font.name + "_REPLACEMENT"); replacement != defines.end()) {
    requireValue(replacement->second >= 0 && replacement->second <= 255, defineLines[replacement->first],
                 font.name + "_REPLACEMENT in 0 ... 255");
    opened.options.replacement = static_cast<int>(replacement->second);
  }

  std::vector<int> cut;
  std::vector<RowMask> rows(static_cast<std::size_t>(height));
  opened.edit.cells.reserve(static_cast<std::size_t>(count * (height + 1)));
  for (std::int64_t k = 0; k < count; ++k) {
    const std::int64_t* glyph = fields.data() + 6 * k;
    const std::int64_t offset = glyph[0], width = glyph[1], boxHeight = glyph[2];
    const std::int64_t top = baseline + glyph[5];
    std::int64_t left = glyph[4];
    requireValue(offset >= 0 && width >= 0 && boxHeight >= 0 && width <= 4096 && boxHeight <= 4096 &&
                     offset + (width * boxHeight + 7) / 8 <= static_cast<std::int64_t>(bitmap.size()),
                 glyphLine(k), "a glyph box within the bitmap");
    std::fill(rows.begin(), rows.end(), RowMask());
    bool lost = false;
    // The box's bits run on from row to row, the first pixel in the high bit: eight at a time
    // into the row, reversed to put the leftmost pixel in bit 0.
    const std::int64_t firstBit = offset * 8;
    const auto bitsAt = [&](std::int64_t bit, int length) {
      const auto index = static_cast<std::size_t>(bit / 8);
      const int shift = static_cast<int>(bit % 8);
      unsigned value = static_cast<unsigned>(bitmap[index] & 0xFF) << shift;
      if (shift + length > 8) value |= static_cast<unsigned>(bitmap[index + 1] & 0xFF) >> (8 - shift);
      return static_cast<std::uint8_t>(value & (0xFF00u >> length));
    };
    // Ink left of the pen, which no cell column holds, is kept by moving the glyph right as far
    // as it needs, where its ink then still ends within the cell; only what that cannot keep is
    // cut.
    std::int64_t firstInk = width, lastInk = -1;
    for (std::int64_t bit = 0; bit < width * boxHeight; ++bit) {
      if (!(bitmap[static_cast<std::size_t>(offset + bit / 8)] >> (7 - bit % 8) & 1)) continue;
      firstInk = std::min(firstInk, bit % width), lastInk = std::max(lastInk, bit % width);
    }
    if (lastInk >= 0 && left + firstInk < 0 && lastInk - firstInk < fontXMax) left = -firstInk;
    for (std::int64_t y = 0; y < boxHeight; ++y) {
      const std::int64_t row = top + y;
      const bool inCell = row >= 0 && row < height;
      for (std::int64_t x = 0; x < width; x += 8) {
        const int length = static_cast<int>(std::min<std::int64_t>(8, width - x));
        const std::uint8_t bits = bitsAt(firstBit + y * width + x, length);
        if (bits == 0) continue;
        const std::int64_t column = left + x;
        if (inCell && column >= 0 && column + 8 <= fontXMax) {
          rows[static_cast<std::size_t>(row)].orByte(static_cast<int>(column), static_cast<std::uint8_t>(leftmostHigh(bits)));
          continue;
        }
        for (int b = 0; b < length; ++b) {
          if (!(bits >> (7 - b) & 1)) continue;
          if (!inCell || column + b < 0 || column + b >= fontXMax) {
            lost = true;
          } else {
            rows[static_cast<std::size_t>(row)].setPixel(static_cast<int>(column + b), true);
          }
        }
      }
    }
    if (lost) cut.push_back(static_cast<int>(font.first + k));
    addGlyphCells(opened.edit, static_cast<int>(k + 1), glyph[3], rows);
  }
  if (!cut.empty()) {
    opened.notes.push_back({ReadNote::Kind::CutGlyphs, cut, static_cast<int>(height), static_cast<int>(fontXMax), 0, 0, {}, {}});
  }
  return opened;
}

}  // namespace core

namespace core {

FlashBudget gfxBudget(const Document& document, const ExportOptions&) {
  // A GFXglyph is 7 bytes on AVR, the GFXfont 9; a glyph's bits run on from the last one's but
  // start on a byte.
  return inkedGlyphsBudget(document, 9, [](const InkBox* box) { return 7 + (box ? (long{box->width} * box->height + 7) / 8 : 0); });
}

namespace {
const ExportOption* const kGfxOptions[] = {&kNameOption, &kBaselineOption, &kGfxTypesOption, &kUtf8DecoderOption,
                                           &kReplacementOption};
}  // namespace

ExportFormat gfxFormat() {
  return {"gfx", "GFX", ".h", &writeGfx, kGfxOptions, &isGfxText, &readGfx, nullptr, &gfxBudget};
}

}  // namespace core
