// Shortest paths: node-to-node paths on random grids against Dijkstra over
// the edge graph (Boost's and networkx's), the heap against the linear
// scan of the open list, places on edges, paths on one edge, and what a
// path tells about itself.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "common/oracle.h"
#include "kstmap.h"
#include "network/net_fixture.h"
#include "network/net_oracle.h"

#if KST_HAVE_BOOST_GRAPH
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>
#endif

namespace kst::test {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Oracle {
  double cost = -1;             // -1: no path
  std::vector<int32_t> keys;    // signed keys in travel order
};

#if KST_HAVE_BOOST_GRAPH
Oracle BoostPath(const EdgeGraph& g, const TNet& net, int32_t from, int32_t to, const int32_t* filter) {
  using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                      boost::property<boost::edge_weight_t, double>>;
  const int source = g.records;
  Graph graph(size_t(g.records) + 1);
  for (int r = 0; r < g.records; ++r)
    for (const EdgeGraph::Arc& a : g.arcs[size_t(r)]) boost::add_edge(size_t(r), size_t(a.to), a.w, graph);
  auto it = g.leaving.find(from);
  if (it != g.leaving.end())
    for (int u : it->second)
      if (!filter || filter[net.Edge(u)->TypeIndex]) boost::add_edge(size_t(source), size_t(u), g.weight[size_t(u)], graph);
  std::vector<size_t> pred(boost::num_vertices(graph));
  std::vector<double> dist(boost::num_vertices(graph));
  boost::dijkstra_shortest_paths(graph, size_t(source),
                                 boost::predecessor_map(pred.data()).distance_map(dist.data()));
  Oracle o;
  int best = -1;
  for (int r = 0; r < g.records; ++r)
    if (g.endNode[size_t(r)] == to && dist[size_t(r)] < 1e300 && (best < 0 || dist[size_t(r)] < dist[size_t(best)]))
      best = r;
  if (best < 0) return o;
  o.cost = dist[size_t(best)];
  for (size_t v = size_t(best); v != size_t(source); v = pred[v]) o.keys.insert(o.keys.begin(), g.key[v]);
  return o;
}
#endif

std::vector<int32_t> PathKeys(TNet& net, TPath* path) {
  std::vector<int32_t> keys;
  for (int i = 0; i < path->EdgeCount; ++i) keys.push_back(net.Edge(net.GetPathEdgeNumber(path, i))->Key);
  return keys;
}

double Measure(TNet& net, TPath* p, int mode) {
  return mode == 0 ? net.GetPathLength(p) : mode == 1 ? net.GetPathTime(p) : net.GetPathCost(p);
}

#if KST_HAVE_BOOST_GRAPH
TEST_F(NetTest, RandomGridsAgreeWithBoost) {
  for (unsigned seed : {1u, 2u}) {
    const NetworkLayout layout = GridNetwork(9, 8, 100, seed, 0.25, 0.35);
    auto net = Load(Write(layout, "grid" + std::to_string(seed) + ".sit"));
    ASSERT_NE(net, nullptr);
    const int32_t noLanes[3] = {1, 1, 0};
    for (int mode = 0; mode < 3; ++mode)
      for (int sameRoad = 0; sameRoad < 2; ++sameRoad)
        for (const int32_t* filter : {static_cast<const int32_t*>(nullptr), noLanes}) {
          const EdgeGraph g = BuildEdgeGraph(layout, *net, mode, sameRoad != 0, filter);
          for (auto [a, b] : Pairs(72, 15, seed * 10 + unsigned(mode))) {
            const Oracle o = BoostPath(g, *net, a, b, filter);
            PATHPARM parm{};
            parm.NodeKeyStart = a;
            parm.NodeKeyEnd = b;
            parm.Weight = mode;
            parm.IsSameRoad = sameRoad;
            parm.Filter = const_cast<int32_t*>(filter);
            std::unique_ptr<TPath> path(net->CreatePath(&parm));
            SCOPED_TRACE(testing::Message() << "seed " << seed << " mode " << mode << " same road " << sameRoad
                                            << " filter " << (filter != nullptr) << " " << a << "->" << b);
            if (o.cost < 0) {
              EXPECT_EQ(path, nullptr);
              continue;
            }
            ASSERT_NE(path, nullptr);
            EXPECT_EQ(PathKeys(*net, path.get()), o.keys);
            EXPECT_NEAR(Measure(*net, path.get(), mode), o.cost, 1e-9 * std::max(1.0, o.cost));
            // The heap settles in the linear scan's order: the same path.
            TNet::SetLinearOpenList(true);
            std::unique_ptr<TPath> linear(net->CreatePath(&parm));
            TNet::SetLinearOpenList(false);
            ASSERT_NE(linear, nullptr);
            EXPECT_EQ(PathKeys(*net, linear.get()), PathKeys(*net, path.get()));
          }
        }
  }
}
#else
// Built without Boost Graph's headers: the path search is not judged.
TEST(NetBoostOracle, NeedsBoostGraph) { KST_NEED(false, "libboost-graph-dev (Boost Graph)"); }
#endif

// A uniform grid ties many costs: the heap must settle in the linear scan's
// order there too (the first of equal costs by slot), for node pairs in
// every mode, with and without turns back along the same road.
TEST_F(NetTest, EqualCostsSettleAsTheLinearScan) {
  const NetworkLayout layout = GridNetwork(14, 12, 50, 1, 0.0, 0.0);
  auto net = Load(Write(layout, "uniform.sit"));
  ASSERT_NE(net, nullptr);
  int compared = 0;
  for (int mode = 0; mode < 3; ++mode)
    for (int sameRoad = 0; sameRoad < 2; ++sameRoad)
      for (auto [a, b] : Pairs(14 * 12, 40, 70u + unsigned(mode))) {
        PATHPARM parm{};
        parm.NodeKeyStart = a;
        parm.NodeKeyEnd = b;
        parm.Weight = mode;
        parm.IsSameRoad = sameRoad;
        std::unique_ptr<TPath> heap(net->CreatePath(&parm));
        TNet::SetLinearOpenList(true);
        std::unique_ptr<TPath> linear(net->CreatePath(&parm));
        TNet::SetLinearOpenList(false);
        SCOPED_TRACE(testing::Message() << "mode " << mode << " same road " << sameRoad << " " << a << "->" << b);
        ASSERT_EQ(heap == nullptr, linear == nullptr);
        if (!heap) continue;
        EXPECT_EQ(PathKeys(*net, heap.get()), PathKeys(*net, linear.get()));
        ++compared;
      }
  EXPECT_GT(compared, 200);
}

// networkx's Dijkstra over the same edge graph, run by the system Python.
TEST_F(NetTest, NetworkxPathLengths) {
  KST_NEED(test::HavePython3Module("networkx"), "python3-networkx");
  const NetworkLayout layout = GridNetwork(8, 7, 120, 7, 0.2, 0.3);
  auto net = Load(Write(layout));
  ASSERT_NE(net, nullptr);
  const EdgeGraph g = BuildEdgeGraph(layout, *net, 2, false);
  std::ostringstream graph, pairs;
  graph.precision(17);
  pairs.precision(17);
  GraphLines(graph, g, 2);
  for (auto [a, b] : Pairs(56, 25, 3)) NodePairLine(pairs, g, 2, a, b);
  const std::vector<double> lengths = NetworkxLengths(dir_, graph.str(), pairs.str());
  ASSERT_EQ(lengths.size(), 25u);
  size_t next = 0;
  for (auto [a, b] : Pairs(56, 25, 3)) {
    const double expected = lengths[next++];
    PATHPARM parm{};
    parm.NodeKeyStart = a;
    parm.NodeKeyEnd = b;
    parm.Weight = 2;
    std::unique_ptr<TPath> path(net->CreatePath(&parm));
    if (expected < 0) {
      EXPECT_EQ(path, nullptr) << a << "->" << b;
    } else {
      ASSERT_NE(path, nullptr) << a << "->" << b;
      EXPECT_NEAR(net->GetPathCost(path.get()), expected, 1e-9 * expected) << a << "->" << b;
    }
  }
}

// Places: inner vertices give negative positions, segment interiors
// positive ones; paths between places and nodes of the square.
TEST_F(NetTest, PlacesAndRouteKinds) {
  auto net = Load(Write(SquareNetwork()));
  ASSERT_NE(net, nullptr);
  TNet::Place p;
  ASSERT_TRUE(net->GetNearEdgeOrNodeNum(61, 41, &p));  // at the inner vertex of 15
  EXPECT_EQ(p.Edge, 7);
  EXPECT_EQ(p.Pos, -1);
  ASSERT_TRUE(net->GetNearEdgeOrNodeNum(50, -3, &p));  // inside 10
  EXPECT_EQ(p.Edge, 0);
  EXPECT_EQ(p.Pos, 1);
  EXPECT_DOUBLE_EQ(p.Point.X, 50);
  EXPECT_NEAR(p.Point.Y, 0, 1e-12);
  ASSERT_TRUE(net->GetNearEdgeOrNodeNum(-5, -5, &p));  // beside node 1
  EXPECT_EQ(p.Node, 0);

  PATHPARM parm{};
  parm.NodeKeyStart = parm.NodeKeyEnd = 3;
  EXPECT_EQ(net->CreatePath(&parm), nullptr);  // one node
  parm.Weight = 3;
  parm.NodeKeyEnd = 1;
  EXPECT_EQ(net->CreatePath(&parm), nullptr);  // no such weight mode

  // From node 1 to a place on 10: no full edges, the points start at the node.
  parm = PATHPARM{};
  parm.NodeKeyStart = 1;
  parm.PointEnd = {30, 0};
  std::unique_ptr<TPath> path(net->CreatePath(&parm));
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->FullCount(), 0);
  EXPECT_EQ(path->EdgeCount, 1);
  ASSERT_EQ(net->GetPathPointCount(path.get()), 2);
  DOUBLEPOINT q{};
  ASSERT_TRUE(net->GetPathPoint(path.get(), 0, &q));
  EXPECT_EQ(q.X, 0);
  EXPECT_NEAR(net->GetPathLength(path.get()), net->Edge(0)->Weight[0] * 30 / 100, 1e-9);

