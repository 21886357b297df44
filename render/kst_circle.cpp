/*
 * Builds circles, ellipses and arcs as polylines, and draws and hit-tests circle signs. One octant
 * is computed and mirrored to a full ring; an arc walks a stretch of that ring backwards between
 * the points nearest its ends. On the screen a sign becomes a filled disc or a set of concentric
 * rings for the area and line painters, while device output calls Ellipse at the nodes. The
 * builders write into the caller's arrays, which need room for 56 points, or 58 for BuildArc.
 */
#include "render/kst_circle.h"

#include <algorithm>
#include <cmath>

#include "render/kst_area_fill.h"
#include "render/kst_gdi_wrappers.h"
#include "render/kst_glass.h"
#include "render/kst_hit_test.h"
#include "render/kst_line_signs.h"
#include "render/kst_line_walker.h"
#include "render/kst_paint_metric.h"

namespace kst {

namespace {

using i64 = int64_t;
using i128 = __int128;

constexpr double kPi = 3.14159265358979323846;

int32_t Hold(i64 v) { return static_cast<int32_t>(std::clamp<i64>(v, INT32_MIN, INT32_MAX)); }

struct Offset {
  double x, y;
};

// The first octant of a ring from (0, r); `exact` keeps real values (the
// ellipse), else they are rounded as the circle rounds them. n points.
int Octant(double r, bool exact, Offset* out) {
  int n = 0;
  // Small radii go column by column until the height no longer exceeds the column. For r = 5 that
  // gives (0,5), (1,5), (2,4), (3,4); column 4 has height 3 and ends it.
  if (r <= 10) {
    out[n++] = {0, r};
    for (int j = 1;; ++j) {
      const double q = r * r - static_cast<double>(j) * j;
      if (q <= 0) break;
      // The ellipse keeps the real value but stops where the circle does,
      // so both have the same number of points (at most 56).
      const double rounded = static_cast<double>(static_cast<i64>(std::sqrt(q) + 0.3));
      if (!(rounded > j)) break;
      out[n++] = {static_cast<double>(j), exact ? std::sqrt(q) : rounded};
    }
    return n;
  }
  // Larger radii take k + 1 points at equal angles from 0 to 45 degrees: r = 12 gives k = 3 and
  // steps of 15 degrees; above 18 the step stays 7.5 degrees.
  const int k = r <= 18 ? (static_cast<int>(r) + 2) / 4 : 6;
  for (int j = 0; j <= k; ++j) {
    const double t = j * kPi / (4.0 * k);
    const double x = std::sin(t) * r, y = std::cos(t) * r;
    if (exact) out[n++] = {x, y};
    else out[n++] = {static_cast<double>(static_cast<i64>(x + 0.4)), static_cast<double>(static_cast<i64>(y + 0.4))};
  }
  return n;
}

// The octant mirrored at the diagonal, the x axis and the y axis: 8n
// offsets from (0, r) round to (0, r).
int Ring(double r, bool exact, Offset* ring) {
  const int n = Octant(r, exact, ring);
  // Each mirror step reads the finished part backwards, so the points keep one direction of
  // travel. Where the ring crosses an axis a point is doubled, and the last point equals the
  // first.
  for (int i = 0; i < n; ++i) ring[n + i] = {ring[n - 1 - i].y, ring[n - 1 - i].x};
  for (int i = 0; i < 2 * n; ++i) ring[2 * n + i] = {ring[2 * n - 1 - i].x, -ring[2 * n - 1 - i].y};
  for (int i = 0; i < 4 * n; ++i) ring[4 * n + i] = {-ring[4 * n - 1 - i].x, ring[4 * n - 1 - i].y};
  return 8 * n;
}

bool Writable(const POLYDATAEX* out) { return out && out->Points && out->PolyCounts; }

int Store(POLYDATAEX* out, int n) {
  out->PolyCounts[0] = n;
  return n;
}

i128 Dist2(i64 ax, i64 ay, i64 bx, i64 by) {
  // The difference of two 32-bit coordinates can near 2^32 and its square 2^64, more than a signed
  // 64-bit value holds.
  const i128 dx = ax - bx, dy = ay - by;
  return dx * dx + dy * dy;
}
i128 Dist2(const DRAWPOINT& a, const DRAWPOINT& b) { return Dist2(a.X, a.Y, b.X, b.Y); }

// Projects p onto the circle of radius r around c, rounded half away from 0.
DRAWPOINT Project(const DRAWPOINT& p, const DRAWPOINT& c, long r) {
  const double dx = static_cast<double>(p.X) - c.X, dy = static_cast<double>(p.Y) - c.Y;
  // The 0.001 keeps the division defined when p is the centre, which then maps to itself. With c =
  // (0,0) and r = 10, p = (3,4) lands on (6,8).
  const double f = static_cast<double>(r) / std::sqrt(dx * dx + dy * dy + 0.001);
  return {Hold(static_cast<i64>(std::llround(c.X + dx * f))), Hold(static_cast<i64>(std::llround(c.Y + dy * f)))};
}

// The ring points from the one nearest s to the one nearest e, walking
// the ring backwards; appended to out from index `at`. The new count.
int ArcRing(const DRAWPOINT* R, int N, const DRAWPOINT& s, const DRAWPOINT& e, i128 limit, DRAWPOINT* out, int at) {
  const int m = N > 60 ? 50 : N;
  auto at_ = [&](int i) -> const DRAWPOINT& { return R[i == m ? 0 : i]; };
  int best = -1;
  i128 bestD = limit;
  for (int j = 0; j <= N - 2; ++j) {
    const i128 d = Dist2(s, R[j]);
    if (d < bestD) bestD = d, best = j;
  }
  int i = best <= 0 ? m : best;
  // The walk goes towards lower indices. If s is no farther from point i - 1 than point i is, s
  // already lies past i, and starting at i would step back.
  int first = Dist2(s, at_(i - 1)) <= Dist2(at_(i), at_(i - 1)) ? i - 1 : i;
  if (first == m) first = 0;
  int en = 0;
  bestD = limit;
  for (int j = m - 1; j >= 1; --j) {
    const i128 d = Dist2(e, R[j]);
    if (d <= bestD) bestD = d, en = j;
  }
  const int f = en == m - 1 ? 0 : en + 1;
  // The same test at the other end: f is reached just before en. When e is no farther from f than
  // en is, stopping at f avoids overshooting e.
  int last = Dist2(e, R[f]) <= Dist2(R[en], R[f]) ? f : (f == 0 ? m - 1 : f - 1);
  int n = at;
  if (last <= first) {
    for (int j = first; j >= last; --j) out[n++] = R[j];
  } else {
    // The walk passes index 0 and goes on from m - 1. No index is visited twice, so at most m
    // points are added.
    for (int j = first; j >= 0; --j) out[n++] = R[j];
    for (int j = m - 1; j >= last; --j) out[n++] = R[j];
  }
  return n;
}

// The arc's ends after moving a start or end equal to the centre.
void MirrorEnds(DRAWPOINT* s, const DRAWPOINT& c, DRAWPOINT* e) {
  // An end on the centre has no direction, so it becomes the other end's reflection: centre
  // (10,10) and end (14,10) give start (6,10). The change is written to the caller's points. Both
  // callers return on equal ends first, so the other end is not the centre too.
  if (s->X == c.X && s->Y == c.Y) *s = {Hold(2 * i64(c.X) - e->X), Hold(2 * i64(c.Y) - e->Y)};
  else if (e->X == c.X && e->Y == c.Y) *e = {Hold(2 * i64(c.X) - s->X), Hold(2 * i64(c.Y) - s->Y)};
}

}  // namespace

int BuildCircle(const DRAWPOINT* centre, long r, POLYDATAEX* out) {
  if (!centre || !Writable(out)) return 0;
  DRAWPOINT* p = out->Points;
  if (r <= 0) {
    p[0] = *centre;
    return Store(out, 1);
  }
  if (r == 1) {
    static constexpr int d[5][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}, {0, 1}};
    for (int i = 0; i < 5; ++i) p[i] = {Hold(i64(centre->X) + d[i][0]), Hold(i64(centre->Y) + d[i][1])};
    return Store(out, 5);
  }
  Offset ring[kCirclePoints];
  const int n = Ring(static_cast<double>(r), false, ring);
  for (int i = 0; i < n; ++i)
    p[i] = {Hold(centre->X + static_cast<i64>(ring[i].x)), Hold(centre->Y + static_cast<i64>(ring[i].y))};
  return Store(out, n);
}

