/*
 * Turns an outline into straight edges, then moves a scanline up through them and reports the
 * pixel runs between crossings. FT_Outline_Decompose drives the callbacks of Flattener, which fill
 * the sweeper's edge list. The list is complete and sorted before the active set takes pointers
 * into it, as growth or reordering would spoil them. Each sweep empties and refills the same
 * buffers, so one sweeper cannot serve two sweeps at once.
 */
#include "render/outline_runs.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <vector>

namespace render {
namespace {

using Edge = OutlineSweeper::Edge;

// The outline's curves flattened into edges: a curve into as many lines as keep it within a
// sixteenth of a pixel.
struct Flattener {
  std::vector<Edge>& edges;
  double x = 0, y = 0;
  bool tooMany = false;

  void lineTo(double toX, double toY) {
    // A horizontal piece crosses no scanline centre and would divide by zero in the slope; the pen
    // still moves past it below.
    if (toY != y && !tooMany) {
      if (edges.size() >= kMaxOutlineEdges) {
        tooMany = true;
      } else {
        const bool up = toY > y;
        // The ends are swapped for a falling line so that yLow is below yHigh: (2, 5) to (4, 1) is
        // stored from 1 to 5 with xAtLow 4, slope -0.5 and winding -1.
        const double x0 = up ? x : toX, y0 = up ? y : toY, x1 = up ? toX : x, y1 = up ? toY : y;
        edges.push_back({y0, y1, x0, (x1 - x0) / (y1 - y0), up ? 1 : -1});
      }
    }
    x = toX, y = toY;
  }
  static constexpr double kTolerance = 1.0 / 16;
  // The error falls with the square of the piece count, hence the root: a deviation of 1 pixel
  // gives 4 pieces, and 0 still gives 1.
  static int pieces(double deviation) {
    return std::clamp(static_cast<int>(std::ceil(std::sqrt(deviation / kTolerance))), 1, 1024);
  }

  static int move(const FT_Vector* to, void* user) {
    auto& f = *static_cast<Flattener*>(user);
    f.x = to->x / 64.0, f.y = to->y / 64.0;
    return 0;
  }
  static int line(const FT_Vector* to, void* user) {
    static_cast<Flattener*>(user)->lineTo(to->x / 64.0, to->y / 64.0);
    return 0;
  }
  static int conic(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto& f = *static_cast<Flattener*>(user);
    const double x0 = f.x, y0 = f.y, x1 = control->x / 64.0, y1 = control->y / 64.0;
    const double x2 = to->x / 64.0, y2 = to->y / 64.0;
    // A quadratic's distance from its chords is at most |P0 - 2 P1 + P2| / (4 n^2).
    const int n = pieces(std::hypot(x0 - 2 * x1 + x2, y0 - 2 * y1 + y2) / 4);
    // At i = n, u is 0, so the last point is exactly the curve's end and the next piece joins it
    // without a gap.
    for (int i = 1; i <= n; ++i) {
      const double t = static_cast<double>(i) / n, u = 1 - t;
      f.lineTo(u * u * x0 + 2 * u * t * x1 + t * t * x2, u * u * y0 + 2 * u * t * y1 + t * t * y2);
    }
    return 0;
  }
  static int cubic(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
    auto& f = *static_cast<Flattener*>(user);
    const double x0 = f.x, y0 = f.y, x1 = control1->x / 64.0, y1 = control1->y / 64.0;
    const double x2 = control2->x / 64.0, y2 = control2->y / 64.0, x3 = to->x / 64.0, y3 = to->y / 64.0;
    // A cubic's: at most 3/4 of the larger second difference over n^2.
    const double bend = std::max(std::hypot(x0 - 2 * x1 + x2, y0 - 2 * y1 + y2), std::hypot(x1 - 2 * x2 + x3, y1 - 2 * y2 + y3));
    const int n = pieces(bend * 3 / 4);
    for (int i = 1; i <= n; ++i) {
      const double t = static_cast<double>(i) / n, u = 1 - t;
      f.lineTo(u * u * u * x0 + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * x3,
               u * u * u * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y3);
    }
    return 0;
  }
};

}  // namespace

bool sweepOutline(const FT_Outline_& outline, OutlineRunSink sink, void* user) {
  return OutlineSweeper().sweep(outline, sink, user);
}

bool OutlineSweeper::sweep(const FT_Outline_& outline, OutlineRunSink sink, void* user) {
  edges_.clear();
  Flattener flat{edges_};
  const FT_Outline_Funcs funcs{&Flattener::move, &Flattener::line, &Flattener::conic, &Flattener::cubic, 0, 0};
  if (FT_Outline_Decompose(const_cast<FT_Outline*>(&outline), &funcs, &flat) != 0 || flat.tooMany) return false;
  std::vector<Edge>& edges = edges_;
  if (edges.empty()) return true;
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.yLow < b.yLow; });
  double top = edges.front().yHigh;
  for (const Edge& edge : edges) top = std::max(top, edge.yHigh);
  const bool evenOdd = (outline.flags & FT_OUTLINE_EVEN_ODD_FILL) != 0;

  std::vector<const Edge*>& active = active_;
  std::vector<std::pair<double, int>>& crossings = crossings_;
  active.clear();
  std::size_t next = 0;
  // Every scanline whose centre lies within the outline's height, from the bottom.
  for (int y = static_cast<int>(std::floor(edges.front().yLow - 0.5)); y + 0.5 < top; ++y) {
    const double centre = y + 0.5;
    while (next < edges.size() && edges[next].yLow <= centre) active.push_back(&edges[next++]);
    crossings.clear();
    for (std::size_t i = 0; i < active.size();) {
      const Edge& edge = *active[i];
      // Where two rising edges meet on a centre, the half-open range counts just the upper one, so
      // the winding changes once.
      if (edge.yHigh <= centre) {  // passed: the edge covers [yLow, yHigh)
        // Order in the active set is free, as the crossings are sorted; i stays put to examine the
        // edge swapped in.
        active[i] = active.back();
        active.pop_back();
        continue;
      }
      crossings.push_back({edge.xAtLow + (centre - edge.yLow) * edge.slope, edge.winding});
      ++i;
    }
    if (crossings.empty()) {
      if (next == edges.size() && active.empty()) break;
      continue;
    }
    std::sort(crossings.begin(), crossings.end());
    int winding = 0;
    double start = 0;
    for (const auto& [x, turn] : crossings) {
      const int was = winding;
      // Two nested contours of the same direction wind 1, 2, 1, 0 and give one run; even-odd
      // toggles 1, 0, 1, 0 and gives two.
      winding = evenOdd ? winding ^ 1 : winding + turn;
      if (was == 0 && winding != 0) {
        start = x;
      } else if (was != 0 && winding == 0) {
        // The pixels whose centres lie in [start, x).
        const int first = static_cast<int>(std::ceil(start - 0.5)), last = static_cast<int>(std::ceil(x - 0.5)) - 1;
        // A span that holds no pixel centre yields no run: from 2.6 to 3.4, first is 3 and last is
        // 2.
        if (first <= last) sink(user, y, first, last);
      }
    }
  }
  return true;
}

}  // namespace render
