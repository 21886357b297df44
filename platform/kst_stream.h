// Our stand-in for the COM stream interfaces: a reference-counted byte
// stream with the virtual slots, result codes and records that the picture
// decoders expect of a stream. The slot order is that of the interfaces:
// IUnknown (QueryInterface, AddRef, Release), ISequentialStream (Read,
// Write), IStream (Seek ... Clone).
#ifndef KST_PLATFORM_STREAM_H
#define KST_PLATFORM_STREAM_H

#include <cstdint>

#include "kstdefs.h"

namespace kst {

using HRESULT = int32_t;

constexpr HRESULT kS_OK = 0;
constexpr HRESULT kE_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT kE_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT kE_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT kE_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT kE_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT kSTG_E_INVALIDFUNCTION = static_cast<HRESULT>(0x80030001u);

// Seek origins.
enum : DWORD { kStreamSeekSet = 0, kStreamSeekCur = 1, kStreamSeekEnd = 2 };

struct LARGE_INTEGER { int64_t QuadPart; };
struct ULARGE_INTEGER { uint64_t QuadPart; };
struct FILETIME { DWORD dwLowDateTime; DWORD dwHighDateTime; };

// The statistics record of a stream.
struct STATSTG {
  WCHAR* pwcsName;
  DWORD type;
  ULARGE_INTEGER cbSize;
  FILETIME mtime;
  FILETIME ctime;
  FILETIME atime;
  DWORD grfMode;
  DWORD grfLocksSupported;
  GUID clsid;
  DWORD grfStateBits;
  DWORD reserved;
};

// Interface identifiers, with the values peers use to ask for them.
extern const GUID IID_IUnknown;
extern const GUID IID_ISequentialStream;
extern const GUID IID_IStream;
bool SameGuid(const GUID& a, const GUID& b);

class KST_EXPORT IUnknown {
 public:
  virtual HRESULT QueryInterface(const GUID& id, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;  // objects are deleted by Release
};

class KST_EXPORT ISequentialStream : public IUnknown {
 public:
  virtual HRESULT Read(void* buffer, ULONG count, ULONG* done) = 0;
  virtual HRESULT Write(const void* buffer, ULONG count, ULONG* done) = 0;

 protected:
  ~ISequentialStream() = default;
};

class KST_EXPORT IStream : public ISequentialStream {
 public:
  virtual HRESULT Seek(LARGE_INTEGER offset, DWORD origin, ULARGE_INTEGER* newPosition) = 0;
  virtual HRESULT SetSize(ULARGE_INTEGER size) = 0;
  virtual HRESULT CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                         ULARGE_INTEGER* written) = 0;
  virtual HRESULT Commit(DWORD flags) = 0;
  virtual HRESULT Revert() = 0;
  virtual HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) = 0;
  virtual HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) = 0;
  virtual HRESULT Stat(STATSTG* statistics, DWORD flags) = 0;
  virtual HRESULT Clone(IStream** copy) = 0;

 protected:
  ~IStream() = default;
};

}  // namespace kst

#endif
