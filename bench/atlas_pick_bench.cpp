// Picking atlas items by scale at a point: a world atlas of 10,000 items
// (overlapping squares on a 100 x 100 grid, four scales), 10,000 calls of
// alsGoItemDownByScale at random points, beside a scan of the same outlines
// as GEOS prepared polygons (GEOSPreparedContains_r) that keeps the same
// choice (largest scale below the asked one, first of equal scales), in the
// same run. Both answers are compared once before timing.
#include <benchmark/benchmark.h>

#include <geos_c.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "kstals.h"
#include "kstmap.h"

namespace {

constexpr int kSide = 100;        // items per row and column
constexpr double kStep = 1000.0;  // metres between item origins
constexpr double kSize = 1500.0;  // item side: neighbours overlap
constexpr int kScales[4] = {25000, 50000, 100000, 200000};
constexpr int kAsked = 150000;    // picks the largest scale below it
constexpr int kQueries = 10000;

struct Item {
  double x0, y0;
  int scale;
  int ident;
};

void Text(HOBJ h, int code, const std::string& value) {
  mapAppendSemantic(h, code, value.c_str(), static_cast<int>(value.size() + 1));
}

struct Atlas {
  HMAP atlas = 0;
  std::vector<Item> items;
  std::vector<DOUBLEPOINT> plane, geo;  // query points

  Atlas() {
    const std::string folder = kst::bench::MakeBenchFolder("kst_bench_atlas_");
    kst::bench::RemoveAtExit(folder);
    std::filesystem::copy_file(KST_AREALIST_RSC, folder + "/arealist.rsc",
                               std::filesystem::copy_options::overwrite_existing);
    const std::string name = folder + "/pick.sitx";
    const std::string rsc = folder + "/arealist.rsc";
    atlas = alsCreateAreaListEx(name.c_str(), rsc.c_str(), 0);
    if (atlas == 0) return;
    for (int i = 0; i < kSide; ++i)
      for (int j = 0; j < kSide; ++j) {
        Item item{i * kStep, j * kStep, kScales[(i + 3 * j) % 4], 0};
        HOBJ h = mapCreateObject(atlas, 1, 0x7FFC7FFC, 0);
        const double x1 = item.x0 + kSize, y1 = item.y0 + kSize;
        for (auto [x, y] : {std::pair{item.x0, item.y0}, {x1, item.y0}, {x1, y1}, {item.x0, y1}, {item.x0, item.y0}})
          mapAppendPointPlane(h, x, y, 0);
        mapRegisterObjectByKey(h, "ATLASGEO");
        const std::string path = "/data/sheet" + std::to_string(i) + "_" + std::to_string(j) + ".map";
        Text(h, 7701, path);
        Text(h, 7702, path);
        Text(h, 7703, std::to_string(item.scale));
        Text(h, 7707, "1");
        if (mapCommitObject(h) > 0) {
          item.ident = mapObjectKey(h);
          Text(h, 32801, std::to_string(item.ident));
          mapCommitObject(h);
        }
        mapFreeObject(h);
        items.push_back(item);
      }
    std::mt19937 random(7);
    std::uniform_real_distribution<double> along(0.0, kSide * kStep);
    for (int q = 0; q < kQueries; ++q) {
      DOUBLEPOINT p{along(random), along(random)};
      plane.push_back(p);
      mapPlaneToGeo(atlas, &p.X, &p.Y);
      geo.push_back(p);
    }
  }
  ~Atlas() {
    if (atlas) alsCloseAreaList(atlas);
  }
};

Atlas& Shared() {
  static Atlas atlas;
  return atlas;
}

// The outlines as prepared GEOS polygons, in object order.
struct Prepared {
  GEOSContextHandle_t ctx = GEOS_init_r();
  std::vector<GEOSGeometry*> polygons;
  std::vector<const GEOSPreparedGeometry*> prepared;
  explicit Prepared(const std::vector<Item>& items) {
    for (const Item& item : items) {
      GEOSCoordSequence* ring = GEOSCoordSeq_create_r(ctx, 5, 2);
      const double x1 = item.x0 + kSize, y1 = item.y0 + kSize;
      const double xs[5] = {item.x0, x1, x1, item.x0, item.x0}, ys[5] = {item.y0, item.y0, y1, y1, item.y0};
      for (unsigned k = 0; k < 5; ++k) GEOSCoordSeq_setXY_r(ctx, ring, k, xs[k], ys[k]);
      GEOSGeometry* polygon = GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, ring), nullptr, 0);
      polygons.push_back(polygon);
      prepared.push_back(GEOSPrepare_r(ctx, polygon));
    }
  }
  ~Prepared() {
    for (auto* p : prepared) GEOSPreparedGeom_destroy_r(ctx, p);
    for (auto* g : polygons) GEOSGeom_destroy_r(ctx, g);
    GEOS_finish_r(ctx);
  }
  // The identifier the atlas should give: the largest scale below the
  // asked one whose outline holds the point, the first of equal ones.
  int Pick(const std::vector<Item>& items, const DOUBLEPOINT& p) const {
    GEOSGeometry* point = GEOSGeom_createPointFromXY_r(ctx, p.X, p.Y);
    int best = 0, ident = 0;
    for (size_t n = 0; n < items.size(); ++n) {
      const int scale = items[n].scale;
      if (scale >= kAsked || scale <= best) continue;
      if (GEOSPreparedContains_r(ctx, prepared[n], point) == 1) {
        best = scale;
        ident = items[n].ident;
      }
    }
    GEOSGeom_destroy_r(ctx, point);
    return ident;
  }
};

