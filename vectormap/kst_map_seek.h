// What the vector map's searches need of the subsystems above it: the map's
// own search contexts (its seek selection and its real selection), which
// the selection subsystem keeps, and the scan of stored point objects with
// the loading of the object found, which the map objects subsystem does
// (it owns the head, metric and semantics records and the object handle).
//
// Each is a table of functions installed once by its owner. Until then (or
// for a member left null) the seek selection passes every sheet and every
// object, the real selection is never restricted and nothing rebuilds it,
// and the point search finds nothing (0).
#ifndef KST_VECTORMAP_MAP_SEEK_H
#define KST_VECTORMAP_MAP_SEEK_H

#include "kstdefs.h"

namespace kst {

class TMap;
class TMapSelect;
class TObjectInfo;

// The map's search contexts, installed by select/.
struct MapSelectAccess {
  // 1 when the map's seek selection leaves the sheet in (also when it does
  // not restrict sheets).
  int (*seekSheet)(TMap* map, int sheet) = nullptr;
  // 1 when the map's seek selection accepts the object (its 48-byte head).
  int (*seekObject)(TMap* map, const char* head, int number, int sheet) = nullptr;
  // The map's real selection (built for it on first use), or null.
  TMapSelect* (*realSelect)(TMap* map) = nullptr;
  // 1 while the real selection is restricted.
  int (*realRestricted)(TMap* map) = nullptr;
  // Resets the real selection to every object.
  void (*realSelectAll)(TMap* map) = nullptr;
  // Builds the real selection from the map's data.
  void (*realSelectByMap)(TMap* map, int force) = nullptr;
  // The map is going away: its contexts are released.
  void (*release)(TMap* map) = nullptr;
  // ---- Counts kept by object edits ----
  // Object `number` of the sheet was appended or restored (kind 1),
  // deleted (2) or changed otherwise (4), the change written already: the
  // map's seek and view selections update their cached counts (the metric
  // and semantics records may be null). stateBefore is the storage's map
  // state before the change; the call comes after every rise of it.
  void (*updateCountByObject)(TMap* map, int kind, const char* head, const char* metric,
                              const char* semantics, int sheet, int number, int stateBefore) = nullptr;
};
void InstallMapSelectAccess(const MapSelectAccess& access);
MapSelectAccess CurrentMapSelectAccess();

// The point search, installed by objects/.
struct MapPointSeekAccess {
  // Scans the sheets for the first point object (not deleted) whose first
  // point lies inside the square (map units), with the semantic code and
  // text when given and, with useSelect, accepted by the seek selection;
  // loads it into object. 1 when found.
  int (*seekPoint)(TMap* map, TObjectInfo* object, const DFRAME& square, int code, const char16_t* text,
                   int useSelect) = nullptr;
  // Point n (from 1) of the object's main contour in the plane metres of
  // its map; 0 past the last point.
  int (*contourPoint)(TObjectInfo* object, int n, DOUBLEPOINT* point) = nullptr;
};
void InstallMapPointSeekAccess(const MapPointSeekAccess& access);
MapPointSeekAccess CurrentMapPointSeekAccess();

// The calls, each with its default while the member is missing.
namespace mapseek {
int SeekSheet(TMap* map, int sheet);                                   // 1
int SeekObject(TMap* map, const char* head, int number, int sheet);    // 1
TMapSelect* RealSelect(TMap* map);                                     // null
int RealRestricted(TMap* map);                                         // 0
void RealSelectAll(TMap* map);                                         // nothing
void RealSelectByMap(TMap* map, int force);                            // nothing
void Release(TMap* map);                                               // nothing
void UpdateCountByObject(TMap* map, int kind, const char* head, const char* metric, const char* semantics,
                         int sheet, int number, int stateBefore);      // nothing
int SeekPoint(TMap* map, TObjectInfo* object, const DFRAME& square, int code, const char16_t* text,
              int useSelect);                                          // 0
int ContourPoint(TObjectInfo* object, int n, DOUBLEPOINT* point);      // 0
}  // namespace mapseek

}  // namespace kst

#endif
