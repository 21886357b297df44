/* The raster, height-matrix and quality-matrix chains of a document: the
   layers of one kind in drawing order, each an item addressed by its
   1-based position n (later positions shift down when an item closes).

   An HCHAIN is the head of one chain of a listed document (from
   cntGetRstChainHead); an HRMFCHAIN one of its items. A head or item that
   belongs to no open document (null, freed, foreign) answers with the
   function's absent value, as does a position outside 1..count. Intensity
   is in per cent (100 opaque); frames are plane metres (X north, Y east)
   or elements. These functions store no error code. */
#ifndef KSTMAP_RMFCHAIN_H
#define KSTMAP_RMFCHAIN_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

typedef intptr_t HCHAIN;    /* head of a layer chain of a document */
typedef intptr_t HRMFCHAIN; /* one layer of such a chain */

/* The document's raster chain; 0 for a document not listed. */
KST_API HCHAIN cntGetRstChainHead(HMAP document);

/* Item n; 0 when absent. */
KST_API HRMFCHAIN cntGetRmfChain(HCHAIN chain, int32_t n);
/* View code: 0 hidden (or intensity 0), 1 opaque, 2..5 falling intensity
   (76..99, 51..75, 26..50, 1..25); -1 absent. */
KST_API int32_t cntCheckRmfView(HCHAIN chain, int32_t n);
/* View 0 hides; 1 shows opaque, -1 at the intensity it has; 2, 3, 4 at 80,
   62, 37 per cent; v >= 5 at 120 - 20v, not below 0. The view given (0 for
   0, 1 for -1); -1 absent. */
KST_API int32_t cntSetRmfView(HCHAIN chain, int32_t n, int32_t view);
/* Intensity; the setter clamps to 0..100 and returns what it stored. -1. */
KST_API int32_t cntGetRmfTransparent(HCHAIN chain, int32_t n);
KST_API int32_t cntSetRmfTransparent(HCHAIN chain, int32_t n, int32_t percent);
/* Mask type (the setter returns it); -1 absent. */
KST_API int32_t cntGetRmfMaskType(HCHAIN chain, int32_t n);
KST_API int32_t cntSetRmfMaskType(HCHAIN chain, int32_t n, int32_t type);
/* flag < 0 reads the drawing pass (1 above the vector maps, 0 below), else
   stores flag and returns it; -1 absent. */
KST_API int32_t cntRmfViewOrder(HCHAIN chain, int32_t n, int32_t flag);
/* Moves the single above-the-maps flag to the next item: the position now
   flagged, 0 when the last one was (none is flagged then) or the chain is
   empty; with none flagged the first becomes so (1). */
KST_API int32_t cntTurnRmfViewOrder(HCHAIN chain);
/* Visibility byte of palette index 0..255 (0 for other indexes); the setter
   stores the low byte of value. -1 absent. */
KST_API int32_t cntCheckRmfPaletteView(HCHAIN chain, int32_t n, int32_t index);
KST_API int32_t cntSetRmfPaletteView(HCHAIN chain, int32_t n, int32_t index, int32_t value);
/* Elements per metre of the file and the item: n; -1 for an unknown head, 0
   for an absent item. */
KST_API int32_t cntSetRmfPrecision(HCHAIN chain, int32_t n, double precision);
/* The item's frame in elements / in metres (valid while the item lives);
   null absent. */
KST_API const DFRAME* cntGetRmfFrame(HCHAIN chain, int32_t n);
KST_API const DFRAME* cntGetRmfFrameMeters(HCHAIN chain, int32_t n);
/* The item's display palette (a kst::TBaseColors); null absent. */
KST_API void* cntGetRmfPalette(HCHAIN chain, int32_t n);
/* Brightness of the display palette (-16..16); 0 absent. */
KST_API int32_t cntGetRmfBright(HCHAIN chain, int32_t n);
/* Position of the k-th item whose metre frame holds (x, y), bounds
   included; 0 when none or k <= 0. */
KST_API int32_t cntGetRmfNumberInPoint(HCHAIN chain, double x, double y, int32_t k);
/* 1 and the height (metres) of the first item that has one at (x, y); 0
   with -111111 otherwise (a null height gives 0). */
KST_API int32_t cntGetRmfElementHeight(HCHAIN chain, double x, double y, double* height);

/* The twins on a document's raster chain (0 or null for a document not
   listed or an absent raster). */
KST_API int32_t cntSetRstPrecision(HMAP document, int32_t n, double precision);
KST_API const DFRAME* cntGetRstFrame(HMAP document, int32_t n);
KST_API const DFRAME* cntGetRstFrameMeters(HMAP document, int32_t n);
KST_API int32_t cntGetRstBright(HMAP document, int32_t n);
/* Base colour index (0..255) of the display palette: 1, or 0. */
KST_API int32_t cntSetRstColor(HMAP document, int32_t n, COLORREF colour, int32_t index);
/* Reloads the display palette from the file's palette: 1, or 0. */
KST_API int32_t cntRestoreRstPalette(HMAP document, int32_t n);
/* Records the negative state; a palette of 3 to 256 colours is inverted in
   the item and in the file (saved). 1, or 0. */
KST_API int32_t cntInvertRst(HMAP document, int32_t n, int32_t flag);
/* A border of plane metres (a kst::TDataEdit metric) stored in elements and
   saved: the border's result, 0. The getter gives the stored border (in
   elements) or null. */
KST_API int32_t cntSetRstBorderPlane(HMAP document, int32_t n, void* metric);
KST_API void* cntGetRstBorderPlane(HMAP document, int32_t n);
/* Shows the raster only inside its border (flag 1) or whole: 1, or 0 for
   n = 0 or a raster without a border. */
KST_API int32_t cntShowRstByBorder(HMAP document, int32_t n, int32_t flag);
/* cntTurnRmfViewOrder on the raster chain. */
KST_API int32_t cntTurnRstViewOrder(HMAP document);
/* A mask metric of element coordinates (X row, Y column) stored and saved:
   1, or 0. */
KST_API int32_t cntSetRstMask(HMAP document, int32_t n, void* metric);

/* Burns the document's user maps and main map into its 1-bit raster n over
   the area (plane metres), one picture pixel per element: white pixels set
   the elements (clear them in a negative raster), other drawn colours clear
   them, elements nothing was drawn over keep their value. The notice window
   receives 0x590 with the percentage after each written block and 100 at
   the end; an answer of 0x590 stops the operation (the window then receives
   -2). The result of the final save (non-zero), or 0 for a null document or
   area, a raster that is not 1-bit, an area outside the raster, a paint
   picture smaller than one block, a failed write or a stop. */
KST_API int32_t mapPaintToRst(HMAP document, int32_t n, DFRAME* area);

/* 1 when a height matrix item may join the shown matrices of matrix kind
   kind (0 or -1: none shown yet), 0 when not: for another kind the user is
   asked while messages are enabled (OK and Cancel). An item of no chain of
   the document: 0. */
KST_API int32_t cntCheckMtrTypeRmf(HMAP document, HRMFCHAIN item, int32_t kind);

KST_END_DECLS

#endif
