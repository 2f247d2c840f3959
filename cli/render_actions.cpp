#include <ostream>

#include "cli/actions.h"
#include "core/capture.h"
#include "core/clip_report.h"
#include "core/error.h"
#include "core/file_io.h"
#include "core/glyph_subset.h"
#include <cstdio>
#include "core/document.h"
#include "core/glyph_width.h"
#include "core/offset_fit.h"
#include "core/table_edits.h"
#include "render/font_lookup.h"
#include "render/freetype_rasterizer.h"

namespace cli {

namespace {

// --chars and --chars-from: only the glyphs of the characters named stay; a character the page
// lacks is said and skipped.
std::u32string keepOnly(const RenderCommand& command, core::Document& document, std::ostream& err) {
  std::u32string keep = command.chars ? core::charactersOfUtf8(*command.chars, "--chars") : std::u32string();
  for (const std::string& file : command.charsFrom) keep += core::charactersOfUtf8(core::readFile(file), file);
  const std::u32string outside = core::charactersOutsidePage(document, keep);
  if (!outside.empty()) {
    err << "characters not in " << core::codePage(document.settings().codePage).caption << ", skipped:";
    for (const char32_t c : outside.substr(0, 20)) {
      char code[12];
      std::snprintf(code, sizeof code, " U+%04X", static_cast<unsigned>(c));
      err << code;
    }
    if (outside.size() > 20) err << " and " << outside.size() - 20 << " more";
    err << '\n';
  }
  document.apply(core::keepOnlyEdit(document, keep), core::Document::Inverse::None);
  return keep;
}

}  // namespace

void render(const RenderCommand& command, std::ostream& out, std::ostream& err) {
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
  settings.autoOffset = !command.offset;
  if (command.offset) settings.offset.set(*command.offset);

  render::FreeTypeRasterizer rasterizer(command.dpi);
  if (!command.font.file.empty()) {
    rasterizer.useFontFile(command.font.file);
    rasterizer.setFont(core::fontRequest(settings));
    settings.fontName = rasterizer.font().family;
  } else {
    rasterizer.setFont(core::fontRequest(settings));
    if (const std::string notice = render::substitutionNotice(rasterizer.font()); !notice.empty()) {
      err << notice << '\n';
    }
  }
  const std::u32string characters = core::rangeText(settings);
  const std::string missing = render::missingGlyphsNotice(
      rasterizer.font(), rasterizer.missingGlyphs(characters), static_cast<int>(characters.size()));
  if (!missing.empty()) err << missing << '\n';

  // A document without undo: nothing here is ever taken back.
  core::Document document;
  const auto apply = [&](const core::Edit& edit) { document.apply(edit, core::Document::Inverse::None); };
  apply({settings, {}});
  // The offset as the window's refresh fits it; the table is all capture's, in normal form after.
  if (settings.autoOffset) {
    core::Settings fitted = document.settings();
    fitted.offset.set(core::fitOffset(fitted, rasterizer));
    apply({fitted, {}});
  }
  if (command.fit == RenderCommand::Fit::Cell) {
    apply({core::fitCell(document.settings(), rasterizer), {}});
  } else if (command.fit == RenderCommand::Fit::Size) {
    apply({core::fitSize(document.settings(), rasterizer), {}});
  }
  core::captureGlyphs(document.settings(), rasterizer, apply);
  apply(core::normaliseEdit(document));
  const bool subset = command.chars || !command.charsFrom.empty();
  const std::u32string kept = subset ? keepOnly(command, document, err) : std::u32string();
  core::ClipReport clips = core::clipReport(document.settings(), rasterizer);
  if (subset) {  // a glyph left out loses nothing that matters
    const core::CodePage& page = core::codePage(document.settings().codePage);
    std::erase_if(clips.glyphs, [&](const core::GlyphClip& clip) {
      return kept.find(page.toUnicode(static_cast<std::uint8_t>(clip.code))) == std::u32string::npos;
    });
  }
  err << core::clipReportText(clips);
  if (command.checkFit && !clips.cutByCell().empty()) {
    throw core::Error("the cell cuts glyphs: --fit cell, or the FONT_Y, offset and FONT_X_MAX above, keep them");
  }
  OutputOptions output = command.output;
  output.options.fontAscent = rasterizer.font().ascent;  // the baseline of gfx and bdf
  output.options.cutByCell = clips.cutByCell();
  output.options.cutByWidth = clips.cutByWidth();
  writeOutput(output, document, out, err);
}

void listFonts(const FontsCommand& command, std::ostream& out) {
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
