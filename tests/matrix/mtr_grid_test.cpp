// Triangle heights of a whole grid of plane points read at once
// (TMtr::GetTriangleHeights) against the single-point query
// (GetInterpValue method 2) at every point of the grid: every element
// size, matrices of several blocks, elements below the minimum, points on
// and beyond the edges, NaN coordinates; and bands of one grid read by
// several threads at once against the grid read whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <thread>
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

// Threads reading bands of rows of one grid at the same time share the
// matrix's block pool: each band equals the same rows of the whole read,
// and the error code stays as it was; so does one read whose bands a
// runner spreads over threads.
TEST(MtrGrid, BandsReadByManyThreadsEqualTheWholeGrid) {
  ScratchDir dir("mtr_grid_threads");
  BUILDMTW b = Record(530, 460, kE, 4, 2, kX0, kY0);
  TMtr m;
  ASSERT_EQ(m.Create(Wide(dir.file("t.mtw")).c_str(), &b, nullptr), 1);
  mtrtest::Fill(m, [](int r, int c) { return (r * 7 + c * 13) % 23 == 0 ? 5.0 : double((r * 31 + c * 17) % 97 + 10); });
  m.Minimum(10);
  m.Maximum(120);
  ASSERT_GT(m.BlockStringCount() * m.BlockColumnCount(), 4) << "more blocks than the pool's slots";
  std::vector<double> xs, ys;
  for (double x = kX0 - 4; x < kX0 + 460 * kE + 8; x += 3.7) xs.push_back(x);
  for (double y = kY0 - 4; y < kY0 + 530 * kE + 8; y += 4.3) ys.push_back(y);
  std::reverse(xs.begin(), xs.end());  // north first, as a window's rows
  const int rows = int(xs.size()), columns = int(ys.size());
  std::vector<double> whole(size_t(rows) * columns);
  ASSERT_EQ(m.GetTriangleHeights(xs.data(), rows, ys.data(), columns, whole.data(), nullptr), 1);
  m.Error(7);
  for (int threads : {2, 8}) {
    SCOPED_TRACE(threads);
    std::vector<double> bands(whole.size(), -1);
    const int bandRows = 17;
    const int bandCount = (rows + bandRows - 1) / bandRows;
    std::vector<int> answers(size_t(bandCount), -1);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
      pool.emplace_back([&, t] {
        for (int band = t; band < bandCount; band += threads) {
          const int first = band * bandRows, count = std::min(bandRows, rows - first);
          answers[size_t(band)] = m.GetTriangleHeights(xs.data() + first, count, ys.data(), columns,
                                                       bands.data() + size_t(first) * columns, nullptr);
        }
      });
    for (std::thread& t : pool) t.join();
    for (int a : answers) EXPECT_EQ(a, 1);
    for (size_t k = 0; k < whole.size(); ++k) ASSERT_TRUE(Same(bands[k], whole[k])) << "row " << k / columns;
    EXPECT_EQ(m.Error(), 7);
    // One read whose bands of rows the caller's runner spreads over
    // threads, each taking every threads-th band.
    std::vector<double> spread(whole.size(), -1);
    size_t ran = 0;
    const TMtr::BandRunner runner = [&](size_t count, const std::function<void(size_t)>& job) {
      ran = count;
      std::vector<std::thread> team;
      for (int t = 0; t < threads; ++t)
        team.emplace_back([&, t] {
          for (size_t i = size_t(t); i < count; i += size_t(threads)) job(i);
        });
      for (std::thread& t : team) t.join();
    };
    ASSERT_EQ(m.GetTriangleHeights(xs.data(), rows, ys.data(), columns, spread.data(), nullptr, runner), 1);
    EXPECT_GT(ran, size_t(1));
    for (size_t k = 0; k < whole.size(); ++k) ASSERT_TRUE(Same(spread[k], whole[k])) << "row " << k / columns;
  }
  m.Close();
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
