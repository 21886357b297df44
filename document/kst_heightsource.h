// The document's height queries as the terrain analyses read them: the
// finest height value, the height interpolated inside the finest element's
// triangle and heights at equal steps along a segment, all over the
// document's height, layer and point matrices and surfaces. The queries
// themselves are installed once by an explicit call
// (InstallDocumentHeightAccess); until then, and for a member left null,
// there is no height anywhere (-111111.0) and no height array (0).
#ifndef KST_DOCUMENT_HEIGHTSOURCE_H
#define KST_DOCUMENT_HEIGHTSOURCE_H

#include "kstdefs.h"

namespace kst {

class TMapControl;
class TPaintControl;

struct DocumentHeightAccess {
  // The height in metres at plane point (x, y) from the data with the
  // finest element; -111111.0 when none. paint: null the document's own.
  double (*precisionHeightValue)(TMapControl& document, double x, double y, TPaintControl* paint) = nullptr;
  // The same, interpolated inside the element's triangle.
  double (*precisionHeightTriangle)(TMapControl& document, double x, double y, TPaintControl* paint) = nullptr;
  // count heights at equal steps from first to last (both included),
  // -111111.0 where none: 1, or 0 on failure.
  int (*heightArray)(TMapControl& document, double* heights, int count, const DOUBLEPOINT& first,
                     const DOUBLEPOINT& last) = nullptr;
};
void InstallDocumentHeightAccess(const DocumentHeightAccess& access);
const DocumentHeightAccess& DocumentHeights();

// The queries through the installed table, with their answers while it is
// empty.
double PrecisionHeightValue(TMapControl& document, double x, double y, TPaintControl* paint);
double PrecisionHeightTriangle(TMapControl& document, double x, double y, TPaintControl* paint);
int HeightArrayOfDocument(TMapControl& document, double* heights, int count, const DOUBLEPOINT& first,
                          const DOUBLEPOINT& last);

}  // namespace kst

#endif
