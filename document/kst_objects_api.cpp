// The exported functions of kstmap/objects.h. Over a document: creating
// handles on its maps, reading and seeking objects, deleting by number, the
// commit parameters, the change callback and building objects from records.
// Over an object handle alone: copies, identity, reading from memory and back
// copies, commit, delete, restore, drawing order, revert and the object record.
#include "document/kst_connectpath.h"
#include "document/kst_doclist.h"
#include "document/kst_objaccess.h"
#include "kstmap/objects.h"
#include "objects/kst_objhandles.h"
#include "objects/kst_objrecord.h"
#include "platform/kst_guard.h"

using kst::Doc;
using kst::ObjectOf;

namespace {

uint32_t Key(int key) { return uint32_t(key); }
kst::TMapSelect* Select(HSELECT h) { return reinterpret_cast<kst::TMapSelect*>(h); }
kst::TPaintControl* Paint(HANDLE h) { return reinterpret_cast<kst::TPaintControl*>(h); }

char* Bytes(void* record) { return static_cast<char*>(record); }
HRSC Rsc(kst::TMapRsc* rsc) { return reinterpret_cast<HRSC>(rsc); }

}  // namespace

extern "C" {

KST_API HOBJ mapCreateObject(HMAP hMap, int sheet, int kind, int text) {
  return KST_TRY(HOBJ(0), Doc(hMap), kst::CreateObjectHandle(*Doc(hMap), sheet, kind, text));
}

// ---- reading ----

// A host's read loop calls these once per object: the document and the
// handle are looked up once each.
KST_API HOBJ mapReadObjectByNumber(HMAP hMap, HSITE hSite, HOBJ info, int sheet, int number) {
  kst::TKestrum* doc = Doc(hMap);
  kst::TObjectInfo* object = doc ? ObjectOf(info) : nullptr;
  return KST_TRY(HOBJ(0), object, kst::ReadObjectByNumber(*doc, hSite, *object, sheet, number));
}
KST_API int mapReadObjectByNumberEx(HMAP hMap, HSITE hSite, HOBJ info, int sheet, int number) {
  kst::TKestrum* doc = Doc(hMap);
  kst::TObjectInfo* object = doc ? ObjectOf(info) : nullptr;
  return KST_TRY(0, object, kst::ReadObjectByNumberEx(*doc, hSite, *object, sheet, number));
}
KST_API HOBJ mapReadObjectByKey(HMAP hMap, HSITE hSite, HOBJ info, int sheet, int key) {
  return KST_TRY(HOBJ(0), Doc(hMap) && ObjectOf(info),
                 kst::ReadObjectByKey(*Doc(hMap), hSite, *ObjectOf(info), sheet, Key(key)));
}
KST_API int mapReadObjectByKeyEx(HMAP hMap, HSITE hSite, HOBJ info, int sheet, int key) {
  return KST_TRY(0, Doc(hMap) && ObjectOf(info),
                 kst::ReadObjectByKeyEx(*Doc(hMap), hSite, *ObjectOf(info), sheet, Key(key)));
}

// ---- seeking ----

KST_API HOBJ mapSeekObject(HMAP hMap, HOBJ info, const char* sheetName, int key) {
  return KST_TRY(HOBJ(0), Doc(hMap) && ObjectOf(info) && sheetName,
                 kst::SeekObjectByListName(*Doc(hMap), *ObjectOf(info), sheetName, Key(key)));
}
KST_API HOBJ mapSeekObjectUn(HMAP hMap, HOBJ info, const WCHAR* sheetName, int key) {
  return KST_TRY(HOBJ(0), Doc(hMap) && ObjectOf(info) && sheetName,
                 kst::SeekObjectByListNameUn(*Doc(hMap), *ObjectOf(info), sheetName, Key(key)));
}
KST_API int mapSeekObjectNumber(HMAP hMap, const char* sheetName, int key) {
  return KST_TRY(0, Doc(hMap) && sheetName, kst::SeekObjectNumberByListName(*Doc(hMap), sheetName, Key(key)));
}
KST_API int mapSeekObjectNumberUn(HMAP hMap, const WCHAR* sheetName, int key) {
  return KST_TRY(0, Doc(hMap) && sheetName, kst::SeekObjectNumberByListNameUn(*Doc(hMap), sheetName, Key(key)));
}
KST_API int mapSeekObjectNumberEx(HMAP hMap, HSITE hSite, int sheet, int key) {
  return KST_TRY(0, Doc(hMap), kst::SeekObjectNumberEx(*Doc(hMap), hSite, sheet, Key(key)));
}
KST_API HOBJ mapSeekObjectInList(HMAP hMap, HSITE hSite, HOBJ info, int sheet, int key) {
  return KST_TRY(HOBJ(0), Doc(hMap) && ObjectOf(info),
                 kst::SeekObjectInList(*Doc(hMap), hSite, *ObjectOf(info), sheet, Key(key)));
}
KST_API int mapSeekObjectByGUID(HMAP hMap, HSITE hSite, HOBJ info, int sheet, const INT64TWO* guid) {
  return KST_TRY(0, Doc(hMap) && ObjectOf(info) && guid,
                 kst::SeekObjectByGUID(*Doc(hMap), hSite, *ObjectOf(info), sheet, guid));
}
KST_API int mapSeekObjectByStringGUID(HMAP hMap, HSITE hSite, HOBJ info, int sheet, const char* guid) {
  return KST_TRY(0, Doc(hMap) && ObjectOf(info) && guid,
                 kst::SeekObjectByStringGUID(*Doc(hMap), hSite, *ObjectOf(info), sheet, guid));
}

KST_API int mapTestObject(HOBJ info, HSELECT select) {
  return KST_TRY(0, ObjectOf(info) && select, kst::TestObject(*Select(select), *ObjectOf(info)));
}

KST_API void mapSetTextPlace(HMAP hMap, int mode) { KST_TRY_VOID(Doc(hMap), kst::SetTextPlace(*Doc(hMap), mode)); }
KST_API int mapGetTextPlace(HMAP hMap) { return KST_TRY(0, Doc(hMap), kst::GetTextPlace(*Doc(hMap))); }

// ---- commit parameters, delete and restore by number, change callback ----

KST_API int mapGetCommitObjectParm(HMAP hMap, COMMITOBJECTPARM* parm) {
  return KST_TRY(0, Doc(hMap) && parm, kst::GetCommitObjectParm(*Doc(hMap), *parm));
}
KST_API int mapSetCommitObjectParm(HMAP hMap, const COMMITOBJECTPARM* parm) {
  return KST_TRY(0, Doc(hMap) && parm, kst::SetCommitObjectParm(*Doc(hMap), *parm));
}
KST_API int mapDeleteObjectNumber(HMAP hMap, int sheet, int number) {
  return KST_TRY(0, Doc(hMap), kst::DeleteObjectNumber(*Doc(hMap), sheet, number));
}
KST_API int mapDeleteObjectByNumber(HMAP hMap, int sheet, int number) {
  return KST_TRY(0, Doc(hMap), kst::DeleteObjectNumber(*Doc(hMap), sheet, number));
}
KST_API int mapUndeleteObjectByNumber(HMAP hMap, HSITE hSite, int sheet, int number) {
  return KST_TRY(0, Doc(hMap), kst::UndeleteObjectByNumber(*Doc(hMap), hSite, sheet, number));
}
KST_API int mapSetChangeCallAndParm(HMAP hMap, HSITE hSite, MAPCHANGECALL call, void* parm) {
  return KST_TRY(0, Doc(hMap), kst::SetMapChangeCall(*Doc(hMap), hSite, call, parm));
}

// ---- object records ----

KST_API HOBJ mapPutObjectRecord(HMAP hMap, HSITE hSite, const char* record, int length, int flags) {
  return KST_TRY(HOBJ(0), Doc(hMap) && record, kst::PutObjectRecordOnSite(*Doc(hMap), hSite, record, length, flags));
}

// ---- searches over the document's maps ----

KST_API HOBJ mapWhatObject(HMAP hMap, HOBJ info, const DFRAME* frame, int flags, int kind) {
  return KST_TRY(HOBJ(0), Doc(hMap) && ObjectOf(info) && frame,
                 kst::WhatObject(*Doc(hMap), *ObjectOf(info), *frame, flags, kind, nullptr, nullptr));
}
KST_API HOBJ mapWhatObjectEx(HMAP hMap, HOBJ info, const DFRAME* frame, int flags, int kind, HANDLE paint) {
  return KST_TRY(HOBJ(0), Doc(hMap) && ObjectOf(info) && frame,
                 kst::WhatObject(*Doc(hMap), *ObjectOf(info), *frame, flags, kind, nullptr, Paint(paint)));
}
KST_API int mapWhatActiveObject(HMAP hMap, HOBJ info, const DFRAME* frame, int flags, int kind) {
  return KST_TRY(0, Doc(hMap) && ObjectOf(info) && frame,
                 kst::WhatActiveObject(*Doc(hMap), *ObjectOf(info), *frame, flags, kind));
}
KST_API HOBJ mapWhatObjectBySelect(HMAP hMap, HOBJ info, const DFRAME* frame, HSELECT select, int flags, int kind) {
  return KST_TRY(HOBJ(0), Doc(hMap) && ObjectOf(info) && frame && select,
                 kst::WhatObject(*Doc(hMap), *ObjectOf(info), *frame, flags, kind, Select(select), nullptr));
}
KST_API HOBJ mapWhatObjectBySelectEx(HMAP hMap, HOBJ info, const DFRAME* frame, HSELECT select, int flags,
                                     int kind, HANDLE paint) {
  return KST_TRY(HOBJ(0), Doc(hMap) && ObjectOf(info) && frame && select,
                 kst::WhatObject(*Doc(hMap), *ObjectOf(info), *frame, flags, kind, Select(select), Paint(paint)));
}
KST_API int mapSeekSelectObject(HMAP hMap, HOBJ info, HSELECT select, int flags) {
  return KST_TRY(0, Doc(hMap) && ObjectOf(info) && select,
                 kst::SeekSelectObject(*Doc(hMap), *ObjectOf(info), Select(select), flags));
}
KST_API HOBJ mapSeekViewObject(HMAP hMap, HOBJ info, HSELECT select, int flags) {
  return KST_TRY(HOBJ(0), Doc(hMap) && ObjectOf(info) && select,
                 kst::SeekViewObject(*Doc(hMap), *ObjectOf(info), Select(select), flags));
}
KST_API int mapSeekSelectObjectCount(HMAP hMap, HSELECT select) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->SeekSelectObjectCount(Select(select)));
}
KST_API int mapSeekSelectObjectCountEx(HMAP hMap, HSELECT select, int flags) {
  return KST_TRY(0, Doc(hMap) && select, Doc(hMap)->SeekSelectObjectCount(Select(select), flags));
}
KST_API int mapSeekAdjacentListEx(HMAP hMap, HOBJ info, MAPADJACENTLISTEX* list, int count, HSELECT select,
                                  double precision, int skipSingle, int all) {
  return KST_TRY(0, Doc(hMap) && ObjectOf(info) && list && count > 0 && select,
                 kst::SeekAdjacentListEx(*Doc(hMap), *ObjectOf(info), list, count, Select(select), precision,
                                         skipSingle, all));
}
KST_API int mapSeekAdjacentList(HMAP hMap, HOBJ info, MAPADJACENTLIST* list, int count, HSELECT select,
                                double precision, int skipSingle, int all) {
  return KST_TRY(0, Doc(hMap) && ObjectOf(info) && list && count > 0 && select,
                 kst::SeekAdjacentListOld(*Doc(hMap), *ObjectOf(info), list, count, Select(select), precision,
                                          skipSingle, all));
}
KST_API int mapSeekAdjacentObject(HMAP hMap, HOBJ info, HOBJ neighbour, MAPADJACENTSECTION* section,
                                  HSELECT select, double precision, int flags, int all) {
  return KST_TRY(0, Doc(hMap) && ObjectOf(info) && ObjectOf(neighbour) && section && select,
                 kst::SeekAdjacentObject(*Doc(hMap), *ObjectOf(info), *ObjectOf(neighbour), *section,
                                         Select(select), precision, flags, all));
}
KST_API int mapReadLastViewObject(HMAP hMap, HOBJ info) {
  return KST_TRY(0, Doc(hMap) && ObjectOf(info), kst::ReadLastViewObject(*Doc(hMap), *ObjectOf(info)));
}

