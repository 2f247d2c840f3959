#include "core/font/font_sheet.h"

#include <algorithm>
#include <array>
#include <limits>
#include <new>
#include <optional>

#include "core/text/decimal.h"
#include "core/text/error.h"
#include "core/document/glyph_width.h"

namespace core {
namespace {

struct Colour {
  std::uint8_t r, g, b;
};
constexpr Colour kInk{0, 0, 0};
constexpr Colour kPaper{255, 255, 255};
constexpr Colour kBeyondWidth{225, 225, 225};  // columns of the cell past the glyph's width
constexpr Colour kFrame{150, 150, 150};
constexpr Colour kCutByCell{220, 0, 0};
constexpr Colour kCutByWidth{255, 150, 0};
constexpr Colour kLabel{60, 60, 60};

// The label font: 3 x 5 pixels a character, a row in the low three bits, the leftmost highest.
struct LabelCharacter {
  char character;
  std::array<std::uint8_t, 5> rows;
};
constexpr std::array<LabelCharacter, 19> kLabelFont = {{
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 7, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 1, 1}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}},
    {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}}, {'E', {7, 4, 7, 4, 7}}, {'F', {7, 4, 7, 4, 4}},
    {'U', {5, 5, 5, 5, 7}}, {'+', {0, 2, 7, 2, 0}}, {'-', {0, 0, 7, 0, 0}},
}};
constexpr int kLabelAdvance = 4;  // three columns and a blank
constexpr int kLabelHeight = 5;

class Canvas {
 public:
  Canvas(int width, int height) : picture_{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3, 255)} {}
  void fill(int x, int y, int w, int h, Colour colour) {
    for (int row = std::max(y, 0); row < std::min(y + h, picture_.height); ++row) {
      std::uint8_t* out = &picture_.rgb[(static_cast<std::size_t>(row) * picture_.width + std::max(x, 0)) * 3];
      for (int column = std::max(x, 0); column < std::min(x + w, picture_.width); ++column) {
        *out++ = colour.r, *out++ = colour.g, *out++ = colour.b;
      }
    }
  }
  void frame(int x, int y, int w, int h, int thickness, Colour colour) {
    fill(x, y, w, thickness, colour);
    fill(x, y + h - thickness, w, thickness, colour);
    fill(x, y, thickness, h, colour);
    fill(x + w - thickness, y, thickness, h, colour);
  }
  void label(int x, int y, const std::string& text, int scale) {
    for (const char c : text) {
      const auto found = std::find_if(kLabelFont.begin(), kLabelFont.end(), [&](const LabelCharacter& l) { return l.character == c; });
      if (found != kLabelFont.end()) {
        for (int row = 0; row < kLabelHeight; ++row) {
          for (int column = 0; column < 3; ++column) {
            if (found->rows[static_cast<std::size_t>(row)] >> (2 - column) & 1) {
              fill(x + column * scale, y + row * scale, scale, scale, kLabel);
            }
          }
        }
      }
      x += kLabelAdvance * scale;
    }
  }
  SheetPicture take() { return std::move(picture_); }

 private:
  SheetPicture picture_;
};

std::string hex4(char32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (int shift = 12; shift >= 0; shift -= 4) text += kDigits[value >> shift & 15];
  return text;
}

// The sheet's blank picture, or a refusal that says how large it would be, made before anything
// is drawn: more pixels than kMaxSheetPixels, or more bytes than the process can have.
Canvas canvasOf(std::int64_t width, std::int64_t height) {
  const std::string tooLarge = "A sheet of " + toDecimal(width) + " x " + toDecimal(height) + " pixels ";
  const std::string remedy = ": a smaller zoom, range or sample makes it smaller";
  if (width > kMaxSheetPixels || height > kMaxSheetPixels || width * height > kMaxSheetPixels) {
    throw Error(tooLarge + "is more than the " + toDecimal(kMaxSheetPixels >> 20) + " megapixels a sheet may have" +
                remedy);
  }
  try {
    return Canvas(static_cast<int>(width), static_cast<int>(height));
  } catch (const std::bad_alloc&) {
    throw Error(tooLarge + "does not fit in memory" + remedy);
  }
}

// A glyph's pixels at (x, y), `zoom` to a pixel; with `cell`, the columns past its width shaded.
void drawGlyph(Canvas& canvas, const Document& document, int row, int x, int y, int zoom, bool cell) {
  const Settings& settings = document.settings();
  const int width = std::clamp(document.table().width(row), 0, settings.fontXMax.value());
  if (cell) canvas.fill(x + width * zoom, y, (settings.fontXMax - width) * zoom, settings.fontY * zoom, kBeyondWidth);
  for (int r = 0; r < settings.fontY; ++r) {
    const RowMask mask = document.table().mask(row, r).cutTo(settings.fontXMax);
    for (int c = mask.firstInk(); c >= 0 && c <= mask.lastInk(); ++c) {
      if (mask.pixel(c)) canvas.fill(x + c * zoom, y + r * zoom, zoom, zoom, kInk);
    }
  }
}

