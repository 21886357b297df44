// Feature export of the generated map (1,000,000 lines, areas and points)
// to GeoJSON and GML, beside ogr2ogr converting the same objects from the
// GeoPackage of generated_gpkg.h. With "--export json|gml FILE" the program
// runs one export alone, so that hyperfine can time it beside ogr2ogr:
//   hyperfine 'kst_bench_gml_export_bench --export json a.json'
//             'ogr2ogr -f GeoJSON b.json <data>/objects-1.gpkg'
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "generated_gpkg.h"
#include "generated_map.h"
#include "kstmap.h"
#include "document/kst_library_install.h"

namespace {

using namespace bench;

std::u16string U(const std::string& text) { return kst::Utf8ToUtf16(text); }

// Exports the generated map in the form; the number of features written.
int ExportMap(int form, const std::string& out) {
  PrepareMap();
  HMAP doc = mapOpenDataUn(U(MapPath()).c_str(), 0);
  if (!doc) return 0;
  const std::string xsd = DataFolder() + "/objects.xsd";
  mapRscSaveToXSD(mapGetRscIdent(doc, doc), U(xsd).c_str(), nullptr, nullptr);
  HANDLE schema = gmlOpen(doc, xsd.c_str());
  int written = 0;
  if (schema) {
    written = gmlGetFeaturiesPro(schema, doc, 0, 0, 0, nullptr, 0, 0, 0, nullptr, 3, form, U(out).c_str(), nullptr,
                                 -1, 1, 0, nullptr, 0);
    gmlClose(schema);
  }
  mapCloseData(doc);
  return written;
}

void BM_Export(benchmark::State& state, int form, const char* suffix) {
  const std::string out = DataFolder() + "/export." + suffix;
  int written = 0;
  for (auto _ : state) written = ExportMap(form, out);
  if (written != kObjects) state.SkipWithError("not every object was written");
  state.SetItemsProcessed(int64_t(written) * state.iterations());
}
BENCHMARK_CAPTURE(BM_Export, GeoJson, 2, "json")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_Export, Gml, 0, "gml")->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Ogr2Ogr(benchmark::State& state, const char* driver, const char* suffix) {
  PrepareGpkg();
  const std::string out = DataFolder() + "/ogr2ogr." + suffix;
  const std::string command =
      std::string("ogr2ogr -overwrite -f ") + driver + " '" + out + "' '" + GpkgPath() + "' >/dev/null 2>&1";
  for (auto _ : state) {
    std::remove(out.c_str());
    if (std::system(command.c_str()) != 0) state.SkipWithError("ogr2ogr failed");
  }
  state.SetItemsProcessed(int64_t(kObjects) * state.iterations());
}
BENCHMARK_CAPTURE(BM_Ogr2Ogr, GeoJson, "GeoJSON", "json")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_Ogr2Ogr, Gml, "GML", "gml")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  kst::InstallLibraryServices();
  if (argc == 4 && std::strcmp(argv[1], "--export") == 0) {
    const int form = std::strcmp(argv[2], "gml") == 0 ? 0 : 2;
    return ExportMap(form, argv[3]) == kObjects ? 0 : 1;
  }
  if (argc == 2 && std::strcmp(argv[1], "--prepare") == 0) {
    PrepareMap();
    PrepareGpkg();
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
