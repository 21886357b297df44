// New objects committed across a sheet border that is not convex (an
// L-shaped sheet and the square in its notch): the overlay engine's cut
// writes into each sheet the parts GEOS gives for it.
#include <gtest/gtest.h>

#include "objects/fake_map.h"
#include "tests/geometry/crossobject_fixture.h"

namespace kst::test {
namespace {

// Two sheets share a border, an L and the square filling its notch. Each test puts a new object on
// sheet 1, commits it and compares the parts then found on each sheet with the GEOS intersection
// of the object and that sheet's border. CommitNewObject is expected to return the total number of
// parts.
const Pts kL = Closed({{0, 0}, {100, 0}, {100, 50}, {50, 50}, {50, 100}, {0, 100}});
const Pts kNotch = Closed({{50, 50}, {100, 50}, {100, 100}, {50, 100}});

class ConcaveSheets : public FakeMapTest {
 protected:
  ConcaveSheets() {
    map_.sheets.resize(2);
    const Pts* borders[2] = {&kL, &kNotch};
    for (int s = 1; s <= 2; ++s) {
      auto frame = MetricRecord({*borders[s - 1]});
      map_.sheets[size_t(s - 1)].frameObject = map_.Add(s, HeadFor(kLocalSquare, 15, frame), frame);
    }
    // The box of the L covers the whole notch, so a point such as (70, 70) lies in both boxes and
    // only the border contours tell the sheets apart.
    map_.sheets[0].frame = {0, 0, 100, 100};
    map_.sheets[1].frame = {50, 50, 100, 100};
  }
  // The metrics of the objects of a sheet other than its frame.
  std::vector<Rings> Parts(int sheet) {
    std::vector<Rings> out;
    const FakeSheet& s = map_.sheets[size_t(sheet - 1)];
    for (int n = 1; n <= int(s.objects.size()); ++n) {
      // The frame is itself an object of the sheet, and a cancelled object stays in the list, so
      // both are passed over.
      if (n == s.frameObject || (map_.At(sheet, n).head.State & kStateCancel)) continue;
      TObjectInfo o;
      if (!o.Object(map_.map(), sheet, n)) continue;
      out.push_back(ContoursOf(o.Metric()));
    }
    return out;
  }
};

TEST_F(ConcaveSheets, AnAreaAcrossTheNotchIsWrittenAsTheGeosParts) {
  const Pts area = Closed({{30, 30}, {80, 30}, {80, 80}, {30, 80}});
  auto m = MetricRecord({area});
  int n = map_.Add(1, HeadFor(kLocalSquare, 21, m), m);
  TObjectInfo info;
  ASSERT_TRUE(info.Object(map_.map(), 1, n));
  int done = 0;
  EXPECT_EQ(info.CommitNewObject(0, done), 2);
  Geos g;
  GEOSGeometry* object = g.Read(PolygonWkt({area}));
  const Pts* borders[2] = {&kL, &kNotch};
  for (int sheet = 1; sheet <= 2; ++sheet) {
    std::vector<Rings> parts = Parts(sheet);
    ASSERT_EQ(parts.size(), 1u) << sheet;
    GEOSGeometry* mine = g.Read(MultiPolygonWkt(parts));
    GEOSGeometry* theirs = g.Own(GEOSIntersection_r(g.h(), object, g.Read(PolygonWkt({*borders[sheet - 1]}))));
    // Area alone would accept a part of the right size in the wrong place, so the boundary
    // distance is bounded too.
    EXPECT_NEAR(g.Area(mine), g.Area(theirs), 1e-6) << sheet;
    EXPECT_LE(g.BoundaryHausdorff(mine, theirs), 3.2 * 0.001) << sheet;
  }
  // The object covers 50 x 50 = 2500 and its corner inside the notch 30 x 30 = 900.
  EXPECT_NEAR(g.Area(g.Read(MultiPolygonWkt(Parts(1)))), 2500 - 900, 1e-6);
}

TEST_F(ConcaveSheets, ALineAcrossTheNotchIsCutIntoTheRunsOfEachSheet) {
  const Pts line{{30, 70}, {70, 70}, {70, 30}};
  auto m = MetricRecord({line});
  int n = map_.Add(1, HeadFor(kLocalLine, kObjLine, m), m);
  TObjectInfo info;
  ASSERT_TRUE(info.Object(map_.map(), 1, n));
  int done = 0;
  // The line enters the notch at (50, 70) and leaves it at (70, 50): two runs of 20 for sheet 1,
  // one bent run of 40 for sheet 2.
  EXPECT_EQ(info.CommitNewObject(0, done), 3);
  Geos g;
  GEOSGeometry* object = g.Read(LineWkt(line));
  const Pts* borders[2] = {&kL, &kNotch};
  for (int sheet = 1; sheet <= 2; ++sheet) {
    GEOSGeometry* mine = g.Read(MultiLineWkt(Parts(sheet)));
    GEOSGeometry* theirs = g.Own(GEOSIntersection_r(g.h(), object, g.Read(PolygonWkt({*borders[sheet - 1]}))));
    EXPECT_NEAR(g.Length(mine), g.Length(theirs), 1e-6) << sheet;
    EXPECT_LE(g.Hausdorff(mine, theirs), 3.2 * 0.001) << sheet;
  }
  EXPECT_EQ(Parts(1).size(), 2u);
  EXPECT_EQ(Parts(2).size(), 1u);
}

}  // namespace
}  // namespace kst::test
