// Distances between multipolygons (polygons with holes, islands in lakes)
// and small squares through the exported interface, on a UTM zone 35 map at
// X 6,098 km / Y 528 km and near the plane's origin, judged by shapely's
// distance and nearest points of the same polygons in the plane. The map
// measures on the ellipsoid: the expected distance is the ground length of
// shapely's nearest pair as the map measures a side.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "common/test_paths.h"
#include "doc_fixture.h"
#include "kstmap.h"

namespace kst {
namespace {

// X1..X2 × Y1..Y2 (X north, Y east), in metres from the fixture's origin.
struct Rect {
  double x1, x2, y1, y2;
};
// Contours in order with their multipolygon marks (-1 the outer ring of a
// polygon, k >= 0 a hole of the polygon whose outer ring is contour k);
// no marks: a plain polygon.
struct Shape {
  std::vector<Rect> rings;
  std::vector<int> marks;
};

const Shape kThree{{{0, 200, 1000, 1200}, {0, 200, 1400, 1600}, {50, 150, 1050, 1150}, {50, 100, 1450, 1550},
                    {400, 500, 1000, 1100}},
                   {-1, -1, 0, 1, -1}};
const Shape kIsland{{{1000, 1300, 0, 300}, {1050, 1250, 50, 250}, {1100, 1200, 100, 200}}, {-1, 0, -1}};
// A plain polygon with a hole (no multipolygon block).
const Shape kHoled{{{0, 200, 1000, 1200}, {50, 150, 1050, 1150}}, {}};

// A 4 m square around (x, y).
Shape Square(double x, double y) { return {{{x - 2, x + 2, y - 2, y + 2}}, {}}; }

std::vector<DOUBLEPOINT> Corners(const Rect& r, DOUBLEPOINT o) {
  return {{o.X + r.x1, o.Y + r.y1},
          {o.X + r.x1, o.Y + r.y2},
          {o.X + r.x2, o.Y + r.y2},
          {o.X + r.x2, o.Y + r.y1},
          {o.X + r.x1, o.Y + r.y1}};
}

std::string Ring(const Rect& r, DOUBLEPOINT o) {
  std::ostringstream s;
  s.precision(17);
  s << "(";
  const std::vector<DOUBLEPOINT> c = Corners(r, o);
  for (size_t k = 0; k < c.size(); ++k) s << (k ? ", " : "") << c[k].X << " " << c[k].Y;
  s << ")";
  return s.str();
}

// The shape as shapely's MULTIPOLYGON: each outer ring with its holes.
std::string Wkt(const Shape& shape, DOUBLEPOINT o) {
  std::string text = "MULTIPOLYGON(";
  bool firstPolygon = true;
  for (size_t i = 0; i < shape.rings.size(); ++i) {
    if (!shape.marks.empty() && shape.marks[i] != -1) continue;
    if (shape.marks.empty() && i > 0) continue;
    text += (firstPolygon ? "(" : ", (") + Ring(shape.rings[i], o);
    firstPolygon = false;
    for (size_t j = 0; j < shape.rings.size(); ++j)
      if (shape.marks.empty() ? j > 0 : shape.marks[j] == int(i)) text += ", " + Ring(shape.rings[j], o);
    text += ")";
  }
  return text + ")";
}

class MultiPolygonDistance : public test::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    const auto rsc = test::SmallClassifier().Build();
    const std::string name = test::WriteUtm35Map(dir_.path(), std::vector<unsigned char>(rsc.begin(), rsc.end()));
    doc_ = mapOpenDataUn(U(name).c_str(), 0);
    ASSERT_NE(doc_, 0);
    ASSERT_EQ(mapIsGeoSupported(doc_), 1);
  }
  void TearDown() override {
    for (HOBJ h : objects_) mapFreeObject(h);
    if (doc_) mapCloseData(doc_);
    DocumentTest::TearDown();
  }

