// Classification of crossings (entries, exits, touches) and the point tests
// of subobjects against contours that the cutting engines use.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "geometry/kst_pointcross.h"
#include "geometry/kst_pointcross_search.h"

namespace kst {

namespace {

// Position of a record along its contour: segment start - 1 plus the
// fraction along the segment.
double Position(const POINTCROSS& r, const std::vector<DOUBLEPOINT>& p) {
  // A record at vertex k carries Mark -k, so its position is exactly k - 1 with no projection.
  // Otherwise the point is projected on its segment: Number 3 at a quarter of the way gives 2.25.
  if (r.Mark < 0) return double(-r.Mark - 1);
  const int s = r.Number;
  // A Number without a segment after it in the contour falls back to the start of its segment,
  // never below 0, so p is not read past its end.
  if (s < 1 || size_t(s) >= p.size()) return double(std::max(s - 1, 0));
  const DOUBLEPOINT &a = p[size_t(s) - 1], &b = p[size_t(s)];
  double t = 0;
  crossing::SegmentDistance(DOUBLEPOINT{r.X, r.Y}, a, b, &t);
  return double(s - 1) + t;
}

// The inverse of Position: the whole part picks the segment and the fraction the place on it.
DOUBLEPOINT PointAt(const std::vector<DOUBLEPOINT>& p, double pos) {
  const int last = int(p.size()) - 1;
  pos = std::clamp(pos, 0.0, double(last));
  // The end of the contour has no segment of its own and is taken as the end of the last one. With
  // 5 points, position 4.0 gives s = 3 and t = 1, which is the fifth point.
  int s = std::min(int(pos), last - 1);
  if (s < 0) return p.empty() ? DOUBLEPOINT{} : p[0];
  const double t = pos - s;
  const DOUBLEPOINT &a = p[size_t(s)], &b = p[size_t(s) + 1];
  return DOUBLEPOINT{a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y)};
}

// Inside or within the tolerance of the main contour: 1, else 0.
int InsideOrOn(const crossing::RegionTester& b, const DOUBLEPOINT& q) { return b.Locate(q.X, q.Y) == 2 ? 0 : 1; }

// Bitwise equality, used to tell a closed contour by its repeated end point. Ends that differ in
// the last bit leave the contour open.
bool SameBits(const DOUBLEPOINT& a, const DOUBLEPOINT& b) { return std::memcmp(&a, &b, sizeof(DOUBLEPOINT)) == 0; }

// The places of points of a contour at given positions along it, the last
// ones found kept: the point after one crossing is often, to the bit, the
// point before the next.
struct PlaceCache {
  double pos[2] = {0, 0};
  int place[2] = {0, 0};
  // The key is the position alone, so one cache may serve just one contour and one tester.
  int used = 0;
  int At(const crossing::RegionTester& tb, const std::vector<DOUBLEPOINT>& pa, double p) {
    for (int i = 0; i < used; ++i)
      if (std::memcmp(&pos[i], &p, sizeof p) == 0) return place[i];
    const int r = InsideOrOn(tb, PointAt(pa, p));
    // The newest entry moves to slot 0 and the older one to slot 1. Two slots suffice when records
    // are taken in contour order, since one record's stretch ahead is the next one's stretch
    // behind.
    pos[1] = pos[0], place[1] = place[0];
    pos[0] = p, place[0] = r;
    used = std::min(used + 1, 2);
    return r;
  }
};

// `positions`, when given, holds Position of every record of the list.
int Classify(TPointCross* e, const std::vector<DOUBLEPOINT>& pa, const crossing::RegionTester& tb, POINTCROSS* list,
             int index, int count, int invert, const double* positions, PlaceCache* cache = nullptr) {
  const int np = int(pa.size());
  const bool closed = np > 1 && SameBits(pa.front(), pa.back());
  const double length = double(np - 1);
  auto at = [&](int i) { return positions ? positions[i] : Position(list[i], pa); };
  const double here = at(index);
  // The middle of the stretch to the previous and to the next crossing.
  double before, after;
  if (closed) {
    // A single crossing on a ring is its own neighbour one full turn away, so both test points
    // fall on the opposite side: with length 4 and position 1 both are at 3.
    const double prev = count == 1 ? here - length : at((index + count - 1) % count);
    const double next = count == 1 ? here + length : at((index + 1) % count);
    double back = here - prev, ahead = next - here;
    // A neighbour beyond the closing point gives a negative distance, and one turn is added. With
    // length 4, position 0.5 and the previous crossing at 3.5, back is -3 + 4 = 1 and the test
    // point is at 0.
    if (back <= 0) back += length;
    if (ahead <= 0) ahead += length;
    before = std::fmod(here - back / 2 + length, length);
    after = std::fmod(here + ahead / 2, length);
  } else {
    // An open contour does not wrap: its ends stand in for the missing neighbours. A crossing at
    // the very end is then its own test point, which ClassifyOne corrects.
    const double prev = index == 0 ? 0.0 : at(index - 1);
    const double next = index == count - 1 ? length : at(index + 1);
    before = (prev + here) / 2;
    after = (here + next) / 2;
  }
  int b = cache ? cache->At(tb, pa, before) : InsideOrOn(tb, PointAt(pa, before));
  int f = cache ? cache->At(tb, pa, after) : InsideOrOn(tb, PointAt(pa, after));
  if (invert) b = !b, f = !f;
  // Inside before counts 1 and inside after counts 2, which yields the State codes directly: 1
  // exit, 2 entry, 3 inside on both sides. Zero would mean "none", so outside on both sides
  // becomes 4.
  const int result = b == 0 && f == 0 ? 4 : b + 2 * f;
  if (e) {
    // Raised for every result, not just for touches; both correction functions do nothing while it
    // is 0.
    e->TouchInside = 1;
    if (result == 4) e->TouchOutside = 1;
  }
  return result;
}

}  // namespace

