// Reading exchange files: a 100,000-feature GeoJSON imported into a new map
// beside ogr2ogr writing the same file to a GeoPackage, and a full read of
// a 1,000,000-record dBASE table (every field of every record) beside
// ogr2ogr converting it to CSV. With "--import FILE" or "--read-dbf FILE"
// the program runs one of them alone, so that hyperfine can time it beside
// ogr2ogr:
//   hyperfine 'kst_bench_import_bench --import <data>/features-100k.json'
//             'ogr2ogr -overwrite -f GPKG out.gpkg <data>/features-100k.json'
//   hyperfine 'kst_bench_import_bench --read-dbf <data>/records-1m.dbf'
//             'ogr2ogr -f CSV out.csv <data>/records-1m.dbf' (--prepare 'rm -f out.csv')
// "--prepare" writes both files (and the classifier) into the data folder.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "common/rsc_writer.h"
#include "document/kst_library_install.h"
#include "formats/kst_dbf_control.h"
#include "kstmap.h"
#include "platform/kst_text.h"

namespace {

constexpr int kFeatures = 100000;
constexpr int kRecords = 1000000;

// KST_BENCH_DATA comes first, then TMPDIR, then /tmp. A variable that is set but empty counts as
// unset; otherwise the files would land in the root folder.
std::string DataFolder() {
  const char* env = std::getenv("KST_BENCH_DATA");
  const char* tmp = std::getenv("TMPDIR");
  return env && *env ? env : (tmp && *tmp ? tmp : "/tmp");
}
std::string JsonPath() { return DataFolder() + "/features-100k.json"; }
std::string DbfPath() { return DataFolder() + "/records-1m.dbf"; }
std::string RscPath() { return DataFolder() + "/import.rsc"; }
std::u16string U(const std::string& text) { return kst::Utf8ToUtf16(text); }

// Tells only that the file can be opened for reading, not what is in it. The writers skip a file
// that exists, so after a change to the generated data the old files have to be deleted by hand.
bool Exists(const std::string& path) { return std::ifstream(path).good(); }

// Lines, areas and points around 54 N 39 E with a code and a name each.
void WriteJson() {
  if (Exists(JsonPath())) return;
  std::ofstream out(JsonPath(), std::ios::binary);
  out << "{\"type\":\"FeatureCollection\",\"features\":[\n";
  char buffer[512];
  for (int i = 0; i < kFeatures; ++i) {
    // A grid of 1000 columns and 100 rows, 0.001 degrees apart. Feature 2500 stands at 39.500,
    // 54.002. The widest shape spans 0.0006 degrees, so neighbours do not overlap.
    const double x = 39 + (i % 1000) * 0.001, y = 54 + (i / 1000) * 0.001;
    // The comma goes before every feature but the first, since JSON allows none after the last.
    if (i) out << ",\n";
    // The kinds alternate: 33,334 lines, 33,333 areas and 33,333 points.
    switch (i % 3) {
      case 0:
        std::snprintf(buffer, sizeof buffer,
                      "{\"type\":\"Feature\",\"geometry\":{\"type\":\"LineString\",\"coordinates\":[[%.8f,%.8f],"
                      "[%.8f,%.8f],[%.8f,%.8f],[%.8f,%.8f]]},\"properties\":{\"code\":62131000,\"NAME\":\"Road %d\"}}",
                      x, y, x + 0.0002, y + 0.0001, x + 0.0004, y + 0.0003, x + 0.0006, y + 0.0002, i);
        break;
      case 1:
        std::snprintf(buffer, sizeof buffer,
                      "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[[[%.8f,%.8f],"
                      "[%.8f,%.8f],[%.8f,%.8f],[%.8f,%.8f],[%.8f,%.8f]]]},\"properties\":{\"code\":71111110,"
                      "\"NAME\":\"Озеро %d\"}}",
                      x, y, x, y + 0.0005, x + 0.0005, y + 0.0005, x + 0.0005, y, x, y, i);
        break;
      default:
        std::snprintf(buffer, sizeof buffer,
                      "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":[%.8f,%.8f]},"
                      "\"properties\":{\"code\":31410000,\"NAME\":\"Well %d\"}}",
                      x, y, i);
    }
    out << buffer;
  }
  out << "\n]}\n";
}

void WriteDbf() {
  if (Exists(DbfPath())) return;
  kst::TDbfStructure s;
  s.CodeType = kst::kDbfCodeWindows;
  // PutValue below addresses the fields by number from 1 in the order they are appended here, so a
  // new field in the middle shifts the numbers after it.
  s.Append("ID", 'N', 9, 0);
  s.Append("NAME", 'C', 24, 0);
  s.Append("VALUE", 'N', 14, 3);
  s.Append("DAY", 'D', 8, 0);
  kst::TDbfControl t;
  if (!t.Create(U(DbfPath()).c_str(), s)) return;
  char text[64];
  for (int i = 1; i <= kRecords; ++i) {
    t.AppendRecord();
    // snprintf fills text and returns its length while the arguments are evaluated, so the text is
    // complete when PutValue starts. One buffer serves all four fields in turn.
    t.PutValue(1, text, std::snprintf(text, sizeof text, "%d", i));
    t.PutValue(2, text, std::snprintf(text, sizeof text, "Record %d", i * 7));
    t.PutValue(3, text, std::snprintf(text, sizeof text, "%.3f", i * 0.125));
    // The month runs from 1 to 12 and the day from 1 to 28, so every date exists. Record 13 gets
    // month 2 and day 14, 20240214.
    t.PutValue(4, text, std::snprintf(text, sizeof text, "2024%02d%02d", 1 + i % 12, 1 + i % 28));
  }
}

