// The view settings of a document through the C interface: limits and
// round trips of the stored values, the colours of the main map, scale and
// turn with the picture point kept, the picture size at its limit, and
// paint contexts bound to a document.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "document/doc_fixture.h"
#include "document/kst_doclist.h"
#include "kstmap.h"

namespace kst {
namespace {

using test::DocumentTest;

class View : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    doc_ = mapOpenDataUn(U(Map()).c_str(), 0);
    ASSERT_NE(doc_, 0);
  }
  void TearDown() override {
    if (doc_) mapCloseData(doc_);
    DocumentTest::TearDown();
  }
  HMAP doc_ = 0;
};

TEST_F(View, StoredSettingsKeepTheirLimits) {
  struct Case {
    int given, stored;
  };
  // Selection lines: 1..8000 kept, anything else 500; each call answers the
  // value held before it.
  const Case thick[] = {{0, 500}, {8001, 500}, {-7, 500}, {8000, 8000}, {1, 1}, {250, 250}};
  int held = mapSetSelectLineThick(doc_, 500);
  for (const Case& c : thick) {
    EXPECT_EQ(mapSetSelectLineThick(doc_, c.given), held) << c.given;
    held = c.stored;
    EXPECT_EQ(mapSetSelectLineThick(doc_, c.stored), held) << c.given;
  }
  // Paint step: below 0 or 1 is 330, 0 stays 0.
  const Case step[] = {{-5, 330}, {1, 330}, {0, 0}, {2, 2}, {1000, 1000}};
  EXPECT_EQ(mapGetPaintStep(doc_), 330);
  for (const Case& c : step) {
    const int before = mapGetPaintStep(doc_);
    EXPECT_EQ(mapSetPaintStep(doc_, c.given), before) << c.given;
    EXPECT_EQ(mapGetPaintStepEx(doc_), c.stored) << c.given;
  }
  EXPECT_EQ(mapSetPaintStepEx(doc_, -1), 1000);
  EXPECT_EQ(mapGetPaintStep(doc_), 330);

  EXPECT_EQ(mapGetBackColor(doc_), 0xCECECEu);
  EXPECT_EQ(mapSetBackColor(doc_, 0x102030), 0x102030u);
  EXPECT_EQ(mapGetBackColor(doc_), 0x102030u);
  EXPECT_EQ(mapSetBackPrintColor(doc_, 0x405060), 0x405060u);
  EXPECT_EQ(mapGetBackPrintColor(doc_), 0x405060u);
  EXPECT_EQ(mapSetIntensity(doc_, 40), 1);
  EXPECT_EQ(mapGetIntensity(doc_), 40);
  EXPECT_EQ(mapSetTransparentSquare(doc_, 12), 12);
  EXPECT_EQ(mapGetTransparentSquare(doc_), 12);
  EXPECT_EQ(mapSetLiteSelect(doc_, 1), 1);
  EXPECT_EQ(mapGetLiteSelect(doc_), 1);
  const int type = mapGetViewType(doc_);
  EXPECT_EQ(mapSetViewType(doc_, 2), type);
  EXPECT_EQ(mapGetViewType(doc_), 2);
}

