// The multipolygon block of a metric: switching it on and off, keeping its
// entries with the subobjects, and computing the marks from the geometry on
// bounded worker threads.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "foundation/kst_processors.h"
#include "objects/kst_bytes.h"
#include "objects/kst_dataedit.h"
#include "objects/kst_multimark.h"

namespace kst {
namespace {

using objbytes::Get;
using objbytes::Put;

std::atomic<int> gInsideThreadFlag{1};

}  // namespace

void SetMarkingThreadFlag(int on) { gInsideThreadFlag.store(on ? 1 : 0); }

int MarkingProcessorNumber() { return gInsideThreadFlag.load() ? GetProcessorNumber() : 1; }

uint32_t TDataEdit::MultiOffset() const {
  if (!Base() || bufsize_ < 16 || !(Flags() & kMetricMulti)) return 0;
  MULTIDESCDATA* m = TObjectData(Base(), uint32_t(bufsize_)).GetMultiDesc();
  return m ? uint32_t(reinterpret_cast<char*>(m) - Base()) : 0;
}

int TDataEdit::MultiEntry(int i) const {
  uint32_t block = MultiOffset();
  if (!block || i < 0) return 0;
  int32_t c = Get<int32_t>(Base() + block + 4);
  if (i >= c / 4) return 0;
  return Get<int32_t>(Base() + block + 8 + 4 * i);
}

void TDataEdit::SetMultiEntry(uint32_t block, int i, int32_t value) {
  int32_t c = Get<int32_t>(Base() + block + 4);
  if (i < 0 || i >= c / 4) return;
  Put<int32_t>(Base() + block + 8 + 4 * i, value);
}

int TDataEdit::GrowMultiBlock() {
  for (;;) {
    uint32_t block = MultiOffset();
    if (!block) return 0;
    int32_t c = Get<int32_t>(Base() + block + 4);
    int n = SubjectCount();
    if (int64_t(c) >= 4 * int64_t(n + 1) || c >= 0x3FFF8) return 1;
    if (!GrowFor(8)) return 0;
    char* b = Base() + block;
    std::memmove(b + c + 16, b + c + 8, 16);
    std::memset(b + c + 8, 0, 8);
    c += 8;
    Put<int32_t>(b + 4, c);
    Put<int32_t>(b + c + 12, c + 24);
    SetLength(Length() + 8);
  }
}

void TDataEdit::MarkFirstPoint(int n, double x, double y) {
  uint32_t block = MultiOffset();
  if (!block) return;
  char* keep = point_;
  int number = number_, subject = subject_;
  char* desc = desc_;
  // The contours that hold the point (on a boundary counts as held: the
  // contour has no second point yet), and the innermost of them, the one
  // of least area.
  std::vector<uint32_t> descs;
  SubjectOffsets(descs);
  int depth = 0, innermost = -1;
  double least = 0;
  for (int i = 0; i < int(descs.size()); ++i) {
    if (i == n) continue;
    SeatOn(i, descs[size_t(i)]);
    int r = Inside(x, y, i);
    if (r != 1 && r != 3 && r != 4) continue;
    ++depth;
    double area = std::fabs(SignedSquareSubject(i));
    if (innermost < 0 || area < least) innermost = i, least = area;
  }
  SetMultiEntry(block, n, NestedMark(n, depth, innermost));
  desc_ = desc;
  point_ = keep;
  number_ = number;
  subject_ = subject;
}

int TDataEdit::NestedMark(int n, int depth, int innermost) const {
  if (depth % 2 == 0 || innermost < 0) return -1;
  // A hole names an outer ring that comes before it in the record (the
  // readers of the block take no other); one whose ring comes later stays
  // outer.
  if (innermost >= n || MultiEntry(innermost) != -1) return -1;
  return innermost;
}

void TDataEdit::SubjectOffsets(std::vector<uint32_t>& descs) const {
  descs.clear();
  if (!Base() || Length() < 16) return;
  size_t n = size_t(SubjectCount());
  descs.reserve(n + 1);
  for (uint32_t at = 12; descs.size() <= n;) {
    descs.push_back(at);
    if (descs.size() > n) break;
    at = SubjectEnd(at);
    if (!at || at + 4 > Length()) break;
  }
}

bool TDataEdit::SeatOn(int n, uint32_t desc) {
  subject_ = n;
  desc_ = Base() + desc;
  point_ = desc_ + 4;
  number_ = CountAt(desc_) > 0 ? 1 : 0;
  return number_ == 1;
}

int TDataEdit::SetMultiPolygon(int on, int build) {
  if (!Base()) return 0;
  MarkDirty();
  if (!on) {
    if (!(Flags() & kMetricMulti)) return 1;
    uint32_t block = MultiOffset();
    if (block) SetLength(block);
    SetFlags(uint16_t(Flags() & ~kMetricMulti));
    desc_ = nullptr;
    FirstPointSubject(0);
    return 1;
  }
  if (Flags() & kMetricMulti) return 1;
  int n = SubjectCount();
  // Past 65,533 subobjects the entry area no longer covers every subobject.
  if (n > 65533) return 0;
  int32_t c = MultiDescStateLength(n);
  uint32_t size = uint32_t(c) + 24;
  if (int64_t(Length()) + size >= bufsize_ && !GrowFor(int64_t(size) + 1)) return 0;
  uint32_t at = Length();
  char* b = Base() + at;
  std::memset(b, 0, size);
  Put<uint32_t>(b, kMultiMarker);
  Put<int32_t>(b + 4, c);
  Put<int32_t>(b + 8, -1);
  Put<uint32_t>(b + c + 8, kMultiMarker);
  Put<int32_t>(b + c + 12, c + 24);
  SetLength(at + size);
  SetFlags(uint16_t(Flags() | kMetricMulti));
  if (!build) return 1;
  return BuildMultiMarks(MarkingProcessorNumber());
}

int TDataEdit::LoadMultiDesc(const MULTIDESCDATA* block, unsigned size) {
  if (!Base() || !own_ || Base() != own_) return 0;
  int n = SubjectCount();
  if (!block || size == 0 || size < 24 || block->Length < 0 || block->Length / 4 < n + 1 ||
      uint64_t(block->Length) + 24 != size)
    return SetMultiPolygon(1, 1);
  if (Flags() & kMetricMulti) return 0;
  if (int64_t(bufsize_) - Length() < int64_t(size) && !GrowFor(size)) return 0;
  std::memcpy(Base() + Length(), block, size);
  SetLength(Length() + size);
  SetFlags(uint16_t(Flags() | kMetricMulti));
  MarkDirty();
  return 1;
}

// Contour frames bucketed on a uniform grid, so that a point meets only the
// contours whose frames can hold it; a frame over many cells is kept
// apart, in a list that every point meets.
struct FrameGrid {
  double x0 = 0, y0 = 0, cx = 1, cy = 1;
  int size = 1;
  std::vector<std::vector<uint32_t>> cells;
  std::vector<uint32_t> wide;

