// The object handle's point accessors and measures in the caller's
// coordinates: plane and geodetic coordinates of single points, side
// lengths and azimuths on the ellipsoid or in the plane, lengths and areas
// by the map's coordinate kind, distances between objects, and moving,
// rotating and rebuilding the metric in the document's plane.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "geodesy/kst_angles.h"
#include "geodesy/kst_geodesic.h"
#include "geodesy/kst_geodetic.h"
#include "geodesy/kst_geodoc.h"
#include "geodesy/kst_measure.h"
#include "geodesy/kst_translate.h"
#include "objects/kst_mapplane.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_objmetric.h"
#include "objects/kst_pointframe.h"
#include "platform/kst_text.h"
#include "foundation/kst_catalogue.h"

namespace kst {
namespace {

constexpr double kPi = 3.14159265358979323846;

double PlaneDistance(const DOUBLEPOINT& a, const DOUBLEPOINT& b) { return std::hypot(b.X - a.X, b.Y - a.Y); }

// Distance from p to the segment a-b and the nearest point of it.
double SegmentDistance(const DOUBLEPOINT& p, const DOUBLEPOINT& a, const DOUBLEPOINT& b, DOUBLEPOINT& foot) {
  double dx = b.X - a.X, dy = b.Y - a.Y, len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  foot = DOUBLEPOINT{a.X + t * dx, a.Y + t * dy};
  return PlaneDistance(p, foot);
}

}  // namespace

// ---- Points -----------------------------------------------------------------

int TObjectInfo::PointCount(int n) {
  if (!metric_.Metric() || n < 0 || n > metric_.SubjectCount()) return 0;
  return std::max(0, metric_.SubjectPointCount(n));
}

double TObjectInfo::BGeo(int k, int n) {
  DOUBLEPOINT p{};
  return GetGeoPoint(p, k, n) ? p.X : 0.0;
}

double TObjectInfo::LGeo(int k, int n) {
  DOUBLEPOINT p{};
  return GetGeoPoint(p, k, n) ? p.Y : 0.0;
}

int TObjectInfo::DeletePoint(int k, int n) {
  if (!metric_.Metric() || k < 1 || k > PointCount(n) || !metric_.GoPointSubject(k, n)) return 0;
  return metric_.DeletePoint() ? 1 : 0;
}

int TObjectInfo::SetSubjectMultiFlag(int n, int value) {
  if (!metric_.Metric() || !metric_.Data().SetSubjectMultiFlag(n, value)) return 0;
  metric_.IsDirty(1);
  return 1;
}

int TObjectInfo::CheckGeoSubject(int n) {
  if (!map_) return 0;
  const MetricMapPlane& f = Facts();
  if (f.IsRealGeo) return 1;
  if (!f.IsGeo || !f.Translate || !metric_.GoPointSubject(1, n)) return 0;
  double xs = metric_.XDouble(), ys = metric_.YDouble(), x = 0, y = 0, b = 0, l = 0, xs2 = 0, ys2 = 0;
  StoredToMapPlane(xs, ys, x, y);
  f.Translate->XY2BL(x, y, b, l);
  f.Translate->BL2XY(b, l, x, y);
  MapPlaneToStored(x, y, xs2, ys2, false);
  return std::fabs(xs2 - xs) <= 2 && std::fabs(ys2 - ys) <= 2 ? 1 : 0;
}

int TObjectInfo::IsConventional() const {
  if (!map_) return 0;
  GeoDocument* doc = FindGeoDocument(reinterpret_cast<HMAP>(objmap::Parent(map_)));
  return doc && doc->CalculationConventional() ? 1 : 0;
}

// ---- Sections and sides ------------------------------------------------------------

namespace {

// A length from its sum of squares: below 1e-6 (under 0.001 in its units)
// it counts as 0.
double RootOrZero(double squares) { return squares < 1e-6 ? 0.0 : std::sqrt(squares); }

// The geodesic between two geodetic points on the ellipsoid of t, with the
// same zero rule; 0 for points that are not finite.
double GeodeticSection(TTranslate* t, const DOUBLEPOINT& a, const DOUBLEPOINT& b) {
  if (!std::isfinite(a.X) || !std::isfinite(a.Y) || !std::isfinite(b.X) || !std::isfinite(b.Y)) return 0.0;
  const double length = GeodesicLength(t, a, b);
  return length * length < 1e-6 ? 0.0 : length;
}

}  // namespace

TTranslate* TObjectInfo::MeasureEllipsoid(int flag) {
  if (flag || !map_) return nullptr;
  if (TTranslate* doc = objmap::DocTranslate(map_)) return doc;
  return Facts().Translate;
}

int TObjectInfo::HasDocument() const { return map_ && FindGeoDocument(reinterpret_cast<HMAP>(objmap::Parent(map_))); }

double TObjectInfo::SectionLength(const DOUBLEPOINT& a, const DOUBLEPOINT& b) {
  const double dx = b.X - a.X, dy = b.Y - a.Y;
  return RootOrZero(dx * dx + dy * dy);
}

double TObjectInfo::SectionLengthGeo(const DOUBLEPOINT& a, const DOUBLEPOINT& b, int flag) {
  return GeodeticSection(MeasureEllipsoid(flag), a, b);
}

namespace {

// The point numbers of side k of subobject n: the side of the last point
// runs to point 1. False for fewer than 2 points or k out of range.
bool SidePoints(TObjectInfo& info, int side, int n, int& first, int& second) {
  const int count = info.PointCount(n);
  if (count < 2 || side < 1 || side > count) return false;
  first = side;
  second = side == count ? 1 : side + 1;
  return true;
}

}  // namespace

int TObjectInfo::StoredPoint(DOUBLEPOINT& p, int k, int n) {
  if (!metric_.GoPointSubject(k, n)) return 0;
  p = DOUBLEPOINT{metric_.XDouble(), metric_.YDouble()};
  return std::isfinite(p.X) && std::isfinite(p.Y) ? 1 : 0;
}

double TObjectInfo::SideLength(int side, int n, int mode) {
  int i = 0, j = 0;
  if (!SidePoints(*this, side, n, i, j)) return 0.0;
  DOUBLEPOINT a{}, b{};
  if (!mode) {
    if (!GetGeoPoint(a, i, n) || !GetGeoPoint(b, j, n)) return 0.0;
    return SectionLengthGeo(a, b, 0);
  }
  bool geodetic = false;
  if (!MeasuredPoint(a, i, n, geodetic) || !MeasuredPoint(b, j, n, geodetic)) return 0.0;
  // The points are in the map's own system: measured on its ellipsoid, as
  // the object's length is the sum of these sides.
  return geodetic ? GeodeticSection(Facts().Translate, a, b) : SectionLength(a, b);
}

int TObjectInfo::MeasuredPoint(DOUBLEPOINT& p, int k, int n, bool& geodetic) {
  geodetic = false;
  if (!StoredPoint(p, k, n)) return 0;
  if (!map_) return 1;
  const MetricMapPlane& f = Facts();
  if (f.IsRealGeo) {
    geodetic = true;
    return 1;
  }
  StoredToMapPlane(p.X, p.Y, p.X, p.Y);
  if (!f.IsGeo || !f.Translate) return 1;
  f.Translate->XY2BL(p.X, p.Y, p.X, p.Y);
  geodetic = true;
  return 1;
}

double TObjectInfo::ConventionalSideLength(int side, int n) {
  int i = 0, j = 0;
  if (!SidePoints(*this, side, n, i, j)) return 0.0;
  DOUBLEPOINT a{}, b{};
  if (!StoredPoint(a, i, n) || !StoredPoint(b, j, n)) return 0.0;
  if (!map_) return SectionLength(a, b);
  if (HasDocument() && !IsConventional()) return SideLength(side, n, 1);
  const MetricMapPlane& f = Facts();
  if (f.IsRealGeo) {
    if (!f.Translate) return 0.0;
    f.Translate->BL2XY(a.X, a.Y, a.X, a.Y);
    f.Translate->BL2XY(b.X, b.Y, b.X, b.Y);
  } else {
    StoredToMapPlane(a.X, a.Y, a.X, a.Y);
    StoredToMapPlane(b.X, b.Y, b.X, b.Y);
  }
  return SectionLength(a, b);
}

double TObjectInfo::SideAzimuth(int side, int n, int mode) {
  if (!map_ || !Facts().IsGeo) return SideDirection(side, n);
  int i = 0, j = 0;
  DOUBLEPOINT a{}, b{};
  if (!SidePoints(*this, side, n, i, j) || !GetGeoPoint(a, i, n) || !GetGeoPoint(b, j, n)) return 0.0;
  angles::PairLongitudes(a.Y, b.Y);
  TTranslate local;
  metricgeo::SetTopo(&local, a.Y, MeasureEllipsoid(mode));
  local.BL2XY(a.X, a.Y, a.X, a.Y);
  local.BL2XY(b.X, b.Y, b.X, b.Y);
  return TTranslate::DirectionAngle(a.X, a.Y, b.X, b.Y);
}

double TObjectInfo::SideDirection(int side, int n) {
  int i = 0, j = 0;
  DOUBLEPOINT a{}, b{};
  if (!SidePoints(*this, side, n, i, j) || !GetPlanePoint(a, i, n) || !GetPlanePoint(b, j, n)) return 0.0;
  return TTranslate::DirectionAngle(a.X, a.Y, b.X, b.Y);
}

int TObjectInfo::IsCrossObjectFrame(TObjectInfo* other, double tolerance) {
  if (!other || !std::isfinite(tolerance)) return 0;
  DFRAME theirs{}, mine{};
  if (!other->ObjectFramePlane(&theirs) || !ObjectFramePlane(&mine)) return 0;
  theirs.X1 -= tolerance;
  theirs.Y1 -= tolerance;
  theirs.X2 += tolerance;
  theirs.Y2 += tolerance;
  return mine.X1 <= theirs.X2 && theirs.X1 <= mine.X2 && mine.Y1 <= theirs.Y2 && theirs.Y1 <= mine.Y2 ? 1 : 0;
}

// ---- Lengths ----------------------------------------------------------------

double TObjectInfo::SubjectLengthInMap(int n) {
  int count = PointCount(n);
  double sum = 0;
  DOUBLEPOINT previous{}, p{};
  for (int k = 1; k <= count; ++k) {
    if (!GetPlanePoint(p, k, n)) return sum;
    if (k > 1) sum += PlaneDistance(previous, p);
    previous = p;
  }
  return sum;
}

double TObjectInfo::LengthInMap() {
  double sum = 0;
  for (int n = 0; n < PolyCount(); ++n) sum += SubjectLengthInMap(n);
  return sum;
}

double TObjectInfo::LengthReal(int n, int mode) {
  if (!metric_.Metric()) return 0.0;
  int from = n < 0 ? 0 : n, to = n < 0 ? metric_.SubjectCount() : n;
  if (mode && CheckGeoSubject(from)) {
    // The sum of the sides, each point converted once: a side with a point
    // that cannot be read adds 0, as its own length is 0.
    double sum = 0;
    for (int s = from; s <= to; ++s) {
      const int count = PointCount(s);
      DOUBLEPOINT previous{}, p{};
      bool had = false, geodetic = false;
      for (int k = 1; k <= count; ++k) {
        const bool has = MeasuredPoint(p, k, s, geodetic) != 0;
        if (has && had) sum += geodetic ? GeodeticSection(Facts().Translate, previous, p) : SectionLength(previous, p);
        previous = p;
        had = has;
      }
    }
    return sum;
  }
  const MetricMapPlane& f = Facts();
  if (!map_) return n < 0 ? metric_.PolyPerimeter() : metric_.PolySubjectPerimeter(n);
  if (f.IsRealGeo || objmap::DocTranslate(map_)) return n < 0 ? LengthInMap() : SubjectLengthInMap(n);
  return (n < 0 ? metric_.PolyPerimeter() : metric_.PolySubjectPerimeter(n)) * f.Unit;
}

double TObjectInfo::ConventionalSubjectLength(int n) {
  if (!map_) return 0.0;
  if (!IsConventional()) return LengthReal(n, 1);
  if (n < 0) return LengthInMap();
  const MetricMapPlane& f = Facts();
  if (f.IsRealGeo) return SubjectLengthInMap(n);
  return metric_.PolySubjectPerimeter(n) * f.Unit;
}

double TObjectInfo::LengthToPoint(const DOUBLEPOINT& point) {
  if (!metric_.Metric()) return 0.0;
  DOUBLEPOINT q{};
  const int k = SeekNearVirtualPoint(point.X, point.Y, &q, 0);
  if (!k) return 0.0;
  double sum = 0;
  for (int i = 1; i < k; ++i) sum += SideLength(i, 0, 1);
  const MetricMapPlane& f = Facts();
  DOUBLEPOINT pk{};
  if (f.IsGeo && f.Translate) {
    if (!GetGeoPoint(pk, k, 0)) return sum;
    DOUBLEPOINT g{};
    if (TTranslate* doc = objmap::DocTranslate(map_)) doc->XY2BL(q.X, q.Y, g.X, g.Y);
    else f.Translate->XY2BL(q.X, q.Y, g.X, g.Y);
    return sum + SectionLengthGeo(pk, g, 1);
  }
  if (!GetPlanePoint(pk, k, 0)) return sum;
  return sum + SectionLength(pk, q);
}

// ---- Areas --------------------------------------------------------------------

double TObjectInfo::Square(int inMap, int n) {
  if (!metric_.Metric()) return 0.0;
  bool area = desc_.Ident() && Local() == 1;
  if (desc_.Ident() && !area && Local() != 0) return 0.0;
  if (!area && !metric_.GetExclusiveSubject(0)) return 0.0;
  if (!area && n < 0) n = 0;
  auto stored = [&](TDataEdit& edit) { return n < 0 ? edit.Square() : edit.SquareSubject(n); };
  if (!map_) return stored(metric_);
  const MetricMapPlane& f = Facts();
  if (!inMap && f.IsGeo && f.Translate && CheckGeoSubject(n < 0 ? 0 : n)) {
    double real = metric_.SquareReal(map_, list_, &head_, n);
    if (real >= 0) return real;
  }
  if (f.IsRealGeo) {
    TDataEdit plane;
    if (!plane.LoadDataPlane(metric_.Metric(), metric_.IsTextMetric(), map_, list_)) return 0.0;
    return stored(plane);
  }
  return stored(metric_) * f.Unit * f.Unit;
}

double TObjectInfo::SquareReal(int n) {
  if (!metric_.Metric()) return 0.0;
  if (map_ && CheckGeoSubject(n < 0 ? 0 : n)) return metric_.SquareReal(map_, list_, &head_, n);
  return n < 0 ? metric_.Square() : metric_.SquareSubject(n);
}

double TObjectInfo::SquareRealByZone(int n) {
  if (!metric_.Metric()) return 0.0;
  const auto plane = [&] { return n < 0 ? metric_.Square() : metric_.SquareSubject(n); };
  if (!map_ || !CheckGeoSubject(n < 0 ? 0 : n)) return plane();
  try {
    if (n < 0) return metric_.SquareRealByZone(map_, list_, &head_);
    return metric_.SquareSubjectRealByZone(map_, list_, n, 0.0, nullptr);
  } catch (...) {
    // The zone-wise computation failed: reported with the object's comment,
    // and the plane area of the stored coordinates stands in.
    char16_t comment[256] = {};
    ObjectComment(comment, int(sizeof comment));
    ::ErrorMessage(60015, Utf16ToAnsi(comment).c_str());
    return plane();
  }
}

double TObjectInfo::ConventionalSquare(int n) { return Square(!HasDocument() || IsConventional() ? 1 : 0, n); }

// ---- Distances ------------------------------------------------------------------

int TObjectInfo::PlanePoints(int n, std::vector<DOUBLEPOINT>& out) {
  out.clear();
  if (PointCount(n) < 1 || !metric_.SubjectPoints(n, out)) return 0;
  if (!map_) return int(out.size());
  const MetricMapPlane& f = Facts();
  for (size_t k = 0; k < out.size(); ++k) {
    DOUBLEPOINT p{};
    if (!StoredToDocPlane(f, out[k].X, out[k].Y, p)) {
      out.resize(k);
      break;
    }
    out[k] = p;
  }
  return int(out.size());
}

PlaneContourSet PlaneContours(TObjectInfo& info, std::vector<int>* numbers) {
  PlaneContourSet out;
  if (numbers) numbers->clear();
  for (int n = 0; n < info.PolyCount(); ++n) {
    std::vector<DOUBLEPOINT> points;
    if (info.PlanePoints(n, points) > 0) {
      out.push_back(std::move(points));
      if (numbers) numbers->push_back(n);
    }
  }
  return out;
}


bool ContoursCross(const PlaneContourSet& a, const PlaneContourSet& b, DOUBLEPOINT* at) {
  auto side = [](const DOUBLEPOINT& p, const DOUBLEPOINT& q, const DOUBLEPOINT& r) {
    return (q.X - p.X) * (r.Y - p.Y) - (q.Y - p.Y) * (r.X - p.X);
  };
  for (const auto& c : a)
    for (size_t i = 0; i + 1 < c.size(); ++i)
      for (const auto& d : b)
        for (size_t j = 0; j + 1 < d.size(); ++j) {
          const DOUBLEPOINT &p = c[i], &q = c[i + 1], &r = d[j], &s = d[j + 1];
          double d1 = side(p, q, r), d2 = side(p, q, s), d3 = side(r, s, p), d4 = side(r, s, q);
          if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
            double t = d3 / (d3 - d4);
            if (at) *at = DOUBLEPOINT{p.X + t * (q.X - p.X), p.Y + t * (q.Y - p.Y)};
            return true;
          }
          // Touching: an end of one segment on the other.
          DOUBLEPOINT foot{};
          for (const DOUBLEPOINT* e : {&r, &s})
            if (SegmentDistance(*e, p, q, foot) < 1e-9) {
              if (at) *at = *e;
              return true;
            }
          for (const DOUBLEPOINT* e : {&p, &q})
            if (SegmentDistance(*e, r, s, foot) < 1e-9) {
              if (at) *at = *e;
              return true;
            }
        }
  return false;
}

