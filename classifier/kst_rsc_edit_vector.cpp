// The vector sign editor over one IMGVECTOREX record.
#include "classifier/kst_rsc_edit_vector.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "classifier/kst_rsc_bytes.h"

namespace kst {

using namespace rsc;

namespace {

constexpr uint32_t kHead = 56;             // the record head; an empty sign
constexpr uint32_t kEmptyClear = 76;       // bytes cleared for an empty sign
constexpr uint32_t kFirstBuffer = 4096;    // first own buffer
constexpr uint32_t kGrowth = 0x4000;       // growth of the own buffer
constexpr uint32_t kLargest = 0x10000;     // largest own buffer and sign
constexpr uint32_t kLoadSlack = 8192;      // a buffer this much larger is used as it is
constexpr uint32_t kPaletteBase = 0xF0000000u;
// Fields of the record head.
constexpr uint32_t kCentreY = offsetof(IMGVECTOREX, PosV), kCentreX = offsetof(IMGVECTOREX, PosH),
                   kNominal = offsetof(IMGVECTOREX, Extent), kRangeY = offsetof(IMGVECTOREX, VMin),
                   kRangeX = offsetof(IMGVECTOREX, HMin), kFlags = offsetof(IMGVECTOREX, Static),
                   kBorder = offsetof(IMGVECTOREX, Border), kCount = offsetof(IMGVECTOREX, Count);
static_assert(sizeof(IMGVECTOREX) == kHead);

constexpr int kBlockOpen = 101, kBlockClose = 103;

bool IsMarker(int kind) { return kind >= 101 && kind <= 103; }
bool IsCircle(int kind) { return kind == 6 || kind == 7; }
// Kinds whose points SetCenter leaves where they are.
bool IsAbsolute(int kind) { return IsCircle(kind) || (kind >= 64 && kind <= 67) || kind == 70; }
bool IsPaletteIndex(uint32_t colour) { return colour >= kPaletteBase && colour < kPaletteBase + 0x1000000u; }

// A scale of one axis: size / (end - start), or 0 when not defined.
double AxisScale(const char* base, uint32_t at) {
  int32_t start = int32_t(Get32(base + at)), end = int32_t(Get32(base + at + 4)),
          size = int32_t(Get32(base + at + 8));
  if (size == 0 || int64_t(end) - start <= 0) return 0;
  return double(size) / double(int64_t(end) - start);
}

// A scaled value truncated to an integer, held within the 32-bit range.
int32_t Truncate(double v) {
  if (!(v > -2147483648.0)) return INT32_MIN;
  if (v >= 2147483647.0) return INT32_MAX;
  return int32_t(v);
}

// The box around points taken one by one; all 0 until the first.
struct Box {
  bool any = false;
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  void Take(double x, double y) {
    if (!any) {
      minX = maxX = x;
      minY = maxY = y;
      any = true;
    }
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
};

}  // namespace

// ---- Record shape -------------------------------------------------------------

uint32_t TVectorImageEdit::Total() const { return Base ? Get32(Base) : 0; }

uint32_t TVectorImageEdit::Limit() const {
  if (!Base) return 0;
  uint32_t total = Total();
  if (Size) total = std::min(total, Size);
  return total >= kHead ? total : 0;
}

void TVectorImageEdit::SetTotal(uint32_t length) { Put32(Base, length); }
void TVectorImageEdit::SetCount(uint32_t count) { Put32(Base + kCount, count); }

int TVectorImageEdit::Length() const { return int(Total()); }

int TVectorImageEdit::PolyCount() const { return Limit() ? int(Get32(Base + kCount)) : 0; }

uint32_t TVectorImageEdit::SubjectSize(uint32_t at) const {
  uint64_t end = Limit();
  if (at + 8ull > end) return 0;
  uint64_t parm = Get16(Base + at + 2);
  if (at + 8 + parm > end) return 0;
  uint64_t size = 8 + parm + 8ull * Get32(Base + at + 4 + parm);
  return at + size <= end ? uint32_t(size) : 0;
}

uint32_t TVectorImageEdit::Points(uint32_t at) const { return Get32(Base + at + 4 + Get16(Base + at + 2)); }

uint32_t TVectorImageEdit::SubjectAt(int n) const {
  if (n < 1 || n > PolyCount()) return 0;
  uint32_t at = kHead;
  for (int i = 1;; ++i) {
    uint32_t size = SubjectSize(at);
    if (!size) return 0;
    if (i == n) return at;
    at += size;
  }
}

template <class F>
void TVectorImageEdit::ForEachSubject(F&& f) const {
  int count = PolyCount();
  uint32_t at = kHead;
  for (int i = 1; i <= count; ++i) {
    uint32_t size = SubjectSize(at);
    if (!size) return;
    f(at, i);
    at += size;
  }
}

char* TVectorImageEdit::Position(int n, int k) {
  PointPos = SubjectPos = nullptr;
  PointNo = 0;
  uint32_t at = SubjectAt(n);
  if (!at) return nullptr;
  SubjectPos = Base + at;
  SubjectNo = n;
  if (k < 1 || uint32_t(k) > Points(at)) return nullptr;
  PointNo = k;
  PointPos = SubjectPos + 8 + Get16(SubjectPos + 2) + 8 * size_t(k - 1);
  return PointPos;
}

// ---- Buffers ---------------------------------------------------------------------

TVectorImageEdit::TVectorImageEdit(const TVectorImageEdit& other) { *this = other; }

TVectorImageEdit& TVectorImageEdit::operator=(const TVectorImageEdit& other) {
  if (this == &other) return *this;
  SetBuffer(nullptr, 0);
  Base = other.Base;
  Size = other.Size;
  Dirty = other.Dirty;
  SubjectNo = other.SubjectNo;
  PointNo = other.PointNo;
  if (other.Owned) {
    Owned = new (std::nothrow) char[other.Size];
    if (!Owned) {
      Base = nullptr;
      Size = 0;
      return *this;
    }
    std::memcpy(Owned, other.Owned, other.Size);
    Base = Owned;
  }
  PointPos = other.PointPos ? Base + (other.PointPos - other.Base) : nullptr;
  SubjectPos = other.SubjectPos ? Base + (other.SubjectPos - other.Base) : nullptr;
  return *this;
}

void TVectorImageEdit::SetBuffer(IMGVECTOREX* record, int size) {
  delete[] Owned;
  Owned = nullptr;
  Dirty = 0;
  Base = reinterpret_cast<char*>(record);
  Size = Base ? (size > 0 ? uint32_t(size) : Total()) : 0;
  SubjectNo = 0;
  Position(1, 1);
}

void TVectorImageEdit::MakeEmpty() {
  std::memset(Base, 0, std::min<uint32_t>(kEmptyClear, Size ? Size : kEmptyClear));
  SetTotal(kHead);
  Put32(Base + kCentreY, 4000);
  Put32(Base + kCentreX, 4000);
  Put32(Base + kNominal, 500);
  Put32(Base + kRangeY + 4, 10000);
  Put32(Base + kRangeY + 8, 10000);
  Put32(Base + kRangeX + 4, 10000);
  Put32(Base + kRangeX + 8, 10000);
  PointPos = SubjectPos = nullptr;
  PointNo = 0;
  SubjectNo = 1;
  Dirty = 0;
}

int TVectorImageEdit::Create() {
  if (!Base) {
    Owned = new (std::nothrow) char[kFirstBuffer];
    if (!Owned) return 0;
    Base = Owned;
    Size = kFirstBuffer;
  }
  if (Size && Size < kEmptyClear) return 0;
  MakeEmpty();
  return 1;
}

int TVectorImageEdit::Load(const IMGVECTOREX* record) {
  if (!record) {
    Create();
    return 0;
  }
  const char* source = reinterpret_cast<const char*>(record);
  int32_t length = int32_t(Get32(source));
  if (length > int32_t(kLargest)) return 0;
  uint32_t need = length < 1 ? kHead : uint32_t(length);
  if (!Base || Size < need + kLoadSlack) {
    char* buffer = new (std::nothrow) char[need + kGrowth];
    if (!buffer) return 0;
    std::memcpy(buffer, source, length < 1 ? 0 : need);
    delete[] Owned;
    Owned = Base = buffer;
    Size = need + kGrowth;
  } else if (Base != source) {
    std::memmove(Base, source, length < 1 ? 0 : need);
  }
  if (length < 1) MakeEmpty();
  Dirty = 0;
  SubjectNo = 0;
  Position(1, 1);
  return int(Total());
}

int TVectorImageEdit::Load(TVectorImageEdit* other) {
  return Load(other && other->Base ? reinterpret_cast<const IMGVECTOREX*>(other->Base) : static_cast<const IMGVECTOREX*>(nullptr));
}

int TVectorImageEdit::Unload(char* buffer, int size) {
  uint32_t total = Total();
  if (!buffer || !Base || size < 0 || uint32_t(size) < total || (Size && total > Size)) return 0;
  std::memmove(buffer, Base, total);
  return int(total);
}

int TVectorImageEdit::Unload2PRN(char* buffer, int size, int count, const uint32_t* table) {
  return SCR2PRN(count, table) ? Unload(buffer, size) : 0;
}

bool TVectorImageEdit::Realloc() {
  if (!Owned || Base != Owned || Size + kGrowth > kLargest) return false;
  char* buffer = new (std::nothrow) char[Size + kGrowth];
  if (!buffer) return false;
  std::memcpy(buffer, Owned, Size);
  delete[] Owned;
  Owned = Base = buffer;
  Size += kGrowth;
  Reposition();
  return true;
}

bool TVectorImageEdit::Ensure(uint64_t need) {
  while (Size < need)
    if (!Realloc()) return false;
  return true;
}

void TVectorImageEdit::Shift(uint32_t at, int64_t delta) {
  uint32_t total = Total();
  if (delta > 0)
    std::memmove(Base + at + delta, Base + at, total - at);
  else
    std::memmove(Base + at, Base + at - delta, total - at + delta);
  SetTotal(uint32_t(total + delta));
}

// ---- Positions ---------------------------------------------------------------------

char* TVectorImageEdit::DescPointSubject(int n) {
  Position(n, 1);
  return SubjectPos;
}

char* TVectorImageEdit::FirstPoint(int n) { return Position(n, 1); }

char* TVectorImageEdit::LastPoint(int n) {
  uint32_t at = SubjectAt(n);
  return at ? Position(n, int(Points(at))) : Position(0, 0);
}

char* TVectorImageEdit::GoPoint(int n) {
  uint32_t at = SubjectAt(SubjectNo);
  if (!at || n < 1 || uint32_t(n) > Points(at)) return nullptr;
  return Position(SubjectNo, n);
}

char* TVectorImageEdit::GoPointSubject(int n, int subject) {
  uint32_t at = SubjectAt(subject);
  if (!at || n < 1 || uint32_t(n) > Points(at)) return nullptr;
  return Position(subject, n);
}

char* TVectorImageEdit::NextPoint() { return PointPos ? GoPoint(PointNo + 1) : nullptr; }
char* TVectorImageEdit::PrevPoint() { return PointPos ? GoPoint(PointNo - 1) : nullptr; }

int TVectorImageEdit::PointCount() const {
  uint32_t at = SubjectAt(SubjectNo);
  return at ? int(Points(at)) : 0;
}

int TVectorImageEdit::X() const { return PointPos ? int(Get32(PointPos)) : 0; }
int TVectorImageEdit::Y() const { return PointPos ? int(Get32(PointPos + 4)) : 0; }

int TVectorImageEdit::X(int value) {
  if (!PointPos) return 0;
  Put32(PointPos, uint32_t(value));
  return value;
}

int TVectorImageEdit::Y(int value) {
  if (!PointPos) return 0;
  Put32(PointPos + 4, uint32_t(value));
  return value;
}

int TVectorImageEdit::XN(int n) { return GoPoint(n) ? X() : 0; }
int TVectorImageEdit::YN(int n) { return GoPoint(n) ? Y() : 0; }

int TVectorImageEdit::UpdatePoint(int x, int y) {
  if (!PointPos) return 0;
  X(x);
  Y(y);
  return 1;
}

int TVectorImageEdit::Type() const { return SubjectPos ? uint8_t(SubjectPos[0]) : 0; }
int TVectorImageEdit::Image() const { return SubjectPos ? uint8_t(SubjectPos[1]) : 0; }

int TVectorImageEdit::Type(int kind) {
  if (!SubjectPos) return 0;
  SubjectPos[0] = char(kind);
  return uint8_t(kind);
}

int TVectorImageEdit::Image(int value) {
  if (!SubjectPos) return 0;
  SubjectPos[1] = char(value);
  return uint8_t(value);
}

int TVectorImageEdit::ParmLength() const { return SubjectPos ? Get16(SubjectPos + 2) : 0; }

char* TVectorImageEdit::Parm(const char* data, int length) {
  if (length <= 0 || length > 0xFFFF || !SubjectPos) return nullptr;
  int old = ParmLength();
  if (length != old) {
    int64_t delta = int64_t(length) - old;
    if (delta > 0 && !Ensure(uint64_t(Total()) + delta)) return nullptr;
    uint32_t at = uint32_t(SubjectPos - Base) + 4 + uint32_t(old);
    Shift(at, delta);
    Put16(SubjectPos + 2, uint16_t(length));
    if (PointPos) PointPos += delta;
  }
  if (data) std::memmove(SubjectPos + 4, data, size_t(length));
  return SubjectPos + 4;
}

// ---- Subjects and points -------------------------------------------------------------

int TVectorImageEdit::CreateSubject() {
  if (!Limit() || Total() > Size) return 0;
  if (Total() + 20 >= Size && !Ensure(uint64_t(Total()) + 21)) return 0;
  // A subject is appended behind the last whole one.
  int count = PolyCount();
  uint32_t at = count ? SubjectAt(count) : kHead;
  if (count && !at) return 0;
  if (count) at += SubjectSize(at);
  if (at != Total()) return 0;
  char* s = Base + at;
  std::memset(s, 0, 12);
  Put16(s + 2, 4);
  SetTotal(at + 12);
  SetCount(uint32_t(count + 1));
  Dirty = 1;
  Position(count + 1, 0);
  return 1;
}

int TVectorImageEdit::DeleteSubject(int n) {
  uint32_t at = SubjectAt(n);
  if (!at) return 0;
  uint32_t size = SubjectSize(at);
  if (size >= Total()) {
    MakeEmpty();
    return 0;
  }
  Shift(at, -int64_t(size));
  SetCount(uint32_t(PolyCount() - 1));
  Dirty = 1;
  Position(1, 1);
  return PolyCount() > 0 ? 1 : 0;
}

int TVectorImageEdit::AppendFreePoint(int n) {
  uint32_t at = SubjectAt(n);
  if (!at || !Ensure(uint64_t(Total()) + 8)) return 0;
  at = SubjectAt(n);  // the buffer may have moved
  uint32_t points = Points(at);
  uint32_t end = at + SubjectSize(at);
  Shift(end, 8);
  std::memset(Base + end, 0, 8);
  Put32(Base + at + 4 + Get16(Base + at + 2), points + 1);
  Dirty = 1;
  return Position(n, int(points + 1)) ? 1 : 0;
}

int TVectorImageEdit::AppendPoint(int n, int x, int y) { return AppendFreePoint(n) ? UpdatePoint(x, y) : 0; }

int TVectorImageEdit::InsertFreePoint() {
  int subject = PointPos ? SubjectNo : 1;
  uint32_t at = SubjectAt(subject);
  if (!at) return 0;
  int after = PointPos ? PointNo : int(Points(at));
  if (!Ensure(uint64_t(Total()) + 8)) return 0;
  at = SubjectAt(subject);
  uint32_t points = Points(at);
  uint32_t place = at + 8 + Get16(Base + at + 2) + 8 * uint32_t(after);
  Shift(place, 8);
  std::memset(Base + place, 0, 8);
  Put32(Base + at + 4 + Get16(Base + at + 2), points + 1);
  Dirty = 1;
  return Position(subject, after + 1) ? 1 : 0;
}

int TVectorImageEdit::InsertPoint(int x, int y) { return InsertFreePoint() ? UpdatePoint(x, y) : 0; }

int TVectorImageEdit::DeletePoint() {
  Dirty = 1;
  if (!PointPos || Total() < kEmptyClear) return 0;
  uint32_t at = SubjectAt(SubjectNo);
  if (!at) return 0;
  uint32_t points = Points(at);
  int number = PointNo;
  Shift(uint32_t(PointPos - Base), -8);
  Put32(Base + at + 4 + Get16(Base + at + 2), points - 1);
  Position(SubjectNo, uint32_t(number) <= points - 1 ? number : number - 1);
  return 1;
}

int TVectorImageEdit::DeleteEqualPoint() {
  for (int n = 1; n <= PolyCount(); ++n) {
    for (int k = 2;; ) {
      uint32_t at = SubjectAt(n);
      if (!at || uint32_t(k) > Points(at)) break;
      const char* p = Base + at + 8 + Get16(Base + at + 2) + 8 * size_t(k - 1);
      if (std::memcmp(p, p - 8, 8) == 0) {
        Position(n, k);
        if (!DeletePoint()) break;
      } else {
        ++k;
      }
    }
  }
  return 1;
}

int TVectorImageEdit::SeekNearPoint(int n, int x, int y, int from) {
  uint32_t at = SubjectAt(n);
  if (!at) return 0;
  uint32_t points = Points(at);
  const char* p = Base + at + 8 + Get16(Base + at + 2);
  double best = 1.7e300;
  int found = 0;
  for (uint32_t k = uint32_t(std::max(from, 1)); k <= points; ++k) {
    double dx = double(int32_t(Get32(p + 8 * (k - 1)))) - x, dy = double(int32_t(Get32(p + 8 * (k - 1) + 4))) - y;
    double d = dx * dx + dy * dy;
    if (d < best) {
      best = d;
      found = int(k);
    }
  }
  return found;
}

int TVectorImageEdit::SeekNearPoint(int x, int y) {
  double best = 1.7e300;
  int found = 0, running = 0;
  ForEachSubject([&](uint32_t at, int) {
    const char* p = Base + at + 8 + Get16(Base + at + 2);
    for (uint32_t k = 0; k < Points(at); ++k) {
      ++running;
      double dx = double(int32_t(Get32(p + 8 * k))) - x, dy = double(int32_t(Get32(p + 8 * k + 4))) - y;
      double d = dx * dx + dy * dy;
      if (d < best) {
        best = d;
        found = running;
      }
    }
  });
  return found;
}

namespace {

void MovePoint(char* p, const LONGPOINT& d) {
  Put32(p, uint32_t(int32_t(Get32(p)) + d.X));
  Put32(p + 4, uint32_t(int32_t(Get32(p + 4)) + d.Y));
}

}  // namespace

int TVectorImageEdit::RelocateSubject(int n, const LONGPOINT* offset) {
  uint32_t at = SubjectAt(n);
  if (!at || !offset) return 0;
  char* p = Base + at + 8 + Get16(Base + at + 2);
  uint32_t points = Points(at);
  for (uint32_t k = 0; k < points; ++k) MovePoint(p + 8 * k, *offset);
  Position(n, int(points));
  return 1;
}

int TVectorImageEdit::RelocateObject(const LONGPOINT* offset, int flag) {
  if (!offset || PolyCount() < 1) return 0;
  ForEachSubject([&](uint32_t at, int) {
    int kind = uint8_t(Base[at]);
    if (IsMarker(kind)) return;
    char* p = Base + at + 8 + Get16(Base + at + 2);
    uint32_t points = Points(at);
    if (IsAbsolute(kind)) {
      if (flag) return;
      for (uint32_t k : {0u, 2u, 3u}) {
        if (k > 0 && !(kind == 66 || kind == 67 || kind == 70)) break;
        if (k < points) MovePoint(p + 8 * k, *offset);
      }
      return;
    }
    for (uint32_t k = 0; k < points; ++k) MovePoint(p + 8 * k, *offset);
  });
  return 1;
}

int TVectorImageEdit::GetCenter(LONGPOINT* point) const {
  if (!point || !Limit()) return 0;
  point->X = int32_t(Get32(Base + kCentreX));
  point->Y = int32_t(Get32(Base + kCentreY));
  return 1;
}

int TVectorImageEdit::SetCenter(const LONGPOINT* point) {
  LONGPOINT old;
  if (!point || !GetCenter(&old)) return 0;
  RelocateObject(&old, 1);
  Put32(Base + kCentreX, uint32_t(point->X));
  Put32(Base + kCentreY, uint32_t(point->Y));
  LONGPOINT back{-point->X, -point->Y};
  RelocateObject(&back, 1);
  return 1;
}

int TVectorImageEdit::CorrectVector() {
  if (!Limit()) return 0;
  int result = 1;
  // Subjects that do not lie wholly in the record are cut off.
  std::vector<uint32_t> subjects;
  ForEachSubject([&](uint32_t at, int) { subjects.push_back(at); });
  if (subjects.size() != size_t(PolyCount()) || Total() > Limit()) {
    uint32_t end = subjects.empty() ? kHead : subjects.back() + SubjectSize(subjects.back());
    SetTotal(end);
    SetCount(uint32_t(subjects.size()));
    result = -1;
  }
  if (subjects.empty()) Put32(Base + kBorder, 0);
  int32_t cx = int32_t(Get32(Base + kCentreX)), cy = int32_t(Get32(Base + kCentreY));
  for (size_t i = subjects.size(); i-- > 0;) {
    uint32_t at = subjects[i];
    int n = int(i + 1);
    int kind = uint8_t(Base[at]);
    uint32_t points = Points(at);
    const char* p = Base + at + 8 + Get16(Base + at + 2);
    auto drop = [&](int value) {
      DeleteSubject(n);
      result = value;
    };
    if (SubjectSize(at) >= Total()) {
      DeleteSubject(n);
      return -1;
    }
    if (points == 0) {
      if (!IsMarker(kind)) drop(0);
      continue;
    }
    if (kind == 0 || kind == 1 || kind == 68) {
      bool outside = false;
      for (uint32_t k = 0; k < points && !outside; ++k) {
        int64_t x = int64_t(cx) + int32_t(Get32(p + 8 * k)), y = int64_t(cy) + int32_t(Get32(p + 8 * k + 4));
        outside = x < 0 || x > 30000 || y < 0 || y > 30000;
      }
      if (outside) {
        drop(-1);
        continue;
      }
    }
    if (kind == 0 && points <= 2) {
      drop(0);
      continue;
    }
    if (IsCircle(kind)) {
      if (points == 1) {
        drop(-1);
      } else if (int32_t(Get32(p + 8)) < 250) {
        drop(0);
      } else if (points > 2) {
        while (Position(n, 3) && DeletePoint()) {
        }
        result = 0;
      }
    }
  }
  Position(1, 1);
  return result;
}

int TVectorImageEdit::Border() {
  if (!Limit()) return 0;
  double sy = AxisScale(Base, kRangeY), sx = AxisScale(Base, kRangeX);
  if (sy == 0) sy = sx ? sx : 1;
  if (sx == 0) sx = sy;
  int32_t cx = int32_t(Get32(Base + kCentreX)), cy = int32_t(Get32(Base + kCentreY));
  Box box;
  auto take = [&](double x, double y) { box.Take(x, y); };
  ForEachSubject([&](uint32_t at, int) {
    int kind = uint8_t(Base[at]);
    const char* p = Base + at + 8 + Get16(Base + at + 2);
    uint32_t points = Points(at);
    if (IsCircle(kind)) {
      if (points < 2) return;
      double x = double(int32_t(Get32(p))) - cx, y = double(int32_t(Get32(p + 4))) - cy;
      double rx = int32_t(Get32(p + 8)), ry = int32_t(Get32(p + 12));
      take(x - rx, y - ry);
      take(x + rx, y + ry);
      return;
    }
    for (uint32_t k = 0; k < points; ++k) take(int32_t(Get32(p + 8 * k)), int32_t(Get32(p + 8 * k + 4)));
  });
  double border = std::max({std::fabs(box.maxY) * sy, std::fabs(box.minY) * sy, std::fabs(box.minX) * sx,
                            std::fabs(box.maxX) * sx});
  Put32(Base + kBorder, PolyCount() ? uint32_t(Truncate(border)) : 0);
  return 1;
}

int TVectorImageEdit::GetImageSize(IMAGESIZE* size) {
  if (!size || !Limit()) return 0;
  double sy = AxisScale(Base, kRangeY), sx = AxisScale(Base, kRangeX);
  if (sy == 0) sy = 1;
  if (sx == 0) sx = 1;
  Box box;
  auto take = [&](double x, double y) { box.Take(x, y); };
  if (uint32_t at = SubjectAt(1); at && Points(at)) {
    const char* p = Base + at + 8 + Get16(Base + at + 2);
    take(int32_t(Get32(p)), int32_t(Get32(p + 4)));
  }
  ForEachSubject([&](uint32_t at, int) {
    int kind = uint8_t(Base[at]);
    const char* p = Base + at + 8 + Get16(Base + at + 2);
    uint32_t points = Points(at);
    for (uint32_t k = IsCircle(kind) ? 2 : 0; k < points; ++k)
      take(int32_t(Get32(p + 8 * k)), int32_t(Get32(p + 8 * k + 4)));
  });
  size->Function = 0;
  size->Height = int32_t(Get32(Base + kNominal));
  size->OffsetA = Truncate(-box.minX * sx);
  size->OffsetB = Truncate(-box.minY * sy);
  size->Length = Truncate((box.maxX - box.minX) * sx);
  size->Extent = Truncate((box.maxY - box.minY) * sy);
  size->Flags = (size->Flags & ~1) | (Base[kFlags] & 1) | 4;
  return 1;
}

// ---- Colours ----------------------------------------------------------------------------

template <class F>
void TVectorImageEdit::ForEachColour(F&& f) {
  ForEachSubject([&](uint32_t at, int) {
    if (Get16(Base + at + 2) < 4) return;
    uint32_t colour = Get32(Base + at + 4);
    Put32(Base + at + 4, f(colour));
  });
}

int TVectorImageEdit::KindPalette() {
  int kind = 0;
  ForEachSubject([&](uint32_t at, int) {
    if (kind || Get16(Base + at + 2) < 4) return;
    kind = IsPaletteIndex(Get32(Base + at + 4)) ? 1 : 2;
  });
  return kind;
}

int TVectorImageEdit::CorrectScrColor(int count) {
  if (count < 0 || !Limit()) return 0;
  ForEachColour([&](uint32_t c) {
    if (IsPaletteIndex(c)) return c;
    return kPaletteBase + (c < uint32_t(count) ? c : 0);
  });
  return 1;
}

int TVectorImageEdit::SCR2PRN(int count, const uint32_t* table) {
  if (!table || count < 1 || !Limit() || KindPalette() > 1) return 0;
  ForEachColour([&](uint32_t c) {
    if (!IsPaletteIndex(c)) return c;
    uint32_t n = c - kPaletteBase;
    return n < uint32_t(count) ? table[n] : table[0];
  });
  return 1;
}

int TVectorImageEdit::PRN2SCR(int count, const uint32_t* table) {
  if (!table || !Limit() || KindPalette() == 1) return 0;
  ForEachColour([&](uint32_t c) { return IsPaletteIndex(c) ? c : GetIndexColor(c, table, count); });
  return 1;
}

uint32_t TVectorImageEdit::GetIndexColor(uint32_t colour, const uint32_t* table, int count) {
  if (!table) return 0;
  if (count < 1) return kPaletteBase;
  int best = 0;
  int64_t bestSum = -1;
  for (int i = 0; i < count; ++i) {
    int64_t sum = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      int64_t d = int64_t((colour >> shift) & 0xFF) - int64_t((table[i] >> shift) & 0xFF);
      sum += d * d;
    }
    if (bestSum < 0 || sum < bestSum) {
      bestSum = sum;
      best = i;
    }
  }
  return kPaletteBase + uint32_t(best);
}

// ---- Blocks -------------------------------------------------------------------------------

bool TVectorImageEdit::Block(int n, int* first, int* last) const {
  int found = 0, open = 0;
  bool hit = false;
  ForEachSubject([&](uint32_t at, int number) {
    if (hit) return;
    int kind = uint8_t(Base[at]);
    if (!open && kind == kBlockOpen) {
      open = number;
    } else if (open && kind == kBlockClose) {
      if (++found == n) {
        *first = open;
        *last = number;
        hit = true;
      }
      open = 0;
    }
  });
  return hit;
}

int TVectorImageEdit::GetBlockCount() {
  int n = 0, first, last;
  while (Block(n + 1, &first, &last)) ++n;
  return n;
}

int TVectorImageEdit::BlockFirstSubject(int n) {
  int first, last;
  return n >= 1 && Block(n, &first, &last) ? first : 0;
}

char* TVectorImageEdit::BlockFirstPoint(int n) {
  int first, last;
  if (n < 1 || !Block(n, &first, &last)) return nullptr;
  return Position(first + 1, 1);
}

int TVectorImageEdit::GetBlockSize(int n) {
  int first, last;
  return n >= 1 && Block(n, &first, &last) ? last - first + 1 : 0;
}

int TVectorImageEdit::GetBlockNumber(int subject) {
  int first, last;
  for (int n = 1; Block(n, &first, &last); ++n)
    if (subject >= first && subject <= last) return n;
  return 0;
}

}  // namespace kst
