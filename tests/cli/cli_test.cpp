/*
 * Runs the command line tool and checks what a user would see: the exit status, the text on
 * standard output and on standard error, and the files written. Two tests feed the same arguments
 * to parseCommandLine and, in one of them, to runCli as well, to pin both the thrown message and
 * its way to the user. The tests on the Cli fixture work in a scratch folder: render writes an
 * export there, convert reads it back, and the texts are compared byte for byte. Many expected
 * numbers come from particular installed fonts, so another font version or a change to an export's
 * text can change them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/actions.h"
#include "run_cli.h"
#include "cli/options.h"
#include "core/formats/classic_encoding.h"
#include "core/document/document.h"
#include "core/formats/table_file.h"
#include "scratch_folder.h"
#include "fontconfig_answer.h"

namespace cli {
using core::operator""_cp1251;
namespace {

namespace fs = std::filesystem;

// Opened in binary so that the CR LF pairs of the classic formats reach the comparison unchanged.
// A file that cannot be opened reads as an empty string, with no failure raised here.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
// Sample inputs and expected texts are read from this folder; what the tests write goes through
// Cli::path instead.
std::string data(const std::string& name) {
  return std::string(RASTERFONT_TEST_DATA) + "/" + name;
}

using testing::Result;
using testing::runCli;

// GoogleTest makes a new fixture object for each TEST_F, so the files of one test are never seen
// by another. Tests that write no files use plain TEST.
class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::freshScratchFolder("rasterfont_cli_");
  }
  // Runs after a fatal ASSERT too, so a test that stops halfway still has its folder removed.
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // Set by SetUp, so it is empty until then. One test also passes the folder itself to convert, as
  // an input that exists but is no file.
  fs::path dir_;
};

// Each case goes through twice. parseCommandLine has to throw exactly the message, and runCli has
// to turn that exception into kExitUsage with the message somewhere on standard error.
TEST(CliOptions, UsageErrorsNameTheProblem) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // Some cases also fix which check comes first: 300-10 is both out of bounds and reversed, and
  // the bounds are reported. A size in points may be 0, one in pixels starts at 1. Control bytes
  // are shown as \x escapes so that a terminal does not obey them: both the C2 9B pair and a lone
  // 9B are escaped, while the letter D0 96 stays readable.
  const Case cases[] = {
      {{}, "no command given"},
      {{"paint"}, "unknown command 'paint'"},
      {{"convert"}, "convert takes one table file"},
      {{"convert", "a.txt", "b.txt"}, "convert takes one table file"},
      {{"convert", "a.txt", "--bogus"}, "unknown option '--bogus'"},
      {{"convert", "a.txt", "--format"}, "missing value after '--format'"},
      {{"convert", "a.txt", "--format", "bin"}, "--format: 'bin' is not one of cpp, asm, txt, c, avr-asm, gfx, bdf, u8g2, lvgl"},
      {{"convert", "a.txt", "--backup"}, "--backup needs an output file (-o FILE)"},
      {{"convert", "a.txt", "--bold=yes"}, "option '--bold' takes no value"},
      {{"render", "--height", "abc"}, "--height: 'abc' is not a number"},
      {{"render", "--size", "-1"}, "--size: -1 is outside 0..255"},
      {{"render", "--range", "300-10"}, "--range: 300 is outside 0..255"},
      {{"render", "--range", "40-32"}, "--range: '40-32' is empty"},
      {{"render", "--range", "32"}, "--range: '32' is not FIRST-LAST"},
      {{"render", "--max-width", "7"}, "--max-width: 7 is outside 8..256"},
      {{"render", "--max-width", "12"}, "--max-width: 12 is not a multiple of 8; use 8 or 16"},
      {{"render", "--name", "1st"}, "--name: '1st' is no C identifier (letters, digits and _, not starting with a digit)"},
      {{"render", "--name", "my-font"}, "--name: 'my-font' is no C identifier (letters, digits and _, not starting with a digit)"},
      {{"render", "--name", std::string(64, 'f')},
       "--name: '" + std::string(64, 'f') + "' is 64 characters long; a name has at most 63"},
      {{"render", "--name", "\x1b]0;x\a"}, "--name: '\\x1B]0;x\\x07' is no C identifier (letters, digits and _, not starting with a digit)"},
      {{"render", "--layout", "\x1b[2J"}, "--layout: '\\x1B[2J' is not one of rows-lsb, rows-msb, pages"},
      {{"render", "--bogus\xc2\x9b[2J"}, "unknown option '--bogus\\xC2\\x9B[2J'"},
      {{"render", "--bogus\x9b[2J\xd0\x96"}, "unknown option '--bogus\\x9B[2J\xd0\x96'"},
      {{"render", "--layout", "columns"}, "--layout: 'columns' is not one of rows-lsb, rows-msb, pages"},
      {{"render", "--fit", "glyphs"}, "--fit: 'glyphs' is not one of cell, size"},
      {{"render", "--size", "0px"}, "--size: 0 is outside 1..255"},
      {{"render", "--size", "256px"}, "--size: 256 is outside 1..255"},
      {{"convert", "a.txt", "--check-fit"}, "--check-fit needs a font to measure: it goes with render, not convert"},
      {{"convert", "a.txt", "--fit", "cell"}, "--fit needs a font to measure: it goes with render, not convert"},
      {{"render", "--bdf-encoding", "latin1"}, "--bdf-encoding: 'latin1' is not one of unicode, codepage"},
      {{"render", "--baseline", "300"}, "--baseline: 300 is outside 0..255"},
      {{"render", "--offset", "x"}, "--offset: 'x' is not a number"},
      {{"render", "--font", "A", "--font-file", "a.ttf"},
       "--font and --font-file exclude each other"},
      {{"render", "--codepage", "latin9"},
       "--codepage: 'latin9' is not one of cp1251, cp1250, cp1252, cp866, koi8-r, koi8-u, iso-8859-1, iso-8859-2, "
       "iso-8859-5, iso-8859-15, cp437, unicode"},
      {{"fonts", "--coverage", "utf-8"},
       "--coverage: 'utf-8' is not one of cp1251, cp1250, cp1252, cp866, koi8-r, koi8-u, iso-8859-1, iso-8859-2, "
       "iso-8859-5, iso-8859-15, cp437, unicode"},
      {{"fonts", "--coverage", "unicode"}, "--coverage takes a code page: 'unicode' has no characters of its own"},
      // Unicode glyph sets: their characters named, ranges of code points that are characters.
      {{"render", "--codepage", "unicode"}, "--codepage unicode needs its characters: --chars, --chars-from or --range U+XXXX-U+YYYY"},
      {{"render", "--range", "U+0410-U+044F"}, "--range U+XXXX-U+YYYY goes with --codepage unicode"},
      {{"render", "--codepage", "unicode", "--range", "U+D7FF-U+E000"},
       "--range: 'U+D7FF-U+E000' holds surrogates (U+D800 ... U+DFFF), which are no characters"},
      {{"render", "--codepage", "unicode", "--range", "U+10FFFF-U+110000"},
       "--range: 'U+10FFFF-U+110000' reaches beyond U+10FFFF, the last code point"},
      {{"render", "--codepage", "unicode", "--chars", "ab", "--backup", "-o", "x.h"},
       "--backup writes a table file of a code page's bytes: a Unicode glyph set has none"},
      {{"render", "--chars-from", ""}, "--chars-from: the file name is empty"},
      {{"render", "extra"}, "unexpected argument 'extra'"},
      {{"fonts", "x"}, "fonts takes no arguments"},
      {{"fonts", "--bitmap", "--coverage", "cp1251"}, "--bitmap and --coverage exclude each other"},
      {{"render", "--", "--height"}, "unexpected argument '--height'"},
      {{"convert", "a.txt", "--", "b.txt"}, "convert takes one table file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      parseCommandLine(c.arguments);
      // Reached only when nothing was thrown. ADD_FAILURE records the failure without leaving the
      // test, so the remaining cases still run.
      ADD_FAILURE() << "no usage error";
    } catch (const UsageError& error) {
      EXPECT_EQ(error.what(), c.message);
    }
    const Result result = runCli(c.arguments);
    EXPECT_EQ(result.status, kExitUsage);
    EXPECT_NE(result.err.find(c.message), std::string::npos);
    // An export goes to standard output unless -o names a file, so a refused command must leave
    // that stream empty or a redirected file would hold rubbish.
    EXPECT_EQ(result.out, "");
  }
}

// Names that no header of any format may declare; each once broke a compiler although the
// export succeeded.
TEST(CliOptions, NamesThatCannotCompileAreRefusedSayingWhy) {
  struct Case {
    const char* name;
    const char* why;
  };
  // Where a name offends on several counts, the table fixes the reason given: _Atomic is a C
  // keyword too but is reported as reserved, and UINT8_MAX, a macro of stdint.h, is reported for
  // lacking a lower-case letter. memcpy_P has lower-case letters and so gets the reason about
  // declared names.
  const Case cases[] = {
      {"int", "is a keyword of C or C++"},
      {"typeof", "is a keyword of C or C++"},
      {"constexpr", "is a keyword of C or C++"},
      {"_Atomic", "is reserved to the compiler (a name may not start with _ or hold __)"},
      {"_Thread_local", "is reserved to the compiler (a name may not start with _ or hold __)"},
      {"__attribute__", "is reserved to the compiler (a name may not start with _ or hold __)"},
      {"my__font", "is reserved to the compiler (a name may not start with _ or hold __)"},
      {"_font", "is reserved to the compiler (a name may not start with _ or hold __)"},
      {"PROGMEM", "has no lower-case letter: such names are the headers' macros (avr/io.h defines hundreds)"},
      {"UINT8_MAX", "has no lower-case letter: such names are the headers' macros (avr/io.h defines hundreds)"},
      {"PORTB", "has no lower-case letter: such names are the headers' macros (avr/io.h defines hundreds)"},
      {"GFXfont", "is declared by the headers the export includes"},
      {"GFXglyph", "is declared by the headers the export includes"},
      {"uint8_t", "is declared by the headers the export includes"},
      {"size_t", "is declared by the headers the export includes"},
      {"main", "is declared by the headers the export includes"},
      {"pgm_read_byte", "is declared by the headers the export includes"},
      {"memcpy_P", "is declared by the headers the export includes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      parseCommandLine({"render", "--format", "gfx", "--name", c.name});
      ADD_FAILURE() << "no usage error";
    } catch (const UsageError& error) {
      EXPECT_EQ(error.what(), std::string("--name: '") + c.name + "' " + c.why);
    }
  }
  // Near misses that have to pass: GFXfont_ru and mainfont contain a refused name and uint8 is the
  // start of one, so the comparison has to be with the whole name.
  for (const char* name : {"font", "Font16", "my_font_8x16", "GFXfont_ru", "uint8", "mainfont"}) {
    EXPECT_TRUE(core::isFontName(name)) << name;
  }
}

// A name made from a file or a font always passes, mending its clash.
TEST(CliOptions, DerivedNamesAreAlwaysValid) {
  struct Case {
    std::string from;
    std::string name;
  };
  // The mending adds font_ in front, _font behind, or both, as for pgm_read. Lower-casing alone
  // can end a clash: memcpy_P becomes memcpy_p. A long name is cut to 53 characters, which with
  // both additions of 5 makes 63, the longest name allowed.
  const Case cases[] = {
      {"digits", "digits"},          {"uint8_t", "uint8_t_font"},   {"main", "main_font"},
      {"int", "int_font"},           {"__X__", "x"},                {"pgm_read", "font_pgm_read_font"},
      {"8x16", "font_8x16"},         {"Liberation Sans 12", "liberation_sans_12"},
      {"", "font"},                  {std::string(100, 'a'), std::string(53, 'a')},
      {"memcpy_P", "memcpy_p"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    EXPECT_EQ(core::fontNameFrom(c.from), c.name);
    // The mended name is put to the same check as the names above, so a new refused name that the
    // mending does not cover shows up here once it is in the table.
    EXPECT_TRUE(core::isFontName(core::fontNameFrom(c.from)));
  }
}

TEST(CliOptions, ValuesReachTheCommand) {
  // std::get throws when the parser returns another kind of command, which fails the test. The
  // arguments mix the forms --size=10 and --size 10, give the range in hexadecimal (0x41-0x5A is
  // 65 to 90), and pass -1 and -2, which have to be taken as values although they begin with a
  // dash.
  const auto render = std::get<RenderCommand>(parseCommandLine(
      {"render", "--font", "DejaVu Sans", "--size=10", "--bold", "--range", "0x41-0x5A",
       "--height", "16", "--max-width", "16", "--extra-width", "-1", "--offset", "-2", "--dpi",
       "72", "--format", "asm", "-o", "font.asm", "--backup"}));
  EXPECT_EQ(render.font.name, "DejaVu Sans");
  EXPECT_EQ(render.font.size, 10);
  EXPECT_TRUE(render.font.bold);
  EXPECT_FALSE(render.font.italic);
  EXPECT_EQ(render.asciiStart, 65);
  EXPECT_EQ(render.asciiEnd, 90);
  EXPECT_EQ(render.fontY, 16);
  EXPECT_EQ(render.fontXMax, 16);
  EXPECT_EQ(render.extraWidth, -1);
  EXPECT_EQ(render.offset, -2);
  EXPECT_EQ(render.dpi, 72);
  EXPECT_EQ(render.output.format->id, "asm");
  EXPECT_EQ(render.output.path, "font.asm");
  EXPECT_TRUE(render.output.backup);

  // Only the offset is given, as auto, so the other values checked here are the defaults. Auto
  // leaves the optional empty, which keeps it apart from an explicit offset of 0.
  const auto defaults = std::get<RenderCommand>(parseCommandLine({"render", "--offset", "auto"}));
  EXPECT_EQ(defaults.font.name, "Arial");
  EXPECT_EQ(defaults.asciiStart, 32);
  EXPECT_EQ(defaults.asciiEnd, 255);
  EXPECT_FALSE(defaults.offset.has_value());
  EXPECT_EQ(defaults.output.path, "-");

  // "--" ends the options, as in every POSIX tool: what follows is a file name.
  EXPECT_EQ(std::get<ConvertCommand>(parseCommandLine({"convert", "--", "-dash.txt"})).tableFile,
            "-dash.txt");
  // After the lone dashes even --help is a file name, while in the next check, without them, the
  // same word turns a render command into a request for help.
  EXPECT_EQ(std::get<ConvertCommand>(parseCommandLine({"convert", "--format", "txt", "--", "--help"}))
                .tableFile,
            "--help");
  EXPECT_TRUE(std::holds_alternative<HelpCommand>(parseCommandLine({"render", "--help"})));
  EXPECT_EQ(runCli({"--version"}).out, "rasterfont-cli " RASTERFONT_VERSION "\n");
  // --version wins over the command beside it: nothing here creates x.rfont, and the run still has
  // to succeed.
  EXPECT_EQ(runCli({"build", "x.rfont", "--version"}).status, kExitSuccess);
  const Result help = runCli({"--help"});
  EXPECT_EQ(help.status, kExitSuccess);
  // The whole line is compared, spacing included, so rewording or realigning the help text means
  // changing it here as well.
  EXPECT_NE(help.out.find("--max-width N          widest glyph in pixels, FONT_X_MAX, a multiple of 8 in 8..256"),
            std::string::npos);
}

TEST_F(Cli, ConvertReproducesTheExampleTexts) {
  struct Case {
    const char* format;
    const char* golden;
  };
  // For txt the expected text is the input file itself: reading a table and writing it again must
  // not change a byte.
  for (const Case c : {Case{"cpp", "example/expected.cpp"}, Case{"asm", "example/expected.asm"},
                       Case{"txt", "example/table.txt"}}) {
    SCOPED_TRACE(c.format);
    const Result toStdout = runCli({"convert", data("example/table.txt"), "--format", c.format});
    EXPECT_EQ(toStdout.status, kExitSuccess) << toStdout.err;
    EXPECT_EQ(toStdout.out, readFile(data(c.golden)));

    // All three formats write to the same name, so from the second round on both the output and
    // its backup replace existing files.
    const Result toFile = runCli({"convert", data("example/table.txt"), "--format", c.format, "-o",
                                  path("out"), "--backup"});
    EXPECT_EQ(toFile.status, kExitSuccess);
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(readFile(path("out")), readFile(data(c.golden)));
    // The backup is the table in txt form, whatever the output format; it is not a copy of the
    // previous output. Its name is the output's with .bak added.
    EXPECT_EQ(readFile(path("out.bak")), readFile(data("example/table.txt")));
  }
  // The example table is converted as if it came from this font. The name is given here in UTF-8
  // and has to appear in the header comment in Windows-1251, like the rest of that comment.
  const Result bold = runCli({"convert", data("example/table.txt"), "--font", "Курсив", "--size",
                              "9", "--bold", "--italic"});
  EXPECT_TRUE(bold.out.starts_with(std::string(
      u8"/*имя шрифта:Курсив, размер:9 ,Жирность:True ,Наклон:True */\r\n"_cp1251)));
}

