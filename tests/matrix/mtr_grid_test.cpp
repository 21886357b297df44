// Triangle heights of a whole grid of plane points read at once
// (TMtr::GetTriangleHeights) against the single-point query
// (GetInterpValue method 2) at every point of the grid: every element
// size, matrices of several blocks, elements below the minimum, points on
// and beyond the edges, NaN coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "common/test_paths.h"
#include "matrix/kst_mtr.h"
#include "matrix/mtr_fixture.h"

using kst::BUILDMTW;
using kst::TMtr;
using kst::test::ScratchDir;
using mtrtest::Record;
using mtrtest::Wide;

namespace {

constexpr double kE = 10.0;
constexpr double kX0 = 5000.0, kY0 = 7000.0;

bool Same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(MtrGrid, EqualsTheSinglePointQueryEverywhere) {
  ScratchDir dir("mtr_grid");
  struct Case {
    int bytes, unit, columns, rows;
  } cases[] = {{1, 0, 37, 29}, {2, 1, 300, 270}, {4, 2, 530, 260}, {8, 1, 70, 300}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.bytes);
    BUILDMTW b = Record(k.columns, k.rows, kE, k.bytes, k.unit, kX0, kY0);
    TMtr m;
    ASSERT_EQ(m.Create(Wide(dir.file("g" + std::to_string(k.bytes) + ".mtw")).c_str(), &b, nullptr), 1);
    // Hills in 1..120, with a scatter of elements at 5, below the minimum.
    const auto hills = [](int r, int c) {
      if ((r * 7 + c * 13) % 23 == 0) return 5.0;
      return std::floor(60 + 50 * std::sin(r * 0.21) * std::cos(c * 0.17));
    };
    mtrtest::Fill(m, [&](int r, int c) { return k.bytes == 8 ? hills(r, c) + 0.25 * (r % 3) : hills(r, c); });
    m.Minimum(10);
    m.Maximum(120);
    // Grid rows and columns: beyond each edge, on each edge line, element
    // centres, arbitrary fractions and NaN.
    const double north = kX0 + k.rows * kE, east = kY0 + k.columns * kE;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> xs{kX0 - 3, kX0, north, north + 0.5, nan}, ys{kY0 - 1, kY0, east, east + 4, nan};
    for (double x = kX0 + 0.37; x < north; x += 7.3) xs.push_back(x);
    for (double y = kY0 + 0.11; y < east; y += 6.1) ys.push_back(y);
    for (int r = 0; r < k.rows; r += 9) xs.push_back(north - (r + 0.5) * kE);
    std::vector<double> heights(xs.size() * ys.size(), 0);
    ASSERT_EQ(m.GetTriangleHeights(xs.data(), int(xs.size()), ys.data(), int(ys.size()), heights.data(), nullptr),
              1);
    int found = 0, missing = 0;
    for (size_t i = 0; i < xs.size(); ++i)
      for (size_t j = 0; j < ys.size(); ++j) {
        double h = 0;
        const int ok = m.GetInterpValue(2, xs[i], ys[j], h, nullptr);
        const double got = heights[i * ys.size() + j];
        ASSERT_TRUE(Same(got, h)) << xs[i] << ", " << ys[j] << ": " << got << " against " << h;
        (ok ? found : missing) += 1;
      }
    // Both answers occur, so the comparison covers heights and their absence.
    EXPECT_GT(found, 1000);
    EXPECT_GT(missing, 50);
    m.Close();
  }
}

TEST(MtrGrid, RefusesBadArguments) {
  ScratchDir dir("mtr_grid_bad");
  BUILDMTW b = Record(10, 10, kE, 4, 0, kX0, kY0);
  TMtr m;
  ASSERT_EQ(m.Create(Wide(dir.file("b.mtw")).c_str(), &b, nullptr), 1);
  const double xs[1] = {kX0 + 5}, ys[1] = {kY0 + 5};
  double h = 0;
  EXPECT_EQ(m.GetTriangleHeights(nullptr, 1, ys, 1, &h, nullptr), 0);
  EXPECT_EQ(m.GetTriangleHeights(xs, 1, nullptr, 1, &h, nullptr), 0);
  EXPECT_EQ(m.GetTriangleHeights(xs, 1, ys, 1, nullptr, nullptr), 0);
  EXPECT_EQ(m.GetTriangleHeights(xs, 0, ys, 1, &h, nullptr), 0);
  EXPECT_EQ(m.GetTriangleHeights(xs, 1, ys, -1, &h, nullptr), 0);
  m.Close();
}

}  // namespace
