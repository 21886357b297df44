/* GML feature collections and WFS transactions read into maps ("gml"
   family). hSite is the user map that receives the objects (0 or hMap: the
   main map). Names are UTF-16; texts in memory are UTF-8 XML. An import
   handle lives until gmlFreeGmlClassHandle; its counts, created keys and
   report stay readable meanwhile. Members of a collection are
   wfs:member, gml:featureMember and gml:member elements; a feature's
   properties fill the semantics whose short names they carry, its gml:id
   the identifier semantic (32856). The four default codes are taken for
   areas, points, lines and titles that bring no code of their own (0:
   none). reportLimit: 0 no report, else the report lists at most that
   many failed features (50 for limits up to 25). */
#ifndef KSTMAP_GMLIMPORT_H
#define KSTMAP_GMLIMPORT_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* The import handle when at least one member became an object, else 0.
   window receives message 0x590 with -1, the percentage and -2; a reply of
   0x590 stops the import (the objects written stay). */
KST_API HANDLE gmlCreateObjectsFromXmlPro(HMAP hMap, HSITE hSite, const WCHAR* name, int reportLimit, int areaCode,
                                          int pointCode, int lineCode, int titleCode, HWND window);
KST_API HANDLE gmlCreateObjectsFromXmlEx(HMAP hMap, HSITE hSite, const WCHAR* name, int areaCode, int pointCode,
                                         int lineCode, int titleCode, HWND window);
KST_API HANDLE gmlCreateObjectsFromXml(HMAP hMap, HSITE hSite, const WCHAR* name, int areaCode, int pointCode,
                                       int lineCode, int titleCode);
KST_API HANDLE gmlCreateObjectsFromXmlStreamPro(HMAP hMap, HSITE hSite, const char* text, int length,
                                                int reportLimit, int areaCode, int pointCode, int lineCode,
                                                int titleCode, HWND window);
KST_API HANDLE gmlCreateObjectsFromXmlStream(HMAP hMap, HSITE hSite, const char* text, int length, int areaCode,
                                             int pointCode, int lineCode, int titleCode);
/* Applies a WFS transaction (wfs:Insert, wfs:Replace and wfs:Delete with
   fes:Filter/fes:ResourceId rid="Name.key") as one journal action: the
   handle, or 0 without a root element, classifier or object handle. */
KST_API HANDLE gmlLoadGmlTransactionToMap(HMAP hMap, HSITE hSite, const char* text, int length, int areaCode,
                                          int pointCode, int lineCode, int titleCode);
/* Destroys an import; nothing for 0. */
KST_API void gmlFreeGmlClassHandle(HANDLE import);
/* The JSON report: with a null buffer its length; else copied (no
   terminating zero) with its length, or 0 when the buffer is smaller or
   the report empty. */
KST_API int gmlGetGmlReport(HANDLE import, char* buffer, int size);
/* The list of the keys of the created objects (the handle itself). */
KST_API HANDLE gmlGetGmlObjectsNumber(HANDLE import);
KST_API int gmlGetGmlCreateObjectsCount(HANDLE import);
KST_API int gmlGetGmlUpdateObjectsCount(HANDLE import);
KST_API int gmlGetGmlDeleteObjectsCount(HANDLE import);
/* The classifier name a GML file names (size in bytes): its length, or 0. */
KST_API int gmlGetGmlRscName(const WCHAR* name, WCHAR* buffer, int size);
/* The frame of a GML file in radians of WGS 84 (X latitude, Y longitude),
   zeroed first: from its envelope, else from its members' positions. 1,
   or 0 when the file cannot be read. */
KST_API int gmlGetGmlBorder(const WCHAR* name, DFRAME* frame);

KST_END_DECLS

#endif
