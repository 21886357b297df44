/* Object handles: creating, copying and freeing them, reading objects into
   them by number, key, GUID and sheet name, seeking, their identity, commit,
   deletion and restore, and the flat object record.
   A handle (HOBJ) is created by the library and lives until mapFreeObject;
   every function answers its failure result (0, null, an empty string) for
   a null, freed or foreign handle, and stores no error code of its own.
   Sheets and objects count from 1 (object number 0: not yet in the map),
   subobjects from 0. Readers that return a handle return the value 1 in
   its place when the object read is marked deleted (the handle holds it
   all the same). 8-bit texts are in the ANSI code page; buffer sizes are in
   bytes. */
#ifndef KSTMAP_OBJECTS_H
#define KSTMAP_OBJECTS_H

#include "../kstdefs.h"
#include "adjacent.h"
#include "parms.h"

KST_BEGIN_DECLS

/* A GUID as two 64-bit halves. */
typedef struct INT64TWO {
  int64_t First;
  int64_t Second;
} INT64TWO;

/* The host's change callback of a map: parameter, change notice. */
typedef int32_t (*MAPCHANGECALL)(void* parm, void* notice);

/* ---- handles ---- */
/* A handle with an empty object on the document's main map: sheet (out of
   range: 1), metric kind (0x7FFC7FFC double 2D, ...), text flag (1: the
   metric carries label texts). Null on failure. */
KST_API HOBJ mapCreateObject(HMAP hMap, int sheet, int kind, int text);
/* A new empty object on the handle's map (text flag 0); non-zero on success. */
KST_API int mapClearObject(HOBJ info, int sheet, int kind);
/* A new handle holding a copy of the whole source object, with its map,
   sheet and number; AsNew: number and key 0, so that a commit appends it. */
KST_API HOBJ mapCreateCopyObject(HMAP hMap, HOBJ source);
KST_API HOBJ mapCreateCopyObjectAsNew(HMAP hMap, HOBJ source);
/* Copies the whole source object (Subject: only that subobject; 0 is the
   main contour) into the target; 1, or 0. */
KST_API int mapReadCopyObject(HOBJ target, HOBJ source);
KST_API int mapReadCopySubject(HOBJ target, HOBJ source, int subject);
/* As mapReadCopyObject, then number and key 0. */
KST_API int mapCopyObjectAsNew(HOBJ target, HOBJ source);
/* Destroys the handle; nothing for null or an unknown value. */
KST_API void mapFreeObject(HOBJ info);

/* ---- reading ---- */
/* Loads object (number) of the sheet of the map named by hMap and hSite
   (0 or hMap: the main map). The handle, 1 for an object marked deleted,
   null on failure (number 0, no such map or object). Ex: 0, 1 deleted, 2. */
KST_API HOBJ mapReadObjectByNumber(HMAP hMap, HSITE hSite, HOBJ info, int sheet, int number);
KST_API int mapReadObjectByNumberEx(HMAP hMap, HSITE hSite, HOBJ info, int sheet, int number);
/* The same for the object with the key (deleted objects included); null
   for key 0. */
KST_API HOBJ mapReadObjectByKey(HMAP hMap, HSITE hSite, HOBJ info, int sheet, int key);
KST_API int mapReadObjectByKeyEx(HMAP hMap, HSITE hSite, HOBJ info, int sheet, int key);
/* Loads an object from caller-held records (a 48-byte header and a metric
   record required, semantics and graphic description may be null) as sheet
   1, number 0 of the handle's map; 1 or 0. */
KST_API int mapReadObjectFromMemory(HOBJ info, const char* head, const char* metric, const char* semantics,
                                    const char* graphics);
/* Loads back copy number (from 1) of the handle's stored object; 0 for
   number < 1 or an object not in the map. */
KST_API int mapReadObjectCopyByNumber(HOBJ info, int number);
/* Deletes the back copies of the handle's object up to that number. */
KST_API int mapDeleteObjectCopyToNumber(HOBJ info, int number);

/* ---- seeking ---- */
/* The live object with the key in the main map's sheet of that name,
   loaded; the handle or null. */
KST_API HOBJ mapSeekObject(HMAP hMap, HOBJ info, const char* sheetName, int key);
KST_API HOBJ mapSeekObjectUn(HMAP hMap, HOBJ info, const WCHAR* sheetName, int key);
/* The number of the object with the key in that sheet, deleted objects
   included; 0 when none. */
KST_API int mapSeekObjectNumber(HMAP hMap, const char* sheetName, int key);
KST_API int mapSeekObjectNumberUn(HMAP hMap, const WCHAR* sheetName, int key);
/* The same by sheet number in the main or user map; 0 for sheet or key 0. */
KST_API int mapSeekObjectNumberEx(HMAP hMap, HSITE hSite, int sheet, int key);
/* The live object with the key in the sheet, loaded; the handle or null. */
KST_API HOBJ mapSeekObjectInList(HMAP hMap, HSITE hSite, HOBJ info, int sheet, int key);
/* The first live object of the sheet whose GUID semantic equals the value,
   loaded: its number, 0 when none. The text form is the 32 hexadecimal
   digits that mapObjectGUID writes. */
