/* How the rasters of a document are shown: view and intensity, drawing
   pass and order, palettes, brightness, contrast and non-linear
   brightness, hidden palette entries, the transparent colour, inversion
   and the visible scale range.

   A raster is addressed by the document handle and its number n (see
   kstmap/rstdoc.h); a null or unlisted document or an absent raster gives
   the failure value each line names (0 when none is named). Colours are
   0x00BBGGRR. These settings belong to the document except where a line
   says the file changes. */
#ifndef KSTMAP_RSTVIEW_H
#define KSTMAP_RSTVIEW_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* View code: 0 hidden (or intensity 0), 1 opaque, 2..5 falling intensity
   (76..99, 51..75, 26..50, 1..25); -1 absent. */
KST_API int mapGetRstView(HMAP hMap, int number);
/* 0 hides, 1 opaque, -1 shown at the intensity kept, 2, 3, 4 at 80, 62, 37
   per cent, higher views 120 - 20 x view, never below 0: the view set. */
KST_API int mapSetRstView(HMAP hMap, int number, int view);
/* The view for every raster whose file's user label is label (-1: all): 1. */
KST_API int mapSetRstGroupView(HMAP hMap, int label, int view);
/* Intensity in per cent (the setter clamps to 0..100); -1 absent. */
KST_API int mapGetRstTransparent(HMAP hMap, int number);
KST_API int mapSetRstTransparent(HMAP hMap, int number, int percent);
/* Drawing pass: 1 over the vector maps, 0 under (0 also when absent); the
   setter gives the flag set, -1 absent. */
KST_API int mapGetRstViewOrder(HMAP hMap, int number);
KST_API int mapSetRstViewOrder(HMAP hMap, int number, int order);
/* Moves a raster to another position: 1, or 0. */
KST_API int mapChangeOrderRstShow(HMAP hMap, int number, int newNumber);
KST_API int mapChangOrderRstInChain(HMAP hMap, int number, int newNumber);
/* Moves the over-the-maps pass on to the next raster: its number, or 0. */
KST_API int mapTurnRstViewOrder(HMAP hMap);

/* count (2..256) colours: shown (after corrections), of the file, and the
   base colours before corrections. 1, or 0 with nothing copied. */
KST_API int mapGetRstPalette(HMAP hMap, COLORREF* palette, int count, int number);
KST_API int mapGetRstPaletteFromHeader(HMAP hMap, COLORREF* palette, int count, int number);
KST_API int mapGetRstStandardPalette(HMAP hMap, COLORREF* palette, int count, int number);
/* Loads the display palette (null: the file's for 4- and 8-bit rasters);
   the corrections return to 0 and the intensity to 100; the file is not
   changed. 1, or 0 for a count below 2. */
KST_API int mapSetRstPalette(HMAP hMap, const COLORREF* palette, int count, int number);
/* Reloads the display palette from the file's: 1, or 0. */
KST_API int mapRestoreRstPalette(HMAP hMap, int number);
/* The display palette's colour count, else from the element size (2^24 for
   24 and 32 bits, 65536 for 16; 0 for 8 bits or fewer). */
KST_API int mapGetRstColorCount(HMAP hMap, int number);
/* Brightness and contrast (-16..16), non-linear brightness (-32..32): the
   setters clamp and give 1. */
KST_API int mapGetRstBright(HMAP hMap, int number);
KST_API int mapGetRstContrast(HMAP hMap, int number);
KST_API int mapGetRstGamma(HMAP hMap, int number);
KST_API int mapSetRstBright(HMAP hMap, int bright, int number);
KST_API int mapSetRstContrast(HMAP hMap, int contrast, int number);
KST_API int mapSetRstGamma(HMAP hMap, int gamma, int number);

/* Palette entry shown (1) or hidden (0) for rasters of 16 or 256 colours
   and entries 0..255; -1 otherwise. */
KST_API int mapCheckVisibilityColor(HMAP hMap, int number, int index);
KST_API int mapSetVisibilityColor(HMAP hMap, int number, int index, int flag);
/* The same, and the set of shown entries written into the file. */
KST_API int mapSetVisibilityColorInRstFile(HMAP hMap, int number, int index, int flag);
/* The colour drawn transparent (0xFFFFFFFF: none) of 8-, 16-, 24- and
   32-bit rasters, kept in the file; -1 for other rasters or absent. */
KST_API int mapSetRstTransparentColor(HMAP hMap, int number, COLORREF colour);
KST_API int mapGetRstTransparentColor(HMAP hMap, int number);
/* The file's negative flag; -1 absent. Setting it inverts the palettes of
   3 to 256 colours (file included): 1, or 0. */
KST_API int mapCheckInversionRst(HMAP hMap, int number);
KST_API int mapInvertRst(HMAP hMap, int number, int flag);
/* Scale denominators between which the raster is shown: 1, or 0 (the
   setter needs both above 0 and upper at least lower). */
KST_API int mapGetRstRangeScaleVisible(HMAP hMap, int number, int* lower, int* upper);
KST_API int mapSetRstRangeScaleVisible(HMAP hMap, int number, int lower, int upper);

KST_END_DECLS

#endif
