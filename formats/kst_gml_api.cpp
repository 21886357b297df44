// Exported functions of the feature-type schemas (api/kstmap/gml.h): each a
// guard and one call of TBsdSchema, the opening ones also listing the
// schema in the process-wide handle list.
#include <memory>

#include "classifier/kst_maprsc.h"
#include "formats/kst_bsd_schema.h"
#include "kstmap/gml.h"
#include "kstmap/sites.h"
#include "platform/kst_guard.h"
#include "platform/kst_text.h"

using kst::TBsdSchema;

namespace {

TBsdSchema* Schema(HANDLE h) { return reinterpret_cast<TBsdSchema*>(h); }
const char* const kEmpty = "";

// A schema made and listed when the reading assigns a kind, else freed.
template <class Read>
HANDLE Listed(Read read) {
  auto schema = std::make_unique<TBsdSchema>();
  if (read(*schema) <= 0) return 0;
  kst::AppendSchemaHandle(schema.get());
  return HANDLE(schema.release());
}

std::u16string Wide(const char* text) { return text ? kst::AnsiToUtf16(text) : std::u16string(); }

HANDLE OpenForSite(HMAP hMap, HSITE hSite, const char16_t* schema, const char16_t* location) {
  const int number = mapGetSiteNumber(hMap, hSite);
  return Listed([&](TBsdSchema& s) { return s.Open(schema, hMap, number, location); });
}

HANDLE OpenWithFile(const char16_t* schema, const char16_t* classifier) {
  kst::TMapRsc rsc;
  if (rsc.OpenRsc(classifier, kst::kRscReadOnly) != 1) return 0;
  return Listed([&](TBsdSchema& s) { return s.Open(schema, &rsc, nullptr); });
}

}  // namespace

KST_API HANDLE gmlOpen(HMAP hMap, const char* schema) {
  return KST_TRY(HANDLE(0), hMap && schema,
                 Listed([&](TBsdSchema& s) { return s.Open(Wide(schema).c_str(), hMap, -1, nullptr); }));
}
KST_API HANDLE gmlOpenUn(HMAP hMap, HSITE hSite, const WCHAR* schema, const WCHAR* location) {
  return KST_TRY(HANDLE(0), hMap && schema, OpenForSite(hMap, hSite, schema, location));
}
KST_API HANDLE gmlOpenEx(HMAP hMap, HSITE hSite, const char* schema, const char* location) {
  return KST_TRY(HANDLE(0), hMap && schema, OpenForSite(hMap, hSite, Wide(schema).c_str(), Wide(location).c_str()));
}
KST_API HANDLE gmlOpenPro(const WCHAR* schema, const WCHAR* classifier) {
  return KST_TRY(HANDLE(0), schema && classifier, OpenWithFile(schema, classifier));
}
KST_API HANDLE gmlOpenProEx(const WCHAR* schema, HRSC hRsc) {
  return KST_TRY(HANDLE(0), schema && hRsc, Listed([&](TBsdSchema& s) {
                   return s.Open(schema, reinterpret_cast<kst::TMapRsc*>(hRsc), nullptr);
                 }));
}
KST_API void gmlClose(HANDLE schema) {
  KST_TRY_VOID(schema, {
    kst::RemoveSchemaHandle(Schema(schema));
    delete Schema(schema);
  });
}
KST_API int gmlFeatureTypeCount(HANDLE schema) { return KST_TRY(0, schema, Schema(schema)->FeatureTypeCount()); }
KST_API const char* gmlFeatureTypeName(HANDLE schema, int number) {
  return KST_TRY(kEmpty, schema, Schema(schema)->GetFeatureTypeName(number));
}
KST_API int gmlFeatureTypeNameNumber(HANDLE schema, const char* name) {
  return KST_TRY(0, schema && name, Schema(schema)->Check(name));
}
KST_API int gmlSetSelectByFeaturieType(HANDLE schema, HSELECT select, const char* name) {
  return KST_TRY(0, schema && select && name, Schema(schema)->SetSelectForLayer(select, name));
}
