// Cutting an object by another, judged by GEOS: random star polygons with
// holes against GEOSIntersection_r and GEOSIntersectionPrec_r, a table of
// degenerate placements, lines cut by areas, and the delivery of parts.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "geometry/geos_compare.h"
#include "geometry/geos_fixtures.h"
#include "geometry/kst_objectcut.h"

#if KST_HAVE_GEOS

namespace kst::test {
namespace {

using geos::Context;
using geos::Geom;
using geos::Ring;
using Parts = std::vector<std::vector<Ring>>;

constexpr double kTol = 0.001;

// The parts of `second` inside `first` (both holes counting), as rings.
Parts Cut(TDataEdit& first, TDataEdit& second, int mode = 1, int addInside = 1, int* error = nullptr) {
  TObjectCut cut;
  cut.CheckHoles = 1;
  Parts out;
  if (cut.LoadObjects(first, second, mode, kTol, addInside))
    while (TDataEdit* r = cut.GetNextObject()) out.push_back(geos::FromMetric(*r));
  if (error) *error = cut.ErrorCode;
  return out;
}

Ring Box(double x1, double y1, double x2, double y2) {
  return {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}, {x1, y1}};
}

class CutAgainstGeos : public ::testing::Test {
 protected:
  // Ours against one GEOS reference: area of the symmetric difference,
  // Hausdorff distance of the boundaries, piece count.
  void Compare(const GEOSGeometry* ours, const GEOSGeometry* ref, const std::string& label) {
    GEOSContextHandle_t h = c_.get();
    const double perimeters = geos::Length(c_, ours) + geos::Length(c_, ref);
    Geom sym = geos::Own(c_, GEOSSymDifference_r(h, ours, ref));
    ASSERT_TRUE(sym) << label;
    EXPECT_LE(geos::Area(c_, sym.get()), 2 * kTol * perimeters + 1e-9 * geos::Area(c_, ref)) << label;
    EXPECT_EQ(geos::Pieces(c_, ours), geos::Pieces(c_, ref)) << label << "\nours " << geos::Wkt(c_, ours)
                                                            << "\nGEOS " << geos::Wkt(c_, ref);
    if (!GEOSisEmpty_r(h, ours) && !GEOSisEmpty_r(h, ref)) {
      Geom b1 = geos::Own(c_, GEOSBoundary_r(h, ours)), b2 = geos::Own(c_, GEOSBoundary_r(h, ref));
      double d = 0;
      GEOSHausdorffDistance_r(h, b1.get(), b2.get(), &d);
      EXPECT_LE(d, 2 * kTol) << label;
    }
  }

  // The cut of b by a (metrics of the GEOS polygons) against both GEOS
  // intersections; every result part must be valid.
  void Check(const GEOSGeometry* ga, const GEOSGeometry* gb, const std::string& label) {
    TDataEdit a, b;
    geos::ToMetric(geos::PolygonRings(c_, ga), a);
    geos::ToMetric(geos::PolygonRings(c_, gb), b);
    CheckMetrics(a, b, ga, gb, label);
  }

  void CheckMetrics(TDataEdit& a, TDataEdit& b, const GEOSGeometry* ga, const GEOSGeometry* gb,
                    const std::string& label) {
    GEOSContextHandle_t h = c_.get();
    const Parts parts = Cut(a, b);
    Geom ours = geos::MultiPolygon(c_, parts);
    char* reason = GEOSisValidReason_r(h, ours.get());
    EXPECT_EQ(GEOSisValid_r(h, ours.get()), 1) << label << ": " << reason << "\n" << geos::Wkt(c_, ours.get());
    GEOSFree_r(h, reason);
    Geom plain = geos::Own(c_, GEOSIntersection_r(h, ga, gb));
    Geom grid = geos::Own(c_, GEOSIntersectionPrec_r(h, ga, gb, kTol));
    ASSERT_TRUE(plain && grid);
    Compare(ours.get(), geos::OnlyType(c_, plain.get(), GEOS_POLYGON).get(), label + " (GEOSIntersection_r)");
    Compare(ours.get(), geos::OnlyType(c_, grid.get(), GEOS_POLYGON).get(), label + " (GEOSIntersectionPrec_r)");
  }

