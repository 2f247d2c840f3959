// What Form1 remembers between runs: the settings the user set up (font, size, style, range,
// FONT_Y, FONT_X_MAX), the export format, the window's geometry and splitters, the last folders
// and the files used recently.
#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QSplitter>

#include "ui/editor_document.h"
#include "ui/spin_edit.h"
#include "ui/top.h"
#include "ui/window_style.h"

namespace ui {
namespace {

constexpr int kRecentFiles = 8;
constexpr qsizetype kMaxFontNameLength = 256;  // no family name comes near it

// A stored integer in [lowest, highest], else `fallback`.
int storedInteger(const QSettings& store, const char* key, int lowest, int highest, int fallback) {
  bool ok = false;
  const qlonglong value = store.value(QLatin1String(key)).toLongLong(&ok);
  return ok && value >= lowest && value <= highest ? static_cast<int>(value) : fallback;
}

// A stored folder that still is one, else nothing (the dialogs then start where Qt starts).
QString storedFolder(const QSettings& store, const char* key) {
  const QString folder = store.value(QLatin1String(key)).toString();
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

// Whether a stored geometry puts the window where it can be seen and used: no larger than
// the screens' available area, and on one of them. A geometry of 32000 x 32000 would ask for a
// window buffer of gigabytes at every start; one on a screen since unplugged, for a window
// nobody can reach.
bool fitsTheScreens(const QByteArray& geometry) {
  QWidget probe;  // never shown: restoring into it applies nothing to the window
  if (!probe.restoreGeometry(geometry)) return false;
  const QRect wanted = probe.isMaximized() || probe.isFullScreen() ? probe.normalGeometry() : probe.geometry();
  QRect desktop;
  bool onScreen = false;
  for (const QScreen* screen : QGuiApplication::screens()) {
    desktop |= screen->availableGeometry();
    onScreen = onScreen || screen->availableGeometry().intersects(wanted);
  }
  return onScreen && wanted.width() <= desktop.width() && wanted.height() <= desktop.height();
}

}  // namespace

void TForm1::setStateStore(std::unique_ptr<QSettings> store) {
  store_ = std::move(store);
  restoreState();
}

void TForm1::restoreState() {
  if (!store_) return;
  QSettings& store = *store_;
  // A settings file is outside input: every value is checked, and one that is not what this
  // window stored falls back to its start value instead of reaching a control or an index.
  const QByteArray geometry = store.value(QStringLiteral("window/geometry")).toByteArray();
  if (!geometry.isEmpty() && fitsTheScreens(geometry)) {
    restoreGeometry(geometry);
    Splitter4->restoreState(store.value(QStringLiteral("window/splitter")).toByteArray());
    panes_->restoreState(store.value(QStringLiteral("window/panes")).toByteArray());
  }
  core::Settings next = document_->settings();
  const auto number = [&](const char* key, core::SpinValue& value) {
    bool ok = false;
    const qlonglong stored = store.value(QLatin1String(key)).toLongLong(&ok);
    if (ok && value.rule().admits(stored)) value.set(stored);
  };
  number("font/size", next.size);
  number("range/start", next.asciiStart);
  number("range/end", next.asciiEnd);
  number("shape/fontY", next.fontY);
  number("shape/fontXMax", next.fontXMax);
  const QString fontName = store.value(QStringLiteral("font/name")).toString();
  if (!fontName.isEmpty() && fontName.size() <= kMaxFontNameLength) next.fontName = fontName.toStdString();
  next.bold = store.value(QStringLiteral("font/bold"), next.bold).toBool();
  next.italic = store.value(QStringLiteral("font/italic"), next.italic).toBool();
  FontName->setText(QString::fromStdString(next.fontName));
  FontName->setModified(false);
  document_->perform(QString(), [&] {
    document_->apply({next, {}});
    FormActivate();
  });
  document_->forgetHistory();  // what was restored is where the user starts

  const QString format = store.value(QStringLiteral("export/format")).toString();
  for (QAbstractButton* button : Formats->buttons()) {
    const auto& entry = core::exportFormats()[static_cast<std::size_t>(Formats->id(button))];
    if (QLatin1String(entry.id.data(), static_cast<qsizetype>(entry.id.size())) == format) {
      button->setChecked(true);
    }
  }
  const QString name = store.value(QStringLiteral("export/name")).toString();
  ExportName->setText(core::isFontName(name.toStdString()) ? name : QString());
  const int layout = storedInteger(store, "export/layout", 0, ExportLayout->count() - 1, 0);
  ExportLayout->setCurrentIndex(layout);
  ExportBaseline->setValue(storedInteger(store, "export/baseline", ExportBaseline->minimum(),
                                         ExportBaseline->maximum(), ExportBaseline->minimum()));
  lastOpenName_ = storedFolder(store, "folders/open");
  lastSaveName_ = storedFolder(store, "folders/save");
  showRecentFiles();
}

void TForm1::saveState() const {
  if (!store_) return;
  QSettings& store = *store_;
  const core::Settings& settings = document_->settings();
  store.setValue(QStringLiteral("window/geometry"), saveGeometry());
  store.setValue(QStringLiteral("window/splitter"), Splitter4->saveState());
  store.setValue(QStringLiteral("window/panes"), panes_->saveState());
  store.setValue(QStringLiteral("font/name"), QString::fromStdString(settings.fontName));
  store.setValue(QStringLiteral("font/size"), settings.size.value());
  store.setValue(QStringLiteral("font/bold"), settings.bold);
  store.setValue(QStringLiteral("font/italic"), settings.italic);
  store.setValue(QStringLiteral("range/start"), settings.asciiStart.value());
  store.setValue(QStringLiteral("range/end"), settings.asciiEnd.value());
  store.setValue(QStringLiteral("shape/fontY"), settings.fontY.value());
  store.setValue(QStringLiteral("shape/fontXMax"), settings.fontXMax.value());
  const auto id = chosenFormat().id;
  store.setValue(QStringLiteral("export/format"),
                 QString::fromLatin1(id.data(), static_cast<qsizetype>(id.size())));
  store.setValue(QStringLiteral("export/name"), ExportName->text());
  store.setValue(QStringLiteral("export/layout"), ExportLayout->currentIndex());
  store.setValue(QStringLiteral("export/baseline"), ExportBaseline->value());
  store.setValue(QStringLiteral("folders/open"), QFileInfo(lastOpenName_).absolutePath());
  store.setValue(QStringLiteral("folders/save"), QFileInfo(lastSaveName_).absolutePath());
  store.sync();
}

QStringList TForm1::recentFiles() const {
  if (!store_) return {};
  // Only the first few are ever shown: a settings file listing thousands costs nothing.
  QStringList recent = store_->value(QStringLiteral("recent")).toStringList().mid(0, kRecentFiles);
  recent.removeAll(QString());
  return recent;
}

void TForm1::rememberFile(const QString& name) {
  if (!store_) return;
  QStringList recent = recentFiles();
  const QString path = QFileInfo(name).absoluteFilePath();
  recent.removeAll(path);
  recent.prepend(path);
  while (recent.size() > kRecentFiles) recent.removeLast();
  store_->setValue(QStringLiteral("recent"), recent);
  store_->sync();
  showRecentFiles();
}

void TForm1::showRecentFiles() {
  recentMenu_->clear();
  const QStringList recent = recentFiles();
  for (const QString& path : recent) {
    QAction* action = recentMenu_->addAction(QFileInfo(path).fileName());
    action->setToolTip(path);
    action->setData(path);
    connect(action, &QAction::triggered, this, [this, path] { openFile(path); });
  }
  recentMenu_->setEnabled(!recent.isEmpty());
}

}  // namespace ui