// Creates whichever of the three files is not there yet. Every benchmark calls it before its loop,
// so the first one pays for the writing, outside the timing, and the later ones find the files
// ready.
void Prepare() {
  if (!Exists(RscPath())) {
    const auto bytes = kst::test::SmallClassifier().Build();
    std::ofstream(RscPath(), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
  }
  WriteJson();
  WriteDbf();
}

// Imports the GeoJSON into a new map; the number of objects written.
int Import(const std::string& json) {
  const std::string site = DataFolder() + "/import-target.sitx";
  // Removes the map file left by the previous pass, so that each import starts with a new one.
  std::remove(site.c_str());
  SITEPARMEXUN parm{};
  parm.Length = sizeof parm;
  // Six characters and the terminating zero, two bytes each, make 14.
  std::memcpy(parm.Name, u"Import", 14);
  parm.MapType = 15;
  parm.Scale = 10000;
  HMAP doc = mapCreateSiteUn(U(site).c_str(), U(RscPath()).c_str(), &parm);
  // Returning 0 makes a failed creation look like an import of nothing, which the callers report
  // as an error because they expect kFeatures.
  if (!doc) return 0;
  const int count = gmlCreateObjectsFromJSON(doc, 0, U(json).c_str());
  mapCloseData(doc);
  return count;
}

// Reads every field of every record; the records read.
int ReadDbf(const std::string& path) {
  HANDLE h = dbOpenTableUn(U(path).c_str(), 1);
  if (!h) return 0;
  const int fields = dbGetFieldCount(h);
  // Room for eight field names, while the generated table has four. Fields are numbered from 1 in
  // the table and from 0 in this array; the loops stop at eight to stay within it.
  char names[8][16];
  for (int f = 1; f <= fields && f <= 8; ++f) dbGetNameAndTypeByNumber(h, f, names[f - 1], 16);
  int records = 0;
  size_t bytes = 0;
  char text[300];
  // The record number is also the loop condition: 0 from either call ends the reading, so an empty
  // table gives 0 records.
  for (int r = dbGotoFirst(h); r; r = dbGotoNext(h), ++records)
    for (int f = 0; f < fields && f < 8; ++f)
      if (dbGetValueAsChar(h, names[f], text, sizeof text)) bytes += std::strlen(text);
  dbCloseTable(h);
  // The total length has no other use; passing it on keeps the reading of the values from being
  // optimised away.
  benchmark::DoNotOptimize(bytes);
  return records;
}

void BM_GeoJsonImport(benchmark::State& state) {
  Prepare();
  int count = 0;
  for (auto _ : state) count = Import(JsonPath());
  // Checks the result of the last pass, after the timing has ended.
  if (count != kFeatures) state.SkipWithError("not every feature was imported");
  state.SetItemsProcessed(int64_t(kFeatures) * state.iterations());
}
BENCHMARK(BM_GeoJsonImport)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Ogr2OgrGpkg(benchmark::State& state) {
  Prepare();
  const std::string out = DataFolder() + "/ogr2ogr-import.gpkg";
  // The quotes keep a data folder with spaces in one argument, and the redirection keeps ogr2ogr's
  // messages out of the benchmark table.
  const std::string command = "ogr2ogr -overwrite -f GPKG '" + out + "' '" + JsonPath() + "' >/dev/null 2>&1";
  for (auto _ : state) {
    std::remove(out.c_str());
    if (std::system(command.c_str()) != 0) state.SkipWithError("ogr2ogr failed");
  }
  state.SetItemsProcessed(int64_t(kFeatures) * state.iterations());
}
BENCHMARK(BM_Ogr2OgrGpkg)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DbfRead(benchmark::State& state) {
  Prepare();
  int records = 0;
  for (auto _ : state) records = ReadDbf(DbfPath());
  if (records != kRecords) state.SkipWithError("not every record was read");
  state.SetItemsProcessed(int64_t(kRecords) * state.iterations());
}
BENCHMARK(BM_DbfRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Ogr2OgrCsv(benchmark::State& state) {
  Prepare();
  const std::string out = DataFolder() + "/ogr2ogr-records.csv";
  const std::string command = "ogr2ogr -f CSV '" + out + "' '" + DbfPath() + "' >/dev/null 2>&1";
  for (auto _ : state) {
    // This command has no -overwrite, so the output of the previous pass has to be gone before
    // ogr2ogr runs again.
    std::remove(out.c_str());
    if (std::system(command.c_str()) != 0) state.SkipWithError("ogr2ogr failed");
  }
  state.SetItemsProcessed(int64_t(kRecords) * state.iterations());
}
BENCHMARK(BM_Ogr2OgrCsv)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  kst::InstallLibraryServices();
  if (argc == 2 && std::strcmp(argv[1], "--prepare") == 0) {
    Prepare();
    return 0;
  }
  // The exit code tells hyperfine whether the run was complete, and it stops by default on a
  // nonzero one. The expected count is fixed, so a file with another number of features ends with
  // 1 even if it was read in full.
  if (argc == 3 && std::strcmp(argv[1], "--import") == 0) return Import(argv[2]) == kFeatures ? 0 : 1;
  if (argc == 3 && std::strcmp(argv[1], "--read-dbf") == 0) return ReadDbf(argv[2]) == kRecords ? 0 : 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