  Context c_;
};

TEST_F(CutAgainstGeos, RandomStarPolygonsWithHoles) {
  for (int n : {4, 8, 16, 64, 256, 1024}) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
      std::mt19937 rng(seed * 7919u + unsigned(n));
      Geom a = geos::StarWithHoles(c_, rng, n, 0, 0, 1000, 2);
      Geom b = geos::StarWithHoles(c_, rng, n, 350, -200, 900, 2);
      if (!a || !b) continue;
      Check(a.get(), b.get(), "n " + std::to_string(n) + " seed " + std::to_string(seed));
    }
  }
}

// Polygons that share most of their vertices and sides: the second is the
// first with some vertices moved in or out.
TEST_F(CutAgainstGeos, PolygonsSharingVerticesAndSides) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    std::mt19937 rng(seed);
    const int n = 12 + int(seed) * 20;
    Ring a = geos::Star(rng, n, 0, 0, 1000);
    Ring b = a;
    std::uniform_real_distribution<double> f(0.9, 1.1);
    for (size_t i = 1; i + 1 < b.size(); i += 2 + seed % 3) {
      const double k = f(rng);
      b[i] = DOUBLEPOINT{b[i].X * k, b[i].Y * k};
    }
    Geom ga = geos::Polygon(c_, a), gb = geos::Polygon(c_, b);
    if (GEOSisValid_r(c_.get(), ga.get()) != 1 || GEOSisValid_r(c_.get(), gb.get()) != 1) continue;
    Check(ga.get(), gb.get(), "shared vertices, seed " + std::to_string(seed));
    Check(gb.get(), ga.get(), "shared vertices swapped, seed " + std::to_string(seed));
  }
}

TEST_F(CutAgainstGeos, StarsAroundOneCentre) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    std::mt19937 rng(seed + 100);
    Geom a = geos::StarWithHoles(c_, rng, 100, 0, 0, 1000, 1);
    Geom b = geos::StarWithHoles(c_, rng, 100, 0, 0, 1000, 1);
    if (!a || !b) continue;
    Check(a.get(), b.get(), "one centre, seed " + std::to_string(seed));
  }
}

TEST_F(CutAgainstGeos, FarFromTheOrigin) {
  std::mt19937 rng(42);
  for (int n : {16, 200}) {
    Geom a = geos::StarWithHoles(c_, rng, n, 6.2e6, 4.5e5, 800, 1);
    Geom b = geos::StarWithHoles(c_, rng, n, 6.2e6 + 300, 4.5e5 + 100, 800, 1);
    ASSERT_TRUE(a && b);
    Check(a.get(), b.get(), "near (6.2e6, 4.5e5), n " + std::to_string(n));
  }
}

