// The decorated sign editor.
#include "classifier/kst_rsc_edit_decor.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "classifier/kst_rsc_3d_records.h"

namespace kst {

namespace {

constexpr int kHead = 32;
constexpr int kParts = 8;
constexpr int kEmptyLength = kHead + 4 * kParts;
constexpr int kFirstSize = 4096;
constexpr int kStep = 0x4000;
constexpr int kMaxSize = 0x10000;
constexpr int kMaxParameters = 64000;
constexpr int kEmptyFunction = 127;

}  // namespace

TDecorImageEdit::TDecorImageEdit(const TDecorImageEdit& other)
    : Base(other.Base), Size(other.Size), PartNo(other.PartNo), PartPos(other.PartPos), Dirty(other.Dirty) {
  if (other.Owned && other.Base) {
    Owned = static_cast<char*>(std::malloc(static_cast<size_t>(other.Size)));
    if (Owned) {
      std::memcpy(Owned, other.Base, static_cast<size_t>(other.Size));
      Base = Owned;
      PartPos = other.PartPos ? Owned + (other.PartPos - other.Base) : nullptr;
    } else {
      Base = PartPos = nullptr;
      Size = PartNo = 0;
    }
  }
}

TDecorImageEdit& TDecorImageEdit::operator=(const TDecorImageEdit& other) {
  if (this == &other) return *this;
  TDecorImageEdit copy(other);
  FreeOwned();
  std::swap(Base, copy.Base);
  std::swap(Owned, copy.Owned);
  std::swap(PartPos, copy.PartPos);
  Size = copy.Size;
  PartNo = copy.PartNo;
  Dirty = copy.Dirty;
  return *this;
}

TDecorImageEdit::~TDecorImageEdit() {
  FreeOwned();
  Base = PartPos = nullptr;
  Size = PartNo = Dirty = 0;
}

void TDecorImageEdit::FreeOwned() {
  if (Owned) {
    if (Base == Owned) Base = PartPos = nullptr;
    std::free(Owned);
    Owned = nullptr;
  }
}

void TDecorImageEdit::SetBuffer(char* buffer, int size) {
  FreeOwned();
  Dirty = 0;
  Base = buffer;
  Size = buffer ? size : 0;
  PartNo = 0;
  PartPos = nullptr;
}

void TDecorImageEdit::MakeEmpty() {
  std::memset(Base, 0, kHead);
  Put3D<int32_t>(Base, 0, kEmptyLength);
  for (int k = 0; k < kParts; ++k) {
    Put3D<uint16_t>(Base, kHead + 4 * k, 4);
    Put3D<uint16_t>(Base, kHead + 4 * k + 2, kEmptyFunction);
  }
  PartNo = 1;
  PartPos = Base + kHead;
  Dirty = 0;
}

int TDecorImageEdit::Allocate(int size) {
  FreeOwned();
  Base = PartPos = nullptr;
  Size = PartNo = Dirty = 0;
  if (size < kEmptyLength) return 0;
  Owned = static_cast<char*>(std::calloc(1, static_cast<size_t>(size)));
  if (!Owned) return 0;
  Base = Owned;
  Size = size;
  MakeEmpty();
  return 1;
}

bool TDecorImageEdit::EnsureBuffer() { return Base ? Size >= kEmptyLength : Allocate(kFirstSize) != 0; }

int TDecorImageEdit::Create() {
  if (!EnsureBuffer()) return 0;
  MakeEmpty();
  return 1;
}

int TDecorImageEdit::Clear() {
  if (!EnsureBuffer()) return 0;
  std::memset(Base + 4, 0, 24);
  for (int n = 1; n <= kParts; ++n)
    if (GoPart(n) && ParmLength() > 0) DeletePart(n);
  if (Length() < kEmptyLength || Length() > Size) MakeEmpty();
  return 1;
}

int TDecorImageEdit::Length() const { return Base ? Get3D<int32_t>(Base, 0) : 0; }

char* TDecorImageEdit::GoPart(int n) {
  PartNo = 0;
  PartPos = nullptr;
  if (!Base || n < 1 || n > kParts) return nullptr;
  int64_t total = Length(), at = kHead;
  for (int k = 1; k <= n; ++k) {
    if (at + 4 > Size || at + 4 > total) return nullptr;
    if (k == n) break;
    int64_t length = Get3D<uint16_t>(Base, at);
    if (length < 4) return nullptr;
    at += length;
  }
  PartNo = n;
  PartPos = Base + at;
  return PartPos;
}

char* TDecorImageEdit::DatePart(int n) {
  char* part = GoPart(n);
  return part ? part + 4 : nullptr;
}

int TDecorImageEdit::Number() const { return PartPos ? Get3D<uint16_t>(PartPos, 2) : 0; }

int TDecorImageEdit::ParmLength() const { return PartPos ? Get3D<uint16_t>(PartPos, 0) - 4 : 0; }

int TDecorImageEdit::Realloc() {
  if (!Owned || Base != Owned) return 0;
  int64_t size = static_cast<int64_t>(Size) + kStep;
  if (size > kMaxSize) return 0;
  char* fresh = static_cast<char*>(std::calloc(1, static_cast<size_t>(size)));
  if (!fresh) return 0;
  std::memcpy(fresh, Base, static_cast<size_t>(Size));
  std::free(Owned);
  Owned = Base = fresh;
  Size = static_cast<int32_t>(size);
  int part = PartNo;
  if (part) GoPart(part);
  return Size;
}

int TDecorImageEdit::DeletePart(int n) {
  if (!GoPart(n)) return 0;
  Dirty = 1;
  int64_t old = Get3D<uint16_t>(PartPos, 0) - 4;
  Put3D<uint16_t>(PartPos, 0, 4);
  Put3D<uint16_t>(PartPos, 2, kEmptyFunction);
  int64_t total = Length();
  int64_t at = PartPos - Base;
  if (old >= total || at + 4 + old > total) {
    MakeEmpty();
    Dirty = 1;
    return 0;
  }
  if (old > 0) {
    std::memmove(PartPos + 4, PartPos + 4 + old, static_cast<size_t>(total - (at + 4 + old)));
    Put3D<int32_t>(Base, 0, static_cast<int32_t>(total - old));
  }
  return 1;
}

int TDecorImageEdit::LoadPart(int length, int function, const char* parameters, int n) {
  if (n < 1 || n > kParts || length < 0 || length > kMaxParameters || (!parameters && length != 0)) return 0;
  if (!EnsureBuffer() || !GoPart(n)) return 0;
  Dirty = 1;
  if (n >= 2 && function != 61 && function != 149) return 0;
  std::vector<char> copy(parameters, parameters + length);
  if (ParmLength() > 0 && !DeletePart(n)) return 0;
  while (Size < static_cast<int64_t>(Length()) + length) {
    if (!Realloc()) return 0;
  }
  int64_t total = Length();
  int64_t at = PartPos - Base;
  std::memmove(PartPos + 4 + length, PartPos + 4, static_cast<size_t>(total - (at + 4)));
  if (length) std::memcpy(PartPos + 4, copy.data(), static_cast<size_t>(length));
  Put3D<int32_t>(Base, 0, static_cast<int32_t>(total + length));
  Put3D<uint16_t>(PartPos, 0, static_cast<uint16_t>(4 + length));
  Put3D<uint16_t>(PartPos, 2, static_cast<uint16_t>(function));
  return 1;
}

void TDecorImageEdit::LoadParts(const char* record, int64_t first, int64_t total) {
  int64_t at = first;
  for (int k = 1; k <= kParts; ++k) {
    if (at + 4 > total) return;
    int64_t length = Get3D<uint16_t>(record, at);
    if (length < 4 || at + length > total) return;
    int function = Get3D<uint16_t>(record, at + 2);
    if (length > 4) LoadPart(static_cast<int>(length - 4), function, record + at + 4, k);
    at += length;
  }
}

int64_t TDecorImageEdit::BeginLoad(const void* record, int64_t most, std::vector<char>& copy) {
  PartNo = 0;
  PartPos = nullptr;
  if (!record) {
    if (EnsureBuffer()) MakeEmpty();
    return -1;
  }
  const char* r = static_cast<const char*>(record);
  int64_t total = Get3D<uint32_t>(r, 0);
  if (total > most) total = most;
  copy.assign(r, r + (total > 0 ? total : 0));
  return Clear() ? total : -1;
}

int TDecorImageEdit::Load(const IMGDECORATE* record) {
  std::vector<char> copy;
  int64_t total = BeginLoad(record, kMaxSize + kHead, copy);
  if (total < 0) return 0;
  if (total >= kHead) {
    LoadParts(copy.data(), kHead, total);
    std::memcpy(Base + 4, copy.data() + 4, 24);
    Base[28] = copy[28];
  }
  return Length();
}

int TDecorImageEdit::Load(const IMGDECORATELINE* record) {
  std::vector<char> copy;
  int64_t total = BeginLoad(record, kMaxSize, copy);
  if (total < 0) return 0;
  if (total < 8) return Length();
  LoadParts(copy.data(), 8, total);
  int32_t base = Get3D<int32_t>(copy.data(), 4);
  auto nominal = [&](int part) -> int64_t {
    if (!GoPart(part) || Number() != 149 || ParmLength() < 16) return -1;
    return Get3D<int32_t>(PartPos, 16);
  };
  int64_t v6 = nominal(6), v7 = nominal(7);
  int64_t six = v6 < 0 ? 0 : v6;
  Put3D<int32_t>(Base, 20, static_cast<int32_t>(six + base));
  Base[28] = six <= 999 ? 1 : 0;
  Put3D<int32_t>(Base, 24, v7 < 0 ? 0 : static_cast<int32_t>(v7 + base));
  return Length();
}

int TDecorImageEdit::Load(TDecorImageEdit* other) {
  if (!other || !other->Base) return 0;
  return Load(reinterpret_cast<const IMGDECORATE*>(other->Base));
}

int TDecorImageEdit::UnloadPart(char* buffer, int size, int n) {
  if (n >= 1 && n <= kParts) GoPart(n);
  if (!PartPos || !buffer) return 0;
  int length = ParmLength();
  if (length <= 0 || length > size) return 0;
  std::memcpy(buffer, PartPos + 4, static_cast<size_t>(length));
  return length;
}

int TDecorImageEdit::Unload(char* buffer, int size) {
  int length = Length();
  if (!Base || !buffer || length <= 0 || size < length || length > Size) return 0;
  std::memcpy(buffer, Base, static_cast<size_t>(length));
  return length;
}

int TDecorImageEdit::IsVect() const {
  if (!Base || Length() < kEmptyLength) return 0;
  return Length() != Get3D<uint16_t>(Base, kHead) + 60 ? 1 : 0;
}

}  // namespace kst
