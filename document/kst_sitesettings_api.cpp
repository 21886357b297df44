// Exported functions of how a map of a document is shown and edited, and
// of the state of its storage.
#include <cstring>
#include <string>

#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_interface.h"
#include "document/kst_example.h"
#include "document/kst_site.h"
#include "kstmap/sitesettings.h"
#include "kstmap/view.h"
#include "objects/kst_objhandles.h"
#include "platform/kst_file.h"
#include "platform/kst_guard.h"
#include "platform/kst_text.h"

using kst::Doc;
using kst::TDocMap;
using kst::TKestrum;

namespace {

// Exported functions resolve a document and map handle to the map, its storage or its classifier,
// then read or change one setting there. Each of these lookups can give null, so the condition of
// KST_TRY repeats the lookup that the expression dereferences, and its first argument is the
// result for the refused case. Settings live in three places: the document's map entry, the map
// object inside it and the storage; some setters write to two of them. Layer and kind queries walk
// the classifier by codes from 1, and wide-text variants convert the result of their 8-bit
// counterparts.
kst::TMapStorage* StorageOf(HMAP hMap, HSITE hSite) {
  TDocMap* map = kst::MapOfDocument(hMap, hSite);
  return map ? map->GetStorage() : nullptr;
}
bool Open(HMAP hMap, HSITE hSite) {
  TDocMap* map = kst::MapOfDocument(hMap, hSite);
  // A map that is known but not open counts as not open, the same as no map.
  return map && map->IsOpen();
}
// The sample of a kind of the classifier in the document's view type.
int KindSample(HMAP hMap, kst::TMapRsc* rsc, HDC hdc, RECT* rect, int code, int flag) {
  TKestrum* doc = Doc(hMap);
  // Callers pass the classifier lookup straight in, so a null one ends here with 0.
  if (!doc || !rsc || !rect) return 0;
  return kst::PaintExampleObjectKind(*doc, hdc, *rect, code, rsc, mapGetViewType(hMap), nullptr, float(flag), nullptr);
}
kst::TMapRsc* SiteClassifier(HMAP hMap, HSITE hSite) {
  TDocMap* map = kst::MapOfDocument(hMap, hSite);
  return map ? map->Map().GetResource() : nullptr;
}

// The map an object handle belongs to.
kst::TMap* ObjectMap(HOBJ hObj) {
  kst::TObjectInfo* info = kst::ObjectOf(hObj);
  // Null for a handle without object data; the hide functions use this as their test.
  return info ? info->Map() : nullptr;
}

// Wide output of an 8-bit text: the characters written with the
// terminator, 0 for an empty text.
int PutWideCount(const char* text, WCHAR* buffer, int size) {
  // Size is in bytes. Refusing sizes below 2 also keeps the unsigned subtraction below from
  // wrapping. On a 0 result the buffer is left untouched, so callers must not read it.
  if (!buffer || size < 2 || !text || !text[0]) return 0;
  const std::u16string wide = kst::AnsiToUtf16(std::string_view(text, strnlen(text, 4096)));
  // Whole characters that fit beside the terminator: size 10 gives 4, so "abcdef" is cut to "abcd"
  // and 5 is returned.
  const size_t room = size_t(size) / 2 - 1;
  const size_t n = wide.size() < room ? wide.size() : room;
  std::memcpy(buffer, wide.data(), n * sizeof(char16_t));
  buffer[n] = 0;
  return static_cast<int>(n + 1);
}

int EditFlag(TDocMap& map) {
  kst::TMapStorage* storage = map.GetStorage();
  // Editing needs both sides: a storage that is active, editable and not asleep, and the edit
  // switch of the map entry. No storage gives 0.
  return storage && storage->IsActive() && storage->IsEdit() && !storage->IsSleep() && map.edit ? 1 : 0;
}

int CodeFlagByName(const WCHAR* name) {
  kst::FileHandle file(kst::OpenFile({name, kst::WideLength(name, 4095)}, kst::kAccessRead, kst::kShareReadWrite,
                                     kst::kOpenExisting));
  if (!file) return 0;
  unsigned char head[256] = {};
  size_t done = 0;
  // The last field read ends at byte 64, so a shorter file is refused before any field is used.
  if (!kst::ReadFile(file.Get(), head, sizeof head, &done) || done < 64) return 0;
  uint32_t version = 0;
  int32_t flag = 0;
  // Copied bytewise because the fields sit in a char buffer with no alignment promise; the values
  // are taken in the machine's byte order.
  std::memcpy(&version, head + 4, 4);
  // Signature and version must both match before the flag is trusted as a field; otherwise the
  // answer is 0, the same as for a file that cannot be opened.
  if (std::memcmp(head, "SITX", 4) != 0 || version != 0x00010000u) return 0;
  std::memcpy(&flag, head + 60, 4);
  return flag;
}

// Rule C: the document handle itself names the main map, 0 names none.
TDocMap* PickC(HMAP hMap, HSITE hSite) { return hSite ? kst::MapOfDocument(hMap, hSite) : nullptr; }
kst::TMapRsc* RscC(HMAP hMap, HSITE hSite) {
  TDocMap* map = PickC(hMap, hSite);
  // Stricter than Rsc below: hSite must not be 0 and the map must be open.
  return map && map->IsOpen() ? map->GetResource() : nullptr;
}
kst::TMapRsc* Rsc(HMAP hMap, HSITE hSite) {
  // Leaves an hSite of 0 to MapOfDocument and does not ask whether the map is open; some callers
  // add IsActive themselves.
  TDocMap* map = kst::MapOfDocument(hMap, hSite);
  return map ? map->GetResource() : nullptr;
}
// The internal code of the index-th kind of the layer, 0 when none.
int KindInLayer(kst::TMapRsc* rsc, int layer, int index) {
  // Codes and indexes start at 1, which frees 0 to mean "none".
  if (!rsc || index < 1) return 0;
  for (int code = 1, found = 0; code <= rsc->GetObjCount(); ++code)
    if (rsc->GetObjSegment(code) == layer && ++found == index) return code;
  return 0;
}

}  // namespace

