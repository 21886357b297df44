// The comparison of a result with its GEOS reference shared by the union,
// remainder and line-cut tests: the area of the symmetric difference within
// the tolerance times the perimeters, the Hausdorff distance of the
// boundaries within twice the tolerance, the piece count, and validity.
#ifndef KST_TESTS_GEOMETRY_GEOS_COMPARE_H
#define KST_TESTS_GEOMETRY_GEOS_COMPARE_H

#include <gtest/gtest.h>

#include <string>

#include "geometry/geos_fixtures.h"

#if KST_HAVE_GEOS

namespace kst::test::geos {

inline void ExpectValid(const Context& c, const GEOSGeometry* g, const std::string& label) {
  char* reason = GEOSisValidReason_r(c.get(), g);
  EXPECT_EQ(GEOSisValid_r(c.get(), g), 1) << label << ": " << (reason ? reason : "") << "\n" << Wkt(c, g);
  GEOSFree_r(c.get(), reason);
}

inline void ExpectSame(const Context& c, const GEOSGeometry* ours, const GEOSGeometry* ref, double tol,
                       const std::string& label) {
  GEOSContextHandle_t h = c.get();
  const double perimeters = Length(c, ours) + Length(c, ref);
  Geom sym = Own(c, GEOSSymDifference_r(h, ours, ref));
  ASSERT_TRUE(sym) << label;
  EXPECT_LE(Area(c, sym.get()), 2 * tol * perimeters + 1e-9 * Area(c, ref)) << label;
  EXPECT_EQ(Pieces(c, ours), Pieces(c, ref)) << label << "\nours " << Wkt(c, ours) << "\nGEOS " << Wkt(c, ref);
  if (!GEOSisEmpty_r(h, ours) && !GEOSisEmpty_r(h, ref)) {
    Geom b1 = Own(c, GEOSBoundary_r(h, ours)), b2 = Own(c, GEOSBoundary_r(h, ref));
    double d = 0;
    GEOSHausdorffDistance_r(h, b1.get(), b2.get(), &d);
    EXPECT_LE(d, 2 * tol) << label;
  }
}

}  // namespace kst::test::geos

#endif  // KST_HAVE_GEOS
#endif
