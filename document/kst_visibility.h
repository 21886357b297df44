// Terrain analyses over the document's heights (read through the height
// queries of document/kst_heightsource.h): lengths of line objects over the
// relief with the gap filling of height profiles, the visibility of one
// point from another, and visibility zones written as 4-bit container
// rasters labelled "RSWV". Plane coordinates are document metres (X north,
// Y east), heights metres, -111111.0 the empty height.
#ifndef KST_DOCUMENT_VISIBILITY_H
#define KST_DOCUMENT_VISIBILITY_H

#include <cstdint>
#include <memory>
#include <vector>

#include "kstmap/objmetric.h"
#include "matrix/kst_mtr.h"
#include "platform/kst_large_memory.h"

namespace kst {

class TKestrum;
class TObjectInfo;
class TPaintControl;
class TRst;
class TZoneWorkers;

namespace relief {

// Fills the empty entries in place: a run between two heights gets their
// mean, a run at the start the first height after it, a run at the end the
// last before it; an array without any height becomes all 0. A count below
// 1 does nothing.
void HeightArray(double* heights, int count);

// The length in metres of a line or area object over the relief of the
// document; its conventional length when the document has no heights and
// the metric none of its own; 0 for an object without metric or with fewer
// than 2 points in its first part.
double LengthWithHeight(TKestrum& document, TObjectInfo& info);

// 1 when the target is seen from the observer raised by observerHeight
// metres (earth curvature and the horizon range counted), else 0. Messages
// 182 (no height matrix under the segment), 180 (no height at the
// observer) and 181 (none at the target) are shown while messages are on.
int VisibilityFromPoint(TKestrum& document, const DOUBLEPOINT& observer, const DOUBLEPOINT& target,
                        double observerHeight);

// Rebuilds the reduced copies of a raster file through the raster import
// library: non-zero when they were built and the file is still there.
int CreateRstDuplicates(HWND window, TKestrum& document, const char16_t* name);

}  // namespace relief

// Element values of a zone raster.
enum : int { kZoneNone = 0, kZoneVisible = 2, kZoneHiddenUnion = 3, kZoneHiddenIntersection = 8, kZoneEdge = 12 };

// One visibility zone of one observation point over a circle or a sector,
// traced ray by ray into a 4-bit raster; lives for one call.
class TVisibilityZ {
 public:
  TVisibilityZ() = default;
  TVisibilityZ(const TVisibilityZ&) = delete;
  TVisibilityZ& operator=(const TVisibilityZ&) = delete;
  ~TVisibilityZ();

  // Builds the zone into the raster of that name (a new one over the
  // document's region, or an existing 4-bit raster, into which the zone is
  // added by the style) and opens it into the document: its number in the
  // raster chain, or 0. Messages 175 (angle), 176 (radius), 177 (not a
  // 16-colour raster) and 183 (zone outside the raster); progress 0x590 to
  // the notice window, whose reply 0x590 stops the build. A failing call
  // removes only a file it created itself. paint: null the document's own.
  int BuildSection(TKestrum& document, const char16_t* name, const TBUILDZONEVISIBILITY& parameters,
                   TPaintControl* paint);

  // The outline of the zone (observer, the arc's points, observer again);
  // filled by BuildSection.
  const std::vector<DOUBLEPOINT>& Outline() const { return outline_; }

  // The worker threads a zone's rays are traced by (1 to 16; by default
  // the processor count, at most 8). The zone is the same with any count.
  static void SetWorkers(int count);
  static int Workers();

