// The object handle's group union on a map of the test writer: members
// that touch the object (directly or through members joined before them)
// become one area, judged by GEOS's union; joined members leave the group
// and, with the delete flag, the map; refusals and a cancel through the
// progress window leave the metric and the group as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/map_writer.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "geometry/geos_compare.h"
#include "geometry/kst_geometry_install.h"
#include "objects/kst_objgeom_seams.h"
#include "objects/kst_objgroup.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_objmap.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "platform/kst_window.h"
#include "vectormap/kst_map.h"

#if KST_HAVE_GEOS

namespace kst::test {
namespace {

using geos::Context;
using geos::Geom;
using geos::Ring;

struct Shape {
  uint16_t local;
  std::vector<int32_t> points;
};

Shape Box(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return {kLocalSquare, {x1, y1, x1, y2, x2, y2, x2, y1, x1, y1}};
}

Ring BoxRing(double x1, double y1, double x2, double y2) {
  return {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}, {x1, y1}};
}

class GroupUnion : public ::testing::Test {
 protected:
  void SetUp() override { oldMessages_ = SetMessageEnable(0); }
  void TearDown() override {
    map_.CloseData();
    SetMessageEnable(oldMessages_);
    SetNoticeWindow(HWND(0));
    InstallGeometryServices();
  }
  // One sheet holding the shapes as objects 1, 2, ... (one metre a unit).
  void Open(const std::vector<Shape>& shapes) {
    std::vector<SheetObjectLayout> objects;
    for (const Shape& s : shapes) {
      SheetObjectLayout o;
      o.local = s.local;
      o.points = s.points;
      objects.push_back(o);
    }
    PassportLayout l;
    l.mapName = "Group";
    l.rscName = "map.rsc";
    l.scale = 10000;
    l.deviceCapability = 10000;
    l.sheets = {SheetFilesLayout("group")};
    WriteBytes(dir_.file("map.rsc"), SmallClassifier().Build());
    const std::string name = WriteSheetMap(dir_.path(), "group.sit", l, {objects});
    ASSERT_EQ(map_.OpenData(Utf8ToUtf16(name).c_str()), 1);
  }
  void Group(TObjectGroup& group, const std::vector<int>& numbers) {
    ASSERT_EQ(group.Create(0, 0), 1);
    for (int n : numbers) {
      const FVSPR* head = objmap::Head(&map_, 1, n);
      ASSERT_TRUE(head);
      ASSERT_GT(group.AppendObject(1, NUMBERKEY{n, head->Key}), 0);
    }
  }
  int LiveObjects() {
    int live = 0;
    for (int n = 1; n <= objmap::ObjectCount(&map_, 1); ++n) {
      const FVSPR* head = objmap::Head(&map_, 1, n);
      if (head && !(head->State & kStateCancel)) ++live;
    }
    return live;
  }
  static std::vector<char> Bytes(TDataEdit& m) {
    const char* b = reinterpret_cast<const char*>(m.Metric());
    return b ? std::vector<char>(b, b + m.Length()) : std::vector<char>();
  }
  static std::vector<Ring> Rings(TObjectInfo& info) {
    std::vector<Ring> out;
    for (int n = 0; n < info.PolyCount(); ++n) {
      Ring r;
      for (int k = 1; k <= info.PointCount(n); ++k) {
        DOUBLEPOINT p{};
        info.GetPlanePoint(p, k, n);
        r.push_back(p);
      }
      out.push_back(r);
    }
    return out;
  }

