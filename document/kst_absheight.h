// The absolute height of a plane point of a document from the objects of
// its maps that carry heights (height points, contours and other objects
// with the absolute-height semantic, three-dimensional metrics): the
// nearest height in each of n equal sectors around the point, combined by
// inverse-distance weighting; a point on such an object takes its height.
// The main map is searched sheet by sheet, nearest sheets first, then the
// user maps, each in plane metres of the document.
#ifndef KST_DOCUMENT_ABSHEIGHT_H
#define KST_DOCUMENT_ABSHEIGHT_H

#include <vector>

#include "kstmap/absheight.h"

namespace kst {

class TKestrum;
class TObjectInfo;

// One query: built on the caller's stack, everything it holds freed with it.
class TCalcAbsH {
 public:
  // The height at the point over sectorCount sectors (a multiple of 4 from
  // 4 to 256) into point.H: 1 when one was found; 0 with H -111111.0 for an
  // empty document, a point outside the document's region (edges included),
  // a bad sector count, a main map without sheets or no height found.
  int CalcAbsoluteHeight(TKestrum& document, XYHDOUBLE& point, int sectorCount);

 private:
  bool Initiation(TKestrum& document, const XYHDOUBLE& point, int sectorCount);
  void MainMapProcessing();
  void SituationProcessing();
  // The objects of one sheet of the main map (site 0) or of a user map;
  // sheetSectors null allows every sector.
  void SheetProcessing(HSITE site, int sheet, const std::vector<char>* sheetSectors, bool interleaved);
  void ObjectProcessing(TObjectInfo& info, const std::vector<char>* sheetSectors, bool userMap);
  void ObjectPointProcessing(TObjectInfo& info, bool hasSemantic, double semantic);
  void Object2DProcessing(TObjectInfo& info, double height);
  void Object3DProcessing(TObjectInfo& info, bool hasSemantic, double semantic, bool userMap);
  void Cut2DProcessing(const DOUBLEPOINT& a, const DOUBLEPOINT& b, double height);
  void Cut3DProcessing(const DOUBLEPOINT& a, double ha, const DOUBLEPOINT& b, double hb);
  // Sector test and nearest point within a sector, in plane metres.
  bool FrameSectorCrossing(int sector, const DFRAME& frame) const;
  bool FindNearestPoint(int sector, const DOUBLEPOINT& a, const DOUBLEPOINT& b, DOUBLEPOINT& found) const;
  double PointToFrameDistance(const DFRAME& frame) const;
  void ShrinkRadius();
  void ExactHit(double height) {
    exact_ = true;
    found_ = height;
  }
  double Calculate() const;

  TKestrum* doc_ = nullptr;
  HMAP handle_ = 0;
  bool mainMap_ = false;
  int sectorCount_ = 0;
  double alpha_ = 0;
  DOUBLEPOINT point_{};
  DFRAME limit_{};
  double tolerance_ = 1.0;
  double radius_ = 0;
  bool exact_ = false;
  double found_ = -111111.0;
  std::vector<double> sin_, cos_;     // sectorCount + 1 boundary directions
  std::vector<double> distance_;      // per sector: nearest distance so far
  std::vector<double> height_;        // per sector: its height
  std::vector<char> objectSectors_;  // the current object's frame meets the sector
};

}  // namespace kst

#endif
