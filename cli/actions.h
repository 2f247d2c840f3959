// The actions of rasterfont-cli. Each returns the exit status; messages go to `err`.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"

#include "core/clip_report.h"
#include "core/document.h"
#include "core/project.h"

namespace cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// Parses `arguments` (without the program name) and runs the command.
int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

void convert(const ConvertCommand& command, std::ostream& out, std::ostream& err);
void render(const RenderCommand& command, std::ostream& out, std::ostream& err);
void listFonts(const FontsCommand& command, std::ostream& out);
void init(const InitCommand& command, std::ostream& err);
void build(const BuildCommand& command, std::ostream& out, std::ostream& err);
void verify(const VerifyCommand& command, std::ostream& out);
void sheet(const SheetCommand& command, std::ostream& err);

// A render's settings from the command line's options.
core::Settings settingsOf(const RenderCommand& command);

// A font rendered as render does it: the font looked up (or its file opened), the offset
// fitted, every glyph captured, the table in normal form; what the cell cut, and the font's
// ascent. Notices (a family used instead, missing glyphs) go to `err`.
struct RenderedFont {
  core::Document document;
  core::ClipReport clips;
  int fontAscent = 0;
};
RenderedFont renderFont(core::Settings settings, int dpi, RenderCommand::Fit fit, std::ostream& err);

// A project read, rendered and its corrections applied, the table in normal form; corrections
// not applied are said on `err`. Failures name the project file.
struct BuiltProject {
  core::Project project;
  RenderedFont font;
};
BuiltProject buildProjectFile(const std::string& path, std::ostream& err);

// The characters --chars and --chars-from name, their files read; none when neither is given.
std::optional<std::u32string> wantedCharacters(const SubsetOptions& subset);

// Leaves only the glyphs of `keep`; the characters the page lacks are named on `err`.
void keepOnly(core::Document& document, std::u32string_view keep, std::ostream& err);

// Writes the export text of a document in normal form where `output` says.
void writeOutput(const OutputOptions& output, const core::Document& document, std::ostream& out,
                 std::ostream& err);

}  // namespace cli
