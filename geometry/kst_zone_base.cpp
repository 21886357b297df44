// The zone base: nodes, working plane, offset edges with joins, arcs and
// caps, the cut at crossings, the boundary check and the clean-up of pieces.
#include "geometry/kst_zone_base.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "geodesy/kst_geodoc.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_objmap.h"
#include "vectormap/kst_map.h"

namespace kst {

namespace {

// The intercept B of the line Y = K*X + B through (x, y). Equal to
// (Y1*X2 - X1*Y2)/(X2 - X1) for the line through two points, but formed
// without products of two whole coordinates, which at plane coordinates of
// millions of metres would leave millimetres of cancellation in it.
double Intercept(double x, double y, double k) { return y - k * x; }

constexpr double kPi = 3.14159265358979323846;
constexpr double kSame = 0.001;       // points closer than this in X and Y are one node
constexpr int kMaxArcEdges = 128;     // edges of one arc at most
constexpr int kPlainNodes = 500;      // above this the searches go through indexes
// A piece this close to r from a segment lies on that segment's offset line:
// offsets and crossings at plane coordinates of millions of metres carry
// rounding of some 1e-8 m, and a piece on the offset of a reversed segment
// must not be taken for one inside it. Far below the least chord (0.001).
constexpr double kOnOffset = 1e-6;

bool FramesOverlap(const TBaseZone::ZONEEDGE& a, const TBaseZone::ZONEEDGE& b) {
  return !(a.MaxX < b.MinX || b.MaxX < a.MinX || a.MaxY < b.MinY || b.MaxY < a.MinY);
}

int Sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// Whether v lies strictly between the ends a and b.
bool Between(double v, double a, double b) { return (a < v && v < b) || (b < v && v < a); }

// A uniform grid over item frames: each item is listed in every cell its
// frame touches (compressed rows: start[c] .. start[c + 1] in items).
template <class Shape>
void BuildGrid(const std::vector<DFRAME>& frames, double itemShare, Shape& shape, std::vector<int32_t>& start,
               std::vector<int32_t>& items) {
  start.clear();
  items.clear();
  if (frames.empty()) {
    shape.nx = shape.ny = 0;
    return;
  }
  DFRAME all{1e300, 1e300, -1e300, -1e300};
  double sumW = 0, sumH = 0;
  for (const DFRAME& f : frames) {
    all.X1 = std::min(all.X1, f.X1);
    all.Y1 = std::min(all.Y1, f.Y1);
    all.X2 = std::max(all.X2, f.X2);
    all.Y2 = std::max(all.Y2, f.Y2);
    sumW += f.X2 - f.X1;
    sumH += f.Y2 - f.Y1;
  }
  const double n = double(frames.size());
  const double w = std::max(all.X2 - all.X1, 1e-9), h = std::max(all.Y2 - all.Y1, 1e-9);
  // About one item per cell, and cells not much smaller than the items
  // (itemShare of their mean size), so an item is listed in a few cells.
  double cell = std::sqrt(w * h / n);
  cell = std::max({cell, itemShare * sumW / n, itemShare * sumH / n, 1e-9});
  shape.x0 = all.X1;
  shape.y0 = all.Y1;
  shape.cell = cell;
  shape.nx = int(std::min(4096.0, std::floor(w / cell) + 1));
  shape.ny = int(std::min(4096.0, std::floor(h / cell) + 1));
  auto cx = [&](double x) { return std::clamp(int((x - shape.x0) / shape.cell), 0, shape.nx - 1); };
  auto cy = [&](double y) { return std::clamp(int((y - shape.y0) / shape.cell), 0, shape.ny - 1); };
  start.assign(size_t(shape.nx) * size_t(shape.ny) + 1, 0);
  for (const DFRAME& f : frames)
    for (int i = cx(f.X1), i2 = cx(f.X2); i <= i2; ++i)
      for (int j = cy(f.Y1), j2 = cy(f.Y2); j <= j2; ++j) ++start[size_t(i) * size_t(shape.ny) + size_t(j) + 1];
  for (size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
  items.resize(size_t(start.back()));
  std::vector<int32_t> fill(start.begin(), start.end() - 1);
  for (size_t k = 0; k < frames.size(); ++k) {
    const DFRAME& f = frames[k];
    for (int i = cx(f.X1), i2 = cx(f.X2); i <= i2; ++i)
      for (int j = cy(f.Y1), j2 = cy(f.Y2); j <= j2; ++j)
        items[size_t(fill[size_t(i) * size_t(shape.ny) + size_t(j)]++)] = int32_t(k);
  }
}

}  // namespace

double GetAngleBetweenVectors(double dx1, double dy1, double dx2, double dy2) {
  return std::atan2(dy1 * dx2 - dx1 * dy2, dy1 * dy2 + dx1 * dx2);
}

// ---- Object side ---------------------------------------------------------------

int TBaseZone::InitObject(TObjectInfo* object, int subject) {
  if (!object || subject < 0 || subject >= object->PolyCount()) return 0;
  object_ = object;
  subject_ = subject;
  plane_ = 1;
  TMap* map = object->Map();
  if (!map || !map->IsGeo()) return 1;
  GeoDocument* document = FindGeoDocument(reinterpret_cast<HMAP>(objmap::Parent(map)));
  if (document && !document->IsGeoSupported()) return 1;
  const bool geodetic = map->IsRealGeo() != 0;
  if (!geodetic && object->IsConventional()) return 1;
  // The longitudes of the subobject (an unreadable point counts as 0).
  double lo = 100, hi = -100;
  const int count = object->PointCount(subject);
  for (int k = 1; k <= count; ++k) {
    DOUBLEPOINT g{};
    const double l = object->GetObjectGeoPoint(g, k, subject) && std::isfinite(g.Y) ? g.Y : 0.0;
    lo = std::min(lo, l);
    hi = std::max(hi, l);
  }
  if (count == 0) lo = hi = 0;
  if (!geodetic && hi - lo > kPi / 10) return 1;
  // A transverse Mercator with scale factor 1 on the middle longitude, on
  // the ellipsoid of the document's main map (its system), else of the map.
  ELLIPSOIDPARAM copy{};
  if (document) document->Translate().GetProjection(nullptr, nullptr, &copy);
  if (!(copy.SemiMajorAxis > 0) && map->GetEllipsoidParameters()) copy = *map->GetEllipsoidParameters();
  if (!(copy.SemiMajorAxis > 0) || !std::isfinite(copy.SemiMajorAxis)) return 0;
  local_.InitEllipsoid(1000, nullptr, &copy);
  local_.SetTopoTranslate((lo + hi) / 2, 1000, &copy);
  plane_ = 0;
  return 1;
}

int TBaseZone::ReadObjectPoint(int k, DOUBLEPOINT& point) {
  if (plane_) return object_->GetPlanePoint(point, k, subject_);
  DOUBLEPOINT g{};
  if (!object_->GetObjectGeoPoint(g, k, subject_)) return 0;
  local_.BL2XY(g.X, g.Y, point.X, point.Y);
  return 1;
}

int TBaseZone::AddPointToObject(double x, double y, int n) {
  if (plane_) return object_->AppendPointPlane(x, y, n) ? 1 : 0;
  double b = 0, l = 0;
  local_.XY2BL(x, y, b, l);
  return object_->AppendPointObjectGeo(b, l, n) ? 1 : 0;
}

int TBaseZone::WriteContour(const std::vector<DOUBLEPOINT>& points, int n) {
  for (const DOUBLEPOINT& p : points)
    if (!AddPointToObject(p.X, p.Y, n)) return 0;
  return 1;
}

int TBaseZone::ClearMetric() {
  if (!object_->Metric().DeleteSubject(-1)) return 0;
  object_->Metric().IsDirty(1);
  return 1;
}

int TBaseZone::ThinResult() {
  if (resultTolerance_ > 0 && !object_->LinearFilter(resultTolerance_)) return 0;
  return 1;
}

int TBaseZone::Init(double r, int round, double chord, double factor, int forward) {
  if (!object_ || !(r > 0) || !std::isfinite(r) || !std::isfinite(chord)) return 0;
  r_ = r;
  r2_ = r * r;
  r2x2_ = 2 * r2_;
  // A radius whose square overflows measures nothing.
  if (!std::isfinite(r2x2_)) return 0;
  round_ = round ? 1 : 0;
  chord_ = chord;
  step_ = r <= chord ? kPi : std::acos(std::clamp(1 - chord * chord / r2x2_, -1.0, 1.0));
  joinDistance_ = factor * r;
  joinAngle_ = 2 * std::acos(1 / factor);
  const int count = object_->PointCount(subject_);
  if (count <= 0) return 0;
  // A point that is not a number (or is infinite) fails the run before the
  // thinning could drop or spread it.
  for (int k = 1; k <= count; ++k) {
    DOUBLEPOINT p{};
    if (!ReadObjectPoint(k, p) || !std::isfinite(p.X) || !std::isfinite(p.Y)) return 0;
  }
  double tolerance = kSame;
  resultTolerance_ = 0;
  if (count > 1000) tolerance = resultTolerance_ = std::max(kSame, r / 50);
  if (!object_->LinearFilter(tolerance)) return 0;
  const int kept = object_->PointCount(subject_);
  if (kept <= 0) return 0;
  nodes_.clear();
  nodes_.reserve(size_t(kept));
  for (int i = 0; i < kept; ++i) {
    DOUBLEPOINT p{};
    if (!ReadObjectPoint(forward ? i + 1 : kept - i, p)) return 0;
    if (!std::isfinite(p.X) || !std::isfinite(p.Y)) return 0;
    if (!nodes_.empty() && std::fabs(p.X - nodes_.back().X) <= kSame && std::fabs(p.Y - nodes_.back().Y) <= kSame)
      continue;
    NODE node{};
    node.X = p.X;
    node.Y = p.Y;
    node.FirstJoin = node.LastJoin = -1;
    nodes_.push_back(node);
  }
  if (nodes_.size() == 3 && std::fabs(nodes_[0].X - nodes_[2].X) < kSame &&
      std::fabs(nodes_[0].Y - nodes_[2].Y) < kSame)
    nodes_.pop_back();
  for (size_t i = 0; i + 1 < nodes_.size(); ++i) {
    NODE &a = nodes_[i], &b = nodes_[i + 1];
    a.Vertical = a.X == b.X ? 1 : 0;
    if (a.Vertical) {
      a.K = a.X;
      a.B = 0;
    } else {
      a.K = (b.Y - a.Y) / (b.X - a.X);
      a.B = Intercept(a.X, a.Y, a.K);
    }
    a.Norm = std::sqrt(a.K * a.K + 1);
  }
  const NODE &first = nodes_.front(), &last = nodes_.back();
  closed_ = nodes_.size() > 1 && std::fabs(first.X - last.X) < kSame && std::fabs(first.Y - last.Y) < kSame;
  edges_.clear();
  edges_.reserve(2 * nodes_.size() + 4096);
  return 1;
}

int TBaseZone::ZoneByPoint(double x, double y) {
  if (!ClearMetric()) return 0;
  std::vector<DOUBLEPOINT> points;
  if (round_) {
    const double turns = 2 * kPi / step_;
    const int count = turns >= kMaxArcEdges ? kMaxArcEdges : int(std::lround(turns));
    for (int k = 0; k < count; ++k) {
      const double a = k * 2 * kPi / count;
      points.push_back({x + r_ * std::sin(a), y + r_ * std::cos(a)});
    }
  } else {
    points = {{x + r_, y - r_}, {x + r_, y + r_}, {x - r_, y + r_}, {x - r_, y - r_}};
  }
  if (points.empty()) return 0;
  points.push_back(points.front());
  return WriteContour(points, 0);
}

// ---- Edges ---------------------------------------------------------------------

void TBaseZone::SetEdge(ZONEEDGE& e, double x1, double y1, double x2, double y2, int source) {
  e.X1 = x1;
  e.Y1 = y1;
  e.X2 = x2;
  e.Y2 = y2;
  e.MinX = std::min(x1, x2);
  e.MaxX = std::max(x1, x2);
  e.MinY = std::min(y1, y2);
  e.MaxY = std::max(y1, y2);
  e.Vertical = x1 == x2 ? 1 : 0;
  if (e.Vertical) {
    e.K = x1;
    e.B = 0;
  } else {
    e.K = (y2 - y1) / (x2 - x1);
    e.B = Intercept(x1, y1, e.K);
  }
  e.Joined = e.Deleted = 0;
  e.Source = source;
}

void TBaseZone::SetOffsetEdge(const NODE& a, const NODE& b, ZONEEDGE& e, int source) const {
  const double dx = b.X - a.X, dy = b.Y - a.Y;
  const double len = std::sqrt(dx * dx + dy * dy);
  const double ox = -dy * r_ / len, oy = dx * r_ / len;
  SetEdge(e, a.X + ox, a.Y + oy, b.X + ox, b.Y + oy, source);
}

int TBaseZone::AddEdge(const ZONEEDGE& e) {
  edges_.push_back(e);
  return 1;
}

int TBaseZone::AddNewEdge(double x1, double y1, double x2, double y2, int source) {
  ZONEEDGE e;
  SetEdge(e, x1, y1, x2, y2, source);
  return AddEdge(e);
}

double TBaseZone::GetSectorAngle(double x1, double y1, double x2, double y2) const {
  return std::acos(std::clamp(1 - GetDistSquare(x1, y1, x2, y2) / r2x2_, -1.0, 1.0));
}

int TBaseZone::AddSector(double px, double py, double qx, double qy, double cx, double cy, double sweep,
                         int source) {
  const double steps = sweep / step_;
  int count = !(steps >= 2) ? 1 : steps >= kMaxArcEdges ? kMaxArcEdges : int(steps);
  if (count < 2) return AddNewEdge(px, py, qx, qy, source);
  double a = std::atan2((px - cx) / r_, (py - cy) / r_);
  const double da = sweep / count;
  double x = px, y = py;
  for (int k = 1; k < count; ++k) {
    a += da;
    const double nx = cx + r_ * std::sin(a), ny = cy + r_ * std::cos(a);
    AddNewEdge(x, y, nx, ny, source);
    x = nx;
    y = ny;
  }
  return AddNewEdge(x, y, qx, qy, source);
}

int TBaseZone::ConnectOutEdges(ZONEEDGE& e, const ZONEEDGE& f, int i) {
  const double fx = f.X1, fy = f.Y1;
  const double sweep = GetSectorAngle(e.X2, e.Y2, fx, fy);
  NODE& node = nodes_[size_t(i)];
  if (round_) {
    AddEdge(e);
    node.FirstJoin = EdgeCount();
    AddSector(e.X2, e.Y2, fx, fy, node.X, node.Y, sweep, -i);
    node.LastJoin = EdgeCount() - 1;
    return 1;
  }
  DOUBLEPOINT j{};
  if (!(sweep > joinAngle_)) {
    j = GetLinesIntersect(e, f);
  } else {
    const double mx = (e.X2 + fx) / 2, my = (e.Y2 + fy) / 2;
    const double d = std::sqrt(GetDistSquare(node.X, node.Y, mx, my));
    if (d < kSame) {
      const double ex = e.X2 - e.X1, ey = e.Y2 - e.Y1, el = std::sqrt(ex * ex + ey * ey);
      j = {node.X + joinDistance_ * ex / el, node.Y + joinDistance_ * ey / el};
    } else {
      j = {node.X + joinDistance_ * (mx - node.X) / d, node.Y + joinDistance_ * (my - node.Y) / d};
    }
  }
  AddEdge(e);
  node.FirstJoin = EdgeCount();
  AddNewEdge(e.X2, e.Y2, j.X, j.Y, -i);
  AddNewEdge(j.X, j.Y, fx, fy, -i);
  node.LastJoin = EdgeCount() - 1;
  return 1;
}

void TBaseZone::JoinEdgesForward(ZONEEDGE& e) {
  const int n = NodeCount();
  ZONEEDGE f;
  for (int i = 1; i <= n - 2; ++i) {
    SetOffsetEdge(nodes_[size_t(i)], nodes_[size_t(i) + 1], f, i);
    ConnectEdges(e, &f, i);
    e = f;
  }
}

void TBaseZone::JoinEdgesBackward(ZONEEDGE& e) {
  const int n = NodeCount();
  ZONEEDGE f;
  for (int k = n - 2; k >= 1; --k) {
    SetOffsetEdge(nodes_[size_t(k)], nodes_[size_t(k) - 1], f, k - 1);
    ConnectEdges(e, &f, k);
    e = f;
  }
}

int TBaseZone::ConnectEdges(ZONEEDGE& e, ZONEEDGE* f, int i) {
  const double theta = GetAngleBetweenVectors(e.X2 - e.X1, e.Y2 - e.Y1, f->X2 - f->X1, f->Y2 - f->Y1);
  if (std::fabs(theta) < 1e-6) {
    const double mx = (e.X2 + f->X1) / 2, my = (e.Y2 + f->Y1) / 2;
    SetEdge(e, e.X1, e.Y1, mx, my, e.Source);
    SetEdge(*f, mx, my, f->X2, f->Y2, f->Source);
    return AddEdge(e);
  }
  if (theta > 0 || theta < -3.141591653589793) {
    const ZONEEDGE copy = *f;
    return ConnectOutEdges(e, copy, i);
  }
  if (GetCrossType(e, *f, nullptr, nullptr) == 1) {
    const DOUBLEPOINT c = GetLinesIntersect(e, *f);
    SetEdge(e, e.X1, e.Y1, c.X, c.Y, e.Source);
    SetEdge(*f, c.X, c.Y, f->X2, f->Y2, f->Source);
    return AddEdge(e);
  }
  const double fx = f->X1, fy = f->Y1;
  const int fs = f->Source;
  const NODE node = nodes_[size_t(i)];
  AddEdge(e);
  AddNewEdge(e.X2, e.Y2, node.X, node.Y, e.Source);
  return AddNewEdge(node.X, node.Y, fx, fy, fs);
}

DOUBLEPOINT TBaseZone::GetLinesIntersect(const ZONEEDGE& e, const ZONEEDGE& s) {
  if (e.Vertical) return {e.K, s.K * e.K + s.B};
  if (s.Vertical) return {s.K, e.K * s.K + e.B};
  return {(s.B - e.B) / (e.K - s.K), (e.K * s.B - s.K * e.B) / (e.K - s.K)};
}

int TBaseZone::IsPointInEdge(const ZONEEDGE& edge, double x, double y) {
  return edge.Vertical ? Between(y, edge.Y1, edge.Y2) : Between(x, edge.X1, edge.X2);
}

int TBaseZone::GetCrossType(const ZONEEDGE& e, const ZONEEDGE& s, DOUBLEPOINT* points, int* count) {
  int dummy = 0;
  DOUBLEPOINT buffer[2];
  if (!count) count = &dummy;
  if (!points) points = buffer;
  *count = 0;
  if (!FramesOverlap(e, s)) return 0;
  const double s1 = GetPointPosition(s.X1, s.Y1, e.X1, e.Y1, e.X2, e.Y2);
  const double s2 = GetPointPosition(s.X2, s.Y2, e.X1, e.Y1, e.X2, e.Y2);
  if ((s1 > 0 && s2 > 0) || (s1 < 0 && s2 < 0)) return 0;
  const double t1 = GetPointPosition(e.X1, e.Y1, s.X1, s.Y1, s.X2, s.Y2);
  const double t2 = GetPointPosition(e.X2, e.Y2, s.X1, s.Y1, s.X2, s.Y2);
  if ((t1 > 0 && t2 > 0) || (t1 < 0 && t2 < 0)) return 0;
  const bool a1b1 = e.X1 == s.X1 && e.Y1 == s.Y1, a2b2 = e.X2 == s.X2 && e.Y2 == s.Y2;
  const bool a1b2 = e.X1 == s.X2 && e.Y1 == s.Y2, a2b1 = e.X2 == s.X1 && e.Y2 == s.Y1;
  if (a1b1 && a2b2) return 2;
  if (a1b2 && a2b1) return 3;
  auto add = [&](double x, double y) { points[(*count)++] = {x, y}; };
  const bool b1InE = IsPointInEdge(e, s.X1, s.Y1), b2InE = IsPointInEdge(e, s.X2, s.Y2);
  const bool a1InS = IsPointInEdge(s, e.X1, e.Y1), a2InS = IsPointInEdge(s, e.X2, e.Y2);
  const bool collinear = s1 == 0 && s2 == 0;
  if (!collinear) {
    if (a1b1) return 30;
    if (a2b2) return 29;
    if (a1b2) return 31;
    if (a2b1) return 28;
    if (s1 == 0 && b1InE) {
      add(s.X1, s.Y1);
      return 25;
    }
    if (s2 == 0 && b2InE) {
      add(s.X2, s.Y2);
      return 24;
    }
    if (t1 == 0 && a1InS) return 27;
    if (t2 == 0 && a2InS) return 26;
    const DOUBLEPOINT c = GetLinesIntersect(e, s);
    add(c.X, c.Y);
    return 1;
  }
  if (a1b1) {
    if (b2InE) {
      add(s.X2, s.Y2);
      return 8;
    }
    return a2InS ? 12 : 7;
  }
  if (a2b2) {
    if (b1InE) {
      add(s.X1, s.Y1);
      return 10;
    }
    return a1InS ? 14 : 5;
  }
  if (a2b1) {
    if (b2InE) {
      add(s.X2, s.Y2);
      return 11;
    }
    return a1InS ? 15 : 4;
  }
  if (a1b2) {
    if (b1InE) {
      add(s.X1, s.Y1);
      return 9;
    }
    return a2InS ? 13 : 6;
  }
  const bool same = e.Vertical ? Sign(s.Y2 - s.Y1) == Sign(e.Y2 - e.Y1) : Sign(s.X2 - s.X1) == Sign(e.X2 - e.X1);
  if (b1InE && b2InE) {
    if (same) {
      add(s.X1, s.Y1);
      add(s.X2, s.Y2);
      return 20;
    }
    add(s.X2, s.Y2);
    add(s.X1, s.Y1);
    return 21;
  }
  if (b1InE) {
    add(s.X1, s.Y1);
    return same ? 16 : 19;
  }
  if (b2InE) {
    add(s.X2, s.Y2);
    return same ? 17 : 18;
  }
  if (a1InS && a2InS) return same ? 22 : 23;
  return 0;
}

// ---- Indexes ----------------------------------------------------------------------

int TBaseZone::SetEdgeAndNodeTiles() {
  tiled_ = nodes_.size() > size_t(kPlainNodes) ? 1 : 0;
  if (Tiles()) SetTiles();
  if (Plain() || Tiles()) return 1;
  std::vector<DFRAME> frames;
  frames.reserve(edges_.size());
  for (const ZONEEDGE& e : edges_) frames.push_back({e.MinX, e.MinY, e.MaxX, e.MaxY});
  BuildGrid(frames, 1.0, edgeGrid_, edgeStart_, edgeItems_);
  // The check's reach: segments widened by r (item s), node fans (item
  // segment count + j).
  frames.clear();
  const int segs = int(nodes_.size()) - 1;
  for (int s = 0; s < segs; ++s) {
    const NODE &a = nodes_[size_t(s)], &b = nodes_[size_t(s) + 1];
    frames.push_back({std::min(a.X, b.X) - r_, std::min(a.Y, b.Y) - r_, std::max(a.X, b.X) + r_,
                      std::max(a.Y, b.Y) + r_});
  }
  for (const NODE& n : nodes_) {
    DFRAME f{n.X, n.Y, n.X, n.Y};
    if (n.FirstJoin >= 0)
      for (int k = n.FirstJoin; k <= n.LastJoin; ++k) {
        const ZONEEDGE& e = edges_[size_t(k)];
        f = {std::min(f.X1, e.MinX), std::min(f.Y1, e.MinY), std::max(f.X2, e.MaxX), std::max(f.Y2, e.MaxY)};
      }
    else
      f = {1e300, 1e300, -1e300, -1e300};
    frames.push_back(f);
  }
  // Nodes without a fan are left out of the grid.
  std::vector<DFRAME> kept;
  std::vector<int32_t> ids;
  for (size_t k = 0; k < frames.size(); ++k)
    if (frames[k].X1 <= frames[k].X2) {
      kept.push_back(frames[k]);
      ids.push_back(int32_t(k));
    }
  BuildGrid(kept, 0.4, checkGrid_, checkStart_, checkItems_);
  for (int32_t& item : checkItems_) item = ids[size_t(item)];
  return 1;
}

int TBaseZone::SetSegmentTiles() {
  if (Tiles()) SetSegmentTileFrames();
  BuildEnds();
  return 1;
}

void TBaseZone::BuildEnds() {
  ends_.clear();
  ends_.reserve(segments_.size() * 2);
  for (size_t i = 0; i < segments_.size(); ++i) {
    const SEGMENT& s = segments_[i];
    ends_.push_back({s.X1 == 0 ? 0.0 : s.X1, s.Y1 == 0 ? 0.0 : s.Y1, int32_t(i)});
    if (s.X1 != s.X2 || s.Y1 != s.Y2) ends_.push_back({s.X2 == 0 ? 0.0 : s.X2, s.Y2 == 0 ? 0.0 : s.Y2, int32_t(i)});
  }
  std::sort(ends_.begin(), ends_.end(), [](const EndRef& a, const EndRef& b) {
    return a.X != b.X ? a.X < b.X : a.Y != b.Y ? a.Y < b.Y : a.Segment < b.Segment;
  });
  // Equal points form one group; each piece knows the groups of its ends.
  endGroup_.assign(ends_.size(), 0);
  startGroupOf_.assign(segments_.size(), 0);
  endGroupOf_.assign(segments_.size(), 0);
  int32_t group = -1;
  for (size_t k = 0; k < ends_.size(); ++k) {
    if (k == 0 || ends_[k].X != ends_[k - 1].X || ends_[k].Y != ends_[k - 1].Y) ++group;
    endGroup_[k] = group;
    const EndRef& e = ends_[k];
    const SEGMENT& s = segments_[size_t(e.Segment)];
    const double x1 = s.X1 == 0 ? 0.0 : s.X1, y1 = s.Y1 == 0 ? 0.0 : s.Y1;
    if (e.X == x1 && e.Y == y1) startGroupOf_[size_t(e.Segment)] = group;
    if (e.X == (s.X2 == 0 ? 0.0 : s.X2) && e.Y == (s.Y2 == 0 ? 0.0 : s.Y2)) endGroupOf_[size_t(e.Segment)] = group;
  }
  groupCount_ = group + 1;
}

// The pieces (all, or the unused ones) listed in each group of equal ends.
std::vector<int32_t> TBaseZone::GroupCounts(bool unusedOnly) const {
  std::vector<int32_t> counts(size_t(groupCount_), 0);
  for (size_t k = 0; k < ends_.size(); ++k)
    if (!unusedOnly || !segments_[size_t(ends_[k].Segment)].Used) ++counts[size_t(endGroup_[k])];
  return counts;
}

// ---- Cutting and checking ----------------------------------------------------------

void TBaseZone::AddCross(double x, double y) {
  for (const DOUBLEPOINT& p : crosses_)
    if (p.X == x && p.Y == y) return;
  crosses_.push_back({x, y});
}

int TBaseZone::SetCrosses(int i) {
  const ZONEEDGE& e = edges_[size_t(i)];
  DOUBLEPOINT pts[2];
  int count = 0;
  auto one = [&](int j) {
    if (j == i) return;
    GetCrossType(e, edges_[size_t(j)], pts, &count);
    for (int k = 0; k < count; ++k) AddCross(pts[k].X, pts[k].Y);
  };
  if (Plain()) {
    for (int j = 0; j < EdgeCount(); ++j) one(j);
    return 1;
  }
  if (Tiles()) {
    TileCrossCandidates(i, found_);
    for (int32_t j : found_) one(j);
    return 1;
  }
  // Candidates from the grid cells under the edge's frame, in index order
  // (the order of a full scan).
  if (stamp_.size() < edges_.size()) stamp_.assign(edges_.size(), 0);
  ++stampValue_;
  std::vector<int32_t>& found = found_;
  found.clear();
  const GridShape& g = edgeGrid_;
  auto cx = [&](double x) { return std::clamp(int((x - g.x0) / g.cell), 0, g.nx - 1); };
  auto cy = [&](double y) { return std::clamp(int((y - g.y0) / g.cell), 0, g.ny - 1); };
  for (int a = cx(e.MinX), a2 = cx(e.MaxX); a <= a2; ++a)
    for (int b = cy(e.MinY), b2 = cy(e.MaxY); b <= b2; ++b) {
      const size_t c = size_t(a) * size_t(g.ny) + size_t(b);
      for (int32_t k = edgeStart_[c]; k < edgeStart_[c + 1]; ++k) {
        const int32_t j = edgeItems_[size_t(k)];
        if (stamp_[size_t(j)] == stampValue_) continue;
        stamp_[size_t(j)] = stampValue_;
        if (FramesOverlap(e, edges_[size_t(j)])) found.push_back(j);
      }
    }
  std::sort(found.begin(), found.end());
  for (int32_t j : found) one(j);
  return 1;
}

int TBaseZone::AddSegment(double x1, double y1, double x2, double y2) {
  segments_.push_back({x1, y1, x2, y2, 0});
  return 1;
}

int TBaseZone::AddCheckedSegment(double x1, double y1, double x2, double y2, int source) {
  // A piece of no length carries no boundary and would only confuse the
  // neighbour counts at its point.
  if (x1 == x2 && y1 == y2) return 1;
  if (CheckPoint((x1 + x2) / 2, (y1 + y2) / 2, source)) return AddSegment(x1, y1, x2, y2);
  return 1;
}

int TBaseZone::SetSegments(int n) {
  if (n > EdgeCount() || n < 0) return 0;
  // Coordinates that overflowed (a radius far beyond any map) cannot be
  // ordered or compared: the run fails instead.
  for (const ZONEEDGE& e : edges_)
    if (!std::isfinite(e.X1) || !std::isfinite(e.Y1) || !std::isfinite(e.X2) || !std::isfinite(e.Y2)) return 0;
  segments_.clear();
  segments_.reserve(edges_.size());
  for (int i = 0; i < n; ++i) {
    crosses_.clear();
    SetCrosses(i);
    const ZONEEDGE& e = edges_[size_t(i)];
    // Nearest first; of equal distances the earlier stays first.
    std::stable_sort(crosses_.begin(), crosses_.end(), [&](const DOUBLEPOINT& a, const DOUBLEPOINT& b) {
      return GetDistSquare(e.X1, e.Y1, a.X, a.Y) < GetDistSquare(e.X1, e.Y1, b.X, b.Y);
    });
    double x = e.X1, y = e.Y1;
    for (const DOUBLEPOINT& c : crosses_) {
      AddCheckedSegment(x, y, c.X, c.Y, e.Source);
      x = c.X;
      y = c.Y;
    }
    AddCheckedSegment(x, y, e.X2, e.Y2, e.Source);
  }
  SnapCloseEnds();
  DropRepeatedSegments();
  return 1;
}

void TBaseZone::SnapCloseEnds() {
  // The same point of the boundary can come out of two computations (an
  // offset end and the crossing of two offset lines) a few ulps apart;
  // pieces meet only at equal points, so such a pair would leave a sliver
  // and near-copies that neither chain nor drop as copies. Ends within
  // kOnOffset of one another take the first of them in X, then Y order.
  struct End {
    double X, Y;
    size_t Segment;
    bool Start;
  };
  std::vector<End> ends;
  ends.reserve(2 * segments_.size());
  for (size_t i = 0; i < segments_.size(); ++i) {
    const SEGMENT& s = segments_[i];
    ends.push_back({s.X1, s.Y1, i, true});
    ends.push_back({s.X2, s.Y2, i, false});
  }
  std::sort(ends.begin(), ends.end(), [](const End& a, const End& b) { return a.X != b.X ? a.X < b.X : a.Y < b.Y; });
  // The first ends kept so far, in X, then Y order; those of one X are a
  // run sorted by Y, so each run within kOnOffset in X is searched by Y.
  std::vector<DOUBLEPOINT> kept;
  size_t window = 0;
  DOUBLEPOINT to{0, 0};
  for (size_t k = 0; k < ends.size(); ++k) {
    const End& e = ends[k];
    if (k == 0 || e.X != ends[k - 1].X || e.Y != ends[k - 1].Y) {
      bool found = false;
      while (window < kept.size() && e.X - kept[window].X > kOnOffset) ++window;
      for (size_t run = window; run < kept.size() && !found;) {
        const double x = kept[run].X;
        const auto end = std::partition_point(kept.begin() + std::ptrdiff_t(run), kept.end(),
                                              [x](const DOUBLEPOINT& p) { return p.X == x; });
        const auto near = std::partition_point(kept.begin() + std::ptrdiff_t(run), end,
                                               [&](const DOUBLEPOINT& p) { return p.Y < e.Y - kOnOffset; });
        if (near != end && near->Y <= e.Y + kOnOffset) {
          to = *near;
          found = true;
        }
        run = size_t(end - kept.begin());
      }
      if (!found) {
        to = {e.X, e.Y};
        kept.push_back(to);
      }
    }
    SEGMENT& s = segments_[e.Segment];
    (e.Start ? s.X1 : s.X2) = to.X;
    (e.Start ? s.Y1 : s.Y2) = to.Y;
  }
  // Slivers between two such ends are gone with them.
  segments_.erase(std::remove_if(segments_.begin(), segments_.end(),
                                 [](const SEGMENT& s) { return s.X1 == s.X2 && s.Y1 == s.Y2; }),
                  segments_.end());
}

void TBaseZone::DropRepeatedSegments() {
  // Where a line turns straight back, both passes lay offset edges on top
  // of each other and build the join of the turn twice: their pieces come
  // out as exact copies in the same direction. The boundary runs there
  // once; the copies would make each of their ends a fork, and the clean-up
  // would drop them all with their neighbours. The first of the copies
  // stays, in its place.
  std::vector<int32_t> order;
  order.reserve(segments_.size());
  for (size_t i = 0; i < segments_.size(); ++i) {
    const SEGMENT& s = segments_[i];
    if (std::isfinite(s.X1) && std::isfinite(s.Y1) && std::isfinite(s.X2) && std::isfinite(s.Y2))
      order.push_back(int32_t(i));
  }
  auto key = [this](int32_t i) {
    const SEGMENT& s = segments_[size_t(i)];
    return std::make_tuple(s.X1, s.Y1, s.X2, s.Y2);
  };
  std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    const auto ka = key(a), kb = key(b);
    return ka != kb ? ka < kb : a < b;
  });
  std::vector<char> repeated(segments_.size(), 0);
  bool any = false;
  for (size_t k = 1; k < order.size(); ++k)
    if (key(order[k]) == key(order[k - 1])) {
      repeated[size_t(order[k])] = 1;
      any = true;
    }
  if (!any) return;
  size_t kept = 0;
  for (size_t i = 0; i < segments_.size(); ++i)
    if (!repeated[i]) segments_[kept++] = segments_[i];
  segments_.resize(kept);
}

