// Point editing through the handle in the coordinates the caller works in
// (document plane, map plane, document, map and WGS 84 geodetic), each point
// converted to and from the map's stored form, and the whole-metric copies
// between coordinate systems.
#include <algorithm>
#include <cmath>
#include <vector>

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "geodesy/kst_datum.h"
#include "geodesy/kst_translate.h"
#include "objects/kst_mapplane.h"
#include "objects/kst_objinfo.h"

namespace kst {
namespace {

// Turns points between the caller's coordinates and the stored form along one chain: document
// plane, geodetic in the map's datum, map plane, stored units. Writers go down it and end in
// MapPlaneToStored, or stop at the geodetic step when the map stores that; readers climb it. The
// metric works through a current point, so methods place it before they read or write a
// coordinate. Two results are kept between calls, the decoded points of a subobject and the plane
// copy of the whole metric, both tied to the metric's change counter and the generation of the
// map's facts.
constexpr double kHalfPi = 1.5707963267948966;

// Latitude in radians, held between the poles: 1.6 becomes 1.5708.
double ClampLatitude(double b) { return std::clamp(b, -kHalfPi, kHalfPi); }

}  // namespace

// ---- Conversions -------------------------------------------------------

int TObjectInfo::RoundPoint(double& x, double& y) {
  // Precision type 2 rounds to two decimals and type 3 to three. In other cases the point stays as
  // it is and the result is 0, which also ends RoundObject at its first point.
  if (!map_ || !Facts().IsRealMetric || !objmap::HasStorage(map_)) return 0;
  int type = objmap::PrecisionType(map_);
  double step = type == 2 ? 100.0 : type == 3 ? 1000.0 : 0.0;
  if (step == 0.0) return 0;
  auto round = [step](double v) {
    // The fraction is rounded apart from the whole part, halves away from zero: with step 100,
    // 12.347 gives 34.7 + 0.5, cut to 35, so 12.35, and -12.347 gives -12.35. A value whose whole
    // part is beyond 2147483647 comes back unchanged.
    double t = std::trunc(v);
    if (std::fabs(t) > 2147483647.0) return v;
    double f = v - t;
    double r = std::trunc(v >= 0 ? f * step + 0.5 : f * step - 0.5);
    return t + r / step;
  };
  x = round(x);
  y = round(y);
  return 1;
}

// For unit maps this reverses the formula in PlaneAxisAny: with Unit 0.5, ZeroX 1000 and originX_
// 200, x = 1150 gives 150 / 0.5 - 200 = 100. round matters only in the IsRealMetric branch.
int TObjectInfo::MapPlaneToStored(double x, double y, double& xs, double& ys, bool round) {
  const MetricMapPlane& f = Facts();
  if (!map_) {
    xs = x;
    ys = y;
  } else if (f.IsRealGeo && f.Translate) {
    f.Translate->XY2BL(x, y, xs, ys);
  } else if (f.IsRealMetric) {
    xs = x;
    ys = y;
    if (round) RoundPoint(xs, ys);
  } else {
    // A unit of 0 counts as 1, which keeps the division defined.
    double unit = f.Unit != 0 ? f.Unit : 1.0;
    xs = (x - f.ZeroX) / unit - originX_;
    ys = (y - f.ZeroY) / unit - originY_;
  }
  return 1;
}

// The two planes may rest on different projections and datums, so the point goes through geodetic
// coordinates in the map's datum. If either translation is missing, the document plane is taken to
// be the map plane.
int TObjectInfo::DocPlaneToStored(double x, double y, double& xs, double& ys, bool round) {
  if (!map_) {
    xs = x;
    ys = y;
    return 1;
  }
  const MetricMapPlane& f = Facts();
  TTranslate* doc = objmap::DocTranslate(map_);
  if (doc && f.Translate) {
    double X = x, Y = y, B = 0, L = 0;
    doc->XY2BL(X, Y, B, L, *f.Translate);
    if (f.IsRealGeo) {
      xs = B;
      ys = L;
      return 1;
    }
    f.Translate->BL2XY(B, L, X, Y);
    return MapPlaneToStored(X, Y, xs, ys, round);
  }
  return MapPlaneToStored(x, y, xs, ys, round);
}

// Expects latitude and longitude already in the map's datum. A result of 0 means plane storage
// without a translation; xs and ys are then not set, so callers must stop.
int TObjectInfo::MapGeoToStored(double b, double l, double& xs, double& ys) {
  const MetricMapPlane& f = Facts();
  if (f.IsRealGeo) {
    xs = b;
    ys = l;
    return 1;
  }
  if (!f.Translate) return 0;
  double X = 0, Y = 0;
  f.Translate->BL2XY(b, l, X, Y);
  return MapPlaneToStored(X, Y, xs, ys, true);
}

// Takes the document's datum. Without both translations the values pass as the map's own.
int TObjectInfo::DocGeoToStored(double b, double l, double& xs, double& ys) {
  const MetricMapPlane& f = Facts();
  TTranslate* doc = objmap::DocTranslate(map_);
  if (doc && f.Translate) {
    if (f.IsRealGeo) {
      doc->BL2BL(b, l, *f.Translate);
      xs = b;
      ys = l;
      return 1;
    }
    double X = 0, Y = 0;
    f.Translate->BL2XY(b, l, X, Y, *doc);
    return MapPlaneToStored(X, Y, xs, ys, true);
  }
  return MapGeoToStored(b, l, xs, ys);
}

// ---- Reading points ------------------------------------------------------

double TObjectInfo::PlaneAxisKept(int k, int n, bool y) {
  // Decodes the whole subobject of the asked point in one pass, so that later reads can be served
  // from points_. Where the kept facts no longer match the map, PlaneAxisAny converts the single
  // point instead.
  const KeptFacts& f = facts_;
  KeptPoints& c = points_;
  // Points decoded from this buffer and edited since: a host that edits and
  // reads point by point would decode the whole subobject at every read, so
  // they are decoded again only once the reads since reach an eighth of it.
  const bool edited = c.base == metric_.Metric() && c.edits != metric_.Edits();
  ForgetPoints();
  // Map, sheet and storage are compared before the revision counters, because those are read
  // through kept pointers.
  if (!map_ || !f.plain || f.map != map_ || f.sheet != list_ || f.storage != map_->GetStorage() ||
      *f.mapRevision != f.mapSeen || (f.storageState && *f.storageState != f.storageSeen))
    return PlaneAxisAny(k, n, y);
  const int count = metric_.SubjectPointCount(n);
  // The loops below walk count points from this address, so it has to be the subobject's first
  // point, where the count just taken leaves the cursor.
  const char* at = metric_.CurrentPoint();
  if (count <= 0 || !at) return PlaneAxisAny(k, n, y);
  // For 800 points, 99 reads after an edit are converted singly and the 100th decodes them all;
  // below 8 points the limit is 0 and the decode comes at once.
  if (edited && ++c.slow < count / 8) return PlaneAxisAny(k, n, y);
  c.slow = 0;
  if (c.xy.size() < size_t(count)) c.xy.resize(size_t(count));
  DOUBLEPOINT* out = c.xy.data();
  const uint32_t kind = metric_.Kind();
  const uint16_t flags = metric_.Flags();
  const int step = metric_.PointSize();
  // The stored values as ReadMetricPoint gives them, converted as
  // PlaneAxisAny converts each point, so that either way gives the same
  // value to the bit.
  const bool scaled = f.plain == 1;
  const double unit = scaled ? f.facts.Unit : 1.0, zeroX = scaled ? f.facts.ZeroX : 0.0,
               zeroY = scaled ? f.facts.ZeroY : 0.0, ox = originX_, oy = originY_;
  auto put = [&](int i, double x, double yv) {
    out[i] = scaled ? DOUBLEPOINT{(x + ox) * unit + zeroX, (yv + oy) * unit + zeroY} : DOUBLEPOINT{x, yv};
  };
#if defined(__SSE2__)
  if ((kind == kIdLong2 || kind == kIdLong3) && scaled) {
    // The commonest form, both coordinates of a point at once: the same
    // operations in the same order as the general loop below.
    const double scale = flags & kMetricHundredths ? 0.01 : 1.0;
    // _mm_set_pd takes the high half first, so the X values come second in order to land in the
    // low half, where the record's X is loaded.
    const __m128d s2 = _mm_set1_pd(scale), o2 = _mm_set_pd(oy, ox), u2 = _mm_set1_pd(unit),
                  z2 = _mm_set_pd(zeroY, zeroX);
    for (int i = 0; i < count; ++i, at += step) {
      const __m128d v = _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)));
      _mm_storeu_pd(&out[i].X, _mm_add_pd(_mm_mul_pd(_mm_add_pd(_mm_mul_pd(v, s2), o2), u2), z2));
    }
  } else
