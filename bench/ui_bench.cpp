// The window's speed, offscreen: a settings change until table, offset and strip are current,
// and the start until the first shown window.
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <QTest>

#include "ui/spin_edit.h"
#include "ui/top.h"

class UiBench : public QObject {
  Q_OBJECT

 private slots:
  void settingsChange() {
    ui::TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    int height = 12;
    QBENCHMARK {
      height = height == 12 ? 13 : 12;
      form.YMax->setValue(height);  // runs the whole refresh before it returns
    }
    QCOMPARE(form.table().columnCount(), height + 3);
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

// With --first-window: start, show the window, and leave as soon as it is exposed.
int main(int argc, char** argv) {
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
