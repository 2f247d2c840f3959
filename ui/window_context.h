// What the window's parts share: the document and the selected glyph, the questions to the user,
// the font services, the status line, and how a user's command runs.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "core/font/font_job.h"

class QStatusBar;
class QWidget;

namespace render {
class FontLookup;
}  // namespace render

namespace ui {

// The file the window is editing: what its title names, and what Save writes to.
struct EditedFile {
  enum class Kind { None, Project, Export, TableFile };
  Kind kind = Kind::None;
  QString path;
  const core::ExportFormat* format = nullptr;  // an export's or a table file's format
};

class Dialogs;
class EditorDocument;
class GlyphSelection;

class WindowContext {
 public:
  WindowContext(QWidget& mainWindow, EditorDocument& editorDocument, GlyphSelection& glyphSelection,
                Dialogs& questions, render::FontLookup& fontLookup, core::TextRasterizer& fontRasterizer)
      : window(mainWindow), document(editorDocument), selection(glyphSelection), dialogs(questions),
        fonts(fontLookup), rasterizer(fontRasterizer) {}
  WindowContext(const WindowContext&) = delete;
  WindowContext& operator=(const WindowContext&) = delete;

  QWidget& window;  // the parent of every question
  EditorDocument& document;
  GlyphSelection& selection;
  Dialogs& dialogs;
  render::FontLookup& fonts;
  core::TextRasterizer& rasterizer;
  EditedFile file;  // set by the file and project actions as they open and save

  // Runs `handler`; a failure it throws is shown in a message box and the program goes on.
  void guarded(const std::function<void()>& handler) const;
  // A user's command: what is still being typed into a control is committed first, so that the
  // command acts on what the controls show.
  void command(const std::function<void()>& handler) const;
  void commitTypedValues() const;
  void showFailure(const QString& message) const;
  void showStatus(const QString& message) const;
  // The font the settings name, as the rasterizer resolved it.
  core::FontFacts currentFont() const;
  // The refresh cascade after the settings changed, as part of the action under way.
  void refresh() const;
  // Makes the job's font in the document, as part of the action under way; what the capture cut
  // and its baseline are kept for the exports and the hand corrections that follow.
  core::MadeFont makeFont(const core::FontJob& job);
  // The document's hand corrections: what its glyphs differ in from a capture at the settings
  // they were captured with, with those the last capture could not place.
  std::vector<core::GlyphCorrection> handCorrections();
  // Asks before changes since the last save or load would be lost; returns whether to go on.
  bool changesMayBeLost(const QString& question) const;
  // The table takes the keys and shows its selected glyph (after a capture).
  void showSelectedGlyph() const;

  // Set up by the window: what commits each control's typed value, the cascade, the question
  // before losing changes, the table's glyph, the status line.
  std::vector<std::function<void()>> committers;
  std::function<void()> refreshCascade;
  std::function<bool(const QString&)> askBeforeLosing;
  std::function<void()> showGlyph;
  QStatusBar* statusBar = nullptr;

 private:
  core::BaselineCache baselines_;
};

}  // namespace ui
