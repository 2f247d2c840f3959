#include "core/pixel_edit.h"

#include <gtest/gtest.h>

#include "core/error.h"
#include "test_support.h"

namespace core {
namespace {

using testing::Document;

std::vector<int> masks(const Document& doc) {
  std::vector<int> values;
  for (int i = 0; i < doc.settings.fontY; ++i) values.push_back(doc.table.mask(1, i).value());
  return values;
}

TEST(PixelEdit, CellSizeFromThePaneAndTheWidth) {
  EXPECT_EQ(editorCellSize(185, 398, 7, 12), 26);
  EXPECT_EQ(editorCellSize(185, 398, 0, 12), 33);  // width 0: from the height alone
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
      {182, 100, std::nullopt},  // column 7: right of the width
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

TEST(PixelEdit, ToggleSetsAndClearsOneBit) {
  Document doc(65, 12, {{7, 0, 0, 0, 0}});
  doc.table.normalise(12, 8);
  togglePixel(doc.table, 1, {2, 3});
  EXPECT_EQ(doc.table.mask(1, 3).value(), 4);
  togglePixel(doc.table, 1, {2, 3});
  EXPECT_EQ(doc.table.mask(1, 3).value(), 0);
}

TEST(PixelEdit, Shifts) {
  using Shift = void (*)(GlyphTable&, int, int);
  struct Case {
    const char* why;
    Shift shift;
    std::vector<int> before;
    std::vector<int> after;
  };
  const Case cases[] = {
      {"up duplicates the bottom row", shiftGlyphUp, {1, 2, 4}, {2, 4, 4}},
      {"down duplicates the top row", shiftGlyphDown, {1, 2, 4}, {1, 1, 2}},
      {"left drops column 0", shiftGlyphLeft, {1, 2, 4}, {0, 1, 2}},
      {"left keeps the sign", shiftGlyphLeft, {-2, -1, 3}, {-1, -1, 1}},
      {"right doubles", shiftGlyphRight, {1, 2, 4}, {2, 4, 8}},
      {"right wraps in 32 bits", shiftGlyphRight, {-2, 0x40000000, INT32_MIN}, {-4, INT32_MIN, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Document doc(65, 3, {{5, c.before[0], c.before[1], c.before[2]}});
    c.shift(doc.table, 1, 3);
    EXPECT_EQ(masks(doc), c.after);
    EXPECT_EQ(doc.table.width(1), 5);
  }
}

TEST(PixelEdit, AnUnreadableMaskFails) {
  Document doc(65, 2, {{5, 1}});
  EXPECT_THROW(shiftGlyphUp(doc.table, 1, 2), Error);
}

}  // namespace
}  // namespace core