TEST_F(Cli, ConvertFailuresExitOneWithTheMessageAndWriteNothing) {
  // Nine lines, just enough not to be refused as too short, so that reading gets as far as the
  // second width, 12a.
  std::ofstream(path("bad.txt"), std::ios::binary) << "65\r\n3\r\n2\r\n1\r\n\r\n5\r\n12a\r\n\r\n6\r\n";
  std::ofstream(path("short.txt"), std::ios::binary) << "65\r\n2\r\n";
  // The added line ends take the file well past nine lines, so its length cannot be what is
  // refused, and the message has to be the one about the missing STARTFONT.
  std::ofstream(path("font.bdf"), std::ios::binary) << "COMMENT no STARTFONT\r\n" << std::string(20, '\n');
  // The array is declared with 20 bytes while the message asks for at least 25. The declaration
  // stands on the second line, after the comment, which is the line the message has to name.
  std::ofstream(path("u8g2_font.c"), std::ios::binary)
      << "/* u8g2 font */\nconst uint8_t u8g2_font_x[20] U8G2_FONT_SECTION(\"x\") = \"\\x01\\x02\";\n" << std::string(10, '\n');
  struct Case {
    std::string input;
    std::string message;
  };
  const Case cases[] = {
      {path("bad.txt"), path("bad.txt") + ": '12a' is not a valid integer value\n"},
      {path("font.bdf"), path("font.bdf") + ", line 1: expected STARTFONT\n"},
      {path("u8g2_font.c"), path("u8g2_font.c") + ", line 2: expected a u8g2 font u8g2_font_x of at least 25 bytes\n"},
      {path("missing.txt"), "Cannot open file " + path("missing.txt") + "\n"},
      {path("short.txt"), path("short.txt") + " is not a table file: it has fewer than 9 lines\n"},
      {dir_.string(), "Cannot open file " + dir_.string() + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    // Asking for a backup too shows that neither file is begun before the input has been read and
    // accepted.
    const Result result = runCli({"convert", c.input, "-o", path("out.cpp"), "--backup"});
    EXPECT_EQ(result.status, kExitFailure);
    EXPECT_EQ(result.err, c.message);
    EXPECT_FALSE(fs::exists(path("out.cpp")));
    EXPECT_FALSE(fs::exists(path("out.cpp.bak")));
  }
  // Here the input is good and the folder of the output does not exist, so the failure comes from
  // the writing side and names the output file instead of the input.
  const Result unwritable = runCli({"convert", data("example/table.txt"), "-o", path("no/x.cpp")});
  EXPECT_EQ(unwritable.status, kExitFailure);
  EXPECT_EQ(unwritable.err, "Cannot create file " + path("no/x.cpp") + "\n");
}

TEST_F(Cli, RenderAtStartValuesRoundTripsThroughConvert) {
  const Result rendered = runCli({"render", "--format", "txt", "-o", path("font.txt")});
  ASSERT_EQ(rendered.status, kExitSuccess) << rendered.err;
  // Arial, where it is not installed, is drawn with what fontconfig gives; which glyphs the cell
  // cuts is that font's affair.
  const std::string arial = testing_support::fontconfigFamily("Arial");
  // With Arial installed there is no notice. Otherwise the notice comes first on standard error
  // and names the family that fontconfig chose, so the test holds on machines with either set of
  // fonts.
  const std::string notice = arial == "Arial" ? "" : "font \"Arial\" not installed; using \"" + arial + "\"\n";
  EXPECT_TRUE(rendered.err.starts_with(notice + "glyphs cut by the cell (")) << rendered.err;
  const std::string table = readFile(path("font.txt"));
  // The head of a table file: the first code, the number of codes plus one, the rows, the bytes
  // per row, and an empty line. Codes 32 to 255 are 224 characters, hence 225; one byte per row is
  // a cell 8 pixels wide.
  EXPECT_TRUE(table.starts_with("32\r\n225\r\n12\r\n1\r\n\r\n"));
  const Result converted = runCli({"convert", path("font.txt"), "--format", "txt"});
  EXPECT_EQ(converted.out, table);

  // Both commands are left at their defaults, so the direct export and the one that went through
  // the table file differ only if the table lost something on the way.
  const Result cpp = runCli({"render"});
  const Result cppConverted = runCli({"convert", path("font.txt")});
  EXPECT_EQ(cpp.out, cppConverted.out);
}

// A table file of many blocks (it is written as it is made, 64 KiB at a time): the same to a
// file and to standard output, and read back into the same table.
TEST_F(Cli, ALargeTableFileIsWrittenWholeAndReadsBack) {
  const std::vector<std::string> shape = {"render", "--font-file", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "--size", "40",
                                          "--range", "0-255", "--height", "64", "--max-width", "64"};
  // The three copies are made before any is extended, so the runs share the same shape and differ
  // only in format and destination.
  auto toFile = shape, toStdout = shape, cpp = shape;
  toFile.insert(toFile.end(), {"--format", "txt", "-o", path("big.txt")});
  toStdout.insert(toStdout.end(), {"--format", "txt"});
  ASSERT_EQ(runCli(toFile).status, kExitSuccess);
  const std::string table = readFile(path("big.txt"));
  // Every line whole: the head, the widths and 64 rows of 8 bytes for each of the 256 codes.
  std::vector<std::string> lines;
  // Cuts the text at each CR LF; the step of 2 skips the pair. A last piece without a line end
  // would not be collected, which is why the ending is checked separately below.
  for (std::size_t at = 0, end; (end = table.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(table.substr(at, end - at));
  }
  ASSERT_TRUE(table.ends_with("\r\n"));
  // That is 5 lines of head, 256 widths, an empty line and 131072 bytes of rows, 131334 in all.
  // ASSERT is used because the loop below would make little sense on a file of another shape.
  ASSERT_EQ(lines.size(), 5u + 256 + 1 + 256 * 64 * 8);
  // A CR or LF lost or doubled where two blocks meet would make the two counts differ.
  EXPECT_EQ(std::count(table.begin(), table.end(), '\r'), std::count(table.begin(), table.end(), '\n'));
  // Index 262 is the first row byte, after the 5 head lines, the 256 widths and the empty line.
  for (std::size_t i = 262; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // The length and character tests come before std::stoi, which throws on text that is no
    // number. The bounds admit a byte written either signed or unsigned. ASSERT stops at the first
    // bad line, which spares a report for each of the lines after it.
    ASSERT_TRUE(!line.empty() && line.size() <= 4 && line.find_first_not_of("-0123456789") == std::string::npos &&
                std::stoi(line) >= -128 && std::stoi(line) <= 255)
        << "line " << i + 1 << ": " << line;
  }
  EXPECT_EQ(runCli(toStdout).out, table);
  EXPECT_EQ(runCli({"convert", path("big.txt"), "--format", "txt"}).out, table);
  // The table file holds numbers only, so the font name and size that the header of the direct
  // export shows have to be given again on the command line.
  EXPECT_EQ(runCli({"convert", path("big.txt"), "--font", "DejaVu Sans", "--size", "40"}).out, runCli(cpp).out);
}

// The glyphs the cell cuts, on standard error; --check-fit makes them a failure, --fit cell and
// --fit size mend them, and a size in pixels is the same font as its points at 96 dpi.
TEST_F(Cli, WhatTheCellCutsIsSaidAndCanBeFitted) {
  const std::vector<std::string> menu = {"render", "--font", "DejaVu Sans", "--height", "16",
                                         "--max-width", "16", "--offset", "-2", "--format", "txt"};
  // Appends to a copy, so the shared arguments stay as they are between the runs. They hold no
  // size: each run gives its own or leaves the default.
  const auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> arguments = menu;
    arguments.insert(arguments.end(), more.begin(), more.end());
    return runCli(arguments);
  };
  // The numbers in brackets count the codes listed after them. Cuts by the cell and cuts by the
  // width are reported apart because the fitting further down mends only the first kind.
  const std::string report =
      "glyphs cut by the cell (13): 95 124 129 137 138 141 161 165 168 175 198 201 217\n"
      "glyphs cut by their width (3): 106 188 191\n"
      "the font needs FONT_Y 19 with offset 0 and FONT_X_MAX 24 to cut nothing\n";
  const Result points = with({"--size", "12"});
  EXPECT_EQ(points.status, kExitSuccess);
  EXPECT_EQ(points.err, report);
  // 12 points at 96 dpi are 12 * 96 / 72 = 16 pixels, so both the table and the report have to be
  // identical.
  const Result pixels = with({"--size", "16px"});
  EXPECT_EQ(pixels.out, points.out);
  EXPECT_EQ(pixels.err, report);

  // The same report comes first, followed by more text, so only the start is compared. With
  // --check-fit the cuts fail the run and no table is written, not even to standard output.
  const Result checked = with({"--size", "12", "--check-fit"});
  EXPECT_EQ(checked.status, kExitFailure);
  EXPECT_TRUE(checked.err.starts_with(report)) << checked.err;
  EXPECT_EQ(checked.out, "");

  // The cell grows to what the report asked for: 19 rows and 3 bytes per row, which is 24 pixels.
  // The three glyphs cut by their own width remain, are still reported, and do not count as a
  // failure for --check-fit.
  const Result cell = with({"--size", "12", "--fit", "cell", "--check-fit"});
  EXPECT_EQ(cell.status, kExitSuccess) << cell.err;
  EXPECT_EQ(cell.err, "glyphs cut by their width (3): 106 188 191\n");
  EXPECT_TRUE(cell.out.starts_with("32\r\n225\r\n19\r\n3\r\n")) << cell.out.substr(0, 20);

  // The opposite way: the cell keeps its 16 rows and 2 bytes per row, and it is the font size that
  // gives way. No --size is passed, since it is the value being looked for.
  const Result size = with({"--fit", "size", "--check-fit"});
  EXPECT_EQ(size.status, kExitSuccess) << size.err;
  EXPECT_TRUE(size.out.starts_with("32\r\n225\r\n16\r\n2\r\n"));

  const Result header = with({"--size", "12", "--format", "c"});
  EXPECT_NE(header.out.find("   Capture cut glyphs 95 124 129 137 138 141 161 165 168 175 198 201 217 by the cell "
                            "and 106 188 191 by their width.\n"),
            std::string::npos);
}

// --chars and --chars-from keep only the glyphs named, in render and convert alike; the others
// keep their place with no width and no ink. A file that is no UTF-8 text fails before any work,
// naming the file and the byte where it goes wrong.
TEST_F(Cli, GlyphSubsetsKeepOnlyTheCharactersNamed) {
  std::ofstream(path("main.c"), std::ios::binary) << "puts(\"\xD0\x91 \xE2\x82\xAC\");\n";  // Б €
  // The range starts at 0x28, the opening bracket, so the quote and the space of main.c fall below
  // it and are reported as outside, in the order they occur in the text. The euro sign is reported
  // separately because the page has no code for it at all.
  const Result rendered = runCli({"render", "--font", "DejaVu Sans", "--codepage", "koi8-r", "--range", "0x28-0xFF",
                                  "--height", "16", "--max-width", "16", "--chars", "AC", "--chars-from",
                                  path("main.c"), "--format", "txt", "-o", path("font.txt")});
  ASSERT_EQ(rendered.status, kExitSuccess) << rendered.err;
  // What the page lacks, and what the range leaves out (the line ends a source file holds are no
  // glyphs anyone asked for).
  EXPECT_EQ(rendered.err, "characters not in KOI8-R, skipped: U+20AC\ncharacters outside codes 40 ... 255, skipped: U+0022 U+0020\n");

  core::Document document;
  core::Settings settings = document.settings();
  settings.codePage = core::CodePageId::Koi8R;
  // The page is set before the table is read: the edit below is built from the document's current
  // settings, and the table file holds codes without saying which page they belong to.
  document.apply({settings, {}});
  document.apply(*core::tableFileEdit(readFile(path("font.txt")), document.settings()));
  const std::string kept = "();ACpstu\xE2";  // the page's codes of what main.c and --chars hold; 0xE2 is Б
  // Table rows count from 1, and codeOfRow gives the code a row stands for.
  for (int row = 1; row <= document.settings().characterCount(); ++row) {
    const char code = static_cast<char>(document.settings().codeOfRow(row));
    // The step through unsigned char prints codes above 127 as they are: 0xE2 shows as 226 and not
    // as a negative number where char is signed.
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(code)));
    bool ink = false;
    // A glyph has ink if any of its FONT_Y rows has a pixel set. Only dropped glyphs are tested
    // for it below; for those kept, a width above 0 is enough.
    for (int y = 0; y < document.settings().fontY; ++y) ink = ink || document.table().mask(row, y).any();
    EXPECT_EQ(document.table().width(row) > 0, kept.find(code) != std::string::npos);
    if (kept.find(code) == std::string::npos) {
      EXPECT_FALSE(ink);
    }
  }

  const Result whole = runCli({"convert", data("example/table.txt"), "--format", "gfx", "--stats", "-o", path("a.h")});
  // Glyph B is dropped but keeps its place, so the count stays at 2 glyphs. Its cost falls from 8
  // bytes to 7, and the total with it from 25 to 24.
  const Result subset = runCli({"convert", data("example/table.txt"), "--format", "gfx", "--stats", "--chars", "A",
                                "-o", path("b.h")});
  ASSERT_EQ(subset.status, kExitSuccess) << subset.err;
  EXPECT_EQ(whole.err, "flash bytes in gfx: 25 for 2 glyphs; largest glyphs: 65 'A' 8, 66 'B' 8\n");
  EXPECT_EQ(subset.err, "flash bytes in gfx: 24 for 2 glyphs; largest glyphs: 65 'A' 8, 66 'B' 7\n");
  // Nothing to keep (an empty file) empties every glyph, and says so.
  std::ofstream(path("empty.c"), std::ios::binary).flush();
  const Result none = runCli({"convert", data("example/table.txt"), "--format", "gfx", "--chars-from", path("empty.c"),
                              "-o", path("c.h")});
  ASSERT_EQ(none.status, kExitSuccess);
  EXPECT_EQ(none.err, "no characters to keep: every glyph is left empty\n");

  struct Case {
    std::string content;
    std::string message;
  };
  // The first content is built with an explicit length, since a plain literal would end at the
  // zero byte. Offsets count from 0 and point to the first byte of the faulty sequence: in D0 91
  // D0 z the letter at 0 is good, and the lead byte at 2 is named.
  const Case cases[] = {
      {std::string("ab\0c", 4), " is binary: a zero byte at offset 2"},
      {"ab\xD0", " is not UTF-8: byte 0xD0 at offset 2"},          // truncated at the end
      {"\xD0\x91\xD0z", " is not UTF-8: byte 0xD0 at offset 2"},   // a lead byte without its continuation
      {"x\x80", " is not UTF-8: byte 0x80 at offset 1"},           // a stray continuation byte
      {"\xC0\xAF", " is not UTF-8: byte 0xC0 at offset 0"},         // overlong
      {"-\xED\xA0\x80", " is not UTF-8: byte 0xED at offset 1"},    // a surrogate
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Each case overwrites the same file. The temporary stream is closed at the end of this
    // statement, so the content is on disk before the command below reads it.
    std::ofstream(path("bad.c"), std::ios::binary) << c.content;
    const Result result = runCli({"render", "--chars-from", path("bad.c"), "-o", path("bad.h")});
    EXPECT_EQ(result.status, kExitFailure);
    EXPECT_EQ(result.err, path("bad.c") + c.message + "\n");  // said before any font is looked up
    EXPECT_FALSE(fs::exists(path("bad.h")));
  }
  const Result missing = runCli({"convert", data("example/table.txt"), "--chars-from", path("none.c")});
  EXPECT_EQ(missing.status, kExitFailure);
  EXPECT_EQ(missing.err, "Cannot open file " + path("none.c") + "\n");
}

