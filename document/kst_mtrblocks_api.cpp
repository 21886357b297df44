// Exported functions of the blocks, rectangles and single elements of a
// document's height and quality matrices.
#include "document/kst_mtrblocks.h"
#include "document/kst_rstelem.h"
#include "kstmap/mtrblocks.h"
#include "matrix/kst_mtr.h"
#include "platform/kst_guard.h"

using kst::MatrixFile;

namespace {

// Exports the matrix operations as C functions, in height (Mtr) and quality (Mtq) forms that
// differ in the chain searched. Simple queries look the matrix up here and call it directly, with
// the look-up as the guard's condition. Operations with more checks or steps go to the functions
// in namespace kst, which do their own look-up, so their condition is plain true. Calls that go
// through KST_TRY name 0 as the failure value.
kst::TMtr* Mtr(HMAP hMap, int n) { return MatrixFile(hMap, n, false); }
kst::TMtr* Mtq(HMAP hMap, int n) { return MatrixFile(hMap, n, true); }

}  // namespace

extern "C" {

// ---- block grid ----
KST_API int32_t mapGetMtrElementSize(HMAP hMap, int32_t n) {
  // The division turns bits into bytes: an element size of 32 is answered as 4. The third argument
  // dereferences the matrix, so it depends on the second having been tested first; the look-up is
  // therefore written twice.
  return KST_TRY(0, Mtr(hMap, n), Mtr(hMap, n)->ElementSize() / 8);
}
KST_API int32_t mapGetMtqElementSize(HMAP hMap, int32_t n) {
  return KST_TRY(0, Mtq(hMap, n), Mtq(hMap, n)->ElementSize() / 8);
}
KST_API int32_t mapGetMtrBlockSize(HMAP hMap, int32_t n) {
  // The cast narrows the block size to the 32-bit type of the exported function. No block position
  // is taken, unlike the current block size below.
  return KST_TRY(0, Mtr(hMap, n), int32_t(Mtr(hMap, n)->BlockSize()));
}
KST_API int32_t mapGetMtrCurrentBlockSize(HMAP hMap, int32_t n, int32_t blockRow, int32_t blockColumn) {
  // The size is asked for one block, so both its row and its column are needed.
  return KST_TRY(0, Mtr(hMap, n), kst::RmfCurrentBlockBytes(*Mtr(hMap, n), blockRow, blockColumn));
}
KST_API int32_t mapGetMtqCurrentBlockSize(HMAP hMap, int32_t n, int32_t blockRow, int32_t blockColumn) {
  return KST_TRY(0, Mtq(hMap, n), kst::RmfCurrentBlockBytes(*Mtq(hMap, n), blockRow, blockColumn));
}
KST_API int32_t mapGetMtrCurrentBlockWidth(HMAP hMap, int32_t n, int32_t blockColumn) {
  // The width depends on the block column alone, so no row is taken.
  return KST_TRY(0, Mtr(hMap, n), Mtr(hMap, n)->CurrentBlockWidth(blockColumn));
}
KST_API int32_t mapGetMtqCurrentBlockWidth(HMAP hMap, int32_t n, int32_t blockColumn) {
  return KST_TRY(0, Mtq(hMap, n), Mtq(hMap, n)->CurrentBlockWidth(blockColumn));
}
KST_API int32_t mapGetMtrCurrentBlockHeight(HMAP hMap, int32_t n, int32_t blockRow) {
  // The height depends on the block row alone, the counterpart of the width above.
  return KST_TRY(0, Mtr(hMap, n), Mtr(hMap, n)->CurrentBlockHeight(blockRow));
}
KST_API int32_t mapGetMtqCurrentBlockHeight(HMAP hMap, int32_t n, int32_t blockRow) {
  return KST_TRY(0, Mtq(hMap, n), Mtq(hMap, n)->CurrentBlockHeight(blockRow));
}
// The side reported is the block's height. A caller that needs the horizontal size must ask for
// the block width, as the two are read separately.
KST_API int32_t mapGetMtrBlockSide(HMAP hMap, int32_t n) { return KST_TRY(0, Mtr(hMap, n), Mtr(hMap, n)->BlockHeight()); }
KST_API int32_t mapGetMtqBlockSide(HMAP hMap, int32_t n) { return KST_TRY(0, Mtq(hMap, n), Mtq(hMap, n)->BlockHeight()); }
KST_API int32_t mapGetMtrBlockWidth(HMAP hMap, int32_t n) { return KST_TRY(0, Mtr(hMap, n), Mtr(hMap, n)->BlockWidth()); }
KST_API int32_t mapGetMtqBlockWidth(HMAP hMap, int32_t n) { return KST_TRY(0, Mtq(hMap, n), Mtq(hMap, n)->BlockWidth()); }
KST_API int32_t mapGetMtrBlockRow(HMAP hMap, int32_t n) {
  // Counts rows of blocks, not rows of elements.
  return KST_TRY(0, Mtr(hMap, n), Mtr(hMap, n)->BlockStringCount());
}
KST_API int32_t mapGetMtqBlockRow(HMAP hMap, int32_t n) {
  return KST_TRY(0, Mtq(hMap, n), Mtq(hMap, n)->BlockStringCount());
}
KST_API int32_t mapGetMtrBlockColumn(HMAP hMap, int32_t n) {
  // Counts columns of blocks; together with the block row count it gives the size of the grid.
  return KST_TRY(0, Mtr(hMap, n), Mtr(hMap, n)->BlockColumnCount());
}
KST_API int32_t mapGetMtqBlockColumn(HMAP hMap, int32_t n) {
  return KST_TRY(0, Mtq(hMap, n), Mtq(hMap, n)->BlockColumnCount());
}
KST_API int32_t mapCheckMtrBlockVisible(HMAP hMap, int32_t n, int32_t index) {
  // The block is named here by a single index, not by the row and column pair that the other block
  // calls take.
  return KST_TRY(0, Mtr(hMap, n), kst::RmfCheckBlockVisible(*Mtr(hMap, n), index));
}
KST_API int32_t mapCheckMtqBlockVisible(HMAP hMap, int32_t n, int32_t index) {
  return KST_TRY(0, Mtq(hMap, n), kst::RmfCheckBlockVisible(*Mtq(hMap, n), index));
}

// ---- whole blocks ----
KST_API char* mapGetMtrBlockAddress(HMAP hMap, int32_t n, int32_t blockRow, int32_t blockColumn) {
  // KST_TRY_PTR is the form for pointer results and is given no failure value, only the condition
  // and the call.
  return KST_TRY_PTR(Mtr(hMap, n), Mtr(hMap, n)->GetBlockAddress(blockRow, blockColumn));
}
KST_API char* mapGetMtqBlockAddress(HMAP hMap, int32_t n, int32_t blockRow, int32_t blockColumn) {
  return KST_TRY_PTR(Mtq(hMap, n), Mtq(hMap, n)->GetBlockAddress(blockRow, blockColumn));
}
KST_API char* mapGetMtrBlockAndCreate(HMAP hMap, int32_t n, int32_t blockRow, int32_t blockColumn) {
  // Differs from the plain address call in using the matrix function that also creates the block,
  // so use the plain one when a query must not add blocks.
  return KST_TRY_PTR(Mtr(hMap, n), Mtr(hMap, n)->GetBlockAddressAndCreate(blockRow, blockColumn));
}
KST_API int32_t mapWriteMtrBlock(HMAP hMap, int32_t n, int32_t blockRow, int32_t blockColumn, const char* data,
                                 int32_t size) {
  // A null matrix, null data or a size not accepted for this block gives 0, and so does a negative
  // result of the write. Otherwise the positive result of the write is passed on.
  return KST_TRY(0, true, kst::WriteMatrixBlock(hMap, n, false, blockRow, blockColumn, data, size));
}
KST_API int32_t mapWriteMtqBlock(HMAP hMap, int32_t n, int32_t blockRow, int32_t blockColumn, const char* data,
                                 int32_t size) {
  return KST_TRY(0, true, kst::WriteMatrixBlock(hMap, n, true, blockRow, blockColumn, data, size));
}
KST_API int32_t mapCompressMtrBlock(const char* source, int32_t sourceSize, char* target, int32_t targetSize,
                                    int32_t emptyLimit) {
  // Takes no document handle: source and target both belong to the caller, and a null one gives 0.
  return KST_TRY(0, true, kst::CompressMatrixBlock(source, sourceSize, target, targetSize, emptyLimit));
}
KST_API int32_t mapSetMtrCompressNumber(HMAP hMap, int32_t n, int32_t code) {
  // Only code 32 is accepted; another code gives 0 and leaves the header unmarked.
  return KST_TRY(0, true, kst::SetMatrixCompressNumber(hMap, n, false, code));
}
KST_API int32_t mapSetMtqCompressNumber(HMAP hMap, int32_t n, int32_t code) {
  return KST_TRY(0, true, kst::SetMatrixCompressNumber(hMap, n, true, code));
}

// ---- rectangles of elements ----
KST_API int32_t mapPutMtrFrame(HMAP hMap, int32_t n, const char* data, int32_t column, int32_t row, int32_t width,
                               int32_t height, int32_t bottomUp) {
  // A nonzero bottomUp makes the row direction -1, zero makes it 1. The answer comes from the
  // range update that follows the storing of the elements.
  return KST_TRY(0, true, kst::PutMatrixFrame(hMap, n, false, data, column, row, width, height, bottomUp));
}
KST_API int32_t mapPutMtqFrame(HMAP hMap, int32_t n, const char* data, int32_t column, int32_t row, int32_t width,
                               int32_t height, int32_t bottomUp) {
  return KST_TRY(0, true, kst::PutMatrixFrame(hMap, n, true, data, column, row, width, height, bottomUp));
}
KST_API int32_t mapGetMtrFrame(HMAP hMap, int32_t n, char* buffer, int32_t column, int32_t row, int32_t width,
                               int32_t height, int32_t rowBytes) {
  // The buffer is tested here together with the matrix, because GetFrame is called directly with
  // no helper in between to refuse a null one.
  return KST_TRY(0, buffer && Mtr(hMap, n), Mtr(hMap, n)->GetFrame(buffer, column, row, width, height, rowBytes));
}
KST_API int32_t mapGetMtqFrame(HMAP hMap, int32_t n, char* buffer, int32_t column, int32_t row, int32_t width,
                               int32_t height, int32_t rowBytes) {
  return KST_TRY(0, buffer && Mtq(hMap, n), Mtq(hMap, n)->GetFrame(buffer, column, row, width, height, rowBytes));
}

// ---- single elements ----
KST_API int32_t mapGetMtrPoint(HMAP hMap, int32_t n, double* height, int32_t row, int32_t column) {
  // With the last argument false the paint handle is not looked at, and the element is read
  // without a paint control.
  return KST_TRY(0, true, kst::GetMtrPoint(hMap, n, height, row, column, 0, false));
}
KST_API int32_t mapGetMtrPointEx(HMAP hMap, int32_t n, double* height, int32_t row, int32_t column, HPAINT paint) {
  // With the last argument true a paint of 0 means the document's own paint control, not none, and
  // an unknown handle gives 0.
  return KST_TRY(0, true, kst::GetMtrPoint(hMap, n, height, row, column, paint, true));
}
KST_API int32_t mapGetMtqPoint(HMAP hMap, int32_t n, double* value, int32_t row, int32_t column) {
  // The value read is converted to metres before it is stored in *value.
  return KST_TRY(0, true, kst::GetMtqPoint(hMap, n, value, row, column));
}
KST_API int32_t mapPutMtrPoint(HMAP hMap, int32_t n, int32_t row, int32_t column, double height) {
  // The argument order changes here: the exported function takes the height last, PutPointHight
  // takes it first.
  return KST_TRY(0, Mtr(hMap, n), Mtr(hMap, n)->PutPointHight(height, row, column));
}

// ---- saving ----
KST_API int32_t mapSaveMtr(HMAP hMap, int32_t n) { return KST_TRY(0, true, kst::SaveMatrix(hMap, n, false)); }
// Besides saving, the quality form has the document set up the chain item's units again when the
// save does not answer 0.
KST_API int32_t mapSaveMtq(HMAP hMap, int32_t n) { return KST_TRY(0, true, kst::SaveMatrix(hMap, n, true)); }

}  // extern "C"
