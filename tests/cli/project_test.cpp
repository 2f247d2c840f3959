// The project commands as a build script runs them: init with the corrections an edited table
// holds, build at other settings, verify against what was built and against a changed file,
// and sheet, read back with libpng.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/actions.h"
#include "run_cli.h"
#include "core/document/document.h"
#include "core/formats/font_reading.h"
#include "core/font/font_sheet.h"
#include "scratch_folder.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

using testing::Result;
using testing::runCli;
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The table a file holds, opened as the window and convert open it.
core::Document opened(const std::string& text) {
  core::Document document;
  document.apply(core::openFontText(text, document.settings(), "file").edit);
  return document;
}

class Projects : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::freshScratchFolder("rasterfont_projects_");
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

const std::vector<std::string> kRender = {"--font", "DejaVu Sans", "--range", "0xC0-0xDF", "--height", "16",
                                          "--max-width", "16", "--format", "gfx", "--name", "menu"};

std::vector<std::string> with(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Three hand corrections (Й's breve, a pixel by Ж, Щ's width) made in an edited table become a
// project's; rebuilt at another SIZE and FONT_Y they stand on the new capture.
TEST_F(Projects, HandCorrectionsSurviveARebuildAtOtherSettings) {
  ASSERT_EQ(runCli(with({"render"}, with(kRender, {"--format", "txt", "-o", path("menu.bak")}))).status, kExitSuccess);
  core::Document edited = opened(readFile(path("menu.bak")));
  const int breve = 0xC9 - 0xC0 + 1, zhe = 0xC6 - 0xC0 + 1, shcha = 0xD9 - 0xC0 + 1;
  core::RowMask top = edited.table().mask(breve, 1);
  top.setPixel(5, true), top.setPixel(6, true);
  core::RowMask zheRow = edited.table().mask(zhe, 0);
  ASSERT_FALSE(zheRow.pixel(1));
  zheRow.setPixel(1, true);  // above Ж, within its width
  edited.apply({std::nullopt, {{core::kFirstMaskColumn + 1, breve, top}, {core::kFirstMaskColumn + 0, zhe, zheRow},
                               {core::kWidthColumn, shcha, core::RowMask(15)}}});
  writeFile(path("menu.bak"), core::findExportFormat("txt")->write(edited, {}));

  const Result init = runCli(with({"init", path("menu.rfont")}, with(kRender, {"--corrections-from", path("menu.bak")})));
  ASSERT_EQ(init.status, kExitSuccess) << init.err;
  EXPECT_NE(init.err.find("3 glyphs corrected over the capture"), std::string::npos) << init.err;
  const std::string project = readFile(path("menu.rfont"));
  EXPECT_NE(project.find("\nglyph 201 set 5-6,1\n"), std::string::npos) << project;
  EXPECT_NE(project.find("\nglyph 217 width 15\n"), std::string::npos) << project;

  // Built as it is: the edited table.
  const Result built = runCli({"build", path("menu.rfont"), "--format", "txt"});
  ASSERT_EQ(built.status, kExitSuccess) << built.err;
  EXPECT_EQ(built.out, readFile(path("menu.bak")));

  // At 10 pt and FONT_Y 14: the corrections on the new capture, where they fit.
  std::string smaller = project;
  smaller.replace(smaller.find("size 12pt"), 9, "size 10pt");
  smaller.replace(smaller.find("height 16"), 9, "height 14");
  writeFile(path("small.rfont"), smaller);
  const Result rebuilt = runCli({"build", path("small.rfont"), "--format", "txt"});
  ASSERT_EQ(rebuilt.status, kExitSuccess) << rebuilt.err;
  const Result fresh = runCli(with({"render"}, {"--font", "DejaVu Sans", "--range", "0xC0-0xDF", "--height", "14",
                                                "--max-width", "16", "--size", "10", "--format", "txt"}));
  const core::Document ours = opened(rebuilt.out), capture = opened(fresh.out);
  EXPECT_TRUE(ours.table().mask(breve, 1).pixel(5) && ours.table().mask(breve, 1).pixel(6));
  EXPECT_EQ(ours.table().width(shcha), 15);
  EXPECT_TRUE(ours.table().mask(zhe, 0).pixel(1));
  EXPECT_FALSE(capture.table().mask(zhe, 0).pixel(1));
  for (int row = 1; row <= 32; ++row) {
    if (row == breve || row == zhe || row == shcha) continue;
    for (int y = 0; y < 14; ++y) EXPECT_EQ(ours.table().mask(row, y), capture.table().mask(row, y)) << row;
  }

  // At FONT_Y 1 the breve (row 1) no longer fits: said, and kept in the project.
  std::string flat = project;
  flat.replace(flat.find("height 16"), 9, "height 1");
  writeFile(path("flat.rfont"), flat);
  const Result cut = runCli({"build", path("flat.rfont"), "--format", "txt"});
  EXPECT_EQ(cut.status, kExitSuccess);
  EXPECT_NE(cut.err.find("flat.rfont: corrections not applied: 201 (pixels beyond the cell of 16 x 1, kept in the project)"),
            std::string::npos)
      << cut.err;
  EXPECT_EQ(readFile(path("flat.rfont")), flat);
}

// The corrected table gives the project its range and cell: options that ask for another shape
// fail and write nothing, where they had been dropped without a word (or, with --fit cell, had
// laid the table over a capture of another cell, "correcting" every glyph).
TEST_F(Projects, InitTakesTheShapeOfTheCorrectedTable) {
  ASSERT_EQ(runCli(with({"render"}, with(kRender, {"--format", "txt", "-o", path("menu.bak")}))).status, kExitSuccess);
  const std::string shape = path("menu.bak") + " holds codes 192 ... 223, FONT_Y 16, FONT_X_MAX 16: the project takes that shape, not ";
  const struct {
    std::vector<std::string> options;
    int status;
    std::string err;
  } cases[] = {
      {{"--range", "0xC0-0xDF", "--height", "16", "--max-width", "16"}, kExitSuccess, "0 glyphs corrected over the capture"},
      {{}, kExitSuccess, "0 glyphs corrected over the capture"},
      {{"--range", "32-126"}, kExitFailure, shape + "--range 32-126\n"},
      {{"--height", "20", "--max-width", "24"}, kExitFailure, shape + "--height 20, --max-width 24\n"},
      {{"--fit", "cell"}, kExitUsage, "--fit cell and --corrections-from exclude each other"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    fs::remove(path("menu.rfont"));
    const Result init = runCli(with({"init", path("menu.rfont"), "--font", "DejaVu Sans", "--corrections-from",
                                     path("menu.bak")}, c.options));
    EXPECT_EQ(init.status, c.status);
    EXPECT_NE(init.err.find(c.err), std::string::npos) << init.err;
    EXPECT_EQ(fs::exists(path("menu.rfont")), c.status == kExitSuccess);
  }

  // An export names its font and page: what the command line leaves open comes from there, where
  // "Arial" and Windows-1251 had been taken, every glyph counted as corrected.
  ASSERT_EQ(runCli({"render", "--font", "DejaVu Sans", "--bold", "--codepage", "koi8-r", "--range", "192-255", "--format",
                    "gfx", "-o", path("koi8.h")})
                .status,
            kExitSuccess);
  const Result named = runCli({"init", path("koi8.rfont"), "--corrections-from", path("koi8.h")});
  ASSERT_EQ(named.status, kExitSuccess) << named.err;
  EXPECT_NE(named.err.find("0 glyphs corrected over the capture"), std::string::npos) << named.err;
  const std::string project = readFile(path("koi8.rfont"));
  for (const char* line : {"\nfont DejaVu Sans\n", "\nsize 12pt\n", "\nbold yes\n", "\ncodepage koi8-r\n"}) {
    EXPECT_NE(project.find(line), std::string::npos) << line << project;
  }
  const Result given = runCli({"init", path("koi8.rfont"), "--size", "10", "--corrections-from", path("koi8.h"), "--force"});
  ASSERT_EQ(given.status, kExitSuccess) << given.err;
  EXPECT_EQ(readFile(path("koi8.rfont.bak")), project);  // the project replaced, kept
  const std::string resized = readFile(path("koi8.rfont"));
  EXPECT_NE(resized.find("\nsize 10pt\n"), std::string::npos) << resized;  // the command line wins
  EXPECT_NE(resized.find("\ncodepage koi8-r\n"), std::string::npos) << resized;
}

// No command writes over what it reads, by any path or link, nor init over a project without
// --force (which keeps the old one beside it).
TEST_F(Projects, OutputsNeverReplaceTheirInputs) {
  ASSERT_EQ(runCli(with({"init", path("menu.rfont")}, kRender)).status, kExitSuccess);
  ASSERT_EQ(runCli(with({"render"}, with(kRender, {"--format", "txt", "-o", path("font.txt")}))).status, kExitSuccess);
  fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", path("face.ttf"));
  fs::copy_file(path("menu.rfont"), path("copy.bak"));
  fs::create_symlink(path("menu.rfont"), path("link.h"));
  const struct {
    std::vector<std::string> arguments;
    std::string input;  // what it reads and must refuse to replace
  } cases[] = {
      {{"build", path("menu.rfont"), "-o", path("menu.rfont")}, "menu.rfont"},
      {{"build", path("menu.rfont"), "-o", path("link.h")}, "menu.rfont"},
      {{"build", path("copy.bak"), "-o", path("copy"), "--backup"}, "copy.bak"},
      {{"sheet", path("menu.rfont"), "-o", path("menu.rfont")}, "menu.rfont"},
      {{"sheet", path("font.txt"), "-o", path("font.txt")}, "font.txt"},
      {{"convert", path("font.txt"), "-o", path("font.txt")}, "font.txt"},
      {{"render", "--font-file", path("face.ttf"), "-o", path("face.ttf")}, "face.ttf"},
      {{"render", "--chars-from", path("font.txt"), "-o", path("font.txt")}, "font.txt"},
      {{"init", path("face.ttf"), "--font-file", path("face.ttf"), "--force"}, "face.ttf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
    const std::string before = readFile(path(c.input));
    const Result refused = runCli(c.arguments);
    EXPECT_EQ(refused.status, kExitFailure);
    EXPECT_NE(refused.err.find(", which this command reads; write to another file\n"), std::string::npos) << refused.err;
    EXPECT_EQ(readFile(path(c.input)), before);
  }
  EXPECT_FALSE(fs::exists(path("copy")));

  const std::string first = readFile(path("menu.rfont"));
  const Result again = runCli(with({"init", path("menu.rfont"), "--size", "10"}, kRender));
  EXPECT_EQ(again.status, kExitFailure);
  EXPECT_EQ(again.err, path("menu.rfont") + " is there already: init --force replaces it, keeping it as " +
                           path("menu.rfont.bak") + "\n");
  EXPECT_EQ(readFile(path("menu.rfont")), first);
  const Result forced = runCli(with({"init", path("menu.rfont"), "--size", "10", "--force"}, kRender));
  ASSERT_EQ(forced.status, kExitSuccess) << forced.err;
  EXPECT_EQ(readFile(path("menu.rfont.bak")), first);
  EXPECT_NE(readFile(path("menu.rfont")).find("\nsize 10pt\n"), std::string::npos);
}

// init keeps every render option it takes, so that build writes what render wrote; an option a
// command would not use is refused, not dropped.
TEST_F(Projects, InitKeepsEveryRenderOptionItTakes) {
  const std::vector<std::string> options = {"--font-file", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "--dpi",
                                            "200", "--size", "6", "--range", "0xC0-0xDF", "--height", "24",
                                            "--max-width", "24", "--chars", "АБВ", "--check-fit", "--format", "c"};
  const Result init = runCli(with({"init", path("p.rfont")}, options));
  ASSERT_EQ(init.status, kExitSuccess) << init.err;
  const std::string project = readFile(path("p.rfont"));
  for (const char* line : {"\ndpi 200\n", "\nkeep U+0410-U+0412\n", "\ncheck-fit yes\n"}) {
    EXPECT_NE(project.find(line), std::string::npos) << line << project;
  }
  const Result rendered = runCli(with({"render", "-o", path("render.h")}, options));
  ASSERT_EQ(rendered.status, kExitSuccess) << rendered.err;
  ASSERT_EQ(runCli({"build", path("p.rfont"), "-o", path("render.h.built")}).status, kExitSuccess);
  EXPECT_EQ(readFile(path("render.h.built")), readFile(path("render.h")));

  // A cell that cuts: init --check-fit writes no project, and a project that asks for the check
  // fails every build.
  const Result cut = runCli(with({"init", path("cut.rfont"), "--check-fit", "--height", "8"}, {"--font", "DejaVu Sans"}));
  EXPECT_EQ(cut.status, kExitFailure);
  EXPECT_FALSE(fs::exists(path("cut.rfont")));
  std::string shrunk = project;
  shrunk.replace(shrunk.find("\nheight 24\n"), 11, "\nheight 6\n");
  writeFile(path("shrunk.rfont"), shrunk);
  const Result failing = runCli({"build", path("shrunk.rfont"), "-o", path("shrunk.h")});
  EXPECT_EQ(failing.status, kExitFailure);
  EXPECT_NE(failing.err.find(path("shrunk.rfont") + " asks for check-fit: the cell cuts glyphs"), std::string::npos)
      << failing.err;
  EXPECT_FALSE(fs::exists(path("shrunk.h")));

  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } refused[] = {
      {{"init", path("x.rfont"), "--backup"}, "--backup goes with convert, render and build: init writes the project only"},
      {{"init", path("x.rfont"), "--stats"}, "--stats goes with convert, render and build: init writes the project only"},
      {{"sheet", "-o", path("x.png"), "--format", "gfx"}, "--format goes with convert, render and build: a sheet is a picture"},
      {{"sheet", "-o", path("x.png"), "--name", "x"}, "--name goes with convert, render and build: a sheet is a picture"},
      {{"sheet", "-o", path("x.png"), "--stats"}, "--stats goes with convert, render and build"},
      {{"sheet", "-o", path("x.png"), "--check-fit"}, "--check-fit goes with render and init"},
      {{"sheet", path("p.rfont"), "-o", path("x.png"), "--size", "20"}, "--size goes with a sheet rendered from options"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.message);
    const Result result = runCli(c.arguments);
    EXPECT_EQ(result.status, kExitUsage);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
  EXPECT_FALSE(fs::exists(path("x.rfont")));
  EXPECT_FALSE(fs::exists(path("x.png")));

  // sheet honours a subset: the glyphs left out are drawn empty.
  ASSERT_EQ(runCli({"sheet", path("p.rfont"), "-o", path("all.png")}).status, kExitSuccess);
  ASSERT_EQ(runCli({"sheet", path("p.rfont"), "-o", path("one.png"), "--chars", "А"}).status, kExitSuccess);
  EXPECT_NE(readFile(path("all.png")), readFile(path("one.png")));
  // Each command's help lists only what it takes.
  const std::string sheetHelp = runCli({"sheet", "--help"}).out;
  EXPECT_NE(sheetHelp.find("--chars TEXT"), std::string::npos);
  for (const char* absent : {"--backup", "--stats", "--check-fit", "--format", "rasterfont-cli build"}) {
    EXPECT_EQ(sheetHelp.find(absent), std::string::npos) << absent;
  }
  EXPECT_NE(runCli({"init", "--help"}).out.find("--check-fit"), std::string::npos);
  EXPECT_EQ(runCli({"init", "--help"}).out.find("--backup"), std::string::npos);
}

// verify: 0 for what build writes, 1 naming the glyphs that differ, and it never writes.
TEST_F(Projects, VerifyCatchesAChangedPixel) {
  ASSERT_EQ(runCli(with({"init", path("menu.rfont")}, kRender)).status, kExitSuccess);
  ASSERT_EQ(runCli({"build", path("menu.rfont"), "-o", path("menu.h")}).status, kExitSuccess);
  const Result same = runCli({"verify", path("menu.rfont"), "--against", path("menu.h")});
  EXPECT_EQ(same.status, kExitSuccess) << same.err;
  EXPECT_EQ(same.out, path("menu.h") + " is what build writes\n");

  // One pixel of glyph 193 ('Б') changed in the header, through the format's own reader.
  core::Document changed = opened(readFile(path("menu.h")));
  core::RowMask row = changed.table().mask(2, 10);
  row.togglePixel(3);
  changed.apply({std::nullopt, {{core::kFirstMaskColumn + 10, 2, row}}});
  core::ExportOptions options = core::openFontText(readFile(path("menu.h")), core::Settings(), "menu.h").options;
  writeFile(path("menu.h"), core::findExportFormat("gfx")->write(changed, options));
  struct stat before {};
  ::stat(path("menu.h").c_str(), &before);
  const Result differs = runCli({"verify", path("menu.rfont"), "--against", path("menu.h")});
  EXPECT_EQ(differs.status, kExitFailure);
  EXPECT_EQ(differs.err, path("menu.h") + " is not what build writes: glyphs 193 (1 of 32)\n");
  struct stat after {};
  ::stat(path("menu.h").c_str(), &after);
  EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
  EXPECT_EQ(fs::directory_iterator(dir_) == fs::directory_iterator(), false);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);  // nothing new written

  writeFile(path("other.txt"), "hello\n");
  EXPECT_EQ(runCli({"verify", path("menu.rfont"), "--against", path("other.txt")}).err,
            path("other.txt") + " is not what build writes: no font this program reads\n");
}

// A project that cannot be built fails naming the file and the line, and writes nothing.
TEST_F(Projects, BadProjectsFailNamingTheLine) {
  writeFile(path("bad.rfont"), "rasterfont-project 1\nfont DejaVu Sans\ncolour red\n");
  const Result unknown = runCli({"build", path("bad.rfont"), "-o", path("out.h")});
  EXPECT_EQ(unknown.status, kExitFailure);
  EXPECT_EQ(unknown.err, path("bad.rfont") + ", line 3: unknown key 'colour'\n");
  writeFile(path("gone.rfont"), "rasterfont-project 1\nfont Terminus\nfont-file fonts/none.pcf.gz\n");
  const Result gone = runCli({"build", path("gone.rfont"), "-o", path("out.h")});
  EXPECT_EQ(gone.status, kExitFailure);
  EXPECT_EQ(gone.err, path("gone.rfont") + ", line 3: the font file " + path("fonts/none.pcf.gz") + " is not there\n");
  EXPECT_FALSE(fs::exists(path("out.h")));
  // A file far larger than any project is refused as a project, not read as one.
  writeFile(path("huge.rfont"), "rasterfont-project 1\n" + std::string(17 << 20, '#'));
  EXPECT_EQ(runCli({"build", path("huge.rfont"), "-o", path("out.h")}).err,
            "File " + path("huge.rfont") + " is too large: a project is at most 16 MiB\n");
  EXPECT_FALSE(fs::exists(path("out.h")));
  EXPECT_EQ(runCli({"build"}).status, kExitUsage);
  EXPECT_EQ(runCli({"verify", path("bad.rfont")}).err, "rasterfont-cli: verify needs --against FILE\nTry 'rasterfont-cli --help'.\n");
}

// A family that is not installed builds nothing unless the project or the command line allows
// another to stand in; then the header names the family that drew the glyphs, and the one asked
// for. Which family fontconfig gives is its own business: the test asks for none by name.
TEST_F(Projects, AFamilyNotInstalledFailsTheBuildUnlessAllowed) {
  const std::string absent = "Rasterfont Absent Family";
  writeFile(path("absent.rfont"), "rasterfont-project 1\nfont " + absent + "\nsize 12pt\nrange 48-57\nheight 14\n"
                                  "max-width 16\nformat c\noption name digits\n");
  const Result refused = runCli({"build", path("absent.rfont"), "-o", path("digits.h")});
  EXPECT_EQ(refused.status, kExitFailure);
  EXPECT_NE(refused.err.find(path("absent.rfont") + ", line 2: the font '" + absent +
                             "' is not installed, and fontconfig would draw it with '"),
            std::string::npos)
      << refused.err;
  EXPECT_NE(refused.err.find("--allow-substitute"), std::string::npos) << refused.err;
  EXPECT_FALSE(fs::exists(path("digits.h")));
  EXPECT_EQ(runCli({"verify", path("absent.rfont"), "--against", path("absent.rfont")}).status, kExitFailure);

  const Result allowed = runCli({"build", path("absent.rfont"), "-o", path("digits.h"), "--allow-substitute"});
  ASSERT_EQ(allowed.status, kExitSuccess) << allowed.err;
  const std::string header = readFile(path("digits.h"));
  const std::size_t note = header.find("   " + absent + " is not installed: ");
  ASSERT_NE(note, std::string::npos) << header.substr(0, 300);
  const std::size_t drew = header.find(" drew the glyphs.", note);
  ASSERT_NE(drew, std::string::npos);
  const std::string used = header.substr(note + 3 + absent.size() + 19, drew - note - 3 - absent.size() - 19);
  EXPECT_EQ(header.rfind("/* " + used + " 12 pt, codes 48 ... 57 of Windows-1251", 0), 0u) << header.substr(0, 300);
  EXPECT_EQ(runCli({"verify", path("absent.rfont"), "--against", path("digits.h"), "--allow-substitute"}).status,
            kExitSuccess);

  // Allowed by the project, as init --allow-substitute writes it.
  const Result init = runCli({"init", path("kept.rfont"), "--font", absent, "--allow-substitute", "--format", "c"});
  ASSERT_EQ(init.status, kExitSuccess) << init.err;
  EXPECT_NE(readFile(path("kept.rfont")).find("\nallow-substitute yes\n"), std::string::npos);
  EXPECT_EQ(runCli({"build", path("kept.rfont"), "-o", path("kept.h")}).status, kExitSuccess);
}

// build --check-fit fails where the cell cuts a glyph, as render --check-fit does.
TEST_F(Projects, BuildChecksTheFitWhenAsked) {
  writeFile(path("tight.rfont"), "rasterfont-project 1\nfont-file /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\n"
                                 "size 16pt\nrange 48-57\nheight 10\nmax-width 16\nformat c\n");
  const Result loose = runCli({"build", path("tight.rfont"), "-o", path("tight.h")});
  EXPECT_EQ(loose.status, kExitSuccess) << loose.err;
  fs::remove(path("tight.h"));
  const Result checked = runCli({"build", path("tight.rfont"), "-o", path("tight.h"), "--check-fit"});
  EXPECT_EQ(checked.status, kExitFailure);
  EXPECT_NE(checked.err.find("glyphs cut by the cell"), std::string::npos) << checked.err;
  EXPECT_FALSE(fs::exists(path("tight.h")));
}

// The sheet is a PNG that libpng reads back as the picture fontSheet composes, the same bytes
// every time; from a project, a font file or render options.
TEST_F(Projects, SheetsArePngPicturesOfTheFont) {
  ASSERT_EQ(runCli(with({"init", path("menu.rfont")}, kRender)).status, kExitSuccess);
  const Result made = runCli({"sheet", path("menu.rfont"), "-o", path("menu.png"), "--zoom", "3", "--sample", "АБВ"});
  ASSERT_EQ(made.status, kExitSuccess) << made.err;
  const std::string png = readFile(path("menu.png"));
  ASSERT_EQ(runCli({"sheet", path("menu.rfont"), "-o", path("again.png"), "--zoom", "3", "--sample", "АБВ"}).status, kExitSuccess);
  EXPECT_EQ(readFile(path("again.png")), png);

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size())) << image.message;
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) << image.message;
  // What the sheet holds: the built table's glyphs, the cut ones framed.
  ASSERT_EQ(runCli({"build", path("menu.rfont"), "--format", "txt", "-o", path("menu.txt")}).status, kExitSuccess);
  const core::Document document = opened(readFile(path("menu.txt")));
  core::SheetOptions options;
  options.zoom = 3;
  options.sample = U"АБВ";
  const core::SheetPicture picture = core::fontSheet(document, nullptr, options);
  EXPECT_EQ(static_cast<int>(image.width), picture.width);
  EXPECT_EQ(static_cast<int>(image.height), picture.height);
  // Ink is ink and paper is paper; only the frames differ (the project knows what was cut).
  int ink = 0;
  for (std::size_t i = 0; i < pixels.size(); i += 3) {
    const bool black = pixels[i] == 0 && pixels[i + 1] == 0 && pixels[i + 2] == 0;
    const bool pictureBlack = picture.rgb[i] == 0 && picture.rgb[i + 1] == 0 && picture.rgb[i + 2] == 0;
    EXPECT_EQ(black, pictureBlack) << i;
    ink += black;
  }
  EXPECT_GT(ink, 32 * 9 * 20);

  ASSERT_EQ(runCli({"sheet", path("menu.txt"), "-o", path("table.png")}).status, kExitSuccess);
  ASSERT_EQ(runCli(with({"sheet"}, {"--font", "DejaVu Sans", "--range", "65-70", "-o", path("render.png")})).status, kExitSuccess);
  EXPECT_TRUE(readFile(path("render.png")).starts_with("\x89PNG\r\n\x1a\n"));
  // A sample character outside the range or the page is named, and the line is drawn without it.
  const Result partly = runCli(with({"sheet"}, {"--font", "DejaVu Sans", "--range", "65-70", "-o", path("partly.png"),
                                                "--sample", "AZB\xF0\x9F\x98\x80"}));
  ASSERT_EQ(partly.status, kExitSuccess);
  EXPECT_EQ(partly.err, "sample characters without a glyph in this font, left out: U+005A U+1F600\n");
  ASSERT_EQ(runCli(with({"sheet"}, {"--font", "DejaVu Sans", "--range", "65-70", "-o", path("ab.png"), "--sample", "AB"})).err, "");
  EXPECT_EQ(readFile(path("partly.png")), readFile(path("ab.png")));
  EXPECT_EQ(runCli({"sheet", path("menu.rfont")}).status, kExitUsage);
}

}  // namespace
}  // namespace cli
