// sheet: the font as a PNG picture, from a project, a font file of any format that opens, or
// render options.

#include "cli/actions.h"
#include "cli/png_file.h"
#include "core/document/glyph_width.h"
#include "core/text/error.h"
#include "core/text/file_io.h"
#include "core/formats/font_reading.h"
#include "core/font/font_sheet.h"
#include "core/document/glyph_subset.h"
#include "core/document/project.h"
#include "core/formats/save.h"
#include "core/document/table_edits.h"

namespace cli {

void sheet(const SheetCommand& command, Output& err) {
  std::vector<std::string> inputs = command.render.subset.charsFrom;
  if (!command.source.empty()) inputs.push_back(command.source);
  if (!command.render.font.file.empty()) inputs.push_back(command.render.font.file);
  refuseOverwritingInputs(command.output, inputs);
  const std::optional<std::u32string> kept = wantedCharacters(command.render.subset);
  core::Document document;
  std::optional<core::ClipReport> clips;
  if (core::isProjectFile(command.source)) {
    // A sheet is a look at the font: drawn with the family that stands in, its notice said.
    BuiltProject built = buildProjectFile(command.source, err, {true, false});
    const std::string& fontFile = built.project.settings.fontFile;
    if (!fontFile.empty()) refuseOverwritingInputs(command.output, {core::fontFileOfProject(fontFile, command.source)});
    document = std::move(built.font.document);
    clips = std::move(built.font.made.clips);
  } else if (!command.source.empty()) {
    const core::OpenedFont opened = openFontFile(command.source, document.settings());
    document.apply(opened.edit, core::Document::Inverse::None);
    document.apply(core::normaliseEdit(document), core::Document::Inverse::None);
  } else {
    core::Font font = makeFont(jobOf(command.render, kept), err);
    document = std::move(font.document);
    clips = std::move(font.made.clips);
  }
  if (kept && !command.source.empty()) {
    keepOnly(document, *kept, err);
    if (clips) {  // a glyph left out loses nothing that matters
      const core::Settings& settings = document.settings();
      std::erase_if(clips->glyphs, [&](const core::GlyphClip& clip) {
        const std::optional<int> row = settings.rowOfCode(clip.code);
        return !row || kept->find(core::characterOfRow(settings, *row)) == std::u32string::npos;
      });
    }
  }
  core::SheetOptions options;
  options.zoom = command.zoom;
  if (!command.sample.empty()) {
    // The sample's characters in order, as typed: repeats kept.
    const std::string& utf8 = command.sample;
    core::charactersOfUtf8(utf8, "--sample");  // fails on text that is no UTF-8
    for (std::size_t i = 0; i < utf8.size();) {
      const auto lead = static_cast<unsigned char>(utf8[i]);
      const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      options.sample += core::charactersOfUtf8(utf8.substr(i, length), "--sample");
      i += length;
    }
  }
  // A character the sample line cannot show is said, not dropped unseen.
  if (const std::u32string missing = core::charactersWithoutGlyph(document, options.sample); !missing.empty()) {
    err << "sample characters without a glyph in this font, left out:" << core::codePointsText(missing) << '\n';
  }
  const std::string png = pngBytes(core::fontSheet(document, clips ? &*clips : nullptr, options));
  for (const std::string& notice : core::writeFileAtomically(command.output, png)) err << notice << '\n';
}

}  // namespace cli