namespace {

// Points searched in runs of kDistanceRun; subobjects of fewer than
// kDistanceRunsFrom points are searched point by point.
constexpr int kDistanceRun = 32;
constexpr int kDistanceRunsFrom = 4 * kDistanceRun;

StoredReader ReaderOf(TDataEdit& metric) { return StoredReader::Of(metric.Kind(), metric.Flags()); }

// The squared distance between two frames apart along an axis each: no
// more than that of any point of the first to the second, each rounded
// step being monotone.
double FramesSquared(const DOUBLEPOINT& lo, const DOUBLEPOINT& hi, const DOUBLEPOINT& low, const DOUBLEPOINT& high) {
  const double gx = hi.X < low.X ? low.X - hi.X : lo.X > high.X ? lo.X - high.X : 0.0;
  const double gy = hi.Y < low.Y ? low.Y - hi.Y : lo.Y > high.Y ? lo.Y - high.Y : 0.0;
  return gx * gx + gy * gy;
}

}  // namespace

int TObjectInfo::DistanceObject(TObjectInfo* other, int n, double* dist, DOUBLEPOINT* point, int flag) {
  if (!other || !dist || !point || !metric_.Metric() || n > metric_.SubjectCount()) return 0;
  if (n >= 0 && !metric_.DescPointSubject(n)) return 0;
  *dist = 1.7e100;
  // Every subobject is measured (the outer rings and holes of an area
  // alike), and the other is searched on every contour when it is an area
  // of several; else on its subobject 0.
  const int from = n >= 0 ? n : 0;
  const int to = n >= 0 ? n : metric_.SubjectCount();
  const int otherLast = other->metric_.Metric() && other->desc_.Ident() && other->Local() == kLocalSquare
                            ? other->metric_.SubjectCount()
                            : 0;
  const int otherSearch = otherLast > 0 ? -1 : 0;
  int bestPoint = 0, bestSubject = 0;
  // Stored points reach the document plane by an identity or a scaling of
  // each axis on its own (that keeps the order along each axis) unless the
  // map stores geodetic values or is shown translated.
  auto axisWise = [](TObjectInfo& o) {
    if (!o.map_) return true;
    const MetricMapPlane& g = o.Facts();
    return !g.IsRealGeo && !(o.facts_.view && g.Translate) && (g.IsRealMetric || g.Unit > 0);
  };
  // The foot found on the other object's contours lies within the frame
  // of their stored points; where they reach the document plane axis by
  // axis, the foot stays within the frame of the converted corners too. A
  // point whose squared distance to that frame is no less than the best
  // one so far cannot replace it, and is not searched.
  // The frame costs a pass over the other's points: it is taken only when
  // this object has more than a few points to search with.
  DOUBLEPOINT low{}, high{};
  bool framed = false;
  int points = 0;
  for (int s = from; s <= to && points <= 8; ++s) points += PointCount(s);
  if (points > 8 && other->metric_.Metric() && axisWise(*other)) {
    TDataEdit& m = other->metric_;
    const StoredReader read = ReaderOf(m);
    bool finite = true, first = true;
    for (int s = 0; s <= otherLast && finite; ++s) {
      const int count = other->PointCount(s);
      const char* at = count > 0 ? m.CurrentPoint() : nullptr;
      if (!at) continue;
      if (first) low = high = read(at);
      first = false;
      for (int k = 0; k < count; ++k, at += m.PointSize()) {
        const DOUBLEPOINT v = read(at);
        if (!std::isfinite(v.X) || !std::isfinite(v.Y)) {
          finite = false;
          break;
        }
        low = DOUBLEPOINT{std::min(low.X, v.X), std::min(low.Y, v.Y)};
        high = DOUBLEPOINT{std::max(high.X, v.X), std::max(high.Y, v.Y)};
      }
    }
    framed = finite && !first;
    if (framed) framed = other->StoredToDocPlane(low.X, low.Y, low) && other->StoredToDocPlane(high.X, high.Y, high);
  }
  // Each subobject's stored points are read in place. Long ones go by runs
  // of points: a run whose frame lies no nearer to the other's frame than
  // the best so far, or farther than a distance one of the nearest run's
  // points reaches, holds no point that wins, and is passed over whole.
  const MetricMapPlane* facts = map_ ? &Facts() : nullptr;
  const bool runsKeepOrder = framed && axisWise(*this);
  const StoredReader read = ReaderOf(metric_);
  const int size = metric_.PointSize();
  thread_local std::vector<double> runBounds;
  for (int s = from; s <= to; ++s) {
    const int count = PointCount(s);
    const char* base = count > 0 ? metric_.CurrentPoint() : nullptr;
    if (!base) continue;
    // Point k (from 1): searched when it may come nearer than the best so
    // far; the winner is the first of the nearest.
    auto measure = [&](int k, double& best, bool keep) {
      DOUBLEPOINT p = read(base + int64_t(k - 1) * size), q{};
      if (facts && !StoredToDocPlane(*facts, p.X, p.Y, p)) return;
      if (framed) {
        const double bx = p.X < low.X ? low.X - p.X : p.X > high.X ? p.X - high.X : 0.0;
        const double by = p.Y < low.Y ? low.Y - p.Y : p.Y > high.Y ? p.Y - high.Y : 0.0;
        if (bx * bx + by * by >= best) return;
      }
      if (!other->SeekNearVirtualPoint(p.X, p.Y, &q, otherSearch)) return;
      const double dx = q.X - p.X, dy = q.Y - p.Y, d = dx * dx + dy * dy;
      if (d < best) {
        best = d;
        if (!keep) return;
        *point = q;
        bestPoint = k;
        bestSubject = s;
      }
    };
    if (!runsKeepOrder || count < kDistanceRunsFrom) {
      for (int k = 1; k <= count; ++k) measure(k, *dist, true);
      continue;
    }
    const int runs = (count + kDistanceRun - 1) / kDistanceRun;
    runBounds.resize(size_t(runs));
    int nearest = -1;
    for (int r = 0; r < runs; ++r) {
      const int k0 = r * kDistanceRun, k1 = std::min(count, k0 + kDistanceRun);
      DOUBLEPOINT lo{1.7e300, 1.7e300}, hi{-1.7e300, -1.7e300};
      const char* at = base + int64_t(k0) * size;
      bool finite;
      if (read.doubles) {
        double l[2], h[2];
        finite = DoublesFrame(at, size, k1 - k0, l, h);
        lo = {l[0], l[1]}, hi = {h[0], h[1]};
      } else {
        double spread = 0;
        for (int k = k0; k < k1; ++k, at += size) {
          const DOUBLEPOINT v = read(at);
          lo.X = v.X < lo.X ? v.X : lo.X;
          lo.Y = v.Y < lo.Y ? v.Y : lo.Y;
          hi.X = v.X > hi.X ? v.X : hi.X;
          hi.Y = v.Y > hi.Y ? v.Y : hi.Y;
          spread += (v.X - v.X) + (v.Y - v.Y);
        }
        finite = spread == 0;
      }
      // A run with a point that is not finite is always searched.
      double b = -1.0;
      if (finite && (!facts || (StoredToDocPlane(*facts, lo.X, lo.Y, lo) && StoredToDocPlane(*facts, hi.X, hi.Y, hi))))
        b = FramesSquared(lo, hi, low, high);
      runBounds[size_t(r)] = b;
      if (b >= 0 && (nearest < 0 || b < runBounds[size_t(nearest)])) nearest = r;
    }
    double reach = 1.7e100;
    if (nearest >= 0)
      for (int k = nearest * kDistanceRun + 1, e = std::min(count, (nearest + 1) * kDistanceRun); k <= e; ++k)
        measure(k, reach, false);
    reach = std::min(reach, *dist);
    for (int r = 0; r < runs; ++r) {
      const double b = runBounds[size_t(r)];
      if (b > reach || b >= *dist) continue;
      for (int k = r * kDistanceRun + 1, e = std::min(count, (r + 1) * kDistanceRun); k <= e; ++k)
        measure(k, *dist, true);
    }
  }
  if (!bestPoint) return 0;
  DOUBLEPOINT p{};
  if (!GetPlanePoint(p, bestPoint, bestSubject)) return 0;
  const MetricMapPlane& f = Facts();
  if (map_ && f.IsGeo && f.Translate && flag) {
    TTranslate* doc = objmap::DocTranslate(map_);
    DOUBLEPOINT a{}, b{};
    if (doc) {
      doc->XY2BL(point->X, point->Y, a.X, a.Y);
      doc->XY2BL(p.X, p.Y, b.X, b.Y);
    } else {
      f.Translate->XY2BL(point->X, point->Y, a.X, a.Y);
      f.Translate->XY2BL(p.X, p.Y, b.X, b.Y);
    }
    *dist = SectionLengthGeo(a, b, 1);
  } else {
    *dist = std::hypot(p.X - point->X, p.Y - point->Y);
  }
  // The editor is left on the subobject of the point found.
  metric_.GoPointSubject(bestPoint, bestSubject);
  return bestPoint;
}

