// The four block caches of a sheet.
#include "vectormap/kst_sheetcache.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "vectormap/kst_mapstorage.h"
#include "vectormap/kst_server_seam.h"

namespace kst {

namespace {

// Copies the bytes instead of casting the pointer, since a record can start at an unaligned
// address in a block. The value comes out in the host's byte order, so the result is right only on
// a little-endian host.
uint32_t Le32(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Goes through unsigned bytes so that a byte of 0x80 or more is not sign-extended before the
// shifts. The bytes 00 00 01 10 give 272.
uint32_t Be32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}

// Rounds up: 0x40001 bytes in blocks of 0x40000 need 2 blocks. b must not be zero, and a + b - 1
// must stay within 64 bits.
uint64_t CeilDiv(uint64_t a, uint64_t b) { return (a + b - 1) / b; }

// Length of a metric record from its 8-byte head: the second byte 0x7F
// marks a little-endian record, a first byte 0x7F a big-endian one. The
// extended form (a block just read) also takes a first byte 0x7E and a
// fourth byte 0x7F. -1 for a head of neither form.
int64_t MetricLength(const char* p, bool extended) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  // The second byte is tested first, so a head with 0x7F in both places counts as little-endian.
  // The 32-bit length is widened to 64 bits unsigned, so a huge length stays positive and cannot
  // be mistaken for -1.
  if (b[1] == 0x7F) return Le32(p + 4);
  if (b[0] == 0x7F) return Be32(p + 4);
  if (extended) {
    if (b[0] == 0x7E) return Be32(p + 4);
    if (b[3] == 0x7F) return Le32(p + 4);
  }
  return -1;
}

bool ServerStorage(const TMapStorage* storage) { return storage && !storage->IsMapLocal(); }

// The most a sheet cache of the data, semantics or graphics file holds at
// once (512 MiB): a larger file, or a larger length a server claims, is
// read through its blocks in turn and its sheet is not held wholly.
constexpr uint64_t kMostCached = 0x20000000;

// Loads the file bytes behind entry i into the entries that follow it in
// memory, each where the previous one ends, until the bytes up to need are
// there; an entry that already holds exactly its block is kept (held(j)).
// read(j, position, to, length) gives the bytes read; take(j) marks entry j
// as this cache's. False when the buffer ends first or a read comes back
// short of need.
template <class Entry, class Held, class Read, class Take>
bool LoadFollowing(Entry* entries, int count, int i, int64_t need, uint32_t block, Held held, Read read, Take take) {
  using Position = decltype(Entry::end);
  // This works because the data pointers of the entries are successive block-sized stretches of
  // one buffer: once the blocks hold consecutive file ranges, a record crossing them can be read
  // through a single pointer.
  Entry& e = entries[i];
  // Tops up entry i first. With blocks of 0x40000, an entry holding 0 to 0x30000 and a need of
  // 0x50000, this asks for the missing 0x10000 bytes, and the loop below then loads the next entry
  // from 0x40000.
  if (e.end < need && e.end - e.start < block) {
    const int got = read(i, int64_t{e.end}, e.data + (e.end - e.start), static_cast<uint32_t>(block - (e.end - e.start)));
    if (got <= 0) return false;
    e.end += static_cast<Position>(got);
    if (e.end >= need) return true;
    // The entry is still not full, so the next block would not continue it without a gap.
    if (e.end - e.start < block) return false;
  }
  int64_t at = e.end;
  for (int j = i + 1; at < need; ++j) {
    if (j >= count) return false;
    Entry& next = entries[j];
    // Only a full block that starts exactly where the last one ended is kept. A partly filled one
    // is read again from its start.
    if (held(j) && next.start == at && next.end - next.start == block) {
      at = next.end;
      continue;
    }
    // Emptied before the read, which overwrites the block's bytes: after a failed read the entry
    // must not go on claiming its old range.
    next.start = static_cast<Position>(Entry::kNone);
    next.end = static_cast<Position>(Entry::kNone);
    const int got = read(j, at, next.data, block);
    if (got <= 0) return false;
    next.start = static_cast<Position>(at);
    next.end = static_cast<Position>(at + got);
    take(j);
    at += got;
    if (static_cast<uint32_t>(got) < block && at < need) return false;
  }
  return true;
}

}  // namespace

// Fields not set here are zero, so the object count starts at 0. ClearList writes the result as
// the whole head file of an emptied sheet, and its object keys start from 1.
FVZER NewZeroHead() {
  FVZER z{};
  z.Ident = kHeadFileSignature;
  z.NextKey = 1;
  z.Version = kZeroHeadVersion;
  z.Mark = kZeroHeadMark;
  return z;
}

// ---- Memory -------------------------------------------------------------------

char* TCacheMemory::NewBuffer(uint64_t size) {
  // Null stands for a size of zero, one above 4 GiB and a failed allocation alike; Resize treats
  // them the same. The memory is not cleared, so the entries alone tell which bytes are valid.
  if (size == 0 || size > 0x100000000ULL) return nullptr;
  return new (std::nothrow) char[size];
}

// Resets the owner's mark only when it is 1; other values stay as they are, and a cache without an
// owner has nothing to reset.
void TCacheMemory::Unhot() {
  if (owner_ && owner_->hot == 1) owner_->hot = 0;
}

void TCacheMemory::Retire(char* buffer) {
  if (!buffer) return;
  // Once a buffer was kept for lock-free readers, later ones are kept too:
  // such a reader may still hold a pointer into the buffer that replaced it.
  if (owner_ && (owner_->hot == 1 || owner_->keepReplaced)) {
    // Clearing hot does not make the next replacement delete its buffer, because keepReplaced
    // stays set. Kept buffers pile up in retired_ until FreeBuffer releases them.
    owner_->hot = 0;
    owner_->keepReplaced = 1;
    retired_.push_back(buffer);
    return;
  }
  delete[] buffer;
}

void TCacheMemory::ReleaseRetired() {
  for (char* b : retired_) delete[] b;
  retired_.clear();
}

