// Exported functions of crossing points and cutting by a line of two map
// objects (api/kstmap/objcross.h): the tolerance rule, plane copies, and
// the engines of crossing-point lists and of cuts by a line.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>

#include "geometry/kst_crosspoints.h"
#include "geometry/kst_cutbyline.h"
#include "geometry/kst_objectconsent.h"
#include "geometry/kst_objectunion.h"
#include "geometry/kst_union_rings.h"
#include "kstmap/objcross.h"
#include "objects/kst_dataedit.h"
#include "objects/kst_objdesc.h"
#include "objects/kst_objhandles.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_guard.h"
#include "vectormap/kst_map.h"

namespace kst {
namespace {

static_assert(sizeof(::CROSSPOINT) == sizeof(CROSSPOINT) && offsetof(::CROSSPOINT, SecondSubject) ==
                                                                  offsetof(CROSSPOINT, SecondSubject));

// The tolerance of two objects: the greater of their tolerances.
double PairPrecision(TObjectInfo* first, TObjectInfo* second, double value) {
  return std::max(unionrings::ObjectPrecision(first, value), unionrings::ObjectPrecision(second, value));
}

HANDLE CrossPoints(HOBJ a, HOBJ b, double precision) {
  TObjectInfo *first = ObjectOf(a), *second = ObjectOf(b);
  if (!first || !second) return 0;
  const double tolerance = PairPrecision(first, second, precision);
  if (!first->IsCrossObjectFrame(second, tolerance)) return 0;
  auto list = std::make_unique<TPointCrossObject>();
  if (list->LoadObjects(first, second, tolerance) <= 0) return 0;
  return HANDLE(list.release());
}

HANDLE SubjectCrossPoints(HOBJ a, HOBJ b, int firstSubject, int secondSubject, double precision) {
  TObjectInfo *first = ObjectOf(a), *second = ObjectOf(b);
  if (!first || !second) return 0;
  auto list = std::make_unique<TPointCrossObject>();
  if (list->LoadObjects(first, second, firstSubject, secondSubject, PairPrecision(first, second, precision)) <= 0)
    return 0;
  return HANDLE(list.release());
}

int CrossPoint(HANDLE list, int number, ::CROSSPOINT* point) {
  CROSSPOINT record{};
  if (!reinterpret_cast<TPointCrossObject*>(list)->GetPoint(number, &record)) return 0;
  std::memcpy(point, &record, sizeof record);
  return 1;
}

HANDLE CutByLine(HOBJ l, HOBJ o, int mode, double precision) {
  TObjectInfo *line = ObjectOf(l), *object = ObjectOf(o);
  if (!line || !object || (mode != 0 && mode != 1)) return 0;
  const double tolerance = PairPrecision(line, object, precision);
  if (!line->IsCrossObjectFrame(object, tolerance)) return 0;
  TDataEdit lineCopy, objectCopy;
  if (!line->PutDataPlane(lineCopy) || !object->PutDataPlane(objectCopy)) return 0;
  auto cut = std::make_unique<TObjectCutByLine>();
  if (!cut->LoadObjects(lineCopy, objectCopy, mode, tolerance)) return 0;
  return HANDLE(cut.release());
}

HOBJ NextCut(HANDLE cut, HOBJ o) {
  TObjectInfo* out = ObjectOf(o);
  if (!out) return 0;
  TDataEdit* piece = reinterpret_cast<TObjectCutByLine*>(cut)->GetNextObject();
  return piece && out->GetDataPlane(*piece) ? o : 0;
}

// A plane copy, rounded to 1e-6 unless its map keeps geodetic coordinates
// of a finer precision kind.
bool PlaneCopy(TObjectInfo* info, TDataEdit& copy) {
  if (!info->PutDataPlane(copy)) return false;
  TMap* map = info->Map();
  if (!(map->IsGeo() && map->GetPrecisionType() != 1)) copy.RoundObject();
  return true;
}

HOBJ ObjectsUnion(HOBJ a, HOBJ b, HOBJ r, int mode, double precision) {
  TObjectInfo *first = ObjectOf(a), *second = ObjectOf(b), *result = ObjectOf(r);
  if (!first || !second || !result || !first->Map() || !second->Map() || (mode != 0 && mode != 1)) return 0;
  TDataEdit firstCopy, secondCopy;
  if (!PlaneCopy(first, firstCopy) || !PlaneCopy(second, secondCopy)) return 0;
  const double adjust = PairPrecision(first, second, precision), base = PairPrecision(first, second, 0.0);
  TObjectUnion engine;
  if (!engine.LoadObjects(firstCopy, secondCopy, mode, adjust, base)) return 0;
  TDataEdit* united = engine.GetObjectW();
  return united && result->GetDataPlane(*united) ? r : 0;
}

// The parts of the second object outside the first, from plane copies made
// at creation (so the result does not depend on the handles staying
// valid). A line of several parts in mode 0 is walked part after part.
struct ConsentResult {
  TObjectConsent engine;
  TDataEdit area, other, part;
  int mode = 0, current = 0, parts = 0;
  double tolerance = 0;

