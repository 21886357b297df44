#include "document/kst_adjacent.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "geodesy/kst_measure.h"
#include "objects/kst_mapplane.h"
#include "objects/kst_objinfo.h"
#include "select/kst_mapselect.h"
#include "select/kst_select_area.h"
#include "vectormap/kst_map.h"

namespace kst {
namespace {

constexpr double kNoDistance = 40000000.0;
// Metres by which the nearest search widens the square it narrows its
// context to, against rounding at the square's sides.
constexpr double kNarrowMargin = 0.001;

bool FramesMeet(const DFRAME& a, const DFRAME& b) {
  return a.X1 <= b.X2 && b.X1 <= a.X2 && a.Y1 <= b.Y2 && b.Y1 <= a.Y2;
}

bool SameObject(TObjectInfo& a, TObjectInfo& b) {
  return a.Map() == b.Map() && a.ListNumber() == b.ListNumber() && a.ObjectKey() == b.ObjectKey();
}

// Metres per stored unit of the target's map (1 where stored values are
// plane metres).
double MetresPerUnit(TObjectInfo& info) {
  MetricMapPlane facts;
  if (!info.Map() || !GetMetricMapPlane(info.Map(), info.ListNumber(), &facts)) return 1.0;
  return facts.IsRealMetric || !(facts.Unit > 0) ? 1.0 : facts.Unit;
}

// The target's points as the neighbour sees them: stored units shifted
// from the target's sheet origin to the neighbour's.
class TargetPoints {
 public:
  TargetPoints(TObjectInfo& target, TObjectInfo& neighbour)
      : edit_(target.Metric()),
        dx_(target.OriginX() - neighbour.OriginX()),
        dy_(target.OriginY() - neighbour.OriginY()) {}
  bool Point(int k, int n, DOUBLEPOINT& p) {
    if (!edit_.GoPointSubject(k, n)) return false;
    p = {edit_.XDouble() + dx_, edit_.YDouble() + dy_};
    return true;
  }

 private:
  TDataEdit& edit_;
  double dx_, dy_;
};

// The distance from a point to the neighbour's contour (all subobjects);
// negative when the contour yields no point.
double ContourDistance(TObjectInfo& neighbour, const DOUBLEPOINT& p) {
  DOUBLEPOINT n;
  if (!neighbour.Metric().SeekNearVirtualPoint(p.X, p.Y, &n)) return -1;
  return tms::DistancePoint(&p, &n);
}

// Loads the next neighbour worth walking: not the target, with a plane
// frame that meets the target's and a sheet that does. 1, 0 when there is
// none or a neighbour's frame cannot be had.
int NextNeighbour(TObjectInfo& target, TObjectInfo& neighbour, ObjectWalk& walk, int& flags, const DFRAME& area) {
  for (;;) {
    if (!walk.Seek(neighbour, flags)) return 0;
    // Later searches go on from the neighbour, over the same maps.
    flags = 0x4 | (flags & 0x30);
    if (SameObject(target, neighbour)) continue;
    DFRAME frame;
    if (!neighbour.ObjectFramePlane(&frame)) return 0;
    TMap* map = neighbour.Map();
    int sheet = neighbour.ListNumber();
    DFRAME sheetFrame{map->XL1m(sheet), map->YL1m(sheet), map->XL2m(sheet), map->YL2m(sheet)};
    bool sheetKnown = sheetFrame.X1 != sheetFrame.X2 || sheetFrame.Y1 != sheetFrame.Y2;
    if (sheetKnown && !FramesMeet(sheetFrame, area)) continue;
    if (FramesMeet(frame, area)) return 1;
  }
}

// The walk of the target's points against one neighbour.
class StretchWalk {
 public:
  StretchWalk(TObjectInfo& target, TObjectInfo& neighbour, MAPADJACENTSECTION& section, int& subject,
              double tolerance)
      : target_(target.Metric()),
        neighbour_(neighbour),
        points_(target, neighbour),
        section_(section),
        subject_(subject),
        tolerance_(tolerance),
        closed_(target.Metric().IsClosedSubject(0) != 0) {}

  // Walks from point `from` of subobject `start` to the end of the target:
  // the new Counter when a stretch is reported, 0 when the points run out
  // with none.
  int Walk(int start, int from, int startCount) {
    int subjects = target_.SubjectCount();
    for (int k = start; k <= subjects; ++k) {
      if (!target_.FirstPointSubject(k)) continue;
      int count = target_.PointCount();
      for (int i = k == start ? from : 1; i <= count; ++i) {
        DOUBLEPOINT p;
        if (!points_.Point(i, k, p)) break;
        double d = ContourDistance(neighbour_, p);
        if (d < 0) continue;
        if (d <= tolerance_) {
          if (!open_) {
            Open(i, k, count);
          } else if (section_.LastPoint == i - 1 && subject_ == k && MidpointNear(i, k, p)) {
            section_.LastPoint = i;
          } else {
            // A near point that does not extend the stretch ends it.
            subject_ = k;
            if (End()) return section_.Counter;
            Open(i, k, count);
          }
        } else if (open_ && End()) {
          return section_.Counter;
        }
      }
    }
    if (open_) {
      openCount_ = startCount;
      if (End()) return section_.Counter;
    }
    return 0;
  }

