// The buffers a paint control keeps for every raster and matrix layer of
// its document: a block buffer of two halves that caches the last two
// blocks read, a decompression buffer and the block coder, plus the tile
// buffer of web-map layers. A copy of the owner starts with none of them.
// No lock: one thread at a time uses the buffers of one paint control.
#ifndef KST_RENDER_PAINT_BUFFERS_H
#define KST_RENDER_PAINT_BUFFERS_H

#include <cstdint>
#include <memory>

#include "render/kst_block_source.h"

namespace kst {

class TPaintBuffers {
 public:
  // Smallest half and decompression size, in bytes.
  static constexpr int kMinimumSize = 65536;
  // Largest block the cache takes (bytes).
  static constexpr int64_t kMaximumBlock = int64_t(1) << 30;

  TPaintBuffers() = default;
  ~TPaintBuffers();
  TPaintBuffers(const TPaintBuffers&) {}
  TPaintBuffers& operator=(const TPaintBuffers&) { return *this; }

  // The decoded block (row, column) of file: from a cached half, or read
  // into the half not used last. Null for a null file, a block size (width
  // x height x bits / 8, in 64 bits) of 0 or less or above 1 GiB, a failed
  // allocation or a failed read; all but a null file forget the cache.
  char* GetBlock(TBlockSource* file, int row, int column);
  // A raw half for the caller (size in: wanted bytes; out: bytes there);
  // wanted sizes below 65536 are raised to it and written back. Forgets
  // the cache. Null when the buffer cannot be had (negative sizes, sizes of
  // 2^30 and more).
  char* GetFirstHalf(int& size);
  char* GetSecondHalf(int& size);
  // The decompression buffer (size as above; raised to the half size when
  // one is set, else to 65536). Null when it cannot be had.
  char* GetDecompressBuffer(int& size);
  // Forgets the cached blocks; the buffers stay.
  void Forget();

  int HalfSize() const { return halfSize_; }
  int DecompressSize() const { return decompressSize_; }
  TBlockSource* CachedFile() const { return cachedFile_; }
  int CachedBlock(int half) const { return half == 1 ? cached_[0] : half == 2 ? cached_[1] : 0; }
  int LastUsedHalf() const { return lastUsed_; }
  // The coder used for the reads (made by the first source read).
  std::unique_ptr<TBlockCoder>& Coder() { return coder_; }

  // The web-map tile buffer: made by the installed web-layer client on the
  // first call (null while none is installed); 1.
  int CreateWmsBuffer();
  void DeleteWmsBuffer();
  void* GetWmsBuffer() const { return wms_; }

 private:
  // Frees the block buffer and allocates 2 x half bytes: 1, or 0 (nothing
  // held afterwards).
  int AllocateHalves(int64_t half);
  char* RawHalf(int& size, int which);

  std::unique_ptr<char[]> block_;
  std::unique_ptr<char[]> decompress_;
  std::unique_ptr<TBlockCoder> coder_;
  TBlockSource* cachedFile_ = nullptr;
  int32_t cached_[2] = {0, 0};
  bool halfValid_[2] = {false, false};  // the half holds a block of cachedFile_
  int32_t lastUsed_ = 0;
  int32_t halfSize_ = 0;
  int32_t decompressSize_ = 0;
  void* wms_ = nullptr;
  void (*wmsDelete_)(void*) = nullptr;  // the deleter of the client that made wms_
};

}  // namespace kst

#endif
