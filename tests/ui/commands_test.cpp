// The window's commands act on what its controls show, and its views always show the document
// as it is: typed values are committed before a command, the editor draws the current glyph and
// shape, the table scrolls only when its current row moves.
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "core/document/document.h"
#include "scripted_dialogs.h"
#include "fake_rasterizer.h"
#include "fontconfig_answer.h"
#include "shown_window.h"
#include "ui/export_text_view.h"
#include "ui/pixel_editor.h"
#include "ui/preview_box.h"
#include "ui/spin_edit.h"
#include "ui/top.h"

namespace {

using testing_support::ScriptedDialogs;


// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  // Returning false lets the event go on to the widget, so counting does not stop the painting.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// Table rows are counted from 1 here, as the window counts its current row, while the model counts
// from 0. Column 2 holds a glyph's width and column 3 + y the bits of its pixel row y.
struct Form : testing_support::ShownWindow {
  // Over a font of boxes unless a test needs FreeType's fonts (nullptr).
  explicit Form(std::unique_ptr<core::TextRasterizer> rasterizer = testing_support::boxFont())
      : ShownWindow(std::move(rasterizer)) {}
  QString cell(int column, int tableRow) const {
    return at<QTableView>("FontTable")->model()->index(tableRow - 1, column).data().toString();
  }
  // The width and the pixel rows of one glyph; the two columns before them are left out, so that
  // only what a capture produced is compared.
  QStringList glyphRow(int tableRow) const {
    QStringList cells;
    const int columns = at<QTableView>("FontTable")->model()->columnCount();
    for (int c = 2; c < columns; ++c) cells << cell(c, tableRow);
    return cells;
  }
  QStringList allGlyphs() const {
    QStringList cells;
    const int rows = at<QTableView>("FontTable")->model()->rowCount();
    for (int r = 1; r <= rows; ++r) cells << glyphRow(r);
    return cells;
  }
  void clickRow(int tableRow) const {
    auto* table = at<QTableView>("FontTable");
    const QModelIndex index = table->model()->index(tableRow - 1, 0);
    // The row must be in view first: the rectangle of a row scrolled away lies outside the
    // viewport, and the click would miss it.
    table->scrollTo(index);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
  }
  // Types into a control without committing: no Enter, the focus stays.
  void type(const char* name, const QString& text) const {
    QWidget* target = at(name);
    target->setFocus();
    // Selecting the old text makes the typed text replace it rather than join it. Spin boxes and
    // line edits share no base class with selectAll(), hence the two casts.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(target)) spin->selectAll();
    if (auto* edit = qobject_cast<QLineEdit*>(target)) edit->selectAll();
    QTest::keyClicks(target, text);
  }
  void releaseOnEditor(QPoint position) const {
    auto* editor = at<ui::PixelEditor>("EditMemo");
    QTest::mousePress(editor, Qt::LeftButton, {}, position);
    QTest::mouseRelease(editor, Qt::LeftButton, {}, position);
  }
  void pick(const QString& family, Qt::MouseButton button = Qt::LeftButton) const {
    at<QAbstractButton>("FontSelectButton")->click();
    auto* list = at<QListWidget>("FontSelect");
    // value(0) gives a null pointer when the list has no such family, and the check below stops
    // the run with its name.
    QListWidgetItem* item = list->findItems(family, Qt::MatchExactly).value(0);
    if (!item) qFatal("no font %s in the list", qPrintable(family));
    list->scrollToItem(item);
    const QPoint centre = list->visualItemRect(item).center();
    // The items are drawn on the list's viewport, and visualItemRect() is in its coordinates, so
    // the mouse events go there and not to the list itself.
    QTest::mousePress(list->viewport(), button, {}, centre);
    QTest::mouseRelease(list->viewport(), button, {}, centre);
  }
  QString status() const { return at<QStatusBar>("StatusBar1")->currentMessage(); }
};

}  // namespace

// Qt Test runs each private slot as a test, once per row of the slot of the same name ending in
// _data where there is one. Each test builds its own window, so none depends on what another left
// behind.
class CommandsTest : public QObject {
  Q_OBJECT

