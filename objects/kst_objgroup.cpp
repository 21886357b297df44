/*
 * Keeps a group of map objects as one flat record: a 20-byte header, then one entry per sheet
 * holding the sheet number, a member count and 8-byte pairs of object number and key. The record
 * lies in a caller's buffer or in the group's own, and only the own one can grow. Lookups walk the
 * entries from the start through NextEntry, which checks bounds at each step. Edits shift the
 * bytes behind the change and keep Length, Count and total_ in step, so entry pointers do not
 * outlive an edit or a reallocation.
 */
#include "objects/kst_objgroup.h"
#include "objects/kst_bytes.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace kst {
namespace {

using objbytes::Get;
using objbytes::Put;

constexpr int kGroupStart = 32768;

// Length 20 is the header alone, and the final 0 is the entry count, so a walk ends at once.
void WriteEmpty(char* p, int number, int type) {
  HEADRECGDX h{kGroupIdent, 20, number, type, 0};
  std::memcpy(p, &h, sizeof h);
}

}  // namespace

TObjectGroup& TObjectGroup::operator=(const TObjectGroup& other) {
  if (this != &other) Load(&other);
  return *this;
}

// r_ is cleared only when it points at the own buffer; an attached outside record stays attached.
void TObjectGroup::FreeOwn() {
  if (r_ && Bytes() == own_) r_ = nullptr;
  delete[] own_;
  own_ = nullptr;
}

int TObjectGroup::Record(HEADRECGDX* record, int size) {
  FreeOwn();
  total_ = 0;
  index_ = 0;
  position_ = nullptr;
  // A size below 1 detaches: that succeeds for a null record and fails for a real one.
  if (size < 1) {
    r_ = nullptr;
    size_ = 0;
    return record ? 0 : 1;
  }
  r_ = record;
  size_ = record ? size : 0;
  return 1;
}

int TObjectGroup::Create(int number, int type) {
  // An own buffer is reused. Record frees it before changing size_, so while own_ exists size_ is
  // its size.
  if (!own_) {
    own_ = new (std::nothrow) char[kGroupStart];
    if (!own_) return Record(nullptr, 0), 0;
    size_ = kGroupStart;
  }
  r_ = reinterpret_cast<HEADRECGDX*>(own_);
  WriteEmpty(own_, number, type);
  total_ = index_ = 0;
  position_ = nullptr;
  return 1;
}

int TObjectGroup::Load(const HEADRECGDX* record, uint32_t available) {
  if (record && record == r_) return 1;
  // The source may lie in this group's own buffer: take it first.
  uint32_t length = 0;
  if (record && available >= 20 && record->Ident == kGroupIdent && record->Length >= 20 &&
      record->Length <= uint32_t(kGroupLimit) && record->Length <= available)
    length = record->Length;
  char* copy = nullptr;
  if (length) {
    copy = new (std::nothrow) char[length];
    if (!copy) return 0;
    // The copy must be taken before WriteEmpty below, which overwrites the first 20 bytes of the
    // buffer the source may lie in.
    std::memcpy(copy, record, length);
  }
  if (!own_) {
    own_ = new (std::nothrow) char[kGroupStart];
    if (!own_) {
      delete[] copy;
      Record(nullptr, 0);
      return 0;
    }
    size_ = kGroupStart;
  }
  r_ = reinterpret_cast<HEADRECGDX*>(own_);
  WriteEmpty(own_, 0, 0);
  total_ = index_ = 0;
  position_ = nullptr;
  if (!record || !length) {
    delete[] copy;
    return record ? 0 : 1;
  }
  // Keeps the buffer larger than the record: a length of 32768 does not pass for the starting
  // buffer and gets 32772 bytes. If this allocation fails, the group is left empty.
  if (int(length) >= size_) {
    char* grown = new (std::nothrow) char[length + 4];
    if (!grown) {
      delete[] copy;
      return 0;
    }
    delete[] own_;
    own_ = grown;
    r_ = reinterpret_cast<HEADRECGDX*>(own_);
    size_ = int(length) + 4;
  }
  std::memcpy(own_, copy, length);
  delete[] copy;
  return 1;
}

int TObjectGroup::Load(const TObjectGroup* other) {
  if (!other) return 0;
  if (other == this) return 1;
  if (!Load(other->r_)) return 0;
  // Loading the record reset total_ to 0, so the other group's total is carried over.
  total_ = other->total_;
  return 1;
}

int TObjectGroup::Realloc(int extra) {
  if (!own_ || Bytes() != own_) return 0;
  // Summed in 64 bits so that it cannot overflow before the limit test. extra may be negative, but
  // never cuts into the record.
  int64_t size = int64_t(size_) + extra;
  if (size > kGroupLimit || size < Length()) return 0;
  char* grown = new (std::nothrow) char[size_t(size)];
  if (!grown) return 0;
  std::memcpy(grown, own_, size_t(std::min<int64_t>(size, size_)));
  delete[] own_;
  own_ = grown;
  r_ = reinterpret_cast<HEADRECGDX*>(own_);
  size_ = int(size);
  // It pointed into the buffer just freed.
  position_ = nullptr;
  return size_;
}

bool TObjectGroup::Sound() const { return Check() && r_->Length >= 20 && r_->Length <= uint32_t(size_); }

