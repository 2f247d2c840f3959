// PreView: the visible part of the preview strip. Unzoomed it fills the box, FONT_Y rows onto its
// height, by pixel replication; Ctrl and the wheel, or Ctrl and = or -, zoom it by whole pixels
// a square (Ctrl and 0 fits it again).
#pragma once

#include <QImage>
#include <QWidget>

#include "core/font/image.h"

namespace ui {

class PreviewBox : public QWidget {
  Q_OBJECT

 public:
  explicit PreviewBox(QWidget* parent = nullptr);

  void setImage(const core::Image& image);
  const QImage& image() const { return image_; }

  // The strip columns the box shows for glyphs `fontY` rows high at the current zoom.
  int visibleColumns(int fontY) const;
  int zoomLevel() const { return zoom_; }
  void zoomIn();
  void zoomOut();
  void resetZoom();

 signals:
  void resized();  // the box's size or zoom changed: it shows another number of columns

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  // Screen pixels per strip pixel when zoomed; 0 when fitted.
  int scale(int fontY) const;
  void zoomTo(int level);

  QImage image_;
  int zoom_ = 0;
};

}  // namespace ui
