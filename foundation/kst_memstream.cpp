/*
 * Serves stream calls over one block of memory, described by a start pointer, a current position
 * and a length. The block is either the caller's, which can only be read, or one the stream owns,
 * which also takes writes. Allocate turns the first kind into the second: it copies the present
 * data into a new block and points data_ and position_ there. Write calls it again whenever the
 * owned block is too small. Read, Write and Seek share one position, which stays between 0 and the
 * length.
 */
#include "foundation/kst_memstream.h"

#include <climits>
#include <cstdlib>
#include <cstring>

using namespace kst;

TMemoryStream::TMemoryStream(const void* data, uint32_t length)
    : data_(static_cast<const unsigned char*>(data)), position_(data_), length_(data ? length : 0) {}

TMemoryStream::TMemoryStream() = default;

TMemoryStream::~TMemoryStream() { std::free(buffer_); }

HRESULT TMemoryStream::QueryInterface(const GUID& id, void** object) {
  if (!object) return kE_POINTER;
  if (SameGuid(id, IID_IUnknown) || SameGuid(id, IID_IStream) || SameGuid(id, IID_ISequentialStream)) {
    *object = static_cast<IStream*>(this);
    AddRef();
    return kS_OK;
  }
  *object = nullptr;
  return kE_NOINTERFACE;
}

ULONG TMemoryStream::AddRef() { return static_cast<ULONG>(++references_); }

ULONG TMemoryStream::Release() {
  // The count is taken once from the atomic decrement, since the members are gone after delete
  // this.
  int32_t count = --references_;
  if (count == 0) delete this;
  return static_cast<ULONG>(count < 0 ? 0 : count);
}

HRESULT TMemoryStream::Read(void* buffer, ULONG count, ULONG* done) {
  if (!buffer || count == 0) return kE_INVALIDARG;
  uint32_t offset = static_cast<uint32_t>(position_ - data_);
  if (!data_ || offset >= length_) return kE_POINTER;
  uint32_t n = length_ - offset < count ? length_ - offset : count;
  std::memcpy(buffer, position_, n);
  position_ += n;
  if (done) *done = n;
  return kS_OK;
}

HRESULT TMemoryStream::Write(const void* buffer, ULONG count, ULONG* done) {
  if (!buffer_) return kE_NOTIMPL;
  if (!buffer) return kE_INVALIDARG;
  if (count == 0) {
    if (done) *done = 0;
    return kS_OK;
  }
  // Kept as an offset because Allocate may replace the block; 64 bits keep the sum with count from
  // wrapping.
  uint64_t offset = static_cast<uint64_t>(position_ - data_);
  uint64_t end = offset + count;
  if (end > INT32_MAX) return kE_OUTOFMEMORY;
  while (bufferSize_ < end)
    if (!Allocate(static_cast<uint32_t>(end))) return kE_OUTOFMEMORY;
  std::memcpy(buffer_ + offset, buffer, count);
  position_ = buffer_ + end;
  // Overwriting inside the data leaves the length alone: 30 bytes at offset 20 of 100 end at 50,
  // and the length stays 100.
  if (end > length_) length_ = static_cast<uint32_t>(end);
  if (done) *done = count;
  return kS_OK;
}

HRESULT TMemoryStream::Seek(LARGE_INTEGER offset, DWORD origin, ULARGE_INTEGER* newPosition) {
  int64_t base;
  switch (origin) {
    case kStreamSeekSet: base = 0; break;
    case kStreamSeekCur: base = position_ - data_; break;
    case kStreamSeekEnd: base = length_; break;
    default: return kSTG_E_INVALIDFUNCTION;
  }
  // Offsets are 32-bit; one outside that range cannot stay in the data.
  if (offset.QuadPart < INT32_MIN || offset.QuadPart > INT32_MAX) return kE_INVALIDARG;
  int64_t target = base + offset.QuadPart;
  if (target < 0 || target > static_cast<int64_t>(length_)) return kE_INVALIDARG;
  position_ = data_ + target;
  if (newPosition) newPosition->QuadPart = static_cast<uint64_t>(target);
  return kS_OK;
}

HRESULT TMemoryStream::SetSize(ULARGE_INTEGER) { return buffer_ ? kS_OK : kE_NOTIMPL; }

HRESULT TMemoryStream::CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) { return kE_NOTIMPL; }
HRESULT TMemoryStream::Commit(DWORD) { return kE_NOTIMPL; }
HRESULT TMemoryStream::Revert() { return kE_NOTIMPL; }
HRESULT TMemoryStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return kE_NOTIMPL; }
HRESULT TMemoryStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return kE_NOTIMPL; }
HRESULT TMemoryStream::Clone(IStream**) { return kE_NOTIMPL; }

HRESULT TMemoryStream::Stat(STATSTG* statistics, DWORD) {
  if (!statistics) return kE_INVALIDARG;
  statistics->cbSize.QuadPart = length_;
  return kS_OK;
}

uint32_t TMemoryStream::Allocate(uint32_t size) {
  if (buffer_ && bufferSize_ >= size) return bufferSize_;
  uint64_t next;
  // A large request is met exactly; smaller ones get spare room so that short writes don't copy
  // the data each time. A block of 8192 asked for 8200 becomes 12288, and one of 20480 asked for
  // 20500 becomes 25600.
  if (!buffer_ && size < 4096) next = 4096;
  else if (static_cast<uint64_t>(size) >= static_cast<uint64_t>(bufferSize_) + 4096) next = size;
  else if (bufferSize_ < 16384) next = bufferSize_ + 4096;
  else next = bufferSize_ + bufferSize_ / 4;
  // Matters for a caller's block: with 10000 bytes of data and a request for 100, the 4096 chosen
  // above would not hold the copy.
  if (next < length_) next = length_;
  if (next > INT32_MAX) return 0;
  auto* fresh = static_cast<unsigned char*>(std::malloc(next));
  if (!fresh) return 0;
  // The data so far moves along, whether it was owned or the caller's.
  uint32_t offset = static_cast<uint32_t>(position_ - data_);
  if (data_ && length_) std::memcpy(fresh, data_, length_);
  // Freed only after the copy, as data_ may point into this block. Pointers obtained earlier from
  // Data() into it end here.
  std::free(buffer_);
  buffer_ = fresh;
  bufferSize_ = static_cast<uint32_t>(next);
  data_ = buffer_;
  position_ = buffer_ + offset;
  return bufferSize_;
}
