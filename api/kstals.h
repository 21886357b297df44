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

/* Creates an area-list map in the single-file form, named after the
   file's base name: a local plan (map type 5, 1:10,000) with the local
   flag, else a world map in the Miller projection (type 17, 1:100,000);
   the classifier null selects "arealist.rsc". Lists it among the open
   atlases; its handle or 0. */
KST_API HMAP alsCreateAreaListUn(const WCHAR* name, const WCHAR* rscName, int local);
KST_API HMAP alsCreateAreaList(const char* name, int local);
KST_API HMAP alsCreateAreaListEx(const char* name, const char* rscName, int local);
/* Non-zero when the atlas map supports geodetic coordinates. */
KST_API int alsIsGlobalAreaList(HMAP atlas);

/* Items are numbered from 1 among the item objects of sheet 1 in object
   order; an identifier is semantic 32801. */
/* The number of items, after refreshing the atlas map from its storage. */
KST_API int alsGetItemCount(HMAP atlas);
/* Item n: 1, or 0 for n < 1, a null record or no such item. */
KST_API int alsGetItem(HMAP atlas, int n, ALSITEM* item);
KST_API int alsGetItemEx(HMAP atlas, int n, ALSITEMEX* item);
/* Item n into the numeric block and buffers (sizes in bytes): n, or 0. */
KST_API int alsGetItemExUn(HMAP atlas, int n, int32_t* values, WCHAR* path, int pathSize, WCHAR* name, int nameSize);
/* The item with the identifier: its sequence number, or 0. */
KST_API int alsGetItemByIdentExUn(HMAP atlas, int ident, int32_t* values, WCHAR* path, int pathSize, WCHAR* name,
                                  int nameSize);
KST_API int alsGetItemByIdent(HMAP atlas, int ident, ALSITEM* item);
KST_API int alsGetItemByIdentEx(HMAP atlas, int ident, ALSITEMEX* item);
/* The name (7702) of item n; size in bytes, at least 260. 1, or 0. */
KST_API int alsGetItemNameUn(HMAP atlas, int n, WCHAR* name, int size);
KST_API int alsGetItemName(HMAP atlas, int n, char* name, int size);
/* The absolute path of item n: n, or 0 (size at least 1024 bytes for the
   UTF-16 form, 260 for the 8-bit one). */
KST_API int alsGetItemPathUn(HMAP atlas, int n, WCHAR* path, int size);
KST_API int alsGetItemPath(HMAP atlas, int n, char* path, int size);
/* Group name (7708) and note (7709) of the item with the identifier into
   the cleared buffer (size in bytes; the 8-bit forms 260 bytes): the
   sequence number, or 0. */
KST_API int alsGetNameGroupByIdentUn(HMAP atlas, int ident, WCHAR* name, int size);
KST_API int alsGetNameGroupByIdent(HMAP atlas, int ident, char* name);
KST_API int alsGetNoteByIdentUn(HMAP atlas, int ident, WCHAR* note, int size);
KST_API int alsGetNoteByIdent(HMAP atlas, int ident, char* note);
/* The order (7710, 0 when absent): the sequence number, or 0 also for a
   null out-argument. */
KST_API int alsGetOrderByIdent(HMAP atlas, int ident, int32_t* order);
/* The tile path (7711) made absolute into a buffer of 260 characters; the
   UTF-16 forms leave the buffer alone when the item has none, the 8-bit
   forms write an empty text. 1 (by number) or the sequence number (by
   identifier), or 0. */
KST_API int alsGetPathTileUn(HMAP atlas, int n, WCHAR* path);
KST_API int alsGetPathTile(HMAP atlas, int n, char* path);
KST_API int alsGetPathTileByIdentUn(HMAP atlas, int ident, WCHAR* path);
KST_API int alsGetPathTileByIdent(HMAP atlas, int ident, char* path);
/* 1 when the atlas has an item with the path, else 0. */
KST_API int alsMapOccurrenceUn(HMAP atlas, const WCHAR* path);
KST_API int alsMapOccurrence(HMAP atlas, const char* path);
/* The picture coordinates of the first point of the item's outline. */
KST_API int alsGetItemPosition(HMAP atlas, int ident, int32_t* x, int32_t* y);

