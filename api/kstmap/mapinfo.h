/* Map information through a document: the main map's names, folder, type,
   scale, extent and sheets, its registers and those of a map file that is
   not open, sheet nomenclatures and their checks, the computed register of
   a topographic sheet, layers of the classifier, object counts, sheet
   frames and frame objects, and two storage limits.

   A null or unlisted document, or a main map whose files are not open,
   gives 0, 0.0 or an empty text. 8-bit texts are returned as the library's
   own text (an empty one, not null, where there is none unless a function
   says null); Ex forms copy into a buffer of size bytes, always terminated;
   Un forms take the size in bytes, always terminate the buffer and return
   the characters written (0 on failure). Sheets are numbered from 1. */
#ifndef KSTMAP_MAPINFO_H
#define KSTMAP_MAPINFO_H

#include "../kstdefs.h"
#include "geodesy.h"
#include "register.h"

#pragma pack(push, 4)

/* The older 128-byte form of the map register: the first 128 bytes of
   MAPREGISTEREX, with 128 in its length field. */
typedef struct MAPREGISTER {
  int32_t Length;
  char Name[32];
  int32_t Scale;
  int32_t EPSGCode;
  int32_t EllipsoideKind;
  int32_t HeightSystem;
  int32_t MaterialProjection;
  int32_t CoordinateSystem;
  int32_t PlaneUnit;
  int32_t HeightUnit;
  int32_t FrameKind;
  int32_t MapType;
  int32_t DeviceCapability;
  int32_t DataProjection;
  int32_t ZoneIdent;
  int32_t RealPlace;
  int32_t ZoneNumber;
  double FirstMainParallel;
  double SecondMainParallel;
  double AxisMeridian;
  double MainPointParallel;
} MAPREGISTER;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(MAPREGISTER) == 128, "MAPREGISTER");
static_assert(offsetof(MAPREGISTER, AxisMeridian) == 112, "MAPREGISTER axis meridian");
#else
_Static_assert(sizeof(MAPREGISTER) == 128, "MAPREGISTER");
#endif

KST_BEGIN_DECLS

/* ---- the main map ---- */
/* The document's base scale denominator. */
KST_API int mapGetMapScale(HMAP hMap);
/* The 32-byte name of the main map's passport. */
KST_API const char* mapGetMapName(HMAP hMap);
KST_API int mapGetMapNameEx(HMAP hMap, char* name, int size);
KST_API int mapGetMapNameUn(HMAP hMap, WCHAR* name, int size);
/* The folder of the main map's files (drive and directory). The Un form
   copies at most size / 2 - 1 characters and returns 1. */
KST_API const char* mapGetMapPath(HMAP hMap);
KST_API int mapGetMapPathUn(HMAP hMap, WCHAR* path, int size);
/* The map type of the main map's passport. */
KST_API int mapGetMapType(HMAP hMap);
/* The main map's extent in plane metres of the document. */
KST_API double mapGetMapX1(HMAP hMap);
KST_API double mapGetMapY1(HMAP hMap);
KST_API double mapGetMapX2(HMAP hMap);
KST_API double mapGetMapY2(HMAP hMap);
/* Sheets of the main map. */
KST_API int mapGetListCount(HMAP hMap);
/* Objects of a sheet, deleted ones included; live objects only. */
KST_API int mapGetObjectCount(HMAP hMap, int sheet);
KST_API int mapGetRealObjectCount(HMAP hMap, int sheet);

/* ---- registers ---- */
/* The registers of a sheet of the main map into the 128-byte form: 1 when
   answered (also for an empty sheet), else 0. The sheet register may be
   null. */
KST_API int mapGetMapInfo(HMAP hMap, int sheet, MAPREGISTER* map, LISTREGISTER* sheetRegister);
/* The same into the full register: the sheet's object count, -1 for an
   empty sheet, 0 on failure. */
KST_API int mapGetMapInfoEx(HMAP hMap, int sheet, MAPREGISTEREX* map, LISTREGISTER* sheetRegister);
/* The registers of a sheet of a map file that need not be open (sheets
   below 1 mean 1): the sheet's object count, -1 for an empty sheet, 0 when
   the file cannot be read. */
KST_API int mapGetMapInfoByNameExUn(const WCHAR* name, int sheet, MAPREGISTEREX* map, LISTREGISTER* sheetRegister);
KST_API int mapGetMapInfoByNameEx(const char* name, int sheet, MAPREGISTEREX* map, LISTREGISTER* sheetRegister);
KST_API int mapGetMapInfoByNameUn(const WCHAR* name, int sheet, MAPREGISTER* map);
KST_API int mapGetMapInfoByName(const char* name, int sheet, MAPREGISTER* map, LISTREGISTER* sheetRegister);
/* The classifier file name of a map file: 1, or 0. */
KST_API int mapGetRscByNameUn(const WCHAR* name, WCHAR* rscName, int size);
KST_API int mapGetRscByName(const char* name, char* rscName, int size);

