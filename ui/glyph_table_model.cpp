#include "ui/glyph_table_model.h"

#include "core/cp1251.h"
#include "core/glyph_table.h"

namespace ui {

GlyphTableModel::GlyphTableModel(const core::GlyphTable& table, QObject* parent)
    : QAbstractTableModel(parent),
      table_(table),
      rows_(table.rowCount() - 1),
      columns_(table.columnCount()) {}

int GlyphTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

int GlyphTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : columns_;
}

QString GlyphTableModel::cellText(int column, int row) const {
  return QString::fromStdString(core::cp1251ToUtf8(table_.text(column, row)));
}

QVariant GlyphTableModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  return cellText(index.column(), index.row() + 1);
}

QVariant GlyphTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  return cellText(section, 0);
}

void GlyphTableModel::tableChanged() {
  if (rows_ != table_.rowCount() - 1 || columns_ != table_.columnCount()) {
    beginResetModel();
    rows_ = table_.rowCount() - 1;
    columns_ = table_.columnCount();
    endResetModel();
    return;
  }
  if (columns_ > 0) emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
  if (rows_ > 0 && columns_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
}

void GlyphTableModel::rowChanged(int tableRow) {
  if (tableRow < 1 || tableRow > rows_ || columns_ == 0) return;
  emit dataChanged(index(tableRow - 1, 0), index(tableRow - 1, columns_ - 1));
}

}  // namespace ui
