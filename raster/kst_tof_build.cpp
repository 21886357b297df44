// Building the overview file of a TIFF in one pass: a zero header, the
// colour map, the bits-per-sample array, the coordinate-system record, the
// 256 x 256 tiles of the quarter-size image (band after band), the tile
// offset and byte-count arrays, the histogram, the look-up table, the
// directory, and last the header. Any failure or cancellation deletes the
// file.
#include <emmintrin.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/kst_catalogue.h"
#include "foundation/kst_messages.h"
#include "platform/kst_file.h"
#include "platform/kst_window.h"
#include "raster/kst_tif.h"
#include "raster/kst_ttif.h"

namespace kst {

namespace {

// Tiles at the right and lower edges are still written at this full size, with the part beyond the
// image left at zero.
constexpr int kTile = 256;         // overview tile side in pixels
// Must stay four times kTile, because the reduction loops turn each 4 x 4 block of source samples
// into one tile pixel.
constexpr int kTileSource = 1024;  // source pixels across one tile
// The most the source rows and tiles of one tile row may take: an image
// whose width asks for more is refused rather than a header's width
// deciding an allocation.
constexpr int64_t kMaxRowBuffers = int64_t(1) << 30;
// The stage message carries a text. The percent message carries a number, and its own code doubles
// as the reply that means cancel.
constexpr UINT kMessageStage = 0x593;
constexpr UINT kMessagePercent = 0x590;
constexpr int kStageText = 250;  // "Creating overview image..."

// Selects how a 4 x 4 block becomes one pixel: a majority vote, the palette entry nearest the mean
// colour, the most frequent value, or the arithmetic mean. Indices into a palette cannot be
// averaged, which is why single-band 4- and 8-bit images have rules of their own.
enum class Reduction { kBit1, kBit4, kMode8, kMean };

// Progress of one writer through the notification window: the stage, then
// 0 and the running percentage after each tile; a reply of 0x590 cancels;
// -2 at the end whatever happened.
class TofProgress {
 public:
  // A tile count of zero gives a step of zero rather than a division by zero. With no notice
  // window the other methods send nothing and report success, so a build without a window cannot
  // be cancelled.
  explicit TofProgress(int tiles) : window_(NoticeWindow()), step_(tiles > 0 ? 100.0 / tiles : 0) {}
  // Sending the end mark from the destructor covers each early return of WriteTilesOf as well as
  // its normal end.
  ~TofProgress() {
    if (window_) SendMessageTo(window_, kMessagePercent, WPARAM(uint32_t(-2)), 0);
  }
  // Returns false if the window already answers the opening 0 with the cancel code, so the caller
  // can stop before it reads a row.
  bool Start() {
    if (!window_) return true;
    SendMessageTo(window_, kMessageStage, WPARAM(uint32_t(-1)), reinterpret_cast<LPARAM>(_alltext2(kStageText)));
    return SendMessageTo(window_, kMessagePercent, 0, 0) != LRESULT(kMessagePercent);
  }
  // After a tile is written: the sum over the tiles before it.
  bool Tile() {
    if (!window_) return true;
    // The value is taken before the step is added, so four tiles report 0, 25, 50 and 75, and 100
    // is not reached here.
    const int percent = int(sum_);
    sum_ += step_;
    return SendMessageTo(window_, kMessagePercent, WPARAM(uint32_t(percent)), 0) != LRESULT(kMessagePercent);
  }

