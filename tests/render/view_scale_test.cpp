/*
 * Checks the view-scale functions, which turn a requested magnification or display scale into a
 * corrected factor on a TMapMetric, and the functions that round a scale to a standard table. Most
 * tests build a view with ViewOf, pass it with a TScaleBands and a Document's hooks to one setter,
 * then read the draw scale, the show scale and any moved point back. Several tests chain calls on
 * one view, so each expectation rests on the state the previous call left.
 */
#include "render/kst_view_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kstmap.h"
#include "render/kst_render_seams.h"

namespace {

using namespace kst;

// A document that counts its region recomputations.
struct Document {
  int regions = 0;
  // The hook captures this, so it counts into the object it was built in. A copied Document would
  // still count into the original. The second member stays empty, which leaves the web-layer hook
  // unset.
  ViewScaleDocument access{[this] { ++regions; }, {}};
};

// The show scale is the map scale divided by the draw factor, so the mapScale given here fixes the
// numbers expected later: 100000 at factor 2 shows as 50000.
TMapMetric ViewOf(int mapScale) {
  TMapMetric view;
  DFRAME frame{0, 0, 1000, 2000};
  view.InitRegion(&frame, mapScale);
  return view;
}

TEST(ViewScale, SetViewScaleCorrectsTheFactors) {
  // The horizontal factor is held in 1e-5 to 10000 first, then the vertical one is held between
  // half and twice the corrected horizontal one. So {4, 1} gives v = 2, {1, 3} gives v = 2, and
  // {0, 0} gives h = 1e-5 and then v = 5e-6. NaN ends at the lower limit in either place.
  struct Case {
    double h, v, expectH, expectV;
  } cases[] = {
      {20000, 20000, 10000, 10000}, {4, 1, 4, 2},   {1, 0, 1, 0.5},     {1, 3, 1, 2},
      {0, 0, 1e-5, 5e-6},           {1, -4, 1, 0.5}, {std::nan(""), 1, 1e-5, 2e-5},
      {2, std::nan(""), 2, 1},      {1, 1.5, 1, 1.5},
  };
  for (const Case& c : cases) {
    TMapMetric view = ViewOf(1000);
    TScaleBands bands;
    Document doc;
    // The factors are passed as variables because SetViewScale writes the corrected values back
    // into them.
    double h = c.h, v = c.v;
    SetViewScale(view, bands, h, v, doc.access);
    EXPECT_DOUBLE_EQ(h, c.expectH) << c.h << " " << c.v;
    EXPECT_DOUBLE_EQ(v, c.expectV) << c.h << " " << c.v;
    EXPECT_DOUBLE_EQ(view.GetDrawScale(), c.expectH);
    EXPECT_EQ(doc.regions, 1);
  }
}

TEST(ViewScale, ShowScaleAndBands) {
  TMapMetric view = ViewOf(100000);
  TScaleBands bands;
  EXPECT_EQ(bands.Lower[0], 7);
  EXPECT_EQ(bands.Upper[1], 7);
  Document doc;
  double h = 2, v = 2;
  // 100000 / 2 = 50000. This value sits exactly on a band step, so lower and upper come out equal;
  // 30000 in the table below lies between two steps and gets the neighbours 5 and 6.
  EXPECT_EQ(SetViewScale(view, bands, h, v, doc.access), 50000);
  EXPECT_EQ(view.GetShowScale(), 50000);
  EXPECT_EQ(bands.Lower[0], 6);
  EXPECT_EQ(bands.Upper[0], 6);
  EXPECT_EQ(bands.Lower[1], 12);
  EXPECT_EQ(bands.Upper[1], 12);

  struct Case {
    int show, lower0, upper0, lower1, upper1;
  } cases[] = {
      {30000, 5, 6, 11, 12},  {1, 0, 0, 0, 0},       {0, 0, 0, 0, 0},
      {999, 0, 1, 6, 7},      {50000000, 15, 15, 15, 15}, {700000, 9, 10, 15, 15},
  };
  for (const Case& c : cases) {
    SetScaleBands(bands, c.show);
    EXPECT_EQ(bands.Lower[0], c.lower0) << c.show;
    EXPECT_EQ(bands.Upper[0], c.upper0) << c.show;
    EXPECT_EQ(bands.Lower[1], c.lower1) << c.show;
    EXPECT_EQ(bands.Upper[1], c.upper1) << c.show;
  }

  // A show scale beyond the integer range is held at its end.
  TMapMetric big = ViewOf(2000000000);
  // 2000000000 / 1e-5 is 2e14, far beyond INT32_MAX.
  h = 1e-5, v = 1e-5;
  EXPECT_EQ(SetViewScale(big, bands, h, v, doc.access), INT32_MAX);
}

TEST(ViewScale, ChangeViewScaleKeepsThePoint) {
  TMapMetric view = ViewOf(10000);
  TScaleBands bands;
  Document doc;
  int32_t x = 100, y = 50;
  // The multiplier applies to the current factor, 1 * 2 = 2, and the point is scaled by the same
  // ratio, so it stays on the same place of the picture.
  EXPECT_EQ(ChangeViewScale(view, bands, x, y, 2.0f, doc.access), 1);
  EXPECT_EQ(view.GetDrawScale(), 2);
  EXPECT_EQ(view.GetShowScale(), 5000);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 100);

