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
#include "select/kst_mapselect.h"

namespace kst {
namespace {

using View = test::OpenedDocumentTest;

TEST_F(View, StoredSettingsKeepTheirLimits) {
  struct Case {
    int given, stored;
  };
  // Selection lines: 1..8000 kept, anything else 500; each call answers the
  // value held before it.
  const Case thick[] = {{0, 500}, {8001, 500}, {-7, 500}, {8000, 8000}, {1, 1}, {250, 250}};
  int held = mapSetSelectLineThick(handle_, 500);
  for (const Case& c : thick) {
    EXPECT_EQ(mapSetSelectLineThick(handle_, c.given), held) << c.given;
    held = c.stored;
    EXPECT_EQ(mapSetSelectLineThick(handle_, c.stored), held) << c.given;
  }
  // Paint step: below 0 or 1 is 330, 0 stays 0.
  const Case step[] = {{-5, 330}, {1, 330}, {0, 0}, {2, 2}, {1000, 1000}};
  EXPECT_EQ(mapGetPaintStep(handle_), 330);
  for (const Case& c : step) {
    const int before = mapGetPaintStep(handle_);
    EXPECT_EQ(mapSetPaintStep(handle_, c.given), before) << c.given;
    EXPECT_EQ(mapGetPaintStepEx(handle_), c.stored) << c.given;
  }
  EXPECT_EQ(mapSetPaintStepEx(handle_, -1), 1000);
  EXPECT_EQ(mapGetPaintStep(handle_), 330);

  EXPECT_EQ(mapGetBackColor(handle_), 0xCECECEu);
  EXPECT_EQ(mapSetBackColor(handle_, 0x102030), 0x102030u);
  EXPECT_EQ(mapGetBackColor(handle_), 0x102030u);
  EXPECT_EQ(mapSetBackPrintColor(handle_, 0x405060), 0x405060u);
  EXPECT_EQ(mapGetBackPrintColor(handle_), 0x405060u);
  EXPECT_EQ(mapSetIntensity(handle_, 40), 1);
  EXPECT_EQ(mapGetIntensity(handle_), 40);
  EXPECT_EQ(mapSetTransparentSquare(handle_, 12), 12);
  EXPECT_EQ(mapGetTransparentSquare(handle_), 12);
  EXPECT_EQ(mapSetLiteSelect(handle_, 1), 1);
  EXPECT_EQ(mapGetLiteSelect(handle_), 1);
  const int type = mapGetViewType(handle_);
  EXPECT_EQ(mapSetViewType(handle_, 2), type);
  EXPECT_EQ(mapGetViewType(handle_), 2);
}

TEST_F(View, GridStateAndParameters) {
  EXPECT_EQ(mapIsGridActive(handle_), 0);
  EXPECT_EQ(mapSetGridActive(handle_, -3), -1);
  EXPECT_EQ(mapIsGridActive(handle_), -1);
  GRIDPARMEX ex;
  ASSERT_EQ(mapGetGridParmEx(handle_, &ex), 1);
  EXPECT_EQ(ex.Under, 1);
  // Off leaves the under flag as it was.
  EXPECT_EQ(mapSetGridActive(handle_, 0), 0);
  EXPECT_EQ(mapIsGridActive(handle_), 0);
  ASSERT_EQ(mapGetGridParmEx(handle_, &ex), 1);
  EXPECT_EQ(ex.Under, 1);
  EXPECT_EQ(mapSetGridActive(handle_, 4), 1);
  EXPECT_EQ(mapIsGridActive(handle_), 1);
  ASSERT_EQ(mapGetGridParmEx(handle_, &ex), 1);
  EXPECT_EQ(ex.Under, 0);

  ex.Step = 250, ex.Kind = 3, ex.Color = 0xFF, ex.OriginX = 12.5, ex.OriginY = -7.25;
  ASSERT_EQ(mapSetGridParmEx(handle_, &ex), 1);
  GRIDPARMEX back;
  ASSERT_EQ(mapGetGridParmEx(handle_, &back), 1);
  EXPECT_EQ(std::memcmp(&back, &ex, sizeof ex), 0);
  // The short form stores its 32 bytes exactly and clears the origin.
  GRIDPARM grid;
  grid.Step = 500, grid.Kind = 2, grid.Color = 0x00FF00, grid.Thick = 100, grid.Size = 900, grid.Dash = 1;
  ASSERT_EQ(mapSetGridParm(handle_, &grid), 1);
  GRIDPARM gridBack;
  std::memset(static_cast<void*>(&gridBack), 0xAB, sizeof gridBack);
  ASSERT_EQ(mapGetGridParm(handle_, &gridBack), 1);
  EXPECT_EQ(std::memcmp(&gridBack, &grid, sizeof grid), 0);
  ASSERT_EQ(mapGetGridParmEx(handle_, &back), 1);
  EXPECT_EQ(back.OriginX, 0.0);
  EXPECT_EQ(back.OriginY, 0.0);
  EXPECT_EQ(mapGetGridParm(handle_, nullptr), 0);
  EXPECT_EQ(mapSetGridParmEx(handle_, nullptr), 0);
}

TEST_F(View, ColoursOfTheMainMapAndOfSites) {
  const int count = mapGetColorCount(handle_);
  ASSERT_GT(count, 0);
  EXPECT_EQ(mapGetMapColor(handle_, -1), 0u);
  EXPECT_EQ(mapGetMapColor(handle_, count), 0u);
  EXPECT_EQ(mapGetSiteColorsCount(handle_, 0), count);
  EXPECT_EQ(mapGetSiteColorsCount(handle_, handle_), count);

  COLORREF base[300], shown[300];
  for (COLORREF& c : base) c = 0xDEADBEEF;
  EXPECT_EQ(mapGetSiteColors(handle_, 0, base, 0), 1);  // count 0: nothing copied
  EXPECT_EQ(base[0], 0xDEADBEEFu);
  EXPECT_EQ(mapGetSiteColors(handle_, 0, base, -1), 0);
  EXPECT_EQ(mapGetSiteColors(handle_, 0, nullptr, 4), 0);
  EXPECT_EQ(mapGetSiteColors(handle_, 0, base, 300), 1);  // at most 256 colours
  EXPECT_EQ(base[256], 0xDEADBEEFu);
  EXPECT_EQ(base[0], mapGetMapColor(handle_, 0));

  // Brightness clamps to 16 and changes the corrected palette only.
  EXPECT_EQ(mapSetBright(handle_, 20), 16);
  EXPECT_EQ(mapGetBright(handle_), 16);
  EXPECT_EQ(mapGetSiteBright(handle_, 0), 16);
  EXPECT_EQ(mapSetContrast(handle_, -30), -16);
  EXPECT_EQ(mapGetSiteContrast(handle_, handle_), -16);
  ASSERT_EQ(mapGetSitePalette(handle_, 0, shown, count), 1);
  EXPECT_EQ(shown[0], mapGetMapColor(handle_, 0));
  COLORREF again[300];
  ASSERT_EQ(mapGetSiteColors(handle_, 0, again, count), 1);
  EXPECT_EQ(std::memcmp(again, base, sizeof(COLORREF) * count), 0);
  bool changed = false;
  for (int i = 0; i < count; ++i) changed = changed || shown[i] != base[i];
  EXPECT_TRUE(changed);

  // New base colours keep the corrections.
  COLORREF grey[3] = {0x808080, 0x404040, 0xC0C0C0};
  EXPECT_EQ(mapSetSiteColors(handle_, 0, grey, 3), 1);
  EXPECT_EQ(mapGetSiteColorsCount(handle_, 0), 3);
  EXPECT_EQ(mapGetSiteBright(handle_, 0), 16);
  EXPECT_EQ(mapGetSiteContrast(handle_, 0), -16);
  EXPECT_EQ(mapSetSiteColors(handle_, 0, grey, 0), 1);  // a refused count changes nothing
  EXPECT_EQ(mapGetSiteColorsCount(handle_, 0), 3);
  ASSERT_EQ(mapGetSiteColors(handle_, 0, again, 3), 1);
  EXPECT_EQ(again[1], 0x404040u);

  // The classifier's palette brings its colours back.
  EXPECT_GE(mapGetSitePaletteCount(handle_, 0), 1);
  EXPECT_EQ(mapSetSitePaletteByNumber(handle_, 0, 1), 1);
  EXPECT_EQ(mapGetSitePaletteNumber(handle_, 0), 1);
  EXPECT_EQ(mapGetSiteColorsCount(handle_, 0), count);
  EXPECT_EQ(mapSetSitePaletteByNumber(handle_, 0, 99), 0);

  // A site that is no map of the document.
  int other = 0;
  EXPECT_EQ(mapGetSiteBright(handle_, reinterpret_cast<HSITE>(&other)), 0);
  EXPECT_EQ(mapSetSiteColors(handle_, reinterpret_cast<HSITE>(&other), grey, 3), 0);
  EXPECT_EQ(mapGetSitePalette(handle_, reinterpret_cast<HSITE>(&other), shown, 3), 0);
}

TEST_F(View, ScaleAndTurnKeepThePicturePoint) {
  // The plane point under a picture point, before and after a change.
  auto planeAt = [this](int32_t x, int32_t y) {
    double px = x, py = y;
    mapPictureToPlane(handle_, &px, &py);
    return DOUBLEPOINT{px, py};
  };
  int32_t x = 200, y = 150;
  const DOUBLEPOINT before = planeAt(x, y);
  ASSERT_EQ(mapSetViewScale(handle_, &x, &y, 50000.0f), 1);
  EXPECT_EQ(mapGetShowScale(handle_), 50000);
  EXPECT_FLOAT_EQ(mapGetViewScale(handle_), 50000.0f);
  EXPECT_NEAR(mapGetDrawScale(handle_), 2.0, 1e-9);  // the map is 1:100,000
  EXPECT_NEAR(mapGetRealShowScale(handle_), 50000.0, 1e-6);
  const DOUBLEPOINT after = planeAt(x, y);
  EXPECT_NEAR(after.X, before.X, 0.05);
  EXPECT_NEAR(after.Y, before.Y, 0.05);

  // One pixel across is the pixel width in metres.
  double ax = 5004000, ay = 404000, bx = ax, by = ay + 1000;
  mapPlaneToPicture(handle_, &ax, &ay);
  mapPlaneToPicture(handle_, &bx, &by);
  EXPECT_NEAR(1000.0 / (bx - ax), mapGetPixelWidth(handle_), 1e-9);
  EXPECT_NEAR(mapGetPixelHeight(handle_), mapGetPixelWidth(handle_), 1e-9 * mapGetPixelWidth(handle_) + 1e-12);

  x = 10, y = 20;
  ASSERT_EQ(mapChangeViewScale(handle_, &x, &y, 2.0f), 1);
  EXPECT_EQ(mapGetShowScale(handle_), 25000);
  EXPECT_EQ(mapChangeViewScale(handle_, nullptr, nullptr, 1e9f), 0);  // out of range: nothing changes
  EXPECT_EQ(mapGetShowScale(handle_), 25000);
  EXPECT_NEAR(mapSetRealShowScale(handle_, 30000.0), 30000.0, 1e-6);

  // The picture size follows the scale.
  double w = 0, h = 0;
  mapGetPictureSizePro(handle_, &w, &h);
  int32_t wi = 0, hi = 0;
  mapGetPictureSize(handle_, &wi, &hi);
  EXPECT_EQ(wi, static_cast<int32_t>(w));
  EXPECT_EQ(hi, static_cast<int32_t>(h));
  EXPECT_EQ(mapGetPictureWidth(handle_), wi);
  EXPECT_EQ(mapGetPictureHeight(handle_), hi);
  EXPECT_GT(w, 0);

  // A turn widens the region's picture; below 0.001 it is off again.
  EXPECT_NEAR(mapSetupTurn(handle_, 0.5, 0.0), 0.5, 1e-12);
  EXPECT_EQ(mapTurnIsActive(handle_), 1);
  EXPECT_NEAR(mapGetTurnAngle(handle_), 0.5, 1e-12);
  double tw = 0, th = 0;
  mapGetPictureSizePro(handle_, &tw, &th);
  EXPECT_GT(tw, w);
  EXPECT_EQ(mapSetupTurn(handle_, 0.0, 0.0), 0.0);
  EXPECT_EQ(mapTurnIsActive(handle_), 0);
  EXPECT_EQ(mapSetRegion(handle_), 1);
  mapGetPictureSizePro(handle_, &tw, &th);
  EXPECT_NEAR(tw, w, 1e-6);
}

TEST_F(View, ViewSelectionRoundTrip) {
  TMapSelect given;  // bound to no map
  given.ObjectClear();
  given.ObjectSet(7);
  given.ObjectSelect(1);
  mapSetViewSelect(handle_, reinterpret_cast<HSELECT>(&given));
  TMapSelect copy;
  ASSERT_EQ(mapGetViewSelect(handle_, reinterpret_cast<HSELECT>(&copy)), 1);
  EXPECT_EQ(copy.ObjectCheck(7), 1);
  EXPECT_EQ(copy.ObjectCheck(8), 0);
  EXPECT_EQ(copy.GetMap(), &Doc(handle_)->mainMap.Map());
  EXPECT_EQ(mapGetViewSelect(handle_, 0), 0);
  EXPECT_EQ(mapGetViewSelect(0, reinterpret_cast<HSELECT>(&copy)), 0);
  mapSetViewSelect(handle_, 0);  // nothing
}

TEST_F(View, PictureSizeAtItsLimit) {
  // A draw factor far beyond what the scale setters allow.
  TPaintControl& view = Doc(handle_)->GetPaintControl();
  view.SetDrawScale(1e9, 1e9);
  double w = 0, h = 0;
  mapGetPictureSizePro(handle_, &w, &h);
  ASSERT_GT(w, 2147483647.0);
  EXPECT_EQ(mapGetPictureWidth(handle_), 0x7FFFFFFF);
  EXPECT_EQ(mapGetPictureHeight(handle_), 0x7FFFFFFF);
  int32_t wi = 0, hi = 0;
  mapGetPictureSize(handle_, &wi, &hi);
  EXPECT_EQ(wi, 0x7FFFFFFF);
}

TEST_F(View, PaintContextsBoundToADocument) {
  ASSERT_EQ(mapSetViewType(handle_, 2) >= 0, true);
  mapSetBackPrintColor(handle_, 0x00AA00);
  HPAINT paint = mapCreatePaintControl(handle_);
  ASSERT_NE(paint, 0);
  EXPECT_EQ(mapGetPaintControlMapHandle(paint), handle_);
  TPaintControl& own = Doc(handle_)->GetPaintControl();
  auto* made = reinterpret_cast<TPaintControl*>(paint);
  EXPECT_EQ(made->GetVisualType(), 2);
  EXPECT_EQ(made->GetPrintBackColor(), 0x00AA00u);
  EXPECT_EQ(made->IsGeoSupported(), own.IsGeoSupported());
  EXPECT_EQ(made->GetOwner(), static_cast<void*>(Doc(handle_)));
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
  EXPECT_EQ(mapSetPaintControlMapHandle(loose, handle_), 1);
  EXPECT_EQ(mapGetPaintControlMapHandle(loose), handle_);

  // A closed document is no longer named.
  mapCloseData(handle_);
  handle_ = 0;
  EXPECT_EQ(mapGetPaintControlMapHandle(paint), 0);
  EXPECT_EQ(mapGetPaintControlMapHandle(loose), 0);
  EXPECT_EQ(mapSetPaintControlProjection(paint, 28401), 1);  // no region to redo
  mapFreePaintControl(paint);
  mapFreePaintControl(paint);  // no longer listed: ignored
  mapFreePaintControl(loose);
}

}  // namespace
}  // namespace kst
