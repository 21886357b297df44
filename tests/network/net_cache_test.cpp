// The network cache file: its header, a round trip at another address, a
// rebuild when the map changed or was replaced, and damaged caches that are
// dropped and rebuilt from the map without reading outside the block.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>

#include "common/map_writer.h"
#include "common/oracle.h"
#include "kstmap.h"
#include "network/net_fixture.h"
#include "network/net_oracle.h"

namespace kst::test {
namespace {

constexpr size_t kHead = 176;

// Records with their pointers as offsets into the block, for comparing
// networks held at different addresses.
struct Snapshot {
  std::vector<std::vector<int64_t>> nodes, edges;
  std::vector<int32_t> types;
  bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const TNet& net) {
  Snapshot s;
  const auto* base = reinterpret_cast<const unsigned char*>(net.PointArray());
  auto offset = [&](const void* p) { return p ? int64_t(static_cast<const unsigned char*>(p) - base) : -1; };
  for (int n = 0; n < net.NodeCount(); ++n) {
    const NETNODE* x = net.Node(n);
    std::vector<int64_t> v = {offset(x->OutEdges), x->Key, x->Number, x->Part, x->OutCount};
    for (int k = 0; k < x->OutCount; ++k) v.push_back(x->OutEdges[k]);
    s.nodes.push_back(v);
  }
  for (int e = 0; e < net.EdgeCount(); ++e) {
    const NETEDGE* x = net.Edge(e);
    std::vector<int64_t> v = {offset(x->Points), offset(x->Bans), x->MapLength, x->First, x->Second, x->Key,
                              x->Number, x->Part, x->PointCount, x->ParentKey, x->SheetIndex, x->TypeIndex,
                              x->BanCount};
    for (double w : x->Weight) v.push_back(int64_t(w * 1e9));
    for (int k = 0; k < x->BanCount; ++k) v.push_back(x->Bans[k]);
    s.edges.push_back(v);
  }
  s.types.assign(net.RoadTypes(), net.RoadTypes() + net.GetParentRoadTypeCount());
  return s;
}

class NetCache : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    layout_ = SquareNetwork();
    layout_.sheets = {{700, "M-1"}};
    layout_.edges[0].parentSheet = 700;
    file_ = Write(layout_);
    cache_ = file_ + ".wmn";
    auto net = Load(file_);
    ASSERT_NE(net, nullptr);
    original_ = Take(*net);
    state_ = mapGetSiteMode(net->GetHMAP(), 0);
    good_ = ReadBytes(cache_);
  }
  NetworkLayout layout_;
  std::string file_, cache_;
  Snapshot original_;
  int state_ = 0;
  std::vector<unsigned char> good_;
};

TEST_F(NetCache, HeaderAndRoundTrip) {
  ASSERT_GT(good_.size(), kHead);
  EXPECT_EQ(Get32(good_, 0), 0x004E4D57u);
  EXPECT_EQ(Get32(good_, 4), 2u);
  EXPECT_EQ(Get32(good_, 8), 1u);
  EXPECT_EQ(int32_t(Get32(good_, 12)), state_);
  EXPECT_EQ(Get32(good_, 24), 4u);   // nodes
  EXPECT_EQ(Get32(good_, 28), 9u);   // edge records
  EXPECT_EQ(Get32(good_, 44), 1u);   // parent sheets
  // The digest of the map's heads, then zeros.
  EXPECT_NE(Get32(good_, 52) | Get32(good_, 56), 0u);
  for (size_t k = 60; k < kHead; ++k) EXPECT_EQ(good_[k], 0) << k;
  const size_t block = Get32(good_, 48) + 24 * 4 + 112 * 9 + 4 * Get32(good_, 32) + 4 * Get32(good_, 36) +
                       4 * Get32(good_, 40) + 56 * 1;
  EXPECT_EQ(good_.size(), kHead + block);

  // Read back (at another address): the same records and the same paths;
  // the cache is not rewritten.
  std::vector<std::unique_ptr<TNet>> keep;  // hold earlier blocks so the next lies elsewhere
  for (int k = 0; k < 3; ++k) {
    auto net = Load(file_);
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(Take(*net), original_);
    EXPECT_EQ(ReadBytes(cache_), good_);
    EXPECT_EQ(net->StateAtBuild(), state_);
    PATHPARM parm{};
    parm.NodeKeyStart = 1;
    parm.NodeKeyEnd = 3;
    std::unique_ptr<TPath> path(net->CreatePath(&parm));
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(net->GetPathPointCount(path.get()), 3);
    path.reset();
    keep.push_back(std::move(net));
  }
}

