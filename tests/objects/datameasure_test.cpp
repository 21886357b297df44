// Plane measures of metrics, and the multipolygon marks built from them,
// judged against GEOS where it is installed.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "common/oracle.h"
#include "objects/kst_dataedit.h"
#include "objects/kst_multimark.h"

#ifdef KST_HAVE_GEOS
#include <geos_c.h>
#endif

namespace kst {
namespace {

using Ring = std::vector<DOUBLEPOINT>;

void Put(TDataEdit& e, int n, const Ring& r) {
  for (const auto& p : r) e.AppendPointSubject(n, p.X, p.Y);
}

Ring Box(double x0, double y0, double side, bool reverse = false) {
  Ring r{{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}, {x0, y0}};
  if (reverse) std::reverse(r.begin(), r.end());
  return r;
}

// A closed star-shaped (so simple) ring of m points around (cx, cy).
Ring Star(std::mt19937& rng, double cx, double cy, double rmin, double rmax, int m) {
  std::uniform_real_distribution<double> radius(rmin, rmax);
  Ring r;
  for (int i = 0; i < m; ++i) {
    double a = 2 * M_PI * i / m, d = radius(rng);
    r.push_back({cx + d * std::cos(a), cy + d * std::sin(a)});
  }
  r.push_back(r.front());
  return r;
}

TEST(DataMeasure, SquareAreaDirectionAndInside) {
  TDataEdit e;
  e.Create(kIdDouble2, 0);
  Put(e, 0, Box(0, 0, 10));
  EXPECT_EQ(e.SignedSquareSubject(0), 100.0);
  EXPECT_EQ(e.GetDirection(0), 2);
  struct {
    double x, y;
    int where;
  } cases[] = {{5, 5, 1}, {15, 5, 2}, {10, 10, 3}, {10, 5, 4}, {10.0005, 5, 4}, {5, 0, 4}, {-0.1, 5, 2}};
  for (auto& c : cases) EXPECT_EQ(e.Inside(c.x, c.y, 0), c.where) << c.x << "," << c.y;
  TDataEdit r;
  r.Create(kIdDouble2, 0);
  Put(r, 0, Box(0, 0, 10, true));
  EXPECT_EQ(r.SignedSquareSubject(0), -100.0);
  EXPECT_EQ(r.GetDirection(0), 4);
  // The cursor comes back where it was.
  e.GoPoint(3);
  e.Inside(5, 5, 0);
  EXPECT_EQ(e.PointNumber(), 3);
  // An open contour decides nothing.
  TDataEdit o;
  o.Create(kIdDouble2, 0);
  Ring open = Box(0, 0, 10);
  open.pop_back();
  Put(o, 0, open);
  EXPECT_EQ(o.Inside(5, 5, 0), 0);
  EXPECT_EQ(o.GetDirection(0), 1);
}

TEST(DataMeasure, RayThroughVertices) {
  // A spike touching the ray line Y = 5 at its tip (6, 5) from below... the
  // contour turns back there: no crossing; at (0, 5) it crosses.
  TDataEdit e;
  e.Create(kIdDouble2, 0);
  Put(e, 0, {{0, 0}, {10, 0}, {10, 10}, {6, 5}, {3, 10}, {0, 5}, {0, 0}});
  // Point (2, 5): the ray (growing X) meets the vertex (6, 5) where the
  // contour only touches Y = 5, then the side from (10, 10) to (10, 0).
  EXPECT_EQ(e.Inside(2, 5, 0), 1);
  EXPECT_EQ(e.Inside(7, 5, 0), 1);
  // Point (-1, 5) meets the crossing vertex (0, 5), the spike vertex and the
  // right side: outside.
  EXPECT_EQ(e.Inside(-1, 5, 0), 2);
}

TEST(DataMeasure, ObjectAreaWithHolesAndMarks) {
  TDataEdit e;
  e.Create(kIdDouble2, 0);
  Put(e, 0, Box(0, 0, 10));
  e.CreateSubject();
  Put(e, 1, Box(2, 2, 2));
  EXPECT_EQ(e.Square(), 96.0);
  ASSERT_EQ(e.SetMultiPolygon(1, 0), 1);
  EXPECT_EQ(e.MultiEntry(1), 0);
  ASSERT_TRUE(e.Data().SetSubjectMultiFlag(1, -1));
  EXPECT_EQ(e.Square(), 104.0);
  // Lengths skip repeated points; a subobject past the count measures 0.
  TDataEdit l;
  l.Create(kIdDouble2, 0);
  Put(l, 0, {{0, 0}, {3, 4}, {3, 4}, {3, 8}});
  EXPECT_EQ(l.PolyPerimeter(), 9.0);
  EXPECT_EQ(dePolySubjectPerimeter(&l, 1), 0.0);
  DFRAME f;
  ASSERT_EQ(l.ObjectFrame(f), 1);
  EXPECT_EQ(f.X2, 3.0);
  EXPECT_EQ(f.Y2, 8.0);
  EXPECT_EQ(l.SubjectFrame(f, 3), 0);
}

TEST(DataMeasure, BadMetricsGiveZero) {
  TDataEdit e;
  DFRAME f;
  EXPECT_EQ(e.Square(), 0.0);
  EXPECT_EQ(e.Inside(1, 1, 0), 0);
  EXPECT_EQ(e.ObjectFrame(f), 0);
  e.Create(kIdDouble2, 0);
  EXPECT_EQ(e.PolyPerimeter(), 0.0);
  e.AppendPoint(1, 1);
  EXPECT_EQ(e.SignedSquareSubject(0), 0.0);
  EXPECT_EQ(e.Inside(1, 1, 0), 0);  // one point: not closed
  // A NaN coordinate decides nothing and a NaN point is never inside.
  TDataEdit n;
  n.Create(kIdDouble2, 0);
  Put(n, 0, Box(0, 0, 10));
  EXPECT_EQ(n.Inside(NAN, 5, 0), 0);
  n.GoPoint(2);
  n.XDouble(NAN);
  EXPECT_NE(n.Inside(5, 5, 0), 3);
  // A self-crossing bow tie: the crossings still give a definite answer.
  TDataEdit b;
  b.Create(kIdDouble2, 0);
  Put(b, 0, {{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}});
  EXPECT_EQ(b.SignedSquareSubject(0), 0.0);
  EXPECT_EQ(b.Inside(9, 2, 0), 1);
  EXPECT_EQ(b.Inside(5, 2, 0), 2);
}

TEST(DataMultiPolygon, BlockLayoutAndMarks) {
  TDataEdit e;
  e.Create(kIdDouble2, 0);
  Put(e, 0, Box(0, 0, 10));
  for (int i = 1; i <= 3; ++i) {
    e.CreateSubject();
    Put(e, i, Box(1 + 2 * i, 1, 1));
  }
  uint32_t before = e.Length();
  ASSERT_EQ(e.SetMultiPolygon(1, 0), 1);
  EXPECT_EQ(e.Length(), before + 40);
  EXPECT_EQ(e.Data().GetMultiDescStateLength(), 16);
  ASSERT_EQ(e.SetMultiPolygon(0, 0), 1);
  EXPECT_EQ(e.Length(), before);
  ASSERT_EQ(e.SetMultiPolygon(1, 1), 1);
  for (int i = 0; i <= 3; ++i) EXPECT_EQ(e.MultiEntry(i), i ? 0 : -1);
  EXPECT_EQ(e.SetMultiPolygon(1, 1), 1);
  EXPECT_EQ(e.Length(), before + 40);
  // A fifth contour grows the block to c = 24.
  e.CreateSubject();
  EXPECT_EQ(e.Data().GetMultiDescLength(), 48);

  // Two squares, each with a hole; a hole listed before its outer square
  // stays outer; a hole on the boundary is decided by its second point.
  TDataEdit m;
  m.Create(kIdDouble2, 0);
  Put(m, 0, Box(0, 0, 10));
  m.CreateSubject();
  Put(m, 1, Box(21, 1, 2));  // before its square: stays outer
  m.CreateSubject();
  Put(m, 2, Box(20, 0, 10));
  m.CreateSubject();
  Put(m, 3, Box(2, 2, 2));
  m.CreateSubject();
  Put(m, 4, {{20, 5}, {22, 6}, {22, 8}, {20, 5}});  // starts on square 2's side
  ASSERT_EQ(m.SetMultiPolygon(1, 1), 1);
  int want[] = {-1, -1, -1, 0, 2};
  for (int i = 0; i <= 4; ++i) EXPECT_EQ(m.MultiEntry(i), want[i]) << i;
  // Deleting the outer square renumbers: its hole becomes outer.
  ASSERT_EQ(m.DeleteSubject(2), 1);
  EXPECT_EQ(m.MultiEntry(3), -1);
  EXPECT_EQ(m.MultiEntry(2), 0);
  // The first point of a new contour outside the main one finds its outer.
  m.CreateSubject();
  m.AppendPointSubject(4, 21.5, 1.5);
  EXPECT_EQ(m.MultiEntry(4), 1);
}

TEST(DataMultiPolygon, BlockFollowsInsertionsAndConversions) {
  TDataEdit e;
  e.Create(kIdDouble2, 0);
  Put(e, 0, Box(0, 0, 10));
  e.CreateSubject();
  Put(e, 1, Box(20, 0, 10));
  e.CreateSubject();
  Put(e, 2, Box(22, 2, 2));
  ASSERT_EQ(e.SetMultiPolygon(1, 1), 1);
  ASSERT_EQ(e.MultiEntry(2), 1);
  // A contour put in front of the outer square moves its hole's mark on.
  ASSERT_EQ(e.InsertSubject(1), 1);
  EXPECT_EQ(e.MultiEntry(1), 0);
  EXPECT_EQ(e.MultiEntry(2), -1);
  EXPECT_EQ(e.MultiEntry(3), 2);
  EXPECT_EQ(e.SubjectPointCount(3), 5);
  // Kind and text-form conversions keep the block and its marks.
  ASSERT_EQ(e.ChangeKind(int(kIdFloat2)), int(kIdFloat2));
  EXPECT_EQ(e.MultiEntry(3), 2);
  ASSERT_EQ(e.ChangeTextFormat(1), int(kIdFloat2));
  EXPECT_EQ(e.MultiEntry(3), 2);
  EXPECT_EQ(e.Data().GetMultiDescStateLength(), 16);
}

TEST(DataMultiPolygon, SwitchingOffWithoutValidBlockKeepsLength) {
  TDataEdit e;
  e.Create(kIdDouble2, 0);
  Put(e, 0, Box(0, 0, 10));
  e.SetMultiPolygon(1, 0);
  uint32_t length = e.Length();
  // Break the trailing marker.
  reinterpret_cast<char*>(e.Metric())[length - 16] = 0;
  ASSERT_EQ(e.SetMultiPolygon(0, 0), 1);
  EXPECT_EQ(e.Length(), length);
  EXPECT_EQ(e.Flags() & kMetricMulti, 0);
  // A supplied block too small for the contours is built anew.
  TDataEdit f;
  f.Create(kIdDouble2, 0);
  Put(f, 0, Box(0, 0, 10));
  for (int i = 1; i <= 3; ++i) {
    f.CreateSubject();
    Put(f, i, Box(1 + 2 * i, 1, 1));
  }
  int32_t small[] = {0x70707070, 8, -1, 0, 0x70707070, 32, 0, 0};
  ASSERT_EQ(f.LoadMultiDesc(reinterpret_cast<MULTIDESCDATA*>(small), sizeof small), 1);
  EXPECT_EQ(f.Data().GetMultiDescStateLength(), 16);
}

#ifdef KST_HAVE_GEOS
class Geos {
 public:
  Geos() : h_(GEOS_init_r()) {}
  ~Geos() { GEOS_finish_r(h_); }
  // Rings in GEOS order: x = east (our Y), y = north (our X).
  GEOSGeometry* Ring(const kst::Ring& r) {
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(h_, unsigned(r.size()), 2);
    for (unsigned i = 0; i < r.size(); ++i) GEOSCoordSeq_setXY_r(h_, s, i, r[i].Y, r[i].X);
    return GEOSGeom_createLinearRing_r(h_, s);
  }
  GEOSGeometry* Polygon(const std::vector<kst::Ring>& rings) {
    std::vector<GEOSGeometry*> holes;
    for (size_t i = 1; i < rings.size(); ++i) holes.push_back(Ring(rings[i]));
    return GEOSGeom_createPolygon_r(h_, Ring(rings[0]), holes.data(), unsigned(holes.size()));
  }
  double Area(GEOSGeometry* g) {
    double a = 0;
    GEOSArea_r(h_, g, &a);
    return a;
  }
  double Length(GEOSGeometry* g) {
    double a = 0;
    GEOSLength_r(h_, g, &a);
    return a;
  }
  double Distance(GEOSGeometry* g, double x, double y) {
    GEOSGeometry* p = GEOSGeom_createPointFromXY_r(h_, y, x);
    GEOSGeometry* b = GEOSBoundary_r(h_, g);
    double d = 0;
    GEOSDistance_r(h_, b, p, &d);
    GEOSGeom_destroy_r(h_, b);
    GEOSGeom_destroy_r(h_, p);
    return d;
  }
  bool Contains(GEOSGeometry* g, double x, double y) {
    GEOSGeometry* p = GEOSGeom_createPointFromXY_r(h_, y, x);
    bool in = GEOSContains_r(h_, g, p) == 1;
    GEOSGeom_destroy_r(h_, p);
    return in;
  }
  bool Contains(GEOSGeometry* a, GEOSGeometry* b) { return GEOSContains_r(h_, a, b) == 1; }
  void Destroy(GEOSGeometry* g) { GEOSGeom_destroy_r(h_, g); }