int TBaseZone::BanByDistance(int i, double x, double y) const {
  const NODE &n = nodes_[size_t(i)], &m = nodes_[size_t(i) + 1];
  const double a = GetDistSquare(x, y, n.X, n.Y), b = GetDistSquare(n.X, n.Y, m.X, m.Y),
               c = GetDistSquare(x, y, m.X, m.Y);
  if (a + b - c < 0 || c + b - a < 0) return 0;
  // Formed from the node, not from the intercept: K*x and B are each some
  // 1e7 m where projected maps lie, and their difference would lose
  // millimetres.
  const double d = n.Vertical ? std::fabs(x - n.X) : std::fabs(n.K * (x - n.X) - (y - n.Y)) / n.Norm;
  return d < r_ - kOnOffset ? 1 : 0;
}

int TBaseZone::IsPointInternal(int j, double x, double y) const {
  const NODE& n = nodes_[size_t(j)];
  if (n.FirstJoin < 0) return 0;
  for (int k = n.FirstJoin; k <= n.LastJoin; ++k) {
    const ZONEEDGE& e = edges_[size_t(k)];
    if (!(GetPointPosition(x, y, e.X1, e.Y1, e.X2, e.Y2) > 0)) return 0;
  }
  const ZONEEDGE &first = edges_[size_t(n.FirstJoin)], &last = edges_[size_t(n.LastJoin)];
  if (!(GetPointPosition(x, y, n.X, n.Y, first.X1, first.Y1) > 0)) return 0;
  if (!(GetPointPosition(x, y, last.X2, last.Y2, n.X, n.Y) > 0)) return 0;
  return 1;
}

