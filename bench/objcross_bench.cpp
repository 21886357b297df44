// The relation code of two areas (mapCheckOverlap) over 100,000 pairs of
// generated star areas beside GEOS prepared geometry (PreparedIntersects,
// PreparedContainsProperly, and the relation matrix of GEOSRelate_r where
// those do not decide), and the voids of an area among 10,000 covering
// squares (mapCreateObjectVoid over the document's search, writing the
// voids and undoing them outside the timing) beside GEOS's difference of
// the area and the unary union of the covers. The map is the metric test
// map with the covers, written into the temporary folder.
#include <benchmark/benchmark.h>
#include <geos_c.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/map_writer.h"
#include "common/rsc_writer.h"
#include "kstmap.h"

namespace {

// The plane corner that ring coordinates are relative to. Handle adds it for the map side, and the
// GEOS side subtracts it from what it reads off the map. WriteMap spells the same corner as
// integers, so a change here has to be made there too.
constexpr double kX = 6000000, kY = 500000;
// kVoidCode has to differ from code 1, which WriteMap gives the covers, because BM_SameVoids tells
// voids from covers by the code alone.
constexpr int kShapes = 1000, kPairs = 100000, kCovers = 10000, kVoidCode = 2;

// One stream feeds all the stars, so an added or removed Random call changes each shape drawn
// after it. The fixed start gives the same shapes in every run.
uint32_t gSeed = 79;
// Takes bits 8 to 23 of the state, since the lowest bits of such a generator repeat after short
// periods. Both ends can occur: 0 gives lo and 65535 gives hi. The unsigned product wraps by
// design.
double Random(double lo, double hi) {
  gSeed = gSeed * 1103515245u + 12345u;
  return lo + (hi - lo) * ((gSeed >> 8) & 0xFFFF) / 65535.0;
}

struct Ring {
  std::vector<double> xy;  // closed, relative to the map's corner
};

// Puts one vertex into each of n equal sectors, between 0.1 and 0.9 of its width, so the angles
// strictly increase and the contour doesn't cross itself. With n = 16 a sector is 22.5 degrees and
// neighbours are 4.5 to 40.5 degrees apart.
Ring Star(double cx, double cy, double r1, double r2, int n) {
  Ring r;
  for (int k = 0; k < n; ++k) {
    const double a = 6.283185307179586 * (k + Random(0.1, 0.9)) / n, d = Random(r1, r2);
    r.xy.push_back(cx + d * std::cos(a));
    r.xy.push_back(cy + d * std::sin(a));
  }
  // The exact copy of the first vertex closes the ring, which GEOS demands of a linear ring.
  r.xy.push_back(r.xy[0]);
  r.xy.push_back(r.xy[1]);
  return r;
}

// The process number keeps runs going on at the same time in separate folders. An empty result
// means the folder could not be made, and Fixture then stops before it opens a map.
std::string Folder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/kst_objcross_bench_" + std::to_string(getpid());
  std::string command = "mkdir -p '" + dir + "'";
  if (std::system(command.c_str()) != 0) return "";
  return dir;
}

// The metric map with the covers: squares of 6 to 14 m at random places
// over the 1000 m field, overlapping here and there.
std::string WriteMap(const std::string& folder) {
  kst::test::PassportLayout l;
  l.mapName = "Covers";
  l.rscName = "map.rsc";
  l.scale = 10000;
  l.placeKind = 1;
  kst::test::SetTransverseMercator(l, 39.0);
  l.sheets = {kst::test::SheetFilesLayout("c1")};
  std::vector<kst::test::SheetObjectLayout> objects(kCovers);
  // A separate stream from gSeed, so the covers stay the same when the stars change.
  uint32_t seed = 7;
  auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 8) % uint32_t(range));
  };
  for (int i = 0; i < kCovers; ++i) {
    // next(9) yields 0 to 8, hence sides of 6 to 14. A corner at 999 with side 14 reaches 1013,
    // past the area's edge at 1005, so covers may also cut that edge.
    const int x = 6000000 + next(1000), y = 500000 + next(1000), s = 6 + next(9);
    objects[size_t(i)].key = uint32_t(i + 1);
    objects[size_t(i)].local = uint16_t(1 | 1 << 8);
    objects[size_t(i)].code = 1;
    objects[size_t(i)].points = {x, y, x, y + s, x + s, y + s, x + s, y, x, y};
  }
  kst::test::WriteSheetMap(folder, "covers.sit", l, {objects});
  const auto rsc = kst::test::SmallClassifier().Build();
  // The temporary stream is destroyed at the end of this statement, so the classifier is flushed
  // and closed before the caller opens the map. Its name must match l.rscName.
  std::ofstream(folder + "/map.rsc", std::ios::binary).write(reinterpret_cast<const char*>(rsc.data()),
                                                             std::streamsize(rsc.size()));
  return folder + "/covers.sit";
}

