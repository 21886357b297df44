// The blocks of a TIFF level read for one paint: each tile, or each run of
// rows of a strip (only the columns the paint can reach), is read from the
// file once and its samples are then taken from memory, with the very
// values the reader's own sample access gives. What cannot be held this way
// (an image read through GDAL, a block too large) is read sample by sample
// as before.
#ifndef KST_RASTER_TTIF_PAINTBLOCKS_H
#define KST_RASTER_TTIF_PAINTBLOCKS_H

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "raster/kst_tif.h"

namespace kst {

class TTifPaintBlocks {
 public:
  // Largest memory kept for the blocks of one paint, and per block.
  static constexpr int64_t kMemory = int64_t(48) << 20;
  static constexpr int64_t kBlockLimit = int64_t(16) << 20;
  // Rows of a strip read at a time.
  static constexpr int kStripRows = 16;

  // The reader's blocks; of a stripped image only columns firstColumn to
  // lastColumn are read (all when lastColumn < firstColumn).
  TTifPaintBlocks(TBaseRaster* reader, int firstColumn, int lastColumn);
  TTifPaintBlocks(const TTifPaintBlocks&) = delete;
  TTifPaintBlocks& operator=(const TTifPaintBlocks&) = delete;

  TBaseRaster* Reader() const { return reader_; }
  // 8 and 16-bit samples held in memory (else each is read on its own).
  bool Direct() const { return tif_ && fast_; }
  // The 8-bit samples of image row y held with pixel (x, y): sample (c, y,
  // band) for c in [*from, *to) is p[(c - *from) x *step + band] of the
  // result p (band 0 only of a planar image); null when not held.
  const uint8_t* RowSamples(int x, int y, int* from, int* to, int* step);
  // Blocks (tiles or runs of strip rows) kept at once.
  int Capacity() const { return capacity_; }
  // The sample as the reader's GetPixel gives it.
  bool Sample(int x, int y, int band, int* value) {
    // The block read last holds most samples asked for: the 8 and 16-bit
    // samples of its pixel rectangle are taken without a division.
    const Entry* e = last_;
    if (fast_ && e && x >= e->x0 && x < e->x1 && y >= e->y0 && y < e->y1 && band >= 0 && band < tif_->bands) {
      int64_t s = x - e->xOrigin;
      int plane = 0;
      if (tif_->planarFlag) plane = band;
      else s = s * tif_->bands + band;
      const uint8_t* p =
          e->Bytes() + plane * e->planeBytes + int64_t(y - e->y0) * e->rowBytes + s * sampleBytes_ - e->first;
      if (sampleBytes_ == 1) {
        *value = *p;
      } else {
        uint16_t w;
        std::memcpy(&w, p, 2);
        *value = tif_->swap ? uint16_t((w >> 8) | (w << 8)) : w;
      }
      return true;
    }
    return SampleSlow(x, y, band, value);
  }

 private:
  struct Entry {
    int64_t key = -1;
    int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;  // image pixels whose samples it holds
    int32_t xOrigin = 0;                   // image column of the block's first column
    uint64_t used = 0;
    int64_t first = 0, end = 0;  // bytes of each block row held
    int64_t rowBytes = 0;        // stored bytes per row (end - first)
    int32_t rows = 0;            // rows held
    int64_t planeBytes = 0;      // stored bytes per plane
    int64_t capacity = 0;        // bytes allocated
    std::unique_ptr<uint8_t[]> data;
    const uint8_t* view = nullptr;  // the file's mapped bytes when they are used in place
    const uint8_t* Bytes() const { return view ? view : data.get(); }
  };
  bool SampleSlow(int x, int y, int band, int* value);
  // The entry holding pixel (x, y) of the image, read when missing (null
  // when it cannot be); firstRow receives the first block row it holds.
  Entry* EntryOf(int x, int y, int* firstRow);
  Entry* Find(int64_t key, int block, int firstRow);
  bool Load(Entry& e, int block, int firstRow);

  TBaseRaster* reader_;
  TBaseTif* tif_ = nullptr;  // null: samples through the reader
  int64_t spanFirst_ = 0, spanEnd_ = 0;  // bytes of a strip row read
  int chunkRows_ = 1;                    // rows of a strip's entry
  int chunksPerStrip_ = 1;
  int capacity_ = 0;                     // entries kept
  int spanColumn0_ = 0, spanColumn1_ = 0;  // strip columns whose samples lie in the span
  bool fast_ = false;   // 8 or 16-bit samples, each bytesPerSample wide
  int sampleBytes_ = 1;
  std::vector<Entry> entries_;
  Entry* last_ = nullptr;
  uint64_t clock_ = 0;
};

}  // namespace kst

#endif
