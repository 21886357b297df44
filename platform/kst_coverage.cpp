#include "platform/kst_coverage.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace kst {

namespace {
// Accumulation cells of one band: 2 M floats (8 MB) at most.
constexpr int64_t kMaxCells = int64_t{1} << 21;
}  // namespace

void CoverageRaster::Begin(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  edges_.clear();
  minX_ = minY_ = HUGE_VAL;
  maxX_ = maxY_ = -HUGE_VAL;
}

void CoverageRaster::AddEdge(double x0, double y0, double x1, double y1) {
  if (y0 == y1) return;  // a horizontal edge covers nothing
  edges_.push_back({x0, y0, x1, y1});
  minX_ = std::min({minX_, x0, x1});
  maxX_ = std::max({maxX_, x0, x1});
  minY_ = std::min({minY_, y0, y1});
  maxY_ = std::max({maxY_, y0, y1});
}

void CoverageRaster::AddPolygon(const PointD* p, int n, double dx, double dy) {
  if (!p || n < 3) return;
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y)) return;
  for (int i = 0; i < n; ++i) {
    const PointD& a = p[i];
    const PointD& b = p[i + 1 == n ? 0 : i + 1];
    AddEdge(a.x + dx, a.y + dy, b.x + dx, b.y + dy);
  }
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
void DepositPiece(float* cells, int stride, int w, int* first, int* last, double x0, double y0, double x1, double y1,
                  double dir) {
  const int rowStart = Floor(y0), rowEnd = Ceil(y1);
  if (x0 == x1) {
    // Vertical: the same two cells in every row.
    const int xi = Floor(x0);
    const double f = x0 - xi;
    for (int y = rowStart; y < rowEnd; ++y) {
      const double d = (std::min(y + 1.0, y1) - std::max(static_cast<double>(y), y0)) * dir;
      float* row = cells + static_cast<ptrdiff_t>(y) * stride;
      row[xi] += static_cast<float>(d - d * f);
      row[xi + 1] += static_cast<float>(d * f);
      first[y] = std::min(first[y], xi);
      last[y] = std::max(last[y], xi + 1);
    }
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

}  // namespace

void CoverageRaster::Accumulate(double x0, double y0, double x1, double y1, int left, int right, int top,
                                int bottom) {
  double dir = 1;
  if (y0 > y1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
    dir = -1;
  }
  if (y1 <= top || y0 >= bottom) return;
  // Only the rows of the band count.
  const double slope = (x1 - x0) / (y1 - y0);
  if (y0 < top) {
    x0 += (top - y0) * slope;
    y0 = top;
  }
  if (y1 > bottom) {
    x1 -= (y1 - bottom) * slope;
    y1 = bottom;
  }
  if (!(y0 < y1) || !std::isfinite(x0) || !std::isfinite(x1)) return;
  // Split where the edge leaves the columns: what lies left of them covers
  // the whole row from the first column on, what lies right covers nothing
  // visible; both become vertical pieces on the border.
  const int w = right - left;
  if (std::min(x0, x1) >= left && std::max(x0, x1) <= right) {
    DepositPiece(cells_.data(), stride_, w, rowFirst_.data(), rowLast_.data(), std::min(x0 - left, double(w)), y0 - top,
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
  float* cells = cells_.data();
  for (int i = 0; i + 1 < nt; ++i) {
    const double ta = ts[i], tb = ts[i + 1];
    const double ya = y0 + (y1 - y0) * ta, yb = i + 2 == nt ? y1 : y0 + (y1 - y0) * tb;
    if (!(ya < yb)) continue;
    const double xa = std::clamp(x0 + dx * ta - left, 0.0, static_cast<double>(w));
    const double xb = std::clamp((i + 2 == nt ? x1 : x0 + dx * tb) - left, 0.0, static_cast<double>(w));
    DepositPiece(cells, stride_, w, rowFirst_.data(), rowLast_.data(), xa, ya - top, xb, yb - top, dir);
  }
}

void CoverageRaster::Sweep(bool evenOdd, SpanSink sink, void* user) {
  if (edges_.empty() || !sink) {
    edges_.clear();
    return;
  }
  const int left = static_cast<int>(std::clamp(std::floor(minX_), 0.0, static_cast<double>(width_)));
  const int right = static_cast<int>(std::clamp(std::ceil(maxX_), 0.0, static_cast<double>(width_)));
  const int top = static_cast<int>(std::clamp(std::floor(minY_), 0.0, static_cast<double>(height_)));
  const int bottom = static_cast<int>(std::clamp(std::ceil(maxY_), 0.0, static_cast<double>(height_)));
  if (left >= right || top >= bottom) {
    edges_.clear();
    return;
  }
  const int w = right - left;
  stride_ = w + 2;
  const int rows = static_cast<int>(std::clamp<int64_t>(kMaxCells / stride_, 1, bottom - top));
  const size_t need = static_cast<size_t>(stride_) * rows;
  if (cells_.size() < need) cells_.resize(need, 0.0f);
  if (rowFirst_.size() < static_cast<size_t>(rows)) {
    rowFirst_.resize(rows);
    rowLast_.resize(rows);
  }
  if (row_.size() < static_cast<size_t>(w)) row_.resize(w);
  for (int band = top; band < bottom; band += rows) {
    const int bandEnd = std::min(bottom, band + rows);
    const int n = bandEnd - band;
    std::fill_n(rowFirst_.begin(), n, INT_MAX);
    std::fill_n(rowLast_.begin(), n, -1);
    for (const Edge& e : edges_) Accumulate(e.x0, e.y0, e.x1, e.y1, left, right, band, bandEnd);
    for (int r = 0; r < n; ++r) {
      if (rowLast_[r] < rowFirst_[r]) continue;
      float* cells = cells_.data() + static_cast<ptrdiff_t>(r) * stride_;
      const int a = rowFirst_[r], b = std::min(rowLast_[r], stride_ - 1);
      const int end = std::min(b, w - 1);
      float sum = 0;
      uint8_t* out = row_.data() - a;
      if (evenOdd) {
        for (int x = a; x <= end; ++x) {
          sum += cells[x];
          cells[x] = 0;
          float c = std::fabs(sum);
          c -= 2 * std::floor(c / 2);
          if (c > 1) c = 2 - c;
          out[x] = static_cast<uint8_t>(c * 255 + 0.5f);
        }
      } else {
        for (int x = a; x <= end; ++x) {
          sum += cells[x];
          cells[x] = 0;
          out[x] = static_cast<uint8_t>(std::min(std::fabs(sum), 1.0f) * 255 + 0.5f);
        }
      }
      for (int x = std::max(a, end + 1); x <= b; ++x) cells[x] = 0;
      const int count = std::min(b, w - 1) - a + 1;
      if (count > 0) sink(user, band + r, left + a, count, row_.data());
    }
  }
  edges_.clear();
}

}  // namespace kst

namespace kst {

namespace {

// Appends the arc around c from offset a, turning by angle (radians, sign
// gives the direction), as points after the start.
void AppendArc(std::vector<PointD>& out, PointD c, PointD a, double angle, double radius) {
  // Chords at most a tenth of a pixel away from the circle.
  const double step = radius > 0.1 ? 2 * std::acos(std::max(0.0, 1 - 0.1 / radius)) : M_PI / 2;
  const int n = static_cast<int>(std::clamp(std::ceil(std::fabs(angle) / std::max(step, 1e-3)), 1.0, 256.0));
  const double cs = std::cos(angle / n), sn = std::sin(angle / n);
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
    const double angle = -std::acos(std::clamp(dot, -1.0, 1.0));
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
    // Two loops, one on either side; walking the reversed figure gives the other side.
    for (int pass = 0; pass < 2; ++pass) {
      work.clear();
      for (int k = 0; k < m; ++k) {
        const int i = pass == 0 ? k : m - 1 - k;
        const int prev = pass == 0 ? (i + m - 1) % m : (i + 1) % m;
        const int next = pass == 0 ? (i + 1) % m : (i + m - 1) % m;
        Corner(work, side, q[i], Direction(q[prev], q[i]), Direction(q[i], q[next]));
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
