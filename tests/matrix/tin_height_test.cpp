// Heights on surface models: the vertex, edge and plane rules on one
// triangle, the search's side tests and number order, and a Delaunay model
// judged by SciPy (scipy.spatial.Delaunay writes the triangles,
// scipy.interpolate.LinearNDInterpolator gives the heights).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/oracle.h"
#include "common/test_paths.h"
#include "matrix/kst_tin.h"
#include "platform/kst_text.h"

namespace kst {
namespace {

constexpr double kNone = -111111.0;

TINVERTEX Vertex(double x, double y, double h) {
  TINVERTEX v{};
  v.X = x;
  v.Y = y;
  v.H = h;
  return v;
}

TINTRIANGLE Triangle(int a, int b, int c) {
  TINTRIANGLE t{};
  t.Vertex1 = a;
  t.Vertex2 = b;
  t.Vertex3 = c;
  return t;
}

class TinHeightTest : public ::testing::Test {
 protected:
  // A model of these records, saved and reopened.
  TTin& Model(const std::vector<TINVERTEX>& vertices, const std::vector<TINTRIANGLE>& triangles) {
    const std::u16string name = Utf8ToUtf16(dir_.file("m" + std::to_string(++files_) + ".tin"));
    TIN tin{};
    tin.Label = 0x004E4954u;
    tin.VertexCount = int32_t(vertices.size());
    tin.TriangleCount = int32_t(triangles.size());
    tin.X1 = tin.Y1 = 1e300;
    tin.X2 = tin.Y2 = -1e300;
    tin.H1 = 1e300;
    tin.H2 = -1e300;
    {
      TTin model;
      EXPECT_EQ(model.CreateByTin(name.c_str(), &tin, nullptr), 1);
      for (size_t i = 0; i < vertices.size(); ++i) EXPECT_EQ(model.PutVertex(&vertices[i], int(i)), 1);
      for (size_t i = 0; i < triangles.size(); ++i) EXPECT_EQ(model.PutTriangle(&triangles[i], int(i)), 1);
    }
    model_ = std::make_unique<TTin>();
    EXPECT_EQ(model_->Open(name.c_str(), 0x80000000), 1);
    return *model_;
  }
  test::ScratchDir dir_{"tin_height"};
  int files_ = 0;
  std::unique_ptr<TTin> model_;
};

TEST_F(TinHeightTest, VertexEdgeAndPlaneRules) {
  const TINTRIANGLE t = Triangle(0, 1, 2);
  // Off an edge by 0.0005 m, on neither of its axis lines: the edge height
  // at the distance from the edge's start. (The segment test bounds the
  // cross product by 0.001, so this holds on edges shorter than 2 m.)
  TTin& small = Model({Vertex(0, 0, 10), Vertex(0, 1, 20), Vertex(1, 0, 30)}, {Triangle(0, 1, 2)});
  const double s = 0.0005 / std::sqrt(2.0);
  const double px = 0.5 - s, py = 0.5 - s;
  EXPECT_NEAR(small.CalcHeightByTriangle(&t, px, py), 20 + std::hypot(px, py - 1) * 10 / std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(small.CalcHeightByTriangle(&t, 0.2, 0.2), 10 + 20 * 0.2 + 10 * 0.2, 1e-12);
  TTin& model = Model({Vertex(0, 0, 10), Vertex(0, 10, 20), Vertex(10, 0, 30)}, {Triangle(0, 1, 2)});
  struct Case {
    const char* what;
    double x, y, height;
  } cases[] = {
      {"at a vertex", 0.0005, 0.0005, 10},
      {"on the first edge's X line", 0, 5, 15},
      {"inside: the plane 10 + 2x + y", 2, 2, 16},
      {"outside the triangle", 8, 8, kNone},
  };
  for (const Case& c : cases) EXPECT_NEAR(model.CalcHeightByTriangle(&t, c.x, c.y), c.height, 1e-9) << c.what;
  // The side test puts (0, 5) on the far side of the first edge.
  TINTRIANGLE found{};
  EXPECT_EQ(model.GetPlaneTriangle(&found, 0, 5), -1);
  EXPECT_EQ(model.GetPlaneTriangle(&found, 2, 2), 0);
  double h = 0;
  EXPECT_EQ(model.GetPlaneSurfaceHeight(h, 2, 2), 1);
  EXPECT_NEAR(h, 16, 1e-12);
  EXPECT_EQ(model.GetPlaneSurfaceHeight(h, 20, 20), 0);
  EXPECT_EQ(model.Error(), 60005);
  EXPECT_EQ(model.GetPlaneTriangle(&found, NAN, 2), -1);
  EXPECT_EQ(model.GetPlaneTriangle(nullptr, 2, 2), -1);
  const TINTRIANGLE bad = Triangle(0, 1, 7);
  EXPECT_EQ(model.CalcHeightByTriangle(&bad, 2, 2), kNone);
  EXPECT_EQ(model.Error(), 60040);
  EXPECT_EQ(TTin::CalcHeightInPointOfEdge(nullptr, nullptr, nullptr), kNone);
  // Three vertices on one line: no plane.
  TTin& line = Model({Vertex(0, 0, 1), Vertex(5, 5, 2), Vertex(10, 10, 3)}, {Triangle(0, 1, 2)});
  EXPECT_EQ(line.CalcHeightByTriangle(&t, 1, 3), kNone);
  model_->Close(1);
  EXPECT_EQ(model_->GetPlaneTriangle(&found, 2, 2), -1);
  EXPECT_EQ(model_->Error(), 60006);
}

TEST_F(TinHeightTest, TheLowestNumberedTriangleWins) {
  // A large triangle over the whole area and a small one inside it, in
  // both orders, with many small triangles around to fill the grid.
  std::vector<TINVERTEX> v = {Vertex(0, 0, 0), Vertex(0, 1000, 0), Vertex(1000, 0, 0),
                              Vertex(100, 100, 50), Vertex(100, 200, 50), Vertex(200, 100, 50)};
  std::vector<TINTRIANGLE> small;
  for (int i = 0; i < 200; ++i) {
    const double x = 300 + (i % 20) * 10, y = 300 + (i / 20) * 10;
    const int k = int(v.size());
    v.push_back(Vertex(x, y, 1));
    v.push_back(Vertex(x, y + 5, 1));
    v.push_back(Vertex(x + 5, y, 1));
    small.push_back(Triangle(k, k + 1, k + 2));
  }
  for (bool bigFirst : {true, false}) {
    std::vector<TINTRIANGLE> t = bigFirst ? std::vector<TINTRIANGLE>{Triangle(0, 1, 2), Triangle(3, 4, 5)}
                                          : std::vector<TINTRIANGLE>{Triangle(3, 4, 5), Triangle(0, 1, 2)};
    t.insert(t.begin(), Triangle(0, 1, 999999));  // a bad record first
    t.insert(t.end(), small.begin(), small.end());
    TTin& model = Model(v, t);
    TINTRIANGLE found{};
    EXPECT_EQ(model.GetPlaneTriangle(&found, 120, 120), 1);
    EXPECT_EQ(found.Vertex1, bigFirst ? 0 : 3);
    EXPECT_EQ(model.Error(), 60040);
    double h = 0;
    ASSERT_EQ(model.GetPlaneSurfaceHeight(h, 120, 120), 1);
    EXPECT_NEAR(h, bigFirst ? 0 : 50, 1e-9);
    // Inside a small triangle too, which comes after the big one.
    EXPECT_EQ(model.GetPlaneTriangle(&found, 301, 301), bigFirst ? 1 : 2);
    EXPECT_EQ(found.Vertex1, 0);
  }
}

// The SciPy oracle: a script that writes the points, the Delaunay
// triangles and interpolated heights at interior points.
const char* kScript = R"(
import sys
try:
    import numpy as np
    from scipy.spatial import Delaunay
    from scipy.interpolate import LinearNDInterpolator
except ImportError:
    sys.exit(3)
rng = np.random.default_rng(20261228)
n = 600
pts = rng.uniform(0, 1000, size=(n, 2))
h = 100 + 40 * np.sin(pts[:, 0] / 170) * np.cos(pts[:, 1] / 230) + rng.uniform(-3, 3, n)
tri = Delaunay(pts)
q = rng.uniform(0, 1000, size=(30000, 2))
q = q[tri.find_simplex(q) >= 0][:10000]
hq = LinearNDInterpolator(tri, h)(q)
with open(sys.argv[1], 'w') as f:
    f.write('%d %d %d\n' % (n, len(tri.simplices), len(q)))
    for p, z in zip(pts, h):
        f.write('%.17g %.17g %.17g\n' % (p[0], p[1], z))
    for s in tri.simplices:
        f.write('%d %d %d\n' % tuple(s))
    for p, z in zip(q, hq):
        f.write('%.17g %.17g %.17g\n' % (p[0], p[1], z))
)";

TEST_F(TinHeightTest, HeightsAgreeWithSciPyOnADelaunayModel) {
  const std::string script = dir_.file("oracle.py"), out = dir_.file("oracle.txt");
  std::ofstream(script) << kScript;
  const char* python = std::getenv("KST_PYTHON3");
  const std::string command = std::string(python ? python : "/usr/bin/python3") + " " + script + " " + out;
  KST_NEED(kst::test::HavePython3Module("scipy.spatial", python ? python : "/usr/bin/python3"), "python3-scipy");
  const int status = std::system(command.c_str());
  ASSERT_EQ(status, 0) << command;
  std::ifstream in(out);
  int n = 0, m = 0, k = 0;
  in >> n >> m >> k;
  ASSERT_GT(n, 0);
  std::vector<TINVERTEX> vertices(size_t(n), TINVERTEX{});
  double low = 1e300, high = -1e300;
  for (TINVERTEX& v : vertices) {
    in >> v.X >> v.Y >> v.H;
    low = std::min(low, v.H), high = std::max(high, v.H);
  }
  std::vector<TINTRIANGLE> triangles(size_t(m), TINTRIANGLE{});
  for (TINTRIANGLE& t : triangles) in >> t.Vertex1 >> t.Vertex2 >> t.Vertex3;
  std::vector<std::array<double, 3>> queries(static_cast<size_t>(k));
  for (auto& q : queries) in >> q[0] >> q[1] >> q[2];
  ASSERT_TRUE(in.good());
  ASSERT_EQ(k, 10000);
  TTin& model = Model(vertices, triangles);
  const double tolerance = 1e-9 * (high - low);
  for (const auto& q : queries) {
    double h = 0;
    ASSERT_EQ(model.GetPlaneSurfaceHeight(h, q[0], q[1]), 1) << q[0] << " " << q[1];
    ASSERT_NEAR(h, q[2], tolerance) << q[0] << " " << q[1];
  }
  // Midpoints of shared edges and the vertices where six or more
  // triangles meet (inside the hull) get a height.
  std::map<std::pair<int, int>, int> edges;
  std::vector<int> around(size_t(n), 0);
  for (const TINTRIANGLE& t : triangles) {
    const int c[3] = {t.Vertex1, t.Vertex2, t.Vertex3};
    for (int e = 0; e < 3; ++e) {
      ++edges[{std::min(c[e], c[(e + 1) % 3]), std::max(c[e], c[(e + 1) % 3])}];
      ++around[size_t(c[e])];
    }
  }
  int shared = 0, inner = 0;
  for (const auto& [edge, count] : edges) {
    if (count != 2) continue;
    const TINVERTEX &a = vertices[size_t(edge.first)], &b = vertices[size_t(edge.second)];
    double h = 0;
    ASSERT_EQ(model.GetPlaneSurfaceHeight(h, (a.X + b.X) / 2, (a.Y + b.Y) / 2), 1);
    EXPECT_NEAR(h, (a.H + b.H) / 2, tolerance);
    ++shared;
  }
  for (int i = 0; i < n; ++i) {
    if (around[size_t(i)] < 6) continue;
    const TINVERTEX& v = vertices[size_t(i)];
    if (v.X < 50 || v.X > 950 || v.Y < 50 || v.Y > 950) continue;
    double h = 0;
    ASSERT_EQ(model.GetPlaneSurfaceHeight(h, v.X, v.Y), 1) << i;
    EXPECT_DOUBLE_EQ(h, v.H);
    ++inner;
  }
  EXPECT_GT(shared, 1000);
  EXPECT_GT(inner, 100);
}

}  // namespace
}  // namespace kst