KST_API int mapSeekObjectByGUID(HMAP hMap, HSITE hSite, HOBJ info, int sheet, const INT64TWO* guid);
KST_API int mapSeekObjectByStringGUID(HMAP hMap, HSITE hSite, HOBJ info, int sheet, const char* guid);
/* The document's text-place mode, passed on to the hit test of labels
   (0 for a null document). */
KST_API void mapSetTextPlace(HMAP hMap, int mode);
KST_API int mapGetTextPlace(HMAP hMap);
/* 1 when the handle's object passes the search context, else 0. */
KST_API int mapTestObject(HOBJ info, HSELECT select);

/* ---- identity ---- */
KST_API int mapObjectKey(HOBJ info);
/* Sets the key; 0 for key 0, else the key. */
KST_API int mapSetObjectKey(HOBJ info, int key);
/* The GUID semantic as text into buffer; 0 when size <= 32 or none. */
KST_API int mapObjectGUID(HOBJ info, char* buffer, int size);
KST_API int mapGetObjectNumber(HOBJ info);
KST_API int mapObjectNumber(HOBJ info);
/* Number 0: the next commit appends the object; 1. */
KST_API int mapClearObjectNumber(HOBJ info);
KST_API int mapGetListNumber(HOBJ info);
/* Key and number 0, the handle moved to the sheet (out of range: 1); the
   sheet set. */
KST_API int mapSetObjectListNumber(HOBJ info, int sheet);
/* The sheet's name without trailing blanks; "" when none. */
KST_API const char* mapListName(HOBJ info);
KST_API int mapListNameEx(HOBJ info, char* buffer, int size);
/* The name as UTF-16; the characters written. */
KST_API int mapListNameUn(HOBJ info, WCHAR* buffer, int size);
/* The classifier of the handle's map. */
KST_API HRSC mapGetRscIdentByObject(HOBJ info);
/* The handle's header (48 bytes), metric and semantics records; null when
   absent. Valid until the next change of the handle. */
KST_API char* mapGetObjectHead(HOBJ info);
KST_API char* mapGetObjectMetric(HOBJ info);
KST_API char* mapGetObjectSemantic(HOBJ info);

/* ---- commit ---- */
/* Writes the changed parts; for a new object its new number, else the
   update's result; 0 on failure. */
KST_API int mapCommit(HOBJ info);
KST_API int mapCommitObject(HOBJ info);
/* Number and key 0, then a full commit: the object is appended. */
KST_API int mapCommitObjectAsNew(HOBJ info);
/* The commit with the storage's free-append flag of sheet 1 set meanwhile. */
KST_API int mapCommitObjectByOrder(HOBJ info);
/* Commits into the sheet of the document whose frame holds the object
   (ForList: into that sheet; AsNew: as a new object). */
KST_API int mapCommitWithPlace(HOBJ info);
KST_API int mapCommitWithPlaceForList(HOBJ info, int sheet);
KST_API int mapCommitWithPlaceAsNew(HOBJ info);
/* What changed: 1 registration, 2 metric, 4 semantics, 8 graphic
   description, 16 vector record. */
KST_API int mapIsDirtyObject(HOBJ info);
/* The document's commit parameters; set: tolerances below 1e-6 and 0.001
   are raised to them. 1, or 0 for a null argument. */
KST_API int mapGetCommitObjectParm(HMAP hMap, COMMITOBJECTPARM* parm);
KST_API int mapSetCommitObjectParm(HMAP hMap, const COMMITOBJECTPARM* parm);

/* ---- delete, restore, drawing order, revert ---- */
KST_API int mapDeleteObject(HOBJ info);
/* On the main map; 0 unless both numbers are positive. */
KST_API int mapDeleteObjectNumber(HMAP hMap, int sheet, int number);
KST_API int mapDeleteObjectByNumber(HMAP hMap, int sheet, int number);
KST_API int mapUndeleteObject(HOBJ info);
KST_API int mapUndeleteObjectByNumber(HMAP hMap, HSITE hSite, int sheet, int number);
/* To the top or bottom of the sheet's drawing order, or back to normal;
   the handle takes the object's new number. */
KST_API int mapUpdateObjectUp(HOBJ info);
KST_API int mapUpdateObjectDown(HOBJ info);
KST_API int mapUpdateObjectNormal(HOBJ info);
/* 1 normal, 2 drawn on top, 3 drawn below; 0 without object. */
KST_API int mapObjectUpDownState(HOBJ info);
/* Reloads the stored object over the handle's unsaved changes. */
KST_API int mapRevert(HOBJ info);
KST_API int mapRevertObject(HOBJ info);
/* Registers the map's change callback; 1, or 0 when there is no such map. */
KST_API int mapSetChangeCallAndParm(HMAP hMap, HSITE hSite, MAPCHANGECALL call, void* parm);