// The degenerate placements. "must match": the cut agrees with GEOS as
// designed; "mended": the design's own rule loses or misplaces parts (the
// fault is named) and the cut gives GEOS's answer instead.
TEST_F(CutAgainstGeos, DegenerateTable) {
  struct Case {
    const char* name;
    const char* verdict;
    std::vector<Ring> a, b;
  };
  std::vector<Ring> holed{Box(0, 0, 10, 10), Box(3, 3, 6, 6)};
  // A comb of 150 teeth across the side X = 10 of a 10 x 100 box: 300
  // crossings on that one side.
  Ring teeth{{1, 1}, {2, 1}};
  for (int i = 0; i < 150; ++i) {
    const double y = 1 + i * (98.0 / 150) + 0.1;
    teeth.push_back({2, y});
    teeth.push_back({15, y});
    teeth.push_back({15, y + 0.3});
    teeth.push_back({2, y + 0.3});
  }
  teeth.push_back({2, 99});
  teeth.push_back({1, 99});
  teeth.push_back({1, 1});
  const std::vector<Case> cases = {
      {"identical polygons", "must match", holed, holed},
      {"shared edge", "must match", {Box(0, 0, 10, 10)}, {Box(0, 10, 10, 20)}},
      {"partial collinear overlap", "must match", {Box(0, 0, 10, 10)}, {Box(0, 5, 10, 15)}},
      {"vertex on edge, from outside", "must match", {Box(0, 0, 10, 10)}, {{{5, 10}, {8, 13}, {5, 16}, {2, 13}, {5, 10}}}},
      {"vertex on edge, crossing", "must match", {Box(0, 0, 10, 10)}, {{{5, 10}, {12, 13}, {5, 4}, {2, 13}, {5, 10}}}},
      {"B inside A with contact", "must match", {Box(0, 0, 10, 10)}, {Box(0, 2, 5, 8)}},
      {"B inside A without contact", "must match", {Box(0, 0, 10, 10)}, {Box(1, 1, 2, 2)}},
      {"B in a hole of A", "must match", holed, {Box(4, 4, 5, 5)}},
      {"B crossing a hole of A", "must match", holed, {Box(4, 1, 5, 9)}},
      {"A inside B, B's hole crossing A", "mended: B's holes were ignored", {Box(2, 2, 7, 7)}, holed},
      {"B inside A, A's hole inside B", "mended: A's holes were ignored", holed, {Box(1, 1, 9, 9)}},
      {"near-collinear at 1e-4 m", "must match", {Box(0, 0, 10, 10)}, {Box(0.0001, 5, 10.0001, 15)}},
      {"more than 100 crossings on one segment", "mended: runs of 100 were ordered apart", {Box(0, 0, 10, 100)},
       {teeth}},
  };
  for (const Case& t : cases) {
    Geom ga = geos::Polygon(c_, t.a[0], std::vector<Ring>(t.a.begin() + 1, t.a.end()));
    Geom gb = geos::Polygon(c_, t.b[0], std::vector<Ring>(t.b.begin() + 1, t.b.end()));
    ASSERT_EQ(GEOSisValid_r(c_.get(), gb.get()), 1) << t.name;
    Check(ga.get(), gb.get(), std::string(t.name) + " [" + t.verdict + "]");
  }
}

// A part lying in a hole of the second object is not delivered, and the
// parts after it still come (delivery used to end there).
TEST_F(CutAgainstGeos, PartInAHoleDoesNotEndTheDelivery) {
  const Ring twoTeeth{{0, 0}, {0, 30}, {20, 30}, {20, 22}, {12, 22}, {12, 18}, {20, 18},
                      {20, 12}, {12, 12}, {12, 8}, {20, 8}, {20, 0}, {0, 0}};
  // The second: a box whose hole holds the end of one tooth wholly.
  for (const auto& hole : {Box(14, 7, 25, 13), Box(14, 17, 25, 23)}) {
    Geom first = geos::Polygon(c_, twoTeeth);
    Geom second = geos::Polygon(c_, Box(10, -5, 30, 35), {hole});
    Check(second.get(), first.get(), "hole at " + std::to_string(hole[0].X));
    Check(first.get(), second.get(), "swapped, hole at " + std::to_string(hole[0].X));
  }
}

// A hole of the first object that crosses the result's shell is cut by it
// (the first's holes taken in), and the result is valid.
TEST_F(CutAgainstGeos, HoleOfTheFirstAcrossTheResultShell) {
  Geom first = geos::Polygon(c_, Box(0, 0, 20, 20), {Box(8, 8, 14, 14)});
  Geom second = geos::Polygon(c_, Box(10, -5, 30, 25));
  Check(first.get(), second.get(), "hole across the shell");
  Geom inner = geos::Polygon(c_, Box(0, 0, 20, 20), {Box(8, 8, 14, 14), Box(2, 2, 4, 4)});
  Check(inner.get(), second.get(), "one hole across, one outside");
}