 private:
  HWND window_;
  double step_;
  double sum_ = 0;
};

// Gives 8192 bytes for a 1-bit tile, 32768 for 4 bits, 65536 for 8 and 131072 for 16. The band
// count does not multiply the size, because a tile holds the samples of one band. CreateTof
// computes the tile offsets from the same figure, so the bytes written per tile must match it
// exactly.
int TileBytes(int bits, int bands) {
  if (bands == 1 && bits == 1) return kTile * kTile / 8;
  if (bands == 1 && bits == 4) return kTile * kTile / 2;
  return kTile * kTile * (bits == 16 ? 2 : 1);
}

// Reads 256 entries without a count, so it may only be given a full 8-bit palette. CreateTof uses
// the answer to decide whether a look-up table is written.
bool IsIdentityGrey(const RGBQUAD* palette) {
  for (int i = 0; i < 256; ++i)
    if (palette[i].rgbRed != i || palette[i].rgbGreen != i || palette[i].rgbBlue != i) return false;
  return true;
}

// Rows [first, end) of one band, one sample per element, read from the own
// reader: 8 and 16 bits from its file (strips: just the rows needed; tiles:
// whole tiles, already in host order), 1 and 4 bits sample by sample
// through its read window.
template <class T>
bool FetchOwnRows(TTifFile& reader, int first, int end, int band, T* out, std::vector<char>& block) {
  const int bw = reader.blockWidth, bh = reader.blockHeight, w = reader.width;
  // Samples below 8 bits are packed several to a byte, so the reader's GetPixel unpacks them one
  // at a time and each lands in an element of its own.
  if (reader.bits < 8) {
    for (int r = first; r < end; ++r)
      for (int c = 0; c < w; ++c) {
        int v = 0;
        if (!reader.GetPixel(c, r, band, &v)) return false;
        out[int64_t(r - first) * w + c] = T(v);
      }
    return true;
  }
  // These three values locate a sample in a line: bytes per sample, samples from one pixel to the
  // next, and samples to pass before the wanted band. For band 1 of three interleaved 16-bit
  // bands, pixel 10 starts at byte (10 * 3 + 1) * 2 = 62.
  const int step = reader.bits == 16 ? 2 : 1;
  const int stride = reader.planarFlag ? 1 : reader.bands;
  const int skip = reader.planarFlag ? 0 : band;
  const auto unpack = [&](const char* line, T* to, int count, bool swapWords) {
    // A plain copy is possible only when source and target samples are both one byte and no other
    // band lies between them.
    if (step == 1 && stride == 1 && sizeof(T) == 1) {
      std::memcpy(to, line, size_t(count));
      return;
    }
    for (int c = 0; c < count; ++c) {
      const char* at = line + (int64_t(c) * stride + skip) * step;
      if (step == 2) {
        // The sample is copied out through memcpy because its address in the byte buffer need not
        // be aligned for a 16-bit read.
        uint16_t v;
        std::memcpy(&v, at, 2);
        to[c] = T(swapWords ? uint16_t((v >> 8) | (v << 8)) : v);
      } else {
        to[c] = T(uint8_t(*at));
      }
    }
  };
  if (reader.stripped && reader.blocksAcross == 1) {
    // Strips: the rows needed are contiguous in each strip and read alone,
    // straight into place when they hold nothing else.
    TTifPlane* plane = reader.Plane(reader.planarFlag ? band : 0);
    // The plane's offset list is the only source of strip positions on this path, so nothing can
    // be read without it.
    if (!plane || !plane->offsets) return false;
    const int64_t rowBytes = reader.bytesPerBlockRow;
    // The last condition rules out lines with extra bytes at their end, which would otherwise push
    // the following rows out of place in the output.
    const bool inPlace = step == 1 && stride == 1 && sizeof(T) == 1 && rowBytes == w;
    // Dividing end - 1 rather than end leaves out a strip that would only begin at end. With
    // strips of 100 rows, rows 1024 to 2047 touch strips 10 to 20: the first gives rows 1024 to
    // 1099 and the last gives 2000 to 2047.
    for (int br = first / bh; br <= (end - 1) / bh; ++br) {
      const int r0 = std::max(first, br * bh), r1 = std::min(end, (br + 1) * bh);
      const int64_t bytes = rowBytes * (r1 - r0);
      // The read takes an int length, so a larger piece is refused before the cast could cut it
      // short.
      if (bytes > INT_MAX) return false;
      // The wanted rows may begin inside the strip. For row 1024 in strip 10 of 100 rows, 24 lines
      // are skipped from the strip's start.
      const int64_t at = int64_t(plane->offsets[br]) + rowBytes * (r0 - br * bh);
      T* to = out + int64_t(r0 - first) * w;
      if (inPlace) {
        if (!reader.File().Read(at, to, int(bytes))) return false;
        continue;
      }
      block.resize(size_t(bytes));
      if (!reader.File().Read(at, block.data(), int(bytes))) return false;
      // These bytes come straight from the file, so 16-bit samples are swapped here if the reader
      // says so. The tile path below passes false instead.
      for (int r = r0; r < r1; ++r) unpack(block.data() + rowBytes * (r - r0), to + int64_t(r - r0) * w, w, reader.swap != 0);
    }
    return true;
  }
  // One GetBlock call fills the buffer with all planes of a block, one after another, so the
  // buffer is sized for all of them even though a single band is wanted.
  const int planes = std::max(1, reader.planeCount);
  const int64_t length = int64_t(planes) * reader.bytesPerBlock;
  if (length <= 0 || length > INT_MAX) return false;
  block.resize(size_t(length));
  // The bytes of one plane, used below to step to the wanted band of a planar file.
  const int share = int(length / planes);
  for (int br = first / bh; br <= (end - 1) / bh; ++br) {
    const int r0 = std::max(first, br * bh), r1 = std::min(end, (br + 1) * bh);
    for (int bc = 0; bc < reader.blocksAcross; ++bc) {
      if (!reader.GetBlock(br, bc, block.data(), int(length))) return false;
      // The last block across may reach past the image. Cutting c1 at the width keeps its padding
      // from running into the next output row.
      const int c0 = bc * bw, c1 = std::min(w, c0 + bw);
      const char* plane = block.data() + (reader.planarFlag ? int64_t(band) * share : 0);
      for (int r = r0; r < r1; ++r)
        unpack(plane + int64_t(r - br * bh) * reader.bytesPerBlockRow, out + int64_t(r - first) * w + c0, c1 - c0,
               false);
    }
  }
  return true;
}

// Rows [first, end) of one band through ReadTifStrip (any reader).
template <class T>
bool FetchStripRows(TTif& tif, int first, int end, int band, T* out, std::vector<char>& bytes) {
  const int step = tif.bits == 16 ? 2 : 1;
  // When sample and element have the same size the rows go straight into place. Otherwise they
  // pass through the byte buffer and are converted one by one, as for 8-bit multi-band images,
  // which are worked on as 16-bit elements.
  if (step == int(sizeof(T))) return tif.ReadTifStrip(first, end, band, reinterpret_cast<unsigned char*>(out)) != 0;
  const int64_t n = int64_t(end - first) * tif.width;
  bytes.resize(size_t(n * step));
  if (!tif.ReadTifStrip(first, end, band, reinterpret_cast<unsigned char*>(bytes.data()))) return false;
  for (int64_t i = 0; i < n; ++i) {
    if (step == 2) {
      uint16_t v;
      std::memcpy(&v, bytes.data() + i * 2, 2);
      out[i] = T(v);
    } else {
      out[i] = T(uint8_t(bytes[size_t(i)]));
    }
  }
  return true;
}

// The lanes of v turned by K bytes.
template <int K>
inline __m128i Turn(__m128i v) {
  // The bytes shifted out at the low end come back at the high end, so lane i receives lane (i +
  // K) % 16.
  return _mm_or_si128(_mm_srli_si128(v, K), _mm_slli_si128(v, 16 - K));
}

// Per lane, how many other lanes hold the same byte.
template <int... K>
inline __m128i CountOthers(__m128i v, std::integer_sequence<int, K...>) {
  // An equal lane compares as 0xFF, which is -1, so subtracting the result adds one. Over the 15
  // turns each lane meets every other lane once, and a count reaches 15 at most, which fits its
  // byte.
  __m128i counts = _mm_setzero_si128();
  ((counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(v, Turn<K + 1>(v)))), ...);
  return counts;
}

// The most frequent sample of a whole 4 x 4 block, its four rows given as
// four bytes each: all 16 lanes are counted at once; the first lane to
// reach the top count wins a tie; all different gives the ninth sample.
int ModeOfBlock(uint32_t row0, uint32_t row1, uint32_t row2, uint32_t row3) {
  // The arguments run from the high end to the low, so row0 fills lanes 0 to 3 and a lane's number
  // is row * 4 + column, the same order in which Mode gets its samples.
  const __m128i v = _mm_set_epi32(int(row3), int(row2), int(row1), int(row0));
  const __m128i c = CountOthers(v, std::make_integer_sequence<int, 15>{});
  // Folding the vector onto itself at 8, 4, 2 and 1 bytes brings the largest of the 16 counts into
  // the lowest lane.
  __m128i m = _mm_max_epu8(c, _mm_srli_si128(c, 8));
  m = _mm_max_epu8(m, _mm_srli_si128(m, 4));
  m = _mm_max_epu8(m, _mm_srli_si128(m, 2));
  m = _mm_max_epu8(m, _mm_srli_si128(m, 1));
  const int top = _mm_cvtsi128_si32(m) & 0xFF;
  // A top count of 0 means no two samples agree, and lane 8 is taken. Otherwise the lowest set bit
  // of the mask is the first lane with the top count: if lanes 2, 5 and 9 share the most frequent
  // value, the mask has bits 2, 5 and 9 and the result is lane 2.
  const int lane = top == 0 ? 8 : __builtin_ctz(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(c, _mm_set1_epi8(char(top))))));
  const uint32_t rows[4] = {row0, row1, row2, row3};
  // The upper part of the lane number picks the row and the lower two bits pick the byte in it, so
  // lane 6 is byte 2 of row1.
  return int((rows[lane >> 2] >> (8 * (lane & 3))) & 0xFF);
}

