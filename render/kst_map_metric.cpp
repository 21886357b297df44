/*
 * Turns draw scales, device densities and the map scale into metre-to-pixel factors, and uses
 * these to move points between plane metres and picture pixels. Most setters store a value and
 * then run UpdatePlace, which repairs the settings, derives the four factors and finally calls
 * UpdateRegionPix for the pixel frames. The conversions read those factors, the stored sine and
 * cosine and regionPix_, so a change of turn shows fully only after the frames are rebuilt. The
 * document projection is held as a register and transformer pair that is replaced together or not
 * at all.
 */
#include "render/kst_map_metric.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/kst_catalogue.h"
#include "foundation/kst_font_table.h"

namespace kst {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMinDensity = 0.001;
constexpr double kMinDrawScale = 1e-6;
constexpr double kMaxFactor = 1e12;  // keeps every pixel factor finite and non-zero
constexpr double kTurnOff = 0.001;

// NaN passes through because the comparison is false for it, so callers must replace NaN first;
// positive infinity becomes the limit.
double LimitHigh(double value) { return value > kMaxFactor ? kMaxFactor : value; }

}  // namespace

TMapMetric::TMapMetric() {
  UpdatePlace();
  register_.RegisterFromMapType(kInitialMapType);
  translate_.SetProjection(register_);
  docProjection_ = 0;
  AllocateWorkBuffer();
}

TMapMetric::~TMapMetric() { std::free(workBuffer_); }

// The lock, lock count and work buffer start fresh here, since CopySettings leaves them out.
TMapMetric::TMapMetric(const TMapMetric& other) {
  CopySettings(other);
  AllocateWorkBuffer();
}

TMapMetric& TMapMetric::operator=(const TMapMetric& other) {
  if (this != &other) CopySettings(other);
  return *this;
}

// A field added to the class as a setting must be added here too, as both copy operations rely on
// this list. The buffer, lock, lock count and error flag are left out because they belong to one
// object; sharing the buffer pointer would free it twice.
void TMapMetric::CopySettings(const TMapMetric& other) {
  horMetInPix_ = other.horMetInPix_;
  horPixInMet_ = other.horPixInMet_;
  verMetInPix_ = other.verMetInPix_;
  verPixInMet_ = other.verPixInMet_;
  regionPix_ = other.regionPix_;
  unturnedRegionPix_ = other.unturnedRegionPix_;
  region_ = other.region_;
  mapHorizontalViewScale_ = other.mapHorizontalViewScale_;
  horizontalDrawScale_ = other.horizontalDrawScale_;
  verticalDrawScale_ = other.verticalDrawScale_;
  verticalPixel_ = other.verticalPixel_;
  horizontalPixel_ = other.horizontalPixel_;
  turnAngle_ = other.turnAngle_;
  turnSin_ = other.turnSin_;
  turnCos_ = other.turnCos_;
  turnActive_ = other.turnActive_;
  mapScale_ = other.mapScale_;
  translate_ = other.translate_;
  docProjection_ = other.docProjection_;
  geoSupported_ = other.geoSupported_;
  // Only the MAPREGISTEREX part of the register is assigned, not the rest of TMapRegister.
  static_cast<MAPREGISTEREX&>(register_) = static_cast<const MAPREGISTEREX&>(other.register_);
  hideSpline_ = other.hideSpline_;
  showScale_ = other.showScale_;
}

void TMapMetric::AllocateWorkBuffer() {
  if (workBuffer_) return;
  workBuffer_ = static_cast<char*>(std::malloc(kWorkBufferSize));
  workBufferSize_ = kWorkBufferSize;
  if (!workBuffer_ && !errorReported_) {
    errorReported_ = 1;
    ErrorMessage(60001, "WORKBUFFER");
  }
}

// Replaced or limited densities go into the fields only; the caller's variables keep what was
// passed.
void TMapMetric::SetPixel(double& horizontal, double& vertical) {
  horizontalPixel_ = horizontal;
  verticalPixel_ = vertical;
  UpdatePlace();
}

