// Overlay of two ring-bounded regions and clipping of lines by a region.
#include "geometry/kst_objectcut_overlay.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

#include "geometry/kst_pointcross_search.h"

namespace kst::overlay {

using crossing::Hit;
using crossing::RegionTester;
using crossing::SegmentGrid;

double SignedArea(const Ring& r) {
  if (r.size() < 3) return 0;
  const double x0 = r[0].X, y0 = r[0].Y;
  double s = 0;
  for (size_t i = 0; i + 1 < r.size(); ++i)
    s += (r[i].X - x0) * (r[i + 1].Y - y0) - (r[i + 1].X - x0) * (r[i].Y - y0);
  return s * 0.5;
}

namespace {

bool Same(const DOUBLEPOINT& a, const DOUBLEPOINT& b) { return a.X == b.X && a.Y == b.Y; }

// The first of the longest segments of a chain, as hypot measures them, and
// its length (-1 without a segment). The square of a length screens out the
// segments clearly shorter than the longest so far, which hypot would never
// pick: only the near-ties are measured.
size_t LongestSegmentMeasured(const DOUBLEPOINT* c, size_t count, double* length) {
  size_t best = 0;
  double len = -1, square = -1;
  for (size_t k = 0; k + 1 < count; ++k) {
    const double dx = c[k + 1].X - c[k].X, dy = c[k + 1].Y - c[k].Y;
    const double q = dx * dx + dy * dy;
    if (square < 1e300 && q < square * (1 - 1e-9)) continue;
    const double l = std::hypot(dx, dy);
    if (l > len) len = l, best = k, square = q;
  }
  *length = len;
  return best;
}

// The same with hypot asked only where the squares cannot tell: a square
// more than 1e-9 above the longest's means a longer hypot too (both are
// within an ulp or two of the true values), so only near-ties and the
// length asked for are measured. Squares out of the normal range (where
// they lose that accuracy) take the measured walk.
size_t LongestSegment(const DOUBLEPOINT* c, size_t count, double* length) {
  size_t best = 0;
  double square = -1, len = -1;  // len: the best's hypot, -1 not yet measured
  auto measure = [&](size_t k) { return std::hypot(c[k + 1].X - c[k].X, c[k + 1].Y - c[k].Y); };
  for (size_t k = 0; k + 1 < count; ++k) {
    const double dx = c[k + 1].X - c[k].X, dy = c[k + 1].Y - c[k].Y;
    const double q = dx * dx + dy * dy;
    if (!(q >= 1e-290 && q <= 1e290)) return LongestSegmentMeasured(c, count, length);
    if (square < 0 || q > square * (1 + 1e-9)) {
      best = k, square = q, len = -1;
      continue;
    }
    if (q < square * (1 - 1e-9)) continue;
    if (len < 0) len = measure(best);
    const double l = std::hypot(dx, dy);
    if (l > len) len = l, best = k, square = q;
  }
  if (length) *length = square < 0 ? -1 : len >= 0 ? len : measure(best);
  return best;
}

// A ring without repeated consecutive points, closed; empty when fewer than
// three distinct points remain.
void Normalize(const Ring& in, bool ccw, Ring& r) {
  r.resize(in.size() + 1);
  size_t n = 0;
  for (const DOUBLEPOINT& p : in)
    if (std::isfinite(p.X) && std::isfinite(p.Y) && (n == 0 || !Same(r[n - 1], p))) r[n++] = p;
  while (n > 1 && Same(r[0], r[n - 1])) --n;
  if (n < 3) {
    r.clear();
    return;
  }
  r[n] = r[0];
  r.resize(n + 1);
  if ((SignedArea(r) > 0) != ccw) std::reverse(r.begin(), r.end());
}

// The rings of a region oriented by their nesting (the even-odd rule the
// testers apply): a ring inside an even number of others bounds a shell and
// runs counter-clockwise, one inside an odd number bounds a hole and runs
// clockwise. Ring 0 is the outer contour; the separate polygons of a
// multipolygon, and islands in holes, become shells of their own. Empty when
// ring 0 is degenerate.
// Into out, whose rings lend their buffers.
void Region(const std::vector<Ring>& rings, std::vector<Ring>& out) {
  size_t used = 0;
  for (size_t i = 0; i < rings.size(); ++i) {
    if (out.size() <= used) out.emplace_back();
    Normalize(rings[i], i == 0, out[used]);
    if (out[used].empty()) {
      if (i == 0) {
        out.clear();
        return;
      }
      continue;
    }
    ++used;
  }
  out.resize(used);
  if (out.size() < 2) return;
  for (size_t i = 1; i < out.size(); ++i)
    if (SignedArea(out[i]) < 0) std::reverse(out[i].begin(), out[i].end());
  RegionTester all;
  all.Build(out, 0);
  for (size_t i = 1; i < out.size(); ++i) {
    // A point just left of (inside) the ring's longest side lies inside the
    // ring itself and in every ring around it.
    const Ring& r = out[i];
    double len = -1;
    const size_t best = LongestSegment(r.data(), r.size(), &len);
    if (len <= 0) continue;
    const double dx = (r[best + 1].X - r[best].X) / len, dy = (r[best + 1].Y - r[best].Y) / len;
    const double shift = std::min(0.25 * len, 1e-5 + 1e-9 * (std::fabs(r[best].X) + std::fabs(r[best].Y)));
    const double x = (r[best].X + r[best + 1].X) * 0.5 - dy * shift, y = (r[best].Y + r[best + 1].Y) * 0.5 + dx * shift;
    if (all.LocateExact(x, y) != 1) std::reverse(out[i].begin(), out[i].end());
  }
}

std::vector<Ring> Region(const std::vector<Ring>& rings) {
  std::vector<Ring> out;
  Region(rings, out);
  return out;
}

struct Split {
  int seg;  // from 1
  double t;
  DOUBLEPOINT p;
};

// One ring with the meeting points it gets from the other region.
struct Marked {
  Ring points;                 // closed
  std::vector<char> node;      // per point: a meeting point
  std::vector<Split> splits;   // inside segments
};

// The points of a marked ring with its splits in place and node flags, not
// closed, consecutive repeats merged.
void Expand(const Marked& m, std::vector<DOUBLEPOINT>& pts, std::vector<char>& node) {
  thread_local std::vector<Split> s;
  s.assign(m.splits.begin(), m.splits.end());
  std::sort(s.begin(), s.end(), [](const Split& a, const Split& b) { return a.seg != b.seg ? a.seg < b.seg : a.t < b.t; });
  pts.resize(m.points.size() + m.splits.size());
  node.resize(pts.size());
  size_t used = 0;
  auto push = [&](const DOUBLEPOINT& p, bool isNode) {
    if (used && Same(pts[used - 1], p)) {
      node[used - 1] = char(node[used - 1] || isNode);
      return;
    }
    pts[used] = p;
    node[used++] = char(isNode);
  };
  size_t k = 0;
  const int n = int(m.points.size());
  for (int v = 1; v < n; ++v) {
    push(m.points[size_t(v) - 1], m.node[size_t(v) - 1] != 0);
    while (k < s.size() && s[k].seg == v) push(s[k++].p, true);
  }
  while (used > 1 && Same(pts[0], pts[used - 1])) {
    node[0] = char(node[0] || node[used - 1]);
    --used;
  }
  pts.resize(used);
  node.resize(used);
}

// An edge of the graph: the points store[begin, end) from node `from` to
// node `to`; next: the next edge out of the same node, in the order added
// (-1 after the last).
struct Edge {
  int32_t from, to;
  size_t begin, end;
  bool used;
  int tag;
  int32_t next;
};

// The kept stretches: edges between meeting points and whole rings with no
// meeting point (loops), their points in one store. The nodes are the
// distinct end points (equal coordinates, +0 and -0 alike, are one node),
// found through an open-addressing table. Kept between overlays (one per
// thread, the overlays never nest): Clear keeps the buffers.
struct Graph {
  std::vector<DOUBLEPOINT> store;
  std::vector<Edge> edges;
  std::vector<std::pair<size_t, size_t>> loops;
  std::vector<DOUBLEPOINT> nodes;
  std::vector<int32_t> firstOut, lastOut;
  std::vector<int32_t> slots;  // node + 1, 0 free

