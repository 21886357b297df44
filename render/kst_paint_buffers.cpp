/*
 * Keeps the two most recently used source blocks in one allocation split into halves, with a
 * separate buffer for packed bytes. GetBlock answers from a valid half or reads into the half not
 * used last; the raw half calls hand out the same memory and therefore drop the cache first. A
 * reallocation replaces both halves, so earlier pointers end there. The web layer buffer is made
 * on demand through registered functions and released by the destructor.
 */
#include "render/kst_paint_buffers.h"

#include <new>

#include "render/kst_layer_paint.h"

namespace kst {

TPaintBuffers::~TPaintBuffers() { DeleteWmsBuffer(); }

void TPaintBuffers::Forget() {
  lastUsed_ = 0;
  cached_[0] = cached_[1] = 0;
  halfValid_[0] = halfValid_[1] = false;
  cachedFile_ = nullptr;
}

int TPaintBuffers::AllocateHalves(int64_t half) {
  block_.reset();
  halfSize_ = 0;
  if (half <= 0 || half >= kMaximumBlock * 2) return 0;
  block_.reset(new (std::nothrow) char[size_t(half) * 2]);
  if (!block_) return 0;
  halfSize_ = int32_t(half);
  return 1;
}

char* TPaintBuffers::GetBlock(TBlockSource* file, int row, int column) {
  if (!file) return nullptr;
  const int64_t size =
      int64_t(file->SourceBlockWidth()) * int64_t(file->SourceBlockHeight()) * int64_t(file->SourceElementBits()) / 8;
  if (size <= 0 || size > kMaximumBlock) {
    Forget();
    return nullptr;
  }
  if (!block_ || halfSize_ < size) {
    Forget();
    if (!AllocateHalves(size < kMinimumSize ? kMinimumSize : size)) return nullptr;
  }
  const int64_t number = int64_t(row) * file->SourceBlocksPerRow() + column;
  if (number < INT32_MIN || number > INT32_MAX) {
    Forget();
    return nullptr;
  }
  const int32_t b = int32_t(number);
  if (cachedFile_ == file) {
    // A half counts only while it holds a block of this file: after
    // Forget, or once another file took the other half, its number alone
    // would name bytes that are not that block.
    if (b == cached_[0] && halfValid_[0]) {
      lastUsed_ = 1;
      return block_.get();
    }
    if (b == cached_[1] && halfValid_[1]) {
      lastUsed_ = 2;
      return block_.get() + halfSize_;
    }
  }
  // Reading into the half not used last keeps the previous call's block: after A, B, A, block C
  // replaces B in the second half.
  const int into = lastUsed_ == 1 ? 2 : 1;
  char* half = block_.get() + (into == 2 ? halfSize_ : 0);
  int packedSize = int(size);
  char* packed = GetDecompressBuffer(packedSize);
  if (!packed || !file->ReadSourceBlock(row, column, half, halfSize_, packed, packedSize, coder_)) {
    // A failed read may have changed part of the half, so no cached number is kept.
    Forget();
    return nullptr;
  }
  if (cachedFile_ != file) halfValid_[0] = halfValid_[1] = false;
  cachedFile_ = file;
  lastUsed_ = into;
  cached_[into - 1] = b;
  halfValid_[into - 1] = true;
  return half;
}

// size goes in as the bytes wanted and comes back as the half's capacity. Asking for the second
// half with more than that reallocates and ends the pointer to the first.
char* TPaintBuffers::RawHalf(int& size, int which) {
  Forget();
  if (size < 0 || (size & 0x40000000)) return nullptr;
  if (block_ && halfSize_ >= size) {
    size = halfSize_;
    return block_.get() + (which == 2 ? halfSize_ : 0);
  }
  if (size < kMinimumSize) size = kMinimumSize;
  if (!AllocateHalves(size)) return nullptr;
  return block_.get() + (which == 2 ? halfSize_ : 0);
}

char* TPaintBuffers::GetFirstHalf(int& size) { return RawHalf(size, 1); }
char* TPaintBuffers::GetSecondHalf(int& size) { return RawHalf(size, 2); }

char* TPaintBuffers::GetDecompressBuffer(int& size) {
  if (size < 0 || (size & 0x40000000)) return nullptr;
  if (decompress_ && decompressSize_ >= size) {
    size = decompressSize_;
    return decompress_.get();
  }
  decompress_.reset();
  decompressSize_ = 0;
  // A new buffer is at least as large as a half, so later blocks that fit the present halves need
  // no new one.
  if (halfSize_ > 0) {
    if (size < halfSize_) size = halfSize_;
  } else if (size < kMinimumSize) {
    size = kMinimumSize;
  }
  decompress_.reset(new (std::nothrow) char[size_t(size)]);
  if (!decompress_) return nullptr;
  decompressSize_ = size;
  return decompress_.get();
}

int TPaintBuffers::CreateWmsBuffer() {
  if (!wms_) {
    const WebLayerPaintAccess& web = WebLayerPainters();
    if (web.createWmsBuffer) {
      wms_ = web.createWmsBuffer();
      // The delete function is stored with the buffer, so release uses the one from the same table
      // lookup.
      wmsDelete_ = wms_ ? web.deleteWmsBuffer : nullptr;
    }
  }
  return 1;
}

void TPaintBuffers::DeleteWmsBuffer() {
  if (wms_ && wmsDelete_) wmsDelete_(wms_);
  wms_ = nullptr;
  wmsDelete_ = nullptr;
}

}  // namespace kst
