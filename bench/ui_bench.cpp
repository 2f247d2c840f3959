// The window, offscreen, with Google Benchmark: each user action at the start values and at the
// largest table (codes 0-255, FONT_Y 255, FONT_X_MAX 256, SIZE 180, captured), timed until the
// views it touches are current and painted; the undo history's memory; and, in fresh processes,
// the start to the first shown window and loading the largest file.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>

#include "core/text/code_page.h"
#include "core/document/document.h"
#include "core/formats/export_format.h"
#include "core/document/glyph_table.h"
#include "core/document/settings.h"
#include "scripted_dialogs.h"
#include "ui/editor_document.h"
#include "ui/export_text_view.h"
#include "ui/pixel_editor.h"
#include "ui/preview_box.h"
#include "ui/spin_edit.h"
#include "ui/top.h"

namespace {

// The process's resident memory now.
long residentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// The window shown offscreen, answering its questions from a script.
struct Window {
  testing_support::ScriptedDialogs* script;
  std::unique_ptr<ui::TForm1> form;

  explicit Window(bool largest = false) {
    auto dialogs = std::make_unique<testing_support::ScriptedDialogs>();
    script = dialogs.get();
    form = std::make_unique<ui::TForm1>(std::move(dialogs));
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) qFatal("no window");
    if (!largest) return;
    spin("FontIndexStart")->setValue(0);
    spin("YMax")->setValue(255);
    spin("XMax")->setValue(256);
    spin("FontSize")->setValue(180);
    capture();
  }
  template <typename T = QWidget>
  T* at(const char* name) const {
    return form->findChild<T*>(QLatin1String(name));
  }
  ui::SpinEdit* spin(const char* name) const { return at<ui::SpinEdit>(name); }
  ui::EditorDocument& doc() const { return form->editorDocument(); }
  ui::ExportTextView* view() const { return at<ui::ExportTextView>("TextPreView"); }
  void capture() const {
    script->saveChoices << ui::SaveChoice::Discard;
    at<QAbstractButton>("BitMapOnTable")->click();
  }
  void click(const char* name) const { at<QAbstractButton>(name)->click(); }
  // Everything the last action asked to be drawn, drawn.
  void paint() const {
    form->repaint();
    QCoreApplication::processEvents();
  }
};

void largestOrStart(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgName("largest")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}

// A setting committed (FONT_Y one up or down) until table, offset and strip are current.
void settingsChange(benchmark::State& state) {
  const bool largest = state.range(0) != 0;
  Window window(largest);
  ui::SpinEdit* fontY = window.spin("YMax");
  const int base = fontY->value();
  for (auto _ : state) {
    fontY->setValue(fontY->value() == base ? base - 1 : base);
    window.paint();
  }
}
BENCHMARK(settingsChange)->Apply(largestOrStart);

// The code page switched (Windows-1251 and KOI8-R in turn) until table, offset and strip are
// current: every character the window shows is another one.
void codePageChange(benchmark::State& state) {
  const bool largest = state.range(0) != 0;
  Window window(largest);
  auto* page = window.at<QComboBox>("CodePage");
  const int cp1251 = page->currentIndex(), koi8r = static_cast<int>(core::CodePageId::Koi8R);
  for (auto _ : state) {
    page->setCurrentIndex(page->currentIndex() == cp1251 ? koi8r : cp1251);
    window.paint();
  }
}
BENCHMARK(codePageChange)->Apply(largestOrStart);

// One step of a stroke across a row of the widest glyph (256 columns, 255 rows): the pixels
// applied as one undo step and the editor drawn (4 screen pixels a square).
void strokeStep(benchmark::State& state) {
  Window window(true);
  window.at<QTableView>("FontTable")->setFocus();
  auto* editor = window.at<ui::PixelEditor>("EditMemo");
  editor->setFixedSize(1030, 1025);
  const int size = editor->cellSize();
  const auto at = [&](int column) { return QPoint(column * size + size / 2, 100 * size + size / 2); };
  QTest::mousePress(editor, Qt::LeftButton, {}, at(0));
  int column = 0;
  for (auto _ : state) {
    column = column % 255 + 1;
    QTest::mouseMove(editor, at(column));
    editor->repaint();
  }
  QTest::mouseRelease(editor, Qt::LeftButton, {}, at(column));
  state.counters["square px"] = size;
}
BENCHMARK(strokeStep)->Unit(benchmark::kMillisecond);

