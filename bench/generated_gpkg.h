// The generated objects of generated_map.h as a GeoPackage layer "objects"
// (fields code and local, geometries in the stored decimetres), written
// once beside the map and reused while its feature count matches, and the
// OGR loop that the read benchmarks time beside the map: GetNextFeature
// over the layer, each feature's code and every X summed.
#ifndef KST_BENCH_GENERATED_GPKG_H
#define KST_BENCH_GENERATED_GPKG_H

#include <benchmark/benchmark.h>
#include <gdal.h>
#include <ogr_api.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "generated_map.h"

namespace bench {

inline std::string GpkgPath() { return DataFolder() + "/objects-" + std::to_string(kGeneration) + ".gpkg"; }

inline GDALDatasetH OpenGpkg() {
  return GDALOpenEx(GpkgPath().c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
}

inline bool GpkgReady() {
  GDALDatasetH ds = OpenGpkg();
  if (!ds) return false;
  OGRLayerH layer = GDALDatasetGetLayer(ds, 0);
  bool ok = layer && OGR_L_GetFeatureCount(layer, TRUE) == kObjects;
  GDALClose(ds);
  return ok;
}

inline void WriteGpkg() {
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

inline void PrepareGpkg() {
  static bool ready = false;
  if (ready) return;
  GDALAllRegister();
  if (!GpkgReady()) WriteGpkg();
  ready = true;
}

// Sum of the X values of a line, ring or point.
inline double SumX(OGRGeometryH g, std::vector<double>* xs) {
  int n = OGR_G_GetPointCount(g);
  if (n <= 0) return 0;
  xs->resize(size_t(n));
  OGR_G_GetPoints(g, xs->data(), sizeof(double), nullptr, 0, nullptr, 0);
  double sum = 0;
  for (double x : *xs) sum += x;
  return sum;
}

inline double ReadLayer(OGRLayerH layer, int64_t* features) {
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

// Times the read of every feature of the open dataset's first layer, once
// read before timing so that its pages are warm.
inline void TimeWarmLayer(benchmark::State& state, GDALDatasetH ds) {
  OGRLayerH layer = GDALDatasetGetLayer(ds, 0);
  int64_t features = 0;
  ReadLayer(layer, &features);
  features = 0;
  for (auto _ : state) benchmark::DoNotOptimize(ReadLayer(layer, &features));
  state.SetItemsProcessed(features);
}

}  // namespace bench

#endif
