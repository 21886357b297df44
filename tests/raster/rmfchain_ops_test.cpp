// The operations shared by a document's raster and matrix chains, over
// items linked by hand (no files): view and intensity, drawing pass,
// moving items, positions at a point, palette visibility and the absent
// values of every accessor.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "raster/kst_rmfchain.h"

namespace kst {
namespace {

// A chain of n items named by their ScaleTop (1..n), each with a metre frame.
class Chain {
 public:
  // The items live on the heap, so the links between them stay valid while the vector grows. The
  // vector owns them, and the chain only points at them.
  explicit Chain(int n) {
    for (int i = 1; i <= n; ++i) {
      items_.push_back(std::make_unique<RMFCHAIN>());
      items_.back()->ScaleTop = i;
      items_.back()->View = 1;
      AppendRmfChain(&head, items_.back().get());
    }
  }
  // The names in chain order, walking the links.
  std::vector<int> Order() const {
    std::vector<int> order;
    for (RMFCHAIN* r = head.Chain; r; r = r->Next) order.push_back(r->ScaleTop);
    return order;
  }
  // The back links agree with the forward ones.
  bool LinksAgree() const {
    // Starts at null, so the first item must have no back link.
    const RMFCHAIN* previous = nullptr;
    for (RMFCHAIN* r = head.Chain; r; previous = r, r = r->Next)
      if (r->Prev != previous) return false;
    return true;
  }
  // Counts by creation from 1, not by place in the chain: after a move or an unlink item(1) is
  // still the one named 1.
  RMFCHAIN& item(int i) { return *items_[size_t(i - 1)]; }
  CHAININFO head;

