#include "render/freetype_rasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "core/font/capture.h"
#include "core/formats/classic_encoding.h"
#include "core/document/document.h"
#include "core/font/font_job.h"
#include "core/document/table_edits.h"
#include "core/font/offset_fit.h"
#include "core/document/settings.h"
#include "fake_rasterizer.h"
#include "render/font_error.h"
#include "render/font_lookup.h"
#include "fontconfig_answer.h"

namespace render {
namespace {

using Rows = std::vector<std::string>;

// Windows-1251 bytes as the characters the rasterizer takes.
std::u32string w(std::string_view bytes) {
  std::u32string text;
  for (const char byte : bytes) text += core::codePage(core::CodePageId::Cp1251).toUnicode(static_cast<std::uint8_t>(byte));
  return text;
}

// The glyph drawn by text out, as rows of '#' for ink.
Rows drawn(FreeTypeRasterizer& rasterizer, const std::u32string& text) {
  core::Image image(rasterizer.textWidth(text), rasterizer.textHeight(text));
  rasterizer.textOut(image, 0, 0, text);
  return testing_support::picture(image);
}

TEST(FreeTypeRasterizer, GeometryFollowsTheWindowsMetrics) {
  struct Case {
    const char* family;
    int size;
    int em;
    int ascent;
    int descent;
    int advanceOfA;
  };
  const Case cases[] = {
      {"DejaVu Sans", 12, 16, 15, 4, 11},
      {"DejaVu Sans", 10, 13, 12, 3, 9},
      {"Liberation Sans", 12, 16, 14, 3, 11},
      {"Liberation Sans", 10, 13, 12, 3, 9},
  };
  FreeTypeRasterizer rasterizer;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.family) + " " + std::to_string(c.size));
    rasterizer.setFont({c.family, c.size, false, false});
    EXPECT_EQ(rasterizer.font().family, c.family);
    EXPECT_FALSE(rasterizer.font().substituted);
    EXPECT_EQ(rasterizer.font().pixelsPerEm, c.em);
    EXPECT_EQ(rasterizer.font().ascent, c.ascent);
    EXPECT_EQ(rasterizer.font().descent, c.descent);
    EXPECT_EQ(rasterizer.textHeight(w("A")), c.ascent + c.descent);
    EXPECT_EQ(rasterizer.textHeight(w("Wg")), c.ascent + c.descent);
    EXPECT_EQ(rasterizer.textWidth(w("A")), c.advanceOfA);
    EXPECT_EQ(rasterizer.textWidth(w("AA")), 2 * c.advanceOfA);
  }
}

// The cell's ascent and descent are the Windows metrics scaled and rounded half up: a font whose
// ascent comes to exactly 15.5 pixels at 16 pixels an em has an ascent of 16, not 15.
TEST(FreeTypeRasterizer, HalfAPixelOfAscentRoundsUp) {
  FreeTypeRasterizer rasterizer;
  rasterizer.useFontFile(std::string(RASTERFONT_TEST_DATA) + "/fonts/half_pixel_ascent.ttf");
  const struct {
    int pixels, ascent, descent;  // 2728 and 704 of 2816 units
  } cases[] = {{16, 16, 4}, {8, 8, 2}, {32, 31, 8}, {13, 13, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pixels);
    core::FontRequest request;
    request.size = c.pixels;
    request.pixels = true;
    rasterizer.setFont(request);
    EXPECT_EQ(rasterizer.font().ascent, c.ascent);
    EXPECT_EQ(rasterizer.font().descent, c.descent);
  }
}

TEST(FreeTypeRasterizer, DrawsMonochromeGlyphsInTheirCell) {
  FreeTypeRasterizer rasterizer;
  rasterizer.setFont({"DejaVu Sans", 12, false, false});
  const Rows expected = {
      "...........", "...........", "...........", ".....#.....", ".....#.....",
      "....#.#....", "....#.#....", "...#...#...", "...#...#...", "..#.....#..",
      "..#.....#..", "..#######..", ".#.......#.", ".#.......#.", "#.........#",
      "...........", "...........", "...........", "...........",
  };
  EXPECT_EQ(drawn(rasterizer, w("A")), expected);

  // Placed by the cell's top-left corner, clipped to the image, on a filled cell.
  core::Image image(13, 10);
  image.fill(0, 0, 13, 10, core::kSilver);
  rasterizer.textOut(image, 2, -5, w("A"));
  EXPECT_EQ(image.pixel(0, 0), core::kSilver);
  EXPECT_EQ(image.pixel(2, 0), core::kWhite);
  EXPECT_EQ(testing_support::picture(image)[9], "..#.........#");
}