// The most frequent of the n samples of a block in their order; the first
// to reach the top count wins a tie; all different gives the sample at n / 2.
int Mode(const uint8_t* s, int n) {
  // A block cut by the image's edge.
  int top = 0, best = 0;
  // Counts here include the sample itself, so all different means a top of 1, where ModeOfBlock
  // sees 0. For 16 samples s[n / 2] is the ninth, so both functions give the same answer for the
  // same whole block.
  for (int i = 0; i < n; ++i) {
    int count = 0;
    for (int j = 0; j < n; ++j) count += s[j] == s[i];
    if (count > top) {
      top = count;
      best = i;
    }
  }
  return top == 1 ? s[n / 2] : s[best];
}

// The first of the 16 palette entries nearest to the colour.
int NearestColour(const RGBQUAD* palette, int red, int green, int blue) {
  int best = 0;
  int64_t bestDistance = INT64_MAX;
  // The strict comparison below keeps the lowest index when two entries are equally near, so
  // duplicate colours in the palette give a repeatable result.
  for (int i = 0; i < 16; ++i) {
    const int dr = palette[i].rgbRed - red, dg = palette[i].rgbGreen - green, db = palette[i].rgbBlue - blue;
    const int64_t d = int64_t(dr) * dr + int64_t(dg) * dg + int64_t(db) * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

// Counts the samples of rows [0, count) at full width w that the tile grid
// covers (columns below `covered`), four interleaved tables for 8 bits.
template <class T>
void CountSamples(const T* rows, int count, int w, int covered, uint32_t* hist, int values) {
  // The grid comes from the width divided by 4 and rounded down, so it can end before the image
  // does. With one tile column and a width of 1027, columns 1024 to 1026 are in no tile and are
  // not counted.
  const int cols = std::min(w, covered);
  if (sizeof(T) == 1) {
    // Neighbouring samples are often equal. With four tables, four samples in a row raise four
    // different counters, so one increment need not wait for the one before it.
    uint32_t part[4 * 256] = {};
    for (int r = 0; r < count; ++r) {
      const T* line = rows + int64_t(r) * w;
      int c = 0;
      for (; c + 4 <= cols; c += 4) {
        ++part[line[c]];
        ++part[256 + line[c + 1]];
        ++part[512 + line[c + 2]];
        ++part[768 + line[c + 3]];
      }
      for (; c < cols; ++c) ++part[line[c]];
    }
    // The four tables are added to what hist already holds, so the caller must clear it before the
    // first call.
    for (int v = 0; v < 256 && v < values; ++v) hist[v] += part[v] + part[256 + v] + part[512 + v] + part[768 + v];
    return;
  }
  for (int r = 0; r < count; ++r) {
    const T* line = rows + int64_t(r) * w;
    // The sample is the index itself, so the table must have an entry for the largest value the
    // rows can hold.
    for (int c = 0; c < cols; ++c) ++hist[line[c]];
  }
}

// Runs task(0) .. task(count - 1) on the calling thread and up to three
// workers, each taking the next index; every worker is joined before the
// call returns. Without threads the caller runs them all.
template <class Task>
void RunShared(int count, const Task& task) {
  // hardware_concurrency may return 0 when the number is not known, and the inner max turns that
  // into one worker, the caller itself.
  const int workers = std::min({count, 4, std::max(1, int(std::thread::hardware_concurrency()))});
  // Each index is handed out once by the atomic increment, but in no fixed order between threads.
  // Tasks must therefore not depend on each other and must write to separate memory.
  std::atomic<int> next{0};
  const auto run = [&]() {
    for (int i = next++; i < count; i = next++) task(i);
  };
  std::vector<std::thread> threads;
  for (int t = 1; t < workers; ++t) {
    // Failing to start a thread is not an error: the loop stops, and the threads already running
    // together with the caller still take all the indices.
    try {
      threads.emplace_back(run);
    } catch (const std::system_error&) {
      break;
    }
  }
  run();
  for (std::thread& t : threads) t.join();
}

// The tiles of one writer: every tile row fetches its 1024 source rows of
// the band, counts every sample the grid covers, reduces each 4 x 4 block
// into its tile (the tiles of a row side by side on up to four threads)
// and appends the tiles in order. T is uint8_t for 8-bit single bands.
template <class T>
bool WriteTilesOf(TTif& tif, TBaseFile* file, int tileRows, int tileColumns, uint32_t* histogram,
                  const RGBQUAD* palette, Reduction kind, bool direct) {
  // The cast holds only while a gdal flag of zero means the object is a TTifFile, the same rule by
  // which TTif deletes its readers. With no own reader the rows come from ReadTifStrip.
  auto* own = direct && !tif.mainReader->gdal ? static_cast<TTifFile*>(tif.mainReader) : nullptr;
  // The other three kinds apply to single-band images, so only the mean has to go through several
  // bands.
  const int bandCount = kind == Reduction::kMean ? tif.bands : 1;
  TofProgress progress(tileRows * tileColumns * bandCount);
  if (!progress.Start()) return false;
  const int w = tif.width, h = tif.height;
  const int tileBytes = TileBytes(tif.bits, tif.bands);
  constexpr int kParts = 4;
  std::vector<T> rows;
  std::vector<char> scratch;
  std::vector<uint8_t> tiles;
  std::vector<uint32_t> counts;
  // The rows of one tile row: at most 1024, fewer for a lower image; with
  // the bytes they are converted from (two a sample at most) and the tiles.
  const int64_t sourceRows = std::min(h, kTileSource);
  const int64_t samples = int64_t(w) * sourceRows;
  // Checked before anything is allocated. With 16-bit elements and at least 1024 rows, a width of
  // 262144 needs 262144 * 1024 * 4 bytes, which is the whole limit, so the tiles on top of it make
  // the image too wide.
  if (samples * int64_t(sizeof(T) + 2) + int64_t(tileBytes) * tileColumns > kMaxRowBuffers) return false;
  try {
    rows.resize(size_t(samples));
    tiles.resize(size_t(tileBytes) * size_t(tileColumns));
    counts.resize(size_t(kParts) * size_t(tif.colorCount));
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Band, then tile row, then tile column is the order in which tiles reach the file. CreateTof
  // derives the offset of tile k from this order, so the loops and the offset array must change
  // together.
  for (int band = 0; band < bandCount; ++band) {
    // Each band has its own table of colorCount counters, laid one after another in the caller's
    // array.
    uint32_t* hist = histogram + int64_t(band) * tif.colorCount;
    for (int i = 0; i < tileRows; ++i) {
      const int r0 = i * kTileSource, r1 = std::min(h, r0 + kTileSource);
      // A tile row that would start below the image means the grid does not fit the image, and the
      // build stops instead of writing an empty row.
      if (r0 >= r1) return false;
      const bool fetched = own ? FetchOwnRows(*own, r0, r1, band, rows.data(), scratch)
                               : FetchStripRows(tif, r0, r1, band, rows.data(), scratch);
      if (!fetched) return false;
      // The histogram in four parts of the rows, each into its own table.
      std::fill(counts.begin(), counts.end(), 0u);
      // Rounded up so that four parts cover all the rows: 1024 rows give 256 each, while 5 rows
      // give 2, 2, 1 and 0. The min calls in the task cut the later parts to what is left.
      const int partRows = (r1 - r0 + kParts - 1) / kParts;
      // Each part counts into its own table, so the threads need no lock. The tables are added up
      // only after RunShared has joined its workers.
      RunShared(kParts, [&](int p) {
        const int first = std::min(r1 - r0, p * partRows), last = std::min(r1 - r0, first + partRows);
        CountSamples(rows.data() + int64_t(first) * w, last - first, w, tileColumns * kTileSource,
                     counts.data() + int64_t(p) * tif.colorCount, tif.colorCount);
      });
      for (int p = 0; p < kParts; ++p)
        for (int v = 0; v < tif.colorCount; ++v) hist[v] += counts[size_t(p) * tif.colorCount + size_t(v)];
      // The 1- and 4-bit cases only set bits in the tile, and pixels outside the image are not
      // written at all, so both need a buffer cleared for each tile row.
      std::fill(tiles.begin(), tiles.end(), uint8_t(0));
      // A task writes only to the slice of its own tile and only reads the source rows, which lets
      // the columns run side by side.
      RunShared(tileColumns, [&](int j) {
        uint8_t* tile = tiles.data() + int64_t(j) * tileBytes;
        for (int k = 0; k < kTile; ++k) {
          const int y0 = r0 + 4 * k;
          if (y0 >= r1) break;
          // A block at the lower edge may have fewer than four rows, and nx below does the same
          // for columns. The reductions work with the n samples that really exist.
          const int ny = std::min(4, r1 - y0);
          for (int l = 0; l < kTile; ++l) {
            const int x0 = j * kTileSource + 4 * l;
            if (x0 >= w) break;
            const int nx = std::min(4, w - x0);
            const int at = k * kTile + l;
            if constexpr (sizeof(T) == 1) {
              // Only whole blocks take the vector path. A block cut by the edge falls through to
              // Mode, which accepts any number of samples.
              if (kind == Reduction::kMode8 && nx == 4 && ny == 4) {
                uint32_t q[4];
                for (int dy = 0; dy < 4; ++dy) std::memcpy(&q[dy], rows.data() + int64_t(y0 - r0 + dy) * w + x0, 4);
                tile[size_t(at)] = uint8_t(ModeOfBlock(q[0], q[1], q[2], q[3]));
                continue;
              }
            }
            T s[16];
            int n = 0;
            for (int dy = 0; dy < ny; ++dy) {
              const T* line = rows.data() + int64_t(y0 - r0 + dy) * w + x0;
              for (int dx = 0; dx < nx; ++dx) s[n++] = line[dx];
            }
            switch (kind) {
              case Reduction::kBit1: {
                int ones = 0;
                for (int q = 0; q < n; ++q) ones += s[q] & 1;
                // One needs a strict majority: 9 ones of 16 set the bit, and an 8 to 8 tie leaves
                // it 0. The first pixel of a byte is its highest bit, so l = 10 sets 0x20 in the
                // second byte of the row.
                if (n - ones < ones) tile[size_t(at / 8)] |= uint8_t(0x80 >> (l % 8));
                break;
              }
              case Reduction::kBit4: {
                int red = 0, green = 0, blue = 0;
                for (int q = 0; q < n; ++q) {
                  // The index is masked to 0..15, so the palette has to hold at least 16 entries.
                  const RGBQUAD& c = palette[s[q] & 0x0F];
                  red += c.rgbRed;
                  green += c.rgbGreen;
                  blue += c.rgbBlue;
                }
                if (n > 0) {
                  red /= n;
                  green /= n;
                  blue /= n;
                }
                // The mean colour is seldom in the palette itself, so it is mapped back to an
                // index. Averaging the indices instead would give a colour unrelated to the block.
                const int v = NearestColour(palette, red, green, blue);
                // An even column goes to the high half of the byte and an odd one to the low half.
                // ReadBlock in TTif packs its output the other way round, so the two layouts must
                // not be mixed.
                tile[size_t(at / 2)] |= uint8_t(l % 2 ? v : v << 4);
                break;
              }
              case Reduction::kMode8:
                if constexpr (sizeof(T) == 1) tile[size_t(at)] = uint8_t(Mode(s, n));
                break;
              case Reduction::kMean: {
                int64_t sum = 0;
                for (int q = 0; q < n; ++q) sum += s[q];
                // The division drops the fraction: a sum of 39 over 16 samples gives 2. The sum of
                // 16 samples of 16 bits is far below the range of int64_t.
                const uint16_t v = uint16_t(n > 0 ? sum / n : 0);
                if (tif.bits == 16)
                  std::memcpy(&tile[size_t(at) * 2], &v, 2);
                else
                  tile[size_t(at)] = uint8_t(v);
                break;
              }
            }
          }
        }
      });
      // Writing starts only after all columns are reduced and stays on the calling thread, which
      // keeps the tiles in order whichever worker finished first. The progress messages are sent
      // from this thread too.
      for (int j = 0; j < tileColumns; ++j) {
        if (!file->Write(-1, tiles.data() + int64_t(j) * tileBytes, tileBytes)) return false;
        if (!progress.Tile()) return false;
      }
    }
  }
  return true;
}

bool WriteTiles(TTif& tif, TBaseFile* file, int tileRows, int tileColumns, uint32_t* histogram,
                const RGBQUAD* palette, Reduction kind, bool direct) {
  if (!file || !histogram || tileRows <= 0 || tileColumns <= 0 || !tif.mainReader) return false;
  if (kind == Reduction::kBit4 && !palette) return false;
  // The most-frequent rule is for single-band 8-bit images and works on bytes, as the vector code
  // needs. All other kinds use 16-bit elements, so one instantiation serves 1, 4, 8 and 16 bits.
  if (kind == Reduction::kMode8)
    return WriteTilesOf<uint8_t>(tif, file, tileRows, tileColumns, histogram, palette, kind, direct);
  return WriteTilesOf<uint16_t>(tif, file, tileRows, tileColumns, histogram, palette, kind, direct);
}

}  // namespace

// The four writers without Compress in their name pass true and read rows directly from the
// program's own reader. The Compress ones pass false and fetch through ReadTifStrip. CreateTof
// chooses between them by the gdal flag of the main reader.
bool TTif::WriteZoomTiles1BitFromTif(TBaseFile* file, int tileRows, int tileColumns, uint32_t* histogram) {
  return WriteTiles(*this, file, tileRows, tileColumns, histogram, nullptr, Reduction::kBit1, true);
}

bool TTif::WriteZoomTiles4BitFromTif(TBaseFile* file, int tileRows, int tileColumns, uint32_t* histogram,
                                     RGBQUAD* colors) {
  return WriteTiles(*this, file, tileRows, tileColumns, histogram, colors, Reduction::kBit4, true);
}

bool TTif::WriteZoomTiles8BitFromTif(TBaseFile* file, int tileRows, int tileColumns, uint32_t* histogram) {
  return WriteTiles(*this, file, tileRows, tileColumns, histogram, nullptr, Reduction::kMode8, true);
}

bool TTif::WriteZoomTilesSpectrFromTif(TBaseFile* file, int tileRows, int tileColumns, uint32_t* histogram) {
  return WriteTiles(*this, file, tileRows, tileColumns, histogram, nullptr, Reduction::kMean, true);
}

// Gives the same tiles and counts as its direct counterpart when the reader delivers the same
// samples, since only the fetching of rows differs.
bool TTif::WriteZoomTiles1BitFromTifCompress(TBaseFile* file, int tileRows, int tileColumns, uint32_t* histogram) {
  return WriteTiles(*this, file, tileRows, tileColumns, histogram, nullptr, Reduction::kBit1, false);
}

bool TTif::WriteZoomTiles4BitFromTifCompress(TBaseFile* file, int tileRows, int tileColumns, uint32_t* histogram,
                                             RGBQUAD* colors) {
  return WriteTiles(*this, file, tileRows, tileColumns, histogram, colors, Reduction::kBit4, false);
}

bool TTif::WriteZoomTiles8BitFromTifCompress(TBaseFile* file, int tileRows, int tileColumns, uint32_t* histogram) {
  return WriteTiles(*this, file, tileRows, tileColumns, histogram, nullptr, Reduction::kMode8, false);
}

bool TTif::WriteZoomTilesSpectrFromTifCompress(TBaseFile* file, int tileRows, int tileColumns,
                                               uint32_t* histogram) {
  return WriteTiles(*this, file, tileRows, tileColumns, histogram, nullptr, Reduction::kMean, false);
}

// Finds the range of values an image really uses, for the stretch in WriteLUT. The first and last
// value are left out of the peak, so a large plain background at either end does not raise the
// threshold. On failure min and max are left untouched.
bool TTif::SetHistogramMinMax(const uint32_t* h, int* min, int* max) const {
  const int n = colorCount;
  if (!h || !min || !max || n - 1 < 2) return false;
  uint32_t peak = 0;
  for (int i = 1; i <= n - 2; ++i) peak = std::max(peak, h[i]);
  if (peak == 0) return false;
  // The threshold is 3 percent of the peak with the fraction dropped, and a count must be above
  // it. A peak of 1010 gives 30, so 31 passes, and a peak under 34 gives 0, so a single sample is
  // enough.
  const uint32_t t = uint32_t(double(peak) * 0.03);
  const auto triple = [&](int i) { return h[i - 1] > t && h[i] > t && h[i + 1] > t; };
  int lo = -1, hi = -1;
  // Three neighbouring values above the threshold are looked for first, so that a lone spike does
  // not set the limit. Single values are accepted only if no such run exists.
  for (int i = 1; i <= n - 2 && lo < 0; ++i)
    if (triple(i)) lo = i;
  for (int i = 1; i <= n - 2 && lo < 0; ++i)
    if (h[i] > t) lo = i;
  if (lo < 0) return false;
  for (int i = n - 2; i >= 1 && hi < 0; --i)
    if (triple(i)) hi = i;
  for (int i = n - 1; i >= 1 && hi < 0; --i)
    if (h[i] > t) hi = i;
  // A run of just three values, say 10 to 12, has 11 as the middle of its only triple, so both
  // limits are 11 and the search fails.
  if (hi < 0 || lo >= hi) return false;
  *min = lo;
  *max = hi;
  return true;
}

// Builds one table and writes it once per band. Readers find the table of band b at b *
// colorCount, so a copy is needed for each band even though they are equal.
bool TTif::WriteLUT(TBaseFile* file, const uint32_t* histogram) {
  if (!file || !histogram || (bits != 8 && bits != 16)) return false;
  const int n = colorCount;
  std::vector<uint8_t> table(static_cast<size_t>(n));
  if (bits == 8) {
    for (int v = 0; v < n; ++v) table[size_t(v)] = uint8_t(v);
  } else {
    int lo = INT_MAX, hi = INT_MIN;
    bool found = false;
    // The range runs from the lowest minimum to the highest maximum of the bands. One common
    // stretch keeps the proportions between bands, and a band without a usable range is passed
    // over.
    for (int b = 0; b < bands; ++b) {
      int bandMin = 0, bandMax = 0;
      if (!SetHistogramMinMax(histogram + int64_t(b) * n, &bandMin, &bandMax)) continue;
      found = true;
      lo = std::min(lo, bandMin);
      hi = std::max(hi, bandMax);
    }
    // With no range, or one too narrow to stretch, the upper byte of the sample is used. Values
    // 32512 to 32767 would give 127 and are stored as 126.
    if (!found || hi - lo <= 1) {
      for (int v = 0; v < n; ++v) table[size_t(v)] = uint8_t(v >> 8 == 127 ? 126 : v >> 8);
    } else {
      // The range is at least 2 wide here, so the division below cannot be by zero.
      const int mid = lo + (hi - lo) / 2;
      for (int v = 0; v < n; ++v) {
        int d;
        if (v < lo)
          d = 0;
        else if (v > hi)
          d = 255;
        else
          d = int(int64_t(v - lo) * 255 / (hi - lo));
        // Only the middle value may keep 127. For lo = 0 and hi = 1020, mid is 510 and the values
        // 508 to 511 all scale to 127: 508 and 509 become 126, 510 stays, and 511 becomes 128.
        if (d == 127 && v < mid) d = 126;
        if (d == 127 && v > mid) d = 128;
        table[size_t(v)] = uint8_t(d);
      }
    }
  }
  for (int b = 0; b < bands; ++b)
    if (!file->Write(-1, table.data(), n)) return false;
  return true;
}

bool TTif::WritePalette(TBaseFile* file, const RGBQUAD* colors) {
  if (!file || !colors || colorCount <= 0 || colorCount > 256) return false;
  const int n = colorCount;
  // The map holds all reds, then all greens, then all blues, as 16-bit numbers. An 8-bit part is
  // moved to the upper byte, so 255 is stored as 65280.
  std::vector<uint16_t> map(static_cast<size_t>(3 * n));
  for (int i = 0; i < n; ++i) {
    map[size_t(i)] = uint16_t(colors[i].rgbRed * 256);
    map[size_t(n + i)] = uint16_t(colors[i].rgbGreen * 256);
    map[size_t(2 * n + i)] = uint16_t(colors[i].rgbBlue * 256);
  }
  return file->Write(-1, map.data(), int(map.size() * 2));
}

// Writes the same depth once per band as 16-bit numbers. CreateTof calls it when the list is not
// kept in the directory entry itself.
bool TTif::WriteBitInBands(TBaseFile* file) {
  if (!file || bands <= 0) return false;
  const std::vector<uint16_t> values(static_cast<size_t>(bands), uint16_t(bits));
  return file->Write(-1, values.data(), bands * 2);
}

bool TTif::WriteCoordSys(TBaseFile* file) {
  if (!file || !mainReader) return false;
  // Without a georeference of its own the image is placed one metre per
  // pixel and its coordinate system is undefined.
  MAPREGISTEREX reg{};
  ELLIPSOIDPARAM ellipsoid{};
  DATUMPARAM datum{};
  AFFINCOEF coef{};
  bool defined = false;
  // The default placement is put into coef first, so it is there before SetCoordSys is asked for a
  // real one.
  mainReader->SetUndefinedLocation(&coef);
  mainReader->SetCoordSys(&reg, &ellipsoid, &datum, &coef, &defined);
  // Whatever the call left in the records is dropped, so an image without coordinates gets the
  // same neutral record each time.
  if (!defined) {
    reg = MAPREGISTEREX{};
    ellipsoid = ELLIPSOIDPARAM{};
    datum = DATUMPARAM{};
    mainReader->SetUndefinedLocation(&coef);
  }
  // Set after the reset above, which would have cleared it again.
  reg.Length = int32_t(sizeof(reg));
  if (!defined) {
    // TTif::Init tests MaterialProjection for -1 and then does not set up a projection.
    reg.MaterialProjection = -1;
    reg.MapType = -1;
    reg.EllipsoideKind = -1;
  }
  TOFCOORDSYS record{};
  record.length = kTofCoordSysLength;
  record.located = defined ? 1 : 0;
  record.reg = reg;
  record.ellipsoid = ellipsoid;
  record.datum = datum;
  record.coef = coef;
  return file->Write(-1, &record, int(sizeof(record)));
}

bool TTif::WriteHists(TBaseFile* file, const uint32_t* values, uint32_t count) {
  // The byte length has to fit the int that Write takes, so the product is tested in 64 bits
  // first.
  if (!file || !values || count == 0 || uint64_t(count) * 4 > uint64_t(INT_MAX)) return false;
  return file->Write(-1, values, int(count * 4));
}

// Collects the entries in a list first, because their number stands before them in the file and
// depends on the image. The fields of ifd must already hold final offsets when this is called.
bool TTif::WriteTofIFD(bool big, TBaseFile* file, TIFIFD* ifd) {
  if (!file || !ifd) return false;
  const uint16_t offsetType = big ? 16 : 4;
  struct Entry {
    uint16_t tag, type;
    uint64_t count, value;
  };
  std::vector<Entry> entries;
  if (ifd->colorMap != 0 && bits > 1) entries.push_back({320, 3, uint64_t(3) * colorCount, ifd->colorMap});
  // The value 2 declares separate planes, which matches WriteTilesOf writing all tiles of one band
  // before the next.
  if (bands >= 2) entries.push_back({284, 3, 1, 2});
  entries.push_back({277, 3, 1, uint64_t(bands)});
  entries.push_back({262, 3, 1, ifd->photometric});
  entries.push_back({256, 4, 1, ifd->width});
  entries.push_back({257, 4, 1, ifd->height});
  entries.push_back({258, 3, uint64_t(bands), ifd->bitsValue});
  entries.push_back({259, 3, 1, 1});
  // With a single tile the entry carries the offset itself and not the place of an array.
  // CreateTof has already put the right one of the two into the field.
  entries.push_back({324, offsetType, ifd->tileOffsetsCount, ifd->tileOffsets});
  entries.push_back({325, offsetType, ifd->tileByteCountsCount, ifd->tileByteCounts});
  entries.push_back({322, 4, 1, uint64_t(kTile)});
  entries.push_back({323, 4, 1, uint64_t(kTile)});
  entries.push_back({kTofTagHistogram, offsetType, 1, ifd->tag65200});
  entries.push_back({kTofTagCoordSys, 4, 1, ifd->tag65201});
  entries.push_back({kTofTagMark, 4, 1, 2});
  // An offset of 0 stands for no table, which is possible because the header occupies the start of
  // the file.
  if (ifd->tag65204 != 0) entries.push_back({kTofTagLookUp, offsetType, 1, ifd->tag65204});
  entries.push_back({kTofTagFrame, 4, 1, 0});

  std::vector<uint8_t> out;
  const auto put = [&out](const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
  };
  if (big) {
    const uint64_t n = entries.size();
    put(&n, 8);
  } else {
    const uint16_t n = uint16_t(entries.size());
    put(&n, 2);
  }
  for (const Entry& e : entries) {
    put(&e.tag, 2);
    put(&e.type, 2);
    // An entry takes 20 bytes in the big form and 12 in the small one. Values are stored low byte
    // first, so a short value sits at the start of its field, where a little-endian reader expects
    // it.
    if (big) {
      put(&e.count, 8);
      put(&e.value, 8);
    } else {
      const uint32_t count = uint32_t(e.count), value = uint32_t(e.value);
      put(&count, 4);
      put(&value, 4);
    }
  }
  // A next-directory offset of zero ends the chain, since the file holds one image.
  const uint64_t next = 0;
  put(&next, big ? 8 : 4);
  return file->Write(-1, out.data(), int(out.size()));
}

bool TTif::CreateTof(const char16_t* name) {
  if (!name || !mainReader || bits == 0) return false;
  // Up to three columns and rows at the far edges are dropped by the division: a width of 1027
  // gives an overview 256 pixels wide.
  const int w4 = width / 4, h4 = height / 4;
  // An image under 4 pixels across or down has no overview to build: its
  // tile grid would be empty (and no reader opens an overview of size 0).
  if (w4 == 0 || h4 == 0) return false;
  const int tx = int(RoundUp(uint32_t(w4), kTile)), ty = int(RoundUp(uint32_t(h4), kTile));
  int64_t levelBytes = int64_t(bands) * w4 * h4;
  if (bands == 1 && bits == 1) levelBytes /= 8;
  if (bands == 1 && bits == 4) levelBytes /= 2;
  if (bits == 16) levelBytes *= 2;
  // The million bytes are a margin for what is stored besides the pixels. Three 8-bit bands of
  // 100000 x 100000 give 1875000000 bytes and stay in the small format, while 160000 x 160000
  // gives 4800000000 and needs 64-bit offsets.
  const bool big = levelBytes + 1000000 >= (int64_t(1) << 32);
  const int tileBytes = TileBytes(bits, bands);
  const int64_t tileCount = int64_t(tx) * ty * bands;
  const int64_t histogramCount = int64_t(bands) * colorCount;
  // Both arrays are later written in one call with an int length, so sizes beyond that are refused
  // before the file is created.
  if (histogramCount > INT_MAX / 4 || tileCount * (big ? 8 : 4) > INT_MAX) return false;

  TBaseFile file;
  // Only a file this call made is removed on failure.
  if (!file.Open(name, true, kCreateAlways)) return false;
  // The file is closed first so that its own open handle does not stand in the way of the
  // deletion.
  const auto fail = [&file, name]() {
    file.Close();
    DeleteFile(std::u16string_view(name));
    return false;
  };
  // Reserves the header's place. The real header goes in as the last write, so a build that is
  // broken off leaves no file that passes for a finished TIFF.
  const uint8_t zeros[16] = {};
  if (!file.Write(0, zeros, big ? 16 : 8)) return fail();

  std::vector<uint32_t> histogram(static_cast<size_t>(histogramCount), 0u);
  TIFIFD ifd;
  InitTifIfd(&ifd);
  std::vector<RGBQUAD> colors;
  if (bands == 1 && bits <= 8) {
    colors.assign(size_t(colorCount), RGBQUAD{0, 0, 0, 0});
    mainReader->GetPalette(colors.data());
    ifd.colorMap = uint64_t(file.GetSize());
    if (!WritePalette(&file, colors.data())) return fail();
    // Records which of the two values is the brighter one. It becomes the photometric value of a
    // 1-bit overview further down, and that directory carries no colour map.
    if (bits == 1)
      bilevelBackground = colors[1].rgbRed + colors[1].rgbGreen + colors[1].rgbBlue >
                                  colors[0].rgbRed + colors[0].rgbGreen + colors[0].rgbBlue
                              ? 1
                              : 0;
  }
  if (bands == 1) {
    ifd.bitsValue = uint64_t(bits);
  } else if (big && bands <= 4) {
    for (int b = 0; b < bands; ++b) ifd.bitsValue |= uint64_t(bits) << (16 * b);
  } else {
    ifd.bitsValue = uint64_t(file.GetSize());
    if (!WriteBitInBands(&file)) return fail();
  }
  // The entry for this record has a 32-bit type in both formats, so its offset must stay below 4
  // GB. Writing it ahead of the tiles keeps it near the start.
  ifd.tag65201 = uint64_t(file.GetSize());
  if (ifd.tag65201 > UINT32_MAX || !WriteCoordSys(&file)) return fail();

  // Must be read right before the first tile is written, because all tile offsets are counted from
  // here.
  const int64_t dataStart = file.GetSize();
  const bool gdalSource = mainReader->gdal != 0;
  bool tiles;
  if (bands == 1 && bits == 1)
    tiles = gdalSource ? WriteZoomTiles1BitFromTifCompress(&file, ty, tx, histogram.data())
                       : WriteZoomTiles1BitFromTif(&file, ty, tx, histogram.data());
  else if (bands == 1 && bits == 4)
    tiles = gdalSource ? WriteZoomTiles4BitFromTifCompress(&file, ty, tx, histogram.data(), colors.data())
                       : WriteZoomTiles4BitFromTif(&file, ty, tx, histogram.data(), colors.data());
  else if (bands == 1 && bits == 8)
    tiles = gdalSource ? WriteZoomTiles8BitFromTifCompress(&file, ty, tx, histogram.data())
                       : WriteZoomTiles8BitFromTif(&file, ty, tx, histogram.data());
  else
    tiles = gdalSource ? WriteZoomTilesSpectrFromTifCompress(&file, ty, tx, histogram.data())
                       : WriteZoomTilesSpectrFromTif(&file, ty, tx, histogram.data());
  // A cancel from the progress window arrives here as false too, and is treated like a failed
  // write.
  if (!tiles) return fail();

  ifd.tileOffsetsCount = ifd.tileByteCountsCount = uint64_t(tileCount);
  if (tileCount == 1) {
    ifd.tileOffsets = uint64_t(dataStart);
    ifd.tileByteCounts = uint64_t(tileBytes);
  } else {
    const size_t entry = big ? 8 : 4;
    std::vector<uint8_t> offsets(static_cast<size_t>(tileCount) * entry), counts(size_t(tileCount) * entry);
    for (int64_t k = 0; k < tileCount; ++k) {
      // Tiles have one size and follow each other without gaps, so offsets are computed rather
      // than recorded. With tiles of 65536 bytes, tile 3 starts 196608 bytes after dataStart.
      const uint64_t at = uint64_t(dataStart) + uint64_t(k) * uint64_t(tileBytes), size = uint64_t(tileBytes);
      if (big) {
        std::memcpy(&offsets[size_t(k) * 8], &at, 8);
        std::memcpy(&counts[size_t(k) * 8], &size, 8);
      } else {
        const uint32_t at32 = uint32_t(at), size32 = uint32_t(size);
        std::memcpy(&offsets[size_t(k) * 4], &at32, 4);
        std::memcpy(&counts[size_t(k) * 4], &size32, 4);
      }
    }
    ifd.tileOffsets = uint64_t(file.GetSize());
    if (!file.Write(-1, offsets.data(), int(offsets.size()))) return fail();
    ifd.tileByteCounts = uint64_t(file.GetSize());
    if (!file.Write(-1, counts.data(), int(counts.size()))) return fail();
  }
  ifd.tag65200 = uint64_t(file.GetSize());
  if (!WriteHists(&file, histogram.data(), uint32_t(histogramCount))) return fail();
  // Has to agree with TTif::NeedLUT, since Init refuses an overview that needs a table and has
  // none. The order of the tests matters as well: colors is filled only for a single band of at
  // most 8 bits, and the palette check is reached only then.
  const bool table = bits >= 8 && (bands > 1 || bits == 16 || IsIdentityGrey(colors.data()));
  if (table) {
    ifd.tag65204 = uint64_t(file.GetSize());
    if (!WriteLUT(&file, histogram.data())) return fail();
  }
  ifd.width = uint64_t(w4);
  ifd.height = uint64_t(h4);
  ifd.photometric = bits == 1 && bands == 1 ? uint64_t(bilevelBackground) : bands == 1 ? 3 : 2;
  // The directory comes after all the data because its entries hold offsets that are known only
  // once that data is written.
  const int64_t directory = file.GetSize();
  if (!WriteTofIFD(big, &file, &ifd)) return fail();
  uint8_t header[16] = {'I', 'I'};
  if (big) {
    const uint16_t version = 43, offsetSize = 8, zero = 0;
    std::memcpy(header + 2, &version, 2);
    std::memcpy(header + 4, &offsetSize, 2);
    std::memcpy(header + 6, &zero, 2);
    const uint64_t at = uint64_t(directory);
    std::memcpy(header + 8, &at, 8);
  } else {
    // The directory is the last thing in the file, so if its offset fits in 32 bits, all offsets
    // before it do as well.
    if (directory > int64_t(UINT32_MAX)) return fail();
    const uint16_t version = 42;
    const uint32_t at = uint32_t(directory);
    std::memcpy(header + 2, &version, 2);
    std::memcpy(header + 4, &at, 4);
  }
  if (!file.Write(0, header, big ? 16 : 8)) return fail();
  file.Close();
  return true;
}

}  // namespace kst
