// Operations of the object interface over a handle's metric as a whole:
// relations and distances of two objects, smoothing of subobjects, the
// checked entries of the zone and spline builders, closing contours and the
// centre of an object; and the tables of the builders of later subsystems.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geodesy/kst_translate.h"
#include "objects/kst_objgeom_seams.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_objmetric.h"
#include "vectormap/kst_map.h"

namespace kst {

// ---- The builders' tables ---------------------------------------------------

namespace {
ObjectZoneAccess gZones;
ObjectReliefAccess gRelief;
ObjectVoidAccess gVoids;
}  // namespace

void InstallObjectZoneAccess(const ObjectZoneAccess& access) { gZones = access; }
const ObjectZoneAccess& ObjectZones() { return gZones; }
void InstallObjectReliefAccess(const ObjectReliefAccess& access) { gRelief = access; }
const ObjectReliefAccess& ObjectRelief() { return gRelief; }
void InstallObjectVoidAccess(const ObjectVoidAccess& access) { gVoids = access; }
const ObjectVoidAccess& ObjectVoids() { return gVoids; }

// ---- Relations and distances ------------------------------------------------

namespace {

// Even-odd test of p against one contour.
bool InsideRing(const std::vector<DOUBLEPOINT>& c, const DOUBLEPOINT& p) {
  bool inside = false;
  const size_t n = c.size();
  if (n < 3) return false;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const DOUBLEPOINT &a = c[i], &b = c[j];
    if ((a.Y > p.Y) != (b.Y > p.Y) && p.X < (b.X - a.X) * (p.Y - a.Y) / (b.Y - a.Y) + a.X) inside = !inside;
  }
  return inside;
}

// An object's contours in document plane metres with the subobject number
// of each and, for an area with a multipolygon block, each one's mark: -1
// the outer ring of a polygon (the main contour always), else the number
// of the outer ring whose hole it is.
struct PlaneArea {
  PlaneContourSet contours;
  std::vector<int> numbers;
  std::vector<int> marks;  // empty: the contours make one polygon
};

bool IsArea(TObjectInfo& info) { return info.IsHead() && info.Local() == 1; }

PlaneArea AreaOf(TObjectInfo& info) {
  PlaneArea area;
  area.contours = PlaneContours(info, &area.numbers);
  if (area.contours.size() > 1 && IsArea(info) && info.GetSubjectMultiFlag(0) == -1)
    for (int n : area.numbers) area.marks.push_back(n == 0 ? -1 : info.GetSubjectMultiFlag(n));
  return area;
}

// Whether p lies inside the area: inside one of its polygons and outside
// that polygon's holes; without marks, by even-odd over every contour.
bool InsideArea(const PlaneArea& area, const DOUBLEPOINT& p) {
  const size_t count = area.contours.size();
  if (area.marks.empty()) {
    bool inside = false;
    for (const auto& c : area.contours) inside = InsideRing(c, p) != inside;
    return inside;
  }
  for (size_t i = 0; i < count; ++i) {
    if (area.marks[i] != -1 || !InsideRing(area.contours[i], p)) continue;
    bool hole = false;
    for (size_t j = 0; j < count && !hole; ++j)
      hole = area.marks[j] == area.numbers[i] && InsideRing(area.contours[j], p);
    if (!hole) return true;
  }
  return false;
}

// Whether a subobject holds a side (two points or more).
bool HasSide(TObjectInfo& info) {
  for (int n = 0; n < info.PolyCount(); ++n)
    if (info.PointCount(n) >= 2) return true;
  return false;
}

// The first point of the first contour of `inner` inside the area `outer`,
// null when none is. Contours that neither cross nor touch lie wholly on
// one side of each other, so their first points tell.
const DOUBLEPOINT* FirstInside(const PlaneArea& inner, const PlaneArea& outer) {
  for (const auto& c : inner.contours)
    if (InsideArea(outer, c[0])) return &c[0];
  return nullptr;
}

}  // namespace

int ObjectRelation(TObjectInfo& first, TObjectInfo& second, DOUBLEPOINT* common) {
  // Without an area only crossing contours relate, and contours of single
  // points cross nothing: no copy of either object is needed.
  if (!IsArea(first) && !IsArea(second) && (!HasSide(first) || !HasSide(second))) return 0;
  const PlaneArea a = AreaOf(first), b = AreaOf(second);
  if (a.contours.empty() || b.contours.empty()) return 0;
  if (ContoursCross(a.contours, b.contours, common)) return 3;
  if (const DOUBLEPOINT* p = IsArea(second) ? FirstInside(a, b) : nullptr) {
    if (common) *common = *p;
    return 1;
  }
  if (const DOUBLEPOINT* p = IsArea(first) ? FirstInside(b, a) : nullptr) {
    if (common) *common = *p;
    return 2;
  }
  return 0;
}

