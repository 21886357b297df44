// The block coders of container files on 64 KB blocks of an 8-bit image and
// of a 32-bit height grid: the LZW-type coder and the matrix coder beside
// zlib level 1 (compress2 / uncompress) and libtiff's LZW
// (TIFFWriteEncodedTile / TIFFReadEncodedTile on the same tiles), and block
// reads through the pool of an LZW raster beside libtiff reading the same
// tiles of an LZW TIFF.
#include <benchmark/benchmark.h>
#include <tiffio.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/kst_text.h"
#include "raster/kst_compress.h"
#include "raster/kst_rmf.h"

namespace {

// Times the packing and unpacking of sixteen synthetic blocks by several coders, then compares two
// ways of reading stored blocks with libtiff. Both kinds of block fill 65536 bytes: 256 x 256
// pixels of one byte, or 128 x 128 heights of four. The picture and grid blocks, the TIFF files
// and the raster are built on first use and kept in statics, so the benchmarks that use them share
// the same data. Each timed pass handles one block, and a counter taken modulo the number of
// blocks picks the next.
constexpr int kBlockBytes = 65536;
constexpr int kTiles = 16;  // blocks of each image

// The lambda runs once, at the first call, so the TIFF files and the raster end up in one folder.
// mkdtemp writes the final name over the X characters, which is why the pattern is a local array
// and not a pointer to a literal.
std::string Folder() {
  static std::string folder = [] {
    char pattern[] = "/tmp/kst_coder_bench_XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made ? made : "/tmp");
  }();
  return folder;
}

// 256 x 256 palette indexes of a scanned-map-like picture: areas of 12
// colours with wavy borders, thin lines and scattered single pixels.
std::vector<char> ImageBlock(int n) {
  // A fixed seed per block gives the same bytes in each run, while n + 1 makes the scattered
  // pixels differ from block to block.
  std::mt19937 rng(uint32_t(n + 1));
  std::vector<char> b(kBlockBytes);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      // Adding 256 * n to x carries the first wave on from one block to the next. The sum stays
      // between 0 and 12, so the remainder below gives colours 0 to 11, and a value of exactly 12
      // wraps to 0.
      const double v = 6 + 5 * std::sin((x + 256 * n) / 23.0) * std::cos(y / 31.0) + std::sin((x + y) / 7.0);
      int index = int(v) % 12;
      // Index 13 lies outside the area colours. In row 0 the lines pass through x = 0, 41, 82; in
      // row 1 they pass through 38, 79, 120, so they slant by three pixels a row.
      if ((x + 3 * y) % 41 == 0) index = 13;  // lines
      // About one pixel in 97 takes a random value. This comes last so that it also breaks up the
      // lines.
      if (rng() % 97 == 0) index = int(rng() % 256);
      b[size_t(y) * 256 + x] = char(index);
    }
  return b;
}

// 128 x 128 heights in centimetres of smooth terrain.
std::vector<char> GridBlock(int n) {
  std::vector<int32_t> h(128 * 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x)
      h[size_t(y) * 128 + x] =
          int32_t(150000 + 8000 * std::sin((x + 128 * n) / 40.0) + 5000 * std::cos(y / 25.0) + 37 * ((x * y) % 7));
  std::vector<char> b(kBlockBytes);
  // The heights are copied as they lie in memory, so the byte coders see each one as four bytes in
  // the machine's own order.
  std::memcpy(b.data(), h.data(), kBlockBytes);
  return b;
}

// Fills the chosen list once and returns a reference to it. The list is not changed after that, so
// callers may keep the reference and pointers into its blocks.
const std::vector<std::vector<char>>& Blocks(bool grid) {
  static std::vector<std::vector<char>> image, heights;
  std::vector<std::vector<char>>& v = grid ? heights : image;
  if (v.empty())
    for (int n = 0; n < kTiles; ++n) v.push_back(grid ? GridBlock(n) : ImageBlock(n));
  return v;
}

// ---- Encoders and decoders over memory -------------------------------------------