// Every export converts back: to its own format byte for byte (the font, the code page, the cut
// glyphs and the options it was written with come from the file), and to the table file as
// rendered.
TEST_F(Cli, EveryExportConvertsBack) {
  const std::vector<std::string> render = {"render", "--font", "DejaVu Sans", "--codepage", "koi8-r", "--range",
                                           "0xC0-0xDF", "--height", "15", "--max-width", "16"};
  const auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> arguments = render;
    arguments.insert(arguments.end(), more.begin(), more.end());
    return runCli(arguments);
  };
  // The reference for every format in the loop: whatever an export adds to or leaves out of the
  // glyphs, converting it to txt has to give this text.
  const Result table = with({"--format", "txt"});
  for (const char* format : {"cpp", "asm", "c", "avr-asm", "gfx", "bdf"}) {
    SCOPED_TRACE(format);
    const Result exported = with({"--format", format, "--name", "menu", "-o", path(std::string("font.") + format)});
    ASSERT_EQ(exported.status, kExitSuccess) << exported.err;
    // The classic formats do not hold the code page: the command line says it.
    std::vector<std::string> convert = {"convert", path(std::string("font.") + format), "--format", format};
    // Comparing through std::string compares the characters; two const char pointers would compare
    // addresses.
    if (format == std::string("cpp") || format == std::string("asm")) convert.insert(convert.end(), {"--codepage", "koi8-r"});
    const Result same = runCli(convert);
    EXPECT_EQ(same.status, kExitSuccess) << same.err;
    EXPECT_EQ(same.out, readFile(path(std::string("font.") + format)));
    // No code page is given here, not even for cpp and asm, because a table file holds codes only
    // and comes out the same whatever page they belong to.
    const Result asTable = runCli({"convert", path(std::string("font.") + format), "--format", "txt"});
    EXPECT_EQ(asTable.out, table.out);
  }
  // The command line wins over the file: another name, layout and size.
  const Result other = runCli({"convert", path("font.c"), "--format", "c", "--name", "other", "--layout", "pages"});
  // Reads the font.c left by the loop above. The new name has to reach the array and, in capitals,
  // the constants that size it.
  EXPECT_NE(other.out.find("other_bitmap[OTHER_COUNT][OTHER_PAGES][OTHER_COLUMNS]"), std::string::npos);
  // What the command line does not mention is still taken from the file: the codes 0xC0 to 0xDF,
  // here in decimal, and the code page.
  EXPECT_NE(other.out.find("codes 192 ... 223 of KOI8-R"), std::string::npos);
}