 private slots:
  // What each command produces after a font name was typed without Enter equals what it
  // produces after the same name was picked from the font list.
  void aTypedFontNameIsWhatEveryCommandUses_data() {
    // The values are the object names of buttons, except "Enter", which stands for the key pressed
    // in the name field.
    QTest::addColumn<QString>("command");
    QTest::newRow("preview writes its name") << "PreviewButton";
    QTest::newRow("fitting the offset fits it") << "FindOffset";
    QTest::newRow("capture captures it") << "BitMapOnTable";
    QTest::newRow("Enter shows it in the strip and the table") << "Enter";
  }
  void aTypedFontNameIsWhatEveryCommandUses() {
    QFETCH(QString, command);
    const QString family = QStringLiteral("DejaVu Serif");
    // The font of boxes draws the same glyphs for any family, so with it the two windows would
    // agree even if the typed name were ignored.
    Form typed(nullptr), committed(nullptr);  // FreeType's fonts
    if (command == QLatin1String("FindOffset")) {
      for (Form* form : {&typed, &committed}) {
        form->at<QCheckBox>("AutoOffset")->click();  // the offset moves only when asked
      }
    }
    // Kept so that the test can tell a fitted offset from one that neither window moved; equal
    // offsets alone would not show that.
    const int offsetBefore = typed.at<ui::SpinEdit>("Offset")->value();
    typed.type("FontName", family);
    committed.pick(family);

    if (command == QLatin1String("Enter")) {
      QTest::keyClick(typed.at("FontName"), Qt::Key_Return);
    } else {
      for (Form* form : {&typed, &committed}) {
        // click() does not move the keyboard focus, so the typed name is not committed by the
        // field losing it: the command itself has to do that.
        form->at<QAbstractButton>(command.toLatin1().constData())->click();
      }
    }
    if (command == QLatin1String("PreviewButton")) {
      const QString text = typed.at<ui::ExportTextView>("TextPreView")->toPlainText();
      // The text must name the typed family; otherwise two windows both still on the start font
      // would pass the comparison.
      QVERIFY(text.startsWith(QStringLiteral("/*имя шрифта:DejaVu Serif, ")));
      QCOMPARE(text, committed.at<ui::ExportTextView>("TextPreView")->toPlainText());
    } else if (command == QLatin1String("FindOffset")) {
      QVERIFY(typed.at<ui::SpinEdit>("Offset")->value() != offsetBefore);
      QCOMPARE(typed.at<ui::SpinEdit>("Offset")->value(),
               committed.at<ui::SpinEdit>("Offset")->value());
    } else if (command == QLatin1String("BitMapOnTable")) {
      QCOMPARE(typed.allGlyphs(), committed.allGlyphs());
    } else {
      QCOMPARE(typed.at<QTableView>("FontTable")->font().family(), family);
      QCOMPARE(typed.at<ui::PreviewBox>("PreView")->image(),
               committed.at<ui::PreviewBox>("PreView")->image());
      QCOMPARE(typed.window->document().settings().fontName, family.toStdString());
    }
    QCOMPARE(typed.dialogs->errors, QStringList());
  }

  void enterWithAnUnchangedNameChangesNothing() {
    Form form;
    form.at("BitMapOnTable")->setFocus();
    form.at<QAbstractButton>("BitMapOnTable")->click();
    form.clickRow(5);
    QTest::keyClick(form.at("FontName"), Qt::Key_Return);
    // Had Enter counted as a font change, row 1 would be current again, as it is after a change of
    // the font's size.
    QCOMPARE(form.window->currentRow(), 5);
  }

