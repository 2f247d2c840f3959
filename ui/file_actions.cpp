/*
 * Loads and saves the window's font files and keeps its title and recent list in step with them.
 * The toolbar buttons trigger the same actions as the shortcuts, and those run their handlers
 * through WindowContext::command(). A load passes the file's text to the preview, reads the font
 * from there, applies it to the document and marks that state as saved; a save writes through the
 * core and shows the resulting text. Both end in setEditedFile(), which sets context_.file, the
 * state that later decides where Ctrl+S writes. Success of a save is read from the document's
 * modified flag, so markSaved() must come only after the file is written.
 */
#include "ui/file_actions.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QWidget>
#include <QSettings>

#include "core/text/file_io.h"
#include "core/formats/save.h"
#include "core/formats/font_reading.h"
#include "ui/dialogs.h"
#include "ui/editor_document.h"
#include "ui/export_part.h"
#include "ui/export_text_view.h"
#include "ui/file_filters.h"
#include "ui/window_context.h"
#include "ui/window_style.h"

namespace ui {

namespace {

// What of an opened file the table could not hold, in the window's words.
QString noteInRussian(const core::ReadNote& note) {
  QStringList codes;
  for (const int code : note.codes) codes << QString::number(code);
  const QString page = QString::fromStdString(note.page);
  switch (note.kind) {
    case core::ReadNote::Kind::CutGlyphs:
      return QStringLiteral("не уместились в ячейку %1 × %2 и обрезаны глифы: %3")
          .arg(note.rows).arg(note.columns).arg(codes.join(QLatin1Char(' ')));
    case core::ReadNote::Kind::CodesAbove255:
      return QStringLiteral("коды 256 … %1 пропущены: таблица держит коды до 255").arg(note.last);
    case core::ReadNote::Kind::NoCode:
      return QStringLiteral("глифов без кода в %1 пропущено: %2").arg(page).arg(note.count);
    case core::ReadNote::Kind::OtherFonts:
      // A font and a page are both named only when page is set; otherwise the first font was
      // taken. The two strings go into one arg() call, so a font name that itself holds "%3" is
      // not filled in as a marker.
      if (!note.page.empty()) {
        return QStringLiteral("в файле шрифтов: %1; прочитан %2, не %3")
            .arg(note.count)
            .arg(QString::fromStdString(note.name), QString::fromStdString(note.page));
      }
      return QStringLiteral("в файле шрифтов: %1; прочитан первый, %2").arg(note.count).arg(QString::fromStdString(note.name));
    case core::ReadNote::Kind::UnknownCharset:
      return QStringLiteral("кодировка %1 не из списка программы: коды взяты как %2")
          .arg(QString::fromStdString(note.name), page);
    case core::ReadNote::Kind::RowsAbove255:
      return QStringLiteral("строки 256 … %1 каждого глифа пропущены: таблица держит 255 строк").arg(note.last);
    case core::ReadNote::Kind::CodesTwice:
      return QStringLiteral("у кодов несколько глифов, взят последний: %1").arg(codes.join(QLatin1Char(' ')));
    case core::ReadNote::Kind::ColumnsAbove256:
      return QStringLiteral("столбцы 257 … %1 каждой строки пропущены: таблица держит 256 столбцов").arg(note.last);
  }
  // Reached only for a kind that no case above names.
  return {};
}

}  // namespace

namespace {

constexpr int kRecentFiles = 8;

const QString kCaption = QStringLiteral(
    "Конвертер векторных и редактор растровых шрифтов для микроконтроллерных приложений");

std::string fileName(const QString& name) { return QFile::encodeName(name).toStdString(); }

// A stored folder that still is one, else nothing (the dialogs then start where Qt starts).
QString storedFolder(const QSettings& store, const char* key) {
  const QString folder = store.value(QLatin1String(key)).toString();
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

// The folder to remember for a dialog: the last file's, or the folder it started in.
QString folderOf(const QString& name) {
  // The argument may be a file or the start folder itself: "/a/font.txt" and an existing "/a" both
  // give "/a". A folder that has since disappeared is no directory any more, so its parent is
  // returned.
  if (name.isEmpty()) return {};
  const QFileInfo info(name);
  return info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}

}  // namespace

FileActions::FileActions(WindowContext& context, ExportPart& exportPart, QObject* parent)
    : QObject(parent), context_(context), export_(exportPart) {
  LoadFrom = named(new QPushButton(QStringLiteral("ЗАГРУЗИТЬ")), "LoadFrom", 105, 29);
  SaveAs = named(new QPushButton(QStringLiteral("СОХРАНИТЬ")), "SaveAs", 112, 29);
  // Builds one action and, where a button is given, has its click trigger the action, so the two
  // cannot drift apart. The handler is captured by value because the connection outlives this
  // call.
  const auto action = [this](const QString& text, const QKeySequence& keys, void (FileActions::*handler)(),
                             QPushButton* button) {
    auto* entry = new QAction(text, this);
    entry->setShortcut(keys);
    connect(entry, &QAction::triggered, this,
            [this, handler] { context_.command([this, handler] { (this->*handler)(); }); });
    if (button) {
      connect(button, &QAbstractButton::clicked, entry, &QAction::trigger);
      button->setToolTip(text + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) +
                         QLatin1Char(')'));
    }
    return entry;
  };
  openAction = action(QStringLiteral("Загрузить таблицу…"), QKeySequence(QKeySequence::Open),
                      &FileActions::LoadFromClick, LoadFrom);
  saveAction = action(QStringLiteral("Сохранить"), QKeySequence(QKeySequence::Save), &FileActions::SaveClick,
                      nullptr);
  // Bound by hand: the platform's own Save As key is empty here.
  saveAsAction = action(QStringLiteral("Сохранить как…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                        &FileActions::SaveAsClick, SaveAs);
  recentMenu = new QMenu(QStringLiteral("Недавние файлы"), &context.window);
  recentMenu->setObjectName(QStringLiteral("RecentFiles"));
  recentMenu->setEnabled(false);
  // The title carries the modified mark, so it follows every change of the flag; the call below
  // sets it for the first time.
  connect(&context.document, &EditorDocument::modifiedChanged, this, [this] { updateTitle(); });
  updateTitle();
}

void FileActions::updateTitle() {
  const QString file = QFileInfo(context_.file.path).fileName();
  // Qt puts its modified mark where "[*]" stands and needs that placeholder for
  // setWindowModified() to work. With font.txt open the title starts "font.txt[*] — "; without a
  // file the mark follows the caption.
  context_.window.setWindowTitle(file.isEmpty() ? kCaption + QStringLiteral("[*]")
                                                : file + QStringLiteral("[*] — ") + kCaption);
  context_.window.setWindowModified(context_.document.isModified());
}

// Typed values are committed first, since a value still sitting in a field would otherwise not
// count as a change. True means the caller may go on and replace the document.
bool FileActions::changesMayBeLost(const QString& question) {
  context_.commitTypedValues();
  if (!context_.document.isModified()) return true;
  switch (context_.dialogs.askToSave(&context_.window, QCoreApplication::applicationName(), question)) {
    case SaveChoice::Save: {
      // SaveClick() returns nothing and may end in a cancelled dialog or a refused overwrite. The
      // modified flag tells whether it really saved; saved stays false if SaveClick() does not
      // return normally.
      bool saved = false;
      context_.guarded([&] {
        SaveClick();
        saved = !context_.document.isModified();
      });
      return saved;
    }
    case SaveChoice::Discard: return true;
    case SaveChoice::Cancel: return false;
  }
  return false;
}

void FileActions::LoadFromClick() {
  if (!changesMayBeLost(QStringLiteral("Таблица изменена. Сохранить изменения перед загрузкой?"))) return;
  const QString name = context_.dialogs.openFileName(&context_.window, lastOpenName_, openFilter(), lastOpenFilter_);
  if (name.isEmpty()) return;
  loadFile(name);
}

// context_.file must be set before updateTitle(), which takes the name from it.
void FileActions::setEditedFile(const EditedFile& file) {
  context_.file = file;
  updateTitle();
  rememberFile(file.path);
}

void FileActions::openFile(const QString& name) {
  // The ending matches in any case. With no openProject handler set, a .rfont name goes on to
  // loadFile() like any other file.
  if (name.endsWith(QStringLiteral(".rfont"), Qt::CaseInsensitive) && openProject) return openProject(name);
  context_.command([&] {
    if (changesMayBeLost(QStringLiteral("Таблица изменена. Сохранить изменения перед загрузкой?"))) {
      loadFile(name);
    }
  });
}

// Expects the question about unsaved changes to have been asked by the caller. The name is
// remembered before reading, so even a file that fails to open sets where the next open dialog
// starts.
void FileActions::loadFile(const QString& name) {
  lastOpenName_ = name;
  EditorDocument& document = context_.document;
  // The view is shown first, with what it held, should the file not open; once read, the file is
  // held once, by the view, and loaded from there.
  export_.textPane->show();
  export_.textPane->raise();
  export_.showText(core::readFile(fileName(name)), false);
  core::OpenedFont opened =
      core::openFontText(export_.TextPreView->rows()->bytes(), document.settings(), name.toStdString());
  // Leaves the document, the title, the recent files and context_.file as they were, so Ctrl+S
  // still aims at the file edited before, not at the text now on show.
  if (opened.edit.empty()) {
    // Too short a text to be a table: on show only, which the table alone would not tell.
    context_.showStatus(QStringLiteral("Файл только показан: в нём меньше 9 строк, и это не файл таблицы"));
    return;
  }
  document.perform(QStringLiteral("Загрузка ") + QFileInfo(name).fileName(), [&] {
    document.apply(opened.edit);
    // A file's glyphs are no capture: no hand corrections are found in them, nor kept for one.
    core::ProjectState state = document.document().project();
    // state was copied after the file's edit was applied, so applying it again keeps what that
    // edit brought and changes just these three fields.
    state.capturedWith.reset();
    state.unplaced.clear();
    state.keep.reset();
    document.apply({std::nullopt, {}, state});
    context_.refresh();
    // An export opened is saved again in its own format and options; a table file leaves the
    // format as it was.
    if (opened.format != &core::tableFileFormat()) export_.takeFormat(*opened.format, opened.options);
  });
  QStringList notes;
  for (const core::ReadNote& note : opened.notes) notes << noteInRussian(note);
  if (!notes.isEmpty()) context_.showStatus(notes.join(QStringLiteral("; ")));
  // Follows perform(), so that the state just loaded is the one that counts as saved.
  document.markSaved();
  document.markGlyphsKept();
  document.setClipReport({});  // a file holds no capture to report on
  // Formats are compared by address, here and in SaveClick(), so a format pointer must refer to
  // the shared object and never to a copy.
  const bool tableFile = opened.format == &core::tableFileFormat();
  // Comes last because it redraws the title, which reads the modified flag cleared above.
  setEditedFile({tableFile ? EditedFile::Kind::TableFile : EditedFile::Kind::Export, name, opened.format});
}

void FileActions::SaveAsClick() {
  export_.PreviewButtonClick();
  const core::ExportFormat& format = export_.chosenFormat();
  const QString chosen =
      context_.dialogs.saveFileName(&context_.window, lastSaveName_, saveFilter(format), lastSaveFilter_);
  if (chosen.isEmpty()) return;
  // The name written can differ from the one chosen in the dialog: in a format whose usual
  // extension is ".cpp", "font" becomes "font.cpp". The overwrite question below therefore has to
  // be about this final name.
  const QString name = saveName(chosen, format);
  // Stored before the overwrite question, so after a refusal the next save dialog still gets this
  // name.
  lastSaveName_ = name;
  if (QFileInfo::exists(name) &&
      !context_.dialogs.confirmOverwrite(&context_.window, QCoreApplication::applicationName(), name)) {
    return;
  }
  saveTo(name);
}

void FileActions::SaveClick() {
  const EditedFile& file = context_.file;
  if (file.kind == EditedFile::Kind::Project && saveProject) return saveProject(file.path);
  // Writes straight to the edited file only when its format is still the chosen one. A table file
  // loaded while an export format is chosen goes to the save dialog, which keeps export text out
  // of the table file. A project lands here only when no saveProject handler is set.
  if (file.kind == EditedFile::Kind::None || file.kind == EditedFile::Kind::Project ||
      file.format != &export_.chosenFormat()) {
    return SaveAsClick();
  }
  export_.PreviewButtonClick();
  saveTo(file.path);
}

void FileActions::saveTo(const QString& name) {
  const core::ExportFormat& format = export_.chosenFormat();
  // Nothing below runs if this throws, so the document stays modified and changesMayBeLost()
  // reports the save as failed.
  core::SavedTexts texts = core::saveWithBackup(fileName(name), context_.document.document(), format,
                                                export_.exportOptions(name));
  // The view shows the backup, as it would be loaded again; a Unicode set has none but its export.
  const bool backedUp = !texts.backup.empty();
  export_.showText(backedUp ? std::move(texts.backup) : std::move(texts.exported), !backedUp || &format == &core::tableFileFormat());
  // Only the first notice is shown.
  if (!texts.notices.empty()) context_.showStatus(QString::fromStdString(texts.notices.front()));
  context_.document.markSaved();
  context_.document.markGlyphsKept();
  const bool tableFile = &format == &core::tableFileFormat();
  setEditedFile({tableFile ? EditedFile::Kind::TableFile : EditedFile::Kind::Export, name, &format});
}

// The store is kept but not owned, so it must outlive its use here. With null, the recent list
// reads as empty and files are not remembered.
void FileActions::setStore(QSettings* store) {
  store_ = store;
  if (!store_) return;
  lastOpenName_ = storedFolder(*store_, "folders/open");
  lastSaveName_ = storedFolder(*store_, "folders/save");
  showRecentFiles();
}

// Writes to the store passed in, not to store_, so it works without setStore(). The recent list is
// not written here, as rememberFile() stores it on each change.
void FileActions::saveState(QSettings& store) const {
  // A folder is remembered as it was when nothing was opened or saved in this run.
  if (const QString folder = folderOf(lastOpenName_); !folder.isEmpty()) {
    store.setValue(QStringLiteral("folders/open"), folder);
  }
  if (const QString folder = folderOf(lastSaveName_); !folder.isEmpty()) {
    store.setValue(QStringLiteral("folders/save"), folder);
  }
}

QStringList FileActions::recentFiles() const {
  if (!store_) return {};
  // Only the first few are ever shown: a settings file listing thousands costs nothing.
  QStringList recent = store_->value(QStringLiteral("recent")).toStringList().mid(0, kRecentFiles);
  // Empty entries go after the cut, so a stored list with two of them among its first eight gives
  // six files.
  recent.removeAll(QString());
  return recent;
}

void FileActions::rememberFile(const QString& name) {
  if (!store_) return;
  QStringList recent = recentFiles();
  // Made absolute so that a file opened by a relative and by a full path is one entry. The
  // comparison is exact, so paths differing in case stay separate.
  const QString path = QFileInfo(name).absoluteFilePath();
  recent.removeAll(path);
  // Removing and prepending moves a known file to the top; a new one makes a full list nine long,
  // and the loop drops the oldest.
  recent.prepend(path);
  while (recent.size() > kRecentFiles) recent.removeLast();
  store_->setValue(QStringLiteral("recent"), recent);
  // Written out at once rather than at some later time.
  store_->sync();
  showRecentFiles();
}

void FileActions::showRecentFiles() {
  recentMenu->clear();
  const QStringList recent = recentFiles();
  for (const QString& path : recent) {
    // Entries show the bare file name, so files of the same name from two folders look alike; the
    // full path is in the tooltip and data.
    QAction* entry = recentMenu->addAction(QFileInfo(path).fileName());
    entry->setToolTip(path);
    entry->setData(path);
    // path is captured by value, since the list it belongs to ends with this function.
    connect(entry, &QAction::triggered, this, [this, path] { openFile(path); });
  }
  recentMenu->setEnabled(!recent.isEmpty());
}

}  // namespace ui