#endif
  if (kind == kIdLong2 || kind == kIdLong3) {
    // With kMetricHundredths set, a stored 12345 stands for 123.45.
    const double scale = flags & kMetricHundredths ? 0.01 : 1.0;
    for (int i = 0; i < count; ++i, at += step) {
      int32_t v[2];
      std::memcpy(v, at, 8);
      put(i, v[0] * scale, v[1] * scale);
    }
  } else if (kind == kIdDouble2 || kind == kIdDouble3) {
    for (int i = 0; i < count; ++i, at += step) {
      double v[2];
      std::memcpy(v, at, 16);
      put(i, v[0], v[1]);
    }
  } else {
    for (int i = 0; i < count; ++i, at += step) {
      double x, yv;
      ReadMetricPoint(at, kind, flags, &x, &yv, nullptr);
      put(i, x, yv);
    }
  }
  // These fields describe what xy holds. xy only grows here and may be longer than this subobject,
  // so count bounds its valid part.
  c.base = metric_.Metric();
  c.edits = metric_.Edits();
  c.flags = flags;
  c.facts = f.generation;
  c.desc = metric_.CursorDesc();
  c.count = count;
  c.subject = n;
  // As unsigned numbers, k = 0 and negative k wrap to large values, so one comparison covers both
  // ends of 1 .. count.
  if (uint32_t(k) - 1u >= uint32_t(c.count)) return PlaneAxisAny(k, n, y);
  // The decode does not go through the cursor, so it is put on point k here for callers that go on
  // from it.
  metric_.PlaceCursor(c.desc, n, k);
  const DOUBLEPOINT& p = c.xy[size_t(k - 1)];
  return y ? p.Y : p.X;
}

