// The exported object set functions: listed sets only, the pass-through to
// the matrix building library with its arguments as given.
#include <gtest/gtest.h>

#include <cstdint>

#include "common/oracle.h"
#include "doc_fixture.h"
#include "kstmap.h"
#include "kstmap/objectset.h"

namespace {

TEST(ObjectSetApi, NullFreedAndForeignSetsAreRefused) {
  HOBJSET set = mapCreateObjectSet();
  ASSERT_NE(set, 0);
  EXPECT_EQ(mapObjectSetCount(set), 0);
  EXPECT_EQ(mapObjectSetObject(set, 1), 0);
  EXPECT_EQ(mapBuildObjectSet(set, 0), 0);
  EXPECT_EQ(mapObjectSetSave(set, 1), 0);
  DFRAME frame{};
  EXPECT_EQ(mapObjectSetFramePlane(set, &frame), 0);
  EXPECT_EQ(mapPaintObjectSet(set, 0, 0, nullptr), 0);
  int local = 0;
  HOBJSET foreign = reinterpret_cast<HOBJSET>(&local);
  for (HOBJSET h : {HOBJSET(0), foreign}) {
    EXPECT_EQ(mapObjectSetCount(h), 0);
    EXPECT_EQ(mapObjectSetDelete(h), 0);
    EXPECT_EQ(mapObjectSetUnion(h, set, 1, 0, 0), 0);
    mapObjectSetClear(h, 1);
    mapFreeObjectSet(h);
  }
  mapFreeObjectSet(set);
  EXPECT_EQ(mapObjectSetCount(set), 0);
  EXPECT_EQ(mapObjectSetNominateLeader(set, 0), 0);
  mapFreeObjectSet(set);
}

// The handles of a set's objects are object handles like any other while
// the set keeps its objects in place; a change of the set and freeing it
// withdraw them.
class ObjectSetHandles : public kst::test::DocumentTest {
 protected:
  // A map of one sheet with two lines, and handles a and b of them.
  HMAP OpenTwoLines(const char* name, std::vector<int32_t> first, std::vector<int32_t> second, HOBJ& a, HOBJ& b) {
    auto line = [](std::vector<int32_t> points) {
      kst::test::SheetObjectLayout o;
      o.local = 0, o.code = 2, o.points = std::move(points);
      return o;
    };
    HMAP h = mapOpenDataUn(U(MetreMap(name, {"s"}, {{line(std::move(first)), line(std::move(second))}})).c_str(), 0);
    a = b = 0;
    if (!h) return 0;
    a = mapCreateObject(h, 1, 0x7FFC7FFC, 0);
    b = mapCreateObject(h, 1, 0x7FFC7FFC, 0);
    if (!mapReadObjectByNumber(h, 0, a, 1, 1) || !mapReadObjectByNumber(h, 0, b, 1, 2)) ADD_FAILURE() << "not read";
    return h;
  }
};

TEST_F(ObjectSetHandles, HandlesOfTheSetWorkWithTheObjectFunctions) {
  HOBJ a = 0, b = 0;
  HMAP h = OpenTwoLines("set.map", {0, 0, 0, 100, 50, 100}, {200, 0, 200, 100}, a, b);
  ASSERT_NE(h, 0);
  HOBJSET set = mapCreateObjectSet();
  ASSERT_EQ(mapObjectSetAppendGeneral(set, a, 0), 1);
  ASSERT_EQ(mapObjectSetAppendSubordinate(set, b, 0), 2);
  ASSERT_EQ(mapObjectSetCount(set), 2);

  HOBJ first = mapObjectSetObject(set, 1);
  HOBJ second = mapObjectSetObject(set, 2);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(mapObjectSetObject(set, 1), first);  // the same object, the same handle
  EXPECT_EQ(mapObjectSetObject(set, 3), 0);
  EXPECT_EQ(mapPointCount(first, 0), 3);
  EXPECT_EQ(mapPointCount(second, 0), 2);
  EXPECT_DOUBLE_EQ(mapXPlane(second, 1, 0), mapXPlane(b, 1, 0));
  EXPECT_DOUBLE_EQ(mapYPlane(first, 3, 0), mapYPlane(a, 3, 0));
  // The group's semantics: the leader carries the group number.
  ASSERT_GE(mapSemanticAmount(first), 1);
  char value[64] = {};
  EXPECT_GT(mapSemanticValue(first, 1, value, sizeof value), 0);
  EXPECT_STRNE(value, "");
  EXPECT_EQ(mapObjectSetFindGeneral(set, 0), first);

  // A change of the set withdraws the handles it gave; new ones work.
  ASSERT_EQ(mapObjectSetRemoveNumber(set, 2, 0), 1);
  EXPECT_EQ(mapPointCount(first, 0), 0);
  EXPECT_EQ(mapXPlane(second, 1, 0), 0.0);
  first = mapObjectSetObject(set, 1);
  EXPECT_EQ(mapPointCount(first, 0), 3);
  // Freeing one is allowed and leaves the set's object alone.
  mapFreeObject(first);
  EXPECT_EQ(mapPointCount(first, 0), 0);
  first = mapObjectSetObject(set, 1);
  EXPECT_EQ(mapPointCount(first, 0), 3);
  mapFreeObjectSet(set);
  EXPECT_EQ(mapPointCount(first, 0), 0);
  mapFreeObject(a);
  mapFreeObject(b);
  mapCloseData(h);
}

// Deleting an object's group codes answers 1 whether the handle is one the
// set gave out or one of the host's own; the set's own handle stays usable.
TEST_F(ObjectSetHandles, DeletingGroupCodesAnswersOneForEveryHandle) {
  HOBJ a = 0, b = 0;
  HMAP h = OpenTwoLines("groups.map", {0, 0, 0, 100}, {200, 0, 200, 100}, a, b);
  ASSERT_NE(h, 0);
  HOBJSET set = mapCreateObjectSet();
  ASSERT_EQ(mapObjectSetAppendGeneral(set, a, 1), 1);
  ASSERT_EQ(mapObjectSetAppendSubordinate(set, b, 1), 2);
  auto groupCodes = [](HOBJ object) {
    int count = 0;
    for (int n = 1; n <= mapSemanticAmount(object); ++n) {
      const int code = mapSemanticCode(object, n);
      count += code >= 32801 && code <= 32803;
    }
    return count;
  };

  // A handle the set gave out: another group's number deletes nothing, the
  // set's own (0) deletes the codes; both answer 1.
  HOBJ leader = mapObjectSetObject(set, 1);
  ASSERT_NE(leader, 0);
  int group = 0;
  ASSERT_NE(mapObjectSetIsGroup(set, leader, &group), 0);
  ASSERT_NE(group, 0);
  const int other = group == 101 ? 102 : 101;
  ASSERT_GT(groupCodes(leader), 0);
  EXPECT_EQ(mapObjectSetDeleteSemantic(set, leader, other), 1);
  EXPECT_GT(groupCodes(leader), 0);
  EXPECT_EQ(mapObjectSetDeleteSemantic(set, leader, 0), 1);
  EXPECT_EQ(groupCodes(leader), 0);
  HOBJ member = mapObjectSetObject(set, 2);
  ASSERT_GT(groupCodes(member), 0);
  EXPECT_EQ(mapObjectSetDeleteSemantic(set, member, group), 1);
  EXPECT_EQ(groupCodes(member), 0);

  // A handle of the host's own, read from the map where the set wrote the
  // group.
  HOBJ read = mapCreateObject(h, 1, 0x7FFC7FFC, 0);
  ASSERT_NE(mapReadObjectByNumber(h, 0, read, 1, 2), 0);
  ASSERT_GT(groupCodes(read), 0);
  EXPECT_EQ(mapObjectSetDeleteSemantic(set, read, other), 1);
  EXPECT_GT(groupCodes(read), 0);
  EXPECT_EQ(mapObjectSetDeleteSemantic(set, read, 0), 1);
  EXPECT_EQ(groupCodes(read), 0);

  mapFreeObjectSet(set);
  mapFreeObject(read);
  mapFreeObject(a);
  mapFreeObject(b);
  mapCloseData(h);
}

TEST(ObjectSetApi, CalcCharacteristicPassesTheArgumentsThrough) {
  int64_t out = 0;
  char data[4] = {};
  int r = mapCalcCharacteristic(data, int64_t(1) << 40, 5, &out);
  KST_NEED(r != 0, "the stand-in matrix building library on LD_LIBRARY_PATH (ctest sets it)");
  EXPECT_EQ(r, 12);
  EXPECT_EQ(out, (int64_t(1) << 40) + 5);
}

}  // namespace