// Gives 1 for a new buffer, -1 when the present one stays and 0 when there is none. After 1 the
// caller must empty the entries from keep on and set every data pointer again, because the old
// ones point into the replaced buffer.
int TCacheMemory::Resize(uint64_t block, uint64_t count, uint64_t fallbackBlock, int* keep) {
  *keep = 0;
  // failed_ is sticky: after one failed allocation a cache that has a buffer stops trying to grow
  // until FreeBuffer clears the mark.
  if (buffer_ && (failed_ || allocated_ >= count * block)) return -1;
  // Entry i lies at i times the block size, so another block size misplaces every entry but the
  // first. With two or more blocks the contents are therefore dropped; a single block starts at
  // offset 0 under either size and is carried over.
  if (buffer_ && block != block_ && count_ >= 2) {
    Retire(buffer_);
    buffer_ = nullptr;
    allocated_ = 0;
    count_ = 0;
  }
  char* fresh = NewBuffer(count * block);
  // A cache that still has its buffer goes on with it. One without tries half the blocks at the
  // fallback size, so 7 blocks become 3; a request for a single block gives up at once.
  if (!fresh) {
    failed_ = 1;
    if (buffer_) return -1;
    if (count < 2) return 0;
    count /= 2;
    block = fallbackBlock;
    fresh = NewBuffer(count * block);
    if (!fresh) return 0;
  }
  if (buffer_) {
    // The loaded entries stay valid at the start of the new buffer.
    std::memcpy(fresh, buffer_, std::min<uint64_t>(allocated_, count * block));
    // Must come after the copy, since Retire may delete the buffer. count_ still holds the old
    // number of blocks here, which is the number of entries the caller may keep.
    Retire(buffer_);
    *keep = count_;
  }
  buffer_ = fresh;
  count_ = static_cast<int>(count);
  block_ = static_cast<uint32_t>(block);
  allocated_ = count * block;
  return 1;
}

// Deletes the present buffer and the retired ones even if the sheet was hot, so no reader may
// still hold a pointer into them. Growth may be tried again afterwards, as failed_ is cleared.
void TCacheMemory::FreeBuffer() {
  Unhot();
  delete[] buffer_;
  buffer_ = nullptr;
  ReleaseRetired();
  allocated_ = 0;
  count_ = 0;
  failed_ = 0;
  length_ = 0;
}

// ---- Heads --------------------------------------------------------------------

THeadBuffer::THeadBuffer() : TCacheMemory(0x24000) { EmptyAll(); }

THeadBuffer::~THeadBuffer() { Free(); }

// Only the bookkeeping is reset; the buffer stays. Entries beyond count_ get a null data pointer,
// and lastReplaced_ of -1 makes the next miss start at slot 0.
void THeadBuffer::EmptyAll() {
  for (int i = 0; i < kBlocks; ++i) {
    entries_[i].first = kEmpty;
    entries_[i].last = 0;
    entries_[i].data = buffer_ && i < count_ ? buffer_ + static_cast<size_t>(i) * block_ : nullptr;
  }
  lastReplaced_ = -1;
}

void THeadBuffer::Init(TMapStorage* storage) {
  storage_ = storage;
  // A buffer that is kept also keeps its block size, because the data pointers set by EmptyAll are
  // multiples of it.
  if (!buffer_) block_ = 0x24000;
  EmptyAll();
}

int THeadBuffer::Allocate(uint32_t size, TMapStorage* storage, int64_t length, const FVZER* zero) {
  if (storage) storage_ = storage;
  if (!storage_) return 0;
  const uint64_t s = size;
  uint64_t block;
  uint64_t count;
  // A small head file gets one short block. At 48 bytes a head, 0xC000 bytes hold 1024 records and
  // the regular 0x24000 hold 3072.
  if (s <= 0xC000) {
    block = 0xC000, count = 1;
  } else {
    block = 0x24000;
    // For example, 0x50000 bytes of heads need 3 blocks of 0x24000.
    count = s <= 0x24000 ? 1 : CeilDiv(s, 0x24000);
    if (count > kBlocks) {
      // Too many blocks: the block grows instead. The size, capped at 512 MiB, is shared among
      // kBlocks, rounded up to whole heads and then to a multiple of 0x24000. GetData and Update
      // compute places from the number of heads per block, so a block must hold whole heads.
      uint64_t records = CeilDiv(CeilDiv(std::min<uint64_t>(s, 0x20000000), kBlocks), kObjectHeadSize);
      block = CeilDiv(records * kObjectHeadSize, 0x24000) * 0x24000;
      count = kBlocks;
    }
  }
  // When the storage has a common buffer, the head cache keeps a buffer of its own but is held to
  // 3 blocks.
  if (storage_->GetCommonBuffer()) count = std::min<uint64_t>(count, 3);
  length_ = length;
  auto placeZero = [&]() {
    if (!zero || !buffer_) return;
    // The zero head is record 0, so it may go only into a block that starts at record 0 or is
    // empty; in any other block it would overwrite an object's head.
    if (entries_[0].first == 0 || entries_[0].first == kEmpty) {
      std::memcpy(buffer_, zero, sizeof *zero);
      if (entries_[0].first == kEmpty) {
        // first and last both 0 mean that one record is present. GetData later completes the block
        // from record 1 on.
        entries_[0].first = 0;
        entries_[0].last = 0;
        // Counts slot 0 as filled, so with several blocks the next miss takes slot 1 and leaves
        // the zero head in place.
        if (lastReplaced_ < 0) lastReplaced_ = 0;
      }
    }
  };
  int keep = 0;
  const int made = Resize(block, count, 0x24000, &keep);
  if (made == 1) {
    // Entries below keep hold data copied by Resize. A block carried over into a larger one is
    // then only partly filled, and GetData completes it when a record behind its last one is asked
    // for.
    for (int i = keep; i < kBlocks; ++i) entries_[i].first = kEmpty, entries_[i].last = 0;
    if (keep == 0) lastReplaced_ = -1;
    for (int i = 0; i < kBlocks; ++i) entries_[i].data = i < count_ ? buffer_ + static_cast<size_t>(i) * block_ : nullptr;
  }
  placeZero();
  return made;
}