double TObjectInfo::DistanceObject(TObjectInfo& other, DOUBLEPOINT& here, DOUBLEPOINT& there) {
  double d1 = 0, d2 = 0;
  DOUBLEPOINT theirs{}, mine{};
  const int k1 = DistanceObject(&other, -1, &d1, &theirs, 1);
  if (!k1) return 1e8;
  const int s1 = metric_.SubjectNumber();
  there = theirs;
  const int k2 = other.DistanceObject(this, -1, &d2, &mine, 1);
  if (k2 && d2 < d1) {
    here = mine;
    other.GetPlanePoint(there, k2, other.Metric().SubjectNumber());
    return d2;
  }
  GetPlanePoint(here, k1, s1);
  return d1;
}

// ---- Points at a distance along a contour ---------------------------------------

int TObjectInfo::PlaceOnSide(int from, int to, int n, double t, double length, bool planar, DOUBLEPOINT& out) {
  const MetricMapPlane& f = Facts();
  DOUBLEPOINT p{}, q{};
  if (!StoredPoint(p, from, n) || !StoredPoint(q, to, n)) return 0;
  double xs = 0, ys = 0;
  if (planar || length > 15000000.0 || !f.Translate) {
    // Interpolated in the map's plane.
    StoredToMapPlane(p.X, p.Y, p.X, p.Y);
    StoredToMapPlane(q.X, q.Y, q.X, q.Y);
    const double x = p.X + (q.X - p.X) * t, y = p.Y + (q.Y - p.Y) * t;
    if (f.IsRealGeo && f.Translate) f.Translate->XY2BL(x, y, xs, ys);
    else MapPlaneToStored(x, y, xs, ys, false);
    return StoredToDocPlane(xs, ys, out);
  }
  // Interpolated in a local system on the side's mean longitude.
  if (!f.IsRealGeo) {
    StoredToMapPlane(p.X, p.Y, p.X, p.Y);
    StoredToMapPlane(q.X, q.Y, q.X, q.Y);
    f.Translate->XY2BL(p.X, p.Y, p.X, p.Y);
    f.Translate->XY2BL(q.X, q.Y, q.X, q.Y);
  }
  TTranslate local;
  metricgeo::SetTopo(&local, (p.Y + q.Y) * 0.5, nullptr);
  local.BL2XY(p.X, p.Y, p.X, p.Y);
  local.BL2XY(q.X, q.Y, q.X, q.Y);
  double b = 0, l = 0;
  local.XY2BL(p.X + (q.X - p.X) * t, p.Y + (q.Y - p.Y) * t, b, l);
  if (f.IsRealGeo) {
    xs = b;
    ys = l;
  } else {
    double x = 0, y = 0;
    f.Translate->BL2XY(b, l, x, y);
    MapPlaneToStored(x, y, xs, ys, false);
  }
  return StoredToDocPlane(xs, ys, out);
}

