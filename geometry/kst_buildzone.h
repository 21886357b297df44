// TBuildZone: the point-by-point zone builder over metric editors. It walks
// the vertices of one subobject once, writes offset points as it goes and
// drops every candidate that comes closer to the source line than the
// radius; self-crossings of the result are not resolved. The result is a
// metric of the source's storage kind held in the builder (`Result`) until
// the next build. Plane metres, X north and Y east.
#ifndef KST_GEOMETRY_BUILDZONE_H
#define KST_GEOMETRY_BUILDZONE_H

#include <vector>

#include "kstdefs.h"
#include "objects/kst_dataedit.h"

namespace kst {

class KST_EXPORT TBuildZone {
 public:
  TBuildZone();
  ~TBuildZone();
  // The numbers, the points and both editors as they stand; an editor's
  // own record is copied, never shared, so each builder frees only its own.
  TBuildZone(const TBuildZone& other);
  TBuildZone& operator=(const TBuildZone& other);

  // The zone of radius r (> 0) around subobject n of the source: a circle
  // of min(8r, 180) sides (8 below 3) or, with square set, a square around
  // a single point; ends flat (flat set) or with a tip r beyond the end;
  // a closed contour gets its outer ring only. Caps are written unchecked. 1, or 0 for an invalid
  // source kind, r <= 0 or NaN, an empty subobject or a failed edit.
  int Build(double r, TDataEdit* source, int n, double precision, int flat, int square);
  // The zone on the right side of an open line: the offset points, then
  // the source points back to the first. 1, or 0 as for Build, for first
  // two points that coincide and for a closed contour.
  int BuildHalf(double r, TDataEdit* source, int n, double precision);
  // The parallel copy of subobject n at `distance` (positive: on the left
  // of each segment, negative: on the right; mirrored for a clockwise
  // contour), one result point per source point; an open line becomes a
  // band closed back along the source. 1, or 0 for an invalid source or
  // fewer than 2 points.
  int ModificationObject(double distance, TDataEdit* source, int n);
  // The point tolerance by the source's kind: 0x7FF87FF7 keeps 0.001; the
  // double kinds take 1e-6 or a larger positive precision; others 0.001 or
  // a larger positive precision.
  void SetPrecision(double precision);

  // Vertex helpers, at P2 between P1 and P3, writing into Result.
  int BeginPoint();
  int FinalPoint(int flat);
  // The checked write: 0 when p lies closer than r - Precision to the
  // source's sides (B1 takes the nearest source point), else p inserted
  // after Result's current point and the new point count.
  int WritePoint(const DOUBLEPOINT& p);
  // 0 for no turn at P2, 3 for a gentle turn (one outer point T), 4 for a
  // sharp one or a zero-length segment (A1, T, B2); sets A1, A2, B1, B2, M, T.
  int InAngle(int flag);
  // 1 when the inner miter point M is not to be used.
  int Angle123();
  // Whether W and A1 lie on the same side of P1 -> P2.
  int Parallel();
  int BeginPointHalf(int write);
  int FinalPointHalf();
  // 1 when the inner miter point projects within the shorter segment.
  int PlacePoint8();

  double Precision = 0.001;
  double Radius = 0;
  DOUBLEPOINT W{}, P1{}, P2{}, P3{}, A1{}, A2{}, B1{}, B2{}, M{}, T{};
  TDataEdit Source;
  TDataEdit Result;

 private:
  // Source from subobject n, thinned by 0.001 or by the precision; an
  // empty Result of its kind; the points read.
  int Prepare(double r, TDataEdit* source, int n, double precision, bool thinByPrecision);
  void ResetPoints();
  // Inserts p after Result's current point without the distance check.
  int Insert(const DOUBLEPOINT& p);
  // A checked write to the other side of an open line: the cursor steps
  // back after a written point. 0 when the step is impossible.
  int WriteOther(const DOUBLEPOINT& p);
  void Close();
  int BuildPoint(int square);
  int BuildTwo(int flat);
  int BuildWalk(int flat, int square);
  int ModificationWalk(double distance);
  // The side of the inner miter point for a closed contour: true when the
  // current side starts with M.
  bool MiterSideFirst();
  double SourceDistance(const DOUBLEPOINT& p);

  std::vector<DOUBLEPOINT> points_;  // the Source's main contour
};

}  // namespace kst

#endif
