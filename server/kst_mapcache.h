// Local caches of server data: the cache of one server map sheet
// (TMapCache, ".mch": the sheet's object heads, metrics, semantics and
// drawings in four growable areas plus a copy of the passport) and the cache
// of one server classifier (TRscCache, ".rch": the classifier file's bytes).
//
// Both may be enciphered with the data coder under an access key the caller
// gives; only the key's check value is stored, never the key. A cache found
// under another key or coding state is emptied. Areas grow in blocks of
// 147456 bytes mapped through 16-bit indexes, so records keep the positions
// they have in the server's files; coded data is enciphered in 1024-byte
// units that are read and written by themselves.
//
// Cache folders are created 0700 and cache files 0600; every separator of a
// server path becomes '_' in the file name, so no name leaves the folder.
// The objects hold no lock of their own: their owners call them under
// theirs.
#ifndef KST_SERVER_MAPCACHE_H
#define KST_SERVER_MAPCACHE_H

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/kst_datacoder.h"
#include "kstdefs.h"

namespace kst {
struct PASSPORTHEAD;
}

#pragma pack(push, 1)
struct MAPCACHEHEAD {
  uint32_t Signature;     // "MCH\0"
  uint32_t HeadLength;    // 64
  uint32_t Version;       // 0x20000
  uint32_t ListMode;      // the sheet's list mode when filled
  uint32_t Transaction;   // the server's last transaction known
  uint32_t DescLength;
  uint32_t DescOffset;    // 64
  uint32_t Reserve1;
  uint32_t PaspOffset;    // descriptor offset + 0x20090
  uint32_t BlockCount;    // data blocks taken in the file
  uint32_t DataOffset;    // passport end and offset of block 1
  uint32_t DataOffset2;   // the same again
  uint32_t Reserve2;
  uint32_t Coded;         // 1 when areas and passport are enciphered
  uint32_t CheckValue;    // check value of the access key
  uint32_t Reserve3;
};
struct MAPCACHEAREA {
  uint32_t Limit;      // size limit in bytes
  uint32_t IndexSize;  // bytes of the area's index
  uint32_t LastSpan;   // number (from 0) of the last span
  uint32_t LastUsed;   // bytes used in the last span
};
struct MAPCACHEDESC {
  uint32_t Ident;        // 0x07FF07FF
  uint32_t Length;       // 192 + IndexSum
  uint32_t IndexOffset;  // 144
  uint32_t IndexSum;
  MAPCACHEAREA Areas[4];  // head, data, semantic, drawing
  uint8_t Reserve[32];
  uint16_t FreeCount;     // 0..9
  uint16_t Free[9];       // freed block numbers, the oldest first
  uint8_t Reserve2[12];
};
struct RSCCACHEHEAD {
  uint32_t Signature;   // "MCH\0"
  uint32_t HeadLength;  // 64
  uint32_t Version;     // 0x10000
  uint32_t DataOffset;  // 64
  uint32_t DataEnd;     // end of the data written, from the data offset
  uint32_t Coded;
  uint32_t CheckValue;
  uint8_t Reserve[36];
};
#pragma pack(pop)
static_assert(sizeof(MAPCACHEHEAD) == 64, "MAPCACHEHEAD");
static_assert(sizeof(MAPCACHEAREA) == 16, "MAPCACHEAREA");
static_assert(sizeof(MAPCACHEDESC) == 144, "MAPCACHEDESC");
static_assert(sizeof(RSCCACHEHEAD) == 64, "RSCCACHEHEAD");

class TMapCache {
 public:
  static constexpr uint32_t kSignature = 0x0048434D;
  static constexpr uint32_t kVersion = 0x20000;
  static constexpr uint32_t kDescIdent = 0x07FF07FF;
  static constexpr int kBlock = 147456;
  static constexpr int kUnit = 1024;
  static constexpr uint32_t kDescOffset = 64;
  static constexpr uint32_t kPaspOffset = kDescOffset + 0x20090;
  static constexpr uint32_t kDataOffset = 0x20C00;
  static constexpr int kPaspLength = static_cast<int>(kDataOffset - kPaspOffset);
  static constexpr uint32_t kMaxIndexes = 130048;
  enum Area { kHead = 0, kData = 1, kSemn = 2, kDraw = 3 };

  TMapCache();
  ~TMapCache();
  TMapCache(const TMapCache&) = delete;
  TMapCache& operator=(const TMapCache&) = delete;

