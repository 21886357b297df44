// Heights of a 20,000 x 20,000 height matrix of 4-byte elements: 10,000,000
// queries each by the element holding the point, bilinear and bicubic
// interpolation (one thread, the queried blocks in the caches), beside
// GDAL's GDALRasterIOEx 1 x 1 reads with the same resampling on the same
// grid as a tiled GeoTIFF; and building the three reduced copies of the
// matrix beside gdaladdo -r average 4 16 64 on the GeoTIFF, in the same run.
// GDAL is bound at run time here (dlopen), never linked and never called by
// the matrix code.
//
// KST_BENCH_MTR_SIDE and KST_BENCH_MTR_QUERIES change the side of the grid
// and the number of queries (for quick runs).
#include <benchmark/benchmark.h>
#include <gdal.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "matrix/kst_mtr.h"
#include "platform/kst_text.h"
#include "bench_folder.h"
#include "gdal_bound.h"

namespace {

constexpr double kE = 5.0, kX0 = 6000000.0, kY0 = 7400000.0;

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}
int Side() { return EnvInt("KST_BENCH_MTR_SIDE", 20000); }
int Queries() { return EnvInt("KST_BENCH_MTR_QUERIES", 10000000); }

std::string Folder() {
  static const std::string folder = kst::bench::MakeBenchFolder("kst_mtr_bench_");
  return folder;
}

// Centimetres of a rolling relief.
int32_t Height(int r, int c) {
  return int32_t(20000 + 9000 * std::sin(r * 0.0021) * std::cos(c * 0.0017) + 40 * std::sin(r * 0.31 + c * 0.23));
}

// The matrix and its GeoTIFF twin, made once.
bool MakeFiles() {
  static const bool made = [] {
    const int side = Side();
    const std::string mtw = Folder() + "/big.mtw", raw = Folder() + "/big.bin";
    kst::BUILDMTW b{};
    b.RecordLength = sizeof b;
    b.SkipSpaceCheck = 1;
    b.LocationX = kX0;
    b.LocationY = kY0;
    b.WidthMeters = side * kE;
    b.HeightMeters = side * kE;
    b.MeterInElement = kE;
    b.ElementBytes = 4;
    b.HeightUnit = 2;
    b.Scale = 50000;
    kst::TMtr m;
    if (!m.Create(kst::Utf8ToUtf16(mtw).c_str(), &b, nullptr)) return false;
    std::ofstream bin(raw, std::ios::binary);
    const int bw = m.BlockWidth(), bh = m.BlockHeight();
    std::vector<std::vector<int32_t>> row(size_t(m.BlockColumnCount()));
    std::vector<int32_t> line(static_cast<size_t>(side));
    for (int br = 0; br < m.BlockStringCount(); ++br) {
      const int h = m.CurrentBlockHeight(br);
      for (int bc = 0; bc < m.BlockColumnCount(); ++bc)
        row[size_t(bc)].assign(size_t(m.CurrentBlockWidth(bc)) * h, 0);
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < side; ++x) line[size_t(x)] = Height(br * bh + y, x);
        bin.write(reinterpret_cast<const char*>(line.data()), std::streamsize(line.size() * 4));
        for (int bc = 0; bc < m.BlockColumnCount(); ++bc) {
          const int w = m.CurrentBlockWidth(bc);
          std::copy(line.begin() + bc * bw, line.begin() + bc * bw + w, row[size_t(bc)].begin() + size_t(y) * w);
        }
      }
      for (int bc = 0; bc < m.BlockColumnCount(); ++bc)
        if (!m.TRmf::WriteBlock(br, bc, reinterpret_cast<const char*>(row[size_t(bc)].data()),
                                int(row[size_t(bc)].size() * 4)))
          return false;
    }
    m.Minimum(0);
    m.Maximum(40000);
    m.Close();
    bin.close();
    std::ofstream hdr(Folder() + "/big.hdr");
    hdr << "ENVI\nsamples = " << side << "\nlines = " << side
        << "\nbands = 1\nheader offset = 0\nfile type = ENVI Standard\ndata type = 3\ninterleave = bsq\n"
           "byte order = 0\n";
    hdr.close();
    const std::string cmd = "gdal_translate -q -of GTiff -co TILED=YES -co BLOCKXSIZE=256 -co BLOCKYSIZE=256 " +
                            raw + " " + Folder() + "/big.tif && rm -f " + raw;
    return std::system(cmd.c_str()) == 0;
  }();
  return made;
}

// ---- GDAL, bound at run time -----------------------------------------------------------

struct Gdal {
  decltype(&GDALOpen) open = nullptr;
  decltype(&GDALClose) close = nullptr;
  decltype(&GDALGetRasterBand) band = nullptr;
  decltype(&GDALRasterIOEx) rasterIO = nullptr;
  bool Bind() {
    using kst::bench::GdalEntry;
    return GdalEntry(open, "GDALOpen") && GdalEntry(close, "GDALClose") && GdalEntry(band, "GDALGetRasterBand") &&
           GdalEntry(rasterIO, "GDALRasterIOEx");
  }
};