  // The shape as an area object of the map, its marks set as given.
  HOBJ Area(const Shape& shape, DOUBLEPOINT o) {
    HOBJ h = mapCreateObject(doc_, 1, 0x7FFC7FFC, 0);
    objects_.push_back(h);
    EXPECT_NE(mapRegisterObject(h, 71111110, 1), 0);
    for (size_t n = 0; n < shape.rings.size(); ++n) {
      if (n > 0) {
        EXPECT_EQ(mapCreateSubject(h), int(n));
      }
      for (const DOUBLEPOINT& p : Corners(shape.rings[n], o)) EXPECT_NE(mapAppendPointPlane(h, p.X, p.Y, int(n)), 0);
    }
    if (!shape.marks.empty()) {
      EXPECT_NE(mapSetMultiPolygonEx(h, 1, 0), 0);
      for (size_t n = 1; n < shape.marks.size(); ++n) mapSetSubjectMultiFlag(h, int(n), shape.marks[n]);
      for (size_t n = 1; n < shape.marks.size(); ++n) EXPECT_EQ(mapGetSubjectMultiFlag(h, int(n)), shape.marks[n]);
    }
    return h;
  }

  // The map's length of the section a-b, measured as a side of a line.
  double GroundLength(DOUBLEPOINT a, DOUBLEPOINT b) {
    HOBJ h = mapCreateObject(doc_, 1, 0x7FFC7FFC, 0);
    objects_.push_back(h);
    EXPECT_NE(mapRegisterObject(h, 62131000, 0), 0);
    mapAppendPointPlane(h, a.X, a.Y, 0);
    mapAppendPointPlane(h, b.X, b.Y, 0);
    return mapSideLength(h, 1, 0);
  }

  HMAP doc_ = 0;
  std::vector<HOBJ> objects_;
};

// What the map answers for a pair, both ways.
struct Answer {
  double ab, ba;          // mapDistanceObject
  double abEx, baEx;      // mapDistanceObjectEx
  DOUBLEPOINT p1, p2;     // A to B: on A, on B
  DOUBLEPOINT q1, q2;     // B to A: on B, on A
};

// shapely on each pair: the distance, the nearest points on A and on B,
// and for each point the map gave (p1, p2, q1, q2) its distance to A's
// boundary, B's boundary, A and B. Empty when shapely cannot be run.
std::vector<std::vector<double>> Shapely(const std::string& folder, const std::vector<std::string>& a,
                                         const std::vector<std::string>& b, const std::vector<Answer>& answers) {
  std::ostringstream rows;
  rows.precision(17);
  for (size_t i = 0; i < a.size(); ++i) {
    const Answer& r = answers[i];
    rows << a[i] << ";" << b[i] << ";";
    for (const DOUBLEPOINT& p : {r.p1, r.p2, r.q1, r.q2}) rows << p.X << " " << p.Y << " ";
    rows << "\n";
  }
  test::WriteText(folder + "/pairs.txt", rows.str());
  test::WriteText(folder + "/judge.py",
                  "import sys\n"
                  "from shapely import wkt\n"
                  "from shapely.geometry import Point\n"
                  "from shapely.ops import nearest_points\n"
                  "for line in open(sys.argv[1]):\n"
                  "  a, b, ps = line.rstrip('\\n').split(';')\n"
                  "  A, B = wkt.loads(a), wkt.loads(b)\n"
                  "  na, nb = nearest_points(A, B)\n"
                  "  out = [A.distance(B), na.x, na.y, nb.x, nb.y]\n"
                  "  v = [float(t) for t in ps.split()]\n"
                  "  for k in range(0, len(v), 2):\n"
                  "    P = Point(v[k], v[k + 1])\n"
                  "    out += [P.distance(A.boundary), P.distance(B.boundary), P.distance(A), P.distance(B)]\n"
                  "  print(' '.join(repr(x) for x in out))\n");
  std::istringstream in(
      test::CommandOutput("/usr/bin/python3 " + folder + "/judge.py " + folder + "/pairs.txt 2>/dev/null"));
  std::vector<std::vector<double>> out;
  for (size_t i = 0; i < a.size(); ++i) {
    std::vector<double> row(5 + 16);
    for (double& v : row)
      if (!(in >> v)) return {};
    out.push_back(row);
  }
  return out;
}