// Loading again without InitObjectCut applies nothing of the earlier second
// object: its holes stay out of the new result.
TEST_F(CutAgainstGeos, ReloadAppliesNoHoleOfTheEarlierObject) {
  TDataEdit a, b1, b2;
  geos::ToMetric({Box(0, 0, 20, 20)}, a);
  geos::ToMetric({Box(-5, -5, 25, 25), Box(2, 2, 6, 6), Box(10, 10, 12, 12)}, b1);
  geos::ToMetric({Box(-5, -5, 25, 15)}, b2);
  TObjectCut cut;
  cut.CheckHoles = 1;
  ASSERT_EQ(cut.LoadObjects(a, b1, 1, kTol, 1), 1);
  int parts = 0;
  while (TDataEdit* r = cut.GetNextObject()) {
    ++parts;
    EXPECT_EQ(r->SubjectCount(), 2) << "both holes of the first second object";
  }
  EXPECT_EQ(parts, 1);
  EXPECT_EQ(cut.InsideCount, 2);
  ASSERT_EQ(cut.LoadObjects(a, b2, 1, kTol, 1), 1);
  TDataEdit* r = cut.GetNextObject();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->SubjectCount(), 0) << "no hole of the earlier object";
  EXPECT_NEAR(r->SquareSubject(0), 20.0 * 15.0, 1e-6);
  EXPECT_EQ(cut.GetNextObject(), nullptr);
}

// Lines cut by areas equal GEOSIntersection_r of line and polygon (lines
// merged on both sides).
TEST_F(CutAgainstGeos, LinesCutByAreas) {
  GEOSContextHandle_t h = c_.get();
  for (unsigned seed = 1; seed <= 6; ++seed) {
    std::mt19937 rng(seed);
    Geom area = geos::StarWithHoles(c_, rng, 64, 0, 0, 1000, 2);
    ASSERT_TRUE(area);
    // A line that does not cross itself (GEOS nodes a line at its own
    // crossings): east steadily, north at random.
    std::uniform_real_distribution<double> u(-1200, 1200);
    Ring line;
    for (int i = 0; i < 40; ++i) line.push_back({u(rng), -1200 + 60.0 * i});
    TDataEdit a, l;
    geos::ToMetric(geos::PolygonRings(c_, area.get()), a);
    geos::ToMetric({line}, l, false);
    const Parts parts = Cut(a, l, 0, 1);
    std::vector<Ring> pieces;
    for (const auto& p : parts) pieces.insert(pieces.end(), p.begin(), p.end());
    Geom ours = geos::Own(c_, GEOSLineMerge_r(h, geos::MultiLine(c_, pieces).get()));
    Geom gl = geos::Line(c_, line);
    Geom ref = geos::Own(c_, GEOSIntersection_r(h, gl.get(), area.get()));
    Geom refLines = geos::Own(c_, GEOSLineMerge_r(h, geos::OnlyType(c_, ref.get(), GEOS_LINESTRING).get()));
    const std::string label = "seed " + std::to_string(seed);
    EXPECT_NEAR(geos::Length(c_, ours.get()), geos::Length(c_, refLines.get()), 4 * kTol * 80) << label;
    EXPECT_EQ(geos::Pieces(c_, ours.get()), geos::Pieces(c_, refLines.get())) << label;
    double d = 0;
    if (!GEOSisEmpty_r(h, ours.get())) {
      GEOSHausdorffDistance_r(h, ours.get(), refLines.get(), &d);
      EXPECT_LE(d, 2 * kTol) << label;
    }
  }
}

