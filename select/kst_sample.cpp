// Samples of a search context: sorted blocks of object numbers per sheet in
// one buffer whose bytes callers read as they stand.
#include "select/kst_sample.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "objects/kst_objmap.h"

namespace kst {

namespace {

constexpr int kSampleGrowth = 65536;
constexpr int kSampleFirst = 4096;

// An address with all bits set, which no block can have. SeekPosition returns it when the number
// is already present, so callers must compare it and not read through it.
int32_t* AllOnes() { return reinterpret_cast<int32_t*>(~uintptr_t(0)); }

}  // namespace

TSample::TSample(TMap* map) {
  std::memset(f_.layers, 0xFF, sizeof f_.layers);
  std::memset(f_.codes, 0xFF, sizeof f_.codes);
  std::memset(f_.sheets, 0xFF, sizeof f_.sheets);
  f_.map = map;
  f_.parent = map ? HMAP(reinterpret_cast<intptr_t>(objmap::Parent(map))) : 0;
}

TSample::~TSample() {
  EndFreeze();
  ClearSample();
}

TSample::TSample(const TSample& other) : TSample(static_cast<TMap*>(nullptr)) { CopyFrom(other); }

TSample& TSample::operator=(const TSample& other) {
  if (this != &other) CopyFrom(other);
  return *this;
}

// Both buffers of this object are released before the fields are overwritten. The numbers come
// last, through Load, which gives this object a buffer of its own.
void TSample::CopyFrom(const TSample& other) {
  EndFreeze();
  ClearSample();
  f_ = other.f_;
  f_.area.Metric.Free();
  f_.area.Metric.Load(const_cast<TDataEdit*>(&other.f_.area.Metric));
  // The partner and the frozen state stay with the source: the frozen buffer is not copied, so the
  // flags that go with it must read 0 here.
  f_.partner = nullptr;
  f_.frozenFlag = 0;
  f_.frozenOne = 0;
  Load(&other);
}

void TSample::EndFreeze() {
  delete[] frozen_;
  frozen_ = nullptr;
  frozenSheets_ = 0;
  f_.frozenOne = 0;
  f_.frozenFlag = 0;
}

void TSample::ClearSample() {
  delete[] sample_;
  sample_ = nullptr;
  sampleOn_ = sampleComplex_ = cursor_ = sheetCount_ = bufferSize_ = usedLength_ = tableSize_ = allocated_ = 0;
}

// Creates or resizes the buffer; a size below 1 empties it and returns 0. The first call fixes the
// offsets table at 4 bytes per sheet: with 3 sheets the table takes 12 bytes, and a request for
// 4096 becomes 4108. Later calls keep that table size.
int TSample::Allocate(int size) {
  if (size < 1) {
    ClearSample();
    return 0;
  }
  int sheets = sheetCount_, table = tableSize_;
  if (!sample_) {
    sheets = f_.map ? objmap::SheetCount(f_.map) : 1;
    if (sheets < 1) sheets = 1;
    table = 4 * sheets;
    size = std::max(size, table + kSampleFirst);
  }
  // The offsets table always fits: a smaller size could not even hold it.
  size = std::max(size, table + 8);
  int words = (size + 3) / 4;
  int32_t* buffer = new (std::nothrow) int32_t[size_t(words)];
  // The old buffer and its numbers stay in place. With a buffer size of 0 the next Prepare sees no
  // room and tries to allocate again, starting from allocated_.
  if (!buffer) {
    bufferSize_ = 0;
    return 0;
  }
  // Contents are carried over only if they fit the new size; otherwise the table is zeroed and no
  // sheet has a block.
  if (sample_ && usedLength_ >= table && usedLength_ <= size) {
    std::memcpy(buffer, sample_, size_t(usedLength_));
  } else {
    usedLength_ = table;
    std::memset(buffer, 0, size_t(table));
  }
  delete[] sample_;
  sample_ = buffer;
  sheetCount_ = sheets;
  tableSize_ = table;
  bufferSize_ = allocated_ = size;
  return 1;
}

// Takes a deep copy of the numbers. A source without an active sample leaves this one empty and
// still returns 1; 0 means a null source or failed memory.
int TSample::Load(const TSample* other) {
  if (!other) return 0;
  if (other == this) return 1;
  ClearSample();
  if (!other->sampleOn_ || !other->sample_) return 1;
  int size = std::max(other->allocated_, other->usedLength_);
  int32_t* buffer = new (std::nothrow) int32_t[size_t((size + 3) / 4)];
  if (!buffer) return 0;
  std::memcpy(buffer, other->sample_, size_t(other->usedLength_));
  sample_ = buffer;
  bufferSize_ = allocated_ = size;
  sheetCount_ = other->sheetCount_;
  tableSize_ = other->tableSize_;
  usedLength_ = other->usedLength_;
  sampleOn_ = other->sampleOn_;
  sampleComplex_ = other->sampleComplex_;
  return 1;
}

// Returns the byte offset of the sheet's block, -1 if the sheet has none yet, or -2 if the sheet
// or the stored offset is not valid. A block is a count followed by that many numbers in ascending
// order. Sums are made in 64 bits so that a huge count cannot wrap round and pass the check.
int TSample::BlockOffset(int sheet) const {
  if (!sample_ || sheet < 1 || sheet > sheetCount_) return -2;
  int32_t at = sample_[sheet - 1];
  if (at == 0) return -1;
  if (at < tableSize_ || (at & 3) || int64_t(at) + 4 > usedLength_) return -2;
  int32_t n = sample_[at / 4];
  if (n < 1 || int64_t(at) + 4 + 4 * int64_t(n) > usedLength_) return -2;
  return at;
}

// Binary search that returns the position counted from 1, or 0 with the place for insertion in
// after. In a block of 5, 9, 14, searching 9 gives 2, searching 10 gives 0 with after 3, and 20
// gives after 4, one behind the end. On a hit after is left untouched.
int TSample::Find(int offset, int number, int* after) const {
  const int32_t* block = sample_ + offset / 4;
  int n = block[0];
  const int32_t* first = block + 1;
  const int32_t* p = std::lower_bound(first, first + n, number);
  if (p != first + n && *p == number) return int(p - first) + 1;
  *after = int(p - first) + 1;
  return 0;
}

int32_t* TSample::SeekSample(int sheet) const {
  int at = BlockOffset(sheet);
  return at > 0 ? sample_ + at / 4 : nullptr;
}

int32_t* TSample::SeekPosition(int32_t* block, int number) const {
  if (!sample_ || !block || block < sample_ + tableSize_ / 4 || block >= sample_ + usedLength_ / 4) return nullptr;
  int offset = int(block - sample_) * 4;
  int32_t n = block[0];
  if (n < 1 || int64_t(offset) + 4 + 4 * int64_t(n) > usedLength_) return nullptr;
  int after = 0;
  if (Find(offset, number, &after)) return AllOnes();
  return block + after;
}

// Leaves more than 8 bytes free, enough for a new block (8) or one more number (4). It may replace
// the buffer, so call it before taking any pointer into the sample.
bool TSample::Prepare(int sheet) {
  if (!sample_ && !Allocate(kSampleFirst)) return false;
  if (bufferSize_ - usedLength_ <= 8 && !Allocate(std::max(bufferSize_, allocated_) + kSampleGrowth)) return false;
  return sheet >= 1 && sheet <= sheetCount_;
}

// Blocks stand in the order in which they were created, not by sheet number.
void TSample::NewBlock(int sheet, int number) {
  sample_[sheet - 1] = usedLength_;
  sample_[usedLength_ / 4] = 1;
  sample_[usedLength_ / 4 + 1] = number;
  usedLength_ += 8;
}

void TSample::InsertAt(int32_t* block, int place, int number) {
  ++block[0];
  if (place != usedLength_) {
    std::memmove(reinterpret_cast<char*>(sample_) + place + 4, reinterpret_cast<char*>(sample_) + place,
                 size_t(usedLength_ - place));
    // Blocks from the insertion place on have moved by one word. With a block of two numbers at 12
    // and the next block at 24, appending to the first inserts at 24, and the second block's
    // offset becomes 28.
    for (int k = 0; k < sheetCount_; ++k)
      if (sample_[k] >= place) sample_[k] += 4;
  }
  sample_[place / 4] = number;
  usedLength_ += 4;
}

// Returns 1 if added, -1 if the number was already there, 0 on failure.
int TSample::AppendSample(int number, int sheet) {
  if (!number || !sheet) return 0;
  lock_.Enter();
  int result = 0;
  int at = Prepare(sheet) ? BlockOffset(sheet) : -2;
  if (at != -2) {
    sampleOn_ = f_.changed = 1;
    result = 1;
    if (at == -1) {
      NewBlock(sheet, number);
    } else {
      int32_t* block = sample_ + at / 4;
      int after = block[0] + 1;
      // A number above the last one skips the search; after already points behind the block.
      if (block[block[0]] < number || !Find(at, number, &after))
        InsertAt(block, at + 4 * after, number);
      else
        result = -1;
    }
  }
  lock_.Leave();
  return result;
}

int TSample::AppendSamples(const int32_t* numbers, int count, int sheet) {
  if (count < 1) return 1;
  // Only positive, strictly ascending numbers may be copied in one piece, and the count limit
  // keeps the byte sizes within an int.
  bool run = numbers[0] > 0 && count < (1 << 27);
  for (int k = 1; k < count && run; ++k) run = numbers[k] > numbers[k - 1];
  if (run) {
    lock_.Enter();
    int at = -2;
    const int64_t need = int64_t(usedLength_) + 4 * int64_t(count) + 16;
    if ((sample_ || Allocate(kSampleFirst)) && sheet >= 1 && sheet <= sheetCount_ && need < (int64_t(1) << 30) &&
        (need <= bufferSize_ || Allocate(int(need))))
      at = BlockOffset(sheet);
    int32_t* block = at >= 0 ? sample_ + at / 4 : nullptr;
    const bool fresh = at == -1;
    // Copying at the end of the buffer is possible only if this block is the last one there and
    // its numbers are all below the new ones.
    const bool behind = block && at + 4 + 4 * block[0] == usedLength_ && block[block[0]] < numbers[0];
    if (fresh || behind) {
      if (fresh) {
        sample_[sheet - 1] = usedLength_;
        sample_[usedLength_ / 4] = 0;
        block = sample_ + usedLength_ / 4;
        usedLength_ += 4;
      }
      std::memcpy(sample_ + usedLength_ / 4, numbers, 4 * size_t(count));
      block[0] += count;
      usedLength_ += 4 * count;
      sampleOn_ = f_.changed = 1;
      lock_.Leave();
      return 1;
    }
    // Released first because AppendSample enters the lock itself.
    lock_.Leave();
  }
  // Numbers already present count as success, since -1 is not zero; one failure makes the result
  // 0, but the rest are still tried.
  int result = 1;
  for (int k = 0; k < count; ++k)
    if (!AppendSample(numbers[k], sheet)) result = 0;
  return result;
}

// Appends without searching or locking. The caller must pass numbers in ascending order without
// repeats, because Find depends on it.
int TSample::FastAppendSample(int number, int sheet) {
  if (!number || !sheet || !Prepare(sheet)) return 0;
  int at = BlockOffset(sheet);
  if (at == -2) return 0;
  sampleOn_ = 1;
  if (at == -1) {
    f_.changed = 1;
    NewBlock(sheet, number);
    return 1;
  }
  // Behind the block's last number; a block that is not the last of the
  // buffer moves the later ones on rather than overwriting them.
  int32_t* block = sample_ + at / 4;
  InsertAt(block, at + 4 + 4 * block[0], number);
  return 1;
}

int TSample::DeleteSample(int number, int sheet) {
  if (!number || !sheet) return 0;
  int at = BlockOffset(sheet);
  if (at < 0) return 0;
  f_.changed = 1;
  int after = 0;
  int position = Find(at, number, &after);
  if (!position) return 0;
  int32_t* block = sample_ + at / 4;
  int from, removed;
  // A block may not have a count of 0, so removing its only number takes out the whole block and
  // clears the sheet's table entry.
  if (block[0] == 1) {
    from = at, removed = 8;
    sample_[sheet - 1] = 0;
  } else {
    from = at + 4 * position, removed = 4;
    --block[0];
  }
  std::memmove(reinterpret_cast<char*>(sample_) + from, reinterpret_cast<char*>(sample_) + from + removed,
               size_t(usedLength_ - from - removed));
  // Only blocks behind this one move: after a one-number block at 12 is removed, the block at 20
  // starts at 12.
  for (int k = 0; k < sheetCount_; ++k)
    if (sample_[k] > at) sample_[k] -= removed;
  usedLength_ -= removed;
  return 1;
}

// On a miss the insertion place is remembered, or 0 if the number is above all in the block.
int TSample::CheckSample(int number, int sheet) {
  int at = BlockOffset(sheet);
  if (at < 0) return 0;
  int after = 0;
  int position = Find(at, number, &after);
  if (position) return position;
  insertPoint_ = after > sample_[at / 4] ? 0 : after;
  return 0;
}

int TSample::InSample(int number, int sheet) const {
  int at = BlockOffset(sheet);
  int after = 0;
  return at > 0 && Find(at, number, &after) ? 1 : 0;
}

int TSample::GetSamplesCount(int sheet) const {
  const int32_t* block = SeekSample(sheet);
  return block ? block[0] : 0;
}

int TSample::GetSample(int position, int sheet) const {
  const int32_t* block = SeekSample(sheet);
  return block && position >= 1 && position <= block[0] ? block[position] : 0;
}

// One cursor serves all sheets, so a walk through one sheet should end before another begins.
int TSample::GetFirstSample(int sheet) {
  const int32_t* block = SeekSample(sheet);
  if (!block) return 0;
  cursor_ = 1;
  return block[1];
}

int TSample::GetLastSample(int sheet) {
  const int32_t* block = SeekSample(sheet);
  if (!block) return 0;
  cursor_ = block[0];
  return block[cursor_];
}

int TSample::GetNextSample(int sheet) {
  const int32_t* block = SeekSample(sheet);
  if (!block || cursor_ >= block[0] || cursor_ < 0) return 0;
  return block[++cursor_];
}

int TSample::GetPrevSample(int sheet) {
  const int32_t* block = SeekSample(sheet);
  if (!block || cursor_ <= 1) return 0;
  // A cursor beyond the block, as after deletions, is pulled back so that the step returns the
  // last number.
  if (cursor_ > block[0]) cursor_ = block[0] + 1;
  return block[--cursor_];
}

// Sets the cursor on the number, or beside its gap. For 10 in 5, 9, 14 the gap is at 3: flag 4
// sets the cursor to 2, so GetNextSample returns 14; flag 8 sets it to 3, so GetPrevSample returns
// 9. A number above all others returns 0 and leaves the cursor alone.
int TSample::Adjustment(int number, int sheet, int flags) {
  int at = BlockOffset(sheet);
  if (at < 0) return 0;
  int after = 0;
  int position = Find(at, number, &after);
  if (position) return cursor_ = position;
  int p = insertPoint_ = after > sample_[at / 4] ? 0 : after;
  if ((flags & 4) && p > 0) {
    cursor_ = p - 1;
    return 1;
  }
  if ((flags & 8) && p > 0) {
    cursor_ = p;
    return 1;
  }
  return 0;
}

}  // namespace kst
