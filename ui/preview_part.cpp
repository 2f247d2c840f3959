#include "ui/preview_part.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QSettings>
#include <QSignalBlocker>

#include "render/freetype_rasterizer.h"
#include "render/preview_strip.h"
#include "ui/editor_document.h"
#include "ui/preview_box.h"
#include "ui/sample_preview.h"
#include "ui/window_context.h"
#include "ui/window_style.h"

namespace ui {
namespace {

const QString kSample = QStringLiteral(
    "Съешь же ещё этих мягких французских булок. The quick brown fox jumps 0123456789");

}  // namespace

PreviewPart::PreviewPart(WindowContext& context, QObject* parent) : QObject(parent), context_(context) {
  PreView = named(new PreviewBox, "PreView");
  PreView->setMinimumHeight(1);
  PreView->setAccessibleName(QStringLiteral("Шрифт целиком"));
  XPos = named(new QScrollBar(Qt::Horizontal), "XPos", 0, 16);
  XPos->setMinimum(0);
  XPos->setSingleStep(40);
  XPos->setPageStep(30);
  XPos->setAccessibleName(QStringLiteral("Прокрутка шрифта"));
  SampleText = named(new QLineEdit(kSample), "SampleText");
  SampleText->setToolTip(QStringLiteral("Текст, показанный глифами таблицы"));
  SampleText->setAccessibleName(QStringLiteral("Текст образца"));
  SamplePreview_ = named(new SamplePreview(context.document), "SamplePreview");
  SamplePreview_->setText(SampleText->text());
  SamplePreview_->setMinimumHeight(1);
  SamplePreview_->setAccessibleName(QStringLiteral("Образец текста глифами таблицы"));

  connect(SampleText, &QLineEdit::textChanged, SamplePreview_, &SamplePreview::setText);
  connect(XPos, &QScrollBar::valueChanged, this, [this] { context_.guarded([this] { XPosChange(); }); });
  connect(PreView, &PreviewBox::resized, this, [this] { context_.guarded([this] { XPosChange(); }); });
  connect(&context.document, &EditorDocument::settled, this, [this](const core::Change& change) {
    if (change.font) composePreview();
  });
}

void PreviewPart::composePreview() {
  strip_ = render::composeStrip(context_.document.settings(), context_.rasterizer);
  XPosChange();
}

void PreviewPart::XPosChange() {
  const render::StripView view =
      render::visibleStripColumns(strip_, PreView->visibleColumns(strip_.height()), XPos->value());
  {
    const QSignalBlocker blocker(XPos);
    XPos->setEnabled(view.scrollEnabled);
    if (view.scrollEnabled) XPos->setMaximum(view.scrollMaximum);
    XPos->setValue(view.position);
  }
  PreView->setImage(view.visible);
}

void PreviewPart::restoreState(const QSettings& store) {
  constexpr qsizetype kMaxSample = 1000;  // a line, not a book
  const QString sample = store.value(QStringLiteral("preview/sample"), kSample).toString();
  if (sample.size() <= kMaxSample) SampleText->setText(sample);
}

void PreviewPart::saveState(QSettings& store) const {
  store.setValue(QStringLiteral("preview/sample"), SampleText->text());
}

}  // namespace ui
