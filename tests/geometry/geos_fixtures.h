// Test-side helpers shared by the geometry tests that take GEOS as the
// judge: a GEOS context, random star polygons with holes (holes cut out by
// GEOSDifference_r and checked with GEOSisValid_r), and conversions between
// GEOS geometries and metrics. GEOS works with x = east, y = north; a
// metric's X is north and its Y east, so x = Y and y = X.
#ifndef KST_TESTS_GEOMETRY_GEOS_FIXTURES_H
#define KST_TESTS_GEOMETRY_GEOS_FIXTURES_H

#if KST_HAVE_GEOS
#define GEOS_USE_ONLY_R_API
#include <geos_c.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "objects/kst_dataedit.h"
#include "objects/kst_objdesc.h"

namespace kst::test::geos {

using Ring = std::vector<DOUBLEPOINT>;  // metric points (X north, Y east)

class Context {
 public:
  Context() : h_(GEOS_init_r()) {}
  ~Context() { GEOS_finish_r(h_); }
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  GEOSContextHandle_t get() const { return h_; }

 private:
  GEOSContextHandle_t h_;
};

struct GeomDeleter {
  GEOSContextHandle_t h;
  void operator()(GEOSGeometry* g) const {
    if (g) GEOSGeom_destroy_r(h, g);
  }
};
using Geom = std::unique_ptr<GEOSGeometry, GeomDeleter>;

inline Geom Own(const Context& c, GEOSGeometry* g) { return Geom(g, GeomDeleter{c.get()}); }

inline GEOSCoordSequence* Sequence(const Context& c, const Ring& r, bool close) {
  const size_t n = r.size() + (close && !r.empty() && (r.front().X != r.back().X || r.front().Y != r.back().Y));
  GEOSCoordSequence* s = GEOSCoordSeq_create_r(c.get(), unsigned(n), 2);
  for (size_t i = 0; i < n; ++i) {
    const DOUBLEPOINT& p = r[i % r.size()];
    GEOSCoordSeq_setXY_r(c.get(), s, unsigned(i), p.Y, p.X);
  }
  return s;
}

inline Geom Polygon(const Context& c, const Ring& shell, const std::vector<Ring>& holes = {}) {
  GEOSGeometry* outer = GEOSGeom_createLinearRing_r(c.get(), Sequence(c, shell, true));
  std::vector<GEOSGeometry*> inner;
  for (const Ring& h : holes) inner.push_back(GEOSGeom_createLinearRing_r(c.get(), Sequence(c, h, true)));
  return Own(c, GEOSGeom_createPolygon_r(c.get(), outer, inner.data(), unsigned(inner.size())));
}

inline Geom Line(const Context& c, const Ring& points) {
  return Own(c, GEOSGeom_createLineString_r(c.get(), Sequence(c, points, false)));
}

// A multipolygon of parts, each a shell with its holes.
inline Geom MultiPolygon(const Context& c, const std::vector<std::vector<Ring>>& parts) {
  std::vector<GEOSGeometry*> polys;
  for (const auto& p : parts) {
    if (p.empty()) continue;
    polys.push_back(Polygon(c, p[0], std::vector<Ring>(p.begin() + 1, p.end())).release());
  }
  return Own(c, GEOSGeom_createCollection_r(c.get(), GEOS_MULTIPOLYGON, polys.data(), unsigned(polys.size())));
}

inline Geom MultiLine(const Context& c, const std::vector<Ring>& lines) {
  std::vector<GEOSGeometry*> parts;
  for (const Ring& l : lines) parts.push_back(Line(c, l).release());
  return Own(c, GEOSGeom_createCollection_r(c.get(), GEOS_MULTILINESTRING, parts.data(), unsigned(parts.size())));
}

inline Ring RingPoints(const Context& c, const GEOSGeometry* ring) {
  Ring out;
  const GEOSCoordSequence* s = GEOSGeom_getCoordSeq_r(c.get(), ring);
  unsigned n = 0;
  GEOSCoordSeq_getSize_r(c.get(), s, &n);
  for (unsigned i = 0; i < n; ++i) {
    double x, y;
    GEOSCoordSeq_getXY_r(c.get(), s, i, &x, &y);
    out.push_back(DOUBLEPOINT{y, x});
  }
  return out;
}

// The rings of a polygon: shell first, then its holes.
inline std::vector<Ring> PolygonRings(const Context& c, const GEOSGeometry* polygon) {
  std::vector<Ring> out{RingPoints(c, GEOSGetExteriorRing_r(c.get(), polygon))};
  const int holes = GEOSGetNumInteriorRings_r(c.get(), polygon);
  for (int i = 0; i < holes; ++i) out.push_back(RingPoints(c, GEOSGetInteriorRingN_r(c.get(), polygon, i)));
  return out;
}

// A metric of the rings: the first as the main contour, the rest subobjects.
inline void ToMetric(const std::vector<Ring>& rings, TDataEdit& out, bool close = true) {
  out.Create(int(kIdDouble2), 0);
  for (size_t i = 0; i < rings.size(); ++i) {
    const int n = i == 0 ? 0 : out.CreateSubject();
    for (const DOUBLEPOINT& p : rings[i]) out.AppendPointSubject(n, p.X, p.Y);
    if (close && !rings[i].empty() && (rings[i].front().X != rings[i].back().X || rings[i].front().Y != rings[i].back().Y))
      out.AppendPointSubject(n, rings[i].front().X, rings[i].front().Y);
  }
}

inline std::vector<Ring> FromMetric(TDataEdit& m) {
  std::vector<Ring> out;
  for (int n = 0; n <= m.SubjectCount(); ++n) {
    Ring r;
    const int count = m.SubjectPointCount(n);
    for (int k = 1; k <= count; ++k) {
      DOUBLEPOINT p{};
      m.PointXY(k, n, p.X, p.Y);
      r.push_back(p);
    }
    out.push_back(r);
  }
  return out;
}

// A star of n vertices around (cx, cy): radii between 0.5 and 1 of r.
inline Ring Star(std::mt19937& rng, int n, double cx, double cy, double r) {
  std::uniform_real_distribution<double> radius(0.5, 1.0), jitter(-0.3, 0.3);
  Ring out;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * (i + jitter(rng)) / n, q = r * radius(rng);
    out.push_back(DOUBLEPOINT{cx + q * std::cos(a), cy + q * std::sin(a)});
  }
  out.push_back(out.front());
  return out;
}

