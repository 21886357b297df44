// Height profiles, lengths over the relief and the visibility of one point
// from another, over surfaces given as functions of the plane point.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "document/kst_visibility.h"
#include "relief_fixture.h"

namespace kst {
namespace {

using test::kNoHeight;
using test::ReliefTest;

TEST(HeightArray, FillsTheGaps) {
  const double E = kNoHeight;
  struct Case {
    std::vector<double> in, out;
  } cases[] = {
      {{E, 5, E, E, 9, E}, {5, 5, 7, 7, 9, 9}},
      {{E, E, E}, {0, 0, 0}},
      {{E, E, 3}, {3, 3, 3}},
      {{4, E, E}, {4, 4, 4}},
      {{1, E, 3, E, 7}, {1, 2, 3, 5, 7}},
      {{-2, 6}, {-2, 6}},
      {{E}, {0}},
  };
  for (const Case& c : cases) {
    std::vector<double> h = c.in;
    relief::HeightArray(h.data(), int(h.size()));
    EXPECT_EQ(h, c.out);
  }
  double one = E;
  relief::HeightArray(&one, 0);
  EXPECT_EQ(one, E) << "a count below 1 does nothing";
  relief::HeightArray(nullptr, 3);
}

class Visibility : public ReliefTest {
 protected:
  int Seen(DOUBLEPOINT from, DOUBLEPOINT to, double height) {
    return mapVisibilityFromPoint(handle_, &from, &to, height);
  }
};

TEST_F(Visibility, HorizonOnFlatGround) {
  // Elements of 20 km: no sample between the points, so only the horizon
  // 4120 (sqrt(10 + 0.01) + sqrt(0.01)) = 13446 m decides.
  Matrix(DFRAME{-50000, -50000, 50000, 50000}, 20000);
  Relief([](double, double) { return 0.0; });
  EXPECT_EQ(Seen({0, 0}, {13000, 0}, 10), 1);
  EXPECT_EQ(Seen({0, 0}, {0, -13400}, 10), 1);
  EXPECT_EQ(Seen({0, 0}, {13500, 0}, 10), 0);
  EXPECT_EQ(Seen({0, 0}, {-9600, 9600}, 10), 0);
  EXPECT_EQ(Seen({0, 0}, {0, 0}, 10), 0) << "a target at the observation point";
  EXPECT_TRUE(messages_.empty());
}

TEST_F(Visibility, Ridge) {
  // Flat ground with a ridge on the sample halfway; the observer 10 m up.
  // The target's slope with the earth's curvature:
  auto slope = [](double d) { return (0 - d * d / 12735116.9938 - 10) / std::sqrt(d * d + 0.001); };
  Matrix(DFRAME{-5000, -5000, 5000, 5000}, 10);
  double ridge = 0, at = 0;
  Relief([&](double x, double) { return std::fabs(x - at) < 5 ? ridge : 0.0; });
  struct Case {
    double distance, above;  // ridge slope above the target's
    int seen;
  } cases[] = {
      {500, -1, 1},       // no ridge in the way
      {500, 0.0005, 1},   // grazing within 0.001 and nearer than 1000 m
      {500, 0.0025, 0},   // above the line of sight
      {2000, 0.0005, 0},  // grazing, but 1000 m or farther
  };
  for (const Case& c : cases) {
    at = c.distance / 2;
    ridge = c.above < 0 ? 0.0 : 10 + at * (slope(c.distance) + c.above);
    EXPECT_EQ(Seen({0, 0}, {c.distance, 0}, 10), c.seen) << c.distance << " " << c.above;
  }
}

TEST_F(Visibility, MissingHeights) {
  Matrix(DFRAME{0, 0, 1000, 1000}, 10);
  Relief([](double x, double y) { return x < 900 ? 50.0 : kNoHeight; });
  struct Case {
    DOUBLEPOINT from, to;
    int message;
  } cases[] = {
      {{-300, -300}, {-100, -100}, 182},  // no height matrix under the segment
      {{950, 500}, {100, 100}, 180},      // the observer without height
      {{100, 100}, {950, 500}, 181},      // the target without height
  };
  for (const Case& c : cases) {
    messages_.clear();
    EXPECT_EQ(Seen(c.from, c.to, 2), 0);
    EXPECT_EQ(messages_, std::vector<int>{c.message});
  }
  messages_.clear();
  mapMessageEnable(0);
  EXPECT_EQ(Seen({950, 500}, {100, 100}, 2), 0);
  EXPECT_TRUE(messages_.empty()) << "no box while messages are off";
  const DOUBLEPOINT p{100, 100};
  EXPECT_EQ(Seen({NAN, 100}, {200, 200}, 2), 0);
  EXPECT_EQ(Seen(p, {200, 200}, INFINITY), 0);
  EXPECT_EQ(mapVisibilityFromPoint(handle_, nullptr, const_cast<DOUBLEPOINT*>(&p), 2), 0);
  EXPECT_EQ(mapVisibilityFromPoint(0, const_cast<DOUBLEPOINT*>(&p), const_cast<DOUBLEPOINT*>(&p), 2), 0);
  // Without any height matrix.
  doc_->SetMtrCount(0);
  EXPECT_EQ(Seen({100, 100}, {200, 200}, 2), 0);
}

class LengthOverRelief : public ReliefTest {
 protected:
  // A line of the main map along the points (own heights when given).
  double Length(const std::vector<DOUBLEPOINT>& points, const std::vector<double>& own = {}) {
    HOBJ obj = mapCreateSiteObject(handle_, 0, own.empty() ? 0x7FFC7FFC : 0x7FF87FF8, 0);
    EXPECT_NE(obj, 0);
    mapRegisterObject(obj, 62131000, 0);
    for (size_t i = 0; i < points.size(); ++i) {
      if (own.empty())
        mapAppendPointPlane(obj, points[i].X, points[i].Y, 0);
      else
        mapAppendPointPlane3D(obj, points[i].X, points[i].Y, own[i], 0);
    }
    const double length = mapLengthWithHeight(handle_, obj);
    plain_ = mapLength(obj);
    mapFreeObject(obj);
    return length;
  }
  double plain_ = 0;
};

TEST_F(LengthOverRelief, SlopesAndSteps) {
  // Without heights: the plain length.
  const double flat = Length({{0, -500}, {0, 500}});
  EXPECT_NEAR(flat, 1000, 1.0);
  EXPECT_NEAR(flat, plain_, 1e-6);
  // Over a plane rising 1 m in 10 m eastwards, with elements of 10 m (the
  // side is exactly 100 steps) and of 30 m (33 steps and a rest).
  Relief([](double, double y) { return 100 + 0.1 * y; });
  for (double element : {10.0, 30.0, 2000.0}) {
    Matrix(DFRAME{-1000, -1000, 1000, 1000}, element);
    const double rise = Length({{0, -500}, {0, 500}});
    EXPECT_NEAR(rise, std::hypot(plain_, 0.1 * plain_), 1e-6) << element;
    // Two sides, the second level.
    EXPECT_NEAR(Length({{0, -500}, {0, 0}, {400, 0}}), std::hypot(500, 50) + 400, 1e-6) << element;
  }
  // A sample without height takes the mean of its neighbours, so a plane
  // is still measured as a plane.
  Matrix(DFRAME{-1000, -1000, 1000, 1000}, 10);
  Relief([](double, double y) { return y > -5 && y < 5 ? kNoHeight : 0.1 * y; });
  EXPECT_NEAR(Length({{0, -500}, {0, 500}}), std::hypot(1000, 100), 0.2);
}

// The conventional-calculation switch spares only the conversion of the
// walk's points: over flat ground at 100 m, a 400 m line and a 2 m line
// (shorter than a step) measure their plain lengths in both states of the
// switch, with a height matrix open and without one.
TEST_F(LengthOverRelief, BothStatesOfTheConventionalSwitch) {
  Relief([](double, double) { return 100.0; });
  for (int conventional : {0, 1})
    for (bool matrix : {false, true}) {
      SCOPED_TRACE(std::to_string(conventional) + (matrix ? " with a matrix" : " without matrices"));
      if (matrix) {
        Matrix(DFRAME{-1000, -1000, 1000, 1000}, 10);
      } else {
        doc_->SetMtrChainBegin(nullptr);
        doc_->SetMtrCount(0);
      }
      mapSetCalculationConventional(handle_, conventional);
      EXPECT_NEAR(Length({{0, -200}, {0, 200}}), 400, 1e-6);
      EXPECT_NEAR(Length({{300, 0}, {302, 0}}), 2, 1e-6);
    }
}

// On a map of a projection (UTM, 95 km west of the axis, where the plane
// is 0.03 % shorter than the ellipsoid) the walk over flat ground agrees
// with the length without heights in both states of the switch: on the
// ellipsoid with the switch off, in the plane with it on, where the walk's
// points stay in the document's plane.
TEST_F(LengthOverRelief, TheSwitchKeepsTheWalkInThePlane) {
  mapCloseData(handle_);
  handle_ = mapOpenDataUn(U(Map("utm.map", 10000)).c_str(), 0);
  ASSERT_NE(handle_, 0);
  doc_ = Doc(handle_);
  Relief([](double, double) { return 100.0; });
  const std::vector<DOUBLEPOINT> line = {{5005000, 405000}, {5005000, 405400}, {5005300, 405400}};
  double lengths[2] = {};
  for (int conventional : {0, 1}) {
    SCOPED_TRACE(conventional);
    mapSetCalculationConventional(handle_, conventional);
    doc_->SetMtrChainBegin(nullptr);
    doc_->SetMtrCount(0);
    lengths[conventional] = Length(line);
    Matrix(DFRAME{5000000, 400000, 5010000, 410000}, 10);
    EXPECT_NEAR(Length(line), lengths[conventional], 1e-6);
  }
  EXPECT_NEAR(lengths[1], 700, 1e-6);
  EXPECT_GT(lengths[0] - lengths[1], 0.15);
  EXPECT_LT(lengths[0] - lengths[1], 0.25);
}

TEST_F(LengthOverRelief, OwnHeightsWithoutMatrices) {
  // No height data in the document: the metric's own heights, steps of
  // scale / 2000 = 5 m filled between its ends.
  EXPECT_NEAR(Length({{0, -500}, {0, 500}}, {0, 100}), std::hypot(1000, 100), 1e-6);
  EXPECT_NEAR(Length({{0, 0}, {3, 0}}, {0, 4}), 5.0, 1e-6) << "a side shorter than a step";
  EXPECT_EQ(Length({{0, 0}}), 0.0) << "fewer than 2 points";
  EXPECT_EQ(mapLengthWithHeight(handle_, 0), 0.0);
}

}  // namespace
}  // namespace kst
