/*
 * Grows and edits two kinds of array, one of pointers and one of fixed-size records, under a lock
 * that each list owns. An insertion first calls Reserve, which may have Allocate move the array,
 * and only then works out the address to write to. The sorted list finds a place by binary search
 * and leaves the storing to the record list; the key lists keep a value there as four data bytes
 * or pass it to a sub-list picked by dividing the key range. Locked methods call one another, so
 * the lock has to be recursive.
 */
#include "foundation/kst_lists.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Every list buffer is allocated this much larger than its recorded size.
constexpr size_t kSlack = 64;

using SectionLock = kst::CriticalLock;

}  // namespace

// ---- THandleListKst --------------------------------------------------------

THandleListKst::THandleListKst(int step) : step_(step < 1 ? 256 : step) {}

// Clear takes the lock, so it must run before Destroy; the other way round it would create the
// critical section again.
THandleListKst::~THandleListKst() {
  Clear();
  section_.Destroy();
}

// Copies into a new block before freeing the old one, so a failed malloc leaves the list intact.
// allocated_ counts bytes without the slack.
int THandleListKst::Allocate(int size) {
  if (size < 0) return 0;
  if (list_ && allocated_ >= size) return 1;
  auto* fresh = static_cast<char*>(std::malloc(static_cast<size_t>(size) + kSlack));
  if (!fresh) return 0;
  std::memset(fresh, 0, static_cast<size_t>(size));
  if (list_) std::memcpy(fresh, list_, static_cast<size_t>(allocated_));
  std::free(list_);
  list_ = reinterpret_cast<void**>(fresh);
  allocated_ = size;
  return 1;
}

// One step is enough, since step_ is at least 1. With 8-byte pointers and a step of 256, element
// 257 needs 2056 bytes, so 2048 grows to 4096. The sums are 64-bit so that too large a size is
// refused instead of wrapping.
bool THandleListKst::Reserve() {
  int64_t needed = (static_cast<int64_t>(count_) + 1) * static_cast<int64_t>(sizeof(void*));
  if (allocated_ >= needed) return true;
  int64_t size = static_cast<int64_t>(allocated_) + static_cast<int64_t>(step_) * sizeof(void*);
  if (size > INT32_MAX) return false;
  return Allocate(static_cast<int>(size)) != 0;
}

int THandleListKst::Append(void* item) {
  if (!item) return 0;
  SectionLock lock(section_);
  if (maximum_ > 0 && count_ >= maximum_) return 0;
  if (!Reserve()) return 0;
  list_[count_] = item;
  return ++count_;
}

int THandleListKst::Insert(void* item, int n) {
  if (!item) return 0;
  SectionLock lock(section_);
  if (n > count_ || count_ == 0) return Append(item);
  if (!Reserve()) return 0;
  int index = std::max(n, 1) - 1;
  std::memmove(list_ + index + 1, list_ + index, static_cast<size_t>(count_ - index) * sizeof(void*));
  list_[index] = item;
  return ++count_;
}

void THandleListKst::Delete(int n) {
  SectionLock lock(section_);
  if (n < 1 || n > count_) return;
  std::memmove(list_ + n - 1, list_ + n, static_cast<size_t>(count_ - n) * sizeof(void*));
  --count_;
}

int THandleListKst::DeleteByItem(void* item) {
  if (!item || !section_.IsCreated()) return 0;
  SectionLock lock(section_);
  for (int i = 0; i < count_; ++i) {
    if (list_[i] == item) {
      std::memmove(list_ + i, list_ + i + 1, static_cast<size_t>(count_ - i - 1) * sizeof(void*));
      --count_;
      return i + 1;
    }
  }
  return 0;
}

int THandleListKst::Check(void* item) {
  if (!item || !section_.IsCreated()) return 0;
  SectionLock lock(section_);
  for (int i = 0; i < count_; ++i)
    if (list_[i] == item) return i + 1;
  return 0;
}

int THandleListKst::Update(int n, void* item) {
  if (!item || !section_.IsCreated()) return 0;
  SectionLock lock(section_);
  if (n < 1 || n > count_) return 0;
  list_[n - 1] = item;
  return 1;
}

void* THandleListKst::Item(int n) {
  if (n < 1) return nullptr;
  SectionLock lock(section_);
  return n <= count_ ? list_[n - 1] : nullptr;
}

void THandleListKst::Clear() {
  SectionLock lock(section_);
  std::free(list_);
  list_ = nullptr;
  count_ = allocated_ = 0;
}

