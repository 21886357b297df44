// The exported functions of kstmap/siteobjects.h: objects and searches on
// one map of a document.
#include <memory>

#include "document/kst_doclist.h"
#include "document/kst_docselect.h"
#include "document/kst_docsearch.h"
#include "document/kst_docwalk.h"
#include "document/kst_siteobjects.h"
#include "kstmap/siteobjects.h"
#include "objects/kst_objhandles.h"
#include "platform/kst_guard.h"
#include "select/kst_mapselect.h"
#include "select/kst_select_context.h"

using kst::Doc;
using kst::ObjectOf;
using kst::TDocMap;
using kst::TKestrum;
using kst::TMapSelect;
using kst::TObjectInfo;

namespace {

// A context handle is the address of the context itself, so nothing is looked up or checked here.
// The exports test select for null before they dereference the result.
TMapSelect* Select(HSELECT h) { return reinterpret_cast<TMapSelect*>(h); }
TDocMap* MapOf(HMAP hMap, HSITE hSite) { return kst::MapOfDocument(hMap, hSite); }
// Steps from the document's entry to the map inside it. A null entry stays null, so one test of
// this result covers both.
kst::TMap* TMapOf(HMAP hMap, HSITE hSite) {
  TDocMap* map = MapOf(hMap, hSite);
  return map ? &map->Map() : nullptr;
}
// The main map is number 0, so callers must test for >= 0; a test for nonzero would shut the main
// map out.
int Number(HMAP hMap, HSITE hSite) { return kst::SiteMapNumber(hMap, hSite); }

HOBJ CreateSiteObject(kst::TMap& map, int kind, int text) {
  auto info = std::make_unique<TObjectInfo>();
  // When creation fails, the unique_ptr frees the info on return and no handle is ever listed for
  // it.
  if (!info->CreateObject(&map, 1, kind, text)) return 0;
  // Ownership moves to the handle list here; info is empty afterwards.
  return kst::ListObjectHandle(std::move(info));
}

int KeyByNumber(kst::TMap& map, int number, int sheet) {
  kst::FVSPR head;
  // A sheet below 1 is read as sheet 1, so 0 and -3 both work on the first sheet. A record that
  // cannot be read, or one with bit 0 of State set, gives 0: State 5 is refused, State 4 is
  // accepted.
  if (!kst::ReadHead(map, sheet < 1 ? 1 : sheet, number, head) || (head.State & 1)) return 0;
  return static_cast<int>(head.Key);
}

// The search of one map from the object the handle holds.
HOBJ SeekSelect(HMAP hMap, HSITE hSite, HOBJ hObj, HSELECT select, int flags, int skip) {
  const int n = Number(hMap, hSite);
  // Doc(hMap) is dereferenced below without a test of its own, so this check has to stay ahead of
  // the search.
  if (n < 0) return 0;
  // Bit 0x20 is added whatever the caller passed, together with the map number n. The other flags
  // go through unchanged, so the 0x40 of mapSeekSiteViewObject arrives as 0x60.
  TObjectInfo* found = Doc(hMap)->SeekObject(ObjectOf(hObj), Select(select), flags | 0x20, n, skip);
  // The handle is taken from the object the search returned, so callers should use the result
  // instead of assuming it is hObj.
  return found ? kst::HandleOf(found) : 0;
}

// A copy into the map's own context keeps that context bound to its map.
int CopyInto(TMapSelect* target, HSELECT source) {
  if (!target) return 0;
  // When the caller hands back the map's own context there is nothing to copy, and the binding is
  // left untouched.
  if (target == Select(source)) return 1;
  // Read before the copy, because this is the binding that has to be in place again afterwards.
  kst::TMap* map = target->GetMap();
  target->SetSelect(Select(source));
  // The binding is cleared before it is set, so the next SetMap starts from null even if the
  // copied context already named the same map.
  target->SetMap(nullptr);
  target->SetMap(map);
  return 1;
}
int CopyFrom(TMapSelect* source, HSELECT target) {
  if (!source) return 0;
  // Copying a context onto itself is skipped but still counts as success. Unlike CopyInto, nothing
  // is rebound here: the caller's context keeps whatever map SetSelect leaves in it.
  if (Select(target) != source) Select(target)->SetSelect(source);
  return 1;
}

TMapSelect* UsedSelect(HMAP hMap, HSITE hSite) {
  kst::TMap* map = TMapOf(hMap, hSite);
  if (!map) return nullptr;
  // The adjustment must come before the read, so that the context returned is the adjusted one. It
  // runs on each call, twice in mapIsUsedSelectActive.
  map->AdjustRealSelect(1);
  return map->GetRealSelect();
}

}  // namespace

