// Geodetic problems: plane distance and azimuth in a transformer's
// projection, the direct problem, the great-circle and rhumb-line series, and
// the problems with or without a document.
#include "geodesy/kst_geodetic.h"

#include <cmath>

#include "geodesy/kst_geodoc.h"
#include "geodesy/kst_measure.h"
#include "geodesy/kst_translate.h"

namespace kst {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
constexpr double kSecond = 4.84813681109536e-06;

GeoDocumentLookup g_lookup = nullptr;

// A sampled longitude less a turn above 2 pi, plus a turn below 0.
double OneTurn(double L) {
  if (L > kTwoPi) return L - kTwoPi;
  if (L < 0) return L + kTwoPi;
  return L;
}

// Sampling a path from L1 to L2 the short way round across the 180th
// meridian: L2 raised by a turn, or the start of the steps a turn above L1.
// Returns the start the step (L2 - start) / count is measured from.
double SamplingStart(double L1, double& L2) {
  if (!(std::fabs(L2 - L1) > kPi)) return L1;
  if (L1 > L2) {
    L2 += kTwoPi;
    return L1;
  }
  return L1 + kTwoPi;
}

// Reverse azimuth before the series term.
double Opposite(double A) { return A < kPi ? A + kPi : A - kPi; }

double PlaneDirection(double X1, double Y1, double X2, double Y2) {
  DOUBLEPOINT p1{X1, Y1}, p2{X2, Y2};
  return tmsDirectionAngle(&p1, &p2);
}
}  // namespace

void OneBranch(double& L1, double& L2) {
  if (L1 < 0) {
    if (L2 < 0 || L2 - L1 < kPi) {
      L1 += kTwoPi;
      L2 += kTwoPi;
    } else {
      L1 += kTwoPi;
    }
  } else if (L2 < 0) {
    if (L1 - L2 < kPi) {
      L1 += kTwoPi;
      L2 += kTwoPi;
    } else {
      L2 += kTwoPi;
    }
  }
}

GeoDocumentLookup SetGeoDocumentLookup(GeoDocumentLookup lookup) {
  GeoDocumentLookup previous = g_lookup;
  g_lookup = lookup;
  return previous;
}

GeoDocument* FindGeoDocument(HMAP document) {
  return (document && g_lookup) ? g_lookup(document) : nullptr;
}

// ---- Plane measures in a transformer's projection ----

double TTranslate::DirectionAngle(double X1, double Y1, double X2, double Y2) {
  return PlaneDirection(X1, Y1, X2, Y2);
}

double TTranslate::Distance(double B1, double L1, double B2, double L2) {
  OneBranch(L1, L2);
  double X1, Y1, X2, Y2;
  BL2XY(B1, L1, X1, Y1);
  BL2XY(B2, L2, X2, Y2);
  double dx = X2 - X1, dy = Y2 - Y1, d2 = dx * dx + dy * dy;
  return d2 < 0.000001 ? 0 : std::sqrt(d2);
}

double TTranslate::Azimuth(double B1, double L1, double B2, double L2) {
  double X1, Y1, Xn, Yn, X2, Y2;
  BL2XY(B1, L1, X1, Y1);
  BL2XY(B1 + 0.01, L1, Xn, Yn);
  BL2XY(B2, L2, X2, Y2);
  double alpha = PlaneDirection(X1, Y1, X2, Y2);
  // Meridian convergence in (-pi, pi].
  double gamma;
  if (Yn == Y1) {
    gamma = X1 <= Xn ? 0 : kPi;
  } else {
    gamma = PlaneDirection(X1, Y1, Xn, Yn);
    if (gamma > kPi) gamma -= kTwoPi;
  }
  return alpha - gamma;
}

// ---- Direct problem ----

void TTranslate::DirectGeodetic(double B, double L, double A, double S, double& B2, double& L2, double* A2) {
  if (!(S > 0)) {
    B2 = B;
    L2 = L;
    if (A2) *A2 = Opposite(A);
    return;
  }
  if (S < 30000)
    DirectGeodetic50(B, L, A, S, B2, L2, A2);
  else
    DirectGeodetic250(B, L, A, S, B2, L2, A2);
}

