// The view transform of a document: the draw factors over the map's own
// scale, the pixel density of the output device, the plane region that the
// view covers, an optional turn of the picture and the document projection.
// From these it keeps the factors between plane metres and picture pixels
// and the region in pixels, and it carries the lock held by every painting
// of the document.
//
// Coordinates: plane X north and Y east in metres; the pixel plane is the
// plane multiplied by the pixel factors (X by the vertical, Y by the
// horizontal one); the turned pixel plane is that turned by the view's
// angle; picture coordinates are pixels, x to the right and y downwards,
// (0, 0) at the north-west corner of the region's pixel frame.
//
// Degenerate settings are replaced, never refused: device densities below
// 0.001 by the process defaults (HorPixelInMeter, VerPixelInMeter), draw
// factors below 1e-6 (and NaN) by 1e-6, a map scale below 1 by 1; densities
// and draw factors above 1e12 (and infinite ones) are held at 1e12, so the
// pixel factors stay finite and non-zero. None of
// the methods takes the class lock; a caller that changes the view while
// another thread may paint takes it first.
#ifndef KST_RENDER_MAP_METRIC_H
#define KST_RENDER_MAP_METRIC_H

#include <cmath>
#include <cstdint>

#include "geodesy/kst_register.h"
#include "geodesy/kst_translate.h"
#include "kstmap/polydata.h"
#include "platform/kst_sync.h"

namespace kst {

// Integer picture frames and points stay within these limits.
inline constexpr double kPictureLimit = 2147483392.0;

// Rounds half away from zero into a 32-bit picture coordinate: +0.5 for a
// positive value, -0.5 for any other, then truncation; values beyond
// +-2147483392 are limited to it and NaN gives 0.
inline int32_t RoundPicture(double value) {
  if (!(value == value)) return 0;
  value += value > 0 ? 0.5 : -0.5;
  if (value > kPictureLimit) return static_cast<int32_t>(kPictureLimit);
  if (value < -kPictureLimit) return -static_cast<int32_t>(kPictureLimit);
  return static_cast<int32_t>(value);
}

// Truncates towards zero into [-2147483392, 2147483392]; NaN gives 0.
inline int32_t TruncatePicture(double value) {
  if (!(value == value)) return 0;
  if (value > kPictureLimit) return static_cast<int32_t>(kPictureLimit);
  if (value < -kPictureLimit) return -static_cast<int32_t>(kPictureLimit);
  return static_cast<int32_t>(value);
}

class KST_EXPORT TMapMetric {
 public:
  enum : int {
    kWorkBufferSize = 20000,
    kInitialMapType = 19,  // register defaults of a fresh view
  };

  // Draw factors 1, densities from the process defaults, map scale 1, an
  // empty region, no turn, the register and transformer of map type 19, the
  // document projection off, a 20000-byte work buffer (error 60001 with
  // "WORKBUFFER" reported once when it cannot be had).
  TMapMetric();
  ~TMapMetric();
  // A copy takes every setting of the source but gets a work buffer and a
  // lock of its own, with a lock count of 0.
  TMapMetric(const TMapMetric& other);
  TMapMetric& operator=(const TMapMetric& other);

  // Device pixels per metre across and upwards; values below 0.001 (or NaN)
  // become the process defaults. Recomputes the factors.
  void SetPixel(double& horizontal, double& vertical);
  // Recomputes the pixel factors and both pixel regions from the settings.
  void UpdatePlace();
  // Stores both draw factors (and the map horizontal view scale), then
  // UpdatePlace: a horizontal factor below 1e-6 sets all three to 1e-6, a
  // vertical one below 1e-6 takes the horizontal one.
  void SetDrawScale(double horizontal, double vertical);
  // Multiplies both draw factors; returns the new horizontal factor.
  double ChangeDrawScale(double multiplier);
  // The view scale handed to sign plug-ins; the draw-factor changes set it
  // to the horizontal factor, this setter alone.
  void SetMapHorizontalViewScale(double scale) { mapHorizontalViewScale_ = scale; }
  double GetMapHorizontalViewScale() const { return mapHorizontalViewScale_; }
  // Map scale := scale (1 when below 1). A null frame empties the region; a
  // frame with X1 < X2 and Y1 < Y2 becomes it; any other frame leaves it.
  void InitRegion(const DFRAME* frame, int scale);
  // Empty region: the frame becomes the region as it is; otherwise the
  // region grows to the union. Nothing for null.
  void UpdateRegion(const DFRAME* frame);
  // Widens the region by the margin (plane metres) on all four sides,
  // through the pixel plane; the pixel factors stay. Nothing for null or a
  // margin that is not finite.
  void EnlargeRegion(const double* margin);
  // Sets the turn of the picture (radians). |angle| < 0.001 switches the
  // turn off (result 0; the stored sine and cosine stay). The angle is
  // brought into [-pi, pi] by whole turns; while a turn above 0.001 is in
  // force, a new angle within max(0, min(pi/6, tolerance)) of it is refused.
  // Returns the angle in force afterwards; a NaN or infinite angle, or one
  // too large to be reduced by whole turns, is refused the same way. The
  // region is not recomputed (the document does that).
  double SetTurnAngle(double angle, double tolerance);

  // Rotations by the stored sine and cosine, applied whether or not the turn
  // is active: Turn gives (X cos - Y sin, X sin + Y cos), Inverse the reverse.
  void Turn(const DOUBLEPOINT& in, DOUBLEPOINT& out) const;
  void Inverse(const DOUBLEPOINT& in, DOUBLEPOINT& out) const;
  // The axis-parallel bounding frame of the four corners after Turn /
  // Inverse. in and out may be the same frame.
  void TurnFrame(const DFRAME& in, DFRAME& out) const;
  void InverseFrame(const DFRAME& in, DFRAME& out) const;

