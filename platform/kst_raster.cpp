/*
 * Turns polygons, strokes and one-pixel lines into clipped writes on a 32-bit surface. The fills
 * work out, row by row, where the edges cross the line of pixel centres and hand the runs in
 * between to Painter::Span, while cosmetic lines go through Painter::Pixel; clip, mask and raster
 * operation are applied in those two. Strokes draw nothing themselves: dashes are cut into open
 * pieces, and each piece becomes overlapping polygons of one orientation for the caller to fill
 * with the winding rule. Scratch vectors kept between calls are per thread.
 */
#include "platform/kst_raster.h"

#include <algorithm>
#include <cmath>

namespace kst {

// Clipping comes first, so callers may pass any x range, and an empty or reversed one draws
// nothing. Without a mask the operation is chosen once, outside the pixel loops.
void Painter::Span(int y, int x0, int x1) const {
  if (y < clipTop || y >= clipBottom) return;
  x0 = std::max(x0, clipLeft);
  x1 = std::min(x1, clipRight);
  if (x0 >= x1) return;
  uint32_t* row = surface.Row(y);
  if (mask) {
    // Mask rows are packed at surface.width bytes, top row first, whatever the size or sign of
    // surface.step.
    const uint8_t* m = mask + static_cast<ptrdiff_t>(y) * surface.width;
    for (int x = x0; x < x1; ++x)
      if (m[x]) row[x] = ApplyRop2(rop, row[x], pixel);
    return;
  }
  switch (rop) {
    case kR2CopyPen: std::fill(row + x0, row + x1, pixel); return;
    case kR2Nop: return;
    case kR2XorPen:
      for (int x = x0; x < x1; ++x) row[x] ^= pixel;
      return;
    case kR2MaskPen:
      for (int x = x0; x < x1; ++x) row[x] &= pixel;
      return;
    default:
      for (int x = x0; x < x1; ++x) row[x] = ApplyRop2(rop, row[x], pixel);
  }
}

// The clip test has to precede the mask lookup: with a clip inside the surface, it is what keeps
// the index inside the mask.
void Painter::Pixel(int x, int y) const {
  if (x < clipLeft || x >= clipRight || y < clipTop || y >= clipBottom) return;
  if (mask && !mask[static_cast<ptrdiff_t>(y) * surface.width + x]) return;
  uint32_t& p = surface.Row(y)[x];
  p = ApplyRop2(rop, p, pixel);
}

namespace {

// One non-horizontal polygon side, turned so that (x0, y0) is its upper end. slope is the change
// of x per row; dir is 1 when the side ran downwards and -1 when it ran upwards.
struct Edge {
  int first, last;  // scanlines whose centres the edge crosses
  double x0, y0, slope;
  int dir;
};

// Where an active edge meets the centre line of the current row, with the edge's direction for the
// winding count.
struct Crossing {
  double x;
  int dir;
};

// First pixel whose centre lies at or right of x, as a clamped integer.
int CeilCentre(double x, int lo, int hi) {
  // Pixel i has its centre at i + 0.5. For x = 2.5, v is 2 and the answer is pixel 2; for x = 2.6,
  // v is 2.1 and the answer is 3. Limiting to lo and hi before the cast keeps huge values out of
  // the int conversion.
  double v = x - 0.5;
  if (!(v > lo)) return lo;  // NaN too
  if (v > hi) return hi;
  int i = static_cast<int>(v);  // v is positive here: truncation is the floor
  return i + (static_cast<double>(i) < v ? 1 : 0);
}

}  // namespace

// Collects the sides that reach the clip, sorts them by first row, then walks down the rows with a
// list of the edges active on each.
void FillPolygons(const Painter& painter, const PointD* points, const int* counts, int parts, int mode) {
  if (!painter.Valid() || !points || !counts || parts <= 0) return;
  // Scratch kept per thread; taken by reference once (thread-local access
  // is not free in a shared library).
  thread_local std::vector<Edge> edgeStore;
  thread_local std::vector<Crossing> crossStore;
  std::vector<Edge>& edges = edgeStore;
  std::vector<Crossing>& cross = crossStore;
  edges.clear();
  const double top = painter.clipTop, bottom = painter.clipBottom;
  size_t base = 0;
  for (int part = 0; part < parts; ++part) {
    int n = counts[part];
    if (n <= 0) continue;
    const PointD* p = points + base;
    // Advanced before the part can be skipped, so that a part with too few or non-finite points
    // does not shift the points of the parts after it.
    base += static_cast<size_t>(n);
    if (n < 3) continue;
    bool finite = true;
    for (int i = 0; i < n && finite; ++i) finite = std::isfinite(p[i].x) && std::isfinite(p[i].y);
    if (!finite) continue;
    for (int i = 0; i < n; ++i) {
      PointD a = p[i], b = p[i + 1 == n ? 0 : i + 1];
      if (a.y == b.y) continue;
      int dir = 1;
      if (a.y > b.y) {
        std::swap(a, b);
        dir = -1;
      }
      if (b.y <= top || a.y >= bottom) continue;
      // A row y is crossed when a.y <= y + 0.5 < b.y. For a.y = 1.2 and b.y = 3.5 that is rows 1
      // and 2; centre 3.5 is left to the side that starts there, so a vertex on a centre line is
      // not counted twice.
      double f = std::ceil(std::max(a.y, top - 1) - 0.5), l = std::ceil(std::min(b.y, bottom + 1) - 0.5) - 1;
      // Once limited to the clip rows, both values fit the int casts below.
      f = std::max(f, top);
      l = std::min(l, bottom - 1);
      if (f > l) continue;
      // The upper end is stored unclipped, since the first crossing is computed from it when the
      // edge becomes active.
      edges.push_back({static_cast<int>(f), static_cast<int>(l), a.x, a.y, (b.x - a.x) / (b.y - a.y), dir});
    }
  }
  if (edges.empty()) return;
  // With this order the single index next can feed edges into the active list as the rows advance.
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.first < b.first; });
  int y = edges.front().first;
  int yEnd = y;
  for (const Edge& e : edges) yEnd = std::max(yEnd, e.last);
  size_t next = 0;
  // Active edges with their crossing on the current row, stepped row by row.
  struct Active {
    double x, slope;
    int last, dir;
  };
  thread_local std::vector<Active> activeStore;
  std::vector<Active>& active = activeStore;
  active.clear();
  int firstEnd = INT32_MAX;  // the earliest last row among the active edges
  const int lo = painter.clipLeft, hi = painter.clipRight;
  for (; y <= yEnd; ++y) {
    // The list needs compacting only when some edge has passed its last row; firstEnd tells that
    // without a scan on each row.
    if (y > firstEnd) {
      size_t k = 0;
      firstEnd = INT32_MAX;
      for (const Active& a : active)
        if (a.last >= y) {
          active[k++] = a;
          firstEnd = std::min(firstEnd, a.last);
        }
      active.resize(k);
    }
    while (next < edges.size() && edges[next].first <= y) {
      const Edge& e = edges[next++];
      // The crossing is computed once, at the centre of row y; after that each row just adds the
      // slope.
      active.push_back({e.x0 + (y + 0.5 - e.y0) * e.slope, e.slope, e.last, e.dir});
      firstEnd = std::min(firstEnd, e.last);
    }
    if (active.empty()) {
      // Jumps over empty rows between separate shapes. The loop's ++y then lands on the first row
      // of the next edge.
      if (next < edges.size()) y = edges[next].first - 1;
      continue;
    }
    // The active list stays ordered by its crossings: from one row to the
    // next the order barely changes, so the insertion sort is nearly linear.
    for (size_t i = 1; i < active.size(); ++i) {
      Active a = active[i];
      size_t j = i;
      while (j > 0 && active[j - 1].x > a.x) {
        active[j] = active[j - 1];
        --j;
      }
      active[j] = a;
    }
    cross.clear();
    for (Active& a : active) {
      cross.push_back({a.x, a.dir});
      a.x += a.slope;
    }
    // w is the winding count of the area between crossing i and the next. Neighbouring spans share
    // one rounded boundary, exclusive for the left one and inclusive for the right one, so no
    // pixel is written twice and an XOR fill does not undo itself.
    if (mode == kWinding) {
      int w = 0;
      for (size_t i = 0; i + 1 < cross.size(); ++i) {
        w += cross[i].dir;
        if (w != 0) painter.Span(y, CeilCentre(cross[i].x, lo, hi), CeilCentre(cross[i + 1].x, lo, hi));
      }
    } else {
      // Any mode but kWinding pairs the crossings: first to second, third to fourth, and so on.
      for (size_t i = 0; i + 1 < cross.size(); i += 2)
        painter.Span(y, CeilCentre(cross[i].x, lo, hi), CeilCentre(cross[i + 1].x, lo, hi));
    }
  }
}