extern "C" {

// ---- storage state ----

KST_API int mapGetSiteMode(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, StorageOf(hMap, hSite), StorageOf(hMap, hSite)->MapState());
}
KST_API int mapGetSiteCodeFlag(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, StorageOf(hMap, hSite), StorageOf(hMap, hSite)->IsDataCoded() ? 1 : 0);
}
KST_API int mapGetSiteCodeFlagByName(const WCHAR* name) { return KST_TRY(0, name, CodeFlagByName(name)); }
KST_API int mapGetSiteHidePassportFlag(HMAP hMap, HSITE hSite) {
  // Returns the bit itself, 0x80 and not 1, so callers should test for non-zero.
  return KST_TRY(0, StorageOf(hMap, hSite), StorageOf(hMap, hSite)->Rights() & 0x80);
}
KST_API int mapGetPrintFlag(HMAP hMap, HSITE hSite) {
  // The rights bit forbids, so the flag is its inverse; a map without storage may be printed.
  return KST_TRY(0, kst::MapOfDocument(hMap, hSite), !StorageOf(hMap, hSite) || !(StorageOf(hMap, hSite)->Rights() & 8) ? 1 : 0);
}
KST_API int mapGetDBMapFlag(HMAP hMap, HSITE hSite) {
  // Either the raw bit 0x4000 or, without storage, 1; only zero against non-zero is meaningful.
  return KST_TRY(0, kst::MapOfDocument(hMap, hSite), StorageOf(hMap, hSite) ? StorageOf(hMap, hSite)->Rights() & 0x4000 : 1);
}
KST_API int mapGetSiteEditFlag(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, kst::MapOfDocument(hMap, hSite), EditFlag(*kst::MapOfDocument(hMap, hSite)));
}
KST_API int mapSetSiteEditFlag(HMAP hMap, HSITE hSite, int value) {
  return KST_TRY(0, kst::MapOfDocument(hMap, hSite), [&] {
    TDocMap& map = *kst::MapOfDocument(hMap, hSite);
    // The switch is set before EditFlag is asked, so the result is the state in effect: a request
    // for 1 still returns 0 when the storage does not allow editing.
    map.edit = value ? 1 : 0;
    map.Map().SetEdit(value);
    return EditFlag(map);
  }());
}
KST_API int mapGetSiteChangeEditFlag(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, kst::MapOfDocument(hMap, hSite), [&] {
    kst::TMapStorage* storage = StorageOf(hMap, hSite);
    // Leaves out the map's own switch and so tells whether editing could be turned on. Unlike
    // EditFlag, a missing storage counts as yes.
    return !storage || (storage->IsActive() && storage->IsEdit() && !storage->IsSleep()) ? 1 : 0;
  }());
}
KST_API int mapGetSiteScale(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, Open(hMap, hSite), StorageOf(hMap, hSite)->Scale());
}
KST_API int mapSetSiteScale(HMAP hMap, HSITE hSite, int scale) {
  // Scale with an argument sets and without one reads; values below 1 never reach the storage.
  return KST_TRY(0, scale >= 1 && Open(hMap, hSite), StorageOf(hMap, hSite)->Scale(scale));
}
KST_API int mapGetSiteType(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, Open(hMap, hSite), StorageOf(hMap, hSite)->MapType());
}
KST_API int mapIsSiteGeoSupported(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, kst::MapOfDocument(hMap, hSite), kst::MapOfDocument(hMap, hSite)->IsGeo());
}
KST_API int mapSetAutoObjectGUID(HMAP hMap, HSITE hSite, int flag) {
  return KST_TRY(0, kst::MapOfDocument(hMap, hSite), kst::MapOfDocument(hMap, hSite)->Map().SetAutoObjectGUID(flag));
}
KST_API int mapGetAutoObjectGUID(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, StorageOf(hMap, hSite), StorageOf(hMap, hSite)->GetAutoObjectGUID());
}

