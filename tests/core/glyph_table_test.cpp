#include "core/glyph_table.h"

#include <gtest/gtest.h>

#include "core/cp1251.h"
#include "core/error.h"
#include "core/settings.h"

namespace core {
namespace {

struct Shaped {
  Settings settings;
  GlyphTable table;
  Shaped() { reshape(table, settings); }
};

TEST(Reshape, StartValuesGiveHeadingsCodesAndCharacters) {
  Shaped s;
  EXPECT_EQ(s.table.rowCount(), 225);
  EXPECT_EQ(s.table.columnCount(), 15);
  EXPECT_EQ(s.table.text(0, 0), "DEC");
  EXPECT_EQ(s.table.text(1, 0), u8"ВИД"_cp1251);
  EXPECT_EQ(s.table.text(2, 0), "XSize");
  for (int i = 0; i < 12; ++i) EXPECT_EQ(s.table.text(3 + i, 0), "Num" + std::to_string(i));
  EXPECT_EQ(s.table.text(0, 1), "32");
  EXPECT_EQ(s.table.text(1, 1), " ");
  EXPECT_EQ(s.table.text(0, 224), "255");
  EXPECT_EQ(s.table.text(1, 224), "\xFF");
  EXPECT_EQ(s.settings.xSize.rule().maximum, 8);
  EXPECT_TRUE(s.table.isEmpty(2, 1));  // widths and masks are not touched
}

TEST(Reshape, LabelsARangeAndCodeZeroIsACharacter) {
  Shaped s;
  s.settings.asciiStart.set(65);
  s.settings.asciiEnd.set(67);
  reshape(s.table, s.settings);
  EXPECT_EQ(s.table.rowCount(), 4);
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(s.table.text(0, r), std::to_string(64 + r));
    EXPECT_EQ(s.table.text(1, r), std::string(1, static_cast<char>(64 + r)));
  }
  s.settings.asciiStart.set(0);
  reshape(s.table, s.settings);
  EXPECT_EQ(s.table.text(1, 1), std::string(1, '\0'));
}

TEST(Reshape, ShrinkingKeepsCellsAndGrowingShowsThemAgain) {
  Shaped s;
  s.table.setInteger(3 + 11, 1, 77);
  s.table.setInteger(2, 224, 5);
  s.settings.fontY.set(10);
  s.settings.asciiEnd.set(100);
  reshape(s.table, s.settings);
  EXPECT_EQ(s.table.columnCount(), 13);
  EXPECT_EQ(s.table.rowCount(), 70);
  s.settings.fontY.set(12);
  s.settings.asciiEnd.set(255);
  reshape(s.table, s.settings);
  EXPECT_EQ(s.table.integer(3 + 11, 1), 77);
  EXPECT_EQ(s.table.integer(2, 224), 5);
}

TEST(Reshape, RaisingTheStartRelabelsAndGlyphsStayInTheirRows) {
  Shaped s;
  s.table.setInteger(2, 1, 4);
  s.settings.asciiStart.set(33);
  reshape(s.table, s.settings);
  EXPECT_EQ(s.table.text(0, 1), "33");
  EXPECT_EQ(s.table.text(1, 1), "!");
  EXPECT_EQ(s.table.integer(2, 1), 4);
}

TEST(Reshape, MakesRowOneCurrentUnlessAskedNotTo) {
  Shaped s;
  ASSERT_TRUE(s.table.setCurrentRow(5));
  EXPECT_FALSE(reshape(s.table, s.settings, /*selectFirstRow=*/false));
  EXPECT_EQ(s.table.currentRow(), 5);
  EXPECT_TRUE(reshape(s.table, s.settings));
  EXPECT_EQ(s.table.currentRow(), 1);
  EXPECT_FALSE(reshape(s.table, s.settings));
}

TEST(Reshape, EmptyRangeKeepsTheHeadingRowAndRecovers) {
  Shaped s;
  s.table.setInteger(2, 3, 6);
  s.settings.asciiStart.set(200);
  s.settings.asciiEnd.set(100);
  EXPECT_NO_THROW(reshape(s.table, s.settings));
  EXPECT_EQ(s.table.rowCount(), 1);
  EXPECT_EQ(s.table.characterRows(), 0);
  EXPECT_FALSE(s.table.hasCurrentGlyph());
  EXPECT_EQ(s.table.text(0, 0), "DEC");
  EXPECT_NO_THROW(reshape(s.table, s.settings));  // again: no row 1 to make current
  EXPECT_NO_THROW(s.table.normalise(12, 8));

  s.settings.asciiEnd.set(210);
  EXPECT_TRUE(reshape(s.table, s.settings));
  EXPECT_EQ(s.table.rowCount(), 12);
  EXPECT_EQ(s.table.currentRow(), 1);
  EXPECT_EQ(s.table.text(0, 3), "202");
  EXPECT_EQ(s.table.integer(2, 3), 6);
}

TEST(Normalise, ReducesModuloTwoToFontXMaxKeepingTheSign) {
  struct Case {
    int fontXMax;
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {8, "300", "44"},       {8, "-3", "-3"},          {8, "", "0"},
      {8, "255", "255"},      {8, "-300", "-44"},       {16, "65537", "1"},
      {8, "$1FF", "255"},     {8, " 12", "12"},         {31, "-2147483648", "0"},
      {24, "16777217", "1"},  {32, "-2147483648", "-2147483648"},
      {32, "300", "300"},     {40, "123456789", "123456789"},
      {256, "-5", "-5"},      {32, "", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.in) + " at " + std::to_string(c.fontXMax));
    GlyphTable table;
    table.setShape(5, 2);
    table.setText(3, 1, c.in);
    table.normalise(2, c.fontXMax);
    EXPECT_EQ(table.text(3, 1), c.out);
  }
}