int TObjectInfo::SeekVirtualPointByDistance(int k, double dist, DOUBLEPOINT* out, int n) {
  if (!map_ || !metric_.Metric() || !out || !std::isfinite(dist)) return 0;
  const MetricMapPlane& f = Facts();
  const bool planar = !HasDocument() || IsConventional();
  const int start = std::max(k, 1);
  TTranslate* doc = objmap::DocTranslate(map_);
  bool editor = false;
  if (!f.IsRealGeo) {
    if (!f.IsGeo) {
      editor = true;
    } else if (!doc) {
      TTranslate local;
      editor = !SetTopoTranslate(&local);
    }
  }
  const int count = PointCount(n);
  if (editor) {
    const double unit = f.Unit != 0 ? f.Unit : 1.0;
    int r = metric_.SeekVirtualPointByDistance(start, dist / unit, out, n);
    // The editor answers minus the number of a vertex that a forward walk
    // ends on. The handle answers the number, and like the side walk below
    // it answers 0 with the end point in out for a walk that reaches the
    // last point forwards or point 1 backwards, or runs past them.
    DOUBLEPOINT first{};
    if (r < 0 || (r > 0 && dist == 0)) {
      r = std::abs(r);
      if (r >= count) r = 0;
    } else if (r == 1 && dist < 0 && StoredPoint(first, 1, n) && out->X == first.X && out->Y == first.Y) {
      r = 0;
    }
    if (r) {
      StoredToMapPlane(out->X, out->Y, out->X, out->Y);
      return r;
    }
    if (count >= 1) GetPlanePoint(*out, dist >= 0 ? count : 1, n);
    return 0;
  }
  if (count < 1) return 0;
  double rest = dist;
  if (dist >= 0) {
    for (int s = start;; ++s) {
      if (s >= count) return GetPlanePoint(*out, count, n), 0;
      if (rest < 1e-6) return GetPlanePoint(*out, s, n) ? s : 0;
      const double g = ConventionalSideLength(s, n);
      if (g < 1e-6) continue;
      if (rest >= g) {
        rest -= g;
        continue;
      }
      return PlaceOnSide(s, s + 1, n, rest / g, g, planar, *out) ? s : 0;
    }
  }
  for (int s = std::min(start, count);; --s) {
    if (s < 2) return GetPlanePoint(*out, 1, n), 0;
    if (rest > -1e-6) return GetPlanePoint(*out, s, n) ? s : 0;
    const double g = ConventionalSideLength(s - 1, n);
    if (g < 1e-6) continue;
    if (-rest >= g) {
      rest += g;
      continue;
    }
    return PlaceOnSide(s, s - 1, n, -rest / g, g, planar, *out) ? s - 1 : 0;
  }
}

