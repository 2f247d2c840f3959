#include "ui/project_actions.h"

#include <QAction>
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>

#include <filesystem>

#include "core/capture.h"
#include "core/clip_report.h"
#include "core/error.h"
#include "core/file_io.h"
#include "core/font_sheet.h"
#include "core/glyph_subset.h"
#include "core/project.h"
#include "core/save.h"
#include "core/table_edits.h"
#include "render/freetype_rasterizer.h"
#include "ui/dialogs.h"
#include "ui/editor_document.h"
#include "ui/export_part.h"
#include "ui/file_actions.h"
#include "ui/preview_part.h"
#include "ui/window_context.h"

namespace ui {
namespace {

const QString kProjectFilter = QStringLiteral("Проекты шрифтов (*.rfont)");
const QString kSheetFilter = QStringLiteral("Образец PNG (*.png)");

std::string fileName(const QString& name) { return QFile::encodeName(name).toStdString(); }

QString withExtension(const QString& chosen, const QString& extension) {
  return chosen.endsWith(extension, Qt::CaseInsensitive) ? chosen : chosen + extension;
}

// Corrections a project keeps but could not apply, in the window's words.
QString notAppliedText(const core::AppliedCorrections& applied, const core::Settings& settings) {
  const auto codes = [](const std::vector<int>& list) {
    QStringList text;
    for (const int code : list) text << QString::number(code);
    return text.join(QLatin1Char(' '));
  };
  QStringList parts;
  if (!applied.beyondCell.empty()) {
    parts << QStringLiteral("%1 (вне ячейки %2 × %3)").arg(codes(applied.beyondCell)).arg(settings.fontXMax.value()).arg(settings.fontY.value());
  }
  if (!applied.outsideRange.empty()) parts << QStringLiteral("%1 (вне диапазона)").arg(codes(applied.outsideRange));
  return parts.isEmpty() ? QString() : QStringLiteral("поправки не применены, но сохранены в проекте: ") + parts.join(QStringLiteral("; "));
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
  core::Project project;
  try {
    project = core::readProject(core::readFile(path, core::kProjectFileLimit));
  } catch (const core::Error& error) {
    throw core::Error(core::quotedText(path) + ", " + error.what());
  }
  core::Settings settings = project.settings;
  settings.fontFile = core::fontFileOfProject(settings.fontFile, path);
  if (!settings.fontFile.empty() && !std::filesystem::exists(settings.fontFile)) {
    throw core::Error(core::quotedText(path) + ", line " + std::to_string(project.fontFileLine) + ": the font file " +
                      core::quotedText(settings.fontFile) + " is not there");
  }
  EditorDocument& document = context_.document;
  core::AppliedCorrections applied;
  // The project's settings, a capture at them and its corrections over it: one step.
  document.perform(QStringLiteral("Открытие проекта ") + QFileInfo(name).fileName(), [&] {
    document.apply({settings, {}});
    context_.refresh();
    document.apply(core::captureEdit(document.settings(), context_.rasterizer));
    if (project.keep) document.apply(core::keepOnlyEdit(document.document(), *project.keep));
    applied = core::applyCorrections(document.document(), project.corrections);
    document.apply(applied.edit);
    document.apply(core::normaliseEdit(document.document()));
  });
  document.setClipReport(core::clipReport(document.settings(), context_.rasterizer));
  export_.takeFormat(*project.format, project.options);
  keep_ = project.keep;
  checkFit_ = project.checkFit;
  document.markSaved();
  document.markGlyphsKept();
  projectFile_ = name;
  files_.setDocumentFile(name);
  files_.rememberFile(name);
  context_.showSelectedGlyph();
  if (const QString note = notAppliedText(applied, document.settings()); !note.isEmpty()) context_.showStatus(note);
}

void ProjectActions::SaveProjectClick() {
  if (projectFile_.isEmpty()) return SaveProjectAsClick();
  saveProjectTo(projectFile_);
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
  if (!name.isEmpty()) saveProjectTo(name);
}

void ProjectActions::saveProjectTo(const QString& name) {
  const std::string path = fileName(name);
  const core::Document& current = context_.document.document();
  // The corrections are what the table, in normal form, differs in from a fresh capture at its
  // own settings.
  core::Document edited = current;
  edited.apply(core::normaliseEdit(edited), core::Document::Inverse::None);
  core::Document fresh;
  fresh.apply({current.settings(), {}}, core::Document::Inverse::None);
  fresh.apply(core::captureEdit(current.settings(), context_.rasterizer), core::Document::Inverse::None);
  if (keep_) fresh.apply(core::keepOnlyEdit(fresh, *keep_), core::Document::Inverse::None);
  fresh.apply(core::normaliseEdit(fresh), core::Document::Inverse::None);
  core::Project project;
  project.keep = keep_;
  project.checkFit = checkFit_;
  project.settings = current.settings();
  project.settings.fontFile = core::fontFileForProject(current.settings().fontFile, path);
  project.format = &export_.chosenFormat();
  project.options = export_.chosenOptions();
  project.corrections = core::correctionsOf(fresh, edited);
  const core::WriteNotices notices = core::writeFileAtomically(path, core::writeProject(project));
  if (!notices.empty()) context_.showStatus(QString::fromStdString(notices.front()));
  context_.document.markSaved();
  projectFile_ = name;
  files_.setDocumentFile(name);
  files_.rememberFile(name);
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
