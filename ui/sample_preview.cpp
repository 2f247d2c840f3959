#include "ui/sample_preview.h"

#include <QPainter>

#include <algorithm>

#include "core/document/glyph_width.h"
#include "core/text/code_page.h"
#include "ui/editor_document.h"

namespace ui {
namespace {

constexpr int kGapWidth = 3;  // a character without a row in the table
const QRgb kGap = qRgb(160, 160, 160);

}  // namespace

SamplePreview::SamplePreview(const EditorDocument& document, QWidget* parent)
    : QWidget(parent), document_(document) {
  connect(&document, &EditorDocument::changed, this, [this] { update(); });
}

void SamplePreview::setText(const QString& text) {
  text_ = text;
  update();
}

QImage SamplePreview::render() const {
  const core::Settings& settings = document_.settings();
  const core::GlyphTable& table = document_.table();
  struct Placed {
    int row;    // 0: no row for this character
    int width;
  };
  std::vector<Placed> glyphs;
  int total = 0;
  for (const QChar c : text_) {
    const int row = core::rowOfCharacter(settings, c.unicode()).value_or(0);
    Placed placed{0, kGapWidth};
    if (row >= 1 && row <= settings.characterCount()) {
      const core::Cell width = table.cell(core::kWidthColumn, row);
      placed = {row, std::clamp(width ? width->narrowValue() : 0, 0, settings.fontXMax.value())};
    }
    glyphs.push_back(placed);
    total += placed.width;
  }
  QImage image(std::max(total, 1), std::max(settings.fontY.value(), 1), QImage::Format_RGB32);
  image.fill(Qt::white);
  int left = 0;
  for (const Placed& glyph : glyphs) {
    for (int y = 0; y < settings.fontY; ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      if (glyph.row == 0) {
        for (int x = 0; x < glyph.width; ++x) line[left + x] = (x + y) % 2 ? kGap : qRgb(255, 255, 255);
        continue;
      }
      const core::RowMask bits =
          table.cell(core::kFirstMaskColumn + y, glyph.row).value_or(core::RowMask());
      for (int x = 0; x < glyph.width; ++x) {
        if (bits.pixel(x)) line[left + x] = qRgb(0, 0, 0);
      }
    }
    left += glyph.width;
  }
  return image;
}

void SamplePreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  const int rows = document_.settings().fontY;
  if (rows <= 0) return;
  const QImage sample = render();
  // Whole screen pixels a glyph pixel, as large as the box's height allows.
  const int scale = std::max(1, height() / rows);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(QRect(0, (height() - rows * scale) / 2, sample.width() * scale, rows * scale),
                    sample);
}

}  // namespace ui
