// The glyph table as Qt's views see it, read straight from the document: row 0 of the table is
// the header, table rows 1 ... N are the model's rows 0 ... N - 1.
#pragma once

#include <QAbstractTableModel>

namespace core {
class GlyphTable;
}

namespace ui {

class GlyphTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit GlyphTableModel(const core::GlyphTable& table, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Tells the views that the table changed: its shape, or only its cells.
  void tableChanged();
  void rowChanged(int tableRow);

 private:
  QString cellText(int column, int row) const;

  const core::GlyphTable& table_;
  int rows_;
  int columns_;
};

}  // namespace ui
