// Exported angle functions: degrees, minutes and seconds to and from radians.
#include "foundation/kst_degrees.h"
#include "platform/kst_guard.h"

extern "C" {

KST_API void mapDegreeToRadian(const DEGREEREC* degree, double* radian) {
  KST_TRY_VOID(degree && radian, *radian = kst::RecordToRadians(*degree));
}

KST_API void mapSignDegreeToRadian(const SIGNDEGREEREC* degree, double* radian) {
  KST_TRY_VOID(degree && radian, *radian = kst::RecordToRadians(*degree));
}

KST_API void mapRadianToDegree(const double* radian, DEGREEREC* degree) {
  KST_TRY_VOID(radian && degree, kst::RadiansToRecord(*radian, *degree));
}

KST_API void mapRadianToSignDegree(const double* radian, SIGNDEGREEREC* degree) {
  KST_TRY_VOID(radian && degree, kst::RadiansToRecord(*radian, *degree));
}

KST_API char* mapRadianToAngle(double radian, char* buffer, int size) {
  return KST_TRY_PTR(buffer && size >= 15, kst::RadiansToAngleText(radian, buffer, size));
}

KST_API WCHAR* mapRadianToAngleUn(double radian, WCHAR* buffer, int size) {
  return KST_TRY_PTR(buffer && size >= 30, kst::RadiansToAngleText(radian, buffer, size));
}

KST_API double mapAngleToRadian(const char* text) { return KST_TRY(0.0, text, kst::AngleTextToRadians(text)); }
KST_API double mapAngleToRadianUn(const WCHAR* text) { return KST_TRY(0.0, text, kst::AngleTextToRadians(text)); }

}  // extern "C"