// ---- display settings ----

KST_API int mapGetSiteViewFlag(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, kst::MapOfDocument(hMap, hSite), kst::MapOfDocument(hMap, hSite)->visible);
}
KST_API int mapSetSiteViewFlag(HMAP hMap, HSITE hSite, int value) {
  // The assignment is also the result, so the caller gets the value as the field holds it.
  return KST_TRY(0, kst::MapOfDocument(hMap, hSite), kst::MapOfDocument(hMap, hSite)->visible = value);
}
KST_API int mapGetScalingToLevelFlag(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, kst::MapOfDocument(hMap, hSite), kst::MapOfDocument(hMap, hSite)->Map().IsScalingToLevel());
}
KST_API int mapSetScalingToLevelFlag(HMAP hMap, HSITE hSite, int value) {
  // The setter's own result is not used; the comma expression returns the requested value.
  return KST_TRY(0, kst::MapOfDocument(hMap, hSite), (kst::MapOfDocument(hMap, hSite)->Map().SetScalingToLevel(value), value));
}
KST_API int mapGetSiteBackLightText(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, kst::MapOfDocument(hMap, hSite), kst::MapOfDocument(hMap, hSite)->Map().GetBackLightText());
}
KST_API int mapSetSiteBackLightText(HMAP hMap, HSITE hSite, int value) {
  return KST_TRY(0, kst::MapOfDocument(hMap, hSite), (kst::MapOfDocument(hMap, hSite)->Map().SetBackLightText(value), value));
}
KST_API int mapGetSiteTransparent(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, kst::MapOfDocument(hMap, hSite), kst::MapOfDocument(hMap, hSite)->Map().GetTransparent());
}
KST_API int mapSetSiteTransparent(HMAP hMap, HSITE hSite, int value) {
  // Here the setter's result is returned, which need not equal the requested value.
  return KST_TRY(0, kst::MapOfDocument(hMap, hSite), kst::MapOfDocument(hMap, hSite)->Map().SetTransparent(value));
}
KST_API int mapGetSiteInquiryFlag(HMAP hMap, HSITE hSite) {
  // The -1 makes MapInquiry a query that changes nothing.
  return KST_TRY(0, Doc(hMap), Doc(hMap)->MapInquiry(Doc(hMap)->siteList.ItemNumber(hSite), -1));
}
KST_API int mapSetSiteInquiryFlag(HMAP hMap, HSITE hSite, int value) {
  return KST_TRY(0, Doc(hMap), [&] {
    TKestrum& doc = *Doc(hMap);
    const int number = doc.siteList.ItemNumber(hSite);
    // Since a negative value means "query" to MapInquiry, it is not passed on; it changes nothing
    // and is returned as it came.
    if (value >= 0) {
      doc.MapInquiry(number, value);
      // The flag is kept by the document and by the map, so both are updated together.
      doc.GetMap(number)->Map().SetInquiry(value);
    }
    return value;
  }());
}
KST_API int mapSetSiteViewOrder(HMAP hMap, int number, int flag) {
  // The flag is reduced to 0 or 1 because -1 is the query form used by the getter below. Failure
  // is -1, as 0 may be a valid place.
  return KST_TRY(-1, Doc(hMap) && number > 0, Doc(hMap)->MapViewOrder(number, flag ? 1 : 0));
}
KST_API int mapGetSiteViewOrder(HMAP hMap, int number) {
  return KST_TRY(0, Doc(hMap) && number > 0, [&] {
    const int place = Doc(hMap)->MapViewOrder(number, -1);
    // A negative place is reported as 0, the same as for a refused call.
    return place < 0 ? 0 : place;
  }());
}
KST_API int mapChangeOrderSiteShow(HMAP hMap, int from, int to) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->siteList.ChangeOrder(from, to));
}
KST_API int mapGetSiteRangeScaleVisible(HMAP hMap, int number, int* bottom, int* top) {
  // Number 0 is accepted here, unlike in the view order functions.
  return KST_TRY(0, Doc(hMap) && bottom && top && number >= 0 && Doc(hMap)->GetMap(number), [&] {
    TDocMap& map = *Doc(hMap)->GetMap(number);
    *bottom = static_cast<int>(map.scaleLow);
    *top = static_cast<int>(map.scaleHigh);
    return 1;
  }());
}
KST_API int mapSetSiteRangeScaleVisible(HMAP hMap, int number, int bottom, int top) {
  // Both bounds are checked non-negative before they are stored unsigned; equal bounds are
  // allowed.
  return KST_TRY(0, Doc(hMap) && number >= 0 && Doc(hMap)->GetMap(number) && bottom >= 0 && bottom <= top, [&] {
    TDocMap& map = *Doc(hMap)->GetMap(number);
    map.scaleLow = static_cast<uint32_t>(bottom);
    map.scaleHigh = static_cast<uint32_t>(top);
    return 1;
  }());
}
KST_API int mapHideSiteObject(HOBJ hObj) {
  return KST_TRY(0, ObjectMap(hObj), [&] {
    kst::TObjectInfo* info = kst::ObjectOf(hObj);
    // The object is named by its number together with its list number.
    info->Map()->HideObject(info->ObjectNumber(), info->ListNumber());
    return 1;
  }());
}
// The handle only serves to find the map; UnhideObject takes no object, so it need not be the
// handle that was hidden.
KST_API void mapUnhideSiteObject(HOBJ hObj) { KST_TRY_VOID(ObjectMap(hObj), ObjectMap(hObj)->UnhideObject()); }
KST_API void mapClearHideSiteObject(HMAP hMap, HSITE hSite) {
  KST_TRY_VOID(kst::MapOfDocument(hMap, hSite), kst::MapOfDocument(hMap, hSite)->Map().UnhideObject());
}
KST_API int mapGetHideSiteObject(HMAP hMap, HSITE hSite, int* number, int* sheet) {
  return KST_TRY(0, kst::MapOfDocument(hMap, hSite), [&] {
    kst::TMap& map = kst::MapOfDocument(hMap, hSite)->Map();
    // Either output may be null when the caller wants just the other.
    if (number) *number = map.GetHideObjectNumber();
    if (sheet) *sheet = map.GetHideObjectList();
    return 1;
  }());
}

