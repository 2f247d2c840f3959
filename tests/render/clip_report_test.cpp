// Which glyphs the cell cuts, checked against FreeType's own monochrome bitmaps placed on the
// line by the font's Windows metrics (not against capture); and the fits that cut nothing.
#include "core/font/clip_report.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <gtest/gtest.h>

#include <set>

#include "core/formats/classic_encoding.h"
#include "core/document/glyph_width.h"
#include "render/freetype_rasterizer.h"

namespace {

// What FreeType's own bitmaps say, each glyph drawn alone with its pen at column 0 and the
// line's top at row 0: the codes whose ink within the glyph's advance falls outside the cell,
// and the line rows and columns all such ink spans.
struct FreeTypeAnswer {
  std::set<int> cut;
  int top = 1 << 30, bottom = -(1 << 30), right = 0;
};

FreeTypeAnswer cutByTheCellFromFreeType(const char* file, int ppem, const core::Settings& settings) {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  EXPECT_EQ(FT_Init_FreeType(&library), 0);
  EXPECT_EQ(FT_New_Face(library, file, 0, &face), 0);
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem));
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const int ascent = static_cast<int>(FT_MulFix(os2->usWinAscent, FT_MulDiv(ppem, 1 << 16, face->units_per_EM)));
  FreeTypeAnswer answer;
  for (int row = 1; row <= settings.characterCount(); ++row) {
    const int code = settings.codeOfRow(row);
    EXPECT_EQ(FT_Load_Char(face, core::toUnicode(static_cast<std::uint8_t>(code)), FT_LOAD_TARGET_MONO | FT_LOAD_RENDER), 0);
    const FT_GlyphSlot slot = face->glyph;
    const int natural = std::max(0, static_cast<int>((slot->advance.x + 63) >> 6) + settings.addPixelsX);
    for (unsigned r = 0; r < slot->bitmap.rows; ++r) {
      for (unsigned c = 0; c < slot->bitmap.width; ++c) {
        if (!(slot->bitmap.buffer[r * static_cast<unsigned>(slot->bitmap.pitch) + c / 8] >> (7 - c % 8) & 1)) continue;
        const int x = slot->bitmap_left + static_cast<int>(c);
        const int line = ascent - slot->bitmap_top + static_cast<int>(r), y = line + settings.offset;
        if (x < 0 || x >= natural) continue;  // a cut by the width, not by the cell
        if (y < 0 || y >= settings.fontY || x >= settings.fontXMax) answer.cut.insert(code);
        answer.top = std::min(answer.top, line);
        answer.bottom = std::max(answer.bottom, line);
        answer.right = std::max(answer.right, x + 1);
      }
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return answer;
}

core::Settings settingsOf(const char* family, int size, int fontY, int fontXMax, int offset) {
  core::Settings settings;
  settings.fontName = family;
  settings.size.set(size);
  settings.fontY.set(fontY);
  settings.fontXMax.set(fontXMax);
  settings.autoOffset = false;
  settings.offset.set(offset);
  return settings;
}

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kLiberation = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// Also at resolutions where glyphs grow far beyond any cell and only what a cell can show is
// kept of them: what lies beyond that is cut all the same.
TEST(ClipReport, NamesExactlyTheGlyphsTheCellCuts) {
  struct Case {
    const char* family;
    const char* file;
    int size, fontY, fontXMax, offset;
    std::vector<int> expected;  // where known by heart; else FreeType's own answer only
    bool known;
    int dpi = 96;
    int first = 32, last = 255;
  };
  const Case cases[] = {
      {"DejaVu Sans", kDejaVu, 12, 16, 16, -2,
       {95, 124, 129, 137, 138, 141, 161, 165, 168, 175, 198, 201, 217}, true},
      {"DejaVu Sans", kDejaVu, 12, 19, 24, 0, {}, true},
      {"DejaVu Sans", kDejaVu, 12, 16, 8, -3, {}, false},
      {"Liberation Sans", kLiberation, 12, 12, 8, -3, {}, false},
      {"Liberation Sans", kLiberation, 20, 30, 32, 0, {}, false},
      {"DejaVu Sans", kDejaVu, 255, 255, 256, 0, {65, 66, 67, 68, 69, 70}, true, 500, 65, 70},
      {"DejaVu Sans", kDejaVu, 255, 255, 256, 128, {45, 46}, true, 2400, 45, 46},
      {"Liberation Sans", kLiberation, 200, 255, 256, -128, {95, 96, 97}, true, 1200, 95, 97},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.family) + " " + std::to_string(c.size) + " pt at " + std::to_string(c.dpi) +
                 " dpi, FONT_Y " + std::to_string(c.fontY) + ", FONT_X_MAX " + std::to_string(c.fontXMax) +
                 ", offset " + std::to_string(c.offset));
    render::FreeTypeRasterizer rasterizer;
    core::Settings settings = settingsOf(c.family, c.size, c.fontY, c.fontXMax, c.offset);
    settings.dpi = c.dpi;
    settings.asciiStart.set(c.first);
    settings.asciiEnd.set(c.last);
    const core::ClipReport report = core::clipReport(settings, rasterizer);
    const std::vector<int> reported = report.cutByCell();
    const FreeTypeAnswer oracle = cutByTheCellFromFreeType(c.file, (c.size * c.dpi + 36) / 72, settings);
    EXPECT_EQ(std::set<int>(reported.begin(), reported.end()), oracle.cut);
    if (c.known) {
      EXPECT_EQ(reported, c.expected);
    }
    ASSERT_TRUE(report.neededFontY);
    EXPECT_EQ(*report.neededFontY, oracle.bottom - oracle.top + 1);
    EXPECT_EQ(report.neededOffset, -oracle.top);
    EXPECT_EQ(report.neededFontXMax, std::max(8, (oracle.right + 7) / 8 * 8));
  }
}

