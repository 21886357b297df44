// GEOS as the judge of the zone builders and point-in-polygon testers:
// buffers, one-sided buffers, offset curves, areas, Hausdorff distances and
// prepared containment, with x = east (our Y) and y = north (our X). Where
// GEOS is not installed, Available() is false and the tests skip.
#ifndef KST_TESTS_GEOMETRY_GEOS_ORACLE_H
#define KST_TESTS_GEOMETRY_GEOS_ORACLE_H

#include <memory>
#include <vector>

#include "kstdefs.h"

namespace kst::test {

using Ring = std::vector<DOUBLEPOINT>;

class GeosOracle {
 public:
  GeosOracle();
  ~GeosOracle();
  static bool Available();

  // Geometries are opaque handles owned by the oracle until it goes.
  using Geom = void*;
  Geom Line(const Ring& points);
  // Shell and holes (each closed).
  Geom Polygon(const std::vector<Ring>& rings);
  // Round caps and joins with quadrant segments (not round: flat caps and
  // mitred joins, or bevelled ones); single side: positive width on the
  // left of the line (GEOS's rule), negative on the right.
  Geom Buffer(Geom g, double width, int quadsegs, bool singleSided = false, bool round = true,
              double mitre = 3.0, bool bevel = false);
  Geom OffsetCurve(Geom g, double width, int quadsegs);
  double Area(Geom g);
  double Hausdorff(Geom a, Geom b, double densify);
  double Length(Geom g);
  // Prepared containment of many points.
  std::vector<char> Contains(Geom area, const std::vector<DOUBLEPOINT>& points);
  // For each point: 1 when it lies within d of the boundary of g.
  std::vector<char> NearBoundary(Geom g, const std::vector<DOUBLEPOINT>& points, double d);
  int NumGeometries(Geom g);
  int NumInteriorRings(Geom g);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kst::test

#endif