TEST(FreeTypeRasterizer, InkIsOnlyPureBlack) {
  FreeTypeRasterizer rasterizer;
  rasterizer.setFont({"Liberation Sans", 12, false, false});
  core::Image image(rasterizer.textWidth(w("Wg")), rasterizer.textHeight(w("Wg")));
  rasterizer.textOut(image, 0, 0, w("Wg"));
  int ink = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      EXPECT_TRUE(image.pixel(x, y) == core::kBlack || image.pixel(x, y) == core::kWhite);
      ink += image.isInk(x, y);
    }
  }
  EXPECT_GT(ink, 20);
}

TEST(FreeTypeRasterizer, SubstitutionIsReported) {
  FreeTypeRasterizer rasterizer;
  rasterizer.setFont({"Arial", 12, false, false});
  const std::string arial = testing_support::fontconfigFamily("Arial");  // Liberation Sans, Arimo, Arial ...
  EXPECT_EQ(rasterizer.font().substituted, arial != "Arial");
  EXPECT_EQ(rasterizer.font().requested, "Arial");
  EXPECT_EQ(rasterizer.font().family, arial);

  rasterizer.setFont({"DejaVu Sans Condensed", 12, false, true});
  EXPECT_FALSE(rasterizer.font().substituted);  // a second family name of the face

  rasterizer.setFont({"No Such Font Anywhere", 12, false, false});
  EXPECT_TRUE(rasterizer.font().substituted);
  EXPECT_GT(rasterizer.textWidth(w("A")), 0);
}

TEST(FreeTypeRasterizer, EmptyNameKeepsTheFaceAndSizeZeroDrawsNothing) {
  FreeTypeRasterizer rasterizer;
  rasterizer.setFont({"Liberation Serif", 12, false, false});
  rasterizer.setFont({"", 20, false, false});
  EXPECT_EQ(rasterizer.font().family, "Liberation Serif");
  EXPECT_EQ(rasterizer.font().pixelsPerEm, 27);

  rasterizer.setFont({"Liberation Serif", 0, false, false});
  EXPECT_EQ(rasterizer.textWidth(w("ABC")), 0);
  EXPECT_EQ(rasterizer.textHeight(w("ABC")), 0);
  core::Image image(4, 4);
  rasterizer.textOut(image, 0, 0, w("A"));
  EXPECT_EQ(testing_support::picture(image), Rows(4, "...."));
}

TEST(FreeTypeRasterizer, SynthesisedStylesForAFamilyWithoutThem) {
  FreeTypeRasterizer rasterizer;
  rasterizer.setFont({"DejaVu Sans Light", 12, false, false});
  const int plain = rasterizer.textWidth(w("A"));
  rasterizer.setFont({"DejaVu Sans Light", 12, true, false});
  EXPECT_EQ(rasterizer.textWidth(w("A")), plain + 1);
  rasterizer.setFont({"DejaVu Sans Light", 12, false, true});
  EXPECT_EQ(rasterizer.textWidth(w("A")), plain);
  const Rows italic = drawn(rasterizer, w("l"));
  rasterizer.setFont({"DejaVu Sans Light", 12, false, false});
  EXPECT_NE(drawn(rasterizer, w("l")), italic);
}

TEST(FreeTypeRasterizer, SteppingThroughSizesKeepsMeasuringRight) {
  FreeTypeRasterizer rasterizer;
  for (int size = 1; size <= 40; ++size) {
    rasterizer.setFont({"DejaVu Sans", size, false, false});
    ASSERT_EQ(rasterizer.font().pixelsPerEm, (size * 96 + 36) / 72);
    ASSERT_GT(rasterizer.textWidth(w("W")), 0);
  }
  rasterizer.setFont({"DejaVu Sans", 12, false, false});
  EXPECT_EQ(rasterizer.textWidth(w("A")), 11);
  EXPECT_EQ(rasterizer.textHeight(w("A")), 19);
}

TEST(FreeTypeRasterizer, EveryByteIsACharacter) {
  FreeTypeRasterizer rasterizer;
  rasterizer.setFont({"DejaVu Sans", 12, false, false});
  const std::u32string withNul(U"A\0A", 3);
  EXPECT_EQ(rasterizer.textWidth(withNul),
            2 * rasterizer.textWidth(w("A")) + rasterizer.textWidth(std::u32string(1, U'\0')));
  // Windows-1251 0xC0 is the Cyrillic А, drawn like the Latin A in this font.
  EXPECT_EQ(drawn(rasterizer, w("\xC0")), drawn(rasterizer, w("A")));
}

