// Exported object metric functions that take a document: moving by an
// offset in its units, arcs, measures over the relief, distances from a
// point, the conventional-calculation flag, the zone of a line, visibility
// zones, voids and the centre of an object.
#include "document/kst_doclist.h"
#include "document/kst_objmetric.h"
#include "kstmap/objmetric.h"
#include "objects/kst_objhandles.h"
#include "objects/kst_objmetric.h"
#include "platform/kst_guard.h"

using kst::Doc;
using kst::ObjectOf;

extern "C" {

KST_API int mapRelocateObject(HMAP hMap, HOBJ info, DOUBLEPOINT* offset, int kind) {
  return KST_TRY(0, Doc(hMap) && ObjectOf(info) && offset,
                 kst::RelocateObjectByKind(*Doc(hMap), *ObjectOf(info), *offset, kind));
}
KST_API int mapCreateArc(HMAP hMap, HOBJ info, DOUBLEPOINT* p1, DOUBLEPOINT* p2, DOUBLEPOINT* p3, double step) {
  return KST_TRY(0, Doc(hMap) && ObjectOf(info) && p1 && p2 && p3,
                 kst::CreateArc(*Doc(hMap), *ObjectOf(info), *p1, *p2, *p3, step));
}
KST_API double mapSquareWithHeight(HMAP hMap, HOBJ info) {
  return KST_TRY(0.0, Doc(hMap) && ObjectOf(info), kst::SquareWithHeight(hMap, *ObjectOf(info), 0.0));
}
KST_API double mapSquareWithHeightEx(HMAP hMap, HOBJ info, double precision) {
  return KST_TRY(0.0, Doc(hMap) && ObjectOf(info), kst::SquareWithHeight(hMap, *ObjectOf(info), precision));
}
KST_API double mapLengthWithHeight(HMAP hMap, HOBJ info) {
  return KST_TRY(0.0, Doc(hMap) && ObjectOf(info), kst::LengthWithHeight(hMap, *ObjectOf(info)));
}
KST_API double mapDistancePointObject(HMAP hMap, HOBJ info, DOUBLEPOINT* point) {
  return KST_TRY(0.0, Doc(hMap) && ObjectOf(info) && point, kst::DistancePointObject(hMap, *ObjectOf(info), -1, *point));
}
KST_API double mapDistancePointSubject(HMAP hMap, HOBJ info, int subject, DOUBLEPOINT* point) {
  return KST_TRY(0.0, Doc(hMap) && ObjectOf(info) && point && subject >= 0,
                 kst::DistancePointObject(hMap, *ObjectOf(info), subject, *point));
}
KST_API int mapSetCalculationConventional(HMAP hMap, int flag) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->SetCalculationConventional(flag));
}
KST_API int mapGetCalculationConventional(HMAP hMap) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->GetCalculationConventional());
}
KST_API int mapZoneLineObject(HMAP hMap, HOBJ info, double distance) {
  return KST_TRY(0, Doc(hMap) && ObjectOf(info), kst::ZoneLineObjectOfDocument(*Doc(hMap), *ObjectOf(info), distance));
}
KST_API int mapVisibilityZone(HMAP hMap, const char* name, TBUILDZONEVISIBILITY* parm) {
  return KST_TRY(0, Doc(hMap) && name && parm, kst::VisibilityZoneAnsi(hMap, name, parm));
}
KST_API int mapVisibilityZoneUn(HMAP hMap, const WCHAR* name, TBUILDZONEVISIBILITY* parm) {
  return KST_TRY(0, Doc(hMap) && name && parm, kst::VisibilityZone(hMap, name, parm, 0));
}
KST_API int mapVisibilityZoneEx(HMAP hMap, HANDLE paint, TBUILDZONEVISIBILITY* parm, const WCHAR* name) {
  return KST_TRY(0, Doc(hMap) && name && parm, kst::VisibilityZone(hMap, name, parm, paint));
}
KST_API int mapVisibilityFromPoint(HMAP hMap, DOUBLEPOINT* observer, DOUBLEPOINT* target, double height) {
  return KST_TRY(0, Doc(hMap) && observer && target, kst::VisibilityFromPoint(hMap, *observer, *target, height));
}
KST_API int mapCreateObjectVoid(HMAP hMap, HSITE hSite, HOBJ area, int option) {
  return KST_TRY(0, Doc(hMap) && ObjectOf(area), kst::CreateObjectVoid(hMap, hSite, *ObjectOf(area), option));
}
KST_API int mapGetObjectCenter(HMAP, HOBJ info, double* x, double* y) {
  return KST_TRY(0, ObjectOf(info) && x && y, kst::ObjectCenter(*ObjectOf(info), *x, *y));
}

}  // extern "C"
