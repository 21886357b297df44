// The spline builder and the smoothing spline: the smoothing spline against
// a dense solve of its system by numpy; the Bezier pieces of the corner
// smoothing and of the envelope pass through the points they must and meet
// with a common tangent; the builder's settings; the object entries keep
// the metric on failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "common/test_paths.h"
#include "geometry/kst_smoothspline.h"
#include "geometry/kst_spline.h"
#include "objects/kst_objborder.h"
#include "objects/kst_objdesc.h"
#include "objects/kst_objgeom_seams.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_objmetric.h"

namespace kst::test {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Pt {
  double x, y;
};

std::vector<Pt> Points(TDataEdit& e, int n = 0) {
  std::vector<Pt> out;
  for (int k = 1; k <= e.SubjectPointCount(n); ++k) {
    e.GoPointSubject(k, n);
    out.push_back({e.XDouble(), e.YDouble()});
  }
  return out;
}

TDataEdit Metric(const std::vector<Pt>& pts, int kind = int(kIdDouble2)) {
  TDataEdit e;
  e.Create(kind, 0);
  for (const Pt& p : pts) e.AppendPoint(p.x, p.y);
  return e;
}

bool Has(const std::vector<Pt>& pts, Pt p, double tol = 1e-9) {
  for (const Pt& q : pts)
    if (std::fabs(q.x - p.x) <= tol && std::fabs(q.y - p.y) <= tol) return true;
  return false;
}

size_t IndexOf(const std::vector<Pt>& pts, Pt p, double tol = 1e-9) {
  for (size_t i = 0; i < pts.size(); ++i)
    if (std::fabs(pts[i].x - p.x) <= tol && std::fabs(pts[i].y - p.y) <= tol) return i;
  return pts.size();
}

// The turn of the curve at point i between its incoming and outgoing chord.
double Turn(const std::vector<Pt>& c, size_t i, bool closed) {
  const size_t n = c.size();
  size_t a = i == 0 ? (closed ? n - 2 : 0) : i - 1;
  size_t b = i + 1 == n ? (closed ? 1 : i) : i + 1;
  double t1 = std::atan2(c[i].y - c[a].y, c[i].x - c[a].x);
  double t2 = std::atan2(c[b].y - c[i].y, c[b].x - c[i].x);
  double d = std::fabs(t2 - t1);
  return d > kPi ? 2 * kPi - d : d;
}

// ---- smoothing spline ---------------------------------------------------------------

// The Debian interpreter that has numpy (the system one first).
std::string NumpyPython() {
  for (const char* py : {"/usr/bin/python3", "python3"}) {
    const std::string probe = std::string(py) + " -c 'import numpy' 2>/dev/null";
    if (std::system(probe.c_str()) == 0) return py;
  }
  return {};
}

// numpy solves M = 6(1-p)·Q·Qᵀ + p·T densely for each series in the file.
bool NumpyReference(const std::string& python, const std::string& in, const std::string& out) {
  const std::string script = R"(
import sys, numpy as np
lines = open(sys.argv[1]).read().split('\n')
res = []
i = 0
while i < len(lines) and lines[i].strip():
    n, dim, p = lines[i].split(); n = int(n); dim = int(dim); p = float(p); i += 1
    y = np.array([float(v) for v in lines[i].split()]).reshape(n, dim); i += 1
    Q = np.zeros((n - 2, n))
    for k in range(n - 2): Q[k, k:k+3] = [1, -2, 1]
    T = np.diag(np.full(n - 2, 4.0)) + np.diag(np.ones(n - 3), 1) + np.diag(np.ones(n - 3), -1)
    M = 6 * (1 - p) * Q @ Q.T + p * T
    c = np.linalg.solve(M, Q @ y)
    z = y - 6 * (1 - p) * (Q.T @ c)
    if p == 0:
        idx = np.arange(n)
        z = np.stack([np.polyval(np.polyfit(idx, y[:, d], 1), idx) for d in range(dim)], axis=1)
    res.append(' '.join(repr(v) for v in z.reshape(-1)))
open(sys.argv[2], 'w').write('\n'.join(res) + '\n')
)";
  const std::string path = out + ".py";
  std::ofstream(path) << script;
  const std::string cmd = python + " " + path + " " + in + " " + out + " 2>/dev/null";
  return std::system(cmd.c_str()) == 0;
}

