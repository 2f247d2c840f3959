// The window's parts, each by its contract: the settings part shows what the document holds
// whoever changed it, the table and the editor follow one selection, the export part builds its
// controls from the formats' option list and marks a text that no longer matches the table, a
// command is one step or none, and the window can be used by keyboard and screen reader.
#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyleHints>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>

#include "core/font/font_job.h"
#include "core/document/document.h"
#include "core/formats/export_format.h"
#include "core/formats/font_reading.h"
#include "core/font/font_sheet.h"
#include "core/document/table_edits.h"
#include "fake_rasterizer.h"
#include "shown_window.h"
#include "ui/editor_document.h"
#include "ui/export_text_view.h"
#include "ui/pixel_editor.h"
#include "ui/spin_edit.h"
#include "ui/top.h"
#include "ui/translations.h"

namespace {

struct Form : testing_support::ShownWindow {
  // Over a font of boxes unless a test needs FreeType's fonts (nullptr).
  explicit Form(std::unique_ptr<core::TextRasterizer> rasterizer = testing_support::boxFont())
      : ShownWindow(std::move(rasterizer)) {}
  ui::EditorDocument& doc() const { return window->editorDocument(); }
  ui::ExportTextView* view() const { return at<ui::ExportTextView>("TextPreView"); }
  QLabel* staleMark() const { return at<QLabel>("StaleMark"); }
  std::string shown() const { return view()->rows()->bytes(); }
  // What ПРОСМОТР would show now: the chosen format's text of the table.
  std::string exported(const char* format) const {
    core::ExportOptions options;
    options.name = core::defaultFontName(doc().document(), "");
    // With what the capture cut, as a build of the same project names it.
    options = core::exportOptionsFor(options, doc().clipReport(), doc().captureAscent().value_or(0));
    return core::findExportFormat(format)->write(doc().document(), options);
  }
  void capture() const {
    if (window->isWindowModified()) dialogs->saveChoices << ui::SaveChoice::Discard;
    at<QAbstractButton>("BitMapOnTable")->click();
  }
};

}  // namespace

class PartsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(ui::installRussianTranslations(*QCoreApplication::instance())); }

  // Qt's own texts come in Russian.
  void qtSpeaksRussian() {
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Перейти к:"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
  }

  // The settings part shows the document's settings, whoever changed them: its own controls,
  // an undo, or an edit it never saw.
  void settingsFollowTheDocument() {
    Form form;
    auto* fontY = form.at<ui::SpinEdit>("YMax");
    fontY->setValue(14);
    QCOMPARE(form.doc().settings().fontY.value(), 14);
    form.doc().undo();
    QCOMPARE(fontY->value(), 12);
    core::Settings next = form.doc().settings();
    next.fontXMax.set(24);
    next.bold = true;
    next.fontName = "DejaVu Serif";
    form.doc().apply({next, {}});
    QCOMPARE(form.at<ui::SpinEdit>("XMax")->value(), 24);
    QVERIFY(form.at<QCheckBox>("Bold")->isChecked());
    QCOMPARE(form.at<QLineEdit>("FontName")->text(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(form.at<ui::SpinEdit>("XSize")->maximum(), 24);
    QCOMPARE(form.doc().count(), 1);  // showing them was no step
  }

  // The table and the editor show one selection, whichever of them moved it.
  void theTableAndTheEditorShareTheSelection() {
    Form form;
    form.capture();
    auto* table = form.at<QTableView>("FontTable");
    auto* editor = form.at<ui::PixelEditor>("EditMemo");
    const QRect cell = table->visualRect(table->model()->index(33, 0));  // 'A'
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(form.window->currentRow(), 34);
    QCOMPARE(editor->row(), 34);
    QCOMPARE(table->currentIndex().row(), 33);
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(editor->row(), 35);
    QVERIFY(editor->accessibleName().startsWith(QStringLiteral("Глиф 66 «B», ")));
    // Typing a character, or its code, jumps to its glyph.
    QKeyEvent letter(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("Я"));
    QCoreApplication::sendEvent(table, &letter);
    QCOMPARE(form.window->currentRow(), 0xDF - 32 + 1);
    QTest::qWait(QGuiApplication::styleHints()->keyboardInputInterval() + 50);
    QTest::keyClicks(table, QStringLiteral("48"));
    QCOMPARE(form.window->currentRow(), 48 - 32 + 1);
    QCOMPARE(table->currentIndex().row(), 48 - 32);
    // A range that no longer holds the row moves the selection back to the start.
    form.at<ui::SpinEdit>("FontIndexEnd")->setValue(40);
    QCOMPARE(form.window->currentRow(), 1);
    QCOMPARE(editor->row(), 1);
  }

  // The export part offers each option a format takes, from the same list the command line
  // parses, and what is set there reaches the text.
  void exportControlsComeFromTheOptionList() {
    Form form;
    for (const core::ExportOption* option : core::allExportOptions()) {
      QString name = QStringLiteral("Export");
      for (const QString& part : QString::fromLatin1(option->id.data(), static_cast<qsizetype>(option->id.size()))
                                     .split(QLatin1Char('-'))) {
        name += part.left(1).toUpper() + part.mid(1);
      }
      QVERIFY2(form.window->findChild<QWidget*>(name), qPrintable(name));
    }
    for (const core::ExportFormat& format : core::exportFormats()) {
      const QString id = QString::fromLatin1(format.id.data(), static_cast<qsizetype>(format.id.size()));
      const QString button = id == QStringLiteral("cpp")   ? QStringLiteral("Cpp")
                             : id == QStringLiteral("asm") ? QStringLiteral("Asm")
                             : id == QStringLiteral("txt") ? QStringLiteral("BIN")
                                                           : id;
      form.window->findChild<QAbstractButton*>(button)->click();
      QCOMPARE(!form.at("ExportName")->isHidden(), core::takesOption(format, core::kNameOption));
      QCOMPARE(!form.at("ExportLayout")->isHidden(), core::takesOption(format, core::kLayoutOption));
      QCOMPARE(!form.at("ExportBaseline")->isHidden(), core::takesOption(format, core::kBaselineOption));
      QCOMPARE(!form.at("ExportBdfEncoding")->isHidden(), core::takesOption(format, core::kBdfEncodingOption));
      QCOMPARE(!form.at("ExportGfxTypes")->isHidden(), core::takesOption(format, core::kGfxTypesOption));
    }
    form.at<QAbstractButton>("gfx")->click();
    form.at<QCheckBox>("ExportGfxTypes")->setChecked(true);
    form.at<QAbstractButton>("PreviewButton")->click();
    QVERIFY(form.shown().find("} GFXglyph;") != std::string::npos);
    form.at<QAbstractButton>("bdf")->click();
    form.at<QComboBox>("ExportBdfEncoding")->setCurrentIndex(1);
    form.at<QAbstractButton>("PreviewButton")->click();
    QVERIFY(form.shown().find("CHARSET_ENCODING \"CP1251\"") != std::string::npos);
  }

  // Each kind of change marks a text that ПРОСМОТР would now write otherwise; ПРОСМОТР clears
  // the mark, and the copy button's tip says the same.
  void staleTextIsMarked_data() {
    QTest::addColumn<QString>("change");
    for (const char* change : {"format", "option", "pixel", "undo", "capture", "load", "save"}) {
      QTest::newRow(change) << QString::fromLatin1(change);
    }
  }
  void staleTextIsMarked() {
    QFETCH(QString, change);
    Form form;
    QTemporaryDir dir;
    form.capture();
    form.at<QAbstractButton>("c")->click();
    form.at<QAbstractButton>("PreviewButton")->click();
    QVERIFY(!form.staleMark()->isVisible());
    QCOMPARE(form.shown(), form.exported("c"));
    if (change == QStringLiteral("format")) {
      form.at<QAbstractButton>("gfx")->click();
    } else if (change == QStringLiteral("option")) {
      form.at<QComboBox>("ExportLayout")->setCurrentIndex(2);
    } else if (change == QStringLiteral("pixel") || change == QStringLiteral("undo")) {
      core::Edit edit{std::nullopt, {{core::kFirstMaskColumn, 1, core::RowMask(1)}}};
      form.doc().perform(QStringLiteral("Переключение пикселя"), [&] { form.doc().apply(edit); });
      if (change == QStringLiteral("undo")) {
        form.at<QAbstractButton>("PreviewButton")->click();
        QVERIFY(!form.staleMark()->isVisible());
        form.doc().undo();
      }
    } else if (change == QStringLiteral("capture")) {
      form.at<ui::SpinEdit>("FontSize")->setValue(16);
      form.at<QAbstractButton>("PreviewButton")->click();
      QVERIFY(form.staleMark()->isHidden());
      form.capture();  // other glyphs: the editor shows, the view behind it is stale
    } else if (change == QStringLiteral("load")) {
      const QString table = dir.filePath(QStringLiteral("t.txt"));
      std::ofstream(table.toStdString()) << "65\r\n2\r\n1\r\n1\r\n\r\n3\r\n\r\n5\r\n";
      form.dialogs->saveChoices << ui::SaveChoice::Discard;
      form.dialogs->fileAnswers << table;
      form.at<QAbstractButton>("LoadFrom")->click();
    } else if (change == QStringLiteral("save")) {
      form.dialogs->fileAnswers << dir.filePath(QStringLiteral("font.h"));
      form.at<QAbstractButton>("SaveAs")->click();
      QVERIFY(form.shown().starts_with("32\r\n225\r\n"));  // the backup's text is on show
    }
    QVERIFY(form.view()->isVisible() || change == QStringLiteral("capture"));
    QVERIFY(!form.staleMark()->isHidden());
    QCOMPARE(form.staleMark()->text(), QStringLiteral("Текст устарел: нажмите ПРОСМОТР"));
    QCOMPARE(form.at("CopyInBuffer")->toolTip(), QStringLiteral("Текст устарел: нажмите ПРОСМОТР"));
    form.at<QAbstractButton>("PreviewButton")->click();
    QVERIFY(form.staleMark()->isHidden());
  }

  // With "Обновлять текст автоматически" the view is written again once each action settles.
  void theTextCanFollowTheTable() {
    Form form;
    form.capture();
    form.at<QAbstractButton>("PreviewButton")->click();
    QAction* automatic = form.window->findChild<QAction*>(QStringLiteral("AutoRefresh"));
    QVERIFY(automatic && !automatic->isChecked());
    automatic->setChecked(true);
    core::Edit edit{std::nullopt, {{core::kFirstMaskColumn, 2, core::RowMask(7)}}};
    form.doc().perform(QStringLiteral("Переключение пикселя"), [&] { form.doc().apply(edit); });
    QCOMPARE(form.shown(), form.exported("cpp"));
    QVERIFY(form.staleMark()->isHidden());
    form.at<QAbstractButton>("BIN")->click();
    QCOMPARE(form.shown(), form.exported("txt"));
  }

  // A command that fails halfway leaves nothing of itself: here a save into a folder that is
  // not there, after ПРОСМОТР brought a width into normal form.
  void aFailedCommandLeavesNoHalfStep() {
    Form form;
    form.capture();
    form.doc().perform(QStringLiteral("Ширина"), [&] {
      form.doc().apply(core::Edit{std::nullopt, {{core::kWidthColumn, 1, core::RowMask(300)}}});
    });
    const int steps = form.doc().count();
    form.dialogs->fileAnswers << QStringLiteral("/no/such/folder/font.cpp");
    form.at<QAbstractButton>("SaveAs")->click();
    QCOMPARE(form.dialogs->errors.size(), 1);
    QCOMPARE(form.doc().count(), steps);
    QCOMPARE(form.doc().undoText(), QStringLiteral("Ширина"));
    QCOMPARE(form.doc().table().width(1), 300);  // ПРОСМОТР's normal form taken back with it
  }

  // Tab reaches the editor, which frames itself; Escape gives the keys back to the table. Every
  // control has a name a screen reader can say, and the menu shows every key.
  void keyboardAndScreenReaders() {
    Form form;
    form.capture();
    auto* table = form.at<QTableView>("FontTable");
    auto* editor = form.at<ui::PixelEditor>("EditMemo");
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Tab);
    QVERIFY(editor->hasFocus());
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(table->hasFocus());

    for (QWidget* control : form.window->findChildren<QWidget*>()) {
      const bool named = qobject_cast<QAbstractSpinBox*>(control) || qobject_cast<QLineEdit*>(control) ||
                         qobject_cast<QAbstractButton*>(control) || qobject_cast<QComboBox*>(control) ||
                         control == editor || control->objectName() == QStringLiteral("PreView") ||
                         control->objectName() == QStringLiteral("SamplePreview");
      if (!named || control->objectName().isEmpty() || control->objectName().startsWith(QLatin1String("qt_"))) continue;
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
      QVERIFY2(accessible && !accessible->text(QAccessible::Name).isEmpty(), qPrintable(control->objectName()));
    }
    QCOMPARE(form.at("YMax")->accessibleName(), QStringLiteral("FONT_Y"));
    QCOMPARE(form.at("AddPixelsX")->accessibleName(), QStringLiteral("ДОБАВКА Х"));

    QList<QKeySequence> keys;
    for (QAction* menu : form.window->menuBar()->actions()) {
      for (QAction* entry : menu->menu()->actions()) keys << entry->shortcut();
    }
    QVERIFY(keys.contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)));
    QVERIFY(keys.contains(QKeySequence(QKeySequence::Open)));
    QVERIFY(keys.contains(QKeySequence(QKeySequence::Undo)));
    QVERIFY(!form.at("SaveAs")->toolTip().endsWith(QStringLiteral("()")));

    // Every menu has its letter, and F10 opens the first.
    for (QAction* menu : form.window->menuBar()->actions()) QVERIFY2(menu->text().contains(u'&'), qPrintable(menu->text()));
    QTest::keyClick(form.window.get(), Qt::Key_F10);
    QCOMPARE(form.window->menuBar()->activeAction(), form.window->menuBar()->actions().constFirst());
    QTest::keyClick(form.window->menuBar(), Qt::Key_Escape);

    // The font list by keyboard: it opens on the font in use; a line chosen with the arrows and
    // Enter becomes the font, as one undo step.
    QTest::mouseClick(form.at<QAbstractButton>("FontSelectButton"), Qt::LeftButton);
    auto* fonts = form.at<QListWidget>("FontSelect");
    QVERIFY(fonts->hasFocus());
    const QList<QListWidgetItem*> dejaVu = fonts->findItems(QStringLiteral("DejaVu Sans Mono"), Qt::MatchFixedString);
    QVERIFY(!dejaVu.isEmpty());
    fonts->setCurrentItem(dejaVu.front());
    QTest::keyClick(fonts, Qt::Key_Down);
    const QString chosen = fonts->currentItem()->data(Qt::UserRole).toString().isEmpty()
                               ? fonts->currentItem()->text()
                               : fonts->currentItem()->data(Qt::UserRole).toString();
    QTest::keyClick(fonts, Qt::Key_Return);
    QVERIFY(fonts->isHidden());
    QCOMPARE(QString::fromStdString(form.doc().settings().fontName), chosen);
    QVERIFY(form.doc().undoText().startsWith(QStringLiteral("Шрифт")));
  }

  // A 16-pixel font typed as such; the glyphs the cell cuts marked in the table, counted in the
  // status line and shown in the editor; the fits in the Подгонка menu, each one undo step.
  void cutGlyphsAreMarkedAndFitted() {
    Form form(nullptr);  // FreeType's fonts
    auto* name = form.at<QLineEdit>("FontName");
    name->setText(QStringLiteral("DejaVu Sans"));
    QTest::keyClick(name, Qt::Key_Return);
    auto* size = form.at<ui::SpinEdit>("FontSize");
    size->selectAll();
    QTest::keyClicks(size, QStringLiteral("16px"));
    QTest::keyClick(size, Qt::Key_Return);
    QVERIFY(form.doc().settings().sizeInPixels);
    QCOMPARE(form.doc().settings().size.value(), 16);
    QCOMPARE(size->text(), QStringLiteral("16 px"));
    QCOMPARE(form.at<QLabel>("SizePixels")->text().trimmed(), QStringLiteral("= 16 px"));
    form.at<ui::SpinEdit>("YMax")->setValue(16);
    form.at<ui::SpinEdit>("XMax")->setValue(16);
    form.at<QAbstractButton>("AutoOffset")->click();
    form.at<ui::SpinEdit>("Offset")->setValue(-2);
    form.capture();
    QCOMPARE(form.window->statusBar()->currentMessage(), QStringLiteral("обрезано глифов: 13; по ширине: 3"));
    const QAbstractItemModel* model = form.at<QTableView>("FontTable")->model();
    const QModelIndex underscore = model->index(95 - 32, 0), letter = model->index(65 - 32, 0);
    QVERIFY(model->data(underscore, Qt::BackgroundRole).isValid());
    QVERIFY(!model->data(letter, Qt::BackgroundRole).isValid());
    QCOMPARE(model->data(underscore, Qt::ToolTipRole).toString(), QStringLiteral("Ячейка обрезает глиф: снизу"));
    // '_' lost its bottom: the editor marks its lowest row's edge in red.
    form.window->findChild<QTableView*>(QStringLiteral("FontTable"))->selectRow(95 - 32);
    auto* editor = form.at<ui::PixelEditor>("EditMemo");
    QCOMPARE(editor->row(), 95 - 32 + 1);
    const QImage image = editor->grab().toImage();
    const int square = editor->cellSize();
    QCOMPARE(QColor(image.pixel(2 * square + square / 2, 16 * square - 1)), QColor(230, 0, 0));

    QAction* fitCell = form.window->findChild<QAction*>(QStringLiteral("FitCell"));
    fitCell->trigger();
    const core::Settings& settings = form.doc().settings();
    QCOMPARE(settings.fontY.value(), 19);
    QCOMPARE(settings.fontXMax.value(), 24);
    QCOMPARE(settings.offset.value(), 0);
    QCOMPARE(form.doc().undoText(), QStringLiteral("Подгонка ячейки"));
    form.capture();
    QCOMPARE(form.window->statusBar()->currentMessage(), QStringLiteral("обрезано глифов: 0; по ширине: 3"));
    form.doc().undo();
    form.doc().undo();
    QCOMPARE(settings.fontY.value(), 16);

    form.window->findChild<QAction*>(QStringLiteral("FitSize"))->trigger();
    QCOMPARE(form.doc().undoText(), QStringLiteral("Подгонка размера"));
    QVERIFY(settings.sizeInPixels);
    QVERIFY(settings.size.value() < 16);
  }

  // The code page: the table's characters, the editor's name and the sample follow it, and
  // the change is one undo step. The flash each glyph and the font take in the chosen format
  // stand in the table's last column and the status line, and follow every edit; "Оставить
  // только символы…" empties the other glyphs in one step.
  void codePagesBudgetAndSubsets() {
    Form form;
    auto* table = form.at<QTableView>("FontTable");
    const QAbstractItemModel* model = table->model();
    const QModelIndex character = model->index(0xE1 - 32, core::kCharacterColumn);
    QCOMPARE(model->data(character).toString(), QStringLiteral("б"));
    form.at<QComboBox>("CodePage")->setCurrentIndex(static_cast<int>(core::CodePageId::Koi8R));
    QCOMPARE(form.doc().settings().codePage, core::CodePageId::Koi8R);
    QCOMPARE(form.doc().undoText(), QStringLiteral("Кодовая страница cp1251 → koi8-r"));
    QCOMPARE(model->data(character).toString(), QStringLiteral("А"));
    form.at<QComboBox>("CodePage")->setCurrentIndex(static_cast<int>(core::CodePageId::Cp1252));
    const QModelIndex empty = model->index(0x81 - 32, core::kCharacterColumn);  // Windows-1252 has none there
    QCOMPARE(model->data(empty).toString(), QStringLiteral("—"));
    QCOMPARE(model->data(empty, Qt::ToolTipRole).toString(), QStringLiteral("Нет символа в Windows-1252"));
    form.doc().undo();
    QCOMPARE(model->data(character).toString(), QStringLiteral("А"));
    form.capture();
    table->selectRow(0xE1 - 32);
    QVERIFY(form.at<ui::PixelEditor>("EditMemo")->accessibleName().startsWith(QStringLiteral("Глиф 225 «А»")));

    const int bytesColumn = model->columnCount() - 1;
    QCOMPARE(model->headerData(bytesColumn, Qt::Horizontal).toString(), QStringLiteral("БАЙТ"));
    auto* total = form.at<QLabel>("FlashTotal");
    QCOMPARE(model->data(model->index(0, bytesColumn)).toString(), QStringLiteral("13"));  // width and 12 rows
    QCOMPARE(total->text(), QStringLiteral("флэш: 2913 байт (cpp)"));                       // and NAM_SIMB's extra width
    form.at<QAbstractButton>("gfx")->click();
    QCOMPARE(model->data(model->index(0, bytesColumn)).toString(), QStringLiteral("7"));  // the space: no bitmap
    const QString gfxTotal = total->text();
    QVERIFY(gfxTotal.startsWith(QStringLiteral("флэш: ")) && gfxTotal.endsWith(QStringLiteral(" байт (gfx)")));
    // A pixel set in the space gives it a bitmap byte.
    core::Edit edit{std::nullopt, {{core::kFirstMaskColumn + 5, 1, core::RowMask(1)}}};
    form.doc().perform(QStringLiteral("Переключение пикселя"), [&] { form.doc().apply(edit); });
    QCOMPARE(model->data(model->index(0, bytesColumn)).toString(), QStringLiteral("8"));
    QVERIFY(total->text() != gfxTotal);
    form.doc().undo();
    QCOMPARE(total->text(), gfxTotal);

    form.dialogs->textAnswers << QStringLiteral("АБ €");
    form.window->findChild<QAction*>(QStringLiteral("KeepOnly"))->trigger();
    QCOMPARE(form.doc().undoText(), QStringLiteral("Оставить только символы"));
    QCOMPARE(form.window->statusBar()->currentMessage(), QStringLiteral("нет в кодовой странице, пропущено: €"));
    const core::Document& document = form.doc().document();
    for (int row = 1; row <= document.settings().characterCount(); ++row) {
      const int code = document.settings().codeOfRow(row);
      const bool kept = code == 0xE1 || code == 0xE2 || code == 0x20;
      QCOMPARE(document.table().width(row) > 0, kept);
      if (!kept) QCOMPARE(model->data(model->index(row - 1, bytesColumn)).toString(), QStringLiteral("7"));
    }
    form.doc().undo();
    QCOMPARE(total->text(), gfxTotal);

    // A character the page has but the range leaves out is said as well.
    core::Settings upper = form.doc().settings();
    upper.asciiStart.set(0xC0);
    form.doc().perform(QStringLiteral("ASCII_START"), [&] { form.doc().apply({upper, {}}); });
    form.dialogs->textAnswers << QStringLiteral("AБ");
    form.window->findChild<QAction*>(QStringLiteral("KeepOnly"))->trigger();
    QCOMPARE(form.window->statusBar()->currentMessage(), QStringLiteral("вне кодов 192 ... 255, пропущено: A"));

    // An empty answer keeps nothing: every glyph is left empty, and that is said too.
    const int be = *form.doc().settings().rowOfCode(0xE2);  // KOI8-R's Б, kept above
    QVERIFY(form.doc().document().table().width(be) > 0);
    form.dialogs->textAnswers << QString();
    form.window->findChild<QAction*>(QStringLiteral("KeepOnly"))->trigger();
    QCOMPARE(form.window->statusBar()->currentMessage(), QStringLiteral("символов нет: все глифы оставлены пустыми"));
    QCOMPARE(form.doc().document().table().width(be), 0);
  }

  // The font list offers the installed bitmap fonts, marked; one picked is drawn from its file
  // at its own size, which SIZE then shows and does not change, and upright; a family typed
  // looks up again.
  void bitmapFontsFromTheList() {
    Form form(nullptr);  // FreeType's fonts
    form.at<QAbstractButton>("Italic")->click();
    QVERIFY(form.doc().settings().italic);
    form.at<QAbstractButton>("FontSelectButton")->click();
    auto* list = form.at<QListWidget>("FontSelect");
    QListWidgetItem* terminus = nullptr;
    for (int i = 0; i < list->count(); ++i) {
      if (list->item(i)->data(Qt::UserRole + 1).toString().endsWith(QStringLiteral("ter-u16n_cp1251.pcf.gz"))) {
        terminus = list->item(i);
      }
    }
    QVERIFY2(terminus, "ter-u16n_cp1251.pcf.gz is not listed (Debian package xfonts-terminus)");
    QCOMPARE(terminus->text(), QStringLiteral("Terminus 16 px Regular, Microsoft-CP1251 (растровый)"));
    list->scrollToItem(terminus);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(terminus).center());
    const core::Settings& settings = form.doc().settings();
    QCOMPARE(settings.fontName, std::string("Terminus"));
    QVERIFY(QString::fromStdString(settings.fontFile).endsWith(QStringLiteral("ter-u16n_cp1251.pcf.gz")));
    QCOMPARE(settings.size.value(), 16);
    QVERIFY(settings.sizeInPixels);
    QCOMPARE(form.doc().undoText(), QStringLiteral("Шрифт Arial → Terminus"));
    QVERIFY(!form.at("FontSize")->isEnabled());
    QCOMPARE(form.at<QLabel>("SizePixels")->text().trimmed(), QStringLiteral("= 16 px"));
    // A strike has no slant: the choice is off and cannot be made.
    QVERIFY(!settings.italic);
    QVERIFY(!form.at("Italic")->isEnabled());
    form.at<ui::SpinEdit>("YMax")->setValue(16);
    form.capture();
    const core::Document& document = form.doc().document();
    const int a = 0xC0 - 32 + 1;  // А
    QCOMPARE(document.table().width(a), 8);
    // The strike's own А, its top two rows down in the cell, whatever offset was fitted.
    int top = 0;
    while (top < 15 && !document.table().mask(a, top).any()) ++top;
    QCOMPARE(document.table().mask(a, top).narrowValue(), 0x3C);
    QCOMPARE(document.table().mask(a, top + 5).narrowValue(), 0x7E);

    // Edited and saved as gfx, it opens again with the edit.
    core::Edit edit{std::nullopt, {{core::kFirstMaskColumn + top, a, core::RowMask(0x3D)}}};
    form.doc().perform(QStringLiteral("Переключение пикселя"), [&] { form.doc().apply(edit); });
    QTemporaryDir dir;
    form.at<QAbstractButton>("gfx")->click();
    form.dialogs->fileAnswers << dir.filePath(QStringLiteral("terminus"));
    form.at<QAbstractButton>("SaveAs")->click();
    QCOMPARE(form.dialogs->errors, QStringList());
    std::ifstream saved(dir.filePath(QStringLiteral("terminus.h")).toStdString(), std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(saved), {});
    QVERIFY(text.starts_with("/* Terminus 16 px, codes 32 ... 255 of Windows-1251, 16 rows, 8 columns."));
    core::Document reopened;
    reopened.apply(core::openFontText(text, reopened.settings(), "terminus.h").edit);
    QCOMPARE(reopened.table().mask(a, top).narrowValue(), 0x3D);

    // A file that names another font is that font's, not the strike file's; undone, the strike
    // is back.
    core::Document other;
    core::Settings dejaVu = other.settings();
    dejaVu.fontName = "DejaVu Sans";
    dejaVu.asciiStart.set(65), dejaVu.asciiEnd.set(66);
    other.apply({dejaVu, {}});
    other.apply(core::normaliseEdit(other));
    core::ExportOptions named;
    named.name = "dejavu";
    std::ofstream(dir.filePath(QStringLiteral("dejavu.h")).toStdString(), std::ios::binary)
        << core::findExportFormat("c")->write(other, named);
    form.dialogs->fileAnswers << dir.filePath(QStringLiteral("dejavu.h"));
    form.at<QAbstractButton>("LoadFrom")->click();
    QCOMPARE(form.dialogs->errors, QStringList());
    QCOMPARE(settings.fontName, std::string("DejaVu Sans"));
    QCOMPARE(settings.fontFile, std::string());
    QVERIFY(form.at("FontSize")->isEnabled());
    form.doc().undo();
    QVERIFY(QString::fromStdString(settings.fontFile).endsWith(QStringLiteral("ter-u16n_cp1251.pcf.gz")));

    auto* name = form.at<QLineEdit>("FontName");
    name->setText(QStringLiteral("DejaVu Sans"));
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(settings.fontFile, std::string());
    QVERIFY(form.at("FontSize")->isEnabled());
    QVERIFY(form.at("Italic")->isEnabled());
  }

  // Сохранить образец PNG: the window writes the sheet rasterfont-cli sheet draws, its sample
  // line the window's.
  void theWindowSavesTheSheet() {
    Form form;
    form.capture();
    form.at<QLineEdit>("SampleText")->setText(QStringLiteral("Hello"));
    QTemporaryDir dir;
    form.dialogs->fileAnswers << dir.filePath(QStringLiteral("sheet"));
    form.window->findChild<QAction*>(QStringLiteral("SaveSheet"))->trigger();
    QCOMPARE(form.dialogs->errors, QStringList());
    const QImage saved(dir.filePath(QStringLiteral("sheet.png")));
    QVERIFY(!saved.isNull());
    core::Document shown = form.doc().document();
    shown.apply(core::normaliseEdit(shown));
    core::SheetOptions options;
    options.sample = U"Hello";
    const core::SheetPicture picture = core::fontSheet(shown, &form.doc().clipReport(), options);
    QCOMPARE(saved.width(), picture.width);
    QCOMPARE(saved.height(), picture.height);
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        const std::uint8_t* rgb = &picture.rgb[(static_cast<std::size_t>(y) * picture.width + x) * 3];
        if (saved.pixel(x, y) != qRgb(rgb[0], rgb[1], rgb[2])) QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
      }
    }
    QCOMPARE(form.window->statusBar()->currentMessage(), QStringLiteral("Образец сохранён: ") + dir.filePath(QStringLiteral("sheet.png")));
    // What the sample holds beyond the font is named in the status line.
    form.at<QLineEdit>("SampleText")->setText(QStringLiteral("Hello € 😀"));
    form.dialogs->fileAnswers << dir.filePath(QStringLiteral("other"));
    form.window->findChild<QAction*>(QStringLiteral("SaveSheet"))->trigger();
    QCOMPARE(form.window->statusBar()->currentMessage(), QStringLiteral("Образец сохранён: ") +
                                                             dir.filePath(QStringLiteral("other.png")) +
                                                             QStringLiteral("; в строке образца нет глифов для: 😀"));
  }

  // A screen reader reads the export text, even the largest, from the view's own bytes.
  void theExportTextReadsAloud() {
    Form form;
    form.capture();
    form.at<QAbstractButton>("PreviewButton")->click();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(form.view()->rows());
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Текст экспорта"));
    QAccessibleTextInterface* text = accessible->textInterface();
    QVERIFY(text);
    const std::string bytes = form.shown();
    QCOMPARE(text->characterCount(), static_cast<int>(bytes.size()));
    QCOMPARE(text->text(0, 13), QStringLiteral("/*имя шрифта:"));
    int start = 0, end = 0;
    const QString line = text->textAtOffset(2, QAccessible::LineBoundary, &start, &end);
    QCOMPARE(start, 0);
    QVERIFY(line.startsWith(QStringLiteral("/*имя шрифта:")) && line.endsWith(QLatin1Char('\n')));
    const QString next = text->textAfterOffset(2, QAccessible::LineBoundary, &start, &end);
    QVERIFY(next.startsWith(QStringLiteral(".define ST_ANSII 32")));
  }
};

QTEST_MAIN(PartsTest)
#include "parts_test.moc"
