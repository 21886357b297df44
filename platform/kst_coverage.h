// Antialiased coverage of filled polygons by exact signed area: each edge
// leaves the area it sweeps in an accumulation row, a running sum along the
// row gives every pixel's winding-weighted coverage, and the fill rule folds
// it into 0..255. Work and memory follow the pixels the edges touch, not the
// picture, and large shapes are swept in bands of rows.
#ifndef KST_PLATFORM_COVERAGE_H
#define KST_PLATFORM_COVERAGE_H

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/kst_raster.h"

namespace kst {

class CoverageRaster {
 public:
  // Starts a shape on a picture of width x height pixels; pixel (i, j)
  // covers [i, i + 1) x [j, j + 1). Later polygons go to layer 0.
  void Begin(int width, int height);
  // Narrows what the sweeps write to the pixels [left, right) x [top,
  // bottom) of the picture (a device context's clip); each pixel there
  // keeps the coverage it has without the window.
  void Window(int left, int top, int right, int bottom);
  // Chooses the layer (0 or 1) later polygons go to: two shapes of one
  // picture can be swept together (SweepPair).
  void SetLayer(int layer) { layer_ = layer ? 1 : 0; }
  // Adds a closed polygon of n points, each moved by (dx, dy). Parts with a
  // non-finite point are left out.
  void AddPolygon(const PointD* points, int n, double dx, double dy);
  bool Empty() const { return layers_[0].edges.empty() && layers_[1].edges.empty(); }
  // Bytes the work buffers hold on to between shapes.
  size_t BufferBytes() const {
    size_t n = (row_.capacity() + pair_.capacity());
    for (const Layer& l : layers_)
      n += l.edges.capacity() * sizeof(Edge) + l.cells.capacity() * sizeof(float) +
           (l.rowFirst.capacity() + l.rowLast.capacity()) * sizeof(int);
    return n;
  }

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

  // The sweeps for a blender known at compile time, without row buffers:
  // each covered row calls blend.BeginRow(y), then blend.Pixel(x, c) (or
  // blend.Pixel(x, c0, c1) for the pair) left to right over the row's run
  // (the union of both layers' runs), with the coverage the sweeps above
  // would hand over. Rows and columns lie on the picture given to Begin.
  // False, with the raster left as it is, for a shape that needs bands:
  // sweep it with Sweep or SweepPair then. Before the edges are deposited
  // the blender's Touch(top, bottom, left, right) is handed the box of
  // pixels the sweep may write, so that it can ask for those picture rows
  // while the deposits run.
  template <class Blend>
  bool SweepPixels(bool evenOdd, Blend& blend);
  template <class Blend>
  bool SweepPairPixels(bool evenOdd0, bool evenOdd1, Blend& blend);

  // Coverage 0..255 of a running sum of cells by the fill rule.
  static uint8_t Fold(float sum, bool evenOdd) {
    float v = std::fabs(sum);
    if (evenOdd) {
      if (v > 1) {
        // Folded by the alternate rule: 0 .. 1 stays, 1 .. 2 turns back.
        v -= 2 * std::floor(v / 2);
        if (v > 1) v = 2 - v;
      }
    } else if (v > 1) {
      v = 1;
    }
    return static_cast<uint8_t>(v * 255 + 0.5f);
  }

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
    // Sets the box and the band; false when nothing lies in the window
    // [x0, x1) x [y0, y1) of the picture.
    bool Prepare(int x0, int y0, int x1, int y1);
    // Deposits every edge over the rows band .. bandEnd - 1.
    void Accumulate(int band, int bandEnd);
    // Coverage of band row r into out[*first .. *first + *count - 1] (columns
    // from left), zeroing the row's cells; false when the row holds nothing.
    bool Row(int r, bool evenOdd, uint8_t* out, int* a, int* count);
    // Band row r's run of pixels [*first, *end) (columns from left), the
    // cells past the picture's last column zeroed; false when it is empty.
    bool Run(int r, int* first, int* end) {
      if (rowLast[r] < rowFirst[r]) return false;
      const int w = right - left;
      float* c = cells.data() + static_cast<ptrdiff_t>(r) * stride;
      const int a = rowFirst[r], b = rowLast[r] < stride - 1 ? rowLast[r] : stride - 1;
      const int e = b < w - 1 ? b : w - 1;
      // Two cells at most: edges are clamped to column w.
      const int past = a > e + 1 ? a : e + 1;
      if (past <= b) {
        c[past] = 0;
        if (past < b) c[b] = 0;
      }
      *first = a;
      *end = e + 1;
      return e + 1 > a;
    }
  };
  void SweepLayer(Layer& layer, bool evenOdd, SpanSink sink, void* user);
  int width_ = 0, height_ = 0;
  int winLeft_ = 0, winTop_ = 0, winRight_ = 0, winBottom_ = 0;
  int layer_ = 0;
  Layer layers_[2];
  std::vector<uint8_t> row_, pair_;
};