// Gives 0.0 for a missing point, which a caller cannot tell from a true zero coordinate.
double TObjectInfo::PlaneAxisAny(int k, int n, bool y) {
  double xs, ys;
  if (!metric_.PointXY(k, n, xs, ys)) return 0.0;
  if (map_) {
    // Facts is called before facts_.view is read, since the two are kept together and must belong
    // to the same state of the map.
    const MetricMapPlane& f = Facts();
    if (f.IsRealGeo || (facts_.view && f.Translate)) {
      DOUBLEPOINT p;
      TransformToDocPlane(f, xs, ys, p);
      return y ? p.Y : p.X;
    }
    if (!f.IsRealMetric) return y ? (ys + originY_) * f.Unit + f.ZeroY : (xs + originX_) * f.Unit + f.ZeroX;
  }
  return y ? ys : xs;
}

// xs and ys are latitude and longitude when the map is IsRealGeo and stored units otherwise.
// Without both translations the result is the map plane.
int TObjectInfo::TransformToDocPlane(const MetricMapPlane& f, double xs, double ys, DOUBLEPOINT& point) {
  TTranslate* doc = facts_.view;  // kept with f
  if (doc && f.Translate) {
    double B = xs, L = ys;
    if (f.IsRealGeo) {
      f.Translate->BL2BL(B, L, *doc);
    } else {
      double X = 0, Y = 0;
      StoredToMapPlane(f, xs, ys, X, Y);
      f.Translate->XY2BL(X, Y, B, L, *doc);
    }
    doc->BL2XY(B, L, point.X, point.Y);
    return 1;
  }
  return StoredToMapPlane(f, xs, ys, point.X, point.Y);
}

// Latitude goes into X and longitude into Y, in the map's own datum; GetGeoPoint gives the
// document's datum where there is one.
int TObjectInfo::GetObjectGeoPoint(DOUBLEPOINT& point, int k, int n) {
  const MetricMapPlane& f = Facts();
  if (!map_ || !f.IsGeo || !f.Translate || !metric_.GoPointSubject(k, n)) return 0;
  double xs = metric_.XDouble(), ys = metric_.YDouble();
  if (f.IsRealGeo) {
    point = {xs, ys};
    return 1;
  }
  double X = 0, Y = 0;
  StoredToMapPlane(xs, ys, X, Y);
  f.Translate->XY2BL(X, Y, point.X, point.Y);
  return 1;
}

int TObjectInfo::GetGeoPoint(DOUBLEPOINT& point, int k, int n) {
  double h = 0;
  return GetGeoPoint(point, h, k, n);
}

int TObjectInfo::GetGeoPoint(DOUBLEPOINT& point, double& h, int k, int n) {
  const MetricMapPlane& f = Facts();
  if (!map_ || !f.IsGeo || !f.Translate || !metric_.GoPointSubject(k, n)) return 0;
  // Read while the cursor stands on the point. The height takes part in the datum change only when
  // the document has a translation; otherwise it is returned as stored.
  h = metric_.HDouble();
  double xs = metric_.XDouble(), ys = metric_.YDouble();
  TTranslate* doc = objmap::DocTranslate(map_);
  if (f.IsRealGeo) {
    point = {xs, ys};
    if (doc) f.Translate->BL2BL(point.X, point.Y, h, *doc);
    return 1;
  }
  double X = 0, Y = 0;
  StoredToMapPlane(xs, ys, X, Y);
  if (doc) f.Translate->XY2BL(X, Y, point.X, point.Y, h, *doc);
  else f.Translate->XY2BL(X, Y, point.X, point.Y);
  return 1;
}

int TObjectInfo::GetGeoPointWGS84(DOUBLEPOINT& point, int k, int n) {
  if (!GetObjectGeoPoint(point, k, n)) return 0;
  Facts().Translate->GeoToGeoWGS84(point.X, point.Y);
  return 1;
}

int TObjectInfo::GetGeoPointWGS84(DOUBLEPOINT& point, double& h, int k, int n) {
  if (!GetObjectGeoPoint(point, k, n)) return 0;
  h = 0;
  // A relative height or kNoHeight is no height above the datum's surface, so 0 enters the
  // transformation instead.
  if (desc_.DatDimension() && !(metric_.Flags() & kMetricRelative) && metric_.GoPointSubject(k, n)) {
    h = metric_.HDouble();
    if (h == kNoHeight) h = 0;
  }
  Facts().Translate->GeoToGeoWGS84(point.X, point.Y, h);
  return 1;
}