// A changed map: the old cache is dropped at the next opening and a new
// one holds the new state; an open network rebuilds at its next search.
TEST_F(NetCache, ChangedMapRebuilds) {
  auto net = Load(file_);
  ASSERT_NE(net, nullptr);
  HMAP map = net->GetHMAP();
  HOBJ obj = mapCreateSiteObject(map, map, 0x7FFC7FFC, 0);
  mapRegisterObject(obj, 5558, 2);
  mapAppendPointPlane(obj, 300, 300, 0);
  mapSetObjectKey(obj, 9);
  ASSERT_NE(mapCommitObject(obj), 0);
  mapFreeObject(obj);
  const int changed = mapGetSiteMode(map, 0);
  ASSERT_NE(changed, state_);
  PATHPARM parm{};
  parm.NodeKeyStart = 1;
  parm.NodeKeyEnd = 3;
  std::unique_ptr<TPath> path(net->CreatePath(&parm));
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(net->NodeCount(), 5);
  EXPECT_EQ(int32_t(Get32(ReadBytes(cache_), 12)), changed);
  path.reset();
  net.reset();
  auto again = Load(file_);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->NodeCount(), 5);
}

// Another map written under the same name, with the same change state:
// the cache of the old one is not trusted, and the paths are the new map's.
TEST_F(NetCache, ReplacedMapRebuilds) {
  NetworkLayout other = layout_;
  // Node 3 moves far out: the edges at it grow.
  for (auto& node : other.nodes)
    if (node.key == 3) node.at = {400, 400};
  ASSERT_EQ(Write(other), file_);
  auto net = Load(file_);
  ASSERT_NE(net, nullptr);
  ASSERT_EQ(mapGetSiteMode(net->GetHMAP(), 0), state_);
  const Snapshot replaced = Take(*net);
  EXPECT_NE(replaced, original_);
  EXPECT_NE(ReadBytes(cache_), good_);
  // The same as a build without any cache.
  net.reset();
  ASSERT_TRUE(std::remove(cache_.c_str()) == 0);
  auto built = Load(file_);
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(Take(*built), replaced);
  built.reset();
  // Back to the first map: its cache is built afresh and read again.
  net.reset();
  ASSERT_EQ(Write(layout_), file_);
  auto first = Load(file_);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Take(*first), original_);
}

// Maps written under the same name whose object heads are those of the
// first (records of the same sizes, frames as they were): one with an inner
// point of an edge moved inside its frame, one with another cost. Each is
// built afresh, as without any cache, and its own cache is read back.
TEST_F(NetCache, ReplacedMapWithTheSameHeadsRebuilds) {
  struct Replacement {
    const char* what;
    void (*change)(NetworkLayout&);
  };
  const Replacement replacements[] = {
      {"inner point moved", [](NetworkLayout& l) { l.edges[5].points[1] = {30, 30}; }},
      {"other cost", [](NetworkLayout& l) { l.edges[1].cost = 6.5; }},
  };
  for (const Replacement& r : replacements) {
    NetworkLayout other = layout_;
    r.change(other);
    ASSERT_EQ(Write(other), file_) << r.what;
    auto net = Load(file_);
    ASSERT_NE(net, nullptr) << r.what;
    ASSERT_EQ(mapGetSiteMode(net->GetHMAP(), 0), state_) << r.what;
    const Snapshot replaced = Take(*net);
    EXPECT_NE(replaced, original_) << r.what;
    const std::vector<unsigned char> cache = ReadBytes(cache_);
    net.reset();
    auto again = Load(file_);
    ASSERT_NE(again, nullptr) << r.what;
    EXPECT_EQ(Take(*again), replaced) << r.what;
    again.reset();
    EXPECT_EQ(ReadBytes(cache_), cache) << r.what;  // read, not written again
    ASSERT_TRUE(std::remove(cache_.c_str()) == 0);
    auto built = Load(file_);
    ASSERT_NE(built, nullptr) << r.what;
    EXPECT_EQ(Take(*built), replaced) << r.what;
    built.reset();
    // Back to the first map for the next replacement.
    ASSERT_EQ(Write(layout_), file_);
    auto first = Load(file_);
    ASSERT_NE(first, nullptr) << r.what;
    EXPECT_EQ(Take(*first), original_) << r.what;
  }
}

// The map's own files in its folder (all but the cache), with their sizes.
std::map<std::string, uintmax_t> MapFiles(const std::string& folder) {
  std::map<std::string, uintmax_t> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && name.rfind("net.", 0) == 0 && entry.path().extension() != ".wmn")
      files[entry.path().string()] = entry.file_size();
  }
  return files;
}

// The cost of each record as the layout gives it: 0 is 1.0, a backward
// record without a cost of its own takes the forward one.
double LayoutCost(const NetworkLayout& layout, int32_t key) {
  for (const NetEdgeLayout& e : layout.edges)
    if (e.key == std::abs(key)) {
      const double forward = e.cost != 0 ? e.cost : 1.0;
      return key < 0 && e.backCost != 0 ? e.backCost : forward;
    }
  return -1;
}

