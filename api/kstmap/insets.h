/* Insets: other documents drawn in boxes on a document's picture (an
   overview map in a corner, a detail at a larger scale). Each inset names
   the file of its data; its document is opened for reading on first use
   (a file that cannot be opened is marked with 60006 and not tried again
   until the inset is deleted) and closed with the inset.

   Inset numbers are positions 1..count and shift down when an earlier
   inset is deleted; idents are given at appending and never change. Every
   function gives 0 (null for mapGetInsetMapHandle) for a null or unlisted
   document, a null record, buffer or name, or a number outside 1..count. */
#ifndef KSTMAP_INSETS_H
#define KSTMAP_INSETS_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

#pragma pack(push, 4)
/* The inset record, 2408 bytes. */
typedef struct INSETITEM {
  int32_t Reserve;        /* not interpreted */
  int32_t Ident;          /* given by the list, unique in the document */
  WCHAR Name[1024];       /* file of the inset's data */
  WCHAR Title[128];       /* title */
  DOUBLEPOINT First;      /* box corners on the host: plane metres, or */
  DOUBLEPOINT Second;     /*  WGS 84 latitude, longitude (radians) for kind 4 */
  DOUBLEPOINT Centre;     /* plane point of the inset shown at the box centre (fixed scale) */
  int32_t Place;          /* 0 fits the whole inset into the box, else fixed scale */
  int32_t Kind;           /* 4 geodetic WGS 84 corners, else plane metres */
  int32_t Scale;          /* inset scale denominator with a fixed scale */
  int32_t Top;            /* host show scales at which the inset is shown: */
  int32_t Bottom;         /*  upper and lower bound (0: no bound) */
  int32_t View;           /* 0 hides the inset */
  int32_t Scheme;         /* non-zero draws the inset as a scheme */
  COLORREF BackColor;     /* background, red in the low byte */
  int32_t Transparence;   /* non-zero paints without background */
  COLORREF BorderColor;   /* border colour */
  int32_t BorderThick;    /* border thickness (line-sign units) */
  int32_t BorderView;     /* non-zero draws the box outline */
} INSETITEM;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(INSETITEM) == 2408, "INSETITEM");
#endif

/* Appends an inset of the file with the defaults (box zero, plane kind 3,
   scale 100000, shown from 1 to 40000000, background 0x7F7F7F, border 260
   wide): its number; the count when an equal inset (same file, both corners
   agreeing in X or in Y within 1e-6) exists; 0 on failure. */
KST_API int mapAppendInset(HMAP hMap, const WCHAR* name);
/* Appends a copy of the record and writes the ident given into it; the
   same results. */
KST_API int mapAppendInsetItem(HMAP hMap, INSETITEM* item);
KST_API int mapInsetCount(HMAP hMap);
/* Copies inset n: 1. */
KST_API int mapGetInset(HMAP hMap, int number, INSETITEM* item);
/* Copies the first inset with the ident: its number, 0 when none. */
KST_API int mapGetInsetByIdent(HMAP hMap, int ident, INSETITEM* item);
/* The title into a buffer of size bytes (above 1): 1. */
KST_API int mapGetInsetName(HMAP hMap, int number, WCHAR* buffer, int size);
KST_API int mapGetInsetIdent(HMAP hMap, int number);
/* The inset's document, opened now when needed; null when it cannot be. */
KST_API HMAP mapGetInsetMapHandle(HMAP hMap, int number);
/* Closes the inset's document and removes the inset: 1. */
KST_API int mapDeleteInset(HMAP hMap, int number);
/* Replaces the record (ident included); a document of another file is
   closed first: 1. */
KST_API int mapUpdateInset(HMAP hMap, int number, INSETITEM* item);
/* Set a flag of inset n, or of every inset for n below 1: 1; 0 for a
   number above the count. */
KST_API int mapSetInsetViewFlag(HMAP hMap, int number, int value);
KST_API int mapSetInsetSchemeFlag(HMAP hMap, int number, int value);
KST_API int mapSetInsetTransparenceFlag(HMAP hMap, int number, int value);
KST_API int mapGetInsetViewFlag(HMAP hMap, int number);
KST_API int mapGetInsetTransparenceFlag(HMAP hMap, int number);
/* Paints inset n (0 or below: every inset) that is due at the host's show
   scale into its box: the rectangle in picture pixels, the device position
   of its top-left corner (may be null) and the factor from picture pixels
   to device units (may be null). 1 when the document has insets, else 0. */
KST_API int mapPaintInset(HMAP hMap, int number, HDC dc, RECT* rect, POINT* position, double* factor);

KST_END_DECLS

#endif
