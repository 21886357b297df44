// The installed table of the document's height queries.
#include "document/kst_heightsource.h"

namespace kst {

namespace {
// Keeps one table of function pointers for the whole process and sends each height query through
// it. InstallDocumentHeightAccess replaces the table as a whole, so a member left null in a later
// table loses the function installed earlier.
DocumentHeightAccess gHeights;
constexpr double kNoHeight = -111111.0;
}  // namespace

void InstallDocumentHeightAccess(const DocumentHeightAccess& access) { gHeights = access; }
const DocumentHeightAccess& DocumentHeights() { return gHeights; }

double PrecisionHeightValue(TMapControl& document, double x, double y, TPaintControl* paint) {
  return gHeights.precisionHeightValue ? gHeights.precisionHeightValue(document, x, y, paint) : kNoHeight;
}

double PrecisionHeightTriangle(TMapControl& document, double x, double y, TPaintControl* paint) {
  return gHeights.precisionHeightTriangle ? gHeights.precisionHeightTriangle(document, x, y, paint) : kNoHeight;
}

int HeightArrayOfDocument(TMapControl& document, double* heights, int count, const DOUBLEPOINT& first,
                          const DOUBLEPOINT& last) {
  // With no function installed the heights array stays unwritten, so a caller must test the result
  // before reading it.
  return gHeights.heightArray ? gHeights.heightArray(document, heights, count, first, last) : 0;
}

}  // namespace kst
