// The exported functions over a classifier's layers.
#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_access.h"
#include "classifier/kst_rsc_edit.h"
#include "classifier/kst_rsc_interface.h"
#include "classifier/kst_rsc_query.h"
#include "kstmap/rsclayers.h"
#include "platform/kst_guard.h"

namespace {

using kst::TMapRsc;
constexpr auto R = kst::RscOfHandle;
constexpr auto Open = kst::RscHandleOpen;

kst::RSCSEGMENT* S(RSCSEGMENT* s) { return reinterpret_cast<kst::RSCSEGMENT*>(s); }
const kst::RSCSEGMENT* S(const RSCSEGMENT* s) { return reinterpret_cast<const kst::RSCSEGMENT*>(s); }
static_assert(sizeof(RSCSEGMENT) == sizeof(kst::RSCSEGMENT));

}  // namespace

extern "C" {

KST_API int mapGetRscSegmentCount(HRSC hRsc) { return KST_TRY(0, Open(hRsc), kst::rscGetSegCount(R(hRsc))); }
KST_API const char* mapGetRscSegmentName(HRSC hRsc, int layer) {
  return KST_TRY_PTR(hRsc, kst::rscGetSegName(R(hRsc), layer));
}
KST_API int mapGetRscSegmentNameUn(HRSC hRsc, int layer, WCHAR* name, int size) {
  return KST_TRY(0, hRsc, R(hRsc)->GetSegNameUnicode(layer, name, size));
}
KST_API int mapGetRscSegmentNameUnicode(HRSC hRsc, int layer, WCHAR* name, int size) {
  return KST_TRY(0, hRsc, R(hRsc)->GetSegNameUnicode(layer, name, size));
}
KST_API int mapSetRscSegmentNameUn(HRSC hRsc, int layer, const WCHAR* name) {
  return KST_TRY(0, hRsc, R(hRsc)->SetSegNameUnicode(layer, name));
}
KST_API int mapSetRscSegmentNameUnicode(HRSC hRsc, int layer, const WCHAR* name) {
  return KST_TRY(0, hRsc, R(hRsc)->SetSegNameUnicode(layer, name));
}
KST_API int mapSetRscSegmentName(HRSC hRsc, int layer, const char* name) {
  return KST_TRY(0, hRsc, R(hRsc)->SetSegName(layer, name));
}
KST_API int mapSetRscSegmentCheckedName(HRSC hRsc, int layer, char* name, int size) {
  return KST_TRY(0, hRsc, kst::RscSetSegCheckedName(R(hRsc), layer, name, size));
}
KST_API int mapGetSegmentByName(HRSC hRsc, const char* name) {
  return KST_TRY(0, hRsc, kst::rscGetElementbyName(R(hRsc), name, 1));
}
KST_API int mapGetSegmentByNameUn(HRSC hRsc, const WCHAR* name) {
  return KST_TRY(0, hRsc, kst::RscSegmentByNameUn(R(hRsc), name));
}
KST_API int mapGetRscSegmentByShortName(HRSC hRsc, const char* key) {
  return KST_TRY(0, hRsc, kst::rscGetElementbyName(R(hRsc), key, 2));
}
KST_API int mapGetRscSegmentByKey(HRSC hRsc, const char* key) {
  return KST_TRY(0, hRsc, kst::rscGetElementbyName(R(hRsc), key, 2));
}
KST_API int mapGetRscSegmentByShortNameUn(HRSC hRsc, const WCHAR* key) {
  return KST_TRY(0, hRsc, kst::RscSegmentByShortNameUn(R(hRsc), key));
}
KST_API int mapGetRscSegmentNameSize(HRSC hRsc) { return KST_TRY(0, Open(hRsc), kst::rscGetSegNameSize()); }
KST_API int mapGetRscSegmentOrder(HRSC hRsc, int layer) {
  return KST_TRY(0, Open(hRsc), kst::rscGetSegOrder(R(hRsc), layer));
}
KST_API int mapSetRscSegmentOrder(HRSC hRsc, int layer, int order) {
  return KST_TRY(0, hRsc, kst::rscSetSegOrder(R(hRsc), layer, int8_t(order)));
}
KST_API int mapGetRscSegmentObjectCount(HRSC hRsc, int layer) {
  return KST_TRY(0, Open(hRsc), kst::rscGetSegmentObjectCount(R(hRsc), layer));
}
KST_API int mapDeleteRscSegment(HRSC hRsc, int layer) {
  return KST_TRY(0, Open(hRsc), kst::rscDeleteSegment(R(hRsc), layer));
}
KST_API int mapMoveRscSegmentObjects(HRSC hRsc, int from, int to) {
  return KST_TRY(0, Open(hRsc), kst::rscMoveSegmentObjects(R(hRsc), from, to));
}
KST_API int mapAppendRscSegment(HRSC hRsc, const RSCSEGMENT* segment) {
  return KST_TRY(0, hRsc, kst::rscAppendSegment(R(hRsc), S(segment)));
}
KST_API int mapGetRscSegment(HRSC hRsc, RSCSEGMENT* segment, int layer) {
  return KST_TRY(0, hRsc && segment, kst::rscGetSegment(R(hRsc), layer, S(segment)));
}
KST_API const char* mapGetRscSegmentShortName(HRSC hRsc, int layer) {
  return KST_TRY_PTR(hRsc, kst::rscGetSegShortName(R(hRsc), layer));
}
KST_API const char* mapGetRscSegmentKey(HRSC hRsc, int layer) {
  return KST_TRY_PTR(hRsc, kst::rscGetSegShortName(R(hRsc), layer));
}
KST_API int mapGetRscSegmentShortNameUn(HRSC hRsc, int layer, WCHAR* key, int size) {
  return KST_TRY(0, hRsc && key, kst::RscSegShortNameUn(R(hRsc), layer, key, size));
}
KST_API int mapSetRscSegmentShortName(HRSC hRsc, int layer, const char* key) {
  return KST_TRY(0, hRsc, kst::RscSetSegShortName(R(hRsc), layer, key));
}
KST_API int mapSetRscSegmentKey(HRSC hRsc, int layer, const char* key) {
  return KST_TRY(0, hRsc, kst::RscSetSegShortName(R(hRsc), layer, key));
}
KST_API int mapGetRscSegmentSemanticCount(HRSC hRsc, int layer) {
  return KST_TRY(0, hRsc, kst::rscGetSegSemCount(R(hRsc), layer));
}
KST_API int mapGetRscSegmentSemanticCode(HRSC hRsc, int layer, int number) {
  return KST_TRY(0, hRsc, int(R(hRsc)->GetSegSemCode(layer, number)));
}
KST_API int mapAppendRscSegmentSemantic(HRSC hRsc, int layer, int code) {
  return KST_TRY(0, hRsc, kst::rscAppendSegSemCode(R(hRsc), layer, uint32_t(code)));
}
KST_API int mapDeleteRscSegmentSemantic(HRSC hRsc, int layer, int code) {
  return KST_TRY(0, hRsc, kst::rscDeleteSegSemCode(R(hRsc), layer, uint32_t(code)));
}
KST_API int mapBuildRscSegmentSemantic(HRSC hRsc, int layer, int flag) {
  return KST_TRY(0, hRsc, kst::rscBuildSegmentSemantic(R(hRsc), layer, flag) ? 1 : 0);
}
KST_API int mapGetRscSegmentSeekIdentCount(HRSC hRsc, int layer) {
  return KST_TRY(0, hRsc, kst::RscSegSeekCount(R(hRsc), layer));
}
KST_API int mapGetRscSegmentSeekIdentCode(HRSC hRsc, int layer, int number) {
  return KST_TRY(0, hRsc, kst::RscSegSeekCode(R(hRsc), layer, number));
}
KST_API int mapGetRscSegmentSeekIdentFlag(HRSC hRsc, int layer, int code) {
  return KST_TRY(0, hRsc, kst::RscSegSeekFlag(R(hRsc), layer, uint32_t(code)));
}
KST_API int mapSetRscSegmentSeekIdentFlag(HRSC hRsc, int layer, int code, int flag) {
  return KST_TRY(0, hRsc, kst::RscSetSegSeekFlag(R(hRsc), layer, uint32_t(code), flag));
}

KST_API int mapGetRscClassCount(HRSC hRsc) { return KST_TRY(0, hRsc, R(hRsc)->GetAdditionSegmentCount()); }
KST_API int mapGetRscClassIdent(HRSC hRsc, int number) {
  return KST_TRY(0, hRsc, R(hRsc)->GetAddSegmentIdent(number));
}
KST_API int mapGetRscClassLevel(HRSC hRsc, int ident) {
  return KST_TRY(0, hRsc, R(hRsc)->GetAddSegmentLevel(ident));
}
KST_API int mapGetRscClassParent(HRSC hRsc, int ident) {
  return KST_TRY(0, hRsc, R(hRsc)->GetAddSegmentParent(ident));
}
KST_API int mapGetRscClassGenericSegment(HRSC hRsc, int ident) {
  return KST_TRY(0, hRsc, R(hRsc)->GetAddSegmentGenericSegment(ident));
}
KST_API int mapGetRscClassNameUnicode(HRSC hRsc, int ident, WCHAR* name, int size) {
  return KST_TRY(0, hRsc, R(hRsc)->GetAddSegmentFullNameUn(ident, name, size));
}
KST_API int mapSetRscClassNameUnicode(HRSC hRsc, int ident, const WCHAR* name) {
  return KST_TRY(0, hRsc, R(hRsc)->SetAddSegmentFullNameUn(ident, name));
}
KST_API int mapGetRscClassKeyUnicode(HRSC hRsc, int ident, WCHAR* key, int size) {
  return KST_TRY(0, hRsc, R(hRsc)->GetClassKeyUn(ident, key, size));
}
KST_API int mapSetRscClassKeyUnicode(HRSC hRsc, int ident, const WCHAR* key) {
  return KST_TRY(0, hRsc, R(hRsc)->SetClassKeyUn(ident, key));
}
KST_API int mapGetRscClassIdentbyKeyUn(HRSC hRsc, const WCHAR* key) {
  return KST_TRY(0, hRsc, R(hRsc)->GetClassIdentbyKeyUn(key));
}
KST_API int mapAppendRscClass(HRSC hRsc, int parent, const WCHAR* key, const WCHAR* name) {
  return KST_TRY(0, hRsc, R(hRsc)->AppendAdditionSegment(parent, key, name));
}
KST_API int mapDeleteRscClass(HRSC hRsc, int ident) {
  return KST_TRY(0, hRsc, R(hRsc)->DeleteAdditionSegment(ident));
}
KST_API int mapGetRscSegmentClassCount(HRSC hRsc, int parent) {
  return KST_TRY(0, hRsc, R(hRsc)->GetSegmentClassCount(parent));
}
KST_API int mapGetRscObjectClass(HRSC hRsc, int incode) {
  return KST_TRY(0, hRsc, R(hRsc)->GetAdditionSegment(incode));
}
KST_API int mapSetRscObjectClass(HRSC hRsc, int incode, int ident) {
  return KST_TRY(0, hRsc, R(hRsc)->SetAdditionSegment(incode, ident));
}

}  // extern "C"
