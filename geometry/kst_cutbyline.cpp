// Cutting an area or a line by a cutting line, and the intersection engine
// of the relation interface.
#include "geometry/kst_cutbyline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#include "geometry/kst_objectconsent.h"
#include "geometry/kst_objectcut_overlay.h"
#include "geometry/kst_pointcross_search.h"
#include "geometry/kst_union_rings.h"

namespace kst {

namespace {

using overlay::Ring;

// Where point x lies along the line: side number plus the part of it.
double PlaceAlong(const Ring& line, const DOUBLEPOINT& x) {
  double best = 1e300, at = 0;
  for (size_t j = 0; j + 1 < line.size(); ++j) {
    double t = 0;
    const double d = crossing::SegmentDistance(x, line[j], line[j + 1], &t);
    if (d < best) best = d, at = double(j) + t;
  }
  return at;
}

bool WriteLine(TDataEdit& m, const Ring& line) {
  if (!m.Create(int(kIdDouble2), 0)) return false;
  for (const DOUBLEPOINT& p : line)
    if (!m.AppendPointSubject(0, p.X, p.Y)) return false;
  return true;
}

// The parts of a line outside one hole, in their order along the line;
// the line whole when it does not meet the hole.
bool OutsideHole(const Ring& line, const Ring& hole, double precision, std::vector<Ring>& parts) {
  TDataEdit l, h;
  if (!WriteLine(l, line) || !WriteLine(h, hole)) return false;
  auto consent = std::make_unique<TObjectConsent>();
  if (!consent->LoadObjects(l, h, 0, 0, precision)) return false;
  std::vector<std::pair<double, Ring>> found;
  while (TDataEdit* piece = consent->GetNextObject()) {
    Ring r = pcContourPoints(*piece, 0);
    if (r.size() >= 2) found.emplace_back(PlaceAlong(line, r.front()), std::move(r));
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& f : found) parts.push_back(std::move(f.second));
  return true;
}

}  // namespace

TObjectCutByLine::TObjectCutByLine() = default;

TObjectCutByLine::TObjectCutByLine(TObjectInfo* line, TObjectInfo* object, int mode, double precision) {
  LoadObjects(line, object, mode, precision);
}

TObjectCutByLine::~TObjectCutByLine() = default;

int TObjectCutByLine::ControlLocal(TDataEdit& metric, int mode) {
  if (mode > 1 || mode < 0) return 0;
  return mode == 1 ? (metric.IsClosedSubject(0) && metric.SubjectPointCount(0) >= 4 ? 1 : 0) : 1;
}

int TObjectCutByLine::InitObjectCut() {
  ErrorCode = 0;
  SecondSubjects.reset();
  SecondSubjectCount = 0;
  PiecesWaiting = 0;
  return 1;
}

int TObjectCutByLine::InsideSubObject(TDataEdit& object) {
  if (Mode != 1) return 0;
  SecondSubjectCount = object.Metric() ? object.SubjectCount() : -1;
  SecondSubjects.reset();
  for (int n = 0; n < SecondSubjectCount && n < kCrossContourLimit; ++n) SecondSubjects.set(size_t(n));
  return 1;
}

int TObjectCutByLine::GetPlacePoint(DOUBLEPOINT* p1, DOUBLEPOINT* p2, TDataEdit& metric) {
  if (!p1 || !p2 || !metric.Metric()) return 0;
  auto in = [&](const DOUBLEPOINT* p) {
    const int r = metric.Inside(p->X, p->Y, 0);
    return r != 0 && r != 2;
  };
  return in(p1) && in(p2) ? 3 : 1;
}

int TObjectCutByLine::LoadObjects(TObjectInfo* line, TObjectInfo* object, int mode, double precision) {
  if (!line || !object || !line->Map() || !object->Map()) return 0;
  TDataEdit a, b;
  if (!line->PutDataPlane(a) || !object->PutDataPlane(b)) return 0;
  const double p = std::max(unionrings::ObjectPrecision(line, precision), unionrings::ObjectPrecision(object, precision));
  return LoadObjects(a, b, mode, 0, p);
}

int TObjectCutByLine::LoadObjects(TDataEdit& line, TDataEdit& object, int mode, double precision) {
  return LoadObjects(line, object, mode, 0, precision);
}

int TObjectCutByLine::LoadObjects(TDataEdit& line, TDataEdit& object, int mode, int subject, double precision) {
  Pass = 0;
  PiecesWaiting = 0;
  ErrorCode = 0;
  CrossCount = 0;
  collect_ = multi_ = 0;
  pieces_.clear();
  next_ = firstSide_ = 0;
  FirstStates.clear();
  SecondStates.clear();
  if (!line.Metric() || !object.Metric() || !ControlLocal(object, mode)) return 0;
  if (subject < 0 || subject > line.SubjectCount() || subject > object.SubjectCount()) return 0;
  if (!unionrings::Finite(line) || !unionrings::Finite(object)) return 0;
  // The search runs on a copy of the cutting line extended at both ends
  // (a closed one stays as it is).
  TDataEdit cutter;
  if (!(subject == 0 ? cutter.Load(line) : cutter.LoadSubject(&line, subject))) return 0;
  for (int n = cutter.SubjectCount(); n >= 1; --n)
    if (!cutter.DeleteSubject(n)) return 0;
  if (cutter.SubjectPointCount(0) < 2) return 0;
  pcDragPoints(&cutter, kCutLineExtension, 0);
  if (subject == 0 && object.SubjectCount() > 0 &&
      (mode == 0 || overlay::ShellCount(unionrings::Contours(object, true)) > 1)) {
    // A multipolygon or a line of several parts: the crossing walk follows
    // one contour, so every polygon or part is split on the overlay, the
    // line crossing any of them.
    TPointCross::LoadObjects(cutter, object, mode, subject, 0, precision);
    if (ErrorCode == kCrossErrTooLarge || !FirstMetric.Metric() || !SecondMetric.Metric()) return 0;
    ErrorCode = 0;
    multi_ = 1;
    if (!SplitOnOverlay()) {
      multi_ = 0;
      return 0;
    }
    Pass = 1;
    return 1;
  }
  if (!TPointCross::LoadObjects(cutter, object, mode, subject, 0, precision)) {
    CrossCount = 0;
    return 0;
  }
  return SetInside();
}

void TObjectCutByLine::RemoveRecord(int i, int partner) {
  std::memmove(FirstCross + i, FirstCross + i + 1, size_t(CrossCount - i - 1) * sizeof(POINTCROSS));
  std::memmove(SecondCross + partner, SecondCross + partner + 1, size_t(CrossCount - partner - 1) * sizeof(POINTCROSS));
  --CrossCount;
}

namespace {

// State of the partner record: an exit of the line is an entry of the
// object's walk and the other way round; a touch from inside is one from
// outside for the other.
int Mirrored(int state) { return state == 1 ? 2 : state == 2 ? 1 : state == 3 ? 4 : 3; }

// Position of a record along the line: segment start - 1 plus the fraction.
double LinePosition(const POINTCROSS& r, const Ring& line) {
  if (r.Mark < 0) return double(-r.Mark - 1);
  const int s = r.Number;
  if (s < 1 || size_t(s) >= line.size()) return double(std::max(s - 1, 0));
  double t = 0;
  crossing::SegmentDistance(DOUBLEPOINT{r.X, r.Y}, line[size_t(s) - 1], line[size_t(s)], &t);
  return double(s - 1) + t;
}

DOUBLEPOINT LinePoint(const Ring& line, double pos) {
  const int last = int(line.size()) - 1;
  const int s = std::clamp(int(pos), 0, std::max(last - 1, 0));
  if (last < 1) return line.empty() ? DOUBLEPOINT{} : line[0];
  const double t = std::clamp(pos - s, 0.0, 1.0);
  const DOUBLEPOINT &a = line[size_t(s)], &b = line[size_t(s) + 1];
  return DOUBLEPOINT{a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y)};
}

// Twice the signed area of a ring with X and Y taken as x and y.
double Orientation(const Ring& r) { return 2 * overlay::SignedArea(r); }

double Turn(const DOUBLEPOINT& a, const DOUBLEPOINT& b, const DOUBLEPOINT& c) {
  return (b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X);
}

bool Within(const DOUBLEPOINT& a, const DOUBLEPOINT& b, const DOUBLEPOINT& p) {
  return std::min(a.X, b.X) <= p.X && p.X <= std::max(a.X, b.X) && std::min(a.Y, b.Y) <= p.Y &&
         p.Y <= std::max(a.Y, b.Y);
}

bool SegmentsMeet(const DOUBLEPOINT& a, const DOUBLEPOINT& b, const DOUBLEPOINT& c, const DOUBLEPOINT& d) {
  const double d1 = Turn(c, d, a), d2 = Turn(c, d, b), d3 = Turn(a, b, c), d4 = Turn(a, b, d);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  return (d1 == 0 && Within(c, d, a)) || (d2 == 0 && Within(c, d, b)) || (d3 == 0 && Within(a, b, c)) ||
         (d4 == 0 && Within(a, b, d));
}

// Whether two segments of the line that are not neighbours meet: a sweep
// along X over the segments' extents.
bool CrossesItself(const Ring& l, bool closed) {
  const int segments = int(l.size()) - 1;
  if (segments < 3) return false;
  auto low = [&](int i) { return std::min(l[size_t(i)].X, l[size_t(i) + 1].X); };
  auto high = [&](int i) { return std::max(l[size_t(i)].X, l[size_t(i) + 1].X); };
  std::vector<std::pair<double, int>> order;
  order.reserve(size_t(segments));
  for (int i = 0; i < segments; ++i) order.emplace_back(low(i), i);
  std::sort(order.begin(), order.end());
  std::vector<int> active;
  for (const auto& [x, i] : order) {
    for (size_t k = 0; k < active.size();) {
      if (high(active[k]) < x) {
        active[k] = active.back();
        active.pop_back();
        continue;
      }
      const int j = active[k++];
      const int a = std::min(i, j), b = std::max(i, j);
      if (b - a < 2 || (closed && a == 0 && b == segments - 1)) continue;
      if (SegmentsMeet(l[size_t(i)], l[size_t(i) + 1], l[size_t(j)], l[size_t(j) + 1])) return true;
    }
    active.push_back(i);
  }
  return false;
}

}  // namespace