  // Loads part n of the line alone; 1, or 0.
  int LoadPart(int n) {
    current = n;
    if (!unionrings::WritePolygon(part, kIdDouble2, pcContourPoints(other, n), {})) return 0;
    return engine.LoadObjects(part, area, 0, 0, tolerance);
  }
};

HANDLE ObjectsConsent(HOBJ a, HOBJ b, int mode, double precision) {
  TObjectInfo *first = ObjectOf(a), *second = ObjectOf(b);
  if (!first || !second || (mode != 0 && mode != 1)) return 0;
  auto result = std::make_unique<ConsentResult>();
  result->mode = mode;
  result->tolerance = PairPrecision(first, second, precision);
  if (!first->PutDataPlane(result->area) || !second->PutDataPlane(result->other)) return 0;
  // Objects apart are not refused: the remainder is then the second whole.
  int loaded;
  if (mode == 0 && result->other.SubjectCount() > 0) {
    result->parts = result->other.SubjectCount();
    loaded = result->LoadPart(0);
  } else {
    loaded = result->engine.LoadObjects(result->other, result->area, mode, 0, result->tolerance);
  }
  return loaded ? HANDLE(result.release()) : 0;
}

HOBJ NextConsent(HANDLE h, HOBJ o) {
  TObjectInfo* out = ObjectOf(o);
  if (!out) return 0;
  ConsentResult* r = reinterpret_cast<ConsentResult*>(h);
  for (;;) {
    if (TDataEdit* piece = r->engine.GetNextObject()) return out->GetDataPlane(*piece) ? o : 0;
    if (r->mode != 0 || r->current >= r->parts || !r->LoadPart(r->current + 1)) return 0;
  }
}

int InsertPointCross(HOBJ a, HOBJ b) {
  TObjectInfo *first = ObjectOf(a), *second = ObjectOf(b);
  return first && second ? first->InsertPointCross(second) : 0;
}

}  // namespace
}  // namespace kst

extern "C" {

KST_API double mapSetPrecision(HOBJ info, double value) {
  return KST_TRY(0.0, kst::ObjectOf(info), kst::unionrings::ObjectPrecision(kst::ObjectOf(info), value));
}

KST_API HANDLE mapCreateObjectCrossPointsEx(HOBJ first, HOBJ second, double precision) {
  return KST_TRY(HANDLE(0), first && second, kst::CrossPoints(first, second, precision));
}
KST_API HANDLE mapCreateObjectCrossPoints(HOBJ first, HOBJ second) {
  return KST_TRY(HANDLE(0), first && second, kst::CrossPoints(first, second, 0.0));
}
KST_API HANDLE mapCreateSubjectCrossPointsEx(HOBJ first, HOBJ second, int firstSubject, int secondSubject,
                                             double precision) {
  return KST_TRY(HANDLE(0), first && second, kst::SubjectCrossPoints(first, second, firstSubject, secondSubject, precision));
}
KST_API HANDLE mapCreateSubjectCrossPoints(HOBJ first, HOBJ second, int firstSubject, int secondSubject) {
  return KST_TRY(HANDLE(0), first && second, kst::SubjectCrossPoints(first, second, firstSubject, secondSubject, 0.0));
}
KST_API int mapGetCrossCount(HANDLE list) {
  return KST_TRY(0, list, reinterpret_cast<kst::TPointCrossObject*>(list)->PointCount);
}
KST_API int mapGetCrossPoint(HANDLE list, int number, CROSSPOINT* point) {
  return KST_TRY(0, list && point, kst::CrossPoint(list, number, point));
}
KST_API void mapFreeCrossPoints(HANDLE list) { KST_TRY_VOID(list, delete reinterpret_cast<kst::TPointCrossObject*>(list)); }

KST_API HANDLE mapCreateObjectCutByLine(HOBJ line, HOBJ info, int mode, double precision) {
  return KST_TRY(HANDLE(0), line && info, kst::CutByLine(line, info, mode, precision));
}
KST_API HOBJ mapGetNextCut(HANDLE cut, HOBJ out) { return KST_TRY(HOBJ(0), cut && out, kst::NextCut(cut, out)); }
KST_API void mapFreeObjectsCut(HANDLE cut) { KST_TRY_VOID(cut, delete reinterpret_cast<kst::TObjectCutByLine*>(cut)); }

KST_API HANDLE mapCreateObjectsConsent(HOBJ first, HOBJ second, int mode, double precision) {
  return KST_TRY(HANDLE(0), first && second, kst::ObjectsConsent(first, second, mode, precision));
}
KST_API HOBJ mapGetNextConsent(HANDLE consent, HOBJ out) {
  return KST_TRY(HOBJ(0), consent && out, kst::NextConsent(consent, out));
}
KST_API void mapFreeObjectsConsent(HANDLE consent) {
  KST_TRY_VOID(consent, delete reinterpret_cast<kst::ConsentResult*>(consent));
}

KST_API HOBJ mapGetObjectsUnion(HOBJ first, HOBJ second, HOBJ result, int mode, double precision) {
  return KST_TRY(HOBJ(0), first && second && result, kst::ObjectsUnion(first, second, result, mode, precision));
}

KST_API int mapInsertPointCross(HOBJ first, HOBJ second) {
  return KST_TRY(0, first && second, kst::InsertPointCross(first, second));
}

}  // extern "C"
