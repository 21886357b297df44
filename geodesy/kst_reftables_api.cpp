// Exported reference tables: ellipsoids, map types, projections and height
// systems by code and by number, and the parameters of each projection.
#include "geodesy/kst_projdata.h"
#include "kstmap/reftables.h"
#include "platform/kst_guard.h"

using kst::TProjectionData;

extern "C" {

KST_API int mapGetEllipsoidCount(void) { return KST_TRY(0, true, TProjectionData().EllipsoidCount()); }
// The count depends on the message language, 15 for Russian and 13 otherwise, so a list filled by
// number has to read it again after a language change.
KST_API int mapGetMapTypeCount(void) { return KST_TRY(0, true, TProjectionData().MapTypeCount()); }
KST_API int mapGetProjectionCount(void) { return KST_TRY(0, true, TProjectionData().ProjectionCount()); }
KST_API int mapGetHeightSystemCount(void) { return KST_TRY(0, true, TProjectionData().HeightSystemCount()); }

// An unknown code still fills the buffer and returns -1, so a result other than 0 does not prove
// that the code exists; a known code is returned itself.
KST_API int mapGetEllipsoidNameByCode(int code, char* name, int size) {
  return KST_TRY(0, name && size >= 1, TProjectionData().EllipsoidNameByCode(code, name, size));
}
// The condition admits size 1, but the method wants 2 bytes for the terminator and then answers 0
// without writing.
KST_API int mapGetEllipsoidNameByCodeUn(int code, WCHAR* name, int size) {
  return KST_TRY(0, name && size >= 1, TProjectionData().EllipsoidNameByCodeUn(code, name, size));
}
KST_API int mapGetMapTypeByCode(int code, char* name, int size) {
  return KST_TRY(0, name && size >= 1, TProjectionData().MapTypeByCode(code, name, size));
}
KST_API int mapGetMapTypeByCodeUn(int code, WCHAR* name, int size) {
  return KST_TRY(0, name && size >= 1, TProjectionData().MapTypeByCodeUn(code, name, size));
}
KST_API int mapGetProjectionNameByCode(int code, char* name, int size) {
  return KST_TRY(0, name && size >= 1, TProjectionData().ProjectionNameByCode(code, name, size));
}
KST_API int mapGetProjectionNameByCodeUn(int code, WCHAR* name, int size) {
  return KST_TRY(0, name && size >= 1, TProjectionData().ProjectionNameByCodeUn(code, name, size));
}
KST_API int mapGetHeightSystemNameByCode(int code, char* name, int size) {
  return KST_TRY(0, name && size >= 1, TProjectionData().HeightSystemNameByCode(code, name, size));
}
KST_API int mapGetHeightSystemNameByCodeUn(int code, WCHAR* name, int size) {
  return KST_TRY(0, name && size >= 1, TProjectionData().HeightSystemNameByCodeUn(code, name, size));
}

// code is part of the condition because kst::EllipsoidByNumber dereferences it.
KST_API int mapGetEllipsoidByNumber(int number, LONG* code, char* name, int size) {
  return KST_TRY(0, number >= 1 && code && name && size >= 1, kst::EllipsoidByNumber(number, code, name, size));
}
// Two bytes are the least that hold a wide terminator. The result is the count of characters
// written, while the 8-bit call above returns the ellipsoid code.
KST_API int mapGetEllipsoidByNumberUn(int number, LONG* code, WCHAR* name, int size) {
  return KST_TRY(0, number >= 1 && code && name && size >= 2, kst::EllipsoidByNumber(number, code, name, size));
}
// Only number 0 is turned away here. A negative number or one past the list goes on to the lookup,
// which stores code 0 and returns 0, and the name buffer keeps its old content.
KST_API int mapGetMapTypeByNumber(int number, LONG* code, char* name, int size) {
  return KST_TRY(0, number != 0 && code && name && size >= 1, kst::MapTypeByNumber(number, code, name, size));
}
KST_API int mapGetMapTypeByNumberUn(int number, LONG* code, WCHAR* name, int size) {
  return KST_TRY(0, number != 0 && code && name && size >= 2, kst::MapTypeByNumber(number, code, name, size));
}
KST_API int mapGetProjectionByNumber(int number, LONG* code, char* name, int size) {
  return KST_TRY(0, number >= 1 && code && name && size >= 1, kst::ProjectionByNumber(number, code, name, size));
}
// Calls the class directly, without the local buffer of the 8-bit form. A number past the list
// therefore empties the caller's name, where the 8-bit form leaves it unchanged; both store code
// 0.
KST_API int mapGetProjectionByNumberUn(int number, LONG* code, WCHAR* name, int size) {
  return KST_TRY(0, number >= 1 && code && name && size >= 1,
                 TProjectionData().GetProjectionByNumberUn(number, code, name, size));
}
KST_API int mapGetHeightSystemByNumber(int number, LONG* code, char* name, int size) {
  return KST_TRY(0, number >= 1 && code && name && size >= 1, kst::HeightSystemByNumber(number, code, name, size));
}
// Same path as the wide projection call: number 29, one past the list, gives an empty name, code 0
// and result 0.
KST_API int mapGetHeightSystemByNumberUn(int number, LONG* code, WCHAR* name, int size) {
  return KST_TRY(0, number >= 1 && code && name && size >= 1,
                 TProjectionData().GetHeightSystemByNumberUn(number, code, name, size));
}

KST_API int mapGetProjectionParameters(int kind) { return KST_TRY(0, true, kst::ProjectionParameters(kind)); }

}  // extern "C"
