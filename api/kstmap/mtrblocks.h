/* Blocks, rectangles and single elements of the height and quality
   matrices of a document: the block grid, decoded blocks in memory, whole
   blocks written through the file's coder, rectangles of elements
   ("frames"), single elements, the compression code and saving.

   Height matrix n counts from 1 on the document's height-matrix chain
   (names with Mtr), quality matrix n on its quality-matrix chain (names
   with Mtq). A null or unlisted document, an absent matrix or a null
   required pointer gives 0 (null for addresses); these functions store no
   error code of their own. Block rows and columns count from 0, element
   rows from the northern row, columns from the western column. Stored
   elements are in the matrix unit (see mapGetMtrMeasure); heights are
   metres, -111111.0 the empty height. Writes reach the full matrix only:
   its reduced copies stored in the file are not refreshed by them. */
#ifndef KSTMAP_MTRBLOCKS_H
#define KSTMAP_MTRBLOCKS_H

#include "../kstdefs.h"
#include "view.h"

KST_BEGIN_DECLS

/* ---- block grid ---- */
/* Bytes per element (bits per element / 8). */
KST_API int32_t mapGetMtrElementSize(HMAP hMap, int32_t n);
KST_API int32_t mapGetMtqElementSize(HMAP hMap, int32_t n);
/* Bytes of a full block: block width x block height x bits / 8. */
KST_API int32_t mapGetMtrBlockSize(HMAP hMap, int32_t n);
/* Bytes of block (blockRow, blockColumn): the last block row has the cut
   height, the last block column the cut width. */
KST_API int32_t mapGetMtrCurrentBlockSize(HMAP hMap, int32_t n, int32_t blockRow, int32_t blockColumn);
KST_API int32_t mapGetMtqCurrentBlockSize(HMAP hMap, int32_t n, int32_t blockRow, int32_t blockColumn);
/* Elements across the blocks of block column blockColumn (the cut width
   for the last one, else the block width), and down those of block row
   blockRow. */
KST_API int32_t mapGetMtrCurrentBlockWidth(HMAP hMap, int32_t n, int32_t blockColumn);
KST_API int32_t mapGetMtqCurrentBlockWidth(HMAP hMap, int32_t n, int32_t blockColumn);
KST_API int32_t mapGetMtrCurrentBlockHeight(HMAP hMap, int32_t n, int32_t blockRow);
KST_API int32_t mapGetMtqCurrentBlockHeight(HMAP hMap, int32_t n, int32_t blockRow);
/* Block height and block width in elements. */
KST_API int32_t mapGetMtrBlockSide(HMAP hMap, int32_t n);
KST_API int32_t mapGetMtqBlockSide(HMAP hMap, int32_t n);
KST_API int32_t mapGetMtrBlockWidth(HMAP hMap, int32_t n);
KST_API int32_t mapGetMtqBlockWidth(HMAP hMap, int32_t n);
/* Number of block rows and of block columns. */
KST_API int32_t mapGetMtrBlockRow(HMAP hMap, int32_t n);
KST_API int32_t mapGetMtqBlockRow(HMAP hMap, int32_t n);
KST_API int32_t mapGetMtrBlockColumn(HMAP hMap, int32_t n);
KST_API int32_t mapGetMtqBlockColumn(HMAP hMap, int32_t n);
/* The visibility flag of block index (row x block columns + column): 1
   for any index of a matrix without flags; else the flag (0 hidden, 1
   shown whole, 2 cut by the border), 0 for an index outside the grid. */
KST_API int32_t mapCheckMtrBlockVisible(HMAP hMap, int32_t n, int32_t index);
KST_API int32_t mapCheckMtqBlockVisible(HMAP hMap, int32_t n, int32_t index);

/* ---- whole blocks ---- */
/* The decoded block in the file's block buffers (rows of the block's own
   width), or null (outside the grid, never written, unreadable). The
   address stays valid until the next block access of the same matrix
   reuses the buffer. The AndCreate form gives a block never written as a
   new one filled with the empty value (files open for writing only). */