int TObjectCutByLine::CorrectPointCross(POINTCROSS* lineList, POINTCROSS* objectList, TDataEdit& line,
                                        TDataEdit& object, int count) {
  if (!lineList || !objectList || count <= 0) return 0;
  if (!TouchInside) return 1;
  std::vector<int> partner(size_t(count), 0);
  for (int i = 0; i < count; ++i) {
    partner[size_t(i)] = pcGetPointCrossEx(&lineList[i], objectList, count);
    if (partner[size_t(i)] >= count) return 0;
  }
  // Each record: whether the line runs inside just before and just after it.
  const size_t n = size_t(count);
  std::vector<char> before(n, 0), after(n, 0), changed(n, 0);
  for (int i = 0; i < count; ++i) {
    const int s = lineList[i].State;
    before[size_t(i)] = s == 1 || s == 3;
    after[size_t(i)] = s == 2 || s == 3;
  }
  // A stretch next to a touch from inside may run along the object's
  // contour: it runs inside only when its middle lies inside beyond the
  // tolerance, whatever the size of the object.
  Ring lp;
  crossing::RegionTester inside;
  for (int k = 0; k + 1 < count; ++k) {
    if (lineList[k].State != 3 && lineList[k + 1].State != 3) continue;
    if (lp.empty()) {
      lp = pcContourPoints(line, 0);
      inside.Build({pcContourPoints(object, 0)}, std::max(Precision, kCrossMinPrecision));
    }
    const double mid = (LinePosition(lineList[k], lp) + LinePosition(lineList[k + 1], lp)) / 2;
    const DOUBLEPOINT m = LinePoint(lp, mid);
    const bool in = !object.Metric() || inside.Locate(m.X, m.Y) == 1;
    after[size_t(k)] = before[size_t(k) + 1] = in;
    changed[size_t(k)] = changed[size_t(k) + 1] = 1;
  }
  for (int i = 0; i < count; ++i) {
    if (!changed[size_t(i)]) continue;
    const int s = before[size_t(i)] + 2 * after[size_t(i)];
    lineList[i].State = s == 0 ? 4 : s;
    objectList[partner[size_t(i)]].State = Mirrored(lineList[i].State);
  }
  // Touches do not cut: they go with their partners.
  CrossCount = count;
  for (int i = 0; i < CrossCount;) {
    if (lineList[i].State != 3 && lineList[i].State != 4) {
      ++i;
      continue;
    }
    const int k = pcGetPointCrossEx(&lineList[i], objectList, CrossCount);
    if (k >= CrossCount) return 0;
    std::memmove(lineList + i, lineList + i + 1, size_t(CrossCount - i - 1) * sizeof(POINTCROSS));
    std::memmove(objectList + k, objectList + k + 1, size_t(CrossCount - k - 1) * sizeof(POINTCROSS));
    --CrossCount;
  }
  return 1;
}

