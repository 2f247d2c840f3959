// The window shown offscreen with scripted dialogs, and its controls found by object name: what
// every window test starts from.
#pragma once

#include <QTest>

#include <memory>

#include "scripted_dialogs.h"
#include "ui/top.h"

namespace testing_support {

struct ShownWindow {
  ScriptedDialogs* dialogs;
  std::unique_ptr<ui::TForm1> window;

  // `rasterizer`: what draws the fonts; FreeType's when none.
  explicit ShownWindow(std::unique_ptr<core::TextRasterizer> rasterizer = nullptr) {
    auto owned = std::make_unique<ScriptedDialogs>();
    dialogs = owned.get();
    window = std::make_unique<ui::TForm1>(std::move(owned), nullptr, std::move(rasterizer));
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) qFatal("window not shown");
  }
  template <typename T = QWidget>
  T* at(const char* name) const {
    auto* found = window->findChild<T*>(QLatin1String(name));
    if (!found) qFatal("no control %s", name);
    return found;
  }
};

}  // namespace testing_support
