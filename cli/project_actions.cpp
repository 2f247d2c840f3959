// The project commands: init writes a project (with the corrections an edited table holds over a
// fresh capture), build renders it and applies its corrections, verify compares a file with what
// build would write.

#include "cli/actions.h"
#include "core/text/decimal.h"
#include "core/text/error.h"
#include "core/text/file_io.h"
#include "core/formats/font_reading.h"
#include "core/text/path_text.h"
#include "core/document/project.h"
#include "core/formats/save.h"
#include "core/document/table_edits.h"

namespace cli {
namespace {

// A project as its file holds it; a failure names the file.
core::Project readProjectFile(const std::string& path) {
  const std::string text = core::readFile(path, core::kProjectFileLimit);
  try {
    return core::readProject(text);
  } catch (const core::Error& error) {
    throw core::Error(core::quotedText(path) + ", " + error.what());
  }
}

}  // namespace

BuiltProject buildProjectFile(const std::string& path, Output& err, BuildChecks checks) {
  BuiltProject built{readProjectFile(path), {}};
  const core::Project& project = built.project;
  const core::FontJob job = core::projectJob(project, path);
  if (!job.settings.fontFile.empty() && !core::pathExists(job.settings.fontFile)) {
    throw core::Error(core::quotedText(path) + ", line " + std::to_string(project.fontFileLine) + ": the font file " +
                      core::quotedText(job.settings.fontFile) + " is not there");
  }
  built.font = makeFont(job, err);
  const core::MadeFont& made = built.font.made;
  // Another family than the one named would build a font nobody asked for, silently in CI.
  if (made.font.substituted && !project.allowSubstitute && !checks.allowSubstitute) {
    const std::string line = project.fontLine > 0 ? ", line " + std::to_string(project.fontLine) : std::string();
    throw core::Error(core::quotedText(path) + line + ": the font '" + core::quotedText(made.font.requested) +
                      "' is not installed, and fontconfig would draw it with '" + core::quotedText(made.font.family) + "'" +
                      " (--allow-substitute, or \"allow-substitute yes\" in the project, builds with it)");
  }
  if (const std::string note = core::correctionsNote(made.corrections, built.font.document.settings()); !note.empty()) {
    err << core::quotedText(path) << ": " << note << '\n';
  }
  if ((project.checkFit || checks.checkFit) && (made.drewNothing || !made.clips.cutByCell().empty())) {
    err << core::clipReportText(made.clips);
    try {
      checkFit(made);
    } catch (const core::Error& error) {
      if (!project.checkFit) throw;
      throw core::Error(core::quotedText(path) + " asks for check-fit: " + error.what());
    }
  }
  return built;
}

namespace {

OutputOptions outputOf(const core::Project& project, const core::MadeFont& made, const OutputOptions& given, bool formatGiven) {
  OutputOptions output = given;
  if (!formatGiven) output.format = project.format;
  core::ExportOptions chosen = project.options;
  for (const core::ExportOption* option : given.given) option->set(chosen, option->get(given.options));
  output.options = core::exportOptionsFor(chosen, made);
  return output;
}

std::string exportText(const OutputOptions& output, const core::Document& document) {
  core::ExportOptions options = output.options;
  if (options.name.empty()) options.name = core::defaultFontName(document, output.path);
  return output.format->write(document, options);
}

// The corrected table gives the project its shape, as its cells are compared with a capture of
// that shape: a range or cell given as well must be the same, or the user would get another.
void checkGivenShape(const InitCommand& command, const core::Settings& shape) {
  std::string differing;
  const auto differs = [&](bool given, bool same, const std::string& what) {
    if (given && !same) differing += (differing.empty() ? "" : ", ") + what;
  };
  const RenderCommand& given = command.render;
  differs(command.rangeGiven, given.asciiStart == shape.asciiStart && given.asciiEnd == shape.asciiEnd,
          "--range " + std::to_string(given.asciiStart) + "-" + std::to_string(given.asciiEnd));
  differs(command.heightGiven, given.fontY == shape.fontY, "--height " + std::to_string(given.fontY));
  differs(command.maxWidthGiven, given.fontXMax == shape.fontXMax, "--max-width " + std::to_string(given.fontXMax));
  if (differing.empty()) return;
  throw core::Error(core::quotedText(command.correctionsFrom) + " holds codes " + std::to_string(shape.asciiStart) +
                    " ... " + std::to_string(shape.asciiEnd) + ", FONT_Y " + std::to_string(shape.fontY) +
                    ", FONT_X_MAX " + std::to_string(shape.fontXMax) + ": the project takes that shape, not " +
                    differing);
}

}  // namespace

void init(const InitCommand& command, Output& err) {
  // What init reads is never replaced by the project it writes, nor by the old project's copy.
  std::vector<std::string> inputs = command.render.subset.charsFrom;
  if (!command.correctionsFrom.empty()) inputs.push_back(command.correctionsFrom);
  if (!command.render.font.file.empty()) inputs.push_back(command.render.font.file);
  const std::string backup = command.project + ".bak";
  refuseOverwritingInputs(command.project, inputs);
  std::string previous;
  if (core::pathExists(command.project)) {
    if (!command.force) {
      throw core::Error(core::quotedText(command.project) + " is there already: init --force replaces it, keeping it as " +
                        core::quotedText(backup));
    }
    refuseOverwritingInputs(backup, inputs);
    previous = core::readFile(command.project, core::kProjectFileLimit);
  }
  // The characters of a Unicode set are the set itself, not the ones kept of it.
  const std::optional<std::u32string> kept = command.render.font.codePage == core::CodePageId::Unicode
                                                 ? std::nullopt
                                                 : wantedCharacters(command.render.subset);
  core::Settings settings = settingsOf(command.render);
  core::Edit edited;
  if (!command.correctionsFrom.empty()) {
    // The edited table says the shape; its cells are compared with a capture of that shape.
    core::OpenedFont opened = openFontFile(command.correctionsFrom, settings);
    const core::Settings& shape = *opened.edit.settings;
    checkGivenShape(command, shape);
    settings.asciiStart = shape.asciiStart, settings.asciiEnd = shape.asciiEnd;
    settings.fontY = shape.fontY, settings.fontXMax = shape.fontXMax;
    // An export names the font and page it was captured in: what the command line leaves open
    // is taken from there, or every glyph would count as corrected and carry another page's name.
    const FontOptions& font = command.render.font;
    if (!font.isGiven("--font") && font.file.empty()) settings.fontName = shape.fontName;
    if (!font.isGiven("--size")) settings.size = shape.size, settings.sizeInPixels = shape.sizeInPixels;
    if (!font.isGiven("--bold")) settings.bold = shape.bold;
    if (!font.isGiven("--italic")) settings.italic = shape.italic;
    if (!font.isGiven("--codepage")) settings.codePage = shape.codePage;
    edited.cells = std::move(opened.edit.cells);
  }
  core::FontJob job = jobOf(command.render, kept);
  job.settings = settings;
  const core::Font rendered = makeFont(job, err);
  if (command.render.checkFit) {
    err << core::clipReportText(rendered.made.clips);
    checkFit(rendered.made);
  }
  core::Project project;
  project.keep = kept;
  project.checkFit = command.render.checkFit;
  project.allowSubstitute = command.allowSubstitute;
  project.settings = settings;
  project.settings.fontName = rendered.document.settings().fontName;
  project.settings.size = rendered.document.settings().size;  // a bitmap font's strike size
  project.settings.sizeInPixels = rendered.document.settings().sizeInPixels;
  project.settings.italic = rendered.document.settings().italic;  // a strike's slant left out
  if (command.render.fit != RenderCommand::Fit::None) {  // what the fit chose is the project's
    const core::Settings& fitted = rendered.document.settings();
    project.settings.fontY = fitted.fontY, project.settings.fontXMax = fitted.fontXMax, project.settings.size = fitted.size;
    project.settings.autoOffset = false, project.settings.offset = fitted.offset;
  }
  project.settings.fontFile = core::fontFileForProject(settings.fontFile, command.project);
  project.format = command.render.output.format;
  project.options = command.render.output.options;
  if (!edited.cells.empty()) {
    core::Document target = rendered.document;
    target.apply(edited, core::Document::Inverse::None);
    target.apply(core::normaliseEdit(target), core::Document::Inverse::None);
    project.corrections = core::correctionsOf(rendered.document, target);
    err << core::quotedText(command.project) << ": " << project.corrections.size() << " glyphs corrected over the capture\n";
  }
  const std::string text = core::writeProject(project);
  // The old project and the new one together, or neither.
  std::vector<core::FileContent> files{{command.project, text}};
  if (core::pathExists(command.project)) files.insert(files.begin(), {backup, previous});
  for (const std::string& notice : core::writeFilesAtomically(files)) err << notice << '\n';
}

void build(const BuildCommand& command, Output& out, Output& err) {
  refuseOverwritingInputs(command.output, {command.project});
  const BuiltProject built = buildProjectFile(command.project, err, {command.allowSubstitute, command.checkFit});
  std::vector<std::string> inputs{command.project};
  if (!built.project.settings.fontFile.empty()) {
    inputs.push_back(core::fontFileOfProject(built.project.settings.fontFile, command.project));
  }
  refuseOverwritingInputs(command.output, inputs);
  writeOutput(outputOf(built.project, built.font.made, command.output, command.formatGiven), built.font.document, out, err);
}

void verify(const VerifyCommand& command, Output& out) {
  StringOutput notices;  // verify says only whether the file matches
  const BuiltProject building = buildProjectFile(command.project, notices, {command.allowSubstitute, false});
  const core::Font& built = building.font;
  OutputOptions given;
  given.path = command.against;
  const OutputOptions output = outputOf(building.project, built.made, given, false);
  const std::string expected = exportText(output, built.document);
  const std::string actual = core::readFile(command.against);
  if (actual == expected) {
    out << core::quotedText(command.against) << " is what build writes\n";
    return;
  }
  // Which glyphs differ, where the file opens as a font; else the first line that differs.
  std::string why;
  try {
    core::Document theirs;
    theirs.apply({built.document.settings(), {}});
    const core::OpenedFont opened = core::openFontText(actual, theirs.settings(), command.against);
    theirs.apply(opened.edit);
    const core::Settings& ours = built.document.settings();
    const core::Settings& shape = theirs.settings();
    if (shape.asciiStart != ours.asciiStart || shape.asciiEnd != ours.asciiEnd || shape.fontY != ours.fontY ||
        shape.fontXMax != ours.fontXMax) {
      why = "another range or cell";
    } else {
      std::string codes;
      int differing = 0;
      for (int row = 1; row <= ours.characterCount(); ++row) {
        bool same = theirs.table().width(row) == built.document.table().width(row);
        for (int y = 0; same && y < ours.fontY; ++y) same = theirs.table().mask(row, y) == built.document.table().mask(row, y);
        if (same) continue;
        if (++differing <= 20) codes += " " + core::toDecimal(ours.codeOfRow(row));
      }
      why = differing > 0 ? "glyphs" + codes + (differing > 20 ? " and " + core::toDecimal(differing - 20) + " more" : "") + " (" +
                                core::toDecimal(differing) + " of " + core::toDecimal(ours.characterCount()) + ")"
                          : "the same glyphs in another text";
    }
  } catch (const core::Error&) {
    why = "no font this program reads";
  }
  throw core::Error(core::quotedText(command.against) + " is not what build writes: " + why);
}

}  // namespace cli