TEST_F(View, GridStateAndParameters) {
  EXPECT_EQ(mapIsGridActive(doc_), 0);
  EXPECT_EQ(mapSetGridActive(doc_, -3), -1);
  EXPECT_EQ(mapIsGridActive(doc_), -1);
  GRIDPARMEX ex;
  ASSERT_EQ(mapGetGridParmEx(doc_, &ex), 1);
  EXPECT_EQ(ex.Under, 1);
  // Off leaves the under flag as it was.
  EXPECT_EQ(mapSetGridActive(doc_, 0), 0);
  EXPECT_EQ(mapIsGridActive(doc_), 0);
  ASSERT_EQ(mapGetGridParmEx(doc_, &ex), 1);
  EXPECT_EQ(ex.Under, 1);
  EXPECT_EQ(mapSetGridActive(doc_, 4), 1);
  EXPECT_EQ(mapIsGridActive(doc_), 1);
  ASSERT_EQ(mapGetGridParmEx(doc_, &ex), 1);
  EXPECT_EQ(ex.Under, 0);

  ex.Step = 250, ex.Kind = 3, ex.Color = 0xFF, ex.OriginX = 12.5, ex.OriginY = -7.25;
  ASSERT_EQ(mapSetGridParmEx(doc_, &ex), 1);
  GRIDPARMEX back;
  ASSERT_EQ(mapGetGridParmEx(doc_, &back), 1);
  EXPECT_EQ(std::memcmp(&back, &ex, sizeof ex), 0);
  // The short form stores its 32 bytes exactly and clears the origin.
  GRIDPARM grid;
  grid.Step = 500, grid.Kind = 2, grid.Color = 0x00FF00, grid.Thick = 100, grid.Size = 900, grid.Dash = 1;
  ASSERT_EQ(mapSetGridParm(doc_, &grid), 1);
  GRIDPARM gridBack;
  std::memset(static_cast<void*>(&gridBack), 0xAB, sizeof gridBack);
  ASSERT_EQ(mapGetGridParm(doc_, &gridBack), 1);
  EXPECT_EQ(std::memcmp(&gridBack, &grid, sizeof grid), 0);
  ASSERT_EQ(mapGetGridParmEx(doc_, &back), 1);
  EXPECT_EQ(back.OriginX, 0.0);
  EXPECT_EQ(back.OriginY, 0.0);
  EXPECT_EQ(mapGetGridParm(doc_, nullptr), 0);
  EXPECT_EQ(mapSetGridParmEx(doc_, nullptr), 0);
}

TEST_F(View, ColoursOfTheMainMapAndOfSites) {
  const int count = mapGetColorCount(doc_);
  ASSERT_GT(count, 0);
  EXPECT_EQ(mapGetMapColor(doc_, -1), 0u);
  EXPECT_EQ(mapGetMapColor(doc_, count), 0u);
  EXPECT_EQ(mapGetSiteColorsCount(doc_, 0), count);
  EXPECT_EQ(mapGetSiteColorsCount(doc_, doc_), count);

  COLORREF base[300], shown[300];
  for (COLORREF& c : base) c = 0xDEADBEEF;
  EXPECT_EQ(mapGetSiteColors(doc_, 0, base, 0), 1);  // count 0: nothing copied
  EXPECT_EQ(base[0], 0xDEADBEEFu);
  EXPECT_EQ(mapGetSiteColors(doc_, 0, base, -1), 0);
  EXPECT_EQ(mapGetSiteColors(doc_, 0, nullptr, 4), 0);
  EXPECT_EQ(mapGetSiteColors(doc_, 0, base, 300), 1);  // at most 256 colours
  EXPECT_EQ(base[256], 0xDEADBEEFu);
  EXPECT_EQ(base[0], mapGetMapColor(doc_, 0));

  // Brightness clamps to 16 and changes the corrected palette only.
  EXPECT_EQ(mapSetBright(doc_, 20), 16);
  EXPECT_EQ(mapGetBright(doc_), 16);
  EXPECT_EQ(mapGetSiteBright(doc_, 0), 16);
  EXPECT_EQ(mapSetContrast(doc_, -30), -16);
  EXPECT_EQ(mapGetSiteContrast(doc_, doc_), -16);
  ASSERT_EQ(mapGetSitePalette(doc_, 0, shown, count), 1);
  EXPECT_EQ(shown[0], mapGetMapColor(doc_, 0));
  COLORREF again[300];
  ASSERT_EQ(mapGetSiteColors(doc_, 0, again, count), 1);
  EXPECT_EQ(std::memcmp(again, base, sizeof(COLORREF) * count), 0);
  bool changed = false;
  for (int i = 0; i < count; ++i) changed = changed || shown[i] != base[i];
  EXPECT_TRUE(changed);

  // New base colours keep the corrections.
  COLORREF grey[3] = {0x808080, 0x404040, 0xC0C0C0};
  EXPECT_EQ(mapSetSiteColors(doc_, 0, grey, 3), 1);
  EXPECT_EQ(mapGetSiteColorsCount(doc_, 0), 3);
  EXPECT_EQ(mapGetSiteBright(doc_, 0), 16);
  EXPECT_EQ(mapGetSiteContrast(doc_, 0), -16);
  EXPECT_EQ(mapSetSiteColors(doc_, 0, grey, 0), 1);  // a refused count changes nothing
  EXPECT_EQ(mapGetSiteColorsCount(doc_, 0), 3);
  ASSERT_EQ(mapGetSiteColors(doc_, 0, again, 3), 1);
  EXPECT_EQ(again[1], 0x404040u);

  // The classifier's palette brings its colours back.
  EXPECT_GE(mapGetSitePaletteCount(doc_, 0), 1);
  EXPECT_EQ(mapSetSitePaletteByNumber(doc_, 0, 1), 1);
  EXPECT_EQ(mapGetSitePaletteNumber(doc_, 0), 1);
  EXPECT_EQ(mapGetSiteColorsCount(doc_, 0), count);
  EXPECT_EQ(mapSetSitePaletteByNumber(doc_, 0, 99), 0);

  // A site that is no map of the document.
  int other = 0;
  EXPECT_EQ(mapGetSiteBright(doc_, reinterpret_cast<HSITE>(&other)), 0);
  EXPECT_EQ(mapSetSiteColors(doc_, reinterpret_cast<HSITE>(&other), grey, 3), 0);
  EXPECT_EQ(mapGetSitePalette(doc_, reinterpret_cast<HSITE>(&other), shown, 3), 0);
}