  // Plane metres to picture pixels, rounded half away from zero (limited to
  // +-2147483392), into a DRAWPOINT or a POINT; the in-place form keeps the
  // doubles: the first argument becomes picture x, the second picture y.
  void Plane2Picture(const DOUBLEPOINT& plane, DRAWPOINT& out) const;
  void Plane2Picture(const DOUBLEPOINT& plane, POINT& out) const;
  void Plane2Picture(double& x, double& y) const;
  // Picture pixels to plane metres in place, the exact inverse of the
  // unrounded Plane2Picture: picture x becomes plane X, picture y plane Y.
  void Picture2Plane(double& x, double& y) const;

  // Sets the document projection. A null register switches it off (1).
  // Without geodetic support: 0, nothing changed. Otherwise the register is
  // taken and the transformer set from it; when the transformer refuses it,
  // the result is 0 and the view keeps its previous register, transformer
  // and on-flag. On success the projection is on and the result 1; the
  // region is not touched.
  int SetDocProjection(MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid, int localKind,
                       LOCALTRANSFORM* local);
  // Copies the stored register, the transformer's datum, ellipsoid, local
  // transformation kind and record into the records given (nulls skipped).
  // Always 1, whether or not the document projection is on.
  int GetDocProjection(MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid, int32_t* localKind,
                       LOCALTRANSFORM* local);

  // The paint lock: re-entrant; the count changes only while it is held.
  int ClassLock();
  void ClassUnLock();
  int GetLockCount() const { return lockCount_; }

  int IsDocProjection() const { return docProjection_; }
  int IsGeoSupported() const { return geoSupported_; }
  TTranslate* GetTranslate() { return &translate_; }
  TMapRegister* GetRegister() { return &register_; }
  int TurnIsActive() const { return turnActive_; }
  double GetTurnAngle() const { return turnAngle_; }
  double GetTurnSin() const { return turnSin_; }
  double GetTurnCos() const { return turnCos_; }
  double* GetHorizontalPixel() { return &horizontalPixel_; }
  double* GetVerticalPixel() { return &verticalPixel_; }
  double GetDrawScale() const { return horizontalDrawScale_; }
  double GetHorizontalDrawScale() const { return horizontalDrawScale_; }
  double GetVerticalDrawScale() const { return verticalDrawScale_; }
  DFRAME* GetRegionPix() { return &regionPix_; }
  const DFRAME* GetRegionPix() const { return &regionPix_; }
  const DFRAME* GetUnturnedRegionPix() const { return &unturnedRegionPix_; }
  const DFRAME* GetRegion() const { return &region_; }
  // Scale denominator of the base map, at least 1.
  int GetMapScale() const { return mapScale_; }
  void SetMapScale(int scale) { mapScale_ = scale < 1 ? 1 : scale; }
  // Display scale denominator last set by the view scale operations.
  int GetShowScale() const { return showScale_; }
  int SetShowScale(int scale) { return showScale_ = scale; }
  double GetMetInPix() const { return horMetInPix_; }
  double GetMetInPix(double x) const { return x * horMetInPix_; }
  double GetHorMetInPix() const { return horMetInPix_; }
  double GetVerMetInPix() const { return verMetInPix_; }
  double GetHorPixInMet() const { return horPixInMet_; }
  double GetVerPixInMet() const { return verPixInMet_; }
  double HorMet2Pix(double x) const { return x * horPixInMet_; }
  double HorPix2Met(double x) const { return x * horMetInPix_; }
  double VerMet2Pix(double x) const { return x * verPixInMet_; }
  double VerPix2Met(double x) const { return x * verMetInPix_; }
  int SetHideSplineFlag(int flag) { return hideSpline_ = flag; }
  int GetHideSplineFlag() const { return hideSpline_; }
  // Scratch space of the device sign primitives; null when it could not be had.
  char* GetWorkBuffer() { return workBuffer_; }
  int GetWorkBufferSize() const { return workBuffer_ ? workBufferSize_ : 0; }

 protected:
  // Written by the paint control's own projection set-up.
  void SetGeoSupported(int flag) { geoSupported_ = flag ? 1 : 0; }
  void SetTurnActive(int flag) { turnActive_ = flag; }
  void CopySettings(const TMapMetric& other);
  // Both pixel regions from the region widened by the margin (metres).
  void UpdateRegionPix(double margin);
  void AllocateWorkBuffer();

  double horMetInPix_ = 0;
  double horPixInMet_ = 0;
  double verMetInPix_ = 0;
  double verPixInMet_ = 0;
  DFRAME regionPix_{};
  DFRAME unturnedRegionPix_{};
  DFRAME region_{};
  double mapHorizontalViewScale_ = 1.0;
  double horizontalDrawScale_ = 1.0;
  double verticalDrawScale_ = 1.0;
  double verticalPixel_ = 0;
  double horizontalPixel_ = 0;
  double turnAngle_ = 0;
  double turnSin_ = 0;
  double turnCos_ = 1;
  int32_t turnActive_ = 0;
  int32_t mapScale_ = 1;
  TTranslate translate_;
  int32_t docProjection_ = 0;
  int32_t geoSupported_ = 0;
  TMapRegister register_;
  char* workBuffer_ = nullptr;
  int32_t workBufferSize_ = kWorkBufferSize;
  int32_t hideSpline_ = 0;
  int32_t lockCount_ = 0;
  int32_t showScale_ = 0;
  int32_t errorReported_ = 0;
  CriticalSection classLock_;
};

}  // namespace kst

#endif
