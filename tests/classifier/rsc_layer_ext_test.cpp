// Layer extensions: names made unique among the layers and seek semantics.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "classifier/kst_rsc_interface.h"
#include "common/opened_rsc.h"
#include "rsc_query_fixture.h"

namespace kst::test {
namespace {

// Each test gets its own fixture object, so rsc_ is opened afresh from QueryClassifier() and edits
// made in one test do not reach the next.
class LayerExtTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(rsc_.ok()); }
  // The checked name is written back into the buffer, so the text is copied into a local one first
  // and the outcome is handed out through stored. The text must fit into 63 characters.
  int Name(int layer, const std::string& text, std::string* stored) {
    char buffer[64] = {};
    std::strcpy(buffer, text.c_str());
    int result = RscSetSegCheckedName(rsc_.get(), layer, buffer, sizeof buffer);
    *stored = buffer;
    return result;
  }
  OpenedRsc rsc_{QueryClassifier(), 0, "layer_ext"};
};

// Result 1 means the name was taken as given, 2 that it was changed. For layer 1 the base is again
// "Tracks": ~00 is on layer 3 and ~01 on layer 2, which leaves ~02.
TEST_F(LayerExtTest, NamesTakenByAnotherLayerGetASuffix) {
  std::string stored;
  ASSERT_EQ(Name(4, "Tracks", &stored), 1);
  EXPECT_EQ(Name(3, "Tracks", &stored), 2);
  EXPECT_EQ(stored, "Tracks~00");
  EXPECT_EQ(Name(2, "Tracks", &stored), 2);
  EXPECT_EQ(stored, "Tracks~01");
  EXPECT_EQ(Name(1, "Tracks~00", &stored), 2);  // an earlier suffix is replaced
  EXPECT_EQ(stored, "Tracks~02");
  EXPECT_EQ(Name(4, "Tracks", &stored), 1);  // its own name
  // The suffix may not push the name past 31 characters: 30 letters are cut to 28, and 28 + 3
  // gives 31.
  const std::string thirty(30, 'x');
  ASSERT_EQ(Name(0, thirty, &stored), 1);
  EXPECT_EQ(Name(1, thirty, &stored), 2);
  EXPECT_EQ(stored, std::string(28, 'x') + "~00");
}

TEST_F(LayerExtTest, SeekSemantics) {
  TMapRsc& r = *rsc_;
  const int layer = 3;
  for (int code : {4, 7, 8, 20}) EXPECT_EQ(RscSetSegSeekFlag(&r, layer, uint32_t(code), 1), 1) << code;
  EXPECT_EQ(RscSegSeekCount(&r, layer), 4);
  EXPECT_EQ(RscSetSegSeekFlag(&r, layer, 9, 1), 0);  // a fifth is refused
  EXPECT_GT(r.IsSemanticInSegment(layer, 20), 0);  // seek semantics are layer semantics
  EXPECT_EQ(RscSetSegSeekFlag(&r, layer, 9, 0), 1);  // removing one that is not there
  for (int code : {4, 7, 8}) EXPECT_EQ(RscSetSegSeekFlag(&r, layer, uint32_t(code), 0), 1);
  // Code 20 was set last; with the three codes before it gone it has moved from place 4 to place
  // 1.
  EXPECT_EQ(RscSegSeekCode(&r, layer, 1), 20);
  EXPECT_NE(r.TabSegItem(layer)->Ext, nullptr);
  EXPECT_EQ(RscSetSegSeekFlag(&r, layer, 20, 0), 1);
  EXPECT_EQ(RscSegSeekCount(&r, layer), 0);
  EXPECT_EQ(r.TabSegItem(layer)->Ext, nullptr);  // the empty record is dropped
}

TEST_F(LayerExtTest, FullNames) {
  // Sizes are in bytes and include the terminator: 15 characters give 2 * 16 = 32, and "Rivers"
  // below gives 2 * 7 = 14.
  EXPECT_EQ(rsc_->GetSegmentFullNameSizeUn(1), int(2 * (std::u16string(u"Roads and wells").size() + 1)));
  EXPECT_EQ(rsc_->GetSegmentFullNameSizeUn(2), 0);
  EXPECT_EQ(rsc_->SetSegmentFullNameUn(2, u"Rivers"), 14);
  EXPECT_EQ(rsc_->GetSegmentFullNameSizeUn(2), 14);
  EXPECT_EQ(rsc_->DeleteSegmentFullNameUn(2), 1);
  EXPECT_EQ(rsc_->GetSegmentFullNameSizeUn(2), 0);
  EXPECT_EQ(rsc_->GetSegmentFullNameSizeUn(99), 0);
}

}  // namespace
}  // namespace kst::test