void TMapMetric::UpdatePlace() {
  // The negated comparison also catches NaN, which a plain "less than" would let through.
  if (!(horizontalPixel_ >= kMinDensity)) horizontalPixel_ = HorPixelInMeter;
  if (!(verticalPixel_ >= kMinDensity)) verticalPixel_ = VerPixelInMeter;
  // The process defaults may themselves be unusable.
  if (!(horizontalPixel_ >= kMinDensity)) horizontalPixel_ = 3000.0;
  if (!(verticalPixel_ >= kMinDensity)) verticalPixel_ = 3000.0;
  horizontalPixel_ = LimitHigh(horizontalPixel_);
  verticalPixel_ = LimitHigh(verticalPixel_);

  // The horizontal factor is checked first because the vertical one may fall back on it: factors 2
  // and 0 become 2 and 2, while 0 and 2 become 1e-6 for both.
  if (!(horizontalDrawScale_ >= kMinDrawScale)) {
    horizontalDrawScale_ = kMinDrawScale;
    mapHorizontalViewScale_ = kMinDrawScale;
    verticalDrawScale_ = kMinDrawScale;
  } else if (!(verticalDrawScale_ >= kMinDrawScale)) {
    verticalDrawScale_ = horizontalDrawScale_;
  }
  if (horizontalDrawScale_ > kMaxFactor) {
    horizontalDrawScale_ = kMaxFactor;
    mapHorizontalViewScale_ = kMaxFactor;
  }
  verticalDrawScale_ = LimitHigh(verticalDrawScale_);
  if (mapScale_ < 1) mapScale_ = 1;

  const double scale = static_cast<double>(mapScale_);
  // Metres per pixel. With map scale 1000000, density 3000 and draw factor 1 this is about 333.3,
  // and its reciprocal is 0.003 pixels per metre. The limits above keep the divisor between 1e-9
  // and 1e24.
  horMetInPix_ = scale / (horizontalPixel_ * horizontalDrawScale_);
  horPixInMet_ = 1.0 / horMetInPix_;
  verMetInPix_ = scale / (verticalPixel_ * verticalDrawScale_);
  verPixInMet_ = 1.0 / verMetInPix_;

  // Must come last, since the pixel frames are computed from the factors just set.
  UpdateRegionPix(0);
}

// X goes with the vertical factor and Y with the horizontal one, because plane X points north. The
// margin affects only the pixel frames; region_ stays as it was.
void TMapMetric::UpdateRegionPix(double margin) {
  unturnedRegionPix_.X1 = (region_.X1 - margin) * verPixInMet_;
  unturnedRegionPix_.Y1 = (region_.Y1 - margin) * horPixInMet_;
  unturnedRegionPix_.X2 = (region_.X2 + margin) * verPixInMet_;
  unturnedRegionPix_.Y2 = (region_.Y2 + margin) * horPixInMet_;
  if (turnActive_)
    TurnFrame(unturnedRegionPix_, regionPix_);
  else
    regionPix_ = unturnedRegionPix_;
}

void TMapMetric::SetDrawScale(double horizontal, double vertical) {
  horizontalDrawScale_ = horizontal;
  mapHorizontalViewScale_ = horizontal;
  verticalDrawScale_ = vertical;
  UpdatePlace();
}

double TMapMetric::ChangeDrawScale(double multiplier) {
  horizontalDrawScale_ *= multiplier;
  mapHorizontalViewScale_ = horizontalDrawScale_;
  verticalDrawScale_ *= multiplier;
  // Limits are applied before the return, so the result can differ from the plain product; a
  // multiplier of 0 gives 1e-6.
  UpdatePlace();
  return horizontalDrawScale_;
}

void TMapMetric::InitRegion(const DFRAME* frame, int scale) {
  mapScale_ = scale < 1 ? 1 : scale;
  if (!frame)
    region_ = DFRAME{0, 0, 0, 0};
  else if (frame->X1 < frame->X2 && frame->Y1 < frame->Y2)
    region_ = *frame;
  UpdatePlace();
}

void TMapMetric::UpdateRegion(const DFRAME* frame) {
  if (!frame) return;
  // A region without positive width and height, or with NaN in it, counts as empty. A union with
  // the initial zero frame would otherwise drag the region to the origin.
  if (!(region_.X2 - region_.X1 > 0) || !(region_.Y2 - region_.Y1 > 0)) {
    region_ = *frame;
  } else {
    if (frame->X1 < region_.X1) region_.X1 = frame->X1;
    if (frame->Y1 < region_.Y1) region_.Y1 = frame->Y1;
    if (frame->X2 > region_.X2) region_.X2 = frame->X2;
    if (frame->Y2 > region_.Y2) region_.Y2 = frame->Y2;
  }
  UpdatePlace();
}

