// The width a character gets in capture and in the preview strip.
#pragma once

#include <algorithm>

#include "core/row_mask.h"
#include "core/settings.h"

namespace core {

// Text width + extra width, capped at FONT_X_MAX and at the columns a mask holds. A width
// below 1 leaves the glyph no columns: 0.
inline int glyphWidth(int textWidth, const Settings& settings) {
  const int cap = std::min(settings.fontXMax.value(), RowMask::kBits);
  return std::clamp(textWidth + settings.addPixelsX.value(), 0, cap);
}

// The characters of the range as one line of Windows-1251 bytes, code 0 included.
inline std::string rangeText(const Settings& settings) {
  std::string text;
  const int count = settings.characterCount();
  text.reserve(static_cast<std::size_t>(count));
  for (int row = 1; row <= count; ++row) text += static_cast<char>(settings.codeOfRow(row));
  return text;
}

}  // namespace core