// ---- connection paths ----

KST_API HANDLE mapCreateSeekConnectPath(HMAP hMap, HSELECT select, HOBJ source, int subject, HOBJ work,
                                        double tolerance) {
  return KST_TRY(HANDLE(0), Doc(hMap) && select && ObjectOf(source) && ObjectOf(work),
                 kst::CreateSeekConnectPath(hMap, *Select(select), *ObjectOf(source), subject, *ObjectOf(work),
                                            tolerance));
}
KST_API int mapSeekConnectPath(HANDLE finder, CONNECTPATH* path) {
  return KST_TRY(0, finder && path, kst::SeekConnectPath(finder, *path));
}
KST_API void mapFreeSeekConnectPath(HANDLE finder) { KST_TRY_VOID(finder, kst::FreeSeekConnectPath(finder)); }

// ---- handles ----

KST_API int mapClearObject(HOBJ info, int sheet, int kind) {
  return KST_TRY(0, ObjectOf(info), kst::ClearObject(*ObjectOf(info), sheet, kind));
}
KST_API HOBJ mapCreateCopyObject(HMAP hMap, HOBJ source) {
  return KST_TRY(HOBJ(0), hMap && ObjectOf(source), kst::CreateCopyHandle(*ObjectOf(source), false));
}
KST_API HOBJ mapCreateCopyObjectAsNew(HMAP hMap, HOBJ source) {
  return KST_TRY(HOBJ(0), hMap && ObjectOf(source), kst::CreateCopyHandle(*ObjectOf(source), true));
}
KST_API int mapReadCopyObject(HOBJ target, HOBJ source) {
  return KST_TRY(0, ObjectOf(target) && ObjectOf(source), kst::ReadCopyObject(*ObjectOf(target), *ObjectOf(source), -1));
}
KST_API int mapReadCopySubject(HOBJ target, HOBJ source, int subject) {
  return KST_TRY(0, ObjectOf(target) && ObjectOf(source) && subject >= 0,
                 kst::ReadCopyObject(*ObjectOf(target), *ObjectOf(source), subject));
}
KST_API int mapCopyObjectAsNew(HOBJ target, HOBJ source) {
  return KST_TRY(0, ObjectOf(target) && ObjectOf(source), kst::CopyObjectAsNew(*ObjectOf(target), *ObjectOf(source)));
}
KST_API void mapFreeObject(HOBJ info) { KST_TRY_VOID(true, kst::FreeObjectHandle(info)); }

