// The document's chain of WMS layers over the stand-in client: opening a
// name twice, numbering and reordering, view codes, colours in their three
// forms, clearing the cache, closing, and the answers for bad numbers and
// null documents.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "document/web_fixture.h"
#include "document/kst_project.h"
#include "foundation/kst_ini.h"
#include "kstmap.h"
#include "platform/kst_text.h"
#include "server/web/kst_wmschain.h"

namespace kst::test {
namespace {

class WmsChainTest : public WebClientTest {
 protected:
  void SetUp() override {
    WebClientTest::SetUp();
    UseClients("full");
    doc_ = mapOpenDataUn(U(Map()).c_str(), 0);
    ASSERT_NE(doc_, 0);
  }
  void TearDown() override {
    // GoogleTest runs TearDown even after a fatal failure in SetUp, so doc_ can still be 0 here.
    // The document is closed before the base fixture is taken down.
    if (doc_) mapCloseData(doc_);
    WebClientTest::TearDown();
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    // Layer numbers run from 1 up to and including the count. Each name is copied into a string,
    // so the list stays as it was when later calls change the chain.
    for (int i = 1; i <= mapGetWMSCount(doc_); ++i) names.push_back(mapGetWMSName(doc_, i));
    return names;
  }
  // Needs an empty chain: the expected numbers 1, 2 and 3 hold only then. A failed ASSERT here
  // leaves this helper but does not stop the test that called it.
  void OpenThree() {
    ASSERT_EQ(mapOpenWMSForMap(doc_, "WMS#A"), 1);
    ASSERT_EQ(mapOpenWMSForMap(doc_, "WMS#B"), 2);
    ASSERT_EQ(mapOpenWMSForMap(doc_, "WMS#C"), 3);
  }
  HMAP doc_ = 0;
};

TEST_F(WmsChainTest, ANameOpenInAnyCaseGivesItsNumberAndOpensNothing) {
  OpenThree();
  auto count = Fake<int (*)()>("wmsCount");
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count(), 3);
  EXPECT_EQ(mapOpenWMSForMap(doc_, "wms#b"), 2);
  EXPECT_EQ(mapOpenWMSForMapUn(doc_, u"WMS#C"), 3);
  EXPECT_EQ(count(), 3) << "nothing more was opened";
  EXPECT_EQ(mapGetWmsNumberByName(doc_, u"wms#a"), 1);
  EXPECT_EQ(mapGetWmsNumberByName(doc_, u"WMS#D"), 0);
  // The text contains "WMS#" but does not begin with it, so it must not be taken for a layer name.
  EXPECT_EQ(mapOpenWMSForMap(doc_, "NOTWMS#x"), 0) << "another prefix opens nothing";
  EXPECT_EQ(mapGetWMSCount(doc_), 3);
}

TEST_F(WmsChainTest, ReorderingMovesOneLayerToTheNumberGiven) {
  const struct {
    int from, to;
    std::vector<std::string> order;
    // Numbers are positions in the chain before the move. With 1 -> 3, A is taken out, B and C
    // move up to 1 and 2, and A becomes 3. The last three rows are refused with 0 and leave the
    // order alone: the same number twice, a number below 1, and one past the third layer.
    int result;
  } cases[] = {{1, 3, {"WMS#B", "WMS#C", "WMS#A"}, 1},
               {3, 1, {"WMS#C", "WMS#A", "WMS#B"}, 1},
               {2, 1, {"WMS#B", "WMS#A", "WMS#C"}, 1},
               {2, 2, {"WMS#A", "WMS#B", "WMS#C"}, 0},
               {0, 2, {"WMS#A", "WMS#B", "WMS#C"}, 0},
               {1, 4, {"WMS#A", "WMS#B", "WMS#C"}, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    // Number 0 closes every layer, which undoes the order left by the previous case and lets
    // OpenThree get numbers 1 to 3 again.
    mapCloseWMS(doc_, 0);
    OpenThree();
    EXPECT_EQ(mapChangeOrderWmsShow(doc_, c.from, c.to), c.result);
    EXPECT_EQ(Names(), c.order);
    // The links agree both ways.
    WMSCHAIN* first = Doc(doc_)->GetWMSChain(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->previous, nullptr);
    EXPECT_EQ(first->next->previous, first);
    // The third record must end the chain, so a layer moved away from the end or into it may not
    // keep its former next pointer.
    EXPECT_EQ(first->next->next->next, nullptr);
  }
}

TEST_F(WmsChainTest, ViewCodesFollowTheOpacityLevel) {
  ASSERT_EQ(mapOpenWMSForMap(doc_, "WMS#A"), 1);
  const struct {
    // The rows run in order on one layer and build on each other. Codes 1 to 4 set the levels 100,
    // 80, 62 and 37; code 7 sets 20 and is returned as 7, yet reads back as 5. After that, -1
    // gives 1 and keeps level 20, and 0 hides the layer but keeps its level.
    int set, result, level, reads;
  } cases[] = {{1, 1, 100, 1}, {2, 2, 80, 2}, {3, 3, 62, 3}, {4, 4, 37, 4}, {7, 7, 20, 5}, {-1, 1, 20, 5}, {0, 0, 20, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    EXPECT_EQ(mapSetWMSView(doc_, 1, c.set), c.result);
    EXPECT_EQ(mapGetWMSTransparent(doc_, 1), c.level);
    EXPECT_EQ(mapGetWMSView(doc_, 1), c.reads);
  }
  // The last row hid the layer. It is shown again so that the 0 read below can come only from the
  // level.
  mapSetWMSView(doc_, 1, 1);
  EXPECT_EQ(mapSetWMSTransparent(doc_, 1, 0), 0);
  EXPECT_EQ(mapGetWMSView(doc_, 1), 0) << "level 0 reads as hidden while visible";
  // The setters return the value kept after limiting: 140 becomes 100, and 30 and -30 become 16
  // and -16.
  EXPECT_EQ(mapSetWMSTransparent(doc_, 1, 140), 100);
  EXPECT_EQ(mapSetWMSBright(doc_, 1, 30), 16);
  EXPECT_EQ(mapSetWMSContrast(doc_, 1, -30), -16);
  EXPECT_EQ(mapSetWMSViewOrder(doc_, 1, 1), 1);
  EXPECT_EQ(mapGetWMSViewOrder(doc_, 1), 1);
  // Start values that differ from the expected ones reveal a call that returns 1 without writing
  // the range.
  int low = 5, high = 6;
  EXPECT_EQ(mapSetWMSRangeScaleVisible(doc_, 1, 1000, 50000), 1);
  EXPECT_EQ(mapGetWMSRangeScaleVisible(doc_, 1, &low, &high), 1);
  EXPECT_EQ(low, 1000);
  EXPECT_EQ(high, 50000);
}

TEST_F(WmsChainTest, TransparentColoursCrossTheirThreeForms) {
  ASSERT_EQ(mapOpenWMSForMap(doc_, "WMS#A"), 1);
  EXPECT_EQ(mapGetWMSTransparentColor(doc_, 1), 0xFFFFFFFFu) << "none at first";
  EXPECT_EQ(mapSetWMSTransparentColor(doc_, 1, 0x00112233), 0x00112233u);
  auto clientColour = Fake<uint32_t (*)(int64_t)>("wmsGetTransparentColor");
  ASSERT_NE(clientColour, nullptr);
  // In 0x00112233 the low byte is red, so red is 0x33, green 0x22 and blue 0x11. The client's form
  // swaps red and blue and sets the top byte, giving 0xFF332211.
  EXPECT_EQ(clientColour(1), 0xFF332211u) << "the client takes 0xAARRGGBB";
  EXPECT_EQ(Doc(doc_)->GetWMSTransparentColor(1, 0), 0xFF112233u) << "the record keeps 0xFFBBGGRR";
  EXPECT_EQ(mapGetWMSTransparentColor(doc_, 1), 0x00112233u);
  EXPECT_EQ(mapSetWMSTransparentColor(doc_, 1, 0xFFFFFFFF), 0xFFFFFFFFu);
  EXPECT_EQ(clientColour(1), 0x01010101u) << "0xFFFFFFFF removes the colour";
  EXPECT_EQ(mapGetWMSTransparentColor(doc_, 1), 0xFFFFFFFFu);
}

TEST_F(WmsChainTest, ClearingTheCacheReopensEveryLayerInItsOrderWithConstructionSettings) {
  OpenThree();
  mapSetWMSTransparent(doc_, 2, 40);
  mapSetWMSViewOrder(doc_, 3, 1);
  // Unlike the level and the view order set above, the date must survive the reopening.
  mapSetGeoportalDateTime(doc_, 1, 45000.5);
  EXPECT_EQ(mapClearWmsCache(doc_), 1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"WMS#A", "WMS#B", "WMS#C"}));
  EXPECT_EQ(mapGetWMSTransparent(doc_, 2), 100);
  EXPECT_EQ(mapGetWMSViewOrder(doc_, 3), 0);
  double date = 0;
  EXPECT_EQ(mapGetGeoportalDateTime(doc_, 1, &date), 1);
  EXPECT_EQ(date, 45000.5);
  mapCloseWMS(doc_, 0);
  EXPECT_EQ(mapClearWmsCache(doc_), 0) << "nothing to clear";
}

TEST_F(WmsChainTest, ClosingEveryLayerSwitchesTheDocumentProjectionOff) {
  OpenThree();
  EXPECT_TRUE(Doc(doc_)->GetPaintControl().IsSetUserTranslate()) << "the first layer set the projection";
  // Closing a middle layer renumbers those after it: C goes from 3 to 2.
  mapCloseWMS(doc_, 2);
  EXPECT_EQ(Names(), (std::vector<std::string>{"WMS#A", "WMS#C"}));
  mapCloseWMS(doc_, 0);
  EXPECT_EQ(mapGetWMSCount(doc_), 0);
  EXPECT_EQ(Doc(doc_)->wmsChain, nullptr);
  EXPECT_FALSE(Doc(doc_)->GetPaintControl().IsSetUserTranslate());
}

TEST_F(WmsChainTest, ATiledLayerOverAMainMapSetsTheDisplayScaleToItsOwn) {
  // The library is loaded first because the next line looks up one of its functions before any
  // layer has been opened.
  ASSERT_EQ(WmsLibrary().InitLibrary(), 1);
  Fake<void (*)(int, double, double, double, double, int)>("fakeSetLayer")(4326, 0.7, 0.6, 0.8, 0.7, 1);
  ASSERT_EQ(mapOpenWMSForMap(doc_, "WMS#tiles"), 1);
  EXPECT_EQ(mapGetShowScale(doc_), 25000) << "the stand-in's scale for a tiled layer";
  Fake<void (*)()>("fakeReset")();
}

TEST_F(WmsChainTest, BadNumbersAndNullDocumentsGiveTheFailureValues) {
  ASSERT_EQ(mapOpenWMSForMap(doc_, "WMS#A"), 1);
  // With one layer open, these are the number below the range, the one just past it and a negative
  // one.
  for (int n : {0, 2, -1}) {
    SCOPED_TRACE(n);
    // View and level fail with -1 because 0 is a valid answer for both: hidden, and fully
    // transparent.
    EXPECT_EQ(mapGetWMSView(doc_, n), -1);
    EXPECT_EQ(mapSetWMSView(doc_, n, 1), -1);
    EXPECT_EQ(mapGetWMSTransparent(doc_, n), -1);
    EXPECT_EQ(mapGetWMSViewOrder(doc_, n), 0);
    EXPECT_EQ(mapGetWMSBright(doc_, n), 0);
    EXPECT_EQ(mapSetWMSTransparentColor(doc_, n, 0x10), 0x01010101u);
    EXPECT_EQ(mapGetWMSTransparentColor(doc_, n), 0xFFFFFFFFu);
    EXPECT_EQ(mapGetWMSEPSGCode(doc_, n), 0);
    EXPECT_STREQ(mapGetWMSName(doc_, n), "");
    // The buffer starts with a letter, so the check on name[0] proves that an empty name was
    // written. The size is passed in bytes, here 16 for 8 characters.
    char16_t name[8] = {u'x'};
    EXPECT_EQ(mapGetWMSNameUn(doc_, n, name, sizeof name), 1);
    EXPECT_EQ(name[0], 0);
    int low = 7, high = 8;
    EXPECT_EQ(mapGetWMSRangeScaleVisible(doc_, n, &low, &high), 0);
    // On failure the output arguments keep what the caller put in them.
    EXPECT_EQ(low, 7);
    DFRAME frame{};
    EXPECT_EQ(mapGetWMSPlaneFrame(doc_, n, &frame), 0);
    EXPECT_EQ(mapChangeWMS(doc_, n, "WMS#Z"), 0);
    EXPECT_EQ(mapCallPaintWMS(doc_, n, nullptr, "x"), 0);
  }
  EXPECT_EQ(mapGetWMSCount(0), 0);
  EXPECT_EQ(mapOpenWMSForMap(0, "WMS#A"), 0);
  // A null document gives 0 here, whereas a bad layer number gives -1. The colour setter below
  // differs in the same way: 0xFFFFFFFF against 0x01010101.
  EXPECT_EQ(mapGetWMSView(0, 1), 0);
  EXPECT_EQ(mapSetWMSTransparentColor(0, 1, 0x10), 0xFFFFFFFFu);
  EXPECT_STREQ(mapGetWMSName(0, 1), "");
  EXPECT_EQ(mapOpenWMSForMap(doc_, nullptr), 0);
  char16_t name[8];
  // One byte cannot hold even the terminating UTF-16 zero, so the call fails although the layer
  // exists.
  EXPECT_EQ(mapGetWMSNameUn(doc_, 1, name, 1), 0);
  mapCloseWMS(0, 0);
  EXPECT_EQ(mapGetWMSCount(doc_), 1);
  EXPECT_EQ(mapChangeWMS(doc_, 1, "WMS#Renamed"), 1);
  EXPECT_STREQ(mapGetWMSName(doc_, 1), "WMS#Renamed");
}

// The project section of web layers keeps each layer's order, view, scale
// range, corrections and transparent colour, and opens the layers again.
TEST_F(WmsChainTest, TheProjectListKeepsEveryLayerWithItsSettings) {
  OpenThree();
  TKestrum* doc = Doc(doc_);
  EXPECT_EQ(mapSetWMSViewOrder(doc_, 2, 1), 1);
  EXPECT_EQ(mapSetWMSView(doc_, 2, 3), 3);
  EXPECT_EQ(mapSetWMSRangeScaleVisible(doc_, 2, 1000, 50000), 1);
  EXPECT_EQ(mapSetWMSBright(doc_, 2, 5), 5);
  EXPECT_EQ(mapSetWMSContrast(doc_, 2, -4), -4);
  EXPECT_EQ(mapSetWMSTransparentColor(doc_, 2, 0x00112233), 0x00112233u);
  // Layer 2 carries changed settings, layer 3 is hidden and layer 1 keeps its defaults, so the
  // round trip covers all three situations.
  mapSetWMSView(doc_, 3, 0);
  struct State {
    std::string name;
    int order, view, bright, contrast, low, high;
    uint32_t colour;
    bool operator==(const State&) const = default;
  };
  auto states = [&] {
    std::vector<State> out;
    for (int n = 1; n <= mapGetWMSCount(doc_); ++n) {
      State st{mapGetWMSName(doc_, n), mapGetWMSViewOrder(doc_, n), mapGetWMSView(doc_, n), mapGetWMSBright(doc_, n),
               mapGetWMSContrast(doc_, n), 0, 0, mapGetWMSTransparentColor(doc_, n)};
      mapGetWMSRangeScaleVisible(doc_, n, &st.low, &st.high);
      out.push_back(st);
    }
    return out;
  };
  const std::vector<State> before = states();
  const std::u16string project = U(dir_.file("web.mpt"));
  TMapProject p;
  ASSERT_EQ(p.SaveWMSList(doc, project.c_str()), 1);
  {
    TIniProfile ini("WMSLIST", project.c_str(), 0);
    char value[64];
    EXPECT_EQ(ini.GetInt("COUNT", 0), 3);
    ini.GetString("PATH2", value, sizeof value, "*");
    EXPECT_STREQ(value, "WMS#B") << "service names are written unchanged";
    ini.GetString("TRANSPARENTCOLOR2", value, sizeof value, "*");
    // The file holds the colour as the document's record keeps it, with the top byte set, not as
    // the map call takes it.
    EXPECT_STREQ(value, "0xFF112233");
    ini.GetString("SCALETOP2", value, sizeof value, "*");
    // SCALETOP is the upper end of the range, the 50000 of 1000 to 50000.
    EXPECT_STREQ(value, "50000");
  }
  // With the chain emptied, the states compared below can come only from the project file.
  mapCloseWMS(doc_, 0);
  ASSERT_EQ(mapGetWMSCount(doc_), 0);
  ASSERT_EQ(p.OpenWMSList(doc, project.c_str()), 1);
  EXPECT_EQ(states(), before);

  // Keys left out keep what the layer opens with; no colour reads as none.
  std::ofstream(Utf16ToUtf8(project), std::ios::trunc)
      << "[WMSLIST]\nCOUNT=2\nPATH1=WMS#D\nSCALETOP1=100\nSCALEBOTTOM1=200\nPATH2=*\n";
  mapCloseWMS(doc_, 0);
  ASSERT_EQ(p.OpenWMSList(doc, project.c_str()), 1);
  // COUNT says 2, but the path "*" opens no layer, and the list still reports success.
  ASSERT_EQ(mapGetWMSCount(doc_), 1);
  int low = 0, high = 0;
  EXPECT_EQ(mapGetWMSRangeScaleVisible(doc_, 1, &low, &high), 1);
  EXPECT_TRUE(low != 200 || high != 100) << "a bottom above its top is not applied";
  EXPECT_EQ(mapGetWMSTransparentColor(doc_, 1), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace kst::test
