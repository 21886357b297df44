// The meetings of the segments of two point chains within a tolerance, the
// search under the crossing engine and the cutting engines: proper
// crossings inside both segments, vertices of either chain lying on the
// other. Every meeting is found once, in the same order whether the second
// chain's segments are found through a grid index or by the plain scan.
#ifndef KST_GEOMETRY_POINTCROSS_SEARCH_H
#define KST_GEOMETRY_POINTCROSS_SEARCH_H

#include <algorithm>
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

// The frames of a chain's segments in runs: leaf j the frame of segments
// 8j+1 .. 8j+8 (points 8j .. 8j+8), each level above the frame of two
// frames of the level below, up to the frame of the whole chain. The
// consecutive segments of a chain lie close together, so a frame far from
// most of the chain is told apart near the top, and the runs it meets come
// out in ascending order. The tree keeps a pointer to the points: they must
// stay in place while it is used (Moved follows a point that changes).
class ChainTree {
 public:
  // False (nothing indexed) when the chain has no segment or a coordinate
  // is not finite.
  bool Build(const std::vector<DOUBLEPOINT>& points);
  // Point i (from 0) has moved to p: the frames holding it grow to take in
  // its new place, so that every answer still holds all it must.
  void Moved(size_t i, const DOUBLEPOINT& p);
  int32_t Segments() const { return segments_; }
  // Frees the buffers when they hold more than `keep` bytes (see
  // SegmentGrid::Release).
  void Release(size_t keep = size_t(1) << 22);
  // The largest magnitude of a coordinate (0 before a build).
  double Magnitude() const { return magnitude_; }
  // For every segment k (from 1, ascending) of chain a, indexed by ta, the
  // segments of this chain whose frames come within `margin` of its own
  // (a superset: some farther ones may be listed), ascending; visit(k,
  // list, count) is called only where there are some, and stops the walk
  // by answering true.
  template <class Visit>
  void ForCandidates(const ChainTree& ta, double margin, Visit&& visit) const;
  // Every pair of segments s1 < s2 - 1 (from 1, not neighbours along the
  // chain) whose frames meet or touch (a superset: some others may come),
  // in ascending order of s1, then of s2; visit(s1, s2) stops the walk by
  // answering true.
  template <class Visit>
  void ForPairs(Visit&& visit) const;

 private:
  struct Box {
    double x1, y1, x2, y2;
  };
  static constexpr int kRun = 8;
  static bool Meet(const Box& a, const Box& b) { return !(a.x1 > b.x2 || b.x1 > a.x2 || a.y1 > b.y2 || b.y1 > a.y2); }
  Box Segment(int32_t s, double margin) const {
    const DOUBLEPOINT &p = (*points_)[size_t(s) - 1], &q = (*points_)[size_t(s)];
    return Box{std::min(p.X, q.X) - margin, std::min(p.Y, q.Y) - margin, std::max(p.X, q.X) + margin,
               std::max(p.Y, q.Y) + margin};
  }
  const Box& Leaf(int32_t j) const { return boxes_[size_t(j)]; }
  // The leaves from `first` on whose frames meet q, ascending, into out.
  void Leaves(const Box& q, int32_t first, std::vector<int32_t>& out) const;
  const Box& Node(int32_t level, int32_t index) const { return boxes_[levels_[size_t(level)] + size_t(index)]; }
  int32_t Count(int32_t level) const { return int32_t(levels_[size_t(level) + 1] - levels_[size_t(level)]); }
  // The pairs of leaves i <= j whose frames meet, but for those whose
  // segments cannot hold a pair of ForPairs (see strict_), into out in no
  // order; false (out cut short) once there would be more than `limit`.
  bool LeafPairs(std::vector<std::pair<int32_t, int32_t>>& out, size_t limit) const;
  bool SelfJoin(int32_t level, int32_t index, std::vector<std::pair<int32_t, int32_t>>& out, size_t limit) const;
  // Node a's leaves all come before node b's.
  bool Join(int32_t la, int32_t a, int32_t lb, int32_t b, std::vector<std::pair<int32_t, int32_t>>& out,
            size_t limit) const;
  const std::vector<DOUBLEPOINT>* points_ = nullptr;
  int32_t segments_ = 0, leaves_ = 0;
  double magnitude_ = 0;
  std::vector<Box> boxes_;       // every level, the leaves first
  std::vector<size_t> levels_;   // the first box of each level, and the end
  // Per run: 1 its points go strictly up in X, 2 down in X, 4 up in Y,
  // 8 down in Y (bits of each that holds).
  std::vector<uint8_t> strict_;
};

template <class Visit>
void ChainTree::ForCandidates(const ChainTree& ta, double margin, Visit&& visit) const {
  if (!segments_ || !ta.segments_) return;
  thread_local std::vector<int32_t> leaves, list;
  for (int32_t i = 0; i < ta.leaves_; ++i) {
    const Box& f = ta.Leaf(i);
    Leaves(Box{f.x1 - margin, f.y1 - margin, f.x2 + margin, f.y2 + margin}, 0, leaves);
    if (leaves.empty()) continue;
    const int32_t last = std::min(ta.segments_, (i + 1) * kRun);
    for (int32_t k = i * kRun + 1; k <= last; ++k) {
      const Box s = ta.Segment(k, margin);
      list.clear();
      for (int32_t j : leaves) {
        if (!Meet(s, Leaf(j))) continue;
        const int32_t end = std::min(segments_, (j + 1) * kRun);
        for (int32_t t = j * kRun + 1; t <= end; ++t)
          if (Meet(s, Segment(t, 0))) list.push_back(t);
      }
      if (!list.empty() && visit(k, list.data(), list.size())) return;
    }
  }
}