// ---- reading from memory and back copies ----

KST_API int mapReadObjectFromMemory(HOBJ info, const char* head, const char* metric, const char* semantics,
                                    const char* graphics) {
  return KST_TRY(0, ObjectOf(info) && head && metric,
                 kst::ReadObjectFromMemory(*ObjectOf(info), head, metric, semantics, graphics));
}
KST_API int mapReadObjectCopyByNumber(HOBJ info, int number) {
  return KST_TRY(0, ObjectOf(info), kst::ReadObjectCopyByNumber(*ObjectOf(info), number));
}
KST_API int mapDeleteObjectCopyToNumber(HOBJ info, int number) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->DeleteObjectCopyToNumber(number));
}

// ---- identity ----

KST_API int mapObjectKey(HOBJ info) { return KST_TRY(0, ObjectOf(info), int(ObjectOf(info)->ObjectKey())); }
KST_API int mapSetObjectKey(HOBJ info, int key) {
  return KST_TRY(0, ObjectOf(info), kst::SetObjectKey(*ObjectOf(info), uint32_t(key)));
}
KST_API int mapObjectGUID(HOBJ info, char* buffer, int size) {
  return KST_TRY(0, ObjectOf(info) && buffer, ObjectOf(info)->ObjectGUID(buffer, size));
}
KST_API int mapGetObjectNumber(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->ObjectNumber()); }
KST_API int mapObjectNumber(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->ObjectNumber()); }
KST_API int mapClearObjectNumber(HOBJ info) { return KST_TRY(0, ObjectOf(info), kst::ClearObjectNumber(*ObjectOf(info))); }
KST_API int mapGetListNumber(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->ListNumber()); }
KST_API int mapSetObjectListNumber(HOBJ info, int sheet) {
  return KST_TRY(0, ObjectOf(info), kst::SetObjectListNumber(*ObjectOf(info), sheet));
}
KST_API const char* mapListName(HOBJ info) {
  return KST_TRY(static_cast<const char*>(""), ObjectOf(info), kst::TrimmedListName(*ObjectOf(info)));
}
KST_API int mapListNameEx(HOBJ info, char* buffer, int size) {
  return KST_TRY(0, ObjectOf(info) && buffer, kst::CopyListName(*ObjectOf(info), buffer, size));
}
KST_API int mapListNameUn(HOBJ info, WCHAR* buffer, int size) {
  return KST_TRY(0, ObjectOf(info) && buffer, kst::CopyListNameUn(*ObjectOf(info), buffer, size));
}
KST_API HRSC mapGetRscIdentByObject(HOBJ info) {
  return KST_TRY(HRSC(0), ObjectOf(info), Rsc(ObjectOf(info)->Resource()));
}
KST_API char* mapGetObjectHead(HOBJ info) { return KST_TRY_PTR(ObjectOf(info), Bytes(ObjectOf(info)->Head())); }
KST_API char* mapGetObjectMetric(HOBJ info) {
  return KST_TRY_PTR(ObjectOf(info), Bytes(ObjectOf(info)->Metric().Metric()));
}
KST_API char* mapGetObjectSemantic(HOBJ info) {
  return KST_TRY_PTR(ObjectOf(info), Bytes(ObjectOf(info)->Semantic().Address()));
}

