// The area condition of a search context over a map in half-metre units:
// an area with a hole, tested against points, lines and far objects in each
// area mode, distances in metres, and the sample the area builds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/map_writer.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "objects/kst_mapplane.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_objmap.h"
#include "platform/kst_text.h"
#include "select/kst_mapselect.h"
#include "select/kst_select_area.h"
#include "vectormap/kst_map.h"

namespace kst::test {
namespace {

enum { kHole = 1, kBorder, kInside, kLine, kFar };

class Area : public ::testing::Test {
 protected:
  void SetUp() override {
    oldMessages_ = SetMessageEnable(0);
    InstallVectorMapServices();
    PassportLayout l;
    l.mapName = "Area";
    l.rscName = "map.rsc";
    l.scale = 10000;
    l.deviceCapability = 20000;  // half a metre per unit
    l.sheets = {SheetFilesLayout("area")};
    std::vector<SheetObjectLayout> objects(5);
    auto point = [](SheetObjectLayout& o, int32_t x, int32_t y) {
      o.local = kLocalPoint;
      o.points = {x, y};
    };
    point(objects[kHole - 1], 50, 50);
    point(objects[kBorder - 1], 0, 50);
    point(objects[kInside - 1], 20, 20);
    objects[kLine - 1].points = {150, 0, 150, 100};  // 50 units (25 m) east of the square
    objects[kFar - 1].points = {500, 500, 500, 600};
    WriteBytes(dir_.file("map.rsc"), SmallClassifier().Build());
    auto name = WriteSheetMap(dir_.path(), "area.sit", l, {objects});
    ASSERT_EQ(map_.OpenData(Utf8ToUtf16(name).c_str()), 1);
    // The area: a square of 100 units with a hole in its middle.
    ASSERT_TRUE(area_.CreateObject(&map_, 1, kIdDouble2, 0));
    TDataEdit& m = area_.Metric();
    for (auto [x, y] : {std::pair{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}}) ASSERT_TRUE(m.AppendPoint(x, y));
    ASSERT_TRUE(m.CreateSubject());
    for (auto [x, y] : {std::pair{40, 40}, {40, 60}, {60, 60}, {60, 40}, {40, 40}})
      ASSERT_TRUE(m.AppendPointSubject(1, x, y));
  }
  void TearDown() override { SetMessageEnable(oldMessages_); }
  int Passes(TMapSelect& s, int number) {
    FVSPR head = *reinterpret_cast<const FVSPR*>(map_.GetHead(number, 1));
    return CheckHeadForArea(s, head, 1);
  }

