// The window's document on its own: a user action is one undo step or none, strokes merge, the
// saved state is found again, every write is announced, and an action that fails is undone
// before its failure goes on out.
#include <QAction>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

#include "core/document/pixel_edit.h"
#include "core/document/table_edits.h"
#include "ui/editor_document.h"

namespace {

core::Edit widthOf(int row, int width) { return core::widthEdit(row, width); }

core::Settings withFontY(const core::Settings& settings, int fontY) {
  core::Settings next = settings;
  next.fontY.set(fontY);
  return next;
}

}  // namespace

class EditorDocumentTest : public QObject {
  Q_OBJECT

 private slots:
  void anActionIsOneStepAndEveryWriteIsAnnounced() {
    ui::EditorDocument doc;
    QSignalSpy changed(&doc, &ui::EditorDocument::changed);
    QSignalSpy settled(&doc, &ui::EditorDocument::settled);
    QSignalSpy modified(&doc, &ui::EditorDocument::modifiedChanged);
    doc.perform(QStringLiteral("Ширина"), [&] {
      doc.apply(widthOf(1, 5));
      doc.apply({withFontY(doc.settings(), 14), {}});
    });
    QCOMPARE(doc.count(), 1);
    QCOMPARE(doc.undoText(), QStringLiteral("Ширина"));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(settled.count(), 1);
    const auto change = settled.front().front().value<core::Change>();
    QVERIFY(change.settings && change.shape && change.rows.test(1));
    QCOMPARE(modified.count(), 1);
    QVERIFY(doc.isModified());

    doc.perform(QStringLiteral("Ничего"), [&] { doc.apply(widthOf(1, 5)); });  // as it was
    QCOMPARE(doc.count(), 1);

    doc.undo();
    QCOMPARE(doc.settings().fontY.value(), 12);
    QVERIFY(!doc.table().cell(core::kWidthColumn, 1).has_value());
    QVERIFY(!doc.isModified());
    QCOMPARE(modified.count(), 2);
    doc.redo();
    QCOMPARE(doc.settings().fontY.value(), 14);
    QCOMPARE(doc.table().width(1), 5);
  }

  void strokesMergeAndTheSavedStateIsFoundAgain() {
    ui::EditorDocument doc;
    doc.perform(QStringLiteral("Переключение пикселя"), [&] { doc.apply(widthOf(1, 1)); }, 7);
    doc.perform(QStringLiteral("Рисование"), [&] { doc.apply(widthOf(1, 2)); }, 7);
    doc.perform(QStringLiteral("Рисование"), [&] { doc.apply(widthOf(1, 3)); }, 7);
    QCOMPARE(doc.count(), 1);
    QCOMPARE(doc.undoText(), QStringLiteral("Рисование"));
    doc.markSaved();
    doc.perform(QStringLiteral("Рисование"), [&] { doc.apply(widthOf(1, 4)); }, 7);
    QCOMPARE(doc.count(), 2);  // a step after the save stays apart from it
    doc.undo();
    QVERIFY(!doc.isModified());
    doc.undo();
    QVERIFY(doc.isModified());
    QVERIFY(!doc.table().cell(core::kWidthColumn, 1).has_value());

    QAction* undo = doc.createUndoAction(this, QStringLiteral("Отменить"));
    QAction* redo = doc.createRedoAction(this, QStringLiteral("Повторить"));
    QVERIFY(!undo->isEnabled());
    QCOMPARE(redo->text(), QStringLiteral("Повторить Рисование"));
    redo->trigger();
    QCOMPARE(doc.table().width(1), 3);
    QCOMPARE(undo->text(), QStringLiteral("Отменить Рисование"));

    doc.forgetHistory();
    QVERIFY(!doc.canUndo() && !doc.canRedo() && !doc.isModified());
  }

  // What an action applied before it failed is undone, announced, and leaves no step.
  void aFailedActionIsUndoneWhole() {
    ui::EditorDocument doc;
    doc.perform(QStringLiteral("Ширина"), [&] { doc.apply(widthOf(2, 8)); });
    QSignalSpy changed(&doc, &ui::EditorDocument::changed);
    QSignalSpy settled(&doc, &ui::EditorDocument::settled);
    bool thrown = false;
    try {
      doc.perform(QStringLiteral("Половина"), [&] {
        doc.apply(widthOf(1, 5));
        doc.apply(widthOf(2, 9));
        doc.apply({withFontY(doc.settings(), 3), {}});
        throw std::runtime_error("refused");
      });
    } catch (const std::runtime_error&) {
      thrown = true;
    }
    QVERIFY(thrown);
    QCOMPARE(doc.count(), 1);
    QCOMPARE(doc.undoText(), QStringLiteral("Ширина"));
    QCOMPARE(doc.settings().fontY.value(), 12);
    QVERIFY(!doc.table().cell(core::kWidthColumn, 1).has_value());
    QCOMPARE(doc.table().width(2), 8);
    QCOMPARE(changed.count(), 4);  // three writes and the one that took them back
    QCOMPARE(settled.count(), 1);
  }

  // Saved halfway through an action (a question answered "Сохранить" before a load): what
  // came before the save is the saved state, what came after it is a step beyond.
  void aSaveWithinAnActionSplitsItsStep() {
    ui::EditorDocument doc;
    doc.perform(QStringLiteral("Загрузка"), [&] {
      doc.apply(widthOf(1, 4));
      doc.markSaved();
      doc.apply(widthOf(1, 9));
    });
    QVERIFY(doc.isModified());
    QCOMPARE(doc.count(), 2);
    doc.undo();
    QVERIFY(!doc.isModified());
    QCOMPARE(doc.table().width(1), 4);
  }

  // The history keeps within its budget: the oldest steps go, the document stays.
  void theHistoryKeepsWithinItsBudget() {
    ui::EditorDocument doc(nullptr, 4096);
    QSignalSpy history(&doc, &ui::EditorDocument::historyChanged);
    for (int row = 1; row <= 200; ++row) {
      doc.perform(QStringLiteral("Ширина"), [&] { doc.apply(widthOf(row, row)); });
    }
    QVERIFY(doc.historyShortened());
    QVERIFY(doc.historyBytes() <= 4096);
    QVERIFY(doc.count() < 200);
    for (int row = 1; row <= 200; ++row) QCOMPARE(doc.table().width(row), row);
    while (doc.canUndo()) doc.undo();
    QCOMPARE(doc.table().width(1), 1);  // the dropped steps' changes stay in the document
    QVERIFY(!history.isEmpty());
  }
};

QTEST_MAIN(EditorDocumentTest)
#include "editor_document_test.moc"
