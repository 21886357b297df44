/*
 * Serves samples of a TIFF from a small set of blocks held in memory. The constructor works out
 * which bytes of a row to hold and how many entries fit, and sets tif_ last, so a refused image
 * keeps it null. A request goes through EntryOf, which turns a pixel into a key, to Find, which
 * looks the key up or picks an entry to reuse, and to Load, which fills it. last_ points at the
 * entry used last and lets Sample skip the lookup, so code that refills entries must keep it
 * right. Samples that no entry can give come from GetPixel.
 */
#include "raster/kst_ttif_paintblocks.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace kst {

namespace {

// The byte of sample s in a row of samples of `bits` bits.
inline int64_t ByteOf(int64_t s, int bits) { return s * bits / 8; }

}  // namespace

TTifPaintBlocks::TTifPaintBlocks(TBaseRaster* reader, int firstColumn, int lastColumn) : reader_(reader) {
  auto* t = reader && !reader->gdal ? dynamic_cast<TBaseTif*>(reader) : nullptr;
  if (!t || !t->planes || t->planeCount < 1 || t->bands < 1 || t->width < 1 || t->height < 1 || t->blockWidth < 1 ||
      t->blockHeight < 1 || t->bytesPerBlockRow < 1)
    return;
  if (t->bits != 1 && t->bits != 4 && t->bits != 8 && t->bits != 16) return;
  // Load indexes offsets of each plane without a test of its own, so one plane without them rules
  // out the whole image.
  for (int p = 0; p < t->planeCount; ++p)
    if (!t->planes[p] || !t->planes[p]->offsets) return;
  const int64_t rowBytes = t->bytesPerBlockRow;
  int64_t entryBytes;
  if (t->stripped) {
    spanFirst_ = 0, spanEnd_ = rowBytes;
    if (lastColumn >= firstColumn) {
      // The bytes of the columns the paint reaches, all bands, with a
      // margin; a sample outside them is read on its own.
      const int64_t perPixel = t->planarFlag ? 1 : t->bands;
      const int64_t c0 = std::clamp<int64_t>(firstColumn, 0, t->width - 1);
      const int64_t c1 = std::clamp<int64_t>(lastColumn, 0, t->width - 1);
      const int64_t extra = 4 + (t->planarFlag ? 0 : int64_t(t->bands) * std::max(t->bytesPerSample, 1));
      // With 3 interleaved 8-bit bands, bytesPerSample 1 and columns 100 to 199, the span is bytes
      // 296 (300 - 4) to 607 (600 + 7). Of a 3000-byte row that is under half, so the rows are
      // read in part.
      spanFirst_ = std::max<int64_t>(0, ByteOf(c0 * perPixel, t->bits) - 4);
      spanEnd_ = std::min(rowBytes, ByteOf((c1 + 1) * perPixel, t->bits) + extra);
      // A span of most of the row is read whole, in one transfer a run.
      spanColumn0_ = int(c0), spanColumn1_ = int(c1) + 1;
      if ((spanEnd_ - spanFirst_) * 2 >= rowBytes) spanFirst_ = 0, spanEnd_ = rowBytes;
    }
    if (spanFirst_ == 0 && spanEnd_ == rowBytes) spanColumn0_ = 0, spanColumn1_ = t->width;
    chunkRows_ = std::min(kStripRows, t->blockHeight);
    entryBytes = int64_t(t->planeCount) * chunkRows_ * (spanEnd_ - spanFirst_);
    // When 16 rows of all planes exceed the limit, the strip is held row by row; if even one row
    // is too large, the test further down leaves tif_ null.
    if (entryBytes > kBlockLimit) {
      chunkRows_ = 1;
      entryBytes = int64_t(t->planeCount) * (spanEnd_ - spanFirst_);
    }
    chunksPerStrip_ = (t->blockHeight + chunkRows_ - 1) / chunkRows_;
  } else {
    entryBytes = int64_t(t->planeCount) * t->bytesPerBlock;
  }
  if (entryBytes <= 0 || entryBytes > kBlockLimit) return;
  // An entry of the full 16 MiB gives 3 entries, while a tile of 196608 bytes would give 256 and
  // is cut to 64.
  capacity_ = int(std::clamp<int64_t>(kMemory / entryBytes, 2, 64));
  sampleBytes_ = t->bits / 8;
  // The quick path in Sample steps from band to band by sampleBytes_, while SampleSlow steps by
  // bytesPerSample. For interleaved bands the two must agree, or the quick path would take the
  // wrong bytes.
  fast_ = (t->bits == 8 || t->bits == 16) && (t->planarFlag || t->bytesPerSample == sampleBytes_);
  tif_ = t;
}

