/* TIFF-backed rasters of a document: the TIFF (or other file that GDAL
   reads) behind a raster whose container holds only its description, with
   its bands, band-to-colour assignment, pixels, histogram, look-up tables,
   blocks, affine placement and vegetation index, and whether a file can be
   shown without conversion at all.

   A raster is addressed by the document handle and its number n (see
   kstmap/rstdoc.h). Every function but the file checks gives 0 for a null
   or unlisted document, an absent raster, a raster that is not TIFF-backed
   or whose TIFF is not open, and a required pointer left null. Band numbers
   count from 0; pixel positions are (column, row) of the TIFF from its top
   left corner. What a setter changes lasts while the raster stays open,
   except the look-up tables, which are written into the overview file
   beside the TIFF (its extension replaced by ".tof"); the TIFF itself is
   never written. No error code is stored.

   Each function but mapGetRstFileName_Tiff has a twin named with
   "GraphicFile" for "Tiff" that behaves the same. */
#ifndef KSTMAP_RSTTIFF_H
#define KSTMAP_RSTTIFF_H

#include "../kstdefs.h"
#include "geodesy.h"

KST_BEGIN_DECLS

#pragma pack(push, 1)
/* A vegetation index setting (1304 bytes): a value computed per pixel from
   bands A (red) and B (near infrared), shown through a colour ramp. */
typedef struct VEGINDEX {
  int32_t kind;        /* 1 (B - A) / (B + A), 2 B / A, 3 B / (A + B),
                          4 B - A, 5 with soil parameter L, 6 with L from
                          the bands */
  int32_t colorCount;  /* 2..256 */
  RGBQUAD colors[256]; /* entry 0 for the lowest index value */
  int32_t bandA;       /* first band (red), 0-based */
  int32_t bandB;       /* second band (near infrared), 0-based, not bandA */
  double parameterL;   /* kind 5: 0..1 */
  char reserved[256];  /* zero */
} VEGINDEX;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(VEGINDEX) == 1304, "VEGINDEX");
#else
_Static_assert(sizeof(VEGINDEX) == 1304, "VEGINDEX");
#endif

/* 1 when raster n is TIFF-backed and its TIFF is open, else 0. */
KST_API int mapRstIsAccessTiff(HMAP hMap, int number);
KST_API int mapRstIsAccessGraphicFile(HMAP hMap, int number);

/* The TIFF's file name into a buffer of size bytes (UTF-16 with its
   terminator); 0 when the name and terminator do not fit (nothing
   written). */
KST_API int mapGetRstFileName_TiffUn(HMAP hMap, int number, WCHAR* name, int size);
KST_API int mapGetRstGraphicFileNameUn(HMAP hMap, int number, WCHAR* name, int size);
/* The same name in the ANSI code page into a buffer of 260 bytes (byte 259
   is always 0): the bytes written with the terminator, or 0 (also for a
   name that does not fit in 259 bytes). */
KST_API int mapGetRstFileName_Tiff(HMAP hMap, int number, char* name);

/* The image-to-plane coefficients: X = X0 + A1 column + B1 row,
   Y = Y0 + A2 column + B2 row, in metres, (X0, Y0) the top-left corner of
   the image. Set keeps them while the raster is open and writes them into
   the overview file: 1, or 0 for a transform with zero determinant (nothing
   changed) or an overview that could not be written. */
KST_API int mapGetRstAffinCoef_Tiff(HMAP hMap, int number, AFFINCOEF* coef);
KST_API int mapGetRstAffinCoef_GraphicFile(HMAP hMap, int number, AFFINCOEF* coef);
KST_API int mapSetRstAffinCoef_Tiff(HMAP hMap, int number, const AFFINCOEF* coef);
KST_API int mapSetRstAffinCoef_GraphicFile(HMAP hMap, int number, const AFFINCOEF* coef);

/* Number of bands of the TIFF. */
KST_API int mapGetRstBandCount_Tiff(HMAP hMap, int number);
KST_API int mapGetRstBandCount_GraphicFile(HMAP hMap, int number);

/* The band shown as red, green and blue (-1: that colour is 0). 0 also
   stands for band 0: ask mapRstIsAccessTiff to tell a failure apart. */
KST_API int mapGetRstRedBand_Tiff(HMAP hMap, int number);
KST_API int mapGetRstRedBand_GraphicFile(HMAP hMap, int number);
KST_API int mapGetRstGreenBand_Tiff(HMAP hMap, int number);
KST_API int mapGetRstGreenBand_GraphicFile(HMAP hMap, int number);
KST_API int mapGetRstBlueBand_Tiff(HMAP hMap, int number);
KST_API int mapGetRstBlueBand_GraphicFile(HMAP hMap, int number);
/* Shows band -1 .. band count - 1 as that colour and switches the
   vegetation display off: 1, or 0 for another band (nothing changed). */
KST_API int mapSetRstRedBand_Tiff(HMAP hMap, int number, int band);
KST_API int mapSetRstRedBand_GraphicFile(HMAP hMap, int number, int band);
KST_API int mapSetRstGreenBand_Tiff(HMAP hMap, int number, int band);
KST_API int mapSetRstGreenBand_GraphicFile(HMAP hMap, int number, int band);
KST_API int mapSetRstBlueBand_Tiff(HMAP hMap, int number, int band);
KST_API int mapSetRstBlueBand_GraphicFile(HMAP hMap, int number, int band);

