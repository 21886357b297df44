// The exported object set functions: listed sets only, the pass-through to
// the matrix building library with its arguments as given.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

// Every set call that takes an object answers the same, leaves the same
// sets and the same map whether the object's handle is one the set gave
// out or one read from the map. Each call runs on its own pair of copies of
// one map: group 101 of objects 1 to 4 led by 1, group 606 of 6 to 8 led by
// 6, object 5 alone; commit flag 0.
class ObjectSetOwnHandles : public ObjectSetHandles {
 protected:
  // The map written afresh and its groups committed.
  HMAP OpenGroups(const std::string& base) {
    std::vector<kst::test::SheetObjectLayout> lines;
    for (int n = 1; n <= 8; ++n) {
      kst::test::SheetObjectLayout o;
      o.local = 0, o.code = 2, o.points = {100 * n, 0, 100 * n, 50};
      o.key = n == 1 ? 101 : n == 6 ? 606 : uint32_t(n);
      lines.push_back(o);
    }
    HMAP h = mapOpenDataUn(U(MetreMap(base + ".map", {base}, {lines})).c_str(), 0);
    if (!h) return 0;
    HOBJ read = mapCreateObject(h, 1, 0x7FFC7FFC, 0);
    for (auto [leader, last] : {std::pair{1, 4}, {6, 8}}) {
      HOBJSET set = mapCreateObjectSet();
      for (int n = leader; n <= last; ++n) {
        mapReadObjectByNumber(h, 0, read, 1, n);
        const int placed = n == leader ? mapObjectSetAppendGeneral(set, read, 1)
                                       : mapObjectSetAppendSubordinate(set, read, 1);
        if (placed != n - leader + 1) ADD_FAILURE() << "group of " << leader << ": object " << n;
      }
      mapFreeObjectSet(set);
    }
    mapFreeObject(read);
    return h;
  }
  // The group codes of an object as "code:value" items.
  static std::string GroupCodes(HOBJ object) {
    std::string codes;
    for (int n = 1; n <= mapSemanticAmount(object); ++n) {
      const int code = mapSemanticCode(object, n);
      char value[64] = {};
      if (code < 32801 || code > 32803) continue;
      mapSemanticValue(object, n, value, sizeof value);
      codes += std::to_string(code) + ":" + value + " ";
    }
    return codes;
  }
  // The set's objects in order, each with its group codes.
  static std::string Members(HOBJSET set) {
    std::string members;
    for (int n = 1; n <= mapObjectSetCount(set); ++n) {
      HOBJ object = mapObjectSetObject(set, n);
      members += "[" + std::to_string(mapObjectNumber(object)) + " " + GroupCodes(object) + "]";
    }
    return members;
  }
  static std::string Numbers(HOBJSET set) {
    std::string numbers;
    for (int n = 1; n <= mapObjectSetCount(set); ++n)
      numbers += (n > 1 ? "," : "") + std::to_string(mapObjectNumber(mapObjectSetObject(set, n)));
    return numbers;
  }

