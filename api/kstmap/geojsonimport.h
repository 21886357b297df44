/* GeoJSON feature collections read into maps ("gml" family). Names are
   UTF-16. hSite is the user map that receives the objects (0 or hMap: the
   main map). Coordinates are WGS 84 longitude and latitude in degrees, or
   those of the system named by the collection's "crs" ("EPSG:code" or
   "urn:ogc:def:crs:EPSG::code"). A feature's "code" property gives its
   classifier code, "key" its classifier key (military maps), "title" makes
   it a label with that text; other properties fill the semantics whose
   short names they carry. */
#ifndef KSTMAP_GEOJSONIMPORT_H
#define KSTMAP_GEOJSONIMPORT_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* The number of objects written, or 0 (a file that cannot be read is
   reported with its name: 60006, 60005, 60001, 60003). The Ex form's four
   integers are not used; window receives message 0x590 with -1, the
   percentage and -2, and a reply of 0x590 stops the import (the objects
   written stay). */
KST_API int gmlCreateObjectsFromJSON(HMAP hMap, HSITE hSite, const WCHAR* name);
KST_API int gmlCreateObjectsFromJSONEx(HMAP hMap, HSITE hSite, const WCHAR* name, int reserved1, int reserved2,
                                       int reserved3, int reserved4, HWND window);
/* The frame of a collection in radians of WGS 84 (X latitude, Y
   longitude), zeroed first: 1 from its "bbox", else the number of features
   measured; 0 on failure. */
KST_API int gmlGetJSONBorder(const WCHAR* name, DFRAME* frame);
/* 1 when the file's root "type" is FeatureCollection, else 0. */
KST_API int gmlCheckJSON(const WCHAR* name);

KST_END_DECLS

#endif