int TBaseZone::CheckPoint(double x, double y, int source) const {
  const int segs = int(nodes_.size()) - 1;
  if (Tiles()) return TileCheckPoint(x, y, source);
  if (Plain()) {
    for (int i = 0; i < segs; ++i)
      if (i != source && BanByDistance(i, x, y)) return 0;
    for (int j = 0; j < NodeCount(); ++j)
      if (j != -source && IsPointInternal(j, x, y)) return 0;
    return 1;
  }
  const GridShape& g = checkGrid_;
  if (g.nx == 0) return 1;
  const double fx = (x - g.x0) / g.cell, fy = (y - g.y0) / g.cell;
  if (fx < 0 || fy < 0 || fx >= g.nx || fy >= g.ny) {
    // Outside every listed frame, except for points on the grid's far edge.
    if (fx < 0 || fy < 0 || fx > g.nx || fy > g.ny) return 1;
  }
  const size_t c = size_t(std::clamp(int(fx), 0, g.nx - 1)) * size_t(g.ny) + size_t(std::clamp(int(fy), 0, g.ny - 1));
  for (int32_t k = checkStart_[c]; k < checkStart_[c + 1]; ++k) {
    const int32_t item = checkItems_[size_t(k)];
    if (item < segs) {
      if (item != source && BanByDistance(item, x, y)) return 0;
    } else if (item - segs != -source && IsPointInternal(item - segs, x, y)) {
      return 0;
    }
  }
  return 1;
}

