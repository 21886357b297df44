// Heights from a point matrix by the eight-sector rule: the radius from the
// density, exact hits within 5 mm, equal heights counted once, the sector
// boundaries, the block-grid square, the radius doubling, and random
// queries against a reference that walks every point without blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/test_paths.h"
#include "matrix/kst_mtd.h"
#include "platform/kst_text.h"

namespace kst {
namespace {

// 96 x 48 elements of 10 m from (1000, 2000); point blocks of 80 m, 12 x 6,
// exactly covering the frame 1000..1960 x 2000..2480.
constexpr double kX0 = 1000, kY0 = 2000, kNorth = 1960, kEast = 2480, kSide = 80;
constexpr int kRows = 12, kColumns = 6;

struct Point {
  double x, y, z;
};

class MtdHeightTest : public ::testing::Test {
 protected:
  // A point matrix of these points and density, closed and reopened.
  TMtd& Matrix(const std::vector<Point>& points, double density) {
    const std::u16string name = Utf8ToUtf16(dir_.file("h" + std::to_string(++files_) + ".mtd"));
    BUILDMTL b{};
    b.Length = 160;
    b.X1 = kX0;
    b.Y1 = kY0;
    b.X2 = kNorth;
    b.Y2 = kEast;
    b.ElementInPlane = 10;
    b.LayerCount = 1;
    b.LayerSizeBytes = 4;
    b.Scale = 10000;
    b.BlockSide = 64;
    std::vector<int> capacities(kRows * kColumns, 0);
    for (const Point& p : points) ++capacities[size_t(Row(p.x) * kColumns + Column(p.y))];
    capacities[0] += 1;  // never all zero
    {
      TMtd mtd;
      EXPECT_EQ(mtd.CreateByBlockPointCount(name.c_str(), &b, capacities.data(), nullptr), 1) << mtd.Error();
      for (const Point& p : points) {
        const XYZC q{p.x, p.y, p.z, 0};
        EXPECT_EQ(mtd.PutPlaneMtdDot(&q), 1);
      }
      mtd.ModelDensity(density);
    }
    mtd_ = std::make_unique<TMtd>();
    EXPECT_EQ(mtd_->Open(name.c_str(), 0x80000000u), 1) << mtd_->Error();
    return *mtd_;
  }
  static int Row(double x) { return x == kX0 ? kRows - 1 : int((kNorth - x) / kSide); }
  static int Column(double y) { return y == kEast ? kColumns - 1 : int((y - kY0) / kSide); }
  static double Height(TMtd& mtd, double x, double y) {
    double h = 0;
    return mtd.GetPlaneMtdHeight(h, x, y) ? h : -111111.0;
  }