// A convex outline meets a row in a single run, so the smallest and largest crossing are enough,
// with no sorting and no directions. Convexity is not checked: gaps along a row of another shape
// would be filled in.
void FillConvex(const Painter& painter, const PointD* p, int n) {
  if (!painter.Valid() || !p || n < 3) return;
  // The edge array below has room for 32 sides; larger shapes take the general fill.
  if (n > 32) {
    FillPolygons(painter, p, &n, 1, kWinding);
    return;
  }
  double y0 = p[0].y, y1 = p[0].y;
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y)) return;
    y0 = std::min(y0, p[i].y);
    y1 = std::max(y1, p[i].y);
  }
  const double top = painter.clipTop, bottom = painter.clipBottom;
  if (y1 <= top || y0 >= bottom) return;
  struct E {
    double lo, hi, x0, y0, slope;
  } e[32];
  int m = 0;
  for (int i = 0; i < n; ++i) {
    PointD a = p[i], b = p[i + 1 == n ? 0 : i + 1];
    if (a.y == b.y) continue;
    if (a.y > b.y) std::swap(a, b);
    e[m++] = {a.y, b.y, a.x, a.y, (b.x - a.x) / (b.y - a.y)};
  }
  // The same half-open rule as in FillPolygons: y0 = 0.5 and y1 = 2.5 give rows 0 and 1.
  int first = static_cast<int>(std::max(std::ceil(std::max(y0, top - 1) - 0.5), top));
  int last = static_cast<int>(std::min(std::ceil(std::min(y1, bottom + 1) - 0.5) - 1, bottom - 1));
  const int lo = painter.clipLeft, hi = painter.clipRight;
  for (int y = first; y <= last; ++y) {
    const double yc = y + 0.5;
    // These starting values leave xl above xr, so a row without a crossing draws nothing.
    double xl = HUGE_VAL, xr = -HUGE_VAL;
    for (int k = 0; k < m; ++k)
      if (yc >= e[k].lo && yc < e[k].hi) {
        double x = e[k].x0 + (yc - e[k].y0) * e[k].slope;
        xl = std::min(xl, x);
        xr = std::max(xr, x);
      }
    if (xl < xr) painter.Span(y, CeilCentre(xl, lo, hi), CeilCentre(xr, lo, hi));
  }
}