TEST(FreeTypeRasterizer, FontFilesAreUsedDirectlyOrRefused) {
  FreeTypeRasterizer rasterizer;
  rasterizer.useFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  rasterizer.setFont({"Arial", 12, false, false});
  EXPECT_EQ(rasterizer.font().family, "DejaVu Sans");
  EXPECT_FALSE(rasterizer.font().substituted);
  EXPECT_EQ(rasterizer.textWidth(w("A")), 11);

  const std::string bogus = ::testing::TempDir() + "not_a_font.ttf";
  std::ofstream(bogus) << "this is no font";
  FreeTypeRasterizer other;
  try {
    other.useFontFile(bogus);
    ADD_FAILURE() << "no failure";
  } catch (const FontError& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot open font file " + bogus + ": unknown file format");
  }
}

TEST(FreeTypeRasterizer, ADamagedFontsClaimsAreCut) {
  // Units per em 16, Windows ascent 65535, advances 65535 and a glyph 32767 units wide:
  // taken at their word these would ask for images of millions of pixels a side.
  FreeTypeRasterizer rasterizer;
  rasterizer.useFontFile(std::string(RASTERFONT_TEST_DATA) + "/fonts/absurd_metrics.ttf");
  rasterizer.setFont({"", 12, false, false});
  const int limit = 8 * 16 + 64;
  EXPECT_EQ(rasterizer.font().ascent, limit);
  EXPECT_EQ(rasterizer.font().descent, limit);
  EXPECT_EQ(rasterizer.textWidth(w("A")), limit);
  core::Settings settings;
  settings.fontName.clear();
  EXPECT_LE(core::fitOffset(settings, rasterizer), 0);
}

// The line's ink per row and a glyph's rows of bits are taken from the cached glyphs' bits: they
// must equal what drawing with text out gives, overlapping glyphs (italic, bold), glyphs cut at
// every edge and wide rows included.
TEST(FreeTypeRasterizer, FastPathsEqualDrawing) {
  struct Case {
    const char* family;
    int size;
    bool bold;
    bool italic;
  };
  const Case cases[] = {
      {"Liberation Sans", 12, false, false}, {"DejaVu Sans", 10, false, true},
      {"DejaVu Sans Light", 20, true, true},  {"DejaVu Serif", 72, true, false},
      {"Liberation Mono", 0, false, false},
  };
  std::string everyByte;
  for (int code = 0; code < 256; ++code) everyByte += static_cast<char>(code);
  const std::u32string sample = w(everyByte);
  FreeTypeRasterizer rasterizer;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.family) + " " + std::to_string(c.size));
    rasterizer.setFont({c.family, c.size, c.bold, c.italic});
    const auto counted = rasterizer.inkPerRow(sample);
    EXPECT_EQ(counted, rasterizer.core::TextRasterizer::inkPerRow(sample));
    EXPECT_EQ(counted.size(), static_cast<std::size_t>(rasterizer.textHeight(sample)));
    for (const char* bytes : {"W", "g", "\xC6", "fj"}) {
      const std::u32string text = w(bytes);
      for (const int columns : {3, 8, 33, 64, 256}) {
        for (const int offset : {-5, 0, 4}) {
          std::vector<core::RowMask> fast(10), drawn(10);
          rasterizer.textRows(text, offset / 2, offset, columns, fast);
          rasterizer.core::TextRasterizer::textRows(text, offset / 2, offset, columns, drawn);
          EXPECT_EQ(fast, drawn) << bytes << " " << columns << " " << offset;
        }
      }
    }
  }
}

