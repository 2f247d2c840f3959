#include "ui/window_context.h"

#include <QCoreApplication>
#include <QStatusBar>

#include <exception>

#include "render/freetype_rasterizer.h"
#include "ui/dialogs.h"
#include "ui/editor_document.h"

namespace ui {

void WindowContext::guarded(const std::function<void()>& handler) const {
  try {
    handler();
  } catch (const std::exception& error) {
    showFailure(QString::fromUtf8(error.what()));  // file names and quoted content are UTF-8
  }
}

void WindowContext::command(const std::function<void()>& handler) const {
  guarded([this, &handler] {
    commitTypedValues();
    // All of a command is one step, or none when it fails halfway.
    document.perform(QString(), handler);
  });
}

void WindowContext::commitTypedValues() const {
  for (const auto& commit : committers) commit();
}

void WindowContext::showFailure(const QString& message) const {
  QString text = message;
  if (!text.isEmpty() && text.back().unicode() > u'.') text += QLatin1Char('.');
  dialogs.showError(&window, QCoreApplication::applicationName(), text);
}

void WindowContext::showStatus(const QString& message) const {
  if (statusBar) statusBar->showMessage(message);
}

core::FontFacts WindowContext::currentFont() const {
  const core::Settings& settings = document.settings();
  rasterizer.setFont(core::fontRequest(settings));
  return rasterizer.fontFacts();
}

void WindowContext::refresh() const {
  if (refreshCascade) refreshCascade();
}

core::MadeFont WindowContext::makeFont(const core::FontJob& asked) {
  core::FontJob job = asked;
  job.keepBaseline = true;  // what the hand corrections made next are found against
  core::MadeFont made = core::makeFont(job, rasterizer, document.document(),
                                       [this](const core::Edit& edit) { document.apply(edit); });
  baselines_.remember(job, made);
  document.setClipReport(made.clips, made.font.ascent);
  return made;
}

std::vector<core::GlyphCorrection> WindowContext::handCorrections() {
  const core::Document& current = document.document();
  return core::handCorrections(current, baselines_.baselineOf(current, rasterizer));
}

bool WindowContext::changesMayBeLost(const QString& question) const {
  return !askBeforeLosing || askBeforeLosing(question);
}

void WindowContext::showSelectedGlyph() const {
  if (showGlyph) showGlyph();
}

}  // namespace ui
