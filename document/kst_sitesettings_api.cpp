// Exported functions of how a map of a document is shown and edited, and
// of the state of its storage.
#include <cstring>
#include <string>

#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "document/kst_site.h"
#include "kstmap/sitesettings.h"
#include "objects/kst_objhandles.h"
#include "platform/kst_file.h"
#include "platform/kst_guard.h"
#include "platform/kst_text.h"

using kst::Doc;
using kst::TDocMap;
using kst::TKestrum;

namespace {

TDocMap* Pick(HMAP hMap, HSITE hSite) {
  TKestrum* doc = Doc(hMap);
  return doc ? kst::MapOfDocument(*doc, hSite) : nullptr;
}
kst::TMapStorage* StorageOf(HMAP hMap, HSITE hSite) {
  TDocMap* map = Pick(hMap, hSite);
  return map ? map->GetStorage() : nullptr;
}
bool Open(HMAP hMap, HSITE hSite) {
  TDocMap* map = Pick(hMap, hSite);
  return map && map->IsOpen();
}
// The map an object handle belongs to.
kst::TMap* ObjectMap(HOBJ hObj) {
  kst::TObjectInfo* info = kst::ObjectOf(hObj);
  return info ? info->Map() : nullptr;
}

int EditFlag(TDocMap& map) {
  kst::TMapStorage* storage = map.GetStorage();
  return storage && storage->IsActive() && storage->IsEdit() && !storage->IsSleep() && map.edit ? 1 : 0;
}

int CodeFlagByName(const WCHAR* name) {
  kst::FileHandle file(kst::OpenFile({name, kst::WideLength(name, 4095)}, kst::kAccessRead, kst::kShareReadWrite,
                                     kst::kOpenExisting));
  if (!file) return 0;
  unsigned char head[256] = {};
  size_t done = 0;
  if (!kst::ReadFile(file.Get(), head, sizeof head, &done) || done < 64) return 0;
  uint32_t version = 0;
  int32_t flag = 0;
  std::memcpy(&version, head + 4, 4);
  if (std::memcmp(head, "SITX", 4) != 0 || version != 0x00010000u) return 0;
  std::memcpy(&flag, head + 60, 4);
  return flag;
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
  return KST_TRY(0, StorageOf(hMap, hSite), StorageOf(hMap, hSite)->Rights() & 0x80);
}
KST_API int mapGetPrintFlag(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, Pick(hMap, hSite), !StorageOf(hMap, hSite) || !(StorageOf(hMap, hSite)->Rights() & 8) ? 1 : 0);
}
KST_API int mapGetDBMapFlag(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, Pick(hMap, hSite), StorageOf(hMap, hSite) ? StorageOf(hMap, hSite)->Rights() & 0x4000 : 1);
}
KST_API int mapGetSiteEditFlag(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, Pick(hMap, hSite), EditFlag(*Pick(hMap, hSite)));
}
KST_API int mapSetSiteEditFlag(HMAP hMap, HSITE hSite, int value) {
  return KST_TRY(0, Pick(hMap, hSite), [&] {
    TDocMap& map = *Pick(hMap, hSite);
    map.edit = value ? 1 : 0;
    map.Map().SetEdit(value);
    return EditFlag(map);
  }());
}
KST_API int mapGetSiteChangeEditFlag(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, Pick(hMap, hSite), [&] {
    kst::TMapStorage* storage = StorageOf(hMap, hSite);
    return !storage || (storage->IsActive() && storage->IsEdit() && !storage->IsSleep()) ? 1 : 0;
  }());
}
KST_API int mapGetSiteScale(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, Open(hMap, hSite), StorageOf(hMap, hSite)->Scale());
}
KST_API int mapSetSiteScale(HMAP hMap, HSITE hSite, int scale) {
  return KST_TRY(0, scale >= 1 && Open(hMap, hSite), StorageOf(hMap, hSite)->Scale(scale));
}
KST_API int mapGetSiteType(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, Open(hMap, hSite), StorageOf(hMap, hSite)->MapType());
}
KST_API int mapIsSiteGeoSupported(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, Pick(hMap, hSite), Pick(hMap, hSite)->IsGeo());
}
KST_API int mapSetAutoObjectGUID(HMAP hMap, HSITE hSite, int flag) {
  return KST_TRY(0, Pick(hMap, hSite), Pick(hMap, hSite)->Map().SetAutoObjectGUID(flag));
}
KST_API int mapGetAutoObjectGUID(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, StorageOf(hMap, hSite), StorageOf(hMap, hSite)->GetAutoObjectGUID());
}

