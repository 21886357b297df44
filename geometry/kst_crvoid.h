// The voids of an area (TCrVoid): the parts of an area object that no area
// object found by the document's total search covers. Each void becomes a
// new object of a given classifier code in a target map (the main map or a
// user map of the document), all of them in one journal action of that
// map, so that one undo removes them. The voids are staged in a temporary
// user map created beside the target under a name no file has yet, and
// moved from there into the target only when every step has succeeded.
// Progress goes to the library's notification window as message 0x590
// (wParam -1 with the stage text, 0..100, -2 at the end of a stage); a
// reply of 0x590 to a percentage cancels, leaving the target unchanged.
#ifndef KST_GEOMETRY_CRVOID_H
#define KST_GEOMETRY_CRVOID_H

#include <cstdint>
#include <vector>

#include "geometry/kst_objectcut_overlay.h"
#include "kstdefs.h"
#include "objects/kst_dataedit.h"
#include "objects/kst_objinfo.h"

namespace kst {

class TMap;

class KST_EXPORT TCrVoid {
 public:
  TCrVoid();
  // Deletes the temporary user map when it still exists.
  ~TCrVoid();
  TCrVoid(const TCrVoid&) = delete;
  TCrVoid& operator=(const TCrVoid&) = delete;

  // site: a user-map handle of the document (the document itself, or a
  // handle not in its list, selects the main map); area: a TObjectInfo* of
  // an area object, whose own holes take no part (space left uncovered in
  // them is a void too): the handle loses its subobjects, its stored object
  // is not changed; code: the classifier code of every void. The number of
  // voids written into the target map; 0 on failure, on cancel, or when the
  // search finds nothing.
  int CreateVoid(HMAP document, long long site, long long area, int code);
  // Creates and opens the temporary user map: non-zero on success.
  int CreateTempSit();
  // The answer of TDataEdit::Inside of the area's main contour for the
  // object's point 1 (0 not closed, 1 inside, 2 outside, 3 at a vertex, 4 on
  // a side).
  int CheckInside(TObjectInfo* object);

  HMAP Document = 0;
  TObjectInfo* Area = nullptr;
  TMap* TempMap = nullptr;
  TMap* TargetMap = nullptr;
  TObjectInfo VoidObject;
  TDataEdit Metric;
  int32_t Stage = 0;
  char16_t TempName[1024] = {};
  int32_t SiteNumber = 0;

 private:
  struct Part {
    overlay::Polygon polygon;
    DFRAME frame;
    // Metric kind of the void object: single-precision plane for the
    // area and what remains of it.
    int kind = int(kIdFloat2);
  };
  // The plane rings of the covers found by the search that meet the area.
  int GatherCovers(std::vector<Part>& covers);
  // The voids: the area less the union of the covers (united in pairs of
  // neighbours, level after level), as simple polygons (pieces meeting at
  // a point are separate voids); 0 when cancelled.
  int Reduce(const Part& whole, std::vector<Part>& covers, std::vector<Part>& voids);
  // Writes the voids into the temporary map and moves them into the
  // target: the number that reached the target.
  int CangeMapVoid(const std::vector<Part>& voids, int code);
  // Sends one notification; true when the reply cancels.
  bool Notify(intptr_t value, const char16_t* text);
  void DeleteTempSit();

  HSITE tempSite_ = 0;
  DFRAME areaFrame_{};
  double tolerance_ = 0.001;
};

}  // namespace kst

#endif