  void Clear() {
    store.clear();
    edges.clear();
    loops.clear();
    nodes.clear();
    firstOut.clear();
    lastOut.clear();
    std::fill(slots.begin(), slots.end(), 0);
  }
  // Frees the buffers when they hold more than about a million points.
  void Release() {
    if (store.capacity() > (size_t(1) << 20) || slots.size() > (size_t(1) << 20)) *this = Graph();
  }
  static size_t Hash(const DOUBLEPOINT& p) {
    // +0 and -0 hash alike, as they compare equal.
    const double x = p.X == 0 ? 0.0 : p.X, y = p.Y == 0 ? 0.0 : p.Y;
    uint64_t a, b;
    std::memcpy(&a, &x, sizeof a);
    std::memcpy(&b, &y, sizeof b);
    return size_t((a * 0x9E3779B97F4A7C15ULL) ^ ((b + 0x632BE59BD9B4E019ULL) * 0xC2B2AE3D27D4EB4FULL)) ^
           size_t(a >> 29) ^ size_t(b >> 31);
  }
  void Grow() {
    std::vector<int32_t> wider(std::max<size_t>(64, slots.size() * 2), 0);
    const size_t mask = wider.size() - 1;
    for (size_t i = 0; i < nodes.size(); ++i) {
      size_t at = Hash(nodes[i]) & mask;
      while (wider[at]) at = (at + 1) & mask;
      wider[at] = int32_t(i) + 1;
    }
    slots.swap(wider);
  }
  int32_t Node(const DOUBLEPOINT& p) {
    if ((nodes.size() + 1) * 2 > slots.size()) Grow();
    const size_t mask = slots.size() - 1;
    size_t at = Hash(p) & mask;
    for (; slots[at]; at = (at + 1) & mask) {
      const DOUBLEPOINT& q = nodes[size_t(slots[at]) - 1];
      if (q.X == p.X && q.Y == p.Y) return slots[at] - 1;
    }
    nodes.push_back(p);
    firstOut.push_back(-1);
    lastOut.push_back(-1);
    slots[at] = int32_t(nodes.size());
    return int32_t(nodes.size()) - 1;
  }
  // The points appended to the store (reversed on request): their first.
  size_t Put(const DOUBLEPOINT* pts, size_t count, bool reverse) {
    const size_t begin = store.size();
    if (reverse)
      for (size_t i = count; i-- > 0;) store.push_back(pts[i]);
    else
      store.insert(store.end(), pts, pts + count);
    return begin;
  }
  void Add(const DOUBLEPOINT* pts, size_t count, bool reverse, int tag = 0) {
    const size_t begin = Put(pts, count, reverse), end = store.size();
    const int32_t from = Node(store[begin]), to = Node(store[end - 1]);
    const int32_t id = int32_t(edges.size());
    edges.push_back(Edge{from, to, begin, end, false, tag, -1});
    if (lastOut[size_t(from)] < 0)
      firstOut[size_t(from)] = id;
    else
      edges[size_t(lastOut[size_t(from)])].next = id;
    lastOut[size_t(from)] = id;
  }
  void Loop(const DOUBLEPOINT* pts, size_t count, bool reverse) {
    const size_t begin = Put(pts, count, reverse);
    loops.emplace_back(begin, store.size());
  }
};

Graph& GraphScratch() {
  thread_local Graph g;
  g.Clear();
  return g;
}

// Where a stretch lies against a region: 1 inside, 2 outside, 4 along its
// boundary. A stretch near the boundary counts as along it only when it runs
// parallel to the nearest boundary segment; one that merely comes close
// (a sliver between two crossings) is placed exactly.
int Place(const RegionTester& t, const DOUBLEPOINT& mid, double dx, double dy, double* bx, double* by) {
  const int place = t.Locate(mid.X, mid.Y);
  if (place != 4) return place;
  if (!t.NearestDirection(mid.X, mid.Y, bx, by)) return place;
  const double la = std::hypot(dx, dy), lb = std::hypot(*bx, *by);
  if (la > 0 && lb > 0 && std::fabs(dx * *by - dy * *bx) / (la * lb) > 0.01) return t.LocateExact(mid.X, mid.Y);
  return 4;
}

// A point well inside a stretch: the middle of its longest segment, with
// that segment's direction.
void TestPoint(const DOUBLEPOINT* c, size_t count, DOUBLEPOINT& mid, double& dx, double& dy) {
  const size_t best = LongestSegment(c, count, nullptr);
  mid = DOUBLEPOINT{(c[best].X + c[best + 1].X) * 0.5, (c[best].Y + c[best + 1].Y) * 0.5};
  dx = c[best + 1].X - c[best].X;
  dy = c[best + 1].Y - c[best].Y;
}

void TestPoint(const Ring& c, DOUBLEPOINT& mid, double& dx, double& dy) { TestPoint(c.data(), c.size(), mid, dx, dy); }

// The stretches of a marked ring in one buffer: the ring from a meeting
// point round to it again, stretch i running from points[starts[i]] up to
// points[starts[i + 1]] (both ends belong to it). Kept between calls (one
// per thread; its users never nest).
struct StretchList {
  std::vector<DOUBLEPOINT> pts;  // the ring expanded (see Expand)
  std::vector<char> node;
  std::vector<DOUBLEPOINT> points;
  std::vector<size_t> starts;
  bool loop = false;

