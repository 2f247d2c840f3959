// The window's speed, offscreen: a settings change until table, offset and strip are current,
// the export text shown, copied and saved at start values and at the largest table, a stroke of
// the editor and undoing a capture at the largest shape, loading big files, and the start until
// the first shown window.
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>

#include "core/document.h"
#include "core/export_format.h"
#include "core/glyph_table.h"
#include "core/settings.h"
#include "ui/editor_document.h"
#include "ui/pixel_editor.h"

#include "scripted_dialogs.h"
#include "ui/export_text_view.h"
#include "ui/spin_edit.h"
#include "ui/top.h"

// The process's resident memory now.
long residentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

class UiBench : public QObject {
  Q_OBJECT

 private slots:
  void settingsChange() {
    ui::TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* fontY = form.findChild<ui::SpinEdit*>(QStringLiteral("YMax"));
    int height = 12;
    QBENCHMARK {
      height = height == 12 ? 13 : 12;
      fontY->setValue(height);  // runs the whole refresh before it returns
    }
    QCOMPARE(form.document().settings().columnCount(), height + 3);
  }

  // A stroke across a whole 256-pixel row of a glyph 255 rows high: each mouse event applied
  // and the editor repainted. 200 events a second leave 5 ms for each.
  void strokeAcrossAWideRow() {
    auto dialogs = std::make_unique<testing_support::ScriptedDialogs>();
    auto* script = dialogs.get();
    ui::TForm1 form(std::move(dialogs));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.findChild<ui::SpinEdit*>(QStringLiteral("FontIndexEnd"))->setValue(40);
    form.findChild<ui::SpinEdit*>(QStringLiteral("YMax"))->setValue(255);
    form.findChild<ui::SpinEdit*>(QStringLiteral("XMax"))->setValue(256);
    script->saveChoices << ui::SaveChoice::Discard;
    form.findChild<QAbstractButton*>(QStringLiteral("BitMapOnTable"))->click();
    auto* editor = form.findChild<ui::PixelEditor*>(QStringLiteral("EditMemo"));
    editor->setFixedSize(1030, 1025);  // 4 pixels a square
    const int size = editor->cellSize();
    QCOMPARE(size, 4);
    const auto at = [&](int column) { return QPoint(column * size + 2, 100 * size + 2); };
    QElapsedTimer timer;
    int column = 0;
    QBENCHMARK {
      QTest::mousePress(editor, Qt::LeftButton, {}, at(0));
      timer.start();
      for (column = 1; column < 256; ++column) {
        QTest::mouseMove(editor, at(column));
        editor->repaint();
      }
      qInfo("one paint step applied and drawn: %.3f ms", static_cast<double>(timer.nsecsElapsed()) / 1e6 / 255);
      QTest::mouseRelease(editor, Qt::LeftButton, {}, at(255));
    }
    const core::RowMask row = form.document().table().mask(1, 100);
    for (int c = 0; c < 256; ++c) QVERIFY(row.pixel(c) == row.pixel(0));  // no pixel dropped
  }

  // Undo, then redo, of a capture at the largest shape: codes 0-255, FONT_Y 255, FONT_X_MAX
  // 256, SIZE 180, until the views are current.
  void undoAndRedoACapture() {
    auto dialogs = std::make_unique<testing_support::ScriptedDialogs>();
    auto* script = dialogs.get();
    ui::TForm1 form(std::move(dialogs));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.findChild<ui::SpinEdit*>(QStringLiteral("FontIndexStart"))->setValue(0);
    form.findChild<ui::SpinEdit*>(QStringLiteral("YMax"))->setValue(255);
    form.findChild<ui::SpinEdit*>(QStringLiteral("XMax"))->setValue(256);
    form.findChild<ui::SpinEdit*>(QStringLiteral("FontSize"))->setValue(180);
    script->saveChoices << ui::SaveChoice::Discard;
    form.findChild<QAbstractButton*>(QStringLiteral("BitMapOnTable"))->click();
    ui::EditorDocument* undo = &form.editorDocument();
    QCOMPARE(undo->undoText(), QStringLiteral("Захват"));
    QBENCHMARK {
      undo->undo();
      QCoreApplication::processEvents();
      undo->redo();
      QCoreApplication::processEvents();
    }
  }

