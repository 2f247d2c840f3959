#include "core/document.h"

#include <algorithm>

namespace core {

Change& Change::operator|=(const Change& other) {
  settings |= other.settings;
  shape |= other.shape;
  width |= other.width;
  font |= other.font;
  rows |= other.rows;
  return *this;
}

Applied Document::apply(const Edit& edit, Inverse inverse) {
  Applied applied;
  Change& change = applied.change;
  if (edit.settings && !(*edit.settings == settings_)) {
    const Settings& next = *edit.settings;
    change.settings = true;
    change.shape = next.asciiStart != settings_.asciiStart || next.asciiEnd != settings_.asciiEnd ||
                   next.fontY != settings_.fontY;
    change.width = next.fontXMax != settings_.fontXMax;
    change.font = next.fontName != settings_.fontName || next.size != settings_.size ||
                  next.sizeInPixels != settings_.sizeInPixels ||
                  next.bold != settings_.bold || next.italic != settings_.italic ||
                  next.addPixelsX != settings_.addPixelsX || next.offset != settings_.offset ||
                  change.shape || change.width;
    applied.inverse.settings = settings_;
    settings_ = next;
  }
  std::vector<CellEdit>& undo = applied.inverse.cells;
  const bool keep = inverse == Inverse::Keep;
  if (keep) undo.reserve(edit.cells.size());
  for (const CellEdit& write : edit.cells) {
    const Cell& before = table_.cell(write.column, write.row);
    if (before == write.value) continue;
    if (keep) undo.push_back({write.column, write.row, before});
    table_.setCell(write.column, write.row, write.value);
    change.rows.set(static_cast<std::size_t>(std::clamp(write.row, 0, GlyphTable::kMaxRows)));
  }
  // Undone in reverse, a cell written twice comes back to what it held first.
  std::reverse(undo.begin(), undo.end());
  return applied;
}

}  // namespace core
