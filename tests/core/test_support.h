// Helpers shared by the engine's tests.
#pragma once

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "core/glyph_table.h"
#include "core/settings.h"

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

// Settings and a table holding the given glyphs from `first` on, each {width, masks...}.
struct Document {
  Settings settings;
  GlyphTable table;

  Document(int first, int fontY, std::initializer_list<std::vector<int>> glyphs) {
    settings.asciiStart.set(first);
    settings.asciiEnd.set(first + static_cast<int>(glyphs.size()) - 1);
    settings.fontY.set(fontY);
    reshape(table, settings);
    int row = 1;
    for (const auto& glyph : glyphs) {
      table.setInteger(kWidthColumn, row, glyph[0]);
      for (std::size_t i = 1; i < glyph.size(); ++i) {
        table.setInteger(kFirstMaskColumn + static_cast<int>(i) - 1, row, glyph[i]);
      }
      ++row;
    }
  }
};

}  // namespace core::testing