// ---- layers and object kinds ----

KST_API int mapGetSiteLayerCount(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, RscC(hMap, hSite), RscC(hMap, hSite)->GetSegCount());
}
KST_API const char* mapGetSiteLayerName(HMAP hMap, HSITE hSite, int layer) {
  return KST_TRY(static_cast<const char*>(""), RscC(hMap, hSite), [&] {
    const char* name = RscC(hMap, hSite)->GetSegName(layer);
    // Callers always get a string, so an unnamed layer and a refused call both read as empty.
    return name ? name : "";
  }());
}
KST_API int mapGetSiteLayerNameUn(HMAP hMap, HSITE hSite, int layer, WCHAR* buffer, int size) {
  // An empty name gives 0 and leaves the buffer unwritten.
  return KST_TRY(0, buffer && size >= 2 && RscC(hMap, hSite),
                 PutWideCount(mapGetSiteLayerName(hMap, hSite, layer), buffer, size));
}
KST_API int mapSiteRscObjectCount(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, Rsc(hMap, hSite), Rsc(hMap, hSite)->GetObjCount());
}
KST_API int mapSiteRscObjectCountInLayer(HMAP hMap, HSITE hSite, int layer) {
  return KST_TRY(0, Rsc(hMap, hSite) && Rsc(hMap, hSite)->IsActive(), [&] {
    kst::TMapRsc* rsc = Rsc(hMap, hSite);
    int count = 0;
    // The comparison adds 1 for each kind of the layer and 0 for the others.
    for (int code = 1; code <= rsc->GetObjCount(); ++code) count += rsc->GetObjSegment(code) == layer;
    return count;
  }());
}
KST_API const char* mapSiteRscObjectNameInLayer(HMAP hMap, HSITE hSite, int layer, int index) {
  // The index is resolved once for the test and again for the name, each time by a walk over the
  // kinds, so listing a large layer this way grows costly.
  return KST_TRY(static_cast<const char*>(""), KindInLayer(Rsc(hMap, hSite), layer, index), [&] {
    const char* name = Rsc(hMap, hSite)->GetObjName(KindInLayer(Rsc(hMap, hSite), layer, index));
    return name ? name : "";
  }());
}
KST_API int mapSiteRscObjectNameInLayerUn(HMAP hMap, HSITE hSite, int layer, int index, WCHAR* buffer, int size) {
  return KST_TRY(0, buffer && size >= 2,
                 PutWideCount(mapSiteRscObjectNameInLayer(hMap, hSite, layer, index), buffer, size));
}
KST_API int mapSiteRscObjectExcodeInLayer(HMAP hMap, HSITE hSite, int layer, int index) {
  return KST_TRY(0, KindInLayer(Rsc(hMap, hSite), layer, index),
                 Rsc(hMap, hSite)->GetObjExcode(KindInLayer(Rsc(hMap, hSite), layer, index)));
}
KST_API int mapSiteRscObjectLocalInLayer(HMAP hMap, HSITE hSite, int layer, int index) {
  return KST_TRY(0, Rsc(hMap, hSite) && Rsc(hMap, hSite)->IsActive() && KindInLayer(Rsc(hMap, hSite), layer, index),
                 Rsc(hMap, hSite)->GetObjLocal(KindInLayer(Rsc(hMap, hSite), layer, index)));
}
KST_API int mapSiteRscObjectCodeInLayer(HMAP hMap, HSITE hSite, int layer, int index) {
  return KST_TRY(0, Rsc(hMap, hSite) && Rsc(hMap, hSite)->IsActive(), KindInLayer(Rsc(hMap, hSite), layer, index));
}
KST_API int mapSiteRscObjectCode(HMAP hMap, HSITE hSite, int code, int local) {
  // The marginal template's direction line relies on a result of 0 to see that the classifier
  // lacks a code for that local.
  return KST_TRY(0, RscC(hMap, hSite) && RscC(hMap, hSite)->IsActive(),
                 RscC(hMap, hSite)->GetObjIncode(static_cast<uint32_t>(code), local));
}

KST_API int mapPaintExampleSiteObject(HMAP hMap, HSITE hSite, HDC hdc, RECT* rect, int code) {
  return KST_TRY(0, rect, KindSample(hMap, SiteClassifier(hMap, hSite), hdc, rect, code, 0));
}
KST_API int mapPaintExampleSiteObjectEx(HMAP hMap, HSITE hSite, HDC hdc, RECT* rect, int code, int flag) {
  return KST_TRY(0, rect, KindSample(hMap, SiteClassifier(hMap, hSite), hdc, rect, code, flag));
}
KST_API int mapPaintExampleRscObject(HMAP hMap, HRSC rsc, HDC hdc, RECT* rect, int code) {
  // The classifier comes from its own handle, but the document is still needed for the view type.
  return KST_TRY(0, rect && rsc, KindSample(hMap, kst::RscOfHandle(rsc), hdc, rect, code, 0));
}

}  // extern "C"
