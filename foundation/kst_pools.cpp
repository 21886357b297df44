/*
 * Keeps growing text and records in memory at three levels. Text pools append to one zero-filled
 * buffer that moves when it grows; string arrays on top of them therefore remember offsets, not
 * pointers, and number their entries from 1. Record arrays instead chain blocks that stay where
 * they are, so a record's address holds until the array is cleared. In the pools the used length
 * is the size less the free bytes, which is why the free count is changed before the closing zero
 * is written.
 */
#include "foundation/kst_pools.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/kst_text.h"

namespace {

constexpr uint32_t kPage = 4096;
// The closing zero of a completely full pool lies in these bytes, behind size_.
constexpr uint32_t kSpare = 16;  // bytes kept behind the usable size

// Works because the page is a power of two. The mask is widened before it is inverted; otherwise
// it would clear the upper 32 bits of n.
uint64_t RoundDown(uint64_t n) { return n & ~static_cast<uint64_t>(kPage - 1); }

}  // namespace

// ---------------------------------------------------------------------------
// TPoolBufferKst

void TPoolBufferKst::Release() {
  std::free(buffer_);
  buffer_ = nullptr;
  size_ = 0;
  free_ = 0;
}

// Moves the content to a larger buffer. A first request for 100 bytes gives 100 + 8191 rounded
// down to 8192, of which 8176 are usable. A further 100 with a middle term of 4096 gives 8176 +
// 100 + 4096 + 4095, rounded down to 16384, so 16368 usable. Pointers into the old buffer are no
// longer valid afterwards; when growth fails, the pool is unchanged.
bool TPoolBufferKst::Grow(uint32_t n, uint32_t middle, uint32_t terminator) {
  uint64_t allocation = buffer_ ? RoundDown(uint64_t{n} + size_ + middle + kPage - 1)
                                : RoundDown(uint64_t{n} + 2 * kPage - 1);
  // The sum is made in 64 bits, so a pool that would pass the 32-bit range is refused here and
  // does not wrap.
  if (allocation > 0xFFFFFFFFull || allocation <= kSpare) return false;
  char* fresh = static_cast<char*>(std::calloc(static_cast<size_t>(allocation), 1));
  if (!fresh) return false;
  // The closing zero is copied along with the content; it is 1 byte for 8-bit text and 2 for wide
  // text.
  if (buffer_) std::memcpy(fresh, buffer_, size_ + terminator);
  std::free(buffer_);
  buffer_ = fresh;
  uint32_t usable = static_cast<uint32_t>(allocation - kSpare);
  // The used length must stay the same, so the free count rises by just what the size gains.
  free_ += usable - size_;
  size_ = usable;
  return true;
}

// In place when the free space exceeds n by more than 64 bytes; otherwise
// the pool grows by at least 64 bytes first.
char* TPoolBufferKst::Place(uint32_t n, uint32_t middle, uint32_t terminator) {
  // Keeps n + 64 below from wrapping.
  if (n >= 0xFFFFFF00u) return nullptr;
  if (!(buffer_ && free_ > n + 64) && !Grow(n + 64, middle, terminator)) return nullptr;
  char* place = buffer_ + getLength();
  // After a cut, old bytes may still lie behind the used part, so the place is cleared here and
  // does not rely on the zeros of the allocation.
  std::memset(place, 0, n + terminator);
  free_ -= n;
  return place;
}

// ---------------------------------------------------------------------------
// TLongStringKst

TLongStringKst::TLongStringKst(int step) : step_(step < 4096 ? 4096u : static_cast<uint32_t>(step)) {}

void TLongStringKst::freeMemory() { Release(); }

// The middle term of the growth is the larger of s / 4 and the step.
int TLongStringKst::allocateMemory(uint32_t n) { return Grow(n, std::max(size_ / 4, step_), 1) ? 1 : 0; }

// Appends a copy of text and returns its address in the pool, which holds until the pool grows. A
// length below 1 means up to the closing zero; empty text adds nothing and gives null.
char* TLongStringKst::addValue(const char* text, int length) {
  if (!text) return nullptr;
  size_t count = length < 1 ? std::strlen(text) : static_cast<size_t>(length);
  if (count == 0 || count >= 0xFFFFFFF0u) return nullptr;
  // Growing already when count equals free_ keeps one byte for the closing zero.
  if (count >= free_ && !allocateMemory(static_cast<uint32_t>(count))) return nullptr;
  char* place = buffer_ + getLength();
  std::memcpy(place, text, count);
  free_ -= static_cast<uint32_t>(count);
  buffer_[getLength()] = 0;
  return place;
}

