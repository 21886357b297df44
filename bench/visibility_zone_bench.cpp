// A visibility zone of radius 10 km over a 10,000 x 10,000 height matrix of
// 10 m elements (4-byte centimetres), written as the document's zone
// raster, beside GDAL's viewshed (GDALViewshedGenerate, the engine of
// gdal_viewshed, curvature coefficient 0.85714, the same maximum distance)
// on the same heights as a tiled GeoTIFF, in the same run. The document's
// heights are read from the matrix by its triangle interpolation through
// the document's height queries. GDAL is bound at run time (dlopen).
//
// Ours runs with one worker thread, with four and with the default count (the
// argument: 0 the default); CPU time is the whole process's, over all
// threads.
//
// Both sides take the same observer point and height (10 m), a target on
// the ground and the same radius, and write a new file with what every
// element within it shows. What differs: GDAL writes a byte GeoTIFF of the
// radius's box only, ours a 4-bit zone raster over the whole region (only
// the blocks the zone meets are written) and opens it into the document;
// GDAL keeps the heights' decoded blocks in its block cache from one run
// to the next, ours reads them from the matrix file on every run (from the
// system's file cache, as GDAL's first run does); ours also asks the
// document's height query at 289 sample elements to make sure the matrix
// stands for it; GDAL scales the earth's curvature by 0.85714, ours counts
// it whole; GDAL interpolates each line from the one before on one thread,
// ours traces a ray to every element of the circle's outline on its
// workers.
//
// KST_BENCH_VIS_SIDE and KST_BENCH_VIS_RADIUS change the side of the grid
// and the zone's radius in metres (for quick runs).
#include <benchmark/benchmark.h>
#include <gdal.h>
#include <gdal_alg.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/map_writer.h"
#include "common/rsc_writer.h"
#include "document/kst_doclist.h"
#include "document/kst_heightsource.h"
#include "document/kst_visibility.h"
#include "gdal_bound.h"
#include "kstmap.h"
#include "matrix/kst_mtr.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "raster/kst_rmfchain.h"
#include "bench_folder.h"

namespace {

constexpr double kE = 10.0;

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}
int Side() { return EnvInt("KST_BENCH_VIS_SIDE", 10000); }
double Radius() { return EnvInt("KST_BENCH_VIS_RADIUS", 10000); }
double Half() { return Side() * kE / 2; }

std::string Folder() {
  static const std::string folder = kst::bench::MakeBenchFolder("kst_vis_bench_");
  return folder;
}

// Centimetres of rolling hills.
int32_t Height(int r, int c) {
  return int32_t(30000 + 15000 * std::sin(r * 0.0037) * std::cos(c * 0.0029) + 900 * std::sin(r * 0.041 + c * 0.027));
}

