#include "core/formats/font_reading.h"

#include <gtest/gtest.h>

#include <random>
#include <span>

#include "core/text/error.h"
#include "core/document/table_edits.h"
#include "test_support.h"

namespace core {
namespace {

// A table of random glyphs: widths up to FONT_X_MAX, ink anywhere in the cell (at most 255
// columns of either, as gfx holds them), every fifth glyph empty.
Document randomTable(int fontXMax, int fontY, CodePageId page, unsigned seed) {
  Document document;
  Settings settings = document.settings();
  settings.asciiStart.set(60);
  settings.asciiEnd.set(fontXMax > 64 ? 75 : 100);
  settings.fontY.set(fontY);
  settings.fontXMax.set(fontXMax);
  settings.fontName = " Test */ Sans";  // a blank first: the header comment's own blank stays apart
  settings.size.set(11);
  settings.bold = true;
  settings.codePage = page;
  document.apply({settings, {}});
  std::mt19937 random(seed);
  Edit edit;
  for (int row = 1; row <= settings.characterCount(); ++row) {
    const bool empty = row % 5 == 0;
    edit.cells.push_back({kWidthColumn, row, RowMask(empty ? 0 : static_cast<int>(random() % std::min(fontXMax, 255) + 1))});
    for (int y = 0; y < fontY; ++y) {
      RowMask mask;
      for (int x = 0; x < std::min(fontXMax, 255) && !empty; ++x) mask.setPixel(x, random() % 3 == 0);
      edit.cells.push_back({kFirstMaskColumn + y, row, mask});
    }
  }
  document.apply(edit);
  document.apply(normaliseEdit(document));
  return document;
}

// Export, open, export again: the same text, and the same table.
TEST(FontReading, EveryFormatOpensAgainAsTheTableThatExportedIt) {
  struct Case {
    const char* format;
    Layout layout;
  };
  const Case formats[] = {{"txt", Layout::RowsLsb}, {"cpp", Layout::RowsLsb}, {"asm", Layout::RowsLsb},
                          {"c", Layout::RowsLsb},   {"c", Layout::RowsMsb},   {"c", Layout::Pages},
                          {"avr-asm", Layout::RowsLsb}, {"gfx", Layout::RowsLsb}, {"bdf", Layout::RowsLsb},
                          {"u8g2", Layout::RowsLsb}, {"lvgl", Layout::RowsLsb}};
  for (const int fontXMax : {8, 16, 32, 64, 256}) {
    for (const Case& c : formats) {
      const ExportFormat& format = *findExportFormat(c.format);
      // u8g2 holds a glyph in 255 bytes: random pixels wider than 32 columns take more.
      if (format.id == "u8g2" && fontXMax > 32) continue;
      if (format.id == "lvgl" && fontXMax > 128) continue;  // its advances end at 255
      const bool classic = format.id == "cpp" || format.id == "asm" || format.id == "txt";
      const Document original = randomTable(fontXMax, 11, classic ? CodePageId::Cp1251 : CodePageId::Koi8R, fontXMax);
      ExportOptions options;
      options.name = "round_trip";
      options.layout = c.layout;
      options.baseline = 8;
      options.gfxTypes = true;
      options.utf8Decoder = format.id == "c";
      options.replacement = 42;
      options.cutByCell = {61, 62};
      options.cutByWidth = {70};
      options.bdfEncoding = BdfEncoding::CodePage;
      SCOPED_TRACE(std::string(c.format) + " " + std::to_string(static_cast<int>(c.layout)) + " at " +
                   std::to_string(fontXMax));
      const std::string text = format.write(original, options);
      EXPECT_EQ(&formatOfText(text), &format);

      Document opened;  // start values: nothing of the original is left to help
      const OpenedFont read = openFontText(text, opened.settings(), "font");
      EXPECT_EQ(read.format, &format);
      EXPECT_TRUE(read.notes.empty()) << noteText(read.notes.front());
      opened.apply(read.edit);
      const Settings& settings = opened.settings();
      EXPECT_EQ(settings.asciiStart.value(), original.settings().asciiStart.value());
      EXPECT_EQ(settings.asciiEnd.value(), original.settings().asciiEnd.value());
      EXPECT_EQ(settings.fontY.value(), 11);
      EXPECT_EQ(settings.fontXMax.value(), fontXMax);
      for (int row = 1; row <= settings.characterCount(); ++row) {
        ASSERT_EQ(opened.table().width(row), original.table().width(row)) << row;
        for (int y = 0; y < 11; ++y) ASSERT_EQ(opened.table().mask(row, y), original.table().mask(row, y)) << row << "," << y;
      }
      if (!classic) {
        EXPECT_EQ(settings.fontName, " Test */ Sans");
        EXPECT_EQ(settings.codePage, CodePageId::Koi8R);
      }
      ExportOptions again = read.options;
      if (classic) again = options;  // the classic formats hold no options
      EXPECT_EQ(format.write(opened, again), text);
    }
  }
}

// A file that breaks its format fails naming the file, the line and what was expected, and a
// text of no format is a table file with the table file's own messages.
// A table file whose header asks for more than a table holds (no export writes one) opens with
// what fits, and what is left out is said rather than dropped unseen.
TEST(FontReading, ATableFileBeyondATableSaysWhatIsLeftOut) {
  const auto table = [](int first, int glyphs, int rows, int bytes) {
    std::string text = std::to_string(first) + "\n" + std::to_string(glyphs + 1) + "\n" + std::to_string(rows) + "\n" +
                       std::to_string(bytes) + "\n\n";
    for (int g = 0; g < glyphs; ++g) text += "5\n";
    text += "\n";
    for (int line = 0; line < glyphs * rows * bytes; ++line) text += "1\n";
    return text;
  };
  const struct {
    std::string text;
    std::vector<std::string> notes;
  } cases[] = {
      {table(250, 6, 2, 1), {}},
      {table(250, 10, 2, 1), {"codes 256 ... 259 were left out: a table holds codes up to 255"}},
      {table(65, 1, 300, 1), {"pixel rows 256 ... 300 of each glyph were left out: a table holds 255 rows"}},
      {table(65, 1, 2, 40), {"columns 257 ... 320 of each pixel row were left out: a table holds 256 columns"}},
      {table(65, 1, 2, 32), {}},
  };
  for (const auto& c : cases) {
    const OpenedFont read = openFontText(c.text, Settings(), "table.txt");
    ASSERT_FALSE(read.edit.empty());
    std::vector<std::string> notes;
    for (const ReadNote& note : read.notes) notes.push_back(noteText(note));
    EXPECT_EQ(notes, c.notes) << c.text.substr(0, 16);
  }
}

// A first code edited by hand so that the glyphs run past 255: those beyond have no row in the
// table, and that is said in every format, not dropped unseen.
TEST(FontReading, GlyphsRunningPast255AreSaidToBeLeftOut) {
  Document document = randomTable(8, 4, CodePageId::Cp1251, 3);  // codes 60 ... 100
  const struct {
    const char* format;
    const char* first;
    const char* moved;
  } cases[] = {
      {"cpp", ".define ST_ANSII 60/", ".define ST_ANSII 250/"},
      {"asm", ".ORG ST_ANSII 60;", ".ORG ST_ANSII 250;"},
      {"c", "_FIRST 60\n", "_FIRST 250\n"},
      {"avr-asm", "_FIRST = 60\n", "_FIRST = 250\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    ExportOptions options;
    options.name = "font";
    std::string text = findExportFormat(c.format)->write(document, options);
    const std::size_t at = text.find(c.first);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::string_view(c.first).size(), c.moved);
    const OpenedFont read = openFontText(text, Settings(), "font");
    EXPECT_EQ(read.edit.settings->asciiEnd.value(), 255);
    ASSERT_EQ(read.notes.size(), 1u);
    EXPECT_EQ(noteText(read.notes.front()), "codes 256 ... 290 were left out: a table holds codes up to 255");
    // Unmoved, it opens with nothing to say.
    EXPECT_TRUE(openFontText(findExportFormat(c.format)->write(document, options), Settings(), "font").notes.empty());
  }
}

TEST(FontReading, BrokenFilesSayWhereAndWhat) {
  Document document = randomTable(16, 3, CodePageId::Cp1251, 1);
  const auto exported = [&](const char* format) {
    ExportOptions options;
    options.name = "f";
    return findExportFormat(format)->write(document, options);
  };
  struct Case {
    std::string text;
    std::string message;
  };
  std::string cpp = exported("cpp");
  cpp.replace(cpp.find("ARRAY_WIDTH [NAM_SIMB]={ ") + 25, 1, "x");
  std::string asmText = exported("asm");
  asmText.erase(asmText.rfind(','));  // one byte short
  std::string c = exported("c");
  c.replace(c.find("0x", c.find("f_bitmap[")), 4, "zz");
  std::string gfx = exported("gfx");
  gfx.replace(gfx.find("fGlyphs, 60, 100"), 16, "fGlyphs, 60, 300");
  std::string bdf = exported("bdf");
  bdf.erase(bdf.rfind("ENDCHAR"));  // cut within the last glyph
  std::string noBaseline = exported("bdf");  // the comment that says the baseline, without its row
  noBaseline.insert(noBaseline.find("\nFONT "), "\nCOMMENT baseline at row ");
  std::string avr = exported("avr-asm");
  avr.replace(avr.find(".equ F_HEIGHT = 3"), 17, ".equ F_HEIGHT = 300");
  // Widths the arrays cannot hold: read as they stand, they would wrap when the table is normalised.
  const auto firstNumberAfter = [](std::string text, std::string_view mark, int skip, std::string_view number) {
    std::size_t at = text.find(mark) + mark.size();
    for (int i = 0; i < skip; ++i) at = text.find(',', at) + 1;
    at = text.find_first_of("0123456789", at);
    text.replace(at, text.find_first_not_of("0123456789", at) - at, number);
    return text;
  };
  const std::string negativeC = firstNumberAfter(exported("c"), "F_UNUSED = {", 0, "-4");
  std::string missingComma = exported("c");  // "5- 4" read as two numbers, the second negative
  const std::size_t widthsAt = missingComma.find_first_of("0123456789", missingComma.find("F_UNUSED = {"));
  missingComma.replace(widthsAt, missingComma.find(',', widthsAt) + 1 - widthsAt, "5-");
  const std::string wideAvr = firstNumberAfter(exported("avr-asm"), "f_widths:", 0, "300");
  const std::string wideGfx = firstNumberAfter(exported("gfx"), "fGlyphs[] PROGMEM = {", 3, "300");
  std::string movedCpp = exported("cpp"), movedAsm = exported("asm");  // first codes no table has
  movedCpp.replace(movedCpp.find("ST_ANSII 60"), 11, "ST_ANSII 300");
  movedAsm.replace(movedAsm.find("ST_ANSII 60"), 11, "ST_ANSII -3");
  const Case cases[] = {
      {cpp, "font.cpp, line 6: expected a width"},
      {asmText, "font.cpp, line 54: expected a byte for every row of NAM_SIMB - 1 glyphs of Y_PX rows"},
      {c, "font.cpp, line 32: expected a number in the bitmap"},
      {gfx, "font.cpp, line 31: expected six numbers for every code from first to last"},
      {bdf, "font.cpp, line 410: expected ENDCHAR"},
      {noBaseline, "font.cpp, line 3: expected a row"},
      {avr, "font.cpp, line 8: expected a glyph height of 0 ... 255 rows"},
      {negativeC, "font.cpp, line 25: expected widths in 0 ... 255"},
      {missingComma, "font.cpp, line 25: expected widths in 0 ... 255"},
      {wideAvr, "font.cpp, line 8: expected widths in 0 ... 255"},
      {wideGfx, "font.cpp, line 32: expected an xAdvance of 0 ... 255"},
      {movedCpp, "font.cpp, line 2: expected ST_ANSII in 0 ... 255"},
      {movedAsm, "font.cpp, line 2: expected ST_ANSII in 0 ... 255"},
      {"65\r\n2\r\n1\r\n1\r\n\r\n5\r\n\r\n1z\r\n3\r\n", "'1z' is not a valid integer value"},
      {"Hello\nworld\n1\n2\n3\n4\n5\n6\n7\n", "'Hello' is not a valid integer value"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.message);
    try {
      openFontText(test.text, document.settings(), "font.cpp");
      ADD_FAILURE() << "opened";
    } catch (const Error& error) {
      EXPECT_EQ(error.what(), test.message);
    }
  }
  // A text too short for a table file opens as nothing.
  const OpenedFont nothing = openFontText("65\n1\n", document.settings(), "short.txt");
  EXPECT_EQ(nothing.format, &tableFileFormat());
  EXPECT_TRUE(nothing.edit.empty());
}

// Each text fails to open as `fileName` with its message.
void expectRefused(std::span<const std::pair<std::string, std::string>> cases, std::string_view fileName) {
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(expected);
    try {
      openFontText(text, Settings{}, fileName);
      ADD_FAILURE() << "opened";
    } catch (const Error& error) {
      EXPECT_EQ(error.what(), expected);
    }
  }
}

// u8g2 fonts that break the format, as a hostile file would: each fails with one message naming
// the file and what is wrong, and nothing opens.
TEST(FontReading, BrokenU8g2FontsSayWhatIsWrong) {
  // One glyph, 'A': a box of 1 x 1 with its pixel set, advance 2; then the end of the glyphs up
  // to 255, a jump table of one entry and the end of the glyphs above.
  const std::vector<int> good = {1, 0, 2, 2, 2, 2, 1, 1, 3, 1, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 6,
                                 65, 4, 181, 9, 0, 0, 0, 4, 255, 255, 0, 0};
  const auto font = [](std::vector<int> bytes, const std::vector<std::pair<std::size_t, int>>& changes) {
    for (const auto& [at, value] : changes) bytes.at(at) = value;
    std::string text = "const uint8_t f[" + std::to_string(bytes.size() + 1) + "] U8G2_FONT_SECTION(\"f\") = \"";
    for (const int b : bytes) {
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%o", b);
      text += octal;
    }
    return text + "\";\n";
  };
  {
    Document document;
    const OpenedFont opened = openFontText(font(good, {}), document.settings(), "f.c");
    ASSERT_EQ(opened.format, findExportFormat("u8g2"));
    document.apply(opened.edit);
    ASSERT_EQ(document.settings().characterCount(), 1);
    EXPECT_EQ(document.table().width(1), 2);
    EXPECT_EQ(testing::pixels(document, 1, 1), (std::vector<std::string>{"#"}));
  }
  // A glyph above 255 (U+0410, the same box) after a jump table of two entries: the first block
  // ends at U+0410, the second, 5 bytes on, at 0xFFFF.
  std::vector<int> unicode = good;
  unicode.resize(29);
  for (const int b : {0, 8, 0x04, 0x10, 0, 5, 255, 255, 0x04, 0x10, 5, 181, 9, 0, 0}) unicode.push_back(b);
  const std::string message = "f.c, line 1: expected a u8g2 font f ";
  const std::pair<std::string, std::string> cases[] = {
      {"const uint8_t f[11] U8G2_FONT_SECTION(\"f\") = \"\\1\\2\\3\\4\\5\\6\\7\\10\\11\\12\";\n", message + "of at least 25 bytes"},
      {font(good, {{24, 40}}), message + "whose glyph 65 stays within the font"},
      {font(good, {{26, 25}}), message + "whose glyph U+0041 has no ink beyond its box"},  // a run of 3 in a box of 1
      {font(good, {{24, 3}}), message + "whose glyph U+0041 holds its fields"},
      {font(good, {{26, 33}}), message + "whose glyph U+0041 ends its runs within its record"},  // runs of none, repeated
      {font(good, {{4, 9}}), message + "whose header gives fields of 0 ... 8 bits (offsets and advances 1 ... 8)"},
      {font(good, {{22, 200}}), message + "whose offsets stay within its 36 bytes"},
      {font(unicode, {{32, 0x0F}}), message + "whose jump table leads to glyph 1040"},  // past it, to the end
      {font(unicode, {{31, 0}, {32, 1}, {35, 0}, {36, 2}}), message + "whose jump table leads to glyph 1040"},  // no 0xFFFF: off the end
  };
  expectRefused(cases, "f.c");
}

// LVGL fonts that break the format, as a hostile file would: one message naming the file and what
// is wrong, and nothing opens. A font of 2 bits a pixel or more is refused naming its depth.
TEST(FontReading, BrokenLvglFontsSayWhatIsWrong) {
  const auto font = [](std::string bitmapIndex, std::string glyphStart, std::string list, std::string listLength, std::string bpp,
                       std::string format) {
    return "#include \"lvgl.h\"\n"
           "static const uint8_t f_glyph_bitmap[] = {0xC0};\n"
           "static const lv_font_fmt_txt_glyph_dsc_t f_glyph_dsc[] = {\n"
           "  {.bitmap_index = 0, .adv_w = 0, .box_w = 0, .box_h = 0, .ofs_x = 0, .ofs_y = 0},\n"
           "  {.bitmap_index = " + bitmapIndex + ", .adv_w = 48, .box_w = 2, .box_h = 1, .ofs_x = 0, .ofs_y = 0},\n"
           "  {.bitmap_index = 0, .adv_w = 48, .box_w = 2, .box_h = 1, .ofs_x = 0, .ofs_y = 0},\n};\n"
           "static const uint16_t f_unicode_list_0[] = {" + list + "};\n"
           "static const lv_font_fmt_txt_cmap_t f_cmaps[] = {\n"
           "  {.range_start = 65, .range_length = 6, .glyph_id_start = " + glyphStart + ", .unicode_list = f_unicode_list_0,\n"
           "   .glyph_id_ofs_list = NULL, .list_length = " + listLength + ", .type = LV_FONT_FMT_TXT_CMAP_SPARSE_TINY},\n};\n"
           "static const lv_font_fmt_txt_dsc_t f_dsc = {.glyph_bitmap = f_glyph_bitmap, .glyph_dsc = f_glyph_dsc, .cmaps = f_cmaps,\n"
           "  .cmap_num = 1, .bpp = " + bpp + ", .bitmap_format = " + format + "};\n"
           "const lv_font_t f = {.get_glyph_dsc = lv_font_get_glyph_dsc_fmt_txt, .line_height = 4, .base_line = 1, .dsc = &f_dsc};\n";
  };
  {
    Document document;
    const OpenedFont opened = openFontText(font("0", "1", "0x0, 0x5", "2", "1", "0"), document.settings(), "f.c");
    ASSERT_EQ(opened.format, findExportFormat("lvgl"));
    document.apply(opened.edit);
    ASSERT_EQ(document.settings().characterCount(), 6);  // A ... F of Windows-1251, B ... E empty
    EXPECT_EQ(document.settings().fontY.value(), 4);
    EXPECT_EQ(document.table().width(1), 3);
    EXPECT_EQ(testing::pixels(document, 6, 3), (std::vector<std::string>{"...", "...", "##.", "..."}));
  }
  const std::string message = "f.c, line 15: expected an LVGL font f ";
  const std::pair<std::string, std::string> cases[] = {
      {font("0", "2", "0x0, 0x5", "2", "1", "0"), message + "whose character map 0 leads to glyphs it describes"},
      {font("5", "1", "0x0, 0x5", "2", "1", "0"), message + "whose glyph 1's bitmap lies within the glyph bitmap"},
      {font("0", "1", "0x5, 0x0", "2", "1", "0"), message + "whose character map 0 lists rising code points within its range"},
      {font("0", "1", "0x0, 0x5", "3", "1", "0"), message + "whose character map 0 has its unicode_list of list_length entries"},
      {font("0", "1", "0x0, 0x5", "2", "4", "0"), message + "of 1 bit per pixel, not 4: this program reads 1-bit fonts"},
      {font("0", "1", "0x0, 0x5", "2", "1", "1"), message + "of plain bitmaps: a compressed one is of 2 bits per pixel or more"},
      {"#include \"lvgl.h\"\nstatic const lv_font_fmt_txt_dsc_t f_dsc = {.bpp = 1};\n",
       "f.c, line 3: expected an LVGL font: a lv_font_fmt_txt_dsc_t and the lv_font_t that names it"},
  };
  expectRefused(cases, "f.c");
}

// What an export says of its font is no code: a name that reads like another format's marks,
// the GFX types or the decoder neither changes the format it opens as nor adds them.
TEST(FontReading, AFontNameIsNotTakenForCode) {
  // Nor is a name that reads like the notes a header comment holds after the font's own line.
  // The arrays' names, from the font's name where no --name is given, and their guard macros in
  // capitals, are no marks either.
  for (const char* name : {"typedef struct f_utf8_decode(", "a_BYTES_PER_ROW b_LAYOUT c_bitmap[", "GFXglyph GFXfont",
                           "baseline at row Arial", "x baseline at row 3", "Capture cut glyphs 66 by the cell",
                           "Aria U8G2_FONT_SECTION", "lv_font_fmt_txt_dsc_t"}) {
    Document document = randomTable(8, 3, CodePageId::Cp1251, 2);
    Settings settings = document.settings();
    settings.fontName = name;
    document.apply({settings, {}});
    for (const ExportFormat& format : exportFormats()) {
      for (const char* arrays : {"f", ""}) {
        SCOPED_TRACE(std::string(name) + " in " + std::string(format.id) + (*arrays != 0 ? "" : ", arrays named by the font"));
        ExportOptions options;
        options.name = arrays;
        const std::string text = format.write(document, options);
        const OpenedFont read = openFontText(text, Document().settings(), "font");
        EXPECT_EQ(read.format, &format);
        EXPECT_FALSE(read.options.gfxTypes);
        EXPECT_FALSE(read.options.utf8Decoder);
        EXPECT_TRUE(read.options.cutByCell.empty());
        Document again;
        again.apply(read.edit);
        EXPECT_EQ(format.write(again, read.options), text);
      }
    }
  }
}

// Another source's BDF names its font in properties, or else in its XLFD name; a font named
// neither way leaves the settings' font as it was.
TEST(FontReading, ABdfFontIsNamedByItsPropertiesOrItsXlfdName) {
  struct Case {
    const char* font;
    const char* properties;
    const char* name;
    int size;
    bool bold;
    bool italic;
  };
  const Case cases[] = {
      {"-misc-fixed-bold-o-normal--13-120-75-75-c-70-iso10646-1", "", "fixed", 13, true, true},
      {"-misc-fixed-bold-o-normal--13-120-75-75-c-70-iso10646-1",
       "FAMILY_NAME \"Fixed Wide\"\nPIXEL_SIZE 14\nWEIGHT_NAME \"Medium\"\nSLANT \"R\"\n", "Fixed Wide", 14, false, false},
      {"u8g2_font_5x7", "FAMILY_NAME \"Fixed\"\nPIXEL_SIZE 7\nWEIGHT_NAME \"DemiBold\"\nSLANT \"I\"\n", "Fixed", 7, true, true},
      {"u8g2_font_5x7", "", "Arial", 12, false, false},                                       // no name at all
      {"-misc-fixed-medium-r-normal--*-120-75-75-c-70-iso10646-1", "", "Arial", 12, false, false},  // no size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.font) + " " + c.properties);
    const std::string bdf = std::string("STARTFONT 2.1\nFONT ") + c.font + "\nSIZE 8 75 75\nFONTBOUNDINGBOX 6 8 0 -2\n" +
                            "STARTPROPERTIES 1\n" + c.properties + "ENDPROPERTIES\nCHARS 1\n" +
                            "STARTCHAR A\nENCODING 65\nDWIDTH 5 0\nBBX 1 1 0 0\nBITMAP\n80\nENDCHAR\nENDFONT\n";
    Document document;
    document.apply(openFontText(bdf, document.settings(), "font.bdf").edit);
    const Settings& settings = document.settings();
    EXPECT_EQ(settings.fontName, c.name);
    EXPECT_EQ(settings.size.value(), c.size);
    EXPECT_EQ(settings.sizeInPixels, c.size != 12);
    EXPECT_EQ(settings.bold, c.bold);
    EXPECT_EQ(settings.italic, c.italic);
  }
}

// A file names its font: the font file the settings had (a bitmap font's strike) stays only when
// the file is of that same font and size, in every format that names the font.
TEST(FontReading, AFileOfAnotherFontLeavesTheFontFileBehind) {
  Settings strike;
  strike.fontName = "Terminus";
  strike.size.set(16);
  strike.sizeInPixels = true;
  strike.fontFile = "/fonts/ter-u16n.pcf.gz";
  struct Case {
    const char* name;
    int size;
    bool pixels;
    bool keepsFile;  // in the formats that hold pixels; the classic ones hold points only
  };
  const Case cases[] = {{"Terminus", 16, true, true}, {"Terminus", 12, true, false}, {"DejaVu Sans", 16, true, false}};
  for (const Case& c : cases) {
    Document document = randomTable(8, 3, CodePageId::Cp1251, 5);
    Settings settings = document.settings();
    settings.fontName = c.name;
    settings.size.set(c.size);
    settings.sizeInPixels = c.pixels;
    document.apply({settings, {}});
    for (const ExportFormat& format : exportFormats()) {
      if (format.id == "txt") continue;  // a table file names no font: the settings' stays
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.size) + " in " + std::string(format.id));
      ExportOptions options;
      options.name = "f";
      Document opened;
      opened.apply({strike, {}});
      opened.apply(openFontText(format.write(document, options), opened.settings(), "font").edit);
      const bool classic = format.id == "cpp" || format.id == "asm";
      EXPECT_EQ(opened.settings().fontName, c.name);
      EXPECT_EQ(opened.settings().fontFile, c.keepsFile && !classic ? strike.fontFile : "");
    }
  }
}