int TObjectCutByLine::SetInside() {
  if (ErrorCode || CrossCount <= 0) return 0;
  Pass = 0;
  objectClosed_ = SecondMetric.IsClosedSubject(0);
  FirstStates.clear();
  SecondStates.clear();
  if (objectClosed_) {
    pcClassifyList(this, &FirstMetric, &SecondMetric, FirstCross, SecondCross, 0, 1, CrossCount, 0);
    if (FirstMetric.IsClosedSubject(0))
      pcClassifyList(this, &SecondMetric, &FirstMetric, SecondCross, FirstCross, 0, 1, CrossCount, 0);
    if (!CorrectPointCross(FirstCross, SecondCross, FirstMetric, SecondMetric, CrossCount)) {
      CrossCount = 0;
      return 0;
    }
    // Only the crossings where the line passes right through stay: a line
    // starting inside leaves at its first crossing, one ending inside
    // enters at its last.
    for (int end = 0; end < 2; ++end)
      while (CrossCount > 0) {
        const int i = end == 0 ? 0 : CrossCount - 1;
        if (FirstCross[i].State != (end == 0 ? 1 : 2)) break;
        const int k = pcGetPointCrossEx(&FirstCross[i], SecondCross, CrossCount);
        if (k >= CrossCount) {
          CrossCount = 0;
          return 0;
        }
        RemoveRecord(i, k);
      }
    if (CrossCount <= 0) return 0;
    // The first pass gives the pieces left of the line as drawn: on a
    // contour running the other way the object's states start exchanged.
    const bool exchange = Orientation(pcContourPoints(SecondMetric, 0)) > 0;
    auto swapped = [](int s) { return s == 1 ? 2 : s == 2 ? 1 : s; };
    for (int i = 0; i < CrossCount; ++i) {
      if (exchange) SecondCross[i].State = swapped(SecondCross[i].State);
      FirstStates.push_back(FirstCross[i].State);
      SecondStates.push_back(swapped(SecondCross[i].State));
    }
  } else {
    // A line cut by a line: every crossing cuts it.
    for (int i = 0; i < CrossCount; ++i) FirstCross[i].State = SecondCross[i].State = 3;
  }
  for (int i = 0; i < CrossCount; ++i) FirstCross[i].Mark = SecondCross[i].Mark = 0;
  collect_ = objectClosed_ && Collectable();
  if (!collect_) {
    FirstStates.clear();
    SecondStates.clear();
    if (!SplitOnOverlay()) {
      CrossCount = 0;
      return 0;
    }
  }
  Pass = 1;
  if (Mode == 1) InsideSubObject(SecondMetric);
  return 1;
}

