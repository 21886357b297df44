// The object handle's point accessors and measures in the caller's
// coordinates: plane and geodetic coordinates of single points, side
// lengths and azimuths on the ellipsoid or in the plane, lengths and areas
// by the map's coordinate kind, distances between objects, and moving,
// rotating and rebuilding the metric in the document's plane.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "geodesy/kst_angles.h"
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

// Geodesic length on an ellipsoid by the iterative inverse problem on the
// auxiliary sphere. False when the iteration does not settle (points near
// the antipode of each other).
bool GeodesicIterated(double a, double f, double b1, double l1, double b2, double l2, double& s) {
  const double b = a * (1 - f);
  const double L = l2 - l1;
  const double u1 = std::atan((1 - f) * std::tan(b1)), u2 = std::atan((1 - f) * std::tan(b2));
  const double sinU1 = std::sin(u1), cosU1 = std::cos(u1), sinU2 = std::sin(u2), cosU2 = std::cos(u2);
  double lambda = L, sinSigma = 0, cosSigma = 1, sigma = 0, cos2Alpha = 1, cos2SigmaM = 0;
  for (int i = 0; i < 200; ++i) {
    const double sinLambda = std::sin(lambda), cosLambda = std::cos(lambda);
    const double t1 = cosU2 * sinLambda, t2 = cosU1 * sinU2 - sinU1 * cosU2 * cosLambda;
    sinSigma = std::sqrt(t1 * t1 + t2 * t2);
    if (sinSigma == 0) {
      s = 0;
      return true;
    }
    cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLambda;
    sigma = std::atan2(sinSigma, cosSigma);
    const double sinAlpha = cosU1 * cosU2 * sinLambda / sinSigma;
    cos2Alpha = 1 - sinAlpha * sinAlpha;
    cos2SigmaM = cos2Alpha != 0 ? cosSigma - 2 * sinU1 * sinU2 / cos2Alpha : 0;
    const double C = f / 16 * cos2Alpha * (4 + f * (4 - 3 * cos2Alpha));
    const double previous = lambda;
    lambda = L + (1 - C) * f * sinAlpha *
                     (sigma + C * sinSigma * (cos2SigmaM + C * cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)));
    if (std::fabs(lambda - previous) < 1e-13) {
      const double u2sq = cos2Alpha * (a * a - b * b) / (b * b);
      const double A = 1 + u2sq / 16384 * (4096 + u2sq * (-768 + u2sq * (320 - 175 * u2sq)));
      const double B = u2sq / 1024 * (256 + u2sq * (-128 + u2sq * (74 - 47 * u2sq)));
      const double dSigma =
          B * sinSigma *
          (cos2SigmaM + B / 4 *
                            (cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM) -
                             B / 6 * cos2SigmaM * (-3 + 4 * sinSigma * sinSigma) * (-3 + 4 * cos2SigmaM * cos2SigmaM)));
      s = b * A * (sigma - dSigma);
      return true;
    }
  }
  return false;
}

// Nodes and weights of 24-point Gauss-Legendre quadrature on [-1, 1].
struct Quadrature {
  static constexpr int kPoints = 24;
  double x[kPoints], w[kPoints];
  Quadrature() {
    for (int i = 0; i < kPoints; ++i) {
      double z = std::cos(kPi * (i + 0.75) / (kPoints + 0.5)), dp = 1;
      for (int pass = 0; pass < 100; ++pass) {
        double p0 = 1, p1 = z;
        for (int k = 2; k <= kPoints; ++k) {
          const double p2 = ((2 * k - 1) * z * p1 - (k - 1) * p0) / k;
          p0 = p1;
          p1 = p2;
        }
        dp = kPoints * (z * p1 - p0) / (z * z - 1);
        const double step = p1 / dp;
        z -= step;
        if (std::fabs(step) < 1e-16) break;
      }
      x[i] = z;
      w[i] = 2 / ((1 - z * z) * dp * dp);
    }
  }
  template <class F>
  double Integral(double from, double to, F f) const {
    const double mid = (from + to) / 2, half = (to - from) / 2;
    double sum = 0;
    for (int i = 0; i < kPoints; ++i) sum += w[i] * f(mid + half * x[i]);
    return sum * half;
  }
};

