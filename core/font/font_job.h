// From a project to its font and its bytes: the one way the command line and the window make a
// font. A job names the settings, the fit, the characters kept and the hand corrections; making
// it sets the strike's size for a bitmap font, fits the offset and the cell, captures every
// glyph, keeps the characters asked for and puts the corrections over the capture, each step
// through the caller's write path. What a front end says of it comes back as notices, which
// each words in its own language.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/font/clip_report.h"
#include "core/document/document.h"
#include "core/formats/export_format.h"
#include "core/document/project.h"
#include "core/font/text_rasterizer.h"

namespace core {

enum class CellFit { None, SmallestCell, LargestSize };  // --fit: as the settings say, the smallest cell, the largest size

struct FontJob {
  Settings settings;  // fontFile, when set, where the file lies now
  CellFit fit = CellFit::None;
  bool sizeAsked = false;  // the size was named: a bitmap font drawn at another says so
  std::optional<std::u32string> keep;       // the characters whose glyphs are kept; all when none
  std::vector<GlyphCorrection> corrections;  // put over the capture
  bool keepBaseline = false;                 // MadeFont::baseline is wanted (a front end that edits)
};

// What making a font has to say beside the font, in the order it arose.
struct FontNotice {
  enum class Kind {
    Substituted,       // `font.requested` is not installed: `font.family` drew instead
    StrikeSize,        // a bitmap font drawn at `count` px, its size nearest to the `asked` asked for
    NoSlant,           // a bitmap font has no slant: italic left out
    Charset,           // the font's charset (`font.charset`) has a gap
    MissingGlyphs,     // the font has no glyph for `count` of `total` codes
    UnreadableGlyphs,  // `glyphs` could not be given, and are empty
    DrewNothing,       // the font has glyphs for the range and drew no pixel of them
    NothingKept,       // the characters to keep are none: every glyph is empty
    OutsidePage,       // `characters` to keep that the code page lacks
    OutsideRange,      // `characters` to keep whose codes the range leaves out
  };
  Kind kind = Kind::Substituted;
  FontFacts font;    // what the font request resolved to
  std::string file;  // the font file, where the job names one
  int count = 0, total = 0;
  int asked = 0;
  bool askedInPixels = false;
  std::vector<UnreadableGlyph> glyphs;
  std::u32string characters;
  CodePageId page = CodePageId::Cp1251;
  int first = 0, last = 0;  // the range
};
// The notice in English, as the command line says it.
std::string noticeText(const FontNotice& notice);
// " U+0041 U+1F600": the first twenty characters, then how many more.
std::string codePointsText(std::u32string_view characters);

struct MadeFont {
  FontFacts font;    // what drew the glyphs
  ClipReport clips;  // what the cell cut of the glyphs kept
  // The capture with only the kept characters, before the corrections: what hand corrections
  // made afterwards are differences from. Only where the job keeps it: a copy of the largest
  // table costs a build its time and memory.
  std::optional<Document> baseline;
  bool drewNothing = false;  // the font has glyphs for the range and drew no pixel of them
  AppliedCorrections corrections;
  std::vector<FontNotice> notices;
};

using FontNoticeSink = std::function<void(const FontNotice&)>;

// Makes the job's font in `document` (its table is the capture's, whatever it held): each step's
// edit goes to `apply`, which writes it to `document` before the next step reads it (the
// window's document records them for undo; a document of its own takes them without). Each
// notice goes to `notify` as it arises, and into the result. Throws core::Error where the font
// cannot be made (a fit no cell or size can meet, a font that does not open), the notices before
// it told.
MadeFont makeFont(const FontJob& job, TextRasterizer& rasterizer, const Document& document,
                  const std::function<void(const Edit&)>& apply, const FontNoticeSink& notify = {});

// The same into a document of its own.
struct Font {
  Document document;
  MadeFont made;
};
Font makeFont(const FontJob& job, TextRasterizer& rasterizer, const FontNoticeSink& notify = {});

// Leaves only the glyphs of `keep` (the others without width or ink), its edit through `apply`;
// returns the notices of what the page or the range lacks of them.
std::vector<FontNotice> keepOnly(const Document& document, std::u32string_view keep,
                                 const std::function<void(const Edit&)>& apply);

// The job a project asks for, its font file where `projectFile` places it.
FontJob projectJob(const Project& project, const std::string& projectFile);

// The job that captures `document` afresh at its own settings, its characters kept, with
// `corrections` over it: what a build of its project makes.
FontJob captureJob(const Document& document, std::vector<GlyphCorrection> corrections);
// The job whose capture `document`'s hand corrections are differences from: at the settings its
// glyphs were captured with (its own where its table is no capture), its characters kept.
FontJob baselineJob(const Document& document);
// The baseline of a document's hand corrections, made again only when the settings it was
// captured at or the characters it keeps have changed since the last one.
class BaselineCache {
 public:
  const Document& baselineOf(const Document& document, TextRasterizer& rasterizer);
  // What a capture or an opening made: the baseline of what it leaves (`job` made it).
  void remember(const FontJob& job, const MadeFont& made);

 private:
  std::optional<Settings> settings_;
  std::optional<std::u32string> keep_;
  Document baseline_;
};

// The hand corrections of `document`: what its table differs in from `baseline` (by code, within
// the cell both have), with those its last capture could not place.
std::vector<GlyphCorrection> handCorrections(const Document& document, const Document& baseline);
// The project state once `job` made the document's font: captured with the settings it made,
// the corrections it could not place kept for a capture where they fit.
ProjectState capturedState(ProjectState state, const Settings& capturedWith, const FontJob& job, const MadeFont& made);
// The state of a document opened from `project`, made with `made`.
ProjectState openedState(const Project& project, const Settings& capturedWith, const FontJob& job, const MadeFont& made);
// The project that builds `document` with its hand corrections (its font file as the document
// names it).
Project projectOf(const Document& document, std::vector<GlyphCorrection> corrections);
// Whether the table's glyphs were captured at other font settings than the document's own (the
// font, its size and style, the code page, the range, the cell, the extra width, the offset):
// the table then shows another font than its settings name.
bool capturedAtOtherSettings(const Document& document);

// The export options for writing a made font: `chosen` (as a project keeps them), with what the
// render knows (its ascent, the glyphs its cell cut).
ExportOptions exportOptionsFor(const ExportOptions& chosen, const MadeFont& made);
// `substituteFamily`: the family that drew the glyphs where the one named is not installed.
ExportOptions exportOptionsFor(const ExportOptions& chosen, const ClipReport& clips, int fontAscent,
                               std::string substituteFamily = {});

}  // namespace core