int THeadBuffer::Reallocate(uint32_t size, int64_t length) {
  if (!storage_) return 0;
  // Otherwise the buffer is large enough and stays as it is; the given length is then not taken
  // over, and length_ grows through Read and Update.
  if (!buffer_ || allocated_ < size) return Allocate(size, storage_, length);
  return -1;
}

int THeadBuffer::Read(int sheet, uint32_t record, char* to, uint32_t records) {
  if (!storage_ || records == 0) return 0;
  int got = storage_->ReadDescBuffer(sheet, static_cast<int64_t>(record) * kObjectHeadSize, to,
                                     static_cast<int>(records * kObjectHeadSize));
  // The length is only ever raised here, to the end of the bytes received; a short or failed read
  // does not lower it.
  if (got > 0) length_ = std::max<int64_t>(length_, static_cast<int64_t>(record) * kObjectHeadSize + got);
  return got;
}

// Looks for the block that covers the record, completes it if it is only partly loaded, and
// otherwise reads the whole aligned block. The pointer leads into the cache and holds only until
// its block is replaced or emptied. Number 0, the zero head, is refused.
char* THeadBuffer::GetData(int number, int sheet, int* hint) {
  if (number <= 0 || !buffer_ || count_ == 0) return nullptr;
  const uint32_t n = static_cast<uint32_t>(number);
  const uint32_t d = block_ / kObjectHeadSize;
  // The hint is the block of the caller's last hit, so a run of neighbouring numbers is found at
  // the first try. A hint out of range starts the search at block 0, and the search wraps round to
  // visit every block once.
  const int start = hint && *hint > 0 && *hint < count_ ? *hint : 0;
  for (int k = 0, i = start; k < count_; ++k, i = i + 1 == count_ ? 0 : i + 1) {
    Entry& e = entries_[i];
    // Tests the whole span of the block, not just what is loaded, so a partly filled block still
    // answers for its range.
    if (e.first == kEmpty || n < e.first || n >= e.first + d) continue;
    if (e.last >= n) {
      if (hint) *hint = i;
      return e.data + static_cast<size_t>(n - e.first) * kObjectHeadSize;
    }
    // Complete the block from its last record.
    const uint32_t want = d + e.first - e.last - 1;
    int got = Read(sheet, e.last + 1, e.data + static_cast<size_t>(e.last + 1 - e.first) * kObjectHeadSize, want);
    if (got == 0) return nullptr;
    if (got >= kObjectHeadSize) {
      e.last += static_cast<uint32_t>(got / kObjectHeadSize);
      if (e.last >= n) {
        if (hint) *hint = i;
        return e.data + static_cast<size_t>(n - e.first) * kObjectHeadSize;
      }
      return nullptr;  // the file ends before the record
    }
    // An error, or fewer bytes than one head, empties the block; the search then normally ends in
    // the miss below, which reads the range afresh.
    e.first = kEmpty;
    e.last = 0;
  }
  // Miss: the first half of the blocks is filled once and kept, the second
  // half is replaced in turn.
  int slot = lastReplaced_ + 1;
  if (slot >= count_) slot = count_ / 2;
  Entry& e = entries_[slot];
  e.first = kEmpty;
  e.last = 0;
  // Blocks start at multiples of d: with d of 3072, record 5000 is read with the block that starts
  // at 3072.
  const uint32_t first = n - n % d;
  int got = Read(sheet, first, e.data, d);
  if (got < kObjectHeadSize) return nullptr;
  // Moved on only after a successful read, so a failed one leaves the same slot next in turn.
  lastReplaced_ = slot;
  e.first = first;
  // Only whole heads count; trailing bytes of a cut head are ignored.
  e.last = first + static_cast<uint32_t>(got / kObjectHeadSize) - 1;
  if (n > e.last) return nullptr;
  if (hint) *hint = slot;
  return e.data + static_cast<size_t>(n - first) * kObjectHeadSize;
}

// Takes a changed head into the cache: 1 when the cache now holds it, 0 when its block was
// dropped, -1 when no block covers it or the input is unusable. Number 0 is allowed, unlike in
// GetData, so the zero head can be updated too.
int THeadBuffer::Update(int number, const char* head, int sheet) {
  if (number < 0 || !head) return -1;
  // Done before the buffer is looked at, so the storage gets the record even when this cache has
  // no memory.
  if (storage_) storage_->StoreServerRecord(sheet, kStreamHead, int64_t{number} * kObjectHeadSize, head, kObjectHeadSize);
  if (!buffer_) return -1;
  const uint32_t n = static_cast<uint32_t>(number);
  const uint32_t d = block_ / kObjectHeadSize;
  length_ = std::max<int64_t>(length_, (static_cast<int64_t>(n) + 1) * kObjectHeadSize);
  for (int i = 0; i < count_; ++i) {
    Entry& e = entries_[i];
    if (e.first != kEmpty && e.first <= n && n <= e.last) {
      std::memcpy(e.data + static_cast<size_t>(n - e.first) * kObjectHeadSize, head, kObjectHeadSize);
      return 1;
    }
  }
  for (int i = 0; i < count_; ++i) {
    Entry& e = entries_[i];
    if (e.first == kEmpty || n < e.first || n >= e.first + d) continue;
    // A head right behind the last loaded one extends the block, which is the usual case when
    // objects are appended.
    if (n == e.last + 1) {
      std::memcpy(e.data + static_cast<size_t>(n - e.first) * kObjectHeadSize, head, kObjectHeadSize);
      e.last = n;
      return 1;
    }
    // The head lies further on, and storing it would make the unread heads between look loaded.
    // The block is dropped and read again on demand.
    e.first = kEmpty;
    e.last = 0;
    return 0;
  }
  return -1;
}