int TPointCross::GetInsidePointCross(TDataEdit& a, TDataEdit& b, POINTCROSS* list, POINTCROSS* mirror, int invert,
                                     int mirrorInvert, int index, int count, int same) {
  return pcGetInsidePointCross(this, &a, &b, list, mirror, invert, mirrorInvert, index, count, same);
}

namespace {

// Sets the State of one record. For an open contour it also derives the State of the same crossing
// in the mirror list; for a closed one the mirror is left alone. The contour must have at least
// one point.
int ClassifyOne(TPointCross* e, const std::vector<DOUBLEPOINT>& pa, const crossing::RegionTester& tb,
                POINTCROSS* list, POINTCROSS* mirror, int invert, int mirrorInvert, int index, int count, int same,
                const double* positions = nullptr, PlaceCache* cache = nullptr) {
  int result = Classify(e, pa, tb, list, index, count, invert, positions, cache);
  const bool closed = SameBits(pa.front(), pa.back());
  POINTCROSS& c = list[index];
  if (!closed) {
    const int np = int(pa.size());
    // Nothing precedes the first vertex, so its "inside before" part is dropped: 1 becomes 4 and 3
    // becomes 2. The last vertex below loses its "inside after" part in the same way.
    if (index == 0 && c.Number == 1 && c.Mark == -1) result = result == 1 ? 4 : result == 3 ? 2 : result;
    if (index == count - 1 && c.Mark == -np) result = result == 2 ? 4 : result == 3 ? 1 : result;
    // With equal inversions and the same direction the mirror gets the opposite state: an exit
    // gives m = 1 + 1 = 2, an entry. A differing direction or a differing inversion flips that,
    // and both together cancel out.
    const int eq = invert == mirrorInvert, ne = invert != mirrorInvert;
    int m = 4;
    if (result == 1) m = 1 + (same ? eq : ne);
    if (result == 2) m = 1 + (same ? ne : eq);
    if (result == 4) m = invert && invert == mirrorInvert ? 4 : 3;
    if (mirror) {
      // The lookup gives an index below count when the crossing is found; otherwise no mirror
      // record is changed.
      const int k = pcGetPointCrossEx(&c, mirror, count);
      if (k < count) mirror[k].State = m;
    }
    if (e) {
      if (result == 3 || m == 3) e->TouchInside = 1;
      if (result == 4 || m == 4) e->TouchOutside = 1;
    }
  }
  c.State = result;
  return result;
}

// Without an engine the smallest allowed precision is used.
double Tolerance(TPointCross* e) { return e ? std::max(e->Precision, kCrossMinPrecision) : kCrossMinPrecision; }

}  // namespace