// The matrix, its GeoTIFF twin and a map whose region covers the matrix,
// made once.
bool MakeFiles() {
  static const bool made = [] {
    const int side = Side();
    const std::string mtw = Folder() + "/dem.mtw", raw = Folder() + "/dem.bin";
    kst::BUILDMTW b{};
    b.RecordLength = sizeof b;
    b.SkipSpaceCheck = 1;
    b.LocationX = -Half();
    b.LocationY = -Half();
    b.WidthMeters = side * kE;
    b.HeightMeters = side * kE;
    b.MeterInElement = kE;
    b.ElementBytes = 4;
    b.HeightUnit = 2;
    b.Scale = 10000;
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
    m.Maximum(60000);
    m.Close();
    bin.close();
    // GDAL's grid: metres (the raw centimetres scaled), north up.
    std::ofstream hdr(Folder() + "/dem.hdr");
    hdr << "ENVI\nsamples = " << side << "\nlines = " << side
        << "\nbands = 1\nheader offset = 0\nfile type = ENVI Standard\ndata type = 3\ninterleave = bsq\n"
           "byte order = 0\nmap info = {Arbitrary, 1, 1, "
        << -Half() << ", " << Half() << ", " << kE << ", " << kE << "}\n";
    hdr.close();
    const std::string cmd = "gdal_translate -q -ot Float32 -scale 0 1 0 0.01 -of GTiff -co TILED=YES " + raw + " " +
                            Folder() + "/dem.tif && rm -f " + raw;
    if (std::system(cmd.c_str()) != 0) return false;

    // A map in metres whose passport frame is the matrix's.
    kst::test::PassportLayout l;
    l.mapName = l.wideMapName = "Relief";
    l.rscName = l.wideRscName = "map.rsc";
    l.scale = 10000;
    l.deviceCapability = 10000;
    l.sheets.push_back(kst::test::SheetFilesLayout("relief"));
    for (int k = 0; k < 4; ++k) l.sheets.back().frame[k] = (k < 2 ? -10 : 10) * Half();
    std::ofstream rsc(Folder() + "/map.rsc", std::ios::binary);
    const std::vector<unsigned char> classifier = kst::test::SmallClassifier().Build();
    rsc.write(reinterpret_cast<const char*>(classifier.data()), std::streamsize(classifier.size()));
    rsc.close();
    const std::string name = kst::test::WriteSheetMap(Folder(), "relief.map", l, {{}});
    std::ifstream in(name, std::ios::binary);
    std::vector<unsigned char> passport((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    for (int k = 0; k < 4; ++k) kst::test::PutDouble(passport, 48 + 8 * k, (k < 2 ? -1 : 1) * Half());
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(passport.data()), std::streamsize(passport.size()));
    return true;
  }();
  return made;
}

kst::TMtr* gMatrix = nullptr;
double MatrixHeight(kst::TMapControl&, double x, double y, kst::TPaintControl*) {
  double h = -111111.0;
  return gMatrix && gMatrix->GetInterpValue(2, x, y, h, nullptr) ? h : -111111.0;
}

void OursZone(benchmark::State& state) {
  if (!MakeFiles()) return state.SkipWithError("the matrix could not be made");
  kst::TMtr m;
  if (!m.Open(kst::Utf8ToUtf16(Folder() + "/dem.mtw").c_str(), 0x80000000u))
    return state.SkipWithError("the matrix does not open");
  gMatrix = &m;
  kst::DocumentHeightAccess heights;
  heights.precisionHeightValue = MatrixHeight;
  heights.precisionHeightTriangle = MatrixHeight;
  kst::InstallDocumentHeightAccess(heights);
  mapMessageEnable(0);
  HMAP handle = mapOpenDataUn(kst::Utf8ToUtf16(Folder() + "/relief.map").c_str(), 0);
  kst::TKestrum* doc = kst::Doc(handle);
  if (!doc) return state.SkipWithError("the map does not open");
  kst::RMFCHAIN item;
  item.ElementX = item.ElementY = kE;
  item.Precision = 10000 / kE;
  item.FrameMeters = item.FrameDocMeters = DFRAME{-Half(), -Half(), Half(), Half()};
  // The chain's record holds the matrix, as the document's opener leaves it.
  if (!item.Open(kst::Utf8ToUtf16(Folder() + "/dem.mtw").c_str(), 0x80000000u, 1))
    return state.SkipWithError("the matrix does not open into the chain");
  doc->SetMtrChainBegin(&item);
  doc->SetMtrCount(1);
  TBUILDZONEVISIBILITY p{};
  p.PointX = 1234;
  p.PointY = -987;
  p.Radius = Radius();
  p.ObserverHeight = 10;
  p.Style = 1;
  p.ShowVisible = 1;
  const int workers = kst::TVisibilityZ::Workers();
  if (state.range(0) > 0) kst::TVisibilityZ::SetWorkers(int(state.range(0)));
  state.SetLabel(std::to_string(kst::TVisibilityZ::Workers()) + " workers");
  int k = 0;
  for (auto _ : state) {
    const std::u16string zone = kst::Utf8ToUtf16(Folder() + "/zone" + std::to_string(k++) + ".rsw");
    const int n = mapVisibilityZoneUn(handle, zone.c_str(), &p);
    if (n < 1) {
      state.SkipWithError("the zone was not built");
      break;
    }
    state.PauseTiming();
    mapCloseRst(handle, n);
    kst::DeleteFile(zone);
    state.ResumeTiming();
  }
  kst::TVisibilityZ::SetWorkers(workers);
  doc->SetMtrChainBegin(nullptr);
  doc->SetMtrCount(0);
  mapCloseData(handle);
  gMatrix = nullptr;
  kst::InstallDocumentHeightAccess(kst::DocumentHeightAccess{});
}

void GdalViewshed(benchmark::State& state) {
  if (!MakeFiles()) return state.SkipWithError("the matrix could not be made");
  if (!kst::bench::GdalLibrary()) return state.SkipWithError("GDAL cannot be loaded");
  decltype(&GDALOpen) open;
  decltype(&GDALClose) close;
  decltype(&GDALGetRasterBand) band;
  decltype(&GDALViewshedGenerate) viewshed;
  using kst::bench::GdalEntry;
  if (!GdalEntry(open, "GDALOpen") || !GdalEntry(close, "GDALClose") || !GdalEntry(band, "GDALGetRasterBand") ||
      !GdalEntry(viewshed, "GDALViewshedGenerate"))
    return state.SkipWithError("GDAL lacks the viewshed");
  GDALDatasetH ds = open((Folder() + "/dem.tif").c_str(), GA_ReadOnly);
  if (!ds) return state.SkipWithError("the GeoTIFF does not open");
  const std::string out = Folder() + "/shed.tif";
  for (auto _ : state) {
    // GDAL's x is our Y (east), its y our X (north).
    GDALDatasetH shed = viewshed(band(ds, 1), "GTiff", out.c_str(), nullptr, -987, 1234, 10, 0, 255, 0, 0, -1,
                                 0.85714, GVM_Edge, Radius(), nullptr, nullptr, GVOT_NORMAL, nullptr);
    if (!shed) {
      state.SkipWithError("the viewshed failed");
      break;
    }
    close(shed);
  }
  close(ds);
}

}  // namespace

BENCHMARK(OursZone)->Arg(1)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();
BENCHMARK(GdalViewshed)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

// The files made for the run are removed at its end.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(Folder(), ignored);
  return 0;
}
