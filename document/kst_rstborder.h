// Borders, masks and the shown frame of a document's rasters. Each
// answers with the failure value its exported twin names.
#ifndef KST_DOCUMENT_RSTBORDER_H
#define KST_DOCUMENT_RSTBORDER_H

#include "kstdefs.h"

namespace kst {

class TDataEdit;
class TObjectInfo;

// The border steps that rasters and matrices share. A border is kept in
// element coordinates (point X the column, Y the row from the north edge)
// of an item whose plane frame is frame, with element sizes ex (along X)
// and ey (along Y) and rows x columns elements.
// The object's contours in plane metres (all, or the outer one only) into
// an empty metric; false when the outer contour is missing or open.
bool ObjectPlaneContours(TObjectInfo& object, bool all, TDataEdit& out);
// The plane frame of the elements the border's vertices lie in, within
// the item's frame.
DFRAME BorderShownFrame(TDataEdit& border, const DFRAME& frame, double ex, double ey, double rows, double columns);
// The border vertex inside the frame (0.001 m tolerance) nearest to point
// in plane metres: 1, or 0 when none is inside.
int BorderNearestVertex(TDataEdit& border, const DFRAME& frame, double ex, double ey, double rows,
                        const DOUBLEPOINT& point, DOUBLEPOINT& nearest);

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
