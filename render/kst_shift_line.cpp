/*
 * Draws and hit-tests a sign element along a sideways copy of an object's line. The shift
 * functions decode the record with ReadShift, turn its shift into pixels or device units and let
 * BuildShiftLine make the copy: ShiftLineByValue offsets the segments, DeleteNooseInLine cuts the
 * crossings that SeekLineCross finds, and a closed line is joined again. The copy lives in the
 * paint context's one work area, so it must be used before the next is built.
 */
#include "render/kst_shift_line.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "classifier/kst_rsc_sign_layout.h"
#include "render/kst_compound.h"
#include "render/kst_line_signs.h"
#include "render/kst_paint_metric.h"
#include "render/kst_sign_tables.h"

namespace kst {

namespace {

using i128 = __int128;

// A picture coordinate from a double, truncated towards zero and kept in
// the int32 range.
int32_t Coordinate(double v) { return static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0)); }
int32_t RoundHalfAway(double v) { return Coordinate(v + (v >= 0 ? 0.5 : -0.5)); }
bool Same(const DRAWPOINT& a, const DRAWPOINT& b) { return a.X == b.X && a.Y == b.Y; }
int Sign(i128 v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// A pixel count as a float product truncated, kept in a range where
// offsets stay sound.
int32_t TruncPixels(float v) { return static_cast<int32_t>(std::clamp(v, -1.0e6f, 1.0e6f)); }

// The head of a shift record and its element, copied out of the record.
struct ShiftRecord {
  int32_t shift;
  uint16_t elementLength, number;
  const char* element;  // the element's parameters
  size_t elementBytes;
};
// The first 12 bytes must be readable, as they are copied before the length is tested.
// elementLength counts its own 4-byte head at byte 8: with length 32 and elementLength 24, the 20
// parameter bytes run from 12 to 32. Testing length < 12 first keeps the unsigned length - 8 from
// wrapping.
bool ReadShift(const IMGSHIFTLINE* record, ShiftRecord* out) {
  if (!record) return false;
  const char* p = reinterpret_cast<const char*>(record);
  uint32_t length;
  std::memcpy(&length, p, 4);
  std::memcpy(&out->shift, p + 4, 4);
  std::memcpy(&out->elementLength, p + 8, 2);
  std::memcpy(&out->number, p + 10, 2);
  // The element is bounded by the record it is embedded in.
  if (length < 12 || out->elementLength < 4 || out->elementLength > length - 8) return false;
  out->element = p + 12;
  out->elementBytes = out->elementLength - 4u;
  return true;
}

// The element drawn on each part of the data shifted in turn.
template <class Draw>
int EachShiftedPart(TPaintMetric* metric, const POLYDATAEX* data, int32_t shift, Draw&& draw) {
  if (!metric || !data || !data->Points || !data->PolyCounts || data->Count < 1) return 0;
  POLYDATAEX copy = *data;
  copy.Count = 1;
  DRAWPOINT* p = data->Points;
  for (int32_t i = 0; i < data->Count; ++i) {
    int32_t n = data->PolyCounts[i];
    if (n <= 0) break;
    DRAWPOINT* shifted = p;
    int32_t count = BuildShiftLine(metric, &shifted, p, n, shift);
    copy.Points = shifted;
    copy.PolyCounts = &count;
    // draw must be done with the copy when it returns: the next part overwrites the work area.
    if (count > 0) draw(&copy);
    p += n;
  }
  return 1;
}

}  // namespace

