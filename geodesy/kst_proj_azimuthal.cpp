// Azimuthal projections that keep distances or areas: the modified azimuthal
// equidistant, the Guam azimuthal equidistant, Postel's polar equidistant and
// the Lambert azimuthal equal-area projection.
#include <cmath>

#include "geodesy/kst_proj_util.h"
#include "geodesy/kst_translate.h"

namespace kst {

using namespace proj;

namespace {
// An origin within 1e-6 radians of a pole, some 6 m on the Earth, is treated as the pole itself.
constexpr double kPoleLimit = 1.5707953267948966;  // pi/2 - 1e-6
// Slots of the projection constants.
enum { kMaeN1, kMaeP, kMaeE2Cos2, kMaeSin0, kMaeCos0, kMaeG, kMaeH };
// The groups of slots overlap in constants_, so the values are valid just for the projection set
// up last. These two must stay clear of the slots that InitMeridianSeries fills.
enum { kGuamSin0 = kBonneA + 1, kGuamCos0 };  // after the meridian series
enum { kPostelMp, kPostelK };
enum { kLaeaSin0, kLaeaCos0, kLaeaB2, kLaeaB4, kLaeaB6, kLaeaQp, kLaeaRq, kLaeaSinB1, kLaeaCosB1, kLaeaD,
       kLaeaA2Qp };
}  // namespace

// Sets polarMode_ to -1 for the north pole, -2 for the south pole and 0 elsewhere, and moves a
// near-polar origin exactly onto the pole. It has to run before anything is derived from
// mainPointParallel_.
void TTranslate::SetPolarAspect() {
  polarMode_ = 0;
  if (mainPointParallel_ >= kPoleLimit) {
    mainPointParallel_ = kHalfPi;
    polarMode_ = -1;
  } else if (mainPointParallel_ <= -kPoleLimit) {
    mainPointParallel_ = -kHalfPi;
    polarMode_ = -2;
  }
}

// For an origin on the equator, treats B and dL as plane coordinates and pulls a point outside the
// circle of radius pi/2 back along its ray. With B = 0 and dL = pi the ratio is 2, and dL becomes
// pi/2.
void TTranslate::LimitEquatorialRadius(double& B, double& dL) const {
  if (mainPointParallel_ != 0 || !(axisMeridian_ > -kHalfPi && axisMeridian_ < kHalfPi)) return;
  double r2 = B * B + dL * dL;
  // The bound is the square of pi/2, which spares the root for points inside the circle.
  if (r2 > 2.4674011002723395) {
    double r = std::sqrt(r2) / kHalfPi;
    B /= r;
    dL /= r;
  }
}

// ---- Modified azimuthal equidistant ----

void TTranslate::InitModifiedAzimutalEquidistant() {
  SetPolarAspect();
  double* c = constants_;
  double s0 = std::sin(mainPointParallel_), c0 = std::cos(mainPointParallel_);
  c[kMaeSin0] = s0;
  c[kMaeCos0] = c0;
  if (e_ == 0) {
    // With the other terms zero the general formulas reduce to the sphere: psi equals B and the
    // distance is a_ times the arc.
    c[kMaeN1] = a_;
    c[kMaeP] = c[kMaeE2Cos2] = c[kMaeG] = c[kMaeH] = 0;
    return;
  }
  c[kMaeN1] = a_ / std::sqrt(1 - e2_ * s0 * s0);
  c[kMaeP] = c[kMaeN1] * e2_ * s0;
  c[kMaeE2Cos2] = e2_ * c0 * c0;
  c[kMaeG] = e_ * s0 / std::sqrt(1 - e2_);
  c[kMaeH] = e_ * c0 / std::sqrt(1 - e2_);
}

// Finds the direction az and the arc s from the origin to the point, using the auxiliary latitude
// psi, then corrects the arc for the ellipsoid by a series. A sphere centred on a pole needs just
// the angle to that pole.
void TTranslate::BL2XY_ModifiedAzimutalEquidistant(double B, double L, double& X, double& Y) {
  const double* c = constants_;
  double dl = L - axisMeridian_;
  LimitEquatorialRadius(B, dl);
  if (e_ == 0 && polarMode_ != 0) {
    double rho;
    if (polarMode_ == -2) {
      rho = a_ * (B + kHalfPi);
      X = rho * std::cos(dl) + falseNorthing_;
    } else {
      rho = a_ * (kHalfPi - B);
      X = falseNorthing_ - rho * std::cos(dl);
    }
    Y = rho * std::sin(dl) + falseEasting_;
    return;
  }
  double sb = std::sin(B), cb = std::cos(B);
  double N = e_ == 0 ? a_ : a_ / std::sqrt(1 - e2_ * sb * sb);
  double psi;
  // At the poles the cosine in the general formula vanishes, so psi is set directly.
  if (B >= kHalfPi)
    psi = kHalfPi;
  else if (B <= -kHalfPi)
    psi = -kHalfPi;
  else
    psi = std::atan((1 - e2_) * std::tan(B) + c[kMaeP] / (N * cb));
  double s0 = c[kMaeSin0], c0 = c[kMaeCos0];
  double num = std::sin(dl), den = c0 * std::tan(psi) - s0 * std::cos(dl);
  // The one-argument arctangent keeps az within a quarter turn, and points in the opposite half
  // get a negative s instead. A point due south has az = 0 and s < 0, so X falls below the origin.
  // H and s change sign together, which leaves the series unchanged. The test avoids 0 / 0.
  double az = (num == 0 && den == 0) ? 0 : std::atan(num / den);
  double H = c[kMaeH] * std::cos(az), G = c[kMaeG];
  double s;
  // On the axis meridian the quotient by sin(az) would be 0 / 0; the sine of psi minus the
  // origin's latitude gives the arc there.
  if (std::sin(az) == 0) {
    s = std::asin(std::sin(psi) * c0 - std::cos(psi) * s0);
    if (std::cos(az) < 0) s = -s;
  } else {
    s = std::asin(std::cos(psi) * std::sin(dl) / std::sin(az));
  }
  double H2 = H * H, s2 = s * s, s3 = s2 * s, s4 = s3 * s, s5 = s4 * s;
  double dist = c[kMaeN1] * s *
                (1 - s2 * H2 * (1 - H2) / 6 + s3 * G * H * (1 - 2 * H2) / 8 +
                 s4 * (H2 * (4 - 7 * H2) - 3 * G * G * (1 - 7 * H2)) / 120 - s5 * G * H / 48);
  Y = dist * std::sin(az) + falseEasting_;
  X = dist * std::cos(az) + falseNorthing_;
}

void TTranslate::XY2BL_ModifiedAzimutalEquidistant(double X, double Y, double& B, double& L) {
  const double* c = constants_;
  double x = X - falseNorthing_, y = Y - falseEasting_;
  // At the origin the azimuth is undefined, so its coordinates are returned directly.
  if (x * x + y * y == 0) {
    B = mainPointParallel_;
    L = axisMeridian_;
    return;
  }
  double s0 = c[kMaeSin0], c0 = c[kMaeCos0];
  double D = std::sqrt(x * x + y * y) / c[kMaeN1];
  // A point due east or west lies on the azimuth of a quarter turn; the
  // general formulas give its latitude (which is below the origin's).
  double az;
  if (x == 0) {
    az = y < 0 ? -kHalfPi : kHalfPi;
  } else {
    // Mirrors the forward convention: the azimuth stays within a quarter turn and a negative
    // distance stands for the half with x below 0.
    if (x < 0) D = -D;
    az = std::atan(y / x);
  }
  double caz = std::cos(az);
  // A and Bc vanish on a sphere, which leaves E = D and F = 1.
  double A = -c[kMaeE2Cos2] * caz * caz / (1 - e2_);
  double Bc = 3 * e2_ * (1 - A) * s0 * c0 * caz / (1 - e2_);
  double E = D - A * (1 + A) * D * D * D / 6 - Bc * (1 + 3 * A) * D * D * D * D / 24;
  double F = 1 - A * E * E / 2 - Bc * E * E * E / 6;
  double psi = std::asin(s0 * std::cos(E) + c0 * std::sin(E) * caz);
  B = std::atan((1 - e2_ * F * s0 / std::sin(psi)) * std::tan(psi) / (1 - e2_));
  L = axisMeridian_ + std::asin(std::sin(az) * std::sin(E) / std::cos(psi));
}

// ---- Azimuthal equidistant, Guam form ----

void TTranslate::InitAzimutalEquidistantGuam() {
  // The origin must be moved onto the pole first, because InitMeridianSeries stores its meridian
  // arc in kM0.
  SetPolarAspect();
  InitMeridianSeries();
  constants_[kGuamSin0] = std::sin(mainPointParallel_);
  constants_[kGuamCos0] = std::cos(mainPointParallel_);
}

// Three cases: a sphere with an ordinary origin uses exact great-circle formulas, a polar origin
// uses the distance along the meridian from the pole, and the remaining ellipsoidal case uses the
// short Guam approximation.
void TTranslate::BL2XY_AzimutalEquidistantGuam(double B, double L, double& X, double& Y) {
  double dl = L - axisMeridian_;
  LimitEquatorialRadius(B, dl);
  if (e_ == 0 && polarMode_ == 0) {
    double s0 = constants_[kGuamSin0], c0 = constants_[kGuamCos0];
    double cosc = s0 * std::sin(B) + c0 * std::cos(B) * std::cos(dl);
    double k = 1;
    if (cosc != -1) {
      double arc = std::acos(Clamp1(cosc)), sinc = std::sin(arc);
      // The ratio tends to 1 at the origin, where it would be 0 / 0. A quarter turn away it is
      // pi/2, which puts the point 1.5708 radii from the origin.
      k = sinc == 0 ? 1 : arc / sinc;
    }
    Y = a_ * k * std::cos(B) * std::sin(dl) + falseEasting_;
    X = a_ * k * (c0 * std::sin(B) - s0 * std::cos(B) * std::cos(dl)) + falseNorthing_;
    return;
  }
  if (polarMode_ != 0) {
    double rho;
    if (e_ == 0)
      rho = polarMode_ == -2 ? a_ * (B + kHalfPi) : a_ * (kHalfPi - B);
    else
      rho = polarMode_ == -2 ? SeriesArc(B) - constants_[kM0] : constants_[kM0] - SeriesArc(B);
    X = polarMode_ == -2 ? rho * std::cos(dl) + falseNorthing_ : falseNorthing_ - rho * std::cos(dl);
    Y = rho * std::sin(dl) + falseEasting_;
    return;
  }
  double sb = std::sin(B), w = std::sqrt(1 - e2_ * sb * sb);
  double u = a_ * std::cos(B) * dl / w;
  Y = u + falseEasting_;
  // The square term is the bend of the parallel away from the axis meridian; it is zero on that
  // meridian and on the equator.
  X = SeriesArc(B) - constants_[kM0] + u * u * std::tan(B) * w / (2 * a_) + falseNorthing_;
}

void TTranslate::XY2BL_AzimutalEquidistantGuam(double X, double Y, double& B, double& L) {
  double x = X - falseNorthing_, y = Y - falseEasting_;
  if (x * x + y * y == 0) {
    B = mainPointParallel_;
    L = axisMeridian_;
    return;
  }
  double r = std::sqrt(x * x + y * y);
  // Directions from the origin over the whole turn.
  auto polarLongitude = [&] {
    // The forward formula subtracts rho cos(dl) for the north pole, so x changes sign here: a
    // point on the axis meridian has x = -rho and gives an angle of 0.
    return axisMeridian_ + (polarMode_ == -1 ? std::atan2(y, -x) : std::atan2(y, x));
  };
  if (e_ == 0) {
    double s0 = constants_[kGuamSin0], c0 = constants_[kGuamCos0];
    double arc = r / a_, sinc = std::sin(arc), cosc = std::cos(arc);
    B = std::asin(Clamp1(cosc * s0 + x * sinc * c0 / r));
    L = polarMode_ != 0 ? polarLongitude()
                        : axisMeridian_ + std::atan2(y * sinc, r * c0 * cosc - x * s0 * sinc);
    return;
  }
  double ac0 = a_ * constants_[kC0], M0 = constants_[kM0];
  if (polarMode_ != 0) {
    // SeriesFootpoint expects the arc divided by a_ times kC0, not a length in metres.
    B = SeriesFootpoint(polarMode_ == -2 ? (r + M0) / ac0 : (M0 - r) / ac0);
    L = polarLongitude();
    return;
  }
  double b = mainPointParallel_;
  // Solves the forward X for latitude by repeated substitution, starting at the origin's latitude.
  // It stops when two rounds differ by less than 1e-9 radians, about 6 mm on the Earth, or after
  // 12 rounds.
  for (int i = 0; i < 12; ++i) {
    double sb = std::sin(b);
    double M = M0 + x - y * y * std::tan(b) * std::sqrt(1 - e2_ * sb * sb) / (2 * a_);
    double next = SeriesFootpoint(M / ac0);
    bool done = std::fabs(next - b) < 1e-9;
    b = next;
    if (done) break;
  }
  B = b;
  double sb = std::sin(b);
  L = axisMeridian_ + y * std::sqrt(1 - e2_ * sb * sb) / (a_ * std::cos(b));
}

// ---- Postel polar equidistant ----

void TTranslate::InitPostel() {
  // The arc to the pole with sin(pi/2)cos(pi/2) as the double cosine gives it.
  double Mp = (1 - e2_) * a_ * ((1 + 0.75 * e2_) * kHalfPi - 0.75 * e2_ * 6.123233995736766e-17);
  constants_[kPostelMp] = Mp;
  // The factor gives the chosen parallel its true length. On a sphere at 60 degrees the radius 0.5
  // a over the polar arc 0.5236 a gives 0.955. Near the pole both tend to zero, so 1 is used.
  double phi1 = firstMainParallel_;
  constants_[kPostelK] =
      std::fabs(phi1 - kHalfPi) < 0.0001 ? 1 : a_ * ParallelCurvatureRadius(phi1) / (Mp - ArcLength(phi1));
}

// The axis meridian runs from the pole towards smaller Y, and a point a quarter turn east of it
// lies towards smaller X. The inverse relies on these directions.
void TTranslate::BL2XY_Postel(double B, double L, double& X, double& Y) {
  double dl = L - axisMeridian_;
  double rho = std::fabs((constants_[kPostelMp] - ArcLength(B)) * constants_[kPostelK]);
  X = falseNorthing_ - rho * std::sin(dl);
  Y = falseEasting_ - rho * std::cos(dl);
}

void TTranslate::XY2BL_Postel(double X, double Y, double& B, double& L) {
  double x = X - falseNorthing_, y = Y - falseEasting_;
  double theta, rho;
  // With y near zero the division by cos(theta) below would fail, so the quarter turn is taken
  // from the sign of x and the distance from x alone.
  if (std::fabs(y) < 1e-6) {
    theta = x > 0 ? -kHalfPi : kHalfPi;
    rho = std::fabs(x);
  } else {
    theta = std::atan(x / y);
    if (y > 0 && x < 0) theta += kPi;
    if (y > 0 && x > 0) theta -= kPi;
    rho = std::fabs(y / std::cos(theta));
  }
  L = theta + axisMeridian_;
  // Beyond the equator the arc turns negative: odd search over both halves.
  double target = constants_[kPostelMp] - rho / constants_[kPostelK];
  // ArcLength is inverted by search, using the same function as the forward formula, so that the
  // two directions agree.
  B = BisectSignedLatitude([this](double b) { return ArcLength(b); }, target, 33);
}

// ---- Lambert azimuthal equal-area ----

void TTranslate::InitLambertObliqueAzimuthal() {
  double* c = constants_;
  if (e_ == 0) {
    // The spherical formulas serve polar origins too, so no polar mode is set and the ellipsoidal
    // slots stay unfilled; both conversions leave the sphere branch before reading them.
    polarMode_ = 0;
    c[kLaeaSin0] = std::sin(mainPointParallel_);
    c[kLaeaCos0] = std::cos(mainPointParallel_);
    return;
  }
  double e4 = e2_ * e2_, e6 = e4 * e2_;
  // Coefficients of the series that turns authalic latitude back into geodetic latitude at the end
  // of the inverse.
  c[kLaeaB2] = e2_ / 3 + 31 * e4 / 180 + 517 * e6 / 5040;
  c[kLaeaB4] = 23 * e4 / 360 + 251 * e6 / 3780;
  c[kLaeaB6] = 761 * e6 / 45360;
  // The value of LambertObliqueAzimuthal_Q at the pole, where the sine is 1; dividing by it turns
  // q into the sine of the authalic latitude.
  double qp = (1 - e2_) * (1 / (1 - e2_) - std::log((1 - e_) / (1 + e_)) / (2 * e_));
  c[kLaeaQp] = qp;
  SetPolarAspect();
  if (polarMode_ != 0) {
    c[kLaeaA2Qp] = a_ * a_ * qp;
    return;
  }
  // Radius of the sphere with the same surface area as the ellipsoid.
  double Rq = a_ * std::sqrt(qp / 2);
  c[kLaeaRq] = Rq;
  if (mainPointParallel_ == 0) {
    c[kLaeaSinB1] = 0;
    c[kLaeaCosB1] = 1;
    c[kLaeaD] = a_ / Rq;
  } else {
    c[kLaeaSinB1] = Clamp1(LambertObliqueAzimuthal_Q(mainPointParallel_) / qp);
    c[kLaeaCosB1] = std::cos(std::asin(c[kLaeaSinB1]));
    // At a pole the numerator and the cosine would both vanish, which is why polar origins return
    // earlier. The equator branch is this same formula with both cosines equal to 1.
    c[kLaeaD] = a_ * ParallelCurvatureRadius(mainPointParallel_) / (Rq * c[kLaeaCosB1]);
  }
}

void TTranslate::BL2XY_LambertObliqueAzimuthal(double B, double L, double& X, double& Y) {
  const double* c = constants_;
  double dl = L - axisMeridian_;
  LimitEquatorialRadius(B, dl);
  if (e_ == 0) {
    double s0 = c[kLaeaSin0], c0 = c[kLaeaCos0];
    // w is 1 plus the cosine of the arc from the origin. A quarter turn away w = 1 and k =
    // 1.41421, so the point lies 1.41421 radii out.
    double w = 1 + s0 * std::sin(B) + c0 * std::cos(B) * std::cos(dl);
    double k = w > 0 ? std::sqrt(2 / w) : w;
    Y = a_ * k * std::cos(B) * std::sin(dl) + falseEasting_;
    X = a_ * k * (c0 * std::sin(B) - s0 * std::cos(B) * std::cos(dl)) + falseNorthing_;
    return;
  }
  double q = LambertObliqueAzimuthal_Q(B), qp = c[kLaeaQp];
  if (polarMode_ != 0) {
    double rho;
    if (polarMode_ == -2) {
      // At the pole the sum may round to slightly below zero, and the root would then give NaN.
      rho = a_ * std::sqrt(std::fmax(0, qp + q));
      X = rho * std::cos(dl) + falseNorthing_;
    } else {
      rho = a_ * std::sqrt(std::fmax(0, qp - q));
      X = falseNorthing_ - rho * std::cos(dl);
    }
    Y = rho * std::sin(dl) + falseEasting_;
    return;
  }
  double sinb = Clamp1(q / qp), cosb = std::cos(std::asin(sinb));
  double sinb1 = c[kLaeaSinB1], cosb1 = c[kLaeaCosB1], D = c[kLaeaD];
  double Bq = c[kLaeaRq] * std::sqrt(2 / (1 + sinb1 * sinb + cosb1 * cosb * std::cos(dl)));
  // Y is multiplied by D and X divided by it, so the area is unchanged while the scale at the
  // origin is evened out.
  Y = D * Bq * cosb * std::sin(dl) + falseEasting_;
  X = (Bq / D) * (cosb1 * sinb - sinb1 * cosb * std::cos(dl)) + falseNorthing_;
}

void TTranslate::XY2BL_LambertObliqueAzimuthal(double X, double Y, double& B, double& L) {
  const double* c = constants_;
  double x = X - falseNorthing_, y = Y - falseEasting_;
  if (e_ == 0) {
    // The limit is on the squared distance: points within 1 cm of the origin return the origin,
    // which also keeps r from being zero below.
    if (x * x + y * y <= 0.0001) {
      B = mainPointParallel_;
      L = axisMeridian_;
      return;
    }
    double s0 = c[kLaeaSin0], c0 = c[kLaeaCos0];
    double r = std::sqrt(x * x + y * y);
    // The sphere maps into a disc of radius 2a; fmin keeps points outside it from making the
    // arcsine NaN.
    double arc = 2 * std::asin(std::fmin(1, r / (2 * a_))), sinc = std::sin(arc), cosc = std::cos(arc);
    B = std::asin(Clamp1(cosc * s0 + x * sinc * c0 / r));
    // Directions from the origin over the whole turn.
    if (mainPointParallel_ >= kHalfPi)
      L = axisMeridian_ + std::atan2(y, -x);
    else if (mainPointParallel_ <= -kHalfPi)
      L = axisMeridian_ + std::atan2(y, x);
    else
      L = axisMeridian_ + std::atan2(y * sinc, r * c0 * cosc - x * s0 * sinc);
    return;
  }
  double sinb;
  if (polarMode_ != 0) {
    double r2 = x * x + y * y;
    if (r2 <= 0.0001) {
      B = mainPointParallel_;
      L = axisMeridian_;
      return;
    }
    // Inverts rho² = a²(qp - q): s is q / qp, the sine of the authalic latitude, with the sign
    // turned for the south pole below.
    double s = 1 - r2 / c[kLaeaA2Qp];
    // The half turn is added on the far side of the pole, so longitudes run
    // up to 3pi/2 past the axis meridian there.
    double dl = polarMode_ == -2 ? std::atan2(y, x) : std::atan2(y, -x);
    // For example, -135 degrees becomes 225, while exactly -90 stays.
    if (dl < -kHalfPi) dl += kTwoPi;
    L = axisMeridian_ + dl;
    sinb = polarMode_ == -2 ? -s : s;
  } else {
    double D = c[kLaeaD], sinb1 = c[kLaeaSinB1], cosb1 = c[kLaeaCosB1];
    // Undoes the stretch by D to get the distance on the authalic sphere.
    double rho2 = (y / D) * (y / D) + (D * x) * (D * x);
    if (rho2 <= 1e-5) {
      B = mainPointParallel_;
      L = axisMeridian_;
      return;
    }
    double rho = std::sqrt(rho2);
    double ce = 2 * std::asin(Clamp1(rho / (2 * c[kLaeaRq])));
    double sce = std::sin(ce), cce = std::cos(ce);
    double den = D * (rho * cosb1 * cce - D * x * sinb1 * sce);
    double dl = std::atan2(y * sce, den);
    // Same range of longitudes as in the polar case: angles in the quadrant beyond minus a quarter
    // turn are raised by a full turn.
    if (den < 0 && dl < 0) dl += kTwoPi;
    L = axisMeridian_ + dl;
    sinb = cce * sinb1 + D * x * sce * cosb1 / rho;
  }
  // Both aspects meet here with the authalic sine. At a pole the sines in the series vanish up to
  // rounding, so the pole comes back as itself.
  double beta = std::asin(Clamp1(sinb));
  B = beta + c[kLaeaB2] * std::sin(2 * beta) + c[kLaeaB4] * std::sin(4 * beta) + c[kLaeaB6] * std::sin(6 * beta);
}

}  // namespace kst
