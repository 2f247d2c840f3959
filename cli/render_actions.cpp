
#include "cli/actions.h"
#include "core/capture.h"
#include "core/clip_report.h"
#include "core/error.h"
#include "core/file_io.h"
#include "core/document.h"
#include "core/glyph_width.h"
#include "core/offset_fit.h"
#include "core/table_edits.h"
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
  return settings;
}

RenderedFont renderFont(core::Settings settings, RenderCommand::Fit fit, bool sizeAsked, Output& err) {
  render::FreeTypeRasterizer rasterizer;
  rasterizer.setFont(core::fontRequest(settings));
  if (!settings.fontFile.empty()) {
    settings.fontName = rasterizer.font().family;  // the file's own family names it
  } else if (const std::string notice = render::substitutionNotice(rasterizer.font()); !notice.empty()) {
    err << notice << '\n';
  }
  if (rasterizer.font().fixedSize) {
    // A bitmap font's strike has its own size: the comments say it, in pixels.
    if (fit == RenderCommand::Fit::Size) {
      throw core::Error("--fit size: " + core::quotedText(settings.fontFile) + " is a bitmap font of one size");
    }
    const int strike = rasterizer.font().pixelsPerEm;
    const int asked = settings.sizeInPixels ? settings.size.value() : (settings.size * settings.dpi + 36) / 72;
    if (sizeAsked && asked != strike) {
      err << core::quotedText(settings.fontFile) << " is a bitmap font: it is drawn at " << strike
          << " px, its size nearest to the " << settings.size.value() << (settings.sizeInPixels ? " px" : " pt")
          << " asked for\n";
    }
    settings.size.set(strike);
    settings.sizeInPixels = true;
    if (settings.italic) {
      // Its bitmaps have no outline to slant: the comments must not call the font italic.
      err << core::quotedText(settings.fontFile) << " is a bitmap font: it has no slant, --italic is left out\n";
      settings.italic = false;
    }
    rasterizer.setFont(core::fontRequest(settings));
  }
  if (const std::string notice = core::charsetNotice(rasterizer.font().charset); !notice.empty()) {
    err << core::quotedText(settings.fontFile) << ": " << notice << '\n';
  }
  const std::u32string characters = core::rangeText(settings);
  const std::string missing = render::missingGlyphsNotice(
      rasterizer.font(), rasterizer.missingGlyphs(characters), static_cast<int>(characters.size()));
  if (!missing.empty()) err << missing << '\n';

  // A document without undo: nothing here is ever taken back.
  RenderedFont rendered;
  core::Document& document = rendered.document;
  const auto apply = [&](const core::Edit& edit) { document.apply(edit, core::Document::Inverse::None); };
  apply({settings, {}});
  // The offset as the window's refresh fits it; the table is all capture's, in normal form after.
  if (settings.autoOffset) {
    core::Settings fitted = document.settings();
    fitted.offset.set(core::fitOffset(fitted, rasterizer));
    apply({fitted, {}});
  }
  if (fit == RenderCommand::Fit::Cell) {
    apply({core::fitCell(document.settings(), rasterizer), {}});
  } else if (fit == RenderCommand::Fit::Size) {
    apply({core::fitSize(document.settings(), rasterizer), {}});
  }
  core::captureGlyphs(document.settings(), rasterizer, apply);
  apply(core::normaliseEdit(document));
  if (const std::string notice = render::unreadableGlyphsNotice(rasterizer.font(), rasterizer.unreadableGlyphs());
      !notice.empty()) {
    err << notice << '\n';
  }
  rendered.clips = core::clipReport(document.settings(), rasterizer);
  rendered.fontAscent = rasterizer.font().ascent;
  // A font that has glyphs for the range and drew not one pixel of them (a colour or vector
  // format the renderer cannot draw) must not pass for one that fits.
  const auto blank = [](char32_t c) { return c <= 0x20 || c == 0xA0 || c == 0xAD || (c >= 0x2000 && c <= 0x200F) || c == 0x3000; };
  const bool hasInkable = std::any_of(characters.begin(), characters.end(), [&](char32_t c) {
    return !blank(c) && c != core::kNoCharacter && rasterizer.missingGlyphs(std::u32string(1, c)) == 0;
  });
  bool inked = !rendered.clips.glyphs.empty();
  for (int row = 1; !inked && row <= document.settings().characterCount(); ++row) {
    for (int y = 0; !inked && y < document.settings().fontY; ++y) inked = document.table().mask(row, y).any();
  }
  if (hasInkable && !inked) {
    rendered.drewNothing = true;
    err << "font \"" << core::quotedText(rasterizer.font().family) << "\" drew no ink for any glyph of the range\n";
  }
  return rendered;
}

void keepOnly(RenderedFont& font, std::u32string_view keep, Output& err) {
  keepOnly(font.document, keep, err);
  // A glyph left out loses nothing that matters.
  const core::CodePage& page = core::codePage(font.document.settings().codePage);
  std::erase_if(font.clips.glyphs, [&](const core::GlyphClip& clip) {
    return keep.find(page.toUnicode(static_cast<std::uint8_t>(clip.code))) == std::u32string::npos;
  });
}

void checkFit(const RenderedFont& font) {
  if (font.drewNothing) throw core::Error("the font drew no ink: nothing of it would reach the display");
  if (font.clips.cutByCell().empty()) return;
  throw core::Error("the cell cuts glyphs: --fit cell, or the FONT_Y, offset and FONT_X_MAX above, keep them");
}

void render(const RenderCommand& command, Output& out, Output& err) {
  std::vector<std::string> inputs = command.subset.charsFrom;
  if (!command.font.file.empty()) inputs.push_back(command.font.file);
  refuseOverwritingInputs(command.output, inputs);
  const std::optional<std::u32string> kept = wantedCharacters(command.subset);
  RenderedFont rendered = renderFont(settingsOf(command), command.fit, command.font.isGiven("--size"), err);
  if (kept) keepOnly(rendered, *kept, err);
  const core::Document& document = rendered.document;
  const core::ClipReport& clips = rendered.clips;
  err << core::clipReportText(clips);
  if (command.checkFit) checkFit(rendered);
  OutputOptions output = command.output;
  output.options.fontAscent = rendered.fontAscent;  // the baseline of gfx and bdf
  output.options.cutByCell = clips.cutByCell();
  output.options.cutByWidth = clips.cutByWidth();
  writeOutput(output, document, out, err);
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
