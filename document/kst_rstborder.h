// Borders, masks and the shown frame of a document's rasters. Each
// answers with the failure value its exported twin names.
#ifndef KST_DOCUMENT_RSTBORDER_H
#define KST_DOCUMENT_RSTBORDER_H

#include "kstdefs.h"

namespace kst {

int SetRstBorderFromObject(HMAP document, int n, HOBJ object, int allContours);
int GetRstBorderToObject(HMAP document, int n, HOBJ object);
int DeleteRstBorder(HMAP document, int n);
int GetActualRstFrame(HMAP document, DFRAME* frame, int n);
int NearestRstBorderPoint(HMAP document, int n, const DOUBLEPOINT* point, DOUBLEPOINT* nearest);
int SetRstMaskFromObject(HMAP document, int n, HOBJ object);
int GetRstMaskType(HMAP document, int n, int* type, int* step);
int SetRstMaskType(HMAP document, int n, int type, int step);
int BuildRstBlockMask(HMAP document, int n, char* buffer, int size, int row, int column);

}  // namespace kst

#endif