  // The undo history's memory at the largest shape: twenty distinct captures (each at another
  // SIZE), with the resident memory of the process before and after. The history keeps within
  // its 32 MiB budget by dropping its oldest steps.
  void undoMemoryAfterTwentyCaptures() {
    auto dialogs = std::make_unique<testing_support::ScriptedDialogs>();
    auto* script = dialogs.get();
    ui::TForm1 form(std::move(dialogs));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.findChild<ui::SpinEdit*>(QStringLiteral("FontIndexStart"))->setValue(0);
    form.findChild<ui::SpinEdit*>(QStringLiteral("YMax"))->setValue(255);
    form.findChild<ui::SpinEdit*>(QStringLiteral("XMax"))->setValue(256);
    const long before = residentKiB();
    auto* size = form.findChild<ui::SpinEdit*>(QStringLiteral("FontSize"));
    for (int capture = 0; capture < 20; ++capture) {
      size->setValue(180 - capture);
      script->saveChoices << ui::SaveChoice::Discard;
      form.findChild<QAbstractButton*>(QStringLiteral("BitMapOnTable"))->click();
    }
    const long after = residentKiB();
    qInfo("undo memory after 20 captures at the largest shape: history %.1f MiB in %d steps%s; "
          "resident %ld -> %ld MiB (+%ld MiB)",
          static_cast<double>(form.editorDocument().historyBytes()) / (1 << 20), form.editorDocument().count(),
          form.editorDocument().historyShortened() ? ", oldest dropped" : "", before / 1024, after / 1024,
          (after - before) / 1024);
  }