int TObjectCutByLine::GetNextObjectSub(int n, int waiting) {
  if (PiecesWaiting && !waiting) {
    if (!LinePieces.Metric() || LinePieces.SubjectCount() < 1) {
      PiecesWaiting = 0;
      return 0;
    }
    if (!LineResult.LoadSubject(&LinePieces, 1) || !LinePieces.DeleteSubject(1)) return 0;
    PiecesWaiting = LinePieces.SubjectCount() > 0 ? 1 : 0;
    return LineResult.DeleteEqualPoint(Precision, 1) ? 1 : 0;
  }
  if (!waiting || !LinePieces.Metric()) {
    // The placeholder main contour; the pieces are subobjects from 1.
    if (!LinePieces.Create(MetricKind, 0) || !LinePieces.AppendPointSubject(0, 0.0, 0.0)) return 0;
  }
  const int older = LinePieces.SubjectCount();
  int parts = 0;
  while (TDataEdit* part = HoleCutter.GetNextObject()) {
    if (!LinePieces.AppendSubject(part, 0)) return 0;
    ++parts;
  }
  if (parts == 0) return 1;  // the hole takes nothing off: the piece stays whole
  // The largest of this piece's parts goes on; pieces waiting from before
  // keep their turn.
  int best = older + 1;
  double largest = -1;
  for (int k = older + 1; k <= older + parts && k <= older + 200; ++k) {
    const double a = std::fabs(LinePieces.SignedSquareSubject(k));
    if (a > largest) largest = a, best = k;
  }
  if (!LineResult.LoadSubject(&LinePieces, best) || !LinePieces.DeleteSubject(best)) return 0;
  PiecesWaiting = LinePieces.SubjectCount() > 0 ? 1 : 0;
  if (n >= 1 && n <= kCrossContourLimit) SecondSubjects.reset(size_t(n) - 1);
  return 1;
}