// Puts the whole head file into the blocks in file order, block i starting at record i * d. Gives
// 1 only when everything up to length_ is in memory; a file with more blocks than the buffer has
// is refused.
int THeadBuffer::HotLoad(int sheet) {
  const int64_t length = length_;
  // Only the zero head exists, so there are no objects to load.
  if (length == kObjectHeadSize) return 1;
  if (length < kObjectHeadSize || !buffer_) return 0;
  const uint64_t n = CeilDiv(static_cast<uint64_t>(length), block_);
  if (n > static_cast<uint64_t>(count_)) return 0;
  const uint32_t d = block_ / kObjectHeadSize;
  for (uint32_t i = 0; i < n; ++i) {
    Entry& e = entries_[i];
    if (e.first == i * d && e.last == (i + 1) * d - 1) continue;
    e.first = kEmpty;
    int got = Read(sheet, i * d, e.data, d);
    if (got < kObjectHeadSize) return 0;
    e.first = i * d;
    e.last = i * d + static_cast<uint32_t>(got / kObjectHeadSize) - 1;
  }
  const Entry& last = entries_[n - 1];
  // With 48-byte heads and d of 3072, a file of 480000 bytes takes 4 blocks; the last holds
  // records 9216 to 9999, and 10000 * 48 reaches the length.
  return (static_cast<int64_t>(last.last) + 1) * kObjectHeadSize >= length ? 1 : 0;
}

void THeadBuffer::Clear() { EmptyAll(); }

void THeadBuffer::Free() {
  // The buffer goes first, so that EmptyAll finds none and sets the data pointers to null.
  FreeBuffer();
  EmptyAll();
}

// ---- Metric -------------------------------------------------------------------

TDataBuffer::TDataBuffer() : TCacheMemory(0x40000) { EmptyAll(); }

TDataBuffer::~TDataBuffer() { Free(); }

// In the common buffer another cache may take over a block without this one's entry changing. The
// owner table, one cache pointer per block, therefore decides whether the entry's range still
// describes the bytes.
bool TDataBuffer::Owns(int i) const {
  if (entries_[i].start == kEmpty) return false;
  if (!owners_) return true;
  const TDataBuffer* who = nullptr;
  std::memcpy(&who, owners_ + static_cast<size_t>(i) * sizeof who, sizeof who);
  return who == this;
}

// Has to follow every load of a block in the common buffer; without it Owns would go on rejecting
// the entry. With a private buffer there is nothing to record.
void TDataBuffer::Own(int i) {
  if (!owners_) return;
  const TDataBuffer* self = this;
  std::memcpy(owners_ + static_cast<size_t>(i) * sizeof self, &self, sizeof self);
}

void TDataBuffer::EmptyEntry(int i) {
  entries_[i].start = kEmpty;
  entries_[i].end = kEmpty;
}

void TDataBuffer::EmptyAll() {
  for (int i = 0; i < kBlocks; ++i) {
    EmptyEntry(i);
    entries_[i].data = buffer_ && i < count_ ? buffer_ + static_cast<size_t>(i) * block_ : nullptr;
  }
}

void TDataBuffer::Init(TMapStorage* storage) {
  storage_ = storage;
  if (!buffer_) block_ = 0x40000;
  EmptyAll();
}

int TDataBuffer::Allocate(uint64_t size, TMapStorage* storage, int64_t length, int withHead) {
  if (storage) storage_ = storage;
  if (!storage_) return 0;
  length_ = length;
  auto placeHead = [&]() {
    // A block 0 that already starts at position 0 is left alone. Otherwise it becomes the 8-byte
    // file head, and further bytes are read in behind it from position 8.
    if (!withHead || !buffer_ || (Owns(0) && entries_[0].start == 0)) return;
    std::memcpy(buffer_, "DAT\0\0\0\0\0", 8);
    entries_[0].start = 0;
    entries_[0].end = 8;
    Own(0);
  };
  if (storage_->GetCommonBuffer()) {
    if (buffer_ == storage_->GetCommonBuffer()) {
      placeHead();
      return -1;
    }
    // The private buffer is given up before the shared one is taken. buffer_, count_ and block_
    // must be set before EmptyAll, which derives the data pointers from them.
    Retire(buffer_);
    buffer_ = storage_->GetCommonBuffer();
    owners_ = storage_->GetCommonBufferState();
    count_ = kBlocks;
    block_ = static_cast<uint32_t>(storage_->GetCommonBufferSize() / kBlocks);
    allocated_ = static_cast<uint64_t>(block_) * kBlocks;
    EmptyAll();
    placeHead();
    return 1;
  }
  const uint64_t base = ServerStorage(storage_) ? 0x48000 : 0x40000;
  // Leaves 0x1000 bytes of room for growth. The limit is compared by subtraction, so a huge size
  // cannot overflow the sum. For a size of 0x100000, t is 0x101000, which makes 5 blocks of
  // 0x40000.
  const uint64_t t = size > kMostCached - 0x1000 ? kMostCached : size + 0x1000;
  uint64_t count = std::max<uint64_t>(1, CeilDiv(t, base));
  uint64_t block = base;
  if (count > kBlocks) {
    block = CeilDiv(t / kBlocks, base) * base;
    count = CeilDiv(t, block);
  }
  int keep = 0;
  const int made = Resize(block, count, block, &keep);
  if (made == 1) {
    for (int i = keep; i < kBlocks; ++i) EmptyEntry(i);
    for (int i = 0; i < kBlocks; ++i) entries_[i].data = i < count_ ? buffer_ + static_cast<size_t>(i) * block_ : nullptr;
  }
  placeHead();
  return made;
}

