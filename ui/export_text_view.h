// TextPreView: the export text, or a loaded file, as Windows-1251 bytes. The text is laid out
// once into wrapped rows (a byte offset per row) and only the rows on screen are drawn, so a
// text of millions of lines shows at once and scrolls smoothly. Typing, pasting or clicking into
// it switches to a full text editor for the text at hand.
#pragma once

#include <QAbstractScrollArea>
#include <QWidget>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QPlainTextEdit;

namespace ui {

class Dialogs;

// The read-only rows: wrapped at the viewport's width, after blanks and commas where a row
// allows it, anywhere else where it does not.
class TextRowsView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit TextRowsView(QWidget* parent = nullptr);

  void setBytes(std::string cp1251);
  const std::string& bytes() const { return bytes_; }
  // Wrapped rows at the current width and font.
  int rowCount();
  // The line (counted from 0) that the first row on screen belongs to.
  int firstVisibleLine();
  // The text of one wrapped row, without its line break.
  QString rowText(int row);
  void setAllSelected(bool selected);
  bool allSelected() const { return allSelected_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void invalidateLayout();
  void ensureLayout();
  void updateScrollBar();
  int visibleRows() const;
  std::pair<std::size_t, std::size_t> rowRange(int row) const;

  std::string bytes_;
  std::vector<std::uint32_t> rowStarts_;
  std::array<int, 256> advances_{};
  int laidOutWidth_ = -1;
  bool laidOut_ = false;
  bool allSelected_ = false;
};

class ExportTextView : public QWidget {
  Q_OBJECT

 public:
  explicit ExportTextView(Dialogs& dialogs, QWidget* parent = nullptr);

  // Shows these bytes, leaving any editing of the previous text.
  void setBytes(std::string cp1251);
  // The text as shown, lines joined by '\n', with whatever the user typed.
  QString toPlainText() const;
  // Selects the whole text and puts it on the clipboard as plain text only.
  void copyAll();
  bool isEditing() const { return editor_ != nullptr; }
  TextRowsView* rows() const { return rows_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Loads the text into a full editor, with progress and a cancel button when it takes long.
  // Returns false when the user cancelled; the rows stay on show then.
  bool startEditing();

  Dialogs& dialogs_;
  TextRowsView* rows_;
  QPlainTextEdit* editor_ = nullptr;
  bool forwarding_ = false;  // a key is on its way to the editor
};

}  // namespace ui