/* Setters: the atlas map must be editable; the item and each of its parts
   change and are committed. 1 when the item exists, else 0. Names, group
   names and orders are changed in one journal action of type 4015. Text
   sizes are in bytes. */
KST_API int alsSetItemNameUn(HMAP atlas, int ident, const WCHAR* name, int size);
KST_API int alsSetItemName(HMAP atlas, int ident, const char* name);
KST_API int alsSetItemGroupNameUn(HMAP atlas, int ident, const WCHAR* name, int size);
KST_API int alsSetItemGroupName(HMAP atlas, int ident, const char* name);
KST_API int alsSetItemNoteUn(HMAP atlas, int ident, const WCHAR* note, int size);
KST_API int alsSetItemNote(HMAP atlas, int ident, const char* note);
/* 0 for an order of 0. */
KST_API int alsSetItemOrder(HMAP atlas, int ident, int order);
/* Stored relative to the atlas map's folder when it lies there. */
KST_API int alsSetItemPathTileUn(HMAP atlas, int ident, const WCHAR* path);
KST_API int alsSetItemPathTile(HMAP atlas, int ident, const char* path);
KST_API int alsSetItemMiniMax(HMAP atlas, int ident, int lower, int upper);
KST_API int alsSetItemPriority(HMAP atlas, int ident, int priority);
/* Deletes the item and its parts (the atlas need not be editable). */
KST_API int alsDeleteItem(HMAP atlas, int ident);

/* Picking by scale. A point is geodetic (radians) in the atlas's system;
   an object must overlap the items. Down: of the items of the greatest
   scale below the given one (containing the point), the one of the
   greatest priority, first on ties; up: of the smallest scale above it.
   Priorities of 0 or less are never chosen. 1 with the record, or 0. */
KST_API int alsGoItemDownByScale(HMAP atlas, int scale, const DOUBLEPOINT* point, ALSITEM* item);
KST_API int alsGoItemDownByScaleEx(HMAP atlas, int scale, HOBJ object, ALSITEM* item);
KST_API int alsGoItemUpByScale(HMAP atlas, int scale, const DOUBLEPOINT* point, ALSITEM* item);
KST_API int alsGoItemUpByScaleEx(HMAP atlas, int scale, HOBJ object, ALSITEM* item);
/* The same from the scale of the item with the identifier. */
KST_API int alsGoItemDown(HMAP atlas, int ident, const DOUBLEPOINT* point, ALSITEM* item);
KST_API int alsGoItemUp(HMAP atlas, int ident, const DOUBLEPOINT* point, ALSITEM* item);
/* Mode 0 any item, 1 a coarser one, else a finer one exists (at the point
   or overlapping the object when given): 1, or 0. */
KST_API int alsEnableItem(HMAP atlas, int scale, const DOUBLEPOINT* point, int mode);
KST_API int alsEnableItemEx(HMAP atlas, int scale, HOBJ object, int mode);

/* Sets the display scale so that the whole picture fits width x height
   pixels (with an 8-pixel margin): mapSetViewScale's answer, or 0. */
KST_API int alsSetPictureSize(HMAP atlas, int width, int height);
/* Draws the outline of the item and its parts in the colour with a
   thickness of 250 times the value. */
KST_API void alsPaintSelectItem(HMAP atlas, HDC dc, RECT* rect, int ident, uint32_t color, int thick);

#ifdef __cplusplus
}
namespace kst {
class TAreaList;
}
extern "C" {
/* The items (at the point when given) by decreasing scale, each data set
   once, equal scales in reverse object order, scale 0 left out: the list's
   count. */
KST_API int alsItemList(HMAP atlas, kst::TAreaList* list, const DOUBLEPOINT* point);
#endif
/* The same list copied into an array of at most count records: the number
   copied. */
KST_API int alsItemListEx(HMAP atlas, ALSITEM* items, int count, const DOUBLEPOINT* point);

KST_END_DECLS

#endif
