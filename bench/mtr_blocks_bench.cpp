// Every block of a 20000 x 20000 height matrix of 4-byte elements (256 x
// 256 blocks, uncompressed) read through mapGetMtrBlockAddress, written
// through mapWriteMtrBlock, and read and written back in one pass, beside
// GDAL's GDALReadBlock / GDALWriteBlock over the same grid as a tiled
// GeoTIFF (256 x 256 tiles, uncompressed), in the same run. GDAL is bound
// at run time (dlopen), never linked.
#include <benchmark/benchmark.h>
#include <cpl_string.h>
#include <gdal.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gdal_bound.h"
#include "kstmap.h"
#include "platform/kst_text.h"

namespace {

constexpr int kSide = 20000;
constexpr int kBlock = 256;
// Division rounded up: (20000 + 255) / 256 = 79. The last block row and column cover only 20000 -
// 78 * 256 = 32 elements.
constexpr int kBlocks = (kSide + kBlock - 1) / kBlock;

// mkdtemp writes the final name into pattern, which therefore has to be a writable array. The
// static keeps one folder for the whole run, or /tmp itself if none could be made.
std::string Folder() {
  static std::string folder = [] {
    char pattern[] = "/tmp/kst_mtr_blocks_XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made ? made : "/tmp");
  }();
  return folder;
}

// The value of element (r, c) in centimetres.
int32_t Value(int r, int c) { return 100000 + 7 * r - 3 * c; }

// One block's elements (rows of its own width).
void FillBlock(std::vector<int32_t>& block, int br, int bc, int w, int h) {
  // Rows are packed at width w, not kBlock: in a block 32 wide, row 1 starts at index 32. The
  // first element of block (1, 1) is Value(256, 256) = 100000 + 1792 - 768 = 101024.
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) block[size_t(r) * w + c] = Value(br * kBlock + r, bc * kBlock + c);
}

// ---- GDAL, bound at run time -----------------------------------------------------------

struct Gdal {
  // decltype takes only the type from GDAL's header and never evaluates the name, so the members
  // match the real signatures without a link dependency.
  decltype(&GDALGetDriverByName) driver = nullptr;
  decltype(&GDALCreate) create = nullptr;
  decltype(&GDALOpen) open = nullptr;
  decltype(&GDALClose) close = nullptr;
  decltype(&GDALGetRasterBand) band = nullptr;
  decltype(&GDALReadBlock) readBlock = nullptr;
  decltype(&GDALWriteBlock) writeBlock = nullptr;
  decltype(&CSLSetNameValue) setNameValue = nullptr;
  decltype(&CSLDestroy) destroy = nullptr;
  // Stops at the first entry that is not found, so true means that every pointer is set.
  bool Bind() {
    using kst::bench::GdalEntry;
    return GdalEntry(driver, "GDALGetDriverByName") && GdalEntry(create, "GDALCreate") &&
           GdalEntry(open, "GDALOpen") && GdalEntry(close, "GDALClose") && GdalEntry(band, "GDALGetRasterBand") &&
           GdalEntry(readBlock, "GDALReadBlock") && GdalEntry(writeBlock, "GDALWriteBlock") &&
           GdalEntry(setNameValue, "CSLSetNameValue") && GdalEntry(destroy, "CSLDestroy");
  }
};

// Binding is tried once and its outcome kept. Callers must test for null before using any entry.
Gdal* GdalBound() {
  static Gdal gdal;
  static const bool bound = gdal.Bind();
  return bound ? &gdal : nullptr;
}

// ---- the two files, made once with every block written -----------------------------------

std::string MatrixFile() { return Folder() + "/grid.mtw"; }
std::string TiffFile() { return Folder() + "/grid.tif"; }