 private:
  int CreateNewInfo();
  // Traces the ray from the observation element to (row1, col1), marking
  // what each element of the window shows along it. shared: other workers
  // trace at the same time, so the ray touches nothing but the window's
  // marks; one that needs more (an element not judged yet or outside the
  // window) is left and answers false, to be traced again alone.
  bool Line(int row1, int col1, bool shared);
  // Line for a ray whose two ends lie in the window.
  bool WindowLine(int row1, int col1, bool shared);
  bool Element(const DOUBLEPOINT& p, int& row, int& col) const;
  bool Inside(int row, int col) const { return row >= 0 && col >= 0 && row < rows_ && col < cols_; }
  // The elements the zone can reach (the outline's box within the raster)
  // are worked in memory: their values, read once from an existing raster
  // and written back where they changed, what each shows the observer, and
  // what the rays found there.
  struct ElementView {
    enum Kind : uint8_t { kUnknown, kAtObserver, kNoHeight, kHeight };
    double slope = 0;        // of the target's top, with the earth's curvature
    double groundSlope = 0;  // of the ground
    Kind kind = kUnknown;
    bool near = false;           // nearer than 1000 m
    bool beyondHorizon = false;  // farther than the horizon of both heights
  };
  // What the element shows, by the document's height query.
  ElementView View(int row, int col);
  // The same for the element at plane (x, y) with that ground height.
  ElementView Judge(double x, double y, double ground) const;
  // Keeps what window element k shows in the packed arrays.
  void Store(size_t k, const ElementView& e);
  // The ground heights of the window's elements read at once from the
  // document's only height matrix, when sample elements show it answering
  // as the document's height query does: false when not. The matrix's
  // blocks are converted on the workers.
  bool GroundHeights(TMtr::TriangleHeights& heights, TZoneWorkers& workers);
  // Judges the elements of window row i within reach of the observer from
  // their ground heights, as Judge and Store would: those of window
  // columns from to before to (the others are known to lie beyond it).
  void JudgeRow(int i, const double* grounds, double reach, int from, int to);
  void OpenWindow(bool fresh, TZoneWorkers& workers);
  // Folds the rays' marks into the window's values by the zone's style.
  void MergeMarks(TZoneWorkers& workers);
  // Sets the views and marks of a row of tiles to none.
  void ResetTiles(size_t tileRow);
  void CloseWindow(TZoneWorkers& workers);
  template <class Visit>
  void ByBlocks(Visit visit);
  bool InWindow(int row, int col) const {
    return row >= windowRow_ && col >= windowColumn_ && row < windowRow_ + windowRows_ &&
           col < windowColumn_ + windowColumns_;
  }
  size_t Cell(int row, int col) const {
    return size_t(row - windowRow_) * size_t(windowColumns_) + size_t(col - windowColumn_);
  }
  // The index of a window element in the tiled arrays (slopes, views,
  // marks): tiles of kTileSide squared elements row by row, each tile's
  // elements row by row.
  static constexpr int kTileSide = 8;
  size_t Hot(int row, int col) const {
    const unsigned r = unsigned(row - windowRow_), c = unsigned(col - windowColumn_);
    return (size_t(r / kTileSide) * size_t(tileColumns_) + c / kTileSide) * (kTileSide * kTileSide) +
           (r % kTileSide) * kTileSide + c % kTileSide;
  }
  int Get(int row, int col);
  void Put(int value, int row, int col);
  int Fail(bool created, int message);

  TKestrum* doc_ = nullptr;
  TPaintControl* paint_ = nullptr;
  TRst* rst_ = nullptr;
  const char16_t* name_ = nullptr;
  TBUILDZONEVISIBILITY parm_{};
  std::vector<DOUBLEPOINT> outline_;
  double observerX_ = 0, observerY_ = 0;  // snapped to its element
  double elementX_ = 0, elementY_ = 0;
  double observerAbsolute_ = 0;
  double observerRoot_ = 0;  // of its height, for the horizon
  double originX_ = 0, originY_ = 0;
  double azimuth_ = 0, angle_ = 1.0471975511965976, radius_ = 0;
  int resolution_ = 0;
  int scale_ = 0;
  uint32_t colour_ = 0;
  int hidden_ = kZoneHiddenIntersection;
  int rows_ = 0, cols_ = 0;
  int row0_ = 0, col0_ = 0;
  int rowEnd_ = 0, colEnd_ = 0;
  int windowRow_ = 0, windowColumn_ = 0, windowRows_ = 0, windowColumns_ = 0;
  int tileColumns_ = 0;
  std::vector<uint8_t> values_, original_;
  // Per window element, tiled (Hot): the slope of its top, that of its ground (kept
  // only when the target is raised above the ground, else the same), its
  // kind with the near and beyond-horizon bits, and the rays' marks.
  LargeArray<double> slopes_;
  std::vector<double> groundSlopes_;
  LargeArray<uint8_t> views_, marks_;
  size_t hotCount_ = 0;  // elements of the tiled arrays
};

// Installs the relief members of the objects' ObjectReliefAccess (length
// over the relief, visibility zones, visibility from a point); part of
// InstallDocumentSeams.
void InstallReliefServices();

}  // namespace kst

#endif
