// Clipping of picture polygons to the square of +-32600 pixels for systems
// whose drawing cannot take larger coordinates, keeping the shape of areas
// along the square's border.
#include <cmath>
#include <vector>

#include "render/kst_dib_memory.h"
#include "render/kst_map_place.h"

namespace kst {

namespace {

constexpr int32_t L = 32600;

int Code(const DRAWPOINT& p) {
  return (p.X < -L ? 1 : 0) | (p.X > L ? 2 : 0) | (p.Y < -L ? 4 : 0) | (p.Y > L ? 8 : 0);
}

// Corners by the x side (1 left, 2 right) and the y side (4 below, 8 above).
DRAWPOINT Corner(int xSide, int ySide) { return {xSide == 1 ? -L : L, ySide == 4 ? -L : L}; }

struct Writer {
  std::vector<DRAWPOINT>& out;
  void Put(const DRAWPOINT& p) { out.push_back(p); }
};

// Corners met going along the border from P's region to C's the shorter way
// (P and C both outside, no crossing between them).
void CornerRule(Writer& w, const DRAWPOINT& p, int cp, const DRAWPOINT& c, int cc) {
  const int px = cp & 3, py = cp & 12, cx = cc & 3, cy = cc & 12;
  if (px && py) {
    const bool opposite = cx && cy && cx != px && cy != py;
    if (opposite) {
      if (p.X == c.X || p.Y == c.Y) return;
      double u = std::trunc(p.Y + double(c.Y - p.Y) * (-L - double(p.X)) / double(c.X - p.X));
      // The intermediate corner on the segment's side, then C's corner.
      // Of the two intermediate corners (C's x side at P's level, P's x
      // side at C's level), the one below for u < -L, else the one above.
      const int level = u < -L ? 4 : 8;
      w.Put(py == level ? Corner(cx, py) : Corner(px, cy));
      w.Put(Corner(cx, cy));
      return;
    }
    // Beside one of the two sides meeting at P's corner: nothing.
    if ((cc == px) || (cc == py)) return;
    if (cy && cy != py) {
      w.Put(Corner(px, cy));
      return;
    }
    if (cx && cx != px) w.Put(Corner(cx, py));
    return;
  }
  if (px) {
    int level = cy == 4 ? 4 : 8;
    w.Put(Corner(px, level));
    if (cx && cx != px) w.Put(Corner(cx, level));
    return;
  }
  int side = cx == 1 ? 1 : 2;
  w.Put(Corner(side, py));
  if (cy && cy != py) w.Put(Corner(side, cy));
}

void Segment(Writer& w, const DRAWPOINT& p, const DRAWPOINT& c) {
  const int cp = Code(p), cc = Code(c);
  if (cp == cc) {
    if (cp == 0) w.Put(c);
    return;
  }
  if (cp & cc) return CornerRule(w, p, cp, c, cc);
  DRAWPOINT cand[4];
  int n = 0;
  if (p.X == c.X) {
    if (cp & 3) return CornerRule(w, p, cp, c, cc);
    if (cp) cand[n++] = {p.X, (cp & 4) ? -L : L};
    if (cc) cand[n++] = {p.X, (cc & 4) ? -L : L};
  } else if (p.Y == c.Y) {
    if (cp & 12) return CornerRule(w, p, cp, c, cc);
    if (cp) cand[n++] = {(cp & 1) ? -L : L, p.Y};
    if (cc) cand[n++] = {(cc & 1) ? -L : L, p.Y};
  } else {
    const double dx = double(c.X) - p.X, dy = double(c.Y) - p.Y;
    auto atX = [&](double x) {
      double y = std::trunc(p.Y + dy * (x - p.X) / dx);
      if (y >= -L && y <= L) cand[n++] = {static_cast<int32_t>(x), static_cast<int32_t>(y)};
    };
    auto atY = [&](double y) {
      double x = std::trunc(p.X + dx * (y - p.Y) / dy);
      if (x >= -L && x <= L) cand[n++] = {static_cast<int32_t>(x), static_cast<int32_t>(y)};
    };
    if (p.X < -L || c.X < -L) atX(-L);
    if (p.X > L || c.X > L) atX(L);
    if (p.Y < -L || c.Y < -L) atY(-L);
    if (p.Y > L || c.Y > L) atY(L);
  }
  if (n == 0) return CornerRule(w, p, cp, c, cc);
  if (n == 1) {
    w.Put(cand[0]);
    if (cc == 0) {
      w.Put(c);
      return;
    }
  } else {
    if (cand[0].X == cand[1].X && cand[0].Y == cand[1].Y) {
      w.Put(cand[0]);
      return;
    }
    bool byX = cand[0].X != cand[1].X;
    double d0 = byX ? std::fabs(double(cand[0].X) - p.X) : std::fabs(double(cand[0].Y) - p.Y);
    double d1 = byX ? std::fabs(double(cand[1].X) - p.X) : std::fabs(double(cand[1].Y) - p.Y);
    if (d0 <= d1) {
      w.Put(cand[0]);
      w.Put(cand[1]);
    } else {
      w.Put(cand[1]);
      w.Put(cand[0]);
    }
  }
  if ((cc & 3) && (cc & 12)) w.Put(Corner(cc & 3, cc & 12));
}

}  // namespace

void TMapPlace::CutMetric(TMapMetricMemory& buffer) {
  if (SystemMajorVersion > 4) return;
  if (!buffer.GetGlobalPointArea()) buffer.GetPolyDataAndClear();
  POLYDATAEX* data = buffer.GetPolyDataPoint();
  DRAWPOINT* area = buffer.GetGlobalPointArea();
  int32_t* counts = buffer.GetGlobalPolyArea();
  if (!area || !counts) return;
  data->Points = area;
  data->PolyCounts = counts;
  data->Texts = buffer.GetGlobalTextArea();
  const FRAME& f = data->Border;
  if (f.X1 >= -(L - 1) && f.Y1 >= -(L - 1) && f.X2 <= L - 1 && f.Y2 <= L - 1) return;
  // The clipped polygon is built beside the input and copied back; parts
  // that would overrun the point area are left out.
  const int parts = std::max(0, std::min(data->Count, buffer.GetGlobalPolyLimit()));
  const int limit = buffer.GetGlobalPointLimit();
  std::vector<DRAWPOINT> out;
  std::vector<int32_t> outCounts;
  std::vector<DRAWPOINT> part;
  int64_t at = 0;
  for (int i = 0; i < parts; ++i) {
    int n = counts[i];
    if (n <= 0) continue;
    if (at + n > limit) break;
    const DRAWPOINT* p = area + at;
    at += n;
    part.clear();
    if (n == 1) {
      part.push_back(p[0]);
    } else {
      const bool closed = p[0].X == p[n - 1].X && p[0].Y == p[n - 1].Y;
      Writer w{part};
      if (Code(p[0]) == 0) w.Put(p[0]);
      for (int k = 1; k < n; ++k) Segment(w, p[k - 1], p[k]);
      if (closed) {
        if (part.size() <= 2) continue;
        if (part.back().X != part.front().X || part.back().Y != part.front().Y) part.push_back(part.front());
      }
    }
    if (static_cast<int64_t>(out.size() + part.size()) > limit) break;
    out.insert(out.end(), part.begin(), part.end());
    outCounts.push_back(static_cast<int32_t>(part.size()));
  }
  std::copy(out.begin(), out.end(), area);
  std::copy(outCounts.begin(), outCounts.end(), counts);
  data->Count = static_cast<int32_t>(outCounts.size());
}

}  // namespace kst
