// Writing objects into a vector map: 100,000 appends to an empty sheet with
// the edit journal off and on (every append then leaves a journal record),
// and 10,000 rewrites in place of objects whose new metric has the old
// length (with the journal on, each keeps a back copy). The reference is
// OGR inserting the same 100,000 features into a new GeoPackage through
// GDAL's C API, in transactions of 10,000 features.
//
// One transaction's worth is timed on its own as well: 10,000 appends with
// the journal on between the start of one edit action and its commit,
// against OGR's 10,000 inserts between the start of one transaction and its
// commit. Both sides begin with an empty map or layer already open, and the
// close is timed with the commit, so that both leave every object in the
// files.
//
// What differs between the two sides: SQLite holds the GeoPackage's write
// lock and keeps the changed pages in memory for a whole transaction, so
// OGR makes about one system call per eight features, no fsync, and other
// processes see the features at each of the ten commits. Each of our
// appends takes the metric file's lock and then the head file's lock,
// reads the zero head and the chain's end again under the lock (another
// process may have changed them) and leaves the record and the heads in
// the files before it returns: eleven system calls per object (four lock
// calls, a seek for the metric file's end, two reads, four writes), every
// object visible to other processes at once, no fsync with the journal off.
//
// The maps are written in $KST_BENCH_DATA (default: the temporary folder).
#include <benchmark/benchmark.h>
#include <gdal.h>
#include <ogr_api.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/map_writer.h"
#include "common/rsc_writer.h"
#include "foundation/kst_messages.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map.h"

