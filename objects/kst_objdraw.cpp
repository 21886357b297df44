/*
 * Reads and edits drawing descriptions: a 12-byte head with length and count, followed by elements
 * that each hold a 16-bit length, a 16-bit function number and the parameters. TObjectDraw walks
 * such a record without changing it, and TDrawEdit changes it either in a caller's buffer or in
 * memory of its own, moving to its own when the record outgrows the buffer. Element addresses
 * taken before an edit may therefore be stale after it. ElementParmLength is the common source of
 * parameter sizes, and functions that have no element form are turned into elements by
 * Func2Elements. The editor also tracks a current element number and a changed mark.
 */
#include "objects/kst_objdraw.h"
#include "objects/kst_bytes.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "classifier/kst_rsc_query.h"

namespace kst {
namespace {

using objbytes::Get;
using objbytes::Put;

constexpr int kOwnStart = 4096;
// An element's length is a 16-bit field that includes its 4-byte head, so parameters can take at
// most 65531 bytes.
constexpr int kLargestElement = 0xFFFF;

void Words(char* b, std::initializer_list<uint32_t> words) {
  size_t i = 0;
  for (uint32_t w : words) Put<uint32_t>(b + 4 * i++, w);
}

}  // namespace

// ---- View ----

uint32_t TObjectDraw::Limit() const {
  // The length field can be read only when the whole 12-byte head is available; the result is then
  // capped by the bytes given.
  if (!Has(12)) return 0;
  return std::min(Address()->Length, available_);
}

// Elements have no index, so element n is found by stepping over the lengths from byte 12. With
// lengths 12 and 20, element 2 starts at 24 and element 3 at 44. Null is returned as soon as an
// element would pass the limit.
char* TObjectDraw::ElementAddress(int n) const {
  if (!IsCorrect() || n < 1 || n > Count()) return nullptr;
  uint64_t limit = Limit(), at = 12;
  for (int i = 1;; ++i) {
    if (at + 4 > limit) return nullptr;
    uint32_t length = Get<uint16_t>(r_ + at);
    // A length below 4 cannot cover the element's own head, and a zero would keep the walk in
    // place.
    if (length < 4 || at + length > limit) return nullptr;
    if (i == n) return r_ + at;
    at += length;
  }
}

int TObjectDraw::ElementIdent(int n) const { return ElementIdent(ElementAddress(n)); }
int TObjectDraw::ElementIdent(const char* element) { return element ? Get<uint16_t>(element + 2) : 0; }
int TObjectDraw::ElementLength(const char* element) { return element ? Get<uint16_t>(element) : 0; }

int TObjectDraw::ElementLength(int function, const char* parameters) {
  int p = ElementParmLength(function, parameters);
  return parameters && p > 0 ? p + 4 : 0;
}

// Gives the parameter bytes of a function without the 4-byte element head; 0 means an unknown
// function or an unusable length. Functions of variable size carry the length in their parameters,
// so the caller must supply at least the word that holds it.
int TObjectDraw::ElementParmLength(int function, const char* parameters) {
  switch (function) {
    case 127: case 135: case 249: case 251: case 252: case 254: return 4;
    case 128: case 154: case 253: return 8;
    case 140: case 164: return 12;
    case 129: case 136: case 167: return 16;
    case 148: case 168: return 20;
    case 142: return 32;
    case 152: return 64;
    case 151: return 92;
    case 143: case 146: case 149: case 150: case 153: case 155: case 157:
    case 158: case 159: case 161: case 165: case 166: case 171: case 250: {
      if (!parameters) return 0;
      int32_t v = Get<int32_t>(parameters);
      return v > 0 ? v : 0;
    }
    // The length word sits at byte 4 and does not count the word before it: 152 there gives 156
    // bytes. The sum is made in 64 bits so that adding 4 cannot overflow.
    case 144: {
      if (!parameters) return 0;
      int64_t v = int64_t(Get<int32_t>(parameters + 4)) + 4;
      return v > 0 && v < INT32_MAX ? int(v) : 0;
    }
    // The parameters are a nested description, whose own length field is at byte 4.
    case 147: {
      if (!parameters) return 0;
      int32_t v = Get<int32_t>(parameters + 4);
      return v > 0 ? v : 0;
    }
    default: return 0;
  }
}

// Functions 136 and 164 have a parameter length but are not accepted here; Func2Elements rewrites
// them as 166 and 167.
int TObjectDraw::CheckElementFunction(int f) {
  return f == 127 || f == 128 || f == 129 || f == 135 || f == 140 || f == 142 || f == 143 || f == 144 ||
                 (f >= 146 && f <= 155) || f == 157 || f == 158 || f == 159 || f == 161 || (f >= 165 && f <= 168) ||
                 f == 171 || (f >= 249 && f <= 254)
             ? 1
             : 0;
}

// ---- Editor ----

TDrawEdit::TDrawEdit(TObjectDraw draw) {
  // The editor works in place on the viewed record. Its size is taken as the record's length, with
  // no spare room, so the first append moves the description into the editor's own memory.
  if (draw.Address()) SetBuffer(draw.r_, int(std::min<uint32_t>(draw.Limit(), INT32_MAX)));
}

TDrawEdit& TDrawEdit::operator=(IMGDRAW* record) {
  if (!record) {
    FreeOwn();
    record_ = nullptr;
    size_ = current_ = 0;
    return *this;
  }
  SetBuffer(reinterpret_cast<char*>(record), int(std::min<uint32_t>(record->Length, INT32_MAX)));
  return *this;
}

// Frees only memory the editor allocated, never a caller's buffer. The record pointer is cleared
// first when it points there, so it cannot dangle.
void TDrawEdit::FreeOwn() {
  if (record_ == own_) record_ = nullptr;
  delete[] own_;
  own_ = nullptr;
}

// The buffer stays the caller's property and must outlive its use here. The editor's own memory is
// freed first, so the new buffer must not lie inside it.
int TDrawEdit::SetBuffer(char* buffer, int size) {
  FreeOwn();
  record_ = buffer;
  size_ = buffer && size > 0 ? size : 0;
  current_ = changed_ = 0;
  return buffer ? 1 : 0;
}

// Makes an empty description in own memory of at least n bytes, reusing the present block when it
// is large enough. Earlier content is lost, so callers copy aside what they still need. On failure
// the editor is left with no record.
bool TDrawEdit::Allocate(int n) {
  if (!own_ || record_ != own_ || size_ < n) {
    FreeOwn();
    own_ = new (std::nothrow) char[size_t(n) + 16];
    if (!own_) {
      record_ = nullptr;
      size_ = 0;
      return false;
    }
    record_ = own_;
    size_ = n;
  }
  std::memset(record_, 0, std::min(size_, 20));
  Words(record_, {kDrawIdent, 12, 0});
  return true;
}

// The state that edits rely on: the right mark, and a length that covers the head and stays within
// the buffer.
bool TDrawEdit::Sound() const {
  if (!record_ || size_ < 12) return false;
  const IMGDRAW* d = Address();
  return d->Ident == kDrawIdent && d->Length >= 12 && d->Length <= uint32_t(size_);
}

// Makes sure the buffer can hold `needed` bytes in all, not in addition. Growth adds 4096 spare
// bytes, so 5000 needed gives a block of 9096 and later small appends need no new copy. Any
// pointer into the record must be taken again after this call.
bool TDrawEdit::Room(uint64_t needed) {
  // No description grows past the limit, whatever room its buffer has.
  if (needed > kDrawLimit) return false;
  if (needed <= uint64_t(size_)) return true;
  size_t size = size_t(needed) + 4096;
  char* grown = new (std::nothrow) char[size];
  if (!grown) return false;
  // The copy comes before FreeOwn because the old record may be the very block that is freed.
  std::memcpy(grown, record_, Address()->Length);
  FreeOwn();
  own_ = record_ = grown;
  size_ = int(size);
  return true;
}

int TDrawEdit::Create() { return record_ ? Clear() : (Allocate(kOwnStart) ? 1 : 0); }

int TDrawEdit::Clear() {
  if (!record_ || size_ < 12) return 0;
  std::memset(record_, 0, std::min(size_, 20));
  Words(record_, {kDrawIdent, 12, 0});
  current_ = 0;
  return 1;
}

// Only bit 0 of the flags is touched; it is also the one flag kept when Func2Elements takes over a
// whole description.
int TDrawEdit::SetSpline(int f) {
  if (!record_ || size_ < 12) return 0;
  if (f)
    Address()->Flags |= 1;
  else
    Address()->Flags &= uint16_t(~1);
  return f;
}

int TDrawEdit::IsPaintElement(int f) {
  return IsElement(f) && f != 140 && f != 147 && f != 249 && f != 251 && f != 252 && f != 253 && f != 254 ? 1 : 0;
}

// Unlike the view's method, this one moves the current element to n, or to 0 when n is not found.
// Edits that must not disturb it look up through View().
char* TDrawEdit::ElementAddress(int n) {
  char* e = View().ElementAddress(n);
  current_ = e ? n : 0;
  return e;
}

int TDrawEdit::ElementIdent(int n) { return TObjectDraw::ElementIdent(ElementAddress(n)); }
char* TDrawEdit::ElementParmAddress(int n) { return TObjectDraw::ElementParmAddress(ElementAddress(n)); }
int TDrawEdit::ElementLength(int n) { return TObjectDraw::ElementLength(ElementAddress(n)); }

int TDrawEdit::ElementParmLength(int n) {
  int length = ElementLength(n);
  return length >= 4 ? length - 4 : 0;
}

// Replaces the whole description by one function's elements. The record is cleared before the
// parameters are read, so they must not point into it.
int TDrawEdit::Load(int function, const char* parameters) {
  if (!parameters) return 0;
  if (record_ ? !Clear() : !Allocate(kOwnStart)) return 0;
  // Function 147 could be stored as a nested element, but here its record becomes the description
  // itself.
  int count = IsElement(function) && function != 147 ? AppendElement(function, parameters)
                                                       : Func2Elements(function, parameters);
  current_ = Count() ? 1 : 0;
  return count ? Count() : 0;
}

// Copies a description into the editor's own memory and returns its length in bytes. A caller's
// buffer attached before is left unwritten. When the source is not valid the editor ends up with
// an empty description and the result is 0.
int TDrawEdit::Load(TObjectDraw draw) {
  if (!draw.Address()) {
    FreeOwn();
    record_ = nullptr;
    size_ = current_ = 0;
    return 0;
  }
  // The source may be this editor's own record.
  std::vector<char> copy;
  uint32_t length = draw.Limit();
  // Comparing the limit with the length field rejects a view that was given fewer bytes than the
  // record claims.
  bool valid = draw.IsCorrect() && length >= 12 && length == draw.Length() && length <= kDrawLimit;
  if (valid) copy.assign(draw.r_, draw.r_ + length);
  if (!own_ || record_ != own_) {
    if (!Allocate(kOwnStart)) return 0;
  } else {
    Clear();
  }
  if (!valid) return 0;
  if (copy.size() > size_t(size_) && !Allocate(int(std::max<size_t>(kOwnStart, copy.size())))) return 0;
  std::memcpy(record_, copy.data(), copy.size());
  current_ = 1;
  changed_ = 0;
  return int(copy.size());
}

// Adds an element at the end and returns its number, which is the new count. A function that is no
// element is passed to Func2Elements, which may add several elements through this same method.
int TDrawEdit::AppendElement(int function, const char* parameters) {
  if (!parameters || function == 0) return 0;
  if (!record_ && !Allocate(kOwnStart)) return 0;
  if (!IsElement(function)) return Func2Elements(function, parameters);
  int p = TObjectDraw::ElementParmLength(function, parameters);
  if (p < 1 || p + 4 > kLargestElement) return 0;
  // A buffer without a sound head is started as an empty record, but only if its count is zero;
  // otherwise existing elements would be lost.
  if (!Sound()) {
    if (Count() || size_ < 12) return 0;
    Clear();
  }
  // Copied aside: the parameters may lie in this record, which growth frees.
  std::vector<char> parm(parameters, parameters + p);
  uint64_t at = Address()->Length;
  if (!Room(at + uint64_t(p) + 4)) return 0;
  Put<uint16_t>(record_ + at, uint16_t(p + 4));
  Put<uint16_t>(record_ + at + 2, uint16_t(function));
  std::memcpy(record_ + at + 4, parm.data(), size_t(p));
  IMGDRAW* d = Address();
  d->Count++;
  d->Length += uint32_t(p) + 4;
  current_ = d->Count;
  changed_ = 1;
  return d->Count;
}

// Puts the element before the present element n; an n beyond the count appends. Once a record
// exists, functions that are no elements are refused here, not converted.
int TDrawEdit::InsertElement(int n, int function, const char* parameters) {
  if (!parameters || function == 0) return 0;
  if (!record_) return AppendElement(function, parameters);
  if (!Sound()) return 0;
  int p = TObjectDraw::ElementParmLength(function, parameters);
  if (p < 1 || p + 4 > kLargestElement || !IsElement(function) || n < 1) return 0;
  if (n > Count()) return AppendElement(function, parameters);
  std::vector<char> parm(parameters, parameters + p);
  uint32_t length = Address()->Length;
  if (!Room(uint64_t(length) + uint64_t(p) + 4)) return 0;
  // The address is looked up after Room, since growth may have moved the record.
  char* at = View().ElementAddress(n);
  if (!at) return 0;
  std::memmove(at + p + 4, at, size_t(record_ + length - at));
  Put<uint16_t>(at, uint16_t(p + 4));
  Put<uint16_t>(at + 2, uint16_t(function));
  std::memcpy(at + 4, parm.data(), size_t(p));
  IMGDRAW* d = Address();
  d->Count++;
  d->Length += uint32_t(p) + 4;
  current_ = n;
  changed_ = 1;
  return n;
}

// Closes the gap by moving the tail down. The element that followed takes number n and becomes
// current; after removing the last one, the current number is 1.
int TDrawEdit::DeleteElement(int n) {
  if (!Sound() || n < 1 || n > Count()) return 0;
  char* at = View().ElementAddress(n);
  if (!at) return 0;
  uint32_t length = Get<uint16_t>(at);
  if (!length) return 0;
  IMGDRAW* d = Address();
  char* end = record_ + d->Length;
  std::memmove(at, at + length, size_t(end - at - length));
  d->Length -= length;
  d->Count--;
  current_ = n <= d->Count ? n : 1;
  changed_ = 1;
  return 1;
}

int TDrawEdit::ReplaceElement(int n, int function, const char* parameters) {
  if (!parameters || function == 0) return 0;
  if (!record_ || Count() == 0) return InsertElement(n, function, parameters);
  // Nothing is deleted unless the new element can take its place.
  int p = TObjectDraw::ElementParmLength(function, parameters);
  char* old = View().ElementAddress(n);
  if (!old || p < 1 || p + 4 > kLargestElement || !IsElement(function)) return 0;
  if (uint64_t(Address()->Length) - Get<uint16_t>(old) + uint64_t(p) + 4 > kDrawLimit) return 0;
  // The parameters may lie in this record, where the deletion shifts bytes, so they are copied
  // first.
  std::vector<char> parm(parameters, parameters + p);
  if (!DeleteElement(n)) return 0;
  // If n was the last element it now exceeds the count, and the insertion becomes an append that
  // gives the same number.
  return InsertElement(n, function, parm.data());
}

// Inserts a copy at the new place before deleting the original, so the record briefly holds both
// and needs room for them. With n = 2 and m = 4 the copy goes in at 5 and becomes 4 once element 2
// is deleted. With n = 4 and m = 2 the copy goes in at 2, and the original, pushed to 5, is
// deleted.
int TDrawEdit::ElementMove(int n, int m) {
  int count = Count();
  if (n < 1 || n > count || m < 1 || m > count) return 0;
  if (n == m) return m;
  char* e = ElementAddress(n);
  if (!e) return 0;
  int target = n < m ? m + 1 : m;
  int at = InsertElement(target, Get<uint16_t>(e + 2), e + 4);
  if (at != target) {
    if (at) DeleteElement(at);
    return 0;
  }
  return DeleteElement(m < n ? n + 1 : n) ? m : 0;
}

// Writes default parameters for a function into b, which must hold up to 312 bytes. The length
// chosen here must agree with ElementParmLength, because the appending methods measure the buffer
// again from its contents: for 158 both give 40. Unlisted functions give 0 and leave b untouched.
int TDrawEdit::Init(int function, char* b) {
  if (!b) return 0;
  int length = 0;
  switch (function) {
    case 127: case 249: case 251: case 254: length = 4; break;
    case 128: length = 8; break;
    case 129: length = 16; break;
    case 135: case 252: length = 4; break;
    case 136: length = 16; break;
    case 140: length = 12; break;
    case 142: length = 32; break;
    case 152: length = 64; break;
    case 151: length = 92; break;
    case 143: length = 152; break;
    case 144: length = 156; break;
    case 146: length = 40; break;
    case 157: length = 64; break;
    case 147: length = 12; break;
    case 148: length = 20; break;
    case 149: case 161: length = 56; break;
    case 150: length = 104; break;
    case 153: length = 24; break;
    case 154: length = 8; break;
    case 155: length = 76; break;
    case 158: length = 40; break;
    case 159: length = 20; break;
    case 165: length = 312; break;
    case 166: length = 28; break;
    case 167: length = 16; break;
    case 168: length = 20; break;
    case 171: length = 60; break;
    case 250: length = 56; break;
    case 253: length = 8; break;
    default: return 0;
  }
  std::memset(b, 0, size_t(length));
  const uint32_t colour = 0xF0000000, minus = 0xFFFFFFFF;
  auto word = [&](int i, uint32_t v) { Put<uint32_t>(b + 4 * i, v); };
  auto text = [&](uint16_t height) {
    Words(b, {colour, minus, minus, 1800});
    Put<uint16_t>(b + 16, height);
  };
  switch (function) {
    case 128: Words(b, {colour, 250}); break;
    case 129: Words(b, {colour, 250, 250, 250}); break;
    case 135: case 252: Words(b, {colour}); break;
    case 136: Words(b, {0xF0000001, 1, 250, 250}); break;
    case 140: Words(b, {colour, 250, 1250}); break;
    case 142: case 152:
      text(400);
      b[25] = 1, b[29] = 1, b[30] = char(255), b[31] = 1;
      break;
    case 151:
      text(100);
      b[25] = 1, b[30] = char(255);
      break;
    case 143: Words(b, {152, 1, 8000}); break;
    case 144: word(1, 152), word(2, 1), word(3, 8000); break;
    case 146: case 157: {
      word(0, uint32_t(length));
      int from = function == 146 ? 8 : 32;
      // Eight heads in element form, each of length 4 with function 127 and no parameters, fill
      // the block exactly to its end: bytes 8 to 40 or 32 to 64.
      for (int i = 0; i < 8; ++i) Put<uint16_t>(b + from + 4 * i, 4), Put<uint16_t>(b + from + 4 * i + 2, 127);
      break;
    }
    case 147: Words(b, {kDrawIdent, 12, 0}); break;
    case 148: Words(b, {colour, 250, 250, 250, 0}); break;
    case 149: case 161:
      word(0, 56), word(1, 4000), word(2, 4000), word(3, 500);
      for (int i : {5, 6, 8, 9}) word(i, 10000);
      break;
    case 150:
      word(0, 104), word(1, 60), word(15, 1), word(16, 1);
      // An embedded element of function 142 starts at byte 68: its length of 36 is the head plus
      // 32 parameter bytes, which ends at 104.
      Put<uint16_t>(b + 68, 36), Put<uint16_t>(b + 70, 142);
      word(18, colour), word(19, minus), word(20, minus), word(21, 1800);
      b[97] = 1, b[102] = char(255), b[103] = 1;
      break;
    case 153: Words(b, {24, 0, 500, 128, colour, 250}); break;
    case 154: Words(b, {10, 10}); break;
    case 155:
      word(0, 76), word(2, 5000), word(3, 5000), b[6] = 1, word(5, 56);
      for (int i : {10, 11, 13, 14}) word(i, 10000);
      break;
    case 158: Words(b, {40, 1, 0, 0, 0, 20, 128, 1250, colour, 250}); break;
    case 159:
      // Bytes 8 to 20 hold an embedded element of function 128, 12 bytes long with its two
      // parameter words.
      word(0, 20), Put<uint16_t>(b + 8, 12), Put<uint16_t>(b + 10, 128), word(3, colour), word(4, 250);
      break;
    case 165: word(0, 312), word(66, 1), word(67, 5000), word(68, 5000), word(69, 2500), word(70, 2500); break;
    case 166: Words(b, {28, 0, 500, 128, 0, colour, 250}); break;
    case 167: Words(b, {0xF000000F, 0, 0, 50}); break;
    case 168: Words(b, {0xF000000F, 250, 0, 0, 50}); break;
    case 171: word(0, 60), word(1, 8000), word(2, 8000), word(3, 4000), word(4, 4000), word(8, colour); break;
    case 250: word(0, 56), word(4, kDrawIdent), word(5, 12); break;
    default: break;  // 127, 249, 251, 254, 253: zeros
  }
  return 1;
}

int TDrawEdit::AppendElementWithInit(int function) {
  char buffer[1024];
  return Init(function, buffer) ? AppendElement(function, buffer) : 0;
}

int TDrawEdit::InsertElementWithInit(int n, int function) {
  char buffer[1024];
  return Init(function, buffer) ? InsertElement(n, function, buffer) : 0;
}

// The defaults are written first and then overlaid with what the old element shares with the new
// function. When nothing is shared, the plain defaults are used.
int TDrawEdit::ReplaceElementWithInit(int n, int function) {
  char buffer[1024];
  if (!Init(function, buffer)) return 0;
  ReplaceInit(n, function, buffer);
  return ReplaceElement(n, function, buffer);
}

// Carries over the leading parameters that the old and new functions have in common. Going from
// 129 to 148 keeps 16 bytes, so only the fifth word stays at its default.
int TDrawEdit::ReplaceInit(int n, int function, char* buffer) {
  if (!buffer) return 0;
  char* e = ElementAddress(n);
  if (!e) return 0;
  int from = Get<uint16_t>(e + 2), have = Get<uint16_t>(e) - 4;
  int bytes = 0;
  if (from == 128 && (function == 129 || function == 148)) bytes = 8;
  else if (from == 129 && function == 128) bytes = 8;
  else if (from == 129 && function == 148) bytes = 16;
  else if (from == 148 && function == 128) bytes = 8;
  else if (from == 148 && function == 129) bytes = 16;
  else if ((from == 135 || from == 167) && (function == 135 || function == 167)) bytes = 4;
  // The stored element may be shorter than its function suggests, so no more is copied than it
  // holds.
  bytes = std::min(bytes, have);
  if (bytes <= 0) return 0;
  std::memcpy(buffer, e + 4, size_t(bytes));
  return 1;
}

// Rewrites a function as stored elements and returns how many were added, except for 147, which
// answers the total count. P must hold all the words the chosen case reads.
int TDrawEdit::Func2Elements(int function, const char* P) {
  if (!P) return 0;
  auto w = [&](int i) { return Get<uint32_t>(P + 4 * i); };
  auto add = [&](int f, const char* parameters) { return AppendElement(f, parameters) ? 1 : 0; };
  char b[160];
  switch (function) {
    case 130: return add(128, P) + add(129, P + 8);
    case 131: return add(128, P) + add(128, P + 8);
    case 132: return add(129, P) + add(128, P + 16) + add(128, P + 24);
    case 133: return add(129, P) + add(129, P + 16);
    case 134:
    case 145:
      // The two functions differ only in the fifth word: 0 for 134, the negated fourth word of the
      // new set for 145, so 250 gives -250.
      Words(b, {w(2), w(3), w(4), w(5), function == 134 ? 0u : 0u - w(3)});
      return add(128, P) + add(148, b);
    case 136: {
      // Codes 5, 4 and 2 become angles 135, 45 and 90, and any other code becomes 0. The defaults
      // of 136 (code 1, then 250 and 250) thus give angle 0 and a third word of 500.
      uint32_t angle = w(1) == 5 ? 135 : w(1) == 4 ? 45 : w(1) == 2 ? 90 : 0;
      Words(b, {28, angle, w(2) + w(3), 128, 0, w(0), w(2)});
      return add(166, b);
    }
    case 137:
      Words(b, {152, 1, w(1), w(2), w(3), w(0)});
      // The 24 bytes of words above and these 128 make up the 152 that the first word states.
      std::memcpy(b + 24, P + 16, 128);
      return add(143, b);
    case 164:
      Words(b, {w(0), w(1), w(2), 50});
      return add(167, b);
    case 147: {
      TObjectDraw source(const_cast<char*>(P));
      if (!source.IsCorrect()) return 0;
      uint32_t length = source.Length();
      if (length < 12 || length > kDrawLimit) return 0;
      // P may point into the record that Allocate is about to free, so the source is copied first.
      // The present elements are then overwritten, not extended.
      std::vector<char> copy(P, P + length);
      if ((!record_ || size_ < int(length)) && !Allocate(std::max<int>(kOwnStart, int(length)))) return 0;
      std::memcpy(record_, copy.data(), length);
      for (int n = 1; n <= Count(); ++n) {
        // Looked up by number on every turn, because replacing a 164 by the longer 167 may move
        // the record.
        char* e = View().ElementAddress(n);
        if (!e) break;
        int f = Get<uint16_t>(e + 2), p = Get<uint16_t>(e) - 4;
        // The length test makes sure both words lie inside the element before the pair 32, 0
        // becomes 8000, 8000.
        if (f == 144 && p >= 20 && Get<uint32_t>(e + 16) == 32 && Get<uint32_t>(e + 20) == 0) {
          Put<uint32_t>(e + 16, 8000);
          Put<uint32_t>(e + 20, 8000);
        } else if (f == 164 && p >= 12) {
          Words(b, {Get<uint32_t>(e + 4), Get<uint32_t>(e + 8), Get<uint32_t>(e + 12), 50});
          ReplaceElement(n, 167, b);
        }
      }
      Address()->Flags &= 1;
      changed_ = 1;
      return Count();
    }
    default: return 0;
  }
}

// Returns the previous colour as reported by the classifier routine, or the colour passed in when
// the record is not sound.
uint32_t TDrawEdit::SetTopColor(uint32_t colour) {
  uint32_t old = colour;
  if (!Sound()) return colour;
  if (rscSetDrawTopColour(record_, Address()->Length, colour, &old)) changed_ = 1;
  return old;
}

}  // namespace kst
