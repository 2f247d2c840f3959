// The document: the settings and the glyph table. Every write goes through apply(), which says
// what changed, so that views update from that alone, and returns the edit that undoes it.
#pragma once

#include <bitset>
#include <optional>
#include <vector>

#include "core/formats/export_format.h"
#include "core/document/glyph_correction.h"
#include "core/document/glyph_table.h"
#include "core/document/settings.h"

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

// The export a document is saved as: a format and the options it takes, as a project keeps them
// (none of what a render adds).
struct ExportChoice {
  const ExportFormat* format = findExportFormat("cpp");
  ExportOptions options;
  friend bool operator==(const ExportChoice&, const ExportChoice&) = default;
};

// What a document keeps of its project beside the settings and the table.
struct ProjectState {
  ExportChoice exportChoice;
  std::optional<std::u32string> keep;  // the characters whose glyphs are kept; all when none
  bool checkFit = false;               // a build fails when the cell cuts a glyph it keeps
  bool allowSubstitute = false;        // a build may draw with another family than the one named
  // The settings the table's glyphs were captured at; none where they are no capture (a file
  // loaded): hand corrections are what the table differs in from a capture at them.
  std::optional<Settings> capturedWith;
  // Hand corrections the last capture could not place (outside the range, beyond the cell):
  // kept for the project, and placed again by a capture where they fit.
  std::vector<GlyphCorrection> unplaced;
  friend bool operator==(const ProjectState&, const ProjectState&) = default;
};

// A write to the document: new settings, a new project state, then cells, in order.
struct Edit {
  Edit() = default;
  Edit(std::optional<Settings> settings_, std::vector<CellEdit> cells_ = {}, std::optional<ProjectState> project_ = {})
      : settings(std::move(settings_)), cells(std::move(cells_)), project(std::move(project_)) {}

  std::optional<Settings> settings;
  std::vector<CellEdit> cells;
  std::optional<ProjectState> project;

  bool empty() const { return !settings && cells.empty() && !project; }
  friend bool operator==(const Edit&, const Edit&) = default;
};

// What an edit changed.
struct Change {
  bool settings = false;  // any setting
  bool shape = false;     // the range or FONT_Y: rows, columns, codes and characters
  bool width = false;     // FONT_X_MAX: how wide rows are and how they show
  bool font = false;      // what the preview is drawn with: font, size, style, extra width, offset
  bool project = false;   // the project state
  bool exportChoice = false;  // the format or its options
  std::bitset<GlyphTable::kMaxRows + 1> rows;  // character rows whose cells changed

  bool any() const { return settings || project || rows.any(); }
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
  const ProjectState& project() const { return project_; }

  // Writes the edit; returns what changed and, unless `inverse` is Inverse::None (a document
  // without undo, such as the command line's), the edit that undoes it.
  enum class Inverse { Keep, None };
  Applied apply(const Edit& edit, Inverse inverse = Inverse::Keep);

 private:
  Settings settings_;
  GlyphTable table_;
  ProjectState project_;
};

}  // namespace core