// Sets the entry's geometry before it reads, so after a failure the entry describes pixels it does
// not hold. Find therefore gives it a key only after success.
bool TTifPaintBlocks::Load(Entry& e, int block, int firstRow) {
  TBaseTif& t = *tif_;
  if (block < 0 || block >= t.offsetsPerPlane) return false;
  const int blockRow = t.stripped ? block : block / t.blocksAcross;
  const int64_t rowBytes = t.bytesPerBlockRow;
  const int blockRows = int(t.NeededBytes(blockRow) / rowBytes);
  int rows;
  if (t.stripped) {
    rows = std::min(chunkRows_, blockRows - firstRow);
    e.first = spanFirst_, e.end = spanEnd_;
  } else {
    rows = blockRows;
    e.first = 0, e.end = rowBytes;
  }
  if (rows < 1) return false;
  if (t.stripped) {
    e.xOrigin = 0, e.x0 = spanColumn0_, e.x1 = spanColumn1_;
    e.y0 = block * t.blockHeight + firstRow;
  } else {
    e.xOrigin = (block % t.blocksAcross) * t.blockWidth;
    e.x0 = e.xOrigin, e.x1 = std::min(t.width, e.xOrigin + t.blockWidth);
    e.y0 = blockRow * t.blockHeight;
  }
  e.y1 = e.y0 + rows;
  e.rowBytes = e.end - e.first;
  e.rows = rows;
  e.planeBytes = e.rowBytes * rows;
  // Bytes() prefers view to data, so a reused entry must drop its old mapping before it is filled
  // by reading.
  e.view = nullptr;
  if (t.planeCount == 1 && e.rowBytes == rowBytes) {
    // A whole block of one plane where the file is mapped is read in place.
    const int64_t base = int64_t(t.planes[0]->offsets[block]) + int64_t(firstRow) * rowBytes;
    if ((e.view = t.File().MappedBytes(base, e.planeBytes)) != nullptr) return true;
  }
  const int64_t total = e.planeBytes * t.planeCount;
  // The buffer is kept from one block to the next and replaced when a larger one is needed; a
  // failed allocation sets the capacity to 0, so the next load tries again.
  if (total > e.capacity) {
    e.data.reset(new (std::nothrow) uint8_t[size_t(total)]);
    e.capacity = e.data ? total : 0;
    if (!e.data) return false;
  }
  for (int p = 0; p < t.planeCount; ++p) {
    const int64_t base = int64_t(t.planes[p]->offsets[block]) + int64_t(firstRow) * rowBytes;
    uint8_t* out = e.data.get() + p * e.planeBytes;
    if (e.rowBytes == rowBytes) {
      if (!t.File().Read(base, out, int(e.planeBytes))) return false;
    } else {
      for (int r = 0; r < rows; ++r)
        if (!t.File().Read(base + r * rowBytes + e.first, out + r * e.rowBytes, int(e.rowBytes))) return false;
    }
  }
  return true;
}

TTifPaintBlocks::Entry* TTifPaintBlocks::Find(int64_t key, int block, int firstRow) {
  ++clock_;
  for (Entry& e : entries_)
    if (e.key == key) {
      e.used = clock_;
      return last_ = &e;
    }
  Entry* victim = nullptr;
  if (int(entries_.size()) < capacity_) {
    // The entries never move: room for all of them is made at once.
    if (entries_.capacity() < size_t(capacity_)) {
      entries_.reserve(size_t(capacity_));
      last_ = nullptr;
    }
    victim = &entries_.emplace_back();
  } else {
    victim = &entries_[0];
    for (Entry& e : entries_)
      if (e.used < victim->used) victim = &e;
  }
  // No pixel has key -1, so an entry whose load fails is never found again, and the block is tried
  // anew at the next request.
  victim->key = -1;
  victim->x0 = victim->x1 = 0;
  victim->used = clock_;
  if (!Load(*victim, block, firstRow)) {
    last_ = nullptr;
    return nullptr;
  }
  victim->key = key;
  return last_ = victim;
}

