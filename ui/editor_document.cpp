/*
 * Applies edits to a document, records them as undo steps and signals what happened. An edit made
 * outside an action is wrapped in one by perform, which opens a recorder, lets applyNow feed it
 * the inverses and pushes the finished delta onto the history. While recording_ is set an action
 * is running: nested actions join it, and undo and redo do nothing. Listeners get changed for each
 * effective edit and settled once at the end, with the changes combined.
 */
#include "ui/editor_document.h"

#include <QAction>
#include <utility>

namespace ui {

EditorDocument::EditorDocument(QObject* parent, std::size_t historyBudget)
    : QObject(parent), history_(historyBudget) {}

EditorDocument::~EditorDocument() = default;

// Undo, redo and rollback call this with recording_ null, so their edits are not recorded again.
// The inverse is noted before the signal, so an edit made by a listener is noted after the one it
// reacts to.
core::Change EditorDocument::applyNow(const core::Edit& edit) {
  core::Applied applied = document_.apply(edit);
  if (recording_) recording_->note(applied.inverse);
  if (applied.change.any()) emit changed(applied.change);
  unsettled_ |= applied.change;
  return applied.change;
}

void EditorDocument::settle() {
  // Emptied before the signal, so edits made by a listener collect into a fresh change of their
  // own.
  const core::Change change = std::exchange(unsettled_, core::Change());
  if (change.any()) emit settled(change);
}

void EditorDocument::changeHistory(const std::function<void()>& step) {
  const bool wasModified = isModified();
  step();
  emit historyChanged();
  if (isModified() != wasModified) emit modifiedChanged(isModified());
}

core::Change EditorDocument::apply(const core::Edit& edit) {
  // The nested call finds recording_ set and goes straight to applyNow, so the recursion is one
  // level deep.
  if (!recording_) {
    core::Change change;
    perform(QString(), [&] { change = apply(edit); });
    return change;
  }
  return applyNow(edit);
}

void EditorDocument::perform(const QString& text, const std::function<void()>& action, int mergeId) {
  if (recording_) {
    // An action inside an action is part of it; the first that has a name names the step.
    if (stepText_.isEmpty() && !text.isEmpty()) stepText_ = text, stepMergeId_ = mergeId;
    // The outermost call pushes and settles; an exception the outer action lets through rolls back
    // there.
    return action();
  }
  recording_ = std::make_unique<core::DeltaRecorder>();
  stepText_ = text;
  stepMergeId_ = mergeId;
  try {
    action();
  } catch (...) {
    // Back to where the action started, from what it overwrote; then the failure goes on.
    const std::unique_ptr<core::DeltaRecorder> done = std::move(recording_);
    const core::Delta partial = done->finish(document_);
    if (!partial.empty()) applyNow(partial.undoEdit(document_));
    settle();
    throw;
  }
  // Cleared before the signals below, so their listeners may undo or start a new action.
  const std::unique_ptr<core::DeltaRecorder> done = std::move(recording_);
  core::Delta delta = done->finish(document_);
  if (!delta.empty()) {
    changeHistory([&] { history_.push(stepText_.toStdString(), std::move(delta), stepMergeId_); });
  }
  settle();
}

void EditorDocument::undo() {
  if (recording_ || !canUndo()) return;
  changeHistory([this] { applyNow(history_.undo(document_)); });
  settle();
}

void EditorDocument::redo() {
  if (recording_ || !canRedo()) return;
  changeHistory([this] { applyNow(history_.redo(document_)); });
  settle();
}

void EditorDocument::markSaved() {
  changeHistory([this] {
    if (recording_) {
      // Saved halfway through an action: what it did so far is in the file, a step of its own
      // that the saved state follows; the rest of the action is the next step.
      core::Delta done = recording_->finish(document_);
      if (!done.empty()) history_.push(stepText_.toStdString(), std::move(done), stepMergeId_);
      // If the action fails later, only the edits after this point are rolled back.
      recording_ = std::make_unique<core::DeltaRecorder>();
    }
    history_.setClean();
  });
}

void EditorDocument::forgetHistory() {
  changeHistory([this] { history_.clear(); });
}

QAction* EditorDocument::createUndoAction(QObject* parent, const QString& prefix) {
  auto* action = new QAction(prefix, parent);
  const auto follow = [this, action, prefix] {
    action->setEnabled(canUndo());
    // With the prefix "Undo", a step named "Typing" shows as "Undo Typing" and an unnamed one as
    // "Undo".
    action->setText(canUndo() && !undoText().isEmpty() ? prefix + QLatin1Char(' ') + undoText() : prefix);
  };
  // Having the action as context ends the connection when it is destroyed.
  connect(this, &EditorDocument::historyChanged, action, follow);
  connect(action, &QAction::triggered, this, &EditorDocument::undo);
  follow();
  return action;
}

QAction* EditorDocument::createRedoAction(QObject* parent, const QString& prefix) {
  auto* action = new QAction(prefix, parent);
  const auto follow = [this, action, prefix] {
    action->setEnabled(canRedo());
    action->setText(canRedo() && !redoText().isEmpty() ? prefix + QLatin1Char(' ') + redoText() : prefix);
  };
  connect(this, &EditorDocument::historyChanged, action, follow);
  connect(action, &QAction::triggered, this, &EditorDocument::redo);
  follow();
  return action;
}

}  // namespace ui