int BuildEllipse(const DRAWPOINT* centre, long a, long b, POLYDATAEX* out) {
  if (!centre || !Writable(out)) return 0;
  DRAWPOINT* p = out->Points;
  if (a <= 1) {
    p[0] = *centre;
    return Store(out, 1);
  }
  Offset ring[kCirclePoints];
  const double ra = static_cast<double>(a);
  const int n = Ring(ra, true, ring);
  for (int i = 0; i < n; ++i) {
    // The ring of radius a is scaled by b / a along y: a = 20, b = 10 turns (0,20) into (0,10).
    // The clamp below keeps the 64-bit conversion defined for a huge b.
    const double x = std::trunc(ring[i].x + 0.4), y = std::trunc(ring[i].y * static_cast<double>(b) / ra + 0.4);
    p[i] = {Hold(centre->X + static_cast<i64>(std::clamp(x, -4e18, 4e18))),
            Hold(centre->Y + static_cast<i64>(std::clamp(y, -4e18, 4e18)))};
  }
  return Store(out, n);
}

int BuildArc(DRAWPOINT* start, const DRAWPOINT* centre, DRAWPOINT* end, long r, POLYDATAEX* out) {
  if (!start || !centre || !end || !Writable(out)) return 0;
  DRAWPOINT* p = out->Points;
  if (r <= 1) {
    p[0] = *centre;
    return Store(out, 1);
  }
  // Equal ends give an empty arc of 0 points, not a full circle.
  if (start->X == end->X && start->Y == end->Y) return Store(out, 0);
  MirrorEnds(start, *centre, end);
  DRAWPOINT R[kCirclePoints];
  int32_t count = 0;
  POLYDATAEX ring{};
  ring.Points = R;
  ring.PolyCounts = &count;
  const int N = BuildCircle(centre, r, &ring);
  const DRAWPOINT s = Project(*start, *centre, r), e = Project(*end, *centre, r);
  p[0] = s;
  // Squared distances across the ring reach about 4r², so 10r² leaves both projected ends a
  // nearest point. Start (0,100) and end (-100,0) around (0,0) take ring indices 55 down to 42, 16
  // points with s and e.
  const i128 limit = static_cast<i128>(10) * r * r;
  int n = ArcRing(R, N, s, e, limit, p, 1);
  p[n++] = e;
  return Store(out, n);
}

