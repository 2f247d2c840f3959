/*
 * Shows Windows-1251 text of great length from its raw bytes and turns it into an editor only when
 * needed. TextRowsView wraps the bytes into rows, keeps just the offset where each row starts, and
 * decodes a row when it is painted. The layout is reused until the bytes, the width or the
 * character widths change. ExportTextView shows these rows until a click or an editing key, then
 * loads them into a QPlainTextEdit, which holds the current text until setBytes discards it.
 */
#include "ui/export_text_view.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

#include "core/formats/classic_encoding.h"
#include "ui/dialogs.h"
#include "ui/export_text_accessible.h"

namespace ui {
namespace {

constexpr int kMargin = 4;

bool isBreak(char c) { return c == '\r' || c == '\n'; }

// How each byte is drawn: its Windows-1251 character, control characters as their pictures
// (U+2400 ...) so that odd bytes in a loaded file stay visible.
const std::array<QChar, 256>& shownCharacters() {
  static const std::array<QChar, 256> characters = [] {
    std::array<QChar, 256> table{};
    for (int code = 0; code < 256; ++code) {
      char16_t c = static_cast<char16_t>(core::toUnicode(static_cast<std::uint8_t>(code)));
      if (code < 0x20) c = static_cast<char16_t>(0x2400 + code);
      // Delete lies outside the run below 0x20, and so does its picture; a tab, 0x09, becomes
      // U+2409 by the line above.
      if (code == 0x7F) c = u'\u2421';
      table[code] = QChar(c);
    }
    return table;
  }();
  return characters;
}

// The bytes as text, every line break (CR LF, CR, LF) as '\n', characters as they are.
QString decodeText(const char* bytes, std::size_t size) {
  QString text;
  text.reserve(static_cast<qsizetype>(size));
  for (std::size_t i = 0; i < size; ++i) {
    const char c = bytes[i];
    if (c == '\r') {
      text += QLatin1Char('\n');
      // The LF of a CR LF is skipped, so "a\r\nb" becomes "a\nb". The pair must therefore not be
      // split between two calls.
      if (i + 1 < size && bytes[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      text += QLatin1Char('\n');
    } else {
      text += QChar(static_cast<char16_t>(core::toUnicode(static_cast<std::uint8_t>(c))));
    }
  }
  return text;
}

}  // namespace

TextRowsView::TextRowsView(QWidget* parent) : QAbstractScrollArea(parent) {
  // A function-local static, so the factory is installed once, with the first view, however many
  // are made.
  static const bool accessible = [] {
    QAccessible::installFactory(&exportTextAccessible);
    return true;
  }();
  (void)accessible;
  setAccessibleName(QStringLiteral("Текст экспорта"));
  // Always shown, so that the bar's coming and going cannot change the width and with it the
  // wrapping. Rows are wrapped to the width, which is why there is no horizontal bar.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  viewport()->setCursor(Qt::IBeamCursor);
  // A null event stands for a font change: it measures the characters, which the layout needs
  // before it can wrap anything.
  changeEvent(nullptr);
}

void TextRowsView::setBytes(std::string cp1251) {
  bytes_ = std::move(cp1251);
  // The selection and the scroll position belonged to the old text, so both are reset before the
  // new layout.
  allSelected_ = false;
  verticalScrollBar()->setValue(0);
  invalidateLayout();
}

void TextRowsView::setAllSelected(bool selected) {
  allSelected_ = selected;
  viewport()->update();
}

// A hidden view puts the work off: paintEvent or the next question about rows calls ensureLayout.
void TextRowsView::invalidateLayout() {
  laidOut_ = false;
  if (isVisible()) {
    ensureLayout();
    updateScrollBar();
  }
  viewport()->update();
}

// Wraps the text in one pass and records where each row starts; everything that reads rowStarts_
// relies on this having run. Returns at once while neither the layout flag nor the width has
// changed. Offsets are kept in 32 bits, which bounds the text's size.
void TextRowsView::ensureLayout() {
  const int width = std::max(1, viewport()->width() - 2 * kMargin);
  if (laidOut_ && width == laidOutWidth_) return;
  laidOut_ = true;
  laidOutWidth_ = width;
  rowStarts_.clear();
  const std::size_t size = bytes_.size();
  const char* bytes = bytes_.data();
  std::size_t i = 0;
  while (i < size) {
    std::size_t rowStart = i;
    rowStarts_.push_back(static_cast<std::uint32_t>(i));
    int x = 0;
    std::size_t breakAfter = 0;  // just after the row's last blank or comma; 0 for none
    while (i < size && !isBreak(bytes[i])) {
      const auto byte = static_cast<std::uint8_t>(bytes[i]);
      // The second condition lets a character wider than the whole view stand alone in its row, so
      // each row takes at least one byte.
      if (x + advances_[byte] > width && i > rowStart) {
        // The row ends after its last blank or comma, or mid-word if it has none. With a width of
        // 50 and characters of 10, "ab, cd" overflows at d: the new row starts at 4, and the c
        // carried over is measured again, giving x = 10 before d is added.
        rowStart = breakAfter > rowStart ? breakAfter : i;
        rowStarts_.push_back(static_cast<std::uint32_t>(rowStart));
        x = 0;
        breakAfter = 0;
        for (std::size_t k = rowStart; k < i; ++k) {
          x += advances_[static_cast<std::uint8_t>(bytes[k])];
          if (bytes[k] == ' ' || bytes[k] == ',') breakAfter = k + 1;
        }
      }
      x += advances_[byte];
      if (bytes[i] == ' ' || bytes[i] == ',') breakAfter = i + 1;
      ++i;
    }
    // The break is stepped over and stays with its row: "a\r\n\nb" has rows at 0, 3 and 4, the
    // middle one empty. A break at the very end adds no empty row.
    if (i < size) i += bytes[i] == '\r' && i + 1 < size && bytes[i + 1] == '\n' ? 2 : 1;
  }
}

// Turns the top row into a line number of the text, counting from 0, by counting the breaks before
// it. Rows that continue a wrapped line give that line's number. startEditing uses it to open the
// editor at the same place.
int TextRowsView::firstVisibleLine() {
  ensureLayout();
  const int row = verticalScrollBar()->value();
  if (row <= 0 || rowStarts_.empty()) return 0;
  const auto end = bytes_.begin() + rowStarts_[std::min<std::size_t>(row, rowStarts_.size() - 1)];
  int lines = 0;
  for (auto it = bytes_.begin(); it != end; ++it) {
    if (*it == '\n') {
      // A CR LF is counted once, at its LF; the test below counts a CR only when no LF follows.
      ++lines;
    } else if (*it == '\r' && (it + 1 == bytes_.end() || it[1] != '\n')) {
      ++lines;
    }
  }
  return lines;
}

int TextRowsView::rowCount() {
  ensureLayout();
  return static_cast<int>(rowStarts_.size());
}

// The bytes of a row without its line break; a row that ends by wrapping has none to drop. For
// "ab\r\ncd" row 0 runs from 0 to 4 and is cut to 2. The layout must be current and the row in
// range, as rowText makes sure.
std::pair<std::size_t, std::size_t> TextRowsView::rowRange(int row) const {
  const std::size_t start = rowStarts_[static_cast<std::size_t>(row)];
  std::size_t end = static_cast<std::size_t>(row) + 1 < rowStarts_.size()
                        ? rowStarts_[static_cast<std::size_t>(row) + 1]
                        : bytes_.size();
  if (end > start && bytes_[end - 1] == '\n') {
    --end;
    if (end > start && bytes_[end - 1] == '\r') --end;
  } else if (end > start && bytes_[end - 1] == '\r') {
    --end;
  }
  return {start, end};
}

QString TextRowsView::rowText(int row) {
  ensureLayout();
  if (row < 0 || row >= static_cast<int>(rowStarts_.size())) return {};
  const auto [start, end] = rowRange(row);
  const auto& shown = shownCharacters();
  QString text(static_cast<qsizetype>(end - start), Qt::Uninitialized);
  for (std::size_t i = start; i < end; ++i) {
    text[static_cast<qsizetype>(i - start)] = shown[static_cast<std::uint8_t>(bytes_[i])];
  }
  return text;
}

int TextRowsView::visibleRows() const {
  return std::max(1, viewport()->height() / std::max(1, fontMetrics().lineSpacing()));
}

void TextRowsView::updateScrollBar() {
  const int rows = static_cast<int>(rowStarts_.size());
  QScrollBar* bar = verticalScrollBar();
  // The last position puts the last row at the bottom: 100 rows with 30 visible give 0 to 70. Text
  // that fits gives 0 to 0.
  bar->setRange(0, std::max(0, rows - visibleRows()));
  bar->setPageStep(visibleRows());
  bar->setSingleStep(1);
}

void TextRowsView::paintEvent(QPaintEvent*) {
  // Layout and range come before the bar's value is read, since a shorter range may pull that
  // value back. Only rows on screen are then decoded, so painting does not grow with the text.
  ensureLayout();
  updateScrollBar();
  QPainter painter(viewport());
  const QFontMetrics metrics = fontMetrics();
  const int lineHeight = std::max(1, metrics.lineSpacing());
  const int rows = static_cast<int>(rowStarts_.size());
  int y = 0;
  painter.setPen(palette().color(QPalette::Text));
  for (int row = verticalScrollBar()->value(); row < rows && y < viewport()->height();
       ++row, y += lineHeight) {
    if (allSelected_) {
      painter.fillRect(0, y, viewport()->width(), lineHeight, palette().color(QPalette::Highlight));
      painter.setPen(palette().color(QPalette::HighlightedText));
    }
    // drawText takes the baseline, hence the ascent added to the row's top.
    painter.drawText(kMargin, y + metrics.ascent(), rowText(row));
  }
}

void TextRowsView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // A hidden view need not wrap now: ensureLayout compares the width when it is next called.
  if (isVisible()) {
    ensureLayout();
    updateScrollBar();
  }
}

void TextRowsView::changeEvent(QEvent* event) {
  if (event) QAbstractScrollArea::changeEvent(event);
  if (event && event->type() != QEvent::FontChange) return;
  const QFontMetrics metrics = fontMetrics();
  const auto& shown = shownCharacters();
  std::array<int, 256> advances{};
  for (int code = 0; code < 256; ++code) advances[code] = metrics.horizontalAdvance(shown[code]);
  // Equal widths wrap at the same places, so the layout can stay.
  if (advances == advances_) return;
  advances_ = advances;
  invalidateLayout();
}

void TextRowsView::keyPressEvent(QKeyEvent* event) {
  QScrollBar* bar = verticalScrollBar();
  // Selecting all and scrolling are handled here and go no further. Other keys are ignored, and Qt
  // then offers them to the parent, ExportTextView.
  if (event->matches(QKeySequence::SelectAll)) return setAllSelected(true);
  if (event->matches(QKeySequence::MoveToStartOfDocument)) return bar->setValue(0);
  if (event->matches(QKeySequence::MoveToEndOfDocument)) return bar->setValue(bar->maximum());
  switch (event->key()) {
    case Qt::Key_Up:
      return bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    case Qt::Key_Down:
      return bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    case Qt::Key_PageUp:
      return bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    case Qt::Key_PageDown:
      return bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    default:
      event->ignore();  // the owner decides: copy, or switch to editing
  }
}

ExportTextView::ExportTextView(Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), rows_(new TextRowsView(this)) {
  auto* stack = new QStackedLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->addWidget(rows_);
  setFocusProxy(rows_);
  // In a scroll area mouse presses go to the viewport, so the filter has to sit there.
  rows_->viewport()->installEventFilter(this);
}

// Replaces the text and goes back to the rows: an open editor is deleted together with what was
// typed in it. Whether it had the focus is asked before that, so the rows can take the focus over.
void ExportTextView::setBytes(std::string cp1251) {
  if (editor_) {
    const bool hadFocus = editor_->hasFocus();
    delete editor_;
    editor_ = nullptr;
    setFocusProxy(rows_);
    if (hadFocus) rows_->setFocus();
  }
  rows_->setBytes(std::move(cp1251));
}

QString ExportTextView::toPlainText() const {
  // Once an editor is open, the bytes in the rows are the text as it was before editing.
  if (editor_) return editor_->toPlainText();
  return decodeText(rows_->bytes().data(), rows_->bytes().size());
}

void ExportTextView::copyAll() {
  if (editor_) {
    editor_->selectAll();
  } else {
    rows_->setAllSelected(true);
  }
  auto* plain = new QMimeData;
  // Plain text alone is offered, with no rich format beside it; the clipboard takes ownership of
  // the data.
  plain->setText(toPlainText());
  QApplication::clipboard()->setMimeData(plain);
}

// Returns true once an editor is open, whether new or already there. If loading is cancelled it
// returns false, with the rows still on show and their bytes unchanged.
bool ExportTextView::startEditing() {
  if (editor_) return true;
  auto* editor = new QPlainTextEdit;
  editor->setObjectName(QStringLiteral("TextEditor"));
  editor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Off during loading, so that the first undo cannot take the loaded text away piece by piece.
  editor->setUndoRedoEnabled(false);

  // Loaded a piece at a time so that the window answers and the user can cancel.
  const std::string& bytes = rows_->bytes();
  constexpr std::size_t kPiece = std::size_t{1} << 16;
  // 200000 bytes make 3 full pieces and a rest, so 4. An exact multiple counts one piece too many,
  // which the last setValue after the loop makes up for.
  const int pieces = static_cast<int>(bytes.size() / kPiece + 1);
  const auto progress =
      dialogs_.startProgress(this, QStringLiteral("Текст готовится к правке…"), pieces);
  QTextCursor cursor(editor->document());
  int piece = 0;
  for (std::size_t start = 0; start < bytes.size(); ++piece) {
    std::size_t end = std::min(bytes.size(), start + kPiece);
    // A CR LF on the boundary is kept in one piece: split, decodeText would make two line breaks
    // of it.
    if (end < bytes.size() && bytes[end - 1] == '\r' && bytes[end] == '\n') ++end;
    cursor.insertText(decodeText(bytes.data() + start, end - start));
    start = end;
    if (!progress->setValue(piece + 1)) {
      // The editor has no parent until it joins the stack, so it must be deleted by hand here.
      delete editor;
      return false;
    }
  }
  progress->setValue(pieces);
  editor->setUndoRedoEnabled(true);

  // The editor opens where the rows were: the first line on screen stays on top.
  auto* stack = static_cast<QStackedLayout*>(layout());
  stack->addWidget(editor);
  stack->setCurrentWidget(editor);
  editor_ = editor;
  setFocusProxy(editor_);
  editor_->setFocus();
  const int line = rows_->firstVisibleLine();
  // Each break inserted from decodeText starts a new block, and firstVisibleLine counts the same
  // breaks, so the line number is the block number.
  editor_->setTextCursor(QTextCursor(editor_->document()->findBlockByNumber(line)));
  editor_->verticalScrollBar()->setValue(line);
  return true;
}

namespace {

// Keys that change the text: a printable character, Enter, deleting, pasting. A control
// character (Ctrl+S gives one) is no typing: it is a shortcut's, or nobody's.
bool editsText(const QKeyEvent& event) {
  const QString text = event.text();
  // all_of is true for an empty string, so keys without text, such as the arrows, need the first
  // test.
  const bool printable = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
  return printable || event.matches(QKeySequence::Paste) || event.key() == Qt::Key_Backspace ||
         event.key() == Qt::Key_Delete || event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

}  // namespace

void ExportTextView::keyPressEvent(QKeyEvent* event) {
  // A key the editor was handed and did not take comes back up here: it goes on to the window
  // (whose shortcut it may be), never back to the editor, which would pass it up without end.
  if (forwarding_) return event->ignore();
  // Before there is an editor, copying takes the whole text and other keys that edit nothing go on
  // up. An editing key opens the editor and is then forwarded below, so the first character typed
  // is not lost.
  if (!editor_) {
    if (event->matches(QKeySequence::Copy)) return copyAll();
    if (!editsText(*event)) return event->ignore();
    if (!startEditing()) return;
  }
  QKeyEvent forwarded(event->type(), event->key(), event->modifiers(), event->text(),
                      event->isAutoRepeat(), static_cast<quint16>(event->count()));
  // sendEvent returns only after the key has been handled, so the flag covers exactly the time in
  // which it could come back here.
  forwarding_ = true;
  QCoreApplication::sendEvent(editor_, &forwarded);
  forwarding_ = false;
  // The editor was given a copy of the event; its answer is carried back so that a key it did not
  // take can go on to the window.
  event->setAccepted(forwarded.isAccepted());
}

bool ExportTextView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == rows_->viewport() && event->type() == QEvent::MouseButtonPress) {
    // A click places the caret or starts a selection: that needs the full editor.
    if (startEditing()) return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace ui
