// A stream over a block of memory: read-only over the caller's bytes, or
// owning a growing buffer that takes writes. Picture decoders read images
// held in memory through it. Positions and lengths are 32-bit.
#ifndef KST_FOUNDATION_MEMSTREAM_H
#define KST_FOUNDATION_MEMSTREAM_H

#include <atomic>
#include <cstdint>

#include "platform/kst_stream.h"

class KST_EXPORT TMemoryStream final : public kst::IStream {
 public:
  // A read-only stream over length bytes of data, which must stay valid
  // while the stream lives; the reference count is 1.
  TMemoryStream(const void* data, uint32_t length);
  // An empty stream; it takes writes once Allocate has given it a buffer.
  TMemoryStream();

  // IUnknown, ISequentialStream and IStream are answered; E_NOINTERFACE else.
  kst::HRESULT QueryInterface(const GUID& id, void** object) override;
  ULONG AddRef() override;
  // Deletes the stream at 0 (the caller's memory is never freed).
  ULONG Release() override;
  // E_INVALIDARG for a null buffer or a count of 0, E_POINTER when no data
  // remains, else copies what there is and advances.
  kst::HRESULT Read(void* buffer, ULONG count, ULONG* done) override;
  // E_NOTIMPL without an owned buffer; grows the buffer as needed.
  kst::HRESULT Write(const void* buffer, ULONG count, ULONG* done) override;
  // Origins 0, 1, 2 (start, current, end); the position stays in the data.
  kst::HRESULT Seek(kst::LARGE_INTEGER offset, DWORD origin, kst::ULARGE_INTEGER* newPosition) override;
  kst::HRESULT SetSize(kst::ULARGE_INTEGER size) override;
  kst::HRESULT CopyTo(kst::IStream* target, kst::ULARGE_INTEGER count, kst::ULARGE_INTEGER* read,
                      kst::ULARGE_INTEGER* written) override;
  kst::HRESULT Commit(DWORD flags) override;
  kst::HRESULT Revert() override;
  kst::HRESULT LockRegion(kst::ULARGE_INTEGER offset, kst::ULARGE_INTEGER count, DWORD type) override;
  kst::HRESULT UnlockRegion(kst::ULARGE_INTEGER offset, kst::ULARGE_INTEGER count, DWORD type) override;
  // Sets the size member to the data length, leaving the others as they are.
  kst::HRESULT Stat(kst::STATSTG* statistics, DWORD flags) override;
  kst::HRESULT Clone(kst::IStream** copy) override;

  // Makes the owned buffer hold at least size bytes, keeping the data.
  // Returns the buffer size, or 0 when memory runs out.
  uint32_t Allocate(uint32_t size);

  uint32_t Length() const { return length_; }
  uint32_t BufferSize() const { return bufferSize_; }
  const unsigned char* Data() const { return data_; }

 private:
  ~TMemoryStream();

  const unsigned char* data_ = nullptr;
  const unsigned char* position_ = nullptr;
  unsigned char* buffer_ = nullptr;
  uint32_t bufferSize_ = 0;
  uint32_t length_ = 0;
  std::atomic<int32_t> references_{1};
};

#endif
