/* Atlases of the "als" family: an atlas is a map document (the area-list
   map) whose first sheet holds area objects outlining other data sets.
   Each data set is an item: one item object (semantic 32801, its
   identifier) and part objects (semantic 32802, the identifier of their
   item), all carrying the data set's path (7701), name (7702), scale
   (7703), scale limits (7704, 7705) and priority (7707). The atlas is a
   document handle of its area-list map; objects are handles on its sheet 1.
   Paths of the 8-bit forms use the ANSI code page. */
#ifndef KSTALS_H
#define KSTALS_H

#include "kstdefs.h"

KST_BEGIN_DECLS

#pragma pack(push, 1)
/* An item as the 8-bit interface gives it (312 bytes). */
typedef struct ALSITEM {
  int32_t Ident;       /* 32801 of an item, 32802 of a part */
  char Name[260];      /* absolute path, ANSI, terminated */
  char ItemName[32];   /* item name (7702), ANSI, terminated */
  int32_t Scale;       /* 7703 */
  int32_t ScaleLow;    /* 7704, 1 when 0 */
  int32_t ScaleHigh;   /* 7705, 320000000 when 0 */
  int32_t Priority;    /* 7707, 1 when 0 */
} ALSITEM;
/* The compact item record (24 bytes). */
typedef struct ALSITEMEX {
  int32_t Ident;
  int32_t Scale;
  int32_t ScaleLow;
  int32_t ScaleHigh;
  int32_t Priority;
  int32_t Reserve; /* 0 */
} ALSITEMEX;
#pragma pack(pop)

/* 1 for an item object, 2 for a part object, 0 for any other object (not
   an area, no kind key beginning "ATLAS", or neither semantic). */
KST_API int alsCheckItem(HOBJ info);
/* Loads into info the item with the identifier (number 0) or its n-th part
   (number 1, 2 ...); 1 when found. */
KST_API int alsSeekItem(HMAP atlas, HOBJ info, int ident, int number);
/* The item (number 0) or the n-th part of the data set with that path
   (compared without regard to case, after making stored paths absolute);
   for a project path the n-th item object from 0. 1 when found, 0 for a
   null path or a negative number. */
KST_API int alsSeekItemByNameUn(HMAP atlas, HOBJ info, const WCHAR* name, int number);
KST_API int alsSeekItemByName(HMAP atlas, HOBJ info, const char* name, int number);
/* The values of the loaded atlas object: the numeric block of five int32
   (identifier, scale, lower and upper scale limit, priority), the absolute
   path and the name into buffers of the given sizes in bytes (either may be
   null or 0). 1, or 0 for a null block or object. */
KST_API int alsGetItemValueUn(HMAP atlas, HOBJ info, int32_t* values, WCHAR* path, int pathSize, WCHAR* name,
                              int nameSize);
KST_API int alsGetItemValue(HMAP atlas, HOBJ info, ALSITEM* item);
/* Replaces the destination's user settings (7704, 7705, 7707, 7708, 7709,
   7710, 7711) by the source's; 1 when at least one was copied. */
KST_API int alsObjectSemanticCopy(HOBJ target, HOBJ source);

/* A new object on the data set's map holding the data set's total border
   (plane metres) clipped by the contour (registered as an area); null when
   they have no common part or an argument is null. The caller frees it. */
KST_API HOBJ alsGeneralBorder(HMAP data, HOBJ contour);
/* Appends the data set at path to the atlas: one outline per sheet, user
   map, height matrix, raster and quality matrix (or its whole border), the
   first as the item object, the rest as its parts. 1 when the data set is
   in the atlas afterwards (also when it was already), 0 when it cannot be
   opened. */
KST_API int alsAppendItemUn(HMAP atlas, const WCHAR* path);
KST_API int alsAppendItem(HMAP atlas, const char* path);
/* With a contour: the item's outline becomes the data set's border clipped
   by it; without: the item is made anew from its data set, keeping its user
   settings. 1 when the item was changed or re-made. */
KST_API int alsBorderChangeUn(HMAP atlas, const WCHAR* path, HOBJ contour);
KST_API int alsBorderChange(HMAP atlas, const char* path, HOBJ contour);
/* The item's outline in the data set's coordinate system copied into the
   object. 1, or 0. */
KST_API int alsGetMapBorderUn(HMAP atlas, const WCHAR* path, HOBJ info);
KST_API int alsGetMapBorder(HMAP atlas, const char* path, HOBJ info);

/* Opens an area-list map as an atlas and lists it among the open atlases;
   its handle, or 0 for a null name or a failed open. */
KST_API HMAP alsOpenAreaListUn(const WCHAR* name);
KST_API HMAP alsOpenAreaList(const char* name);
/* Closes an atlas opened here, with its sheet index; any other handle is
   left open. */
KST_API void alsCloseAreaList(HMAP atlas);
/* The absolute path of the data set holding the sheet of that name, from
   the atlas's sheet index (the ".shl" file beside the atlas map, built or
   rebuilt when needed); size in bytes. 1, or 0 when no sheet matches or the
   atlas was not opened here. An exact name wins over a longer one that
   begins with it. */
KST_API int alsFindMapBySheetNameUn(HMAP atlas, const WCHAR* name, WCHAR* path, int size);
KST_API int alsFindMapBySheetName(HMAP atlas, const char* name, char* path, int size);

KST_END_DECLS

#endif