TEST(SmoothingSpline, EqualsDenseSolveOfItsSystem) {
  const std::string python = NumpyPython();
  KST_NEED(!python.empty(), "python3-numpy");
  std::mt19937 gen(85);
  std::uniform_real_distribution<double> val(-1000, 1000), weight(0, 1);
  struct Case {
    int n, dim;
    double p;
    std::vector<double> y;
  };
  std::vector<Case> cases;
  const int sizes[] = {4, 5, 7, 33, 120, 500};
  for (int n : sizes)
    for (int dim = 1; dim <= 3; ++dim)
      for (double p : {0.0, 1e-3, weight(gen), weight(gen), 0.999}) {
        Case c{n, dim, p, {}};
        for (int i = 0; i < n * dim; ++i) c.y.push_back(val(gen));
        cases.push_back(c);
      }
  ScratchDir dir("smoothing_spline");
  const std::string in = dir.file("series.txt"), out = dir.file("numpy.txt");
  {
    std::ofstream f(in);
    f.precision(17);
    for (const Case& c : cases) {
      f << c.n << ' ' << c.dim << ' ' << c.p << '\n';
      for (double v : c.y) f << v << ' ';
      f << '\n';
    }
  }
  ASSERT_TRUE(NumpyReference(python, in, out));
  std::ifstream f(out);
  for (const Case& c : cases) {
    std::vector<double> mine = c.y;
    ASSERT_EQ(SmoothingSpline(mine.data(), c.n, c.p, c.dim), 1);
    double scale = 0;
    for (double v : c.y) scale = std::max(scale, std::fabs(v));
    for (size_t i = 0; i < mine.size(); ++i) {
      double ref = 0;
      ASSERT_TRUE(f >> ref);
      EXPECT_NEAR(mine[i], ref, 1e-9 * scale) << "n " << c.n << " dim " << c.dim << " p " << c.p << " at " << i;
    }
  }
}

TEST(SmoothingSpline, LimitsAndBadInput) {
  std::vector<double> wave;
  for (int i = 0; i < 20; ++i) wave.push_back(std::sin(i) * 10 + i);
  // Weight 1 and fewer than 4 points: unchanged, success.
  std::vector<double> v = wave;
  EXPECT_EQ(SmoothingSpline(v.data(), 20, 1.0, 1), 1);
  EXPECT_EQ(v, wave);
  EXPECT_EQ(SmoothingSpline(v.data(), 3, 0.2, 1), 1);
  EXPECT_EQ(v, wave);
  // Rejected: the array stays as it was.
  struct Bad {
    double weight;
    int dim;
  };
  for (Bad b : {Bad{1.0000001, 1}, Bad{-0.5, 1}, Bad{std::nan(""), 1}, Bad{0.5, 0}, Bad{0.5, 4}}) {
    EXPECT_EQ(SmoothingSpline(v.data(), 5, b.weight, b.dim), 0) << b.weight << " " << b.dim;
    EXPECT_EQ(v, wave);
  }
  EXPECT_EQ(SmoothingSpline(nullptr, 5, 0.5, 1), 0);
  // A NaN point fails without writing.
  v[7] = std::nan("");
  EXPECT_EQ(SmoothingSpline(v.data(), 20, 0.5, 1), 0);
  EXPECT_TRUE(std::isnan(v[7]));
  EXPECT_EQ(v[6], wave[6]);
  // Equally spaced points on a line stay for every weight; 3D smooths
  // heights with X and Y.
  for (double p : {0.0, 0.3, 0.9}) {
    std::vector<double> line;
    for (int i = 0; i < 10; ++i) line.insert(line.end(), {2.0 * i, 5 - 0.5 * i, 7.0 + i});
    std::vector<double> copy = line;
    ASSERT_EQ(SmoothingSpline(copy.data(), 10, p, 3), 1);
    for (size_t i = 0; i < line.size(); ++i) EXPECT_NEAR(copy[i], line[i], 1e-9);
  }
  std::vector<double> bumpy{0, 0, 0, 1, 1, 5, 2, 2, 0, 3, 3, 0, 4, 4, 0};
  ASSERT_EQ(SmoothingSpline(bumpy.data(), 5, 0.0, 3), 1);
  // Heights 0, 5, 0, 0, 0 fall on their least-squares line 2 - 0.5·i.
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(bumpy[size_t(i) * 3 + 2], 2 - 0.5 * i, 1e-9);
}