// A Unicode set's exports read back as the set they are: c, avr-asm and gfx by the header line
// that names its characters, converted again to the same bytes; bdf numbers by code point.
TEST_F(Cli, UnicodeSetExportsConvertBack) {
  const std::vector<std::string> render = {"render", "--font-file", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                           "--size", "12px", "--height", "14", "--max-width", "16", "--codepage",
                                           "unicode", "--chars", "Grüße °C ✓", "--range", "U+0410-U+0413"};
  for (const char* format : {"c", "avr-asm", "gfx"}) {
    SCOPED_TRACE(format);
    std::vector<std::string> arguments = render;
    arguments.insert(arguments.end(), {"--format", format, "--name", "ui", "-o", path(std::string("ui.") + format)});
    const Result exported = runCli(arguments);
    ASSERT_EQ(exported.status, kExitSuccess) << exported.err;
    const std::string text = readFile(path(std::string("ui.") + format));
    // The header lists the set sorted by code point and without repeats: the space occurs twice in
    // --chars and is named once. The four neighbouring letters are written as one range.
    EXPECT_NE(text.find("Glyph set: U+0020 U+0043 U+0047 U+0065 U+0072 U+00B0 U+00DF U+00FC U+0410-U+0413 U+2713."),
              std::string::npos)
        << text.substr(0, 400);
    // Neither the name, the code page nor the characters are given again, so equal bytes mean they
    // were all read from the file.
    const Result same = runCli({"convert", path(std::string("ui.") + format), "--format", format});
    EXPECT_EQ(same.status, kExitSuccess) << same.err;
    EXPECT_EQ(same.out, text);
  }
  // bdf: the glyph of А is numbered 1040, its code point.
  std::vector<std::string> arguments = render;
  arguments.insert(arguments.end(), {"--format", "bdf"});
  const Result bdf = runCli(arguments);
  ASSERT_EQ(bdf.status, kExitSuccess) << bdf.err;
  EXPECT_NE(bdf.out.find("\nENCODING 1040\n"), std::string::npos);
  EXPECT_NE(bdf.out.find("CHARSET_REGISTRY \"ISO10646\""), std::string::npos);
}