extern "C" {

// ---- object handles ----

KST_API HOBJ mapCreateSiteObject(HMAP hMap, HSITE hSite, int kind, int text) {
  // The map is looked up once for the test and again for the call; the dereference relies on the
  // test having passed.
  return KST_TRY(HOBJ(0), TMapOf(hMap, hSite), CreateSiteObject(*TMapOf(hMap, hSite), kind, text));
}
KST_API int mapClearSiteObject(HOBJ hObj, HMAP hMap, HSITE hSite) {
  // CreateObject runs on the info the handle already holds, so the caller's handle stays the same
  // while the object starts anew on the given map.
  return KST_TRY(0, ObjectOf(hObj) && TMapOf(hMap, hSite),
                 ObjectOf(hObj)->CreateObject(TMapOf(hMap, hSite), 1, 0x7FFC7FFC, 0));
}
KST_API int mapChangeObjectMap(HOBJ hObj, HMAP hMap, HSITE hSite) {
  return KST_TRY(0, ObjectOf(hObj) && TMapOf(hMap, hSite), ObjectOf(hObj)->ChangeMap(TMapOf(hMap, hSite), -1));
}
KST_API int mapSetObjectMap(HOBJ hObj, HMAP handle) {
  // Differs from mapChangeObjectMap only in how the map is named: one handle, which may be a user
  // map or a document, in place of a pair.
  return KST_TRY(0, ObjectOf(hObj) && kst::MapOfAnyHandle(handle),
                 ObjectOf(hObj)->ChangeMap(kst::MapOfAnyHandle(handle), -1));
}
KST_API int mapRestoreBackObject(HMAP hMap, HSITE hSite, HOBJ hObj, int date, int time) {
  // The object must already lie on the named map, otherwise the result is 0 and nothing is
  // restored. mapRestoreBackObjectByTime makes the same call without that condition.
  return KST_TRY(0, ObjectOf(hObj) && TMapOf(hMap, hSite) && ObjectOf(hObj)->Map() == TMapOf(hMap, hSite),
                 ObjectOf(hObj)->RestoreBackObject(date, time));
}
KST_API int mapRestoreBackObjectByTime(HOBJ hObj, int date, int time) {
  return KST_TRY(0, ObjectOf(hObj), ObjectOf(hObj)->RestoreBackObject(date, time));
}
KST_API int mapRestoreBackObjectByAction(HOBJ hObj, int action) {
  return KST_TRY(0, ObjectOf(hObj), ObjectOf(hObj)->RestoreBackObjectByAction(action));
}

// ---- counts and addresses ----

KST_API int mapGetSiteObjectCount(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, TMapOf(hMap, hSite), TMapOf(hMap, hSite)->GetObjectCount());
}
KST_API int mapGetSiteRealObjectCount(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, TMapOf(hMap, hSite), TMapOf(hMap, hSite)->GetRealObjectCount());
}
KST_API int mapGetSiteObjectCountInList(HMAP hMap, HSITE hSite, int sheet) {
  return KST_TRY(0, TMapOf(hMap, hSite), kst::ObjectCountInList(*TMapOf(hMap, hSite), sheet));
}
KST_API int mapGetSiteNewObjectKey(HMAP hMap, HSITE hSite, int sheet) {
  // Sheets run from 1 to GetListCount, so on a map of three sheets both 0 and 4 give 0 without a
  // key being requested.
  return KST_TRY(0, TMapOf(hMap, hSite) && sheet >= 1 && sheet <= TMapOf(hMap, hSite)->GetListCount(),
                 TMapOf(hMap, hSite)->GetNewObjectKey(sheet));
}
KST_API int mapGetSiteObjectNumberByKey(HMAP hMap, HSITE hSite, int key) {
  // The key crosses the interface as a signed int and is searched as unsigned: -1 is looked up as
  // 4294967295.
  return KST_TRY(0, TMapOf(hMap, hSite), Doc(hMap)->SeekObjectInList(TMapOf(hMap, hSite), 1, uint32_t(key), 0));
}
KST_API int mapGetSiteObjectKeyByNumber(HMAP hMap, HSITE hSite, int number, int sheet) {
  return KST_TRY(0, TMapOf(hMap, hSite), KeyByNumber(*TMapOf(hMap, hSite), number, sheet));
}
KST_API int mapDeleteSiteObjectByNumber(HMAP hMap, HSITE hSite, int number) {
  return KST_TRY(0, TMapOf(hMap, hSite), TMapOf(hMap, hSite)->DeleteObject(number, 1));
}
KST_API int mapDeleteSiteObjectNumber(HMAP hMap, HSITE hSite, int number) {
  // Makes the same call as mapDeleteSiteObjectByNumber, so a change to one belongs in both.
  return KST_TRY(0, TMapOf(hMap, hSite), TMapOf(hMap, hSite)->DeleteObject(number, 1));
}

