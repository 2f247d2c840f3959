// The actions of rasterfont-cli. Each returns the exit status; messages go to `err`.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"
#include "cli/output.h"

#include "core/clip_report.h"
#include "core/document.h"
#include "core/project.h"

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

// A font rendered as render does it: the font looked up (or its file opened), the offset
// fitted, every glyph captured, the table in normal form; what the cell cut, and the font's
// ascent. Notices (a family used instead, missing glyphs) go to `err`.
struct RenderedFont {
  core::Document document;
  core::ClipReport clips;
  int fontAscent = 0;
  bool drewNothing = false;  // the font has glyphs for the range, and drew no pixel of them
};
// `sizeAsked`: the size was named (--size, a project), so a bitmap font drawn at another says so.
RenderedFont renderFont(core::Settings settings, RenderCommand::Fit fit, bool sizeAsked, Output& err);

// A project read, rendered and its corrections applied, the table in normal form; corrections
// not applied are said on `err`. Failures name the project file.
struct BuiltProject {
  core::Project project;
  RenderedFont font;
};
BuiltProject buildProjectFile(const std::string& path, Output& err);

// A font file of any format the program reads, opened over `current`. A failure names the file; a
// text of no format read says which formats are; a table file too short to read fails too.
core::OpenedFont openFontFile(const std::string& path, const core::Settings& current);

// The characters --chars and --chars-from name, their files read; none when neither is given.
std::optional<std::u32string> wantedCharacters(const SubsetOptions& subset);

// " U+0041 U+1F600": the first twenty characters, how many more, and the line's end.
void writeCodePoints(std::u32string_view characters, Output& err);

// Leaves only the glyphs of `keep`; the characters the page or the range lacks are named on `err`.
void keepOnly(core::Document& document, std::u32string_view keep, Output& err);

// The same for a rendered font, whose clip report then forgets the glyphs left out.
void keepOnly(RenderedFont& font, std::u32string_view keep, Output& err);

// Throws, as --check-fit asks, when the cell cuts a glyph or the font drew nothing.
void checkFit(const RenderedFont& font);

// Refuses an output (and its backup) that is one of the command's inputs: the same file, by
// any path or link, would be replaced by what was made of it.
void refuseOverwritingInputs(const OutputOptions& output, const std::vector<std::string>& inputs);
void refuseOverwritingInputs(const std::string& output, const std::vector<std::string>& inputs);

// Writes the export text of a document in normal form where `output` says.
void writeOutput(const OutputOptions& output, const core::Document& document, Output& out,
                 Output& err);

}  // namespace cli
