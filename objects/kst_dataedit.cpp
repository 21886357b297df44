/*
 * Keeps one metric record in a byte buffer and edits it in place: a 12-byte header with kind,
 * length, subobject count and flags, then subobjects made of a 4-byte descriptor, points and, in
 * text metrics, a text, with an optional block of contour marks at the end. Most methods share one
 * cursor, which DescPointSubject and GoPoint place before points are read or moved. An edit shifts
 * the bytes behind the cursor and must keep the subobject's point count and the record's length in
 * step. The buffer is either the editor's own or an attached record. Growth moves the record, so
 * raw addresses have to be fetched again afterwards, while the cursor is carried over.
 */
#include "objects/kst_dataedit.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "objects/kst_bytes.h"

namespace kst {
namespace {

using objbytes::Get;
using objbytes::Put;

// Stores a coordinate as a 32-bit integer, rounding half away from zero and
// keeping it in range.
int32_t RoundLong(double v) {
  // NaN is the one value unequal to itself and is stored as 0. The range is tested after the half
  // is added, because converting an out-of-range double to an integer is undefined.
  if (!(v == v)) return 0;
  v = v >= 0 ? v + 0.5 : v - 0.5;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return int32_t(v);
}

uint16_t RoundShort(double v) {
  if (!(v == v)) return 0;
  // The short kinds are unsigned, so negative values end at 0 and large ones at 65520: 12.5 is
  // stored as 13, -3 as 0.
  v += 0.5;
  if (v <= 0) return 0;
  if (v >= 65520.0) return 65520;
  return uint16_t(v);
}

float ToFloat(double v) {
  // Finite values and infinities beyond the float range stop at its ends. NaN fails both tests and
  // stays NaN.
  if (v > FLT_MAX) return FLT_MAX;
  if (v < -FLT_MAX) return -FLT_MAX;
  return float(v);
}

int32_t TruncLong(double v) {
  // Cuts toward zero for ReadLong: -2.7 gives -2, where RoundLong would give -3.
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return int32_t(v);
}

// An empty text record: length byte 2, an empty text, its terminator and a
// zero alignment code.
constexpr char kEmptyText[4] = {2, 0, 0, 0};

}  // namespace

// ---- Construction and buffers ----

TDataEdit::TDataEdit(TDataEdit* other) {
  if (other) Load(other);
}

TDataEdit::TDataEdit(const TDataEdit& other) { *this = other; }

TDataEdit& TDataEdit::operator=(const TDataEdit& other) {
  if (this == &other) return *this;
  if (other.OwnsBuffer()) {
    // Owning editors never share: the copy gets a record of its own.
    Load(other.Metric(), other.text_);
    GoPointSubject(other.number_, other.subject_);
  } else {
    // An editor on an attached record is copied as a second view of the same bytes, cursor
    // addresses included, so edits through either one change the shared record.
    Free();
    data_ = other.data_;
    bufsize_ = other.bufsize_;
    psize_ = other.psize_;
    desc_ = other.desc_;
    point_ = other.point_;
    number_ = other.number_;
    subject_ = other.subject_;
  }
  text_ = other.text_;
  dirty_ = other.dirty_;
  hash_ = other.hash_;
  measure_ = other.measure_;
  // The target's own counter goes up instead of taking the other's value, so a number remembered
  // from before the assignment no longer matches.
  ++edits_;
  return *this;
}

// The record's writers raise the change counter (see Edits()).
void TDataEdit::SetLength(uint32_t n) {
  ++edits_;
  Put<uint32_t>(Base() + 4, n);
}
// The field holds the number of subobjects after the first: 0 means one subobject, and loops over
// a metric run from 0 to SubjectCount() inclusive.
void TDataEdit::SetSubjectCount(int n) {
  ++edits_;
  Put<uint16_t>(Base() + 8, uint16_t(n));
}
void TDataEdit::SetFlags(uint16_t f) {
  ++edits_;
  Put<uint16_t>(Base() + 10, f);
}

void TDataEdit::ClearCursor() {
  desc_ = point_ = nullptr;
  number_ = subject_ = 0;
}

void TDataEdit::SetBuffer(char* record, int size, int text) {
  // Attaches a record without copying it and gives up the editor's own buffer. A null, short or
  // unknown record leaves psize_ at 0, and DescPointSubject then refuses every subobject.
  ++edits_;
  text_ = text;
  dirty_ = hash_ = 0;
  delete[] own_;
  own_ = nullptr;
  data_ = TObjectData(record);
  bufsize_ = record ? std::max(size, 0) : 0;
  ClearCursor();
  psize_ = 0;
  if (record && bufsize_ >= 16 && IsMetricSignature(Kind())) {
    psize_ = MetricPointSize(Kind());
    FirstPointSubject(0);
  }
}

void TDataEdit::SetBuffer(LONGMETRIC* record, int text) {
  // The record's own length is taken as the buffer size, so there is no spare room and the first
  // point added moves the record to an owned buffer.
  int size = record ? int(std::min<uint32_t>(record->Length, INT32_MAX)) : 0;
  SetBuffer(reinterpret_cast<char*>(record), size, text);
}

void TDataEdit::SetObject(TObjectData data, int text) { SetBuffer(data.Address(), text); }

int TDataEdit::Load(TDataEdit* other) {
  if (!other || other == this) return other ? int(Length()) : 0;
  // An attached record whose length passes its buffer cannot be copied.
  if (other->Metric() && other->Length() > uint32_t(other->bufsize_)) return 0;
  return Load(other->Metric(), other->text_);
}

int TDataEdit::Load(const LONGMETRIC* record, int text) {
  ++edits_;
  // A null, unknown or too short record leaves an empty plane metric in the editor and returns 0;
  // on success the record's length is returned.
  if (!record || !IsMetricSignature(record->Kind) || record->Length < 16) {
    if (!own_ && !Allocate(kIdDouble2, 0, 4096)) return 0;
    Clear(kIdDouble2, 0);
    return 0;
  }
  text_ = text;
  dirty_ = 0;
  ClearCursor();
  psize_ = 0;
  uint32_t length = record->Length;
  if (length > uint32_t(kEditBufferLimit)) return 0;
  // The record is already the one being edited, so only the point size and the cursor are taken
  // anew.
  if (Base() == reinterpret_cast<const char*>(record)) {
    psize_ = MetricPointSize(Kind());
    FirstPointSubject(0);
    return int(length);
  }
  // The present buffer is reused only if 32768 bytes stay free behind the record, so that edits
  // after the load do not have to grow it at once.
  if (!Base() || int64_t(bufsize_) < int64_t(length) + 32768) {
    int size = int(std::min<int64_t>(int64_t(length) + kEditGrowStep, kEditBufferLimit));
    // The source may live in the buffer being replaced: copy it out first.
    if (own_ && reinterpret_cast<const char*>(record) >= own_ &&
        reinterpret_cast<const char*>(record) < own_ + bufsize_) {
      char* keep = new (std::nothrow) char[length];
      if (!keep) return 0;
      std::memcpy(keep, record, length);
      int r = 0;
      if (Allocate(int(record->Kind), text, size)) {
        std::memcpy(Base(), keep, length);
        r = 1;
      }
      delete[] keep;
      if (!r) return 0;
    } else {
      if (!Allocate(int(record->Kind), text, size)) return 0;
      std::memcpy(Base(), record, length);
    }
  } else {
    // memmove, because the source may overlap this buffer.
    std::memmove(Base(), record, length);
  }
  text_ = text;
  dirty_ = 0;
  psize_ = MetricPointSize(Kind());
  ClearCursor();
  DescPointSubject(0);  // FirstPointSubject(0), the point size just taken
  return int(length);
}

int TDataEdit::Create(int kind, int text) {
  if (own_) return Clear(kind, text);
  return Allocate(kind, text, 4096);
}

int TDataEdit::Allocate(int kind, int text, int size) {
  ++edits_;
  // 20 bytes hold the smallest text record: header 12, descriptor 4, empty text 4.
  if (size < 20) size = 20;
  // A large enough own buffer is kept and only its stated size goes down. Otherwise a fresh one is
  // made, and if that fails the old record is dropped too and the editor is left without a record.
  if (own_ && bufsize_ >= size && Base() == own_) {
    bufsize_ = size;
  } else {
    char* fresh = size <= kEditBufferLimit ? new (std::nothrow) char[size_t(size)] : nullptr;
    if (!fresh) {
      delete[] own_;
      own_ = nullptr;
      data_ = TObjectData();
      ClearCursor();
      bufsize_ = psize_ = text_ = dirty_ = hash_ = 0;
      return 0;
    }
    std::memset(fresh, 0, size_t(size));
    delete[] own_;
    own_ = fresh;
    data_ = TObjectData(own_);
    bufsize_ = size;
  }
  return Clear(kind, text);
}

int TDataEdit::Clear(int kind, int text) {
  // Only an owned buffer is overwritten; an editor attached to someone else's record gets a new
  // buffer, and that record keeps its contents.
  if (!own_ || Base() != own_) return Allocate(kind, text, 4096);
  ++edits_;
  dirty_ = 0;
  text_ = text;
  hash_ = 0;
  number_ = subject_ = 0;
  char* b = Base();
  // The record starts out as an empty kIdDouble2 of length 16. The requested kind replaces this
  // further down only if its point size is known, so an unknown kind still leaves a usable record.
  Put<uint32_t>(b, kIdDouble2);
  Put<uint32_t>(b + 4, 16);
  std::memset(b + 8, 0, 8);
  desc_ = b + 12;
  point_ = b + 16;
  psize_ = 16;
  if (text_) {
    std::memcpy(b + 16, kEmptyText, 4);
    SetLength(20);
  }
  int size = MetricPointSize(uint32_t(kind));
  if (size) {
    Put<uint32_t>(b, uint32_t(kind));
    psize_ = size;
  }
  return 1;
}

int TDataEdit::Realloc(unsigned) {
  // Grows by one step and leaves everything unchanged on failure. An attached record becomes an
  // owned copy here, so later edits no longer reach the bytes it was attached to.
  if (!Base()) return 0;
  ++edits_;
  int64_t size = int64_t(bufsize_) + kEditGrowStep;
  if (size > kEditBufferLimit) return 0;
  char* fresh = new (std::nothrow) char[size_t(size)];
  if (!fresh) return 0;
  char* old = Base();
  std::memcpy(fresh, old, size_t(bufsize_));
  std::memset(fresh + bufsize_, 0, size_t(size - bufsize_));
  // The cursor is kept as offsets, because its addresses point into the buffer about to be
  // released.
  ptrdiff_t desc = desc_ ? desc_ - old : -1, point = point_ ? point_ - old : -1;
  delete[] own_;
  own_ = fresh;
  data_ = TObjectData(own_);
  bufsize_ = int32_t(size);
  desc_ = desc >= 0 ? fresh + desc : nullptr;
  point_ = point >= 0 ? fresh + point : nullptr;
  return bufsize_;
}

int TDataEdit::GrowFor(int64_t bytes) {
  // Steps already made stay in place if a later one fails; the record itself is the same either
  // way.
  while (int64_t(Length()) + bytes > int64_t(bufsize_)) {
    if (!Realloc()) return 0;
  }
  return 1;
}

int TDataEdit::CheckPlace(int n) {
  if (!Base() || n < 1) return 0;
  // The strict comparison keeps one byte free beyond the room asked for. A result of 1 means
  // nothing moved; a larger one is the new buffer size, and addresses taken earlier are stale.
  if (int64_t(Length()) + n < int64_t(bufsize_)) return 1;
  // Grows as many steps as the room asked for needs; fails without change
  // when that passes the limit.
  int64_t need = int64_t(Length()) + n + 1 - bufsize_;
  if (int64_t(bufsize_) + ((need + kEditGrowStep - 1) / kEditGrowStep) * kEditGrowStep > kEditBufferLimit) return 0;
  return GrowFor(int64_t(n) + 1) ? bufsize_ : 0;
}

int TDataEdit::SetHeightType(int relative) {
  if (!Base()) return 0;
  uint16_t f = Flags();
  SetFlags(relative ? uint16_t(f | kMetricRelative) : uint16_t(f & ~kMetricRelative));
  MarkDirty();
  return relative ? 1 : 0;
}

// ---- Descriptors ----

void TDataEdit::PutCountAt(char* desc, int count) {
  ++edits_;
  // With large counters the count fills all 4 descriptor bytes; otherwise it is the 16-bit value
  // in the last two and the first two are left alone.
  if (Large())
    Put<int32_t>(desc, count);
  else
    Put<uint16_t>(desc + 2, uint16_t(count));
}

uint32_t TDataEdit::TextSizeAt(const char* desc, int count) const {
  if (!text_) return 0;
  uint64_t at = uint64_t(desc - Base()) + 4 + uint64_t(count) * uint64_t(psize_);
  if (at >= std::min<uint32_t>(Length(), uint32_t(bufsize_))) return 0;
  // The text's first byte is its length, and two more bytes go with it: the empty text has length
  // byte 2 and takes 4 bytes.
  return uint32_t(uint8_t(Base()[at])) + 2;
}

uint32_t TDataEdit::SubjectEnd(uint32_t desc) const {
  const char* d = Base() + desc;
  int count = CountAt(d);
  // 0 means that the subobject runs past the record, which no real end can equal because the
  // header comes first. Three points of two doubles at offset 12 end at 12 + 4 + 48 = 64.
  uint64_t end = uint64_t(desc) + 4 + uint64_t(count) * uint64_t(psize_) + TextSizeAt(d, count);
  return end <= std::min<uint32_t>(Length(), uint32_t(bufsize_)) ? uint32_t(end) : 0;
}

uint32_t TDataEdit::SubjectOffset(int n) const {
  uint32_t at = 12;
  int i = 0;
  // Every edit that changes a subobject's size goes through the cursor's
  // subobject, so the descriptors up to the cursor's stay where they are.
  if (desc_ && subject_ > 0 && subject_ <= n) {
    uint32_t d = uint32_t(desc_ - Base());
    // The walk can start at the cursor only if its descriptor lies inside the record. Subobjects
    // after the first begin at 16 or later, as the header and the first descriptor come before
    // them.
    if (d >= 16 && d + 4 <= std::min<uint32_t>(Length(), uint32_t(bufsize_))) {
      at = d;
      i = subject_;
    }
  }
  for (; i < n; ++i) {
    at = SubjectEnd(at);
    if (!at || at + 4 > Length()) return 0;
  }
  return at;
}

// ---- Cursor ----

char* TDataEdit::DescPointSubject(int n) {
  // Places the cursor on the first point of subobject n, or clears it and returns null. Other
  // methods rely on desc_, point_, number_ and subject_ being set together here.
  if (!Base() || !psize_ || bufsize_ < 16) {
    ClearCursor();
    return nullptr;
  }
  number_ = 1;
  // The cursor's own subobject needs no walk. Code that moves descriptors must therefore reset or
  // replace desc_, as DeleteSubject does.
  if (n == subject_ && desc_) {
    point_ = desc_ + 4;
  } else {
    if (n < 0 || n > SubjectCount()) {
      ClearCursor();
      return nullptr;
    }
    uint32_t at = SubjectOffset(n);
    if (!at) {
      ClearCursor();
      return nullptr;
    }
    subject_ = n;
    desc_ = Base() + at;
    point_ = desc_ + 4;
  }
  // An address equal to the record's end is allowed, since an empty last subobject has its first
  // point place exactly there.
  if (uint32_t(point_ - Base()) > std::min<uint32_t>(Length(), uint32_t(bufsize_))) {
    ClearCursor();
    return nullptr;
  }
  // Number 0 marks an empty subobject: point_ then shows where a first point would go, not a point
  // that can be read.
  if (CountAt(desc_) == 0) number_ = 0;
  return desc_;
}

char* TDataEdit::FirstPointSubject(int n) {
  // Only a call for subobject 0 takes the point size from the kind again.
  if (n == 0 && Base() && bufsize_ >= 16) psize_ = MetricPointSize(Kind());
  if (!DescPointSubject(n)) return nullptr;
  return point_;
}

char* TDataEdit::LastPointSubject(int n) {
  if (!Base() || !IsMetricSignature(Kind())) {
    ClearCursor();
    return nullptr;
  }
  if (!DescPointSubject(n)) return nullptr;
  int count = CountAt(desc_);
  // An empty subobject gives an address that is not null, so callers have to look at number_ to
  // learn whether there is a point.
  if (count == 0) {
    number_ = 0;
    return point_;
  }
  return GoPoint(count);
}

char* TDataEdit::GoPoint(int k) {
  // Points are numbered from 1. A number out of range clears the whole cursor, while NextPoint and
  // PrevPoint return null at the ends and leave it where it was.
  if (!desc_ || k < 1 || k > CountAt(desc_)) {
    ClearCursor();
    return nullptr;
  }
  point_ = desc_ + 4 + int64_t(k - 1) * psize_;
  number_ = k;
  return point_;
}

char* TDataEdit::GoPointSubject(int k, int n) {
  if (n != subject_ || !desc_) {
    if (!DescPointSubject(n)) return nullptr;
  }
  return GoPoint(k);
}

char* deGoPointSubject(TDataEdit* edit, int k, int n) { return edit ? edit->GoPointSubject(k, n) : nullptr; }

char* TDataEdit::NextPoint() {
  if (!point_ || !desc_ || number_ >= CountAt(desc_)) return nullptr;
  point_ += psize_;
  ++number_;
  return point_;
}

char* TDataEdit::PrevPoint() {
  if (!point_ || !desc_ || number_ <= 1) return nullptr;
  point_ -= psize_;
  --number_;
  return point_;
}

char* dePrevPoint(TDataEdit* edit) { return edit ? edit->PrevPoint() : nullptr; }

int TDataEdit::PointCount() const {
  if (!Base() || !psize_) return 0;
  return CountAt(desc_);
}

int TDataEdit::TotalPointCount() {
  int64_t total = 0;
  int count = SubjectCount();
  for (int i = 0; i <= count; ++i) {
    if (!DescPointSubject(i)) break;
    total += CountAt(desc_);
  }
  // The count walks the cursor through the metric, so a position held before the call is lost.
  FirstPointSubject(0);
  return int(std::min<int64_t>(total, INT32_MAX));
}

// ---- Coordinates ----

bool TDataEdit::PointReadable(const char* p) const {
  if (!p || !psize_ || !Base()) return false;
  int64_t at = p - Base();
  // The whole point must lie behind the first descriptor and within both the record's length and
  // the buffer, since an attached record may claim more than its buffer holds.
  return at >= 16 && at + psize_ <= int64_t(std::min<uint32_t>(Length(), uint32_t(bufsize_)));
}

void TDataEdit::ReadAt(const char* p, double* x, double* y, double* h) const {
  ReadMetricPoint(p, Kind(), Flags(), x, y, h);
}

void TDataEdit::ReadXY(const char* p, double* x, double* y) const { ReadMetricPoint(p, Kind(), Flags(), x, y, nullptr); }

double TDataEdit::Read(int axis) const {
  if (!PointReadable(point_)) return 0;
  double x, y;
  ReadXY(point_, &x, &y);
  return axis ? y : x;
}

int TDataEdit::PointXY(double& x, double& y) const {
  if (!PointReadable(point_)) {
    x = y = 0;
    return 0;
  }
  ReadXY(point_, &x, &y);
  return 1;
}

double TDataEdit::HDouble() const {
  // Plane kinds answer kNoHeight, while a 3D metric without a readable point answers 0.
  if (!PointReadable(point_)) return IsMetric3D(Kind()) || !Base() ? 0 : kNoHeight;
  if (!IsMetric3D(Kind())) return kNoHeight;
  double h;
  ReadAt(point_, nullptr, nullptr, &h);
  return h;
}

int32_t TDataEdit::ReadLong(int axis) const {
  if (!PointReadable(point_)) return 0;
  const char* p = point_;
  switch (Kind()) {
    case kIdDouble2:
    case kIdDouble3: return TruncLong(Get<double>(p + 8 * axis));
    case kIdFloat2:
    case kIdFloat3: return TruncLong(Get<float>(p + 4 * axis));
    case kIdLong2:
    case kIdLong3: {
      int32_t v = Get<int32_t>(p + 4 * axis);
      // Whole units, cut toward zero: a stored 1234 reads as 12 and -150 as -1.
      return Flags() & kMetricHundredths ? v / 100 : v;
    }
    case kIdShort2:
    case kIdShort3: return Get<uint16_t>(p + 2 * axis);
    default: return 0;
  }
}

double TDataEdit::XNDouble(int k) { return GoPoint(k) ? XDouble() : 0; }
double TDataEdit::YNDouble(int k) { return GoPoint(k) ? YDouble() : 0; }
double TDataEdit::HNDouble(int k) { return GoPoint(k) ? HDouble() : (IsMetric3D(Kind()) ? 0 : kNoHeight); }

void TDataEdit::WriteAt(char* p, int axis, double v) {
  // Checks no bounds and leaves the changed mark alone, so callers must pass an address inside the
  // buffer and mark the record themselves.
  ++edits_;
  switch (Kind()) {
    case kIdDouble2:
    case kIdDouble3: Put<double>(p + 8 * axis, v); break;
    case kIdFloat2:
    case kIdFloat3: Put<float>(p + 4 * axis, ToFloat(v)); break;
    case kIdLong2:
    // With the hundredths flag 12.34 is stored as 1234. The flag must be set before points are
    // written, or they are stored unscaled.
    case kIdLong3: Put<int32_t>(p + 4 * axis, RoundLong(Flags() & kMetricHundredths ? v * 100.0 : v)); break;
    case kIdShort2:
    case kIdShort3: Put<uint16_t>(p + 2 * axis, RoundShort(v)); break;
    default: break;
  }
}

void TDataEdit::WriteHeightAt(char* p, double h) {
  ++edits_;
  // The height follows the two coordinates, at 16, 8 or 4 bytes by their size. Plane kinds fall to
  // the default, so callers may write a height without asking for the kind.
  switch (Kind()) {
    case kIdDouble3: Put<double>(p + 16, h); break;
    case kIdFloat3:
    case kIdLong3: Put<float>(p + 8, ToFloat(h)); break;
    case kIdShort3: Put<float>(p + 4, ToFloat(h)); break;
    default: break;
  }
}

double TDataEdit::Write(int axis, double v) {
  if (!PointReadable(point_)) return 0;
  WriteAt(point_, axis, v);
  MarkDirty();
  // Returns the value as stored, which may differ from v through rounding or clamping in the
  // narrower kinds.
  return Read(axis);
}

double TDataEdit::HDouble(double v) {
  if (!PointReadable(point_) || !IsMetric3D(Kind())) return 0;
  WriteHeightAt(point_, v);
  MarkDirty();
  return HDouble();
}

double TDataEdit::UpdatePoint(double x, double y) {
  XDouble(x);
  return YDouble(y);
}

double TDataEdit::UpdatePoint(double x, double y, double h) {
  XDouble(x);
  HDouble(h);
  return YDouble(y);
}

double TDataEdit::UpdatePoint(const DOUBLEPOINT* p) { return p ? UpdatePoint(p->X, p->Y) : 0; }

// ---- Points ----

int TDataEdit::SwitchCounters() {
  if (!Base() || Large()) return 1;
  uint32_t length = std::min<uint32_t>(Length(), uint32_t(bufsize_));
  uint32_t at = 12;
  int count = SubjectCount();
  // Read every 16-bit count with the old form before rewriting it.
  for (int i = 0; i <= count && at + 4 <= length; ++i) {
    int c = CountAt(Base() + at);
    // The end is computed before the count is rewritten, because SubjectEnd still reads the 16-bit
    // form. The flag goes up only after the walk for the same reason.
    uint32_t next = SubjectEnd(at);
    Put<int32_t>(Base() + at, c);
    if (!next) break;
    at = next;
  }
  SetFlags(uint16_t(Flags() | kMetricLarge));
  return 1;
}

void TDataEdit::OpenPointAt(double x, double y) {
  // Expects point_ at the new point's place and room in the buffer. All that follows moves back by
  // one point: later points, the text, later subobjects and the block of marks.
  uint32_t length = Length();
  uint32_t at = uint32_t(point_ - Base());
  if (at < length) std::memmove(point_ + psize_, point_, length - at);
  SetLength(length + uint32_t(psize_));
  WriteAt(point_, 0, x);
  WriteAt(point_, 1, y);
  WriteHeightAt(point_, kNoHeight);
}

int TDataEdit::AppendPointSubject(int n, double x, double y) {
  if (n < 0 || !Base()) return 0;
  MarkDirty();
  if (!psize_) psize_ = MetricPointSize(Kind());
  if (!psize_) return 0;
  // Room is made before the cursor is placed, so the descriptor address below belongs to the
  // buffer in use.
  if (int64_t(Length()) + psize_ > bufsize_ && !Realloc()) return 0;
  if (!DescPointSubject(n)) return 0;
  int count = CountAt(desc_) + 1;
  // The counters widen well before 65535, the most a 16-bit count can hold.
  if (count > 65000 && !Large()) SwitchCounters();
  PutCountAt(desc_, count);
  number_ = count;
  point_ = desc_ + 4 + int64_t(count - 1) * psize_;
  OpenPointAt(x, y);
  // In a metric with marks, the first point of a later contour is handed to MarkFirstPoint.
  if (count == 1 && n > 0 && (Flags() & kMetricMulti)) MarkFirstPoint(n, x, y);
  return count;
}

int TDataEdit::AppendPointsSubject(int n, const DOUBLEPOINT* p, int count) {
  if (count < 0 || (count > 0 && !p)) return 0;
  int k = 0;
  while (k < count) {
    if (n < 0 || !Base()) return 0;
    int have = psize_ && DescPointSubject(n) ? CountAt(desc_) : 0;
    // The first point of a subobject (which may mark its start) and the
    // point that widens the counters go the single way.
    int run = count - k;
    // With 64990 points present and narrow counters a run takes at most 10. The next round then
    // has a run of 0 and goes through AppendPointSubject, which widens the counters.
    if (!Large()) run = std::min(run, 65000 - have);
    if (!psize_ || !desc_ || have == 0 || run <= 1 || !GrowFor(int64_t(run) * psize_)) {
      if (!AppendPointSubject(n, p[k].X, p[k].Y)) return 0;
      ++k;
      continue;
    }
    // The growth moved the record: the subobject is found again.
    if (!DescPointSubject(n)) return 0;
    have = CountAt(desc_);
    MarkDirty();
    char* at = desc_ + 4 + int64_t(have) * psize_;
    const uint32_t length = Length(), offset = uint32_t(at - Base()), bytes = uint32_t(run) * uint32_t(psize_);
    // The bytes behind the subobject move once for the whole run instead of once for each point.
    if (offset < length) std::memmove(at + bytes, at, length - offset);
    SetLength(length + bytes);
    for (int i = 0; i < run; ++i) {
      char* q = at + int64_t(i) * psize_;
      WriteAt(q, 0, p[k + i].X);
      WriteAt(q, 1, p[k + i].Y);
      WriteHeightAt(q, kNoHeight);
    }
    PutCountAt(desc_, have + run);
    number_ = have + run;
    point_ = at + int64_t(run - 1) * psize_;
    k += run;
  }
  return 1;
}

int TDataEdit::AppendPointSubject(int n, double x, double y, double h) {
  if (!AppendPointSubject(n, x, y)) return 0;
  WriteHeightAt(point_, h);
  return 1;
}

int TDataEdit::AppendPointWithoutDoubling(int n, double x, double y) {
  // Only plane metrics skip a repeat. A 3D point is appended even at the same X and Y, as its
  // height may differ.
  if (Base() && !IsMetric3D(Kind()) && LastPointSubject(n) && number_ > 0) {
    if (XDouble() == x && YDouble() == y) return 1;
  }
  return AppendPointSubject(n, x, y);
}

int TDataEdit::InsertPoint(double x, double y) {
  if (!Base()) return 0;
  // With no current point the new one goes to the end of subject_. Otherwise it goes right behind
  // the current point, and number_ 0 puts it in front of the first.
  if (!point_ || !desc_) return AppendPointSubject(subject_, x, y) ? 1 : 0;
  if (!psize_) return 0;
  MarkDirty();
  if (int64_t(Length()) + psize_ > bufsize_ && !Realloc()) return 0;
  int count = CountAt(desc_) + 1;
  if (count > 65000 && !Large()) SwitchCounters();
  PutCountAt(desc_, count);
  if (count == 1 || number_ == 0) {
    point_ = desc_ + 4;
    number_ = 1;
  } else {
    // With the cursor on point 2 the new point takes the place two points past the start and
    // becomes number 3.
    point_ = desc_ + 4 + int64_t(number_) * psize_;
    ++number_;
  }
  OpenPointAt(x, y);
  return 1;
}

int TDataEdit::InsertPoint(double x, double y, double h) {
  if (!InsertPoint(x, y)) return 0;
  WriteHeightAt(point_, h);
  return 1;
}

int TDataEdit::DeletePoint() {
  if (!Base() || !point_ || !desc_ || !psize_) return 0;
  MarkDirty();
  int count = CountAt(desc_);
  if (count == 0 || number_ < 1) {
    if (count == 0) Put<int32_t>(desc_, 0);
    return 0;
  }
  uint32_t length = Length();
  PutCountAt(desc_, count - 1);
  char* after = point_ + psize_;
  uint32_t at = uint32_t(after - Base());
  if (at < length) std::memmove(point_, after, length - at);
  // After the last point goes, the cursor steps back to the new last one. Otherwise it keeps its
  // number and stands on the point that followed: deleting 2 of 5 leaves it on the former 3.
  if (count - 1 != 0 && number_ > count - 1) {
    point_ -= psize_;
    --number_;
  } else if (count - 1 == 0) {
    number_ = 0;
  }
  if (length < uint32_t(psize_) + 16) {
    Clear(int(Kind()), text_);
    return 0;
  }
  SetLength(length - uint32_t(psize_));
  return 1;
}

int TDataEdit::DeletePart(int a, int b, int n) {
  // Needs a placed cursor on entry, although the stretch is looked up in subobject n. The ends may
  // come in either order and both are removed: 4 and 2 out of 10 points take away three and leave
  // seven.
  if (!Base() || !point_ || !desc_ || a <= 0 || b <= 0) return 0;
  int lo = std::min(a, b), hi = std::max(a, b);
  if (!DescPointSubject(n)) return 0;
  int c = CountAt(desc_);
  // The stretch starts at an existing point; one past the end removes nothing.
  if (c <= 0 || lo > c) return 0;
  hi = std::min(c, hi);
  if (!GoPoint(lo)) return 0;
  int k = hi - lo + 1;
  uint32_t length = Length();
  int64_t rest = int64_t(length) - int64_t(k) * psize_;
  if (rest <= 15) {
    Clear(int(Kind()), text_);
    return 0;
  }
  char* after = point_ + int64_t(k) * psize_;
  std::memmove(point_, after, size_t(length - uint32_t(after - Base())));
  SetLength(uint32_t(rest));
  PutCountAt(desc_, c - k);
  if (c - k == 0) {
    number_ = 0;
    point_ = desc_ + 4;
  } else if (number_ > c - k) {
    GoPoint(c - k);
  }
  MarkDirty();
  return 1;
}

int TDataEdit::SetSubjectPointCount(int n, int count) {
  // Makes subobject n the last one and gives it count points. Added points are whatever bytes the
  // buffer holds there, and the buffer is not grown for them.
  if (!Base() || n < 0 || n > SubjectCount() || count < 0) return 0;
  if (!DescPointSubject(n)) return 0;
  if (count > 65535 && !Large()) SwitchCounters();
  // The record ends after the new count's points (and its text record).
  int64_t end = int64_t(desc_ - Base()) + 4 + int64_t(count) * psize_;
  if (end > bufsize_) return 0;
  SetSubjectCount(n);
  PutCountAt(desc_, count);
  uint32_t text = 0;
  if (text_ && end < bufsize_) text = uint32_t(uint8_t(Base()[end])) + 2;
  if (end + text > bufsize_) text = 0;
  SetLength(uint32_t(end + text));
  MarkDirty();
  FirstPointSubject(n);
  return count;
}

int TDataEdit::ReplacePointCount() { return Base() ? SwitchCounters() : 0; }

// ---- Subobjects ----

int TDataEdit::CreateSubject() {
  // Appends an empty subobject and returns its number, so 0 can only mean failure.
  if (!Base() || !IsMetricSignature(Kind()) || !psize_) return 0;
  int n = SubjectCount();
  if (n >= 0xFFFF) return 0;
  if (int64_t(psize_) + Length() + 48 >= bufsize_ && !Realloc()) return 0;
  uint32_t at = SubjectOffset(n);
  if (at) at = SubjectEnd(at);
  if (!at) {
    ClearCursor();
    return 0;
  }
  uint32_t block = MultiOffset();
  uint32_t length = Length();
  // The block of marks has to stay at the end of the record, so the new subobject goes in front of
  // it.
  if (block) at = block;
  if (int64_t(at) + 4 > bufsize_ || at + 4 > length + 4) {
    ClearCursor();
    return 0;
  }
  uint32_t size = text_ ? 8 : 4;
  if (int64_t(length) + size + 8 > bufsize_ && !GrowFor(size + 8)) return 0;
  if (block) std::memmove(Base() + at + size, Base() + at, length - at);
  std::memset(Base() + at, 0, 4);
  if (text_) std::memcpy(Base() + at + 4, kEmptyText, 4);
  SetSubjectCount(n + 1);
  SetLength(length + size);
  if (block) {
    GrowMultiBlock();
    block = MultiOffset();
    // The entry starts as 0, not as the -1 of an outer contour; AppendPointSubject calls
    // MarkFirstPoint when the first point arrives.
    if (block) SetMultiEntry(block, n + 1, 0);
  }
  MarkDirty();
  subject_ = n + 1;
  desc_ = Base() + at;
  point_ = desc_ + 4;
  number_ = 0;
  return n + 1;
}

int TDataEdit::InsertSubject(int n) {
  if (!Base() || !psize_) return 0;
  if (n < 0) return 0;
  if (n > SubjectCount()) return CreateSubject() ? 1 : 0;
  if (SubjectCount() >= 0xFFFF) return 0;
  if (int64_t(Length()) + psize_ + 48 > bufsize_ && !Realloc()) return 0;
  if (!DescPointSubject(n)) return 0;
  uint32_t size = text_ ? 8 : 4;
  if (int64_t(Length()) + size + 8 > bufsize_ && !GrowFor(size + 8)) return 0;
  uint32_t at = uint32_t(desc_ - Base());
  uint32_t length = Length();
  bool multi = MultiOffset() != 0;
  std::memmove(Base() + at + size, Base() + at, length - at);
  std::memset(Base() + at, 0, 4);
  if (text_) std::memcpy(Base() + at + 4, kEmptyText, 4);
  int count = SubjectCount() + 1;
  SetSubjectCount(count);
  SetLength(length + size);
  if (multi) {
    GrowMultiBlock();
    uint32_t block = MultiOffset();
    if (block) {
      // Runs from the top down so that each entry is copied before it is overwritten.
      for (int i = count; i > n; --i) SetMultiEntry(block, i, MultiEntry(i - 1));
      SetMultiEntry(block, n, 0);
      int floor = n == 0 ? 1 : n;
      for (int i = 1; i <= count; ++i) {
        int e = MultiEntry(i);
        // Entries that name a subobject at or behind the new one now name the next number: with n
        // = 2 an entry 2 becomes 3 and an entry 1 stays.
        if (i != n && e >= floor) SetMultiEntry(block, i, e + 1);
      }
      SetMultiEntry(block, 0, -1);
    }
  }
  MarkDirty();
  subject_ = n;
  desc_ = Base() + at;
  point_ = desc_ + 4;
  number_ = 0;
  return 1;
}

int TDataEdit::DeleteSubject(int n) {
  if (!Base()) {
    if (n != -1) return 0;
    return Allocate(kIdDouble2, 0, 4096);
  }
  if (n == -1 || (n == 0 && SubjectCount() == 0)) return Clear(int(Kind()), text_);
  if (!DescPointSubject(n)) return 0;
  MarkDirty();
  uint32_t at = uint32_t(desc_ - Base());
  uint32_t end = SubjectEnd(at);
  if (!end) return 0;
  uint32_t length = Length();
  uint32_t block = MultiOffset();
  int count = SubjectCount();
  // Entries of the block before the subobject leaves it.
  std::vector<int32_t> marks;
  if (block) {
    marks.resize(size_t(count) + 1);
    for (int i = 0; i <= count; ++i) marks[size_t(i)] = MultiEntry(i);
  }
  if (end < length) {
    std::memmove(Base() + at, Base() + end, length - end);
    SetSubjectCount(count - 1);
    SetLength(length - (end - at));
  } else {
    // A subobject that reaches the record's end is cut off by shortening the record; nothing has
    // to move.
    SetSubjectCount(std::max(n, 1) - 1);
    SetLength(at);
  }
  block = MultiOffset();
  if (block && !marks.empty()) {
    int left = SubjectCount();
    for (int i = 0; i <= left; ++i) {
      // Removing 2 from the marks -1, 0, -1, 2 leaves -1, 0, -1: the last contour named the
      // removed one and becomes outer itself.
      int32_t e = marks[size_t(i < n ? i : i + 1)];
      if (e > n)
        --e;
      else if (e == n)
        e = -1;
      SetMultiEntry(block, i, i == 0 ? -1 : e);
    }
  }
  // Forgets the cached descriptor, so the next placement walks from the header and does not trust
  // an offset from before the move.
  subject_ = -1;
  desc_ = nullptr;
  return FirstPointSubject(0) ? 1 : 0;
}

int TDataEdit::AppendSubject(TDataEdit* other, int n) {
  if (!other || other == this || !other->Base() || !other->DescPointSubject(n)) return 0;
  if (!Base() && !Create(int(other->Kind()), other->text_)) return 0;
  if (!psize_) psize_ = MetricPointSize(Kind());
  int target = 0;
  // Points go into subobject 0 while it is empty, and into a new subobject otherwise.
  if (SubjectPointCount(0) > 0) {
    target = CreateSubject();
    if (!target) return 0;
  }
  MarkDirty();
  int count = other->CountAt(other->desc_);
  if (count > other->data_.PointLimit() && count > 0) return 0;
  bool three = IsMetric3D(Kind());
  for (int k = 1; k <= count; ++k) {
    const char* p = other->GoPointSubject(k, n);
    if (!p) return 0;
    double x, y, h;
    // Copying through doubles lets the two metrics be of different kinds; the target rounds as its
    // own kind needs.
    other->ReadAt(p, &x, &y, &h);
    if (!AppendPointSubject(target, x, y)) return 0;
    if (three) WriteHeightAt(point_, h);
  }
  if (other->text_ && text_) {
    other->DescPointSubject(n);
    TEXTDATA* from = other->GetTextData();
    DescPointSubject(target);
    // CheckPlace may move this record, so the cursor is placed again before the text is written.
    // The source text lies in the other editor's record and keeps its address.
    if (from && (!CheckPlace(from->Length + 2) || !DescPointSubject(target) ||
                 !PutTextData(from, other->IsUnicodeText())))
      return 0;
  }
  return 1;
}

int TDataEdit::LoadSubject(TDataEdit* other, int n) {
  if (!other || !other->Base()) return Clear(kIdDouble2, 0);
  if (!IsMetricSignature(other->Kind())) return 0;
  int k = other->SubjectPointCount(n);
  if (int64_t(k) * other->psize_ == 0) return 0;
  int64_t size = int64_t(k) * other->psize_ + 16 + 64;
  if (size > kEditBufferLimit) return 0;
  if (own_ && Base() != own_) own_ = nullptr;
  if (!Allocate(int(other->Kind()), other->text_, int(size))) return 0;
  int r = AppendSubject(other, n);
  // The source's flags are taken over except two: the counter width must describe this record's
  // own descriptors, and a single contour carries no marks.
  if (r && n == 0) SetFlags(uint16_t((other->Flags() & ~(kMetricLarge | kMetricMulti)) | (Flags() & kMetricLarge)));
  return r;
}

char* TDataEdit::TextAddress(int n) {
  if (!text_ || !DescPointSubject(n)) return nullptr;
  uint64_t at = uint64_t(desc_ - Base()) + 4 + uint64_t(CountAt(desc_)) * uint64_t(psize_);
  uint32_t length = std::min<uint32_t>(Length(), uint32_t(bufsize_));
  // The length byte is checked to be inside the record first, then the whole text, so a cut-off
  // text gives null.
  if (at + 2 > length || at + uint8_t(Base()[at]) + 2 > length) return nullptr;
  return Base() + at;
}

// ---- Whole metric ----

int TDataEdit::CopyPointsInto(TDataEdit& temp, bool heights, bool texts) {
  bool source3 = IsMetric3D(Kind());
  int count = SubjectCount();
  for (int i = 0; i <= count; ++i) {
    // Numbers in the copy must equal those in the source, because the marks copied later refer to
    // subobjects by number.
    if (i > 0 && temp.CreateSubject() != i) return 0;
    int points = SubjectPointCount(i);
    if (!DescPointSubject(i)) return 0;
    for (int k = 1; k <= points; ++k) {
      const char* p = GoPoint(k);
      if (!p) return 0;
      double x, y, h;
      ReadAt(p, &x, &y, &h);
      if (!temp.AppendPointSubject(i, x, y)) return 0;
      if (heights) temp.WriteHeightAt(temp.point_, source3 ? h : kNoHeight);
    }
    if (texts) {
      DescPointSubject(i);
      TEXTDATA* from = GetTextData();
      if (from && (!temp.CheckPlace(from->Length + 2) || !temp.DescPointSubject(i) ||
                   !temp.PutTextData(from, IsUnicodeText())))
        return 0;
    }
  }
  return 1;
}

int TDataEdit::CopyMultiBlockFrom(const TDataEdit& other) {
  uint32_t block = other.MultiOffset();
  if (!block) return 1;
  // The block is taken to run to the end of the source record and is added unchanged at the end
  // here, after the points and texts have been written.
  uint32_t size = other.Length() - block;
  if (!GrowFor(size)) return 0;
  std::memcpy(Base() + Length(), other.Base() + block, size);
  SetLength(Length() + size);
  SetFlags(uint16_t(Flags() | kMetricMulti));
  return 1;
}

int TDataEdit::ChangeKind(int kind) {
  if (!Base() || !IsMetricSignature(Kind())) return 0;
  uint32_t target = uint32_t(kind);
  if (target == Kind()) return kind;
  switch (target) {
    case kIdDouble3:
    case kIdFloat3:
    case kIdLong3:
      if (text_) target += 0x00040004u;
      break;
    case kIdDouble2:
    case kIdFloat2:
    case kIdLong2:
    case kIdShort2: break;
    default: return 0;
  }
  if (target == Kind()) return int(target);
  TDataEdit temp;
  if (!temp.Allocate(int(target), text_, 4096)) return 0;
  uint16_t flags = Flags() & ~(kMetricLarge | kMetricMulti);
  // Set before the points are copied, since WriteAt scales by this flag; a long kind keeps two
  // decimals that way.
  if (target == kIdLong2 || target == kIdLong3) flags |= kMetricHundredths;
  temp.SetFlags(flags);
  if (!CopyPointsInto(temp, IsMetric3D(target), text_ != 0)) return 0;
  if (!temp.CopyMultiBlockFrom(*this)) return 0;
  // Load resets the changed mark, and may reset the hash mark when it allocates, so both are kept
  // across the swap.
  int dirty = dirty_, hash = hash_;
  if (!Load(temp.Metric(), temp.text_)) return 0;
  dirty_ = dirty;
  hash_ = hash;
  return int(target);
}

int TDataEdit::StructControl() {
  if (!Base() || Kind() < 0x7FF87FF8u || !psize_) return 0;
  int result = 1;
  // The limit covers the points of all subobjects together; each accepted subobject uses up part
  // of it.
  int64_t budget = data_.PointLimit();
  uint32_t kind = Kind();
  bool isDouble = kind == kIdDouble2 || kind == kIdDouble3;
  bool isFloat = kind == kIdFloat2 || kind == kIdFloat3;
  for (int i = 0; i <= SubjectCount(); ++i) {
    if (!DescPointSubject(i)) {
      // A subobject that cannot be reached ends the metric before it.
      if (i > 0) SetSubjectCount(i - 1);
      result = -1;
      break;
    }
    int64_t stored = Large() ? Get<int32_t>(desc_) : Get<uint16_t>(desc_ + 2);
    int c = CountAt(desc_);
    // CountAt gave something other than the stored number. The first subobject is cut back to that
    // count, while a later one is dropped with all that follows it.
    if (stored != c) {
      if (i == 0) {
        SetSubjectCount(0);
        PutCountAt(desc_, c);
        SetLength(uint32_t(desc_ - Base()) + 4 + uint32_t(c) * uint32_t(psize_) + TextSizeAt(desc_, c));
        result = -1;
      } else {
        SetSubjectCount(i - 1);
        SetLength(uint32_t(desc_ - Base()));
        return -1;
      }
    }
    if (c > budget) {
      if (i > 0) {
        SetSubjectCount(i - 1);
        return result;
      }
      SetSubjectCount(0);
      PutCountAt(desc_, int(budget));
      c = int(budget);
      result = -1;
    } else {
      budget -= c;
    }
    if (c == 0) {
      if (SubjectCount() == 0) break;
      result = -1;
      if (!DeleteSubject(i) && SubjectCount() >= i) {
        // A subobject that cannot be removed ends the metric before it.
        SetSubjectCount(std::max(i - 1, 0));
        break;
      }
      // The next subobject has moved into this number and must be checked as well.
      --i;
      continue;
    }
    if (!isDouble && !isFloat) continue;
    for (int k = 1; k <= c; ++k) {
      char* p = GoPoint(k);
      if (!p) break;
      bool bad[2];
      double v[2];
      for (int axis = 0; axis < 2; ++axis) {
        // The top byte without its sign holds the high exponent bits: 1.0 has 0x3F and passes,
        // while infinity and NaN have 0x7F and are replaced by 0. A top byte of 0 is accepted so
        // that plain zero passes.
        int top = isDouble ? uint8_t(p[8 * axis + 7]) & 0x7F : uint8_t(p[4 * axis + 3]) & 0x7F;
        bad[axis] = top != 0 && (top < 0x30 || top > 0x50);
        v[axis] = bad[axis] ? 0 : (isDouble ? Get<double>(p + 8 * axis) : double(Get<float>(p + 4 * axis)));
      }
      // An X out of range clears both coordinates, a Y out of range only itself.
      if (v[0] < -2e9 || v[0] > 2e9) {
        WriteAt(p, 0, 0);
        WriteAt(p, 1, 0);
        result = -1;
      } else if (v[1] < -2e9 || v[1] > 2e9) {
        WriteAt(p, 1, 0);
        result = -1;
      } else if (bad[0] || bad[1]) {
        WriteAt(p, 0, v[0]);
        WriteAt(p, 1, v[1]);
        result = -1;
      }
    }
  }
  FirstPointSubject(0);
  return result;
}

}  // namespace kst
