// The exported functions over a classifier's semantics and value lists.
#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_access.h"
#include "classifier/kst_rsc_edit.h"
#include "classifier/kst_rsc_interface.h"
#include "classifier/kst_rsc_query.h"
#include "kstmap/rscsemantics.h"
#include "platform/kst_guard.h"

namespace {

using kst::TMapRsc;
constexpr auto R = kst::RscOfHandle;
const char* const kEmpty = kst::kRscNoText;  // constant-initialized there

TMapRsc* M(HMAP h) { return kst::RscOfMainMap(h); }
bool MapOpen(HMAP h) { return h && M(h); }
char* B(void* p) { return static_cast<char*>(p); }
const char* B(const void* p) { return static_cast<const char*>(p); }
kst::RSCSEMANTICEX* L(void* p) { return static_cast<kst::RSCSEMANTICEX*>(p); }
const kst::RSCSEMANTICEX* L(const void* p) { return static_cast<const kst::RSCSEMANTICEX*>(p); }
uint32_t* U(int32_t* p) { return reinterpret_cast<uint32_t*>(p); }
const uint32_t* U(const int32_t* p) { return reinterpret_cast<const uint32_t*>(p); }
static_assert(sizeof(RSCSEMANTIC) == 88 && sizeof(RSCSEMANTICEX) == 112);

}  // namespace

