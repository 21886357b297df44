// The exported whole-image operations of a container file (kstmap/rmfblocks.h).
#include "kstmap/rmfblocks.h"

#include "platform/kst_guard.h"
#include "raster/kst_rmf_frames.h"

namespace {
// Gives the container file's frame, block, mask and palette operations a C calling interface. The
// opaque handle is cast back to the file object, and the call goes on to the matching kst function
// with its arguments in the same order. Every entry hands KST_TRY a fallback result, a condition
// on its pointers and the call itself. The handle is part of each condition because the cast
// result is dereferenced at once. No state is kept here.
kst::TRmf& Rmf(HRMF rmf) { return *reinterpret_cast<kst::TRmf*>(rmf); }
}  // namespace

extern "C" {

KST_API int32_t rmfGetFrame(HRMF rmf, char* buffer, int32_t firstColumn, int32_t firstRow, int32_t width,
                            int32_t height, int32_t rowBytes) {
  return KST_TRY(0, rmf, kst::RmfGetFrame(Rmf(rmf), buffer, firstColumn, firstRow, width, height, rowBytes));
}
KST_API int32_t rmfGetFrameTurn(HRMF rmf, int32_t* colours, int32_t width, int32_t height, double startRow,
                                double startColumn, double endRow, double endColumn) {
  return KST_TRY(0, rmf,
                 kst::RmfGetFrameTurn(Rmf(rmf), colours, width, height, startRow, startColumn, endRow, endColumn));
}
KST_API int32_t rmfPutBlockByMask(HRMF rmf, int32_t blockRow, int32_t blockColumn, const char* mask,
                                  int32_t maskLength, int32_t maskWidth, int32_t maskHeight, int32_t value) {
  return KST_TRY(0, rmf,
                 kst::RmfPutBlockByMask(Rmf(rmf), blockRow, blockColumn, mask, maskLength, maskWidth, maskHeight,
                                        value));
}
KST_API int32_t rmfSetFrameRange(HRMF rmf, const char* elements, int32_t width, int32_t height, int32_t direction) {
  return KST_TRY(0, rmf, kst::RmfSetFrameRange(Rmf(rmf), elements, width, height, direction));
}
// The condition covers block as well as the handle, because the call binds a reference to *block.
KST_API int32_t rmfWhereSouthWestBlock(HRMF rmf, RMFBLOCK* block) {
  return KST_TRY(0, rmf && block, kst::RmfWhereSouthWestBlock(Rmf(rmf), *block));
}
// Both outputs are passed on as references, so x and y each belong to the condition.
KST_API int32_t rmfWhereSouthWestBlockPlane(HRMF rmf, double* x, double* y) {
  return KST_TRY(0, rmf && x && y, kst::RmfWhereSouthWestBlockPlane(Rmf(rmf), *x, *y));
}
// The fallback is a typed null pointer, so it has the same type as the address the call returns.
KST_API char* rmfGetBlockAddressAndLock(HRMF rmf, int32_t blockRow, int32_t blockColumn) {
  return KST_TRY(static_cast<char*>(nullptr), rmf, kst::RmfGetBlockAddressAndLock(Rmf(rmf), blockRow, blockColumn));
}
KST_API int32_t rmfGetInvisibleColors(HRMF rmf, char* flags, int32_t count) {
  return KST_TRY(0, rmf, kst::RmfGetInvisibleColors(Rmf(rmf), flags, count));
}
KST_API int32_t rmfSetInvisibleColors(HRMF rmf, const char* flags, int32_t count) {
  return KST_TRY(0, rmf, kst::RmfSetInvisibleColors(Rmf(rmf), flags, count));
}
KST_API int32_t rmfGetVisibleColors(HRMF rmf, char* flags, int32_t count) {
  return KST_TRY(0, rmf, kst::RmfGetVisibleColors(Rmf(rmf), flags, count));
}
KST_API int32_t rmfPutShowByBorder(HRMF rmf, int32_t flag) {
  return KST_TRY(0, rmf, kst::RmfPutShowByBorder(Rmf(rmf), flag));
}

// A static_cast from void* adjusts nothing, so metric must have been a TDataEdit pointer when it
// was turned into void*, not a pointer to some other type.
KST_API int32_t rmfSetMask(HRMF rmf, void* metric) {
  return KST_TRY(0, rmf, kst::RmfSetMask(Rmf(rmf), static_cast<kst::TDataEdit*>(metric)));
}

}  // extern "C"
