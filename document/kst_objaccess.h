// The document's side of the object C interface: handles created on a map
// of the document, objects read and sought by number, key, GUID or sheet
// name, deletion by number, the commit parameters and the change callback.
// Results follow the object interface: 0 or null on failure; readers that
// return a handle give the value 1 for an object marked deleted.
#ifndef KST_DOCUMENT_OBJACCESS_H
#define KST_DOCUMENT_OBJACCESS_H

#include "document/kst_kestrum.h"
#include "kstdefs.h"
#include "objects/kst_objinfo.h"
#include "select/kst_mapselect.h"

namespace kst {

// The map named by a document and user-map handle (mapGetMap), or null.
TMap* SiteMap(TKestrum& doc, HSITE site);
// mapCreateObject: a listed handle with an empty object on the main map.
HOBJ CreateObjectHandle(TKestrum& doc, int sheet, int kind, int text);
// mapReadObjectByNumber(Ex) and mapReadObjectByKey(Ex).
HOBJ ReadObjectByNumber(TKestrum& doc, HSITE site, TObjectInfo& info, int sheet, int number);
int ReadObjectByNumberEx(TKestrum& doc, HSITE site, TObjectInfo& info, int sheet, int number);
HOBJ ReadObjectByKey(TKestrum& doc, HSITE site, TObjectInfo& info, int sheet, uint32_t key);
int ReadObjectByKeyEx(TKestrum& doc, HSITE site, TObjectInfo& info, int sheet, uint32_t key);
// mapSeekObjectNumberEx: deleted objects included; 0 for sheet or key 0.
int SeekObjectNumberEx(TKestrum& doc, HSITE site, int sheet, uint32_t key);
// mapSeekObjectInList: the live object loaded; the handle, or null.
HOBJ SeekObjectInList(TKestrum& doc, HSITE site, TObjectInfo& info, int sheet, uint32_t key);
// mapSeekObject(Un): the live object with the key in the main map's sheet
// of that name.
HOBJ SeekObjectByListName(TKestrum& doc, TObjectInfo& info, const char* name, uint32_t key);
HOBJ SeekObjectByListNameUn(TKestrum& doc, TObjectInfo& info, const char16_t* name, uint32_t key);
// mapSeekObjectNumber(Un): deleted objects included.
int SeekObjectNumberByListName(TKestrum& doc, const char* name, uint32_t key);
int SeekObjectNumberByListNameUn(TKestrum& doc, const char16_t* name, uint32_t key);
// mapSeekObjectByGUID (16 bytes) and mapSeekObjectByStringGUID (32
// hexadecimal digits, as mapObjectGUID writes them): the number of the
// object loaded, 0 when none.
int SeekObjectByGUID(TKestrum& doc, HSITE site, TObjectInfo& info, int sheet, const void* guid);
int SeekObjectByStringGUID(TKestrum& doc, HSITE site, TObjectInfo& info, int sheet, const char* text);
// mapDeleteObjectNumber: 0 unless both numbers are positive.
int DeleteObjectNumber(TKestrum& doc, int sheet, int number);
// mapUndeleteObjectByNumber: the restore's result, 0 when nothing was read.
int UndeleteObjectByNumber(TKestrum& doc, HSITE site, int sheet, int number);
// mapGetCommitObjectParm / mapSetCommitObjectParm: 1.
int GetCommitObjectParm(TKestrum& doc, COMMITOBJECTPARM& parm);
int SetCommitObjectParm(TKestrum& doc, const COMMITOBJECTPARM& parm);
// mapSetChangeCallAndParm: 1, or 0 when there is no such map.
int SetMapChangeCall(TKestrum& doc, HSITE site, int32_t (*call)(void*, void*), void* parm);
// mapSetTextPlace / mapGetTextPlace: the text-place mode that the hit
// test passes on to the labels' hit test; the setter returns the mode.
int SetTextPlace(TKestrum& doc, int mode);
inline int GetTextPlace(const TKestrum& doc) { return doc.textPlace; }
// mapTestObject: 1 when the handle's object passes the search context.
int TestObject(TMapSelect& select, TObjectInfo& info);
// mapPutObjectRecord on the map of the document and user-map handle.
HOBJ PutObjectRecordOnSite(TKestrum& doc, HSITE site, const char* record, int length, int flags);

// ---- searches over the document's maps (kst_objsearch.cpp) ----
// The place searches: the handle, or null (Active: 1 or 0). Paint context
// null or the document's own; any other gives null.
HOBJ WhatObject(TKestrum& doc, TObjectInfo& info, const DFRAME& frame, int flags, int kind, TMapSelect* select,
                TPaintControl* paint);
int WhatActiveObject(TKestrum& doc, TObjectInfo& info, const DFRAME& frame, int flags, int kind);
// mapSeekSelectObject (1 or 0) and mapSeekViewObject (the handle or null).
int SeekSelectObject(TKestrum& doc, TObjectInfo& info, TMapSelect* select, int flags);
HOBJ SeekViewObject(TKestrum& doc, TObjectInfo& info, TMapSelect* select, int flags);
// The adjacency searches on the map of the handle's object.
int SeekAdjacentListEx(TKestrum& doc, TObjectInfo& info, MAPADJACENTLISTEX* list, int count, TMapSelect* select,
                       double precision, int skipSingle, int all);
int SeekAdjacentListOld(TKestrum& doc, TObjectInfo& info, MAPADJACENTLIST* list, int count, TMapSelect* select,
                        double precision, int skipSingle, int all);
int SeekAdjacentObject(TKestrum& doc, TObjectInfo& info, TObjectInfo& neighbour, MAPADJACENTSECTION& section,
                       TMapSelect* select, double precision, int flags, int all);
// mapReadLastViewObject: 1 when the last drawn object was read, else 0.
int ReadLastViewObject(TKestrum& doc, TObjectInfo& info);

}  // namespace kst

#endif
