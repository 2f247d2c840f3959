#include "core/formats/table_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "core/formats/classic_encoding.h"
#include "core/text/error.h"
#include "core/formats/save.h"
#include "core/text/text_lines.h"
#include "scratch_folder.h"
#include "test_support.h"

namespace core {
namespace {

using namespace std::string_literals;

using testing::documentWith;
using testing::exported;
using testing::readData;

// The document as a table file loads it over start settings; nothing for a short file.
std::optional<Document> loaded(std::string_view file) {
  Document document;
  const auto edit = tableFileEdit(file, document.settings());
  if (!edit) return std::nullopt;
  document.apply(*edit);
  return document;
}

std::vector<std::string> readAll(std::string_view text, int count) {
  LineReader reader(text);
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) lines.emplace_back(reader.next());
  return lines;
}

TEST(TextLines, BreaksAndLimits) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(readAll("a\r\nb\rc\nd", 5), (Lines{"a", "b", "c", "d", ""}));
  EXPECT_EQ(readAll("a\n\rb", 3), (Lines{"a", "", "b"}));
  EXPECT_EQ(countLines("a\n\rb"), 3u);
  EXPECT_EQ(countLines("a\r\n"), 1u);
  EXPECT_EQ(countLines("a\r\n\r\n"), 2u);
  EXPECT_EQ(countLines(""), 0u);
  EXPECT_EQ(countLines("x"), 1u);
  const std::string longLine(5000, '7');
  EXPECT_EQ(readAll(longLine + "\n1", 2), (Lines{longLine, "1"}));
}

// The inline reading of a row byte's line takes exactly the lines the general reading takes as
// one to three digits, the same value and the same line break; any other line it leaves unread.
TEST(TextLines, ShortNumbersAreReadAsEveryNumberIs) {
  for (const std::string line : {"7\r\n", "07\r\n", "255\r\n", "999\r\n", "000\r\n", "1000\r\n", "-1\r\n",
                                  "12\n", "12\r", "12\r\r", "12 \r\n", "\r\n", "1a\r\n", "+1\r\n"}) {
    for (const std::string after : {"", "9\r\n", "x"}) {
      const std::string text = line + after;
      SCOPED_TRACE(::testing::PrintToString(text));
      LineReader general(text), inlined(text);
      const std::optional<std::int32_t> expected = general.nextPlainNumber();
      std::int32_t value = -5;
      const bool shortNumber = inlined.nextShortNumber(value);
      const std::string_view digits(line.data(), line.find_first_of("\r\n"));
      const bool isShort = !digits.empty() && digits.size() <= 3 && line.ends_with("\r\n") &&
                           digits.find_first_not_of("0123456789") == std::string_view::npos;
      EXPECT_EQ(shortNumber, isShort && text.size() >= 5);
      if (shortNumber) {
        EXPECT_EQ(value, expected);
        EXPECT_EQ(inlined.next(), general.next());
      } else {
        EXPECT_EQ(inlined.nextPlainNumber(), expected);  // nothing was read
      }
    }
  }
}

// A table saved in any format, its backup loaded and saved again in the same format, gives the
// same two files, byte for byte, at every width: every width and every pixel came back.
TEST(TableFile, SaveLoadSaveIsIdentityAtEveryWidthAndFormat) {
  const auto dir = testing_support::freshScratchFolder("rasterfont_widths_");
  std::mt19937 random(7);
  for (const int fontXMax : {8, 16, 24, 32, 40, 64, 128, 256}) {
    Document original = documentWith(200, 5, {{fontXMax}, {3}, {fontXMax - 1}}, fontXMax);
    Edit pixels;
    for (int row = 1; row <= 3; ++row) {
      for (int i = 0; i < 5; ++i) {
        RowMask mask;
        for (int c = 0; c < fontXMax; ++c) mask.setPixel(c, random() % 3 == 0);
        mask.setPixel(fontXMax - 1, i % 2 == 0);  // the last column, the sign at 32
        pixels.cells.push_back({kFirstMaskColumn + i, row, mask});
      }
    }
    original.apply(pixels);
    original.apply(normaliseEdit(original));
    for (const ExportFormat& format : exportFormats()) {
      SCOPED_TRACE(std::to_string(fontXMax) + " " + std::string(format.id));
      const std::string first = (dir / ("first." + std::string(format.id))).string();
      const std::string second = (dir / ("second." + std::string(format.id))).string();
      if ((fontXMax == 256 && (format.id == "avr-asm" || format.id == "gfx" || format.id == "lvgl")) ||
          (fontXMax > 127 && format.id == "u8g2")) {
        // A width of 256 is more than these formats' bytes hold, an advance of 128 more than
        // u8g2's signed byte: refused, nothing written.
        EXPECT_THROW(saveWithBackup(first + "256", original, format), Error);
        EXPECT_FALSE(std::filesystem::exists(first + "256"));
        continue;
      }
      const SavedTexts saved = saveWithBackup(first, original, format);
      auto back = loaded(saved.backup);
      ASSERT_TRUE(back);
      EXPECT_EQ(back->settings(), original.settings());
      for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(back->table().width(row), original.table().width(row));
        for (int i = 0; i < 5; ++i) EXPECT_EQ(back->table().mask(row, i), original.table().mask(row, i));
      }
      back->apply(normaliseEdit(*back));
      const SavedTexts again = saveWithBackup(second, *back, format);
      EXPECT_EQ(again.exported, saved.exported);
      EXPECT_EQ(again.backup, saved.backup);
    }
  }
  std::filesystem::remove_all(dir);
}