  // ПРОСМОТР, КОПИРОВАТЬ В БУФФЕР and СОХРАНИТЬ until the text view has painted the text.
  void exportCommands_data() {
    QTest::addColumn<bool>("largest");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("button");
    for (const bool largest : {false, true}) {
      for (const char* format : {"Cpp", "BIN"}) {
        for (const char* button : {"PreviewButton", "CopyInBuffer", "SaveAs"}) {
          const QByteArray name = QByteArray(largest ? "largest " : "start ") + format + " " + button;
          QTest::newRow(name.constData()) << largest << QString::fromLatin1(format)
                                          << QString::fromLatin1(button);
        }
      }
    }
  }
  void exportCommands() {
    QFETCH(bool, largest);
    QFETCH(QString, format);
    QFETCH(QString, button);
    auto dialogs = std::make_unique<testing_support::ScriptedDialogs>();
    auto* script = dialogs.get();
    ui::TForm1 form(std::move(dialogs));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    if (largest) {  // codes 0-255, FONT_Y 255, FONT_X_MAX 256
      script->saveChoices << ui::SaveChoice::Discard;
      form.findChild<ui::SpinEdit*>(QStringLiteral("FontIndexStart"))->setValue(0);
      form.findChild<ui::SpinEdit*>(QStringLiteral("YMax"))->setValue(255);
      form.findChild<ui::SpinEdit*>(QStringLiteral("XMax"))->setValue(256);
    }
    form.findChild<QRadioButton*>(format)->setChecked(true);
    auto* command = form.findChild<QAbstractButton*>(button);
    auto* view = form.findChild<ui::ExportTextView*>(QStringLiteral("TextPreView"));
    if (button == QLatin1String("CopyInBuffer")) form.findChild<QAbstractButton*>(QStringLiteral("PreviewButton"))->click();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("font.txt"));
    QBENCHMARK {
      script->fileAnswers = QStringList{file};
      command->click();
      view->rows()->viewport()->repaint();
    }
    QVERIFY(view->isVisible());
    QCOMPARE(script->errors, QStringList());
  }

  // ЗАГРУЗИТЬ of the largest table the program writes (codes 0-255, FONT_Y 255, FONT_X_MAX
  // 256: 2.09 M lines of three-digit bytes, 10.4 MB) and of a 64 MiB file of line breaks, each
  // in a fresh process: the time from the click until the view has painted, and peak memory.
  void loadFiles() {
    QTemporaryDir dir;
    const QString largest = dir.filePath(QStringLiteral("largest.txt"));
    {
      core::Settings settings;
      settings.asciiStart.set(0);
      settings.fontY.set(255);
      settings.fontXMax.set(256);
      core::Edit edit{settings, {}};
      std::mt19937 random(1);
      for (int row = 1; row <= 256; ++row) {
        edit.cells.push_back({core::kWidthColumn, row, core::RowMask(200)});
        for (int i = 0; i < 255; ++i) {
          core::RowMask mask;  // three-digit bytes: 100 ... 255
          for (int j = 0; j < 32; ++j) mask.add(100 + static_cast<int>(random() % 156), 8 * j);
          edit.cells.push_back({core::kFirstMaskColumn + i, row, mask});
        }
      }
      core::Document document;
      document.apply(edit);
      std::ofstream(largest.toStdString(), std::ios::binary) << core::tableFileFormat().write(document, {});
    }
    const QString breaks = dir.filePath(QStringLiteral("breaks.txt"));
    std::ofstream(breaks.toStdString(), std::ios::binary) << std::string(std::size_t{64} << 20, '\n');
    for (const QString& file : {largest, breaks}) {
      QProcess process;
      process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--load"), file});
      QVERIFY(process.waitForFinished(60000));
      QCOMPARE(process.exitCode(), 0);
      qInfo("%s (%lld bytes): %s", qPrintable(QFileInfo(file).fileName()), QFileInfo(file).size(),
            process.readAllStandardOutput().trimmed().constData());
    }
  }

  // A whole process: this program started again, showing the window and leaving.
  void startToFirstShownWindow() {
    QList<qint64> times;
    for (int run = 0; run < 11; ++run) {
      QElapsedTimer timer;
      timer.start();
      QProcess process;
      process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--first-window")});
      QVERIFY(process.waitForFinished(10000));
      QCOMPARE(process.exitCode(), 0);
      times << timer.elapsed();
    }
    std::sort(times.begin(), times.end());
    qInfo("start to first shown window, median of 11 processes: %lld ms", times[5]);
  }
};

// With --load FILE: start, show the window, load FILE, and tell how long the load took until the
// view had painted, and the process's peak memory.
int loadOnce(int argc, char** argv) {
  QApplication application(argc, argv);
  auto dialogs = std::make_unique<testing_support::ScriptedDialogs>();
  dialogs->fileAnswers << QString::fromLocal8Bit(argv[2]);
  ui::TForm1 form(std::move(dialogs));
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) return 1;
  QElapsedTimer timer;
  timer.start();
  form.findChild<QAbstractButton*>(QStringLiteral("LoadFrom"))->click();
  form.findChild<ui::ExportTextView*>(QStringLiteral("TextPreView"))->rows()->viewport()->repaint();
  const qint64 elapsed = timer.elapsed();
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  std::printf("load until painted %lld ms, peak memory %ld MiB\n", elapsed, usage.ru_maxrss / 1024);
  return 0;
}

// With --first-window: start, show the window, and leave as soon as it is exposed.
int main(int argc, char** argv) {
  if (argc > 2 && qstrcmp(argv[1], "--load") == 0) return loadOnce(argc, argv);
  if (argc > 1 && qstrcmp(argv[1], "--first-window") == 0) {
    QApplication application(argc, argv);
    ui::TForm1 form;
    form.show();
    return QTest::qWaitForWindowExposed(&form) ? 0 : 1;
  }
  QApplication application(argc, argv);
  UiBench bench;
  return QTest::qExec(&bench, argc, argv);
}
#include "ui_bench.moc"