TEST_F(MultiPolygonDistance, EveryContourCountsAndInsideAPolygonIsZero) {
  KST_NEED(test::HavePython3Module("shapely"), "python3-shapely");
  const struct Case {
    const char* what;
    const Shape* object;
    Shape other;
  } cases[] = {
      {"in polygon 2's hole", &kThree, Square(75, 1500)},
      {"in polygon 1's hole", &kThree, Square(100, 1100)},
      {"in the lake", &kIsland, Square(1070, 70)},
      {"in the lake beside the island", &kIsland, Square(1095, 150)},
      {"outside every polygon", &kThree, Square(300, 1250)},
      {"inside polygon 2", &kThree, Square(20, 1420)},
      {"inside polygon 2 beside its hole", &kThree, Square(150, 1500)},
      {"on the island", &kIsland, Square(1150, 150)},
      {"around polygon 3 alone", &kThree, Shape{{{380, 520, 980, 1120}}, {}}},
      {"in a plain polygon's hole", &kHoled, Square(100, 1080)},
      {"inside a plain polygon beside its hole", &kHoled, Square(20, 1100)},
  };
  for (const DOUBLEPOINT origin : {DOUBLEPOINT{6098000, 528000}, DOUBLEPOINT{0, 0}}) {
    SCOPED_TRACE(testing::Message() << "origin " << origin.X << ", " << origin.Y);
    std::vector<std::string> wa, wb;
    std::vector<Answer> answers;
    for (const Case& c : cases) {
      HOBJ a = Area(*c.object, origin), b = Area(c.other, origin);
      Answer r{};
      r.ab = mapDistanceObject(a, b);
      r.ba = mapDistanceObject(b, a);
      r.abEx = mapDistanceObjectEx(a, b, &r.p1, &r.p2);
      r.baEx = mapDistanceObjectEx(b, a, &r.q1, &r.q2);
      answers.push_back(r);
      wa.push_back(Wkt(*c.object, origin));
      wb.push_back(Wkt(c.other, origin));
    }
    const std::vector<std::vector<double>> judged = Shapely(dir_.path(), wa, wb, answers);
    ASSERT_EQ(judged.size(), answers.size());
    for (size_t i = 0; i < answers.size(); ++i) {
      SCOPED_TRACE(cases[i].what);
      const Answer& r = answers[i];
      const std::vector<double>& s = judged[i];
      const double plane = s[0];
      // Each point the map gave, its distances: 0 A's boundary, 1 B's, 2 A, 3 B.
      auto of = [&](int point, int what) { return s[size_t(5 + 4 * point + what)]; };
      if (plane == 0) {
        // One lies inside a polygon of the other: 0 both ways, and both
        // contact points are one point of both objects.
        EXPECT_EQ(r.ab, 0.0);
        EXPECT_EQ(r.ba, 0.0);
        EXPECT_EQ(r.abEx, 0.0);
        EXPECT_EQ(r.baEx, 0.0);
        EXPECT_TRUE(r.p1.X == r.p2.X && r.p1.Y == r.p2.Y);
        EXPECT_TRUE(r.q1.X == r.q2.X && r.q1.Y == r.q2.Y);
        for (int point : {0, 2}) {
          EXPECT_LT(of(point, 2), 1e-6) << "point " << point;
          EXPECT_LT(of(point, 3), 1e-6) << "point " << point;
        }
        continue;
      }
      // The ground length of shapely's nearest pair, both ways.
      const double ground = GroundLength({s[1], s[2]}, {s[3], s[4]});
      ASSERT_GT(ground, 0.0);
      EXPECT_NEAR(ground / plane, 1.0, 5e-3) << "the map's scale";
      // Pairs as near in the plane may lie apart, where the map's scale
      // differs a little.
      EXPECT_NEAR(r.ab, ground, 1e-3) << "shapely " << plane;
      EXPECT_NEAR(r.ba, ground, 1e-3) << "shapely " << plane;
      EXPECT_NEAR(r.abEx, ground, 1e-3);
      EXPECT_NEAR(r.baEx, ground, 1e-3);
      // The contact points lie on the contours, as near as shapely's pair.
      EXPECT_NEAR(std::hypot(r.p1.X - r.p2.X, r.p1.Y - r.p2.Y), plane, 1e-6);
      EXPECT_NEAR(std::hypot(r.q1.X - r.q2.X, r.q1.Y - r.q2.Y), plane, 1e-6);
      EXPECT_LT(of(0, 0), 1e-6) << "A to B: the point on A";
      EXPECT_LT(of(1, 1), 1e-6) << "A to B: the point on B";
      EXPECT_LT(of(2, 1), 1e-6) << "B to A: the point on B";
      EXPECT_LT(of(3, 0), 1e-6) << "B to A: the point on A";
    }
    // The plane distances shapely gives for the first three cases.
    EXPECT_NEAR(judged[0][0], 23, 1e-9);
    EXPECT_NEAR(judged[1][0], 48, 1e-9);
    EXPECT_NEAR(judged[2][0], 18, 1e-9);
    for (HOBJ h : objects_) mapFreeObject(h);
    objects_.clear();
  }
}

}  // namespace
}  // namespace kst
