// An editor that never loses work: strokes, undo and redo, questions before changes or files are
// lost, save names, the keyboard and zoom.
#include <QAbstractButton>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QFile>
#include <QFileInfo>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <iterator>

#include <sys/stat.h>

#include "core/document/document.h"
#include "fake_rasterizer.h"
#include "scripted_dialogs.h"
#include "shown_window.h"
#include "ui/editor_document.h"
#include "ui/export_text_view.h"
#include "ui/pixel_editor.h"
#include "ui/preview_box.h"
#include "ui/sample_preview.h"
#include "ui/spin_edit.h"
#include "ui/top.h"

namespace {

using testing_support::ScriptedDialogs;

// The window over a font of boxes: editing needs glyphs, not FreeType's.
struct Form : testing_support::ShownWindow {
  Form() : ShownWindow(testing_support::boxFont()) {}
  ui::PixelEditor* editor() const { return at<ui::PixelEditor>("EditMemo"); }
  ui::EditorDocument* undo() const { return &window->editorDocument(); }
  const core::Document& document() const { return window->document(); }
  // Every cell the table shows, as text.
  QStringList table() const {
    QStringList cells;
    const QAbstractItemModel* model = at<QTableView>("FontTable")->model();
    for (int r = 0; r < model->rowCount(); ++r) {
      for (int c = 0; c < model->columnCount(); ++c) cells << model->index(r, c).data().toString();
    }
    return cells;
  }
  // Captures, discarding changes when asked about them.
  void capture() const {
    if (window->isWindowModified()) dialogs->saveChoices << ui::SaveChoice::Discard;
    at<QAbstractButton>("BitMapOnTable")->click();
  }
  QPoint centre(int column, int row) const {
    const int size = editor()->cellSize();
    return {column * size + size / 2, row * size + size / 2};
  }
  bool pixel(int column, int row) const {
    return document().table().mask(window->currentRow(), row).pixel(column);
  }
};

void writeBytes(const QString& path, const std::string& bytes) {
  std::ofstream(path.toStdString(), std::ios::binary) << bytes;
}

std::string readBack(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

class EditingTest : public QObject {
  Q_OBJECT

 private slots:
  // Pressing and dragging fast across a row paints every pixel in between, as one undo step;
  // undo restores every pixel.
  void aStrokeIsOneStepAndPaintsWithoutGaps_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("ink");
    QTest::newRow("left paints the opposite of the pressed pixel") << Qt::LeftButton << true;
    QTest::newRow("right clears") << Qt::RightButton << false;
  }
  void aStrokeIsOneStepAndPaintsWithoutGaps() {
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, ink);
    Form form;
    form.editor()->setFixedSize(400, 300);
    form.at<ui::SpinEdit>("XMax")->setValue(32);
    form.capture();
    if (!ink) {  // something to clear: ink the whole row 5 first
      form.at<ui::SpinEdit>("XSize")->setValue(32);
      for (int c = 0; c < 32; ++c) {
        if (!form.pixel(c, 5)) {
          QTest::mousePress(form.editor(), Qt::LeftButton, {}, form.centre(c, 5));
          QTest::mouseRelease(form.editor(), Qt::LeftButton, {}, form.centre(c, 5));
        }
      }
    }
    const QStringList before = form.table();
    const int steps = form.undo()->count();
    QTest::mousePress(form.editor(), button, {}, form.centre(1, 5));
    QTest::mouseMove(form.editor(), form.centre(20, 5));  // one event across 19 pixels
    QTest::mouseMove(form.editor(), form.centre(30, 8));
    QTest::mouseRelease(form.editor(), button, {}, form.centre(30, 8));
    for (int c = 1; c <= 20; ++c) QCOMPARE(form.pixel(c, 5), ink);
    QCOMPARE(form.pixel(30, 8), ink);
    QCOMPARE(form.undo()->count(), steps + 1);
    form.undo()->undo();
    QCOMPARE(form.table(), before);
    form.undo()->redo();
    QCOMPARE(form.pixel(12, 5), ink);
  }