Gdal* GdalBound() {
  static Gdal gdal;
  static const bool bound = gdal.Bind();
  return bound ? &gdal : nullptr;
}

// The query points: uniform over 2 x 2 blocks in the middle of the grid
// (three elements clear of their outer edges, so the sixteen elements of a
// bicubic query lie in them too), so both sides read them from their
// caches; a fixed sequence.
struct Points {
  uint64_t state = 88172645463325252ull;
  double Next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return double(state >> 11) / double(1ull << 53);
  }
  // Plane X, Y of the next point.
  void Point(double& x, double& y) {
    // Rows count from the northern edge, columns from the western one.
    const double start = (Side() / 512) * 256 * kE;
    x = kX0 + Side() * kE - (start + 3 * kE + Next() * 506 * kE);
    y = kY0 + start + 3 * kE + Next() * 506 * kE;
  }
};

void OursHeights(benchmark::State& state) {
  if (!MakeFiles()) return state.SkipWithError("the matrix could not be made");
  kst::TMtr m;
  if (!m.Open(kst::Utf8ToUtf16(Folder() + "/big.mtw").c_str(), 0x80000000u))
    return state.SkipWithError("the matrix does not open");
  const int method = int(state.range(0));
  const int n = Queries();
  for (auto _ : state) {
    Points p;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
      double x, y, h;
      p.Point(x, y);
      if (m.GetInterpValue(method, x, y, h, nullptr)) sum += h;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * n);
}

void GdalHeights(benchmark::State& state) {
  if (!MakeFiles()) return state.SkipWithError("the matrix could not be made");
  Gdal* gdal = GdalBound();
  if (!gdal) return state.SkipWithError("GDAL cannot be loaded");
  GDALDatasetH ds = gdal->open((Folder() + "/big.tif").c_str(), GA_ReadOnly);
  if (!ds) return state.SkipWithError("the GeoTIFF does not open");
  GDALRasterBandH band = gdal->band(ds, 1);
  const int method = int(state.range(0));
  const int n = Queries();
  const double north = kX0 + Side() * kE;
  for (auto _ : state) {
    Points p;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
      double x, y, h = 0;
      p.Point(x, y);
      // GDAL's pixel space: column along our Y, line down from the north.
      const double px = (y - kY0) / kE, py = (north - x) / kE;
      GDALRasterIOExtraArg arg;
      INIT_RASTERIO_EXTRA_ARG(arg);
      CPLErr e;
      if (method == 1) {
        e = gdal->rasterIO(band, GF_Read, int(px), int(py), 1, 1, &h, 1, 1, GDT_Float64, 0, 0, &arg);
      } else {
        arg.eResampleAlg = method == 3 ? GRIORA_Bilinear : GRIORA_Cubic;
        arg.bFloatingPointWindowValidity = TRUE;
        arg.dfXOff = px - 0.5;
        arg.dfYOff = py - 0.5;
        arg.dfXSize = 1;
        arg.dfYSize = 1;
        e = gdal->rasterIO(band, GF_Read, int(std::floor(px - 0.5)), int(std::floor(py - 0.5)), 1, 1, &h, 1, 1,
                           GDT_Float64, 0, 0, &arg);
      }
      if (e == CE_None) sum += h * 0.01;
    }
    benchmark::DoNotOptimize(sum);
  }
  gdal->close(ds);
  state.SetItemsProcessed(int64_t(state.iterations()) * n);
}

void OursReducedCopies(benchmark::State& state) {
  if (!MakeFiles()) return state.SkipWithError("the matrix could not be made");
  for (auto _ : state) {
    kst::TMtr m;
    if (!m.Open(kst::Utf8ToUtf16(Folder() + "/big.mtw").c_str())) return state.SkipWithError("no matrix");
    if (!m.UpdateDuplicates(nullptr)) return state.SkipWithError("the copies were not built");
    m.Close();
  }
}

void GdalOverviews(benchmark::State& state) {
  if (!MakeFiles()) return state.SkipWithError("the matrix could not be made");
  const std::string cmd = "gdaladdo -q -clean " + Folder() + "/big.tif && gdaladdo -q -r average " + Folder() +
                          "/big.tif 4 16 64";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) return state.SkipWithError("gdaladdo failed");
  }
}

BENCHMARK(OursHeights)->ArgName("method")->Arg(1)->Arg(3)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(GdalHeights)->ArgName("method")->Arg(1)->Arg(3)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(OursReducedCopies)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(GdalOverviews)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const std::string cleanup = "rm -rf " + Folder();
  return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
