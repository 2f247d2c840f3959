// What Form1 remembers between runs: its geometry and splitters here, and through its parts the
// last folders, the recent files and two ways of viewing (the sample text, the automatic
// refresh of the export text). The font, the shape and the export are a project's (.rfont), not
// the window's. A settings file is outside input: every value is checked where it is read, and
// one this window would not have stored falls back to its start value.
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSplitter>

#include "ui/editor_document.h"
#include "ui/export_part.h"
#include "ui/file_actions.h"
#include "ui/preview_part.h"
#include "ui/top.h"

namespace ui {
namespace {

// Whether a stored geometry puts the window where it can be seen and used: no larger than the
// screens' available area, and on one of them. A geometry of 32000 x 32000 would ask for a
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
  const QByteArray geometry = store.value(QStringLiteral("window/geometry")).toByteArray();
  if (!geometry.isEmpty() && fitsTheScreens(geometry)) {
    restoreGeometry(geometry);
    Splitter4->restoreState(store.value(QStringLiteral("window/splitter")).toByteArray());
    panes_->restoreState(store.value(QStringLiteral("window/panes")).toByteArray());
  }
  export_->restoreState(store);
  preview_->restoreState(store);
  files_->setStore(store_.get());
}

void TForm1::saveState() const {
  if (!store_) return;
  QSettings& store = *store_;
  store.setValue(QStringLiteral("window/geometry"), saveGeometry());
  store.setValue(QStringLiteral("window/splitter"), Splitter4->saveState());
  store.setValue(QStringLiteral("window/panes"), panes_->saveState());
  export_->saveState(store);
  preview_->saveState(store);
  files_->saveState(store);
  store.sync();
}

}  // namespace ui
