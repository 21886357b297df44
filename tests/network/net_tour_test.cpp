// Service areas against Dijkstra over the edge graph, tours against every
// order of their points, and progress messages with a cancelling host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <queue>
#include <random>

#include "kstmap.h"
#include "network/net_fixture.h"
#include "network/net_oracle.h"

namespace kst::test {
namespace {

// Costs of every record from the start node's leaving edges (plain
// Dijkstra with a binary heap).
std::vector<double> Distances(const EdgeGraph& g, const TNet& net, int32_t from) {
  // 1e300 marks a record that no path has reached, which keeps it above any limit the test
  // compares against.
  std::vector<double> dist(size_t(g.records), 1e300);
  using Item = std::pair<double, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
  // A start edge already costs its own full weight, since leaving the node means travelling that
  // edge. at() throws when the node has no leaving edges, so from must be a node that has some.
  for (int u : g.leaving.at(from)) {
    dist[size_t(u)] = g.weight[size_t(u)];
    queue.push({dist[size_t(u)], u});
  }
  while (!queue.empty()) {
    auto [d, e] = queue.top();
    queue.pop();
    // An improved record is queued again instead of having its old entry changed. If a record is
    // queued at 9 and later at 7, the 7 is settled first and the 9 is dropped here.
    if (d > dist[size_t(e)]) continue;
    for (const EdgeGraph::Arc& a : g.arcs[size_t(e)])
      if (d + a.w < dist[size_t(a.to)]) {
        dist[size_t(a.to)] = d + a.w;
        queue.push({dist[size_t(a.to)], a.to});
      }
  }
  return dist;
}

// Modes 0, 1 and 2 weigh by length, time and cost, so each needs its own limit. The start keys are
// the first node, one near the middle and the last of the 90.
TEST_F(NetTest, ServiceAreaAgreesWithDijkstra) {
  const NetworkLayout layout = GridNetwork(10, 9, 100, 11, 0.2, 0.3);
  auto net = Load(Write(layout));
  ASSERT_NE(net, nullptr);
  for (int mode = 0; mode < 3; ++mode)
    for (int32_t start : {1, 45, 90}) {
      const EdgeGraph g = BuildEdgeGraph(layout, *net, mode, false);
      const std::vector<double> dist = Distances(g, *net, start);
      const double limit = mode == 0 ? 450 : mode == 1 ? 0.01 : 25;
      // Start edges, and every edge that may follow one reached within the limit.
      std::vector<int> expected = g.leaving.at(start);
      // The limit applies to the edge being left, not to the one entered. With a limit of 450, a
      // record reached at 430 adds its followers even if they end at 530, while a record at 460
      // adds none.
      for (int e = 0; e < g.records; ++e)
        if (dist[size_t(e)] <= limit)
          for (const EdgeGraph::Arc& a : g.arcs[size_t(e)]) expected.push_back(a.to);
      // Several records can lead to the same follower, so repeats are removed. The comparison
      // below is element by element and thus also requires area->Edges to be ascending and free of
      // repeats.
      std::sort(expected.begin(), expected.end());
      expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
      DISTGRAPHPARM parm{};
      parm.Limit = limit;
      parm.NodeKey = start;
      parm.Weight = mode;
      std::unique_ptr<TDistGraph> area(net->BuildDistGraph(&parm));
      ASSERT_NE(area, nullptr);
      EXPECT_EQ(std::vector<int>(area->Edges.begin(), area->Edges.end()), expected) << mode << " " << start;
    }
  DISTGRAPHPARM parm{};
  parm.NodeKey = 1;
  parm.Limit = 0;
  EXPECT_EQ(net->BuildDistGraph(&parm), nullptr);
  parm.Limit = 0.002;  // below every start edge: the start edges alone
  std::unique_ptr<TDistGraph> area(net->BuildDistGraph(&parm));
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(int(area->Edges.size()), net->Node(0)->OutCount);
  // The grid's node keys run from 1 to 90, so this start does not exist.
  parm.NodeKey = 99999;
  EXPECT_EQ(net->BuildDistGraph(&parm), nullptr);
}

// Tours of up to 8 points equal the first cheapest of all orders.
TEST_F(NetTest, ToursTryEveryOrder) {
  const NetworkLayout layout = GridNetwork(8, 8, 100, 21, 0.15, 0.2);
  auto net = Load(Write(layout));
  ASSERT_NE(net, nullptr);
  std::mt19937 random(4);
  for (int count : {2, 3, 4, 6, 8})
    for (int open = 0; open < 2; ++open) {
      std::vector<DOUBLEPOINT> points;
      for (int k = 0; k < count; ++k) points.push_back({double(random() % 700), double(random() % 700)});
      // Pair costs from single paths.
      double cost[13][13] = {};
      // Both directions of a pair are searched, because one-way edges and turn bans can make i to
      // j cost more than j to i.
      for (int i = 0; i < count; ++i)
        for (int j = 0; j < count; ++j)
          if (i != j) {
            PATHPARM pp{};
            pp.PointStart = points[size_t(i)];
            pp.PointEnd = points[size_t(j)];
            std::unique_ptr<TPath> p(net->CreatePath(&pp));
            ASSERT_NE(p, nullptr);
            cost[i][j] = net->GetPathLength(p.get());
          }
      // Point 0 is the fixed start. A closed tour of 4 points has m = 4 and end = 0, so points 1,
      // 2 and 3 are permuted in 6 orders. An open one has m = 3 and end = 3, so only 1 and 2
      // change places, in 2 orders.
      const int m = open ? count - 1 : count, end = open ? count - 1 : 0;
      std::vector<int> order;
      for (int k = 1; k < m; ++k) order.push_back(k);
      std::vector<int> best;
      double bestCost = 1e300;
      // The body must run before next_permutation is asked, because an open tour of 2 points has
      // an empty order and still one leg, 0 to 1, to be costed.
      do {
        double c = 0;
        int at = 0;
        for (int k : order) {
          c += cost[at][k];
          at = k;
        }
        c += cost[at][end];
        // The order starts ascending and the comparison is strict, so among equal costs the
        // lexicographically first order is kept. The tour is expected to break ties the same way.
        if (c < bestCost) {
          bestCost = c;
          best = order;
        }
      } while (std::next_permutation(order.begin(), order.end()));
      // With the end added, best holds the destination of each leg and leaves out the start. It
      // therefore has count entries for a closed tour and count - 1 for an open one, matching
      // tour->Order and tour->Paths index by index.
      best.push_back(end);
      TSPPARM parm{};
      parm.Count = count;
      parm.Points = points.data();
      parm.IsOpen = open;
      std::unique_ptr<TTSP> tour(net->CreateTSP(&parm));
      ASSERT_NE(tour, nullptr) << count << " " << open;
      ASSERT_EQ(tour->Count, int(best.size())) << count << " " << open;
      double total = 0;
      for (int k = 0; k < tour->Count; ++k) {
        EXPECT_EQ(tour->Order[k], best[size_t(k)]) << count << " " << open << " " << k;
        total += net->GetPathLength(tour->Paths[k]);
      }
      EXPECT_NEAR(total, bestCost, 1e-6 * bestCost);
    }
  TSPPARM parm{};
  std::vector<DOUBLEPOINT> points(14, DOUBLEPOINT{100, 100});
  parm.Points = points.data();
  // The array holds 14 points, so the larger count is refused for its size and not for want of
  // data.
  for (int count : {1, 14}) {
    parm.Count = count;
    EXPECT_EQ(net->CreateTSP(&parm), nullptr) << count;
  }
  points[1] = points[0];
  parm.Count = 2;  // two equal points: a path of cost 0
  EXPECT_EQ(net->CreateTSP(&parm), nullptr);
}

struct Heard {
  std::vector<std::pair<WPARAM, std::u16string>> messages;
  int stopAt = -1;  // reply 0x590 to the percentage message number stopAt
  int percents = 0;
};
// Listen gets no context argument, so it finds its record through this pointer. It must be set
// before a registered window can receive a message, as Listen does not check it for null.
Heard* gHeard = nullptr;
LRESULT Listen(HWND, UINT message, WPARAM w, LPARAM l) {
  if (message != 0x593) return 0;
  gHeard->messages.push_back({w, w == WPARAM(-1) && l ? std::u16string(reinterpret_cast<const char16_t*>(l)) : u""});
  // The counter is compared before it grows, so stopAt = 0 answers the first percentage message
  // and stopAt = 1 the second. The default of -1 matches none and lets the work finish.
  if (w >= 0 && gHeard->percents++ == gHeard->stopAt) return 0x590;
  return 0;
}

TEST_F(NetTest, ProgressAndCancelling) {
  const NetworkLayout layout = GridNetwork(6, 6, 100, 3, 0.1, 0.1);
  const std::string file = Write(layout);
  const HWND window = 0x4321;
  kstRegisterWindow(window, Listen);
  Heard heard;
  gHeard = &heard;
  {
    // The block ends this network's life before the .wmn file is overwritten with no bytes and the
    // map is loaded again.
    auto net = std::make_unique<TNet>();
    OPENNETPARM open{window, 0};
    const std::u16string name = Utf8ToUtf16(file);
    ASSERT_TRUE(net->Load(name.c_str(), &open));
    // The build's five stages, each opened with its text and closed.
    std::vector<std::u16string> stages;
    int ends = 0;
    for (auto& [w, text] : heard.messages) {
      if (w == WPARAM(-1)) stages.push_back(text);
      if (w == WPARAM(-2)) ++ends;
    }
    ASSERT_EQ(stages.size(), 5u);
    EXPECT_EQ(stages[0], u"Determining size of arrays...");
    EXPECT_EQ(stages[4], u"Replacement key of edges, coming from nodes, to the index...");
    EXPECT_EQ(ends, 5);
    // A path search told to stop gives no path and closes its stage.
    heard = Heard{};
    heard.stopAt = 1;
    PATHPARM parm{};
    parm.NodeKeyStart = 1;
    parm.NodeKeyEnd = 36;
    parm.Handle = window;
    EXPECT_EQ(net->CreatePath(&parm), nullptr);
    ASSERT_FALSE(heard.messages.empty());
    EXPECT_EQ(heard.messages.front().second, u"Path finding...");
    EXPECT_EQ(heard.messages.back().first, WPARAM(-2));
    // The same request now runs without a stop reply. Its success shows that the empty result came
    // from the reply and that the network still works after a cancelled search.
    heard = Heard{};
    std::unique_ptr<TPath> path(net->CreatePath(&parm));
    EXPECT_NE(path, nullptr);
  }
  // A build told to stop fails.
  WriteBytes(file + ".wmn", {});
  heard = Heard{};
  heard.stopAt = 0;
  auto net = std::make_unique<TNet>();
  OPENNETPARM open{window, 0};
  const std::u16string name = Utf8ToUtf16(file);
  EXPECT_FALSE(net->Load(name.c_str(), &open));
  // The window is unregistered before gHeard is cleared, so Listen cannot be called through it
  // with a null record.
  kstUnregisterWindow(window);
  gHeard = nullptr;
}

}  // namespace
}  // namespace kst::test
