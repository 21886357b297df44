// The drawing order that sorting gives a sheet's records.
#include <gtest/gtest.h>

#include <numeric>

#include "common/opened_rsc.h"
#include "vectormap/kst_headrecord.h"
#include "vectormap/kst_mapsort_order.h"

namespace kst {
namespace {

struct Rec {
  int local, layer;
  uint16_t flags = 0;
  bool deleted = false;
};

HEADRECORD Head(const Rec& r) {
  HEADRECORD h{};
  h.Local = uint16_t(r.local | (r.layer << 8));
  h.Flags = r.flags;
  h.State = r.deleted ? kHeadDeleted : 0;
  return h;
}

std::vector<int> Order(const std::vector<Rec>& recs, const std::array<uint8_t, 256>& layers, bool keep = false,
                       SortSheetOrder* all = nullptr) {
  std::vector<HEADRECORD> heads;
  for (const Rec& r : recs) heads.push_back(Head(r));
  SortSheetOrder o = BuildSortOrder(
      int(heads.size()), [&](int i) { return &heads[size_t(i - 1)]; }, layers, keep);
  if (all) *all = o;
  return o.records;
}

std::array<uint8_t, 256> ByNumber() {
  std::array<uint8_t, 256> a;
  std::iota(a.begin(), a.end(), uint8_t(0));
  return a;
}

TEST(MapSortOrder, LayerSequenceFollowsViewOrderThenNumber) {
  test::RscFileLayout l = test::SmallClassifier();
  // Layer 3 is viewed first (order 0), then 1 and 2 with equal order 5.
  l.layers = {{"System", "SYS", 0, 9, {}, "", {}},
              {"One", "ONE", 1, 5, {}, "", {}},
              {"Two", "TWO", 2, 5, {}, "", {}},
              {"Three", "THREE", 3, 0, {}, "", {}}};
  test::OpenedRsc rsc(l);
  ASSERT_TRUE(rsc.ok());
  const std::array<uint8_t, 256> seq = SortLayerSequence(rsc.get());
  auto at = [&](int layer) { return std::find(seq.begin(), seq.end(), layer) - seq.begin(); };
  EXPECT_LT(at(3), at(1));
  EXPECT_LT(at(1), at(2)) << "equal view order: lower layer number first";
  EXPECT_LT(at(2), at(0));
  // Every layer appears once.
  std::array<uint8_t, 256> sorted = seq;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, ByNumber());
  // Without a classifier the layers keep their numbers.
  EXPECT_EQ(SortLayerSequence(nullptr), ByNumber());
}

TEST(MapSortOrder, PassesBelowLocalizationsLayersAbove) {
  std::array<uint8_t, 256> layers = ByNumber();
  std::swap(layers[1], layers[3]);  // layer 3 before layer 1
  const std::vector<Rec> recs = {
      {0, 1},           // 1 line, layer 1
      {1, 1},           // 2 area, layer 1
      {1, 3},           // 3 area, layer 3
      {2, 1, 4},        // 4 point below
      {3, 0},           // 5 text
      {1, 1, 2},        // 6 area above
      {4, 3},           // 7 vector
      {2, 3, 4},        // 8 point below
      {5, 0},           // 9 template
      {1, 3},           // 10 area, layer 3
      {0, 3, 2},        // 11 line above
      {2, 0},           // 12 point
  };
  // Below: records n down to 1; areas layer 3, areas layer 1, lines, vectors,
  // points, texts, templates; above: records 1 up to n.
  EXPECT_EQ(Order(recs, layers), (std::vector<int>{8, 4, 3, 10, 2, 1, 7, 12, 5, 9, 6, 11}));
}

TEST(MapSortOrder, DeletedUnreadableAndDamagedRecords) {
  const std::vector<Rec> recs = {{1, 0}, {1, 0, 0, true}, {0, 0, 4, true}, {7, 0}, {9, 0, 2}, {0, 0}};
  SortSheetOrder o;
  EXPECT_EQ(Order(recs, ByNumber(), false, &o), (std::vector<int>{1, 6, 5}));
  EXPECT_EQ(o.badLocal, (std::vector<int>{4, 5}));
  EXPECT_EQ(Order(recs, ByNumber(), true), (std::vector<int>{3, 1, 2, 6, 5})) << "deleted objects kept with 0x02";

  std::vector<HEADRECORD> heads = {Head({1, 0}), Head({0, 0})};
  const SortSheetOrder gaps = BuildSortOrder(
      3, [&](int i) { return i == 2 ? nullptr : &heads[i == 1 ? 0 : 1]; }, ByNumber(), false);
  EXPECT_EQ(gaps.records, (std::vector<int>{1, 3})) << "an unreadable header is passed over";
}

TEST(MapSortOrder, ObjectMarkedBelowAndAboveComesOnce) {
  const std::vector<Rec> recs = {{1, 0}, {1, 0, 6}, {0, 0, 2}};
  EXPECT_EQ(Order(recs, ByNumber()), (std::vector<int>{2, 1, 3}));
}

}  // namespace
}  // namespace kst