int TObjectInfo::SeekVirtualPointByDistanceInMap(int k, double dist, DOUBLEPOINT* out, int n) {
  if (!metric_.Metric() || !out || !std::isfinite(dist)) return 0;
  if (map_) {
    const double unit = Facts().Unit != 0 ? Facts().Unit : 1.0;
    dist /= unit;
  }
  const int r = metric_.SeekVirtualPointByDistance(std::max(k, 1), dist, out, n);
  if (!r) return 0;
  DOUBLEPOINT stored = *out;
  StoredToDocPlane(stored.X, stored.Y, *out);
  return r;
}

// ---- Moving, rotating and scaling ---------------------------------------------

int TObjectInfo::RelocateObject(const DOUBLEPOINT& offset) {
  if (!std::isfinite(offset.X) || !std::isfinite(offset.Y)) return 0;
  if (!map_) return metric_.Metric() ? metric_.RelocateObject(offset) : 0;
  const MetricMapPlane& f = Facts();
  if (objmap::DocTranslate(map_) || f.IsRealMetric || f.IsRealGeo) {
    // Point by point through the document's plane.
    if (!metric_.Metric()) return 0;
    for (int n = 0; n <= metric_.SubjectCount(); ++n) {
      const int count = metric_.SubjectPointCount(n);
      if (count <= 0) return 0;
      for (int k = 1; k <= count; ++k) {
        DOUBLEPOINT p{};
        if (!GetPlanePoint(p, k, n)) return 0;
        UpdatePointPlane(p.X + offset.X, p.Y + offset.Y, k, n);
      }
    }
    return 1;
  }
  if (!metric_.Metric()) return 0;
  const double unit = f.Unit != 0 ? f.Unit : 1.0;
  return metric_.RelocateObject(DOUBLEPOINT{offset.X / unit, offset.Y / unit});
}

