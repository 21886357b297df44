// Shared helpers of the overlay engine's tests: metrics built from rings,
// the engine's pieces gathered, and GEOS (the judge) over WKT texts.
#ifndef KST_TESTS_GEOMETRY_CROSSOBJECT_FIXTURE_H
#define KST_TESTS_GEOMETRY_CROSSOBJECT_FIXTURE_H

#include <geos_c.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "geometry/kst_crossobject.h"
#include "objects/kst_dataedit.h"
#include "objects/kst_objdesc.h"

namespace kst::test {

using Pts = std::vector<DOUBLEPOINT>;
using Rings = std::vector<Pts>;

// A metric of plane doubles: contour 0 and then its subobjects, as given.
inline TDataEdit Metric(const Rings& rings) {
  TDataEdit m;
  m.Create(int(kIdDouble2), 0);
  for (size_t n = 0; n < rings.size(); ++n) {
    if (n > 0) m.CreateSubject();
    for (const DOUBLEPOINT& p : rings[n]) m.AppendPointSubject(int(n), p.X, p.Y);
  }
  return m;
}

// A closed ring through the points (the first repeated at the end).
inline Pts Closed(Pts p) {
  if (!p.empty()) p.push_back(p.front());
  return p;
}

inline Pts Square(double x, double y, double side) {
  return Closed({{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}});
}

// A star of n vertices alternating between two radii around (cx, cy),
// turned by phase (radians).
inline Pts Star(int n, double cx, double cy, double r1, double r2, double phase = 0) {
  Pts p;
  for (int k = 0; k < n; ++k) {
    const double a = phase + 2 * M_PI * k / n;
    const double r = k % 2 ? r2 : r1;
    p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return Closed(p);
}

// A random simple star-shaped ring: n vertices at growing angles with
// random radii in [rmin, rmax].
inline Pts RandomStar(std::mt19937& g, int n, double cx, double cy, double rmin, double rmax) {
  std::uniform_real_distribution<double> radius(rmin, rmax), jitter(0.1, 0.9);
  Pts p;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * M_PI * (k + jitter(g)) / n;
    const double r = radius(g);
    p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return Closed(p);
}

// The contours of a metric.
inline Rings ContoursOf(TDataEdit& m) {
  Rings out;
  if (!m.Metric()) return out;
  for (int n = 0; n <= m.SubjectCount(); ++n) {
    Pts r;
    for (int k = 1; k <= m.SubjectPointCount(n); ++k) {
      m.GoPointSubject(k, n);
      r.push_back({m.XDouble(), m.YDouble()});
    }
    out.push_back(r);
  }
  return out;
}

struct Pieces {
  std::vector<Rings> inside, outside;
  int errorCode = 0;
};

// Every piece the engine hands out, by its code.
inline Pieces Gather(TCrossObject& e, bool lines = false) {
  Pieces out;
  for (int guard = 0; guard < 100000; ++guard) {
    TDataEdit part;
    part.Create(int(kIdDouble2), 0);
    const int code = e.GetNextObject(&part);
    if (code == 0) break;
    Rings r = ContoursOf(part);
    (code == 1 ? out.inside : out.outside).push_back(r);
  }
  (void)lines;
  out.errorCode = e.GetErrorCode();
  return out;
}

inline std::string Ring(const Pts& r) {
  std::string s = "(";
  char buf[80];
  for (size_t k = 0; k < r.size(); ++k) {
    std::snprintf(buf, sizeof buf, "%s%.12g %.12g", k ? ", " : "", r[k].X, r[k].Y);
    s += buf;
  }
  return s + ")";
}

inline std::string PolygonWkt(const Rings& rings) {
  std::string s = "POLYGON (";
  for (size_t i = 0; i < rings.size(); ++i) s += (i ? ", " : "") + Ring(rings[i]);
  return s + ")";
}

inline std::string MultiPolygonWkt(const std::vector<Rings>& pieces) {
  if (pieces.empty()) return "MULTIPOLYGON EMPTY";
  std::string s = "MULTIPOLYGON (";
  for (size_t p = 0; p < pieces.size(); ++p) {
    s += p ? ", (" : "(";
    for (size_t i = 0; i < pieces[p].size(); ++i) s += (i ? ", " : "") + Ring(pieces[p][i]);
    s += ")";
  }
  return s + ")";
}

inline std::string LineWkt(const Pts& p) { return "LINESTRING " + Ring(p); }

inline std::string MultiLineWkt(const std::vector<Rings>& pieces) {
  if (pieces.empty()) return "MULTILINESTRING EMPTY";
  std::string s = "MULTILINESTRING (";
  bool first = true;
  for (const Rings& piece : pieces)
    for (const Pts& r : piece) s += (first ? "" : ", ") + Ring(r), first = false;
  return s + ")";
}

// A GEOS context with WKT reading; geometries are freed with it.
class Geos {
 public:
  Geos() : h_(GEOS_init_r()), reader_(GEOSWKTReader_create_r(h_)) {}
  ~Geos() {
    for (GEOSGeometry* g : owned_) GEOSGeom_destroy_r(h_, g);
    GEOSWKTReader_destroy_r(h_, reader_);
    GEOS_finish_r(h_);
  }
  GEOSContextHandle_t h() const { return h_; }
  GEOSGeometry* Read(const std::string& wkt) { return Own(GEOSWKTReader_read_r(h_, reader_, wkt.c_str())); }
  GEOSGeometry* Own(GEOSGeometry* g) {
    if (g) owned_.push_back(g);
    return g;
  }
  double Area(const GEOSGeometry* g) {
    double a = 0;
    GEOSArea_r(h_, g, &a);
    return a;
  }
  double Length(const GEOSGeometry* g) {
    double a = 0;
    GEOSLength_r(h_, g, &a);
    return a;
  }
  // Hausdorff distance of the two geometries' boundaries (0 when both are empty).
  double BoundaryHausdorff(const GEOSGeometry* a, const GEOSGeometry* b) {
    const bool ea = GEOSisEmpty_r(h_, a) == 1, eb = GEOSisEmpty_r(h_, b) == 1;
    if (ea || eb) return ea && eb ? 0 : 1e300;
    GEOSGeometry* ba = Own(GEOSBoundary_r(h_, a));
    GEOSGeometry* bb = Own(GEOSBoundary_r(h_, b));
    double d = 0;
    GEOSHausdorffDistance_r(h_, ba, bb, &d);
    return d;
  }
  double Hausdorff(const GEOSGeometry* a, const GEOSGeometry* b) {
    const bool ea = GEOSisEmpty_r(h_, a) == 1, eb = GEOSisEmpty_r(h_, b) == 1;
    if (ea || eb) return ea && eb ? 0 : 1e300;
    double d = 0;
    GEOSHausdorffDistance_r(h_, a, b, &d);
    return d;
  }

 private:
  GEOSContextHandle_t h_;
  GEOSWKTReader* reader_;
  std::vector<GEOSGeometry*> owned_;
};

}  // namespace kst::test

#endif
