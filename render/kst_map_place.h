// The draw place of one painting over the view transform: the picture
// rectangle being drawn (in the pixel plane and in plane metres), the
// position of the sheet being drawn against the view (factors and offsets
// from its stored units straight to picture pixels, and the draw place in
// those units), the factors between raster elements and picture pixels, the
// reusable point buffer of the picture polygons, and the translation of
// frames and points between the view's projection and a map's.
#ifndef KST_RENDER_MAP_PLACE_H
#define KST_RENDER_MAP_PLACE_H

#include <cstdint>

#include "render/kst_map_metric.h"

namespace kst {

class TMap;
struct FVSPR;
struct LONGMETRIC;

// The point buffer: one block holding the picture points, the label text
// pointers and the part counts (with room for a multipolygon block after
// them), and the polygon record that points into it. Nothing is allocated
// until first use; the block only grows, up to 4,194,304 points, until it
// is freed. A failed allocation reports error 60001 with "POINTBUFFER" once
// per buffer and leaves the areas null.
class KST_EXPORT TMapMetricMemory {
 public:
  enum : int {
    kMaxPoints = 4194304,
    kDefaultPoints = 1048576,
    kDefaultParts = 64000,
    kDefaultTexts = 32000,
    kMultiBlockRoom = 1024,  // bytes after the part counts
  };

  TMapMetricMemory() = default;
  ~TMapMetricMemory() { FreeBuffPoint(); }
  // A copy starts empty (it shares nothing with the source) and allocates
  // on first use.
  TMapMetricMemory(const TMapMetricMemory&) {}
  TMapMetricMemory& operator=(const TMapMetricMemory& other) {
    if (this != &other) FreeBuffPoint();
    return *this;
  }

  // Frees the block and clears the polygon record, the area pointers and
  // the point limit (the part and text limits stay).
  void FreeBuffPoint();
  // Allocates the block when there is none (1 at once when there is):
  // points above 4,194,304 are cut to it (refused, 0, while the stored part
  // limit exceeds it), below 1 mean 1,048,576; parts below 1 mean 64,000
  // parts and 32,000 texts, else that many of each, at most 4,194,304.
  int AllocBuffPoint(int points, int parts);
  // 1 when the block already holds that many points; else frees and
  // reallocates as GetPolyData does, the defaults being the second try.
  int ReAllocBuffPoint(int points, int parts);
  // Makes room for the points (the block is reallocated when too small,
  // with the defaults as a second try) and returns the polygon record with
  // its three pointers on the areas (null when nothing could be had).
  POLYDATAEX* GetPolyData(int points, int parts);
  // The default block when there is none; the record's pointers set and its
  // ident, flags, classifier, first height and direction cleared.
  POLYDATAEX* GetPolyDataAndClear();

  POLYDATAEX* GetPolyDataPoint() { return &polyData_; }
  DRAWPOINT* GetGlobalPointArea() { return pointArea_; }
  int32_t* GetGlobalPolyArea() { return polyArea_; }
  char** GetGlobalTextArea() { return textArea_; }
  int GetGlobalPointLimit() const { return pointLimit_; }
  int GetGlobalPolyLimit() const { return polyLimit_; }
  int GetGlobalTextLimit() const { return textLimit_; }

 private:
  void SetPointers();
  int Reallocate(int points, int parts);

  DRAWPOINT* pointArea_ = nullptr;
  int32_t* polyArea_ = nullptr;
  char** textArea_ = nullptr;
  int32_t pointLimit_ = 0;
  int32_t polyLimit_ = 0;
  int32_t textLimit_ = 0;
  void* block_ = nullptr;
  POLYDATAEX polyData_{};
  int32_t errorReported_ = 0;
};

class KST_EXPORT TMapPlace : public TMapMetric {
 public:
  TMapPlace() = default;
  ~TMapPlace() = default;
  // A copy takes the view and the place; its point buffer starts empty.
  TMapPlace(const TMapPlace&) = default;
  TMapPlace& operator=(const TMapPlace&) = default;

