// The settings the user enters, and the value rules of their spin controls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/text/code_page.h"

namespace core {

// {minimum, maximum, step, start value} of one spin setting; with `multiplesOfStep`, only
// multiples of the step are values.
struct SpinRule {
  int minimum;
  int maximum;
  int step;
  int start;
  bool multiplesOfStep = false;

  // Clamps into [minimum, maximum] unless the two are equal. A value between two multiples of
  // the step goes up to the next one, so that a width of 12 becomes 16 and no column is cut.
  constexpr int clamp(std::int64_t value) const {
    if (multiplesOfStep && step > 1 && value % step != 0) value += step - (value % step + step) % step;
    if (minimum == maximum) return static_cast<int>(value);
    if (value < minimum) return minimum;
    if (value > maximum) return maximum;
    return static_cast<int>(value);
  }
  // Whether `value` is one of the values (a multiple of the step where that is the rule).
  constexpr bool admits(std::int64_t value) const {
    return value >= minimum && value <= maximum && (!multiplesOfStep || value % step == 0);
  }

  friend constexpr bool operator==(const SpinRule&, const SpinRule&) = default;
};

namespace rules {
inline constexpr SpinRule kAsciiStart{0, 255, 1, 32};
inline constexpr SpinRule kAsciiEnd{0, 255, 1, 255};
// The last code of a Unicode glyph set: its codes run from 32 on, one for each of up to 65 535
// characters.
inline constexpr SpinRule kSetEnd{0, 32 + 65535 - 1, 1, 255};
inline constexpr SpinRule kFontY{0, 255, 1, 12};
inline constexpr SpinRule kFontXMax{8, 256, 8, 8, true};
inline constexpr SpinRule kSize{0, 255, 1, 12};
inline constexpr SpinRule kAddPixelsX{-128, 128, 1, 0};
inline constexpr SpinRule kOffset{-128, 128, -1, -3};  // the up button lowers the offset
inline constexpr SpinRule kXSize{0, 256, 1, 7};        // maximum follows FONT_X_MAX
inline constexpr SpinRule kDpi{1, 2400, 1, 96};        // the screen a size in points is drawn for
}  // namespace rules

// A committed spin value. set() applies the clamping rule and reports whether the value changed.
class SpinValue {
 public:
  constexpr explicit SpinValue(SpinRule rule) : rule_(rule), value_(rule.start) {}

  constexpr int value() const { return value_; }
  constexpr operator int() const { return value_; }
  constexpr const SpinRule& rule() const { return rule_; }

  constexpr bool set(std::int64_t value) {
    const int clamped = rule_.clamp(value);
    if (clamped == value_) return false;
    value_ = clamped;
    return true;
  }
  constexpr bool stepUp() { return set(std::int64_t{value_} + rule_.step); }
  constexpr bool stepDown() { return set(std::int64_t{value_} - rule_.step); }

  friend constexpr bool operator==(const SpinValue& a, const SpinValue& b) {
    return a.value_ == b.value_;
  }

 private:
  SpinRule rule_;
  int value_;
};

struct Settings {
  SpinValue asciiStart{rules::kAsciiStart};
  SpinValue asciiEnd{rules::kAsciiEnd};
  SpinValue fontY{rules::kFontY};
  SpinValue fontXMax{rules::kFontXMax};
  SpinValue size{rules::kSize};
  SpinValue addPixelsX{rules::kAddPixelsX};
  SpinValue offset{rules::kOffset};
  std::string fontName = "Arial";  // UTF-8; written to exports in Windows-1251
  std::string fontFile;  // a font file (a bitmap font's strike) used instead of looking fontName up
  bool bold = false;
  bool italic = false;
  bool autoOffset = true;
  bool sizeInPixels = false;  // SIZE counts pixels per em, not points
  CodePageId codePage = CodePageId::Cp1251;  // what the codes stand for
  int dpi = rules::kDpi.start;  // the screen resolution a size in points is drawn for
  // With CodePageId::Unicode, the characters of the glyphs in code point order, each once: row
  // r is glyphSet[r - 1], its code asciiStart + r - 1.
  std::u32string glyphSet;

  // Number of characters in the range; 0 when ASCII_END lies below ASCII_START.
  int characterCount() const {
    return asciiEnd >= asciiStart ? asciiEnd - asciiStart + 1 : 0;
  }
  // Code of the character in table row `row` (from 1): a code page's byte (modulo 256), or a
  // glyph set's code, which may be any of 32 ... 65 566.
  int codeOfRow(int row) const {
    const int code = asciiStart + row - 1;
    return codePage == CodePageId::Unicode ? code : code & 0xFF;
  }
  // Table row (from 1) of the character of `code`; none when the range leaves the code out.
  std::optional<int> rowOfCode(int code) const {
    if (code < asciiStart || code > asciiEnd) return std::nullopt;
    return code - asciiStart + 1;
  }
  // The table's shape: the heading row and a row per character; code, character, width and a
  // column per pixel row.
  int rowCount() const { return characterCount() + 1; }
  int columnCount() const { return fontY + 3; }

  friend bool operator==(const Settings&, const Settings&) = default;
};

// The font a file names: its family and size. A font file chosen for another font or size (a
// bitmap font's strike) no longer draws it; the family is looked up instead.
inline void setNamedFont(Settings& settings, std::string name, std::int64_t size, bool inPixels) {
  SpinValue named = settings.size;
  named.set(size);
  if (name != settings.fontName || named != settings.size || inPixels != settings.sizeInPixels) {
    settings.fontFile.clear();
  }
  settings.fontName = std::move(name);
  settings.size = named;
  settings.sizeInPixels = inPixels;
}

}  // namespace core
