#include "render/kst_hit_test.h"

#include <algorithm>
#include <cstdlib>

#include "render/kst_area_fill.h"
#include "render/kst_line_walker.h"
#include "render/kst_paint_metric.h"
#include "render/kst_walk.h"

namespace kst {

using walk::i64;

namespace {

// True when a pixel the screen walker visits on (x1, y1) -> (x2, y2) lies
// in the window: the walk's steps cut to the window in closed form, so a
// segment of any length costs the same.
bool SegmentTouches(i64 x1, i64 y1, i64 x2, i64 y2, const walk::Window& w) {
  if (w.X0 >= w.X1 || w.Y0 >= w.Y1) return false;
  if (w.Inside(x1, y1) || w.Inside(x2, y2)) return true;  // both ends are walked
  walk::SegmentSteps steps(x1, y1, x2, y2);
  return steps.Cut(w);
}

}  // namespace

void XTestLine::Load(const DRAWPOINT& a, const DRAWPOINT& b) {
  X1 = a.X, Y1 = a.Y, X2 = b.X, Y2 = b.Y;
  const i64 dx = i64(X2) - X1, dy = i64(Y2) - Y1;
  // Counts and deltas of far-apart points do not fit 32 bits; the walk
  // itself works on the points.
  DeltaX = static_cast<int32_t>(std::clamp<i64>(dx, INT32_MIN, INT32_MAX));
  DeltaY = static_cast<int32_t>(std::clamp<i64>(dy, INT32_MIN, INT32_MAX));
  CountX = static_cast<int32_t>(std::min<i64>(std::llabs(dx) + 1, INT32_MAX));
  CountY = static_cast<int32_t>(std::min<i64>(std::llabs(dy) + 1, INT32_MAX));
}

void XTestLine::TestLineTransHorizontal() {
  if (SegmentTouches(X1, Y1, X2, Y2, {0, 0, TestWidth, TestHeight})) Result = 1;
}
void XTestLine::TestLineTransVertical() { TestLineTransHorizontal(); }

void XTestLine::TestLineOneImage(const POLYDATAEX* data) {
  const walk::Window w{0, 0, TestWidth, TestHeight};
  ForEachPart(data, [&](const DRAWPOINT* p, int32_t n) {
    if (Result) return;
    if (n == 1) {
      if (w.Inside(p[0].X, p[0].Y)) Result = 1;
      return;
    }
    for (int32_t k = 0; k + 1 < n && !Result; ++k) {
      const DRAWPOINT& a = p[k];
      const DRAWPOINT& b = p[k + 1];
      // Wholly beyond one side: no pixel can reach the window.
      if ((a.X < 0 && b.X < 0) || (a.X >= TestWidth && b.X >= TestWidth) || (a.Y < 0 && b.Y < 0) ||
          (a.Y >= TestHeight && b.Y >= TestHeight))
        continue;
      if (w.Inside(a.X, a.Y) && w.Inside(b.X, b.Y)) {
        Result = 1;
        return;
      }
      Load(a, b);
      if (CountX > CountY) TestLineTransHorizontal();
      else TestLineTransVertical();
    }
  });
}

void XTestLine::TestLineThickImage(const POLYDATAEX* data) {
  Thick = Thick < INT32_MAX ? Thick + 1 : Thick;
  if (Thick < 1) return;
  Half = Thick / 2;
  const i64 h = Half, W = TestWidth, H = TestHeight;
  if (W <= 0 || H <= 0) return;
  // Line i of a band lies at offset i - Half across the segment's major
  // axis; the band touches the window exactly when the segment's own
  // pixels touch the window widened across by the offsets.
  const i64 sLo = -h, sHi = static_cast<i64>(Thick) - 1 - h;
  ForEachPart(data, [&](const DRAWPOINT* p, int32_t n) {
    for (int32_t k = 0; k + 1 < n && !Result; ++k) {
      const DRAWPOINT& a = p[k];
      const DRAWPOINT& b = p[k + 1];
      auto fits = [&](const DRAWPOINT& q) { return q.X - h >= 0 && q.X + h < W && q.Y - h >= 0 && q.Y + h < H; };
      if (fits(a) && fits(b)) {
        Result = 1;
        return;
      }
      if ((a.X + h < 0 && b.X + h < 0) || (a.X - h >= W && b.X - h >= W) || (a.Y + h < 0 && b.Y + h < 0) ||
          (a.Y - h >= H && b.Y - h >= H))
        continue;
      Load(a, b);
      const walk::Window w = CountX > CountY ? walk::Window{0, -sHi, W, H - sLo} : walk::Window{-sHi, 0, W - sLo, H};
      if (SegmentTouches(a.X, a.Y, b.X, b.Y, w)) Result = 1;
    }
  });
}

int TestSingleLine(void* context, const POLYDATAEX* data, const char*, float) {
  auto* metric = static_cast<TPaintMetric*>(context);
  if (!metric || !data) return 0;
  XTestLine t;
  t.TestWidth = metric->GetTestWidth();
  t.TestHeight = metric->GetTestHeight();
  t.TestLineOneImage(data);
  return t.Result;
}

int TestThickBand(TPaintMetric* metric, const POLYDATAEX* data, int64_t width, float scale) {
  if (!metric || !data) return 0;
  if (width < 0) width = 0;
  if (scale > 0.01f) width = static_cast<int64_t>(width * std::min(16.0, static_cast<double>(scale)) + 0.5);
  // A band wider than any window and its distance fits 31 bits.
  width = std::min<int64_t>(width, INT32_MAX - 1);
  XTestLine t;
  t.TestWidth = metric->GetTestWidth();
  t.TestHeight = metric->GetTestHeight();
  if (width != 0) {
    t.Thick = static_cast<int32_t>(width);
    t.TestLineThickImage(data);
  } else {
    t.TestLineOneImage(data);
  }
  return t.Result;
}

int TestThickLine(void* context, const POLYDATAEX* data, const char* parameters, float scale) {
  if (!parameters) return 0;
  return TestThickBand(static_cast<TPaintMetric*>(context), data, static_cast<uint8_t>(parameters[1]), scale);
}

namespace {
bool EdgeTouchesWindow(void* context, const DRAWPOINT& s, const DRAWPOINT& e) {
  const auto* t = static_cast<const XTestSquare*>(context);
  return SegmentTouches(s.X, s.Y, e.X, e.Y, {0, 0, t->Width, t->Height});
}
}  // namespace

int XTestSquare::TestSquareImage(const POLYDATAEX* data) {
  Result = 0;
  if (!data || Width <= 0 || Height <= 0) return 0;
  Width = std::min(Width, kTestMaskRows);
  Height = std::min(Height, kTestMaskRows);
  SQUAREVISUAL v{};
  v.Bits = reinterpret_cast<uint8_t*>(mask_[0]);
  v.RowStep = -static_cast<int32_t>(sizeof(mask_[0]));  // top-down rows
  v.Width = Width;
  v.Height = Height;
  const int walked = SquareImageTest(&v, data, EdgeTouchesWindow, this);
  if (walked < 0) {
    // No mask column is used (the frame ends at column 0 or lies outside):
    // nothing is filled, but an outline on the window's first column is
    // still in it.
    const FRAME& b = data->Border;
    if (b.X1 >= Width || b.Y1 >= Height || b.X2 < 0 || b.Y2 < 0) return 0;
    ForEachPart(data, [&](const DRAWPOINT* p, int32_t n) {
      if (n < 4) return;
      for (int32_t k = 0; k + 1 < n && !Result; ++k)
        if (EdgeTouchesWindow(this, p[k], p[k + 1])) Result = 1;
    });
    return 1;
  }
  if (walked > 0) {
    Result = 1;
    return 1;
  }
  // No edge in the window: it lies inside exactly when its rows are set.
  for (int32_t r = 0; r < v.Rows && !Result; ++r) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(v.RowStart - static_cast<i64>(r) * v.RowStep);
    for (int32_t k = 0; k < v.Words; ++k) {
      const uint32_t bits = k == v.Words - 1 ? row[k] & v.LastMask : row[k];
      if (bits) {
        Result = 1;
        break;
      }
    }
  }
  return 1;
}

int TestSquare(void* context, const POLYDATAEX* data, const char*, float) {
  auto* metric = static_cast<TPaintMetric*>(context);
  if (!metric || !data) return 0;
  XTestSquare t;
  t.Width = metric->GetTestWidth();
  t.Height = metric->GetTestHeight();
  t.TestSquareImage(data);
  return t.Result;
}

}  // namespace kst