// ---- searches ----

KST_API HOBJ mapSeekSiteObject(HMAP hMap, HSITE hSite, HOBJ hObj, int key) {
  // The result is either the caller's own handle or 0; no new handle is made.
  return KST_TRY(HOBJ(0), ObjectOf(hObj) && Number(hMap, hSite) >= 0,
                 kst::kstSeekObjectInList(Doc(hMap), ObjectOf(hObj), 1, key, Number(hMap, hSite)) ? hObj : 0);
}
KST_API HOBJ mapSeekSiteSelectObject(HMAP hMap, HSITE hSite, HOBJ hObj, HSELECT select, int flags) {
  return KST_TRY(HOBJ(0), ObjectOf(hObj) && select, SeekSelect(hMap, hSite, hObj, select, flags, 0));
}
KST_API HOBJ mapSeekSiteSelectObjectEx(HMAP hMap, HSITE hSite, HOBJ hObj, HSELECT select, int flags, int skip) {
  return KST_TRY(HOBJ(0), ObjectOf(hObj) && select, SeekSelect(hMap, hSite, hObj, select, flags, skip));
}
KST_API HOBJ mapSeekSiteViewObject(HMAP hMap, HSITE hSite, HOBJ hObj, HSELECT select, int flags) {
  // Adds 0x40 to the caller's flags, the bit that brings in the view selection.
  return KST_TRY(HOBJ(0), ObjectOf(hObj) && select, SeekSelect(hMap, hSite, hObj, select, flags | 0x40, 0));
}
KST_API int mapSeekSiteSelectCount(HMAP hMap, HSITE hSite, HSELECT select) {
  return KST_TRY(0, select && Number(hMap, hSite) >= 0,
                 kst::SeekSelectCount(*Doc(hMap), Number(hMap, hSite), *Select(select), 0));
}
KST_API int mapSeekSiteSelectCountForList(HMAP hMap, HSITE hSite, HSELECT select, int sheet) {
  return KST_TRY(0, select && Number(hMap, hSite) >= 0,
                 kst::SeekSelectCountForList(*Doc(hMap), Number(hMap, hSite), *Select(select), sheet));
}
KST_API int mapSeekSiteViewCount(HMAP hMap, HSITE hSite, HSELECT select) {
  // The same count as mapSeekSiteSelectCount, but 0x40 leaves out the objects of a map that is not
  // shown or that its view selection rejects.
  return KST_TRY(0, select && Number(hMap, hSite) >= 0,
                 kst::SeekSelectCount(*Doc(hMap), Number(hMap, hSite), *Select(select), 0x40));
}
KST_API int mapSeekSiteSelectNearestObjectEx(HMAP hMap, HSITE hSite, HOBJ hObj, const DOUBLEPOINT* point,
                                             DOUBLEPOINT* nearest, HSELECT select, int flags) {
  // The point is required while nearest may be null.
  return KST_TRY(0, ObjectOf(hObj) && point && select && Number(hMap, hSite) >= 0,
                 kst::SeekNearestObject(*Doc(hMap), Number(hMap, hSite), *ObjectOf(hObj), *point, nearest,
                                        *Select(select), flags));
}
KST_API int mapSeekSiteSelectNearestObject(HMAP hMap, HSITE hSite, HOBJ hObj, HSELECT select,
                                           const DOUBLEPOINT* point) {
  // This form takes select before point, the reverse of the Ex form, so the arguments are
  // reordered here.
  return mapSeekSiteSelectNearestObjectEx(hMap, hSite, hObj, point, nullptr, select, 0);
}

