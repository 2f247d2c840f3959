/*
 * Drives the main window the way a user does: widgets are found by object name, clicked or typed
 * into, and the outcome is read back from the table model, the settings, the status line and the
 * files on disk. Files and save questions are answered by the scripted dialogs, so a test queues
 * its answers before the click that asks for them. Each test gets a new window, and any error
 * message still recorded when it ends fails it. Table column 0 holds the code, 1 the character, 2
 * the width, then one mask for each pixel row, and last the byte count.
 */
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include "ui/export_text_view.h"
#include <QPushButton>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <grp.h>
#include <unistd.h>

#include <fstream>

#include "core/formats/classic_encoding.h"
#include "core/document/document.h"
#include "scripted_dialogs.h"
#include "ui/dialogs.h"
#include "ui/pixel_editor.h"
#include "ui/preview_box.h"
#include "ui/spin_edit.h"
#include "ui/top.h"

namespace {

using testing_support::ScriptedDialogs;

// Binary mode keeps the CR LF pairs that the table files are compared by. A file that cannot be
// opened reads as an empty string, so a missing file shows up as a failed comparison in the test.
std::string readBytes(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before the window is asked to open it.
void writeBytes(const QString& path, const std::string& bytes) {
  std::ofstream(path.toStdString(), std::ios::binary) << bytes;
}

// Bit 0 of a mask is the leftmost pixel: 6 sets the second and third columns. masks needs as many
// entries as the fontY given to tableFile, because the header promises that many rows for each
// glyph.
struct Glyph {
  int width;
  std::vector<int> masks;
};

// A table file with four bytes per pixel row (FONT_X_MAX 32), low byte first.
std::string tableFile(int first, int fontY, const std::vector<Glyph>& glyphs) {
  // The second header line is the glyph count plus one, so two glyphs are written as 3. The fourth
  // is the bytes in a pixel row, here 4, which loads as a FONT_X_MAX of 4 * 8 = 32. A blank line
  // ends the header.
  std::string text = std::to_string(first) + "\r\n" + std::to_string(glyphs.size() + 1) + "\r\n" +
                     std::to_string(fontY) + "\r\n4\r\n\r\n";
  // All widths come first, then a blank line, then all masks; the loader tells the blocks apart by
  // this order.
  for (const Glyph& glyph : glyphs) text += std::to_string(glyph.width) + "\r\n";
  text += "\r\n";
  for (const Glyph& glyph : glyphs) {
    for (const int mask : glyph.masks) {
      for (int j = 0; j < 4; ++j) text += std::to_string(mask >> (8 * j) & 0xFF) + "\r\n";
    }
  }
  return text;
}

}  // namespace

class TopTest : public QObject {
  Q_OBJECT

 private:
  // Does not own the dialogs: they are moved into the form, so this pointer is good only while
  // form_ lives, and cleanup must read it before the reset.
  ScriptedDialogs* dialogs_ = nullptr;
  std::unique_ptr<ui::TForm1> form_;

  ui::TForm1& form() { return *form_; }
  // Stops the whole run when the control is missing or of another type, so callers may use the
  // result without a null check.
  template <typename T = QWidget>
  T* at(const char* name) const {
    auto* found = form_->findChild<T*>(QLatin1String(name));
    if (!found) qFatal("no control %s", name);
    return found;
  }
  // tableRow counts from 1, as currentRow() does, while the model counts from 0. A cell outside
  // the model reads as an empty string, and toInt() then makes it 0, so a check against 0 should
  // follow one on the size of the table.
  QString cell(int column, int tableRow) const {
    return at<QTableView>("FontTable")->model()->index(tableRow - 1, column).data().toString();
  }
  // visualRect is in viewport coordinates, so the row has to be scrolled into view first;
  // otherwise the click would land outside the viewport and select nothing.
  void clickRow(int tableRow) {
    QTableView* table = at<QTableView>("FontTable");
    const QModelIndex index = table->model()->index(tableRow - 1, 0);
    table->scrollTo(index);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
  }
  // The position is in the editor's own pixels and may lie outside it, even be negative, which is
  // how the tests reach the border cases.
  void releaseOnEditor(QPoint position) {
    QTest::mousePress(at<ui::PixelEditor>("EditMemo"), Qt::LeftButton, {}, position);
    QTest::mouseRelease(at<ui::PixelEditor>("EditMemo"), Qt::LeftButton, {}, position);
  }
  // Sets the value as a finished entry, unlike typed keys, which reach the settings only with
  // Enter.
  void commit(ui::SpinEdit* spin, int value) { spin->setValue(value); }
  // Fills the table from the chosen font at the current settings. It also counts as an unsaved
  // change, so a later load asks about saving and needs an answer queued in saveChoices.
  void capture() { at<QPushButton>("BitMapOnTable")->click(); }

 private slots:
  // The raw pointer is taken before the move, since afterwards the local unique_ptr is empty.
  // Waiting for exposure matters because clicks, visibility and sizes are meaningful only once the
  // window is laid out and on screen.
  void init() {
    auto dialogs = std::make_unique<ScriptedDialogs>();
    dialogs_ = dialogs.get();
    form_ = std::make_unique<ui::TForm1>(std::move(dialogs));
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }
  // A test that expects error messages has to compare them and then clear the list, or it fails
  // here. The comparison comes before the reset, which ends the life of the dialogs.
  void cleanup() {
    QCOMPARE(dialogs_->errors, QStringList());
    form_.reset();
  }

