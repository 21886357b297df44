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

namespace {

// The block pool's copy of a block just stored takes the stored bytes, so
// that the next read gives them and a later write-back of the buffer does
// not bring the old elements back. A block given packed is decoded into
// it; when that cannot be done the buffers are written back and emptied
// and the block is stored again over them.
int RefreshPooledBlock(TMtr& mtr, int row, int column, const char* data, int size) {
  const int index = row * mtr.BlockColumnCount() + column;
  int slot = -1;
  for (int i = 0; i < mtr.SlotCount(); ++i)
    if (mtr.SlotBlock(i) == index) slot = i;
  if (slot < 0) return 1;
  char* pooled = mtr.SlotAddress(slot);
  if (pooled == data) return 1;
  const int64_t raw = mtr.RawBlockSize(row, column);
  if (size == raw) {
    std::memcpy(pooled, data, size_t(size));
    return 1;
  }
  std::vector<char> decoded(static_cast<size_t>(raw));
  if (mtr.Decompress(row, column, data, size, decoded.data(), int(raw), nullptr) == raw) {
    std::memcpy(pooled, decoded.data(), size_t(raw));
    return 1;
  }
  mtr.SaveBuffer();
  mtr.ClearBuffer();
  return mtr.WriteBlock(row, column, data, size);
}

}  // namespace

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
  if (!mtr || !data || !RmfBlockSizeAccepted(*mtr, blockRow, blockColumn, size)) return 0;
  const int stored = mtr->WriteBlock(blockRow, blockColumn, data, size);
  if (stored <= 0) return 0;
  return RefreshPooledBlock(*mtr, blockRow, blockColumn, data, size) ? stored : 0;
}

int CompressMatrixBlock(const char* source, int sourceSize, char* target, int targetSize, int emptyLimit) {
  if (!source || !target) return 0;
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
  if (!mtr->PutFrame(data, column, row, width, height, direction, 0)) return 0;
  return mtr->SetFrameRange(data, width, height, direction);
}

int GetMtrPoint(HMAP document, int n, double* height, int row, int column, intptr_t paint, bool withPaint) {
  TKestrum* doc = Doc(document);
  TMtr* mtr = MatrixFile(document, n, false);
  if (!mtr || !height) return 0;
  TPaintControl* control = nullptr;
  if (withPaint) {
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
  if (!mtr->TRmf::GetPoint(v, row, column, nullptr)) return 0;
  *value = mtr->HeightUnitToMeter(v);
  return 1;
}

int SaveMatrix(HMAP document, int n, bool quality) {
  TKestrum* doc = Doc(document);
  RMFCHAIN* item = MatrixItem(document, n, quality);
  TMtr* mtr = item ? item->GetMtr() : nullptr;
  if (!mtr) return 0;
  int result;
  if (mtr->PaletteLength() < 1 || mtr->PaletteOffset() == 0) {
    // A matrix without a palette section (every height matrix): the
    // container's forced save would stop at the missing palette before the
    // block table and the header, so every other section is marked and
    // written instead.
    mtr->IsBlockDesc(1);
    mtr->IsBlockFlags(1);
    mtr->IsBorder(1);
    mtr->IsMask(1);
    mtr->IsTopDiapason(1);
    mtr->IsAddition(1);
    mtr->IsHeader(1);
    result = mtr->Save(0);
  } else {
    result = mtr->Save(1);
  }
  if (result != 0 && quality) doc->InitMtrChainUnit(item);
  return result;
}

}  // namespace kst
