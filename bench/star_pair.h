// Two overlapping star polygons for the overlay benchmarks (cut, union,
// remainder), as object metrics and as GEOS polygons. GEOS works with
// x = east, y = north (a metric's Y and X).
#ifndef KST_BENCH_STAR_PAIR_H
#define KST_BENCH_STAR_PAIR_H

#define GEOS_USE_ONLY_R_API
#include <geos_c.h>

#include <cmath>
#include <random>
#include <vector>

#include "objects/kst_dataedit.h"
#include "objects/kst_objdesc.h"

namespace bench {

// A star-shaped polygon whose radius follows a random series of eight
// harmonics, with a little noise per vertex: the crossings of two of them
// grow with the harmonics, not with the vertex count.
inline std::vector<DOUBLEPOINT> Star(unsigned seed, int n, double cx, double cy, double r) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0, 1);
  double amp[8], phase[8];
  for (int k = 0; k < 8; ++k) amp[k] = 0.03 * u(rng), phase[k] = 2 * M_PI * u(rng);
  std::vector<DOUBLEPOINT> out;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n;
    double f = 0.8 + 1e-4 * u(rng);
    for (int k = 0; k < 8; ++k) f += amp[k] * std::sin((k + 2) * a + phase[k]);
    const double q = r * f;
    out.push_back(DOUBLEPOINT{cx + q * std::cos(a), cy + q * std::sin(a)});
  }
  out.push_back(out.front());
  return out;
}

inline void ToMetric(const std::vector<DOUBLEPOINT>& ring, kst::TDataEdit& m) {
  m.Create(int(kst::kIdDouble2), 0);
  for (const DOUBLEPOINT& p : ring) m.AppendPointSubject(0, p.X, p.Y);
}

inline GEOSGeometry* ToGeos(GEOSContextHandle_t h, const std::vector<DOUBLEPOINT>& ring) {
  GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, unsigned(ring.size()), 2);
  for (size_t i = 0; i < ring.size(); ++i) GEOSCoordSeq_setXY_r(h, s, unsigned(i), ring[i].Y, ring[i].X);
  return GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, s), nullptr, 0);
}

struct Pair {
  std::vector<DOUBLEPOINT> a, b;
  explicit Pair(int n) : a(Star(1, n, 0, 0, 1000)), b(Star(2, n, 300, 200, 1000)) {}
};

}  // namespace bench

#endif