  // Beyond 1000 (not the 10000 of SetViewScale): refused, nothing changes.
  x = 7, y = 9;
  // Taken after the accepted call, so the later checks count only what the refused calls and the
  // tiny multiplier add.
  const int regions = doc.regions;
  // The limit is tested on the product, not on the multiplier: 2 * 750 = 1500 is over 1000.
  EXPECT_EQ(ChangeViewScale(view, bands, x, y, 750.0f, doc.access), 0);
  EXPECT_EQ(ChangeViewScale(view, bands, x, y, std::nanf(""), doc.access), 0);
  EXPECT_EQ(ChangeViewScale(view, bands, x, y, std::numeric_limits<float>::infinity(), doc.access), 0);
  EXPECT_EQ(view.GetDrawScale(), 2);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(doc.regions, regions);

  // A tiny multiplier only rescales the point and recomputes the region.
  x = 300, y = 41;
  // The point is divided by the current factor 2, so 300 becomes 150 and 41 becomes 20, the half
  // being dropped. The factor itself stays at 2.
  EXPECT_EQ(ChangeViewScale(view, bands, x, y, 0.0f, doc.access), 1);
  EXPECT_EQ(x, 150);
  EXPECT_EQ(y, 20);
  EXPECT_EQ(view.GetDrawScale(), 2);
  EXPECT_EQ(doc.regions, regions + 1);
}

TEST(ViewScale, DisplayScales) {
  TMapMetric view = ViewOf(100000);
  TScaleBands bands;
  Document doc;
  // The result is the scale reached, not the one asked for: 100000 / 25000 gives the factor 4,
  // while the request for 0 below ends at 10.
  EXPECT_DOUBLE_EQ(SetRealShowScale(view, bands, 25000, doc.access), 25000);
  EXPECT_EQ(view.GetDrawScale(), 4);
  EXPECT_DOUBLE_EQ(SetRealShowScale(view, bands, 0, doc.access), 100000 / 10000.0);  // factor held at 10000
  EXPECT_DOUBLE_EQ(SetRealShowScale(view, bands, std::nan(""), doc.access), 10);

  // Unlike SetRealShowScale, this returns the show scale that was in force before the call. The 10
  // is left by the NaN call above, and the next call returns the 50000 set here, so these lines
  // can't be reordered.
  EXPECT_EQ(SetShowScale(view, bands, 50000, doc.access), 10);
  EXPECT_EQ(view.GetShowScale(), 50000);
  EXPECT_EQ(SetShowScale(view, bands, 0, doc.access), 50000);  // acts as 1
  EXPECT_EQ(view.GetDrawScale(), 10000);
  EXPECT_EQ(view.GetShowScale(), 10);

  // A map scale below 2 takes the display scale itself as the factor.
  TMapMetric unit = ViewOf(1);
  SetShowScale(unit, bands, 3, doc.access);
  EXPECT_EQ(unit.GetDrawScale(), 3);
  EXPECT_DOUBLE_EQ(GetRealShowScale(unit), 1.0 / 3);
}

