// The formats for compilers, assemblers and display libraries, read by the real tools: host gcc
// and g++, avr-gcc and avr-g++, avra, FreeType and bdftopcf. Each host program reads every
// glyph back in its layout, and the pixels must be the table's. A tool that is missing fails its
// test, saying which package brings it: ./rasterfont.sh installs them.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <sstream>
#include <string_view>

#include "core/document/glyph_set.h"
#include "core/font/capture.h"
#include "core/formats/classic_encoding.h"
#include "core/document/document.h"
#include "core/formats/flash_budget.h"
#include "core/formats/font_reading.h"
#include "core/text/error.h"
#include "core/document/glyph_subset.h"
#include "core/document/glyph_width.h"
#include "core/formats/export_format.h"
#include "core/document/table_edits.h"
#include "render/freetype_rasterizer.h"
#include "scratch_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct ToolRun {
  int status = -1;
  std::string output;  // standard output and error together
};

// Runs a tool found on PATH; a missing one fails the test naming the package that brings it.
ToolRun run(const std::vector<std::string>& command, const fs::path& directory) {
  static const std::map<std::string, std::string> kPackages = {
      {"gcc", "gcc"},         {"g++", "g++"},         {"avr-gcc", "gcc-avr"}, {"avr-g++", "gcc-avr"},
      {"avra", "avra"},       {"avr-objcopy", "binutils-avr"}, {"avr-objdump", "binutils-avr"}, {"avr-size", "binutils-avr"}, {"bdftopcf", "xfonts-utils"},
      {"python3", "python3"}, {"simavr", "simavr"}, {"timeout", "coreutils"},
  };
  ToolRun result;
  const std::string tool = command.front();
  // `timeout SECONDS TOOL ...` needs both.
  for (const std::string& needed : {tool, tool == "timeout" && command.size() > 2 ? command[2] : tool}) {
    const bool onPath = needed.find('/') == std::string::npos;
    if (onPath && std::system(("command -v " + needed + " > /dev/null 2>&1").c_str()) != 0) {
      ADD_FAILURE() << needed << " is not installed (Debian package " << kPackages.at(needed)
                    << "); ./rasterfont.sh test installs it";
      return result;
    }
  }
  const fs::path log = directory / "tool.log";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<std::string> arguments = command;
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const fs::path previous = fs::current_path();
  fs::current_path(directory);
  pid_t pid = 0;
  if (posix_spawnp(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  fs::current_path(previous);
  posix_spawn_file_actions_destroy(&actions);
  std::ifstream in(log);
  result.output.assign(std::istreambuf_iterator<char>(in), {});
  return result;
}

void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// What a program wrote to its UART, from simavr's log: each piece in colour
// ("\x1b[32m" ... "\n\x1b[0m"), at most 255 characters long, a newline shown as '.' ending one.
std::string uartText(const std::string& log) {
  static constexpr std::string_view kOpen = "\x1b[32m", kClose = "\n\x1b[0m";
  std::string text;
  for (std::size_t at = log.find(kOpen); at != std::string::npos; at = log.find(kOpen, at)) {
    at += kOpen.size();
    const std::size_t end = log.find(kClose, at);
    if (end == std::string::npos) break;
    text += log.substr(at, end - at);
    at = end;
  }
  std::replace(text.begin(), text.end(), '.', '\n');
  return text;
}

// A table captured from DejaVu Sans: glyphs of every shape, up to the width asked for.
core::Document captured(int first, int last, int fontXMax, int size) {
  core::Document document;
  core::Settings settings = document.settings();
  settings.fontName = "DejaVu Sans";
  settings.asciiStart.set(first);
  settings.asciiEnd.set(last);
  settings.fontY.set(size * 4 / 3 + 4);
  settings.fontXMax.set(fontXMax);
  settings.size.set(size);
  document.apply({settings, {}});
  render::FreeTypeRasterizer rasterizer;
  core::refresh(document, rasterizer);
  document.apply(core::captureEdit(document.settings(), rasterizer));
  document.apply(core::normaliseEdit(document));
  return document;
}

// The table's glyphs as the readers print them: per glyph its code and width, then FONT_Y
// lines of FONT_X_MAX pixels, '#' for ink.
std::string expectedPixels(const core::Document& document) {
  const core::Settings& settings = document.settings();
  std::string text;
  for (int row = 1; row <= settings.characterCount(); ++row) {
    text += std::to_string(settings.asciiStart + row - 1) + " " + std::to_string(document.table().width(row)) + "\n";
    for (int y = 0; y < settings.fontY; ++y) {
      const core::RowMask mask = document.table().mask(row, y);
      for (int x = 0; x < settings.fontXMax; ++x) text += mask.pixel(x) ? '#' : '.';
      text += '\n';
    }
  }
  return text;
}

class FormatClients : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::freshScratchFolder("rasterfont_clients_");
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }
  // Compiles and links; returns whether the tool said nothing and succeeded.
  bool build(const std::vector<std::string>& command) {
    const ToolRun result = run(command, dir_);
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output, "") << "the compiler warned";
    return result.status == 0 && result.output.empty();
  }
  std::string runProgram(const std::string& program) {
    const ToolRun result = run({"./" + program}, dir_);
    EXPECT_EQ(result.status, 0);
    return result.output;
  }

  fs::path dir_;
};

// c, in every layout: compiles with no warning as C and C++ on the host and for AVR, from two
// translation units of one program; on the host the program reads every glyph back.
TEST_F(FormatClients, CHeadersCompileEverywhereAndReadBack) {
  struct Case {
    const char* layout;
    core::Layout value;
    int fontXMax;
  };
  const Case cases[] = {
      {"rows-lsb", core::Layout::RowsLsb, 16},
      {"rows-msb", core::Layout::RowsMsb, 24},
      {"pages", core::Layout::Pages, 40},
      {"rows-lsb", core::Layout::RowsLsb, 256},
  };
  const std::string reader = R"(#include <stdio.h>
#include "font.h"
#ifdef __cplusplus
extern "C"
#endif
int other(void);
int main(void) {
  for (int k = 0; k < TESTFONT_COUNT; ++k) {
    printf("%d %d\n", TESTFONT_FIRST + k, (int)testfont_widths[k]);
    for (int y = 0; y < TESTFONT_HEIGHT; ++y) {
      for (int x = 0; x < TESTFONT_COLUMNS; ++x) {
#if TESTFONT_LAYOUT == 2
        const int ink = testfont_bitmap[k][y / 8][x] >> (y % 8) & 1;
#elif TESTFONT_LAYOUT == 1
        const int ink = testfont_bitmap[k][y][x / 8] >> (7 - x % 8) & 1;
#else
        const int ink = testfont_bitmap[k][y][x / 8] >> (x % 8) & 1;
#endif
        putchar(ink ? '#' : '.');
      }
      putchar('\n');
    }
  }
  return other() == TESTFONT_COUNT ? 0 : 1;
}
)";
  const std::string other =
      "#include \"font.h\"\n#ifdef __cplusplus\nextern \"C\"\n#endif\nint other(void) { return TESTFONT_COUNT; }\n";
  const std::string avrMain = R"(#include <avr/pgmspace.h>
#include "font.h"
#ifdef __cplusplus
extern "C"
#endif
int other(void);
volatile unsigned sum;
int main(void) {
  for (int k = 0; k < TESTFONT_COUNT; ++k) sum += pgm_read_byte(&testfont_bitmap[k][0][0]);
  return other();
}
)";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layout) + " " + std::to_string(c.fontXMax));
    const core::Document document = captured(62, 72, c.fontXMax, c.fontXMax > 64 ? 60 : 12);
    core::ExportOptions options;
    options.name = "testfont";
    options.layout = c.value;
    write(dir_ / "font.h", core::findExportFormat("c")->write(document, options));
    write(dir_ / "main.c", reader);
    write(dir_ / "other.c", other);
    write(dir_ / "avr.c", avrMain);
    const std::vector<std::string> warnings{"-Wall", "-Wextra", "-Werror"};
    const auto with = [&](std::vector<std::string> command) {
      command.insert(command.begin() + 1, warnings.begin(), warnings.end());
      return command;
    };
    const std::string expected = expectedPixels(document);
    if (build(with({"gcc", "-std=c99", "-pedantic", "main.c", "other.c", "-o", "c99"}))) {
      EXPECT_EQ(runProgram("c99"), expected);
    }
    for (const char* standard : {"-std=c++11", "-std=c++20"}) {
      SCOPED_TRACE(standard);
      if (build(with({"g++", standard, "-pedantic", "-x", "c++", "main.c", "other.c", "-o", "cpp"}))) {
        EXPECT_EQ(runProgram("cpp"), expected);
      }
    }
    build(with({"avr-gcc", "-mmcu=atmega328p", "-Os", "avr.c", "other.c", "-o", "avr.elf"}));
    build(with({"avr-g++", "-mmcu=atmega328p", "-Os", "-x", "c++", "avr.c", "other.c", "-o", "avrpp.elf"}));
  }
}