char* TLongStringKst::addValue(const char16_t* text) {
  size_t units = kst::WideLength(text);
  if (units == 0) return nullptr;
  // A UTF-16 unit takes at most 3 bytes in UTF-8, so 4 per unit and 16 more are enough: 10 units
  // ask for 56 bytes. The call at the end then finds its room without growing again.
  uint64_t room = uint64_t{units} * 4 + 16;
  if (room >= 0xFFFFFFF0u) return nullptr;
  if (room >= free_ && !allocateMemory(static_cast<uint32_t>(room))) return nullptr;
  std::string utf8 = kst::Utf16ToUtf8(std::u16string_view(text, units));
  return addValue(utf8.data(), static_cast<int>(utf8.size()));
}

// Writes the number with a decimal point whatever the locale is. A precision below 1 gives a whole
// number, and one above 16 counts as 16. The 400 characters suffice for the largest double, which
// has 309 digits before the point.
int TLongStringKst::addValue(double value, int precision) {
  char text[400];
  std::to_chars_result result;
  if (precision >= 1) {
    result = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, std::min(precision, 16));
  } else {
    // to_chars with no decimals would round 2.5 to the even 2, while this gives 3. A value such as
    // -0.4 becomes -0 here and is then replaced by plain 0.
    double rounded = std::round(value);  // half away from zero
    if (rounded == 0) rounded = 0;        // no "-0"
    result = std::to_chars(text, text + sizeof(text), rounded, std::chars_format::fixed, 0);
  }
  if (result.ec != std::errc()) return 0;
  return addValue(text, static_cast<int>(result.ptr - text)) ? 1 : 0;
}

int TLongStringKst::addValue(int value) {
  char text[16];
  auto result = std::to_chars(text, text + sizeof(text), value);
  // to_chars writes no closing zero, so the length has to be passed.
  return addValue(text, static_cast<int>(result.ptr - text)) ? 1 : 0;
}

// The n bytes count as used at once, though the caller has still to fill them; until then they are
// zero.
char* TLongStringKst::getPlace(uint32_t n) { return Place(n, std::max(size_ / 4, step_), 1); }

// The address where the next value will go, or null before the first allocation.
char* TLongStringKst::getCurrentPoint() { return buffer_ ? buffer_ + getLength() : nullptr; }

// Writes text at a byte offset, over what is there, and lengthens the pool when the end lies
// beyond the used part. Returns the number of bytes written, or 0 when nothing was done.
int TLongStringKst::putString(const char* text, int offset, int length) {
  if (!text || offset < 0) return 0;
  size_t count = length < 1 ? std::strlen(text) : static_cast<size_t>(length);
  if (count == 0) return 0;
  uint64_t end = uint64_t(offset) + count;
  if (end >= 0xFFFFFFF0u) return 0;
  // The byte at end must exist for the closing zero, hence >= and + 1: with a size of 8176 and an
  // end of 8180, 5 more bytes are asked for.
  if (end >= size_ && !allocateMemory(static_cast<uint32_t>(end - size_ + 1))) return 0;
  uint32_t used = getLength();
  // A gap between the used part and the offset is filled with zeros, since it may hold bytes left
  // from a cut: with 4 bytes used and offset 10, bytes 4 to 9 are cleared.
  if (static_cast<uint32_t>(offset) > used) std::memset(buffer_ + used, 0, offset - used);
  std::memmove(buffer_ + offset, text, count);
  // A write inside the used part leaves both the length and the closing zero as they were.
  if (end > used) {
    free_ = size_ - static_cast<uint32_t>(end);
    buffer_[end] = 0;
  }
  return static_cast<int>(count);
}

// Overwrites within the used part and, unlike putString, does not lengthen it; a range that passes
// the end changes nothing.
int TLongStringKst::updateString(const char* text, int offset, int length) {
  if (!text || offset < 0 || !buffer_) return 0;
  size_t count = length < 1 ? std::strlen(text) : static_cast<size_t>(length);
  if (count == 0 || uint64_t(offset) + count > getLength()) return 0;
  std::memmove(buffer_ + offset, text, count);
  return static_cast<int>(count);
}