// u8g2 and lvgl exports of a set convert back to the same text; of a u8g2 file that holds two
// fonts, --name picks one, and without it the first is read and the other named.
TEST_F(Cli, U8g2AndLvglExportsConvertBackAndNameTheFontRead) {
  const std::vector<std::string> render = {"render", "--font-file", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                           "--size", "12px", "--height", "14", "--max-width", "16", "--codepage",
                                           "unicode", "--chars", "Grüße °C ✓"};
  for (const char* format : {"u8g2", "lvgl"}) {
    SCOPED_TRACE(format);
    std::vector<std::string> arguments = render;
    arguments.insert(arguments.end(), {"--format", format, "--name", "ui", "-o", path(std::string("ui.") + format)});
    ASSERT_EQ(runCli(arguments).status, kExitSuccess);
    const std::string text = readFile(path(std::string("ui.") + format));
    // Unlike the test above, the name is passed again here, so this comparison does not show
    // whether it would be taken from the file.
    const Result same = runCli({"convert", path(std::string("ui.") + format), "--format", format, "--name", "ui"});
    EXPECT_EQ(same.status, kExitSuccess) << same.err;
    EXPECT_EQ(same.out, text);
  }
  std::string both;
  for (const char* range : {"65-65", "66-66"}) {
    // The second character of the range picks the name: 65-65 gives letter_a, 66-66 gives
    // letter_b. The two complete exports are then simply joined, so the file holds everything an
    // export holds twice.
    const Result font = runCli({"render", "--font-file", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "--range", range,
                                "--format", "u8g2", "--name", range[1] == '5' ? "letter_a" : "letter_b"});
    ASSERT_EQ(font.status, kExitSuccess) << font.err;
    both += font.out;
  }
  std::ofstream(path("both.h"), std::ios::binary) << both;
  const Result first = runCli({"convert", path("both.h"), "--format", "bdf"});
  EXPECT_EQ(first.status, kExitSuccess) << first.err;
  EXPECT_NE(first.out.find("\nENCODING 65\n"), std::string::npos);
  // Reading the first of several fonts is a success with a notice, so a script that looks at the
  // status alone goes on with letter_a.
  EXPECT_EQ(first.err, path("both.h") + ": the file holds 2 fonts; letter_a was read, not letter_b\n");
  const Result second = runCli({"convert", path("both.h"), "--format", "bdf", "--name", "letter_b"});
  EXPECT_EQ(second.status, kExitSuccess) << second.err;
  EXPECT_NE(second.out.find("\nENCODING 66\n"), std::string::npos);
  EXPECT_EQ(second.out.find("\nENCODING 65\n"), std::string::npos);
  const Result none = runCli({"convert", path("both.h"), "--format", "bdf", "--name", "letter_c"});
  EXPECT_EQ(none.status, kExitFailure);
  // The line number depends on how many lines the two joined exports take, so a change to the
  // layout of the u8g2 export can move it.
  EXPECT_EQ(none.err, path("both.h") + ", line 23: expected a u8g2 font named letter_c, not only letter_a, letter_b\n");
}