// A glyph far larger than any cell keeps only what a cell can show: that part must be FreeType's
// own bitmap of the whole glyph, at every offset capture can use.
TEST(FreeTypeRasterizer, HugeGlyphsKeepWhatACellCanShow) {
  struct Case {
    const char* file;
    const char* family;
    unsigned code;
    bool bold;
  };
  const Case cases[] = {
      {"liberation2/LiberationSans-Regular.ttf", "Liberation Sans", 'W', false},
      {"dejavu/DejaVuSans.ttf", "DejaVu Sans", 0x416, false},  // Ж
      {"dejavu/DejaVuSans-ExtraLight.ttf", "DejaVu Sans Light", 'T', true},  // synthetic bold
  };
  constexpr int kDpi = 600, kSize = 200, kPpem = (kSize * kDpi + 36) / 72;
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, (std::string("/usr/share/fonts/truetype/") + c.file).c_str(), 0, &face), 0);
    FT_Set_Pixel_Sizes(face, 0, kPpem);
    ASSERT_EQ(FT_Load_Char(face, c.code, FT_LOAD_TARGET_MONO | FT_LOAD_RENDER), 0);
    FT_Bitmap whole;
    FT_Bitmap_Init(&whole);
    FT_Bitmap_Copy(library, &face->glyph->bitmap, &whole);
    if (c.bold) FT_Bitmap_Embolden(library, &whole, 64, 0);
    ASSERT_GT(long{whole.width} * whole.rows, 1L << 20);  // it is one of the huge ones
    const int left = face->glyph->bitmap_left, top = face->glyph->bitmap_top;

    FreeTypeRasterizer rasterizer;
    core::FontRequest request{c.family, kSize, c.bold, false};
    request.dpi = kDpi;
    rasterizer.setFont(request);
    ASSERT_FALSE(rasterizer.font().substituted);
    const std::u32string text(1, static_cast<char32_t>(c.code));
    const int ascent = rasterizer.font().ascent;
    // At this size only the highest offsets reach the ink below the cell's empty top rows.
    int ink = 0, differ = 0;
    for (const int offset : {-128, -110, -64, 0, 128}) {
      core::Image image(256, 255);
      rasterizer.textOut(image, 0, offset, text);
      for (int y = 0; y < 255; ++y) {
        for (int x = 0; x < 256; ++x) {
          const int r = y - offset - ascent + top, col = x - left;
          const bool expected = r >= 0 && r < static_cast<int>(whole.rows) && col >= 0 &&
                                col < static_cast<int>(whole.width) &&
                                (whole.buffer[r * whole.pitch + col / 8] >> (7 - col % 8) & 1);
          ink += expected;
          differ += expected != image.isInk(x, y);
        }
      }
    }
    // FreeType's 1-bit rasterizer decides dropout pixels a band of rows at a time, so a
    // rendering of another extent can differ in single pixels, never more.
    EXPECT_GT(ink, 1000);
    EXPECT_LE(differ * 1000, ink) << differ << " of " << ink << " ink pixels differ";
    // The ink per row of the whole glyph is counted from its outline, not from a bitmap of its
    // size: within a pixel or two per row of the bitmap's count.
    const auto counted = rasterizer.inkPerRow(text);
    long total = 0, off = 0;
    for (int r = 0; r < static_cast<int>(whole.rows); ++r) {
      int pixels = 0;
      for (unsigned col = 0; col < whole.width; ++col) pixels += whole.buffer[r * whole.pitch + col / 8] >> (7 - col % 8) & 1;
      const int row = ascent - top + r;
      if (row < 0 || row >= static_cast<int>(counted.size())) continue;
      total += pixels;
      off += std::abs(counted[static_cast<std::size_t>(row)] - pixels);
      EXPECT_LE(std::abs(counted[static_cast<std::size_t>(row)] - pixels), 8) << "row " << row;
    }
    EXPECT_LT(off * 100, total);
    FT_Bitmap_Done(library, &whole);
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
}

