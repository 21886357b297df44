// The marks a multipolygon gets from its geometry, through the C interface
// on a map of UTM zone 35: a contour inside an even number of the others is
// an outer ring, inside an odd number a hole of the innermost outer ring
// that holds it, whether the marks are built at once or come with the first
// point of an appended contour, and whatever the thread flag. shapely
// (python3-shapely) judges the nesting, the area and the polygons the marks
// make. The plane area (mapSquareInMap) is shapely's; the area on the
// ellipsoid (mapSquare) is too in the zone, and within 1% of it at the
// plane's origin, 500 km west of the zone's meridian.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/map_writer.h"
#include "common/oracle.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "kstmap.h"
#include "platform/kst_text.h"

namespace kst::test {
namespace {

using Ring = std::vector<DOUBLEPOINT>;

// Local coordinates of the UTM fixtures are added to this corner.
constexpr DOUBLEPOINT kUtm{6098000, 528000};

// How near mapSquare comes to the plane area at `base`.
double EllipsoidTolerance(DOUBLEPOINT base) { return base.X == kUtm.X ? 1e-6 : 1e-2; }

// The square X1..X2 x Y1..Y2, closed.
Ring Square(double x1, double x2, double y1, double y2) { return {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}, {x1, y1}}; }

std::vector<Ring> Shifted(std::vector<Ring> rings, DOUBLEPOINT base) {
  for (Ring& r : rings)
    for (DOUBLEPOINT& p : r) p = {base.X + p.X, base.Y + p.Y};
  return rings;
}

// What shapely says of the rings: the marks by nesting (an entry per ring,
// from its polygon's `contains`), the area of the region inside an odd
// number of rings, and whether the polygons that `marks` make (each outer
// ring with the rings marked with its number as holes) are valid, with
// their area.
struct Judged {
  bool ran = false;
  std::vector<int> marks;
  double area = -1;
  int valid = -1;
  double marked = -1;
};

Judged Shapely(const std::string& file, const std::vector<Ring>& rings, const std::vector<int>& marks) {
  std::ostringstream s;
  s.precision(17);
  s << "from functools import reduce\n"
       "from shapely.geometry import Polygon, MultiPolygon\n"
       "rings = [";
  for (const Ring& r : rings) {
    s << "[";
    for (const DOUBLEPOINT& p : r) s << "(" << p.Y << ", " << p.X << "),";
    s << "],";
  }
  s << "]\nmarks = [";
  for (int m : marks) s << m << ",";
  s << "]\n"
       "ps = [Polygon(r) for r in rings]\n"
       "def inside(a, b):\n"
       "  x1, y1, x2, y2 = a.bounds\n"
       "  u1, v1, u2, v2 = b.bounds\n"
       "  return u1 <= x1 and v1 <= y1 and x2 <= u2 and y2 <= v2 and b.contains(a)\n"
       "held = [[j for j in range(len(ps)) if j != i and inside(ps[i], ps[j])] for i in range(len(ps))]\n"
       "depth = [len(h) for h in held]\n"
       "nested = [-1 if i == 0 or depth[i] % 2 == 0 else max(held[i], key=lambda j: depth[j]) for i in range(len(ps))]\n"
       "print(' '.join(str(m) for m in nested))\n"
       "print(repr(reduce(lambda a, b: a.symmetric_difference(b), ps).area))\n"
       "polys = [Polygon(rings[i], [rings[k] for k in range(1, len(rings)) if k != i and marks[k] == i])\n"
       "         for i in range(len(rings)) if i == 0 or marks[i] == -1]\n"
       "m = MultiPolygon(polys)\n"
       "print(int(m.is_valid), repr(m.area))\n";
  WriteText(file, s.str());
  std::istringstream out(CommandOutput("/usr/bin/python3 '" + file + "' 2>&1"));
  Judged j;
  std::string line;
  if (!std::getline(out, line)) return j;
  std::istringstream row(line);
  for (int m; row >> m;) j.marks.push_back(m);
  if (!(out >> j.area >> j.valid >> j.marked)) return j;
  j.ran = j.marks.size() == rings.size();
  return j;
}

// An empty map of UTM zone 35 (plane metres) with the small classifier.
class MultiMarksTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto rsc = SmallClassifier().Build();
    const std::string name = WriteUtm35Map(dir_.path(), std::vector<unsigned char>(rsc.begin(), rsc.end()));
    doc_ = mapOpenDataUn(Utf8ToUtf16(name).c_str(), 0);
    ASSERT_NE(doc_, 0);
  }
  void TearDown() override {
    mapUseInsideThread(1);
    if (doc_) mapCloseData(doc_);
  }

  // An area object of the rings, without a multipolygon block.
  HOBJ Area(const std::vector<Ring>& rings) {
    HOBJ h = mapCreateObject(doc_, 1, 0x7FFC7FFC, 0);
    EXPECT_NE(mapRegisterObject(h, 71111110, 1), 0);
    for (size_t n = 0; n < rings.size(); ++n) {
      if (n > 0) {
        EXPECT_EQ(mapCreateSubject(h), int(n));
      }
      for (const DOUBLEPOINT& p : rings[n]) EXPECT_GT(mapAppendPointPlane(h, p.X, p.Y, int(n)), 0);
    }
    return h;
  }

  static std::vector<int> Marks(HOBJ h) {
    std::vector<int> marks{-1};
    for (int n = 1; n < mapPolyCount(h); ++n) marks.push_back(mapGetSubjectMultiFlag(h, n));
    return marks;
  }

  // The marks built with the thread flag off and on (the same), judged by
  // shapely; `want` (when given) are the marks expected.
  void ExpectNestedMarks(const std::string& name, const std::vector<Ring>& rings, double tolerance,
                         const std::vector<int>& want = {}) {
    SCOPED_TRACE(name);
    std::vector<int> marks[2];
    double area[2], plane[2];
    for (int flag : {0, 1}) {
      mapUseInsideThread(flag);
      HOBJ h = Area(rings);
      ASSERT_EQ(mapSetMultiPolygon(h, 1), 1);
      marks[flag] = Marks(h);
      area[flag] = mapSquare(h);
      plane[flag] = mapSquareInMap(h);
      mapFreeObject(h);
    }
    mapUseInsideThread(1);
    EXPECT_EQ(marks[0], marks[1]) << "the thread flag changes the marks";
    EXPECT_EQ(area[0], area[1]);
    if (!want.empty()) {
      EXPECT_EQ(marks[1], want);
    }
    const Judged j = Shapely(dir_.file("judge.py"), rings, marks[1]);
    ASSERT_TRUE(j.ran) << ReadText(dir_.file("judge.py"));
    EXPECT_EQ(marks[1], j.marks) << "shapely's nesting";
    EXPECT_NEAR(plane[1], j.area, 1e-6 * j.area);
    EXPECT_NEAR(area[1], j.area, tolerance * j.area);
    EXPECT_EQ(j.valid, 1) << "the marked polygons are not valid";
    EXPECT_NEAR(j.marked, j.area, 1e-6 * j.area);
  }

  ScratchDir dir_{"multimarks"};
  HMAP doc_ = 0;
};