// networkx's cheapest costs between node pairs on the layout's own costs
// (not those of the loaded records, which may be stale).
std::vector<double> NetworkxCosts(const ScratchDir& dir, const NetworkLayout& layout, const TNet& net,
                                  const std::vector<std::pair<int32_t, int32_t>>& pairs) {
  EdgeGraph g = BuildEdgeGraph(layout, net, 2, false);
  for (int r = 0; r < g.records; ++r) g.weight[size_t(r)] = LayoutCost(layout, g.key[size_t(r)]);
  for (auto& arcs : g.arcs)
    for (EdgeGraph::Arc& a : arcs) a.w = g.weight[size_t(a.to)];
  std::ostringstream graph, cases;
  graph.precision(17);
  cases.precision(17);
  GraphLines(graph, g, 2);
  for (auto [a, b] : pairs) NodePairLine(cases, g, 2, a, b);
  return NetworkxLengths(dir, graph.str(), cases.str());
}

// A network map replaced under the same name by one with the same objects
// and keys but other costs (values of the same length, so that every object
// head stays as it was), its files dated after the cache or, as a copy that
// keeps its dates would be, before it: the network is built from the new
// map and routes by networkx's costs of the new map. An unchanged map is
// read from its cache, which stays as it was.
TEST_F(NetTest, MapReplacedWithOtherCostsRebuildsTheCache) {
  KST_NEED(test::HavePython3Module("networkx"), "python3-networkx");
  const NetworkLayout first = GridNetwork(8, 7, 120, 7, 0.2, 0.3);
  NetworkLayout second = first;
  std::mt19937 random(17);
  std::uniform_real_distribution<double> cost(0.5, 10.5);
  for (NetEdgeLayout& e : second.edges) {
    e.cost = cost(random);
    if (e.backCost != 0) e.backCost = cost(random);
  }
  const std::vector<std::pair<int32_t, int32_t>> pairs = Pairs(56, 40, 3);
  using Clock = std::filesystem::file_time_type::clock;
  const auto longAgo = Clock::now() - std::chrono::hours(24 * 365 * 10);
  // Opens the map; whether it was read from its cache (left untouched).
  auto open = [&](const std::string& file, bool* fromCache) {
    const std::string cache = file + ".wmn";
    const bool cached = std::filesystem::exists(cache);
    if (cached) std::filesystem::last_write_time(cache, longAgo);
    auto net = Load(file);
    *fromCache = cached && std::filesystem::last_write_time(cache) == longAgo;
    return net;
  };
  // Routes and record costs against the layout the map was written from.
  auto judge = [&](TNet& net, const NetworkLayout& layout, const std::vector<double>& expected) {
    int stale = 0;
    for (int r = 0; r < net.EdgeCount(); ++r) stale += net.Edge(r)->Weight[2] != LayoutCost(layout, net.Edge(r)->Key);
    EXPECT_EQ(stale, 0) << "records with other costs than the map's";
    ASSERT_EQ(expected.size(), pairs.size());
    for (size_t k = 0; k < pairs.size(); ++k) {
      PATHPARM parm{};
      parm.NodeKeyStart = pairs[k].first;
      parm.NodeKeyEnd = pairs[k].second;
      parm.Weight = 2;
      std::unique_ptr<TPath> path(net.CreatePath(&parm));
      SCOPED_TRACE(testing::Message() << pairs[k].first << "->" << pairs[k].second);
      if (expected[k] < 0) {
        EXPECT_EQ(path, nullptr);
      } else {
        ASSERT_NE(path, nullptr);
        EXPECT_NEAR(net.GetPathCost(path.get()), expected[k], 1e-9 * expected[k]);
      }
    }
  };
  for (bool datedBefore : {false, true}) {
    SCOPED_TRACE(datedBefore ? "files dated before the cache" : "files dated after the cache");
    const std::string file = Write(first);
    std::remove((file + ".wmn").c_str());
    const std::map<std::string, uintmax_t> firstFiles = MapFiles(dir_.path());
    std::vector<double> firstCosts, secondCosts;
    bool fromCache = false;
    {
      auto net = Load(file);
      ASSERT_NE(net, nullptr);
      firstCosts = NetworkxCosts(dir_, first, *net, pairs);
      secondCosts = NetworkxCosts(dir_, second, *net, pairs);
      judge(*net, first, firstCosts);
    }
    {
      auto net = open(file, &fromCache);
      ASSERT_NE(net, nullptr);
      EXPECT_TRUE(fromCache);
      judge(*net, first, firstCosts);
    }
    // The new costs give other routes for most pairs.
    int changed = 0;
    for (size_t k = 0; k < pairs.size(); ++k) changed += std::abs(firstCosts[k] - secondCosts[k]) > 1e-9 ? 1 : 0;
    EXPECT_GT(changed, 20);

    ASSERT_EQ(Write(second), file);
    ASSERT_EQ(MapFiles(dir_.path()), firstFiles);  // the same sizes: no head tells the maps apart
    const auto cacheTime = std::filesystem::last_write_time(file + ".wmn");
    for (const auto& [name, size] : firstFiles)
      std::filesystem::last_write_time(name, datedBefore ? cacheTime - std::chrono::hours(1)
                                                         : cacheTime + std::chrono::hours(1));
    {
      auto net = open(file, &fromCache);
      ASSERT_NE(net, nullptr);
      EXPECT_FALSE(fromCache);
      judge(*net, second, secondCosts);
    }
    {
      auto net = open(file, &fromCache);
      ASSERT_NE(net, nullptr);
      EXPECT_TRUE(fromCache);
      judge(*net, second, secondCosts);
    }
  }
}