// avr-asm assembles with avra when .included after .cseg, and its bytes are the table's.
TEST_F(FormatClients, AvrAssemblerBuildsWithAvraAndHoldsTheTablesBytes) {
  for (const int fontXMax : {8, 24}) {
    SCOPED_TRACE(fontXMax);
    const core::Document document = captured(190, 199, fontXMax, 12);  // odd count of widths
    core::ExportOptions options;
    options.name = "testfont";
    write(dir_ / "font.inc", core::findExportFormat("avr-asm")->write(document, options));
    write(dir_ / "main.asm", ".device ATmega328P\n.cseg\n.org 0\n  rjmp main\n.include \"font.inc\"\nmain:\n  rjmp main\n");
    const ToolRun assembled = run({"avra", "-m", "main.map", "main.asm"}, dir_);
    ASSERT_EQ(assembled.status, 0) << assembled.output;
    EXPECT_EQ(assembled.output.find("arning"), std::string::npos) << assembled.output;
    ASSERT_EQ(run({"avr-objcopy", "-I", "ihex", "-O", "binary", "main.hex", "main.bin"}, dir_).status, 0);
    std::ifstream in(dir_ / "main.bin", std::ios::binary);
    const std::string flash(std::istreambuf_iterator<char>(in), {});
    std::map<std::string, long> labels;  // word addresses
    std::ifstream map(dir_ / "main.map");
    for (std::string label, kind, hex, decimal; map >> label >> kind >> hex >> decimal;) {
      if (kind == "L") labels[label] = std::stol(decimal);
    }
    const core::Settings& settings = document.settings();
    const long widths = 2 * labels.at("testfont_widths"), bitmap = 2 * labels.at("testfont_bitmap");
    EXPECT_EQ(bitmap % 2, 0);
    for (int row = 1; row <= settings.characterCount(); ++row) {
      EXPECT_EQ(static_cast<unsigned char>(flash.at(static_cast<std::size_t>(widths + row - 1))),
                document.table().width(row));
    }
    const int bytes = fontXMax / 8;
    for (int row = 1; row <= settings.characterCount(); ++row) {
      for (int y = 0; y < settings.fontY; ++y) {
        for (int j = 0; j < bytes; ++j) {
          const long at = bitmap + ((row - 1) * settings.fontY + y) * bytes + j;
          EXPECT_EQ(static_cast<unsigned char>(flash.at(static_cast<std::size_t>(at))),
                    document.table().mask(row, y).byte(j));
        }
      }
    }
  }
}

// gfx: a host program draws every glyph as the format's fields say (the library's drawChar
// reads them so), at the baseline, and the pixels are the table's; with the types from the
// header itself or from a gfxfont.h included first. It compiles for AVR too.
TEST_F(FormatClients, GfxFontsDrawTheTablesGlyphsAtTheBaseline) {
  // The two structures as the format documents them.
  const std::string types = R"(#ifndef _GFXFONT_H_
#define _GFXFONT_H_
#include <stdint.h>
typedef struct { uint16_t bitmapOffset; uint8_t width, height, xAdvance; int8_t xOffset, yOffset; } GFXglyph;
typedef struct { uint8_t *bitmap; GFXglyph *glyph; uint16_t first, last; uint8_t yAdvance; } GFXfont;
#endif
)";
  const std::string reader = R"(#include <stdio.h>
#include <string.h>
#include "font.h"
int main(void) {
  const GFXfont *font = &testfont;
  for (unsigned c = font->first; c <= font->last; ++c) {
    const GFXglyph *g = &font->glyph[c - font->first];
    char cell[HEIGHT][COLUMNS];
    memset(cell, '.', sizeof cell);
    unsigned bit = 0;
    for (int yy = 0; yy < g->height; ++yy) {
      for (int xx = 0; xx < g->width; ++xx, ++bit) {
        if (font->bitmap[g->bitmapOffset + bit / 8] & (0x80 >> (bit % 8))) {
          cell[BASELINE + g->yOffset + yy][g->xOffset + xx] = '#';
        }
      }
    }
    printf("%u %u\n", c, (unsigned)g->xAdvance);
    for (int y = 0; y < HEIGHT; ++y) printf("%.*s\n", COLUMNS, cell[y]);
  }
  return font->yAdvance == HEIGHT ? 0 : 1;
}
)";
  struct Case {
    bool ownTypes;
    int fontXMax;
    int size;
  };
  // At 60 pt the widest glyph (Ж, 86 columns) outgrows a 64-bit word and its rows cross one.
  for (const auto [ownTypes, fontXMax, size] : {Case{true, 24, 14}, Case{false, 24, 14}, Case{true, 104, 60}}) {
    SCOPED_TRACE(std::string(ownTypes ? "--gfx-types" : "gfxfont.h first") + ", " + std::to_string(fontXMax) + " columns");
    const core::Document document = captured(190, 210, fontXMax, size);
    core::ExportOptions options;
    options.name = "testfont";
    options.gfxTypes = ownTypes;
    options.baseline = document.settings().fontY - 3;
    write(dir_ / "font.h", (ownTypes ? std::string() : "#include \"gfxfont.h\"\n") +
                               core::findExportFormat("gfx")->write(document, options));
    write(dir_ / "gfxfont.h", types);
    write(dir_ / "main.c", reader);
    if (build({"gcc", "-std=c99", "-Wall", "-Wextra", "-Werror",
               "-DHEIGHT=" + std::to_string(document.settings().fontY), "-DCOLUMNS=" + std::to_string(fontXMax),
               "-DBASELINE=" + std::to_string(*options.baseline), "main.c", "-o", "gfx"})) {
      EXPECT_EQ(runProgram("gfx"), expectedPixels(document));
    }
    write(dir_ / "avr.c", "#include \"font.h\"\nint main(void) { return testfont.yAdvance; }\n");
    build({"avr-gcc", "-mmcu=atmega328p", "-Os", "-Wall", "-Wextra", "-Werror", "avr.c", "-o", "avr.elf"});
  }
}

// A table captured from DejaVu Sans at `size` pt in a cell of `fontY` x 16: a Unicode set of
// `characters`, or Windows-1251 32 ... 255 where there are none.
core::Document capturedDejaVu(int size, int fontY, std::u32string_view characters = {}) {
  core::Document document;
  core::Settings settings = document.settings();
  settings.fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  settings.size.set(size);
  settings.fontY.set(fontY);
  settings.fontXMax.set(16);
  if (!characters.empty()) core::setGlyphSet(settings, characters);
  document.apply({settings, {}});
  render::FreeTypeRasterizer rasterizer;
  core::refresh(document, rasterizer);
  document.apply(core::captureEdit(document.settings(), rasterizer));
  document.apply(core::normaliseEdit(document));
  return document;
}

// 959 characters: Latin, Greek, Cyrillic, arrows, box drawing; more than one byte numbers, and
// more than a u8g2 jump table's block of 101 above code 255.
std::u32string largeSet() {
  std::u32string characters;
  for (const char* range : {"U+0020-U+007E", "U+00A0-U+017F", "U+0370-U+03FF", "U+0400-U+04FF", "U+2190-U+21FF", "U+2500-U+257F"}) {
    characters += core::codePointRange(range);
  }
  return characters;
}

// A table captured from DejaVu Sans at 10 pt, 16 x 16: Windows-1251 32 ... 255 or the large set.
core::Document dejaVuDocument(bool large) { return large ? capturedDejaVu(10, 16, largeSet()) : capturedDejaVu(10, 16); }

