// The selected character: one row of the table that the table view, the pixel editor and the
// glyph commands share. It follows the document: a range that no longer holds it moves it to
// row 1 (0 while the range is empty).
#pragma once

#include <QObject>

namespace ui {

class EditorDocument;

class GlyphSelection : public QObject {
  Q_OBJECT

 public:
  explicit GlyphSelection(const EditorDocument& document, QObject* parent = nullptr);

  // The row (from 1); 0 while the range is empty.
  int row() const { return row_; }
  // Whether the row is one of the range's: a glyph to show and edit.
  bool hasGlyph() const;
  // Makes `row` current; returns whether that changed the current row.
  bool select(int row);
  // The glyph is asked for (the table's click): the editor shows it from now on.
  void show();
  // Whether a glyph was asked for yet: until then the editor's pane stays empty.
  bool shown() const { return shown_; }

 signals:
  void selected(int row);
  void showRequested(int row);

 private:
  const EditorDocument& document_;
  int row_ = 1;
  bool shown_ = false;
};

}  // namespace ui
