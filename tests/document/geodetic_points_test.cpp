// Points of a map that stores geodetic coordinates, edited through the
// exported object interface: geodetic input is stored as given (the
// latitude of an append clamped to the pole, that of an insert not), plane
// input as the map's own inverse projection gives it, and moves, turns and
// scales convert every point through the map's plane and back without
// rounding it to the millimetre a metre map keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "doc_fixture.h"
#include "geodesy/kst_register.h"
#include "kstmap.h"
#include "objects/kst_objhandles.h"
#include "objects/kst_objinfo.h"

namespace kst {
namespace {

constexpr double kHalfPi = 1.5707963267948966;
// 1e-13 rad is 0.6 micrometres on the ground; a millimetre is 1.6e-10.
constexpr double kRad = 1e-13;

class GeodeticPoints : public test::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // A Gauss-Krueger map of sheet N-37-001 on SK-42 that stores geodetic
    // radians (device capability -7), opened again as a host opens it.
    test::WriteBytes(dir_.file("map.rsc"), test::SmallClassifier().Build());
    MAPREGISTEREX reg = Register(1, -7);
    reg.Scale = 100000;
    reg.AxisMeridian = 0;
    LISTREGISTER sheet{};
    sheet.Length = sizeof sheet;
    std::strcpy(sheet.Nomenclature, "N-37-001");
    std::strcpy(sheet.ListName, "Upper");
    const std::u16string name = U(dir_.file("geo.map"));
    HMAP made = mapCreateMapPro(name.c_str(), U(dir_.file("map.rsc")).c_str(), &reg, &sheet, nullptr, nullptr,
                                nullptr, 0);
    ASSERT_NE(made, 0);
    mapCloseData(made);
    doc_ = mapOpenDataUn(name.c_str(), 0);
    ASSERT_NE(doc_, 0);
    ASSERT_EQ(mapIsSiteRealGeo(doc_, 0), 1);
    DFRAME frame{};
    ASSERT_EQ(mapGetSiteListFrame(doc_, 0, 1, &frame), 1);
    x0_ = frame.X1;  // about 6,174 km north, 7,311 km east
    y0_ = frame.Y1;
    obj_ = mapCreateSiteObject(doc_, 0, 0x7FFC7FFC, 0);
    ASSERT_NE(obj_, 0);
  }
  void TearDown() override {
    if (obj_) mapFreeObject(obj_);
    if (doc_) mapCloseData(doc_);
    DocumentTest::TearDown();
  }
  // A sheet map's register of the map type's defaults with the device
  // capability that selects its stored precision.
  static MAPREGISTEREX Register(int mapType, int device) {
    TMapRegister r(mapType);
    MAPREGISTEREX reg = r;
    reg.Length = sizeof reg;
    reg.RealPlace = 0;
    reg.DeviceCapability = device;
    std::strcpy(reg.Name, "Hills");
    return reg;
  }
  // The stored point k (radians).
  DOUBLEPOINT Stored(int k) {
    TObjectInfo& o = *ObjectOf(obj_);
    o.Metric().GoPointSubject(k, 0);
    return {o.Metric().XDouble(), o.Metric().YDouble()};
  }
  // The map's own plane and geodetic conversions.
  DOUBLEPOINT Geo(double x, double y) {
    EXPECT_EQ(mapPlaneToGeo(doc_, &x, &y), 1);
    return {x, y};
  }
  DOUBLEPOINT Plane(DOUBLEPOINT p) {
    EXPECT_EQ(mapGeoToPlane(doc_, &p.X, &p.Y), 1);
    return p;
  }
  void ExpectStored(int k, DOUBLEPOINT expected, double tolerance = kRad) {
    const DOUBLEPOINT p = Stored(k);
    EXPECT_NEAR(p.X, expected.X, tolerance) << "point " << k;
    EXPECT_NEAR(p.Y, expected.Y, tolerance) << "point " << k;
  }
  HMAP doc_ = 0;
  HOBJ obj_ = 0;
  double x0_ = 0, y0_ = 0;
};