// Makes position the new end of the text. The end itself is accepted and changes nothing; the
// memory is kept for later values.
int TLongStringKst::cutString(const char* position) {
  if (!buffer_ || position < buffer_ || position > buffer_ + getLength()) return 0;
  uint32_t used = static_cast<uint32_t>(position - buffer_);
  free_ = size_ - used;
  buffer_[used] = 0;
  return 1;
}

// Removes the bytes from one pointer to the other, both included: in "abcdef", from 'b' to 'd'
// removes 3 bytes and leaves "aef". The last pointer must lie before the end of the text.
int TLongStringKst::deleteString(const char* from, const char* to) {
  if (!buffer_ || !from || !to) return 0;
  const char* end = buffer_ + getLength();
  if (from < buffer_ || to < from || to >= end) return 0;
  uint32_t removed = static_cast<uint32_t>(to - from + 1);
  std::memmove(const_cast<char*>(from), to + 1, end - (to + 1));
  free_ = std::min(size_, free_ + removed);
  buffer_[getLength()] = 0;
  return 1;
}

// ---------------------------------------------------------------------------
// TLongStringUnKst

void TLongStringUnKst::freeMemory() { Release(); }

// The middle term of the growth is s / 4 above 16383 bytes, else 4096.
int TLongStringUnKst::allocateMemory(uint32_t n) { return Grow(n, Middle(), 2) ? 1 : 0; }

// The length is in bytes, and an odd one is rounded down to whole characters: 5 copies 4 bytes,
// while 1 copies nothing and gives null.
char16_t* TLongStringUnKst::addValue(const char16_t* text, int byteCount) {
  if (!text) return nullptr;
  size_t count = byteCount < 1 ? kst::WideLength(text) * 2 : static_cast<size_t>(byteCount);
  count &= ~size_t{1};
  if (count == 0 || count >= 0xFFFFFFF0u) return nullptr;
  // Two bytes must stay free for the closing zero character, so the pool grows unless free_ is at
  // least count + 2.
  if (count + 1 >= free_ && !allocateMemory(static_cast<uint32_t>(count + 2))) return nullptr;
  char* place = buffer_ + getLength();
  std::memcpy(place, text, count);
  free_ -= static_cast<uint32_t>(count);
  buffer_[getLength()] = 0;
  buffer_[getLength() + 1] = 0;
  return reinterpret_cast<char16_t*>(place);
}

char16_t* TLongStringUnKst::getPlace(uint32_t n) {
  // An odd byte count is rounded up, 5 to 6, so that the used length stays even and the next
  // character starts on an even address.
  return reinterpret_cast<char16_t*>(Place((n + 1) & ~1u, Middle(), 2));
}

char16_t* TLongStringUnKst::getCurrentPoint() {
  return buffer_ ? reinterpret_cast<char16_t*>(buffer_ + getLength()) : nullptr;
}

// Cuts the text to n bytes, not characters, and keeps the memory.
int TLongStringUnKst::cutLength(uint32_t n) {
  if (!buffer_ || n > getLength()) return 0;
  free_ = size_ - n;
  buffer_[n] = 0;
  buffer_[n + 1] = 0;
  return 1;
}

// ---------------------------------------------------------------------------
// String arrays

namespace {

// Splits text at every separator: each piece before a separator (possibly
// empty), then the rest after the last one when it is not empty.
template <class Char, class Sink>
void SplitPieces(const Char* text, const Char* separator, Sink&& sink) {
  // With the separator ";", the text "a;b;;c;" gives "a", "b", an empty piece and "c"; nothing
  // follows for the closing separator. The separator is matched as a whole string, not as a set of
  // characters, and without one the text is a single piece.
  std::basic_string_view<Char> all(text);
  if (!separator || !*separator) {
    sink(all);
    return;
  }
  std::basic_string_view<Char> sep(separator);
  size_t from = 0;
  for (;;) {
    size_t at = all.find(sep, from);
    if (at == std::basic_string_view<Char>::npos) break;
    sink(all.substr(from, at - from));
    from = at + sep.size();
  }
  if (from < all.size()) sink(all.substr(from));
}

// The 8-byte preamble that keeps offset 0 free.
bool AddPreamble(TLongStringKst& pool) { return pool.addValue("        ", 8) != nullptr; }
// Here the 8 bytes are four zero characters, so the first wide text starts at character 4, while
// the first 8-bit text starts at 8.
bool AddPreamble(TLongStringUnKst& pool) { return pool.getPlace(8) != nullptr; }
void Empty(TLongStringKst& pool) { pool.cutString(pool.getBuffer()); }
void Empty(TLongStringUnKst& pool) { pool.cutLength(0); }

}  // namespace

