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
size_t LongestSegment(const Ring& c, double* length) {
  size_t best = 0;
  double len = -1, square = -1;
  for (size_t k = 0; k + 1 < c.size(); ++k) {
    const double dx = c[k + 1].X - c[k].X, dy = c[k + 1].Y - c[k].Y;
    const double q = dx * dx + dy * dy;
    if (square < 1e300 && q < square * (1 - 1e-9)) continue;
    const double l = std::hypot(dx, dy);
    if (l > len) len = l, best = k, square = q;
  }
  *length = len;
  return best;
}

// A ring without repeated consecutive points, closed; empty when fewer than
// three distinct points remain.
Ring Normalize(const Ring& in, bool ccw) {
  Ring r;
  r.reserve(in.size() + 1);
  for (const DOUBLEPOINT& p : in)
    if (std::isfinite(p.X) && std::isfinite(p.Y) && (r.empty() || !Same(r.back(), p))) r.push_back(p);
  while (r.size() > 1 && Same(r.front(), r.back())) r.pop_back();
  if (r.size() < 3) return {};
  r.push_back(r.front());
  if ((SignedArea(r) > 0) != ccw) std::reverse(r.begin(), r.end());
  return r;
}

// The rings of a region oriented by their nesting (the even-odd rule the
// testers apply): a ring inside an even number of others bounds a shell and
// runs counter-clockwise, one inside an odd number bounds a hole and runs
// clockwise. Ring 0 is the outer contour; the separate polygons of a
// multipolygon, and islands in holes, become shells of their own. Empty when
// ring 0 is degenerate.
std::vector<Ring> Region(const std::vector<Ring>& rings) {
  std::vector<Ring> out;
  for (size_t i = 0; i < rings.size(); ++i) {
    Ring r = Normalize(rings[i], i == 0);
    if (r.empty()) {
      if (i == 0) return {};
      continue;
    }
    out.push_back(std::move(r));
  }
  if (out.size() < 2) return out;
  for (size_t i = 1; i < out.size(); ++i)
    if (SignedArea(out[i]) < 0) std::reverse(out[i].begin(), out[i].end());
  RegionTester all;
  all.Build(out, 0);
  for (size_t i = 1; i < out.size(); ++i) {
    // A point just left of (inside) the ring's longest side lies inside the
    // ring itself and in every ring around it.
    const Ring& r = out[i];
    double len = -1;
    const size_t best = LongestSegment(r, &len);
    if (len <= 0) continue;
    const double dx = (r[best + 1].X - r[best].X) / len, dy = (r[best + 1].Y - r[best].Y) / len;
    const double shift = std::min(0.25 * len, 1e-5 + 1e-9 * (std::fabs(r[best].X) + std::fabs(r[best].Y)));
    const double x = (r[best].X + r[best + 1].X) * 0.5 - dy * shift, y = (r[best].Y + r[best + 1].Y) * 0.5 + dx * shift;
    if (all.LocateExact(x, y) != 1) std::reverse(out[i].begin(), out[i].end());
  }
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
  pts.clear();
  node.clear();
  pts.reserve(m.points.size() + m.splits.size());
  node.reserve(m.points.size() + m.splits.size());
  std::vector<Split> s = m.splits;
  std::sort(s.begin(), s.end(), [](const Split& a, const Split& b) { return a.seg != b.seg ? a.seg < b.seg : a.t < b.t; });
  auto push = [&](const DOUBLEPOINT& p, bool isNode) {
    if (!pts.empty() && Same(pts.back(), p)) {
      node.back() = char(node.back() || isNode);
      return;
    }
    pts.push_back(p);
    node.push_back(char(isNode));
  };
  size_t k = 0;
  const int n = int(m.points.size());
  for (int v = 1; v < n; ++v) {
    push(m.points[size_t(v) - 1], m.node[size_t(v) - 1] != 0);
    while (k < s.size() && s[k].seg == v) push(s[k++].p, true);
  }
  while (pts.size() > 1 && Same(pts.front(), pts.back())) {
    node.front() = char(node.front() || node.back());
    pts.pop_back();
    node.pop_back();
  }
}

struct Edge {
  int from, to;
  Ring points;
  bool used = false;
  int tag = 0;
};

struct Graph {
  std::map<std::pair<double, double>, int> ids;
  std::vector<std::vector<int>> out;
  std::vector<Edge> edges;
  std::vector<Ring> loops;  // whole rings with no meeting point

