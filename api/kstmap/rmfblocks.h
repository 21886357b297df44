/* Blocks and elements of an open container file as a whole: frames of
   elements, sampled turned frames, writes by a byte mask, value ranges,
   the south-west block, the pinned block address, colour flags, the mask
   and display by the border.

   Each function takes an HRMF (kstmap/rmf.h) first; a null handle gives 0.
   Error codes are left in the file object: 60040 wrong arguments or an
   empty frame, 60006 file not open, 60005 element size not handled;
   refusals because a server or read-only file would change clear it to 0.
   Rows count from the northern row, columns from the western column; 1-bit
   elements are packed from the most significant bit, and a frame buffer's
   4-bit bytes hold the even element in the high nibble. */
#ifndef KSTMAP_RMFBLOCKS_H
#define KSTMAP_RMFBLOCKS_H

#include "../kstdefs.h"
#include "rmf.h"

#pragma pack(push, 1)

/* The element rectangle of one block, inclusive bounds. */
typedef struct RMFBLOCK {
  uint32_t FirstString;
  uint32_t FirstColumn;
  uint32_t LastString;
  uint32_t LastColumn;
} RMFBLOCK;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(RMFBLOCK) == 16, "RMFBLOCK");
#else
_Static_assert(sizeof(RMFBLOCK) == 16, "RMFBLOCK");
#endif

KST_BEGIN_DECLS

/* Copies the frame of width x height elements at (firstColumn, firstRow)
   into buffer (rows of rowBytes, 0: width x bits / 8), prefilled with the
   empty value; parts outside the image or in missing blocks keep it. 1, or
   0 (60006, 60040; also for a frame wholly outside, the buffer filled). */
KST_API int32_t rmfGetFrame(HRMF rmf, char* buffer, int32_t firstColumn, int32_t firstRow, int32_t width,
                            int32_t height, int32_t rowBytes);
/* Samples width x height elements along lines perpendicular to the line
   (startRow, startColumn)-(endRow, endColumn) into 32-bit colours (palette
   entries up to 8 bits, else the value with bytes 0 and 2 exchanged); 0
   where nothing can be read. 1, or 0 (60040: null buffer, width < 2,
   height < 1). */
KST_API int32_t rmfGetFrameTurn(HRMF rmf, int32_t* colours, int32_t width, int32_t height, double startRow,
                                double startColumn, double endRow, double endColumn);
/* Writes value into the elements of a block whose mask byte is 0 (mask rows
   bottom row first, maskLength = maskWidth x maskHeight) and saves: the
   bytes of the block considered, or 0. */
KST_API int32_t rmfPutBlockByMask(HRMF rmf, int32_t blockRow, int32_t blockColumn, const char* mask,
                                  int32_t maskLength, int32_t maskWidth, int32_t maskHeight, int32_t value);
/* Widens Minimum and Maximum by the elements (8, 16, 32-bit signed, 64-bit
   double) above the empty value; direction -1: elements points at the
   first element of the last row in memory. 1, or 0. */
KST_API int32_t rmfSetFrameRange(HRMF rmf, const char* elements, int32_t width, int32_t height, int32_t direction);
/* The non-empty block nearest the south-west corner: 1, or 0 when none. */
KST_API int32_t rmfWhereSouthWestBlock(HRMF rmf, RMFBLOCK* block);
/* Its south-west corner in plane metres (the image's corner when none): 1,
   or 0 for a file not open or a null pointer. */
KST_API int32_t rmfWhereSouthWestBlockPlane(HRMF rmf, double* x, double* y);
/* The block's address in the pool, pinned until the blocks are unlocked;
   null when it cannot be had. */
KST_API char* rmfGetBlockAddressAndLock(HRMF rmf, int32_t blockRow, int32_t blockColumn);
/* Flags of the first min(count, 256) palette indexes (invisible: 1, or
   visible: 1); the number of invisible colours among them, 0 on refusal. */
KST_API int32_t rmfGetInvisibleColors(HRMF rmf, char* flags, int32_t count);
KST_API int32_t rmfSetInvisibleColors(HRMF rmf, const char* flags, int32_t count);
KST_API int32_t rmfGetVisibleColors(HRMF rmf, char* flags, int32_t count);
/* Display by the border (flag non-zero) or of every block: the header's
   display-by-border byte afterwards. */
KST_API int32_t rmfPutShowByBorder(HRMF rmf, int32_t flag);
/* The mask: a metric editor (kst::TDataEdit) of 32-bit integer element
   points, one contour per row, loaded into the file's mask (unless it is
   that mask itself) with display by mask switched on. 1, or 0 for a null
   metric, another metric kind or a failed load; a server or read-only file
   gives 0 and clears the error code. */
KST_API int32_t rmfSetMask(HRMF rmf, void* metric);

KST_END_DECLS

#endif