int pcGetInsidePointCross(TPointCross* e, TDataEdit* a, TDataEdit* b, POINTCROSS* list, POINTCROSS* mirror,
                          int invert, int mirrorInvert, int index, int count, int same) {
  // Bad arguments give 4, the same value as an outside touch, and leave the records unchanged.
  if (!a || !b || !list || count <= 0 || index < 0 || index >= count) return 4;
  const std::vector<DOUBLEPOINT> pa = pcContourPoints(*a, 0);
  if (pa.size() < 2) return 4;
  crossing::RegionTester tb;
  tb.Build({pcContourPoints(*b, 0)}, Tolerance(e));
  return ClassifyOne(e, pa, tb, list, mirror, invert, mirrorInvert, index, count, same);
}

int pcClassifyList(TPointCross* e, TDataEdit* a, TDataEdit* b, POINTCROSS* list, POINTCROSS* mirror, int invert,
                   int mirrorInvert, int count, int same) {
  if (!a || !b || !list || count <= 0) return 0;
  // Kept from one list to the next (the classification never nests).
  thread_local std::vector<DOUBLEPOINT> pa, pb;
  thread_local std::vector<double> positions;
  thread_local crossing::RegionTester tb;
  pcContourPointsInto(*a, 0, pa);
  if (pa.size() < 2) return 0;
  pcContourPointsInto(*b, 0, pb);
  tb.Build(pb, Tolerance(e));
  // The place of a record on the contour does not change while the states
  // are set, so each is found once rather than for each of its neighbours.
  positions.resize(size_t(count));
  // Setting a State, here or in the mirror, changes no coordinate, Number or Mark, so the
  // positions stay valid through the whole loop.
  for (int i = 0; i < count; ++i) positions[size_t(i)] = Position(list[i], pa);
  PlaceCache cache;
  for (int i = 0; i < count; ++i)
    ClassifyOne(e, pa, tb, list, mirror, invert, mirrorInvert, i, count, same, positions.data(), &cache);
  tb.Release();
  // Large buffers are not held on to.
  if ((pa.capacity() + pb.capacity()) * sizeof(DOUBLEPOINT) + positions.capacity() * sizeof(double) >
      (size_t(1) << 22))
    pa = {}, pb = {}, positions = {};
  return 1;
}

void TPointCross::CorrectPointCrossALLNO(POINTCROSS* list, int count) { pcCorrectPointCrossALLNO(this, list, count); }

// Makes touches agree with their neighbours around the list. An inside touch belongs after an
// entry and before an exit, an outside touch the other way round.
void pcCorrectPointCrossALLNO(TPointCross* e, POINTCROSS* list, int count) {
  if (!e || !list || count <= 0 || !e->TouchInside) return;
  // Finds the nearest record in one direction whose State differs from skip; coming back to i
  // means there is none.
  auto walk = [&](int i, int step, int skip) {
    int j = (i + step + count) % count;
    while (j != i && list[j].State == skip) j = (j + step + count) % count;
    return j;
  };
  for (int i = 0; i < count; ++i) {
    if (list[i].State == 3) {
      const int back = walk(i, -1, 3), ahead = walk(i, 1, 3);
      // Both neighbours must disagree before the touch is changed. In the states 1, 3, 2 the
      // middle record lies between an exit and an entry and becomes 4.
      const bool outside = back != i && list[back].State != 2;
      if (outside && ahead != i && list[ahead].State != 1) list[i].State = 4;
    }
    // Tested after the change above, so a record just turned to 4 is checked again against
    // neighbours that are not 4. Changes are made in place and later records see them.
    if (list[i].State == 4) {
      const int back = walk(i, -1, 4), ahead = walk(i, 1, 4);
      const bool inside = back != i && list[back].State != 1;
      if (inside && ahead != i && list[ahead].State != 2) list[i].State = 3;
    }
  }
}

