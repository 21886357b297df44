// The sample walks of a search context over a written map, the inversion of
// its sample, and the two cached counts: after each of a thousand random
// appends, updates, deletions and restorations through the map the counts
// of the map's seek and view contexts equal a count made afresh.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "common/edit_map.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "objects/kst_objmap.h"
#include "select/kst_map_contexts.h"
#include "select/kst_mapselect.h"
#include "select/kst_sample_walk.h"
#include "vectormap/kst_map.h"

namespace kst::test {
namespace {

FVSPR HeadOf(TMap& map, int number) {
  FVSPR head{};
  std::memcpy(&head, map.GetHead(number, 1), sizeof head);
  return head;
}

class SampleWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    oldMessages_ = SetMessageEnable(0);
    InstallVectorMapServices();
    std::vector<SheetObjectLayout> objects(60);
    for (size_t i = 0; i < objects.size(); ++i) {
      objects[i].points = {int32_t(10 * i), 0, int32_t(10 * i), 50};
      objects[i].code = uint16_t(1 + i % 3);
    }
    objects[7].state = kStateCancel;
    ASSERT_EQ(map_.OpenData(WriteEditMap(dir_.path(), "walk.sit", "w1", objects).c_str()), 1);
  }
  void TearDown() override {
    SetMapSeekSelect(&map_, nullptr);
    map_.CloseData();
    SetMessageEnable(oldMessages_);
  }
  std::vector<int> Sampled(TMapSelect& s) {
    std::vector<int> in;
    for (int n = 1; n <= map_.GetObjectCount(1); ++n)
      if (s.InSample(n, 1)) in.push_back(n);
    return in;
  }
  // The objects the context passes, counted afresh on a copy.
  int Fresh(TMapSelect& s, TMapSelect* other = nullptr) {
    int count = 0;
    for (int n = 1; n <= map_.GetObjectCount(1); ++n) {
      const FVSPR head = HeadOf(map_, n);
      if (head.State & kStateCancel) continue;
      auto passes = [&](TMapSelect& c) { return c.IsSample() ? c.InSample(n, 1) : c.CheckObjectHead(head, n, 1); };
      if (passes(s) && (!other || passes(*other))) ++count;
    }
    return count;
  }
  ScratchDir dir_{"select_sample_walk"};
  TMap map_;
  int oldMessages_ = 0;
};

TEST_F(SampleWalk, WalksByCodeAndByConditions) {
  TMapSelect s(&map_);
  EXPECT_EQ(s.SetSampleByObject(99, 0), 1);
  EXPECT_EQ(s.IsSample(), 1);
  EXPECT_TRUE(Sampled(s).empty());
  EXPECT_EQ(s.SetSampleByObject(2, 0), 1);
  EXPECT_EQ(s.SetSampleByObject(3, 0), 1);
  EXPECT_EQ(s.ClearSampleByObject(2), 1);
  std::vector<int> threes;
  for (int n = 3; n <= 60; n += 3) threes.push_back(n);
  EXPECT_EQ(Sampled(s), threes);
  // The walk over the conditions adds to the sample; deleted objects stay out.
  TMapSelect c(&map_);
  c.ObjectSelect(1), c.ObjectClear(), c.ObjectSet(2);
  EXPECT_EQ(c.SetSampleBySelectObjects(), 1);
  std::vector<int> twos;
  for (int n = 2; n <= 60; n += 3)
    if (n != 8) twos.push_back(n);
  EXPECT_EQ(Sampled(c), twos);
  TMapSelect none(&map_);
  none.LocalSelect(1), none.LocalClear();
  EXPECT_EQ(none.SetSampleBySelectObjects(), 0);
  TMapSelect unbound;
  EXPECT_EQ(unbound.SetSampleByObject(1, 0), 0);
  EXPECT_EQ(unbound.SetSampleBySelectObjects(), 0);
  EXPECT_EQ(unbound.InvertSample(), 0);
  EXPECT_EQ(unbound.GetSelectObjectCount(), 0);
  EXPECT_EQ(unbound.GetMarkObjectCount(&s), 0);
}

TEST_F(SampleWalk, InvertingTwiceGivesTheSampleBackLessDeletedObjects) {
  TMapSelect s(&map_);
  EXPECT_EQ(s.InvertSample(), 0) << "no sample to invert";
  EXPECT_EQ(s.IsSample(), 0);
  for (int n : {1, 2, 8, 30}) s.AppendSample(n, 1);  // 8 is deleted
  s.SampleComplex(1);
  EXPECT_EQ(s.GetSelectObjectCount(), 4);
  EXPECT_EQ(s.InvertSample(), 1);
  EXPECT_EQ(s.SampleComplex(), 0);
  EXPECT_EQ(s.GetSelectObjectCount(), 56) << "the count follows the inverted sample";
  EXPECT_FALSE(s.InSample(8, 1));
  EXPECT_EQ(s.InvertSample(), 1);
  EXPECT_EQ(Sampled(s), (std::vector<int>{1, 2, 30}));
  EXPECT_EQ(s.GetSelectObjectCount(), 3);
  // Whole sheets, keys by position, names.
  TMapSelect all(&map_);
  EXPECT_EQ(SetSampleAllObjects(all, 1), 59);
  EXPECT_EQ(all.IsSample(), 1);
  EXPECT_EQ(SampleKey(all, 1, 1), HeadOf(map_, 1).Key);
  EXPECT_EQ(SampleKey(all, 1, 99), 0u);
  EXPECT_EQ(SetSampleAllObjects(all, 2), 0);
  TMapSelect unbound;
  EXPECT_EQ(SetSampleAllObjects(unbound, 1), 0);
}