void THandleListKst::Lock() { section_.Enter(); }
void THandleListKst::UnLock() { section_.Leave(); }

int THandleListKst::SetReserve(int step) {
  step_ = step < 1 ? 256 : step;
  return step_;
}

int THandleListKst::SetMaxListElementCount(int maximum) {
  if (maximum < 0) return 0;
  SectionLock lock(section_);
  maximum_ = maximum;
  return 1;
}

// ---- TSimpleListKst --------------------------------------------------------

TSimpleListKst::TSimpleListKst(uint32_t recordSize, uint32_t step)
    : recordSize_(recordSize == 0 ? 32 : recordSize), step_(step < 16 ? 256 : step) {}

TSimpleListKst::~TSimpleListKst() {
  Clear();
  section_.Destroy();
}

int TSimpleListKst::Allocate(uint32_t size) {
  if (size < allocated_) return 0;
  auto* fresh = static_cast<char*>(std::malloc(static_cast<size_t>(size) + kSlack));
  if (!fresh) return 0;
  // The new part is zeroed so that no record ever shows stale bytes.
  std::memset(fresh + allocated_, 0, static_cast<size_t>(size - allocated_) + kSlack);
  if (buffer_) std::memcpy(fresh, buffer_, allocated_);
  std::free(buffer_);
  buffer_ = fresh;
  allocated_ = size;
  return 1;
}

bool TSimpleListKst::Reserve() {
  uint64_t needed = (static_cast<uint64_t>(count_) + 1) * recordSize_;
  if (needed <= allocated_) return true;
  // SetReserve can leave a step of 1 to 15; the first growth replaces it with 256.
  if (step_ <= 15) step_ = 256;
  uint64_t size = static_cast<uint64_t>(allocated_) + static_cast<uint64_t>(recordSize_) * step_;
  if (size > UINT32_MAX || size < needed) return false;
  return Allocate(static_cast<uint32_t>(size)) != 0;
}

// Settles the record size while the list is empty, so it must run before Reserve, which multiplies
// by recordSize_. On an empty list of 32-byte records, length 10 keeps 32 without setOnEmpty and
// sets 10 with it; length 100 sets 100 either way. After that the size is fixed, because Item
// finds records by multiplying.
bool TSimpleListKst::AcceptLength(uint32_t length, bool setOnEmpty) {
  if (count_ == 0) {
    if (setOnEmpty ? length > 0 : length > recordSize_) recordSize_ = length;
    return recordSize_ >= 1;
  }
  return length <= recordSize_;
}

int TSimpleListKst::Append(const void* record, uint32_t length) {
  if (!record && length) return 0;
  SectionLock lock(section_);
  if (!AcceptLength(length, false) || !Reserve()) return 0;
  char* slot = buffer_ + static_cast<size_t>(count_) * recordSize_;
  if (length) std::memcpy(slot, record, length);
  // Delete leaves old bytes behind the last record, so the unused tail has to be cleared here.
  std::memset(slot + length, 0, recordSize_ - length);
  return static_cast<int>(++count_);
}

int TSimpleListKst::Insert(uint32_t n, const void* record, uint32_t length) {
  SectionLock lock(section_);
  // On an empty list only n of 0 gets past this line. Number 1 goes to Append, which does not
  // shrink the record size, and TSimpleListOrder::Append depends on that to keep room for its key.
  if (n > count_) return Append(record, length);
  if (!record && length) return 0;
  if (!AcceptLength(length, true) || !Reserve()) return 0;
  uint32_t index = std::max<uint32_t>(n, 1) - 1;
  if (index > count_) index = count_;
  char* slot = buffer_ + static_cast<size_t>(index) * recordSize_;
  std::memmove(slot + recordSize_, slot, static_cast<size_t>(count_ - index) * recordSize_);
  if (length) std::memcpy(slot, record, length);
  std::memset(slot + length, 0, recordSize_ - length);
  ++count_;
  return static_cast<int>(n);
}

void TSimpleListKst::Delete(uint32_t n) {
  if (n == 0) return;
  SectionLock lock(section_);
  if (n > count_) return;
  char* slot = buffer_ + static_cast<size_t>(n - 1) * recordSize_;
  std::memmove(slot, slot + recordSize_, static_cast<size_t>(count_ - n) * recordSize_);
  --count_;
}

