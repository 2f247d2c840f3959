
#include "cli/actions.h"
#include "core/document/glyph_set.h"
#include "core/font/clip_report.h"
#include "core/text/error.h"
#include "core/font/font_job.h"
#include "render/font_lookup.h"
#include "render/freetype_rasterizer.h"

namespace cli {


core::Settings settingsOf(const RenderCommand& command) {
  core::Settings settings;
  settings.asciiStart.set(command.asciiStart);
  settings.asciiEnd.set(command.asciiEnd);
  settings.fontY.set(command.fontY);
  settings.fontXMax.set(command.fontXMax);
  settings.size.set(command.font.size);
  settings.sizeInPixels = command.font.sizeInPixels;
  settings.codePage = command.font.codePage;
  settings.addPixelsX.set(command.extraWidth);
  settings.bold = command.font.bold;
  settings.italic = command.font.italic;
  settings.fontName = command.font.name;
  settings.fontFile = command.font.file;
  settings.dpi = command.dpi;
  settings.autoOffset = !command.offset;
  if (command.offset) settings.offset.set(*command.offset);
  // A Unicode set: the characters named, and their codes 32 onwards for the range.
  if (settings.codePage == core::CodePageId::Unicode) {
    core::setGlyphSet(settings, command.codePoints + wantedCharacters(command.subset).value_or(std::u32string()));
  }
  return settings;
}

core::FontNoticeSink noticesTo(Output& err) {
  return [&err](const core::FontNotice& notice) { err << core::noticeText(notice) << '\n'; };
}

core::Font makeFont(const core::FontJob& job, Output& err) {
  render::FreeTypeRasterizer rasterizer;
  return core::makeFont(job, rasterizer, noticesTo(err));
}

core::FontJob jobOf(const RenderCommand& command, std::optional<std::u32string> keep) {
  core::FontJob job;
  job.settings = settingsOf(command);
  job.fit = command.fit;
  job.sizeAsked = command.font.isGiven("--size");
  // The characters of a Unicode set are its glyphs, not a subset of them.
  if (command.font.codePage != core::CodePageId::Unicode) job.keep = std::move(keep);
  return job;
}

void checkFit(const core::MadeFont& made) {
  if (made.drewNothing) throw core::Error("the font drew no ink: nothing of it would reach the display");
  if (made.clips.cutByCell().empty()) return;
  throw core::Error("the cell cuts glyphs: --fit cell, or the FONT_Y, offset and FONT_X_MAX above, keep them");
}

void render(const RenderCommand& command, Output& out, Output& err) {
  std::vector<std::string> inputs = command.subset.charsFrom;
  if (!command.font.file.empty()) inputs.push_back(command.font.file);
  refuseOverwritingInputs(command.output, inputs);
  const core::Font font = makeFont(jobOf(command, wantedCharacters(command.subset)), err);
  err << core::clipReportText(font.made.clips);
  if (command.checkFit) checkFit(font.made);
  OutputOptions output = command.output;
  output.options = core::exportOptionsFor(command.output.options, font.made);
  writeOutput(output, font.document, out, err);
}

void listFonts(const FontsCommand& command, Output& out) {
  if (command.bitmap) {
    render::FontLookup lookup;
    for (const render::BitmapFont& font : lookup.bitmapFonts()) {
      out << font.family << ", " << font.pixels << " px, " << font.style << ", " << font.charset << ": " << font.file << '\n';
    }
    return;
  }
  std::u32string characters;
  if (command.coverage) {
    // The printable characters of the page: controls are in no font.
    for (int code = 0x20; code < 256; ++code) {
      const auto byte = static_cast<std::uint8_t>(code);
      const char32_t c = command.coverage->toUnicode(byte);
      if (command.coverage->has(byte) && !(c >= 0x7F && c < 0xA0)) characters += c;
    }
  }
  render::FontLookup lookup;
  for (const auto& family : lookup.families(characters)) out << family << '\n';
}

}  // namespace cli