  test::ScratchDir dir_{"mtd_height"};
  int files_ = 0;
  std::unique_ptr<TMtd> mtd_;
};

TEST_F(MtdHeightTest, TheRadiusComesFromTheDensity) {
  TMtd& mtd = Matrix({{1500, 2200, 1}}, 0.32);
  EXPECT_NEAR(mtd.InitialCircleRadius(), 10.0, 1e-12);
  struct Case {
    double density, radius;
  } cases[] = {{0.32, 10.0}, {32, 1.0}, {0.02, 40.0}, {0, -1}, {-3, -1}, {1e6, -1}, {NAN, -1}};
  for (const Case& c : cases) {
    mtd.ModelDensity(c.density);
    EXPECT_NEAR(mtd.SetCircleRadius(), c.radius, 1e-12) << c.density;
  }
}

TEST_F(MtdHeightTest, SectorsEqualHeightsAndExactHits) {
  const double qx = 1500, qy = 2200;
  // Points on whole millimetres, as they are stored.
  const auto at = [&](double degrees, double d, double z) {
    const double a = degrees * M_PI / 180;
    return Point{std::round((qx + d * std::sin(a)) * 1000) / 1000, std::round((qy + d * std::cos(a)) * 1000) / 1000,
                 z};
  };
  // The mean of a nearest and a second group (the third point farther in
  // the nearest one's sector).
  const auto pair = [&](double degrees, double second) {
    const Point a = at(degrees, 1, 5), b = at(second, 2, 50);
    const double da = std::hypot(a.x - qx, a.y - qy), db = std::hypot(b.x - qx, b.y - qy);
    return (5 / da + 50 / db) / (1 / da + 1 / db);
  };
  struct Case {
    const char* what;
    std::vector<Point> points;
    double x, y, expected;
  } cases[] = {
      {"equal heights once, at the nearer distance",
       {{qx, qy + 1, 10}, {qx + 2, qy, 10}, {qx, qy - 2, 20}, {qx, qy + 5, 99}},
       qx, qy, (10.0 / 1 + 20.0 / 2) / (1.0 / 1 + 1.0 / 2)},
      {"a point within 5 mm gives its height", {{qx, qy + 1, 10}, {qx + 2, qy, 30}}, qx + 0.004, qy + 1, 10},
      {"6 mm is no exact hit", {{qx, qy + 1, 10}, {qx + 2, qy, 30}}, qx + 0.006, qy + 1,
       (10 / 0.006 + 30 / std::hypot(2 - 0.006, 1)) / (1 / 0.006 + 1 / std::hypot(2 - 0.006, 1))},
      // Due north is sector 2: a point at 80 degrees (sector 1) counts too,
      // one at 100 degrees (sector 2, farther) does not.
      {"due north in sector 2", {at(90, 1, 5), at(80, 2, 50), at(100, 1.5, 70)}, qx, qy, pair(90, 80)},
      {"due west in sector 4", {at(180, 1, 5), at(170, 2, 50), at(190, 1.5, 70)}, qx, qy, pair(180, 170)},
      {"due south in sector 6", {at(270, 1, 5), at(260, 2, 50), at(280, 1.5, 70)}, qx, qy, pair(270, 260)},
      {"one point", {at(33, 4, -17.5)}, qx, qy, -17.5},
      {"a point at the radius does not count", {{qx, qy + 10, 5}, at(200, 3, 8)}, qx, qy, 8},
  };
  for (const Case& c : cases) {
    TMtd& mtd = Matrix(c.points, 0.32);
    EXPECT_NEAR(Height(mtd, c.x, c.y), c.expected, 1e-9) << c.what;
    EXPECT_NEAR(mtd.CircleRadius(), 10.0, 1e-12);
  }
}

TEST_F(MtdHeightTest, TheSquareMustLieOnTheGridAndTheRadiusDoubles) {
  // Near the southern edge the square leaves the grid at every radius.
  TMtd& edge = Matrix({{1003, 2200, 4}, {1006, 2201, 6}}, 0.32);
  double h = 0;
  EXPECT_EQ(edge.GetPlaneMtdHeight(h, 1005, 2200), 0);
  EXPECT_EQ(h, -111111.0);
  EXPECT_EQ(Height(edge, 1500, 2475), -111111.0);  // near the eastern edge
  // One point 100 m away: found when the radius has doubled to 128 m.
  TMtd& far = Matrix({{1480, 2340, 12}}, 32);
  EXPECT_NEAR(Height(far, 1480, 2240), 12, 1e-9);
  EXPECT_NEAR(far.CircleRadius(), 1.0, 1e-12);
  // Beyond reach of any square on the grid: no height.
  TMtd& none = Matrix({{1950, 2010, 12}}, 32);
  EXPECT_EQ(none.GetPlaneMtdHeight(h, 1200, 2400), 0);
  EXPECT_EQ(none.Error(), 0);
  // Outside the frame and NaN.
  EXPECT_EQ(Height(none, 999, 2100), -111111.0);
  EXPECT_EQ(Height(none, NAN, 2100), -111111.0);
  none.Close();
  EXPECT_EQ(none.GetPlaneMtdHeight(h, 1200, 2400), 0);
  EXPECT_EQ(none.Error(), 60006);
}

// The rule over every point, without blocks: the reference.
double Reference(const std::vector<Point>& points, double x, double y, double r0) {
  if (!(x >= kX0 && x <= kNorth && y >= kY0 && y <= kEast)) return -111111.0;
  const double longer = std::max(kNorth - kX0, kEast - kY0);
  for (double r = r0; r < longer; r *= 2) {
    if (int((kNorth - (x + r)) / kSide) < 0 || int((y - r - kY0) / kSide) < 0 ||
        int((kNorth - (x - r)) / kSide) >= kRows || int((y + r - kY0) / kSide) >= kColumns)
      continue;
    double sd[8], sh[8];
    for (int s = 0; s < 8; ++s) sd[s] = r, sh[s] = -111111.0;
    for (const Point& p : points) {
      const double d = std::hypot(p.x - x, p.y - y);
      if (d <= 0.005) return p.z;
      double a = std::atan2(p.x - x, p.y - y);
      if (a < 0) a += 2 * M_PI;
      const int s = std::min(int(a / (M_PI / 4)), 7);
      if (d < sd[s]) sd[s] = d, sh[s] = p.z;
    }
    double sum = 0, weight = 0;
    int groups = 0;
    double only = 0;
    for (int s = 0; s < 8; ++s) {
      if (sh[s] == -111111.0) continue;
      double d = sd[s];
      for (int t = s + 1; t < 8; ++t)
        if (sh[t] == sh[s]) d = std::min(d, sd[t]), sh[t] = -111111.0;
      ++groups;
      only = sh[s];
      sum += sh[s] / d;
      weight += 1 / d;
    }
    if (groups == 1) return only;
    if (groups > 1) return sum / weight;
  }
  return -111111.0;
}

TEST_F(MtdHeightTest, RandomQueriesAgreeWithTheRuleOverEveryPoint) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> x(kX0, kNorth), y(kY0, kEast), z(-40, 300);
  std::vector<Point> points;
  for (int i = 0; i < 3000; ++i)
    points.push_back({std::round(x(random) * 1000) / 1000, std::round(y(random) * 1000) / 1000,
                      std::round(z(random) * 1000) / 1000});
  const double density = 3000 / ((kNorth - kX0) * (kEast - kY0));
  TMtd& mtd = Matrix(points, density);
  const double r0 = std::sqrt(32 / density);
  int answered = 0;
  for (int q = 0; q < 600; ++q) {
    const double qx = x(random), qy = y(random);
    const double want = Reference(points, qx, qy, r0);
    const double got = Height(mtd, qx, qy);
    ASSERT_NEAR(got, want, 1e-9) << qx << " " << qy;
    if (got != -111111.0) ++answered;
  }
  // Queries within 3 mm of stored points whose square lies on the grid.
  int hits = 0;
  for (int q = 0; q < 200; ++q) {
    const Point& p = points[size_t(q)];
    if (Reference(points, p.x + 0.003, p.y, r0) == -111111.0) continue;
    EXPECT_NEAR(Height(mtd, p.x + 0.003, p.y), p.z, 1e-9);
    ++hits;
  }
  EXPECT_GT(hits, 100);
  EXPECT_GT(answered, 400);
}

}  // namespace
}  // namespace kst
