// 3D views of 1024 x 768 pixels over a 4000 x 4000 height matrix (4-byte
// elements in centimetres, a smooth relief) at four azimuths, each a full
// build: top view, grid, shading and projection. No outside program draws
// this projection, so the figure stands alone (milliseconds per view).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "kstmap.h"

namespace {

constexpr int kSide = 4000;

std::string MatrixFile() {
  static const std::string file = kst::bench::MakeBenchFolder("kst_mtr3d_") + "/relief.mtw";
  return file;
}

int32_t Value(int r, int c) {
  return int32_t(50000 + 30000 * std::sin(r / 310.0) * std::cos(c / 420.0) + 8000 * std::sin((r + 2 * c) / 97.0));
}

HMAP Document() {
  static const HMAP doc = [] {
    BUILDMTW b{};
    b.RecordLength = sizeof b;
    b.SkipSpaceCheck = 1;
    b.LocationX = 6000000;
    b.LocationY = 500000;
    b.WidthMeters = b.HeightMeters = kSide * 5.0;
    b.MeterInElement = 5;
    b.ElementBytes = 4;
    b.HeightUnit = 2;
    b.Scale = 50000;
    const HMAP h = mapCreateMtw(MatrixFile().c_str(), &b, nullptr);
    if (!h) return HMAP(0);
    const int blocks = mapGetMtrBlockRow(h, 1);
    const int side = mapGetMtrBlockSide(h, 1);
    std::vector<int32_t> block(size_t(side) * side);
    for (int br = 0; br < blocks; ++br)
      for (int bc = 0; bc < blocks; ++bc) {
        const int w = mapGetMtrCurrentBlockWidth(h, 1, bc), hh = mapGetMtrCurrentBlockHeight(h, 1, br);
        for (int r = 0; r < hh; ++r)
          for (int c = 0; c < w; ++c) block[size_t(r) * w + c] = Value(br * side + r, bc * side + c);
        mapWriteMtrBlock(h, 1, br, bc, reinterpret_cast<const char*>(block.data()), w * hh * 4);
      }
    mapSaveMtr(h, 1);
    mapCloseData(h);
    return mapOpenData(MatrixFile().c_str(), 0);
  }();
  return doc;
}

void BM_View(benchmark::State& state) {
  const HMAP doc = Document();
  if (!doc) {
    state.SkipWithError("the matrix could not be made");
    return;
  }
  const HMTR3D view = mapOpenMtr3D(doc, 1024, 768);
  MTR3DVIEWEX v{};
  v.CenterX = 6000000 + kSide * 2.5;
  v.CenterY = 500000 + kSide * 2.5;
  v.Scale = 60000;  // the picture covers about half the matrix's width
  v.ReliefHeight = 200;
  v.GridStep = 32;
  v.Grid = 1;
  v.ShowShadow = 1;
  v.ColorByHeight = 1;
  v.Elevation = 35;
  v.Azimuth = int16_t(state.range(0));
  v.Width = 1024;
  v.Height = 768;
  for (auto _ : state) {
    v.Rebuild = 1;
    benchmark::DoNotOptimize(mapBuildMtr3Dx(view, &v));
  }
  mapCloseMtr3D(view);
}
BENCHMARK(BM_View)->Arg(0)->Arg(90)->Arg(180)->Arg(315)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