 private:
  void Open(int i, int k, int count) {
    open_ = true;
    section_.FirstPoint = section_.LastPoint = i;
    subject_ = k;
    openCount_ = count;
  }

  bool MidpointNear(int i, int k, const DOUBLEPOINT& p) {
    DOUBLEPOINT q;
    if (!points_.Point(i - 1, k, q)) return false;
    DOUBLEPOINT mid{(p.X + q.X) * 0.5, (p.Y + q.Y) * 0.5};
    double d = ContourDistance(neighbour_, mid);
    return d >= 0 && d <= tolerance_;
  }

  // Ends the open stretch: true when it is reported; a single point at the
  // start or end of a closed contour is dropped instead.
  bool End() {
    open_ = false;
    bool single = section_.FirstPoint == section_.LastPoint;
    if (closed_ && single && (section_.FirstPoint == 1 || section_.FirstPoint == openCount_)) {
      section_.FirstPoint = 0;
      return false;
    }
    ++section_.Counter;
    return true;
  }

  TDataEdit& target_;
  TObjectInfo& neighbour_;
  TargetPoints points_;
  MAPADJACENTSECTION& section_;
  int& subject_;
  double tolerance_;
  bool closed_;
  bool open_ = false;
  int openCount_ = 0;
};

int PointCountOf(TDataEdit& edit, int n) { return edit.FirstPointSubject(n) ? edit.PointCount() : 0; }

bool LessItem(const std::pair<MAPADJACENTLISTEX, int>& a, const std::pair<MAPADJACENTLISTEX, int>& b) {
  if (a.second != b.second) return a.second < b.second;
  if (a.first.FirstPoint != b.first.FirstPoint) return a.first.FirstPoint < b.first.FirstPoint;
  return a.first.LastPoint < b.first.LastPoint;
}

MAPADJACENTLISTEX FreeItem(int first, int last) {
  MAPADJACENTLISTEX item{};
  item.FirstPoint = first;
  item.LastPoint = last;
  return item;
}

}  // namespace

int SeekAdjacentStep(TObjectInfo& target, TObjectInfo& neighbour, MAPADJACENTSECTION& section, int& subject,
                     ObjectWalk& walk, double distance, int flags) {
  DFRAME area;
  if (!target.ObjectFramePlane(&area)) return 0;
  double margin = distance > 0 ? distance : 0;
  area = DFRAME{area.X1 - margin, area.Y1 - margin, area.X2 + margin, area.Y2 + margin};
  double tolerance = distance / MetresPerUnit(target) + 0.01;
  TDataEdit& edit = target.Metric();
  if (!edit.FirstPointSubject(subject)) return 0;
  int count = edit.PointCount();
  bool fresh = section.FirstPoint < 0 || section.FirstPoint > count || section.Counter == 0 || flags == 0;
  int start = subject, from = section.LastPoint + 1;
  if (fresh) {
    section.FirstPoint = 0;
    subject = 0;
  }
  int seekFlags = flags;
  for (bool next = fresh;; next = true) {
    if (next) {
      if (!NextNeighbour(target, neighbour, walk, seekFlags, area)) return 0;
      subject = 0;
      section.FirstPoint = section.LastPoint = 0;
      start = 0, from = 1;
    }
    int startCount = PointCountOf(edit, start);
    StretchWalk stretch(target, neighbour, section, subject, tolerance);
    if (int counter = stretch.Walk(start, from, startCount)) return counter;
  }
}

int SeekAdjacentList(TObjectInfo& target, MAPADJACENTLISTEX* items, int* subjects, int room, ObjectWalk& walk,
                     double distance, int skipSingle) {
  if (!items || !subjects || room <= 0) return 0;
  subjects[0] = 0;
  std::vector<std::pair<MAPADJACENTLISTEX, int>> list;
  MAPADJACENTSECTION section{};
  int subject = 0;
  TObjectInfo neighbour;
  for (int flags = 0x20; static_cast<int>(list.size()) < room; flags = 0x24) {
    if (!SeekAdjacentStep(target, neighbour, section, subject, walk, distance, flags)) break;
    if (skipSingle && section.FirstPoint == section.LastPoint) continue;
    MAPADJACENTLISTEX item{};
    std::strncpy(item.SheetName, neighbour.ListName(), sizeof item.SheetName - 1);
    item.Sheet = neighbour.ListNumber();
    item.Key = static_cast<int32_t>(neighbour.ObjectKey());
    item.ObjectNumber = neighbour.ObjectNumber();
    item.Code = static_cast<int32_t>(neighbour.ObjectExcode());
    item.FirstPoint = section.FirstPoint;
    item.LastPoint = section.LastPoint;
    list.emplace_back(item, subject);
  }

  TDataEdit& edit = target.Metric();
  int subobjects = edit.SubjectCount();
  std::vector<int> counts(static_cast<size_t>(subobjects) + 1);
  for (int k = 0; k <= subobjects; ++k) counts[static_cast<size_t>(k)] = PointCountOf(edit, k);

  if (list.empty()) {
    // No neighbour: the target is free along its whole contour.
    if (counts[0] > 1) list.emplace_back(FreeItem(1, counts[0]), 0);
    for (int k = 1; k <= subobjects && static_cast<int>(list.size()) < room; ++k)
      list.emplace_back(FreeItem(1, counts[static_cast<size_t>(k)]), k);
  }
  std::stable_sort(list.begin(), list.end(), LessItem);

  // The free stretches between the stretches along neighbours.
  std::vector<std::pair<MAPADJACENTLISTEX, int>> filled;
  size_t at = 0;
  auto full = [&] { return static_cast<int>(filled.size()) >= room; };
  for (int k = 0; k <= subobjects; ++k) {
    int count = counts[static_cast<size_t>(k)];
    int cursor = 1;
    bool any = false;
    int previousFirst = -1;
    for (; at < list.size() && list[at].second == k; ++at) {
      const MAPADJACENTLISTEX& item = list[at].first;
      any = true;
      if (item.FirstPoint > cursor && item.FirstPoint != previousFirst && !full())
        filled.emplace_back(FreeItem(cursor, item.FirstPoint), k);
      cursor = item.FirstPoint < cursor ? std::max(cursor, item.LastPoint) : item.LastPoint;
      previousFirst = item.FirstPoint;
      if (!full()) filled.push_back(list[at]);
    }
    if (!any && count > 0 && !full()) {
      filled.emplace_back(FreeItem(1, count), k);
    } else if (any && cursor < count && !full()) {
      filled.emplace_back(FreeItem(cursor, count), k);
    }
  }
  for (; at < list.size() && !full(); ++at) filled.push_back(list[at]);

  // Points numbered through the whole object; a closed subobject's last
  // point is its first one.
  std::vector<int> offsets(counts.size(), 0);
  for (size_t k = 1; k < counts.size(); ++k)
    offsets[k] = offsets[k - 1] + counts[k - 1] - (edit.IsClosedSubject(static_cast<int>(k) - 1) ? 1 : 0);
  int written = 0;
  for (auto& [item, k] : filled) {
    size_t index = static_cast<size_t>(std::clamp(k, 0, subobjects));
    if (edit.IsClosedSubject(static_cast<int>(index))) {
      if (item.FirstPoint == counts[index]) item.FirstPoint = 1;
      if (item.LastPoint == counts[index]) item.LastPoint = 1;
    }
    item.FirstPoint += offsets[index];
    item.LastPoint += offsets[index];
    items[written] = item;
    subjects[written] = k;
    ++written;
  }
  return written;
}

int SeekNearest(TObjectInfo& handle, const DOUBLEPOINT& point, DOUBLEPOINT* nearest, ObjectWalk& walk, int flags,
                TMapSelect* narrow) {
  flags &= 0x70;
  if (!walk.Seek(handle, flags)) return 0;
  // The area takes the point in the plane of its map: a map shown in
  // another projection is not narrowed.
  TMap* narrowed = narrow ? narrow->GetMap() : nullptr;
  // A context with a sample is not narrowed either: an area of an object
  // would free the sample.
  if (narrow && (narrow->AreaSelect() || narrow->IsSample() || !narrowed || narrowed->IsNeedTranslate()))
    narrow = nullptr;
  bool areaSet = false;
  double best = kNoDistance;
  bool found = false, first = true;
  MAPOBJDESC winner{};
  DOUBLEPOINT winnerPoint{0, 0};
  do {
    DOUBLEPOINT on;
    bool yields = handle.SeekNearVirtualPoint(point.X, point.Y, &on, 0) != 0;
    double d = yields ? tms::DistancePoint(&point, &on) : kNoDistance;
    // The first object sets the distance to beat; later ones must be nearer.
    bool better = yields && (first || d < best);
    first = false;
    if (!better) continue;
    best = d, found = true;
    winner = MAPOBJDESC{handle.Map(), handle.ListNumber(), handle.ObjectNumber()};
    winnerPoint = on;
    // Farther objects are no longer found: the context keeps the objects
    // that meet the square of the best distance around the point (the
    // distance test of a point area looks at vertices only, and would drop
    // a side that passes near between far vertices).
    if (narrow) {
      const double reach = best + kNarrowMargin;
      TObjectInfo square;
      areaSet = true;
      // Without the area the walk goes on over every object.
      if (!FrameArea(square, narrowed, DFRAME{point.X - reach, point.Y - reach, point.X + reach, point.Y + reach}) ||
          !AreaSet(*narrow, 0, square, 1, kAreaTouch, 0, nullptr, 0)) {
        narrow->AreaSelect(0);
        narrow = nullptr;
      }
    }
  } while (walk.Seek(handle, flags | 0x4));
  if (areaSet && narrow) narrow->AreaSelect(0);
  if (!found) return 0;
  if (!handle.Object(winner.Map, winner.List, winner.Object)) return 0;
  if (nearest) *nearest = winnerPoint;
  return 1;
}

void CopyTarget(TObjectInfo& copy, TObjectInfo& target, int all) { copy.Object(&target, all ? -1 : 0); }

}  // namespace kst
