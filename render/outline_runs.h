// The pixels an outline covers, as runs scanline by scanline: a pixel is ink where its centre
// lies inside the outline (nonzero winding, or even-odd where the outline asks for it), as
// FreeType's 1-bit rasterizer samples pixels (without its dropout control). For outlines of
// thousands of pixels it is several times faster than an anti-aliased sweep, and needs no
// bitmap.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

struct FT_Outline_;

namespace render {

// Takes a run: pixels first ... last (columns from the origin) of scanline y (the pixel row
// [y, y + 1) counted up from the baseline, as FreeType counts scanlines).
using OutlineRunSink = void (*)(void* user, int y, int first, int last);

// More edges than this once curves are flattened: no glyph of a font has them.
inline constexpr std::size_t kMaxOutlineEdges = std::size_t{1} << 20;

// Sweeps outlines one after another, its buffers kept from one to the next: a font's glyphs need
// no allocation each.
class OutlineSweeper {
 public:
  // Hands every run of the outline to `sink`, scanlines from the bottom up and each scanline's
  // runs from the left. Returns false, having handed on nothing, for an outline of more than
  // kMaxOutlineEdges edges.
  bool sweep(const FT_Outline_& outline, OutlineRunSink sink, void* user);

  // One straight piece of the outline, going up (winding +1) or down (-1); never horizontal.
  struct Edge {
    double yLow, yHigh;  // its extent
    double xAtLow;       // x where y = yLow
    double slope;        // dx / dy
    int winding;
  };

 private:
  std::vector<Edge> edges_;
  std::vector<const Edge*> active_;
  std::vector<std::pair<double, int>> crossings_;
};

// The same with buffers of its own.
bool sweepOutline(const FT_Outline_& outline, OutlineRunSink sink, void* user);

}  // namespace render