// ---- Clean-up of pieces -------------------------------------------------------------

int TBaseZone::CountMeeting(int i, double x, double y, bool unusedOnly) const {
  int count = 0;
  if (Tiles()) return TileCountMeeting(i, x, y, unusedOnly);
  if (Plain()) {
    for (int j = 0; j < SegmentCount(); ++j) {
      if (j == i) continue;
      const SEGMENT& s = segments_[size_t(j)];
      if (unusedOnly && s.Used) continue;
      if ((s.X1 == x && s.Y1 == y) || (s.X2 == x && s.Y2 == y)) ++count;
    }
    return count;
  }
  const double kx = x == 0 ? 0.0 : x, ky = y == 0 ? 0.0 : y;
  auto it = std::lower_bound(ends_.begin(), ends_.end(), EndRef{kx, ky, -1}, [](const EndRef& a, const EndRef& b) {
    return a.X != b.X ? a.X < b.X : a.Y != b.Y ? a.Y < b.Y : a.Segment < b.Segment;
  });
  int last = -1;
  for (; it != ends_.end() && it->X == kx && it->Y == ky; ++it) {
    if (it->Segment == i || it->Segment == last) continue;
    last = it->Segment;
    if (unusedOnly && segments_[size_t(it->Segment)].Used) continue;
    ++count;
  }
  return count;
}