TEST_F(View, ScaleAndTurnKeepThePicturePoint) {
  // The plane point under a picture point, before and after a change.
  auto planeAt = [this](int32_t x, int32_t y) {
    double px = x, py = y;
    mapPictureToPlane(doc_, &px, &py);
    return DOUBLEPOINT{px, py};
  };
  int32_t x = 200, y = 150;
  const DOUBLEPOINT before = planeAt(x, y);
  ASSERT_EQ(mapSetViewScale(doc_, &x, &y, 50000.0f), 1);
  EXPECT_EQ(mapGetShowScale(doc_), 50000);
  EXPECT_FLOAT_EQ(mapGetViewScale(doc_), 50000.0f);
  EXPECT_NEAR(mapGetDrawScale(doc_), 2.0, 1e-9);  // the map is 1:100,000
  EXPECT_NEAR(mapGetRealShowScale(doc_), 50000.0, 1e-6);
  const DOUBLEPOINT after = planeAt(x, y);
  EXPECT_NEAR(after.X, before.X, 0.05);
  EXPECT_NEAR(after.Y, before.Y, 0.05);

  // One pixel across is the pixel width in metres.
  double ax = 5004000, ay = 404000, bx = ax, by = ay + 1000;
  mapPlaneToPicture(doc_, &ax, &ay);
  mapPlaneToPicture(doc_, &bx, &by);
  EXPECT_NEAR(1000.0 / (bx - ax), mapGetPixelWidth(doc_), 1e-9);
  EXPECT_NEAR(mapGetPixelHeight(doc_), mapGetPixelWidth(doc_), 1e-9 * mapGetPixelWidth(doc_) + 1e-12);

  x = 10, y = 20;
  ASSERT_EQ(mapChangeViewScale(doc_, &x, &y, 2.0f), 1);
  EXPECT_EQ(mapGetShowScale(doc_), 25000);
  EXPECT_EQ(mapChangeViewScale(doc_, nullptr, nullptr, 1e9f), 0);  // out of range: nothing changes
  EXPECT_EQ(mapGetShowScale(doc_), 25000);
  EXPECT_NEAR(mapSetRealShowScale(doc_, 30000.0), 30000.0, 1e-6);

  // The picture size follows the scale.
  double w = 0, h = 0;
  mapGetPictureSizePro(doc_, &w, &h);
  int32_t wi = 0, hi = 0;
  mapGetPictureSize(doc_, &wi, &hi);
  EXPECT_EQ(wi, static_cast<int32_t>(w));
  EXPECT_EQ(hi, static_cast<int32_t>(h));
  EXPECT_EQ(mapGetPictureWidth(doc_), wi);
  EXPECT_EQ(mapGetPictureHeight(doc_), hi);
  EXPECT_GT(w, 0);

  // A turn widens the region's picture; below 0.001 it is off again.
  EXPECT_NEAR(mapSetupTurn(doc_, 0.5, 0.0), 0.5, 1e-12);
  EXPECT_EQ(mapTurnIsActive(doc_), 1);
  EXPECT_NEAR(mapGetTurnAngle(doc_), 0.5, 1e-12);
  double tw = 0, th = 0;
  mapGetPictureSizePro(doc_, &tw, &th);
  EXPECT_GT(tw, w);
  EXPECT_EQ(mapSetupTurn(doc_, 0.0, 0.0), 0.0);
  EXPECT_EQ(mapTurnIsActive(doc_), 0);
  EXPECT_EQ(mapSetRegion(doc_), 1);
  mapGetPictureSizePro(doc_, &tw, &th);
  EXPECT_NEAR(tw, w, 1e-6);
}

