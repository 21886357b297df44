// The multipolygon block of a metric: switching it on and off, keeping its
// entries with the subobjects, and computing the marks from the geometry on
// bounded worker threads.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "objects/kst_bytes.h"
#include "objects/kst_dataedit.h"
#include "objects/kst_multimark.h"
#include "platform/kst_system.h"

namespace kst {
namespace {

using objbytes::Get;
using objbytes::Put;

std::atomic<int> gInsideThreadFlag{1};

}  // namespace

void SetMarkingThreadFlag(int on) { gInsideThreadFlag.store(on ? 1 : 0); }

int MarkingProcessorNumber() {
  if (!gInsideThreadFlag.load()) return 1;
  static const int count = [] {
    int n = ProcessorCount();
    return n > 0 ? n : 4;
  }();
  return count;
}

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
  if (Inside(x, y, 0) == 2) {
    SetMultiEntry(block, n, -1);
    int count = SubjectCount();
    for (int i = 0; i <= count; ++i) {
      if (i == n || MultiEntry(i) != -1) continue;
      int r = Inside(x, y, i);
      if (r == 1 || r == 3 || r == 4) SetMultiEntry(block, n, i);
      if (r == 1) break;
    }
  }
  desc_ = desc;
  point_ = keep;
  number_ = number;
  subject_ = subject;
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

// One worker's share of the marking. Each worker reads the shared record
// through editors of its own and writes entries as aligned 32-bit values.
// Outer candidates bucketed by their frames on a uniform grid, so that a
// point meets only the candidates whose frames can hold it.
struct FrameGrid {
  double x0 = 0, y0 = 0, cx = 1, cy = 1;
  int size = 1;
  std::vector<std::vector<uint32_t>> cells;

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
      for (int i = i1; i <= i2; ++i)
        for (int j = j1; j <= j2; ++j) cells[size_t(i) * size_t(size) + size_t(j)].push_back(uint32_t(b));
    }
  }

  const std::vector<uint32_t>& At(double x, double y) const {
    return cells[size_t(Cell(x, x0, cx)) * size_t(size) + size_t(Cell(y, y0, cy))];
  }
};

// One worker's share of the marking. Each worker reads the shared record
// through editors of its own and writes entries as aligned 32-bit values.
struct MultiWorker {
  char* record = nullptr;
  int32_t length = 0;
  uint32_t block = 0;
  int first = 0, last = 0;
  int count = 0;
  const std::vector<uint32_t>* descs = nullptr;  // descriptor offsets, by subobject

  // Phase 1 workers write only the entries of their own ranges and phase 2
  // workers write none (the caller gives the marks), so no entry is ever
  // shared between threads.
  void SetEntry(int i, int32_t value) const { Put<int32_t>(record + block + 8 + 4 * i, value); }

  // Puts an editor on the first point of subobject n without walking the
  // record; false when it has no points.
  bool Seat(TDataEdit& e, int n) const {
    if (n < 0 || size_t(n) >= descs->size()) return false;
    e.subject_ = n;
    e.desc_ = e.Base() + (*descs)[size_t(n)];
    e.point_ = e.desc_ + 4;
    e.number_ = e.CountAt(e.desc_) > 0 ? 1 : 0;
    return e.number_ == 1;
  }

  void Outer() {
    TDataEdit points, contour;
    points.SetBuffer(record, length, 0);
    contour.SetBuffer(record, length, 0);
    for (int i = first; i <= last; ++i) {
      if (!Seat(points, i)) continue;
      Seat(contour, 0);
      if (contour.Inside(points.XDouble(), points.YDouble(), 0) != 1) {
        SetEntry(i, -1);
        ++count;
      }
    }
  }

