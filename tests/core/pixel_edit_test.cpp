#include "core/document/pixel_edit.h"

#include <gtest/gtest.h>

#include "core/text/error.h"
#include "test_support.h"

namespace core {
namespace {

using testing::documentWith;

RowMask inked(std::initializer_list<int> columns) {
  RowMask row;
  for (const int column : columns) row.setPixel(column, true);
  return row;
}

std::vector<RowMask> rows(const Document& doc) {
  std::vector<RowMask> values;
  for (int i = 0; i < doc.settings().fontY; ++i) values.push_back(doc.table().mask(1, i));
  return values;
}

TEST(PixelEdit, CellSizeFromThePaneAndTheColumns) {
  EXPECT_EQ(editorCellSize(185, 398, 7, 12), 26);
  EXPECT_EQ(editorCellSize(185, 398, 0, 12), 33);  // no columns: from the height alone
  EXPECT_EQ(editorCellSize(185, 398, 3, 12), 33);
  EXPECT_EQ(editorCellSize(185, 398, 7, 0), 0);    // FONT_Y 0 never divides
  EXPECT_EQ(editorCellSize(185, 10, 7, 12), 0);    // pane lower than FONT_Y
  EXPECT_EQ(editorCellSize(5, 398, 7, 12), 0);     // pane narrower than the glyph
}

TEST(PixelEdit, PixelUnderThePointerInsideTheGlyphOnly) {
  struct Case {
    int x, y;
    std::optional<GlyphPixel> pixel;
  };
  const Case cases[] = {
      {60, 100, GlyphPixel{2, 3}},
      {0, 0, GlyphPixel{0, 0}},
      {181, 311, GlyphPixel{6, 11}},
      {182, 100, std::nullopt},  // column 7: right of the columns drawn
      {60, 312, std::nullopt},   // row 12: below FONT_Y
      {-5, 100, std::nullopt},   // left of the pane
      {60, -1, std::nullopt},    // above the pane
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(pixelAt(c.x, c.y, 26, 7, 12), c.pixel);
  }
  EXPECT_EQ(pixelAt(3, 3, 0, 7, 12), std::nullopt);
}

// A toggle changes exactly the pixel it names, at the edges of 32-bit and 64-bit words too.
TEST(PixelEdit, ToggleAndPaintTouchOnePixel) {
  for (const int fontXMax : {32, 40, 64, 256}) {
    for (const int column : {0, 31, 32, 63, 255}) {
      if (column >= fontXMax) continue;
      SCOPED_TRACE(std::to_string(fontXMax) + " column " + std::to_string(column));
      Document doc = documentWith(65, 2, {{fontXMax, 5, 0}}, fontXMax);
      doc.apply(togglePixelEdit(doc, 1, {column, 1}));
      EXPECT_EQ(rows(doc), (std::vector<RowMask>{RowMask(5), inked({column})}));
      doc.apply(togglePixelEdit(doc, 1, {column, 1}));
      EXPECT_EQ(rows(doc), (std::vector<RowMask>{RowMask(5), RowMask()}));

      const GlyphPixel stroke[] = {{column, 0}, {column, 1}, {1, 1}, {column, 1}};
      doc.apply(paintEdit(doc, 1, stroke, true));
      EXPECT_EQ(rows(doc), (std::vector<RowMask>{inked({0, 2, column}), inked({1, column})}));
      doc.apply(paintEdit(doc, 1, stroke, false));
      EXPECT_EQ(rows(doc), (std::vector<RowMask>{column == 0 ? RowMask(4) : RowMask(5), RowMask()}));
    }
  }
}

TEST(PixelEdit, Shifts) {
  struct Case {
    const char* why;
    Edit (*shift)(const Document&, int);
    int fontXMax;
    std::vector<RowMask> before;
    std::vector<RowMask> after;
    int widthAfter;
  };
  const RowMask wideRow = inked({0, 31, 32, 63, 64, 255});
  const Case cases[] = {
      {"up duplicates the bottom row", shiftUpEdit, 8, {RowMask(1), RowMask(2), RowMask(4)},
       {RowMask(2), RowMask(4), RowMask(4)}, 5},
      {"down duplicates the top row", shiftDownEdit, 8, {RowMask(1), RowMask(2), RowMask(4)},
       {RowMask(1), RowMask(1), RowMask(2)}, 5},
      {"<< drops column 0", shiftLeftEdit, 8, {RowMask(1), RowMask(2), RowMask(4)},
       {RowMask(0), RowMask(1), RowMask(2)}, 5},
      {"<< keeps the sign up to 32 columns", shiftLeftEdit, 32, {RowMask(-2), RowMask(-1), RowMask(3)},
       {RowMask(-1), RowMask(-1), RowMask(1)}, 5},
      {">> doubles and widens", shiftRightEdit, 8, {RowMask(1), RowMask(2), RowMask(4)},
       {RowMask(2), RowMask(4), RowMask(8)}, 6},
      {">> wraps in 32 bits up to 32 columns", shiftRightEdit, 32,
       {RowMask(-2), RowMask(0x40000000), RowMask(INT32_MIN)}, {RowMask(-4), RowMask(INT32_MIN), RowMask(0)}, 6},
      {"<< on a wide row loses column 0 and has no sign", shiftLeftEdit, 256,
       {wideRow, RowMask(INT32_MIN), RowMask()}, {inked({30, 31, 62, 63, 254}), inked({30}), RowMask()}, 5},
      {">> on a wide row clears column 0 and does not wrap", shiftRightEdit, 256,
       {wideRow, RowMask(INT32_MIN), RowMask()}, {inked({1, 32, 33, 64, 65}), inked({32}), RowMask()}, 6},
      {">> stops widening at FONT_X_MAX", shiftRightEdit, 64, {RowMask(1), RowMask(), RowMask()},
       {RowMask(2), RowMask(), RowMask()}, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const int width = c.widthAfter == 64 ? 64 : 5;
    Document doc = documentWith(65, 3, {{width, 0, 0, 0}}, c.fontXMax);
    doc.apply({std::nullopt, {{3, 1, c.before[0]}, {4, 1, c.before[1]}, {5, 1, c.before[2]}}});
    doc.apply(c.shift(doc, 1));
    EXPECT_EQ(rows(doc), c.after);
    EXPECT_EQ(doc.table().width(1), c.widthAfter);
  }
}

TEST(PixelEdit, AnUnreadableRowFails) {
  Document doc = documentWith(65, 2, {{5, 1}});
  EXPECT_THROW(shiftUpEdit(doc, 1), Error);
  EXPECT_THROW(togglePixelEdit(doc, 1, {0, 1}), Error);
}

}  // namespace
}  // namespace core