  void aClickWithoutADragTogglesOnePixelOnce() {
    Form form;
    form.editor()->setFixedSize(185, 398);
    form.capture();
    const bool was = form.pixel(2, 3);
    const QStringList before = form.table();
    QTest::mouseClick(form.editor(), Qt::LeftButton, {}, form.centre(2, 3));
    QCOMPARE(form.pixel(2, 3), !was);
    QCOMPARE(form.at<QStatusBar>("StatusBar1")->currentMessage(), QStringLiteral("Изменение в ячейке (2:3)"));
    QCOMPARE(form.undo()->undoText(), QStringLiteral("Переключение пикселя"));
    form.undo()->undo();
    QCOMPARE(form.table(), before);
  }

  // Undo of a capture, of a load and of a settings change restores the table exactly.
  void undoRestoresCapturesLoadsAndSettings() {
    Form form;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("font.txt"));
    writeBytes(file, "65\r\n3\r\n2\r\n4\r\n\r\n5\r\n4\r\n\r\n6\r\n0\r\n0\r\n0\r\n9\r\n0\r\n0\r\n1\r\n7\r\n0\r\n0\r\n0\r\n5\r\n0\r\n0\r\n0\r\n");
    const QStringList start = form.table();
    form.capture();
    QCOMPARE(form.undo()->undoText(), QStringLiteral("Захват"));
    const QStringList captured = form.table();
    form.dialogs->fileAnswers << file;
    form.dialogs->saveChoices << ui::SaveChoice::Discard;
    form.at<QAbstractButton>("LoadFrom")->click();
    QCOMPARE(form.undo()->undoText(), QStringLiteral("Загрузка font.txt"));
    QCOMPARE(form.at<ui::SpinEdit>("XMax")->value(), 32);
    form.at<ui::SpinEdit>("YMax")->setValue(3);
    QCOMPARE(form.undo()->undoText(), QStringLiteral("FONT_Y 2 → 3"));