TEST_F(GeodeticPoints, InputIsStoredAsGiven) {
  // Plane input: the map's inverse projection of the point itself, not of
  // the point rounded to the millimetre.
  const DOUBLEPOINT plane[] = {{x0_ + 400.1234, y0_ + 300.9876}, {x0_ + 400.1238, y0_ + 300.9872}};
  for (const DOUBLEPOINT& p : plane) ASSERT_NE(mapAppendPointPlane(obj_, p.X, p.Y, 0), 0);
  ExpectStored(1, Geo(plane[0].X, plane[0].Y));
  ExpectStored(2, Geo(plane[1].X, plane[1].Y));
  // Geodetic input, near the sheet and near the equator and the axis.
  struct Case {
    double b, l, storedB;
  } cases[] = {
      {0.9000001234567, 0.6500007654321, 0.9000001234567},
      {0.0000001234567, 0.0000007654321, 0.0000001234567},
      {2.0, 0.65, kHalfPi},    // an append clamps the latitude to the pole
      {-1.9, 0.65, -kHalfPi},
  };
  int k = 2;
  for (const Case& c : cases) {
    ASSERT_EQ(mapAppendPointGeo(obj_, c.b, c.l, 0), ++k);
    EXPECT_EQ(Stored(k).X, c.storedB) << c.b;
    EXPECT_EQ(Stored(k).Y, c.l) << c.b;
  }
  // An insert does not clamp.
  ASSERT_NE(mapInsertPointGeo(obj_, 2.0, 0.65, 2, 0), 0);
  EXPECT_EQ(Stored(2).X, 2.0);
  EXPECT_EQ(Stored(2).Y, 0.65);
  // The points are committed as they stand.
  mapRegisterObject(obj_, 2, 0);
  ASSERT_NE(mapCommitObject(obj_), 0);
  ASSERT_NE(mapReadObjectByNumber(doc_, 0, obj_, 1, 1), 0);
  ASSERT_EQ(mapPointCount(obj_, 0), 7);
  EXPECT_EQ(Stored(2).X, 2.0);
  EXPECT_EQ(Stored(4).X, 0.9000001234567);
  EXPECT_EQ(Stored(4).Y, 0.6500007654321);
  EXPECT_EQ(Stored(6).X, kHalfPi);
}

