// The classifier tree: layer nodes in name order, kinds nested by their
// external codes, series members, and the search-context filter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classifier/kst_rsc_tree.h"
#include "common/opened_rsc.h"
#include "kstmap/rsctree.h"

namespace kst::test {
namespace {

// Kinds are numbered by their place in the list. The resize keeps the first 15 of the small
// classifier, so the appended ones get fixed codes: 100 is 16, 110 is 17, 111 is 18, 120 is 19,
// the two series members are 20 and 21, and 50 is 22. The tests below rely on these numbers, so a
// new kind belongs at the end.
RscFileLayout TreeClassifier() {
  RscFileLayout s = SmallClassifier();
  s.kinds.resize(15);
  // The names sort opposite to the layer numbers (A is 2, B is 1, Zservice is 0), so a tree in
  // number order would fail the test.
  s.layers = {{"Zservice", "Z", 0, 0, {}, "", {}}, {"B", "B", 1, 1, {}, "", {}}, {"A", "A", 2, 2, {}, "", {}}};
  for (uint32_t code : {100u, 110u, 111u, 120u}) s.kinds.push_back(KindLayout(code, "K" + std::to_string(code), "Kind", 0, 2));
  for (uint16_t n = 1; n <= 2; ++n) {
    RscKindLayout k = KindLayout(300, "S" + std::to_string(n), "Member", 1, 2);
    k.seriesNumber = n;
    s.kinds.push_back(k);
  }
  s.kinds.push_back(KindLayout(50, "K50", "Other", 0, 1));
  RscSeriesLayout series;
  series.code = 300;
  series.local = 1;
  series.semantic1 = 4;
  series.default1 = 1;
  series.gates1 = {1, 2};
  series.table = {1, 2};
  s.series = {series};
  return s;
}

struct Node {
  int depth, layer, parent;
  std::string text;
  bool operator==(const Node&) const = default;
};

// Allocates for the unfiltered count, which is an upper bound when a selection is given, and
// copies out only the nodes the build reports. A refused build answers 0 and gives an empty list.
std::vector<Node> Build(HRSC h, HSELECT select, int* count = nullptr) {
  std::vector<ELEMTREEE> nodes(size_t(mapCountRscTreeObject(h)));
  // The size argument is in bytes, not in records.
  int n = mapBuildRscTree(h, select, int(nodes.size() * sizeof(ELEMTREEE)), reinterpret_cast<char*>(nodes.data()));
  if (count) *count = n;
  std::vector<Node> out;
  for (int i = 0; i < n; ++i) out.push_back({nodes[size_t(i)].Depth, nodes[size_t(i)].Layer, nodes[size_t(i)].Parent, nodes[size_t(i)].Text});
  return out;
}

class RscTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rsc_.ok());
    h_ = reinterpret_cast<HRSC>(rsc_.get());
    line_ = TMapRsc::GetLocalName(0, 0)[0];
    area_ = TMapRsc::GetLocalName(1, 0)[0];
  }
  // The select access is installed globally, so it is reset here to keep one test's filter out of
  // the next.
  void TearDown() override { InstallRscTreeSelectAccess({}); }
  std::string Text(const char* code, char local) { return std::string(" ") + code + " " + local; }
  OpenedRsc rsc_{TreeClassifier(), 0, "tree"};
  HRSC h_ = 0;
  char line_ = 0, area_ = 0;
};