  // ---- Opening, creating and emptying ----
  // Opens or creates the cache of a sheet of a server path with the four
  // area limits (bytes) and keys it; non-zero on success.
  int Open(const char16_t* path, int number, int headLimit, int dataLimit, int semnLimit, int drawLimit,
           const void* key, int keyLength);
  // Creates (or truncates) the named file as an empty cache: 1 or 0.
  int Create(const char16_t* name, int headLimit, int dataLimit, int semnLimit, int drawLimit);
  // Opens read-only to see whether the cache is usable under the 32-byte
  // key (and, with a passport buffer, that its 848-byte passport reads),
  // then closes: non-zero when usable.
  int CheckAccess(const char16_t* path, int number, const void* key, kst::PASSPORTHEAD* passport);
  // 1 when the cache file of the sheet exists.
  int CheckExist(const char16_t* path, int number);
  // Writes pending head and descriptor changes and closes.
  void Close();
  // Empties an open cache; a read-only one is closed (0). 1 or 0.
  int Clear();
  // Writes a new empty cache with the limits: 1, or 0 (60001 "MapCache"
  // when the descriptor cannot be built; the cache is closed).
  int Clear(int headLimit, int dataLimit, int semnLimit, int drawLimit);
  // Empties the cache of a sheet, opening it first when it is not open.
  int Clear(const char16_t* path, int number);
  // Builds a new zeroed descriptor in memory: its length, or 0.
  int Create(int headLimit, int dataLimit, int semnLimit, int drawLimit);
  // 1 same key as before, -1 key set or changed (cache emptied when it held
  // blocks), 0 no key (uncoded).
  int SetAccess(const void* key, int length);
  // 1 when the sheet changed: the mode differs from the cached list mode,
  // or the first 48 bytes of the head area differ from head48.
  int CheckMode(uint32_t mode, const void* head48);
  // Grows the areas' indexes to the limits: 1 or 0.
  int UpdateSize(int headLimit, int dataLimit, int semnLimit, int drawLimit);
  // Writes pending changes; a read-only cache follows the writer's head.
  void Adjust();

  // ---- Areas and passport ----
  // Bytes read (0 when nothing is cached there) / bytes written (0 refused).
  int ReadHeadRecord(int64_t position, void* buffer, int length) { return ReadArea(kHead, position, buffer, length); }
  int ReadDataRecord(int64_t position, void* buffer, int length) { return ReadArea(kData, position, buffer, length); }
  int ReadSemnRecord(int64_t position, void* buffer, int length) { return ReadArea(kSemn, position, buffer, length); }
  int ReadDrawRecord(int64_t position, void* buffer, int length) { return ReadArea(kDraw, position, buffer, length); }
  int WriteHeadRecord(int64_t position, const void* data, int length) { return WriteArea(kHead, position, data, length); }
  int WriteDataRecord(int64_t position, const void* data, int length) { return WriteArea(kData, position, data, length); }
  int WriteSemnRecord(int64_t position, const void* data, int length) { return WriteArea(kSemn, position, data, length); }
  int WriteDrawRecord(int64_t position, const void* data, int length) { return WriteArea(kDraw, position, data, length); }
  int ReadArea(int area, int64_t position, void* buffer, int length);
  int WriteArea(int area, int64_t position, const void* data, int length);
  // A span of the passport area (2864 bytes); when coded, read it back with
  // the start and length it was written with. The length or 0.
  int ReadPaspRecord(int position, void* buffer, int length);
  int WritePaspRecord(int position, const void* data, int length);

  // ---- Limits, indexes and blocks ----
  int GetHeadLimit() const { return LimitOf(kHead); }
  int GetDataLimit() const { return LimitOf(kData); }
  int GetSemnLimit() const { return LimitOf(kSemn); }
  int GetDrawLimit() const { return LimitOf(kDraw); }
  int GetBlockNumber(int area, int span) const;
  int GetBlockNumberByHeadIndex(int span) const { return GetBlockNumber(kHead, span); }
  int GetBlockNumberByDataIndex(int span) const { return GetBlockNumber(kData, span); }
  int GetBlockNumberBySemnIndex(int span) const { return GetBlockNumber(kSemn, span); }
  int GetBlockNumberByDrawIndex(int span) const { return GetBlockNumber(kDraw, span); }
  // Setting 0 over a block puts that block on the free list.
  int SetBlockNumber(int area, int span, int block);
  int SetBlockNumberForHeadIndex(int span, int block) { return SetBlockNumber(kHead, span, block); }
  int SetBlockNumberForDataIndex(int span, int block) { return SetBlockNumber(kData, span, block); }
  int SetBlockNumberForSemnIndex(int span, int block) { return SetBlockNumber(kSemn, span, block); }
  int SetBlockNumberForDrawIndex(int span, int block) { return SetBlockNumber(kDraw, span, block); }
  // The most recently freed block (taken off the list), or the block count
  // plus 1; 0 without a descriptor.
  int GetFreeBlockNumber();
  // Bytes inside one block (offset and length within 147456), through the
  // coding units when coded / without coding. 1 or 0.
  int ReadCodeBlock(void* buffer, int block, int offset, int length);
  int WriteCodeBlock(const void* data, int block, int offset, int length);
  int ReadBlock(void* buffer, int block, int offset, int length);
  int WriteBlock(const void* data, int block, int offset, int length);

