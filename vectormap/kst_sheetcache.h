// The per-sheet state of an open storage (LISTSTACK) and its four block
// caches over the sheet files: object heads (THeadBuffer), metrics
// (TDataBuffer), semantics (TSemnBuffer) and graphic descriptions
// (TDrawBuffer). A lookup returns a pointer into the cache, valid until the
// next call on that cache; a record that runs over a block end is made
// contiguous by loading the following blocks behind it.
//
// Buffers replaced while their sheet is hot (wholly loaded, read without a
// sheet lock) are not freed at once: the sheet leaves the hot state and the
// old buffer, and any buffer of the sheet's caches replaced later, are kept
// until the caches are freed (the sheet closed), so that a reader that took a pointer without
// the lock never reads freed memory.
#ifndef KST_VECTORMAP_SHEETCACHE_H
#define KST_VECTORMAP_SHEETCACHE_H

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "kstdefs.h"
#include "platform/kst_sync.h"
#include "vectormap/kst_showindex.h"

namespace kst {

class TMapStorage;
class ServerSheetCache;
struct LISTSTACK;

inline constexpr uint32_t kHeadFileSignature = 0x00524448;  // "HDR"
inline constexpr uint32_t kDataFileSignature = 0x00544144;  // "DAT"
inline constexpr uint32_t kSemnFileSignature = 0x004D4553;  // "SEM"
inline constexpr uint32_t kDrawFileSignature = 0x00575244;  // "DRW"
inline constexpr uint16_t kZeroHeadVersion = 0x0700;
inline constexpr uint16_t kZeroHeadMark = 0x414E;
inline constexpr int kObjectHeadSize = 48;
inline constexpr uint32_t kMaxMetricLength = 0x2000000;

#pragma pack(push, 1)
// Record 0 of a head file.
struct FVZER {
  uint32_t Ident;    // "HDR"
  int32_t Count;     // object records
  int32_t First;     // first object of the drawing order
  int32_t Last;      // last object of the drawing order
  int32_t NextKey;   // next free object key, 1 in a new sheet
  int32_t LastA;     // last object of drawing group A (areas, show-down)
  int32_t LastB;     // group B (lines)
  int32_t LastD;     // group D (points)
  int32_t LastE;     // group E (titles)
  int32_t LastC;     // group C (vectors)
  int32_t Reserve;
  uint16_t Version;  // 0x0700
  uint16_t Mark;     // 0x414E
};
#pragma pack(pop)
static_assert(sizeof(FVZER) == 48, "FVZER");

// A zero head of an empty sheet.
FVZER NewZeroHead();

// Which sheet file a cache reads.
enum SheetStream : int { kStreamHead = 0, kStreamData = 1, kStreamSemn = 2, kStreamDraw = 3 };

// Common buffer ownership of the caches: the allocation, the hot-sheet
// retirement of replaced buffers and the back pointers.
class TCacheMemory {
 public:
  explicit TCacheMemory(uint32_t block) : block_(block) {}
  TCacheMemory(const TCacheMemory&) = delete;
  TCacheMemory& operator=(const TCacheMemory&) = delete;
  void SetOwner(LISTSTACK* owner) { owner_ = owner; }

  // A buffer is allocated.
  int IsActive() const { return buffer_ != nullptr; }
  // The known length of the cache's file.
  int64_t GetLimit() const { return length_; }
  // Bytes allocated.
  uint64_t GetMemorySize() const { return allocated_; }
  uint32_t BlockSize() const { return block_; }
  int BlockCount() const { return count_; }
  // The buffer itself (block i at i x BlockSize()), for readers of a hot
  // sheet; null without one.
  const char* Buffer() const { return buffer_; }