// Undo, then redo, of the largest capture, until the views are current: per undo or redo.
void undoRedoCapture(benchmark::State& state) {
  Window window(true);
  ui::SpinEdit* size = window.spin("FontSize");
  size->setValue(170);
  window.capture();  // a capture that replaces every glyph of the largest table
  for (auto _ : state) {
    window.doc().undo();
    window.paint();
    window.doc().redo();
    window.paint();
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(undoRedoCapture)->Unit(benchmark::kMillisecond);

// ЗАГРУЗИТЬ В ТАБЛИЦУ over a table with three hand corrections (a pixel set in three glyphs),
// which the capture puts over the new glyphs again, until the views are current.
void captureWithCorrections(benchmark::State& state) {
  const bool largest = state.range(0) != 0;
  Window window(largest);
  if (!largest) window.capture();
  ui::EditorDocument& document = window.doc();
  document.perform(QStringLiteral("Поправки"), [&] {
    for (const int row : {34, 50, 66}) {
      core::RowMask mask = document.table().mask(row, 1);
      mask.setPixel(1, !mask.pixel(1));
      document.apply({std::nullopt, {{core::kFirstMaskColumn + 1, row, mask}}});
    }
  });
  window.script->questions.clear();  // those of the first capture
  for (auto _ : state) {
    window.click("BitMapOnTable");
    window.paint();
  }
  if (!window.script->questions.isEmpty()) state.SkipWithError("the capture asked a question");
}
BENCHMARK(captureWithCorrections)->Apply(largestOrStart);

// ПРОСМОТР, КОПИРОВАТЬ В БУФФЕР and СОХРАНИТЬ in C++ and TXT, until the view has painted.
void exportCommand(benchmark::State& state, const char* format, const char* button) {
  const bool largest = state.range(0) != 0;
  Window window(largest);
  window.at<QRadioButton>(format)->setChecked(true);
  if (qstrcmp(button, "CopyInBuffer") == 0) window.click("PreviewButton");
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("font.txt"));
  for (auto _ : state) {
    window.script->fileAnswers = QStringList{file};
    window.click(button);
    window.view()->rows()->viewport()->repaint();
  }
  if (!window.script->errors.isEmpty()) state.SkipWithError("the command failed");
}
BENCHMARK_CAPTURE(exportCommand, cpp_preview, "Cpp", "PreviewButton")->Apply(largestOrStart);
BENCHMARK_CAPTURE(exportCommand, cpp_copy, "Cpp", "CopyInBuffer")->Apply(largestOrStart);
BENCHMARK_CAPTURE(exportCommand, cpp_save, "Cpp", "SaveAs")->Apply(largestOrStart);
BENCHMARK_CAPTURE(exportCommand, txt_preview, "BIN", "PreviewButton")->Apply(largestOrStart);
BENCHMARK_CAPTURE(exportCommand, txt_copy, "BIN", "CopyInBuffer")->Apply(largestOrStart);
BENCHMARK_CAPTURE(exportCommand, txt_save, "BIN", "SaveAs")->Apply(largestOrStart);

// A pixel edit after ПРОСМОТР at the largest table, until the stale mark shows; and with the
// automatic refresh on, until the view shows the text written again.
void editWithTextShown(benchmark::State& state) {
  const bool automatic = state.range(0) != 0;
  Window window(true);
  window.click("PreviewButton");
  window.form->findChild<QAction*>(QStringLiteral("AutoRefresh"))->setChecked(automatic);
  auto* mark = window.at<QLabel>("StaleMark");
  bool ink = false;
  for (auto _ : state) {
    ink = !ink;
    const core::Edit edit{std::nullopt, {{core::kFirstMaskColumn, 1, core::RowMask(ink ? 1 : 0)}}};
    window.doc().perform(QStringLiteral("Переключение пикселя"), [&] { window.doc().apply(edit); });
    mark->repaint();
    window.view()->rows()->viewport()->repaint();
  }
  if (mark->isHidden() == !automatic) state.SkipWithError("the mark does not say what it should");
}
BENCHMARK(editWithTextShown)->ArgName("automatic")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A screen reader's first question of the largest C++ text: its length and first 1,000
// characters.
void accessibleText(benchmark::State& state) {
  Window window(true);
  window.click("PreviewButton");
  for (auto _ : state) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(window.view()->rows());
    QAccessibleTextInterface* text = accessible->textInterface();
    benchmark::DoNotOptimize(text->characterCount());
    benchmark::DoNotOptimize(text->text(0, 1000));
  }
}
BENCHMARK(accessibleText)->Unit(benchmark::kMicrosecond);

