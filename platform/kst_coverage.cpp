#include "platform/kst_coverage.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace kst {

namespace {
// Accumulation cells of one band: 2 M floats (8 MB) at most.
constexpr int64_t kMaxCells = int64_t{1} << 21;
}  // namespace

void CoverageRaster::Layer::Clear() {
  edges.clear();
  minX = minY = HUGE_VAL;
  maxX = maxY = -HUGE_VAL;
}

void CoverageRaster::Begin(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  winLeft_ = winTop_ = 0;
  winRight_ = width_;
  winBottom_ = height_;
  layer_ = 0;
  layers_[0].Clear();
  layers_[1].Clear();
}

void CoverageRaster::Window(int left, int top, int right, int bottom) {
  winLeft_ = std::clamp(left, winLeft_, winRight_);
  winTop_ = std::clamp(top, winTop_, winBottom_);
  winRight_ = std::clamp(right, winLeft_, winRight_);
  winBottom_ = std::clamp(bottom, winTop_, winBottom_);
}

void CoverageRaster::AddPolygon(const PointD* p, int n, double dx, double dy) {
  if (!p || n < 3) return;
  Layer& layer = layers_[layer_];
  // One pass: the edges and their box go in as they come and are taken
  // back if a point turns out not finite.
  const size_t start = layer.edges.size();
  double minX = layer.minX, maxX = layer.maxX, minY = layer.minY, maxY = layer.maxY;
  bool finite = true;
  double ax = p[0].x + dx, ay = p[0].y + dy;
  for (int i = 1; i <= n; ++i) {
    const PointD& q = p[i == n ? 0 : i];
    const double bx = q.x + dx, by = q.y + dy;
    finite &= std::isfinite(q.x) && std::isfinite(q.y);
    if (ay != by) {  // a horizontal edge covers nothing
      layer.edges.push_back({ax, ay, bx, by});
      minX = std::min(minX, std::min(ax, bx));
      maxX = std::max(maxX, std::max(ax, bx));
      minY = std::min(minY, std::min(ay, by));
      maxY = std::max(maxY, std::max(ay, by));
    }
    ax = bx;
    ay = by;
  }
  if (!finite) {
    layer.edges.resize(start);
    return;
  }
  layer.minX = minX;
  layer.maxX = maxX;
  layer.minY = minY;
  layer.maxY = maxY;
}

