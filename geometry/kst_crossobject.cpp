// The overlay engine's object: buffers, resets, the error list and its
// texts, loading of the template and the object, the point-in-contour tests
// and the point operations.
#include "geometry/kst_crossobject.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <sys/mman.h>

#include "foundation/kst_catalogue.h"
#include "foundation/kst_processors.h"
#include "geometry/kst_ovlsegment.h"
#include "objects/kst_dataedit.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_text.h"

namespace kst {
namespace {

// An empty frame is inverted: low bounds at 1e308, high bounds at -1e308. Min and max against the
// first point then set all four sides, so a single point (3, 5) gives 3, 5, 3, 5 with no special
// case for it.
constexpr double kEmptyLow = 1e308, kEmptyHigh = -1e308;
// Bytes of one set's contour counts, 4 per int32_t. PointSets lays three such arrays behind the
// point sets, so the fixed part of the size in AllocateBuffer has to cover three times this value.
constexpr int kCountsBytes = TCrossObject::kMaxContours * 4;

void EmptyFrame(OBJECTDESC* d) {
  d->X1 = d->Y1 = kEmptyLow;
  d->X2 = d->Y2 = kEmptyHigh;
}

// Widens the frame and cannot shrink it, so after DeletePoint a frame may be larger than the
// points left. It relies on the frame having started from EmptyFrame.
void Grow(OBJECTDESC* d, double x, double y) {
  d->X1 = std::min(d->X1, x);
  d->Y1 = std::min(d->Y1, y);
  d->X2 = std::max(d->X2, x);
  d->Y2 = std::max(d->Y2, y);
}

std::u16string Decimal(int v) {
  std::string s = std::to_string(v);
  return std::u16string(s.begin(), s.end());
}

}  // namespace

// ---- construction ------------------------------------------------------

TCrossObject::TCrossObject(intptr_t, int checkMode, double precision) {
  // Written as a negated test so that NaN falls back to 1e-6 as well as zero and negative values.
  if (!(precision > 0)) precision = 1e-6;
  CheckOff = checkMode == 0;
  FullCheck = checkMode == 7;
  Precision = CrossPrecision = precision;
  // In mode 7 CopySubject compares points with 1e-6, while Precision keeps the caller's value,
  // which SetFrameOfParts uses to widen the part frames.
  if (checkMode == 7) CrossPrecision = 1e-6;
  AdjustPrecision = 1e-6;
  ClearDesc(&Templet, 1);
  ClearDesc(&Object, 2);
  ClearDesc(&Result, 0);
}

TCrossObject::~TCrossObject() {
  std::free(PartBuffer);
  std::free(Buffer);
}

TCrossObject::TCrossObject(const TCrossObject& other) { CopyFrom(other); }

TCrossObject& TCrossObject::operator=(const TCrossObject& other) {
  if (this != &other) {
    std::free(PartBuffer);
    std::free(Buffer);
    // Nulled before CopyFrom, which can throw bad_alloc: the destructor would otherwise free the
    // old blocks a second time.
    PartBuffer = nullptr;
    Buffer = nullptr;
    CopyFrom(other);
  }
  return *this;
}

// Both blocks are allocated and filled before any member changes, so a bad_alloc leaves the
// members as they were. Blocks this object already owns are not freed here; operator= does that
// first.
void TCrossObject::CopyFrom(const TCrossObject& o) {
  char* part = nullptr;
  char* buffer = nullptr;
  if (o.PartBuffer && o.PartBufferSize > 0) {
    part = static_cast<char*>(std::malloc(size_t(o.PartBufferSize)));
    if (!part) throw std::bad_alloc();
    std::memcpy(part, o.PartBuffer, size_t(o.PartBufferSize));
  }
  if (o.Buffer && o.BufferSize > 0) {
    buffer = static_cast<char*>(std::malloc(size_t(o.BufferSize)));
    if (!buffer) {
      // The first block is a plain malloc pointer that no member holds yet, so it has to be
      // released by hand before throwing.
      std::free(part);
      throw std::bad_alloc();
    }
    std::memcpy(buffer, o.Buffer, size_t(o.BufferSize));
  }
  // The Handle and Edit pointers inside the sets are copied as they stand: both objects then refer
  // to the same map object or editor.
  Templet = o.Templet;
  Object = o.Object;
  Result = o.Result;
  CrossPrecision = o.CrossPrecision;
  Precision = o.Precision;
  AdjustPrecision = o.AdjustPrecision;
  PartBufferSize = o.PartBufferSize;
  PartTotal = o.PartTotal;
  PartCount = o.PartCount;
  Heights = o.Heights;
  NoCheck = o.NoCheck;
  CheckOff = o.CheckOff;
  FullCheck = o.FullCheck;
  Method = o.Method;
  BufferSize = o.BufferSize;
  Mode = o.Mode;
  InsideTouch = o.InsideTouch;
  OutsideTouch = o.OutsideTouch;
  FirstInit = o.FirstInit;
  Capacity = o.Capacity;
  CurContour = o.CurContour;
  CurOffset = o.CurOffset;
  CurPoint = o.CurPoint;
  LastPoint = o.LastPoint;
  Location = o.Location;
  TempletClosed = o.TempletClosed;
  Side = o.Side;
  OtherSide = o.OtherSide;
  Split = o.Split;
  ErrorPoint = o.ErrorPoint;
  for (int i = 0; i < kMaxErrors; ++i) Errors[i] = o.Errors[i];
  LastSplit = o.LastSplit;
  Warned = o.Warned;
  ErrorCode = o.ErrorCode;
  ErrorObject = o.ErrorObject;
  ErrorCount = o.ErrorCount;
  std::memcpy(TextW, o.TextW, sizeof TextW);
  std::memcpy(TextA, o.TextA, sizeof TextA);
  Pieces = o.Pieces;
  PiecesBuilt = o.PiecesBuilt;
  TempletClass = o.TempletClass;
  ObjectClass = o.ObjectClass;
  PartBuffer = part;
  Buffer = buffer;
  // The copy's sets point into its own buffers.
  if (Buffer) PointSets();
  if (PartBuffer && PartTotal > 0) {
    // The source's pointer is tested as well as its block, since Init nulls the pointers to retire
    // old frames but keeps the block allocated. The copy must stay without frames in that state.
    PartFrames = o.PartFrames ? reinterpret_cast<DFRAME*>(PartBuffer) : nullptr;
    PartSizes = o.PartSizes ? reinterpret_cast<int32_t*>(PartBuffer + size_t(PartTotal) * sizeof(DFRAME)) : nullptr;
  } else {
    PartFrames = nullptr;
    PartSizes = nullptr;
  }
}

// Resets a set to empty but keeps its two array pointers, which belong to the layout of Buffer and
// not to the contents. The records themselves are not cleared; Init does that beforehand.
void TCrossObject::ClearDesc(OBJECTDESC* d, int number) {
  POINTDESC* points = d->Points;
  int32_t* counts = d->Counts;
  *d = OBJECTDESC{};
  EmptyFrame(d);
  d->MinPoints = 2;
  d->Number = number;
  d->Points = points;
  d->Counts = counts;
}

// Cuts Buffer into three point arrays of Capacity records each, for template, object and result,
// followed by the three count arrays in the same order. It has to run again whenever Buffer or
// Capacity changes.
void TCrossObject::PointSets() {
  const size_t set = size_t(Capacity) * sizeof(POINTDESC);
  Templet.Points = reinterpret_cast<POINTDESC*>(Buffer);
  Object.Points = reinterpret_cast<POINTDESC*>(Buffer + set);
  Result.Points = reinterpret_cast<POINTDESC*>(Buffer + 2 * set);
  Templet.Counts = reinterpret_cast<int32_t*>(Buffer + 3 * set);
  Object.Counts = reinterpret_cast<int32_t*>(Buffer + 3 * set + kCountsBytes);
  Result.Counts = reinterpret_cast<int32_t*>(Buffer + 3 * set + 2 * kCountsBytes);
}

// ---- buffer and reset ----------------------------------------------------

namespace {

// A buffer of many megabytes is touched page after page as the sets fill:
// large pages take one fault where small ones take hundreds.
void AskLargePages(char* block, size_t bytes) {
  constexpr size_t kLarge = size_t(2) << 20;
  // Below 4 MB a block may hold no more than one aligned 2 MB page, so the request is skipped.
  if (bytes < 2 * kLarge) return;
  // The start is rounded up and the end down, which leaves whole 2 MB pages inside the block. A
  // block at 3 MB that is 10 MB long gives 4 MB to 12 MB, so 8 MB are advised.
  const uintptr_t start = (uintptr_t(block) + kLarge - 1) & ~uintptr_t(kLarge - 1);
  const uintptr_t end = (uintptr_t(block) + bytes) & ~uintptr_t(kLarge - 1);
  // Only a hint to the kernel: the result is ignored because the buffer works the same with small
  // pages.
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

// Passes over this many points and more are split among workers: they are
// bound by memory, which several cores read faster than one.
constexpr int64_t kSplitFrom = 1 << 18;
// At the threshold of 262144 a range falls into 8 pieces of 32768. Pieces start at multiples of
// this size, and CopyDoublesSplit depends on that when it turns lo into an index.
constexpr int64_t kSplitPiece = 1 << 15;
constexpr int kSplitWorkers = 4;

// fn(lo, hi) over pieces of [0, count), taken in turn by up to
// kSplitWorkers threads (this one among them) when the count is large, so
// that a worker the system holds back delays its piece only.
template <class Fn>
void SplitRange(int64_t count, const Fn& fn) {
  const int workers = count >= kSplitFrom ? std::min(kSplitWorkers, GetProcessorNumber()) : 1;
  if (workers <= 1) {
    // Without workers the whole range arrives in one call, not in pieces, so fn must not assume
    // that hi - lo is at most kSplitPiece.
    fn(int64_t(0), count);
    return;
  }
  std::atomic<int64_t> next{0};
  auto take = [&] {
    // fetch_add hands a start to one thread only, so pieces do not overlap. The counter runs past
    // count when the work is done; the comparison ends the loop, and min shortens the last piece.
    for (int64_t lo; (lo = next.fetch_add(kSplitPiece)) < count;) fn(lo, std::min(count, lo + kSplitPiece));
  };
  std::vector<std::thread> threads;
  // Letting the exception out would destroy threads that are still joinable, which ends the
  // process.
  try {
    for (int w = 1; w < workers; ++w) threads.emplace_back(take);
  } catch (...) {
    // No more threads: those started and this one take the pieces.
  }
  take();
  // The threads use next, count and fn by reference, so they must end before this function
  // returns.
  for (std::thread& t : threads) t.join();
}

// What one piece of a split copy found: its part of the orientation sum,
// the sum of the terms' magnitudes, and its frame. Each on its own cache
// line, as the workers write them.
struct alignas(64) CopyPiece {
  // The defaults are neutral when merged: a piece left unfilled adds 0 to the sums and an inverted
  // frame that changes no side. That happens when SplitRange runs the whole range as one call and
  // fills piece 0 alone.
  double S = 0, A = 0;
  DFRAME frame{kEmptyLow, kEmptyLow, kEmptyHigh, kEmptyHigh};
};

// Copies the n plane points (of `size` bytes, two doubles first) at
// `direct` into `out` split among workers, and gives what the point by
// point loop would: the orientation sum S (its sign), and the frame grown
// by the points. False when the loop must decide instead (out then holds
// nothing to rely on): a point that is not finite, two successive points
// within `precision` of each other (unless repeats are kept), or a sum
// too near 0 for its sign to be that of the loop's sum, whose order of
// additions differs.
bool CopyDoublesSplit(const char* direct, int n, int size, POINTDESC* out, bool keepRepeats, double precision,
                      double& S, DFRAME& frame) {
  std::vector<CopyPiece> pieces;
  try {
    // Rounded up, so that a short last piece has its entry: 262145 points give 9 pieces.
    pieces.resize(size_t((int64_t(n) + kSplitPiece - 1) / kSplitPiece));
  } catch (...) {
    return false;  // no memory for the pieces' findings: the loop copies
  }
  std::atomic<bool> refused{false};
  SplitRange(n, [&](int64_t lo, int64_t hi) {
    // Saves work once another worker has refused. A stale value does no harm, because the answer
    // is taken from the load after the threads are joined.
    if (refused.load(std::memory_order_relaxed)) return;
    CopyPiece r;
    double px = 0, py = 0;
    // The point before the piece is read from the source, not from out, where another worker may
    // not have written it yet. Thus the edge between two pieces is counted once, by the later
    // piece.
    if (lo > 0) {
      std::memcpy(&px, direct + (lo - 1) * size, 8);
      std::memcpy(&py, direct + (lo - 1) * size + 8, 8);
    }
    for (int64_t j = lo; j < hi; ++j) {
      double x, y;
      std::memcpy(&x, direct + j * size, 8);
      std::memcpy(&y, direct + j * size + 8, 8);
      if (!std::isfinite(x) || !std::isfinite(y)) return refused.store(true);
      if (j > 0) {
        // This compares with the point just before, while the loop in CopySubject compares with
        // the last point kept. The two agree as long as nothing is dropped, so the first repeat
        // refuses the whole split.
        if (!keepRepeats && std::fabs(x - px) < precision && std::fabs(y - py) < precision)
          return refused.store(true);
        // The same term, in the same form, as in the loop of CopySubject. Over a closed contour
        // the terms add up to twice the signed area.
        const double t = (py + y) * (x - px);
        r.S += t;
        r.A += std::fabs(t);
      }
      POINTDESC p{};
      p.X = x;
      p.Y = y;
      // Workers write disjoint ranges of out, so no lock is needed.
      out[j] = p;
      r.frame.X1 = std::min(r.frame.X1, x), r.frame.Y1 = std::min(r.frame.Y1, y);
      r.frame.X2 = std::max(r.frame.X2, x), r.frame.Y2 = std::max(r.frame.Y2, y);
      px = x;
      py = y;
    }
    // Stored once at the end of the piece, at an index no other worker uses; the vector was sized
    // before the threads started and must not grow here.
    pieces[size_t(lo / kSplitPiece)] = r;
  });
  if (refused.load()) return false;
  // Minima and maxima taken in the points' order keep the first of equal
  // values, as the loop does.
  double sum = 0, magnitude = 0;
  // Works on a copy of the caller's frame, so that a refusal below leaves the caller's values
  // untouched.
  DFRAME f = frame;
  for (const CopyPiece& r : pieces) {
    sum += r.S;
    magnitude += r.A;
    f.X1 = std::min(f.X1, r.frame.X1), f.Y1 = std::min(f.Y1, r.frame.Y1);
    f.X2 = std::max(f.X2, r.frame.X2), f.Y2 = std::max(f.Y2, r.frame.Y2);
  }
  // Any order of the n additions is within n * eps / 2 of the exact sum
  // (relative to the magnitudes): beyond twice that (with room for the
  // magnitude's own rounding) the sign is the loop's.
  if (!(std::fabs(sum) > 4.0 * double(n) * DBL_EPSILON * magnitude)) return false;
  // Reached only when the sign is certain. A sum of 0 fails the strict test above, as does an
  // overflowed one, since infinity is not greater than infinity; S and frame are then unchanged
  // and the loop can start from them.
  S = sum;
  frame = f;
  return true;
}

}  // namespace

// Gives the object its one buffer, on the first call; later calls return 1 and ignore points. A
// count outside 1 .. kMaxCapacity, such as the 0 that SetTemplet passes, asks for the largest
// size.
int TCrossObject::AllocateBuffer(int points) {
  if (ErrorCode) return 0;
  if (Buffer) return 1;
  int capacity = points >= 1 && points <= kMaxCapacity ? points : kMaxCapacity;
  for (;;) {
    // 96 bytes per point make 32 for each of the three sets, so a POINTDESC larger than 32 bytes
    // would make PointSets run past the end.
    const size_t bytes = size_t(capacity) * 96 + 768000;
    Buffer = static_cast<char*>(std::calloc(1, bytes));
    if (Buffer) {
      AskLargePages(Buffer, bytes);
      Capacity = capacity;
      // BufferSize is 32 bits wide, which bounds the capacity: 22361621 points is the largest
      // count whose byte size still fits.
      BufferSize = int32_t(bytes);
      FirstInit = 0;  // calloc gave a cleared buffer
      PointSets();
      return 1;
    }
    // Each failure halves the request until one at or below 2097151 has failed too. From 4194304
    // the tries are 4194304, 2097152 and 1048576, then error 10.
    if (capacity <= 2097151) break;
    capacity /= 2;
  }
  Capacity = 0;
  return SetError(10, 0);
}

// Prepares for loading one operand: the running state, that set and the result are reset, while
// the other operand keeps its points. This is what lets SetObjectCross load a new object against a
// template already loaded. Part frames are dropped whichever set they were built for.
void TCrossObject::Init(OBJECTDESC* desc) {
  Side = OtherSide = 0;
  Split = LastSplit = 0;
  ErrorCode = 0;
  ErrorObject = 0;
  Location = 0;
  CurContour = CurOffset = CurPoint = LastPoint = 0;
  PartFrames = nullptr;
  PartSizes = nullptr;
  Pieces.clear();
  PiecesBuilt = 0;
  if (!Buffer) return;
  OBJECTDESC* sets[2] = {desc, &Result};
  for (OBJECTDESC* d : sets) {
    if (d != &Templet && d != &Object && d != &Result) continue;
    // Clears the records in use and not the whole capacity, so the cost follows the last load. It
    // relies on records beyond PointCount being zero already, which the point operations keep up,
    // and it must come before ClearDesc resets the counts.
    if (!FirstInit && d->Points && d->PointCount > 0)
      std::memset(d->Points, 0, size_t(d->PointCount) * sizeof(POINTDESC));
    // The limit matters: SetTemplet and SetObjectCross store the source's contour count before
    // they check its range, so after error 4 the count here may exceed the array.
    if (!FirstInit && d->Counts && d->ContourCount > 0)
      std::memset(d->Counts, 0, size_t(std::min<int32_t>(d->ContourCount, kMaxContours)) * 4);
  }
  if (desc == &Templet) {
    ClearDesc(&Templet, 1);
    TempletClosed = 0;
    TempletClass.clear();
  } else if (desc == &Object) {
    ClearDesc(&Object, 2);
    ObjectClass.clear();
  }
  ClearDesc(&Result, 0);
  if (FirstInit) {
    std::memset(Buffer, 0, size_t(BufferSize));
    FirstInit = 0;
  }
  PointSets();
}

// Keeps the first error: later calls change neither code nor point, so the cause is not hidden by
// what follows from it. It returns 0 so that callers can report and fail in one statement.
int TCrossObject::SetError(int code, int object, const DOUBLEPOINT* point) {
  if (!ErrorCode) {
    if (point) ErrorPoint = *point;
    ErrorCode = code;
    ErrorObject = uint32_t(object);
  }
  return 0;
}

// The code tells which set ran out of room: 37 template, 38 object, 39 for any other set or none.
int TCrossObject::Overflow(const OBJECTDESC* set) {
  return SetError(set == &Templet ? 37 : set == &Object ? 38 : 39, set ? set->Number : 0);
}

// Records past kMaxErrors are counted but not stored, so ErrorCount may exceed the array and
// readers must check an index against both limits.
int TCrossObject::AddRecord(const ERRORDESC& e) {
  if (ErrorCount < kMaxErrors) Errors[ErrorCount] = e;
  ++ErrorCount;
  return 1;
}

// ---- error queries and texts ---------------------------------------------

int TCrossObject::GetErrorCode() {
  // With checks switched off, codes from 53 up are folded into 36. The change is stored, so the
  // original code is gone after the first query.
  if (ErrorCode >= 53 && (CheckOff || NoCheck)) ErrorCode = 36;
  return ErrorCode;
}

int TCrossObject::GetErrorCount() const {
  // The total is reported as at most 21, while ErrorCount keeps the real number, which GetErrorUn
  // and GetErrorNUn print.
  if (ErrorCount > 21) return 21;
  if (ErrorCount >= 1) return ErrorCount;
  // With no records, a plain ErrorCode still counts as one error, and the functions that take a
  // number fall back to it.
  return ErrorCode > 0 ? 1 : 0;
}

// n counts from 1. Without records the single error answers for whatever n is given; otherwise 2
// means that n is out of range and 40 that the record was counted but not stored.
int TCrossObject::GetErrorCodeN(int n) {
  if (ErrorCount == 0) return GetErrorCode();
  if (n < 1 || n > ErrorCount) return 2;
  if (n > kMaxErrors) return 40;
  return Errors[n - 1].Code;
}

double TCrossObject::GetErrorPointXN(int n) const {
  // Where no stored record matches n, the general error point answers. CopySubject sets it to the
  // first point of the contour being loaded, so there is a position to show even for errors
  // without a point of their own.
  if (ErrorCount == 0 || n < 1 || n > ErrorCount || n > kMaxErrors) return ErrorPoint.X;
  return Errors[n - 1].X;
}

double TCrossObject::GetErrorPointYN(int n) const {
  if (ErrorCount == 0 || n < 1 || n > ErrorCount || n > kMaxErrors) return ErrorPoint.Y;
  return Errors[n - 1].Y;
}

namespace {

// Cuts the text to 127 units and ends it with a zero, so out must have room for 128.
void StoreText(char16_t* out, const std::u16string& text) {
  size_t n = std::min<size_t>(text.size(), 127);
  std::memcpy(out, text.data(), n * sizeof(char16_t));
  out[n] = 0;
}

void StoreAnsi(char* out, const char16_t* text) {
  std::string s = Utf16ToAnsi(std::u16string_view(text));
  size_t n = std::min<size_t>(s.size(), 127);
  std::memcpy(out, s.data(), n);
  out[n] = 0;
}

}  // namespace

// Gives one text for the whole state: the message of the code when there are fewer than two
// records, otherwise message 35 with the number of errors. Codes 0 to 52 map to message code + 37,
// so code 4 reads message 41; others read message 36.
const char16_t* TCrossObject::GetErrorUn() {
  const int code = GetErrorCode();
  std::u16string text;
  if (ErrorCount < 2)
    text = _alltext(code >= 0 && code < 53 ? code + 37 : 36);
  else
    text = std::u16string(_alltext(35)) + Decimal(ErrorCount);
  // The text lives in a member that the other text queries overwrite as well, GetError and
  // GetErrorN included. A caller that needs it longer has to copy it.
  StoreText(TextW, text);
  return TextW;
}

const char* TCrossObject::GetError() {
  StoreAnsi(TextA, GetErrorUn());
  return TextA;
}

// Builds the text of record n from a catalogue message and the numbers stored in the record. The
// helpers append to t in the order they are called, so the order of calls is the order of the
// words.
const char16_t* TCrossObject::GetErrorNUn(int n) {
  if (ErrorCount == 0) return GetErrorUn();
  std::u16string t;
  auto msg = [&](int m) { t += _alltext(m); };
  auto num = [&](int v) { t += Decimal(v); };
  auto sep = [&] { t += u", "; };
  if (n < 1 || n > ErrorCount) {
    msg(39);
  } else if (n > kMaxErrors) {
    msg(138), num(ErrorCount), t += u" > ", t += u"20";
  } else {
    const ERRORDESC& e = Errors[n - 1];
    // With points 3 and 8 and subject 2, points(139) gives message 139, "3, 8", ". ", message 133
    // and "2". A subject of 0 or less leaves out the last part.
    auto points = [&](int m) {
      msg(m), num(e.Point1), sep(), num(e.Point2);
      if (e.Subject1 > 0) t += u". ", msg(133), num(e.Subject1);
    };
    auto subjects = [&](int m) { msg(m), num(e.Subject1), sep(), num(e.Subject2); };
    // Chooses between two wordings: the first when both subjects are non-zero, otherwise the
    // second with whichever subject is set.
    auto oneOrTwo = [&](int both, int one) {
      if (e.Subject1 && e.Subject2) subjects(both);
      else msg(one), num(e.Subject1 ? e.Subject1 : e.Subject2);
    };
    switch (e.Code) {
      case 15: points(139); break;
      case 16: oneOrTwo(142, 141); break;
      case 41: points(143); break;
      case 42: subjects(145); break;
      case 43: points(146); break;
      case 44: oneOrTwo(149, 148); break;
      case 45: points(150); break;
      case 46: subjects(152); break;
      case 47:
        msg(153), num(e.Point1);
        if (e.Subject1 > 0) t += u". ", msg(133), num(e.Subject1);
        break;
      case 48: points(157); break;
      case 49: points(155); break;
      case 50: msg(135), num(e.Subject2); break;
      case 51: subjects(136); break;
      case 52: msg(137), num(e.Subject1); break;
      default:
        // Codes without a case of their own use the same + 37 mapping as GetErrorUn; codes outside
        // 0 to 52 are shown as a number after message 159.
        if (e.Code >= 0 && e.Code < 53) msg(e.Code + 37);
        else msg(159), num(e.Code);
    }
  }
  StoreText(TextW, t);
  return TextW;
}

const char* TCrossObject::GetErrorN(int n) {
  StoreAnsi(TextA, GetErrorNUn(n));
  return TextA;
}

// ---- loading ---------------------------------------------------------------

namespace {

// A contour source: a metric editor, or the plane copy of a map object.
struct Source {
  // For a map object edit points at this member, so a Source must stay in place while it is used:
  // a copy's edit would still point into the first one.
  TDataEdit plane;
  TDataEdit* edit = nullptr;
  int local = 0;
  int contours = 0;
  int heights = 0;
  bool fromEdit = false;
};

bool OpenSource(intptr_t handle, int fromEdit, Source& s) {
  if (fromEdit) {
    s.edit = reinterpret_cast<TDataEdit*>(handle);
    s.fromEdit = true;
    // The main contour is not part of SubjectCount, hence + 1. An editor without a metric gives 0
    // contours, which the loaders report as error 4.
    s.contours = s.edit->Metric() ? s.edit->SubjectCount() + 1 : 0;
    s.heights = s.edit->Metric() && IsMetric3D(s.edit->Kind()) ? 1 : 0;
    s.local = 1;
    return true;
  }
  auto* info = reinterpret_cast<TObjectInfo*>(handle);
  s.local = info->ObjectLocal();
  s.contours = info->PolyCount();
  s.heights = info->Is3D();
  // A failed plane copy leaves edit null and still returns true; CopySubject notices the null and
  // reports error 107.
  if (info->PutDataPlane(s.plane)) s.edit = &s.plane;
  return true;
}

}  // namespace

// Loads the template in a fixed order: buffer, reset, copy, part frames, checks, direction.
// Returns 1 on success and 0 with an error code otherwise. Subject -1 takes all contours, another
// value just that one.
int TCrossObject::SetTemplet(intptr_t handle, int subject, int, int fromEdit) {
  ErrorCode = 0;
  AllocateBuffer(0);
  // Tested before Init, which sets ErrorCode back to 0 and would hide a failed allocation.
  if (ErrorCode) return 0;
  Init(&Templet);
  Templet.Number = 1;
  if (!handle) return SetError(2, 1);
  if (fromEdit)
    Templet.Edit = reinterpret_cast<TDataEdit*>(handle);
  else
    Templet.Handle = reinterpret_cast<TObjectInfo*>(handle);
  Source src;
  OpenSource(handle, fromEdit, src);
  if (fromEdit) {
    Templet.Local = 1;
    // Four points are the least for a closed area: three corners and the repeated first point.
    Templet.MinPoints = 4;
  } else {
    Templet.Local = src.local;
    if (src.local == 0) Templet.MinPoints = 2;
    else if (src.local == 1) Templet.MinPoints = 4;
    else return SetError(3, 1);
  }
  // For the moment this is the source's count; CopySubject sets it to 0 and counts the contours it
  // really stores.
  Templet.ContourCount = src.contours;
  if (src.contours < 1 || src.contours > kMaxContours) return SetError(4, 1);
  if (subject < -1 || subject >= src.contours) return SetError(21, 1);
  if (!CopySubject(&Templet, subject)) return 0;
  // Only known now, because CopySubject decides the closed flag while it copies.
  TempletClosed = (Templet.Points[0].Flags & kCrossClosed) ? 1 : 0;
  if (!SetFrameOfParts(&Templet)) return 0;
  const int selfOk = CheckSelfCrossing(&Templet);
  // In full check mode the second check also runs after a failed first one, so its findings are
  // collected too. The load fails in either case.
  if (selfOk || FullCheck) {
    if (!CheckLocationSubjects(&Templet)) return 0;
  }
  if (!selfOk) return 0;
  // Comes after the checks because reversing the points puts them out of step with the part frames
  // built above.
  if (TempletClosed && !ChangeDirect(&Templet)) return 0;
  // Set as the last step, so that SetObjectCross refuses a template whose loading stopped half way
  // (error 33).
  Templet.Ready = 1;
  return 1;
}

// Loads the object to be compared with the loaded template and returns its location code, or 0 on
// failure. The template's points stay in place, so one SetTemplet can serve many calls.
int TCrossObject::SetObjectCross(intptr_t handle, int subject, double precision, int heights, int method,
                                 int flags, int fromEdit) {
  ErrorCode = 0;
  Warned = 0;
  if (!Templet.Handle && !Templet.Edit) return SetError(32, 1);
  if (!Templet.Ready) return SetError(33, 1);
  Init(&Object);
  Object.Number = 2;
  if (!handle) return SetError(2, 2);
  if (fromEdit)
    Object.Edit = reinterpret_cast<TDataEdit*>(handle);
  else
    Object.Handle = reinterpret_cast<TObjectInfo*>(handle);
  // Bit 0x10 of method is a separate switch, read into NoCheck below. A method of 0x11 thus means
  // Method 1 with NoCheck set.
  Method = method & ~0x10;
  Source src;
  OpenSource(handle, fromEdit, src);
  // An editor brings no locality of its own, so the method stands in for it: 0 is treated as a
  // line, 1 as an area.
  Object.Local = fromEdit ? Method : src.local;
  Object.MinPoints = Object.Local == 0 ? 2 : Object.Local == 1 ? 4 : 1;
  Object.ContourCount = src.contours;
  if (src.contours < 1 || src.contours > kMaxContours) return SetError(4, 2);
  if (subject < -1 || subject >= src.contours) return SetError(21, 2);
  Heights = heights;
  // The source decides first: without heights in it the caller's wish is dropped, and with heights
  // a caller's 0 becomes 32.
  if (!src.heights) Heights = 0;
  else if (!heights) Heights = 32;
  NoCheck = (method & 0x10) ? 1 : 0;
  // Compared as a whole value, not as a bit. Flags of 0x120 go to the other branch and give Mode
  // 0x20 with InsideTouch set; flags with neither 0x20 nor 0x40 get both.
  if (flags == 256) {
    Mode = 256;
    Method = 0;
  } else {
    Mode = uint32_t(flags & 0x60);
    if (!Mode) Mode = 0x60;
  }
  InsideTouch = uint32_t(flags & 0x100);
  OutsideTouch = uint32_t(flags & 0x200);
  // 256 is the same bit as 0x100, so the line that reads InsideTouch has just set it; as a mode
  // value it must not count as a touch option.
  if (flags == 256) InsideTouch = 0;

  // The modes that need the template as an area share these two tests but report their own codes.
  // Mode 256 accepts an open template.
  const bool few = Templet.PointCount < 4, open = !TempletClosed;
  if (Method == 1) {
    if (few) return SetError(22, 1);
    if (open) return SetError(23, 1);
  } else if ((Mode & 0x60) == 0x40 && Mode != 256) {
    if (few) return SetError(27, 1);
    if (open) return SetError(28, 1);
  } else if ((Mode & 0x60) == 0x20 && Mode != 256) {
    if (few) return SetError(25, 1);
    if (open) return SetError(26, 1);
  } else if (Mode == 256) {
    if (Templet.PointCount < 2) return 0;
  } else if (Object.Local > 1) {
    if (few) return SetError(29, 1);
    if (open) return SetError(30, 1);
  }
  if (!CopySubject(&Object, subject)) return 0;
  if (Mode == 256 && Object.PointCount < 2) return 0;
  // Method 1 needs areas on both sides, so each object contour must have at least 4 points and be
  // closed.
  if (Method == 1) {
    int first = 0;
    for (int c = 0; c < Object.ContourCount; ++c) {
      if (Object.Counts[c] < 4) return SetError(132, 2);
      if (!(Object.Points[first].Flags & kCrossClosed)) return SetError(24, 2);
      first += Object.Counts[c];
    }
  }
  // Removes the links and marks an earlier object left on the template, but also the closed and
  // subobject bits, which the loop below has to put back before the location is computed.
  if (!ClearFlags(&Templet)) return 0;
  // The contour bits of the template's first points come back: closed
  // contours and subobjects.
  for (int c = 0, first = 0; c < Templet.ContourCount; first += Templet.Counts[c], ++c) {
    POINTDESC* q = Templet.Points + first;
    const int n = Templet.Counts[c];
    // An exact comparison is enough here, because CopySubject gave the last point of a closed
    // contour the very coordinates of the first.
    if (n > 2 && q[0].X == q[n - 1].X && q[0].Y == q[n - 1].Y) q[0].Flags |= kCrossClosed;
    if (c > 0) q[0].Flags |= kCrossSubject;
  }
  Location = GetLocationObject(precision);
  if (!Location) return 0;
  // Sets that may have one-point contours have no edges to frame, and SetFrameOfParts would refuse
  // such a contour with error 224.
  if (Object.MinPoints > 1) {
    if (!SetFrameOfParts(&Object)) return 0;
    if (!CheckLocationSubjects(&Object)) return 0;
  }
  Object.Ready = 1;
  return Location;
}

// Fills a set with plane points from its Edit or Handle, dropping successive repeats, and marks
// each contour's first point as closed, subobject or wrongly directed. The source is opened afresh
// here, so the caller's object must still exist.
int TCrossObject::CopySubject(OBJECTDESC* set, int subject) {
  if (ErrorCode) return 0;
  if (!set) return SetError(101, 0);
  if (!set->Points) return SetError(102, set->Number);
  if (!set->Counts) return SetError(103, set->Number);
  Source src;
  OpenSource(set->Edit ? intptr_t(set->Edit) : intptr_t(set->Handle), set->Edit ? 1 : 0, src);
  if (!src.edit) return SetError(set->Edit ? 105 : 107, set->Number);
  if (src.contours <= 0) return SetError(104, set->Number);
  const bool keepRepeats = !src.fromEdit && FullCheck;
  set->ContourCount = 0;
  set->PointCount = 0;
  EmptyFrame(set);
  int lo = subject < 0 ? 0 : subject, hi = subject < 0 ? src.contours - 1 : subject;
  for (int i = lo; i <= hi; ++i) {
    // The main contour and a contour asked for by number must load. Other contours that are too
    // short are skipped, so contour numbers in the set can be lower than those in the source.
    const bool required = i == 0 || i == subject;
    const int n = std::max(0, src.edit->SubjectPointCount(i));
    if (n < set->MinPoints) {
      if (required) return SetError(5, set->Number);
      continue;
    }
    if (n > Capacity) return SetError(7, set->Number);
    if (set->ContourCount >= kMaxContours) return SetError(4, set->Number);
    const int base = set->PointCount;
    POINTDESC* out = set->Points + base;
    // Counts the points kept, which can be fewer than n.
    int stored = 0;
    double S = 0;
    bool dropped = false;
    // When the record holds every point of the contour, they are read
    // straight from it (what the cursor walk would read, point by point).
    const char* direct = n > 0 ? src.edit->GoPointSubject(1, i) : nullptr;
    // The record is read directly only if its last point can be reached as well; otherwise the
    // cursor walk handles the contour.
    if (direct && !src.edit->PointInSubject(n, i)) direct = nullptr;
    const uint32_t kind = src.edit->Kind();
    const uint16_t flags = src.edit->Flags();
    const int size = src.edit->PointSize();
    const bool heights = Heights && IsMetric3D(kind);
    const bool doubles = direct && (kind == kIdDouble2 || kind == kIdDouble3) && !heights;
    // Kept in locals: the stores into the point buffer could otherwise be
    // taken to change them.
    const double precision = CrossPrecision;
    const int room = Capacity - base;
    double qx = 0, qy = 0;
    // The frame grows with the points kept (all finite).
    double x1 = set->X1, y1 = set->Y1, x2 = set->X2, y2 = set->Y2;
    // A long contour of plane doubles is copied by workers when nothing
    // would be dropped; the loop below takes every other case.
    bool split = false;
    // n <= room is needed because the workers write all n points without checking for space.
    if (doubles && n >= kSplitFrom && n <= room) {
      DFRAME f{x1, y1, x2, y2};
      if (CopyDoublesSplit(direct, n, size, out, keepRepeats, precision, S, f)) {
        split = true;
        stored = n;
        x1 = f.X1, y1 = f.Y1, x2 = f.X2, y2 = f.Y2;
        if (required) ErrorPoint = {out[0].X, out[0].Y};
      }
    }
    // After a split copy the loop starts at n + 1 and so does not run.
    for (int k = split ? n + 1 : 1; k <= n; ++k) {
      POINTDESC p{};
      if (doubles) {
        const char* at = direct + int64_t(k - 1) * size;
        std::memcpy(&p.X, at, 8);
        std::memcpy(&p.Y, at + 8, 8);
      } else if (direct) {
        double h = kNoHeight;
        ReadMetricPoint(direct + int64_t(k - 1) * size, kind, flags, &p.X, &p.Y, heights ? &h : nullptr);
        if (Heights) p.H = h != kNoHeight && std::isfinite(h) ? h : 0;
      } else {
        // The cursor moves one point per turn, so this branch has to run for each k in order,
        // including points that are dropped later.
        if (!(k == 1 ? src.edit->GoPointSubject(1, i) : src.edit->NextPoint()))
          return SetError(src.fromEdit ? 108 : 109, set->Number);
        if (!src.edit->PointXY(p.X, p.Y)) return SetError(src.fromEdit ? 108 : 109, set->Number);
        if (Heights) {
          const double h = src.edit->HDouble();
          // A missing or non-finite height is stored as 0.
          p.H = h != kNoHeight && std::isfinite(h) ? h : 0;
        }
      }
      if (!std::isfinite(p.X) || !std::isfinite(p.Y)) return SetError(src.fromEdit ? 108 : 109, set->Number);
      if (stored > 0) {
        // Measured from the last point kept, not the last one read, so small steps add up. With
        // precision 0.1 and X of 0, 0.06 and 0.12 the second point is dropped and the third kept.
        if (!keepRepeats && std::fabs(p.X - qx) < precision && std::fabs(p.Y - qy) < precision) {
          dropped = true;
          continue;
        }
        S += (qy + p.Y) * (p.X - qx);
      }
      if (stored >= room) return SetError(7, set->Number);
      out[stored++] = p;
      qx = p.X;
      qy = p.Y;
      x1 = std::min(x1, qx), y1 = std::min(y1, qy);
      x2 = std::max(x2, qx), y2 = std::max(y2, qy);
      // Gives later errors of this contour a position to report; CopyDoublesSplit's caller branch
      // above does the same.
      if (stored == 1 && required) ErrorPoint = {p.X, p.Y};
    }
    if (stored < set->MinPoints) {
      // These records lie beyond PointCount, where Init would not clear them, so they are zeroed
      // now.
      std::memset(out, 0, size_t(stored) * sizeof(POINTDESC));
      if (required) return SetError(6, set->Number);
      continue;
    }
    // The frame is taken over only once the contour is accepted, so a skipped contour does not
    // widen it.
    set->X1 = x1, set->Y1 = y1, set->X2 = x2, set->Y2 = y2;
    POINTDESC& last = out[stored - 1];
    // Ends that meet within the precision are made exactly equal, since later steps compare them
    // with ==. With two points or fewer there is nothing to close.
    if (stored > 2 && std::fabs(last.X - out[0].X) < CrossPrecision &&
        std::fabs(last.Y - out[0].Y) < CrossPrecision) {
      last.X = out[0].X;
      last.Y = out[0].Y;
      out[0].Flags |= kCrossClosed;
    }
    if (dropped) set->Changed = 1;
    // The main contour and subobjects are to run in opposite directions; the flag marks a contour
    // that ChangeDirect has to reverse. The square (0,0), (1,0), (1,1), (0,1), (0,0) has S = -2:
    // flagged as main contour, left alone as subobject.
    if (i == 0) {
      if (S < 0) out[0].Flags |= kCrossOrient;
    } else {
      if (S > 0) out[0].Flags |= kCrossOrient;
      out[0].Flags |= kCrossSubject;
    }
    set->PointCount += stored;
    set->Counts[set->ContourCount++] = stored;
  }
  if (set->ContourCount == 0) return SetError(104, set->Number);
  return 1;
}

// Wipes links, flags and marks of the stored points. That includes the closed and subobject bits,
// so a caller that still needs them has to restore them as SetObjectCross does.
int TCrossObject::ClearFlags(OBJECTDESC* set) {
  if (ErrorCode) return 0;
  if (!set) return SetError(121, 0);
  if (!set->Points) return SetError(122, set->Number);
  if (!set->Counts) return SetError(124, set->Number);
  if (set->ContourCount < 1) return SetError(125, set->Number);
  for (int i = 0; i < set->PointCount; ++i) {
    POINTDESC& p = set->Points[i];
    p.Link = 0;
    p.Flags = p.Marks = 0;
    p.Forward = p.Backward = 0;
  }
  return 1;
}

// Reverses the closed contours that CopySubject flagged, so that main contours end with S > 0 and
// subobjects with S < 0. Open contours keep their order.
int TCrossObject::ChangeDirect(OBJECTDESC* set) {
  if (ErrorCode) return 0;
  if (!set) return SetError(111, 0);
  if (!set->Points) return SetError(112, set->Number);
  if (!set->Counts) return SetError(114, set->Number);
  if (set->ContourCount < 1) return SetError(115, set->Number);
  int first = 0;
  for (int c = 0; c < set->ContourCount; ++c) {
    const int n = set->Counts[c];
    if (n < 2) return SetError(116, set->Number);
    POINTDESC* p = set->Points + first;
    if ((p[0].Flags & kCrossClosed) && (p[0].Flags & kCrossOrient)) {
      // Points 2 .. n - 1 reversed: the pair i from each end swapped.
      const int64_t last = n - 2;
      SplitRange((n - 2) / 2, [p, last](int64_t lo, int64_t hi) {
        for (int64_t i = lo; i < hi; ++i) std::swap(p[1 + i], p[last - i]);
      });
      // Cleared so that a second call does not turn the contour back.
      p[0].Flags &= uint8_t(~kCrossOrient);
    }
    first += n;
  }
  return 1;
}

// Splits each contour into short runs of edges and stores a frame and a size per run, which lets
// CheckPointInsideSubject pass over runs at a glance. There is one such table, so a call for one
// set replaces that of another.
int TCrossObject::SetFrameOfParts(OBJECTDESC* set) {
  if (ErrorCode) return 0;
  if (!set) return SetError(220, 0);
  if (!set->Points) return SetError(221, set->Number);
  if (!set->Counts) return SetError(222, set->Number);
  if (set->ContourCount < 1) return SetError(223, set->Number);
  // Edges per part: a contour of up to 64 points is one part, a longer one uses the cube root of
  // its point count, rounded up. 1000 points give 10 edges per part and, for 999 edges, 100 parts.
  auto runLength = [](int n) { return n <= 64 ? n - 1 : int(std::ceil(std::pow(double(n), 0.3333333))); };
  int64_t total = 0;
  for (int c = 0; c < set->ContourCount; ++c) {
    const int n = set->Counts[c];
    if (n < 2) return SetError(224, set->Number);
    const int L = runLength(n);
    total += (n - 1 + L - 1) / L;
  }
  const int64_t bytes = total * int64_t(sizeof(DFRAME) + 4);
  if (bytes > PartBufferSize) {
    // The result goes to a local first: when realloc fails, PartBuffer still owns the old block.
    char* grown = static_cast<char*>(std::realloc(PartBuffer, size_t(bytes)));
    if (!grown) return SetError(225, set->Number);
    PartBuffer = grown;
    PartBufferSize = int32_t(bytes);
  }
  PartTotal = int32_t(total);
  PartFrames = reinterpret_cast<DFRAME*>(PartBuffer);
  // Sizes follow the frames, so their place depends on PartTotal; CopyFrom repeats this layout and
  // has to change with it.
  PartSizes = reinterpret_cast<int32_t*>(PartBuffer + size_t(total) * sizeof(DFRAME));
  std::memset(PartBuffer, 0, size_t(bytes));
  const double widen = FullCheck ? Precision * 0.5 : 0;
  PartCount = 0;
  int first = 0;
  for (int c = 0; c < set->ContourCount; ++c) {
    const int n = set->Counts[c];
    if (n < 2) return SetError(226, set->Number);
    const int L = runLength(n);
    // Part t covers points t * L .. min(n - 1, (t + 1) * L).
    const int parts = (n - 1 + L - 1) / L;
    if (parts > PartTotal - PartCount) return SetError(227, set->Number);
    DFRAME* frames = PartFrames + PartCount;
    int32_t* sizes = PartSizes + PartCount;
    const POINTDESC* points = set->Points + first;
    SplitRange(n, [&](int64_t lo, int64_t hi) {
      // The parts that start at points lo .. hi - 1.
      for (int64_t t = (lo + L - 1) / L; t < parts && t * L < hi; ++t) {
        // A part ends on the point where the next one starts, so each edge lies in exactly one
        // part.
        const int s = int(t * L), e = std::min(n - 1, s + L);
        DFRAME f{kEmptyLow, kEmptyLow, kEmptyHigh, kEmptyHigh};
        for (int k = s; k <= e; ++k) {
          const POINTDESC& p = points[k];
          f.X1 = std::min(f.X1, p.X), f.Y1 = std::min(f.Y1, p.Y);
          f.X2 = std::max(f.X2, p.X), f.Y2 = std::max(f.Y2, p.Y);
        }
        f.X1 -= widen, f.Y1 -= widen, f.X2 += widen, f.Y2 += widen;
        frames[t] = f;
        // The bit 0x10000 marks a contour's first part, which counts both its ends; later parts
        // leave out the shared point. For 1000 points the sizes are 11, then 98 times 10, then 9,
        // which add up to 1000.
        sizes[t] = s == 0 ? (e + 1) | 0x10000 : e - s;
      }
    });
    PartCount += parts;
    first += n;
  }
  return 1;
}

// ---- point in contours ---------------------------------------------------

namespace {

// Even-odd walk of one contour along the ray to -X from P: flips the parity
// for every proper crossing left of P; answers 0 when P lies on the contour.
struct RayWalk {
  DOUBLEPOINT P;
  double tau;
  bool exactTouch;   // a segment crossing the ray's line touches P only when both dX are exactly 0
  bool testEnds;     // segment ends lying on the ray are tested for coincidence with P
  // An optional edge: a segment equal to it, in either direction, counts as P lying on the
  // contour.
  const DOUBLEPOINT* e0 = nullptr;
  const DOUBLEPOINT* e1 = nullptr;
  int parity = 0;
  // The side from which the contour last reached the ray's line, 2 for lower Y and 1 for higher, 0
  // for not yet. The departure uses the same codes.
  int arrival = 0, firstDeparture = 0;
  bool impossible = false;

