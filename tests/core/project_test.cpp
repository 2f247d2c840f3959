#include "core/document/glyph_set.h"
#include "core/document/project.h"

#include <gtest/gtest.h>

#include "core/text/error.h"
#include "core/document/table_edits.h"
#include "test_support.h"

namespace core {
namespace {

using testing::changed;
using testing::documentWith;

// Columns first ... last of a row.
RowMask columns(int first, int last) {
  RowMask mask;
  for (int x = first; x <= last; ++x) mask.setPixel(x, true);
  return mask;
}

Project sampleProject() {
  Project project;
  Settings& s = project.settings;
  s.fontName = "DejaVu Sans Mono";
  s.fontFile = "fonts/ter-u16n_cp1251.pcf.gz";
  s.size.set(16);
  s.sizeInPixels = true;
  s.bold = true;
  s.codePage = CodePageId::Koi8R;
  s.asciiStart.set(0xC0);
  s.asciiEnd.set(0xDF);
  s.fontY.set(16);
  s.fontXMax.set(24);
  s.autoOffset = false;
  s.offset.set(-2);
  s.addPixelsX.set(1);
  project.format = findExportFormat("gfx");
  project.options.name = "menu";
  project.options.baseline = 13;
  project.options.gfxTypes = true;
  s.dpi = 200;
  project.keep = U"AБ0321";
  project.checkFit = true;
  project.corrections = {{0xC9, std::nullopt, {{0, columns(3, 4), {}}}},
                         {0xD9, 14,
                          {{13, {}, columns(0, 0)}, {14, columns(1, 5), columns(0, 0)}, {15, columns(1, 5), columns(0, 0)}}}};
  return project;
}

// A project written and read again is the same project, and writes the same text.
TEST(Project, WritesAndReadsEverySetting) {
  const Project project = sampleProject();
  const std::string text = writeProject(project);
  EXPECT_EQ(text,
            "rasterfont-project 1\nfont DejaVu Sans Mono\nfont-file fonts/ter-u16n_cp1251.pcf.gz\nsize 16px\nbold yes\n"
            "italic no\ncodepage koi8-r\nrange 192-223\nheight 16\nmax-width 24\noffset -2\nextra-width 1\ndpi 200\n"
            "keep U+0030-U+0033 U+0041 U+0411\ncheck-fit yes\nformat gfx\n"
            "option name menu\noption baseline 13\noption gfx-types yes\nglyph 201 set 3-4,0\n"
            "glyph 217 width 14 set 1-5,14-15 clear 0,13-15\n");
  const Project read = readProject(text);
  EXPECT_EQ(read.settings, project.settings);
  EXPECT_EQ(read.keep, U"0123AБ");
  EXPECT_TRUE(read.checkFit);
  EXPECT_EQ(read.format, project.format);
  EXPECT_EQ(read.options.name, "menu");
  EXPECT_EQ(read.options.baseline, 13);
  EXPECT_TRUE(read.options.gfxTypes);
  EXPECT_EQ(read.corrections, project.corrections);
  EXPECT_EQ(writeProject(read), text);
  // Blank lines and comments are passed over; the order of the keys is free.
  const Project commented = readProject("# a comment\n\nrasterfont-project 1\nheight 10\n# more\nfont Liberation Sans\n");
  EXPECT_EQ(commented.settings.fontY.value(), 10);
  EXPECT_EQ(commented.settings.fontName, "Liberation Sans");
  EXPECT_EQ(commented.settings.dpi, 96);
  EXPECT_FALSE(commented.keep);
  EXPECT_FALSE(commented.checkFit);
  // A byte order mark before the first line is no part of it.
  EXPECT_EQ(readProject("\xEF\xBB\xBFrasterfont-project 1\nheight 9\n").settings.fontY.value(), 9);
  // Pixels as projects wrote them before: one by one, in any order, each as often as given.
  const Project single = readProject("rasterfont-project 1\nglyph 65 set 4,1 3,1 3,1 clear 0,1 0,2\n");
  EXPECT_EQ(single.corrections, (std::vector<GlyphCorrection>{
                                    {65, std::nullopt, {{1, columns(3, 4), columns(0, 0)}, {2, {}, columns(0, 0)}}}}));
}

// A Unicode set is kept as its characters, in code point order, each once; it gives the range.
TEST(Project, AUnicodeSetIsItsCharacters) {
  Project project;
  setGlyphSet(project.settings, U"€Grüße ✓ Привет°");
  EXPECT_EQ(project.settings.glyphSet, U" Ger°ßüПвеирт€✓");
  const std::string text = writeProject(project);
  EXPECT_NE(text.find("\ncodepage unicode\nchars U+0020 U+0047 U+0065 U+0072 U+00B0 U+00DF U+00FC U+041F U+0432 "
                      "U+0435 U+0438 U+0440 U+0442 U+20AC U+2713\nrange 32-46\n"),
            std::string::npos)
      << text;
  const Project read = readProject(text);
  EXPECT_EQ(read.settings, project.settings);
  EXPECT_EQ(readProject("rasterfont-project 1\ncodepage unicode\nchars U+0410-U+044F U+0401\n").settings.asciiEnd.value(), 32 + 65 - 1);
  // Ranges of code points: surrogates and what lies beyond U+10FFFF are none.
  EXPECT_EQ(codePointRange("U+0041-U+0043"), U"ABC");
  EXPECT_EQ(codePointRange("u+1f600"), U"\U0001F600");
  for (const char* bad : {"U+D7FF-U+E000", "U+110000", "U+0043-U+0041", "0041", "U+00G1"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(codePointRange(bad), Error);
  }
}

// Corrections are written in runs and rectangles: a table inked all over where its capture was
// empty, at the largest shape, takes a line a glyph, and reads back the same.
TEST(Project, CorrectionsOfTheLargestTableStaySmall) {
  Document captured;
  captured.apply({changed(captured,
                          [](Settings& s) {
                            s.asciiStart.set(0), s.asciiEnd.set(255), s.fontY.set(255), s.fontXMax.set(256);
                          }),
                  {}});
  captured.apply(normaliseEdit(captured));
  const auto edit = [&](const std::function<RowMask(int code, int row)>& ink) {
    Document edited = captured;
    Edit all;
    for (int row = 1; row <= 256; ++row) {
      all.cells.push_back({kWidthColumn, row, RowMask(256)});
      for (int y = 0; y < 255; ++y) all.cells.push_back({kFirstMaskColumn + y, row, ink(row - 1, y)});
    }
    edited.apply(all);
    Project project;
    project.corrections = correctionsOf(captured, edited);
    return project;
  };
  const Project inked = edit([](int, int) { return ~RowMask(); });
  const std::string text = writeProject(inked);
  EXPECT_LT(text.size(), 16u << 10);
  EXPECT_NE(text.find("\nglyph 65 width 256 set 0-255,0-254\n"), std::string::npos);
  EXPECT_EQ(readProject(text).corrections, inked.corrections);

  // Every other pixel, shifted a column each row: nothing joins, and the project would be far
  // larger than a project may be. It is refused when written, not found unreadable later.
  const Project checkered = edit([](int code, int y) {
    RowMask mask;
    for (int x = (code + y) % 2; x < 256; x += 2) mask.setPixel(x, true);
    return mask;
  });
  try {
    writeProject(checkered);
    ADD_FAILURE() << "written";
  } catch (const Error& error) {
    EXPECT_TRUE(std::string(error.what()).starts_with("A project is at most 16 MiB: its corrections of glyphs 0 ... "))
        << error.what();
  }
}

// A bad project fails on its line, saying why.
TEST(Project, BadLinesSayWhy) {
  struct Case {
    std::string text;
    std::string message;
  };
  const std::string head = "rasterfont-project 1\n";
  const Case cases[] = {
      {"font X\n", "line 1: expected \"rasterfont-project 1\""},
      {head + "colour red\n", "line 2: unknown key 'colour'"},
      {head + "height 12\nheight 13\n", "line 3: 'height' is given twice"},
      {head + "height 300\n", "line 2: height 300 is outside 0 ... 255"},
      {head + "max-width 12\n", "line 2: max-width 12 is outside 8 ... 256 in steps of 8"},
      {head + "size 12\n", "line 2: size '12' is neither 12pt nor 16px"},
      {head + "size 0px\n", "line 2: size 0 is outside 1 ... 255"},
      {head + "bold maybe\n", "line 2: bold 'maybe' is neither yes nor no"},
      {head + "range 40-32\n", "line 2: range '40-32' is empty"},
      {head + "codepage latin9\n", "line 2: code page 'latin9' is not one of cp1251, cp1250, cp1252, cp866, koi8-r, "
                                   "koi8-u, iso-8859-1, iso-8859-2, iso-8859-5, iso-8859-15, cp437, unicode"},
      {head + "codepage unicode\n", "line 2: The glyph set is empty: name its characters (--chars, --chars-from, --range U+XXXX-U+YYYY)"},
      {head + "chars U+0041\n", "line 2: chars go with codepage unicode"},
      {head + "codepage unicode\nchars U+E000-U+1FFFF\n", "line 3: A glyph set of 73728 characters: a set holds at most 65535"},
      {head + "height 255\nmax-width 256\ncodepage unicode\nchars U+10000-U+18FFF\n",
       "line 5: A glyph set of 36864 characters at 256 x 255 pixels holds 286 MiB of pixels: a set's table holds at most 256 MiB"},
      {head + "codepage unicode\nchars U+0041\nglyph 65567 set 1,1\n", "line 4: code 65567 is outside 0 ... 65566"},
      {head + "offset x\n", "line 2: offset 'x' is not a number"},
      {head + "format gfx\noption layout pages\n", "line 3: option 'layout' is not one the gfx format takes"},
      {head + "format c\noption layout diagonal\n", "line 3: layout: 'diagonal' is not one of rows-lsb, rows-msb, pages"},
      {head + "glyph 300 set 1,1\n", "line 2: code 300 is outside 0 ... 255"},
      {head + "glyph 65 set 1,1 paint 2,2\n", "line 2: 'paint' is no width, set or clear of a glyph"},
      {head + "glyph 65 set 1,300\n", "line 2: pixel 1,300 is outside 0 ... 255, 0 ... 254 (or not COLUMN,ROW, "
                                      "FIRST-LAST,ROW or FIRST-LAST,TOP-BOTTOM)"},
      {head + "glyph 65 width 3\nglyph 65 set 1,1\n", "line 3: glyph 65 is given twice"},
      // Numbers beyond 32 bits are out of range, not taken modulo 2^32 (65, 5).
      {head + "glyph 4294967361 set 1,1\n", "line 2: code 4294967361 is outside 0 ... 255"},
      {head + "glyph 65 width 4294967301\n", "line 2: width 4294967301 is outside 0 ... 65535"},
      {head + "glyph 65 width 3 width 4\n", "line 2: glyph 65 has two widths"},
      {head + "glyph 65 set 3-1,0\n", "line 2: pixel 3-1,0 is outside 0 ... 255, 0 ... 254 (or not COLUMN,ROW, "
                                      "FIRST-LAST,ROW or FIRST-LAST,TOP-BOTTOM)"},
      {head + "glyph 65 set 0-256,0\n", "line 2: pixel 0-256,0 is outside 0 ... 255, 0 ... 254 (or not COLUMN,ROW, "
                                        "FIRST-LAST,ROW or FIRST-LAST,TOP-BOTTOM)"},
      {head + "format c\noption name a\noption name b\n", "line 4: option 'name' is given twice"},
      {head + "dpi 0\n", "line 2: dpi 0 is outside 1 ... 2400"},
      {head + "check-fit perhaps\n", "line 2: check-fit 'perhaps' is neither yes nor no"},
      {head + "keep A\n", "line 2: character 'A' is not U+XXXX"},
      {head + "keep U+D800\n", "line 2: 'U+D800' is no character"},
      {head + "keep U+110000\n", "line 2: 'U+110000' is no character"},
      {head + "keep U+0042-U+0041\n", "line 2: characters 'U+0042-U+0041' are an empty range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      readProject(c.text);
      ADD_FAILURE() << "read";
    } catch (const Error& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

// A value that would break its line (a font's family or file may hold a line break) is refused
// when the project is written, not found unreadable when it is opened.
TEST(Project, ALineBreakInAValueIsRefused) {
  struct Case {
    void (*spoil)(Project&);
    std::string message;
  };
  const Case cases[] = {
      {[](Project& p) { p.settings.fontName = "Deja\nVu"; },
       "A project keeps the font's name on one line: Deja\\x0AVu holds a line break"},
      {[](Project& p) { p.settings.fontFile = "fonts/a\r\nb.ttf"; },
       "A project keeps the font file on one line: fonts/a\\x0D\\x0Ab.ttf holds a line break"},
      {[](Project& p) { p.options.name = "menu\nglyph 65 width 3"; },
       "A project keeps an option's value on one line: menu\\x0Aglyph 65 width 3 holds a line break"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Project project = sampleProject();
    c.spoil(project);
    try {
      writeProject(project);
      ADD_FAILURE() << "written";
    } catch (const Error& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

// Corrections are what the edited table differs in from the capture; applied to that capture
// they give the edited table, applied to a capture of another cell they go where they fit and
// the others are reported and kept.
TEST(Project, CorrectionsSurviveAnotherCell) {
  const Document captured = documentWith(65, 3, {{5, 6, 9, 0}, {4, 7, 5, 1}, {3, 1, 1, 1}});
  Document edited = captured;
  edited.apply({std::nullopt,
                {{kFirstMaskColumn + 2, 1, RowMask(0b10000)},  // A: a pixel set in row 2 at column 4
                 {kFirstMaskColumn + 0, 2, RowMask(6)},        // B: column 0 of row 0 cleared
                 {kWidthColumn, 3, RowMask(6)}}});             // C: a width of its own
  const std::vector<GlyphCorrection> corrections = correctionsOf(captured, edited);
  ASSERT_EQ(corrections.size(), 3u);
  EXPECT_EQ(corrections[0], (GlyphCorrection{65, std::nullopt, {{2, columns(4, 4), {}}}}));
  EXPECT_EQ(corrections[1], (GlyphCorrection{66, std::nullopt, {{0, {}, columns(0, 0)}}}));
  EXPECT_EQ(corrections[2], (GlyphCorrection{67, 6, {}}));

  Document again = captured;
  const AppliedCorrections same = applyCorrections(again, corrections);
  EXPECT_TRUE(same.beyondCell.empty() && same.outsideRange.empty());
  again.apply(same.edit);
  for (int row = 1; row <= 3; ++row) {
    EXPECT_EQ(again.table().width(row), edited.table().width(row));
    for (int y = 0; y < 3; ++y) EXPECT_EQ(again.table().mask(row, y), edited.table().mask(row, y));
  }

  // Two rows and codes 66 ... 67 only: A is outside the range, B's row 0 still fits.
  const Document smaller = documentWith(66, 2, {{4, 7, 5}, {3, 1, 1}});
  const AppliedCorrections moved = applyCorrections(smaller, corrections);
  EXPECT_EQ(moved.outsideRange, std::vector<int>{65});
  EXPECT_TRUE(moved.beyondCell.empty());
  EXPECT_EQ(correctionsNote(moved, smaller.settings()),
            "corrections not applied: 65 (outside the range 66 ... 67, kept in the project)");
  // One row: A's pixel in row 2 no longer fits.
  const Document flat = documentWith(65, 1, {{5, 6}, {4, 7}, {3, 1}});
  const AppliedCorrections cut = applyCorrections(flat, corrections);
  EXPECT_EQ(cut.beyondCell, std::vector<int>{65});
  // Kept whole for a cell it fits, not applied in part; B and C still fit.
  EXPECT_TRUE(std::none_of(cut.edit.cells.begin(), cut.edit.cells.end(), [](const CellEdit& e) { return e.row == 1; }));
  EXPECT_EQ(cut.edit.cells.size(), 4u);  // B and C: a width and one row each
  EXPECT_EQ(correctionsNote(cut, flat.settings()),
            "corrections not applied: 65 (pixels beyond the cell of 8 x 1, kept in the project)");
}

TEST(Project, ItsExtensionInAnyCase) {
  for (const char* name : {"menu.rfont", "menu.RFONT", "dir.x/Menu.RFont"}) EXPECT_TRUE(isProjectFile(name)) << name;
  for (const char* name : {"menu.rfont.bak", "rfont", "menu.txt", ""}) EXPECT_FALSE(isProjectFile(name)) << name;
}

// A font file beside or below the project is kept relative to it, anywhere else as it is.
TEST(Project, FontFilesMoveWithTheProject) {
  EXPECT_EQ(fontFileForProject("/work/fonts/a.pcf", "/work/project.rfont"), "fonts/a.pcf");
  EXPECT_EQ(fontFileForProject("/usr/share/fonts/a.pcf", "/work/project.rfont"), "/usr/share/fonts/a.pcf");
  EXPECT_EQ(fontFileOfProject("fonts/a.pcf", "/work/project.rfont"), "/work/fonts/a.pcf");
  EXPECT_EQ(fontFileOfProject("/usr/share/fonts/a.pcf", "/work/project.rfont"), "/usr/share/fonts/a.pcf");
  EXPECT_EQ(fontFileOfProject("", "/work/project.rfont"), "");
}

}  // namespace
}  // namespace core