// ---- spline builder -----------------------------------------------------------------------

TEST(Spline, Settings) {
  TSpline s;
  EXPECT_EQ(s.SetParm(3, 20, 1), 3);
  EXPECT_DOUBLE_EQ(s.BendShare(), 0.05);
  EXPECT_DOUBLE_EQ(s.SmoothShare(), 0.8);
  for (int percent : {0, 51, -5}) {
    s.SetParm(10, percent, 3);
    EXPECT_DOUBLE_EQ(s.SmoothShare(), 0.5) << percent;
  }
  s.SetParm(10, 10, 3);
  EXPECT_DOUBLE_EQ(s.SmoothShare(), 0.9);
  // Precision floors by the metric kind of Source.
  s.Source().Create(int(kIdDouble2), 0);
  s.SetPrecision(1e-8);
  EXPECT_DOUBLE_EQ(s.Precision(), 1e-6);
  s.Source().Create(int(kIdLong2), 0);
  s.SetPrecision(0.0005);
  EXPECT_DOUBLE_EQ(s.Precision(), 0.001);
  s.SetPrecision(-1.0);
  EXPECT_DOUBLE_EQ(s.Precision(), 0.001);
  // Directions and turns.
  EXPECT_DOUBLE_EQ(TSpline::Ugol(0, 0, 1, 1), std::atan2(1.0, 1.0));
  EXPECT_DOUBLE_EQ(TSpline::Ugol(0, 0, -1, -1), std::atan2(-1.0, -1.0));
  EXPECT_DOUBLE_EQ(TSpline::Ugol(0, 0, 1, 0), kPi / 2);
  EXPECT_EQ(TSpline::LeftRight(0.1, 0.5), 2);
  EXPECT_EQ(TSpline::LeftRight(0.5, 0.1), 1);
  EXPECT_EQ(TSpline::LeftRight(3.0, -3.0), 2);
  EXPECT_DOUBLE_EQ(TSpline::Dovorot(0.2, 1), 0.2 + 0.17452777777777778);
  EXPECT_DOUBLE_EQ(TSpline::Dovorot(0.2, 2), 0.2 - 0.17452777777777778);
  // A turn onto ±π/2 (no slope dX/dY) is nudged away.
  EXPECT_NEAR(TSpline::Dovorot(kPi / 2 - 0.17452777777777778, 1), kPi / 2 - 0.043631944444444445, 1e-12);
  EXPECT_EQ(TSpline::Fact(0), 1u);
  EXPECT_EQ(TSpline::Fact(5), 120u);
}

