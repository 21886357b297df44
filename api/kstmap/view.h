/* The view of a document as a host reads and changes it: picture and pixel
   sizes, the visual type, the selection marking, turn, scale and region,
   the background and print colours, brightness, contrast and fill
   intensity, the colours of the document's maps, the coordinate grid, the
   paint step, and free-standing paint contexts bound to a document.
   A null or unlisted document gives the failure result named at each
   function and changes nothing. The settings take no lock: a host that
   paints one document from several threads orders these calls itself. */
#ifndef KSTMAP_VIEW_H
#define KSTMAP_VIEW_H

#include "../kstdefs.h"
#include "parms.h"

KST_BEGIN_DECLS

/* A paint context: a view with its own scale, region, projection and
   picture memory, bound to a document. */
typedef intptr_t HPAINT;

/* ---- picture size and colours of the main map ---- */

/* The picture width or height of the whole region at the current scale, in
   pixels: 0x7FFFFFFF from 2147483647 up; 0 for a null document. */
KST_API int mapGetPictureWidth(HMAP hMap);
KST_API int mapGetPictureHeight(HMAP hMap);
/* Both sizes (0 and 0 for a null document); nothing when a pointer is
   null. The Pro form gives the exact sizes as reals. */
KST_API void mapGetPictureSize(HMAP hMap, int32_t* width, int32_t* height);
KST_API void mapGetPictureSizePro(HMAP hMap, double* width, double* height);
/* Metres in one picture pixel across and upwards; 0.0 for null. */
KST_API double mapGetPixelWidth(HMAP hMap);
KST_API double mapGetPixelHeight(HMAP hMap);
/* Colour `index` of the main map's corrected palette, 0 when the index
   (taken as unsigned) is not below the colour count; 0 for null. */
KST_API COLORREF mapGetMapColor(HMAP hMap, int index);
KST_API int mapGetColorCount(HMAP hMap);
/* No system palette is kept: always 0. */
KST_API HANDLE mapGetMapPalette(void);

/* ---- selection marking and visual type ---- */

/* The process-wide selection marking type (0: selected lines and areas are
   marked by a plain line of the marking colour; other values: by their own
   signs): the previous, the current type. */
KST_API int mapSetSelectType(int type);
KST_API int mapGetSelectType(void);
/* The document's light selection flag: the value set, the flag; 0 for
   null. */
KST_API int mapSetLiteSelect(HMAP hMap, int flag);
KST_API int mapGetLiteSelect(HMAP hMap);
/* Thickness of the selection lines: 1..8000 is stored, anything else as
   500; the previous thickness, 0 for null. */
KST_API int mapSetSelectLineThick(HMAP hMap, int thick);
/* The search context that decides which objects of the main map are
   painted: Set takes the conditions of the given context (the view
   selection stays bound to the main map); Get copies the view selection
   into the given context: 1, 0 for a null argument. */
KST_API void mapSetViewSelect(HMAP hMap, HSELECT select);
KST_API int mapGetViewSelect(HMAP hMap, HSELECT select);
/* The visual type of the document's paint context; Set returns the
   previous one. 0 for null. */
KST_API int mapGetViewType(HMAP hMap);
KST_API int mapSetViewType(HMAP hMap, int type);

/* ---- turn, scale and region ---- */

/* Turns the picture by the angle (radians; below 0.001 in size switches
   the turn off; a new angle within the tolerance of the one in force is
   refused) and recomputes the region: the angle in force; 0.0 for null. */
KST_API double mapSetupTurn(HMAP hMap, double angle, double tolerance);
KST_API int mapTurnIsActive(HMAP hMap);
KST_API double mapGetTurnAngle(HMAP hMap);
/* Sets the scale denominator so that the picture point (*x, *y) keeps its
   map point; the point is written back corrected (a null pointer counts
   as 0). 1, or 0 with nothing changed for a scale out of range or null. */
KST_API int mapSetViewScale(HMAP hMap, int32_t* x, int32_t* y, float scale);
/* Multiplies the draw factor in the same way. */
KST_API int mapChangeViewScale(HMAP hMap, int32_t* x, int32_t* y, float factor);
/* The show scale denominator (as a real, as an integer); 0 for null. */
KST_API float mapGetViewScale(HMAP hMap);
KST_API int mapGetShowScale(HMAP hMap);
/* The exact display scale; Set returns the one in force afterwards. 0.0
   for null. */
KST_API double mapGetRealShowScale(HMAP hMap);
KST_API double mapSetRealShowScale(HMAP hMap, double scale);
/* The draw factor over the map scale; 1.0 for null. */
KST_API double mapGetDrawScale(HMAP hMap);
/* The process-wide scale method of signs (non-zero: signs of enlarged
   views grow with the whole view factor): the previous, the current
   method. */
KST_API int mapSetScaleMethod(int method);
KST_API int mapGetScaleMethod(void);
/* Recomputes the region of the document's view: 1; 0 for null. */
KST_API int mapSetRegion(HMAP hMap);

/* ---- colours of the document ---- */

/* The background colour of painting, the back colour of printing: the
   colour (Set: the value stored); 0xFFFFFF for null. */
