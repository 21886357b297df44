// Object frames from their points and drawn signs, and the frame objects of
// map sheets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "common/edit_map.h"
#include "common/map_writer.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "geodesy/kst_translate.h"
#include "objects/kst_dataedit.h"
#include "objects/kst_mapframe.h"
#include "objects/kst_objborder.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map.h"

namespace kst {
namespace {

constexpr double kDeg = 3.14159265358979323846 / 180;

int gFunction = -1;
// A sign reaching 10 units beyond the points on every side.
int WideSign(const POLYDATAEX* data, int function, const char*, const IMGCONTEXT*, FRAME* frame) {
  gFunction = function;
  for (int i = 0; i < data->PolyCounts[0]; ++i) {
    frame->X1 = std::min(frame->X1, data->Points[i].X - 10);
    frame->X2 = std::max(frame->X2, data->Points[i].X + 10);
    frame->Y1 = std::min(frame->Y1, data->Points[i].Y - 10);
    frame->Y2 = std::max(frame->Y2, data->Points[i].Y + 10);
  }
  return 1;
}

class MapFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldMessages_ = SetMessageEnable(0);
    test::WriteBytes(dir_.file("city.rsc"), test::SmallClassifier().Build());
  }
  void TearDown() override {
    SetMessageEnable(oldMessages_);
    InstallSignBorderAccess(SignBorderAccess{});
  }
  int Create(TMap& map, const std::string& file, TMapRegister& reg) {
    return map.CreateData(Utf8ToUtf16(dir_.file(file)).c_str(), Utf8ToUtf16(dir_.file("city.rsc")).c_str(), &reg,
                          nullptr, nullptr);
  }
  // A topographic register of a sheet name (Gauss-Krüger).
  static TMapRegister Topographic(const char* name, int scale) {
    TMapRegister reg(1);
    reg.Scale = scale;
    reg.RealPlace = 0;
    reg.DeviceCapability = 10000;
    std::strcpy(reg.List.Nomenclature, name);
    reg.PrepareRegister(0);
    return reg;
  }

  test::ScratchDir dir_{"objects_mapframe"};
  int oldMessages_ = 0;
};

// An object is bounded by its points and the margin of 5 mm of the map;
// a sign widens that by its drawn border.
TEST_F(MapFrameTest, ObjectFrameFromPointsAndSign) {
  TMapRegister reg(1);
  reg.Scale = 10000;
  reg.RealPlace = 0;
  reg.DeviceCapability = 20000;  // 0.5 m a unit: the margin is 50 units
  std::strcpy(reg.List.Nomenclature, "N-1");
  reg.List.X1 = 0, reg.List.Y1 = 0, reg.List.X2 = 1000, reg.List.Y3 = 1000, reg.List.X3 = 1000, reg.List.Y4 = 1000;
  TMap map;
  ASSERT_NE(Create(map, "frame.sit", reg), 0);
  TDataEdit metric;
  ASSERT_TRUE(metric.Create(int(kIdDouble2), 0));
  metric.AppendPoint(100, 200);
  metric.AppendPoint(300, 150);
  metric.AppendPoint(250, 400);
  FVSPR head{};
  head.Code = 60000;  // no such kind
  ASSERT_EQ(BuildObjectBorder(&map, 1, &head, metric.Metric(), nullptr, nullptr), 1);
  EXPECT_EQ(head.X1, 100 - 50);
  EXPECT_EQ(head.Y1, 150 - 50);
  EXPECT_EQ(head.X2, 300 + 50);
  EXPECT_EQ(head.Y2, 400 + 50);

  InstallSignBorderAccess(SignBorderAccess{WideSign, nullptr, nullptr});
  ASSERT_EQ(BuildObjectBorder(&map, 1, &head, metric.Metric(), nullptr, nullptr), 1);
  EXPECT_EQ(gFunction, 128) << "no sign, no graphic description";
  EXPECT_EQ(head.X1, 100 - 10 - 50);
  EXPECT_EQ(head.Y2, 400 + 10 + 50);
  const uint32_t draw[3] = {0x7FFF7FFE, 12, 0};
  ASSERT_EQ(BuildObjectBorder(&map, 1, &head, metric.Metric(), nullptr, reinterpret_cast<const IMGDRAW*>(draw)), 1);
  EXPECT_EQ(gFunction, 147) << "the object's own graphic description";

  FVSPR untouched{};
  TDataEdit empty;
  ASSERT_TRUE(empty.Create(int(kIdDouble2), 0));
  EXPECT_EQ(BuildObjectBorder(&map, 1, &untouched, empty.Metric(), nullptr, nullptr), 0);
  EXPECT_EQ(BuildObjectBorder(nullptr, 1, &untouched, metric.Metric(), nullptr, nullptr), 0);
  EXPECT_EQ(untouched.X2, 0);
}