// A Unicode glyph set (a German and Russian UI with symbols no code page holds together): gfx
// with one record a character, drawn by a program as Adafruit GFX reads the structures, and its
// decoder, compiled and run, turning every string of the set into the characters' codes and what
// the set lacks into its '?'; the same header compiles for the AVR.
TEST_F(FormatClients, UnicodeSetsDrawAndDecodeTheirCharacters) {
  const core::Document document = capturedDejaVu(12, 18, U"Temperatur: 21,5 °C ✓ Grüße äöüß € Привет Ёё №→");
  const std::u32string set = document.settings().glyphSet;
  ASSERT_EQ(set.find(U'?'), std::u32string::npos);  // the replacement is then the first glyph
  core::ExportOptions options;
  options.name = "ui";
  options.gfxTypes = true;
  options.utf8Decoder = true;
  options.baseline = 14;
  const std::string header = core::findExportFormat("gfx")->write(document, options);
  write(dir_ / "font.h", header);
  // Every character of the set, then Z and я, which it lacks, € and an emoji, which it lacks too.
  std::string utf8;
  for (const char32_t c : set) utf8 += core::utf8Of(c);
  write(dir_ / "main.c", R"(#include <stdio.h>
#include <string.h>
#include "font.h"
int main(void) {
  const GFXfont *font = &ui;
  unsigned char codes[128];
  size_t n, i;
  for (unsigned c = font->first; c <= font->last; ++c) {
    const GFXglyph *g = &font->glyph[c - font->first];
    char cell[HEIGHT][COLUMNS];
    memset(cell, '.', sizeof cell);
    unsigned bit = 0;
    for (int yy = 0; yy < g->height; ++yy) {
      for (int xx = 0; xx < g->width; ++xx, ++bit) {
        if (font->bitmap[g->bitmapOffset + bit / 8] & (0x80 >> (bit % 8))) cell[BASELINE + g->yOffset + yy][g->xOffset + xx] = '#';
      }
    }
    printf("%u %u\n", c, (unsigned)g->xAdvance);
    for (int y = 0; y < HEIGHT; ++y) printf("%.*s\n", COLUMNS, cell[y]);
  }
  n = ui_utf8_decode(SET "Z\xD1\x8F\xE2\x82\xAC\xF0\x9F\x98\x80", codes, sizeof codes);
  for (i = 0; i < n; ++i) printf("%u ", codes[i]);
  printf("\n");
  return 0;
}
)");
  std::string literal = "\"";
  for (const unsigned char byte : utf8) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    literal += "\\x";
    literal += kHex[byte >> 4];
    literal += kHex[byte & 15];
    literal += "\"\"";
  }
  literal += "\"";
  if (build({"gcc", "-std=c99", "-Wall", "-Wextra", "-Werror", "-DHEIGHT=18", "-DCOLUMNS=16", "-DBASELINE=14",
             "-DSET=" + literal, "main.c", "-o", "set"})) {
    std::string expected = expectedPixels(document);
    // The set in order, then Z and я (not in it: the set has no '?', so its first glyph), then €.
    for (std::size_t i = 0; i < set.size(); ++i) expected += std::to_string(32 + i) + " ";
    const auto codeOf = [&](char32_t c) { return std::to_string(32 + set.find(c)); };
    expected += "32 32 " + codeOf(U'€') + " 32 \n";
    EXPECT_EQ(runProgram("set"), expected);
  }
  EXPECT_NE(header.find("codes 32 ... " + std::to_string(31 + set.size()) + " of Unicode"), std::string::npos);
  write(dir_ / "avr.c", "#include \"font.h\"\nint main(void) { const char *s = \"\\xC3\\xBC\"; return ui_utf8_next(&s) + ui.yAdvance; }\n");
  build({"avr-gcc", "-mmcu=atmega328p", "-Os", "-Wall", "-Wextra", "-Werror", "avr.c", "-o", "avr.elf"});
}

// A set larger than one byte numbers (959 characters: Latin, Greek, Cyrillic, arrows, box
// drawing): c numbers it with two-byte codes from 32, and its decoder, compiled and run, turns
// the whole set as UTF-8 into codes 32 ... 990 whose bitmaps are the table's; the header compiles
// for an AVR; bdf keys each glyph by its code point, as FreeType draws it; both read back as the
// set; gfx refuses it, naming the formats that take it.
TEST_F(FormatClients, LargeSetsGoToCWithTwoByteCodesAndToBdfByCodePoint) {
  const core::Document document = dejaVuDocument(true);
  const std::u32string set = document.settings().glyphSet;
  ASSERT_EQ(set.size(), 959u);
  ASSERT_EQ(document.settings().characterCount(), 959);

  core::ExportOptions options;
  options.name = "big";
  options.utf8Decoder = true;
  const std::string header = core::findExportFormat("c")->write(document, options);
  EXPECT_NE(header.find("codes 32 ... 990"), std::string::npos);
  write(dir_ / "font.h", header);
  std::string literal;
  for (const char32_t c : set) {
    for (const unsigned char byte : core::utf8Of(c)) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X\"\"", byte);
      literal += hex;
    }
  }
  write(dir_ / "main.c", "#include <stdio.h>\n#include \"font.h\"\nstatic const char set[] = \"" + literal +
                             "\\xF0\\x9F\\x98\\x80\";\n" + R"(int main(void) {
  static uint16_t codes[2000];
  const size_t n = big_utf8_decode(set, codes, sizeof codes / sizeof *codes);
  for (size_t i = 0; i + 1 < n; ++i) {
    const unsigned g = codes[i] - BIG_FIRST;
    printf("%u %u\n", (unsigned)codes[i], (unsigned)big_widths[g]);
    for (int y = 0; y < BIG_HEIGHT; ++y) {
      for (int x = 0; x < BIG_COLUMNS; ++x) putchar(big_bitmap[g][y][x / 8] >> (x % 8) & 1 ? '#' : '.');
      putchar('\n');
    }
  }
  printf("last %u\n", (unsigned)codes[n - 1]);
  return 0;
}
)");
  if (build({"gcc", "-std=c99", "-Wall", "-Wextra", "-Werror", "main.c", "-o", "big"})) {
    // The emoji the set lacks becomes its '?': code 32 + 31.
    EXPECT_EQ(runProgram("big"), expectedPixels(document) + "last 63\n");
  }
  write(dir_ / "avr.c", "#include \"font.h\"\nint main(void) { const char *s = \"\\xE2\\x95\\xAC\"; return big_utf8_next(&s); }\n");
  build({"avr-gcc", "-mmcu=atmega2560", "-Os", "-Wall", "-Wextra", "-Werror", "avr.c", "-o", "avr.elf"});

  core::ExportOptions bdfOptions;
  bdfOptions.baseline = 12;
  const std::string bdf = core::findExportFormat("bdf")->write(document, bdfOptions);
  write(dir_ / "font.bdf", bdf);
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(library, (dir_ / "font.bdf").c_str(), 0, &face), 0);
  for (int row = 1; row <= 959; ++row) {
    const char32_t c = set[static_cast<std::size_t>(row - 1)];
    SCOPED_TRACE(static_cast<unsigned>(c));
    ASSERT_EQ(FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO), 0);
    const FT_GlyphSlot slot = face->glyph;
    ASSERT_NE(FT_Get_Char_Index(face, c), 0u);
    EXPECT_EQ(slot->advance.x >> 6, document.table().width(row));
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        const int r = y - (12 - slot->bitmap_top), col = x - slot->bitmap_left;
        const bool drawn = r >= 0 && r < static_cast<int>(slot->bitmap.rows) && col >= 0 && col < static_cast<int>(slot->bitmap.width) &&
                           (slot->bitmap.buffer[r * slot->bitmap.pitch + col / 8] >> (7 - col % 8) & 1);
        ASSERT_EQ(drawn, document.table().mask(row, y).pixel(x)) << x << "," << y;
      }
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);

  for (const std::string* text : {&header, &bdf}) {
    const core::OpenedFont opened = core::openFontText(*text, core::Settings{}, "font");
    ASSERT_TRUE(opened.edit.settings);
    EXPECT_EQ(opened.edit.settings->glyphSet, set);
    core::Document read;
    read.apply(opened.edit);
    EXPECT_EQ(expectedPixels(read), expectedPixels(document));
  }
  try {
    core::findExportFormat("gfx")->write(document, options);
    ADD_FAILURE() << "gfx took a set of 959 characters";
  } catch (const core::Error& error) {
    EXPECT_STREQ(error.what(), "The gfx format numbers a glyph set with one byte, codes 32 ... 255, at most 224 characters: a set of 959 goes to c or bdf");
  }
}

// Each glyph as a display draws it: its character, advance and ink, from the pen at the
// baseline; the same text for a document and for what a library drew.
std::string drawnGlyphs(const core::Document& document, int baseline) {
  const core::Settings& settings = document.settings();
  std::string text;
  for (int row = 1; row <= settings.characterCount(); ++row) {
    const char32_t c = core::characterOfRow(settings, row);
    if (c == core::kNoCharacter) continue;
    text += std::to_string(static_cast<unsigned>(c)) + " " + std::to_string(document.table().width(row)) + ":";
    for (int y = 0; y < settings.fontY; ++y) {
      const core::RowMask mask = document.table().mask(row, y).cutTo(settings.fontXMax);
      for (int x = 0; x < settings.fontXMax; ++x) {
        if (mask.pixel(x)) text += " " + std::to_string(x) + "," + std::to_string(y - baseline);
      }
    }
    text += "\n";
  }
  return text;
}


