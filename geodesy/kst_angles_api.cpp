// Exported angle conversions (trg) and Krassowsky ellipsoid formulas (ttr).
#include "geodesy/kst_angles.h"
#include "platform/kst_guard.h"

extern "C" {

// Gives the conversions and formulas of kst::angles plain C names, passing the arguments through
// unchanged and computing nothing itself. Calls that return a value go through KST_TRY, with a
// zero of the return type as its first argument; the two that answer through pointers use
// KST_TRY_VOID. No state is kept between calls.
KST_API int trgRadianToGradMinSec(double radians, int* degrees, int* minutes, double* seconds) {
  // A 0 here is also the normal result for an angle that is not negative, so it cannot tell a
  // caller that something failed.
  return KST_TRY(0, true, kst::angles::RadianToGradMinSec(radians, degrees, minutes, seconds));
}

KST_API double trgGradMinSecToRadian(int degrees, int minutes, double seconds, int negative) {
  return KST_TRY(0.0, true, kst::angles::GradMinSecToRadian(degrees, minutes, seconds, negative));
}

KST_API int trgGradNormalize(int* degrees, int* minutes, double* seconds) {
  return KST_TRY(0, true, kst::angles::GradNormalize(degrees, minutes, seconds));
}

KST_API double trgGradToRadian(double degrees) { return KST_TRY(0.0, true, kst::angles::GradToRadian(degrees)); }

KST_API double trgRadianToGrad(double radians) { return KST_TRY(0.0, true, kst::angles::RadianToGrad(radians)); }

KST_API double ttrArcLength(double b) { return KST_TRY(0.0, true, kst::angles::ArcLength(b)); }

KST_API double ttrTrapeziumArea(double b) { return KST_TRY(0.0, true, kst::angles::TrapeziumArea(b)); }

KST_API double ttrIsometricLatitude(double b) { return KST_TRY(0.0, true, kst::angles::IsometricLatitude(b)); }

KST_API double ttrParallelCurvatureRadius(double b) {
  return KST_TRY(0.0, true, kst::angles::ParallelCurvatureRadius(b));
}

KST_API double ttrFirstVerticalCurvatureRadius(double b) {
  return KST_TRY(0.0, true, kst::angles::FirstVerticalCurvatureRadius(b));
}

KST_API double ttrMeridianCurvatureRadius(double b) {
  return KST_TRY(0.0, true, kst::angles::MeridianCurvatureRadius(b));
}

KST_API void ttrOblique(double b1, double l1, double b2, double l2, double* arc, double* angle) {
  // Either output pointer may be null; the formula then skips that result.
  KST_TRY_VOID(true, kst::angles::Oblique(b1, l1, b2, l2, arc, angle));
}

KST_API void ttrOblique1(double b, double l, double b0, double l0, double* obliqueB, double* obliqueL) {
  KST_TRY_VOID(true, kst::angles::Oblique1(b, l, b0, l0, obliqueB, obliqueL));
}

}  // extern "C"