namespace {

// Runs a whole-metric operation of the editor about a centre given in
// document plane metres: the centre goes into the map's plane and then into
// stored units (maps storing metres or geodetic coordinates keep map plane
// metres); a geodetic map is worked on in its plane and converted back; a
// plane-metre map is rounded after a successful operation.
template <class Op>
int AboutCentre(TObjectInfo& info, const DOUBLEPOINT& centre, TMap* map, const MetricMapPlane& f, TTranslate* doc,
                Op op) {
  if (!info.Metric().Metric()) return 0;
  if (!std::isfinite(centre.X) || !std::isfinite(centre.Y)) return 0;
  DOUBLEPOINT c = centre;
  if (map) {
    double X = centre.X, Y = centre.Y;
    if (doc && f.Translate) {
      double B = 0, L = 0;
      doc->XY2BL(X, Y, B, L, *f.Translate);
      f.Translate->BL2XY(B, L, X, Y);
    }
    if (f.IsRealMetric || f.IsRealGeo) {
      c = DOUBLEPOINT{X, Y};
    } else {
      const double unit = f.Unit != 0 ? f.Unit : 1.0;
      c = DOUBLEPOINT{(X - f.ZeroX) / unit - info.OriginX(), (Y - f.ZeroY) / unit - info.OriginY()};
    }
  }
  const bool geo = map && f.IsRealGeo;
  if (geo && !info.GeoToPlane(info.Metric())) return 0;
  const int result = op(c, map ? (f.Unit != 0 ? f.Unit : 1.0) : 1.0);
  if (geo) {
    info.PlaneToGeo(info.Metric());
    return result;
  }
  if (!result) return 0;
  info.RoundObject();
  return result;
}

}  // namespace