// u8g2: its own library, on its in-memory display, draws every glyph of the u8g2 export as the
// table holds it (u8g2_DrawGlyph by character, its advance the glyph's width, nothing outside the
// cell) and a string with u8g2_DrawUTF8; the font is no larger than bdfconv's conversion of our
// BDF of the same glyphs, and bdfconv's font and ours read back glyph for glyph as drawn.
TEST_F(FormatClients, U8g2FontsDrawInU8g2AndReadBack) {
#if !defined(U8G2_LIBRARY)
  FAIL() << "u8g2 is not built: its sources are not in " RASTERFONT_CLIENTS_DIR;
#else
  for (const bool largeSet : {false, true}) {
    SCOPED_TRACE(largeSet ? "a set of 959 characters" : "Windows-1251");
    const core::Document document = dejaVuDocument(largeSet);
    const core::Settings& settings = document.settings();
    core::ExportOptions options;
    options.name = "ours";
    options.baseline = 12;
    write(dir_ / "ours.c", core::findExportFormat("u8g2")->write(document, options));
    write(dir_ / "font.bdf", core::findExportFormat("bdf")->write(document, options));
    const ToolRun converted = run({BDFCONV, "-f", "1", "-m", "32-65535", "-n", "theirs", "-o", "theirs.c", "font.bdf"}, dir_);
    ASSERT_EQ(converted.status, 0) << converted.output;

    std::string codes, expected;
    std::string utf8;
    int widths = 0;  // of the string's characters
    for (int row = 1; row <= settings.characterCount(); ++row) {
      const char32_t c = core::characterOfRow(settings, row);
      if (c == core::kNoCharacter) continue;
      codes += std::to_string(static_cast<unsigned>(c)) + ",";
      if (utf8.size() < 12 && c > 0x20) utf8 += core::utf8Of(c), widths += document.table().width(row);
    }
    write(dir_ / "draw.c", R"(#include <stdio.h>
#include <string.h>
#include "u8g2.h"
#include "ours.c"
#include "theirs.c"
uint8_t u8x8_GetBitmapPixel(u8x8_t *u8x8, uint16_t x, uint16_t y);
enum { W = 48, H = 48, X0 = 8, BASE = 28 };
static const unsigned codes[] = {)" + codes + R"(};
int main(void) {
  u8g2_t u8g2;
  unsigned i;
  int x, y, outside = 0;
  u8g2_SetupBitmap(&u8g2, &u8g2_cb_r0, W, H);
  u8x8_InitDisplay(u8g2_GetU8x8(&u8g2));
  u8x8_SetPowerSave(u8g2_GetU8x8(&u8g2), 0);
  u8g2_SetFont(&u8g2, ours);
  for (i = 0; i < sizeof codes / sizeof *codes; ++i) {
    const int advance = u8g2_DrawGlyph(&u8g2, X0, BASE, codes[i]);
    u8g2_SendBuffer(&u8g2);
    printf("%u %d:", codes[i], advance);
    for (y = 0; y < H; ++y) {
      for (x = 0; x < W; ++x) {
        if (!u8x8_GetBitmapPixel(u8g2_GetU8x8(&u8g2), x, y)) continue;
        if (x < X0 || x >= X0 + COLUMNS || y < BASE - BASELINE || y >= BASE - BASELINE + HEIGHT) ++outside;
        else printf(" %d,%d", x - X0, y - BASE);
      }
    }
    printf("\n");
    u8g2_ClearBuffer(&u8g2);
  }
  printf("outside %d\nstring %d\nsizes %d %d\n", outside, (int)u8g2_DrawUTF8(&u8g2, 0, BASE, TEXT),
         (int)u8g2_GetFontSize(ours), (int)u8g2_GetFontSize(theirs));
  return 0;
}
)");
    std::string literal = "\"";
    for (const unsigned char byte : utf8) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X\"\"", byte);
      literal += hex;
    }
    literal += "\"";
    ASSERT_TRUE(build({"gcc", "-std=c99", "-O1", "-I", U8G2_INCLUDE, "-DCOLUMNS=16", "-DHEIGHT=16", "-DBASELINE=12",
                       "-DTEXT=" + literal, "draw.c", U8G2_LIBRARY, "-o", "draw"}));
    const std::string drawn = runProgram("draw");
    const std::string glyphs = drawnGlyphs(document, 12);
    ASSERT_EQ(drawn.substr(0, glyphs.size()), glyphs);
    const std::string tail = drawn.substr(glyphs.size());
    int outside = -1, string = -1, ours = 0, theirs = 0;
    ASSERT_EQ(std::sscanf(tail.c_str(), "outside %d\nstring %d\nsizes %d %d", &outside, &string, &ours, &theirs), 4) << tail;
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(string, widths);
    EXPECT_LE(ours, theirs);
    std::printf("u8g2 font of %s: %d bytes; bdfconv's of our BDF: %d\n", largeSet ? "959 characters" : "Windows-1251 32-255", ours, theirs);

    // Read back: ours as it was, and bdfconv's glyph for glyph as u8g2 draws them.
    for (const char* file : {"ours.c", "theirs.c"}) {
      SCOPED_TRACE(file);
      std::ifstream in(dir_ / file);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const core::OpenedFont opened = core::openFontText(text, settings, file);
      ASSERT_EQ(opened.format, core::findExportFormat("u8g2"));
      core::Document read;
      read.apply(opened.edit);
      ASSERT_TRUE(opened.options.baseline);
      EXPECT_EQ(drawnGlyphs(read, *opened.options.baseline), glyphs);
    }
  }
#endif
}

std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One of u8g2's own fonts (its icon font, converted by bdfconv) opens as a table, is edited (a
// pixel of '@' set) and written back as u8g2: u8g2 draws the font written back with the pixel
// and every other glyph as the original.
TEST_F(FormatClients, AU8g2FontOpensIsEditedAndWrittenBack) {
#if !defined(U8G2_LIBRARY)
  FAIL() << "u8g2 is not built: its sources are not in " RASTERFONT_CLIENTS_DIR;
#else
  const ToolRun converted = run({BDFCONV, "-f", "1", "-m", "0-65535", "-n", "u8g2_font_icons", "-o", "icons.c",
                                 RASTERFONT_TEST_DATA "/fonts/u8g2_icons.bdf"}, dir_);
  ASSERT_EQ(converted.status, 0) << converted.output;
  const core::OpenedFont opened = core::openFontText(readText(dir_ / "icons.c"), core::Settings{}, "icons.c");
  ASSERT_EQ(opened.format, core::findExportFormat("u8g2"));
  EXPECT_EQ(opened.options.name, "u8g2_font_icons");
  core::Document document;
  document.apply(opened.edit);
  const int baseline = *opened.options.baseline;
  const std::string before = drawnGlyphs(document, baseline);
  const std::optional<int> at = core::rowOfCharacter(document.settings(), U'@');
  ASSERT_TRUE(at);
  core::RowMask top = document.table().mask(*at, 0);
  ASSERT_FALSE(top.pixel(0));
  top.setPixel(0, true);
  document.apply({std::nullopt, {{core::kFirstMaskColumn, *at, top}}});
  core::ExportOptions options = opened.options;
  options.name = "edited";
  write(dir_ / "edited.c", core::findExportFormat("u8g2")->write(document, options));
  write(dir_ / "draw.c", R"(#include <stdio.h>
#include "u8g2.h"
#include "icons.c"
#include "edited.c"
uint8_t u8x8_GetBitmapPixel(u8x8_t *u8x8, uint16_t x, uint16_t y);
static void draw(u8g2_t *u8g2, const uint8_t *font) {
  u8g2_SetFont(u8g2, font);
  for (unsigned c = 64; c <= 65; ++c) {
    u8g2_ClearBuffer(u8g2);
    const int advance = u8g2_DrawGlyph(u8g2, 8, 8 + BASELINE, c);
    u8g2_SendBuffer(u8g2);
    printf("%u %d:", c, advance);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        if (u8x8_GetBitmapPixel(u8g2_GetU8x8(u8g2), x, y)) printf(" %d,%d", x - 8, y - 8 - BASELINE);
    printf("\n");
  }
}
int main(void) {
  u8g2_t u8g2;
  u8g2_SetupBitmap(&u8g2, &u8g2_cb_r0, 32, 32);
  u8x8_InitDisplay(u8g2_GetU8x8(&u8g2));
  u8x8_SetPowerSave(u8g2_GetU8x8(&u8g2), 0);
  draw(&u8g2, u8g2_font_icons);
  draw(&u8g2, edited);
  return 0;
}
)");
  ASSERT_TRUE(build({"gcc", "-std=c99", "-O1", "-w", "-I", U8G2_INCLUDE, "-DBASELINE=" + std::to_string(baseline), "draw.c",
                     U8G2_LIBRARY, "-o", "draw"}));
  EXPECT_EQ(runProgram("draw"), before + drawnGlyphs(document, baseline));
  EXPECT_NE(before, drawnGlyphs(document, baseline));
#endif
}