// A bitmap font renders at its own size, whatever --size says, upright whatever --italic says,
// and --fit size has nothing to fit; fonts --bitmap lists the installed ones with their files.
TEST_F(Cli, BitmapFontsRenderAtTheirOwnSize) {
  const std::string terminus = "/usr/share/fonts/X11/misc/ter-u16n_cp1251.pcf.gz";
  // A missing font stops the test here with the package to install, instead of failing further
  // down on messages and pixels.
  ASSERT_TRUE(fs::exists(terminus)) << terminus << " is missing (Debian package xfonts-terminus)";
  const Result rendered = runCli({"render", "--font-file", terminus, "--size", "30", "--range", "0xC0-0xC0",
                                  "--height", "16", "--format", "c", "--name", "t"});
  ASSERT_EQ(rendered.status, kExitSuccess) << rendered.err;
  EXPECT_TRUE(rendered.out.starts_with("/* Terminus 16 px, codes 192 ... 192 of Windows-1251, 16 rows, 8 columns.\n"));
  // Rows of the glyph, one byte each: 0x42 is 01000010, the two stems of the letter, and 0x7E is
  // 01111110, its crossbar. They show that the font's own 16 pixel drawing was used and not one
  // scaled to the size asked for.
  EXPECT_NE(rendered.out.find("{0x3C}, {0x42}, {0x42}, {0x42}, {0x42}, {0x7E}"), std::string::npos);  // А
  // The size asked for is said to be another than the one drawn; its own size, or none, is not.
  EXPECT_EQ(rendered.err, terminus + " is a bitmap font: it is drawn at 16 px, its size nearest to the 30 pt asked for\n");
  // Both are the font's own size, as 12 points at 96 dpi are 16 pixels, so there is nothing to say
  // and the output equals that of the first run.
  for (const char* size : {"16px", "12"}) {
    const Result own = runCli({"render", "--font-file", terminus, "--size", size, "--range", "0xC0-0xC0", "--height", "16",
                               "--format", "c", "--name", "t"});
    EXPECT_EQ(own.err, "") << size;
    EXPECT_EQ(own.out, rendered.out) << size;
  }
  // Nor has it a slant: --italic is said to be left out, and the font is not called italic.
  const Result italic = runCli({"render", "--font-file", terminus, "--italic", "--range", "0xC0-0xC0", "--height", "16",
                                "--format", "c", "--name", "t"});
  ASSERT_EQ(italic.status, kExitSuccess) << italic.err;
  EXPECT_EQ(italic.err, terminus + " is a bitmap font: it has no slant, --italic is left out\n");
  EXPECT_EQ(italic.out, rendered.out);
  // A project file is held to the same rule: the option is accepted with the same notice, but the
  // project stores italic as no, so it does not claim a slant that the font cannot give.
  const Result project = runCli({"init", path("t.rfont"), "--font-file", terminus, "--italic"});
  ASSERT_EQ(project.status, kExitSuccess) << project.err;
  EXPECT_EQ(project.err, italic.err);
  EXPECT_NE(readFile(path("t.rfont")).find("\nitalic no\n"), std::string::npos);
  // An option that would be without effect is only noted, as above, but a fit that cannot be made
  // is an error, because the user asked for a result that does not exist.
  const Result fitted = runCli({"render", "--font-file", terminus, "--fit", "size"});
  EXPECT_EQ(fitted.status, kExitFailure);
  EXPECT_EQ(fitted.err, terminus + " is a bitmap font of one size: its SIZE cannot be fitted\n");
  const Result listed = runCli({"fonts", "--bitmap"});
  EXPECT_EQ(listed.status, kExitSuccess);
  EXPECT_NE(listed.out.find("Terminus, 16 px, Regular, Microsoft-CP1251: " + terminus + "\n"), std::string::npos);
}

