#include "core/font/image.h"

#include <gtest/gtest.h>

#include "fake_rasterizer.h"

namespace core {
namespace {

using Rows = std::vector<std::string>;
using testing_support::picture;

Image fromPicture(const Rows& rows) {
  Image image(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (rows[y][x] == '#') image.setPixel(x, y, kBlack);
    }
  }
  return image;
}

TEST(Image, ResizeKeepsTheOverlapAndWhitensTheRest) {
  Image image = fromPicture({"##.",
                             ".##"});
  image.setSize(4, 3);
  EXPECT_EQ(picture(image), (Rows{"##..",
                                  ".##.",
                                  "...."}));
  EXPECT_EQ(image.pixel(3, 2), kWhite);
  image.setSize(2, 1);
  EXPECT_EQ(picture(image), (Rows{"##"}));
  image.setSize(0, 5);
  EXPECT_EQ(image.width(), 0);
  image.setSize(-3, 2);
  EXPECT_EQ(image.width(), 0);
  EXPECT_FALSE(image.isInk(0, 0));  // outside: never ink
}

TEST(Image, RectangleCoversX1ToX2MinusOne) {
  Image image(5, 4);
  image.rectangle(1, 0, 4, 3, kBlack, kSilver);
  EXPECT_EQ(picture(image), (Rows{".###.",
                                  ".#.#.",
                                  ".###.",
                                  "....."}));
  EXPECT_EQ(image.pixel(2, 1), kSilver);
  image.rectangle(4, 0, 5, 4, kGrey, kWhite);  // one column wide: a line in the pen's shade
  for (int y = 0; y < 4; ++y) EXPECT_EQ(image.pixel(4, y), kGrey);
  image.rectangle(-2, -2, 1, 1, kBlack, kBlack);  // clipped
  EXPECT_TRUE(image.isInk(0, 0));
}

TEST(Image, OverlappingCopies) {
  Image right = fromPicture({"#.#..",
                             ".##.."});
  right.copyRegion(0, 0, 3, 2, 2, 0);
  EXPECT_EQ(picture(right), (Rows{"#.#.#",
                                  ".#.##"}));
  Image left = fromPicture({"..#.#",
                            "..##."});
  left.copyRegion(2, 0, 3, 2, 0, 0);
  EXPECT_EQ(picture(left), (Rows{"#.#.#",
                                 "##.#."}));
  Image down = fromPicture({"#.",
                            ".#",
                            ".."});
  down.copyRegion(0, 0, 2, 2, 0, 1);
  EXPECT_EQ(picture(down), (Rows{"#.",
                                 "#.",
                                 ".#"}));
  down.copyRegion(1, 0, 10, 10, 0, 0);  // clipped to the image
  EXPECT_EQ(picture(down), (Rows{"..",
                                 "..",
                                 "##"}));
}

}  // namespace
}  // namespace core