template <class Blend>
bool CoverageRaster::SweepPixels(bool evenOdd, Blend& blend) {
  Layer& l = layers_[0];
  if (l.Prepare(winLeft_, winTop_, winRight_, winBottom_)) {
    if (l.rows != l.bottom - l.top) return false;
    blend.Touch(l.top, l.bottom, l.left, l.right);
    l.Accumulate(l.top, l.bottom);
    for (int r = 0; r < l.bottom - l.top; ++r) {
      int first = 0, end = 0;
      if (!l.Run(r, &first, &end)) continue;
      float* c = l.cells.data() + static_cast<ptrdiff_t>(r) * l.stride;
      blend.BeginRow(l.top + r);
      float sum = 0;
      for (int x = first; x < end; ++x) {
        sum += c[x];
        c[x] = 0;
        blend.Pixel(l.left + x, Fold(sum, evenOdd));
      }
    }
  }
  layers_[0].Clear();
  layers_[1].Clear();
  return true;
}

template <class Blend>
bool CoverageRaster::SweepPairPixels(bool evenOdd0, bool evenOdd1, Blend& blend) {
  Layer& a = layers_[0];
  Layer& b = layers_[1];
  const bool hasA = a.Prepare(winLeft_, winTop_, winRight_, winBottom_);
  const bool hasB = b.Prepare(winLeft_, winTop_, winRight_, winBottom_);
  if ((hasA && a.rows != a.bottom - a.top) || (hasB && b.rows != b.bottom - b.top)) return false;
  if (hasA || hasB) {
    if (hasA) blend.Touch(a.top, a.bottom, a.left, a.right);
    if (hasB) blend.Touch(b.top, b.bottom, b.left, b.right);
    if (hasA) a.Accumulate(a.top, a.bottom);
    if (hasB) b.Accumulate(b.top, b.bottom);
    const int top = !hasA ? b.top : !hasB ? a.top : (a.top < b.top ? a.top : b.top);
    const int bottom = !hasA ? b.bottom : !hasB ? a.bottom : (a.bottom > b.bottom ? a.bottom : b.bottom);
    for (int y = top; y < bottom; ++y) {
      // Each layer's run in picture columns, empty where it has none.
      int a0 = 0, a1 = 0, b0 = 0, b1 = 0;
      const bool inA = hasA && y >= a.top && y < a.bottom && a.Run(y - a.top, &a0, &a1);
      const bool inB = hasB && y >= b.top && y < b.bottom && b.Run(y - b.top, &b0, &b1);
      if (!inA && !inB) continue;
      float* ca = inA ? a.cells.data() + static_cast<ptrdiff_t>(y - a.top) * a.stride - a.left : nullptr;
      float* cb = inB ? b.cells.data() + static_cast<ptrdiff_t>(y - b.top) * b.stride - b.left : nullptr;
      if (inA) a0 += a.left, a1 += a.left;
      if (inB) b0 += b.left, b1 += b.left;
      if (!inA) a0 = a1 = b0;
      if (!inB) b0 = b1 = a0;
      blend.BeginRow(y);
      float sa = 0, sb = 0;
      auto onlyA = [&](int from, int to) {
        for (int x = from; x < to; ++x) {
          sa += ca[x];
          ca[x] = 0;
          blend.Pixel(x, Fold(sa, evenOdd0), 0);
        }
      };
      auto onlyB = [&](int from, int to) {
        for (int x = from; x < to; ++x) {
          sb += cb[x];
          cb[x] = 0;
          blend.Pixel(x, 0, Fold(sb, evenOdd1));
        }
      };
      // The row in pieces each within the same runs throughout; pixels in
      // neither run stay as they are.
      const int lo = a0 > b0 ? a0 : b0, hi = a1 < b1 ? a1 : b1;
      if (lo >= hi) {
        onlyA(a0, a1);
        onlyB(b0, b1);
        continue;
      }
      if (a0 < lo) onlyA(a0, lo);
      if (b0 < lo) onlyB(b0, lo);
      for (int x = lo; x < hi; ++x) {
        sa += ca[x];
        ca[x] = 0;
        sb += cb[x];
        cb[x] = 0;
        blend.Pixel(x, Fold(sa, evenOdd0), Fold(sb, evenOdd1));
      }
      if (hi < a1) onlyA(hi, a1);
      if (hi < b1) onlyB(hi, b1);
    }
  }
  a.Clear();
  b.Clear();
  return true;
}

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
