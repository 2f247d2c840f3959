// The settings part of the window: the range and shape (ASCII_START, ASCII_END, FONT_Y,
// FONT_X_MAX), the font (name, the font list, style, SIZE), the extra width and the offset, and
// the capture that renders the font into the table. Its controls show the document's settings
// and every committed value is one undo step followed by the refresh.
#pragma once

#include <QObject>
#include <QString>

#include <vector>

#include "core/document/settings.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace core {
struct Change;
}

namespace ui {

class SpinEdit;
class WindowContext;

class SettingsPart : public QObject {
  Q_OBJECT

 public:
  explicit SettingsPart(WindowContext& context, QObject* parent = nullptr);
  ~SettingsPart() override;

  // The controls, for the window to lay out, each spin control with its caption (the caption is
  // its buddy and gives its accessible name).
  SpinEdit* FontIndexStart = nullptr;
  SpinEdit* FontIndexEnd = nullptr;
  SpinEdit* YMax = nullptr;
  SpinEdit* XMax = nullptr;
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
  QListWidget* FontSelect = nullptr;
  QLabel* SizePixels = nullptr;  // "= 16 px": the pixel height SIZE gives
  QComboBox* CodePage = nullptr;  // what the codes stand for
  // Shown while the table's glyphs were captured at other settings than those shown.
  QLabel* StaleTable = nullptr;
  // A Unicode set's characters and ranges ("АБВ U+00B0 U+0410-U+044F"), and the characters of a
  // file added to them; shown with КОДИРОВКА "Юникод" only, through `glyphSetShown`.
  QWidget* GlyphSetPanel = nullptr;
  QLineEdit* GlyphSet = nullptr;
  QPushButton* GlyphSetFromFile = nullptr;
  QAction* glyphSetShown = nullptr;  // set by the window: the panel's place in its bar
  std::vector<QAction*> rangeShown;  // ... and those of ASCII_START and ASCII_END with their captions
  QLabel* captionOf(QWidget* control) const;

  // Подгонка: the cell that cuts no glyph at this SIZE, or the largest SIZE that this cell
  // holds whole; each one undo step.
  void FitCellClick();
  void FitSizeClick();
  // The font's notices in the status line: a family substituted, codes without a glyph.
  void showFontNotice();
  void showPixelSize();
  void showStaleTable();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void settingChanged(const QString& name, core::SpinValue core::Settings::*field, int value);
  void styleChanged(const QString& name, bool core::Settings::*field, bool value);
  // SIZE committed: in the unit typed after it ("16px", "12pt"), else in the unit it had.
  void sizeChanged(int value);
  void FontNameCommit();
  void CodePageChange(int index);
  // The set's field committed, or a file's characters added: one step each.
  void GlyphSetCommit();
  void GlyphSetFromFileClick();
  void changeGlyphSet(const std::u32string& characters, const QString& step);
  // A family to look up, or with `file` a bitmap font of `strikePixels` rows, as one step.
  void changeFont(const QString& name, const QString& file = {}, int strikePixels = 0);
  void AutoOffsetClick();
  void FindOffsetClick();
  void BitMapOnTableClick();
  void FontSelectButtonClick();
  void FontSelectMouseUp(QListWidgetItem* item);
  // The controls show the document's settings; their change signals do nothing meanwhile.
  void syncControls();
  SpinEdit* spin(const core::SpinRule& rule, const char* name, const QString& caption, int height);

  WindowContext& context_;
  std::vector<std::pair<QWidget*, QLabel*>> captions_;
  bool syncing_ = false;
  QString fontNotice_;  // the font notice last shown
};

}  // namespace ui
