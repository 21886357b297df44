// The map's coordinate transformation, set up from the passport when the
// map opens: conversions against PROJ's cs2cs, the geodetic corners of the
// sheet registers, the local transformation and maps without a geodetic
// system.
#include <gtest/gtest.h>

#include <cmath>

#include "common/cs2cs.h"
#include "common/map_writer.h"
#include "common/oracle.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_map_doc.h"

namespace kst {
namespace {

using test::PassportLayout;

constexpr double kDeg = 180.0 / M_PI;

class MapTranslate : public ::testing::Test {
 protected:
  void SetUp() override { oldMessages_ = SetMessageEnable(0); }
  void TearDown() override { SetMessageEnable(oldMessages_); }

  // A one-sheet map in plane metres (precision kind 2) in a transverse
  // Mercator system on WGS 84 with the axis at the given degrees.
  std::u16string Write(const std::string& file, double axisDegrees, int mapType = 15) {
    PassportLayout l;
    l.mapName = "Grid";
    l.rscName = "grid.rsc";
    l.scale = 10000;
    l.precision = 2;
    test::SetTransverseMercator(l, axisDegrees);
    l.mapType = mapType;
    test::PassportSheetLayout sheet = test::SheetFilesLayout(file);
    // Plane corners SW, NW, NE, SE; the geodetic corners are left 0.
    const double c[8] = {6200000, 480000, 6210000, 480000, 6210000, 490000, 6200000, 490000};
    std::copy(c, c + 8, sheet.corners);
    l.sheets = {sheet};
    std::vector<test::SheetObjectLayout> objects(1);
    objects[0].points = {1, 1, 2, 2};
    auto name = test::WriteSheetMap(dir_.path(), file + ".sit", l, {objects});
    test::WriteBytes(dir_.path() + "/grid.rsc", test::SmallClassifier().Build());
    return Utf8ToUtf16(name);
  }

