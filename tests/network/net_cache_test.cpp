// The network cache file: its header, a round trip at another address, a
// rebuild when the map changed, and damaged caches that are dropped and
// rebuilt from the map without reading outside the block.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>

#include "common/map_writer.h"
#include "kstmap.h"
#include "network/net_fixture.h"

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
