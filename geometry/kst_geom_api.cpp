// Exported point-in-polygon testers (the geom family). A handle is the
// address of a TPointInObject, listed while it lives, so a null, freed or
// foreign handle is refused.
#include <memory>
#include <mutex>
#include <unordered_set>

#include "geometry/kst_zone_pointin.h"
#include "kstgeom.h"
#include "objects/kst_objhandles.h"
#include "platform/kst_guard.h"

namespace kst {
namespace {

// One mutex guards the set of live testers, and it is held only while the set is read or changed,
// not while a tester computes. Threads working on different handles therefore do not wait for each
// other's geometry.
std::mutex& HandleLock() {
  static std::mutex lock;
  return lock;
}
std::unordered_set<TPointInObject*>& Handles() {
  static std::unordered_set<TPointInObject*> handles;
  return handles;
}

// The address goes into the set before the unique_ptr lets go of it, so if the insertion throws,
// the tester is still owned and gets destroyed.
HPOINTIN List(std::unique_ptr<TPointInObject> tester) {
  std::lock_guard<std::mutex> hold(HandleLock());
  Handles().insert(tester.get());
  return reinterpret_cast<HPOINTIN>(tester.release());
}

// The tester behind a listed handle, or null. A handle is used by one thread
// at a time, as every object handle is.
TPointInObject* Tester(HPOINTIN handle) {
  if (!handle) return nullptr;
  auto* p = reinterpret_cast<TPointInObject*>(handle);
  std::lock_guard<std::mutex> hold(HandleLock());
  // Only the address is compared and p is not dereferenced, so a stale or foreign value can be
  // looked up.
  return Handles().count(p) ? p : nullptr;
}

void Free(HPOINTIN handle) {
  TPointInObject* p = reinterpret_cast<TPointInObject*>(handle);
  {
    std::lock_guard<std::mutex> hold(HandleLock());
    // The erase decides who deletes: of two calls with the same handle, one removes the entry and
    // the other returns here.
    if (!Handles().erase(p)) return;
  }
  delete p;
}

// The tester is filled before it is listed; when init returns false, it is destroyed here and no
// handle ever exists for it.
template <class Init>
HPOINTIN Create(Init&& init) {
  auto tester = std::make_unique<TPointInObject>();
  if (!init(*tester)) return 0;
  return List(std::move(tester));
}

// The coordinates go through locals, so the caller's x and y keep their values when the point is
// not found.
int GetPoint(TPointInObject& t, int subject, int number, double* x, double* y) {
  double px = 0, py = 0;
  if (!t.GetPoint(subject, number, px, py)) return 0;
  *x = px;
  *y = py;
  return 1;
}

}  // namespace
}  // namespace kst

using kst::Tester;

extern "C" {

KST_API HPOINTIN geomCreatePointInPolygon(int count, const DOUBLEPOINT* points) {
  return KST_TRY(HPOINTIN(0), count >= 1 && points,
                 kst::Create([&](kst::TPointInObject& t) { return t.Init(count, points); }));
}
KST_API int geomAddSubjectToPointInPolygon(HPOINTIN handle, int count, const DOUBLEPOINT* points) {
  // Each Tester call takes and releases the lock itself, so the lookup in the condition and the
  // one making the call do not nest.
  return KST_TRY(0, count >= 1 && points && Tester(handle), Tester(handle)->AddSubject(count, points) ? 1 : 0);
}
KST_API HPOINTIN geomCreatePointInPolygonFromSubject(HOBJ info, int subject) {
  return KST_TRY(HPOINTIN(0), kst::ObjectOf(info) && subject >= 0, kst::Create([&](kst::TPointInObject& t) {
                   return t.InitFromSubject(*kst::ObjectOf(info), subject);
                 }));
}
KST_API HPOINTIN geomCreatePointInPolygonFromObject(HOBJ info, int type) {
  // Types 0 and 5 are both accepted; -1 and 6 fail the condition.
  return KST_TRY(HPOINTIN(0), kst::ObjectOf(info) && type >= 0 && type <= 5,
                 kst::Create([&](kst::TPointInObject& t) { return t.InitFromObject(*kst::ObjectOf(info), type); }));
}
// A non-null handle that is not listed reaches Free and is ignored there.
KST_API void geomFreePointInPolygon(HPOINTIN handle) { KST_TRY_VOID(handle, kst::Free(handle)); }
KST_API int geomSetSubjectType(HPOINTIN handle, int type) {
  return KST_TRY(0, Tester(handle), Tester(handle)->SetSubjectType(type) ? 1 : 0);
}
KST_API int geomIsPointInsidePolygon(HPOINTIN handle, double x, double y) {
  // A refused handle gives 0, the same answer as a point not in the polygon.
  return KST_TRY(0, Tester(handle), Tester(handle)->IsPointInPolygon(x, y) ? 1 : 0);
}
KST_API int geomGetSubjectCount(HPOINTIN handle) { return KST_TRY(0, Tester(handle), Tester(handle)->GetSubjectCount()); }
KST_API int geomGetPointCount(HPOINTIN handle, int subject) {
  return KST_TRY(0, Tester(handle), Tester(handle)->GetPointCount(subject));
}
KST_API int geomGetPoint(HPOINTIN handle, int subject, int number, double* x, double* y) {
  return KST_TRY(0, Tester(handle) && x && y, kst::GetPoint(*Tester(handle), subject, number, x, y));
}

}  // extern "C"
