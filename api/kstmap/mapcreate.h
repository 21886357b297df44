/* Creating vector maps through the document interface: a map from a
   coordinate-system register and its first sheet, a plane map of one sheet
   in local rectangular coordinates, further sheets of a document's main
   map, and the register services beside them (defaults of a map type,
   sheet corners between plane and geodetic coordinates, the precision of
   the main map's stored coordinates).

   A creator returns a new document handle (listed, as an opened document
   is) or null with the reason in the access error (mapGetAccessError):
   60040 a missing name or register, or a register whose length field is
   not 208; 60001 no memory; 60006 the map could not be created (nothing of
   it is left on disk); 60020 too many open documents (the new map's files
   are removed again). 8-bit names are in the ANSI code page and must fit
   1023 UTF-16 characters, else they count as missing. */
#ifndef KSTMAP_MAPCREATE_H
#define KSTMAP_MAPCREATE_H

#include "../kstdefs.h"
#include "geodesy.h"
#include "mapinfo.h"
#include "register.h"

#pragma pack(push, 4)

/* A plane map of one sheet (584 bytes). */
typedef struct PLANECREATEPARM {
  int32_t Reserve;       /* not read */
  char MapName[32];      /* 8-bit map name; at most 31 bytes are taken */
  int32_t Scale;         /* scale denominator, above 0 */
  LISTREGISTER List;     /* the sheet: nomenclature, name, file name and
                            the four plane corners (metres) are taken */
} PLANECREATEPARM;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(PLANECREATEPARM) == 584, "PLANECREATEPARM");
#else
_Static_assert(sizeof(PLANECREATEPARM) == 584, "PLANECREATEPARM");
#endif

KST_BEGIN_DECLS

/* A map with its first sheet from the register (length 208), the sheet
   register (may be null: an empty sheet), its UTF-16 names (may be null),
   a title (the map's UTF-16 name, may be null) and a password (size in
   bytes; null for none). A sheet whose eight plane corners are all 0 is
   completed from its nomenclature and the register's scale; when they do
   not give the sheet, null with the access error 60040 and no file made. A
   device capability of 0 becomes 20000. The map file and its sheet files go to
   mapName's folder, the classifier beside them. */
KST_API HMAP mapCreateMapPro(const WCHAR* mapName, const WCHAR* rscName, const MAPREGISTEREX* reg,
                             const LISTREGISTER* sheet, const SHEETNAMES* names, const WCHAR* title,
                             const WCHAR* password, int size);
KST_API HMAP mapCreateMapUn(const WCHAR* mapName, const WCHAR* rscName, const MAPREGISTEREX* reg,
                            const LISTREGISTER* sheet, const WCHAR* title, const WCHAR* password, int size);
KST_API HMAP mapCreateMapEx(const char* mapName, const char* rscName, const MAPREGISTEREX* reg,
                            const LISTREGISTER* sheet);
/* The short register only: null, with the access error 0, for a null
   register or one whose length field is not 128. */
KST_API HMAP mapCreateMap(const char* mapName, const char* rscName, const MAPREGISTER* reg,
                          const LISTREGISTER* sheet);
/* A plane map (map type 5, no geodetic coordinates) of the record's sheet,
   opened as the main map of the new document. Null without an access
   error for a null argument or a scale of 0 or below. */
KST_API HMAP mapCreatePlaneUn(const WCHAR* mapName, const WCHAR* rscName, const PLANECREATEPARM* plane);
KST_API HMAP mapCreatePlane(const char* mapName, const char* rscName, const PLANECREATEPARM* plane);

/* ---- sheets of a document's main map ---- */

/* Appends a sheet: its number, or 0 (60040 a null document or sheet, 60006
   the sheet could not be made; the map stays as last saved). The passport
   is saved after the sheet while the map has fewer than 33 sheets or a
   multiple of 100, otherwise when the map is saved or closed. */
KST_API int mapCreateList(HMAP hMap, const LISTREGISTER* sheet);
/* The same with the sheet's UTF-16 names (may be null). */
KST_API int mapCreateListPro(HMAP hMap, const LISTREGISTER* sheet, const SHEETNAMES* names);
/* Closes the files of one sheet (they reopen when next read). */
KST_API void mapCloseList(HMAP hMap, int sheet);
/* Deletes one sheet with its files and saves the passport: 1, or 0 (a null
   document gives 60040). */
KST_API int mapDeleteList(HMAP hMap, int sheet);

/* ---- register services ---- */

/* Fills the projection fields of a map type's defaults into the register:
   1, or 0 with 60040 for a null register. */
KST_API int mapRegisterFromMapType(int type, MAPREGISTEREX* reg);
/* Converts the four corners of the sheet with the register's projection:
   direction not 0 from the plane corners to the geodetic ones (radians), 0
   the other way. 1, or 0 for a null argument or a register whose
   projection cannot be set up. */
KST_API int mapCheckAndUpdate(const MAPREGISTEREX* reg, LISTREGISTER* sheet, int direction);
/* The same for a short register (0 unless its length field is 128). */
KST_API int CheckAndUpdate(const MAPREGISTER* reg, LISTREGISTER* sheet, int direction);

/* ---- precision of the main map's stored coordinates ---- */

/* Precision kind 1; the storage's answer, 0 without a main map. */
KST_API int mapSetMapPrecision(HMAP hMap);
/* Subtype 2 and the reduced kind; the storage's answer, 0 without a main
   map. */
KST_API int mapSetMapPrecisionMini(HMAP hMap);
/* 0 without a main map or for precision kind 0; 1 without a storage; else
   the precision subtype. */
KST_API int mapGetMapPrecision(HMAP hMap);

KST_END_DECLS

#endif