  // ---- Head, descriptor and file ----
  int SaveHead();
  int SaveDesc();
  int ReadDesc();
  int ReadFile(uint64_t offset, void* buffer, size_t length);
  int WriteFile(uint64_t offset, const void* data, size_t length);
  // The cache file name of a sheet (size in bytes of the UTF-16 buffer): 1
  // or 0 when it does not fit.
  static int MakeName(const char16_t* path, int number, char16_t* buffer, int size);

  // ---- State ----
  int IsOpen() const { return file_ != 0; }
  int IsReadOnly() const { return readOnly_; }
  int IsCoded() const { return head_.Coded == 1; }
  uint32_t ListMode() const { return head_.ListMode; }
  void SetListMode(uint32_t mode);
  uint32_t Transaction() const { return head_.Transaction; }
  void SetTransaction(uint32_t number);
  uint32_t BlockCount() const { return head_.BlockCount; }
  const MAPCACHEHEAD& Head() const { return head_; }
  const MAPCACHEAREA* AreaOf(int area) const;
  int FreeCount() const;

 private:
  MAPCACHEDESC* Desc() const { return reinterpret_cast<MAPCACHEDESC*>(desc_.data()); }
  uint16_t* IndexOf(int area) const;
  int Entries(int area) const;
  int LimitOf(int area) const;
  void FreeBlock(uint16_t block);
  bool DescValid(const MAPCACHEDESC* d, size_t length) const;
  bool HeadValid(const MAPCACHEHEAD& h) const;
  void NewHead();

  HANDLE file_ = 0;
  MAPCACHEHEAD head_{};
  mutable std::vector<uint8_t> desc_;
  int readOnly_ = 1;
  int changes_ = 0;
  TDataCoder coder_;
};

class TRscCache {
 public:
  static constexpr uint32_t kSignature = 0x0048434D;
  static constexpr uint32_t kVersion = 0x10000;
  static constexpr int kUnit = 1024;
  static constexpr int kRscHead = 328;

  TRscCache() = default;
  ~TRscCache();
  TRscCache(const TRscCache&) = delete;
  TRscCache& operator=(const TRscCache&) = delete;

  // Opens or creates the cache of a server classifier; head328, when
  // given, must equal the cached classifier's first 328 bytes or the cache
  // is made anew. 1 or 0.
  int Open(const char16_t* path, const void* key, int keyLength, const void* head328);
  int Create(const char16_t* name);
  // A read-only cache is closed (0); otherwise emptied (1).
  int Clear();
  int SetAccess(const void* key, int length);
  // length when the cache holds all the bytes, else 0.
  int Read(void* buffer, int64_t position, int length);
  int Write(const void* data, int64_t position, int length);
  void Close();
  // The cache file name of a classifier (size in bytes): 1 or 0.
  static int MakeName(const char16_t* path, char16_t* buffer, int size);

  int IsOpen() const { return file_ != 0; }
  int IsReadOnly() const { return readOnly_; }
  const RSCCACHEHEAD& Head() const { return head_; }

 private:
  int SaveHead();
  int NewHead();

  HANDLE file_ = 0;
  RSCCACHEHEAD head_{};
  int readOnly_ = 1;
  int changed_ = 0;
  TDataCoder coder_;
};

namespace kst {
// The process-wide subfolder of the sheet caches (at most 259 characters):
// 1 when the folder exists or was created, else the subfolder is cleared, 0.
int SetMapCacheSubfolder(const char16_t* name);
std::u16string MapCacheSubfolder();
// The cache folder with its trailing separator, created (0700) when
// missing; the temporary folder when its path does not exist.
std::u16string MapCacheFolder();
class ServerSheetCache;
// A new, closed sheet cache as the map storage reaches it (the server
// seam's ServerSheetCache over TMapCache); null without memory.
ServerSheetCache* NewServerSheetCache();
}  // namespace kst

#endif
