// Search contexts held by the host: measure values carried between maps of
// different unit scales, and the host list that guards deletion.
#include <gtest/gtest.h>

#include "select/kst_select_context.h"

namespace kst::test {
namespace {

TEST(SelectContext, MeasureValuesFollowTheUnitsOfTheirKind) {
  // From a map of 2 metres per unit to one of 4 metres per unit.
  struct Case {
    int kind;
    double factor;
  } cases[] = {
      {1, 0.5},          // length
      {3, 0.5},          // perimeter
      {2, 0.25},         // area
      {7, 1.0 / 16.0},   // area in the map's plane: by the square of the unit
      {10, 1.0},         // height
      {5, 0.25},         // any other kind: divided by the unit
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(MeasureUnitFactor(c.kind, 2, 4), c.factor) << c.kind;
}

TEST(SelectContext, OnlyContextsCreatedForTheHostAreDestroyed) {
  TMapSelect own(static_cast<TMap*>(nullptr));
  EXPECT_FALSE(IsListedContext(&own));
  DestroyListedContext(&own);  // left alone
  HSELECT h = CreateListedContext(nullptr);
  auto* listed = reinterpret_cast<TMapSelect*>(h);
  ASSERT_TRUE(IsListedContext(listed));
  EXPECT_EQ(SelectLayer(*listed, 4, 0), 1);
  EXPECT_EQ(CheckLayer(*listed, 4), 0);
  EXPECT_EQ(CheckLayer(*listed, 3), 1);
  DestroyListedContext(listed);
  EXPECT_FALSE(IsListedContext(listed));
}

}  // namespace
}  // namespace kst::test