  // Pins the window as it first appears: captions, object names, ranges and defaults. The other
  // tests rely on these, such as codes 32 to 255, 12 rows and a FONT_X_MAX of 8, so a changed
  // default has to be followed through their numbers too.
  void startState() {
    QCOMPARE(form().objectName(), QStringLiteral("Form1"));
    QCOMPARE(form().windowTitle(),
             QStringLiteral("Конвертер векторных и редактор растровых шрифтов для "
                            "микроконтроллерных приложений[*]"));  // [*]: the modified mark
    QVERIFY(!form().isWindowModified());
    QCOMPARE(form().size(), QSize(1084, 750));
    const std::pair<const char*, QString> buttons[] = {
        {"LoadFrom", QStringLiteral("ЗАГРУЗИТЬ")},
        {"SaveAs", QStringLiteral("СОХРАНИТЬ")},
        {"PreviewButton", QStringLiteral("ПРОСМОТР")},
        {"CopyInBuffer", QStringLiteral("КОПИРОВАТЬ В БУФФЕР")},
        {"Cpp", QStringLiteral("FOR C++")},
        {"Asm", QStringLiteral("ASM")},
        {"BIN", QStringLiteral("TXT")},
        {"OptimizatorTable", QStringLiteral("ОПТИМИЗИРОВАТЬ ТАБЛИЦУ")},
        {"ShiftRight", QStringLiteral("<<")},
        {"ShiftUp", QStringLiteral("^")},
        {"ShiftLeft", QStringLiteral(">>")},
        {"ShiftDown", QStringLiteral("v")},
        {"FontSelectButton", QStringLiteral("...")},
        {"Bold", QStringLiteral("B")},
        {"Italic", QStringLiteral("I")},
        {"AutoOffset", QStringLiteral("АВТОМАТИЧЕСКИ")},
        {"FindOffset", QStringLiteral("ПОДОБРАТЬ ВЫСОТУ")},
        {"BitMapOnTable", QStringLiteral("ЗАГРУЗИТЬ В ТАБЛИЦУ")},
    };
    for (const auto& [name, caption] : buttons) {
      auto* button = form().findChild<QAbstractButton*>(QLatin1String(name));
      QVERIFY2(button, name);
      QCOMPARE(button->text(), caption);
    }
    // These labels are found by caption, not by object name, and the leading space is part of the
    // text that must match.
    QStringList labels;
    for (const QLabel* label : form().findChildren<QLabel*>()) labels << label->text();
    for (const char* caption : {" ASCII_START:", " ASCII_END:", " FONT_Y:", " FONT_X_MAX:",
                                " SIMBOL_X:", " SIZE:", " ДОБАВКА Х:", " СМЕЩЕНИЕ:"}) {
      QVERIFY2(labels.contains(QString::fromUtf8(caption)), caption);
    }
    const std::pair<const char*, int> spins[] = {
        {"FontIndexStart", 32}, {"FontIndexEnd", 255}, {"YMax", 12}, {"XMax", 8},
        {"FontSize", 12},       {"AddPixelsX", 0},     {"XSize", 7},
    };
    for (const auto& [name, value] : spins) {
      auto* spin = form().findChild<ui::SpinEdit*>(QLatin1String(name));
      QVERIFY2(spin, name);
      QCOMPARE(spin->value(), value);
    }
    // FONT_X_MAX moves in whole bytes, 8 pixels a step, from one byte to 32.
    QCOMPARE(at<ui::SpinEdit>("XMax")->singleStep(), 8);
    QCOMPARE(at<ui::SpinEdit>("XMax")->style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold), 400);
    QCOMPARE(at<ui::SpinEdit>("XMax")->style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate), 100);
    QCOMPARE(at<ui::SpinEdit>("XMax")->minimum(), 8);
    QCOMPARE(at<ui::SpinEdit>("XMax")->maximum(), 256);
    QCOMPARE(at<ui::SpinEdit>("Offset")->minimum(), -128);
    // Compared with the document and not with a number, because the automatic offset is on at the
    // start and the control only has to show what the settings hold.
    QCOMPARE(at<ui::SpinEdit>("Offset")->value(), form().document().settings().offset.value());
    for (const char* name : {"FontSelect", "FontTable", "EditMemo", "TextPreView", "FontName",
                             "Splitter4", "PreView", "XPos", "StatusBar1"}) {
      QVERIFY2(form().findChild<QWidget*>(QLatin1String(name)), name);
    }
    QVERIFY(at<QRadioButton>("Cpp")->isChecked());
    QVERIFY(at<QCheckBox>("AutoOffset")->isChecked());
    QVERIFY(!at<QCheckBox>("Bold")->isChecked() && !at<QCheckBox>("Italic")->isChecked());
    QCOMPARE(at<QLineEdit>("FontName")->text(), QStringLiteral("Arial"));
    // Both are disabled for a reason: no glyph is shown yet whose width could be edited, and the
    // automatic offset governs the other one.
    QVERIFY(!at<ui::SpinEdit>("XSize")->isEnabled());
    QVERIFY(!at<ui::SpinEdit>("Offset")->isEnabled());
    QVERIFY(!at<ui::ExportTextView>("TextPreView")->isVisible());
    QVERIFY(!at<QListWidget>("FontSelect")->isVisible());
    QVERIFY(!at<ui::PixelEditor>("EditMemo")->glyphShown());
    QCOMPARE(form().font().pixelSize(), 16);
    QVERIFY(form().font().bold());
    QCOMPARE(at<QCheckBox>("Bold")->font().family(), QStringLiteral("Times New Roman"));
    QCOMPARE(at<QCheckBox>("Bold")->font().pixelSize(), 21);
    QVERIFY(at<QCheckBox>("Italic")->font().italic());
    QCOMPARE(at<QScrollBar>("XPos")->singleStep(), 40);
    QCOMPARE(at<QScrollBar>("XPos")->pageStep(), 30);