  ScratchDir dir_{"select_area"};
  int oldMessages_ = 0;
  TMap map_;
  TObjectInfo area_;
};

TEST_F(Area, EachModeTellsItsObjects) {
  struct Case {
    int mode;
    double metres;
    int hole, border, inside, line, far;
  } cases[] = {
      {kAreaTouch, 0, 0, 1, 1, 0, 0},    // the hole is not the area
      {kAreaInside, 0, 0, 0, 1, 0, 0},   // strictly inside, not in the hole
      {kAreaOutside, 0, 1, 0, 0, 1, 1},  // the hole is outside the area
      {kAreaNear, 30, 1, 1, 1, 1, 0},    // 30 m is 60 units: the line 50 units away
      {kAreaNear, 20, 1, 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    TMapSelect s(&map_);
    ASSERT_EQ(AreaSet(s, c.metres, area_, 0, c.mode, 0, nullptr, 1), 1);
    EXPECT_EQ(s.AreaSelect(), 1);
    EXPECT_DOUBLE_EQ(s.AreaDistance(), c.metres * 2);
    const int want[] = {c.hole, c.border, c.inside, c.line, c.far};
    for (int n = kHole; n <= kFar; ++n) EXPECT_EQ(Passes(s, n), want[n - 1]) << c.mode << " object " << n;
  }
}

TEST_F(Area, TheSampleStandsForTheArea) {
  TMapSelect s(&map_);
  ASSERT_EQ(AreaSet(s, 0, area_, 0, kAreaOutside, 1, nullptr, 1), 1);
  EXPECT_EQ(s.AreaSelect(), 0);
  EXPECT_EQ(s.IsSample(), 1);
  std::vector<int> in;
  for (int n = kHole; n <= kFar; ++n) in.push_back(s.InSample(n, 1));
  EXPECT_EQ(in, (std::vector<int>{1, 0, 0, 1, 1}));
  // Nothing lies inside an empty place: an empty sample passes nothing.
  TObjectInfo empty;
  ASSERT_TRUE(empty.CreateObject(&map_, 1, kIdDouble2, 0));
  for (auto [x, y] : {std::pair{200, 200}, {200, 210}, {210, 210}, {200, 200}})
    ASSERT_TRUE(empty.Metric().AppendPoint(x, y));
  ASSERT_EQ(AreaSet(s, 0, empty, 0, kAreaInside, 1, nullptr, 0), 1);
  EXPECT_EQ(s.IsSample(), 1);
  FVSPR head = *reinterpret_cast<const FVSPR*>(map_.GetHead(kFar, 1));
  EXPECT_EQ(s.CheckObject(head, kFar, 1), 0);
  // The area is cleared with its frame; an object of another map gives none.
  AreaClear(s);
  EXPECT_EQ(s.AreaSelect(), 0);
  EXPECT_EQ(s.AreaFrame(), nullptr);
  TObjectInfo foreign;
  EXPECT_EQ(AreaSet(s, 0, foreign, 0, kAreaTouch, 0, nullptr, 0), 0);
  TMapSelect unbound;
  EXPECT_EQ(AreaSet(unbound, 0, area_, 0, kAreaTouch, 0, nullptr, 0), 0);
  EXPECT_EQ(CheckHeadForArea(unbound, head, 1), 1);
}

TEST_F(Area, APointAreaKeepsItsFrameForNegativeDistancesAndNeverTouches) {
  // Plane metres: units of half a metre from the map's zero point.
  double zeroX = 0, zeroY = 0;
  {
    MetricMapPlane facts;
    ASSERT_TRUE(GetMetricMapPlane(&map_, 1, &facts));
    zeroX = facts.ZeroX, zeroY = facts.ZeroY;
  }
  const DOUBLEPOINT centre{zeroX + 25, zeroY + 25};  // units (50, 50): the hole's point
  struct Case {
    double metres;
    int mode, storedMode;
    double storedUnits, halfWidth;
  } cases[] = {
      {-3, kAreaNear, kAreaNear, 0, 0},
      {std::nan(""), kAreaNear, kAreaNear, 0, 0},
      {-3, kAreaTouch, kAreaTouch, 0, 0},  // a negative distance keeps the mode as given
      {2, kAreaTouch, kAreaNear, 4, 4},
      {2, kAreaNear, kAreaNear, 4, 4},
      {2, kAreaOutside, kAreaOutside, 4, 0},
  };
  for (const Case& c : cases) {
    TMapSelect s(&map_);
    ASSERT_EQ(AreaSet(s, c.metres, &centre, 0, c.mode, 0), 1);
    EXPECT_EQ(s.AreaInside(), c.storedMode) << c.metres << " " << c.mode;
    EXPECT_DOUBLE_EQ(s.AreaDistance(), c.storedUnits);
    const DFRAME f = *s.AreaFrame();
    EXPECT_DOUBLE_EQ(f.X1, 50 - c.halfWidth);
    EXPECT_DOUBLE_EQ(f.X2, 50 + c.halfWidth);
    EXPECT_DOUBLE_EQ(f.Y1, 50 - c.halfWidth);
  }
  // Within 2 m (4 units) of the point only the point object lying on it.
  TMapSelect near(&map_);
  ASSERT_EQ(AreaSet(near, 2, &centre, 0, kAreaTouch, 0), 1);
  const int want[] = {1, 0, 0, 0, 0};
  for (int n = kHole; n <= kFar; ++n) EXPECT_EQ(Passes(near, n), want[n - 1]) << n;
  TMapSelect unbound;
  EXPECT_EQ(AreaSet(unbound, 1, &centre, 0, kAreaNear, 0), 0);
  EXPECT_EQ(AreaSet(near, 1, static_cast<const DOUBLEPOINT*>(nullptr), 0, kAreaNear, 0), 0);
}

TEST_F(Area, AnObjectAreaKeepsModeOneAndFarFramesPassOnlyOutside) {
  TMapSelect s(&map_);
  ASSERT_EQ(AreaSet(s, 1, area_, 0, kAreaTouch, 0, nullptr, 1), 1);
  EXPECT_EQ(s.AreaInside(), kAreaTouch);
  // A header far from the area with a metric that holds no point: mode 4
  // passes it on its frame alone, the others fail it without the metric.
  FVSPR far{};
  far.X1 = far.Y1 = 1000, far.X2 = far.Y2 = 1010;
  FVSPR near = far;
  near.X1 = near.Y1 = 10, near.X2 = near.Y2 = 20;
  TDataEdit empty;
  ASSERT_TRUE(empty.Create(kIdDouble2, 0));
  for (int mode : {kAreaNear, kAreaTouch, kAreaInside, kAreaOutside}) {
    TMapSelect m(&map_);
    ASSERT_EQ(AreaSet(m, 0, area_, 0, mode, 0, nullptr, 1), 1);
    EXPECT_EQ(CheckObjectForArea(m, far, empty, 1), mode == kAreaOutside ? 1 : 0) << mode;
    EXPECT_EQ(CheckObjectForArea(m, near, empty, 1), 0) << "an object without points fails, mode " << mode;
    EXPECT_EQ(CheckFrame(m, DFRAME{1000, 1000, 1010, 1010}), 0);
    EXPECT_EQ(CheckFrame(m, DFRAME{90, 90, 1010, 1010}), 1);
  }
  // The inverted form turns the answer over; the plain one does not.
  TMapSelect inverted(&map_);
  ASSERT_EQ(AreaSet(inverted, 0, area_, 0, kAreaTouch, 0, nullptr, 1), 1);
  inverted.InversionFlag(1);
  FVSPR inside = *reinterpret_cast<const FVSPR*>(map_.GetHead(kInside, 1));
  EXPECT_EQ(CheckHeadForArea(inverted, inside, 1), 1);
  EXPECT_EQ(CheckHeadForAreaInverted(inverted, inside, 1), 0);
  TMapSelect unbound;
  EXPECT_EQ(CheckHeadForAreaInverted(unbound, inside, 1), 0);
}

}  // namespace
}  // namespace kst::test