KST_API char* mapGetMtrBlockAddress(HMAP hMap, int32_t n, int32_t blockRow, int32_t blockColumn);
KST_API char* mapGetMtqBlockAddress(HMAP hMap, int32_t n, int32_t blockRow, int32_t blockColumn);
KST_API char* mapGetMtrBlockAndCreate(HMAP hMap, int32_t n, int32_t blockRow, int32_t blockColumn);
/* Stores size bytes as block (blockRow, blockColumn): a block of its own
   size (mapGetMtrCurrentBlockSize) is packed by the file's coder when that
   makes it shorter; fewer bytes are stored as given (a block packed by
   mapCompressMtrBlock), which a file without compression refuses. The
   block buffers then hold the new block. The stored length, or 0 (size 0,
   above the full block size, a block outside the grid, a file not open for
   writing). */
KST_API int32_t mapWriteMtrBlock(HMAP hMap, int32_t n, int32_t blockRow, int32_t blockColumn, const char* data,
                                 int32_t size);
KST_API int32_t mapWriteMtqBlock(HMAP hMap, int32_t n, int32_t blockRow, int32_t blockColumn, const char* data,
                                 int32_t size);
/* Packs sourceSize bytes of 32-bit elements with the matrix coder into
   target (targetSize at least sourceSize); values below emptyLimit are
   coded as empty. The packed length, or 0 when refused or not shorter
   than 0.8 x sourceSize. No document is needed. */
KST_API int32_t mapCompressMtrBlock(const char* source, int32_t sourceSize, char* target, int32_t targetSize,
                                    int32_t emptyLimit);
/* Only code 32 (the matrix coder, for the blocks written from now on) is
   accepted: 1, or 0 with the code unchanged. */
KST_API int32_t mapSetMtrCompressNumber(HMAP hMap, int32_t n, int32_t code);
KST_API int32_t mapSetMtqCompressNumber(HMAP hMap, int32_t n, int32_t code);

/* ---- rectangles of elements ---- */
/* Writes width x height elements from data at (column, row) of the
   matrix (parts outside it are skipped); rows follow one another at
   rising addresses, or at falling ones when bottomUp is non-zero (data
   then points at the top row). Then widens the header's lowest and
   highest value by the non-empty elements given. 1, or 0. */
KST_API int32_t mapPutMtrFrame(HMAP hMap, int32_t n, const char* data, int32_t column, int32_t row, int32_t width,
                               int32_t height, int32_t bottomUp);
KST_API int32_t mapPutMtqFrame(HMAP hMap, int32_t n, const char* data, int32_t column, int32_t row, int32_t width,
                               int32_t height, int32_t bottomUp);
/* Reads width x height elements at (column, row) into buffer, rows of
   rowBytes bytes (0: width x element bytes), prefilled with the empty
   value; parts outside the matrix or in missing blocks keep it. 1, or 0
   (also for a rectangle wholly outside). */
KST_API int32_t mapGetMtrFrame(HMAP hMap, int32_t n, char* buffer, int32_t column, int32_t row, int32_t width,
                               int32_t height, int32_t rowBytes);
KST_API int32_t mapGetMtqFrame(HMAP hMap, int32_t n, char* buffer, int32_t column, int32_t row, int32_t width,
                               int32_t height, int32_t rowBytes);

/* ---- single elements ---- */
/* The height of element (row, column) in metres: 1, or 0 with -111111.0
   written for an empty or unreadable element (nothing written for a null
   document or absent matrix). The Ex form reads the element through the
   paint context's block buffers (null: the document's). */
KST_API int32_t mapGetMtrPoint(HMAP hMap, int32_t n, double* height, int32_t row, int32_t column);
KST_API int32_t mapGetMtrPointEx(HMAP hMap, int32_t n, double* height, int32_t row, int32_t column, HPAINT paint);
/* The stored value of element (row, column) times the factor to metres,
   written only on success: 1, or 0. */
KST_API int32_t mapGetMtqPoint(HMAP hMap, int32_t n, double* value, int32_t row, int32_t column);
/* Writes a height in metres, converted to the matrix unit and rounded
   half away from zero: 1, or 0 (outside, NaN, a file not open for
   writing). */
KST_API int32_t mapPutMtrPoint(HMAP hMap, int32_t n, int32_t row, int32_t column, double height);

/* ---- saving ---- */
/* Writes the changed block buffers and every section of the file
   (palette, block table, flags, border, mask, diapason, addition, header):
   -1 when something was written, 1 when nothing was, 0 when the file is
   not open for writing or a write failed. mapSaveMtq then refills the
   document's item from the file. */
KST_API int32_t mapSaveMtr(HMAP hMap, int32_t n);
KST_API int32_t mapSaveMtq(HMAP hMap, int32_t n);

KST_END_DECLS

#endif
