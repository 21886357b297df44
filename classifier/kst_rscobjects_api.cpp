// The exported functions over a classifier's object kinds.
#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_access.h"
#include "classifier/kst_rsc_edit.h"
#include "classifier/kst_rsc_interface.h"
#include "classifier/kst_rsc_query.h"
#include "kstmap/rscobjects.h"
#include "platform/kst_guard.h"

namespace {

using kst::TMapRsc;
constexpr auto R = kst::RscOfHandle;
const char* const kEmpty = kst::kRscNoText;  // constant-initialized there
constexpr auto Open = kst::RscHandleOpen;

TMapRsc* M(HMAP h) { return kst::RscOfMainMap(h); }
kst::RSCOBJECT* O(RSCOBJECT* o) { return reinterpret_cast<kst::RSCOBJECT*>(o); }
const kst::RSCOBJECT* O(const RSCOBJECT* o) { return reinterpret_cast<const kst::RSCOBJECT*>(o); }
static_assert(sizeof(RSCOBJECT) == sizeof(kst::RSCOBJECT) && sizeof(RSCRELATION) == sizeof(kst::TABRELATE));

// The external code and localization of a layer's number-th kind.
int ExcodeInLayer(TMapRsc* rsc, int layer, int number) {
  int incode = kst::RscKindInLayer(rsc, layer, number);
  return incode ? rsc->GetObjExcode(incode) : 0;
}
int LocalInLayer(TMapRsc* rsc, int layer, int number) {
  int incode = kst::RscKindInLayer(rsc, layer, number);
  return incode ? rsc->GetObjLocal(incode) : 0;
}

}  // namespace