int TBaseZone::FindContinuation(double x, double y) const {
  if (Tiles()) return TileFindContinuation(x, y);
  if (Plain()) {
    for (int j = 0; j < SegmentCount(); ++j) {
      const SEGMENT& s = segments_[size_t(j)];
      if (!s.Used && ((s.X1 == x && s.Y1 == y) || (s.X2 == x && s.Y2 == y))) return j;
    }
    return -1;
  }
  const double kx = x == 0 ? 0.0 : x, ky = y == 0 ? 0.0 : y;
  auto it = std::lower_bound(ends_.begin(), ends_.end(), EndRef{kx, ky, -1}, [](const EndRef& a, const EndRef& b) {
    return a.X != b.X ? a.X < b.X : a.Y != b.Y ? a.Y < b.Y : a.Segment < b.Segment;
  });
  for (; it != ends_.end() && it->X == kx && it->Y == ky; ++it)
    if (!segments_[size_t(it->Segment)].Used) return it->Segment;
  return -1;
}

int TBaseZone::DeleteBadSegments() {
  // The counts see every piece, used or not, so the marks of this pass do
  // not change the counts of later pieces.
  std::vector<char> bad(segments_.size(), 0);
  if (!Plain() && !Tiles()) {
    // Each piece is one of its groups' own entries.
    const std::vector<int32_t> counts = GroupCounts(false);
    for (size_t i = 0; i < segments_.size(); ++i)
      if (counts[size_t(startGroupOf_[i])] - 1 > 1 || counts[size_t(endGroupOf_[i])] - 1 > 1) bad[i] = 1;
  } else {
    for (int i = 0; i < SegmentCount(); ++i) {
      const SEGMENT& s = segments_[size_t(i)];
      if (CountMeeting(i, s.X1, s.Y1, false) > 1 || CountMeeting(i, s.X2, s.Y2, false) > 1) bad[size_t(i)] = 1;
    }
  }
  for (size_t i = 0; i < bad.size(); ++i)
    if (bad[i]) segments_[i].Used = 1;
  return 1;
}

