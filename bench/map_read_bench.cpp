// Reading 1,000,000 objects of a generated map, heads and metrics: a
// sequential walk and random access by number, cold (the files opened
// afresh for each run, nothing in the library's caches) and warm (the map
// kept open), beside an OGR loop (GetNextFeature through GDAL's C API)
// over the same objects in a GeoPackage. Both sides touch every
// coordinate: the sum of the X values is the result of a run.
//
// The generated files are kept in $KST_BENCH_DATA (default: the temporary
// folder) and reused while their object count matches.
#include <benchmark/benchmark.h>
#include <gdal.h>
#include <ogr_api.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr int kObjects = 1000000;
// Part of the generated files' names: raised whenever Generate changes.
constexpr int kGeneration = 1;

// ---- Generated objects ------------------------------------------------------------

// Localizations of the generated objects.
enum : int { kLine = 0, kArea = 1, kPoint = 2 };

struct GeneratedObject {
  int local = 0;
  int code = 0;
  std::vector<int32_t> points;  // X, Y pairs in decimetres (X north, Y east)
};

uint32_t Mix(uint32_t v) {
  v ^= v >> 16;
  v *= 0x7FEB352Du;
  v ^= v >> 15;
  v *= 0x846CA68Bu;
  v ^= v >> 16;
  return v;
}

// Object index (0-based) → its kind and points: half lines of 2 to 33
// points, three tenths closed areas of 4 to 24 corners, the rest points,
// on a grid of 100 m cells, 1000 cells a row.
void Generate(int index, GeneratedObject* o) {
  uint32_t h = Mix(uint32_t(index) * 2654435761u + 1);
  int kind = int(h % 10);
  o->local = kind < 5 ? kLine : kind < 8 ? kArea : kPoint;
  o->code = 1000 + int(h % 7) + o->local * 100;
  int32_t baseX = 60000000 + (index / 1000) * 1000, baseY = 5000000 + (index % 1000) * 1000;
  int n = o->local == kLine ? 2 + int((h >> 8) % 32) : o->local == kArea ? 4 + int((h >> 8) % 21) : 1;
  o->points.resize(size_t(n) * 2);
  uint32_t s = h;
  for (int i = 0; i < n; ++i) {
    s = Mix(s + uint32_t(i));
    o->points[size_t(i) * 2] = baseX + int32_t(s % 1000);
    o->points[size_t(i) * 2 + 1] = baseY + int32_t((s >> 14) % 1000);
  }
  if (o->local == kArea) {  // closed contour
    o->points.push_back(o->points[0]);
    o->points.push_back(o->points[1]);
  }
}

std::string DataFolder() {
  const char* env = std::getenv("KST_BENCH_DATA");
  std::string dir = env && *env ? env : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
  dir += "/kst_map_read_bench";
  mkdir(dir.c_str(), 0755);
  return dir;
}

// ---- GeoPackage side -----------------------------------------------------------------

std::string GpkgPath() { return DataFolder() + "/objects-" + std::to_string(kGeneration) + ".gpkg"; }

