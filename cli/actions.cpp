#include "cli/actions.h"

#include <cstdio>

#include "core/document/document.h"
#include "core/text/error.h"
#include "core/text/file_io.h"
#include "core/formats/flash_budget.h"
#include "core/formats/bdf_format.h"
#include "core/formats/font_reading.h"
#include "core/document/glyph_set.h"
#include "core/document/glyph_subset.h"
#include "core/formats/save.h"
#include "core/document/table_edits.h"
#include "core/formats/table_file.h"

namespace cli {
namespace {

core::Settings settingsWithFont(const FontOptions& font) {
  core::Settings settings;
  settings.fontName = font.name;
  settings.size.set(font.size);
  settings.sizeInPixels = font.sizeInPixels;
  settings.codePage = font.codePage;
  settings.bold = font.bold;
  settings.italic = font.italic;
  return settings;
}

}  // namespace

std::optional<std::u32string> wantedCharacters(const SubsetOptions& subset) {
  if (!subset.any()) return std::nullopt;
  std::u32string keep = subset.chars ? core::charactersOfUtf8(*subset.chars, "--chars") : std::u32string();
  for (const std::string& file : subset.charsFrom) keep += core::charactersOfUtf8(core::readFile(file), file);
  return keep;
}

void keepOnly(core::Document& document, std::u32string_view keep, Output& err) {
  const auto notices = core::keepOnly(document, keep, [&](const core::Edit& edit) {
    document.apply(edit, core::Document::Inverse::None);
  });
  for (const core::FontNotice& notice : notices) err << core::noticeText(notice) << '\n';
}

core::OpenedFont openFontFile(const std::string& path, const core::Settings& current, std::string_view fontName) {
  const std::string text = core::readFile(path);
  const auto named = [&](std::string_view end) {
    return path.size() >= end.size() &&
           std::equal(end.begin(), end.end(), path.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b); });
  };
  // A file named as a BDF is read as one, whatever it begins with.
  if (named(".bdf") && !core::isBdfText(text)) throw core::Error(core::quotedText(path) + ", line 1: expected STARTFONT");
  const bool tableFile = &core::formatOfText(text) == &core::tableFileFormat();
  core::OpenedFont opened;
  try {
    opened = core::openFontText(text, current, path, fontName);
  } catch (const core::Error& error) {
    if (!tableFile) throw;
    // The table file's own messages name no file; a text whose first line is no number at all is
    // no table file, but a file of a format the program does not read (a u8g2 or LVGL font, say).
    const std::size_t start = text.find_first_not_of(" \t");
    const char first = start == std::string::npos ? '\0' : text[start];
    if (!(first >= '0' && first <= '9') && first != '-' && first != '+' && first != '$' && first != '\r' && first != '\n') {
      throw core::Error(core::quotedText(path) + " is no font this program reads: it reads table files, its own cpp, asm, c, "
                        "avr-asm, gfx, bdf, u8g2 and lvgl exports, Adafruit GFX headers, BDF fonts, u8g2 fonts and 1-bit LVGL fonts in C");
    }
    throw core::Error(core::quotedText(path) + ": " + error.what());
  }
  if (opened.edit.empty()) throw core::Error(core::quotedText(path) + " is not a table file: it has fewer than 9 lines");
  return opened;
}

void refuseOverwritingInputs(const std::string& output, const std::vector<std::string>& inputs) {
  if (output == "-") return;
  for (const std::string& input : inputs) {
    if (core::sameFile(output, input)) {
      throw core::Error("Cannot write " + core::quotedText(output) + ": it is " + core::quotedText(input) +
                        ", which this command reads; write to another file");
    }
  }
}

void refuseOverwritingInputs(const OutputOptions& output, const std::vector<std::string>& inputs) {
  refuseOverwritingInputs(output.path, inputs);
  if (output.backup) refuseOverwritingInputs(output.path + ".bak", inputs);
}