extern "C" {

KST_API int mapRscObjectCount(HMAP hMap) { return KST_TRY(0, hMap, kst::rscGetObjCount(M(hMap))); }
KST_API int mapGetRscObjectCount(HRSC hRsc) { return KST_TRY(0, hRsc, kst::rscGetObjCount(R(hRsc))); }
KST_API int mapRscObjectCountInLayer(HMAP hMap, int layer) {
  return KST_TRY(0, hMap, kst::RscKindsInLayer(M(hMap), layer));
}
KST_API int mapGetRscObjectCountInLayer(HRSC hRsc, int layer) {
  return KST_TRY(0, Open(hRsc), kst::RscKindsInLayer(R(hRsc), layer));
}
KST_API int mapRscObjectCodeInLayer(HMAP hMap, int layer, int number) {
  return KST_TRY(0, hMap, kst::RscKindInLayer(M(hMap), layer, number));
}
KST_API int mapGetRscObjectCodeInLayer(HRSC hRsc, int layer, int number) {
  return KST_TRY(0, Open(hRsc), kst::RscKindInLayer(R(hRsc), layer, number));
}
KST_API int mapRscObjectExcodeInLayer(HMAP hMap, int layer, int number) {
  return KST_TRY(0, hMap, ExcodeInLayer(M(hMap), layer, number));
}
KST_API int mapGetRscObjectExcodeInLayer(HRSC hRsc, int layer, int number) {
  return KST_TRY(0, Open(hRsc), ExcodeInLayer(R(hRsc), layer, number));
}
KST_API int mapRscObjectLocalInLayer(HMAP hMap, int layer, int number) {
  return KST_TRY(0, hMap, LocalInLayer(M(hMap), layer, number));
}
KST_API int mapGetRscObjectLocalInLayer(HRSC hRsc, int layer, int number) {
  return KST_TRY(0, Open(hRsc), LocalInLayer(R(hRsc), layer, number));
}
KST_API const char* mapRscObjectNameInLayer(HMAP hMap, int layer, int number) {
  return KST_TRY(kEmpty, hMap, kst::RscKindNameInLayer(M(hMap), layer, number));
}
KST_API const char* mapGetRscObjectNameInLayer(HRSC hRsc, int layer, int number) {
  return KST_TRY(kEmpty, Open(hRsc), kst::RscKindNameInLayer(R(hRsc), layer, number));
}
KST_API int mapRscObjectNameInLayerUn(HMAP hMap, int layer, int number, WCHAR* name, int size) {
  return KST_TRY(0, hMap && name, kst::RscKindNameInLayerUn(M(hMap), layer, number, name, size));
}
KST_API int mapGetRscObjectNameInLayerUn(HRSC hRsc, int layer, int number, WCHAR* name, int size) {
  return KST_TRY(0, Open(hRsc) && name, kst::RscKindNameInLayerUn(R(hRsc), layer, number, name, size));
}
KST_API int mapRscObjectNameInLayerEx(HMAP hMap, int layer, int number, char* name, int size) {
  return KST_TRY(0, hMap && name, kst::RscKindNameInLayerAnsi(M(hMap), layer, number, name, size));
}
KST_API int mapGetRscObjectNameInLayerEx(HRSC hRsc, int layer, int number, char* name, int size) {
  return KST_TRY(0, hRsc && name, kst::RscKindNameInLayerEx(R(hRsc), layer, number, name, size));
}

KST_API int mapRscObjectCode(HMAP hMap, int code, int local) {
  return KST_TRY(0, hMap, kst::rscGetObjIncode(M(hMap), uint32_t(code), local));
}
KST_API int mapGetRscObjectCode(HRSC hRsc, int code, int local) {
  return KST_TRY(0, Open(hRsc), kst::rscGetObjIncode(R(hRsc), uint32_t(code), local));
}
KST_API int mapGetRscObjectsCount(HRSC hRsc, int code, int local) {
  return KST_TRY(0, Open(hRsc), kst::rscGetObjNumber(R(hRsc), uint32_t(code), local));
}
KST_API int mapGetRscObjectCodeByNumber(HRSC hRsc, int code, int local, int number) {
  return KST_TRY(0, Open(hRsc), kst::RscKindByNumber(R(hRsc), uint32_t(code), local, number));
}
KST_API int mapGetRscObjectNumber(HRSC hRsc, int incode) {
  return KST_TRY(0, hRsc, kst::rscGetObjExtend(R(hRsc), incode));
}
KST_API int mapGetRscImageSemanticCount(HRSC hRsc, int incode) {
  return KST_TRY(0, Open(hRsc), kst::rscGetObjLimSemCount(R(hRsc), incode));
}
KST_API int mapGetRscImageSemanticCode(HRSC hRsc, int incode, int number) {
  return KST_TRY(0, Open(hRsc), kst::rscGetObjLimSem(R(hRsc), incode, number));
}
KST_API int mapGetRscObjectIdent(HRSC hRsc, int incode) {
  return KST_TRY(0, Open(hRsc), kst::rscGetObjIdent(R(hRsc), incode));
}
KST_API int mapGetRscObjectIdentIncode(HRSC hRsc, int ident) {
  return KST_TRY(0, hRsc, kst::rscGetObjIdentIncode(R(hRsc), uint32_t(ident)));
}
KST_API int mapGetRscObjectCodeByKey(HRSC hRsc, const char* key) {
  return KST_TRY(0, hRsc, R(hRsc)->GetObjKeyIncode(key));
}
KST_API int mapGetRscObjectKeyIncode(HRSC hRsc, const char* key) {
  return KST_TRY(0, hRsc, R(hRsc)->GetObjKeyIncode(key));
}
KST_API int mapGetRscObjectCodeByKeyUn(HRSC hRsc, const WCHAR* key) {
  return KST_TRY(0, hRsc && key, kst::RscKindByKeyUn(R(hRsc), key));
}
KST_API int mapGetRscObjectCodeByName(HRSC hRsc, const char* name) {
  return KST_TRY(0, Open(hRsc), kst::rscGetElementbyName(R(hRsc), name, 6));
}
KST_API int mapGetRscSeekObjectCode(HRSC hRsc, int start, int kind, const char* pattern) {
  return KST_TRY(0, Open(hRsc), kst::RscSeekKind(R(hRsc), start, kind, pattern));
}
KST_API int mapGetRscObjectRelate(HRSC hRsc, int incode, int code) {
  return KST_TRY(0, Open(hRsc), kst::RscRelatedKind(R(hRsc), incode, uint32_t(code)));
}
KST_API int mapGetRscObjectRelateCount(HRSC hRsc, int incode) {
  return KST_TRY(0, Open(hRsc), kst::rscGetObjectRelateCount(R(hRsc), incode));
}
KST_API int mapGetRscObjectRelateOrder(HRSC hRsc, int incode, int position, RSCRELATION* relation) {
  return KST_TRY(0, Open(hRsc) && relation,
                 kst::rscGetObjectRelateOrder(R(hRsc), incode, position, reinterpret_cast<char*>(relation)));
}

KST_API int mapGetRscObject(HRSC hRsc, int incode, RSCOBJECT* object) {
  return KST_TRY(0, Open(hRsc) && object, kst::rscGetDescribeObj(R(hRsc), incode, O(object)));
}
KST_API int mapAppendRscObject(HRSC hRsc, const RSCOBJECT* object) {
  return KST_TRY(0, hRsc, kst::rscAppendObjectDefaultView(R(hRsc), O(object)));
}
KST_API int mapUpdateRscObject(HRSC hRsc, int incode, RSCOBJECT* object) {
  return KST_TRY(0, hRsc, kst::rscUpdateObject(R(hRsc), incode, O(object)));
}
KST_API int mapCopyRscObject(HRSC hRsc, int incode) { return KST_TRY(0, hRsc, kst::rscCopyObject(R(hRsc), incode)); }
KST_API int mapDeleteRscObject(HRSC hRsc, int incode) {
  return KST_TRY(0, hRsc, kst::rscDeleteObject(R(hRsc), incode));
}
KST_API int mapGetRscObjectLocal(HRSC hRsc, int incode) { return KST_TRY(0, hRsc, R(hRsc)->GetObjLocal(incode)); }
KST_API int mapGetRscObjectSegment(HRSC hRsc, int incode) {
  return KST_TRY(0, hRsc, R(hRsc)->GetObjSegment(incode));
}
KST_API const char* mapGetRscObjectName(HRSC hRsc, int incode) {
  return KST_TRY(kEmpty, Open(hRsc), kst::rscGetObjName(R(hRsc), incode));
}
KST_API int mapGetRscObjectNameUn(HRSC hRsc, int incode, WCHAR* name, int size) {
  return KST_TRY(0, hRsc, R(hRsc)->GetObjNameUnicode(incode, name, size));
}
KST_API int mapGetRscObjectNameUnicode(HRSC hRsc, int incode, WCHAR* name, int size) {
  return KST_TRY(0, hRsc, R(hRsc)->GetObjNameUnicode(incode, name, size));
}
KST_API int mapSetRscObjectNameUn(HRSC hRsc, int incode, const WCHAR* name) {
  return KST_TRY(0, hRsc, R(hRsc)->SetObjNameUnicode(incode, name));
}
KST_API int mapSetRscObjectNameUnicode(HRSC hRsc, int incode, const WCHAR* name) {
  return KST_TRY(0, hRsc, R(hRsc)->SetObjNameUnicode(incode, name));
}
KST_API const char* mapGetRscObjectKey(HRSC hRsc, int incode) {
  return KST_TRY(kEmpty, Open(hRsc), kst::rscGetObjKey(R(hRsc), incode));
}
KST_API int mapGetRscObjectKeyUn(HRSC hRsc, int incode, WCHAR* key, int size) {
  return KST_TRY(0, hRsc, kst::RscKindKeyUn(R(hRsc), incode, key, size));
}
KST_API const char* mapSetRscObjectKey(HRSC hRsc, int incode, const char* key) {
  return KST_TRY(kEmpty, hRsc, kst::RscSetKindKey(R(hRsc), incode, key));
}

KST_API int mapGetRscObjectPressure(HRSC hRsc, int incode) {
  return KST_TRY(0, Open(hRsc), R(hRsc)->GetObjPress(incode));
}
KST_API int mapSetRscObjectPressure(HRSC hRsc, int incode, int flag) {
  return KST_TRY(0, Open(hRsc), kst::rscSetObjPress(R(hRsc), incode, flag));
}
KST_API int mapGetRscObjectPressLimit(HRSC hRsc, int incode) {
  return KST_TRY(0, Open(hRsc), R(hRsc)->GetObjPressLimit(incode));
}
KST_API int mapSetRscObjectPressLimit(HRSC hRsc, int incode, int limit) {
  return KST_TRY(0, Open(hRsc), kst::rscSetObjPressLimit(R(hRsc), incode, limit));
}
KST_API int mapGetRscObjectScale(HRSC hRsc, int incode) {
  return KST_TRY(0, Open(hRsc), R(hRsc)->GetObjScale(incode));
}
KST_API int mapSetRscObjectScale(HRSC hRsc, int incode, int flag) {
  return KST_TRY(0, Open(hRsc), R(hRsc)->SetObjScale(incode, flag));
}
KST_API int mapGetRscObjectScaleLimit(HRSC hRsc, int incode) {
  return KST_TRY(0, Open(hRsc), R(hRsc)->GetObjScaleLimit(incode));
}
KST_API int mapSetRscObjectScaleLimit(HRSC hRsc, int incode, int limit) {
  return KST_TRY(0, Open(hRsc), kst::rscSetObjScaleLimit(R(hRsc), incode, limit));
}
KST_API int mapSetRscObjectScaleBorder(HRSC hRsc, int incode, int bottom, int top) {
  return KST_TRY(0, Open(hRsc), kst::rscSetObjectScaleBorder(R(hRsc), incode, uint32_t(bottom), uint32_t(top)));
}
KST_API int mapGetRscObjectScaleBorder(HRSC hRsc, int incode, int* bottom, int* top) {
  return KST_TRY(0, Open(hRsc), kst::rscGetObjectScaleBorder(R(hRsc), incode, bottom, top));
}
KST_API int mapGetRscObjectBotScaleInclude(HRSC hRsc, int incode) {
  return KST_TRY(0, Open(hRsc), kst::RscBottomIncluded(R(hRsc), incode));
}
KST_API int mapGetRscObjectTopScaleInclude(HRSC hRsc, int incode) {
  return KST_TRY(0, Open(hRsc), kst::RscTopIncluded(R(hRsc), incode));
}
KST_API int mapGetRscObjectBottom(HRSC hRsc, int incode) { return KST_TRY(0, hRsc, R(hRsc)->GetObjBot(incode)); }
KST_API int mapGetRscObjectTop(HRSC hRsc, int incode) { return KST_TRY(0, hRsc, R(hRsc)->GetObjTop(incode)); }

}  // extern "C"