TEST(ViewScale, SetViewScaleAtAPoint) {
  TMapMetric view = ViewOf(100000);
  TScaleBands bands;
  Document doc;
  int32_t x = 100, y = 40;
  // The factor becomes 100000 / 50000 = 2 and the point is multiplied by new factor over old. The
  // next call goes back to factor 1 and so brings x from 200 to 100.
  EXPECT_EQ(SetViewScaleAt(view, bands, x, y, 50000, doc.access), 1);
  EXPECT_EQ(view.GetDrawScale(), 2);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 80);
  // s <= 0 (and NaN) means the factor 1.
  EXPECT_EQ(SetViewScaleAt(view, bands, x, y, -5, doc.access), 1);
  EXPECT_EQ(view.GetDrawScale(), 1);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(SetViewScaleAt(view, bands, x, y, std::nan(""), doc.access), 1);
  EXPECT_EQ(view.GetDrawScale(), 1);
  // Factors outside [1e-5, 10000]: refused.
  EXPECT_EQ(SetViewScaleAt(view, bands, x, y, 5, doc.access), 0);
  EXPECT_EQ(SetViewScaleAt(view, bands, x, y, 1e12, doc.access), 0);
  EXPECT_EQ(view.GetDrawScale(), 1);

  // A picture that would outgrow the integer frame is refused.
  TMapMetric wide;
  DFRAME frame{0, 0, 10000000, 10000000};
  wide.InitRegion(&frame, 1000);  // 3e7 pixels across at factor 1
  int32_t px = 1, py = 1;
  EXPECT_EQ(SetViewScaleAt(wide, bands, px, py, 10, doc.access), 0);  // factor 100: 3e9 pixels
  EXPECT_EQ(SetViewScaleAt(wide, bands, px, py, 100, doc.access), 1);  // factor 10: 3e8 pixels

  // A tiled web layer snaps the scale first.
  Document web;
  // The hook returns 1 to say that it supplied a scale; the 30000 asked for is then replaced by
  // 25000.
  web.access.tiledWebScale = [](double, double& snapped) {
    snapped = 25000;
    return 1;
  };
  x = 10, y = 10;
  EXPECT_EQ(SetViewScaleAt(view, bands, x, y, 30000, web.access), 1);
  EXPECT_EQ(view.GetShowScale(), 25000);
}

TEST(ViewScale, RoundingToStandardScales) {
  // The nearer table entry wins and a tie goes to the smaller one: 75000 lies midway between 50000
  // and 100000 and gives 50000, 75001 gives 100000. Values past either end take the end entry, NaN
  // takes the first. The 1e300 rows lie outside the integer range, so they must be caught before
  // any conversion to int.
  struct Case {
    double scale;
    int rounded;
  } cases[] = {
      {7, 5},       {8, 10},       {37, 25},  {38, 50},   {0.95, 1},      {400000000, 320000000},
      {1, 1},       {1.4, 1},      {1.5, 1},  {3, 2},     {3.9, 5},       {-100, 1},
      {75000, 50000}, {75001, 100000}, {240000000, 160000000}, {240000001, 320000000},
      {std::nan(""), 1}, {1e300, 320000000}, {-1e300, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundToScaleList(c.scale), c.rounded) << c.scale;
    EXPECT_EQ(mapScaleToRoundScale(c.scale), c.rounded) << c.scale;
    EXPECT_EQ(mapScaleToRoundScaleEx(0, c.scale), c.rounded) << c.scale;
    EXPECT_DOUBLE_EQ(mapScaleToRoundScaleReal(0, c.scale), c.rounded) << c.scale;
  }
  EXPECT_EQ(GetNewShowScale(30000), 25000);
  // Every entry rounds to itself.
  for (int i = 1; i <= mapScaleTableCount(); ++i)
    EXPECT_EQ(mapScaleToRoundScale(mapScaleTableItem(i)), mapScaleTableItem(i));
}

TEST(ViewScale, TableItems) {
  EXPECT_EQ(mapScaleTableCount(), 27);
  // Numbering starts at 1. Numbers below it give the first entry and numbers above the count give
  // the last, so no index fails.
  EXPECT_EQ(mapScaleTableItem(0), 1);
  EXPECT_EQ(mapScaleTableItem(-7), 1);
  EXPECT_EQ(mapScaleTableItem(5), 25);
  EXPECT_EQ(mapScaleTableItem(14), 25000);
  EXPECT_EQ(mapScaleTableItem(27), 320000000);
  EXPECT_EQ(mapScaleTableItem(28), 320000000);
}

TEST(ViewScale, DocumentsWithATiledWebLayer) {
  // Static storage lets the lambda below read it without a capture.
  static const HMAP kDocument = 0x1234;
  WebScaleAccess access;
  access.tiledWebScale = [](HMAP document, double, double& snapped) {
    // Returning 0 declines the document, and the rounding then falls back to the table, as the
    // call with kDocument + 1 shows.
    if (document != kDocument) return 0;
    snapped = 17055.7;
    return 1;
  };
  InstallWebScaleAccess(access);
  EXPECT_EQ(mapScaleToRoundScaleEx(kDocument, 20000), 17055);
  EXPECT_DOUBLE_EQ(mapScaleToRoundScaleReal(kDocument, 20000), 17055.8);
  EXPECT_EQ(mapScaleToRoundScaleEx(kDocument + 1, 20000), 25000);
  EXPECT_EQ(mapScaleToRoundScaleEx(0, 20000), 25000);
  // The installed access outlives this test, so it is replaced by an empty one; otherwise later
  // roundings in the same process could still reach the hook.
  InstallWebScaleAccess(WebScaleAccess{});
  EXPECT_EQ(mapScaleToRoundScaleEx(kDocument, 20000), 25000);
}

}  // namespace
