/*
 * Makes a font from a job: it settles the font with the rasterizer, fills a document, then reports
 * what was cut and what the user should be told. The making never writes to the document directly:
 * each change goes out as an edit through `apply`, and the next step reads the document back, so
 * `apply` must change that same document before it returns. Settings come first, then offset, fit,
 * capture, clip report, emptying of glyphs not kept, and hand corrections last. The rest moves
 * between forms: jobs from a project or a document, and from a document its hand corrections,
 * found by comparing it with a baseline made without them.
 */
#include "core/font/font_job.h"

#include <algorithm>
#include <cstdio>

#include "core/font/capture.h"
#include "core/text/decimal.h"
#include "core/text/error.h"
#include "core/document/glyph_set.h"
#include "core/document/glyph_subset.h"
#include "core/document/glyph_width.h"
#include "core/font/offset_fit.h"
#include "core/document/table_edits.h"

namespace core {
namespace {

// Characters that draw nothing in any font: a font that draws only them draws nothing amiss.
bool isBlank(char32_t c) {
  return c <= 0x20 || c == 0xA0 || c == 0xAD || (c >= 0x2000 && c <= 0x200F) || c == 0x3000;
}

std::string quotedFamily(const std::string& family) { return "\"" + quotedText(family) + "\""; }

}  // namespace

// Each entry starts with its own space, so callers append the result straight after a colon. At
// most 20 are listed: 23 characters give 20 entries and " and 3 more"; no characters give an empty
// text.
std::string codePointsText(std::u32string_view characters) {
  std::string text;
  for (const char32_t c : characters.substr(0, 20)) {
    // Room for the longest case: " U+" is 3 characters, a 32-bit value at most 8 hex digits, and
    // the terminating zero makes 12.
    char code[12];
    std::snprintf(code, sizeof code, " U+%04X", static_cast<unsigned>(c));
    text += code;
  }
  if (characters.size() > 20) text += " and " + toDecimal(static_cast<std::int64_t>(characters.size() - 20)) + " more";
  return text;
}

// The kind decides which other fields are read, so whoever adds a notice must fill in those its
// sentence uses.
std::string noticeText(const FontNotice& notice) {
  const std::string file = quotedText(notice.file);
  switch (notice.kind) {
    case FontNotice::Kind::Substituted:
      return "font " + quotedFamily(notice.font.requested) + " not installed; using " + quotedFamily(notice.font.family);
    case FontNotice::Kind::StrikeSize:
      // `count` is in pixels whatever unit the size was asked in: a 16 px strike for a request of
      // 10 pt reads "drawn at 16 px, its size nearest to the 10 pt asked for".
      return file + " is a bitmap font: it is drawn at " + toDecimal(notice.count) + " px, its size nearest to the " +
             toDecimal(notice.asked) + (notice.askedInPixels ? " px" : " pt") + " asked for";
    case FontNotice::Kind::NoSlant:
      return file + " is a bitmap font: it has no slant, --italic is left out";
    case FontNotice::Kind::Charset:
      return file + ": " + charsetNotice(notice.font.charset);
    case FontNotice::Kind::MissingGlyphs:
      return "font " + quotedFamily(notice.font.family) + " has no glyph for " + toDecimal(notice.count) + " of " +
             toDecimal(notice.total) + " codes";
    case FontNotice::Kind::UnreadableGlyphs: {
      std::string text = "font " + quotedFamily(notice.font.family) + " has glyphs FreeType cannot load, left empty:";
      // The limit of 20 is applied here again because codePointsText gets one character at a time,
      // so its own limit never comes into play.
      for (std::size_t i = 0; i < std::min<std::size_t>(notice.glyphs.size(), 20); ++i) {
        text += codePointsText(std::u32string(1, notice.glyphs[i].character)) + " (" + notice.glyphs[i].reason + ")";
      }
      if (notice.glyphs.size() > 20) text += " and " + toDecimal(static_cast<std::int64_t>(notice.glyphs.size() - 20)) + " more";
      return text;
    }
    case FontNotice::Kind::DrewNothing:
      return "font " + quotedFamily(notice.font.family) + " drew no ink for any glyph of the range";
    case FontNotice::Kind::NothingKept:
      return "no characters to keep: every glyph is left empty";
    case FontNotice::Kind::OutsidePage:
      return "characters not in " + std::string(codePage(notice.page).caption) + ", skipped:" +
             codePointsText(notice.characters);
    case FontNotice::Kind::OutsideRange:
      return "characters outside codes " + toDecimal(notice.first) + " ... " + toDecimal(notice.last) + ", skipped:" +
             codePointsText(notice.characters);
  }
  return {};
}

// The notices are worked out from the document before the edit is applied. Characters that cannot
// be kept are only reported; the others are still kept.
std::vector<FontNotice> keepOnly(const Document& document, std::u32string_view keep,
                                 const std::function<void(const Edit&)>& apply) {
  std::vector<FontNotice> notices;
  // The reference holds only until the next notice is added, since the vector may then move its
  // elements; each one is filled in at once.
  const auto notice = [&](FontNotice::Kind kind) -> FontNotice& {
    FontNotice& added = notices.emplace_back();
    added.kind = kind;
    return added;
  };
  // An empty text or file (a pattern that matched nothing) would leave an empty font unseen.
  if (keep.empty()) notice(FontNotice::Kind::NothingKept);
  if (std::u32string outside = charactersOutsidePage(document, keep); !outside.empty()) {
    FontNotice& lacking = notice(FontNotice::Kind::OutsidePage);
    lacking.characters = std::move(outside), lacking.page = document.settings().codePage;
  }
  if (std::u32string beyond = charactersOutsideRange(document, keep); !beyond.empty()) {
    FontNotice& outside = notice(FontNotice::Kind::OutsideRange);
    outside.characters = std::move(beyond);
    outside.first = document.settings().asciiStart, outside.last = document.settings().asciiEnd;
  }
  apply(keepOnlyEdit(document, keep));
  return notices;
}

namespace {

// Makes the font into `made`; `notice` adds a notice and returns it to be filled in.
void make(const FontJob& job, TextRasterizer& rasterizer, const Document& document,
          const std::function<void(const Edit&)>& apply, MadeFont& made,
          const std::function<FontNotice&(FontNotice::Kind, const std::string& file)>& addNotice) {
  // A working copy: the font's own facts may replace the family name, the size and the slant
  // before the document gets these settings.
  Settings settings = job.settings;
  // A set's cell may have grown since the set was made: refused before drawing a glyph.
  if (settings.codePage == CodePageId::Unicode) requireSetTableSize(settings, settings.glyphSet.size());
  const auto notice = [&](FontNotice::Kind kind) -> FontNotice& { return addNotice(kind, settings.fontFile); };
  rasterizer.setFont(fontRequest(settings));
  FontFacts font = rasterizer.fontFacts();
  if (!settings.fontFile.empty()) {
    settings.fontName = font.family;  // the file's own family names it
  } else if (font.substituted) {
    notice(FontNotice::Kind::Substituted);
  }
  if (font.fixedSize) {
    // A bitmap font's strike has its own size, in pixels, and no outline to slant.
    if (job.fit == CellFit::LargestSize) {
      throw Error(quotedText(settings.fontFile) + " is a bitmap font of one size: its SIZE cannot be fitted");
    }
    const int strike = font.pixelsPerEm;
    // Points become pixels rounded to the nearest: at 96 dpi, 10 pt gives (960 + 36) / 72 = 13 and
    // 11 pt gives (1056 + 36) / 72 = 15. Both sides of the comparison are then in pixels.
    const int asked = settings.sizeInPixels ? settings.size.value() : (settings.size * settings.dpi + 36) / 72;
    // A size that nobody asked for is replaced without a notice.
    if (job.sizeAsked && asked != strike) {
      FontNotice& sized = notice(FontNotice::Kind::StrikeSize);
      sized.count = strike, sized.asked = settings.size, sized.askedInPixels = settings.sizeInPixels;
    }
    // The settings take the size really drawn, so that the document, and whatever is later made
    // from its settings, names the strike and not the request.
    settings.size.set(strike);
    settings.sizeInPixels = true;
    if (settings.italic) {
      notice(FontNotice::Kind::NoSlant);
      settings.italic = false;
    }
    // Size and slant may have changed, so the font is set again and its facts are read anew; the
    // charset check below uses the new ones.
    rasterizer.setFont(fontRequest(settings));
    font = rasterizer.fontFacts();
  }
  if (font.charset.gap != FontCharset::Gap::None) notice(FontNotice::Kind::Charset);
  const std::u32string characters = rangeText(settings);
  if (const int missing = rasterizer.missingGlyphs(characters); missing > 0) {
    FontNotice& lacking = notice(FontNotice::Kind::MissingGlyphs);
    lacking.count = missing, lacking.total = static_cast<int>(characters.size());
  }

  // From here on the steps read document.settings(), not the local copy, which does not follow the
  // offset and the fit found below.
  apply({settings, {}});
  // The offset as the window's refresh fits it; the table is all capture's, in normal form after.
  if (settings.autoOffset) {
    Settings fitted = document.settings();
    fitted.offset.set(fitOffset(fitted, rasterizer));
    apply({fitted, {}});
  }
  // The fits look at the glyphs kept: what is left empty needs no room.
  const KeptCharacters kept = job.keep ? KeptCharacters(*job.keep) : std::nullopt;
  // A fit throws when nothing fits. The settings applied above are then already in the document,
  // and nothing here takes them back.
  if (job.fit == CellFit::SmallestCell) {
    apply({fitCell(document.settings(), rasterizer, kept), {}});
  } else if (job.fit == CellFit::LargestSize) {
    apply({fitSize(document.settings(), rasterizer, kept), {}});
  }
  // Capture comes after the offset and the fit because it draws with the cell and size they leave
  // in the document. The normalising edit is computed from the captured table, so it cannot be
  // prepared earlier.
  captureGlyphs(document.settings(), rasterizer, apply);
  apply(normaliseEdit(document));
  if (std::vector<UnreadableGlyph> unreadable = rasterizer.unreadableGlyphs(); !unreadable.empty()) {
    notice(FontNotice::Kind::UnreadableGlyphs).glyphs = std::move(unreadable);
  }
  made.clips = clipReport(document.settings(), rasterizer, kept);
  // Read after the fit and the clip report, not taken from the earlier copy; its ascent and
  // substitute family go on to the export options.
  made.font = rasterizer.fontFacts();

  // A font that has glyphs for the range and drew not one pixel of them (a colour or vector
  // format the renderer cannot draw) must not pass for one that fits.
  const bool hasInkable = std::any_of(characters.begin(), characters.end(), [&](char32_t c) {
    // Characters are asked about one by one, so a single drawable one that the font has is enough.
    // A range of blanks or of missing glyphs alone raises no alarm.
    return !isBlank(c) && c != kNoCharacter && rasterizer.missingGlyphs(std::u32string(1, c)) == 0;
  });
  // A glyph in the clip report had ink to lose, so the font did draw, even if none of the ink
  // reached the cell. Only without such a glyph is the table searched, up to its first pixel. This
  // must come before keepOnly, which empties glyphs and could make a working font look as if it
  // drew nothing.
  bool inked = !made.clips.glyphs.empty();
  for (int row = 1; !inked && row <= document.settings().characterCount(); ++row) {
    for (int y = 0; !inked && y < document.settings().fontY; ++y) inked = document.table().mask(row, y).any();
  }
  if (hasInkable && !inked) {
    made.drewNothing = true;
    notice(FontNotice::Kind::DrewNothing);
  }

  if (job.keep) {
    const std::u32string& keep = *job.keep;
    // The assignment replaces the whole notice, including the font and file that addNotice filled
    // in; the sentences of these three kinds use neither.
    for (FontNotice& found : keepOnly(document, keep, apply)) notice(found.kind) = std::move(found);
  }
  // Copied after the glyphs not kept are emptied and before the corrections, so that comparing a
  // corrected document with it yields just the corrections.
  if (job.keepBaseline) made.baseline = document;
  // Corrections go last, since the capture and the emptying would otherwise overwrite them. They
  // may leave the table out of normal form, hence the second normalising.
  if (!job.corrections.empty()) {
    made.corrections = applyCorrections(document, job.corrections);
    apply(made.corrections.edit);
    apply(normaliseEdit(document));
    made.corrections.edit = Edit{};  // applied: what is kept of it is which codes were not
  }
}

}  // namespace

// `document` must be the one that `apply` changes. When the making throws, the MadeFont is lost
// with its notices, so `notify` is then the only way they reach the caller.
MadeFont makeFont(const FontJob& job, TextRasterizer& rasterizer, const Document& document,
                  const std::function<void(const Edit&)>& apply, const FontNoticeSink& notify) {
  MadeFont made;
  // A notice is told once it is whole: when the next one begins, or the making ends, whatever
  // ends it.
  std::size_t told = 0;
  // `told` counts the notices already passed on. With two notices, the first is told when the
  // second begins and the second at the end; none is told twice.
  const auto tell = [&] {
    for (; told < made.notices.size(); ++told) {
      if (notify) notify(made.notices[told]);
    }
  };
  const auto addNotice = [&](FontNotice::Kind kind, const std::string& file) -> FontNotice& {
    // The earlier notices are told before the new one exists, because the caller fills that one in
    // only after this function returns.
    tell();
    FontNotice& added = made.notices.emplace_back();
    added.kind = kind;
    added.font = rasterizer.fontFacts();
    added.file = file;
    return made.notices.back();
  };
  try {
    make(job, rasterizer, document, apply, made, addNotice);
  } catch (...) {
    tell();
    throw;
  }
  tell();
  return made;
}

Font makeFont(const FontJob& job, TextRasterizer& rasterizer, const FontNoticeSink& notify) {
  Font font;
  font.made = makeFont(job, rasterizer, font.document,
                       [&](const Edit& edit) { font.document.apply(edit, Document::Inverse::None); }, notify);
  return font;
}

// The font file is worked out from the project's entry together with the project file's own path,
// so the job's settings can differ from the project's there.
FontJob projectJob(const Project& project, const std::string& projectFile) {
  FontJob job;
  job.settings = project.settings;
  job.settings.fontFile = fontFileOfProject(project.settings.fontFile, projectFile);
  job.sizeAsked = true;  // a project names its size
  job.keep = project.keep;
  job.corrections = project.corrections;
  return job;
}

// The family is passed on only when the font stands in for another; an empty name means no
// substitution.
ExportOptions exportOptionsFor(const ExportOptions& chosen, const MadeFont& made) {
  return exportOptionsFor(chosen, made.clips, made.font.ascent, made.font.substituted ? made.font.family : std::string());
}

ExportOptions exportOptionsFor(const ExportOptions& chosen, const ClipReport& clips, int fontAscent,
                               std::string substituteFamily) {
  ExportOptions options = chosen;
  options.substituteFamily = std::move(substituteFamily);
  options.fontAscent = fontAscent;  // the baseline of gfx and bdf
  options.cutByCell = clips.cutByCell();
  options.cutByWidth = clips.cutByWidth();
  return options;
}

// Captures anew with the document's present settings, where baselineJob goes back to those of the
// last capture. The caller supplies the corrections to be laid over the new glyphs.
FontJob captureJob(const Document& document, std::vector<GlyphCorrection> corrections) {
  FontJob job;
  job.settings = document.settings();
  job.keep = document.project().keep;
  job.corrections = std::move(corrections);
  return job;
}

// What the font alone gives: no corrections, and the settings of the last capture, so that
// settings changed since do not show up as hand edits. A document without a recorded capture uses
// its present settings.
FontJob baselineJob(const Document& document) {
  FontJob job;
  job.settings = document.project().capturedWith.value_or(document.settings());
  job.keep = document.project().keep;
  return job;
}

// The font is made again only when the settings or the kept characters differ from the last time.
// The result refers to the cache's own document, which a later call may overwrite.
const Document& BaselineCache::baselineOf(const Document& document, TextRasterizer& rasterizer) {
  FontJob job = baselineJob(document);
  job.keepBaseline = true;
  if (!(settings_ == job.settings) || keep_ != job.keep) {
    // The key is stored after the making, so a making that throws leaves the old baseline with its
    // old key.
    baseline_ = *makeFont(job, rasterizer).made.baseline;
    settings_ = job.settings, keep_ = job.keep;
  }
  return baseline_;
}

void BaselineCache::remember(const FontJob& job, const MadeFont& made) {
  if (!made.baseline) return;
  baseline_ = *made.baseline;
  // The key is the settings the making ended with, not the job's: the strike size, the offset or a
  // fit may have changed them on the way.
  settings_ = baseline_.settings(), keep_ = job.keep;
}

namespace {

// Both corrections of one glyph as one: `later`'s pixels within the cell of `cell`, `earlier`'s
// beyond it, where `later` cannot have seen them.
GlyphCorrection merged(const GlyphCorrection& earlier, const GlyphCorrection& later, const Settings& cell) {
  // The later correction is the base and its width wins; the earlier width serves only where the
  // later has none.
  GlyphCorrection both = later;
  if (!both.width) both.width = earlier.width;
  const RowMask inside = (~RowMask(0)).cutTo(cell.fontXMax);
  for (const RowCorrection& line : earlier.rows) {
    // A row below the cell is kept whole, a row within it only from column FONT_X_MAX on. In a
    // cell 8 wide and 16 high, an earlier row 3 with columns 5 and 10 set keeps just column 10,
    // while row 18 keeps everything.
    const RowCorrection beyond = line.row >= cell.fontY ? line : RowCorrection{line.row, line.set & ~inside, line.cleared & ~inside};
    if (!beyond.set.any() && !beyond.cleared.any()) continue;
    // Finds the first row at or after this one: the same row is joined, otherwise the new one goes
    // in before it. This relies on the rows being in ascending order and keeps them so.
    const auto at = std::find_if(both.rows.begin(), both.rows.end(), [&](const RowCorrection& r) { return r.row >= line.row; });
    if (at != both.rows.end() && at->row == line.row) {
      at->set = at->set | beyond.set, at->cleared = at->cleared | beyond.cleared;
    } else {
      both.rows.insert(at, beyond);
    }
  }
  return both;
}

}  // namespace

// Joins the differences from the baseline with the corrections that found no place at the last
// capture, which the document's pixels cannot show. Without them, a correction would be lost for
// good once the range or the cell shrank.
std::vector<GlyphCorrection> handCorrections(const Document& document, const Document& baseline) {
  std::vector<GlyphCorrection> corrections = correctionsOf(baseline, document);
  for (const GlyphCorrection& unplaced : document.project().unplaced) {
    const auto same = std::find_if(corrections.begin(), corrections.end(), [&](const GlyphCorrection& c) { return c.code == unplaced.code; });
    if (same == corrections.end()) {
      corrections.push_back(unplaced);
    } else {
      *same = merged(unplaced, *same, document.settings());
    }
  }
  // The unplaced ones were appended at the end, so code order has to be restored.
  std::sort(corrections.begin(), corrections.end(), [](const GlyphCorrection& a, const GlyphCorrection& b) { return a.code < b.code; });
  return corrections;
}

// The old unplaced list is dropped, so a correction still wanted must be among the job's, as those
// from handCorrections are. One that reaches beyond the cell is stored whole; merged() later takes
// from it only the part outside the cell.
ProjectState capturedState(ProjectState state, const Settings& capturedWith, const FontJob& job, const MadeFont& made) {
  state.capturedWith = capturedWith;
  state.unplaced.clear();
  for (const GlyphCorrection& correction : job.corrections) {
    const auto among = [&](const std::vector<int>& codes) { return std::find(codes.begin(), codes.end(), correction.code) != codes.end(); };
    if (among(made.corrections.outsideRange) || among(made.corrections.beyondCell)) state.unplaced.push_back(correction);
  }
  return state;
}

ProjectState openedState(const Project& project, const Settings& capturedWith, const FontJob& job, const MadeFont& made) {
  ProjectState state;
  // The format is dereferenced, so the project must have one by the time it gets here.
  state.exportChoice = {project.format, takenOptions(*project.format, project.options)};
  state.keep = project.keep;
  state.checkFit = project.checkFit;
  state.allowSubstitute = project.allowSubstitute;
  return capturedState(std::move(state), capturedWith, job, made);
}

// A project has no separate place here for the document's unplaced corrections: `corrections` must
// already include them, as the result of handCorrections does.
Project projectOf(const Document& document, std::vector<GlyphCorrection> corrections) {
  Project project;
  const ProjectState& state = document.project();
  project.settings = document.settings();
  project.keep = state.keep;
  project.checkFit = state.checkFit;
  project.allowSubstitute = state.allowSubstitute;
  project.format = state.exportChoice.format;
  project.options = state.exportChoice.options;
  project.corrections = std::move(corrections);
  return project;
}

bool capturedAtOtherSettings(const Document& document) {
  const std::optional<Settings>& captured = document.project().capturedWith;
  if (!captured) return false;
  Settings now = document.settings();
  // Levelled before whole settings are compared: switching automatic offset on or off counts as no
  // change, while a different offset value still does.
  now.autoOffset = captured->autoOffset;  // how the offset was found changes no glyph
  return !(now == *captured);
}

}  // namespace core