int TSimpleListKst::UpdateItem(uint32_t n, const void* record) {
  if (n == 0 || !record) return 0;
  SectionLock lock(section_);
  if (n > count_) return 0;
  // Reads recordSize_ bytes, so the caller's record must be full length. It may lie in this same
  // buffer, which memmove permits.
  std::memmove(buffer_ + static_cast<size_t>(n - 1) * recordSize_, record, recordSize_);
  return 1;
}

char* TSimpleListKst::Item(uint32_t n) const {
  if (n == 0 || n > count_) return nullptr;
  return buffer_ + static_cast<size_t>(n - 1) * recordSize_;
}

void TSimpleListKst::Clear() {
  SectionLock lock(section_);
  std::free(buffer_);
  buffer_ = nullptr;
  count_ = allocated_ = 0;
}

void TSimpleListKst::Lock() { section_.Enter(); }
void TSimpleListKst::UnLock() { section_.Leave(); }

uint32_t TSimpleListKst::SetReserve(uint32_t step) {
  step_ = step == 0 ? 256 : step;
  return step_;
}

// ---- TNumberList -----------------------------------------------------------

int32_t TNumberList::Item(uint32_t n) const {
  const char* record = TSimpleListKst::Item(n);
  if (!record) return 0;
  int32_t value;
  std::memcpy(&value, record, sizeof value);
  return value;
}

int32_t* TNumberList::List() const {
  return count_ ? reinterpret_cast<int32_t*>(buffer_) : nullptr;
}

// ---- TSimpleListOrder ------------------------------------------------------

TSimpleListOrder::TSimpleListOrder(uint32_t dataSize, uint32_t step)
    : TSimpleListKst(dataSize + 4, step) {}

int32_t TSimpleListOrder::KeyOf(uint32_t n) const {
  int32_t key;
  std::memcpy(&key, TSimpleListKst::Item(n) + recordSize_ - sizeof key, sizeof key);
  return key;
}

int TSimpleListOrder::Append(const void* data, uint32_t length, int32_t key) {
  if (!data) return 0;
  SectionLock lock(section_);
  // The key always takes the record's last four bytes, where the searches
  // read it; data longer than the rest of the record is refused.
  if (recordSize_ < sizeof key || length > recordSize_ - sizeof key) return 0;
  uint32_t count = count_;
  uint32_t place = count + 1;
  if (count > 0) {
    uint32_t lo = 1, hi = count;
    bool found = false;
    // Narrows the range until at most eight records are left. Inside the loop mid is at least 5
    // (nine records give exactly 5), so record mid - 1 exists.
    while (hi - lo + 1 > 8) {
      uint32_t mid = (lo + hi) / 2;
      if (KeyOf(mid) < key) {
        lo = mid + 1;
      } else if (KeyOf(mid - 1) > key) {
        hi = mid - 1;
      } else {
        place = mid;
        found = true;
        break;
      }
    }
    // If hi was lowered, the record at hi has a greater key, so the scan finds a place. If it
    // finds none, no stored key is greater and place stays count + 1. With keys 10, 20, 30 and a
    // new 20, record 3 is the first greater one, so the new record becomes number 3.
    if (!found) {
      for (uint32_t i = lo; i <= hi; ++i) {
        if (KeyOf(i) > key) {
          place = i;
          break;
        }
      }
    }
  }
  int number = TSimpleListKst::Insert(place, data, length);
  if (number <= 0) return 0;
  std::memcpy(TSimpleListKst::Item(static_cast<uint32_t>(number)) + recordSize_ - sizeof key, &key,
              sizeof key);
  return number;
}

