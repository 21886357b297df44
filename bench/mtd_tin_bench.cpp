// Heights at 1,000,000 points of a surface model of about 1,000,000
// triangles beside SciPy's LinearNDInterpolator on the same triangles (the
// Delaunay triangulation of the same points), and of a point matrix of
// 1,000,000 points beside gdal_grid's inverse distance to the 8 nearest
// points within the same radius, both run as commands in the same run.
// The peers' times are their own: SciPy's interpolation call as timed
// inside Python, gdal_grid's whole run (reading the points included).
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/kst_library_install.h"
#include "matrix/kst_mtd.h"
#include "matrix/kst_tin.h"
#include "platform/kst_text.h"

namespace {

using kst::TMtd;
using kst::TTin;

// The initializer runs once, so every later call returns the same path. An unset or empty TMPDIR
// gives /tmp/kst_mtd_tin_bench. The name does not change between runs, so mkdir may find the
// directory already there, and the path still holds.
std::string Folder() {
  static const std::string folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string f = std::string(tmp && *tmp ? tmp : "/tmp") + "/kst_mtd_tin_bench";
    mkdir(f.c_str(), 0755);
    return f;
  }();
  return folder;
}

// KST_PYTHON3 replaces the default interpreter, which must be one that can import numpy and SciPy.
// The text goes as it stands to the head of the command that Tin() builds.
const char* Python() {
  const char* p = std::getenv("KST_PYTHON3");
  return p ? p : "/usr/bin/python3";
}

// Writes the points, their Delaunay triangles and the query points, then
// times LinearNDInterpolator over the same triangulation and prints the
// seconds and a checksum of the heights.
const char* kScript = R"(
import sys, time
import numpy as np
from scipy.spatial import Delaunay
from scipy.interpolate import LinearNDInterpolator
folder = sys.argv[1]
rng = np.random.default_rng(71)
n = 500000
pts = rng.uniform(0, 10000, size=(n, 2))
h = 100 + 40 * np.sin(pts[:, 0] / 1700) * np.cos(pts[:, 1] / 2300)
tri = Delaunay(pts)
q = rng.uniform(0, 10000, size=(1300000, 2))
q = q[tri.find_simplex(q) >= 0][:1000000]
np.column_stack([pts, h]).astype('<f8').tofile(folder + '/points.f64')
tri.simplices.astype('<i4').tofile(folder + '/triangles.i32')
q.astype('<f8').tofile(folder + '/queries.f64')
start = time.perf_counter()
hq = LinearNDInterpolator(tri, h)(q)
elapsed = time.perf_counter() - start
print('%.6f %.6f' % (elapsed, float(np.nansum(hq))))
)";

// Flat arrays as the script writes them: points hold X, Y, H triples, queries X, Y pairs, and
// triangles three row numbers of points each. The other fields count only when ready is true.
struct TinData {
  bool ready = false;
  double peerSeconds = 0, peerSum = 0;
  std::vector<double> points, queries;
  std::vector<int32_t> triangles;
};

template <class T>
std::vector<T> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  // The stream was opened at its end, so tellg() is the size in bytes: 16,000,000 bytes of queries
  // make 2,000,000 doubles.
  std::vector<T> v(size_t(in.tellg()) / sizeof(T));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(v.data()), std::streamsize(v.size() * sizeof(T)));
  return v;
}

// Runs the script on the first call and keeps the result for both TIN benchmarks. A failure is
// kept too: ready stays false and both are skipped.
TinData& Tin() {
  static TinData data = [] {
    TinData d;
    const std::string script = Folder() + "/tin_peer.py";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before Python starts.
    std::ofstream(script) << kScript;
    const std::string command = std::string(Python()) + " " + script + " " + Folder();
    FILE* p = popen(command.c_str(), "r");
    if (!p) return d;
    // The mark -1 stands for output that could not be parsed. There is no return here because the
    // pipe must still be closed by pclose.
    if (std::fscanf(p, "%lf %lf", &d.peerSeconds, &d.peerSum) != 2) d.peerSeconds = -1;
    // pclose waits for Python to end, so the three files are read only after the script has
    // finished with them.
    if (pclose(p) != 0 || d.peerSeconds < 0) return d;
    d.points = ReadAll<double>(Folder() + "/points.f64");
    d.triangles = ReadAll<int32_t>(Folder() + "/triangles.i32");
    d.queries = ReadAll<double>(Folder() + "/queries.f64");
    // 2,000,000 numbers are 1,000,000 pairs. The script draws 1,300,000 candidates, drops those
    // outside the triangulation and keeps the first million; if fewer were left, the data would
    // not count as ready.
    d.ready = !d.points.empty() && !d.triangles.empty() && d.queries.size() == 2000000;
    return d;
  }();
  return data;
}