// Each segment moves along its normal, by (-dy, dx) * s / len, and the half added rounds the
// result. With s = 3, (0,0)-(10,0) becomes (0,3)-(10,3).
int ShiftLineByValue(DRAWPOINT* out, const DRAWPOINT* in, int32_t n, int32_t shift, int32_t room) {
  if (!out || !in || n < 1 || room < 1) return 0;
  if (n == 1) {
    out[0] = {in[0].X, Coordinate(static_cast<double>(in[0].Y) + shift)};
    return 1;
  }
  int32_t used = 0;
  const double s = shift;
  for (int32_t i = 0; i + 1 < n; ++i) {
    const double x0 = in[i].X, y0 = in[i].Y, x1 = in[i + 1].X, y1 = in[i + 1].Y;
    const double dx = x1 - x0, dy = y1 - y0;
    // Coordinates are whole, so this drops just the segments of length zero, which have no
    // direction and would divide by zero.
    if (dx * dx + dy * dy < 1) continue;
    const double len = std::sqrt(dx * dx + dy * dy);
    const double tx = dx * s / len + (dx * s > 0 ? 0.5 : -0.5);
    const double ty = dy * s / len + (dy * s > 0 ? 0.5 : -0.5);
    const DRAWPOINT a{Coordinate(x0 - ty), Coordinate(y0 + tx)};
    const DRAWPOINT b{Coordinate(x1 - ty), Coordinate(y1 + tx)};
    // Where a segment starts at the point last written, as on a straight run, that point is not
    // repeated; at a bend both stay.
    if (used == 0 || !Same(out[used - 1], a)) {
      if (used >= room) break;
      out[used++] = a;
    }
    if (!Same(a, b)) {
      if (used >= room) break;
      out[used++] = b;
    }
  }
  return used;
}

// a*x + b*y + l is zero on the line through A, so the signs of m and o tell the sides of B's ends.
// For A (0,0)-(10,10) and B (0,10)-(10,0), m = -100, o = 100, r = 200 and the crossing is (5,5).
int SeekLineCross(const DRAWPOINT* A, const DRAWPOINT* B, DRAWPOINT* out) {
  if (!A || !B || !out) return 0;
  const int64_t x1 = A[0].X, y1 = A[0].Y, x2 = A[1].X, y2 = A[1].Y;
  const int64_t x3 = B[0].X, y3 = B[0].Y, x4 = B[1].X, y4 = B[1].Y;
  // The side test in wide integers: coordinates far off the picture must
  // not overflow the products.
  const i128 l = static_cast<i128>(y1) * x2 - static_cast<i128>(y2) * x1;
  const i128 a = y2 - y1, b = x1 - x2;
  const i128 m = l + a * x3 + b * y3, o = l + a * x4 + b * y4;
  if (Sign(m) * Sign(o) > 0) return 0;
  const double bd = static_cast<double>(b), ad = static_cast<double>(a), ld = static_cast<double>(l);
  const double r = static_cast<double>(y4 - y3) * bd - ad * static_cast<double>(x3 - x4);
  if (r == 0) return 0;
  const double t = static_cast<double>(y3) * static_cast<double>(x4) - static_cast<double>(x3) * static_cast<double>(y4);
  const double X = (static_cast<double>(x3 - x4) * ld - bd * t) / r;
  const double Y = (t * ad - ld * static_cast<double>(y4 - y3)) / r;
  out->X = RoundHalfAway(X);
  out->Y = RoundHalfAway(Y);
  auto between = [](int64_t v, int64_t e1, int64_t e2) { return v >= std::min(e1, e2) && v <= std::max(e1, e2); };
  // The side test only shows that B meets the endless line through A; these ranges hold the
  // crossing to both segments.
  return between(out->X, x1, x2) && between(out->X, x3, x4) && between(out->Y, y1, y2) && between(out->Y, y3, y4)
             ? 1
             : 0;
}

// The crossing replaces p[i + 1] and the points after segment k close up behind it. When segments
// 1 and 3 of six points cross, p0 p1 p2 p3 p4 p5 becomes p0 p1 cross p4 p5.
int32_t DeleteNooseInLine(DRAWPOINT* p, int32_t n) {
  if (!p || n < 4) return std::max<int32_t>(n, 0);
  for (int32_t i = 0; i < n - 3; ++i) {
    // Starting at the far end finds the farthest crossing first, so smaller loops inside it go
    // with it.
    for (int32_t k = n - 2; k >= i + 2; --k) {
      // The first and last segments of a closed line may meet here; BuildShiftLine joins those
      // itself.
      if (i == 0 && k == n - 2 && n != 4) continue;
      if (k - 2 * i >= 23) continue;
      DRAWPOINT cross;
      if (!SeekLineCross(p + i, p + k, &cross)) continue;
      p[i + 1] = cross;
      std::memmove(p + i + 2, p + k + 1, sizeof(DRAWPOINT) * static_cast<size_t>(n - k - 1));
      n -= k - i - 1;
      break;
    }
  }
  return n;
}