// Builds the file on the first call and remembers the outcome, so a failed attempt is not repeated
// for the other modes.
bool MakeMatrix() {
  static const bool made = [] {
    BUILDMTW b{};
    b.RecordLength = sizeof b;
    b.SkipSpaceCheck = 1;
    b.LocationX = 6000000;
    b.LocationY = 500000;
    b.WidthMeters = b.HeightMeters = kSide;
    b.MeterInElement = 1;
    b.ElementBytes = 4;
    b.HeightUnit = 2;
    b.Scale = 10000;
    const HMAP doc = mapCreateMtw(MatrixFile().c_str(), &b, nullptr);
    if (!doc) return false;
    // The loops and FillBlock rely on 79 block rows of side 256. If the library chose another
    // layout, ok turns false and no block is written.
    bool ok = mapGetMtrBlockRow(doc, 1) == kBlocks && mapGetMtrBlockSide(doc, 1) == kBlock;
    std::vector<int32_t> block(size_t(kBlock) * kBlock);
    for (int br = 0; ok && br < kBlocks; ++br)
      for (int bc = 0; ok && bc < kBlocks; ++bc) {
        // Blocks at the far edges are smaller: the corner block (78, 78) is 32 x 32 elements, or
        // 4096 bytes.
        const int w = mapGetMtrCurrentBlockWidth(doc, 1, bc), h = mapGetMtrCurrentBlockHeight(doc, 1, br);
        FillBlock(block, br, bc, w, h);
        ok = mapWriteMtrBlock(doc, 1, br, bc, reinterpret_cast<const char*>(block.data()), w * h * 4) > 0;
      }
    ok = ok && mapSaveMtr(doc, 1) != 0;
    // Reached after a failed write as well, so the document is closed either way.
    mapCloseData(doc);
    return ok;
  }();
  return made;
}

bool MakeTiff() {
  static const bool made = [] {
    Gdal* gdal = GdalBound();
    if (!gdal) return false;
    char** options = nullptr;
    // CSLSetNameValue may reallocate the list, so its result has to replace the old pointer;
    // starting from null makes a new list.
    options = gdal->setNameValue(options, "TILED", "YES");
    options = gdal->setNameValue(options, "BLOCKXSIZE", "256");
    options = gdal->setNameValue(options, "BLOCKYSIZE", "256");
    options = gdal->setNameValue(options, "BIGTIFF", "YES");
    GDALDatasetH ds = gdal->create(gdal->driver("GTiff"), TiffFile().c_str(), kSide, kSide, 1, GDT_Int32, options);
    // GDALCreate does not take over the options, so they are freed here, before the check that may
    // return.
    gdal->destroy(options);
    if (!ds) return false;
    GDALRasterBandH band = gdal->band(ds, 1);
    // GDAL's edge tiles are whole 256 x 256 tiles.
    std::vector<int32_t> block(size_t(kBlock) * kBlock);
    bool ok = true;
    for (int br = 0; ok && br < kBlocks; ++br)
      for (int bc = 0; ok && bc < kBlocks; ++bc) {
        // Edge tiles are filled whole, so the elements past column or row 19999 land in the tile's
        // padding.
        FillBlock(block, br, bc, kBlock, kBlock);
        // GDAL takes the column of the block first and then the row, the reverse of
        // mapWriteMtrBlock.
        ok = gdal->writeBlock(band, bc, br, block.data()) == CE_None;
      }
    // Closing writes out the blocks still in GDAL's cache, which must happen before GdalBlocks
    // opens the file again.
    gdal->close(ds);
    return ok;
  }();
  return made;
}

// ---- the library -------------------------------------------------------------------------

