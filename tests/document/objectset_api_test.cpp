// The exported object set functions: listed sets only, the pass-through to
// the matrix building library with its arguments as given.
#include <gtest/gtest.h>

#include <cstdint>

#include "common/oracle.h"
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

TEST(ObjectSetApi, CalcCharacteristicPassesTheArgumentsThrough) {
  int64_t out = 0;
  char data[4] = {};
  int r = mapCalcCharacteristic(data, int64_t(1) << 40, 5, &out);
  KST_NEED(r != 0, "the stand-in matrix building library on LD_LIBRARY_PATH (ctest sets it)");
  EXPECT_EQ(r, 12);
  EXPECT_EQ(out, (int64_t(1) << 40) + 5);
}

}  // namespace
