/*
 * Compares exported font tables with exact expected text, from the classic cpp, asm and txt
 * layouts to the list of formats on offer. Most tests build a small document from a first code, a
 * height and one list per glyph, change a setting or a cell, and export it as a string. Headers,
 * glyph comments and byte lists are then checked, along with limits such as zero height, an empty
 * range and empty cells. Expected text is in Windows-1251 with CR LF line ends, so Cyrillic
 * literals are converted before comparing.
 */
#include "core/formats/export_text.h"

#include <gtest/gtest.h>

#include "core/formats/export_format.h"

#include "core/text/code_page.h"
#include "core/formats/classic_encoding.h"
#include "core/text/error.h"
#include "test_support.h"

namespace core {
namespace {

using testing::changeSettings;
using testing::documentWith;
using testing::exported;
using testing::readData;

// Each inner list is a glyph's width followed by its row masks: 'A' is 5 wide with rows 6 and 9,
// 'B' is 4 wide with rows 7 and 5.
Document example() { return documentWith(65, 2, {{5, 6, 9}, {4, 7, 5}}); }

TEST(ExportText, ReproducesTheThreeExampleTextsByteForByte) {
  struct Case {
    const char* format;
    const char* golden;
  };
  for (const Case c : {Case{"cpp", "example/expected.cpp"}, Case{"asm", "example/expected.asm"},
                       Case{"txt", "example/table.txt"}}) {
    SCOPED_TRACE(c.golden);
    EXPECT_EQ(exported(example(), c.format), readData(c.golden));
  }
}

// With one byte per glyph, A and B share the line ".DB 6,7" and one comment naming both; a third
// glyph has no partner and gets a line with a single byte.
TEST(ExportText, OddHeightAsmPairsGlyphsAndTheLastOneStandsAlone) {
  const std::string text = exported(documentWith(65, 1, {{5, 6}, {4, 7}}), "asm");
  const std::string block = readData("example/odd_height_block.asm");
  // The sizes are unsigned, so without this check a shorter export would make the subtraction
  // below wrap around.
  ASSERT_GE(text.size(), block.size());
  EXPECT_EQ(text.substr(text.size() - block.size()), block);

  const std::string odd = exported(documentWith(65, 1, {{5, 6}, {4, 7}, {3, 1}}), "asm");
  const std::string tail = "\r\n;ASCII:AB " + std::string(u8"СОDE ASCII:"_cp1251) +
                           "65,66\r\n.DB 6,7\r\n;ASCII:C " + std::string(u8"СОDE ASCII:"_cp1251) +
                           "67\r\n.DB 1";
  EXPECT_EQ(odd.substr(odd.size() - tail.size()), tail);
}

TEST(ExportText, SixteenBitRowsWriteTwoBytesLowFirst) {
  // 0x1FF splits into 255 and 1. The second glyph is 4 wide, yet its mask -1 gives 255,255: row
  // bits beyond the glyph's width are still written.
  const Document doc = documentWith(65, 1, {{9, 0x1FF}, {4, -1}}, 16);
  const std::string cpp = exported(doc, "cpp");
  EXPECT_NE(cpp.find("ARRAY_BITMAP [NAM_ASCII][Y_PX][NAM_BYTE_LINE]={  "), std::string::npos);
  EXPECT_NE(cpp.find("\r\n255,1,\r\n"), std::string::npos);
  EXPECT_EQ(exported(doc, "txt"),
            "65\r\n3\r\n1\r\n2\r\n\r\n9\r\n4\r\n\r\n255\r\n1\r\n255\r\n255\r\n");
}

// Up to 32 columns a row is a signed number: column 31 makes byte 3 negative. Wider rows write
// every byte of FONT_X_MAX / 8, each 0 ... 255, byte j from columns 8j ... 8j + 7.
TEST(ExportText, RowBytesAtEveryWidth) {
  struct Case {
    int fontXMax;
    std::vector<int> inked;  // pixel columns of the one row
    std::vector<int> bytes;
  };
  // Column 100 is bit 4 of byte 12, hence the 16 there. Column 31 shows the change of sign: -128
  // at 32 columns, 128 at 40.
  const Case cases[] = {
      {8, {0, 7}, {129}},
      {16, {0, 8, 15}, {1, 129}},
      {32, {0, 31}, {1, 0, 0, -128}},
      {40, {31, 39}, {0, 0, 0, 128, 128}},
      {64, {0, 32, 63}, {1, 0, 0, 0, 1, 0, 0, 128}},
      {256, {0, 100, 255}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0,
                            0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 128}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fontXMax);
    Document doc = documentWith(65, 1, {{c.fontXMax, 0}}, c.fontXMax);
    // The row is set pixel by pixel because columns past 31 do not fit the int masks that
    // documentWith() is given elsewhere here.
    RowMask row;
    for (const int column : c.inked) row.setPixel(column, true);
    doc.apply({std::nullopt, {{kFirstMaskColumn, 1, row}}});
    // The txt header holds the first code, the glyph count plus one, the height and the bytes per
    // row; the widths follow between blank lines.
    std::string expected = "65\r\n2\r\n1\r\n" + std::to_string(c.bytes.size()) +
                           "\r\n\r\n" + std::to_string(c.fontXMax) + "\r\n\r\n";
    std::string listed;
    for (const int byte : c.bytes) {
      expected += std::to_string(byte) + "\r\n";
      listed += std::to_string(byte) + ",";
    }
    EXPECT_EQ(exported(doc, "txt"), expected);
    // Drops the comma after the last byte, as neither the cpp nor the asm list ends in one.
    listed.pop_back();
    EXPECT_TRUE(exported(doc, "cpp").ends_with("\r\n" + listed + "};"));
    EXPECT_TRUE(exported(doc, "asm").ends_with(".DB " + listed));
  }
}

TEST(ExportText, HeaderNamesFontSizeAndStyle) {
  Document doc = example();
  changeSettings(doc, [](Settings& s) {
    s.fontName = "DejaVu Sans";
    s.size.set(10);
    s.bold = true;
  });
  EXPECT_TRUE(exported(doc, "cpp").starts_with(
      std::string(u8"/*имя шрифта:DejaVu Sans, размер:10 ,Жирность:True ,Наклон:False */\r\n"_cp1251)));
}

// A font's family comes from a downloaded file: it must not put code into generated source.
TEST(ExportText, ANameCannotLeaveItsComment) {
  struct Case {
    std::string name;
    std::string shown;
  };
  const Case cases[] = {
      {"X */ int injected = 1; /*", "X * / int injected = 1; / *"},
      {"a**/b", "a** /b"},
      {"Evil /* Sans", "Evil / * Sans"},
      {"*/*/", "* / * /"},
      {"line\nbreak\r\tand\x1b]0;title\x07", "line?break??and?]0;title?"},
      {"Шрифт", std::string(u8"Шрифт"_cp1251)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document doc = example();
    changeSettings(doc, [&](Settings& s) { s.fontName = c.name; });
    for (const char* format : {"cpp", "asm"}) {
      const std::string text = exported(doc, format);
      const std::string header = text.substr(0, text.find("\r\n"));
      EXPECT_NE(header.find(":" + c.shown + ", "), std::string::npos) << header;
      EXPECT_EQ(header.find("*/"), header.size() - 2) << header;  // the comment's own end only
      EXPECT_EQ(header.rfind("/*"), header.find("/*")) << header;   // and its own start
    }
  }
}

// With no rows the glyph comments and widths remain, but the byte lists are empty: asm keeps a
// bare ".DB" and txt ends after the widths.
TEST(ExportText, FontYZeroWritesNoBytes) {
  const Document doc = documentWith(65, 0, {{5}, {4}});
  EXPECT_TRUE(exported(doc, "cpp").ends_with("={  \r\n//ASCII:A CODE ASCII:65\r\n\r\n//ASCII:B CODE ASCII:66\r\n};"));
  const std::string asmText = exported(doc, "asm");
  EXPECT_TRUE(asmText.ends_with("ASCII:66\r\n.DB"));
  EXPECT_NE(asmText.find("ASCII:65\r\n.DB\r\n;ASCII:B"), std::string::npos);
  EXPECT_EQ(exported(doc, "txt"), "65\r\n3\r\n0\r\n1\r\n\r\n5\r\n4\r\n\r\n");
}

TEST(ExportText, ControlCodesBreakCommentsAndCodeZeroIsLeftOut) {
  // The glyphs are codes 0 and 1. The NUL is left out of the comment while its number 0 is still
  // printed; code 1 goes in as a raw byte.
  const Document doc = documentWith(0, 1, {{1, 1}, {2, 2}});
  const std::string cpp = exported(doc, "cpp");
  EXPECT_EQ(cpp.find('\0'), std::string::npos);
  EXPECT_TRUE(cpp.ends_with("={  \r\n//ASCII: CODE ASCII:0\r\n1,\r\n//ASCII:\x01 CODE ASCII:1\r\n2};"));
  const std::string asmText = exported(doc, "asm");
  EXPECT_EQ(asmText.find('\0'), std::string::npos);
  EXPECT_TRUE(asmText.ends_with(";ASCII:\x01 " + std::string(u8"СОDE ASCII:"_cp1251) +
                                "0,1\r\n.DB 1,2"));
  const std::string broken = exported(documentWith(10, 1, {{1, 1}}), "cpp");
  EXPECT_NE(broken.find("//ASCII:\r\n CODE ASCII:10\r\n"), std::string::npos);
}

// Another code page keeps the classic layout byte for byte; only the character in each comment
// is the page's, written as the file's Windows-1251 ('?' where that has none). The new formats
// name the page.
TEST(ExportText, ACodePageChangesOnlyTheCharactersInComments) {
  struct Case {
    CodePageId page;
    int first;
    std::string characters;  // in Windows-1251
    std::string caption;
  };
  const Case cases[] = {
      {CodePageId::Koi8R, 0xE1, "\xC0\xC1", "KOI8-R"},  // А Б
      {CodePageId::Cp1252, 0xA7, "\xA7?", "Windows-1252"},  // § is in both, ¨ only in Windows-1252
      {CodePageId::Cp866, 0x80, "\xC0\xC1", "CP866 (DOS)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    // Height 2 gives every glyph its own asm comment. An odd height would put both characters in
    // one, and the search for a colon, one character and a space would miss them.
    const Document inCp1251 = documentWith(c.first, 2, {{5, 6, 9}, {4, 7, 5}});
    Document inPage = inCp1251;
    changeSettings(inPage, [&](Settings& s) { s.codePage = c.page; });
    for (const char* format : {"cpp", "asm"}) {
      // Expected text is the Windows-1251 export with one byte swapped per comment: KOI8-R code
      // 0xE1 is the letter that Windows-1251 has at 0xC0. Any other difference between the two
      // exports fails the comparison.
      std::string expected = exported(inCp1251, format);
      for (int k = 0; k < 2; ++k) {
        const std::string code = std::to_string(c.first + k);
        const std::string before = ":" + std::string(1, static_cast<char>(c.first + k)) + " ";
        const auto at = expected.find(before);
        ASSERT_NE(at, std::string::npos) << format;
        expected.replace(at + 1, 1, 1, c.characters[static_cast<std::size_t>(k)]);
      }
      EXPECT_EQ(exported(inPage, format), expected) << format;
    }
    for (const char* format : {"c", "gfx", "bdf"}) {
      EXPECT_NE(exported(inPage, format).find(c.caption), std::string::npos) << format;
    }
  }
}

TEST(ExportText, EmptyRangeWritesTheHeaderAndEmptyArrays) {
  Document doc = example();
  // An end one below the start means no characters. The count is written as glyphs plus one, so it
  // comes out as 1 here.
  changeSettings(doc, [](Settings& s) {
    s.asciiStart.set(100);
    s.asciiEnd.set(99);
  });
  EXPECT_EQ(exported(doc, "txt"), "100\r\n1\r\n2\r\n1\r\n\r\n\r\n");
  for (const char* format : {"cpp", "asm"}) EXPECT_NE(exported(doc, format).find("NAM_SIMB 1"), std::string::npos);
  const std::string cpp = exported(doc, "cpp");
  EXPECT_NE(cpp.find("[NAM_SIMB]={};"), std::string::npos);
  EXPECT_TRUE(cpp.ends_with("={ };"));
}

// Export reads the document as it is: normalisation is an edit of its own, made before.
TEST(ExportText, WritesTheDocumentInNormalFormAndRefusesEmptyCells) {
  Document doc = example();
  // Row 1 gets a mask too wide for 8 columns and row 2 loses its width. The empty cell makes
  // write() throw; normalising turns it into 0 and cuts 300 to its low byte, 300 - 256 = 44.
  doc.apply({std::nullopt, {{kFirstMaskColumn, 1, RowMask(300)}, {kWidthColumn, 2, std::nullopt}}});
  EXPECT_THROW(findExportFormat("txt")->write(doc, {}), Error);
  doc.apply(normaliseEdit(doc));
  const std::string text = findExportFormat("txt")->write(doc, {});
  EXPECT_NE(text.find("\r\n5\r\n0\r\n\r\n44\r\n"), std::string::npos) << text;
}

TEST(ExportText, LineBreaksBecomeCrLf) {
  // A CR LF pair counts as one break, but LF followed by CR counts as two, which is why a blank
  // line appears before the e.
  EXPECT_EQ(withCrLfBreaks("a\rb\nc\r\nd\n\re"), "a\r\nb\r\nc\r\nd\r\n\r\ne");
}

TEST(ExportFormats, OneListForTheCommandLineAndTheWindow) {
  std::vector<std::string_view> ids;
  for (const ExportFormat& format : exportFormats()) ids.push_back(format.id);
  // The comparison covers order as well as content, so adding or moving a format means updating
  // this list.
  EXPECT_EQ(ids, (std::vector<std::string_view>{"cpp", "asm", "txt", "c", "avr-asm", "gfx", "bdf", "u8g2", "lvgl"}));
  EXPECT_EQ(findExportFormat("asm")->caption, "ASM");
  EXPECT_EQ(findExportFormat("bin"), nullptr);
  EXPECT_EQ(tableFileFormat().id, "txt");
}

}  // namespace
}  // namespace core
