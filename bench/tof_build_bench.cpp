// Building the overview file (".tof") of a 20,000 x 20,000 uncompressed
// 8-bit TIFF in strips of 16 rows: TTif::Open on an image without overview
// (the quarter-size tiles, histogram and tables) beside
// "gdaladdo -r nearest copy.tif 4" on a copy of the same file, in one run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/kst_text.h"
#include "raster/kst_ttif.h"

namespace {

// Writes a large grey TIFF by hand, byte by byte, and times two ways of making a reduced image
// from it. Source creates the file once, inside a folder that is removed at exit, and both
// benchmarks start from it. BM_CreateTof deletes its result before each run, while BM_Gdaladdo
// works on a copy because the tool writes into the file it is given.
constexpr int kSide = 20000, kRowsPerStrip = 16;

std::filesystem::path FolderPath() {
  const char* where = std::getenv("KST_BENCH_TMP");
  // KST_BENCH_TMP moves the files to another disk. The subfolder appended below keeps the
  // recursive removal away from the rest of that directory.
  std::filesystem::path p = where ? std::filesystem::path(where) : std::filesystem::temp_directory_path();
  return p / "kst_tof_build_bench";
}

void RemoveFolder() {
  // With an error_code remove_all reports failure instead of throwing a filesystem error, which
  // would terminate the program from an exit handler.
  std::error_code ignored;
  std::filesystem::remove_all(FolderPath(), ignored);
}

std::filesystem::path Folder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::create_directories(FolderPath());
    std::atexit(RemoveFolder);
    return FolderPath();
  }();
  return folder;
}

// Both helpers write the bytes as they lie in memory, which agrees with the "II" mark (low byte
// first) on a little-endian machine.
void Put16(std::ofstream& out, uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); }
void Put32(std::ofstream& out, uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); }

// A grey image with large even areas and fine texture, as an orthophoto.
void WriteSource(const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const int strips = (kSide + kRowsPerStrip - 1) / kRowsPerStrip;
  const uint32_t data = 8, stripBytes = uint32_t(kSide) * kRowsPerStrip;
  // The pixels follow the 8-byte header, then both strip tables, then the directory: 400,000,008,
  // 400,005,008 and 400,010,008 for 1250 strips. All offsets must fit 32 bits, which limits kSide.
  const uint32_t offsetsAt = data + uint32_t(kSide) * kSide, countsAt = offsetsAt + 4 * strips;
  const uint32_t directory = countsAt + 4 * strips;
  out.write("II", 2);
  Put16(out, 42);
  Put32(out, directory);
  std::vector<char> row(kSide);
  for (int y = 0; y < kSide; ++y) {
    // Squares of 64 pixels share a base value, and the second term adds 0 to 4. At x = 64, y = 0
    // this is 29 + 448 % 5 = 32.
    for (int x = 0; x < kSide; ++x) row[size_t(x)] = char(((x / 64 + y / 64) * 29 + ((x * 7) ^ (y * 3)) % 5) & 0xFF);
    out.write(row.data(), kSide);
  }
  for (int s = 0; s < strips; ++s) Put32(out, data + uint32_t(s) * stripBytes);
  for (int s = 0; s < strips; ++s)
    Put32(out, s == strips - 1 ? uint32_t(kSide) * (kSide - s * kRowsPerStrip) : stripBytes);
  // Each entry is tag, type (3 short, 4 long), count and value, and TIFF wants the tags ascending.
  // A short fits the 32-bit value field because its low bytes come first. For 273 and 279 the
  // field holds the offset of a table.
  const uint32_t entries[][4] = {{256, 4, 1, kSide},   {257, 4, 1, kSide},          {258, 3, 1, 8},
                                 {259, 3, 1, 1},       {262, 3, 1, 1},              {273, 4, uint32_t(strips), offsetsAt},
                                 {277, 3, 1, 1},       {278, 4, 1, kRowsPerStrip},  {279, 4, uint32_t(strips), countsAt}};
  Put16(out, uint16_t(std::size(entries)));
  for (const auto& e : entries) {
    Put16(out, uint16_t(e[0]));
    Put16(out, uint16_t(e[1]));
    Put32(out, e[2]);
    Put32(out, e[3]);
  }
  // A zero offset of the next directory ends the chain.
  Put32(out, 0);
}

const std::string& Source() {
  static const std::string path = [] {
    const std::string p = (Folder() / "source.tif").string();
    WriteSource(p);
    return p;
  }();
  return path;
}

void BM_CreateTof(benchmark::State& state) {
  const std::u16string name = kst::Utf8ToUtf16(Source());
  const std::string tof = (Folder() / "source.tof").string();
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(tof);
    state.ResumeTiming();
    // The object is built and destroyed inside the timed part, so closing counts as well as Open.
    // Only a return of exactly 1 is accepted.
    kst::TTif tif;
    if (tif.Open(name.c_str()) != 1) state.SkipWithError("the overview was not built");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide);
}
BENCHMARK(BM_CreateTof)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Gdaladdo(benchmark::State& state) {
  const std::string copy = (Folder() / "copy.tif").string();
  std::filesystem::copy_file(Source(), copy, std::filesystem::copy_options::overwrite_existing);
  const std::string command = "gdaladdo -q -r nearest " + copy + " 4 > /dev/null 2>&1";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("gdaladdo failed");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide);
  std::filesystem::remove(copy);
}
BENCHMARK(BM_Gdaladdo)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
