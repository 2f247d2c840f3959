// The project actions of the window: a font kept as a project (.rfont) opened (its settings,
// a capture, its hand corrections over it, its export format) and saved (the corrections are
// what the table differs in from a fresh capture), and the font saved as a PNG sheet.
#pragma once

#include <QObject>
#include <QString>

#include <optional>
#include <string>

class QAction;

namespace ui {

class ExportPart;
class FileActions;
class PreviewPart;
class WindowContext;

class ProjectActions : public QObject {
  Q_OBJECT

 public:
  ProjectActions(WindowContext& context, FileActions& files, ExportPart& exportPart, PreviewPart& preview,
                 QObject* parent = nullptr);

  QAction* openProjectAction = nullptr;    // Файл → Открыть проект…
  QAction* saveProjectAction = nullptr;    // Файл → Сохранить проект
  QAction* saveProjectAsAction = nullptr;  // Файл → Сохранить проект как…
  QAction* saveSheetAction = nullptr;      // Файл → Сохранить образец PNG…

  void OpenProjectClick();
  void SaveProjectClick();  // to the project open, else as Сохранить проект как…
  void SaveProjectAsClick();
  void SaveSheetClick();
  // Opens a project without the dialog (the command line, the recent files).
  void openProject(const QString& name);
  const QString& projectFile() const { return projectFile_; }

 private:
  void loadProject(const QString& name);
  void saveProjectTo(const QString& name);
  // The file the user names to save to, with `extension` added when it has none, after asking
  // before one is replaced; empty when the user cancels.
  QString askSaveName(const QString& filter, const QString& extension);

  WindowContext& context_;
  FileActions& files_;
  ExportPart& export_;
  PreviewPart& preview_;
  QString projectFile_;  // the project open, or saved last
  // What the project open keeps beside its settings, written again when it is saved.
  std::optional<std::u32string> keep_;
  bool checkFit_ = false;
  QString lastFolder_;
};

}  // namespace ui
