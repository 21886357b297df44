// Antialiased coverage of filled polygons by exact signed area: each edge
// leaves the area it sweeps in an accumulation row, a running sum along the
// row gives every pixel's winding-weighted coverage, and the fill rule folds
// it into 0..255. Work and memory follow the pixels the edges touch, not the
// picture, and large shapes are swept in bands of rows.
#ifndef KST_PLATFORM_COVERAGE_H
#define KST_PLATFORM_COVERAGE_H

#include <cstdint>
#include <vector>

#include "platform/kst_raster.h"

namespace kst {

class CoverageRaster {
 public:
  // Starts a shape on a picture of width x height pixels; pixel (i, j)
  // covers [i, i + 1) x [j, j + 1).
  void Begin(int width, int height);
  // Adds a closed polygon of n points, each moved by (dx, dy). Parts with a
  // non-finite point are left out.
  void AddPolygon(const PointD* points, int n, double dx, double dy);
  bool Empty() const { return edges_.empty(); }

  // Coverage of one row: pixels x0 .. x0 + count - 1 of row y.
  using SpanSink = void (*)(void* user, int y, int x0, int count, const uint8_t* coverage);
  // Sweeps the shape with the non-zero (evenOdd false) or alternate rule and
  // hands each row's covered run to the sink; leaves the raster empty.
  void Sweep(bool evenOdd, SpanSink sink, void* user);

 private:
  struct Edge {
    double x0, y0, x1, y1;
  };
  void AddEdge(double x0, double y0, double x1, double y1);
  void Accumulate(double x0, double y0, double x1, double y1, int left, int right, int top, int bottom);

  int width_ = 0, height_ = 0;
  double minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
  std::vector<Edge> edges_;
  std::vector<float> cells_;  // accumulation rows of a band, zero between sweeps
  std::vector<int> rowFirst_, rowLast_;
  std::vector<uint8_t> row_;
  int stride_ = 0;
};

// The outline of a stroked polyline as one or two closed loops added to a
// raster (fill them by the non-zero rule): each side offset by half the
// width, inner corners joined through the vertex, outer corners round,
// mitred (bevelled past the miter limit) or bevelled, and the two ends capped
// (a closed polyline has no ends). The style's dashes are not read. A
// polyline that never leaves its point is a disc with round caps, a square
// with square caps, nothing with flat caps.
void StrokeOutline(CoverageRaster& raster, const PointD* points, int count, bool closed, const StrokeStyle& style,
                   double dx, double dy, std::vector<PointD>& work);

}  // namespace kst

#endif
