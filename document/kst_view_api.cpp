// Exported view settings of a document and free-standing paint contexts.
#include "classifier/kst_rsc_fonts.h"
#include "document/kst_doclist.h"
#include "document/kst_paintview.h"
#include "kstmap/view.h"
#include "platform/kst_guard.h"
#include "render/kst_select_type.h"
#include "render/kst_view_scale.h"

using kst::Doc;
using kst::FindPaintControl;

namespace {
// Dereferences the document without a test, so each use stands behind Doc(hMap) as the condition
// of its guard, which comes before the expression.
kst::TPaintControl& View(HMAP hMap) { return Doc(hMap)->GetPaintControl(); }
// A plain cast with no lookup: the handle is the selection's address, and callers test it for null
// before dereferencing.
kst::TMapSelect* SelectOf(HSELECT select) { return reinterpret_cast<kst::TMapSelect*>(select); }
}  // namespace

extern "C" {

// ---- picture size and colours of the main map ----

KST_API int mapGetPictureWidth(HMAP hMap) { return KST_TRY(0, Doc(hMap), kst::PictureWidth(*Doc(hMap))); }
KST_API int mapGetPictureHeight(HMAP hMap) { return KST_TRY(0, Doc(hMap), kst::PictureHeight(*Doc(hMap))); }
// Only the two result pointers are tested, and with either one null neither size is asked for. The
// document goes on as a pointer, so a handle without a document is left to PictureSize.
KST_API void mapGetPictureSize(HMAP hMap, int32_t* width, int32_t* height) {
  KST_TRY_VOID(width && height, kst::PictureSize(Doc(hMap), *width, *height));
}
// The type of the references picks the double form of PictureSize here.
KST_API void mapGetPictureSizePro(HMAP hMap, double* width, double* height) {
  KST_TRY_VOID(width && height, kst::PictureSize(Doc(hMap), *width, *height));
}
// 0.0 for a handle without a document, so test the result before dividing by it.
KST_API double mapGetPixelWidth(HMAP hMap) { return KST_TRY(0.0, Doc(hMap), View(hMap).GetHorMetInPix()); }
KST_API double mapGetPixelHeight(HMAP hMap) { return KST_TRY(0.0, Doc(hMap), View(hMap).GetVerMetInPix()); }
// The fallback 0 is also the value of black, so the result alone does not tell a missing document
// from a black entry.
KST_API COLORREF mapGetMapColor(HMAP hMap, int index) {
  return KST_TRY(COLORREF{0}, Doc(hMap), kst::MapColor(*Doc(hMap), index));
}
KST_API int mapGetColorCount(HMAP hMap) { return KST_TRY(0, Doc(hMap), kst::MapColorCount(*Doc(hMap))); }
// Answers 0 without looking at a document.
KST_API HANDLE mapGetMapPalette(void) { return 0; }

// ---- selection marking and visual type ----

KST_API int mapSetSelectType(int type) { return KST_TRY(0, true, kst::SetSelectType(type)); }
// Takes no document, so the guard's condition is simply true; the marking type is not a setting of
// one document.
KST_API int mapGetSelectType(void) { return KST_TRY(0, true, kst::GetSelectType()); }
KST_API int mapSetLiteSelect(HMAP hMap, int flag) { return KST_TRY(0, Doc(hMap), Doc(hMap)->SetLiteSelect(flag)); }
KST_API int mapGetLiteSelect(HMAP hMap) { return KST_TRY(0, Doc(hMap), Doc(hMap)->GetLiteSelect()); }
KST_API int mapSetSelectLineThick(HMAP hMap, int thick) {
  return KST_TRY(0, Doc(hMap), View(hMap).SetSelectLineThick(thick));
}
// Both handles are needed, as document and selection are each passed on by dereferencing.
KST_API void mapSetViewSelect(HMAP hMap, HSELECT select) {
  KST_TRY_VOID(Doc(hMap) && select, Doc(hMap)->SetViewSelect(*SelectOf(select)));
}
KST_API int mapGetViewSelect(HMAP hMap, HSELECT select) {
  return KST_TRY(0, Doc(hMap) && select, kst::CopyViewSelect(*Doc(hMap), *SelectOf(select)));
}
// The visual type, like the select line thickness, is kept in the document's paint control, while
// the lite select flag is asked of the document itself.
KST_API int mapGetViewType(HMAP hMap) { return KST_TRY(0, Doc(hMap), View(hMap).GetVisualType()); }
KST_API int mapSetViewType(HMAP hMap, int type) { return KST_TRY(0, Doc(hMap), View(hMap).SetVisualType(type)); }

// ---- turn, scale and region ----

KST_API double mapSetupTurn(HMAP hMap, double angle, double tolerance) {
  return KST_TRY(0.0, Doc(hMap), kst::SetupTurn(*Doc(hMap), angle, tolerance));
}
KST_API int mapTurnIsActive(HMAP hMap) { return KST_TRY(0, Doc(hMap), View(hMap).TurnIsActive()); }
KST_API double mapGetTurnAngle(HMAP hMap) { return KST_TRY(0.0, Doc(hMap), View(hMap).GetTurnAngle()); }
// x and y go on untested, unlike the pointers of mapGetPictureSize; SetViewScale receives them as
// the caller gave them.
KST_API int mapSetViewScale(HMAP hMap, int32_t* x, int32_t* y, float scale) {
  return KST_TRY(0, Doc(hMap), kst::SetViewScale(*Doc(hMap), x, y, scale));
}
// Takes a factor where mapSetViewScale takes the scale itself.
KST_API int mapChangeViewScale(HMAP hMap, int32_t* x, int32_t* y, float factor) {
  return KST_TRY(0, Doc(hMap), kst::ChangeViewScale(*Doc(hMap), x, y, factor));
}
// A float holds whole numbers exactly only up to 16777216, so a scale of 16777217 comes back as
// 16777216; mapGetShowScale gives the same value without this rounding.
KST_API float mapGetViewScale(HMAP hMap) {
  return KST_TRY(0.0f, Doc(hMap), static_cast<float>(View(hMap).GetShowScale()));
}
KST_API int mapGetShowScale(HMAP hMap) { return KST_TRY(0, Doc(hMap), View(hMap).GetShowScale()); }
KST_API double mapGetRealShowScale(HMAP hMap) { return KST_TRY(0.0, Doc(hMap), kst::GetRealShowScale(View(hMap))); }
// The setter works on the whole document, while the getter needs only its paint control.
KST_API double mapSetRealShowScale(HMAP hMap, double scale) {
  return KST_TRY(0.0, Doc(hMap), kst::SetRealShowScale(*Doc(hMap), scale));
}
// The fallback is 1.0, not 0 as for the other scales, so a caller that multiplies or divides by it
// is left with an unchanged value.
KST_API double mapGetDrawScale(HMAP hMap) { return KST_TRY(1.0, Doc(hMap), View(hMap).GetDrawScale()); }
// Like the marking type, the method has no document argument and is not set for one document
// alone.
KST_API int mapSetScaleMethod(int method) { return KST_TRY(0, true, kst::SetSignScaleMethod(method)); }
KST_API int mapGetScaleMethod(void) { return KST_TRY(0, true, kst::SignScaleMethod()); }
KST_API int mapSetRegion(HMAP hMap) { return KST_TRY(0, Doc(hMap), kst::SetRegion(*Doc(hMap))); }

// ---- colours of the document ----

KST_API COLORREF mapGetBackColor(HMAP hMap) {
  // White is the fallback of the background calls, so white can mean either a white background or
  // a missing document.
  return KST_TRY(COLORREF{0xFFFFFF}, Doc(hMap), Doc(hMap)->GetBackColor());
}
KST_API COLORREF mapSetBackColor(HMAP hMap, COLORREF colour) {
  return KST_TRY(COLORREF{0xFFFFFF}, Doc(hMap), kst::SetBackColor(*Doc(hMap), colour));
}
// The print background is held by the paint control and the other by the document: two separate
// values, read from two places.
KST_API COLORREF mapGetBackPrintColor(HMAP hMap) {
  return KST_TRY(COLORREF{0xFFFFFF}, Doc(hMap), View(hMap).GetPrintBackColor());
}
KST_API COLORREF mapSetBackPrintColor(HMAP hMap, COLORREF colour) {
  return KST_TRY(COLORREF{0xFFFFFF}, Doc(hMap), View(hMap).SetPrintBackColor(colour));
}
// Same helper as mapGetSiteBright with site 0, so both calls give one value; the setter and the
// contrast pair follow the same pattern.
KST_API int mapGetBright(HMAP hMap) { return KST_TRY(0, Doc(hMap), kst::SiteBright(*Doc(hMap), 0)); }
KST_API int mapSetBright(HMAP hMap, int value) {
  return KST_TRY(0, Doc(hMap), kst::SetSiteBright(*Doc(hMap), 0, value));
}
KST_API int mapGetContrast(HMAP hMap) { return KST_TRY(0, Doc(hMap), kst::SiteContrast(*Doc(hMap), 0)); }
KST_API int mapSetContrast(HMAP hMap, int value) {
  return KST_TRY(0, Doc(hMap), kst::SetSiteContrast(*Doc(hMap), 0, value));
}
KST_API int mapGetIntensity(HMAP hMap) { return KST_TRY(0, Doc(hMap), View(hMap).GetFillIntensity()); }
// Set through the document, though the value is read straight from the paint control.
KST_API int mapSetIntensity(HMAP hMap, int percent) {
  return KST_TRY(0, Doc(hMap), kst::SetIntensity(*Doc(hMap), percent));
}
KST_API int mapGetTransparentSquare(HMAP hMap) { return KST_TRY(0, Doc(hMap), View(hMap).GetTransparentSquare()); }
KST_API int mapSetTransparentSquare(HMAP hMap, int value) {
  return KST_TRY(0, Doc(hMap), View(hMap).SetTransparentSquare(value));
}

// ---- colours of a map of the document ----

KST_API int mapGetSiteBright(HMAP hMap, HSITE site) { return KST_TRY(0, Doc(hMap), kst::SiteBright(*Doc(hMap), site)); }
// Only the document is tested in this group; the site handle goes on as given and is resolved by
// the called function.
KST_API int mapGetSiteContrast(HMAP hMap, HSITE site) {
  return KST_TRY(0, Doc(hMap), kst::SiteContrast(*Doc(hMap), site));
}
KST_API int mapSetSiteBright(HMAP hMap, HSITE site, int value) {
  return KST_TRY(0, Doc(hMap), kst::SetSiteBright(*Doc(hMap), site, value));
}
KST_API int mapSetSiteContrast(HMAP hMap, HSITE site, int value) {
  return KST_TRY(0, Doc(hMap), kst::SetSiteContrast(*Doc(hMap), site, value));
}
KST_API int mapGetSiteColorsCount(HMAP hMap, HSITE site) {
  return KST_TRY(0, Doc(hMap), kst::SiteColorsCount(*Doc(hMap), site));
}
// Shares SitePalette with mapGetSiteColors; the last argument, false here and true there, is the
// only difference. Buffer and count are passed on untested.
KST_API int mapGetSitePalette(HMAP hMap, HSITE site, COLORREF* buffer, int count) {
  return KST_TRY(0, Doc(hMap), kst::SitePalette(*Doc(hMap), site, buffer, count, false));
}
KST_API int mapGetSiteColors(HMAP hMap, HSITE site, COLORREF* buffer, int count) {
  return KST_TRY(0, Doc(hMap), kst::SitePalette(*Doc(hMap), site, buffer, count, true));
}
KST_API int mapSetSiteColors(HMAP hMap, HSITE site, COLORREF* colours, int count) {
  return KST_TRY(0, Doc(hMap), kst::SetSiteColors(*Doc(hMap), site, colours, count));
}
// The number is not compared with the palette count here; the result of SetSitePaletteByNumber is
// returned as it is.
KST_API int mapSetSitePaletteByNumber(HMAP hMap, HSITE site, int number) {
  return KST_TRY(0, Doc(hMap), kst::SetSitePaletteByNumber(*Doc(hMap), site, number));
}
KST_API int mapGetSitePaletteNumber(HMAP hMap, HSITE site) {
  return KST_TRY(0, Doc(hMap), kst::SitePaletteNumber(*Doc(hMap), site));
}
KST_API int mapGetSitePaletteCount(HMAP hMap, HSITE site) {
  return KST_TRY(0, Doc(hMap), kst::SitePaletteCount(*Doc(hMap), site));
}

// ---- grid ----

KST_API int mapIsGridActive(HMAP hMap) { return KST_TRY(0, Doc(hMap), kst::IsGridActive(*Doc(hMap))); }
KST_API int mapSetGridActive(HMAP hMap, int value) {
  return KST_TRY(0, Doc(hMap), kst::SetGridActive(*Doc(hMap), value));
}
KST_API double mapGetGridStep(HMAP hMap) { return KST_TRY(0.0, Doc(hMap), Doc(hMap)->GetGridStep()); }
// The plain and Ex forms call functions of one name, and the type of the dereferenced structure
// picks the right one, so changing a parameter type changes the function called.
KST_API int mapGetGridParm(HMAP hMap, GRIDPARM* parm) {
  return KST_TRY(0, Doc(hMap) && parm, kst::GetGridParm(*Doc(hMap), *parm));
}
KST_API int mapGetGridParmEx(HMAP hMap, GRIDPARMEX* parm) {
  return KST_TRY(0, Doc(hMap) && parm, kst::GetGridParm(*Doc(hMap), *parm));
}
// A null structure gives 0 before anything is changed, the same answer as for a missing document.
KST_API int mapSetGridParm(HMAP hMap, GRIDPARM* parm) {
  return KST_TRY(0, Doc(hMap) && parm, kst::SetGridParm(*Doc(hMap), *parm));
}
KST_API int mapSetGridParmEx(HMAP hMap, GRIDPARMEX* parm) {
  return KST_TRY(0, Doc(hMap) && parm, kst::SetGridParm(*Doc(hMap), *parm));
}

// ---- paint step ----

KST_API int mapSetPaintStep(HMAP hMap, int step) { return KST_TRY(0, Doc(hMap), View(hMap).SetPaintStep(step)); }
// Does the same as mapSetPaintStep, just as the two getters below match each other; keep each pair
// in step.
KST_API int mapSetPaintStepEx(HMAP hMap, int step) { return KST_TRY(0, Doc(hMap), View(hMap).SetPaintStep(step)); }
KST_API int mapGetPaintStep(HMAP hMap) { return KST_TRY(0, Doc(hMap), View(hMap).GetPaintStep()); }
KST_API int mapGetPaintStepEx(HMAP hMap) { return KST_TRY(0, Doc(hMap), View(hMap).GetPaintStep()); }

// ---- paint contexts ----

KST_API HPAINT mapCreatePaintControl(HMAP hMap) {
  // The condition is true on purpose of the call: a handle without a document still reaches
  // CreatePaintControl, with a null document. The returned handle is the context's address.
  return KST_TRY(HPAINT{0}, true, reinterpret_cast<HPAINT>(kst::CreatePaintControl(Doc(hMap))));
}
// Tests only for a null handle and passes on the handle itself, where the calls below first look
// it up with FindPaintControl.
KST_API void mapFreePaintControl(HPAINT paint) { KST_TRY_VOID(paint, kst::FreePaintControl(paint)); }
// The lookup runs twice, once as the condition and once to dereference, so a handle it does not
// find gives 0.
KST_API HMAP mapGetPaintControlMapHandle(HPAINT paint) {
  return KST_TRY(HMAP{0}, FindPaintControl(paint), kst::PaintControlDocument(*FindPaintControl(paint)));
}
// The context must be found, but the document handle is passed on unchecked, 0 included.
KST_API int mapSetPaintControlMapHandle(HPAINT paint, HMAP hMap) {
  return KST_TRY(0, FindPaintControl(paint), kst::SetPaintControlDocument(*FindPaintControl(paint), hMap));
}
KST_API HDC mapGetPaintControlDC(HPAINT paint) {
  return KST_TRY(HDC{0}, FindPaintControl(paint), kst::PaintControlDC(*FindPaintControl(paint)));
}
// The code goes on as given; 0 is the answer for a context that is not found.
KST_API int mapSetPaintControlProjection(HPAINT paint, int code) {
  return KST_TRY(0, FindPaintControl(paint), kst::SetPaintControlProjection(*FindPaintControl(paint), code));
}

}  // extern "C"