void BM_TinHeights(benchmark::State& state) {
  TinData& d = Tin();
  if (!d.ready) return state.SkipWithError("python3 with SciPy is not available");
  TTin model;
  kst::TIN tin{};
  tin.Label = 0x004E4954u;
  // Three numbers make one vertex, so 1,500,000 doubles give 500,000 vertices.
  tin.VertexCount = int32_t(d.points.size() / 3);
  tin.TriangleCount = int32_t(d.triangles.size() / 3);
  const std::u16string name = kst::Utf8ToUtf16(Folder() + "/model.tin");
  if (!model.CreateByTin(name.c_str(), &tin, nullptr)) return state.SkipWithError("the model was not created");
  // Each vertex is put under its row number in the points, because the triangles name their
  // corners by that number. Reordering the vertices would break the triangles.
  for (int32_t i = 0; i < tin.VertexCount; ++i) {
    kst::TINVERTEX v{};
    v.X = d.points[size_t(i) * 3];
    v.Y = d.points[size_t(i) * 3 + 1];
    v.H = d.points[size_t(i) * 3 + 2];
    model.PutVertex(&v, i);
  }
  for (int32_t i = 0; i < tin.TriangleCount; ++i) {
    kst::TINTRIANGLE t{};
    t.Vertex1 = d.triangles[size_t(i) * 3];
    t.Vertex2 = d.triangles[size_t(i) * 3 + 1];
    t.Vertex3 = d.triangles[size_t(i) * 3 + 2];
    model.PutTriangle(&t, i);
  }
  model.Save(0);
  double sum = 0;
  int missing = 0;
  // Building the model stays outside the timed loop. Both totals restart in each pass, so the
  // counters describe one pass however many are run.
  for (auto _ : state) {
    sum = 0;
    missing = 0;
    for (size_t q = 0; q < d.queries.size(); q += 2) {
      double h = 0;
      if (model.GetPlaneSurfaceHeight(h, d.queries[q], d.queries[q + 1]))
        sum += h;
      else
        ++missing;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["triangles"] = tin.TriangleCount;
  state.counters["missing"] = missing;
  state.counters["sum_ours"] = sum;
  // The script's sum leaves out NaN heights just as sum leaves out missing ones, so the two sums
  // can be compared when missing is 0.
  state.counters["sum_scipy"] = d.peerSum;
  state.SetItemsProcessed(int64_t(d.queries.size() / 2) * state.iterations());
}
BENCHMARK(BM_TinHeights)->Unit(benchmark::kMillisecond)->Iterations(1);

// Nothing is computed here: the loop hands over the seconds that Python measured while Tin() ran.
void BM_SciPyLinearND(benchmark::State& state) {
  TinData& d = Tin();
  if (!d.ready) return state.SkipWithError("python3 with SciPy is not available");
  for (auto _ : state) state.SetIterationTime(d.peerSeconds);
  state.SetItemsProcessed(int64_t(d.queries.size() / 2) * state.iterations());
}
// UseManualTime makes the library report the time given to SetIterationTime; without it the nearly
// empty loop would be measured.
BENCHMARK(BM_SciPyLinearND)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// The point matrix: 1,000,000 points over 1000 m x 1000 m (density 1, a
// search radius of sqrt(32) m), heights asked at the 1000 x 1000 cell
// centres that gdal_grid fills.
constexpr int kPoints = 1000000;
constexpr double kSize = 1000;

// The CSV and VRT paths serve gdal_grid, and mtd stays open for the height queries. ready is set
// last, after both forms of the points are made.
struct MtdData {
  bool ready = false;
  std::string csv, vrt;
  std::unique_ptr<TMtd> mtd;
};

MtdData& Mtd() {
  static MtdData data = [] {
    MtdData d;
    // The fixed seed gives the same points in every run.
    std::mt19937_64 random(72);
    std::uniform_real_distribution<double> u(0, kSize);
    std::vector<kst::XYZC> points(kPoints);
    for (kst::XYZC& p : points) {
      // Coordinates are rounded to three decimals, the precision of the CSV below, so both
      // programs work on the same points.
      p.X = std::round(u(random) * 1000) / 1000;
      p.Y = std::round(u(random) * 1000) / 1000;
      p.Z = std::round((100 + 30 * std::sin(p.X / 170) * std::cos(p.Y / 230)) * 1000) / 1000;
    }
    kst::BUILDMTL b{};
    b.Length = 160;
    b.X2 = b.Y2 = kSize;
    b.ElementInPlane = 1;
    b.LayerCount = 1;
    b.LayerSizeBytes = 4;
    b.Scale = 1000;
    b.BlockSide = 64;  // point blocks of 8 m: 125 x 125
    const int side = 125;
    std::vector<int> capacities(side * side, 0);
    for (const kst::XYZC& p : points) {
      // Rows count down from the largest X and columns up from the smallest Y: X = 995, Y = 20
      // falls in row 0, column 2. X = 0 would give row 125, so min brings it back to 124, and
      // likewise for Y = 1000.
      const int r = std::min(int((kSize - p.X) / 8), side - 1), c = std::min(int(p.Y / 8), side - 1);
      ++capacities[size_t(r * side + c)];
    }
    const std::u16string name = kst::Utf8ToUtf16(Folder() + "/points.mtd");
    {
      // The inner scope destroys the writing object before the file is opened again for the
      // queries.
      TMtd mtd;
      // The capacities were counted from the same points that are put next, so the counting rule
      // above must match the block layout described in b.
      if (!mtd.CreateByBlockPointCount(name.c_str(), &b, capacities.data(), nullptr)) return d;
      for (const kst::XYZC& p : points)
        if (!mtd.PutPlaneMtdDot(&p)) return d;
      mtd.ModelDensity(kPoints / (kSize * kSize));
    }
    d.mtd = std::make_unique<TMtd>();
    if (!d.mtd->Open(name.c_str(), 0x80000000u)) return d;
    // gdal_grid reads the same points from a CSV file (its X is our Y).
    d.csv = Folder() + "/points.csv";
    d.vrt = Folder() + "/points.vrt";
    FILE* f = std::fopen(d.csv.c_str(), "w");
    std::fprintf(f, "x,y,z\n");
    for (const kst::XYZC& p : points) std::fprintf(f, "%.3f,%.3f,%.3f\n", p.Y, p.X, p.Z);
    std::fclose(f);
    // No source layer is named, so OGR looks for one called like this layer, "points", which is
    // the CSV's base name. Renaming either one alone would break the link.
    std::ofstream(d.vrt) << "<OGRVRTDataSource><OGRVRTLayer name=\"points\"><SrcDataSource>" << d.csv
                         << "</SrcDataSource><GeometryType>wkbPoint</GeometryType>"
                            "<GeometryField encoding=\"PointFromColumns\" x=\"x\" y=\"y\" z=\"z\"/>"
                            "</OGRVRTLayer></OGRVRTDataSource>\n";
    d.ready = true;
    return d;
  }();
  return data;
}

void BM_MtdHeights(benchmark::State& state) {
  MtdData& d = Mtd();
  if (!d.ready) return state.SkipWithError("the point matrix was not made");
  double sum = 0;
  int missing = 0;
  for (auto _ : state) {
    sum = 0;
    missing = 0;
    for (int i = 0; i < 1000; ++i)
      for (int j = 0; j < 1000; ++j) {
        double h = 0;
        // Cell centres are asked from the top row down: i = 0, j = 0 is X = 999.5, Y = 0.5.
        if (d.mtd->GetPlaneMtdHeight(h, kSize - (i + 0.5), j + 0.5))
          sum += h;
        else
          ++missing;
      }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["missing"] = missing;
  // max keeps the divisor at 1 or more, so the mean is 0 if no height is found.
  state.counters["mean"] = sum / std::max(1, 1000000 - missing);
  state.SetItemsProcessed(int64_t(1000000) * state.iterations());
}
BENCHMARK(BM_MtdHeights)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GdalGridInvDistNN(benchmark::State& state) {
  MtdData& d = Mtd();
  if (!d.ready) return state.SkipWithError("the point matrix was not made");
  // The shell's command -v fails when the program is not on the PATH, which skips the benchmark
  // instead of timing a failed start.
  if (std::system("command -v gdal_grid >/dev/null 2>&1") != 0) return state.SkipWithError("gdal_grid not installed");
  const std::string out = Folder() + "/grid.tif";
  // An extent of 0 to 1000 on both axes over 1000 x 1000 cells gives 1 m cells, with the same
  // centres as BM_MtdHeights. The field z is the CSV column of that name.
  const std::string command = "gdal_grid -q -a invdistnn:power=1:max_points=8:radius=" + std::to_string(std::sqrt(32.0)) +
                              " -zfield z -txe 0 1000 -tye 0 1000 -outsize 1000 1000 -ot Float64 -of GTiff '" + d.vrt +
                              "' '" + out + "' >/dev/null 2>&1";
  for (auto _ : state) {
    std::remove(out.c_str());
    const auto start = std::chrono::steady_clock::now();
    // std::system returns when the command ends, so the interval covers process start, reading,
    // gridding and writing the GeoTIFF.
    if (std::system(command.c_str()) != 0) return state.SkipWithError("gdal_grid failed");
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.SetItemsProcessed(int64_t(1000000) * state.iterations());
}
// With manual time, removing the old output is not counted.
BENCHMARK(BM_GdalGridInvDistNN)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace

// The library services are installed before any benchmark can run, since the benchmark bodies
// create and open models.
int main(int argc, char** argv) {
  kst::InstallLibraryServices();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
