/* The nature of a map of a document (temporary, single-file, limited, in
   real geodetic coordinates, of a special classifier), the datum and
   ellipsoid of a map, and the projection the whole document is shown in.

   A map is named by the document and a user-map handle: hSite 0 or equal
   to hMap is the main map, else a user map of the document. A null or
   unlisted document, a handle that is not one of its maps or, where a
   storage is read, a map that is not open gives 0. */
#ifndef KSTMAP_SITEPROPERTIES_H
#define KSTMAP_SITEPROPERTIES_H

#include "../kstdefs.h"
#include "geodesy.h"
#include "register.h"

KST_BEGIN_DECLS

/* ---- the nature of a map ---- */

/* 1 for a temporary map (its files go when it closes). */
KST_API int mapIsTempSite(HMAP hMap, HSITE hSite);
/* 1 for a single-file (".sitx") user map. */
KST_API int mapIsSiteSitX(HMAP hMap, HSITE hSite);
/* 1 when the storage's real-coordinates word has its top bit set. */
KST_API int mapIsSiteLimited(HMAP hMap, HSITE hSite);
/* 1 when the map stores geodetic coordinates. */
KST_API int mapIsSiteRealGeo(HMAP hMap, HSITE hSite);
/* Maps of the marine, the military and the aeronautical classifiers;
   mapIsSiteSeanutic is mapIsSiteMarine. */
KST_API int mapIsSiteMarine(HMAP hMap, HSITE hSite);
KST_API int mapIsSiteSeanutic(HMAP hMap, HSITE hSite);
KST_API int mapIsSiteArmy(HMAP hMap, HSITE hSite);
KST_API int mapIsSiteAero(HMAP hMap, HSITE hSite);

/* The main map's register and the register and UTF-16 names of one sheet
   (each may be null), as mapGetSiteInfoPro gives them. */
KST_API int mapGetMapInfoPro(HMAP hMap, int sheet, MAPREGISTEREX* reg, LISTREGISTER* sheetRegister,
                             SHEETNAMES* sheetNames);

/* ---- datum and ellipsoid ---- */

/* Copies the map's datum or ellipsoid: 1, or 0 (record untouched) for a
   null record or a map without geodetic support. */
KST_API int mapGetSiteDatum(HMAP hMap, HSITE hSite, DATUMPARAM* datum);
KST_API int mapGetSiteEllipsoidParameters(HMAP hMap, HSITE hSite, ELLIPSOIDPARAM* ellipsoid);
/* Sets the map's datum or ellipsoid (into its passport unless the passport
   refuses changes, and into the map's own copy) and recomputes its
   projection: 1, or 0 for a null record or a map without geodetic support. */
KST_API int mapSetSiteDatum(HMAP hMap, HSITE hSite, const DATUMPARAM* datum);
KST_API int mapSetSiteEllipsoidParameters(HMAP hMap, HSITE hSite, const ELLIPSOIDPARAM* ellipsoid);

/* ---- the document projection ---- */

/* Shows the document in the register's system (datum, ellipsoid and local
   transformation may be null; transform kind 0 none, 1 turn, scale and
   offset, 2 affine) and recomputes its region: 1, or 0 when the document
   has no geodetic support or the system cannot be set up (the previous
   projection stays). A null register switches the projection off. */
KST_API int mapSetDocProjectionPro(HMAP hMap, const MAPREGISTEREX* reg, const DATUMPARAM* datum,
                                   const ELLIPSOIDPARAM* ellipsoid, int transformKind,
                                   const LOCALTRANSFORM* transform);
KST_API int mapSetDocProjection(HMAP hMap, const MAPREGISTEREX* reg, const DATUMPARAM* datum,
                                const ELLIPSOIDPARAM* ellipsoid);
/* Switches the document projection off: 1. */
KST_API int mapClearDocProjection(HMAP hMap);
/* Copies the document projection into the records given (nulls skipped):
   1 whether or not it is on; 0 for a null document. */
KST_API int mapGetDocProjectionPro(HMAP hMap, MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid,
                                   int32_t* transformKind, LOCALTRANSFORM* transform);
KST_API int mapGetDocProjection(HMAP hMap, MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid);
/* 1 while the document projection is on. */
KST_API int mapIsDocProjection(HMAP hMap);

KST_END_DECLS

#endif
