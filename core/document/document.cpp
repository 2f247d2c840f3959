#include "core/document/document.h"

#include <algorithm>
#include <cassert>

namespace core {
namespace {

// What each setting reaches: the table's shape (rows, columns, codes and characters), how wide its
// rows are, and what the font is drawn with. Every field of Settings is here once.
struct SettingEffect {
  bool (*differs)(const Settings&, const Settings&);
  bool shape;
  bool width;
  bool font;
};

template <auto Field>
bool differs(const Settings& a, const Settings& b) {
  return !(a.*Field == b.*Field);
}

constexpr SettingEffect kSettingEffects[] = {
    {&differs<&Settings::asciiStart>, true, false, true},
    {&differs<&Settings::asciiEnd>, true, false, true},
    {&differs<&Settings::fontY>, true, false, true},
    {&differs<&Settings::fontXMax>, false, true, true},
    {&differs<&Settings::size>, false, false, true},
    {&differs<&Settings::addPixelsX>, false, false, true},
    {&differs<&Settings::offset>, false, false, true},
    {&differs<&Settings::fontName>, false, false, true},
    {&differs<&Settings::fontFile>, false, false, true},
    {&differs<&Settings::bold>, false, false, true},
    {&differs<&Settings::italic>, false, false, true},
    {&differs<&Settings::autoOffset>, false, false, false},
    {&differs<&Settings::sizeInPixels>, false, false, true},
    {&differs<&Settings::codePage>, true, false, true},  // other characters: relabelled, drawn anew
    {&differs<&Settings::dpi>, false, false, true},
    {&differs<&Settings::glyphSet>, true, false, true},  // other characters, as a page's change
};

}  // namespace

Change& Change::operator|=(const Change& other) {
  settings |= other.settings;
  shape |= other.shape;
  width |= other.width;
  font |= other.font;
  project |= other.project;
  exportChoice |= other.exportChoice;
  rows |= other.rows;
  return *this;
}

Applied Document::apply(const Edit& edit, Inverse inverse) {
  Applied applied;
  Change& change = applied.change;
  if (edit.settings && !(*edit.settings == settings_)) {
    const Settings& next = *edit.settings;
    change.settings = true;
    bool listed = false;
    for (const SettingEffect& effect : kSettingEffects) {
      if (!effect.differs(next, settings_)) continue;
      listed = true;
      change.shape |= effect.shape;
      change.width |= effect.width;
      change.font |= effect.font;
    }
    // A setting missing from the table would go unseen by the views: everything is redrawn.
    assert(listed);
    if (!listed) change.shape = change.width = change.font = true;
    applied.inverse.settings = settings_;
    settings_ = next;
  }
  if (edit.project && !(*edit.project == project_)) {
    change.project = true;
    change.exportChoice = !(edit.project->exportChoice == project_.exportChoice);
    applied.inverse.project = project_;
    project_ = *edit.project;
  }
  std::vector<CellEdit>& undo = applied.inverse.cells;
  const bool keep = inverse == Inverse::Keep;
  if (keep) undo.reserve(edit.cells.size());
  // A glyph's cells come together: room for them all at once, where growing a row's cells a
  // reallocation at a time left up to twice their memory.
  for (std::size_t i = 0; i < edit.cells.size();) {
    const int row = edit.cells[i].row;
    int last = -1;  // the last column written with a number
    for (; i < edit.cells.size() && edit.cells[i].row == row; ++i) {
      if (edit.cells[i].value) last = std::max(last, edit.cells[i].column);
    }
    if (last >= 0) table_.reserve(last, row);
  }
  for (const CellEdit& write : edit.cells) {
    const Cell before = table_.cell(write.column, write.row);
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
