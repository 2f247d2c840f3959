// The document: the settings and the glyph table. Every write goes through apply(), which says
// what changed, so that views update from that alone, and returns the edit that undoes it.
#pragma once

#include <bitset>
#include <optional>
#include <vector>

#include "core/glyph_table.h"
#include "core/settings.h"

namespace core {

struct CellEdit {
  int column;
  int row;
  Cell value;

  CellEdit() = default;
  CellEdit(int atColumn, int atRow, const Cell& cell) : column(atColumn), row(atRow), value(cell) {}
  // Lets a row become a cell inside a vector's own storage (emplace_back), not on the stack first.
  CellEdit(int atColumn, int atRow, const RowMask& mask) : column(atColumn), row(atRow), value(mask) {}

  friend bool operator==(const CellEdit&, const CellEdit&) = default;
};

// A write to the document: new settings, then cells, in order.
struct Edit {
  std::optional<Settings> settings;
  std::vector<CellEdit> cells;

  bool empty() const { return !settings && cells.empty(); }
  friend bool operator==(const Edit&, const Edit&) = default;
};

// What an edit changed.
struct Change {
  bool settings = false;  // any setting
  bool shape = false;     // the range or FONT_Y: rows, columns, codes and characters
  bool width = false;     // FONT_X_MAX: how wide rows are and how they show
  bool font = false;      // what the preview is drawn with: font, size, style, extra width, offset
  std::bitset<GlyphTable::kMaxRows + 1> rows;  // character rows whose cells changed

  bool any() const { return settings || rows.any(); }
  Change& operator|=(const Change& other);
};

struct Applied {
  Change change;
  Edit inverse;  // applied in its turn, restores the document exactly and returns `edit` again
};

class Document {
 public:
  const Settings& settings() const { return settings_; }
  const GlyphTable& table() const { return table_; }

  // Writes the edit; returns what changed and, unless `inverse` is Inverse::None (a document
  // without undo, such as the command line's), the edit that undoes it.
  enum class Inverse { Keep, None };
  Applied apply(const Edit& edit, Inverse inverse = Inverse::Keep);

 private:
  Settings settings_;
  GlyphTable table_;
};

}  // namespace core