TEST(Spline, SmoothedSquareIsClosedThroughSideMiddles) {
  const std::vector<Pt> square{{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}};
  for (int points : {3, 200}) {
    TDataEdit in = Metric(square);
    TSpline s;
    ASSERT_EQ(s.BuildSglad(in, 50, points, -1.0), 1);
    std::vector<Pt> c = Points(s.Result());
    ASSERT_GT(c.size(), 8u);
    EXPECT_NEAR(c.front().x, 0, 1e-9);
    EXPECT_NEAR(c.front().y, 50, 1e-9);
    EXPECT_NEAR(c.back().x, c.front().x, 1e-9);
    EXPECT_NEAR(c.back().y, c.front().y, 1e-9);
    for (Pt m : {Pt{0, 50}, Pt{50, 100}, Pt{100, 50}, Pt{50, 0}}) EXPECT_TRUE(Has(c, m)) << m.x << " " << m.y;
    for (Pt corner : {Pt{0, 100}, Pt{100, 100}, Pt{100, 0}}) EXPECT_FALSE(Has(c, corner, 1e-3));
    if (points == 200) {
      // The pieces meet with one tangent: no turn at any side middle.
      for (Pt m : {Pt{0, 50}, Pt{50, 100}, Pt{100, 50}, Pt{50, 0}})
        EXPECT_LT(Turn(c, IndexOf(c, m), true), 0.02) << m.x << " " << m.y;
    }
  }
  // s = 0.9: each corner piece begins at 0.9 of the arriving side and ends
  // at 0.1 of the leaving one; the rest of the side stays straight.
  TDataEdit open = Metric({{0, 0}, {0, 100}, {100, 100}});
  TSpline s;
  ASSERT_EQ(s.BuildSglad(open, 10, 3, -1.0), 1);
  std::vector<Pt> c = Points(s.Result());
  for (Pt p : {Pt{0, 0}, Pt{0, 90}, Pt{10, 100}, Pt{100, 100}}) EXPECT_TRUE(Has(c, p)) << p.x << " " << p.y;
  EXPECT_EQ(c.size(), 7u);
}

TEST(Spline, EnvelopePassesThroughEveryPointWithOneTangent) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> d(-40, 40);
  std::vector<Pt> line;
  for (int i = 0; i < 12; ++i) line.push_back({i * 50.0 + d(gen), d(gen) * 3});
  std::vector<Pt> ring = line;
  ring.push_back(ring.front());
  for (bool closed : {false, true}) {
    const std::vector<Pt>& src = closed ? ring : line;
    TDataEdit in = Metric(src);
    TSpline s;
    ASSERT_EQ(s.BuildOgib(in, 10, 300, -2.0), 1);
    std::vector<Pt> c = Points(s.Result());
    for (size_t i = 0; i < src.size(); ++i) {
      const size_t at = IndexOf(c, src[i]);
      ASSERT_LT(at, c.size()) << i;
      if ((i == 0 || i + 1 == src.size()) && !closed) continue;
      EXPECT_LT(Turn(c, at, closed), 0.03) << "closed " << closed << " point " << i;
    }
  }
  // An open line leaves its first point 10 degrees off its first segment.
  TSpline s;
  TDataEdit in = Metric({{0, 0}, {30, 100}, {0, 200}, {0, 300}});
  s.Source().Load(in);
  double k1 = 0, k2 = 0;
  s.FindGran(1, &k1, &k2);
  const double first = TSpline::Ugol(0, 0, 30, 100);
  EXPECT_NEAR(std::fabs(std::atan(k1) - first), 0.17452777777777778, 1e-9);
}

