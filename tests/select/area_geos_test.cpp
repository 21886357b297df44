// The area modes judged by GEOS on generated objects in general position
// (integer object vertices, area vertices off the integer grid): mode 1 is
// `intersects`, mode 4 `disjoint`, mode 0 a vertex of the object nearer to
// the area's shells than the distance, mode 2 `within` a convex area. The
// areas are a convex twelve-gon and a multipolygon of two shells, the first
// with a hole, told apart by the area's multipolygon descriptor.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/map_writer.h"
#include "common/oracle.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_objmap.h"
#include "platform/kst_text.h"
#include "select/kst_mapselect.h"
#include "select/kst_select_area.h"
#include "vectormap/kst_map.h"

#ifdef KST_HAVE_GEOS
#include <geos_c.h>
#endif

namespace kst::test {
namespace {

using Ring = std::vector<DOUBLEPOINT>;

// The vertices lie at equal angles on a circle of radius r, starting at the angle turn. With n =
// 12 they are 30 degrees apart.
Ring Gon(double cx, double cy, double r, int n, double turn) {
  Ring ring;
  for (int k = 0; k < n; ++k) {
    const double a = turn + 2 * M_PI * k / n;
    ring.push_back(DOUBLEPOINT{cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  // The ring is closed with a copy of the first vertex. Computing it again at turn + 2 pi could
  // differ in the last bits, and GEOS rejects a polygon ring whose ends are not identical.
  ring.push_back(ring.front());
  return ring;
}

std::string Coords(const std::vector<DOUBLEPOINT>& points) {
  std::ostringstream s;
  // Seventeen significant digits bring a double back unchanged from text, so GEOS judges the same
  // coordinates that the area object receives.
  s.precision(17);
  for (size_t i = 0; i < points.size(); ++i) s << (i ? ", " : "") << points[i].X << ' ' << points[i].Y;
  return s.str();
}

// One object as written to the sheet, kept so that GEOS can judge the same geometry. Squares carry
// their closing point.
struct Generated {
  int local;
  std::vector<DOUBLEPOINT> points;
};

class AreaGeos : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef KST_HAVE_GEOS
    KST_NEED(false, "libgeos-dev (GEOS)");
#else
    // The previous setting is kept because it is restored in TearDown.
    oldMessages_ = SetMessageEnable(0);
    InstallVectorMapServices();
    // The fixed seed makes the objects repeat from run to run with the same standard library.
    // Adding, dropping or reordering a draw changes all objects after it and with them the sample
    // sizes the tests require.
    std::mt19937 random(66);
    std::uniform_int_distribution<int> place(0, 2000), size(5, 120), count(2, 6), kind(0, 9);
    std::vector<SheetObjectLayout> layouts;
    for (int i = 0; i < 1500; ++i) {
      Generated g;
      const int cx = place(random), cy = place(random);
      // Of the ten kinds, 0 to 2 are points, 3 to 6 lines, 7 a square, and 8 and 9 triangles.
      const int k = kind(random);
      if (k < 3) {
        g.local = kLocalPoint;
        g.points = {DOUBLEPOINT{double(cx), double(cy)}};
      } else if (k < 7) {
        g.local = kLocalLine;
        const int n = count(random);
        // size gives 5 to 120, so each vertex lies between -55 and +60 of the centre in both
        // directions.
        for (int j = 0; j < n; ++j) g.points.push_back(DOUBLEPOINT{double(cx + size(random) - 60), double(cy + size(random) - 60)});
      } else {
        // Squares and triangles, some large enough to hold an area.
        g.local = kLocalSquare;
        // Kind 9 gets a half-width of 420 to 880, the others 5 to 120.
        const int r = k == 9 ? 400 + size(random) * 4 : size(random);
        if (k == 7)
          g.points = {{double(cx - r), double(cy - r)}, {double(cx - r), double(cy + r)}, {double(cx + r), double(cy + r)},
                      {double(cx + r), double(cy - r)}, {double(cx - r), double(cy - r)}};
        else
          g.points = {{double(cx - r), double(cy - r)}, {double(cx), double(cy + r)}, {double(cx + r), double(cy - r)},
                      {double(cx - r), double(cy - r)}};
      }
      SheetObjectLayout o;
      o.local = uint16_t(g.local);
      // The coordinates were made from integers, so the conversion loses nothing and the map holds
      // exactly what GEOS is given.
      for (const DOUBLEPOINT& p : g.points) o.points.insert(o.points.end(), {int32_t(p.X), int32_t(p.Y)});
      layouts.push_back(o);
      // Both lists grow in step, which ties object number n of the sheet to objects_[n - 1]. Walk
      // and Judged rely on this.
      objects_.push_back(g);
    }
    PassportLayout l;
    l.mapName = "Geos";
    l.rscName = "map.rsc";
    l.scale = 10000;
    l.deviceCapability = 10000;  // one metre per unit
    l.sheets = {SheetFilesLayout("geos")};
    WriteBytes(dir_.file("map.rsc"), SmallClassifier().Build());
    auto name = WriteSheetMap(dir_.path(), "geos.sit", l, {layouts});
    ASSERT_EQ(map_.OpenData(Utf8ToUtf16(name).c_str()), 1);
    // Created last: if the map fails to open, the assertion above leaves SetUp with both handles
    // still null, and TearDown checks for that.
    geos_ = GEOS_init_r();
    reader_ = GEOSWKTReader_create_r(geos_);
#endif
  }
  void TearDown() override {
#ifdef KST_HAVE_GEOS
    // The geometries go first, then the reader, and the context last, because each destroy call
    // needs the context alive.
    for (GEOSGeometry* g : owned_) GEOSGeom_destroy_r(geos_, g);
    if (reader_) GEOSWKTReader_destroy_r(geos_, reader_);
    if (geos_) GEOS_finish_r(geos_);
    SetMessageEnable(oldMessages_);
#endif
  }

#ifdef KST_HAVE_GEOS
  // Each geometry is handed to owned_ and lives until TearDown, so callers use the pointer freely
  // and must not destroy it.
  GEOSGeometry* Read(const std::string& wkt) {
    GEOSGeometry* g = GEOSWKTReader_read_r(geos_, reader_, wkt.c_str());
    owned_.push_back(g);
    return g;
  }
  GEOSGeometry* Object(const Generated& g) {
    if (g.local == kLocalPoint) return Read("POINT (" + Coords(g.points) + ")");
    // The polygon text needs a second pair of parentheses, since it is a list of rings.
    if (g.local == kLocalSquare) return Read("POLYGON ((" + Coords(g.points) + "))");
    return Read("LINESTRING (" + Coords(g.points) + ")");
  }
  // The area object: its contours in order, the descriptor built from them
  // when asked.
  void MakeArea(TObjectInfo& area, const std::vector<Ring>& rings, bool multi) {
    ASSERT_TRUE(area.CreateObject(&map_, 1, kIdDouble2, 0));
    for (size_t n = 0; n < rings.size(); ++n) {
      // Contour 0 exists with the object itself, so a subject is created only from the second ring
      // on. The ring index is then also the subject number for appending.
      if (n) {
        ASSERT_TRUE(area.Metric().CreateSubject());
      }
      for (const DOUBLEPOINT& p : rings[n]) ASSERT_TRUE(area.Metric().AppendPointSubject(int(n), p.X, p.Y));
    }
    // Done after all rings are in place, since the descriptor is derived from them.
    if (multi) {
      ASSERT_TRUE(area.Metric().SetMultiPolygon(1, 1));
    }
  }
  // The sampled numbers of the walk for the mode.
  std::vector<int> Walk(TObjectInfo& area, int mode, double distance) {
    TMapSelect s(&map_);
    EXPECT_EQ(AreaSet(s, distance, area, 0, mode, 1, nullptr, 1), 1);
    std::vector<int> in;
    // Object numbers start at 1 and are collected in ascending order. Judged builds its list the
    // same way, so the two can be compared directly, and the result suits a binary search.
    for (int n = 1; n <= int(objects_.size()); ++n)
      if (s.InSample(n, 1)) in.push_back(n);
    return in;
  }
  template <class Judge>
  std::vector<int> Judged(Judge judge) {
    std::vector<int> in;
    for (size_t i = 0; i < objects_.size(); ++i)
      if (judge(objects_[i], Object(objects_[i]))) in.push_back(int(i + 1));
    return in;
  }
  // Only vertices are measured, so a line whose middle crosses the area still counts by its
  // nearest end or bend. GEOS gives 0 for a vertex inside a polygon, so such an object is near at
  // any positive distance.
  double VertexDistance(const Generated& g, GEOSGeometry* shells) {
    double best = 1e300;
    for (const DOUBLEPOINT& p : g.points) {
      double d = 0;
      GEOSDistance_r(geos_, Read("POINT (" + Coords({p}) + ")"), shells, &d);
      best = std::min(best, d);
    }
    return best;
  }

  GEOSContextHandle_t geos_ = nullptr;
  GEOSWKTReader* reader_ = nullptr;
  std::vector<GEOSGeometry*> owned_;
#endif
  ScratchDir dir_{"select_area_geos"};
  int oldMessages_ = 0;
  TMap map_;
  std::vector<Generated> objects_;
};

#ifdef KST_HAVE_GEOS
TEST_F(AreaGeos, ModesOfAConvexAreaAgreeWithGeos) {
  // The fractional centre and radius keep the area's vertices off the integer grid of the objects,
  // which avoids borderline contacts where two correct methods could round differently.
  const Ring convex = Gon(1000.37, 1000.21, 420.13, 12, 0.1234);
  TObjectInfo area;
  MakeArea(area, {convex}, false);
  GEOSGeometry* g = Read("POLYGON ((" + Coords(convex) + "))");
  const auto touch = Walk(area, kAreaTouch, 0);
  EXPECT_EQ(touch, Judged([&](const Generated&, GEOSGeometry* o) { return GEOSIntersects_r(geos_, o, g) == 1; }));
  // Guards against an empty agreement: two empty lists would compare equal as well.
  EXPECT_GT(touch.size(), 50u);
  EXPECT_EQ(Walk(area, kAreaOutside, 0),
            Judged([&](const Generated&, GEOSGeometry* o) { return GEOSDisjoint_r(geos_, o, g) == 1; }));
  const auto inside = Walk(area, kAreaInside, 0);
  EXPECT_EQ(inside, Judged([&](const Generated&, GEOSGeometry* o) { return GEOSWithin_r(geos_, o, g) == 1; }));
  EXPECT_GT(inside.size(), 20u);
  for (double d : {0.0, 35.5, 150.25}) {
    // The comparison is strict, so at distance 0 it would accept nothing; the second condition
    // then takes the objects with a vertex in or on the area.
    EXPECT_EQ(Walk(area, kAreaNear, d),
              Judged([&](const Generated& obj, GEOSGeometry*) { return VertexDistance(obj, g) < d || (d == 0 && VertexDistance(obj, g) == 0); }))
        << d;
  }
}

TEST_F(AreaGeos, AMultipolygonAreaKeepsItsHoleOut) {
  const Ring shell = Gon(800.31, 800.17, 500.11, 16, 0.2);
  const Ring hole = Gon(810.43, 790.29, 180.07, 8, 0.05);
  // The second shell stands apart from the first: the centres are about 1167 apart, while the
  // radii add up to about 760.
  const Ring second = Gon(1650.13, 1600.41, 260.33, 10, 0.3);
  TObjectInfo area;
  MakeArea(area, {shell, hole, second}, true);
  // An entry of -1 marks a shell, and another value is the number of the shell the hole belongs
  // to, here contour 0. If this were wrong, the comparisons below would test a different area.
  ASSERT_EQ(area.Metric().MultiEntry(0), -1);
  ASSERT_EQ(area.Metric().MultiEntry(1), 0);
  ASSERT_EQ(area.Metric().MultiEntry(2), -1);
  GEOSGeometry* g = Read("MULTIPOLYGON (((" + Coords(shell) + "), (" + Coords(hole) + ")), ((" + Coords(second) + ")))");
  // The same shells without the hole, used for distances only. Against g, a vertex in the middle
  // of the hole would be measured to the hole's edge instead of giving 0.
  GEOSGeometry* shells = Read("MULTIPOLYGON (((" + Coords(shell) + ")), ((" + Coords(second) + ")))");
  const auto touch = Walk(area, kAreaTouch, 0);
  EXPECT_EQ(touch, Judged([&](const Generated&, GEOSGeometry* o) { return GEOSIntersects_r(geos_, o, g) == 1; }));
  EXPECT_EQ(Walk(area, kAreaOutside, 0),
            Judged([&](const Generated&, GEOSGeometry* o) { return GEOSDisjoint_r(geos_, o, g) == 1; }));
  // Inside the hole is outside the area: some objects show it.
  const auto inHole = Judged([&](const Generated&, GEOSGeometry* o) {
    return GEOSWithin_r(geos_, o, Read("POLYGON ((" + Coords(hole) + "))")) == 1;
  });
  EXPECT_GT(inHole.size(), 5u);
  // The search needs touch in ascending order, which Walk provides.
  for (int n : inHole) EXPECT_FALSE(std::binary_search(touch.begin(), touch.end(), n)) << n;
  // Distances are measured to the shells, where a point in a hole is near.
  EXPECT_EQ(Walk(area, kAreaNear, 40.5),
            Judged([&](const Generated& obj, GEOSGeometry*) { return VertexDistance(obj, shells) < 40.5; }));
}
#endif

}  // namespace
}  // namespace kst::test
