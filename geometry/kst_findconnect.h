// The search for stretches of other objects' contours that run along one
// given contour: every contour of every object the source yields is walked
// point by point against the given contour's points, within a tolerance,
// and each coinciding stretch is handed out as one CONNECTPATH record.
#ifndef KST_GEOMETRY_FINDCONNECT_H
#define KST_GEOMETRY_FINDCONNECT_H

#include <cstdint>
#include <vector>

#include "kstdefs.h"
#include "kstmap/adjacent.h"

namespace kst {

class TMap;
class TObjectInfo;

// The objects a connection search scans, supplied by its caller (the
// document with a search context).
class ConnectObjectSource {
 public:
  virtual ~ConnectObjectSource() = default;
  // Loads the first object (flags 0) or the one after the object the work
  // handle holds (0x4) into the work handle: 1, or 0 when none is left.
  virtual int Seek(TObjectInfo& work, int flags) = 0;
};

class KST_EXPORT TFindConnect {
 public:
  TFindConnect() = default;
  TFindConnect(const TFindConnect&) = delete;
  TFindConnect& operator=(const TFindConnect&) = delete;

  // Reads contour `subject` of the object (plane metres) and its frame
  // grown by the tolerance; found objects go into the work handle. 1, or 0
  // for an object without a key or with a point that cannot be read.
  int Init(ConnectObjectSource& source, TObjectInfo& object, int subject, TObjectInfo& work, double tolerance);
  // The next stretch into the record: 1, or 0 when no object is left (or a
  // found object has no key or no contours).
  int SeekConnectPath(CONNECTPATH& path);

  // Steps of the search.
  int ReadObject(int flags);
  int SetPathsForCurrentSubject();
  // The first point (from 1) of the given contour within the tolerance of
  // point k of the current contour; 0 when none or outside the frame.
  int FindMainPointNum(int k);
  void AddEdge(int mainA, int mainB, int point);
  void AddNode(int mainA, int point);
  int IsEqualPoints(const DOUBLEPOINT& p, const DOUBLEPOINT& q) const;

 private:
  bool IsGivenContour() const;

  ConnectObjectSource* source_ = nullptr;
  double tolerance2_ = 0;
  TObjectInfo* work_ = nullptr;
  uint32_t key_ = 0;
  int subject_ = 0;
  const TMap* map_ = nullptr;
  int sheet_ = 0;
  DFRAME frame_{};
  std::vector<DOUBLEPOINT> points_;
  uint32_t currentKey_ = 0;
  int contourCount_ = 0;  // 0: no object is current
  int current_ = 0;
  std::vector<CONNECTPATH> paths_;
  int handed_ = 0;
};

}  // namespace kst

#endif