// The LVGL test program: draws each character given with a font on an in-memory display (a
// label), printing its advance from LVGL's glyph description and its ink from the baseline, then
// how much ink fell outside the cell and the bytes of its arrays.
std::string lvglDrawer(const std::vector<std::pair<std::string, std::string>>& fonts) {
  std::string text = "#include <stdio.h>\n#include \"lvgl.h\"\n";
  for (const auto& [file, font] : fonts) text += "#include \"" + file + "\"\n";
  text += R"(enum { W = 64, H = 48, X0 = 8, Y0 = 8 };
static uint16_t draw_buffer[W * H], frame[W * H];
static void flush(lv_display_t *display, const lv_area_t *area, uint8_t *pixels) {
  const uint16_t *p = (const uint16_t *)pixels;
  for (int y = area->y1; y <= area->y2; ++y)
    for (int x = area->x1; x <= area->x2; ++x) frame[y * W + x] = *p++;
  lv_display_flush_ready(display);
}
static uint32_t tick(void) { static uint32_t t; return t += 5; }
static void draw(const lv_font_t *font, const unsigned *codes, unsigned n) {
  const int baseline = Y0 + font->line_height - font->base_line;
  int outside = 0, grey = 0;
  lv_obj_t *label = lv_label_create(lv_screen_active());
  lv_obj_remove_style_all(label);
  lv_obj_set_style_text_font(label, font, 0);
  lv_obj_set_style_text_color(label, lv_color_black(), 0);
  lv_obj_set_pos(label, X0, Y0);
  lv_obj_set_width(label, W - X0);
  for (unsigned i = 0; i < n; ++i) {
    char text[8] = {0};
    const unsigned c = codes[i];
    lv_font_glyph_dsc_t dsc;
    if (c < 0x80) text[0] = (char)c;
    else if (c < 0x800) text[0] = (char)(0xC0 | c >> 6), text[1] = (char)(0x80 | (c & 0x3F));
    else text[0] = (char)(0xE0 | c >> 12), text[1] = (char)(0x80 | (c >> 6 & 0x3F)), text[2] = (char)(0x80 | (c & 0x3F));
    lv_label_set_text(label, text);
    lv_refr_now(NULL);
    lv_font_get_glyph_dsc(font, &dsc, c, 0);
    printf("%u %d:", c, (int)dsc.adv_w);
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        const uint16_t p = frame[y * W + x];
        if (p == 0xFFFF) continue;
        if (p != 0) ++grey;
        if (y < Y0 || y >= Y0 + font->line_height) ++outside;
        else printf(" %d,%d", x - X0, y - baseline);
      }
    }
    printf("\n");
  }
  printf("outside %d grey %d\n", outside, grey);
  lv_obj_delete(label);
}
)";
  for (const auto& [file, font] : fonts) text += "static const unsigned " + font + "_codes[] = {" + font + "_CODES};\n";
  text += R"(int main(void) {
  lv_init();
  lv_tick_set_cb(tick);
  lv_display_t *display = lv_display_create(W, H);
  lv_display_set_buffers(display, draw_buffer, NULL, sizeof draw_buffer, LV_DISPLAY_RENDER_MODE_FULL);
  lv_display_set_flush_cb(display, flush);
  lv_obj_set_style_bg_color(lv_screen_active(), lv_color_white(), 0);
  lv_obj_set_style_bg_opa(lv_screen_active(), LV_OPA_COVER, 0);
)";
  for (const auto& [file, font] : fonts) text += "  draw(&" + font + ", " + font + "_codes, sizeof " + font + "_codes / sizeof *" + font + "_codes);\n";
  return text + "  return 0;\n}\n";
}


// LVGL: LVGL 9.5 itself, a label on an in-memory display, draws every glyph of the lvgl export
// as the table holds it (its advance from LVGL's own description), in black only; a font of
// lv_font_conv's reads back glyph for glyph as LVGL draws it, and written again takes no more
// flash than lv_font_conv's file of the same glyphs.
TEST_F(FormatClients, LvglFontsDrawInLvglAndReadBack) {
#if !defined(LVGL_LIBRARY)
  FAIL() << "LVGL is not built: its sources are not in " RASTERFONT_CLIENTS_DIR;
#else
  if (!fs::exists(LV_FONT_CONV)) FAIL() << "lv_font_conv is missing: ./rasterfont.sh test installs it (" LV_FONT_CONV ")";
  const core::Document document = dejaVuDocument(true);
  core::ExportOptions options;
  options.name = "ours";
  options.baseline = 12;
  write(dir_ / "ours.c", core::findExportFormat("lvgl")->write(document, options));
  const ToolRun converted = run({LV_FONT_CONV, "--size", "16", "--bpp", "1", "--format", "lvgl", "--no-compress", "--font",
                                 "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "-r", "0x20-0x7E", "-r", "0x410-0x44F", "-r",
                                 "0x2190", "-r", "0x2713", "--lv-font-name", "theirs", "-o", "theirs.c"}, dir_);
  ASSERT_EQ(converted.status, 0) << converted.output;
  const core::OpenedFont theirs = core::openFontText(readText(dir_ / "theirs.c"), core::Settings{}, "theirs.c");
  ASSERT_EQ(theirs.format, core::findExportFormat("lvgl"));
  core::Document read;
  read.apply(theirs.edit);
  ASSERT_TRUE(theirs.options.baseline);
  EXPECT_EQ(read.settings().characterCount(), 95 + 64 + 2);
  // Their font written again by this program, to be drawn beside it.
  core::ExportOptions again = theirs.options;
  again.name = "again";
  write(dir_ / "again.c", core::findExportFormat("lvgl")->write(read, again));

  const auto codesOf = [](const core::Document& d) {
    std::string codes;
    for (int row = 1; row <= d.settings().characterCount(); ++row) {
      codes += std::to_string(static_cast<unsigned>(core::characterOfRow(d.settings(), row))) + ",";
    }
    return codes;
  };
  write(dir_ / "draw.c", lvglDrawer({{"ours.c", "ours"}, {"theirs.c", "theirs"}, {"again.c", "again"}}));
  ASSERT_TRUE(build({"gcc", "-std=c99", "-O1", "-w", "-I", LVGL_INCLUDE, "-DLV_CONF_INCLUDE_SIMPLE", "-DLV_LVGL_H_INCLUDE_SIMPLE",
                     "-Dours_CODES=" + codesOf(document), "-Dtheirs_CODES=" + codesOf(read), "-Dagain_CODES=" + codesOf(read),
                     "draw.c", LVGL_LIBRARY, "-lm", "-o", "draw"}));
  // The glyphs lv_font_conv drew with ink left of the pen, where no column of a table is, are
  // named as cut (J of DejaVu Sans at 16 px); every other glyph is as LVGL draws it.
  std::vector<int> cut;
  for (const core::ReadNote& note : theirs.notes) {
    if (note.kind == core::ReadNote::Kind::CutGlyphs) cut = note.codes;
  }
  EXPECT_EQ(cut.size(), 1u);
  const auto withoutCut = [&](const std::string& text) {
    std::string kept;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      const bool isCut = std::any_of(cut.begin(), cut.end(), [&](int code) {
        return line.starts_with(std::to_string(static_cast<unsigned>(core::characterOfRow(read.settings(), code - 31))) + " ");
      });
      if (!isCut) kept += line + "\n";
    }
    return kept;
  };
  const std::string drawn = runProgram("draw");
  const std::string ours = drawnGlyphs(document, 12), theirsRead = withoutCut(drawnGlyphs(read, *theirs.options.baseline));
  const std::string clean = "outside 0 grey 0\n";
  EXPECT_EQ(withoutCut(drawn), withoutCut(ours) + clean + theirsRead + clean + theirsRead + clean);

  // The same glyphs in flash: this program's file against lv_font_conv's.
  const long oursBytes = core::findExportFormat("lvgl")->budget(read, again).total;
  write(dir_ / "size.c", "#include <stdio.h>\n#include \"lvgl.h\"\n#include \"theirs.c\"\n#include \"again.c\"\n"
                         "int main(void) {\n  printf(\"%u %u\\n\", (unsigned)(sizeof glyph_bitmap + sizeof glyph_dsc + sizeof cmaps + "
                         "sizeof unicode_list_2), (unsigned)(sizeof again_glyph_bitmap + sizeof again_glyph_dsc + sizeof again_cmaps + "
                         "sizeof again_unicode_list_2));\n  return 0;\n}\n");
  if (build({"gcc", "-std=c99", "-w", "-I", LVGL_INCLUDE, "-DLV_CONF_INCLUDE_SIMPLE", "-DLV_LVGL_H_INCLUDE_SIMPLE", "size.c",
             LVGL_LIBRARY, "-lm", "-o", "size"})) {
    unsigned theirsArrays = 0, againArrays = 0;
    ASSERT_EQ(std::sscanf(runProgram("size").c_str(), "%u %u", &theirsArrays, &againArrays), 2);
    EXPECT_LE(againArrays, theirsArrays);
    std::printf("LVGL arrays of lv_font_conv's font: %u bytes; written again by this program: %u (budget %ld)\n", theirsArrays,
                againArrays, oursBytes);
  }
