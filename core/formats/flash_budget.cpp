/*
 * Hands the count of a font's flash bytes to the chosen format's own budget function, offers two
 * helpers that such a function can build its result with, and words the result as one line of
 * text. Character rows count from 1 while the byte vector starts at 0, so row r is read and
 * written at r - 1.
 */
#include "core/formats/flash_budget.h"

#include <algorithm>
#include <numeric>

#include "core/text/decimal.h"
#include "core/document/document.h"
#include "core/formats/export_text.h"
#include "core/document/glyph_ink.h"

namespace core {

FlashBudget flashBudget(const Document& document, const ExportFormat& format, const ExportOptions& options) {
  return format.budget(document, options);
}

FlashBudget sameForEveryGlyph(const Document& document, long glyphBytes, long total) {
  FlashBudget budget;
  budget.glyphs.assign(static_cast<std::size_t>(document.settings().characterCount()), glyphBytes);
  budget.total = total;
  return budget;
}

FlashBudget inkedGlyphsBudget(const Document& document, long fontBytes, long (*glyphBytes)(const InkBox* box)) {
  const int count = document.settings().characterCount();
  FlashBudget budget;
  budget.glyphs.assign(static_cast<std::size_t>(count), 0);
  // An empty glyph reaches `glyphBytes` as a null pointer, which the callback must accept. In gfx
  // that costs the 7 bytes of its entry, and a 5 x 7 box costs 7 + (35 + 7) / 8 = 12.
  for (int row = 1; row <= count; ++row) {
    const std::optional<InkBox> box = inkBox(document, row);
    budget.glyphs[static_cast<std::size_t>(row - 1)] = glyphBytes(box ? &*box : nullptr);
  }
  budget.total = std::accumulate(budget.glyphs.begin(), budget.glyphs.end(), fontBytes);
  return budget;
}

std::string flashBudgetText(const Document& document, const ExportFormat& format, const ExportOptions& options) {
  const FlashBudget budget = flashBudget(document, format, options);
  const Settings& settings = document.settings();
  std::vector<int> rows(budget.glyphs.size());
  std::iota(rows.begin(), rows.end(), 1);
  // Stable, so glyphs of equal size stay in row order and the text is the same on each run.
  std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
    return budget.glyphs[static_cast<std::size_t>(a - 1)] > budget.glyphs[static_cast<std::size_t>(b - 1)];
  });
  std::string text = "flash bytes in " + std::string(format.id) + ": " + toDecimal(budget.total) + " for " +
                     toDecimal(static_cast<std::int64_t>(budget.glyphs.size())) + " glyphs";
  if (!rows.empty()) {
    text += "; largest glyphs:";
    for (std::size_t i = 0; i < std::min<std::size_t>(rows.size(), 8); ++i) {
      text += (i ? ", " : " ") + characterNote(settings, rows[i]) + " " +
              toDecimal(budget.glyphs[static_cast<std::size_t>(rows[i] - 1)]);
    }
  }
  return text + "\n";
}

}  // namespace core
