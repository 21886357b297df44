// The 3D views' mask plane: grid lines, the cut wedge and relief shades
// (see kst_3dmask.h).
#include "document/kst_3dmask.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace kst {

namespace {

// Truncation toward zero into an int, held within +-2^30 (NaN gives 0).
int Trunc(double v) {
  if (!(v == v)) return 0;
  if (v > 1073741824.0) return 1073741824;
  if (v < -1073741824.0) return -1073741824;
  return static_cast<int>(v);
}

struct Point {
  int x, y;
};

// Sets the pixel of column x and row y (from the top); outside: nothing.
void Put(const TMaskPlane& mask, uint8_t* top, int x, int y, uint8_t value) {
  if (x < 0 || y < 0 || x >= mask.W || y >= mask.H) return;
  top[x - ptrdiff_t(y) * mask.W] = value;
}

// A line from the first point up to, not including, the last (Bresenham).
void Line(const TMaskPlane& mask, uint8_t* top, int x0, int y0, int x1, int y1, uint8_t value) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  while (x0 != x1 || y0 != y1) {
    Put(mask, top, x0, y0, value);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

// The interior of a polygon (pixel centres inside by the even-odd rule),
// then its outline in value 0 as a context's default pen draws it.
void Polygon(const TMaskPlane& mask, uint8_t* top, const Point* points, int count, uint8_t value) {
  if (count < 3) return;
  int first = points[0].y, last = points[0].y;
  for (int i = 1; i < count; ++i) {
    first = std::min(first, points[i].y);
    last = std::max(last, points[i].y);
  }
  first = std::max(first, 0);
  last = std::min(last, mask.H);
  std::vector<double> xs;
  for (int y = first; y < last; ++y) {
    const double yc = y + 0.5;
    xs.clear();
    for (int i = 0; i < count; ++i) {
      const Point& a = points[i];
      const Point& b = points[(i + 1) % count];
      if ((a.y <= yc) == (b.y <= yc)) continue;
      xs.push_back(a.x + (yc - a.y) * double(b.x - a.x) / double(b.y - a.y));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t k = 0; k + 1 < xs.size(); k += 2) {
      const int from = std::max(0, int(std::ceil(xs[k] - 0.5)));
      const int to = std::min(mask.W, int(std::ceil(xs[k + 1] - 0.5)));
      for (int x = from; x < to; ++x) top[x - ptrdiff_t(y) * mask.W] = value;
    }
  }
  for (int i = 0; i < count; ++i) {
    const Point& a = points[i];
    const Point& b = points[(i + 1) % count];
    Line(mask, top, a.x, a.y, b.x, b.y, 0);
  }
}

}  // namespace

void MaskShowGrid(const TMaskPlane& mask, int azimuth, int gridStep) {
  uint8_t* top = mask.Top();
  if (!top || mask.W < 1) return;
  std::memset(mask.bits, 0, size_t(mask.W) * size_t(mask.H));
  // Lines of constant plane X, then of constant plane Y, as the top view
  // turns them.
  const TopViewTurn turn(azimuth);
  const double C = turn.c, S = turn.s;
  const int N = std::max(mask.W, mask.H);
  const int g = std::max(2, gridStep);
  const int cx = mask.cx, cy = mask.cy;
  auto r = [](double v) { return Trunc(v + 0.5); };
  for (int i = -N; i < N; i += g)
    Line(mask, top, r(cx + i * S - N * C), r(cy + i * C + N * S), r(cx + i * S + N * C), r(cy + i * C - N * S), 2);
  for (int j = -N; j < N; j += g)
    Line(mask, top, r(cx - N * S + j * C), r(cy - N * C - j * S), r(cx + N * S + j * C), r(cy + N * C - j * S), 2);
}

void MaskAngleCut(const TMaskPlane& mask) {
  uint8_t* top = mask.Top();
  if (!top || mask.W < 1) return;
  const Point wedge[3] = {{-4, mask.H}, {mask.cx, mask.cy}, {2 * mask.cx + 2, mask.H}};
  Polygon(mask, top, wedge, 3, 1);
}

void MaskPutShadow(const TMaskPlane& mask, const uint16_t* levels, double factor, const int32_t* slopeTable) {
  uint8_t* top = mask.Top();
  if (!top || !levels || !slopeTable || mask.W < 1) return;
  const uint16_t* levelTop = levels + (mask.H - 1) * size_t(mask.W);
  for (int r = 0; r < mask.H; ++r) {
    const uint16_t* row = levelTop - ptrdiff_t(r) * mask.W;
    uint8_t* out = top - ptrdiff_t(r) * mask.W;
    for (int c = 0; c < mask.W; ++c) {
      const double d = (double(row[c]) - (c ? row[c - 1] : 0)) * factor + 300.0;
      const int index = !(d >= 0) ? 0 : d > 599 ? 599 : int(d);
      const int v = std::max(0, slopeTable[index] + 128);
      const int shade = v > 255 ? 252 : (v & ~3);
      out[c] = uint8_t((out[c] & 3) | shade);
    }
  }
}

int32_t ViewPictureWidth(int64_t width, int64_t height) {
  if (width < 1 || height < 1 || width > kMaxViewSide || height > kMaxViewSide) return 0;
  const int64_t wn = (width + 31) / 32 * 32;
  return wn * height > kMaxViewPixels ? 0 : int32_t(wn);
}

BITMAPINFOHEADER ViewPictureHeader(int W, int H, int bits) {
  BITMAPINFOHEADER h{};
  h.biSize = 40;
  h.biWidth = W;
  h.biHeight = H;
  h.biPlanes = 1;
  h.biBitCount = uint16_t(bits);
  h.biSizeImage = uint32_t(bits / 8) * uint32_t(W) * uint32_t(H);
  if (bits == 8) h.biClrUsed = 256;
  return h;
}

}  // namespace kst