// mode 0 read, 1 write, 2 read and write back.
void MtrBlocks(benchmark::State& state) {
  const int mode = int(state.range(0));
  // The three modes share one file. Mode 1 leaves other values in it than MakeMatrix wrote, which
  // does no harm because the loops do not check values.
  if (!MakeMatrix()) return state.SkipWithError("the matrix could not be made");
  const HMAP doc = mapOpenMtr(MatrixFile().c_str(), 0);
  if (!doc) return state.SkipWithError("the matrix did not open");
  std::vector<int32_t> block(size_t(kBlock) * kBlock);
  // Write mode puts this one block everywhere, so no time goes into making data. It has the full
  // 256 x 256 size and so is large enough for the smaller edge blocks too.
  FillBlock(block, 1, 1, kBlock, kBlock);
  int64_t sum = 0;
  for (auto _ : state) {
    for (int br = 0; br < kBlocks; ++br)
      for (int bc = 0; bc < kBlocks; ++bc) {
        // The size in bytes follows the block's real extent: 262144 for a whole block, less at the
        // far edges.
        const int size = mapGetMtrCurrentBlockSize(doc, 1, br, bc);
        if (mode == 1) {
          if (mapWriteMtrBlock(doc, 1, br, bc, reinterpret_cast<const char*>(block.data()), size) != size)
            return state.SkipWithError("a block write failed");
          continue;
        }
        char* address = mapGetMtrBlockAddress(doc, 1, br, bc);
        if (!address) return state.SkipWithError("a block read failed");
        // One element per block is added up, so the loop uses what it read; summing the whole
        // block would add work that is not block access.
        sum += reinterpret_cast<const int32_t*>(address)[0];
        // Writes back straight from the address just returned, with no copy in between.
        if (mode == 2 && mapWriteMtrBlock(doc, 1, br, bc, address, size) != size)
          return state.SkipWithError("a block write failed");
      }
  }
  benchmark::DoNotOptimize(sum);
  // The cast comes first so that the product is 64-bit: one pass is 1,600,000,000 bytes, and mode
  // 2 counts reading and writing as 3,200,000,000, too much for a 32-bit int.
  state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4 * (mode == 2 ? 2 : 1));
  mapCloseData(doc);
}
BENCHMARK(MtrBlocks)->ArgName("mode")->Arg(0)->Arg(1)->Arg(2)->Iterations(3)->Unit(benchmark::kMillisecond);

// ---- the reference -----------------------------------------------------------------------

void GdalBlocks(benchmark::State& state) {
  const int mode = int(state.range(0));
  Gdal* gdal = GdalBound();
  if (!gdal) return state.SkipWithError("GDAL cannot be loaded");
  if (!MakeTiff()) return state.SkipWithError("the GeoTIFF could not be made");
  // Opened for update in every mode, as modes 1 and 2 write to the file.
  GDALDatasetH ds = gdal->open(TiffFile().c_str(), GA_Update);
  if (!ds) return state.SkipWithError("the GeoTIFF did not open");
  GDALRasterBandH band = gdal->band(ds, 1);
  // Reads go to their own buffer, so the block prepared for write mode stays as it was filled.
  std::vector<int32_t> block(size_t(kBlock) * kBlock), read(size_t(kBlock) * kBlock);
  FillBlock(block, 1, 1, kBlock, kBlock);
  int64_t sum = 0;
  for (auto _ : state) {
    for (int br = 0; br < kBlocks; ++br)
      for (int bc = 0; bc < kBlocks; ++bc) {
        if (mode == 1) {
          if (gdal->writeBlock(band, bc, br, block.data()) != CE_None)
            return state.SkipWithError("a block write failed");
          continue;
        }
        // GDALReadBlock copies the tile into the caller's buffer, whereas the library's loop
        // receives an address.
        if (gdal->readBlock(band, bc, br, read.data()) != CE_None) return state.SkipWithError("a block read failed");
        sum += read[0];
        if (mode == 2 && gdal->writeBlock(band, bc, br, read.data()) != CE_None)
          return state.SkipWithError("a block write failed");
      }
  }
  benchmark::DoNotOptimize(sum);
  // Counts the elements of the grid, as MtrBlocks does, not the padding that GDAL's edge tiles
  // carry.
  state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4 * (mode == 2 ? 2 : 1));
  // Blocks still in GDAL's cache are written here, after the timed loop has ended.
  gdal->close(ds);
}
BENCHMARK(GdalBlocks)->ArgName("mode")->Arg(0)->Arg(1)->Arg(2)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The generated files go with the run.
  std::remove(MatrixFile().c_str());
  std::remove(TiffFile().c_str());
  // The folder goes last because std::remove deletes a directory only when it is empty.
  std::remove(Folder().c_str());
  return 0;
}
