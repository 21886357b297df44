// The outline around found objects: its walk along one area, around a line,
// across gaps no wider than the step and not across wider ones (GEOS judges
// that the outline contains every object it bridges), and the failures that
// leave the target's metric as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/oracle.h"
#include "geometry/geos_oracle.h"
#include "geometry/kst_contour.h"
#include "objects/kst_objinfo.h"
#include "zone_fixture.h"

namespace kst::test {
namespace {

// Objects handed to the tracer one after another, as a search would.
class Feed : public TContourObjects {
 public:
  explicit Feed(std::vector<Ring> objects) : objects_(std::move(objects)) {}
  bool Seek(TObjectInfo& info, bool first) override {
    if (first) next_ = 0;
    if (next_ >= objects_.size()) return false;
    Fill(info, objects_[next_++]);
    return true;
  }

 private:
  std::vector<Ring> objects_;
  size_t next_ = 0;
};

// A square with corners (x, y) and (x + side, y + side), closed.
Ring Square(double x, double y, double side) {
  return {{x, y}, {x, y + side}, {x + side, y + side}, {x + side, y}, {x, y}};
}

bool Same(const DOUBLEPOINT& a, const DOUBLEPOINT& b, double d = 1e-9) {
  return std::fabs(a.X - b.X) <= d && std::fabs(a.Y - b.Y) <= d;
}

// The outline of a run, read back from the target object.
struct Traced {
  int result = 0;
  Ring outline;
};

Traced Trace(const std::vector<Ring>& objects, double step) {
  Feed feed(objects);
  TObjectInfo target;
  Fill(target, {{-1, -1}, {-2, -2}});
  TContour contour;
  Traced t;
  t.result = contour.Run(feed, target, step);
  t.outline = Contours(target).at(0);
  return t;
}

bool OnOutline(const Ring& outline, const DOUBLEPOINT& p) {
  for (const DOUBLEPOINT& q : outline)
    if (Same(p, q, 1e-6)) return true;
  return false;
}

TEST(Contour, OneAreaIsOutlinedAlongItsBoundaryFromItsLargestX) {
  const Ring square = Square(0, 0, 10);
  Traced t = Trace({square}, 1);
  ASSERT_EQ(t.result, 1);
  ASSERT_EQ(t.outline.size(), 5u);
  // Starts and ends at the first point of largest X.
  EXPECT_TRUE(Same(t.outline.front(), {10, 10}));
  EXPECT_TRUE(Same(t.outline.back(), {10, 10}));
  for (const DOUBLEPOINT& p : square) EXPECT_TRUE(OnOutline(t.outline, p)) << p.X << " " << p.Y;
  // The walk runs counter-clockwise (X up, Y to the right): positive area in
  // the X-Y order of the shoelace formula.
  double twice = 0;
  for (size_t i = 0; i + 1 < t.outline.size(); ++i)
    twice += t.outline[i].Y * t.outline[i + 1].X - t.outline[i + 1].Y * t.outline[i].X;
  EXPECT_GT(twice, 0);
}

TEST(Contour, PointsCloserThanAMillimetreCountAsOne) {
  Ring square = {{0, 0}, {0, 10}, {0, 10.0004}, {10, 10}, {10, 0}, {0.0003, 0}, {0, 0}};
  Traced t = Trace({square}, 1);
  ASSERT_EQ(t.result, 1);
  EXPECT_EQ(t.outline.size(), 5u);
}

TEST(Contour, ALineIsTracedAlongOneSideAndBack) {
  const Ring line = {{0, 0}, {5, 3}, {10, 0}};
  Traced t = Trace({line}, 1);
  ASSERT_EQ(t.result, 1);
  ASSERT_EQ(t.outline.size(), 5u);
  EXPECT_TRUE(Same(t.outline[0], {10, 0}));
  EXPECT_TRUE(Same(t.outline[1], {5, 3}));
  EXPECT_TRUE(Same(t.outline[2], {0, 0}));
  EXPECT_TRUE(Same(t.outline[3], {5, 3}));
  EXPECT_TRUE(Same(t.outline[4], {10, 0}));
}

TEST(Contour, SquaresFartherApartThanTheStepAreNotBridged) {
  // The start lies on the upper square (largest X); the lower one is 5 away.
  Traced t = Trace({Square(0, 0, 10), Square(15, 0, 10)}, 2);
  ASSERT_EQ(t.result, 1);
  for (const DOUBLEPOINT& p : t.outline) EXPECT_GE(p.X, 15 - 1e-9) << p.X << " " << p.Y;
  EXPECT_EQ(t.outline.size(), 5u);
}

TEST(Contour, FailuresLeaveTheTargetAsItWas) {
  struct Case {
    const char* what;
    std::vector<Ring> objects;
    double step;
  } cases[] = {
      {"step below a millimetre", {Square(0, 0, 10)}, 0.0005},
      {"step NaN", {Square(0, 0, 10)}, std::nan("")},
      {"no object", {}, 1},
      {"only single points", {{{1, 1}}, {{2, 2}}}, 1},
      {"only coincident points", {{{1, 1}, {1.0002, 1}, {1, 1.0001}}}, 1},
  };
  for (const Case& c : cases) {
    Traced t = Trace(c.objects, c.step);
    EXPECT_EQ(t.result, 0) << c.what;
    ASSERT_EQ(t.outline.size(), 2u) << c.what;
    EXPECT_TRUE(Same(t.outline[0], {-1, -1})) << c.what;
    EXPECT_TRUE(Same(t.outline[1], {-2, -2})) << c.what;
  }
  // A step of exactly one millimetre is allowed.
  EXPECT_EQ(Trace({Square(0, 0, 10)}, 0.001).result, 1);
}

TEST(Contour, SinglePointsBesideAnAreaAreSkipped) {
  Traced t = Trace({{{50, 50}}, Square(0, 0, 10)}, 1);
  ASSERT_EQ(t.result, 1);
  EXPECT_EQ(t.outline.size(), 5u);
}

class ContourGeos : public ::testing::Test {
 protected:
  void SetUp() override {
    KST_NEED(GeosOracle::Available(), "libgeos-dev (GEOS)");
  }
  // Which of the points lie inside the outline or on it (GEOS contains on
  // the outline widened by 1e-4).
  std::vector<char> Inside(const Ring& outline, const Ring& points) {
    GeosOracle::Geom area = geos_.Buffer(geos_.Polygon({outline}), 1e-4, 8);
    return geos_.Contains(area, points);
  }
  GeosOracle geos_;
};

TEST_F(ContourGeos, TwoSquaresCloserThanTheStepAreEnclosedTogether) {
  const Ring a = Square(0, 0, 10), b = Square(11.5, 2, 10);
  Traced t = Trace({a, b}, 2);
  ASSERT_EQ(t.result, 1);
  EXPECT_TRUE(Same(t.outline.front(), t.outline.back()));
  Ring all = a;
  all.insert(all.end(), b.begin(), b.end());
  std::vector<char> in = Inside(t.outline, all);
  for (size_t i = 0; i < all.size(); ++i) EXPECT_TRUE(in[i]) << all[i].X << " " << all[i].Y;
}

TEST_F(ContourGeos, AClusterIsBridgedOnlyAcrossItsNarrowGaps) {
  // A row of squares along X with gaps of 0.5, 1.5 and 1 between them and
  // one more square 6 below, with a step of 2: the start lies on the top
  // square, so the one apart stays outside.
  std::vector<Ring> cluster = {Square(0, 0, 10), Square(10.5, 3, 10), Square(22, -2, 10), Square(33, 1, 10)};
  const Ring apart = Square(-16, 0, 10);
  std::vector<Ring> objects = {apart};
  objects.insert(objects.end(), cluster.begin(), cluster.end());
  Traced t = Trace(objects, 2);
  ASSERT_EQ(t.result, 1);
  EXPECT_TRUE(Same(t.outline.front(), {43, 11}));
  EXPECT_TRUE(Same(t.outline.back(), {43, 11}));
  for (const Ring& square : cluster) {
    std::vector<char> in = Inside(t.outline, square);
    for (size_t i = 0; i < square.size(); ++i) EXPECT_TRUE(in[i]) << square[i].X << " " << square[i].Y;
  }
  std::vector<char> out = Inside(t.outline, apart);
  for (size_t i = 0; i < apart.size(); ++i) EXPECT_FALSE(out[i]) << apart[i].X << " " << apart[i].Y;
}

TEST_F(ContourGeos, LinesAndAreasOfAnIrregularClusterAreContained) {
  // Random polygons and lines in a 60 x 60 field with a step wide enough to
  // join them; every point of every object lies inside the outline.
  std::vector<Ring> objects;
  unsigned seed = 7;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return double((seed >> 8) % 10000) / 10000.0;
  };
  for (int i = 0; i < 12; ++i) {
    const double cx = 5 + 50 * next(), cy = 5 + 50 * next();
    Ring r;
    const int n = 3 + int(next() * 5);
    for (int k = 0; k < n; ++k) {
      const double a = 2 * kZonePi * k / n, d = 2 + 4 * next();
      r.push_back({cx + d * std::cos(a), cy + d * std::sin(a)});
    }
    if (i % 3) r.push_back(r.front());  // every third object a line
    objects.push_back(r);
  }
  Traced t = Trace(objects, 30);
  ASSERT_EQ(t.result, 1);
  Ring all;
  for (const Ring& r : objects) all.insert(all.end(), r.begin(), r.end());
  std::vector<char> in = Inside(t.outline, all);
  for (size_t i = 0; i < all.size(); ++i) EXPECT_TRUE(in[i]) << all[i].X << " " << all[i].Y;
}

}  // namespace
}  // namespace kst::test