bool TObjectGroup::NextEntry(Entry& e, bool first) const {
  if (!Sound()) return false;
  char* base = Bytes();
  char* end = base + r_->Length;
  // An entry takes 8 bytes plus 8 per member: with 3 members at offset 20, the next begins at 52.
  char* at = first ? base + 20 : e.at + 8 + 8 * int64_t(e.count);
  int index = first ? 1 : e.index + 1;
  if (index > r_->Count || end - at < 8) return false;
  int32_t count = Get<int32_t>(at + 4);
  // Dividing the remaining bytes, rather than multiplying the count, keeps a huge stored count
  // from overflowing.
  if (count < 0 || (end - at - 8) / 8 < count) return false;
  e = {at, Get<int32_t>(at), count, index};
  return true;
}

bool TObjectGroup::FindEntry(int sheet, Entry& e) {
  for (bool ok = NextEntry(e, true); ok; ok = NextEntry(e, false)) {
    if (e.sheet == sheet) {
      index_ = e.index;
      position_ = e.at + 8 + 8 * e.count;
      return true;
    }
  }
  return false;
}

int TObjectGroup::FindMember(const Entry& e, int number) const {
  for (int k = 0; k < e.count; ++k)
    if (Get<int32_t>(e.at + 8 + 8 * k) == number) return k + 1;
  return 0;
}

// Recounts total_ from the record but returns the number of entries: sheets with 3 and 1 members
// give total_ 4 and the result 2.
int TObjectGroup::SetObjectCountAll() {
  total_ = 0;
  int entries = 0;
  Entry e{};
  for (bool ok = NextEntry(e, true); ok; ok = NextEntry(e, false)) {
    total_ += e.count;
    ++entries;
  }
  return entries;
}

int TObjectGroup::AppendObject(int sheet, NUMBERKEY member) {
  if (!Sound()) return 0;
  // Room is made before the search because Realloc moves the record and would leave the entry
  // pointer dangling. An addition takes at most 16 bytes.
  if (size_ - int(r_->Length) < 80) {
    if (!own_ || Bytes() != own_ || !Realloc(4096)) return 0;
  }
  Entry e{};
  if (FindEntry(sheet, e)) {
    if (int k = FindMember(e, member.Number)) {
      // A number already present only gets the new key; total_ stays.
      Put<uint32_t>(e.at + 8 + 8 * (k - 1) + 4, member.Key);
      return 1;
    }
    char* first = e.at + 8;
    char* end = Bytes() + r_->Length;
    // The new member goes in front, so within a sheet the latest added is number 1.
    std::memmove(first + 8, first, size_t(end - first));
    std::memcpy(first, &member, 8);
    Put<int32_t>(e.at + 4, e.count + 1);
    r_->Length += 8;
  } else {
    char* end = Bytes() + r_->Length;
    Put<int32_t>(end, sheet);
    Put<int32_t>(end + 4, 1);
    std::memcpy(end + 8, &member, 8);
    r_->Length += 16;
    r_->Count++;
  }
  ++total_;
  return 1;
}

int TObjectGroup::DeleteObject(int sheet, int number) {
  Entry e{};
  if (!FindEntry(sheet, e)) return 0;
  int k = FindMember(e, number);
  if (!k) return 0;
  char* end = Bytes() + r_->Length;
  if (e.count > 1) {
    char* at = e.at + 8 + 8 * (k - 1);
    std::memmove(at, at + 8, size_t(end - at - 8));
    Put<int32_t>(e.at + 4, e.count - 1);
    r_->Length -= 8;
  } else {
    // Removing the last member takes the whole entry, 8 bytes of header and 8 of member, so no
    // empty entry is left behind.
    std::memmove(e.at, e.at + 16, size_t(end - e.at - 16));
    r_->Length -= 16;
    r_->Count--;
  }
  --total_;
  return 1;
}

int TObjectGroup::ListNumber(int i) {
  Entry e{};
  for (bool ok = NextEntry(e, true); ok; ok = NextEntry(e, false))
    if (e.index == i) return e.sheet;
  return 0;
}

int TObjectGroup::ObjectCount(int sheet) {
  Entry e{};
  return FindEntry(sheet, e) ? e.count : 0;
}

int TObjectGroup::ObjectNumber(int sheet, int k) {
  Entry e{};
  if (!FindEntry(sheet, e) || k < 1 || k > e.count) return 0;
  return Get<int32_t>(e.at + 8 + 8 * (k - 1));
}

uint32_t TObjectGroup::ObjectKey(int sheet, int k) {
  Entry e{};
  if (!FindEntry(sheet, e) || k < 1 || k > e.count) return 0;
  char* m = e.at + 8 + 8 * (k - 1);
  // The key is given only for a member whose number is not 0.
  return Get<int32_t>(m) ? Get<uint32_t>(m + 4) : 0;
}

uint32_t TObjectGroup::ObjectKeyNumber(int sheet, int number) {
  Entry e{};
  if (!FindEntry(sheet, e)) return 0;
  int k = FindMember(e, number);
  return k ? Get<uint32_t>(e.at + 8 + 8 * (k - 1) + 4) : 0;
}

int TObjectGroup::FindObjectNumber(int sheet, int number) {
  Entry e{};
  if (!FindEntry(sheet, e)) return 0;
  return FindMember(e, number);
}

int TObjectGroup::NextObjectNumber(int sheet, int number) {
  Entry e{};
  if (!FindEntry(sheet, e)) return 0;
  int k = FindMember(e, number);
  if (!k) return 0;
  if (k < e.count) return Get<int32_t>(e.at + 8 + 8 * k);
  // After a sheet's last member the walk goes on to the first member of the next entry; index_
  // then tells which entry the number belongs to.
  if (!NextEntry(e, false)) return 0;
  index_ = e.index;
  position_ = e.at;
  return e.count ? Get<int32_t>(e.at + 8) : 0;
}

}  // namespace kst
