/*
 * Keeps one current row for all views and signals selected only when it really changes, so views
 * that answer each other do not loop.
 */
#include "ui/glyph_selection.h"

#include "ui/editor_document.h"

namespace ui {

GlyphSelection::GlyphSelection(const EditorDocument& document, QObject* parent)
    : QObject(parent), document_(document) {
  connect(&document, &EditorDocument::changed, this, [this](const core::Change& change) {
    if (!change.shape) return;
    const int rows = document_.settings().characterCount();
    // A row still in range stays: cut from 50 rows to 20, row 12 stays and row 34 becomes 1.
    if (row_ > rows || (row_ == 0 && rows > 0)) {
      row_ = rows > 0 ? 1 : 0;
      emit selected(row_);
    }
  });
}

bool GlyphSelection::hasGlyph() const {
  return row_ >= 1 && row_ <= document_.settings().characterCount();
}

bool GlyphSelection::select(int row) {
  if (row < 1 || row > document_.settings().characterCount() || row == row_) return false;
  row_ = row;
  emit selected(row_);
  return true;
}

void GlyphSelection::show() {
  shown_ = true;
  emit showRequested(row_);
}

}  // namespace ui
