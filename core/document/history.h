// The undo history: one step per user action, each the delta of what it changed, undone and
// redone through the document's one write path. It keeps within a memory budget by dropping its
// oldest steps; the document itself is never dropped.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/document/delta.h"

namespace core {

class History {
 public:
  static constexpr std::size_t kDefaultBudget = std::size_t{32} << 20;

  explicit History(std::size_t budget = kDefaultBudget) : budget_(budget) {}

  // Adds a step after the current one; the steps undone before are gone. A step with the same
  // nonzero `mergeId` as the current one joins it (a drag stroke is one step, named as the
  // latest part), unless the current one is the saved state.
  void push(std::string text, Delta delta, int mergeId = 0);

  bool canUndo() const { return index_ > 0; }
  bool canRedo() const { return index_ < steps_.size(); }
  // The names of the step undo and redo would take; empty when there is none.
  std::string undoText() const;
  std::string redoText() const;
  // The edit that undoes the current step on `document`, which the caller applies; the step
  // before becomes current. Only when canUndo().
  Edit undo(const Document& document);
  // The edit that redoes the next step on `document`. Only when canRedo().
  Edit redo(const Document& document);

  std::size_t count() const { return steps_.size(); }
  std::size_t index() const { return index_; }
  const std::string& text(std::size_t step) const { return steps_.at(step).text; }

  // Whether the document is as it was last saved: undoing back to that state is clean again.
  bool isClean() const { return clean_ == index_; }
  void setClean() { clean_ = index_; }
  // Forgets every step: the present state is where undo stops, and it counts as saved.
  void clear();
  // Whether old steps were dropped to stay within the budget.
  bool shortened() const { return shortened_; }
  std::size_t bytes() const { return bytes_; }

 private:
  struct Step {
    std::string text;
    Delta delta;
    int mergeId;
  };
  void dropOldest();

  std::size_t budget_;
  std::vector<Step> steps_;
  std::size_t index_ = 0;                 // steps before it are done
  std::optional<std::size_t> clean_ = 0;  // nothing when the saved state can no longer be reached
  std::size_t bytes_ = 0;
  bool shortened_ = false;
};

}  // namespace core