KST_API COLORREF mapGetBackColor(HMAP hMap);
KST_API COLORREF mapSetBackColor(HMAP hMap, COLORREF colour);
KST_API COLORREF mapGetBackPrintColor(HMAP hMap);
KST_API COLORREF mapSetBackPrintColor(HMAP hMap, COLORREF colour);
/* Brightness and contrast of the main map, -16..16 (Set: clamped, the
   value stored); 0 for null. */
KST_API int mapGetBright(HMAP hMap);
KST_API int mapSetBright(HMAP hMap, int value);
KST_API int mapGetContrast(HMAP hMap);
KST_API int mapSetContrast(HMAP hMap, int value);
/* Fill intensity of areas in percent; Set returns 1. 0 for null. */
KST_API int mapGetIntensity(HMAP hMap);
KST_API int mapSetIntensity(HMAP hMap, int percent);
/* The transparent-square value; Set returns the value stored. 0 for
   null. */
KST_API int mapGetTransparentSquare(HMAP hMap);
KST_API int mapSetTransparentSquare(HMAP hMap, int value);

/* ---- colours of a map of the document ----
   The site is 0 or the document itself for the main map, else a user map
   of the document; a site naming no map gives 0. */
KST_API int mapGetSiteBright(HMAP hMap, HSITE site);
KST_API int mapGetSiteContrast(HMAP hMap, HSITE site);
KST_API int mapSetSiteBright(HMAP hMap, HSITE site, int value);
KST_API int mapSetSiteContrast(HMAP hMap, HSITE site, int value);
KST_API int mapGetSiteColorsCount(HMAP hMap, HSITE site);
/* Copies count colours (at most 256) of the map's corrected palette, or of
   its base colours: 1, also for count 0; 0 for a null buffer or a negative
   count. */
KST_API int mapGetSitePalette(HMAP hMap, HSITE site, COLORREF* buffer, int count);
KST_API int mapGetSiteColors(HMAP hMap, HSITE site, COLORREF* buffer, int count);
/* New base colours (1 to 32000; another count changes nothing), the map's
   brightness and contrast applied again: 1. */
KST_API int mapSetSiteColors(HMAP hMap, HSITE site, COLORREF* colours, int count);
/* The classifier's palette `number` (from 1) as the map's colours: 1, or
   0 for a palette the classifier lacks. */
KST_API int mapSetSitePaletteByNumber(HMAP hMap, HSITE site, int number);
KST_API int mapGetSitePaletteNumber(HMAP hMap, HSITE site);
/* The palettes of the map's classifier; 0 while the map is closed. */
KST_API int mapGetSitePaletteCount(HMAP hMap, HSITE site);

/* ---- grid ---- */

/* 0 when the grid is off, -1 when it is drawn under the map, 1 over it. */
KST_API int mapIsGridActive(HMAP hMap);
/* 0 switches the grid off (the under flag stays); below 0 it is drawn
   under the map, above 0 over it. The state stored; 0 for null. */
KST_API int mapSetGridActive(HMAP hMap, int value);
/* The step of the last grid painting (metres); 0.0 for null. */
KST_API double mapGetGridStep(HMAP hMap);
/* The grid parameters: GRIDPARM is the first 32 bytes of GRIDPARMEX;
   setting it clears the grid origin. 1; 0 for a null argument. */
KST_API int mapGetGridParm(HMAP hMap, GRIDPARM* parm);
KST_API int mapGetGridParmEx(HMAP hMap, GRIDPARMEX* parm);
KST_API int mapSetGridParm(HMAP hMap, GRIDPARM* parm);
KST_API int mapSetGridParmEx(HMAP hMap, GRIDPARMEX* parm);

/* ---- paint step ---- */

/* Milliseconds between intermediate copies of a painting to its window
   and polls of the stop callback: below 0 or 1 is stored as 330, 0 copies
   nothing before the end. Set returns the previous step; 0 for null. */
KST_API int mapSetPaintStep(HMAP hMap, int step);
KST_API int mapSetPaintStepEx(HMAP hMap, int step);
KST_API int mapGetPaintStep(HMAP hMap);
KST_API int mapGetPaintStepEx(HMAP hMap);

/* ---- paint contexts ---- */

/* A new paint context bound to the document, with its visual type, print
   colour, relief shading, base scale and display projection (without a
   document, the defaults). Freed by mapFreePaintControl. */
KST_API HPAINT mapCreatePaintControl(HMAP hMap);
/* Destroys a context made by mapCreatePaintControl; anything else is
   ignored. */
KST_API void mapFreePaintControl(HPAINT paint);
/* The document the context is bound to; 0 for null or when that document
   is closed. */
KST_API HMAP mapGetPaintControlMapHandle(HPAINT paint);
/* Binds the context to another document: 1; 0 for a null context. */
KST_API int mapSetPaintControlMapHandle(HPAINT paint, HMAP hMap);
/* The device context of the context's picture, made when needed; 0 for
   null or when the picture cannot be made. */
KST_API HDC mapGetPaintControlDC(HPAINT paint);
/* The display projection of an EPSG code for the context (and the region
   of its document recomputed): 1 projected, 2 geographic; 0 for an unknown
   code, a system the view refuses or a null context. */
KST_API int mapSetPaintControlProjection(HPAINT paint, int code);

KST_END_DECLS

#endif /* KSTMAP_VIEW_H */
