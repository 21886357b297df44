// The view, palette and colour operations of the raster interface that go
// beyond one call of the document's raster chain.
#ifndef KST_DOCUMENT_RSTVIEW_H
#define KST_DOCUMENT_RSTVIEW_H

#include "kstdefs.h"

namespace kst {

// mapSetRstGroupView: 1, or 0 for an unlisted document.
int SetRstGroupView(HMAP document, int label, int view);
// Palette copies of raster n (kind 0 shown, 1 the file's, 2 base colours):
// 1, or 0 for a count outside 2..256.
int GetRstPaletteCopy(HMAP document, COLORREF* palette, int count, int n, int kind);
int SetRstPalette(HMAP document, const COLORREF* palette, int count, int n);
int GetRstColorCountOf(HMAP document, int n);
// Corrections of the display palette (kind 0 brightness, 1 contrast, 2
// non-linear brightness): 1, or 0.
int SetRstCorrection(HMAP document, int n, int kind, int value);
int GetRstCorrection(HMAP document, int n, int kind);
int SetRstTransparentColorOf(HMAP document, int n, COLORREF colour);
int GetRstTransparentColorOf(HMAP document, int n);
// Visibility bytes of palette entries: rasters of 16 or 256 colours with
// elements of up to 8 bits (-1, or 0 for the setters, otherwise).
int CheckRstVisibilityColor(HMAP document, int n, int index);
int SetRstVisibilityColor(HMAP document, int n, int index, int flag, bool inFile);
int GetRstRangeScale(HMAP document, int n, int* lower, int* upper);
int SetRstRangeScale(HMAP document, int n, int lower, int upper);

}  // namespace kst

#endif
