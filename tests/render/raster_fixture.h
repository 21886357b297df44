// A paint context over a small DIB, polygons as the sign primitives receive
// them, and plain reference rasterisers written from the rules of the
// screen line walker and area fill, pixel by pixel, for comparisons.
#ifndef KST_TESTS_RENDER_RASTER_FIXTURE_H
#define KST_TESTS_RENDER_RASTER_FIXTURE_H

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <set>
#include <utility>
#include <vector>

#include "kstmap/polydata.h"
#include "render/kst_paint_metric.h"

namespace kst::test {

using Pixel = std::pair<int, int>;
using PixelSet = std::set<Pixel>;

inline PixelSet Join(PixelSet a, const PixelSet& b) {
  a.insert(b.begin(), b.end());
  return a;
}

// A namespace of its own for the linker: tests/common has another
// kst::test::Canvas in the same program, and the linker may take the
// out-of-line members of one for the other.
inline namespace raster_fixture {

struct Canvas {
  TPaintMetric metric;
  int width, height;
  Canvas(int w, int h) : width(w), height(h) {
    metric.Dib().CreateDib32(w, h, 4);
    metric.GetDrawSize()[0] = w;
    metric.GetDrawSize()[1] = h;
    Clear(0);
  }
  uint32_t& At(int x, int y) {
    return *reinterpret_cast<uint32_t*>(metric.Dib().TopRow() + 4 * x - static_cast<ptrdiff_t>(y) * metric.Dib().RowBytes());
  }
  void Clear(uint32_t v) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) At(x, y) = v;
  }
  PixelSet Where(uint32_t v) {
    PixelSet s;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (At(x, y) == v) s.insert({x, y});
    return s;
  }
  std::vector<uint32_t> Copy() {
    std::vector<uint32_t> out;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) out.push_back(At(x, y));
    return out;
  }
};

}  // namespace raster_fixture

// Parts of a polygon or polyline with their frame.
struct Shape {
  std::vector<DRAWPOINT> points;
  std::vector<int32_t> counts;
  POLYDATAEX data{};
  Shape() = default;
  Shape(std::initializer_list<std::vector<DRAWPOINT>> parts) {
    for (const auto& p : parts) Add(p);
  }
  void Add(const std::vector<DRAWPOINT>& part) {
    points.insert(points.end(), part.begin(), part.end());
    counts.push_back(static_cast<int32_t>(part.size()));
  }
  POLYDATAEX* Data() {
    data = {};
    data.Points = points.data();
    data.PolyCounts = counts.data();
    data.Count = static_cast<int32_t>(counts.size());
    data.Height = -111111.0f;
    if (!points.empty()) {
      data.Border = {points[0].X, points[0].Y, points[0].X, points[0].Y};
      for (const auto& p : points) {
        data.Border.X1 = std::min(data.Border.X1, p.X), data.Border.Y1 = std::min(data.Border.Y1, p.Y);
        data.Border.X2 = std::max(data.Border.X2, p.X), data.Border.Y2 = std::max(data.Border.Y2, p.Y);
      }
    }
    return &data;
  }
};

// The segment walk as the rules state it: x-major when CountX > CountY,
// from the left (x-major) or upper (y-major) end, error term from the major
// count; every pixel reported, inside the picture or not.
template <class F>
void ReferenceWalk(int x1, int y1, int x2, int y2, F&& put) {
  int cx = std::abs(x2 - x1) + 1, cy = std::abs(y2 - y1) + 1;
  if (cx > cy) {
    int x = x1, y = y1, sy = y2 > y1 ? 1 : (y2 < y1 ? -1 : 0);
    if (x2 < x1) x = x2, y = y2, sy = -sy;
    int e = cx;
    for (int i = 0; i < cx; ++i) {
      put(x, y);
      e -= cy;
      ++x;
      if (e <= 0) e += cx, y += sy;
    }
  } else {
    int x = x1, y = y1, sx = x2 > x1 ? 1 : (x2 < x1 ? -1 : 0);
    if (y2 < y1) x = x2, y = y2, sx = -sx;
    int e = cy;
    for (int i = 0; i < cy; ++i) {
      put(x, y);
      e -= cx;
      ++y;
      if (e <= 0) e += cy, x += sx;
    }
  }
}

// The even-odd area rule by toggles, row by row, over a w x h picture:
// returns the set rows as booleans (row-major). Used range: the frame as
// the fill takes it.
std::vector<char> ReferenceArea(const POLYDATAEX& d, int w, int h);

}  // namespace kst::test

#endif