TEST_F(Cli, RenderFromAFontFileNamesItsFamily) {
  const Result result = runCli({"render", "--font-file",
                                "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "--range",
                                "65-66", "--height", "16", "--offset", "0"});
  ASSERT_EQ(result.status, kExitSuccess) << result.err;
  // 'A' and 'B' are 11 and 10 pixels wide: FONT_X_MAX 8 cuts them.
  EXPECT_EQ(result.err, "glyphs cut by the cell (2): 65 66\n"
                        "the font needs FONT_Y 12 with offset -3 and FONT_X_MAX 16 to cut nothing\n");
  // The header takes the family from inside the font file, not from its path or from the default
  // name Arial. The size is the default, as none is given.
  EXPECT_TRUE(result.out.starts_with(std::string(u8"/*имя шрифта:DejaVu Sans, размер:12 "_cp1251)));
  EXPECT_NE(result.out.find("[NAM_SIMB]={ 8,8};"), std::string::npos);  // 11 and 10, capped at 8

  // The file exists and can be read, so the failure has to come from FreeType not recognising its
  // format, whose reason is appended to the message.
  std::ofstream(path("fake.ttf")) << "not a font";
  const Result bad = runCli({"render", "--font-file", path("fake.ttf")});
  EXPECT_EQ(bad.status, kExitFailure);
  EXPECT_EQ(bad.err, "Cannot open font file " + path("fake.ttf") + ": unknown file format\n");
}

