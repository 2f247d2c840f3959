// The actions of rasterfont-cli. Each returns the exit status; messages go to `err`.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"
#include "cli/output.h"

#include "core/font/clip_report.h"
#include "core/document/document.h"
#include "core/font/font_job.h"
#include "core/formats/font_reading.h"
#include "core/document/project.h"

namespace cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// Parses `arguments` (without the program name) and runs the command.
int run(const std::vector<std::string>& arguments, Output& out, Output& err);

void convert(const ConvertCommand& command, Output& out, Output& err);
void render(const RenderCommand& command, Output& out, Output& err);
void listFonts(const FontsCommand& command, Output& out);
void init(const InitCommand& command, Output& err);
void build(const BuildCommand& command, Output& out, Output& err);
void verify(const VerifyCommand& command, Output& out);
void sheet(const SheetCommand& command, Output& err);

// A render's settings from the command line's options.
core::Settings settingsOf(const RenderCommand& command);
// The font job of a render's options, keeping `keep`.
core::FontJob jobOf(const RenderCommand& command, std::optional<std::u32string> keep);

// Each notice of making a font, in English, on `err`.
core::FontNoticeSink noticesTo(Output& err);
// Makes a font with FreeType, its notices on `err` as they arise.
core::Font makeFont(const core::FontJob& job, Output& err);

// Throws, as --check-fit asks, when the cell cuts a glyph or the font drew nothing.
void checkFit(const core::MadeFont& made);

// A project read, made and its corrections applied, the table in normal form; corrections
// not applied are said on `err`. Failures name the project file.
struct BuiltProject {
  core::Project project;
  core::Font font;
};
// What a build checks beyond the project: a family substituted allowed, the fit checked.
struct BuildChecks {
  bool allowSubstitute = false;
  bool checkFit = false;
};
BuiltProject buildProjectFile(const std::string& path, Output& err, BuildChecks checks = {});

// A font file of any format the program reads, opened over `current`. A failure names the file; a
// text of no format read says which formats are; a table file too short to read fails too.
// `fontName` picks a font of a file that holds several (a u8g2 font file); empty: the first.
core::OpenedFont openFontFile(const std::string& path, const core::Settings& current, std::string_view fontName = {});

// The characters --chars and --chars-from name, their files read; none when neither is given.
std::optional<std::u32string> wantedCharacters(const SubsetOptions& subset);

// Leaves only the glyphs of `keep` in a document of its own; the characters the page or the range
// lacks are named on `err`.
void keepOnly(core::Document& document, std::u32string_view keep, Output& err);

// Refuses an output (and its backup) that is one of the command's inputs: the same file, by
// any path or link, would be replaced by what was made of it.
void refuseOverwritingInputs(const OutputOptions& output, const std::vector<std::string>& inputs);
void refuseOverwritingInputs(const std::string& output, const std::vector<std::string>& inputs);

// Writes the export text of a document in normal form where `output` says.
void writeOutput(const OutputOptions& output, const core::Document& document, Output& out,
                 Output& err);

}  // namespace cli
