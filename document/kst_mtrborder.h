// Borders and actual frames of a document's height and quality matrices.
// Each answers with the failure value its exported twin names
// (kstmap/mtrborder.h); quality selects the quality-matrix chain.
#ifndef KST_DOCUMENT_MTRBORDER_H
#define KST_DOCUMENT_MTRBORDER_H

#include "kstdefs.h"

namespace kst {

int SetMatrixBorderFromObject(HMAP document, int n, bool quality, HOBJ object, int allContours);
int GetMatrixBorderToObject(HMAP document, int n, bool quality, HOBJ object);
int CheckMatrixBorder(HMAP document, int n, bool quality);
int DeleteMtrBorder(HMAP document, int n);
int CheckShowMatrixByBorder(HMAP document, int n, bool quality);
int ShowMatrixByBorder(HMAP document, int n, bool quality, int flag);
int NearestMatrixBorderPoint(HMAP document, int n, bool quality, const DOUBLEPOINT* point, DOUBLEPOINT* nearest);
int GetActualMatrixFrame(HMAP document, int n, bool quality, DFRAME* frame);

}  // namespace kst

#endif