// Steps along the longer axis in integers, beginning directly at the first step inside the clip,
// so a very long line costs no more than the clip's extent.
void CosmeticLine(const Painter& painter, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                  uint32_t pattern, int patternLength, int* phase) {
  if (!painter.Valid()) return;
  int64_t dx = x1 - x0, dy = y1 - y0;
  int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const bool xMajor = adx >= ady;
  int64_t steps = xMajor ? adx : ady;
  int start = phase ? *phase : 0;
  // The phase moves by the full step count before the line is cut to the clip, so a hidden segment
  // still keeps the pattern in place for the next one. With length 32, phase 20 and 30 steps it
  // becomes 18.
  if (phase) *phase = static_cast<int>((start + steps) % (patternLength > 0 ? patternLength : 1));
  if (steps == 0) return;
  // Along the major axis a, the minor axis b moves by round(i * db / da).
  int64_t a0 = xMajor ? x0 : y0, b0 = xMajor ? y0 : x0;
  int sa = (xMajor ? dx : dy) < 0 ? -1 : 1, sb = (xMajor ? dy : dx) < 0 ? -1 : 1;
  int64_t da = steps, db = xMajor ? ady : adx;
  // From here on the clip bounds are inclusive, hence the - 1.
  int64_t aLo = xMajor ? painter.clipLeft : painter.clipTop, aHi = (xMajor ? painter.clipRight : painter.clipBottom) - 1;
  int64_t bLo = xMajor ? painter.clipTop : painter.clipLeft, bHi = (xMajor ? painter.clipBottom : painter.clipRight) - 1;
  // Steps i in [0, da) whose major coordinate lies in the clip.
  int64_t iLo, iHi;
  // Solves a = a0 + sa * i for i. Going backwards, the far clip edge gives the first step.
  if (sa > 0) {
    iLo = aLo - a0;
    iHi = aHi - a0;
  } else {
    iLo = a0 - aHi;
    iHi = a0 - aLo;
  }
  iLo = std::max<int64_t>(iLo, 0);
  iHi = std::min<int64_t>(iHi, da - 1);
  if (iLo > iHi) return;
  const int64_t twoDa = 2 * da, twoDb = 2 * db;
  // Sets m and err to what stepping from 0 would have reached; the product can exceed 64 bits.
  // With da = 10, db = 4 and iLo = 3, 34 / 20 gives m = 1 and err = 14; the next step adds 8,
  // reaches 22, and leaves m = 2 and err = 2.
  __int128 num = static_cast<__int128>(iLo) * twoDb + da;
  int64_t m = static_cast<int64_t>(num / twoDa);
  int64_t err = static_cast<int64_t>(num % twoDa);
  // A length of zero or less counts as solid, which also keeps it out of the modulo below. The
  // pattern has 32 bits, so a length may not exceed 32.
  const bool solid = pattern == 0xFFFFFFFFu || patternLength <= 0;
  for (int64_t i = iLo; i <= iHi; ++i) {
    int64_t b = b0 + sb * m;
    // The minor coordinate moves one way only: once past the far side of the clip no later step
    // comes back, while before the near side the loop has to go on.
    if (sb > 0 ? b > bHi : b < bLo) break;
    if (b >= bLo && b <= bHi &&
        (solid || (pattern >> ((start + i) % patternLength)) & 1u)) {
      int64_t a = a0 + sa * i;
      if (xMajor)
        painter.Pixel(static_cast<int>(a), static_cast<int>(b));
      else
        painter.Pixel(static_cast<int>(b), static_cast<int>(a));
    }
    err += twoDb;
    if (err >= twoDa) {
      err -= twoDa;
      ++m;
    }
  }
}