int32_t BuildShiftLine(TPaintMetric* metric, DRAWPOINT** result, DRAWPOINT* part, int32_t count, int32_t shift) {
  if (!metric || !result) return 0;
  *result = part;
  if (shift == 0 || !part || count < 1) return count;
  TMapMetricMemory* buffer = metric->GetBuffer();
  DRAWPOINT* area = buffer ? buffer->GetGlobalPointArea() : nullptr;
  const int32_t half = buffer ? buffer->GetGlobalPointLimit() / 2 : 0;
  if (!area || half < 2) return count;
  DRAWPOINT* work = area + half;
  // A part inside the work area is a copy already; one that runs into it
  // would be overwritten while it is read.
  const int32_t m = std::min(count, half);
  // Shifting an earlier copy again therefore returns it as it is. A part that ends exactly at work
  // passes.
  if (part < work + half && part + m > work) return count;
  // Tested before the shift, because offsetting moves the two ends apart at a corner.
  const bool closed = Same(part[0], part[m - 1]);
  int32_t n = ShiftLineByValue(work, part, m, shift, half);
  if (n > 0) n = DeleteNooseInLine(work, n);
  if (n <= 0) return count;
  if (closed && n >= 2 && n < half) {
    DRAWPOINT cross;
    // On the inner side of the closing corner the end segments cross, and both ends move to the
    // crossing. On the outer side a gap is left, and one more point, for which n < half keeps
    // room, leads back to the start.
    if (SeekLineCross(work, work + n - 2, &cross)) work[0] = work[n - 1] = cross;
    else work[n++] = work[0];
  }
  *result = work;
  return n;
}

// ReadShift relies on the record's own length, so that length is first held against the bytes
// given.
bool ShiftRecordFits(const char* parameters, size_t length) {
  if (!parameters || length < 12) return false;
  uint32_t own;
  std::memcpy(&own, parameters, 4);
  ShiftRecord r;
  return own <= length && ReadShift(reinterpret_cast<const IMGSHIFTLINE*>(parameters), &r);
}

// The integer division drops the fraction before scaling: 1499 / 250 is 5, and at scale 1.5 the
// 7.5 is cut to 7. The two modes differ just for shifts past 20000 either way.
int32_t ShiftLinePixels(int32_t shift, float scale, bool test) {
  float pixels;
  if (test) pixels = shift < -20000 ? -16.0f : (shift > 20000 ? 16.0f : static_cast<float>(shift / 250));
  else pixels = shift < -20000 ? -80.0f : (shift > 20000 ? 80.0f : static_cast<float>(shift / 250));
  return TruncPixels(pixels * scale);
}

namespace {

// Nesting of shift records and draw lists followed at most.
constexpr int kOffsetDepth = 8;

// Nested shifts add up by absolute value, so opposite directions do not cancel: 1000 around -500
// at scale 1 gives 4 + 2 = 6. A draw list takes its farthest element. Past the depth limit a
// record counts as 0, which ends the recursion.
int32_t TestOffset(int number, const char* parameters, size_t length, float scale, int depth) {
  if (depth > kOffsetDepth || !SignRecordFits(number, parameters, length)) return 0;
  if (number == 159) {
    ShiftRecord r;
    if (!ReadShift(reinterpret_cast<const IMGSHIFTLINE*>(parameters), &r)) return 0;
    const int64_t own = std::abs(static_cast<int64_t>(ShiftLinePixels(r.shift, scale, true)));
    const int64_t inner = TestOffset(r.number, r.element, r.elementBytes, scale, depth + 1);
    return static_cast<int32_t>(std::min<int64_t>(own + inner, INT32_MAX));
  }
  if (number != 147) return 0;
  int32_t farthest = 0;
  TDrawList list(parameters, length);
  list.ForEach([&](const DrawElement& e) {
    farthest = std::max(farthest, TestOffset(e.Number, reinterpret_cast<const char*>(e.Parameters), e.Length, scale,
                                             depth + 1));
    return true;
  });
  return farthest;
}

}  // namespace