// Holds what the benchmarks share: the open map, the stars as rings for GEOS, and the same stars
// as handles. If the folder or the map fails, doc stays 0 and the vectors stay empty.
struct Fixture {
  std::string folder, map;
  HMAP doc = 0;
  std::vector<Ring> a, b;
  std::vector<HOBJ> ha, hb;
  HOBJ area = 0;

  Fixture() {
    mapMessageEnable(0);
    folder = Folder();
    if (folder.empty()) return;
    map = WriteMap(folder);
    doc = mapOpenData(map.c_str(), 0);
    if (!doc) return;
    for (int i = 0; i < kShapes; ++i) {
      // Centres lie within a 400 by 400 field while the two radii together reach at most 70 + 50 =
      // 120, so pairs with centres farther apart than that cannot meet. Closer ones may cross or
      // contain one another.
      a.push_back(Star(Random(0, 400), Random(0, 400), 30, 70, 16));
      b.push_back(Star(Random(0, 400), Random(0, 400), 10, 50, 16));
    }
    for (const Ring& r : a) ha.push_back(Handle(r));
    for (const Ring& r : b) hb.push_back(Handle(r));
    // Five points, closed. BM_GeosVoid and BM_SameVoids repeat this box, and the comparison holds
    // only while all three are equal.
    const double box[] = {-5, -5, -5, 1005, 1005, 1005, 1005, -5, -5, -5};
    area = Handle(Ring{std::vector<double>(box, box + 10)});
  }
  // Handles go before the document they were created on, and the folder goes last, once the map in
  // it is closed.
  ~Fixture() {
    for (HOBJ h : ha) mapFreeObject(h);
    for (HOBJ h : hb) mapFreeObject(h);
    if (area) mapFreeObject(area);
    if (doc) mapCloseData(doc);
    if (!folder.empty()) {
      std::string command = "rm -rf '" + folder + "'";
      if (std::system(command.c_str()) != 0) return;
    }
  }
  // Needs doc to be open already. The closing point is appended too, so the handle has as many
  // points as the ring. The caller owns the handle.
  HOBJ Handle(const Ring& r) const {
    HOBJ h = mapCreateObject(doc, 1, 0x7FFC7FFC, 0);
    mapRegisterDrawObject(h, 0, 1);
    for (size_t k = 0; k + 1 < r.xy.size(); k += 2) mapAppendPointPlane(h, kX + r.xy[k], kY + r.xy[k + 1], 0);
    return h;
  }
};

// Built on the first call, which the benchmarks make ahead of their timing loops, and destroyed at
// program exit.
Fixture& Data() {
  static Fixture f;
  return f;
}

// As 7 and 1000 share no factor, each block of 1,000 pairs uses every second shape once, and i /
// kShapes shifts the next block by one. So i = 3 gives 21 and i = 1003 gives 22, and no pair
// repeats within the 100,000.
size_t SecondOf(size_t i) { return (i * 7 + i / kShapes) % kShapes; }

void BM_CheckOverlap(benchmark::State& state) {
  Fixture& f = Data();
  if (!f.doc) {
    state.SkipWithError("no map");
    return;
  }
  for (auto _ : state) {
    int64_t sum = 0;
    for (size_t i = 0; i < kPairs; ++i) sum += mapCheckOverlap(f.ha[i % kShapes], f.hb[SecondOf(i)], 0);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kPairs);
}

// The ring takes over the coordinate sequence and the polygon takes over the ring, so the caller
// destroys just the polygon.
GEOSGeometry* Polygon(GEOSContextHandle_t h, const Ring& r) {
  const unsigned n = unsigned(r.xy.size() / 2);
  GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, n, 2);
  for (unsigned k = 0; k < n; ++k) {
    GEOSCoordSeq_setX_r(h, s, k, r.xy[2 * k]);
    GEOSCoordSeq_setY_r(h, s, k, r.xy[2 * k + 1]);
  }
  return GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, s), nullptr, 0);
}