double DistanceObjects(TObjectInfo& first, TObjectInfo& second) {
  int relation = ObjectRelation(first, second, nullptr);
  if (relation >= 1 && relation <= 3) return 0.0;
  DOUBLEPOINT p1{}, p2{};
  double d = first.DistanceObject(second, p1, p2);
  return d >= 1e8 ? 0.0 : d;
}

double DistanceObjectsEx(TObjectInfo& first, TObjectInfo& second, DOUBLEPOINT& point1, DOUBLEPOINT& point2) {
  DOUBLEPOINT common{};
  int relation = ObjectRelation(first, second, &common);
  bool area = IsArea(first) || IsArea(second);
  if ((area && relation != 0 && relation != 4) || (!area && relation == 3)) {
    point1 = point2 = common;
    return 0.0;
  }
  double d = first.DistanceObject(second, point1, point2);
  return d >= 1e8 ? 100000001.0 : d;
}

double MapMillimetre(TObjectInfo& info) { return info.Map() ? info.Map()->Scale() * 0.001 : 0.0; }

// ---- Smoothing and splines ------------------------------------------------------

int SmoothingSplineValues(double* values, int count, double weight, int perPoint) {
  if (!values || perPoint < 1 || perPoint > 3 || !gZones.smoothingSpline) return 0;
  return gZones.smoothingSpline(values, count, weight, perPoint);
}

int SmoothingSplineSubject(TObjectInfo& info, int n, double weight) {
  if (n < 0) return 0;
  int count = info.PointCount(n);
  if (n >= info.PolyCount() || count <= 3) return 1;
  TDataEdit& metric = info.Metric();
  bool closed = metric.GetExclusiveSubject(n) != 0;
  int wrap = closed ? std::min(count, 100) : 0;
  // Heights take part when they vary along the subobject.
  double h1 = info.HPlane(1, n);
  bool heights = false;
  if (h1 != kNoHeight && info.Is3D())
    for (int k = 2; k <= count && !heights; ++k) heights = std::fabs(info.HPlane(k, n) - h1) > 0.001;
  const int per = heights ? 3 : 2;
  std::vector<int> order;
  if (closed)
    for (int k = count - wrap + 1; k <= count - 1; ++k) order.push_back(k);
  for (int k = 1; k <= count; ++k) order.push_back(k);
  if (closed)
    for (int k = 2; k <= wrap; ++k) order.push_back(k);
  std::vector<double> values;
  values.reserve(order.size() * size_t(per));
  for (int k : order) {
    DOUBLEPOINT p{};
    if (!info.GetPlanePoint(p, k, n)) p = DOUBLEPOINT{};
    values.push_back(p.X);
    values.push_back(p.Y);
    if (heights) values.push_back(info.HPlane(k, n));
  }
  int result = SmoothingSplineValues(values.data(), int(order.size()), weight, per);
  if (!result) return 0;
  const size_t lead = closed ? size_t(wrap - 1) : 0;
  for (int k = 1; k <= count; ++k) {
    const double* v = values.data() + (lead + size_t(k - 1)) * size_t(per);
    if (!info.XPlane(v[0], k, n) || !info.YPlane(v[1], k, n)) return 0;
    if (heights && !info.HPlane(v[2], k, n)) return 0;
  }
  if (closed && !metric.GetExclusiveSubject(n)) {
    DOUBLEPOINT first{};
    if (!info.GetPlanePoint(first, 1, n) || !info.UpdatePointPlane(first.X, first.Y, count, n)) return 0;
    if (info.Is3D() && !info.HPlane(info.HPlane(1, n), count, n)) return 0;
  }
  return result;
}

int SmoothingSplineObject(TObjectInfo& info, double weight) {
  for (int n = 0; n < info.PolyCount(); ++n)
    if (!SmoothingSplineSubject(info, n, weight)) return 0;
  return 1;
}

int SplineObject(TObjectInfo& info, int n, int percentage, int points, double tolerance, int bend) {
  if (n < -1 || !gZones.spline) return 0;
  return gZones.spline(&info, n, percentage, points, tolerance, bend);
}

int SmoothObjectEx(TObjectInfo& info, double percentage, int points) {
  if (!std::isfinite(percentage) || percentage <= -2147483649.0 || percentage >= 2147483648.0) return 0;
  return SplineObject(info, -1, int(percentage), points, -1.0, 0);
}

int DeleteLoop(TObjectInfo& info, double tolerance) {
  if (!info.Metric().Metric() || !info.Metric().DeleteLoop(tolerance)) return 0;
  info.Metric().IsDirty(1);
  return 1;
}

// ---- Zones -------------------------------------------------------------------------

namespace {

constexpr double kLeast = 0.001;
constexpr double kShape = 3.0;

bool Usable(int n, int option) { return n >= 0 && option >= 0 && option <= 1; }

int RunZone(double distance, TObjectInfo& info, int n, int option, double precision, double shape, int mode) {
  return gZones.zone ? gZones.zone(distance, &info, n, option, precision, shape, mode) : 0;
}

int RunHalfZone(double distance, TObjectInfo& info, int n, int option, double precision, double shape, int side) {
  return gZones.halfZone ? gZones.halfZone(distance, &info, n, option, precision, shape, side) : 0;
}

}  // namespace

