// Exported functions of the elements, blocks, frames, compression settings,
// reduced copies and interpolated colours of a document's rasters.
#include "document/kst_rstdoc.h"
#include "document/kst_rstelem.h"
#include "kstmap/rstelem.h"
#include "platform/kst_guard.h"
#include "raster/kst_rmf.h"
#include "raster/kst_rst.h"

using kst::RstFile;
using kst::RstLayer;

extern "C" {

// Exports the element, block, frame, compression, reduced copy and colour operations of a
// document's rasters. Plain calls find the raster in the KST_TRY condition and again in the
// expression, so the pointer is tested before use and never stored. Calls with more rules pass
// true as the condition and leave the checks to the kst functions of kst_rstelem.cpp. RstFile
// serves operations on the container, and RstLayer those that need the raster class.
KST_API int mapGetRstWidth(HMAP hMap, int number) { return KST_TRY(0, RstFile(hMap, number), RstFile(hMap, number)->Width()); }
KST_API int mapGetRstHeight(HMAP hMap, int number) {
  return KST_TRY(0, RstFile(hMap, number), RstFile(hMap, number)->Height());
}
KST_API int mapGetRstElementSize(HMAP hMap, int number) {
  return KST_TRY(0, RstFile(hMap, number), RstFile(hMap, number)->ElementSize());
}

// The element is read into a local, and the comma expression stores it and yields 1 only when
// GetPoint succeeds. On failure the caller's value is untouched, and any non-zero result of
// GetPoint is reduced to 1.
KST_API int mapGetRstPoint(HMAP hMap, int number, int32_t* value, int row, int column) {
  int v = 0;
  return KST_TRY(0, value && RstFile(hMap, number),
                 RstFile(hMap, number)->GetPoint(v, row, column) ? (*value = v, 1) : 0);
}
KST_API int mapPutRstPoint(HMAP hMap, int number, int32_t value, int row, int column) {
  return KST_TRY(0, RstFile(hMap, number), RstFile(hMap, number)->PutPoint(int(value), row, column));
}
// Follows the pattern of mapGetRstPoint, with plane coordinates in place of a row and a column.
KST_API int mapGetRstPlanePoint(HMAP hMap, int number, int32_t* value, double x, double y) {
  int v = 0;
  return KST_TRY(0, value && RstFile(hMap, number), RstFile(hMap, number)->GetPlanePoint(v, x, y) ? (*value = v, 1) : 0);
}
// The interpolated value arrives as a whole number: 12.9 gives 12, and -3.5 gives 0. A 0 in value
// is therefore a valid reading; the return value alone tells success.
KST_API int mapGetRstPlanePointTriangle(HMAP hMap, int number, int32_t* value, double x, double y) {
  return KST_TRY(0, true, kst::GetRstPlanePointTriangle(hMap, number, value, x, y));
}
KST_API int mapGetRstPlanePointColor(HMAP hMap, int number, int32_t* value, double x, double y) {
  return KST_TRY(0, true, kst::GetRstPlanePointColor(hMap, number, value, x, y));
}
KST_API int mapPutRstPlanePoint(HMAP hMap, int number, int32_t value, double x, double y) {
  return KST_TRY(0, RstFile(hMap, number), RstFile(hMap, number)->PutPlanePoint(int(value), x, y));
}
// Both ends are dereferenced while the arguments are built, so they are tested before the raster
// is looked up.
KST_API int mapPutRstPlaneLine(HMAP hMap, int number, int32_t value, const DOUBLEPOINT* first,
                               const DOUBLEPOINT* second) {
  return KST_TRY(0, first && second && RstFile(hMap, number),
                 RstFile(hMap, number)->PutPlaneLine(int(value), first->X, first->Y, second->X, second->Y));
}

// This count bounds the single index taken by the existence and visibility checks: with 12 blocks
// the valid indexes are 0 to 11.
KST_API int mapGetRstBlockCount(HMAP hMap, int number) {
  return KST_TRY(0, RstFile(hMap, number), RstFile(hMap, number)->BlockCount());
}
// Gives the number of block rows in the grid, not the position of one row.
KST_API int mapGetRstBlockRow(HMAP hMap, int number) {
  return KST_TRY(0, RstFile(hMap, number), RstFile(hMap, number)->BlockStringCount());
}
KST_API int mapGetRstBlockColumn(HMAP hMap, int number) {
  return KST_TRY(0, RstFile(hMap, number), RstFile(hMap, number)->BlockColumnCount());
}
// One size for the whole file. The bytes of a particular block come from
// mapGetRstCurrentBlockSize, which multiplies that block's own width and height.
KST_API int mapGetRstBlockSize(HMAP hMap, int number) {
  return KST_TRY(0, RstFile(hMap, number), int(RstFile(hMap, number)->BlockSize()));
}
KST_API int mapGetRstBlockWidth(HMAP hMap, int number) {
  return KST_TRY(0, RstFile(hMap, number), RstFile(hMap, number)->BlockWidth());
}
KST_API int mapGetRstBlockHeight(HMAP hMap, int number) {
  return KST_TRY(0, RstFile(hMap, number), RstFile(hMap, number)->BlockHeight());
}
KST_API int mapGetRstCurrentBlockSize(HMAP hMap, int number, int blockRow, int blockColumn) {
  return KST_TRY(0, true, kst::GetRstCurrentBlockSize(hMap, number, blockRow, blockColumn));
}
// The width depends on the block column alone, as the height below depends on the block row alone.
KST_API int mapGetRstCurrentBlockWidth(HMAP hMap, int number, int blockColumn) {
  return KST_TRY(0, RstFile(hMap, number), RstFile(hMap, number)->CurrentBlockWidth(blockColumn));
}
KST_API int mapGetRstCurrentBlockHeight(HMAP hMap, int number, int blockRow) {
  return KST_TRY(0, RstFile(hMap, number), RstFile(hMap, number)->CurrentBlockHeight(blockRow));
}

// Only an address is returned, with no length; mapGetRstCurrentBlockSize gives the bytes of the
// same block.
KST_API char* mapGetRstBlock(HMAP hMap, int number, int blockRow, int blockColumn) {
  return KST_TRY_PTR(RstFile(hMap, number), RstFile(hMap, number)->GetBlockAddress(blockRow, blockColumn));
}
KST_API char* mapGetRstBlockAndCreate(HMAP hMap, int number, int blockRow, int blockColumn) {
  return KST_TRY_PTR(RstFile(hMap, number), RstFile(hMap, number)->GetBlockAddressAndCreate(blockRow, blockColumn));
}
// The size is checked against the block before writing: a file without compression needs at least
// the whole block, a compressed one any size above 0.
KST_API int mapWriteRstBlock(HMAP hMap, int number, int blockRow, int blockColumn, const char* data, int size) {
  return KST_TRY(0, true, kst::WriteRstBlock(hMap, number, blockRow, blockColumn, data, size));
}
// The raster is the only thing tested here; the mask, its dimensions and its length go to
// PutBlockByMask as given.
KST_API int mapPutRstBlockByMask(HMAP hMap, int number, int blockRow, int blockColumn, const char* mask,
                                 int maskLength, int maskWidth, int maskHeight, int value) {
  return KST_TRY(0, RstLayer(hMap, number),
                 RstLayer(hMap, number)->PutBlockByMask(blockRow, blockColumn, mask, maskLength, maskWidth, maskHeight,
                                                        value));
}
KST_API int mapCheckRstBlockExistence(HMAP hMap, int number, int index) {
  return KST_TRY(0, true, kst::CheckRstBlockExistence(hMap, number, index));
}
// Visible does not mean stored. In a file without flags index 5 answers 1 here, while
// mapCheckRstBlockExistence answers 0 if that block has no offset.
KST_API int mapCheckRstBlockVisible(HMAP hMap, int number, int index) {
  return KST_TRY(0, true, kst::CheckRstBlockVisible(hMap, number, index));
}

// The column comes before the row, the reverse of mapGetRstPoint, so the two calls cannot share an
// argument order.
KST_API int mapGetRstFrame(HMAP hMap, int number, char* buffer, int column, int row, int width, int height,
                           int rowBytes) {
  return KST_TRY(0, buffer && RstFile(hMap, number),
                 RstFile(hMap, number)->GetFrame(buffer, column, row, width, height, rowBytes));
}
// The direction stands between the height and rowBytes, so the argument list is not that of
// mapGetRstFrame with a constant buffer.
KST_API int mapPutRstFrame(HMAP hMap, int number, const char* buffer, int column, int row, int width, int height,
                           int direction, int rowBytes) {
  return KST_TRY(0, buffer && RstFile(hMap, number),
                 RstFile(hMap, number)->PutFrame(buffer, column, row, width, height, direction, rowBytes));
}
// The three buffers are passed on untested, unlike the single buffer of mapGetRstFrame.
KST_API int mapGetRstFrameRGB(HMAP hMap, int number, char* first, char* second, char* third, int column, int row,
                              int width, int height) {
  return KST_TRY(0, RstLayer(hMap, number),
                 RstLayer(hMap, number)->GetFrameRGB(first, second, third, column, row, width, height));
}
// The start and end positions are fractional and are given row first, unlike the whole-number
// column and row of the frame calls above.
KST_API int mapGetRstFrameTurn(HMAP hMap, int number, int32_t* colours, int width, int height, double startRow,
                               double startColumn, double endRow, double endColumn) {
  return KST_TRY(0, colours && RstFile(hMap, number),
                 RstFile(hMap, number)->GetFrameTurn(colours, width, height, startRow, startColumn, endRow, endColumn));
}

// Returns the compression number itself and not a yes or no; 0 means no compression, and also that
// the raster was not found.
KST_API int mapCheckRstCompressNumber(HMAP hMap, int number) {
  return KST_TRY(0, RstFile(hMap, number), RstFile(hMap, number)->CompressNumber());
}
KST_API int mapSetRstCompressNumber(HMAP hMap, int number, int compress) {
  return KST_TRY(0, true, kst::SetRstCompressNumber(hMap, number, compress));
}
KST_API int mapGetRstCompressJpegQuality(HMAP hMap, int number) {
  return KST_TRY(0, RstFile(hMap, number), RstFile(hMap, number)->CompressJpegQuality());
}
// The value read back can differ from the one set: after a call with 150, 100 has been handed to
// the raster.
KST_API int mapSetRstCompressJpegQuality(HMAP hMap, int number, int quality) {
  return KST_TRY(0, true, kst::SetRstCompressJpegQuality(hMap, number, quality));
}

KST_API int mapGetRstDuplicatesCount(HMAP hMap, int number) {
  return KST_TRY(0, RstLayer(hMap, number), RstLayer(hMap, number)->GetDuplicatesCount());
}
// The 0 selects the document's own paint control.
KST_API int mapUpdateRstDuplicates(HMAP hMap, int number) {
  return KST_TRY(0, true, kst::UpdateRstDuplicates(hMap, number, 0));
}
KST_API int mapUpdateRstDuplicatesEx(HMAP hMap, int number, HPAINT paint) {
  return KST_TRY(0, true, kst::UpdateRstDuplicates(hMap, number, paint));
}
// Handles one block and passes no paint control, whereas the full rebuild always supplies one.
KST_API int mapUpdateRstDuplicateOfBlock(HMAP hMap, int number, int blockRow, int blockColumn) {
  return KST_TRY(0, RstLayer(hMap, number), RstLayer(hMap, number)->UpdateDuplicateAsBlock(blockRow, blockColumn, nullptr));
}
KST_API int mapFillRstVisiblePart(HMAP hMap, int number, int value) {
  return KST_TRY(0, true, kst::FillRstVisiblePart(hMap, number, value));
}

// Passes kind 0. The raster number must be above 0 and colour must not be null; colour is written
// only on success.
KST_API int mapGetRstBilinearInterpolationColor(HMAP hMap, int number, COLORREF* colour, int32_t* index, double x,
                                                double y) {
  return KST_TRY(0, true, kst::GetRstInterpolationColor(hMap, number, 0, colour, index, x, y));
}
// Passes kind 1; otherwise the same rules hold as for the bilinear call.
KST_API int mapGetRstBicubicInterpolationColor(HMAP hMap, int number, COLORREF* colour, int32_t* index, double x,
                                               double y) {
  return KST_TRY(0, true, kst::GetRstInterpolationColor(hMap, number, 1, colour, index, x, y));
}

}  // extern "C"