TEST_F(SampleWalk, CountsFollowAThousandRandomEditsOfTheMap) {
  TMapSelect seek(&map_), view(&map_);
  seek.ObjectSelect(1), seek.ObjectClear(), seek.ObjectSet(1), seek.ObjectSet(3);
  ASSERT_EQ(view.SetSampleByObject(2, 0), 1);
  SetMapSeekSelect(&map_, &seek);
  SetMapViewSelect(&map_, &view);
  std::mt19937 random(1000);
  std::uniform_int_distribution<int> what(0, 3), code(1, 3);
  int carried = 0;
  for (int step = 0; step < 1000; ++step) {
    ASSERT_EQ(seek.GetSelectObjectCount(), Fresh(seek)) << step;
    ASSERT_EQ(view.GetSelectObjectCount(), Fresh(view)) << step;
    ASSERT_EQ(seek.GetMarkObjectCount(&view), Fresh(seek, &view)) << step;
    const int count = map_.GetObjectCount(1);
    const int number = std::uniform_int_distribution<int>(1, count)(random);
    FVSPR head = HeadOf(map_, number);
    switch (what(random)) {
      case 0: {
        const auto metric = LineMetric({step, 100, step, 200});
        FVSPR fresh{};
        fresh.Code = uint16_t(code(random));
        ASSERT_GT(map_.AppendObject(1, &fresh, RecordOf(metric), nullptr, nullptr), 0);
        break;
      }
      case 1:
        if (head.State & kStateCancel) continue;
        head.Code = uint16_t(code(random));
        ASSERT_GT(map_.UpdateObject(number, 1, &head, nullptr, nullptr, nullptr, 0), 0);
        break;
      case 2:
        if (head.State & kStateCancel) continue;
        ASSERT_GT(map_.DeleteObject(number, 1), 0);
        break;
      default:
        if (!(head.State & kStateCancel)) continue;
        ASSERT_GT(map_.UnDeleteObject(number, 1), 0);
        break;
    }
    // A count kept and matching the map state is given as it stands.
    if (seek.SelectedCount() != -1 && seek.CountedMapState() == map_.MapState() && !seek.IsChanged()) ++carried;
  }
  EXPECT_GT(carried, 100) << "the counts were carried across the edits";
  // A deletion empties the view's sample at last: it then selects nothing.
  for (int n = 1; n <= map_.GetObjectCount(1); ++n)
    if (view.InSample(n, 1)) {
      ASSERT_GT(map_.DeleteObject(n, 1), 0);
    }
  EXPECT_EQ(view.GetSelectObjectCount(), 0);
  EXPECT_EQ(view.LocalSelect(), 1);
  EXPECT_EQ(view.IsLocalSelect(), 0);
}

TEST_F(SampleWalk, TheMarkedCountBelongsToItsPartner) {
  TMapSelect s(&map_), partner(&map_), other(&map_);
  partner.ObjectSelect(1), partner.ObjectClear(), partner.ObjectSet(1);
  other.ObjectSelect(1), other.ObjectClear(), other.ObjectSet(2);
  EXPECT_EQ(s.GetMarkObjectCount(&partner), Fresh(s, &partner));
  EXPECT_EQ(s.MarkedPartner(), &partner);
  EXPECT_EQ(partner.IsChanged(), 0) << "the partner's change is taken";
  EXPECT_EQ(s.GetMarkObjectCount(&other), Fresh(s, &other));
  EXPECT_EQ(s.MarkedPartner(), &other);
  // A condition of the partner changes: the count is made again.
  other.ObjectSet(3);
  EXPECT_EQ(s.GetMarkObjectCount(&other), Fresh(s, &other));
  // A context of another map gives 0 and leaves the partner.
  TMap elsewhere;
  ASSERT_EQ(elsewhere.OpenData(WriteEditMap(dir_.path(), "other.sit", "o1", {}).c_str()), 1);
  TMapSelect foreign(&elsewhere);
  EXPECT_EQ(s.GetMarkObjectCount(&foreign), 0);
  EXPECT_EQ(s.MarkedPartner(), &other);
  EXPECT_EQ(s.GetMarkObjectCount(nullptr), 0);
  // With a sample the sampled objects are counted, deleted ones left out.
  TMapSelect sampled(&map_);
  for (int n : {1, 4, 8, 10}) sampled.AppendSample(n, 1);
  EXPECT_EQ(sampled.GetMarkObjectCount(&partner), 3);
  // The count while -1 is not kept up: an edit changes nothing.
  TMapSelect idle(&map_);
  idle.UpdateSelectCountByObject(1, 1, map_.GetHead(1, 1) ? reinterpret_cast<const FVSPR*>(map_.GetHead(1, 1)) : nullptr,
                                 nullptr, nullptr, 2);
  EXPECT_EQ(idle.SelectedCount(), -1);
  EXPECT_EQ(idle.CountedMapState(), 0);
}

}  // namespace
}  // namespace kst::test