  static constexpr int kWideCells = 16;

  int Cell(double v, double origin, double step) const {
    double c = std::floor((v - origin) / step);
    if (!(c >= 0)) return 0;
    return c >= size ? size - 1 : int(c);
  }

  void Build(const std::vector<DFRAME>& frames) {
    if (frames.empty()) return;
    double x1 = INFINITY, y1 = INFINITY, x2 = -INFINITY, y2 = -INFINITY;
    for (auto& f : frames) {
      if (f.X1 > f.X2) continue;
      x1 = std::min(x1, f.X1), y1 = std::min(y1, f.Y1);
      x2 = std::max(x2, f.X2), y2 = std::max(y2, f.Y2);
    }
    size = std::clamp(int(std::sqrt(double(frames.size()))), 1, 1024);
    if (!(x1 <= x2)) x1 = x2 = y1 = y2 = 0;
    x0 = x1;
    y0 = y1;
    cx = (x2 - x1) / size;
    cy = (y2 - y1) / size;
    if (!(cx > 0) || !std::isfinite(cx)) cx = 1;
    if (!(cy > 0) || !std::isfinite(cy)) cy = 1;
    cells.assign(size_t(size) * size_t(size), {});
    for (size_t b = 0; b < frames.size(); ++b) {
      const DFRAME& f = frames[b];
      if (f.X1 > f.X2) continue;
      int i1 = Cell(f.X1 - 0.001, x0, cx), i2 = Cell(f.X2 + 0.001, x0, cx);
      int j1 = Cell(f.Y1 - 0.001, y0, cy), j2 = Cell(f.Y2 + 0.001, y0, cy);
      if (int64_t(i2 - i1 + 1) * (j2 - j1 + 1) > kWideCells) {
        wide.push_back(uint32_t(b));
        continue;
      }
      for (int i = i1; i <= i2; ++i)
        for (int j = j1; j <= j2; ++j) cells[size_t(i) * size_t(size) + size_t(j)].push_back(uint32_t(b));
    }
  }

  const std::vector<uint32_t>& At(double x, double y) const {
    return cells[size_t(Cell(x, x0, cx)) * size_t(size) + size_t(Cell(y, y0, cy))];
  }
};

// One worker's share of the marking: for each contour of its range, the
// contours that hold it. Each worker reads the shared record through
// editors of its own and writes only the lists of its own range.
struct MultiWorker {
  char* record = nullptr;
  int32_t length = 0;
  int first = 0, last = 0;
  const std::vector<uint32_t>* descs = nullptr;  // descriptor offsets, by subobject
  const std::vector<DFRAME>* frames = nullptr;   // by subobject; empty ones inverted
  const FrameGrid* grid = nullptr;
  std::vector<std::vector<int>>* holders = nullptr;

  // Points of a contour lying on another's boundary tried before the pair
  // is left undecided (not held).
  static constexpr int kBoundaryTries = 8;

  bool Seat(TDataEdit& e, int n) const {
    if (n < 0 || size_t(n) >= descs->size()) return false;
    return e.SeatOn(n, (*descs)[size_t(n)]);
  }

  static bool Within(const DFRAME& a, const DFRAME& b) {
    return a.X1 >= b.X1 - 0.001 && a.X2 <= b.X2 + 0.001 && a.Y1 >= b.Y1 - 0.001 && a.Y2 <= b.Y2 + 0.001;
  }