int TDataBuffer::Reallocate(uint64_t size, int64_t length) {
  if (!storage_) return 0;
  // The common buffer has a fixed size, so it is never enlarged for one sheet.
  if (owners_) return 1;
  if (!buffer_) return Allocate(size, storage_, length);
  if (allocated_ >= size) return 1;
  // A growing file (appends) widens the cache by half at a time rather
  // than a block at a time, each widening a copy of the whole cache; it
  // stays within the blocks of the present size, past which it is made
  // anew.
  const uint64_t whole = uint64_t(block_) * kBlocks - 0x1000;
  // With 0x400000 bytes allocated and slightly more needed, the request becomes 0x600000, unless
  // that passes whole. whole leaves out the 0x1000 bytes that Allocate adds, so the result still
  // fits kBlocks of the present size.
  const uint64_t wider = allocated_ + allocated_ / 2;
  return Allocate(size < whole ? std::max(size, std::min(wider, whole)) : size, storage_, length);
}

int TDataBuffer::Read(int sheet, int64_t position, char* to, uint32_t length) {
  // Sheet 0 reads nothing, which lets the lookups use it for a search of the cache alone.
  if (!storage_ || sheet <= 0 || length == 0) return 0;
  int got = storage_->ReadData(sheet, position, to, static_cast<int>(length));
  if (got > 0) RaiseLength(position + got);
  return got;
}

bool TDataBuffer::LoadBehind(int i, int64_t position, uint32_t length, int sheet) {
  return LoadFollowing(
      entries_, count_, i, position + length, block_, [this](int j) { return Owns(j); },
      [this, sheet](int, int64_t at, char* to, uint32_t n) { return Read(sheet, at, to, n); },
      [this](int j) { Own(j); });
}

// Returns a pointer to a whole metric record that lies in one unbroken stretch of the buffer, even
// across blocks, or null. With sheet 0 it answers from loaded data only. The pointer holds until
// one of the blocks is reused.
char* TDataBuffer::GetData(int64_t position, int sheet) {
  if (position < 4) return nullptr;
  if (!buffer_ && !Allocate(0, storage_, length_)) return nullptr;
  if (!buffer_ || count_ == 0) return nullptr;
  for (int i = 0; i < count_; ++i) {
    if (!Owns(i)) continue;
    Entry& e = entries_[i];
    if (e.start > position || position >= e.start + block_) continue;
    // With a block from 0 to 0x40000 and a record at 0x3FFFC, four bytes of its head lie in this
    // block and four in the next.
    if (position + 8 > e.start + block_) {
      // The head runs over the block end: only a continuing next block
      // makes it readable.
      if (!(e.end == e.start + block_ && i + 1 < count_ && Owns(i + 1) && entries_[i + 1].start == e.end &&
            entries_[i + 1].end >= position + 8))
        continue;
    } else if (position + 8 > e.end) {
      if (e.end - e.start < block_ && sheet > 0) {
        int got = Read(sheet, e.end, e.data + (e.end - e.start), static_cast<uint32_t>(block_ - (e.end - e.start)));
        if (got <= 0) continue;
        e.end += got;
      }
      if (position + 8 > e.end) continue;
    }
    char* p = e.data + (position - e.start);
    const int64_t length = MetricLength(p, false);
    // A damaged length ends the search at once; it is not taken for a miss.
    if (length < 8 || length > kMaxMetricLength) return nullptr;
    if (position + length <= e.end) return p;
    // Follows the full, adjoining blocks until one reaches the end of the record; a gap or a block
    // owned by another cache stops the walk.
    for (int j = i; e.end == e.start + block_ && j + 1 < count_; ++j) {
      const Entry& a = entries_[j];
      const Entry& b = entries_[j + 1];
      if (a.end - a.start != block_ || !Owns(j + 1) || b.start != a.end) break;
      if (b.end >= position + length) return p;
    }
    // Loading in place needs enough blocks from i to the end of the buffer. A record over two
    // blocks that starts in the last one does not fit and goes to Miss, which can move it to slot
    // 0.
    if ((position - e.start) + length <= static_cast<int64_t>(count_ - i) * block_) {
      if (sheet == 0) return nullptr;
      return LoadBehind(i, position, static_cast<uint32_t>(length), sheet) ? p : nullptr;
    }
    break;
  }
  return Miss(position, sheet, 0);
}

char* TDataBuffer::Miss(int64_t position, int sheet, int depth) {
  if (sheet == 0) return nullptr;
  // The slot follows from the position: with blocks of 0x40000, position 0x90010 falls into slot 2
  // with a start of 0x80000. Positions beyond the buffer share the last slot.
  int slot = static_cast<int>(std::min<int64_t>(position / block_, count_ - 1));
  int64_t start = position - position % block_;
  // On the second pass the record starts exactly at slot 0, so the whole enlarged buffer is
  // available to it.
  if (depth > 0) slot = 0, start = position;
  // Fewer than 8 bytes would remain in the block, too few for the record's head, so the block
  // starts at the record itself.
  if (start + block_ - position < 8) start = position;
  EmptyEntry(slot);
  Entry& e = entries_[slot];
  int got = Read(sheet, start, e.data, block_);
  // The slot was emptied before the read, so leaving here, without the whole 8-byte head, leaves
  // no false range behind.
  if (got < 8 || start + got < position + 8) return nullptr;
  e.start = start;
  e.end = start + got;
  Own(slot);
  char* p = e.data + (position - start);
  const int64_t length = MetricLength(p, true);
  if (length < 8 || length > kMaxMetricLength) return nullptr;
  if (length + (position - start) > static_cast<int64_t>(allocated_)) {
    // Longer than the whole buffer: enlarge it and read the record into
    // slot 0.
    if (owners_ || depth > 0) return nullptr;
    Allocate(static_cast<uint64_t>(length), storage_, length_);
    if (static_cast<int64_t>(allocated_) < length) return nullptr;
    return Miss(position, sheet, 1);
  }
  if (position + length <= e.end) return p;
  // The read stopped short of a full block, so the file ends before the record does.
  if (static_cast<uint32_t>(got) < block_) return nullptr;
  if ((position - start) + length > static_cast<int64_t>(count_ - slot) * block_) {
    // Too few blocks behind the slot: continue from slot 0.
    if (slot != 0) {
      // The bytes already read move to slot 0 and the old slot is emptied. The comparison with
      // allocated_ above ensures that the record fits when it is continued from there.
      std::memcpy(entries_[0].data, e.data, static_cast<size_t>(got));
      entries_[0].start = e.start;
      entries_[0].end = e.end;
      Own(0);
      EmptyEntry(slot);
      slot = 0;
      p = entries_[0].data + (position - start);
    }
  }
  return LoadBehind(slot, position, static_cast<uint32_t>(length), sheet) ? p : nullptr;
}

