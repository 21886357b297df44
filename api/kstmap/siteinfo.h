/* Where a map of a document lies and in which coordinate system: its
   frame and the frames of its sheets in the document's coordinates, its
   extreme coordinates and its EPSG code. Handles as in sites.h. */
#ifndef KSTMAP_SITEINFO_H
#define KSTMAP_SITEINFO_H

#include "../kstdefs.h"
#include "geodesy.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The map's frame in plane metres as its passport keeps it, in the map's
   own system (zeros without storage); 1. */
KST_API int mapGetSiteMapBorder(HMAP hMap, HSITE hSite, DFRAME* frame);
/* The map's frame (sheet 0) or the frame of a sheet, in the document's
   system, as kind 1 map units, 2 picture pixels, 3 plane metres or 4
   geodetic radians (the extremes of the corners and edge midpoints; 0
   when the document has no geodetic system). 1, or 0; another kind gives
   0 with the plane frame written. */
KST_API int mapGetSiteBorderEx(HMAP hMap, HSITE hSite, int sheet, DFRAME* frame, int kind);
KST_API int mapGetSiteBorder(HMAP hMap, HSITE hSite, DFRAME* frame, int kind);
/* The frame of a sheet in plane metres of the document's system; 1, or 0. */
KST_API int mapGetSiteListFrame(HMAP hMap, HSITE hSite, int sheet, DFRAME* frame);
/* One coordinate of the passport frame's corners in the document's system;
   0.0 on failure. */
KST_API double mapGetSiteX1(HMAP hMap, HSITE hSite);
KST_API double mapGetSiteY1(HMAP hMap, HSITE hSite);
KST_API double mapGetSiteX2(HMAP hMap, HSITE hSite);
KST_API double mapGetSiteY2(HMAP hMap, HSITE hSite);
/* The local transformation kind (0 none); with parameters. */
KST_API int mapGetSiteLocalTransformationType(HMAP hMap, HSITE hSite);
KST_API int mapGetSiteLocalTransformationParm(HMAP hMap, HSITE hSite, LOCALTRANSFORM* transform);
KST_API int mapGetEPSGCode(HMAP hMap, HSITE hSite);
/* Stores the code; returns it (0 on failure). */
KST_API int mapSetEPSGCode(HMAP hMap, HSITE hSite, int code);

#ifdef __cplusplus
}
#endif

#endif
