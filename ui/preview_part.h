// The preview part of the window: the whole font as a strip (PreView) with its scroll bar
// (XPos), and beside it a line of sample text drawn from the table's own glyphs. The strip
// follows the font once an action has settled.
#pragma once

#include <QObject>

#include "core/font/image.h"

class QLineEdit;
class QScrollBar;
class QSettings;

namespace ui {

class PreviewBox;
class SamplePreview;
class WindowContext;

class PreviewPart : public QObject {
  Q_OBJECT

 public:
  explicit PreviewPart(WindowContext& context, QObject* parent = nullptr);

  // The controls, for the window to lay out.
  PreviewBox* PreView = nullptr;
  QScrollBar* XPos = nullptr;
  QLineEdit* SampleText = nullptr;
  SamplePreview* SamplePreview_ = nullptr;

  // The strip drawn again from the font, then shown from the scroll position.
  void composePreview();
  void XPosChange();

  void restoreState(const QSettings& store);
  void saveState(QSettings& store) const;

 private:
  WindowContext& context_;
  core::Image strip_;
};

}  // namespace ui