// Tells whether the record's head is cached (1). If not, a given record lying just behind a loaded
// block is added to it (-1); otherwise 0. Nothing is read from the file.
int TDataBuffer::CheckData(int64_t position, const char* record) {
  if (!buffer_ || position < 4) return 0;
  for (int i = 0; i < count_; ++i) {
    if (Owns(i) && entries_[i].start <= position && position + 8 <= entries_[i].end) return 1;
  }
  if (!record) return 0;
  const int64_t length = MetricLength(record, false);
  if (length < 8 || length > kMaxMetricLength) return 0;
  for (int i = 0; i < count_; ++i) {
    Entry& e = entries_[i];
    if (!Owns(i) || e.start > position) continue;
    // A gap of up to 16 bytes is accepted and zeroed: for a block ending at 1000 and a record at
    // 1008, 8 zero bytes go between. The record must end within the same block.
    if (position >= e.end && position <= e.end + 16 && position + length <= e.start + block_) {
      std::memset(e.data + (e.end - e.start), 0, static_cast<size_t>(position - e.end));
      std::memcpy(e.data + (position - e.start), record, static_cast<size_t>(length));
      e.end = position + length;
      RaiseLength(e.end);
      return -1;
    }
  }
  return 0;
}

int TDataBuffer::Update(int64_t position, const char* record, int sheet) {
  if (!record || position < 4) return 0;
  const int64_t length = MetricLength(record, false);
  if (length < 8 || length > kMaxMetricLength) return 0;
  // The storage receives every valid record, whether or not this cache has a buffer.
  if (storage_) storage_->StoreServerRecord(sheet, kStreamData, position, record, length);
  if (!buffer_) return 0;
  for (int i = 0; i < count_; ++i) {
    Entry& e = entries_[i];
    if (!Owns(i) || e.start > position) continue;
    if (position + 8 <= e.end && position < e.start + block_) {
      const int64_t old = MetricLength(e.data + (position - e.start), false);
      // Overwrites in place only when the old record is at least as long, since a longer one would
      // run over what follows it. An unrecognised old head gives -1 and fails the test too.
      if (old >= length && position + length <= e.end) {
        std::memcpy(e.data + (position - e.start), record, static_cast<size_t>(length));
        return 1;
      }
      break;
    }
    if (position >= e.end && position <= e.end + 16 && position + length <= e.start + block_) {
      std::memset(e.data + (e.end - e.start), 0, static_cast<size_t>(position - e.end));
      std::memcpy(e.data + (position - e.start), record, static_cast<size_t>(length));
      e.end = position + length;
      RaiseLength(e.end);
      return 1;
    }
  }
  RaiseLength(position + length);
  for (int i = 0; i < count_; ++i) {
    // The cached bytes no longer match the record, so every block whose span touches it is
    // dropped, including one that starts right at its end. Later lookups read the range again.
    if (Owns(i) && entries_[i].start <= position + length && position < entries_[i].start + block_) EmptyEntry(i);
  }
  return 0;
}

int TDataBuffer::HotLoad(int sheet) {
  const int64_t length = length_;
  if (length < 4 || !buffer_) return 0;
  // The file holds no more than its 8-byte head.
  if (length <= 8) return 1;
  const uint64_t n = CeilDiv(static_cast<uint64_t>(length), block_);
  if (n > static_cast<uint64_t>(count_)) return 0;
  for (uint64_t i = 0; i < n; ++i) {
    Entry& e = entries_[i];
    const int64_t at = static_cast<int64_t>(i) * block_;
    if (Owns(static_cast<int>(i)) && e.start == at && e.end == at + block_) continue;
    EmptyEntry(static_cast<int>(i));
    int got = Read(sheet, at, e.data, block_);
    if (got <= 0) return 0;
    // Every block but the last must be full, or the blocks behind it would not continue it.
    if (i + 1 < n && static_cast<uint32_t>(got) < block_) return 0;
    e.start = at;
    e.end = at + got;
    Own(static_cast<int>(i));
  }
  return entries_[n - 1].end >= length ? 1 : 0;
}

void TDataBuffer::Clear() { EmptyAll(); }

void TDataBuffer::Free() {
  if (owners_) {
    // The common buffer is only let go; blocks it held for this cache
    // lose their owner.
    for (int i = 0; i < count_; ++i) {
      // Only entries still owned by this cache are cleared; blocks that another sheet has taken
      // over keep their owner.
      if (Owns(i)) std::memset(owners_ + static_cast<size_t>(i) * sizeof(void*), 0, sizeof(void*));
    }
    // FreeBuffer deletes whatever buffer_ points to, and the common buffer belongs to the storage,
    // so the pointer is cleared first.
    buffer_ = nullptr;
  }
  owners_ = nullptr;
  FreeBuffer();
  EmptyAll();
}

// ---- Semantics and graphics ----------------------------------------------------

TRecordBuffer::TRecordBuffer(SheetStream stream, int blocks)
    : TCacheMemory(0x10000), stream_(stream), maxBlocks_(blocks) {
  // blocks must be from 1 to 16: the entry loops run over 16 places, and Allocate divides by the
  // number.
  EmptyAll();
}

TRecordBuffer::~TRecordBuffer() { Free(); }