/* Switches the vegetation display on: 0 for a one-band image, a kind
   outside 1..6, a colour count outside 2..256, a band outside the image,
   equal bands or, for kind 5, L outside 0..1. Get: 0 while no index is on,
   else the setting (unnamed bytes zero). */
KST_API int mapSetRstVegIndex_Tiff(HMAP hMap, int number, const VEGINDEX* index);
KST_API int mapSetRstVegIndex_GraphicFile(HMAP hMap, int number, const VEGINDEX* index);
KST_API int mapGetRstVegIndex_Tiff(HMAP hMap, int number, VEGINDEX* index);
KST_API int mapGetRstVegIndex_GraphicFile(HMAP hMap, int number, VEGINDEX* index);

/* One raw sample of the TIFF; the value (may be null) is written only when
   the result is 1. */
KST_API int mapGetRstBandPixel_Tiff(HMAP hMap, int number, int column, int row, int band, int32_t* value);
KST_API int mapGetRstBandPixel_GraphicFile(HMAP hMap, int number, int column, int row, int band, int32_t* value);
/* Bits per sample of a band (1, 4, 8 or 16). */
KST_API int mapGetRstBitInBand_Tiff(HMAP hMap, int number);
KST_API int mapGetRstBitInBand_GraphicFile(HMAP hMap, int number);

/* The overview's histogram: count must equal band count x 2^bits, and the
   buffer holds count counters (band 0 first). */
KST_API int mapGetRstHistogram_Tiff(HMAP hMap, int number, int count, uint32_t* histogram);
KST_API int mapGetRstHistogram_GraphicFile(HMAP hMap, int number, int count, uint32_t* histogram);
/* The 2^bits-byte display look-up table of one band; size is the buffer's
   bytes, at least 256 for 8 bits and 65536 for 16 bits. 0 when the image
   has no table (below 8 bits, or one palette band that is not a grey ramp).
   Set also writes the table into the overview file: 0 when that fails. */
KST_API int mapGetRstLookupTable_Tiff(HMAP hMap, int number, int band, unsigned char* table, int size);
KST_API int mapGetRstLookupTable_GraphicFile(HMAP hMap, int number, int band, unsigned char* table, int size);
KST_API int mapSetRstLookupTable_Tiff(HMAP hMap, int number, int band, const unsigned char* table, int size);
KST_API int mapSetRstLookupTable_GraphicFile(HMAP hMap, int number, int band, const unsigned char* table,
                                             int size);

/* The TIFF's blocks (tiles, or strips of full width): width and height in
   pixels, 2 when a block holds one band at a time and 1 when bands are
   interleaved, block rows and columns, and bytes of one block (width x
   height x bands, doubled for 16 bits). */
KST_API int mapGetRstBlockWidth_Tiff(HMAP hMap, int number);
KST_API int mapGetRstBlockWidth_GraphicFile(HMAP hMap, int number);
KST_API int mapGetRstBlockHeight_Tiff(HMAP hMap, int number);
KST_API int mapGetRstBlockHeight_GraphicFile(HMAP hMap, int number);
KST_API int mapGetRstBlockPixelType_Tiff(HMAP hMap, int number);
KST_API int mapGetRstBlockPixelType_GraphicFile(HMAP hMap, int number);
KST_API int mapGetRstBlockRowCount_Tiff(HMAP hMap, int number);
KST_API int mapGetRstBlockRowCount_GraphicFile(HMAP hMap, int number);
KST_API int mapGetRstBlockColCount_Tiff(HMAP hMap, int number);
KST_API int mapGetRstBlockColCount_GraphicFile(HMAP hMap, int number);
KST_API int mapGetRstBlockSize_Tiff(HMAP hMap, int number);
KST_API int mapGetRstBlockSize_GraphicFile(HMAP hMap, int number);
/* One block (block row and column from 0) into a buffer of exactly the
   block's size; another size, or a block outside the grid, gives 0 with
   the buffer untouched. */
KST_API int mapGetRstBlock_Tiff(HMAP hMap, int number, int blockRow, int blockColumn, char* buffer, int size);
KST_API int mapGetRstBlock_GraphicFile(HMAP hMap, int number, int blockRow, int blockColumn, char* buffer,
                                       int size);

/* 1 when the library shows the file as it is: its own TIFF reader or,
   failing it, GDAL opens it; else 0. 8-bit names are in the ANSI code page
   (at most 1023 characters). */
KST_API int mapIsTiffOpenWithoutConvertUn(const WCHAR* name);
KST_API int mapIsGraphicFileOpenWithoutConvertUn(const WCHAR* name);
KST_API int mapIsTiffOpenWithoutConvert(const char* name);
KST_API int mapIsGraphicFileOpenWithoutConvert(const char* name);

/* Twins of mapSetRstPaintCellRadius_Tiff and mapGetRstPaintCellRadius_Tiff
   (kstmap/tifpaint.h). */
KST_API int mapSetRstPaintCellRadius_GraphicFile(int radius);
KST_API int mapGetRstPaintCellRadius_GraphicFile(void);

KST_END_DECLS

#endif
