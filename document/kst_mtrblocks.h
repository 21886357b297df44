// Blocks, rectangles and single elements of a document's height and
// quality matrices beyond one call of the file. Each answers with the
// failure value its exported twin names (kstmap/mtrblocks.h).
#ifndef KST_DOCUMENT_MTRBLOCKS_H
#define KST_DOCUMENT_MTRBLOCKS_H

#include <cstdint>

#include "kstdefs.h"
#include "raster/kst_rmfchain.h"

namespace kst {

class TMtr;

// Item n of the height-matrix (quality false) or quality-matrix chain of
// a listed document and its matrix; null when absent.
RMFCHAIN* MatrixItem(HMAP document, int n, bool quality);
TMtr* MatrixFile(HMAP document, int n, bool quality);

int WriteMatrixBlock(HMAP document, int n, bool quality, int blockRow, int blockColumn, const char* data, int size);
int CompressMatrixBlock(const char* source, int sourceSize, char* target, int targetSize, int emptyLimit);
int SetMatrixCompressNumber(HMAP document, int n, bool quality, int code);
int PutMatrixFrame(HMAP document, int n, bool quality, const char* data, int column, int row, int width, int height,
                   int bottomUp);
// paint: a paint control handle, 0 for none.
int GetMtrPoint(HMAP document, int n, double* height, int row, int column, intptr_t paint, bool withPaint);
int GetMtqPoint(HMAP document, int n, double* value, int row, int column);
int SaveMatrix(HMAP document, int n, bool quality);

}  // namespace kst

#endif
