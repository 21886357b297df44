// Height grids of 1000 x 1000 cells over two overlapping 3000 x 3000 height
// matrices of 5 m elements (with their reduced copies) through
// mapGetPrecisionHeightFrame, beside gdalwarp -r bilinear -ts 1000 1000 of
// the same grids as GeoTIFFs joined in a VRT (with their overviews), in the
// same run; GDAL runs as its command-line tool, so its time includes the
// start of the process and the writing of a 4 MB result.
//
// KST_BENCH_FRAME_SIDE changes the side of the matrices (for quick runs).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "document/kst_library_install.h"
#include "kstmap.h"
#include "matrix/kst_mtr.h"
#include "platform/kst_text.h"
#include "bench_folder.h"

namespace {

constexpr double kE = 5.0, kX0 = 6000000.0, kY0 = 7400000.0;
constexpr int kCells = 1000;

int Side() {
  const char* v = std::getenv("KST_BENCH_FRAME_SIDE");
  return v && std::atoi(v) > 0 ? std::atoi(v) : 3000;
}
// The second matrix starts half a side north-east of the first.
double Shift() { return Side() * kE / 2; }

std::string Folder() {
  static const std::string folder = kst::bench::MakeBenchFolder("kst_frame_bench_");
  return folder;
}

// Centimetres of a rolling relief at plane metres (x, y).
int32_t Height(double x, double y) {
  return int32_t(20000 + 9000 * std::sin(x * 0.00042) * std::cos(y * 0.00034) + 40 * std::sin(x * 0.062 + y * 0.046));
}

// One matrix with its reduced copies, and its GeoTIFF twin with overviews.
bool MakeMatrix(const std::string& name, double x0, double y0) {
  const int side = Side();
  const std::string mtw = Folder() + "/" + name + ".mtw", raw = Folder() + "/" + name + ".bin";
  BUILDMTW b{};
  b.RecordLength = sizeof b;
  b.SkipSpaceCheck = 1;
  b.LocationX = x0;
  b.LocationY = y0;
  b.WidthMeters = side * kE;
  b.HeightMeters = side * kE;
  b.MeterInElement = kE;
  b.ElementBytes = 4;
  b.HeightUnit = 2;
  b.Scale = 50000;
  {
    kst::TMtr m;
    if (!m.Create(kst::Utf8ToUtf16(mtw).c_str(), &b, nullptr)) return false;
    std::ofstream bin(raw, std::ios::binary);
    const int bw = m.BlockWidth(), bh = m.BlockHeight();
    std::vector<std::vector<int32_t>> row(size_t(m.BlockColumnCount()));
    std::vector<int32_t> line(static_cast<size_t>(side));
    const double north = x0 + side * kE;
    for (int br = 0; br < m.BlockStringCount(); ++br) {
      const int h = m.CurrentBlockHeight(br);
      for (int bc = 0; bc < m.BlockColumnCount(); ++bc)
        row[size_t(bc)].assign(size_t(m.CurrentBlockWidth(bc)) * h, 0);
      for (int y = 0; y < h; ++y) {
        const double x = north - (br * bh + y + 0.5) * kE;
        for (int c = 0; c < side; ++c) line[size_t(c)] = Height(x, y0 + (c + 0.5) * kE);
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
  }
  const HMAP doc = mapOpenMtr(mtw.c_str(), 0);
  if (!doc || !mapUpdateMtrDuplicates(doc, 1)) return false;
  mapCloseData(doc);
  std::ofstream hdr(Folder() + "/" + name + ".hdr");
  hdr << "ENVI\nsamples = " << side << "\nlines = " << side
      << "\nbands = 1\nheader offset = 0\nfile type = ENVI Standard\ndata type = 3\ninterleave = bsq\n"
         "byte order = 0\n";
  hdr.close();
  std::string ullr = std::to_string(y0) + " " + std::to_string(x0 + side * kE) + " " +
                     std::to_string(y0 + side * kE) + " " + std::to_string(x0);
  const std::string tif = Folder() + "/" + name + ".tif";
  const std::string cmd = "gdal_translate -q -of GTiff -co TILED=YES -a_ullr " + ullr + " " + raw + " " + tif +
                          " && gdaladdo -q -r average " + tif + " 2 4 && rm -f " + raw;
  return std::system(cmd.c_str()) == 0;
}

bool MakeFiles() {
  static const bool made = [] {
    if (!MakeMatrix("a", kX0, kY0) || !MakeMatrix("b", kX0 + Shift(), kY0 + Shift())) return false;
    const std::string vrt = "gdalbuildvrt -q " + Folder() + "/both.vrt " + Folder() + "/a.tif " + Folder() + "/b.tif";
    return std::system(vrt.c_str()) == 0;
  }();
  return made;
}

// The frame over both matrices.
DFRAME Frame() { return DFRAME{kX0, kY0, kX0 + Shift() + Side() * kE, kY0 + Shift() + Side() * kE}; }

void OursFrame(benchmark::State& state) {
  if (!MakeFiles()) return state.SkipWithError("the matrices could not be made");
  const HMAP doc = mapOpenMtr((Folder() + "/a.mtw").c_str(), 0x80000000);
  if (!doc) return state.SkipWithError("the matrix does not open");
  mapCloseData(doc);
  std::vector<int32_t> cells(size_t(kCells) * kCells);
  const DFRAME frame = Frame();
  int missing = 0;
  for (auto _ : state) {
    // Opening both matrices is part of the work, as gdalwarp opens its files.
    const HMAP h = mapOpenMtr((Folder() + "/a.mtw").c_str(), 0x80000000);
    mapOpenMtrForMap(h, (Folder() + "/b.mtw").c_str(), 0x80000000);
    int32_t low = 0, high = 0;
    for (auto& c : cells) c = -111111;
    const int r = mapGetPrecisionHeightFrame(h, cells.data(), kCells, kCells, 2, &frame, &low, &high, 0);
    missing = r < 0 ? -r : 0;
    mapCloseData(h);
  }
  // The corners of the frame outside both matrices have no height.
  state.counters["missing"] = missing;
  state.SetItemsProcessed(int64_t(state.iterations()) * kCells * kCells);
}

void GdalFrame(benchmark::State& state) {
  if (!MakeFiles()) return state.SkipWithError("the matrices could not be made");
  const DFRAME f = Frame();
  const double half = (f.X2 - f.X1) / kCells / 2;
  // GDAL samples at pixel centres: the cells are laid half a cell wider so
  // that the centres fall on the points our grid samples.
  const std::string te = std::to_string(f.Y1 - half) + " " + std::to_string(f.X1 + half) + " " +
                         std::to_string(f.Y2 - half) + " " + std::to_string(f.X2 + half);
  const std::string cmd = "gdalwarp -q -overwrite -r bilinear -ot Int32 -te " + te + " -ts " +
                          std::to_string(kCells) + " " + std::to_string(kCells) + " " + Folder() + "/both.vrt " +
                          Folder() + "/warped.tif";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) return state.SkipWithError("gdalwarp failed");
  state.SetItemsProcessed(int64_t(state.iterations()) * kCells * kCells);
}

BENCHMARK(OursFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(GdalFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  kst::InstallLibraryServices();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const std::string cleanup = "rm -rf " + Folder();
  return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