// Topographic frames take points on the parallels by scale and latitude;
// other sheets get their four corners.
TEST_F(MapFrameTest, TopographicFramesByScale) {
  struct Case {
    const char* name;
    int scale, points;
  } cases[] = {{"N-37-144", 100000, 7}, {"N-37-012-1", 50000, 5}, {"N-37-12", 200000, 11}, {"T-37-005", 100000, 19}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMapRegister reg = Topographic(c.name, c.scale);
    TMap map;
    ASSERT_NE(Create(map, "t" + std::to_string(n++) + ".sit", reg), 0);
    TObjectInfo info;
    TMapFrame frame(&map, 1, 62131000, &info);
    ASSERT_EQ(frame.Error(), 0);
    ASSERT_EQ(frame.PointCount(), c.points);
    TDataEdit& m = info.Metric();
    ASSERT_EQ(m.SubjectPointCount(0), c.points);
    // Closed, and its second point the north-west corner.
    m.GoPointSubject(1, 0);
    const double x1 = m.XDouble(), y1 = m.YDouble();
    m.GoPointSubject(c.points, 0);
    EXPECT_DOUBLE_EQ(m.XDouble(), x1);
    EXPECT_DOUBLE_EQ(m.YDouble(), y1);
    EXPECT_EQ(map.GetStorage()->FrameKind(), c.points == 5 ? 1 : 2);
    if (c.points == 7) {
      // The point on the north side lies 15' east of the north-west corner.
      const LISTREGISTER& r = map.GetListDesc(1)->Register;
      TTranslate t;
      MAPREGISTEREX copy = map.GetStorage()->GetRealMapRegister();
      t.SetProjection(&copy);
      double x = 0, y = 0;
      t.BL2XY(std::round(r.B2 / kDeg * 3600) * kDeg / 3600, std::round((r.L2 / kDeg + 0.25) * 3600) * kDeg / 3600, x,
              y);
      m.GoPointSubject(3, 0);
      EXPECT_NEAR((m.XDouble() + info.OriginX()) * map.GetMetInDis() + map.ZeroX(), x, 0.2);
      EXPECT_NEAR((m.YDouble() + info.OriginY()) * map.GetMetInDis() + map.ZeroY(), y, 0.2);
    }
  }
}

// The NAD27 frame of a 1:50 000 sheet takes a point every 10' on its
// parallels; other scales get the four corners.
TEST_F(MapFrameTest, Nad27Frames) {
  struct Case {
    const char* name;
    int scale, points;
  } cases[] = {{"N-37-012-1", 50000, 7}, {"N-37-144", 100000, 5}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMapRegister reg = Topographic(c.name, c.scale);
    TMap map;
    ASSERT_NE(Create(map, "n" + std::to_string(n++) + ".sit", reg), 0);
    TObjectInfo info;
    TMapFrame frame(&map, 1, 62131000, &info);
    ASSERT_TRUE(info.CreateObject(&map, 1, int(kIdDouble2), 0));
    ASSERT_EQ(frame.CreateFrameMapNAD27(1), 1);
    EXPECT_EQ(frame.PointCount(), c.points);
    EXPECT_EQ(info.Metric().SubjectPointCount(0), c.points);
  }
}