// ---- Appending, inserting and moving points ------------------------------

int TObjectInfo::AppendPointPlane(double x, double y, int n) {
  if (!metric_.Metric()) return 0;
  double xs, ys;
  DocPlaneToStored(x, y, xs, ys);
  return metric_.AppendPointSubject(n, xs, ys);
}

// AppendPointPlane returns the number of the new point, which is how the height finds it; 0 means
// that nothing was appended.
int TObjectInfo::AppendPointPlane3D(double x, double y, double h, int n) {
  int r = AppendPointPlane(x, y, n);
  if (r && metric_.GoPointSubject(r, n)) metric_.HDouble(h);
  return r;
}

int TObjectInfo::AppendObjectPointPlane(double x, double y, int n) {
  if (!metric_.Metric()) return 0;
  double xs, ys;
  MapPlaneToStored(x, y, xs, ys, true);
  return metric_.AppendPointSubject(n, xs, ys);
}

int TObjectInfo::AppendPointGeo(double b, double l, int n) {
  if (!metric_.Metric() || !map_ || !Facts().IsGeo) return 0;
  double xs, ys;
  if (!DocGeoToStored(ClampLatitude(b), l, xs, ys)) return 0;
  return metric_.AppendPointSubject(n, xs, ys);
}

int TObjectInfo::AppendPointObjectGeo(double b, double l, int n) {
  if (!metric_.Metric() || !map_ || !Facts().IsGeo) return 0;
  double xs, ys;
  if (!MapGeoToStored(ClampLatitude(b), l, xs, ys)) return 0;
  return metric_.AppendPointSubject(n, xs, ys);
}

int TObjectInfo::AppendPointGeoWGS84(double b, double l, int n) {
  const MetricMapPlane& f = Facts();
  if (!metric_.Metric() || !map_ || !f.IsGeo || !f.Translate) return 0;
  // After the datum change below the values are in the map's datum, which is why MapGeoToStored
  // follows and not DocGeoToStored.
  b = ClampLatitude(b);
  f.Translate->GeoWGS84ToGeo(b, l);
  double xs, ys;
  if (!MapGeoToStored(b, l, xs, ys)) return 0;
  return metric_.AppendPointSubject(n, xs, ys);
}

int TObjectInfo::AppendPointGeoWGS843D(double b, double l, double h, int n) {
  const MetricMapPlane& f = Facts();
  if (!metric_.Metric() || !map_ || !f.IsGeo || !f.Translate) return 0;
  b = ClampLatitude(b);
  f.Translate->GeoWGS84ToGeo(b, l, h);
  double xs, ys;
  if (!MapGeoToStored(b, l, xs, ys)) return 0;
  int r = metric_.AppendPointSubject(n, xs, ys);
  if (r && metric_.GoPointSubject(r, n)) metric_.HDouble(h);
  return r;
}

// Expects the cursor on point k, or on point 1 for k = 0. Insertion works behind the current
// point, so a new first point is made by doubling the old one and overwriting the first: A B
// becomes A A B and then N A B. The new first point keeps the height of the old one.
int TObjectInfo::InsertConverted(double xs, double ys, int k, int n) {
  if (k != 0) return metric_.InsertPoint(xs, ys);
  double x1 = metric_.XDouble(), y1 = metric_.YDouble(), h1 = metric_.HDouble();
  if (!metric_.InsertPoint(x1, y1, h1)) return 0;
  if (!metric_.GoPointSubject(1, n)) return 0;
  metric_.XDouble(xs);
  metric_.YDouble(ys);
  return 1;
}

int TObjectInfo::InsertPointPlane(double x, double y, int k, int n) {
  if (!metric_.Metric() || !metric_.GoPointSubject(k == 0 ? 1 : k, n)) return 0;
  double xs, ys;
  DocPlaneToStored(x, y, xs, ys);
  // The cursor is set again right before the insertion because InsertConverted relies on it; the
  // first call found out whether the point exists.
  if (!metric_.GoPointSubject(k == 0 ? 1 : k, n)) return 0;
  return InsertConverted(xs, ys, k, n);
}

int TObjectInfo::InsertPointGeo(double b, double l, int k, int n) {
  if (!metric_.Metric() || !map_ || !Facts().IsGeo || !metric_.GoPointSubject(k == 0 ? 1 : k, n)) return 0;
  double xs, ys;
  if (!DocGeoToStored(b, l, xs, ys) || !metric_.GoPointSubject(k == 0 ? 1 : k, n)) return 0;
  return InsertConverted(xs, ys, k, n);
}

int TObjectInfo::UpdatePointPlane(double x, double y, int k, int n) {
  if (!metric_.Metric() || !metric_.GoPointSubject(k, n)) return 0;
  double xs, ys;
  DocPlaneToStored(x, y, xs, ys);
  if (!metric_.GoPointSubject(k, n)) return 0;
  metric_.XDouble(xs);
  metric_.YDouble(ys);
  return 1;
}

