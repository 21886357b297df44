// Exported coordinate conversions and point formats through a document.
#include "document/kst_doccoords.h"
#include "document/kst_doclist.h"
#include "kstmap/doccoords.h"
#include "platform/kst_guard.h"

using kst::Doc;

extern "C" {

// Gives C callers the coordinate conversions and point formats of an open document. Each function
// resolves the map handle with Doc, states the condition its arguments must meet, and passes the
// work to a kst function or a document method, so no coordinates are computed here. The
// single-point conversions work on the caller's own variables, so a caller that needs the
// originals must keep a copy. The int functions name 0 as their answer for a failed check, while
// the void ones give no sign of it.
KST_API int mapIsGeoSupported(HMAP hMap) { return KST_TRY(0, Doc(hMap), Doc(hMap)->IsGeoSupported()); }
// The condition comes before the dereferences in the call, so a null handle or a null coordinate
// pointer leaves both values as they were.
KST_API void mapMapToPlane(HMAP hMap, double* x, double* y) {
  KST_TRY_VOID(Doc(hMap) && x && y, kst::MapToPlane(*Doc(hMap), *x, *y));
}
KST_API void mapMapToPicture(HMAP hMap, double* x, double* y) {
  KST_TRY_VOID(Doc(hMap) && x && y, kst::MapToPicture(*Doc(hMap), *x, *y));
}
KST_API void mapPictureToPlane(HMAP hMap, double* x, double* y) {
  KST_TRY_VOID(Doc(hMap) && x && y, kst::PictureToPlane(*Doc(hMap), *x, *y));
}
KST_API void mapPictureToMap(HMAP hMap, double* x, double* y) {
  KST_TRY_VOID(Doc(hMap) && x && y, kst::PictureToMap(*Doc(hMap), *x, *y));
}
KST_API void mapPlaneToMap(HMAP hMap, double* x, double* y) {
  KST_TRY_VOID(Doc(hMap) && x && y, kst::PlaneToMap(*Doc(hMap), *x, *y));
}
KST_API void mapPlaneToPicture(HMAP hMap, double* x, double* y) {
  KST_TRY_VOID(Doc(hMap) && x && y, kst::PlaneToPicture(*Doc(hMap), *x, *y));
}
KST_API int mapPlaneToGeo(HMAP hMap, double* x, double* y) {
  return KST_TRY(0, Doc(hMap) && x && y, kst::PlaneToGeo(*Doc(hMap), *x, *y));
}
KST_API int mapGeoToPlane(HMAP hMap, double* b, double* l) {
  return KST_TRY(0, Doc(hMap) && b && l, kst::GeoToPlane(*Doc(hMap), *b, *l));
}
// Unlike the 3D datum conversions below, this one requires the height: h is dereferenced for the
// call, so it belongs in the condition.
KST_API int mapGeoToXYZ(HMAP hMap, double* b, double* l, double* h) {
  return KST_TRY(0, Doc(hMap) && b && l && h, kst::GeoToXYZ(*Doc(hMap), *b, *l, *h));
}
KST_API int mapXYZToGeo(HMAP hMap, double* x, double* y, double* z) {
  return KST_TRY(0, Doc(hMap) && x && y && z, kst::XYZToGeo(*Doc(hMap), *x, *y, *z));
}
// Only the document is tested here. The two arrays, their kinds and the count reach
// kst::TransformPoints exactly as the caller gave them.
KST_API void mapTransformPoints(HMAP hMap, DOUBLEPOINT* source, int sourceKind, DOUBLEPOINT* target, int targetKind,
                                int count) {
  KST_TRY_VOID(Doc(hMap), kst::TransformPoints(*Doc(hMap), source, sourceKind, target, targetKind, count));
}
KST_API int mapGetTotalBorder(HMAP hMap, DFRAME* frame, int kind) {
  return KST_TRY(0, Doc(hMap) && frame, kst::GetTotalBorder(*Doc(hMap), *frame, kind));
}
// The two frames go on as pointers and are not part of the condition, unlike the single frame of
// mapGetTotalBorder, which is dereferenced here.
KST_API int mapGetTotalBorderByEPSG(HMAP hMap, DFRAME* plane, DFRAME* geo, int code) {
  return KST_TRY(0, Doc(hMap), kst::GetTotalBorderByEpsg(*Doc(hMap), plane, geo, code));
}

// The height is handed on as a pointer and left out of the condition, while b and l are
// dereferenced and must both be present.
KST_API int mapGeoToGeoWGS843D(HMAP hMap, double* b, double* l, double* h) {
  return KST_TRY(0, Doc(hMap) && b && l, kst::GeoToGeoWgs84(*Doc(hMap), *b, *l, h));
}
KST_API int mapGeoWGS84ToGeo3D(HMAP hMap, double* b, double* l, double* h) {
  return KST_TRY(0, Doc(hMap) && b && l, kst::GeoWgs84ToGeo(*Doc(hMap), *b, *l, h));
}
// Shares its conversion with mapPlaneToGeoWGS843D and differs only in passing a null height, so a
// change in kst::PlaneToGeoWgs84 affects both exports.
KST_API int mapPlaneToGeoWGS84(HMAP hMap, double* x, double* y) {
  return KST_TRY(0, Doc(hMap) && x && y, kst::PlaneToGeoWgs84(*Doc(hMap), *x, *y, nullptr));
}
KST_API int mapPlaneToGeoWGS843D(HMAP hMap, double* x, double* y, double* h) {
  return KST_TRY(0, Doc(hMap) && x && y, kst::PlaneToGeoWgs84(*Doc(hMap), *x, *y, h));
}
KST_API int mapGeoWGS84ToPlane3D(HMAP hMap, double* b, double* l, double* h) {
  return KST_TRY(0, Doc(hMap) && b && l, kst::GeoWgs84ToPlane(*Doc(hMap), *b, *l, h));
}
KST_API int mapPlaneToGeo42(HMAP hMap, double* x, double* y) {
  return KST_TRY(0, Doc(hMap) && x && y, kst::PlaneToGeo42(*Doc(hMap), *x, *y, nullptr));
}
KST_API int mapPlaneToGeo423D(HMAP hMap, double* x, double* y, double* h) {
  return KST_TRY(0, Doc(hMap) && x && y, kst::PlaneToGeo42(*Doc(hMap), *x, *y, h));
}
KST_API int mapPlaneToGeo953D(HMAP hMap, double* x, double* y, double* h) {
  return KST_TRY(0, Doc(hMap) && x && y, kst::PlaneToGeo95(*Doc(hMap), *x, *y, h));
}
KST_API int mapPlaneToGeoEP903D(HMAP hMap, double* x, double* y, double* h) {
  return KST_TRY(0, Doc(hMap) && x && y, kst::PlaneToGeoEp90(*Doc(hMap), *x, *y, h));
}
// The document goes on as a pointer and is not tested here, so kst::Geo42ToPlane is called even
// when the handle gives no document. The neighbouring functions dereference it and must test it
// first.
KST_API int mapGeo42ToPlane3D(HMAP hMap, double* b, double* l, double* h) {
  return KST_TRY(0, b && l, kst::Geo42ToPlane(Doc(hMap), *b, *l, h));
}
KST_API int mapGeo95ToPlane3D(HMAP hMap, double* b, double* l, double* h) {
  return KST_TRY(0, Doc(hMap) && b && l, kst::Geo95ToPlane(*Doc(hMap), *b, *l, h));
}
KST_API int mapGeoEP90ToPlane3D(HMAP hMap, double* b, double* l, double* h) {
  return KST_TRY(0, Doc(hMap) && b && l, kst::GeoEp90ToPlane(*Doc(hMap), *b, *l, h));
}
KST_API int mapGeo42ToPlaneUTM(HMAP hMap, double* b, double* l) {
  return KST_TRY(0, Doc(hMap) && b && l, kst::Geo42ToPlaneUtm(*Doc(hMap), *b, *l));
}

KST_API int mapSetCurrentPointFormat(HMAP hMap, int format) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->SetCurrentPointFormat(format));
}
KST_API int mapGetCurrentPointFormat(HMAP hMap) { return KST_TRY(0, Doc(hMap), Doc(hMap)->GetCurrentPointFormat()); }
KST_API int mapPlaneToPointFormat(HMAP hMap, double* x, double* y, double* h) {
  return KST_TRY(0, Doc(hMap) && x && y, kst::PlaneToPointFormat(*Doc(hMap), *x, *y, h));
}
// The condition covers the document and the plane point only; the height, the buffer and its size
// are passed on untested. The Un form below differs only in writing WCHAR text.
KST_API int mapPlaneToPointFormatString(HMAP hMap, double* x, double* y, double* h, char* buffer, int size) {
  return KST_TRY(0, Doc(hMap) && x && y, kst::PlaneToPointFormatString(*Doc(hMap), *x, *y, h, buffer, size));
}
KST_API int mapPlaneToPointFormatStringUn(HMAP hMap, double* x, double* y, double* h, WCHAR* buffer, int size) {
  return KST_TRY(0, Doc(hMap) && x && y, kst::PlaneToPointFormatStringUn(*Doc(hMap), *x, *y, h, buffer, size));
}

}  // extern "C"
