/* Objects of a server map changed by other clients, and the documents
   (any files) kept with a server map. Maps are selected by the document
   and user-map handles (a user map's handle, or the document's own for its
   main map).

   A changed-object list (UPDATELIST) is made by the library and freed only
   by mapFreeChangedObjectList: a 16-byte head (marker 0x7F7F7F7F, count,
   action number, total action number) and 16-byte entries (object number
   in sheet 1, state, internal code, key). A count of -1 tells that the
   whole sheet changed and must be read again. State: 8 deleted, 4 new,
   else 2 when the metric changed plus 1 when the semantics changed. */
#ifndef KSTMAP_SITECHANGES_H
#define KSTMAP_SITECHANGES_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* Refreshes sheet 1 of the selected map with the objects changed since the
   action fromAction (0: the last one the map knows); limit is sent as at
   least 1000. The new list, or null when nothing changed or the map is not
   on the server. */
KST_API char* mapGetChangedObjectListAndUpdate(HMAP hMap, HSITE hSite, int limit, int extended, int fromAction);
/* Fields of a list; 0 for a null list or one without the marker. */
KST_API int mapGetChangedObjectCount(const char* list);
KST_API int mapGetChangedObjectAction(const char* list);
KST_API int mapGetChangedObjectTotalAction(const char* list);
/* Fields of entry index 1..count; 0 outside (and for every index of a
   list whose count is -1). */
KST_API int mapGetChangedObjectState(const char* list, int index);
KST_API int mapGetChangedObjectCode(const char* list, int index);
KST_API int mapGetChangedObjectKey(const char* list, int index);
/* Reads the object of entry index of sheet 1 of the selected map into
   hObj: 1 when it is marked deleted, 2 otherwise, 0 on failure. */
KST_API int mapGetChangedObject(const char* list, int index, HMAP hMap, HSITE hSite, HOBJ hObj);
/* Frees a list made by the library; anything else is ignored. */
KST_API void mapFreeChangedObjectList(char* list);

/* Documents of a server map; each gives 0 when the map has no storage. */
/* 1 when the map lies on the server, open for writing with document rights. */
KST_API int mapIsSiteDocumentStorage(HMAP hMap, HSITE hSite);
/* Uploads the local file as the document name; the server's answer. */
KST_API int mapSaveSiteDocumentUn(HMAP hMap, HSITE hSite, const WCHAR* localFile, const WCHAR* name, int size);
/* Fetches the document into a local file whose name is written to
   localName (size characters); the server's answer. */
KST_API int mapReadSiteDocumentUn(HMAP hMap, HSITE hSite, const WCHAR* name, WCHAR* localName, int size);
/* The document's modification time and length (neither may be null): 1
   when it exists. */
KST_API int mapReadSiteDocumentInfoUn(HMAP hMap, HSITE hSite, const WCHAR* name, SYSTEMTIME* time, int64_t* length);
KST_API int mapDeleteSiteDocumentUn(HMAP hMap, HSITE hSite, const WCHAR* name);
/* The name of the document's local copy: 1 when it exists, -1 when not,
   0 for a bad name. */
KST_API int mapGetSiteDocumentNameUn(HMAP hMap, HSITE hSite, const WCHAR* name, WCHAR* buffer, int size);

KST_END_DECLS

#endif