/* ---- object records ----
   Record: a 44-byte header (signature "OSR" and 0, total length, classifier
   code, key, metric offset (44), metric, semantics and graphic description
   lengths, localization (int16), text flag (int8), reserved), then the
   metric, the semantics and the graphic description without gaps. The
   metric is in plane metres (double points) unless the map stores plane
   metres itself. */
KST_API int mapGetObjectRecordLength(HOBJ info);
/* 1, or 0 with nothing written when the buffer is shorter than needed. */
KST_API int mapGetObjectRecord(HOBJ info, char* buffer, int length);
/* A new handle built from the record on the map (flags: 1 first load the
   map's object with the record's key, so that it is updated; 4 do not
   commit). Null when the record is malformed (signature, lengths or any
   part outside the record), nothing being changed, or when the commit
   fails. The caller frees the handle with mapFreeObject. */
KST_API HOBJ mapPutObjectRecord(HMAP hMap, HSITE hSite, const char* record, int length, int flags);

/* ---- searches over the document's maps ----
   Search flags: none of 2, 4, 8 the first object, 0x2 the last, 0x4 the
   next after the handle's object, 0x8 the previous one; 0x10 deleted
   objects count too; 0x20 the search context's map only; 0x40 only objects
   the view shows. Place kinds: 1 map units, 2 picture pixels, 3 plane
   metres, 4 geodetic radians (only where the document converts them). */
/* The displayed object whose contour meets the frame, loaded into the
   handle: the handle, or null. Ex: with a paint context (null: the
   document's own). Active: within the active map's seek context; 1 or 0.
   BySelect: the objects pass the search context too. */
KST_API HOBJ mapWhatObject(HMAP hMap, HOBJ info, const DFRAME* frame, int flags, int kind);
KST_API HOBJ mapWhatObjectEx(HMAP hMap, HOBJ info, const DFRAME* frame, int flags, int kind, HANDLE paint);
KST_API int mapWhatActiveObject(HMAP hMap, HOBJ info, const DFRAME* frame, int flags, int kind);
KST_API HOBJ mapWhatObjectBySelect(HMAP hMap, HOBJ info, const DFRAME* frame, HSELECT select, int flags, int kind);
KST_API HOBJ mapWhatObjectBySelectEx(HMAP hMap, HOBJ info, const DFRAME* frame, HSELECT select, int flags,
                                     int kind, HANDLE paint);
/* The next object that passes the search context: 1 or 0. View: among the
   objects the view shows; the handle or null. */
KST_API int mapSeekSelectObject(HMAP hMap, HOBJ info, HSELECT select, int flags);
KST_API HOBJ mapSeekViewObject(HMAP hMap, HOBJ info, HSELECT select, int flags);
/* Objects that pass the search context (null: every map's seek context).
   Ex: with flag 0x20 the context's own count, otherwise counted by seeking
   them one by one (0 for a null context). */
KST_API int mapSeekSelectObjectCount(HMAP hMap, HSELECT select);
KST_API int mapSeekSelectObjectCountEx(HMAP hMap, HSELECT select, int flags);
/* The stretches of the handle's object (its main contour, or every
   contour with all set) shared with the objects the search context passes,
   and the free stretches between them, within precision metres; single
   points left out with skipSingle. The number of entries filled (at most
   count). The older form returns names of at most 24 characters. */
KST_API int mapSeekAdjacentListEx(HMAP hMap, HOBJ info, MAPADJACENTLISTEX* list, int count, HSELECT select,
                                  double precision, int skipSingle, int all);
KST_API int mapSeekAdjacentList(HMAP hMap, HOBJ info, MAPADJACENTLIST* list, int count, HSELECT select,
                                double precision, int skipSingle, int all);
/* The next object sharing a stretch with the handle's object, loaded into
   the second handle, the stretch in the section; seek flags 0 start
   afresh, 0x4 continue. The section's counter, or 0 when none is left. */
KST_API int mapSeekAdjacentObject(HMAP hMap, HOBJ info, HOBJ neighbour, MAPADJACENTSECTION* section,
                                  HSELECT select, double precision, int flags, int all);
/* Reads the object the document's painting drew last: 1 when read
   (deleted or not), 0 when there is none. */
KST_API int mapReadLastViewObject(HMAP hMap, HOBJ info);

/* ---- connection paths ----
   A finder of the stretches of other objects' contours (those the search
   context passes) that coincide, within the tolerance in metres, with
   subobject `subject` of the source object; found objects are read into the
   work handle. Null for null arguments, a negative subobject or tolerance,
   or a source without a key or with an unreadable point. Seek: the next
   stretch into the record, 1, or 0 when the search is over. */
KST_API HANDLE mapCreateSeekConnectPath(HMAP hMap, HSELECT select, HOBJ source, int subject, HOBJ work,
                                        double tolerance);
KST_API int mapSeekConnectPath(HANDLE finder, CONNECTPATH* path);
KST_API void mapFreeSeekConnectPath(HANDLE finder);

KST_END_DECLS

#ifdef __cplusplus
static_assert(sizeof(INT64TWO) == 16, "INT64TWO");
#endif

#endif
