// Areas of metrics on the ellipsoid, judged against GeographicLib's
// geodesic polygon areas.
#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>
#include <cmath>
#include <vector>

#include "objects/kst_dataedit.h"
#include "objects/kst_mapplane.h"

namespace kst {
namespace {

// Checks the real area of geodetic contours and the projection steps around it. Quad builds a ring
// in degrees, which goes to Geodesic for the reference area and through Radians into a metric
// record for the code under test. Geographic supplies the map plane and the transformation both
// area methods work with. The last two tests cover the choice of an object's own axis meridian and
// the conversion of records to plane coordinates.
constexpr double kDeg = M_PI / 180;

// A latitude/longitude quadrangle (degrees), its sides densified to about
// 1 km, running counter-clockwise or clockwise.
std::vector<DOUBLEPOINT> Quad(double b1, double l1, double b2, double l2, bool clockwise) {
  std::vector<DOUBLEPOINT> corners{{b1, l1}, {b1, l2}, {b2, l2}, {b2, l1}, {b1, l1}};
  if (clockwise) corners = {{b1, l1}, {b2, l1}, {b2, l2}, {b1, l2}, {b1, l1}};
  std::vector<DOUBLEPOINT> out;
  for (size_t i = 0; i + 1 < corners.size(); ++i) {
    const auto &a = corners[i], &b = corners[i + 1];
    // GeographicLib joins points by geodesics, which leave the parallel, so the sides need dense
    // points for both areas to describe the same figure. One degree counts as 111 km, shortened by
    // the cosine of the latitude for longitude: 0.8 degrees at latitude 50 is about 57.1 km, hence
    // 58 steps.
    double km = std::hypot((b.X - a.X) * 111.0, (b.Y - a.Y) * 111.0 * std::cos(a.X * kDeg));
    int steps = std::max(1, int(std::ceil(km)));
    // Each side omits its end point, which the next side adds as its start; the closing point is
    // added after the loop.
    for (int k = 0; k < steps; ++k) {
      double t = double(k) / steps;
      out.push_back({a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y)});
    }
  }
  out.push_back(out.front());
  return out;
}

double Geodesic(const std::vector<DOUBLEPOINT>& ring) {
  GeographicLib::PolygonArea poly(GeographicLib::Geodesic::WGS84());
  // The repeated closing point is left out because PolygonArea closes the ring itself.
  for (size_t i = 0; i + 1 < ring.size(); ++i) poly.AddPoint(ring[i].X, ring[i].Y);
  double perimeter, area;
  // The second flag asks for a signed area, negative for a clockwise ring, so callers take the
  // absolute value.
  poly.Compute(false, true, perimeter, area);
  return area;
}

TDataEdit Radians(const std::vector<std::vector<DOUBLEPOINT>>& rings) {
  TDataEdit e;
  e.Create(kIdDouble2, 0);
  for (size_t i = 0; i < rings.size(); ++i) {
    if (i) e.CreateSubject();
    for (auto& p : rings[i]) e.AppendPointSubject(int(i), p.X * kDeg, p.Y * kDeg);
  }
  return e;
}

// Owns the transformation that m.Translate points to, so m and anything borrowing t must not be
// used after this object is gone.
struct Geographic {
  Geographic() : t(metricgeo::New()) {
    m.IsGeo = 1;
    m.IsRealGeo = 1;
    m.MapType = 16;
    m.Translate = t;
  }
  ~Geographic() { metricgeo::Delete(t); }
  TTranslate* t;
  MetricMapPlane m;
};

TEST(DataArea, GeodeticObjectsMatchGeodesicAreas) {
  Geographic g;
  struct {
    double b1, l1, b2, l2, tolerance;
  } cases[] = {
      {50, 10, 50.6, 10.8, 1e-4},  // under 1 degree
      {50, 10, 52, 14, 5e-4},      // 4 degrees wide
      {-35, 140, -33, 145, 5e-4},  // 5 degrees, southern hemisphere
      {10, 20, 12, 32, 5e-4},      // 12 degrees: cut into strips
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.l2 - c.l1);
    auto ring = Quad(c.b1, c.l1, c.b2, c.l2, false);
    double want = std::fabs(Geodesic(ring));
    for (int projection : {33, 1}) {
      g.m.MaterialProjection = projection;
      TDataEdit e = Radians({ring});
      EXPECT_NEAR(e.SquareRealByZone(g.m, nullptr), want, want * c.tolerance) << projection;
    }
    // Either running direction gives the area.
    TDataEdit cw = Radians({Quad(c.b1, c.l1, c.b2, c.l2, true)});
    // The plane still has projection 1 from the last pass of the loop above.
    EXPECT_NEAR(cw.SquareRealByZone(g.m, nullptr), want, want * c.tolerance);
  }
}

