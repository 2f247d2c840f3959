/*
 * Answers a screen reader's questions about the text view straight from the view's bytes, with
 * nothing cached. An offset is a byte index, and the two bytes of a CR LF count as two characters.
 * The text is reported as read-only, without a caret, and selected either whole or not at all.
 * Questions about the unit at, before or after an offset all meet in around(), which searches only
 * the neighbouring lines for boundaries. The factory at the end makes the object when Qt asks for
 * one.
 */
#include "ui/export_text_accessible.h"

#include <QAccessibleWidget>

#include <algorithm>

#include "core/formats/classic_encoding.h"
#include "ui/export_text_view.h"

namespace ui {
namespace {

class ExportTextAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit ExportTextAccessible(TextRowsView* view)
      : QAccessibleWidget(view, QAccessible::EditableText, QStringLiteral("Текст экспорта")) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The cast matters: with two base classes the text interface lies at another address than the
    // object, and Qt turns the void pointer straight back into that interface.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    return state;
  }

  int characterCount() const override { return static_cast<int>(bytes().size()); }
  QString text(int start, int end) const override {
    const std::string& all = bytes();
    // Offsets outside the text are pulled in: with 10 characters, text(8, 20) gives characters 8
    // and 9. A reversed or empty range gives an empty string.
    const auto from = static_cast<std::size_t>(std::clamp(start, 0, characterCount()));
    const auto to = static_cast<std::size_t>(std::clamp(end, 0, characterCount()));
    QString text;
    if (to <= from) return text;
    text.reserve(static_cast<qsizetype>(to - from));
    for (std::size_t i = from; i < to; ++i) {
      // char may be signed, so the byte is made unsigned first; otherwise 0xC0 would reach
      // toUnicode as a negative number.
      text += QChar(static_cast<char16_t>(core::toUnicode(static_cast<std::uint8_t>(all[i]))));
    }
    return text;
  }
  // Declared again because text(int, int) above hides the inherited overload by name.
  QString text(QAccessible::Text kind) const override { return QAccessibleWidget::text(kind); }

  // Boundaries are found within the line around the offset: Qt's own way reads the whole text.
  QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    return around(offset, type, 0, start, end);
  }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    return around(offset, type, -1, start, end);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    return around(offset, type, 1, start, end);
  }

  void selection(int index, int* start, int* end) const override {
    // The one selection there can be has index 0 and covers everything; any other index gives the
    // empty range 0 to 0.
    const bool all = index == 0 && view()->allSelected();
    *start = 0;
    *end = all ? characterCount() : 0;
  }
  int selectionCount() const override { return view()->allSelected() ? 1 : 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return {};
  }

 private:
  // The cast holds because the factory below makes this object only for a TextRowsView.
  TextRowsView* view() const { return static_cast<TextRowsView*>(widget()); }
  const std::string& bytes() const { return view()->bytes(); }

  // The unit of `type` at `offset`, or the one before (-1) or after (1) it.
  QString around(int offset, QAccessible::TextBoundaryType type, int step, int* start, int* end) const {
    const std::string& all = bytes();
    const int count = characterCount();
    *start = *end = -1;
    if (count == 0) return {};
    if (type == QAccessible::NoBoundary) {
      *start = 0;
      *end = count;
      return text(0, count);
    }
    if (type == QAccessible::CharBoundary) {
      // With offset 5, a step of -1 gives character 4. Past either end the result is empty and
      // both offsets stay -1, meaning no such unit.
      const int at = offset + step;
      if (at < 0 || at >= count) return {};
      *start = at;
      *end = at + 1;
      return text(at, at + 1);
    }
    // Lines (and, within them, words and sentences, which a line holds here).
    const auto lineAround = [&](int at, int* from, int* to) {
      // In "ab\ncd\n", position 4 gives 3 to 6: back to just after the first break, on to the
      // second one, and one more to take it in.
      int first = at, last = at;
      while (first > 0 && all[static_cast<std::size_t>(first - 1)] != '\n') --first;
      while (last < count && all[static_cast<std::size_t>(last)] != '\n') ++last;
      *from = first;
      *to = std::min(count, last + 1);  // a line holds its break
    };
    int from = 0, to = 0;
    // An offset at the very end of the text is taken as its last character, so it belongs to the
    // last line.
    lineAround(std::clamp(offset, 0, count - 1), &from, &to);
    if (step < 0) {
      if (from == 0) return {};
      // The character before a line is the break that ends the previous line, so searching from
      // there finds that line whole.
      lineAround(from - 1, &from, &to);
    } else if (step > 0) {
      if (to >= count) return {};
      lineAround(to, &from, &to);
    }
    *start = from;
    *end = to;
    return text(from, to);
  }
};

}  // namespace

QAccessibleInterface* exportTextAccessible(const QString& className, QObject* object) {
  // The casts here and in view() rely on this name test. A null answer leaves the object to Qt's
  // other factories.
  if (className != QLatin1String("ui::TextRowsView") || !object || !object->isWidgetType()) return nullptr;
  return new ExportTextAccessible(static_cast<TextRowsView*>(object));
}

}  // namespace ui