// A star polygon of n vertices with up to `holes` smaller stars cut out of
// it (GEOSDifference_r); null when GEOS does not find the result valid.
inline Geom StarWithHoles(const Context& c, std::mt19937& rng, int n, double cx, double cy, double r, int holes) {
  Geom g = Polygon(c, Star(rng, n, cx, cy, r));
  std::uniform_real_distribution<double> offset(-0.25 * r, 0.25 * r);
  for (int i = 0; i < holes; ++i) {
    Geom h = Polygon(c, Star(rng, std::max(4, n / 4), cx + offset(rng), cy + offset(rng), 0.2 * r));
    Geom d = Own(c, GEOSDifference_r(c.get(), g.get(), h.get()));
    if (!d || GEOSGeomTypeId_r(c.get(), d.get()) != GEOS_POLYGON) continue;
    g = std::move(d);
  }
  if (GEOSisValid_r(c.get(), g.get()) != 1) return Geom(nullptr, GeomDeleter{c.get()});
  return g;
}

inline std::string Wkt(const Context& c, const GEOSGeometry* g) {
  GEOSWKTWriter* w = GEOSWKTWriter_create_r(c.get());
  GEOSWKTWriter_setTrim_r(c.get(), w, 1);
  char* s = GEOSWKTWriter_write_r(c.get(), w, g);
  std::string out = s ? s : "";
  GEOSFree_r(c.get(), s);
  GEOSWKTWriter_destroy_r(c.get(), w);
  return out;
}

inline double Area(const Context& c, const GEOSGeometry* g) {
  double a = 0;
  GEOSArea_r(c.get(), g, &a);
  return a;
}

inline double Length(const Context& c, const GEOSGeometry* g) {
  double l = 0;
  GEOSLength_r(c.get(), g, &l);
  return l;
}

// Number of polygons (or lines) in a result: 0 when empty.
inline int Pieces(const Context& c, const GEOSGeometry* g) {
  if (GEOSisEmpty_r(c.get(), g)) return 0;
  const int type = GEOSGeomTypeId_r(c.get(), g);
  if (type == GEOS_POLYGON || type == GEOS_LINESTRING) return 1;
  int count = 0;
  for (int i = 0; i < GEOSGetNumGeometries_r(c.get(), g); ++i) count += Pieces(c, GEOSGetGeometryN_r(c.get(), g, i));
  return count;
}

// Only the polygons (or only the lines) of a result, as one collection.
inline Geom OnlyType(const Context& c, const GEOSGeometry* g, int type) {
  std::vector<GEOSGeometry*> kept;
  auto walk = [&](auto&& self, const GEOSGeometry* x) -> void {
    const int t = GEOSGeomTypeId_r(c.get(), x);
    if (t == type) {
      kept.push_back(GEOSGeom_clone_r(c.get(), x));
    } else if (t >= GEOS_MULTIPOINT) {
      for (int i = 0; i < GEOSGetNumGeometries_r(c.get(), x); ++i) self(self, GEOSGetGeometryN_r(c.get(), x, i));
    }
  };
  walk(walk, g);
  const int multi = type == GEOS_POLYGON ? GEOS_MULTIPOLYGON : GEOS_MULTILINESTRING;
  return Own(c, GEOSGeom_createCollection_r(c.get(), multi, kept.data(), unsigned(kept.size())));
}

}  // namespace kst::test::geos

#endif  // KST_HAVE_GEOS
#endif