// Each transform in the map's plane, judged by the same arithmetic on the
// plane points and the map's own conversions.
TEST_F(GeodeticPoints, TransformsKeepEveryPointUnrounded) {
  const DOUBLEPOINT plane[] = {{x0_ + 1000.1111, y0_ + 2000.2222}, {x0_ + 1176.7933, y0_ + 2313.5417},
                               {x0_ + 1450.4321, y0_ + 1900.8765}};
  const DOUBLEPOINT centre{x0_ + 1200.0003, y0_ + 2100.0007};
  struct Case {
    const char* what;
    int (*apply)(HOBJ, const DOUBLEPOINT&);
    DOUBLEPOINT (*expect)(const DOUBLEPOINT&, const DOUBLEPOINT&);
  } cases[] = {
      {"move",
       [](HOBJ o, const DOUBLEPOINT&) {
         DOUBLEPOINT d{-176.7933, 12.3456};
         return mapRelocateObjectPlane(o, &d);
       },
       [](const DOUBLEPOINT& p, const DOUBLEPOINT&) { return DOUBLEPOINT{p.X - 176.7933, p.Y + 12.3456}; }},
      {"turn",
       [](HOBJ o, const DOUBLEPOINT& c) {
         DOUBLEPOINT centre = c;
         double angle = 0.3;
         return mapRotateObject(o, &centre, &angle);
       },
       [](const DOUBLEPOINT& p, const DOUBLEPOINT& c) {
         const double dx = p.X - c.X, dy = p.Y - c.Y;
         return DOUBLEPOINT{c.X + dx * std::cos(0.3) + dy * std::sin(0.3),
                            c.Y - dx * std::sin(0.3) + dy * std::cos(0.3)};
       }},
      {"scale",
       [](HOBJ o, const DOUBLEPOINT& c) { return ObjectOf(o)->ScopeObject(DOUBLEPOINT{1.5, 0.75}, c); },
       [](const DOUBLEPOINT& p, const DOUBLEPOINT& c) {
         return DOUBLEPOINT{(p.X - c.X) * 1.5 + c.X, (p.Y - c.Y) * 0.75 + c.Y};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(mapDeleteSubject(obj_, -1), 0);
    for (const DOUBLEPOINT& p : plane) ASSERT_NE(mapAppendPointPlane(obj_, p.X, p.Y, 0), 0);
    std::vector<DOUBLEPOINT> before;
    for (int k = 1; k <= 3; ++k) before.push_back(Plane(Stored(k)));
    ASSERT_NE(c.apply(obj_, centre), 0);
    for (int k = 1; k <= 3; ++k) {
      const DOUBLEPOINT to = c.expect(before[size_t(k - 1)], centre);
      ExpectStored(k, Geo(to.X, to.Y));
    }
  }
}

// A map of the latitude/longitude system (map plane = radians times the
// semi-major axis, 0.9 and 0.4 rad at 5,740 and 2,551 km) stores geodetic
// radians only when it was made for them (device capability -7); made for
// millimetres (-3) it is a metre map of that plane and rounds there.
TEST_F(GeodeticPoints, LatitudeLongitudeMapRoundsOnlyWhenItStoresMetres) {
  struct Case {
    int device, realGeo;
    DOUBLEPOINT plane, geo;
    double pole, move;
  } cases[] = {
      {-7, 1, {5740400.1234, 2551300.9876}, {0.9000001234567, 0.4000007654321}, kHalfPi, -176.7933},
      {-3, 0, {5740400.123, 2551300.988}, {0.9000001233902627, 0.4000007654272713}, 1.5707963267330256, -176.793},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    MAPREGISTEREX reg = Register(16, c.device);
    reg.Scale = 10000;
    LISTREGISTER sheet{};
    sheet.Length = sizeof sheet;
    std::strcpy(sheet.Nomenclature, "Plot");
    sheet.X1 = sheet.X2 = 5735000, sheet.X3 = sheet.X4 = 5745000;
    sheet.Y1 = sheet.Y4 = 2545000, sheet.Y2 = sheet.Y3 = 2555000;
    const std::u16string name = U(dir_.file("latlon" + std::to_string(-c.device) + ".map"));
    HMAP map = mapCreateMapPro(name.c_str(), U(dir_.file("map.rsc")).c_str(), &reg, &sheet, nullptr, nullptr,
                               nullptr, 0);
    ASSERT_NE(map, 0);
    EXPECT_EQ(mapIsSiteRealGeo(map, 0), c.realGeo);
    HOBJ obj = mapCreateSiteObject(map, 0, 0x7FFC7FFC, 0);
    ASSERT_NE(obj, 0);
    ASSERT_EQ(mapAppendPointPlane(obj, 5740400.1234, 2551300.9876, 0), 1);
    ASSERT_EQ(mapAppendPointGeo(obj, 0.9000001234567, 0.4000007654321, 0), 2);
    ASSERT_EQ(mapAppendPointGeo(obj, 2.0, 0.5, 0), 3);
    DOUBLEPOINT p{};
    ASSERT_EQ(mapGetPlanePoint(obj, &p, 1, 0), 1);
    EXPECT_NEAR(p.X, c.plane.X, 1e-8);
    EXPECT_NEAR(p.Y, c.plane.Y, 1e-8);
    ASSERT_EQ(mapGetGeoPoint(obj, &p, 2, 0), 1);
    EXPECT_NEAR(p.X, c.geo.X, 1e-15);
    EXPECT_NEAR(p.Y, c.geo.Y, 1e-15);
    ASSERT_EQ(mapGetGeoPoint(obj, &p, 3, 0), 1);
    EXPECT_NEAR(p.X, c.pole, 1e-15);
    DOUBLEPOINT before{}, after{}, d{-176.7933, 12.3456};
    ASSERT_EQ(mapGetPlanePoint(obj, &before, 1, 0), 1);
    ASSERT_NE(mapRelocateObjectPlane(obj, &d), 0);
    ASSERT_EQ(mapGetPlanePoint(obj, &after, 1, 0), 1);
    EXPECT_NEAR(after.X - before.X, c.move, 1e-8);
    mapFreeObject(obj);
    mapCloseData(map);
  }
}

}  // namespace
}  // namespace kst
