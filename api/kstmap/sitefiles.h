/* The disk files of a map of a document: its size on disk, copies of a
   user map to a new name (also between the ".sit" form, a passport with
   separate sheet files, and the single-file ".sitx" form), saving,
   emptying and deleting, the classifier, and the passport record: the
   map's coordinate system and first sheet as one 760-byte record from
   which a new map can be made.

   hSite 0 or equal to hMap names the main map; any other hSite must be a
   user map of the document, else the call fails and changes nothing.
   8-bit names are in the ANSI code page and must fit 1023 characters. */
#ifndef KSTMAP_SITEFILES_H
#define KSTMAP_SITEFILES_H

#include "../kstdefs.h"
#include "geodesy.h"
#include "register.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma pack(push, 4)
/* The passport record: "LSR" and a zero byte, the length 760, the map
   register (208 bytes) and the register of sheet 1 (544 bytes), each with
   its length field first. Little-endian. */
typedef struct PASSPORTRECORD {
  uint32_t Ident;      /* 0x0052534C */
  int32_t Length;      /* 760 */
  MAPREGISTEREX Map;
  LISTREGISTER List;
} PASSPORTRECORD;
#pragma pack(pop)
#ifdef __cplusplus
static_assert(sizeof(PASSPORTRECORD) == 760, "PASSPORTRECORD");
#else
_Static_assert(sizeof(PASSPORTRECORD) == 760, "PASSPORTRECORD");
#endif

/* The bytes on disk of the data set in the file: for a map passport the
   passport, its classifier and the four files of each sheet that exist;
   for any other file its size. 0.0 for a null name; a file that does not
   open reports 60006 with its name and gives 0.0. */
KST_API double mapGetDataSizeUn(const WCHAR* name);
KST_API double mapGetDataSize(const char* name);

/* Copies the map to newName (a bare name goes into the map's folder): the
   sheet files of the copy take the new base name with ".shd", ".sda",
   ".sse" and ".sgr" and its passport names them; a classifier already
   beside the target is kept; a ".sitx" map copied to a ".sit" name becomes
   the ".sit" form and the other way round. A map of several sheets is
   copied whole under the target name. 1, or 0 with every file this call
   wrote removed again (files that stood there before are left alone). */
KST_API int mapCopySiteUn(HMAP hMap, HSITE hSite, const WCHAR* newName);
KST_API int mapCopySite(HMAP hMap, HSITE hSite, const char* newName);

/* Saves the map (flag non-zero: its classifier too): -1 saved, 1 nothing
   to save, 0 when the map cannot be edited or is not found. */
KST_API int mapSaveSite(HMAP hMap, HSITE hSite, int flag);
/* Empties sheet 1 of the map: 1, or 0. */
KST_API int mapClearSite(HMAP hMap, HSITE hSite);
/* Deletes a sheet of the map with its files: 1, or 0. */
KST_API int mapDeleteSiteList(HMAP hMap, HSITE hSite, int sheet);
/* Closes user map number (from 1) and deletes its files: the deletion's
   result, 0 for number 0 or a number out of range. */
KST_API int mapDeleteSite(HMAP hMap, int number);
/* Deletes the named map's files unless any process holds it open. */
KST_API int mapDeleteSiteByNameUn(const WCHAR* name);
KST_API int mapDeleteSiteByName(const char* name);
/* Replaces the map's classifier by the file: 1, or 0. */
KST_API int mapChangeSiteRsc(HMAP hMap, HSITE hSite, const WCHAR* rscName);

/* 760. */
KST_API int mapGetMapPassportRecordLength(void);
/* Fills the record (length at least 760) from the map and its sheet 1: 1.
   0 for a null argument or a short length (nothing written), or for a map
   without a sheet (then only the signature and length are written). */
KST_API int mapGetMapPassportRecord(HMAP hMap, HSITE hSite, void* record, int length);
/* Creates a map from a record and opens it: into the document as a user
   map (its handle; the document handle when the document's main map is
   that file), or without a document as a new document (its handle). Null,
   with no file written, for a null name or record, a length below 760, a
   wrong signature or length field, or registers whose length fields are
   not 208 and 544. */
KST_API HMAP mapPutMapPassportRecordUn(HMAP hMap, const WCHAR* mapName, const WCHAR* rscName, const void* record,
                                       int length);
KST_API HMAP mapPutMapPassportRecord(HMAP hMap, const char* mapName, const char* rscName, const void* record,
                                     int length);

#ifdef __cplusplus
}
#endif

#endif
