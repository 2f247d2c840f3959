/*
 * Stores the cells sparsely and turns them into the texts that are shown and exported. Cells live
 * by character row (from 1) and by column counted from kWidthColumn, while headings, codes and
 * characters are computed from the settings on demand. cellText is the common entry that picks
 * between the two by row and column.
 */
#include "core/document/glyph_table.h"

#include "core/document/glyph_width.h"
#include "core/text/code_page.h"
#include "core/formats/classic_encoding.h"
#include "core/text/decimal.h"
#include "core/document/settings.h"

namespace core {

void GlyphTable::reserve(int column, int row) {
  if (!inside(column, row)) return;
  if (static_cast<std::size_t>(row) > rows_.size()) rows_.resize(static_cast<std::size_t>(row));
  rows_[static_cast<std::size_t>(row - 1)].reserve(static_cast<std::size_t>(column - kWidthColumn + 1));
}

std::uint64_t GlyphTable::digest() const {
  // Each written cell's place and value, mixed a word at a time (multiply and fold, as 64-bit
  // hashes do): a byte at a time took milliseconds at the largest shape.
  std::uint64_t hash = 0xcbf29ce484222325u;
  // Multiplying carries bits only upward; the fold brings the high half back down, so that the
  // next value meets them.
  const auto mix = [&](std::uint64_t value) {
    hash = (hash ^ value) * 0x9e3779b97f4a7c15u;
    hash ^= hash >> 32;
  };
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    for (std::size_t column = 0; column < rows_[row].size(); ++column) {
      const Cell cell = rows_[row].get(column);
      // Skipped cells leave no trace, so room made by reserve or a resize does not change the
      // digest.
      if (!cell) continue;
      // The place goes in as well, so the same value in another cell gives another digest; a
      // column stays far below 2^16.
      mix(row << 16 | column);
      for (const std::uint64_t word : cell->words()) mix(word);
    }
  }
  return hash;
}

std::string headingText(int column) {
  switch (column) {
    case kCodeColumn: return "DEC";
    case kCharacterColumn: return std::string(u8"ВИД"_cp1251);
    case kWidthColumn: return "XSize";
    default: return "Num" + toDecimal(column - kFirstMaskColumn);
  }
}

std::string codeText(const Settings& settings, int row) {
  return toDecimal(settings.asciiStart + row - 1);
}

std::string characterText(const Settings& settings, int row) {
  const auto code = static_cast<std::uint8_t>(settings.codeOfRow(row));
  // In Windows-1251 the code is the byte itself, returned without asking whether the page has a
  // character there.
  if (settings.codePage == CodePageId::Cp1251) return std::string(1, static_cast<char>(code));
  const char32_t character = characterOfRow(settings, row);
  if (character == kNoCharacter) return {};
  return std::string(1, static_cast<char>(fromUnicode(character).value_or('?')));
}

std::string characterUtf8(const Settings& settings, int row) {
  const char32_t character = characterOfRow(settings, row);
  if (character == kNoCharacter) return {};
  return utf8Of(character);
}

std::string numberText(const RowMask& value, bool hex) {
  return hex || !value.isNarrow() ? value.hex() : toDecimal(value.narrowValue());
}

std::string cellText(const Settings& settings, const GlyphTable& table, int column, int row) {
  if (row == 0) return headingText(column);
  if (column == kCodeColumn) return codeText(settings, row);
  if (column == kCharacterColumn) return characterText(settings, row);
  const Cell value = table.cell(column, row);
  if (!value) return {};
  // Only pixel rows turn to hexadecimal in a wide table; the width stays decimal.
  return numberText(*value, column >= kFirstMaskColumn && isWide(settings));
}

bool isWide(const Settings& settings) { return settings.fontXMax > RowMask::kNarrowBits; }

}  // namespace core
