// Map registers: the defaults of each map type, completion, comparison,
// zones and the sheet corners.
#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "geodesy/kst_register.h"
#include "geodesy/kst_translate.h"

using kst::TListRegister;
using kst::TMapRegister;

namespace {
// Degrees to radians. The register keeps its angles in radians, so the tests write degrees and
// multiply.
constexpr double kDeg = 0.017453292519943295;
constexpr double kPi = 3.14159265358979323846;

std::u16string Text(const WCHAR* text) { return std::u16string(text); }
}  // namespace

TEST(MapRegister, DefaultsOfEachMapType) {
  // -1 in dataProjection: the flag is kept (here the 7 preset before).
  struct Row {
    // These five columns and the next two are the expected values after the call; -1 in them is a
    // real expected value, unlike in dataProjection.
    int type, ellipsoid, height, projection, system, frame;
    double scale, easting;
    int dataProjection;
  } rows[] = {
      {1, 1, 1, 1, 1, 2, 1, 500000, -1},       {215, 1, 1, 1, 1, 3, 1, 0, -1},
      {2, 9, 27, 33, 6, 3, 1, 0, 1},           {16, 9, 27, 33, 6, 3, 1, 0, 1},
      {3, 1, 1, 3, 6, 3, 1, 0, 1},             {4, 1, 1, 1, 1, 3, 1, 0, -1},
      {6, 1, 1, 3, 6, 3, 1, 0, -1},            {7, 9, 1, 8, 6, 3, 1, 0, 1},
      {8, 1, 1, 3, 6, 2, 1, 0, -1},            {9, 1, 1, 16, 6, 3, 1, 0, 1},
      {10, 5, 27, 17, 2, 2, 0.9996, 500000, -1}, {11, 9, 27, 17, 2, 2, 0.9996, 500000, -1},
      {12, 9, 27, 17, 2, 2, 0.9996, 500000, -1}, {15, 9, 1, 17, 2, 2, 1, 0, -1},
      {218, 9, 1, 17, 4, 3, 0.9996, 0, -1},    {13, 1, 1, 1, 5, 3, 1, 0, 1},
      {18, 1, 1, 1, 5, 3, 1, 0, 1},            {14, 1, 25, 1, 9, 2, 1, 500000, -1},
      {216, 1, 25, 1, 9, 3, 1, 0, -1},         {17, 9, 27, 34, 6, 3, 1, 0, 1},
      {19, 45, 27, 35, 6, 3, 1, 0, 1},         {20, 9, 27, 36, 6, 3, 1, 0, 1},
      {21, 46, 25, 1, 10, 2, 1, 500000, -1},   {22, 9, 27, 17, 2, 2, 0.9996, 500000, 1},
      {23, 9, 27, 17, 2, 2, 0.9999, 500000, 1}, {5, -1, -1, -1, 4, 3, 1, 0, 0},
      {24, -1, -1, -1, 4, 3, 1, 0, 0},         {217, -1, -1, -1, 4, 3, 1, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    TMapRegister reg;
    // The fields are filled with values that are not defaults, so the checks can tell a field that
    // the call resets from one that it leaves alone.
    reg.AxisMeridian = reg.FalseNorthing = reg.FirstMainParallel = 1;
    reg.DataProjection = 7;
    reg.PoleLatitude = 0.3;
    reg.ZoneIdent = 'B';
    reg.EPSGCode = 4326;
    reg.RegisterFromMapType(r.type);
    EXPECT_EQ(reg.MapType, r.type);
    EXPECT_EQ(reg.EllipsoideKind, r.ellipsoid);
    EXPECT_EQ(reg.HeightSystem, r.height);
    EXPECT_EQ(reg.MaterialProjection, r.projection);
    EXPECT_EQ(reg.CoordinateSystem, r.system);
    EXPECT_EQ(reg.FrameKind, r.frame);
    EXPECT_EQ(reg.ScaleFactor, r.scale);
    EXPECT_EQ(reg.FalseEasting, r.easting);
    EXPECT_EQ(reg.FalseNorthing, 0);
    // A row with -1 expects the 7 set above to survive; other rows expect their own value to be
    // written.
    EXPECT_EQ(reg.DataProjection, r.dataProjection < 0 ? 7 : r.dataProjection);
    // Untouched fields.
    EXPECT_EQ(reg.PoleLatitude, 0.3);
    EXPECT_EQ(reg.ZoneIdent, 'B');
    EXPECT_EQ(reg.EPSGCode, 4326);
    // Types 7 and 20 bring their own first parallel. For the others the 1 set above must have been
    // cleared to 0.
    double parallel = (r.type == 7 || r.type == 20) ? 0.4562290664713178 : 0;
    EXPECT_EQ(reg.FirstMainParallel, parallel);
    // Only types 22 and 23 fix the axis meridian, at 105 and 102 degrees; for the rest it becomes
    // 0 and the caller has to supply it.
    double axis = r.type == 22 ? 105 * kDeg : (r.type == 23 ? 102 * kDeg : 0);
    EXPECT_NEAR(reg.AxisMeridian, axis, 1e-15);
  }
  TMapRegister local;
  local.RegisterFromMapType(13);
  EXPECT_EQ(local.ZoneNumber, 1);
  // For this local type the second main parallel holds the zone width, 3 degrees by default, which
  // CalcZoneByL uses.
  EXPECT_NEAR(local.SecondMainParallel, 3 * kDeg, 1e-15);
}

TEST(MapRegister, ConstructionAndCopies) {
  // Without an argument the register gets the defaults of type 16, not an undefined state.
  TMapRegister geo;
  EXPECT_EQ(geo.Length, 208);
  EXPECT_EQ(geo.Scale, 2000);
  EXPECT_EQ(geo.MapType, 16);
  EXPECT_EQ(geo.MaterialProjection, 33);
  EXPECT_EQ(geo.CoordinateSystem, 6);
  EXPECT_EQ(geo.DeviceCapability, -3);
  EXPECT_EQ(geo.List.Length, 544);
  EXPECT_EQ(geo.List.Flag1, 1);

  // Passing 0 gives the undefined register: -1 in the type, ellipsoid, height and projection
  // fields, while the coordinate system is 4 and DataProjection is 0.
  TMapRegister none(0);
  EXPECT_EQ(none.MapType, -1);
  EXPECT_EQ(none.EllipsoideKind, -1);
  EXPECT_EQ(none.HeightSystem, -1);
  EXPECT_EQ(none.MaterialProjection, -1);
  EXPECT_EQ(none.CoordinateSystem, 4);
  EXPECT_EQ(none.DataProjection, 0);
  EXPECT_EQ(none.RealPlace, 1);
  EXPECT_EQ(none.DeviceCapability, -3);

  // A bare record replaces the register and clears the sheet register.
  TMapRegister utm(11);
  utm.List.X1 = 5;
  utm.SetMapName(u"Sheet");
  // Copying into the base type keeps only the plain record; the sheet register and the names are
  // not carried along.
  MAPREGISTEREX bare = geo;
  // Corners of the old sheet would not fit the new projection, so List is reset. The map name is
  // not part of the plain record and stays.
  utm = bare;
  EXPECT_EQ(utm.MapType, 16);
  EXPECT_EQ(utm.List.X1, 0);
  EXPECT_EQ(Text(utm.MapName), u"Sheet");
  // A copy copies everything.
  TMapRegister copy = utm;
  // SetMapName also fills Names, so the copy has "Sheet" in Name2 although only the map name was
  // set.
  EXPECT_EQ(Text(copy.Names.Name2), u"Sheet");
}

TEST(MapRegister, NamesAndRecordsFromData) {
  std::u16string longName(300, u'x');
  TMapRegister reg(1);
  reg.SetMapName(longName.c_str());
  // Long names are cut to the room in each field: of 300 characters the map name keeps 259 and
  // Name1 keeps 231.
  EXPECT_EQ(Text(reg.MapName).size(), 259u);
  EXPECT_EQ(Text(reg.Names.Name1).size(), 231u);
  EXPECT_EQ(Text(reg.Names.Name3), u"");
  // A null name is ignored and does not clear the old one. The cast is needed to choose between
  // the narrow and wide overloads.
  reg.SetMapName(static_cast<const char*>(nullptr));
  EXPECT_EQ(Text(reg.MapName).size(), 259u);
  reg.SetMapName("Plan");
  EXPECT_EQ(Text(reg.MapName), u"Plan");

  // RegisterFromData: defaults, then each given record.
  TMapRegister source(14);
  source.List.Y3 = 42;
  SHEETNAMES names{};
  names.Name1[0] = u'N';
  TMapRegister target(11);
  // Type 14 and the corner value replace those of the type 11 target. With no names record given,
  // Name1 is taken from the map name.
  target.RegisterFromData(&source, &source.List, nullptr, u"Map");
  EXPECT_EQ(target.MapType, 14);
  EXPECT_EQ(target.List.Y3, 42);
  EXPECT_EQ(Text(target.Names.Name1), u"Map");
  // Missing records do not keep the previous content: the register falls back to type 16 and Y3 to
  // 0. A given names record wins over the map name in Name1, while MapName still takes the
  // argument.
  target.RegisterFromData(nullptr, nullptr, &names, u"Other");
  EXPECT_EQ(target.MapType, 16);
  EXPECT_EQ(target.List.Y3, 0);
  EXPECT_EQ(Text(target.Names.Name1), u"N");
  EXPECT_EQ(Text(target.MapName), u"Other");
  // Its own record: nothing changes.
  target.RegisterFromData(&target, nullptr, nullptr, u"Again");
  EXPECT_EQ(Text(target.MapName), u"Other");

  // SetProjection copies the projection fields only.
  TMapRegister plan(5);
  // Zone and turn angle are set to values that the source does not have, so the checks below show
  // that SetProjection leaves them alone.
  plan.ZoneNumber = 9;
  plan.TurnAngle = 0.25;
  plan.SetProjection(&source);
  EXPECT_EQ(plan.MapType, 14);
  EXPECT_EQ(plan.FalseEasting, 500000);
  EXPECT_EQ(plan.ZoneNumber, 9);
  EXPECT_EQ(plan.TurnAngle, 0.25);
}

TEST(MapRegister, FillMapRegisterCompletesAPartialRecord) {
  // For projection 17 the type depends on the other fields: ellipsoid 9, easting 500000 and
  // northing 0 give type 11. Changing any one of them, even the easting by 0.0001, gives type 15.
  struct Case {
    int projection, ellipsoid;
    double easting, northing;
    int type, system, ellipsoidAfter;
  } cases[] = {
      {17, 9, 500000, 0, 11, 2, 9},         {17, 9, 500000.0001, 0, 15, 2, 9},
      {17, 1, 500000, 0, 15, 2, 1},         {17, 9, 500000, 10000000, 15, 2, 9},
      {33, 0, 0, 0, 16, 7, 1000},           {-1, 9, 0, 0, 5, 4, -1},
      {8, 9, 0, 0, 2, 6, 9},
  };
  for (const Case& c : cases) {
    MAPREGISTEREX reg{};
    reg.MaterialProjection = c.projection;
    reg.EllipsoideKind = c.ellipsoid;
    reg.FalseEasting = c.easting;
    reg.FalseNorthing = c.northing;
    // A negative unit stands in for an invalid value that the call has to replace with 0.
    reg.PlaneUnit = -5;
    ASSERT_EQ(mapFillMapRegister(&reg), 1);
    EXPECT_EQ(reg.MapType, c.type);
    EXPECT_EQ(reg.CoordinateSystem, c.system);
    // A missing ellipsoid (0) becomes 1000, the user-defined one. An undefined projection (-1)
    // also drops the ellipsoid that was given, so 9 turns into -1.
    EXPECT_EQ(reg.EllipsoideKind, c.ellipsoidAfter);
    EXPECT_EQ(reg.Length, 208);
    EXPECT_EQ(reg.Scale, 1);
    EXPECT_EQ(reg.HeightSystem, 27);
    EXPECT_EQ(reg.PlaneUnit, 0);
    EXPECT_EQ(reg.FrameKind, 3);
    EXPECT_EQ(reg.DeviceCapability, -1);
    EXPECT_EQ(reg.DataProjection, 1);
    EXPECT_EQ(reg.RealPlace, 1);
  }
  EXPECT_EQ(mapFillMapRegister(nullptr), 0);
}

TEST(MapRegister, RangeTestOfProjectionParameters) {
  // Types 5 and 0 pass with any values. For the others the checked parameters depend on the
  // projection: kind 5 accepts a first parallel of 2 but rejects a main point of 1.6, just over a
  // quarter turn, and kind 29 needs two different parallels.
  struct Case {
    int type, projection;
    // Angles in radians. The axis limit depends on the type: 7 passes for type 11 and fails for
    // type 1. NaN fails as well.
    double axis, first, second, point;
    int result;
  } cases[] = {
      {5, 99, 100, 100, 100, 100, 1},  {0, 99, 100, 0, 0, 0, 1},    {11, 17, 7, 0, 0, 0, 1},
      {11, 17, 19, 0, 0, 0, 0},        {1, 1, 7, 0, 0, 0, 0},       {1, 1, 6, 2, 2, 2, 1},
      {2, 5, 1, 2, 2, 1.5, 1},         {2, 5, 1, 0, 0, 1.6, 0},     {2, 6, 1, 1.6, 0, 0, 0},
      {2, 19, 1, 0.5, 1.6, 0, 0},      {2, 29, 1, 0.5, 0.5, 0, 0},  {2, 29, 1, 0.5, 0.7, 0, 1},
      {2, 7, 0, 0, 0, 0, 0},           {2, 41, 0, 0, 0, 0, 0},      {2, 33, std::nan(""), 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TMapRegister reg;
    // Type and projection are set directly instead of through RegisterFromMapType, so that pairs
    // which no map type produces can be tried too.
    reg.MapType = c.type;
    reg.MaterialProjection = c.projection;
    reg.AxisMeridian = c.axis;
    reg.FirstMainParallel = c.first;
    reg.SecondMainParallel = c.second;
    reg.MainPointParallel = c.point;
    EXPECT_EQ(reg.TestConstProjection(), c.result) << c.type << " " << c.projection << " " << c.axis;
    // Runs the same test, but also stores the result in DataProjection.
    EXPECT_EQ(reg.SetDataProjection(), c.result);
    EXPECT_EQ(reg.DataProjection, c.result);
  }
}

TEST(MapRegister, ComparisonOfRegisters) {
  TMapRegister a(11), b(11);
  a.AxisMeridian = 0.5;
  b.AxisMeridian = 0.5 + 2 * kPi;
  // 0 means no difference and 1 a difference. Meridians a full turn apart are the same meridian,
  // so they must not count as different.
  EXPECT_EQ(a.CompareProjection(&b), 0);
  b.AxisMeridian = 0.6;
  EXPECT_EQ(a.CompareProjection(&b), 1);
  TMapRegister twelve(12), fifteen(15);
  twelve.AxisMeridian = 0.5;
  // Types 11 and 12 differ only in number here; their projection parameters agree, so the
  // registers compare as equal.
  EXPECT_EQ(a.CompareProjection(&twelve), 0);
  fifteen.AxisMeridian = 0.5;
  // Type 15 defaults to scale 1 and easting 0, type 12 to 0.9996 and 500000, so an equal axis is
  // not enough.
  EXPECT_EQ(twelve.CompareProjection(&fifteen), 1);
  // Zones of different sign (southern UTM), other ellipsoids or kinds.
  TMapRegister south = twelve;
  south.ZoneNumber = -37;
  EXPECT_EQ(twelve.CompareProjection(&south), 1);
  TMapRegister other = a;
  other.EllipsoideKind = 5;
  EXPECT_EQ(a.CompareProjection(&other), 1);
  // Parallels count for the non-zone types.
  TMapRegister c1(20), c2(20);
  c2.FirstMainParallel += 0.001;
  EXPECT_EQ(c1.CompareProjection(&c2), 1);
  // Plans and undefined registers cannot be compared.
  TMapRegister plan(5);
  // Here 0 stands for "cannot be compared", the same value as for equal registers. A caller that
  // needs to know must check the types first.
  EXPECT_EQ(plan.CompareProjection(&a), 0);
  EXPECT_EQ(a.CompareProjection(&plan), 0);
  EXPECT_EQ(a.CompareProjection(nullptr), 0);
  // The pole longitude of the local systems.
  TMapRegister l1(13), l2(13);
  l2.PoleLongitude = 0.001;
  EXPECT_EQ(l1.CompareProjection(&l2), 1);
}

TEST(MapRegister, ZonesAndAxisMeridians) {
  struct Zone {
    int type;
    double longitudeDeg;
    int zone;
  } zones[] = {
      {11, -177, 1}, {11, 179, 60}, {1, 0, 1}, {1, 359, 60}, {1, -1, 60}, {1, 37.5, 7}, {10, 0, 31},
  };
  for (const Zone& z : zones) {
    TMapRegister reg(z.type);
    EXPECT_EQ(reg.CalcZoneByL(z.longitudeDeg * kDeg), z.zone) << z.type << " " << z.longitudeDeg;
  }
  // Local systems: zone 1 at the first main parallel, width from the second.
  TMapRegister local(13);
  local.FirstMainParallel = 30 * kDeg;
  // Zone 1 is centred on the 30 degree meridian and with a width of 3 ends at 31.5, so 32 falls
  // into zone 2. With a width of 6 it reaches 33 and takes in 32.
  EXPECT_EQ(local.CalcZoneByL(32 * kDeg), 2);  // 3-degree zones
  local.SecondMainParallel = 6 * kDeg;
  EXPECT_EQ(local.CalcZoneByL(32 * kDeg), 1);
  // NaN must still yield a usable zone number, and the first zone is the fallback.
  EXPECT_EQ(local.CalcZoneByL(std::nan("")), 1);

  // A longitude maps to the middle of its 6-degree zone. On a boundary the side matters: 6 goes to
  // the eastern zone with axis 9, but 0 goes to the western one with axis -3.
  for (auto [in, out] : {std::pair{37.5, 39.0}, {-1.0, -3.0}, {-7.0, -9.0}, {0.0, -3.0}, {6.0, 9.0}})
    EXPECT_NEAR(TMapRegister::CalcAxisMeridian(in * kDeg), out * kDeg, 1e-12) << in;
  COORDINATES L{{36 * kDeg, 36 * kDeg, 42 * kDeg, 42 * kDeg}};
  // The four corners span 36 to 42 degrees and centre on 39, the axis of that zone.
  EXPECT_NEAR(TMapRegister::CalcAxisMeridian(&L), 39 * kDeg, 1e-15);
  EXPECT_EQ(TMapRegister::CalcAxisMeridian(nullptr), 0);

  TMapRegister gk(1);
  EXPECT_EQ(gk.SetAxisMeridian(&L), 1);
  EXPECT_NEAR(gk.AxisMeridian, 39 * kDeg, 1e-15);
  // Setting the same meridian again counts as success. A sheet from the neighbouring zone, centred
  // on 45, is refused below and the stored 39 stays.
  EXPECT_EQ(gk.SetAxisMeridian(&L), 1);
  COORDINATES shifted{{42 * kDeg, 42 * kDeg, 48 * kDeg, 48 * kDeg}};
  EXPECT_EQ(gk.SetAxisMeridian(&shifted), 0);
  EXPECT_NEAR(gk.AxisMeridian, 39 * kDeg, 1e-15);
  TMapRegister utm(11);
  // For type 11 the call reports success without storing a meridian, so 1 does not imply that
  // AxisMeridian was filled.
  EXPECT_EQ(utm.SetAxisMeridian(&L), 1);
  EXPECT_EQ(utm.AxisMeridian, 0);
  EXPECT_EQ(gk.SetAxisMeridian(static_cast<COORDINATES*>(nullptr)), 0);

  COORDINATES B{{50 * kDeg, 52 * kDeg, 52 * kDeg, 50 * kDeg}};
  // The convergence is the distance from the axis times the sine of the latitude, both at the
  // sheet centre: latitude 51, longitude 39, and 39 - 38 gives one degree.
  EXPECT_NEAR(TMapRegister::GridConvergence(&B, &L, 38 * kDeg), std::sin(51 * kDeg) * kDeg, 1e-15);
  EXPECT_EQ(TMapRegister::GridConvergence(nullptr, &L, 0), 0);
  EXPECT_NEAR(TMapRegister::MinuteToRadian(60), kDeg, 1e-15);
  EXPECT_NEAR(TMapRegister::SecondToRadian(3600), kDeg, 1e-15);
}

TEST(MapRegister, SheetCornersThroughTheProjection) {
  TMapRegister reg(1);
  reg.AxisMeridian = 39 * kDeg;
  // With the plane corners asked for but no geodetic corners: refused.
  EXPECT_EQ(reg.PrepareRegister(1), 0);
  // Corners run clockwise from the south-west: (52, 36), (56, 36), (56, 42), (52, 42). Index 2,
  // corner 3, is the north-east one checked below.
  double b[4] = {52, 56, 56, 52}, l[4] = {36, 36, 42, 42};
  reg.List.B1 = b[0] * kDeg, reg.List.L1 = l[0] * kDeg, reg.List.B2 = b[1] * kDeg, reg.List.L2 = l[1] * kDeg;
  reg.List.B3 = b[2] * kDeg, reg.List.L3 = l[2] * kDeg, reg.List.B4 = b[3] * kDeg, reg.List.L4 = l[3] * kDeg;
  EXPECT_EQ(reg.List.CheckGeodetic(), 1);
  ASSERT_EQ(reg.PrepareRegister(1), 1);
  // The corners are those of the transformer of the register.
  kst::TTranslate t;
  // Taken after PrepareRegister has done its work, so the memcmp further down shows that setting
  // up and using the transformer leaves the record unchanged.
  MAPREGISTEREX copy = reg;
  ASSERT_EQ(t.SetProjection(reg), 1);
  double X, Y;
  t.BL2XY(56 * kDeg, 42 * kDeg, X, Y);
  // Compared exactly, without a tolerance, because both values must come from the same
  // computation.
  EXPECT_EQ(reg.List.X3, X);
  EXPECT_EQ(reg.List.Y3, Y);
  // Y is the easting with the zone number in front: zone 7 puts it above seven million, while the
  // northing at 56 degrees stays near 6.2 million.
  EXPECT_GT(reg.List.Y3, 7e6);
  EXPECT_EQ(reg.List.CheckRightAngle(), 1);
  EXPECT_EQ(std::memcmp(&copy, static_cast<MAPREGISTEREX*>(&reg), sizeof copy), 0);

  // And back.
  reg.List.B3 = reg.List.L3 = 0;
  ASSERT_EQ(reg.DefineGeodesicByPlane(), 1);
  EXPECT_NEAR(reg.List.B3, 56 * kDeg, 1e-9);
  EXPECT_NEAR(reg.List.L3, 42 * kDeg, 1e-9);

  COORDINATES Bc{}, Lc{}, Xc{}, Yc{};
  for (int i = 0; i < 4; i++) Bc.Value[i] = b[i] * kDeg, Lc.Value[i] = l[i] * kDeg;
  // Without a transformer the register uses its own projection; the reverse call below is given t,
  // which was set up from the same register.
  ASSERT_EQ(reg.GeodeticToRightAngle(&Bc, &Lc, &Xc, &Yc, nullptr), 1);
  EXPECT_EQ(Xc.Value[2], X);
  ASSERT_EQ(reg.RightAngleToGeodetic(&Xc, &Yc, &Bc, &Lc, &t), 1);
  EXPECT_NEAR(Lc.Value[2], 42 * kDeg, 1e-9);
  EXPECT_EQ(reg.GeodeticToRightAngle(&Bc, nullptr, &Xc, &Yc, nullptr), 0);

  // A register whose projection cannot be set up.
  TMapRegister undefined(5);
  // Type 5 has projection -1, so no transformer can be built and every conversion fails.
  EXPECT_EQ(undefined.DefinePlaneByGeodesic(), 0);
  EXPECT_EQ(undefined.GeodeticToRightAngle(&Bc, &Lc, &Xc, &Yc, nullptr), 0);
  EXPECT_EQ(undefined.PrepareRegister(1), 1);  // not a topographic type
  TMapRegister bad(1);
  bad.Length = 100;
  EXPECT_EQ(bad.PrepareRegister(1), 0);
  TMapRegister tm(15);
  // With 0 the plane corners are not asked for, so the empty sheet register is no obstacle.
  EXPECT_EQ(tm.PrepareRegister(0), 1);
}

TEST(ListRegister, FrameChecksAndDates) {
  TListRegister list;
  EXPECT_EQ(list.Length, 544);
  EXPECT_EQ(list.Flag2, 1);
  ASSERT_EQ(std::strlen(list.Date1), 8u);
  EXPECT_STREQ(list.Date1, list.Date2);
  // The date is written as year, month and day without separators, so it can be compared as a
  // number.
  EXPECT_GE(std::atoi(list.Date1), 20240101);

  COORDINATES X{{100, 200, 200, 100}}, Y{{10, 10, 20, 20}};
  ASSERT_EQ(list.RightAngleCordinames(&X, &Y), 1);
  EXPECT_EQ(list.CheckRightAngle(), 1);
  // Only X3 changes: 50 is now below X1, which is 100, and the frame is upside down.
  list.X3 = 50;  // north-east below south-west
  EXPECT_EQ(list.CheckRightAngle(), 0);
  EXPECT_EQ(list.RightAngleCordinames(&X, nullptr), 0);
  EXPECT_EQ(list.CheckGeodetic(), 0);

  char small[9] = "keepme!";
  // Nine bytes would just hold eight digits and the terminator, but the call wants at least ten.
  // It returns an empty string of its own and leaves the buffer alone.
  EXPECT_STREQ(TListRegister::SystDate(small, sizeof small), "");
  EXPECT_STREQ(small, "keepme!");
  EXPECT_STREQ(TListRegister::SystDate(nullptr, 20), "");
  char date[10];
  // On success the result is the caller's buffer itself, so it lives only as long as that buffer.
  EXPECT_EQ(TListRegister::SystDate(date, sizeof date), date);
  EXPECT_STREQ(date, list.Date1);
}