template <class Visit>
void ChainTree::ForPairs(Visit&& visit) const {
  thread_local std::vector<std::pair<int32_t, int32_t>> leaves, pairs;
  thread_local std::vector<int32_t> others;
  // The pairs of runs come from one walk of the tree over itself while
  // they are few; where the chain folds over itself so much that they are
  // not, each run asks the tree for those after it, which keeps to memory
  // in proportion to the chain.
  const bool walked = LeafPairs(leaves, size_t(16) * size_t(leaves_) + 64);
  if (walked) std::sort(leaves.begin(), leaves.end());
  // The segment pairs of run i with the runs of others (ascending), in
  // order, then visited: true when the visit stops.
  auto run = [&](int32_t i) {
    pairs.clear();
    const int32_t first = i * kRun + 1, last = std::min(segments_, (i + 1) * kRun);
    for (int32_t j : others) {
      const Box& f = Leaf(j);
      const int32_t end = std::min(segments_, (j + 1) * kRun);
      for (int32_t s1 = first; s1 <= last && s1 + 2 <= end; ++s1) {
        const Box s = Segment(s1, 0);
        if (j != i && !Meet(s, f)) continue;
        for (int32_t t = std::max(j * kRun + 1, s1 + 2); t <= end; ++t)
          if (Meet(s, Segment(t, 0))) pairs.emplace_back(s1, t);
      }
    }
    std::sort(pairs.begin(), pairs.end());
    for (const auto& [s1, s2] : pairs)
      if (visit(s1, s2)) return true;
    return false;
  };
  if (walked) {
    for (size_t at = 0; at < leaves.size();) {
      const int32_t i = leaves[at].first;
      others.clear();
      for (; at < leaves.size() && leaves[at].first == i; ++at) others.push_back(leaves[at].second);
      if (run(i)) return;
    }
    return;
  }
  for (int32_t i = 0; i < leaves_; ++i) {
    Leaves(Leaf(i), i, others);
    if (run(i)) return;
  }
}

// The segments of a chain b near each segment k (from 1) of a chain a, as
// ChainTree::ForCandidates lists them for FindSegmentHits: items[start[k]]
// up to items[start[k + 1]], ascending.
// With `shared` one list, items, serves every segment of a.
struct CandidateLists {
  std::vector<int32_t> start, items;
  bool shared = false;
  // False (nothing listed) when either chain cannot be indexed.
  bool Build(const std::vector<DOUBLEPOINT>& a, const std::vector<DOUBLEPOINT>& b, double tolerance);
  // The segments of b near the frame of a (SegmentsNear) for every segment
  // of a: false (nothing listed) when a coordinate of a is not finite.
  bool BuildShared(const std::vector<DOUBLEPOINT>& a, const std::vector<DOUBLEPOINT>& b, double tolerance);
  size_t Count(int k) const { return shared ? items.size() : size_t(start[size_t(k) + 1] - start[size_t(k)]); }
  const int32_t* List(int k) const { return shared ? items.data() : items.data() + start[size_t(k)]; }
  // Whether segment k of a has a list.
  bool Holds(int k) const { return k >= 1 && (shared || size_t(k) + 1 < start.size()); }
  void Release(size_t keep = size_t(1) << 22);
};

// The meetings of chain a with chain b (each closed when its last point
// repeats its first) within the tolerance, appended to out in the order of
// a's segments.
void FindHits(const std::vector<DOUBLEPOINT>& a, bool closedA, const std::vector<DOUBLEPOINT>& b, bool closedB,
              double tolerance, bool indexed, std::vector<Hit>& out);
// The same for the one segment of a that starts at point k (from 1).
void FindSegmentHits(const std::vector<DOUBLEPOINT>& a, bool closedA, int k, const std::vector<DOUBLEPOINT>& b,
                     bool closedB, double tolerance, SegmentGrid* grid, std::vector<Hit>& out);
// The same among the segments of b listed (ascending, holding at least
// every one whose frame comes within twice the tolerance of the segment's).
void FindSegmentHits(const std::vector<DOUBLEPOINT>& a, bool closedA, int k, const std::vector<DOUBLEPOINT>& b,
                     bool closedB, double tolerance, const int32_t* candidates, size_t count, std::vector<Hit>& out);
// The margin within which ChainTree::ForCandidates lists the segments of
// the chains it indexes for FindSegmentHits: twice the tolerance, with room
// for the rounding of coordinates of their magnitude.
double CandidateMargin(const ChainTree& a, const ChainTree& b, double tolerance);

// The segments of chain b (from 1, ascending) whose frames come within
// twice the tolerance of the frame f (with room for the rounding): every
// segment of b that FindSegmentHits can find for a segment inside f.
void SegmentsNear(const std::vector<DOUBLEPOINT>& b, const DFRAME& f, double tolerance, std::vector<int32_t>& out);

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
  // The same for one ring, without copying it into a list of rings.
  void Build(const std::vector<DOUBLEPOINT>& ring, double tolerance);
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
  void Clear(double tolerance);
  void AddRing(const std::vector<DOUBLEPOINT>& r, double& y1, double& y2, bool& any);
  void Rows(double y1, double y2);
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