GDALDatasetH OpenGpkg() {
  return GDALOpenEx(GpkgPath().c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
}

bool GpkgReady() {
  GDALDatasetH ds = OpenGpkg();
  if (!ds) return false;
  OGRLayerH layer = GDALDatasetGetLayer(ds, 0);
  bool ok = layer && OGR_L_GetFeatureCount(layer, TRUE) == kObjects;
  GDALClose(ds);
  return ok;
}

void WriteGpkg() {
  std::remove(GpkgPath().c_str());
  GDALDriverH driver = GDALGetDriverByName("GPKG");
  if (!driver) std::abort();
  GDALDatasetH ds = GDALCreate(driver, GpkgPath().c_str(), 0, 0, 0, GDT_Unknown, nullptr);
  if (!ds) std::abort();
  const char* options[] = {"SPATIAL_INDEX=NO", nullptr};
  OGRLayerH layer = GDALDatasetCreateLayer(ds, "objects", nullptr, wkbUnknown, const_cast<char**>(options));
  OGRFieldDefnH code = OGR_Fld_Create("code", OFTInteger);
  OGRFieldDefnH local = OGR_Fld_Create("local", OFTInteger);
  OGR_L_CreateField(layer, code, TRUE);
  OGR_L_CreateField(layer, local, TRUE);
  OGR_Fld_Destroy(code);
  OGR_Fld_Destroy(local);
  GeneratedObject o;
  GDALDatasetStartTransaction(ds, FALSE);
  for (int i = 0; i < kObjects; ++i) {
    Generate(i, &o);
    OGRFeatureH f = OGR_F_Create(OGR_L_GetLayerDefn(layer));
    OGR_F_SetFieldInteger(f, 0, o.code);
    OGR_F_SetFieldInteger(f, 1, o.local);
    OGRGeometryH g;
    if (o.local == kPoint) {
      g = OGR_G_CreateGeometry(wkbPoint);
      OGR_G_SetPoint_2D(g, 0, o.points[0], o.points[1]);
    } else {
      OGRGeometryH line = OGR_G_CreateGeometry(o.local == kArea ? wkbLinearRing : wkbLineString);
      for (size_t k = 0; k + 1 < o.points.size(); k += 2) OGR_G_AddPoint_2D(line, o.points[k], o.points[k + 1]);
      if (o.local == kArea) {
        g = OGR_G_CreateGeometry(wkbPolygon);
        OGR_G_AddGeometryDirectly(g, line);
      } else {
        g = line;
      }
    }
    OGR_F_SetGeometryDirectly(f, g);
    if (OGR_L_CreateFeature(layer, f) != OGRERR_NONE) std::abort();
    OGR_F_Destroy(f);
    if (i % 100000 == 99999) {
      GDALDatasetCommitTransaction(ds);
      GDALDatasetStartTransaction(ds, FALSE);
    }
  }
  GDALDatasetCommitTransaction(ds);
  GDALClose(ds);
}

void PrepareGpkg() {
  static bool ready = false;
  if (ready) return;
  GDALAllRegister();
  if (!GpkgReady()) WriteGpkg();
  ready = true;
}

// Sum of the X values of a line, ring or point.
double SumX(OGRGeometryH g, std::vector<double>* xs) {
  int n = OGR_G_GetPointCount(g);
  if (n <= 0) return 0;
  xs->resize(size_t(n));
  OGR_G_GetPoints(g, xs->data(), sizeof(double), nullptr, 0, nullptr, 0);
  double sum = 0;
  for (double x : *xs) sum += x;
  return sum;
}

double ReadLayer(OGRLayerH layer, int64_t* features) {
  std::vector<double> xs;
  double sum = 0;
  OGR_L_ResetReading(layer);
  while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
    sum += OGR_F_GetFieldAsInteger(f, 0);
    OGRGeometryH g = OGR_F_GetGeometryRef(f);
    if (g && wkbFlatten(OGR_G_GetGeometryType(g)) == wkbPolygon) g = OGR_G_GetGeometryRef(g, 0);
    if (g) sum += SumX(g, &xs);
    OGR_F_Destroy(f);
    ++*features;
  }
  return sum;
}

void BM_OgrLoop_Cold(benchmark::State& state) {
  PrepareGpkg();
  int64_t features = 0;
  for (auto _ : state) {
    GDALDatasetH ds = OpenGpkg();
    benchmark::DoNotOptimize(ReadLayer(GDALDatasetGetLayer(ds, 0), &features));
    GDALClose(ds);
  }
  state.SetItemsProcessed(features);
}
BENCHMARK(BM_OgrLoop_Cold)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OgrLoop_Warm(benchmark::State& state) {
  PrepareGpkg();
  GDALDatasetH ds = OpenGpkg();
  OGRLayerH layer = GDALDatasetGetLayer(ds, 0);
  int64_t features = 0;
  ReadLayer(layer, &features);
  features = 0;
  for (auto _ : state) benchmark::DoNotOptimize(ReadLayer(layer, &features));
  state.SetItemsProcessed(features);
  GDALClose(ds);
}
BENCHMARK(BM_OgrLoop_Warm)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