/* ---- nomenclatures ---- */
/* 1 when the nomenclature is valid for the map type at the scale. */
KST_API int mapCheckNomenclatureUn(const WCHAR* nomenclature, int mapType, LONG scale);
KST_API int mapCheckNomenclature(const char* nomenclature, int unused, int mapType, LONG scale);
/* A sheet file name made from a nomenclature. */
KST_API int mapSetFileNameFromNomenclature(char* name, int size, const char* nomenclature);
KST_API int mapSetFileNameFromNomenclatureUn(WCHAR* name, int size, const WCHAR* nomenclature);
/* The axis meridian (radians) of a topographic nomenclature; 0.0 for null. */
KST_API double mapGetAxisMeridianFromNomenclature(const char* nomenclature);
/* The corners and grid convergence of the sheet named in sheetRegister,
   computed in the register's system (the document may be 0): 1, or 0. */
KST_API int mapCalcTopographicSheet(HMAP hMap, MAPREGISTER* map, LISTREGISTER* sheetRegister);
KST_API int mapCalcTopographicSheetEx(HMAP hMap, MAPREGISTEREX* map, LISTREGISTER* sheetRegister);

/* ---- layers and sheets ---- */
KST_API int mapGetLayerCount(HMAP hMap);
KST_API const char* mapGetLayerName(HMAP hMap, int layer);
KST_API int mapGetLayerNameEx(HMAP hMap, int layer, char* name, int size);
KST_API int mapGetLayerNameUn(HMAP hMap, int layer, WCHAR* name, int size);
/* The nomenclature of a sheet; null for numbers below 1. */
KST_API const char* mapGetListName(HMAP hMap, int sheet);
KST_API int mapGetListNameEx(HMAP hMap, int sheet, char* name, int size);
KST_API int mapGetListNameUn(HMAP hMap, int sheet, WCHAR* name, int size);
/* The sheet name kept in the sheet's record. */
KST_API const char* mapGetSheetName(HMAP hMap, int sheet);
KST_API int mapGetSheetNameEx(HMAP hMap, int sheet, char* name, int size);
KST_API int mapGetSheetNameUn(HMAP hMap, int sheet, WCHAR* name, int size);
/* The sheet of that nomenclature; 0 when none. */
KST_API int mapGetListNumberByName(HMAP hMap, const char* name);
KST_API int mapGetListNumberByNameUn(HMAP hMap, const WCHAR* name);
/* The n-th sheet (n below 2: the first) whose frame holds the point given
   in a coordinate kind (1 map units, 2 picture, 3 plane, 4 geodetic); 0
   when none. The name forms give its nomenclature, null when none. */
KST_API int mapWhatListNumber(HMAP hMap, double x, double y, int n, int kind);
KST_API const char* mapWhatListName(HMAP hMap, double x, double y, int n, int kind);
KST_API int mapWhatListNameEx(HMAP hMap, double x, double y, int n, int kind, char* name, int size);
KST_API int mapWhatListNameUn(HMAP hMap, double x, double y, int n, int kind, WCHAR* name, int size);
/* The number of the document's map (0 the main map) that holds a sheet of
   that name, -1 when none; the 8-bit form gives 0 for a null name. */
KST_API int mapWhatListLayoutIs(HMAP hMap, const char* name);
KST_API int mapWhatListLayoutIsUn(HMAP hMap, const WCHAR* name);

/* ---- frames and limits ---- */
/* The sheet's frame in plane metres of the document: 1, or 0. */
KST_API int mapGetListFrame(HMAP hMap, int sheet, DFRAME* frame);
/* The sheet's frame object loaded into the handle: 1, or 0. A sheet without
   one gets its frame object built into the handle (topographic maps in
   sheet units only); the map is not changed. */
KST_API int mapGetListFrameObject(HMAP hMap, int sheet, HOBJ info);
/* As mapGetListFrameObject, building the frame object for any map and
   writing it to a map in sheet units. */
KST_API int mapCreateListFrameObject(HMAP hMap, int sheet, HOBJ info);
/* The limit of sheets open at once: 0 (no limit) gives -1; others are
   clamped to 2..64 and returned. */
KST_API int mapSetActiveListCountLimit(HMAP hMap, int limit);
/* The memory limit of open sheet data in kilobytes, as set. */
KST_API int mapSetMemoryLimit(HMAP hMap, int kilobytes);

KST_END_DECLS

#endif