// Font files are checked before FreeType reads them: a FIFO would never end, and a file cut short
// renders other glyphs without a word from FreeType.
TEST(FreeTypeRasterizer, FontFilesThatAreNoWholeFontAreRefused) {
  const std::string dir = ::testing::TempDir() + "rasterfont_font_files/";
  std::filesystem::create_directories(dir);
  const std::string fifo = dir + "fifo.ttf";
  ::unlink(fifo.c_str());
  ::mkfifo(fifo.c_str(), 0600);
  std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
  std::string font(std::istreambuf_iterator<char>(in), {});
  font.pop_back();
  const std::string cut = dir + "cut.ttf";
  std::ofstream(cut, std::ios::binary) << font;
  struct Case {
    std::string file;
    std::string message;
  };
  const Case cases[] = {
      {fifo, "Cannot open font file " + fifo + ": not a regular file"},
      {dir, "Cannot open font file " + dir + ": not a regular file"},
      {cut, "Cannot use font file " + cut + ": it is damaged (table 'prep' runs past the end of the file)"},
  };
  for (const Case& c : cases) {
    FreeTypeRasterizer rasterizer;
    try {
      rasterizer.useFontFile(c.file);
      ADD_FAILURE() << "no failure for " << c.file;
    } catch (const FontError& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
  std::filesystem::remove_all(dir);
}

TEST(FreeTypeRasterizer, SymbolFontsHoldTheirCharactersAtF000PlusTheByte) {
  FreeTypeRasterizer rasterizer;
  rasterizer.useFontFile(std::string(RASTERFONT_TEST_DATA) + "/fonts/symbol.ttf");
  rasterizer.setFont({"", 12, false, false});
  for (const char* text : {"A", "\xC0"}) {  // a square at 0xF041 and at 0xF0C0
    SCOPED_TRACE(text);
    const Rows rows = drawn(rasterizer, w(text));
    EXPECT_NE(std::find(rows.begin(), rows.end(), std::string(rows.front().size(), '#')), rows.end());
  }
  EXPECT_EQ(rasterizer.missingGlyphs(w("A\xC0")), 0);
  EXPECT_EQ(rasterizer.missingGlyphs(w("BC\xC1")), 3);
}

TEST(FreeTypeRasterizer, MissingGlyphsAreCountedAmongPrintableCodesOnly) {
  FreeTypeRasterizer rasterizer;
  rasterizer.setFont({"Liberation Sans", 12, false, false});
  std::string bytes;
  for (int code = 0; code < 256; ++code) bytes += static_cast<char>(code);
  const std::u32string all = w(bytes);
  EXPECT_EQ(rasterizer.missingGlyphs(all), 0);  // controls, DEL and the unassigned 0x98 aside
  rasterizer.useFontFile(std::string(RASTERFONT_TEST_DATA) + "/fonts/injected_name.ttf");
  rasterizer.setFont({"", 12, false, false});
  EXPECT_EQ(rasterizer.missingGlyphs(all.substr(32)), 222 - 2);
  core::FontNotice notice;
  notice.kind = core::FontNotice::Kind::MissingGlyphs;
  notice.font = rasterizer.fontFacts();
  notice.count = 220, notice.total = 224;
  EXPECT_EQ(core::noticeText(notice), "font \"X */ int injected = 1; /*\" has no glyph for 220 of 224 codes");
}

TEST(FontLookup, ListsEveryFamilyNameOnceSortedWithoutCase) {
  FontLookup lookup;
  const auto families = lookup.families();
  for (const char* family : {"DejaVu Sans", "DejaVu Sans Condensed", "DejaVu Sans Mono",
                             "Liberation Sans", "Liberation Serif", "Liberation Mono"}) {
    EXPECT_NE(std::find(families.begin(), families.end(), family), families.end()) << family;
  }
  EXPECT_TRUE(std::is_sorted(families.begin(), families.end(), [](const auto& a, const auto& b) {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
  }));
  EXPECT_EQ(std::adjacent_find(families.begin(), families.end()), families.end());
}

TEST(Capture, StartValuesWithArial) {
  core::Document document;
  FreeTypeRasterizer rasterizer;
  core::refresh(document, rasterizer);
  document.apply(core::captureEdit(document.settings(), rasterizer));
  ASSERT_EQ(document.settings().characterCount(), 224);
  int inkedRows = 0;
  for (int row = 1; row <= 224; ++row) {
    const int width = document.table().width(row);
    EXPECT_GE(width, 0);
    EXPECT_LE(width, 8);
    for (int i = 0; i < 12; ++i) {
      const std::int32_t mask = document.table().mask(row, i).narrowValue();
      EXPECT_EQ(mask >> width, 0) << "row " << row << " has ink beyond its width";
      inkedRows += mask != 0;
    }
    EXPECT_FALSE(document.table().cell(core::kFirstMaskColumn + 12, row));
  }
  for (int i = 0; i < 12; ++i) EXPECT_EQ(document.table().mask(1, i), core::RowMask(0));
  EXPECT_GT(inkedRows, 224 * 4);
}

// Capture keeps every column of a wide glyph: the table's rows are FreeType's own bitmap of it,
// placed in the cell at the fitted offset.
TEST(Capture, WideGlyphsAreFreeTypesOwnBitmap) {
  core::Document document;
  FreeTypeRasterizer rasterizer;
  document.apply({[&] {
                    core::Settings s = document.settings();
                    s.fontName = "DejaVu Sans";
                    s.size.set(72);  // 96 px: 'W' is wider than 64 columns
                    s.fontY.set(90);
                    s.fontXMax.set(128);
                    s.asciiStart.set('W');
                    s.asciiEnd.set('W');
                    return s;
                  }(),
                  {}});
  core::refresh(document, rasterizer);
  document.apply(core::captureEdit(document.settings(), rasterizer));
  const int width = document.table().width(1);
  EXPECT_GT(width, 64);

  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &face), 0);
  FT_Set_Pixel_Sizes(face, 0, 96);
  ASSERT_EQ(FT_Load_Char(face, 'W', FT_LOAD_TARGET_MONO | FT_LOAD_RENDER), 0);
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  const int top = rasterizer.font().ascent + document.settings().offset - face->glyph->bitmap_top;
  int ink = 0;
  for (int y = 0; y < 90; ++y) {
    const core::RowMask row = document.table().mask(1, y);
    for (int x = 0; x < 128; ++x) {
      const int r = y - top, c = x - face->glyph->bitmap_left;
      const bool expected = x < width && r >= 0 && r < static_cast<int>(bitmap.rows) && c >= 0 &&
                            c < static_cast<int>(bitmap.width) &&
                            (bitmap.buffer[r * bitmap.pitch + c / 8] >> (7 - c % 8) & 1);
      ink += expected;
      EXPECT_EQ(row.pixel(x), expected) << x << "," << y;
    }
  }
  EXPECT_GT(ink, 1000);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

// Each page captures its own characters: a code is drawn as the character the page gives it,
// as Windows-1251's code for the same character is; a code the page leaves empty draws nothing.
TEST(Capture, EachCodePageDrawsItsOwnCharacters) {
  const auto capturedRow = [](core::CodePageId page, int code) {
    core::Document document;
    core::Settings settings = document.settings();
    settings.fontName = "DejaVu Sans";
    settings.codePage = page;
    settings.asciiStart.set(code);
    settings.asciiEnd.set(code);
    settings.fontY.set(16);
    settings.fontXMax.set(16);
    document.apply({settings, {}});
    FreeTypeRasterizer rasterizer;
    core::refresh(document, rasterizer);
    document.apply(core::captureEdit(document.settings(), rasterizer));
    std::vector<std::int32_t> glyph{document.table().width(1)};
    for (int y = 0; y < 16; ++y) glyph.push_back(document.table().mask(1, y).narrowValue());
    return glyph;
  };
  struct Case {
    core::CodePageId page;
    int code;
    int cp1251Code;  // the same character in Windows-1251; -1 where the page has none
  };
  const Case cases[] = {
      {core::CodePageId::Koi8R, 0xE1, 0xC0},  {core::CodePageId::Koi8R, 0xA3, 0xB8},     // А ё
      {core::CodePageId::Cp1252, 0x80, 0x88}, {core::CodePageId::Cp866, 0x9F, 0xDF},     // € Я
      {core::CodePageId::Iso8859_5, 0xB0, 0xC0}, {core::CodePageId::Cp1252, 0x81, -1},  // А, none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const std::vector<std::int32_t> glyph = capturedRow(c.page, c.code);
    if (c.cp1251Code >= 0) {
      EXPECT_EQ(glyph, capturedRow(core::CodePageId::Cp1251, c.cp1251Code));
      EXPECT_NE(glyph, capturedRow(core::CodePageId::Cp1251, c.code));  // the page is not ignored
    } else {
      EXPECT_EQ(glyph, std::vector<std::int32_t>(17, 0));
    }
  }
}

// A bitmap font is captured from its strike at its own size: every glyph of Terminus's
// Windows-1251 PCF is the strike's own bitmap, placed by the font's ascent, whatever SIZE says.
// Its glyphs are found by the page's bytes; another page is converted to them (KOI8-R's А is
// the cp1251 file's 0xC0), and its Unicode file gives the same glyphs.
TEST(Capture, BitmapFontsAreTheirStrikesOwnBitmaps) {
  const std::string folder = "/usr/share/fonts/X11/misc/";
  const std::string cp1251 = folder + "ter-u16n_cp1251.pcf.gz", unicode = folder + "ter-u16n_unicode.pcf.gz";
  ASSERT_TRUE(std::filesystem::exists(cp1251)) << cp1251 << " is missing (Debian package xfonts-terminus); ./rasterfont.sh test installs it";
  const auto capture = [](const std::string& file, core::CodePageId page) {
    core::Document document;
    core::Settings settings = document.settings();
    settings.fontFile = file;
    settings.codePage = page;
    settings.size.set(40);  // a strike keeps its own size
    settings.fontY.set(16);
    settings.autoOffset = false;
    settings.offset.set(0);
    document.apply({settings, {}});
    FreeTypeRasterizer rasterizer;
    rasterizer.setFont(core::fontRequest(document.settings()));
    EXPECT_TRUE(rasterizer.font().fixedSize);
    EXPECT_EQ(rasterizer.font().pixelsPerEm, 16);
    EXPECT_EQ(rasterizer.font().ascent, 12);
    document.apply(core::captureEdit(document.settings(), rasterizer));
    return document;
  };
  const core::Document document = capture(cp1251, core::CodePageId::Cp1251);

  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(library, cp1251.c_str(), 0, &face), 0);
  ASSERT_EQ(FT_Set_Charmap(face, face->charmaps[0]), 0);
  ASSERT_EQ(FT_Select_Size(face, 0), 0);
  int inked = 0;
  for (int row = 1; row <= document.settings().characterCount(); ++row) {
    const int code = document.settings().codeOfRow(row);
    SCOPED_TRACE(code);
    ASSERT_EQ(FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_TARGET_MONO | FT_LOAD_RENDER), 0);
    const FT_GlyphSlot slot = face->glyph;
    EXPECT_EQ(document.table().width(row), std::min<int>(static_cast<int>(slot->advance.x >> 6), 8));
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8; ++x) {
        const int r = y - (12 - slot->bitmap_top), c = x - slot->bitmap_left;
        const bool ink = r >= 0 && r < static_cast<int>(slot->bitmap.rows) && c >= 0 &&
                         c < static_cast<int>(slot->bitmap.width) &&
                         (slot->bitmap.buffer[r * slot->bitmap.pitch + c / 8] >> (7 - c % 8) & 1);
        inked += ink;
        ASSERT_EQ(document.table().mask(row, y).pixel(x), ink) << x << "," << y;
      }
    }
  }
  EXPECT_GT(inked, 224 * 10);
  FT_Done_Face(face);
  FT_Done_FreeType(library);

  const auto glyphOf = [](const core::Document& d, int code) {
    std::vector<std::int32_t> rows{d.table().width(code - d.settings().asciiStart + 1)};
    for (int y = 0; y < 16; ++y) rows.push_back(d.table().mask(code - d.settings().asciiStart + 1, y).narrowValue());
    return rows;
  };
  const core::Document koi8 = capture(cp1251, core::CodePageId::Koi8R);
  const core::Document koi8FromUnicode = capture(unicode, core::CodePageId::Koi8R);
  EXPECT_EQ(glyphOf(koi8, 0xE1), glyphOf(document, 0xC0));  // А
  EXPECT_EQ(glyphOf(koi8, 0xA3), glyphOf(document, 0xB8));  // ё
  // Where the cp1251 file has KOI8-R's character (not its box drawing), both files agree.
  const core::CodePage& windows = core::codePage(core::CodePageId::Cp1251);
  const core::CodePage& koi8r = core::codePage(core::CodePageId::Koi8R);
  int compared = 0;
  for (int code = 32; code <= 255; ++code) {
    if (!windows.fromUnicode(koi8r.toUnicode(static_cast<std::uint8_t>(code)))) continue;
    EXPECT_EQ(glyphOf(koi8FromUnicode, code), glyphOf(koi8, code)) << code;
    ++compared;
  }
  EXPECT_GT(compared, 150);
}

