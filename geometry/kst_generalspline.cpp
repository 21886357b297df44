// Adjusted smoothing of one object and the shared stretches of its
// neighbours.
#include "geometry/kst_generalspline.h"

#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "geometry/kst_spline.h"
#include "objects/kst_objdesc.h"
#include "objects/kst_objinfo.h"

namespace kst {
namespace {

double Distance2(const DOUBLEPOINT& a, const DOUBLEPOINT& b) {
  double dx = a.X - b.X, dy = a.Y - b.Y;
  return dx * dx + dy * dy;
}

// Points closer than 0.001 count as one.
bool Coincide(const DOUBLEPOINT& a, const DOUBLEPOINT& b) { return Distance2(a, b) < 1e-6; }

// Indexes run from 0 and count leaves out the closing point: in a closed contour of 6, 5 and 0 are
// adjacent.
bool Adjacent(int f, int a, int closed, int count) {
  if (std::abs(a - f) == 1) return true;
  return closed && ((a == 0 && f == count - 1) || (f == 0 && a == count - 1));
}

// The plane points of contour c of an object; false when one cannot be read.
bool ReadContour(TObjectInfo& object, int c, std::vector<DOUBLEPOINT>& out) {
  out.clear();
  const int count = object.PointCount(c);
  for (int k = 1; k <= count; ++k) {
    DOUBLEPOINT p{};
    if (!object.GetPlanePoint(p, k, c) || !std::isfinite(p.X) || !std::isfinite(p.Y)) return false;
    out.push_back(p);
  }
  return true;
}

}  // namespace

// Works contour by contour on the object itself and on pending copies of its neighbours, and
// writes the map once the last contour succeeded: neighbours first, then the object. A stop or
// failure on the way puts the object's metric back from backup.
bool TGeneralSpline::Run(HWND window, GeneralNeighbours& neighbours, int list, TObjectInfo& object, int bend,
                         int points, double tolerance, double precision) {
  if (bend < 0 || points < 0 || !(tolerance >= 0) || !(precision >= 0) || !std::isfinite(tolerance) ||
      !std::isfinite(precision))
    return false;
  window_ = window;
  neighbours_ = &neighbours;
  list_ = list;
  object_ = &object;
  bend_ = bend;
  spanPoints_ = points;
  tolerance_ = tolerance;
  tolerance2_ = tolerance * tolerance;
  precision2_ = precision * precision;
  pending_.Clear();
  const std::string stage = GeneralStageText("Согласованное сглаживание...", "Adjusted smoothing...");
  GeneralSendMessage(window_, WPARAM(-1), reinterpret_cast<LPARAM>(stage.c_str()));
  const int contours = object.PolyCount();
  progressStep_ = contours > 0 ? 100.0 / (7.0 * contours) : 0;
  progress_ = 0;
  key_ = object.ObjectKey();
  bool ok = contours > 0 && list_ > 0 && key_ != 0;
  if (ok && !work_) {
    work_ = std::make_unique<TObjectInfo>();
    if (!work_->CreateObject(object.Map(), 1, int(kIdDouble2), 0)) {
      work_.reset();
      ok = false;
    }
  }
  TObjectInfo backup;
  if (ok && !backup.Object(&object, -1)) ok = false;
  for (subject_ = 0; ok && subject_ < contours; ++subject_) ok = RunSubj();
  FreeSubjMem();
  if (ok) {
    if (!pending_.Commit(list_)) {
      ok = false;
    } else if (object.CommitWithPlace(1, list_) <= 0) {
      pending_.Restore(list_);
      ok = false;
    }
  }
  // The copy is used only when it holds contours, as it may have failed or never been made.
  if (!ok && contours > 0 && backup.PolyCount() > 0) object.Object(&backup, -1);
  pending_.Clear();
  GeneralSendMessage(window_, WPARAM(-2), 0);
  return ok;
}

bool TGeneralSpline::SendMes() {
  ++progress_;
  return GeneralSendMessage(window_, WPARAM(unsigned(progress_ * progressStep_)), 0);
}

void TGeneralSpline::FreeSubjMem() {
  points_.clear();
  paths_.clear();
  spline_.clear();
  newPoints_.clear();
}

// A pending copy wins over the map, so the point numbers match the contour that UpdateNearObjects
// will edit.
TObjectInfo* TGeneralSpline::Neighbour(int number) {
  if (TObjectInfo* pending = pending_.Find(number)) return pending;
  return neighbours_->Read(number, *work_) ? work_.get() : nullptr;
}

// The order matters. The old points and their connections are taken before BuildOgibSubject
// overwrites the contour; spline_ then mirrors the new contour, is thinned together with it, and
// gets its numbers afterwards, because a deletion in Filter would shift them.
bool TGeneralSpline::RunSubj() {
  FreeSubjMem();
  if (!SetPoints() || !SendMes()) return false;
  if (!SetConnects() || !SendMes()) return false;
  SetPaths();
  if (!SendMes()) return false;
  // The envelope in the object itself, without thinning the contour first.
  TSpline spline;
  if (!spline.BuildOgibSubject(object_, subject_, bend_, spanPoints_, -2.0) || !SendMes()) return false;
  if (!ReadContour(*object_, subject_, spline_) || spline_.empty()) return false;
  if (!Filter() || !SendMes()) return false;
  if (!SetPointsNumAfterSpline() || !SendMes()) return false;
  return UpdateNearObjects() && SendMes();
}

bool TGeneralSpline::SetPoints() {
  std::vector<DOUBLEPOINT> read;
  if (!ReadContour(*object_, subject_, read) || read.empty()) return false;
  closed_ = read.size() > 1 && Coincide(read.front(), read.back());
  // The closing point is dropped, so the start is not matched twice and indexes can run round the
  // contour modulo its size.
  if (closed_) {
    if (read.size() < 4) return false;
    read.pop_back();
  }
  frame_ = {read[0].X, read[0].Y, read[0].X, read[0].Y};
  for (const DOUBLEPOINT& p : read) {
    points_.push_back(GSPOINT{p.X, p.Y, 0, {}});
    frame_ = {std::fmin(frame_.X1, p.X), std::fmin(frame_.Y1, p.Y), std::fmax(frame_.X2, p.X), std::fmax(frame_.Y2, p.Y)};
  }
  frame_.X1 -= tolerance_;
  frame_.Y1 -= tolerance_;
  frame_.X2 += tolerance_;
  frame_.Y2 += tolerance_;
  return true;
}

bool TGeneralSpline::SetConnects() {
  const int n = neighbours_->Count();
  auto inFrame = [&](const DOUBLEPOINT& p) {
    return p.X >= frame_.X1 && p.X <= frame_.X2 && p.Y >= frame_.Y1 && p.Y <= frame_.Y2;
  };
  std::vector<DOUBLEPOINT> q;
  for (int i = 1; i <= n; ++i) {
    TObjectInfo* other = Neighbour(i);
    if (!other || other->ObjectKey() == key_) continue;
    std::vector<std::vector<DOUBLEPOINT>> contours(size_t(std::max(0, other->PolyCount())));
    DFRAME box{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (int c = 0; c < int(contours.size()); ++c) {
      if (!ReadContour(*other, c, contours[size_t(c)])) return false;
      for (const DOUBLEPOINT& p : contours[size_t(c)])
        box = {std::fmin(box.X1, p.X), std::fmin(box.Y1, p.Y), std::fmax(box.X2, p.X), std::fmax(box.Y2, p.Y)};
    }
    if (box.X1 > frame_.X2 || box.X2 < frame_.X1 || box.Y1 > frame_.Y2 || box.Y2 < frame_.Y1) continue;
    for (int c = 0; c < int(contours.size()); ++c) {
      const std::vector<DOUBLEPOINT>& pts = contours[size_t(c)];
      if (pts.size() < 2) continue;
      const int closed = Coincide(pts.front(), pts.back()) ? 1 : 0;
      const int count = int(pts.size()) - closed;
      for (int k = 0; k < count; ++k) {
        if (!inFrame(pts[size_t(k)])) continue;
        for (int j = 0; j < int(points_.size()); ++j) {
          const double d = Distance2({points_[size_t(j)].X, points_[size_t(j)].Y}, pts[size_t(k)]);
          // Each pair near enough is offered, and AddConnect picks. At tolerance 0 the strict test
          // passes none, so the object is smoothed alone.
          if (d < tolerance2_) AddConnect(j, GSCONNECT{d, i, c, closed, count, k});
        }
      }
    }
  }
  return true;
}

// Keeps the nearest pairing: a neighbour point is tied to at most one object point, and an object
// point to at most one point of a contour. A tie in distance leaves the earlier pair in place.
void TGeneralSpline::AddConnect(int point, const GSCONNECT& connect) {
  auto samePoint = [&](const GSCONNECT& c) {
    return c.Object == connect.Object && c.Subject == connect.Subject && c.Point == connect.Point;
  };
  auto sameContour = [&](const GSCONNECT& c) { return c.Object == connect.Object && c.Subject == connect.Subject; };
  for (const GSPOINT& p : points_)
    for (const GSCONNECT& c : p.Connects)
      if (samePoint(c) && c.Distance2 <= connect.Distance2) return;
  for (GSPOINT& p : points_) std::erase_if(p.Connects, samePoint);
  std::vector<GSCONNECT>& own = points_[size_t(point)].Connects;
  for (const GSCONNECT& c : own)
    if (sameContour(c) && c.Distance2 <= connect.Distance2) return;
  std::erase_if(own, sameContour);
  own.push_back(connect);
}

// Joins connections into stretches. A connection at point i lengthens a stretch of the same
// contour that ended at i - 1 on an adjacent neighbour point; otherwise it opens a new one.
void TGeneralSpline::SetPaths() {
  paths_.clear();
  const int count = int(points_.size());
  for (int i = 0; i < count; ++i) {
    for (const GSCONNECT& c : points_[size_t(i)].Connects) {
      bool extended = false;
      for (GSPATH& p : paths_) {
        if (p.Object != c.Object || p.Subject != c.Subject || p.Last != i - 1) continue;
        if (!Adjacent(p.LastNear, c.Point, p.Closed, p.Count)) continue;
        p.Rising = c.Point == p.LastNear + 1 || (p.Closed && p.LastNear == p.Count - 1 && c.Point == 0) ? 1 : 0;
        p.Last = i;
        p.LastNear = c.Point;
        extended = true;
        break;
      }
      if (!extended) paths_.push_back(GSPATH{i, i, c.Object, c.Subject, c.Closed, c.Count, c.Point, c.Point, 1});
    }
  }
  if (closed_) {
    for (size_t s = 0; s < paths_.size(); ++s) {
      GSPATH& start = paths_[s];
      if (start.First != 0 || start.Last == count) continue;
      // With 8 points, a stretch 0 to 7 whose ends meet becomes 0 to 8; Last equal to count is the
      // sign of a whole contour that GetEdgePath and UpdateNearObjects test.
      if (start.Last == count - 1 && start.First != start.Last &&
          Adjacent(start.LastNear, start.FirstNear, start.Closed, start.Count)) {
        start.Last = count;  // its own partner: the whole contour
        continue;
      }
      for (size_t e = 0; e < paths_.size(); ++e) {
        const GSPATH& end = paths_[e];
        if (e == s || end.Object != start.Object || end.Subject != start.Subject || end.Last != count - 1) continue;
        if (end.First == 0 || !Adjacent(end.LastNear, start.FirstNear, start.Closed, start.Count)) continue;
        if (start.First == start.Last) start.Rising = end.Rising;
        // Of 10 points, stretches 7 to 9 and 0 to 2 become one from 7 to 2; First above Last means
        // that it passes the start.
        start.First = end.First;
        start.FirstNear = end.FirstNear;
        paths_.erase(paths_.begin() + std::ptrdiff_t(e));
        // The erase moved the start stretch down one place; without this the loop would skip the
        // next one.
        if (e < s) --s;
        break;
      }
    }
  }
  // A single shared point gives no shared edge to replace.
  std::erase_if(paths_, [](const GSPATH& p) { return p.First == p.Last; });
}

// Thins the added points in the object and spline_ alike, so index k stays point k + 1. The old
// points are kept whatever their distance, because SetPointsNumAfterSpline looks them up by exact
// coordinates. At precision 0 nothing goes, since a distance of 0 already stops it.
bool TGeneralSpline::Filter() {
  std::set<std::pair<double, double>> base;
  for (const GSPOINT& p : points_) base.insert({p.X, p.Y});
  for (int k = int(spline_.size()) - 2; k >= 1; --k) {
    const DOUBLEPOINT& p = spline_[size_t(k)];
    if (base.count({p.X, p.Y})) continue;
    if (GeneralLineDistance2(p, spline_[size_t(k - 1)], spline_[size_t(k + 1)]) >= precision2_) continue;
    if (!object_->DeletePoint(k + 1, subject_)) return false;
    spline_.erase(spline_.begin() + k);
  }
  return true;
}

// Ties each old point to its place in spline_, counted from 1. The search goes on from the last
// hit and wraps round, so of several equal places the next one in the walk is taken. A point that
// is not found fails the run, as a shared stretch could not be cut there.
bool TGeneralSpline::SetPointsNumAfterSpline() {
  const int distinct = closed_ && spline_.size() > 1 ? int(spline_.size()) - 1 : int(spline_.size());
  int from = 0;
  for (GSPOINT& p : points_) {
    p.SplineNumber = 0;
    for (int step = 0; step < distinct; ++step) {
      const int i = (from + step) % distinct;
      if (spline_[size_t(i)].X == p.X && spline_[size_t(i)].Y == p.Y) {
        p.SplineNumber = i + 1;
        from = i;
        break;
      }
    }
    if (!p.SplineNumber) return false;
  }
  return true;
}

// Tells whether the neighbour's edge from prior to k lies on the stretch, and gives the steps t
// and u from its start at which prior and k are met. With neighbour points 4, 3, 2 on a falling
// stretch, the edge 2 to 3 gives t 2 and u 1.
int TGeneralSpline::GetEdgePath(const GSPATH& on, int prior, int k, int& t, int& u) const {
  const int count = int(points_.size());
  const bool whole = on.Last == count;
  // From 7 to 2 among 10 points is 2 + 10 - 7 + 1 = 6 points.
  const int length = on.First <= on.Last ? on.Last - on.First + 1 : on.Last + count - on.First + 1;
  const int dir = on.Rising ? 1 : -1;
  // The second modulo lifts negative remainders: 1 - 2 among 6 points gives 5.
  auto nearAt = [&](int s) { return ((on.FirstNear + dir * s) % on.Count + on.Count) % on.Count; };
  // The steps along the path; a whole contour's closing step is not one.
  const int steps = whole ? length - 2 : length - 1;
  for (int s = 0; s < steps; ++s) {
    const int a = nearAt(s), b = nearAt(s + 1);
    if (a == prior && b == k) {
      t = s, u = s + 1;
      return 1;
    }
    if (a == k && b == prior) {
      t = s + 1, u = s;
      return 1;
    }
  }
  return 0;
}

// Appends the smoothed points after a up to and including b; a itself is left out because the
// preceding edge, or the contour's first point, has supplied it. In a closed contour of 20, going
// forward from index 18 to 1 adds 19, 0 and 1.
void TGeneralSpline::AddSplinePartToNewPoints(int a, int b, bool forward) {
  const int size = int(spline_.size());
  const int distinct = closed_ && size > 1 ? size - 1 : size;
  int i = points_[size_t(a)].SplineNumber - 1;
  const int last = points_[size_t(b)].SplineNumber - 1;
  for (int guard = 0; i != last && guard < size; ++guard) {
    if (closed_)
      i = forward ? (i + 1) % distinct : (i - 1 + distinct) % distinct;
    else
      i = forward ? i + 1 : i - 1;
    if (i < 0 || i >= size) return;
    newPoints_.push_back(spline_[size_t(i)]);
  }
}

bool TGeneralSpline::UpdateNearObjects() {
  const int count = int(points_.size());
  for (size_t p = 0; p < paths_.size(); ++p) {
    // A copy, because the loop at the end zeroes Object in paths_ while still comparing with it.
    const GSPATH path = paths_[p];
    if (!path.Object) continue;
    TObjectInfo* other = pending_.Find(path.Object);
    if (!other) {
      if (!neighbours_->Read(path.Object, *work_)) return false;
      other = pending_.Take(path.Object, *work_);
      if (!other) return false;
    }
    const int c = path.Subject;
    std::vector<DOUBLEPOINT> q;
    if (!ReadContour(*other, c, q) || q.size() < 2) return false;
    newPoints_.clear();
    DOUBLEPOINT first = q[0];
    if (path.First == 0 && path.Last == count) {
      // The neighbour contour follows the whole smoothed contour.
      first = spline_[0];
      newPoints_.assign(spline_.begin() + 1, spline_.end());
    } else {
      const int n = path.Count;
      // An edge on a shared stretch is replaced by the smoothed points between its ends; elsewhere
      // the neighbour's own point k stays.
      auto addNewPoint = [&](int k) {
        const int prior = k == 0 ? n - 1 : k - 1;
        for (const GSPATH& on : paths_) {
          if (on.Object != path.Object || on.Subject != c) continue;
          int t = 0, u = 0;
          if (!GetEdgePath(on, prior, k, t, u)) continue;
          const int a = (on.First + t) % count, b = (on.First + u) % count;
          AddSplinePartToNewPoints(a, b, on.Rising != 0);
          return;
        }
        newPoints_.push_back(q[size_t(k)]);
      };
      for (int k = 1; k < n; ++k) addNewPoint(k);
      // The edge from the last point back to 0 also brings the closing point, which n leaves out.
      if (path.Closed) addNewPoint(0);
    }
    // The neighbour contour: its first point, then the collected points.
    for (int k = int(q.size()); k >= 2; --k)
      if (!other->DeletePoint(k, c)) return false;
    if (!other->UpdatePointPlane(first.X, first.Y, 1, c)) return false;
    for (const DOUBLEPOINT& np : newPoints_)
      if (!other->AppendPointPlane(np.X, np.Y, c)) return false;
    // One rebuild served the stretches on this contour; their point numbers belong to the old
    // contour, so they must not be used again.
    for (size_t later = p; later < paths_.size(); ++later)
      if (paths_[later].Object == path.Object && paths_[later].Subject == c) paths_[later].Object = 0;
  }
  return true;
}

}  // namespace kst