namespace {

// Shoelace sum without the halving, so a unit square gives 2 or -2; Emit needs just the sign.
double SignedArea(const PointD* p, int n) {
  double s = 0;
  for (int i = 0; i < n; ++i) {
    const PointD& a = p[i];
    const PointD& b = p[i + 1 == n ? 0 : i + 1];
    s += a.x * b.y - b.x * a.y;
  }
  return s;
}

// Appends a polygon with a positive signed area.
void Emit(std::vector<PointD>& pts, std::vector<int>& counts, const PointD* p, int n) {
  if (n < 3) return;
  size_t at = pts.size();
  pts.insert(pts.end(), p, p + n);
  // Pieces of a stroke overlap. Under the winding rule two of opposite orientation would cancel to
  // zero and leave a hole, so negative ones are reversed.
  if (SignedArea(p, n) < 0) std::reverse(pts.begin() + static_cast<ptrdiff_t>(at), pts.end());
  counts.push_back(n);
}

void EmitDisc(std::vector<PointD>& pts, std::vector<int>& counts, PointD c, double r) {
  // About 2.5 corners per pixel of radius: radius 10 gives 25, radius 2 gives 5 and is raised to
  // 8. The upper limit is the size of buf.
  int n = static_cast<int>(std::clamp(std::ceil(r * 2.5), 8.0, 256.0));
  PointD buf[256];
  for (int i = 0; i < n; ++i) {
    double a = 2 * M_PI * i / n;
    buf[i] = {c.x + r * std::cos(a), c.y + r * std::sin(a)};
  }
  Emit(pts, counts, buf, n);
}

// Each segment becomes its own rectangle, and joins and round ends are added as further polygons,
// so no single outline has to be computed.
void StrokeSolid(const PointD* p, int n, bool closed, const StrokeStyle& s, std::vector<PointD>& pts,
                 std::vector<int>& counts) {
  const double hw = s.width / 2;
  // Drop repeated points.
  thread_local std::vector<PointD> q;
  // Dropping repeats also keeps the segment lengths above zero, which the divisions by len, l1 and
  // l2 rely on.
  q.clear();
  for (int i = 0; i < n; ++i)
    if (q.empty() || q.back().x != p[i].x || q.back().y != p[i].y) q.push_back(p[i]);
  // A closed figure that repeats its first point at the end would otherwise get a closing segment
  // of length zero.
  if (closed && q.size() > 1 && q.front().x == q.back().x && q.front().y == q.back().y) q.pop_back();
  // The figure has shrunk to one point and shows as a dot in the shape of the cap; a flat cap
  // draws nothing.
  if (q.size() == 1 || (closed && q.size() < 2)) {
    if (q.empty()) return;
    PointD c = q[0];
    if (s.cap == kCapRound) {
      EmitDisc(pts, counts, c, hw);
    } else if (s.cap == kCapSquare) {
      PointD sq[4] = {{c.x - hw, c.y - hw}, {c.x + hw, c.y - hw}, {c.x + hw, c.y + hw}, {c.x - hw, c.y + hw}};
      Emit(pts, counts, sq, 4);
    }
    return;
  }
  const int m = static_cast<int>(q.size());
  const int segs = closed ? m : m - 1;
  for (int i = 0; i < segs; ++i) {
    PointD a = q[i], b = q[(i + 1) % m];
    double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    double ux = dx / len, uy = dy / len, nx = -uy * hw, ny = ux * hw;
    // Square caps are made by lengthening the first and last rectangle by half the width.
    if (!closed && s.cap == kCapSquare) {
      if (i == 0) a = {a.x - ux * hw, a.y - uy * hw};
      if (i == segs - 1) b = {b.x + ux * hw, b.y + uy * hw};
    }
    PointD quad[4] = {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
    Emit(pts, counts, quad, 4);
  }
  // Joins at the inner vertices (every vertex of a closed figure).
  for (int i = closed ? 0 : 1; i < (closed ? m : m - 1); ++i) {
    // Adding m - 1 instead of subtracting 1 keeps the index valid for vertex 0 of a closed figure.
    PointD prev = q[(i + m - 1) % m], v = q[i], nxt = q[(i + 1) % m];
    if (s.join == kJoinRound) {
      EmitDisc(pts, counts, v, hw);
      continue;
    }
    double d1x = v.x - prev.x, d1y = v.y - prev.y, l1 = std::hypot(d1x, d1y);
    double d2x = nxt.x - v.x, d2y = nxt.y - v.y, l2 = std::hypot(d2x, d2y);
    d1x /= l1, d1y /= l1, d2x /= l2, d2y /= l2;
    double cross = d1x * d2y - d1y * d2x;
    // The path goes straight on or straight back, so there is no outer side to fill.
    if (cross == 0) continue;
    // The outer side is opposite to the turn.
    double sgn = cross > 0 ? -1 : 1;
    // The outer corners of the two rectangles at v. Going right and then down, cross is 1 and sgn
    // is -1: o1 lies hw above v and o2 lies hw to its right.
    PointD o1 = {v.x - d1y * hw * sgn, v.y + d1x * hw * sgn};
    PointD o2 = {v.x - d2y * hw * sgn, v.y + d2x * hw * sgn};
    double cosTheta = std::clamp(-(d1x * d2x + d1y * d2y), -1.0, 1.0);
    double halfAngle = std::acos(cosTheta) / 2;
    // Distance from v to the miter tip, in half widths. A right angle gives 1 / sin(45 degrees),
    // about 1.414; with hw = 5 the tip is 7.07 away, at (5, -5) from v in the turn above. The
    // large constant avoids dividing by zero at a near reversal.
    double miterRatio = halfAngle > 1e-9 ? 1 / std::sin(halfAngle) : 1e18;
    if (s.join == kJoinMiter && miterRatio <= s.miterLimit) {
      double bx = o1.x + o2.x - 2 * v.x, by = o1.y + o2.y - 2 * v.y, bl = std::hypot(bx, by);
      double ml = hw * miterRatio;
      PointD tip = {v.x + bx / bl * ml, v.y + by / bl * ml};
      PointD quad[4] = {v, o1, tip, o2};
      Emit(pts, counts, quad, 4);
    } else {
      // The bevel also serves miters whose ratio is over the limit.
      PointD tri[3] = {v, o1, o2};
      Emit(pts, counts, tri, 3);
    }
  }
  if (!closed && s.cap == kCapRound) {
    EmitDisc(pts, counts, q.front(), hw);
    EmitDisc(pts, counts, q.back(), hw);
  }
}

}  // namespace

void StrokePolyline(const PointD* points, int count, bool closed, const StrokeStyle& style,
                    std::vector<PointD>& outPoints, std::vector<int>& outCounts) {
  // Written as !(width > 0) so that a NaN width is refused as well.
  if (!points || count <= 0 || !(style.width > 0) || !std::isfinite(style.width)) return;
  for (int i = 0; i < count; ++i)
    if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) return;
  double cycle = 0;
  for (double d : style.dashes) cycle += std::max(d, 0.0);
  if (style.dashes.size() < 2 || !(cycle > 0)) {
    StrokeSolid(points, count, closed, style, outPoints, outCounts);
    return;
  }
  std::vector<std::vector<PointD>> pieces;
  // Pieces are stroked as open lines even for a closed figure, so each dash gets its own caps and
  // no join is made where the outline starts.
  SplitDashes(points, count, closed, style.dashes, pieces);
  for (const auto& piece : pieces)
    StrokeSolid(piece.data(), static_cast<int>(piece.size()), false, style, outPoints, outCounts);
}

