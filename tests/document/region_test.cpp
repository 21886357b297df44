// The document's region and display projection, its adjustment to files
// changed by others, and closing.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "document/doc_fixture.h"
#include "document/kst_doclist.h"
#include "kstmap.h"

namespace kst {
namespace {

using test::DocumentTest;

class Region : public DocumentTest {
 protected:
  // A document over a map file, or null.
  std::unique_ptr<TKestrum> Open(const std::string& path) {
    auto doc = std::make_unique<TKestrum>();
    int32_t error = 0;
    if (!doc->OpenData(U(path).c_str(), 0, &error, nullptr, 0)) return nullptr;
    return doc;
  }
};

TEST_F(Region, AnEmptyDocumentHasAZeroRegionEnlargedBy20Metres) {
  TKestrum doc;
  doc.SetRegion(doc.GetPaintControl());
  const DFRAME* r = doc.GetPaintControl().GetRegion();
  EXPECT_NEAR(r->X1, -20, 1e-6);
  EXPECT_NEAR(r->Y1, -20, 1e-6);
  EXPECT_NEAR(r->X2, 20, 1e-6);
  EXPECT_NEAR(r->Y2, 20, 1e-6);
  EXPECT_EQ(doc.GetPaintControl().GetMapScale(), 2000);
}

TEST_F(Region, AMapGivesItsFrameScaleAndProjection) {
  auto doc = Open(Map("valley.map", 50000));
  ASSERT_TRUE(doc);
  TPaintControl& view = doc->GetPaintControl();
  const DFRAME* r = view.GetRegion();
  EXPECT_NEAR(r->X1, 5000000 - 500, 1e-3);
  EXPECT_NEAR(r->Y1, 400000 - 500, 1e-3);
  EXPECT_NEAR(r->X2, 5010000 + 500, 1e-3);
  EXPECT_NEAR(r->Y2, 410000 + 500, 1e-3);
  EXPECT_EQ(view.GetMapScale(), 50000);
  EXPECT_EQ(doc->IsGeoSupported(), 1);
  EXPECT_EQ(view.GetTranslate()->GetMapType(), 11);
}

TEST_F(Region, AnEmptyMapLiesOnItsAxisMeridianFromTheEquator) {
  const double zero[4] = {0, 0, 0, 0};
  auto doc = Open(MapOf("empty.map", test::UtmPassport(200000, zero)));
  ASSERT_TRUE(doc);
  // The plane point of latitude 0 on the axis meridian 39 degrees in UTM
  // zone 37: X 0, Y the false easting.
  const DFRAME* r = doc->GetPaintControl().GetRegion();
  EXPECT_NEAR(r->X1, 0 - 2000, 1e-3);
  EXPECT_NEAR(r->X2, 10000 + 2000, 1e-3);
  EXPECT_NEAR(r->Y1, 500000 - 5000 - 2000, 1e-3);
  EXPECT_NEAR(r->Y2, 500000 + 5000 + 2000, 1e-3);
}

TEST_F(Region, AHostProjectionIsKept) {
  auto doc = Open(Map());
  ASSERT_TRUE(doc);
  TPaintControl& view = doc->GetPaintControl();
  MAPREGISTEREX reg = doc->mainMap.Register();
  reg.AxisMeridian = 45.0 * 3.14159265358979323846 / 180.0;
  ASSERT_EQ(view.SetDocProjection(&reg, nullptr, nullptr, 0, nullptr), 1);
  doc->SetRegion(view);
  EXPECT_NEAR(view.GetTranslate()->GetAxisMeridian(), reg.AxisMeridian, 1e-12);
  // The map's frame is brought into the host's projection: six degrees
  // west of its meridian it lies far west of the false easting.
  EXPECT_LT(view.GetRegion()->Y2, 0);
}

TEST_F(Region, AdjustingFollowsTheFilesAndTheMutex) {
  const std::string path = Map();
  auto doc = Open(path);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->AdjustData(), 0);
  doc->SetAdjustMode(1);
  std::filesystem::remove(path);
  EXPECT_EQ(doc->AdjustData(), 0);  // suspended
  doc->SetAdjustMode(0);
  EXPECT_EQ(doc->AdjustData(), 2);  // the main map's files are gone
  EXPECT_EQ(doc->AdjustData(), 2);  // and the mutex was released

  // Another thread holding the mutex makes the call give up.
  std::atomic<bool> held{false}, release{false};
  std::thread holder([&] {
    doc->mutex->Wait();
    held = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    doc->mutex->Release();
  });
  while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(doc->AdjustData(), 0);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(9));
  release = true;
  holder.join();
}

TEST_F(Region, ClosingEmptiesTheDocumentWithoutRecomputingTheRegion) {
  auto doc = Open(Map());
  ASSERT_TRUE(doc);
  const DFRAME before = *doc->GetPaintControl().GetRegion();
  doc->Close();
  EXPECT_EQ(doc->IsActive(), 0);
  EXPECT_EQ(doc->closing, 0);
  EXPECT_EQ(doc->GetPaintControl().GetRegion()->X1, before.X1);
  doc->CloseMap();  // the region is recomputed for the empty document
  EXPECT_NEAR(doc->GetPaintControl().GetRegion()->X2, 20, 1e-6);
}

TEST_F(Region, PaintingPassesAndStops) {
  auto doc = Open(Map());
  ASSERT_TRUE(doc);
  TPaintControl& view = doc->GetPaintControl();
  EXPECT_EQ(doc->ShowData(view), 1);
  EXPECT_EQ(doc->ShowSituationPlace(1, view), 0);
  EXPECT_EQ(view.GetSitePaintMark(), -1);
  view.SetBreakCallAndParm([](void*) -> int32_t { return 1; }, nullptr);
  view.SetPaintStep(2);
  view.InitPaintCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // The map's sheet holds no objects: nothing is drawn, so nothing polls
  // the host (a stop while objects are drawn is in showmap_test).
  EXPECT_EQ(doc->ShowData(view), 1);
}

}  // namespace
}  // namespace kst
