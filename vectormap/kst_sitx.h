// The single-file user map (".sitx"): a passport and the four files of one
// sheet kept as logical streams of one file.
//
// File: a 256-byte head at 0, blocks numbered from 1 from offset 1024 on,
// in four size classes (16 KiB, 128 KiB, 256 KiB, 1 MiB by default). The
// passport's blocks are listed in the head; the four streams' blocks in the
// descriptor (kept plain in its own blocks), one 16-bit block number per
// index entry. Blocks are handed out in increasing number order, so every
// block of a stream but its last is full.
//
// A coded file passes passport and stream data through TDataCoder in units
// of 1024 bytes aligned to file position 0; head and descriptor stay plain.
// In memory mode (the load state) the whole file lives in a byte pool and
// is written back in one piece, through a temporary file that replaces the
// map file only when complete.
#ifndef KST_VECTORMAP_SITX_H
#define KST_VECTORMAP_SITX_H

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/kst_datacoder.h"
#include "kstdefs.h"
#include "platform/kst_sync.h"

namespace kst {

inline constexpr uint32_t kSitxSignature = 0x58544953;  // "SITX"
inline constexpr uint32_t kSitxVersion = 0x00010000;
inline constexpr uint32_t kSitxFirstBlock = 1024;
inline constexpr uint32_t kSitxDescSignature = 0x07FF07FF;
inline constexpr uint32_t kSitxDescSize = 16384;
inline constexpr uint32_t kSitxCodingUnit = 1024;
inline constexpr int64_t kSitxLoadLimit = 0x6000000;
inline constexpr int64_t kSitxImageLimit = 0x7FFFFFF;

#pragma pack(push, 1)
struct SITXHEAD {
  uint32_t Signature;
  uint32_t Version;
  uint32_t WriteCounter;
  uint32_t FirstBlock;
  int64_t FileLength;
  uint32_t LastBlock;
  uint32_t ClassCount0, ClassSize0;
  uint32_t ClassCount1, ClassSize1;
  uint32_t ClassCount2, ClassSize2;
  uint32_t ClassCount3, ClassSize3;
  uint32_t Coded;
  uint32_t KeyCheck;
  uint32_t PaspLength;
  uint32_t PaspClass[4];
  uint32_t PaspBlocks[16];
  uint32_t DescLength;
  uint32_t Reserve;
  uint32_t DescBlocks[4];
  int64_t HeadLength;
  uint32_t HeadCapacity, HeadLast, HeadUsed;
  uint32_t DataCapacity;
  int64_t DataLength;
  uint32_t DataLast, DataUsed;
  int64_t SemnLength;
  uint32_t SemnCapacity, SemnLast, SemnUsed;
  uint32_t DrawCapacity;
  int64_t DrawLength;
  uint32_t DrawLast, DrawUsed;
};
#pragma pack(pop)
static_assert(sizeof(SITXHEAD) == 256, "SITXHEAD");
static_assert(offsetof(SITXHEAD, Coded) == 60, "SITXHEAD coded");
static_assert(offsetof(SITXHEAD, DescLength) == 152, "SITXHEAD descriptor");
static_assert(offsetof(SITXHEAD, HeadLength) == 176, "SITXHEAD head stream");
static_assert(offsetof(SITXHEAD, DataLength) == 200, "SITXHEAD metric stream");
static_assert(offsetof(SITXHEAD, SemnLength) == 216, "SITXHEAD semantics stream");
static_assert(offsetof(SITXHEAD, DrawLength) == 240, "SITXHEAD graphics stream");

class TMapStorage;

class KST_EXPORT TSitXKst {
 public:
  enum Stream : int { kHead = 0, kData = 1, kSemn = 2, kDraw = 3 };

  TSitXKst();
  ~TSitXKst();
  TSitXKst(const TSitXKst&) = delete;
  TSitXKst& operator=(const TSitXKst&) = delete;

  // Opens an existing file (mode 0: reading and writing, else the access
  // bits); 1, or 0 with the error set (60006, 60003, 60005, 60001).
  int Open(const char16_t* name, uint32_t mode);
  // The same, then the access step with the password (UTF-16, length in
  // bytes): 1, 0 when the file cannot be opened, 60050 when access is
  // denied (the file is closed).
  int Open(const char16_t* name, uint32_t mode, const char16_t* password, int passwordLength, HMAP document);
  // Creates a new empty file in memory mode: 1, or 0 with *error 60011.
  int Create(const char16_t* name, const char16_t* password, int passwordLength, int* error, TMapStorage* source);
  // Moves (move set) or copies an existing single-file map to a new name
  // and opens it there; only for an object open for writing. 1 or 0.
  int LoadData(const char16_t* existing, const char16_t* newName, int move);
  // Resets the file to an empty map (coding kept): 1 or 0.
  int ClearList(int* error);
  void Close();
  int Save(int force);
  int Commit();
  int Adjust();
  int SetLoadState(int state);
  int SaveBuffer();
  int SaveDesc();
  int SaveHead();