// `zeros` lines of 0, then one of `last`.
std::string byteLines(int zeros, int last) {
  std::string lines;
  for (int j = 0; j < zeros; ++j) lines += "0\n";
  return lines + std::to_string(last) + "\n";
}

TEST(TableFile, BytesWeighTwoFiveSixToTheirPlace) {
  RowMask wideBytes;
  wideBytes.add(1, 0);
  wideBytes.add(99, 32);
  RowMask borrowed;  // a negative byte of a wide row borrows from every column above it
  borrowed.add(-1, 32);
  RowMask last;
  last.setPixel(255, true);
  struct Case {
    const char* why;
    std::string file;
    RowMask mask;
    int fontXMax;
  };
  const Case cases[] = {
      {"two bytes, low first", "65\n2\n1\n2\n\n5\n\n1\n1\n", RowMask(257), 16},
      {"a negative byte 3 is column 31", "65\n2\n1\n4\n\n5\n\n0\n0\n0\n-128\n", RowMask(INT32_MIN), 32},
      {"byte 4 is columns 32 ... 39", "65\n2\n1\n5\n\n5\n\n1\n0\n0\n0\n99\n", wideBytes, 40},
      {"a negative byte in a wide row", "65\n2\n1\n5\n\n5\n\n0\n0\n0\n0\n-1\n", borrowed, 40},
      {"byte 31 is columns 248 ... 255", "65\n2\n1\n32\n\n5\n\n" + byteLines(31, 128), last, 256},
      {"bytes past the 32nd are read and dropped", "65\n2\n1\n33\n\n5\n\n" + byteLines(32, 7),
       RowMask(), 256},
      {"n below 1 still reads one line", "65\n2\n1\n0\n\n5\n\n9\n\n", RowMask(9), 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const auto doc = loaded(c.file);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->table().mask(1, 0), c.mask);
    EXPECT_EQ(doc->settings().fontXMax, c.fontXMax);
  }
}

TEST(TableFile, ExampleFileLoadsItsRangeAndGlyphs) {
  const auto doc = loaded(readData("example/table.txt"));
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->settings().rowCount(), 3);
  EXPECT_EQ(cellText(doc->settings(), doc->table(), kCharacterColumn, 1), "A");
  EXPECT_EQ(doc->table().mask(2, 1), RowMask(5));
  // Whatever the range before: the file's first code lies below or above it.
  for (const int end : {40, 200}) {
    Document high = documentWith(100, 2, {{1}});
    testing::changeSettings(high, [&](Settings& s) { s.asciiEnd.set(end); });
    high.apply(*tableFileEdit("65\n3\n2\n1\n\n5\n4\n\n6\n9\n7\n5\n", high.settings()));
    EXPECT_EQ(high.settings().asciiStart, 65);
    EXPECT_EQ(high.settings().asciiEnd, 66);
    EXPECT_EQ(high.table().width(2), 4);
  }
}

TEST(TableFile, ClampedSettingsStillGetEveryGlyphOfTheFile) {
  // First code 250 with 9 characters: ASCII_END is clamped to 255, rows 7 to 9 lie beyond it.
  std::string file = "250\n10\n1\n1\n\n";
  for (int r = 1; r <= 9; ++r) file += std::to_string(r) + "\n";
  file += "\n";
  for (int r = 1; r <= 9; ++r) file += std::to_string(r * 10) + "\n";
  auto doc = loaded(file);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->settings().asciiEnd, 255);
  EXPECT_EQ(doc->settings().rowCount(), 7);
  testing::changeSettings(*doc, [](Settings& s) { s.asciiStart.set(247); });
  EXPECT_EQ(doc->table().width(9), 9);
  EXPECT_EQ(doc->table().mask(9, 0), RowMask(90));
}

TEST(TableFile, WidthLinesAreTheNumbersTheyWrite) {
  const auto doc = loaded("65\n2\n1\n1\n\n$10\n\n3\n\n");
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->table().width(1), 16);
}

