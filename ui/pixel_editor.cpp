/*
 * Draws the selected glyph as a grid of squares and turns mouse and keys into requests. It does
 * not write to the document: strokes, toggles and shifts leave as signals, and the repaint comes
 * when the document reports its change. Drawing, hit testing and zoom share cellSize, so a click
 * lands on the square that is drawn there. A stroke lives in strokeAt_ and strokeInk_ from press
 * to release; cursor_ is the square the keys act on, and it follows the stroke too.
 */
#include "ui/pixel_editor.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <vector>

#include "core/document/glyph_width.h"
#include "core/text/code_page.h"
#include "ui/editor_document.h"
#include "ui/glyph_selection.h"
#include "ui/zoom_input.h"

namespace ui {
namespace {

const QColor kSilver(192, 192, 192);
// Pixels beyond the glyph's width: still exported, so shown, but set apart.
const QRgb kShadedInk = qRgb(96, 96, 96);
const QRgb kShadedClear = qRgb(224, 224, 224);
const QColor kBaseline(0, 90, 220);
const QColor kCellTop(0, 160, 60);
const QColor kCursor(220, 0, 0);
const QColor kFocus(0, 120, 215);
const QColor kCutByCell(230, 0, 0);
const QColor kCutByWidth(255, 140, 0);

}  // namespace

PixelEditor::PixelEditor(const EditorDocument& document, const GlyphSelection& selection,
                         QWidget* parent)
    : QWidget(parent), document_(document), selection_(selection) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(false);
  const auto follow = [this] {
    updateAccessibleName();
    update();
  };
  connect(&document, &EditorDocument::changed, this, follow);
  connect(&selection, &GlyphSelection::selected, this, follow);
  connect(&selection, &GlyphSelection::showRequested, this, follow);
  connect(&document, &EditorDocument::clipsChanged, this, follow);
  updateAccessibleName();
}

bool PixelEditor::glyphShown() const { return selection_.shown() && selection_.row() > 0; }

// Row 0 means nothing to draw: either no glyph was asked for yet or the range is empty.
int PixelEditor::row() const { return selection_.shown() ? selection_.row() : 0; }

void PixelEditor::updateAccessibleName() {
  const core::Settings& settings = document_.settings();
  if (!selection_.hasGlyph()) {
    setAccessibleName(QStringLiteral("Редактор глифа"));
    return;
  }
  const int row = selection_.row();
  const int code = settings.codeOfRow(row);
  const char32_t character = core::characterOfRow(settings, row);
  const core::Cell width = document_.table().cell(core::kWidthColumn, row);
  // Control characters (below U+0020, U+007F, U+0080 to U+009F) have no visible form, so the name
  // gives their code: 7 reads U+0007.
  const QString shown = character >= 0x20 && character != 0x7F && !(character >= 0x80 && character < 0xA0)
                            ? QString::fromUcs4(&character, 1)
                            : QStringLiteral("U+%1").arg(static_cast<int>(character), 4, 16, QLatin1Char('0')).toUpper();
  setAccessibleName(QStringLiteral("Глиф %1 «%2», %3 × %4")
                        .arg(code)
                        .arg(shown)
                        .arg(width ? width->narrowValue() : 0)
                        .arg(settings.fontY.value()));
}

void PixelEditor::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void PixelEditor::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

void PixelEditor::setGuides(std::optional<int> cellTop, std::optional<int> baseline) {
  if (cellTop == cellTop_ && baseline == baseline_) return;
  cellTop_ = cellTop;
  baseline_ = baseline;
  update();
}

// The width column's value held between 0 and FONT_X_MAX, or -1 when no row is shown or the width
// cell is empty. cellSize turns -1 into 0, and paintEvent then fills a shown editor with silver.
int PixelEditor::glyphWidth() const {
  const core::Settings& settings = document_.settings();
  const int shownRow = row();
  if (shownRow < 1 || shownRow > settings.characterCount()) return -1;
  const core::Cell cell = document_.table().cell(core::kWidthColumn, shownRow);
  return cell ? std::clamp(cell->narrowValue(), 0, settings.fontXMax.value()) : -1;
}

int PixelEditor::fitCellSize() const {
  // Zoomed in, the editor has grown past its pane: the pane is what its scroll area shows.
  const QSize pane = zoom_ > 0 && parentWidget() ? parentWidget()->size() : size();
  const core::Settings& settings = document_.settings();
  return core::editorCellSize(pane.width(), pane.height(), settings.fontXMax, settings.fontY);
}

int PixelEditor::cellSize() const {
  if (glyphWidth() < 0) return 0;
  const int fit = fitCellSize();
  if (fit == 0) return 0;
  // Each zoom level adds or takes a quarter of the fitted size, at least one pixel: from a fit of
  // 20, level 3 gives 20 + 3 * 5 = 35, while level -8 would give -20, so the floor of 1 holds.
  return std::max(1, fit + zoom_ * std::max(1, fit / 4));
}

