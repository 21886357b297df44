// The crossing-point engine: loading, the search, sorting, cleaning and
// heights of the crossing lists, and the insertion of crossings as vertices.
#include "geometry/kst_pointcross.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <numeric>

#include "geometry/kst_pointcross_search.h"
#include "objects/kst_objinfo.h"
#include "vectormap/kst_map.h"

namespace kst {

using crossing::Hit;
using crossing::SegmentGrid;

std::vector<DOUBLEPOINT> pcContourPoints(TDataEdit& metric, int n) {
  std::vector<DOUBLEPOINT> out;
  pcContourPointsInto(metric, n, out);
  return out;
}

// Refills the caller's vector, so a buffer used for many contours keeps its storage. An empty or
// unreadable contour leaves it empty.
void pcContourPointsInto(TDataEdit& metric, int n, std::vector<DOUBLEPOINT>& out) {
  out.clear();
  // The count never reaches beyond the points the record holds, so the
  // points are read in one run from the first.
  const int count = metric.SubjectPointCount(n);
  // CurrentPoint is read straight after the count because the count call is relied on to stand the
  // metric at the contour's first point.
  const char* first = count > 0 ? metric.CurrentPoint() : nullptr;
  if (!first || metric.PointSize() <= 0) return;
  out.resize(size_t(count));
  const uint32_t kind = metric.Kind();
  const uint16_t flags = metric.Flags();
  const size_t size = size_t(metric.PointSize());
  // Plane doubles are stored as the points themselves (X, then Y).
  if (kind == kIdDouble2 && size == sizeof(DOUBLEPOINT)) {
    std::memcpy(out.data(), first, size_t(count) * sizeof(DOUBLEPOINT));
    return;
  }
  if (kind == kIdDouble3 && size == 3 * sizeof(double)) {
    // The record steps by three doubles but X and Y alone are copied; the height is left behind.
    for (size_t k = 0; k < size_t(count); ++k) std::memcpy(&out[k], first + k * size, sizeof(DOUBLEPOINT));
    return;
  }
  for (size_t k = 0; k < size_t(count); ++k) ReadMetricPoint(first + k * size, kind, flags, &out[k].X, &out[k].Y, nullptr);
}

namespace {

// The ends are compared byte by byte, without a tolerance: a last point that differs from the
// first in its final digit makes the contour open. A single point is not closed.
bool Closed(const std::vector<DOUBLEPOINT>& p) {
  return p.size() > 1 && std::memcmp(&p.front(), &p.back(), sizeof(DOUBLEPOINT)) == 0;
}

bool AllFinite(TDataEdit& m) {
  // The points pcContourPoints would read, read in place.
  for (int n = 0; n <= m.SubjectCount(); ++n) {
    const int count = m.SubjectPointCount(n);
    const char* first = count > 0 ? m.CurrentPoint() : nullptr;
    if (!first || m.PointSize() <= 0) continue;
    const uint32_t kind = m.Kind();
    const uint16_t flags = m.Flags();
    const size_t size = size_t(m.PointSize());
    if (kind == kIdDouble2 && size == sizeof(DOUBLEPOINT)) {
      // Plane doubles, as pcContourPoints copies them: a sum of the
      // differences of each value from itself is 0 only when all are finite.
      double sum = 0;
      for (size_t k = 0; k < size_t(count) * 2; ++k) {
        double v;
        std::memcpy(&v, first + k * sizeof(double), sizeof v);
        sum += v - v;
      }
      // An infinite or NaN value makes v - v NaN, the sum stays NaN, and NaN != 0 holds. The test
      // therefore needs strict floating-point arithmetic; an option that folds v - v to 0 would
      // switch it off.
      if (sum != 0) return false;
      continue;
    }
    for (size_t k = 0; k < size_t(count); ++k) {
      double x, y;
      ReadMetricPoint(first + k * size, kind, flags, &x, &y, nullptr);
      if (!std::isfinite(x) || !std::isfinite(y)) return false;
    }
  }
  return true;
}

int KindOf(TDataEdit& m) { return IsMetric3D(m.Kind()) ? int(kIdDouble3) : int(kIdDouble2); }

// The map precision rule: 0.001 for maps of scale 1:500000 or larger and
// objects without a map, 0.01 for smaller scales; a greater value wins.
double MapPrecision(TObjectInfo* info, double value) {
  // A negative value, as InsertInto passes, yields the base itself; a value of 0.05 wins over
  // either base.
  double base = 0.001;
  if (info && info->Map() && info->Map()->Scale() > 500000) base = 0.01;
  return std::max(base, value);
}

// A stable sort of a list: short lists (most of them) by insertion, in
// place, the others by std::stable_sort, which takes a buffer. Both give
// the one stable order.
template <class Less>
void StableSort(POINTCROSS* list, int count, Less less) {
  if (count > 32) {
    std::stable_sort(list, list + count, less);
    return;
  }
  // The strict comparison stops the shift at an equal record, which keeps equal records in their
  // former order.
  for (int i = 1; i < count; ++i) {
    if (!less(list[i], list[i - 1])) continue;
    const POINTCROSS r = list[i];
    int j = i;
    for (; j > 0 && less(r, list[j - 1]); --j) list[j] = list[j - 1];
    list[j] = r;
  }
}

bool Near(const POINTCROSS& a, double x, double y) { return std::fabs(a.X - x) < 1e-6 && std::fabs(a.Y - y) < 1e-6; }

}  // namespace

TPointCross::TPointCross() = default;

// The result of the load is dropped here, so the caller has to judge it by the fields, such as
// CrossCount and ErrorCode.
TPointCross::TPointCross(TObjectInfo* first, TObjectInfo* second, int mode, int secondSubject, int firstSubject,
                         double precision) {
  LoadObjects(first, second, mode, secondSubject, firstSubject, precision);
}

TPointCross::~TPointCross() { FreeLists(); }

// Capacity is left as it is, so that the next Realloc allocates lists of the same size. The zeroed
// listSize_ and written_ tell LoadData that there is nothing to reuse.
void TPointCross::FreeLists() {
  std::free(FirstCross);
  std::free(SecondCross);
  FirstCross = SecondCross = nullptr;
  listSize_ = written_ = 0;
}

// Resets the settings and results, but neither the lists nor the working contours. Capacity may
// then differ from listSize_, which makes LoadData allocate the lists anew instead of reusing
// them.
void TPointCross::InitPointCross() {
  Precision = -1.0;
  std::memset(FirstBeaks, 0, sizeof(FirstBeaks));
  std::memset(SecondBeaks, 0, sizeof(SecondBeaks));
  SubjectBits.reset();
  ErrorCode = NoCrossPlace = SecondWithin = SecondOverHole = NoCrossKind = 0;
  FirstSubject = SecondSubject = FirstReversed = SecondReversed = 0;
  DeleteEqual = 1;
  Mode = 0;
  MetricKind = int32_t(kIdDouble2);
  StartedOnExit = SameDirection = 0;
  Capacity = kCrossListStep;
  TouchInside = TouchOutside = 0;
  BeakCheck = 1;
  AddInside = CheckHoles = 0;
  InsideCount = SubjectCursor = 0;
}

void TPointCross::CloseAll() {
  FreeLists();
  InitPointCross();
}

// MetricKind records only whether the metric has heights, not its storage kind. A precision below
// kCrossMinPrecision, negative ones included, is raised to it.
int TPointCross::SetKindPrecision(TDataEdit& metric, double precision) {
  MetricKind = KindOf(metric);
  Precision = std::max(precision, kCrossMinPrecision);
  return 1;
}

int TPointCross::LoadObjects(TObjectInfo* first, TObjectInfo* second, int mode, int secondSubject, int firstSubject,
                             double precision) {
  if (!first || !second || !first->Map() || !second->Map()) return 0;
  SetKindPrecision(second->Metric(), precision);
  // Both objects are always brought into plane metres, so that the
  // tolerance (metres) means the same for every map's stored units.
  const double p = std::max(MapPrecision(first, precision), MapPrecision(second, precision));
  // The coarser rule of the two objects serves both. With precision 0, maps of 1:1000000 and
  // 1:100000 give 0.01 and 0.001, and 0.01 is used.
  TDataEdit a, b;
  if (!first->PutDataPlane(a) || !second->PutDataPlane(b)) return 0;
  return LoadObjects(a, b, mode, secondSubject, firstSubject, p);
}

// Contour 0 brings the whole record with its subobjects; a subobject is loaded alone and becomes
// contour 0 of the target. The reversed flag is what InsertInto later needs to turn crossing
// numbers back into the object's own.
int TPointCross::LoadWorking(TDataEdit& target, TDataEdit& source, int subject, int* reversed) {
  *reversed = 0;
  if (subject == 0) return target.Load(source) ? 1 : 0;
  if (subject < 0 || subject > source.SubjectCount() || !target.LoadSubject(&source, subject)) return 0;
  // A closed subobject is turned to run the same way as the object's main contour. An open one has
  // no direction to match and keeps its order.
  if (target.IsClosedSubject(0) && source.GetDirection(0) != target.GetDirection(0)) {
    target.ChangeDirection(0);
    *reversed = 1;
  }
  return 1;
}

int TPointCross::LoadObjects(TDataEdit& first, TDataEdit& second, int mode, int secondSubject, int firstSubject,
                             double precision) {
  if (!first.Metric() || !second.Metric()) return 0;
  // SubjectCount leaves out the main contour, hence the + 1. The limits are tested before the
  // working contours are touched.
  if (first.Length() > kCrossRecordLimit || second.Length() > kCrossRecordLimit ||
      first.SubjectCount() + 1 > kCrossContourLimit || second.SubjectCount() + 1 > kCrossContourLimit) {
    ErrorCode = kCrossErrTooLarge;
    return 0;
  }
  CrossCount = 0;
  Mode = mode;
  SetKindPrecision(second, precision);
  FirstReversed = SecondReversed = 0;
  if (!LoadWorking(FirstMetric, first, firstSubject, &FirstReversed)) return 0;
  if (!LoadWorking(SecondMetric, second, secondSubject, &SecondReversed)) return 0;
  FirstSubject = firstSubject;
  SecondSubject = secondSubject;
  // A code left by an earlier load must go before LoadData, which gives up at once while ErrorCode
  // is set.
  ErrorCode = 0;
  SameDirection = FirstMetric.GetDirection(0) == SecondMetric.GetDirection(0) ? 1 : 0;
  return LoadData();
}

// Serves two cases: with both lists present it grows them, otherwise it allocates the absent ones
// at Capacity. The lists grow together because they are filled in step by one counter.
int TPointCross::Realloc() {
  if (FirstCross && SecondCross) {
    // Doubling (1000, 2000, 4000, ...) keeps Capacity a multiple of 1000
    // and the copying linear in the number of crossings.
    const size_t grown = size_t(Capacity) + size_t(std::max(Capacity, kCrossListStep));
    auto* a = static_cast<POINTCROSS*>(std::calloc(grown, sizeof(POINTCROSS)));
    auto* b = static_cast<POINTCROSS*>(std::calloc(grown, sizeof(POINTCROSS)));
    // Both new lists must exist before the old ones are freed, so a failed growth leaves the
    // crossings gathered so far in place.
    if (!a || !b) {
      std::free(a);
      std::free(b);
      ErrorCode = kCrossErrMemory;
      return 0;
    }
    std::memcpy(a, FirstCross, size_t(Capacity) * sizeof(POINTCROSS));
    std::memcpy(b, SecondCross, size_t(Capacity) * sizeof(POINTCROSS));
    // FreeLists zeroes written_, so the mark is saved and put back; without it LoadData would not
    // clear the copied records on reuse.
    const int32_t written = written_;
    FreeLists();
    FirstCross = a;
    SecondCross = b;
    Capacity = int32_t(grown);
    listSize_ = Capacity;
    written_ = written;
    return 1;
  }
  if (!FirstCross) FirstCross = static_cast<POINTCROSS*>(std::calloc(size_t(Capacity), sizeof(POINTCROSS)));
  if (!SecondCross) SecondCross = static_cast<POINTCROSS*>(std::calloc(size_t(Capacity), sizeof(POINTCROSS)));
  listSize_ = Capacity;
  written_ = 0;
  if (FirstCross && SecondCross) return 1;
  ErrorCode = kCrossErrMemory;
  return 0;
}

// Index i of both lists describes the same crossing at this stage; the later sorts order each list
// by its own contour and end that.
int TPointCross::AddCross(const POINTCROSS& a, const POINTCROSS& b) {
  if (CrossCount >= Capacity && !Realloc()) return 0;
  FirstCross[CrossCount] = a;
  SecondCross[CrossCount] = b;
  ++CrossCount;
  // The highest count reached is kept, not the present one: deleting duplicates lowers CrossCount
  // but leaves old records behind it, and LoadData has to clear those too.
  written_ = std::max(written_, CrossCount);
  return 1;
}

// Returns 1 when crossings were found or when NoCrossRelation could tell how the contours lie, so
// 1 does not imply that CrossCount is above zero.
int TPointCross::LoadData() {
  // Every load starts from lists of Capacity cleared records: those of the
  // last load are cleared where it wrote when they have that size.
  if (ErrorCode || !FirstCross || !SecondCross || listSize_ != Capacity) {
    FreeLists();
    if (ErrorCode) return 0;
    if (!Realloc()) return 0;
  } else {
    std::memset(FirstCross, 0, size_t(written_) * sizeof(POINTCROSS));
    std::memset(SecondCross, 0, size_t(written_) * sizeof(POINTCROSS));
    written_ = 0;
  }
  // Coordinates that are not finite are refused before any comparison, as a comparison with NaN is
  // false and would mislead the search.
  if (!AllFinite(FirstMetric) || !AllFinite(SecondMetric)) return 0;
  if (DeleteEqual && (!FirstMetric.DeleteEqualPoint(Precision, 0) || !SecondMetric.DeleteEqualPoint(Precision, 0)))
    return 0;
  NoCrossPlace = SecondWithin = SecondOverHole = NoCrossKind = 0;
  if (SetAllPointCross()) return 1;
  // Records in the lists after an unsuccessful search mean that it broke off, for instance when
  // memory ran out. Contours that do cross must not be judged by NoCrossRelation.
  if (CrossCount > 1) return 0;
  return NoCrossRelation();
}

// Without crossings one point can stand for a whole contour, so the first points are tested
// against the other contour. Inside results 0 and 2 are both taken as not inside.
int TPointCross::NoCrossRelation() {
  DOUBLEPOINT p1{}, p2{};
  if (!FirstMetric.PointXY(1, 0, p1.X, p1.Y) || !SecondMetric.PointXY(1, 0, p2.X, p2.Y)) return 0;
  const int in = SecondMetric.Inside(p1.X, p1.Y, 0);
  if (in != 0 && in != 2) {
    NoCrossPlace = 1;
    NoCrossKind = 0;
    return 1;
  }
  // Kind 1 says that the second contour's first point lies inside the first, kind 2 that neither
  // first point lies inside the other contour. Both return 1 with NoCrossPlace set.
  if (Mode == 0 && SecondMetric.SubjectCount() > 0) {
    const int back = FirstMetric.Inside(p2.X, p2.Y, 0);
    NoCrossKind = back != 0 && back != 2 ? 1 : 2;
    NoCrossPlace = 1;
    return 1;
  }
  if (CheckHoles != 1) return 0;
  if (const int out = FirstMetric.Inside(p2.X, p2.Y, 0); out == 0 || out == 2) return 0;
  const std::vector<DOUBLEPOINT> second = pcContourPoints(SecondMetric, 0);
  auto overlap = [&] {
    if (Mode != 0)
      SecondOverHole = 1;
    else
      SecondWithin = 1;
    return 1;
  };
  // The second contour lies in the first, so its holes decide. If 4 of 10 points are in a hole,
  // the contour overlaps it; if all 10 are, the answer is 0. With none inside, the boundaries are
  // still searched, since edges can cut a hole without leaving a vertex in it.
  for (int i = 1; i <= FirstMetric.SubjectCount(); ++i) {
    int inside = 0;
    for (const DOUBLEPOINT& q : second)
      if (FirstMetric.Inside(q.X, q.Y, i) == 1) ++inside;
    if (inside > 0 && inside < int(second.size())) return overlap();
    if (inside > 0 && inside == int(second.size())) return 0;
    const std::vector<DOUBLEPOINT> hole = pcContourPoints(FirstMetric, i);
    std::vector<Hit> hits;
    crossing::FindHits(second, Closed(second), hole, Closed(hole), 1e-6, true, hits);
    if (!hits.empty()) return overlap();
  }
  // No hole holds a point of the second contour or meets its boundary.
  SecondWithin = 1;
  return 1;
}

// The order of the steps matters. Sorting brings equal records side by side, which is what the
// deletion compares; the heights come last so that they are worked out for the records that
// remain.
int TPointCross::SetAllPointCross() {
  if (!PointCrossObj()) return 0;
  SortPointCross(FirstCross, CrossCount, FirstMetric);
  SortPointCross(SecondCross, CrossCount, SecondMetric);
  // Each pass removes duplicates seen along one contour and takes the partner out of the other
  // list, so both lists keep the length CrossCount.
  DeletePointCross(FirstCross, SecondCross, &CrossCount, FirstMetric);
  DeletePointCross(SecondCross, FirstCross, &CrossCount, SecondMetric);
  ChangePointCrossBeak(FirstCross, CrossCount, 0);
  ChangePointCrossBeak(SecondCross, CrossCount, 0);
  SetHeightPointCross(FirstCross, SecondCross, FirstMetric, SecondMetric, CrossCount);
  return 1;
}

int TPointCross::PointCrossObj() { return pcPointCrossObj(this); }

int pcPointCrossObj(TPointCross* e) {
  if (!e) return 0;
  // Beaks are removed before the points are copied for the search, so the numbers in the records
  // refer to the cleaned contours. Clearing BeakCheck also stops pcCrossLengthData from flagging
  // vertices in this search.
  if (e->BeakCheck && e->DeleteEqual) {
    pcDeleteBeak(e, &e->FirstMetric);
    pcDeleteBeak(e, &e->SecondMetric);
    e->BeakCheck = 0;
  }
  // The copies in SearchFirst and SearchSecond spare a pass through the metric for each segment.
  // While they are filled, pcCrossLengthData takes itself to be inside a search.
  pcContourPointsInto(e->FirstMetric, 0, e->SearchFirst);
  pcContourPointsInto(e->SecondMetric, 0, e->SearchSecond);
  const int count1 = int(e->SearchFirst.size());
  e->CrossCount = 0;
  if (count1 == 0 || e->SearchSecond.empty()) return 0;
  const int closed1 = Closed(e->SearchFirst) ? 1 : 0;
  // Kept between searches (one per thread; the search never nests).
  thread_local SegmentGrid grid;
  thread_local crossing::CandidateLists lists;
  int ok = 1;
  const bool tree = e->IndexedSearch && crossing::WorthIndexing(e->SearchSecond);
  // Candidate lists come first, built in one of two ways depending on the second contour. If
  // building fails, the search still runs with a grid or over all segments, so the index affects
  // speed and not whether a search takes place.
  if (e->IndexedSearch && (tree ? lists.Build(e->SearchFirst, e->SearchSecond, e->Precision)
                                 : lists.BuildShared(e->SearchFirst, e->SearchSecond, e->Precision))) {
    // Only the segments with segments of the second near them are searched
    // (a short second contour: its segments near the first's frame).
    e->SearchLists = &lists;
    const DFRAME frame = crossing::ChainFrame(e->SearchSecond);
    // k is the 1-based number of the segment's end point: k = 2 takes elements 0 and 1 and is
    // segment 1. The loop stops as soon as a record cannot be stored.
    for (int k = 2; k <= count1 && ok; ++k) {
      if (!lists.Count(k - 1)) continue;
      DOUBLEPOINT p1 = e->SearchFirst[size_t(k) - 2], p2 = e->SearchFirst[size_t(k) - 1];
      if (!tree && crossing::SegmentMissesFrame(p1, p2, frame, e->Precision)) continue;
      ok = pcCrossLengthData(e, &p1, &p2, k - 1, k, &e->SecondMetric, count1, closed1);
    }
    lists.Release();
  } else {
    if (e->IndexedSearch && crossing::WorthIndexing(e->SearchSecond)) {
      // The grid is handed over through SearchGrid, and a null pointer there means that no index
      // is used.
      grid.Build(e->SearchSecond, e->Precision);
      e->SearchGrid = &grid;
    }
    // Segments far from the second contour's frame meet nothing.
    const DFRAME frame = crossing::ChainFrame(e->SearchSecond);
    for (int k = 2; k <= count1 && ok; ++k) {
      DOUBLEPOINT p1 = e->SearchFirst[size_t(k) - 2], p2 = e->SearchFirst[size_t(k) - 1];
      if (crossing::SegmentMissesFrame(p1, p2, frame, e->Precision)) continue;
      ok = pcCrossLengthData(e, &p1, &p2, k - 1, k, &e->SecondMetric, count1, closed1);
    }
    if (e->SearchGrid) grid.Release();
  }
  // The pointers lead to thread-local indexes that have just been released, so they must not
  // outlive the search. Emptying the point copies marks its end for later direct calls.
  e->SearchGrid = nullptr;
  e->SearchLists = nullptr;
  e->SearchFirst.clear();
  e->SearchSecond.clear();
  return ok && e->CrossCount > 0 ? 1 : 0;
}

int TPointCross::CrossLengthData(DOUBLEPOINT p1, DOUBLEPOINT p2, int k1, int k2, TDataEdit& second, int count1,
                                 int closed1) {
  return pcCrossLengthData(this, &p1, &p2, k1, k2, &second, count1, closed1);
}

// Finds the crossings of one segment of the first contour with contour 0 of the second and appends
// a pair of records for each. It returns 1 with no hit too; 0 means bad arguments, an empty second
// contour or a failed allocation.
int pcCrossLengthData(TPointCross* e, DOUBLEPOINT* p1, DOUBLEPOINT* p2, int k1, int k2, TDataEdit* second, int count1,
                      int closed1) {
  if (!e || !p1 || !p2 || !second) return 0;
  // Outside a search the segment stands alone against the given contour.
  std::vector<DOUBLEPOINT> ownFirst, ownSecond;
  // The shared copies are trusted to match only if the metric is the engine's own and the point
  // count agrees; otherwise the contour is read afresh.
  const bool inSearch = second == &e->SecondMetric && !e->SearchSecond.empty() && int(e->SearchFirst.size()) == count1;
  const std::vector<DOUBLEPOINT>* a = &e->SearchFirst;
  const std::vector<DOUBLEPOINT>* b = &e->SearchSecond;
  int k = k1;
  bool closedA = closed1 != 0;
  if (!inSearch) {
    ownSecond = pcContourPoints(*second, 0);
    ownFirst.assign(size_t(std::max(count1, k2)), DOUBLEPOINT{});
    // Point numbers are 1-based and must be neighbours: k1 = 3 requires k2 = 4, and the points go
    // into elements 2 and 3.
    if (k1 < 1 || k2 != k1 + 1 || ownFirst.size() < size_t(k2)) return 0;
    ownFirst[size_t(k1) - 1] = *p1;
    ownFirst[size_t(k2) - 1] = *p2;
    if (closedA) ownFirst.back() = ownFirst.front();
    a = &ownFirst;
    b = &ownSecond;
  }
  const int count2 = int(b->size());
  if (count2 == 0) return 0;
  const bool closedB = Closed(*b);
  // Kept per thread so that the buffer is not allocated anew for each segment; it must be cleared
  // before use.
  thread_local std::vector<Hit> hits;
  hits.clear();
  if (inSearch && e->SearchLists) {
    const auto* lists = static_cast<const crossing::CandidateLists*>(e->SearchLists);
    if (lists->Holds(k))
      crossing::FindSegmentHits(*a, closedA, k, *b, closedB, e->Precision, lists->List(k), lists->Count(k), hits);
  } else {
    crossing::FindSegmentHits(*a, closedA, k, *b, closedB, e->Precision,
                              inSearch ? static_cast<SegmentGrid*>(e->SearchGrid) : nullptr, hits);
  }
  for (const Hit& h : hits) {
    POINTCROSS f{}, s{};
    f.X = s.X = h.x;
    f.Y = s.Y = h.y;
    f.H = s.H = kCrossNoHeight;
    f.Number = h.segA;
    // A hit numbered at the last point has no following one, so both numbers become that point.
    // InsertInto recognises such records by their equal numbers.
    f.NextNumber = h.segA == count1 ? count1 : h.segA + 1;
    f.Mark = h.markA;
    s.Number = h.segB;
    s.NextNumber = h.segB == count2 ? count2 : h.segB + 1;
    s.Mark = h.markB;
    // Each record carries the numbers of its partner. pcGetPointCrossEx matches on them, because
    // equal indexes no longer help once the lists are sorted separately.
    f.OtherNumber = s.Number;
    f.OtherNextNumber = s.NextNumber;
    s.OtherNumber = f.Number;
    s.OtherNextNumber = f.NextNumber;
    if (!e->AddCrossRecord(f, s)) return 0;
    if (e->BeakCheck) {
      pcSetFlagProcess(e->FirstBeaks, f.Number);
      pcSetFlagProcess(e->SecondBeaks, s.Number);
    }
  }
  return 1;
}

int TPointCross::AddCrossRecord(const POINTCROSS& a, const POINTCROSS& b) { return AddCross(a, b); }

// A negative Mark names the vertex on which the crossing lies, and such records are renumbered
// first so that they belong to the segment starting there. Then the list is ordered by segment
// and, within a segment, by position.
void TPointCross::SortPointCross(POINTCROSS* list, int count, TDataEdit& metric) {
  if (!list || count <= 0 || !metric.FirstPointSubject(0)) return;
  const int n = metric.SubjectPointCount(0);
  const bool closed = metric.IsClosedSubject(0) != 0;
  for (int i = 0; i < count; ++i) {
    POINTCROSS& r = list[i];
    if (r.Mark >= 0) continue;
    // Mark -5 gives vertex 5, and on a closed contour the segment 5-6. If 5 is also the closing
    // point, it is the same place as vertex 1, so the record becomes Mark -1 on segment 1-2. On an
    // open contour NextNumber stays as found.
    int k = -r.Mark;
    if (k == n && closed) {
      r.Mark = -1;
      k = 1;
    }
    r.Number = k;
    if (closed) r.NextNumber = k + 1;
  }
  StableSort(list, count, [](const POINTCROSS& a, const POINTCROSS& b) { return a.Number < b.Number; });
  SortCoordinamesPointCross(list, count, metric);
}

// Needs the list already sorted by Number, since it treats neighbouring records with equal numbers
// as one run. If a segment's ends cannot be read it stops, leaving the remaining runs in their
// order by number.
void TPointCross::SortCoordinamesPointCross(POINTCROSS* list, int count, TDataEdit& metric) {
  if (!list) return;
  // Every run of records on one segment is ordered from its start to its
  // end, however long the run is.
  for (int i = 0; i < count;) {
    int j = i + 1;
    while (j < count && list[j].Number == list[i].Number && list[j].NextNumber == list[i].NextNumber) ++j;
    if (j - i >= 2) {
      DOUBLEPOINT a{}, b{};
      if (!metric.PointXY(list[i].Number, 0, a.X, a.Y) || !metric.PointXY(list[i].NextNumber, 0, b.X, b.Y)) return;
      SortPoint(list, i, j - i, &a, &b);
    }
    i = j;
  }
}

int TPointCross::SortPoint(POINTCROSS* list, int first, int count, DOUBLEPOINT* a, DOUBLEPOINT* b) {
  if (!list || !a || !b || count < 2) return 0;
  const double ex = b->X - a->X, ey = b->Y - a->Y;
  // Records at the segment's start vertex come first, the rest by their
  // position along the segment.
  auto key = [&](const POINTCROSS& r) { return r.Mark < 0 ? -1.0 : (r.X - a->X) * ex + (r.Y - a->Y) * ey; };
  StableSort(list + first, count, [&](const POINTCROSS& p, const POINTCROSS& q) { return key(p) < key(q); });
  return 1;
}

int TPointCross::GetPointCross(DOUBLEPOINT* point, POINTCROSS* list, int count) {
  return pcGetPointCross(point, list, count);
}

// Answers the index of the first match, or count when there is none or an argument is null, so
// callers test for a result below count.
int pcGetPointCross(DOUBLEPOINT* point, POINTCROSS* list, int count) {
  if (!point || !list) return count;
  for (int i = 0; i < count; ++i)
    if (Near(list[i], point->X, point->Y)) return i;
  return count;
}

int TPointCross::GetPointCrossEx(POINTCROSS* record, POINTCROSS* list, int count) {
  return pcGetPointCrossEx(record, list, count);
}

// Position alone is not enough, as several crossings can share one point. A record on segment 3-4
// is paired with the entry at the same place whose Other numbers are 3 and 4.
int pcGetPointCrossEx(POINTCROSS* record, POINTCROSS* list, int count) {
  if (!record || !list) return count;
  for (int i = 0; i < count; ++i)
    if (Near(list[i], record->X, record->Y) && list[i].OtherNumber == record->Number &&
        list[i].OtherNextNumber == record->NextNumber)
      return i;
  return count;
}

int TPointCross::SetPointCross(POINTCROSS* r, DOUBLEPOINT* p, int number, int next, double h, int other,
                               int otherNext) {
  return pcSetPointCross(r, p, number, next, h, other, otherNext);
}

// A pair of zero Other numbers leaves the stored ones unchanged, and Mark is not touched at all.
// The result depends on the arguments alone and is the same when a pointer is null.
int pcSetPointCross(POINTCROSS* r, DOUBLEPOINT* p, int number, int next, double h, int other, int otherNext) {
  if (!r || !p) return other | otherNext;
  r->X = p->X;
  r->Y = p->Y;
  r->H = h;
  r->Number = number;
  r->NextNumber = next;
  if (other || otherNext) {
    r->OtherNumber = other;
    r->OtherNextNumber = otherNext;
  }
  return other | otherNext;
}

double TPointCross::AveragePoint(POINTCROSS* list, DOUBLEPOINT* out, int i, int j) {
  return pcAveragePoint(list, out, i, j);
}

// Writes the midpoint of records i and j: (0,0) and (4,2) give (2,1), and 1 is returned. The
// indexes are not checked against the list's length.
double pcAveragePoint(POINTCROSS* list, DOUBLEPOINT* out, int i, int j) {
  if (!list || !out) return 0;
  out->X = (list[i].X + list[j].X) * 0.5;
  out->Y = (list[i].Y + list[j].Y) * 0.5;
  return out->Y;
}

void TPointCross::DeletePointCross(POINTCROSS* list, POINTCROSS* mirror, int* count, TDataEdit& metric) {
  pcDeletePointCross(this, list, mirror, count, &metric);
}

void pcDeletePointCross(TPointCross*, POINTCROSS* list, POINTCROSS* mirror, int* count, TDataEdit*) {
  if (!list || !mirror || !count || *count < 2) return;
  for (int i = 0; i < *count && *count >= 2;) {
    // The last record is compared with the first, because on a closed contour they can be
    // neighbours.
    const int j = i + 1 < *count ? i + 1 : 0;
    const POINTCROSS &a = list[i], &b = list[j];
    // Coordinates are compared exactly here, unlike the 1e-6 used to find the partner.
    if (i != j && a.Number == b.Number && a.X == b.X && a.Y == b.Y) {
      // The record at the higher index goes, with its own partner.
      const int drop = std::max(i, j);
      const int k = pcGetPointCrossEx(&list[drop], mirror, *count);
      // Without a partner neither list is shortened, as one counter serves both. After a removal i
      // stays put, so of three equal records the first is compared again with its new neighbour.
      if (k < *count) {
        std::memmove(mirror + k, mirror + k + 1, size_t(*count - k - 1) * sizeof(POINTCROSS));
        std::memmove(list + drop, list + drop + 1, size_t(*count - drop - 1) * sizeof(POINTCROSS));
        --*count;
        continue;
      }
    }
    ++i;
  }
}

void TPointCross::SetHeightPointCross(POINTCROSS* first, POINTCROSS* second, TDataEdit& m1, TDataEdit& m2,
                                      int count) {
  pcSetHeightPointCross(first, second, &m1, &m2, count);
}

// Heights come from one contour, the second if it has them, else the first; with two flat contours
// the records are left alone. Each height found is also written to the partner in the other list.
void pcSetHeightPointCross(POINTCROSS* first, POINTCROSS* second, TDataEdit* m1, TDataEdit* m2, int count) {
  if (!first || !second || !m1 || !m2 || count <= 0) return;
  POINTCROSS *list = second, *mirror = first;
  TDataEdit* m = m2;
  if (!IsMetric3D(m2->Kind())) {
    if (!IsMetric3D(m1->Kind())) return;
    list = first, mirror = second, m = m1;
  }
  const int n = m->SubjectPointCount(0);
  for (int i = 0; i < count; ++i) {
    POINTCROSS& q = list[i];
    double h = kCrossNoHeight;
    // Numbers outside the contour give no height instead of moving the metric to a point that does
    // not exist.
    if (q.Number >= 1 && q.Number <= n && q.NextNumber >= 1 && q.NextNumber <= n) {
      m->GoPointSubject(q.Number, 0);
      const double h1 = m->HDouble(), x1 = m->XDouble(), y1 = m->YDouble();
      m->GoPointSubject(q.NextNumber, 0);
      const double h2 = m->HDouble(), x2 = m->XDouble(), y2 = m->YDouble();
      if (h1 != kCrossNoHeight && h2 != kCrossNoHeight) {
        const double l2 = (x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1);
        const double d2 = (q.X - x1) * (q.X - x1) + (q.Y - y1) * (q.Y - y1);
        // Linear between the ends: heights 10 and 20 on a 100 m segment give 12.5 at 25 m. A
        // crossing within a millimetre of the start, or a segment that short, takes the start's
        // height, which also avoids dividing by zero.
        h = l2 > 1e-6 && d2 > 1e-6 ? h1 + (h2 - h1) * std::sqrt(d2) / std::sqrt(l2) : h1;
      }
    }
    q.H = h;
    const int k = pcGetPointCrossEx(&q, mirror, count);
    if (k < count) mirror[k].H = h;
  }
}

// Only an open contour sets ErrorCode; a local other than 0 or 1 gives a plain 0.
int TPointCross::ControlLocal(TDataEdit& metric, int local) {
  if (!metric.IsClosedSubject(0)) {
    ErrorCode = kCrossErrNotClosed;
    return 0;
  }
  return local == 0 || local == 1 ? 1 : 0;
}

// Searches on the untouched points of both objects, then adds the crossings as vertices of the
// first object and, with both set, of the second. Returns 0 when the load fails or there are no
// crossings; the two counters are zero in that case.
int TPointCross::InsertInto(TObjectInfo* first, TObjectInfo* second, int secondSubject, int firstSubject, bool both,
                            int* insertedFirst, int* insertedSecond) {
  *insertedFirst = *insertedSecond = 0;
  // The working contours keep every point of the objects, so that the
  // numbers of the crossings are the objects' own point numbers.
  const int32_t keepEqual = DeleteEqual;
  DeleteEqual = 0;
  BeakCheck = 0;
  const int loaded = LoadObjects(first, second, 0, secondSubject, firstSubject, -1.0);
  // Restored before the result is tested, so that a failed load does not leave the engine with the
  // setting changed.
  DeleteEqual = keepEqual;
  // The load can succeed without a crossing, when one contour simply lies inside the other, so the
  // count is tested too.
  if (!loaded || CrossCount == 0 || !FirstMetric.FirstPointSubject(0) || !SecondMetric.FirstPointSubject(0)) return 0;
  SetHeightPointCross(FirstCross, SecondCross, FirstMetric, SecondMetric, CrossCount);
  struct Insert {
    int after;
    double along, x, y, h;
  };
  // The insertions of one list into one object, last first so that the
  // numbers of the earlier ones stay valid.
  auto apply = [](TObjectInfo* info, TDataEdit& working, POINTCROSS* list, int count, int subject, int reversed) {
    const int n = working.SubjectPointCount(0);
    std::vector<DOUBLEPOINT> pts = pcContourPoints(working, 0);
    std::vector<Insert> todo;
    for (int k = 0; k < count; ++k) {
      const POINTCROSS& r = list[k];
      if (r.Number < 1 || r.Number > n || r.NextNumber < 1 || r.NextNumber > n) continue;
      const DOUBLEPOINT &a = pts[size_t(r.Number) - 1], &b = pts[size_t(r.NextNumber) - 1];
      const bool atA = std::fabs(a.X - r.X) < 1e-6 && std::fabs(a.Y - r.Y) < 1e-6;
      const bool atB = std::fabs(b.X - r.X) < 1e-6 && std::fabs(b.Y - r.Y) < 1e-6;
      // A crossing on an existing vertex needs no new point, and one with equal numbers has no
      // segment to split.
      if (atA || atB || r.Number == r.NextNumber) continue;
      // The distance along the segment, up to a constant factor. For a reversed contour the
      // numbers are mirrored and the sign turned: of 5 points, working segment 2-3 is the object's
      // 3-4, and 5 - 3 + 1 gives 3 as the point to insert after.
      const double along = (r.X - a.X) * (b.X - a.X) + (r.Y - a.Y) * (b.Y - a.Y);
      // A reversed working contour runs against the object's numbering.
      if (reversed)
        todo.push_back(Insert{n - r.NextNumber + 1, -along, r.X, r.Y, r.H});
      else
        todo.push_back(Insert{r.Number, along, r.X, r.Y, r.H});
    }
    // Within one segment the farthest goes in first. With crossings at 3 and 7 after point 2, the
    // one at 7 becomes point 3; then the one at 3 takes that number and moves it to 4, which
    // leaves them in order.
    std::sort(todo.begin(), todo.end(), [](const Insert& p, const Insert& q) {
      return p.after != q.after ? p.after > q.after : p.along > q.along;
    });
    int done = 0;
    const bool three = IsMetric3D(info->Metric().Kind());
    for (const Insert& t : todo) {
      // A refused insertion ends the run, but the points already added stay in the object and are
      // counted.
      if (!info->InsertPointPlane(t.x, t.y, t.after, subject)) break;
      // The new vertex has the number after + 1 until the next insertion, so its height is set
      // right away.
      if (three) info->HPlane(t.h, t.after + 1, subject);
      ++done;
    }
    return done;
  };
  const int count = CrossCount;
  *insertedFirst = apply(first, FirstMetric, FirstCross, count, firstSubject, FirstReversed);
  if (both) *insertedSecond = apply(second, SecondMetric, SecondCross, count, secondSubject, SecondReversed);
  return 1;
}

// Inserts into both objects and returns the greater of the two counts. A result of 0 covers
// failure as well as crossings that all fell on existing vertices; mode has no effect.
int TPointCross::InsertPointCross(TObjectInfo* first, TObjectInfo* second, int mode, int secondSubject,
                                  int firstSubject) {
  (void)mode;
  int a = 0, b = 0;
  if (!first || !second) return 0;
  InsertInto(first, second, secondSubject, firstSubject, true, &a, &b);
  return std::max(a, b);
}

// The second object is read for the search but receives no points.
int TPointCross::InsertPointCrossFirst(TObjectInfo* first, TObjectInfo* second, int secondSubject,
                                       int firstSubject) {
  int a = 0, b = 0;
  if (!first || !second) return 0;
  InsertInto(first, second, secondSubject, firstSubject, false, &a, &b);
  return a;
}

}  // namespace kst
