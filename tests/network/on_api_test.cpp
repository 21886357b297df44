// The on functions: a host opens a network, finds and writes a path, and
// shares the network between openers; wrong, freed and foreign handles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "kstmap.h"
#include "network/kst_netlist.h"
#include "network/net_fixture.h"

namespace kst::test {
namespace {

// Plays the host against the on interface. For each test SetUp writes a new square network map,
// and the test opens it by its UTF-16 name. The network handle then serves to create paths, tours
// and areas, each with a free call of its own. Some checks cast the handle to TNet* and ask the
// process-wide list about counts and slots, so a network left open by one test would still be
// there for the next.
class OnApi : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    file_ = Write(SquareNetwork());
    name_ = Utf8ToUtf16(file_);
  }
  // Kept in 8-bit form beside name_ so that a test can change the case of its letters before
  // converting it.
  std::string file_;
  std::u16string name_;
};

// Follows one path from creation to freeing. Both ends lie beside edges, not on nodes, so three
// edges give two nodes and four points: start, node, node, end.
TEST_F(OnApi, HostFindsAndWritesAPath) {
  OPENNETPARM parm{};
  HNET net = onOpenNet(name_.c_str(), &parm);
  ASSERT_NE(net, 0);
  HMAP map = onGetHMAP(net);
  ASSERT_NE(map, 0);
  EXPECT_EQ(onGetParentMap(net), 0);
  EXPECT_EQ(onGetParentRoadTypeCount(net), 3);
  WCHAR type[16] = {};
  EXPECT_EQ(onGetParentRoadTypeName(net, 2, type, sizeof type), 1);
  EXPECT_EQ(std::u16string(type), u"Lane");
  // The size is the buffer's length in bytes; with 0 nothing can be written and the call fails.
  EXPECT_EQ(onGetParentRoadTypeName(net, 2, type, 0), 0);

  PATHPARM pp{};
  pp.PointStart = {70, 1};
  pp.PointEnd = {40, 99};
  HNETPATH path = onCreatePath(net, &pp);
  ASSERT_NE(path, 0);
  ASSERT_EQ(onGetPathEdgeCount(path), 3);
  EXPECT_EQ(onGetPathEdgeKey(path, 0), 10);
  EXPECT_EQ(onGetPathEdgeKey(path, 1), 11);
  EXPECT_EQ(onGetPathEdgeKey(path, 2), 12);
  // Edges count from 0, so with three edges number 3 is already past the end and has key 0. The
  // edge type reports a bad number as -1 instead.
  EXPECT_EQ(onGetPathEdgeKey(path, 3), 0);
  EXPECT_GT(onGetPathEdgeNum(path, 1), 0);
  EXPECT_EQ(onGetPathParentEdgeType(path, 1), 1);
  EXPECT_EQ(onGetPathParentEdgeType(path, -1), -1);
  EXPECT_EQ(onGetPathNodeCount(path), 2);
  EXPECT_EQ(onGetPathNodeKey(path, 1), 3);
  EXPECT_GT(onGetPathLength(path), 0);
  EXPECT_GT(onGetPathTime(path), 0);
  // The edges' lengths must add up to the length of the whole path; the tolerance covers only the
  // rounding of the sum.
  EXPECT_NEAR(onGetPathEdgeLength(path, 0) + onGetPathEdgeLength(path, 1) + onGetPathEdgeLength(path, 2),
              onGetPathLength(path), 1e-9);
  DOUBLEPOINT p{};
  EXPECT_EQ(onGetPathEdgeFirstPoint(path, 0, &p), 1);
  EXPECT_DOUBLE_EQ(p.X, 70);
  EXPECT_EQ(onGetPathPointCount(path), 4);
  EXPECT_EQ(onGetPathPoint(path, 4, &p), 0);
  double angle = 0;
  EXPECT_EQ(onGetPathEdgeFirstPointAngle(path, 1, &angle), 1);
  EXPECT_EQ(onGetPathEdgeLastSegmentDir(path, 2, &angle), 1);

  // The path written into a new object of the network map.
  HOBJ obj = mapCreateSiteObject(map, map, 0x7FFC7FFC, 0);
  mapRegisterObject(obj, 5557, 0);
  EXPECT_EQ(onGetPathObject(path, obj), 1);
  EXPECT_EQ(mapPointCount(obj, 0), 4);
  // The last argument is the number of the subject that receives the points, which is why the
  // count is then read from subject 2.
  EXPECT_EQ(onGetPathSubject(path, obj, 2), 1);
  EXPECT_EQ(mapPointCount(obj, 2), 4);
  mapFreeObject(obj);

  onFreePath(path);
  EXPECT_EQ(onGetPathEdgeCount(path), 0);  // freed
  onFreePath(path);                        // twice: nothing
  onCloseNet(net);
  EXPECT_EQ(onGetHMAP(net), 0);
}

