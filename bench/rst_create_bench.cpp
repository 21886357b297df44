// Creating a 10,000 x 10,000 8-bit raster through mapCreateRstUn and
// filling it block by block through mapWriteRstBlock, beside GDAL creating
// and filling the same tiled GeoTIFF (GDALCreate and GDALWriteBlock,
// uncompressed, 256 x 256 tiles), in the same run; and opening, describing
// and closing 1,000 rasters as documents (no outside peer). GDAL is bound at
// run time (dlopen), never linked.
#include <benchmark/benchmark.h>
#include <cpl_string.h>
#include <gdal.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "gdal_bound.h"
#include "kstmap.h"
#include "platform/kst_text.h"

namespace {

constexpr int kSide = 10000;
// 10,000 / 256 is a little over 39, so a side takes 40 tiles and the last covers just 16 pixels.
constexpr int kTile = 256;
constexpr int kOpened = 1000;

// The folder is made on first use and registered once for removal at exit.
const std::string& Folder() {
  static const std::string folder = [] {
    std::string made = kst::bench::MakeBenchFolder("kst_bench_rst_create_");
    kst::bench::RemoveAtExit(made);
    return made;
  }();
  return folder;
}

std::u16string Wide(const std::string& s) { return kst::Utf8ToUtf16(s); }
// Reinterprets the string's own buffer without copying it, so the pointer is valid only while the
// string lives and is unchanged. WCHAR has to be 16 bits wide for this.
const WCHAR* W(const std::u16string& s) { return reinterpret_cast<const WCHAR*>(s.c_str()); }

// The bytes of a block: a pattern of its position.
void Pattern(std::vector<uint8_t>& block, int br, int bc) {
  // The sum is cut to 8 bits. Block row 1, column 2 starts at 7 + 6 = 13 and counts up, wrapping
  // to 0 after 255.
  for (size_t i = 0; i < block.size(); ++i) block[i] = uint8_t(i + 7 * br + 3 * bc);
}

std::vector<COLORREF> Grey() {
  std::vector<COLORREF> palette(256);
  // The three colour bytes are equal, so entry 128 is 0x808080.
  for (int i = 0; i < 256; ++i) palette[size_t(i)] = COLORREF(i | i << 8 | i << 16);
  return palette;
}

struct Gdal {
  // decltype takes the signatures from the GDAL headers without calling the functions, so no link
  // to the library arises.
  decltype(&GDALGetDriverByName) driver = nullptr;
  decltype(&GDALCreate) create = nullptr;
  decltype(&GDALClose) close = nullptr;
  decltype(&GDALGetRasterBand) band = nullptr;
  decltype(&GDALWriteBlock) writeBlock = nullptr;
  decltype(&CSLSetNameValue) setNameValue = nullptr;
  decltype(&CSLDestroy) destroy = nullptr;
  bool Bind() {
    using kst::bench::GdalEntry;
    // Stops at the first entry that cannot be found. Pointers bound before that stay set, so
    // callers go by the result and not by single pointers.
    return GdalEntry(driver, "GDALGetDriverByName") && GdalEntry(create, "GDALCreate") &&
           GdalEntry(close, "GDALClose") && GdalEntry(band, "GDALGetRasterBand") &&
           GdalEntry(writeBlock, "GDALWriteBlock") && GdalEntry(setNameValue, "CSLSetNameValue") &&
           GdalEntry(destroy, "CSLDestroy");
  }
};

// The binding is tried once and its outcome kept, failure included. A null result means that GDAL
// cannot be used.
Gdal* GdalBound() {
  static Gdal gdal;
  static const bool bound = gdal.Bind();
  return bound ? &gdal : nullptr;
}

void BM_CreateAndFillRaster(benchmark::State& state) {
  const std::u16string name = Wide(Folder() + "/made.rsw");
  const std::vector<COLORREF> palette = Grey();
  for (auto _ : state) {
    // Removes the file of the previous round, so every iteration creates the raster instead of
    // meeting an existing one.
    std::remove((Folder() + "/made.rsw").c_str());
    HMAP doc = mapCreateRstUn(W(name), kSide, kSide, 8, palette.data(), 256, 10000, 100);
    if (!doc) {
      state.SkipWithError("mapCreateRstUn failed");
      return;
    }
    const int rows = mapGetRstBlockRow(doc, 1), columns = mapGetRstBlockColumn(doc, 1);
    std::vector<uint8_t> block(size_t(mapGetRstBlockSize(doc, 1)));
    bool ok = true;
    for (int br = 0; ok && br < rows; ++br)
      for (int bc = 0; ok && bc < columns; ++bc) {
        // Blocks at the right and bottom edges can be smaller than the full size. Shrinking a
        // vector keeps its capacity, so growing back to the full size needs no new allocation.
        const int size = mapGetRstCurrentBlockSize(doc, 1, br, bc);
        block.resize(size_t(size));
        Pattern(block, br, bc);
        ok = mapWriteRstBlock(doc, 1, br, bc, reinterpret_cast<const char*>(block.data()), size) > 0;
      }
    // Saves only if every block was written. The document is closed on either outcome, before the
    // early return below.
    ok = ok && mapSaveRst(doc, 1) != 0;
    mapCloseData(doc);
    if (!ok) {
      state.SkipWithError("a block write or the save failed");
      return;
    }
  }
  // One byte a pixel makes 100,000,000 bytes an iteration. The cast keeps the product in 64 bits.
  state.SetBytesProcessed(state.iterations() * int64_t(kSide) * kSide);
}
// Wall time is used so that waiting for the disk counts as well; the GDAL benchmark is registered
// the same way.
BENCHMARK(BM_CreateAndFillRaster)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GdalCreateAndFillTiff(benchmark::State& state) {
  Gdal* gdal = GdalBound();
  if (!gdal) {
    state.SkipWithError("GDAL is not installed");
    return;
  }
  const std::string path = Folder() + "/made.tif";
  // Rounds up: (10,000 + 255) / 256 = 40 tiles a side.
  const int blocks = (kSide + kTile - 1) / kTile;
  // GDAL takes a full tile at the edges too, so the buffer keeps one size throughout.
  std::vector<uint8_t> block(size_t(kTile) * kTile);
  for (auto _ : state) {
    std::remove(path.c_str());
    // Starting from null creates the list. Each call may return a new pointer, so the result is
    // assigned back, and the list is freed once the dataset has been created.
    char** options = gdal->setNameValue(nullptr, "TILED", "YES");
    options = gdal->setNameValue(options, "BLOCKXSIZE", "256");
    options = gdal->setNameValue(options, "BLOCKYSIZE", "256");
    GDALDatasetH ds = gdal->create(gdal->driver("GTiff"), path.c_str(), kSide, kSide, 1, GDT_Byte, options);
    gdal->destroy(options);
    if (!ds) {
      state.SkipWithError("GDALCreate failed");
      return;
    }
    GDALRasterBandH band = gdal->band(ds, 1);
    bool ok = true;
    for (int br = 0; ok && br < blocks; ++br)
      for (int bc = 0; ok && bc < blocks; ++bc) {
        Pattern(block, br, bc);
        // GDAL takes the block column before the row, the reverse of mapWriteRstBlock.
        ok = gdal->writeBlock(band, bc, br, block.data()) == CE_None;
      }
    // Closing flushes the tiles still held in GDAL's cache, so it belongs to the measured work, as
    // the save does on the other side.
    gdal->close(ds);
    if (!ok) {
      state.SkipWithError("GDALWriteBlock failed");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * int64_t(kSide) * kSide);
}
BENCHMARK(BM_GdalCreateAndFillTiff)->Unit(benchmark::kMillisecond)->UseRealTime();

// 1,000 small rasters opened as documents, described (size, element size,
// scale, frame) and closed.
void BM_OpenDescribeClose(benchmark::State& state) {
  // The benchmark library can call this function several times while it settles the iteration
  // count; being static, the list and its files are made once.
  static const std::vector<std::u16string> names = [] {
    std::vector<std::u16string> made;
    const std::vector<COLORREF> palette = Grey();
    for (int n = 0; n < kOpened; ++n) {
      const std::u16string name = Wide(Folder() + "/small" + std::to_string(n) + ".rsw");
      HMAP doc = mapCreateRstUn(W(name), 512, 512, 8, palette.data(), 256, 10000, 100);
      // The first failure ends the list early, and the size check below then skips the benchmark.
      if (!doc) break;
      mapCloseData(doc);
      made.push_back(name);
    }
    return made;
  }();
  if (names.size() != size_t(kOpened)) {
    state.SkipWithError("the rasters could not be made");
    return;
  }
  for (auto _ : state) {
    int64_t seen = 0;
    for (const std::u16string& name : names) {
      HMAP doc = mapOpenDataUn(W(name), 0);
      if (!doc) continue;
      DFRAME frame{};
      double scale = 0;
      // The sum has no meaning of its own. It gathers the results so that each call's value is
      // used.
      seen += mapGetRstWidth(doc, 1) + mapGetRstHeight(doc, 1) + mapGetRstElementSize(doc, 1);
      seen += mapGetRstScale(doc, 1, &scale) + int64_t(scale) + mapGetRstFrameMeters(doc, &frame, 1);
      mapCloseData(doc);
    }
    benchmark::DoNotOptimize(seen);
  }
  state.SetItemsProcessed(state.iterations() * kOpened);
}
BENCHMARK(BM_OpenDescribeClose)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
