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

KST_END_DECLS

#endif
