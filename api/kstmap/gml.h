/* Feature-type schemas of the "gml" family: XSD files of feature types
   read and mapped onto the object kinds and semantics of a classifier.
   A schema handle is made by the opening functions and freed by gmlClose;
   a schema opened for a document refers to it without owning it, so the
   host closes schemas before the document. File names are wide; type
   names are 8-bit (ANSI code page). A null handle or argument gives the
   failure result: 0, or the empty text. */
#ifndef KSTMAP_GML_H
#define KSTMAP_GML_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* The schema read against the classifier of the document's first open map
   with sheets; 0 when an argument is null, the file cannot be read (the
   XML reader's message with the file name) or no kind of the classifier
   belongs to any of its feature types. */
KST_API HANDLE gmlOpen(HMAP hMap, const char* schema);
/* The same for the map of hSite (0 or hMap: the main map); location: the
   schema location written in collections (null or empty: the schema's
   file name without its folder). */
KST_API HANDLE gmlOpenUn(HMAP hMap, HSITE hSite, const WCHAR* schema, const WCHAR* location);
KST_API HANDLE gmlOpenEx(HMAP hMap, HSITE hSite, const char* schema, const char* location);
/* The schema read against a classifier file opened for the call only, or
   against an open classifier; the schema has no document. */
KST_API HANDLE gmlOpenPro(const WCHAR* schema, const WCHAR* classifier);
KST_API HANDLE gmlOpenProEx(const WCHAR* schema, HRSC hRsc);
/* Closes and frees a schema; nothing for null. */
KST_API void gmlClose(HANDLE schema);

/* The number of feature types; the name of type number 1..n (an empty text
   for 0 or a missing type); the number of the type of that name, case
   ignored (0 when absent). */
KST_API int gmlFeatureTypeCount(HANDLE schema);
KST_API const char* gmlFeatureTypeName(HANDLE schema, int number);
KST_API int gmlFeatureTypeNameNumber(HANDLE schema, const char* name);
/* Adds the object kinds of the named type to the kind filter of the
   search context (switching the filter on); 1 when a kind was added. */
KST_API int gmlSetSelectByFeaturieType(HANDLE schema, HSELECT select, const char* name);

/* ---- feature export ----
   form: 0 GML, 1 WFS 2.0, 2 GeoJSON. flags: content flags (0x0001
   coordinates, 0x0002 names and semantics, 0x0020 scales, 0x0080 semantics
   with their display names, 0x0400 kind key, 0x0800 height type, 0x1000
   GeoJSON style from the print sign, 0x2000 only objects with a style; 0 in a
   collection run: 0x0003). fileMode: -1 a whole collection file, 2 a new
   file with the header only, 0 appended features, 1 appended features and
   the end. epsg: the system written in (0: plane metres of the document;
   4937 becomes 4258, 4893 4269, codes outside 4259..4937 4326), first and
   count: a slice of the objects (first 0: all). Results: the number of
   features written, -2 none written, -4 an exception, 0 on failure (a file
   that cannot be made or opened reports 60006 with its name). */
KST_API int gmlGetFeaturiesPro(HANDLE schema, HMAP hMap, HANDLE reserved1, int sheet, HSELECT select,
                               const char* reserved2, int first, int count, int epsg, const DFRAME* frame,
                               int flags, int form, const WCHAR* name, const WCHAR* mapId, int fileMode,
                               int allKinds, HWND window, const WCHAR* requestId, int memberNamespace);
KST_API int gmlGetFeaturiesProEx(HANDLE schema, HMAP hMap, HANDLE reserved1, int sheet, HSELECT select,
                                 const char* reserved2, int first, int count, int epsg, const DFRAME* frame,
                                 int flags, int form, const WCHAR* name, const WCHAR* mapId, int fileMode,
                                 int allKinds, HWND window, const WCHAR* requestId, int memberNamespace,
                                 const DFRAME* frame2);
/* The same into memory: a writer handle holding the text (read by
   gmlGetFeaturiesPoint, freed by gmlFreeFeaturiesPoint) when the run wrote
   a feature, else 0; the run's result through result (may be null). */
KST_API HANDLE gmlGetFeaturiesProInMemory(HANDLE schema, HMAP hMap, HANDLE reserved1, int sheet, HSELECT select,
                                          const char* reserved2, int first, int count, int epsg,
                                          const DFRAME* frame, int flags, int form, const WCHAR* mapId,
                                          int fileMode, int allKinds, int* result, const WCHAR* requestId,
                                          int memberNamespace);
/* One object, to a file or into a writer (null: a new one, freed again
   when the result is 0 or less). 1, or 0. */
KST_API int gmlGetObjectFeaturePro(HANDLE schema, HOBJ info, int epsg, int flags, int form, const WCHAR* name,
                                   const WCHAR* mapId, int fileMode, const WCHAR* requestId, int memberNamespace);
KST_API HANDLE gmlGetObjectFeatureProInMemory(HANDLE schema, HOBJ info, int epsg, int flags, int form,
                                              HANDLE writer, const WCHAR* mapId, int fileMode, int* result,
                                              const WCHAR* requestId, int memberNamespace);
/* The start of a writer's text and its length in bytes through length;
   0 for null arguments or a writer that writes to a file. Valid until the
   writer writes again or is freed. */
KST_API const char* gmlGetFeaturiesPoint(HANDLE writer, int* length);
/* The collection end in memory with the counts; 1, or 0. */
KST_API int gmlSaveFileEndInMemory(HANDLE writer, int matched, int returned);
/* Frees a writer; nothing for null. */
KST_API void gmlFreeFeaturiesPoint(HANDLE writer);
/* Finishes a collection file written by earlier runs, with an optional
   tail written before the closing text; 0 when it cannot be opened. */
KST_API int gmlSaveFileEnd(int form, const WCHAR* name, int matched, int returned);
KST_API int gmlSaveFileEndEx(int form, const WCHAR* name, int matched, int returned, const char* tail,
                             int length);

/* ---- selections, frames and further runs ----
   typeList: feature-type numbers separated by "," or ";" (8-bit), null or
   empty for no kind filter. Frames of selections are geodetic radians
   (X latitude, Y longitude) of the EPSG system. */

/* The parameter record of gmlGetFeaturiesList and gmlGetObjectFeatureList
   (408 bytes). Length: the size the caller knows (the fields past it are
   taken as 0; the caller's record is never written). */
typedef struct GMLFEATUREPARM {
  int32_t Length;
  int32_t MemberNamespace;
  HMAP hMap;
  char Reserved1[8];
  HSELECT hSelect;
  HWND hWnd;
  HOBJ hObj;
  DFRAME Frame1;   /* clipping quadrangle: first and third corner */
  DFRAME Frame2;   /* second and fourth corner */
  double Scale;    /* scale filter, 0 none */
  int32_t Flags;
  int32_t Sheet;
  int32_t FileMode;
  int32_t AllKinds;
  int32_t First;
  int32_t Count;
  int32_t Epsg;
  int32_t Form;
  char Reserved2[256];
} GMLFEATUREPARM;

/* The envelope of the schema's document: the union of the borders of its
   maps in the EPSG system (radians) into frame; with a type list or a
   frame on entry a selection is first made (its failure result, -1 or 0,
   is returned). 1 when a border was found, else 0. */
KST_API int gmlFeaturiesBounds(HANDLE schema, const char* typeList, int epsg, DFRAME* frame);
/* The envelope of an export of the document (null: the schema's), user
   map, sheet and selection, in the EPSG system (0: the document's geodetic
   radians). 1 or 0. */
KST_API int gmlFeaturiesBoundsPro(HANDLE schema, HMAP hMap, HSITE hSite, int sheet, HSELECT select, int epsg,
                                  DFRAME* frame);
/* The collection run with the values of the record. */
KST_API int gmlGetFeaturiesList(HANDLE schema, HANDLE reserved, const WCHAR* name, const WCHAR* requestId,
                                const WCHAR* mapId, const GMLFEATUREPARM* parm);
/* A whole collection file (file mode -1) of the selection. */
KST_API int gmlGetFeaturiesDatasetPro(HANDLE schema, HMAP hMap, HANDLE reserved1, int sheet, HSELECT select,
                                      const char* reserved2, int epsg, const DFRAME* frame, int flags, int form,
                                      const WCHAR* name, const WCHAR* mapId, int allKinds, HWND window);
/* A whole GML file of the document's objects of the listed types. */
KST_API int gmlGetFeaturiesDatasetUn(HMAP hMap, HANDLE reserved1, int sheet, HANDLE schema, const WCHAR* reserved2,
                                     const char* typeList, int epsg, const WCHAR* name, int allKinds, HWND window);
KST_API int gmlGetFeaturiesDataset(HMAP hMap, HANDLE reserved1, int sheet, HANDLE schema, const char* reserved2,
                                   const char* typeList, int epsg, const char* name, int allKinds, HWND window);
/* The number of features a GML export of the listed types inside the
   frame (both may be null) writes; -2 none, 0 on failure. */
KST_API int gmlGetFeaturiesCount(HANDLE schema, const char* typeList, int epsg, const DFRAME* frame, int first,
                                 int count);
/* Appends the selected features to a GML or WFS collection file finished
   by an earlier run, before its closing tag (kept at the end). The number
   written, -2 none, -3 the file cannot be opened (60006), 0 on failure. */
KST_API int gmlGetFeaturiesRangeUn(HANDLE schema, const char* typeList, int epsg, const DFRAME* frame, int form,
                                   int first, int count, const WCHAR* name);
KST_API int gmlGetFeaturiesUn(HANDLE schema, const char* typeList, int epsg, const DFRAME* frame, int form,
                              const WCHAR* name);
KST_API int gmlGetFeaturiesRange(HANDLE schema, const char* typeList, int epsg, const DFRAME* frame, int form,
                                 int first, int count, const char* name);
KST_API int gmlGetFeaturies(HANDLE schema, const char* typeList, int epsg, const DFRAME* frame, int form,
                            const char* name);
/* One object with the values of the record (its hObj). 1, or 0. */
KST_API int gmlGetObjectFeatureList(HANDLE schema, HANDLE reserved, const WCHAR* name, const WCHAR* requestId,
                                    const WCHAR* mapId, const GMLFEATUREPARM* parm);
/* The object of a feature identifier ("sheet.key", "sheet:key" or
   "ID.key": key in sheet 1 of the main map) appended to a file (file mode
   0) of the schema's document (or hMap). 1, or 0 when it is not found. */
KST_API int gmlGetFeatureByIdUn(HANDLE schema, HANDLE reserved, int epsg, const char* ident, int form,
                                const WCHAR* name);
KST_API int gmlGetFeatureById(HANDLE schema, HANDLE reserved, int epsg, const char* ident, int form,
                              const char* name);
KST_API int gmlGetFeatureByIdPro(HANDLE schema, HMAP hMap, HANDLE reserved1, const char* reserved2, int epsg,
                                 const char* ident, int flags, int form, const WCHAR* name, const WCHAR* mapId,
                                 int fileMode);

/* Converts the frame's two geodetic points (X latitude, Y longitude,
   radians) from one EPSG geographic system into another (4937 is read as
   4258, 4893 as 4269). 1, or 0 for a null frame, a code outside
   4258..4937 or a system that cannot be described. */
KST_API int gmlGeoToGeo(int source, int target, DFRAME* frame);

KST_END_DECLS

#endif