TEST(Spline, ShortContoursHeightsAndRepeats) {
  // Two points: smoothing copies them, the whole envelope copies, the
  // one-contour envelope fails.
  TDataEdit two = Metric({{0, 0}, {10, 10}});
  TSpline s;
  ASSERT_EQ(s.BuildSglad(two, 30, 5, -1.0), 1);
  EXPECT_EQ(s.Result().SubjectPointCount(0), 2);
  ASSERT_EQ(s.BuildOgib(two, 10, 4, -1.0), 1);
  EXPECT_EQ(s.Result().SubjectPointCount(0), 2);
  EXPECT_EQ(s.BuildOgibSubject(two, 0, 10, 4, -1.0), 0);
  // Repeated points are skipped by the envelope.
  TDataEdit repeats = Metric({{0, 0}, {0, 0}, {50, 80}, {50, 80}, {120, 0}});
  ASSERT_EQ(s.BuildOgib(repeats, 10, 4, -2.0), 1);
  for (int k = 1; k < s.Result().SubjectPointCount(0); ++k) {
    std::vector<Pt> c = Points(s.Result());
    EXPECT_FALSE(c[size_t(k - 1)].x == c[size_t(k)].x && c[size_t(k - 1)].y == c[size_t(k)].y);
  }
  // A 3D line keeps the heights of its points; a split span's middle gets
  // the mean of its ends.
  TDataEdit line3;
  line3.Create(int(kIdDouble3), 0);
  line3.AppendPoint(0, 0, 10);
  line3.AppendPoint(0, 100, 20);
  line3.AppendPoint(100, 100, 40);
  line3.AppendPoint(100, 200, 80);
  ASSERT_EQ(s.BuildOgib(line3, 10, 4, -2.0), 1);
  TDataEdit& r = s.Result();
  const double given[][3] = {{0, 0, 10}, {0, 100, 20}, {100, 100, 40}, {100, 200, 80}};
  for (const auto& g : given) {
    bool found = false;
    for (int k = 1; k <= r.SubjectPointCount(0); ++k) {
      r.GoPointSubject(k, 0);
      if (std::fabs(r.XDouble() - g[0]) < 1e-9 && std::fabs(r.YDouble() - g[1]) < 1e-9) {
        EXPECT_DOUBLE_EQ(r.HDouble(), g[2]);
        found = true;
      }
    }
    EXPECT_TRUE(found) << g[0] << " " << g[1];
  }
  for (int k = 1; k <= r.SubjectPointCount(0); ++k) {
    r.GoPointSubject(k, 0);
    EXPECT_GE(r.HDouble(), 10 - 1e-9);
    EXPECT_LE(r.HDouble(), 80 + 1e-9);
  }
}

// ---- smoothing against its steps, written out plainly ----------------------------------

