// Projects in the window as the command line builds them: the window's export of a project is
// what `build` writes, byte for byte, and `verify` accepts it; a second day's work at another
// SIZE keeps the hand corrections and the characters kept; Save writes the project the title
// names; a damaged project changes nothing and says which line, in Russian.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QProcess>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "core/text/code_page.h"
#include "core/formats/export_format.h"
#include "shown_window.h"
#include "ui/editor_document.h"
#include "ui/export_text_view.h"
#include "ui/spin_edit.h"

namespace {

const QString kDejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
const QString kDejaVuMono = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
const QString kLiberation = QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf");
const QString kBitmapBdf = QStringLiteral(RASTERFONT_TEST_DATA "/fonts/u8g2_icons.bdf");
const QString kBitmapFnt = QStringLiteral(RASTERFONT_TEST_DATA "/fonts/charset204.fnt");

QByteArray readAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write %s", qPrintable(path));
}

struct Run {
  int status = -1;
  QByteArray out, err;
};

// rasterfont-cli as a build script runs it, with a font-match cache of its own.
Run cli(const QStringList& arguments, const QString& cacheFolder) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("XDG_CACHE_HOME"), cacheFolder);
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(RASTERFONT_CLI), arguments);
  if (!process.waitForFinished(120000)) qFatal("rasterfont-cli did not finish: %s", qPrintable(arguments.join(u' ')));
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
          process.readAllStandardError()};
}

struct Form : testing_support::ShownWindow {
  ui::EditorDocument& doc() const { return window->editorDocument(); }
  std::string shown() const { return at<ui::ExportTextView>("TextPreView")->rows()->bytes(); }
  QAction* action(const char* name) const { return at<QAction>(name); }
  std::string preview() const {
    at<QAbstractButton>("PreviewButton")->click();
    return shown();
  }
};

// A project's text: the settings lines, then what follows them (keep, format, options, glyphs).
QByteArray project(const QString& fontFile, const QString& settings, const QString& rest) {
  return (QStringLiteral("rasterfont-project 1\nfont-file ") + fontFile + QLatin1Char('\n') + settings + rest).toUtf8();
}

}  // namespace

class ProjectWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(cache_.isValid()); }

  // Scalable and bitmap fonts, every format, subsets, corrections (one beyond the cell), offsets
  // fixed and automatic: what the window shows and saves is what build writes.
  void exportIsWhatBuildWrites_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("extension");
    const QString plain = QStringLiteral("size 12pt\nrange 32-127\nheight 14\nmax-width 16\n");
    QTest::newRow("cpp") << project(kDejaVu, plain, QStringLiteral("format cpp\n")) << QStringLiteral("cpp");
    QTest::newRow("asm bold px") << project(kLiberation, QStringLiteral("size 16px\nbold yes\nrange 48-90\nheight 16\n"),
                                            QStringLiteral("format asm\nglyph 65 set 0,0\n"))
                                 << QStringLiteral("asm");
    QTest::newRow("txt italic cp1252")
        << project(kLiberation, QStringLiteral("size 11pt\nitalic yes\ncodepage cp1252\nrange 192-223\nheight 13\n"),
                   QStringLiteral("format txt\nglyph 196 clear 0-7,0-3\n"))
        << QStringLiteral("txt");
    QTest::newRow("c pages subset")
        << project(kDejaVu, plain, QStringLiteral("keep U+0030 U+0031 U+0032\nformat c\noption name digits\noption layout pages\n"))
        << QStringLiteral("h");
    QTest::newRow("avr-asm corrections")
        << project(kDejaVuMono, QStringLiteral("size 10pt\nrange 32-126\nheight 12\nextra-width 1\n"),
                   QStringLiteral("format avr-asm\nglyph 33 width 3\nglyph 48 set 1-2,5 clear 0-7,11\n"))
        << QStringLiteral("asm");
    QTest::newRow("gfx subset corrections decoder")
        << project(kDejaVu, QStringLiteral("size 16px\nrange 32-255\nheight 18\nmax-width 16\n"),
                   QStringLiteral("keep U+0048 U+0065 U+006C U+006F U+0416\ncheck-fit no\nformat gfx\noption utf8-decoder yes\n"
                                  "glyph 72 set 0,0\nglyph 198 set 3,2\n"))
        << QStringLiteral("h");
    QTest::newRow("bdf koi8-r fixed offset")
        << project(kLiberation, QStringLiteral("size 9pt\ncodepage koi8-r\nrange 192-255\nheight 12\noffset -1\n"),
                   QStringLiteral("format bdf\n"))
        << QStringLiteral("bdf");
    QTest::newRow("bitmap bdf gfx") << project(kBitmapBdf, QStringLiteral("range 32-127\nheight 16\n"),
                                               QStringLiteral("format gfx\nglyph 65 set 2,2\n"))
                                    << QStringLiteral("h");
    QTest::newRow("bitmap fnt c") << project(kBitmapFnt, QStringLiteral("codepage cp1251\nrange 192-223\nheight 14\n"),
                                             QStringLiteral("format c\n"))
                                  << QStringLiteral("h");
    QTest::newRow("unicode set gfx")
        << project(kDejaVu, QStringLiteral("size 12px\ncodepage unicode\nchars U+0020 U+00B0 U+00DF U+00E4 U+00F6 U+00FC U+0410-U+044F U+2713\n"
                                           "height 14\nmax-width 16\n"),
                   QStringLiteral("format gfx\noption utf8-decoder yes\nglyph 33 set 0,0\n"))
        << QStringLiteral("h");
    QTest::newRow("u8g2 koi8-r corrections")
        << project(kLiberation, QStringLiteral("size 10pt\ncodepage koi8-r\nrange 32-255\nheight 14\nmax-width 16\n"),
                   QStringLiteral("format u8g2\noption name menu\nglyph 65 set 0,0\n"))
        << QStringLiteral("h");
    QTest::newRow("lvgl unicode set")
        << project(kDejaVu, QStringLiteral("size 12px\ncodepage unicode\nchars U+0020-U+007E U+00B0 U+2190-U+2193 U+2713\n"
                                           "height 14\nmax-width 16\n"),
                   QStringLiteral("format lvgl\nglyph 33 set 0,0\n"))
        << QStringLiteral("c");
    QTest::newRow("correction beyond the cell")
        << project(kDejaVu, QStringLiteral("size 8pt\nrange 32-127\nheight 10\nmax-width 8\n"),
                   QStringLiteral("format c\nglyph 77 set 12,3\nglyph 78 set 1,1\n"))
        << QStringLiteral("h");
  }
  void exportIsWhatBuildWrites() {
    QFETCH(QByteArray, text);
    QFETCH(QString, extension);
    QTemporaryDir dir;
    const QString rfont = dir.filePath(QStringLiteral("font.rfont"));
    writeAll(rfont, text);
    Form form;
    form.window->openFile(rfont);
    QVERIFY2(form.dialogs->errors.isEmpty(), qPrintable(form.dialogs->errors.join(u'\n')));
    QVERIFY(!form.window->isWindowModified());

    const Run built = cli({QStringLiteral("build"), rfont}, cache_.path());
    QVERIFY2(built.status == 0, built.err.constData());
    QCOMPARE(QByteArray::fromStdString(form.preview()), built.out);

    // Saved as an export beside the project, as build writes it under the same name.
    QVERIFY(QDir().mkdir(dir.filePath(QStringLiteral("window"))));
    QVERIFY(QDir().mkdir(dir.filePath(QStringLiteral("build"))));
    const QString saved = dir.filePath(QStringLiteral("window/menu.") + extension);
    form.dialogs->fileAnswers << saved;
    form.at<QAbstractButton>("SaveAs")->click();
    QVERIFY2(form.dialogs->errors.isEmpty(), qPrintable(form.dialogs->errors.join(u'\n')));
    const QString builtFile = dir.filePath(QStringLiteral("build/menu.") + extension);
    const Run written = cli({QStringLiteral("build"), rfont, QStringLiteral("-o"), builtFile}, cache_.path());
    QVERIFY2(written.status == 0, written.err.constData());
    QCOMPARE(readAll(saved), readAll(builtFile));
    const Run verified = cli({QStringLiteral("verify"), rfont, QStringLiteral("--against"), saved}, cache_.path());
    QVERIFY2(verified.status == 0, verified.err.constData());
  }

  // Day 2: the project opened, SIZE changed, saved before and after a capture. The three hand
  // corrections and the characters kept stay the project's, and the build follows the new SIZE.
  void secondDayKeepsCorrectionsAndSubset() {
    QTemporaryDir dir;
    const QString rfont = dir.filePath(QStringLiteral("ui.rfont"));
    const QByteArray corrections = "glyph 72 set 0,0\nglyph 101 set 7,0\nglyph 108 width 9\n";
    writeAll(rfont, project(kDejaVu, QStringLiteral("size 12pt\nrange 32-127\nheight 16\nmax-width 16\n"),
                            QStringLiteral("keep U+0048 U+0065 U+006C U+006F\nformat gfx\n")) + corrections);
    Form form;
    form.window->openFile(rfont);
    QVERIFY2(form.dialogs->errors.isEmpty(), qPrintable(form.dialogs->errors.join(u'\n')));
    QVERIFY(form.window->windowTitle().startsWith(QStringLiteral("ui.rfont")));

    const auto glyphLines = [&] {
      QByteArray lines;
      for (const QByteArray& line : readAll(rfont).split('\n')) {
        if (line.startsWith("glyph ")) lines += line + '\n';
      }
      return lines;
    };
    form.at<ui::SpinEdit>("FontSize")->setValue(14);
    // Saved without a capture: the new SIZE is the project's, the corrections stay three.
    form.action("SaveProject")->trigger();
    QVERIFY(readAll(rfont).contains("\nsize 14pt\n"));
    QVERIFY(readAll(rfont).contains("\nkeep U+0048 U+0065 U+006C U+006F\n"));
    QCOMPARE(glyphLines(), corrections);
    QVERIFY(!form.window->isWindowModified());

    form.at<QAbstractButton>("BitMapOnTable")->click();
    QVERIFY(form.dialogs->questions.isEmpty());  // nothing is lost to the capture: nothing asked
    QVERIFY(form.window->isWindowModified());
    QTest::keyClick(form.window.get(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(form.dialogs->lastNamesOffered.isEmpty());  // Ctrl+S asked for no file: the project is the file
    QVERIFY(!form.window->isWindowModified());
    QCOMPARE(glyphLines(), corrections);
    QVERIFY(readAll(rfont).contains("\nkeep U+0048 U+0065 U+006C U+006F\n"));

    const Run built = cli({QStringLiteral("build"), rfont}, cache_.path());
    QVERIFY2(built.status == 0, built.err.constData());
    QCOMPARE(QByteArray::fromStdString(form.preview()), built.out);
    // Only the kept glyphs have ink; 'H' has the corner pixel the correction sets.
    const core::Document& document = form.doc().document();
    const core::Settings& settings = document.settings();
    for (int row = 1; row <= settings.characterCount(); ++row) {
      const int code = settings.codeOfRow(row);
      bool ink = false;
      for (int y = 0; y < settings.fontY; ++y) ink = ink || document.table().mask(row, y).any();
      QCOMPARE(ink, QByteArray("Helo").contains(static_cast<char>(code)));
    }
    QVERIFY(document.table().mask(*settings.rowOfCode('H'), 0).pixel(0));
    QCOMPARE(document.table().width(*settings.rowOfCode('l')), 9);

    // A fourth correction, saved by the question on closing: into the project, no export asked for.
    const int o = *settings.rowOfCode('o');
    core::RowMask corner = document.table().mask(o, 0);
    corner.setPixel(0, true);
    form.doc().perform(QStringLiteral("Переключение пикселя"), [&] { form.doc().apply({std::nullopt, {{core::kFirstMaskColumn, o, corner}}}); });
    form.dialogs->saveChoices << ui::SaveChoice::Save;
    QVERIFY(form.window->close());
    QCOMPARE(form.dialogs->questions.size(), 1);
    QVERIFY(form.dialogs->lastNamesOffered.isEmpty());
    QCOMPARE(glyphLines(), corrections + "glyph 111 set 0,0\n");
  }

  // "Оставить только символы…" is the project's characters, not a clear of every other glyph's
  // pixels: saved as its keep line, kept by a capture at another SIZE.
  void keptCharactersAreTheProjects() {
    QTemporaryDir dir;
    const QString rfont = dir.filePath(QStringLiteral("keep.rfont"));
    writeAll(rfont, project(kDejaVu, QStringLiteral("size 12pt\nrange 32-127\nheight 16\nmax-width 16\n"),
                            QStringLiteral("format gfx\n")));
    Form form;
    form.window->openFile(rfont);
    form.dialogs->textAnswers << QStringLiteral("Hi!");
    form.window->findChild<QAction*>(QStringLiteral("KeepOnly"))->trigger();
    form.action("SaveProject")->trigger();
    QByteArray text = readAll(rfont);
    QVERIFY2(text.contains("\nkeep U+0021 U+0048 U+0069\n"), text.constData());
    QVERIFY2(!text.contains("glyph "), text.constData());
    form.at<ui::SpinEdit>("FontSize")->setValue(10);
    form.at<QAbstractButton>("BitMapOnTable")->click();
    const core::Document& document = form.doc().document();
    const core::Settings& settings = document.settings();
    int inked = 0;
    for (int row = 1; row <= settings.characterCount(); ++row) {
      bool ink = false;
      for (int y = 0; y < settings.fontY; ++y) ink = ink || document.table().mask(row, y).any();
      inked += ink ? 1 : 0;
    }
    QCOMPARE(inked, 3);
    form.action("SaveProject")->trigger();
    text = readAll(rfont);
    QVERIFY2(text.contains("\nkeep U+0021 U+0048 U+0069\n") && !text.contains("glyph "), text.constData());
  }

  // "Юникод" in КОДИРОВКА: a set of the characters the range showed, then of those typed and of
  // ranges of code points; found by its characters in the table, kept by the project as them.
  void unicodeSetsInTheWindow() {
    QTemporaryDir dir;
    const QString rfont = dir.filePath(QStringLiteral("set.rfont"));
    writeAll(rfont, project(kDejaVu, QStringLiteral("size 12px\nrange 48-57\nheight 14\nmax-width 16\n"), QStringLiteral("format gfx\n")));
    Form form;
    form.window->openFile(rfont);
    auto* page = form.at<QComboBox>("CodePage");
    auto* field = form.at<QLineEdit>("GlyphSet");
    QVERIFY(!field->isVisible());
    page->setCurrentIndex(static_cast<int>(core::CodePageId::Unicode));
    const core::Settings& settings = form.doc().settings();
    QCOMPARE(settings.codePage, core::CodePageId::Unicode);
    QCOMPARE(settings.glyphSet, std::u32string(U"0123456789"));
    QTRY_VERIFY(field->isVisible());  // once the bar has laid itself out again
    QCOMPARE(field->text(), QStringLiteral("U+0030-U+0039"));
    QTRY_VERIFY(!form.at("FontIndexEnd")->isVisible());

    field->setText(QStringLiteral("Grüße °C U+0410-U+0413"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(settings.glyphSet, std::u32string(U"CGer°ßüАБВГ"));
    QCOMPARE(settings.asciiEnd.value(), 32 + 11 - 1);
    QCOMPARE(form.doc().undoText(), QStringLiteral("Набор символов"));
    // What no set can be is said in Russian, the set unchanged.
    for (const QString& bad : {QStringLiteral("   "), QStringLiteral("U+D800")}) {
      field->setText(bad);
      QTest::keyClick(field, Qt::Key_Return);
    }
    QCOMPARE(form.dialogs->errors,
             (QStringList{QStringLiteral("Набор символов пуст: введите символы или диапазоны U+0410-U+044F."),
                          QStringLiteral("«U+D800» — не диапазон кодов: U+0410-U+044F, без суррогатов и не дальше U+10FFFF.")}));
    QCOMPARE(settings.glyphSet, std::u32string(U"CGer°ßüАБВГ"));
    form.dialogs->errors.clear();
    // Typed without Enter, the set is taken by the next command, here a capture.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, QStringLiteral(" xy"));
    form.at<QAbstractButton>("BitMapOnTable")->click();
    QCOMPARE(settings.glyphSet, std::u32string(U"CGerxy°ßüАБВГ"));
    QCOMPARE(form.doc().undoText(), QStringLiteral("Захват"));
    form.doc().undo();
    QCOMPARE(form.doc().undoText(), QStringLiteral("Набор символов"));  // what was typed: a step of its own
    form.doc().undo();
    QCOMPARE(settings.glyphSet, std::u32string(U"CGer°ßüАБВГ"));
    form.at<QAbstractButton>("BitMapOnTable")->click();
    // Typed in the table, a character finds its glyph.
    auto* table = form.at("FontTable");
    table->setFocus();
    QTest::sendKeyEvent(QTest::Press, table, Qt::Key_unknown, QStringLiteral("Б"), Qt::NoModifier);
    QCOMPARE(form.window->currentRow(), 9);
    const QAbstractItemModel* model = form.at<QTableView>("FontTable")->model();
    QCOMPARE(model->index(8, 1).data().toString(), QStringLiteral("Б"));
    QCOMPARE(model->index(8, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("U+0411"));
    form.action("SaveProject")->trigger();
    QVERIFY2(readAll(rfont).contains("\ncodepage unicode\nchars U+0043 U+0047 U+0065 U+0072 U+00B0 U+00DF U+00FC U+0410-U+0413\n"),
             readAll(rfont).constData());
    const Run built = cli({QStringLiteral("build"), rfont}, cache_.path());
    QVERIFY2(built.status == 0, built.err.constData());
    QCOMPARE(QByteArray::fromStdString(form.preview()), built.out);
    // A set larger than one byte numbers: 384 rows, codes 32 ... 415, written as c as build does.
    field->setText(QStringLiteral("U+0400-U+04FF U+2500-U+257F"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(model->rowCount(), 384);
    QCOMPARE(model->index(383, 0).data().toString(), QStringLiteral("415"));
    QCOMPARE(model->index(383, 1).data().toString(), QStringLiteral("╿"));
    form.at<QRadioButton>("c")->setChecked(true);
    form.at<QAbstractButton>("BitMapOnTable")->click();
    form.action("SaveProject")->trigger();
    QVERIFY2(readAll(rfont).contains("\nchars U+0400-U+04FF U+2500-U+257F\nrange 32-415\n"), readAll(rfont).constData());
    const Run large = cli({QStringLiteral("build"), rfont}, cache_.path());
    QVERIFY2(large.status == 0, large.err.constData());
    QCOMPARE(QByteArray::fromStdString(form.preview()), large.out);
    QVERIFY(form.dialogs->errors.isEmpty());
    // Back to a page: the range is the page's again to move, and ends at 255 at the most.
    page->setCurrentIndex(static_cast<int>(core::CodePageId::Cp1252));
    QCOMPARE(settings.asciiEnd.value(), 255);
    QCOMPARE(model->rowCount(), 224);
    QTRY_VERIFY(form.at("FontIndexEnd")->isVisible());
    QTRY_VERIFY(!field->isVisible());
  }

  // A code page switched without a capture: the window says the table is from other settings,
  // and the header names the page the glyphs were captured in; a capture ends it.
  void staleTableIsSaid() {
    QTemporaryDir dir;
    const QString rfont = dir.filePath(QStringLiteral("stale.rfont"));
    writeAll(rfont, project(kDejaVu, QStringLiteral("size 12pt\nrange 192-223\nheight 16\nmax-width 16\n"),
                            QStringLiteral("format c\n")));
    Form form;
    form.window->openFile(rfont);
    QLabel* stale = form.at<QLabel>("StaleTable");
    QVERIFY(stale->isHidden());
    form.at<QComboBox>("CodePage")->setCurrentIndex(static_cast<int>(core::CodePageId::Koi8R));
    QVERIFY(!stale->isHidden());
    QCOMPARE(stale->text(), QStringLiteral("Таблица от других настроек: нажмите ЗАГРУЗИТЬ В ТАБЛИЦУ"));
    std::string header = form.preview();
    QVERIFY2(header.find("codes 192 ... 223 of Windows-1251") != std::string::npos, header.substr(0, 200).c_str());
    form.at<QAbstractButton>("BitMapOnTable")->click();
    QVERIFY(stale->isHidden());
    header = form.preview();
    QVERIFY2(header.find("codes 192 ... 223 of KOI8-R") != std::string::npos, header.substr(0, 200).c_str());
    form.doc().undo();
    QVERIFY(!stale->isHidden());
  }

  // A damaged project: one Russian message naming the line, and the window as it was.
  void damagedProjectChangesNothing() {
    QTemporaryDir dir;
    const QString rfont = dir.filePath(QStringLiteral("bad.rfont"));
    writeAll(rfont, project(kDejaVu, QStringLiteral("size 12pt\nheight twelve\n"), {}));
    const QString gone = dir.filePath(QStringLiteral("gone.rfont"));
    writeAll(gone, project(dir.filePath(QStringLiteral("missing.ttf")), QStringLiteral("size 12pt\n"), {}));
    Form form;
    form.at<QAbstractButton>("BitMapOnTable")->click();
    const std::uint64_t table = form.doc().table().digest();
    const int steps = form.doc().count();
    const QString title = form.window->windowTitle();
    form.dialogs->saveChoices << ui::SaveChoice::Discard << ui::SaveChoice::Discard;

    form.window->openFile(rfont);
    QCOMPARE(form.dialogs->errors.size(), 1);
    QCOMPARE(form.dialogs->errors.front(),
             QStringLiteral("Проект «bad.rfont» не открыт: строка 4 не читается: «height twelve»."));
    form.window->openFile(gone);
    QCOMPARE(form.dialogs->errors.size(), 2);
    QVERIFY2(form.dialogs->errors.back().startsWith(QStringLiteral("Проект «gone.rfont» не открыт: файла шрифта из строки 2 нет")),
             qPrintable(form.dialogs->errors.back()));
    QCOMPARE(form.doc().table().digest(), table);
    QCOMPARE(form.doc().count(), steps);
    QCOMPARE(form.window->windowTitle(), title);
  }

 private:
  QTemporaryDir cache_;
};

QTEST_MAIN(ProjectWindowTest)
#include "project_window_test.moc"
