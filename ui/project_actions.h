// The project actions of the window: a font kept as a project (.rfont) opened (its font made as
// a build makes it) and saved (the hand corrections are what the table differs in from its
// capture), and the font saved as a PNG sheet.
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
  // Saves the document as the project `name`: its settings, export, characters kept and hand
  // corrections.
  void saveProject(const QString& name);

 private:
  void loadProject(const QString& name);
  // The file the user names to save to, with `extension` added when it has none, after asking
  // before one is replaced; empty when the user cancels.
  QString askSaveName(const QString& filter, const QString& extension);

  WindowContext& context_;
  FileActions& files_;
  ExportPart& export_;
  PreviewPart& preview_;
  QString lastFolder_;
};

}  // namespace ui