int TObjectInfo::UpdatePointPlane(double x, double y, double h, int k, int n) {
  if (!UpdatePointPlane(x, y, k, n)) return 0;
  // The form without a height leaves the cursor on point k, so this writes to the same point.
  metric_.HDouble(h);
  return 1;
}

int TObjectInfo::UpdatePointGeo(double b, double l, int k, int n) {
  if (!metric_.Metric() || !map_ || !Facts().IsGeo || !metric_.GoPointSubject(k, n)) return 0;
  double xs, ys;
  if (!DocGeoToStored(b, l, xs, ys) || !metric_.GoPointSubject(k, n)) return 0;
  metric_.XDouble(xs);
  metric_.YDouble(ys);
  return 1;
}

int TObjectInfo::UpdatePointGeo(double b, double l, double h, int k, int n) {
  if (!UpdatePointGeo(b, l, k, n)) return 0;
  metric_.HDouble(h);
  return 1;
}

// Moves the point and records the move in register_. A null h leaves the height as it was.
int TObjectInfo::MovePointInMap(double x, double y, const double* h, int k, int n, double tolerance, int kind) {
  if (!map_ || !metric_.GoPointSubject(k, n)) return 0;
  const MetricMapPlane& f = Facts();
  // Positions in the register count from the map's origin and not the sheet's, so objects of
  // different sheets can be compared: projected coordinates for a geodetic map, else stored
  // coordinates plus the sheet origin.
  auto position = [&](double& px, double& py) {
    double xs = metric_.XDouble(), ys = metric_.YDouble();
    if (f.IsRealGeo && f.Translate) {
      f.Translate->BL2XY(xs, ys, px, py);
    } else {
      px = xs + originX_;
      py = ys + originY_;
    }
  };
  double oldX, oldY, newX, newY;
  position(oldX, oldY);
  if (!(h ? UpdatePointPlane(x, y, *h, k, n) : UpdatePointPlane(x, y, k, n))) return 0;
  if (!metric_.GoPointSubject(k, n)) return 0;
  // Read back from the metric, so that the record has the position as it was really stored and not
  // as the caller gave it.
  position(newX, newY);
  double height = metric_.HDouble();
  // Every move of the edit is kept until the commit carries them to the
  // objects that share the points; a vertex moved again continues its
  // earlier record.
  if (register_.Info() != this) register_.SetInfo(this);
  for (uint32_t i = 1; i <= register_.Count(); ++i) {
    MOVEDPOINT* r = register_.GetPoint(int(i));
    // The point's old position is compared with the end of earlier moves: 10 to 15 and then 15 to
    // 18 leave one record from 10 to 18, with the tolerance and kind it was made with.
    if (r && std::fabs(r->NewX - oldX) <= r->Tolerance && std::fabs(r->NewY - oldY) <= r->Tolerance) {
      r->NewX = newX;
      r->NewY = newY;
      r->H = height;
      return 1;
    }
  }
  return register_.PutPoint(kind, oldX, oldY, newX, newY, height, tolerance);
}

int TObjectInfo::UpdatePointPlaneInMap(double& x, double& y, int k, int n, double tolerance, int kind) {
  return MovePointInMap(x, y, nullptr, k, n, tolerance, kind);
}

int TObjectInfo::UpdatePointPlane3DInMap(double& x, double& y, double& h, int k, int n, double tolerance,
                                         int kind) {
  return MovePointInMap(x, y, &h, k, n, tolerance, kind);
}

// One document axis may depend on both stored ones, so the other coordinate is read first and the
// two are written together.
int TObjectInfo::XPlane(double x, int k, int n) {
  DOUBLEPOINT p{};
  return GetPlanePoint(p, k, n) ? UpdatePointPlane(x, p.Y, k, n) : 0;
}

int TObjectInfo::YPlane(double y, int k, int n) {
  DOUBLEPOINT p{};
  return GetPlanePoint(p, k, n) ? UpdatePointPlane(p.X, y, k, n) : 0;
}

int TObjectInfo::HPlane(double h, int k, int n) {
  if (!metric_.Metric() || !metric_.GoPointSubject(k, n)) return 0;
  metric_.HDouble(h);
  return 1;
}

// ---- Whole-metric operations ---------------------------------------------

int TObjectInfo::RoundObject() {
  const MetricMapPlane& f = Facts();
  // Geodetic storage is left out, since the decimal steps are meant for metres and not for
  // radians.
  if (!map_ || !f.IsRealMetric || f.IsRealGeo || !metric_.Metric()) return 0;
  int subjects = metric_.SubjectCount();
  for (int n = 0; n <= subjects; ++n) {
    int count = metric_.SubjectPointCount(n);
    if (count < 0) return 0;
    for (int k = 1; k <= count; ++k) {
      if (!metric_.GoPointSubject(k, n)) return 0;
      double x = metric_.XDouble(), y = metric_.YDouble();
      if (!RoundPoint(x, y)) return 0;
      metric_.XDouble(x);
      metric_.YDouble(y);
    }
  }
  return 1;
}