char* TSimpleListOrder::FindItemByData(int32_t key) const {
  uint32_t count = count_;
  if (count == 0) return nullptr;
  uint32_t lo = 1, hi = count;
  while (hi >= lo && hi - lo + 1 > 8) {
    uint32_t mid = (lo + hi) / 2;
    int32_t k = KeyOf(mid);
    if (k == key) return TSimpleListKst::Item(mid);
    if (key < k)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  for (uint32_t i = lo; i <= hi; ++i)
    if (KeyOf(i) == key) return TSimpleListKst::Item(i);
  return nullptr;
}

// ---- TKeyTreeList ----------------------------------------------------------

TKeyTreeList::~TKeyTreeList() {
  SectionLock lock(section_);
  for (int i = 0; i < count_; ++i) delete static_cast<TKeyListOrder*>(list_[i]);
  count_ = 0;
}

TKeyListOrder* TKeyTreeList::Item(int n) {
  SectionLock lock(section_);
  // The elements are made on first use because each TKeyListOrder itself holds a TKeyTreeList;
  // making them in the constructor would never end. They get no borders, so their step_ stays 0
  // and they keep their keys themselves.
  if (count_ == 0) {
    for (int i = 0; i < step_; ++i)
      if (!Append()) break;
  }
  return static_cast<TKeyListOrder*>(THandleListKst::Item(n));
}

int TKeyTreeList::Append() {
  auto* list = new (std::nothrow) TKeyListOrder;
  if (!list) return 0;
  int number = THandleListKst::Append(list);
  if (!number) delete list;
  return number;
}

// ---- TKeyListOrder ---------------------------------------------------------

namespace {

// Number of the sub-list that holds a key within [low, high].
int SubListNumber(uint32_t key, uint32_t low, uint32_t step) {
  // key must lie in [low, high] and step must not be 0. With low 100, high 899 and eight sub-lists
  // the step is 100: key 199 gives 1, key 200 gives 2 and key 899 gives 8.
  return static_cast<int>((key - low) / step) + 1;
}

}  // namespace

int TKeyListOrder::SetBorder(uint32_t low, uint32_t high) {
  minKey_ = maxKey_ = 0;
  low_ = low;
  high_ = high > low ? high : low + 1;
  int fanOut = subLists_.GetReserve();
  uint64_t d = (fanOut >= 1 && fanOut <= 256) ? static_cast<uint64_t>(fanOut) : 8;
  // Rounds up, so the highest key does not fall past the last sub-list. With eight sub-lists, 120
  // keys give 127 / 8 = 15 and stay in this list, while 121 keys give 16 and are split.
  uint64_t step = (static_cast<uint64_t>(high_) + d - low_) / d;
  step_ = step < 16 ? 0 : static_cast<uint32_t>(step);
  return 1;
}

// Keys above high_ stay in this list even when lower ones are spread out. Key 0 is refused because
// a minKey_ of 0 means that nothing is stored yet.
int TKeyListOrder::Append(uint32_t value, uint32_t key) {
  if (key == 0 || key < low_) return 0;
  int result;
  if (step_ != 0 && key <= high_) {
    TKeyListOrder* sub = subLists_.Item(SubListNumber(key, low_, step_));
    result = sub ? sub->Append(value, key) : 0;
  } else {
    // The cast sorts keys from 2147483648 up as negative numbers, ahead of the small ones. Find
    // casts the same way, so the two agree.
    result = TSimpleListOrder::Append(&value, sizeof value, static_cast<int32_t>(key));
  }
  if (result > 0) {
    if (minKey_ == 0 || minKey_ > key) minKey_ = key;
    if (maxKey_ < key) maxKey_ = key;
  }
  return result;
}

uint32_t TKeyListOrder::Find(uint32_t key) {
  TKeyListOrder* list = this;
  while (list) {
    // Stored keys are not below low_, so once a key is stored, one that passes this test cannot
    // make key - low_ wrap.
    if (key < list->minKey_ || key > list->maxKey_) return 0;
    if (list->step_ == 0 || key > list->high_) {
      const char* record = list->FindItemByData(static_cast<int32_t>(key));
      if (!record) return 0;
      uint32_t value;
      std::memcpy(&value, record, sizeof value);
      return value;
    }
    list = list->subLists_.Item(SubListNumber(key, list->low_, list->step_));
  }
  return 0;
}

// ---- TObjectKeyList --------------------------------------------------------

TObjectKeyList::TObjectKeyList(uint32_t first, uint32_t last, uint32_t expected) {
  low_ = (first >= 17 && first < last) ? first : 0;
  high_ = low_ < last ? last : 32;
  span_ = static_cast<uint32_t>((static_cast<uint64_t>(high_) - low_ + 255) / 255);
  uint64_t dense = expected ? 2ull * expected : 2;
  // With 5000 keys expected and high_ 10000, dense is 10000 and the array is chosen. If calloc
  // fails, direct_ stays null and Find turns to the range lists, whose unset borders accept keys
  // from 1 up.
  if (high_ <= dense || high_ - low_ < 4096) {
    size_t slots = static_cast<size_t>(high_ - low_) + 1;
    direct_ = static_cast<uint32_t*>(std::calloc(slots, sizeof(uint32_t)));
    return;
  }
  for (uint32_t k = 0; k < 255; ++k) {
    // These borders must match the division in RangeList. For keys 0 to 100000 span_ is 393, so
    // list 2 covers 786 to 1178, and key 1000 goes there. Rounding span_ up can carry later
    // borders past 32 bits, hence the 64-bit sums and the cut.
    uint64_t lo = low_ + static_cast<uint64_t>(k) * span_;
    uint64_t hi = lo + span_ - 1;
    lists_[k].SetBorder(static_cast<uint32_t>(std::min<uint64_t>(lo, UINT32_MAX)),
                        static_cast<uint32_t>(std::min<uint64_t>(hi, UINT32_MAX)));
  }
  uint64_t lastLow = low_ + 255ull * span_;
  lists_[255].SetBorder(static_cast<uint32_t>(std::min<uint64_t>(lastLow, UINT32_MAX)), high_);
}

TObjectKeyList::~TObjectKeyList() {
  std::free(direct_);
  direct_ = nullptr;
  section_.Destroy();
}

void TObjectKeyList::Lock() { section_.Enter(); }
void TObjectKeyList::UnLock() { section_.Leave(); }

// key must not be below low_, or the subtraction wraps; both callers test that first.
TKeyListOrder& TObjectKeyList::RangeList(uint32_t key) {
  if (key > high_) return lists_[255];
  return lists_[std::min<uint32_t>((key - low_) / span_, 255)];
}

int TObjectKeyList::Append(uint32_t value, uint32_t key) {
  if (key < low_) return 0;
  SectionLock lock(section_);
  // The direct array answers lookups; the range lists also file every pair.
  if (direct_ && key <= high_) direct_[key - low_] = value;
  int result = RangeList(key).Append(value, key);
  if (result > 0) {
    if (minKey_ == 0 || minKey_ > key) minKey_ = key;
    if (maxKey_ < key) maxKey_ = key;
  }
  return result;
}

uint32_t TObjectKeyList::Find(uint32_t key) {
  // While the index is empty both bounds are 0 and only key 0 passes the first two tests. The test
  // against low_ then keeps key - low_ from wrapping when low_ is above 0.
  if (key < minKey_ || key > maxKey_ || key < low_) return 0;
  if (key <= high_ && direct_) return direct_[key - low_];
  return RangeList(key).Find(key);
}

// ---- TIntList --------------------------------------------------------------

TIntList::TIntList(int blockSize)
    : THandleListKst(16),
      blockSize_(static_cast<uint32_t>(std::max(blockSize, 4096)) & ~3u),
      perBlock_(blockSize_ / 4) {}

TIntList::~TIntList() {
  SectionLock lock(section_);
  for (int i = 0; i < count_; ++i) std::free(list_[i]);
  count_ = 0;
}

int TIntList::AllocateBlock() {
  void* block = std::calloc(perBlock_, sizeof(int32_t));
  if (!block) return 0;
  // The base method is named in full because TIntList's own Append would store a number, not a
  // block.
  if (!THandleListKst::Append(block)) {
    std::free(block);
    return 0;
  }
  freeSlots_ = perBlock_;
  nextSlot_ = 0;
  return 1;
}

// Relies on the blocks before the last being full, so AllocateBlock should be called only when
// freeSlots_ is 0, as Append does. With 1024 values per block, number 1024 is the last slot of
// block 0 and number 1025 the first of block 1.
int32_t& TIntList::Slot(uint32_t n) {
  auto* block = static_cast<int32_t*>(list_[(n - 1) / perBlock_]);
  return block[(n - 1) % perBlock_];
}

int TIntList::Append(int32_t value) {
  SectionLock lock(section_);
  if (valueCount_ == UINT32_MAX) return 0;
  if (freeSlots_ == 0 && !AllocateBlock()) return 0;
  static_cast<int32_t*>(list_[count_ - 1])[nextSlot_] = value;
  --freeSlots_;
  ++nextSlot_;
  ++valueCount_;
  return 1;
}

int32_t TIntList::Item(uint32_t n) {
  if (n == 0) return 0;
  SectionLock lock(section_);
  return n <= valueCount_ ? Slot(n) : 0;
}

int TIntList::Insert(uint32_t n, int32_t value) {
  SectionLock lock(section_);
  if (n > valueCount_) return Append(value);
  // Make room at the end, then move the values from n on up by one.
  if (!Append(0)) return 0;
  uint32_t at = std::max<uint32_t>(n, 1);
  // Copies from the top down so that no value is overwritten before it has moved. Inserting 5 at 2
  // into 7, 8, 9 gives 7, 8, 9, 0, then 7, 8, 8, 9, and finally 7, 5, 8, 9.
  for (uint32_t i = valueCount_; i > at; --i) Slot(i) = Slot(i - 1);
  Slot(at) = value;
  return 1;
}
