// Points per second of the zone projections (Gauss-Krüger zone 7, UTM zone
// 37), of the Lambert conformal conic, stereographic and Mercator kinds
// against PROJ on the same points, and calls per second of the inverse
// geodetic problem against GeographicLib.
#include <benchmark/benchmark.h>
#include <proj.h>

#include <GeographicLib/Geodesic.hpp>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "geodesy/kst_translate.h"
#include "kstmap/geodesy.h"

namespace {

// Runs the library's projections, geodesic and datum steps and their PROJ or GeographicLib
// counterparts over equal inputs. Forward, Inverse and DatumStep fill a register, give it to a
// TTranslate and loop over the grid of MakePoints, while ProjGeneric and ProjDatum pass the same
// grid as arrays. Setup stays outside the timed loops. Angles are held in radians, except in the
// Parallels and Pair constants, which are in degrees. The conic parameters travel through
// g_parallels, which must be set before Register is called.
constexpr double kDeg = std::numbers::pi / 180;
constexpr int kPoints = 10000;

struct Points {
  std::vector<double> lat, lon, x, y;
};

// A grid of points within 3 degrees of the axis, latitudes 40..70.
Points MakePoints(double axisDeg) {
  Points p;
  for (int i = 0; i < kPoints; ++i) {
    // The remainder picks the latitude and the quotient the longitude, giving a 100 x 100 grid.
    // Point 250 about axis 39 lies at latitude 40 + 30 * 50 / 100 = 55 and longitude 36 + 6 * 2 /
    // 100 = 36.12. The upper ends are not reached: the last values are 69.7 and 41.94.
    p.lat.push_back((40 + 30.0 * (i % 100) / 100) * kDeg);
    // i / 100 must stay an integer division, so that 100 consecutive points share one longitude.
    p.lon.push_back((axisDeg - 3 + 6.0 * (i / 100) / 100) * kDeg);
  }
  p.x.resize(kPoints);
  p.y.resize(kPoints);
  return p;
}

// Parameters of the conic, stereographic and Mercator systems (degrees).
struct Parallels {
  double first = 0, second = 0, origin = 0;
};
// Shared by the whole file: Forward and Inverse overwrite it on each call, and Register converts
// it to radians.
Parallels g_parallels;

MAPREGISTEREX Register(int mapType, int kind, int ellipsoid, double axisDeg) {
  // Fields not assigned below stay zero, and Length carries the size of the structure.
  MAPREGISTEREX reg{};
  reg.Length = sizeof reg;
  reg.MapType = mapType;
  reg.MaterialProjection = kind;
  reg.EllipsoideKind = ellipsoid;
  reg.AxisMeridian = axisDeg * kDeg;
  reg.FalseEasting = 500000;
  reg.ScaleFactor = 1;
  reg.FirstMainParallel = g_parallels.first * kDeg;
  reg.SecondMainParallel = g_parallels.second * kDeg;
  reg.MainPointParallel = g_parallels.origin * kDeg;
  return reg;
}

void Forward(benchmark::State& state, int mapType, int kind, int ellipsoid, Parallels parallels = {}) {
  // Assigned even when the caller gives no parallels: the default of zeros then replaces the
  // values left by an earlier conic benchmark.
  g_parallels = parallels;
  kst::TTranslate t;
  MAPREGISTEREX reg = Register(mapType, kind, ellipsoid, 39);
  t.SetProjection(&reg);
  Points p = MakePoints(39);
  for (auto _ : state) {
    // BL2XY takes latitude before longitude, the reverse of the order in which PROJ receives the
    // same points below.
    for (int i = 0; i < kPoints; ++i) t.BL2XY(p.lat[i], p.lon[i], p.x[i], p.y[i]);
    benchmark::DoNotOptimize(p.x.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

void Inverse(benchmark::State& state, int mapType, int kind, int ellipsoid, Parallels parallels = {}) {
  g_parallels = parallels;
  kst::TTranslate t;
  MAPREGISTEREX reg = Register(mapType, kind, ellipsoid, 39);
  t.SetProjection(&reg);
  Points p = MakePoints(39);
  // The plane coordinates to invert come from the library's own forward step, untimed, so they
  // belong to the same projection.
  for (int i = 0; i < kPoints; ++i) t.BL2XY(p.lat[i], p.lon[i], p.x[i], p.y[i]);
  // Results go to separate arrays, which leaves p.x and p.y unchanged for the next iteration.
  std::vector<double> b(kPoints), l(kPoints);
  for (auto _ : state) {
    for (int i = 0; i < kPoints; ++i) t.XY2BL(p.x[i], p.y[i], b[i], l[i]);
    benchmark::DoNotOptimize(b.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

void ProjGeneric(benchmark::State& state, const char* definition, PJ_DIRECTION direction) {
  PJ_CONTEXT* ctx = proj_context_create();
  PJ* pj = proj_create(ctx, definition);
  Points p = MakePoints(39);
  std::vector<double> a(kPoints), b(kPoints);
  // For the inverse direction the grid is first projected outside the timing. Afterwards p.lon
  // holds eastings and p.lat northings, despite their names.
  if (direction == PJ_INV) {
    a = p.lon;
    b = p.lat;
    proj_trans_generic(pj, PJ_FWD, a.data(), sizeof(double), kPoints, b.data(), sizeof(double), kPoints, nullptr,
                       0, 0, nullptr, 0, 0);
    p.lon = a;
    p.lat = b;
  }
  for (auto _ : state) {
    // proj_trans_generic overwrites its arrays, so each iteration starts from fresh copies;
    // without them the second pass would transform results. The copying is part of the measured
    // time.
    a = p.lon;
    b = p.lat;
    // The strides are in bytes, and the absent height and time are passed as null with a count of
    // 0.
    proj_trans_generic(pj, direction, a.data(), sizeof(double), kPoints, b.data(), sizeof(double), kPoints,
                       nullptr, 0, 0, nullptr, 0, 0);
    benchmark::DoNotOptimize(a.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
  // The transformation belongs to the context, so it is destroyed first.
  proj_destroy(pj);
  proj_context_destroy(ctx);
}

// Zone 7 has its axis at 7 * 6 - 3 = 39 degrees, and its easting carries the zone number in front:
// 7,500,000. UTM zone 37 has the same axis, 37 * 6 - 183 = 39, so one grid suits both.
constexpr const char* kProjGaussKruger = "+proj=tmerc +lon_0=39 +k=1 +x_0=7500000 +ellps=krass";
constexpr const char* kProjUtm = "+proj=utm +zone=37 +ellps=WGS84";

// The three numbers are map type, projection kind and ellipsoid. Ellipsoid 1 is paired with krass
// in the PROJ strings and 9 with WGS84.
void BM_BL2XY_GaussKruger(benchmark::State& s) { Forward(s, 1, 1, 1); }
void BM_XY2BL_GaussKruger(benchmark::State& s) { Inverse(s, 1, 1, 1); }
void BM_BL2XY_Utm(benchmark::State& s) { Forward(s, 11, 17, 9); }
void BM_XY2BL_Utm(benchmark::State& s) { Inverse(s, 11, 17, 9); }
void BM_Proj_Forward_GaussKruger(benchmark::State& s) { ProjGeneric(s, kProjGaussKruger, PJ_FWD); }
void BM_Proj_Inverse_GaussKruger(benchmark::State& s) { ProjGeneric(s, kProjGaussKruger, PJ_INV); }
void BM_Proj_Forward_Utm(benchmark::State& s) { ProjGeneric(s, kProjUtm, PJ_FWD); }
void BM_Proj_Inverse_Utm(benchmark::State& s) { ProjGeneric(s, kProjUtm, PJ_INV); }

// Lambert conformal conic on 40 and 65 degrees, oblique stereographic about
// 55 degrees, World Mercator; all about the axis 39 degrees with a false
// easting of 500000.
constexpr Parallels kLccParallels{40, 65, 30}, kStereOrigin{0, 0, 55};
// These strings repeat the degrees of kLccParallels and kStereOrigin as text, so a change on one
// side needs the same change on the other.
constexpr const char* kProjLcc =
    "+proj=lcc +lat_1=40 +lat_2=65 +lat_0=30 +lon_0=39 +x_0=500000 +ellps=WGS84";
constexpr const char* kProjStere = "+proj=stere +lat_0=55 +lon_0=39 +k=1 +x_0=500000 +ellps=WGS84";
constexpr const char* kProjMerc = "+proj=merc +lon_0=39 +k=1 +x_0=500000 +ellps=WGS84";

void BM_BL2XY_Lcc(benchmark::State& s) { Forward(s, 0, 22, 9, kLccParallels); }
void BM_XY2BL_Lcc(benchmark::State& s) { Inverse(s, 0, 22, 9, kLccParallels); }
void BM_BL2XY_Stereographic(benchmark::State& s) { Forward(s, 0, 5, 9, kStereOrigin); }
void BM_XY2BL_Stereographic(benchmark::State& s) { Inverse(s, 0, 5, 9, kStereOrigin); }
void BM_BL2XY_Mercator(benchmark::State& s) { Forward(s, 0, 35, 9); }
void BM_XY2BL_Mercator(benchmark::State& s) { Inverse(s, 0, 35, 9); }
void BM_Proj_Forward_Lcc(benchmark::State& s) { ProjGeneric(s, kProjLcc, PJ_FWD); }
void BM_Proj_Inverse_Lcc(benchmark::State& s) { ProjGeneric(s, kProjLcc, PJ_INV); }
void BM_Proj_Forward_Stereographic(benchmark::State& s) { ProjGeneric(s, kProjStere, PJ_FWD); }
void BM_Proj_Inverse_Stereographic(benchmark::State& s) { ProjGeneric(s, kProjStere, PJ_INV); }
void BM_Proj_Forward_Mercator(benchmark::State& s) { ProjGeneric(s, kProjMerc, PJ_FWD); }
void BM_Proj_Inverse_Mercator(benchmark::State& s) { ProjGeneric(s, kProjMerc, PJ_INV); }

// The demonstration pair (226 samples of the great circle) and a short pair
// (one chord).
struct Pair { double b1, l1, b2, l2; };
// Latitude and longitude of both ends in degrees. The long pair spans 90 degrees of longitude, the
// short one 0.4.
constexpr Pair kLong{52, -60, 50, 30};
constexpr Pair kShort{55, 37, 55.3, 37.4};

void InverseProblem(benchmark::State& state, Pair p) {
  double azimuth = 0;
  for (auto _ : state) {
    // The distance is the return value and the azimuth comes back through the pointer. The degrees
    // of the pair are converted here because this function takes radians.
    double d = mapInversePositionComputation(0, p.b1 * kDeg, p.l1 * kDeg, p.b2 * kDeg, p.l2 * kDeg, &azimuth);
    benchmark::DoNotOptimize(d);
  }
  state.SetItemsProcessed(state.iterations());
}

void GeodesicInverse(benchmark::State& state, Pair p) {
  // WGS84() returns a shared static object, so a reference is enough and its construction stays
  // out of the loop.
  const auto& g = GeographicLib::Geodesic::WGS84();
  for (auto _ : state) {
    double s12, a1, a2;
    // GeographicLib works in degrees, so the pair is passed as it stands; a1 and a2 receive the
    // azimuths at the two ends.
    g.Inverse(p.b1, p.l1, p.b2, p.l2, s12, a1, a2);
    benchmark::DoNotOptimize(s12);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Inverse_Long(benchmark::State& s) { InverseProblem(s, kLong); }
void BM_Inverse_Short(benchmark::State& s) { InverseProblem(s, kShort); }
void BM_Geodesic_Inverse_Long(benchmark::State& s) { GeodesicInverse(s, kLong); }
void BM_Geodesic_Inverse_Short(benchmark::State& s) { GeodesicInverse(s, kShort); }

// SK-42 to WGS 84 with heights: the differential seven-parameter step
// against PROJ's geocentric Helmert pipeline, the Molodensky step against
// PROJ's molodensky.
void DatumStep(benchmark::State& state, DATUMPARAM datum) {
  kst::TTranslate t;
  MAPREGISTEREX reg = Register(16, 33, 1, 0);
  t.SetProjection(&reg, &datum);
  Points p = MakePoints(39);
  std::vector<double> b(kPoints), l(kPoints), h(kPoints);
  for (auto _ : state) {
    for (int i = 0; i < kPoints; ++i) {
      // Latitude, longitude and height are reset before each conversion, so results of one pass
      // never feed the next.
      b[i] = p.lat[i], l[i] = p.lon[i], h[i] = 100;
      t.GeoToGeoWGS84(b[i], l[i], h[i]);
    }
    benchmark::DoNotOptimize(b.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

void ProjDatum(benchmark::State& state, const char* definition) {
  PJ_CONTEXT* ctx = proj_context_create();
  PJ* pj = proj_create(ctx, definition);
  Points p = MakePoints(39);
  std::vector<double> a(kPoints), b(kPoints), h(kPoints);
  for (auto _ : state) {
    a = p.lon;
    b = p.lat;
    // The height is transformed in place too and must return to 100 with the other two arrays.
    std::fill(h.begin(), h.end(), 100.0);
    proj_trans_generic(pj, PJ_FWD, a.data(), sizeof(double), kPoints, b.data(), sizeof(double), kPoints, h.data(),
                       sizeof(double), kPoints, nullptr, 0, 0);
    benchmark::DoNotOptimize(a.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
  proj_destroy(pj);
  proj_context_destroy(ctx);
}

// The shifts, rotations and scale match kProjHelmert below. Scale is a plain fraction here but
// parts per million in PROJ: -0.00000022 there becomes -0.22.
constexpr DATUMPARAM kSevenSk42{23.57, -140.95, -79.8, 0, -0.35, -0.79, -0.00000022, 7, 0};
// The same three shifts, with rotations and scale zero and 3 in place of 7.
constexpr DATUMPARAM kMolodenskySk42{23.57, -140.95, -79.8, 0, 0, 0, 0, 3, 0};
// The steps go from geodetic to geocentric on krass, apply the shift, and return to geodetic on
// WGS84. The convention fixes the sign of the rotations, so it cannot be changed without negating
// rx, ry and rz.
constexpr const char* kProjHelmert =
    "+proj=pipeline +step +proj=cart +ellps=krass +step +proj=helmert +x=23.57 +y=-140.95 +z=-79.8 +rx=0 "
    "+ry=-0.35 +rz=-0.79 +s=-0.22 +convention=coordinate_frame +step +inv +proj=cart +ellps=WGS84";
constexpr const char* kProjMolodensky =
    "+proj=molodensky +ellps=krass +dx=23.57 +dy=-140.95 +dz=-79.8 +da=-108 +df=4.8079548835e-07";

void BM_Datum_SevenParameters(benchmark::State& s) { DatumStep(s, kSevenSk42); }
void BM_Proj_Datum_Helmert(benchmark::State& s) { ProjDatum(s, kProjHelmert); }
void BM_Datum_Molodensky(benchmark::State& s) { DatumStep(s, kMolodenskySk42); }
void BM_Proj_Datum_Molodensky(benchmark::State& s) { ProjDatum(s, kProjMolodensky); }

// Benchmarks run in the order of registration, so each library function is followed in the report
// by its counterpart.
BENCHMARK(BM_BL2XY_GaussKruger);
BENCHMARK(BM_Proj_Forward_GaussKruger);
BENCHMARK(BM_XY2BL_GaussKruger);
BENCHMARK(BM_Proj_Inverse_GaussKruger);
BENCHMARK(BM_BL2XY_Utm);
BENCHMARK(BM_Proj_Forward_Utm);
BENCHMARK(BM_XY2BL_Utm);
BENCHMARK(BM_Proj_Inverse_Utm);
BENCHMARK(BM_BL2XY_Lcc);
BENCHMARK(BM_Proj_Forward_Lcc);
BENCHMARK(BM_XY2BL_Lcc);
BENCHMARK(BM_Proj_Inverse_Lcc);
BENCHMARK(BM_BL2XY_Stereographic);
BENCHMARK(BM_Proj_Forward_Stereographic);
BENCHMARK(BM_XY2BL_Stereographic);
BENCHMARK(BM_Proj_Inverse_Stereographic);
BENCHMARK(BM_BL2XY_Mercator);
BENCHMARK(BM_Proj_Forward_Mercator);
BENCHMARK(BM_XY2BL_Mercator);
BENCHMARK(BM_Proj_Inverse_Mercator);
BENCHMARK(BM_Inverse_Long);
BENCHMARK(BM_Geodesic_Inverse_Long);
BENCHMARK(BM_Inverse_Short);
BENCHMARK(BM_Geodesic_Inverse_Short);
BENCHMARK(BM_Datum_SevenParameters);
BENCHMARK(BM_Proj_Datum_Helmert);
BENCHMARK(BM_Datum_Molodensky);
BENCHMARK(BM_Proj_Datum_Molodensky);

}  // namespace

// Expands to main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