 protected:
  // The sizing steps the caches share: nothing is done (-1) while the
  // buffer is large enough or an enlargement failed before; a buffer of
  // another block size with several blocks is let go; count x block bytes
  // are allocated (half the blocks, of fallbackBlock bytes, when that
  // fails) and the old contents copied to their start. 1 made (entries
  // from *keep on must be emptied: 0 all), -1 nothing done, 0 no buffer.
  int Resize(uint64_t block, uint64_t count, uint64_t fallbackBlock, int* keep);
  void RaiseLength(int64_t end) { if (end > length_) length_ = end; }
  // Frees the buffer, its retired predecessors and the geometry.
  void FreeBuffer();

  // A new buffer of size bytes, or null.
  static char* NewBuffer(uint64_t size);
  // Lets the old buffer go: kept until ReleaseRetired when the sheet is hot
  // (the sheet then leaves the hot state), else freed.
  void Retire(char* buffer);
  void ReleaseRetired();
  // Drops the sheet's hot state before the cache changes under readers.
  void Unhot();

  TMapStorage* storage_ = nullptr;
  LISTSTACK* owner_ = nullptr;
  std::vector<char*> retired_;
  char* buffer_ = nullptr;
  uint64_t allocated_ = 0;
  uint32_t block_;
  int count_ = 0;
  int failed_ = 0;
  int64_t length_ = 0;
};

class KST_EXPORT THeadBuffer : public TCacheMemory {
 public:
  static constexpr int kBlocks = 32;
  static constexpr uint32_t kEmpty = 0x4FFFFFFF;

  THeadBuffer();
  ~THeadBuffer();
  void Init(TMapStorage* storage);
  // Sizes the cache for a head file of size bytes (0: the default) whose
  // length is length; zero (may be null) becomes record 0 of block 0.
  // 1 made, -1 nothing done, 0 no buffer.
  int Allocate(uint32_t size, TMapStorage* storage, int64_t length, const FVZER* zero = nullptr);
  int Reallocate(uint32_t size, int64_t length);
  // Head record number (from 1), or null; hint (may be null) is the block
  // index where the search starts, and receives the one that held it.
  char* GetData(int number, int sheet, int* hint = nullptr);
  // 1 stored or appended to a block, 0 the block was emptied, -1 not held.
  int Update(int number, const char* head, int sheet);
  int HotLoad(int sheet);
  void Clear();
  void Free();

  // First record held by block i (kEmpty when empty).
  uint32_t BlockFirst(int i) const { return i >= 0 && i < kBlocks ? entries_[i].first : kEmpty; }

 private:
  struct Entry {
    char* data;
    uint32_t first;
    uint32_t last;
  };
  void EmptyAll();
  int Read(int sheet, uint32_t record, char* to, uint32_t records);

  int lastReplaced_ = -1;
  Entry entries_[kBlocks];
};

class KST_EXPORT TDataBuffer : public TCacheMemory {
 public:
  static constexpr int kBlocks = 32;
  static constexpr int64_t kEmpty = 0x0FFFFFFFFFFFFFF0LL;

  TDataBuffer();
  ~TDataBuffer();
  void Init(TMapStorage* storage);
  // Sizes the cache for a metric file of size bytes (0: the default) of
  // length bytes; withHead places the 8-byte file head at position 0.
  int Allocate(uint64_t size, TMapStorage* storage, int64_t length, int withHead = 0);
  int Reallocate(uint64_t size, int64_t length);
  // The metric record at the position, whole and contiguous, or null.
  char* GetData(int64_t position, int sheet);
  // 1 loaded, -1 copied in as an extension of a loaded block, 0 otherwise.
  int CheckData(int64_t position, const char* record);
  int Update(int64_t position, const char* record, int sheet);
  int HotLoad(int sheet);
  void Clear();
  void Free();

  int IsShared() const { return owners_ != nullptr; }

 private:
  struct Entry {
    static constexpr int64_t kNone = kEmpty;
    int64_t start;
    int64_t end;
    char* data;
  };
  bool Owns(int i) const;
  void Own(int i);
  void EmptyAll();
  void EmptyEntry(int i);
  int Read(int sheet, int64_t position, char* to, uint32_t length);
  // Loads blocks behind entry i until the record [position, position +
  // length) is whole; false on a short read.
  bool LoadBehind(int i, int64_t position, uint32_t length, int sheet);
  char* Miss(int64_t position, int sheet, int depth);

