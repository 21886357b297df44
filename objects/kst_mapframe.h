// The frame object of a map sheet: a closed line along the sheet's corners,
// with points on the parallels where the map's scale asks for them, built
// into an object handle that the caller commits.
#ifndef KST_OBJECTS_MAPFRAME_H
#define KST_OBJECTS_MAPFRAME_H

#include "kstdefs.h"

namespace kst {

class TMap;
class TObjectInfo;

// Frame errors: 1 no classifier, 2 frame code not in the classifier, 3 scale
// without a topographic frame, 4 object not made, 6 coordinates disagree
// with the nomenclature, 7 wrong input, 8 the map's frame kind is "none".
class KST_EXPORT TMapFrame {
 public:
  TMapFrame() = default;
  // Builds the frame object of the sheet with the classifier's frame code
  // or the given one.
  TMapFrame(TMap* map, int sheet, TObjectInfo* info);
  TMapFrame(TMap* map, int sheet, int code, TObjectInfo* info);

  // 1 when the frame object stands in the handle.
  int CreateFrameMap(TMap* map, int sheet, int code, TObjectInfo* info);
  int CreateFrameMapFour(int sheet);
  int CreateFrameMapGeog(int sheet) { return CreateFrameMapFour(sheet); }
  int CreateFrameMapTopo(int sheet);
  int CreateFrameMapNAD27(int sheet);
  // Chooses the step and the point count of a topographic frame: the count,
  // or 0 when refused.
  int SetPointFrame(int sheet);
  // Commits the handle's object to its map.
  int AppendFrame();
  int Error() const { return error_; }
  int Error(int code) { return error_ = code; }
  // Stores the code and asks whether to go on with a simpler frame: 1 yes
  // (or no question: code 0, messages off), 0 no.
  int Message(int sheet, int code);
  double Step() const { return step_; }
  int PointCount() const { return count_; }
  int Code() const { return code_; }

 private:
  // Appends a geodetic point, rounded to whole seconds (tenths at large
  // scales), to the main contour in the handle's stored units.
  int AppendGeoPoint(int sheet, double b, double l);
  // The corners and both sides at the stored step; checks the sides' ends
  // against the corners when checkEnds is set.
  int BuildParallels(int sheet, int perSide, bool poleTest, bool checkEnds);
  bool StartObject(int sheet);

  TMap* map_ = nullptr;
  TObjectInfo* info_ = nullptr;
  double step_ = 0;
  int code_ = 0;
  int count_ = 0;
  int error_ = 0;
};

}  // namespace kst

#endif