// The table row of the character's glyph: none when the page has no code for it or the range
// leaves its code out.
std::optional<int> rowOf(const Settings& settings, const CodePage&, char32_t c) { return rowOfCharacter(settings, c); }

}  // namespace

std::u32string charactersWithoutGlyph(const Document& document, std::u32string_view sample) {
  const Settings& settings = document.settings();
  const CodePage& page = codePage(settings.codePage);
  std::u32string missing;
  for (const char32_t c : sample) {
    if (!rowOf(settings, page, c)) missing += c;
  }
  return missing;
}

SheetPicture fontSheet(const Document& document, const ClipReport* clips, const SheetOptions& options) {
  const Settings& settings = document.settings();
  const int zoom = std::clamp(options.zoom, 1, 32);
  const int scale = std::max(1, zoom / 2);  // the labels grow with the glyphs
  const int count = settings.characterCount();
  const int columns = std::max(1, std::min(options.columns, std::max(count, 1)));
  const int glyphWidth = settings.fontXMax * zoom, glyphHeight = settings.fontY * zoom;
  const int labelHeight = 2 * (kLabelHeight + 1) * scale;
  const int cellWidth = std::max(glyphWidth, 4 * kLabelAdvance * scale) + 6;
  const int cellHeight = labelHeight + glyphHeight + 8;
  const int gridRows = (count + columns - 1) / columns;
  const CodePage& page = codePage(settings.codePage);

  // The sample: each character's glyph at its width, a character without one left out, in lines
  // as wide as the grid (a glyph wider than it on a line of its own). Laid out before anything
  // is drawn, so that a picture too large is refused at once.
  const std::int64_t lineWidth = std::int64_t{columns} * cellWidth - 8;
  std::vector<std::vector<int>> sampleLines;
  std::int64_t widest = 0, pen = 0;
  for (const char32_t c : options.sample) {
    const std::optional<int> row = rowOf(settings, page, c);
    if (!row) continue;
    const int advance = std::clamp(document.table().width(*row), 0, settings.fontXMax.value()) * zoom;
    if (sampleLines.empty() || (pen + advance > lineWidth && pen > 0)) {
      sampleLines.emplace_back();
      pen = 0;
      // Each line is a glyph's height and a gap: refused once the lines alone are too many.
      if (static_cast<std::int64_t>(sampleLines.size()) * (glyphHeight + 4) > kMaxSheetPixels) break;
    }
    sampleLines.back().push_back(*row);
    pen += advance;
    widest = std::max(widest, pen);
  }
  const std::int64_t sampleHeight =
      sampleLines.empty() ? 0 : static_cast<std::int64_t>(sampleLines.size()) * (glyphHeight + 4) + 4;
  Canvas canvas = canvasOf(std::max<std::int64_t>(std::int64_t{columns} * cellWidth, widest + 8) + 4,
                           std::int64_t{gridRows} * cellHeight + sampleHeight + 4);

  for (int row = 1; row <= count; ++row) {
    const int x = 2 + (row - 1) % columns * cellWidth, y = 2 + (row - 1) / columns * cellHeight;
    const int code = settings.codeOfRow(row);
    canvas.label(x + 2, y + 2, toDecimal(code), scale);
    canvas.label(x + 2, y + 2 + (kLabelHeight + 1) * scale, characterOfRow(settings, row) != kNoCharacter ? hex4(characterOfRow(settings, row)) : "----", scale);
    const int gx = x + 3, gy = y + labelHeight + 3;
    canvas.fill(gx, gy, glyphWidth, glyphHeight, kPaper);
    drawGlyph(canvas, document, row, gx, gy, zoom, true);
    const GlyphClip* clip = clips ? clips->find(code) : nullptr;
    const bool cut = clip && clip->cutByCell(), cutWidth = clip && clip->cutByWidth();
    canvas.frame(gx - 2, gy - 2, glyphWidth + 4, glyphHeight + 4, cut || cutWidth ? 2 : 1,
                 cut ? kCutByCell : cutWidth ? kCutByWidth : kFrame);
  }
  int y = 2 + gridRows * cellHeight + 4;
  for (const std::vector<int>& line : sampleLines) {
    int x = 6;
    for (const int row : line) {
      drawGlyph(canvas, document, row, x, y, zoom, false);
      x += std::clamp(document.table().width(row), 0, settings.fontXMax.value()) * zoom;
    }
    y += glyphHeight + 4;
  }
  return canvas.take();
}

}  // namespace core
