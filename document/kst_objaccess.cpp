// Object reading, seeking and deleting on the maps of a document.
#include "document/kst_objaccess.h"

#include "document/kst_docinfo.h"
#include "document/kst_doclist.h"
#include "objects/kst_objhandles.h"
#include "objects/kst_objrecord.h"
#include "objects/kst_semvalue.h"

namespace kst {

namespace {

// Loads an object already found; the handle, or null.
HOBJ Load(TObjectInfo& info, TMap* map, int sheet, int number) {
  if (number <= 0) return 0;
  return info.Object(map, sheet, number) ? HandleOf(&info) : 0;
}

TObjectInfo* ReadNumber(TKestrum& doc, HSITE site, TObjectInfo& info, int sheet, int number) {
  if (number == 0) return nullptr;
  TMap* map = SiteMap(doc, site);
  if (!map) return nullptr;
  MAPOBJDESC address{map, sheet, number};
  return info.Object(&address);
}

TObjectInfo* ReadKey(TKestrum& doc, HSITE site, TObjectInfo& info, int sheet, uint32_t key) {
  if (key == 0) return nullptr;
  TMap* map = SiteMap(doc, site);
  if (!map) return nullptr;
  const int number = map->SeekObjectInList(sheet, key, 0x10);
  if (number <= 0) return nullptr;
  return info.Object(map, sheet, number);
}

}  // namespace

TMap* SiteMap(TKestrum& doc, HSITE site) {
  TDocMap* map = MapOfDocument(doc, site);
  return map ? &map->Map() : nullptr;
}

HOBJ CreateObjectHandle(TKestrum& doc, int sheet, int kind, int text) {
  auto info = std::make_unique<TObjectInfo>();
  if (!info->CreateObject(&doc.mainMap.Map(), sheet, kind, text)) return 0;
  return ListObjectHandle(std::move(info));
}

HOBJ ReadObjectByNumber(TKestrum& doc, HSITE site, TObjectInfo& info, int sheet, int number) {
  return ReadResult(ReadNumber(doc, site, info, sheet, number), info);
}

int ReadObjectByNumberEx(TKestrum& doc, HSITE site, TObjectInfo& info, int sheet, int number) {
  return ReadResultEx(ReadNumber(doc, site, info, sheet, number), info);
}

HOBJ ReadObjectByKey(TKestrum& doc, HSITE site, TObjectInfo& info, int sheet, uint32_t key) {
  return ReadResult(ReadKey(doc, site, info, sheet, key), info);
}

int ReadObjectByKeyEx(TKestrum& doc, HSITE site, TObjectInfo& info, int sheet, uint32_t key) {
  return ReadResultEx(ReadKey(doc, site, info, sheet, key), info);
}

int SeekObjectNumberEx(TKestrum& doc, HSITE site, int sheet, uint32_t key) {
  if (sheet == 0 || key == 0) return 0;
  TMap* map = SiteMap(doc, site);
  return map ? map->SeekObjectInList(sheet, key, 0x10) : 0;
}

HOBJ SeekObjectInList(TKestrum& doc, HSITE site, TObjectInfo& info, int sheet, uint32_t key) {
  if (sheet == 0 || key == 0) return 0;
  TMap* map = SiteMap(doc, site);
  return map ? Load(info, map, sheet, map->SeekObjectInList(sheet, key, 0)) : 0;
}

HOBJ SeekObjectByListName(TKestrum& doc, TObjectInfo& info, const char* name, uint32_t key) {
  return SeekObjectInList(doc, 0, info, docinfo::ListNumberByNameAnsi(doc, name), key);
}

HOBJ SeekObjectByListNameUn(TKestrum& doc, TObjectInfo& info, const char16_t* name, uint32_t key) {
  return SeekObjectInList(doc, 0, info, docinfo::ListNumberByName(doc, name), key);
}

int SeekObjectNumberByListName(TKestrum& doc, const char* name, uint32_t key) {
  return SeekObjectNumberEx(doc, 0, docinfo::ListNumberByNameAnsi(doc, name), key);
}

int SeekObjectNumberByListNameUn(TKestrum& doc, const char16_t* name, uint32_t key) {
  return SeekObjectNumberEx(doc, 0, docinfo::ListNumberByName(doc, name), key);
}

int SeekObjectByGUID(TKestrum& doc, HSITE site, TObjectInfo& info, int sheet, const void* guid) {
  TMap* map = SiteMap(doc, site);
  if (!map || !guid) return 0;
  const int number = map->SeekObjectByGUID(sheet, guid);
  return Load(info, map, sheet, number) ? number : 0;
}

int SeekObjectByStringGUID(TKestrum& doc, HSITE site, TObjectInfo& info, int sheet, const char* text) {
  unsigned char guid[16];
  if (!StringToGUID(text, guid)) return 0;
  return SeekObjectByGUID(doc, site, info, sheet, guid);
}

int DeleteObjectNumber(TKestrum& doc, int sheet, int number) {
  if (sheet <= 0 || number <= 0) return 0;
  return doc.mainMap.Map().DeleteObject(number, sheet);
}

int UndeleteObjectByNumber(TKestrum& doc, HSITE site, int sheet, int number) {
  if (sheet <= 0 || number <= 0 || !doc.mainMap.Map().IsOpenList(sheet)) return 0;
  TObjectInfo info;
  if (!ReadNumber(doc, site, info, sheet, number)) return 0;
  return info.Undelete();
}

int GetCommitObjectParm(TKestrum& doc, COMMITOBJECTPARM& parm) {
  doc.GetCommitObjectParm(&parm);
  return 1;
}

int SetCommitObjectParm(TKestrum& doc, const COMMITOBJECTPARM& parm) {
  doc.SetCommitObjectParm(&parm);
  return 1;
}

int SetMapChangeCall(TKestrum& doc, HSITE site, int32_t (*call)(void*, void*), void* parm) {
  TMap* map = SiteMap(doc, site);
  return map ? map->SetChangeCall(call, parm) : 0;
}

int SetTextPlace(TKestrum& doc, int mode) { return doc.textPlace = mode; }

int TestObject(TMapSelect& select, TObjectInfo& info) {
  if (!info.Head()) return 0;
  return select.CheckObject(*info.Head(), info.ObjectNumber(), info.ListNumber()) ? 1 : 0;
}

HOBJ PutObjectRecordOnSite(TKestrum& doc, HSITE site, const char* record, int length, int flags) {
  return PutObjectRecord(SiteMap(doc, site), record, length, flags);
}

}  // namespace kst