namespace {

constexpr int kAppends = 100000;
constexpr int kRewrites = 10000;
// The objects of one OGR transaction, and of the one edit action that
// stands for it.
constexpr int kTransaction = 10000;
// An ordinary edit action of the transaction log, as loading objects opens.
constexpr int kLoadAction = 4602;

std::string Folder() {
  const char* d = std::getenv("KST_BENCH_DATA");
  std::string f = d && *d ? d : "/tmp";
  return f + "/kst_map_write_bench";
}

// Object i: a line of 2 to 9 points in decimetres.
std::vector<int32_t> Points(int i, int shift = 0) {
  std::vector<int32_t> p;
  const int n = 2 + i % 8;
  for (int k = 0; k < n; ++k) {
    p.push_back(100000 + (i * 37 + k * 11 + shift) % 90000);
    p.push_back(200000 + (i * 53 + k * 17) % 90000);
  }
  return p;
}

std::vector<unsigned char> MetricOf(int i, int shift = 0) {
  kst::test::SheetObjectLayout o;
  o.points = Points(i, shift);
  return kst::test::MetricRecord(o);
}

// An empty one-sheet map, written afresh; its passport name.
std::u16string EmptyMap() {
  const std::string folder = Folder();
  kst::CreateFolders(kst::Utf8ToUtf16(folder));
  for (const char* f : {"bw1.hdr", "bw1.dat", "bw1.sem", "bw1.gra", "bw1.vec", "write.sit"})
    kst::DeleteFile(kst::Utf8ToUtf16(folder + "/" + f));
  kst::test::PassportLayout l;
  l.mapName = "Bench";
  l.rscName = "map.rsc";
  l.scale = 10000;
  l.sheets = {kst::test::SheetFilesLayout("bw1")};
  std::string name = kst::test::WriteSheetMap(folder, "write.sit", l, {{}});
  std::vector<unsigned char> rsc = kst::test::SmallClassifier().Build();
  std::ofstream(folder + "/map.rsc", std::ios::binary).write(reinterpret_cast<const char*>(rsc.data()),
                                                             static_cast<std::streamsize>(rsc.size()));
  return kst::Utf8ToUtf16(name);
}

int AppendAll(kst::TMap& map, int count = kAppends) {
  int done = 0;
  for (int i = 0; i < count; ++i) {
    kst::HEADRECORD h{};
    h.Code = 1;
    std::vector<unsigned char> m = MetricOf(i);
    done += map.AppendObject(1, reinterpret_cast<kst::FVSPR*>(&h), reinterpret_cast<const char*>(m.data()),
                             nullptr, nullptr) > 0;
  }
  return done;
}

void BM_Append(benchmark::State& state) {
  kst::SetMessageEnable(0);
  for (auto _ : state) {
    state.PauseTiming();
    std::u16string name = EmptyMap();
    kst::TMap map;
    if (map.OpenData(name.c_str()) != 1 || map.OpenList(1) != 1) std::abort();
    map.WorkMode(static_cast<int>(state.range(0)));
    state.ResumeTiming();
    if (AppendAll(map) != kAppends) std::abort();
    state.PauseTiming();
    map.CloseData();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kAppends);
}
BENCHMARK(BM_Append)->Arg(0)->Arg(1)->ArgName("journal")->Unit(benchmark::kMillisecond)->Iterations(3);

// 10,000 appends with the journal on, all inside one edit action: opened
// before the first append and committed after the last, as a host's
// mapLogCreateAction and mapLogCommitAction do.
void BM_AppendInAction(benchmark::State& state) {
  kst::SetMessageEnable(0);
  for (auto _ : state) {
    state.PauseTiming();
    std::u16string name = EmptyMap();
    // A new transaction log as well, as OGR starts from a new file.
    for (const char* f : {"write.sit.LOG", "write.sit.TAC", "write.sit.TACX"})
      kst::DeleteFile(kst::Utf8ToUtf16(Folder() + "/LOG/" + f));
    kst::TMap map;
    if (map.OpenData(name.c_str()) != 1 || map.OpenList(1) != 1) std::abort();
    map.WorkMode(1);
    state.ResumeTiming();
    if (!map.CreateAction(kLoadAction)) std::abort();
    if (AppendAll(map, kTransaction) != kTransaction) std::abort();
    if (!map.CommitAction(0, nullptr)) std::abort();
    map.CloseData();
  }
  state.SetItemsProcessed(state.iterations() * kTransaction);
}
BENCHMARK(BM_AppendInAction)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RewriteInPlace(benchmark::State& state) {
  kst::SetMessageEnable(0);
  std::u16string name = EmptyMap();
  kst::TMap map;
  if (map.OpenData(name.c_str()) != 1 || map.OpenList(1) != 1) std::abort();
  for (int i = 0; i < kRewrites; ++i) {
    kst::HEADRECORD h{};
    h.Code = 1;
    std::vector<unsigned char> m = MetricOf(i);
    map.AppendObject(1, reinterpret_cast<kst::FVSPR*>(&h), reinterpret_cast<const char*>(m.data()), nullptr, nullptr);
  }
  map.WorkMode(static_cast<int>(state.range(0)));
  int shift = 0;
  for (auto _ : state) {
    ++shift;
    for (int i = 0; i < kRewrites; ++i) {
      kst::HEADRECORD h;
      std::memcpy(&h, map.GetHead(i + 1, 1), sizeof h);
      std::vector<unsigned char> m = MetricOf(i, shift);
      if (!map.UpdateObject(i + 1, 1, reinterpret_cast<kst::FVSPR*>(&h), reinterpret_cast<const char*>(m.data()),
                            nullptr, nullptr, 0))
        std::abort();
    }
  }
  state.SetItemsProcessed(state.iterations() * kRewrites);
  map.CloseData();
}
BENCHMARK(BM_RewriteInPlace)->Arg(0)->Arg(1)->ArgName("journal")->Unit(benchmark::kMillisecond)->Iterations(3);

// Before a round of the peer: its folder made and no file at path. The
// GeoPackage driver, or null with the benchmark ended with an error.
GDALDriverH FreshGeoPackage(benchmark::State& state, const std::string& path) {
  kst::CreateFolders(kst::Utf8ToUtf16(Folder()));
  std::remove(path.c_str());
  GDALDriverH driver = GDALGetDriverByName("GPKG");
  if (!driver) state.SkipWithError("no GeoPackage driver");
  return driver;
}

// The peer's layer of the appended objects: lines with one integer field.
OGRLayerH CreateObjectsLayer(GDALDatasetH ds) {
  OGRLayerH layer = GDALDatasetCreateLayer(ds, "objects", nullptr, wkbLineString, nullptr);
  OGRFieldDefnH code = OGR_Fld_Create("code", OFTInteger);
  OGR_L_CreateField(layer, code, TRUE);
  OGR_Fld_Destroy(code);
  return layer;
}

// The peer's insert of object i: the same points as our append.
void InsertLine(OGRLayerH layer, int i) {
  OGRFeatureH f = OGR_F_Create(OGR_L_GetLayerDefn(layer));
  OGR_F_SetFieldInteger(f, 0, 1);
  OGRGeometryH g = OGR_G_CreateGeometry(wkbLineString);
  std::vector<int32_t> p = Points(i);
  for (size_t k = 0; k + 1 < p.size(); k += 2) OGR_G_AddPoint_2D(g, p[k], p[k + 1]);
  OGR_F_SetGeometryDirectly(f, g);
  if (OGR_L_CreateFeature(layer, f) != OGRERR_NONE) std::abort();
  OGR_F_Destroy(f);
}

void BM_OgrInsert(benchmark::State& state) {
  GDALAllRegister();
  const std::string path = Folder() + "/write.gpkg";
  for (auto _ : state) {
    state.PauseTiming();
    GDALDriverH driver = FreshGeoPackage(state, path);
    if (!driver) return;
    state.ResumeTiming();
    GDALDatasetH ds = GDALCreate(driver, path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    OGRLayerH layer = CreateObjectsLayer(ds);
    GDALDatasetStartTransaction(ds, FALSE);
    for (int i = 0; i < kAppends; ++i) {
      InsertLine(layer, i);
      if ((i + 1) % 10000 == 0) {
        GDALDatasetCommitTransaction(ds);
        GDALDatasetStartTransaction(ds, FALSE);
      }
    }
    GDALDatasetCommitTransaction(ds);
    GDALClose(ds);
  }
  state.SetItemsProcessed(state.iterations() * kAppends);
}
BENCHMARK(BM_OgrInsert)->Unit(benchmark::kMillisecond)->Iterations(3);

// One of BM_OgrInsert's transactions: 10,000 inserts into a new, empty
// layer between the start of a transaction and its commit, then the close.
void BM_OgrInsertTransaction(benchmark::State& state) {
  GDALAllRegister();
  const std::string path = Folder() + "/transaction.gpkg";
  for (auto _ : state) {
    state.PauseTiming();
    GDALDriverH driver = FreshGeoPackage(state, path);
    if (!driver) return;
    GDALDatasetH ds = GDALCreate(driver, path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    OGRLayerH layer = CreateObjectsLayer(ds);
    state.ResumeTiming();
    GDALDatasetStartTransaction(ds, FALSE);
    for (int i = 0; i < kTransaction; ++i) {
      InsertLine(layer, i);
    }
    if (GDALDatasetCommitTransaction(ds) != OGRERR_NONE) std::abort();
    GDALClose(ds);
  }
  state.SetItemsProcessed(state.iterations() * kTransaction);
}
BENCHMARK(BM_OgrInsertTransaction)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
