// The nearest point of an object's sides through the exported interface,
// on maps that store plane metres and on maps that store geodetic radians,
// judged by shapely in the document's plane: sides of every direction and
// length, sides whose ends lie a few metres apart in one axis, and feet
// that fall beyond a side's end.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "doc_fixture.h"
#include "geodesy/kst_register.h"
#include "kstmap.h"
#include "shapely_reach.h"

namespace kst {
namespace {

class SideNearest : public test::DocumentTest {
 protected:
  // A temporary user map of the latitude/longitude system (map type 16).
  HMAP UserMap(int device) {
    test::WriteBytes(dir_.file("map.rsc"), test::SmallClassifier().Build());
    TMapRegister r(16);
    MAPREGISTEREX reg = r;
    reg.Length = sizeof reg;
    reg.DeviceCapability = device;
    return mapCreateTempSiteExUn(U(dir_.file("map.rsc")).c_str(), &reg, nullptr, nullptr);
  }
  // The sheet map, with the corner of the fixture 1 km inside its sheet.
  HMAP SheetMap(int device, DOUBLEPOINT& corner) {
    HMAP doc = HillsMap("sheet" + std::to_string(-device) + ".map", device);
    DFRAME frame{};
    if (doc && mapGetSiteListFrame(doc, 0, 1, &frame) == 1) corner = {frame.X1 + 1000, frame.Y1 + 1000};
    return doc;
  }
};

struct Lines {
  std::vector<std::vector<double>> xy;  // plane coordinates, as shapely takes them
  std::vector<DOUBLEPOINT> queries;     // one per line
  std::vector<int> sides;               // the side each query finds; -2: side 1's end or point 2
};

// A bent line of six points at (x0, y0) with two queries, then sides
// of every direction (a few nearly along an axis) of 3 and 40 metres, each
// with a point 2 metres off it and one beyond its end (whose nearest
// point is that end).
Lines Fixture(double x0, double y0) {
  Lines l;
  const double shape[][2] = {{0, 0}, {10, 30}, {40, 35.5}, {45.25, 80}, {90, 82}, {120, 40}};
  std::vector<double> line;
  for (auto& p : shape) line.insert(line.end(), {x0 + p[0], y0 + p[1]});
  for (DOUBLEPOINT q : {DOUBLEPOINT{30, 36}, DOUBLEPOINT{70, 100}}) {
    l.xy.push_back(line);
    l.queries.push_back({x0 + q.X, y0 + q.Y});
  }
  l.sides = {2, 4};
  std::vector<double> angles;
  for (int k = 0; k < 24; ++k) angles.push_back(k * M_PI / 12 + 0.01);
  for (double tilt : {1e-6, 0.05}) angles.insert(angles.end(), {tilt, M_PI - tilt, M_PI / 2 + tilt, -M_PI / 2 - tilt});
  for (double angle : angles)
    for (double length : {3.0, 40.0}) {
      const double dx = std::cos(angle) * length, dy = std::sin(angle) * length;
      const DOUBLEPOINT p{x0 + 200 + dx, y0 - 150 + dy};
      const DOUBLEPOINT q{p.X + dx, p.Y + dy};
      const DOUBLEPOINT off{p.X + 0.3 * dx - dy / length * 2, p.Y + 0.3 * dy + dx / length * 2};
      const DOUBLEPOINT beyond{q.X + 0.2 * dx + dy / length, q.Y + 0.2 * dy - dx / length};
      for (DOUBLEPOINT at : {off, beyond}) {
        l.xy.push_back({p.X, p.Y, q.X, q.Y});
        l.queries.push_back(at);
        l.sides.push_back(at.X == off.X && at.Y == off.Y ? 1 : -2);
      }
    }
  return l;
}

TEST_F(SideNearest, FeetOnPlaneAndGeodeticMapsAreShapelys) {
  KST_NEED(test::HavePython3Module("shapely"), "python3-shapely");
  struct Case {
    const char* what;
    bool sheet;
    int device;
    DOUBLEPOINT origin;
  } cases[] = {
      {"user map in metres", false, -1, {5740000, 2551000}},
      {"user map in radians", false, -7, {5740000, 2551000}},
      {"user map in radians near the origin", false, -7, {0, 0}},
      {"sheet map in metres", true, -1, {}},
      {"sheet map in radians", true, -7, {}},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.what);
    HMAP doc = c.sheet ? SheetMap(c.device, c.origin) : UserMap(c.device);
    ASSERT_NE(doc, 0);
    ASSERT_EQ(mapIsSiteRealGeo(doc, 0), c.device == -7 ? 1 : 0);
    const Lines lines = Fixture(c.origin.X, c.origin.Y);
    // The lines as objects, and shapely's nearest points of them as the
    // document reads their points back (radians come back to within the
    // projection's round trip, some micrometres, not exactly).
    std::vector<HOBJ> objects;
    std::vector<std::vector<double>> drawn;
    for (const std::vector<double>& xy : lines.xy) {
      HOBJ obj = mapCreateSiteObject(doc, 0, 0x7FFC7FFC, 0);
      ASSERT_NE(obj, 0);
      objects.push_back(obj);
      for (size_t k = 0; k + 1 < xy.size(); k += 2) ASSERT_NE(mapAppendPointPlane(obj, xy[k], xy[k + 1], 0), 0);
      drawn.emplace_back();
      for (int k = 1; k <= mapPointCount(obj, 0); ++k)
        drawn.back().insert(drawn.back().end(), {mapXPlane(obj, k, 0), mapYPlane(obj, k, 0)});
      ASSERT_EQ(drawn.back().size(), xy.size());
    }
    std::vector<std::vector<Reach>> reach;
    ASSERT_TRUE(ShapelyReach(dir_.file("reach.py"), drawn, std::vector<int>(drawn.size(), 0), lines.queries, reach,
                             true));
    for (size_t i = 0; i < objects.size(); ++i) {
      DOUBLEPOINT q = lines.queries[i], out{};
      const DOUBLEPOINT want = reach[i][0].nearest;
      const int side = mapSeekNearVirtualPoint(doc, objects[i], &q, &out);
      // Beyond a side's end the nearest point is the end: point 2 itself
      // or, where the search in radians still met side 1, its end.
      if (lines.sides[i] < 0) {
        EXPECT_TRUE(side == 2 || side == 1) << "line " << i << " side " << side;
      } else {
        EXPECT_EQ(side, lines.sides[i]) << "line " << i;
      }
      EXPECT_NEAR(out.X, want.X, 1e-7) << "line " << i;
      EXPECT_NEAR(out.Y, want.Y, 1e-7) << "line " << i;
      mapFreeObject(objects[i]);
    }
    // The bent line's nearest points: on side 2 at (30.414, 33.743) and on
    // side 4 at (70.843, 81.144) from its corner.
    EXPECT_NEAR(reach[0][0].nearest.X - c.origin.X, 30.4139, 1e-3);
    EXPECT_NEAR(reach[0][0].nearest.Y - c.origin.Y, 33.7425, 1e-3);
    EXPECT_NEAR(reach[1][0].nearest.X - c.origin.X, 70.8427, 1e-3);
    EXPECT_NEAR(reach[1][0].nearest.Y - c.origin.Y, 81.1438, 1e-3);
    mapCloseData(doc);
  }
}

}  // namespace
}  // namespace kst