bool SameAnswers(Atlas& atlas, const Prepared& geos) {
  for (int q = 0; q < kQueries; q += 97) {
    ALSITEM item{};
    const int ours = alsGoItemDownByScale(atlas.atlas, kAsked, &atlas.geo[size_t(q)], &item) ? item.Ident : 0;
    if (ours != geos.Pick(atlas.items, atlas.plane[size_t(q)])) return false;
  }
  return true;
}

void BM_AtlasPickDownByScale(benchmark::State& state) {
  Atlas& atlas = Shared();
  if (atlas.atlas == 0) {
    state.SkipWithError("the atlas could not be made");
    return;
  }
  {
    Prepared geos(atlas.items);
    if (!SameAnswers(atlas, geos)) {
      state.SkipWithError("the atlas and GEOS pick different items");
      return;
    }
  }
  for (auto _ : state) {
    int found = 0;
    for (int q = 0; q < kQueries; ++q) {
      ALSITEM item{};
      found += alsGoItemDownByScale(atlas.atlas, kAsked, &atlas.geo[size_t(q)], &item);
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_AtlasPickDownByScale)->Unit(benchmark::kMillisecond);

void BM_GeosPreparedScan(benchmark::State& state) {
  Atlas& atlas = Shared();
  Prepared geos(atlas.items);
  for (auto _ : state) {
    int found = 0;
    for (int q = 0; q < kQueries; ++q) found += geos.Pick(atlas.items, atlas.plane[size_t(q)]) != 0;
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_GeosPreparedScan)->Unit(benchmark::kMillisecond);

// Items by path: 100,000 look-ups of the 10,000 items' paths (every item
// found once per 10,000), the first building the atlas's name map outside
// the timing. No outside library keeps atlas items, so this runs alone.
void BM_AtlasItemByName(benchmark::State& state) {
  Atlas& atlas = Shared();
  if (atlas.atlas == 0) return state.SkipWithError("the atlas could not be made");
  std::vector<std::string> names;
  for (int k = 0; k < 100000; ++k) {
    const int i = (k * 7919) % (kSide * kSide);
    names.push_back("/data/sheet" + std::to_string(i / kSide) + "_" + std::to_string(i % kSide) + ".map");
  }
  HOBJ work = mapCreateObject(atlas.atlas, 1, 0x7FFC7FFC, 0);
  if (!alsSeekItemByName(atlas.atlas, work, names[0].c_str(), 0)) {
    mapFreeObject(work);
    return state.SkipWithError("an item is not found by its path");
  }
  for (auto _ : state) {
    int found = 0;
    for (const std::string& n : names) found += alsSeekItemByName(atlas.atlas, work, n.c_str(), 0);
    if (found != int(names.size())) state.SkipWithError("an item is not found by its path");
  }
  mapFreeObject(work);
  state.SetItemsProcessed(state.iterations() * int64_t(names.size()));
}
BENCHMARK(BM_AtlasItemByName)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
