// GEOS as the judge of shared boundaries and distances in the document's
// geometric search tests, where it is installed (KST_HAVE_GEOS).
#ifndef KST_TESTS_DOCUMENT_GEOS_PATHS_H
#define KST_TESTS_DOCUMENT_GEOS_PATHS_H

#include <cstdint>
#include <utility>
#include <vector>

#include "kstdefs.h"

#ifdef KST_HAVE_GEOS
#include <geos_c.h>

namespace kst {

class Geos {
 public:
  Geos() : h_(GEOS_init_r()) {}
  ~Geos() {
    for (GEOSGeometry* g : owned_) GEOSGeom_destroy_r(h_, g);
    GEOS_finish_r(h_);
  }
  // A contour as a line string (GEOS x = our Y, y = our X).
  GEOSGeometry* Line(const std::vector<int32_t>& xy) {
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(h_, unsigned(xy.size() / 2), 2);
    for (unsigned i = 0; i < xy.size() / 2; ++i) GEOSCoordSeq_setXY_r(h_, s, i, xy[2 * i + 1], xy[2 * i]);
    return Own(GEOSGeom_createLineString_r(h_, s));
  }
  double Distance(GEOSGeometry* g, double x, double y) {
    GEOSGeometry* p = Own(GEOSGeom_createPointFromXY_r(h_, y, x));
    double d = -1;
    GEOSDistance_r(h_, g, p, &d);
    return d;
  }
  // The end points (our X, Y) of the paths the two lines share, in either
  // direction.
  std::vector<std::pair<DOUBLEPOINT, DOUBLEPOINT>> SharedPaths(GEOSGeometry* a, GEOSGeometry* b) {
    std::vector<std::pair<DOUBLEPOINT, DOUBLEPOINT>> paths;
    GEOSGeometry* shared = Own(GEOSSharedPaths_r(h_, a, b));
    for (int part = 0; shared && part < GEOSGetNumGeometries_r(h_, shared); ++part) {
      const GEOSGeometry* lines = GEOSGetGeometryN_r(h_, shared, part);
      for (int i = 0; i < GEOSGetNumGeometries_r(h_, lines); ++i) {
        const GEOSGeometry* line = GEOSGetGeometryN_r(h_, lines, i);
        const GEOSCoordSequence* s = GEOSGeom_getCoordSeq_r(h_, line);
        unsigned n = 0;
        GEOSCoordSeq_getSize_r(h_, s, &n);
        double x1, y1, x2, y2;
        GEOSCoordSeq_getXY_r(h_, s, 0, &y1, &x1);
        GEOSCoordSeq_getXY_r(h_, s, n - 1, &y2, &x2);
        paths.push_back({DOUBLEPOINT{x1, y1}, DOUBLEPOINT{x2, y2}});
      }
    }
    return paths;
  }

 private:
  GEOSGeometry* Own(GEOSGeometry* g) {
    if (g) owned_.push_back(g);
    return g;
  }
  GEOSContextHandle_t h_;
  std::vector<GEOSGeometry*> owned_;
};

}  // namespace kst
#endif

#endif