TEST_F(RscTreeTest, LayersByNameAndKindsByCode) {
  // 22 kinds plus 3 layer nodes.
  ASSERT_EQ(mapCountRscTreeObject(h_), 22 + 3);
  int count = 0;
  std::vector<Node> nodes = Build(h_, 0, &count);
  ASSERT_EQ(count, 25);
  // The third number is the parent's zero-based position in the output: 111 names 2, the place of
  // 110, and the second series member names 5, the place of the first. Layer nodes carry 0 there
  // as well. A layer's text is its rank in name order, not its name.
  const std::vector<Node> head = {
      {1, 2, 0, "1"},
      {2, 2, 0, Text("100", line_)},
      {3, 2, 1, Text("110", line_)},
      {4, 2, 2, Text("111", line_)},
      {3, 2, 1, Text("120", line_)},
      {2, 2, 0, Text("300", area_) + " S 1 "},
      {3, 2, 5, Text("300", area_) + " S 2 "},
      {1, 1, 0, "2"},
      {2, 1, 7, Text("50", line_)},
      {1, 0, 0, "3"},
  };
  // Stops the test before the loop can index past a short result.
  ASSERT_GE(nodes.size(), head.size());
  for (size_t i = 0; i < head.size(); ++i) EXPECT_EQ(nodes[i], head[i]) << i << " " << nodes[i].text;
  // The service kinds hang below the last layer; 1000010 groups 1000011..14.
  for (size_t i = head.size(); i < nodes.size(); ++i) {
    EXPECT_EQ(nodes[i].layer, 0) << i;
    EXPECT_EQ(nodes[i].depth, nodes[i].text.find(" 100001") == 0 && nodes[i].text != Text("1000010", line_) ? 3 : 2)
        << nodes[i].text;
  }
  ELEMTREEE e;
  TRscTree tree(rsc_.get(), 0);
  // Elements are numbered from 1 to the tree count, so 0 and count + 1 are refused. Element 1 is
  // the first layer node, which makes element 2 kind 16 (code 100).
  EXPECT_EQ(tree.GetElement(0, &e), 0);
  EXPECT_EQ(tree.GetElement(tree.GetTreeCount() + 1, &e), 0);
  ASSERT_EQ(tree.GetElement(tree.GetTreeCount(), &e), 1);
  EXPECT_EQ(e.Ident, rsc_->GetObjIdent(15));
  ASSERT_EQ(tree.GetElement(2, &e), 1);
  EXPECT_EQ(e.Ident, rsc_->GetObjIdent(16));
}

TEST_F(RscTreeTest, BufferAndHandle) {
  std::vector<char> buffer(25 * sizeof(ELEMTREEE));
  // One byte less than 25 records is refused outright; the tree is not cut to fit.
  EXPECT_EQ(mapBuildRscTree(h_, 0, int(buffer.size()) - 1, buffer.data()), 0);
  EXPECT_EQ(mapBuildRscTree(h_, 0, int(buffer.size()), nullptr), 0);
  EXPECT_EQ(mapBuildRscTree(h_, 0, int(buffer.size()), buffer.data()), 25);
  EXPECT_EQ(mapBuildRscTree(0, 0, int(buffer.size()), buffer.data()), 0);
  EXPECT_EQ(mapCountRscTreeObject(0), 0);
}

TEST_F(RscTreeTest, TheSearchContextFilters) {
  EXPECT_EQ(mapBuildRscTree(h_, 1, 4800, std::vector<char>(4800).data()), 0);  // no selection yet
  RscTreeSelectAccess access;
  access.checkObject = [](HSELECT, int incode) { return incode != 18 ? 1 : 0; };  // not 111
  access.checkLayer = [](HSELECT, int layer) { return layer == 2 ? 1 : 0; };
  access.checkLocal = [](HSELECT, int local) { return local == 0 ? 1 : 0; };
  InstallRscTreeSelectAccess(access);
  std::vector<Node> nodes = Build(h_, 1);
  // Layer 2 alone passes, the local check drops both series members, and 18 removes 111. Its
  // sibling 120 moves up to position 3 but still names 100, at position 1, as its parent.
  const std::vector<Node> want = {
      {1, 2, 0, "1"}, {2, 2, 0, Text("100", line_)}, {3, 2, 1, Text("110", line_)}, {3, 2, 1, Text("120", line_)}};
  EXPECT_EQ(nodes, want);
}

}  // namespace
}  // namespace kst::test