// Dashes far too fine for the line's length stop here rather than exhaust memory.
constexpr size_t kMaxDashPieces = 1000000;

// left is the rest of the current dash and carries over between segments, so the pattern runs on
// round corners. Dashes {3, 2} on one segment of length 10 give the pieces 0 to 3 and 5 to 8.
void SplitDashes(const PointD* points, int count, bool closed, const std::vector<double>& dashes,
                 std::vector<std::vector<PointD>>& pieces) {
  double cycle = 0;
  for (double d : dashes) cycle += std::max(d, 0.0);
  if (count <= 0 || dashes.empty() || !(cycle > 0)) return;
  std::vector<PointD> piece;
  size_t dash = 0;
  double left = std::max(dashes[0], 0.0);
  bool on = true;
  const int segs = closed ? count : count - 1;
  auto flush = [&] {
    if (!piece.empty()) pieces.push_back(piece);
    piece.clear();
  };
  if (segs <= 0) {
    // StrokeSolid turns a piece of one point into a dot.
    pieces.push_back({points[0]});
    return;
  }
  for (int i = 0; i < segs; ++i) {
    PointD a = points[i], b = points[(i + 1) % count];
    double len = std::hypot(b.x - a.x, b.y - a.y), pos = 0;
    if (on && piece.empty()) piece.push_back(a);
    // Strictly greater, so a dash that ends exactly at the vertex is switched in the next segment.
    // A segment of length zero does not enter the loop, which keeps len from being a zero divisor.
    while (len - pos > left) {
      pos += left;
      PointD c = {a.x + (b.x - a.x) * pos / len, a.y + (b.y - a.y) * pos / len};
      if (on) {
        piece.push_back(c);
        flush();
      } else {
        piece.assign(1, c);
      }
      // The on state flips apart from the index, so with an odd number of entries each one
      // alternates between drawn and skipped from cycle to cycle.
      on = !on;
      dash = (dash + 1) % dashes.size();
      left = std::max(dashes[dash], 0.0);
      if (pieces.size() >= kMaxDashPieces) return;
    }
    left -= len - pos;
    // A vertex inside a dash stays in its piece, so that StrokeSolid can make a join there.
    if (on) piece.push_back(b);
  }
  if (on) flush();
}

