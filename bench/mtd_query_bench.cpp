// The document's point-matrix height query (mapGetMtdHeight: eight
// sectors, inverse distance) at 1,000,000 places of a point matrix of
// 10,000,000 points, beside gdal_grid's nearest point within the same
// radius filling the same 1,000,000 cell centres from the same points, run
// as a command in the same run. gdal_grid's time is its whole run (reading
// the points included); the matrix's filling is timed on its own.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "document/kst_library_install.h"
#include "kstmap/document.h"
#include "kstmap/mtd.h"

namespace {

// 10,000,000 points over 3200 m x 3200 m (density about 1), 4 m elements
// in element blocks of 16 rows: point blocks of 8 m, 400 x 400.
constexpr int kPoints = 10000000;
// kSide must stay kSize / 8, the number of 8 m point blocks along one side.
constexpr double kSize = 3200;
constexpr int kSide = 400;
constexpr int kSamples = 1000;  // per side

// The result of mkdir is ignored, since the folder usually remains from an earlier run.
std::string Folder() {
  static const std::string folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string f = std::string(tmp && *tmp ? tmp : "/tmp") + "/kst_mtd_query_bench";
    mkdir(f.c_str(), 0755);
    return f;
  }();
  return folder;
}

// ready is set only after the last step of the preparation, and the benchmarks skip with an error
// without it. doc can already be open while ready is still false, so main closes it by its own
// value.
struct Data {
  bool ready = false;
  double fillSeconds = 0;
  std::string vrt;
  HMAP doc = 0;
};

// Runs once, at the first call from whichever benchmark comes first. The order matters: the points
// are counted per block, the matrix is created with those counts, filled, saved and closed, then
// opened again for the queries, and last the same points are written out for gdal_grid.
Data& Points() {
  static Data data = [] {
    Data d;
    std::mt19937_64 random(1072);
    // Coordinates are whole millimetres, and heights are rounded to them as well, so the three
    // decimals in the CSV file lose nothing.
    std::uniform_int_distribution<int> along(0, int(kSize * 1000));
    std::vector<XYZC> points(kPoints);
    std::vector<int> capacities(size_t(kSide) * kSide, 0);
    for (XYZC& p : points) {
      p.X = along(random) / 1000.0;
      p.Y = along(random) / 1000.0;
      p.Z = std::round((100 + 30 * std::sin(p.X / 170) * std::cos(p.Y / 230)) * 1000) / 1000;
      p.Code = 0;
      // Rows count down from the largest X: a point at X = 3195, Y = 20 falls in row 0, column 2.
      // The far edges need the limit, as X = 0 or Y = 3200 would give index 400.
      const int r = std::min(int((kSize - p.X) / 8), kSide - 1), c = std::min(int(p.Y / 8), kSide - 1);
      ++capacities[size_t(r) * kSide + size_t(c)];
    }
    BUILDMTL b{};
    b.Length = 160;
    b.X2 = b.Y2 = kSize;
    b.ElementInPlane = 4;
    b.LayerCount = 1;
    b.LayerSizeBytes = 4;
    b.Scale = 10000;
    b.BlockSide = 16;
    b.CodeCount = 1;
    const std::string name = Folder() + "/points.mtd";
    std::remove(name.c_str());
    // The measured time covers creating, filling, saving and closing the matrix, but not the
    // making of the points or the later reopening.
    const auto start = std::chrono::steady_clock::now();
    HMAP made = mapCreateMtdByBlockPointCount(name.c_str(), &b, capacities.data(), nullptr);
    if (!made) return d;
    for (const XYZC& p : points)
      if (!mapPutMtdDot(made, 1, &p)) return d;
    mapSetMtdDensity(made, 1, kPoints / (kSize * kSize));
    mapSaveMtd(made, 1);
    mapCloseData(made);
    d.fillSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    d.doc = mapOpenMtd(name.c_str(), 0);
    if (!d.doc) return d;
    // gdal_grid reads the same points from a CSV file (its X is our Y).
    const std::string csv = Folder() + "/points.csv";
    d.vrt = Folder() + "/points.vrt";
    FILE* f = std::fopen(csv.c_str(), "w");
    if (!f) return d;
    std::fprintf(f, "x,y,z\n");
    for (const XYZC& p : points) std::fprintf(f, "%.3f,%.3f,%.3f\n", p.Y, p.X, p.Z);
    std::fclose(f);
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before gdal_grid can be started.
    std::ofstream(d.vrt) << "<OGRVRTDataSource><OGRVRTLayer name=\"points\"><SrcDataSource>" << csv
                         << "</SrcDataSource><GeometryType>wkbPoint</GeometryType>"
                            "<GeometryField encoding=\"PointFromColumns\" x=\"x\" y=\"y\" z=\"z\"/>"
                            "</OGRVRTLayer></OGRVRTDataSource>\n";
    d.ready = true;
    return d;
  }();
  return data;
}

