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
struct EditedFile;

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
  // Ctrl+S: what the title names, a project to its .rfont, an export or table file to itself
  // when it is in the format chosen; else as СОХРАНИТЬ.
  void SaveClick();
  // Loads a table file without the open dialog (the command line, the recent files).
  void openFile(const QString& name);
  // Asks before changes since the last save or load would be lost; returns whether to go on.
  bool changesMayBeLost(const QString& question);
  void updateTitle();

  // The file the window now edits (a table, an export or a project just opened or saved): the
  // title names it and it heads the recent files.
  void setEditedFile(const EditedFile& file);
  // Opens a project (a .rfont file among the recent ones, or from the command line), and saves
  // one to its file.
  std::function<void(const QString&)> openProject;
  std::function<void(const QString&)> saveProject;

  // Where the window remembers the folders and recent files.
  void setStore(QSettings* store);
  void saveState(QSettings& store) const;

 private:
  void loadFile(const QString& name);
  void saveTo(const QString& name);
  void rememberFile(const QString& name);
  QStringList recentFiles() const;
  void showRecentFiles();

  WindowContext& context_;
  ExportPart& export_;
  QSettings* store_ = nullptr;
  QString lastOpenName_;  // the file opened last, or the folder to start in
  QString lastOpenFilter_;
  QString lastSaveName_;
  QString lastSaveFilter_;
};

}  // namespace ui