  Entry entries_[kBlocks];
  char* owners_ = nullptr;  // shared mode: 32 owner pointers of the common buffer's blocks
};

// The semantics and graphics caches: blocks by position with round-robin
// replacement.
class KST_EXPORT TRecordBuffer : public TCacheMemory {
 public:
  static constexpr uint32_t kEmpty = 0xFFFFFFF0u;

  ~TRecordBuffer();
  void Init(TMapStorage* storage);
  int Allocate(uint32_t size, TMapStorage* storage, int64_t length);
  int Reallocate(uint32_t size, int64_t length);
  char* GetData(uint32_t position, int sheet);
  int Update(uint32_t position, const char* record, int sheet);
  int HotLoad(int sheet);
  void Clear();
  void Free();


 protected:
  TRecordBuffer(SheetStream stream, int blocks);

 private:
  struct Entry {
    static constexpr uint32_t kNone = kEmpty;
    uint32_t start;
    uint32_t end;
    char* data;
  };
  // Length of the record at p (bytes available n), 0 when the signature is
  // wrong, -1 when the length is not yet readable.
  int64_t RecordLength(const char* p, int64_t n) const;
  void EmptyAll();
  int Read(int sheet, uint32_t position, char* to, uint32_t length);
  // The record of entry i at the position: whole, completed behind it, or null.
  char* Complete(int i, uint32_t position, int sheet, bool* bad);

  SheetStream stream_;
  int maxBlocks_;
  int next_ = 0;
  Entry entries_[16];
};

class KST_EXPORT TSemnBuffer : public TRecordBuffer {
 public:
  TSemnBuffer() : TRecordBuffer(kStreamSemn, 16) {}
};

class KST_EXPORT TDrawBuffer : public TRecordBuffer {
 public:
  TDrawBuffer() : TRecordBuffer(kStreamDraw, 8) {}
};

// The per-sheet state of an open storage.
struct LISTSTACK {
  LISTSTACK();
  ~LISTSTACK();
  LISTSTACK(const LISTSTACK&) = delete;
  LISTSTACK& operator=(const LISTSTACK&) = delete;

  // Head, metric, semantics, graphics, vector and four back-copy files; for
  // a server map the request codes.
  HANDLE files[9] = {};
  // The lengths of the four back-copy files after this storage's last copy
  // (0: not known). While the heads file still has its length, no other
  // writer has copied since (every copy ends with a head, under the heads
  // file's lock), so the others have theirs too.
  int64_t backEnds[4] = {};
  // Where this storage last copied an empty semantics record, known with
  // backEnds: copies of objects without semantics share that one record.
  int64_t backEmptySemantics = 0;
  FVZER zero{};
  ServerSheetCache* serverCache = nullptr;  // the sheet's server-data cache, owned (none for local maps)
  THeadBuffer head;
  TDataBuffer data;
  TSemnBuffer semn;
  TDrawBuffer draw;
  TShowIndexTable showIndex;
  uint32_t cacheStamp = 0;  // the sheet's change stamp on the server when it was opened
  // 0 not known, 1 all four files in the caches, -1 cannot be; read
  // without the sheet lock by readers of a hot sheet.
  std::atomic<int32_t> hot{0};
  int64_t memory = 0;    // known lengths of the four files counted into the storage's total
  int shortMemory = 0;   // the caches were sized down for lack of memory
  int errorBits = 0;     // failures already reported (graphics probe: 0x100)
  int keepReplaced = 0;  // buffers replaced since the sheet was hot are kept until closed
  CriticalSection section;
  // Holds of the common-buffer lock that TMap::LockList took with this
  // sheet's lock, left by UnLockList; guarded by section.
  int commonHolds = 0;
  // ---- Refresh of a server sheet ----
  int32_t updateNumber = 0;  // the server's update number last applied
};

}  // namespace kst

#endif
