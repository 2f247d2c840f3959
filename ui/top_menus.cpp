// Form1's menus: files, the undo history, and the export view. Every entry runs the same handler
// as its button, with its key shown beside it and in the button's tool tip.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "ui/editor_document.h"
#include "ui/export_part.h"
#include "ui/file_actions.h"
#include "ui/top.h"
#include "ui/window_context.h"

namespace ui {

void TForm1::buildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("Файл"));
  file->addAction(files_->openAction);
  file->addAction(files_->saveAction);
  file->addAction(files_->saveAsAction);
  file->addMenu(files_->recentMenu);
  file->addSeparator();
  QAction* quit = file->addAction(QStringLiteral("Выход"));
  quit->setShortcut(QKeySequence::Quit);
  connect(quit, &QAction::triggered, this, &QWidget::close);

  QMenu* edit = menuBar()->addMenu(QStringLiteral("Правка"));
  QAction* undo = document_->createUndoAction(this, QStringLiteral("Отменить"));
  undo->setShortcut(QKeySequence::Undo);
  QAction* redo = document_->createRedoAction(this, QStringLiteral("Повторить"));
  redo->setShortcut(QKeySequence::Redo);
  edit->addAction(undo);
  edit->addAction(redo);
  // The oldest steps go when the history outgrows its memory; the menu says so.
  QAction* shortened = edit->addAction(QStringLiteral("История сокращена"));
  shortened->setObjectName(QStringLiteral("HistoryShortened"));
  shortened->setEnabled(false);
  shortened->setVisible(false);
  connect(document_, &EditorDocument::historyChanged, shortened,
          [this, shortened] { shortened->setVisible(document_->historyShortened()); });
  edit->addSeparator();
  QAction* copy = edit->addAction(QStringLiteral("Копировать текст"));
  connect(copy, &QAction::triggered, this, [this] { context_->command([this] { export_->CopyInBufferClick(); }); });

  QMenu* view = menuBar()->addMenu(QStringLiteral("Вид"));
  view->addAction(export_->autoRefresh);
}

}  // namespace ui