#endif
}

// --lvgl-compress: LVGL, its font decompressor switched on (LV_USE_FONT_COMPRESSED 1, as the
// header's own #error asks), draws every glyph of the compressed font as the table holds it, and
// the font reads back as the same table; a font of lv_font_conv's with shades of grey (2 bits a
// pixel) is refused naming its depth.
TEST_F(FormatClients, CompressedLvglFontsDrawInLvglAndReadBack) {
#if !defined(LVGL_LIBRARY)
  FAIL() << "LVGL is not built: its sources are not in " RASTERFONT_CLIENTS_DIR;
#else
  const core::Document document = dejaVuDocument(true);
  core::ExportOptions options;
  options.name = "packed";
  options.baseline = 12;
  options.lvglCompress = true;
  const std::string packed = core::findExportFormat("lvgl")->write(document, options);
  write(dir_ / "packed.c", packed);
  options.lvglCompress = false;
  const long plainBytes = core::findExportFormat("lvgl")->budget(document, options).total;
  options.lvglCompress = true;
  const long packedBytes = core::findExportFormat("lvgl")->budget(document, options).total;
  std::printf("LVGL font of 959 characters: %ld bytes plain, %ld compressed\n", plainBytes, packedBytes);

  std::string conf = readText(fs::path(LVGL_INCLUDE) / "lv_conf.h");
  const std::size_t off = conf.find("#define LV_USE_FONT_COMPRESSED 0");
  ASSERT_NE(off, std::string::npos);
  conf.replace(off, 32, "#define LV_USE_FONT_COMPRESSED 1");
  write(dir_ / "lv_conf.h", conf);
  std::string codes;
  for (int row = 1; row <= document.settings().characterCount(); ++row) {
    codes += std::to_string(static_cast<unsigned>(core::characterOfRow(document.settings(), row))) + ",";
  }
  write(dir_ / "draw.c", lvglDrawer({{"packed.c", "packed"}}));
  ASSERT_TRUE(build({"gcc", "-std=c99", "-O1", "-w", "-I", dir_.string(), "-I", LVGL_INCLUDE, "-DLV_CONF_INCLUDE_SIMPLE",
                     "-DLV_LVGL_H_INCLUDE_SIMPLE", "-Dpacked_CODES=" + codes, "draw.c",
                     std::string(LVGL_INCLUDE) + "/src/font/fmt_txt/lv_font_fmt_txt.c", LVGL_LIBRARY, "-lm", "-o", "draw"}));
  EXPECT_EQ(runProgram("draw"), drawnGlyphs(document, 12) + "outside 0 grey 0\n");

  const core::OpenedFont opened = core::openFontText(packed, core::Settings{}, "packed.c");
  core::Document read;
  read.apply(opened.edit);
  EXPECT_EQ(drawnGlyphs(read, *opened.options.baseline), drawnGlyphs(document, 12));
  EXPECT_EQ(core::findExportFormat("lvgl")->write(read, opened.options), packed);

  if (!fs::exists(LV_FONT_CONV)) FAIL() << "lv_font_conv is missing: ./rasterfont.sh test installs it (" LV_FONT_CONV ")";
  const ToolRun grey = run({LV_FONT_CONV, "--size", "16", "--bpp", "2", "--format", "lvgl", "--font",
                            "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "-r", "0x41-0x43", "--lv-font-name", "grey", "-o", "grey.c"},
                           dir_);
  ASSERT_EQ(grey.status, 0) << grey.output;
  try {
    core::openFontText(readText(dir_ / "grey.c"), core::Settings{}, "grey.c");
    ADD_FAILURE() << "a font of shades of grey opened";
  } catch (const core::Error& error) {
    EXPECT_NE(std::string(error.what()).find("expected an LVGL font grey of 1 bit per pixel, not 2: glyph 1 has shades of grey"),
              std::string::npos)
        << error.what();
  }
#endif
}

// The UTF-8 bridge: compiled as C and C++ on the host, and for an ATmega328P run in simavr, it
// turns a table of strings (Cyrillic, Latin-1, symbols, invalid, overlong and truncated UTF-8)
// and every character of the Basic Multilingual Plane (the ends of each page's runs and tables)
// into the same codes as Python's decoder with errors replaced, each character then looked up in
// the page, and never writes past the buffer it is given.
struct DecoderCase {
  const char* page;
  const char* python;  // the codec's name in Python
  const char* format;
};
// Named by its page in test lists.
void PrintTo(const DecoderCase& c, std::ostream* out) { *out << c.page; }
class Utf8Decoder : public FormatClients, public ::testing::WithParamInterface<DecoderCase> {};

TEST_P(Utf8Decoder, AgreesWithPython) {
  const std::vector<std::string> strings = {
      "Hello", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F",
      "\xE2\x82\xAC \xE2\x84\x96 \xC2\xB0", "\xD0\x81\xD1\x91", "\x80" "abc", "\xC0\xAF", "\xE0\x80\xAF",
      "\xED\xA0\x80x", "\xF4\x90\x80\x80", "\xE2\x82", "ab\xE2\x82", "\xF0\x9F\x98\x80!", "\xF0\x90\x90\x90", "\xFF\xFE",
      "\xC2", "\xE2\x28\xA1", "\xF0\x90\x28\xBC",
      "\xC4\x85\xC4\x8D\xC4\x9B\xC5\x82 \xC5\xBD", "\xE2\x94\x80\xE2\x94\x82\xE2\x95\x90\xE2\x96\x91",  // ąčěł Ž ─│═░
      "\xD0\x84\xD1\x94\xD0\x86\xD1\x96\xD2\x90 \xC3\xA9\xC3\xA7 \xCE\xB1\xCE\xB2",  // ЄєІіҐ éç αβ
      // each lead's own range for its first continuation byte, at both ends
      "\xE0\x9F\xBF\xE0\xA0\x80", "\xED\x9F\xBF\xED\xA0\x80", "\xF0\x8F\xBF\xBF\xF0\x90\x80\x80",
      "\xF4\x8F\xBF\xBF\xF4\x90\x80\x80", "\xC1\xBF\xC2\x80\xDF\xBF\xDF\xC0",
  };
  std::string literals, python = "import sys\nstrings = [";
  for (const std::string& text : strings) {
    std::string literal;
    for (const char c : text) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
      literal += hex;
    }
    literals += "  \"" + literal + "\",\n";
    python += "b\"" + literal + "\", ";
  }
  python += "]\npage = sys.argv[1]\n"
            "def code(ch):\n"
            // glibc's Windows-1251, which the page follows, keeps 0x98 for U+0098; Python's leaves it out
            "  if page == 'cp1251' and ch == '\\x98': return 0x98\n"
            "  try: return ch.encode(page)[0] if ch != '\\ufffd' else 63\n"
            "  except UnicodeEncodeError: return 63\n"
            "for s in strings: print(' '.join(str(code(ch)) for ch in s.decode('utf-8', 'replace')))\n"
            "codes = [code(chr(c)) for c in range(1, 0x10000) if not 0xD800 <= c < 0xE000]\n"
            "print(' '.join(map(str, codes)))\n"
            // the AVR's sweep, told as a 32-bit FNV-1a hash of its codes
            "h = 2166136261\n"
            "for x in codes: h = (h ^ x) * 16777619 & 0xFFFFFFFF\n"
            "print('bmp', h)\n";
  write(dir_ / "oracle.py", python);
  // On the AVR (simavr) the lines go out through the UART, and the sweep of the plane as a hash.
  const std::string reader = "#include <stdio.h>\n#include <string.h>\n#include \"font.h\"\n"
                             "#if defined(__AVR__)\n#include <avr/interrupt.h>\n#include <avr/io.h>\n#include <avr/sleep.h>\n"
                             "static int uartPut(char c, FILE *stream) {\n"
                             "  (void)stream;\n  while (!(UCSR0A & (1 << UDRE0))) {}\n  UDR0 = (uint8_t)c;\n  return 0;\n}\n"
                             "static FILE uart; /* set up at run time: C++ has no designated initialisers */\n#endif\n"
                             "static const char *const strings[] = {\n" + literals + "};\n"
                             "static int run(void) {\n"
                             "  uint32_t hash = 2166136261UL;\n"
                             "  for (size_t k = 0; k < sizeof strings / sizeof *strings; ++k) {\n"
                             "    uint8_t codes[40];\n"
                             "    memset(codes, 0xAA, sizeof codes);\n"
                             "    const size_t n = font_utf8_decode(strings[k], codes, 32);\n"
                             "    if (codes[32] != 0xAA) return 1; /* wrote past the buffer */\n"
                             "    for (size_t i = 0; i < n; ++i) printf(i ? \" %u\" : \"%u\", (unsigned)codes[i]);\n"
                             "    printf(\"\\n\");\n"
                             "  }\n"
                             "  { uint8_t two[2]; if (font_utf8_decode(\"abc\", two, 2) != 2) return 2; }\n"
                             "  /* every character of the Basic Multilingual Plane, one at a time */\n"
                             "  for (unsigned long c = 1; c < 0x10000; ++c) {\n"
                             "    char s[4] = {0};\n"
                             "    uint8_t code;\n"
                             "    if (c >= 0xD800 && c < 0xE000) continue;\n"
                             "    if (c < 0x80) s[0] = (char)c;\n"
                             "    else if (c < 0x800) s[0] = (char)(0xC0 | c >> 6), s[1] = (char)(0x80 | (c & 0x3F));\n"
                             "    else s[0] = (char)(0xE0 | c >> 12), s[1] = (char)(0x80 | (c >> 6 & 0x3F)),\n"
                             "         s[2] = (char)(0x80 | (c & 0x3F));\n"
                             "    if (font_utf8_decode(s, &code, 1) != 1) return 3;\n"
                             "    hash = (hash ^ code) * 16777619UL;\n"
                             "#if !defined(__AVR__)\n"
                             "    printf(c > 1 ? \" %u\" : \"%u\", (unsigned)code);\n"
                             "#endif\n"
                             "  }\n"
                             "#if defined(__AVR__)\n"
                             "  printf(\"bmp %lu\\n\", (unsigned long)hash);\n"
                             "#else\n"
                             "  (void)hash;\n"
                             "  printf(\"\\n\");\n"
                             "#endif\n"
                             "  return 0;\n}\n"
                             "int main(void) {\n"
                             "#if defined(__AVR__)\n"
                             "  UCSR0B = 1 << TXEN0;\n"
                             "  fdev_setup_stream(&uart, uartPut, NULL, _FDEV_SETUP_WRITE);\n"
                             "  stdout = &uart;\n"
                             "  printf(\"status %d\\n\", run());\n"
                             "  cli();\n  sleep_enable();\n  sleep_cpu(); /* simavr ends here */\n"
                             "  return 0;\n"
                             "#else\n"
                             "  return run();\n"
                             "#endif\n"
                             "}\n";
  write(dir_ / "main.c", reader);
  const DecoderCase& c = GetParam();
  core::Document document = captured(65, 67, 8, 12);
  core::Settings settings = document.settings();
  settings.codePage = core::findCodePage(c.page)->id;
  document.apply({settings, {}});
  core::ExportOptions options;
  options.name = "font";
  options.utf8Decoder = true;
  options.gfxTypes = true;
  write(dir_ / "font.h", core::findExportFormat(c.format)->write(document, options));
  const ToolRun oracle = run({"python3", "oracle.py", c.python}, dir_);
  ASSERT_EQ(oracle.status, 0) << oracle.output;
  // The oracle's last two lines: the sweep's codes (the host's) and their hash (the AVR's).
  const std::size_t sweep = oracle.output.rfind('\n', oracle.output.rfind('\n', oracle.output.size() - 2) - 1) + 1;
  const std::size_t hash = oracle.output.rfind('\n', oracle.output.size() - 2) + 1;
  const std::string onHost = oracle.output.substr(0, hash);
  const std::string onAvr = oracle.output.substr(0, sweep) + oracle.output.substr(hash) + "status 0\n";
  if (build({"gcc", "-std=c99", "-Wall", "-Wextra", "-Werror", "main.c", "-o", "decode"})) {
    EXPECT_EQ(runProgram("decode"), onHost);
  }
  if (build({"g++", "-std=c++11", "-Wall", "-Wextra", "-Werror", "-x", "c++", "main.c", "-o", "decodepp"})) {
    EXPECT_EQ(runProgram("decodepp"), onHost);
  }
  // The AVR's walks are written in its assembler: as C and as C++ (whose names the assembler
  // sees mangled), optimised and not.
  for (const std::vector<std::string>& compiler :
       {std::vector<std::string>{"avr-gcc", "-Os"}, {"avr-g++", "-Os", "-x", "c++"}, {"avr-gcc", "-O0"}}) {
    SCOPED_TRACE(compiler[0] + " " + compiler[1]);
    std::vector<std::string> command = compiler;
    for (const char* argument : {"-mmcu=atmega328p", "-Wall", "-Wextra", "-Werror", "main.c", "-o", "avr.elf"}) {
      command.emplace_back(argument);
    }
    if (!build(command)) continue;
    const ToolRun simulated = run({"timeout", "120", "simavr", "-m", "atmega328p", "-f", "16000000", "avr.elf"}, dir_);
    EXPECT_EQ(simulated.status, 0) << simulated.output;
    EXPECT_EQ(uartText(simulated.output), onAvr) << simulated.output;
  }
  // Cores without `lpm Rd, Z+` (the oldest, and the reduced tiny core) take the portable walk:
  // the header builds for them, and no such instruction is in the program (the assembler that
  // avr-gcc runs for the oldest core lets it through).
  write(dir_ / "tiny.c", "#include \"font.h\"\nvolatile uint8_t sink;\nint main(void) {\n  uint8_t codes[4];\n"
                         "  sink = (uint8_t)font_utf8_decode(\"\\xD0\\x9F\\xE2\\x84\\x96\", codes, sizeof codes);\n"
                         "  return 0;\n}\n");
  for (const char* mcu : {"attiny10", "at90s8515"}) {
    SCOPED_TRACE(mcu);
    if (!build({"avr-gcc", std::string("-mmcu=") + mcu, "-Os", "-Wall", "-Wextra", "-Werror", "tiny.c", "-o", "tiny.elf"})) continue;
    const ToolRun code = run({"avr-objdump", "-d", "tiny.elf"}, dir_);
    ASSERT_EQ(code.status, 0) << code.output;
    std::istringstream lines(code.output);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_FALSE(line.find("lpm") != std::string::npos && line.find("Z+") != std::string::npos) << line;
    }
  }
}

