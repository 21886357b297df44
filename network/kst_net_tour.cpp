// Service areas (the edges reached from a node within a limit) and tours
// (the cheapest order of visiting 2 to 13 points, every order tried).
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "geometry/kst_edge.h"
#include "network/kst_net.h"
#include "network/kst_net_search.h"
#include "platform/kst_window.h"

namespace kst {


// Both computations here bring the network up to date with Synchronize, report through a NetStage
// and return null on bad parameters, failure or a stop request. BuildDistGraph spreads out from
// one node with NetSearch's open list and rules, flags the edges it reaches and has
// CreateDistGraph turn the flags into a list of record indexes. CreateTSP first builds a path for
// every ordered pair of points, lets OrderSearch pick the cheapest order from the cost table, and
// keeps only the paths along it. The results are released as raw pointers, so the caller owns
// them.
TDistGraph* TNet::CreateDistGraph(int capacity, const uint8_t* flags) {
  auto graph = std::make_unique<TDistGraph>();
  graph->Net = this;
  graph->Edges.reserve(size_t(std::max(0, capacity)));
  for (int e = 0; e < edgeCount_; ++e)
    if (flags[e]) graph->Edges.push_back(e);
  return graph.release();
}

// The graph holds indexes into edges_, so it only has meaning with the edge table it was built
// from. Both directions of a road give the same positive key; a null graph or an index out of
// range gives 0.
int32_t TNet::GetDistGraphEdgeKey(const TDistGraph* graph, int i) const {
  if (!graph || i < 0 || i >= int(graph->Edges.size())) return 0;
  return int32_t(std::abs(int64_t(edges_[graph->Edges[size_t(i)]].Key)));
}

int32_t TNet::GetDistGraphEdgeNum(const TDistGraph* graph, int i) const {
  if (!graph || i < 0 || i >= int(graph->Edges.size())) return 0;
  return edges_[graph->Edges[size_t(i)]].Number;
}

TDistGraph* TNet::BuildDistGraph(const DISTGRAPHPARM* parm) {
  // Limit is tested in negated form so that a NaN is refused too.
  if (!map_ || !parm || !(parm->Limit >= 0.001) || parm->Weight < 0 || parm->Weight > 2) return nullptr;
  if (!Synchronize(parm->Handle)) return nullptr;
  NetStage stage(parm->Handle, 223);
  PATHPARM rules{};
  rules.Weight = parm->Weight;
  rules.IsSameRoad = parm->IsSameRoad;
  rules.Filter = parm->Filter;
  rules.SelectIn = parm->SelectIn;
  rules.SelectOut = parm->SelectOut;
  // Built after Synchronize, because it sizes its arrays by the edge count and keeps pointers to
  // the network's edge data.
  NetSearch search(*this, rules);
  if ((rules.SelectIn || rules.SelectOut) && !search.object) return nullptr;
  std::vector<uint8_t> reached(size_t(edgeCount_), 0);
  const int node = GetNodeNum(parm->NodeKey);
  // A node without outgoing edges must leave here, since the next line reads its first one.
  if (node < 0 || nodes_[node].OutCount == 0) return nullptr;
  const NETEDGE& first = edges_[nodes_[node].OutEdges[0]];
  const DOUBLEPOINT centre = first.PointCount > 0 ? first.Points[0] : DOUBLEPOINT{};
  int capacity = 0;
  for (int k = 0; k < nodes_[node].OutCount; ++k) {
    const int u = nodes_[node].OutEdges[k];
    const int p = search.Permitted(u);
    if (p < 0) return nullptr;
    // The reached test keeps an edge listed twice at the node from being entered twice.
    if (!p || reached[size_t(u)]) continue;
    // A cost counts up to the edge's end, so a start edge already carries its full weight.
    search.open.cost[size_t(u)] = edges_[u].Weight[parm->Weight];
    search.open.Enter(u);
    reached[size_t(u)] = 1;
    ++capacity;
  }
  const double limit2 = parm->Limit * parm->Limit;
  double farthest = -1;
  for (;;) {
    const int e = search.open.Top();
    if (e < 0 || search.open.cost[size_t(e)] > parm->Limit) break;
    if (parm->Handle && edges_[e].PointCount > 0) {
      const double d2 = GetDistSqr(edges_[e].Points[0].X, edges_[e].Points[0].Y, centre.X, centre.Y);
      if (d2 > farthest) {
        farthest = d2;
        const double share = d2 * 100 / limit2;
        // A small limit can push the share beyond the int range, where the conversion is
        // undefined: d2 = 100 with a limit of 0.001 gives 1e10.
        if (!stage.Percent(share < 1e9 ? int(share) : 1000000000)) return nullptr;
      }
    }
    const NETNODE& end = nodes_[edges_[e].Second];
    const double base = search.open.cost[size_t(e)];
    for (int k = 0; k < end.OutCount; ++k) {
      const int u = end.OutEdges[k];
      const int may = search.MayFollow(e, u);
      if (may < 0) return nullptr;
      if (!may) continue;
      const double c = base + edges_[u].Weight[parm->Weight];
      double& cu = search.open.cost[size_t(u)];
      if (c < cu) {
        const bool fresh = cu >= kNetInfinity;
        cu = c;
        if (fresh)
          search.open.Enter(u);
        else
          search.open.Lowered(u);
        // Flagged when reached, not when settled, so edges that cross the limit belong to the
        // area. With a limit of 10, an edge of weight 5 after a cost of 8 ends at 13: it is kept,
        // but nothing beyond it is followed.
        reached[size_t(u)] = 1;
        // Counts repeated improvements of one edge as well, so it is only an upper estimate for
        // the reserve.
        ++capacity;
      }
    }
    search.open.Remove(e);
  }
  return CreateDistGraph(capacity, reached.data());
}

namespace {

double PathWeight(TNet& net, TPath* path, int mode) {
  return mode == 0 ? net.GetPathLength(path) : mode == 1 ? net.GetPathTime(path) : net.GetPathCost(path);
}

// Lexicographic search over the orders of points 1..m-1 after point 0: the
// first strictly cheapest order wins. A prefix that already costs at least
// the best found is cut, since costs are positive and no completion of it
// could be strictly cheaper; the orders it stands for still count toward
// the progress.
struct OrderSearch {
  int m = 0, end = 0;
  const double (*cost)[13] = nullptr;
  NetStage* stage = nullptr;
  double total = 1, done = 0;  // (m-1)! orders
  bool stopped = false;
  double best = kNetInfinity;
  int order[13] = {}, bestOrder[13] = {};
  bool used[13] = {};

