/*
 * Keeps a map in one file as a head, a descriptor and numbered blocks that four streams and the
 * Pasp data share. A stream transfer turns a byte position into an index entry, the entry into a
 * block number and the number into a file position, then goes through CodedRead or CodedWrite to
 * RawRead or RawWrite. Writes change head_ and desc_ in memory and raise dirty_; SaveDesc stores
 * both. loadState_ tells where raw transfers go: 0 the file, 1 an image in memory, -1 that image
 * while it is being saved. Open or Create comes first, then the key, then the contents of a coded
 * map.
 */
#include "vectormap/kst_sitx.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "foundation/kst_catalogue.h"
#include "foundation/kst_library.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "vectormap/kst_mapstorage.h"

namespace kst {

namespace {

// By default blocks 1 to 16 hold 16 KiB each, the next 4096 hold 128 KiB, the next 16384 hold 256
// KiB and the rest 1 MiB.
constexpr uint32_t kDefaultCount[4] = {16, 4096, 16384, 0x7FFFFFFF};
constexpr uint32_t kDefaultSize[4] = {0x4000, 0x20000, 0x40000, 0x100000};
// Index entries per stream, two bytes each: 80 + 2 * (2048 + 4096 + 1024 + 984) = 16384 bytes,
// exactly one block of the default first class.
constexpr uint32_t kDefaultCapacity[4] = {2048, 4096, 1024, 984};
constexpr uint32_t kDescFront = 80;
constexpr uint32_t kIndexGrowth = 4096;      // bytes, 2048 entries
constexpr uint32_t kMaxBlockSize = 0x4000000;  // larger class sizes are refused
constexpr uint32_t kMutexWaitMs = 7000;

// Per-stream fields of the head.
struct StreamFields {
  int64_t* length;
  uint32_t* capacity;
  uint32_t* last;
  uint32_t* used;
};

// Gives pointers into h, so a change made through them changes the head at once. Any number other
// than the first three streams yields the Draw fields, so the range has to be checked by the
// caller.
StreamFields Fields(SITXHEAD& h, int s) {
  switch (s) {
    case TSitXKst::kHead: return {&h.HeadLength, &h.HeadCapacity, &h.HeadLast, &h.HeadUsed};
    case TSitXKst::kData: return {&h.DataLength, &h.DataCapacity, &h.DataLast, &h.DataUsed};
    case TSitXKst::kSemn: return {&h.SemnLength, &h.SemnCapacity, &h.SemnLast, &h.SemnUsed};
    default: return {&h.DrawLength, &h.DrawCapacity, &h.DrawLast, &h.DrawUsed};
  }
}

void Put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// Asks for the password of a coded map through the dialog library, loaded
// for the question; its absence is reported the first time only. 1 when
// the user gave a password (UTF-16 into buffer of size bytes).
int AskPassword(const char16_t* name, char16_t* buffer, int size) {
  static std::atomic<int> reported{0};
  using Ask = int (*)(const char16_t*, char16_t*, int);
  HINSTANCE library = 0;
  // exchange hands 0 to the first caller alone, so just that call passes 1, even when several
  // threads ask together.
  auto ask = reinterpret_cast<Ask>(
      LoadMapLibrary(u"DORVEX64.DLL", library, u"scnGetMapPassword", reported.exchange(1) == 0 ? 1 : 0));
  if (!ask) return 0;
  int given = ask(name, buffer, size) != 0 ? 1 : 0;
  // size counts bytes: for 160 bytes the last character is buffer[79]. Setting it to 0 ends the
  // text even if the whole buffer was filled.
  buffer[size / 2 - 1] = 0;
  xwFreeLibrary(library);
  return given;
}

}  // namespace

// length counts bytes of UTF-16: 10 means 5 characters, and more than 64 is cut to 32 characters
// to fit the buffer. The KeyCheck of a coded map comes from this key, so a change to the steps,
// their order or the shifts would make existing coded maps refuse their passwords.
void SitxPasswordKey(const char16_t* password, int length, uint8_t key[32]) {
  uint8_t buffer[64] = {};
  int chars = length > 64 ? 32 : length / 2;
  for (int i = 0; i < chars && password; ++i) {
    buffer[2 * i] = static_cast<uint8_t>(password[i]);
    buffer[2 * i + 1] = static_cast<uint8_t>(password[i] >> 8);
  }
  TDataCoder coder;
  coder.SetKey(buffer, 16, 1);
  coder.Code(buffer + 16, 16);
  TDataCoder::ShiftKey(buffer, 32, 11);
  coder.SetKey(buffer, 32, 1);
  coder.Code(buffer, 32);
  TDataCoder::ShiftKey(buffer, 32, 23);
  std::memcpy(key, buffer, 32);
}

TSitXKst::TSitXKst() { DefaultHead(); }

TSitXKst::~TSitXKst() { Close(); }

// Keeps Coded and KeyCheck over the reset, so that clearing a coded map leaves it coded under the
// same key.
void TSitXKst::DefaultHead() {
  uint32_t coded = head_.Coded, check = head_.KeyCheck;
  std::memset(&head_, 0, sizeof head_);
  head_.Coded = coded;
  head_.KeyCheck = check;
  head_.Signature = kSitxSignature;
  head_.Version = kSitxVersion;
  head_.FirstBlock = kSitxFirstBlock;
  head_.FileLength = kSitxFirstBlock;
  // The loop walks eight adjacent fields, so counts and sizes must stay alternating and without
  // gaps in SITXHEAD.
  uint32_t* table = &head_.ClassCount0;  // count and size of each class in turn
  for (int i = 0; i < 4; ++i) {
    table[2 * i] = kDefaultCount[i];
    table[2 * i + 1] = kDefaultSize[i];
    *Fields(head_, i).capacity = kDefaultCapacity[i];
  }
}

// A size of 0 in a stored head stands for the default. This must run before a position is worked
// out, as MapPosition divides by the sizes.
void TSitXKst::ApplyDefaultSizes() {
  uint32_t* sizes[4] = {&head_.ClassSize0, &head_.ClassSize1, &head_.ClassSize2, &head_.ClassSize3};
  for (int i = 0; i < 4; ++i)
    if (*sizes[i] == 0) *sizes[i] = kDefaultSize[i];
}

void TSitXKst::Report(int code) {
  error_ = code;
  std::string name = Utf16ToAnsi(name_);
  ErrorMessage(code, name.c_str());
}

// ---- Blocks -----------------------------------------------------------------

int64_t TSitXKst::BlockPosition(uint32_t n) const {
  // Blocks count from 1. With the default classes block 18 has k = 17; the 16 blocks of the first
  // class are passed, k becomes 1, and the block starts at FirstBlock + 16 * 0x4000 + 0x20000.
  // Number 0 means no block and must be sorted out by the caller.
  const int64_t c[4] = {head_.ClassCount0, head_.ClassCount1, head_.ClassCount2, head_.ClassCount3};
  const int64_t s[4] = {head_.ClassSize0, head_.ClassSize1, head_.ClassSize2, head_.ClassSize3};
  int64_t at = head_.FirstBlock;
  int64_t k = static_cast<int64_t>(n) - 1;
  for (int i = 0; i < 3; ++i) {
    if (k < c[i]) return at + k * s[i];
    at += c[i] * s[i];
    k -= c[i];
  }
  return at + k * s[3];
}

// The class borders must agree with those of BlockPosition and ClassOf. By default block 16 is the
// last of 0x4000 bytes and block 17 the first of 0x20000.
uint32_t TSitXKst::BlockSize(uint32_t n) const {
  const uint64_t c0 = head_.ClassCount0, c1 = head_.ClassCount1, c2 = head_.ClassCount2;
  if (n <= c0) return head_.ClassSize0;
  if (n - c0 <= c1) return head_.ClassSize1;
  if (n - c0 - c1 <= c2) return head_.ClassSize2;
  return head_.ClassSize3;
}

static int ClassOf(const SITXHEAD& h, uint32_t n) {
  const uint64_t c0 = h.ClassCount0, c1 = h.ClassCount1, c2 = h.ClassCount2;
  if (n <= c0) return 0;
  if (n - c0 <= c1) return 1;
  if (n - c0 - c1 <= c2) return 2;
  return 3;
}

// Takes the number after LastBlock, or gives 0 when the numbers have run out. ReallocIndex and
// Commit hold section_ while SaveDesc calls this method, so the lock must let the same thread
// enter again.
uint32_t TSitXKst::GetFreeBlockNumber() {
  CriticalLock hold(section_);
  if (head_.LastBlock == 0xFFFFFFFFu) return 0;
  ++dirty_;
  return ++head_.LastBlock;
}

// Turns position p into an index entry and an offset in its block; b holds the bytes stored in
// each block class. Block numbers grow as blocks are added, so the blocks of a stream run through
// the classes in order. With default sizes and b = {32768, 262144, 0, 0}, position 200000 leaves q
// = 167232 after two small blocks: entry 2 + 1 = 3, offset 36160.
void TSitXKst::MapPosition(const uint32_t* b, int64_t p, uint32_t* entry, uint32_t* offset) const {
  const int64_t s0 = head_.ClassSize0, s1 = head_.ClassSize1, s2 = head_.ClassSize2, s3 = head_.ClassSize3;
  // Equality belongs here so that an append finds a partly filled last block: with b[0] = 20000,
  // position 20000 is entry 1, offset 3616. If the block is full, the result is the next entry at
  // offset 0.
  if (p <= b[0]) {
    *entry = static_cast<uint32_t>(p / s0);
    *offset = static_cast<uint32_t>(p % s0);
    return;
  }
  int64_t q = p - b[0];
  int64_t k = b[0] / s0;
  if (q <= b[1]) {
    *entry = static_cast<uint32_t>(k + q / s1);
    *offset = static_cast<uint32_t>(q % s1);
    return;
  }
  q -= b[1];
  k += b[1] / s1;
  if (q <= b[2]) {
    *entry = static_cast<uint32_t>(k + q / s2);
    *offset = static_cast<uint32_t>(q % s2);
    return;
  }
  k += b[2] / s2;
  q -= b[2];
  *entry = static_cast<uint32_t>(k + q / s3);
  *offset = static_cast<uint32_t>(q % s3);
}

// Each stream has four 32-bit counters, starting at byte 16, so those of stream 3 end at byte 80,
// where the index tables begin. The pointer leads into desc_ and is void once ReallocIndex has
// swapped the vector.
uint32_t* TSitXKst::ClassCounters(int stream) {
  return reinterpret_cast<uint32_t*>(desc_.data() + 16 + 16 * stream);
}

uint32_t TSitXKst::IndexCapacity(int stream) const {
  SITXHEAD& h = const_cast<SITXHEAD&>(head_);
  return *Fields(h, stream).capacity;
}

// The tables lie one behind another, so a start depends on the capacities before it: by default
// stream 2 starts at 80 + 2 * (2048 + 4096) = 12368.
static uint32_t IndexOffset(const SITXHEAD& head, int stream) {
  SITXHEAD& h = const_cast<SITXHEAD&>(head);
  uint32_t at = kDescFront;
  for (int s = 0; s < stream; ++s) at += 2 * *Fields(h, s).capacity;
  return at;
}

// The answer 0 means no block: the entry lies past the last one in use, or its number is beyond
// LastBlock. Reads end there, while WriteStream takes a new block.
uint32_t TSitXKst::GetBlockNumberByIndex(int stream, uint32_t entry) const {
  SITXHEAD& h = const_cast<SITXHEAD&>(head_);
  StreamFields f = Fields(h, stream);
  if (desc_.empty() || entry > *f.last || entry >= *f.capacity) return 0;
  uint16_t v;
  std::memcpy(&v, desc_.data() + IndexOffset(head_, stream) + 2 * entry, 2);
  return v > head_.LastBlock ? 0 : v;
}

// Adds 2048 entries to one table and moves the tables behind it up. IndexOffset works from the
// capacities in the head, so the capacity may change only after the copying is done.
int TSitXKst::ReallocIndex(int stream) {
  CriticalLock hold(section_);
  if (desc_.empty()) return 0;
  StreamFields f = Fields(head_, stream);
  std::vector<uint8_t> grown(desc_.size() + kIndexGrowth, 0);
  std::memcpy(grown.data(), desc_.data(), kDescFront);
  uint32_t to = kDescFront;
  for (int s = 0; s < 4; ++s) {
    StreamFields g = Fields(head_, s);
    uint32_t from = IndexOffset(head_, s);
    // Only entries in use are copied; the remaining ones stay 0, which means no block.
    uint32_t keep = std::min(*g.last + 1, *g.capacity);
    std::memcpy(grown.data() + to, desc_.data() + from, 2 * keep);
    to += 2 * *g.capacity + (s == stream ? kIndexGrowth : 0);
  }
  Put32(grown.data(), kSitxDescSignature);
  Put32(grown.data() + 4, static_cast<uint32_t>(grown.size()));
  Put32(grown.data() + 8, 0x0000F800);
  desc_.swap(grown);
  *f.capacity += kIndexGrowth / 2;
  if (!SaveDesc()) return 0;
  dirty_ = 0;
  return 1;
}

// An entry has 16 bits, hence the limit of 65535. Each turn of the loop adds 2048 entries: entry
// 5000 in a table of 2048 takes two turns, to 6144.
uint32_t TSitXKst::SetBlockNumberForIndex(int stream, uint32_t entry, uint32_t number) {
  if (number > 0xFFFF) return 0;
  while (entry >= *Fields(head_, stream).capacity)
    if (!ReallocIndex(stream)) return 0;
  uint16_t v = static_cast<uint16_t>(number);
  std::memcpy(desc_.data() + IndexOffset(head_, stream) + 2 * entry, &v, 2);
  ++dirty_;
  return v;
}

// ---- File transfers ------------------------------------------------------------

int TSitXKst::LockFile() {
  // An abandoned mutex is owned all the same; its former holder ended without releasing it. After
  // 7 seconds the wait gives -1, and RawRead and RawWrite then transfer nothing.
  WaitResult r = mutex_.Wait(kMutexWaitMs);
  if (r == WaitResult::kSignaled || r == WaitResult::kAbandoned) return 1;
  return r == WaitResult::kTimeout ? -1 : 0;
}

void TSitXKst::UnLockFile() { mutex_.Release(); }

int TSitXKst::RawRead(int64_t position, void* buffer, size_t length) {
  if (position < 0) return 0;
  // State -1 reads from the image too. A read across the end of the image is cut short, and one
  // that starts beyond it gives 0.
  if (loadState_ != 0) {
    if (static_cast<uint64_t>(position) >= image_.size()) return 0;
    size_t n = std::min(length, image_.size() - static_cast<size_t>(position));
    std::memcpy(buffer, image_.data() + position, n);
    return static_cast<int>(n);
  }
  if (!file_ || LockFile() != 1) return 0;
  size_t done = 0;
  ReadFileAt(file_, static_cast<uint64_t>(position), buffer, length, &done);
  UnLockFile();
  return static_cast<int>(done);
}

// Returns the bytes written and raises FileLength when they reach past it. A write that would take
// the image over kSitxImageLimit first sends the image to disk through LeaveMemory and then goes
// on into the file.
int TSitXKst::RawWrite(int64_t position, const void* data, size_t length) {
  if (position < 0) return 0;
  int64_t end = position + static_cast<int64_t>(length);
  if (loadState_ != 0) {
    if (end <= kSitxImageLimit) {
      if (image_.size() < static_cast<size_t>(end)) image_.resize(static_cast<size_t>(end), 0);
      std::memcpy(image_.data() + position, data, length);
      if (end > head_.FileLength) head_.FileLength = end;
      return static_cast<int>(length);
    }
    // In state -1 LeaveMemory is already at work and must not be entered again, so the write is
    // refused.
    if (loadState_ == -1 || !LeaveMemory()) return 0;
  }
  if (!file_ || LockFile() != 1) return 0;
  size_t done = 0;
  WriteFileAt(file_, static_cast<uint64_t>(position), data, length, &done);
  UnLockFile();
  int64_t reached = position + static_cast<int64_t>(done);
  if (reached > head_.FileLength) head_.FileLength = reached;
  return static_cast<int>(done);
}

// Coding works on whole units aligned to file positions, so each unit touched is read in full,
// decoded and then cut to the part asked for. A unit that cannot be read whole ends the transfer,
// and the result counts the bytes copied so far.
int TSitXKst::CodedRead(int64_t position, void* buffer, int length) {
  if (!head_.Coded) return RawRead(position, buffer, static_cast<size_t>(length));
  uint8_t unit[kSitxCodingUnit];
  uint8_t* out = static_cast<uint8_t*>(buffer);
  int total = 0;
  while (total < length) {
    int64_t at = position + total;
    int64_t start = at - at % kSitxCodingUnit;
    if (RawRead(start, unit, kSitxCodingUnit) != static_cast<int>(kSitxCodingUnit)) break;
    coder_.DeCode(unit, kSitxCodingUnit);
    int skip = static_cast<int>(at - start);
    int n = std::min<int>(kSitxCodingUnit - skip, length - total);
    std::memcpy(out + total, unit + skip, n);
    total += n;
  }
  return total;
}

int TSitXKst::CodedWrite(int64_t position, const void* data, int length) {
  // A read-only map compares this counter in Adjust to learn that the file has changed. It reaches
  // the file with the next SaveHead.
  ++head_.WriteCounter;
  if (!head_.Coded) return RawWrite(position, data, static_cast<size_t>(length));
  uint8_t unit[kSitxCodingUnit];
  const uint8_t* in = static_cast<const uint8_t*>(data);
  int total = 0;
  while (total < length) {
    int64_t at = position + total;
    int64_t start = at - at % kSitxCodingUnit;
    int skip = static_cast<int>(at - start);
    int n = std::min<int>(kSitxCodingUnit - skip, length - total);
    // A unit written in part must keep its other bytes, so it is read and decoded first. Where the
    // file does not yet hold the whole unit, 0x7F fills the rest, and a full unit is written that
    // CodedRead can take later.
    if (skip != 0 || n != static_cast<int>(kSitxCodingUnit)) {
      if (RawRead(start, unit, kSitxCodingUnit) == static_cast<int>(kSitxCodingUnit))
        coder_.DeCode(unit, kSitxCodingUnit);
      else
        std::memset(unit, 0x7F, sizeof unit);
    }
    std::memcpy(unit + skip, in + total, n);
    coder_.Code(unit, kSitxCodingUnit);
    if (RawWrite(start, unit, kSitxCodingUnit) != static_cast<int>(kSitxCodingUnit)) break;
    total += n;
  }
  return total;
}

int TSitXKst::ReadBinaryFile(int64_t position, void* buffer, int length) {
  if (!buffer || length <= 0) return 0;
  return RawRead(position, buffer, static_cast<size_t>(length));
}

// ---- Streams -----------------------------------------------------------------

int TSitXKst::ReadStream(int stream, int64_t position, void* buffer, int length) {
  if (stream < 0 || stream > 3 || !buffer || length <= 0 || position < 0 || desc_.empty()) return 0;
  StreamFields f = Fields(head_, stream);
  if (position >= *f.length) return 0;
  uint32_t k, o;
  MapPosition(ClassCounters(stream), position, &k, &o);
  uint8_t* out = static_cast<uint8_t*>(buffer);
  int total = 0;
  while (total < length) {
    uint32_t number = GetBlockNumberByIndex(stream, k);
    if (number == 0) break;
    // Blocks before the last count as full, the last one holds just the used bytes. With 3616
    // bytes used, a read of 100 bytes at offset 3600 gets 16 and then ends, as the next entry has
    // no block.
    uint32_t readable = k == *f.last ? *f.used : BlockSize(number);
    if (readable > BlockSize(number)) readable = BlockSize(number);
    if (o >= readable) break;
    int n = static_cast<int>(std::min<int64_t>(readable - o, length - total));
    int got = CodedRead(BlockPosition(number) + o, out + total, n);
    total += got;
    if (got < n) break;
    ++k;
    o = 0;
  }
  return total;
}

int TSitXKst::WriteStream(int stream, int64_t position, const void* data, int length) {
  if (stream < 0 || stream > 3 || !IsActive() || !data || length <= 0 || readOnly_ || position < 0 || desc_.empty())
    return 0;
  StreamFields f = Fields(head_, stream);
  // The Head stream refuses a position past its end; the other streams fill the gap first. Each
  // nested call starts exactly at the current length, so the nesting goes one level deep.
  if (position > *f.length) {
    if (stream == kHead) return 0;
    // The gap is written as zero bytes: no stale bytes of the file become
    // part of the stream.
    static const uint8_t kZero[1024] = {};
    while (*f.length < position) {
      int piece = static_cast<int>(std::min<int64_t>(1024, position - *f.length));
      if (WriteStream(stream, *f.length, kZero, piece) != piece) return 0;
    }
  }
  uint32_t k, o;
  MapPosition(ClassCounters(stream), position, &k, &o);
  const uint8_t* in = static_cast<const uint8_t*>(data);
  bool empty = *f.length == 0;
  int total = 0;
  while (total < length) {
    uint32_t number = GetBlockNumberByIndex(stream, k);
    bool fresh = number == 0;
    if (fresh) {
      number = GetFreeBlockNumber();
      // The number has to fit a 16-bit index entry; beyond that the write ends with the count
      // reached so far.
      if (number == 0 || number > 0xFFFF) return total;
    }
    uint32_t size = BlockSize(number);
    if (o >= size) {
      ++k;
      o -= size;
      continue;
    }
    int n = static_cast<int>(std::min<int64_t>(size - o, length - total));
    if (fresh && !SetBlockNumberForIndex(stream, k, number)) return total;
    int wrote = CodedWrite(BlockPosition(number) + o, in + total, n);
    if (wrote <= 0) return total;
    // Only bytes past the old end count as growth. With a length of 20000, 100 bytes written at
    // 19950 end at 20050 and add 50 to the length and to the counter of the block's class.
    int64_t end = position + total + wrote;
    if (end > *f.length) {
      int64_t growth = end - *f.length;
      int cls = ClassOf(head_, number);
      // Taken afresh: growing the index above replaces the descriptor.
      uint32_t* counters = ClassCounters(stream);
      // MapPosition reads the first three counters of a stream, so these must stay exact byte
      // counts.
      if (cls < 3)
        counters[cls] += static_cast<uint32_t>(growth);
      else
        counters[3] = number - 20496u <= 0xFFFF ? number - 20496u : counters[3];
      *f.length = end;
      ++dirty_;
    }
    // last and used describe the end of the stream. A new last block sets used to the end of this
    // write, while a write inside the current last block can only raise it.
    if (k > *f.last || empty) {
      empty = false;
      *f.last = k;
      *f.used = o + static_cast<uint32_t>(wrote);
      ++dirty_;
    } else if (k == *f.last && o + static_cast<uint32_t>(wrote) > *f.used) {
      *f.used = o + static_cast<uint32_t>(wrote);
      ++dirty_;
    }
    total += wrote;
    if (wrote < n) break;
    ++k;
    o = 0;
  }
  return total;
}

int TSitXKst::ReadPasp(int64_t position, void* buffer, int length) {
  // Pasp data have no index table: up to 16 block numbers and the class counters stand in the head
  // itself, and MapPosition serves them as it does the streams.
  if (!buffer || length <= 0 || position < 0 || position >= head_.PaspLength) return 0;
  uint32_t k, o;
  MapPosition(head_.PaspClass, position, &k, &o);
  uint8_t* out = static_cast<uint8_t*>(buffer);
  int total = 0;
  int64_t at = position;
  while (total < length && k < 16 && at < head_.PaspLength) {
    uint32_t number = head_.PaspBlocks[k];
    if (number == 0 || number > head_.LastBlock) break;
    uint32_t size = BlockSize(number);
    int n = static_cast<int>(std::min<int64_t>({static_cast<int64_t>(size - o), length - total, head_.PaspLength - at}));
    if (n <= 0) break;
    int got = CodedRead(BlockPosition(number) + o, out + total, n);
    total += got;
    at += got;
    if (got < n) break;
    ++k;
    o = 0;
  }
  return total;
}

int TSitXKst::WritePasp(int64_t position, const void* data, int length) {
  if (!IsActive() || !data || length <= 0 || readOnly_ || position < 0) return 0;
  if (position > head_.PaspLength) {
    static const uint8_t kZero[1024] = {};
    while (head_.PaspLength < position) {
      int piece = static_cast<int>(std::min<int64_t>(1024, position - head_.PaspLength));
      if (WritePasp(head_.PaspLength, kZero, piece) != piece) return 0;
    }
  }
  uint32_t k, o;
  MapPosition(head_.PaspClass, position, &k, &o);
  const uint8_t* in = static_cast<const uint8_t*>(data);
  int total = 0;
  bool grew = false;
  while (total < length) {
    // The head has room for 16 block numbers, so a write that needs another block ends short and
    // returns what was stored.
    if (k >= 16) break;
    uint32_t number = head_.PaspBlocks[k];
    if (number > head_.LastBlock) number = 0;
    if (number == 0) {
      number = GetFreeBlockNumber();
      if (number == 0) break;
      head_.PaspBlocks[k] = number;
      grew = true;
    }
    uint32_t size = BlockSize(number);
    int n = static_cast<int>(std::min<int64_t>(size - o, length - total));
    int wrote = CodedWrite(BlockPosition(number) + o, in + total, n);
    if (wrote <= 0) break;
    int64_t end = position + total + wrote;
    if (end > head_.PaspLength) {
      head_.PaspClass[ClassOf(head_, number)] += static_cast<uint32_t>(end - head_.PaspLength);
      head_.PaspLength = static_cast<uint32_t>(end);
      grew = true;
    }
    total += wrote;
    if (wrote < n) break;
    ++k;
    o = 0;
  }
  // A new block has already raised dirty_ through GetFreeBlockNumber. The head is therefore
  // written at once only when the data grew inside a block they had and nothing else was waiting;
  // otherwise the next SaveDesc carries it.
  if (grew && dirty_ == 0) SaveHead();
  else if (grew) ++dirty_;
  return total;
}

// ---- Head and descriptor ---------------------------------------------------------

int TSitXKst::SaveHead() {
  // The head goes to position 0 uncoded, as the descriptor does, because Open reads both before a
  // key is known.
  if (readOnly_ || !IsActive()) return 0;
  return RawWrite(0, &head_, sizeof head_) == static_cast<int>(sizeof head_) ? 1 : 0;
}

int TSitXKst::SaveDesc() {
  if (desc_.empty() || readOnly_) return 0;
  size_t done = 0;
  // The descriptor may take up to four blocks, and missing ones are added on the way. Grown from
  // 16384 to 20480 bytes, it fills its first block of 16384 and puts 4096 bytes into a second. The
  // head follows last, so that it names blocks already written.
  for (int slot = 0; slot < 4 && done < desc_.size(); ++slot) {
    uint32_t number = head_.DescBlocks[slot];
    if (number == 0 || number > head_.LastBlock) {
      number = GetFreeBlockNumber();
      if (number == 0) break;
      head_.DescBlocks[slot] = number;
    }
    size_t n = std::min<size_t>(BlockSize(number), desc_.size() - done);
    if (RawWrite(BlockPosition(number), desc_.data() + done, n) != static_cast<int>(n)) {
      Report(60004);
      return 0;
    }
    done += n;
  }
  if (done < desc_.size()) {
    Report(60004);
    return 0;
  }
  head_.DescLength = static_cast<uint32_t>(desc_.size());
  if (!SaveHead()) return 0;
  // Taking a block raises dirty_ again, so it is cleared only after both parts are written.
  dirty_ = 0;
  return 1;
}

int TSitXKst::ReadDescriptor() {
  // Every count of the head is checked against the file before use.
  const uint32_t sizes[4] = {head_.ClassSize0, head_.ClassSize1, head_.ClassSize2, head_.ClassSize3};
  // With FirstBlock and the block sizes made of whole units, no coded unit lies across two blocks.
  // Otherwise CodedWrite would recode bytes of a neighbouring block.
  for (uint32_t s : sizes)
    if (s % kSitxCodingUnit != 0 || s > kMaxBlockSize) return error_ = 60005, 0;
  if (head_.FirstBlock < sizeof(SITXHEAD) || head_.FirstBlock % kSitxCodingUnit != 0) return error_ = 60005, 0;
  if (head_.DescLength <= 4096 || head_.DescLength > 4u * kMaxBlockSize) return error_ = 60005, 0;
  uint64_t capacities = 0;
  for (int s = 0; s < 4; ++s) {
    StreamFields f = Fields(head_, s);
    capacities += *f.capacity;
    // last is an index entry and must lie below the capacity; the 1 lets a stream with capacity 0
    // have last 0.
    if (*f.length < 0 || *f.last >= std::max<uint32_t>(*f.capacity, 1)) return error_ = 60005, 0;
  }
  if (kDescFront + 2 * capacities > head_.DescLength) return error_ = 60005, 0;
  uint64_t pasp = 0;
  for (uint32_t c : head_.PaspClass) pasp += c;
  // MapPosition places Pasp data by these counters, so their sum has to match the length.
  if (pasp != head_.PaspLength) return error_ = 60005, 0;
  std::vector<uint8_t> desc;
  try {
    desc.assign(head_.DescLength + 64, 0);
  } catch (const std::bad_alloc&) {
    return error_ = 60001, 0;
  }
  size_t done = 0;
  for (int slot = 0; slot < 4 && done < head_.DescLength; ++slot) {
    uint32_t number = head_.DescBlocks[slot];
    if (number == 0 || number > head_.LastBlock) break;
    size_t n = std::min<size_t>(BlockSize(number), head_.DescLength - done);
    if (RawRead(BlockPosition(number), desc.data() + done, n) != static_cast<int>(n)) return error_ = 60003, 0;
    done += n;
  }
  uint32_t signature;
  std::memcpy(&signature, desc.data(), 4);
  if (done < head_.DescLength || signature != kSitxDescSignature) return error_ = 60005, 0;
  desc.resize(head_.DescLength);
  // desc_ is replaced only after the checks have passed; a refusal leaves the old descriptor in
  // place.
  desc_.swap(desc);
  // The head stream is never written past its end, so its blocks hold the
  // whole of it; a longer stored length is damage, and the object count
  // taken from it follows the records that are there.
  head_.HeadLength = std::min(head_.HeadLength, HeldBytes(kHead));
  return 1;
}

// Adds up full blocks and the used part of the last one: with last 1, used 3616 and blocks of
// 16384 bytes the result is 20000. A missing block ends the sum early.
int64_t TSitXKst::HeldBytes(int stream) const {
  SITXHEAD& h = const_cast<SITXHEAD&>(head_);
  StreamFields f = Fields(h, stream);
  int64_t held = 0;
  for (uint32_t k = 0; k <= *f.last; ++k) {
    uint32_t number = GetBlockNumberByIndex(stream, k);
    if (number == 0) break;
    held += k == *f.last ? std::min(*f.used, BlockSize(number)) : BlockSize(number);
  }
  return held;
}

// ---- Open, create, close ----------------------------------------------------------

int TSitXKst::Open(const char16_t* name, uint32_t mode) {
  Close();
  if (!name || !*name) return error_ = 60006, 0;
  name_ = name;
  uint32_t access = mode == 0 ? kAccessReadWrite : (mode & kAccessReadWrite);
  if (access == 0) access = kAccessReadWrite;
  readOnly_ = true;
  // A writer lets others read but not write, so a second writer fails here. The map is then opened
  // read-only and Open still returns 1; a caller that means to write must check for that.
  file_ = (access & kAccessWrite) ? OpenFile(name_, access, kShareRead, kOpenExisting) : 0;
  if (file_) {
    readOnly_ = false;
  } else {
    file_ = OpenFile(name_, kAccessRead, kShareReadWrite, kOpenExisting);
    if (!file_) {
      Report(60006);
      return 0;
    }
  }
  SITXHEAD head;
  size_t done = 0;
  int code = 0;
  if (!ReadFileAt(file_, 0, &head, sizeof head, &done) || done != sizeof head) {
    code = 60003;
  } else if (head.Signature != kSitxSignature || head.Version != kSitxVersion) {
    code = 60005;
  } else {
    head_ = head;
    ApplyDefaultSizes();
    if (!ReadDescriptor()) code = 60003;
  }
  if (code) {
    // ReadDescriptor leaves its own code in error_: 60005 is kept, while 60001 becomes 60003.
    // Report overwrites error_, so kind is stored after it.
    int kind = error_ == 60005 || code == 60005 ? 60005 : code;
    CloseFile(file_);
    file_ = 0;
    readOnly_ = true;
    desc_.clear();
    DefaultHead();
    Report(60003);
    error_ = kind;
    return 0;
  }
  error_ = 0;
  return 1;
}

// A refused password gives 60050, which is not 0, so callers must compare the result with 1. The
// -1 of SetAccess, for an empty map just coded, counts as success.
int TSitXKst::Open(const char16_t* name, uint32_t mode, const char16_t* password, int passwordLength, HMAP document) {
  if (!Open(name, mode)) return 0;
  if (SetAccess(name, password, passwordLength, document, nullptr) == 0) {
    Close();
    Report(60050);
    return 60050;
  }
  return 1;
}

int TSitXKst::Create(const char16_t* name, const char16_t* password, int passwordLength, int* error,
                     TMapStorage* source) {
  Close();
  if (error) *error = 0;
  if (!name || !*name) {
    if (error) *error = 60011;
    return error_ = 60011, 0;
  }
  name_ = name;
  // DefaultHead keeps these two fields, so without the reset a coded map opened earlier in this
  // object would pass its coding on.
  head_.Coded = 0;
  head_.KeyCheck = 0;
  file_ = OpenFile(name_, kAccessReadWrite, kShareRead, kCreateAlways);
  if (!file_) {
    if (error) *error = 60011;
    return error_ = 60011, 0;
  }
  readOnly_ = false;
  // The new map is built in memory. Its file stays empty until LeaveMemory runs, through Save,
  // Close, SetLoadState(0) or a write over the image limit.
  loadState_ = 1;
  image_.clear();
  if (!ClearList(error)) {
    CloseFile(file_);
    file_ = 0;
    loadState_ = 0;
    DeleteFile(name_);
    if (error && *error == 0) *error = 60011;
    return 0;
  }
  uint8_t key[32];
  if (source && source->IsSitXActive() && source->GetSitX()->GetBinAccess(key, 32)) {
    // A map made from a coded map keeps its key unless a password is given.
    coder_.SetKey(key, 32, 1);
    head_.Coded = 1;
    head_.KeyCheck = coder_.CheckCode(nullptr, 0);
  }
  if (password && passwordLength > 0 && password[0]) SetAccess(name, password, passwordLength, 0, source);
  return 1;
}

int TSitXKst::LoadData(const char16_t* existing, const char16_t* newName, int move) {
  // readOnly_ is tested before Close sets it to true, so this object must have a map open for
  // writing when it is called.
  if (readOnly_ || !existing || !*existing || !newName || !*newName) return 0;
  Close();
  if (move) {
    // The probe shows that the source can be opened before the file at newName is deleted. If the
    // move fails, a copy is tried instead.
    HANDLE probe = OpenFile(existing, kAccessRead, kShareReadWrite, kOpenExisting);
    if (probe) {
      CloseFile(probe);
      DeleteFile(newName);
    }
    if (MoveFile(existing, newName, kMoveReplaceExisting | kMoveCopyAllowed | kMoveWriteThrough))
      return Open(newName, 0);
  }
  bool copied = CopyFile(existing, newName, false);
  return Open(newName, 0) ? (copied ? 1 : 0) : 0;
}

int TSitXKst::ClearList(int* error) {
  if (readOnly_ || !IsActive()) {
    if (error) *error = 60004;
    return error_ = 60004, 0;
  }
  CriticalLock hold(section_);
  // This also sets LastBlock and the descriptor's block numbers to 0, so SaveDesc below takes
  // blocks from number 1 again.
  DefaultHead();
  try {
    desc_.assign(kSitxDescSize, 0);
  } catch (const std::bad_alloc&) {
    Close();
    if (error) *error = 60001;
    return error_ = 60001, 0;
  }
  Put32(desc_.data(), kSitxDescSignature);
  Put32(desc_.data() + 4, kSitxDescSize);
  Put32(desc_.data() + 8, 0x0000F800);
  if (loadState_ != 0)
    image_.clear();
  else
    SetFileSize(file_, 0);
  if (!SaveDesc()) {
    if (loadState_ == 0) Close();
    if (error) *error = 60004;
    return error_ = 60004, 0;
  }
  error_ = 0;
  return 1;
}

// Returns the state before the call, also when loading fails because of the size, the lock or a
// short read. Whether the map is now in memory has to be seen from the state afterwards.
int TSitXKst::SetLoadState(int state) {
  CriticalLock hold(section_);
  int previous = loadState_;
  if (loadState_ == -1) return previous;
  if (state == 1 && loadState_ == 0) {
    if (!file_) return previous;
    int64_t size = FileSize(file_);
    if (size < 1 || size > kSitxLoadLimit) return previous;
    std::vector<uint8_t> image(static_cast<size_t>(size));
    size_t done = 0;
    if (LockFile() != 1) return previous;
    ReadFileAt(file_, 0, image.data(), image.size(), &done);
    UnLockFile();
    if (done != image.size()) return previous;
    image_.swap(image);
    loadState_ = 1;
  } else if (state == 0 && loadState_ == 1) {
    LeaveMemory();
  }
  return previous;
}

int TSitXKst::LeaveMemory() {
  if (loadState_ != 1) return loadState_ == 0 ? 1 : 0;
  // State -1 keeps the writes of SaveDesc in the image and stops RawWrite from coming back here.
  // SaveBuffer then stores the image with the new descriptor and head in it.
  loadState_ = -1;
  if (!readOnly_ && !desc_.empty()) SaveDesc();
  return SaveBuffer();
}

int TSitXKst::SaveBuffer() {
  if (loadState_ == 0) return 1;
  // Raw transfers go to the file from here on. A read-only map just drops its image.
  loadState_ = 0;
  int ok = 1;
  if (!readOnly_ && file_) {
    // The image replaces the file whole, through a temporary file, so that a
    // failed write leaves the old file as it was. Our own handle denies
    // writing to others and is closed around the replacement.
    CloseFile(file_);
    file_ = 0;
    ok = RewriteFile(name_, image_.data(), image_.size()) ? 1 : 0;
    file_ = OpenFile(name_, kAccessReadWrite, kShareRead, kOpenExisting);
    if (!ok || !file_) {
      if (!file_) readOnly_ = true;
      Report(60004);
      ok = 0;
    }
  }
  std::vector<uint8_t>().swap(image_);
  return ok;
}

int TSitXKst::Save(int force) {
  if (!IsActive()) return 0;
  // Saving a map held in memory also ends its time in memory; later transfers use the file.
  if (loadState_ == 1) return LeaveMemory();
  if (readOnly_) return 0;
  if (force || dirty_) return SaveDesc();
  return 1;
}

int TSitXKst::Commit() {
  if (!IsActive() || readOnly_) return 0;
  // -1 is returned while the map is in memory, where nothing is written, and also after a save; 1
  // means that nothing was waiting.
  if (loadState_ != 0) return -1;
  CriticalLock hold(section_);
  if (!dirty_) return 1;
  SaveDesc();
  return -1;
}

int TSitXKst::Adjust() {
  if (!file_) return 0;
  // A writer saves its changes and gets 0. A reader checks whether the file has changed and gets 1
  // when it has taken over a newer head and descriptor, after which data read earlier may be out
  // of date.
  if (loadState_ == 0 && !readOnly_) Commit();
  if (!readOnly_) return 0;
  SITXHEAD head;
  size_t done = 0;
  if (LockFile() != 1) return 0;
  bool read = ReadFileAt(file_, 0, &head, sizeof head, &done) && done == sizeof head;
  UnLockFile();
  if (!read || head.Signature != kSitxSignature || head.Version != kSitxVersion) {
    int code = read ? 60005 : 60003;
    Close();
    error_ = code;
    return 0;
  }
  if (head.WriteCounter == head_.WriteCounter && head.LastBlock == head_.LastBlock) return 0;
  SITXHEAD old = head_;
  head_ = head;
  ApplyDefaultSizes();
  if (!ReadDescriptor()) {
    // desc_ still holds the old descriptor, so the old head goes back beside it before the map is
    // closed.
    head_ = old;
    Close();
    return 0;
  }
  return 1;
}

void TSitXKst::Close() {
  // Pending changes are saved while the file, the descriptor and the image still exist. head_ and
  // name_ keep their values, so Report can name the file after Close.
  if (loadState_ == 1)
    LeaveMemory();
  else if (dirty_ && !readOnly_ && file_)
    SaveDesc();
  if (file_) CloseFile(file_);
  file_ = 0;
  std::vector<uint8_t>().swap(desc_);
  std::vector<uint8_t>().swap(image_);
  loadState_ = 0;
  readOnly_ = true;
  dirty_ = 0;
}

int TSitXKst::IsEmpty() const {
  if (!IsActive()) return 1;
  // A Head stream of up to 48 bytes counts as no content: HeadLength 48 with PaspLength 0 gives 1,
  // HeadLength 96 gives 0.
  if (head_.LastBlock > 0 && head_.HeadLength > 48) return 0;
  return head_.PaspLength == 0 ? 1 : 0;
}

// ---- Access ----------------------------------------------------------------------

int TSitXKst::SetBinAccess(const uint8_t* key) {
  if (!key) return 0;
  coder_.SetKey(key, 32, 1);
  uint32_t check = coder_.CheckCode(nullptr, 0);
  // A map with contents is never switched to coding here: 1 means that the key fits or the map is
  // not coded, 0 that the key is wrong.
  if (IsActive() && !IsEmpty()) return (!head_.Coded || check == head_.KeyCheck) ? 1 : 0;
  if (head_.Coded) {
    // An empty file coded under another key keeps its key: it is not
    // re-keyed by whoever opens it next.
    return check == head_.KeyCheck ? 1 : 0;
  }
  // From here on CodedRead and CodedWrite use the key. This is done for an empty map only, since
  // blocks already written plain would be decoded as if they were coded.
  head_.Coded = 1;
  head_.KeyCheck = check;
  if (IsWrite()) SaveHead();
  return -1;
}

int TSitXKst::GetBinAccess(uint8_t* buffer, int length) const {
  if (!buffer || length < 32) return 0;
  // The key is copied in either case; the result tells whether the map is coded with it.
  coder_.GetKey(buffer, length);
  return IsDataCoded();
}

int TSitXKst::SetAccess(const char16_t* name, const char16_t* password, int length, HMAP document,
                        TMapStorage* storage) {
  if (password && length > 0 && password[0]) {
    uint8_t key[32];
    SitxPasswordKey(password, length, key);
    int result = SetBinAccess(key);
    std::memset(key, 0, sizeof key);
    return result;
  }
  // Without a password, a map that is empty or not coded is accepted with 1. For a coded one the
  // key of the map in storage is tried first, and the user is asked only if that does not fit.
  if (head_.Coded && IsActive() && !IsEmpty()) {
    uint8_t key[32];
    if (storage && storage->IsSitXActive() && storage->GetSitX()->IsDataCoded() &&
        storage->GetSitX()->GetBinAccess(key, 32)) {
      int result = SetBinAccess(key);
      std::memset(key, 0, sizeof key);
      if (result) return result;
    }
    // Ask the user through the dialog library while messages are enabled.
    char16_t typed[80] = {};
    int result = 0;
    if (::IsMessageEnable() && AskPassword(name ? name : name_.c_str(), typed, sizeof typed)) {
      // WideLength counts characters while SitxPasswordKey takes bytes, hence the factor 2: 8
      // typed characters are passed as 16.
      SitxPasswordKey(typed, static_cast<int>(WideLength(typed, 79) * 2), key);
      result = SetBinAccess(key);
    }
    std::memset(typed, 0, sizeof typed);
    std::memset(key, 0, sizeof key);
    return result;
  }
  return 1;
}

}  // namespace kst