  int ReadPasp(int64_t position, void* buffer, int length);
  int WritePasp(int64_t position, const void* data, int length);
  int ReadStream(int stream, int64_t position, void* buffer, int length);
  int WriteStream(int stream, int64_t position, const void* data, int length);
  int ReadHead(int64_t p, void* b, int n) { return ReadStream(kHead, p, b, n); }
  int WriteHead(int64_t p, const void* b, int n) { return WriteStream(kHead, p, b, n); }
  int ReadData(int64_t p, void* b, int n) { return ReadStream(kData, p, b, n); }
  int WriteData(int64_t p, const void* b, int n) { return WriteStream(kData, p, b, n); }
  int ReadSemn(int64_t p, void* b, int n) { return ReadStream(kSemn, p, b, n); }
  int WriteSemn(int64_t p, const void* b, int n) { return WriteStream(kSemn, p, b, n); }
  int ReadDraw(int64_t p, void* b, int n) { return ReadStream(kDraw, p, b, n); }
  int WriteDraw(int64_t p, const void* b, int n) { return WriteStream(kDraw, p, b, n); }
  // Plain bytes of the file (or of the memory image).
  int ReadBinaryFile(int64_t position, void* buffer, int length);

  // Access with a password (UTF-16, length in bytes): 1 granted, -1 a new
  // key was set on an empty file, 0 denied.
  int SetAccess(const char16_t* name, const char16_t* password, int length, HMAP document, TMapStorage* storage);
  // 1 granted, 0 wrong key, -1 the key now codes the (empty) file.
  int SetBinAccess(const uint8_t* key);
  int GetBinAccess(uint8_t* buffer, int length) const;

  int IsActive() const { return file_ != 0 || loadState_ != 0; }
  int IsWrite() const { return readOnly_ ? 0 : 1; }
  int IsEmpty() const;
  int IsDataCoded() const { return head_.Coded == 1 ? 1 : 0; }
  int64_t GetHeadSize() const { return head_.HeadLength; }
  int64_t GetDataSize() const { return head_.DataLength; }
  int64_t GetSemnSize() const { return head_.SemnLength; }
  int64_t GetDrawSize() const { return head_.DrawLength; }
  int Error() const { return error_; }
  int LoadState() const { return loadState_; }
  const SITXHEAD& Head() const { return head_; }

  int ReallocIndex(int stream);
  uint32_t GetBlockNumberByIndex(int stream, uint32_t entry) const;
  // The bytes a read of the stream from position 0 can deliver: its blocks
  // in index order up to the highest entry in use, of which the used bytes.
  int64_t HeldBytes(int stream) const;
  uint32_t SetBlockNumberForIndex(int stream, uint32_t entry, uint32_t number);
  uint32_t GetFreeBlockNumber();
  void Lock() { section_.Enter(); }
  void UnLock() { section_.Leave(); }
  int LockFile();
  void UnLockFile();

  // The file position and size of block n (from 1).
  int64_t BlockPosition(uint32_t n) const;
  uint32_t BlockSize(uint32_t n) const;

 private:
  struct StreamState;
  void DefaultHead();
  void ApplyDefaultSizes();
  int ReadDescriptor();
  int RawRead(int64_t position, void* buffer, size_t length);
  int RawWrite(int64_t position, const void* data, size_t length);
  int CodedRead(int64_t position, void* buffer, int length);
  int CodedWrite(int64_t position, const void* data, int length);
  uint32_t* ClassCounters(int stream);
  uint32_t* IndexEntries(int stream);
  uint32_t IndexCapacity(int stream) const;
  void MapPosition(const uint32_t* counters, int64_t position, uint32_t* entry, uint32_t* offset) const;
  int LeaveMemory();
  void Report(int code);

  TDataCoder coder_;
  HANDLE file_ = 0;
  RobustMutex mutex_;
  CriticalSection section_;
  SITXHEAD head_{};
  std::vector<uint8_t> desc_;
  std::u16string name_;
  bool readOnly_ = true;
  int dirty_ = 0;
  int error_ = 0;
  int loadState_ = 0;
  std::vector<uint8_t> image_;
};

// The 32-byte key of a password (UTF-16, its length in bytes).
void SitxPasswordKey(const char16_t* password, int length, uint8_t key[32]);

}  // namespace kst

#endif
