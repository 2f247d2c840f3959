#include "core/document/delta.h"

#include <algorithm>

namespace core {
namespace {

std::uint32_t keyOf(int column, int row) {
  return static_cast<std::uint32_t>(column) << 16 | static_cast<std::uint32_t>(row);
}

}  // namespace

RowMask Delta::flip(const Entry& entry) const {
  std::array<std::uint64_t, 4> words{};
  std::copy_n(words_.begin() + entry.offset, entry.words, words.begin());
  return RowMask::fromWords(words);
}

void Delta::add(int column, int row, bool before, bool after, const RowMask& flip) {
  const auto& words = flip.words();
  std::uint8_t count = 4;
  while (count > 0 && words[count - 1] == 0) --count;
  if (before == after && count == 0) return;  // written, but as it was
  entries_.push_back({static_cast<std::uint16_t>(column), static_cast<std::uint16_t>(row),
                      static_cast<std::uint8_t>(before), static_cast<std::uint8_t>(after), count,
                      static_cast<std::uint32_t>(words_.size())});
  words_.insert(words_.end(), words.begin(), words.begin() + count);
}

Edit Delta::edit(const Document& document, bool forward) const {
  Edit edit;
  if (settings_) edit.settings = forward ? settings_->after : settings_->before;
  if (project_) edit.project = forward ? project_->after : project_->before;
  edit.cells.reserve(entries_.size());
  for (const Entry& entry : entries_) {
    const bool present = forward ? entry.after : entry.before;
    Cell value;
    if (present) value = document.table().cell(entry.column, entry.row).value_or(RowMask()) ^ flip(entry);
    edit.cells.push_back({entry.column, entry.row, value});
  }
  return edit;
}

Edit Delta::undoEdit(const Document& document) const { return edit(document, false); }

Edit Delta::redoEdit(const Document& document) const { return edit(document, true); }

void Delta::append(const Delta& later) {
  if (later.settings_) {
    settings_ = SettingsChange{settings_ ? settings_->before : later.settings_->before, later.settings_->after};
  }
  if (later.project_) {
    project_ = ProjectChange{project_ ? project_->before : later.project_->before, later.project_->after};
  }
  Delta merged;
  merged.settings_ = std::move(settings_);
  merged.project_ = std::move(project_);
  merged.entries_.reserve(entries_.size() + later.entries_.size());
  merged.words_.reserve(words_.size() + later.words_.size());
  auto a = entries_.begin();
  auto b = later.entries_.begin();
  const auto key = [](const Entry& entry) { return keyOf(entry.column, entry.row); };
  while (a != entries_.end() || b != later.entries_.end()) {
    if (b == later.entries_.end() || (a != entries_.end() && key(*a) < key(*b))) {
      merged.add(a->column, a->row, a->before, a->after, flip(*a));
      ++a;
    } else if (a == entries_.end() || key(*b) < key(*a)) {
      merged.add(b->column, b->row, b->before, b->after, later.flip(*b));
      ++b;
    } else {
      merged.add(a->column, a->row, a->before, b->after, flip(*a) ^ later.flip(*b));
      ++a, ++b;
    }
  }
  merged.entries_.shrink_to_fit();
  merged.words_.shrink_to_fit();
  *this = std::move(merged);
}

std::size_t Delta::bytes() const {
  std::size_t bytes = sizeof(Delta) + entries_.capacity() * sizeof(Entry) +
                      words_.capacity() * sizeof(std::uint64_t);
  if (settings_) bytes += settings_->before.fontName.capacity() + settings_->after.fontName.capacity();
  if (project_) {
    for (const ProjectState* state : {&project_->before, &project_->after}) {
      bytes += sizeof(ProjectState) + (state->keep ? state->keep->capacity() * sizeof(char32_t) : 0) +
               state->exportChoice.options.name.capacity();
      for (const GlyphCorrection& correction : state->unplaced) {
        bytes += sizeof(GlyphCorrection) + correction.rows.capacity() * sizeof(RowCorrection);
      }
    }
  }
  return bytes;
}

void DeltaRecorder::note(const Edit& inverse) {
  if (inverse.settings && !settingsBefore_) settingsBefore_ = inverse.settings;
  if (inverse.project && !projectBefore_) projectBefore_ = inverse.project;
  // An inverse lists its cells last write first: the first write's value comes last.
  for (auto it = inverse.cells.rbegin(); it != inverse.cells.rend(); ++it) {
    if (it->column < 0 || it->row < 0 || it->column > 0xFFFF || it->row > 0xFFFF) continue;  // never stored
    cellsBefore_.try_emplace(keyOf(it->column, it->row), it->value);
  }
}

Delta DeltaRecorder::finish(const Document& after) const {
  Delta delta;
  if (settingsBefore_ && !(*settingsBefore_ == after.settings())) {
    delta.settings_ = Delta::SettingsChange{*settingsBefore_, after.settings()};
  }
  if (projectBefore_ && !(*projectBefore_ == after.project())) {
    delta.project_ = Delta::ProjectChange{*projectBefore_, after.project()};
  }
  std::vector<std::uint32_t> keys;
  keys.reserve(cellsBefore_.size());
  for (const auto& [key, before] : cellsBefore_) keys.push_back(key);
  std::sort(keys.begin(), keys.end());
  delta.entries_.reserve(keys.size());
  for (const std::uint32_t key : keys) {
    const int column = static_cast<int>(key >> 16), row = static_cast<int>(key & 0xFFFF);
    const Cell& before = cellsBefore_.at(key);
    const Cell now = after.table().cell(column, row);
    delta.add(column, row, before.has_value(), now.has_value(),
              before.value_or(RowMask()) ^ now.value_or(RowMask()));
  }
  delta.entries_.shrink_to_fit();
  delta.words_.shrink_to_fit();
  return delta;
}

}  // namespace core