void TMapMetric::EnlargeRegion(const double* margin) {
  if (!margin || !std::isfinite(*margin)) return;
  // The pixel frames are left matching the widened region, so UpdatePlace is not needed
  // afterwards. Metres are taken back from the unturned frame, because the turned one is a
  // bounding box along other axes. A margin of 50 makes 0..1000 into -50..1050.
  UpdateRegionPix(*margin);
  region_.X1 = unturnedRegionPix_.X1 * verMetInPix_;
  region_.X2 = unturnedRegionPix_.X2 * verMetInPix_;
  region_.Y1 = unturnedRegionPix_.Y1 * horMetInPix_;
  region_.Y2 = unturnedRegionPix_.Y2 * horMetInPix_;
}

double TMapMetric::SetTurnAngle(double angle, double tolerance) {
  // The angle counts only while the flag is set, as SetTurnActive can change the flag alone.
  const double inForce = turnActive_ ? turnAngle_ : 0.0;
  if (!std::isfinite(angle)) return inForce;
  if (std::fabs(angle) < kTurnOff) {
    turnActive_ = 0;
    turnAngle_ = 0;
    return 0;
  }
  // Whole turns must still change the value, else it cannot be reduced.
  if (angle + 2 * kPi == angle) return inForce;
  // Keeps the loops below to a few steps however large the angle is. An angle of 7 becomes about
  // 0.717.
  if (std::fabs(angle) > 8 * kPi) angle = std::fmod(angle, 2 * kPi);
  while (angle < -kPi) angle += 2 * kPi;
  while (angle > kPi) angle -= 2 * kPi;

  // Small changes keep the present turn: with 0.50 in force and a tolerance of 0.1, asking for
  // 0.55 returns 0.50. A zero tolerance refuses nothing, because the comparison is strict.
  if (std::fabs(turnAngle_) > kTurnOff) {
    double effective = tolerance == tolerance ? tolerance : 0.0;
    if (effective > kPi / 6) effective = kPi / 6;
    if (effective < 0) effective = 0;
    if (std::fabs(turnAngle_ - angle) < effective) return turnAngle_;
  }
  turnAngle_ = angle;
  turnSin_ = std::sin(angle);
  turnCos_ = std::cos(angle);
  turnActive_ = 1;
  return angle;
}

void TMapMetric::Turn(const DOUBLEPOINT& in, DOUBLEPOINT& out) const {
  // Both inputs are read before anything is written, so in and out may be the same point.
  const double x = in.X, y = in.Y;
  out.X = x * turnCos_ - y * turnSin_;
  out.Y = x * turnSin_ + y * turnCos_;
}

void TMapMetric::Inverse(const DOUBLEPOINT& in, DOUBLEPOINT& out) const {
  const double x = in.X, y = in.Y;
  out.X = x * turnCos_ + y * turnSin_;
  out.Y = y * turnCos_ - x * turnSin_;
}

// The quadrant is read from the signs of the stored sine and cosine, which
// always agree with the rotation that Turn applies.
void TMapMetric::TurnFrame(const DFRAME& in, DFRAME& out) const {
  // Each bound is the sum of a sine term and a cosine term, and the sign of each factor decides
  // which edge gives the minimum. For the frame 0, 0, 10, 20 with sine 1 and cosine 0, the result
  // is -20, 0, 0, 10.
  const double s = turnSin_, c = turnCos_;
  const DFRAME f = in;
  DFRAME r;
  if (s > 0) {
    r = {-f.Y2 * s, f.X1 * s, -f.Y1 * s, f.X2 * s};
  } else {
    r = {-f.Y1 * s, f.X2 * s, -f.Y2 * s, f.X1 * s};
  }
  if (c > 0) {
    r.X1 += f.X1 * c, r.Y1 += f.Y1 * c, r.X2 += f.X2 * c, r.Y2 += f.Y2 * c;
  } else {
    r.X1 += f.X2 * c, r.Y1 += f.Y2 * c, r.X2 += f.X1 * c, r.Y2 += f.Y1 * c;
  }
  out = r;
}

void TMapMetric::InverseFrame(const DFRAME& in, DFRAME& out) const {
  // Same scheme as TurnFrame with the sine terms reversed. It does not undo TurnFrame, since each
  // call takes a bounding box: at 45 degrees a square of side 10 grows to about 14.1 and then to
  // 20.
  const double s = turnSin_, c = turnCos_;
  const DFRAME f = in;
  DFRAME r;
  if (s > 0) {
    r = {f.Y1 * s, -f.X2 * s, f.Y2 * s, -f.X1 * s};
  } else {
    r = {f.Y2 * s, -f.X1 * s, f.Y1 * s, -f.X2 * s};
  }
  if (c > 0) {
    r.X1 += f.X1 * c, r.Y1 += f.Y1 * c, r.X2 += f.X2 * c, r.Y2 += f.Y2 * c;
  } else {
    r.X1 += f.X2 * c, r.Y1 += f.Y2 * c, r.X2 += f.X1 * c, r.Y2 += f.Y1 * c;
  }
  out = r;
}

