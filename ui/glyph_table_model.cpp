/*
 * Shows the document's glyph table to Qt's views without keeping its cells: data and headerData
 * read the document at each call, and the row and column counts are held here. The counts change
 * inside documentChanged, which must be called after a change of the document, so that views hear
 * of a reset before they see a new size. One column follows the document's own, with the byte
 * counts handed to setBudget.
 */
#include "ui/glyph_table_model.h"

#include <QColor>
#include <QStringList>

#include "core/document/glyph_width.h"
#include "core/formats/classic_encoding.h"
#include "core/text/code_page.h"
#include "ui/editor_document.h"

namespace ui {

GlyphTableModel::GlyphTableModel(const EditorDocument& document, QObject* parent)
    : QAbstractTableModel(parent),
      document_(document),
      rows_(document.settings().characterCount()),
      columns_(document.settings().columnCount()) {
  connect(&document, &EditorDocument::clipsChanged, this, [this] {
    // The clip report shows in the code column only, so a new one refreshes column 0 and nothing
    // else.
    if (rows_ > 0 && columns_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, 0));
  });
}

int GlyphTableModel::rowCount(const QModelIndex& parent) const {
  // A cell has no children; without this the flat table would look like a tree to Qt.
  return parent.isValid() ? 0 : rows_;
}

int GlyphTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : columns_ + 1;  // and the budget's
}

void GlyphTableModel::setBudget(std::vector<long> bytes) {
  if (bytes == budget_) return;
  budget_ = std::move(bytes);
  // The budget column has the index columns_, one past the document's last. An unchanged list is
  // dropped before this, so views are not repainted for nothing.
  if (rows_ > 0) emit dataChanged(index(0, columns_), index(rows_ - 1, columns_));
}

QString GlyphTableModel::cellText(int column, int row) const {
  // The character column shows the code's character in the chosen page; the headings are
  // Windows-1251 text, the rest numbers.
  if (row > 0 && column == core::kCharacterColumn) {
    return QString::fromStdString(core::characterUtf8(document_.settings(), row));
  }
  return QString::fromStdString(
      core::cp1251ToUtf8(core::cellText(document_.settings(), document_.table(), column, row)));
}

bool GlyphTableModel::hasCharacter(int row) const {
  const core::Settings& settings = document_.settings();
  // Between a change of the document and documentChanged the model may still have more rows than
  // the range. Such a row counts as having a character, so none is looked up for it.
  return row > settings.characterCount() || core::characterOfRow(settings, row) != core::kNoCharacter;
}

QVariant GlyphTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  // Handled before the other columns, as this one has no cell in the document. A list shorter than
  // the rows leaves the remaining cells empty.
  if (index.column() == columns_) {  // the glyph's flash bytes in the chosen format
    if (role != Qt::DisplayRole || static_cast<std::size_t>(index.row()) >= budget_.size()) return {};
    return QString::number(budget_[static_cast<std::size_t>(index.row())]);
  }
  if (index.column() == core::kCharacterColumn && !hasCharacter(index.row() + 1)) {
    // A code the page leaves empty: nothing is drawn for it, and the table says so.
    const core::CodePage& page = core::codePage(document_.settings().codePage);
    if (role == Qt::DisplayRole) return QStringLiteral("—");
    if (role == Qt::ForegroundRole) return QColor(150, 150, 150);
    if (role == Qt::ToolTipRole) {
      return QStringLiteral("Нет символа в ") + QString::fromUtf8(page.caption.data(), static_cast<qsizetype>(page.caption.size()));
    }
    return {};
  }
  if (role == Qt::DisplayRole) return cellText(index.column(), index.row() + 1);
  if (index.column() == core::kCharacterColumn && role == Qt::ToolTipRole) {
    // The character's code point beside it: what a set names it by, and the firmware's strings.
    const char32_t character = core::characterOfRow(document_.settings(), index.row() + 1);
    // At least four hex digits, with zeros in front: я is shown as U+044F.
    return QStringLiteral("U+%1").arg(static_cast<uint>(character), 4, 16, QLatin1Char('0')).toUpper();
  }
  if (index.column() != core::kCodeColumn || (role != Qt::BackgroundRole && role != Qt::ToolTipRole)) return {};
  // A glyph whose ink the last capture cut: its code is shaded, and says where.
  const int code = document_.settings().codeOfRow(index.row() + 1);
  const core::GlyphClip* clip = document_.clipReport().find(code);
  if (!clip) return {};
  // Red when the cell cut the glyph, whatever the width did; amber otherwise.
  if (role == Qt::BackgroundRole) return clip->cutByCell() ? QColor(255, 176, 176) : QColor(255, 224, 160);
  QStringList cell, width;
  if (clip->lostAbove.any() || clip->lostAboveBeyond) cell << QStringLiteral("сверху");
  if (clip->lostBelow.any() || clip->lostBelowBeyond) cell << QStringLiteral("снизу");
  if (clip->lostRight.any()) cell << QStringLiteral("справа (FONT_X_MAX)");
  if (clip->inkLeftOfZero) width << QStringLiteral("слева");
  if (clip->inkPastWidth) width << QStringLiteral("справа");
  QStringList tip;
  if (!cell.isEmpty()) tip << QStringLiteral("Ячейка обрезает глиф: ") + cell.join(QStringLiteral(", "));
  if (!width.isEmpty()) tip << QStringLiteral("Ширина обрезает глиф: ") + width.join(QStringLiteral(", ")) +
                               QStringLiteral(" (поможет ДОБАВКА Х)");
  return tip.join(QLatin1Char('\n'));
}

QVariant GlyphTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (section == columns_) {
    if (role == Qt::ToolTipRole) return QStringLiteral("Байт флэш-памяти на глиф в выбранном формате");
    return role == Qt::DisplayRole ? QVariant(QStringLiteral("БАЙТ")) : QVariant();
  }
  if (role != Qt::DisplayRole) return {};
  return cellText(section, 0);
}

void GlyphTableModel::documentChanged(const core::Change& change) {
  const int rows = document_.settings().characterCount();
  const int columns = document_.settings().columnCount();
  if (rows != rows_ || columns != columns_) {
    beginResetModel();
    // The counts are replaced between the begin and end calls, as Qt requires: views must not see
    // a new size outside the reset.
    rows_ = rows;
    columns_ = columns;
    endResetModel();
    return;
  }
  if (rows_ == 0 || columns_ == 0) return;
  if (change.shape || change.width) {  // codes and characters, or how every row shows
    emit headerDataChanged(Qt::Horizontal, 0, columns_);
    emit dataChanged(index(0, 0), index(rows_ - 1, columns_));
    return;
  }
  for (int row = 1; row <= rows_; ++row) {
    // change.rows is numbered like the table, with the first character at 1, while index counts
    // from 0: table row 5 refreshes model row 4 across all columns, the budget's included.
    if (change.rows.test(static_cast<std::size_t>(row))) {
      emit dataChanged(index(row - 1, 0), index(row - 1, columns_));
    }
  }
}

}  // namespace ui
