// What a path tells: its edges in travel order, its points, its length,
// time and cost, per-edge measures, points, turn angles and directions, its
// nodes, the parent road objects, and its polyline written into an object.
#include <algorithm>
#include <cmath>

#include "kstmap.h"
#include "network/kst_net.h"
#include "objects/kst_objhandles.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_objmap.h"

namespace kst {

namespace {

// Answers questions about a finished path by indexing the network's current records with the edge
// numbers the path holds. Keys, numbers and parent roads come straight from those records, while
// lengths of partial edges, turn angles, directions and exported objects need the polyline, which
// SetPathPoints builds on first demand and keeps in the path. Its per-edge ranges line up with the
// travel-order index that callers pass. Coordinates are kept in the network map's plane system and
// converted on the way out when the path is geodetic.
constexpr double kPi = 3.14159265358979323846;

// Vertex reached last before a place at signed position p, and the one
// passed first after it, when travelling forward (dir > 0) or backward.
int Before(int32_t p, int dir) { return dir > 0 ? (p > 0 ? p - 1 : -p) : (p > 0 ? p : -p); }
// Place 3 lies in segment 2..3: forward, Before is 2 and After is 3, and backward it is the
// reverse. Place -3 is vertex 3 itself, and both give 3 either way.
int After(int32_t p, int dir) { return dir > 0 ? (p > 0 ? p : -p) : (p > 0 ? p - 1 : -p); }

double Polyline(const std::vector<DOUBLEPOINT>& p, int a, int b) {
  double length = 0;
  for (int k = std::max(a, 0) + 1; k <= b && k < int(p.size()); ++k) length += GetDist(p[k - 1].X, p[k - 1].Y, p[k].X, p[k].Y);
  return length;
}

// Measured from the +X axis and positive toward -Y: a step along +X gives 0, one along +Y gives
// -pi/2.
double Direction(const DOUBLEPOINT& a, const DOUBLEPOINT& b) { return std::atan2(a.Y - b.Y, b.X - a.X); }

double TurnAngle(const DOUBLEPOINT& a, const DOUBLEPOINT& b, const DOUBLEPOINT& c) {
  double angle = std::atan2(b.X - a.X, b.Y - a.Y) - std::atan2(c.X - b.X, c.Y - b.Y);
  // The difference of two atan2 results can reach 2 pi either way, so one correction brings it
  // into range: headings 3 and -3 differ by 6, which becomes about -0.28.
  if (angle > kPi)
    angle -= 2 * kPi;
  else if (angle < -kPi)
    angle += 2 * kPi;
  return angle;
}

}  // namespace

// An edge that is both first and last counts once when travelled directly and twice when the path
// goes around the network: 3 full edges then give 5. Run it after the edges are final, because the
// index checks and the travel-order lookup rely on EdgeCount.
void TPath::SetPathAllEdgeCount() {
  const int full = FullCount();
  if (FirstEdge >= 0 && FirstEdge == LastEdge)
    EdgeCount = full ? full + 2 : 1;
  else
    EdgeCount = full + (FirstEdge >= 0 ? 1 : 0) + (LastEdge >= 0 ? 1 : 0);
}

double TPath::GetLengthBetweenPoints(int a, int b) const { return a < b ? Polyline(Points, a, b) : 0; }

// Maps a travel-order index to a record number. With FirstEdge 4, Edges 9, 7 and LastEdge 12, the
// indices 0 to 3 give 4, 7, 9, 12, since Edges is read from its back.
int TNet::GetPathEdgeNumber(const TPath* path, int i) const {
  if (!path || i < 0 || i >= path->EdgeCount) return -1;
  int k = i;
  if (path->FirstEdge >= 0) {
    if (k == 0) return path->FirstEdge;
    --k;
  }
  if (k < path->FullCount()) return path->Edges[size_t(path->FullCount() - 1 - k)];
  return path->LastEdge;
}

const NETEDGE* TNet::GetPathEdge(const TPath* path, int i) const {
  const int e = GetPathEdgeNumber(path, i);
  return e >= 0 && e < edgeCount_ ? edges_ + e : nullptr;
}

// Builds the polyline once, with one EdgeStart and EdgeEnd pair per counted edge. Neighbouring
// edges share their node's point: full edges of 3 and 4 points give 6 points, with ranges 0..2 and
// 2..5. When no points result it returns false, and the next call tries again.
bool TNet::SetPathPoints(TPath* path) {
  if (!path) return false;
  if (path->PointsBuilt) return true;
  auto& pts = path->Points;
  pts.clear();
  path->EdgeStart.clear();
  path->EdgeEnd.clear();
  const auto addRange = [&](int r, int from, int to, int dir) {
    const NETEDGE& e = edges_[r];
    for (int k = from; dir > 0 ? k <= to : k >= to; k += dir)
      if (k >= 0 && k < e.PointCount) pts.push_back(e.Points[k]);
  };
  const auto dirOf = [&](int r) { return edges_[r].Key < 0 ? -1 : 1; };
  const auto mark = [&](int start) {
    path->EdgeStart.push_back(start);
    path->EdgeEnd.push_back(int(pts.size()) - 1);
  };
  const auto fullEdges = [&]() {
    for (int k = path->FullCount() - 1; k >= 0; --k) {
      const int r = path->Edges[size_t(k)];
      const int dir = dirOf(r), n = edges_[r].PointCount;
      const int first = dir > 0 ? 0 : n - 1, last = dir > 0 ? n - 1 : 0;
      const int start = std::max(0, int(pts.size()) - 1);
      addRange(r, pts.empty() ? first : first + dir, last, dir);
      mark(start);
    }
  };
  const int first = path->FirstEdge, last = path->LastEdge;
  if (first >= 0 && first == last) {
    const int f = first;
    const NETEDGE& e = edges_[f];
    const int n = e.PointCount;
    const double S = DistanceAlong(f, path->StartPos, path->StartPoint);
    const double T = DistanceAlong(f, path->EndPos, path->EndPoint);
    const bool loop = e.First == e.Second;
    int dir = 1;
    bool around = false;  // past the edge's ends: through full edges, or past a loop's closing point
    if (loop) {
      if (IsOneSideEdge(f)) {
        around = T < S;
      } else {
        double total = 0;
        for (int k = 1; k < n; ++k) total += GetDist(e.Points[k - 1].X, e.Points[k - 1].Y, e.Points[k].X, e.Points[k].Y);
        const double direct = std::fabs(T - S);
        // On a loop of length 100 with S 10 and T 90, the direct way is 80 and the other 20, so
        // travel runs backward from S through the closing point to T.
        const bool direct_ = direct < total - direct;
        dir = (S < T) == direct_ ? 1 : -1;
        around = !direct_;
      }
    } else if (IsOneSideEdge(f)) {
      around = path->FullCount() > 0;
    } else {
      around = path->FullCount() > 0;
      // Full edges are present here just when CreatePath chose the detour, which sets off away
      // from the target. So dir is forward when the end lies ahead without a detour, or behind
      // with one.
      dir = (S < T) != around ? 1 : -1;
    }
    // A place inside a segment is no stored vertex and is added by hand; a place on a vertex comes
    // in with the range that follows.
    if (path->StartPos > 0) pts.push_back(path->StartPoint);
    if (!around) {
      // With both places in segment 2..3, forward, the range runs from 3 to 2 and is empty, so the
      // path is just the two places.
      addRange(f, After(path->StartPos, dir), Before(path->EndPos, dir), dir);
      if (path->EndPos > 0) pts.push_back(path->EndPoint);
      path->FirstPartEnd = path->LastPartStart = int(pts.size()) - 1;
      mark(0);
    } else if (loop) {
      addRange(f, After(path->StartPos, dir), dir > 0 ? n - 1 : 0, dir);
      addRange(f, dir > 0 ? 1 : n - 2, Before(path->EndPos, dir), dir);
      if (path->EndPos > 0) pts.push_back(path->EndPoint);
      path->FirstPartEnd = path->LastPartStart = int(pts.size()) - 1;
      mark(0);
    } else {
      addRange(f, After(path->StartPos, dir), dir > 0 ? n - 1 : 0, dir);
      path->FirstPartEnd = int(pts.size()) - 1;
      mark(0);
      fullEdges();
      path->LastPartStart = int(pts.size()) - 1;
      // The edge is entered again from its other end, whose node point the full edges have already
      // added.
      addRange(f, dir > 0 ? 1 : n - 2, Before(path->EndPos, dir), dir);
      if (path->EndPos > 0) pts.push_back(path->EndPoint);
      mark(path->LastPartStart);
    }
  } else {
    if (first >= 0) {
      const int dir = dirOf(first), n = edges_[first].PointCount;
      if (path->StartPos > 0) pts.push_back(path->StartPoint);
      addRange(first, After(path->StartPos, dir), dir > 0 ? n - 1 : 0, dir);
      path->FirstPartEnd = int(pts.size()) - 1;
      mark(0);
    }
    fullEdges();
    if (last >= 0) {
      const int dir = dirOf(last), n = edges_[last].PointCount;
      const int start = dir > 0 ? 0 : n - 1;
      // When the path starts at a node and goes straight onto the end edge, nothing has added the
      // node's point yet.
      if (pts.empty()) addRange(last, start, start, dir);
      path->LastPartStart = int(pts.size()) - 1;
      addRange(last, start + dir, Before(path->EndPos, dir), dir);
      if (path->EndPos > 0) pts.push_back(path->EndPoint);
      mark(std::max(0, path->LastPartStart));
    }
  }
  path->PointsBuilt = !pts.empty();
  return path->PointsBuilt;
}

namespace {

// Full edges add their stored weight; a partial edge adds its share by plane length: 30 of a
// MapLength of 120 with a weight of 0.4 adds 0.1. A path without points yields 0.
double PathMeasure(TNet& net, TPath* path, int mode) {
  if (!net.SetPathPoints(path)) return 0;
  double sum = 0;
  for (int32_t e : path->Edges) sum += net.Edge(e)->Weight[mode];
  const auto part = [&](int r, int a, int b) {
    const NETEDGE* e = net.Edge(r);
    return path->GetLengthBetweenPoints(a, b) / e->MapLength * e->Weight[mode];
  };
  const int lastPoint = int(path->Points.size()) - 1;
  if (path->FirstEdge >= 0 && path->FirstEdge == path->LastEdge && path->Edges.empty())
    return part(path->FirstEdge, 0, lastPoint);
  if (path->FirstEdge >= 0) sum += part(path->FirstEdge, 0, path->FirstPartEnd);
  if (path->LastEdge >= 0) sum += part(path->LastEdge, path->LastPartStart, lastPoint);
  return sum;
}

}  // namespace

double TNet::GetPathLength(TPath* path) { return PathMeasure(*this, path, 0); }
double TNet::GetPathTime(TPath* path) { return PathMeasure(*this, path, 1); }
double TNet::GetPathCost(TPath* path) { return PathMeasure(*this, path, 2); }

int32_t TNet::GetPathEdgeKey(const TPath* path, int i) const {
  const NETEDGE* e = GetPathEdge(path, i);
  // Drops the sign that marks a backward record; the 64-bit step avoids overflow when the smallest
  // int is negated.
  return e ? int32_t(std::abs(int64_t(e->Key))) : 0;
}
int32_t TNet::GetPathEdgeNum(const TPath* path, int i) const {
  const NETEDGE* e = GetPathEdge(path, i);
  return e ? e->Number : 0;
}
int32_t TNet::GetPathParentEdgeKey(const TPath* path, int i) const {
  const NETEDGE* e = GetPathEdge(path, i);
  return e ? e->ParentKey : 0;
}
int TNet::GetPathParentEdgeType(const TPath* path, int i) const {
  const NETEDGE* e = GetPathEdge(path, i);
  return e ? e->TypeIndex : -1;
}
HSITE TNet::GetPathParentEdgeSite(const TPath* path, int i) const {
  const NETEDGE* e = GetPathEdge(path, i);
  if (!e || !sheets_ || e->SheetIndex < 0 || e->SheetIndex >= sheetCount_) return 0;
  return sheets_[e->SheetIndex].Site;
}
int TNet::GetPathParentEdgeSheetNum(const TPath* path, int i) const {
  const NETEDGE* e = GetPathEdge(path, i);
  if (!e || !sheets_ || e->SheetIndex < 0 || e->SheetIndex >= sheetCount_) return 0;
  return sheets_[e->SheetIndex].Sheet;
}
bool TNet::GetPathParentEdgeObject(const TPath* path, int i, HOBJ object) const {
  const NETEDGE* e = GetPathEdge(path, i);
  if (!e || !object || !parent_ || !sheets_ || e->SheetIndex < 0 || e->SheetIndex >= sheetCount_) return false;
  const NETSHEET& sheet = sheets_[e->SheetIndex];
  if (!sheet.Site || !sheet.Sheet) return false;
  return mapReadObjectByKey(parent_, sheet.Site, object, sheet.Sheet, e->ParentKey) != 0;
}

namespace {

bool Partial(const TPath* path, int i) {
  return (i == 0 && path->FirstEdge >= 0) || (i == path->EdgeCount - 1 && path->LastEdge >= 0);
}

}  // namespace

static double EdgeMeasure(TNet& net, TPath* path, int i, int mode) {
  const NETEDGE* e = net.GetPathEdge(path, i);
  if (!e) return 0;
  if (!Partial(path, i)) return e->Weight[mode];
  if (!net.SetPathPoints(path) || size_t(i) >= path->EdgeStart.size()) return 0;
  return path->GetLengthBetweenPoints(path->EdgeStart[size_t(i)], path->EdgeEnd[size_t(i)]) / e->MapLength *
         e->Weight[mode];
}

double TNet::GetPathEdgeLength(TPath* path, int i) { return EdgeMeasure(*this, path, i, 0); }
double TNet::GetPathEdgeTime(TPath* path, int i) { return EdgeMeasure(*this, path, i, 1); }

namespace {

// Converts the caller's copy. The path's own points stay in plane coordinates, because lengths and
// angles are computed from them.
bool ToGeo(HMAP map, const TPath* path, DOUBLEPOINT* point) {
  if (!path->IsGeo) return true;
  return mapPlaneToGeoWGS84(map, &point->X, &point->Y) != 0;
}

}  // namespace

bool TNet::GetPathEdgeFirstPoint(TPath* path, int i, DOUBLEPOINT* point) {
  const int r = GetPathEdgeNumber(path, i);
  if (r < 0 || !point) return false;
  *point = i == 0 && path->FirstEdge >= 0 ? path->StartPoint : EdgePoint(r, 0);
  return ToGeo(map_, path, point);
}

bool TNet::GetPathEdgeLastPoint(TPath* path, int i, DOUBLEPOINT* point) {
  const int r = GetPathEdgeNumber(path, i);
  if (r < 0 || !point) return false;
  const bool end = i == path->EdgeCount - 1 && path->LastEdge >= 0;
  *point = end ? path->EndPoint : EdgePoint(r, edges_[r].PointCount - 1);
  return ToGeo(map_, path, point);
}

// Turn at the node where edge i begins, so the first edge has none. EdgeStart is the point shared
// with the previous edge, and the point before it belongs to that edge.
bool TNet::GetPathEdgeFirstPointAngle(TPath* path, int i, double* angle) {
  if (!angle || i < 1 || i >= (path ? path->EdgeCount : 0) || !SetPathPoints(path)) return false;
  const int b = path->EdgeStart[size_t(i)];
  if (b < 1 || b + 1 >= int(path->Points.size())) return false;
  *angle = TurnAngle(path->Points[size_t(b - 1)], path->Points[size_t(b)], path->Points[size_t(b + 1)]);
  return true;
}

// EdgeEnd of edge i equals EdgeStart of edge i + 1, so this is the turn that
// GetPathEdgeFirstPointAngle gives for the next edge; the last edge has none.
bool TNet::GetPathEdgeLastPointAngle(TPath* path, int i, double* angle) {
  if (!angle || !path || i < 0 || i >= path->EdgeCount - 1 || !SetPathPoints(path)) return false;
  const int b = path->EdgeEnd[size_t(i)];
  if (b < 1 || b + 1 >= int(path->Points.size())) return false;
  *angle = TurnAngle(path->Points[size_t(b - 1)], path->Points[size_t(b)], path->Points[size_t(b + 1)]);
  return true;
}

bool TNet::GetPathEdgeFirstSegmentDir(TPath* path, int i, double* dir) {
  if (!dir || !path || i < 0 || i >= path->EdgeCount || !SetPathPoints(path)) return false;
  const int a = path->EdgeStart[size_t(i)];
  if (a < 0 || a + 1 >= int(path->Points.size())) return false;
  *dir = Direction(path->Points[size_t(a)], path->Points[size_t(a + 1)]);
  return true;
}

// Looks from the edge's last point back into the edge, so on a straight edge it is pi away from
// the first segment's direction.
bool TNet::GetPathEdgeLastSegmentDir(TPath* path, int i, double* dir) {
  if (!dir || !path || i < 0 || i >= path->EdgeCount || !SetPathPoints(path)) return false;
  const int a = path->EdgeEnd[size_t(i)];
  if (a < 1 || a >= int(path->Points.size())) return false;
  *dir = Direction(path->Points[size_t(a)], path->Points[size_t(a - 1)]);
  return true;
}

// With m full edges there are m + 1 nodes. For Edges 9, 7, node 0 is First of edge 7, node 1 its
// Second and node 2 the Second of edge 9. Partial edges contribute no nodes, so a path made of
// them alone has none.
const NETNODE* TNet::GetPathNode(const TPath* path, int i) const {
  if (!path || i < 0 || i >= path->GetPathNodeCount()) return nullptr;
  const int m = path->FullCount();
  // Full edges in travel order: Edges[m - 1] first.
  const int node = i == 0 ? edges_[path->Edges[size_t(m - 1)]].First : edges_[path->Edges[size_t(m - i)]].Second;
  return node >= 0 && node < nodeCount_ ? nodes_ + node : nullptr;
}
int32_t TNet::GetPathNodeKey(const TPath* path, int i) const {
  const NETNODE* n = GetPathNode(path, i);
  return n ? n->Key : 0;
}
int32_t TNet::GetPathNodeNum(const TPath* path, int i) const {
  const NETNODE* n = GetPathNode(path, i);
  return n ? n->Number : 0;
}

int TNet::GetPathPointCount(TPath* path) { return SetPathPoints(path) ? int(path->Points.size()) : 0; }

bool TNet::GetPathPoint(TPath* path, int i, DOUBLEPOINT* point) {
  if (!point || i < 0 || !SetPathPoints(path) || i >= int(path->Points.size())) return false;
  *point = path->Points[size_t(i)];
  return ToGeo(map_, path, point);
}

namespace {

// The document that an object handle belongs to.
HMAP DocumentOfObject(HOBJ object) {
  TObjectInfo* info = ObjectOf(object);
  return info ? HMAP(objmap::Parent(info->Map())) : 0;
}

}  // namespace

static bool WritePath(TNet& net, TPath* path, HOBJ object, int subject) {
  if (!net.SetPathPoints(path) || !object) return false;
  const HMAP doc = DocumentOfObject(object);
  MAPREGISTEREX r1{}, r2{};
  DATUMPARAM d1{}, d2{};
  ELLIPSOIDPARAM e1{}, e2{};
  // Plane coordinates are copied directly just when both projections could be read and compare as
  // equal; otherwise the points go through WGS84 geodetic coordinates.
  const bool same = doc && mapGetDocProjection(net.GetHMAP(), &r1, &d1, &e1) && mapGetDocProjection(doc, &r2, &d2, &e2) &&
                    !mapCompareSystemParameters(&r1, &d1, &e1, &r2, &d2, &e2);
  for (const DOUBLEPOINT& p : path->Points) {
    if (same) {
      if (!mapAppendPointPlane(object, p.X, p.Y, subject)) return false;
    } else {
      double b = p.X, l = p.Y;
      if (!mapPlaneToGeoWGS84(net.GetHMAP(), &b, &l) || !mapAppendPointGeoWGS84(object, b, l, subject)) return false;
    }
  }
  return true;
}

bool TNet::GetPathObject(TPath* path, HOBJ object) {
  // The points are built before the object is changed, so a path without points leaves it
  // untouched.
  if (!object || !SetPathPoints(path)) return false;
  mapDeleteSubject(object, -1);
  return WritePath(*this, path, object, 0);
}

bool TNet::GetPathSubject(TPath* path, HOBJ object, int subject) {
  if (!object || subject < 0 || !SetPathPoints(path)) return false;
  // Empty the subobject, creating it when the object has fewer.
  while (mapPolyCount(object) <= subject)
    if (!mapCreateSubject(object)) return false;
  // Points are numbered from 1 in the delete call, so 1 to count empties the subobject; one that
  // is already empty skips the call.
  const int count = mapPointCount(object, subject);
  if (count > 0 && !mapDeletePartObject(object, 1, count, subject)) return false;
  return WritePath(*this, path, object, subject);
}

}  // namespace kst