int BuildEllipseArc(DRAWPOINT* start, const DRAWPOINT* centre, DRAWPOINT* end, long a, long b, POLYDATAEX* out) {
  if (!start || !centre || !end || !Writable(out)) return 0;
  DRAWPOINT* p = out->Points;
  if (a <= 1) {
    p[0] = *centre;
    return Store(out, 1);
  }
  if (start->X == end->X && start->Y == end->Y) return Store(out, 0);
  MirrorEnds(start, *centre, end);
  DRAWPOINT R[kCirclePoints];
  int32_t count = 0;
  POLYDATAEX ring{};
  ring.Points = R;
  ring.PolyCounts = &count;
  const int N = BuildEllipse(centre, a, b, &ring);
  const i128 limit = static_cast<i128>(10) * a * a;
  // Unlike BuildArc, the ends are neither projected nor stored, so the arc consists of ring points
  // alone.
  return Store(out, ArcRing(R, N, *start, *end, limit, p, 0));
}

namespace {

// A one-part polyline of the object for a built ring, with its frame.
struct CircleData {
  DRAWPOINT points[kCirclePoints];
  int32_t count = 0;
  POLYDATAEX data{};
  CircleData(const POLYDATAEX* object, const DRAWPOINT& centre, long r) {
    // The object's other fields go along to the painters. The record points into this struct's own
    // arrays, so a copy of the struct would still refer to the first one. PolyCounts must be set
    // before BuildCircle, which stores the count through it.
    data = *object;
    data.Points = points;
    data.PolyCounts = &count;
    data.Count = 1;
    BuildCircle(&centre, r, &data);
    FRAME f{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int i = 0; i < count; ++i) {
      f.X1 = std::min(f.X1, points[i].X), f.Y1 = std::min(f.Y1, points[i].Y);
      f.X2 = std::max(f.X2, points[i].X), f.Y2 = std::max(f.Y2, points[i].Y);
    }
    data.Border = f;
  }
};

bool HasFirstPoint(const POLYDATAEX* d) {
  return d && d->Points && d->PolyCounts && d->Count > 0 && d->PolyCounts[0] > 0;
}

// The circle of radius r around (x, y) lies wholly outside w × h.
bool Outside(i64 x, i64 y, i64 r, i64 w, i64 h) { return x + r < 0 || x - r >= w || y + r < 0 || y - r >= h; }

i64 PixelRadius(uint32_t radius, float scale) {
  // The division drops its remainder before scaling: radius 1100 at scale 2 gives 4 * 2 = 8
  // pixels.
  return static_cast<i64>(static_cast<double>(radius / 250) * static_cast<double>(scale));
}

}  // namespace