 private:
  GEOSContextHandle_t h_;
};

TEST(DataMeasureGeos, AreasLengthsAndContainment) {
  Geos geos;
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int round = 0; round < 40; ++round) {
    double cx = 6.1e6 + 1e5 * unit(rng), cy = 4.3e5 + 1e5 * unit(rng);
    std::vector<Ring> rings{Star(rng, cx, cy, 600, 1000, 300)};
    // Holes: small stars inside the inner radius.
    for (int h = 0; h < 3; ++h) {
      double a = 2 * M_PI * h / 3;
      rings.push_back(Star(rng, cx + 300 * std::cos(a), cy + 300 * std::sin(a), 50, 120, 60));
    }
    TDataEdit e;
    e.Create(kIdDouble2, 0);
    for (size_t i = 0; i < rings.size(); ++i) {
      if (i) e.CreateSubject();
      Put(e, int(i), rings[i]);
    }
    GEOSGeometry* g = geos.Polygon(rings);
    double area = geos.Area(g);
    EXPECT_NEAR(e.Square(), area, area * 1e-12);
    double length = 0;
    for (auto& r : rings) {
      GEOSGeometry* ring = geos.Ring(r);
      length += geos.Length(ring);
      geos.Destroy(ring);
    }
    EXPECT_NEAR(e.PolyPerimeter(), length, length * 1e-12);
    for (int k = 0; k < 300; ++k) {
      double x = cx - 1100 + 2200 * unit(rng), y = cy - 1100 + 2200 * unit(rng);
      GEOSGeometry* outer = geos.Polygon({rings[0]});
      if (geos.Distance(outer, x, y) >= 0.01) {
        EXPECT_EQ(e.Inside(x, y, 0), geos.Contains(outer, x, y) ? 1 : 2) << x << "," << y;
      }
      geos.Destroy(outer);
    }
    geos.Destroy(g);
  }
}

TEST(DataMultiPolygonGeos, MarksFollowRingContainmentWithAnyThreadCount) {
  Geos geos;
  std::mt19937 rng(5);
  // A grid of islands with lakes, and islands in lakes; the main contour
  // is a far-away square so that every island is outer.
  TDataEdit e;
  e.Create(kIdDouble2, 0);
  Put(e, 0, Box(-1e5, -1e5, 10));
  std::vector<Ring> rings{Box(-1e5, -1e5, 10)};
  for (int gx = 0; gx < 12; ++gx)
    for (int gy = 0; gy < 12; ++gy) {
      double cx = gx * 100.0, cy = gy * 100.0;
      rings.push_back(Star(rng, cx, cy, 35, 45, 40));
      if ((gx + gy) % 2) rings.push_back(Star(rng, cx, cy, 10, 20, 20));
      if ((gx + gy) % 3 == 0) rings.push_back(Star(rng, cx + 25, cy, 3, 5, 12));
    }
  for (size_t i = 1; i < rings.size(); ++i) {
    e.CreateSubject();
    Put(e, int(i), rings[i]);
  }
  ASSERT_EQ(e.SetMultiPolygon(1, 0), 1);
  ASSERT_EQ(e.BuildMultiMarks(1), 1);
  std::vector<int> one;
  for (size_t i = 0; i < rings.size(); ++i) one.push_back(e.MultiEntry(int(i)));
  ASSERT_EQ(e.BuildMultiMarks(8), 1);
  for (size_t i = 0; i < rings.size(); ++i) EXPECT_EQ(e.MultiEntry(int(i)), one[i]) << i;
  SetMarkingThreadFlag(0);
  e.SetMultiPolygon(0, 0);
  e.SetMultiPolygon(1, 1);
  SetMarkingThreadFlag(1);
  for (size_t i = 0; i < rings.size(); ++i) EXPECT_EQ(e.MultiEntry(int(i)), one[i]) << i;
  // Each mark is the first earlier outer ring that holds the ring.
  for (size_t i = 1; i < rings.size(); ++i) {
    int expect = -1;
    for (size_t j = 1; j < i; ++j) {
      if (one[j] != -1) continue;
      GEOSGeometry* outer = geos.Polygon({rings[j]});
      GEOSGeometry* inner = geos.Polygon({rings[i]});
      bool holds = geos.Contains(outer, inner);
      geos.Destroy(outer);
      geos.Destroy(inner);
      if (holds) {
        expect = int(j);
        break;
      }
    }
    EXPECT_EQ(one[i], expect) << i;
  }
}
#else
TEST(DataMeasureGeos, NeedsGeos) { KST_NEED(false, "libgeos-dev (GEOS)"); }
TEST(DataMultiPolygonGeos, NeedsGeos) { KST_NEED(false, "libgeos-dev (GEOS)"); }
#endif

}  // namespace
}  // namespace kst