// Lines whose ends lie inside the area, on its contour or in its hole: the
// pieces the collector assembles, cut by the hole, equal GEOS's.
TEST_F(CutAgainstGeos, LineEndsInsideOnTheContourAndInAHole) {
  GEOSContextHandle_t h = c_.get();
  const std::vector<Ring> holed{Box(0, 0, 10, 10), Box(4, 4, 6, 6)};
  const std::vector<std::pair<const char*, Ring>> cases = {
      {"starts inside", {{2, 2}, {2, 15}, {8, 15}, {8, -3}}},
      {"both ends inside", {{1, 2}, {1, 15}, {9, 15}, {9, 2}}},
      {"ends on the contour", {{-5, 3}, {10, 3}}},
      {"through the hole", {{-5, 5}, {15, 5}}},
      {"ends in the hole", {{5, -5}, {5, 5}}},
  };
  for (const auto& [name, line] : cases) {
    TDataEdit a, l;
    geos::ToMetric(holed, a);
    geos::ToMetric({line}, l, false);
    const Parts parts = Cut(a, l, 0, 1);
    std::vector<Ring> pieces;
    for (const auto& p : parts) pieces.insert(pieces.end(), p.begin(), p.end());
    Geom ours = geos::Own(c_, GEOSLineMerge_r(h, geos::MultiLine(c_, pieces).get()));
    Geom area = geos::Polygon(c_, holed[0], {holed[1]});
    Geom gl = geos::Line(c_, line);
    Geom ref = geos::Own(c_, GEOSIntersection_r(h, gl.get(), area.get()));
    Geom refLines = geos::Own(c_, GEOSLineMerge_r(h, geos::OnlyType(c_, ref.get(), GEOS_LINESTRING).get()));
    EXPECT_NEAR(geos::Length(c_, ours.get()), geos::Length(c_, refLines.get()), 4 * kTol) << name;
    EXPECT_EQ(geos::Pieces(c_, ours.get()), geos::Pieces(c_, refLines.get()))
        << name << "\nours " << geos::Wkt(c_, ours.get()) << "\nGEOS " << geos::Wkt(c_, refLines.get());
  }
}

TEST_F(CutAgainstGeos, LinePiecesComeOnePerCall) {
  TDataEdit a, l;
  geos::ToMetric({Box(0, 0, 10, 10)}, a);
  geos::ToMetric({{{-5, 2}, {15, 2}, {15, 5}, {-5, 5}, {-5, 8}, {15, 8}}}, l, false);
  TObjectCut cut;
  ASSERT_EQ(cut.LoadObjects(a, l, 0, kTol, 0), 1);
  int pieces = 0;
  while (TDataEdit* r = cut.GetNextObject()) {
    ++pieces;
    EXPECT_EQ(r->SubjectCount(), 0);
    EXPECT_EQ(r->SubjectPointCount(0), 2);
  }
  EXPECT_EQ(pieces, 3);

  // A line of two parts gives all its pieces in one metric.
  TDataEdit two;
  geos::ToMetric({{{-5, 2}, {15, 2}}, {{-5, 5}, {15, 5}, {15, 8}, {-5, 8}}}, two, false);
  ASSERT_EQ(cut.LoadObjects(a, two, 0, kTol, 0), 1);
  TDataEdit* r = cut.GetNextObject();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->SubjectCount(), 2) << "three pieces";
  EXPECT_EQ(cut.GetNextObject(), nullptr);
}

// Bad input: the documented code, no endless loop, the caller's metrics
// unchanged.
TEST(CutBadInput, CodesAndUnchangedMetrics) {
  struct Case {
    const char* name;
    std::vector<Ring> first;
    int error;
  } cases[] = {
      {"unclosed first contour", {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}}, kCrossErrNotClosed},
      {"one point", {{{1, 1}}}, kCrossErrNotClosed},
      {"NaN", {{{0, 0}, {0, std::nan("")}, {10, 10}, {0, 0}}}, 0},
      {"self-crossing", {{{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}}}, 0},
  };
  for (const Case& t : cases) {
    TDataEdit a, b;
    geos::ToMetric(t.first, a, false);
    geos::ToMetric({Box(2, -5, 8, 15)}, b);
    const std::vector<char> beforeA(reinterpret_cast<char*>(a.Metric()), reinterpret_cast<char*>(a.Metric()) + a.Length());
    const std::vector<char> beforeB(reinterpret_cast<char*>(b.Metric()), reinterpret_cast<char*>(b.Metric()) + b.Length());
    int error = -1;
    const Parts parts = Cut(a, b, 1, 1, &error);
    if (t.error) {
      EXPECT_EQ(error, t.error) << t.name;
      EXPECT_TRUE(parts.empty()) << t.name;
    }
    ASSERT_EQ(a.Length(), beforeA.size()) << t.name;
    EXPECT_EQ(std::memcmp(a.Metric(), beforeA.data(), beforeA.size()), 0) << t.name;
    EXPECT_EQ(std::memcmp(b.Metric(), beforeB.data(), beforeB.size()), 0) << t.name;
  }
  TDataEdit empty, b;
  geos::ToMetric({Box(2, -5, 8, 15)}, b);
  TObjectCut cut;
  EXPECT_EQ(cut.LoadObjects(empty, b, 1, kTol, 0), 0);
  EXPECT_EQ(cut.GetNextObject(), nullptr);
  EXPECT_EQ(cut.LoadObjects(b, b, 2, kTol, 0), 0) << "mode 2";
}