// ---- search contexts of a map ----

KST_API int mapGetSiteViewSelect(HMAP hMap, HSITE hSite, HSELECT select) {
  return KST_TRY(0, select && MapOf(hMap, hSite), CopyFrom(MapOf(hMap, hSite)->ViewSelect(), select));
}
KST_API void mapSetSiteViewSelect(HMAP hMap, HSITE hSite, HSELECT select) {
  // The export returns nothing, so a caller cannot tell a copy from a refused one.
  KST_TRY_VOID(select && MapOf(hMap, hSite), CopyInto(MapOf(hMap, hSite)->ViewSelect(), select));
}
KST_API int mapGetSiteSeekSelect(HMAP hMap, HSITE hSite, HSELECT select) {
  return KST_TRY(0, select && MapOf(hMap, hSite), CopyFrom(MapOf(hMap, hSite)->SeekSelect(), select));
}
KST_API int mapSetSiteSeekSelect(HMAP hMap, HSITE hSite, HSELECT select) {
  return KST_TRY(0, select && MapOf(hMap, hSite), CopyInto(MapOf(hMap, hSite)->SeekSelect(), select));
}
KST_API int mapGetSiteActiveSelect(HMAP hMap, HSITE hSite, HSELECT select) {
  // CopyFrom turns a null active context into 0, so no separate test is needed here.
  return KST_TRY(0, select && Number(hMap, hSite) >= 0,
                 CopyFrom(Doc(hMap)->GetActiveSelect(Number(hMap, hSite)), select));
}
KST_API int mapSetSiteActiveSelect(HMAP hMap, HSITE hSite, HSELECT select) {
  return KST_TRY(0, select && Number(hMap, hSite) >= 0,
                 CopyInto(Doc(hMap)->GetActiveSelect(Number(hMap, hSite)), select));
}
KST_API int mapGetSiteUsedSelect(HMAP hMap, HSITE hSite, HSELECT select) {
  return KST_TRY(0, select && TMapOf(hMap, hSite), CopyFrom(UsedSelect(hMap, hSite), select));
}
KST_API int mapIsUsedSelectActive(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, TMapOf(hMap, hSite), UsedSelect(hMap, hSite) ? UsedSelect(hMap, hSite)->IsSelectActive() : 0);
}
KST_API HSELECT mapCreateSiteSelectContext(HMAP hMap, HSITE hSite) {
  return KST_TRY(HSELECT(0), TMapOf(hMap, hSite) && kst::SelectListOf(TMapOf(hMap, hSite)),
                 kst::CreateListedContext(TMapOf(hMap, hSite)));
}
KST_API int mapSetSelectContextSite(HSELECT select, HMAP hMap, HSITE hSite) {
  return KST_TRY(0, select && TMapOf(hMap, hSite), kst::ClearSelectContextEx(*Select(select), hMap, hSite));
}

}  // extern "C"
