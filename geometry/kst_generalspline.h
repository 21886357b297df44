// Adjusted smoothing: a line or area object rounded by the rounding
// envelope, and the new curve carried over to the neighbours of its list
// that share a border with it, so both sides of a shared border follow the
// same curve. As with adjusted filtering, the rebuilt neighbours are held
// back and written only once every contour of the object succeeded.
#ifndef KST_GEOMETRY_GENERALSPLINE_H
#define KST_GEOMETRY_GENERALSPLINE_H

#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/kst_generalfilter.h"
#include "kstdefs.h"

namespace kst {

class TObjectInfo;

struct GSCONNECT {
  double Distance2;  // squared distance of the two points
  int32_t Object;    // neighbour number in the list (from 1)
  int32_t Subject;   // contour of the neighbour
  int32_t Closed;    // 1: the neighbour contour's first and last points coincide
  int32_t Count;     // points of the neighbour contour, less one when closed
  int32_t Point;     // index of the neighbour point (from 0)
};

struct GSPOINT {
  double X, Y;           // before smoothing
  int32_t SplineNumber;  // number of the same point in the smoothed contour (from 1)
  std::vector<GSCONNECT> Connects;
};

// A run of consecutive contour points matched to consecutive points of one
// neighbour contour (indices from 0). First > Last passes over the start of
// a closed contour; Last equal to the point count covers it whole.
struct GSPATH {
  int32_t First, Last;
  int32_t Object, Subject, Closed, Count;
  int32_t FirstNear, LastNear;
  int32_t Rising;  // 1 when the neighbour indices grow along the run
};

class TGeneralSpline {
 public:
  // Rounds every contour of `object` (bend percent and points per piece of
  // the envelope; tolerance the match distance of neighbour points and
  // precision the distance below which spline points off the line of their
  // neighbours are dropped, plane metres) and rebuilds the shared
  // stretches of the neighbours of list `list`. The window (may be 0)
  // gets message 0x590 (stage text, percentages, -2); a reply of 0x590
  // stops. true on success, the object and the rebuilt neighbours
  // committed; false with the object's metric and the map as they were.
  bool Run(HWND window, GeneralNeighbours& neighbours, int list, TObjectInfo& object, int bend, int points,
           double tolerance, double precision);

  // Steps of one contour.
  bool RunSubj();
  bool SetPoints();
  bool SetConnects();
  void AddConnect(int point, const GSCONNECT& connect);
  void SetPaths();
  bool Filter();
  bool SetPointsNumAfterSpline();
  bool UpdateNearObjects();
  bool SendMes();
  void FreeSubjMem();

  const std::vector<GSPATH>& Paths() const { return paths_; }

 private:
  TObjectInfo* Neighbour(int number);
  // The path on the neighbour contour holding the step from index `prior`
  // to `k`: its index, -1 for none; t and u receive the places of prior and
  // k along the path.
  int GetEdgePath(const GSPATH& on, int prior, int k, int& t, int& u) const;
  // Appends the smoothed points after contour point a's up to contour
  // point b's, forward or backward.
  void AddSplinePartToNewPoints(int a, int b, bool forward);

  HWND window_ = 0;
  GeneralNeighbours* neighbours_ = nullptr;
  int list_ = 0;
  TObjectInfo* object_ = nullptr;
  std::unique_ptr<TObjectInfo> work_;
  GeneralPending pending_;
  int bend_ = 0, spanPoints_ = 0;
  double tolerance_ = 0, tolerance2_ = 0, precision2_ = 0;
  uint32_t key_ = 0;
  int subject_ = 0;
  bool closed_ = false;
  DFRAME frame_{};
  std::vector<GSPOINT> points_;
  std::vector<GSPATH> paths_;
  std::vector<DOUBLEPOINT> spline_;  // the smoothed contour
  std::vector<DOUBLEPOINT> newPoints_;
  double progressStep_ = 0;
  int progress_ = 0;
};

}  // namespace kst

#endif
