// The file actions of the window: loading a table file (ЗАГРУЗИТЬ, Ctrl+O, the recent files,
// the command line's file), saving the export with its backup (СОХРАНИТЬ, Ctrl+Shift+S, and
// Ctrl+S again to the file saved last), the questions before changes are lost, and the title
// with the file's name and a modified mark.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;
class QPushButton;
class QSettings;

namespace core {
struct ExportFormat;
}

namespace ui {

class ExportPart;
class WindowContext;

class FileActions : public QObject {
  Q_OBJECT

 public:
  FileActions(WindowContext& context, ExportPart& exportPart, QObject* parent = nullptr);

  // The controls and menu entries, for the window to lay out.
  QPushButton* LoadFrom = nullptr;
  QPushButton* SaveAs = nullptr;
  QAction* openAction = nullptr;
  QAction* saveAction = nullptr;
  QAction* saveAsAction = nullptr;
  QMenu* recentMenu = nullptr;

  void LoadFromClick();
  void SaveAsClick();
  void SaveClick();  // Ctrl+S: to the file saved last in this format, else as СОХРАНИТЬ
  // Loads a table file without the open dialog (the command line, the recent files).
  void openFile(const QString& name);
  // Asks before changes since the last save or load would be lost; returns whether to go on.
  bool changesMayBeLost(const QString& question);
  void updateTitle();

  // The file the title names (a table, an export or a project just opened or saved).
  void setDocumentFile(const QString& name);
  void rememberFile(const QString& name);
  // Opens a project (a .rfont file among the recent ones, or from the command line).
  std::function<void(const QString&)> openProject;

  // Where the window remembers the folders and recent files.
  void setStore(QSettings* store);
  void saveState(QSettings& store) const;

 private:
  void loadFile(const QString& name);
  void saveTo(const QString& name);
  QStringList recentFiles() const;
  void showRecentFiles();

  WindowContext& context_;
  ExportPart& export_;
  QSettings* store_ = nullptr;
  QString lastOpenName_;  // the file opened last, or the folder to start in
  QString lastOpenFilter_;
  QString lastSaveName_;
  QString lastSaveFilter_;
  QString documentFile_;  // the file last loaded or saved: the window's title names it
  QString savedFile_;     // the file last saved, and the format it was saved in
  const core::ExportFormat* savedFormat_ = nullptr;
};

}  // namespace ui
