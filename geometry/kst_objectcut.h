// Cutting an object by another, on the crossing-point engine:
// TObjectCut gives the parts of the second object inside the first (an
// area): in line mode (0) the pieces of a line, in area mode (1) the areas
// common to both, with the holes of the second and, on request, of the
// first. Crossing areas are assembled contour by contour by the collector
// of the classified crossings, each contour then cut by the holes (its
// largest piece first, the others on the next calls); an assembled contour
// that is not closed comes out once with ErrorCode 60113, then nothing;
// the main part of a crossing line likewise comes from the collector.
// TObjectCutSubject gives the parts of the first area outside one contour
// of the second. Results come one per GetNextObject as a metric the
// engine owns (valid until the next call, load or destruction), in plane
// metres; null when nothing more comes.
#ifndef KST_GEOMETRY_OBJECTCUT_H
#define KST_GEOMETRY_OBJECTCUT_H

#include <cstddef>
#include <vector>

#include "geometry/kst_pointcross.h"

namespace kst {

namespace overlay {
struct Polygon;
}

class TObjectCutSubject : public TPointCross {
 public:
  TObjectCutSubject();
  TObjectCutSubject(TObjectInfo* first, TObjectInfo* second, int mode, int subject, double precision);
  ~TObjectCutSubject();

  // Mode 1: the whole first area against subobject `subject` of the second
  // (the first main contour must be closed, else 60111); mode 0: subobject
  // `subject` of the first (a line part) against the whole second (whose
  // main contour must be closed). 1 ready, 0 failure.
  int LoadObjects(TObjectInfo* first, TObjectInfo* second, int mode, int subject, double precision);
  int LoadObjects(TDataEdit& first, TDataEdit& second, int mode, int subject, double precision);
  int SetInside();
  // The next part of the first area outside the second contour, or null.
  TDataEdit* GetNextObject();
  int CorrectPointCross(POINTCROSS* first, POINTCROSS* second, TDataEdit& a, TDataEdit& b, int count);
  int GetPlacePoint(DOUBLEPOINT* p1, DOUBLEPOINT* p2, TDataEdit& first, TDataEdit& second);

 protected:
  std::vector<overlay::Polygon>* Parts();
  void DropParts();
  std::vector<overlay::Polygon>* parts_ = nullptr;
  size_t next_ = 0;
  int subject_ = 0;
};

class TObjectCut : public TPointCross {
 public:
  TObjectCut();
  // Loads the two whole objects and, unless ErrorCode is set, prepares the
  // cut with the add-inside option.
  TObjectCut(TObjectInfo* first, TObjectInfo* second, int mode, double precision, int addInside);
  ~TObjectCut();

  // The first main contour must be closed (else 60111); mode 0 or 1.
  // addInside 1: the holes of the first object count too. 1 ready, 0 failure.
  int LoadObjects(TObjectInfo* first, TObjectInfo* second, int mode, double precision, int addInside);
  int LoadObjects(TDataEdit& first, TDataEdit& second, int mode, double precision, int addInside);
  // The same against subobject `subject` of the second only.
  int LoadObjects(TDataEdit& first, TDataEdit& second, int mode, int subject, double precision, int addInside);
  // Classifies the crossings and prepares the parts: 1 ready, 0 nothing to cut.
  int SetInside();
  // The next part (ResultMetric), or null.
  TDataEdit* GetNextObject();
  // With SubjectCursor set and waiting 0: the next waiting piece into
  // ResultMetric (a line's pieces all at once), 0 when none is left
  // (SubjectCursor then 0). Otherwise hole `hole` (from 1, of the holes cut
  // out of collected contours) cuts every waiting piece of the contour
  // being delivered: 1 when pieces remain.
  int GetNextObjectSub(int hole, int waiting);
  // Line mode: the pieces of the second object's further parts inside the
  // area follow those of its main part; their bits in SubjectBits are
  // cleared. 1.
  int AppendLineSubject();
  // Marks the subobjects of the second that concern the first (SubjectBits,
  // InsideCount): 1, or 0 when the first has no frame.
  int InsideSubObject(TDataEdit& first, TDataEdit& second);
  // 1 when the four corners of the frame of subobject `subject` of `owner`
  // lie inside or on the main contour of `container`.
  int InsideDimentionsSubject(TDataEdit& container, TDataEdit& owner, int subject);
  void InitObjectCut();
  void CloseAll();

  TObjectCutSubject SubCutter;

 private:
  int Load(TDataEdit& first, TDataEdit& second, int mode, int subject, double precision, int addInside);
  int Prepare();
  // Area mode with crossings: the next contour of the collector into
  // ResultMetric, split by the holes into the pieces of parts_ (the
  // largest first): 1, 2 when no hole reaches the contour and
  // ResultMetric is the one piece, or 0 when the collector has nothing
  // left. An open contour stores 60113 and is the one piece.
  int CollectPart();
  // Line mode: the pieces of the line's main part from the collector, cut
  // by the area's holes (area ring 0 the outer contour): 1 (the main part
  // is done), -1 on failure.
  int CollectLinePieces(const std::vector<std::vector<DOUBLEPOINT>>& area,
                        std::vector<std::vector<DOUBLEPOINT>>& pieces);
  std::vector<overlay::Polygon>* parts_ = nullptr;
  // The holes cut out of every collected contour: the second's, and the
  // first's on request.
  std::vector<std::vector<DOUBLEPOINT>> holes_;
  std::vector<DFRAME> holeFrames_;
  // Line mode: the pieces gathered for the one result of a line of
  // several parts.
  std::vector<std::vector<DOUBLEPOINT>> lines_;
  size_t next_ = 0;
  int subject_ = 0;
  int loaded_ = 0;
  int collecting_ = 0;
};

}  // namespace kst

#endif
