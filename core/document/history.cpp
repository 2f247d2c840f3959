/*
 * Keeps the steps in one list split by index_: those before it can be undone, those from it on
 * redone. push cuts off the redo part, then joins or adds a step, then drops the oldest while over
 * budget, though the last one left stays whatever its size. bytes_ follows each change of the
 * list.
 */
#include "core/document/history.h"

#include <utility>

namespace core {

void History::push(std::string text, Delta delta, int mergeId) {
  while (steps_.size() > index_) {  // what was undone cannot be redone after a new step
    bytes_ -= steps_.back().delta.bytes();
    steps_.pop_back();
  }
  // The saved state lay among the steps just cut off, so no undo or redo leads there.
  if (clean_ && *clean_ > index_) clean_.reset();
  if (mergeId != 0 && index_ > 0 && steps_.back().mergeId == mergeId && !isClean()) {
    Step& last = steps_.back();
    bytes_ -= last.delta.bytes();
    last.delta.append(delta);
    last.text = std::move(text);
    bytes_ += last.delta.bytes();
  } else {
    bytes_ += delta.bytes();
    steps_.push_back({std::move(text), std::move(delta), mergeId});
    ++index_;
  }
  while (bytes_ > budget_ && steps_.size() > 1) dropOldest();
}

void History::dropOldest() {
  bytes_ -= steps_.front().delta.bytes();
  steps_.erase(steps_.begin());
  --index_;
  // Positions move down by one: 3 becomes 2, while a saved state at 0 is lost with its step.
  if (clean_) clean_ = *clean_ == 0 ? std::nullopt : std::optional<std::size_t>(*clean_ - 1);
  shortened_ = true;
}

std::string History::undoText() const { return canUndo() ? steps_[index_ - 1].text : std::string(); }

std::string History::redoText() const { return canRedo() ? steps_[index_].text : std::string(); }

Edit History::undo(const Document& document) {
  --index_;
  return steps_[index_].delta.undoEdit(document);
}

Edit History::redo(const Document& document) {
  return steps_[index_++].delta.redoEdit(document);
}

void History::clear() {
  steps_.clear();
  index_ = 0;
  clean_ = 0;
  bytes_ = 0;
  shortened_ = false;
}

}  // namespace core