// Copies text into the pool and returns its offset in characters, 0 for empty text or -1 on
// failure. In a fresh 8-bit pool "ab" gets offset 8 and its zero takes byte 10, so the next text
// starts at 11.
template <class Char, class Pool>
int64_t TLongStringArrayCore<Char, Pool>::Store(const Char* text, size_t units) {
  if (units == 0) return 0;
  // Keeps the byte count within an int, which the pool's addValue takes.
  if (units >= 0x7FFFFF00u / sizeof(Char)) return -1;
  // A cleared pool has length 0 as well and gets its preamble again with the next text.
  if (pool_.getLength() == 0 && !AddPreamble(pool_)) return -1;
  int64_t offset = pool_.getLength() / sizeof(Char);
  if (!pool_.addValue(text, static_cast<int>(units * sizeof(Char)))) return -1;
  if (!pool_.getPlace(sizeof(Char))) return -1;  // a zero character that counts as used
  return offset;
}

// Number 0 appends an entry and 1 to Count() replaces one. The text is stored first, so a failure
// leaves the list as it was. The bytes of a replaced text stay in the pool until it is cleared.
template <class Char, class Pool>
bool TLongStringArrayCore<Char, Pool>::Put(int n, const Char* text, size_t units) {
  if (n < 0 || n > Count()) return false;
  int64_t offset = Store(text, units);
  if (offset < 0) return false;
  if (n == 0) offsets_.push_back(offset);
  else offsets_[n - 1] = offset;
  return true;
}

template <class Char, class Pool>
const Char* TLongStringArrayCore<Char, Pool>::Text(int n) const {
  if (n < 1 || n > Count()) return nullptr;
  int64_t offset = offsets_[n - 1];
  // Offset 0 marks an empty entry, which reads as null just like a number out of range.
  if (offset <= 0 || offset * int64_t(sizeof(Char)) >= pool_.getLength()) return nullptr;
  return reinterpret_cast<const Char*>(pool_.getBuffer()) + offset;
}

// Adds one entry a piece, empty pieces included, so positions in the text match entry numbers. A
// failed piece makes the result 0, but the pieces after it are still tried.
template <class Char, class Pool>
int TLongStringArrayCore<Char, Pool>::Add(const Char* text, const Char* separator) {
  if (!text || !*text) return 0;
  int ok = 1;
  SplitPieces(text, separator, [&](std::basic_string_view<Char> piece) {
    if (!Put(0, piece.data(), piece.size())) ok = 0;
  });
  return ok;
}

template <class Char, class Pool>
int TLongStringArrayCore<Char, Pool>::AddUnique(const Char* text, const Char* separator) {
  if (!text || !*text) return 0;
  int added = 0;
  SplitPieces(text, separator, [&](std::basic_string_view<Char> piece) {
    // A piece is not closed by a zero, so Seek needs its length. As each new piece is stored
    // before the next is sought, a piece repeated within the same text is added once.
    if (piece.empty() || Seek(piece.data(), static_cast<int>(piece.size())) != 0) return;
    if (Put(0, piece.data(), piece.size())) added = 1;
  });
  return added;
}

// Returns the number of the first entry that begins with the sought text, without regard to case,
// or 0. A length of 1 or more cuts the sought text; it does not lengthen it.
template <class Char, class Pool>
int TLongStringArrayCore<Char, Pool>::Seek(const Char* text, int length) const {
  if (!text || !*text) return 0;
  std::basic_string_view<Char> sought(text);
  if (length >= 1 && static_cast<size_t>(length) < sought.size()) sought = sought.substr(0, length);
  for (int n = 1; n <= Count(); ++n) {
    const Char* entry = Text(n);
    if (!entry) break;
    if (kst::StartsWithNoCase(std::basic_string_view<Char>(entry), sought)) return n;
  }
  return 0;
}

// The entries behind move down by one number. The text itself stays in the pool, and a number out
// of range is ignored.
template <class Char, class Pool>
void TLongStringArrayCore<Char, Pool>::Delete(int n) {
  if (n >= 1 && n <= Count()) offsets_.erase(offsets_.begin() + (n - 1));
}