int TBaseZone::SetLastSegments() {
  lastSegments_.clear();
  const bool grouped = !Plain() && !Tiles();
  const std::vector<int32_t> counts = grouped ? GroupCounts(true) : std::vector<int32_t>();
  for (int i = 0; i < SegmentCount(); ++i) {
    const SEGMENT& s = segments_[size_t(i)];
    if (s.Used) continue;
    const int atStart = grouped ? counts[size_t(startGroupOf_[size_t(i)])] - 1 : CountMeeting(i, s.X1, s.Y1, true);
    const int atEnd = grouped ? counts[size_t(endGroupOf_[size_t(i)])] - 1 : CountMeeting(i, s.X2, s.Y2, true);
    if (atStart > 1 || atEnd > 1) return 0;
    if (atStart == 1 && atEnd == 1) continue;
    lastSegments_.push_back({int32_t(i), atStart == 0 && atEnd == 0 ? 0 : atStart == 1 ? 1 : 2});
  }
  return 1;
}

int TBaseZone::GetMaxXSegment() const {
  int best = -1;
  double x = -1e300;
  for (int i = 0; i < SegmentCount(); ++i) {
    const SEGMENT& s = segments_[size_t(i)];
    if (s.Used) continue;
    const double m = std::max(s.X1, s.X2);
    if (best < 0 || m > x) {
      best = i;
      x = m;
    }
  }
  return best;
}