extern "C" {

KST_API int mapRscSemanticCount(HMAP hMap) { return KST_TRY(0, MapOpen(hMap), kst::rscGetSemCount(M(hMap))); }
KST_API int mapRscSemanticAmount(HRSC hRsc) { return KST_TRY(0, hRsc, kst::rscGetSemCount(R(hRsc))); }
KST_API int mapGetRscSemanticCount(HRSC hRsc) { return KST_TRY(0, hRsc, kst::rscGetSemCount(R(hRsc))); }
KST_API int mapRscSemanticCode(HMAP hMap, int number) {
  return KST_TRY(0, MapOpen(hMap), kst::rscGetSemOrderExcode(M(hMap), number));
}
KST_API int mapRscSemanticCodeByNumber(HRSC hRsc, int number) {
  return KST_TRY(0, hRsc, kst::rscGetSemOrderExcode(R(hRsc), number));
}
KST_API int mapGetRscSemanticCodeByNumber(HRSC hRsc, int number) {
  return KST_TRY(0, hRsc, kst::rscGetSemOrderExcode(R(hRsc), number));
}
KST_API const char* mapRscSemanticNameByNumber(HRSC hRsc, int number) {
  return KST_TRY(kEmpty, hRsc, kst::rscGetSemOrderName(R(hRsc), number));
}
KST_API const char* mapGetRscSemanticNameByNumber(HRSC hRsc, int number) {
  return KST_TRY(kEmpty, hRsc, kst::rscGetSemOrderName(R(hRsc), number));
}
KST_API int mapGetRscSemanticNameByNumberUn(HRSC hRsc, int number, WCHAR* name, int size) {
  return KST_TRY(0, hRsc, R(hRsc)->GetSemNameUnicodeByNumber(number, name, size));
}
KST_API const char* mapRscSemanticName(HMAP hMap, int code) {
  return KST_TRY(kEmpty, hMap, kst::RscDocumentSemanticName(hMap, uint32_t(code)));
}
KST_API int mapRscSemanticNameUn(HMAP hMap, int code, WCHAR* name, int size) {
  return KST_TRY(0, MapOpen(hMap) && name && size, M(hMap)->GetSemNameUnicode(uint32_t(code), name, size));
}
KST_API int mapGetRscSemanticNameUn(HRSC hRsc, int code, WCHAR* name, int size) {
  return KST_TRY(0, hRsc, R(hRsc)->GetSemNameUnicode(uint32_t(code), name, size));
}
KST_API int mapGetRscSemanticNameUnicode(HRSC hRsc, int code, WCHAR* name, int size) {
  return KST_TRY(0, hRsc, R(hRsc)->GetSemNameUnicode(uint32_t(code), name, size));
}
KST_API int mapSetRscSemanticNameUn(HRSC hRsc, int code, const WCHAR* name) {
  return KST_TRY(0, hRsc, R(hRsc)->SetSemNameUnicode(uint32_t(code), name));
}
KST_API int mapSetRscSemanticNameUnicode(HRSC hRsc, int code, const WCHAR* name) {
  return KST_TRY(0, hRsc, R(hRsc)->SetSemNameUnicode(uint32_t(code), name));
}
KST_API int mapRscSemanticCodeByKey(HMAP hMap, const char* key) {
  return KST_TRY(0, MapOpen(hMap), M(hMap)->GetSemCodeByShortName(key, 1));
}
KST_API int mapRscSemanticCodeByKeyUn(HMAP hMap, const WCHAR* key) {
  return KST_TRY(0, MapOpen(hMap), M(hMap)->GetSemCodeByShortNameUn(key, 1));
}
KST_API int mapGetRscSemanticCodeByKey(HRSC hRsc, const char* key) {
  return KST_TRY(0, hRsc, R(hRsc)->GetSemCodeByShortName(key, 1));
}
KST_API int mapGetRscSemanticCodeByKeyUn(HRSC hRsc, const WCHAR* key) {
  return KST_TRY(0, hRsc, R(hRsc)->GetSemCodeByShortNameUn(key, 1));
}
KST_API int mapGetRscSemanticByShortName(HRSC hRsc, const char* key) {
  return KST_TRY(0, hRsc, R(hRsc)->GetSemByShortName(key, 1));
}
KST_API int mapGetRscSemanticByKey(HRSC hRsc, const char* key) {
  return KST_TRY(0, hRsc, R(hRsc)->GetSemByShortName(key, 1));
}
KST_API int mapGetRscSemanticByShortNameUn(HRSC hRsc, const WCHAR* key) {
  return KST_TRY(0, hRsc, R(hRsc)->GetSemByShortNameUn(key, 1));
}
KST_API int mapGetRscSemanticByKeyUn(HRSC hRsc, const WCHAR* key) {
  return KST_TRY(0, hRsc, R(hRsc)->GetSemByShortNameUn(key, 1));
}
KST_API const char* mapGetRscSemanticShortName(HRSC hRsc, int code) {
  return KST_TRY_PTR(hRsc, R(hRsc)->GetSemShortName(uint32_t(code)));
}
KST_API const char* mapGetRscSemanticKey(HRSC hRsc, int code) {
  return KST_TRY_PTR(hRsc, R(hRsc)->GetSemShortName(uint32_t(code)));
}
KST_API int mapGetRscSemanticShortNameUn(HRSC hRsc, int code, WCHAR* key, int size) {
  return KST_TRY(0, hRsc, R(hRsc)->GetSemShortNameUn(uint32_t(code), key, size));
}
KST_API int mapGetRscSemanticKeyUn(HRSC hRsc, int code, WCHAR* key, int size) {
  return KST_TRY(0, hRsc, R(hRsc)->GetSemShortNameUn(uint32_t(code), key, size));
}
KST_API int mapSetRscSemanticShortName(HRSC hRsc, int code, const char* key) {
  return KST_TRY(0, hRsc, R(hRsc)->SetSemShortName(uint32_t(code), key, 1));
}
KST_API int mapSetRscSemanticKey(HRSC hRsc, int code, const char* key) {
  return KST_TRY(0, hRsc, R(hRsc)->SetSemShortName(uint32_t(code), key, 1));
}
KST_API int mapSetRscSemanticShortNameUn(HRSC hRsc, int code, const WCHAR* key) {
  return KST_TRY(0, hRsc, R(hRsc)->SetSemShortNameUn(uint32_t(code), key, 1));
}
KST_API int mapRscSemanticTypeByCode(HRSC hRsc, int code) {
  return KST_TRY(0, hRsc, R(hRsc)->GetSemType(uint32_t(code)));
}
KST_API int mapGetRscSemanticTypeByCode(HRSC hRsc, int code) {
  return KST_TRY(0, hRsc, R(hRsc)->GetSemType(uint32_t(code)));
}
KST_API int mapSetRscSemanticDecimal(HRSC hRsc, int code, int size, int decimal) {
  return KST_TRY(0, hRsc, kst::rscSetSemDecimal(R(hRsc), uint32_t(code), size, decimal));
}
KST_API int mapRscSemanticDescribe(HRSC hRsc, RSCSEMANTIC* semantic, int code) {
  return KST_TRY(0, hRsc && semantic, kst::RscDescribeShort(R(hRsc), B(semantic), uint32_t(code)));
}
KST_API int mapGetRscSemantic(HRSC hRsc, RSCSEMANTIC* semantic, int code) {
  return KST_TRY(0, hRsc && semantic, kst::RscDescribeShort(R(hRsc), B(semantic), uint32_t(code)));
}
KST_API int mapGetRscSemanticEx(HRSC hRsc, RSCSEMANTICEX* semantic, int code) {
  return KST_TRY(0, hRsc && semantic, kst::RscDescribeInterface(R(hRsc), B(semantic), uint32_t(code)));
}
KST_API int mapGetRscSemanticExByCode(HRSC hRsc, void* semantic, int code) {
  return KST_TRY(0, hRsc, kst::rscSemanticDescribeEx(R(hRsc), L(semantic), uint32_t(code), 0));
}
KST_API int mapAppendRscSemantic(HRSC hRsc, const RSCSEMANTIC* semantic) {
  return KST_TRY(0, hRsc && semantic, kst::RscAppendShortSemantic(R(hRsc), B(semantic)));
}
KST_API int mapAppendRscSemanticEx(HRSC hRsc, const void* semantic) {
  return KST_TRY(0, hRsc, kst::rscAppendRscSemantic(R(hRsc), L(semantic)));
}
KST_API int mapUpdateRscSemantic(HRSC hRsc, int code, const RSCSEMANTIC* semantic, int flag) {
  return KST_TRY(0, hRsc && semantic, kst::RscUpdateShortSemantic(R(hRsc), uint32_t(code), B(semantic), flag));
}
KST_API int mapUpdateRscSemanticEx(HRSC hRsc, int code, void* semantic, int flag) {
  return KST_TRY(0, hRsc, R(hRsc)->UpdateSemantic(uint32_t(code), L(semantic), flag));
}
KST_API int mapDeleteRscSemantic(HRSC hRsc, int code) {
  return KST_TRY(0, hRsc, kst::rscDeleteSemantic(R(hRsc), code));
}
KST_API int mapGetRscApplySemantic(HRSC hRsc, int code, int32_t* possible, int32_t* obligatory, int32_t* series) {
  return KST_TRY(0, hRsc, kst::RscApplySemantic(R(hRsc), uint32_t(code), possible, obligatory, series));
}
KST_API int mapGetRscSemantic3DListFlag(HRSC hRsc, int code) {
  return KST_TRY(0, hRsc, R(hRsc)->GetSemantic3DListFlag(uint32_t(code)));
}
KST_API int mapSetRscSemantic3DListFlag(HRSC hRsc, int code) {
  return KST_TRY(0, hRsc, R(hRsc)->SetSemantic3DListFlag(uint32_t(code)));
}
KST_API int mapGetRscSemanticNotEditFlag(HRSC hRsc, int code) {
  return KST_TRY(0, hRsc, R(hRsc)->GetSemanticNotEditFlag(uint32_t(code)));
}
KST_API int mapSetRscSemanticNotEditFlag(HRSC hRsc, int code, int flag) {
  return KST_TRY(0, hRsc, R(hRsc)->SetSemanticNotEditFlag(uint32_t(code), flag));
}

KST_API int mapRscSemanticClassificatorCount(HRSC hRsc, int code) {
  return KST_TRY(0, hRsc, R(hRsc)->GetClassificatorCount(uint32_t(code)));
}
KST_API int mapGetRscSemanticClassificatorCount(HRSC hRsc, int code) {
  return KST_TRY(0, hRsc, R(hRsc)->GetClassificatorCount(uint32_t(code)));
}
KST_API const char* mapRscSemanticClassificatorName(HRSC hRsc, int code, int entry) {
  return KST_TRY(kEmpty, hRsc, R(hRsc)->GetClassificatorName(uint32_t(code), entry));
}
KST_API const char* mapGetRscSemanticClassificatorName(HRSC hRsc, int code, int entry) {
  return KST_TRY(kEmpty, hRsc, R(hRsc)->GetClassificatorName(uint32_t(code), entry));
}
KST_API int mapGetRscSemanticClassificatorNameUn(HRSC hRsc, int code, int entry, WCHAR* name, int size) {
  return KST_TRY(0, hRsc, R(hRsc)->GetClassificatorNameUnicode(uint32_t(code), entry, name, size));
}
KST_API int mapRscSemanticClassificatorCode(HRSC hRsc, int code, int entry) {
  return KST_TRY(0, hRsc, R(hRsc)->GetClassificatorValue(uint32_t(code), entry));
}
KST_API int mapGetRscSemanticClassificatorCode(HRSC hRsc, int code, int entry) {
  return KST_TRY(0, hRsc, R(hRsc)->GetClassificatorValue(uint32_t(code), entry));
}
KST_API const char* mapRscSemanticClassificatorShortName(HRSC hRsc, int code, int value) {
  return KST_TRY(kEmpty, hRsc, kst::RscValueShortName(R(hRsc), uint32_t(code), uint32_t(value)));
}
KST_API int mapAppendRscClassificator(HRSC hRsc, int code, int value, const char* name) {
  return KST_TRY(0, hRsc, kst::RscAppendValue(R(hRsc), uint32_t(code), uint32_t(value), name));
}
KST_API int mapAppendRscClassificatorUn(HRSC hRsc, int code, int value, const WCHAR* name) {
  return KST_TRY(0, hRsc && name, kst::RscAppendValueUn(R(hRsc), uint32_t(code), uint32_t(value), name));
}
KST_API int mapUpdateRscClassificatorName(HRSC hRsc, int code, int entry, const char* name) {
  return KST_TRY(0, hRsc, kst::rscUpdateClassificatorName(R(hRsc), uint32_t(code), entry, name));
}
KST_API int mapUpdateRscClassificatorNameUn(HRSC hRsc, int code, int entry, const WCHAR* name) {
  return KST_TRY(0, hRsc && name, kst::RscRenameValueUn(R(hRsc), uint32_t(code), entry, name));
}
KST_API int mapFindRscClassificatorCode(HRSC hRsc, int code, const char* name) {
  return KST_TRY(0, hRsc && name, R(hRsc)->GetClassificatorCodeByName(uint32_t(code), name));
}
KST_API int mapFindRscClassificatorCodeUn(HRSC hRsc, int code, const WCHAR* name) {
  return KST_TRY(0, hRsc && name, R(hRsc)->GetClassificatorCodeByName(uint32_t(code), name));
}
KST_API const char* mapGetRscClsKey(HRSC hRsc, int code, int entry) {
  return KST_TRY(kEmpty, hRsc, kst::RscValueKey(R(hRsc), uint32_t(code), entry));
}
KST_API int mapSetRscClsKey(HRSC hRsc, int code, int entry, const char* key) {
  return KST_TRY(0, hRsc, kst::RscSetValueKey(R(hRsc), uint32_t(code), entry, key));
}
KST_API int mapGetRscClsKeyValue(HRSC hRsc, int code, const char* key) {
  return KST_TRY(0, hRsc, int(R(hRsc)->GetClsKeyValue(uint32_t(code), key)));
}
KST_API int mapGetRscSemanticClassificatorFullNameUn(HRSC hRsc, int code, int entry, WCHAR* name, int size) {
  return KST_TRY(0, hRsc, kst::RscValueFullName(R(hRsc), uint32_t(code), entry, name, size));
}
KST_API int mapGetRscClsFullNameUn(HRSC hRsc, int code, int entry, int size, WCHAR* name) {
  return KST_TRY(0, hRsc, kst::RscValueFullName(R(hRsc), uint32_t(code), entry, name, size));
}
KST_API int mapSetRscClsFullNameUn(HRSC hRsc, int code, int entry, const WCHAR* name) {
  return KST_TRY(0, hRsc, kst::RscSetValueFullName(R(hRsc), uint32_t(code), entry, name));
}

KST_API int mapGetRscSemanticObjectCount(HRSC hRsc, int incode, int type) {
  return KST_TRY(0, hRsc, kst::RscKindSemanticCount(R(hRsc), incode, type));
}
KST_API int mapGetRscSemanticObjectCode(HRSC hRsc, int incode, int number, int type) {
  return KST_TRY(0, hRsc, kst::RscKindSemanticCode(R(hRsc), incode, number, type));
}
KST_API int mapGetRscSemanticObjectCodeList(HRSC hRsc, int incode, int32_t* codes, int count) {
  return KST_TRY(0, hRsc, R(hRsc)->GetObjOrderSemList(incode, U(codes), count));
}
KST_API int mapGetRscSemanticObjectUsed(HRSC hRsc, int incode, int code) {
  return KST_TRY(0, hRsc, kst::rscGetObjCanSem(R(hRsc), incode, uint32_t(code)));
}
KST_API int mapGetRscSemanticOnlyObjectUsed(HRSC hRsc, int incode, int code) {
  return KST_TRY(0, hRsc, kst::rscGetOnlyObjCanSem(R(hRsc), incode, uint32_t(code)));
}
KST_API int mapEnableRscSemantic(HRSC hRsc, int incode, int code, int type) {
  return KST_TRY(0, hRsc, kst::rscAppendObjectSemantic(R(hRsc), incode, uint32_t(code), type, 0));
}
KST_API int mapAppendRscSemanticObject(HRSC hRsc, int incode, int code, int type) {
  return KST_TRY(0, hRsc, kst::rscAppendObjectSemantic(R(hRsc), incode, uint32_t(code), type, 0));
}
KST_API int mapUpdateRscSemanticObject(HRSC hRsc, int incode, int code, int type) {
  return KST_TRY(0, hRsc, kst::RscUpdateKindSemantic(R(hRsc), incode, uint32_t(code), type));
}
KST_API int mapDeleteRscSemanticObject(HRSC hRsc, int incode, int code) {
  return KST_TRY(0, hRsc, kst::RscDeleteKindSemantic(R(hRsc), incode, uint32_t(code)));
}
KST_API int mapSortRscObjSemantic(HRSC hRsc, int incode, int count, const int32_t* codes, int32_t* order) {
  return KST_TRY(0, hRsc && codes && order, kst::rscSortObjSemantic(R(hRsc), incode, count, U(codes), order));
}
KST_API int mapSetRscObjSemanticOrder(HRSC hRsc, int incode, int count, const int32_t* codes) {
  return KST_TRY(0, hRsc && codes, kst::rscSetObjSemanticOrder(R(hRsc), incode, count, U(codes)));
}

}  // extern "C"
