// Cutting by a line (TObjectCutByLine): an area (mode 1) is split by a
// cutting line into the pieces on its two sides, each with the holes of the
// area that lie in it; a line (mode 0) into its pieces between the
// crossings. The cutting line is extended by 2.0 at both ends for the
// search, on a copy: the caller's line is never changed. Pieces come one
// per GetNextObject: first all those left of the cutting line as drawn
// (the larger first), then all those right of it. A cutting line that does not run
// across the area cuts nothing.
// TObjectCutSubLine: the intersection engine as the relation interface uses
// it, copying each result into an object handle.
#ifndef KST_GEOMETRY_CUTBYLINE_H
#define KST_GEOMETRY_CUTBYLINE_H

#include <vector>

#include "geometry/kst_objectcut.h"
#include "objects/kst_objinfo.h"

namespace kst {

constexpr double kCutLineExtension = 2.0;

class TObjectCutByLine : public TPointCross {
 public:
  TObjectCutByLine();
  // Loads as the object form of LoadObjects.
  TObjectCutByLine(TObjectInfo* line, TObjectInfo* object, int mode, double precision);
  ~TObjectCutByLine();

  // The cutting line first, the object to cut second; mode 1 an area
  // (closed main contour), mode 0 a line. 1 ready, 0 failure or nothing to
  // cut.
  int LoadObjects(TDataEdit& line, TDataEdit& object, int mode, double precision);
  int LoadObjects(TObjectInfo* line, TObjectInfo* object, int mode, double precision);
  // Subobject `subject` of the line cuts subobject `subject` of the object
  // (its main contour and holes for 0).
  int LoadObjects(TDataEdit& line, TDataEdit& object, int mode, int subject, double precision);
  // The next piece (LineResult), or null.
  TDataEdit* GetNextObject();
  // 0 for a mode above 1; in mode 1, 1 only for a closed main contour.
  int ControlLocal(TDataEdit& metric, int mode);

  TDataEdit LineResult;
  int32_t SecondSubjectCount = 0;
  int32_t PiecesWaiting = 0;
  int32_t Pass = 0;

 private:
  std::vector<overlay::Polygon> pieces_;
  size_t next_ = 0;
  size_t firstSide_ = 0;
};

class TObjectCutSubLine : public TObjectCut {
 public:
  TObjectCutSubLine();
  TObjectCutSubLine(TObjectInfo* first, TObjectInfo* second, int mode, double precision, int addInside);
  ~TObjectCutSubLine();

  // 0 only when a metric record is missing; an open first contour sets
  // 60111 and answers 1 (nothing follows).
  int LoadObjects(TDataEdit& area, TDataEdit& second, int mode, double precision, int addInside);
  int LoadObjects(TObjectInfo* area, TObjectInfo* second, int mode, double precision, int addInside);
  // The next result copied into out (in out's map coordinates): out, or
  // null.
  TObjectInfo* GetNextObject(TObjectInfo* out);

  // The line pieces of a line cut by an area with holes (object form),
  // one subobject each in plane metres, handed out last first.
  TObjectInfo Collected;
  int32_t CollectedCount = 0;
  int32_t Collecting = 0;

 private:
  int Collect(TDataEdit& area, TDataEdit& line, double precision, int addInside);
};

}  // namespace kst

#endif