  // From a place on 10 to a place on 12 by length: along 10 to node 2,
  // 11 is one-way 2 -> 3, then back along 12 (3 -> 4) to the place.
  parm = PATHPARM{};
  parm.PointStart = {70, 1};
  parm.PointEnd = {40, 99};
  path.reset(net->CreatePath(&parm));
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(PathKeys(*net, path.get()), (std::vector<int32_t>{10, 11, 12}));
  EXPECT_EQ(path->FullCount(), 1);
  const double len10 = net->Edge(0)->Weight[0], len11 = net->Edge(2)->Weight[0], len12 = net->Edge(3)->Weight[0];
  EXPECT_NEAR(net->GetPathLength(path.get()), len10 * 0.3 + len11 + len12 * 0.6, 1e-6);
  EXPECT_NEAR(net->GetPathEdgeLength(path.get(), 0), len10 * 0.3, 1e-9);
  EXPECT_NEAR(net->GetPathEdgeLength(path.get(), 1), len11, 1e-9);
  EXPECT_NEAR(net->GetPathEdgeLength(path.get(), 2), len12 * 0.6, 1e-9);
  // Points: start place, node 2, node 3, end place; a left turn at each node.
  ASSERT_EQ(net->GetPathPointCount(path.get()), 4);
  double angle = 0, dir = 0;
  ASSERT_TRUE(net->GetPathEdgeFirstPointAngle(path.get(), 1, &angle));
  EXPECT_NEAR(std::fabs(angle), kPi / 2, 1e-9);
  ASSERT_TRUE(net->GetPathEdgeLastPointAngle(path.get(), 1, &angle));
  EXPECT_NEAR(std::fabs(angle), kPi / 2, 1e-9);
  EXPECT_FALSE(net->GetPathEdgeFirstPointAngle(path.get(), 0, &angle));
  EXPECT_FALSE(net->GetPathEdgeLastPointAngle(path.get(), 2, &angle));
  ASSERT_TRUE(net->GetPathEdgeFirstSegmentDir(path.get(), 1, &dir));
  EXPECT_NEAR(dir, std::atan2(0 - 100, 0), 1e-12);  // north: Y grows
  ASSERT_TRUE(net->GetPathEdgeFirstPoint(path.get(), 0, &q));
  EXPECT_DOUBLE_EQ(q.X, 70);
  ASSERT_TRUE(net->GetPathEdgeLastPoint(path.get(), 2, &q));
  EXPECT_DOUBLE_EQ(q.X, 40);
  // Nodes between full edges: 11 runs from node 2 to node 3.
  ASSERT_EQ(path->GetPathNodeCount(), 2);
  EXPECT_EQ(net->GetPathNodeKey(path.get(), 0), 2);
  EXPECT_EQ(net->GetPathNodeKey(path.get(), 1), 3);

