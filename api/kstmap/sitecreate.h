/* Creating user maps through the document interface: as the main map of a
   new document (a temporary one in the temporary folder, or a new one
   under a given name), or as a further user map of an open document.

   A user map is created as ".sit" passport and sheet files, or as one
   ".sitx" file where a function says so (a site name that ends in "sitx"
   always gives the single file). The creators of documents return a new
   listed document handle, or null with the reason in the access error
   (mapGetAccessError): 60040 a missing argument or a record of the wrong
   length (or a negative scale); 60001 no memory; 60006 the map could not
   be created (nothing of it is left on disk); 60020 too many open
   documents (the new files are removed again). The creators of user maps
   return the user-map handle, or 0 with the access error. 8-bit names are
   in the ANSI code page and must fit 1023 UTF-16 characters, else they
   count as missing. */
#ifndef KSTMAP_SITECREATE_H
#define KSTMAP_SITECREATE_H

#include "../kstdefs.h"
#include "geodesy.h"

#pragma pack(push, 4)

/* The short description of a user map (80 bytes). */
typedef struct SITEPARM {
  int32_t Length;              /* 80 */
  char Name[32];               /* 8-bit map name; at most 31 bytes are taken */
  int32_t MapType;
  int32_t MaterialProjection;  /* projection kind, 0: the map type's */
  int32_t Scale;               /* scale denominator, 0: the default */
  double FirstMainParallel;    /* radians; 0: not given */
  double SecondMainParallel;
  double AxisMeridian;
  double MainPointParallel;
} SITEPARM;

/* The full description of a user map (328 bytes), 8-bit name. */
typedef struct SITEPARMEX {
  int32_t Length;              /* 328 */
  char Name[256];              /* at most 255 bytes are taken */
  int32_t MapType;
  int32_t MaterialProjection;  /* 0: the map type's */
  int32_t EllipsoideKind;      /* 0 or below: the map type's */
  int32_t Scale;               /* 0: 100000 */
  int32_t Reserve;
  double FirstMainParallel;    /* radians; the six doubles are taken when */
  double SecondMainParallel;   /* one of the first four is not 0 */
  double AxisMeridian;
  double MainPointParallel;
  double PoleLatitude;         /* the register's projection parameters */
  double PoleLongitude;        /* at offsets 128 and 136 */
} SITEPARMEX;

/* The same with a UTF-16 name (328 bytes). */
typedef struct SITEPARMEXUN {
  int32_t Length;
  WCHAR Name[128];             /* at most 127 characters are taken */
  int32_t MapType;
  int32_t MaterialProjection;
  int32_t EllipsoideKind;
  int32_t Scale;
  int32_t Reserve;
  double FirstMainParallel;
  double SecondMainParallel;
  double AxisMeridian;
  double MainPointParallel;
  double PoleLatitude;
  double PoleLongitude;
} SITEPARMEXUN;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(SITEPARM) == 80, "SITEPARM");
static_assert(sizeof(SITEPARMEX) == 328, "SITEPARMEX");
static_assert(sizeof(SITEPARMEXUN) == 328, "SITEPARMEXUN");
static_assert(offsetof(SITEPARMEX, FirstMainParallel) == 280, "SITEPARMEX doubles");
#else
_Static_assert(sizeof(SITEPARM) == 80, "SITEPARM");
_Static_assert(sizeof(SITEPARMEX) == 328, "SITEPARMEX");
_Static_assert(sizeof(SITEPARMEXUN) == 328, "SITEPARMEXUN");
#endif

KST_BEGIN_DECLS

/* ---- new documents whose main map is a user map ---- */

/* A temporary user map (deleted when the document closes) with the
   classifier: a geographic map at scale 1:100000. */
KST_API HMAP mapCreateTempSiteUn(const WCHAR* rscName);
KST_API HMAP mapCreateTempSite(const char* rscName);
/* The same in the register's system (length 208; null: the defaults), with
   the datum and the ellipsoid (each may be null) when a register is given. */
KST_API HMAP mapCreateTempSiteExUn(const WCHAR* rscName, const MAPREGISTEREX* reg, const DATUMPARAM* datum,
                                   const ELLIPSOIDPARAM* ellipsoid);
KST_API HMAP mapCreateTempSiteEx(const char* rscName, const MAPREGISTEREX* reg);
/* A new user map under siteName described by the record. The 8-bit form
   takes a record of length 328, writes the default scale 100000 back into
   it and always makes ".sit" files; the UTF-16 form leaves the record
   alone and makes the single file for a ".sitx" name. mapCreateSite takes
   the short record (length 80; null: "No name" at 1:100000). */
KST_API HMAP mapCreateSiteEx(const char* siteName, const char* rscName, SITEPARMEX* parm);
KST_API HMAP mapCreateSiteUn(const WCHAR* siteName, const WCHAR* rscName, const SITEPARMEXUN* parm);
KST_API HMAP mapCreateSite(const char* siteName, const char* rscName, const SITEPARM* parm);

/* ---- user maps appended to an open document ---- */

/* A temporary user map with the classifier (null: the main map's). */
KST_API HSITE mapCreateAndAppendTempSiteUn(HMAP hMap, const WCHAR* rscName);
KST_API HSITE mapCreateAndAppendTempSite(HMAP hMap, const char* rscName);
/* A new user map in the coordinate system of the document's main map (or,
   without one, of its first user map; with no map at all, of the record's
   map type); the record's scale (when not 0) and name (when not empty) are
   taken. A map of that file name already in the document is not created
   again: its handle is returned. */
KST_API HSITE mapCreateAndAppendSite(HMAP hMap, const char* siteName, const char* rscName, const SITEPARM* parm);
/* The same from the UTF-16 record (null: "No name" at 1:100000); its
   ellipsoid kind and last two doubles are not used. */
KST_API HSITE mapCreateAndAppendSiteUn(HMAP hMap, const WCHAR* siteName, const WCHAR* rscName,
                                       const SITEPARMEXUN* parm);
/* A new user map named after its file, in the main map's system. */
KST_API HSITE mapCreateAndAppendSiteForMap(HMAP hMap, const char* siteName, const char* rscName);
/* The same with the main map's sheet register and, when it has geodetic
   support, its datum and ellipsoid; singleFile not 0 makes one ".sitx"
   file. */
KST_API HSITE mapCreateAndAppendSiteForMapUn(HMAP hMap, const WCHAR* siteName, const WCHAR* rscName,
                                             int singleFile);

KST_END_DECLS

#endif