int TObjectInfo::RotateObject(const DOUBLEPOINT& centre, double angle) {
  const MetricMapPlane& f = Facts();
  TTranslate* doc = map_ ? objmap::DocTranslate(map_) : nullptr;
  return AboutCentre(*this, centre, map_, f, doc,
                     [&](const DOUBLEPOINT& c, double) { return metric_.RotateObject(&c, angle); });
}

int TObjectInfo::ScopeObject(const DOUBLEPOINT& factors, const DOUBLEPOINT& centre) {
  if (!std::isfinite(factors.X) || !std::isfinite(factors.Y)) return 0;
  const MetricMapPlane& f = Facts();
  TTranslate* doc = map_ ? objmap::DocTranslate(map_) : nullptr;
  return AboutCentre(*this, centre, map_, f, doc,
                     [&](const DOUBLEPOINT& c, double) { return metric_.ScopeObject(&factors, &c); });
}

int TObjectInfo::ScopeAndRelocateObject(const DOUBLEPOINT& factors, const DOUBLEPOINT& centre,
                                        const DOUBLEPOINT& offset) {
  if (!std::isfinite(factors.X) || !std::isfinite(factors.Y) || !std::isfinite(offset.X) ||
      !std::isfinite(offset.Y))
    return 0;
  const MetricMapPlane& f = Facts();
  TTranslate* doc = map_ ? objmap::DocTranslate(map_) : nullptr;
  return AboutCentre(*this, centre, map_, f, doc, [&](const DOUBLEPOINT& c, double unit) {
    const DOUBLEPOINT d{offset.X / unit, offset.Y / unit};
    return metric_.ScopeAndRelocateObject(&factors, &c, &d);
  });
}