// Resolves inside touches through the other list: a crossing that is a touch in both lists is
// removed from both, otherwise the touch takes its state from the mirror record. The lists shrink
// together, and CrossCount receives the new length.
int csCorrectPointCross(TPointCross* e, POINTCROSS* first, POINTCROSS* second, TDataEdit*, TDataEdit*, int count) {
  if (!e || !first || !second) return 1;
  if (e->TouchInside) {
    auto resolve = [&](POINTCROSS* list, POINTCROSS* mirror) {
      for (int i = 0; i < count;) {
        if (list[i].State != 3) {
          ++i;
          continue;
        }
        const int k = pcGetPointCrossEx(&list[i], mirror, count);
        if (k >= count) {
          ++i;
          continue;
        }
        if (mirror[k].State == 3 || mirror[k].State == 4) {
          // The following record moves into slot i, so i does not advance. Records refer to each
          // other by contour point numbers, not by list index, so nothing needs renumbering.
          std::memmove(list + i, list + i + 1, size_t(count - i - 1) * sizeof(POINTCROSS));
          std::memmove(mirror + k, mirror + k + 1, size_t(count - k - 1) * sizeof(POINTCROSS));
          --count;
          continue;
        }
        // Contours running the same way share the state; otherwise an exit in the mirror is an
        // entry here.
        list[i].State = e->SameDirection ? mirror[k].State : mirror[k].State == 1 ? 2 : 1;
        ++i;
      }
    };
    // The second pass swaps the roles to catch touches marked 3 in the second list alone, and
    // works with the count the first pass left.
    resolve(first, second);
    resolve(second, first);
  }
  e->CrossCount = count;
  return 1;
}

// Takes one side out of a state: kind 2 drops "inside after" (2 to 4, 3 to 1), kind 1 drops
// "inside before" (1 to 4, 3 to 2). Other states and kinds change nothing.
void pcChangeDirection(int kind, int* state) {
  if (!state) return;
  if (kind == 2) *state = *state == 2 ? 4 : *state == 3 ? 1 : *state;
  if (kind == 1) *state = *state == 1 ? 4 : *state == 3 ? 2 : *state;
}

int TPointCross::InsideDimensions(TDataEdit& a, TDataEdit& b, DFRAME frame, int subject) {
  return pcInsideDimensions(&a, &b, &frame, subject);
}

// Tells how a contour of a lies to the main contour of b: 0 apart or unreadable, 1 inside, 2
// crossing or undecided. The frame rejects distant contours first; for subject 0 the frames alone
// decide, so 1 then means no more than a frame within a frame.
int pcInsideDimensions(TDataEdit* a, TDataEdit* b, DFRAME* frame, int subject) {
  if (!a || !b || !frame) return 0;
  DFRAME f{};
  if (!a->SubjectFrame(f, subject)) return 0;
  if (f.X1 > frame->X2 || f.Y1 > frame->Y2 || frame->X1 > f.X2 || frame->Y1 > f.Y2) return 0;
  if (subject == 0)
    return f.X1 >= frame->X1 && f.X2 <= frame->X2 && f.Y1 >= frame->Y1 && f.Y2 <= frame->Y2 ? 1 : 2;
  const std::vector<DOUBLEPOINT> p = pcContourPoints(*a, subject);
  // on counts the points not reported as 0 or 2, strict those reported as 1. Four strict points of
  // four give 1, two of four on give 2; the remaining cases need the segments.
  int on = 0, strict = 0;
  for (const DOUBLEPOINT& q : p) {
    const int r = b->Inside(q.X, q.Y, 0);
    if (r != 0 && r != 2) ++on;
    if (r == 1) ++strict;
  }
  if (!p.empty() && strict == int(p.size())) return 1;
  if (on > 0 && on < int(p.size())) return 2;
  // Segments can cross although no vertex lies within, as when a long contour passes right over b,
  // so the segments are intersected before 0 is returned.
  const std::vector<DOUBLEPOINT> q = pcContourPoints(*b, 0);
  std::vector<crossing::Hit> hits;
  crossing::FindHits(p, false, q, false, 1e-6, true, hits);
  return hits.empty() ? 0 : 2;
}