// The undo history after twenty distinct captures at the largest shape (each at another SIZE),
// and the process's resident memory before and after them.
void undoMemory(benchmark::State& state) {
  for (auto _ : state) {
    const long before = residentKiB();
    Window window(true);
    ui::SpinEdit* size = window.spin("FontSize");
    for (int capture = 0; capture < 20; ++capture) {
      size->setValue(179 - capture);
      window.capture();
    }
    const long after = residentKiB();
    state.counters["history MiB"] = static_cast<double>(window.doc().historyBytes()) / (1 << 20);
    state.counters["steps"] = window.doc().count();
    state.counters["shortened"] = window.doc().historyShortened();
    state.counters["resident growth MiB"] = static_cast<double>(after - before) / 1024;  // window included
  }
}
BENCHMARK(undoMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// This program started again (--first-window), until its window is exposed: a whole process.
void startToFirstShownWindow(benchmark::State& state) {
  for (auto _ : state) {
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--first-window")});
    if (!process.waitForFinished(10000) || process.exitCode() != 0) state.SkipWithError("no window");
  }
}
BENCHMARK(startToFirstShownWindow)->Iterations(11)->Unit(benchmark::kMillisecond);

// A Unicode set of 4,096 characters (Latin, Greek, Cyrillic, arrows, box drawing and 3,608 CJK
// ideographs) from WenQuanYi Micro Hei at 16 x 16, opened as a project: each action until the
// views it touches are current and painted.
constexpr const char* kLargeSetFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr const char* kLargeSetChars = "U+0020-U+007E U+0391-U+03C9 U+0400-U+045F U+2190-U+21FF U+2500-U+257F U+4E00-U+5C17";

void largeSetAction(benchmark::State& state, const char* action) {
  if (!QFileInfo::exists(QLatin1String(kLargeSetFont))) {
    state.SkipWithError("no WenQuanYi Micro Hei (fonts-wqy-microhei)");
    return;
  }
  QTemporaryDir dir;
  const QString project = dir.filePath(QStringLiteral("set.rfont"));
  std::ofstream(project.toStdString()) << "rasterfont-project 1\nfont WenQuanYi Micro Hei\nfont-file " << kLargeSetFont
                                       << "\nsize 16px\ncodepage unicode\nchars " << kLargeSetChars
                                       << "\nheight 16\nmax-width 16\nformat bdf\n";
  Window window;
  window.form->openFile(project);
  window.paint();
  if (window.doc().settings().characterCount() != 4096) {
    state.SkipWithError("the set did not open");
    return;
  }
  auto* table = window.at<QTableView>("FontTable");
  ui::SpinEdit* fontY = window.spin("YMax");
  ui::SpinEdit* size = window.spin("FontSize");
  if (qstrcmp(action, "undo_redo") == 0) {
    size->setValue(15);
    window.capture();  // the step undone and redone: every glyph drawn again
  }
  std::mt19937 random(1);
  bool ink = false;
  for (auto _ : state) {
    if (qstrcmp(action, "capture") == 0) {
      size->setValue(size->value() == 16 ? 15 : 16);  // every glyph drawn anew
      window.click("BitMapOnTable");
    } else if (qstrcmp(action, "settings") == 0) {
      fontY->setValue(fontY->value() == 16 ? 15 : 16);
    } else if (qstrcmp(action, "pixel") == 0) {
      ink = !ink;
      const int row = window.form->currentRow();
      const core::Edit edit{std::nullopt, {{core::kFirstMaskColumn + 3, row, core::RowMask(ink ? 1 : 0)}}};
      window.doc().perform(QStringLiteral("Переключение пикселя"), [&] { window.doc().apply(edit); });
    } else if (qstrcmp(action, "scroll") == 0) {
      table->verticalScrollBar()->setValue(static_cast<int>(random() % 4096) * table->verticalScrollBar()->maximum() / 4096);
    } else if (qstrcmp(action, "select") == 0) {
      table->selectRow(static_cast<int>(random() % 4096));
    } else if (qstrcmp(action, "undo_redo") == 0) {
      window.doc().undo();
      window.paint();
      window.doc().redo();
    }
    window.paint();
  }
  if (qstrcmp(action, "undo_redo") == 0) state.SetItemsProcessed(state.iterations() * 2);
  if (!window.script->errors.isEmpty()) state.SkipWithError("an action failed");
}
BENCHMARK_CAPTURE(largeSetAction, capture, "capture")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(largeSetAction, settings, "settings")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(largeSetAction, pixel, "pixel")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(largeSetAction, scroll, "scroll")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(largeSetAction, select, "select")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(largeSetAction, undo_redo, "undo_redo")->Unit(benchmark::kMillisecond);

// ЗАГРУЗИТЬ in a fresh process (--load): of the largest table the program writes (2.09 M lines
// of three-digit bytes, 10.4 MB), and of a 64 MiB file of line breaks; the time from the click
// until the view has painted, and the process's peak memory, as it reports them.
void loadFile(benchmark::State& state) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("file.txt"));
  if (state.range(0) == 0) {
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
    std::ofstream(file.toStdString(), std::ios::binary) << core::tableFileFormat().write(document, {});
  } else {
    std::ofstream(file.toStdString(), std::ios::binary) << std::string(std::size_t{64} << 20, '\n');
  }
  for (auto _ : state) {
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--load"), file});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) state.SkipWithError("no load");
    const QList<QByteArray> reported = process.readAllStandardOutput().trimmed().split(' ');
    if (reported.size() == 2) {
      state.counters["load ms"] = reported[0].toDouble();
      state.counters["peak MiB"] = reported[1].toDouble();
    }
  }
  state.counters["file MB"] = static_cast<double>(QFileInfo(file).size()) / 1e6;
}
BENCHMARK(loadFile)->ArgName("line_breaks")->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

// With --load FILE: start, show the window, load FILE, and print how long the load took until the
// view had painted, in ms, and the process's peak memory, in MiB.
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
  std::printf("%lld %ld\n", elapsed, usage.ru_maxrss / 1024);
  return 0;
}

}  // namespace

// The offscreen platform says at every window that it cannot pass size hints on: noise here.
void quietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(QLatin1String("propagateSizeHints"))) return;
  qt_message_output(type, context, message);
}

// With --first-window: start, show the window, and leave as soon as it is exposed.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(quietOffscreen);
  if (argc > 2 && qstrcmp(argv[1], "--load") == 0) return loadOnce(argc, argv);
  if (argc > 1 && qstrcmp(argv[1], "--first-window") == 0) {
    QApplication application(argc, argv);
    ui::TForm1 form;
    form.show();
    return QTest::qWaitForWindowExposed(&form) ? 0 : 1;
  }
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