int ZoneObject(double distance, TObjectInfo& info, int n, int option) {
  double precision = MapMillimetre(info);
  if (!Usable(n, option) || !(distance >= kLeast) || !(precision >= kLeast)) return 0;
  int mode = info.Metric().GetExclusiveSubject(n) ? 0 : 2;
  return RunZone(distance, info, n, option, precision, kShape, mode);
}

int InsideZoneObject(double distance, TObjectInfo& info, int n, int option, double precision, double shape) {
  if (!Usable(n, option) || !(std::fabs(distance) >= kLeast) || !(precision >= kLeast) || !(shape >= 1.0)) return 0;
  return RunZone(std::fabs(distance), info, n, option, precision, shape, distance < 0 ? 1 : 0);
}

int ZoneObjectEx(double distance, TObjectInfo& info, int n, int option, double precision, double shape, int kind) {
  if (!Usable(n, option) || !(distance >= kLeast) || !(precision >= kLeast) || !(shape >= 1.0) || kind < 1 ||
      kind > 3)
    return 0;
  if (kind == 3) return RunZone(distance, info, n, option, precision, shape, 2);
  return RunHalfZone(distance, info, n, option, precision, shape, kind);
}

int HalfZoneObject(double distance, TObjectInfo& info, int n) {
  double precision = MapMillimetre(info);
  if (n < 0 || !(distance >= kLeast) || !(precision >= kLeast)) return 0;
  return RunHalfZone(distance, info, n, 0, precision, kShape, 1);
}

int ZoneLineObject(TObjectInfo& info, double distance, double precision) {
  if (!(distance >= kLeast) || !(precision >= kLeast)) return 0;
  return RunZone(distance, info, 0, 1, precision, kShape, 2);
}

int OffsetLine(double distance, TObjectInfo& info, int n, int option, double precision, double shape) {
  if (!Usable(n, option) || distance == 0 || !std::isfinite(distance) || !(precision >= kLeast) || !(shape >= 1.0))
    return 0;
  return gZones.offsetLine ? gZones.offsetLine(distance, &info, n, option, precision, shape) : 0;
}

// ---- Closing contours and the centre ------------------------------------------------

int AbridgeContours(TObjectInfo& info, double tolerance) {
  if (!info.IsHead() || !info.Metric().Metric() || (info.Local() != 0 && info.Local() != 1)) return 0;
  if (info.Map()) tolerance = info.Map()->Scale() * tolerance / 1000.0;
  for (int n = 0; n < info.PolyCount(); ++n) {
    int count = info.PointCount(n);
    // A closed contour needs nothing: closing it again would repeat its
    // first point.
    if (count <= 2 || info.Metric().GetExclusiveSubject(n)) continue;
    DOUBLEPOINT first{}, last{};
    if (!info.GetPlanePoint(first, 1, n) || !info.GetPlanePoint(last, count, n)) continue;
    double d = std::hypot(last.X - first.X, last.Y - first.Y);
    info.Abridge(n, tolerance > d ? 1 : 3);
  }
  info.Metric().IsDirty(1);
  return 1;
}

int ObjectCenter(TObjectInfo& info, double& x, double& y) {
  int count = info.PointCount(0);
  DOUBLEPOINT p{};
  if (count == 1 || !IsArea(info)) {
    if (count == 1 ? !info.GetPlanePoint(p, 1, 0) : !info.GetPlanePoint(p, count / 2, 0)) p = DOUBLEPOINT{};
    x = p.X;
    y = p.Y;
    return 1;
  }
  DFRAME frame{};
  if (!info.ObjectFramePlane(&frame)) return 0;
  const double xc = (frame.X1 + frame.X2) * 0.5;
  // Where the line X = xc crosses the sides, in order along the line.
  std::vector<double> crossings;
  for (const auto& c : PlaneContours(info)) {
    for (size_t i = 0; i + 1 < c.size(); ++i) {
      const DOUBLEPOINT &a = c[i], &b = c[i + 1];
      if ((a.X <= xc && xc < b.X) || (b.X <= xc && xc < a.X))
        crossings.push_back(a.Y + (xc - a.X) * (b.Y - a.Y) / (b.X - a.X));
    }
  }
  if (crossings.empty()) return 0;
  std::sort(crossings.begin(), crossings.end());
  x = xc;
  y = (frame.Y1 + frame.Y2) * 0.5;
  double widest = -1.0;
  for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
    double width = crossings[i + 1] - crossings[i];
    if (width > widest) {
      widest = width;
      y = (crossings[i] + crossings[i + 1]) * 0.5;
    }
  }
  return 1;
}

}  // namespace kst
