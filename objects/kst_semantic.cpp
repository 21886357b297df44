/*
 * Reads and edits semantics records: a signature and length head followed by packed blocks of a
 * code and a typed value. TSemnEdit attaches or owns the record and writes its head, while its
 * TWorkSemantic walks the blocks behind the head with one cursor and does the byte moves. Walking
 * also checks: an area is cut after its last whole block, and checked_ tells whether that has
 * happened. Edits start at the cursor, so a GoNumber, GoEnd or Find call comes first, and a move
 * into a larger buffer puts the cursor back on the first block. After an edit, CheckLength or
 * WriteLength copies the walker's used length into the head.
 */
#include "objects/kst_semantic.h"
#include "objects/kst_bytes.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "foundation/kst_codepage.h"
#include "platform/kst_text.h"

namespace kst {
namespace {

using objbytes::Get;
using objbytes::Put;

// What a block in memory holds of a long UTF-16 text.
constexpr int32_t kBlockTextBytes = 256;

}  // namespace

// The value's bytes are copied as they lie in memory. For a long UTF-16 text these are type,
// scale, a 32-bit byte length and the text, so a text of 1000 bytes is cut to 256, 6 + 256 = 262
// bytes are copied, and the stored length becomes 256 with the last unit zeroed.
TSemBlock::TSemBlock(int code, const TSemBase& value) : code_(uint16_t(code)) {
  int length = value.Length();
  if (value.Type() == kSemLongUnicode && (length < 6 || length > int(sizeof value))) {
    // Keep what fits, terminated.
    int32_t l = std::clamp(Get<int32_t>(value.Data()), 2, kBlockTextBytes);
    std::memcpy(&value_, &value, 6 + size_t(l));
    Put<int32_t>(value_.Data(), l);
    Put<char16_t>(value_.Data() + 4 + l - 2, 0);
    return;
  }
  // The clamp keeps a value that reports an impossible length from being read or written past the
  // size of TSemBase.
  std::memcpy(&value_, &value, size_t(std::clamp(length, 0, int(sizeof value))));
}

TSemBlock::TSemBlock(int code, int type, const char* text, int size) : code_(uint16_t(code)) {
  value_.LoadAnyString(type, text, size);
}

// Gives 0 when the codes differ or other is null, so 0 means not comparable; otherwise the result
// is that of the value comparison.
int TSemBlock::Compare(const TSemBlock* other) const {
  if (!other || other->code_ != code_) return 0;
  return value_.Compare(&other->value_, 0);
}

uint32_t SemanticHeadSize(const char* record) {
  if (!record || Get<uint16_t>(record) != kSemanticIdent) return 0;
  return Get<uint16_t>(record + 2) == 0xFFFF ? 8 : 4;
}

// The long form needs 8 readable bytes, so with 6 available it gives 0. The length returned is the
// stored one and may exceed available; SetBuffer and Load compare the two themselves.
uint32_t SemanticRecordLength(const char* record, uint32_t available) {
  uint32_t head = available >= 4 ? SemanticHeadSize(record) : 0;
  if (!head || head > available) return 0;
  return head == 8 ? Get<uint32_t>(record + 4) : Get<uint16_t>(record + 2);
}

int TObjectSemn::Clear() {
  if (!r_) return 0;
  Put<uint16_t>(r_, kSemanticIdent);
  Put<uint16_t>(r_ + 2, 4);
  return 1;
}

int TObjectSemn::IsCorrect() const { return r_ && Get<uint16_t>(r_) == kSemanticIdent ? 1 : 0; }

// A stored length that does not exceed the head counts as no data, which keeps the unsigned
// subtraction from wrapping.
int32_t TObjectSemn::DataLength() const {
  uint32_t head = SemanticHeadSize(r_), length = SemanticRecordLength(r_);
  return head && length > head ? int32_t(length - head) : 0;
}

// ---- Walker ----

char* TWorkSemantic::Access(char* buffer, int32_t length, int32_t capacity) {
  growable_ = 1;
  checked_ = changed_ = 0;
  // Must be taken before capacity is replaced by the length below, because sized_ is what later
  // tells a read-only view from a full buffer.
  sized_ = capacity > 0;
  if (length < 1) {
    length = 0;
    // An empty area has nothing to walk, so it counts as checked at once.
    checked_ = 1;
  }
  if (capacity > 0 && capacity < length) length = capacity;
  if (capacity <= 0) {
    growable_ = 0;
    capacity = length;
  }
  begin_ = buffer;
  used_ = buffer ? length : 0;
  capacity_ = buffer ? capacity : 0;
  end_ = buffer ? buffer + used_ : nullptr;
  current_ = buffer;
  number_ = buffer ? 1 : 0;
  return end_;
}

// The length includes the 2-byte code, the type and the scale. An 8-bit text with scale 10 takes
// 10 + 5 = 15 bytes, the fifth being its terminator; a UTF-16 text has a 2-byte terminator, hence
// 6. A long text keeps its byte length in 32 bits after the scale.
int32_t TWorkSemantic::BlockAt(const char* p) const {
  if (!p || p < begin_ || end_ - p < 4) return 0;
  int64_t length;
  uint8_t type = uint8_t(p[2]), scale = uint8_t(p[3]);
  switch (type) {
    case kSemDos:
    case kSemAnsi: length = scale + 5; break;
    case kSemUnicode: length = scale + 6; break;
    case kSemLongUnicode:
      if (end_ - p < 8) return 0;
      length = int64_t(Get<int32_t>(p + 4)) + 8;
      // A negative stored length ends up below 8 here; the 64-bit sum keeps a huge one from
      // overflowing before the test against the end.
      if (length < 8) return 0;
      break;
    case kSemInt8: length = 5; break;
    case kSemInt16: length = 6; break;
    case kSemInt32: length = 8; break;
    case kSemDouble: length = 12; break;
    case kSemGuid: length = 20; break;
    // For other types the type number itself is the count of data bytes: type 20 gives a block of
    // 24 bytes.
    default: length = int64_t(type) + 4; break;
  }
  return length <= end_ - p ? int32_t(length) : 0;
}

// Cuts the area at the given point and marks it checked. Growth is allowed again just for an area
// attached with a capacity, so a read-only view stays read-only after a trim.
void TWorkSemantic::Trim(char* at) {
  end_ = at;
  used_ = int32_t(at - begin_);
  if (used_ < 0) {
    end_ = begin_;
    used_ = 0;
  }
  checked_ = 1;
  if (sized_ && used_ < capacity_) growable_ = 1;
}

void TWorkSemantic::First() {
  current_ = begin_;
  number_ = begin_ ? 1 : 0;
  // The first block must lie whole inside the area too.
  if (begin_ && used_ > 0 && !BlockAt(begin_)) Trim(begin_);
}

// Null for an empty area, but the cursor then stands at its end, where an insertion can still
// start.
char* TWorkSemantic::GoFirst() {
  First();
  return current_ != end_ ? current_ : nullptr;
}

// Steps by the length of the current block. On leaving the last block the cursor goes to end_ and
// number_ to one past the count: after three blocks it is 4.
char* TWorkSemantic::GoNext() {
  if (current_ && current_ == end_) return nullptr;
  if (!current_) {
    if (!begin_) return nullptr;
    First();
    if (current_ == end_) return nullptr;
  }
  int32_t length = BlockAt(current_);
  // The block under the cursor is itself broken, so the area ends in front of it and number_ stays
  // as it was.
  if (!length) {
    Trim(current_);
    current_ = end_;
    return nullptr;
  }
  char* next = current_ + length;
  if (end_ - next >= 4 && BlockAt(next)) {
    current_ = next;
    ++number_;
    return current_;
  }
  if (end_ - next >= 4) {
    // The next block reaches past the end: the area ends before it.
    Trim(next);
    current_ = end_;
    ++number_;
    return nullptr;
  }
  // Drops a tail too short for a block head. With blocks of 8 and 8 bytes in an area of 18, used_
  // becomes 16.
  Trim(next);
  current_ = end_;
  ++number_;
  return nullptr;
}

// Walks instead of jumping to end_, since end_ may lie behind a broken tail until the walk has
// trimmed it.
char* TWorkSemantic::GoEnd() {
  if (!begin_) return nullptr;
  if (!current_) First();
  while (GoNext()) {
  }
  return current_;
}

char* TWorkSemantic::GoNumber(int n) {
  if (n < 1 || !begin_) return nullptr;
  // Goes on from the cursor when block n is not behind it, so reading blocks in rising order does
  // not restart each time.
  if (!current_ || number_ > n || number_ < 1) First();
  if (current_ == end_) return nullptr;
  while (number_ < n)
    if (!GoNext()) return nullptr;
  return current_ != end_ ? current_ : nullptr;
}

// Checks the area from the cursor onward and puts the cursor back, for callers that need a true
// used_ without losing their place.
void TWorkSemantic::WalkKeeping() {
  if (!begin_) return;
  char* keep = current_;
  int number = number_;
  GoEnd();
  current_ = keep && keep <= end_ ? keep : end_;
  number_ = keep && keep <= end_ ? number : number_;
}

// Checks from the first block, unlike WalkKeeping. The result is the number at the restored
// cursor, not a count of blocks.
int TWorkSemantic::CheckSemLength() {
  if (!begin_) return number_ = 0;
  char* keep = current_;
  int number = number_;
  First();
  GoEnd();
  if (keep && keep <= end_) {
    current_ = keep;
    number_ = number;
  }
  return number_;
}

int32_t TWorkSemantic::Length() {
  if (!checked_) CheckSemLength();
  return used_;
}

// Sets the used length within the capacity, then walks it, so the result can be smaller than n
// when the last block is not whole. The cursor ends on the first block.
int32_t TWorkSemantic::Length(int32_t n) {
  used_ = std::clamp(n, 0, capacity_);
  if (!used_) changed_ = 0;
  if (!begin_) return 0;
  end_ = begin_ + used_;
  checked_ = 0;
  First();
  GoEnd();
  First();
  return used_;
}

int TWorkSemantic::SemanticsAmount() {
  if (!begin_ || used_ <= 4) return 0;
  char* keep = current_;
  int number = number_;
  int count = 0;
  for (char* p = GoFirst(); p; p = GoNext()) ++count;
  current_ = keep && keep <= end_ ? keep : begin_;
  number_ = keep && keep <= end_ ? number : 1;
  return count;
}

int TWorkSemantic::GetCode(int n) {
  char* p = GoNumber(n);
  return p ? Get<uint16_t>(p) : 0;
}

// Overwrites just the two code bytes, so block lengths and the checked state remain valid.
char* TWorkSemantic::ReplyCode(int code) {
  if (!sized_ || !current_ || current_ == end_ || !BlockAt(current_)) return nullptr;
  Put<uint16_t>(current_, uint16_t(code));
  changed_ = 1;
  return current_;
}

int TWorkSemantic::StringValue(int n, char* buffer, int size) {
  char* p = GoNumber(n);
  return p ? Value(p)->StringValue(buffer, size) : 0;
}

int TWorkSemantic::StringValueUn(int n, char16_t* buffer, int size) {
  char* p = GoNumber(n);
  return p ? Value(p)->StringUnicode(buffer, size) : 0;
}

double TWorkSemantic::DoubleValue(int n) {
  char* p = GoNumber(n);
  return p ? Value(p)->DoubleValue() : 0.0;
}

// Searches from the first block and leaves the cursor on the match, ready for Delete, Update or
// ReplyValue. Codes are compared as 16-bit values.
char* TWorkSemantic::FindCode(int code) {
  if (!begin_) return nullptr;
  if (!checked_) WalkKeeping();
  if (used_ <= 4) return nullptr;
  for (char* p = GoFirst(); p; p = GoNext())
    if (Get<uint16_t>(p) == uint16_t(code)) return p;
  return nullptr;
}

// Starts behind the cursor. After a Delete the cursor is already on the following block, which
// this search would step over.
char* TWorkSemantic::FindCodeNext(int code) {
  if (!current_ || current_ == end_) return nullptr;
  for (char* p = GoNext(); p; p = GoNext())
    if (Get<uint16_t>(p) == uint16_t(code)) return p;
  return nullptr;
}

char* TWorkSemantic::FindBlock(const TSemBlock& block) {
  for (char* p = FindCode(block.Code()); p; p = FindCodeNext(block.Code()))
    if (Value(p)->Compare(block.GetData(), 0) == kCmpEqual) return p;
  return nullptr;
}

// Looks at the first block with this code and no further ones, and matches when its 8-bit text
// begins with the given text, ignoring case: a block "Abcd" matches "AB".
char* TWorkSemantic::FindCodeAndValue(int code, const char* text) {
  char* p = FindCode(code);
  if (!p || !text) return nullptr;
  TSemBase* v = Value(p);
  if (v->Type() != kSemDos && v->Type() != kSemAnsi) return nullptr;
  char value[260];
  v->StringValue(value, sizeof value);
  size_t n = std::strlen(text);
  if (std::strlen(value) < n) return nullptr;
  return EqualNoCase(std::string_view(value, n), std::string_view(text, n), AnsiCodePage()) ? p : nullptr;
}

char* TWorkSemantic::FindCodeAndValue(int code, int32_t value) {
  char* p = FindCode(code);
  return p && Value(p)->LongValue() == value ? p : nullptr;
}

char* TWorkSemantic::FindCodeAndValue(int code, double value) {
  char* p = FindCode(code);
  return p && Value(p)->DoubleValue() == value ? p : nullptr;
}

int TWorkSemantic::CompareCodeAndValue(int code, const char* pattern) {
  char* p = FindCode(code);
  if (!p || !pattern) return 0;
  TSemBase* v = Value(p);
  if (v->Type() != kSemDos && v->Type() != kSemAnsi) return 0;
  char value[260];
  v->StringValue(value, sizeof value);
  return CompareTemplateString(value, pattern);
}

// The result places the block's value against the argument: 1 below, 2 equal, 4 above, 0 without
// such a block. A block holding 5 compared with 7 gives 1.
int TWorkSemantic::CompareCodeAndValue(int code, int32_t value) {
  char* p = FindCode(code);
  if (!p) return 0;
  int32_t v = Value(p)->LongValue();
  return v < value ? 1 : v > value ? 4 : 2;
}

int TWorkSemantic::CompareCodeAndValue(int code, double value) {
  char* p = FindCode(code);
  if (!p) return 0;
  double v = Value(p)->DoubleValue();
  return v < value ? 1 : v > value ? 4 : 2;
}

// Opens a gap at the cursor and fills it. With 20 bytes used, the cursor at offset 8 and 6 bytes
// to insert, bytes 8 to 19 move to 14 to 25. The source must lie outside this area, because the
// tail is shifted before the source is read. The new block takes over the cursor's number.
int TWorkSemantic::InsertBytes(const char* bytes, int32_t length) {
  if (!growable_ || !current_ || length <= 0) return 0;
  if (int64_t(used_) + length > capacity_) return 0;
  if (!checked_) WalkKeeping();
  if (int64_t(used_) + length > capacity_) return 0;
  if (current_ > end_) current_ = end_;
  std::memmove(current_ + length, current_, size_t(end_ - current_));
  std::memmove(current_, bytes, size_t(length));
  end_ += length;
  used_ += length;
  changed_ = 1;
  return length;
}

int TWorkSemantic::Insert(const TSemBlock& block) {
  // Copied aside first: the block may lie in the area it is inserted into.
  TSemBlock copy = block;
  // TSemBlock is packed as code then value, so its first Length() bytes are already the stored
  // form.
  return InsertBytes(reinterpret_cast<const char*>(&copy), copy.Length());
}

namespace {

// The bytes of a UTF-16 block: type 127 up to 254 bytes, else type 128.
std::string WideBlock(int code, const char16_t* text, int count) {
  // Counts are in bytes and include the terminator; zero or too large a count becomes the whole
  // text, so nothing behind the terminator is read.
  int32_t whole = int32_t(WideLength(text)) * 2 + 2;
  if (count <= 0 || count > whole) count = whole;
  count &= ~1;
  std::string b(2, 0);
  Put<uint16_t>(b.data(), uint16_t(code));
  if (count <= 254) {
    // The scale byte leaves out the terminator and holds at most 127 * 2 = 254. "abc" with count 0
    // gives count 8, 3 units, scale 6 and a block of 12 bytes, the length BlockAt computes.
    size_t units = std::min<size_t>({size_t(count) / 2, WideLength(text), 127});
    b.push_back(char(kSemUnicode));
    b.push_back(char(units * 2));
    b.append(reinterpret_cast<const char*>(text), units * 2);
    b.append(2, 0);
    return b;
  }
  // The long form's stored length does include the terminator. For 150 units, a count of 302
  // already covers it, while a count of 300 gets two zero bytes added; both store 302.
  bool terminated = text[count / 2 - 1] == 0;
  int32_t l = terminated ? count : count + 2;
  b.push_back(char(kSemLongUnicode));
  b.push_back(char(255));
  b.append(4, 0);
  Put<int32_t>(b.data() + 4, l);
  b.append(reinterpret_cast<const char*>(text), size_t(count));
  if (!terminated) b.append(2, 0);
  return b;
}

}  // namespace

int TWorkSemantic::Insert(int code, const char16_t* text, int count) {
  if (!text) return 0;
  std::string b = WideBlock(code, text, count);
  return InsertBytes(b.data(), int32_t(b.size())) ? 1 : 0;
}

// Closes the gap, so the cursor and its number now belong to the block that followed.
int TWorkSemantic::Delete() {
  // A read-only view (attached without a capacity) is never changed.
  if (used_ < 5 || !current_ || !sized_) return 0;
  if (current_ >= end_) {
    First();
    return 0;
  }
  int32_t length = BlockAt(current_);
  // A broken block has no usable length, so everything from the cursor to the end goes with it.
  if (!length) length = int32_t(end_ - current_);
  std::memmove(current_, current_ + length, size_t(end_ - current_ - length));
  end_ -= length;
  used_ -= length;
  changed_ = 1;
  return 1;
}


int TWorkSemantic::ReplyValue(const char* text, int size, int64_t* needed) {
  if (!current_ || current_ >= end_) return 0;
  int32_t old = BlockAt(current_);
  if (!old) return 0;
  TSemBase* v = Value(current_);
  TSemBlock block;
  block.Code(Get<uint16_t>(current_));
  // A DOS text is replaced by an ANSI one; other types are kept. When the value cannot be loaded,
  // needed stays untouched, which TSemnEdit takes as a sign that growing would not help.
  if (!block.Value(v->Type() == kSemDos ? kSemAnsi : v->Type(), text, size)) return 0;
  // Asked before the deletion, so a refused replacement leaves the old block in place.
  if (!Fits(old, block.Length(), needed)) return 0;
  Delete();
  return Insert(block);
}

int TWorkSemantic::ReplyValue(const char16_t* text, int count, int64_t* needed) {
  if (!text || !current_ || current_ >= end_) return 0;
  int32_t old = BlockAt(current_);
  if (!old) return 0;
  std::string b = WideBlock(Get<uint16_t>(current_), text, count);
  if (!Fits(old, int64_t(b.size()), needed)) return 0;
  Delete();
  return InsertBytes(b.data(), int32_t(b.size()));
}

// With 100 bytes used, an old block of 12 and a new one of 40, the area needs 128; a capacity of
// 120 refuses and reports 128.
bool TWorkSemantic::Fits(int32_t old, int64_t length, int64_t* needed) const {
  const int64_t used = int64_t(used_) - old + length;
  if (growable_ && used <= capacity_) return true;
  if (needed) *needed = used;
  return false;
}

// Replaces code and value of the current block, or inserts when the cursor is at the end. The copy
// is taken first because deleting shifts the area the block may lie in.
int TWorkSemantic::Update(const TSemBlock& block) {
  if (!current_) return 0;
  int32_t old = current_ < end_ ? BlockAt(current_) : 0;
  TSemBlock copy = block;
  if (!growable_ || int64_t(used_) - old + copy.Length() > capacity_) return 0;
  if (old) Delete();
  return InsertBytes(reinterpret_cast<const char*>(&copy), copy.Length());
}

// Copies blocks in order and stops at the first that does not fit, so the result is a leading run
// of the other's blocks. The other's cursor moves along; this one ends on the first block.
int32_t TWorkSemantic::Load(TWorkSemantic* other) {
  if (!other || !begin_) return 0;
  end_ = current_ = begin_;
  used_ = 0;
  changed_ = 0;
  number_ = 1;
  checked_ = 1;
  int count = other->SemanticsAmount();
  for (int n = 1; n <= count; ++n) {
    char* p = other->GoNumber(n);
    int32_t length = p ? other->BlockAt(p) : 0;
    if (!length || !InsertBytes(p, length)) break;
    current_ += length;
    ++number_;
  }
  changed_ = 0;
  checked_ = 1;
  First();
  return used_;
}

// The walk reads each block's length after its recoding, so the recoding method must leave that
// length unchanged.
void TWorkSemantic::Recode(char* (TSemBase::*recode)()) {
  char* keep = current_;
  int number = number_;
  for (char* p = GoFirst(); p; p = GoNext()) (Value(p)->*recode)();
  current_ = keep && keep <= end_ ? keep : begin_;
  number_ = number;
}

void TWorkSemantic::StringsInDos() { Recode(&TSemBase::StringInDos); }
void TWorkSemantic::StringsInAnsi() { Recode(&TSemBase::StringInAnsi); }

// ---- Editor ----

void TSemnEdit::FreeOwn() {
  delete[] own_;
  own_ = nullptr;
  ownSize_ = 0;
}

int TSemnEdit::Access(char* record, int32_t length, int32_t capacity) {
  // Attaching anything but the own buffer releases that buffer; the destructor relies on this by
  // attaching null.
  if (record != own_) FreeOwn();
  record_ = record;
  bufferSize_ = 0;
  if (!record) {
    walker_.Access(nullptr, 0, 0);
    return 0;
  }
  uint32_t head = SemanticHeadSize(record);
  if (length == 0 && capacity == 0 && head) length = int32_t(std::min<uint32_t>(SemanticRecordLength(record), INT32_MAX));
  if (!head) head = 4;
  int32_t used = length - int32_t(head);
  if (head == 4 && length < 5) used = 0;
  // From 65000 bytes on, 8 are set aside for the head, so the record can later change to the long
  // form without running out of space. A buffer of 4100 leaves 4096 for blocks, or 4092 when its
  // head is already long.
  int32_t room = capacity >= 65000 ? capacity - 8 : capacity >= 5 ? capacity - 4 : 0;
  if (head == 8 && capacity >= 5 && capacity < 65000) room = std::max(0, capacity - 8);
  bufferSize_ = capacity >= 5 ? capacity : 0;
  walker_.Access(record + head, std::max(used, 0), room);
  return 1;
}

// A missing signature, or a stored length larger than the buffer, makes it start as an empty
// record; the outside buffer is written to in that case.
int TSemnEdit::SetBuffer(char* buffer, int32_t size) {
  if (!buffer || size < 4) return Access(static_cast<char*>(nullptr), 0, 0);
  uint32_t length = SemanticRecordLength(buffer, uint32_t(size));
  if (!length || length > uint32_t(size)) {
    TObjectSemn(buffer).Clear();
    length = 4;
  }
  return Access(buffer, int32_t(length), size);
}

// Reuses the own buffer when it is large enough. Either way the former content is given up and an
// empty record attached.
int TSemnEdit::Allocate(int32_t size) {
  if (size < 4) return 0;
  if (!own_ || ownSize_ < size) {
    FreeOwn();
    record_ = nullptr;
    own_ = new (std::nothrow) char[size_t(size)];
    if (!own_) {
      Access(static_cast<char*>(nullptr), 0, 0);
      return 0;
    }
    ownSize_ = size;
  }
  TObjectSemn(own_).Clear();
  Access(own_, 4, ownSize_);
  return 1;
}

// Adds spare room so that repeated appends do not reallocate each time: with a record attached,
// 5000 becomes 6024, and sizes under 4096 become 4100. Above 1 GiB it refuses.
int32_t TSemnEdit::ReAllocate(int32_t needed) {
  int64_t size = int64_t(needed) + (record_ ? 0 : 4);
  if (size < 4096)
    size = 4100;
  else if (size > (int64_t(1) << 30))
    return 0;
  else
    size += 1024;
  // The record now attached (own or the caller's) moves into the new buffer.
  uint32_t length = record_ ? SemanticRecordLength(record_) : 0;
  if (length > uint32_t(size) || (record_ && !IsCorrect())) length = 0;
  char* grown = new (std::nothrow) char[size_t(size)];
  if (!grown) return 0;
  if (length >= 4)
    std::memcpy(grown, record_, length);
  else {
    TObjectSemn(grown).Clear();
    length = 4;
  }
  // Access clears the changed mark, so it is carried across the move. The old buffer may be freed
  // only now that its record has been copied.
  int changed = walker_.IsDirty();
  FreeOwn();
  own_ = grown;
  ownSize_ = int32_t(size);
  Access(own_, int32_t(length), ownSize_);
  walker_.IsDirty(changed);
  return ownSize_;
}

int32_t TSemnEdit::Load(TObjectSemn source, uint32_t available) {
  char* r = reinterpret_cast<char*>(source.Address());
  uint32_t length = SemanticRecordLength(r, available);
  uint32_t head = SemanticHeadSize(r);
  if (!length || !head) return 0;
  // A record cut off by available is taken as far as it goes; its head is then rewritten to the
  // length really copied.
  length = std::min(length, available);
  if (length < head || length > (1u << 30)) length = head;
  if (r == own_) return int32_t(length);
  if (!own_ || uint32_t(ownSize_) < length) {
    if (!Allocate(int32_t(std::max<uint32_t>(length, 4096)))) return 0;
  }
  std::memmove(own_, r, length);
  if (head == 4) Put<uint16_t>(own_ + 2, uint16_t(length));
  else Put<uint32_t>(own_ + 4, length);
  Access(own_, int32_t(length), ownSize_);
  // The walk drops a broken last block, and CheckLength puts the shorter length into the head. The
  // mark is cleared last, since CheckLength can set it.
  walker_.Length(int32_t(length - head));
  CheckLength(0);
  walker_.IsDirty(0);
  return int32_t(SemanticRecordLength(own_));
}

// With a flag the head's length is taken as true and the walker follows it; without one the
// walker's length goes into the head. Returns the whole record's length, or 0.
int32_t TSemnEdit::CheckLength(int flag) {
  if (!record_) return 0;
  uint32_t head = SemanticHeadSize(record_);
  if (!head || !bufferSize_) {
    // A read-only view: the head is never written.
    return head ? walker_.Length() + int32_t(head) : 0;
  }
  if (flag) {
    int32_t data = int32_t(SemanticRecordLength(record_)) - int32_t(head);
    walker_.Length(std::max(data, 0));
  } else if (!walker_.checked_) {
    walker_.WalkKeeping();
  }
  int32_t used = walker_.used_;
  // The largest short record is 64999 + 4 = 65003 bytes, well below the 0xFFFF that marks the long
  // form.
  if (head == 4 && used <= kSemanticShortLimit) {
    Put<uint16_t>(record_ + 2, uint16_t(used + 4));
    return used + 4;
  }
  if (head == 8) {
    Put<uint32_t>(record_ + 4, uint32_t(used + 8));
    return used + 8;
  }
  // The long form needs 4 more bytes in front of the blocks.
  if (int64_t(used) + 8 > bufferSize_) return 0;
  int number = walker_.number_;
  // The cursor is kept as an offset, because the blocks move by 4 bytes and Access resets it.
  int32_t offset = int32_t(walker_.current_ - walker_.begin_);
  // Must come before the 32-bit length is written, which lands on the first 4 bytes of the old
  // block area.
  std::memmove(record_ + 8, record_ + 4, size_t(used));
  Put<uint16_t>(record_ + 2, 0xFFFF);
  Put<uint32_t>(record_ + 4, uint32_t(used + 8));
  walker_.Access(record_ + 8, used, bufferSize_ - 8);
  walker_.checked_ = 1;
  walker_.current_ = walker_.begin_ + std::clamp(offset, 0, used);
  walker_.number_ = number;
  walker_.changed_ = 1;
  return used + 8;
}

// Without a record it makes an own buffer, so a default editor can be used right after Create.
int TSemnEdit::Clear() {
  if (!record_) return Allocate(4096);
  TObjectSemn(record_).Clear();
  Access(record_, 4, bufferSize_);
  return 1;
}

bool TSemnEdit::Room(int32_t needed) {
  // A read-only record fails this test and is copied into an own buffer, so appending to it leaves
  // the caller's memory as it was.
  if (record_ && walker_.growable_ && walker_.BufferLength() >= needed) return true;
  return ReAllocate(needed) != 0;
}

// Does not grow the buffer, unlike Append: without room, or on a read-only record, it gives 0.
int32_t TSemnEdit::Insert(const TSemBlock& block) {
  if (!record_) return 0;
  if (!walker_.Insert(block)) return 0;
  return CheckLength(0);
}

int32_t TSemnEdit::Append(const TSemBlock& block) {
  // Copied before Room, which may free the buffer the block lies in.
  TSemBlock copy = block;
  int32_t needed = copy.Length() + (record_ ? Length() : 0);
  if (!Room(needed)) return 0;
  walker_.GoEnd();
  if (!walker_.Insert(copy)) return 0;
  return CheckLength(0);
}

int32_t TSemnEdit::Append(int code, const char16_t* text, int count) {
  if (!text) return 0;
  if (count <= 0) count = int(WideLength(text)) * 2 + 2;
  // The extra 10 bytes cover the 8 in front of a long text and a terminator that may be added.
  int32_t needed = count + (record_ ? Length() : 0) + 10;
  if (!Room(needed)) return 0;
  if (!walker_.Append(code, text, count)) return 0;
  return CheckLength(0);
}

int32_t TSemnEdit::Append(int code, int32_t value) {
  TSemBlock b;
  b.Code(code);
  b.GetData()->Scale(0);
  b.Value(value);
  return Append(b);
}

int32_t TSemnEdit::Append(int code, double value) {
  TSemBlock b;
  b.Code(code);
  b.Value(value);
  return Append(b);
}

int32_t TSemnEdit::Append(int code, const char* text, int size, int type) {
  TSemBlock b(code, TSemBase());
  if (!b.Value(type, text, size)) return 0;
  return Append(b);
}

int32_t TSemnEdit::Update(const TSemBlock& block) {
  if (!record_) return 0;
  if (!walker_.Update(block)) return 0;
  return CheckLength(0);
}

// Keeps the present form, so a long record stays long however few blocks remain.
void TSemnEdit::WriteLength() {
  if (!bufferSize_) return;
  uint32_t head = SemanticHeadSize(record_);
  if (head == 8)
    Put<uint32_t>(record_ + 4, uint32_t(walker_.used_ + 8));
  else if (head == 4)
    Put<uint16_t>(record_ + 2, uint16_t(walker_.used_ + 4));
}

int TSemnEdit::Delete() {
  if (!record_ || !walker_.Delete()) return 0;
  if (!walker_.checked_) walker_.WalkKeeping();
  WriteLength();
  return 1;
}

int32_t TSemnEdit::ReplyValue(int n, const char16_t* text, int count) {
  if (!record_ || !walker_.GoNumber(n)) return 0;
  int64_t needed = 0;
  if (!walker_.ReplyValue(text, count, &needed)) {
    // Growing puts the cursor on the first block, so block n is looked up again before the second
    // try.
    if (!GrowFor(needed) || !walker_.GoNumber(n) || !walker_.ReplyValue(text, count)) return 0;
  }
  return CheckLength(0);
}

int32_t TSemnEdit::ReplyValue(const char* text, int size) {
  if (!record_) return 0;
  int64_t needed = 0;
  if (!walker_.ReplyValue(text, size, &needed)) {
    const int n = walker_.CurrentNumber();
    if (!GrowFor(needed) || !walker_.GoNumber(n) || !walker_.ReplyValue(text, size)) return 0;
  }
  return CheckLength(0);
}

bool TSemnEdit::GrowFor(int64_t used) {
  // The record moves into a larger own buffer, as for an append; its blocks
  // keep their order and numbers.
  const int64_t needed = used + SemanticHeadSize(record_);
  // A used of 0 means the replacement failed for a reason other than space, and growing is
  // skipped.
  return used > 0 && needed <= INT32_MAX && Room(int32_t(needed));
}

uint32_t TSemnEdit::GetObjectExcode() {
  char* p = walker_.FindCode(kSemObjCode);
  if (!p) return 0;
  TSemBase* v = walker_.Value(p);
  if (v->Type() == kSemDouble) {
    // Limits the double to what 32 unsigned bits can hold before converting; anything else gives
    // 0.
    double d = v->DoubleValue();
    return d > 0 && d < 4294967296.0 ? uint32_t(d) : 0;
  }
  return uint32_t(v->LongValue());
}

// Searches from the start each round because Delete moves the cursor on. A read-only record stops
// the loop, as Delete gives 0.
int TSemnEdit::DeleteCode(int code, int times) {
  int deleted = 0;
  while (deleted < times && walker_.FindCode(code) && Delete()) ++deleted;
  return deleted;
}

uint32_t TSemnEdit::GetObjectExcodeAndDelete() {
  if (!walker_.FindCode(kSemObjCode)) return 0;
  uint32_t code = GetObjectExcode();
  DeleteCode(kSemObjCode, 6);
  return code;
}

int TSemnEdit::PutObjectExcode(uint32_t code) {
  TSemBlock b;
  b.Code(kSemObjCode);
  // Codes from 2147483648 up do not fit a signed 32-bit integer and are stored as a double:
  // 3000000000 goes that way, and GetObjectExcode reads both forms.
  if (code < 0x80000000u) {
    b.GetData()->Scale(0);
    b.Value(int32_t(code));
  } else {
    b.Value(double(code));
  }
  // Old codes go before the append, otherwise the new block could be deleted with them.
  if (record_) DeleteCode(kSemObjCode, 5);
  return Append(b) ? 1 : 0;
}

int TSemnEdit::GetStringValue(int code, char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  char* p = walker_.FindCode(code);
  return p ? walker_.Value(p)->StringValue(buffer, size) : 0;
}

// Tests for the view range 31001 to 31016 alone, so kSemObjCode, 32800, does not count. The cursor
// stays on the block found.
int TSemnEdit::ExistServiceSemantic() {
  for (char* p = walker_.GoFirst(); p; p = walker_.GoNext()) {
    uint16_t code = Get<uint16_t>(p);
    if (code >= kSemViewFirst && code <= kSemViewLast) return 1;
  }
  return 0;
}

}  // namespace kst