  // Different connected parts: no path.
  NetworkLayout parts = SquareNetwork();
  parts.nodes[0].part = 2;
  auto split = Load(Write(parts, "parts.sit"));
  ASSERT_NE(split, nullptr);
  parm = PATHPARM{};
  parm.NodeKeyStart = 1;
  parm.NodeKeyEnd = 3;
  EXPECT_EQ(split->CreatePath(&parm), nullptr);
}

// Paths on one edge: direct, around the network when the end lies behind
// the start of a one-way edge, and none when there is no way around.
TEST_F(NetTest, OneEdgePaths) {
  auto net = Load(Write(SquareNetwork()));
  ASSERT_NE(net, nullptr);
  PATHPARM parm{};
  parm.PointStart = {100, 20};  // on 11 (2 -> 3)
  parm.PointEnd = {100, 80};
  std::unique_ptr<TPath> path(net->CreatePath(&parm));
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->EdgeCount, 1);
  EXPECT_NEAR(net->GetPathLength(path.get()), net->Edge(2)->Weight[0] * 0.6, 1e-6);
  // Behind the start: 3 -> 4 -> 2 (by 15 backward) -> 3.
  std::swap(parm.PointStart, parm.PointEnd);
  path.reset(net->CreatePath(&parm));
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(PathKeys(*net, path.get()), (std::vector<int32_t>{11, 12, -15, 11}));
  EXPECT_EQ(path->EdgeCount, 4);
  // Without 15 there is no way back to node 2 but through 10 and 13.
  NetworkLayout noDiagonal = SquareNetwork();
  noDiagonal.edges.pop_back();
  for (NetNodeLayout& n : noDiagonal.nodes) n.out.erase(std::remove(n.out.begin(), n.out.end(), 15), n.out.end());
  noDiagonal.edges[2].uturn = 0;
  auto banned = Load(Write(noDiagonal, "banned.sit"));
  ASSERT_NE(banned, nullptr);
  EXPECT_EQ(banned->CreatePath(&parm), nullptr);  // 13 may not turn into 10
  noDiagonal.edges[3].bans.clear();
  auto net2 = Load(Write(noDiagonal, "nodiag.sit"));
  ASSERT_NE(net2, nullptr);
  path.reset(net2->CreatePath(&parm));
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(PathKeys(*net2, path.get()), (std::vector<int32_t>{11, 12, 13, 10, 11}));
  // Two-way 10: backwards along the edge is direct.
  parm.PointStart = {80, 0};
  parm.PointEnd = {20, 0};
  path.reset(net->CreatePath(&parm));
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->FullCount(), 0);
  ASSERT_EQ(net->GetPathPointCount(path.get()), 2);
  DOUBLEPOINT q{};
  net->GetPathPoint(path.get(), 1, &q);
  EXPECT_DOUBLE_EQ(q.X, 20);
  // The same inner vertex twice: no path.
  parm.PointStart = parm.PointEnd = {60, 40};
  EXPECT_EQ(net->CreatePath(&parm), nullptr);
}