 private:
  std::vector<std::unique_ptr<RMFCHAIN>> items_;
};

// Views 1 to 5 set a fixed intensity and read back as the same code. Views above 5 are returned as
// given but set intensity 0, which reads as code 0. View 0 hides the item and leaves its intensity
// at the initial 100.
TEST(RmfChainView, ViewsGiveIntensityAndCode) {
  struct Case {
    int view, result, intensity, code;
  } cases[] = {
      {0, 0, 100, 0},  {1, 1, 100, 1},  {2, 2, 80, 2},   {3, 3, 62, 3},   {4, 4, 37, 4},
      {5, 5, 20, 5},   {6, 6, 0, 0},    {7, 7, 0, 0},    {12, 12, 0, 0},
  };
  for (const Case& c : cases) {
    // A new chain for each case, because view 0 keeps whatever intensity an earlier case had set.
    Chain chain(1);
    EXPECT_EQ(cntSetRmfView(&chain.head, 1, c.view), c.result) << c.view;
    EXPECT_EQ(cntGetRmfTransparent(&chain.head, 1), c.intensity) << c.view;
    EXPECT_EQ(cntCheckRmfView(&chain.head, 1), c.code) << c.view;
  }
  // -1 shows again at the intensity the item has; 6 reads as hidden with
  // the item still shown.
  Chain chain(1);
  cntSetRmfView(&chain.head, 1, 3);
  cntSetRmfView(&chain.head, 1, 0);
  EXPECT_EQ(cntCheckRmfView(&chain.head, 1), 0);
  EXPECT_EQ(cntSetRmfView(&chain.head, 1, -1), 1);
  // 62 was set by view 3 and has outlived the hiding by view 0.
  EXPECT_EQ(cntGetRmfTransparent(&chain.head, 1), 62);
  cntSetRmfView(&chain.head, 1, 6);
  EXPECT_EQ(chain.item(1).View, 1);
  EXPECT_EQ(cntCheckRmfView(&chain.head, 1), 0);
}

TEST(RmfChainView, TransparencyClampsAndMapsToCodes) {
  Chain chain(1);
  EXPECT_EQ(cntSetRmfTransparent(&chain.head, 1, 150), 100);
  EXPECT_EQ(cntGetRmfTransparent(&chain.head, 1), 100);
  EXPECT_EQ(cntSetRmfTransparent(&chain.head, 1, -5), 0);
  EXPECT_EQ(cntCheckRmfView(&chain.head, 1), 0);
  // Both ends of each range: 1..25 gives 5, 26..50 gives 4, 51..75 gives 3, 76..99 gives 2, and 1
  // needs the full 100. The intensities set by views 2 to 5 (80, 62, 37, 20) fall in the ranges of
  // their own codes.
  const int codes[][2] = {{1, 5}, {25, 5}, {26, 4}, {50, 4}, {51, 3}, {75, 3}, {76, 2}, {99, 2}, {100, 1}};
  for (const auto& c : codes) {
    cntSetRmfTransparent(&chain.head, 1, c[0]);
    EXPECT_EQ(cntCheckRmfView(&chain.head, 1), c[1]) << c[0];
  }
}

// The turn goes from item 2 to 3, then to no item (answer 0), then to item 1. Reading with -1 must
// leave the flags alone, as the next turn starts from them.
TEST(RmfChainOrder, TurningWalksTheAbovePassThroughTheChain) {
  Chain chain(3);
  chain.item(2).ViewOrder = 1;
  EXPECT_EQ(cntTurnRmfViewOrder(&chain.head), 3);
  EXPECT_EQ(cntRmfViewOrder(&chain.head, 3, -1), 1);
  EXPECT_EQ(cntRmfViewOrder(&chain.head, 2, -1), 0);
  EXPECT_EQ(cntTurnRmfViewOrder(&chain.head), 0);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(cntRmfViewOrder(&chain.head, i, -1), 0);
  EXPECT_EQ(cntTurnRmfViewOrder(&chain.head), 1);
  EXPECT_EQ(cntRmfViewOrder(&chain.head, 1, -1), 1);
  CHAININFO empty;
  EXPECT_EQ(cntTurnRmfViewOrder(&empty), 0);
  EXPECT_EQ(cntTurnRmfViewOrder(nullptr), 0);
}

// The second number is the place the item has after the move: 1 to 3 gives 2, 3, 1. Equal numbers,
// or one outside 1..3, answer 0 and leave the order as it was.
TEST(RmfChainOrder, MovingAnItemBothWays) {
  struct Case {
    int from, to, result;
    std::vector<int> order;
  } cases[] = {
      {1, 3, 1, {2, 3, 1}}, {3, 1, 1, {3, 1, 2}}, {2, 3, 1, {1, 3, 2}}, {2, 1, 1, {2, 1, 3}},
      {2, 2, 0, {1, 2, 3}}, {0, 2, 0, {1, 2, 3}}, {1, 4, 0, {1, 2, 3}}, {-1, 1, 0, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    Chain chain(3);
    EXPECT_EQ(ChangeOrderRmfShow(&chain.head, c.from, c.to), c.result) << c.from << "->" << c.to;
    EXPECT_EQ(chain.Order(), c.order) << c.from << "->" << c.to;
    EXPECT_EQ(chain.head.Count, 3);
    // The forward walk in Order would not notice a stale back link, so these are checked apart.
    EXPECT_TRUE(chain.LinksAgree());
  }
}

// The last argument says which hit is wanted, counted from 1, and the answer is the item's number
// in the chain. Point (6, 6) lies in frames 1 and 3, so hit 2 is item 3 and hit 3 does not exist.
TEST(RmfChainItems, NumberInPointSkipsEarlierHits) {
  Chain chain(3);
  chain.item(1).FrameMeters = DFRAME{0, 0, 10, 10};
  chain.item(2).FrameMeters = DFRAME{20, 20, 30, 30};
  chain.item(3).FrameMeters = DFRAME{5, 5, 25, 25};
  EXPECT_EQ(cntGetRmfNumberInPoint(&chain.head, 6, 6, 1), 1);
  EXPECT_EQ(cntGetRmfNumberInPoint(&chain.head, 6, 6, 2), 3);
  EXPECT_EQ(cntGetRmfNumberInPoint(&chain.head, 6, 6, 3), 0);
  EXPECT_EQ(cntGetRmfNumberInPoint(&chain.head, 25, 25, 1), 2);  // bounds count
  EXPECT_EQ(cntGetRmfNumberInPoint(&chain.head, 25, 25, 2), 3);
  EXPECT_EQ(cntGetRmfNumberInPoint(&chain.head, 6, 6, 0), 0);
  EXPECT_EQ(cntGetRmfNumberInPoint(&chain.head, 6, 6, -1), 0);
}

TEST(RmfChainItems, PaletteVisibilityKeepsTheLowByte) {
  Chain chain(1);
  // 0x101 & 0xFF is 1, so 1 is stored and returned.
  EXPECT_EQ(cntSetRmfPaletteView(&chain.head, 1, 7, 0x101), 1);
  EXPECT_EQ(cntCheckRmfPaletteView(&chain.head, 1, 7), 1);
  EXPECT_EQ(cntSetRmfPaletteView(&chain.head, 1, 255, 0), 0);
  // An index outside the palette answers 0 while the item exists; -1 is kept for an absent item.
  EXPECT_EQ(cntCheckRmfPaletteView(&chain.head, 1, 300), 0);
  EXPECT_EQ(cntSetRmfPaletteView(&chain.head, 1, 300, 1), 0);
  EXPECT_EQ(cntCheckRmfPaletteView(&chain.head, 1, -1), 0);
}

TEST(RmfChainItems, AbsentItemsAnswerTheirAbsentValues) {
  Chain chain(2);
  // A head that counts more items than are linked: the walk stops at the
  // null link.
  CHAININFO broken = chain.head;
  // The copied head shares the two linked items. Number 3 now passes a check against Count, and
  // just the null link can stop the search, unlike the plain head with 3.
  broken.Count = 3;
  struct Where {
    CHAININFO* head;
    int n;
  } absent[] = {{nullptr, 1}, {&chain.head, 0}, {&chain.head, -1}, {&chain.head, 3}, {&broken, 3}};
  for (const Where& w : absent) {
    SCOPED_TRACE(w.n);
    EXPECT_EQ(cntGetRmfChain(w.head, w.n), nullptr);
    EXPECT_EQ(cntCheckRmfView(w.head, w.n), -1);
    EXPECT_EQ(cntSetRmfView(w.head, w.n, 1), -1);
    EXPECT_EQ(cntGetRmfTransparent(w.head, w.n), -1);
    EXPECT_EQ(cntSetRmfTransparent(w.head, w.n, 50), -1);
    EXPECT_EQ(cntGetRmfMaskType(w.head, w.n), -1);
    EXPECT_EQ(cntSetRmfMaskType(w.head, w.n, 3), -1);
    EXPECT_EQ(cntRmfViewOrder(w.head, w.n, 1), -1);
    EXPECT_EQ(cntCheckRmfPaletteView(w.head, w.n, 1), -1);
    EXPECT_EQ(cntSetRmfPaletteView(w.head, w.n, 1, 1), -1);
    // Differs from the other setters: a missing item under a valid head answers 0, and -1 means
    // there is no head.
    EXPECT_EQ(cntSetRmfPrecision(w.head, w.n, 2.0), w.head ? 0 : -1);
    EXPECT_EQ(cntGetRmfFrame(w.head, w.n), nullptr);
    EXPECT_EQ(cntGetRmfFrameMeters(w.head, w.n), nullptr);
    EXPECT_EQ(cntGetRmfPalette(w.head, w.n), nullptr);
    EXPECT_EQ(cntGetRmfBright(w.head, w.n), 0);
  }
  double height = 0;
  EXPECT_EQ(cntGetRmfElementHeight(&chain.head, 1, 1, &height), 0);  // items without files
  // A failed read still writes the output, putting -111111.0 over the caller's value.
  EXPECT_EQ(height, -111111.0);
  EXPECT_EQ(cntGetRmfElementHeight(&chain.head, 1, 1, nullptr), 0);
  // An item without file keeps its settings and answers null for its file.
  EXPECT_EQ(cntSetRmfPrecision(&chain.head, 2, 3.0), 2);
  EXPECT_EQ(chain.item(2).Precision, 3.0);
  EXPECT_EQ(chain.item(2).GetRmf(), nullptr);
}

// Taking out the middle item must join its neighbours in both directions. Item 3 becomes number 2,
// the removed item has number 0, and number 3 no longer exists. The removed record stays valid
// here because the fixture owns it.
TEST(RmfChainItems, UnlinkingRenumbersTheRest) {
  Chain chain(3);
  RMFCHAIN* second = UnlinkRmfChain(&chain.head, 2);
  ASSERT_EQ(second, &chain.item(2));
  EXPECT_EQ(chain.head.Count, 2);
  EXPECT_EQ(chain.Order(), (std::vector<int>{1, 3}));
  EXPECT_TRUE(chain.LinksAgree());
  EXPECT_EQ(RmfChainNumber(&chain.head, &chain.item(3)), 2);
  EXPECT_EQ(RmfChainNumber(&chain.head, second), 0);
  EXPECT_EQ(UnlinkRmfChain(&chain.head, 3), nullptr);
}

}  // namespace
}  // namespace kst