// Opening one map twice (another case of letters) shares the network; the
// second record is not used; the last close frees it and its slot is taken
// by the next network.
TEST_F(OnApi, OpenersShareOneNetwork) {
  OPENNETPARM parm{};
  HNET a = onOpenNet(name_.c_str(), &parm);
  ASSERT_NE(a, 0);
  std::string upper = file_;
  const size_t slash = upper.rfind('/');
  std::transform(upper.begin() + long(slash), upper.end(), upper.begin() + long(slash), ::toupper);
  // The second opener hands over a different parent value; the parent map must stay 0, as the
  // first opener set it.
  OPENNETPARM other{0, 0x1234};
  HNET b = onOpenNet(Utf8ToUtf16(upper).c_str(), &other);
  EXPECT_EQ(a, b);
  EXPECT_EQ(onGetParentMap(b), 0);
  EXPECT_EQ(ProcessNetList().GetReferCount(reinterpret_cast<TNet*>(a)), 2);
  // The slot is remembered here, while the network is open, to compare with the slot of the
  // network opened at the end.
  const int slot = ProcessNetList().ItemByNet(reinterpret_cast<TNet*>(a));
  PATHPARM pp{};
  pp.NodeKeyStart = 1;
  pp.NodeKeyEnd = 3;
  HNETPATH path = onCreatePath(a, &pp);
  ASSERT_NE(path, 0);
  // The first close only lowers the count from 2 to 1, so the handle, the same number in a and b,
  // still answers.
  onCloseNet(a);
  EXPECT_EQ(onGetHMAP(b), onGetHMAP(a));
  EXPECT_NE(onGetHMAP(b), 0);
  // A close by name counts like a close by handle: it takes the count to 0 and the network goes.
  onCloseNetByName(name_.c_str());
  EXPECT_EQ(onGetHMAP(a), 0);
  // The path outlived its network: it answers nothing, and no network.
  EXPECT_EQ(onGetPathEdgeCount(path), 0);
  // A path whose network is gone answers -1 here, while a handle that was never a path answers 0,
  // as WrongHandles checks.
  EXPECT_EQ(onGetPathParentEdgeSite(path, 0), HSITE(-1));
  onFreePath(path);
  const std::string second = Write(SquareNetwork(), "second.sit");
  HNET c = onOpenNet(Utf8ToUtf16(second).c_str(), &parm);
  ASSERT_NE(c, 0);
  EXPECT_EQ(ProcessNetList().ItemByNet(reinterpret_cast<TNet*>(c)), slot);
  onCloseNet(c);
}