// Geodesic length for the points the iteration above cannot take: the
// azimuth at the first point is found by bisection so that the geodesic
// along it reaches the second point's longitude, with the distance and the
// longitude on the auxiliary sphere integrated by quadrature. The points
// are put in the order where that longitude grows with the azimuth
// (|B1| >= |B2|, B1 <= 0, 0 <= L <= pi).
double GeodesicBisected(double a, double f, double b1, double l1, double b2, double l2) {
  static const Quadrature q;
  const double e2 = f * (2 - f) / ((1 - f) * (1 - f));  // second eccentricity squared
  double L = std::remainder(l2 - l1, 2 * kPi);
  L = std::fabs(L);
  if (std::fabs(b2) > std::fabs(b1)) std::swap(b1, b2);
  if (b1 > 0) {
    b1 = -b1;
    b2 = -b2;
  }
  auto reduced = [f](double lat, double& sb, double& cb) {
    sb = (1 - f) * std::sin(lat);
    cb = std::cos(lat);
    const double r = std::hypot(sb, cb);
    sb /= r;
    cb /= r;
  };
  double sb1 = 0, cb1 = 0, sb2 = 0, cb2 = 0;
  reduced(b1, sb1, cb1);
  reduced(b2, sb2, cb2);
  struct Path {
    double sigma1, sigma12, lambda12, k2;
  };
  auto along = [&](double alpha1) {
    const double sa1 = std::sin(alpha1), ca1 = std::cos(alpha1);
    const double sa0 = sa1 * cb1, ca0 = std::hypot(ca1, sa1 * sb1);
    const double root = ca1 * ca1 * cb1 * cb1 + (cb2 - cb1) * (cb2 + cb1);
    const double cc2 = root > 0 ? std::sqrt(root) : 0.0;  // cos(alpha2) cos(B2)
    const double s1 = std::atan2(sb1, ca1 * cb1), s2 = std::atan2(sb2, cc2);
    const double w1 = std::atan2(sa0 * sb1, ca1 * cb1), w2 = std::atan2(sa0 * sb2, cc2);
    const double s12 = std::atan2(std::max(0.0, std::sin(s2 - s1)), std::cos(s2 - s1));
    const double w12 = std::atan2(std::max(0.0, std::sin(w2 - w1)), std::cos(w2 - w1));
    const double k2 = e2 * ca0 * ca0;
    const double i3 = q.Integral(s1, s1 + s12, [&](double t) {
      const double st = std::sin(t);
      return (2 - f) / (1 + (1 - f) * std::sqrt(1 + k2 * st * st));
    });
    return Path{s1, s12, w12 - f * sa0 * i3, k2};
  };
  double low = 0, high = kPi;
  for (int i = 0; i < 64 && high - low > 1e-16; ++i) {
    const double mid = (low + high) / 2;
    (along(mid).lambda12 < L ? low : high) = mid;
  }
  const Path p = along((low + high) / 2);
  return a * (1 - f) * q.Integral(p.sigma1, p.sigma1 + p.sigma12, [&](double t) {
    const double st = std::sin(t);
    return std::sqrt(1 + p.k2 * st * st);
  });
}