// Refusals and the simpler frames.
TEST_F(MapFrameTest, FrameErrors) {
  TMapRegister reg = Topographic("N-37-144", 100000);
  TMap map;
  ASSERT_NE(Create(map, "e.sit", reg), 0);
  TObjectInfo info;
  TMapFrame none(nullptr, 1, 1, &info);
  EXPECT_EQ(none.Error(), 7);
  TMapFrame bad(&map, 0, 1, &info);
  EXPECT_EQ(bad.Error(), 7);
  map.GetStorage()->FrameKind(4);
  TMapFrame off(&map, 1, 62131000, &info);
  EXPECT_EQ(off.Error(), 8);
  EXPECT_EQ(off.PointCount(), 0);
  map.GetStorage()->FrameKind(0);

  // A sheet map of another map type gets its four plane corners.
  TMapRegister plain(1);
  plain.Scale = 30000;
  plain.RealPlace = 0;
  plain.DeviceCapability = 10000;
  std::strcpy(plain.List.Nomenclature, "X");
  plain.List.X1 = 6000000, plain.List.Y1 = 500000, plain.List.X2 = 6001000, plain.List.Y2 = 500000;
  plain.List.X3 = 6001000, plain.List.Y3 = 501000, plain.List.X4 = 6000000, plain.List.Y4 = 501000;
  TMap other;
  ASSERT_NE(Create(other, "p.sit", plain), 0);
  TObjectInfo corners;
  TMapFrame four(&other, 1, 62131000, &corners);
  EXPECT_EQ(four.Error(), 0);
  EXPECT_EQ(corners.Metric().SubjectPointCount(0), 5);
  // A scale without a topographic frame: corners only with messages off,
  // refused when the user says No.
  EXPECT_EQ(four.SetPointFrame(1), 5);
  SetMessageEnable(1);
  SetMessageBoxCall([](intptr_t, HWND, const WCHAR*, const WCHAR*, int) { return 7; }, 0);
  EXPECT_EQ(four.SetPointFrame(1), 0);
  EXPECT_EQ(four.Error(), 3);
  SetMessageBoxCall(nullptr, 0);
  SetMessageEnable(0);
}


// A frame object built into a handle reaches the sheet when committed; a
// failed build leaves the sheet as it was.
TEST_F(MapFrameTest, FrameObjectIsAppendedToItsSheet) {
  TMapRegister reg = Topographic("N-37-144", 100000);
  const std::u16string name = Utf8ToUtf16(dir_.file("a.sit"));
  {
    TMap map;
    ASSERT_NE(Create(map, "a.sit", reg), 0);
    TObjectInfo info;
    TMapFrame frame(&map, 1, 62131000, &info);
    ASSERT_EQ(frame.Error(), 0);
    ASSERT_GT(frame.AppendFrame(), 0);
    EXPECT_EQ(map.GetObjectCount(1), 1);
    map.GetStorage()->FrameKind(4);
    TObjectInfo none;
    TMapFrame off(&map, 1, 62131000, &none);
    EXPECT_EQ(off.Error(), 8);
    EXPECT_EQ(off.AppendFrame(), 0) << "nothing to commit";
    EXPECT_EQ(map.GetObjectCount(1), 1);
    map.GetStorage()->FrameKind(2);
  }
  TMap map;
  ASSERT_EQ(map.OpenData(name.c_str()), 1);
  TObjectInfo back;
  ASSERT_NE(back.Object(&map, 1, 1), nullptr);
  EXPECT_EQ(back.Metric().SubjectPointCount(0), 7);
  EXPECT_EQ(map.GetStorage()->FrameKind(), 2);
}