// Three points give three legs because the tour is closed: it leaves point 0, visits the other two
// in either order and returns to 0.
TEST_F(OnApi, ToursThroughTheInterface) {
  OPENNETPARM parm{};
  HNET net = onOpenNet(name_.c_str(), &parm);
  ASSERT_NE(net, 0);
  DOUBLEPOINT points[3] = {{50, 0}, {100, 50}, {50, 100}};
  TSPPARM tp{};
  tp.Count = 3;
  tp.Points = points;
  HTSP tour = onCreateTSP(net, &tp);
  ASSERT_NE(tour, 0);
  const int n = onGetTSPPathCount(tour);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(onGetTSPPathFirstPoint(tour, 0), 0);
  EXPECT_EQ(onGetTSPPathLastPoint(tour, n - 1), 0);
  for (int i = 1; i < n; ++i) EXPECT_EQ(onGetTSPPathFirstPoint(tour, i), onGetTSPPathLastPoint(tour, i - 1));
  // Point numbers start at 0, so a leg that does not exist is reported as -1.
  EXPECT_EQ(onGetTSPPathFirstPoint(tour, n), -1);
  HNETPATH leg = onGetTSPPath(tour, 1);
  ASSERT_NE(leg, 0);
  EXPECT_GT(onGetPathEdgeCount(leg), 0);
  onFreePath(leg);  // owned by the tour: refused
  EXPECT_GT(onGetPathEdgeCount(leg), 0);
  EXPECT_EQ(onGetTSPPath(tour, 3), 0);
  onFreeTSP(tour);
  // The leg belongs to the tour, so freeing the tour ends the leg's handle too.
  EXPECT_EQ(onGetPathEdgeCount(leg), 0);
  EXPECT_EQ(onGetTSPPathCount(tour), 0);

  DISTGRAPHPARM dp{};
  dp.Limit = 150;
  dp.NodeKey = 1;
  HDISTGRAPH area = onCreateDistGraph(net, &dp);
  ASSERT_NE(area, 0);
  const int count = onGetDistGraphEdgeCount(area);
  EXPECT_GT(count, 0);
  EXPECT_EQ(onGetDistGraphEdgeKey(area, count), 0);
  EXPECT_NE(onGetDistGraphEdgeKey(area, 0), 0);
  EXPECT_GT(onGetDistGraphEdgeNum(area, 0), 0);
  onFreeDistGraph(area);
  EXPECT_EQ(onGetDistGraphEdgeCount(area), 0);
  onCloseNet(net);
}

// Null, freed and foreign handles and arguments: the failure results.
TEST_F(OnApi, WrongHandles) {
  int local = 0;
  // The address of a local variable: not null, yet never handed out by the interface.
  const intptr_t foreign = reinterpret_cast<intptr_t>(&local);
  EXPECT_EQ(onOpenNet(nullptr, nullptr), 0);
  OPENNETPARM parm{};
  EXPECT_EQ(onOpenNet(u"", &parm), 0);
  EXPECT_EQ(onOpenNet(Utf8ToUtf16(dir_.file("none.sit")).c_str(), &parm), 0);
  // A failed open must leave no entry under that name in the list.
  EXPECT_EQ(ProcessNetList().ItemByName(Utf8ToUtf16(dir_.file("none.sit")).c_str()), 0);
  onCloseNet(foreign);
  onCloseNet(0);
  EXPECT_EQ(onGetHMAP(foreign), 0);
  EXPECT_EQ(onCreatePath(foreign, nullptr), 0);
  EXPECT_EQ(onGetPathEdgeCount(foreign), 0);
  EXPECT_EQ(onGetPathLength(foreign), 0.0);
  EXPECT_EQ(onGetPathParentEdgeType(foreign, 0), -1);
  EXPECT_EQ(onGetPathParentEdgeSite(foreign, 0), 0);
  onFreePath(foreign);
  onFreeDistGraph(foreign);
  onFreeTSP(foreign);
  EXPECT_EQ(onGetTSPPathFirstPoint(0, 0), -1);
  EXPECT_EQ(onGetTSPPathLastPoint(foreign, 0), -1);
  EXPECT_EQ(onGetDistGraphEdgeKey(foreign, 0), 0);

  HNET net = onOpenNet(name_.c_str(), &parm);
  ASSERT_NE(net, 0);
  EXPECT_EQ(onCreatePath(net, nullptr), 0);
  DISTGRAPHPARM dp{};
  dp.NodeKey = 1;
  // The same start node as in the tour test, where a limit of 150 gives edges; a limit this small
  // gives no area at all.
  dp.Limit = 0.0005;
  EXPECT_EQ(onCreateDistGraph(net, &dp), 0);
  TSPPARM tp{};
  tp.Count = 13;
  EXPECT_EQ(onCreateTSP(net, &tp), 0);  // no points
  onCloseNet(net);
}

}  // namespace
}  // namespace kst::test
