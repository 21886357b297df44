// Shortest paths: snapping the two ends to nodes or places on edges, the
// route kinds between them, and the path that lies on one edge alone.
#include <algorithm>
#include <cmath>
#include <memory>

#include "geometry/kst_edge.h"
#include "kstmap.h"
#include "network/kst_net.h"
#include "network/kst_net_search.h"

namespace kst {

// Turns a request into a path over the network's records. Each end becomes a Place: the node of a
// given key, or the nearest spot on a forward edge or one of its end nodes. The search is seeded
// from the start place and run to the end place, and its chain is split into a partly travelled
// first edge, full edges and a partly travelled last edge. Two places on one edge take a branch of
// their own. Places hold record numbers, so the graph must be synchronized before they are looked
// up.
DOUBLEPOINT TNet::EdgePoint(int e, int k) const {
  const NETEDGE& edge = edges_[e];
  if (edge.PointCount < 1) return {};
  k = std::clamp(k, 0, edge.PointCount - 1);
  // A backward record shares the forward record's points, so its index is mirrored: with 5 points,
  // k = 0 gives Points[4].
  return edge.Key < 0 ? edge.Points[edge.PointCount - 1 - k] : edge.Points[k];
}

// Sums from the first stored point, whatever the sign of the record's key. Pos 3 adds the segments
// up to vertex 2 and then the piece from there to the point; pos -3 adds three segments and stops
// at vertex 3.
double TNet::DistanceAlong(int e, int32_t pos, const DOUBLEPOINT& point) const {
  const NETEDGE& edge = edges_[e];
  const int upto = std::min(pos > 0 ? pos - 1 : -pos, edge.PointCount - 1);
  double length = 0;
  for (int k = 1; k <= upto; ++k)
    length += GetDist(edge.Points[k - 1].X, edge.Points[k - 1].Y, edge.Points[k].X, edge.Points[k].Y);
  if (pos > 0 && upto >= 0) length += GetDist(edge.Points[upto].X, edge.Points[upto].Y, point.X, point.Y);
  return length;
}

double TNet::GetWeightForward(int e, int32_t pos, const DOUBLEPOINT& point, int mode) const {
  return DistanceAlong(e, pos, point) / edges_[e].MapLength * edges_[e].Weight[mode];
}

bool TNet::GetNearEdgeOrNodeNum(double x, double y, Place* place) const {
  double best = kNetInfinity;  // squared distance
  int bestEdge = -1, bestPoint = -1;
  bool inside = false;
  DOUBLEPOINT foot{};
  double half = kNetInfinity;
  for (int e = 0; e < edgeCount_; ++e) {
    const NETEDGE& edge = edges_[e];
    // Backward records repeat the points of their forward record, so skipping them loses nothing,
    // and a place on an edge names the forward record.
    if (edge.Key < 0 || edge.PointCount < 1) continue;
    if (half < kNetInfinity &&
        (edge.MaxX < x - half || edge.MinX > x + half || edge.MaxY < y - half || edge.MinY > y + half))
      continue;
    bool improved = false;
    const DOUBLEPOINT* p = edge.Points;
    double d0 = GetDistSqr(x, y, p[0].X, p[0].Y);
    if (d0 < best) {
      best = d0;
      bestEdge = e;
      bestPoint = 0;
      inside = false;
      improved = true;
    }
    for (int k = 1; k < edge.PointCount; ++k) {
      const DOUBLEPOINT& a = p[k - 1];
      const DOUBLEPOINT& b = p[k];
      const double s0 = GetDistSqr(x, y, a.X, a.Y), s1 = GetDistSqr(x, y, b.X, b.Y);
      if (s1 < best) {
        best = s1;
        bestEdge = e;
        bestPoint = k;
        inside = false;
        improved = true;
      }
      const double d = GetDistSqr(a.X, a.Y, b.X, b.Y);
      // The perpendicular must fall strictly between a and b, otherwise a vertex is nearest. For a
      // (0,0), b (10,0) and the place (12,1), d - s0 + s1 = 100 - 145 + 5 = -40, so the segment is
      // passed over. A zero-length segment gives 0 and is passed over too.
      if (d + s0 - s1 <= 0 || d - s0 + s1 <= 0) continue;
      const bool narrow = std::fabs(b.X - a.X) < 0.001;
      const double mx = (a.X + b.X) / 2;
      const double dl = narrow ? (x - mx) * (x - mx) : GetPointToLineDistSqr(a.X, a.Y, b.X, b.Y, x, y);
      if (dl < best && dl < s1) {
        best = dl;
        bestEdge = e;
        bestPoint = k;
        inside = true;
        improved = true;
        if (narrow) {
          foot.X = mx;
          foot.Y = std::fabs(b.Y - a.Y) < 0.001 ? (a.Y + b.Y) / 2 : y;
        } else {
          EDGE line;
          SetEdge(a.X, a.Y, b.X, b.Y, &line);
          GetProjectionPointToLine(&line, x, y, &foot.X, &foot.Y);
        }
      }
    }
    if (improved) half = std::sqrt(best) + 0.001;
  }
  if (bestEdge < 0) return false;
  const NETEDGE& edge = edges_[bestEdge];
  *place = Place{};
  if (inside) {
    place->Edge = bestEdge;
    place->Pos = bestPoint;
    place->Point = foot;
  } else if (bestPoint == 0) {
    // An end vertex becomes a node, so a place on an edge has a nonzero Pos and its sign is
    // unambiguous.
    place->Node = edge.First;
    place->Point = edge.Points[0];
  } else if (bestPoint == edge.PointCount - 1) {
    place->Node = edge.Second;
    place->Point = edge.Points[bestPoint];
  } else {
    place->Edge = bestEdge;
    place->Pos = -bestPoint;
    place->Point = edge.Points[bestPoint];
  }
  return true;
}

bool TNet::FindNearPoint(const PATHPARM* parm, bool end, Place* place) const {
  const int32_t key = end ? parm->NodeKeyEnd : parm->NodeKeyStart;
  *place = Place{};
  // A nonzero key wins over the coordinates, and a key that matches no node fails the request
  // instead of falling back to them.
  if (key) {
    const int node = GetNodeNum(key);
    if (node < 0) return false;
    place->Node = node;
    const NETNODE& n = nodes_[node];
    if (n.OutCount > 0) {
      place->Point = EdgePoint(n.OutEdges[0], 0);
    } else {
      for (int e = 0; e < edgeCount_; ++e)
        if (edges_[e].Second == node) {
          place->Point = EdgePoint(e, edges_[e].PointCount - 1);
          break;
        }
    }
    return true;
  }
  DOUBLEPOINT p = end ? parm->PointEnd : parm->PointStart;
  if (parm->IsGeo) {
    double h = 0;
    if (!mapGeoWGS84ToPlane3D(map_, &p.X, &p.Y, &h)) return false;
  }
  if (!std::isfinite(p.X) || !std::isfinite(p.Y)) return false;
  return GetNearEdgeOrNodeNum(p.X, p.Y, place);
}


// Start entries of the open list for the start place; false when the start
// edge may not be used (0) or cannot be read (also 0).
static bool StartEntries(TNet& net, NetSearch& s, const TNet::Place& start,
                         std::vector<std::pair<int, double>>& entries, double partialStart) {
  entries.clear();
  if (start.Node >= 0) {
    const NETNODE* node = net.Node(start.Node);
    for (int k = 0; k < node->OutCount; ++k) {
      const int u = node->OutEdges[k];
      const int p = s.Permitted(u);
      if (p < 0) return false;
      if (p) entries.push_back({u, net.Edge(u)->Weight[s.mode]});
    }
    return true;
  }
  const int f = start.Edge;
  if (s.Permitted(f) <= 0) return false;
  const double w = net.Edge(f)->Weight[s.mode];
  // The two directions share out the edge's weight: with 10 in all and 3 behind the start, the
  // forward record costs 7 to its end and the backward record, stored right after it, costs 3.
  entries.push_back({f, w - partialStart});
  if (!net.IsOneSideEdge(f)) entries.push_back({f + 1, partialStart});
  return true;
}

TPath* TNet::CreatePath(const PATHPARM* parm) {
  if (!map_ || !parm || parm->Weight < 0 || parm->Weight > 2) return nullptr;
  // May replace the node and edge arrays, so it comes before anything that looks up record
  // numbers.
  if (!Synchronize(parm->Handle)) return nullptr;
  Place s, t;
  if (!FindNearPoint(parm, false, &s) || !FindNearPoint(parm, true, &t)) return nullptr;
  NetStage stage(parm->Handle, 222);
  const int mode = parm->Weight;
  auto path = std::make_unique<TPath>();
  path->Net = this;
  path->IsGeo = parm->IsGeo;
  path->StartPoint = s.Point;
  path->EndPoint = t.Point;
  path->StartPos = s.Pos;
  path->EndPos = t.Pos;
  const int partS = s.Node >= 0 ? nodes_[s.Node].Part : edges_[s.Edge].Part;
  const int partT = t.Node >= 0 ? nodes_[t.Node].Part : edges_[t.Edge].Part;
  NetSearch search(*this, *parm);
  search.startD2 = GetDistSqr(s.Point.X, s.Point.Y, t.Point.X, t.Point.Y);
  search.target = t.Point;

  if (s.Edge >= 0 && s.Edge == t.Edge) {
    // Both places on one edge.
    const int f = s.Edge;
    if (s.Pos < 0 && s.Pos == t.Pos) return nullptr;
    if (search.Permitted(f) <= 0) return nullptr;
    // Equal FirstEdge and LastEdge mark this case for SetPathPoints, which works out the direction
    // again from the two places; f is the forward record even when travel runs backward.
    path->FirstEdge = path->LastEdge = f;
    const NETEDGE& edge = edges_[f];
    if (edge.First != edge.Second) {
      const double along = DistanceAlong(f, s.Pos, s.Point), alongEnd = DistanceAlong(f, t.Pos, t.Point);
      std::vector<std::pair<int, double>> entries;
      auto route = [&](int from, int to, std::vector<int32_t>& out) {
        TPath dummy;
        Place node;
        node.Node = from;
        if (!StartEntries(*this, search, node, entries, 0)) return false;
        search.Start(entries);
        const int e = search.ToNode(to);
        if (e < 0) return false;
        search.Chain(e, out);
        return true;
      };
      if (IsOneSideEdge(f)) {
        // The end behind the start: around the network, or no path.
        if (alongEnd < along) {
          if (!route(edge.Second, edge.First, path->Edges)) return nullptr;
        }
      } else {
        const double S = along / edge.MapLength * edge.Weight[mode];
        const double T = alongEnd / edge.MapLength * edge.Weight[mode];
        std::vector<int32_t> found;
        const bool ahead = S < T;
        // The detour sets off away from the target: with the end ahead it runs back to First,
        // around to Second and back to the end. If the last edge found is this edge itself, there
        // is no detour.
        if (route(ahead ? edge.First : edge.Second, ahead ? edge.Second : edge.First, found) && !found.empty() &&
            found.front() != f && found.front() != f + 1) {
          const double g = std::fabs(T - S);
          double r = edge.Weight[mode] - g;
          for (int32_t e : found) r += edges_[e].Weight[mode];
          // With weight 10, S 1 and T 9, the direct way costs g = 8 and the detour 10 - 8 = 2 plus
          // the edges found; edges worth 3 make r = 5 and the detour is taken. A tie stays on the
          // edge.
          if (g > r) path->Edges = found;
        }
      }
    }
    path->SetPathAllEdgeCount();
    return path.release();
  }
  if (partS != partT) return nullptr;
  if (s.Node >= 0 && t.Node >= 0 && s.Node == t.Node) return nullptr;

  std::vector<std::pair<int, double>> entries;
  const double partialStart = s.Edge >= 0 ? GetWeightForward(s.Edge, s.Pos, s.Point, mode) : 0;
  if (!StartEntries(*this, search, s, entries, partialStart)) return nullptr;
  search.Start(entries);
  int last = -1;
  if (t.Node >= 0) {
    last = search.ToNode(t.Node);
    if (last < 0) return nullptr;
    search.Chain(last, path->Edges);
  } else {
    int finish = -1, before = -1;
    const double partialEnd = GetWeightForward(t.Edge, t.Pos, t.Point, mode);
    if (!search.ToPlace(t.Edge, partialEnd, s.Node, &finish, &before)) return nullptr;
    path->LastEdge = finish;
    if (before >= 0) search.Chain(before, path->Edges);
  }
  if (s.Edge >= 0) {
    // The start edge ends the chain: it is the partly travelled first edge.
    if (path->Edges.empty()) return nullptr;
    // The chain runs from last to first, so the start edge is at the back. A chain of 9, 7, 4 that
    // began on edge 4 becomes Edges 9, 7 and FirstEdge 4, which leaves Edges with wholly travelled
    // edges.
    path->FirstEdge = path->Edges.back();
    path->Edges.pop_back();
  }
  path->SetPathAllEdgeCount();
  // The caller takes ownership; on the earlier returns the unique_ptr frees the path.
  return path.release();
}

}  // namespace kst
