// Form1: the main window. It builds its controls and wires each user action to one short
// handler that checks its input and applies edits to the document. Every view follows the
// document's change signal, and the controls are set from the document in one place.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>

#include "core/export_format.h"
#include "core/image.h"
#include "core/pixel_edit.h"
#include "core/settings.h"
#include "ui/dialogs.h"

class QAction;
class QButtonGroup;
class QMenu;
class QSettings;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QScrollBar;
class QSplitter;
class QStatusBar;
class QTableView;
class QToolButton;

namespace core {
class Document;
struct Change;
struct Edit;
}  // namespace core

namespace render {
class FontLookup;
class FreeTypeRasterizer;
}  // namespace render

namespace ui {

class EditorDocument;
class ExportTextView;
class GlyphTableModel;
class PixelEditor;
class PreviewBox;
class SamplePreview;
class SpinEdit;

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm1(std::unique_ptr<Dialogs> dialogs = nullptr, QWidget* parent = nullptr);
  ~TForm1() override;

  const core::Document& document() const;
  EditorDocument& editorDocument() { return *document_; }
  // The selected character's row (from 1); 0 when the range is empty. View state, not document.
  int currentRow() const { return currentRow_; }

  // Where the window remembers its state between runs: the settings the user set up, the
  // export format, geometry, last folders and recent files. Restores them at once.
  void setStateStore(std::unique_ptr<QSettings> store);
  // Loads a table file without the open dialog (the command line, the recent files).
  void openFile(const QString& name);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void buildMenus();
  void wireEvents();

  // One handler per user action.
  void FormActivate();  // the refresh cascade: row 1, offset, fonts, strip, normal form
  void FontNameCommit();
  void FontTableClick();
  // A stroke on the editor: the pressed pixel toggles (or, with the right button, clears), and
  // the pixels the mouse passes over take the same ink; the whole stroke is one undo step.
  void EditMemoMouseDown(core::GlyphPixel pixel, bool ink);
  void EditMemoMouseMove(const std::vector<core::GlyphPixel>& pixels, bool ink);
  void EditMemoMouseUp();
  void EditMemoKeyToggle(core::GlyphPixel pixel);
  void XSizeChange();
  void ShiftRightClick();
  void ShiftLeftClick();
  void ShiftUpClick();
  void ShiftDownClick();
  void OptimizatorTableClick();
  void FontSelectButtonClick();
  void FontSelectMouseUp(QListWidgetItem* item);
  void XPosChange();
  void LoadFromClick();
  void SaveAsClick();
  void SaveClick();  // Ctrl+S: to the file saved last in this format, else as СОХРАНИТЬ
  void PreviewButtonClick();
  void CopyInBufferClick();
  void AutoOffsetClick();
  void FindOffsetClick();
  void BitMapOnTableClick();
  void settingChanged(const QString& name, core::SpinValue core::Settings::*field, int value);
  void styleChanged(const QString& name, bool core::Settings::*field, bool value);

  // Runs `handler`; a failure it throws is shown in a message box and the program goes on.
  void guarded(const std::function<void()>& handler);
  // A user's command: values still being typed into a control are committed first, so that
  // the command acts on what the controls show.
  void command(const std::function<void()>& handler);
  void commitTypedValues();
  void showFailure(const QString& message);

  // The views follow the document.
  void documentChanged(const core::Change& change);
  void documentSettled(const core::Change& change);
  void syncControls();
  void composePreview();
  void showFontNotice();
  void showCurrentRow();
  void showGuides();
  // Makes `row` current; returns whether that changed the current row.
  bool selectRow(int row);
  void editGlyph(const QString& text, core::Edit (*edit)(const core::Document&, int));
  void changeFont(const QString& name);
  // Asks before changes since the last save or load would be lost; returns whether to go on.
  bool changesMayBeLost(const QString& question);
  void saveTo(const QString& name);
  void loadFile(const QString& name);
  void updateTitle();
  void restoreState();
  void saveState() const;
  void rememberFile(const QString& name);
  QStringList recentFiles() const;
  void showRecentFiles();
  const core::ExportFormat& chosenFormat() const;
  // The options the export controls set; throws when the name is no C identifier.
  core::ExportOptions exportOptions(const QString& file) const;
  void showExportChoices();
  QFont tableFont() const;

  std::unique_ptr<Dialogs> dialogs_;
  std::unique_ptr<render::FontLookup> fontLookup_;
  std::unique_ptr<render::FreeTypeRasterizer> rasterizer_;
  EditorDocument* document_ = nullptr;
  GlyphTableModel* model_ = nullptr;
  core::Image strip_;
  int currentRow_ = 1;
  int scrolledRow_ = 0;  // the current row the table last scrolled to
  QString fontNotice_;   // the font notice last shown
  QString lastOpenName_;
  QString lastOpenFilter_;
  QString lastSaveName_;
  QString lastSaveFilter_;
  QString documentFile_;  // the file last loaded or saved: the window's title names it
  QString savedFile_;     // the file last saved, and the format it was saved in
  const core::ExportFormat* savedFormat_ = nullptr;
  bool shownOnce_ = false;
  std::unique_ptr<QSettings> store_;
  QMenu* recentMenu_ = nullptr;
  QSplitter* panes_ = nullptr;
  int stroke_ = 0;      // the undo merge id of the stroke under way; 0: none
  int lastStroke_ = 0;

  // Controls, named as their object names.
  QPushButton* LoadFrom = nullptr;
  QPushButton* SaveAs = nullptr;
  QPushButton* PreviewButton = nullptr;
  QPushButton* CopyInBuffer = nullptr;
  QButtonGroup* Formats = nullptr;  // Cpp, Asm, BIN, c, avr-asm, gfx, bdf: one per format
  QLineEdit* ExportName = nullptr;
  QComboBox* ExportLayout = nullptr;
  SpinEdit* ExportBaseline = nullptr;
  SpinEdit* FontIndexStart = nullptr;
  SpinEdit* FontIndexEnd = nullptr;
  SpinEdit* YMax = nullptr;
  SpinEdit* XMax = nullptr;
  QPushButton* OptimizatorTable = nullptr;
  SpinEdit* XSize = nullptr;
  QToolButton* ShiftRight = nullptr;
  QToolButton* ShiftUp = nullptr;
  QToolButton* ShiftLeft = nullptr;
  QToolButton* ShiftDown = nullptr;
  QListWidget* FontSelect = nullptr;
  QTableView* FontTable = nullptr;
  PixelEditor* EditMemo = nullptr;
  ExportTextView* TextPreView = nullptr;
  QLineEdit* FontName = nullptr;
  QPushButton* FontSelectButton = nullptr;
  QCheckBox* Bold = nullptr;
  QCheckBox* Italic = nullptr;
  SpinEdit* FontSize = nullptr;
  SpinEdit* AddPixelsX = nullptr;
  QCheckBox* AutoOffset = nullptr;
  QPushButton* FindOffset = nullptr;
  SpinEdit* Offset = nullptr;
  QPushButton* BitMapOnTable = nullptr;
  QSplitter* Splitter4 = nullptr;
  PreviewBox* PreView = nullptr;
  QLineEdit* SampleText = nullptr;
  SamplePreview* SamplePreview_ = nullptr;
  QScrollBar* XPos = nullptr;
  QStatusBar* StatusBar1 = nullptr;
};

}  // namespace ui
