// Local caches of server rasters: the block cache of one server container
// file and reduced-copy level (TRmfCache, ".tch", signature "RMC") and the
// page caches of the TIFF behind a raster and of its overview file
// (TFileCache, ".tifc" / ".tofc", signature "FLC"), with the process-wide
// cache folder and the naming of cache files.
//
// The caches hold the server's bytes unchanged. Results are 1 or a byte
// count on success, 0 on failure; failures of opening, creating and
// reading the head, index or flags are reported (60001, 60003, 60004,
// 60006) with the cache name through the library's message path. Each
// object has its own lock around positioning and transfer; the cache
// folder strings are not locked.
#ifndef KST_RASTER_RMF_CACHE_H
#define KST_RASTER_RMF_CACHE_H

#include <cstdint>
#include <string>
#include <vector>

#include "kstdefs.h"
#include "platform/kst_sync.h"

namespace kst {

#pragma pack(push, 1)
struct RMCSECTION {
  uint32_t Position;  // 1024-byte units, 0 absent
  uint32_t Length;    // bytes
};
struct RMCHEAD {
  uint32_t Signature;      // "RMC"
  uint32_t HeadLength;     // 176
  uint32_t Version;        // 0x20000
  uint32_t Stamp;          // change stamp
  uint32_t Entries;        // index entries
  uint32_t IndexPosition;  // bytes, 176
  uint32_t BlockWrites;    // block writes since creation
  uint32_t DataStart;      // bytes
  uint32_t NextFree;       // 1024-byte units
  uint32_t Hour, Minute, Second;
  uint32_t Kind;           // "RSW", "MTW", "MTQ"
  uint32_t Reserve;
  RMCSECTION Sections[9];  // header, border, palette, block table, flags, addition, mask, top diapason, names
  uint8_t Reserve2[48];
};
struct FLCHEAD {
  uint32_t Signature;   // "FLC"
  uint32_t HeadLength;  // 160
  uint32_t Version;     // 0x10000
  uint32_t Stamp1, Stamp2;
  uint32_t FlagLength;  // bytes of the page-flag area
  uint32_t PageSize;    // 131072
  uint32_t DataOffset;  // 160 + FlagLength
  int64_t SourceLength;
  uint8_t Reserve[120];
};
#pragma pack(pop)
static_assert(sizeof(RMCSECTION) == 8);
static_assert(sizeof(RMCHEAD) == 176);
static_assert(sizeof(FLCHEAD) == 160);

// The cache folder: UTF-16 and ANSI copies (1023 characters at most), the
// temporary folder plus "Velmoran.Cache/" until set.
const char16_t* CachePathUn();
const char* CachePath();
// 1, or 0 for a null or empty path, one of 1024 characters or more, or a
// folder that cannot be created because its path does not exist. Less than
// 100 MB free on its disk is reported (60002), the folder set all the same.
int SetCachePath(const char* path);
// The same for a UTF-16 path, which is kept itself as the UTF-16 copy.
int SetCachePathUn(const char16_t* path);
// Forgets a folder that was set: the next request gives the default again
// (nothing is created).
void ResetCachePath();

class TFileCache {
 public:
  static constexpr uint32_t kSignature = 0x00434C46;
  static constexpr uint32_t kPageSize = 131072;
  static constexpr uint32_t kMinFlags = 16384;

  TFileCache() = default;
  ~TFileCache() { Close(); }
  TFileCache(const TFileCache&) = delete;
  TFileCache& operator=(const TFileCache&) = delete;

  // The flag-area length for a source of that many bytes.
  static uint32_t FlagLengthFor(int64_t length);
  int Open(const char16_t* name, uint32_t stamp1, uint32_t stamp2, int64_t length);
  int Create(const char16_t* name, uint32_t stamp1, uint32_t stamp2, int64_t length);
  int Clear(uint32_t stamp1, uint32_t stamp2, int64_t length);
  int Clear(const char16_t* name);
  // Bytes of part `part` of a server file from position on, page by page,
  // fetching missing pages over the link (RmfServerAccess.readRmfEx).
  int ReadServer(int64_t position, char* buffer, int length, intptr_t link, int32_t serverHandle, int part);
  int ReadServerBlock(int64_t position, char* buffer, int length, intptr_t link, int32_t serverHandle, int part);
  int CheckBlock(int64_t position) const;
  int WriteBlock(int64_t position, const char* data, int length);
  int ReadFile(int64_t position, char* buffer, int length);
  int WriteFile(int64_t position, const char* data, int length);
  int ReadFlags();
  int SaveHead();
  int SaveFlags();
  void Close();
  int IsActive() const { return file_ != 0 ? 1 : 0; }
  int IsReadOnly() const { return readOnly_; }
  void Lock() { lock_.Enter(); }
  void UnLock() { lock_.Leave(); }
  const FLCHEAD& Head() const { return head_; }

