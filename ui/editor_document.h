// The window's document: the engine's document, its undo history, and the signals that tell
// every view what changed. Every write goes through apply(); a user action gathers its writes
// into one undo step with perform(), all or nothing.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/font/clip_report.h"
#include "core/document/document.h"
#include "core/document/history.h"

class QAction;

namespace ui {

class EditorDocument : public QObject {
  Q_OBJECT

 public:
  explicit EditorDocument(QObject* parent = nullptr, std::size_t historyBudget = core::History::kDefaultBudget);
  ~EditorDocument() override;

  const core::Document& document() const { return document_; }
  const core::Settings& settings() const { return document_.settings(); }
  const core::GlyphTable& table() const { return document_.table(); }

  // Runs one user action: what it applies becomes one undo step named `text` (none when nothing
  // changed). Steps with the same nonzero `mergeId` in a row become one (a drag stroke). An
  // action that throws is undone before the failure goes on out: the history never holds half
  // an action. An action performed within another is part of it; an action without a name
  // takes the first name given within it.
  void perform(const QString& text, const std::function<void()>& action, int mergeId = 0);
  // Applies an edit, as part of the action being performed; outside an action, as a step of
  // its own.
  core::Change apply(const core::Edit& edit);

  bool canUndo() const { return history_.canUndo(); }
  bool canRedo() const { return history_.canRedo(); }
  QString undoText() const { return QString::fromStdString(history_.undoText()); }
  QString redoText() const { return QString::fromStdString(history_.redoText()); }
  int count() const { return static_cast<int>(history_.count()); }
  void undo();
  void redo();
  // Menu entries that undo and redo, named "prefix step" and enabled while there is a step.
  QAction* createUndoAction(QObject* parent, const QString& prefix);
  QAction* createRedoAction(QObject* parent, const QString& prefix);

  // Whether the document differs from its last saved or loaded state; undoing back to that state
  // makes it unmodified again.
  bool isModified() const { return !history_.isClean(); }
  void markSaved();
  // Forgets every step: the present state is where undo stops, and it counts as saved.
  void forgetHistory();
  // Whether the glyph cells differ from what the last capture, load or save left (the settings
  // aside): only then would a capture replace work.
  bool glyphsEdited() const { return document_.table().digest() != keptGlyphs_; }
  void markGlyphsKept() { keptGlyphs_ = document_.table().digest(); }
  // Where the last capture cut glyphs (nothing known after a load), and the ascent of the font
  // it drew (none after a load).
  const core::ClipReport& clipReport() const { return clips_; }
  std::optional<int> captureAscent() const { return captureAscent_; }
  void setClipReport(core::ClipReport report, std::optional<int> fontAscent = std::nullopt) {
    clips_ = std::move(report);
    captureAscent_ = fontAscent;
    emit clipsChanged();
  }
  // Whether the oldest steps were dropped to keep the history within its memory budget.
  bool historyShortened() const { return history_.shortened(); }
  std::size_t historyBytes() const { return history_.bytes(); }

 signals:
  // After every write: for views that must show each state (the table, the editor).
  void changed(const core::Change& change);
  // Once a whole action, undo or redo is done: everything it changed, for views that are costly
  // to redraw (the preview strip).
  void settled(const core::Change& change);
  void modifiedChanged(bool modified);
  // The steps or their names changed: undo and redo entries follow.
  void historyChanged();
  void clipsChanged();

 private:
  core::Change applyNow(const core::Edit& edit);
  void settle();
  // Runs `step` and reports what it did to the history's followers.
  void changeHistory(const std::function<void()>& step);

  core::Document document_;
  core::History history_;
  std::unique_ptr<core::DeltaRecorder> recording_;  // while an action runs
  QString stepText_;                                 // its step's name and merge id
  int stepMergeId_ = 0;
  core::Change unsettled_;
  std::uint64_t keptGlyphs_ = core::GlyphTable().digest();
  core::ClipReport clips_;
  std::optional<int> captureAscent_;
};

}  // namespace ui
