// Whole-image operations of a container file: frames of elements, sampled
// turned frames, writes by a byte mask, value ranges, the south-west block,
// pinned blocks, colour flags and display by the border. Results and error
// codes as in kstmap/rmfblocks.h.
#ifndef KST_RASTER_RMF_FRAMES_H
#define KST_RASTER_RMF_FRAMES_H

#include "raster/kst_rmf.h"

namespace kst {

int RmfGetFrame(TRmf& rmf, char* buffer, int firstColumn, int firstRow, int width, int height, int rowBytes);
int RmfGetFrameTurn(TRmf& rmf, int32_t* colours, int width, int height, double startRow, double startColumn,
                    double endRow, double endColumn);
int RmfPutBlockByMask(TRmf& rmf, int blockRow, int blockColumn, const char* mask, int maskLength, int maskWidth,
                      int maskHeight, int value);
int RmfSetFrameRange(TRmf& rmf, const char* elements, int width, int height, int direction);
int RmfWhereSouthWestBlock(TRmf& rmf, RMFBLOCK& block);
int RmfWhereSouthWestBlockPlane(TRmf& rmf, double& x, double& y);
char* RmfGetBlockAddressAndLock(TRmf& rmf, int blockRow, int blockColumn);
int RmfGetInvisibleColors(TRmf& rmf, char* flags, int count);
int RmfSetInvisibleColors(TRmf& rmf, const char* flags, int count);
int RmfGetVisibleColors(TRmf& rmf, char* flags, int count);
int RmfPutShowByBorder(TRmf& rmf, int flag);
// The file's mask from a metric of 32-bit integer element points (loaded
// unless it is the file's own mask editor) with display by mask on: 1, or
// 0 (a server or read-only file clears the error code).
int RmfSetMask(TRmf& rmf, TDataEdit* metric);

}  // namespace kst

#endif
