// The outline sweep samples pixel centres as FreeType's 1-bit rasterizer does. Over the glyphs of
// two fonts at 300 pixels, upright and slanted, it differs from FreeType's own 1-bit bitmaps only
// in pixels on an edge (each flattens curves its own way, and FreeType's dropout control keeps
// thin strokes), about as often as FreeType's anti-aliased sweep read at half coverage does,
// which it replaces where a glyph is far larger than any cell.
#include "render/outline_runs.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

namespace render {
namespace {

// The pixels around a glyph's box, each marked by who inks it.
struct Pixels {
  enum : char { kFreeType = 1, kSweep = 2, kHalfCoverage = 4 };
  int left, bottom, width, height;
  std::vector<char> ink;  // rows from the bottom
  void mark(int x, int y, char who) {
    if (x >= left && x < left + width && y >= bottom && y < bottom + height) {
      ink[static_cast<std::size_t>((y - bottom) * width + (x - left))] |= who;
    } else {
      outside = true;
    }
  }
  bool outside = false;
};

TEST(OutlineRuns, SampledAsFreeTypesOneBitRasterizer) {
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  long inked = 0, sweepDiffers = 0, halfCoverageDiffers = 0;
  for (const char* file : {"dejavu/DejaVuSans.ttf", "liberation2/LiberationSerif-Italic.ttf"}) {
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, (std::string("/usr/share/fonts/truetype/") + file).c_str(), 0, &face), 0) << file;
    FT_Set_Pixel_Sizes(face, 0, 300);
    for (const double slant : {0.0, 0.2}) {
      for (char32_t c = 0x21; c < 0x7F; ++c) {
        SCOPED_TRACE(std::string(file) + " " + std::to_string(static_cast<int>(c)) + " slant " + std::to_string(slant));
        ASSERT_EQ(FT_Load_Char(face, c, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP), 0);
        FT_Outline& outline = face->glyph->outline;
        FT_Matrix shear{0x10000, static_cast<FT_Fixed>(slant * 0x10000), 0, 0x10000};
        FT_Outline_Transform(&outline, &shear);
        FT_BBox box{};
        FT_Outline_Get_CBox(&outline, &box);
        Pixels pixels{static_cast<int>(box.xMin >> 6) - 1, static_cast<int>(box.yMin >> 6) - 1,
                      static_cast<int>((box.xMax - box.xMin) >> 6) + 4, static_cast<int>((box.yMax - box.yMin) >> 6) + 4, {}};
        pixels.ink.assign(static_cast<std::size_t>(pixels.width * pixels.height), 0);

        // FreeType's 1-bit bitmap of the outline moved to the box's corner, read back into place.
        std::vector<unsigned char> bits(static_cast<std::size_t>((pixels.width + 7) / 8 * pixels.height));
        FT_Bitmap target{};
        target.rows = static_cast<unsigned>(pixels.height);
        target.width = static_cast<unsigned>(pixels.width);
        target.pitch = (pixels.width + 7) / 8;
        target.buffer = bits.data();
        target.pixel_mode = FT_PIXEL_MODE_MONO;
        target.num_grays = 2;
        FT_Outline_Translate(&outline, -pixels.left * 64, -pixels.bottom * 64);
        ASSERT_EQ(FT_Outline_Get_Bitmap(library, &outline, &target), 0);
        FT_Outline_Translate(&outline, pixels.left * 64, pixels.bottom * 64);
        for (int row = 0; row < pixels.height; ++row) {
          for (int x = 0; x < pixels.width; ++x) {
            if (bits[static_cast<std::size_t>(row * target.pitch + x / 8)] >> (7 - x % 8) & 1) {
              pixels.mark(pixels.left + x, pixels.bottom + pixels.height - 1 - row, Pixels::kFreeType);
            }
          }
        }
        // FreeType's anti-aliased sweep at half coverage.
        FT_Raster_Params params{};
        params.source = &outline;
        params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT;
        params.gray_spans = [](int y, int count, const FT_Span* spans, void* user) {
          for (int i = 0; i < count; ++i) {
            if (spans[i].coverage < 128) continue;
            for (int x = spans[i].x; x < spans[i].x + spans[i].len; ++x) static_cast<Pixels*>(user)->mark(x, y, Pixels::kHalfCoverage);
          }
        };
        params.user = &pixels;
        ASSERT_EQ(FT_Outline_Render(library, &outline, &params), 0);
        // The sweep, its scanlines from the bottom.
        struct Sweep {
          Pixels* pixels;
          int lastY = -1000000;
          bool ordered = true;
        } sweep{&pixels};
        ASSERT_TRUE(sweepOutline(outline, [](void* user, int y, int first, int last) {
          auto& s = *static_cast<Sweep*>(user);
          s.ordered = s.ordered && y >= s.lastY;
          s.lastY = y;
          for (int x = first; x <= last; ++x) s.pixels->mark(x, y, Pixels::kSweep);
        }, &sweep));
        EXPECT_TRUE(sweep.ordered);
        EXPECT_FALSE(pixels.outside);
        for (const char pixel : pixels.ink) {
          const bool freetype = pixel & Pixels::kFreeType;
          inked += freetype;
          sweepDiffers += freetype != static_cast<bool>(pixel & Pixels::kSweep);
          halfCoverageDiffers += freetype != static_cast<bool>(pixel & Pixels::kHalfCoverage);
        }
      }
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  std::cout << "of " << inked << " pixels FreeType inks, the sweep differs in " << sweepDiffers
            << ", half coverage in " << halfCoverageDiffers << '\n';
  EXPECT_GT(inked, 3000000);
  EXPECT_LT(sweepDiffers, inked / 300);
  EXPECT_LT(sweepDiffers, halfCoverageDiffers * 5 / 4);
}

}  // namespace
}  // namespace render