namespace {

// floor and ceil of a value that is not negative.
inline int Floor(double v) { return static_cast<int>(v); }
inline int Ceil(double v) {
  const int i = static_cast<int>(v);
  return i + (i < v);
}

// Deposits the signed area of one edge piece (local coordinates, y0 < y1,
// 0 <= x <= w) into the rows it crosses: the cell of the pixel where the
// edge passes gets the share of the row's height lying right of the edge
// within that pixel, the next cells the rest, so that a running sum along
// the row is the coverage.
inline __attribute__((always_inline)) void DepositPiece(float* cells, int stride, int w, int* first, int* last, double x0, double y0, double x1, double y1,
                  double dir) {
  const int rowStart = Floor(y0), rowEnd = Ceil(y1);
  if (x0 == x1) {
    // Vertical: the same two cells in every row.
    const int xi = Floor(x0);
    const double f = x0 - xi;
    // A row the edge crosses whole takes dir itself.
    const float whole0 = static_cast<float>(dir - dir * f), whole1 = static_cast<float>(dir * f);
    // The first and last rows take the part of the row they cross.
    auto part = [&](int y) {
      float* row = cells + static_cast<ptrdiff_t>(y) * stride;
      const double d = (std::min(y + 1.0, y1) - std::max(static_cast<double>(y), y0)) * dir;
      row[xi] += static_cast<float>(d - d * f);
      row[xi + 1] += static_cast<float>(d * f);
      first[y] = std::min(first[y], xi);
      last[y] = std::max(last[y], xi + 1);
    };
    part(rowStart);
    float* row = cells + static_cast<ptrdiff_t>(rowStart + 1) * stride;
    for (int y = rowStart + 1; y < rowEnd - 1; ++y, row += stride) {
      row[xi] += whole0;
      row[xi + 1] += whole1;
      first[y] = std::min(first[y], xi);
      last[y] = std::max(last[y], xi + 1);
    }
    if (rowEnd - 1 > rowStart) part(rowEnd - 1);
    return;
  }
  const double dxdy = (x1 - x0) / (y1 - y0);
  double x = x0;
  for (int y = rowStart; y < rowEnd; ++y) {
    const double dy = std::min(y + 1.0, y1) - std::max(static_cast<double>(y), y0);
    const double xnext = std::clamp(x + dxdy * dy, 0.0, static_cast<double>(w));
    const double d = dy * dir;
    const double xa = std::min(x, xnext), xb = std::max(x, xnext);
    float* row = cells + static_cast<ptrdiff_t>(y) * stride;
    const int xai = Floor(xa);
    const int xbc = Ceil(xb);
    if (xbc <= xai + 1) {
      // Within one pixel: the share right of the edge's mean position.
      const double xmf = 0.5 * (x + xnext) - xai;
      row[xai] += static_cast<float>(d - d * xmf);
      row[xai + 1] += static_cast<float>(d * xmf);
      last[y] = std::max(last[y], xai + 1);
    } else {
      const double s = 1 / (xb - xa);
      const double xaf = xa - xai;
      const double a0 = 0.5 * s * (1 - xaf) * (1 - xaf);
      const double xbf = xb - xbc + 1;
      const double am = 0.5 * s * xbf * xbf;
      row[xai] += static_cast<float>(d * a0);
      if (xbc == xai + 2) {
        row[xai + 1] += static_cast<float>(d * (1 - a0 - am));
      } else {
        const double a1 = s * (1.5 - xaf);
        row[xai + 1] += static_cast<float>(d * (a1 - a0));
        for (int k = xai + 2; k < xbc - 1; ++k) row[k] += static_cast<float>(d * s);
        const double a2 = a1 + (xbc - xai - 3) * s;
        row[xbc - 1] += static_cast<float>(d * (1 - a2 - am));
      }
      row[xbc] += static_cast<float>(d * am);
      last[y] = std::max(last[y], xbc);
    }
    first[y] = std::min(first[y], xai);
    x = xnext;
  }
}

// Deposits one edge over the rows top .. bottom - 1 of the columns left .. right - 1.
inline __attribute__((always_inline)) void AccumulateEdge(float* cells, int stride, int* rowFirst, int* rowLast, double x0, double y0, double x1, double y1,
                    int left, int right, int top, int bottom) {
  double dir = 1;
  if (y0 > y1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
    dir = -1;
  }
  if (y1 <= top || y0 >= bottom) return;
  // Only the rows of the band count.
  if (y0 < top || y1 > bottom) {
    const double slope = (x1 - x0) / (y1 - y0);
    if (y0 < top) {
      x0 += (top - y0) * slope;
      y0 = top;
    }
    if (y1 > bottom) {
      x1 -= (y1 - bottom) * slope;
      y1 = bottom;
    }
  }
  if (!(y0 < y1) || !std::isfinite(x0) || !std::isfinite(x1)) return;
  // Split where the edge leaves the columns: what lies left of them covers
  // the whole row from the first column on, what lies right covers nothing
  // visible; both become vertical pieces on the border.
  const int w = right - left;
  if (std::min(x0, x1) >= left && std::max(x0, x1) <= right) {
    DepositPiece(cells, stride, w, rowFirst, rowLast, std::min(x0 - left, double(w)), y0 - top,
                 std::min(x1 - left, double(w)), y1 - top, dir);
    return;
  }
  double ts[4] = {0, 0, 0, 1};
  int nt = 1;
  const double dx = x1 - x0;
  if (dx != 0) {
    for (double border : {static_cast<double>(left), static_cast<double>(right)}) {
      const double t = (border - x0) / dx;
      if (t > 0 && t < 1) ts[nt++] = t;
    }
  }
  if (nt == 3 && ts[2] < ts[1]) std::swap(ts[1], ts[2]);
  ts[nt++] = 1;
  for (int i = 0; i + 1 < nt; ++i) {
    const double ta = ts[i], tb = ts[i + 1];
    const double ya = y0 + (y1 - y0) * ta, yb = i + 2 == nt ? y1 : y0 + (y1 - y0) * tb;
    if (!(ya < yb)) continue;
    const double xa = std::clamp(x0 + dx * ta - left, 0.0, static_cast<double>(w));
    const double xb = std::clamp((i + 2 == nt ? x1 : x0 + dx * tb) - left, 0.0, static_cast<double>(w));
    DepositPiece(cells, stride, w, rowFirst, rowLast, xa, ya - top, xb, yb - top, dir);
  }
}

}  // namespace