void Lzw(benchmark::State& state, bool grid, bool decode) {
  kst::TCompress c;
  const auto& blocks = Blocks(grid);
  std::vector<std::vector<char>> packed;
  for (const auto& b : blocks) {
    std::vector<char> p(kBlockBytes);
    // The returned length cuts the buffer to the packed bytes. A length of 0 leaves an empty
    // vector, which marks the block as one to leave out of decoding.
    p.resize(size_t(c.Compress(b.data(), kBlockBytes, p.data(), kBlockBytes)));
    packed.push_back(p);
  }
  std::vector<char> out(kBlockBytes);
  size_t packedTotal = 0;
  for (const auto& p : packed) packedTotal += p.size();
  // Blocks the coder leaves raw (at 80 % or more) are not decoded.
  std::vector<int> packedBlocks;
  for (int n = 0; n < kTiles; ++n)
    if (!packed[size_t(n)].empty()) packedBlocks.push_back(n);
  // Decoding takes a remainder by the size of this list, so an empty list has to end the run
  // before the loop.
  if (decode && packedBlocks.empty()) {
    state.SkipWithError("no block packs");
    return;
  }
  int k = 0;
  for (auto _ : state) {
    if (decode) {
      // Cycles through the packed blocks only: with blocks 0, 2 and 5 in the list, successive
      // passes take 0, 2, 5 and 0 again.
      const int n = packedBlocks[size_t(k++) % packedBlocks.size()];
      benchmark::DoNotOptimize(c.Decompress(packed[size_t(n)].data(), int(packed[size_t(n)].size()), out.data(), kBlockBytes));
    } else {
      const int n = k++ % kTiles;
      benchmark::DoNotOptimize(c.Compress(blocks[size_t(n)].data(), kBlockBytes, out.data(), kBlockBytes));
    }
  }
  // Counts unpacked bytes in both directions, so encoding and decoding rates can be compared
  // directly.
  state.SetBytesProcessed(int64_t(state.iterations()) * kBlockBytes);
  // Blocks left raw count in neither total. Two packed blocks of 16384 and 32768 bytes give 49152
  // / 131072 = 0.375.
  state.counters["ratio"] = double(packedTotal) / (double(kBlockBytes) * double(packedBlocks.size()));
  state.counters["packed_blocks"] = double(packedBlocks.size());
}

// Works on the height grid only. The blocks are packed once before the loop, so the decoding run
// times DecompressMtr alone.
void Matrix(benchmark::State& state, bool decode) {
  kst::TCompress c;
  const auto& blocks = Blocks(true);
  std::vector<std::vector<char>> packed;
  for (const auto& b : blocks) {
    std::vector<char> p(kBlockBytes);
    p.resize(size_t(c.CompressMtr(b.data(), kBlockBytes, p.data(), kBlockBytes)));
    packed.push_back(p);
  }
  size_t packedTotal = 0;
  for (const auto& p : packed) packedTotal += p.size();
  std::vector<char> out(kBlockBytes);
  int k = 0;
  for (auto _ : state) {
    const int n = k++ % kTiles;
    if (decode)
      benchmark::DoNotOptimize(c.DecompressMtr(packed[size_t(n)].data(), int(packed[size_t(n)].size()), out.data(), kBlockBytes));
    else
      benchmark::DoNotOptimize(c.CompressMtr(blocks[size_t(n)].data(), kBlockBytes, out.data(), kBlockBytes));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kBlockBytes);
  state.counters["ratio"] = double(packedTotal) / (double(kBlockBytes) * kTiles);
}

void Zlib(benchmark::State& state, bool grid, bool decode) {
  const auto& blocks = Blocks(grid);
  std::vector<std::vector<Bytef>> packed;
  for (const auto& b : blocks) {
    // n is the buffer's capacity on entry to compress2 and the packed length afterwards.
    // compressBound covers the worst case, so incompressible data fits too.
    uLongf n = compressBound(kBlockBytes);
    std::vector<Bytef> p(n);
    compress2(p.data(), &n, reinterpret_cast<const Bytef*>(b.data()), kBlockBytes, 1);
    p.resize(n);
    packed.push_back(p);
  }
  size_t packedTotal = 0;
  for (const auto& p : packed) packedTotal += p.size();
  std::vector<Bytef> out(compressBound(kBlockBytes));
  int k = 0;
  for (auto _ : state) {
    const int n = k++ % kTiles;
    // Both zlib calls overwrite size with the length they produced. Without the reset, a small
    // result would become the capacity offered to the next block, and a larger one would fail for
    // lack of room.
    uLongf size = uLongf(out.size());
    if (decode)
      benchmark::DoNotOptimize(uncompress(out.data(), &size, packed[size_t(n)].data(), uLong(packed[size_t(n)].size())));
    else
      benchmark::DoNotOptimize(
          compress2(out.data(), &size, reinterpret_cast<const Bytef*>(blocks[size_t(n)].data()), kBlockBytes, 1));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kBlockBytes);
  state.counters["ratio"] = double(packedTotal) / (double(kBlockBytes) * kTiles);
}

// A tiled LZW TIFF of the blocks: 256 x 256 8-bit tiles, or 128 x 128
// 32-bit signed tiles for the grid, in one row.
std::string TiffOf(bool grid) {
  // One name for each kind; a name already set means that the file has been written and can be
  // reused.
  static std::string names[2];
  std::string& name = names[grid ? 1 : 0];
  if (!name.empty()) return name;
  name = Folder() + (grid ? "/grid.tif" : "/image.tif");
  TIFF* t = TIFFOpen(name.c_str(), "w");
  const int side = grid ? 128 : 256;
  // One row of sixteen tiles makes the TIFF tile number equal to the block number. The layout tags
  // must be set before the first tile is written.
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, side * kTiles);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, side);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, grid ? 32 : 8);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
  // TIFF samples count as unsigned unless tagged, and the heights are signed.
  if (grid) TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_INT);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  TIFFSetField(t, TIFFTAG_TILEWIDTH, side);
  TIFFSetField(t, TIFFTAG_TILELENGTH, side);
  for (int n = 0; n < kTiles; ++n)
    TIFFWriteEncodedTile(t, uint32_t(n), const_cast<char*>(Blocks(grid)[size_t(n)].data()), kBlockBytes);
  TIFFClose(t);
  return name;
}