// A GFX font as another converter writes it: other names, hex bytes, a glyph a line with
// comments, 32-bit offsets, a box reaching below the line's cell.
TEST(FontReading, GfxFontsOfOtherConvertersOpen) {
  const std::string header = R"(// Created by some converter
#include <Adafruit_GFX.h>
const uint8_t Tiny5pt7bBitmaps[] PROGMEM = {
  0xF4,             // '!'
  0x69, 0xF9, 0x90, // 'A'
  0xEF, 0x80 };

const GFXglyph Tiny5pt7bGlyphs[] PROGMEM = {
  {     0,   1,   6,   2,    0,   -5 },   // 0x21 '!'
  {     1,   4,   5,   5,    0,   -5 },   // 0x22 '"', drawn as an A
  {     4,   3,   3,   4,    1,    1 } }; // 0x23, reaches 4 rows under the baseline

const GFXfont Tiny5pt7b PROGMEM = {
  (uint8_t  *)Tiny5pt7bBitmaps,
  (GFXglyph *)Tiny5pt7bGlyphs,
  0x21, 0x23, 7 };

// Approx. 44 bytes
)";
  ASSERT_EQ(&formatOfText(header), findExportFormat("gfx"));
  Document document;
  const OpenedFont read = openFontText(header, document.settings(), "tiny.h");
  document.apply(read.edit);
  const Settings& settings = document.settings();
  EXPECT_EQ(settings.asciiStart.value(), 0x21);
  EXPECT_EQ(settings.asciiEnd.value(), 0x23);
  EXPECT_EQ(settings.fontY.value(), 7);  // yAdvance
  EXPECT_EQ(settings.fontXMax.value(), 8);
  EXPECT_EQ(read.options.name, "Tiny5pt7b");
  // The tallest glyph's top is row 0: the baseline is row 5; '#' ends on row 8 of a 7-row cell.
  ASSERT_EQ(read.notes.size(), 1u);
  EXPECT_EQ(noteText(read.notes.front()), "glyphs whose box does not fit the cell of 7 rows and 8 columns, cut: 35");
  EXPECT_EQ(testing::pixels(document, 1, 3), (std::vector<std::string>{"#..", "#..", "#..", "#..", "...", "#..", "..."}));
  EXPECT_EQ(testing::pixels(document, 2, 5), (std::vector<std::string>{
                                                 ".##..", "#..#.", "####.", "#..#.", "#..#.", ".....", "....."}));
  EXPECT_EQ(testing::pixels(document, 3, 5), (std::vector<std::string>{
                                                 ".....", ".....", ".....", ".....", ".....", ".....", ".###."}));
  EXPECT_EQ(document.table().width(1), 2);
  EXPECT_EQ(document.table().width(2), 5);
  EXPECT_EQ(document.table().width(3), 4);
}

