// EditMemo: the current glyph enlarged, one square per pixel, painted from the table.
#pragma once

#include <QWidget>

namespace core {
class GlyphTable;
struct Settings;
}  // namespace core

namespace ui {

class PixelEditor : public QWidget {
  Q_OBJECT

 public:
  PixelEditor(const core::GlyphTable& table, const core::Settings& settings,
              QWidget* parent = nullptr);

  // Until the first table click the pane stays empty.
  void showGlyph();
  bool glyphShown() const { return shown_; }
  // Pixels per glyph pixel for the current glyph in this pane; 0 when nothing can be drawn.
  int cellSize() const;

 signals:
  void released(QPoint position);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  const core::GlyphTable& table_;
  const core::Settings& settings_;
  bool shown_ = false;
};

}  // namespace ui
