/*
 * Finds where the contours of other objects coincide with one given contour. Init keeps that
 * contour's points, identity and grown frame, and must succeed before a search. SeekConnectPath
 * then pulls objects through ReadObject, lets SetPathsForCurrentSubject turn a contour into
 * records in paths_, and hands these out one per call before moving on. The work object, the
 * current contour number and paths_ hold the position between calls.
 */
#include "geometry/kst_findconnect.h"

#include <algorithm>

#include "objects/kst_objinfo.h"

namespace kst {
namespace {

constexpr size_t kPathStep = 1024;

int ContourPointCount(TObjectInfo& object, int contour) {
  TDataEdit& edit = object.Metric();
  return edit.FirstPointSubject(contour) ? edit.PointCount() : 0;
}

}  // namespace

int TFindConnect::Init(ConnectObjectSource& source, TObjectInfo& object, int subject, TObjectInfo& work,
                       double tolerance) {
  source_ = &source;
  work_ = &work;
  tolerance2_ = tolerance * tolerance;
  subject_ = subject;
  key_ = object.ObjectKey();
  map_ = object.Map();
  sheet_ = object.ListNumber();
  contourCount_ = 0;
  paths_.clear();
  points_.clear();
  if (key_ == 0) return 0;
  const int count = ContourPointCount(object, subject);
  if (count < 1) return 0;
  points_.resize(size_t(count));
  for (int k = 1; k <= count; ++k)
    if (!object.GetPlanePoint(points_[size_t(k - 1)], k, subject)) return 0;
  frame_ = DFRAME{points_[0].X, points_[0].Y, points_[0].X, points_[0].Y};
  for (const DOUBLEPOINT& p : points_) {
    frame_.X1 = std::min(frame_.X1, p.X), frame_.Y1 = std::min(frame_.Y1, p.Y);
    frame_.X2 = std::max(frame_.X2, p.X), frame_.Y2 = std::max(frame_.Y2, p.Y);
  }
  // Growing the frame keeps the quick rejection in FindMainPointNum from losing a match: with a
  // least X of 10 and a tolerance of 1, a point at 9.5 still gets compared.
  frame_ = DFRAME{frame_.X1 - tolerance, frame_.Y1 - tolerance, frame_.X2 + tolerance, frame_.Y2 + tolerance};
  return 1;
}

int TFindConnect::ReadObject(int flags) {
  // Zero first, so after a failed read the next SeekConnectPath starts again from the first
  // object.
  contourCount_ = 0;
  if (!source_ || !work_ || !source_->Seek(*work_, flags)) return 0;
  currentKey_ = work_->ObjectKey();
  const int contours = work_->Metric().Metric() ? work_->Metric().SubjectCount() + 1 : 0;
  if (currentKey_ == 0 || contours == 0) return 0;
  contourCount_ = contours;
  current_ = 0;
  return 1;
}

// The given contour is told by its object (key, map, sheet) and number.
bool TFindConnect::IsGivenContour() const {
  return currentKey_ == key_ && current_ == subject_ && work_->Map() == map_ && work_->ListNumber() == sheet_;
}

int TFindConnect::SeekConnectPath(CONNECTPATH& path) {
  if (!source_ || !work_) return 0;
  const int pending = int(paths_.size());
  // handed_ is the index of the last record given out. With three records the first call gives 0,
  // the next two give 1 and 2, and the list is cleared with the last.
  if (pending > 1 && handed_ + 1 < pending) {
    path = paths_[size_t(++handed_)];
    if (handed_ + 1 == pending) paths_.clear();
    return 1;
  }
  paths_.clear();
  if (contourCount_ == 0) {
    if (!ReadObject(0)) return 0;
  } else if (++current_ >= contourCount_) {
    if (!ReadObject(0x4)) return 0;
  }
  for (;;) {
    if (!IsGivenContour()) {
      if (!SetPathsForCurrentSubject()) return 0;
      if (!paths_.empty()) {
        path = paths_[0];
        handed_ = 0;
        return 1;
      }
    }
    if (++current_ >= contourCount_ && !ReadObject(0x4)) return 0;
  }
}

int TFindConnect::SetPathsForCurrentSubject() {
  paths_.clear();
  const int m = ContourPointCount(*work_, current_);
  int next = m >= 1 ? FindMainPointNum(1) : 0;
  // Matches at points 2, 3 and 4 make edges 2-3 and 3-4, joined by AddEdge into one stretch 2 to
  // 4; the AddNode call for point 4 then adds nothing.
  for (int k = 1; k <= m; ++k) {
    const int a = next;
    next = k < m ? FindMainPointNum(k + 1) : 0;
    if (!a) continue;
    if (next)
      AddEdge(a, next, k);
    else
      AddNode(a, k);
  }
  if (paths_.size() < 2 || m < 3 || paths_.front().First != 1 || paths_.back().Last != m) return 1;
  DOUBLEPOINT first, last;
  if (!work_->GetPlanePoint(first, 1, current_) || !work_->GetPlanePoint(last, m, current_)) return 0;
  if (!IsEqualPoints(first, last)) return 1;
  // A stretch through the closing point of the contour is one stretch.
  const int s = paths_.back().First;
  // A lone point 1 is the same place as point m, so the stretch ending at m already covers it.
  if (paths_.front().Last == 1) {
    if (s != m)
      paths_.erase(paths_.begin());
    else
      paths_.pop_back();
    return 1;
  }
  // Of 1 to 3 and 8 to 10 with m 10, one stretch 8 to 3 is left; First above Last tells that it
  // crosses the closing point.
  if (s != m) {
    paths_.front().MainFirst = paths_.back().MainFirst;
    paths_.front().First = s;
  }
  paths_.pop_back();
  return 1;
}

int TFindConnect::FindMainPointNum(int k) {
  DOUBLEPOINT p;
  if (!work_->GetPlanePoint(p, k, current_)) return 0;
  if (p.X < frame_.X1 || p.X > frame_.X2 || p.Y < frame_.Y1 || p.Y > frame_.Y2) return 0;
  for (size_t i = 0; i < points_.size(); ++i)
    if (IsEqualPoints(points_[i], p)) return int(i + 1);
  return 0;
}

void TFindConnect::AddEdge(int mainA, int mainB, int point) {
  if (!paths_.empty() && paths_.back().Last == point) {
    paths_.back().Last = point + 1;
    paths_.back().MainLast = mainB;
    return;
  }
  if (paths_.size() == paths_.capacity()) paths_.reserve(paths_.size() + kPathStep);
  // The leading 1 means that the first edge goes to the next higher main number, as 4 to 5; 5 to 4
  // or a jump gives 0. Later edges leave it as it is.
  paths_.push_back(CONNECTPATH{mainB > mainA && mainB - mainA == 1 ? 1 : 0, mainA, mainB, current_, point, point + 1});
}

void TFindConnect::AddNode(int mainA, int point) {
  if (!paths_.empty() && paths_.back().Last == point) return;
  if (paths_.size() == paths_.capacity()) paths_.reserve(paths_.size() + kPathStep);
  paths_.push_back(CONNECTPATH{1, mainA, mainA, current_, point, point});
}

int TFindConnect::IsEqualPoints(const DOUBLEPOINT& p, const DOUBLEPOINT& q) const {
  const double dx = p.X - q.X, dy = p.Y - q.Y;
  return dx * dx + dy * dy <= tolerance2_ ? 1 : 0;
}

}  // namespace kst
