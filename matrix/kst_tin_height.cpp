// Heights on a surface model: the lowest-numbered triangle whose box and
// three side tests hold the point (found through a grid of the triangles'
// boxes), then the height from its plane, with the vertex and edge rules.
#include <algorithm>
#include <cmath>

#include "geodesy/kst_measure.h"
#include "matrix/kst_tin.h"

namespace kst {

namespace {
// Stands for "no height" in results; GetPlaneSurfaceHeight tests for it by exact equality, so
// failure paths have to return this very constant.
constexpr double kNoTinHeight = -111111.0;
constexpr double kNear = 0.001;
constexpr int kNoFile = 60006, kOutside = 60005, kArguments = 60040;
// A model whose boxes would fill more index entries than this is searched
// without the grid.
constexpr int64_t kMaxEntries = int64_t(1) << 26;

DOUBLEPOINT Plane(const TINVERTEX& v) { return DOUBLEPOINT{v.X, v.Y}; }

bool SoundTriangle(const TINTRIANGLE& t, int32_t count) {
  return t.Vertex1 >= 0 && t.Vertex1 < count && t.Vertex2 >= 0 && t.Vertex2 < count && t.Vertex3 >= 0 &&
         t.Vertex3 < count;
}

// The box and side tests of one triangle.
bool Holds(const TINVERTEX& a, const TINVERTEX& b, const TINVERTEX& c, const DOUBLEPOINT& p) {
  // Borders count as inside the box. The box is needed besides the side tests: when the three
  // vertices lie on one line, those tests cannot tell how far along it the point is.
  if (p.X < std::min({a.X, b.X, c.X}) || p.Y < std::min({a.Y, b.Y, c.Y}) || p.X > std::max({a.X, b.X, c.X}) ||
      p.Y > std::max({a.Y, b.Y, c.Y}))
    return false;
  const DOUBLEPOINT pa = Plane(a), pb = Plane(b), pc = Plane(c);
  // The sides are walked round in one direction and the answers are compared with each other, not
  // with a fixed side, so the vertices may run either way round.
  const int s1 = tms::PointRealSideNearLine(&p, &pa, &pb);
  return s1 == tms::PointRealSideNearLine(&p, &pb, &pc) && s1 == tms::PointRealSideNearLine(&p, &pc, &pa);
}
}  // namespace

// Counts the entries per cell, turns the counts into offsets, then fills: cell k owns
// cellTriangles_ from cellStart_[k] up to, but not including, cellStart_[k + 1].
void TTin::BuildIndex() {
  // Set before the early returns, so a model that gets no grid is not tried again at each search;
  // zero rows send GetPlaneTriangle to the linear search.
  indexValid_ = true;
  firstBad_ = -1;
  cellRows_ = cellColumns_ = 0;
  cellStart_.clear();
  cellTriangles_.clear();
  const int32_t vertices = header_.VertexCount;
  // The header's count is cut to the whole records really held: a count of 100 with bytes for 80
  // gives 80.
  const int64_t count = std::min<int64_t>(header_.TriangleCount, triangleBytes_ / int64_t(sizeof(TINTRIANGLE)));
  if (count <= 0 || vertices <= 0 || int64_t(vertices) * int64_t(sizeof(TINVERTEX)) > vertexBytes_) return;
  const TINVERTEX* v = Vertices();
  const TINTRIANGLE* t = Triangles();
  double x0 = 1e308, y0 = 1e308, x1 = -1e308, y1 = -1e308;
  int64_t sound = 0;
  for (int64_t i = 0; i < count; ++i) {
    if (!SoundTriangle(t[i], vertices)) {
      if (firstBad_ < 0) firstBad_ = int32_t(i);
      continue;
    }
    for (int32_t k : {t[i].Vertex1, t[i].Vertex2, t[i].Vertex3}) {
      if (!std::isfinite(v[k].X) || !std::isfinite(v[k].Y)) continue;
      x0 = std::min(x0, v[k].X), x1 = std::max(x1, v[k].X);
      y0 = std::min(y0, v[k].Y), y1 = std::max(y1, v[k].Y);
    }
    ++sound;
  }
  if (sound == 0 || !(x1 >= x0) || !(y1 >= y0)) return;
  // About one triangle per cell, cells square.
  const double w = std::max(x1 - x0, 1e-9), h = std::max(y1 - y0, 1e-9);
  // An extent of 200 by 100 with 200 triangles gives side 10, hence 20 rows along X and 10 columns
  // along Y.
  const double side = std::sqrt(w * h / double(sound));
  cellRows_ = int(std::clamp(w / side, 1.0, 4096.0));
  cellColumns_ = int(std::clamp(h / side, 1.0, 4096.0));
  // Cutting the counts to whole numbers can leave cells of the planned side too small to cover the
  // extent, so the larger quotient wins: 50 by 30 with 10 triangles gives side 12.25, 4 rows, 2
  // columns and cells of 15, not 12.5. The tiny factor keeps the far edge within the grid despite
  // rounding.
  cellSize_ = std::max(w / cellRows_, h / cellColumns_) * (1 + 1e-12);
  cellX0_ = x0;
  cellY0_ = y0;
  const auto cellOf = [this](double value, double origin, int cells) {
    const double c = (value - origin) / cellSize_;
    return c <= 0 ? 0 : c >= cells - 1 ? cells - 1 : int(c);
  };
  struct Range {
    int r0, r1, c0, c1;
  };
  // The default range is empty, so the fill loop passes over skipped triangles without testing
  // them again.
  std::vector<Range> ranges(size_t(count), Range{0, -1, 0, -1});
  const size_t cells = size_t(cellRows_) * size_t(cellColumns_);
  std::vector<uint32_t> start(cells + 1, 0);
  int64_t entries = 0;
  for (int64_t i = 0; i < count; ++i) {
    if (!SoundTriangle(t[i], vertices)) continue;
    const TINVERTEX &a = v[t[i].Vertex1], &b = v[t[i].Vertex2], &c = v[t[i].Vertex3];
    const double lx = std::min({a.X, b.X, c.X}), hx = std::max({a.X, b.X, c.X});
    const double ly = std::min({a.Y, b.Y, c.Y}), hy = std::max({a.Y, b.Y, c.Y});
    if (!(std::isfinite(lx) && std::isfinite(hx) && std::isfinite(ly) && std::isfinite(hy))) continue;
    Range& r = ranges[size_t(i)];
    r = Range{cellOf(lx, x0, cellRows_), cellOf(hx, x0, cellRows_), cellOf(ly, y0, cellColumns_),
              cellOf(hy, y0, cellColumns_)};
    entries += int64_t(r.r1 - r.r0 + 1) * (r.c1 - r.c0 + 1);
    if (entries > kMaxEntries) {
      // Back to no grid: the lists are still empty here, and firstBad_ from the first pass stays
      // in use. The limit also keeps the 32-bit offsets from overflowing.
      cellRows_ = cellColumns_ = 0;
      return;
    }
    for (int row = r.r0; row <= r.r1; ++row)
      for (int column = r.c0; column <= r.c1; ++column) ++start[size_t(row) * size_t(cellColumns_) + size_t(column) + 1];
  }
  // Counts were stored one place on, so the running sum gives each cell's start: counts 2, 0, 3
  // become 0, 2, 2, 5.
  for (size_t k = 0; k < cells; ++k) start[k + 1] += start[k];
  cellTriangles_.assign(size_t(entries), 0);
  std::vector<uint32_t> fill(start.begin(), start.end() - 1);
  // Triangles go in by number, so every cell's list is in number order.
  for (int64_t i = 0; i < count; ++i) {
    const Range& r = ranges[size_t(i)];
    for (int row = r.r0; row <= r.r1; ++row)
      for (int column = r.c0; column <= r.c1; ++column)
        cellTriangles_[fill[size_t(row) * size_t(cellColumns_) + size_t(column)]++] = int32_t(i);
  }
  cellStart_.swap(start);
}

int TTin::GetPlaneTriangle(TINTRIANGLE* triangle, double x, double y) {
  if (!triangle) return -1;
  if (!file_) return error_ = kNoFile, -1;
  if (!std::isfinite(x) || !std::isfinite(y)) return error_ = kArguments, -1;
  if (!indexValid_) BuildIndex();
  const int32_t vertices = header_.VertexCount;
  const TINVERTEX* v = Vertices();
  const TINTRIANGLE* t = Triangles();
  const DOUBLEPOINT p{x, y};
  int found = -1;
  if (cellRows_ > 0) {
    const double r = (x - cellX0_) / cellSize_, c = (y - cellY0_) / cellSize_;
    // The far borders are let in and then clamped to the last cell, just as cellOf placed the
    // triangles there.
    if (r >= 0 && c >= 0 && r <= cellRows_ && c <= cellColumns_) {
      const size_t cell = size_t(std::min(int(r), cellRows_ - 1)) * size_t(cellColumns_) +
                          size_t(std::min(int(c), cellColumns_ - 1));
      for (uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
        // Needs no SoundTriangle test, since BuildIndex enters only sound triangles.
        const TINTRIANGLE& q = t[cellTriangles_[k]];
        if (Holds(v[q.Vertex1], v[q.Vertex2], v[q.Vertex3], p)) {
          found = cellTriangles_[k];
          break;
        }
      }
    }
  } else {
    const int64_t count = std::min<int64_t>(header_.TriangleCount, triangleBytes_ / int64_t(sizeof(TINTRIANGLE)));
    const bool verticesHeld = int64_t(vertices) * int64_t(sizeof(TINVERTEX)) <= vertexBytes_;
    for (int64_t i = 0; i < count && verticesHeld; ++i) {
      const TINTRIANGLE& q = t[i];
      if (!SoundTriangle(q, vertices)) continue;
      if (Holds(v[q.Vertex1], v[q.Vertex2], v[q.Vertex3], p)) {
        found = int(i);
        break;
      }
    }
  }
  // A triangle with a bad vertex number before the one found (or with none
  // found) reports itself as the linear search would.
  if (firstBad_ >= 0 && (found < 0 || firstBad_ < found)) error_ = kArguments;
  if (found >= 0) *triangle = t[found];
  return found;
}

// Interpolates by the distance from a: heights 100 and 110 on an edge of 50, with the point 20
// from a, give 104.
double TTin::CalcHeightInPointOfEdge(const TINVERTEX* a, const TINVERTEX* b, const DOUBLEPOINT* point) {
  if (!a || !b || !point) return kNoTinHeight;
  const DOUBLEPOINT pa = Plane(*a), pb = Plane(*b);
  const double length = tms::DistancePoint(&pa, &pb);
  if (length < kNear) return (a->H + b->H) * 0.5;
  const double da = tms::DistancePoint(&pa, point);
  if (da < kNear) return a->H;
  if (tms::DistancePoint(&pb, point) < kNear) return b->H;
  return a->H + da * (b->H - a->H) / length;
}

// Goes from the special to the general: a near vertex gives its own height, an edge gives an
// interpolated one, and only a point clear of both is taken from the plane.
double TTin::CalcHeightByTriangle(const TINTRIANGLE* triangle, double x, double y) {
  if (!triangle) return kNoTinHeight;
  if (!file_) return error_ = kNoFile, kNoTinHeight;
  const int32_t n = header_.VertexCount;
  if (!SoundTriangle(*triangle, n) ||
      int64_t(std::max({triangle->Vertex1, triangle->Vertex2, triangle->Vertex3}) + 1) * int64_t(sizeof(TINVERTEX)) >
          vertexBytes_)
    return error_ = kArguments, kNoTinHeight;
  const TINVERTEX* v = Vertices();
  const TINVERTEX &v1 = v[triangle->Vertex1], &v2 = v[triangle->Vertex2], &v3 = v[triangle->Vertex3];
  const DOUBLEPOINT p{x, y};
  for (const TINVERTEX* c : {&v1, &v2, &v3})
    if (std::fabs(x - c->X) < kNear && std::fabs(y - c->Y) < kNear) return c->H;
  if (x == v1.X && x == v2.X) return CalcHeightInPointOfEdge(&v1, &v2, &p);
  if (x == v2.X && x == v3.X) return CalcHeightInPointOfEdge(&v2, &v3, &p);
  if (x == v3.X && x == v1.X) return CalcHeightInPointOfEdge(&v3, &v1, &p);
  if (y == v1.Y && y == v2.Y) return CalcHeightInPointOfEdge(&v1, &v2, &p);
  if (y == v2.Y && y == v3.Y) return CalcHeightInPointOfEdge(&v2, &v3, &p);
  if (y == v3.Y && y == v1.Y) return CalcHeightInPointOfEdge(&v3, &v1, &p);
  const DOUBLEPOINT p1 = Plane(v1), p2 = Plane(v2), p3 = Plane(v3);
  if (tms::PointPositionNearCut(&p, &p1, &p2, kNear) == TMS_ON) return CalcHeightInPointOfEdge(&v1, &v2, &p);
  if (tms::PointPositionNearCut(&p, &p2, &p3, kNear) == TMS_ON) return CalcHeightInPointOfEdge(&v2, &v3, &p);
  if (tms::PointPositionNearCut(&p, &p3, &p1, kNear) == TMS_ON) return CalcHeightInPointOfEdge(&v3, &v1, &p);
  // A point that is not on the same side of all three edges gets no height, so the plane is not
  // extended beyond its triangle.
  const int s = tms::PointRealSideNearLine(&p, &p1, &p2);
  if (s != tms::PointRealSideNearLine(&p, &p2, &p3) || s != tms::PointRealSideNearLine(&p, &p3, &p1))
    return kNoTinHeight;
  const double d = (v3.X - v1.X) * (v2.Y - v1.Y) - (v2.X - v1.X) * (v3.Y - v1.Y);
  if (d == 0) return kNoTinHeight;
  // With vertices (0, 0), (10, 0), (0, 10) at heights 10, 20, 30 and the point (2, 3), d is -100
  // and the sum is -800, so the height is 10 + 8 = 18.
  return v1.H + ((v3.X - v1.X) * (y - v1.Y) * (v2.H - v1.H) + (v2.Y - v1.Y) * (x - v1.X) * (v3.H - v1.H) -
                 (v3.Y - v1.Y) * (x - v1.X) * (v2.H - v1.H) - (v2.X - v1.X) * (y - v1.Y) * (v3.H - v1.H)) /
                    d;
}

int TTin::GetPlaneSurfaceHeight(double& height, double x, double y) {
  if (!file_) return error_ = kNoFile, 0;
  TINTRIANGLE t;
  // Replaces whatever code GetPlaneTriangle left in error_, and leaves height untouched; a
  // triangle found without a height sets it to kNoTinHeight instead.
  if (GetPlaneTriangle(&t, x, y) < 0) return error_ = kOutside, 0;
  const double h = CalcHeightByTriangle(&t, x, y);
  if (h == kNoTinHeight) {
    height = kNoTinHeight;
    return 0;
  }
  height = h;
  return 1;
}

}  // namespace kst
