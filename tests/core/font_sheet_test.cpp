#include "core/font_sheet.h"

#include <gtest/gtest.h>

#include "core/error.h"
#include "test_support.h"

namespace core {
namespace {

// A sheet wider than a picture's int-sized side is refused before any memory is asked for,
// saying how large it would be; one of a few glyphs is drawn.
TEST(FontSheet, ASheetTooLargeIsRefusedSayingItsSize) {
  const Document document = testing::documentWith(65, 1, {{256, 1}}, 256);
  SheetOptions options;
  options.zoom = 32;
  options.sample = std::u32string(300000, U'A');  // 300,000 glyphs of 8,192 pixels in a line
  try {
    fontSheet(document, nullptr, options);
    ADD_FAILURE() << "drawn";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "A sheet of 2457600012 x 276 pixels is more than a picture holds: a smaller zoom, "
                               "range or sample makes it smaller");
  }
  options.sample = U"AA";
  const SheetPicture picture = fontSheet(document, nullptr, options);
  EXPECT_EQ(picture.rgb.size(), static_cast<std::size_t>(picture.width) * picture.height * 3);
  EXPECT_GE(picture.width, 2 * 8192);
}

}  // namespace
}  // namespace core