  int Node(const DOUBLEPOINT& p) {
    auto [it, added] = ids.emplace(std::make_pair(p.X, p.Y), int(out.size()));
    if (added) out.emplace_back();
    return it->second;
  }
  void Add(Ring pts, bool reverse, int tag = 0) {
    if (reverse) std::reverse(pts.begin(), pts.end());
    Edge e{Node(pts.front()), Node(pts.back()), std::move(pts), false, tag};
    out[size_t(e.from)].push_back(int(edges.size()));
    edges.push_back(std::move(e));
  }
};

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
void TestPoint(const Ring& c, DOUBLEPOINT& mid, double& dx, double& dy) {
  double len = -1;
  const size_t best = LongestSegment(c, &len);
  mid = DOUBLEPOINT{(c[best].X + c[best + 1].X) * 0.5, (c[best].Y + c[best + 1].Y) * 0.5};
  dx = c[best + 1].X - c[best].X;
  dy = c[best + 1].Y - c[best].Y;
}

// The stretches of a marked ring between its meeting points; a ring without
// any is one closed stretch (loop set).
std::vector<Ring> Stretches(const Marked& m, bool* loop) {
  // Scratch kept between calls (one per thread, this function never nests).
  thread_local std::vector<DOUBLEPOINT> pts;
  thread_local std::vector<char> node;
  Expand(m, pts, node);
  struct Trim {
    ~Trim() {
      if (pts.capacity() > (size_t(1) << 20)) std::vector<DOUBLEPOINT>().swap(pts), std::vector<char>().swap(node);
    }
  } trim;
  std::vector<Ring> out;
  *loop = false;
  if (pts.size() < 3) return out;
  size_t first = 0;
  while (first < pts.size() && !node[first]) ++first;
  if (first == pts.size()) {
    Ring r;
    r.reserve(pts.size() + 1);
    r.assign(pts.begin(), pts.end());
    r.push_back(pts.front());
    out.push_back(std::move(r));
    *loop = true;
    return out;
  }
  // From each meeting point round to the next (cyclically), ending back at
  // the first: both ends belong to the stretch.
  const size_t n = pts.size();
  size_t from = first;
  do {
    size_t to = from + 1 == n ? 0 : from + 1;
    while (!node[to]) to = to + 1 == n ? 0 : to + 1;
    Ring cur;
    if (from < to) {
      cur.assign(pts.begin() + long(from), pts.begin() + long(to) + 1);
    } else {
      cur.reserve(n - from + to + 1);
      cur.assign(pts.begin() + long(from), pts.end());
      cur.insert(cur.end(), pts.begin(), pts.begin() + long(to) + 1);
    }
    out.push_back(std::move(cur));
    from = to;
  } while (from != first);
  return out;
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
  std::vector<Hit> hits;
  // Kept between overlays (one per thread, this function never nests).
  thread_local SegmentGrid grid;
  thread_local std::vector<crossing::ChainTree> trees;
  thread_local crossing::ChainTree tb;
  // The frames of a's rings (their points stay as they are here), and the
  // trees of their segments, built when first needed.
  std::vector<DFRAME> frames;
  frames.reserve(a.size());
  for (const Marked& ma : a) frames.push_back(crossing::ChainFrame(ma.points));
  if (trees.size() < a.size()) trees.resize(a.size());
  std::vector<signed char> treed(a.size(), 0);  // 1 built, -1 not indexable
  thread_local std::vector<int32_t> near;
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
        if (short_) crossing::SegmentsNear(mb.points, fa, tol, near);
        for (int k = 1; k < int(ma.points.size()); ++k) {
          if (crossing::SegmentMissesFrame(ma.points[size_t(k) - 1], ma.points[size_t(k)], frame, tol)) continue;
          if (short_)
            crossing::FindSegmentHits(ma.points, true, k, mb.points, true, tol, near.data(), near.size(), hits);
          else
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
// point the walk takes the first edge clockwise from the way back. The
// rings are handed to stop as they come (the whole loops first); once it
// answers true the linking ends there.
template <class Stop>
std::vector<Ring> Link(Graph& g, std::vector<int>* tags, Stop&& stop) {
  std::vector<Ring> rings = std::move(g.loops);
  if (tags) tags->assign(rings.size(), 0);
  for (const Ring& r : rings)
    if (stop(r)) return rings;
  for (size_t s = 0; s < g.edges.size(); ++s) {
    if (g.edges[s].used) continue;
    g.edges[s].used = true;
    int tag = g.edges[s].tag;
    // A used edge is never read again.
    Ring ring = std::move(g.edges[s].points);
    const int start = g.edges[s].from;
    int at = g.edges[s].to;
    bool ok = true;
    for (size_t guard = 0; at != start; ++guard) {
      if (guard > g.edges.size()) {
        ok = false;
        break;
      }
      const DOUBLEPOINT& here = ring.back();
      const DOUBLEPOINT& prev = ring[ring.size() - 2];
      const double back = std::atan2(prev.Y - here.Y, prev.X - here.X);
      int pick = -1;
      double best = 10;
      for (int e : g.out[size_t(at)]) {
        if (g.edges[size_t(e)].used) continue;
        const DOUBLEPOINT& nx = g.edges[size_t(e)].points[1];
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
      ring.insert(ring.end(), e.points.begin() + 1, e.points.end());
      at = e.to;
    }
    if (ok) {
      rings.push_back(std::move(ring));
      if (tags) tags->push_back(tag);
      if (stop(rings.back())) break;
    }
  }
  return rings;
}

std::vector<Ring> Link(Graph& g, std::vector<int>* tags = nullptr) {
  return Link(g, tags, [](const Ring&) { return false; });
}

// Removes repeated points and spikes (a vertex whose neighbours coincide).
Ring Clean(Ring out) {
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
  if (out.size() < 3) return {};
  out.push_back(out.front());
  return out;
}

// Whether a ring becomes a shell of the assembly: once cleaned it keeps
// three points and runs counter-clockwise round more than the square of the
// tolerance.
bool IsShell(const Ring& ring, double tol) {
  const Ring r = Clean(ring);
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
// other is empty (linked set false), else the rings linked from the kept
// stretches, handed to stop as Link does.
template <class Stop>
std::vector<Ring> OverlayRings(const std::vector<Ring>& ra, const std::vector<Ring>& rb, Operation op, double tol,
                               bool indexed, bool* linked, Stop&& stop) {
  *linked = false;
  std::vector<Ring> a = Region(ra), b = Region(rb);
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
  std::vector<Marked> ma = MarkedRings(std::move(a)), mb = MarkedRings(std::move(b));
  MarkHits(ma, mb, tol, indexed);
  // b's rings as snapped to the meeting points, lent to the tester.
  std::vector<Ring> snappedB(mb.size());
  for (size_t i = 0; i < mb.size(); ++i) snappedB[i].swap(mb[i].points);
  tb.Build(snappedB, tol);
  for (size_t i = 0; i < mb.size(); ++i) snappedB[i].swap(mb[i].points);
  Graph g;
  // Stretches of a against b.
  for (const Marked& m : ma) {
    bool loop;
    for (Ring& c : Stretches(m, &loop)) {
      DOUBLEPOINT mid;
      double dx, dy;
      TestPoint(c, mid, dx, dy);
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
      if (loop)
        g.loops.push_back(std::move(c));
      else
        g.Add(std::move(c), false);
    }
  }
  // Stretches of b inside a (reversed for the difference), or outside it
  // for the union; those on a's rings came from a already.
  const int wanted = op == kUnion ? 2 : 1;
  for (const Marked& m : mb) {
    bool loop;
    for (Ring& c : Stretches(m, &loop)) {
      DOUBLEPOINT mid;
      double dx, dy;
      TestPoint(c, mid, dx, dy);
      double ax = 0, ay = 0;
      if (Place(ta, mid, dx, dy, &ax, &ay) != wanted) continue;
      if (loop) {
        if (op == kDifference) std::reverse(c.begin(), c.end());
        g.loops.push_back(std::move(c));
      } else {
        g.Add(std::move(c), op == kDifference);
      }
    }
  }
  return Link(g, nullptr, stop);
}

}  // namespace

std::vector<Polygon> Overlay(const std::vector<Ring>& ra, const std::vector<Ring>& rb, Operation op, double tol,
                             bool indexed) {
  bool linked;
  return Assemble(OverlayRings(ra, rb, op, tol, indexed, &linked, [](const Ring&) { return false; }), tol);
}

bool HasPolygon(const std::vector<Ring>& ra, const std::vector<Ring>& rb, Operation op, double tol, bool indexed) {
  bool linked, found = false;
  const std::vector<Ring> rings = OverlayRings(ra, rb, op, tol, indexed, &linked, [&](const Ring& r) {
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
  Graph g;
  for (const Marked& m : ma) {
    bool loop;
    for (Ring& c : Stretches(m, &loop)) {
      if (loop)
        g.loops.push_back(std::move(c));
      else
        g.Add(std::move(c), false);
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
    g.Add(s, false, 1);
    g.Add(s, true, 2);
  }
  std::vector<int> tags;
  std::vector<Ring> faces = Link(g, &tags);
  std::vector<int> shellTags;
  std::vector<Polygon> out = Assemble(std::move(faces), tol, &tags, &shellTags);
  if (side) *side = shellTags;
  return out;
}

}  // namespace kst::overlay