// The distance of p from the chord a-b, as the thinning measures it: beyond
// an end the distance from that end; between them from the line, 0 at
// either end and lines along an axis by one coordinate.
double LineDistance(Pt p, Pt a, Pt b) {
  auto at = [](Pt u, Pt v) { return std::fabs(u.x - v.x) < 1e-6 && std::fabs(u.y - v.y) < 1e-6; };
  const double along = (p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y);
  if (along <= 0) return std::hypot(p.x - a.x, p.y - a.y);
  if (along >= (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y)) return std::hypot(p.x - b.x, p.y - b.y);
  if (at(p, a) || at(p, b)) return 0;
  if (std::fabs(a.x - b.x) < 1e-6) return std::fabs(a.x - p.x);
  if (std::fabs(a.y - b.y) < 1e-6) return std::fabs(a.y - p.y);
  return std::fabs((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / std::hypot(b.x - a.x, b.y - a.y);
}

// The thinning of one main contour: the walk A, B, C with the chord
// extended past every point that lies within the tolerance, then the
// closing vertex of a closed contour when it lies on its neighbours' line.
std::vector<Pt> ThinnedContour(const std::vector<Pt>& p, double tol) {
  tol = std::max(tol, 0.001);
  const size_t n = p.size();
  if (n <= 2) return p;
  std::vector<Pt> kept{p[0]};
  size_t a = 0, b = 1, c = 2;
  while (c < n) {
    if (LineDistance(p[b], p[a], p[c]) >= tol) {
      kept.push_back(p[b]);
      a = b, b = c, ++c;
      continue;
    }
    // B goes; C goes too while every point between A and the next D stays
    // within the tolerance of the line A-D.
    size_t end = c, d = c + 1;
    bool ranOut = false;
    for (;;) {
      if (d >= n) {
        ranOut = true;
        break;
      }
      bool within = true;
      for (size_t i = a + 1; i < d && within; ++i) within = LineDistance(p[i], p[a], p[d]) < tol;
      if (!within) break;
      end = d++;
    }
    if (ranOut) {
      b = n - 1;
      c = n;
      break;
    }
    kept.push_back(p[end]);
    a = end, b = d, c = d + 1;
  }
  kept.push_back(p[b]);
  const size_t m = kept.size();
  const bool closed = std::fabs(kept[0].x - kept[m - 1].x) < tol && std::fabs(kept[0].y - kept[m - 1].y) < tol;
  if (closed && m >= 4 && LineDistance(kept[0], kept[m - 2], kept[1]) < tol) {
    kept[0] = kept[m - 2];
    kept.pop_back();
  }
  return kept;
}

// The corner smoothing of one contour with share s and `span` points per
// piece, its input and its result thinned with the floor of double metrics.
std::vector<Pt> SmoothedContour(std::vector<Pt> v, double s, int span) {
  v = ThinnedContour(v, 1e-6);
  const size_t m = v.size();
  if (m <= 2) return v;
  const bool closed = v.front().x == v.back().x && v.front().y == v.back().y;
  std::vector<Pt> out;
  auto add = [&](Pt q) {
    if (out.empty() || out.back().x != q.x || out.back().y != q.y) out.push_back(q);
  };
  auto lerp = [](Pt a, Pt b, double f) { return Pt{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f}; };
  auto corner = [&](Pt a, Pt b, Pt c) {
    const Pt q[3] = {lerp(a, b, s), b, lerp(b, c, 1 - s)};
    const double binomial[3] = {1, 2, 1};
    add(q[0]);
    for (int k = 1; k <= span; ++k) {
      const double t = double(k) / (span + 1);
      Pt r{0, 0};
      for (int j = 0; j < 3; ++j) {
        const double w = binomial[j] * std::pow(t, j) * std::pow(1 - t, 2 - j);
        r.x += w * q[j].x;
        r.y += w * q[j].y;
      }
      add(r);
    }
    add(q[2]);
  };
  const bool half = s == 0.5;
  if (!closed) {
    add(v[0]);
  } else if (!half) {
    add(lerp(v[0], v[1], 1 - s));
  }
  for (size_t i = 1; i + 1 < m; ++i) {
    corner(v[i - 1], v[i], v[i + 1]);
    if (half && (closed || i + 2 < m)) out.pop_back();
  }
  if (!closed)
    add(v[m - 1]);
  else
    corner(v[m - 2], v[m - 1], v[1]);
  return ThinnedContour(out, 1e-6);
}

// Random lines and rings smoothed by every smoothing entry give the points
// that the steps give, one by one.
TEST(Spline, SmoothingKeepsThePointsItsStepsGive) {
  std::mt19937 gen(2024);
  std::uniform_real_distribution<double> x(20000, 30000), y(0, 3000), turn(-0.4, 0.4), step(0.01, 1);
  for (int round = 0; round < 12; ++round) {
    // Points anywhere in a sheet, and walks of short steps (0.01 to 1 m,
    // or ten times longer) whose flat corners the thinning works on.
    const bool ring = round % 2 == 1, walk = round % 4 >= 2;
    const double scale = round % 8 >= 4 ? 10 : 1;
    const size_t count = ring ? 250 : 1000;
    std::vector<Pt> src;
    double heading = 0;
    for (size_t i = 0; i < count; ++i) {
      if (!walk || src.empty()) {
        src.push_back({x(gen), y(gen)});
        continue;
      }
      // A walk with gentle turns: many nearly straight corners.
      heading += turn(gen);
      const double len = step(gen) * scale;
      src.push_back({src.back().x + len * std::cos(heading), src.back().y + len * std::sin(heading)});
    }
    if (ring) src.push_back(src.front());
    for (int percent : {30, 50}) {
      const std::vector<Pt> want = SmoothedContour(src, percent == 30 ? 0.7 : 0.5, 5);
      const std::string what = std::string(ring ? "ring" : "line") + (walk ? " walk" : "") + " round " +
                               std::to_string(round) + " percent " + std::to_string(percent);
      TDataEdit in = Metric(src);
      TSpline s;
      ASSERT_EQ(s.BuildSglad(in, percent, 5, -1.0), 1) << what;
      std::vector<Pt> whole = Points(s.Result());
      ASSERT_EQ(s.BuildSgladSubject(in, 0, percent, 5, -1.0), 1) << what;
      std::vector<Pt> one = Points(s.Result());
      TObjectInfo info;
      info.CreateObject(nullptr, 1, int(kIdDouble2), 0);
      for (Pt p : src) info.AppendPointPlane(p.x, p.y, 0);
      ASSERT_EQ(SplineObject(info, -1, percent, 5, -1.0, 0), 1) << what;
      std::vector<Pt> object = Points(info.Metric());
      for (const std::vector<Pt>* got : {&whole, &one, &object}) {
        ASSERT_EQ(got->size(), want.size()) << what;
        for (size_t i = 0; i < want.size(); ++i) {
          ASSERT_NEAR((*got)[i].x, want[i].x, 1e-9) << what << " point " << i;
          ASSERT_NEAR((*got)[i].y, want[i].y, 1e-9) << what << " point " << i;
        }
      }
    }
  }
}

// A random walk and a ring smoothed near the origin and at X 6,100 km,
// Y 7,500 km, where projected maps lie, give the same points: the thinning
// of the results keeps and drops them by their distances, not by rounding.
TEST(Spline, SmoothingGivesTheSamePointsWhereMapsLie) {
  // Relative points on a grid of 2^-30 m lie exactly in both places.
  auto grid = [](double v) { return std::ldexp(std::round(std::ldexp(v, 30)), -30); };
  std::mt19937 gen(30);
  std::uniform_real_distribution<double> turn(-0.4, 0.4), step(0.01, 1);
  for (const bool ring : {false, true}) {
    std::vector<Pt> walk{{0, 0}};
    double heading = 0;
    for (size_t i = 1; i < (ring ? 250u : 1000u); ++i) {
      heading += turn(gen);
      const double len = step(gen);
      walk.push_back({grid(walk.back().x + len * std::cos(heading)), grid(walk.back().y + len * std::sin(heading))});
    }
    if (ring) walk.push_back(walk.front());
    std::vector<Pt> got[2];
    int place = 0;
    for (const Pt base : {Pt{0, 0}, Pt{6100000, 7500000}}) {
      TObjectInfo info;
      info.CreateObject(nullptr, 1, int(kIdDouble2), 0);
      for (Pt p : walk) info.AppendPointPlane(base.x + p.x, base.y + p.y, 0);
      ASSERT_EQ(SplineObject(info, -1, 30, 5, -1.0, 0), 1);
      for (Pt p : Points(info.Metric())) got[place].push_back({p.x - base.x, p.y - base.y});
      ++place;
    }
    const char* what = ring ? "ring" : "line";
    ASSERT_GT(got[0].size(), walk.size()) << what;
    ASSERT_EQ(got[1].size(), got[0].size()) << what;
    for (size_t i = 0; i < got[0].size(); ++i) {
      ASSERT_NEAR(got[1][i].x, got[0][i].x, 1e-6) << what << " point " << i;
      ASSERT_NEAR(got[1][i].y, got[0][i].y, 1e-6) << what << " point " << i;
    }
  }
}

TEST(Spline, ObjectEntriesReplaceOrKeepTheMetric) {
  TObjectInfo info;
  info.CreateObject(nullptr, 1, int(kIdDouble2), 0);
  for (Pt p : std::vector<Pt>{{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}}) info.AppendPointPlane(p.x, p.y, 0);
  ASSERT_EQ(SplineObject(info, -1, 50, 5, -1.0, 0), 1);
  EXPECT_GT(info.PointCount(0), 5);
  // One contour through the envelope.
  TObjectInfo line;
  line.CreateObject(nullptr, 1, int(kIdDouble2), 0);
  for (Pt p : std::vector<Pt>{{0, 0}, {30, 100}, {0, 200}, {50, 260}}) line.AppendPointPlane(p.x, p.y, 0);
  ASSERT_EQ(SplineObject(line, 0, 10, 4, -1.0, 1), 1);
  EXPECT_GT(line.PointCount(0), 4);
  // One contour of two keeps the other.
  TObjectInfo two2;
  two2.CreateObject(nullptr, 1, int(kIdDouble2), 0);
  for (Pt p : std::vector<Pt>{{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}}) two2.AppendPointPlane(p.x, p.y, 0);
  two2.CreateSubject();
  for (Pt p : std::vector<Pt>{{20, 20}, {20, 40}, {40, 40}, {20, 20}}) two2.AppendPointPlane(p.x, p.y, 1);
  ASSERT_EQ(two2.PolyCount(), 2);
  ASSERT_EQ(SplineObject(two2, 1, 50, 5, -1.0, 0), 1);
  EXPECT_EQ(two2.PointCount(0), 5);
  EXPECT_GT(two2.PointCount(1), 4);
  // A failing one-contour run (2 points) keeps the contour.
  TObjectInfo two;
  two.CreateObject(nullptr, 1, int(kIdDouble2), 0);
  two.AppendPointPlane(1, 2, 0);
  two.AppendPointPlane(3, 4, 0);
  EXPECT_EQ(SplineObject(two, 0, 10, 4, -1.0, 1), 0);
  EXPECT_EQ(two.PointCount(0), 2);
  EXPECT_EQ(SplineObject(two, 5, 10, 4, -1.0, 1), 0);
  EXPECT_EQ(two.PointCount(0), 2);
  // The smoothing spline through the object interface.
  std::vector<double> v{0, 5, 1, 4, 2, 8, 3, 1};
  EXPECT_EQ(SmoothingSplineValues(v.data(), 4, 0.5, 2), 1);
}

// The frame of a smoothed object is taken along the curve the display
// draws: the installed border spline gives the display's smoothing.
TEST(Spline, BorderSplineIsTheDisplaySpline) {
  const SignBorderAccess border = InstallSignBorderAccess(SignBorderAccess{});
  InstallSignBorderAccess(border);
  ASSERT_NE(border.buildSpline, nullptr);
  ASSERT_NE(border.freeSpline, nullptr);
  TDataEdit zigzag = Metric({{0, 0}, {40, 100}, {0, 200}, {40, 300}, {0, 400}});
  for (int mode : {2, 4}) {
    void* work = nullptr;
    const LONGMETRIC* framed = border.buildSpline(nullptr, 0, nullptr, zigzag.Metric(), mode, &work);
    ASSERT_NE(framed, nullptr) << mode;
    TSpline display;
    TDataEdit copy = zigzag;
    const LONGMETRIC* drawn = BuildDisplaySpline(display, copy, mode);
    ASSERT_NE(drawn, nullptr);
    TDataEdit a, b;
    a.Load(framed, 0);
    b.Load(drawn, 0);
    const std::vector<Pt> pa = Points(a), pb = Points(b);
    EXPECT_GT(pa.size(), 5u);
    ASSERT_EQ(pa.size(), pb.size());
    for (size_t i = 0; i < pa.size(); ++i) {
      EXPECT_DOUBLE_EQ(pa[i].x, pb[i].x);
      EXPECT_DOUBLE_EQ(pa[i].y, pb[i].y);
    }
    border.freeSpline(work);
  }
  // The corner smoothing stays inside the polygon's frame; the envelope
  // passes through the corners.
  TSpline display;
  TDataEdit copy = zigzag;
  BuildDisplaySpline(display, copy, 4);
  const std::vector<Pt> envelope = Points(display.Result());
  for (Pt p : {Pt{40, 100}, Pt{0, 200}, Pt{40, 300}}) EXPECT_TRUE(Has(envelope, p));
}

}  // namespace
}  // namespace kst::test