// ---- Contour assembly -----------------------------------------------------------

int TBaseZone::FirstUnusedSegment() const {
  for (int i = 0; i < SegmentCount(); ++i)
    if (!segments_[size_t(i)].Used) return i;
  return -1;
}

int TBaseZone::WriteNewSubject(const std::vector<DOUBLEPOINT>& points, bool first) {
  int n = 0;
  if (!first) {
    if (!object_->CreateSubject()) return 0;
    n = object_->PolyCount() - 1;
  }
  return WriteContour(points, n);
}

void TBaseZone::AddPoint(std::vector<DOUBLEPOINT>* out, double x, double y, int piece) {
  if (out) out->push_back({x, y});
  segments_[size_t(piece)].Used = 1;
}

void TBaseZone::AddLastSegmentPoint(std::vector<DOUBLEPOINT>* out, double cx, double cy, int piece, bool atStart,
                                    double& nx, double& ny) {
  const SEGMENT& s = segments_[size_t(piece)];
  const double nearX = atStart ? s.X1 : s.X2, nearY = atStart ? s.Y1 : s.Y2;
  const double farX = atStart ? s.X2 : s.X1, farY = atStart ? s.Y2 : s.Y1;
  if (out) {
    // An acute angle at the near end between the ways to the current point
    // and to the far end: the last point is dropped instead of adding one.
    if (GetDistSquare(nearX, nearY, farX, farY) + GetDistSquare(cx, cy, nearX, nearY) -
            GetDistSquare(cx, cy, farX, farY) >
        0) {
      if (!out->empty()) out->pop_back();
    } else {
      out->push_back({nearX, nearY});
    }
  }
  AddPoint(out, farX, farY, piece);
  nx = farX;
  ny = farY;
}

