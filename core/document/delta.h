// What an action changed in the document, held once and compactly, so that an undo history of
// many large captures stays small: for every cell it wrote, whether the cell held a number
// before and after, and which bits differ; the settings before and after. The same delta takes
// the document back (undo) and forward again (redo) from whatever it holds at that moment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/document/document.h"

namespace core {

class Delta {
 public:
  bool empty() const { return !settings_ && !project_ && entries_.empty(); }
  // The edit that takes `document`, as this delta left it, back to before.
  Edit undoEdit(const Document& document) const;
  // The edit that takes `document`, as it was before, forward to after.
  Edit redoEdit(const Document& document) const;
  // What `later`, applied after this one, changed too: one delta from this one's before to
  // `later`'s after.
  void append(const Delta& later);
  // Memory held, for the history's budget.
  std::size_t bytes() const;

 private:
  friend class DeltaRecorder;

  struct Entry {
    std::uint16_t column;
    std::uint16_t row;
    std::uint8_t before;  // 1: the cell held a number
    std::uint8_t after;
    std::uint8_t words;    // flipped bits in words_[offset ...], up to the last nonzero word
    std::uint32_t offset;
  };
  struct SettingsChange {
    Settings before;
    Settings after;
  };
  struct ProjectChange {
    ProjectState before;
    ProjectState after;
  };

  RowMask flip(const Entry& entry) const;
  Edit edit(const Document& document, bool forward) const;
  void add(int column, int row, bool before, bool after, const RowMask& flip);

  std::optional<SettingsChange> settings_;
  std::optional<ProjectChange> project_;
  std::vector<Entry> entries_;  // ordered by column, then row
  std::vector<std::uint64_t> words_;
};

// Gathers what the edits of one action overwrote, then gives their delta.
class DeltaRecorder {
 public:
  // Notes the values that an applied edit overwrote (its inverse); the first value noted for a
  // cell, or for the settings, is what the action found.
  void note(const Edit& inverse);
  // The delta from what the action found to `after`, the document now.
  Delta finish(const Document& after) const;

 private:
  std::optional<Settings> settingsBefore_;
  std::optional<ProjectState> projectBefore_;
  std::unordered_map<std::uint32_t, Cell> cellsBefore_;  // column << 16 | row
};

}  // namespace core