template <class Char, class Pool>
void TLongStringArrayCore<Char, Pool>::ClearArray() {
  Empty(pool_);
  offsets_.clear();
}

// The member templates are defined in this source file, so the two forms in use are instantiated
// here for other sources to link with.
template class TLongStringArrayCore<char, TLongStringKst>;
template class TLongStringArrayCore<char16_t, TLongStringUnKst>;

int TLongStringArrayKst::AddPoint(const char* text, int length) {
  // Null text has length 0 and is stored as an empty entry.
  size_t count = !text ? 0 : length < 1 ? std::strlen(text) : static_cast<size_t>(length);
  return Put(0, text, count) ? 1 : 0;
}

int TLongStringArrayKst::AddUnique(const char16_t* text, const char* separator) {
  if (!text || !*text) return 0;
  // The limit of 4095 applies to the UTF-8 bytes, not to the characters given.
  std::string utf8 = kst::CutUtf8(kst::Utf16ToUtf8(text), 4095);
  return AddUnique(utf8.c_str(), separator);
}

int TLongStringArrayKst::GetValueUn(int n, char16_t* buffer, int size) const {
  if (!buffer || size < 2) return 0;
  const char* value = GetValue(n);
  kst::CopyToWideBuffer(buffer, static_cast<size_t>(size), value ? kst::Utf8ToUtf16(value) : std::u16string());
  return value ? 1 : 0;
}

int TLongStringArrayKst::UpdatePoint(int n, const char* text, int length) {
  // Put would take 0 as a request to append, so it is refused here.
  if (n < 1) return 0;
  size_t count = !text ? 0 : length < 1 ? std::strlen(text) : static_cast<size_t>(length);
  return Put(n, text, count) ? 1 : 0;
}

int TLongStringArrayKst::Update(int n, const char16_t* text) {
  // Null text empties the entry but keeps its number.
  if (!text) return UpdatePoint(n, nullptr, 0);
  std::string utf8 = kst::CutUtf8(kst::Utf16ToUtf8(text), 1023);
  return UpdatePoint(n, utf8.c_str(), static_cast<int>(utf8.size()));
}

int TLongStringArrayUnKst::AddPoint(const char16_t* text, int byteCount) {
  size_t units = !text ? 0 : byteCount < 1 ? kst::WideLength(text) : static_cast<size_t>(byteCount) / 2;
  // Returns the number of the new entry, where the 8-bit form returns 1.
  return Put(0, text, units) ? Count() : 0;
}

int TLongStringArrayUnKst::GetValueUn(int n, char16_t* buffer, int size) const {
  if (!buffer || size < 2) return 0;
  const char16_t* value = GetValueUn(n);
  kst::CopyToWideBuffer(buffer, static_cast<size_t>(size), value ? std::u16string_view(value) : u"");
  return value ? 1 : 0;
}

int TLongStringArrayUnKst::GetValue(int n, char* buffer, int size) const {
  if (!buffer || size < 1) return 0;
  const char16_t* value = GetValueUn(n);
  // The text is limited to size - 1 bytes, which leaves one for the closing zero.
  std::string utf8 = value ? kst::CutUtf8(kst::Utf16ToUtf8(value), static_cast<size_t>(size) - 1) : std::string();
  kst::CopyToBuffer(buffer, static_cast<size_t>(size), utf8);
  return value ? 1 : 0;
}

int TLongStringArrayUnKst::UpdatePoint(int n, const char16_t* text, int byteCount) {
  if (n < 1) return 0;
  size_t units = !text ? 0 : byteCount < 1 ? kst::WideLength(text) : static_cast<size_t>(byteCount) / 2;
  return Put(n, text, units) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// TDataArrayKst

namespace {
constexpr uint32_t kChainHeader = sizeof(DATACHAINKst);
// A block holds its header, the records and then the free bytes, so the free part starts at Size -
// Free. With records of 16 bytes, one used and two in reserve, Free is 32 and the address lies 16
// bytes behind the header.
char* ChainFree(DATACHAINKst* chain) { return reinterpret_cast<char*>(chain) + chain->Size - chain->Free; }
}  // namespace

TDataArrayKst::TDataArrayKst(int recordSize, int step) : THandleListKst(step), recordSize_(recordSize) {}

TDataArrayKst::~TDataArrayKst() { Clear(); }

// Returns null while there are no blocks. The lock is recursive because Append and Allocate call
// this while they hold it.
DATACHAINKst* TDataArrayKst::GetLastChain() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  DATACHAINKst* chain = first_;
  while (chain && chain->Next) chain = chain->Next;
  return chain;
}