bool CoverageRaster::Layer::Prepare(int x0, int y0, int x1, int y1) {
  if (edges.empty()) return false;
  // Limited to the window first: floor and ceil of what is not negative.
  left = Floor(std::clamp(minX, static_cast<double>(x0), static_cast<double>(x1)));
  right = Ceil(std::clamp(maxX, static_cast<double>(x0), static_cast<double>(x1)));
  top = Floor(std::clamp(minY, static_cast<double>(y0), static_cast<double>(y1)));
  bottom = Ceil(std::clamp(maxY, static_cast<double>(y0), static_cast<double>(y1)));
  if (left >= right || top >= bottom) return false;
  stride = right - left + 2;
  rows = static_cast<int>(std::clamp<int64_t>(kMaxCells / stride, 1, bottom - top));
  const size_t need = static_cast<size_t>(stride) * rows;
  if (cells.size() < need) cells.resize(need, 0.0f);
  if (rowFirst.size() < static_cast<size_t>(rows)) {
    rowFirst.resize(rows);
    rowLast.resize(rows);
  }
  return true;
}

void CoverageRaster::Layer::Accumulate(int band, int bandEnd) {
  const int n = bandEnd - band;
  std::fill_n(rowFirst.begin(), n, INT_MAX);
  std::fill_n(rowLast.begin(), n, -1);
  for (const Edge& e : edges)
    AccumulateEdge(cells.data(), stride, rowFirst.data(), rowLast.data(), e.x0, e.y0, e.x1, e.y1, left, right, band,
                   bandEnd);
}

bool CoverageRaster::Layer::Row(int r, bool evenOdd, uint8_t* out, int* first, int* count) {
  int a = 0, end = 0;
  if (!Run(r, &a, &end)) {
    if (rowLast[r] < rowFirst[r]) return false;
    *first = a;
    *count = end - a;
    return false;
  }
  float* c = cells.data() + static_cast<ptrdiff_t>(r) * stride;
  float sum = 0;
  for (int x = a; x < end; ++x) {
    sum += c[x];
    c[x] = 0;
    out[x] = Fold(sum, evenOdd);
  }
  *first = a;
  *count = end - a;
  return true;
}

void CoverageRaster::SweepLayer(Layer& layer, bool evenOdd, SpanSink sink, void* user) {
  if (row_.size() < static_cast<size_t>(layer.right - layer.left)) row_.resize(layer.right - layer.left);
  for (int band = layer.top; band < layer.bottom; band += layer.rows) {
    const int bandEnd = std::min(layer.bottom, band + layer.rows);
    layer.Accumulate(band, bandEnd);
    for (int r = 0; r < bandEnd - band; ++r) {
      int a = 0, count = 0;
      if (layer.Row(r, evenOdd, row_.data(), &a, &count)) sink(user, band + r, layer.left + a, count, row_.data() + a);
    }
  }
}