  ScratchDir dir_{"geometry_group_union"};
  TMap map_;
  int oldMessages_ = 0;
};

TEST_F(GroupUnion, ThreeTouchingAreasBecomeOneObjectOnTheMap) {
  // Object 2 touches object 1 only through object 3, which the scan meets
  // after it: the restart after each join takes it in.
  Open({Box(0, 0, 100, 100), Box(200, 0, 300, 100), Box(100, 0, 200, 100), Box(500, 500, 600, 600)});
  TObjectGroup group;
  Group(group, {1, 2, 3});
  TObjectInfo info;
  ASSERT_TRUE(info.Object(&map_, 1, 1));
  ASSERT_EQ(info.UnionGroupData(0.0, &group, 1), 1);
  EXPECT_EQ(group.ObjectCountGroup(), 1);
  EXPECT_EQ(group.FindObjectNumber(1, 1), 1);
  ASSERT_GT(info.Commit(1), 0);
  EXPECT_EQ(LiveObjects(), 2);  // the union and the square apart

  std::vector<Ring> rings = Rings(info);
  ASSERT_EQ(rings.size(), 1u);
  Context c;
  Geom ours = geos::Polygon(c, rings[0]);
  Geom ref = geos::Polygon(c, BoxRing(0, 0, 100, 100));
  for (const Ring& r : {BoxRing(200, 0, 300, 100), BoxRing(100, 0, 200, 100)}) {
    Geom other = geos::Polygon(c, r);
    ref = geos::Own(c, GEOSUnion_r(c.get(), ref.get(), other.get()));
  }
  geos::ExpectValid(c, ours.get(), "united");
  geos::ExpectSame(c, ours.get(), ref.get(), 0.01, "three squares");
  TObjectInfo back;
  ASSERT_TRUE(back.Object(&map_, 1, 1));
  const std::vector<Ring> stored = Rings(back);
  ASSERT_EQ(stored.size(), rings.size());
  for (size_t n = 0; n < rings.size(); ++n) {
    ASSERT_EQ(stored[n].size(), rings[n].size());
    for (size_t k = 0; k < rings[n].size(); ++k) {
      EXPECT_EQ(stored[n][k].X, rings[n][k].X);
      EXPECT_EQ(stored[n][k].Y, rings[n][k].Y);
    }
  }
}

TEST_F(GroupUnion, WithoutTheDeleteFlagJoinedMembersStayOnTheMap) {
  Open({Box(0, 0, 100, 100), Box(100, 0, 200, 100), Box(50, 50, 150, 150)});
  TObjectGroup group;
  Group(group, {1, 2, 3});
  TObjectInfo info;
  ASSERT_TRUE(info.Object(&map_, 1, 1));
  ASSERT_EQ(info.UnionGroupData(0.0, &group, 0), 1);
  EXPECT_EQ(group.ObjectCountGroup(), 1);
  EXPECT_EQ(LiveObjects(), 3);
  Context c;
  std::vector<Ring> rings = Rings(info);
  ASSERT_FALSE(rings.empty());
  Geom ours = geos::Polygon(c, rings[0], std::vector<Ring>(rings.begin() + 1, rings.end()));
  Geom a = geos::Polygon(c, BoxRing(0, 0, 100, 100)), b = geos::Polygon(c, BoxRing(100, 0, 200, 100));
  Geom d = geos::Polygon(c, BoxRing(50, 50, 150, 150));
  Geom ab = geos::Own(c, GEOSUnion_r(c.get(), a.get(), b.get()));
  Geom ref = geos::Own(c, GEOSUnion_r(c.get(), ab.get(), d.get()));
  geos::ExpectValid(c, ours.get(), "united");
  geos::ExpectSame(c, ours.get(), ref.get(), 0.01, "overlapping squares");
}

// Each refusal answers 0 with the metric, the group and the map unchanged.
TEST_F(GroupUnion, RefusalsLeaveMetricGroupAndMapAsTheyWere) {
  Open({Box(0, 0, 100, 100), Box(300, 0, 400, 100), {kLocalPoint, {50, 50}}, Box(100, 0, 200, 100)});
  struct Case {
    const char* name;
    int object;
    std::vector<int> members;
    bool nullGroup;
    bool noEngine;
  };
  const Case cases[] = {
      {"a member apart", 1, {1, 2}, false, false},
      {"the object not in the group", 1, {2, 4}, false, false},
      {"a point object", 3, {3, 1}, false, false},
      {"no group", 1, {}, true, false},
      {"the object alone", 1, {1}, false, false},
      {"no union engine installed", 1, {1, 4}, false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TObjectGroup group;
    if (!k.nullGroup) Group(group, k.members);
    const int before = group.ObjectCountGroup();
    TObjectInfo info;
    ASSERT_TRUE(info.Object(&map_, 1, k.object));
    const std::vector<char> metric = Bytes(info.Metric());
    if (k.noEngine) InstallObjectUnionAccess(ObjectUnionAccess{});
    EXPECT_EQ(info.UnionGroupData(0.0, k.nullGroup ? nullptr : &group, 1), 0);
    InstallGeometryServices();
    EXPECT_EQ(Bytes(info.Metric()), metric);
    EXPECT_EQ(group.ObjectCountGroup(), before);
    EXPECT_EQ(info.Error(), 0);
    EXPECT_EQ(LiveObjects(), 4);
  }
}

std::vector<WPARAM> gSeen;
int gCancelAt = -1;  // the percent message answered with a cancel

LRESULT Progress(HWND, UINT message, WPARAM w, LPARAM) {
  if (message != 0x590) return 0;
  gSeen.push_back(w);
  const int percents = int(std::count_if(gSeen.begin(), gSeen.end(), [](WPARAM v) { return uint32_t(v) <= 100; }));
  // gCancelAt 0: the first percent above 0, sent after the first join.
  const bool cancel = gCancelAt == 0 ? uint32_t(w) > 0 && uint32_t(w) <= 100 : percents == gCancelAt;
  return uint32_t(w) <= 100 && cancel ? 0x590 : 0;
}

TEST_F(GroupUnion, ProgressGoesToTheMessageWindowAndACancelKeepsTheMetric) {
  Open({Box(0, 0, 100, 100), Box(100, 0, 200, 100)});
  const HWND window = HWND(0x7A11);
  RegisterWindow(window, &Progress);
  SetNoticeWindow(window);
  SetMessageEnable(1);
  struct Case {
    int cancelAt;
    int result;
    std::vector<uint32_t> messages;  // wParam of each 0x590 in order
  };
  // Before the attempt 0 %, after the join 50 % (1 of the group's 2).
  const Case cases[] = {
      {-1, 1, {0xFFFFFFFFu, 0, 50, 0xFFFFFFFEu}},
      {1, -1, {0xFFFFFFFFu, 0, 0xFFFFFFFEu}},
      {2, -1, {0xFFFFFFFFu, 0, 50, 0xFFFFFFFEu}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.cancelAt);
    gSeen.clear();
    gCancelAt = k.cancelAt;
    TObjectGroup group;
    Group(group, {1, 2});
    TObjectInfo info;
    ASSERT_TRUE(info.Object(&map_, 1, 1));
    const std::vector<char> metric = Bytes(info.Metric());
    EXPECT_EQ(info.UnionGroupData(0.0, &group, 0), k.result);
    std::vector<uint32_t> seen;
    for (WPARAM w : gSeen) seen.push_back(uint32_t(w));
    EXPECT_EQ(seen, k.messages);
    if (k.result < 0) {
      EXPECT_EQ(Bytes(info.Metric()), metric);
      EXPECT_EQ(group.ObjectCountGroup(), 2);
    } else {
      EXPECT_EQ(group.ObjectCountGroup(), 1);
    }
  }
  RegisterWindow(window, nullptr);
}

// The union engine of the test: the real one up to its first join, then
// the error that ends a union (60109), as a failure after the first member.
ObjectUnionAccess gReal;
int gCalls = 0, gJoins = 0;

int FailingUnite(TDataEdit& a, TDataEdit& b, int local, double tolerance, TDataEdit& united, int* error) {
  ++gCalls;
  if (gJoins > 0) {
    *error = 60109;
    return 0;
  }
  const int r = gReal.uniteMetrics(a, b, local, tolerance, united, error);
  if (r > 0) ++gJoins;
  return r;
}

// Joined members leave the map only when the whole union succeeded: a
// failure or a cancel after the first join, or a member whose deletion
// fails, leaves every member on the map and the object's metric as it was.
TEST_F(GroupUnion, NoMemberIsDeletedUnlessTheWholeUnionSucceeds) {
  Open({Box(0, 0, 100, 100), Box(100, 0, 200, 100), Box(200, 0, 300, 100)});
  {
    SCOPED_TRACE("the union fails after the first join");
    gReal = ObjectUnions();
    gCalls = gJoins = 0;
    InstallObjectUnionAccess(ObjectUnionAccess{&FailingUnite});
    TObjectGroup group;
    Group(group, {1, 2, 3});
    TObjectInfo info;
    ASSERT_TRUE(info.Object(&map_, 1, 1));
    const std::vector<char> metric = Bytes(info.Metric());
    EXPECT_EQ(info.UnionGroupData(0.0, &group, 1), 0);
    InstallGeometryServices();
    EXPECT_EQ(gJoins, 1);
    EXPECT_GE(gCalls, 2);
    EXPECT_EQ(info.Error(), 60109);
    EXPECT_EQ(Bytes(info.Metric()), metric);
    EXPECT_EQ(group.ObjectCountGroup(), 3);
    EXPECT_EQ(LiveObjects(), 3);
  }
  {
    SCOPED_TRACE("cancelled after the first join");
    const HWND window = HWND(0x7A12);
    RegisterWindow(window, &Progress);
    SetNoticeWindow(window);
    SetMessageEnable(1);
    gSeen.clear();
    gCancelAt = 0;
    TObjectGroup group;
    Group(group, {1, 2, 3});
    TObjectInfo info;
    ASSERT_TRUE(info.Object(&map_, 1, 1));
    const std::vector<char> metric = Bytes(info.Metric());
    EXPECT_EQ(info.UnionGroupData(0.0, &group, 1), -1);
    SetMessageEnable(0);
    RegisterWindow(window, nullptr);
    EXPECT_EQ(Bytes(info.Metric()), metric);
    EXPECT_EQ(group.ObjectCountGroup(), 3);
    EXPECT_EQ(LiveObjects(), 3);
  }
  // A write of the deletions fails: at some write the union is undone,
  // and when it succeeds both members are gone.
  int undone = 0;
  for (int k = 1; k <= 12; ++k) {
    SCOPED_TRACE(k);
    TObjectGroup group;
    Group(group, {1, 2, 3});
    TObjectInfo info;
    ASSERT_TRUE(info.Object(&map_, 1, 1));
    const std::vector<char> metric = Bytes(info.Metric());
    SetWriteFault(WriteFault::kFail, k);
    const int result = info.UnionGroupData(0.0, &group, 1);
    const bool struck = !WriteFaultPending();
    ClearWriteFault();
    if (result == 1) {
      EXPECT_EQ(group.ObjectCountGroup(), 1);
      EXPECT_EQ(LiveObjects(), 1);
      // Put the members back for the next round.
      ASSERT_TRUE(map_.UnDeleteObject(2, 1));
      ASSERT_TRUE(map_.UnDeleteObject(3, 1));
    } else {
      EXPECT_TRUE(struck);
      EXPECT_EQ(result, 0);
      ++undone;
      EXPECT_EQ(Bytes(info.Metric()), metric);
      EXPECT_EQ(group.ObjectCountGroup(), 3);
      EXPECT_EQ(LiveObjects(), 3);
    }
    if (!struck) break;
  }
  EXPECT_GT(undone, 0);
}

}  // namespace
}  // namespace kst::test

#endif  // KST_HAVE_GEOS