// ---- display settings ----

KST_API int mapGetSiteViewFlag(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, Pick(hMap, hSite), Pick(hMap, hSite)->visible);
}
KST_API int mapSetSiteViewFlag(HMAP hMap, HSITE hSite, int value) {
  return KST_TRY(0, Pick(hMap, hSite), Pick(hMap, hSite)->visible = value);
}
KST_API int mapGetScalingToLevelFlag(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, Pick(hMap, hSite), Pick(hMap, hSite)->Map().IsScalingToLevel());
}
KST_API int mapSetScalingToLevelFlag(HMAP hMap, HSITE hSite, int value) {
  return KST_TRY(0, Pick(hMap, hSite), (Pick(hMap, hSite)->Map().SetScalingToLevel(value), value));
}
KST_API int mapGetSiteBackLightText(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, Pick(hMap, hSite), Pick(hMap, hSite)->Map().GetBackLightText());
}
KST_API int mapSetSiteBackLightText(HMAP hMap, HSITE hSite, int value) {
  return KST_TRY(0, Pick(hMap, hSite), (Pick(hMap, hSite)->Map().SetBackLightText(value), value));
}
KST_API int mapGetSiteTransparent(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, Pick(hMap, hSite), Pick(hMap, hSite)->Map().GetTransparent());
}
KST_API int mapSetSiteTransparent(HMAP hMap, HSITE hSite, int value) {
  return KST_TRY(0, Pick(hMap, hSite), Pick(hMap, hSite)->Map().SetTransparent(value));
}
KST_API int mapGetSiteInquiryFlag(HMAP hMap, HSITE hSite) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->MapInquiry(Doc(hMap)->siteList.ItemNumber(hSite), -1));
}
KST_API int mapSetSiteInquiryFlag(HMAP hMap, HSITE hSite, int value) {
  return KST_TRY(0, Doc(hMap), [&] {
    TKestrum& doc = *Doc(hMap);
    const int number = doc.siteList.ItemNumber(hSite);
    if (value >= 0) {
      doc.MapInquiry(number, value);
      doc.GetMap(number)->Map().SetInquiry(value);
    }
    return value;
  }());
}
KST_API int mapSetSiteViewOrder(HMAP hMap, int number, int flag) {
  return KST_TRY(-1, Doc(hMap) && number > 0, Doc(hMap)->MapViewOrder(number, flag ? 1 : 0));
}
KST_API int mapGetSiteViewOrder(HMAP hMap, int number) {
  return KST_TRY(0, Doc(hMap) && number > 0, [&] {
    const int place = Doc(hMap)->MapViewOrder(number, -1);
    return place < 0 ? 0 : place;
  }());
}
KST_API int mapChangeOrderSiteShow(HMAP hMap, int from, int to) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->siteList.ChangeOrder(from, to));
}
KST_API int mapGetSiteRangeScaleVisible(HMAP hMap, int number, int* bottom, int* top) {
  return KST_TRY(0, Doc(hMap) && bottom && top && number >= 0 && Doc(hMap)->GetMap(number), [&] {
    TDocMap& map = *Doc(hMap)->GetMap(number);
    *bottom = static_cast<int>(map.scaleLow);
    *top = static_cast<int>(map.scaleHigh);
    return 1;
  }());
}
KST_API int mapSetSiteRangeScaleVisible(HMAP hMap, int number, int bottom, int top) {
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
    info->Map()->HideObject(info->ObjectNumber(), info->ListNumber());
    return 1;
  }());
}
KST_API void mapUnhideSiteObject(HOBJ hObj) { KST_TRY_VOID(ObjectMap(hObj), ObjectMap(hObj)->UnhideObject()); }
KST_API void mapClearHideSiteObject(HMAP hMap, HSITE hSite) {
  KST_TRY_VOID(Pick(hMap, hSite), Pick(hMap, hSite)->Map().UnhideObject());
}
KST_API int mapGetHideSiteObject(HMAP hMap, HSITE hSite, int* number, int* sheet) {
  return KST_TRY(0, Pick(hMap, hSite), [&] {
    kst::TMap& map = Pick(hMap, hSite)->Map();
    if (number) *number = map.GetHideObjectNumber();
    if (sheet) *sheet = map.GetHideObjectList();
    return 1;
  }());
}

}  // extern "C"