void CoverageRaster::Sweep(bool evenOdd, SpanSink sink, void* user) {
  if (sink && layers_[0].Prepare(winLeft_, winTop_, winRight_, winBottom_))
    SweepLayer(layers_[0], evenOdd, sink, user);
  layers_[0].Clear();
  layers_[1].Clear();
}

namespace {
// A single layer's rows handed to a pair sink, with zeros for the other.
struct PairOfOne {
  CoverageRaster::PairSink sink;
  void* user;
  const uint8_t* zeros;
  bool second;
};
void OneOfPair(void* user, int y, int x0, int count, const uint8_t* coverage) {
  auto* p = static_cast<PairOfOne*>(user);
  p->sink(p->user, y, x0, count, p->second ? p->zeros : coverage, p->second ? coverage : p->zeros);
}
}  // namespace

void CoverageRaster::SweepPair(bool evenOdd0, bool evenOdd1, PairSink sink, void* user) {
  Layer& a = layers_[0];
  Layer& b = layers_[1];
  const bool hasA = sink && a.Prepare(winLeft_, winTop_, winRight_, winBottom_);
  const bool hasB = sink && b.Prepare(winLeft_, winTop_, winRight_, winBottom_);
  if (hasA && hasB && a.rows == a.bottom - a.top && b.rows == b.bottom - b.top) {
    a.Accumulate(a.top, a.bottom);
    b.Accumulate(b.top, b.bottom);
    const int left = std::min(a.left, b.left), right = std::max(a.right, b.right);
    const size_t span = static_cast<size_t>(right - left);
    if (row_.size() < span) row_.resize(span);
    if (pair_.size() < span) pair_.resize(span);
    uint8_t* first = row_.data();
    uint8_t* second = pair_.data();
    for (int y = std::min(a.top, b.top), yEnd = std::max(a.bottom, b.bottom); y < yEnd; ++y) {
      // Each layer's run at its place in the union of the boxes, zeros
      // around it up to the other's.
      int a0 = 0, an = 0, b0 = 0, bn = 0;
      const bool inA = y >= a.top && y < a.bottom && a.Row(y - a.top, evenOdd0, first + (a.left - left), &a0, &an);
      const bool inB = y >= b.top && y < b.bottom && b.Row(y - b.top, evenOdd1, second + (b.left - left), &b0, &bn);
      if (!inA && !inB) continue;
      const int aStart = a.left - left + a0, bStart = b.left - left + b0;
      const int start = !inA ? bStart : !inB ? aStart : std::min(aStart, bStart);
      const int end = !inA ? bStart + bn : !inB ? aStart + an : std::max(aStart + an, bStart + bn);
      // The runs are a few pixels apart at most: zeros one by one.
      if (inA) {
        for (int x = start; x < aStart; ++x) first[x] = 0;
        for (int x = aStart + an; x < end; ++x) first[x] = 0;
      } else {
        for (int x = start; x < end; ++x) first[x] = 0;
      }
      if (inB) {
        for (int x = start; x < bStart; ++x) second[x] = 0;
        for (int x = bStart + bn; x < end; ++x) second[x] = 0;
      } else {
        for (int x = start; x < end; ++x) second[x] = 0;
      }
      sink(user, y, left + start, end - start, first + start, second + start);
    }
  } else if (hasA || hasB) {
    // A layer alone, or one that needs bands of its own: one after the other.
    std::vector<uint8_t> zeros(static_cast<size_t>(std::max(hasA ? a.right - a.left : 0, hasB ? b.right - b.left : 0)), 0);
    PairOfOne one{sink, user, zeros.data(), false};
    if (hasA) SweepLayer(a, evenOdd0, OneOfPair, &one);
    one.second = true;
    if (hasB) SweepLayer(b, evenOdd1, OneOfPair, &one);
  }
  a.Clear();
  b.Clear();
}

}  // namespace kst

