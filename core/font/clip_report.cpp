#include "core/font/clip_report.h"

#include <algorithm>

#include "core/text/decimal.h"
#include "core/text/error.h"
#include "core/document/glyph_width.h"
#include "core/font/text_rasterizer.h"

namespace core {
namespace {

// Columns `from` ... `to` - 1 of a row of 256 bits that starts at column `left`, as the row
// from column 0: bit j is column j; columns before 0 or past 255 are left out.
RowMask columnsFromZero(const RowMask& row, int left) {
  RowMask out;
  for (int j = row.firstInk(); j >= 0 && j <= row.lastInk(); ++j) {
    if (row.pixel(j)) out.setPixel(left + j, true);  // setPixel ignores columns outside 0 ... 255
  }
  return out;
}

// Whether the row holds ink in columns [from, to) of the line, the row starting at column
// `left`.
bool inkBetween(const RowMask& row, int left, int from, int to) {
  return to > from && (row.cutTo(to - left) ^ row.cutTo(from - left)).any();
}

// Columns first ... last of a row, 0 <= first <= last < 256.
RowMask columnsBetween(int first, int last) {
  const RowMask all = RowMask::fromWords({~0ull, ~0ull, ~0ull, ~0ull});
  return all.cutTo(last + 1) ^ all.cutTo(first);
}

int roundUpToByte(int columns) { return std::max(8, (columns + 7) / 8 * 8); }

}  // namespace

std::vector<int> ClipReport::cutByCell() const {
  std::vector<int> codes;
  for (const GlyphClip& glyph : glyphs) {
    if (glyph.cutByCell()) codes.push_back(glyph.code);
  }
  return codes;
}

std::vector<int> ClipReport::cutByWidth() const {
  std::vector<int> codes;
  for (const GlyphClip& glyph : glyphs) {
    if (glyph.cutByWidth()) codes.push_back(glyph.code);
  }
  return codes;
}

const GlyphClip* ClipReport::find(int code) const {
  const auto found = std::find_if(glyphs.begin(), glyphs.end(), [&](const GlyphClip& g) { return g.code == code; });
  return found == glyphs.end() ? nullptr : &*found;
}

ClipReport clipReport(const Settings& settings, TextRasterizer& rasterizer, KeptCharacters keep) {
  rasterizer.setFont(fontRequest(settings));
  ClipReport report;
  const int fontY = settings.fontY, fontXMax = settings.fontXMax, offset = settings.offset;
  std::optional<int> top, bottom;  // line rows of the ink within natural widths
  int right = 0;                   // one past the rightmost such ink column
  const auto mark = [](std::bitset<256>& rows, int at) {
    if (at >= 0 && at < 256) rows.set(static_cast<std::size_t>(at));
  };
  GlyphClip clip;   // the glyph at hand
  int natural = 0;  // its natural width
  // A glyph too large for glyphInk is read run by run: each test of a row below is one that
  // any of its runs passes, and the cell's needs are the extremes of those runs. Made once, not
  // for every glyph.
  const InkRunVisitor addRun = [&](int lineRow, InkSpan run) {
    const int cellRow = lineRow + offset;
    if (run.first < 0) mark(clip.lostLeft, cellRow), clip.inkLeftOfZero = true;
    if (run.last >= natural) mark(clip.lostPastWidth, cellRow), clip.inkPastWidth = true;
    const int first = std::max(run.first, 0), last = std::min(run.last, natural - 1);
    if (first > last) return;  // no ink within the natural width
    top = std::min(top.value_or(lineRow), lineRow);
    bottom = std::max(bottom.value_or(lineRow), lineRow);
    right = std::max(right, last + 1);
    if (cellRow < 0 || cellRow >= fontY) {
      const bool above = cellRow < 0;
      RowMask& lost = above ? clip.lostAbove : clip.lostBelow;
      if (first < RowMask::kBits) lost = lost | columnsBetween(first, std::min(last, RowMask::kBits - 1));
      if (last >= RowMask::kBits) (above ? clip.lostAboveBeyond : clip.lostBelowBeyond) = true;
    } else if (last >= fontXMax) {
      mark(clip.lostRight, cellRow);
    }
  };
  for (int row = 1; row <= settings.characterCount(); ++row) {
    const char32_t character = characterOfRow(settings, row);
    if (keep && keep->find(character) == std::u32string_view::npos) continue;  // left empty: nothing to cut
    natural = std::max(rasterizer.textWidth(std::u32string_view(&character, 1)) + settings.addPixelsX, 0);
    clip = GlyphClip{};
    clip.code = settings.codeOfRow(row);
    if (rasterizer.visitInkRuns(character, addRun)) {
      if (clip.cutByCell() || clip.cutByWidth()) report.glyphs.push_back(clip);
      continue;
    }
    // Each row's leftmost and rightmost ink decide nearly everything; a row's bits are looked
    // at only where they must be: rows the cell cuts off, and ink on both sides of a range.
    const GlyphInkSpans spans = rasterizer.glyphInkSpans(character);
    std::optional<GlyphInk> ink;
    const auto bitsOf = [&](int lineRow) -> std::pair<RowMask, int> {
      if (!ink) ink = rasterizer.glyphInk(character);
      const int at = lineRow - ink->top;
      if (at < 0 || at >= static_cast<int>(ink->rows.size())) return {RowMask(), ink->left};
      return {ink->rows[static_cast<std::size_t>(at)], ink->left};
    };
    // Whether ink of the row spanning first ... last lies in columns [from, to).
    const auto inkIn = [&](int lineRow, const InkSpan& span, int from, int to) {
      if (to <= from || span.last < from || span.first >= to) return false;
      if (span.first >= from || span.last < to) return true;  // an end lies inside
      const auto [bits, left] = bitsOf(lineRow);
      return inkBetween(bits, left, from, to);
    };
    for (std::size_t i = 0; i < spans.rows.size(); ++i) {
      const InkSpan& span = spans.rows[i];
      if (span.first > span.last) continue;
      const int lineRow = spans.top + static_cast<int>(i);
      const int cellRow = lineRow + offset;
      if (span.first < 0) mark(clip.lostLeft, cellRow), clip.inkLeftOfZero = true;
      if (span.last >= natural) mark(clip.lostPastWidth, cellRow), clip.inkPastWidth = true;
      if (!inkIn(lineRow, span, 0, natural)) continue;
      // Ink within the natural width: the cell must hold it.
      top = std::min(top.value_or(lineRow), lineRow);
      bottom = std::max(bottom.value_or(lineRow), lineRow);
      if (span.last < natural) {
        right = std::max(right, span.last + 1);
      } else {
        const auto [bits, left] = bitsOf(lineRow);
        right = std::max(right, left + bits.cutTo(natural - left).lastInk() + 1);
      }
      if (cellRow < 0 || cellRow >= fontY) {
        const auto [bits, left] = bitsOf(lineRow);
        RowMask& lost = cellRow < 0 ? clip.lostAbove : clip.lostBelow;
        lost = lost | columnsFromZero(bits, left).cutTo(natural);
      } else if (inkIn(lineRow, span, fontXMax, natural)) {
        mark(clip.lostRight, cellRow);
      }
    }
    if (clip.cutByCell() || clip.cutByWidth()) report.glyphs.push_back(clip);
  }
  if (top) {
    report.neededFontY = *bottom - *top + 1;
    report.neededOffset = -*top;
    report.neededFontXMax = roundUpToByte(right);
  }
  return report;
}

std::string clipReportText(const ClipReport& report) {
  std::string text;
  const auto line = [&](const char* what, const std::vector<int>& codes) {
    if (codes.empty()) return;
    text += what;
    text += " (" + toDecimal(static_cast<std::int64_t>(codes.size())) + "):";
    // A code page's at most 256 codes are all named; a large glyph set's first 256 of them.
    constexpr std::size_t kNamed = 256;
    for (std::size_t i = 0; i < codes.size() && i < kNamed; ++i) text += " " + toDecimal(codes[i]);
    if (codes.size() > kNamed) text += " ... and " + toDecimal(static_cast<std::int64_t>(codes.size() - kNamed)) + " more";
    text += '\n';
  };
  const std::vector<int> byCell = report.cutByCell();
  line("glyphs cut by the cell", byCell);
  line("glyphs cut by their width", report.cutByWidth());
  if (!byCell.empty() && report.neededFontY) {
    text += "the font needs FONT_Y " + toDecimal(*report.neededFontY) + " with offset " +
            toDecimal(report.neededOffset) + " and FONT_X_MAX " + toDecimal(report.neededFontXMax) +
            " to cut nothing\n";
  }
  return text;
}

Settings fitCell(const Settings& settings, TextRasterizer& rasterizer, KeptCharacters keep) {
  const ClipReport report = clipReport(settings, rasterizer, keep);
  Settings fitted = settings;
  if (!report.neededFontY) return fitted;  // no ink: any cell holds it
  if (!rules::kFontY.admits(*report.neededFontY) || !rules::kOffset.admits(report.neededOffset) ||
      !rules::kFontXMax.admits(report.neededFontXMax)) {
    throw Error("No cell can hold this font at SIZE " + toDecimal(settings.size) + ": it needs FONT_Y " +
                toDecimal(*report.neededFontY) + " with offset " + toDecimal(report.neededOffset) +
                " and FONT_X_MAX " + toDecimal(report.neededFontXMax));
  }
  fitted.fontY.set(*report.neededFontY);
  fitted.fontXMax.set(report.neededFontXMax);
  fitted.autoOffset = false;  // the fitted offset holds the accents the automatic one would cut
  fitted.offset.set(report.neededOffset);
  return fitted;
}

Settings fitSize(const Settings& settings, TextRasterizer& rasterizer, KeptCharacters keep) {
  // At `size` in the unit `pixels` says: the settings with the offset that keeps every glyph
  // whole, if one does.
  const auto fitsAt = [&](int size, bool pixels) -> std::optional<Settings> {
    Settings at = settings;
    at.size.set(size);
    at.sizeInPixels = pixels;
    const ClipReport report = clipReport(at, rasterizer, keep);
    if (!report.neededFontY) return at;
    if (*report.neededFontY > settings.fontY || report.neededFontXMax > settings.fontXMax) return std::nullopt;
    at.autoOffset = false;
    at.offset.set(report.neededOffset);
    if (at.offset != report.neededOffset) return std::nullopt;  // beyond the offset's range
    return at;
  };
  // Larger sizes need larger cells: the largest size that fits is found by halving.
  const auto largest = [&](bool pixels) -> std::optional<Settings> {
    std::optional<Settings> best = fitsAt(1, pixels);
    if (!best) return std::nullopt;
    int low = 1, high = rules::kSize.maximum;
    while (low < high) {
      const int middle = (low + high + 1) / 2;
      if (auto fits = fitsAt(middle, pixels)) {
        low = middle;
        best = std::move(fits);
      } else {
        high = middle - 1;
      }
    }
    return best;
  };
  const std::optional<Settings> inPixels = largest(true);
  if (!inPixels) {
    throw Error("Even SIZE 1 cuts glyphs in FONT_Y " + toDecimal(settings.fontY) + " x FONT_X_MAX " +
                toDecimal(settings.fontXMax));
  }
  if (settings.sizeInPixels) return *inPixels;
  // The settings' points where a whole point size is as large: the unit the user chose stays.
  const auto pixelsOf = [&](const Settings& at) {
    rasterizer.setFont(fontRequest(at));
    return rasterizer.fontFacts().pixelsPerEm;
  };
  if (const std::optional<Settings> inPoints = largest(false); inPoints && pixelsOf(*inPoints) >= pixelsOf(*inPixels)) {
    return *inPoints;
  }
  return *inPixels;
}

}  // namespace core
