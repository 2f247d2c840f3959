// The settings the user enters, and the value rules of their spin controls.
#pragma once

#include <cstdint>
#include <string>

namespace core {

// {minimum, maximum, step, start value} of one spin setting.
struct SpinRule {
  int minimum;
  int maximum;
  int step;
  int start;

  // Clamps into [minimum, maximum] unless the two are equal.
  constexpr int clamp(std::int64_t value) const {
    if (minimum == maximum) return static_cast<int>(value);
    if (value < minimum) return minimum;
    if (value > maximum) return maximum;
    return static_cast<int>(value);
  }
};

namespace rules {
inline constexpr SpinRule kAsciiStart{0, 255, 1, 32};
inline constexpr SpinRule kAsciiEnd{0, 255, 1, 255};
inline constexpr SpinRule kFontY{0, 255, 1, 12};
inline constexpr SpinRule kFontXMax{8, 256, 8, 8};
inline constexpr SpinRule kSize{0, 255, 1, 12};
inline constexpr SpinRule kAddPixelsX{-128, 128, 1, 0};
inline constexpr SpinRule kOffset{-128, 128, -1, -3};  // the up button lowers the offset
inline constexpr SpinRule kXSize{0, 256, 1, 7};        // maximum follows FONT_X_MAX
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
  // Changes the range only; the value is clamped at its next set().
  constexpr void setMaximum(int maximum) { rule_.maximum = maximum; }

 private:
  SpinRule rule_;
  int value_;
};

enum class OutputMode { Cpp, Asm, Txt };

struct Settings {
  SpinValue asciiStart{rules::kAsciiStart};
  SpinValue asciiEnd{rules::kAsciiEnd};
  SpinValue fontY{rules::kFontY};
  SpinValue fontXMax{rules::kFontXMax};
  SpinValue size{rules::kSize};
  SpinValue addPixelsX{rules::kAddPixelsX};
  SpinValue offset{rules::kOffset};
  SpinValue xSize{rules::kXSize};
  std::string fontName = "Arial";  // UTF-8; written to exports in Windows-1251
  bool bold = false;
  bool italic = false;
  bool autoOffset = true;
  OutputMode mode = OutputMode::Cpp;

  // Number of characters in the range; 0 when ASCII_END lies below ASCII_START.
  int characterCount() const {
    return asciiEnd >= asciiStart ? asciiEnd - asciiStart + 1 : 0;
  }
  // Code of the character in table row `row` (from 1), modulo 256.
  std::uint8_t codeOfRow(int row) const {
    return static_cast<std::uint8_t>((asciiStart + row - 1) & 0xFF);
  }
};

}  // namespace core