namespace kst {

namespace {

// One of 16 places for a value, spread by its bits.
inline size_t Slot(double v) {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  bits ^= bits >> 29;
  bits ^= bits >> 41;
  return static_cast<size_t>(bits ^ (bits >> 4)) & 15;
}

// The angle of a turn from the cosine of it, of recent turns kept.
double TurnAngle(double dot) {
  struct Turn {
    double dot = 2, angle = 0;
  };
  thread_local Turn kept[16];
  Turn& t = kept[Slot(dot)];
  if (t.dot != dot) {
    t.dot = dot;
    t.angle = -std::acos(std::clamp(dot, -1.0, 1.0));
  }
  return t.angle;
}

// Appends the arc around c from offset a, turning by angle (radians, sign
// gives the direction), as points after the start.
void AppendArc(std::vector<PointD>& out, PointD c, PointD a, double angle, double radius) {
  // Chords at most a tenth of a pixel away from the circle. Strokes turn by
  // a few angles at one width again and again: the chord rotations of
  // recent angles are kept.
  struct Rotation {
    double radius = -1, angle = 0, cs = 1, sn = 0;
    int n = 1;
  };
  thread_local Rotation kept[16];
  Rotation& last = kept[Slot(angle)];
  if (radius != last.radius || angle != last.angle) {
    const double step = radius > 0.1 ? 2 * std::acos(std::max(0.0, 1 - 0.1 / radius)) : M_PI / 2;
    last.n = static_cast<int>(std::clamp(std::ceil(std::fabs(angle) / std::max(step, 1e-3)), 1.0, 256.0));
    last.cs = std::cos(angle / last.n);
    last.sn = std::sin(angle / last.n);
    last.radius = radius;
    last.angle = angle;
  }
  const int n = last.n;
  const double cs = last.cs, sn = last.sn;
  double x = a.x, y = a.y;
  for (int i = 1; i <= n; ++i) {
    const double nx = x * cs - y * sn, ny = x * sn + y * cs;
    x = nx;
    y = ny;
    out.push_back({c.x + x, c.y + y});
  }
}

struct Side {
  double hw;
  int join;
  double miterLimit;
  // Offset of direction u to the side being walked.
  PointD Normal(PointD u) const { return {-u.y * hw, u.x * hw}; }
};

PointD Direction(PointD a, PointD b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
  return {dx / len, dy / len};
}

// The corner at v between the walk along ua and along ub, on the side of
// their normals.
void Corner(std::vector<PointD>& out, const Side& s, PointD v, PointD ua, PointD ub) {
  const PointD na = s.Normal(ua), nb = s.Normal(ub);
  const double cross = ua.x * ub.y - ua.y * ub.x, dot = ua.x * ub.x + ua.y * ub.y;
  if (cross == 0 && dot > 0) {
    out.push_back({v.x + na.x, v.y + na.y});
    return;
  }
  out.push_back({v.x + na.x, v.y + na.y});
  if (cross > 0) {
    // The walk turns towards this side: the inner corner goes through the vertex.
    out.push_back(v);
    out.push_back({v.x + nb.x, v.y + nb.y});
    return;
  }
  if (s.join == kJoinRound) {
    const double angle = TurnAngle(dot);
    AppendArc(out, v, na, angle, s.hw);
    out.back() = {v.x + nb.x, v.y + nb.y};
    return;
  }
  if (s.join == kJoinMiter) {
    const double k = 1 + dot;  // 1 + cos of the turn: (na + nb) / k reaches the miter tip
    if (k > 1e-12) {
      const PointD m = {(na.x + nb.x) / k, (na.y + nb.y) / k};
      if (std::sqrt(m.x * m.x + m.y * m.y) <= s.miterLimit * s.hw) out.push_back({v.x + m.x, v.y + m.y});
    }
  }
  out.push_back({v.x + nb.x, v.y + nb.y});
}

// The end at v reached along u: from the walked side round to the other.
void Cap(std::vector<PointD>& out, const Side& s, int cap, PointD v, PointD u) {
  const PointD n = s.Normal(u);
  if (cap == kCapRound) {
    out.push_back({v.x + n.x, v.y + n.y});
    AppendArc(out, v, n, -M_PI, s.hw);
    out.back() = {v.x - n.x, v.y - n.y};
    return;
  }
  if (cap == kCapSquare) {
    const PointD e = {u.x * s.hw, u.y * s.hw};
    out.push_back({v.x + n.x + e.x, v.y + n.y + e.y});
    out.push_back({v.x - n.x + e.x, v.y - n.y + e.y});
    return;
  }
  out.push_back({v.x + n.x, v.y + n.y});
  out.push_back({v.x - n.x, v.y - n.y});
}

}  // namespace

void StrokeOutline(CoverageRaster& raster, const PointD* p, int n, bool closed, const StrokeStyle& style, double dx,
                   double dy, std::vector<PointD>& work) {
  if (!p || n <= 0 || !(style.width > 0) || !std::isfinite(style.width)) return;
  thread_local std::vector<PointD> q;
  q.clear();
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y)) return;
    if (q.empty() || q.back().x != p[i].x || q.back().y != p[i].y) q.push_back(p[i]);
  }
  if (closed && q.size() > 1 && q.front().x == q.back().x && q.front().y == q.back().y) q.pop_back();
  const double hw = style.width / 2;
  const Side side{hw, style.join, style.miterLimit};
  work.clear();
  const int m = static_cast<int>(q.size());
  if (m == 1) {
    const PointD c = q[0];
    if (style.cap == kCapRound) {
      work.push_back({c.x + hw, c.y});
      AppendArc(work, c, {hw, 0}, 2 * M_PI, hw);
      work.pop_back();
    } else if (style.cap == kCapSquare) {
      work = {{c.x - hw, c.y - hw}, {c.x + hw, c.y - hw}, {c.x + hw, c.y + hw}, {c.x - hw, c.y + hw}};
    }
    raster.AddPolygon(work.data(), static_cast<int>(work.size()), dx, dy);
    return;
  }
  if (closed && m >= 3) {
    // Two loops, one on either side; walking the reversed figure gives the
    // other side, along the same segments turned round.
    thread_local std::vector<PointD> along;
    along.resize(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i) along[i] = Direction(q[i], q[(i + 1) % m]);
    for (int pass = 0; pass < 2; ++pass) {
      work.clear();
      for (int k = 0; k < m; ++k) {
        if (pass == 0) {
          Corner(work, side, q[k], along[(k + m - 1) % m], along[k]);
        } else {
          const int i = m - 1 - k;
          const PointD in = along[i], out = along[(i + m - 1) % m];
          Corner(work, side, q[i], {-in.x, -in.y}, {-out.x, -out.y});
        }
      }
      raster.AddPolygon(work.data(), static_cast<int>(work.size()), dx, dy);
    }
    return;
  }
  // Open (a closed figure of two points is its line there and back).
  const PointD first = Direction(q[0], q[1]);
  const PointD last = Direction(q[m - 2], q[m - 1]);
  work.push_back({q[0].x + side.Normal(first).x, q[0].y + side.Normal(first).y});
  for (int i = 1; i + 1 < m; ++i) Corner(work, side, q[i], Direction(q[i - 1], q[i]), Direction(q[i], q[i + 1]));
  Cap(work, side, style.cap, q[m - 1], last);
  for (int i = m - 2; i >= 1; --i) Corner(work, side, q[i], Direction(q[i + 1], q[i]), Direction(q[i], q[i - 1]));
  Cap(work, side, style.cap, q[0], {-first.x, -first.y});
  raster.AddPolygon(work.data(), static_cast<int>(work.size()), dx, dy);
}

}  // namespace kst