void TTranslate::DirectGeodetic50(double B, double L, double A, double S, double& B2, double& L2, double* A2) {
  double sinB = std::sin(B), cosB = std::cos(B);
  double N = a_ / std::sqrt(1 - e2_ * sinB * sinB);
  double sigma = S / N;
  double u = sigma * std::sin(A), v = sigma * std::cos(A);
  double r = (u * u / 3 + 1) * v;
  double o = u * (1 - v * v / 6);
  double w = std::tan(B + r) * o;
  double c = std::cos(B + r);
  double lambda = c != 0 ? o / c : 1000000000.0 * o;
  double V2 = ep2_ * cosB * cosB + 1;
  double beta = r - o * w * 0.5 * (1 - lambda * lambda / 12 - w * w / 6);
  B2 = B + beta * V2 * (1 - 0.75 * ep2_ * std::sin(2 * B) * beta - 0.5 * ep2_ * std::cos(2 * B) * beta * beta);
  L2 = L + lambda * (1 - w * w / 3);
  if (A2) *A2 = Opposite(A) + w * (1 - lambda * lambda / 6 - w * w / 6) - 0.5 * r * o / V2;
}

void TTranslate::DirectGeodetic250(double B, double L, double A, double S, double& B2, double& L2, double* A2) {
  double cosB = std::cos(B);
  double V = std::sqrt(ep2_ * cosB * cosB + 1);
  double sigma = S * (1 - f_) / a_;
  double dB = V * V * V * sigma * std::cos(A);
  double dL = V * sigma * std::sin(A) / cosB;
  double dA = std::tan(B) * V * sigma * std::sin(A);
  double prevBm = B, prevLm = L;
  for (int round = 0; round < 30; ++round) {
    double Bm = B + dB / 2, Lm = L + dL / 2;
    if (std::fabs(Bm - prevBm) < 1e-9 && std::fabs(Lm - prevLm) < 1e-9) break;
    prevBm = Bm;
    prevLm = Lm;
    double Am = A + dA / 2;
    double cBm = std::cos(Bm);
    double Vm2 = ep2_ * cBm * cBm + 1, Vm = std::sqrt(Vm2);
    double eta2 = Vm2 - 1, t = std::tan(Bm), t2 = t * t;
    double U = sigma * sigma * Vm2 / 24;
    double sA = std::sin(Am), cA = std::cos(Am), sA2 = sA * sA, cA2 = cA * cA;
    dL = (U * (t2 * sA2 - cA2 * (eta2 + 1 - 9 * eta2 * t2)) + 1) * Vm * sigma * sA / cBm;
    dB = Vm2 * Vm * sigma * cA *
         (U * (sA2 * (2 * eta2 + 3 * t2 + 2) + 3 * eta2 * cA2 * (t2 - 1 - eta2 - 4 * eta2 * t2)) + 1);
    dA = (U * ((t2 + 2 + 2 * eta2) * sA2 + (7 * eta2 + 2 + 9 * eta2 * t2 + 5 * eta2 * eta2) * cA2) + 1) * Vm *
         sigma * sA * t;
  }
  B2 = B + dB;
  L2 = L + dL;
  if (A2) *A2 = Opposite(A) + dA;
}

// ---- Great circle ----

