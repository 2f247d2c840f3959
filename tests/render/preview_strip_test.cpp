/*
 * Checks how the preview strip is laid out: one slot per character of the ASCII range, the glyph's
 * width plus one grey separator column, and the part of that strip a box shows. Most glyphs are
 * pictures given to a fake rasterizer, so expected rows can be read off the strings; the last test
 * draws with FreeType. In those rows '#' is pure black only, so grey and white are told apart by
 * single pixels.
 */
#include "render/preview_strip.h"

#include <gtest/gtest.h>

#include "core/document/settings.h"
#include "fake_rasterizer.h"
#include "render/freetype_rasterizer.h"

namespace render {
namespace {

using Rows = std::vector<std::string>;
using testing_support::FakeRasterizer;
using testing_support::picture;

TEST(PreviewStrip, VisibleColumns) {
  // The height is scaled to the box: 12 * 1076 / 108 = 119.55, and the fraction is dropped.
  EXPECT_EQ(visibleColumns(12, 1076, 108), 119);
  EXPECT_EQ(visibleColumns(12, 100, 0), 1200);  // height below 1: the width is the ratio
  EXPECT_EQ(visibleColumns(255, 100000, 0), kMaxVisibleColumns);
  EXPECT_EQ(visibleColumns(0, 1076, 108), 0);
}

TEST(PreviewStrip, SlotsOfCaptureWidthWithGreySeparators) {
  FakeRasterizer fake(2);
  fake.add('A', {5, {"#...#", ".###."}});
  fake.add('B', {3, {"#####", "#...."}});  // drawn wider than its width: cut like capture
  core::Settings settings;
  settings.asciiStart.set('A');
  settings.asciiEnd.set('B');
  settings.fontY.set(2);
  settings.offset.set(0);
  const core::Image strip = composeStrip(settings, fake);
  // A and its separator take columns 0 to 5, B cut to 3 columns and its separator 6 to 9.
  EXPECT_EQ(picture(strip), (Rows{"#...#.###.", ".###..#..."}));
  EXPECT_EQ(strip.pixel(5, 0), core::kGrey);
  EXPECT_EQ(strip.pixel(9, 1), core::kGrey);
  EXPECT_EQ(strip.pixel(8, 1), core::kWhite);
}

// A wide glyph gets its whole width in the strip, as capture keeps it.
TEST(PreviewStrip, WideGlyphsAreDrawnWhole) {
  FakeRasterizer fake(1);
  fake.add('W', {100, {std::string(100, '#')}});
  core::Settings settings;
  settings.asciiStart.set('W');
  settings.asciiEnd.set('W');
  settings.fontY.set(1);
  settings.offset.set(0);
  settings.fontXMax.set(128);
  EXPECT_EQ(picture(composeStrip(settings, fake)), Rows{std::string(100, '#') + "."});
  settings.fontXMax.set(64);
  EXPECT_EQ(picture(composeStrip(settings, fake)), Rows{std::string(64, '#') + "."});
}

TEST(PreviewStrip, ScrollingAndTheNarrowStrip) {
  FakeRasterizer fake(2);
  fake.add('A', {3, {"###", "#.#"}});
  core::Settings settings;
  settings.asciiStart.set('A');
  settings.asciiEnd.set('A');
  settings.fontY.set(2);
  settings.offset.set(0);

  // V is 2 * 60 / 20 = 6, wider than the 4-column strip, so position 7 falls back to 0 and white
  // fills columns 4 and 5.
  const StripView narrow = composeStripView(settings, fake, 60, 20, 7);  // V = 6
  EXPECT_FALSE(narrow.scrollEnabled);
  EXPECT_EQ(narrow.position, 0);
  EXPECT_EQ(narrow.visible.width(), 6);
  EXPECT_EQ(picture(narrow.visible), (Rows{"###...", "#.#..."}));
  EXPECT_EQ(narrow.visible.pixel(3, 0), core::kGrey);
  EXPECT_EQ(narrow.visible.pixel(5, 0), core::kWhite);

  settings.asciiEnd.set('A' + 3);  // four slots of 4 columns: 16 columns
  fake.add('B', {3, {"#..", "..#"}});
  fake.add('C', {3, {"...", "..."}});
  fake.add('D', {3, {"...", "..."}});
  // V is 2 * 30 / 20 = 3, so the furthest start is 16 - 3 = 13, and the 99 asked for is held
  // there.
  const StripView scrolled = composeStripView(settings, fake, 30, 20, 99);  // V = 3
  EXPECT_TRUE(scrolled.scrollEnabled);
  EXPECT_EQ(scrolled.stripWidth, 16);
  EXPECT_EQ(scrolled.scrollMaximum, 13);
  EXPECT_EQ(scrolled.position, 13);
  EXPECT_EQ(scrolled.visible.width(), 3);
  const StripView second = composeStripView(settings, fake, 30, 20, 4);
  EXPECT_EQ(picture(second.visible), (Rows{"#..", "..#"}));
}

TEST(PreviewStrip, StartValuesWithArialFillTheBox) {
  core::Settings settings;
  FreeTypeRasterizer rasterizer;
  const StripView view = composeStripView(settings, rasterizer, 1076, 108, 0);
  EXPECT_EQ(view.visible.width(), 119);
  EXPECT_EQ(view.visible.height(), 12);
  EXPECT_TRUE(view.scrollEnabled);
  // The strip's width depends on the installed font, so the maximum is checked against it.
  EXPECT_EQ(view.scrollMaximum, view.stripWidth - 119);
}

}  // namespace
}  // namespace render
