// Settings of the maps of a document through the exported functions: the
// clamped transparency, the scale range, the inquiry flag of a foreign
// handle, drawing places and order, and the storage flags.
#include <gtest/gtest.h>

#include "document/doc_fixture.h"
#include "kstmap.h"

namespace kst {
namespace {

using test::OpenedDocumentTest;

// Drives the settings of user maps through the exported functions, each call taking the document
// handle plus either a site handle or a map number. The tests open user maps through OpenUser,
// change a setting, then read it back with the paired getter, because a setter's result alone does
// not prove what was stored. Map numbers follow the order of opening from 1, with 0 for the main
// map, and reordering changes them while handles stay valid.
class SiteSettings : public OpenedDocumentTest {
 protected:
  // The UTF-16 path stays in a local so that the pointer passed on remains valid during the call.
  // A failed opening shows as 0, which callers must check before using the handle.
  HSITE OpenUser(const std::string& name) {
    const std::u16string file = U(Map(name));
    return mapOpenSiteForMapUn(handle_, reinterpret_cast<const WCHAR*>(file.c_str()), 0);
  }
};

TEST_F(SiteSettings, TransparencyIsClampedAndTheScaleRangeMustBeOrdered) {
  const HSITE site = OpenUser("user.map");
  ASSERT_NE(site, 0);
  // The setter returns the value it stored, not the one it was given: 150 becomes 100 and, below,
  // -5 becomes 0.
  EXPECT_EQ(mapSetSiteTransparent(handle_, site, 150), 100);
  EXPECT_EQ(mapGetSiteTransparent(handle_, site), 100);
  EXPECT_EQ(mapSetSiteTransparent(handle_, site, -5), 0);
  EXPECT_EQ(mapGetSiteTransparent(handle_, site), 0);
  EXPECT_EQ(mapGetSiteTransparent(handle_, HSITE(&site)), 0);  // not a user map

  // Both start at -1, a value outside the expected range, so the 1 and 2000000000 below must come
  // from the call.
  int bottom = -1, top = -1;
  EXPECT_EQ(mapGetSiteRangeScaleVisible(handle_, 0, &bottom, &top), 1);
  EXPECT_EQ(bottom, 1);
  EXPECT_EQ(top, 2000000000);
  // A bottom above the top is refused. The read after the three refusals shows that map 0 still
  // has its bottom of 1.
  EXPECT_EQ(mapSetSiteRangeScaleVisible(handle_, 0, 5000, 1000), 0);
  EXPECT_EQ(mapSetSiteRangeScaleVisible(handle_, 1, -1, 1000), 0);
  EXPECT_EQ(mapSetSiteRangeScaleVisible(handle_, 2, 1, 1000), 0);  // no user map 2
  EXPECT_EQ(mapGetSiteRangeScaleVisible(handle_, 0, &bottom, &top), 1);
  EXPECT_EQ(bottom, 1);
  EXPECT_EQ(mapSetSiteRangeScaleVisible(handle_, 1, 1000, 50000), 1);
  EXPECT_EQ(mapGetSiteRangeScaleVisible(handle_, 1, &bottom, &top), 1);
  EXPECT_EQ(bottom, 1000);
  EXPECT_EQ(top, 50000);
  // A null output pointer fails the call even though map 1 exists.
  EXPECT_EQ(mapGetSiteRangeScaleVisible(handle_, 1, nullptr, &top), 0);
}

TEST_F(SiteSettings, AForeignHandleSetsTheMainMapsInquiryFlag) {
  const HSITE site = OpenUser("user.map");
  HMAP other = mapOpenDataUn(reinterpret_cast<const WCHAR*>(U(Map("other.map")).c_str()), 0);
  ASSERT_NE(other, 0);
  const std::u16string file = U(Map("foreign.map"));
  const HSITE foreign = mapOpenSiteForMapUn(other, reinterpret_cast<const WCHAR*>(file.c_str()), 0);
  ASSERT_TRUE(site && foreign);
  // The handle belongs to the other document, so the flag lands on map 0 of this one; both user
  // maps keep their 1.
  EXPECT_EQ(mapSetSiteInquiryFlag(handle_, foreign, 0), 0);
  EXPECT_EQ(mapGetSiteInquiryFlag(handle_, 0), 0);
  EXPECT_EQ(mapGetSiteInquiryFlag(handle_, site), 1);
  EXPECT_EQ(mapGetSiteInquiryFlag(other, foreign), 1);
  mapCloseData(other);
}

TEST_F(SiteSettings, DrawingPlacesAndOrder) {
  const HSITE a = OpenUser("one.map"), b = OpenUser("two.map");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(mapGetSiteViewOrder(handle_, 1), 1);
  EXPECT_EQ(mapSetSiteViewOrder(handle_, 1, 0), 0);
  EXPECT_EQ(mapGetSiteViewOrder(handle_, 1), 0);
  // With two user maps open, number 3 does not exist, and 0 is refused too. The setter reports -1,
  // but the getter below gives 0 for number 3, which is also a valid place.
  EXPECT_EQ(mapSetSiteViewOrder(handle_, 3, 1), -1);
  EXPECT_EQ(mapSetSiteViewOrder(handle_, 0, 1), -1);
  EXPECT_EQ(mapGetSiteViewOrder(handle_, 3), 0);
  // The list a, b becomes b, a, and the result is the number the map had before the move. Number 2
  // now means a, whose place was set to 0 above.
  EXPECT_EQ(mapChangeOrderSiteShow(handle_, 2, 1), 2);
  EXPECT_EQ(mapGetSiteIdent(handle_, 1), b);
  EXPECT_EQ(mapGetSiteViewOrder(handle_, 2), 0);  // the place went with the map
  EXPECT_EQ(mapChangeOrderSiteShow(handle_, 5, 1), 0);
  EXPECT_EQ(mapChangeOrderSiteShow(handle_, 1, 1), 1);
  EXPECT_EQ(mapSetSiteViewFlag(handle_, b, 0), 0);
  EXPECT_EQ(mapGetSiteViewFlag(handle_, b), 0);
  EXPECT_EQ(mapGetSiteViewFlag(handle_, a), 1);
}

TEST_F(SiteSettings, LayersAndKindsOfTheClassifier) {
  const HSITE site = OpenUser("user.map");
  ASSERT_NE(site, 0);
  const int layers = mapGetSiteLayerCount(handle_, HSITE(handle_));
  EXPECT_GT(layers, 0);
  EXPECT_EQ(mapGetSiteLayerCount(handle_, 0), 0);  // 0 names no map here
  EXPECT_EQ(mapGetSiteLayerCount(handle_, site), layers);
  const int kinds = mapSiteRscObjectCount(handle_, site);
  EXPECT_GT(kinds, 0);
  int total = 0;
  // Layers count from 0, but the kinds inside a layer count from 1, hence the different loop
  // bounds.
  for (int layer = 0; layer < layers; ++layer) {
    const int inLayer = mapSiteRscObjectCountInLayer(handle_, site, layer);
    total += inLayer;
    for (int index = 1; index <= inLayer; ++index) {
      const int code = mapSiteRscObjectCodeInLayer(handle_, site, layer, index);
      ASSERT_GT(code, 0);
      const int excode = mapSiteRscObjectExcodeInLayer(handle_, site, layer, index);
      const int local = mapSiteRscObjectLocalInLayer(handle_, site, layer, index);
      // The external code and local kind together must lead back to some kind; the test asks only
      // for a nonzero code, not for the same one.
      EXPECT_EQ(mapSiteRscObjectCode(handle_, site, excode, local) != 0, true) << code;
    }
    // One past the last index yields 0 for the code and an empty string for the name. EXPECT_STREQ
    // would fail on a null pointer, so the name must be a real string.
    EXPECT_EQ(mapSiteRscObjectCodeInLayer(handle_, site, layer, inLayer + 1), 0);
    EXPECT_STREQ(mapSiteRscObjectNameInLayer(handle_, site, layer, inLayer + 1), "");
  }
  EXPECT_EQ(total, kinds);
  EXPECT_EQ(mapSiteRscObjectCount(handle_, HSITE(&total)), 0);
}

TEST_F(SiteSettings, StorageFlags) {
  const HSITE site = OpenUser("user.map");
  ASSERT_NE(site, 0);
  EXPECT_EQ(mapGetSiteHidePassportFlag(handle_, site), 0);
  EXPECT_EQ(mapGetPrintFlag(handle_, site), 1);
  EXPECT_EQ(mapGetDBMapFlag(handle_, site), 0);
  EXPECT_EQ(mapGetSiteScale(handle_, site), 100000);
  EXPECT_EQ(mapSetSiteScale(handle_, site, 0), 0);
  EXPECT_EQ(mapGetSiteType(handle_, site), 11);
  EXPECT_EQ(mapIsSiteGeoSupported(handle_, site), 1);
  EXPECT_EQ(mapGetSiteEditFlag(handle_, site), 1);
  EXPECT_EQ(mapSetSiteEditFlag(handle_, site, 0), 0);
  EXPECT_EQ(mapSetSiteEditFlag(handle_, site, 1), 1);
  const std::u16string passport = U(dir_.file("user.map"));
  EXPECT_EQ(mapGetSiteCodeFlagByName(reinterpret_cast<const WCHAR*>(passport.c_str())), 0);
  EXPECT_EQ(mapGetSiteCodeFlagByName(nullptr), 0);
  // Every getter fails on a closed document.
  EXPECT_EQ(mapGetSiteScale(0, site), 0);
  // The same getter gave 1 for the open map above, so this 0 comes from the missing document.
  EXPECT_EQ(mapGetPrintFlag(0, 0), 0);
}

}  // namespace
}  // namespace kst