int TPointCross::DoSubject(TDataEdit& result, TDataEdit& source, int subject, int noCheck) {
  return pcDoSubject(this, &result, &source, subject, noCheck);
}

int pcDoSubject(TPointCross* e, TDataEdit* result, TDataEdit* source, int subject, int noCheck) {
  if (!result || !source) return 0;
  // In mode 1 a subobject is appended only when it lies inside the main contour of result, unless
  // noCheck is set. Without an engine it is appended unchecked.
  if (e && e->Mode == 1 && !noCheck) {
    DFRAME f{};
    if (!result->SubjectFrame(f, 0) || pcInsideDimensions(source, result, &f, subject) != 1) return 0;
    double x, y;
    // A frame within the frame is enough for subject 0 above, so its first point is also tested
    // against the contour itself. When the point cannot be read this test is skipped.
    if (source->PointXY(1, subject, x, y)) {
      const int r = result->Inside(x, y, 0);
      if (r == 0 || r == 2) return 0;
    }
  }
  return result->AppendSubject(source, subject);
}

int TPointCross::IsCutObject(TDataEdit& cutter, TDataEdit& object, double tolerance) {
  return pcIsCutObject(this, &cutter, &object, &tolerance);
}

// Answers 1 at the first point of the object's main contour that lies outside the cutter by more
// than the tolerance. A result of 0 also covers bad input, an open cutter and records over the
// limit, which set ErrorCode.
int pcIsCutObject(TPointCross* e, TDataEdit* cutter, TDataEdit* object, double* tolerance) {
  if (!cutter || !object || !cutter->Metric() || !object->Metric()) return 0;
  if (!IsMetricSignature(cutter->Kind()) || !IsMetricSignature(object->Kind()) || !cutter->IsClosedSubject(0))
    return 0;
  if (cutter->Length() > kCrossRecordLimit || object->Length() >= 0x2000000u) {
    if (e) e->ErrorCode = kCrossErrTooLarge;
    return 0;
  }
  if (object->Kind() == 0x7FF87FF7u) return 0;
  double tol = std::max(kCrossMinPrecision, tolerance ? *tolerance : 0.0);
  // The caller gets back the tolerance really used: 0.0002 comes back as 0.001. The method form
  // passes a copy, so its caller does not see this.
  if (tolerance) *tolerance = tol;
  crossing::RegionTester t;
  t.Build({pcContourPoints(*cutter, 0)}, tol);
  for (const DOUBLEPOINT& p : pcContourPoints(*object, 0))
    if (t.Locate(p.X, p.Y) == 2) return 1;
  return 0;
}

int csGetPlacePoint(DOUBLEPOINT* p1, DOUBLEPOINT* p2, TDataEdit* first, TDataEdit* second) {
  if (!p1 || !p2 || !first || !second) return 0;
  auto in = [](TDataEdit* m, DOUBLEPOINT* p) {
    const int r = m->Inside(p->X, p->Y, 0);
    return r != 0 && r != 2;
  };
  // The result is 3 when each point lies in at least one of the two metrics, not necessarily the
  // same one, and 1 otherwise.
  return (in(first, p1) || in(second, p1)) && (in(first, p2) || in(second, p2)) ? 3 : 1;
}

}  // namespace kst
