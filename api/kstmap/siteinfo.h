/* Where a map of a document lies and in which coordinate system: its
   frame and the frames of its sheets in the document's coordinates, its
   extreme coordinates and its EPSG code. Handles as in sites.h. */
#ifndef KSTMAP_SITEINFO_H
#define KSTMAP_SITEINFO_H

#include "../kstdefs.h"
#include "geodesy.h"
#include "mapinfo.h"
#include "register.h"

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

/* The map register, and the register and names of a sheet (these may be
   null): the sheet's object count, -1 when it has none; 0 on failure. */
KST_API int mapGetSiteInfoPro(HMAP hMap, HSITE hSite, MAPREGISTEREX* reg, LISTREGISTER* sheetRegister,
                              SHEETNAMES* sheetNames, int sheet);
KST_API int mapGetSiteInfoEx(HMAP hMap, HSITE hSite, MAPREGISTEREX* reg, LISTREGISTER* sheetRegister, int sheet);
/* Sheet 1 into the short register (length field 128); 1, or 0. */
KST_API int mapGetSiteInfo(HMAP hMap, HSITE hSite, MAPREGISTER* reg, LISTREGISTER* sheetRegister);
KST_API int mapSetLocalTransformation(HMAP hMap, HSITE hSite, int kind, const LOCALTRANSFORM* transform);
/* The coordinate reference system identifier of the passport: the
   characters (8-bit: bytes) written, 0 on failure. */
KST_API int mapGetCRSIdentUn(HMAP hMap, HSITE hSite, WCHAR* buffer, int size);
KST_API int mapGetCRSIdent(HMAP hMap, HSITE hSite, char* buffer, int size);
KST_API int mapSetCRSIdentUn(HMAP hMap, HSITE hSite, const WCHAR* ident);
KST_API int mapSetCRSIdent(HMAP hMap, HSITE hSite, const char* ident);
/* The 32-byte data identifier of the map (sheet 0) or of a sheet. */
KST_API int mapGetDataIdent(HMAP hMap, HSITE hSite, int sheet, char* buffer, int size);
KST_API int mapSetDataIdent(HMAP hMap, HSITE hSite, int sheet, const char* ident);
KST_API int mapGetSiteSecurityCode(HMAP hMap, HSITE hSite);
KST_API int mapSetSiteSecurityCode(HMAP hMap, HSITE hSite, int code);

/* Changes the description of an editable map: register (required), sheet
   register and names of the sheet, map name, datum, ellipsoid and local
   transformation; the change is saved. 1, or 0. The Pro form has no
   local transformation, the Ex form neither names nor map name. */
KST_API int mapUpdateSiteInfo(HMAP hMap, HSITE hSite, const MAPREGISTEREX* reg, const LISTREGISTER* sheetRegister,
                              const SHEETNAMES* sheetNames, const WCHAR* name, int sheet, const DATUMPARAM* datum,
                              const ELLIPSOIDPARAM* ellipsoid, int transformKind, const LOCALTRANSFORM* transform,
                              int flag);
KST_API int mapUpdateSiteInfoPro(HMAP hMap, HSITE hSite, const MAPREGISTEREX* reg, const LISTREGISTER* sheetRegister,
                                 const SHEETNAMES* sheetNames, const WCHAR* name, int sheet, const DATUMPARAM* datum,
                                 const ELLIPSOIDPARAM* ellipsoid, int flag);
KST_API int mapUpdateSiteInfoEx(HMAP hMap, HSITE hSite, const MAPREGISTEREX* reg, const LISTREGISTER* sheetRegister,
                                int sheet, const DATUMPARAM* datum, const ELLIPSOIDPARAM* ellipsoid, int flag);
/* Loads the sheet's frame object into the handle; a sheet of map type 1,
   14 or 21 in sheet units without one gets it built and committed first.
   1, or 0 (a null handle, a sheet below 1, no frame object). */
KST_API int mapGetSiteListFrameObject(HMAP hMap, HSITE hSite, int sheet, HOBJ hObj);
/* Sets the frame of sheet 1 of a map in plane metres from the two corner
   points given in coordinates of the kind (as mapTransformPoints takes
   it), then recomputes the document's region; 1 for a map of the
   document, else 0. */
KST_API int mapSetSiteBorder(HMAP hMap, HSITE hSite, const DOUBLEPOINT* points, int kind);
/* The date (year * 10000 + month * 100 + day) and time (seconds since
   midnight, UTC) of the sheet's last change into the non-null pointers:
   1, or 0 for a sheet that does not exist. */
KST_API int mapGetSiteDateAndTime(HMAP hMap, HSITE hSite, int sheet, int* date, int* time);

#ifdef __cplusplus
}
#endif

#endif