// The cell fitted cuts nothing, and one row or one byte of columns less would.
TEST(ClipReport, FittedCellsCutNothingAndAreTheSmallest) {
  render::FreeTypeRasterizer rasterizer;
  for (const char* family : {"DejaVu Sans", "Liberation Sans", "DejaVu Serif"}) {
    for (const int size : {9, 12, 20}) {
      SCOPED_TRACE(std::string(family) + " " + std::to_string(size));
      const core::Settings fitted = core::fitCell(settingsOf(family, size, 8, 8, 0), rasterizer);
      EXPECT_TRUE(core::clipReport(fitted, rasterizer).cutByCell().empty());
      for (const int shift : {0, 1}) {  // a row less, at either end
        core::Settings smaller = fitted;
        smaller.fontY.set(fitted.fontY - 1);
        smaller.offset.set(fitted.offset - shift);
        EXPECT_FALSE(core::clipReport(smaller, rasterizer).cutByCell().empty());
      }
      if (fitted.fontXMax > 8) {
        core::Settings narrower = fitted;
        narrower.fontXMax.set(fitted.fontXMax - 8);
        EXPECT_FALSE(core::clipReport(narrower, rasterizer).cutByCell().empty());
      }
    }
  }
}

// The size fitted into a cell cuts nothing there, and the next size would.
TEST(ClipReport, FittedSizesCutNothingAndAreTheLargest) {
  render::FreeTypeRasterizer rasterizer;
  struct Case {
    const char* family;
    int fontY, fontXMax;
    bool pixels;
  };
  std::vector<Case> cases = {{"DejaVu Sans", 16, 16, false}, {"Liberation Sans", 12, 8, false}, {"DejaVu Sans", 24, 16, true}};
  // Cells whose largest size lies between two whole point sizes' pixels.
  for (int fontY = 16; fontY <= 36; fontY += 2) cases.push_back({"DejaVu Sans", fontY, 32, false});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.family) + " " + std::to_string(c.fontY) + " x " + std::to_string(c.fontXMax));
    core::Settings start = settingsOf(c.family, 12, c.fontY, c.fontXMax, 0);
    start.sizeInPixels = c.pixels;
    const core::Settings fitted = core::fitSize(start, rasterizer);
    EXPECT_TRUE(core::clipReport(fitted, rasterizer).cutByCell().empty());
    core::Settings larger = fitted;
    larger.size.set(fitted.size + 1);
    const core::ClipReport next = core::clipReport(larger, rasterizer);
    EXPECT_TRUE(*next.neededFontY > c.fontY || next.neededFontXMax > c.fontXMax);
    // Nor does one pixel more fit, whatever unit the fit stayed in.
    rasterizer.setFont(core::fontRequest(fitted));
    core::Settings pixelMore = fitted;
    pixelMore.sizeInPixels = true;
    pixelMore.size.set(rasterizer.fontFacts().pixelsPerEm + 1);
    const core::ClipReport beyond = core::clipReport(pixelMore, rasterizer);
    EXPECT_TRUE(*beyond.neededFontY > c.fontY || beyond.neededFontXMax > c.fontXMax) << pixelMore.size.value() << " px";
  }
  core::Settings tiny = settingsOf("DejaVu Sans", 12, 1, 8, 0);
  EXPECT_THROW(core::fitSize(tiny, rasterizer), std::exception);
}

// Fits look only at the glyphs kept: digits need a lower cell than the range's accented capitals,
// and the size that fits them is larger; the report names no glyph left out.
TEST(ClipReport, FitsLookOnlyAtTheGlyphsKept) {
  render::FreeTypeRasterizer rasterizer;
  core::Settings settings = settingsOf("", 16, 16, 16, 0);
  settings.fontFile = kDejaVu;
  settings.asciiStart.set(32), settings.asciiEnd.set(255);
  const std::u32string digits = U"0123456789";
  const core::Settings whole = core::fitCell(settings, rasterizer);
  const core::Settings kept = core::fitCell(settings, rasterizer, digits);
  EXPECT_LT(kept.fontY, whole.fontY);
  EXPECT_LE(kept.fontXMax, whole.fontXMax);
  for (const core::GlyphClip& clip : core::clipReport(settings, rasterizer, digits).glyphs) {
    EXPECT_NE(digits.find(core::toUnicode(static_cast<std::uint8_t>(clip.code))), std::u32string::npos) << clip.code;
  }
  core::Settings cell = settings;
  cell.size.set(12);
  cell.fontY.set(12), cell.fontXMax.set(8);
  EXPECT_GT(core::fitSize(cell, rasterizer, digits).size, core::fitSize(cell, rasterizer).size);
}

// A pixel size is the em in pixels whatever the resolution: 16 px is 12 pt at 96 dpi.
TEST(ClipReport, PixelSizesAreTheEmInPixels) {
  render::FreeTypeRasterizer at96, at72;
  core::Settings points = settingsOf("DejaVu Sans", 12, 16, 16, -2);
  core::Settings pixels = points;
  pixels.size.set(16);
  pixels.sizeInPixels = true;
  pixels.dpi = 72;
  at96.setFont(core::fontRequest(points));
  EXPECT_EQ(at96.font().pixelsPerEm, 16);
  at72.setFont(core::fontRequest(pixels));
  EXPECT_EQ(at72.font().pixelsPerEm, 16);
  EXPECT_EQ(core::clipReport(pixels, at72).cutByCell(), core::clipReport(points, at96).cutByCell());
}

}  // namespace