// A crossing part assembled by the collector and split into three by a
// hole of the second: the largest piece first, then the other two; the set
// equals GEOS's intersection.
TEST_F(CutAgainstGeos, APartSplitByAHoleGivesItsLargestPieceFirst) {
  // The part is 0..30 x 0..8 (A's sides, A's and B's edges); the hole, a
  // "C" of two bars across it joined outside A, leaves strips of 1, 3 and 2.
  const Ring hole{{-1, 1}, {32, 1}, {32, 6}, {-1, 6}, {-1, 5}, {31, 5}, {31, 2}, {-1, 2}, {-1, 1}};
  TDataEdit a, b;
  geos::ToMetric({Box(0, 0, 30, 10)}, a);
  geos::ToMetric({Box(-5, -5, 35, 8), hole}, b);
  TObjectCut cut;
  ASSERT_EQ(cut.LoadObjects(a, b, 1, kTol, 1), 1);
  ASSERT_GT(cut.CrossCount, 0);
  std::vector<double> areas;
  Parts parts;
  while (TDataEdit* r = cut.GetNextObject()) {
    areas.push_back(r->SquareSubject(0));
    parts.push_back(geos::FromMetric(*r));
  }
  EXPECT_EQ(cut.ErrorCode, 0);
  ASSERT_EQ(areas.size(), 3u);
  EXPECT_NEAR(areas[0], 90, 1e-6);
  EXPECT_NEAR(areas[1] + areas[2], 90, 1e-6);
  EXPECT_NEAR(std::max(areas[1], areas[2]), 60, 1e-6);
  Geom ours = geos::MultiPolygon(c_, parts);
  Geom ga = geos::Polygon(c_, Box(0, 0, 30, 10)), gb = geos::Polygon(c_, Box(-5, -5, 35, 8), {hole});
  Geom ref = geos::Own(c_, GEOSIntersection_r(c_.get(), ga.get(), gb.get()));
  Compare(ours.get(), ref.get(), "C-shaped hole");
}

// The parts gathered by the caller come first, last-added first.
TEST(CutDelivery, GatheredPartsComeFirst) {
  TDataEdit a, b;
  geos::ToMetric({Box(0, 0, 10, 10)}, a);
  geos::ToMetric({Box(5, 5, 15, 15)}, b);
  TObjectCut cut;
  ASSERT_EQ(cut.LoadObjects(a, b, 1, kTol, 0), 1);
  geos::ToMetric({Box(100, 100, 101, 101), Box(200, 200, 201, 201)}, cut.SpareMetric);
  cut.MultiFlag = 1;
  std::vector<double> firstX;
  while (TDataEdit* r = cut.GetNextObject()) {
    DFRAME f{};
    r->SubjectFrame(f, 0);
    firstX.push_back(f.X1);
  }
  ASSERT_EQ(firstX.size(), 3u);
  EXPECT_EQ(firstX[0], 200);
  EXPECT_EQ(firstX[1], 100);
  EXPECT_EQ(firstX[2], 5);
}