void writeOutput(const OutputOptions& output, const core::Document& document, Output& out,
                 Output& err) {
  core::ExportOptions options = output.options;
  if (options.name.empty()) options.name = core::defaultFontName(document, output.path);
  if (output.stats) err << core::flashBudgetText(document, *output.format, options);
  // A format that can be written in parts is written so, and its text is never held whole (the
  // largest table file is 7 MB).
  const core::TextProducer produce = [&](const core::TextSink& sink) {
    if (output.format->stream) return output.format->stream(document, options, sink);
    sink(output.format->write(document, options));
  };
  if (output.path == "-") {
    produce([&](std::string_view part) { out.write(part); });
    if (!out.flush()) throw core::Error("Cannot write to standard output: " + core::writeFailure(out.error()));
  } else {
    const core::WriteNotices notices = output.backup
                                           ? core::saveBothOrNeither(output.path, document, *output.format, options).notices
                                           : core::writeFileAtomically(output.path, produce);
    for (const std::string& notice : notices) err << notice << '\n';
  }
}

void convert(const ConvertCommand& command, Output& out, Output& err) {
  std::vector<std::string> inputs = command.subset.charsFrom;
  inputs.push_back(command.tableFile);
  refuseOverwritingInputs(command.output, inputs);
  const std::optional<std::u32string> kept = wantedCharacters(command.subset);
  core::Document document;
  document.apply({settingsWithFont(command.font), {}});
  // The file is let go once read, and the edit once applied: the export text takes their place
  // in memory.
  core::OpenedFont opened = openFontFile(command.tableFile, document.settings(), command.output.options.name);
  for (const core::ReadNote& note : opened.notes) {
    err << core::quotedText(command.tableFile) << ": " << core::quotedText(core::noteText(note)) << '\n';
  }
  document.apply(opened.edit, core::Document::Inverse::None);
  core::Edit().cells.swap(opened.edit.cells);
  // What the command line says of the font wins over what the file says.
  core::Settings settings = document.settings();
  const core::Settings given = settingsWithFont(command.font);
  if (command.font.isGiven("--font")) settings.fontName = given.fontName;
  if (command.font.isGiven("--size")) settings.size = given.size, settings.sizeInPixels = given.sizeInPixels;
  if (command.font.isGiven("--bold")) settings.bold = true;
  if (command.font.isGiven("--italic")) settings.italic = true;
  if (command.font.isGiven("--codepage")) core::setCodePage(settings, given.codePage);
  document.apply({settings, {}}, core::Document::Inverse::None);
  document.apply(core::normaliseEdit(document), core::Document::Inverse::None);
  if (kept) keepOnly(document, *kept, err);
  // The options the file was written with, but for those the command line sets.
  OutputOptions output = command.output;
  output.options = opened.options;
  for (const core::ExportOption* option : command.output.given) option->set(output.options, option->get(command.output.options));
  writeOutput(output, document, out, err);
}

int run(const std::vector<std::string>& arguments, Output& out, Output& err) {
  Command command;
  try {
    command = parseCommandLine(arguments);
  } catch (const UsageError& error) {
    err << "rasterfont-cli: " << error.what() << "\nTry 'rasterfont-cli --help'.\n";
    return kExitUsage;
  }
  try {
    if (const auto* h = std::get_if<HelpCommand>(&command)) {
      out << usageText(h->command);
    } else if (const auto* c = std::get_if<ConvertCommand>(&command)) {
      convert(*c, out, err);
    } else if (const auto* r = std::get_if<RenderCommand>(&command)) {
      render(*r, out, err);
    } else if (const auto* i = std::get_if<InitCommand>(&command)) {
      init(*i, err);
    } else if (const auto* b = std::get_if<BuildCommand>(&command)) {
      build(*b, out, err);
    } else if (const auto* v = std::get_if<VerifyCommand>(&command)) {
      verify(*v, out);
    } else if (const auto* s = std::get_if<SheetCommand>(&command)) {
      sheet(*s, err);
    } else if (std::holds_alternative<VersionCommand>(command)) {
      out << "rasterfont-cli " << RASTERFONT_VERSION << '\n';
    } else {
      listFonts(std::get<FontsCommand>(command), out);
    }
    // Whatever the command, output that did not reach its end is a failure.
    if (!out.flush()) throw core::Error("Cannot write to standard output: " + core::writeFailure(out.error()));
  } catch (const std::exception& error) {
    err << error.what() << "\n";
    return kExitFailure;
  }
  return kExitSuccess;
}

}  // namespace cli
