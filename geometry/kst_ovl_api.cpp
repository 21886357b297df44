// Exported functions of the overlay engine (api/kstovl.h): each a guard
// and one call of the engine or of a segment primitive.
#include <memory>

#include "geometry/kst_crossobject.h"
#include "geometry/kst_ovlsegment.h"
#include "kstovl.h"
#include "objects/kst_objhandles.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_guard.h"

using kst::ObjectOf;
using kst::TCrossObject;

namespace {

// The handle is the engine's own address with no lookup behind it, so only a value got from
// ovlCreate or ovlCreateCheckObject and not yet freed may be passed.
TCrossObject* Engine(HANDLE h) { return reinterpret_cast<TCrossObject*>(h); }
// The engine takes map objects as plain addresses; the exported functions that use this test only
// the engine handle, so an object that resolves to null goes on as 0.
intptr_t Info(HOBJ h) { return intptr_t(ObjectOf(h)); }
// Both fallback texts have static storage, so a caller may keep the pointer and must not free it.
const char* const kEmpty = "";
const WCHAR kEmptyWide[1] = {0};

// Points of a map object (for the buffer of an engine made for it).
int PointsOf(kst::TObjectInfo* info) {
  // A negative point count adds nothing instead of lowering the total: counts of 5, -1 and 4 give
  // 9.
  int total = 0;
  for (int n = 0; n < info->PolyCount(); ++n) total += info->PointCount(n) > 0 ? info->PointCount(n) : 0;
  return total;
}

// A nonzero handle says only that the engine exists. If the buffer or the templet fails, the
// engine is still returned, so the caller reads its error code and must release it with ovlFree in
// either case.
HANDLE CreateCheckObject(HOBJ object, int checkMode, double precision) {
  kst::TObjectInfo* info = ObjectOf(object);
  // Only objects with local code 0 or 1 are checked; for others no engine is made.
  if (!info || (info->ObjectLocal() != 0 && info->ObjectLocal() != 1)) return 0;
  auto* e = new TCrossObject(0, checkMode, precision);
  if (e->AllocateBuffer(PointsOf(info))) e->SetTemplet(intptr_t(info), -1, 1, 0);
  return HANDLE(e);
}

// Uses a temporary engine with the object as its templet; the unique_ptr frees it on each return
// path. 0 stands for failure, so the point's place is always told by a nonzero answer.
int LocationPoint(const DOUBLEPOINT* point, HOBJ object, double precision) {
  kst::TObjectInfo* info = ObjectOf(object);
  if (!info) return 0;
  auto e = std::make_unique<TCrossObject>(0, 0, precision);
  if (!e->AllocateBuffer(PointsOf(info))) return 0;
  if (!e->SetTemplet(intptr_t(info), -1, 0, 0)) return 0;
  const int r = e->CheckPointInsideObject(point, &e->Templet);
  if (r) return r;
  // A zero from the point check has two readings, told apart by the error code: with code 0 the
  // answer becomes 3, with another code it stays 0.
  return e->GetErrorCode() ? 0 : 3;
}

}  // namespace