int32_t SignTestOffset(int number, const char* parameters, size_t length, float scale) {
  return TestOffset(number, parameters, length, scale, 0);
}

int MetShiftLineMixed(TPaintMetric* metric, const POLYDATAEX* data, const IMGSHIFTLINE* record, float scale,
                      const VECTORMIX* mix) {
  ShiftRecord r;
  if (!ReadShift(record, &r)) return 0;
  const int32_t shift = ShiftLinePixels(r.shift, scale, false);
  return EachShiftedPart(metric, data, shift, [&](const POLYDATAEX* copy) {
    // An element that the mixed drawing does not take is drawn the plain way instead.
    if (mix && ScreenDrawElementMixed(r.number, metric, copy, r.element, r.elementBytes, scale, mix)) return;
    CallSign(MainFunc, r.number, metric, copy, r.element, r.elementBytes, scale);
  });
}

int MetShiftLine(TPaintMetric* metric, const POLYDATAEX* data, const IMGSHIFTLINE* record, float scale) {
  return MetShiftLineMixed(metric, data, record, scale, nullptr);
}

int pmetMetShiftLineMixed(TPaintMetric* metric, const POLYDATAEX* data, const IMGSHIFTLINE* record, float scale,
                          const VECTORMIX* mix) {
  ShiftRecord r;
  // metric is tested here already, since Metric2Device needs it before EachShiftedPart makes its
  // own test.
  if (!metric || !ReadShift(record, &r)) return 0;
  const int32_t micrometres = TruncPixels(static_cast<float>(std::clamp(r.shift, -20000, 20000)) * scale);
  const int32_t shift = metric->Metric2Device(micrometres);
  return EachShiftedPart(metric, data, shift, [&](const POLYDATAEX* copy) {
    if (mix && pmetDrawElementMixed(r.number, metric, copy, r.element, r.elementBytes, scale, mix)) return;
    CallSign(FillFunc, r.number, metric, copy, r.element, r.elementBytes, scale);
  });
}

int pmetMetShiftLine(TPaintMetric* metric, const POLYDATAEX* data, const IMGSHIFTLINE* record, float scale) {
  return pmetMetShiftLineMixed(metric, data, record, scale, nullptr);
}

// The shift comes from the test mode of ShiftLinePixels, as in TestOffset, so the two must change
// together. The result is that of the element's own test on the copy.
int TestShiftLine(TPaintMetric* metric, const POLYDATAEX* data, const IMGSHIFTLINE* record, float scale) {
  ShiftRecord r;
  if (!metric || !data || !data->Points || !data->PolyCounts || data->Count < 1 || data->PolyCounts[0] < 1) return 0;
  if (!ReadShift(record, &r)) return 0;
  POLYDATAEX copy = *data;
  copy.Count = 1;
  DRAWPOINT* shifted = data->Points;
  int32_t count = BuildShiftLine(metric, &shifted, data->Points, data->PolyCounts[0], ShiftLinePixels(r.shift, scale, true));
  copy.Points = shifted;
  copy.PolyCounts = &count;
  return CallSign(TestTable, r.number, metric, &copy, r.element, r.elementBytes, scale);
}

// The result tells only that metric and record were given; what MetLine returns is not looked at.
int MetDLine(TPaintMetric* metric, const POLYDATAEX* data, const IMGDOUBLELINE* record, float scale) {
  if (!metric || !record) return 0;
  const IMGLINE first = record->First, second = record->Second;
  MetLine(metric, data, &first, scale);
  MetLine(metric, data, &second, scale);
  return 1;
}

}  // namespace kst
