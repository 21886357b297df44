/* Search contexts of the host: creating, copying, rebinding and deleting
   them, and their conditions (sheets, layers, localizations, internal
   object codes, key range, title text and semantic conditions).
   A context (HSELECT) created here lives until mapDeleteSelectContext; a
   context made by a map is also in that map's list of contexts. Every
   function answers 0 (or does nothing) for a null context and stores no
   error code. A condition that is off lets every value pass. Layers count
   from 0 (256), sheets from 1 (bit N modulo 4096), localizations 0..31,
   internal codes 0..65535. */
#ifndef KSTMAP_SELECTCONTEXT_H
#define KSTMAP_SELECTCONTEXT_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* ---- creation, copies and deletion ---- */
/* A new context bound to nothing that selects everything. */
KST_API HSELECT mapCreateSelectContext(void);
/* A new context of the document's main map, in that map's list (null when
   the map keeps none); without a document as mapCreateSelectContext. */
KST_API HSELECT mapCreateMapSelectContext(HMAP hMap);
/* A new context bound to the classifier (without one: to nothing). */
KST_API HSELECT mapCreateRscSelectContext(HRSC hRsc);
/* A new context made by the source's map (or bound to nothing), with the
   source's conditions; null for a null source. */
KST_API HSELECT mapCreateCopySelectContext(HSELECT source);
/* The target takes the source's conditions; 1. Ex: the target keeps its
   map and the measure values are carried into its map's units. */
KST_API int mapCopySelectContext(HSELECT target, HSELECT source);
KST_API int mapCopySelectContextEx(HSELECT target, HSELECT source);
/* Every condition off; 1. Ex: the context is taken off its map's list and
   bound to the map of the document and user map (0: the main map), or
   reset when there is no such map. */
KST_API int mapClearSelectContext(HSELECT select);
KST_API int mapClearSelectContextEx(HSELECT select, HMAP hMap, HSITE hSite);
/* Takes the context off its map's list and destroys it; a context not
   created by these functions is left alone. */
KST_API void mapDeleteSelectContext(HSELECT select);

/* ---- conditions ---- */
/* Flag 1: a negative value turns the condition off (every element set),
   otherwise the element is added. Flag 0: the condition is turned on and
   every element (negative value) or that element is removed. 1. */
KST_API int mapSelectLayer(HSELECT select, int layer, int flag);
KST_API int mapSelectList(HSELECT select, int sheet, int flag);
KST_API int mapSelectObject(HSELECT select, int code, int flag);
KST_API int mapSelectLocal(HSELECT select, int local, int flag);
/* 1 when the condition is off, or when the value is 0 or more and in the
   set; else 0. */
KST_API int mapCheckLayer(HSELECT select, int layer);
KST_API int mapCheckList(HSELECT select, int sheet);
KST_API int mapCheckObject(HSELECT select, int code);
KST_API int mapCheckLocal(HSELECT select, int local);
/* Key range (keys compared as unsigned 32-bit numbers); both -1: the key
   condition off, range 0 to 0x7FFFFFFF. 1. */
KST_API int mapSelectKey(HSELECT select, int minimum, int maximum);
/* 1 when the key condition is off or the key lies in the range; key -1
   fails while it is on. */
KST_API int mapCheckKey(HSELECT select, int key);
KST_API int mapGetMinKey(HSELECT select);
KST_API int mapGetMaxKey(HSELECT select);
/* The title (label text) condition; an empty text turns it off. Pro: with
   the comparison mode; the others mode 1. */
KST_API int mapSelectTitlePro(HSELECT select, const WCHAR* text, int mode);
KST_API int mapSelectTitleUn(HSELECT select, const WCHAR* text);
KST_API int mapSelectTitle(HSELECT select, const char* text);
/* Adds a semantic condition (comparison, semantic code, value as text):
   its number, 0 on failure. */
KST_API int mapSelectSemanticAppend(HSELECT select, int condition, int code, const char* value);
KST_API int mapSelectSemanticAppendUn(HSELECT select, int condition, int code, const WCHAR* value);
/* Removes every semantic condition; 1. */
KST_API int mapSelectSemanticClear(HSELECT select);
/* Removes semantic condition (number); 1, or 0. */
KST_API int mapSelectSemanticDelete(HSELECT select, int number);
KST_API int mapSelectSemanticCount(HSELECT select);
/* The comparison registered for the semantic code, 0 when none. */
KST_API int mapSelectSemanticCondition(HSELECT select, int code);
/* The semantic code of condition (number). */
KST_API int mapSelectSemanticCode(HSELECT select, int number);
/* The AND/OR link of the semantic conditions: set (the new link) and read. */
KST_API int mapSelectSemanticLink(HSELECT select, int link);
KST_API int mapGetSelectSemanticLink(HSELECT select);
/* The value of condition (number) as text into size bytes, always
   terminated: Un the condition's number, or 0; the 8-bit form the bytes
   written, 0 for a null buffer. */
KST_API int mapSelectSemanticValueUn(HSELECT select, int number, WCHAR* buffer, int size);
KST_API int mapSelectSemanticValue(HSELECT select, int number, char* buffer, int size);

/* ---- select records ---- */
/* The fixed select record: the size it needs; the record written into the
   buffer (its length, 0 for a null or smaller buffer); a record read into
   the conditions (20488, 30032 for the older forms, 0 on failure). Sheets,
   layers and object kinds travel by name. */
KST_API int mapGetSelectRecordSize(HSELECT select);
KST_API int mapGetSelectRecord(HSELECT select, char* buffer, int size);
KST_API int mapPutSelectRecord(HSELECT select, const char* record, int size);
/* The XML select record (UTF-8) in a new string, whose handle the host
   frees with mapFreeSelectRecordXML; its text and length in bytes; an XML
   record read, replacing the conditions it can carry (0 in every case). */
KST_API HANDLE mapGetSelectRecordXML(HSELECT select);
KST_API const char* mapGetSelectRecordXMLPoint(HSELECT select, HANDLE record, int* length);
KST_API void mapFreeSelectRecordXML(HSELECT select, HANDLE record);
KST_API int mapPutSelectRecordXML(HSELECT select, const char* text, int size);

KST_END_DECLS

#endif
