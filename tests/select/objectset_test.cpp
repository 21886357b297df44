// Object sets by group semantics on an in-memory map: gathering a group,
// founding and extending groups, removals, sections, moves and reverts,
// nominating a leader, selections, copies and bad group values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "objects/fake_map.h"
#include "select/kst_mapselect.h"
#include "select/kst_objectset.h"

namespace kst::test {
namespace {

class ObjectSet : public FakeMapTest {
 protected:
  // A line on sheet 1 with the given semantics blocks; its number.
  int Line(std::vector<TSemBlock> blocks, double x = 5) {
    // The line runs from (x, 5) to (x + 1, 6), so x sets apart lines whose position matters.
    auto m = MetricRecord({{{x, 5}, {x + 1, 6}}});
    // Without blocks the object gets no semantic record at all, not an empty one.
    return map_.Add(1, HeadFor(kLocalLine, kObjLine, m), m, blocks.empty() ? std::vector<char>() : SemanticRecord(blocks));
  }
  static TSemBlock Group(int code, int32_t value) { return TSemBlock(code, TSemBase(value)); }
  // The stored value of the object's first block with the code, as text.
  std::string Stored(int number, int code) {
    // A new handle is opened for each query, so the text is what the map holds and not what a set
    // keeps in its own objects. "?" means the object could not be read; an empty text means it has
    // no such code.
    TObjectInfo o;
    if (!o.Object(map_.map(), 1, number)) return "?";
    for (int n = 1; n <= o.SemanticAmount(); ++n)
      if (o.SemanticCode(n) == code) {
        char buffer[64] = {};
        o.SemanticValue(n, buffer, 64);
        return buffer;
      }
    return "";
  }
  TObjectInfo Read(int number) {
    TObjectInfo o;
    // A failed read is reported but does not stop the test; the unbound handle is still returned.
    EXPECT_TRUE(o.Object(map_.map(), 1, number));
    return o;
  }
};

TEST_F(ObjectSet, BuildingFromAMemberGathersTheLeaderAndMembers) {
  int leader = Line({Group(kGroupLeader, 70)});
  int a = Line({Group(kGroupMember, 70)});
  Line({Group(kGroupMember, 71)});  // another group
  int b = Line({Group(kGroupMember, 70), TSemBlock(7, TSemBase(int32_t(3)))});
  TObjectInfo start = Read(a);
  // Building starts from a member, and the set still takes in the leader and reports the leader's
  // group type. The count is 3 because the member of group 71 has another value.
  TObjectSet set;
  ASSERT_EQ(set.Build(&start, 0), 1);
  EXPECT_EQ(set.GetCount(), 3);
  EXPECT_EQ(set.GetGroupNumber(), 70);
  EXPECT_EQ(set.GetGroupType(), int(kGroupLeader));
  ASSERT_NE(set.FindGeneral(0), nullptr);
  EXPECT_EQ(set.FindGeneral(0)->ObjectNumber(), leader);
  EXPECT_NE(set.Find(b), nullptr);
  EXPECT_EQ(set.IsActive(), 1);
}

TEST_F(ObjectSet, AMemberOfAGroupWithoutLeaderGivesNothing) {
  int a = Line({Group(kGroupMember, 90)});
  Line({Group(kGroupMember, 90)});
  // The value 90 has two holders, but without a leader they do not form a group: Build gives 0.
  TObjectInfo start = Read(a);
  TObjectSet set;
  EXPECT_EQ(set.Build(&start, 0), 0);
}

TEST_F(ObjectSet, AppendGeneralFoundsAGroupOnlyInAnEmptySet) {
  int n = Line({});
  TObjectInfo o = Read(n);
  // The key is read beforehand because it becomes the number of the new group.
  uint32_t key = o.ObjectKey();
  TObjectSet set;
  // The argument 1 writes the leader semantic to the map at once, so the set has no unsaved change
  // afterwards.
  EXPECT_EQ(set.AppendGeneral(&o, 1), 1);
  EXPECT_EQ(set.GetGroupNumber(), int32_t(key));
  EXPECT_EQ(Stored(n, kGroupLeader), std::to_string(key));
  EXPECT_EQ(set.IsDirty(), 0);
  int m = Line({});
  TObjectInfo other = Read(m);
  // A set that has its leader refuses a second one, and nothing is written to the refused object.
  EXPECT_EQ(set.AppendGeneral(&other, 1), 0);
  EXPECT_EQ(Stored(m, kGroupLeader), "");
}

TEST_F(ObjectSet, AppendSubordinateMovesAMemberOfAnotherGroup) {
  int leader = Line({});
  int stranger = Line({Group(kGroupMember, 555)});
  TObjectInfo l = Read(leader);
  TObjectSet set;
  ASSERT_EQ(set.AppendGeneral(&l, 1), 1);
  TObjectInfo s = Read(stranger);
  // The old group value 555 is replaced, not joined by a second block: the object still has one
  // semantic afterwards. The handle back is read anew to see the stored state.
  EXPECT_EQ(set.AppendSubordinate(&s, 1), 2);
  TObjectInfo back = Read(stranger);
  EXPECT_EQ(back.SemanticAmount(), 1);
  EXPECT_EQ(Stored(stranger, kGroupMember), std::to_string(set.GetGroupNumber()));
  // Read back, the group is whole.
  TObjectSet again;
  ASSERT_EQ(again.Build(&back, 0), 1);
  EXPECT_EQ(again.GetCount(), 2);
}

TEST_F(ObjectSet, RemovalsMoveTheLastObjectAndTheLeaderDissolves) {
  int leader = Line({Group(kGroupLeader, 40)});
  std::vector<int> members;
  for (int i = 0; i < 4; ++i) members.push_back(Line({Group(kGroupMember, 40)}));
  TObjectInfo start = Read(leader);
  TObjectSet set;
  ASSERT_EQ(set.Build(&start, 0), 1);
  ASSERT_EQ(set.GetCount(), 5);
  // The object numbers are noted before the removal, since the positions change with it.
  int fifth = set.GetObjectW(5)->ObjectNumber();
  int second = set.GetObjectW(2)->ObjectNumber();
  EXPECT_EQ(set.Remove(2, 1), 1);
  EXPECT_EQ(set.GetCount(), 4);
  // The last object fills the gap, so order is not kept. A loop that removes while counting
  // upwards would skip the object moved into the current position.
  EXPECT_EQ(set.GetObjectW(2)->ObjectNumber(), fifth);
  EXPECT_EQ(Stored(second, kGroupMember), "");  // released on the map
  EXPECT_EQ(set.Remove(9, 1), 0);
  // Removing the leader empties the whole set, including the three members left, since a group
  // does not exist without one.
  EXPECT_EQ(set.Remove(set.FindGeneral(0), 0), 1);
  EXPECT_EQ(set.GetCount(), 0);
  EXPECT_EQ(set.IsActive(), 0);
}

TEST_F(ObjectSet, TheSixtyFifthObjectOpensASecondSection) {
  int leader = Line({Group(kGroupLeader, 12)});
  // One leader and 70 members make 71 objects: 64 fill the first section and 7 go into the second.
  for (int i = 0; i < 70; ++i) Line({Group(kGroupMember, 12)});
  TObjectInfo start = Read(leader);
  TObjectSet set;
  ASSERT_EQ(set.Build(&start, 0), 1);
  EXPECT_EQ(set.GetCount(), 71);
  EXPECT_EQ(set.GetSectionCount(), 2);
  int place = 0;
  // Sections and places both count from 1: 65 is place 1 of section 2, and 64 is the last place of
  // section 1. A position past the count gives section 0.
  EXPECT_EQ(set.GetSectionNumber(65, &place), 2);
  EXPECT_EQ(place, 1);
  EXPECT_EQ(set.GetSectionNumber(64, &place), 1);
  EXPECT_EQ(place, 64);
  EXPECT_EQ(set.GetSectionNumber(72, &place), 0);
  EXPECT_EQ(set.GetSection(2)->count, 7);
  // Sections are kept by clearing.
  set.Clear();
  EXPECT_EQ(set.GetSectionCount(), 2);
  EXPECT_EQ(set.GetCount(), 0);
  // Unlike Clear, this gives the sections back.
  set.FreeMemory();
  EXPECT_EQ(set.GetSectionCount(), 0);
  EXPECT_EQ(set.GetError(), 0);
}

TEST_F(ObjectSet, RelocateWithCommitThenRevertRestoresEveryPointByte) {
  int leader = Line({Group(kGroupLeader, 8)}, 10);
  Line({Group(kGroupMember, 8)}, 20);
  Line({Group(kGroupMember, 8)}, 30);
  std::vector<std::vector<char>> before;
  // The metric is copied before the move, so the comparison below has the original bytes.
  for (int n = 1; n <= 3; ++n) before.push_back(map_.At(1, n).metric);
  TObjectInfo start = Read(leader);
  TObjectSet set;
  ASSERT_EQ(set.Build(&start, 0), 1);
  // Whole shifts on small whole coordinates are exact in double: 10 + 16 - 16 is 10 again, with no
  // rounding. That is what allows a comparison by bytes.
  ASSERT_EQ(set.Relocate({16, -32}, 1), 1);
  EXPECT_NE(map_.At(1, 2).metric, before[1]);
  EXPECT_EQ(set.GetShift().X, 16);
  // Revert undoes a move already written to the map and sets the kept shift back to zero.
  ASSERT_EQ(set.Revert(), 1);
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(map_.At(1, n).metric, before[size_t(n - 1)]) << n;
  EXPECT_EQ(set.GetShift().X, 0);
  EXPECT_EQ(set.GetShift().Y, 0);
  DFRAME frame{};
  ASSERT_EQ(set.ViewObjectFramePlane(&frame), 1);
  EXPECT_LT(frame.X1, frame.X2);
}

TEST_F(ObjectSet, NominateGeneralSwapsLeaderAndMember) {
  int leader = Line({Group(kGroupLeader, 33)});
  int member = Line({Group(kGroupMember, 33)});
  TObjectInfo start = Read(leader);
  TObjectSet set;
  ASSERT_EQ(set.Build(&start, 0), 1);
  // The swap leaves the set dirty, and Save settles it on the map. The old leader has to lose its
  // leader semantic as well, or the group would have two.
  EXPECT_EQ(set.NominateGeneral(member), 1);
  EXPECT_EQ(set.IsDirty(), 1);
  EXPECT_EQ(set.Save(0), 1);
  EXPECT_EQ(Stored(member, kGroupLeader), "33");
  EXPECT_EQ(Stored(leader, kGroupMember), "33");
  EXPECT_EQ(Stored(leader, kGroupLeader), "");
  // An object that is not in the set cannot be nominated.
  EXPECT_EQ(set.NominateGeneral(999), 0);
}

TEST_F(ObjectSet, BuildSelectFindsExactlyTheSetsObjects) {
  int leader = Line({Group(kGroupLeader, 5)});
  // The plain line lies between leader and member, so the loop below also meets an object the
  // selection must refuse.
  Line({});
  int member = Line({Group(kGroupMember, 5)});
  TObjectInfo start = Read(leader);
  TObjectSet set;
  ASSERT_EQ(set.Build(&start, 0), 1);
  // The cast names the constructor, since contexts can be made from several kinds of pointer. This
  // one has no map before BuildSelect fills it.
  TMapSelect select(static_cast<TMap*>(nullptr));
  EXPECT_EQ(set.BuildSelect(nullptr), 0);
  ASSERT_EQ(set.BuildSelect(&select), 1);
  for (int n = 1; n <= 3; ++n)
    EXPECT_EQ(select.CheckObject(map_.At(1, n).head, n, 1) != 0, n == leader || n == member) << n;
}

TEST_F(ObjectSet, CopiesHoldSectionsOfTheirOwn) {
  int leader = Line({Group(kGroupLeader, 6)});
  Line({Group(kGroupMember, 6)});
  TObjectInfo start = Read(leader);
  TObjectSet set;
  ASSERT_EQ(set.Build(&start, 0), 1);
  {
    // The inner block destroys both copies before the set is read again. Shared sections would
    // then be gone, or would show the removal made in the copy.
    TObjectSet copy(set);
    EXPECT_EQ(copy.GetCount(), 2);
    EXPECT_NE(copy.GetSection(1), set.GetSection(1));
    copy.Remove(2, 0);
    TObjectSet assigned;
    assigned = set;
    EXPECT_EQ(assigned.GetCount(), 2);
  }
  EXPECT_EQ(set.GetCount(), 2);
  EXPECT_EQ(set.GetObjectW(2)->ObjectNumber(), 2);
  TObjectSet other;
  EXPECT_EQ(other.Object(&set), 1);
  EXPECT_EQ(other.GetCount(), 2);
}

TEST_F(ObjectSet, BadInputGivesTheDocumentedResults) {
  // One empty set serves all the calls: positions outside it, null objects and actions on no
  // objects give 0 or null, and the set remains usable.
  TObjectSet set;
  EXPECT_EQ(set.Build(nullptr, 0), 0);
  EXPECT_EQ(set.AppendGeneral(nullptr, 1), 0);
  EXPECT_EQ(set.AppendSubordinate(nullptr, 1), 0);
  EXPECT_EQ(set.Remove(0, 1), 0);
  EXPECT_EQ(set.Remove(-1, 1), 0);
  EXPECT_EQ(set.RemoveNumber(0, 1), 0);
  EXPECT_EQ(set.RemoveNumber(1000, 1), 0);
  EXPECT_EQ(set.GetObjectW(0), nullptr);
  EXPECT_EQ(set.Relocate({1, 1}, 1), 0);
  EXPECT_EQ(set.Revert(), 0);
  EXPECT_EQ(set.Delete(), 0);
  EXPECT_EQ(set.Save(1), 0);
  EXPECT_EQ(set.ViewObjectFramePlane(nullptr), 0);
  // Group values that are empty, not numbers, huge or not finite name no
  // group: building from them gives 0.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // 1e12 lies beyond the 32-bit range, which ends at 2147483647. Converting such a value, an
  // infinity or NaN to int is undefined in C++, so the range has to be tested first. NaN compares
  // false with any bound, so a test for being too large or too small does not catch it.
  for (double v : {1e12, -1e12, nan, std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(GroupNumberOf(v), 0) << v;
    int n = Line({TSemBlock(kGroupMember, TSemBase(v))});
    TObjectInfo o = Read(n);
    EXPECT_EQ(set.Build(&o, 0), 0) << v;
  }
  // The fraction is cut off towards zero, giving -7 and not -8. Negative values do name a group.
  EXPECT_EQ(GroupNumberOf(-7.9), -7);
  for (const char* value : {"abc", ""}) {
    int text = Line({TSemBlock(kGroupMember, TSemBase(0, value))});
    TObjectInfo t = Read(text);
    EXPECT_EQ(set.Build(&t, 0), 0) << value;
  }
}

TEST_F(ObjectSet, DeleteRemovesTheLeaderLast) {
  int leader = Line({Group(kGroupLeader, 3)});
  int member = Line({Group(kGroupMember, 3)});
  TObjectInfo start = Read(member);
  TObjectSet set;
  ASSERT_EQ(set.Build(&start, 0), 1);
  // Building without a leader gives nothing, so with the leader going last a deletion that stops
  // halfway leaves a group that can still be built.
  EXPECT_EQ(set.Delete(), 1);
  // The size is asserted before back() is used, which has no meaning on an empty list.
  ASSERT_EQ(map_.deleted.size(), 2u);
  EXPECT_EQ(map_.deleted.back().second, leader);
}

}  // namespace
}  // namespace kst::test