// A bitmap font numbered by the bytes of a charset that is none of the program's pages is read
// through that charset, not by the bytes of the page asked for: every glyph Terminus's PT154,
// Greek, Turkish, Baltic and Romanian files have for a page's character is the glyph its
// Unicode file gives for that character. PT154's 0x80 is Җ: Windows-1251's Ђ at 0x80 must not
// be taken for it.
TEST(Capture, BitmapFontsOfAnyCharsetPlaceGlyphsByCharacter) {
  const std::string folder = "/usr/share/fonts/X11/misc/ter-u16n_";
  const auto glyphs = [](const std::string& file, core::CodePageId page) {
    FreeTypeRasterizer rasterizer;
    core::FontRequest request;
    request.file = file;
    request.codePage = page;
    rasterizer.setFont(request);
    std::map<char32_t, Rows> found;  // the page's characters the font has
    for (int code = 32; code <= 255; ++code) {
      const char32_t c = core::codePage(page).toUnicode(static_cast<std::uint8_t>(code));
      if (!core::codePage(page).has(static_cast<std::uint8_t>(code)) || rasterizer.missingGlyphs(std::u32string(1, c))) continue;
      found[c] = drawn(rasterizer, std::u32string(1, c));
    }
    return found;
  };
  for (const core::CodePageId page : {core::CodePageId::Cp1251, core::CodePageId::Cp1252, core::CodePageId::Cp1250}) {
    const auto unicode = glyphs(folder + "unicode.pcf.gz", page);
    for (const char* charset : {"pt154", "iso-8859-7", "iso-8859-9", "iso-8859-13", "iso-8859-16"}) {
      SCOPED_TRACE(std::string(charset) + " read for " + std::string(core::codePage(page).name));
      const auto bytes = glyphs(folder + charset + ".pcf.gz", page);
      for (const auto& [character, rows] : bytes) {
        ASSERT_TRUE(unicode.contains(character)) << static_cast<unsigned>(character);
        EXPECT_EQ(rows, unicode.at(character)) << "U+" << std::hex << static_cast<unsigned>(character);
      }
      EXPECT_GT(bytes.size(), 100u);  // ASCII and more
    }
  }
  EXPECT_FALSE(glyphs(folder + "pt154.pcf.gz", core::CodePageId::Cp1251).contains(U'Ђ'));
  EXPECT_TRUE(glyphs(folder + "pt154.pcf.gz", core::CodePageId::Cp1251).contains(U'Ж'));
}