// ---- Great-circle line ----------------------------------------------------------

int TObjectInfo::BuildOrthodrome(DOUBLEPOINT& first, DOUBLEPOINT& second) {
  if (!metric_.Metric() || !map_ || !Facts().IsGeo) return 0;
  if (!std::isfinite(first.X) || !std::isfinite(first.Y) || !std::isfinite(second.X) || !std::isfinite(second.Y))
    return 0;
  double dL = std::fabs(second.Y - first.Y);
  if (dL > kPi) {
    for (DOUBLEPOINT* p : {&first, &second}) {
      if (p->Y < -kPi) p->Y += 2 * kPi;
      else if (p->Y > 2 * kPi) p->Y -= 2 * kPi;
    }
    if (std::fabs(second.Y - first.Y) > kPi) second.Y += second.Y > 0 ? -2 * kPi : 2 * kPi;
    dL = std::fabs(second.Y - first.Y);
  }
  // One point per 0.15 degree of longitude.
  const double steps = dL / 0.002617993877991494 + 1.0;
  int count = steps >= kMaxOrthodromePoints ? kMaxOrthodromePoints : int(steps);
  std::vector<double> points;
  if (count < 3) {
    count = 2;
    points = {first.X, first.Y, second.X, second.Y};
  } else {
    points.resize(size_t(count) * 2);
    if (!odOrtoDrom(first.X, first.Y, second.X, second.Y, count, points.data())) return 0;
  }
  if (!metric_.DeleteSubject(-1)) return 0;
  for (int i = 0; i < count; ++i)
    if (!AppendPointGeo(points[size_t(2 * i)], points[size_t(2 * i + 1)], 0)) return 0;
  metric_.IsDirty(1);
  return 1;
}

}  // namespace kst