  // A width typed into SIMBOL_X and not committed is committed by the next edit of the glyph,
  // which then works on it.
  void aTypedWidthIsCommittedBeforeTheEdit_data() {
    QTest::addColumn<QString>("edit");
    // What the edit itself adds to the typed width: ">>" makes the glyph one column wider, the
    // others leave its width alone.
    QTest::addColumn<int>("widthChange");
    QTest::newRow(">>") << "ShiftLeft" << 1;
    QTest::newRow("<<") << "ShiftRight" << 0;
    QTest::newRow("^") << "ShiftUp" << 0;
    QTest::newRow("v") << "ShiftDown" << 0;
    QTest::newRow("a click on the editor") << "EditMemo" << 0;
  }
  void aTypedWidthIsCommittedBeforeTheEdit() {
    QFETCH(QString, edit);
    QFETCH(int, widthChange);
    Form form;
    form.at<QAbstractButton>("BitMapOnTable")->click();
    form.clickRow(2);  // "!"
    QVERIFY(form.cell(2, 2).toInt() >= 4);
    // Two less than the captured width, so a value left uncommitted is noticed. A width of 7, for
    // example, is typed as 5 and must end as 6 after ">>" and as 5 after the other edits.
    const int typedWidth = form.cell(2, 2).toInt() - 2;
    form.type("XSize", QString::number(typedWidth));
    if (edit == QLatin1String("EditMemo")) {
      form.releaseOnEditor({2, 2});
    } else {
      form.at<QToolButton>(edit.toLatin1().constData())->click();
    }
    QCOMPARE(form.cell(2, 2).toInt(), typedWidth + widthChange);
    QCOMPARE(form.at<ui::SpinEdit>("XSize")->value(), typedWidth + widthChange);
  }

  void aWidthChangeShowsTheEditorOverTheExportText() {
    Form form;
    form.at<QAbstractButton>("BitMapOnTable")->click();
    form.at<QAbstractButton>("PreviewButton")->click();
    // The export text has to be in front first, or the checks after the width change would prove
    // nothing.
    QVERIFY(form.at("TextPreView")->isVisible());
    form.at<ui::SpinEdit>("XSize")->setValue(3);
    QVERIFY(!form.at("TextPreView")->isVisible());
    QVERIFY(form.at("EditMemo")->isVisible());
  }

  // With row 1 current a new FONT_Y changes the grid: the editor paints it anew, and a click
  // toggles the pixel drawn under it.
  void theEditorDrawsTheNewShapeAndClicksHitWhatIsDrawn() {
    Form form;
    auto* editor = form.at<ui::PixelEditor>("EditMemo");
    editor->setFixedSize(185, 398);
    form.at<QAbstractButton>("BitMapOnTable")->click();
    // Lets paints still pending from the resize and the capture arrive before counting starts, so
    // that those counted come from the new FONT_Y.
    QTest::qWait(20);
    PaintCounter counter;
    editor->installEventFilter(&counter);
    form.at<ui::SpinEdit>("YMax")->setValue(17);
    // Paint events arrive through the event loop, so the check is repeated until one comes or the
    // time runs out.
    QTRY_VERIFY(counter.paints > 0);

    const int size = editor->cellSize();
    QCOMPARE(size, 398 / 17);
    // With cells of 398 / 17 = 23 pixels this is the point (34, 333), the middle of column 1 in
    // row 14, a row that the start height of 12 does not have.
    const QPoint centre(1 * size + size / 2, 14 * size + size / 2);
    const QImage before = editor->grab().toImage();
    form.releaseOnEditor(centre);
    QCOMPARE(form.status(), QStringLiteral("Изменение в ячейке (1:14)"));
    // Column x is bit x of the row's value, so column 1 is the 2. Row 1 is the space, blank when
    // captured, so the click sets the bit.
    QCOMPARE(form.cell(3 + 14, 1).toInt() & 2, 2);
    const QImage after = editor->grab().toImage();
    QCOMPARE(after.pixelColor(centre), QColor(Qt::black));
    QVERIFY(before.pixelColor(centre) != after.pixelColor(centre));
  }

  // Widths stop at FONT_X_MAX, and a click on any column toggles that column: column 33 of a
  // 40-column glyph is no alias of column 1.
  void widthsStopAtFontXMaxAndEveryColumnIsItsOwn() {
    Form form;
    auto* editor = form.at<ui::PixelEditor>("EditMemo");
    editor->setFixedSize(400, 398);
    form.at<ui::SpinEdit>("XMax")->setValue(40);
    form.at<QAbstractButton>("BitMapOnTable")->click();
    auto* width = form.at<ui::SpinEdit>("XSize");
    width->setValue(48);
    QCOMPARE(width->value(), 40);
    // ">>" would widen the glyph to 41; at the limit the width stays 40.
    form.at<QToolButton>("ShiftLeft")->click();
    QCOMPARE(form.cell(2, 1), QStringLiteral("40"));
    QCOMPARE(form.cell(3 + 5, 1), QStringLiteral("0x0"));
    const int size = editor->cellSize();
    form.releaseOnEditor({33 * size + size / 2, 5 * size + size / 2});
    QCOMPARE(form.status(), QStringLiteral("Изменение в ячейке (33:5)"));
    // Bit 33 alone: 1 << 33 is 0x200000000. Were the column number wrapped at 32 bits, the click
    // would give 0x2, which is column 1.
    QCOMPARE(form.cell(3 + 5, 1), QStringLiteral("0x200000000"));
  }

