// The searches of the zone base over 100 tiles of consecutive edges, nodes
// and pieces: a tile is searched only when its frame (or its nodes' circle)
// can hold what is sought, so the tiles change the amount of work, not the
// result.
#include <algorithm>
#include <cmath>

#include "geometry/kst_zone_base.h"

namespace kst {

namespace {

// Splits the edges, nodes and pieces into runs of neighbouring indexes and skips a run whose
// bounds cannot hold the answer. SetTiles prepares the bounds for TileCrossCandidates and
// TileCheckPoint, SetSegmentTileFrames those for TileCountMeeting and TileFindContinuation. Both
// write tileFrames_ and perTile_, so the edge search has to be finished before the piece frames
// are set. The bounds are not updated by the searches, so they must be set again after the
// geometry or its count changes.
constexpr int kTiles = 100;

bool Overlap(const DFRAME& a, double x1, double y1, double x2, double y2) {
  // Frames that merely touch count as overlapping. The inverted frame of an empty tile (1e100 to
  // -1e100) overlaps nothing, so such tiles need no test of their own.
  return !(a.X2 < x1 || x2 < a.X1 || a.Y2 < y1 || y2 < a.Y1);
}

void Take(DFRAME& f, double x, double y) {
  f.X1 = std::min(f.X1, x);
  f.Y1 = std::min(f.Y1, y);
  f.X2 = std::max(f.X2, x);
  f.Y2 = std::max(f.Y2, y);
}

}  // namespace

void TBaseZone::SetTileBeginEnd(int tile, int perTile, int total, int& first, int& end) {
  first = std::min(tile * perTile, total);
  // The last tile takes the remainder of the rounded-down division. With 250 items perTile is 2
  // and tile 99 holds 198 to 249; with 60 items perTile is 0 and tile 99 holds them all.
  end = tile == kTiles - 1 ? total : std::min((tile + 1) * perTile, total);
}

void TBaseZone::SetTiles() {
  perTile_ = EdgeCount() / kTiles;
  for (int t = 0; t < kTiles; ++t) {
    int first, end;
    SetTileBeginEnd(t, perTile_, EdgeCount(), first, end);
    DFRAME f{1e100, 1e100, -1e100, -1e100};
    for (int k = first; k < end; ++k) {
      const ZONEEDGE& e = edges_[size_t(k)];
      Take(f, e.MinX, e.MinY);
      Take(f, e.MaxX, e.MaxY);
    }
    tileFrames_[t] = f;
  }
  const int n = NodeCount();
  nodesPerTile_ = n / kTiles;
  for (int t = 0; t < kTiles; ++t) {
    int first, end;
    SetTileBeginEnd(t, nodesPerTile_, n, first, end);
    DFRAME f{1e100, 1e100, -1e100, -1e100};
    for (int k = first; k < end; ++k) {
      const NODE& node = nodes_[size_t(k)];
      // A node without joins adds nothing to the frame; for the others LastJoin is a valid edge
      // index too.
      if (node.FirstJoin == -1) continue;
      Take(f, node.X, node.Y);
      for (int j = node.FirstJoin; j <= node.LastJoin; ++j) Take(f, edges_[size_t(j)].X1, edges_[size_t(j)].Y1);
      Take(f, edges_[size_t(node.LastJoin)].X2, edges_[size_t(node.LastJoin)].Y2);
    }
    nodeTileFrames_[t] = f;
    DFRAME box{1e100, 1e100, -1e100, -1e100};
    // The box reaches one node beyond the tile at both ends because TileCheckPoint also tests the
    // segment before the tile and the one leading out of it.
    for (int k = std::max(first - 1, 0); k < std::min(end + 1, n); ++k) Take(box, nodes_[size_t(k)].X, nodes_[size_t(k)].Y);
    const double cx = (box.X1 + box.X2) / 2, cy = (box.Y1 + box.Y2) / 2;
    const double radius = std::sqrt(GetDistSquare(box.X1, box.Y1, box.X2, box.Y2)) / 2 + r_;
    // Half the diagonal plus r_ covers whatever lies within r_ of the box. An empty tile gets -1,
    // which no squared distance is below, although its box may have taken in neighbouring nodes.
    tileCircles_[t] = {cx, cy, first < end ? radius * radius : -1};
  }
}

void TBaseZone::SetSegmentTileFrames() {
  perTile_ = SegmentCount() / kTiles;
  for (int t = 0; t < kTiles; ++t) {
    int first, end;
    SetTileBeginEnd(t, perTile_, SegmentCount(), first, end);
    DFRAME f{1e100, 1e100, -1e100, -1e100};
    for (int k = first; k < end; ++k) {
      const SEGMENT& s = segments_[size_t(k)];
      Take(f, s.X1, s.Y1);
      Take(f, s.X2, s.Y2);
    }
    // The margin of 1 lets TileFindContinuation compare strictly: without it a piece end lying on
    // the frame would be missed. Empty tiles keep their inverted frame.
    if (first < end) f = {f.X1 - 1, f.Y1 - 1, f.X2 + 1, f.Y2 + 1};
    tileFrames_[t] = f;
  }
}

void TBaseZone::TileCrossCandidates(int i, std::vector<int32_t>& out) const {
  out.clear();
  const ZONEEDGE& e = edges_[size_t(i)];
  for (int t = 0; t < kTiles; ++t) {
    if (!Overlap(tileFrames_[t], e.MinX, e.MinY, e.MaxX, e.MaxY)) continue;
    int first, end;
    SetTileBeginEnd(t, perTile_, EdgeCount(), first, end);
    // The whole tile is passed on, in rising order and with edge i itself if its tile matches, so
    // the caller still has to test each candidate.
    for (int k = first; k < end; ++k) out.push_back(k);
  }
}

int TBaseZone::TileCheckPoint(double x, double y, int source) const {
  const int n = NodeCount(), segs = n - 1;
  for (int t = 0; t < kTiles; ++t) {
    int first, end;
    SetTileBeginEnd(t, nodesPerTile_, n, first, end);
    if (first >= end) continue;
    const TILECIRCLE& c = tileCircles_[t];
    if (GetDistSquare(x, y, c.X, c.Y) < c.R2)
      for (int i = std::max(first - 1, 0); i <= std::min(end - 1, segs - 1); ++i)
        if (i != source && BanByDistance(i, x, y)) return 0;
    const DFRAME& f = nodeTileFrames_[t];
    if (x >= f.X1 && x <= f.X2 && y >= f.Y1 && y <= f.Y2)
      for (int j = std::max(first - 1, 0); j <= std::min(end, n - 1); ++j)
        if (j != -source && IsPointInternal(j, x, y)) return 0;
  }
  return 1;
}

// Tiles are chosen by the box of piece i and not by the point, so the count is complete only for a
// point within that box, such as an end of the piece. Ends are compared exactly, so they must hold
// identical values; a piece with both ends there counts once.
int TBaseZone::TileCountMeeting(int i, double x, double y, bool unusedOnly) const {
  const SEGMENT& own = segments_[size_t(i)];
  const double x1 = std::min(own.X1, own.X2), x2 = std::max(own.X1, own.X2);
  const double y1 = std::min(own.Y1, own.Y2), y2 = std::max(own.Y1, own.Y2);
  int count = 0;
  for (int t = 0; t < kTiles; ++t) {
    if (!Overlap(tileFrames_[t], x1, y1, x2, y2)) continue;
    int first, end;
    SetTileBeginEnd(t, perTile_, SegmentCount(), first, end);
    for (int j = first; j < end; ++j) {
      if (j == i) continue;
      const SEGMENT& s = segments_[size_t(j)];
      if (unusedOnly && s.Used) continue;
      if ((s.X1 == x && s.Y1 == y) || (s.X2 == x && s.Y2 == y)) ++count;
    }
  }
  return count;
}

// Gives the lowest index among the unused pieces with an end exactly at the point, or -1. It does
// not mark the piece as used.
int TBaseZone::TileFindContinuation(double x, double y) const {
  for (int t = 0; t < kTiles; ++t) {
    const DFRAME& f = tileFrames_[t];
    if (!(x > f.X1 && x < f.X2 && y > f.Y1 && y < f.Y2)) continue;
    int first, end;
    SetTileBeginEnd(t, perTile_, SegmentCount(), first, end);
    for (int j = first; j < end; ++j) {
      const SEGMENT& s = segments_[size_t(j)];
      if (!s.Used && ((s.X1 == x && s.Y1 == y) || (s.X2 == x && s.Y2 == y))) return j;
    }
  }
  return -1;
}

}  // namespace kst
