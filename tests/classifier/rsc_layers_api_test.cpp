// The exported layer functions: failure results, checked names, short
// names, seek semantics, and what a save keeps of them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_rewrite.h"
#include "kstmap/rsclayers.h"
#include "rsc_api_fixture.h"

namespace kst::test {
namespace {

using RscLayersApi = RscApiTest;

// Two failures are told apart here: handle 0 has no object behind it and gives a null name, while
// a TMapRsc that was never opened gives an empty string and zero counts.
TEST_F(RscLayersApi, NullAndClosedHandlesGiveTheFailureResults) {
  TMapRsc closed;
  HRSC c = reinterpret_cast<HRSC>(&closed);
  EXPECT_EQ(mapGetRscSegmentName(0, 1), nullptr);
  ASSERT_NE(mapGetRscSegmentName(c, 1), nullptr);
  EXPECT_STREQ(mapGetRscSegmentName(c, 1), "");
  EXPECT_EQ(mapGetRscSegmentCount(c), 0);
  EXPECT_EQ(mapGetRscSegmentNameSize(c), 0);
  EXPECT_EQ(mapGetRscSegmentNameSize(h_), 31);
  EXPECT_EQ(mapGetRscSegment(h_, nullptr, 3), 0);
  EXPECT_EQ(mapGetRscSegmentShortName(0, 1), nullptr);
  EXPECT_EQ(mapGetSegmentByNameUn(h_, nullptr), 0);
  EXPECT_EQ(mapGetRscSegmentByShortNameUn(h_, nullptr), 0);
  // The code is read from the open classifier after the calls with null names, so a null argument
  // is reported there as well as by the result 0.
  EXPECT_EQ(rsc_->Error(), 60005);
  EXPECT_EQ(mapSetRscSegmentSeekIdentFlag(0, 1, 9, 1), 0);
  EXPECT_EQ(mapGetRscSegmentShortNameUn(h_, 1, nullptr, 10), 0);
}

TEST_F(RscLayersApi, NamesAndShortNames) {
  ASSERT_EQ(mapGetRscSegmentCount(h_), 5);
  EXPECT_EQ(mapGetSegmentByName(h_, "Roads"), 1);
  EXPECT_EQ(mapGetRscSegmentByKey(h_, "HYDRO"), 2);
  EXPECT_EQ(mapGetRscSegmentByShortNameUn(h_, u"HYDRO"), 2);
  // Buffer sizes are passed in bytes: four 16-bit characters are 8 bytes, room for three letters
  // and the terminator.
  WCHAR key[4];
  EXPECT_EQ(mapGetRscSegmentShortNameUn(h_, 2, key, sizeof key), 3);  // "HYD" in four characters
  EXPECT_EQ(std::u16string(key), u"HYD");
  // A checked name taken by another layer gets a suffix.
  char name[32] = "Roads";
  // The result is 2 when the name had to be changed and 1 when it was taken as given. The final
  // name goes both into the layer and back into the caller's buffer.
  EXPECT_EQ(mapSetRscSegmentCheckedName(h_, 2, name, sizeof name), 2);
  EXPECT_STREQ(name, "Roads~00");
  EXPECT_STREQ(mapGetRscSegmentName(h_, 2), "Roads~00");
  // The previous call left "Roads~00" in the buffer, so the plain name has to be put back before
  // the next layer is tried.
  std::strcpy(name, "Roads");
  EXPECT_EQ(mapSetRscSegmentCheckedName(h_, 3, name, sizeof name), 2);
  EXPECT_STREQ(name, "Roads~01");
  std::strcpy(name, "Roads");
  EXPECT_EQ(mapSetRscSegmentCheckedName(h_, 1, name, sizeof name), 1);  // its own name
  EXPECT_EQ(mapSetRscSegmentShortName(h_, 3, "HYDRO"), 0);               // another layer's
  // Blanks around a key are dropped before it is stored, which is why the lookup below finds it
  // without them.
  EXPECT_EQ(mapSetRscSegmentKey(h_, 3, " NEWKEY "), 1);
  EXPECT_EQ(mapGetRscSegmentByKey(h_, "NEWKEY"), 3);
  // 200 lies above the signed 8-bit range; it would come back as -56 if the order passed through a
  // signed byte.
  EXPECT_EQ(mapSetRscSegmentOrder(h_, 3, 200), 1);
  EXPECT_EQ(mapGetRscSegmentOrder(h_, 3), 200);
  ::RSCSEGMENT segment = {};
  EXPECT_EQ(mapGetRscSegment(h_, &segment, 1), 1);
  EXPECT_STREQ(segment.Name, "Roads");
}

TEST_F(RscLayersApi, SeekSemanticsAreKeptBySaving) {
  EXPECT_EQ(mapGetRscSegmentSeekIdentCount(h_, 1), 1);  // the fixture gives layer 1 code 9
  EXPECT_EQ(mapGetRscSegmentSeekIdentCode(h_, 1, 1), 9);
  EXPECT_EQ(mapGetRscSegmentSeekIdentFlag(h_, 1, 9), 1);
  EXPECT_EQ(mapSetRscSegmentSeekIdentFlag(h_, 0, 9, 1), 0);  // the system layer keeps none
  for (int code : {4, 7, 8}) EXPECT_EQ(mapSetRscSegmentSeekIdentFlag(h_, 1, code, 1), 1);
  EXPECT_EQ(mapSetRscSegmentSeekIdentFlag(h_, 1, 20, 1), 0);  // four at most
  EXPECT_EQ(mapSetRscSegmentSeekIdentFlag(h_, 1, 4, 0), 1);
  EXPECT_EQ(mapSetRscSegmentSeekIdentFlag(h_, 3, 20, 1), 1);  // a layer without an item gets one
  // Layer 1 held 9, 4, 7 and 8. Removing 4 closes the gap, so three codes are left in the order 9,
  // 7, 8 and place 2 holds 7.
  EXPECT_EQ(mapGetRscSegmentSeekIdentCount(h_, 1), 3);
  EXPECT_EQ(mapGetRscSegmentSeekIdentCode(h_, 1, 2), 7);
  // Saving and then reverting makes the checks below depend on what the save kept, for layer 3 as
  // well, which had no seek semantics before this test.
  ASSERT_EQ(rsc_->Save(0), 1);
  ASSERT_EQ(rsc_->Revert(), 1);
  EXPECT_EQ(mapGetRscSegmentSeekIdentCount(h_, 1), 3);
  EXPECT_EQ(mapGetRscSegmentSeekIdentFlag(h_, 1, 8), 1);
  EXPECT_EQ(mapGetRscSegmentSeekIdentFlag(h_, 1, 4), 0);
  EXPECT_EQ(mapGetRscSegmentSeekIdentFlag(h_, 3, 20), 1);
}

TEST_F(RscLayersApi, SemanticListsOfLayers) {
  // The count is taken first so that the test does not depend on how many semantics layer 1 starts
  // with; the new code is expected at the end of the list, at before + 1.
  int before = mapGetRscSegmentSemanticCount(h_, 1);
  EXPECT_GE(mapAppendRscSegmentSemantic(h_, 1, 7), 1);
  EXPECT_EQ(mapGetRscSegmentSemanticCount(h_, 1), before + 1);
  EXPECT_EQ(mapGetRscSegmentSemanticCode(h_, 1, before + 1), 7);
  EXPECT_EQ(mapDeleteRscSegmentSemantic(h_, 1, 7), 1);
  EXPECT_EQ(mapBuildRscSegmentSemantic(h_, 2, 0), 1);
}

}  // namespace
}  // namespace kst::test
