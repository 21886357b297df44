/*
 * Reads and edits a metric record in place: a 16-byte head, the main object's points, then the
 * subobjects, each with its own count, and in some records a multi-object block at the very end.
 * The kind in the head fixes the size and layout of a point, and a size of 0 marks a kind that
 * cannot be walked. Readers find an address first, through MainPoint, SubjectAddress or a caller's
 * pointer, and ReadMetricPoint then decodes it without any checks of its own. Limit bounds these
 * addresses by the smaller of the record's stated length and the bytes available, so a wrong
 * length cannot lead past the buffer.
 */
#include "objects/kst_objdata.h"
#include "objects/kst_bytes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kstmap/fonts.h"

namespace kst {
namespace {

using objbytes::Get;
using objbytes::Put;

// A stored coordinate as a 32-bit integer, truncated toward zero and kept in
// range.
int32_t TruncateLong(double v) {
  // NaN is the only value unequal to itself. It gives 0, and the next two tests saturate values
  // whose conversion would be undefined.
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return INT32_MIN;
  return int32_t(v);
}

}  // namespace

// Bytes per point, or 0 for an unknown kind. The integer kinds with height keep it as a float: a
// kIdShort3 point is 2 + 2 + 4 = 8 bytes.
int MetricPointSize(uint32_t kind) {
  switch (kind) {
    case kIdDouble3: return 24;
    case kIdFloat3:
    case kIdLong3: return 12;
    case kIdShort3:
    case kIdFloat2:
    case kIdLong2: return 8;
    case kIdDouble2: return 16;
    case kIdShort2: return 4;
    default: return 0;
  }
}

// Each kind with height reads it and falls through to its flat form for x and y. Flat kinds report
// kNoHeight, and an unknown kind gives three zeros. The caller must have checked that the whole
// point lies in the record, and may pass null for values it does not need.
void ReadMetricPoint(const char* p, uint32_t kind, uint16_t flags, double* x, double* y, double* h) {
  double hx = 0, hy = 0, hh = kNoHeight;
  double unit = flags & kMetricHundredths ? 0.01 : 1.0;
  switch (kind) {
    case kIdDouble3: hh = Get<double>(p + 16); [[fallthrough]];
    case kIdDouble2: hx = Get<double>(p); hy = Get<double>(p + 8); break;
    case kIdFloat3: hh = Get<float>(p + 8); [[fallthrough]];
    case kIdFloat2: hx = Get<float>(p); hy = Get<float>(p + 4); break;
    case kIdLong3: hh = Get<float>(p + 8); [[fallthrough]];
    case kIdLong2:
      // Only the 32-bit integer kinds honour the hundredths flag: a stored 12345 then reads as
      // 123.45.
      hx = Get<int32_t>(p) * unit;
      hy = Get<int32_t>(p + 4) * unit;
      break;
    case kIdShort3: hh = Get<float>(p + 4); [[fallthrough]];
    case kIdShort2: hx = Get<uint16_t>(p); hy = Get<uint16_t>(p + 2); break;
    default: hh = 0; break;
  }
  if (x) *x = hx;
  if (y) *y = hy;
  if (h) *h = hh;
}

// The number of whole points that fit after the head, whatever the count says: a kIdDouble2 record
// of 56 bytes gives (56 - 16) / 16 = 2. A zero count gives 0.
int LONGMETRIC::PointLimit() const {
  int size = MetricPointSize(Kind);
  uint32_t count = Flags & kMetricLarge ? uint32_t(Desc.Count32) : Desc.Short.Count;
  if (!size || !count || Length < 16) return 0;
  return int((Length - 16) / uint32_t(size));
}

uint32_t TObjectData::Limit() const {
  if (!Has(8)) return 0;
  return std::min(Address()->Length, available_);
}

// The comparison is signed, so a kind with its top bit set is negative and fails.
int TObjectData::IsCorrect() const { return Has(4) && int32_t(Address()->Kind) > 0x7FF87FF7 ? 1 : 0; }

uint32_t TObjectData::Kind(uint32_t kind) {
  if (!Has(4)) return 0;
  Address()->Kind = kind;
  return kind;
}

uint32_t TObjectData::Length(uint32_t n) {
  if (!Has(8)) return 0;
  Address()->Length = n;
  return n;
}

int TObjectData::PolyCount(int n) {
  if (!Head()) return 0;
  // The head counts only the subobjects beyond the main one, so n = 3 is stored as 2. The 16-bit
  // field takes n from 1 to 65536.
  Address()->Count = uint16_t(n - 1);
  return Address()->Count + 1;
}

int32_t TObjectData::PointCount() const {
  if (!Head()) return 0;
  const LONGMETRIC* m = Address();
  return m->Flags & kMetricLarge ? m->Desc.Count32 : m->Desc.Short.Count;
}

int32_t TObjectData::PointCount(int32_t n) {
  if (!Head()) return 0;
  LONGMETRIC* m = Address();
  if (m->Flags & kMetricLarge) return m->Desc.Count32 = n;
  // The short form keeps only the low 16 bits of n, and the result is the count as stored.
  return m->Desc.Short.Count = uint16_t(n);
}

int TObjectData::PointLimit() const {
  if (!Head()) return 0;
  return Address()->PointLimit();
}

// The number of points that can still be added before the record reaches kMetricLimit.
int TObjectData::PointReserve() const {
  int size = PointSize();
  uint32_t length = Length();
  if (!size || length >= kMetricLimit) return 0;
  return int((kMetricLimit - length) / uint32_t(size));
}

const char* TObjectData::MainPoint(int i) const {
  int32_t count = PointCount();
  int size = PointSize();
  if (count <= 0 || !size) return nullptr;
  // With a single point, every index gives that point.
  if (count == 1) i = 0;
  // Computed in 64 bits so that a large index cannot wrap round and pass the limit check below.
  uint64_t at = 16 + uint64_t(i) * uint64_t(size);
  if (at + uint64_t(size) > Limit()) return nullptr;
  return d_ + at;
}

int32_t TObjectData::PointLong(int i, int axis) const {
  const char* p = MainPoint(i);
  if (!p) return 0;
  double x, y;
  ReadMetricPoint(p, Kind(), Address()->Flags, &x, &y, nullptr);
  return TruncateLong(axis ? y : x);
}

double TObjectData::X1Double() const {
  const char* p = MainPoint(0);
  double x = 0;
  if (p) ReadMetricPoint(p, Kind(), Address()->Flags, &x, nullptr, nullptr);
  return x;
}

double TObjectData::Y1Double() const {
  const char* p = MainPoint(0);
  double y = 0;
  if (p) ReadMetricPoint(p, Kind(), Address()->Flags, nullptr, &y, nullptr);
  return y;
}

double TObjectData::H1Double() const {
  const char* p = MainPoint(0);
  // A flat metric gives 0 here, not the kNoHeight that ReadMetricPoint would report.
  if (!p || !Dimension()) return 0.0;
  double h = 0;
  ReadMetricPoint(p, Kind(), Address()->Flags, nullptr, nullptr, &h);
  return h;
}

int TObjectData::XYDouble(const char* point, DOUBLEPOINT* result) const {
  if (!result || PointCount() <= 0) return 0;
  uint32_t limit = Limit();
  int size = PointSize();
  // The point may belong to any subobject, so the check is against the record and not the main
  // object's points.
  if (point < d_ + 4 || point >= d_ + limit) return 0;
  // An unknown kind succeeds with zeros, so a result of 1 does not prove that coordinates were
  // read.
  if (!size) {
    result->X = result->Y = 0;
    return 1;
  }
  if (uint64_t(point - d_) + uint64_t(size) > limit) return 0;
  ReadMetricPoint(point, Kind(), Address()->Flags, &result->X, &result->Y, nullptr);
  return 1;
}

// Sums the sides of the main object only. One unreadable point makes the whole result 0 rather
// than a partial length.
double TObjectData::Perimeter() const {
  int32_t count = PointCount();
  int size = PointSize();
  if (count <= 0 || !size) return 0.0;
  const char* p = d_ + 16;
  DOUBLEPOINT last;
  if (!XYDouble(p, &last)) return 0.0;
  double sum = 0;
  for (int32_t i = 1; i < count; ++i) {
    p += size;
    DOUBLEPOINT next;
    if (!XYDouble(p, &next)) return 0.0;
    double dx = next.X - last.X, dy = next.Y - last.Y, square = dx * dx + dy * dy;
    // Sides of up to about 0.03 units add nothing, but the next side still starts at their end
    // point.
    if (square > 0.001) sum += std::sqrt(square);
    last = next;
  }
  return sum;
}

int TObjectData::GetTextHorizontalAlign() const {
  int32_t count = PointCount();
  int size = PointSize();
  if (count < 0 || !size) return 0;
  // The text block follows the main points: a length byte, the text, its terminator, then the
  // alignment code. For the bytes 4, 'A', 'B', 0, 22 the text length n is 2 and the code at index
  // 4 picks TableAlignH[2].
  uint64_t at = 16 + uint64_t(count) * uint64_t(size);
  uint32_t limit = Limit();
  if (at + 2 > limit) return 0;
  const char* block = d_ + at;
  uint32_t l = uint8_t(block[0]);
  // The text, its terminator and the code all lie inside the block and the record.
  uint64_t room = std::min<uint64_t>(l, limit - at - 1);
  size_t n = strnlen(block + 1, size_t(room));
  if (n + 1 >= room || n + 1 >= l) return 0;
  int code = uint8_t(block[1 + n + 1]);
  return code >= 20 && code <= 31 ? TableAlignH[code - 20] : 0;
}

MULTIDESCDATA* TObjectData::GetMultiDesc() const {
  if (!Head() || !(Address()->Flags & kMetricMulti)) return nullptr;
  uint32_t length = Limit();
  // The block is found from the record's end, so a record that is only partly available has none.
  if (length != Address()->Length || length < 16 + 24) return nullptr;
  if (Get<uint32_t>(d_ + length - 16) != kMultiMarker) return nullptr;
  // The tail repeats the marker and gives the block's size, which leads back to its head. With
  // length 200 and block 40 the head is at 160, and its own length must be 16, since 16 + 24 = 40.
  // Any mismatch gives null.
  int32_t block = Get<int32_t>(d_ + length - 12);
  if (block < 24 || uint32_t(block) >= length) return nullptr;
  uint32_t start = length - uint32_t(block);
  if (start < 16 || Get<uint32_t>(d_ + start) != kMultiMarker) return nullptr;
  int32_t c = Get<int32_t>(d_ + start + 4);
  if (c < 0 || uint64_t(c) + 24 != uint64_t(block)) return nullptr;
  return reinterpret_cast<MULTIDESCDATA*>(d_ + start);
}

int TObjectData::GetMultiDescLength() const {
  MULTIDESCDATA* m = GetMultiDesc();
  return m ? m->Length + 24 : 0;
}

int TObjectData::GetMultiDescStateLength() const {
  MULTIDESCDATA* m = GetMultiDesc();
  return m ? m->Length : 0;
}

int TObjectData::GetSubjectMultiFlag(int i) const {
  MULTIDESCDATA* m = GetMultiDesc();
  if (!m || i < 0 || i > Address()->Count) return 0;
  if (i == 0) return -1;
  // The state holds one 4-byte flag per subobject: a length of 16 has entries 0 to 3, and entry 3
  // lies at byte 20 of the block.
  if (i >= m->Length / 4) return 0;
  return Get<int32_t>(reinterpret_cast<char*>(m) + 8 + 4 * i);
}

int TObjectData::SetSubjectMultiFlag(int i, int value) {
  MULTIDESCDATA* m = GetMultiDesc();
  int count = m ? Address()->Count : 0;
  if (!m || i < 0 || i > count || i >= m->Length / 4 || value > count + 1) return 0;
  // The main object's flag is fixed at -1, whatever the caller asks for.
  if (i == 0) value = -1;
  Put<int32_t>(reinterpret_cast<char*>(m) + 8 + 4 * i, value);
  return value;
}

// Gives the address of subobject k's four-byte count field, with its points right after it. It
// walks from the main object each time, since lengths vary. The title argument must match the
// record, or the walk loses step.
char* TObjectData::SubjectAddress(int k, int title) const {
  if (!Head() || k < 0 || k > Address()->Count) return nullptr;
  int size = PointSize();
  if (!size) return nullptr;
  bool large = Address()->Flags & kMetricLarge;
  uint64_t limit = Limit(), at = 12;
  for (; k > 0; --k) {
    if (at + 4 > limit) return nullptr;
    // Large metrics use all four bytes for the count, others only the upper two.
    int64_t count = large ? Get<int32_t>(d_ + at) : Get<uint16_t>(d_ + at + 2);
    if (count < 0) return nullptr;
    at += 4 + uint64_t(count) * uint64_t(size);
    if (title) {
      if (at >= limit) return nullptr;
      // Skips the length byte, the text and one closing byte. For three kIdShort2 points and a
      // text length of 5, the next subobject is at 12 + 4 + 12 + 7 = 35.
      at += uint64_t(uint8_t(d_[at])) + 2;
    }
  }
  // Only the count field is known to fit here, so callers must still check the points.
  return at + 4 <= limit ? d_ + at : nullptr;
}

}  // namespace kst
