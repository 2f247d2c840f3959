// The glyph table as Qt's views see it, read straight from the document: table row 0 is the
// header, character rows 1 ... N are the model's rows 0 ... N - 1.
#pragma once

#include <QAbstractTableModel>
#include <vector>

namespace core {
struct Change;
}

namespace ui {

class EditorDocument;

class GlyphTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit GlyphTableModel(const EditorDocument& document, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Follows a change of the document: its shape, how its rows show, or some rows' cells.
  void documentChanged(const core::Change& change);
  // The flash bytes of each glyph in the chosen format, shown in a last column "БАЙТ".
  void setBudget(std::vector<long> bytes);

 private:
  QString cellText(int column, int row) const;
  bool hasCharacter(int row) const;  // whether the code page gives the row's code a character

  const EditorDocument& document_;
  int rows_;
  int columns_;  // the table's own, without the budget column
  std::vector<long> budget_;
};

}  // namespace ui