  // For the outer candidates at positions first, first + step, ... of
  // `outers`: every earlier outer candidate whose contour holds them.
  void Holes(const std::vector<int>& outers, const std::vector<DFRAME>& frames, const FrameGrid& grid, int step,
             std::vector<std::vector<int>>& holders) {
    TDataEdit points, contour;
    points.SetBuffer(record, length, 0);
    contour.SetBuffer(record, length, 0);
    for (size_t a = size_t(first); a < outers.size(); a += size_t(step)) {
      int i = outers[a];
      if (!Seat(points, i)) continue;
      double x = points.XDouble(), y = points.YDouble();
      for (uint32_t b : grid.At(x, y)) {
        if (b >= a) break;
        int j = outers[b];
        const DFRAME& f = frames[b];
        // A first point beyond the candidate's frame cannot be inside it.
        if (x < f.X1 - 0.001 || x > f.X2 + 0.001 || y < f.Y1 - 0.001 || y > f.Y2 + 0.001) continue;
        Seat(contour, j);
        int r = contour.Inside(x, y, j);
        if (r == 3 || r == 4) {
          // On the candidate's boundary: the second point decides.
          if (!points.GoPoint(2)) continue;
          r = contour.Inside(points.XDouble(), points.YDouble(), j);
          points.GoPoint(1);
        }
        if (r == 1) holders[a].push_back(j);
      }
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
  // Descriptor offsets, found in one walk.
  std::vector<uint32_t> descs;
  descs.reserve(size_t(n) + 1);
  for (uint32_t at = 12; descs.size() <= size_t(n);) {
    descs.push_back(at);
    if (descs.size() > size_t(n)) break;
    at = SubjectEnd(at);
    if (!at || at + 4 > Length()) break;
  }
  n = int(descs.size()) - 1;
  MultiWorker base;
  base.descs = &descs;
  base.record = Base();
  base.length = int32_t(Length());
  base.block = block;

  // Phase 1: contours whose first point is not inside the main contour.
  std::vector<MultiWorker> shares;
  if (n + 1 <= 128) {
    shares.push_back(base);
    shares.back().first = 1;
    shares.back().last = n;
  } else {
    int step = (n + 1) / 5;
    for (int k = 0; k < 4; ++k) {
      shares.push_back(base);
      shares.back().first = 1 + k * step;
      shares.back().last = k * step + step;
    }
    shares.push_back(base);
    shares.back().first = 1 + 4 * step;
    shares.back().last = n;
  }
  RunShares(shares, [](MultiWorker* w) { w->Outer(); });
  int outer = 0;
  for (auto& w : shares) outer += w.count;
  if (!outer) return 1;

  // Phase 2: holes of the outer contours that precede them. The workers
  // only find which earlier candidates hold each contour; the marks are
  // then given in record order, so that they do not depend on the number
  // of threads: a contour becomes the hole of the first earlier candidate
  // that holds it and is still outer itself.
  std::vector<int> outers;
  for (int i = 1; i <= n; ++i)
    if (MultiEntry(i) == -1) outers.push_back(i);
  std::vector<DFRAME> frames(outers.size());
  TDataEdit framer;
  framer.SetBuffer(Base(), int(Length()), 0);
  for (size_t a = 0; a < outers.size(); ++a)
    if (!base.Seat(framer, outers[a]) || !framer.SubjectFrame(frames[a], outers[a])) frames[a] = DFRAME{1, 1, -1, -1};
  FrameGrid grid;
  grid.Build(frames);
  std::vector<std::vector<int>> holders(outers.size());
  int t = std::clamp(threads, 1, 7);
  bool parallel = outer > 64 || (outer >= 21 && (n + 1 > 512 || Length() > 65536));
  int shareCount = parallel ? t + 1 : 1;
  shares.assign(size_t(shareCount), base);
  for (int k = 0; k < shareCount; ++k) shares[size_t(k)].first = shares[size_t(k)].last = k;
  RunShares(shares, [&](MultiWorker* w) {
    // A caller that took over other shares runs them one after another.
    for (int k = w->first; k <= w->last; ++k) {
      MultiWorker one = *w;
      one.first = k;
      one.Holes(outers, frames, grid, shareCount, holders);
    }
  });
  for (size_t a = 0; a < outers.size(); ++a) {
    for (int j : holders[a]) {
      if (MultiEntry(j) == -1) {
        SetMultiEntry(block, outers[a], j);
        break;
      }
    }
  }
  desc_ = nullptr;
  FirstPointSubject(0);
  return 1;
}

}  // namespace kst
