// What the readers of the classic C++ and ASM texts share: the font comment, the defines of the
// shape, the comma lists, and the table the numbers make.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/formats/font_reading.h"
#include "core/text/text_cursor.h"

namespace core {

// How the font comment of both begins: "/*имя шрифта:" in Windows-1251.
extern const std::string_view kCppStart;

void readFontComment(TextCursor& text, Settings& settings);
std::int64_t readDefine(TextCursor& text, std::string_view prefix, char commentStart);
void readList(TextCursor& text, std::vector<std::int64_t>& numbers, std::size_t count, std::string_view what);

struct Shape {
  std::int64_t first = 0;
  std::int64_t glyphs = 0;
  std::int64_t rows = 0;
  std::int64_t bytes = 0;
};

// The table of `shape`'s glyphs: their widths and their rows' bytes, over `settings`.
OpenedFont tableOf(const Settings& settings, const Shape& shape, const std::vector<std::int64_t>& widths,
                   const std::vector<std::int64_t>& bytes);
Shape readShape(TextCursor& text, const std::string& keyword, char commentStart);

}  // namespace core
