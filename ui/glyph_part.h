// The glyph part of the window: the glyph table with the selected character, the pixel editor,
// the width of the selected glyph (SIMBOL_X), the shift buttons and the table's normal form.
// It follows the document and the selection itself.
#pragma once

#include <QObject>
#include <QString>
#include <vector>

#include "core/document/document.h"
#include "core/document/pixel_edit.h"

class QPushButton;
class QTableView;
class QToolButton;

namespace ui {

class GlyphTableModel;
class PixelEditor;
class SpinEdit;
class WindowContext;

class GlyphPart : public QObject {
  Q_OBJECT

 public:
  explicit GlyphPart(WindowContext& context, QObject* parent = nullptr);
  ~GlyphPart() override;

  // The controls, for the window to lay out.
  QTableView* FontTable = nullptr;
  PixelEditor* EditMemo = nullptr;
  QPushButton* OptimizatorTable = nullptr;
  SpinEdit* XSize = nullptr;
  QToolButton* ShiftRight = nullptr;
  QToolButton* ShiftUp = nullptr;
  QToolButton* ShiftLeft = nullptr;
  QToolButton* ShiftDown = nullptr;

  // The table's click: the selected glyph is shown in the editor with its width.
  void FontTableClick();
  void OptimizatorTableClick();
  // Правка → Оставить только символы: the glyphs of the characters typed stay, the rest of the
  // range loses width and ink; one undo step.
  void KeepOnlyClick();
  // The table's font follows the font setting; the editor's guides the font's cell.
  void followFont();
  GlyphTableModel* model() const { return model_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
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

  void documentChanged(const core::Change& change);
  void showCurrentRow();
  void editGlyph(const QString& text, core::Edit (*edit)(const core::Document&, int));
  // Typing a character, or a code in digits, while the table has the keys selects that glyph.
  bool jumpTo(const QString& typed);

  WindowContext& context_;
  GlyphTableModel* model_ = nullptr;
  int scrolledRow_ = 0;  // the row the table last scrolled to
  int stroke_ = 0;       // the undo merge id of the stroke under way; 0: none
  int lastStroke_ = 0;
  QString typed_;        // what was typed into the table lately
  // The characters the document keeps, as Оставить только символы shows them.
  QString keptCharacters() const;
  qint64 typedAt_ = 0;
};

}  // namespace ui
