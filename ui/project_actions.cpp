#include "ui/project_actions.h"

#include <QAction>
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>

#include <filesystem>

#include "core/font/capture.h"
#include "core/font/clip_report.h"
#include "core/text/error.h"
#include "core/text/file_io.h"
#include "core/font/font_job.h"
#include "core/text/path_text.h"
#include "core/font/font_sheet.h"
#include "core/document/glyph_subset.h"
#include "core/document/project.h"
#include "core/formats/save.h"
#include "core/document/table_edits.h"
#include "ui/dialogs.h"
#include "ui/editor_document.h"
#include "ui/font_notices.h"
#include "ui/export_part.h"
#include "ui/file_actions.h"
#include "ui/preview_part.h"
#include "ui/window_context.h"

namespace ui {
namespace {

const QString kProjectFilter = QStringLiteral("Проекты шрифтов (*.rfont)");
const QString kSheetFilter = QStringLiteral("Образец PNG (*.png)");

std::string fileName(const QString& name) { return QFile::encodeName(name).toStdString(); }

// Line `number` (from 1) of a text, as a message quotes it: at most 80 characters.
QString lineOf(std::string_view text, std::size_t number) {
  std::size_t start = 0;
  for (std::size_t line = 1; line < number && start != std::string_view::npos; ++line) {
    start = text.find('\n', start);
    if (start != std::string_view::npos) ++start;
  }
  if (start == std::string_view::npos || start > text.size()) return {};
  std::string_view line = text.substr(start, text.find('\n', start) - start);
  if (line.ends_with('\r')) line.remove_suffix(1);
  QString shown = QString::fromStdString(core::quotedText(line));
  if (shown.size() > 80) shown = shown.left(79) + QChar(0x2026);
  return shown;
}

QString withExtension(const QString& chosen, const QString& extension) {
  return chosen.endsWith(extension, Qt::CaseInsensitive) ? chosen : chosen + extension;
}

}  // namespace

ProjectActions::ProjectActions(WindowContext& context, FileActions& files, ExportPart& exportPart, PreviewPart& preview,
                               QObject* parent)
    : QObject(parent), context_(context), files_(files), export_(exportPart), preview_(preview) {
  const auto action = [this](const QString& text, const QKeySequence& keys, const char* name, void (ProjectActions::*handler)()) {
    auto* entry = new QAction(text, this);
    entry->setObjectName(QLatin1String(name));
    entry->setShortcut(keys);
    connect(entry, &QAction::triggered, this, [this, handler] { context_.command([this, handler] { (this->*handler)(); }); });
    return entry;
  };
  openProjectAction = action(QStringLiteral("Открыть проект…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), "OpenProject",
                             &ProjectActions::OpenProjectClick);
  saveProjectAction = action(QStringLiteral("Сохранить проект"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S), "SaveProject",
                             &ProjectActions::SaveProjectClick);
  saveProjectAsAction = action(QStringLiteral("Сохранить проект как…"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_S),
                               "SaveProjectAs", &ProjectActions::SaveProjectAsClick);
  saveSheetAction = action(QStringLiteral("Сохранить образец PNG…"), QKeySequence(Qt::CTRL | Qt::Key_P), "SaveSheet",
                           &ProjectActions::SaveSheetClick);
}

void ProjectActions::OpenProjectClick() {
  if (!files_.changesMayBeLost(QStringLiteral("Таблица изменена. Сохранить изменения перед открытием проекта?"))) return;
  QString filter = kProjectFilter;
  const QString name = context_.dialogs.openFileName(&context_.window, lastFolder_, kProjectFilter, filter);
  if (name.isEmpty()) return;
  loadProject(name);
}

void ProjectActions::openProject(const QString& name) {
  context_.command([&] {
    if (files_.changesMayBeLost(QStringLiteral("Таблица изменена. Сохранить изменения перед открытием проекта?"))) {
      loadProject(name);
    }
  });
}

void ProjectActions::loadProject(const QString& name) {
  lastFolder_ = name;
  const std::string path = fileName(name);
  const QString shownName = QStringLiteral("«%1»").arg(QFileInfo(name).fileName());
  const std::string text = core::readFile(path, core::kProjectFileLimit);
  core::Project project;
  try {
    project = core::readProject(text);
  } catch (const core::ProjectLineError& error) {
    throw core::Error(QStringLiteral("Проект %1 не открыт: строка %2 не читается: «%3»")
                          .arg(shownName)
                          .arg(error.line)
                          .arg(lineOf(text, error.line))
                          .toStdString());
  }
  const core::FontJob job = core::projectJob(project, path);
  if (!job.settings.fontFile.empty() && !core::pathExists(job.settings.fontFile)) {
    throw core::Error(QStringLiteral("Проект %1 не открыт: файла шрифта из строки %2 нет: %3")
                          .arg(shownName)
                          .arg(project.fontFileLine)
                          .arg(QString::fromStdString(job.settings.fontFile))
                          .toStdString());
  }
  EditorDocument& document = context_.document;
  core::MadeFont made;
  // The project's font, its characters kept and its corrections over it: one step.
  document.perform(QStringLiteral("Открытие проекта ") + QFileInfo(name).fileName(), [&] {
    made = context_.makeFont(job);
    document.apply({std::nullopt, {}, core::openedState(project, document.settings(), job, made)});
    context_.refresh();
  });
  document.markSaved();
  document.markGlyphsKept();
  files_.setEditedFile({EditedFile::Kind::Project, name, nullptr});
  context_.showSelectedGlyph();
  if (const QString note = notAppliedText(made.corrections, document.settings()); !note.isEmpty()) context_.showStatus(note);
}

void ProjectActions::SaveProjectClick() {
  if (context_.file.kind != EditedFile::Kind::Project) return SaveProjectAsClick();
  saveProject(context_.file.path);
}

QString ProjectActions::askSaveName(const QString& filter, const QString& extension) {
  QString chosenFilter = filter;
  const QString chosen = context_.dialogs.saveFileName(&context_.window, lastFolder_, filter, chosenFilter);
  if (chosen.isEmpty()) return {};
  const QString name = withExtension(chosen, extension);
  lastFolder_ = name;
  if (QFileInfo::exists(name) && !context_.dialogs.confirmOverwrite(&context_.window, QCoreApplication::applicationName(), name)) {
    return {};
  }
  return name;
}

void ProjectActions::SaveProjectAsClick() {
  const QString name = askSaveName(kProjectFilter, QStringLiteral(".rfont"));
  if (!name.isEmpty()) saveProject(name);
}

void ProjectActions::saveProject(const QString& name) {
  const std::string path = fileName(name);
  const core::Document& current = context_.document.document();
  core::Project project = core::projectOf(current, context_.handCorrections());
  project.settings.fontFile = core::fontFileForProject(current.settings().fontFile, path);
  const core::WriteNotices notices = core::writeFileAtomically(path, core::writeProject(project));
  if (!notices.empty()) context_.showStatus(QString::fromStdString(notices.front()));
  context_.document.markSaved();
  files_.setEditedFile({EditedFile::Kind::Project, name, nullptr});
}

void ProjectActions::SaveSheetClick() {
  const QString name = askSaveName(kSheetFilter, QStringLiteral(".png"));
  if (name.isEmpty()) return;
  core::Document shown = context_.document.document();
  shown.apply(core::normaliseEdit(shown), core::Document::Inverse::None);
  core::SheetOptions options;
  options.sample = preview_.SampleText->text().toStdU32String();
  const core::SheetPicture picture = core::fontSheet(shown, &context_.document.clipReport(), options);
  const QImage image(picture.rgb.data(), picture.width, picture.height, picture.width * 3, QImage::Format_RGB888);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) throw core::Error("Cannot create file " + core::quotedText(fileName(name)));
  const core::WriteNotices notices = core::writeFileAtomically(fileName(name), png.toStdString());
  QString status = notices.empty() ? QStringLiteral("Образец сохранён: ") + name : QString::fromStdString(notices.front());
  // The sample line leaves out what the font has no glyph for: said, not dropped unseen.
  if (const std::u32string missing = core::charactersWithoutGlyph(shown, options.sample); !missing.empty()) {
    status += QStringLiteral("; в строке образца нет глифов для: ") + QString::fromStdU32String(missing);
  }
  context_.showStatus(status);
}

}  // namespace ui