int TObjectInfo::LinearFilter(double tolerance) {
  if (!metric_.Metric()) return 0;
  const MetricMapPlane& f = Facts();
  bool geo = map_ && f.IsRealGeo;
  // The filter measures lengths, which latitude and longitude do not give evenly, so the metric
  // goes to the plane and has to come back whatever the filter returns.
  if (geo) GeoToPlane(metric_);
  // The tolerance is in metres; the stored units of a unit map are the
  // map's metres per unit.
  if (map_ && !geo && !f.IsRealMetric && f.Unit > 0) tolerance /= f.Unit;
  // With Unit 0.5 a tolerance of 5 metres arrives here as 10 stored units.
  int r = metric_.Filtration(tolerance);
  if (geo) {
    PlaneToGeo(metric_);
    return r;
  }
  if (r) RoundObject();
  return r;
}

int TObjectInfo::DeleteEqualPoint(double tolerance, int heights) {
  if (!metric_.Metric()) return 0;
  const MetricMapPlane& f = Facts();
  // On a geodetic map the tolerance becomes radians at 1.57e-7 per metre, the same for both axes:
  // 0.5 gives 7.85e-8. Anything below 0.0001 takes the value for 0.0001, which is 1.57e-11.
  if (map_ && f.IsRealGeo) tolerance = tolerance < 0.0001 ? 1.57e-11 : tolerance * 1.57e-7;
  else if (map_ && !f.IsRealMetric && f.Unit > 0) tolerance /= f.Unit;
  return metric_.DeleteEqualPoint(tolerance, heights);
}

int TObjectInfo::DeletePart(int first, int last, int n) {
  return metric_.Metric() ? metric_.DeletePart(first, last, n) : 0;
}

int TObjectInfo::Abridge(int n, int mode) { return metric_.Metric() ? metric_.SetExclusiveSubject(n, mode) : 0; }

int TObjectInfo::CreateSubject() { return metric_.Metric() ? metric_.CreateSubject() : 0; }

int TObjectInfo::InsertSubject(int n) { return metric_.Metric() ? metric_.InsertSubject(n) : 0; }

int TObjectInfo::SetFirstPoint(int k, int n) {
  // Only a closed contour can start elsewhere, because its last point repeats its first.
  if (!metric_.Metric() || !metric_.GetExclusiveSubject(n)) return 0;
  int count = metric_.SubjectPointCount(n);
  if (count < 1 || count < k || k < 1) return 0;
  bool heights = desc_.DatDimension();
  struct P {
    double x, y, h;
  };
  std::vector<P> points;
  // All points are copied before the first one is written, since the turn is made in place.
  for (int i = 1; i <= count; ++i) {
    if (!metric_.GoPointSubject(i, n)) return 0;
    points.push_back({metric_.XDouble(), metric_.YDouble(), metric_.HDouble()});
  }
  // Points 1 .. N-k+1 take k .. N, points N-k+2 .. N take 2 .. k.
  for (int i = 1; i <= count; ++i) {
    // A B C D A with k = 3: points 1 to 3 take 3, 4 and 5, points 4 and 5 take 2 and 3, which
    // gives C D A B C. Source 1 is left out because the old closing point already stands for it.
    int source = i <= count - k + 1 ? k + i - 1 : i - (count - k + 1) + 1;
    const P& p = points[size_t(source - 1)];
    if (!metric_.GoPointSubject(i, n)) return 0;
    metric_.XDouble(p.x);
    metric_.YDouble(p.y);
    if (heights) metric_.HDouble(p.h);
  }
  return 1;
}

int TObjectInfo::SetTopoTranslate(TTranslate* t) {
  if (!map_) return 0;
  return metric_.SetTranslate(map_, list_, &head_, t);
}

void TObjectInfo::CopyMetricTail(TDataEdit& to, TDataEdit& from) {
  to.FirstPointSubject(0);
  LONGMETRIC* m = to.Metric();
  if (!m || !from.Metric()) return;
  m->Flags = from.Flags();
  if (!(m->Flags & kMetricMulti)) return;
  int length = from.Data().GetMultiDescLength();
  // The tail stands behind the last point, so callers come here after all points are in.
  // CheckPlace may move the record, hence m is read again. When the tail cannot be taken over the
  // flag is cleared, as it must not announce a block that is absent.
  if (length > 0 && uint32_t(length) <= from.Length() && to.CheckPlace(length)) {
    m = to.Metric();
    const char* block = reinterpret_cast<const char*>(from.Metric()) + from.Length() - uint32_t(length);
    std::memcpy(reinterpret_cast<char*>(m) + m->Length, block, size_t(length));
    m->Length += uint32_t(length);
  } else {
    m->Flags = uint16_t(m->Flags & ~kMetricMulti);
  }
}