int TObjectCutByLine::CutByHoles() {
  InsideSubObject(SecondMetric);
  const int count = std::min(SecondSubjectCount, kCrossContourLimit);
  DFRAME piece{};
  if (count <= 0 || !LineResult.SubjectFrame(piece, 0)) return 1;
  for (int n = count; n >= 1; --n) {
    if (!SecondSubjects.test(size_t(n) - 1)) continue;
    // A hole beyond the piece's frame neither cuts it nor lies in it.
    DFRAME hole{};
    if (!SecondMetric.SubjectFrame(hole, n) || hole.X1 > piece.X2 + Precision || hole.X2 < piece.X1 - Precision ||
        hole.Y1 > piece.Y2 + Precision || hole.Y2 < piece.Y1 - Precision) {
      SecondSubjects.reset(size_t(n) - 1);
      continue;
    }
    if (!HoleCutter.LoadObjects(LineResult, SecondMetric, 1, n, Precision)) continue;
    if (!GetNextObjectSub(n, PiecesWaiting)) break;
    if (!LineResult.SubjectFrame(piece, 0)) return 0;
  }
  for (int n = count; n >= 1; --n)
    if (SecondSubjects.test(size_t(n) - 1) && pcDoSubject(this, &LineResult, &SecondMetric, n, 0))
      SecondSubjects.reset(size_t(n) - 1);
  return 1;
}

bool TObjectCutByLine::Collectable() {
  for (int i = 0; i < CrossCount; ++i) {
    const int s = SecondCross[i].State, t = SecondCross[(i + 1) % CrossCount].State;
    if ((s != 1 && s != 2) || (CrossCount > 1 && s == t)) return false;
  }
  return !CrossesItself(pcContourPoints(FirstMetric, 0), FirstMetric.IsClosedSubject(0) != 0);
}

int TObjectCutByLine::SplitOnOverlay() {
  pieces_.clear();
  next_ = 0;
  firstSide_ = 0;
  const Ring cutter = pcContourPoints(FirstMetric, 0);
  if (Mode == 1) {
    std::vector<int> side;
    std::vector<overlay::Polygon> faces =
        overlay::SplitByLine(unionrings::Contours(SecondMetric, true), cutter, Precision, &side);
    if (faces.size() < 2) return 0;  // the line does not run across the area
    // Left of the line as drawn (X north, Y east: the side of smaller Y
    // for a line running north) first, then right; the larger first on
    // each side. The overlay's side 1 lies towards greater Y.
    std::vector<size_t> order(faces.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
      const int sx = side[x] == 1 ? 2 : 1, sy = side[y] == 1 ? 2 : 1;
      if (sx != sy) return sx < sy;
      return std::fabs(overlay::SignedArea(faces[x].shell)) > std::fabs(overlay::SignedArea(faces[y].shell));
    });
    for (size_t i : order) {
      if (side[i] != 1) ++firstSide_;
      pieces_.push_back(std::move(faces[i]));
    }
    return 1;
  }
  // A line: its pieces between the crossings with the cutting line, in
  // their order along it; a line of several parts part after part (one
  // that is not crossed comes whole).
  const int parts = multi_ ? SecondMetric.SubjectCount() : 0;
  bool cut = false;
  for (int n = 0; n <= parts; ++n) {
    const size_t before = pieces_.size();
    const Ring l = pcContourPoints(SecondMetric, n);
    if (l.size() < 2) {
      if (n == 0) return 0;
      continue;
    }
    std::vector<crossing::Hit> hits;
    crossing::FindHits(l, false, cutter, false, Precision, IndexedSearch != 0, hits);
    struct Cut {
      int seg;
      double t;
      DOUBLEPOINT p;
    };
    std::vector<Cut> cuts;
    for (const crossing::Hit& h : hits) {
      if (h.markA < 0)
        cuts.push_back(Cut{-h.markA, 0.0, l[size_t(-h.markA) - 1]});
      else
        cuts.push_back(Cut{h.segA, h.tA, DOUBLEPOINT{h.x, h.y}});
    }
    std::sort(cuts.begin(), cuts.end(),
              [](const Cut& a, const Cut& b) { return a.seg != b.seg ? a.seg < b.seg : a.t < b.t; });
    Ring cur{l[0]};
    size_t k = 0;
    auto cutHere = [&](const DOUBLEPOINT& p) {
      if (cur.back().X != p.X || cur.back().Y != p.Y) cur.push_back(p);
      if (cur.size() > 1) pieces_.push_back(overlay::Polygon{cur, {}});
      cur = Ring{p};
    };
    for (size_t v = 1; v <= l.size(); ++v) {
      while (k < cuts.size() && cuts[k].seg == int(v)) {
        const Cut& c = cuts[k++];
        if (c.t == 0.0 && v == 1) continue;  // at the line's first point
        cutHere(c.p);
      }
      if (v < l.size() && (cur.back().X != l[v].X || cur.back().Y != l[v].Y)) cur.push_back(l[v]);
    }
    if (cur.size() > 1) pieces_.push_back(overlay::Polygon{cur, {}});
    cut = cut || pieces_.size() - before >= 2;
  }
  if (!cut) {
    pieces_.clear();
    return 0;
  }
  return 1;
}