// A Windows font's header names its charset: a Russian (204) font's glyphs are its bytes in
// Windows-1251, whatever page is asked for. Asked for Windows-1252's é (0xE9), it has none, and
// its й (0xE9) is not taken for it; ISO 8859-5's й (0xD9) is its й.
TEST(Capture, WindowsFontsAreReadInTheirCharset) {
  const std::string file = std::string(RASTERFONT_TEST_DATA) + "/fonts/charset204.fnt";
  FreeTypeRasterizer rasterizer;
  const auto glyph = [&](core::CodePageId page, std::uint8_t code) {
    core::FontRequest request;
    request.file = file;
    request.codePage = page;
    rasterizer.setFont(request);
    return drawn(rasterizer, std::u32string(1, core::codePage(page).toUnicode(code)));
  };
  const Rows shortI = {"#.##.#", "#....#", "#...##", "#..#.#", "#.#..#", "##...#", "#....#", "......"};
  EXPECT_EQ(glyph(core::CodePageId::Cp1251, 0xE9), shortI);
  EXPECT_EQ(glyph(core::CodePageId::Iso8859_5, 0xD9), shortI);
  EXPECT_NE(glyph(core::CodePageId::Cp1252, 0xE9), shortI);  // é is not й
  EXPECT_EQ(rasterizer.missingGlyphs(U"é"), 1);
  EXPECT_EQ(rasterizer.font().charset.name, "Windows charset 204");
  EXPECT_EQ(rasterizer.font().charset.gap, core::FontCharset::Gap::None);
}