  // FONT_X_MAX takes whole bytes: a typed 12 becomes 16, so that no column is cut.
  void fontXMaxGoesUpToTheNextMultipleOfEight() {
    Form form;
    form.type("XMax", QStringLiteral("12"));
    QTest::keyClick(form.at("XMax"), Qt::Key_Return);
    QCOMPARE(form.at<ui::SpinEdit>("XMax")->value(), 16);
    QCOMPARE(form.window->document().settings().fontXMax.value(), 16);
    // 250 lies between 31 * 8 = 248 and 32 * 8 = 256, and goes up.
    form.type("XMax", QStringLiteral("250"));
    QTest::keyClick(form.at("XMax"), Qt::Key_Return);
    QCOMPARE(form.window->document().settings().fontXMax.value(), 256);
  }

  void theEditorPaneHasTheWindowsColourUntilTheFirstClick() {
    Form form;
    auto* editor = form.at<ui::PixelEditor>("EditMemo");
    const QColor window = form.window->palette().color(QPalette::Window);
    QCOMPARE(editor->grab().toImage().pixelColor(5, 5), window);
    // Row 1 is already current in a new window, so it is the click and not a change of row that
    // makes the editor draw.
    form.clickRow(1);
    QCOMPARE(editor->grab().toImage().pixelColor(0, 0), QColor(192, 192, 192));
  }

  void theTableScrollsOnlyWhenItsCurrentRowMoves() {
    Form form;
    QScrollBar* bar = form.at<QTableView>("FontTable")->verticalScrollBar();
    // Moves row 1 out of view while it stays current: a refresh that scrolled to the current row
    // would take the bar back to 0.
    bar->setValue(50);
    form.at<ui::SpinEdit>("FontSize")->setValue(14);  // row 1 stays current
    QCOMPARE(bar->value(), 50);
    form.clickRow(60);
    form.at<ui::SpinEdit>("FontSize")->setValue(16);  // row 1 becomes current again
    QCOMPARE(form.window->currentRow(), 1);
    QCOMPARE(bar->value(), 0);
  }

  void anyButtonReleasedOnTheFontListPicks_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
  }
  void anyButtonReleasedOnTheFontListPicks() {
    QFETCH(Qt::MouseButton, button);
    Form form;
    form.pick(QStringLiteral("DejaVu Serif"), button);
    QCOMPARE(form.at<QLineEdit>("FontName")->text(), QStringLiteral("DejaVu Serif"));
    QVERIFY(!form.at("FontSelect")->isVisible());
  }

  void theStatusBarNamesAFamilyUsedInstead() {
    Form form(nullptr);  // FreeType's fonts
    // The families fontconfig answers on this machine: Liberation Sans or Arimo for Arial ...
    const QString arial = QString::fromStdString(testing_support::fontconfigFamily("Arial"));
    const QString none = QString::fromStdString(testing_support::fontconfigFamily("No Such Family"));
    // Where Arial is installed fontconfig answers Arial itself and the bar stays empty; where it
    // answers Liberation Sans, say, the message names both.
    QCOMPARE(form.status(), arial == QStringLiteral("Arial")
                                ? QString()
                                : QStringLiteral("шрифт «Arial» не установлен, используется «%1»").arg(arial));
    form.type("FontName", QStringLiteral("No Such Family"));
    QTest::keyClick(form.at("FontName"), Qt::Key_Return);
    QCOMPARE(form.status(), QStringLiteral("шрифт «No Such Family» не установлен, используется «%1»").arg(none));
    form.type("FontName", QStringLiteral("DejaVu Sans Mono"));
    QTest::keyClick(form.at("FontName"), Qt::Key_Return);
    // An installed family clears the message left by the one before, so this test needs DejaVu
    // Sans Mono on the machine.
    QCOMPARE(form.status(), QString());
  }
};

// Supplies main(), with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(CommandsTest)
#include "commands_test.moc"
