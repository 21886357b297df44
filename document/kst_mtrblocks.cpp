// Blocks, rectangles and single elements of a document's height and
// quality matrices.
#include "document/kst_mtrblocks.h"

#include <cstring>
#include <vector>

#include "document/kst_doclist.h"
#include "document/kst_paintview.h"
#include "document/kst_rstelem.h"
#include "matrix/kst_mtr.h"

namespace kst {

// Finds a matrix by document handle and item number, then reads, writes or saves it. MatrixItem
// picks the height or quality chain and MatrixFile goes on to the matrix, giving null when the
// document, the item or its matrix is absent, so callers need to test only that result.
// CompressMatrixBlock works on the caller's buffers alone.
RMFCHAIN* MatrixItem(HMAP document, int n, bool quality) {
  TKestrum* doc = Doc(document);
  if (!doc) return nullptr;
  return quality ? doc->GetMtqChain(n) : doc->GetMtrChain(n);
}

TMtr* MatrixFile(HMAP document, int n, bool quality) {
  RMFCHAIN* item = MatrixItem(document, n, quality);
  return item ? item->GetMtr() : nullptr;
}

int WriteMatrixBlock(HMAP document, int n, bool quality, int blockRow, int blockColumn, const char* data, int size) {
  TMtr* mtr = MatrixFile(document, n, quality);
  // The size is checked against the block's position before anything is written.
  if (!mtr || !data || !RmfBlockSizeAccepted(*mtr, blockRow, blockColumn, size)) return 0;
  const int stored = mtr->WriteBlock(blockRow, blockColumn, data, size);
  return stored > 0 ? stored : 0;
}

int CompressMatrixBlock(const char* source, int sourceSize, char* target, int targetSize, int emptyLimit) {
  if (!source || !target) return 0;
  // This temporary matrix only supplies its compressor, so no open document is needed.
  TMtr coder;
  return coder.GetCompressor()->CompressMtr(source, sourceSize, target, targetSize, emptyLimit);
}

int SetMatrixCompressNumber(HMAP document, int n, bool quality, int code) {
  TMtr* mtr = MatrixFile(document, n, quality);
  if (!mtr || code != 32) return 0;
  mtr->IsHeader(1);
  mtr->CompressNumber(32);
  return 1;
}

int PutMatrixFrame(HMAP document, int n, bool quality, const char* data, int column, int row, int width, int height,
                   int bottomUp) {
  TMtr* mtr = MatrixFile(document, n, quality);
  if (!mtr || !data) return 0;
  const int direction = bottomUp ? -1 : 1;
  // The range is updated only once the elements are stored, and with the same direction, so both
  // steps go through the rows of data in the same order.
  if (!mtr->PutFrame(data, column, row, width, height, direction, 0)) return 0;
  return mtr->SetFrameRange(data, width, height, direction);
}

int GetMtrPoint(HMAP document, int n, double* height, int row, int column, intptr_t paint, bool withPaint) {
  TKestrum* doc = Doc(document);
  TMtr* mtr = MatrixFile(document, n, false);
  if (!mtr || !height) return 0;
  TPaintControl* control = nullptr;
  if (withPaint) {
    // A zero handle selects the document's own paint control, while a nonzero one must be found.
    // doc cannot be null here, since mtr was reached through it.
    control = paint ? FindPaintControl(paint) : &doc->GetPaintControl();
    if (!control) return 0;
  }
  double h = 0;
  const int result = mtr->GetPoint(h, row, column, control);
  *height = h;
  return result;
}

int GetMtqPoint(HMAP document, int n, double* value, int row, int column) {
  TMtr* mtr = MatrixFile(document, n, true);
  if (!mtr || !value) return 0;
  double v = 0;
  // The qualified call takes the base class's reading, which is converted to metres below. On
  // failure *value keeps its old content.
  if (!mtr->TRmf::GetPoint(v, row, column, nullptr)) return 0;
  *value = mtr->HeightUnitToMeter(v);
  return 1;
}

int SaveMatrix(HMAP document, int n, bool quality) {
  TKestrum* doc = Doc(document);
  RMFCHAIN* item = MatrixItem(document, n, quality);
  TMtr* mtr = item ? item->GetMtr() : nullptr;
  if (!mtr) return 0;
  const int result = mtr->Save(1);
  // Runs only for a quality matrix and only after a save that did not answer 0; the save result is
  // returned either way.
  if (result != 0 && quality) doc->InitMtrChainUnit(item);
  return result;
}

}  // namespace kst
