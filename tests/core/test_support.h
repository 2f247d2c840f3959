// Helpers shared by the engine's tests.
#pragma once

#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/document.h"
#include "core/formats/export_format.h"
#include "core/document/table_edits.h"

namespace core::testing {

inline std::string dataPath(const std::string& name) {
  return std::string(RASTERFONT_TEST_DATA) + "/" + name;
}

inline std::string readData(const std::string& name) {
  std::ifstream in(dataPath(name), std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The document's settings with `change` made to them.
inline Settings changed(const Document& document, const std::function<void(Settings&)>& change) {
  Settings settings = document.settings();
  change(settings);
  return settings;
}

inline void changeSettings(Document& document, const std::function<void(Settings&)>& change) {
  document.apply({changed(document, change), {}});
}

// A document holding the given glyphs from `first` on, each {width, rows...}.
inline Document documentWith(int first, int fontY, std::initializer_list<std::vector<int>> glyphs,
                             int fontXMax = 8) {
  Document document;
  Edit edit{changed(document, [&](Settings& s) {
              s.asciiStart.set(first);
              s.asciiEnd.set(first + static_cast<int>(glyphs.size()) - 1);
              s.fontY.set(fontY);
              s.fontXMax.set(fontXMax);
            }),
            {}};
  int row = 1;
  for (const auto& glyph : glyphs) {
    edit.cells.push_back({kWidthColumn, row, RowMask(glyph[0])});
    for (std::size_t i = 1; i < glyph.size(); ++i) {
      edit.cells.push_back({kFirstMaskColumn + static_cast<int>(i) - 1, row, RowMask(glyph[i])});
    }
    ++row;
  }
  document.apply(edit);
  return document;
}

// The export text in a format, of the document brought into normal form first.
inline std::string exported(Document document, std::string_view format) {
  document.apply(normaliseEdit(document));
  return findExportFormat(format)->write(document, {});
}

// The rows of a glyph as its pixels: '#' for ink, '.' for none, `columns` wide.
inline std::vector<std::string> pixels(const Document& document, int row, int columns) {
  std::vector<std::string> rows;
  for (int i = 0; i < document.settings().fontY; ++i) {
    std::string line;
    const RowMask mask = document.table().mask(row, i);
    for (int c = 0; c < columns; ++c) line += mask.pixel(c) ? '#' : '.';
    rows.push_back(line);
  }
  return rows;
}

}  // namespace core::testing