// Opens a block of count zeroed records with room for reserve more, and returns the number of its
// first record, or 0 on failure. For an empty array and a count of 3 that is 1; the next block
// then starts at 4.
int TDataArrayKst::Allocate(int recordSize, int count, int reserve) {
  if (recordSize != recordSize_ || recordSize < 1 || count < 1 || reserve < 0) return 0;
  // Computed in 64 bits so that large counts are caught by the test below and do not wrap.
  uint64_t bytes = kChainHeader + uint64_t(recordSize) * (uint64_t(count) + uint64_t(reserve));
  if (bytes > 0x7FFFFFFFu) return 0;
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (first_ && uint64_t(recordCount_) + count > 0x7FFFFFFFu) return 0;
  auto* chain = static_cast<DATACHAINKst*>(std::calloc(static_cast<size_t>(bytes), 1));
  if (!chain) return 0;
  chain->Size = static_cast<uint32_t>(bytes);
  chain->Free = static_cast<uint32_t>(uint64_t(recordSize) * reserve);
  // Without blocks the list must be empty too, so that its numbers start at 1.
  if (!first_) THandleListKst::Clear();
  int before = THandleListKst::Count();
  char* record = reinterpret_cast<char*>(chain) + kChainHeader;
  for (int i = 0; i < count; ++i, record += recordSize) {
    if (!THandleListKst::Append(record)) {  // the list is full: nothing of the block stays
      while (THandleListKst::Count() > before) Delete(THandleListKst::Count());
      std::free(chain);
      return 0;
    }
  }
  // The block is linked after all its records are in the list; until then a failure has just the
  // new entries to take back and the block to free.
  DATACHAINKst* last = GetLastChain();
  if (last) {
    last->Next = chain;
    chain->Prev = last;
    recordCount_ += count;
  } else {
    first_ = chain;
    recordCount_ = count;
  }
  ++chainCount_;
  return before + 1;
}

// Adds a copy of the record and returns its number. The last block is used while it has room;
// otherwise a new one is opened, and its reserve lets that many later records go in without
// another allocation.
int TDataArrayKst::Append(const void* record, int size, int reserve) {
  if (!record || size != recordSize_ || size < 1) return 0;
  std::lock_guard<std::recursive_mutex> hold(lock_);
  DATACHAINKst* last = GetLastChain();
  if (last && last->Free >= static_cast<uint32_t>(size)) {
    char* place = ChainFree(last);
    // The list takes the address first: if it refuses, the block's free count has not changed yet.
    int n = THandleListKst::Append(place);
    if (!n) return 0;
    std::memcpy(place, record, size);
    last->Free -= size;
    ++recordCount_;
    return n;
  }
  int n = Allocate(size, 1, reserve < 0 ? 0 : reserve);
  if (n) std::memcpy(Item(n), record, size);
  return n;
}

int TDataArrayKst::Update(int n, const void* record, int size) {
  if (!record || size != recordSize_) return 0;
  std::lock_guard<std::recursive_mutex> hold(lock_);
  // Item gives the address stored for the number; without one there is nothing to update.
  void* target = Item(n);
  if (!target) return 0;
  std::memcpy(target, record, size);
  return 1;
}

// Takes bytes from the end of the last block without entering them in the list or the record
// count. The size need not be that of a record. No block is opened when the room is short; the
// result is then null.
void* TDataArrayKst::GetFreeItem(int size) {
  if (size < 1) return nullptr;
  std::lock_guard<std::recursive_mutex> hold(lock_);
  DATACHAINKst* last = GetLastChain();
  if (!last || last->Free < static_cast<uint32_t>(size)) return nullptr;
  char* place = ChainFree(last);
  last->Free -= size;
  return place;
}

void TDataArrayKst::Clear() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  // The list is emptied first, so it holds no addresses in blocks that are about to be freed.
  THandleListKst::Clear();
  for (DATACHAINKst* chain = first_; chain;) {
    // The link must be read before the block that holds it is freed.
    DATACHAINKst* next = chain->Next;
    std::free(chain);
    chain = next;
  }
  // With no first block, the array can be filled again, and the next Allocate starts a new chain.
  first_ = nullptr;
  chainCount_ = 0;
  recordCount_ = 0;
}