// A glyph FreeType refuses to load is drawn empty and named; the rest of the font is captured.
TEST(Capture, AGlyphFreeTypeCannotLoadIsLeftEmpty) {
  core::Document document;
  core::Settings settings = document.settings();
  settings.fontFile = std::string(RASTERFONT_TEST_DATA) + "/fonts/broken_glyph.fnt";
  settings.asciiStart.set(0xC0);
  settings.asciiEnd.set(0xC2);
  settings.fontY.set(8);
  settings.autoOffset = false;
  settings.offset.set(0);
  document.apply({settings, {}});
  FreeTypeRasterizer rasterizer;
  rasterizer.setFont(core::fontRequest(document.settings()));
  document.apply(core::captureEdit(document.settings(), rasterizer));
  EXPECT_EQ(document.table().mask(1, 0).narrowValue(), 63);  // А's top row
  for (int y = 0; y < 8; ++y) EXPECT_EQ(document.table().mask(2, y).narrowValue(), 0);
  ASSERT_EQ(rasterizer.unreadableGlyphs().size(), 1u);
  EXPECT_EQ(rasterizer.unreadableGlyphs()[0].character, U'Б');
  core::FontNotice notice;
  notice.kind = core::FontNotice::Kind::UnreadableGlyphs;
  notice.font = rasterizer.fontFacts();
  notice.glyphs = rasterizer.unreadableGlyphs();
  EXPECT_EQ(core::noticeText(notice),
            "font \"Broken Glyph\" has glyphs FreeType cannot load, left empty: U+0411 (broken file)");
}

// u8g2's icon fonts are BDFs without CHARS and ENDFONT, which FreeType refuses: they are drawn
// from the program's own reader, at their size, each glyph its bitmap.
TEST(Capture, BdfFontsFreeTypeRefusesAreDrawnFromTheProgramsReader) {
  const std::string file = std::string(RASTERFONT_TEST_DATA) + "/fonts/u8g2_icons.bdf";
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  EXPECT_NE(FT_New_Face(library, file.c_str(), 0, &face), 0);  // what makes the reader needed
  FT_Done_FreeType(library);

  FreeTypeRasterizer rasterizer;
  core::FontRequest request;
  request.file = file;
  request.size = 30;
  request.bold = true;
  rasterizer.setFont(request);
  EXPECT_TRUE(rasterizer.font().fixedSize);
  EXPECT_EQ(rasterizer.font().pixelsPerEm, 8);
  EXPECT_EQ(rasterizer.font().family, "Icons");
  EXPECT_EQ(drawn(rasterizer, U"@"), (Rows{"..#####..", ".##...##.", "##.....##", "####.####", "##.....##", "##.###.##",
                                           ".##...##.", "..#####.."}));  // bold: each row smeared a pixel right
  request.bold = false;
  rasterizer.setFont(request);
  EXPECT_EQ(drawn(rasterizer, U"A"), (Rows{"...##...", "..####..", ".######.", "########", "########", ".######.",
                                           "..####..", "...##..."}));
  EXPECT_EQ(rasterizer.missingGlyphs(U"AB"), 1);
}

TEST(FitOffset, DropsEmptyTopRowsThenDescenders) {
  // DejaVu Sans at 16 px: a 19-row cell with empty rows above the capitals and descenders below.
  core::Settings settings;
  settings.fontName = "DejaVu Sans";
  settings.asciiStart.set('A');
  settings.asciiEnd.set('Z');
  settings.fontY.set(12);
  FreeTypeRasterizer rasterizer;
  EXPECT_EQ(core::fitOffset(settings, rasterizer), -3);  // the capitals fill rows 3 ... 14
  settings.fontY.set(19);
  EXPECT_EQ(core::fitOffset(settings, rasterizer), 0);
  settings.fontY.set(30);
  EXPECT_EQ(core::fitOffset(settings, rasterizer), 0);
}

}  // namespace
}  // namespace render