TDataEdit* TObjectCutByLine::GetNextObject() {
  if (!multi_ && (ErrorCode || CrossCount <= 0 || !FirstCross || !SecondCross)) return nullptr;
  if (!collect_) {
    if (next_ >= pieces_.size() || !unionrings::WritePolygon(LineResult, MetricKind, pieces_[next_++])) return nullptr;
    if (Mode == 1 && next_ > firstSide_) Pass = 2;
    return &LineResult;
  }
  for (;;) {
    if (Pass == 2) {
      // The second pass walks the same crossings again, the object's
      // states exchanged.
      for (int i = 0; i < CrossCount; ++i) {
        FirstCross[i].Mark = SecondCross[i].Mark = 0;
        if (objectClosed_ && size_t(i) < FirstStates.size()) {
          FirstCross[i].State = FirstStates[size_t(i)];
          SecondCross[i].State = SecondStates[size_t(i)];
        }
      }
      Pass = 0;
    }
    if (!LineResult.Create(MetricKind, 0)) return nullptr;
    if (Mode == 1) {
      if (PiecesWaiting) {
        // A piece split off by a hole: cut by the other holes too. A
        // degenerate one is skipped and the next waiting piece follows.
        if (!GetNextObjectSub(PiecesWaiting, 0)) continue;
        if (LineResult.SubjectPointCount(0) <= 3) continue;
        if (!CutByHoles()) return nullptr;
        LineResult.FirstPointSubject(0);
        return &LineResult;
      }
      bool got = false;
      while (pcCollectorOneObject(this, &LineResult, 0, 2)) {
        if (!LineResult.DeleteEqualPoint(Precision, 1)) return nullptr;
        if (!LineResult.IsClosedSubject(0)) {
          ErrorCode = kCrossErrOpenPart;
        } else if (LineResult.SubjectPointCount(0) > 3) {
          got = true;
          break;
        }
        if (!LineResult.Create(MetricKind, 0)) return nullptr;
      }
      if (!got) {
        if (Pass != 1) return nullptr;
        Pass = 2;
        continue;
      }
      if (!CutByHoles()) return nullptr;
      LineResult.FirstPointSubject(0);
      return &LineResult;
    }
    while (pcCollectorOneObject(this, &LineResult, 0, 2)) {
      if (!LineResult.DeleteEqualPoint(Precision, 1)) return nullptr;
      if (LineResult.SubjectPointCount(0) > 1) {
        if (StartedOnExit) LineResult.ChangeDirection(0);
        LineResult.FirstPointSubject(0);
        return &LineResult;
      }
      if (!LineResult.Create(MetricKind, 0)) return nullptr;
    }
    if (Pass != 1) return nullptr;
    Pass = 2;
  }
}

// ---- TObjectCutSubLine --------------------------------------------------------

TObjectCutSubLine::TObjectCutSubLine() = default;

