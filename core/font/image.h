// An image as the text rasterizer draws it: width x height pixels, white where nothing was drawn.
// Every colour the system uses is a shade of grey, so a pixel is one byte of brightness.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace core {

using Shade = std::uint8_t;
inline constexpr Shade kBlack = 0;
inline constexpr Shade kGrey = 128;
inline constexpr Shade kSilver = 192;
inline constexpr Shade kWhite = 255;

class Image {
 public:
  Image() = default;
  Image(int width, int height) { setSize(width, height); }

  int width() const { return width_; }
  int height() const { return height_; }

  // Keeps the pixels inside both the old and the new size and makes any new area white.
  // A negative size counts as 0.
  void setSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_) return;
    std::vector<Shade> pixels(static_cast<std::size_t>(width) * height, kWhite);
    const int keptWidth = std::min(width, width_);
    for (int y = 0; keptWidth > 0 && y < std::min(height, height_); ++y) {
      std::memcpy(&pixels[static_cast<std::size_t>(y) * width], row(y), keptWidth);
    }
    pixels_.swap(pixels);
    width_ = width;
    height_ = height;
  }
  void setWidth(int width) { setSize(width, height_); }
  void setHeight(int height) { setSize(width_, height); }

  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  // Outside the image: white, which is never ink.
  Shade pixel(int x, int y) const { return contains(x, y) ? row(y)[x] : kWhite; }
  bool isInk(int x, int y) const { return pixel(x, y) == kBlack; }
  void setPixel(int x, int y, Shade shade) {
    if (contains(x, y)) row(y)[x] = shade;
  }

  const Shade* row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  Shade* row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }

  // Fills columns x1 ... x2 - 1 of rows y1 ... y2 - 1 with `shade`, clipped to the image.
  void fill(int x1, int y1, int x2, int y2, Shade shade) {
    x1 = std::max(x1, 0), y1 = std::max(y1, 0);
    x2 = std::min(x2, width_), y2 = std::min(y2, height_);
    for (int y = y1; x1 < x2 && y < y2; ++y) {
      std::memset(row(y) + x1, shade, static_cast<std::size_t>(x2 - x1));
    }
  }

  // Covers columns x1 ... x2 - 1 and rows y1 ... y2 - 1: filled with `brush`, with a one-pixel
  // outline in `pen`. One column wide, it is a line in the pen's shade.
  void rectangle(int x1, int y1, int x2, int y2, Shade pen, Shade brush) {
    if (x2 <= x1 || y2 <= y1) return;
    fill(x1, y1, x2, y2, pen);
    fill(x1 + 1, y1 + 1, x2 - 1, y2 - 1, brush);
  }

  // Copies the w x h region at (sx, sy) to (dx, dy) of this image; the regions may overlap.
  // Parts outside the image are left out.
  void copyRegion(int sx, int sy, int w, int h, int dx, int dy) {
    if (sx < 0) w += sx, dx -= sx, sx = 0;
    if (sy < 0) h += sy, dy -= sy, sy = 0;
    if (dx < 0) w += dx, sx -= dx, dx = 0;
    if (dy < 0) h += dy, sy -= dy, dy = 0;
    w = std::min({w, width_ - sx, width_ - dx});
    h = std::min({h, height_ - sy, height_ - dy});
    if (w <= 0 || h <= 0) return;
    const auto copyRow = [&](int y) {
      std::memmove(row(dy + y) + dx, row(sy + y) + sx, static_cast<std::size_t>(w));
    };
    if (dy > sy) {
      for (int y = h - 1; y >= 0; --y) copyRow(y);
    } else {
      for (int y = 0; y < h; ++y) copyRow(y);
    }
  }

 private:
  std::vector<Shade> pixels_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace core
