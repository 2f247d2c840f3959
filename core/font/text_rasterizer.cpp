/*
 * Derives the default ink queries from textWidth, textHeight and textOut, which a subclass
 * supplies. Ink is pure black only; greys do not count. glyphInkSpans reads glyphInk, which draws
 * through textRows, so overriding a lower one changes those built on it.
 */
#include "core/font/text_rasterizer.h"

#include <algorithm>

#include "core/document/settings.h"

namespace core {

std::vector<int> TextRasterizer::inkPerRow(std::u32string_view text) {
  const int width = textWidth(text);
  const int height = std::max(textHeight(text), 0);
  constexpr int kBandPixels = 1 << 22;
  // Caps a band at 1 << 22 pixels: a 32-row line is drawn 131072 columns at a time, and a huge
  // height still gets one column.
  const int band = std::max(1, kBandPixels / std::max(height, 1));
  std::vector<int> ink(static_cast<std::size_t>(height), 0);
  Image image;
  for (int left = 0; left < width; left += band) {
    image.setSize(std::min(band, width - left), height);
    // The whole text is drawn again, shifted so that column `left` lands at 0. Its white cell fill
    // clears what the reused image kept from the band before.
    textOut(image, -left, 0, text);
    for (int y = 0; y < height; ++y) {
      const Shade* pixels = image.row(y);
      for (int x = 0; x < image.width(); ++x) ink[static_cast<std::size_t>(y)] += pixels[x] == kBlack;
    }
  }
  return ink;
}

void TextRasterizer::textRows(std::u32string_view text, int x, int y, int columns,
                              std::span<RowMask> rows) {
  Image image(columns, static_cast<int>(rows.size()));
  textOut(image, x, y, text);
  for (int r = 0; r < image.height(); ++r) {
    RowMask& row = rows[static_cast<std::size_t>(r)];
    row = RowMask();
    const Shade* pixels = image.row(r);
    for (int c = 0; c < image.width(); ++c) {
      if (pixels[c] == kBlack) row.setPixel(c, true);
    }
  }
}

FontRequest fontRequest(const Settings& settings) {
  return {settings.fontName, settings.size, settings.bold, settings.italic, settings.sizeInPixels, settings.codePage,
          settings.fontFile, settings.dpi};
}

GlyphInk TextRasterizer::glyphInk(char32_t character) {
  constexpr int kAround = 128, kLeft = 8;
  const std::u32string_view text(&character, 1);
  // Matches the drawing position below: row 0 is line row -128, and bit 10 is column 2.
  GlyphInk ink{-kLeft, -kAround, std::vector<RowMask>(static_cast<std::size_t>(textHeight(text) + 2 * kAround))};
  textRows(text, kLeft, kAround, RowMask::kBits, ink.rows);
  return ink;
}

GlyphInkSpans TextRasterizer::glyphInkSpans(char32_t character) {
  const GlyphInk ink = glyphInk(character);
  GlyphInkSpans spans;
  spans.top = ink.top;
  spans.rows.reserve(ink.rows.size());
  for (const RowMask& row : ink.rows) {
    spans.rows.push_back(row.any() ? InkSpan{ink.left + row.firstInk(), ink.left + row.lastInk()} : InkSpan{0, -1});
  }
  return spans;
}

bool TextRasterizer::visitInkRuns(char32_t, const InkRunVisitor&) { return false; }

}  // namespace core

namespace core {

FontFacts TextRasterizer::fontFacts() {
  FontFacts facts;
  facts.family = facts.requested = lastRequest_.name;
  // Adding 36, half of 72, rounds points to the nearest pixel: 11 points at 96 dpi is 1092 / 72 =
  // 15.
  facts.pixelsPerEm = lastRequest_.pixels ? lastRequest_.size : (lastRequest_.size * lastRequest_.dpi + 36) / 72;
  facts.ascent = textHeight(U"");
  return facts;
}

int TextRasterizer::missingGlyphs(std::u32string_view) { return 0; }

std::vector<UnreadableGlyph> TextRasterizer::unreadableGlyphs() { return {}; }

}  // namespace core