TObjectCutSubLine::TObjectCutSubLine(TObjectInfo* first, TObjectInfo* second, int mode, double precision,
                                     int addInside) {
  LoadObjects(first, second, mode, precision, addInside);
}

TObjectCutSubLine::~TObjectCutSubLine() = default;

int TObjectCutSubLine::LoadObjects(TDataEdit& area, TDataEdit& second, int mode, double precision, int addInside) {
  CollectedCount = Collecting = 0;
  if (!area.Metric() || !second.Metric()) return 0;
  if (!area.IsClosedSubject(0)) {
    ErrorCode = kCrossErrNotClosed;
    return 1;
  }
  // A line cut by an area with holes loses its stretches inside the holes.
  if (mode == 0 || mode == 1) TObjectCut::LoadObjects(area, second, mode, precision, mode == 0 ? 1 : addInside);
  return 1;
}

int TObjectCutSubLine::LoadObjects(TObjectInfo* area, TObjectInfo* second, int mode, double precision,
                                   int addInside) {
  if (!area || !second || !area->Map() || !second->Map()) return 0;
  TDataEdit a, b;
  if (!area->PutDataPlane(a) || !second->PutDataPlane(b)) return 0;
  const double p = std::max(unionrings::ObjectPrecision(area, precision), unionrings::ObjectPrecision(second, precision));
  const bool line = second->IsHead() ? second->ObjectLocal() == kLocalLine : !b.IsClosedSubject(0);
  if (mode == 0 && line && a.SubjectCount() > 0 && area->ObjectLocal() == kLocalSquare && a.IsClosedSubject(0))
    return Collect(a, b, p, addInside);
  return LoadObjects(a, b, mode, p, addInside);
}

// The line is cut by the area's outline; its pieces are gathered into
// Collected and every hole then takes out each stretch of a piece that
// runs inside it, the parts left in their order along the piece.
int TObjectCutSubLine::Collect(TDataEdit& area, TDataEdit& line, double precision, int addInside) {
  TDataEdit outline;
  if (!outline.Load(area)) return 0;
  for (int n = outline.SubjectCount(); n >= 1; --n)
    if (!outline.DeleteSubject(n)) return 0;
  const int loaded = LoadObjects(outline, line, 0, precision, addInside);
  if (!loaded || ErrorCode) return loaded;
  std::vector<Ring> pieces;
  while (TDataEdit* r = TObjectCut::GetNextObject()) {
    Ring piece = pcContourPoints(*r, 0);
    if (piece.size() >= 2) pieces.push_back(std::move(piece));
  }
  for (int n = 1; n <= area.SubjectCount(); ++n) {
    const Ring hole = pcContourPoints(area, n);
    if (hole.size() < 4) continue;
    std::vector<Ring> kept;
    for (const Ring& piece : pieces)
      if (!OutsideHole(piece, hole, precision, kept)) return 0;
    pieces = std::move(kept);
  }
  if (!Collected.CreateObject(nullptr, 1, int(kIdDouble2), 0)) return 0;
  for (size_t k = 0; k < pieces.size(); ++k) {
    if (k > 0 && !Collected.CreateSubject()) return 0;
    for (const DOUBLEPOINT& p : pieces[k])
      if (!Collected.AppendPointPlane(p.X, p.Y, int(k))) return 0;
  }
  CollectedCount = int32_t(pieces.size());
  Collecting = 1;
  return 1;
}

TObjectInfo* TObjectCutSubLine::GetNextObject(TObjectInfo* out) {
  if (!out) return nullptr;
  if (Collecting) {
    if (CollectedCount <= 0) return nullptr;
    TDataEdit piece;
    const int n = CollectedCount - 1;
    if (!piece.Create(int(kIdDouble2), 0)) return nullptr;
    for (int k = 1; k <= Collected.PointCount(n); ++k) {
      DOUBLEPOINT p{};
      if (!Collected.GetPlanePoint(p, k, n) || !piece.AppendPointSubject(0, p.X, p.Y)) return nullptr;
    }
    --CollectedCount;
    if (!out->GetDataPlane(piece)) return nullptr;
    return out;
  }
  TDataEdit* r = TObjectCut::GetNextObject();
  if (!r || !out->GetDataPlane(*r)) return nullptr;
  return out;
}

}  // namespace kst