  size_t Count() const { return starts.empty() ? 0 : starts.size() - 1; }
  const DOUBLEPOINT* Begin(size_t i) const { return points.data() + starts[i]; }
  size_t Size(size_t i) const { return starts[i + 1] - starts[i] + 1; }
  void Release() {
    if (pts.capacity() > (size_t(1) << 20) || points.capacity() > (size_t(1) << 20)) *this = StretchList();
  }
};

StretchList& StretchScratch() {
  thread_local StretchList list;
  return list;
}

// This thread's graph and stretch list for one overlay, trimmed back when
// it ends.
struct ScratchGraph {
  Graph& g = GraphScratch();
  StretchList& list = StretchScratch();
  ~ScratchGraph() {
    g.Release();
    list.Release();
  }
};

// The stretches of a marked ring between its meeting points into out; a
// ring without any is one closed stretch (loop set).
void Stretches(const Marked& m, StretchList& out) {
  std::vector<DOUBLEPOINT>& pts = out.pts;
  std::vector<char>& node = out.node;
  Expand(m, pts, node);
  out.points.clear();
  out.starts.clear();
  out.loop = false;
  if (pts.size() < 3) return;
  size_t first = 0;
  while (first < pts.size() && !node[first]) ++first;
  // The ring from its first meeting point (or its first point when it has
  // none, a loop) round to that point again.
  const size_t n = pts.size(), from = first == n ? 0 : first;
  out.points.resize(n + 1);
  std::copy(pts.begin() + long(from), pts.end(), out.points.begin());
  std::copy(pts.begin(), pts.begin() + long(from), out.points.begin() + long(n - from));
  out.points[n] = pts[from];
  out.starts.push_back(0);
  if (first == n) {
    out.loop = true;
  } else {
    for (size_t j = 1; j < n; ++j)
      if (node[from + j < n ? from + j : from + j - n]) out.starts.push_back(j);
  }
  out.starts.push_back(n);
}

// Records the meetings of a's segment hits with ring mb: the nodes and
// splits of both, b's vertices snapped onto the meeting points (the snapped
// vertices are given to moved, from 0).
template <class Moved>
void Record(const std::vector<Hit>& hits, Marked& ma, Marked& mb, Moved&& moved) {
  for (const Hit& h : hits) {
    const DOUBLEPOINT p{h.x, h.y};
    if (h.markA < 0)
      ma.node[size_t(-h.markA) - 1] = 1;
    else
      ma.splits.push_back(Split{h.segA, h.tA, p});
    if (h.markB < 0) {
      const size_t w = size_t(-h.markB) - 1;
      mb.node[w] = 1;
      mb.points[w] = p;
      moved(w);
      if (w == 0) mb.points.back() = p, moved(mb.points.size() - 1);
    } else {
      mb.splits.push_back(Split{h.segB, h.tB, p});
    }
  }
}

void MarkHits(std::vector<Marked>& a, std::vector<Marked>& b, double tol, bool indexed) {
  // Kept between overlays (one per thread, this function never nests).
  thread_local std::vector<Hit> hits;
  thread_local SegmentGrid grid;
  thread_local std::vector<crossing::ChainTree> trees;
  thread_local crossing::ChainTree tb;
  // The frames of a's rings (their points stay as they are here), and the
  // trees of their segments, built when first needed.
  thread_local std::vector<DFRAME> frames;
  frames.clear();
  for (const Marked& ma : a) frames.push_back(crossing::ChainFrame(ma.points));
  if (trees.size() < a.size()) trees.resize(a.size());
  thread_local std::vector<signed char> treed;  // 1 built, -1 not indexable
  treed.assign(a.size(), 0);
  thread_local std::vector<int32_t> near, mine;
  thread_local std::vector<DFRAME> boxes;  // the frames of the segments near
  for (Marked& mb : b) {
    // The tree of b's segments follows its snapped points; where it cannot
    // be built (a coordinate not finite) the grid serves. Short rings are
    // scanned whole.
    const bool useGrid = indexed && crossing::WorthIndexing(mb.points);
    int built = 0;  // 1 tree, 2 grid
    // Segments of a far from the ring meet nothing of it (the frame of its
    // points as snapped so far, taken again after each snap).
    DFRAME frame = crossing::ChainFrame(mb.points);
    for (size_t i = 0; i < a.size(); ++i) {
      Marked& ma = a[i];
      // A ring whose frame misses this one's has no segment that meets it.
      const DFRAME& fa = frames[i];
      if (fa.X2 < fa.X1 || crossing::SegmentMissesFrame(DOUBLEPOINT{fa.X1, fa.Y1}, DOUBLEPOINT{fa.X2, fa.Y2}, frame, tol))
        continue;
      if (useGrid && !built) built = tb.Build(mb.points) ? 1 : (grid.Build(mb.points, tol), 2);
      if (built == 1 && !treed[i]) treed[i] = trees[i].Build(ma.points) ? 1 : -1;
      hits.clear();
      if (built == 1 && treed[i] == 1) {
        // Only the segments of a with segments of b near them are searched.
        tb.ForCandidates(trees[i], crossing::CandidateMargin(trees[i], tb, tol),
                         [&](int32_t k, const int32_t* list, size_t count) {
                           crossing::FindSegmentHits(ma.points, true, k, mb.points, true, tol, list, count, hits);
                           return false;
                         });
      } else {
        SegmentGrid* g = built == 2 ? &grid : nullptr;
        if (built == 1) {
          // a's ring cannot be indexed: b's grid serves it.
          grid.Build(mb.points, tol);
          g = &grid;
        }
        // A short ring, indexed: its segments near a's ring are scanned
        // (a's points are all finite here).
        const bool short_ = indexed && !useGrid;
        if (short_) {
          crossing::SegmentsNear(mb.points, fa, tol, near);
          boxes.clear();
          for (const int32_t t : near) {
            const DOUBLEPOINT &u = mb.points[size_t(t) - 1], &v = mb.points[size_t(t)];
            boxes.push_back(DFRAME{std::min(u.X, v.X), std::min(u.Y, v.Y), std::max(u.X, v.X), std::max(u.Y, v.Y)});
          }
        }
        for (int k = 1; k < int(ma.points.size()); ++k) {
          const DOUBLEPOINT &p = ma.points[size_t(k) - 1], &q = ma.points[size_t(k)];
          if (crossing::SegmentMissesFrame(p, q, frame, tol)) continue;
          if (short_) {
            // Of those, the segments whose frames come within twice the
            // tolerance of this one's (with room for the rounding): the
            // search rejects every other one itself.
            const double big = std::max({std::fabs(p.X), std::fabs(p.Y), std::fabs(q.X), std::fabs(q.Y)});
            const double m = 2 * std::max(tol, 0.0) + 1e-12 * (1 + big);
            const double x1 = std::min(p.X, q.X) - m, x2 = std::max(p.X, q.X) + m;
            const double y1 = std::min(p.Y, q.Y) - m, y2 = std::max(p.Y, q.Y) + m;
            mine.clear();
            for (size_t j = 0; j < near.size(); ++j) {
              const DFRAME& f = boxes[j];
              if (!(f.X2 < x1 || f.X1 > x2 || f.Y2 < y1 || f.Y1 > y2)) mine.push_back(near[j]);
            }
            if (!mine.empty())
              crossing::FindSegmentHits(ma.points, true, k, mb.points, true, tol, mine.data(), mine.size(), hits);
          } else
            crossing::FindSegmentHits(ma.points, true, k, mb.points, true, tol, useGrid ? g : nullptr, hits);
        }
      }
      bool snapped = false;
      Record(hits, ma, mb, [&](size_t w) {
        snapped = true;
        if (built == 1) tb.Moved(w, mb.points[w]);
      });
      if (snapped) frame = crossing::ChainFrame(mb.points);
    }
  }
  grid.Release();
  if (trees.size() > 64) std::vector<crossing::ChainTree>().swap(trees);
  if (hits.capacity() > (size_t(1) << 16)) std::vector<Hit>().swap(hits);
  if (frames.capacity() > 4096) std::vector<DFRAME>().swap(frames), std::vector<signed char>().swap(treed);
}

// The same into out, the region's rings swapped with out's points (so
// that the buffers of both are reused).
void MarkedRings(std::vector<Ring>& region, std::vector<Marked>& out) {
  out.resize(region.size());
  for (size_t i = 0; i < region.size(); ++i) {
    out[i].points.swap(region[i]);
    out[i].node.assign(out[i].points.size(), 0);
    out[i].splits.clear();
  }
}

std::vector<Marked> MarkedRings(std::vector<Ring> region) {
  std::vector<Marked> out;
  out.reserve(region.size());
  for (Ring& r : region) {
    const size_t n = r.size();
    out.push_back(Marked{std::move(r), std::vector<char>(n, 0), {}});
  }
  return out;
}

// Links the edges into rings, keeping the region on the left: at a meeting
// point the walk takes the first edge clockwise from the way back. Each
// ring goes to take(ring, tag) as it comes (the whole loops first, tag 0;
// a ring's tag is the first edge tag met along it); once take answers true
// the linking ends there. A walk that cannot close drops its ring.
template <class Take>
void Link(Graph& g, Take&& take) {
  thread_local Ring ring;
  for (const auto& [begin, end] : g.loops) {
    ring.assign(g.store.begin() + long(begin), g.store.begin() + long(end));
    if (take(ring, 0)) return;
  }
  for (size_t s = 0; s < g.edges.size(); ++s) {
    if (g.edges[s].used) continue;
    g.edges[s].used = true;
    int tag = g.edges[s].tag;
    ring.assign(g.store.begin() + long(g.edges[s].begin), g.store.begin() + long(g.edges[s].end));
    const int32_t start = g.edges[s].from;
    int32_t at = g.edges[s].to;
    bool ok = true;
    for (size_t guard = 0; at != start; ++guard) {
      if (guard > g.edges.size()) {
        ok = false;
        break;
      }
      const DOUBLEPOINT here = ring.back();
      const DOUBLEPOINT& prev = ring[ring.size() - 2];
      const double back = std::atan2(prev.Y - here.Y, prev.X - here.X);
      int32_t pick = -1;
      double best = 10;
      for (int32_t e = g.firstOut[size_t(at)]; e >= 0; e = g.edges[size_t(e)].next) {
        if (g.edges[size_t(e)].used) continue;
        const DOUBLEPOINT& nx = g.store[g.edges[size_t(e)].begin + 1];
        double cw = back - std::atan2(nx.Y - here.Y, nx.X - here.X);
        while (cw <= 0) cw += 2 * M_PI;
        while (cw > 2 * M_PI) cw -= 2 * M_PI;
        if (cw < best) best = cw, pick = e;
      }
      if (pick < 0) {
        ok = false;
        break;
      }
      Edge& e = g.edges[size_t(pick)];
      e.used = true;
      if (!tag) tag = e.tag;
      ring.insert(ring.end(), g.store.begin() + long(e.begin) + 1, g.store.begin() + long(e.end));
      at = e.to;
    }
    if (ok && take(ring, tag)) return;
  }
}

// Every ring of the linking, with its tag on request.
std::vector<Ring> Link(Graph& g, std::vector<int>* tags = nullptr) {
  std::vector<Ring> rings;
  if (tags) tags->clear();
  Link(g, [&](const Ring& r, int tag) {
    rings.push_back(r);
    if (tags) tags->push_back(tag);
    return false;
  });
  return rings;
}

// Removes repeated points and spikes (a vertex whose neighbours coincide).
void CleanInPlace(Ring& out) {
  size_t kept = 0;
  for (size_t i = 0; i < out.size(); ++i)
    if (kept == 0 || !Same(out[kept - 1], out[i])) out[kept++] = out[i];
  out.resize(kept);
  if (out.size() > 1 && Same(out.front(), out.back())) out.pop_back();
  for (bool changed = true; changed && out.size() >= 3;) {
    changed = false;
    const size_t m = out.size();
    for (size_t i = 0; i < m; ++i) {
      const size_t p = i == 0 ? m - 1 : i - 1, n = i + 1 == m ? 0 : i + 1;
      if (Same(out[p], out[n])) {
        const size_t hi = std::max(i, n), lo = std::min(i, n);
        out.erase(out.begin() + long(hi));
        out.erase(out.begin() + long(lo));
        changed = true;
        break;
      }
    }
  }
  if (out.size() < 3) {
    out.clear();
    return;
  }
  out.push_back(out.front());
}

Ring Clean(Ring out) {
  CleanInPlace(out);
  return out;
}

// Whether a ring becomes a shell of the assembly: once cleaned it keeps
// three points and runs counter-clockwise round more than the square of the
// tolerance.
bool IsShell(const Ring& ring, double tol) {
  // A closed ring without repeated points or spikes is its own cleaned form.
  const size_t n = ring.size();
  bool plain = n >= 4 && Same(ring.front(), ring.back());
  for (size_t i = 0; plain && i + 1 < n; ++i) plain = !Same(ring[i], ring[i + 1]);
  for (size_t i = 0, m = n - 1; plain && i < m; ++i) plain = !Same(ring[i == 0 ? m - 1 : i - 1], ring[i + 1 == m ? 0 : i + 1]);
  if (plain) {
    const double a = SignedArea(ring);
    return std::fabs(a) > tol * tol && a > 0;
  }
  thread_local Ring r;
  r.assign(ring.begin(), ring.end());
  CleanInPlace(r);
  if (r.empty()) return false;
  const double a = SignedArea(r);
  return std::fabs(a) > tol * tol && a > 0;
}

std::vector<Polygon> Assemble(std::vector<Ring> rings, double tol, const std::vector<int>* tags = nullptr,
                              std::vector<int>* shellTags = nullptr) {
  std::vector<Polygon> shells;
  std::vector<Ring> holes;
  const double tiny = tol * tol;
  if (shellTags) shellTags->clear();
  for (size_t i = 0; i < rings.size(); ++i) {
    Ring r = Clean(std::move(rings[i]));
    if (r.empty()) continue;
    const double a = SignedArea(r);
    if (std::fabs(a) <= tiny) continue;
    if (a > 0) {
      shells.push_back(Polygon{std::move(r), {}});
      if (shellTags) shellTags->push_back(tags && i < tags->size() ? (*tags)[i] : 0);
    } else {
      holes.push_back(std::move(r));
    }
  }
  if (holes.empty()) return shells;
  std::vector<std::unique_ptr<RegionTester>> testers;
  std::vector<double> areas;
  for (const Polygon& s : shells) {
    testers.push_back(std::make_unique<RegionTester>());
    testers.back()->Build({s.shell}, tol);
    areas.push_back(SignedArea(s.shell));
  }
  std::vector<DFRAME> frames;
  for (const Polygon& s : shells) frames.push_back(crossing::ChainFrame(s.shell));
  for (Ring& h : holes) {
    int owner = -1;
    for (size_t i = 0; i < shells.size(); ++i) {
      // A first point beyond the shell's frame is outside it: the test
      // below would answer 2 there.
      const DFRAME& f = frames[i];
      const double margin = 2 * tol;
      if (h[0].X < f.X1 - margin || h[0].X > f.X2 + margin || h[0].Y < f.Y1 - margin || h[0].Y > f.Y2 + margin)
        continue;
      int place = 4;
      for (size_t k = 0; k + 1 < h.size() && place == 4; ++k) {
        place = testers[i]->Locate(h[k].X, h[k].Y);
        if (place == 4) place = testers[i]->Locate((h[k].X + h[k + 1].X) / 2, (h[k].Y + h[k + 1].Y) / 2);
      }
      if (place == 1 && (owner < 0 || areas[i] < areas[size_t(owner)])) owner = int(i);
    }
    if (owner >= 0) shells[size_t(owner)].holes.push_back(std::move(h));
  }
  return shells;
}

// The places where an open line meets itself, as meeting points of its
// own: proper crossings of two segments that are not neighbours (a split of
// each at the one crossing point), and vertices within the tolerance of
// another segment (a node at the vertex, that segment split at the vertex
// itself) or of another vertex (both nodes), so that the stretches on
// either side bound their own faces.
void SelfCrossings(std::vector<DOUBLEPOINT>& l, double tol, std::vector<char>& node, std::vector<Split>& splits) {
  const int n = int(l.size());
  if (n < 4) return;
  std::vector<DFRAME> frames(size_t(n) - 1);
  for (int i = 0; i + 1 < n; ++i)
    frames[size_t(i)] = {std::min(l[size_t(i)].X, l[size_t(i) + 1].X) - tol, std::min(l[size_t(i)].Y, l[size_t(i) + 1].Y) - tol,
                         std::max(l[size_t(i)].X, l[size_t(i) + 1].X) + tol, std::max(l[size_t(i)].Y, l[size_t(i) + 1].Y) + tol};
  auto meet = [&](int i, int j) {
    const DFRAME &a = frames[size_t(i)], &b = frames[size_t(j)];
    return !(a.X1 > b.X2 || b.X1 > a.X2 || a.Y1 > b.Y2 || b.Y1 > a.Y2);
  };
  // A vertex k on segment s (not one of its own): the segment is split at
  // the vertex.
  auto vertexOn = [&](int k, int s) {
    if (k == s || k == s + 1) return;
    const DOUBLEPOINT &p = l[size_t(k)], &a = l[size_t(s)], &b = l[size_t(s) + 1];
    double t = 0;
    if (crossing::SegmentDistance(p, a, b, &t) > tol) return;
    node[size_t(k)] = 1;
    if (Same(p, a) || std::hypot(p.X - a.X, p.Y - a.Y) <= tol) {
      node[size_t(s)] = 1;
      l[size_t(s)] = p;
    } else if (Same(p, b) || std::hypot(p.X - b.X, p.Y - b.Y) <= tol) {
      node[size_t(s) + 1] = 1;
      l[size_t(s) + 1] = p;
    } else {
      splits.push_back(Split{s + 1, t, p});
    }
  };
  for (int i = 0; i + 1 < n; ++i)
    for (int j = i + 2; j + 1 < n; ++j) {
      if (!meet(i, j)) continue;
      const DOUBLEPOINT &a = l[size_t(i)], &b = l[size_t(i) + 1], &c = l[size_t(j)], &d = l[size_t(j) + 1];
      const double rx = b.X - a.X, ry = b.Y - a.Y, sx = d.X - c.X, sy = d.Y - c.Y;
      const double den = rx * sy - ry * sx;
      const size_t before = splits.size();
      vertexOn(i, j), vertexOn(i + 1, j), vertexOn(j, i), vertexOn(j + 1, i);
      if (splits.size() != before || den == 0) continue;
      const double t = ((c.X - a.X) * sy - (c.Y - a.Y) * sx) / den, u = ((c.X - a.X) * ry - (c.Y - a.Y) * rx) / den;
      if (t <= 0 || t >= 1 || u <= 0 || u >= 1) continue;
      const DOUBLEPOINT p{a.X + t * rx, a.Y + t * ry};
      splits.push_back(Split{i + 1, t, p});
      splits.push_back(Split{j + 1, u, p});
    }
}

}  // namespace

int ShellCount(const std::vector<Ring>& rings) {
  int shells = 0;
  for (const Ring& r : Region(rings)) shells += SignedArea(r) > 0;
  return shells;
}

namespace {

// The rings of an overlay before their assembly: a region alone where the
// other is empty (returned, linked set false), else the rings linked from
// the kept stretches, handed to take as Link does.
template <class Take>
std::vector<Ring> OverlayRings(const std::vector<Ring>& ra, const std::vector<Ring>& rb, Operation op, double tol,
                               bool indexed, bool* linked, Take&& take) {
  *linked = false;
  // The regions and their marked rings keep their buffers between overlays
  // (one set per thread, the overlays never nest).
  struct Scratch {
    std::vector<Ring> a, b;
    std::vector<Marked> ma, mb;
  };
  thread_local Scratch scratch;
  struct TrimScratch {
    ~TrimScratch() {
      size_t points = 0;
      for (const Marked& m : scratch.ma) points += m.points.capacity() + m.splits.capacity();
      for (const Marked& m : scratch.mb) points += m.points.capacity() + m.splits.capacity();
      for (const Ring& r : scratch.a) points += r.capacity();
      for (const Ring& r : scratch.b) points += r.capacity();
      if (points > (size_t(1) << 20) || scratch.ma.size() + scratch.mb.size() > 4096) scratch = Scratch();
    }
  } trimScratch;
  std::vector<Ring>&a = scratch.a, &b = scratch.b;
  Region(ra, a);
  Region(rb, b);
  if (a.empty()) {
    if (op == kUnion) return b;
    return {};
  }
  if (b.empty()) {
    if (op == kIntersection) return {};
    return a;
  }
  *linked = true;
  // The meetings move none of a's points. The testers keep their buffers
  // between overlays (one pair per thread, the overlay never nests).
  thread_local RegionTester ta, tb;
  struct Trim {
    ~Trim() {
      ta.Release();
      tb.Release();
    }
  } trim;
  ta.Build(a, tol);
  std::vector<Marked>&ma = scratch.ma, &mb = scratch.mb;
  MarkedRings(a, ma);
  MarkedRings(b, mb);
  MarkHits(ma, mb, tol, indexed);
  // b's rings as snapped to the meeting points, lent to the tester.
  std::vector<Ring> snappedB(mb.size());
  for (size_t i = 0; i < mb.size(); ++i) snappedB[i].swap(mb[i].points);
  tb.Build(snappedB, tol);
  for (size_t i = 0; i < mb.size(); ++i) snappedB[i].swap(mb[i].points);
  const ScratchGraph scratchGraph;
  Graph& g = scratchGraph.g;
  StretchList& list = scratchGraph.list;
  // Stretches of a against b.
  for (const Marked& m : ma) {
    Stretches(m, list);
    for (size_t i = 0; i < list.Count(); ++i) {
      const DOUBLEPOINT* c = list.Begin(i);
      const size_t count = list.Size(i);
      DOUBLEPOINT mid;
      double dx, dy;
      TestPoint(c, count, mid, dx, dy);
      double bx = 0, by = 0;
      const int place = Place(tb, mid, dx, dy, &bx, &by);
      bool keep = false;
      if (place == 4) {
        // A shared stretch running the same way bounds the common part and
        // the union; one running the other way bounds the difference.
        const bool along = dx * bx + dy * by > 0;
        keep = op == kDifference ? !along : along;
      } else {
        keep = op == kIntersection ? place == 1 : place == 2;
      }
      if (!keep) continue;
      if (list.loop)
        g.Loop(c, count, false);
      else
        g.Add(c, count, false);
    }
  }
  // Stretches of b inside a (reversed for the difference), or outside it
  // for the union; those on a's rings came from a already.
  const int wanted = op == kUnion ? 2 : 1;
  for (const Marked& m : mb) {
    Stretches(m, list);
    for (size_t i = 0; i < list.Count(); ++i) {
      const DOUBLEPOINT* c = list.Begin(i);
      const size_t count = list.Size(i);
      DOUBLEPOINT mid;
      double dx, dy;
      TestPoint(c, count, mid, dx, dy);
      double ax = 0, ay = 0;
      if (Place(ta, mid, dx, dy, &ax, &ay) != wanted) continue;
      if (list.loop)
        g.Loop(c, count, op == kDifference);
      else
        g.Add(c, count, op == kDifference);
    }
  }
  Link(g, take);
  return {};
}

}  // namespace

std::vector<Polygon> Overlay(const std::vector<Ring>& ra, const std::vector<Ring>& rb, Operation op, double tol,
                             bool indexed) {
  bool linked;
  std::vector<Ring> rings;
  std::vector<Ring> region = OverlayRings(ra, rb, op, tol, indexed, &linked, [&](const Ring& r, int) {
    rings.push_back(r);
    return false;
  });
  return Assemble(linked ? std::move(rings) : std::move(region), tol);
}

bool HasPolygon(const std::vector<Ring>& ra, const std::vector<Ring>& rb, Operation op, double tol, bool indexed) {
  bool linked, found = false;
  const std::vector<Ring> rings = OverlayRings(ra, rb, op, tol, indexed, &linked, [&](const Ring& r, int) {
    found = IsShell(r, tol);
    return found;
  });
  if (linked) return found;
  for (const Ring& r : rings)
    if (IsShell(r, tol)) return true;
  return false;
}

std::vector<Ring> ClipLine(const Ring& line, const std::vector<Ring>& ring, bool inside, double tol) {
  Ring l;
  for (const DOUBLEPOINT& p : line)
    if (std::isfinite(p.X) && std::isfinite(p.Y) && (l.empty() || !Same(l.back(), p))) l.push_back(p);
  const std::vector<Ring> region = Region(ring);
  if (l.size() < 2 || region.empty()) return {};
  std::vector<char> node(l.size(), 0);
  std::vector<Split> splits;
  for (const Ring& r : region) {
    std::vector<Hit> hits;
    crossing::FindHits(l, false, r, true, tol, true, hits);
    for (const Hit& h : hits) {
      if (h.markA < 0)
        node[size_t(-h.markA) - 1] = 1;
      else
        splits.push_back(Split{h.segA, h.tA, DOUBLEPOINT{h.x, h.y}});
    }
  }
  std::sort(splits.begin(), splits.end(),
            [](const Split& a, const Split& b) { return a.seg != b.seg ? a.seg < b.seg : a.t < b.t; });
  // The line with its meeting points, split into stretches.
  std::vector<Ring> stretches;
  Ring cur;
  size_t k = 0;
  auto push = [&](const DOUBLEPOINT& p, bool isNode) {
    if (cur.empty() || !Same(cur.back(), p)) cur.push_back(p);
    if (isNode && cur.size() > 1) {
      stretches.push_back(cur);
      cur = Ring{p};
    }
  };
  for (size_t v = 0; v < l.size(); ++v) {
    push(l[v], node[v] != 0);
    while (k < splits.size() && splits[k].seg == int(v) + 1) push(splits[k++].p, true);
  }
  if (cur.size() > 1) stretches.push_back(cur);
  RegionTester t;
  t.Build(region, tol);
  std::vector<Ring> pieces;
  bool joined = false;
  for (const Ring& s : stretches) {
    DOUBLEPOINT mid;
    double dx, dy;
    TestPoint(s, mid, dx, dy);
    double bx = 0, by = 0;
    const int place = Place(t, mid, dx, dy, &bx, &by);
    const bool keep = inside ? place != 2 : place == 2;
    if (!keep) {
      joined = false;
      continue;
    }
    if (joined && !pieces.empty() && Same(pieces.back().back(), s.front()))
      pieces.back().insert(pieces.back().end(), s.begin() + 1, s.end());
    else
      pieces.push_back(s);
    joined = true;
  }
  return pieces;
}

std::vector<Polygon> SplitByLine(const std::vector<Ring>& rings, const Ring& line, double tol, std::vector<int>* side) {
  if (side) side->clear();
  Ring l;
  for (const DOUBLEPOINT& p : line)
    if (std::isfinite(p.X) && std::isfinite(p.Y) && (l.empty() || !Same(l.back(), p))) l.push_back(p);
  const std::vector<Ring> region = Region(rings);
  if (l.size() < 2 || region.empty()) return {};
  // Meeting points on the region's rings and on the line.
  std::vector<Marked> ma = MarkedRings(region);
  std::vector<char> node(l.size(), 0);
  std::vector<Split> splits;
  for (Marked& m : ma) {
    std::vector<Hit> hits;
    crossing::FindHits(m.points, true, l, false, tol, true, hits);
    for (const Hit& h : hits) {
      const DOUBLEPOINT p{h.x, h.y};
      if (h.markA < 0)
        m.node[size_t(-h.markA) - 1] = 1;
      else
        m.splits.push_back(Split{h.segA, h.tA, p});
      if (h.markB < 0) {
        node[size_t(-h.markB) - 1] = 1;
        l[size_t(-h.markB) - 1] = p;
      } else {
        splits.push_back(Split{h.segB, h.tB, p});
      }
    }
  }
  SelfCrossings(l, tol, node, splits);
  std::sort(splits.begin(), splits.end(),
            [](const Split& a, const Split& b) { return a.seg != b.seg ? a.seg < b.seg : a.t < b.t; });
  std::vector<Ring> stretches;
  Ring cur;
  size_t k = 0;
  auto push = [&](const DOUBLEPOINT& p, bool isNode) {
    if (cur.empty() || !Same(cur.back(), p)) cur.push_back(p);
    if (isNode && cur.size() > 1) {
      stretches.push_back(cur);
      cur = Ring{p};
    }
  };
  for (size_t v = 0; v < l.size(); ++v) {
    push(l[v], node[v] != 0);
    while (k < splits.size() && splits[k].seg == int(v) + 1) push(splits[k++].p, true);
  }
  if (cur.size() > 1) stretches.push_back(cur);
  RegionTester t;
  t.Build(region, tol);
  const ScratchGraph scratchGraph;
  Graph& g = scratchGraph.g;
  StretchList& list = scratchGraph.list;
  for (const Marked& m : ma) {
    Stretches(m, list);
    for (size_t i = 0; i < list.Count(); ++i) {
      if (list.loop)
        g.Loop(list.Begin(i), list.Size(i), false);
      else
        g.Add(list.Begin(i), list.Size(i), false);
    }
  }
  // Each stretch of the line inside the region bounds a face on either
  // side: once forward (the face on its left), once backward.
  for (const Ring& s : stretches) {
    DOUBLEPOINT mid;
    double dx, dy;
    TestPoint(s, mid, dx, dy);
    double bx = 0, by = 0;
    if (Place(t, mid, dx, dy, &bx, &by) != 1) continue;
    g.Add(s.data(), s.size(), false, 1);
    g.Add(s.data(), s.size(), true, 2);
  }
  std::vector<int> tags;
  std::vector<Ring> faces = Link(g, &tags);
  std::vector<int> shellTags;
  std::vector<Polygon> out = Assemble(std::move(faces), tol, &tags, &shellTags);
  if (side) *side = shellTags;
  return out;
}

}  // namespace kst::overlay