  // 1 continue, 0 P on the contour.
  int Segment(const POINTDESC& s, const POINTDESC& e) {
    if (e0 && e1 &&
        ((s.X == e0->X && s.Y == e0->Y && e.X == e1->X && e.Y == e1->Y) ||
         (s.X == e1->X && s.Y == e1->Y && e.X == e0->X && e.Y == e0->Y)))
      return 0;
    const double dYS = s.Y - P.Y, dYE = e.Y - P.Y, dXS = s.X - P.X, dXE = e.X - P.X;
    // Both ends lie on the same side of the ray's line, so the segment cannot meet it.
    if ((dYS < -tau && dYE < -tau) || (dYS > tau && dYE > tau)) return 1;
    const bool sOn = std::fabs(dYS) < tau, eOn = std::fabs(dYE) < tau;
    // A segment along the ray's line either covers P or changes nothing. The arrival side stays as
    // it was until the contour leaves the line.
    if (sOn && eOn) {
      if (P.X >= std::min(s.X, e.X) && P.X <= std::max(s.X, e.X)) return 0;
      return 1;
    }
    if (!sOn && !eOn) {
      if (exactTouch ? (dXS == 0 && dXE == 0) : (std::fabs(dXS) < tau && std::fabs(dXE) < tau)) return 0;
      // The ray runs towards -X, so a crossing to the right of P does not count.
      if (dXS >= 0 && dXE >= 0 && (dXS > 0 || dXE > 0)) return 1;
      if (dXS <= 0 && dXE <= 0 && (dXS < 0 || dXE < 0)) {
        parity ^= 1;
        return 1;
      }
      // The crossing of the segment with the ray's line.
      const double cx = s.X + (e.X - s.X) * (P.Y - s.Y) / (e.Y - s.Y);
      if (std::fabs(cx - P.X) < tau) return 0;
      if (cx < P.X) parity ^= 1;
      return 1;
    }
    if (eOn) {
      if (testEnds && std::fabs(dXE) < tau) return 0;
      // A vertex on the ray is counted on arrival and settled on departure. Left of P, a contour
      // that comes from below flips here; leaving upwards keeps that one flip, a crossing, while
      // leaving downwards flips again and cancels it, a mere touch.
      arrival = dYS < 0 ? 2 : 1;
      if (e.X < P.X) parity ^= 1;
      return 1;
    }
    // Only S on the ray.
    if (testEnds && std::fabs(dXS) < tau) return 0;
    const int departure = dYE < 0 ? 2 : 1;
    // No arrival yet means that the contour started on the ray's line. The side it leaves by is
    // kept for EndContour to compare with the last arrival.
    if (!arrival) {
      if (s.X < P.X) parity ^= 1;
      firstDeparture = departure;
    } else if (departure == arrival && s.X < P.X) {
      parity ^= 1;
    }
    return 1;
  }
  void EndContour() {
    if (firstDeparture && arrival && firstDeparture != arrival) parity ^= 1;
    arrival = firstDeparture = 0;
  }
};

}  // namespace

// Returns 1 inside, 2 outside, 0 on a contour, and also 0 on an error, which ErrorCode tells
// apart. One parity runs through all contours, so a point within a hole crosses the outer contour
// and the hole and comes out as outside.
int TCrossObject::CheckPointInsideObject(const DOUBLEPOINT* p, OBJECTDESC* set, const DOUBLEPOINT* e0,
                                         const DOUBLEPOINT* e1) {
  if (!p) return SetError(340, 0);
  if (!set) return SetError(341, 0);
  if (!set->Points) return SetError(342, set->Number);
  if (!set->Counts) return SetError(344, set->Number);
  if (set->ContourCount < 1) return SetError(345, set->Number);
  const double tau = 1e-7;
  // Widened by the tolerance so that a point just on the frame still reaches the contour test.
  if (p->X < set->X1 - tau || p->X > set->X2 + tau || p->Y < set->Y1 - tau || p->Y > set->Y2 + tau) return 2;
  RayWalk w{*p, tau, false, true};
  if (e0 && e1) w.e0 = e0, w.e1 = e1;
  int first = 0;
  for (int c = 0; c < set->ContourCount; ++c) {
    const int n = set->Counts[c];
    if (n < 2) return SetError(346, set->Number);
    const POINTDESC* q = set->Points + first;
    for (int k = 1; k < n; ++k)
      if (!w.Segment(q[k - 1], q[k])) return 0;
    w.EndContour();
    first += n;
  }
  return w.parity ? 1 : 2;
}

// Tests one contour with the help of the part frames, which must be those of this set. first is
// the index of the contour's first point, and *part that of its first part; on return *part is the
// part after the last one visited. Results are as in CheckPointInsideObject.
int TCrossObject::CheckPointInsideSubject(const DOUBLEPOINT* p, OBJECTDESC* set, int contour, int first,
                                          int* part) {
  if (ErrorCode && !FullCheck) return 0;
  if (!p) return SetError(350, 0);
  if (!set) return SetError(351, 0);
  if (!PartFrames || !PartSizes) return SetError(352, set->Number);
  if (!set->Points) return SetError(353, set->Number);
  if (set->ContourCount < 1) return SetError(354, set->Number);
  if (contour < 0 || contour >= set->ContourCount) return SetError(355, set->Number);
  const int n = set->Counts[contour];
  if (n < 2) return SetError(357, set->Number);
  if (p->X < set->X1 || p->X > set->X2 || p->Y < set->Y1 || p->Y > set->Y2) return 2;
  RayWalk w{*p, 1e-7, true, false};
  const POINTDESC* q = set->Points + first;
  int covered = 0;  // points of the contour taken by the parts so far
  int at = part ? *part : 0;
  while (covered < n) {
    if (at >= PartCount) return SetError(356, set->Number);
    const int size = PartSizes[at];
    const int pts = size & 0xFFFF;
    if (pts <= 0) return SetError(358, set->Number);
    // Continues the 1000-point example: the first part covers points 0 to 10 and makes covered 11;
    // the second, with size 10, runs from 10 to 20.
    const int start = (size & 0x10000) ? 0 : covered - 1;  // a later part starts at the last point taken
    const int end = (size & 0x10000) ? pts - 1 : covered - 1 + pts;
    // Sizes that lead past the contour mean that the parts do not belong to it.
    if (end >= n) return SetError(259, set->Number);
    const DFRAME& f = PartFrames[at];
    // Parts wholly to the right of P, above it or below it can be passed over. Parts wholly to the
    // left must still be walked, as their crossings change the parity.
    const bool skip = f.X1 > p->X || f.Y2 < p->Y - 1e-7 || f.Y1 > p->Y + 1e-7;
    if (!skip) {
      for (int k = start + 1; k <= end; ++k)
        if (!w.Segment(q[k - 1], q[k])) {
          if (part) *part = at + 1;
          return 0;
        }
    } else {
      // The parity rule keeps the arrival side across a skipped part.
      w.arrival = 0;
    }
    covered = end + 1;
    ++at;
  }
  if (part) *part = at;
  w.EndContour();
  return w.parity ? 1 : 2;
}

// ---- point operations ----------------------------------------------------

int TCrossObject::InsertPoint(const DOUBLEPOINT* point, OBJECTDESC* set, int contour, int position) {
  if (ErrorCode) return 0;
  if (!point) return SetError(160, 0);
  if (!set) return SetError(161, 0);
  if (!set->Points) return SetError(162, set->Number);
  if (!set->Counts) return SetError(164, set->Number);
  // position is an index into the whole set, not within the contour.
  if (position < 0 || position >= set->PointCount || contour < 0 || contour >= set->ContourCount)
    return SetError(166, set->Number);
  if (set->Counts[contour] < 2) return SetError(167, set->Number);
  if (set->PointCount >= Capacity) return Overflow(set);
  POINTDESC* p = set->Points;
  // The capacity test above guarantees the one record that this shift needs beyond the end.
  std::memmove(p + position + 1, p + position, size_t(set->PointCount - position) * sizeof(POINTDESC));
  POINTDESC& q = p[position];
  q = POINTDESC{};
  q.X = point->X;
  q.Y = point->Y;
  q.Flags = kCrossCandidate;
  int first = 0;
  for (int c = 0; c < contour; ++c) first += set->Counts[c];
  // The count has not been raised yet, so the old end plus one is the index of the last point once
  // the new one is in.
  const int last = first + set->Counts[contour];  // index of the new contour end
  if (Heights) {
    // The first point of a contour has no neighbour before it within the contour and the last none
    // after it, so each takes the height of the neighbour it has.
    if (position == first) {
      q.H = p[position + 1].H;
    } else if (position >= last) {
      q.H = p[position - 1].H;
    } else {
      const POINTDESC &a = p[position - 1], &b = p[position + 1];
      const double d0 = (a.X - q.X) * (a.X - q.X) + (a.Y - q.Y) * (a.Y - q.Y);
      const double d1 = (b.X - q.X) * (b.X - q.X) + (b.Y - q.Y) * (b.Y - q.Y);
      // d0 and d1 are squared distances: below 1e-6, that is within 0.001, the neighbour's own
      // height is taken.
      if (std::fabs(b.H - a.H) < 1e-6 || d0 < 1e-6) q.H = a.H;
      else if (d1 < 1e-6) q.H = b.H;
      else q.H = a.H + (b.H - a.H) * std::sqrt(d0 / (d0 + d1));
    }
  }
  // Counts and frame follow the insertion, but the part table does not: it still describes the
  // points as SetFrameOfParts found them.
  ++set->PointCount;
  ++set->Counts[contour];
  set->Changed = 1;
  Grow(set, q.X, q.Y);
  return 1;
}

// Adds a point at the end of the set, either to its last contour or as the start of a new one.
// Only X, Y and H are taken from the given record; links and marks start at zero, and the flag is
// kCrossCandidate.
int TCrossObject::AppendPoint(const POINTDESC* point, OBJECTDESC* set, int contour) {
  if (ErrorCode) return 0;
  if (!point) return SetError(150, 0);
  if (!set) return SetError(151, 0);
  if (!set->Points) return SetError(153, set->Number);
  if (!set->Counts) return SetError(154, set->Number);
  if (set->PointCount < 0) return SetError(155, set->Number);
  const int lastContour = set->ContourCount - 1;
  if (contour != lastContour && contour != set->ContourCount) return SetError(156, set->Number);
  if (contour >= kMaxContours) return SetError(156, set->Number);
  if (set->PointCount >= Capacity) return Overflow(set);
  POINTDESC& q = set->Points[set->PointCount];
  q = POINTDESC{};
  q.X = point->X;
  q.Y = point->Y;
  q.H = point->H;
  q.Flags = kCrossCandidate;
  // A contour number equal to the count opens a new contour with 0 points, which the next line
  // raises to 1.
  if (contour == set->ContourCount) set->Counts[set->ContourCount++] = 0;
  ++set->Counts[contour];
  ++set->PointCount;
  set->Changed = 1;
  Grow(set, q.X, q.Y);
  return 1;
}

// Copies a subobject, number 1 or higher, to the end of target as a new contour. Records are
// copied whole, so flags and links come along, unlike in AppendPoint.
int TCrossObject::AppendSubject(OBJECTDESC* source, int number, OBJECTDESC* target) {
  if (ErrorCode) return 0;
  if (!source) return SetError(140, 0);
  if (!target) return SetError(141, 0);
  if (number < 1) return SetError(142, source->Number);
  if (!source->Points || !target->Points) return SetError(143, source->Number);
  if (!source->Counts || !target->Counts) return SetError(144, source->Number);
  if (source->ContourCount < 1) return SetError(145, source->Number);
  if (target->PointCount < 0) return SetError(146, target->Number);
  if (number >= source->ContourCount) return SetError(147, source->Number);
  if (source->Counts[number] < 4) return SetError(148, source->Number);
  if (target->ContourCount >= kMaxContours) return SetError(4, target->Number);
  int first = 0;
  for (int c = 0; c < number; ++c) first += source->Counts[c];
  const int n = source->Counts[number];
  // Tested for the whole contour before anything is copied, so a set that is too full stays
  // unchanged.
  if (target->PointCount + n > Capacity) return Overflow(target);
  std::memcpy(target->Points + target->PointCount, source->Points + first, size_t(n) * sizeof(POINTDESC));
  for (int k = 0; k < n; ++k) Grow(target, source->Points[first + k].X, source->Points[first + k].Y);
  target->PointCount += n;
  target->Counts[target->ContourCount++] = n;
  target->Changed = 1;
  return 1;
}

int TCrossObject::DeletePoint(OBJECTDESC* set, int contour, int position) {
  if (ErrorCode) return 0;
  if (!set) return SetError(171, 0);
  if (!set->Points) return SetError(172, set->Number);
  if (!set->Counts) return SetError(174, set->Number);
  if (set->PointCount < set->MinPoints) return SetError(6, set->Number);
  // The record removed is the one before the position, so position 0 would
  // name a record before the buffer: refused.
  if (position < 1 || position >= set->PointCount || contour < 0 || contour >= set->ContourCount)
    return SetError(176, set->Number);
  int first = 0;
  for (int c = 0; c < contour; ++c) first += set->Counts[c];
  const int removed = position - 1;
  // The record before the position must lie in the named contour: a position equal to the
  // contour's first index would remove the last point of the contour before it.
  if (removed < first || removed >= first + set->Counts[contour]) return SetError(176, set->Number);
  POINTDESC* p = set->Points;
  std::memmove(p + removed, p + removed + 1, size_t(set->PointCount - removed - 1) * sizeof(POINTDESC));
  // The freed record is zeroed because Init clears just the records up to PointCount.
  p[set->PointCount - 1] = POINTDESC{};
  --set->PointCount;
  --set->Counts[contour];
  set->Changed = 1;
  return 1;
}

// Removes the points flagged kCrossInserted and closes the gaps in place. The remaining points
// lose their links, flags and marks, the closed and subobject bits included.
int TCrossObject::DeleteInsertedPoints(OBJECTDESC* set) {
  if (ErrorCode) return 0;
  if (!set) return SetError(181, 0);
  if (!set->Points) return SetError(182, set->Number);
  if (!set->Counts) return SetError(184, set->Number);
  if (set->ContourCount < 1) return SetError(185, set->Number);
  int read = 0, write = 0;
  for (int c = 0; c < set->ContourCount; ++c) {
    const int n = set->Counts[c];
    if (n < 2) return SetError(186, set->Number);
    int kept = 0;
    for (int k = 0; k < n; ++k, ++read) {
      POINTDESC p = set->Points[read];
      if (p.Flags & kCrossInserted) continue;
      p.Link = 0;
      p.Flags = p.Marks = 0;
      p.Forward = p.Backward = 0;
      // write does not overtake read, so a record is not overwritten before it has been read.
      set->Points[write++] = p;
      ++kept;
    }
    set->Counts[c] = kept;
  }
  // Zeroes the tail left behind, for the same reason as in DeletePoint.
  if (write < set->PointCount)
    std::memset(set->Points + write, 0, size_t(set->PointCount - write) * sizeof(POINTDESC));
  set->PointCount = write;
  return 1;
}

}  // namespace kst
