// The sample walk of an area over 1,000,000 objects of one sheet held in
// memory (short lines of three points over a square of 100 km), with an
// area of 1,000 vertices covering about a fifth of it: modes 0 (within
// 50 m), 1 (touching), 2 (inside) and 4 (outside), on 1 and on 8 workers.
// Beside it, on the same features in the same run, GEOS: a prepared area
// tested against every feature (the predicate of the mode), and a pass that
// first asks an STRtree of the features for those whose envelope meets the
// area's. Also the cost of one count update after an edit (no walk).
//
// The generated map is kept in $KST_BENCH_DATA (default: the temporary
// folder) and reused while its object count matches.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "common/map_writer.h"
#include "common/rsc_writer.h"
#include "foundation/kst_messages.h"
#include "foundation/kst_processors.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_objmap.h"
#include "platform/kst_text.h"
#include "select/kst_mapselect.h"
#include "select/kst_select_area.h"
#include "vectormap/kst_map.h"

namespace {

constexpr int kObjects = 1000000;
constexpr int kVertices = 1000;
constexpr double kNear = 50.0;

std::string Folder() {
  const char* d = std::getenv("KST_BENCH_DATA");
  std::string f = d && *d ? d : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
  f += "/kst_select_area_bench";
  mkdir(f.c_str(), 0755);
  return f;
}

std::vector<std::vector<int32_t>> Lines() {
  std::mt19937 random(66);
  std::uniform_int_distribution<int> place(0, 99999), step(-40, 40);
  std::vector<std::vector<int32_t>> lines(kObjects);
  for (auto& l : lines) {
    const int x = place(random), y = place(random);
    const int x2 = x + step(random), y2 = y + step(random);
    l = {x, y, x2, y2, x2 + step(random), y2 + step(random)};
  }
  return lines;
}

std::vector<DOUBLEPOINT> AreaRing() {
  std::vector<DOUBLEPOINT> ring;
  for (int k = 0; k < kVertices; ++k) {
    const double a = 2 * M_PI * k / kVertices;
    const double r = 25000.37 + 6000.0 * std::sin(7 * a);
    ring.push_back(DOUBLEPOINT{50000.13 + r * std::cos(a), 50000.29 + r * std::sin(a)});
  }
  ring.push_back(ring.front());
  return ring;
}

struct Data {
  std::vector<std::vector<int32_t>> lines = Lines();
  std::vector<DOUBLEPOINT> ring = AreaRing();
  kst::TMap map;
  kst::TObjectInfo area;
  GEOSContextHandle_t geos = GEOS_init_r();
  std::vector<GEOSGeometry*> features;
  GEOSGeometry* areaGeometry = nullptr;
  const GEOSPreparedGeometry* prepared = nullptr;
  GEOSSTRtree* tree = nullptr;

