#include "core/font/font_sheet.h"

#include <gtest/gtest.h>

#include "core/text/error.h"
#include "test_support.h"

namespace core {
namespace {

int blackPixels(const SheetPicture& picture) {
  int count = 0;
  for (std::size_t i = 0; i < picture.rgb.size(); i += 3) count += picture.rgb[i] == 0 && picture.rgb[i + 1] == 0 && picture.rgb[i + 2] == 0;
  return count;
}

// The sample wraps at the grid's width, a glyph wider than it on a line of its own; a sheet of
// more than 64 megapixels is refused before anything is drawn, saying how large it would be.
TEST(FontSheet, TheSampleWrapsAndATooLargeSheetIsRefused) {
  const Document wide = testing::documentWith(65, 1, {{256, 1}}, 256);
  SheetOptions options;
  options.zoom = 32;
  options.sample = std::u32string(300000, U'A');  // 300,000 glyphs of 8,192 x 32 pixels
  try {
    fontSheet(wide, nullptr, options);
    ADD_FAILURE() << "drawn";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "A sheet of 8204 x 10800240 pixels is more than the 64 megapixels a sheet may have: "
                               "a smaller zoom, range or sample makes it smaller");
  }
  options.sample = U"AA";
  const SheetPicture two = fontSheet(wide, nullptr, options);
  EXPECT_EQ(two.rgb.size(), static_cast<std::size_t>(two.width) * two.height * 3);
  EXPECT_EQ(two.width, 8204);  // one glyph a line
  EXPECT_EQ(blackPixels(two), 3 * 32 * 32);  // the grid's glyph and the sample's two, all drawn

  // Twelve thousand narrow glyphs: lines as wide as the grid, every glyph drawn.
  const Document narrow = testing::documentWith(65, 2, {{3, 1, 0}}, 8);
  options.zoom = 4;
  options.sample = std::u32string(12000, U'A');
  const SheetPicture many = fontSheet(narrow, nullptr, options);
  const SheetPicture none = fontSheet(narrow, nullptr, SheetOptions{});
  EXPECT_EQ(many.width, none.width);
  EXPECT_EQ(blackPixels(many), 12001 * 4 * 4);
}

}  // namespace
}  // namespace core