  struct Outcome {
    int result = -1;
    std::string sNumbers, uNumbers;  // the sets' object numbers
    std::string s, u, map;           // with their group codes; the stored codes
  };
  // s: the set of group 101 built from its leader, u: that of group 606.
  // The call is given object `number` of s by a handle read from the map,
  // or by the handle s gives for it.
  using Call = std::function<int(HOBJSET s, HOBJSET u, HOBJ object)>;
  Outcome Run(const std::string& base, int number, bool own, const Call& call) {
    Outcome out;
    HMAP h = OpenGroups(base);
    if (!h) return ADD_FAILURE() << base, out;
    HOBJ read = mapCreateObject(h, 1, 0x7FFC7FFC, 0);
    HOBJSET s = mapCreateObjectSet(), u = mapCreateObjectSet();
    mapReadObjectByNumber(h, 0, read, 1, 1);
    EXPECT_EQ(mapBuildObjectSet(s, read), 1);
    mapReadObjectByNumber(h, 0, read, 1, 6);
    EXPECT_EQ(mapBuildObjectSet(u, read), 1);
    EXPECT_EQ(Numbers(s), "1,2,3,4");
    EXPECT_EQ(Numbers(u), "6,7,8");
    HOBJ object = read;
    if (own) {
      for (int n = 1; n <= mapObjectSetCount(s); ++n)
        if (mapObjectNumber(mapObjectSetObject(s, n)) == number) object = mapObjectSetObject(s, n);
      EXPECT_NE(object, read);
    } else {
      mapReadObjectByNumber(h, 0, read, 1, number);
    }
    out.result = call(s, u, object);
    out.sNumbers = Numbers(s);
    out.uNumbers = Numbers(u);
    out.s = Members(s);
    out.u = Members(u);
    mapFreeObjectSet(s);
    mapFreeObjectSet(u);
    mapFreeObject(read);
    mapCloseData(h);
    // The map as stored.
    h = mapOpenDataUn(U(dir_.file(base + ".map")).c_str(), 0);
    if (!h) return ADD_FAILURE() << base << " reopened", out;
    read = mapCreateObject(h, 1, 0x7FFC7FFC, 0);
    for (int n = 1; n <= 8; ++n) {
      mapReadObjectByNumber(h, 0, read, 1, n);
      out.map += std::to_string(n) + " " + GroupCodes(read) + "| ";
    }
    mapFreeObject(read);
    mapCloseData(h);
    return out;
  }
};

TEST_F(ObjectSetOwnHandles, EveryCallAnswersAlikeForBothHandles) {
  const std::string kept = "1 32801:101 | 2 32802:101 | 3 32802:101 | 4 32802:101 | 5 | 6 32801:606 | "
                           "7 32802:606 | 8 32802:606 | ";
  const std::string dissolved = "1 | 2 | 3 | 4 | 5 | 6 32801:606 | 7 32802:606 | 8 32802:606 | ";
  struct Case {
    const char* name;
    int number;  // the object of s given
    Call call;
    int result;
    const char* s;  // the object numbers of s and u afterwards
    const char* u;
    std::string map;
  } cases[] = {
      {"build from a member", 3, [](HOBJSET s, HOBJSET, HOBJ o) { return mapBuildObjectSet(s, o); }, 1, "3,1,2,4",
       "6,7,8", kept},
      {"found a group with the leader", 1,
       [](HOBJSET s, HOBJSET, HOBJ o) { return mapObjectSetAppendGeneral(s, o, 0); }, 1, "1", "6,7,8", kept},
      {"append a member", 2, [](HOBJSET s, HOBJSET, HOBJ o) { return mapObjectSetAppendSubordinate(s, o, 0); }, 4,
       "1,4,3,2", "6,7,8", kept},
      {"append a member released", 2,
       [](HOBJSET s, HOBJSET, HOBJ o) { return mapObjectSetAppendSubordinateNew(s, o, 0); }, 4, "1,4,3,2", "6,7,8",
       dissolved},
      {"found a group with the leader released", 1,
       [](HOBJSET s, HOBJSET, HOBJ o) { return mapObjectSetAppendGeneralNew(s, o, 0); }, 0, "1,2,3,4", "6,7,8",
       dissolved},
      {"join a member to the other group", 2,
       [](HOBJSET s, HOBJSET u, HOBJ o) { return mapObjectSetUnion(u, s, 1, o, 0); }, 1, "1,2,3,4", "6,7,8,2", kept},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++round;
    const Outcome read = Run("read" + std::to_string(round), c.number, false, c.call);
    const Outcome own = Run("own" + std::to_string(round), c.number, true, c.call);
    EXPECT_EQ(read.result, c.result);
    EXPECT_EQ(own.result, read.result);
    EXPECT_EQ(own.s, read.s);
    EXPECT_EQ(own.u, read.u);
    EXPECT_EQ(own.map, read.map);
    EXPECT_EQ(read.map, c.map);
    EXPECT_EQ(read.sNumbers, c.s);
    EXPECT_EQ(read.uNumbers, c.u);
  }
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