int TObjectInfo::CopyMetricOut(TDataEdit& out, bool document) {
  if (!desc_.Ident() || !metric_.Metric()) return 0;
  int text = metric_.IsTextMetric();
  const MetricMapPlane& f = Facts();
  // These cases need no conversion, so the record is copied in its own kind instead of being
  // rebuilt in doubles.
  if (!map_ || (!document && f.IsRealMetric && !f.IsGeo)) return out.Load(metric_.Metric(), text) ? 1 : 0;
  bool dim3 = IsMetric3D(metric_.Kind());
  odDatDimension(&head_, dim3 ? 1 : 0);
  if (!out.Create(int(dim3 ? kIdDouble3 : kIdDouble2), text)) return 0;
  int subjects = metric_.SubjectCount();
  for (int n = 0; n <= subjects; ++n) {
    if (metric_.SubjectPointCount(n) < 0) return 0;
    // Subobject 0 comes with Create; the others have to be added one by one before their points.
    if (n > 0 && !out.CreateSubject()) return 0;
    int count = metric_.SubjectPointCount(n);
    if (!dim3) {
      // Flat points go in as one run: the same bytes as one by one, without
      // finding the subobject again for every point.
      thread_local std::vector<DOUBLEPOINT> run;
      if (document) {
        PlanePoints(n, run);
      } else {
        run.clear();
        for (int k = 1; k <= count; ++k) {
          DOUBLEPOINT p{};
          if (!GetObjectPlanePoint(p, k, n)) break;
          run.push_back(p);
        }
      }
      if (!run.empty()) out.AppendPointsSubject(n, run.data(), int(run.size()));
      // clear would hold the memory for the life of the thread, so a run that grew past 1048576
      // points is swapped away.
      if (run.capacity() > (size_t(1) << 20)) std::vector<DOUBLEPOINT>().swap(run);
    }
    for (int k = 1; dim3 && k <= count; ++k) {
      DOUBLEPOINT p{};
      if (!(document ? GetPlanePoint(p, k, n) : GetObjectPlanePoint(p, k, n))) break;
      int r = out.AppendPointSubject(n, p.X, p.Y);
      // The plane conversion gives no height, so it is carried over from the source point to the
      // point just appended.
      if (r && metric_.GoPointSubject(k, n)) {
        double h = metric_.HDouble();
        if (out.GoPointSubject(r, n)) out.HDouble(h);
      }
    }
    if (text && metric_.DescPointSubject(n)) {
      TEXTDATA* t = metric_.GetTextData();
      if (t && out.DescPointSubject(n)) out.PutTextData(t, metric_.IsUnicodeText());
    }
  }
  CopyMetricTail(out, metric_);
  return 1;
}

int TObjectInfo::PutDataPlane(TDataEdit& out) {
  // An object tested against many others is copied once while it and its
  // place stay as they were.
  const void* base = metric_.Metric();
  if (!desc_.Ident() || !base) return 0;
  const uint32_t edits = metric_.Edits();
  // Called for its effect: facts_.generation has to be current before it is compared below.
  Facts();
  const int text = metric_.IsTextMetric();
  // The flags and the multi-part tail may be written straight into the
  // record, past the change counter: the flags are compared, and a record
  // with a tail is not kept.
  const uint16_t flags = uint16_t(metric_.Flags());
  KeptPlane& k = plane_;
  if (map_ && !k.record.empty() && k.base == base && k.edits == edits && k.facts == facts_.generation &&
      k.list == list_ && k.text == text && k.flags == flags && k.originX == originX_ && k.originY == originY_) {
    // CopyMetricOut sets this in head_ too, and a kept copy must leave the handle in the same
    // state.
    odDatDimension(&head_, IsMetric3D(metric_.Kind()) ? 1 : 0);
    return out.Load(reinterpret_cast<const LONGMETRIC*>(k.record.data()), text) ? 1 : 0;
  }
  // Cleared first, so that a failed copy leaves no older record to be matched later.
  k.record.clear();
  if (!CopyMetricOut(out, true)) return 0;
  const uint32_t length = out.Length();
  // The change counter is compared again, so a metric edited while it was being copied is not
  // kept.
  if (map_ && out.Metric() && length <= kKeptPlaneLimit && metric_.Edits() == edits && !(flags & kMetricMulti)) {
    // Rounded up to whole elements of 8 bytes: a length of 20 takes 3.
    k.record.resize((length + 7) / 8);
    std::memcpy(k.record.data(), out.Metric(), length);
    k.base = base;
    k.edits = edits;
    k.facts = facts_.generation;
    k.list = list_;
    k.text = text;
    k.flags = flags;
    k.originX = originX_;
    k.originY = originY_;
  }
  return 1;
}

int TObjectInfo::PutDataObjectPlane(TDataEdit& out) { return CopyMetricOut(out, false); }