  // Sets the draw place from a picture rectangle. An empty rectangle is
  // widened to 4 pixels (right := left + 4, bottom := top + 4, written
  // back). 1 when the rectangle meets the region's picture, else 0; the
  // place is set either way.
  int SetDrawPlace(RECT& rect);
  // Sets the position of that sheet of the map against the view, for the
  // draw frame (plane metres). Until render/ installs the vector map's
  // getters (MapViewAccess), or for a map whose metres per unit is not positive, the
  // sheet is placed as empty: zero factors and an empty list draw border.
  void SetPosition(TMap& map, int sheet, const DFRAME& frame);
  void SetListPosition(TMap& map, int sheet) { SetPosition(map, sheet, drawFrame_); }
  // SetPosition with the turn switched off for the call.
  void SetListPositionForSeek(TMap& map, int sheet, const DFRAME& frame);
  // Grows the list draw border by n stored units on each side.
  void EnlargeListDrawBorder(int n);

  // Raster element size in metres along X and Y; sets the element/pixel
  // factors. Sizes that are not positive and finite are refused (nothing
  // changes).
  void SetMeterInElement(double metersX, double metersY);
  double HorElem2Pix(double e) const { return e * elemToPixH_; }
  double VerElem2Pix(double e) const { return e * elemToPixV_; }
  // Pixels to elements; 0 while no element size is set.
  double HorPix2Elem(double p) const { return p * pixToElemH_; }
  double VerPix2Elem(double p) const { return p * pixToElemV_; }
  int HorElem2PixL(double e) const { return RoundPicture(HorElem2Pix(e)); }
  int VerElem2PixL(double e) const { return RoundPicture(VerElem2Pix(e)); }
  int HorPix2ElemL(double p) const { return RoundPicture(HorPix2Elem(p)); }
  int VerPix2ElemL(double p) const { return RoundPicture(VerPix2Elem(p)); }

  // The point buffer, allocated with the default sizes when it has no block.
  TMapMetricMemory* GetBuffer();

  // Stored metric to picture points (kst_map_build.cpp): the buffer's
  // polygon record gets the object's picture polygon. 1 done, -2 done with
  // parts left out for lack of room, 0 failure.
  int BuildMetric(TMap& map, int sheet, FVSPR* header, LONGMETRIC& metric, TMapMetricMemory& buffer, int textFlag);
  int BuildMetricForSeek(TMap& map, int sheet, FVSPR& header, LONGMETRIC& metric, TMapMetricMemory& buffer);
  // Clips the buffer's picture polygon to +-32600 pixels on systems of major
  // version 4 or lower; does nothing on later ones (kst_map_cut.cpp).
  void CutMetric(TMapMetricMemory& buffer);

  // Copies the frame metric of a raster or matrix into the buffer: one part
  // per subobject, each point (stored X as integer - dx, stored Y as integer
  // - dy), with no turn, scale or clipping. The metric is the metric editor
  // (TDataEdit): PointLimit(), PolyCount(), SubjectPointCount(n),
  // GoPointSubject(k, n), X(), Y(). Points and parts beyond the buffer's
  // limits are left out. 1, or 0 when the buffer has no point area.
  template <class Metric>
  int BuildRmfMetric(Metric& metric, int dx, int dy, TMapMetricMemory& buffer);

  FRAME* GetListDrawBorder() { return &listDrawBorder_; }
  // Width and height of the draw rectangle in pixels.
  int32_t* GetDrawSize() { return drawSize_; }
  const DFRAME* GetDrawFrame() const { return &drawFrame_; }
  // Draw place in the pixel plane: bottom, left, top, right.
  int32_t GetDrawPlaceBottom() const { return placeBottom_; }
  int32_t GetDrawPlaceLeft() const { return placeLeft_; }
  int32_t GetDrawPlaceTop() const { return placeTop_; }
  int32_t GetDrawPlaceRight() const { return placeRight_; }
  double GetDrawLeft() const { return drawLeft_; }
  double GetDrawTop() const { return drawTop_; }
  // Picture pixels per stored unit of the current sheet (per metre while
  // reprojecting), and the sheet offsets: without a turn a stored point
  // (x, y) lies at picture x = y * horizontal - horizontal offset and
  // picture y = vertical offset - x * vertical.
  double GetHorPixInUnit() const { return horPixInUnit_; }
  double GetVerPixInUnit() const { return verPixInUnit_; }
  double GetListVerOffset() const { return listVerOffset_; }
  double GetListHorOffset() const { return listHorOffset_; }
  int IsReprojection() const { return reprojection_; }
  double GetMeterInElementX() const { return metersInElementX_; }
  double GetMeterInElementY() const { return metersInElementY_; }