int MetCircle(TPaintMetric* metric, const POLYDATAEX* data, const IMGCIRCLE* circle, float scale) {
  if (!metric || !circle || !HasFirstPoint(data)) return 0;
  PictureView pic;
  if (!ScreenPicture(metric, &pic)) return 0;
  const DRAWPOINT c = data->Points[0];
  const i64 R = std::clamp<i64>(PixelRadius(circle->Radius, scale), 0, INT32_MAX);
  // Thick 2000 gives h = 4, so a radius of 20 pixels is drawn as rings 16 to 24.
  const i64 h = circle->Thick / 500;
  const i64 outer = std::max<i64>(R + h, 1), inner = std::max<i64>(R - h, 1);
  if (Outside(c.X, c.Y, outer, pic.Width, pic.Height)) return 0;
  if (circle->Thick == 0) {
    CircleData disc(data, c, static_cast<long>(R));
    // The circle's record is read as an IMGSQUARE, so the fields MetSquare uses must sit at the
    // same offsets in both types.
    return MetSquare(metric, &disc.data, reinterpret_cast<const IMGSQUARE*>(circle), scale);
  }
  // Rings that cannot reach the picture are left out: those around a
  // centre farther off than their radius (plus a pixel) and those whose
  // polygon (inscribed, its sides within r·(1 - cos 7.5°) + 1 of the
  // circle) passes beyond the farthest corner.
  const double fx = std::max(std::fabs(static_cast<double>(c.X)), std::fabs(static_cast<double>(c.X) - pic.Width));
  const double fy = std::max(std::fabs(static_cast<double>(c.Y)), std::fabs(static_cast<double>(c.Y) - pic.Height));
  const double far = std::hypot(fx, fy) + 2;
  const double nx = std::max({0.0, -static_cast<double>(c.X), static_cast<double>(c.X) - pic.Width});
  const double ny = std::max({0.0, -static_cast<double>(c.Y), static_cast<double>(c.Y) - pic.Height});
  const double near = std::hypot(nx, ny) - 2;
  // For an 800 by 600 picture and the centre at (-100,300), near is about 98 and far about 950.7,
  // so the loop is held to radii 98 to 960.
  const i64 from = std::max<i64>(inner, static_cast<i64>(std::max(0.0, near)));
  const i64 to = std::min<i64>(outer, static_cast<i64>(far / std::cos(kPi / 24)) + 2);
  const bool glass = metric->GetTransparent() <= 99;
  for (i64 i = from; i <= to; ++i) {
    CircleData ring(data, c, static_cast<long>(i));
    const uint32_t thick = i == outer ? 250 : 500;
    if (!glass) {
      IMGLINE line{metric->GetScreenColor(circle->Color), thick};
      ImageThickLine(metric, &ring.data, &line, scale);
    } else {
      IMGLINEGLASS line{circle->Color, thick, 0, 0, metric->GetTransparent()};
      MetThickLineGlass(metric, &ring.data, &line, scale);
    }
  }
  return 1;
}

int pmetCirclePS(TPaintMetric* metric, const POLYDATAEX* data, const IMGCIRCLE* circle, float scale) {
  if (!metric || !circle || !data) return 0;
  const double f = metric->GetDeviceFactorX();
  auto device = [&](uint32_t v) {
    // The scaled value is cut to a whole number before the device factor: 1000 at scale 1.5 and
    // factor 0.25 gives 1500, then 375. The clamp keeps a negative value out of the unsigned
    // conversion.
    const double d = static_cast<double>(static_cast<i64>(static_cast<double>(v) * scale)) * f + 0.5;
    return static_cast<uint32_t>(std::clamp(d, 0.0, static_cast<double>(INT32_MAX)));
  };
  IMGCIRCLE dev{metric->GetPrintColor(circle->Color), device(circle->Thick), device(circle->Radius)};
  if (dev.Radius == 0) return 0;
  if (metric->GetTransparent() <= 99) {
    uint32_t pixel = 0xFFFFFF;
    IMGPOLYGONGLASS glass{dev.Color, 0, 0, metric->GetTransparent()};
    PrepareColor(&pixel, &glass, 0);
    dev.Color = pixel & 0xFFFFFFu;
  }
  return DeviceCircleByNodesPS(metric, data, &dev);
}