void EllipsePoints(double left, double top, double right, double bottom, double a0, double sweep,
                   std::vector<PointD>& out) {
  double cx = (left + right) / 2, cy = (top + bottom) / 2, rx = std::fabs(right - left) / 2, ry = std::fabs(bottom - top) / 2;
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(rx) || !std::isfinite(ry)) return;
  // Arc length estimated from the mean radius, with one segment per 1.5 pixels. A full circle of
  // radius 30 is about 188.5 long and gets 126 segments, hence 127 points, as both ends of the
  // sweep are written.
  double perimeter = M_PI * (rx + ry) * std::fabs(sweep) / (2 * M_PI);
  int n = static_cast<int>(std::clamp(std::ceil(perimeter / 1.5), 8.0, 4096.0));
  for (int i = 0; i <= n; ++i) {
    double a = a0 + sweep * i / n;
    out.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
  }
}

double EllipseAngle(double left, double top, double right, double bottom, double x, double y) {
  double cx = (left + right) / 2, cy = (top + bottom) / 2, rx = std::fabs(right - left) / 2, ry = std::fabs(bottom - top) / 2;
  // Dividing by the radii turns the ellipse into a unit circle. In the box (0, 0, 200, 100) the
  // point (150, 25) gives u = v = 0.5 and so a quarter of pi, although the ray itself is flatter.
  // An axis without extent counts as 0.
  double u = rx > 0 ? (x - cx) / rx : 0, v = ry > 0 ? (cy - y) / ry : 0;
  if (u == 0 && v == 0) return 0;
  return std::atan2(v, u);
}

}  // namespace kst
