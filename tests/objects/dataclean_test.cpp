// Metric cleanup: closing, direction, start point, repeated points,
// thinning, loops and rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/edit_map.h"
#include "common/map_writer.h"
#include "common/oracle.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "kstmap.h"
#include "objects/kst_dataedit.h"

#ifdef KST_HAVE_GEOS
#include <geos_c.h>
#endif

namespace kst {
namespace {

using Ring = std::vector<DOUBLEPOINT>;

TDataEdit Make(const std::vector<Ring>& rings, uint32_t kind = kIdDouble2) {
  TDataEdit e;
  e.Create(int(kind), 0);
  for (size_t i = 0; i < rings.size(); ++i) {
    if (i) e.CreateSubject();
    for (const auto& p : rings[i]) e.AppendPointSubject(int(i), p.X, p.Y);
  }
  return e;
}

Ring Points(TDataEdit& e, int n) {
  Ring r;
  int c = e.SubjectPointCount(n);
  for (int k = 1; k <= c; ++k) {
    e.GoPointSubject(k, n);
    r.push_back({e.XDouble(), e.YDouble()});
  }
  return r;
}

bool Same(const Ring& a, const Ring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::fabs(a[i].X - b[i].X) > 1e-9 || std::fabs(a[i].Y - b[i].Y) > 1e-9) return false;
  return true;
}

std::string Show(const Ring& r) {
  std::string s;
  for (auto& p : r) s += "(" + std::to_string(p.X) + "," + std::to_string(p.Y) + ")";
  return s;
}

TEST(DataClean, ClosingModes) {
  Ring p4{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  struct {
    Ring in;
    int mode;
    Ring out;
  } cases[] = {
      {p4, 0, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
      {p4, 1, {{0, 0}, {10, 0}, {10, 10}, {0, 0}}},
      {p4, 2, {{0, 10}, {10, 0}, {10, 10}, {0, 10}}},
      {p4, 3, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
      {p4, 4, {{0, 10}, {0, 0}, {10, 0}, {10, 10}, {0, 10}}},
      // The last side crosses the first: the last point moves onto the first.
      {{{0, 0}, {10, 0}, {10, 10}, {5, -5}}, 0, {{0, 0}, {10, 0}, {10, 10}, {0, 0}}},
      {{{0, 0}, {1, 1}}, 2, {{0, 0}, {1, 1}, {0, 0}}},
  };
  for (auto& c : cases) {
    TDataEdit e = Make({c.in});
    EXPECT_EQ(e.SetExclusiveSubject(0, c.mode), 1);
    EXPECT_TRUE(Same(Points(e, 0), c.out)) << c.mode << " " << Show(Points(e, 0));
  }
  TDataEdit e = Make({p4});
  EXPECT_EQ(e.SetExclusiveSubject(0, 5), 0);
  EXPECT_EQ(e.AbridgeObject(0), 1);
  EXPECT_EQ(e.GetExclusiveSubject(0), 1);
  // Closed already: mode 0 changes nothing.
  EXPECT_EQ(e.SetExclusiveSubject(0, 0), 1);
  EXPECT_EQ(e.SubjectPointCount(0), 5);
}

TEST(DataClean, DirectionAndStartPoint) {
  TDataEdit e = Make({{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}});
  EXPECT_EQ(e.ChangeDirection(), 4);
  EXPECT_TRUE(Same(Points(e, 0), {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}));
  // A, B, C, D, A from point 3 gives C, D, A, B, C.
  TDataEdit s = Make({{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {1, 1}}});
  EXPECT_EQ(s.SetFirstPointOfLockedContour(3, 0), 1);
  EXPECT_TRUE(Same(Points(s, 0), {{3, 3}, {4, 4}, {1, 1}, {2, 2}, {3, 3}}));
  TDataEdit o = Make({{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}});
  EXPECT_EQ(o.SetFirstPointOfLockedContour(3, 0), 0);
}

TEST(DataClean, RepeatedPoints) {
  TDataEdit e = Make({{{0, 0}, {0.005, 0}, {1, 0}}, {{0, 0}, {5, 0}, {5, 5}, {0, 5}, {0.004, 0.001}, {0, 0}}});
  EXPECT_EQ(e.DeleteEqualPoint(0.01, 0), 1);
  EXPECT_TRUE(Same(Points(e, 0), {{0, 0}, {1, 0}}));
  Ring r = Points(e, 1);
  EXPECT_EQ(r.size(), 5u) << Show(r);
  EXPECT_EQ(e.GetExclusiveSubject(1), 1);
}

TEST(DataClean, Thinning) {
  Ring line;
  for (int i = 0; i < 100; ++i) line.push_back({double(i), 2.0 * i});
  TDataEdit e = Make({line});
  EXPECT_EQ(e.Filtration(0), 2);
  EXPECT_TRUE(Same(Points(e, 0), {{0, 0}, {99, 198}}));
  // A square with side midpoints keeps its corners.
  TDataEdit s = Make({{{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}, {0, 5}, {0, 0}}});
  EXPECT_EQ(s.Filtration(0.01), 5);
  EXPECT_TRUE(Same(Points(s, 0), {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}})) << Show(Points(s, 0));
  // Starting in the middle of a side: the start moves to the corner before the last.
  TDataEdit m = Make({{{5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}, {0, 5}, {0, 0}, {5, 0}}});
  EXPECT_EQ(m.Filtration(0.01), 5);
  EXPECT_TRUE(Same(Points(m, 0), {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}})) << Show(Points(m, 0));
  // Too few points: the main contour stays with a code, subobjects go.
  TDataEdit one = Make({{{1, 1}}, {{2, 2}}, {{0, 0}, {3, 0}, {3, 3}}});
  EXPECT_EQ(one.Filtration(0.01), -1);
  EXPECT_EQ(one.SubjectCount(), 1);
  EXPECT_EQ(one.Length(), 12u + 4 * 2 + 16 * 4);
  // A multipolygon keeps its block, marked anew.
  TDataEdit mp = Make({{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
                       {{20, 0}, {30, 0}, {30, 5}, {30, 10}, {20, 10}, {20, 0}},
                       {{22, 2}, {24, 2}, {24, 4}, {22, 4}, {22, 2}}});
  mp.SetMultiPolygon(1, 1);
  EXPECT_EQ(mp.Filtration(0.01), 15);
  EXPECT_EQ(mp.MultiEntry(1), -1);
  EXPECT_EQ(mp.MultiEntry(2), 1);
  EXPECT_EQ(mp.Square(), 100.0 + 100.0 - 4.0);
}

// A point where the line turns back lies on the line through its
// neighbours but beyond one of them: it is judged by its distance from the
// chord (beyond an end, from that end) and stays. Near the origin and where
// projected maps lie alike.
TEST(DataClean, ThinningKeepsPointsWhereTheLineTurnsBack) {
  struct Case {
    const char* name;
    Ring in;
    Ring out;
  } cases[] = {
      {"turning back", {{0, 0}, {100, 0}, {50, 0}}, {{0, 0}, {100, 0}, {50, 0}}},
      {"hook", {{0, 0}, {100, 0}, {100, 50}, {100, 20}}, {{0, 0}, {100, 0}, {100, 50}, {100, 20}}},
      {"needle", {{0, 0}, {60, 0}, {60, 40}, {60, 0}, {120, 0}}, {{0, 0}, {60, 0}, {60, 40}, {60, 0}, {120, 0}}},
      // A bend of 0.4 mm between its neighbours still goes, as do points
      // along the chord.
      {"bend of 0.4 mm", {{0, 0}, {50, 0.0004}, {100, 0}}, {{0, 0}, {100, 0}}},
      {"bend and straight run", {{0, 0}, {25, 0}, {50, -0.0004}, {75, 0}, {100, 0}, {100, 30}},
       {{0, 0}, {100, 0}, {100, 30}}},
      // A closed contour whose start is the tip of a spike, beyond the
      // point before the last and the second, keeps its closing vertex.
      {"closed spike", {{20, 0}, {10, 0}, {10, -10}, {15, -10}, {15, 0}, {20, 0}},
       {{20, 0}, {10, 0}, {10, -10}, {15, -10}, {15, 0}, {20, 0}}},
  };
  for (const auto& c : cases) {
    for (const DOUBLEPOINT base : {DOUBLEPOINT{0, 0}, DOUBLEPOINT{6100000, 7500000}}) {
      Ring in = c.in, want = c.out;
      for (auto* r : {&in, &want})
        for (auto& p : *r) p = {base.X + p.X, base.Y + p.Y};
      TDataEdit e = Make({in});
      EXPECT_EQ(e.Filtration(0.001), int(want.size())) << c.name << " at " << base.X;
      EXPECT_TRUE(Same(Points(e, 0), want)) << c.name << " at " << base.X << ": " << Show(Points(e, 0));
    }
  }
}

// The same through the host's thinning of an object on a map.
TEST(DataClean, HostThinningKeepsPointsWhereTheLineTurnsBack) {
  const int oldMessages = SetMessageEnable(0);
  test::ScratchDir dir("objects_turning");
  std::vector<test::SheetObjectLayout> objects(1);
  objects[0].points = {1000, 2000, 1000, 2600};
  const std::u16string name = test::WriteEditMap(dir.path(), "turning.sit", "t1", objects, 1);
  HMAP map = mapOpenDataUn(name.c_str(), 0);
  ASSERT_NE(map, 0);
  const Ring lines[] = {{{0, 0}, {100, 0}, {50, 0}},
                        {{0, 0}, {100, 0}, {100, 50}, {100, 20}},
                        {{0, 0}, {60, 0}, {60, 40}, {60, 0}, {120, 0}}};
  for (const Ring& line : lines) {
    for (const DOUBLEPOINT base : {DOUBLEPOINT{0, 0}, DOUBLEPOINT{6100000, 7500000}}) {
      SCOPED_TRACE(testing::Message() << line.size() << " points at " << base.X);
      HOBJ obj = mapCreateObject(map, 1, 0x7FFC7FFC, 0);
      ASSERT_NE(obj, 0);
      for (const DOUBLEPOINT& p : line) ASSERT_NE(mapAppendPointPlane(obj, base.X + p.X, base.Y + p.Y, 0), 0);
      EXPECT_EQ(mapLinearFilter(obj, 0.001), int(line.size()));
      ASSERT_EQ(mapPointCount(obj, 0), int(line.size()));
      for (int k = 1; k <= int(line.size()); ++k) {
        DOUBLEPOINT p{};
        ASSERT_EQ(mapGetPlanePoint(obj, &p, k, 0), 1);
        EXPECT_NEAR(p.X - base.X, line[size_t(k - 1)].X, 1e-6);
        EXPECT_NEAR(p.Y - base.Y, line[size_t(k - 1)].Y, 1e-6);
      }
      mapFreeObject(obj);
    }
  }
  mapCloseData(map);
  SetMessageEnable(oldMessages);
}

TEST(DataClean, LoopsAndRounding) {
  // A figure eight: the small loop goes and the crossing point comes in.
  TDataEdit e = Make({{{0, 0}, {10, 0}, {10, 10}, {12, 8}, {8, 8}, {10, 12}, {10, 20}}});
  EXPECT_EQ(e.DeleteLoop(0.001), 1);
  EXPECT_TRUE(Same(Points(e, 0), {{0, 0}, {10, 0}, {10, 8}, {8, 8}, {10, 12}, {10, 20}})) << Show(Points(e, 0));
  TDataEdit r = Make({{{12.3456789, -12.3456786}}});
  EXPECT_EQ(r.RoundObject(), 1);
  EXPECT_DOUBLE_EQ(r.XNDouble(1), 12.345679);
  EXPECT_DOUBLE_EQ(r.YNDouble(1), -12.345679);
}

// Shifts every point of the rings by base.
std::vector<Ring> Shifted(std::vector<Ring> rings, DOUBLEPOINT base) {
  for (Ring& r : rings)
    for (DOUBLEPOINT& p : r) p = {base.X + p.X, base.Y + p.Y};
  return rings;
}

bool Near(const Ring& a, const Ring& b, double tol) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::fabs(a[i].X - b[i].X) > tol || std::fabs(a[i].Y - b[i].Y) > tol) return false;
  return true;
}

// A loop is cut out at the crossing and the line keeps both its ends; a
// closed contour loses the shorter of the two loops at a crossing and stays
// closed. The first side crosses each later side in turn.
TEST(DataClean, LoopRemovalKeepsTheLineAroundTheLoop) {
  const double third = 20.0 / 3.0;
  struct Case {
    const char* name;
    Ring in;
    Ring out;
  } cases[] = {
      {"line, first side crosses the side before the last",
       {{0, 0}, {10, 0}, {10, 10}, {5, -5}, {5, -10}},
       {{0, 0}, {third, 0}, {5, -5}, {5, -10}}},
      {"line, first side crosses the last side", {{0, 0}, {10, 0}, {10, 10}, {5, -5}}, {{0, 0}, {third, 0}, {5, -5}}},
      {"line, first side crosses the third of five",
       {{0, 0}, {10, 0}, {10, 10}, {5, -5}, {2, -8}, {-3, -8}},
       {{0, 0}, {third, 0}, {5, -5}, {2, -8}, {-3, -8}}},
      {"line, first side crosses the fourth of five",
       {{0, 0}, {10, 0}, {10, 10}, {7, 10}, {5, -5}, {5, -10}},
       {{0, 0}, {5 + 2.0 / 3.0, 0}, {5, -5}, {5, -10}}},
      {"closed bow-tie", {{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}}, {{0, 0}, {5, 5}, {0, 10}, {0, 0}}},
      {"closed square with a small loop across its closing",
       {{-1, 0}, {10, 0}, {10, 10}, {0, 10}, {0, -1}, {-1, 0}},
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
      {"closed square with a small loop inside its body",
       {{0, 0}, {10, 0}, {10, 10}, {4, 10}, {4, 12}, {6, 12}, {6, 8}, {0, 8}, {0, 0}},
       {{0, 0}, {10, 0}, {10, 10}, {6, 10}, {6, 8}, {0, 8}, {0, 0}}},
      {"closed, first side crosses a later side near the end",
       {{0, 0}, {10, 0}, {10, 10}, {2, 10}, {2, -1}, {0, -1}, {0, 0}},
       {{2, 0}, {10, 0}, {10, 10}, {2, 10}, {2, 0}}},
  };
  for (const Case& c : cases) {
    for (const DOUBLEPOINT base : {DOUBLEPOINT{0, 0}, DOUBLEPOINT{6100000, 7500000}}) {
      SCOPED_TRACE(testing::Message() << c.name << " at " << base.X);
      TDataEdit e = Make(Shifted({c.in}, base));
      const Ring want = Shifted({c.out}, base)[0];
      EXPECT_EQ(e.DeleteLoop(0.001), 1);
      EXPECT_TRUE(Near(Points(e, 0), want, 1e-6)) << Show(Points(e, 0));
      if (c.in.front().X == c.in.back().X && c.in.front().Y == c.in.back().Y) {
        EXPECT_EQ(e.GetExclusiveSubject(0), 1);
        EXPECT_GE(e.SubjectPointCount(0), 4);
      }
    }
  }
}

// Mode 4 puts a copy of the last point in front of a line whose first and
// last sides do not cross; the two sides of a three-point line only meet at
// its middle point. A crossing still moves the last point onto the first.
TEST(DataClean, ClosingModeFourKeepsEveryPointOfALine) {
  struct Case {
    Ring in;
    Ring out;
  } cases[] = {
      {{{0, 0}, {10, 0}, {10, 10}}, {{10, 10}, {0, 0}, {10, 0}, {10, 10}}},
      {{{0, 0}, {10, 0}, {0, 10}}, {{0, 10}, {0, 0}, {10, 0}, {0, 10}}},
      {{{0, 0}, {10, 0}, {10, 10}, {5, -5}}, {{0, 0}, {10, 0}, {10, 10}, {0, 0}}},
  };
  for (const Case& c : cases) {
    for (const DOUBLEPOINT base : {DOUBLEPOINT{0, 0}, DOUBLEPOINT{6100000, 7500000}}) {
      TDataEdit e = Make(Shifted({c.in}, base));
      EXPECT_EQ(e.SetExclusiveSubject(0, 4), 1);
      EXPECT_TRUE(Same(Points(e, 0), Shifted({c.out}, base)[0])) << Show(Points(e, 0));
    }
  }
}

#ifdef KST_HAVE_GEOS
TEST(DataCleanGeos, DeleteLoopLeavesSimpleContours) {
  GEOSContextHandle_t h = GEOS_init_r();
  uint32_t seed = 3;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / double(1 << 24);
  };
  for (int round = 0; round < 60; ++round) {
    Ring r;
    for (int i = 0; i < 12; ++i) r.push_back({100 * next(), 100 * next()});
    TDataEdit e = Make({r});
    ASSERT_EQ(e.DeleteLoop(0.001), 1);
    Ring out = Points(e, 0);
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, unsigned(out.size()), 2);
    for (unsigned i = 0; i < out.size(); ++i) GEOSCoordSeq_setXY_r(h, s, i, out[i].Y, out[i].X);
    GEOSGeometry* g = GEOSGeom_createLineString_r(h, s);
    EXPECT_EQ(GEOSisSimple_r(h, g), 1) << Show(out);
    GEOSGeom_destroy_r(h, g);
  }
  GEOS_finish_r(h);
}
#else
TEST(DataCleanGeos, NeedsGeos) { KST_NEED(false, "libgeos-dev (GEOS)"); }
#endif

}  // namespace
}  // namespace kst