// The path written into an object of another map, in plane metres when
// the systems agree.
TEST_F(NetTest, PathIntoAnObject) {
  auto net = Load(Write(SquareNetwork()));
  ASSERT_NE(net, nullptr);
  PATHPARM parm{};
  parm.NodeKeyStart = 1;
  parm.NodeKeyEnd = 3;
  std::unique_ptr<TPath> path(net->CreatePath(&parm));
  ASSERT_NE(path, nullptr);
  HMAP other = mapOpenDataUn(Utf8ToUtf16(Write(NetworkLayout{}, "other.sit")).c_str(), 0);
  ASSERT_NE(other, 0);
  HOBJ obj = mapCreateSiteObject(other, other, 0x7FFC7FFC, 0);
  mapRegisterObject(obj, 5557, 0);
  mapAppendPointPlane(obj, 5, 5, 0);
  ASSERT_TRUE(net->GetPathObject(path.get(), obj));
  ASSERT_EQ(mapPointCount(obj, 0), net->GetPathPointCount(path.get()));
  for (int k = 0; k < mapPointCount(obj, 0); ++k) {
    DOUBLEPOINT a{}, b{};
    mapGetPlanePoint(obj, &a, k + 1, 0);
    net->GetPathPoint(path.get(), k, &b);
    EXPECT_NEAR(a.X, b.X, 1e-6);
    EXPECT_NEAR(a.Y, b.Y, 1e-6);
  }
  ASSERT_TRUE(net->GetPathSubject(path.get(), obj, 1));
  EXPECT_EQ(mapPolyCount(obj), 2);
  EXPECT_EQ(mapPointCount(obj, 1), net->GetPathPointCount(path.get()));
  mapFreeObject(obj);
  mapCloseData(other);
}

}  // namespace
}  // namespace kst::test