// Length of the geodesic between two geodetic points on the ellipsoid of
// the map's transformation.
double EllipsoidLength(TTranslate* t, const DOUBLEPOINT& p, const DOUBLEPOINT& q) {
  ELLIPSOIDPARAM e{};
  if (t) t->GetEllipsoidParam(e);
  double a = e.SemiMajorAxis > 0 ? e.SemiMajorAxis : 6378137.0;
  // The transformer keeps the flattening itself in that field; an inverse
  // flattening is told by its size.
  double f = e.InverseFlattening > 1   ? 1 / e.InverseFlattening
             : e.InverseFlattening > 0 ? e.InverseFlattening
             : e.SemiMajorAxis > 0     ? 0
                                       : 1 / 298.257223563;
  double length = 0;
  if (GeodesicIterated(a, f, p.X, p.Y, q.X, q.Y, length)) return length;
  return GeodesicBisected(a, f, p.X, p.Y, q.X, q.Y);
}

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
  double l1 = a.Y, l2 = b.Y;
  if (!std::isfinite(a.X) || !std::isfinite(b.X) || !std::isfinite(l1) || !std::isfinite(l2)) return 0.0;
  angles::PairLongitudes(l1, l2);
  TTranslate local;
  metricgeo::SetTopo(&local, (l1 + l2) * 0.5, MeasureEllipsoid(flag));
  DOUBLEPOINT p{}, q{};
  local.BL2XY(a.X, l1, p.X, p.Y);
  local.BL2XY(b.X, l2, q.X, q.Y);
  return SectionLength(p, q);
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
  if (!StoredPoint(a, i, n) || !StoredPoint(b, j, n)) return 0.0;
  if (!map_) return SectionLength(a, b);
  const MetricMapPlane& f = Facts();
  if (f.IsRealGeo) return SectionLengthGeo(a, b, 1);
  StoredToMapPlane(a.X, a.Y, a.X, a.Y);
  StoredToMapPlane(b.X, b.Y, b.X, b.Y);
  if (!f.IsGeo || !f.Translate) return SectionLength(a, b);
  f.Translate->XY2BL(a.X, a.Y, a.X, a.Y);
  f.Translate->XY2BL(b.X, b.Y, b.X, b.Y);
  return SectionLengthGeo(a, b, 1);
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
    TTranslate* t = Facts().Translate;
    double sum = 0;
    for (int s = from; s <= to; ++s) {
      int count = PointCount(s);
      DOUBLEPOINT previous{}, p{};
      for (int k = 1; k <= count; ++k) {
        if (!GetObjectGeoPoint(p, k, s)) break;
        if (k > 1) {
          sum += EllipsoidLength(t, previous, p);
        }
        previous = p;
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

PlaneContourSet PlaneContours(TObjectInfo& info) {
  PlaneContourSet out;
  for (int n = 0; n < info.PolyCount(); ++n) {
    std::vector<DOUBLEPOINT> points;
    if (info.PlanePoints(n, points) > 0) out.push_back(std::move(points));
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
  const int from = n >= 0 ? n : 0;
  const int to = n >= 0 ? n : desc_.Ident() && Local() == kLocalSquare ? 0 : metric_.SubjectCount();
  int bestPoint = 0, bestSubject = 0;
  // Stored points reach the document plane by an identity or a scaling of
  // each axis on its own (that keeps the order along each axis) unless the
  // map stores geodetic values or is shown translated.
  auto axisWise = [](TObjectInfo& o) {
    if (!o.map_) return true;
    const MetricMapPlane& g = o.Facts();
    return !g.IsRealGeo && !(o.facts_.view && g.Translate) && (g.IsRealMetric || g.Unit > 0);
  };
  // The foot found on the other object's main contour lies within the
  // frame of that contour's stored points; where they reach the document
  // plane axis by axis, the foot stays within the frame of the converted
  // corners too. A point whose squared distance to that frame is no less
  // than the best one so far cannot replace it, and is not searched.
  // The frame costs a pass over the other's points: it is taken only when
  // this object has more than a few points to search with.
  DOUBLEPOINT low{}, high{};
  bool framed = false;
  int points = 0;
  for (int s = from; s <= to && points <= 8; ++s) points += PointCount(s);
  if (points > 8 && other->metric_.Metric() && axisWise(*other)) {
    TDataEdit& m = other->metric_;
    const int count = other->PointCount(0);
    const char* at = count > 0 ? m.CurrentPoint() : nullptr;
    if (at) {
      const StoredReader read = ReaderOf(m);
      framed = true;
      low = high = read(at);
      for (int k = 0; k < count; ++k, at += m.PointSize()) {
        const DOUBLEPOINT v = read(at);
        if (!std::isfinite(v.X) || !std::isfinite(v.Y)) {
          framed = false;
          break;
        }
        low = DOUBLEPOINT{std::min(low.X, v.X), std::min(low.Y, v.Y)};
        high = DOUBLEPOINT{std::max(high.X, v.X), std::max(high.Y, v.Y)};
      }
    }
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
      if (!other->SeekNearVirtualPoint(p.X, p.Y, &q, 0)) return;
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
  if (editor) {
    const double unit = f.Unit != 0 ? f.Unit : 1.0;
    const int r = metric_.SeekVirtualPointByDistance(start, dist / unit, out, n);
    if (r) StoredToMapPlane(out->X, out->Y, out->X, out->Y);
    return r;
  }
  const int count = PointCount(n);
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
