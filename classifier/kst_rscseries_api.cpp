// The exported functions over object series.
#include "classifier/kst_rsc_interface.h"
#include "classifier/kst_rsc_series_edit.h"
#include "kstmap/rscseries.h"
#include "platform/kst_guard.h"

namespace {

// Short name for the conversion that the functions below apply to their handle before calling into
// kst.
constexpr auto R = kst::RscOfHandle;
// Views a public structure as the internal one without copying, so both declarations must keep the
// same field order; the assertion compares only their sizes. A pointer to const matches both
// templates, and this more specialised one wins, which keeps the const.
template <class T, class U>
const T* As(const U* p) {
  static_assert(sizeof(T) == sizeof(U));
  return reinterpret_cast<const T*>(p);
}
// For results: the internal function writes straight into the caller's structure, so nothing is
// copied back.
template <class T, class U>
T* As(U* p) {
  static_assert(sizeof(T) == sizeof(U));
  return reinterpret_cast<T*>(p);
}

}  // namespace

extern "C" {

KST_API int mapSeriaCreate(HRSC hRsc, const RSCSERIALIMIT* first, const RSCSERIALIMIT* second,
                           const RSCOBJECT* object) {
  return KST_TRY(0, hRsc, kst::RscSeriaCreate(R(hRsc), As<kst::RSCSERIALIMIT>(first), As<kst::RSCSERIALIMIT>(second),
                                              As<kst::RSCOBJECT>(object)));
}
KST_API int mapSeriaAppendObject(HRSC hRsc, const RSCOBJECT* object, const RSCSERIACELL* cell) {
  return KST_TRY(0, hRsc, kst::RscSeriaAppendObject(R(hRsc), As<kst::RSCOBJECT>(object), As<kst::RSCSERIACELL>(cell)));
}
// A series is addressed either by incode alone, as here, or by code together with local, as in
// mapSeriaGetObject.
KST_API int mapSeriaSetObject(HRSC hRsc, int incode, const RSCSERIACELL* cell) {
  return KST_TRY(0, hRsc, kst::RscSeriaSetObject(R(hRsc), incode, As<kst::RSCSERIACELL>(cell)));
}
KST_API int mapSeriaGetObject(HRSC hRsc, int code, int local, const RSCSERIACELL* cell) {
  // The public code is signed and the internal one unsigned. The cast works modulo 2^32, so -1
  // arrives as 4294967295 and codes above 2147483647 survive the trip.
  return KST_TRY(0, hRsc, kst::RscSeriaGetObject(R(hRsc), uint32_t(code), local, As<kst::RSCSERIACELL>(cell)));
}
KST_API int mapSeriaDescribe(HRSC hRsc, int code, int local, RSCSERIADESC* desc) {
  return KST_TRY(0, hRsc, kst::RscSeriaDescribe(R(hRsc), uint32_t(code), local, As<kst::RSCSERIADESC>(desc)));
}
KST_API int mapSeriaDescribeLimit(HRSC hRsc, int incode, RSCSERIALIMIT* limit) {
  return KST_TRY(0, hRsc, kst::RscSeriaDescribeLimit(R(hRsc), incode, As<kst::RSCSERIALIMIT>(limit)));
}
KST_API int mapSeriaDelete(HRSC hRsc, int code, int local) {
  return KST_TRY(0, hRsc, R(hRsc)->DeleteSeria(uint32_t(code), local));
}

KST_API int mapSeriaUpdate(HRSC hRsc, int code, int local, const RSCSERIALIMIT* first, const RSCSERIALIMIT* second) {
  return KST_TRY(0, hRsc, kst::RscSeriaUpdate(R(hRsc), uint32_t(code), local, As<kst::RSCSERIALIMIT>(first),
                                              As<kst::RSCSERIALIMIT>(second)));
}
KST_API int mapSeriaSetObjectSemantic(HRSC hRsc, int code, int local, int semantic, int use) {
  return KST_TRY(0, hRsc, kst::RscSeriaSetObjectSemantic(R(hRsc), uint32_t(code), local, semantic, use));
}

}  // extern "C"