namespace kst::test {
namespace {

// Selections: an excluded edge is not used, an include selection keeps
// to its edges, and excluding every edge around the start leaves no path.
TEST_F(NetTest, SelectionsOfEdges) {
  auto net = Load(Write(SquareNetwork()));
  ASSERT_NE(net, nullptr);
  PATHPARM parm{};
  parm.NodeKeyStart = 2;
  parm.NodeKeyEnd = 4;
  std::unique_ptr<TPath> path(net->CreatePath(&parm));
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(PathKeys(*net, path.get()), (std::vector<int32_t>{15}));
  HSELECT out = mapCreateMapSelectContext(net->GetHMAP());
  ASSERT_NE(out, 0);
  mapSelectKey(out, 15, 15);
  parm.SelectOut = out;
  path.reset(net->CreatePath(&parm));
  ASSERT_NE(path, nullptr);
  EXPECT_NE(PathKeys(*net, path.get()), (std::vector<int32_t>{15}));
  EXPECT_EQ(path->EdgeCount, 2);
  HSELECT in = mapCreateMapSelectContext(net->GetHMAP());
  mapSelectKey(in, 12, 15);  // 12, 13, 15: 2 -> 4 only by 15, which is out
  parm.SelectIn = in;
  EXPECT_EQ(net->CreatePath(&parm), nullptr);
  parm.SelectIn = 0;
  mapSelectKey(out, 10, 15);
  EXPECT_EQ(net->CreatePath(&parm), nullptr);
  mapDeleteSelectContext(in);
  mapDeleteSelectContext(out);
}

// Geodetic ends in, geodetic points out.
TEST_F(NetTest, GeodeticEnds) {
  auto net = Load(Write(SquareNetwork()));
  ASSERT_NE(net, nullptr);
  double b1 = 50, l1 = 1, b2 = 100, l2 = 60;  // plane X, Y
  ASSERT_NE(mapPlaneToGeoWGS84(net->GetHMAP(), &b1, &l1), 0);
  ASSERT_NE(mapPlaneToGeoWGS84(net->GetHMAP(), &b2, &l2), 0);
  PATHPARM parm{};
  parm.IsGeo = 1;
  parm.PointStart = {b1, l1};
  parm.PointEnd = {b2, l2};
  std::unique_ptr<TPath> path(net->CreatePath(&parm));
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(PathKeys(*net, path.get()), (std::vector<int32_t>{10, 11}));
  // The snapped start lies on 10 at (50, 0); the end on 11 at (100, 60).
  b1 = 50, l1 = 0;
  mapPlaneToGeoWGS84(net->GetHMAP(), &b1, &l1);
  DOUBLEPOINT first{}, last{};
  ASSERT_TRUE(net->GetPathPoint(path.get(), 0, &first));
  ASSERT_TRUE(net->GetPathPoint(path.get(), net->GetPathPointCount(path.get()) - 1, &last));
  EXPECT_NEAR(first.X, b1, 1e-12);
  EXPECT_NEAR(first.Y, l1, 1e-12);
  EXPECT_NEAR(last.X, b2, 1e-12);
  EXPECT_NEAR(last.Y, l2, 1e-12);
}

// Routes between places inside edges against networkx on the edge graph
// with the end edges split at the places: a source arc onto the start
// edge's records (the forward one for the rest of it, the backward one of
// a two-way edge for the part before the place), and arcs from every record
// that reaches the end edge's first node (the part up to the place) or, on
// a two-way edge, its second node (the rest). One-way edges, turn bans and
// U-turn codes of the grid take part; each measure is judged.
TEST_F(NetTest, NetworkxRoutesBetweenPlacesInsideEdges) {
  KST_NEED(test::HavePython3Module("networkx"), "python3-networkx");
  // Nodes on the exact grid: the straight edges are whole map units long,
  // so partial weights are shares of the weights as the split graph has
  // them. Both directions of an edge weigh the same.
  NetworkLayout layout = GridNetwork(7, 6, 120, 11, 0.3, 0.3);
  for (NetNodeLayout& n : layout.nodes) n.at = {double((n.key - 1) % 7) * 120, double((n.key - 1) / 7) * 120};
  std::mt19937 random(5);
  for (NetEdgeLayout& e : layout.edges) {
    e.uturn = int(random() % 4);
    e.backSpeed = 0;
    e.backCost = 0;
  }
  auto net = Load(Write(layout));
  ASSERT_NE(net, nullptr);
  std::map<int32_t, const NetEdgeLayout*> byKey;
  for (const NetEdgeLayout& e : layout.edges) byKey[e.key] = &e;
  struct Case {
    int mode, startRecord, endRecord;
    double t, s;
    DOUBLEPOINT from, to;
  };
  // Forward records (places snap to them), chosen at random, the places at
  // a random share of their straight edges.
  std::vector<int> forward;
  for (int r = 0; r < net->EdgeCount(); ++r)
    if (net->Edge(r)->Key > 0) forward.push_back(r);
  auto placeOn = [&](int r, double t) {
    const std::vector<DOUBLEPOINT> pts = EdgePoints(layout, *byKey.at(net->Edge(r)->Key));
    const DOUBLEPOINT a = pts.front(), b = pts.back();
    return DOUBLEPOINT{a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y)};
  };
  std::vector<Case> cases;
  std::uniform_real_distribution<double> share(0.1, 0.9);
  while (cases.size() < 60) {
    const int a = forward[random() % forward.size()], b = forward[random() % forward.size()];
    if (a == b || net->Edge(a)->PointCount != 2 || net->Edge(b)->PointCount != 2) continue;
    Case c{int(cases.size() % 2) * 2, a, b, share(random), share(random), {}, {}};
    c.from = placeOn(a, c.t), c.to = placeOn(b, c.s);
    cases.push_back(c);
  }
  std::ostringstream graph, places;
  graph.precision(17);
  places.precision(17);
  for (int mode : {0, 2}) GraphLines(graph, BuildEdgeGraph(layout, *net, mode, false), mode);
  for (const Case& c : cases) {
    const EdgeGraph g = BuildEdgeGraph(layout, *net, c.mode, false);
    places << c.mode;
    const NETEDGE* f = net->Edge(c.startRecord);
    const double w = f->Weight[c.mode], p = c.t * w;
    places << " s" << c.startRecord << ":" << w - p;
    if (!net->IsOneSideEdge(c.startRecord)) places << " s" << c.startRecord + 1 << ":" << p;
    const NETEDGE* e = net->Edge(c.endRecord);
    const double d = e->Weight[c.mode], i = c.s * d;
    const int32_t u = byKey.at(e->Key)->first, v = byKey.at(e->Key)->second;
    for (int r = 0; r < g.records; ++r) {
      if (g.endNode[size_t(r)] == u) places << " t" << r << ":" << i;
      if (g.endNode[size_t(r)] == v && !net->IsOneSideEdge(c.endRecord)) places << " t" << r << ":" << d - i;
    }
    places << "\n";
  }
  const std::vector<double> lengths = NetworkxLengths(dir_, graph.str(), places.str());
  ASSERT_EQ(lengths.size(), cases.size());
  size_t next = 0;
  int compared = 0;
  for (const Case& c : cases) {
    const double expected = lengths[next++];
    ASSERT_EQ(net->Edge(c.startRecord)->MapLength, 120) << c.startRecord;
    ASSERT_EQ(net->Edge(c.endRecord)->MapLength, 120) << c.endRecord;
    PATHPARM parm{};
    parm.PointStart = c.from;
    parm.PointEnd = c.to;
    parm.Weight = c.mode;
    std::unique_ptr<TPath> path(net->CreatePath(&parm));
    const std::string label = std::to_string(c.startRecord) + "->" + std::to_string(c.endRecord) + " mode " +
                              std::to_string(c.mode);
    if (expected < 0) {
      EXPECT_EQ(path, nullptr) << label;
      continue;
    }
    ASSERT_NE(path, nullptr) << label;
    EXPECT_NEAR(Measure(*net, path.get(), c.mode), expected, 1e-9 * expected) << label;
    // The per-edge measures add up to the whole; the ends are the places.
    double sum = 0;
    for (int k = 0; k < path->EdgeCount; ++k)
      sum += c.mode == 0 ? net->GetPathEdgeLength(path.get(), k) : 0;
    if (c.mode == 0) {
      EXPECT_NEAR(sum, expected, 1e-9 * expected) << label;
    }
    DOUBLEPOINT q{};
    ASSERT_TRUE(net->GetPathPoint(path.get(), 0, &q));
    EXPECT_NEAR(q.X, c.from.X, 1e-9) << label;
    EXPECT_NEAR(q.Y, c.from.Y, 1e-9) << label;
    ASSERT_TRUE(net->GetPathPoint(path.get(), net->GetPathPointCount(path.get()) - 1, &q));
    EXPECT_NEAR(q.X, c.to.X, 1e-9) << label;
    EXPECT_NEAR(q.Y, c.to.Y, 1e-9) << label;
    ++compared;
  }
  EXPECT_GT(compared, 40);
}

}  // namespace
}  // namespace kst::test