// A BDF font written by hand: odd boxes, offsets left of the origin and under the baseline,
// glyphs numbered by Unicode that no code page holds together, read as a set of them.
TEST(FontReading, BdfFontsOfAnySourceOpen) {
  const std::string bdf =
      "STARTFONT 2.1\nFONT -misc-hand-medium-r-normal--8-80-75-75-c-60-iso10646-1\nSIZE 8 75 75\n"
      "FONTBOUNDINGBOX 6 8 -1 -2\nSTARTPROPERTIES 4\nFONT_ASCENT 6\nFONT_DESCENT 2\n"
      "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nENDPROPERTIES\nCHARS 3\n"
      "STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 5 0\nBBX 3 3 1 0\nBITMAP\n40\nA0\nE0\nENDCHAR\n"
      "STARTCHAR j\nENCODING 1081\nSWIDTH 500 0\nDWIDTH 4 0\nBBX 2 4 -1 -2\nBITMAP\n40\n40\n40\n80\nENDCHAR\n"
      "STARTCHAR smile\nENCODING 9786\nDWIDTH 6 0\nBBX 1 1 0 0\nBITMAP\n80\nENDCHAR\n"
      "ENDFONT\n";
  Document document;
  const OpenedFont read = openFontText(bdf, document.settings(), "hand.bdf");
  ASSERT_EQ(read.format, findExportFormat("bdf"));
  document.apply(read.edit);
  const Settings& settings = document.settings();
  // Its own font, not the one the settings had.
  EXPECT_EQ(settings.fontName, "hand");
  EXPECT_EQ(settings.size.value(), 8);
  EXPECT_TRUE(settings.sizeInPixels);
  // No code page holds 'A', 'й' and the smiling face together: the font opens as a Unicode set of
  // the three, coded 32, 33 and 34; nothing is left out.
  EXPECT_EQ(settings.codePage, CodePageId::Unicode);
  EXPECT_EQ(settings.glyphSet, std::u32string(U"Aй\u263A"));
  EXPECT_EQ(settings.asciiStart.value(), 32);
  EXPECT_EQ(settings.asciiEnd.value(), 34);
  EXPECT_EQ(settings.fontY.value(), 8);
  EXPECT_EQ(read.options.baseline, 6);
  ASSERT_EQ(read.notes.size(), 1u);
  EXPECT_EQ(noteText(read.notes[0]), "glyphs whose box does not fit the cell of 8 rows and 8 columns, cut: 33");
  EXPECT_EQ(testing::pixels(document, 1, 5),
            (std::vector<std::string>{".....", ".....", ".....", "..#..", ".#.#.", ".###.", ".....", "....."}));
  EXPECT_EQ(document.table().width(1), 5);
  EXPECT_EQ(document.table().width(3), 6);  // the face
  const int j = 2;
  EXPECT_EQ(document.table().width(j), 4);
  // Column -1 is cut: what is left of the descender stands at column 0.
  EXPECT_EQ(testing::pixels(document, j, 2),
            (std::vector<std::string>{"..", "..", "..", "..", "#.", "#.", "#.", ".."}));
}