  // Whether contour j holds contour i (the points editor on i's first
  // point): decided by the first of i's points that is not on j's boundary.
  bool Holds(TDataEdit& points, TDataEdit& contour, int i, int j) const {
    int count = points.CountAt(points.desc_);
    for (int k = 1; k <= count && k <= kBoundaryTries; ++k) {
      if (!points.GoPoint(k)) return false;
      Seat(contour, j);
      int r = contour.Inside(points.XDouble(), points.YDouble(), j);
      if (r != 3 && r != 4) return r == 1;
    }
    return false;
  }

  void Nest() {
    TDataEdit points, contour;
    points.SetBuffer(record, length, 0);
    contour.SetBuffer(record, length, 0);
    const std::vector<DFRAME>& f = *frames;
    for (int i = first; i <= last; ++i) {
      const DFRAME& fi = f[size_t(i)];
      if (fi.X1 > fi.X2 || !Seat(points, i)) continue;
      std::vector<int>& held = (*holders)[size_t(i)];
      auto test = [&](uint32_t b) {
        int j = int(b);
        if (j == i || !Within(fi, f[b])) return;
        Seat(points, i);
        if (Holds(points, contour, i, j)) held.push_back(j);
      };
      for (uint32_t b : grid->At(points.XDouble(), points.YDouble())) test(b);
      for (uint32_t b : grid->wide) test(b);
    }
  }
};

namespace {

// Runs the workers' shares on threads, the caller taking the last share;
// a thread that cannot start passes its share and all after it to the
// caller. Waits for every started thread.
template <class Body>
void RunShares(std::vector<MultiWorker>& shares, Body body) {
  std::vector<std::thread> threads;
  size_t started = 0;
  for (; started + 1 < shares.size(); ++started) {
    try {
      threads.emplace_back(body, &shares[started]);
    } catch (...) {
      break;
    }
  }
  if (started + 1 < shares.size()) {
    // The caller takes over from the first share without a thread.
    shares[started].last = shares.back().last;
    shares.resize(started + 1);
  }
  body(&shares[started]);
  for (auto& t : threads) t.join();
}

}  // namespace

int TDataEdit::BuildMultiMarks(int threads) {
  uint32_t block = MultiOffset();
  if (!block) return 0;
  int n = SubjectCount();
  if (n < 1) return 1;
  int32_t c = Get<int32_t>(Base() + block + 4);
  if (c / 4 < n + 1) return 0;
  for (int i = 1; i <= n; ++i) SetMultiEntry(block, i, 0);
  SetMultiEntry(block, 0, -1);
  std::vector<uint32_t> descs;
  SubjectOffsets(descs);
  if (descs.empty()) return 1;
  n = int(descs.size()) - 1;
  // Frames of the contours with points; an empty contour holds nothing and
  // is held by nothing (its entry stays 0 until its first point comes).
  std::vector<DFRAME> frames(descs.size());
  for (int i = 0; i <= n; ++i) {
    DFRAME& f = frames[size_t(i)];
    if (!SeatOn(i, descs[size_t(i)]) || !SubjectFrame(f, i)) f = DFRAME{1, 1, -1, -1};
  }
  FrameGrid grid;
  grid.Build(frames);
  std::vector<std::vector<int>> holders(descs.size());
  MultiWorker base;
  base.record = Base();
  base.length = int32_t(Length());
  base.descs = &descs;
  base.frames = &frames;
  base.grid = &grid;
  base.holders = &holders;

  // Phase 1, the nesting: the contours that hold each contour. Above 128
  // contours four workers beside the caller take a fifth each.
  std::vector<MultiWorker> shares;
  if (n + 1 <= 128 || threads <= 1) {
    shares.push_back(base);
    shares.back().first = 0;
    shares.back().last = n;
  } else {
    int step = (n + 1) / 5;
    for (int k = 0; k < 4; ++k) {
      shares.push_back(base);
      shares.back().first = k * step;
      shares.back().last = k * step + step - 1;
    }
    shares.push_back(base);
    shares.back().first = 4 * step;
    shares.back().last = n;
  }
  RunShares(shares, [](MultiWorker* w) { w->Nest(); });

  // Phase 2, the marks, in record order: a contour held by an even number
  // of others is outer; one held by an odd number is a hole of the
  // innermost contour that holds it, the holder held by most others (the
  // first of them on a tie).
  for (int i = 1; i <= n; ++i) {
    if (frames[size_t(i)].X1 > frames[size_t(i)].X2) continue;
    const std::vector<int>& held = holders[size_t(i)];
    int innermost = -1;
    for (int j : held)
      if (innermost < 0 || holders[size_t(j)].size() > holders[size_t(innermost)].size() ||
          (holders[size_t(j)].size() == holders[size_t(innermost)].size() && j < innermost))
        innermost = j;
    SetMultiEntry(block, i, NestedMark(i, int(held.size()), innermost));
  }
  desc_ = nullptr;
  FirstPointSubject(0);
  return 1;
}

}  // namespace kst