void TMapMetric::Plane2Picture(double& x, double& y) const {
  // Here a is the eastward and b the northward pixel coordinate, so the rotation below equals Turn
  // with b as X and a as Y.
  double a = y * horPixInMet_;
  double b = x * verPixInMet_;
  if (turnActive_) {
    const double a2 = b * turnSin_ + a * turnCos_;
    const double b2 = b * turnCos_ - a * turnSin_;
    a = a2;
    b = b2;
  }
  // The origin is subtracted after the turn because regionPix_ is the turned frame. With 0.5
  // pixels per metre, no turn and a region X 0..1000, Y 0..2000, plane (900, 200) gives a 100 and
  // b 450, hence picture (100, 50).
  x = a - regionPix_.Y1;
  y = regionPix_.X2 - b;
}

void TMapMetric::Plane2Picture(const DOUBLEPOINT& plane, DRAWPOINT& out) const {
  double x = plane.X, y = plane.Y;
  Plane2Picture(x, y);
  out.X = RoundPicture(x);
  out.Y = RoundPicture(y);
}

void TMapMetric::Plane2Picture(const DOUBLEPOINT& plane, POINT& out) const {
  double x = plane.X, y = plane.Y;
  Plane2Picture(x, y);
  out.x = RoundPicture(x);
  out.y = RoundPicture(y);
}

void TMapMetric::Picture2Plane(double& x, double& y) const {
  // Steps run in reverse order: origin, turn back, then scale. Picture (100, 50) from the example
  // above returns to plane (900, 200).
  double b = regionPix_.X2 - y;
  double a = x + regionPix_.Y1;
  if (turnActive_) {
    const double b2 = b * turnCos_ + a * turnSin_;
    const double a2 = a * turnCos_ - b * turnSin_;
    a = a2;
    b = b2;
  }
  x = b * verMetInPix_;
  y = a * horMetInPix_;
}

int TMapMetric::SetDocProjection(MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid, int localKind,
                                 LOCALTRANSFORM* local) {
  if (!reg) {
    // Only the flag is cleared; the register and transformer stay and GetDocProjection still
    // returns them.
    docProjection_ = 0;
    return 1;
  }
  if (!geoSupported_) return 0;
  // The register and the transformer always describe one system: a refused
  // register leaves the previous pair in force.
  const MAPREGISTEREX previousRegister = register_;
  const TTranslate previousTranslate = translate_;
  // The register is filled first because the transformer is set from register_, not from the
  // caller's record.
  register_.RegisterFromData(reg, nullptr, nullptr, nullptr);
  if (!translate_.SetProjection(static_cast<MAPREGISTEREX*>(&register_), datum, ellipsoid, localKind, local)) {
    static_cast<MAPREGISTEREX&>(register_) = previousRegister;
    translate_ = previousTranslate;
    return 0;
  }
  docProjection_ = 1;
  return 1;
}

int TMapMetric::GetDocProjection(MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid,
                                 int32_t* localKind, LOCALTRANSFORM* local) {
  if (reg) std::memcpy(reg, static_cast<MAPREGISTEREX*>(&register_), sizeof(MAPREGISTEREX));
  if (datum) translate_.GetDatum(*datum);
  if (ellipsoid) translate_.GetEllipsoidParam(*ellipsoid);
  if (localKind || local) {
    // Receives the record when the caller wants only the kind, so the transformer is still given a
    // place to write.
    LOCALTRANSFORM scratch;
    const int kind = translate_.GetLocalTransformationParm(local ? local : &scratch);
    if (localKind) *localKind = kind;
  }
  return 1;
}

int TMapMetric::ClassLock() {
  classLock_.Enter();
  // Counted after entering and, in ClassUnLock, before leaving, so the count is changed only by
  // the thread that holds the lock.
  ++lockCount_;
  return 1;
}

void TMapMetric::ClassUnLock() {
  if (lockCount_ <= 0) return;  // not held: an unmatched release
  --lockCount_;
  classLock_.Leave();
}

}  // namespace kst