// Damaged caches are deleted and the network built from the map again.
TEST_F(NetCache, DamagedCachesAreRebuilt) {
  struct Damage {
    const char* what;
    size_t at;      // offset in the file
    uint32_t value;
    size_t cut;     // 0: keep the length
  };
  const size_t block = kHead;
  const size_t nodes = block + Get32(good_, 48);
  const size_t edges = nodes + 24 * 4;
  const Damage damages[] = {
      {"version 1", 4, 1, 0},
      {"zero at 8", 8, 0, 0},
      {"signature", 0, 0x004E4D58, 0},
      {"other state", 12, uint32_t(state_ + 1), 0},
      {"cut header", 0, 0x004E4D57, 100},
      {"cut block", 0, 0x004E4D57, 300},
      {"more nodes", 24, 5, 0},
      {"huge edge count", 28, 0x7FFFFFF0, 0},
      {"negative bans", 36, 0xFFFFFFFF, 0},
      {"node list pointer off by one byte", nodes, Get32(good_, nodes) + 1, 0},
      {"node list pointer far away", nodes + 4, 0x7FFF0000, 0},
      {"edge point pointer past the block", edges + 56 + 4, 0x00100000, 0},
      {"first node out of range", edges + 76, 1000, 0},
      {"second node negative", edges + 80, 0xFFFFFFFF, 0},
      {"road type out of range", edges + 108, 0x00070007, 0},
      {"point count too big", edges + 96, 5000, 0},
      {"map length zero", edges + 72, 0, 0},
      {"parent sheet out of range", edges + 104, 9, 0},
  };
  for (const Damage& d : damages) {
    std::vector<unsigned char> bytes = good_;
    Put32(bytes, d.at, d.value);
    if (d.cut) bytes.resize(d.cut);
    WriteBytes(cache_, bytes);
    auto net = Load(file_);
    ASSERT_NE(net, nullptr) << d.what;
    EXPECT_EQ(Take(*net), original_) << d.what;
    EXPECT_EQ(ReadBytes(cache_).size(), good_.size()) << d.what;  // rewritten
  }
  // Outgoing entries and bans naming other edges than the graph allows.
  const size_t refs = edges + 112 * 9;
  for (uint32_t value : {9u, 0xFFFFFFFFu, 3u}) {
    std::vector<unsigned char> bytes = good_;
    Put32(bytes, refs, value);
    WriteBytes(cache_, bytes);
    auto net = Load(file_);
    ASSERT_NE(net, nullptr) << value;
    EXPECT_EQ(Take(*net), original_) << value;
  }
}

// Random byte damage: every opening succeeds and the graph's invariants
// hold, whether the cache passed its checks or was rebuilt.
TEST_F(NetCache, RandomDamageIsContained) {
  std::mt19937 random(5);
  for (int round = 0; round < 150; ++round) {
    std::vector<unsigned char> bytes = good_;
    const int flips = 1 + int(random() % 4);
    for (int k = 0; k < flips; ++k) bytes[random() % bytes.size()] ^= uint8_t(1 + random() % 255);
    if (round % 10 == 0) bytes.resize(random() % bytes.size());
    WriteBytes(cache_, bytes);
    auto net = Load(file_);
    ASSERT_NE(net, nullptr) << round;
    for (int n = 0; n < net->NodeCount(); ++n)
      for (int k = 0; k < net->Node(n)->OutCount; ++k) ASSERT_EQ(net->Edge(net->Node(n)->OutEdges[k])->First, n);
    PATHPARM parm{};
    parm.PointStart = {10, 10};
    parm.PointEnd = {90, 95};
    std::unique_ptr<TPath> path(net->CreatePath(&parm));
    if (path) net->GetPathLength(path.get());
  }
}

}  // namespace
}  // namespace kst::test