TEST(CliFonts, ListsTheInstalledFamilies) {
  const Result result = runCli({"fonts"});
  EXPECT_EQ(result.status, kExitSuccess);
  for (const char* family : {"\nDejaVu Sans\n", "\nDejaVu Serif\n", "\nLiberation Sans\n",
                             "\nLiberation Mono\n"}) {
    // The list gets a line end in front so that its first line can match too. With a line end on
    // both sides a name matches only as a whole line: DejaVu Sans is not found in DejaVu Sans
    // Mono.
    EXPECT_NE(("\n" + result.out).find(family), std::string::npos) << family;
  }
  // DejaVu Sans Mono has all of CP437; DejaVu Serif lacks its peseta sign (0x9E, U+20A7). The
  // families that have a page are among the installed ones.
  const Result cp437 = runCli({"fonts", "--coverage", "cp437"});
  EXPECT_EQ(cp437.status, kExitSuccess);
  EXPECT_NE(("\n" + cp437.out).find("\nDejaVu Sans Mono\n"), std::string::npos) << cp437.out;
  for (const char* family : {"\nDejaVu Serif\n", "\nDejaVu Math TeX Gyre\n"}) {
    EXPECT_EQ(("\n" + cp437.out).find(family), std::string::npos) << family;
  }
  // Each family in the filtered list has to be a line of the full one, so the two listings must
  // spell names alike. An empty list would pass this loop, but the check for DejaVu Sans Mono
  // above rules that out.
  std::istringstream lines(cp437.out);
  for (std::string family; std::getline(lines, family);) {
    EXPECT_NE(("\n" + result.out).find("\n" + family + "\n"), std::string::npos) << family;
  }
}

}  // namespace
}  // namespace cli