TEST(Normalise, CoversWidthAndMaskColumnsOfCharacterRowsOnly) {
  GlyphTable table;
  table.setShape(5, 3);
  table.setText(0, 1, "");
  table.setText(1, 1, "A");
  table.normalise(2, 8);
  for (int r = 1; r <= 2; ++r) {
    for (int c = 2; c <= 4; ++c) EXPECT_EQ(table.text(c, r), "0");
  }
  EXPECT_TRUE(table.isEmpty(0, 1));
  EXPECT_EQ(table.text(1, 1), "A");
  EXPECT_TRUE(table.isEmpty(5, 1));
  EXPECT_TRUE(table.isEmpty(2, 0));
}

TEST(Normalise, StopsAtABadCellKeepingEarlierCells) {
  GlyphTable table;
  table.setShape(5, 3);
  table.setText(2, 1, "700");
  table.setText(3, 1, "bad");
  table.setText(2, 2, "300");
  try {
    table.normalise(2, 8);
    ADD_FAILURE() << "no failure";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "'bad' is not a valid integer value");
  }
  EXPECT_EQ(table.text(2, 1), "188");
  EXPECT_EQ(table.text(2, 2), "300");
}

TEST(GlyphTable, CellReadsAndWrites) {
  GlyphTable table;
  EXPECT_TRUE(table.isEmpty(7, 9));
  EXPECT_EQ(table.text(-1, 3), "");
  table.setInteger(4, 2, -17);
  EXPECT_EQ(table.text(4, 2), "-17");
  table.setText(4, 2, "x5");
  EXPECT_EQ(table.text(4, 2), "x5");
  EXPECT_EQ(table.integer(4, 2), 5);
  table.setText(4, 2, "");
  EXPECT_TRUE(table.isEmpty(4, 2));
  try {
    table.integer(4, 2);
    ADD_FAILURE() << "no failure";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "'' is not a valid integer value");
  }
  // Far outside every shape the settings allow: nothing is kept, nothing breaks.
  table.setInteger(100000, 5, 1);
  table.setInteger(5, 100000, 1);
  EXPECT_TRUE(table.isEmpty(100000, 5));
}

TEST(GlyphTable, MasksAndBytes) {
  struct Case {
    std::int32_t mask;
    int column;
    bool set;
  };
  for (const Case c : {Case{1, 0, true}, Case{6, 1, true}, Case{6, 0, false},
                       Case{INT32_MIN, 31, true}, Case{1, 32, true}, Case{4, 34, true}}) {
    EXPECT_EQ(RowMask(c.mask).pixel(c.column), c.set) << c.mask << " column " << c.column;
  }
  const RowMask high(static_cast<std::int32_t>(0x80FF0102u));
  EXPECT_EQ(high.byte(0), 2);
  EXPECT_EQ(high.byte(1), 1);
  EXPECT_EQ(high.byte(2), 255);
  EXPECT_EQ(high.byte(3), -128);
  EXPECT_EQ(high.byte(4), 2);  // shift counts wrap at 32
  EXPECT_EQ(RowMask(-2).shiftedLeft(), RowMask(-1));
  EXPECT_EQ(RowMask(INT32_MIN).shiftedRight(), RowMask(0));
  EXPECT_EQ(RowMask(0x40000000).shiftedRight(), RowMask(INT32_MIN));
}

}  // namespace
}  // namespace core