// The island: 1000..1300 x 0..300, a lake 1050..1250 x 50..250 in it and
// an island 1100..1200 x 100..200 in the lake.
std::vector<Ring> Island() {
  return {Square(1000, 1300, 0, 300), Square(1050, 1250, 50, 250), Square(1100, 1200, 100, 200)};
}

// An island in a lake is an outer ring of its own, not a second hole of
// the main contour; its area counts.
TEST_F(MultiMarksTest, IslandInALakeBuildsAsAnOuterRing) {
  KST_NEED(HavePython3Module("shapely"), "python3-shapely");
  for (DOUBLEPOINT base : {kUtm, DOUBLEPOINT{0, 0}}) {
    const std::vector<Ring> rings = Shifted(Island(), base);
    ExpectNestedMarks("island at X " + std::to_string(base.X), rings, EllipsoidTolerance(base), {-1, 0, -1});
    HOBJ h = Area(rings);
    ASSERT_EQ(mapSetMultiPolygon(h, 1), 1);
    EXPECT_NEAR(mapSquareInMap(h), 60000, 1e-6);
    mapFreeObject(h);
  }
}

// A contour appended inside the island (its first point decides) is a hole
// of the island, not of the main contour, whether the island's marks were
// given or built, and with the thread flag on or off.
TEST_F(MultiMarksTest, ContourAppendedInsideTheIslandIsItsHole) {
  KST_NEED(HavePython3Module("shapely"), "python3-shapely");
  for (DOUBLEPOINT base : {kUtm, DOUBLEPOINT{0, 0}}) {
    const std::vector<Ring> island = Shifted(Island(), base);
    const Ring hole = Shifted({Square(1130, 1170, 130, 170)}, base)[0];
    for (int flag : {0, 1})
      for (bool built : {false, true}) {
        SCOPED_TRACE(testing::Message() << "at X " << base.X << ", thread flag " << flag << (built ? ", built" : ", given"));
        mapUseInsideThread(flag);
        HOBJ h = Area(island);
        if (built) {
          ASSERT_EQ(mapSetMultiPolygon(h, 1), 1);
        } else {
          ASSERT_EQ(mapSetMultiPolygonEx(h, 1, 0), 1);
          ASSERT_EQ(mapSetSubjectMultiFlag(h, 2, -1), 1);
        }
        ASSERT_EQ(Marks(h), (std::vector<int>{-1, 0, -1}));
        ASSERT_EQ(mapCreateSubject(h), 3);
        for (const DOUBLEPOINT& p : hole) ASSERT_GT(mapAppendPointPlane(h, p.X, p.Y, 3), 0);
        EXPECT_EQ(Marks(h), (std::vector<int>{-1, 0, -1, 2}));
        std::vector<Ring> rings = island;
        rings.push_back(hole);
        const Judged j = Shapely(dir_.file("judge.py"), rings, Marks(h));
        ASSERT_TRUE(j.ran) << ReadText(dir_.file("judge.py"));
        EXPECT_EQ(Marks(h), j.marks) << "shapely's nesting";
        EXPECT_NEAR(mapSquareInMap(h), j.area, 1e-6 * j.area);
        EXPECT_NEAR(mapSquare(h), j.area, EllipsoidTolerance(base) * j.area);
        EXPECT_NEAR(j.area, 58400, 1e-6);
        EXPECT_EQ(j.valid, 1) << "the marked polygons are not valid";
        mapFreeObject(h);
      }
  }
  mapUseInsideThread(1);
}