// ---- commit ----

KST_API int mapCommit(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->Commit(1)); }
KST_API int mapCommitObject(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->Commit(1)); }
KST_API int mapCommitObjectAsNew(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->CommitAsNew()); }
KST_API int mapCommitObjectByOrder(HOBJ info) { return KST_TRY(0, ObjectOf(info), kst::CommitByOrder(*ObjectOf(info))); }
KST_API int mapCommitWithPlace(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->CommitWithPlace(1, 0)); }
KST_API int mapCommitWithPlaceForList(HOBJ info, int sheet) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->CommitWithPlace(1, sheet));
}
KST_API int mapCommitWithPlaceAsNew(HOBJ info) {
  return KST_TRY(0, ObjectOf(info), kst::CommitWithPlaceAsNew(*ObjectOf(info)));
}
KST_API int mapIsDirtyObject(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->IsDirty()); }

// ---- delete, restore, drawing order, revert ----

KST_API int mapDeleteObject(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->Delete()); }
KST_API int mapUndeleteObject(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->Undelete()); }
KST_API int mapUpdateObjectUp(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->UpdateObjectUp()); }
KST_API int mapUpdateObjectDown(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->UpdateObjectDown()); }
KST_API int mapUpdateObjectNormal(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->UpdateObjectNormal()); }
KST_API int mapObjectUpDownState(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->ObjectUpDownState()); }
KST_API int mapRevert(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->Revert()); }
KST_API int mapRevertObject(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->Revert()); }

// ---- object records ----

KST_API int mapGetObjectRecordLength(HOBJ info) {
  return KST_TRY(0, ObjectOf(info), kst::ObjectRecordLength(*ObjectOf(info)));
}
KST_API int mapGetObjectRecord(HOBJ info, char* buffer, int length) {
  return KST_TRY(0, ObjectOf(info) && buffer, kst::GetObjectRecord(*ObjectOf(info), buffer, length));
}

}  // extern "C"