std::optional<core::GlyphPixel> PixelEditor::pixelAt(QPoint position) const {
  const core::Settings& settings = document_.settings();
  return core::pixelAt(position.x(), position.y(), cellSize(), settings.fontXMax, settings.fontY);
}

void PixelEditor::zoomTo(int level) {
  zoom_ = std::clamp(level, -8, 32);
  const core::Settings& settings = document_.settings();
  const int size = cellSize();
  // Zoomed in past the pane, the editor asks its scroll area for room.
  if (zoom_ > 0 && size > 0) {
    // The extra pixel holds the closing border: 16 columns of 35 need 561.
    setMinimumSize(settings.fontXMax * size + 1, settings.fontY * size + 1);
  } else {
    setMinimumSize(0, 0);
  }
  update();
}

void PixelEditor::zoomIn() { zoomTo(zoom_ + 1); }
void PixelEditor::zoomOut() { zoomTo(zoom_ - 1); }
void PixelEditor::resetZoom() { zoomTo(0); }

void PixelEditor::paintEvent(QPaintEvent*) {
  if (!glyphShown()) return;  // the window's colour shows until the first glyph is drawn
  QPainter painter(this);
  const int size = cellSize();
  if (size == 0) {
    painter.fillRect(rect(), kSilver);
    return;
  }
  const core::Settings& settings = document_.settings();
  const int columns = settings.fontXMax, rows = settings.fontY, width = glyphWidth();
  // Silver beyond the glyph's squares; the squares cover the rest.
  painter.fillRect(columns * size, 0, std::max(0, this->width() - columns * size), height(), kSilver);
  painter.fillRect(0, rows * size, columns * size, std::max(0, height() - rows * size), kSilver);

  // The squares drawn into one image at their final size, then copied as they are: every
  // square the same size, and neighbouring squares share a one-pixel silver border when they
  // are large enough to show it.
  const bool grid = size >= 4;
  const QRgb silver = kSilver.rgb();
  const int imageWidth = columns * size + 1, imageHeight = rows * size + 1;
  // The image is kept between paints and made anew only when its size changes; every line of it is
  // written below, so nothing old shows through.
  if (squares_.width() != imageWidth || squares_.height() != imageHeight) {
    squares_ = QImage(imageWidth, imageHeight, QImage::Format_RGB32);
  }
  // One pixel line serves a whole row of squares. Its last pixel lies past the squares and stays
  // silver, which closes the grid on the right: 8 columns of 10 cover 0 to 79, and 80 is the
  // border.
  std::vector<QRgb> line(static_cast<std::size_t>(imageWidth), silver);
  const int shownRow = row();
  for (int i = 0; i < rows; ++i) {
    const core::RowMask bits =
        document_.table().cell(core::kFirstMaskColumn + i, shownRow).value_or(core::RowMask());
    for (int j = 0; j < columns; ++j) {
      const bool ink = bits.pixel(j);
      const QRgb colour = j < width ? (ink ? qRgb(0, 0, 0) : qRgb(255, 255, 255)) : (ink ? kShadedInk : kShadedClear);
      QRgb* square = line.data() + j * size;
      std::fill(square, square + size, colour);
      if (grid) square[0] = silver;
    }
    // The line is repeated for the square's height; with a grid the first copy is silver and forms
    // the border above.
    for (int k = 0; k < size; ++k) {
      auto* out = reinterpret_cast<QRgb*>(squares_.scanLine(i * size + k));
      if (grid && k == 0) {
        std::fill(out, out + imageWidth, silver);
      } else {
        std::copy(line.begin(), line.end(), out);
      }
    }
  }
  // The loops fill rows * size lines; the one left over closes the grid at the bottom.
  auto* last = reinterpret_cast<QRgb*>(squares_.scanLine(imageHeight - 1));
  std::fill(last, last + imageWidth, silver);
  painter.drawImage(0, 0, squares_);

  const auto guide = [&](std::optional<int> row, const QColor& colour) {
    // A row equal to rows is allowed: it is the lower edge of the last row. The two-pixel line
    // straddles the border, so row 2 at size 10 covers y 19 and 20.
    if (!row || *row < 0 || *row > rows) return;
    painter.fillRect(0, *row * size - 1, columns * size + 1, 2, colour);
  };
  guide(cellTop_, kCellTop);
  guide(baseline_, kBaseline);
  // Where the capture cut this glyph's ink: marks along the edge it crossed, at its columns or
  // rows; red where the cell cut it, orange where its width did.
  if (const core::GlyphClip* clip = document_.clipReport().find(settings.codeOfRow(shownRow))) {
    const int mark = std::max(2, size / 4);
    for (int j = 0; j < columns; ++j) {
      if (clip->lostAbove.pixel(j)) painter.fillRect(j * size, 0, size, mark, kCutByCell);
      if (clip->lostBelow.pixel(j)) painter.fillRect(j * size, rows * size - mark + 1, size, mark, kCutByCell);
    }
    for (int i = 0; i < rows && i < 256; ++i) {
      const auto at = static_cast<std::size_t>(i);
      if (clip->lostRight.test(at)) painter.fillRect(columns * size - mark + 1, i * size, mark, size, kCutByCell);
      if (clip->lostLeft.test(at)) painter.fillRect(0, i * size, mark, size, kCutByWidth);
      // A glyph as wide as the cell has no column past its width to mark.
      if (clip->lostPastWidth.test(at) && width < columns) {
        painter.fillRect(width * size, i * size, mark, size, kCutByWidth);
      }
    }
  }
  if (hasFocus()) {  // the keys act here: a frame round the glyph says so
    painter.setPen(QPen(kFocus, 2, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(1, 1, columns * size - 1, rows * size - 1);
  }
  if (cursor_ && hasFocus()) {
    painter.setPen(QPen(kCursor, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(cursor_->column * size + 1, cursor_->row * size + 1, size - 1, size - 1);
  }
}

void PixelEditor::mousePressEvent(QMouseEvent* event) {
  const auto pixel = pixelAt(event->position().toPoint());
  if (!pixel || !glyphShown()) return;  // outside the drawn area nothing changes
  const bool erase = event->button() == Qt::RightButton;
  const core::Cell row = document_.table().cell(core::kFirstMaskColumn + pixel->row, this->row());
  // The ink is settled once per stroke: pressing a clear pixel draws, pressing an inked one or
  // using the right button erases. It must be read before the signal, whose handler changes that
  // very pixel.
  strokeInk_ = !erase && !(row && row->pixel(pixel->column));
  strokeAt_ = pixel;
  cursor_ = pixel;
  emit strokeStarted(*pixel, strokeInk_);
}

void PixelEditor::mouseMoveEvent(QMouseEvent* event) {
  if (!strokeAt_) return;
  const core::Settings& settings = document_.settings();
  const int size = cellSize();
  if (size == 0) return;
  // Outside the area the stroke follows the nearest pixel of its edge.
  const QPoint at = event->position().toPoint();
  const core::GlyphPixel pixel{std::clamp(at.x() / size, 0, settings.fontXMax - 1),
                               std::clamp(at.y() / size, 0, settings.fontY - 1)};
  if (pixel == *strokeAt_ || at.x() < 0 || at.y() < 0) return;
  // The mouse can jump over pixels between two events, so the path joins the last pixel to the new
  // one and leaves no gaps.
  const std::vector<core::GlyphPixel> path = core::lineBetween(*strokeAt_, pixel);
  strokeAt_ = pixel;
  cursor_ = pixel;
  emit strokeContinued(path, strokeInk_);
}

void PixelEditor::mouseReleaseEvent(QMouseEvent*) {
  // A press outside the glyph set no pixel, so its release ends nothing.
  if (!strokeAt_) return;
  strokeAt_.reset();
  emit strokeEnded();
}

void PixelEditor::keyPressEvent(QKeyEvent* event) {
  const core::Settings& settings = document_.settings();
  // Zoom keys come first, because any other Ctrl combination is then passed on and must not move
  // the cursor.
  if (zoomByKey(*this, *event)) return;
  if (event->modifiers() & Qt::ControlModifier) return QWidget::keyPressEvent(event);
  int dx = 0, dy = 0;
  switch (event->key()) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    case Qt::Key_Space:
      if (cursor_ && glyphShown()) emit toggleRequested(*cursor_);
      return;
    case Qt::Key_Escape: emit leaveRequested(); return;
    default: return QWidget::keyPressEvent(event);
  }
  // Shift with an arrow asks for the whole glyph to move and leaves the cursor where it is.
  if (event->modifiers() & Qt::ShiftModifier) return emit shiftRequested(dx, dy);
  if (settings.fontXMax <= 0 || settings.fontY <= 0) return;
  // Without a cursor the step starts from the top left pixel, so a first press of Right lands on
  // column 1 and of Left on column 0; steps stop at the edges.
  const core::GlyphPixel from = cursor_.value_or(core::GlyphPixel{0, 0});
  cursor_ = core::GlyphPixel{std::clamp(from.column + dx, 0, settings.fontXMax - 1),
                             std::clamp(from.row + dy, 0, settings.fontY - 1)};
  update();
}

void PixelEditor::wheelEvent(QWheelEvent* event) {
  if (!zoomByWheel(*this, *event)) QWidget::wheelEvent(event);
}

}  // namespace ui
