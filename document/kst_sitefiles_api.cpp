// The exported functions of kstmap/sitefiles.h: the disk files of a map of
// a document and the passport record.
#include <cstring>
#include <string>

#include "document/kst_doclist.h"
#include "document/kst_sitefiles.h"
#include "kstmap/sitefiles.h"
#include "platform/kst_guard.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map_copy.h"

using kst::Doc;
using kst::TDocMap;

namespace {

// Turns C calls on map and site handles into calls on the map behind them. The 8-bit variants
// widen their names first and then run the same code as the wide ones. The exports with arguments
// hand KST_TRY a fallback result, a condition and the call itself, and the tests that the call
// relies on stand in the condition.
kst::TMap* TMapOf(HMAP hMap, HSITE hSite) {
  TDocMap* map = kst::MapOfDocument(hMap, hSite);
  return map ? &map->Map() : nullptr;
}

// An 8-bit name of at most 1023 characters as UTF-16; false when longer.
bool Wide(const char* name, std::u16string& wide) {
  // Looking at 1024 bytes tells a name of exactly 1023 characters, which passes, from a longer
  // one, which is refused instead of cut.
  const size_t length = strnlen(name, 1024);
  if (length > 1023) return false;
  wide = kst::AnsiToUtf16(std::string_view(name, length));
  return true;
}

double DataSizeAnsi(const char* name) {
  std::u16string wide;
  // A name that is too long gives 0.0 without reaching DataSize, so 60006 is not reported for it.
  return Wide(name, wide) ? kst::DataSize(wide.c_str()) : 0.0;
}
int CopySiteAnsi(kst::TMap& map, const char* name) {
  std::u16string wide;
  // A null name becomes an empty one, which CopySite answers with 0.
  return Wide(name ? name : "", wide) ? kst::CopySite(map, wide.c_str()) : 0;
}
int DeleteByAnsiName(const char* name) {
  std::u16string wide;
  return Wide(name, wide) ? kst::DeleteMapByName(wide.c_str(), 0) : 0;
}
HMAP PutRecordAnsi(HMAP hMap, const char* mapName, const char* rscName, const void* record, int length) {
  std::u16string map, rsc;
  // Both names must convert before the record is used, so one overlong name fails the call with
  // nothing created.
  if (!Wide(mapName, map) || !Wide(rscName, rsc)) return 0;
  return kst::PutPassportRecord(hMap, map.c_str(), rsc.c_str(), record, length);
}

}  // namespace

extern "C" {

KST_API double mapGetDataSizeUn(const WCHAR* name) { return KST_TRY(0.0, name, kst::DataSize(name)); }
KST_API double mapGetDataSize(const char* name) { return KST_TRY(0.0, name, DataSizeAnsi(name)); }

KST_API int mapCopySiteUn(HMAP hMap, HSITE hSite, const WCHAR* newName) {
  return KST_TRY(0, TMapOf(hMap, hSite) && newName, kst::CopySite(*TMapOf(hMap, hSite), newName));
}
KST_API int mapCopySite(HMAP hMap, HSITE hSite, const char* newName) {
  return KST_TRY(0, TMapOf(hMap, hSite), CopySiteAnsi(*TMapOf(hMap, hSite), newName));
}

KST_API int mapSaveSite(HMAP hMap, HSITE hSite, int flag) {
  return KST_TRY(0, TMapOf(hMap, hSite), TMapOf(hMap, hSite)->Save(flag));
}
KST_API int mapClearSite(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, TMapOf(hMap, hSite) && TMapOf(hMap, hSite)->GetStorage(), TMapOf(hMap, hSite)->ClearList(1));
}
KST_API int mapDeleteSiteList(HMAP hMap, HSITE hSite, int sheet) {
  // The sheet number is passed on as given; no range is tested at this level.
  return KST_TRY(0, TMapOf(hMap, hSite), TMapOf(hMap, hSite)->DeleteList(sheet, 1));
}
KST_API int mapDeleteSite(HMAP hMap, int number) {
  // Zero is stopped here, and DeleteSite tests the rest of the range against the document's site
  // count.
  return KST_TRY(0, Doc(hMap) && number != 0, kst::DeleteSite(*Doc(hMap), number));
}
// Takes a name and no document, so CloseSite is not called here as it is in mapDeleteSite.
KST_API int mapDeleteSiteByNameUn(const WCHAR* name) { return KST_TRY(0, name, kst::DeleteMapByName(name, 0)); }
KST_API int mapDeleteSiteByName(const char* name) { return KST_TRY(0, name, DeleteByAnsiName(name)); }
KST_API int mapChangeSiteRsc(HMAP hMap, HSITE hSite, const WCHAR* rscName) {
  return KST_TRY(0, TMapOf(hMap, hSite) && rscName, TMapOf(hMap, hSite)->ChangeRsc(rscName));
}

// Must stay equal to kPassportLength, which GetPassportRecord and PutPassportRecord test the
// caller's length against.
KST_API int mapGetMapPassportRecordLength(void) { return 760; }
KST_API int mapGetMapPassportRecord(HMAP hMap, HSITE hSite, void* record, int length) {
  // Only the document is required here. If the site finds no map, GetPassportRecord gets null,
  // writes the header and returns 0.
  return KST_TRY(0, Doc(hMap) && record && length >= 760,
                 kst::GetPassportRecord(TMapOf(hMap, hSite), record, length));
}
KST_API HMAP mapPutMapPassportRecordUn(HMAP hMap, const WCHAR* mapName, const WCHAR* rscName, const void* record,
                                       int length) {
  // The document handle is left out of the condition because 0 is a valid value for it: the new
  // map is then opened on its own.
  return KST_TRY(HMAP(0), mapName && rscName && record, kst::PutPassportRecord(hMap, mapName, rscName, record, length));
}
KST_API HMAP mapPutMapPassportRecord(HMAP hMap, const char* mapName, const char* rscName, const void* record,
                                     int length) {
  return KST_TRY(HMAP(0), mapName && rscName && record, PutRecordAnsi(hMap, mapName, rscName, record, length));
}

}  // extern "C"
