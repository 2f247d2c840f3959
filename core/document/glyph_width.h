// The width a character gets in capture and in the preview strip.
#pragma once

#include <algorithm>

#include <string>

#include "core/text/code_page.h"
#include "core/document/settings.h"
#include "core/font/text_rasterizer.h"

namespace core {

// Text width + extra width, capped at FONT_X_MAX. A width below 1 leaves the glyph no
// columns: 0.
inline int glyphWidth(int textWidth, const Settings& settings) {
  return std::clamp(textWidth + settings.addPixelsX.value(), 0, settings.fontXMax.value());
}

// The character of a row's code in the settings' page: kNoCharacter where the page has none.
inline char32_t characterOfRow(const Settings& settings, int row) {
  if (settings.codePage == CodePageId::Unicode) {
    const auto at = static_cast<std::size_t>(row - 1);
    return row >= 1 && at < settings.glyphSet.size() ? settings.glyphSet[at] : kNoCharacter;
  }
  const CodePage& page = codePage(settings.codePage);
  const auto code = static_cast<std::uint8_t>(settings.codeOfRow(row));
  return page.has(code) ? page.toUnicode(code) : kNoCharacter;
}

// The code of a character in the settings' page or glyph set; none where they lack it.
inline std::optional<int> codeOfCharacter(const Settings& settings, char32_t c) {
  if (settings.codePage == CodePageId::Unicode) {
    const auto& set = settings.glyphSet;
    const auto found = std::lower_bound(set.begin(), set.end(), c);
    if (found == set.end() || *found != c) return std::nullopt;
    return settings.asciiStart + static_cast<int>(found - set.begin());
  }
  const std::optional<std::uint8_t> code = codePage(settings.codePage).fromUnicode(c);
  return code ? std::optional<int>(*code) : std::nullopt;
}

// The table row (from 1) of a character's glyph: none where the page or set lacks it or the
// range leaves its code out.
inline std::optional<int> rowOfCharacter(const Settings& settings, char32_t c) {
  const std::optional<int> code = codeOfCharacter(settings, c);
  return code ? settings.rowOfCode(*code) : std::nullopt;
}

// The characters of the range as one line, code 0 included.
inline std::u32string rangeText(const Settings& settings) {
  std::u32string text;
  const int count = settings.characterCount();
  text.reserve(static_cast<std::size_t>(count));
  for (int row = 1; row <= count; ++row) text += characterOfRow(settings, row);
  return text;
}

}  // namespace core