void TRecordBuffer::EmptyAll() {
  for (int i = 0; i < 16; ++i) {
    entries_[i].start = kEmpty;
    entries_[i].end = 0;
    entries_[i].data = buffer_ && i < count_ ? buffer_ + static_cast<size_t>(i) * block_ : nullptr;
  }
  next_ = 0;
}

void TRecordBuffer::Init(TMapStorage* storage) {
  storage_ = storage;
  if (!buffer_) block_ = 0x10000;
  EmptyAll();
}

int TRecordBuffer::Allocate(uint32_t size, TMapStorage* storage, int64_t length) {
  if (storage) storage_ = storage;
  if (!storage_) return 0;
  const uint64_t base = ServerStorage(storage_) ? 0x24000 : 0x10000;
  uint64_t want;
  if (stream_ == kStreamSemn) {
    // Semantics get some slack, in steps of 256 bytes: a size of 1000 becomes 1512, cut to 1280.
    want = size == 0 ? base : ((uint64_t{size} + 0x200) & ~uint64_t{0xFF});
    if (storage_->GetCommonBuffer()) want = std::min(want, base);
  } else {
    want = size == 0 ? base : size;
  }
  want = std::min(want, kMostCached);
  uint64_t block = base;
  uint64_t count = 1;
  // A file smaller than the base block gets a single block of just the wanted size.
  if (want < base) {
    block = want;
  } else {
    count = CeilDiv(want, base);
    if (count > static_cast<uint64_t>(maxBlocks_)) {
      block = CeilDiv(want / maxBlocks_, base) * base;
      count = CeilDiv(want, block);
    }
  }
  length_ = length;
  int keep = 0;
  const int made = Resize(block, count, block, &keep);
  if (made == 1) {
    for (int i = keep; i < 16; ++i) entries_[i].start = kEmpty, entries_[i].end = 0;
    // The new buffer may have fewer blocks than the one before, so the turn must be brought back
    // into range.
    if (next_ >= count_) next_ = 0;
    for (int i = 0; i < 16; ++i) entries_[i].data = i < count_ ? buffer_ + static_cast<size_t>(i) * block_ : nullptr;
  }
  return made;
}

int TRecordBuffer::Reallocate(uint32_t size, int64_t length) {
  if (!storage_) return 0;
  if (!buffer_ || allocated_ < size) return Allocate(size, storage_, length);
  if (stream_ == kStreamDraw) RaiseLength(length);
  return 1;
}

int TRecordBuffer::Read(int sheet, uint32_t position, char* to, uint32_t length) {
  if (!storage_ || sheet <= 0 || length == 0) return 0;
  int got = stream_ == kStreamSemn ? storage_->ReadSemn(sheet, position, to, static_cast<int>(length))
                                   : storage_->ReadDraw(sheet, position, to, static_cast<int>(length));
  if (got > 0) RaiseLength(int64_t{position} + got);
  return got;
}

// Gives the record's length, 0 when the bytes are no valid record, and -1 when the n bytes at hand
// do not yet tell. Complete relies on this difference: 0 ends the search, -1 makes it look into
// the next block.
int64_t TRecordBuffer::RecordLength(const char* p, int64_t n) const {
  if (n < 4) return -1;
  if (stream_ == kStreamSemn) {
    uint16_t ident, length;
    std::memcpy(&ident, p, 2);
    std::memcpy(&length, p + 2, 2);
    if (ident != 0x7FFF) return 0;
    // A 16-bit length of 0xFFFF means that the real length follows in 32 bits. The bytes FF 7F 14
    // 00 give 20; FF 7F FF FF 00 00 02 00 give 131072.
    if (length != 0xFFFF) return length < 4 ? 0 : length;
    if (n < 8) return -1;
    const uint32_t wide = Le32(p + 4);
    return wide < 8 ? 0 : wide;
  }
  if (Le32(p) != 0x7FFF7FFEu) return 0;
  if (n < 8) return -1;
  const uint32_t length = Le32(p + 4);
  return length < 12 ? 0 : length;
}

// Makes the record at position whole within entry i and those behind it. On null, bad tells the
// caller whether the record itself is invalid, so that a retry is pointless, or just could not be
// completed from this entry.
char* TRecordBuffer::Complete(int i, uint32_t position, int sheet, bool* bad) {
  *bad = false;
  Entry& e = entries_[i];
  char* p = e.data + (position - e.start);
  int64_t length = RecordLength(p, int64_t{e.end} - position);
  if (length == 0) {
    *bad = true;
    return nullptr;
  }
  if (length < 0) {
    // The head is cut by the entry's end: its continuation decides.
    if (e.end - e.start != block_ || i + 1 >= count_ || entries_[i + 1].start != e.end) return nullptr;
    length = RecordLength(p, int64_t{entries_[i + 1].end} - position);
    if (length <= 0) {
      *bad = length == 0;
      return nullptr;
    }
  }
  const int64_t need = int64_t{position} + length;
  if (need <= e.end) return p;
  for (int j = i; j + 1 < count_; ++j) {
    const Entry& a = entries_[j];
    const Entry& b = entries_[j + 1];
    if (a.end - a.start != block_ || b.start != a.end) break;
    if (b.end >= need) return p;
  }
  // The record needs more blocks than follow entry i; the caller may try again from another start.
  if ((position - e.start) + length > static_cast<int64_t>(count_ - i) * block_) return nullptr;
  // Load the following blocks in place.
  const bool whole = LoadFollowing(
      entries_, count_, i, need, block_, [](int) { return true; },
      [this, sheet](int, int64_t at, char* to, uint32_t n) { return Read(sheet, static_cast<uint32_t>(at), to, n); },
      [](int) {});
  return whole ? p : nullptr;
}

