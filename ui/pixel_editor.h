// EditMemo: the current glyph enlarged, one square per pixel, painted from the document. It
// shows the whole FONT_X_MAX area, columns beyond the glyph's width shaded (they are exported
// too), and the font's cell top and baseline where the font is known. Pressing starts a stroke
// that paints (left button: the opposite of the pixel pressed; right button: clear) along the
// mouse's path; the keyboard moves a pixel cursor, Space toggles under it, Shift and an arrow
// shift the glyph; Ctrl and the wheel, or Ctrl and = or -, zoom. Tab reaches it (a frame shows
// it has the keys) and Escape or Shift+Tab leave it; its accessible name says the glyph.
#pragma once

#include <QImage>
#include <QWidget>
#include <optional>
#include <vector>

#include "core/document/pixel_edit.h"

namespace ui {

class EditorDocument;
class GlyphSelection;

class PixelEditor : public QWidget {
  Q_OBJECT

 public:
  PixelEditor(const EditorDocument& document, const GlyphSelection& selection,
              QWidget* parent = nullptr);

  // The selected glyph, once one was asked for: the pane stays empty until then.
  bool glyphShown() const;
  int row() const;
  // Pixels per glyph pixel: the size that fits the FONT_X_MAX x FONT_Y area into the pane, then
  // zoomed; 0 when nothing can be drawn.
  int cellSize() const;
  // The glyph pixel under a position of the pane, within the FONT_X_MAX x FONT_Y area.
  std::optional<core::GlyphPixel> pixelAt(QPoint position) const;

  // The rows where the font's cell begins and where its baseline runs (a line above that row),
  // drawn as guides; nothing where the font is not known.
  void setGuides(std::optional<int> cellTop, std::optional<int> baseline);
  std::optional<core::GlyphPixel> cursor() const { return cursor_; }

  void zoomIn();
  void zoomOut();
  void resetZoom();
  int zoomLevel() const { return zoom_; }

 signals:
  void strokeStarted(core::GlyphPixel pixel, bool ink);
  void strokeContinued(const std::vector<core::GlyphPixel>& pixels, bool ink);
  void strokeEnded();
  void toggleRequested(core::GlyphPixel pixel);
  // The glyph moved one pixel: dx -1 left, 1 right; dy -1 up, 1 down.
  void shiftRequested(int dx, int dy);
  // Escape: the keys go back to where they came from.
  void leaveRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void updateAccessibleName();
  int glyphWidth() const;
  int fitCellSize() const;
  void zoomTo(int level);

  const EditorDocument& document_;
  const GlyphSelection& selection_;
  int zoom_ = 0;
  std::optional<int> cellTop_;
  std::optional<int> baseline_;
  std::optional<core::GlyphPixel> cursor_;
  std::optional<core::GlyphPixel> strokeAt_;  // the last pixel of the stroke under way
  bool strokeInk_ = false;
  QImage squares_;  // kept between paints: the squares at their drawn size
};

}  // namespace ui
