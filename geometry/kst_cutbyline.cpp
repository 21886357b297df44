// Cutting an area or a line by a cutting line, and the intersection engine
// of the relation interface.
#include "geometry/kst_cutbyline.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "geometry/kst_objectconsent.h"
#include "geometry/kst_pointcross_search.h"
#include "geometry/kst_union_rings.h"

namespace kst {

namespace {

using overlay::Ring;

// The line lengthened by `by` at both ends along its end segments.
Ring Extended(Ring l, double by) {
  if (l.size() < 2) return l;
  auto stretch = [by](const DOUBLEPOINT& from, const DOUBLEPOINT& end) {
    const double dx = end.X - from.X, dy = end.Y - from.Y, len = std::hypot(dx, dy);
    return len > 0 ? DOUBLEPOINT{end.X + dx / len * by, end.Y + dy / len * by} : end;
  };
  l.front() = stretch(l[1], l.front());
  l.back() = stretch(l[l.size() - 2], l.back());
  return l;
}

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
  pieces_.clear();
  next_ = 0;
  firstSide_ = 0;
  Pass = 0;
  PiecesWaiting = 0;
  ErrorCode = 0;
  if (!line.Metric() || !object.Metric() || !ControlLocal(object, mode)) return 0;
  if (subject < 0 || subject > line.SubjectCount() || subject > object.SubjectCount()) return 0;
  if (!unionrings::Finite(line) || !unionrings::Finite(object)) return 0;
  Mode = mode;
  SetKindPrecision(object, precision);
  // The search runs on an extended copy of the cutting line.
  const Ring cutter = Extended(pcContourPoints(line, subject), kCutLineExtension);
  if (cutter.size() < 2) return 0;
  SecondSubjectCount = object.SubjectCount();
  if (mode == 1) {
    std::vector<overlay::Ring> region;
    if (subject > 0)
      region.push_back(pcContourPoints(object, subject));
    else
      region = unionrings::Contours(object, true);
    std::vector<int> side;
    std::vector<overlay::Polygon> faces = overlay::SplitByLine(region, cutter, Precision, &side);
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
  } else {
    // A line: its pieces between the crossings with the cutting line.
    const Ring l = pcContourPoints(object, subject);
    if (l.size() < 2) return 0;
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
    std::sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.seg != b.seg ? a.seg < b.seg : a.t < b.t; });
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
    if (pieces_.size() < 2) {
      pieces_.clear();
      return 0;
    }
  }
  Pass = 1;
  CrossCount = int32_t(pieces_.size());
  return 1;
}

TDataEdit* TObjectCutByLine::GetNextObject() {
  if (ErrorCode || next_ >= pieces_.size()) return nullptr;
  if (!unionrings::WritePolygon(LineResult, MetricKind, pieces_[next_++])) return nullptr;
  if (Mode == 1 && next_ > firstSide_) Pass = 2;
  LineResult.FirstPointSubject(0);
  return &LineResult;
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
