// Command-line parsing for rasterfont-cli, kept apart from the actions so both can be tested.
#pragma once

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "core/formats/export_format.h"
#include "core/font/font_job.h"
#include "core/document/settings.h"

namespace cli {

// A malformed command line: exit status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where the export text goes, and whether a table-file backup goes beside it.
struct OutputOptions {
  const core::ExportFormat* format = core::findExportFormat("cpp");
  core::ExportOptions options;  // name (empty: derived), layout, baseline, BDF numbering, GFX types
  std::string path = "-";       // "-" is standard output
  bool backup = false;
  bool stats = false;           // --stats: the flash each glyph and the font take, on standard error
  std::vector<const core::ExportOption*> given;  // the format options the command line set
};

// Font options as the window holds them; in `convert` they only reach the header comment.
struct FontOptions {
  std::string name = "Arial";
  std::string file;  // render a font file directly instead of looking `name` up
  int size = core::rules::kSize.start;
  bool sizeInPixels = false;  // --size 16px
  core::CodePageId codePage = core::CodePageId::Cp1251;  // --codepage NAME
  bool bold = false;
  bool italic = false;
  std::vector<std::string> given;  // the options the command line set ("--font", "--size" ...)
  bool isGiven(std::string_view option) const {
    return std::find(given.begin(), given.end(), option) != given.end();
  }
};

// --chars TEXT and --chars-from FILE: keep only the glyphs of these characters.
struct SubsetOptions {
  std::optional<std::string> chars;    // UTF-8
  std::vector<std::string> charsFrom;  // UTF-8 text files, their characters
  bool any() const { return chars || !charsFrom.empty(); }
};

struct HelpCommand {
  std::string command;  // the command whose usage is asked for; empty: all
};

struct ConvertCommand {
  std::string tableFile;
  FontOptions font;
  OutputOptions output;
  SubsetOptions subset;
};

struct RenderCommand {
  FontOptions font;
  OutputOptions output;
  int asciiStart = core::rules::kAsciiStart.start;
  int asciiEnd = core::rules::kAsciiEnd.start;
  int fontY = core::rules::kFontY.start;
  int fontXMax = core::rules::kFontXMax.start;
  int extraWidth = core::rules::kAddPixelsX.start;
  std::optional<int> offset;  // fitted automatically when absent
  std::u32string codePoints;  // --range U+XXXX-U+YYYY: characters of a Unicode glyph set
  int dpi = 96;
  using Fit = core::CellFit;
  Fit fit = Fit::None;    // --fit cell|size: the cell, or the size, that cuts nothing
  bool checkFit = false;  // --check-fit: fail when the cell cuts a glyph
  SubsetOptions subset;
};

// init PROJECT [render options] [--corrections-from FILE]: a project of these settings.
struct InitCommand {
  std::string project;
  RenderCommand render;
  std::string correctionsFrom;  // a table (a .bak edited in the window): its differences from a capture
  bool rangeGiven = false, heightGiven = false, maxWidthGiven = false;  // which the table must agree with
  bool force = false;  // an existing project is replaced (and kept as PROJECT.bak)
  bool allowSubstitute = false;  // the project lets builds draw with a family fontconfig substitutes
};

// build PROJECT [-o FILE] [--format F] [format options]: the export the project names.
struct BuildCommand {
  std::string project;
  OutputOptions output;
  bool formatGiven = false;
  bool allowSubstitute = false;  // --allow-substitute: build where the family named is not installed
  bool checkFit = false;         // --check-fit: fail when the cell cuts a glyph
};

// verify PROJECT --against FILE: whether FILE is what build would write.
struct VerifyCommand {
  std::string project;
  std::string against;
  bool allowSubstitute = false;
};

// sheet (PROJECT | FILE | render options) -o FILE.png [--zoom N] [--sample TEXT].
struct SheetCommand {
  std::string source;  // a project or a font file; empty: render with `render`'s options
  RenderCommand render;
  std::string output;
  int zoom = 4;
  std::string sample;  // UTF-8
};

struct VersionCommand {};

struct FontsCommand {
  const core::CodePage* coverage = nullptr;  // --coverage PAGE: families with all its characters
  bool bitmap = false;                        // --bitmap: the installed bitmap fonts instead
};

using Command = std::variant<HelpCommand, ConvertCommand, RenderCommand, FontsCommand, InitCommand, BuildCommand,
                             VerifyCommand, SheetCommand, VersionCommand>;

// Throws UsageError naming the offending argument.
Command parseCommandLine(const std::vector<std::string>& arguments);

// The usage of one command (and the lines every command shares), or of all for "".
std::string usageText(std::string_view command = {});

}  // namespace cli