TEST(CutSubject, PartsOfTheFirstOutsideTheSecond) {
  Context c;
  TDataEdit a, b;
  geos::ToMetric({Box(0, 0, 10, 10)}, a);
  geos::ToMetric({Box(3, -5, 6, 15)}, b);
  TObjectCutSubject cut;
  ASSERT_EQ(cut.LoadObjects(a, b, 1, 0, kTol), 1);
  double area = 0;
  int parts = 0;
  while (TDataEdit* r = cut.GetNextObject()) {
    ++parts;
    area += r->SquareSubject(0);
  }
  EXPECT_EQ(parts, 2);
  EXPECT_NEAR(area, 70.0, 1e-6);
}

// The collector walks the classified crossing lists of a loaded cut: each
// call assembles one contour of the intersection, judged by GEOS, until
// nothing is left.
TEST(CutCollector, ContoursOfTheIntersectionOneByOne) {
  struct Case {
    const char* name;
    Ring first, second;
  } cases[] = {
      {"two squares", Box(0, 0, 10, 10), Box(5, 5, 15, 15)},
      {"a bar and a comb of two teeth", Box(0, 0, 30, 10),
       {{5, -5}, {5, 20}, {25, 20}, {25, -5}, {20, -5}, {20, 15}, {10, 15}, {10, -5}, {5, -5}}},
  };
  for (const Case& t : cases) {
    TDataEdit a, b;
    geos::ToMetric({t.first}, a);
    geos::ToMetric({t.second}, b);
    TObjectCut cut;
    ASSERT_EQ(cut.LoadObjects(a, b, 1, kTol, 1), 1) << t.name;
    Parts parts;
    for (int guard = 0; guard < 10; ++guard) {
      TDataEdit result;
      ASSERT_EQ(result.Create(int(kIdDouble2), 0), 1);
      if (!pcCollectorOneObject(&cut, &result, 0, 2)) break;
      ASSERT_EQ(result.DeleteEqualPoint(kTol, 1) >= 0, true);
      parts.push_back(geos::FromMetric(result));
    }
    Context c;
    Geom ours = geos::MultiPolygon(c, parts);
    Geom ga = geos::Polygon(c, t.first), gb = geos::Polygon(c, t.second);
    Geom ref = geos::Own(c, GEOSIntersection_r(c.get(), ga.get(), gb.get()));
    geos::ExpectValid(c, ours.get(), t.name);
    geos::ExpectSame(c, ours.get(), ref.get(), kTol, t.name);
  }
}

// Where every crossing of the first contour is a touch from inside, the
// remainder collector gives the second contour with the first as a hole.
TEST(CutCollector, AContourTouchingFromInsideBecomesAHole) {
  TDataEdit a, b;
  geos::ToMetric({Box(0, 0, 10, 10)}, a);
  geos::ToMetric({Box(5, 5, 15, 15)}, b);
  TObjectCut cut;
  ASSERT_EQ(cut.LoadObjects(a, b, 1, kTol, 1), 1);
  ASSERT_GE(cut.CrossCount, 2);
  for (int i = 0; i < cut.CrossCount; ++i) cut.FirstCross[i].State = 3;
  TDataEdit result;
  ASSERT_EQ(result.Create(int(kIdDouble2), 0), 1);
  ASSERT_EQ(csCollectorOneObject(&cut, &result, 0), 1);
  EXPECT_EQ(cut.CrossCount, 0);
  const std::vector<Ring> rings = geos::FromMetric(result);
  ASSERT_EQ(rings.size(), 2u);
  const std::vector<Ring> second = geos::FromMetric(cut.SecondMetric), first = geos::FromMetric(cut.FirstMetric);
  ASSERT_EQ(rings[0].size(), second[0].size());
  ASSERT_EQ(rings[1].size(), first[0].size());
  for (size_t k = 0; k < rings[1].size(); ++k) {
    EXPECT_EQ(rings[1][k].X, first[0][k].X);
    EXPECT_EQ(rings[1][k].Y, first[0][k].Y);
  }
  EXPECT_EQ(csCollectorOneObject(&cut, &result, 0), 0) << "nothing left";
}


}  // namespace
}  // namespace kst::test

#endif  // KST_HAVE_GEOS