  void Count(double orders) {
    done += orders;
    if (!stage->Percent(int(100.0 / total * done))) stopped = true;
  }
  // Expects order[0] to order[depth - 1] to be filled and marked in used, with sum as their cost;
  // CreateTSP places point 0 before the first call.
  void Walk(int depth, double sum) {
    if (stopped) return;
    if (depth == m) {
      const double c = sum + cost[order[m - 1]][end];
      if (c < best) {
        best = c;
        std::copy(order, order + m, bestOrder);
      }
      Count(1);
      return;
    }
    // Each choice at this depth stands for (m - 1 - depth)! orders: with m = 5 and depth 2,
    // cutting one point skips 2.
    double remaining = 1;
    for (int k = 2; k <= m - 1 - depth; ++k) remaining *= k;
    for (int p = 1; p < m && !stopped; ++p) {
      if (used[p]) continue;
      const double s = sum + cost[order[depth - 1]][p];
      if (s >= best) {
        Count(remaining);
        continue;
      }
      used[p] = true;
      order[depth] = p;
      Walk(depth + 1, s);
      used[p] = false;
    }
  }
};

}  // namespace

TTSP* TNet::CreateTSP(const TSPPARM* parm) {
  // The limit of 13 matches the fixed arrays here and in OrderSearch.
  if (!map_ || !parm || parm->Count < 2 || parm->Count > 13 || !parm->Points) return nullptr;
  if (parm->Weight < 0 || parm->Weight > 2) return nullptr;
  if (!Synchronize(parm->Handle)) return nullptr;
  NetStage stage(parm->Handle, 224);
  const int n = parm->Count;
  PATHPARM pp{};
  pp.IsGeo = parm->IsGeo;
  pp.Weight = parm->Weight;
  pp.IsSameRoad = parm->IsSameRoad;
  pp.Reserve = parm->Reserve;
  pp.Filter = parm->Filter;
  pp.SelectIn = parm->SelectIn;
  pp.SelectOut = parm->SelectOut;
  std::unique_ptr<TPath> paths[13][13];
  double cost[13][13] = {};
  int pairs = 0;
  // Both directions of a pair are computed, since one-way edges and bans can make them differ.
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      if (i != j) {
        pp.PointStart = parm->Points[i];
        pp.PointEnd = parm->Points[j];
        paths[i][j].reset(CreatePath(&pp));
        if (!paths[i][j]) return nullptr;
        cost[i][j] = PathWeight(*this, paths[i][j].get(), parm->Weight);
        // A zero cost between two points ends the call; the cut in OrderSearch relies on positive
        // costs.
        if (cost[i][j] == 0) return nullptr;
      }
      ++pairs;
      if (!stage.Percent(int(100.0 / (n * n) * pairs))) return nullptr;
    }
  // An open tour keeps the last point as its fixed end, a closed one returns to point 0. Five
  // points give m = 4 and 6 orders when open, m = 5 and 24 orders when closed.
  const int m = parm->IsOpen ? n - 1 : n;
  const int end = parm->IsOpen ? n - 1 : 0;
  int order[13] = {0};
  if (m > 2) {
    OrderSearch search;
    search.m = m;
    search.end = end;
    search.cost = cost;
    // The pair count has already reached the top percentage, so without this the order search's
    // reports would be dropped as not rising.
    stage.Rewind();
    search.stage = &stage;
    for (int k = 2; k <= m - 1; ++k) search.total *= k;
    search.used[0] = true;
    search.order[0] = 0;
    search.Walk(1, 0);
    if (search.stopped || search.best >= kNetInfinity) return nullptr;
    std::copy(search.bestOrder, search.bestOrder + m, order);
  } else if (m == 2) {
    order[1] = 1;
  }
  int32_t visit[13] = {};
  TPath* legs[13] = {};
  int count = 0;
  // The start is left out and the end added: a closed order 0, 2, 1, 3 gives visits 2, 1, 3, 0 and
  // legs 0-2, 2-1, 1-3, 3-0.
  for (int k = 1; k < m; ++k) visit[count++] = order[k];
  visit[count++] = end;
  int from = 0;
  for (int k = 0; k < count; ++k) {
    // Released paths outlive this call; the unused ones are freed with the array.
    legs[k] = paths[from][visit[k]].release();
    from = visit[k];
  }
  return new TTSP(count, legs, visit);
}

}  // namespace kst
