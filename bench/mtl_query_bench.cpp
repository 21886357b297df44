// Throughput of a layer matrix of 10,000 x 10,000 elements and 8 layers (4-
// byte heights, 2-byte thicknesses, 64-element blocks, about 2 GB):
// triangle-interpolated heights and the thicknesses of every layer at
// 1,000,000 random plane points, cold (a freshly opened file, its block
// pool empty) and warm (the same points again), over the whole matrix and
// within a window of 2 x 2 blocks, and element writes. No outside library
// reads this file, so these run without a reference.
//
// KST_BENCH_MTL_SIDE changes the side of the matrix (for quick runs).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "matrix/kst_mtl.h"
#include "platform/kst_text.h"

namespace {

constexpr int kLayers = 8;
constexpr int kQueries = 1000000;
constexpr double kElement = 1.0;  // metres
constexpr double kX0 = 6000000, kY0 = 500000;

int Side() {
  static const int side = [] {
    const char* v = std::getenv("KST_BENCH_MTL_SIDE");
    const int n = v ? std::atoi(v) : 0;
    return n >= 64 ? n : 10000;
  }();
  return side;
}

const std::u16string& Name() {
  static const std::u16string name = [] {
    const std::string folder = kst::bench::MakeBenchFolder("kst_bench_mtl_");
    kst::bench::RemoveAtExit(folder);
    return kst::Utf8ToUtf16(folder + "/layers.mtl");
  }();
  return name;
}

// The element of (row, column): a smooth surface over eight layers.
void Element(char* bytes, int row, int column) {
  const int32_t height = int32_t(20000 + 30 * std::sin(row * 0.001) * 100 + column % 500);
  std::memcpy(bytes, &height, 4);
  for (int k = 0; k < kLayers; ++k) {
    const uint16_t t = uint16_t(100 + (row + 7 * column + 131 * k) % 900);
    std::memcpy(bytes + 4 + 2 * k, &t, 2);
  }
}

// Makes the matrix once per run with every element written.
bool Made() {
  static const bool made = [] {
    BUILDMTL b{};
    b.Length = 160;
    b.X1 = kX0;
    b.Y1 = kY0;
    b.X2 = kX0 + Side() * kElement;
    b.Y2 = kY0 + Side() * kElement;
    b.ElementInPlane = kElement;
    b.LayerCount = kLayers;
    b.HeightSizeBytes = 4;
    b.LayerSizeBytes = 2;
    b.HeightMeasure = 1;  // decimetres
    b.LayerMeasure = 2;   // centimetres
    b.Scale = 10000;
    b.BlockSide = 64;
    kst::TMtl mtl;
    if (mtl.Create(Name().c_str(), &b, nullptr) != 1) return false;
    // Block by block, so that each block is made, filled and written once.
    char bytes[4 + 2 * kLayers];
    for (int r0 = 0; r0 < Side(); r0 += 64)
      for (int c0 = 0; c0 < Side(); c0 += 64)
        for (int row = r0; row < std::min(Side(), r0 + 64); ++row)
          for (int column = c0; column < std::min(Side(), c0 + 64); ++column) {
            Element(bytes, row, column);
            if (mtl.PutElement(bytes, int(sizeof bytes), row, column) != 1) return false;
          }
    return mtl.Save(1) != 0;
  }();
  return made;
}

// Random plane points over the whole matrix, or within a window of 2 x 2
// blocks (the block pool holds them all).
std::vector<double> MakePoints(double extent, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> along(0.5, extent - 0.5);
  std::vector<double> p;
  for (int q = 0; q < kQueries; ++q) {
    p.push_back(kX0 + Side() * kElement - along(random));
    p.push_back(kY0 + along(random));
  }
  return p;
}

const std::vector<double>& Points(bool local) {
  static const std::vector<double> whole = MakePoints(Side() * kElement, 11);
  static const std::vector<double> window = MakePoints(128 * kElement, 13);
  return local ? window : whole;
}

int64_t Heights(kst::TMtl& mtl, bool local) {
  const std::vector<double>& p = Points(local);
  int64_t found = 0;
  for (size_t q = 0; q < p.size(); q += 2) {
    double metres = 0;
    found += mtl.GetPlaneHeightTriangle(metres, p[q], p[q + 1]);
  }
  return found;
}

int64_t Powers(kst::TMtl& mtl, bool local) {
  const std::vector<double>& p = Points(local);
  int64_t found = 0;
  double out[kLayers];
  for (size_t q = 0; q < p.size(); q += 2) found += mtl.GetPlanePowersTriangle(p[q], p[q + 1], out, kLayers);
  return found;
}

void BM_HeightsCold(benchmark::State& state) {
  if (!Made()) {
    state.SkipWithError("the layer matrix could not be made");
    return;
  }
  Points(false);
  for (auto _ : state) {
    kst::TMtl mtl;
    if (mtl.Open(Name().c_str(), 0x80000000u) != 1) {
      state.SkipWithError("the layer matrix could not be opened");
      return;
    }
    benchmark::DoNotOptimize(Heights(mtl, false));
  }
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_HeightsCold)->Unit(benchmark::kMillisecond);

// The same points again (range 0: over the whole matrix, 1: in one window),
// asked by query.
template <int64_t (*Query)(kst::TMtl&, bool)>
void Warm(benchmark::State& state) {
  if (!Made()) {
    state.SkipWithError("the layer matrix could not be made");
    return;
  }
  kst::TMtl mtl;
  if (mtl.Open(Name().c_str(), 0x80000000u) != 1) {
    state.SkipWithError("the layer matrix could not be opened");
    return;
  }
  const bool local = state.range(0) != 0;
  Query(mtl, local);
  for (auto _ : state) benchmark::DoNotOptimize(Query(mtl, local));
  state.SetItemsProcessed(state.iterations() * kQueries);
}

void BM_HeightsWarm(benchmark::State& state) { Warm<Heights>(state); }
BENCHMARK(BM_HeightsWarm)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PowersWarm(benchmark::State& state) { Warm<Powers>(state); }
BENCHMARK(BM_PowersWarm)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 1,000,000 whole elements written at random places of the open matrix
// (range 0) or of one window of 2 x 2 blocks (range 1).
void BM_ElementWrites(benchmark::State& state) {
  if (!Made()) {
    state.SkipWithError("the layer matrix could not be made");
    return;
  }
  kst::TMtl mtl;
  if (mtl.Open(Name().c_str(), 0) != 1) {
    state.SkipWithError("the layer matrix could not be opened for writing");
    return;
  }
  std::mt19937 random(5);
  std::uniform_int_distribution<int> at(0, state.range(0) != 0 ? 127 : Side() - 1);
  std::vector<int> places;
  for (int q = 0; q < 2 * kQueries; ++q) places.push_back(at(random));
  char bytes[4 + 2 * kLayers];
  for (auto _ : state) {
    int64_t written = 0;
    for (size_t q = 0; q < places.size(); q += 2) {
      Element(bytes, places[q], places[q + 1]);
      written += mtl.PutElement(bytes, int(sizeof bytes), places[q], places[q + 1]);
    }
    benchmark::DoNotOptimize(written);
  }
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_ElementWrites)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