  test::ScratchDir dir_{"vectormap_translate"};
  int oldMessages_ = 0;
};

TEST_F(MapTranslate, ConversionsAgreeWithCs2csBothWays) {
  KST_NEED(test::HaveCs2cs(), "proj-bin (cs2cs)");
  TMap map;
  ASSERT_EQ(map.OpenData(Write("t", 39).c_str()), 1);
  EXPECT_EQ(map.IsGeo(), 1);
  EXPECT_EQ(map.IsRealMetric(), 1);
  EXPECT_EQ(map.IsRealGeo(), 0);
  const std::string system = test::TmercSystem(39);
  const struct {
    double x, y;
  } points[] = {{6200000, 480000}, {5000000, 300000}, {7500000, 650000}, {100000, 500000}};
  for (const auto& p : points) {
    double lat = 0, lon = 0;
    ASSERT_TRUE(test::Cs2cs(system, p.x, p.y, &lat, &lon));
    double b = 0, l = 0;
    map.XY2BL(p.x, p.y, b, l);
    EXPECT_NEAR(b * kDeg, lat, 1e-7) << p.x;
    EXPECT_NEAR(l * kDeg, lon, 1e-7) << p.y;
    // Map units are metres here: Dis2Geo gives the same.
    double dx = p.x, dy = p.y;
    EXPECT_EQ(map.Dis2Geo(dx, dy), 1);
    EXPECT_NEAR(dx, b, 1e-12);
    EXPECT_NEAR(dy, l, 1e-12);
    // Back to the plane: cs2cs from the geodetic point, and our own inverse.
    double e = 0, n = 0;
    ASSERT_TRUE(test::Cs2csPoint("+proj=longlat +datum=WGS84", system, lon, lat, &e, &n));
    double x = 0, y = 0;
    map.BL2XY(b, l, x, y);
    EXPECT_NEAR(x, n, 1e-3);
    EXPECT_NEAR(y, e, 1e-3);
    EXPECT_EQ(map.Geo2Dis(dx, dy), 1);
    EXPECT_NEAR(dx, p.x, 1e-3);
    EXPECT_NEAR(dy, p.y, 1e-3);
  }
}

TEST_F(MapTranslate, SheetRegisterGetsGeodeticCornersFromItsPlaneCorners) {
  KST_NEED(test::HaveCs2cs(), "proj-bin (cs2cs)");
  TMap map;
  ASSERT_EQ(map.OpenData(Write("c", 27).c_str()), 1);
  MAPREGISTEREX reg{};
  LISTREGISTER sheet{};
  ASSERT_EQ(map.ListToRegister(&reg, &sheet, nullptr, 1), 1);
  const double* plane = &sheet.X1;
  const double* geo = &sheet.B1;
  for (int k = 0; k < 4; ++k) {
    double lat = 0, lon = 0;
    ASSERT_TRUE(test::Cs2cs(test::TmercSystem(27), plane[2 * k], plane[2 * k + 1], &lat, &lon));
    EXPECT_NEAR(geo[2 * k] * kDeg, lat, 1e-7) << k;
    EXPECT_NEAR(geo[2 * k + 1] * kDeg, lon, 1e-7) << k;
  }
  // The passport's own record keeps its corners as stored.
  EXPECT_EQ(map.GetListDesc(1)->Register.B1, 0.0);
}

TEST_F(MapTranslate, LocalTransformationShiftsThePlaneAndIsKept) {
  TMap map;
  ASSERT_EQ(map.OpenData(Write("l", 39).c_str()), 1);
  double x0 = 0, y0 = 0;
  map.BL2XY(0.9, 0.7, x0, y0);
  LOCALTRANSFORM local{};
  local.Value[0] = 0;      // angle
  local.Value[1] = 1;      // scale
  local.Value[2] = 150;    // X offset
  local.Value[3] = -40;    // Y offset
  ASSERT_EQ(map.SetLocalTransformationParm(1, &local), 1);
  EXPECT_EQ(map.IsDirty(), 1);
  double x = 0, y = 0;
  map.BL2XY(0.9, 0.7, x, y);
  EXPECT_NEAR(x, x0 + 150, 1e-6);
  EXPECT_NEAR(y, y0 - 40, 1e-6);
  LOCALTRANSFORM copy{};
  EXPECT_EQ(map.GetLocalTransformationType(&copy), 1);
  EXPECT_EQ(copy.Value[2], 150);
  // Removing it restores the plain projection.
  ASSERT_EQ(map.SetLocalTransformationParm(0, nullptr), 1);
  map.BL2XY(0.9, 0.7, x, y);
  EXPECT_NEAR(x, x0, 1e-6);
  EXPECT_EQ(map.GetLocalTransformationType(), 0);
}

TEST_F(MapTranslate, MapTypesWithoutGeodeticSystemClearTheFlag) {
  for (int type : {-1, 5}) {
    TMap map;
    ASSERT_EQ(map.OpenData(Write("n" + std::to_string(type + 1), 39, type).c_str()), 1) << type;
    EXPECT_EQ(map.IsGeo(), 0) << type;
    double x = 6200000, y = 480000;
    EXPECT_EQ(map.Dis2Geo(x, y), 0) << type;
  }
}

TEST_F(MapTranslate, RegisterChangeSetsTheSystemUpAgain) {
  KST_NEED(test::HaveCs2cs(), "proj-bin (cs2cs)");
  TMap map;
  ASSERT_EQ(map.OpenData(Write("r", 39).c_str()), 1);
  MAPREGISTEREX reg = *map.GetMapRegister();
  reg.AxisMeridian = 45 / kDeg;
  ASSERT_EQ(map.MapRegister(&reg), 1);
  EXPECT_NEAR(map.AxisMeridian(), 45 / kDeg, 1e-12);
  double b = 0, l = 0, lat = 0, lon = 0;
  map.XY2BL(6200000, 480000, b, l);
  ASSERT_TRUE(test::Cs2cs(test::TmercSystem(45), 6200000, 480000, &lat, &lon));
  EXPECT_NEAR(l * kDeg, lon, 1e-7);
  reg.Length = 200;
  EXPECT_EQ(map.MapRegister(&reg), 0);
}

TEST_F(MapTranslate, DocumentCoordinatesPassThroughTheDocumentsSystem) {
  KST_NEED(test::HaveCs2cs(), "proj-bin (cs2cs)");
  static TTranslate document;
  document.SetTopoTranslate(41 / kDeg);
  MapDocumentAccess access;
  access.translate = [](HMAP d) -> TTranslate* { return d == HMAP(0x77) ? &document : nullptr; };
  InstallMapDocumentAccess(access);
  TMap map;
  ASSERT_EQ(map.OpenData(Write("d", 39).c_str()), 1);
  EXPECT_EQ(map.CheckNeedTranslate(), 0);  // no document yet
  double x = 1, y = 2;
  map.Met2MetDoc(6200000, 480000, x, y);
  EXPECT_EQ(x, 1);  // untouched while the systems are the same
  map.SetParent(HMAP(0x77), 0);
  ASSERT_EQ(map.IsNeedTranslate(), 1);
  EXPECT_EQ(map.GetDocTranslate(), &document);
  double e = 0, n = 0;
  ASSERT_TRUE(test::Cs2csPoint(test::TmercSystem(39), test::TmercSystem(41), 480000, 6200000, &e, &n));
  map.Dis2MetDoc(6200000, 480000, x, y);
  EXPECT_NEAR(x, n, 1e-3);
  EXPECT_NEAR(y, e, 1e-3);
  map.MetDoc2Dis(x, y);
  EXPECT_NEAR(x, 6200000, 1e-3);
  EXPECT_NEAR(y, 480000, 1e-3);
  // The same document system: nothing to translate.
  document.SetTopoTranslate(39 / kDeg);
  EXPECT_EQ(map.CheckNeedTranslate(), 0);
  InstallMapDocumentAccess({});
}

TEST(MapWithoutStorage, UsesItsOwnRegister) {
  TMap map;
  EXPECT_EQ(map.SetDataProjection(), 1);  // the default geographic system
  EXPECT_EQ(map.IsGeo(), 1);
  EXPECT_EQ(map.IsRealMetric(), 0);
  EXPECT_EQ(map.GetLocalTransformationType(), 0);
}

}  // namespace
}  // namespace kst
