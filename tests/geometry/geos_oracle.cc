/*
 * Builds and measures reference geometry with GEOS for tests, behind handles that do not expose
 * GEOS types. One private context serves all calls, and each geometry handed out is recorded
 * there, so a handle stays usable until its oracle is destroyed and callers must not free it.
 * Points are swapped on the way in, because a metric's X is north while GEOS takes x as east.
 * Built without GEOS, the same methods return null, zero or empty results, so a test has to ask
 * Available() before it relies on them.
 */
#include "geometry/geos_oracle.h"

#ifdef KST_HAVE_GEOS
#include <geos_c.h>
#endif

namespace kst::test {

#ifdef KST_HAVE_GEOS

struct GeosOracle::Impl {
  GEOSContextHandle_t ctx = GEOS_init_r();
  std::vector<GEOSGeometry*> owned;
  // The geometries go first because destroying them still needs the context, which is finished
  // last.
  ~Impl() {
    for (GEOSGeometry* g : owned) GEOSGeom_destroy_r(ctx, g);
    GEOS_finish_r(ctx);
  }
  // Takes ownership of a GEOS result; a null from a failed call is passed through to the caller
  // and not recorded.
  GEOSGeometry* Keep(GEOSGeometry* g) {
    if (g) owned.push_back(g);
    return g;
  }
  // The point {X 3, Y 7} becomes (7, 3) in GEOS. The sequence is not closed here and belongs to
  // the geometry created from it.
  GEOSCoordSequence* Seq(const Ring& points) {
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(ctx, unsigned(points.size()), 2);
    for (size_t i = 0; i < points.size(); ++i) GEOSCoordSeq_setXY_r(ctx, s, unsigned(i), points[i].Y, points[i].X);
    return s;
  }
};

GeosOracle::GeosOracle() : impl_(std::make_unique<Impl>()) {}
GeosOracle::~GeosOracle() = default;
bool GeosOracle::Available() { return true; }

GeosOracle::Geom GeosOracle::Line(const Ring& points) {
  return impl_->Keep(GEOSGeom_createLineString_r(impl_->ctx, impl_->Seq(points)));
}

// The first ring is the shell and the rest are holes, so the list must not be empty, and each ring
// must already repeat its first point at the end. The polygon takes over the rings, so only the
// polygon is kept.
GeosOracle::Geom GeosOracle::Polygon(const std::vector<Ring>& rings) {
  GEOSGeometry* shell = GEOSGeom_createLinearRing_r(impl_->ctx, impl_->Seq(rings[0]));
  std::vector<GEOSGeometry*> holes;
  for (size_t i = 1; i < rings.size(); ++i) holes.push_back(GEOSGeom_createLinearRing_r(impl_->ctx, impl_->Seq(rings[i])));
  return impl_->Keep(GEOSGeom_createPolygon_r(impl_->ctx, shell, holes.data(), unsigned(holes.size())));
}

GeosOracle::Geom GeosOracle::Buffer(Geom g, double width, int quadsegs, bool singleSided, bool round, double mitre,
                                    bool bevel) {
  GEOSBufferParams* p = GEOSBufferParams_create_r(impl_->ctx);
  GEOSBufferParams_setEndCapStyle_r(impl_->ctx, p, round ? GEOSBUF_CAP_ROUND : GEOSBUF_CAP_FLAT);
  // The bevel flag counts only when round is false, and the mitre limit matters only for mitre
  // joins.
  GEOSBufferParams_setJoinStyle_r(impl_->ctx, p,
                                  round ? GEOSBUF_JOIN_ROUND : bevel ? GEOSBUF_JOIN_BEVEL : GEOSBUF_JOIN_MITRE);
  GEOSBufferParams_setMitreLimit_r(impl_->ctx, p, mitre);
  // Segments per quarter circle: 8 draws a full round cap or join circle with 32 segments.
  GEOSBufferParams_setQuadrantSegments_r(impl_->ctx, p, quadsegs);
  // With a single side, the sign of width picks it: positive is left of the line's direction, so
  // west of a line running north.
  GEOSBufferParams_setSingleSided_r(impl_->ctx, p, singleSided ? 1 : 0);
  GEOSGeometry* out = GEOSBufferWithParams_r(impl_->ctx, static_cast<GEOSGeometry*>(g), p, width);
  GEOSBufferParams_destroy_r(impl_->ctx, p);
  return impl_->Keep(out);
}

GeosOracle::Geom GeosOracle::OffsetCurve(Geom g, double width, int quadsegs) {
  // With round joins the mitre limit of 3.0 has no effect.
  return impl_->Keep(
      GEOSOffsetCurve_r(impl_->ctx, static_cast<GEOSGeometry*>(g), width, quadsegs, GEOSBUF_JOIN_ROUND, 3.0));
}

double GeosOracle::Area(Geom g) {
  double a = 0;
  GEOSArea_r(impl_->ctx, static_cast<GEOSGeometry*>(g), &a);
  return a;
}

double GeosOracle::Length(Geom g) {
  double a = 0;
  GEOSLength_r(impl_->ctx, static_cast<GEOSGeometry*>(g), &a);
  return a;
}

double GeosOracle::Hausdorff(Geom a, Geom b, double densify) {
  double d = 0;
  // Densify is the fraction by which segments are subdivided: 0.25 splits each into four, so
  // distances between vertices are sampled too.
  GEOSHausdorffDistanceDensify_r(impl_->ctx, static_cast<GEOSGeometry*>(a), static_cast<GEOSGeometry*>(b), densify,
                                 &d);
  return d;
}

std::vector<char> GeosOracle::Contains(Geom area, const std::vector<DOUBLEPOINT>& points) {
  const GEOSPreparedGeometry* prep = GEOSPrepare_r(impl_->ctx, static_cast<GEOSGeometry*>(area));
  std::vector<char> out;
  out.reserve(points.size());
  for (const DOUBLEPOINT& p : points) {
    GEOSGeometry* pt = GEOSGeom_createPointFromXY_r(impl_->ctx, p.Y, p.X);
    // A point exactly on the boundary is not contained and gives 0; so does a GEOS error, which
    // returns 2.
    out.push_back(GEOSPreparedContains_r(impl_->ctx, prep, pt) == 1 ? 1 : 0);
    GEOSGeom_destroy_r(impl_->ctx, pt);
  }
  GEOSPreparedGeom_destroy_r(impl_->ctx, prep);
  return out;
}

std::vector<char> GeosOracle::NearBoundary(Geom g, const std::vector<DOUBLEPOINT>& points, double d) {
  // For a polygon this is its rings, holes included, so points on either side count as near; for
  // an open line it is just the two end points.
  GEOSGeometry* boundary = GEOSBoundary_r(impl_->ctx, static_cast<GEOSGeometry*>(g));
  const GEOSPreparedGeometry* prep = GEOSPrepare_r(impl_->ctx, boundary);
  std::vector<char> out;
  out.reserve(points.size());
  for (const DOUBLEPOINT& p : points) {
    GEOSGeometry* pt = GEOSGeom_createPointFromXY_r(impl_->ctx, p.Y, p.X);
    out.push_back(GEOSPreparedDistanceWithin_r(impl_->ctx, prep, pt, d) == 1 ? 1 : 0);
    GEOSGeom_destroy_r(impl_->ctx, pt);
  }
  // The prepared geometry refers to the boundary without owning it, so it is destroyed first.
  GEOSPreparedGeom_destroy_r(impl_->ctx, prep);
  GEOSGeom_destroy_r(impl_->ctx, boundary);
  return out;
}

int GeosOracle::NumGeometries(Geom g) { return GEOSGetNumGeometries_r(impl_->ctx, static_cast<GEOSGeometry*>(g)); }

int GeosOracle::NumInteriorRings(Geom g) {
  return GEOSGetNumInteriorRings_r(impl_->ctx, static_cast<GEOSGeometry*>(g));
}

#else

// The empty type still has to be complete for the destructor of impl_, which stays null in this
// build.
struct GeosOracle::Impl {};
GeosOracle::GeosOracle() = default;
GeosOracle::~GeosOracle() = default;
bool GeosOracle::Available() { return false; }
GeosOracle::Geom GeosOracle::Line(const Ring&) { return nullptr; }
GeosOracle::Geom GeosOracle::Polygon(const std::vector<Ring>&) { return nullptr; }
GeosOracle::Geom GeosOracle::Buffer(Geom, double, int, bool, bool, double, bool) { return nullptr; }
GeosOracle::Geom GeosOracle::OffsetCurve(Geom, double, int) { return nullptr; }
double GeosOracle::Area(Geom) { return 0; }
double GeosOracle::Hausdorff(Geom, Geom, double) { return 0; }
double GeosOracle::Length(Geom) { return 0; }
std::vector<char> GeosOracle::Contains(Geom, const std::vector<DOUBLEPOINT>&) { return {}; }
std::vector<char> GeosOracle::NearBoundary(Geom, const std::vector<DOUBLEPOINT>&, double) { return {}; }
int GeosOracle::NumGeometries(Geom) { return 0; }
int GeosOracle::NumInteriorRings(Geom) { return 0; }

#endif

}  // namespace kst::test