    form.undo()->undo();
    QCOMPARE(form.at<ui::SpinEdit>("YMax")->value(), 2);
    form.undo()->undo();
    QCOMPARE(form.table(), captured);
    QCOMPARE(form.at<ui::SpinEdit>("XMax")->value(), 8);
    QCOMPARE(form.at<ui::SpinEdit>("FontIndexStart")->value(), 32);
    form.undo()->undo();
    QCOMPARE(form.table(), start);
    QVERIFY(!form.undo()->canUndo());
  }

  // Each setting's change is one undo step named after its control, in the window's language.
  void everySettingNamesItsStep_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("ASCII_END") << "FontIndexEnd" << 200 << QStringLiteral("ASCII_END 255 → 200");
    QTest::newRow("SIZE") << "FontSize" << 14 << QStringLiteral("SIZE 12 → 14");
    QTest::newRow("ДОБАВКА Х") << "AddPixelsX" << 2 << QStringLiteral("ДОБАВКА Х 0 → 2");
  }
  void everySettingNamesItsStep() {
    QFETCH(QString, control);
    QFETCH(int, value);
    QFETCH(QString, text);
    Form form;
    form.at<ui::SpinEdit>(control.toLatin1().constData())->setValue(value);
    QCOMPARE(form.undo()->undoText(), text);
    form.at<QAbstractButton>("Bold")->click();
    QCOMPARE(form.undo()->undoText(), QStringLiteral("B вкл."));
    form.undo()->undo();
    form.undo()->undo();
    QVERIFY(!form.undo()->canUndo());
  }

  // Changes since the last save or load make closing, loading and capturing ask; undoing back to
  // the saved state makes the table clean again.
  void changesAskBeforeTheyAreLost() {
    Form form;
    QTemporaryDir dir;
    QVERIFY(form.window->close());  // nothing to lose: closes
    form.window->show();
    form.capture();
    QVERIFY(form.window->isWindowModified());
    QVERIFY(!form.window->close());  // Cancel: stays open
    QCOMPARE(form.dialogs->questions.size(), 1);

    form.dialogs->fileAnswers << dir.filePath(QStringLiteral("font"));
    form.dialogs->saveChoices << ui::SaveChoice::Save;
    QVERIFY(form.window->close());  // saved first, then closed
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("font.cpp"))));
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("font.cpp.bak"))));
    QVERIFY(!form.window->isWindowModified());
    QCOMPARE(form.window->windowTitle(),
             QStringLiteral("font.cpp[*] — Конвертер векторных и редактор растровых шрифтов для "
                            "микроконтроллерных приложений"));

    form.window->show();
    form.at<ui::SpinEdit>("FontSize")->setValue(14);
    QVERIFY(form.window->isWindowModified());
    // The glyphs are as saved: capturing replaces no work, and asks nothing.
    form.at<QAbstractButton>("BitMapOnTable")->click();
    QCOMPARE(form.dialogs->questions.size(), 2);
    QCOMPARE(form.undo()->undoText(), QStringLiteral("Захват"));
    // A pixel drawn over a capture is a hand correction: capturing again keeps it, and asks nothing.
    QTest::mouseClick(form.editor(), Qt::LeftButton, {}, form.centre(1, 1));
    const std::uint64_t corrected = form.document().table().digest();
    form.at<QAbstractButton>("BitMapOnTable")->click();
    QCOMPARE(form.dialogs->questions.size(), 2);
    QCOMPARE(form.document().table().digest(), corrected);
    QCOMPARE(form.undo()->undoText(), QStringLiteral("Переключение пикселя"));
    for (int step = 0; step < 3; ++step) form.undo()->undo();
    QVERIFY(!form.window->isWindowModified());
    QVERIFY(form.window->close());
    QCOMPARE(form.dialogs->questions.size(), 2);
  }

  // Opening what is no table file, or a save that fails, shows one message and leaves the glyphs,
  // the undo history and the modified mark as they were.
  void failedOpensAndSavesChangeNothing() {
    Form form;
    QTemporaryDir dir;
    form.capture();
    QTest::mouseClick(form.editor(), Qt::LeftButton, {}, form.centre(1, 1));
    const QStringList table = form.table();
    const int steps = form.undo()->count();
    const QString exported = dir.filePath(QStringLiteral("font.cpp"));
    const QString fifo = dir.filePath(QStringLiteral("fifo.txt"));
    QVERIFY(::mkfifo(fifo.toLocal8Bit().constData(), 0600) == 0);
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.txt")));
    const QString big = dir.filePath(QStringLiteral("big.txt"));
    QVERIFY(QFile(big).open(QIODevice::WriteOnly) && QFile::resize(big, (qint64{64} << 20) + 1));
    std::string cppExport = "/*font*/\r\n";  // a C++ export of 9 lines and more
    for (int line = 0; line < 9; ++line) cppExport += ".define ARRAY_WIDTH 1\r\n";
    writeBytes(exported, cppExport);

    const QString folder = dir.filePath(QStringLiteral("folder.txt"));
    const std::pair<QString, QString> files[] = {
        {folder, QStringLiteral("Cannot open file ") + folder + QLatin1Char('.')},
        {fifo, QStringLiteral("Cannot open file ") + fifo + QLatin1Char('.')},
        {big, QStringLiteral("File ") + big + QStringLiteral(" is too large: a font file is at most 64 MiB.")},
        {exported, QStringLiteral("'/*font*/' is not a valid integer value.")},
    };
    for (const auto& [name, message] : files) {
      form.dialogs->saveChoices << ui::SaveChoice::Discard;
      form.dialogs->fileAnswers << name;
      form.at<QAbstractButton>("LoadFrom")->click();
      QCOMPARE(form.dialogs->errors, QStringList{message});
      form.dialogs->errors.clear();
      QCOMPARE(form.table(), table);
      QCOMPARE(form.undo()->count(), steps);
      QCOMPARE(form.undo()->undoText(), QStringLiteral("Переключение пикселя"));
      QVERIFY(form.window->isWindowModified());
    }

    // A save that cannot be written (a name that is no C identifier) fails before it asks for a
    // file; one whose backup cannot be written has written the export first. Either way the
    // changes still count as unsaved.
    form.at<QAbstractButton>("c")->click();
    form.at<QLineEdit>("ExportName")->setText(QStringLiteral("1font"));
    form.at<QAbstractButton>("SaveAs")->click();
    QCOMPARE(form.dialogs->errors,
             QStringList{QStringLiteral("'1font' is no C identifier (letters, digits and _, not starting with a digit)")});
    form.dialogs->errors.clear();
    QCOMPARE(form.dialogs->lastNamesOffered.size(), 4);  // the four opens only
    QVERIFY(form.window->isWindowModified());

    QCOMPARE(form.at<QLineEdit>("ExportName")->text(), QString());  // refused: the document's name again
    form.at<QAbstractButton>("Cpp")->click();
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("font.cpp.bak")));
    form.dialogs->fileAnswers << exported;
    form.at<QAbstractButton>("SaveAs")->click();
    QCOMPARE(form.dialogs->errors, QStringList{QStringLiteral("Cannot create file ") + exported + QStringLiteral(".bak.")});
    QVERIFY(readBack(exported).starts_with("/*"));
    QVERIFY(form.window->isWindowModified());
    QCOMPARE(form.undo()->count(), steps + 2);  // the two formats chosen, each a step
    QCOMPARE(form.undo()->undoText(), QStringLiteral("Формат FOR C++"));
  }

  // A save in a format gets that format's extension unless one of its own was typed, so that an
  // export never replaces a table file; replacing a file asks first.
  void savesGetTheFormatsExtensionAndAskBeforeReplacing_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("C++, no extension") << "Cpp" << "font" << "font.cpp";
    QTest::newRow("C++, a header") << "Cpp" << "font.H" << "font.H";
    QTest::newRow("C++ over a backup") << "Cpp" << "second.h.bak" << "second.h.bak.cpp";
    QTest::newRow("ASM include") << "Asm" << "font.inc" << "font.inc";
    QTest::newRow("TXT") << "BIN" << "table" << "table.txt";
  }
  void savesGetTheFormatsExtensionAndAskBeforeReplacing() {
    QFETCH(QString, format);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    Form form;
    QTemporaryDir dir;
    form.at<QAbstractButton>(format.toLatin1().constData())->click();
    form.dialogs->fileAnswers << dir.filePath(typed);
    form.at<QAbstractButton>("SaveAs")->click();
    QVERIFY(QFileInfo::exists(dir.filePath(written)));
    QVERIFY(QFileInfo::exists(dir.filePath(written + QStringLiteral(".bak"))));
    QCOMPARE(form.dialogs->overwriteAsked, QStringList());

    std::ofstream(dir.filePath(written).toStdString()) << "mine";
    form.dialogs->overwrite = false;
    form.dialogs->fileAnswers << dir.filePath(typed);
    form.at<QAbstractButton>("SaveAs")->click();
    QCOMPARE(form.dialogs->overwriteAsked, QStringList{dir.filePath(written)});
    std::ifstream in(dir.filePath(written).toStdString());
    QCOMPARE(std::string(std::istreambuf_iterator<char>(in), {}), std::string("mine"));
    QCOMPARE(form.dialogs->errors, QStringList());
  }

  // Every export the window saves opens again from Файл → Недавние файлы: the same table, and
  // the format chosen as it was saved, ready to be saved again.
  void everyExportOpensAgainFromTheRecentFiles() {
    Form form;
    QTemporaryDir dir;
    form.window->setStateStore(std::make_unique<QSettings>(dir.filePath(QStringLiteral("state.ini")), QSettings::IniFormat));
    form.capture();
    auto* recent = form.window->findChild<QMenu*>(QStringLiteral("RecentFiles"));
    for (const char* button : {"Cpp", "Asm", "BIN", "c", "avr-asm", "gfx", "bdf"}) {
      const QString name = dir.filePath(QStringLiteral("font_") + QString::fromLatin1(button).toLower());
      form.at<QAbstractButton>(button)->click();
      form.dialogs->fileAnswers << name;
      form.at<QAbstractButton>("SaveAs")->click();
      const QStringList table = form.table();
      // Another format chosen and the table changed, so that the opening has all to restore.
      form.at<QAbstractButton>(button == std::string("Cpp") ? "Asm" : "Cpp")->click();
      form.capture();
      form.at<ui::SpinEdit>("YMax")->setValue(9);
      form.dialogs->saveChoices << ui::SaveChoice::Discard;
      QVERIFY(!recent->actions().isEmpty());
      QAction* entry = recent->actions().front();
      QVERIFY(entry->data().toString().startsWith(name));
      entry->trigger();
      QCOMPARE(form.dialogs->errors, QStringList());
      QCOMPARE(form.table(), table);
      QVERIFY(form.at<QAbstractButton>(button == std::string("BIN") ? "Cpp" : button)->isChecked());
      QVERIFY(form.undo()->undoText().startsWith(QStringLiteral("Загрузка font_")));
      QVERIFY(!form.window->isWindowModified());
    }
  }

  void theKeyboardMovesACursorTogglesAndShifts() {
    Form form;
    form.editor()->setFixedSize(185, 398);
    form.capture();
    form.editor()->setFocus();
    QTest::keyClick(form.editor(), Qt::Key_Right);
    QTest::keyClick(form.editor(), Qt::Key_Right);
    QTest::keyClick(form.editor(), Qt::Key_Down);
    QCOMPARE(form.editor()->cursor(), (core::GlyphPixel{2, 1}));
    const bool was = form.pixel(2, 1);
    QTest::keyClick(form.editor(), Qt::Key_Space);
    QCOMPARE(form.pixel(2, 1), !was);
    const core::RowMask row = form.document().table().mask(1, 1);
    QTest::keyClick(form.editor(), Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(form.document().table().mask(1, 1), core::RowMask(row.narrowValue() >> 1));
    QCOMPARE(form.undo()->undoText(), QStringLiteral("Сдвиг влево"));
  }

  // The sample line is drawn from the table's own glyphs at their widths, and follows every edit.
  void theSampleLineShowsTheTablesGlyphs() {
    Form form;
    form.at<ui::SpinEdit>("FontIndexEnd")->setValue(70);  // 'Б' lies outside: a gap
    form.capture();
    auto* sample = form.at<ui::SamplePreview>("SamplePreview");
    form.at<QLineEdit>("SampleText")->setText(QStringLiteral("AБB"));
    const int a = form.document().table().width('A' - 31), b = form.document().table().width('B' - 31);
    QImage image = sample->render();
    QCOMPARE(image.width(), a + 3 + b);
    QCOMPARE(image.height(), 12);
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < b; ++x) {
        const bool ink = form.document().table().mask('B' - 31, y).pixel(x);
        QCOMPARE(image.pixelColor(a + 3 + x, y) == QColor(Qt::black), ink);
      }
    }
    // An edit of 'A' shows at once.
    form.at<QTableView>("FontTable")->selectRow('A' - 32);
    QTest::mouseClick(form.editor(), Qt::LeftButton, {}, form.centre(0, 0));
    QCOMPARE(sample->render().pixelColor(0, 0) == QColor(Qt::black), form.pixel(0, 0));
    QVERIFY(sample->render() != image);
  }

  void theStripZoomsByWholePixels() {
    Form form;
    auto* strip = form.at<ui::PreviewBox>("PreView");
    const int fitted = strip->image().width();
    strip->setFocus();
    QTest::keyClick(strip, Qt::Key_Equal, Qt::ControlModifier);
    const int scale = strip->height() / 12 + 1;
    QCOMPARE(strip->image().width(), strip->width() / scale);
    QVERIFY(strip->image().width() < fitted);
    QTest::keyClick(strip, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(strip->image().width(), fitted);
  }

  // The window offers what the command line does: every format, a name, a layout, a baseline.
  void everyFormatAndItsChoicesInTheWindow() {
    Form form;
    QTemporaryDir dir;
    auto* view = form.at<ui::ExportTextView>("TextPreView");
    form.at<QAbstractButton>("gfx")->click();
    form.at<QAbstractButton>("PreviewButton")->click();  // commits every control: "авто" stays
    QCOMPARE(form.at<ui::SpinEdit>("ExportBaseline")->value(), -1);
    QVERIFY(!form.at("ExportLayout")->isEnabled());
    QVERIFY(form.at("ExportBaseline")->isEnabled());
    form.at<QLineEdit>("ExportName")->setText(QStringLiteral("big"));
    form.at<ui::SpinEdit>("ExportBaseline")->setValue(10);
    form.at<QAbstractButton>("PreviewButton")->click();
    QVERIFY(view->toPlainText().contains(QStringLiteral("const GFXfont big PROGMEM")));
    QVERIFY(view->toPlainText().contains(QStringLiteral("baseline at row 10")));

    form.at<QAbstractButton>("c")->click();
    QVERIFY(form.at("ExportLayout")->isEnabled());
    form.at<QComboBox>("ExportLayout")->setCurrentIndex(2);
    form.at<QAbstractButton>("PreviewButton")->click();
    QVERIFY(view->toPlainText().contains(QStringLiteral("#define BIG_LAYOUT 2")));

    form.at<QLineEdit>("ExportName")->clear();  // the name comes from the file saved
    form.dialogs->fileAnswers << dir.filePath(QStringLiteral("clock digits"));
    form.at<QAbstractButton>("SaveAs")->click();
    std::ifstream in(dir.filePath(QStringLiteral("clock digits.h")).toStdString());
    const std::string saved(std::istreambuf_iterator<char>(in), {});
    QVERIFY(saved.find("clock_digits_bitmap") != std::string::npos);

    form.at<QLineEdit>("ExportName")->setText(QStringLiteral("9lives"));
    form.at<QAbstractButton>("PreviewButton")->click();
    QCOMPARE(form.dialogs->errors,
             QStringList{QStringLiteral("'9lives' is no C identifier (letters, digits and _, not starting with a digit)")});
  }

  // The window remembers where it was (folders, recent files) and how it shows things (the
  // sample line, the automatic text); the font, its shape, its export and the hand corrections
  // are a project's, saved and opened again from the recent files.
  void theWindowRemembersItsPlaceAndAProjectTheFont() {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("state.ini"));
    const QString project = dir.filePath(QStringLiteral("digits.rfont"));
    bool corrected = false;  // the corner pixel of '0' as the hand correction left it
    {
      Form form;
      form.window->setStateStore(std::make_unique<QSettings>(ini, QSettings::IniFormat));
      form.at<ui::SpinEdit>("FontIndexStart")->setValue(48);
      form.at<ui::SpinEdit>("FontIndexEnd")->setValue(57);
      form.at<ui::SpinEdit>("FontSize")->setValue(14);
      form.at<ui::SpinEdit>("YMax")->setValue(16);
      form.at<ui::SpinEdit>("XMax")->setValue(24);
      form.at<QAbstractButton>("Bold")->click();
      form.at<QComboBox>("CodePage")->setCurrentIndex(static_cast<int>(core::CodePageId::Koi8R));
      form.at<QLineEdit>("FontName")->setText(QStringLiteral("DejaVu Serif"));
      QTest::keyClick(form.at("FontName"), Qt::Key_Return);
      form.capture();
      const bool captured = form.document().table().mask(1, 0).pixel(0);
      QTest::mouseClick(form.editor(), Qt::LeftButton, {}, form.centre(0, 0));  // a hand correction
      corrected = form.document().table().mask(1, 0).pixel(0);
      QCOMPARE(corrected, !captured);
      form.at<QAbstractButton>("c")->click();
      form.at<QLineEdit>("ExportName")->setText(QStringLiteral("digits"));
      form.at<QComboBox>("ExportLayout")->setCurrentIndex(1);
      form.window->findChild<QAction*>(QStringLiteral("AutoRefresh"))->setChecked(true);
      form.at<QLineEdit>("SampleText")->setText(QStringLiteral("0123"));
      form.dialogs->fileAnswers << dir.filePath(QStringLiteral("digits"));
      form.window->findChild<QAction*>(QStringLiteral("SaveProjectAs"))->trigger();
      QCOMPARE(form.dialogs->errors, QStringList());
      QVERIFY(!form.window->isWindowModified());
      QVERIFY(form.window->windowTitle().startsWith(QStringLiteral("digits.rfont")));
      QVERIFY(QFileInfo::exists(project));
      QVERIFY(form.window->close());
    }
    Form again;
    again.window->setStateStore(std::make_unique<QSettings>(ini, QSettings::IniFormat));
    const core::Settings& settings = again.document().settings();
    const core::Settings start;
    QCOMPARE(settings.size.value(), start.size.value());  // the window keeps no font
    QCOMPARE(settings.fontName, start.fontName);
    QVERIFY(again.at<QAbstractButton>("Cpp")->isChecked());
    QVERIFY(again.window->findChild<QAction*>(QStringLiteral("AutoRefresh"))->isChecked());
    QCOMPARE(again.at<QLineEdit>("SampleText")->text(), QStringLiteral("0123"));
    auto* recent = again.window->findChild<QMenu*>(QStringLiteral("RecentFiles"));
    QVERIFY(recent && recent->isEnabled());
    QCOMPARE(recent->actions().front()->data().toString(), QFileInfo(project).absoluteFilePath());
    recent->actions().front()->trigger();
    QCOMPARE(again.dialogs->errors, QStringList());
    QCOMPARE(settings.size.value(), 14);
    QCOMPARE(settings.fontY.value(), 16);
    QCOMPARE(settings.fontXMax.value(), 24);
    QCOMPARE(settings.asciiStart.value(), 48);
    QCOMPARE(settings.asciiEnd.value(), 57);
    QVERIFY(settings.bold);
    QCOMPARE(settings.codePage, core::CodePageId::Koi8R);
    QCOMPARE(settings.fontName, std::string("DejaVu Serif"));
    QCOMPARE(again.at<QLineEdit>("FontName")->text(), QStringLiteral("DejaVu Serif"));
    QVERIFY(again.at<QAbstractButton>("c")->isChecked());
    QCOMPARE(again.at<QLineEdit>("ExportName")->text(), QStringLiteral("digits"));
    QCOMPARE(again.at<QComboBox>("ExportLayout")->currentIndex(), 1);
    QCOMPARE(again.document().table().mask(1, 0).pixel(0), corrected);  // the correction over the capture
    QCOMPARE(again.undo()->undoText(), QStringLiteral("Открытие проекта digits.rfont"));
    QVERIFY(!again.window->isWindowModified());
    QVERIFY(again.window->windowTitle().startsWith(QStringLiteral("digits.rfont")));
  }

  // A damaged or hostile settings file: every value that is not what the window stores falls
  // back to its start value, nothing out of range reaches a control or an index, and the window
  // always starts.
  void damagedStateFallsBackToStartValues() {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("state.ini"));
    {
      QSettings store(ini, QSettings::IniFormat);
      QWidget huge;
      huge.setGeometry(0, 0, 32000, 32000);
      store.setValue(QStringLiteral("window/geometry"), huge.saveGeometry());
      store.setValue(QStringLiteral("export/format"), QStringLiteral("bogus"));
      store.setValue(QStringLiteral("export/layout"), 5);
      store.setValue(QStringLiteral("export/baseline"), 9999);
      store.setValue(QStringLiteral("export/name"), QStringLiteral("int"));
      store.setValue(QStringLiteral("range/start"), QStringLiteral("abc"));
      store.setValue(QStringLiteral("range/end"), 300);
      store.setValue(QStringLiteral("shape/fontY"), -4);
      store.setValue(QStringLiteral("shape/fontXMax"), 12);
      store.setValue(QStringLiteral("font/size"), 1e9);
      store.setValue(QStringLiteral("font/name"), QString(100000, QLatin1Char('W')));
      store.setValue(QStringLiteral("folders/open"), dir.filePath(QStringLiteral("missing")));
    }
    {
      // A hundred thousand recent files, written as QSettings writes a list: its own writer takes
      // minutes over so long a line under the address sanitizer, whose realloc always moves.
      std::ofstream file(QFile::encodeName(dir.filePath(QStringLiteral("state.ini"))).toStdString(), std::ios::app);
      file << "\n[General]\nrecent=";
      for (int i = 0; i < 100000; ++i) {
        file << (i ? ", " : "") << QFile::encodeName(dir.filePath(QStringLiteral("f%1.txt").arg(i))).toStdString();
      }
      file << "\n";
    }
    Form form;
    form.window->setStateStore(std::make_unique<QSettings>(ini, QSettings::IniFormat));
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    QVERIFY(form.window->width() <= std::max(screen.width(), 1084));  // its start size or less
    QVERIFY(form.window->height() <= std::max(screen.height(), 750));
    const core::Settings& settings = form.document().settings();
    const core::Settings start;
    QCOMPARE(settings.asciiStart.value(), start.asciiStart.value());
    QCOMPARE(settings.asciiEnd.value(), start.asciiEnd.value());
    QCOMPARE(settings.fontY.value(), start.fontY.value());
    QCOMPARE(settings.fontXMax.value(), start.fontXMax.value());
    QCOMPARE(settings.size.value(), start.size.value());
    QCOMPARE(settings.fontName, start.fontName);
    QVERIFY(form.at<QAbstractButton>("Cpp")->isChecked());
    QCOMPARE(form.at<QComboBox>("ExportLayout")->currentIndex(), 0);
    QCOMPARE(form.at<ui::SpinEdit>("ExportBaseline")->value(), -1);
    QCOMPARE(form.at<QLineEdit>("ExportName")->text(), QString());
    QCOMPARE(form.window->findChild<QMenu*>(QStringLiteral("RecentFiles"))->actions().size(), 8);
    form.at<QAbstractButton>("c")->click();
    form.at<QAbstractButton>("PreviewButton")->click();
    QVERIFY(form.dialogs->errors.isEmpty());
    QVERIFY(form.at<ui::ExportTextView>("TextPreView")->rows()->bytes().find("_LAYOUT 0\n") != std::string::npos);
  }

  // Zoomed, squares stay whole cells: the pixel drawn under a square's centre is that pixel.
  void zoomKeepsSquaresWholeAndAligned() {
    Form form;
    form.editor()->setFixedSize(185, 398);
    form.capture();
    const int fit = form.editor()->cellSize();
    form.editor()->setFocus();
    QTest::keyClick(form.editor(), Qt::Key_Equal, Qt::ControlModifier);
    QVERIFY(form.editor()->cellSize() > fit);
    form.editor()->setMinimumSize(0, 0);
    form.editor()->setFixedSize(400, 500);
    const QImage image = form.editor()->grab().toImage();
    for (int r = 0; r < 12; ++r) {
      for (int c = 0; c < 8; ++c) {
        const QColor drawn = image.pixelColor(form.centre(c, r));
        const int width = form.document().table().width(form.window->currentRow());
        const bool ink = drawn.lightness() < (c < width ? 128 : 160);
        QCOMPARE(ink, form.pixel(c, r));
      }
    }
    QTest::keyClick(form.editor(), Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(form.editor()->zoomLevel(), 0);
  }
};

QTEST_MAIN(EditingTest)
#include "editing_test.moc"