int DeviceCircleByNodesPS(TPaintMetric* metric, const POLYDATAEX* data, const IMGCIRCLE* circle) {
  if (!metric || !circle || !data) return 0;
  HDC dc = metric->GetCurrentDC();
  if (!dc) return 0;
  const int32_t* size = metric->GetDrawSize();
  const i64 w = size[0] > 0 ? size[0] : INT32_MAX, h = size[1] > 0 ? size[1] : INT32_MAX;
  const i64 r = circle->Radius, e = circle->Thick / 2 + 1;
  XDrawHandle pen = xwSelectPen(dc, static_cast<int>(std::clamp<uint32_t>(circle->Thick, 1, INT32_MAX)), circle->Color);
  XDrawHandle brush;
  if (circle->Thick != 0) {
    // A ring needs a hollow brush, or Ellipse would paint its inside. Filling the handle by hand
    // lets the same xwUnSelectBrush call serve both cases.
    LOGBRUSH lb{kBsNull, circle->Color, 0};
    brush.created = CreateBrushIndirect(&lb);
    brush.replaced = SelectObject(dc, brush.created);
  } else {
    brush = xwSelectBrush(dc, circle->Color);
  }
  ForEachPart(data, [&](const DRAWPOINT* p, int32_t n) {
    // A closed part repeats its first node at the end; without this its circle would be drawn
    // twice.
    if (n > 1 && p[0].X == p[n - 1].X && p[0].Y == p[n - 1].Y) --n;
    for (int32_t k = 0; k < n; ++k) {
      const i64 x = p[k].X, y = p[k].Y;
      if (Outside(x, y, r + e, w, h)) continue;
      Ellipse(dc, Hold(x - r), Hold(y - r), Hold(x + r), Hold(y + r));
    }
  });
  xwUnSelectBrush(dc, brush);
  xwUnSelectPen(dc, pen);
  return 1;
}

int TestCircle(TPaintMetric* metric, const POLYDATAEX* data, const IMGCIRCLE* circle, float scale) {
  if (!metric || !circle || !HasFirstPoint(data)) return 0;
  const DRAWPOINT c = data->Points[0];
  const i64 R = std::clamp<i64>(PixelRadius(circle->Radius, scale), 0, INT32_MAX);
  // The band is the ring's pixel width as the screen draws it; a ring
  // reaching the window with its band is not left out.
  const i64 band = 2 * static_cast<i64>(circle->Thick / 500);
  // Thick 1000 at scale 3 gives band 4, then 4 * 3 / 2 + 2 = 8 pixels beyond the radius.
  const i64 reach = R + static_cast<i64>(band * std::min(16.0, std::max(1.0, static_cast<double>(scale)))) / 2 + 2;
  if (Outside(c.X, c.Y, reach, metric->GetTestWidth(), metric->GetTestHeight())) return 0;
  CircleData ring(data, c, static_cast<long>(R));
  return TestThickBand(metric, &ring.data, band, scale);
}

int TestPoint(void* context, const POLYDATAEX* data, const char*, float scale) {
  auto* metric = static_cast<TPaintMetric*>(context);
  if (!metric || !data || !data->Points) return 0;
  // Scales around 1 and 2 snap to those values and larger ones stop at 4, so e is 8 pixels at 1.2,
  // 16 at 2.2, 24 at 3 and 32 at 6.
  double s = scale;
  if (s > 0.7 && s <= 1.4) s = 1.0;
  else if (s > 1.4 && s < 2.4) s = 2.0;
  else if (s > 4.0) s = 4.0;
  const i64 e = static_cast<i64>(s * 8.0 + 0.5);
  const i64 x = data->Points[0].X, y = data->Points[0].Y;
  return x + e >= 0 && x - e <= metric->GetTestWidth() && y + e >= 0 && y - e <= metric->GetTestHeight() ? 1 : 0;
}

}  // namespace kst
