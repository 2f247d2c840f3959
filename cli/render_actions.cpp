#include <ostream>

#include "cli/actions.h"
#include "core/capture.h"
#include "core/document.h"
#include "core/glyph_width.h"
#include "core/table_edits.h"
#include "render/font_lookup.h"
#include "render/freetype_rasterizer.h"

namespace cli {

void render(const RenderCommand& command, std::ostream& out, std::ostream& err) {
  core::Settings settings;
  settings.asciiStart.set(command.asciiStart);
  settings.asciiEnd.set(command.asciiEnd);
  settings.fontY.set(command.fontY);
  settings.fontXMax.set(command.fontXMax);
  settings.size.set(command.font.size);
  settings.addPixelsX.set(command.extraWidth);
  settings.bold = command.font.bold;
  settings.italic = command.font.italic;
  settings.fontName = command.font.name;
  settings.autoOffset = !command.offset;
  if (command.offset) settings.offset.set(*command.offset);

  render::FreeTypeRasterizer rasterizer(command.dpi);
  if (!command.font.file.empty()) {
    rasterizer.useFontFile(command.font.file);
    rasterizer.setFont({settings.fontName, settings.size, settings.bold, settings.italic});
    settings.fontName = rasterizer.font().family;
  } else {
    rasterizer.setFont({settings.fontName, settings.size, settings.bold, settings.italic});
    if (const std::string notice = render::substitutionNotice(rasterizer.font()); !notice.empty()) {
      err << notice << '\n';
    }
  }
  const std::string characters = core::rangeText(settings);
  const std::string missing = render::missingGlyphsNotice(
      rasterizer.font(), rasterizer.missingGlyphs(characters), static_cast<int>(characters.size()));
  if (!missing.empty()) err << missing << '\n';

  core::Document document;
  document.apply({settings, {}});
  core::refresh(document, rasterizer);
  document.apply(core::captureEdit(document.settings(), rasterizer));
  document.apply(core::normaliseEdit(document));
  OutputOptions output = command.output;
  output.options.fontAscent = rasterizer.font().ascent;  // the baseline of gfx and bdf
  writeOutput(output, document, out, err);
}

void listFonts(std::ostream& out) {
  render::FontLookup lookup;
  for (const auto& family : lookup.families()) out << family << '\n';
}

}  // namespace cli
