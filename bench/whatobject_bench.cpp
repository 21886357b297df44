// The object under 10,000 seek frames of 5 pixels over a generated map of
// 100,000 lines and areas (a metre a pixel): the paint control's search of
// the topmost object in draw order (backward, no text priority), against
// GEOS in the same run: prepared geometries tested from the last drawn down
// to the first hit (GEOSPreparedIntersects), and for reference an STR tree
// query of the candidates whose topmost hit is then found with the prepared
// tests.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/map_writer.h"
#include "common/rsc_writer.h"
#include "foundation/kst_messages.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_objmap.h"
#include "platform/kst_text.h"
#include "render/kst_dib_memory.h"
#include "render/kst_paint_control.h"
#include "render/kst_render_seams.h"
#include "vectormap/kst_map.h"

namespace {

constexpr int kObjects = 100000, kFrames = 10000, kSide = 10000;  // plane 0..10,000 m
constexpr double kFrame = 5.0;                                      // pixels = metres

// An area's points repeat the first one at the end, as a GEOS ring requires; a line's stay open.
struct Feature {
  bool area;
  std::vector<int32_t> points;  // X (north), Y (east) pairs in metres
};

const std::vector<Feature>& Features() {
  static const std::vector<Feature> features = [] {
    std::vector<Feature> out;
    std::mt19937 random(11);
    // The largest start is 9920 and the largest size 60, so no feature passes 9980 and all lie
    // within the sheet.
    std::uniform_int_distribution<int> at(0, kSide - 80), size(8, 60);
    // Even numbers become rectangles and odd ones bent lines of three points, 50,000 of each. The
    // place in the list matters: the map gets its objects in this order, and the GEOS benchmarks
    // take a higher index as drawn later.
    for (int i = 0; i < kObjects; ++i) {
      const int x = at(random), y = at(random), s = size(random), t = size(random);
      if (i % 2 == 0)
        out.push_back({true, {x, y, x, y + s, x + t, y + s, x + t, y, x, y}});
      else
        out.push_back({false, {x, y, x + t, y + s / 2, x + t / 2, y + s}});
    }
    return out;
  }();
  return features;
}

// The fixed seed gives all three benchmarks the same frames, so their hit counters can be
// compared. Starts stay below 9995, which keeps each 5 m frame inside the plane.
std::vector<DFRAME> Frames() {
  std::vector<DFRAME> frames;
  std::mt19937 random(5);
  std::uniform_real_distribution<double> at(0, kSide - kFrame);
  for (int i = 0; i < kFrames; ++i) {
    const double x = at(random), y = at(random);
    frames.push_back(DFRAME{x, y, x + kFrame, y + kFrame});
  }
  return frames;
}

std::string Folder() {
  static const std::string folder = [] {
    auto dir = std::filesystem::temp_directory_path() / "kst_whatobject_bench";
    std::filesystem::create_directories(dir);
    return dir.string();
  }();
  return folder;
}

// Areas of kind 20 (fill 135), lines of kind 21 (line 128, 0.25 mm: a
// pixel wide), one sheet.
std::string WriteMap() {
  using namespace kst::test;
  // The two kinds are added to the small classifier's own, and the objects below refer to them by
  // codes 20 and 21.
  RscFileLayout rsc = SmallClassifier();
  RscKindLayout area = KindLayout(80100, "AREA", "Area", 1, 1);
  area.function = 135;
  area.params = {0x00A0E0};
  RscKindLayout line = KindLayout(80200, "LINE", "Line", 0, 1);
  line.function = 128;
  line.params = {0x402000, 250};
  rsc.kinds.insert(rsc.kinds.end(), {area, line});
  const auto bytes = rsc.Build();
  // The stream is a temporary that ends with this statement, so the classifier is written out and
  // closed before the map is made.
  std::ofstream(Folder() + "/bench.rsc", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::vector<SheetObjectLayout> objects;
  for (const Feature& f : Features()) {
    SheetObjectLayout o;
    // The 1 or 0 agrees with the fourth argument of the KindLayout calls above: 1 for the area, 0
    // for the line.
    o.local = f.area ? 1 : 0;
    o.code = f.area ? 20 : 21;
    o.points = f.points;
    objects.push_back(std::move(o));
  }
  PassportLayout l;
  l.mapName = "Bench";
  l.rscName = "bench.rsc";
  l.scale = 10000;
  l.deviceCapability = 10000;
  PassportSheetLayout sheet = SheetFilesLayout("w1");
  const double frame[4] = {0, 0, double(kSide), double(kSide)};
  // The corners are X, Y pairs going round the sheet: (0, 0), (10000, 0), (10000, 10000), (0,
  // 10000).
  const double corners[8] = {0, 0, double(kSide), 0, double(kSide), double(kSide), 0, double(kSide)};
  std::copy(frame, frame + 4, sheet.frame);
  std::copy(corners, corners + 8, sheet.corners);
  l.sheets.push_back(sheet);
  return WriteSheetMap(Folder(), "bench.sit", l, {objects});
}

void BM_WhatObjectInMap(benchmark::State& state) {
  kst::SetMessageEnable(0);
  kst::InstallVectorMapServices();
  kst::InstallVectorMapViews();
  // The library may call this function several times while it settles the number of iterations;
  // the static name makes the map be written only once.
  static const std::string name = WriteMap();
  kst::TMap map;
  if (map.OpenData(kst::Utf8ToUtf16(name).c_str()) != 1) {
    state.SkipWithError("the map does not open");
    return;
  }
  kst::TPaintControl pc;
  pc.SetVisualType(1);
  double px = 3000, py = 3000;
  pc.SetPixel(px, py);
  DFRAME region{0, 0, double(kSide), double(kSide)};
  pc.InitRegion(&region, 3000);  // a metre a pixel
  pc.SetShowScale(10000);
  pc.SetBaseScale(10000);
  const std::vector<DFRAME> frames = Frames();
  int64_t hits = 0;
  for (auto _ : state) {
    // Reset on each pass, so the counter reports the hits of one pass over the frames, whatever
    // the number of iterations.
    hits = 0;
    // The frame is taken by value, so the search works on a copy and the list stays the same for
    // every pass.
    for (DFRAME f : frames) {
      // An empty descriptor for each frame, so that no search starts from the object found before
      // it.
      kst::MAPOBJDESC desc{nullptr, 0, 0};
      // Adding up the results counts the frames with a hit as long as a found object returns 1 and
      // a miss 0.
      hits += pc.WhatObjectInMap(desc, f, 0x02, &map, nullptr, 0);
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
  state.counters["hits"] = double(hits);
}
BENCHMARK(BM_WhatObjectInMap)->Unit(benchmark::kMillisecond)->UseRealTime();

// The features as GEOS geometries (x east = Y, y north = X), prepared.
struct GeosFeatures {
  // Declared first because the constructor makes everything else through this context; the
  // destructor finishes it last.
  GEOSContextHandle_t h = GEOS_init_r();
  std::vector<GEOSGeometry*> geometries;
  std::vector<const GEOSPreparedGeometry*> prepared;
  GEOSSTRtree* tree = nullptr;
  // The tree keeps the addresses of these numbers, not copies. The vector gets its full size
  // before the first insert and must not be resized afterwards, or the stored addresses would
  // dangle.
  std::vector<size_t> index;
  GeosFeatures() {
    for (const Feature& f : Features()) {
      GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, unsigned(f.points.size() / 2), 2);
      // Swaps the axes: the even entries are X (north) and become GEOS's y, the odd ones are Y
      // (east) and become its x.
      for (unsigned i = 0; i < f.points.size() / 2; ++i)
        GEOSCoordSeq_setXY_r(h, s, i, f.points[2 * i + 1], f.points[2 * i]);
      // The ring takes over the sequence and the polygon takes over the ring, so destroying the
      // outer geometry frees them all.
      GEOSGeometry* g = f.area ? GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, s), nullptr, 0)
                               : GEOSGeom_createLineString_r(h, s);
      geometries.push_back(g);
      prepared.push_back(GEOSPrepare_r(h, g));
    }
    tree = GEOSSTRtree_create_r(h, 10);
    index.resize(geometries.size());
    for (size_t i = 0; i < geometries.size(); ++i) {
      index[i] = i;
      GEOSSTRtree_insert_r(h, tree, geometries[i], &index[i]);
    }
  }
  // A prepared geometry refers to the geometry it was made from, so it has to go first.
  ~GeosFeatures() {
    GEOSSTRtree_destroy_r(h, tree);
    for (auto* p : prepared) GEOSPreparedGeom_destroy_r(h, p);
    for (auto* g : geometries) GEOSGeom_destroy_r(h, g);
    GEOS_finish_r(h);
  }
  // The caller owns the rectangle. A frame with X 100 to 105 and Y 200 to 205 becomes x 200 to 205
  // and y 100 to 105.
  GEOSGeometry* Box(const DFRAME& f) { return GEOSGeom_createRectangle_r(h, f.Y1, f.X1, f.Y2, f.X2); }
};

// Built on the first call, outside the timed loops, and shared by both GEOS benchmarks. Keep it by
// reference, as a copy would destroy the same handles again.
GeosFeatures& Geos() {
  static GeosFeatures features;
  return features;
}

void BM_GeosPreparedTopmost(benchmark::State& state) {
  GeosFeatures& g = Geos();
  const std::vector<DFRAME> frames = Frames();
  std::vector<GEOSGeometry*> boxes;
  for (const DFRAME& f : frames) boxes.push_back(g.Box(f));
  int64_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    // Runs from the last feature down and stops at the first hit, which is the topmost. A frame
    // that meets nothing costs all 100,000 tests. The test is compared with 1 because GEOS returns
    // 2 on an error.
    for (GEOSGeometry* box : boxes)
      for (size_t i = g.prepared.size(); i-- > 0;)
        if (GEOSPreparedIntersects_r(g.h, g.prepared[i], box) == 1) {
          ++hits;
          break;
        }
    benchmark::DoNotOptimize(hits);
  }
  for (auto* b : boxes) GEOSGeom_destroy_r(g.h, b);
  state.SetItemsProcessed(state.iterations() * kFrames);
  state.counters["hits"] = double(hits);
}
BENCHMARK(BM_GeosPreparedTopmost)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GeosTreeTopmost(benchmark::State& state) {
  GeosFeatures& g = Geos();
  const std::vector<DFRAME> frames = Frames();
  std::vector<GEOSGeometry*> boxes;
  for (const DFRAME& f : frames) boxes.push_back(g.Box(f));
  struct Query {
    GeosFeatures* g;
    GEOSGeometry* box;
    // The tree's callback appends here. The list starts empty for each box, as a new Query is made
    // for it.
    std::vector<size_t> candidates;
  };
  int64_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (GEOSGeometry* box : boxes) {
      Query q{&g, box, {}};
      // The tree compares bounding boxes only, so a candidate may still miss the frame, such as a
      // bent line whose box alone is touched. The exact test below decides.
      GEOSSTRtree_query_r(
          g.h, g.tree, box, [](void* item, void* data) { static_cast<Query*>(data)->candidates.push_back(*static_cast<size_t*>(item)); },
          &q);
      // The tree gives no draw order. Sorting through reverse iterators leaves the highest index
      // first: 3, 17, 8 becomes 17, 8, 3, so the first hit is again the topmost.
      std::sort(q.candidates.rbegin(), q.candidates.rend());
      for (size_t i : q.candidates)
        if (GEOSPreparedIntersects_r(g.h, g.prepared[i], box) == 1) {
          ++hits;
          break;
        }
    }
    benchmark::DoNotOptimize(hits);
  }
  for (auto* b : boxes) GEOSGeom_destroy_r(g.h, b);
  state.SetItemsProcessed(state.iterations() * kFrames);
  state.counters["hits"] = double(hits);
}
BENCHMARK(BM_GeosTreeTopmost)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
