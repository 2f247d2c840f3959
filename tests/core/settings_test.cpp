#include "core/settings.h"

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
  offset.stepDown();
  offset.stepDown();
  EXPECT_EQ(offset, -2);
}

TEST(SpinValue, SetMaximumDoesNotClampUntilTheNextSet) {
  SpinValue xSize(rules::kXSize);
  xSize.set(200);
  xSize.setMaximum(8);
  EXPECT_EQ(xSize, 200);
  EXPECT_TRUE(xSize.set(201));
  EXPECT_EQ(xSize, 8);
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
  EXPECT_EQ(s.xSize, 7);
  EXPECT_EQ(s.fontName, "Arial");
  EXPECT_FALSE(s.bold || s.italic);
  EXPECT_TRUE(s.autoOffset);
  EXPECT_EQ(s.mode, OutputMode::Cpp);
  EXPECT_EQ(s.characterCount(), 224);
}

}  // namespace
}  // namespace core