// What BDF fonts of other sources do that the reader must take or refuse: u8g2's icon fonts have
// neither CHARS nor ENDFONT; a glyph never ended must not swallow the next; a code given twice
// takes its last glyph (as FreeType does) and says so; a number too long fails on its own line;
// a charset that is no code page of the program's is read through its characters.
TEST(FontReading, BdfFontsAsOtherToolsWriteThem) {
  const std::string head = "STARTFONT 2.1\nFONT -x-icons-medium-r-normal--4-40-75-75-c-40-iso10646-1\nSIZE 4 75 75\n"
                           "FONTBOUNDINGBOX 4 4 0 0\nSTARTPROPERTIES 2\nFONT_ASCENT 4\nFONT_DESCENT 0\nENDPROPERTIES\n";
  const auto glyph = [](int code, const char* rows) {
    return "STARTCHAR g" + std::to_string(code) + "\nENCODING " + std::to_string(code) + "\nDWIDTH 4 0\nBBX 4 4 0 0\nBITMAP\n" +
           rows + "ENDCHAR\n";
  };
  const std::string a = glyph(65, "F0\n90\n90\nF0\n"), b = glyph(66, "60\n60\n60\n60\n");

  // No CHARS, no ENDFONT: the end of the text ends the font.
  Document icons;
  const OpenedFont read = openFontText(head + a + b, icons.settings(), "icons.bdf");
  icons.apply(read.edit);
  EXPECT_EQ(icons.settings().asciiStart.value(), 65);
  EXPECT_EQ(icons.settings().asciiEnd.value(), 66);
  EXPECT_EQ(testing::pixels(icons, 2, 4), (std::vector<std::string>{".##.", ".##.", ".##.", ".##."}));

  // Twice 65: the last glyph, and a note naming the code.
  Document twice;
  const OpenedFont again = openFontText(head + a + glyph(65, "00\n60\n60\n00\n") + b, twice.settings(), "icons.bdf");
  twice.apply(again.edit);
  EXPECT_EQ(testing::pixels(twice, 1, 4), (std::vector<std::string>{"....", ".##.", ".##.", "...."}));
  ASSERT_EQ(again.notes.size(), 1u);
  EXPECT_EQ(noteText(again.notes[0]), "codes with more than one glyph, the last taken: 65");

  struct Case {
    std::string text;
    std::string message;
  };
  std::string unended = a;
  unended.erase(unended.find("ENDCHAR"));
  std::string longNumber = b;
  longNumber.replace(longNumber.find("DWIDTH 4"), 8, "DWIDTH 1234567890123");
  const Case broken[] = {
      {head + unended + b, "icons.bdf, line 18: expected ENDCHAR"},  // B's STARTCHAR, not a row of A
      {head + unended, "icons.bdf, line 17: expected ENDCHAR"},
      {head + a + longNumber, "icons.bdf, line 21: expected the glyph's advance"},
      {"STARTFONT 2.1\nFONTBOUNDINGBOX 99999 4 0 0\n", "icons.bdf, line 2: expected a box of 0 ... 4096 pixels each way"},
  };
  for (const Case& c : broken) {
    SCOPED_TRACE(c.message);
    try {
      openFontText(c.text, Settings(), "icons.bdf");
      ADD_FAILURE() << "opened";
    } catch (const Error& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }

  // KOI8-RU, no page of the program's, has А at 0xE1: it is Windows-1251's А (0xC0).
  const std::string cyrillic = "STARTFONT 2.1\nFONT x\nFONTBOUNDINGBOX 4 4 0 0\nSTARTPROPERTIES 2\n"
                               "CHARSET_REGISTRY \"KOI8\"\nCHARSET_ENCODING \"RU\"\nENDPROPERTIES\n" +
                               glyph(0xE1, "F0\n90\n90\nF0\n") + "ENDFONT\n";
  Document paged;
  const OpenedFont iso = openFontText(cyrillic, paged.settings(), "iso.bdf");
  paged.apply(iso.edit);
  EXPECT_EQ(paged.settings().codePage, CodePageId::Cp1251);
  EXPECT_EQ(paged.settings().asciiStart.value(), 0xC0);
  EXPECT_TRUE(iso.notes.empty());
}

// GFX headers as Adafruit's own are written: glyphs inside #if blocks (TomThumb's extended set),
// taken as a compiler takes them; and what no GFXglyph can hold, or no decoder can hand out, is
// refused where it stands instead of read wrong.
TEST(FontReading, GfxHeadersWithConditionsAndTheirLimits) {
  const auto header = [](const std::string& define, const std::string& glyphs, const std::string& font) {
    return "#define TINY_USE_EXTENDED " + define +
           "\nconst uint8_t TinyBitmaps[] PROGMEM = {\n  0xF0, /* A */\n#if (TINY_USE_EXTENDED)\n  0x90, /* B */\n"
           "#endif\n};\nconst GFXglyph TinyGlyphs[] PROGMEM = {\n" +
           glyphs + "};\nconst GFXfont Tiny PROGMEM = {(uint8_t *)TinyBitmaps, (GFXglyph *)TinyGlyphs,\n" + font + "};\n";
  };
  const std::string glyphs = "  {0, 2, 2, 3, 0, -2}, /* A */\n#if defined(TINY_USE_EXTENDED) && TINY_USE_EXTENDED > 0\n"
                             "  {1, 2, 2, 3, 0, -2}, /* B */\n#endif\n";
  const std::string last = "#if TINY_USE_EXTENDED\n  0x41, 0x42, 3\n#else\n  0x41, 0x41, 3\n#endif\n";
  for (const auto& [define, count] : {std::pair{"0", 1}, std::pair{"1", 2}}) {
    SCOPED_TRACE(define);
    Document document;
    const OpenedFont read = openFontText(header(define, glyphs, last), document.settings(), "tiny.h");
    document.apply(read.edit);
    EXPECT_EQ(document.settings().asciiEnd.value(), 0x40 + count);
    EXPECT_EQ(testing::pixels(document, 1, 2), (std::vector<std::string>{"##", "##", ".."}));
  }
  struct Case {
    std::string text;
    std::string message;
  };
  const std::string one = "  {0, 2, 2, 3, 0, -2},\n";
  const Case cases[] = {
      {header("0", one, "-65, 0x41, 3"), "tiny.h, line 11: expected a first code in 0 ... 255"},
      {header("0", one, "0x41, 0x41, -8"), "tiny.h, line 11: expected a yAdvance of 0 ... 255"},
      {header("0", one, "0x41, 70000, 3"), "tiny.h, line 11: expected a last code not below the first, at most 65535"},
      {header("0", "  {0, 300, 2, 3, 0, -2},\n", "0x41, 0x41, 3"), "tiny.h, line 9: expected a glyph box of 0 ... 255 pixels each way"},
      {header("0", "  {0, 2, 2, 3, -200, -2},\n", "0x41, 0x41, 3"), "tiny.h, line 9: expected offsets of -128 ... 127"},
      {header("0", "#if TINY_USE_EXTENDED > sizeof(int)\n" + one + "#endif\n", "0x41, 0x41, 3"),
       "tiny.h, line 9: expected an #if of numbers, macros and defined(NAME)"},
      {header("0", "#ifdef TINY_USE_EXTENDED\n" + one, "0x41, 0x41, 3"), "tiny.h, line 14: expected #endif"},
      {header("0", one + "#endif\n", "0x41, 0x41, 3"), "tiny.h, line 10: expected an #if before #endif"},
      {"#define Tiny_REPLACEMENT 999\n" + header("0", one, "0x41, 0x41, 3"),
       "tiny.h, line 1: expected Tiny_REPLACEMENT in 0 ... 255"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      openFontText(c.text, Settings(), "tiny.h");
      ADD_FAILURE() << "opened";
    } catch (const Error& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

// An italic GFX font's glyphs may start left of the pen (a negative xOffset): that ink is kept
// by moving the glyph right into the cell, not cut and named.
TEST(FontReading, GfxInkLeftOfThePenIsKept) {
  const std::string header = R"(const uint8_t SlantBitmaps[] PROGMEM = { 0x4A, 0x80, 0x80 };
const GFXglyph SlantGlyphs[] PROGMEM = {
  {0, 3, 3, 3, -1, -3},   // 'A': its first column lies left of the pen
  {2, 1, 1, 2, 0, -1} };  // 'B'
const GFXfont Slant PROGMEM = {(uint8_t *)SlantBitmaps, (GFXglyph *)SlantGlyphs, 0x41, 0x42, 4};
)";
  Document document;
  const OpenedFont read = openFontText(header, document.settings(), "slant.h");
  document.apply(read.edit);
  EXPECT_TRUE(read.notes.empty()) << noteText(read.notes.front());
  // 0x4A 0x80 = 010 010 101 (0...): rows ".#.", ".#.", "#.#" from column 0 of the cell.
  EXPECT_EQ(testing::pixels(document, 1, 3), (std::vector<std::string>{".#.", ".#.", "#.#", "..."}));
  EXPECT_EQ(document.table().width(1), 3);
}

// A bad .equ value fails on its own line, not on line 1 of the value alone.
TEST(FontReading, AvrAssemblerFailsOnTheLineOfItsBadEqu) {
  Document document = testing::documentWith(65, 2, {{3, 1, 2}});
  ExportOptions options;
  options.name = "f";
  std::string text = findExportFormat("avr-asm")->write(document, options);
  const std::size_t at = text.find(".equ F_HEIGHT = 2");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 17, ".equ F_HEIGHT = 1234567890123456");
  const std::size_t line = static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n')) + 1;
  try {
    openFontText(text, Settings(), "f.asm");
    ADD_FAILURE() << "opened";
  } catch (const Error& error) {
    EXPECT_EQ(error.what(), "f.asm, line " + std::to_string(line) + ": expected a number after .equ F_HEIGHT =");
  }
  ASSERT_GT(line, 1u);
}

}  // namespace
}  // namespace core
