/*
 * Checks how a bounded setting limits, rounds and steps its number, and which values a fresh
 * settings object starts with. Each case builds its own value from a rule, so results are measured
 * from that rule's start value.
 */
#include "core/document/settings.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(SpinValue, SetClampsAndReportsOnlyRealChanges) {
  struct Case {
    const char* why;
    SpinRule rule;
    std::int64_t in;
    int out;
    bool changed;
  };
  // A literal rule lists minimum, maximum, step and start value. The expected flag compares the
  // stored result with the start, not with the input: 40 clamps to 12, which was already there, so
  // nothing changed.
  const Case cases[] = {
      {"below minimum", rules::kFontY, -1, 0, true},
      {"at minimum", rules::kFontY, 0, 0, true},
      {"at maximum", rules::kFontY, 255, 255, true},
      {"above maximum", rules::kFontY, 300, 255, true},
      {"same value", rules::kFontY, 12, 12, false},
      {"clamped to the same value", {0, 12, 1, 12}, 40, 12, false},
      {"FONT_X_MAX below 8", rules::kFontXMax, 1, 8, false},
      {"FONT_X_MAX above 256", rules::kFontXMax, 1000, 256, true},
      {"offset below -128", rules::kOffset, -300, -128, true},
      {"huge value", rules::kAsciiEnd, std::int64_t{1} << 40, 255, false},
      {"equal bounds do not clamp", {5, 5, 1, 5}, 9, 9, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SpinValue value(c.rule);
    // The input is 64 bits wide: 2^40 must clamp to 255, whereas cut to 32 bits it would become 0.
    EXPECT_EQ(value.set(c.in), c.changed);
    EXPECT_EQ(value.value(), c.out);
  }
}

TEST(SpinValue, StepButtonsAddTheStep) {
  SpinValue xMax(rules::kFontXMax);
  EXPECT_TRUE(xMax.stepUp());
  EXPECT_EQ(xMax, 16);
  EXPECT_TRUE(xMax.stepDown());
  EXPECT_FALSE(xMax.stepDown());  // already at the minimum
  EXPECT_EQ(xMax, 8);

  SpinValue offset(rules::kOffset);
  EXPECT_TRUE(offset.stepUp());  // the up button lowers the offset
  EXPECT_EQ(offset, -4);
  // Two steps down raise the offset from -4 through -3 to -2.
  offset.stepDown();
  offset.stepDown();
  EXPECT_EQ(offset, -2);
}

// FONT_X_MAX takes whole bytes: a value between two multiples of 8 goes up to the next, so
// that no column is cut.
TEST(SpinValue, MultiplesOfTheStepGoUp) {
  struct Case {
    std::int64_t in;
    int out;
  };
  for (const Case c : {Case{12, 16}, Case{16, 16}, Case{9, 16}, Case{1, 8}, Case{-20, 8},
                       Case{249, 256}, Case{300, 256}}) {
    SCOPED_TRACE(c.in);
    SpinValue xMax(rules::kFontXMax);
    xMax.set(c.in);
    EXPECT_EQ(xMax, c.out);
  }
  EXPECT_TRUE(rules::kFontXMax.admits(16));
  EXPECT_FALSE(rules::kFontXMax.admits(12));
  // 264 is a multiple of 8 but lies above the maximum of 256.
  EXPECT_FALSE(rules::kFontXMax.admits(264));
  EXPECT_TRUE(rules::kFontY.admits(13));
}

TEST(Settings, StartValues) {
  const Settings s;
  EXPECT_EQ(s.asciiStart, 32);
  EXPECT_EQ(s.asciiEnd, 255);
  EXPECT_EQ(s.fontY, 12);
  EXPECT_EQ(s.fontXMax, 8);
  EXPECT_EQ(s.size, 12);
  EXPECT_EQ(s.addPixelsX, 0);
  EXPECT_EQ(s.offset, -3);
  EXPECT_EQ(s.fontName, "Arial");
  EXPECT_FALSE(s.bold || s.italic);
  EXPECT_TRUE(s.autoOffset);
  // Both ends count: 255 - 32 + 1 = 224 characters, and the table has one row more.
  EXPECT_EQ(s.characterCount(), 224);
  EXPECT_EQ(s.rowCount(), 225);
  EXPECT_EQ(s.columnCount(), 15);
}

}  // namespace
}  // namespace core
