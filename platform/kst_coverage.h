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
  // covers [i, i + 1) x [j, j + 1). Later polygons go to layer 0.
  void Begin(int width, int height);
  // Chooses the layer (0 or 1) later polygons go to: two shapes of one
  // picture can be swept together (SweepPair).
  void SetLayer(int layer) { layer_ = layer ? 1 : 0; }
  // Adds a closed polygon of n points, each moved by (dx, dy). Parts with a
  // non-finite point are left out.
  void AddPolygon(const PointD* points, int n, double dx, double dy);
  bool Empty() const { return layers_[0].edges.empty() && layers_[1].edges.empty(); }

  // Coverage of one row: pixels x0 .. x0 + count - 1 of row y.
  using SpanSink = void (*)(void* user, int y, int x0, int count, const uint8_t* coverage);
  // Sweeps layer 0 with the non-zero (evenOdd false) or alternate rule and
  // hands each row's covered run to the sink; leaves the raster empty.
  void Sweep(bool evenOdd, SpanSink sink, void* user);

  // Coverage of both layers over one row's run (0 where a layer has none).
  using PairSink = void (*)(void* user, int y, int x0, int count, const uint8_t* first, const uint8_t* second);
  // Sweeps both layers, each by its own rule, and hands each row to the
  // sink once. Every pixel gets the coverage a sweep of its layer alone
  // would give it; rows where only one layer is covered come with zeros for
  // the other. Leaves the raster empty.
  void SweepPair(bool evenOdd0, bool evenOdd1, PairSink sink, void* user);

 private:
  struct Edge {
    double x0, y0, x1, y1;
  };
  // One shape's edges, its box on the picture and its accumulation band.
  struct Layer {
    std::vector<Edge> edges;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    int left = 0, right = 0, top = 0, bottom = 0;  // box in pixels, clipped to the picture
    int stride = 0, rows = 0;                       // cells per row, rows of one band
    std::vector<float> cells;                       // accumulation rows of a band, zero between sweeps
    std::vector<int> rowFirst, rowLast;
    void Clear();
    void AddEdge(double x0, double y0, double x1, double y1);
    // Sets the box and the band; false when nothing lies on the picture.
    bool Prepare(int width, int height);
    // Deposits every edge over the rows band .. bandEnd - 1.
    void Accumulate(int band, int bandEnd);
    // Coverage of band row r into out[*first .. *first + *count - 1] (columns
    // from left), zeroing the row's cells; false when the row holds nothing.
    bool Row(int r, bool evenOdd, uint8_t* out, int* a, int* count);
  };
  void SweepLayer(Layer& layer, bool evenOdd, SpanSink sink, void* user);
  int width_ = 0, height_ = 0;
  int layer_ = 0;
  Layer layers_[2];
  std::vector<uint8_t> row_, pair_;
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