namespace {
struct Unit3 {
  double x, y, z;
};

Unit3 UnitVector(double B, double L) {
  return {std::cos(B) * std::cos(L), std::cos(B) * std::sin(L), std::sin(B)};
}

double Dot(const Unit3& a, const Unit3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

double CrossLength(const Unit3& a, const Unit3& b) {
  return std::hypot(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// Course of the great circle from (B1, L1) towards (B2, L2), clockwise from
// north, in (-pi, pi]; atan2 keeps the quadrant for every pair of points.
double Course(double B1, double L1, double B2, double L2) {
  double dL = L2 - L1;
  return std::atan2(std::sin(dL) * std::cos(B2),
                    std::cos(B1) * std::sin(B2) - std::sin(B1) * std::cos(B2) * std::cos(dL));
}

// A sampling branch whose steps change the other coordinate at most this
// many times as much keeps its segments short; a steeper arc is sampled by
// equal angles instead.
constexpr double kSteepest = 4;
// A great circle that comes this close (radians) to a pole runs along meridians.
constexpr double kThroughPole = 1e-9;

// Samples of the short arc from (B1, L1) to (B2, L2) at equal angles.
// Antipodal points, and a point antipodal to itself at a pole, are joined
// along the meridian of the first point over its nearer pole (north for a
// point on the equator). A sample at a pole keeps the longitude of the
// sample before it.
void ArcSamples(double B1, double L1, double B2, double L2, int count, double* points) {
  Unit3 p = UnitVector(B1, L1), q = UnitVector(B2, L2);
  double cosTheta = Dot(p, q), theta = std::atan2(CrossLength(p, q), cosTheta);
  Unit3 u{q.x - cosTheta * p.x, q.y - cosTheta * p.y, q.z - cosTheta * p.z};
  double length = std::hypot(u.x, u.y, u.z);
  if (length < 1e-12) {
    // No one plane through the two points: towards the nearer pole along the
    // first point's meridian, or down that meridian from a pole.
    double toward = B1 < 0 ? -1 : 1;
    if (std::cos(B1) > kThroughPole)
      u = {-toward * std::sin(B1) * std::cos(L1), -toward * std::sin(B1) * std::sin(L1), toward * std::cos(B1)};
    else
      u = {std::cos(L1), std::sin(L1), 0};
    length = std::hypot(u.x, u.y, u.z);
  }
  u = {u.x / length, u.y / length, u.z / length};
  points[0] = B1;
  points[1] = L1;
  double previous = L1;
  for (int i = 1; i < count; ++i) {
    double t = theta * i / (count - 1), c = std::cos(t), s = std::sin(t);
    Unit3 r{c * p.x + s * u.x, c * p.y + s * u.y, c * p.z + s * u.z};
    double across = std::hypot(r.x, r.y);
    double L = across < 1e-12 ? previous : OneTurn(std::atan2(r.y, r.x));
    points[2 * i] = std::atan2(r.z, across);
    points[2 * i + 1] = L;
    previous = L;
  }
}

// Cosine of the highest latitude of the great circle through (B, L) with
// the course A (Clairaut's constant).
double HighestCosine(double B, double A) { return std::cos(B) * std::fabs(std::sin(A)); }

// Largest change of latitude per unit of longitude along an arc of the great
// circle whose highest latitude has the cosine c, where the arc's latitude
// nearest the equator is phi: cos(phi) * sqrt(cos^2(phi) - c^2) / c.
double SteepestSlope(double c, double phi) {
  double cp = std::cos(phi);
  return cp * std::sqrt(std::fmax(cp * cp - c * c, 0)) / c;
}
}  // namespace

void odShir(double B1, double L1, double L2, int n, double A, double* points) {
  points[0] = B1;
  points[1] = L1;
  double e = SamplingStart(L1, L2);
  double step = (L2 - e) / (n - 1);
  // The latitude of the great circle at the longitude difference d:
  // tan(phi) = (sin A sin B1 cos d + cos A sin d) / (sin A cos B1).
  double sA = std::sin(A), cA = std::cos(A), sB = std::sin(B1), cB = std::cos(B1);
  double below = sA * cB, sign = below < 0 ? -1 : 1;
  double lambda = L1 + step;
  for (int i = 1; i < n; ++i) {
    double d = lambda - L1;
    double B = std::atan2(sign * (sA * sB * std::cos(d) + cA * std::sin(d)), sign * below);
    if (lambda > kTwoPi)
      lambda -= kTwoPi;
    else if (lambda < -kTwoPi)
      lambda += kTwoPi;
    points[2 * i] = B;
    points[2 * i + 1] = lambda;
    lambda += step;
  }
}

int odDolg(double B1, double L1, double B2, int n, double A, double* points) {
  points[0] = B1;
  points[1] = L1;
  double step = (B2 - B1) / (n - 1);
  // On the great circle sin A sin B1 cos d + cos A sin d = sin A cos B1 tan(phi)
  // for the longitude difference d, that is R cos(d - delta) = k tan(phi).
  // Of its two roots the arc follows the one that starts at d = 0, which
  // holds as long as the arc does not pass the highest point of the circle.
  double sA = std::sin(A), cA = std::cos(A), sB = std::sin(B1), cB = std::cos(B1);
  double k = sA * cB, R = std::hypot(sA * sB, cA), delta = std::atan2(cA, sA * sB);
  if (!(R > 0)) return 0;
  double side = delta > 0 ? -1 : delta < 0 ? 1 : (sA < 0 ? -1 : 1);
  for (int i = 1; i < n; ++i) {
    double phi = i == n - 1 ? B2 : B1 + i * step;
    double c = k * std::tan(phi) / R;
    if (!(std::fabs(c) <= 1 + 1e-12)) return 0;
    double d = delta + side * std::acos(std::fmax(-1.0, std::fmin(1.0, c)));
    points[2 * i] = phi;
    points[2 * i + 1] = OneTurn(L1 + std::remainder(d, kTwoPi));
  }
  return 1;
}

int odOrtoDrom(double B1, double L1, double B2, double L2, int count, double* points) {
  if (!points) return 0;
  if (!std::isfinite(B1) || !std::isfinite(L1) || !std::isfinite(B2) || !std::isfinite(L2)) return 0;
  if (count < 2) count = 2;
  if (std::fabs(L2 - L1) < 0.000001) {
    for (int i = 0; i < count; ++i) {
      points[2 * i] = B1 + i * (B2 - B1) / (count - 1);
      points[2 * i + 1] = L1 + i * (L2 - L1) / (count - 1);
    }
    return 1;
  }
  // Antipodal points, a pole as an end, or a circle through a pole: the path
  // runs along meridians and is sampled by angle. Otherwise by longitude when
  // the arc is flat and by latitude when it is steep, each while its steps
  // stay short.
  Unit3 p = UnitVector(B1, L1), q = UnitVector(B2, L2);
  bool antipodal = CrossLength(p, q) < 1e-12 && Dot(p, q) < 0;
  double A = Course(B1, L1, B2, L2);
  double c = HighestCosine(B1, A);
  double dL = std::remainder(L2 - L1, kTwoPi);
  bool sampled = false;
  if (!antipodal && std::cos(B1) > kThroughPole && std::cos(B2) > kThroughPole && c > kThroughPole) {
    double w = std::atan(std::fabs(B1 - B2) / std::fabs(dL));
    if (w <= 1.0471975511965976) {
      double nearest = B1 * B2 <= 0 ? 0 : std::fmin(std::fabs(B1), std::fabs(B2));
      if (SteepestSlope(c, nearest) <= kSteepest) {
        // Longitudes whole turns apart are sampled over the short difference.
        odShir(B1, L1, std::fabs(L2 - L1) <= kTwoPi ? L2 : L1 + dL, count, A, points);
        sampled = true;
      }
    } else {
      // The latitude runs one way when the course at both ends points the
      // same way north or south; the longitude changes fastest at the end
      // nearest the highest point.
      double farther = std::fmax(std::fabs(B1), std::fabs(B2));
      double ahead = Course(B2, L2, B1, L1) + kPi;
      if (std::cos(A) * std::cos(ahead) > 0 && 1 / SteepestSlope(c, farther) <= kSteepest)
        sampled = odDolg(B1, L1, B2, count, A, points) != 0;
    }
  }
  if (!sampled) ArcSamples(B1, L1, B2, L2, count, points);
  if (L1 < 0 || L2 < 0)
    for (int i = 0; i < count; ++i)
      if (points[2 * i + 1] > kPi) points[2 * i + 1] -= kTwoPi;
  return 1;
}

// ---- Rhumb line on the Krassowsky ellipsoid ----

namespace {
constexpr double kKrassE = 0.08181333632116465;
constexpr double kQFactor = 14686451.853192093;  // a / log10(e), a = 6378245

double IsometricU(double phi) {
  if (phi == kPi / 2) phi += kSecond;
  double psi = std::asin(kKrassE * std::sin(phi));
  return std::tan(kPi / 4 + phi / 2) / std::pow(std::tan(kPi / 4 + psi / 2), kKrassE);
}

double IsometricQ(double phi) { return kQFactor * std::log10(IsometricU(phi)); }
}  // namespace

double ldFunk(double target, double B) { return IsometricU(B) - target; }

double ldResh(double target, double B0) {
  constexpr double kStep = 1e-7;
  double phi = B0;
  for (int round = 0; round < 100; ++round) {
    double slope = IsometricU(phi + kStep) - IsometricU(phi - kStep);
    if (!(slope != 0) || !std::isfinite(slope)) break;
    double change = (IsometricU(phi) - target) * 2 * kStep / slope;
    if (!std::isfinite(change)) break;
    phi -= change;
    if (std::fabs(change) <= 0.000001) break;
  }
  return phi;
}

void ldVshir(double B1, double L1, double B2, double L2, double T, int count, double* points) {
  double e = SamplingStart(L1, L2);
  double q1 = IsometricQ(B1);
  for (int i = 1; i <= count; ++i) {
    double lambda = L1 + i * (L2 - e) / (count + 1);
    double target = std::pow(10.0, (q1 + (lambda - L1) / T) / kQFactor);
    double B = ldResh(target, B1 + i * (B2 - B1) / (count + 1));
    lambda = OneTurn(lambda);
    points[2 * (i - 1)] = B;
    points[2 * (i - 1) + 1] = lambda;
  }
}

void ldVdolg(double B1, double L1, double B2, double T, int count, double* points) {
  double q1 = IsometricQ(B1);
  for (int i = 1; i <= count; ++i) {
    double B = B1 + i * (B2 - B1) / (count + 1);
    double L = OneTurn(L1 + T * (IsometricQ(B) - q1));
    points[2 * (i - 1)] = B;
    points[2 * (i - 1) + 1] = L;
  }
}

int ldLoxoDrom(double B1, double L1, double B2, double L2, int count, double* points) {
  if (!points || count < 1) return 0;
  double B2s = B2 == B1 ? B2 + kSecond : B2;
  double T = (L2 - L1) / (IsometricQ(B2s) - IsometricQ(B1));
  double w = L1 == L2 ? kPi / 2 : std::atan(std::fabs(B1 - B2) / std::fabs(L1 - L2));
  if (B2 == B1) {
    // Along a parallel the course is due east or west: the samples keep the
    // latitude (the shifted end latitude serves only the course tangent).
    ldVshir(B1, L1, B2, L2, T, count, points);
    for (int i = 0; i < count; ++i) points[2 * i] = B1;
  } else if (w <= 1.0471975511965976)
    ldVshir(B1, L1, B2, L2, T, count, points);
  else
    ldVdolg(B1, L1, B2, T, count, points);
  if (L1 < 0 || L2 < 0)
    for (int i = 0; i < count; ++i)
      if (points[2 * i + 1] > kPi) points[2 * i + 1] -= kTwoPi;
  return 1;
}

// ---- The inverse problem without a document ----

namespace {
// Plane length of one sampled segment in transverse Mercator systems whose
// axis is the segment's mean meridian. A segment that crosses a pole has
// longitudes about half a turn apart, where the series of the projection do
// not hold: it is measured along its two meridians to the latitude where
// the projection stops short of the pole, plus the short chord between them.
double PlaneLength(TTranslate& topo, double b1, double l1, double b2, double l2) {
  OneBranch(l1, l2);
  topo.SetNumberZone((l1 + l2) / 2);
  return topo.Distance(b1, l1, b2, l2);
}

// A segment whose ends lie on one side of the equator with longitudes more
// than a quarter turn apart passes (close to) a pole.
bool CrossesPole(double b1, double l1, double b2, double l2) {
  return b1 * b2 > 0 && std::fabs(std::remainder(l2 - l1, kTwoPi)) > kPi / 2;
}

double SegmentLength(TTranslate& topo, double b1, double l1, double b2, double l2) {
  constexpr double kNearPole = kPi / 2 - 0.00001;
  if (CrossesPole(b1, l1, b2, l2)) {
    double pole = b1 > 0 ? kNearPole : -kNearPole;
    return PlaneLength(topo, b1, l1, pole, l1) + PlaneLength(topo, pole, l1, pole, l2) +
           PlaneLength(topo, pole, l2, b2, l2);
  }
  return PlaneLength(topo, b1, l1, b2, l2);
}

double InverseWithoutDocument(double B1, double L1, double B2, double L2, double* azimuth) {
  // Nothing can be sampled through a coordinate that is not a number.
  if (!std::isfinite(B1) || !std::isfinite(L1) || !std::isfinite(B2) || !std::isfinite(L2)) return 0;
  if (std::fabs(L2 - L1) > kPi) {
    if (L1 < -kPi) L1 += kTwoPi;
    if (L1 > kTwoPi) L1 -= kTwoPi;
    if (L2 < -kPi) L2 += kTwoPi;
    if (L2 > kTwoPi) L2 -= kTwoPi;
    if (std::fabs(L2 - L1) > kPi) L2 += L2 > 0 ? -kTwoPi : kTwoPi;
  }
  double dL = std::fabs(L2 - L1);
  double step = dL <= 0.017453292519943295 ? 0.002617993877991494 : 0.006981317007977318;
  double samples = dL / step + 1;
  int n = samples >= kMaxOrthodromePoints ? kMaxOrthodromePoints : static_cast<int>(samples);
  double points[2 * kMaxOrthodromePoints];
  if (n < 3) {
    n = 2;
    points[0] = B1;
    points[1] = L1;
    points[2] = B2;
    points[3] = L2;
  } else if (!odOrtoDrom(B1, L1, B2, L2, n, points)) {
    return 0;
  }
  TTranslate topo;
  topo.SetTopoTranslate(L1, 0, nullptr);
  if (azimuth) {
    // A first segment past a pole has no plane direction in this projection:
    // its course on the sphere stands in.
    if (CrossesPole(points[0], points[1], points[2], points[3])) {
      double course = Course(points[0], points[1], points[2], points[3]);
      *azimuth = course < 0 ? course + kTwoPi : course;
    } else {
      *azimuth = topo.Azimuth(points[0], points[1], points[2], points[3]);
    }
  }
  double distance = 0;
  for (int i = 0; i + 1 < n; ++i) {
    double b1 = points[2 * i], l1 = points[2 * i + 1], b2 = points[2 * i + 2], l2 = points[2 * i + 3];
    distance += SegmentLength(topo, b1, l1, b2, l2);
  }
  return distance;
}
}  // namespace

// ---- The problems with or without a document ----

double InversePosition(HMAP hMap, double b1, double l1, double b2, double l2, double* azimuth) {
  GeoDocument* doc = FindGeoDocument(hMap);
  if (doc && doc->IsGeoSupported()) {
    double az = 0, length = 0;
    if (!doc->MeasureOrthodrome(DOUBLEPOINT{b1, l1}, DOUBLEPOINT{b2, l2}, az, length)) return 0;
    if (azimuth) *azimuth = az;
    return length;
  }
  return InverseWithoutDocument(b1, l1, b2, l2, azimuth);
}

int DirectPosition(HMAP hMap, double b, double l, double azimuth, double distance, double* b2, double* l2,
                   double* reverseAzimuth) {
  GeoDocument* doc = FindGeoDocument(hMap);
  if (doc && doc->IsGeoSupported()) {
    doc->Translate().DirectGeodetic(b, l, azimuth, distance, *b2, *l2, reverseAzimuth);
  } else {
    TTranslate topo;
    topo.SetTopoTranslate(l, 0, nullptr);
    topo.DirectGeodetic(b, l, azimuth, distance, *b2, *l2, reverseAzimuth);
  }
  return 1;
}

double RealDistance(HMAP hMap, const DOUBLEPOINT& point1, const DOUBLEPOINT& point2) {
  GeoDocument* doc = FindGeoDocument(hMap);
  if (doc && doc->IsGeoSupported()) return doc->RealDistance(point1, point2);
  return tms::DistancePoint(&point1, &point2);
}

double ConventionalDistance(HMAP hMap, const DOUBLEPOINT& point1, const DOUBLEPOINT& point2) {
  GeoDocument* doc = FindGeoDocument(hMap);
  if (doc && doc->IsGeoSupported() && !doc->CalculationConventional()) return doc->RealDistance(point1, point2);
  return tms::DistancePoint(&point1, &point2);
}

}  // namespace kst
