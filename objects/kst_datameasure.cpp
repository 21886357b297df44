// Plane measures of a metric: frames, lengths, areas, direction and the
// position of a point relative to a closed contour.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "objects/kst_bytes.h"
#include "objects/kst_dataedit.h"

namespace kst {
namespace {

// Compared with squared lengths, so it stands for 0.001 in stored units, the same reach as
// kFrameTolerance has on a plain coordinate.
constexpr double kSquareTolerance = 1e-6;
constexpr double kFrameTolerance = 0.001;

// Reads the points of one subobject straight from the record.
struct PointRun {
  const char* first;
  int size;
  uint32_t kind;
  uint16_t flags;
  // i counts from 0, while the editor's point numbers count from 1. There is no range check, so
  // callers keep i below the descriptor's count.
  void Get(int i, double* x, double* y) const {
    const char* p = first + int64_t(i) * size;
    if (kind == kIdDouble2 || kind == kIdDouble3) {
      std::memcpy(x, p, 8);
      std::memcpy(y, p + 8, 8);
      return;
    }
    ReadMetricPoint(p, kind, flags, x, y, nullptr);
  }
};

}  // namespace

// Seats the cursor on subobject n and leaves it there. On failure the frame is all zeros, so the
// return value alone tells that from a real frame at the origin.
int TDataEdit::SubjectFrame(DFRAME& frame, int n) {
  if (n == -1) return ObjectFrame(frame);
  frame = DFRAME{0, 0, 0, 0};
  if (!Base() || !MetricPointSize(Kind()) || !FirstPointSubject(n)) return 0;
  int count = CountAt(desc_);
  if (count <= 0) return 0;
  PointRun run{desc_ + 4, psize_, Kind(), Flags()};
  double x, y;
  run.Get(0, &x, &y);
  DFRAME f{x, y, x, y};
  for (int i = 1; i < count; ++i) {
    run.Get(i, &x, &y);
    // The else is enough because the frame starts as a single point: with X1 <= X2, a value below
    // X1 cannot also exceed X2.
    if (x < f.X1)
      f.X1 = x;
    else if (x > f.X2)
      f.X2 = x;
    if (y < f.Y1)
      f.Y1 = y;
    else if (y > f.Y2)
      f.Y2 = y;
  }
  frame = f;
  return 1;
}

int TDataEdit::ObjectFrame(DFRAME& frame) {
  frame = DFRAME{0, 0, 0, 0};
  if (!FirstPointSubject(0) || CountAt(desc_) <= 0) return 0;
  double x, y;
  ReadXY(point_, &x, &y);
  DFRAME all{x, y, x, y};
  int count = SubjectCount();
  // SubjectCount() leaves out subobject 0, hence <= here and in the other walks over subobjects.
  for (int i = 0; i <= count; ++i) {
    DFRAME f;
    if (!SubjectFrame(f, i)) {
      if (!desc_) break;  // unreachable, and so is every later subobject
      continue;
    }
    all.X1 = std::min(all.X1, f.X1);
    all.Y1 = std::min(all.Y1, f.Y1);
    all.X2 = std::max(all.X2, f.X2);
    all.Y2 = std::max(all.Y2, f.Y2);
  }
  frame = all;
  return 1;
}

namespace {

double RunLength(const PointRun& run, int count) {
  if (count <= 0) return 0;
  double sum = 0, px, py;
  run.Get(0, &px, &py);
  for (int i = 1; i < count; ++i) {
    double x, y;
    run.Get(i, &x, &y);
    double dx = x - px, dy = y - py, sq = dx * dx + dy * dy;
    if (sq > kSquareTolerance) sum += std::sqrt(sq);
    // The start moves on even after a side too short to count, so skipped lengths are not carried
    // into the next side.
    px = x;
    py = y;
  }
  return sum;
}

}  // namespace

// Walks the record by offsets rather than by seating the cursor. A broken chain of descriptors
// gives 0, not the sum reached so far.
double dePolyPerimeter(TDataEdit* edit) {
  if (!edit || !edit->Base() || !edit->psize_) return 0;
  int count = edit->SubjectCount();
  double sum = 0;
  uint32_t at = 12;
  for (int i = 0; i <= count; ++i) {
    if (at + 4 > std::min<uint32_t>(edit->Length(), uint32_t(edit->bufsize_))) return 0;
    const char* desc = edit->Base() + at;
    int points = edit->CountAt(desc);
    sum += RunLength(PointRun{desc + 4, edit->psize_, edit->Kind(), edit->Flags()}, points);
    if (i == count) break;
    at = edit->SubjectEnd(at);
    if (!at) return 0;
  }
  return sum;
}

double dePolySubjectPerimeter(TDataEdit* edit, unsigned n) {
  if (!edit || !edit->Base() || n > unsigned(edit->SubjectCount())) return 0;
  if (!edit->DescPointSubject(int(n))) return 0;
  return RunLength(PointRun{edit->desc_ + 4, edit->psize_, edit->Kind(), edit->Flags()}, edit->CountAt(edit->desc_));
}

double TDataEdit::PolyPerimeter() { return dePolyPerimeter(this); }
double TDataEdit::PolySubjectPerimeter(int n) { return n < 0 ? 0 : dePolySubjectPerimeter(this, unsigned(n)); }

namespace {

// 0.5 * sum (X[i-1] + X[i]) * (Y[i] - Y[i-1]). When the run ends at the Y
// it starts from, X is taken relative to the first point: the same sum
// exactly, without the cancellation of large coordinates.
double RunSignedArea(const PointRun& run, int count) {
  if (count < 2) return 0;
  double x0, y0, xl, yl;
  run.Get(0, &x0, &y0);
  run.Get(count - 1, &xl, &yl);
  double shift = yl == y0 ? x0 : 0;
  double sum = 0, px = x0 - shift, py = y0;
  for (int i = 1; i < count; ++i) {
    double x, y;
    run.Get(i, &x, &y);
    x -= shift;
    sum += (px + x) * (y - py);
    px = x;
    py = y;
  }
  return 0.5 * sum;
}

}  // namespace

// The sign carries the direction. The run (0,0), (0,10), (10,10), (10,0), (0,0) has one nonzero
// term, (10 + 10) * (0 - 10) = -200, so the result is -100.
double TDataEdit::SignedSquareSubject(int n) {
  if (!DescPointSubject(n)) return 0;
  return RunSignedArea(PointRun{desc_ + 4, psize_, Kind(), Flags()}, CountAt(desc_));
}

double TDataEdit::SquareSubject(int n) { return std::fabs(SignedSquareSubject(n)); }

// Outer contours add and the others subtract: a 10 by 10 outer ring with a 4 by 4 hole gives 100 -
// 16 = 84. Empty subobjects are passed over without using up `first`.
double TDataEdit::Square() {
  if (!Base() || text_ || !psize_) return 0;
  int count = SubjectCount();
  bool first = true;
  double sum = 0;
  for (int i = 0; i <= count; ++i) {
    if (!DescPointSubject(i)) return 0;
    int points = CountAt(desc_);
    if (points <= 0) continue;
    double area = std::fabs(RunSignedArea(PointRun{desc_ + 4, psize_, Kind(), Flags()}, points));
    sum += IsOuterContour(i, first) ? area : -area;
    first = false;
  }
  return sum;
}

// Compares the whole stored point, byte for byte, not just X and Y. A single point would match
// itself, hence the test for two. Success leaves desc_ on subobject n, which InsideContour relies
// on.
int TDataEdit::IsClosedSubject(int n) {
  if (!LastPointSubject(n) || number_ < 2) return 0;
  return std::memcmp(desc_ + 4, point_, size_t(psize_)) == 0 ? 1 : 0;
}

// 0 without a record; 1 when no direction can be told (text, fewer than three points, open, or
// almost no area); 4 for a negative signed area, 2 for a positive one.
int TDataEdit::GetDirection(int n) {
  if (!Base()) return 0;
  if (text_ || SubjectPointCount(n) < 3 || !IsClosedSubject(n)) return 1;
  double s = SignedSquareSubject(n);
  if (std::fabs(s) < 1e-9) return 1;
  return s < 0 ? 4 : 2;
}

// k is the number of a side's end point, so k - 1 is its start, lying at height y. Walks back from
// k - 2 for a point at another height, then wraps round from count - 1, as the last point repeats
// the first. *up is 1 when the contour rose to y.
int GetPriorNonVerticalSegmentDir(TDataEdit* edit, int n, int k, double y, int count, int* up) {
  if (!edit) return 0;
  auto found = [&](int j) {
    if (!edit->GoPointSubject(j, n)) return false;
    double py = edit->YDouble();
    if (py == y) return false;
    if (up) *up = y > py ? 1 : 0;
    return true;
  };
  bool ok = false;
  for (int j = k - 2; j >= 1 && !ok; --j) ok = found(j);
  for (int j = count - 1; j >= k && !ok; --j) ok = found(j);
  edit->GoPointSubject(k, n);
  return ok ? 1 : 0;
}

int TDataEdit::Inside(double x, double y, int n) {
  int savedSubject = subject_, savedNumber = number_;
  bool hadCursor = desc_ != nullptr;
  if (!IsClosedSubject(n)) return 0;
  int result = InsideContour(x, y, n);
  if (hadCursor && savedSubject >= 0 && savedSubject <= SubjectCount()) {
    if (DescPointSubject(savedSubject) && savedNumber > 0) GoPoint(savedNumber);
  } else {
    ClearCursor();
  }
  return result;
}

// Needs desc_ seated on the closed subobject n. Returns 0 undecided, 1 inside, 2 outside, 3 on a
// point, 4 on a side.
int TDataEdit::InsideContour(double x, double y, int n) {
  if (!(x == x) || !(y == y)) return 0;
  int count = CountAt(desc_);
  if (count <= 0) return 0;
  PointRun run{desc_ + 4, psize_, Kind(), Flags()};
  double minX, minY, maxX, maxY, px, py;
  run.Get(0, &px, &py);
  minX = maxX = px;
  minY = maxY = py;
  for (int i = 0; i < count; ++i) {
    double cx, cy;
    run.Get(i, &cx, &cy);
    double dx = cx - x, dy = cy - y;
    if (dx * dx + dy * dy < kSquareTolerance) return 3;
    minX = std::min(minX, cx);
    maxX = std::max(maxX, cx);
    minY = std::min(minY, cy);
    maxY = std::max(maxY, cy);
  }
  if (x < minX - kFrameTolerance || x > maxX + kFrameTolerance || y < minY - kFrameTolerance ||
      y > maxY + kFrameTolerance)
    return 2;
  // On a side: the foot of the perpendicular lies within the side's frame
  // and close enough to the point.
  for (int i = 1; i < count; ++i) {
    double cx, cy;
    run.Get(i, &cx, &cy);
    double ex = cx - px, ey = cy - py, len = ex * ex + ey * ey;
    // Also keeps the division below from a zero length. The start stays put, so the next side is
    // measured from it.
    if (len < kSquareTolerance) continue;
    double t = ((x - px) * ex + (y - py) * ey) / len;
    double fx = px + t * ex, fy = py + t * ey;
    if (fx > std::min(px, cx) - kFrameTolerance && fx < std::max(px, cx) + kFrameTolerance &&
        fy > std::min(py, cy) - kFrameTolerance && fy < std::max(py, cy) + kFrameTolerance) {
      double dx = fx - x, dy = fy - y;
      if (dx * dx + dy * dy < kSquareTolerance) return 4;
    }
    px = cx;
    py = cy;
  }
  // Crossings of the ray from the point towards growing X.
  int crossings = 0;
  run.Get(0, &px, &py);
  for (int i = 1; i < count; ++i) {
    double cx, cy;
    run.Get(i, &cx, &cy);
    double xp = px, yp = py;
    px = cx;
    py = cy;
    // A side ending at the ray's height is left to the side that leaves that height, so a vertex
    // on the ray is not counted twice.
    if (yp == cy || cy == y || (x > xp && x > cx)) continue;
    if (!(y >= std::min(yp, cy) && y <= std::max(yp, cy))) continue;
    if (yp == y) {
      if (x > xp) continue;
      int up = 0;
      if (!GetPriorNonVerticalSegmentDir(this, n, i + 1, y, count, &up)) return 0;
      // Counts only if the contour passes through the ray: rising to y and rising on, or falling
      // and falling on. A peak that just touches it adds nothing.
      if ((cy > yp && up) || (cy < yp && !up)) ++crossings;
      continue;
    }
    if (x <= std::min(xp, cx)) {
      ++crossings;
      continue;
    }
    // Tests whether the side meets the ray at or beyond x without dividing; the comparison turns
    // round for a falling side. For (0,0) to (10,10) and the point (2,5), m = 20 and q = 50, so it
    // counts.
    double m = (x - xp) * (cy - yp), q = (cx - xp) * (y - yp);
    if ((y > yp && m <= q) || (y < yp && m >= q)) ++crossings;
  }
  return crossings % 2 ? 1 : 2;
}

double TDataEdit::Distance(const DOUBLEPOINT* p, const DOUBLEPOINT* a, const DOUBLEPOINT* b) {
  if (!p || !a || !b) return 0;
  return measure_.Distance(p, a, b);
}

}  // namespace kst
