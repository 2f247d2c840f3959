/*
 * Checks how characters drawn by a fake rasterizer from small text pictures become glyph widths
 * and row masks, and how the vertical offset is picked when drawings are taller than the glyph.
 * The fixture's tests add pictures, set the range and height in the document's settings, capture,
 * and read the same document's table back. The offset tests call the fitting functions directly
 * and compare the number returned. Table row 1 belongs to the first code of the range.
 */
#include "core/font/capture.h"

#include <gtest/gtest.h>

#include "core/font/offset_fit.h"
#include "fake_rasterizer.h"
#include "test_support.h"

namespace core {
namespace {

using testing_support::FakeRasterizer;

// Call shape() before capture(): the capture edit is built from the settings as they stand, so a
// later settings change needs another capture() to show in the table.
struct CaptureFixture : ::testing::Test {
  Document document;
  FakeRasterizer fake{4};

  void shape(int first, int last, int fontY) {
    testing::changeSettings(document, [&](Settings& s) {
      s.asciiStart.set(first);
      s.asciiEnd.set(last);
      s.fontY.set(fontY);
      s.offset.set(0);
    });
  }
  void set(const std::function<void(Settings&)>& change) { testing::changeSettings(document, change); }
  void capture() { document.apply(captureEdit(document.settings(), fake)); }
  // Bit 0 is the leftmost column, so ".##." reads as 2 + 4 = 6.
  std::vector<int> masks(int row) const {
    std::vector<int> values;
    for (int i = 0; i < document.settings().fontY; ++i) {
      values.push_back(document.table().mask(row, i).narrowValue());
    }
    return values;
  }
  int width(int row) const { return document.table().width(row); }
};

TEST_F(CaptureFixture, PicturesBecomeWidthsAndMasks) {
  fake.add('A', {4, {".##.",
                     "#..#",
                     "####",
                     "#..#"}});
  fake.add('B', {3, {"##.",
                     "###",
                     "#.#",
                     "##."}});
  shape('A', 'B', 4);
  capture();
  EXPECT_EQ(width(1), 4);
  EXPECT_EQ(masks(1), (std::vector<int>{6, 9, 15, 9}));
  EXPECT_EQ(width(2), 3);
  EXPECT_EQ(masks(2), (std::vector<int>{3, 7, 5, 3}));
  ASSERT_FALSE(fake.requests.empty());
  EXPECT_EQ(fake.requests.back(), (core::FontRequest{"Arial", 12, false, false}));
}

// Glyph row i takes drawing row i - offset: at -1, drawing rows 1 to 3 give 2, 4, 8; at 1, glyph
// row 0 stays blank.
TEST_F(CaptureFixture, OffsetShiftsRowsAndCutsWhatLeavesTheGlyph) {
  fake.add('A', {4, {"#...",
                     ".#..",
                     "..#.",
                     "...#"}});
  shape('A', 'A', 3);
  set([](Settings& s) { s.offset.set(-1); });
  capture();
  EXPECT_EQ(masks(1), (std::vector<int>{2, 4, 8}));
  set([](Settings& s) { s.offset.set(1); });
  capture();
  EXPECT_EQ(masks(1), (std::vector<int>{0, 1, 2}));
}

// The width is advance plus extra, held between 0 and fontXMax: 10 - 2 gives 8, whereas capping
// the advance first would give 6.
TEST_F(CaptureFixture, WidthRules) {
  struct Case {
    const char* why;
    int advance;
    int extra;
    int fontXMax;
    int width;
  };
  const Case cases[] = {
      {"plain", 5, 0, 8, 5},
      {"extra width", 5, 2, 8, 7},
      {"cap applies to the sum", 10, -2, 8, 8},
      {"negative extra", 5, -2, 8, 3},
      {"nothing left", 3, -3, 8, 0},
      {"below zero", 3, -10, 8, 0},
      {"wide rows keep every column", 40, 0, 64, 40},
      {"up to FONT_X_MAX", 300, 0, 256, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    fake.add('W', {c.advance, {std::string(static_cast<std::size_t>(c.advance), '#')}});
    shape('W', 'W', 1);
    set([&](Settings& s) {
      s.addPixelsX.set(c.extra);
      s.fontXMax.set(c.fontXMax);
    });
    capture();
    EXPECT_EQ(width(1), c.width);
    RowMask expected;
    // Extra width adds blank columns on the right: advance 5 with 2 extra has ink in columns 0 to
    // 4 of 7.
    for (int column = 0; column < std::min(c.width, c.advance); ++column) expected.setPixel(column, true);
    EXPECT_EQ(document.table().mask(1, 0), expected);
  }
}

TEST_F(CaptureFixture, WideDrawingIsCutAtTheWidthAndCodeZeroIsACharacter) {
  fake.add(0, {2, {"####"}});
  fake.add(1, {1, {"#"}});
  shape(0, 1, 1);
  capture();
  EXPECT_EQ(width(1), 2);
  EXPECT_EQ(masks(1), std::vector<int>{3});
  EXPECT_EQ(masks(2), std::vector<int>{1});
}

// Rows go one at a time from the end with less ink until fontY are left; the result is minus the
// number taken off the top. In the first case the top 2 goes, then 3, 0, 0 from the bottom.
TEST(TrimmedTop, DropsTheEndWithLessInkTopOnTies) {
  struct Case {
    const char* why;
    std::vector<int> rows;
    int fontY;
    int top;
  };
  const Case cases[] = {
      {"the design's example", {2, 9, 0, 0, 0, 3}, 2, -1},
      {"fits already", {1, 2, 3}, 3, 0},
      {"taller glyph height", {1, 2}, 12, 0},
      {"tie drops the top", {4, 1, 4}, 2, -1},
      {"empty leading rows go first", {0, 0, 5, 7, 6, 1, 1}, 3, -2},
      {"height zero drops everything", {3, 3}, 0, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(trimmedTop(c.rows, c.fontY), c.top);
  }
}

TEST_F(CaptureFixture, FitOffsetTalliesTheWholeRangeAsOneLine) {
  fake = FakeRasterizer(6);
  fake.add('a', {2, {"..", "##", "..", "..", "..", "#."}});
  fake.add('b', {2, {"#.", "##", "..", "..", "..", "##"}});
  shape('a', 'b', 2);
  // Row counts 1, 4, 0, 0, 0, 3: as the design's example, the top row and three bottom rows go.
  EXPECT_EQ(fitOffset(document.settings(), fake), -1);
}

TEST_F(CaptureFixture, FitOffsetCountsInkAcrossTheBandsItDrawsIn) {
  // A cell 2048 rows high is drawn 2048 columns at a time; the ink of row 7 straddles the
  // boundary between the first two bands (columns 2000 ... 2099).
  fake = FakeRasterizer(2048);
  std::vector<std::string> a(8, std::string(1500, '.'));
  std::fill_n(a[5].begin() + 1400, 60, '#');
  std::vector<std::string> b(8, std::string(1500, '.'));
  // 'b' begins at column 1500, so this ink puts 48 columns in the first band and 52 in the second;
  // either part alone is below row 5's 60 and would give -5.
  std::fill_n(b[7].begin() + 500, 100, '#');
  fake.add('a', {1500, a});
  fake.add('b', {1500, b});
  shape('a', 'b', 2);
  // Row 5 (60) is kept over row 7 only if row 7 were miscounted below 60.
  EXPECT_EQ(fitOffset(document.settings(), fake), -6);
}

}  // namespace
}  // namespace core