  Data() {
    kst::SetMessageEnable(0);
    kst::InstallVectorMapServices();
    const std::string folder = Folder();
    const std::string name = folder + "/area.sit";
    struct stat st{};
    bool reuse = stat(name.c_str(), &st) == 0;
    if (reuse) {
      reuse = map.OpenData(kst::Utf8ToUtf16(name).c_str()) == 1 && map.GetObjectCount(1) == kObjects;
      if (!reuse) map.CloseData();
    }
    if (!reuse) {
      std::vector<kst::test::SheetObjectLayout> objects(kObjects);
      for (size_t i = 0; i < objects.size(); ++i) objects[i].points = lines[i];
      kst::test::PassportLayout l;
      l.mapName = "Area";
      l.rscName = "map.rsc";
      l.scale = 10000;
      l.deviceCapability = 10000;  // one metre per unit
      l.sheets = {kst::test::SheetFilesLayout("area")};
      const auto rsc = kst::test::SmallClassifier().Build();
      std::ofstream(folder + "/map.rsc", std::ios::binary).write(reinterpret_cast<const char*>(rsc.data()),
                                                                 std::streamsize(rsc.size()));
      kst::test::WriteSheetMap(folder, "area.sit", l, {objects});
      map.OpenData(kst::Utf8ToUtf16(name).c_str());
    }
    map.SetMemoryLimit(4 << 20);
    map.GetHead(1, 1);
    area.CreateObject(&map, 1, kst::kIdDouble2, 0);
    for (const DOUBLEPOINT& p : ring) area.Metric().AppendPoint(p.X, p.Y);
    // GEOS: the same features and area (map units are metres here).
    for (const auto& l : lines) {
      GEOSCoordSequence* s = GEOSCoordSeq_create_r(geos, 3, 2);
      for (unsigned i = 0; i < 3; ++i) GEOSCoordSeq_setXY_r(geos, s, i, l[2 * i], l[2 * i + 1]);
      features.push_back(GEOSGeom_createLineString_r(geos, s));
    }
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(geos, unsigned(ring.size()), 2);
    for (unsigned i = 0; i < ring.size(); ++i) GEOSCoordSeq_setXY_r(geos, s, i, ring[i].X, ring[i].Y);
    areaGeometry = GEOSGeom_createPolygon_r(geos, GEOSGeom_createLinearRing_r(geos, s), nullptr, 0);
    prepared = GEOSPrepare_r(geos, areaGeometry);
    tree = GEOSSTRtree_create_r(geos, 10);
    for (GEOSGeometry* f : features) GEOSSTRtree_insert_r(geos, tree, f, f);
    // The first query builds the tree: it is not timed.
    GEOSGeometry* probe = GEOSGeom_createRectangle_r(geos, 0, 0, 1, 1);
    GEOSSTRtree_query_r(geos, tree, probe, [](void*, void*) {}, nullptr);
    GEOSGeom_destroy_r(geos, probe);
  }
};

Data& Shared() {
  static Data* data = new Data();
  return *data;
}

int Mode(int index) {
  static const int modes[] = {kst::kAreaNear, kst::kAreaTouch, kst::kAreaInside, kst::kAreaOutside};
  return modes[index];
}

// The GEOS predicate of an area mode.
bool GeosPasses(Data& d, const GEOSGeometry* f, int mode) {
  switch (mode) {
    case kst::kAreaNear:
      return GEOSPreparedDistanceWithin_r(d.geos, d.prepared, f, kNear) == 1;
    case kst::kAreaTouch:
      return GEOSPreparedIntersects_r(d.geos, d.prepared, f) == 1;
    case kst::kAreaInside:
      return GEOSPreparedContains_r(d.geos, d.prepared, f) == 1;
    default:
      return GEOSPreparedIntersects_r(d.geos, d.prepared, f) != 1;
  }
}

void BM_SetSampleByArea(benchmark::State& state) {
  Data& d = Shared();
  const int mode = Mode(int(state.range(0)));
  kst::SetProcessorNumber(int(state.range(1)));
  int64_t found = 0;
  for (auto _ : state) {
    kst::TMapSelect s(&d.map);
    kst::AreaSet(s, mode == kst::kAreaNear ? kNear : 0, d.area, 0, mode, 1, nullptr, 0);
    found = s.GetSamplesCount(1);
  }
  state.counters["found"] = double(found);
  state.counters["workers"] = kst::LastAreaWorkerCount();
  state.SetItemsProcessed(state.iterations() * kObjects);
  kst::SetProcessorNumber(0);
}
BENCHMARK(BM_SetSampleByArea)
    ->ArgsProduct({{0, 1, 2, 3}, {1, 8}})
    ->ArgNames({"mode", "workers"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

void BM_GeosPreparedLoop(benchmark::State& state) {
  Data& d = Shared();
  const int mode = Mode(int(state.range(0)));
  int64_t found = 0;
  for (auto _ : state) {
    found = 0;
    for (const GEOSGeometry* f : d.features) found += GeosPasses(d, f, mode);
  }
  state.counters["found"] = double(found);
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_GeosPreparedLoop)->DenseRange(0, 3)->ArgName("mode")->Unit(benchmark::kMillisecond)->Iterations(2);

// The tree gives the features whose envelope meets the area's envelope
// (widened by the distance for mode 0); the others pass only mode 4.
void BM_GeosStrTreePass(benchmark::State& state) {
  Data& d = Shared();
  const int mode = Mode(int(state.range(0)));
  double x1, y1, x2, y2;
  GEOSGeom_getXMin_r(d.geos, d.areaGeometry, &x1);
  GEOSGeom_getYMin_r(d.geos, d.areaGeometry, &y1);
  GEOSGeom_getXMax_r(d.geos, d.areaGeometry, &x2);
  GEOSGeom_getYMax_r(d.geos, d.areaGeometry, &y2);
  const double w = mode == kst::kAreaNear ? kNear : 0;
  GEOSGeometry* box = GEOSGeom_createRectangle_r(d.geos, x1 - w, y1 - w, x2 + w, y2 + w);
  struct Pass {
    Data* d;
    int mode;
    int64_t found, candidates;
  } pass{&d, mode, 0, 0};
  for (auto _ : state) {
    pass.found = pass.candidates = 0;
    GEOSSTRtree_query_r(
        d.geos, d.tree, box,
        [](void* item, void* user) {
          auto* p = static_cast<Pass*>(user);
          ++p->candidates;
          p->found += GeosPasses(*p->d, static_cast<const GEOSGeometry*>(item), p->mode);
        },
        &pass);
    if (mode == kst::kAreaOutside) pass.found += int64_t(d.features.size()) - pass.candidates;
  }
  GEOSGeom_destroy_r(d.geos, box);
  state.counters["found"] = double(pass.found);
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_GeosStrTreePass)->DenseRange(0, 3)->ArgName("mode")->Unit(benchmark::kMillisecond)->Iterations(2);

// One count update after an object edit, the counts kept (no walk).
void BM_UpdateSelectCountByObject(benchmark::State& state) {
  Data& d = Shared();
  kst::TMapSelect s(&d.map);
  s.ObjectSelect(1), s.ObjectClear(), s.ObjectSet(1);
  s.GetSelectObjectCount();
  kst::FVSPR head{};
  std::memcpy(&head, d.map.GetHead(1, 1), sizeof head);
  const int state0 = d.map.MapState();
  for (auto _ : state) {
    // The map's state does not move here: each call carries the counts.
    s.UpdateSelectCountByObject(1, 1, &head, nullptr, nullptr, 1, state0);
    benchmark::DoNotOptimize(s.SelectedCount());
  }
}
BENCHMARK(BM_UpdateSelectCountByObject);

}  // namespace

BENCHMARK_MAIN();
