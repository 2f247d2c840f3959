#include "core/formats/flash_budget.h"

#include <algorithm>
#include <numeric>

#include "core/text/decimal.h"
#include "core/document/document.h"
#include "core/formats/export_text.h"
#include "core/document/glyph_ink.h"

namespace core {

FlashBudget flashBudget(const Document& document, const ExportFormat& format, const ExportOptions& options) {
  const Settings& settings = document.settings();
  const int count = settings.characterCount();
  const long height = settings.fontY;
  const long rowBytes = bytesPerRow(settings);
  FlashBudget budget;
  budget.glyphs.assign(static_cast<std::size_t>(count), 0);
  const std::string_view id = format.id;
  if (id == "gfx") {
    // A GFXglyph is 7 bytes on AVR, the GFXfont 9; a glyph's bits run on from the last one's
    // but start on a byte.
    for (int row = 1; row <= count; ++row) {
      const auto box = inkBox(document, row);
      budget.glyphs[static_cast<std::size_t>(row - 1)] = 7 + (box ? (long{box->width} * box->height + 7) / 8 : 0);
    }
    budget.total = std::accumulate(budget.glyphs.begin(), budget.glyphs.end(), 9L);
  } else if (id == "bdf") {
    for (int row = 1; row <= count; ++row) {
      const auto box = inkBox(document, row);
      budget.glyphs[static_cast<std::size_t>(row - 1)] = box ? long{(box->width + 7) / 8} * box->height : 0;
    }
    budget.total = std::accumulate(budget.glyphs.begin(), budget.glyphs.end(), 0L);
  } else {
    // The fixed arrays: a width and every row of every glyph, used or not. Assembler lays
    // out words: the widths' .DB takes an even count, and so do the glyphs, whose odd rows
    // pair up in one .DB but for the last.
    const auto even = [](long bytes) { return bytes + bytes % 2; };
    long width = 1;
    long rows = height * rowBytes;
    if (id == "c" && settings.fontXMax > 255) width = 2;
    if (id == "c" && options.layout == Layout::Pages) rows = (height + 7) / 8 * settings.fontXMax;
    std::fill(budget.glyphs.begin(), budget.glyphs.end(), width + rows);
    if (id == "asm" || id == "avr-asm") {
      budget.total = even(count) + even(count * rows);
    } else if (id == "cpp") {
      budget.total = count * (width + rows) + 1;  // its widths array is one longer than the glyphs
    } else {
      budget.total = count * (width + rows);
    }
  }
  return budget;
}

std::string flashBudgetText(const Document& document, const ExportFormat& format, const ExportOptions& options) {
  const FlashBudget budget = flashBudget(document, format, options);
  const Settings& settings = document.settings();
  std::vector<int> rows(budget.glyphs.size());
  std::iota(rows.begin(), rows.end(), 1);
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