  // Frames in place between the view's plane and another system, through
  // their corners and edge midpoints (the result is their bounding box).
  // Unchanged while the view has no geodetic support.
  void TranslateFrameToMap(DFRAME& frame, TTranslate& other);       // view plane -> other plane
  void TranslateFrameFromMap(DFRAME& frame, TTranslate& other);     // other plane -> view plane
  void TranslateFrameToMapGeo(DFRAME& frame, TTranslate& other);    // view plane -> other B, L
  void TranslateFrameFromMapGeo(DFRAME& frame, TTranslate& other);  // other B, L -> view plane

  // Points in place (radians for B, L; plane metres for X, Y).
  void TranslatePointToMap(double& x, double& y, TTranslate& other);       // view plane -> other plane
  void TranslatePointFromMap(double& x, double& y, TTranslate& other);     // other plane -> view plane
  void TranslatePointToMapGeo(double& x, double& y, TTranslate& other);    // view plane -> other B, L
  void TranslatePointFromMapGeo(double& b, double& l, TTranslate& other);  // other B, L -> view plane
  void XY2BL(double& x, double& y, TTranslate& target) { TranslatePointToMapGeo(x, y, target); }
  void BL2XY(double& b, double& l, TTranslate& source);
  void XY2BL(double& x, double& y) { translate_.XY2BL(x, y); }
  void BL2XY(double& b, double& l) { translate_.BL2XY(b, l); }

  // Ground distance in metres between two view plane points: on a local
  // transverse Mercator plane through their middle meridian with geodetic
  // support, else the plane distance; 0 below 1 mm.
  double RealDistance(const DOUBLEPOINT& a, const DOUBLEPOINT& b);

 protected:
  enum class FrameForm { kPlane, kGeo };
  void TranslateFrame(DFRAME& frame, TTranslate& source, FrameForm in, TTranslate& target, FrameForm out);
  void SetEmptyPosition();

  TMapMetricMemory buffer_;
  int32_t placeBottom_ = 0, placeLeft_ = 0, placeTop_ = 0, placeRight_ = 0;
  double drawLeft_ = 0;
  double drawTop_ = 0;
  DFRAME drawFrame_{};
  int32_t drawSize_[2] = {0, 0};
  double horPixInUnit_ = 0;
  double verPixInUnit_ = 0;
  double metersInElementX_ = 0, metersInElementY_ = 0;
  double elemToPixH_ = 0, elemToPixV_ = 0;
  double pixToElemH_ = 0, pixToElemV_ = 0;
  FRAME listDrawBorder_{0, 0, 0, 0};
  double listVerOffset_ = 0;
  double listHorOffset_ = 0;
  int32_t reprojection_ = 0;
};

template <class Metric>
int TMapPlace::BuildRmfMetric(Metric& metric, int dx, int dy, TMapMetricMemory& buffer) {
  const int parts = metric.PolyCount();
  POLYDATAEX* data = buffer.GetPolyData(metric.PointLimit(), parts);
  if (!buffer.GetGlobalPointArea()) return 0;
  const int partLimit = parts < buffer.GetGlobalPolyLimit() ? parts : buffer.GetGlobalPolyLimit();
  const int pointLimit = buffer.GetGlobalPointLimit();
  DRAWPOINT* points = data->Points;
  int used = 0, count = 0;
  for (; count < partLimit; ++count) {
    int n = metric.SubjectPointCount(count);
    if (n < 0) n = 0;
    if (n > pointLimit - used) n = pointLimit - used;
    data->PolyCounts[count] = n;
    for (int k = 1; k <= n; ++k) {
      if (!metric.GoPointSubject(k, count)) {
        data->PolyCounts[count] = k - 1;
        break;
      }
      points[used++] = DRAWPOINT{TruncatePicture(double(metric.X()) - dx), TruncatePicture(double(metric.Y()) - dy)};
    }
  }
  data->Count = count;
  return 1;
}

}  // namespace kst

#endif
