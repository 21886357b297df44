// The common base of the buffer builders (zone, one-sided zone, offset
// line): one contour of an object is read into nodes, thinned and brought
// into a working plane; offset edges with their joins, arcs and end caps are
// built; every edge is cut at its crossings with the others, and the pieces
// that may lie on the zone's boundary are kept and cleaned for the contour
// assembly that each derived builder does.
//
// Coordinates are plane metres, X north and Y east. A builder lives for one
// run: constructed, Run (of the derived class) once, destroyed. The run
// overwrites the metric of the object it was given; committing is left to
// the caller.
#ifndef KST_GEOMETRY_ZONE_BASE_H
#define KST_GEOMETRY_ZONE_BASE_H

#include <cstdint>
#include <vector>

#include "geodesy/kst_translate.h"
#include "kstdefs.h"

namespace kst {

class TObjectInfo;

// D(P; A->B): positive when P lies to the left of the directed line A->B.
inline double GetPointPosition(double px, double py, double ax, double ay, double bx, double by) {
  return (px - ax) * (by - ay) - (py - ay) * (bx - ax);
}
// Signed angle from the first vector to the second in (-pi, pi], positive
// for a turn to the left.
double GetAngleBetweenVectors(double dx1, double dy1, double dx2, double dy2);
inline double GetDistSquare(double x1, double y1, double x2, double y2) {
  return (x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1);
}

class TBaseZone {
 public:
  // One kept input point; the line fields describe the segment to the next node.
  struct NODE {
    double X, Y;
    double K, B;  // Y = K*X + B; vertical: K holds the X
    double Norm;  // sqrt(K*K + 1)
    int32_t FirstJoin, LastJoin;  // edges of the outer join at this node, -1 none
    int32_t Vertical;
  };
  // A directed candidate piece of the boundary.
  struct ZONEEDGE {
    double X1, Y1, X2, Y2;
    double MinX, MinY, MaxX, MaxY;
    double K, B;
    uint8_t Vertical, Joined, Deleted;
    // i: offset edge of segment i; -i: join or cap at node i.
    int32_t Source;
  };
  // A piece of an edge that passed the boundary check.
  struct SEGMENT {
    double X1, Y1, X2, Y2;
    int32_t Used;
  };
  // A piece with a free end: kind 0 both ends free, 1 start meets another
  // piece and the end is free, 2 the end meets another and the start is free.
  struct LASTSEGMENT {
    int32_t Segment;
    int32_t Kind;
  };

  TBaseZone() = default;
  virtual ~TBaseZone() = default;
  TBaseZone(const TBaseZone&) = delete;
  TBaseZone& operator=(const TBaseZone&) = delete;

  // Binds the object and its subobject (0 the main contour) and chooses the
  // working plane; 1, or 0 for a subobject out of range or a missing
  // ellipsoid for the local plane.
  int InitObject(TObjectInfo* object, int subject);
  // Constants, thinning, nodes (forward 1: the object's order, 0: reversed),
  // the closed flag and the empty edge array; r and chord in metres, r > 0.
  // 1, or 0 for an empty subobject, an unreadable or non-finite point or a
  // failed thinning.
  int Init(double r, int round, double chord, double factor, int forward);
  // Point k (from 1) of the subobject in the working plane; 1 or 0.
  int ReadObjectPoint(int k, DOUBLEPOINT& point);
  // Appends a working-plane point to subobject n of the object; 1 or 0.
  int AddPointToObject(double x, double y, int n);
  // Writes the zone of a single point (a circle or a square); 1 or 0.
  int ZoneByPoint(double x, double y);

  // ---- Edges ----
  void SetOffsetEdge(const NODE& a, const NODE& b, ZONEEDGE& edge, int source) const;
  static void SetEdge(ZONEEDGE& edge, double x1, double y1, double x2, double y2, int source);
  int AddEdge(const ZONEEDGE& edge);
  int AddNewEdge(double x1, double y1, double x2, double y2, int source);
  int AddSector(double px, double py, double qx, double qy, double cx, double cy, double sweep, int source);
  // Joins E (ending at node i, appended here) and F (adjusted, appended by
  // the next call); F may be a stored edge.
  int ConnectEdges(ZONEEDGE& e, ZONEEDGE* f, int node);
  // Joins the offset edges of the following nodes to E: forward, E is the
  // edge of nodes 0-1 and the walk runs to node n-1; backward, E is the edge
  // of nodes n-1 - n-2 and the walk runs to node 0. E ends as the last
  // edge, not yet appended.
  void JoinEdgesForward(ZONEEDGE& e);
  void JoinEdgesBackward(ZONEEDGE& e);
  int ConnectOutEdges(ZONEEDGE& e, const ZONEEDGE& f, int node);
  // 0..31 (see the cut); the points this type adds to E's crossings go to
  // points (at most 2) with their number in count.
  static int GetCrossType(const ZONEEDGE& e, const ZONEEDGE& s, DOUBLEPOINT* points, int* count);
  static DOUBLEPOINT GetLinesIntersect(const ZONEEDGE& e, const ZONEEDGE& s);
  static int IsPointInEdge(const ZONEEDGE& edge, double x, double y);
  double GetSectorAngle(double x1, double y1, double x2, double y2) const;

  // ---- Pieces ----
  // Prepares the searches: above 500 nodes (Tiled) they go through spatial
  // indexes instead of scanning everything; the result is the same.
  int SetEdgeAndNodeTiles();
  // Cuts the first n edges and keeps the checked pieces; 1, or 0 when fewer
  // than n edges exist.
  int SetSegments(int n);
  int SetSegmentTiles();
  int CheckPoint(double x, double y, int source) const;
  int BanByDistance(int segment, double x, double y) const;
  int IsPointInternal(int node, double x, double y) const;
  int DeleteBadSegments();
  int SetLastSegments();
  // The unused piece with the greatest X at one of its ends (first of
  // equals), -1 when none.
  int GetMaxXSegment() const;
  int AddSegment(double x1, double y1, double x2, double y2);

