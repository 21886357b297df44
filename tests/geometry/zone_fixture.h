// Helpers of the zone tests: objects filled with plane points, their
// contours read back, and the chord that sets the builders' arc step.
#ifndef KST_TESTS_GEOMETRY_ZONE_FIXTURE_H
#define KST_TESTS_GEOMETRY_ZONE_FIXTURE_H

#include <cmath>
#include <vector>

#include "geometry/geos_oracle.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_objmetric.h"

namespace kst::test {

inline constexpr double kZonePi = 3.14159265358979323846;

// The subobjects of an object as rings of plane points.
inline std::vector<Ring> Contours(TObjectInfo& info) {
  std::vector<Ring> out;
  for (int n = 0; n < info.PolyCount(); ++n) {
    Ring ring;
    for (int k = 1; k <= info.PointCount(n); ++k) {
      DOUBLEPOINT p{};
      info.GetPlanePoint(p, k, n);
      ring.push_back(p);
    }
    out.push_back(ring);
  }
  return out;
}

inline void Fill(TObjectInfo& info, const Ring& points) {
  info.CreateObject(nullptr, 1, int(kIdDouble2), 0);
  for (const DOUBLEPOINT& p : points) info.AppendPointPlane(p.X, p.Y, 0);
}

// The chord that makes the builder's arc step a quarter circle over q.
inline double ChordFor(double r, int q) { return 2 * r * std::sin(kZonePi / (4 * q)); }

}  // namespace kst::test

#endif