char* TRecordBuffer::GetData(uint32_t position, int sheet) {
  // The upper limit keeps position + 4 within 32 bits.
  if (position < 4 || position > 0xFFFFFF00u) return nullptr;
  if (!buffer_ && !Allocate(0, storage_, length_)) return nullptr;
  if (!buffer_ || count_ == 0) return nullptr;
  bool bad = false;
  for (int i = 0; i < count_; ++i) {
    Entry& e = entries_[i];
    // A record whose first four bytes reach the end of the block is left to the miss below, which
    // can start a block closer to it.
    if (e.start == kEmpty || e.start > position || int64_t{position} + 4 >= int64_t{e.start} + block_) continue;
    if (position + 4 > e.end) {
      if (e.end - e.start >= block_) continue;
      int got = Read(sheet, e.end, e.data + (e.end - e.start), block_ - (e.end - e.start));
      if (got <= 0) continue;
      e.end += static_cast<uint32_t>(got);
      if (position + 4 > e.end) continue;
    }
    // The block after the last one used is the next to be replaced, so the one just found survives
    // the next miss if there is more than one.
    next_ = i + 1 < count_ ? i + 1 : 0;
    char* p = Complete(i, position, sheet, &bad);
    if (p || bad) return p;
    break;
  }
  // Miss: the slot in turn.
  const int slot = next_ < count_ ? next_ : 0;
  Entry& e = entries_[slot];
  uint32_t start = position - position % block_;
  // The slot already holds that very block and it did not suffice, so the new one starts nearer
  // the record: for position 0x12345 at 0x12300 instead of 0x10000. The test needs the old start
  // and must come before the entry is emptied.
  if (e.start == start) start = position & ~0xFFu;
  // For position 0x1FFF8 in a block from 0x10000, only 8 bytes would remain, so the start moves to
  // 0x1FFF0.
  if (int64_t{start} + block_ - position < 16) start = position & ~0xFu;
  e.start = kEmpty;
  e.end = 0;
  int got = Read(sheet, start, e.data, block_);
  // Graphics move the turn on even after a failed read, semantics only once the record is
  // complete.
  if (stream_ == kStreamDraw) next_ = slot + 1 < count_ ? slot + 1 : 0;
  if (got <= 0 || int64_t{start} + got <= position) return nullptr;
  e.start = start;
  e.end = start + static_cast<uint32_t>(got);
  char* p = Complete(slot, position, sheet, &bad);
  if (p) {
    if (stream_ == kStreamSemn) next_ = slot + 1 < count_ ? slot + 1 : 0;
    return p;
  }
  if (bad || stream_ == kStreamDraw || slot == 0) return nullptr;
  // The semantics cache tries once more from slot 0.
  entries_[0].start = kEmpty;
  entries_[0].end = 0;
  start = position & ~0xFu;
  got = Read(sheet, start, entries_[0].data, block_);
  if (got <= 0 || int64_t{start} + got <= position) return nullptr;
  entries_[0].start = start;
  entries_[0].end = start + static_cast<uint32_t>(got);
  p = Complete(0, position, sheet, &bad);
  // The record lies at the front of the buffer, so the next miss starts behind slot 0 when there
  // is another slot.
  if (p) next_ = count_ > 1 ? 1 : 0;
  return p;
}

int TRecordBuffer::Update(uint32_t position, const char* record, int sheet) {
  if (!record || position < 4) return 0;
  // Up to 8 bytes of the record are looked at, as the long form keeps its length in the second
  // four.
  const int64_t length = RecordLength(record, 8);
  if (length <= 0) return 0;
  if (storage_) storage_->StoreServerRecord(sheet, stream_, position, record, length);
  RaiseLength(int64_t{position} + length);
  if (!buffer_) return 0;
  for (int i = 0; i < count_; ++i) {
    Entry& e = entries_[i];
    if (e.start == kEmpty || e.start > position || int64_t{position} + 8 > e.end) continue;
    const int64_t old = RecordLength(e.data + (position - e.start), int64_t{e.end} - position);
    if (old >= length && int64_t{position} + length <= e.end) {
      std::memcpy(e.data + (position - e.start), record, static_cast<size_t>(length));
      return 1;
    }
    break;
  }
  for (int i = 0; i < count_; ++i) {
    Entry& e = entries_[i];
    // Unlike the metric cache, this one does not append a new record to a loaded block. Every
    // block touching the record is dropped and read again by a later GetData.
    if (e.start != kEmpty && int64_t{e.start} <= int64_t{position} + length &&
        int64_t{position} < int64_t{e.start} + block_) {
      e.start = kEmpty;
      e.end = 0;
    }
  }
  return 0;
}

int TRecordBuffer::HotLoad(int sheet) {
  const int64_t length = length_;
  // Up to 8 bytes there is no record; ClearList cuts the semantics file to that size.
  if (length < 9) return 1;
  if (!buffer_) return 0;
  const uint64_t n = CeilDiv(static_cast<uint64_t>(length), block_);
  if (n > static_cast<uint64_t>(count_)) return 0;
  for (uint64_t i = 0; i < n; ++i) {
    Entry& e = entries_[i];
    const uint32_t at = static_cast<uint32_t>(i * block_);
    if (e.start == at && e.end == at + block_) continue;
    e.start = kEmpty;
    e.end = 0;
    int got = Read(sheet, at, e.data, block_);
    if (got <= 0) return 0;
    e.start = at;
    e.end = at + static_cast<uint32_t>(got);
  }
  return entries_[n - 1].end >= length ? 1 : 0;
}

void TRecordBuffer::Clear() { EmptyAll(); }

void TRecordBuffer::Free() {
  FreeBuffer();
  EmptyAll();
}

// ---- Sheet state ----------------------------------------------------------------

LISTSTACK::LISTSTACK() {
  // The four caches share the hot and keepReplaced marks of this object: a buffer replaced in one
  // while hot makes all four keep their replaced buffers. They hold its address, so it must not
  // move while they are in use.
  head.SetOwner(this);
  data.SetOwner(this);
  semn.SetOwner(this);
  draw.SetOwner(this);
}

// The sheet state owns its server cache; deleting null does nothing. The block caches free their
// own buffers afterwards, in their destructors.
LISTSTACK::~LISTSTACK() { delete serverCache; }

}  // namespace kst
