/* Elements, blocks, frames, compression settings and reduced copies of the
   rasters of a document, and their colour interpolated at a plane point.

   A raster is addressed by the document handle and its number n (see
   kstmap/rstdoc.h); a null or unlisted document, an absent raster or a
   required pointer left null gives 0. Element positions are (row, column)
   from 0, rows counted from the north edge; plane points are X (north) and
   Y (east) in metres. Positions outside the raster fail with error 60005
   kept by the file. Single-element, frame and block writes do not update the
   reduced copies: the host calls mapUpdateRstDuplicates(Ex) or
   mapUpdateRstDuplicateOfBlock after editing (mapWriteRstBlock and
   mapPutRstBlockByMask update them themselves). */
#ifndef KSTMAP_RSTELEM_H
#define KSTMAP_RSTELEM_H

#include "../kstdefs.h"
#include "view.h"

KST_BEGIN_DECLS

KST_API int mapGetRstWidth(HMAP hMap, int number);
KST_API int mapGetRstHeight(HMAP hMap, int number);
/* Bits per element. */
KST_API int mapGetRstElementSize(HMAP hMap, int number);

/* One element; the value is written only on success. */
KST_API int mapGetRstPoint(HMAP hMap, int number, int32_t* value, int row, int column);
KST_API int mapPutRstPoint(HMAP hMap, int number, int32_t value, int row, int column);
/* The element under a plane point; 0 when the point is outside. */
KST_API int mapGetRstPlanePoint(HMAP hMap, int number, int32_t* value, double x, double y);
/* The value interpolated on the triangle of neighbouring elements: negative
   values are written as 0, others truncated toward 0. */
KST_API int mapGetRstPlanePointTriangle(HMAP hMap, int number, int32_t* value, double x, double y);
/* The palette colour of the element under a plane point. */
KST_API int mapGetRstPlanePointColor(HMAP hMap, int number, int32_t* value, double x, double y);
KST_API int mapPutRstPlanePoint(HMAP hMap, int number, int32_t value, double x, double y);
/* Writes the value along the segment between two plane points. */
KST_API int mapPutRstPlaneLine(HMAP hMap, int number, int32_t value, const DOUBLEPOINT* first,
                               const DOUBLEPOINT* second);

/* The block grid: block rows x block columns, rows, columns, bytes of a full
   block, block width and height; the bytes, width and height of the blocks
   of a given block row and column (the last row and column are cut). */
KST_API int mapGetRstBlockCount(HMAP hMap, int number);
KST_API int mapGetRstBlockRow(HMAP hMap, int number);
KST_API int mapGetRstBlockColumn(HMAP hMap, int number);
KST_API int mapGetRstBlockSize(HMAP hMap, int number);
KST_API int mapGetRstBlockWidth(HMAP hMap, int number);
KST_API int mapGetRstBlockHeight(HMAP hMap, int number);
KST_API int mapGetRstCurrentBlockSize(HMAP hMap, int number, int blockRow, int blockColumn);
KST_API int mapGetRstCurrentBlockWidth(HMAP hMap, int number, int blockColumn);
KST_API int mapGetRstCurrentBlockHeight(HMAP hMap, int number, int blockRow);

/* The decoded elements of a block in the file's block pool, or null. The
   address stays valid only until the next call on the same file reuses the
   slot: copy what is needed first. The AndCreate form makes an empty block
   (filled with the file's empty value) when it was never written. */
KST_API char* mapGetRstBlock(HMAP hMap, int number, int blockRow, int blockColumn);
KST_API char* mapGetRstBlockAndCreate(HMAP hMap, int number, int blockRow, int blockColumn);
/* Writes a whole block of size bytes (the block's own size) and updates the
   reduced copies over it; the block buffers then hold the new block: the
   stored size, or 0. */
KST_API int mapWriteRstBlock(HMAP hMap, int number, int blockRow, int blockColumn, const char* data, int size);
/* Sets the value at every element of the block whose mask byte is 0. */
KST_API int mapPutRstBlockByMask(HMAP hMap, int number, int blockRow, int blockColumn, const char* mask,
                                 int maskLength, int maskWidth, int maskHeight, int value);
/* 1 when block index (row x block columns + column) was ever written. */
KST_API int mapCheckRstBlockExistence(HMAP hMap, int number, int index);
/* The block's flag: 0 not shown, 1 shown whole, 2 shown in part; 1 for any
   index of a file without block flags, 0 for an index outside the grid of a
   file with them. */
KST_API int mapCheckRstBlockVisible(HMAP hMap, int number, int index);

/* A rectangle of elements into or out of the caller's buffer, rows of
   rowBytes bytes (0: width x bits / 8); direction -1 takes the buffer's rows
   at falling addresses. */
KST_API int mapGetRstFrame(HMAP hMap, int number, char* buffer, int column, int row, int width, int height,
                           int rowBytes);
KST_API int mapPutRstFrame(HMAP hMap, int number, const char* buffer, int column, int row, int width, int height,
                           int direction, int rowBytes);
/* 8-bit rasters: the palette colours of a rectangle split into three planes
   of width x height bytes. */
KST_API int mapGetRstFrameRGB(HMAP hMap, int number, char* first, char* second, char* third, int column, int row,
                              int width, int height);
/* Samples the raster on a turned grid of width (at least 2) x height (at
   least 1) between two element positions into 32-bit colours. */
KST_API int mapGetRstFrameTurn(HMAP hMap, int number, int32_t* colours, int width, int height, double startRow,
                               double startColumn, double endRow, double endColumn);

/* Compression of the blocks written from now on and its JPEG quality (at
   most 100). */
KST_API int mapCheckRstCompressNumber(HMAP hMap, int number);
KST_API int mapSetRstCompressNumber(HMAP hMap, int number, int compress);
KST_API int mapGetRstCompressJpegQuality(HMAP hMap, int number);
KST_API int mapSetRstCompressJpegQuality(HMAP hMap, int number, int quality);

/* Reduced copies: their count, rebuilt whole (with the document's paint
   context or the given one) and saved, or updated over one block. */
KST_API int mapGetRstDuplicatesCount(HMAP hMap, int number);
KST_API int mapUpdateRstDuplicates(HMAP hMap, int number);
KST_API int mapUpdateRstDuplicatesEx(HMAP hMap, int number, HPAINT paint);
KST_API int mapUpdateRstDuplicateOfBlock(HMAP hMap, int number, int blockRow, int blockColumn);

/* Sets every element whose centre lies inside the raster's border to value
   (the whole image without a border), block by block after the block flags
   (blocks never written are left empty), saves the file and rebuilds the
   reduced copies with the document's paint context. 1, or 0 when the raster
   is missing, cannot be written or a block write failed. */
KST_API int mapFillRstVisiblePart(HMAP hMap, int number, int value);

/* The colour at a plane point interpolated over 2 x 2 (bilinear) or 4 x 4
   (bicubic, clamped to 0..255 per channel) elements; near the edges the
   colour of the element under the point. For rasters of up to 8 bits the
   index (optional) receives the palette entry nearest to the colour. 0 for
   a point not strictly inside the raster or an element that cannot be
   read. */
KST_API int mapGetRstBilinearInterpolationColor(HMAP hMap, int number, COLORREF* colour, int32_t* index, double x,
                                                double y);
KST_API int mapGetRstBicubicInterpolationColor(HMAP hMap, int number, COLORREF* colour, int32_t* index, double x,
                                               double y);

KST_END_DECLS

#endif
