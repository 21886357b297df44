// The exported functions over the changed objects and the documents of a
// server map selected by document and user-map handles.
#include <cstdint>
#include <cstring>

#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "document/kst_objaccess.h"
#include "kstmap/sitechanges.h"
#include "objects/kst_objhandles.h"
#include "platform/kst_guard.h"
#include "vectormap/kst_mapstorage.h"

namespace {

// Hands callers a list of changed objects as one block of bytes and passes document requests on to
// the map's storage. The block has a 16-byte head of four 32-bit words (marker, count, action,
// total action) followed by 16-byte entries. The readers check the marker first, so a null or
// unmarked block reads as 0. A caller fetches the list, walks its entries from index 1, may load
// an entry's object through ChangedObject, and ends with mapFreeChangedObjectList.
constexpr uint32_t kMarker = 0x7F7F7F7F;
constexpr int kHead = 16, kEntry = 16;
// Requests for fewer changes are sent as this many.
constexpr int kLeastLimit = 1000;

// The bytes are copied out because a char block gives no promise of alignment for a 32-bit read.
int32_t Word(const char* list, size_t at) {
  int32_t v;
  std::memcpy(&v, list + at, 4);
  return v;
}
bool Marked(const char* list) { return list && uint32_t(Word(list, 0)) == kMarker; }
int Field(const char* list, size_t at) { return Marked(list) ? Word(list, at) : 0; }
// Offset of entry index, or 0 outside 1..count.
size_t EntryAt(const char* list, int index) {
  if (!Marked(list)) return 0;
  const int count = Word(list, 4);
  // Entry 1 starts at 16 and entry 3 at 16 + 16 * 2 = 48. Offset 0 belongs to the head, so it can
  // stand for "no entry". A count of -1 lets no index through.
  return index >= 1 && index <= count ? size_t(kHead) + size_t(kEntry) * size_t(index - 1) : 0;
}
// Within an entry the object number is at 0, the state at 4, the code at 8 and the key at 12.
int EntryField(const char* list, int index, size_t field) {
  const size_t at = EntryAt(list, index);
  return at ? Word(list, at + field) : 0;
}

char* ChangedList(HMAP hMap, HSITE hSite, int limit, int extended, int fromAction) {
  kst::TDocMap* map = kst::MapOfDocument(hMap, hSite);
  if (!map || !map->GetStorage()) return nullptr;
  char* list = nullptr;
  const int got = map->GetStorage()->UpdateListObjects(1, limit < kLeastLimit ? kLeastLimit : limit, extended, &list,
                                                       fromAction);
  if (got == -1) {
    // The whole sheet changed: a list that says so, and sheet 1 read anew.
    kst::FreeChangedObjectList(list);
    // The block is zero-filled, so both action words read as 0 and only the marker and the count
    // of -1 are set. The caller frees it like any other list.
    list = new char[96]();
    const int32_t head[2] = {int32_t(kMarker), -1};
    std::memcpy(list, head, sizeof head);
    // The cache is cleared before the sheet is opened again, so that the sheet is not served from
    // data that is out of date.
    map->GetStorage()->ClearCache(1);
    map->Map().OpenList(1);
  } else if (got > 0) {
    map->GetStorage()->ReadPasp(-1);
  }
  return list;
}

// Gives 0 when the entry, a handle or the read fails, 1 when the low bit of the head's State is
// set, and 2 otherwise. The number is looked up in sheet 1, the same sheet the list was requested
// for.
int ChangedObject(const char* list, int index, HMAP hMap, HSITE hSite, HOBJ hObj) {
  const size_t at = EntryAt(list, index);
  kst::TKestrum* doc = kst::Doc(hMap);
  kst::TObjectInfo* object = kst::ObjectOf(hObj);
  if (!at || !doc || !object) return 0;
  if (!kst::ReadObjectByNumberEx(*doc, hSite, *object, 1, Word(list, at))) return 0;
  return object->Head() && (object->Head()->State & 1) ? 1 : 2;
}

// Null stands for an unknown map as well as for one without storage. The document functions below
// use it as their guard condition and then call it again for the work itself.
kst::TMapStorage* Storage(HMAP hMap, HSITE hSite) {
  kst::TDocMap* map = kst::MapOfDocument(hMap, hSite);
  return map ? map->GetStorage() : nullptr;
}

}  // namespace

extern "C" {

KST_API char* mapGetChangedObjectListAndUpdate(HMAP hMap, HSITE hSite, int limit, int extended, int fromAction) {
  return KST_TRY_PTR(hMap, ChangedList(hMap, hSite, limit, extended, fromAction));
}
// The count is -1 when the whole sheet changed. A caller has to test for that apart from 0, which
// means an empty or unmarked list.
KST_API int mapGetChangedObjectCount(const char* list) { return KST_TRY(0, true, Field(list, 4)); }
KST_API int mapGetChangedObjectAction(const char* list) { return KST_TRY(0, true, Field(list, 8)); }
KST_API int mapGetChangedObjectTotalAction(const char* list) { return KST_TRY(0, true, Field(list, 12)); }
KST_API int mapGetChangedObjectState(const char* list, int index) { return KST_TRY(0, true, EntryField(list, index, 4)); }
KST_API int mapGetChangedObjectCode(const char* list, int index) { return KST_TRY(0, true, EntryField(list, index, 8)); }
KST_API int mapGetChangedObjectKey(const char* list, int index) { return KST_TRY(0, true, EntryField(list, index, 12)); }
KST_API int mapGetChangedObject(const char* list, int index, HMAP hMap, HSITE hSite, HOBJ hObj) {
  return KST_TRY(0, hObj, ChangedObject(list, index, hMap, hSite, hObj));
}
KST_API void mapFreeChangedObjectList(char* list) { KST_TRY_VOID(true, kst::FreeChangedObjectList(list)); }

KST_API int mapIsSiteDocumentStorage(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, Storage(hMap, hSite), Storage(hMap, hSite)->IsDocumentStorage());
}
KST_API int mapSaveSiteDocumentUn(HMAP hMap, HSITE hSite, const WCHAR* localFile, const WCHAR* name, int size) {
  return KST_TRY(0, Storage(hMap, hSite), Storage(hMap, hSite)->SaveDocument(localFile, name, size));
}
KST_API int mapReadSiteDocumentUn(HMAP hMap, HSITE hSite, const WCHAR* name, WCHAR* localName, int size) {
  return KST_TRY(0, Storage(hMap, hSite), Storage(hMap, hSite)->ReadDocument(name, localName, size));
}
KST_API int mapReadSiteDocumentInfoUn(HMAP hMap, HSITE hSite, const WCHAR* name, SYSTEMTIME* time, int64_t* length) {
  // Both output pointers are part of the condition, so a null one gives 0 before the storage is
  // asked.
  return KST_TRY(0, Storage(hMap, hSite) && time && length,
                 Storage(hMap, hSite)->ReadDocumentInfo(name, time, length));
}
KST_API int mapDeleteSiteDocumentUn(HMAP hMap, HSITE hSite, const WCHAR* name) {
  return KST_TRY(0, Storage(hMap, hSite), Storage(hMap, hSite)->DeleteDocument(name));
}
KST_API int mapGetSiteDocumentNameUn(HMAP hMap, HSITE hSite, const WCHAR* name, WCHAR* buffer, int size) {
  return KST_TRY(0, Storage(hMap, hSite), Storage(hMap, hSite)->GetDocumentName(name, buffer, size));
}

}  // extern "C"
