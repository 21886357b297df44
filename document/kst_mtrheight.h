// Heights of a document asked under the caller's control: the absolute
// height kind by kind (height, layer and point matrices, surfaces) with the
// finest covering matrix first, the general height of a square area, and
// the range of heights of the document's matrices and surfaces. Metres;
// -111111 for no height.
#ifndef KST_DOCUMENT_MTRHEIGHT_H
#define KST_DOCUMENT_MTRHEIGHT_H

#include "document/kst_mapcontrol.h"

namespace kst {

// modes: bytes 0..3 for height, layer and point matrices and surfaces (0
// plain, 1 triangle, 255 skipped, other values read nothing); the whole
// record is handed to the point-matrix query.
double AbsoluteHeight(TMapControl& doc, double x, double y, const CALC_ABSOLUTE_HEIGHT& parm, TPaintControl* paint);
// The mean over a square of side size of the matrix whose element is
// closest to size (or of matrix n), or the triangle height for small areas.
double GeneralHeight(TMapControl& doc, double x, double y, double size);
double GeneralHeightOfMtr(TMapControl& doc, int n, double x, double y, double size);
// Triangle height of height matrix n in metres.
double HeightTriangleOfMtr(TMapControl& doc, int n, double x, double y);
// The lowest and highest height of the height and layer matrices and the
// surfaces (1e10 and -1e10 when none): 1.
int ReliefRange(TMapControl& doc, double& lowest, double& highest);

}  // namespace kst

#endif
