// Binding of the web-service client libraries: a missing library reported
// at every call, a WMS client refused for one missing entry with the name
// its report gives, a WCS client that works without its show entry and is
// unloaded with its last layer, and the WMS client kept until the library
// closes.
#include <gtest/gtest.h>

#include "document/web_fixture.h"
#include "kstmap.h"

namespace kst::test {
namespace {

using WebLibraryTest = WebClientTest;

TEST_F(WebLibraryTest, MissingClientIsReportedAtEachCallAndTheDocumentStaysUsable) {
  const HMAP doc = mapOpenDataUn(U(Map()).c_str(), 0);
  ASSERT_NE(doc, 0);
  // Switching folders releases the bound clients first, so the calls below have to look for the
  // library again and can't use one that is already loaded.
  UseClients("none");
  BoxHost host({1});
  EXPECT_EQ(mapOpenWMSForMapUn(doc, u"WMS#url=http://127.0.0.1:1/wms&layers=a"), 0);
  ASSERT_EQ(host.boxes.size(), 1u) << "one report for one call";
  EXPECT_TRUE(Has(host.boxes[0].text, "MOLVAR64.DLL"));
  EXPECT_EQ(mapOpenWMSForMapUn(doc, u"WMS#url=http://127.0.0.1:1/wms&layers=a"), 0);
  EXPECT_EQ(host.boxes.size(), 2u) << "the next call tries again and reports again";
  EXPECT_EQ(mapGetWMSCount(doc), 0);
  EXPECT_FALSE(WmsLibrary().Loaded());
  // The map itself is untouched.
  EXPECT_NE(mapGetMapScale(doc), 0);
  mapCloseData(doc);
}

TEST_F(WebLibraryTest, AMissingWmsEntryRefusesTheClientWithItsReportName) {
  const struct {
    const char* stripped;
    const char* item;
  } cases[] = {{"wmsGetImageEx", "MOLVAR64.DLL : wmsGetImage"},
               {"wmsGetPortalVersionUn", "MOLVAR64.DLL : pwmsGetPortalVersion"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stripped);
    UseClients(c.stripped);
    // A new host for each case starts with an empty box list, so the count of 1 below belongs to
    // this entry alone.
    BoxHost host({1});
    EXPECT_EQ(WmsLibrary().InitLibrary(), 0);
    EXPECT_FALSE(WmsLibrary().Loaded()) << "the library is released";
    // The entry pointers are cleared along with the library, so none is left pointing into
    // unloaded code.
    EXPECT_EQ(WmsLibrary().wmsOpenWMSUn, nullptr);
    ASSERT_EQ(host.boxes.size(), 1u);
    const std::string text = Utf16ToUtf8(host.boxes[0].text);
    ASSERT_GE(text.size(), std::string(c.item).size());
    // The report must end with the item, not just contain it: a text ending in "wmsGetImageEx"
    // contains "wmsGetImage" but fails here. The length check above keeps the substr start from
    // wrapping below zero.
    EXPECT_EQ(text.substr(text.size() - std::string(c.item).size()), c.item) << text;
    EXPECT_EQ(MapWMS().Open(u"WMS#x"), 0);
  }
  // The earlier refusals don't stick: with a complete client in the folder, the same library
  // object binds.
  UseClients("full");
  EXPECT_EQ(WmsLibrary().InitLibrary(), 1);
}

TEST_F(WebLibraryTest, WcsClientWithoutShowEntryLoadsAndUnloadsWithItsLastLayer) {
  UseClients("wcs");
  BoxHost host({1});
  EXPECT_EQ(MapWCS().Open(u"WCS#"), 0) << "four characters are not a layer name";
  EXPECT_FALSE(MapWCS().Loaded()) << "a refused name does not load the client";
  const int64_t layer = MapWCS().Open(u"wcs#a");
  ASSERT_NE(layer, 0);
  // The missing show entry costs one report but not the layer. The count also shows that the
  // refused name above reported nothing.
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_TRUE(Has(host.boxes[0].text, "VOLNIK64.DLL : wcsShowWCS"));
  DFRAME frame{0, 0, 1, 1};
  EXPECT_EQ(MapWCS().ShowWCS(layer, 0, 1, &frame), 0) << "the missing entry answers 0";
  EXPECT_EQ(MapWCS().GetEPSGCode(layer), 3857);
  MapWCS().Close(layer);
  EXPECT_FALSE(MapWCS().Loaded()) << "the last layer closed unloads the client";
  char16_t name[16] = {};
  // The size is passed in bytes, 32 for these 16 characters.
  EXPECT_EQ(MapWCS().GetRealName(u"WCS#a", name, sizeof name), 1);
  EXPECT_TRUE(MapWCS().Loaded()) << "the next call loads it again";
  EXPECT_EQ(name[0], u'x');
  EXPECT_EQ(mapGetRealWFSName(u"WFS#a", name, sizeof name), 0) << "no WFS client in this folder";
}

TEST_F(WebLibraryTest, ClosingTheLastWmsLayerKeepsTheClientUntilTheLibraryCloses) {
  UseClients("full");
  const HMAP doc = mapOpenDataUn(U(Map()).c_str(), 0);
  ASSERT_NE(doc, 0);
  ASSERT_EQ(mapOpenWMSForMapUn(doc, u"WMS#a"), 1);
  ASSERT_EQ(mapOpenWMSForMapUn(doc, u"wms#b"), 2);
  // The lookup needs a loaded client, so it follows the opens. The pointer is valid only while
  // that client stays loaded, so it is called before mapCloseKestrum.
  auto closeAllCalls = Fake<int (*)()>("fakeCloseAllCalls");
  ASSERT_NE(closeAllCalls, nullptr);
  // Number 0 closes both layers at once, which the client sees as a single close-all call.
  mapCloseWMS(doc, 0);
  EXPECT_EQ(mapGetWMSCount(doc), 0);
  EXPECT_EQ(closeAllCalls(), 1);
  EXPECT_TRUE(WmsLibrary().Loaded());
  mapCloseData(doc);
  EXPECT_EQ(mapCloseKestrum(), 1);
  EXPECT_FALSE(WmsLibrary().Loaded());
}

}  // namespace
}  // namespace kst::test