// Every page: each finds its characters its own way (a run of codes by arithmetic or by a window
// table, the rest by search), so each is checked.
INSTANTIATE_TEST_SUITE_P(EveryPage, Utf8Decoder,
                         ::testing::Values(DecoderCase{"cp1251", "cp1251", "c"}, DecoderCase{"cp1250", "cp1250", "gfx"},
                                           DecoderCase{"cp1252", "cp1252", "c"}, DecoderCase{"cp866", "cp866", "gfx"},
                                           DecoderCase{"koi8-r", "koi8_r", "gfx"}, DecoderCase{"koi8-u", "koi8_u", "c"},
                                           DecoderCase{"iso-8859-1", "latin_1", "c"},
                                           DecoderCase{"iso-8859-2", "iso8859_2", "gfx"},
                                           DecoderCase{"iso-8859-5", "iso8859_5", "gfx"},
                                           DecoderCase{"iso-8859-15", "iso8859_15", "c"}, DecoderCase{"cp437", "cp437", "c"}),
                         [](const ::testing::TestParamInfo<DecoderCase>& test) {
                           std::string name = test.param.page;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// The flash budget the window and --stats show is what the tools lay out: avr-gcc's sections
// for c and gfx, avra's image for avr-asm (odd counts padded to words), FreeType's bitmaps for
// bdf; with glyphs emptied, gfx and bdf spend nothing on them.
TEST_F(FormatClients, TheFlashBudgetIsWhatTheToolsLayOut) {
  struct Case {
    const char* format;
    core::Layout layout;
    int fontXMax;
    bool emptied;
  };
  const Case cases[] = {
      {"c", core::Layout::RowsLsb, 16, false}, {"c", core::Layout::Pages, 16, false},
      {"gfx", core::Layout::RowsLsb, 16, false}, {"gfx", core::Layout::RowsLsb, 16, true},
      {"avr-asm", core::Layout::RowsLsb, 8, false}, {"bdf", core::Layout::RowsLsb, 16, true},
  };
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + (c.emptied ? " emptied" : ""));
    core::Document document = captured(65, 75, c.fontXMax, 9);  // 11 glyphs of 16 rows
    if (c.emptied) document.apply(core::keepOnlyEdit(document, U"AK"));
    core::ExportOptions options;
    options.name = "font";
    options.layout = c.layout;
    options.gfxTypes = true;
    options.baseline = document.settings().fontY - 4;
    const core::ExportFormat& format = *core::findExportFormat(c.format);
    const core::FlashBudget budget = core::flashBudget(document, format, options);
    long laidOut = -1;
    if (c.format == std::string("avr-asm")) {
      write(dir_ / "font.inc", format.write(document, options));
      write(dir_ / "main.asm", ".device ATmega328P\n.cseg\n.org 0\n.include \"font.inc\"\n");
      ASSERT_EQ(run({"avra", "main.asm"}, dir_).status, 0);
      ASSERT_EQ(run({"avr-objcopy", "-I", "ihex", "-O", "binary", "main.hex", "main.bin"}, dir_).status, 0);
      laidOut = static_cast<long>(fs::file_size(dir_ / "main.bin"));
    } else if (c.format == std::string("bdf")) {
      write(dir_ / "font.bdf", format.write(document, options));
      FT_Face face = nullptr;
      ASSERT_EQ(FT_New_Face(library, (dir_ / "font.bdf").c_str(), 0, &face), 0);
      laidOut = 0;
      for (FT_Long glyph = 1; glyph < face->num_glyphs; ++glyph) {  // 0 repeats DEFAULT_CHAR
        ASSERT_EQ(FT_Load_Glyph(face, static_cast<FT_UInt>(glyph), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO), 0);
        laidOut += long{face->glyph->bitmap.pitch} * face->glyph->bitmap.rows;
      }
      FT_Done_Face(face);
    } else {
      write(dir_ / "font.h", format.write(document, options));
      write(dir_ / "font.c", "#include \"font.h\"\n");
      ASSERT_TRUE(build({"avr-gcc", "-mmcu=atmega328p", "-O0", "-c", "font.c", "-o", "font.o"}));
      const ToolRun sizes = run({"avr-size", "-A", "font.o"}, dir_);
      const auto at = sizes.output.find(".progmem.data");
      ASSERT_NE(at, std::string::npos) << sizes.output;
      laidOut = std::stol(sizes.output.substr(at + 13));
    }
    EXPECT_EQ(budget.total, laidOut);
    long glyphs = 0;
    for (const long bytes : budget.glyphs) glyphs += bytes;
    if (c.emptied) {
      const auto empty = std::count(budget.glyphs.begin(), budget.glyphs.end(), c.format == std::string("gfx") ? 7 : 0);
      EXPECT_EQ(empty, 9) << "only A and K keep ink";
    }
    EXPECT_LE(glyphs, budget.total);
  }
  FT_Done_FreeType(library);
}

