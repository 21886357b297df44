// Heights from a height matrix, in metres: the four methods on a plane of
// every element size (exact), the edge bands, empty elements and bad
// points, and the same grid against GDAL (gdallocationinfo for the
// element holding a point, gdalwarp's bilinear and cubic resampling for
// methods 3 and 4). GDAL's x is our Y and GDAL's y our X.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "common/test_paths.h"
#include "matrix/kst_mtr.h"
#include "matrix/mtr_fixture.h"

using kst::BUILDMTW;
using kst::TMtr;
using kst::test::ScratchDir;
using mtrtest::Record;
using mtrtest::Wide;

namespace {

constexpr double kE = 10.0;      // element size, metres
constexpr double kX0 = 5000.0;   // south edge
constexpr double kY0 = 7000.0;   // west edge

// A plane in stored units: 1 + 2 per row + 3 per column (within a byte).
double Plane(int r, int c) { return 1 + 2 * r + 3 * c; }

// Metres of the plane at a plane point (x, y) of a matrix of `rows` rows in
// `unit` (the element centre coordinates r, c are fractional).
double PlaneAt(double x, double y, int rows, double toMeter) {
  const double r = (kX0 + rows * kE - kE / 2 - x) / kE, c = (y - kY0 - kE / 2) / kE;
  return (1 + 2 * r + 3 * c) * toMeter;
}

TEST(MtrInterp, EveryMethodIsExactOnAPlaneForEveryElementSize) {
  ScratchDir dir("mtr_plane");
  struct Case {
    int bytes, unit;
  } cases[] = {{1, 0}, {2, 1}, {4, 2}, {4, 3}, {8, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.bytes);
    const int columns = 40, rows = 30;
    BUILDMTW b = Record(columns, rows, kE, k.bytes, k.unit, kX0, kY0);
    TMtr m;
    ASSERT_EQ(m.Create(Wide(dir.file("p.mtw")).c_str(), &b, nullptr), 1);
    mtrtest::Fill(m, Plane);
    m.Minimum(Plane(0, 0));
    m.Maximum(Plane(rows - 1, columns - 1));
    const double toMeter = m.HeightUnitToMeter(1);
    std::mt19937 random(k.bytes * 10 + k.unit);
    std::uniform_real_distribution<double> fx(kX0 + 3 * kE, kX0 + (rows - 2) * kE);
    std::uniform_real_distribution<double> fy(kY0 + 2 * kE, kY0 + (columns - 3) * kE);
    for (int n = 0; n < 300; ++n) {
      const double x = fx(random), y = fy(random);
      const double expected = PlaneAt(x, y, rows, toMeter);
      for (int method = 2; method <= 4; ++method) {
        double h = 0;
        ASSERT_EQ(m.GetInterpValue(method, x, y, h, nullptr), 1) << method;
        EXPECT_NEAR(h, expected, 1e-9) << method << " at " << x << ", " << y;
      }
      double h = 0;
      ASSERT_EQ(m.GetInterpValue(1, x, y, h, nullptr), 1);
      const int row = int((kX0 + rows * kE - x) / kE), column = int((y - kY0) / kE);
      EXPECT_NEAR(h, Plane(row, column) * toMeter, 1e-12);
    }
    // An element centre gives that element's height by methods 3 and 4.
    const double cx = kX0 + rows * kE - 10.5 * kE, cy = kY0 + 12.5 * kE;
    for (int method = 3; method <= 4; ++method) {
      double h = 0;
      ASSERT_EQ(m.GetInterpValue(method, cx, cy, h, nullptr), 1);
      EXPECT_NEAR(h, Plane(10, 12) * toMeter, 1e-12);
    }
    m.Close();
  }
}

TEST(MtrInterp, EdgeBandsEmptyElementsAndBadPoints) {
  ScratchDir dir("mtr_edges");
  const int columns = 20, rows = 20;
  BUILDMTW b = Record(columns, rows, kE, 4, 0, kX0, kY0);
  TMtr m;
  ASSERT_EQ(m.Create(Wide(dir.file("e.mtw")).c_str(), &b, nullptr), 1);
  // A bowl, so a blend differs from the element's own height.
  const auto bowl = [](int r, int c) { return double((r - 9) * (r - 9) + (c - 8) * (c - 8)); };
  mtrtest::Fill(m, bowl);
  m.Minimum(0);
  m.Maximum(1000);
  const double north = kX0 + rows * kE, east = kY0 + columns * kE;
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    int method;
    double x, y;
    int result;
    double height;
  } cases[] = {
      {"south edge line, bilinear", 3, kX0, kY0 + 55, 0, -111111},
      {"west edge line, cubic", 4, kX0 + 55, kY0, 0, -111111},
      {"north of the matrix", 3, north + 1, kY0 + 55, 0, -111111},
      {"bilinear band at the north", 3, north - 2, kY0 + 55, 1, bowl(0, 5)},
      {"bilinear band at the east", 3, kX0 + 105, east - 12, 1, bowl(9, 18)},
      {"cubic band at the south", 4, kX0 + 22, kY0 + 55, 1, bowl(17, 5)},
      {"cubic band at the west", 4, kX0 + 105, kY0 + 12, 1, bowl(9, 0)},
      {"method 0", 0, kX0 + 105, kY0 + 105, 0, -111111},
      {"method 5", 5, kX0 + 105, kY0 + 105, 0, -111111},
      {"NaN point", 3, nan, kY0 + 55, 0, -111111},
      {"NaN point, nearest", 1, kX0 + 55, nan, 0, -111111},
      {"NaN point, triangle", 2, nan, nan, 0, -111111},
      {"infinite point", 4, inf, kY0 + 55, 0, -111111},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double h = 12345;
    EXPECT_EQ(m.GetInterpValue(c.method, c.x, c.y, h, nullptr), c.result);
    EXPECT_DOUBLE_EQ(h, c.height);
  }
  // One empty element among the sixteen: no cubic height; no bilinear
  // blend over it either, while a blend of four stored values stands.
  const double x = north - 10.3 * kE, y = kY0 + 10.4 * kE;  // r = 9.8, c = 9.9
  double h = 0;
  ASSERT_EQ(m.GetInterpValue(4, x, y, h, nullptr), 1);
  ASSERT_EQ(m.GetInterpValue(3, x, y, h, nullptr), 1);
  m.TRmf::PutPoint(int(m.PseudoCode()), 8, 8);
  EXPECT_EQ(m.GetInterpValue(4, x, y, h, nullptr), 0);
  EXPECT_DOUBLE_EQ(h, -111111);
  EXPECT_EQ(m.GetInterpValue(3, x, y, h, nullptr), 1);
  m.TRmf::PutPoint(int(m.PseudoCode()), 9, 10);
  EXPECT_EQ(m.GetInterpValue(3, x, y, h, nullptr), 0);
  EXPECT_EQ(m.GetInterpValue(1, north - 9.5 * kE, kY0 + 10.5 * kE, h, nullptr), 0);
  // Single elements: outside, empty, negative and huge positions.
  EXPECT_EQ(m.GetPoint(h, 9, 10, nullptr), 0);
  EXPECT_DOUBLE_EQ(h, -111111);
  for (int bad : {-1, 20, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(m.GetPoint(h, bad, 0, nullptr), 0);
    EXPECT_EQ(m.GetPoint(h, 0, bad, nullptr), 0);
  }
  m.Close();
  EXPECT_EQ(m.GetInterpValue(3, kX0 + 105, kY0 + 105, h, nullptr), 0);
  EXPECT_EQ(m.GetPoint(h, 1, 1, nullptr), 0);
}

// ---- Against GDAL ------------------------------------------------------------------------

// A relief in centimetres around 0, small enough that GDAL's resampling,
// which works in single precision, keeps 1e-6 m.
double Relief(int r, int c) {
  return std::round(60 * std::sin(r * 0.13) + 50 * std::cos(c * 0.07) + 0.001 * r * c - 40);
}

struct GdalPoint {
  double x, y, z;  // our X, our Y, metres
};

// The points of an XYZ file written by GDAL (x y z per line, GDAL order).
std::vector<GdalPoint> ReadXyz(const std::string& path) {
  std::vector<GdalPoint> points;
  std::ifstream in(path);
  double gx, gy, z;
  while (in >> gx >> gy >> z) points.push_back({gy, gx, z});
  return points;
}

class MtrGdal : public ::testing::Test {
 protected:
  static constexpr int kColumns = 300, kRows = 280;
  void SetUp() override {
    for (const char* tool : {"gdal_translate", "gdalwarp", "gdallocationinfo"}) {
      KST_NEED(kst::test::HasProgram(tool), std::string("gdal-bin (") + tool + ")");
    }
    BUILDMTW b = Record(kColumns, kRows, kE, 4, 2, kX0, kY0);
    ASSERT_EQ(m_.Create(Wide(dir_.file("g.mtw")).c_str(), &b, nullptr), 1);
    mtrtest::Fill(m_, Relief);
    m_.Minimum(-1000);
    m_.Maximum(100000);
    m_.Close();
    ASSERT_EQ(m_.Open(Wide(dir_.file("g.mtw")).c_str()), 1);
    mtrtest::WriteAsciiGrid(dir_.file("g.asc"), m_, Relief);
    tif_ = dir_.file("g.tif");
    std::string cmd = "gdal_translate -q -ot Float64 -co TILED=YES " + dir_.file("g.asc") + " " + tif_;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    // The stored centimetres as integers, which GDAL prints exactly.
    mtrtest::WriteAsciiGrid(dir_.file("u.asc"), m_, Relief, false);
    units_ = dir_.file("u.tif");
    cmd = "gdal_translate -q -ot Int32 -co TILED=YES " + dir_.file("u.asc") + " " + units_;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  // Our height at (x, y) by a method, or NaN.
  double Ours(int method, double x, double y) {
    double h;
    return m_.GetInterpValue(method, x, y, h, nullptr) ? h : std::numeric_limits<double>::quiet_NaN();
  }
  // Whether (x, y) lies clear of the edge bands of methods 3 and 4.
  static bool Inner(double x, double y) {
    return x > kX0 + 3 * kE && x < kX0 + (kRows - 2) * kE && y > kY0 + 2 * kE && y < kY0 + (kColumns - 3) * kE;
  }
  ScratchDir dir_{"mtr_gdal"};
  TMtr m_;
  std::string tif_, units_;
};

TEST_F(MtrGdal, NearestElementEqualsGdallocationinfo) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> fx(kX0 + 0.01, kX0 + kRows * kE - 0.01);
  std::uniform_real_distribution<double> fy(kY0 + 0.01, kY0 + kColumns * kE - 0.01);
  std::vector<std::pair<double, double>> points;
  std::ostringstream list;
  list.precision(17);
  for (int n = 0; n < 3000; ++n) {
    points.push_back({fx(random), fy(random)});
    list << points.back().second << " " << points.back().first << "\n";
  }
  kst::test::WriteText(dir_.file("pts.txt"), list.str());
  const std::string out = kst::test::CommandOutput("gdallocationinfo -valonly -geoloc " + units_ + " < " +
                                                   dir_.file("pts.txt"));
  std::istringstream values(out);
  int compared = 0;
  for (const auto& p : points) {
    double z;
    ASSERT_TRUE(values >> z);
    EXPECT_DOUBLE_EQ(std::round(Ours(1, p.first, p.second) * 100), z) << p.first << ", " << p.second;
    ++compared;
  }
  EXPECT_EQ(compared, 3000);
}

TEST_F(MtrGdal, BilinearAndCubicEqualGdalwarpAwayFromTheEdge) {
  struct Case {
    int method;
    const char* resampling;
  } cases[] = {{3, "bilinear"}, {4, "cubic"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resampling);
    // A lattice of target pixel centres 3.7 m apart, shifted off the grid.
    char te[200];
    std::snprintf(te, sizeof te, "-te %.3f %.3f %.3f %.3f -tr 3.7 3.7", kY0 + 0.37, kX0 + 0.91,
                  kY0 + 0.37 + 3.7 * 800, kX0 + 0.91 + 3.7 * 750);
    const std::string warped = dir_.file("w.tif"), xyz = dir_.file("w.xyz");
    const std::string cmd = std::string("gdalwarp -q -overwrite -r ") + c.resampling +
                            " -ot Float64 -wt Float64 " + te + " " + tif_ + " " + warped +
                            " && gdal_translate -q -of XYZ " + warped + " " + xyz;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const std::vector<GdalPoint> points = ReadXyz(xyz);
    ASSERT_GT(points.size(), 500000u);
    int compared = 0;
    double worst = 0;
    for (const GdalPoint& p : points) {
      if (!Inner(p.x, p.y)) continue;
      const double ours = Ours(c.method, p.x, p.y);
      ASSERT_FALSE(std::isnan(ours)) << p.x << ", " << p.y;
      worst = std::max(worst, std::fabs(ours - p.z));
      ++compared;
    }
    EXPECT_GT(compared, 400000);
    EXPECT_LT(worst, 1e-6);
  }
}

}  // namespace