int TBaseZone::AddSubject(int start, std::vector<DOUBLEPOINT>* out) {
  const SEGMENT& first = segments_[size_t(start)];
  const double x0 = first.X1, y0 = first.Y1;
  if (out) out->push_back({x0, y0});
  double cx = first.X2, cy = first.Y2;
  AddPoint(out, cx, cy, start);
  // Every step marks one more piece Used, so the walk ends.
  while (!(cx == x0 && cy == y0)) {
    const int next = FindContinuation(cx, cy);
    if (next >= 0) {
      const SEGMENT& s = segments_[size_t(next)];
      const bool fromStart = s.X1 == cx && s.Y1 == cy;
      const double tx = fromStart ? s.X2 : s.X1, ty = fromStart ? s.Y2 : s.Y1;
      AddPoint(out, tx, ty, next);
      cx = tx;
      cy = ty;
      continue;
    }
    int best = -1;
    bool bestAtStart = false;
    double bestD = 1e100;
    for (const LASTSEGMENT& l : lastSegments_) {
      const SEGMENT& s = segments_[size_t(l.Segment)];
      if (s.Used) continue;
      bool atStart;
      if (l.Kind == 1) atStart = false;
      else if (l.Kind == 2) atStart = true;
      else atStart = GetDistSquare(cx, cy, s.X1, s.Y1) < GetDistSquare(cx, cy, s.X2, s.Y2);
      const double d = atStart ? GetDistSquare(cx, cy, s.X1, s.Y1) : GetDistSquare(cx, cy, s.X2, s.Y2);
      if (d < bestD) {
        bestD = d;
        best = l.Segment;
        bestAtStart = atStart;
      }
    }
    if (best >= 0 && bestD < GetDistSquare(cx, cy, x0, y0)) {
      AddLastSegmentPoint(out, cx, cy, best, bestAtStart, cx, cy);
      continue;
    }
    if (out) out->push_back({x0, y0});
    break;
  }
  return 1;
}

}  // namespace kst
