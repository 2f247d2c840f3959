// Form1's menus: files, the undo history, and the export view. Every entry runs the same handler
// as its button, with its key shown beside it and in the button's tool tip.
#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "ui/editor_document.h"
#include "ui/export_part.h"
#include "ui/file_actions.h"
#include "ui/project_actions.h"
#include "ui/glyph_part.h"
#include "ui/settings_part.h"
#include "ui/top.h"
#include "ui/window_context.h"

namespace ui {

void TForm1::buildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&Файл"));
  file->addAction(files_->openAction);
  file->addAction(files_->saveAction);
  file->addAction(files_->saveAsAction);
  file->addMenu(files_->recentMenu);
  // Every export format, also those the first band has no room to show beside the classic ones.
  QMenu* formats = file->addMenu(QStringLiteral("&Формат"));
  formats->setObjectName(QStringLiteral("FormatMenu"));
  auto* formatGroup = new QActionGroup(formats);
  for (QAbstractButton* button : export_->Formats->buttons()) {
    QAction* entry = formats->addAction(button->text());
    entry->setObjectName(QStringLiteral("Format") + button->objectName());
    entry->setCheckable(true);
    entry->setChecked(button->isChecked());
    formatGroup->addAction(entry);
    connect(entry, &QAction::triggered, button, &QAbstractButton::click);
    connect(button, &QAbstractButton::toggled, entry, &QAction::setChecked);
  }
  file->addSeparator();
  file->addAction(projects_->openProjectAction);
  file->addAction(projects_->saveProjectAction);
  file->addAction(projects_->saveProjectAsAction);
  file->addAction(projects_->saveSheetAction);
  file->addSeparator();
  QAction* quit = file->addAction(QStringLiteral("Выход"));
  quit->setShortcut(QKeySequence::Quit);
  connect(quit, &QAction::triggered, this, &QWidget::close);

  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Правка"));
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
  QAction* keepOnly = edit->addAction(QStringLiteral("Оставить только символы…"));
  keepOnly->setObjectName(QStringLiteral("KeepOnly"));
  connect(keepOnly, &QAction::triggered, this, [this] { context_->command([this] { glyph_->KeepOnlyClick(); }); });
  QAction* copy = edit->addAction(QStringLiteral("Копировать текст"));
  connect(copy, &QAction::triggered, this, [this] { context_->command([this] { export_->CopyInBufferClick(); }); });

  QMenu* fit = menuBar()->addMenu(QStringLiteral("П&одгонка"));
  const auto fitEntry = [this, fit](const QString& text, const QString& tip, void (SettingsPart::*handler)(),
                                    const char* name) {
    QAction* entry = fit->addAction(text);
    entry->setObjectName(QLatin1String(name));
    entry->setToolTip(tip);
    SettingsPart* part = settings_;
    WindowContext* context = context_.get();
    connect(entry, &QAction::triggered, part,
            [context, part, handler] { context->command([part, handler] { (part->*handler)(); }); });
  };
  fitEntry(QStringLiteral("Подогнать ячейку"),
           QStringLiteral("Наименьшие FONT_Y, FONT_X_MAX и смещение, при которых ни один глиф не обрезан"),
           &SettingsPart::FitCellClick, "FitCell");
  fitEntry(QStringLiteral("Подогнать размер"),
           QStringLiteral("Наибольший SIZE, при котором ни один глиф не обрезан в этой ячейке"),
           &SettingsPart::FitSizeClick, "FitSize");

  QMenu* view = menuBar()->addMenu(QStringLiteral("&Вид"));
  view->addAction(export_->autoRefresh);

  // F10 opens the menu bar at its first menu, as on other desktops.
  auto* openMenuBar = new QAction(this);
  openMenuBar->setObjectName(QStringLiteral("OpenMenuBar"));
  openMenuBar->setShortcut(QKeySequence(Qt::Key_F10));
  openMenuBar->setShortcutContext(Qt::WindowShortcut);
  addAction(openMenuBar);
  connect(openMenuBar, &QAction::triggered, this, [this] {
    menuBar()->setFocus(Qt::MenuBarFocusReason);
    menuBar()->setActiveAction(menuBar()->actions().constFirst());
  });
}

}  // namespace ui
