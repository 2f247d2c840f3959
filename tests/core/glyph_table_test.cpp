#include "core/document/glyph_table.h"

#include <gtest/gtest.h>

#include <map>

#include "core/formats/classic_encoding.h"
#include "core/text/error.h"
#include "core/document/settings.h"
#include "core/document/table_edits.h"
#include "test_support.h"

namespace core {
namespace {

using testing::changeSettings;
using testing::documentWith;

std::string text(const Document& doc, int column, int row) {
  return cellText(doc.settings(), doc.table(), column, row);
}

TEST(TableShape, StartValuesGiveHeadingsCodesAndCharacters) {
  const Document doc;
  EXPECT_EQ(doc.settings().rowCount(), 225);
  EXPECT_EQ(doc.settings().columnCount(), 15);
  EXPECT_EQ(text(doc, 0, 0), "DEC");
  EXPECT_EQ(text(doc, 1, 0), u8"ВИД"_cp1251);
  EXPECT_EQ(text(doc, 2, 0), "XSize");
  for (int i = 0; i < 12; ++i) EXPECT_EQ(text(doc, 3 + i, 0), "Num" + std::to_string(i));
  EXPECT_EQ(text(doc, 0, 1), "32");
  EXPECT_EQ(text(doc, 1, 1), " ");
  EXPECT_EQ(text(doc, 0, 224), "255");
  EXPECT_EQ(text(doc, 1, 224), "\xFF");
  EXPECT_EQ(text(doc, 2, 1), "");  // nothing written yet
}

TEST(TableShape, LabelsARangeAndCodeZeroIsACharacter) {
  Document doc;
  changeSettings(doc, [](Settings& s) {
    s.asciiStart.set(65);
    s.asciiEnd.set(67);
  });
  EXPECT_EQ(doc.settings().rowCount(), 4);
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(text(doc, 0, r), std::to_string(64 + r));
    EXPECT_EQ(text(doc, 1, r), std::string(1, static_cast<char>(64 + r)));
  }
  changeSettings(doc, [](Settings& s) { s.asciiStart.set(0); });
  EXPECT_EQ(text(doc, 1, 1), std::string(1, '\0'));
}

TEST(TableShape, ShrinkingKeepsCellsAndGrowingShowsThemAgain) {
  Document doc;
  doc.apply({std::nullopt, {{3 + 11, 1, RowMask(77)}, {2, 224, RowMask(5)}}});
  changeSettings(doc, [](Settings& s) {
    s.fontY.set(10);
    s.asciiEnd.set(100);
  });
  EXPECT_EQ(doc.settings().columnCount(), 13);
  EXPECT_EQ(doc.settings().rowCount(), 70);
  changeSettings(doc, [](Settings& s) {
    s.fontY.set(12);
    s.asciiEnd.set(255);
  });
  EXPECT_EQ(text(doc, 3 + 11, 1), "77");
  EXPECT_EQ(text(doc, 2, 224), "5");
}

TEST(TableShape, RaisingTheStartRelabelsAndGlyphsStayInTheirRows) {
  Document doc = documentWith(32, 1, {{4, 1}});
  changeSettings(doc, [](Settings& s) { s.asciiStart.set(33); });
  EXPECT_EQ(text(doc, 0, 1), "33");
  EXPECT_EQ(text(doc, 1, 1), "!");
  EXPECT_EQ(doc.table().width(1), 4);
}

TEST(TableShape, AnEmptyRangeHasTheHeadingRowOnly) {
  Document doc = documentWith(200, 1, {{4, 1}, {5, 2}, {6, 3}});
  changeSettings(doc, [](Settings& s) { s.asciiEnd.set(100); });
  EXPECT_EQ(doc.settings().rowCount(), 1);
  EXPECT_EQ(doc.settings().characterCount(), 0);
  EXPECT_TRUE(normaliseEdit(doc).empty());
  changeSettings(doc, [](Settings& s) { s.asciiEnd.set(210); });
  EXPECT_EQ(doc.settings().rowCount(), 12);
  EXPECT_EQ(text(doc, 0, 3), "202");
  EXPECT_EQ(doc.table().width(3), 6);
}

TEST(TableShape, WideTablesShowTheirRowsInHexThatReadsBack) {
  Document doc = documentWith(65, 1, {{40, 0}}, 40);
  RowMask row;
  row.setPixel(0, true);
  row.setPixel(39, true);
  doc.apply({std::nullopt, {{kFirstMaskColumn, 1, row}}});
  EXPECT_EQ(text(doc, kFirstMaskColumn, 1), "0x8000000001");
  EXPECT_EQ(RowMask::fromHex(text(doc, kFirstMaskColumn, 1)), row);
  EXPECT_EQ(text(doc, kWidthColumn, 1), "40");  // widths stay decimal
  changeSettings(doc, [](Settings& s) { s.fontXMax.set(256); });
  doc.apply({std::nullopt, {{kFirstMaskColumn, 1, RowMask(-1)}}});
  EXPECT_EQ(text(doc, kFirstMaskColumn, 1), "0xFFFFFFFF");  // a wide row has no sign
}

TEST(Normalise, KeepsWhatFontXMaxHolds) {
  RowMask high;  // columns 5 and 45
  high.setPixel(5, true);
  high.setPixel(45, true);
  RowMask low;
  low.setPixel(5, true);
  struct Case {
    int fontXMax;
    Cell in;
    RowMask out;
  };
  const Case cases[] = {
      {8, RowMask(300), RowMask(44)},   {8, RowMask(-3), RowMask(-3)},
      {8, std::nullopt, RowMask(0)},     {8, RowMask(255), RowMask(255)},
      {8, RowMask(-300), RowMask(-44)},  {16, RowMask(65537), RowMask(1)},
      {24, RowMask(16777217), RowMask(1)}, {32, RowMask(INT32_MIN), RowMask(INT32_MIN)},
      {32, high, low},                   // narrow again: columns from 32 on are gone
      {40, high, low},                   // column 45 lies beyond 40
      {48, high, high},                  {256, RowMask(-5), RowMask(-5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fontXMax);
    EXPECT_EQ(normalised(c.in, c.fontXMax), c.out);
  }
}

TEST(Normalise, WritesTheWidthAndRowCellsOfTheCharacterRowsOnly) {
  Document doc = documentWith(65, 2, {{1}, {2}});
  doc.apply({std::nullopt, {{kFirstMaskColumn + 2, 1, RowMask(1000)}, {kWidthColumn, 3, RowMask(1000)}}});
  const Edit edit = normaliseEdit(doc);
  EXPECT_FALSE(edit.settings);
  std::vector<std::pair<int, int>> written;
  for (const CellEdit& cell : edit.cells) written.push_back({cell.column, cell.row});
  EXPECT_EQ(written, (std::vector<std::pair<int, int>>{{3, 1}, {4, 1}, {3, 2}, {4, 2}}));
  for (const CellEdit& cell : edit.cells) EXPECT_EQ(cell.value, RowMask(0));
}

TEST(GlyphTable, EmptyCellsFailTheConversionAndOutsideIsEmpty) {
  GlyphTable table;
  try {
    table.width(1);
    ADD_FAILURE() << "no failure";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "'' is not a valid integer value");
  }
  EXPECT_THROW(table.mask(1, 0), Error);
  table.setCell(kWidthColumn, 100000, RowMask(1));  // outside every shape: dropped
  table.setCell(GlyphTable::kColumns, 1, RowMask(1));
  EXPECT_FALSE(table.cell(kWidthColumn, 100000));
  EXPECT_FALSE(table.cell(GlyphTable::kColumns, 1));
  table.setCell(GlyphTable::kColumns - 1, GlyphTable::kMaxRows, RowMask(9));  // the last one
  EXPECT_EQ(table.mask(GlyphTable::kMaxRows, GlyphTable::kMaxPixelRows - 1), RowMask(9));
}

// A row keeps narrow cells in one word each until a value needs more: every cell written before,
// after and across that change must read back, holes and cleared cells as empty.
TEST(GlyphTable, EveryCellReadsBackAsARowWidensAndEmpties) {
  RowMask wide;
  wide.setPixel(200, true);
  wide.setPixel(64, true);
  RowMask bit63;
  bit63.setPixel(63, true);
  const struct Write {
    int column;
    Cell value;
  } writes[] = {
      {kWidthColumn, RowMask(7)},
      {kFirstMaskColumn + 4, RowMask(-1)},  // a hole of four cells before it
      {kFirstMaskColumn, bit63},
      {kFirstMaskColumn + 1, std::nullopt},  // clearing a cell never written
      {kFirstMaskColumn + 2, wide},          // every cell moves to four words
      {kFirstMaskColumn + 4, std::nullopt},  // cleared
      {GlyphTable::kColumns - 1, RowMask(5)},
      {kFirstMaskColumn + 2, RowMask(3)},  // a wide row's cell narrow again
  };
  GlyphTable table;
  std::map<int, RowMask> expected;
  for (const Write& write : writes) {
    table.setCell(write.column, 3, write.value);
    if (write.value) {
      expected[write.column] = *write.value;
    } else {
      expected.erase(write.column);
    }
    for (int column = kWidthColumn; column < GlyphTable::kColumns; ++column) {
      const auto found = expected.find(column);
      EXPECT_EQ(table.cell(column, 3), found == expected.end() ? Cell() : Cell(found->second))
          << "column " << column << " after writing column " << write.column;
    }
    EXPECT_FALSE(table.cell(kWidthColumn, 2));  // the neighbours stay empty
    EXPECT_FALSE(table.cell(kWidthColumn, 4));
  }
  // The same cells written in another order, narrow ones last, make an equal table.
  GlyphTable again;
  for (auto it = expected.rbegin(); it != expected.rend(); ++it) again.setCell(it->first, 3, it->second);
  again.setCell(kFirstMaskColumn + 2, 3, wide);
  again.setCell(kFirstMaskColumn + 2, 3, RowMask(3));
  EXPECT_EQ(again.digest(), table.digest());
  // A row whose first cell is wide, with room reserved and without.
  for (const bool reserved : {true, false}) {
    GlyphTable fresh;
    if (reserved) fresh.reserve(kFirstMaskColumn + 1, 5);
    fresh.setCell(kFirstMaskColumn, 5, wide);
    fresh.setCell(kFirstMaskColumn + 1, 5, RowMask(2));
    EXPECT_FALSE(fresh.cell(kWidthColumn, 5));
    EXPECT_EQ(fresh.cell(kFirstMaskColumn, 5), Cell(wide));
    EXPECT_EQ(fresh.cell(kFirstMaskColumn + 1, 5), Cell(RowMask(2)));
  }
}

TEST(RowMask, PixelsBytesAndShifts) {
  const RowMask narrow(static_cast<std::int32_t>(0x80FF0102u));
  EXPECT_EQ(narrow.narrowByte(0), 2);
  EXPECT_EQ(narrow.narrowByte(1), 1);
  EXPECT_EQ(narrow.narrowByte(2), 255);
  EXPECT_EQ(narrow.narrowByte(3), -128);
  EXPECT_EQ(narrow.byte(3), 128);
  EXPECT_TRUE(narrow.pixel(31));
  EXPECT_FALSE(narrow.pixel(32));
  EXPECT_TRUE(narrow.isNarrow());

  RowMask wide;
  for (const int column : {0, 63, 64, 200, 255}) wide.setPixel(column, true);
  EXPECT_FALSE(wide.isNarrow());
  EXPECT_EQ(wide.byte(7), 128);
  EXPECT_EQ(wide.byte(8), 1);
  EXPECT_EQ(wide.byte(31), 128);
  RowMask left;
  for (const int column : {62, 63, 199, 254}) left.setPixel(column, true);
  EXPECT_EQ(wide.shiftedLeft(), left);  // column 0 is lost, the rest move across words
  RowMask right;
  for (const int column : {1, 64, 65, 201}) right.setPixel(column, true);
  EXPECT_EQ(wide.shiftedRight(), right);  // column 255 is lost
  RowMask cut;
  cut.setPixel(0, true);
  cut.setPixel(63, true);
  EXPECT_EQ(wide.cutTo(64), cut);
  EXPECT_EQ(wide.cutTo(256), wide);
  EXPECT_EQ(RowMask::fromHex(wide.hex()), wide);
  EXPECT_EQ(RowMask().hex(), "0x0");
  EXPECT_FALSE(RowMask::fromHex("0x"));
  EXPECT_FALSE(RowMask::fromHex("12"));
  EXPECT_FALSE(RowMask::fromHex("0x" + std::string(65, '1')));
}

TEST(RowMask, AddWeighsAndCarriesAcrossAllColumns) {
  RowMask sum;
  sum.add(255, 56);
  sum.add(1, 56);  // 256 * 2^56 = 2^64: carries into the next word
  RowMask carried;
  carried.setPixel(64, true);
  EXPECT_EQ(sum, carried);
  sum.add(-1, 64);  // back to nothing
  EXPECT_EQ(sum, RowMask());
  sum.add(-1, 0);  // every column
  for (const int column : {0, 100, 255}) EXPECT_TRUE(sum.pixel(column));
}

}  // namespace
}  // namespace core