TEST(DataArea, HolesTextsAndMissingMaps) {
  Geographic g;
  auto outer = Quad(40, 10, 41, 11, false);
  auto hole = Quad(40.2, 10.2, 40.4, 10.4, true);
  // The hole runs clockwise and its signed area is negative, so each ring is made positive before
  // subtracting.
  double want = std::fabs(Geodesic(outer)) - std::fabs(Geodesic(hole));
  TDataEdit e = Radians({outer, hole});
  EXPECT_NEAR(e.SquareReal(g.m, nullptr, -1), want, want * 1e-4);
  EXPECT_NEAR(e.SquareRealByZone(g.m, nullptr), want, want * 1e-4);
  // One subobject alone is always added.
  EXPECT_NEAR(e.SquareReal(g.m, nullptr, 1), std::fabs(Geodesic(hole)), 1e-4 * std::fabs(Geodesic(hole)));
  TDataEdit t;
  // The same contour as outer, but created with 1 as the second argument instead of 0, measures
  // exactly zero.
  t.Create(kIdDouble2, 1);
  for (auto& p : outer) t.AppendPoint(p.X * kDeg, p.Y * kDeg);
  EXPECT_EQ(t.SquareReal(g.m, nullptr, -1), 0.0);
  // Without the vector map a map handle gives nothing.
  EXPECT_EQ(e.SquareReal(static_cast<TMap*>(nullptr), 1, nullptr, -1), 0.0);
  // The strip algorithm of an object 2 degrees wide is the direct one.
  TDataEdit two = Radians({Quad(40, 10, 41, 12, false)});
  EXPECT_DOUBLE_EQ(two.SquareRealByZone(g.m, nullptr), two.SquareReal(g.m, nullptr, -1));
}

TEST(DataArea, OwnPlaneNearTheAxisMeridian) {
  Geographic g;
  g.m.MapType = 1;
  g.m.AxisMeridian = 10 * kDeg;
  TTranslate* local = metricgeo::New();
  TDataEdit near = Radians({Quad(50, 10.5, 51, 11.5, false)});
  // The object is centred on 11 degrees, 1 degree from the axis, so the map's own plane serves and
  // the result is 0.
  EXPECT_EQ(near.SetTranslate(g.m, nullptr, local), 0);
  TDataEdit far = Radians({Quad(50, 12.5, 51, 13.5, false)});
  // Centred on 13 degrees, 3 away from the axis, the object gets its own plane: the result is 1
  // and local takes the middle meridian, (12.5 + 13.5) / 2.
  EXPECT_EQ(far.SetTranslate(g.m, nullptr, local), 1);
  EXPECT_NEAR(metricgeo::AxisMeridian(local), 13 * kDeg, 1e-12);
  g.m.IsGeo = 0;
  EXPECT_EQ(far.SetTranslate(g.m, nullptr, local), 0);
  metricgeo::Delete(local);
}

TEST(DataArea, LoadDataPlane) {
  TDataEdit src;
  src.Create(kIdLong2, 0);
  src.AppendPoint(10, 20);
  Geographic g;
  MetricMapPlane m;
  m.Translate = g.t;
  m.OriginX = 5;
  m.OriginY = 6;
  m.Unit = 0.5;
  m.ZeroX = 1000;
  m.ZeroY = 2000;
  TDataEdit e;
  ASSERT_EQ(e.LoadDataPlane(src.Metric(), 0, &m), 1);
  EXPECT_EQ(e.Kind(), kIdLong2);
  // The origin is added before scaling: (10 + 5) * 0.5 + 1000 = 1007.5, and for Y (20 + 6) * 0.5 +
  // 2000 = 2013.
  EXPECT_EQ(e.XNDouble(1), 1008.0);  // 1007.5 stored as an integer
  EXPECT_EQ(e.YNDouble(1), 2013.0);
  m.IsRealMetric = 1;
  ASSERT_EQ(e.LoadDataPlane(src.Metric(), 0, &m), 1);
  // With IsRealMetric set the coordinates are taken as they are, without origin, unit or zero
  // point.
  EXPECT_EQ(e.XNDouble(1), 10.0);
  // Geodetic records are projected with the map's transformation.
  TDataEdit geo;
  geo.Create(kIdDouble2, 0);
  geo.AppendPoint(0.9, 0.2);
  m.IsRealGeo = 1;
  m.OriginX = m.OriginY = 0;
  ASSERT_EQ(e.LoadDataPlane(geo.Metric(), 0, &m), 1);
  double x, y;
  metricgeo::BL2XY(g.t, 0.9, 0.2, x, y);
  // Unit and the zero point are still set from above, yet the result is exactly what BL2XY gives.
  EXPECT_EQ(e.XNDouble(1), x);
  EXPECT_EQ(e.YNDouble(1), y);
  EXPECT_EQ(e.LoadDataPlane(nullptr, 0, &m), 0);
}

}  // namespace
}  // namespace kst