    QAbstractItemModel* model = at<QTableView>("FontTable")->model();
    // Codes 32 to 255 make 255 - 32 + 1 = 224 rows.
    QCOMPARE(model->rowCount(), 224);
    // 15 is the code, the character and the width plus 12 mask columns, one for each row of
    // FONT_Y.
    QCOMPARE(model->columnCount(), 15 + 1);  // the table's columns and the flash bytes
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("DEC"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("ВИД"));
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("XSize"));
    QCOMPARE(model->headerData(14, Qt::Horizontal).toString(), QStringLiteral("Num11"));
    QCOMPARE(model->headerData(15, Qt::Horizontal).toString(), QStringLiteral("БАЙТ"));
    QCOMPARE(cell(15, 1), QStringLiteral("13"));  // a width and 12 one-byte rows
    QCOMPARE(cell(0, 1), QStringLiteral("32"));
    // Row 224 is code 255, which is this letter in Windows-1251, so the check also pins the code
    // page the window starts with.
    QCOMPARE(cell(1, 224), QStringLiteral("я"));
    QCOMPARE(cell(2, 1), QStringLiteral("0"));  // the first refresh normalised the table
    QCOMPARE(at<QTableView>("FontTable")->horizontalHeader()->sectionSize(0), 44);
    QCOMPARE(at<QTableView>("FontTable")->horizontalHeader()->sectionSize(3), 64);
    QCOMPARE(at<QTableView>("FontTable")->verticalHeader()->defaultSectionSize(), 24);
    QCOMPARE(form().currentRow(), 1);
    // The preview has one image pixel for each font row, 12 high, and its width follows the
    // proportions of the box in integer arithmetic. Multiplying before dividing keeps the
    // precision that width / height alone would lose.
    QCOMPARE(at<ui::PreviewBox>("PreView")->image().size(),
             QSize(12 * at<ui::PreviewBox>("PreView")->width() / at<ui::PreviewBox>("PreView")->height(), 12));
  }

  // Covers both ways into the settings: values set at once and values typed by hand. The table
  // must follow each change in its column count, row count and labels.
  void settingsChangeReshapesAndRelabels() {
    commit(at<ui::SpinEdit>("YMax"), 13);
    // 3 + 13 mask columns make 16, and the byte count moves on to column 16. Column 15, which held
    // it before, is now the thirteenth mask, Num12, and starts at 0.
    QCOMPARE(at<QTableView>("FontTable")->model()->columnCount(), 16 + 1);
    QCOMPARE(at<QTableView>("FontTable")->model()->headerData(15, Qt::Horizontal).toString(),
             QStringLiteral("Num12"));
    QCOMPARE(cell(15, 1), QStringLiteral("0"));
    commit(at<ui::SpinEdit>("FontIndexStart"), 65);
    commit(at<ui::SpinEdit>("FontIndexEnd"), 67);
    QCOMPARE(at<QTableView>("FontTable")->model()->rowCount(), 3);
    QCOMPARE(cell(0, 1), QStringLiteral("65"));
    QCOMPARE(cell(1, 3), QStringLiteral("C"));
    commit(at<ui::SpinEdit>("XMax"), 16);
    QCOMPARE(form().document().settings().fontXMax.value(), 16);
    // A glyph may be no wider than FONT_X_MAX, so the limit of the width control moves with it.
    QCOMPARE(at<ui::SpinEdit>("XSize")->maximum(), 16);

    // Typing does not apply a half-typed number; committing does.
    at<ui::SpinEdit>("XMax")->setFocus();
    at<ui::SpinEdit>("XMax")->selectAll();
    QTest::keyClicks(at<ui::SpinEdit>("XMax"), QStringLiteral("24"));
    QCOMPARE(form().document().settings().fontXMax.value(), 16);
    QTest::keyClick(at<ui::SpinEdit>("XMax"), Qt::Key_Return);
    QCOMPARE(form().document().settings().fontXMax.value(), 24);
    // One step adds 8, from 24 to 32, and unlike typed digits it takes effect without Enter.
    QTest::keyClick(at<ui::SpinEdit>("XMax"), Qt::Key_Up);
    QCOMPARE(form().document().settings().fontXMax.value(), 32);
  }

  // The offset control runs against its arrows: stepping up from 0 gives -1, and two steps down
  // from there pass 0 and reach 1.
  void offsetStepsDownwardAndAutoOffsetGovernsIt() {
    at<QCheckBox>("AutoOffset")->click();
    QVERIFY(at<ui::SpinEdit>("Offset")->isEnabled());
    commit(at<ui::SpinEdit>("Offset"), 0);
    at<ui::SpinEdit>("Offset")->stepUp();
    QCOMPARE(form().document().settings().offset.value(), -1);
    at<ui::SpinEdit>("Offset")->stepDown();
    at<ui::SpinEdit>("Offset")->stepDown();
    QCOMPARE(form().document().settings().offset.value(), 1);
    commit(at<ui::SpinEdit>("FontSize"), 20);  // automatic offset is off: the user's value stays
    QCOMPARE(form().document().settings().offset.value(), 1);
    at<QCheckBox>("AutoOffset")->click();
    QVERIFY(!at<ui::SpinEdit>("Offset")->isEnabled());
    at<QPushButton>("FindOffset")->click();
    // Only the direction is checked: the exact offset depends on the font the system supplies, but
    // the 1 set by hand must have been replaced.
    QVERIFY(form().document().settings().offset.value() < 1);
  }

  void captureThenClickTogglesTheRightBit() {
    // The fixed size makes the square size, and with it every pixel position below, independent of
    // the layout and the screen.
    at<ui::PixelEditor>("EditMemo")->setFixedSize(185, 398);
    capture();
    QVERIFY(at<ui::PixelEditor>("EditMemo")->glyphShown());
    QVERIFY(at<ui::SpinEdit>("XSize")->isEnabled());
    QCOMPARE(cell(2, 1).toInt(), at<ui::SpinEdit>("XSize")->value());  // the space, current after the capture
    clickRow(3);
    QCOMPARE(form().currentRow(), 3);
    commit(at<ui::SpinEdit>("XSize"), 7);
    QCOMPARE(cell(2, 3), QStringLiteral("7"));
    // The whole FONT_X_MAX area fits: min(398 / 12, 185 / 8) = 23 pixels a square.
    QCOMPARE(at<ui::PixelEditor>("EditMemo")->cellSize(), 23);
    // With squares of 23 pixels, the point (60, 80) is column 60 / 23 = 2 and row 80 / 23 = 3. Row
    // 3 is table column 3 + 3, and column 2 is bit 1 << 2 = 4, hence the XOR with 4. The width of
    // 7 set above keeps column 2 inside the glyph.
    const int before = cell(3 + 3, 3).toInt();
    releaseOnEditor({60, 80});
    QCOMPARE(cell(3 + 3, 3).toInt(), before ^ 4);
    QCOMPARE(at<QStatusBar>("StatusBar1")->currentMessage(), QStringLiteral("Изменение в ячейке (2:3)"));
    // The editor must be redrawn as well as the table changed: a bit that was set before the click
    // is now white, and one that was clear is black.
    QCOMPARE(at<ui::PixelEditor>("EditMemo")->grab().toImage().pixelColor(60, 80),
             (before & 4) ? QColor(Qt::white) : QColor(Qt::black));
  }

  void releasesOutsideTheDrawnAreaChangeNothing() {
    at<ui::PixelEditor>("EditMemo")->setFixedSize(185, 398);
    capture();
    clickRow(3);
    commit(at<ui::SpinEdit>("XSize"), 7);
    // Columns 2 to 14 are the width and the 12 masks of row 3, so a stray change anywhere in the
    // glyph is noticed.
    const auto masks = [this] {
      QStringList all;
      for (int c = 2; c < 15; ++c) all << cell(c, 3);
      return all;
    };
    const QStringList before = masks();
    const QString status = at<QStatusBar>("StatusBar1")->currentMessage();
    // The edges are exact: 8 * 23 = 184 is the first pixel right of the area and 12 * 23 = 276 the
    // first one below it. The negative points matter because integer division rounds towards zero:
    // -10 / 23 is 0, so a test on the column alone would take them for the first square.
    for (const QPoint outside : {QPoint(184, 100), QPoint(60, 276), QPoint(-10, 100), QPoint(60, -5)}) {
      releaseOnEditor(outside);
    }
    QCOMPARE(masks(), before);
    QCOMPARE(at<QStatusBar>("StatusBar1")->currentMessage(), status);

    commit(at<ui::SpinEdit>("YMax"), 0);  // no rows: an empty pane, clicks change nothing, nothing divides by 0
    clickRow(3);
    releaseOnEditor({10, 10});
    QCOMPARE(at<ui::PixelEditor>("EditMemo")->cellSize(), 0);
    // Forces a paint while the square size is 0, which would fail here if the drawing divided by
    // it.
    at<ui::PixelEditor>("EditMemo")->grab();
  }

  void resizingKeepsTheSelectionAndSettingsSelectRowOne() {
    capture();
    clickRow(5);
    form().resize(900, 700);
    // Lets the resize and layout events run before the selection is checked.
    QTest::qWait(20);
    QCOMPARE(form().currentRow(), 5);
    QCOMPARE(at<ui::PreviewBox>("PreView")->image().height(), 12);

    // Raising FONT_Y with another row selected: row 1 again, no failure, new cells "0".
    commit(at<ui::SpinEdit>("YMax"), 13);
    QCOMPARE(form().currentRow(), 1);
    QCOMPARE(cell(15, 5), QStringLiteral("0"));
  }

  // Each row gives three pixel rows of a glyph of width 5 before and after one click. Up and down
  // repeat the row at the edge instead of clearing it: {1, 2, 4} moved up is {2, 4, 4}, and moved
  // down is {1, 1, 2}.
  void shifts_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<QList<int>>("after");
    QTest::addColumn<int>("widthChange");
    QTest::newRow("up") << "ShiftUp" << QList<int>{1, 2, 4} << QList<int>{2, 4, 4} << 0;
    QTest::newRow("down") << "ShiftDown" << QList<int>{1, 2, 4} << QList<int>{1, 1, 2} << 0;
    // The object names speak of the number and the captions of the picture: ShiftRight halves each
    // mask, and as bit 0 is the leftmost pixel, the glyph moves left. The shift is arithmetic, so
    // -2 becomes -1.
    QTest::newRow("<< keeps the sign") << "ShiftRight" << QList<int>{-2, 2, 4}
                                       << QList<int>{-1, 1, 2} << 0;
    // Doubling the masks moves the glyph right, and the width grows from 5 to 6 so that the last
    // column is not cut off.
    QTest::newRow(">> widens") << "ShiftLeft" << QList<int>{1, 2, 4} << QList<int>{2, 4, 8} << 1;
  }
  void shifts() {
    QFETCH(QString, button);
    QFETCH(QList<int>, before);
    QFETCH(QList<int>, after);
    QFETCH(int, widthChange);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("glyph.txt"));
    writeBytes(file, tableFile(65, 3, {{5, {before[0], before[1], before[2]}}, {5, {0, 0, 0}}}));
    // The answer is queued before the click, because the dialog is asked while the click is being
    // handled.
    dialogs_->fileAnswers << file;
    at<QPushButton>("LoadFrom")->click();
    QCOMPARE(form().document().settings().fontY.value(), 3);
    // 4 bytes a row from the file header make 32 columns, so a mask uses the full range of an int
    // and a negative one keeps its sign in the cell.
    QCOMPARE(form().document().settings().fontXMax.value(), 32);
    clickRow(1);
    form().findChild<QToolButton*>(button)->click();
    for (int i = 0; i < 3; ++i) QCOMPARE(cell(3 + i, 1).toInt(), after[i]);
    QCOMPARE(cell(2, 1).toInt(), 5 + widthChange);
  }

  // Two different cuts: loading takes the width modulo 256, so 300 becomes 44, and selecting the
  // glyph then limits it to FONT_X_MAX, here 1 byte or 8 pixels. Until it is selected, the 44
  // stays in the table.
  void selectingATooWideGlyphCutsItsWidth() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("wide.txt"));
    writeBytes(file, "65\r\n3\r\n1\r\n1\r\n\r\n300\r\n3\r\n\r\n1\r\n2\r\n");
    dialogs_->fileAnswers << file;
    at<QPushButton>("LoadFrom")->click();
    QCOMPARE(cell(2, 1), QStringLiteral("44"));  // normalised modulo 2^8
    // Going to row 2 and back makes the click on row 1 a real change of selection, which is what
    // applies the limit.
    clickRow(2);
    clickRow(1);
    QCOMPARE(at<ui::SpinEdit>("XSize")->value(), 8);
    QCOMPARE(cell(2, 1), QStringLiteral("8"));
  }

  void saveThenLoadRestoresEverything() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("font.asm"));
    commit(at<ui::SpinEdit>("FontIndexStart"), 48);
    commit(at<ui::SpinEdit>("FontIndexEnd"), 57);
    commit(at<ui::SpinEdit>("XMax"), 16);
    capture();
    at<QRadioButton>("Asm")->setChecked(true);
    dialogs_->fileAnswers << file;
    at<QPushButton>("SaveAs")->click();
    QVERIFY(at<QRadioButton>("Asm")->isChecked());
    QVERIFY(at<ui::ExportTextView>("TextPreView")->isVisible());
    QVERIFY(readBytes(file).starts_with(";/*"));
    const std::string backup = readBytes(file + QStringLiteral(".bak"));
    // The backup is a table file: first code 48, ten glyphs plus one, 12 rows, and 16 / 8 = 2
    // bytes a row. This is what gets loaded again below, not the assembler text.
    QVERIFY(backup.starts_with("48\r\n11\r\n12\r\n2\r\n\r\n"));
    QCOMPARE(at<ui::ExportTextView>("TextPreView")->toPlainText(),
             QString::fromStdString(backup).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Pixel row 5 of table row 10, which is code 57, the digit 9: one sample cell to recognise the
    // glyphs by after the reload.
    const QString digitNine = cell(3 + 5, 10);

    // Every setting is moved away and the table filled again, so the values found after the load
    // can only have come from the file.
    commit(at<ui::SpinEdit>("FontIndexStart"), 32);
    commit(at<ui::SpinEdit>("FontIndexEnd"), 255);
    commit(at<ui::SpinEdit>("XMax"), 8);
    capture();
    dialogs_->fileAnswers << file + QStringLiteral(".bak");
    dialogs_->saveChoices << ui::SaveChoice::Discard;  // the capture above is not saved
    at<QPushButton>("LoadFrom")->click();
    QCOMPARE(dialogs_->lastNamesOffered.last(), QString());  // first open of this run
    QCOMPARE(at<ui::SpinEdit>("FontIndexStart")->value(), 48);
    QCOMPARE(at<ui::SpinEdit>("FontIndexEnd")->value(), 57);
    QCOMPARE(at<ui::SpinEdit>("XMax")->value(), 16);
    QCOMPARE(at<QTableView>("FontTable")->model()->rowCount(), 10);
    QCOMPARE(cell(3 + 5, 10), digitNine);

    // Saving again in TXT mode writes the same table twice, remembering the last name.
    at<QRadioButton>("BIN")->setChecked(true);
    dialogs_->fileAnswers << dir.filePath(QStringLiteral("again.txt"));
    at<QPushButton>("SaveAs")->click();
    // The name offered for saving is the last one saved, not the .bak opened in between; the two
    // dialogs remember their names separately.
    QCOMPARE(dialogs_->lastNamesOffered.last(), file);
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("again.txt"))), backup);
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("again.txt.bak"))), backup);

    at<QRadioButton>("Cpp")->setChecked(true);
    at<QPushButton>("SaveAs")->click();  // cancelled: nothing written, the export on show
    QVERIFY(at<ui::ExportTextView>("TextPreView")->toPlainText().startsWith(QStringLiteral("/*имя шрифта:Arial")));
  }

  // Every format is in Файл ▸ Формат, also those the first band shows only behind its »: the
  // menu and the buttons choose the same format, and each follows the other.
  void everyFormatIsInTheFormatMenu() {
    // Each menu entry is named "Format" followed by the id of its format, and the radio button for
    // the same format carries the id for most of them, so the two can be paired by name.
    auto* menu = form().findChild<QMenu*>(QStringLiteral("FormatMenu"));
    QVERIFY(menu);
    QStringList entries;
    for (const QAction* entry : menu->actions()) entries << entry->text();
    QCOMPARE(entries, (QStringList{QStringLiteral("FOR C++"), QStringLiteral("ASM"), QStringLiteral("TXT"), QStringLiteral("C"),
                                   QStringLiteral("AVR ASM"), QStringLiteral("GFX"), QStringLiteral("BDF"), QStringLiteral("U8G2"),
                                   QStringLiteral("LVGL")}));
    form().findChild<QAction*>(QStringLiteral("Formatlvgl"))->trigger();
    QVERIFY(at<QRadioButton>("lvgl")->isChecked());
    QCOMPARE(form().document().project().exportChoice.format->id, "lvgl");
    at<QRadioButton>("u8g2")->click();
    QVERIFY(form().findChild<QAction*>(QStringLiteral("Formatu8g2"))->isChecked());
    QVERIFY(!form().findChild<QAction*>(QStringLiteral("Formatlvgl"))->isChecked());
  }

  // Three loads fail in different ways: a bad number in the width block, a file that does not
  // exist, and a bad first line. The answers are used up in the order they were queued.
  void failuresAreShownAndChangeNothing() {
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.txt"));
    writeBytes(bad, "65\r\n3\r\n2\r\n1\r\n\r\n5\r\n12a\r\n\r\n6\r\n9\r\n");
    const QString badText = dir.filePath(QStringLiteral("текст.txt"));
    // The bytes C0 and C1 are АБ in Windows-1251; both the message and the text view must show
    // them decoded that way.
    writeBytes(badText, "\xC0\xC1\n2\n1\n1\n\n5\n\n1\n\n");
    dialogs_->fileAnswers << bad << dir.filePath(QStringLiteral("нет.txt")) << badText;
    at<QPushButton>("LoadFrom")->click();
    at<QPushButton>("LoadFrom")->click();
    at<QPushButton>("LoadFrom")->click();
    QCOMPARE(dialogs_->errors,
             (QStringList{QStringLiteral("'12a' is not a valid integer value."),
                          QStringLiteral("Cannot open file ") +
                              dir.filePath(QStringLiteral("нет.txt")) + QLatin1Char('.'),
                          QStringLiteral("'АБ' is not a valid integer value.")}));
    QCOMPARE(at<ui::SpinEdit>("FontIndexStart")->value(), 32);
    QCOMPARE(at<QTableView>("FontTable")->model()->rowCount(), 224);
    // A file that was read but not accepted is still shown as text, although the settings and the
    // table stay as they were.
    QVERIFY(at<ui::ExportTextView>("TextPreView")->toPlainText().startsWith(QStringLiteral("АБ\n")));

    dialogs_->fileAnswers << dir.filePath(QStringLiteral("no/dir/font.Cpp"));
    at<QPushButton>("SaveAs")->click();
    QCOMPARE(dialogs_->errors.size(), 4);
    QVERIFY(dialogs_->errors.last().startsWith(QStringLiteral("Cannot create file ")));
    QVERIFY(at<QRadioButton>("Cpp")->isChecked());
    // All four messages have been checked; left in the list, they would fail the test in cleanup.
    dialogs_->errors.clear();
  }

  void garbageTypedIntoSpinControls() {
    for (ui::SpinEdit* spin : form().findChildren<ui::SpinEdit*>()) {
      // Disabled controls take no keys. In a new window these are the glyph width and the offset.
      if (!spin->isEnabled()) continue;
      for (const QString& typed : {QStringLiteral("abc"), QStringLiteral("99999"),
                                  QStringLiteral("-99999"), QStringLiteral("-"),
                                  QStringLiteral("1e9")}) {
        spin->setFocus();
        spin->selectAll();
        QTest::keyClicks(spin, typed);
        QTest::keyClick(spin, Qt::Key_Return);
        // Whatever was typed, Enter has to leave a value within the limits of the control, be it
        // letters, a lone minus sign or a number far out of range.
        QVERIFY2(spin->value() >= spin->minimum() && spin->value() <= spin->maximum(),
                 qPrintable(spin->objectName() + QLatin1Char(' ') + typed));
      }
    }
    QCOMPARE(at<ui::SpinEdit>("YMax")->value(), form().document().settings().fontY.value());
    QCOMPARE(at<QTableView>("FontTable")->model()->columnCount(), form().document().settings().fontY + 3 + 1);
  }

  void loadingHostileFilesChangesNothing() {
    QTemporaryDir dir;
    std::string garbage(4096, '\0');
    // A fixed formula and not a random source, so a failure repeats with the same bytes. The
    // values run from 0 to 250 and include line breaks and bytes that are no digits.
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 7919 % 251);
    // Each file puts one number or size out of bounds: a negative count, a count of 2147483647,
    // 100000 rows backed by two mask lines, a number of 100000 digits, and sizes at and just over
    // 64 MiB. Each must give one message and leave the settings alone.
    const std::pair<const char*, std::string> files[] = {
        {"garbage.bin", garbage},
        {"negative.txt", "65\n-5\n1\n1\n\n\n\n\n\n"},
        {"huge.txt", "65\n2147483647\n1\n1\n\n0\n0\n0\n0\n"},
        {"tall.txt", "65\n2\n100000\n1\n\n5\n\n1\n1\n"},
        {"digits.txt", "65\n2\n1\n1\n\n5\n\n" + std::string(100000, '9') + "\n\n"},
        {"64 MiB of line breaks.txt", std::string(std::size_t{64} << 20, '\n')},
        {"more than 64 MiB.txt", std::string((std::size_t{64} << 20) + 1, '7')},
    };
    for (const auto& [name, bytes] : files) {
      const QString path = dir.filePath(QLatin1String(name));
      writeBytes(path, bytes);
      dialogs_->fileAnswers << path;
      at<QPushButton>("LoadFrom")->click();
      QCOMPARE(dialogs_->errors.size(), 1);
      dialogs_->errors.clear();
      QCOMPARE(at<ui::SpinEdit>("FontIndexStart")->value(), 32);
      QCOMPARE(at<ui::SpinEdit>("FontIndexEnd")->value(), 255);
      QCOMPARE(at<ui::SpinEdit>("YMax")->value(), 12);
      QCOMPARE(at<QTableView>("FontTable")->model()->rowCount(), 224);
    }
    // 64 << 20 is 67108864 rows, one for each line break of the file of exactly 64 MiB. The file
    // one byte larger came after it, so this also shows that it was turned away before it reached
    // the view.
    QVERIFY(at<ui::ExportTextView>("TextPreView")->rows()->rowCount() == 64 << 20);  // the last file that was read
  }

  void aFailedBackupKeepsTheModeAndTheFile() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("font.asm"));
    // A folder of that name makes it impossible to create the backup file, while the export itself
    // can still be written.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("font.asm.bak")));  // in the backup's way
    at<QRadioButton>("Asm")->setChecked(true);
    dialogs_->fileAnswers << file;
    at<QPushButton>("SaveAs")->click();
    QCOMPARE(dialogs_->errors, QStringList{QStringLiteral("Cannot create file ") + file +
                                           QStringLiteral(".bak.")});
    dialogs_->errors.clear();
    QVERIFY(at<QRadioButton>("Asm")->isChecked());
    QVERIFY(readBytes(file).starts_with(";/*"));  // the export first, then its backup
  }

  // Root may write any file, as shell redirection does: the refusal is tested as an ordinary user.
  void readOnlyTargetsAreRefused() {
    // When run as root, the test starts its own executable again as an ordinary user, with only
    // this function to run, and takes the exit code of the child as its result.
    if (::geteuid() == 0) {
      QProcess child;
      child.setProcessChannelMode(QProcess::MergedChannels);
      // Runs in the child between fork and exec, where only simple system calls may be used, hence
      // _exit and not exit. The order is fixed: groups, then group id, then user id, because once
      // the user id is given up the process may no longer change the others. A refusal ends the
      // child with 125, which fails the check on its exit code.
      child.setChildProcessModifier([] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(125);
      });
      QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
      // Qt expects this folder to belong to the user who runs the program, and the child runs as a
      // different one from its parent.
      environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
      child.setProcessEnvironment(environment);
      child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("readOnlyTargetsAreRefused")});
      QVERIFY(child.waitForFinished(60000));
      QVERIFY2(child.exitCode() == 0, child.readAll().constData());
      return;
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("font.cpp"));
    writeBytes(file, "old");
    QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner));
    dialogs_->fileAnswers << file;
    at<QPushButton>("SaveAs")->click();
    QCOMPARE(dialogs_->errors, QStringList{QStringLiteral("Cannot create file ") + file + QLatin1Char('.')});
    QCOMPARE(readBytes(file), std::string("old"));
    // The export is written before its backup, so a refused export must leave no backup behind
    // either.
    QVERIFY(!QFile::exists(file + QStringLiteral(".bak")));
    dialogs_->errors.clear();
  }

  void anEmptyRangeHasNoGlyphToEdit() {
    // The start is raised first and the end then set below it, which leaves no codes at all.
    // Shifts, clicks in the editor and the preview must all cope with a table that has no current
    // glyph.
    commit(at<ui::SpinEdit>("FontIndexStart"), 100);
    commit(at<ui::SpinEdit>("FontIndexEnd"), 50);
    QCOMPARE(at<QTableView>("FontTable")->model()->rowCount(), 0);
    for (QToolButton* shift : {at<QToolButton>("ShiftRight"), at<QToolButton>("ShiftLeft"), at<QToolButton>("ShiftUp"), at<QToolButton>("ShiftDown")}) {
      shift->click();
    }
    releaseOnEditor({10, 10});
    at<QPushButton>("PreviewButton")->click();
    QVERIFY(at<ui::ExportTextView>("TextPreView")->toPlainText().contains(QStringLiteral("NAM_SIMB 1/")));
    commit(at<ui::SpinEdit>("FontIndexEnd"), 120);  // the range is valid again: the table recovers
    // Codes 100 to 120 make 120 - 100 + 1 = 21 rows, and row 1 is selected again.
    QCOMPARE(at<QTableView>("FontTable")->model()->rowCount(), 21);
    QCOMPARE(cell(0, 1), QStringLiteral("100"));
    QCOMPARE(form().currentRow(), 1);
  }

  // A short text is shown only; a whole table file of that few lines (one glyph of one row)
  // is a font like any other and loads.
  void shortFilesAreShownOnlyUnlessWhole() {
    QTemporaryDir dir;
    const QString notATable = dir.filePath(QStringLiteral("short.txt"));
    // Eight lines, with 0 as the number of rows, so it describes no glyph. The file further down
    // also has eight lines and differs only in that third line, where 1 row makes it a complete
    // table.
    writeBytes(notATable, "65\r\n2\r\n0\r\n1\r\n\r\n5\r\n\r\n6\r\n");
    dialogs_->fileAnswers << notATable;
    at<QPushButton>("LoadFrom")->click();
    QVERIFY(at<ui::ExportTextView>("TextPreView")->isVisible());
    QCOMPARE(at<ui::ExportTextView>("TextPreView")->toPlainText(), QStringLiteral("65\n2\n0\n1\n\n5\n\n6\n"));
    QCOMPARE(at<ui::SpinEdit>("FontIndexStart")->value(), 32);
    QCOMPARE(at<QStatusBar>("StatusBar1")->currentMessage(),
             QStringLiteral("Файл только показан: в нём меньше 9 строк, и это не файл таблицы"));

    const QString oneGlyph = dir.filePath(QStringLiteral("one.txt"));
    writeBytes(oneGlyph, "65\r\n2\r\n1\r\n1\r\n\r\n5\r\n\r\n6\r\n");
    dialogs_->fileAnswers << oneGlyph;
    at<QPushButton>("LoadFrom")->click();
    QCOMPARE(at<ui::SpinEdit>("FontIndexStart")->value(), 65);
    QCOMPARE(at<ui::SpinEdit>("FontIndexEnd")->value(), 65);
    QCOMPARE(at<ui::SpinEdit>("YMax")->value(), 1);
    // The table counts glyphs from 1 and pixel rows from 0. The 6 is the single mask line of the
    // file.
    QCOMPARE(form().document().table().mask(1, 0), core::RowMask(6));
  }

  // A table file that asks for more rows and columns than a table holds opens with what fits,
  // and the status line says what was left out.
  void aTableFileBeyondATableSaysWhatIsLeftOut() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tall.txt"));
    // One glyph of 300 rows with 40 bytes each, that is 320 columns, against limits of 255 rows
    // and 256 columns. The loop writes all 300 * 40 = 12000 mask lines, so the file is complete
    // and only too large, unlike one whose header promises lines that are not there.
    std::string text = "65\r\n2\r\n300\r\n40\r\n\r\n5\r\n\r\n";
    for (int line = 0; line < 300 * 40; ++line) text += "1\r\n";
    writeBytes(file, text);
    dialogs_->fileAnswers << file;
    at<QPushButton>("LoadFrom")->click();
    QCOMPARE(at<ui::SpinEdit>("YMax")->value(), 255);
    QCOMPARE(at<QStatusBar>("StatusBar1")->currentMessage(),
             QStringLiteral("строки 256 … 300 каждого глифа пропущены: таблица держит 255 строк; "
                            "столбцы 257 … 320 каждой строки пропущены: таблица держит 256 столбцов"));
  }

  void copyPutsTheViewOnTheClipboard() {
    at<QPushButton>("PreviewButton")->click();
    QVERIFY(at<ui::ExportTextView>("TextPreView")->isVisible());
    // The typed word shows that the clipboard gets the text as it stands in the view, with edits,
    // and not an export made anew.
    QTest::keyClicks(at<ui::ExportTextView>("TextPreView"), QStringLiteral("typed"));
    at<QPushButton>("CopyInBuffer")->click();
    const QString copied = QApplication::clipboard()->text();
    QCOMPARE(copied, at<ui::ExportTextView>("TextPreView")->toPlainText());
    QVERIFY(copied.contains(QStringLiteral("const PROGMEM byte ARRAY_WIDTH")));
    QVERIFY(copied.contains(QStringLiteral("typed")));
  }

  // Keys the export text does not take go on to the window: its shortcuts (Ctrl+S among them)
  // reach their actions from the rows and from the editor, and a key nothing takes ends there.
  void shortcutsReachTheirActionsFromTheExportText() {
    QTemporaryDir dir;
    at<QPushButton>("PreviewButton")->click();
    auto* view = at<ui::ExportTextView>("TextPreView");
    const QString before = view->toPlainText();
    view->setFocus();
    // Keys go to the widget that has the focus, which may be a part inside the view, so they take
    // the same way up to the window as real key presses.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    // One name is recorded each time a file is asked for, so the size of the list tells whether
    // the shortcut reached its action. With no answer queued the dialog counts as cancelled.
    QCOMPARE(dialogs_->lastNamesOffered.size(), 1);  // Save As asked for a file (cancelled)
    QVERIFY(!view->isEditing());
    QCOMPARE(view->toPlainText(), before);

    // A click on the rows starts editing, so from here on the shortcut has to get past the text
    // editor too.
    QTest::mouseClick(view->rows()->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QVERIFY(view->isEditing());
    const QString first = dir.filePath(QStringLiteral("font.cpp"));
    dialogs_->fileAnswers << first;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QFileInfo::exists(first));

    QTest::mouseClick(view->rows()->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QVERIFY(view->isEditing());
    const QString edited = view->toPlainText();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12, Qt::ControlModifier);  // taken by nothing
    QCOMPARE(view->toPlainText(), edited);
  }

  void pickingAFont() {
    at<QPushButton>("FontSelectButton")->click();
    QVERIFY(at<QListWidget>("FontSelect")->isVisible());
    QListWidget* list = at<QListWidget>("FontSelect");
    // The exact match needs DejaVu Serif to be installed on the machine that runs the tests.
    const auto found = list->findItems(QStringLiteral("DejaVu Serif"), Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    QVERIFY(!list->findItems(QStringLiteral("Default"), Qt::MatchExactly).isEmpty());
    QCOMPARE(found.front()->font().family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(found.front()->font().pointSize(), 12);
    QVERIFY(found.front()->font().bold());
    // The open list takes its own space and pushes the table to the right instead of covering it.
    // The position is mapped to the window, because x() alone is relative to the parent widget.
    QVERIFY(at<QTableView>("FontTable")->mapTo(&form(), QPoint()).x() >= 307);

    // As with the table rows, the item must be in view before its rectangle can be clicked.
    list->scrollToItem(found.front());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
    QCOMPARE(at<QLineEdit>("FontName")->text(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(at<QLineEdit>("FontName")->font().family(), QStringLiteral("DejaVu Serif"));
    QVERIFY(!at<QListWidget>("FontSelect")->isVisible());
    QCOMPARE(form().document().settings().fontName, std::string("DejaVu Serif"));
    QCOMPARE(at<QTableView>("FontTable")->font().family(), QStringLiteral("DejaVu Serif"));

    at<QPushButton>("FontSelectButton")->click();
    at<QPushButton>("FontSelectButton")->click();  // twice: closed again, the name untouched
    QVERIFY(!at<QListWidget>("FontSelect")->isVisible());
    QCOMPARE(at<QLineEdit>("FontName")->text(), QStringLiteral("DejaVu Serif"));
  }
};

// Runs the private slots and accepts function names as arguments, which the read-only test depends
// on when it starts itself again for a single function.
QTEST_MAIN(TopTest)
#include "top_test.moc"
