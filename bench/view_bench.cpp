// Frames per second translated between two transverse Mercator zones by
// the draw place (corners and edge midpoints) against PROJ's bounds
// transformation with one densifying point per edge, and points per second
// of the view's plane-to-picture conversion with a turn.
#include <benchmark/benchmark.h>
#include <proj.h>

#include <numbers>

#include "geodesy/kst_register.h"
#include "render/kst_map_place.h"

namespace {

constexpr double kDeg = std::numbers::pi / 180;

class BenchPlace : public kst::TMapPlace {
 public:
  // Set on construction, so it is in place before SetUtm gives the place its projection.
  BenchPlace() { SetGeoSupported(1); }
};

// The axis is given in degrees and stored in radians. Axes 27 and 33 belong to UTM zones 35 and 36
// (6 * zone - 183), the ones PROJ is given below.
void SetUtm(kst::TTranslate& t, double axisDeg) {
  kst::TMapRegister reg(11);
  reg.AxisMeridian = axisDeg * kDeg;
  reg.FalseEasting = 500000;
  reg.FalseNorthing = 0;
  t.SetProjection(static_cast<MAPREGISTEREX*>(&reg));
}

void BM_TranslateFrameToMap(benchmark::State& state) {
  BenchPlace place;
  SetUtm(*place.GetTranslate(), 27);
  kst::TTranslate other;
  SetUtm(other, 33);
  // X is north and Y is east, so the frame spans 100 km northward and 200 km eastward, centred on
  // the 27 degree axis.
  const DFRAME frame{6000000, 400000, 6100000, 600000};
  for (auto _ : state) {
    // A fresh copy for each pass, so that a translated frame never becomes the next input.
    DFRAME f = frame;
    place.TranslateFrameToMap(f, other);
    benchmark::DoNotOptimize(f);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TranslateFrameToMap);

void BM_ProjTransBounds(benchmark::State& state) {
  PJ_CONTEXT* ctx = proj_context_create();
  PJ* op = proj_create_crs_to_crs(ctx, "+proj=utm +zone=35 +ellps=WGS84 +towgs84=0,0,0 +type=crs",
                                  "+proj=utm +zone=36 +ellps=WGS84 +towgs84=0,0,0 +type=crs", nullptr);
  if (!op) {
    state.SkipWithError("PROJ cannot build the operation");
    proj_context_destroy(ctx);
    return;
  }
  for (auto _ : state) {
    double x1, y1, x2, y2;
    // The same frame with east first, as these PROJ definitions order it. The last argument asks
    // for one extra point per edge.
    proj_trans_bounds(ctx, op, PJ_FWD, 400000, 6000000, 600000, 6100000, &x1, &y1, &x2, &y2, 1);
    benchmark::DoNotOptimize(x1 + y1 + x2 + y2);
  }
  state.SetItemsProcessed(state.iterations());
  proj_destroy(op);
  proj_context_destroy(ctx);
}
BENCHMARK(BM_ProjTransBounds);

void BM_Plane2PictureTurned(benchmark::State& state) {
  kst::TMapMetric view;
  DFRAME region{6000000, 400000, 6100000, 600000};
  view.InitRegion(&region, 25000);
  view.SetTurnAngle(0.3, 0);
  view.UpdatePlace();
  double x = 6050000, y = 500000;
  for (auto _ : state) {
    DRAWPOINT p;
    view.Plane2Picture(DOUBLEPOINT{x, y}, p);
    benchmark::DoNotOptimize(p);
    // Moves the point so that each pass converts a different input. From 6050000 it reaches the
    // region's northern edge after 200,000 passes.
    x += 0.25;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Plane2PictureTurned);

}  // namespace

BENCHMARK_MAIN();
