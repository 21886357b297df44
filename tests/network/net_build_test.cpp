// Building a road network from its network map: records and their order,
// weights, turn and U-turn bans, skipped and failing objects, road-type
// names and the parent sheets.
#include <gtest/gtest.h>

#include <cmath>

#include "kstmap.h"
#include "network/net_fixture.h"

namespace kst::test {
namespace {

int RecordOf(const TNet& net, int32_t key) {
  for (int e = 0; e < net.EdgeCount(); ++e)
    if (net.Edge(e)->Key == key) return e;
  return -1;
}

TEST_F(NetTest, RecordsOfTheSquare) {
  NetworkLayout layout = SquareNetwork();
  layout.reverseEdges = true;  // keys out of order in the map
  auto net = Load(Write(layout));
  ASSERT_NE(net, nullptr);
  EXPECT_EQ(net->NodeCount(), 4);
  // 10, 12, 13, 15 two-way, 11 one-way; 14 has no second node.
  ASSERT_EQ(net->EdgeCount(), 9);
  const int32_t keys[] = {10, -10, 11, 12, -12, 13, -13, 15, -15};
  for (int e = 0; e < 9; ++e) EXPECT_EQ(net->Edge(e)->Key, keys[e]) << e;
  for (int n = 0; n < 4; ++n) EXPECT_EQ(net->Node(n)->Key, n + 1);
  EXPECT_EQ(net->GetNodeNum(3), 2);
  EXPECT_EQ(net->GetNodeNum(99), -1);

  const NETEDGE* f = net->Edge(0);
  const NETEDGE* b = net->Edge(1);
  EXPECT_EQ(f->First, b->Second);
  EXPECT_EQ(f->Second, b->First);
  EXPECT_EQ(f->Points, b->Points);
  // Lengths are the objects' lengths (on the ellipsoid), map-unit lengths
  // plane ones.
  EXPECT_NEAR(f->Weight[0], 100, 1);
  EXPECT_EQ(f->MapLength, 100);
  EXPECT_DOUBLE_EQ(f->Weight[1], f->Weight[0] / 90000.0);  // 90 km/h
  EXPECT_DOUBLE_EQ(net->Edge(2)->Weight[1], net->Edge(2)->Weight[0] / 60000.0);  // no speed
  EXPECT_DOUBLE_EQ(net->Edge(2)->Weight[2], 4);
  EXPECT_DOUBLE_EQ(f->Weight[2], 1);
  EXPECT_DOUBLE_EQ(net->Edge(7)->Weight[2], 1);  // 15 forward
  EXPECT_DOUBLE_EQ(net->Edge(8)->Weight[2], 7);  // 15 backward
  EXPECT_EQ(net->Edge(7)->PointCount, 3);
  EXPECT_EQ(net->Edge(7)->MapLength, int(std::hypot(40, 40) + std::hypot(60, 60)));
  EXPECT_DOUBLE_EQ(net->Edge(7)->MinX, 0);
  EXPECT_DOUBLE_EQ(net->Edge(7)->MaxY, 100);

  // Road types 1, 2, 3 and their names from the classifier.
  ASSERT_EQ(net->GetParentRoadTypeCount(), 3);
  EXPECT_EQ(net->Edge(RecordOf(*net, 13))->TypeIndex, 2);
  WCHAR name[32] = {};
  ASSERT_TRUE(net->GetParentRoadTypeName(1, name, sizeof name));
  EXPECT_EQ(std::u16string(name), u"Street");
  EXPECT_FALSE(net->GetParentRoadTypeName(3, name, sizeof name));

  // Outgoing lists hold record numbers that start at the node.
  for (int n = 0; n < net->NodeCount(); ++n)
    for (int k = 0; k < net->Node(n)->OutCount; ++k) EXPECT_EQ(net->Edge(net->Node(n)->OutEdges[k])->First, n);
  EXPECT_EQ(net->Node(1)->OutCount, 3);  // node 2: 10 forward? no: -10, 11, 15
}

// U-turn codes and turn bans: what each record may not turn into.
TEST_F(NetTest, TurnBans) {
  struct Case {
    int uturn;
    bool forwardBanned, backwardBanned;
  };
  for (const Case c : {Case{0, false, false}, Case{1, false, true}, Case{2, true, false}, Case{3, true, true}}) {
    NetworkLayout layout = SquareNetwork();
    layout.edges[2].uturn = c.uturn;
    auto net = Load(Write(layout, "u" + std::to_string(c.uturn) + ".sit"));
    ASSERT_NE(net, nullptr);
    const int f = RecordOf(*net, 12), b = RecordOf(*net, -12);
    auto bans = [&](int r, int what) {
      for (int k = 0; k < net->Edge(r)->BanCount; ++k)
        if (net->Edge(r)->Bans[k] == what) return true;
      return false;
    };
    EXPECT_EQ(bans(f, b), c.forwardBanned) << c.uturn;
    EXPECT_EQ(bans(b, f), c.backwardBanned) << c.uturn;
    EXPECT_EQ(net->Edge(f)->BanCount, c.forwardBanned ? 1 : 0);
  }
  auto net = Load(Write(SquareNetwork()));
  ASSERT_NE(net, nullptr);
  // 13 forward ends at node 1: the ban into 10 names 10's forward record;
  // 13 backward ends at node 4, where 10 does not start: dropped.
  const int f13 = RecordOf(*net, 13), b13 = RecordOf(*net, -13);
  ASSERT_EQ(net->Edge(f13)->BanCount, 1);
  EXPECT_EQ(net->Edge(f13)->Bans[0], RecordOf(*net, 10));
  EXPECT_EQ(net->Edge(b13)->BanCount, 0);
  for (int e = 0; e < net->EdgeCount(); ++e)
    for (int k = 0; k < net->Edge(e)->BanCount; ++k)
      EXPECT_EQ(net->Edge(net->Edge(e)->Bans[k])->First, net->Edge(e)->Second);
}

// Maps the build refuses, and one without bans or parent sheets.
TEST_F(NetTest, FailingAndMinimalMaps) {
  NetworkLayout noNodes = SquareNetwork();
  for (NetEdgeLayout& e : noNodes.edges) e.points = EdgePoints(noNodes, e);
  noNodes.nodes.clear();
  EXPECT_EQ(Load(Write(noNodes, "a.sit")), nullptr);
  NetworkLayout noEdges = SquareNetwork();
  noEdges.edges.clear();
  EXPECT_EQ(Load(Write(noEdges, "b.sit")), nullptr);
  // An edge naming a node that does not exist fails the build.
  NetworkLayout dangling = SquareNetwork();
  dangling.edges[0].second = 77;
  EXPECT_EQ(Load(Write(dangling, "c.sit")), nullptr);
  // Outgoing keys and bans naming unknown edges are dropped.
  NetworkLayout unknown = SquareNetwork();
  unknown.nodes[0].out.push_back(999);
  unknown.edges[0].bans = {998};
  for (NetEdgeLayout& e : unknown.edges) e.uturn = 0;
  unknown.edges[3].bans.clear();
  unknown.edges[0].bans.clear();
  auto net = Load(Write(unknown, "d.sit"));
  ASSERT_NE(net, nullptr);
  EXPECT_EQ(net->Node(0)->OutCount, 2);
  EXPECT_EQ(net->BanArray(), nullptr);
  EXPECT_EQ(net->SheetCount(), 0);
  EXPECT_EQ(Load(dir_.file("missing.sit")), nullptr);
}

// Parent sheets bound to the parent document by nomenclature, and the
// parent road read back through a path edge.
TEST_F(NetTest, ParentSheets) {
  NetworkLayout roads;
  roads.nodes = {{501, {0, 0}, {}, 0}};
  const std::string parentFile = Write(roads, "parent.sit");
  HMAP parent = mapOpenDataUn(Utf8ToUtf16(parentFile).c_str(), 0);
  ASSERT_NE(parent, 0);
  MAPREGISTEREX reg{};
  LISTREGISTER sheet{};
  ASSERT_NE(mapGetSiteInfoEx(parent, parent, &reg, &sheet, 1), 0);

  NetworkLayout layout = SquareNetwork();
  layout.sheets = {{700, sheet.Nomenclature}, {701, "NOWHERE"}};
  layout.edges[0].parentSheet = 700;
  layout.edges[0].parentRoad = 501;
  layout.edges[1].parentSheet = 702;
  auto net = Load(Write(layout), parent);
  ASSERT_NE(net, nullptr);
  ASSERT_EQ(net->SheetCount(), 2);
  EXPECT_EQ(net->Sheet(0)->Site, parent);
  EXPECT_EQ(net->Sheet(0)->Sheet, 1);
  EXPECT_EQ(net->Sheet(1)->Site, 0);
  EXPECT_EQ(net->Edge(RecordOf(*net, 10))->SheetIndex, 0);
  EXPECT_EQ(net->Edge(RecordOf(*net, 11))->SheetIndex, -1);

  PATHPARM parm{};
  parm.NodeKeyStart = 1;
  parm.NodeKeyEnd = 2;
  std::unique_ptr<TPath> path(net->CreatePath(&parm));
  ASSERT_NE(path, nullptr);
  ASSERT_EQ(net->GetPathEdgeKey(path.get(), 0), 10);
  EXPECT_EQ(net->GetPathParentEdgeSite(path.get(), 0), parent);
  EXPECT_EQ(net->GetPathParentEdgeSheetNum(path.get(), 0), 1);
  EXPECT_EQ(net->GetPathParentEdgeKey(path.get(), 0), 501);
  HOBJ obj = mapCreateSiteObject(parent, parent, 0x7FFC7FFC, 0);
  EXPECT_TRUE(net->GetPathParentEdgeObject(path.get(), 0, obj));
  EXPECT_EQ(mapObjectKey(obj), 501);
  mapFreeObject(obj);
  path.reset();
  net.reset();
  mapCloseData(parent);
}

}  // namespace
}  // namespace kst::test
