// The cnt functions over a document's height-matrix and quality-matrix
// chains (the chain members themselves are TMapControl's,
// kst_mtrchain_doc.cpp). The document may be null; n is a 1-based
// position in the chain.
#ifndef KST_DOCUMENT_MTRCHAIN_H
#define KST_DOCUMENT_MTRCHAIN_H

#include "kstdefs.h"
#include "raster/kst_rmfchain.h"

namespace kst {

class TMapControl;

// Mask type of height matrix n (the setter returns it); -1 without
// document or when absent.
int cntGetMtrMaskType(TMapControl* document, int n);
int cntSetMtrMaskType(TMapControl* document, int n, int type);
// order < 0 reads the view-order flag of height matrix n, else stores it;
// -1 without document or when absent.
int cntMtrViewOrder(TMapControl* document, int n, int order);
// Visibility flag (0 or 1) of colour index 0..255 of quality matrix n; -1
// when absent, for a matrix of more than 256 colours or another index; 0
// without document.
int cntCheckMtqVisibilityColor(TMapControl* document, int n, int index);
// TMapControl::ShowMtqByBorder and CheckShowMtqByBorder; 0 without document.
int cntShowMtqByBorder(TMapControl* document, int n, int flag);
int cntCheckShowMtqByBorder(TMapControl* document, int n);
// Replaces the palette of the item's quality matrix with count colours
// (at most 256, the rest of the 256 zero): a file without a palette
// section of 256 colours gets one of 1024 bytes at its end; the item's
// colour table and the file's palette count take the colours and the
// count, and the file is saved. 1, or 0 for a null item or colours, a
// count <= 0, a server file or one not open for writing, or a failed save.
int cntResetMtqPalette(RMFCHAIN* item, const COLORREF* colours, int count);

}  // namespace kst

#endif