// A format refuses what its fields cannot hold, naming the glyph and the limit, instead of
// writing what would wrap or not compile.
TEST(FormatLimits, ABreachFailsNamingTheGlyph) {
  struct Case {
    const char* format;
    int fontXMax;
    int width;
    const char* message;
  };
  const Case cases[] = {
      {"gfx", 256, 256, "The gfx format holds a box's width in 0 ... 255: glyph 65 'A' needs 256"},
      {"avr-asm", 256, 256, "The avr-asm format holds a width in a byte: glyph 65 'A' is 256 pixels wide"},
      {"c", 8, -1, "The c format holds a width in 0 ... 255: glyph 65 'A' is -1 pixels wide"},
      {"bdf", 8, -1, "The bdf format holds a width of 0 or more: glyph 65 'A' is -1 pixels wide"},
      {"c", 256, 2147483647,
       "The c format holds a width in 0 ... 65535: glyph 65 'A' is 2147483647 pixels wide"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    core::Document document;
    core::Settings settings = document.settings();
    settings.asciiStart.set(65);
    settings.asciiEnd.set(65);
    settings.fontY.set(1);
    settings.fontXMax.set(c.fontXMax);
    core::RowMask row;
    row.setPixel(0, true);
    row.setPixel(c.fontXMax - 1, true);
    document.apply({settings, {{core::kWidthColumn, 1, core::RowMask(c.width)}, {core::kFirstMaskColumn, 1, row}}});
    try {
      core::findExportFormat(c.format)->write(document, {});
      ADD_FAILURE() << "no failure";
    } catch (const std::exception& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

// Names and families from outside (a typed font, a font file's name table, the output file's
// name) never break what reads the export: every header compiles as C, C++ and for AVR without
// a warning, avra assembles, and bdftopcf converts without a word.
TEST_F(FormatClients, OutsideNamesNeverBreakTheirReaders) {
  struct Case {
    std::string family;
    std::string outputPath;  // the arrays' name comes from it, or from the family when empty
  };
  std::string cyrillic;
  for (int i = 0; i < 1000; ++i) cyrillic += "Ж";
  const Case cases[] = {
      {"Evil /* Sans", "uint8_t.h"},
      {"*/*/", "main.h"},
      {std::string(5000, 'W'), "GFXfont.h"},
      {cyrillic, "out/__X__.h"},
      {"X\x1b[2J\\ */ int x; /* \x01", ""},
      {"PROGMEM", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outputPath + " " + c.family.substr(0, 20));
    core::Document document = captured(65, 67, 8, 12);
    core::Settings settings = document.settings();
    settings.fontName = c.family;
    document.apply({settings, {}});
    core::ExportOptions options;
    options.name = core::defaultFontName(document, c.outputPath);
    options.gfxTypes = true;
    write(dir_ / "c.h", core::findExportFormat("c")->write(document, options));
    write(dir_ / "gfx.h", core::findExportFormat("gfx")->write(document, options));
    write(dir_ / "main.c", "#include \"c.h\"\n#include \"gfx.h\"\nint main(void) { return " + options.name +
                               ".first; }\n");
    const std::vector<std::string> flags{"-Wall", "-Wextra", "-Werror", "main.c", "-o", "main"};
    for (std::vector<std::string> command :
         {std::vector<std::string>{"gcc", "-std=c99"}, {"g++", "-std=c++20", "-x", "c++"},
          {"avr-gcc", "-mmcu=atmega328p", "-Os"}}) {
      command.insert(command.end(), flags.begin(), flags.end());
      build(command);
    }
    write(dir_ / "font.inc", core::findExportFormat("avr-asm")->write(document, options));
    write(dir_ / "main.asm", ".device ATmega328P\n.cseg\n.include \"font.inc\"\n");
    const ToolRun assembled = run({"avra", "main.asm"}, dir_);
    EXPECT_EQ(assembled.status, 0) << assembled.output;
    EXPECT_EQ(assembled.output.find("Error"), std::string::npos) << assembled.output;
    write(dir_ / "font.bdf", core::findExportFormat("bdf")->write(document, options));
    const ToolRun converted = run({"bdftopcf", "-o", "font.pcf", "font.bdf"}, dir_);
    EXPECT_EQ(converted.status, 0);
    EXPECT_EQ(converted.output, "");
    std::ifstream bdf(dir_ / "font.bdf");
    for (std::string line; std::getline(bdf, line);) EXPECT_LE(line.size(), 600u) << line.substr(0, 80);
  }
}

// bdf: FreeType opens the file and every glyph's bitmap is the table's, placed at the baseline;
// bdftopcf converts it without a word.
TEST_F(FormatClients, BdfFontsOpenInFreeTypeAndConvertWithBdftopcf) {
  struct Case {
    core::BdfEncoding encoding;
    const char* why;
  };
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  for (const Case c : {Case{core::BdfEncoding::Unicode, "unicode"}, Case{core::BdfEncoding::CodePage, "codepage"}}) {
    SCOPED_TRACE(c.why);
    const core::Document document = captured(188, 200, 16, 12);
    const core::Settings& settings = document.settings();
    core::ExportOptions options;
    options.bdfEncoding = c.encoding;
    options.baseline = settings.fontY - 4;
    write(dir_ / "font.bdf", core::findExportFormat("bdf")->write(document, options));

    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, (dir_ / "font.bdf").c_str(), 0, &face), 0);
    ASSERT_GT(face->num_charmaps, 0);
    FT_Set_Charmap(face, face->charmaps[0]);
    for (int row = 1; row <= settings.characterCount(); ++row) {
      const auto code = static_cast<std::uint8_t>(settings.codeOfRow(row));
      const FT_ULong number = c.encoding == core::BdfEncoding::Unicode ? core::toUnicode(code) : code;
      SCOPED_TRACE(number);
      ASSERT_EQ(FT_Load_Char(face, number, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO), 0);
      const FT_GlyphSlot slot = face->glyph;
      EXPECT_EQ(slot->advance.x >> 6, document.table().width(row));
      for (int y = 0; y < settings.fontY; ++y) {
        for (int x = 0; x < settings.fontXMax; ++x) {
          const int r = y - (*options.baseline - slot->bitmap_top), col = x - slot->bitmap_left;
          const bool drawn = r >= 0 && r < static_cast<int>(slot->bitmap.rows) && col >= 0 &&
                             col < static_cast<int>(slot->bitmap.width) &&
                             (slot->bitmap.buffer[r * slot->bitmap.pitch + col / 8] >> (7 - col % 8) & 1);
          EXPECT_EQ(drawn, document.table().mask(row, y).pixel(x)) << x << "," << y;
        }
      }
    }
    FT_Done_Face(face);
    const ToolRun converted = run({"bdftopcf", "-o", "font.pcf", "font.bdf"}, dir_);
    EXPECT_EQ(converted.status, 0);
    EXPECT_EQ(converted.output, "");
    EXPECT_TRUE(fs::file_size(dir_ / "font.pcf") > 0);
  }
  FT_Done_FreeType(library);
}

}  // namespace
