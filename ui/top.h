// Form1: the main window. It lays out the parts that make it (settings, glyph, export, file
// actions, preview), each of which owns its controls and follows the document itself, and runs
// the refresh cascade. It holds no document state of its own.
#pragma once

#include <QMainWindow>
#include <memory>

#include "core/font/text_rasterizer.h"
#include "ui/dialogs.h"

class QSettings;
class QSplitter;
class QStatusBar;

namespace core {
class Document;
}

namespace render {
class FontLookup;
}  // namespace render

namespace ui {

class EditorDocument;
class ExportPart;
class FileActions;
class ProjectActions;
class GlyphPart;
class GlyphSelection;
class PreviewPart;
class SettingsPart;
class WindowContext;

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  // `rasterizer`: what draws the fonts; by default FreeType's, fonts found through fontconfig.
  explicit TForm1(std::unique_ptr<Dialogs> dialogs = nullptr, QWidget* parent = nullptr,
                  std::unique_ptr<core::TextRasterizer> rasterizer = nullptr);
  ~TForm1() override;

  const core::Document& document() const;
  EditorDocument& editorDocument() { return *document_; }
  // The selected character's row (from 1); 0 when the range is empty.
  int currentRow() const;

  // Where the window remembers its state between runs: the settings the user set up, the
  // export format and its options, geometry, last folders, recent files and the sample text.
  // Restores them at once.
  void setStateStore(std::unique_ptr<QSettings> store);
  // Loads a table file without the open dialog (the command line, the recent files).
  void openFile(const QString& name);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildLayout();
  void buildMenus();
  // The refresh cascade: row 1 selected, the offset fitted, the table in normal form, and the
  // glyph shown again when the selection moved.
  void FormActivate();
  void restoreState();
  void saveState() const;

  std::unique_ptr<Dialogs> dialogs_;
  std::unique_ptr<render::FontLookup> fontLookup_;
  std::unique_ptr<core::TextRasterizer> rasterizer_;
  EditorDocument* document_;
  GlyphSelection* selection_;
  std::unique_ptr<WindowContext> context_;
  SettingsPart* settings_;
  GlyphPart* glyph_;
  ExportPart* export_;
  FileActions* files_;
  PreviewPart* preview_;
  ProjectActions* projects_;
  std::unique_ptr<QSettings> store_;
  QSplitter* Splitter4 = nullptr;
  QSplitter* panes_ = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  bool shownOnce_ = false;
};

}  // namespace ui
