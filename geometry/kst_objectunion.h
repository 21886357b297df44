// Union of two lines or two areas (TObjectUnion). Two lines whose ends lie
// within the adjust distance become one line (lines of several parts are
// chained part by part); two areas that overlap, touch along a side or lie
// one inside the other become one area whose holes are the parts of the
// inputs' holes that neither input covers. Where the two lie apart or meet
// only at points, the working copies are adjusted once (points within the
// adjust distance of the other contour are snapped onto it) and the union
// is tried again, then once more with the inputs swapped. The caller's
// metrics are never changed. The result is a metric owned by the engine,
// valid until the next load or the destruction.
#ifndef KST_GEOMETRY_OBJECTUNION_H
#define KST_GEOMETRY_OBJECTUNION_H

#include <vector>

#include "geometry/kst_objectcut.h"

namespace kst {

constexpr int32_t kCrossErrApart = 60110;     // the two areas neither meet nor contain each other
constexpr int32_t kCrossErrResultSize = 60112;  // the result record reaches 0x2000000 bytes
constexpr uint32_t kUnionResultLimit = 0x2000000;

class TObjectUnion : public TObjectCut {
 public:
  TObjectUnion();
  ~TObjectUnion();

  // Mode 0 unites lines, 1 areas; adjustDistance not above 0: the precision
  // (then no adjusting is tried). 1 loaded and a union found, 0 otherwise
  // (ErrorCode 60109 for inputs over the limits, 60110 for areas apart).
  int LoadObjects(TDataEdit& first, TDataEdit& second, int mode, double adjustDistance, double precision);
  // The united metric, or null (ErrorCode says why; a second call after a
  // result answers null).
  TDataEdit* GetObjectW();

  // End-join code of two lines: 0 their ends are not within AdjustDistance,
  // 1 first-first, 2 first-last, 3 last-first, 4 last-last.
  int IsObjectLineLimit(TDataEdit& m1, TDataEdit& m2);
  // Snaps the main contour of moved onto target (and target's onto moved)
  // within AdjustDistance, inserting foot points where a side is met: 1, or
  // 0 when either contour is empty.
  int AdjustPoint(TDataEdit& moved, TDataEdit& target);

  double AdjustDistance = 0;
  int32_t LineJoin = 0;
  TDataEdit WorkMetric;
  int32_t AdjustStage = 0;
  int32_t FirstSubjectCount = 0;
  int32_t SecondSubjectCount = 0;
  TDataEdit* FirstInput = nullptr;
  TDataEdit* SecondInput = nullptr;

 private:
  int LoadData();
  int AreaUnion();
  int LineUnion();
  int Adjust();
  std::vector<overlay::Polygon> united_;
  int found_ = 0;
  int given_ = 0;
  int swapped_ = 0;
};

}  // namespace kst

#endif
