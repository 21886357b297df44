// Elements, blocks, frames, compression settings, reduced copies and
// interpolated colours of a document's rasters beyond one call of the file.
// Each answers 0 on failure.
#ifndef KST_DOCUMENT_RSTELEM_H
#define KST_DOCUMENT_RSTELEM_H

#include <cstdint>

#include "kstdefs.h"

namespace kst {

class TRmf;

// The block rules that the raster and matrix functions share over one
// container file: the bytes of block (blockRow, blockColumn), the block's
// visibility flag (1 for any index of a file without flags, 0 outside the
// grid), and whether size bytes can be stored as a block that reads back
// (above 0, and the whole block for a file without compression).
int RmfCurrentBlockBytes(const TRmf& rmf, int blockRow, int blockColumn);
int RmfCheckBlockVisible(TRmf& rmf, int index);
bool RmfBlockSizeAccepted(const TRmf& rmf, int blockRow, int blockColumn, int size);

int GetRstPlanePointTriangle(HMAP document, int n, int32_t* value, double x, double y);
int GetRstPlanePointColor(HMAP document, int n, int32_t* value, double x, double y);
int GetRstCurrentBlockSize(HMAP document, int n, int blockRow, int blockColumn);
// A whole block; a file without compression refuses fewer bytes than the
// block holds, which could not be read back.
int WriteRstBlock(HMAP document, int n, int blockRow, int blockColumn, const char* data, int size);
int CheckRstBlockExistence(HMAP document, int n, int index);
int CheckRstBlockVisible(HMAP document, int n, int index);
int SetRstCompressJpegQuality(HMAP document, int n, int quality);
int SetRstCompressNumber(HMAP document, int n, int compress);
// Rebuilds the reduced copies with the paint context (the document's when
// null) and saves the file.
int UpdateRstDuplicates(HMAP document, int n, intptr_t paint);
// Fills the part inside the border with value, saves the file and rebuilds
// the reduced copies (mapFillRstVisiblePart).
int FillRstVisiblePart(HMAP document, int n, int value);
// kind 0 bilinear, 1 bicubic.
int GetRstInterpolationColor(HMAP document, int n, int kind, COLORREF* colour, int32_t* index, double x, double y);

}  // namespace kst

#endif
