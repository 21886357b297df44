// The exported header functions of a classifier.
#include <gtest/gtest.h>

#include <climits>

#include "classifier/kst_maprsc.h"
#include "kstmap/rsc.h"
#include "rsc_api_fixture.h"

namespace kst::test {
namespace {

using RscApi = RscApiTest;

TEST_F(RscApi, ScaleItemsAreNumberedOneToSixteenInTheRowInUse) {
  struct Case {
    int row, number, denominator;
  };
  const Case cases[] = {
      {1, 1, 1},       {1, 2, 1000},     {1, 16, 40000000}, {1, 0, 0}, {1, 17, 0}, {1, -1, 0},
      {1, INT_MIN, 0}, {1, INT_MAX, 0},  {2, 1, 1},         {2, 2, 10}, {2, 16, 500000},
      {2, 0, 0},       {2, 17, 0},
  };
  // The row is selected before each lookup, because the same number gives different denominators:
  // number 2 is 1000 in row 1 but 10 in row 2. INT_MIN and INT_MAX would expose an index computed
  // before the range check.
  for (const Case& c : cases) {
    mapSetRscScaleTableNumber(h_, c.row);
    ASSERT_EQ(mapGetRscScaleTableNumber(h_), c.row);
    EXPECT_EQ(mapGetRscScaleItem(h_, c.number), c.denominator) << "row " << c.row << ", number " << c.number;
  }
  EXPECT_EQ(mapGetRscScaleItem(0, 1), 0);
  // A classifier object that was never opened: the handle is not null, yet the answer is 0.
  TMapRsc closed;
  EXPECT_EQ(mapGetRscScaleItem(reinterpret_cast<HRSC>(&closed), 1), 0);
}

}  // namespace
}  // namespace kst::test
