// Elements, blocks, compression settings, reduced copies and interpolated
// colours of a document's rasters.
#include "document/kst_rstelem.h"

#include <cmath>

#include "document/kst_doclist.h"
#include "document/kst_paintview.h"
#include "document/kst_rstdoc.h"
#include "raster/kst_rmf.h"
#include "raster/kst_rst.h"
#include "raster/kst_rst_interp.h"

namespace kst {

// Implements element, block, compression and reduced copy operations on raster n of a document.
// The handle and number are resolved on entry, through RstFile where the container interface is
// enough and through RstLayer where TRst is needed, and an absent raster gives 0. Point and colour
// readers work into a local, so the caller's value changes on success only. The block helpers
// taking a TRmf hold the size and visibility rules, and the functions taking a handle wrap them.
int GetRstPlanePointTriangle(HMAP document, int n, int32_t* value, double x, double y) {
  TRmf* rmf = RstFile(document, n);
  if (!rmf || !value) return 0;
  double v = 0;
  if (!rmf->GetPlanePointTriangle(v, x, y)) return 0;
  // Truncated toward 0, negatives and values beyond the 32-bit range kept
  // inside it.
  *value = !(v > 0) ? 0 : v >= 2147483647.0 ? INT32_MAX : int32_t(v);
  return 1;
}

int GetRstPlanePointColor(HMAP document, int n, int32_t* value, double x, double y) {
  TRst* rst = RstLayer(document, n);
  if (!rst || !value) return 0;
  int v = 0;
  if (!rst->GetPlanePointColor(v, x, y)) return 0;
  *value = v;
  return 1;
}

// The product is formed in 64 bits, since the bit count can pass the int range before it is
// divided by 8. A block of 512 by 512 elements of 24 bits gives 6291456 bits, then 786432 bytes.
int RmfCurrentBlockBytes(const TRmf& rmf, int blockRow, int blockColumn) {
  const int64_t width = rmf.CurrentBlockWidth(blockColumn);
  const int64_t height = rmf.CurrentBlockHeight(blockRow);
  return int(uint32_t(uint64_t(width * height * rmf.ElementSize()) >> 3));
}

int RmfCheckBlockVisible(TRmf& rmf, int index) {
  // Has to come before the range test; otherwise an index outside the grid would answer 0 for a
  // file without flags.
  if (!rmf.BlockFlags()) return 1;
  if (index < 0 || index >= rmf.BlockCount()) return 0;
  return rmf.BlockVisible(index);
}

// With a whole block of 786432 bytes, a size of 786431 is refused for a file without compression
// but accepted once CompressNumber is not 0, as compressed data may be shorter than the block.
bool RmfBlockSizeAccepted(const TRmf& rmf, int blockRow, int blockColumn, int size) {
  if (size <= 0) return false;
  return rmf.CompressNumber() != 0 || size >= rmf.RawBlockSize(blockRow, blockColumn);
}

int GetRstCurrentBlockSize(HMAP document, int n, int blockRow, int blockColumn) {
  TRmf* rmf = RstFile(document, n);
  return rmf ? RmfCurrentBlockBytes(*rmf, blockRow, blockColumn) : 0;
}

int WriteRstBlock(HMAP document, int n, int blockRow, int blockColumn, const char* data, int size) {
  TRst* rst = RstLayer(document, n);
  if (!rst || !data || !RmfBlockSizeAccepted(*rst, blockRow, blockColumn, size)) return 0;
  return rst->WriteBlock(blockRow, blockColumn, data, size);
}

int CheckRstBlockExistence(HMAP document, int n, int index) {
  TRmf* rmf = RstFile(document, n);
  // Negative indexes and those past the grid are refused before the table.
  if (!rmf || !rmf->BlockDesc() || index < 0 || index >= rmf->BlockCount()) return 0;
  // Offset and length must both be non-zero; a block with just one of them counts as absent.
  return rmf->BlockOffset(index) != 0 && rmf->BlockLength(index) != 0 ? 1 : 0;
}

int CheckRstBlockVisible(HMAP document, int n, int index) {
  TRmf* rmf = RstFile(document, n);
  return rmf ? RmfCheckBlockVisible(*rmf, index) : 0;
}

int SetRstCompressJpegQuality(HMAP document, int n, int quality) {
  TRmf* rmf = RstFile(document, n);
  if (!rmf) return 0;
  // Only the upper end is limited: 150 becomes 100, and lower values go through unchanged.
  rmf->CompressJpegQuality(quality > 100 ? 100 : quality);
  rmf->IsAddition(1);
  return 1;
}

int SetRstCompressNumber(HMAP document, int n, int compress) {
  TRmf* rmf = RstFile(document, n);
  if (!rmf) return 0;
  // Only the low byte is kept, so 257 is stored as 1.
  rmf->CompressNumber(compress & 0xFF);
  return 1;
}

int UpdateRstDuplicates(HMAP document, int n, intptr_t paint) {
  TKestrum* doc = Doc(document);
  TRst* rst = RstLayer(document, n);
  if (!doc || !rst) return 0;
  TPaintControl* control = paint ? FindPaintControl(paint) : nullptr;
  // A paint value that matches no known control falls back to the document's own, just as 0 does.
  if (!control) control = &doc->GetPaintControl();
  if (!rst->UpdateDuplicates(control)) return 0;
  rst->Save(0);
  return 1;
}

int FillRstVisiblePart(HMAP document, int n, int value) {
  TKestrum* doc = Doc(document);
  TRst* rst = RstLayer(document, n);
  if (!doc || !rst) return 0;
  if (!rst->FillVisiblePart(value, &doc->GetPaintControl())) return 0;
  // Each step takes the raster afresh by its number.
  if ((rst = RstLayer(document, n)) == nullptr) return 0;
  rst->Save(1);
  if ((rst = RstLayer(document, n)) == nullptr) return 0;
  // A failed rebuild only skips this save; the function goes on to the last save and can still
  // return 1.
  if (rst->UpdateDuplicates(&doc->GetPaintControl())) rst->Save(0);
  if ((rst = RstLayer(document, n)) == nullptr) return 0;
  rst->Save(1);
  return 1;
}

int GetRstInterpolationColor(HMAP document, int n, int kind, COLORREF* colour, int32_t* index, double x, double y) {
  if (!document || n <= 0 || !colour) return 0;
  TRmf* rmf = RstFile(document, n);
  if (!rmf) return 0;
  uint32_t value = 0;
  // Every kind other than 0 takes the bicubic path.
  const int result = kind == 0 ? RmfBilinearColor(*rmf, value, index, x, y) : RmfBicubicColor(*rmf, value, index, x, y);
  if (result) *colour = value;
  return result;
}

}  // namespace kst