  // How the searches run above 500 nodes: the grids and sorted ends (the
  // default), the plain scans of every edge, node and piece, or 100 tiles
  // of consecutive edges, nodes and pieces. All three give the same result;
  // tests compare them.
  enum IndexKind { kIndexGrid = 0, kIndexPlain = 1, kIndexTiles = 2 };
  void SetIndexKind(int kind) { indexKind_ = kind; }
  void SetPlainScan(int plain) { indexKind_ = plain ? kIndexPlain : kIndexGrid; }
  int Tiled() const { return tiled_; }
  int NodeCount() const { return int(nodes_.size()); }
  int EdgeCount() const { return int(edges_.size()); }
  int SegmentCount() const { return int(segments_.size()); }
  const std::vector<ZONEEDGE>& Edges() const { return edges_; }
  const std::vector<SEGMENT>& Segments() const { return segments_; }
  int Closed() const { return closed_; }
  double Step() const { return step_; }

 protected:
  // The unused piece other than `except` with an end equal to (x, y) (the
  // lowest index); -1 when none.
  int FindContinuation(double x, double y) const;
  // The pieces (used or not, unused only) other than i meeting (x, y).
  int CountMeeting(int i, double x, double y, bool unusedOnly) const;
  // ---- Contour assembly ----
  // Traces one contour from a start piece into out (null: only traced, the
  // pieces still marked Used); 1.
  int AddSubject(int start, std::vector<DOUBLEPOINT>* out);
  // One continuation: writes (x, y), the far end of the piece, and marks the
  // piece Used.
  virtual void AddPoint(std::vector<DOUBLEPOINT>* out, double x, double y, int piece);
  // The jump at a dead end to the near end of a piece with a free end.
  virtual void AddLastSegmentPoint(std::vector<DOUBLEPOINT>* out, double cx, double cy, int piece, bool atStart,
                                   double& nx, double& ny);
  // The first unused piece in array order, -1 when none.
  int FirstUnusedSegment() const;
  // Writes a traced contour into a new subobject (the main contour first);
  // 1 or 0.
  int WriteNewSubject(const std::vector<DOUBLEPOINT>& points, bool first);
  // The working plane's point back into the object's form and appended.
  int WriteContour(const std::vector<DOUBLEPOINT>& points, int n);
  // Clears every subobject of the metric; 1 or 0.
  int ClearMetric();
  int ThinResult();
  double Radius() const { return r_; }

  TObjectInfo* object_ = nullptr;
  int subject_ = 0;
  double r_ = 0, r2_ = 0, r2x2_ = 0;
  int round_ = 0;
  double step_ = 0, chord_ = 0;
  int closed_ = 0;
  double joinDistance_ = 0, joinAngle_ = 0;
  double resultTolerance_ = 0;
  std::vector<ZONEEDGE> edges_;
  std::vector<SEGMENT> segments_;
  std::vector<NODE> nodes_;
  // Crossings of the edge being cut: grows as needed, so an edge crossed at
  // more points than there are edges keeps every point.
  std::vector<DOUBLEPOINT> crosses_;
  std::vector<LASTSEGMENT> lastSegments_;
  int tiled_ = 0;
  int plane_ = 1;
  TTranslate local_;

 private:
  struct EndRef {
    double X, Y;
    int32_t Segment;
  };
  int SetCrosses(int edge);
  void AddCross(double x, double y);
  int AddCheckedSegment(double x1, double y1, double x2, double y2, int source);
  // Gives piece ends within rounding of one another one point.
  void SnapCloseEnds();
  // Removes the later of pieces with the same start and end.
  void DropRepeatedSegments();
  void BuildEnds();
  std::vector<int32_t> GroupCounts(bool unusedOnly) const;
  bool Plain() const { return !tiled_ || indexKind_ == kIndexPlain; }
  bool Tiles() const { return tiled_ && indexKind_ == kIndexTiles; }
  // The 100 tiles: first and end index of tile t over total items.
  static void SetTileBeginEnd(int tile, int perTile, int total, int& first, int& end);
  void SetTiles();
  void SetSegmentTileFrames();
  void TileCrossCandidates(int edge, std::vector<int32_t>& out) const;
  int TileCheckPoint(double x, double y, int source) const;
  int TileCountMeeting(int i, double x, double y, bool unusedOnly) const;
  int TileFindContinuation(double x, double y) const;
  int indexKind_ = kIndexGrid;
  struct TILECIRCLE {
    double X, Y, R2;
  };
  int perTile_ = 0, nodesPerTile_ = 0;
  DFRAME tileFrames_[100];
  TILECIRCLE tileCircles_[100];
  DFRAME nodeTileFrames_[100];
  // Edge frames for the crossing search; segment reach and node fans for the check.
  struct GridShape {
    double x0 = 0, y0 = 0, cell = 1;
    int nx = 0, ny = 0;
  };
  GridShape edgeGrid_, checkGrid_;
  std::vector<int32_t> edgeStart_, edgeItems_, checkStart_, checkItems_;
  std::vector<int32_t> found_;
  mutable std::vector<int32_t> stamp_;
  mutable int32_t stampValue_ = 0;
  std::vector<EndRef> ends_;
  std::vector<int32_t> endGroup_, startGroupOf_, endGroupOf_;
  int32_t groupCount_ = 0;
};

}  // namespace kst

#endif