// The same code from GEOS: apart and strictly inside by the prepared
// predicates, the rest from the relation matrix.
int GeosCode(GEOSContextHandle_t h, const GEOSPreparedGeometry* pa, const GEOSGeometry* a, const GEOSGeometry* b) {
  if (!GEOSPreparedIntersects_r(h, pa, b)) return 4;
  if (GEOSPreparedContainsProperly_r(h, pa, b)) return 2;
  char* m = GEOSRelate_r(h, a, b);
  // Stays 3 for a partial overlap, and also when no matrix comes back.
  int code = 3;
  if (m) {
    // The matrix is nine characters, rows for a and columns for b, each in the order interior,
    // boundary, exterior. Disjoint pairs have already left, so an F at 0 means touching only.
    // Equal areas, 2FFF1FFF2, satisfy both tests below and get 1 because that one comes first.
    if (m[0] == 'F') code = 6;                             // boundaries only
    else if (m[2] == 'F' && m[5] == 'F') code = 1;         // a within b
    else if (m[6] == 'F' && m[7] == 'F') code = 5;         // b within a, touching
    GEOSFree_r(h, m);
  }
  return code;
}

void BM_GeosPreparedRelate(benchmark::State& state) {
  Fixture& f = Data();
  GEOSContextHandle_t h = GEOS_init_r();
  std::vector<GEOSGeometry*> ga, gb;
  std::vector<const GEOSPreparedGeometry*> pa;
  for (const Ring& r : f.a) ga.push_back(Polygon(h, r));
  for (const Ring& r : f.b) gb.push_back(Polygon(h, r));
  for (GEOSGeometry* g : ga) pa.push_back(GEOSPrepare_r(h, g));
  for (auto _ : state) {
    int64_t sum = 0;
    for (size_t i = 0; i < kPairs; ++i) sum += GeosCode(h, pa[i % kShapes], ga[i % kShapes], gb[SecondOf(i)]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kPairs);
  // A prepared geometry refers to its source polygon, so it is destroyed before it.
  for (const GEOSPreparedGeometry* p : pa) GEOSPreparedGeom_destroy_r(h, p);
  for (GEOSGeometry* g : ga) GEOSGeom_destroy_r(h, g);
  for (GEOSGeometry* g : gb) GEOSGeom_destroy_r(h, g);
  GEOS_finish_r(h);
}

// Whether the two sides agree on every pair (a failure is reported).
void BM_SameCodes(benchmark::State& state) {
  Fixture& f = Data();
  GEOSContextHandle_t h = GEOS_init_r();
  int differ = 0;
  for (auto _ : state) {
    differ = 0;
    // Compares the first block of 1,000 pairs, in which each shape of either side occurs once.
    for (size_t i = 0; i < kShapes; ++i) {
      GEOSGeometry *a = Polygon(h, f.a[i]), *b = Polygon(h, f.b[SecondOf(i)]);
      const GEOSPreparedGeometry* p = GEOSPrepare_r(h, a);
      if (GeosCode(h, p, a, b) != mapCheckOverlap(f.ha[i], f.hb[SecondOf(i)], 0)) ++differ;
      GEOSPreparedGeom_destroy_r(h, p);
      GEOSGeom_destroy_r(h, a);
      GEOSGeom_destroy_r(h, b);
    }
  }
  state.counters["differ"] = differ;
  if (differ) state.SkipWithError("codes differ");
  GEOS_finish_r(h);
}

void BM_CreateObjectVoid(benchmark::State& state) {
  Fixture& f = Data();
  if (!f.doc) {
    state.SkipWithError("no map");
    return;
  }
  int voids = 0;
  for (auto _ : state) {
    voids = mapCreateObjectVoid(f.doc, HSITE(f.doc), f.area, kVoidCode);
    // Undoing restores the map, so each iteration searches the same covers and not the voids of
    // the one before. With no voids the undo is not called.
    state.PauseTiming();
    HSITE site = 0;
    if (!voids || !mapLogUndoAction(f.doc, &site, 0)) state.SkipWithError("no voids or no undo");
    state.ResumeTiming();
  }
  state.counters["voids"] = voids;
}

void BM_GeosVoid(benchmark::State& state) {
  Fixture& f = Data();
  GEOSContextHandle_t h = GEOS_init_r();
  std::vector<GEOSGeometry*> covers;
  HOBJ found = mapCreateObject(f.doc, 1, 0x7FFC7FFC, 0);
  // Flag 0 starts the search and 4 continues it. Every object found is taken as a cover, without a
  // look at its code, so voids written by earlier benchmarks must have been undone.
  for (int flags = 0; mapTotalSeekObject(f.doc, found, flags); flags = 4) {
    Ring r;
    for (int k = 1; k <= mapPointCount(found, 0); ++k) {
      r.xy.push_back(mapXPlane(found, k, 0) - kX);
      r.xy.push_back(mapYPlane(found, k, 0) - kY);
    }
    covers.push_back(Polygon(h, r));
  }
  mapFreeObject(found);
  // The collection takes ownership of the covers, so destroying it frees them as well. It serves
  // only as a container: overlapping squares are not a valid multipolygon until the union merges
  // them.
  GEOSGeometry* all = GEOSGeom_createCollection_r(h, GEOS_MULTIPOLYGON, covers.data(), unsigned(covers.size()));
  const double box[] = {-5, -5, -5, 1005, 1005, 1005, 1005, -5, -5, -5};
  GEOSGeometry* area = Polygon(h, Ring{std::vector<double>(box, box + 10)});
  int voids = 0;
  for (auto _ : state) {
    GEOSGeometry* u = GEOSUnaryUnion_r(h, all);
    GEOSGeometry* d = GEOSDifference_r(h, area, u);
    voids = GEOSGetNumGeometries_r(h, d);
    GEOSGeom_destroy_r(h, d);
    GEOSGeom_destroy_r(h, u);
  }
  state.counters["voids"] = voids;
  GEOSGeom_destroy_r(h, area);
  GEOSGeom_destroy_r(h, all);
  GEOS_finish_r(h);
}

// Whether the voids cover what GEOS's difference covers: their total area
// and count beside GEOS's.
void BM_SameVoids(benchmark::State& state) {
  Fixture& f = Data();
  GEOSContextHandle_t h = GEOS_init_r();
  double ours = 0, theirs = 0;
  int count = 0;
  for (auto _ : state) {
    count = mapCreateObjectVoid(f.doc, HSITE(f.doc), f.area, kVoidCode);
    HOBJ found = mapCreateObject(f.doc, 1, 0x7FFC7FFC, 0);
    std::vector<GEOSGeometry*> covers;
    ours = 0;
    for (int flags = 0; mapTotalSeekObject(f.doc, found, flags); flags = 4) {
      // The voids are still in the map during this walk, so it meets both kinds: voids add to the
      // sum, the rest become covers for GEOS. The undo must therefore wait until the walk is over.
      if (mapObjectCode(found) == kVoidCode) {
        ours += std::fabs(mapSquare(found));
        continue;
      }
      Ring r;
      for (int k = 1; k <= mapPointCount(found, 0); ++k) {
        r.xy.push_back(mapXPlane(found, k, 0) - kX);
        r.xy.push_back(mapYPlane(found, k, 0) - kY);
      }
      covers.push_back(Polygon(h, r));
    }
    mapFreeObject(found);
    HSITE site = 0;
    if (count) mapLogUndoAction(f.doc, &site, 0);
    GEOSGeometry* all = GEOSGeom_createCollection_r(h, GEOS_MULTIPOLYGON, covers.data(), unsigned(covers.size()));
    const double box[] = {-5, -5, -5, 1005, 1005, 1005, 1005, -5, -5, -5};
    GEOSGeometry *area = Polygon(h, Ring{std::vector<double>(box, box + 10)}), *u = GEOSUnaryUnion_r(h, all);
    GEOSGeometry* d = GEOSDifference_r(h, area, u);
    GEOSArea_r(h, d, &theirs);
    state.counters["geos_voids"] = GEOSGetNumGeometries_r(h, d);
    for (GEOSGeometry* g : {d, u, area, all}) GEOSGeom_destroy_r(h, g);
  }
  state.counters["voids"] = count;
  state.counters["area"] = ours;
  state.counters["geos_area"] = theirs;
  // The tolerance is relative, with 1 added so that it doesn't vanish for a zero area. The box
  // covers 1010 x 1010 = 1,020,100, so at most about 1.02 is allowed. The counts are reported but
  // not compared.
  if (std::fabs(ours - theirs) > 1e-6 * (1 + theirs)) {
    std::fprintf(stderr, "void area %.6f, GEOS %.6f\n", ours, theirs);
    state.SkipWithError("areas differ");
  }
  GEOS_finish_r(h);
}

BENCHMARK(BM_CheckOverlap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeosPreparedRelate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SameCodes)->Iterations(1);
BENCHMARK(BM_CreateObjectVoid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeosVoid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SameVoids)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
