// The meetings of the segments of two point chains within a tolerance, the
// search under the crossing engine and the cutting engines: proper
// crossings inside both segments, vertices of either chain lying on the
// other. Every meeting is found once, in the same order whether the second
// chain's segments are found through a grid index or by the plain scan.
#ifndef KST_GEOMETRY_POINTCROSS_SEARCH_H
#define KST_GEOMETRY_POINTCROSS_SEARCH_H

#include <cstdint>
#include <utility>
#include <vector>

#include "kstdefs.h"

namespace kst::crossing {

// One meeting. Points are numbered from 1 as in a metric. mark: 0 a proper
// crossing inside the segment, 1 inside the segment touched by a vertex of
// the other chain, -v at vertex v. seg is the segment's start point number
// (the vertex itself when mark is negative); t the position along it (0..1).
struct Hit {
  double x, y;
  int32_t segA, markA;
  int32_t segB, markB;
  double tA, tB;
};

// A grid of the segments of a chain: the segments whose frames (widened by
// the tolerance) meet a frame, in ascending order.
class SegmentGrid {
 public:
  void Build(const std::vector<DOUBLEPOINT>& points, double tolerance);
  void Query(double x1, double y1, double x2, double y2, std::vector<int32_t>& out);
  // Frees the buffers when they hold more than `keep` bytes, so that a grid
  // kept between searches does not hold on to the largest one's memory.
  void Release(size_t keep = size_t(1) << 22);
  // Calls visit(s1, s2), s1 < s2, for every pair of segments listed in one
  // cell, and for every segment paired with each one too long to list: all
  // pairs whose widened frames meet, some of them more than once.
  template <class Visit>
  void ForPairs(Visit&& visit) const {
    for (int32_t first : head_)
      for (int32_t i = first; i >= 0; i = next_[size_t(i)])
        for (int32_t j = next_[size_t(i)]; j >= 0; j = next_[size_t(j)]) {
          const int32_t s1 = items_[size_t(i)], s2 = items_[size_t(j)];
          s1 < s2 ? visit(s1, s2) : visit(s2, s1);
        }
    for (int32_t l : long_)
      for (int32_t s = 1; s <= segments_; ++s)
        if (s != l) s < l ? visit(s, l) : visit(l, s);
  }

 private:
  // Square cells of about twice the mean segment length, kept only where a
  // segment lies: a chain fills few of the cells of its frame, so the cells
  // in use sit in an open-addressing table of their keys (row * nx + column),
  // and each one's segments form a list through items_ and next_ from the
  // slot's head_ entry, in descending order (-1 ends a list).
  struct Range {
    int32_t x1, y1, x2, y2;
  };
  static constexpr uint64_t kFree = ~uint64_t(0);
  // The cell of a coordinate, clamped to the grid (last: the last cell's
  // number as a double).
  static int32_t Cell(double c, double last) { return !(c > 0) ? 0 : c >= last ? int32_t(last) : int32_t(c); }
  int32_t CellX(double x) const { return Cell((x - x0_) * inv_, lastX_); }
  int32_t CellY(double y) const { return Cell((y - y0_) * inv_, lastY_); }
  size_t Slot(uint64_t key) const { return size_t((key * 0x9E3779B97F4A7C15ULL) >> shift_); }
  // The table slot of a cell in use, or the table size.
  size_t Find(uint64_t key) const {
    for (size_t at = Slot(key);; at = (at + 1) & (keys_.size() - 1)) {
      if (keys_[at] == key) return at;
      if (keys_[at] == kFree) return keys_.size();
    }
  }
  void TakeRun(size_t slot, std::vector<int32_t>& out);
  double x0_ = 0, y0_ = 0, cell_ = 1, inv_ = 1, lastX_ = 0, lastY_ = 0;
  int32_t nx_ = 0, ny_ = 0, segments_ = 0;
  int shift_ = 60;
  size_t used_ = 0;
  std::vector<uint64_t> keys_;
  std::vector<int32_t> head_, next_, items_;
  std::vector<Range> ranges_;
  // Segments spanning many cells, tested by every query.
  std::vector<int32_t> long_;
  std::vector<uint32_t> stamp_;
  uint32_t epoch_ = 0;
};

// The meetings of chain a with chain b (each closed when its last point
// repeats its first) within the tolerance, appended to out in the order of
// a's segments.
void FindHits(const std::vector<DOUBLEPOINT>& a, bool closedA, const std::vector<DOUBLEPOINT>& b, bool closedB,
              double tolerance, bool indexed, std::vector<Hit>& out);
// The same for the one segment of a that starts at point k (from 1).
void FindSegmentHits(const std::vector<DOUBLEPOINT>& a, bool closedA, int k, const std::vector<DOUBLEPOINT>& b,
                     bool closedB, double tolerance, SegmentGrid* grid, std::vector<Hit>& out);

// Whether a grid of the chain's segments pays for itself: below 33 points
// the plain scan, which finds the same meetings, is faster.
inline bool WorthIndexing(const std::vector<DOUBLEPOINT>& chain) { return chain.size() > 32; }

// The frame of a chain's points (X2 < X1 when it has none).
DFRAME ChainFrame(const std::vector<DOUBLEPOINT>& chain);
// True when the segment p1-p2 can meet nothing within the tolerance of the
// frame: FindSegmentHits then finds nothing for it.
bool SegmentMissesFrame(const DOUBLEPOINT& p1, const DOUBLEPOINT& p2, const DFRAME& frame, double tolerance);

// Distance from p to the segment a-b, with the foot's position t (0..1).
double SegmentDistance(const DOUBLEPOINT& p, const DOUBLEPOINT& a, const DOUBLEPOINT& b, double* t);

// Where a point lies against a set of closed rings that bound a region
// (even-odd rule): 1 inside, 2 outside, 4 within the tolerance of a ring.
class RegionTester {
 public:
  void Build(const std::vector<std::vector<DOUBLEPOINT>>& rings, double tolerance);
  // Frees the buffers when they hold more than `keep` bytes (see
  // SegmentGrid::Release).
  void Release(size_t keep = size_t(1) << 22);
  int Locate(double x, double y) const;
  // The same without the tolerance: 1 inside, 2 outside (even-odd).
  int LocateExact(double x, double y) const;
  // The direction (dx, dy) of the ring segment nearest to the point.
  bool NearestDirection(double x, double y, double* dx, double* dy) const;

 private:
  struct Seg {
    double x1, y1, x2, y2;
  };
  // The first queries scan every segment for those of the point's row; the
  // row lists are built when more come, and give the same segments in the
  // same order.
  static constexpr int kScanQueries = 4;
  void Span(const Seg& s, int& r1, int& r2) const;
  void Index() const;
  bool InRow(const Seg& s, int r) const;
  template <class Visit>
  void ForRow(int r, bool members, Visit&& visit) const;
  std::vector<Seg> segs_;
  mutable std::vector<int32_t> start_, items_;
  mutable bool indexed_ = false;
  mutable int queries_ = 0;
  double y0_ = 0, step_ = 1, tol_ = 0.001;
  int32_t rows_ = 0;
};

}  // namespace kst::crossing

#endif