void TiffEncode(benchmark::State& state, bool grid) {
  // A name of its own keeps this output apart from the files that TiffDecode reads.
  const std::string name = Folder() + (grid ? "/grid_w.tif" : "/image_w.tif");
  const int side = grid ? 128 : 256;
  TIFF* t = TIFFOpen(name.c_str(), "w");
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, side * kTiles);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, side);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, grid ? 32 : 8);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
  if (grid) TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_INT);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  TIFFSetField(t, TIFFTAG_TILEWIDTH, side);
  TIFFSetField(t, TIFFTAG_TILELENGTH, side);
  int k = 0;
  // Tile numbers repeat after sixteen passes, so later passes rewrite tiles of the same open file.
  // The time includes libtiff's file output.
  for (auto _ : state) {
    const int n = k++ % kTiles;
    benchmark::DoNotOptimize(
        TIFFWriteEncodedTile(t, uint32_t(n), const_cast<char*>(Blocks(grid)[size_t(n)].data()), kBlockBytes));
  }
  TIFFClose(t);
  std::remove(name.c_str());
  state.SetBytesProcessed(int64_t(state.iterations()) * kBlockBytes);
}

void TiffDecode(benchmark::State& state, bool grid) {
  TIFF* t = TIFFOpen(TiffOf(grid).c_str(), "r");
  std::vector<char> out(kBlockBytes);
  int k = 0;
  for (auto _ : state) {
    const int n = k++ % kTiles;
    benchmark::DoNotOptimize(TIFFReadEncodedTile(t, uint32_t(n), out.data(), kBlockBytes));
  }
  TIFFClose(t);
  state.SetBytesProcessed(int64_t(state.iterations()) * kBlockBytes);
}

// ---- Block reads through the pool ------------------------------------------------------

kst::TRmf& LzwRaster() {
  static kst::TRmf* rmf = [] {
    // The raster is never deleted, so the returned reference stays valid until the program ends.
    auto* r = new kst::TRmf;
    const std::u16string name = kst::Utf8ToUtf16(Folder() + "/image.rsw");
    r->Create(name.c_str(), 256 * kTiles, 256, 8, 1, 0, 1, nullptr);
    r->Label(kst::kLabelRsw);
    r->CompressNumber(1);
    for (int n = 0; n < kTiles; ++n) r->WriteBlock(0, n, Blocks(false)[size_t(n)].data(), kBlockBytes);
    r->Save(0);
    r->AllocateBuffer(4);
    return r;
  }();
  return *rmf;
}

void PoolReads(benchmark::State& state) {
  kst::TRmf& rmf = LzwRaster();
  int k = 0;
  for (auto _ : state) {
    // Sixteen blocks through four slots: every read misses and decodes.
    benchmark::DoNotOptimize(rmf.GetBlockAddress(0, k++ % kTiles));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kBlockBytes);
}

// Reads the same raster as PoolReads, but passes ReadBlock its own output buffer, a buffer for the
// packed bytes and a coder, all reused from pass to pass.
void CallerBufferReads(benchmark::State& state) {
  kst::TRmf& rmf = LzwRaster();
  std::vector<char> out(kBlockBytes), packed(kBlockBytes + 4096);
  kst::TCompress c;
  int k = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(rmf.ReadBlock(0, k++ % kTiles, out.data(), kBlockBytes, packed.data(),
                                           int(packed.size()), &c));
  state.SetBytesProcessed(int64_t(state.iterations()) * kBlockBytes);
}

}  // namespace

// The values after the case name are passed on after state: grid and then decode for Lzw and Zlib,
// decode alone for Matrix, and grid alone for the TIFF functions.
BENCHMARK_CAPTURE(Lzw, image_encode, false, false);
BENCHMARK_CAPTURE(Zlib, image_encode_level1, false, false);
BENCHMARK_CAPTURE(TiffEncode, image_lzw, false);
BENCHMARK_CAPTURE(Lzw, image_decode, false, true);
BENCHMARK_CAPTURE(Zlib, image_decode, false, true);
BENCHMARK_CAPTURE(TiffDecode, image_lzw, false);
BENCHMARK_CAPTURE(Lzw, grid_encode, true, false);
BENCHMARK_CAPTURE(Matrix, grid_encode, false);
BENCHMARK_CAPTURE(Zlib, grid_encode_level1, true, false);
BENCHMARK_CAPTURE(TiffEncode, grid_lzw, true);
BENCHMARK_CAPTURE(Lzw, grid_decode, true, true);
BENCHMARK_CAPTURE(Matrix, grid_decode, true);
BENCHMARK_CAPTURE(Zlib, grid_decode, true, true);
BENCHMARK_CAPTURE(TiffDecode, grid_lzw, true);
BENCHMARK(PoolReads);
BENCHMARK(CallerBufferReads);
// Repeats the image_lzw decoding under another name, so that libtiff's figure is printed next to
// the two block readers.
BENCHMARK_CAPTURE(TiffDecode, same_tiles_lzw, false);

BENCHMARK_MAIN();
