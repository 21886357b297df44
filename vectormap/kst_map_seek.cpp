// The map's searches over the subsystems above it (the search contexts and
// the point search) and the map members built on them.
#include "vectormap/kst_map_seek.h"

#include <algorithm>
#include <mutex>

#include "vectormap/kst_map.h"

namespace kst {

namespace {

// Search calls from the map pass through two function tables, gSelect and gPoint, which other
// subsystems install. The mapseek wrappers test the table member they need and fall back to a
// fixed result when it is null, so TMap needs no checks of its own. The TMap members below add
// what the tables leave out: when the real selection has to be rebuilt, and how a point and
// distance become a square in map units. Installing a table replaces it whole, so members left
// null in the new one return to their defaults.
std::mutex gSeekLock;
MapSelectAccess gSelect;
MapPointSeekAccess gPoint;

}  // namespace

void InstallMapSelectAccess(const MapSelectAccess& access) {
  std::lock_guard<std::mutex> hold(gSeekLock);
  gSelect = access;
}

void InstallMapPointSeekAccess(const MapPointSeekAccess& access) {
  std::lock_guard<std::mutex> hold(gSeekLock);
  gPoint = access;
}

// The copy is taken under the lock, so it is one whole table, and a later install does not change
// it.
MapSelectAccess CurrentMapSelectAccess() {
  std::lock_guard<std::mutex> hold(gSeekLock);
  return gSelect;
}

MapPointSeekAccess CurrentMapPointSeekAccess() {
  std::lock_guard<std::mutex> hold(gSeekLock);
  return gPoint;
}

namespace mapseek {

int SeekSheet(TMap* map, int sheet) { return gSelect.seekSheet ? gSelect.seekSheet(map, sheet) : 1; }
int SeekObject(TMap* map, const char* head, int number, int sheet) {
  return gSelect.seekObject ? gSelect.seekObject(map, head, number, sheet) : 1;
}
TMapSelect* RealSelect(TMap* map) { return gSelect.realSelect ? gSelect.realSelect(map) : nullptr; }
int RealRestricted(TMap* map) { return gSelect.realRestricted ? gSelect.realRestricted(map) : 0; }
void RealSelectAll(TMap* map) {
  if (gSelect.realSelectAll) gSelect.realSelectAll(map);
}
void RealSelectByMap(TMap* map, int force) {
  if (gSelect.realSelectByMap) gSelect.realSelectByMap(map, force);
}
void Release(TMap* map) {
  if (gSelect.release) gSelect.release(map);
}
void UpdateCountByObject(TMap* map, int kind, const char* head, const char* metric, const char* semantics,
                         int sheet, int number, int stateBefore) {
  if (gSelect.updateCountByObject)
    gSelect.updateCountByObject(map, kind, head, metric, semantics, sheet, number, stateBefore);
}
int SeekPoint(TMap* map, TObjectInfo* object, const DFRAME& square, int code, const char16_t* text,
              int useSelect) {
  return gPoint.seekPoint ? gPoint.seekPoint(map, object, square, code, text, useSelect) : 0;
}
int ContourPoint(TObjectInfo* object, int n, DOUBLEPOINT* point) {
  return gPoint.contourPoint ? gPoint.contourPoint(object, n, point) : 0;
}

}  // namespace mapseek

TMapSelect* TMap::GetRealSelect() { return mapseek::RealSelect(this); }

int TMap::AdjustRealSelect(int force) {
  // The sheet limit is 149 for a local map or one without storage, else 99. With force 0, a map of
  // 120 sheets goes on if local and stops at the next test if not. Force lifts this limit but not
  // the common-buffer condition.
  const int limit = !storage_ || storage_->IsMapLocal() ? 149 : 99;
  if ((storage_ && storage_->GetCommonBuffer()) || (Count() >= limit && !force)) {
    // A restriction that will not be kept up to date is widened to all objects, so that it cannot
    // hide objects on the strength of old data.
    if (mapseek::RealRestricted(this)) mapseek::RealSelectAll(this);
    return 0;
  }
  const int state = storage_ ? storage_->MapState() : 0;
  // The selection is rebuilt only when the storage's state differs from the one remembered at the
  // last rebuild; force does not override this.
  if (state == realSelectState_) return 0;
  mapseek::RealSelectByMap(this, force);
  realSelectState_ = state;
  return 1;
}

int TMap::SeekPointObjectByDistance(TObjectInfo* object, const DOUBLEPOINT* point, double distance, int code,
                                    const char16_t* text, int useSelect) {
  if (!object || !point || !storage_) return 0;
  // The square around the point, from document coordinates into map units.
  double x1 = point->X - distance, y1 = point->Y - distance;
  double x2 = point->X + distance, y2 = point->Y + distance;
  MetDoc2Dis(x1, y1);
  MetDoc2Dis(x2, y2);
  // Conversion may reverse the order of the corners, so min and max restore it. The area is a
  // square: with distance 5, an object 4 off along both axes matches although it is about 5.7
  // away.
  const DFRAME square{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  return mapseek::SeekPoint(this, object, square, code, text, useSelect);
}

int TMap::SeekPointObjectByDistanceAndName(TObjectInfo* object, TObjectInfo* found, double distance, int code,
                                           const char16_t* text, int useSelect) {
  if (!object || !found) return 0;
  DOUBLEPOINT p{};
  // Points are tried in contour order and the first hit ends the search, so the result need not be
  // the nearest object. ContourPoint refills p on each turn, which lets the conversion below
  // overwrite it.
  for (int n = 1; mapseek::ContourPoint(object, n, &p); ++n) {
    // The object's points are plane metres of its map; the search takes
    // document coordinates.
    Met2MetDoc(p.X, p.Y);
    if (SeekPointObjectByDistance(found, &p, distance, code, text, useSelect)) return 1;
  }
  return 0;
}

}  // namespace kst
