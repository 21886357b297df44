// The view settings a host reads and changes through a document: picture
// and pixel sizes, colours of the document and of its maps, the coordinate
// grid, turn, scale and region, and free-standing paint contexts bound to a
// document.
#ifndef KST_DOCUMENT_PAINTVIEW_H
#define KST_DOCUMENT_PAINTVIEW_H

#include <cstdint>

#include "document/kst_kestrum.h"

namespace kst {

// ---- picture and colours of the main map ----
// The picture width, height of the whole region at the current scale
// (0x7FFFFFFF from 2147483647 pixels up).
int PictureWidth(TKestrum& doc);
int PictureHeight(TKestrum& doc);
// Both sizes; a null document writes zeros.
void PictureSize(TKestrum* doc, int32_t& width, int32_t& height);
void PictureSize(TKestrum* doc, double& width, double& height);
// Colour `index` of the main map's corrected palette when the index, taken
// as unsigned, is below the colour count; else 0.
COLORREF MapColor(TKestrum& doc, int index);
int MapColorCount(TKestrum& doc);
// The painter's back colour after it is stored.
COLORREF SetBackColor(TKestrum& doc, COLORREF colour);
// Stores the fill intensity of the document's paint context: 1.
int SetIntensity(TKestrum& doc, int percent);

// ---- colours of the map of a site (0 or the document: the main map) ----
// Each gives 0 when the site names no map of the document.
int SiteBright(TKestrum& doc, HSITE site);
int SiteContrast(TKestrum& doc, HSITE site);
int SetSiteBright(TKestrum& doc, HSITE site, int value);
int SetSiteContrast(TKestrum& doc, HSITE site, int value);
int SiteColorsCount(TKestrum& doc, HSITE site);
// Copies count colours (at most 256) of the corrected palette, or with
// base of the base colours: 1 (also for count 0); 0 for a null buffer or a
// negative count.
int SitePalette(TKestrum& doc, HSITE site, COLORREF* buffer, int count, bool base);
// New base colours with the map's brightness and contrast kept: 1, also
// when the count is refused.
int SetSiteColors(TKestrum& doc, HSITE site, const COLORREF* colours, int count);
int SetSitePaletteByNumber(TKestrum& doc, HSITE site, int number);
int SitePaletteNumber(TKestrum& doc, HSITE site);
// The palettes of the map's classifier; 0 while the map is closed.
int SitePaletteCount(TKestrum& doc, HSITE site);

// ---- view selection ----
// Copies the document's view selection into the context: 1.
int CopyViewSelect(TKestrum& doc, TMapSelect& select);

// ---- grid ----
// 0 off, -1 on and drawn under the map, 1 on and drawn over it.
int IsGridActive(TKestrum& doc);
// 0 switches the grid off and leaves the under flag; below 0 the grid goes
// under the map, above 0 over it. The state stored (0, -1 or 1).
int SetGridActive(TKestrum& doc, int value);
// The first 32 bytes of the grid parameters, or all 48: 1.
int GetGridParm(TKestrum& doc, GRIDPARM& parm);
int GetGridParm(TKestrum& doc, GRIDPARMEX& parm);
// Stores the 32 bytes with both origins 0, or all 48: 1.
int SetGridParm(TKestrum& doc, const GRIDPARM& parm);
int SetGridParm(TKestrum& doc, const GRIDPARMEX& parm);

// ---- turn, scale and region of the document's paint context ----
// Turns the view and recomputes the region: the angle in force.
double SetupTurn(TKestrum& doc, double angle, double tolerance);
// The display scale denominator with the picture point (*x, *y) kept on
// its map point (null pointers count as 0 and are not written): 1, or 0
// with nothing changed for a scale out of range.
int SetViewScale(TKestrum& doc, int32_t* x, int32_t* y, float scale);
// The draw factor multiplied the same way.
int ChangeViewScale(TKestrum& doc, int32_t* x, int32_t* y, float factor);
// The real display scale; the one in force afterwards.
double SetRealShowScale(TKestrum& doc, double scale);
// Recomputes the region of the document's paint context: 1.
int SetRegion(TKestrum& doc);

// ---- free-standing paint contexts ----
// A new paint context bound to the document (may be null: the defaults),
// listed until it is freed.
TPaintControl* CreatePaintControl(TKestrum* doc);
// The listed context of a handle, or null.
TPaintControl* FindPaintControl(intptr_t handle);
// Unlists and destroys a listed context; anything else is ignored.
void FreePaintControl(intptr_t handle);
// The document a context is bound to (0 when that document is closed).
HMAP PaintControlDocument(TPaintControl& paint);
// Rebinds the context: 1.
int SetPaintControlDocument(TPaintControl& paint, HMAP doc);
// The device context of the context's DIB, made first when needed; 0 when
// it cannot be.
HDC PaintControlDC(TPaintControl& paint);
// The display projection of an EPSG code, and the region of the bound
// document recomputed with it: the code's kind (1 projected, 2
// geographic), or 0 for an unknown code or a system the view refuses.
int SetPaintControlProjection(TPaintControl& paint, int code);

}  // namespace kst

#endif
