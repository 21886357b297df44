// Cutting by a line (TObjectCutByLine): an area (mode 1) is split by a
// cutting line into the pieces on its two sides, each with the holes of the
// area that lie in it; a line (mode 0) into its pieces between the
// crossings. The cutting line is extended by 2.0 at both ends for the
// search, on a copy: the caller's line is never changed. The crossings are
// classified once; the pieces are assembled by the collector of the
// classified crossings in two passes over the same lists, the states of
// the object's crossings exchanged for the second: first the pieces left of
// the cutting line as drawn, then those right of it, each piece followed
// by the pieces its holes split off (the largest first). A line cut by a
// line gives its pieces in their order along it; where the collector cannot
// assemble the pieces (a cutting line coming back round the area or
// crossing itself) they come from the overlay, left side first, the larger
// first on each side. A cutting line that does not run across the object
// cuts nothing.
// TObjectCutSubLine: the intersection engine as the relation interface uses
// it, copying each result into an object handle.
#ifndef KST_GEOMETRY_CUTBYLINE_H
#define KST_GEOMETRY_CUTBYLINE_H

#include <bitset>
#include <cstdint>
#include <vector>

#include "geometry/kst_objectcut.h"
#include "objects/kst_objinfo.h"

namespace kst {

constexpr double kCutLineExtension = 2.0;

class TObjectCutByLine : public TPointCross {
 public:
  TObjectCutByLine();
  // Loads as the object form of LoadObjects.
  TObjectCutByLine(TObjectInfo* line, TObjectInfo* object, int mode, double precision);
  ~TObjectCutByLine();

  // The cutting line first, the object to cut second; mode 1 an area
  // (closed main contour), mode 0 a line. 1 ready, 0 failure or nothing to
  // cut.
  int LoadObjects(TDataEdit& line, TDataEdit& object, int mode, double precision);
  int LoadObjects(TObjectInfo* line, TObjectInfo* object, int mode, double precision);
  // Subobject `subject` of the line cuts subobject `subject` of the object
  // (its main contour and holes for 0).
  int LoadObjects(TDataEdit& line, TDataEdit& object, int mode, int subject, double precision);
  // Classifies the crossings, keeps only those where the line passes
  // through the object and saves their states for the second pass: 1
  // ready, 0 nothing to cut.
  int SetInside();
  // Resolves the crossings next to touches from inside (state 3) by where
  // the stretch of the line between two crossings lies, then drops every
  // touch with its partner; CrossCount becomes the remaining count. 1, or
  // 0 when a record has no partner (nothing changed).
  int CorrectPointCross(POINTCROSS* lineList, POINTCROSS* objectList, TDataEdit& line, TDataEdit& object,
                        int count);
  // The next piece (LineResult), or null.
  TDataEdit* GetNextObject();
  // Hole n cuts LineResult (waiting 0: LinePieces starts afresh): the
  // largest of the parts becomes LineResult, the others wait in
  // LinePieces; with PiecesWaiting set and waiting 0 the oldest waiting
  // piece becomes LineResult instead (0 when none is left). 1 when
  // LineResult holds a piece.
  int GetNextObjectSub(int n, int waiting);
  // ErrorCode, the hole set and the counters cleared; 1.
  int InitObjectCut();
  // 0 for a mode above 1; in mode 1, 1 only for a closed main contour.
  int ControlLocal(TDataEdit& metric, int mode);
  // Area mode: SecondSubjectCount the object's hole count (-1 without a
  // record) with a bit set for each, 1; line mode: 0.
  int InsideSubObject(TDataEdit& object);
  // 3 when both points lie inside or on the main contour, else 1; 0 for a
  // missing point or record.
  int GetPlacePoint(DOUBLEPOINT* p1, DOUBLEPOINT* p2, TDataEdit& metric);

  TDataEdit LineResult;
  // Pieces waiting for delivery: the main contour a placeholder, the
  // pieces its subobjects from 1.
  TDataEdit LinePieces;
  std::bitset<kCrossContourLimit> SecondSubjects;
  int32_t SecondSubjectCount = 0;
  int32_t PiecesWaiting = 0;
  TObjectCutSubject HoleCutter;
  // The states of both lists after the correction, the object's with 1
  // and 2 exchanged: the second pass starts from them.
  std::vector<int32_t> FirstStates, SecondStates;
  // 0 not prepared (or the second pass running), 1 the first pass, 2 the
  // second pass requested.
  int32_t Pass = 0;

 private:
  // The hole step: every hole of the object cuts LineResult, the holes
  // lying in it are added. 1, or 0 on failure.
  int CutByHoles();
  // Whether the collector can assemble the pieces: the object's crossings
  // alternate between the two walking directions along its contour and the
  // cutting line does not cross itself.
  bool Collectable();
  // The pieces through the overlay, when the collector cannot assemble
  // them (a line that comes back round the area, or crosses itself), and
  // for a line cut by a line: 1, or 0 when the line does not cut.
  int SplitOnOverlay();
  void RemoveRecord(int i, int partner);
  int objectClosed_ = 0;
  int collect_ = 0;
  // An area of several polygons: split on the overlay, every polygon.
  int multi_ = 0;
  std::vector<overlay::Polygon> pieces_;
  size_t next_ = 0;
  size_t firstSide_ = 0;
};

class TObjectCutSubLine : public TObjectCut {
 public:
  TObjectCutSubLine();
  TObjectCutSubLine(TObjectInfo* first, TObjectInfo* second, int mode, double precision, int addInside);
  ~TObjectCutSubLine();

  // 0 only when a metric record is missing; an open first contour sets
  // 60111 and answers 1 (nothing follows).
  int LoadObjects(TDataEdit& area, TDataEdit& second, int mode, double precision, int addInside);
  int LoadObjects(TObjectInfo* area, TObjectInfo* second, int mode, double precision, int addInside);
  // The next result copied into out (in out's map coordinates): out, or
  // null.
  TObjectInfo* GetNextObject(TObjectInfo* out);

  // The line pieces of a line cut by an area with holes (object form),
  // one subobject each in plane metres, handed out last first.
  TObjectInfo Collected;
  int32_t CollectedCount = 0;
  int32_t Collecting = 0;

 private:
  int Collect(TDataEdit& area, TDataEdit& line, double precision, int addInside);
};

}  // namespace kst

#endif