TEST(TableFile, BadFilesFailNamingTheLineAndChangeNothing) {
  struct Case {
    const char* why;
    std::string file;
    std::string message;
  };
  const std::string digits(5000, '9');
  const std::string cppText = readData("example/expected.cpp");
  const std::string cppFirstLine = cppText.substr(0, cppText.find('\r'));
  const Case cases[] = {
      {"bad first code", "6x\n2\n1\n1\n\n5\n\n1\n\n", "'6x' is not a valid integer value"},
      {"bad row count", "65\n\n1\n1\n\n5\n\n1\n\n", "'' is not a valid integer value"},
      {"C++ text", cppText, "'" + cp1251ToUtf8(cppFirstLine) + "' is not a valid integer value"},
      {"bad width", "65\n3\n1\n1\n\n5\nfive\n\n1\n2\n", "'five' is not a valid integer value"},
      {"empty width", "65\n3\n1\n1\n\n5\n\n\n1\n2\n", "'' is not a valid integer value"},
      {"bad byte", "65\n2\n2\n1\n\n5\n\n1\n1.5\n", "'1.5' is not a valid integer value"},
      {"short file", "65\n3\n2\n1\n\n5\n4\n\n6\n9\n7\n", "'' is not a valid integer value"},
      {"huge count", "65\n2147483647\n1\n1\n\n5\n6\n\n1\n", "'' is not a valid integer value"},
      {"huge height", "65\n2\n2147483647\n1\n\n5\n\n1\n2\n", "'' is not a valid integer value"},
      {"huge byte count", "65\n2\n1\n2147483647\n\n5\n\n1\n2\n", "'' is not a valid integer value"},
      {"no rows", "65\n0\n1\n1\n\n\n\n\n\n", "'0' is not a valid row count"},
      {"negative rows", "65\n-5\n1\n1\n\n\n\n\n\n", "'-5' is not a valid row count"},
      {"negative height", "65\n2\n-5\n1\n\n5\n\n\n\n", "'-5' is not a valid glyph height"},
      {"long line", "65\n2\n1\n1\n\n5\n\n" + digits + "\n\n",
       "'" + digits.substr(0, 4096) + "\u2026' is not a valid integer value"},
      // Read whole, this is 9; cut to the first 4096 characters it read as 0.
      {"leading zeros past the limit", "65\n2\n1\n1\n\n5\n\n" + std::string(5000, '0') + "9\n\n",
       "'" + std::string(4096, '0') + "\u2026' is not a valid integer value"},
      {"a NUL and an escape sequence", "6\0" "5\n2\n1\n1\n\n5\n\n\x1b[2J\n\n"s,
       "'6\\x005' is not a valid integer value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    try {
      tableFileEdit(c.file, Settings());
      ADD_FAILURE() << "no failure";
    } catch (const Error& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

// A short text is no table unless it is a whole table file: the smallest tables are written in
// fewer than 9 lines and open again.
TEST(TableFile, FewerThanNineLinesAreATableOnlyWhenWhole) {
  for (const char* text : {"", "65\n2\n1\n1\n\n5\n\n", "65\n2\n0\n1\n\n5\n\n1\n", "65\n2\n1\n1\nx\n5\n\n1\n",
                           "65\n2\n1\n1\n\n5\n1\n\n", "one\n2\n1\n1\n\n5\n\n1\n", "65\n0\n0\n1\n\n\n",
                           "65\n3\n999999999\n999999999\n\n5\n6\n\n"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(tableFileEdit(text, Settings()).has_value());
  }
  const auto oneRow = loaded("65\n2\n1\n1\n\n5\n\n17\n");
  ASSERT_TRUE(oneRow);
  EXPECT_EQ(oneRow->settings().asciiStart.value(), 65);
  EXPECT_EQ(oneRow->settings().asciiEnd.value(), 65);
  EXPECT_EQ(oneRow->settings().fontY.value(), 1);
  EXPECT_EQ(oneRow->table().width(1), 5);
  EXPECT_EQ(oneRow->table().mask(1, 0), RowMask(17));

  // Every table of one glyph of at most one row, or of two of no rows, saved and opened again.
  for (const Document& original : {documentWith(255, 0, {{6}}), documentWith(255, 1, {{6, 0x41}}),
                                   documentWith(65, 0, {{6}, {7}})}) {
    const std::string text = exported(original, "txt");
    SCOPED_TRACE(text);
    ASSERT_LT(countLines(text), kMinTableFileLines);
    const auto back = loaded(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->settings(), original.settings());
    EXPECT_EQ(exported(*back, "txt"), text);
  }
}

}  // namespace
}  // namespace core