// Deeper nestings and separate polygons: the parity of the nesting makes
// outer rings and holes, and a hole belongs to the innermost outer ring
// around it wherever that ring stands among the earlier contours.
TEST_F(MultiMarksTest, DeeperNestingAndSeparatePolygonsFollowEvenOdd) {
  KST_NEED(HavePython3Module("shapely"), "python3-shapely");
  // Island in a lake in an island in a lake: four levels and one more.
  const std::vector<Ring> levels{Square(0, 1000, 0, 1000), Square(100, 900, 100, 900), Square(200, 800, 200, 800),
                                 Square(300, 700, 300, 700), Square(400, 600, 400, 600)};
  // Two separate polygons beside the levels, each with holes; the holes of
  // the first follow the second polygon.
  const std::vector<Ring> separate{Square(0, 400, 1500, 1900), Square(500, 900, 1500, 1900),
                                   Square(100, 200, 1600, 1700), Square(250, 350, 1600, 1800),
                                   Square(600, 700, 1600, 1700)};
  std::vector<Ring> both = levels;
  both.insert(both.end(), separate.begin(), separate.end());
  // A big frame around many cells, each a lake, some with an island, some
  // with an island holding a lake with an island, some with two islands;
  // listed level by level, so that a hole's outer ring is seldom the
  // contour just before it. Over 128 contours, so that the marking may
  // split its work among threads.
  std::vector<Ring> lakes, islands, ponds, islets;
  for (int gx = 0; gx < 9; ++gx)
    for (int gy = 0; gy < 9; ++gy) {
      const double x = 100 + gx * 100.0, y = 100 + gy * 100.0;
      lakes.push_back(Square(x + 5, x + 95, y + 5, y + 95));
      switch ((gx + gy) % 3) {
        case 0:
          islands.push_back(Square(x + 15, x + 85, y + 15, y + 85));
          ponds.push_back(Square(x + 25, x + 75, y + 25, y + 75));
          islets.push_back(Square(x + 35, x + 65, y + 35, y + 65));
          break;
        case 1:
          islands.push_back(Square(x + 10, x + 40, y + 10, y + 90));
          islands.push_back(Square(x + 60, x + 90, y + 10, y + 90));
          break;
        default:
          break;
      }
    }
  std::vector<Ring> many{Square(0, 1100, 0, 1100)};
  for (auto* level : {&lakes, &islands, &ponds, &islets}) many.insert(many.end(), level->begin(), level->end());
  ASSERT_GT(many.size(), 129u);
  const struct {
    const char* name;
    std::vector<Ring> rings;
    std::vector<int> want;
  } cases[] = {
      {"four levels and one more", levels, {-1, 0, -1, 2, -1}},
      {"two polygons with holes", separate, {-1, -1, 0, 0, 1}},
      {"levels and separate polygons", both, {-1, 0, -1, 2, -1, -1, -1, 5, 5, 6}},
      {"many cells", many, {}},
  };
  for (const auto& c : cases)
    for (DOUBLEPOINT base : {kUtm, DOUBLEPOINT{0, 0}})
      ExpectNestedMarks(std::string(c.name) + " at X " + std::to_string(base.X), Shifted(c.rings, base),
                        EllipsoidTolerance(base), c.want);
}

}  // namespace
}  // namespace kst::test
