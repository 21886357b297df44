// The quadrilateral builder behind the thick lines (included by
// kst_thick_line.h).
#include <algorithm>
#include <cmath>

namespace kst {
namespace thick {

// Coordinates stay well inside int32 however wide the line.
constexpr double kLimit = 1.0e9;

// Half away from zero, then truncated.
inline double Round(double v) { return std::trunc(v + (v < 0 ? -0.5 : 0.5)); }
inline int32_t Coord(double v) { return static_cast<int32_t>(std::clamp(v, -kLimit, kLimit)); }
inline bool Same(const DRAWPOINT& a, const DRAWPOINT& b) { return a.X == b.X && a.Y == b.Y; }
inline double Length(const DRAWPOINT& a, const DRAWPOINT& b) {
  double dx = static_cast<double>(b.X) - a.X, dy = static_cast<double>(b.Y) - a.Y;
  if (dx == 0) return std::fabs(dy);
  if (dy == 0) return std::fabs(dx);
  return std::sqrt(dx * dx + dy * dy);
}
// 6 when (n - b) x (e - b) > 0, else 7.
inline int Side(const DRAWPOINT& e, const DRAWPOINT& b, const DRAWPOINT& n) {
  double c = (static_cast<double>(n.X) - b.X) * (static_cast<double>(e.Y) - b.Y) -
             (static_cast<double>(n.Y) - b.Y) * (static_cast<double>(e.X) - b.X);
  return c > 0 ? 6 : 7;
}
struct Normal {
  double x, y;
};
inline Normal NormalOf(const DRAWPOINT& s, const DRAWPOINT& e) {
  double dx = static_cast<double>(e.X) - s.X, dy = static_cast<double>(e.Y) - s.Y;
  double l = Length(s, e);
  return {dy / l, -(dx / l)};
}
// p - r(n * h) + r(n * w) (the second term only where `far`).
inline DRAWPOINT Offset(const DRAWPOINT& p, const Normal& n, double h, double w, bool far) {
  double x = p.X - Round(n.x * h), y = p.Y - Round(n.y * h);
  if (far) x += Round(n.x * w), y += Round(n.y * w);
  return {Coord(x), Coord(y)};
}

}  // namespace thick

template <class Out>
void BuildQuadrilaterals(const POLYDATAEX* data, Widening mode, double start, double end, int32_t width,
                         int32_t height, Out&& out) {
  using namespace thick;
  if (!data || !data->Points || !data->PolyCounts) return;
  start = std::clamp(start, 0.0, kLimit / 4);
  end = std::clamp(end, 0.0, kLimit / 4);
  const double margin = mode == Widening::Constant ? start / 2 : end;
  const double left = -std::floor(margin), top = left;
  const double right = std::ceil(width + margin), bottom = std::ceil(height + margin);
  auto outcode = [&](const DRAWPOINT& p) {
    int c = p.X < left ? 1 : (p.X >= right ? 2 : 0);
    return c | (p.Y < top ? 4 : (p.Y >= bottom ? 8 : 0));
  };
  DRAWPOINT pts[6];
  int32_t six = 6;
  POLYDATAEX quad{};
  quad.Points = pts;
  quad.PolyCounts = &six;
  quad.Count = 1;
  quad.ShowScale = data->ShowScale;
  quad.MapRsc = data->MapRsc;
  quad.Height = -111111.0f;
  const DRAWPOINT* p = data->Points;
  for (int32_t part = 0; part < data->Count; ++part) {
    const int32_t n = data->PolyCounts[part];
    if (n < 0) return;
    const DRAWPOINT* q = p;
    p += n;
    if (n <= 1) continue;
    int32_t first = 1;
    while (first < n && Same(q[first], q[0])) ++first;
    if (first == n) continue;
    const bool closed = Same(q[0], q[n - 1]);
    double g = 0;
    if (!closed && mode != Widening::Constant) {
      double len = PolylineLength(q, n);
      g = (end - start) / std::max(1.0, mode == Widening::Middle ? len / 2 : len);
    }
    const double limit = end;
    double w0 = start;
    bool wedge = false;
    DRAWPOINT j{};
    if (closed && outcode(q[0]) == 0) {
      int32_t back = n - 2;
      while (back > 0 && Same(q[back], q[0])) --back;
      const DRAWPOINT& pp = q[back];
      Normal nn = NormalOf(q[0], pp);
      j = Offset(q[0], nn, w0 / 2, w0, Side(q[0], pp, q[first]) == 6);
      wedge = true;
    }
    int32_t si = 0, ei = first;
    while (ei < n) {
      const DRAWPOINT& s = q[si];
      const DRAWPOINT& e = q[ei];
      double len = Length(s, e);
      double w1 = w0 + g * len;
      if (mode == Widening::Middle && w1 > limit) g = -g, w1 = 2 * limit - w1;
      w1 = std::clamp(w1, 0.0, kLimit / 4);
      int32_t next = ei + 1;
      while (next < n && Same(q[next], e)) ++next;
      if (outcode(s) & outcode(e)) {
        wedge = false;
      } else {
        Normal nn = NormalOf(s, e);
        DRAWPOINT a = Offset(s, nn, w0 / 2, w0, false);
        DRAWPOINT b = Offset(s, nn, w0 / 2, w0, true);
        DRAWPOINT c = Offset(e, nn, w1 / 2, w1, true);
        DRAWPOINT d = Offset(e, nn, w1 / 2, w1, false);
        pts[0] = a, pts[1] = wedge ? j : a, pts[2] = b, pts[3] = c, pts[4] = d, pts[5] = a;
        FRAME& f = quad.Border;
        f = {a.X, a.Y, a.X, a.Y};
        for (const DRAWPOINT& v : pts) {
          f.X1 = std::min(f.X1, v.X), f.Y1 = std::min(f.Y1, v.Y);
          f.X2 = std::max(f.X2, v.X), f.Y2 = std::max(f.Y2, v.Y);
        }
        out(static_cast<const POLYDATAEX&>(quad));
        if (next < n) j = Side(e, q[ei - 1], q[next]) == 6 ? d : c;
        wedge = true;
      }
      w0 = w1;
      si = ei;
      ei = next;
    }
  }
}

}  // namespace kst
