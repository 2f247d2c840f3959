// Form1's menus: files, the undo history, and the views' zoom. Every entry runs the same handler
// as its button, with the standard shortcut shown beside it and in the button's tool tip.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "ui/editor_document.h"
#include "ui/top.h"

namespace ui {

void TForm1::buildMenus() {
  const auto entry = [this](QMenu* menu, const QString& text, const QKeySequence& keys,
                            void (TForm1::*handler)(), QAbstractButton* button = nullptr) {
    QAction* action = menu->addAction(text);
    action->setShortcut(keys);
    connect(action, &QAction::triggered, this,
            [this, handler] { command([this, handler] { (this->*handler)(); }); });
    if (button) {
      button->setToolTip(text + QStringLiteral(" (") +
                         keys.toString(QKeySequence::NativeText) + QLatin1Char(')'));
    }
    return action;
  };
  QMenu* file = menuBar()->addMenu(QStringLiteral("Файл"));
  entry(file, QStringLiteral("Загрузить таблицу…"), QKeySequence::Open, &TForm1::LoadFromClick,
        LoadFrom);
  entry(file, QStringLiteral("Сохранить"), QKeySequence::Save, &TForm1::SaveClick);
  entry(file, QStringLiteral("Сохранить как…"), QKeySequence::SaveAs, &TForm1::SaveAsClick,
        SaveAs);
  recentMenu_ = file->addMenu(QStringLiteral("Недавние файлы"));
  recentMenu_->setObjectName(QStringLiteral("RecentFiles"));
  recentMenu_->setEnabled(false);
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
  entry(edit, QStringLiteral("Копировать текст"), QKeySequence(), &TForm1::CopyInBufferClick);
  CopyInBuffer->setToolTip(QStringLiteral("Копировать текст (%1 в тексте)")
                               .arg(QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText)));
  PreviewButton->setToolTip(QStringLiteral("Показать текст экспорта"));
}

}  // namespace ui