TEST_F(View, PictureSizeAtItsLimit) {
  // A draw factor far beyond what the scale setters allow.
  TPaintControl& view = Doc(doc_)->GetPaintControl();
  view.SetDrawScale(1e9, 1e9);
  double w = 0, h = 0;
  mapGetPictureSizePro(doc_, &w, &h);
  ASSERT_GT(w, 2147483647.0);
  EXPECT_EQ(mapGetPictureWidth(doc_), 0x7FFFFFFF);
  EXPECT_EQ(mapGetPictureHeight(doc_), 0x7FFFFFFF);
  int32_t wi = 0, hi = 0;
  mapGetPictureSize(doc_, &wi, &hi);
  EXPECT_EQ(wi, 0x7FFFFFFF);
}

TEST_F(View, PaintContextsBoundToADocument) {
  ASSERT_EQ(mapSetViewType(doc_, 2) >= 0, true);
  mapSetBackPrintColor(doc_, 0x00AA00);
  HPAINT paint = mapCreatePaintControl(doc_);
  ASSERT_NE(paint, 0);
  EXPECT_EQ(mapGetPaintControlMapHandle(paint), doc_);
  TPaintControl& own = Doc(doc_)->GetPaintControl();
  auto* made = reinterpret_cast<TPaintControl*>(paint);
  EXPECT_EQ(made->GetVisualType(), 2);
  EXPECT_EQ(made->GetPrintBackColor(), 0x00AA00u);
  EXPECT_EQ(made->IsGeoSupported(), own.IsGeoSupported());
  EXPECT_EQ(made->GetOwner(), static_cast<void*>(Doc(doc_)));
  EXPECT_NE(mapGetPaintControlDC(paint), 0);

  // A projection of its own; the region of the bound document is redone
  // for it.
  EXPECT_EQ(mapSetPaintControlProjection(paint, 3857), 1);
  EXPECT_EQ(made->IsDocProjection(), 1);
  EXPECT_GT(made->GetRegion()->X2, made->GetRegion()->X1);
  EXPECT_EQ(own.IsDocProjection(), 0);
  EXPECT_EQ(mapSetPaintControlProjection(paint, 123456789), 0);

  // Without a document: the defaults.
  HPAINT loose = mapCreatePaintControl(0);
  EXPECT_EQ(reinterpret_cast<TPaintControl*>(loose)->GetVisualType(), 6);
  EXPECT_EQ(mapSetPaintControlMapHandle(loose, doc_), 1);
  EXPECT_EQ(mapGetPaintControlMapHandle(loose), doc_);

  // A closed document is no longer named.
  mapCloseData(doc_);
  const HMAP closed = doc_;
  doc_ = 0;
  EXPECT_EQ(mapGetPaintControlMapHandle(paint), 0);
  EXPECT_EQ(mapGetPaintControlMapHandle(loose), 0);
  EXPECT_EQ(mapSetPaintControlProjection(paint, 28401), 1);  // no region to redo
  (void)closed;
  mapFreePaintControl(paint);
  mapFreePaintControl(paint);  // no longer listed: ignored
  mapFreePaintControl(loose);
}

}  // namespace
}  // namespace kst
