// Exported coordinate texts and the units of heights.
#include "geodesy/kst_pointtext.h"
#include "kstmap/pointtext.h"
#include "platform/kst_guard.h"

extern "C" {

KST_API int mapSetCurrentUnitsFormat(int format) { return KST_TRY(0, true, kst::SetCurrentUnitsFormat(format)); }
KST_API int mapGetCurrentUnitsFormat(void) { return KST_TRY(0, true, kst::GetCurrentUnitsFormat()); }
// b and l must be present because references are formed from them, and style 1 writes degrees back
// through them. h may be null, which leaves the height out.
KST_API void mapGeoToString(double* b, double* l, double* h, char* buffer, int size, int style, int mapType,
                            int ellipsoid) {
  KST_TRY_VOID(b && l, kst::GeoToString(*b, *l, h, buffer, size, style, mapType, ellipsoid));
}
KST_API void mapGeoToGradString(double angle, char* buffer, int size, int longitude) {
  KST_TRY_VOID(true, kst::GeoToGradString(angle, buffer, size, longitude));
}
// x and y are passed on by value, so the caller's coordinates stay unchanged; a null h selects the
// text without a height.
KST_API void mapPlaneToString(double* x, double* y, double* h, char* buffer, int size, int mapType) {
  KST_TRY_VOID(x && y, kst::PlaneToString(*x, *y, h, buffer, size, mapType));
}
// size counts bytes, not characters: a WCHAR array of 100 elements is passed as 200.
KST_API int mapPlaneToStringUn(double* x, double* y, double* h, WCHAR* buffer, int size, int mapType) {
  return KST_TRY(0, x && y, kst::PlaneToStringUn(*x, *y, h, buffer, size, mapType));
}
KST_API int mapLongToString(int32_t value, char* buffer, int size) {
  return KST_TRY(0, true, kst::LongToString(value, buffer, size));
}

}  // extern "C"