// Expects x and y of at least 0, which both callers check. With strips of 100 rows there are 7
// chunks a strip: row 250 is row 50 of strip 2, thus chunk 3, first row 48 and key 2 * 7 + 3 = 17.
TTifPaintBlocks::Entry* TTifPaintBlocks::EntryOf(int x, int y, int* firstRow) {
  TBaseTif* t = tif_;
  const int bh = t->blockHeight;
  const int by = y / bh, inBlock = y - by * bh;
  int block;
  int64_t key;
  if (t->stripped) {
    const int chunk = inBlock / chunkRows_;
    block = by, *firstRow = chunk * chunkRows_;
    key = int64_t(block) * chunksPerStrip_ + chunk;
  } else {
    block = by * t->blocksAcross + x / t->blockWidth, *firstRow = 0;
    key = block;
  }
  return last_ && last_->key == key ? last_ : Find(key, block, *firstRow);
}

// The pointer goes into an entry's own bytes or the mapping, so it must not be kept across another
// request, which may refill that entry.
const uint8_t* TTifPaintBlocks::RowSamples(int x, int y, int* from, int* to, int* step) {
  TBaseTif* t = tif_;
  if (!t || !fast_ || t->bits != 8 || x < 0 || y < 0 || x >= t->width || y >= t->height) return nullptr;
  int firstRow = 0;
  const Entry* e = EntryOf(x, y, &firstRow);
  if (!e || x < e->x0 || x >= e->x1 || y < e->y0 || y >= e->y1) return nullptr;
  const int bands = t->planarFlag ? 1 : t->bands;
  *from = e->x0, *to = e->x1, *step = bands;
  return e->Bytes() + int64_t(y - e->y0) * e->rowBytes + int64_t(e->x0 - e->xOrigin) * bands - e->first;
}

bool TTifPaintBlocks::SampleSlow(int x, int y, int band, int* value) {
  TBaseTif* t = tif_;
  if (!t || !value || band < 0 || band >= t->bands || x < 0 || y < 0 || x >= t->width || y >= t->height)
    return reader_ && reader_->GetPixel(x, y, band, value);
  int firstRow = 0;
  Entry* e = EntryOf(x, y, &firstRow);
  const int inBlock = y - (y / t->blockHeight) * t->blockHeight;
  const int xin = t->stripped ? x : x - (x / t->blockWidth) * t->blockWidth;
  if (!e) return t->GetPixel(x, y, band, value);
  // The sample's byte in its block row, as the reader places it.
  const int64_t sx = t->planarFlag ? xin : int64_t(xin) * t->bands;
  int64_t at;
  uint8_t mask = 0xFF;
  int shift = 0;
  switch (t->bits) {
    // Pixels fill a byte from its high bit: sx = 10 lies in byte 1 with mask 0x20 and shift 5.
    case 1: at = sx / 8, mask = uint8_t(0x80 >> (sx % 8)), shift = int(7 - sx % 8); break;
    case 4:
      at = sx / 2;
      if (sx % 2 == 0) mask = 0xF0, shift = 4;
      else mask = 0x0F, shift = 0;
      break;
    case 8: at = sx; break;
    default: at = 2 * sx; break;
  }
  int plane = 0;
  if (t->planarFlag) plane = band;
  else at += int64_t(band) * t->bytesPerSample;
  const int size = t->bits == 16 ? 2 : 1;
  const int r = inBlock - firstRow;
  // A strip entry may hold a part of the row, so a sample with any byte outside the span, or in a
  // row not held, is left to the reader.
  if (plane >= t->planeCount || at < e->first || at + size > e->end || r >= e->rows)
    return t->GetPixel(x, y, band, value);
  const uint8_t* p = e->Bytes() + plane * e->planeBytes + r * e->rowBytes + (at - e->first);
  if (size == 2) {
    uint16_t w;
    // The sample may start at an odd address, so it is copied instead of read through a uint16_t
    // pointer.
    std::memcpy(&w, p, 2);
    *value = t->swap ? uint16_t((w >> 8) | (w << 8)) : w;
    return true;
  }
  *value = t->bits < 8 ? (*p & mask) >> shift : *p;
  return true;
}

}  // namespace kst