// The density is about 0.977 points per square metre, so the radius is about 5.72 m and its circle
// holds 32 * pi, about 100 points on average.
double Radius() { return std::sqrt(32.0 / (kPoints / (kSize * kSize))); }

void BM_MtdFill(benchmark::State& state) {
  Data& d = Points();
  if (!d.ready) return state.SkipWithError("the point matrix was not made");
  // The filling has already happened in Points, so its stored time is reported instead of timing
  // this loop; this depends on UseManualTime.
  for (auto _ : state) state.SetIterationTime(d.fillSeconds);
  state.SetItemsProcessed(int64_t(kPoints) * state.iterations());
}
BENCHMARK(BM_MtdFill)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_MtdDocumentHeights(benchmark::State& state) {
  Data& d = Points();
  if (!d.ready) return state.SkipWithError("the point matrix was not made");
  const double step = kSize / kSamples;
  double sum = 0;
  int missing = 0;
  for (auto _ : state) {
    // Reset in each round, so that the counters describe one pass over the places and not a sum of
    // rounds.
    sum = 0;
    missing = 0;
    for (int i = 0; i < kSamples; ++i)
      for (int j = 0; j < kSamples; ++j) {
        // The centres of 3.2 m cells, from the largest X down: the first is X = 3198.4, Y = 1.6.
        // The value -111111 marks a place without a height and is kept out of the mean; gdal_grid
        // is given the same number as its nodata.
        const double h = mapGetMtdHeight(d.doc, kSize - (i + 0.5) * step, (j + 0.5) * step);
        if (h == -111111.0)
          ++missing;
        else
          sum += h;
      }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["missing"] = missing;
  // The lower limit of 1 avoids dividing by zero when no place has a height.
  state.counters["mean"] = sum / std::max(1, kSamples * kSamples - missing);
  state.SetItemsProcessed(int64_t(kSamples) * kSamples * state.iterations());
}
BENCHMARK(BM_MtdDocumentHeights)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GdalGridNearest(benchmark::State& state) {
  Data& d = Points();
  if (!d.ready) return state.SkipWithError("the point matrix was not made");
  if (std::system("command -v gdal_grid >/dev/null 2>&1") != 0) return state.SkipWithError("gdal_grid not installed");
  const std::string out = Folder() + "/grid.tif";
  const std::string r = std::to_string(Radius());
  // The extent of 0 to 3200 m on both axes in 1000 x 1000 cells gives the same 3.2 m cells as
  // above.
  const std::string command = "gdal_grid -q -a nearest:radius1=" + r + ":radius2=" + r +
                              ":nodata=-111111 -zfield z -txe 0 " + std::to_string(int(kSize)) + " -tye 0 " +
                              std::to_string(int(kSize)) + " -outsize 1000 1000 -ot Float64 -of GTiff '" + d.vrt +
                              "' '" + out + "' >/dev/null 2>&1";
  for (auto _ : state) {
    std::remove(out.c_str());
    // Wall time is taken by hand because the work runs in a child process, whose processor time
    // the benchmark's own count would miss.
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) return state.SkipWithError("gdal_grid failed");
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.SetItemsProcessed(int64_t(kSamples) * kSamples * state.iterations());
}
BENCHMARK(BM_GdalGridNearest)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  // Done before the benchmarks run, and so ahead of their first map call.
  kst::InstallLibraryServices();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (Points().doc) mapCloseData(Points().doc);
  return 0;
}