int TObjectInfo::GetDataPlane(TDataEdit& in) {
  if (!desc_.Ident() || !in.Metric()) return 0;
  int text = in.IsTextMetric();
  const MetricMapPlane& f = Facts();
  // A document translation rules out the direct load even on a plane map, because the incoming
  // points are then in another plane.
  bool direct = (!map_ || (f.IsRealMetric && !f.IsGeo)) && !objmap::DocTranslate(map_);
  if (direct) {
    if (!metric_.Load(in.Metric(), text)) return 0;
    odDatDimension(&head_, IsMetric3D(metric_.Kind()) ? 1 : 0);
    metric_.IsDirty(1);
    return 1;
  }
  bool dim3 = IsMetric3D(in.Kind());
  odDatDimension(&head_, dim3 ? 1 : 0);
  // Create starts the metric anew, so in must not be this handle's own metric.
  if (!metric_.Create(int(dim3 ? kIdDouble3 : kIdDouble2), text)) return 0;
  int subjects = in.SubjectCount();
  for (int n = 0; n <= subjects; ++n) {
    if (in.SubjectPointCount(n) < 0) return 0;
    if (n > 0 && !metric_.CreateSubject()) return 0;
    int count = in.SubjectPointCount(n);
    for (int k = 1; k <= count; ++k) {
      if (!in.GoPointSubject(k, n)) return 0;
      double x = in.XDouble(), y = in.YDouble(), h = in.HDouble();
      int r = AppendPointPlane(x, y, n);
      if (!r) {
        // A point that cannot be added is passed over in a 3D metric but ends the copy of a flat
        // one.
        if (dim3) continue;
        return 0;
      }
      if (dim3 && metric_.GoPointSubject(r, n)) metric_.HDouble(h);
    }
    if (text && in.DescPointSubject(n)) {
      TEXTDATA* t = in.GetTextData();
      if (t && metric_.DescPointSubject(n)) metric_.PutTextData(t, in.IsUnicodeText());
    }
  }
  CopyMetricTail(metric_, in);
  metric_.IsDirty(1);
  return 1;
}

int TObjectInfo::GetDataGeo(TObjectInfo& other) {
  MetricMapPlane to = Facts();
  if (!map_ || !to.IsGeo || !to.Translate || !desc_.Ident() || !metric_.Metric() || !other.map_ ||
      !other.metric_.Metric())
    return 0;
  MetricMapPlane from = other.Facts();
  TDataEdit& src = other.metric_;
  bool dim3 = IsMetric3D(src.Kind());
  bool relative = src.Flags() & kMetricRelative;
  int text = src.IsTextMetric();
  odDatDimension(&head_, dim3 ? 1 : 0);
  // other has to be a different handle, as src is read while metric_ is built anew.
  if (!metric_.Create(int(dim3 ? kIdDouble3 : kIdDouble2), text)) return 0;
  TTranslateRule rule;
  // The rule between the two datums is prepared once for all points; without it latitude and
  // longitude are taken over as they are.
  bool haveRule = from.Translate && from.Translate->SetTranslateRule(rule, *to.Translate);
  int subjects = src.SubjectCount();
  for (int n = 0; n <= subjects; ++n) {
    if (src.SubjectPointCount(n) < 0) return 0;
    if (n > 0 && !metric_.CreateSubject()) return 0;
    int count = src.SubjectPointCount(n);
    for (int k = 1; k <= count; ++k) {
      if (!src.GoPointSubject(k, n)) return 0;
      double own = src.HDouble();
      double B, L;
      if (from.IsRealGeo) {
        B = src.XDouble();
        L = src.YDouble();
      } else {
        DOUBLEPOINT p{};
        if (!other.GetObjectPlanePoint(p, k, n) || !from.Translate) break;
        from.Translate->XY2BL(p.X, p.Y, B, L);
      }
      // Flat, relative and missing heights enter the datum change as 0.
      double h = dim3 && !relative && own != kNoHeight ? own : 0.0;
      if (haveRule) {
        L += rule.Shift;
        rule.BL2BL(B, L, h);
      }
      double xs, ys;
      if (to.IsRealGeo) {
        xs = B;
        ys = L;
      } else {
        double X = 0, Y = 0;
        to.Translate->BL2XY(B, L, X, Y);
        // round is false here, so unlike the points that come through MapGeoToStored these keep
        // their full decimals.
        MapPlaneToStored(X, Y, xs, ys, false);
      }
      int r = metric_.AppendPointSubject(n, xs, ys);
      if (!r) return 0;
      // Relative heights go over unchanged, the others as the datum change left them.
      if (dim3 && metric_.GoPointSubject(r, n)) metric_.HDouble(relative ? own : h);
    }
    if (text && src.DescPointSubject(n)) {
      TEXTDATA* t = src.GetTextData();
      if (t && metric_.DescPointSubject(n)) metric_.PutTextData(t, src.IsUnicodeText());
    }
  }
  CopyMetricTail(metric_, src);
  metric_.IsDirty(1);
  return 1;
}

}  // namespace kst
