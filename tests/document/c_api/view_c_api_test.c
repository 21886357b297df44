/* The view interface from C with null and foreign handles: every getter
   gives its failure value, every setter and painting call does nothing,
   and the process-wide settings keep what is set. */
#include <stdint.h>
#include <string.h>

#include "common/c_check.h"
#include "kstmap.h"

/* Runs one set of checks twice, first with a null document handle and then with the address of a
   local int, so both kinds of bad handle must give the same answers. Output variables start with
   non-zero values, which shows whether a failing call clears them or leaves them alone. After the
   loop come paint controls, including one created without a document, and then settings that take
   no handle. The exit status is 1 if failures is non-zero at the end. */
int main(void) {
  int32_t width = 7, height = 9;
  double realWidth = 7, realHeight = 9;
  COLORREF palette[4] = {1, 2, 3, 4};
  GRIDPARM grid;
  GRIDPARMEX gridEx;
  /* x has two roles: it is passed with y to the view scale calls, and its address serves as the
     foreign handle. That address is readable memory, so merely reading through the handle would
     not crash. */
  int x = 5, y = 6;
  HMAP foreign = (HMAP)&x; /* the address of something that is no document */
  HMAP docs[2];
  int i;
  mapMessageEnable(0);
  docs[0] = 0;
  docs[1] = foreign;

  for (i = 0; i < 2; ++i) {
    HMAP doc = docs[i];
    CHECK(mapGetPictureWidth(doc) == 0);
    CHECK(mapGetPictureHeight(doc) == 0);
    /* The first round leaves zeros here. Without new non-zero values, the second round would pass
       even if the call wrote nothing. */
    width = 7, height = 9;
    mapGetPictureSize(doc, &width, &height);
    CHECK(width == 0 && height == 0);
    realWidth = 7, realHeight = 9;
    mapGetPictureSizePro(doc, &realWidth, &realHeight);
    CHECK(realWidth == 0.0 && realHeight == 0.0);
    /* Only the return from the call is tested; height is not checked afterwards. */
    mapGetPictureSize(doc, NULL, &height); /* nothing, no crash */
    CHECK(mapGetPixelWidth(doc) == 0.0 && mapGetPixelHeight(doc) == 0.0);
    CHECK(mapGetMapColor(doc, 0) == 0 && mapGetColorCount(doc) == 0);

    CHECK(mapSetLiteSelect(doc, 1) == 0 && mapGetLiteSelect(doc) == 0);
    CHECK(mapSetSelectLineThick(doc, 100) == 0);
    CHECK(mapGetViewType(doc) == 0 && mapSetViewType(doc, 1) == 0);

    CHECK(mapSetupTurn(doc, 0.5, 0.0) == 0.0);
    CHECK(mapTurnIsActive(doc) == 0 && mapGetTurnAngle(doc) == 0.0);
    CHECK(mapSetViewScale(doc, &x, &y, 50000.0f) == 0);
    CHECK(mapChangeViewScale(doc, &x, &y, 2.0f) == 0);
    /* Neither variable is reset between rounds, so 5 and 6 must survive both scale calls for both
       handles. */
    CHECK(x == 5 && y == 6);
    CHECK(mapGetViewScale(doc) == 0.0f && mapGetShowScale(doc) == 0);
    CHECK(mapGetRealShowScale(doc) == 0.0 && mapSetRealShowScale(doc, 1000.0) == 0.0);
    /* The failure value here is 1.0, while the scale getters above fail with 0. */
    CHECK(mapGetDrawScale(doc) == 1.0);
    CHECK(mapSetRegion(doc) == 0);

    /* The setter answers with the same white as the getter, not with the 0x123456 passed in, so a
       caller can't take a non-zero result as success. */
    CHECK(mapGetBackColor(doc) == 0xFFFFFF && mapSetBackColor(doc, 0x123456) == 0xFFFFFF);
    CHECK(mapGetBackPrintColor(doc) == 0xFFFFFF && mapSetBackPrintColor(doc, 0x123456) == 0xFFFFFF);
    CHECK(mapGetBright(doc) == 0 && mapSetBright(doc, 3) == 0);
    CHECK(mapGetContrast(doc) == 0 && mapSetContrast(doc, 3) == 0);
    CHECK(mapGetIntensity(doc) == 0 && mapSetIntensity(doc, 50) == 0);
    CHECK(mapGetTransparentSquare(doc) == 0 && mapSetTransparentSquare(doc, 4) == 0);

    CHECK(mapGetSiteBright(doc, 0) == 0 && mapSetSiteBright(doc, 0, 2) == 0);
    CHECK(mapGetSiteContrast(doc, 0) == 0 && mapSetSiteContrast(doc, 0, 2) == 0);
    CHECK(mapGetSiteColorsCount(doc, 0) == 0);
    CHECK(mapGetSitePalette(doc, 0, palette, 4) == 0 && mapGetSiteColors(doc, 0, palette, 4) == 0);
    /* Unlike the size getters, which zero their outputs, the failing palette calls must leave the
       caller's buffer as it was: the first and last entries keep their starting 1 and 4. */
    CHECK(palette[0] == 1 && palette[3] == 4);
    CHECK(mapSetSiteColors(doc, 0, palette, 4) == 0);
    CHECK(mapSetSitePaletteByNumber(doc, 0, 1) == 0);
    CHECK(mapGetSitePaletteNumber(doc, 0) == 0 && mapGetSitePaletteCount(doc, 0) == 0);

    CHECK(mapIsGridActive(doc) == 0 && mapSetGridActive(doc, 1) == 0);
    CHECK(mapGetGridStep(doc) == 0.0);
    CHECK(mapGetGridParm(doc, &grid) == 0 && mapGetGridParmEx(doc, &gridEx) == 0);
    CHECK(mapSetGridParm(doc, &grid) == 0 && mapSetGridParmEx(doc, &gridEx) == 0);

    {
      RECT rect = {0, 0, 10, 10};
      DFRAME frame = {0, 0, 10, 10};
      DOUBLEPOINT point = {0, 0};
      PRINTPARM print;
      memset(&print, 0, sizeof print);
      /* The result of this call is not checked, so it passes by returning. The rectangle is valid,
         which leaves the handle as the bad argument. */
      mapPaint(doc, 0, 0, &rect);
      CHECK(mapPaint95(doc, 0, 0, &rect) == 0 && mapPaint95Ex(doc, 0, 0, &rect, 1) == 0);
      mapPaint95AndSelect(doc, 0, 0, &rect, 0, 0xFF);
      mapPaintSelect95(doc, 0, &rect, 0, 0xFF);
      CHECK(mapPaintByFrame(doc, 0, 0, &frame, 10, 10) == 0);
      CHECK(mapPaintByFramePro(doc, 0, 0, &frame, 10, 10, 0, 0, 0) == 0);
      CHECK(mapPaintObject(doc, 0, &rect, 0) == 0 && mapPaintObject95(doc, 0, &rect, 0) == 0);
      CHECK(mapPaintMapObject95(doc, 0, &rect, 0, 0) == 0);
      CHECK(mapPaintUserObject(doc, 0, &rect, 0, 0, 2) == 0);
      CHECK(mapPaintOffsetUserObject95(doc, 0, &rect, 0, 0, &point, 2) == 0);
      mapPrint(doc, 0, &rect, &print);
      mapView(doc, 1, 0, &point, 2);
      CHECK(mapViewObject(doc, 1, &point, 0, 2) == 0 && mapViewUserObject(doc, 1, &point, 0, 0, 2) == 0);
      CHECK(mapPaintToScriptPro(doc, 1000, 1000, 0, 0, 0) == 0);
    }
    CHECK(mapSetPaintStep(doc, 100) == 0 && mapSetPaintStepEx(doc, 100) == 0);
    /* Reading after the attempt to set 100 shows that the refused step was not kept. */
    CHECK(mapGetPaintStep(doc) == 0 && mapGetPaintStepEx(doc) == 0);
  }
  CHECK(mapGetMapPalette() == 0);

  /* Paint contexts: null and foreign handles are refused or ignored. */
  CHECK(mapGetPaintControlMapHandle(0) == 0);
  CHECK(mapSetPaintControlMapHandle(0, 0) == 0);
  CHECK(mapGetPaintControlDC(0) == 0);
  CHECK(mapSetPaintControlProjection(0, 4326) == 0);
  CHECK(mapGetPaintControlMapHandle((HPAINT)&x) == 0);
  mapFreePaintControl((HPAINT)&x);
  mapFreePaintControl(0);
  {
    /* A null document is accepted here, unlike a null paint handle: the control is still created
       and must be freed below. */
    HPAINT paint = mapCreatePaintControl(0);
    CHECK(paint != 0);
    /* Zero also is the answer for a refused handle; the non-zero check before it shows that here
       it means a control with no document. */
    CHECK(mapGetPaintControlMapHandle(paint) == 0);
    /* No document: no geodetic support, so no projection either. */
    CHECK(mapSetPaintControlProjection(paint, 3857) == 0);
    CHECK(mapSetPaintControlProjection(paint, 1) == 0);
    /* The control has a device context even without a document. This has to be asked before the
       control is freed. */
    CHECK(mapGetPaintControlDC(paint) != 0);
    mapFreePaintControl(paint);
  }

  /* The process-wide settings answer without a document. */
  CHECK(mapSetSelectType(3) == 0);
  CHECK(mapGetSelectType() == 3);
  /* The setter returns the previous value: setting 3 gave 0, and setting 0 gives back 3. This last
     call also restores the starting value. */
  CHECK(mapSetSelectType(0) == 3);
  /* Expecting 0 here relies on nothing having changed the method earlier in the process. */
  CHECK(mapSetScaleMethod(1) == 0);
  CHECK(mapGetScaleMethod() == 1);
  CHECK(mapSetScaleMethod(0) == 1);

  return failures ? 1 : 0;
}