void ExpectSamePoints(const std::vector<std::vector<DOUBLEPOINT>>& a, const std::vector<std::vector<DOUBLEPOINT>>& b,
                      const char* when) {
  ASSERT_EQ(a.size(), b.size()) << when;
  for (size_t i = 0; i < a.size(); ++i) {
    ASSERT_EQ(a[i].size(), b[i].size()) << when;
    for (size_t k = 0; k < a[i].size(); ++k) {
      EXPECT_NEAR(a[i][k].X, b[i][k].X, 1e-6) << when << ", object " << i << " point " << k;
      EXPECT_NEAR(a[i][k].Y, b[i][k].Y, 1e-6) << when << ", object " << i << " point " << k;
    }
  }
}

// Objects already stored keep their plane coordinates when the frame object
// is committed and the map border and zero point are rebuilt, even where the
// origin stored in the sheet record is not the one the south-west corner
// would give (corner at the zero point, origin 0).
TEST_F(MapFrameTest, CommittedFrameObjectLeavesStoredObjectsInPlace) {
  test::PassportLayout l;
  l.mapName = "plain";
  l.rscName = "city.rsc";
  l.scale = 10000;
  l.deviceCapability = 20000;
  l.zeroX = 6000000;
  l.zeroY = 400000;
  test::SetTransverseMercator(l, 39);
  l.mapType = 15;
  test::PassportSheetLayout sheet = test::SheetFilesLayout("plain1");
  sheet.nomenclature = sheet.name = "plain1";
  const double corners[8] = {6000000, 400000, 6001000, 400000, 6001000, 401000, 6000000, 401000};
  std::memcpy(sheet.corners, corners, sizeof corners);
  const double frame[4] = {6000000, 400000, 6001000, 401000};
  std::memcpy(sheet.frame, frame, sizeof frame);
  l.sheets.push_back(sheet);
  std::vector<test::SheetObjectLayout> objects(2);
  objects[0].points = {100, 150, 400, 900, 1500, 1800};
  objects[1].points = {50, 60, 1900, 1950};
  const std::u16string name =
      Utf8ToUtf16(test::WriteSheetMap(dir_.path(), "plain.sit", l, {objects}));

  std::vector<std::vector<DOUBLEPOINT>> before;
  {
    TMap map;
    ASSERT_EQ(map.OpenData(name.c_str()), 1);
    ASSERT_EQ(map.OpenList(1), 1);
    before = test::PlanePoints(map, 1, 2);
    ASSERT_EQ(before.size(), 2u);
    // Stored units of half a metre from the zero point and the stored origin.
    EXPECT_NEAR(before[0][0].X, 6000050, 1e-6);
    EXPECT_NEAR(before[0][0].Y, 400075, 1e-6);
    TObjectInfo info;
    TMapFrame made(&map, 1, 91000000, &info);
    ASSERT_EQ(made.Error(), 0);
    ASSERT_GT(made.AppendFrame(), 0);
    ExpectSamePoints(before, test::PlanePoints(map, 1, 2), "after the frame object");
    // A sheet added further south-west moves the zero point of the map.
    TMapRegister added;
    ASSERT_EQ(map.ListToRegister(&added, 1), 1);
    double* c = &added.List.X1;
    for (int i = 0; i < 8; ++i) c[i] -= 2000;
    std::strcpy(added.List.Nomenclature, "plain2");
    std::strcpy(added.List.FileName, "plain2");
    ASSERT_NE(map.CreateList(&added.List, &added.Names, 1), 0);
    ASSERT_LT(map.GetStorage()->ZeroX(), 6000000);
    ExpectSamePoints(before, test::PlanePoints(map, 1, 2), "after a sheet is added");
    ASSERT_NE(map.Save(1), 0);
  }
  TMap map;
  ASSERT_EQ(map.OpenData(name.c_str()), 1);
  ASSERT_EQ(map.OpenList(1), 1);
  ExpectSamePoints(before, test::PlanePoints(map, 1, 2), "after reopening");
}

}  // namespace
}  // namespace kst
