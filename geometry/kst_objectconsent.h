// The remainder of an object outside another (TObjectConsent): in area mode
// (1) the pieces of the first area that the second does not cover, each
// with the first area's holes that lie in it and with the second area as a
// hole where it lies inside; in line mode (0) the pieces of the first (a
// line) outside the second (an area). Pieces come one per GetNextObject,
// the larger areas first, as a metric owned by the engine (valid until the
// next call); a first object wholly outside the second comes whole, one
// wholly inside it gives nothing.
#ifndef KST_GEOMETRY_OBJECTCONSENT_H
#define KST_GEOMETRY_OBJECTCONSENT_H

#include <vector>

#include "geometry/kst_objectcut.h"
#include "geometry/kst_objectcut_overlay.h"

namespace kst {

class TObjectConsent : public TObjectCutSubject {
 public:
  TObjectConsent();
  ~TObjectConsent();

  // Mode 1: the whole first area against subobject `subject` of the second
  // (0: the whole second, holes counting); mode 0: part `subject` of the
  // first line (0: every part) against the second area. The area whose
  // main contour must be closed gives 60111 when it is not. 1 ready, 0
  // failure; the inputs are not changed.
  int LoadObjects(TObjectInfo* first, TObjectInfo* second, int mode, int subject, double precision);
  int LoadObjects(TDataEdit& first, TDataEdit& second, int mode, int subject, double precision);
  // The next piece, or null.
  TDataEdit* GetNextObject();
  // Whether a load with the same arguments would give a piece, found
  // without building the pieces: 1 a piece comes, 0 none, -1 the load
  // fails (with the same error). The engine is left with no pieces.
  int TestPiece(TDataEdit& first, TDataEdit& second, int mode, int subject, double precision);

  int32_t FirstSubjectCount = 0;
  TObjectInfo* FirstObject = nullptr;
  TObjectInfo* SecondObject = nullptr;

 private:
  // The checks and settings of a load; 1, or 0 (ErrorCode set as the load
  // sets it). The rings, when given, are every contour of the metric.
  int Prepare(TDataEdit& first, TDataEdit& second, int mode, int subject, double precision,
              const std::vector<overlay::Ring>* firstRings = nullptr,
              const std::vector<overlay::Ring>* secondRings = nullptr);
  std::vector<overlay::Polygon> pieces_;
  size_t next_ = 0;
};

}  // namespace kst

#endif