extern "C" {

// The guard is constant because there is no handle to test, and map 0 goes on to the constructor.
// Only the lowest bit of flags is used: 6 gives 0, 7 gives 1.
KST_API HANDLE ovlCreate(HMAP map, int flags, double precision) {
  return KST_TRY(HANDLE(0), true, HANDLE(new TCrossObject(map, flags & 1, precision)));
}
KST_API void ovlFree(HANDLE engine) { KST_TRY_VOID(engine, delete Engine(engine)); }

// A result of 0 covers both a null engine and a templet that the engine refused; with an engine at
// hand, ovlGetErrorCode can be asked for more.
KST_API int ovlSetTemplet(HANDLE engine, HOBJ templet, int subject, int value) {
  return KST_TRY(0, engine, Engine(engine)->SetTemplet(Info(templet), subject, value, 0));
}
// Call this after ovlSetTemplet, the order in which the builders in kst_ovlcreate.cpp load an
// engine.
KST_API int ovlSetObjectCross(HANDLE engine, HOBJ object, int subject, double precision, int heights, int method,
                              int flags) {
  return KST_TRY(0, engine,
                 Engine(engine)->SetObjectCross(Info(object), subject, precision, heights, method, flags, 0));
}
// Needs a crossing set up by ovlSetObjectCross; the caller provides the output object, and a zero
// answer ends the reading of parts.
KST_API int ovlGetNextObject(HANDLE engine, HOBJ output) {
  return KST_TRY(0, engine, Engine(engine)->GetNextObject(ObjectOf(output)));
}
KST_API int ovlGetCrossPoints(HANDLE engine, HOBJ output) {
  return KST_TRY(0, engine, Engine(engine)->GetCrossPoints(ObjectOf(output)));
}
// In this call and in GetAdjustObject below, 1 selects the templet and 2 the object being cut.
KST_API int ovlIsEditTemplet(HANDLE engine) { return KST_TRY(0, engine, Engine(engine)->IsEditObject(1)); }
KST_API int ovlIsEditObject(HANDLE engine) { return KST_TRY(0, engine, Engine(engine)->IsEditObject(2)); }
KST_API int ovlGetAdjustTemplet(HANDLE engine, HOBJ output, int subject) {
  return KST_TRY(0, engine, Engine(engine)->GetAdjustObject(ObjectOf(output), subject, 1));
}
KST_API int ovlGetAdjustObject(HANDLE engine, HOBJ output, int subject) {
  return KST_TRY(0, engine, Engine(engine)->GetAdjustObject(ObjectOf(output), subject, 2));
}
KST_API int ovlGetCheckObject(HANDLE engine, HOBJ output, int subject) {
  // The engine is tested first, so a null handle is never dereferenced. An engine without the full
  // self-crossing check answers 0 and leaves the output untouched.
  return KST_TRY(0, engine && Engine(engine)->IsFullCheckSelfCrossing(),
                 Engine(engine)->GetCheckObject(ObjectOf(output), subject));
}

// A null engine answers 2 and not 0, because 0 is the code for no error and would read as success.
KST_API int ovlGetErrorCode(HANDLE engine) { return KST_TRY(2, engine, Engine(engine)->GetErrorCode()); }
KST_API const char* ovlGetError(HANDLE engine) { return KST_TRY(kEmpty, engine, Engine(engine)->GetError()); }
KST_API const WCHAR* ovlGetErrorUn(HANDLE engine) {
  // The cast turns the array into a pointer, so that the fallback has the same type as the
  // engine's answer.
  return KST_TRY(static_cast<const WCHAR*>(kEmptyWide), engine, Engine(engine)->GetErrorUn());
}
KST_API int ovlGetErrorCount(HANDLE engine) { return KST_TRY(0, engine, Engine(engine)->GetErrorCount()); }
KST_API int ovlGetErrorCodeN(HANDLE engine, int number) {
  return KST_TRY(2, engine, Engine(engine)->GetErrorCodeN(number));
}
KST_API const char* ovlGetErrorN(HANDLE engine, int number) {
  return KST_TRY(kEmpty, engine, Engine(engine)->GetErrorN(number));
}
KST_API const WCHAR* ovlGetErrorNUn(HANDLE engine, int number) {
  return KST_TRY(static_cast<const WCHAR*>(kEmptyWide), engine, Engine(engine)->GetErrorNUn(number));
}
// The 0.0 given for a null engine can also be a true coordinate, so look at the error code before
// using the point.
KST_API double ovlGetErrorPointX(HANDLE engine) { return KST_TRY(0.0, engine, Engine(engine)->GetErrorPointX()); }
KST_API double ovlGetErrorPointY(HANDLE engine) { return KST_TRY(0.0, engine, Engine(engine)->GetErrorPointY()); }
KST_API double ovlGetErrorPointXN(HANDLE engine, int number) {
  return KST_TRY(0.0, engine, Engine(engine)->GetErrorPointXN(number));
}
KST_API double ovlGetErrorPointYN(HANDLE engine, int number) {
  return KST_TRY(0.0, engine, Engine(engine)->GetErrorPointYN(number));
}

KST_API HANDLE ovlCreateCheckObject(HOBJ object, int checkMode, double precision) {
  return KST_TRY(HANDLE(0), object, CreateCheckObject(object, checkMode, precision));
}
KST_API int ovlGetLocationPoint(const DOUBLEPOINT* point, HOBJ object, double precision) {
  // Both arguments are tested here, since LocationPoint hands the point to the engine without a
  // look at it.
  return KST_TRY(0, point && object, LocationPoint(point, object, precision));
}

KST_API int ovlGetCrossPoint(const DOUBLEPOINT* a0, const DOUBLEPOINT* a1, const DOUBLEPOINT* b0,
                             const DOUBLEPOINT* b1, DOUBLEPOINT* p1, DOUBLEPOINT* p2, double tolerance,
                             int degenerate) {
  // The segment primitives from here on need no engine, so the guard is constant and the pointers
  // go on exactly as the caller gave them.
  return KST_TRY(0, true, kst::OvlGetCrossPoint(a0, a1, b0, b1, p1, p2, tolerance, degenerate));
}
KST_API int ovlGetCrossPointRealCut(int kind, const DOUBLEPOINT* a0, const DOUBLEPOINT* a1, const DOUBLEPOINT* b0,
                                    const DOUBLEPOINT* b1, DOUBLEPOINT* p1, DOUBLEPOINT* p2) {
  return KST_TRY(0, true, kst::OvlGetCrossPointRealCut(kind, a0, a1, b0, b1, p1, p2));
}
KST_API double ovlDistance(const DOUBLEPOINT* p, const DOUBLEPOINT* a, const DOUBLEPOINT* b) {
  return KST_TRY(0.0, true, kst::OvlDistance(p, a, b));
}
KST_API double ovlDistance2(const DOUBLEPOINT* p, const DOUBLEPOINT* a, const DOUBLEPOINT* b) {
  return KST_TRY(0.0, true, kst::OvlDistance2(p, a, b));
}
KST_API int ovlSeekNearPointOnLine(const DOUBLEPOINT* p, const DOUBLEPOINT* a, const DOUBLEPOINT* b, DOUBLEPOINT* out) {
  return KST_TRY(0, true, kst::OvlSeekNearPointOnLine(p, a, b, out));
}
KST_API int ovlCrossTestFrame(const DOUBLEPOINT* a, const DOUBLEPOINT* b, const DFRAME* frame, double tolerance) {
  return KST_TRY(0, true, kst::OvlCrossTestFrame(a, b, frame, tolerance));
}

}  // extern "C"