 private:
  int Fail(int code);
  FLCHEAD head_{};
  HANDLE file_ = 0;
  int readOnly_ = 1;
  int flagsChanged_ = 0, headChanged_ = 0;
  std::vector<uint8_t> flags_;
  std::vector<char> page_;
  std::u16string name_;
  CriticalSection lock_;
};

class TRmfCache {
 public:
  static constexpr uint32_t kSignature = 0x00434D52;
  static constexpr uint32_t kVersion = 0x20000;
  static constexpr uint32_t kMaxEntries = 1048576;
  static constexpr int kMaxBlock = 262144;
  static constexpr uint32_t kMaxWrites = 1048576;

  TRmfCache() = default;
  ~TRmfCache() { Close(); }
  TRmfCache(const TRmfCache&) = delete;
  TRmfCache& operator=(const TRmfCache&) = delete;

  // The cache file name of a source and reduced-copy number into buffer
  // (bufferBytes bytes): 1, or 0 when it cannot be made.
  static int MakeName(const char16_t* name, int number, char16_t* buffer, int bufferBytes);
  static std::u16string MakeName(const char16_t* name, int number);
  static uint32_t OffsetToDescriptor(uint64_t position, uint32_t length);
  static uint32_t DescriptorToOffset(uint32_t descriptor, uint64_t& position, uint32_t& length);

  int Open(const char16_t* name, int blockCount, int number, const SYSTEMTIME& update);
  int Create(const char16_t* name, int blockCount, const SYSTEMTIME& update);
  void Close();
  // Empties and deletes this open writable cache.
  void Clear();
  // Deletes the cache files of numbers 0..3 of a source name.
  void Clear(const char16_t* name);
  void Clear(const char* name);

  int ReadBlock(char* buffer, int length, int number);
  int WriteBlock(const char* data, int length, int number);
  // Sections by number: -1 header .. -9 names; 0 and above blocks.
  int ReadByType(char* buffer, int length, int type);
  int WriteByType(const char* data, int length, int type);
  int ReadSection(int section, char* buffer, int length);
  int WriteSection(int section, const char* data, int length);

  int ReadIndexes();
  int SaveHead();
  int SaveIndexes(int = 0);
  int ReadBigFile(uint64_t position, char* buffer, int length);
  int WriteBigFile(uint64_t position, const char* data, int length);
  void Adjust();
  // The kind word of the cache of that name and number ("RSW" for 0 or an
  // unreadable head), 0 when it cannot be opened.
  static uint32_t CheckExist(const char16_t* name, int number);
  int GetCondition(SYSTEMTIME& time) const;

  int OpenTif(const char16_t* name, uint32_t stamp1, uint32_t stamp2, int64_t length);
  int OpenTof(const char16_t* name, uint32_t stamp1, uint32_t stamp2, int64_t length);
  int ReadTif(int64_t position, char* buffer, int length, intptr_t link, int32_t serverHandle);
  int ReadTof(int64_t position, char* buffer, int length, intptr_t link, int32_t serverHandle);

  int IsActive() const { return file_ != 0 ? 1 : 0; }
  int IsReadOnly() const { return readOnly_; }
  void Lock() { lock_.Enter(); }
  void UnLock() { lock_.Leave(); }
  const RMCHEAD& Head() const { return head_; }
  const char16_t* Name() const { return name_.c_str(); }
  uint32_t Descriptor(int number) const {
    return number >= 0 && size_t(number) < index_.size() ? index_[size_t(number)] : 0;
  }

 private:
  int FailClose(int code);
  int WriteIndex();
  RMCHEAD head_{};
  HANDLE file_ = 0;
  std::vector<uint32_t> index_;
  int readOnly_ = 1;
  uint32_t unsaved_ = 0;
  int headChanged_ = 0;
  std::u16string name_;
  CriticalSection lock_;
  TFileCache tif_;
  TFileCache tof_;
};

}  // namespace kst

#endif
