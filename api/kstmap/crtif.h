/* Writing GeoTIFF files block by block through GDAL's "GTiff" driver (GDAL
   is bound at run time; without it every create call gives null). A host
   creates the file with a size and a creation record, asks for the block
   layout GDAL chose, writes each band's blocks in any order, sets the
   location and the projection, and frees the handle, which completes the
   file. None of these functions stores an error code. */
#ifndef KSTMAP_CRTIF_H
#define KSTMAP_CRTIF_H

#include "../kstdefs.h"
#include "geodesy.h"

#pragma pack(push, 4)

/* The creation record (1336 bytes). */
typedef struct CREATETIFPARMEX {
  int32_t Bands;         /* number of bands */
  int32_t Bits;          /* bits per sample, written as "NBITS" */
  int32_t DataType;      /* GDAL data type code (1 Byte, 2 UInt16, 3 Int16, ...) */
  int32_t Compression;   /* TIFF code: 1 none, 2 CCITT RLE, 3 fax 3, 4 fax 4, 5 LZW,
                            6 JPEG, 8 deflate, 32773 PackBits; others refused */
  int32_t Predictor;     /* predictor minus one: 0 none, 1 horizontal, 2 floating point
                            (LZW and deflate) */
  int32_t JpegQuality;   /* 1 to 100; other values keep GDAL's default */
  int32_t Photometric;   /* TIFF code 2, 5, 6, 8, 9 or 10 for images that are neither
                            1-bit nor one band of at most 8 bits; others set none */
  int32_t DeflateLevel;  /* 1 to 6; other values keep GDAL's default */
  int32_t BlockWidth;    /* the image width asks for strips */
  int32_t BlockHeight;   /* rows per strip or tile height */
  int32_t BigTiff;       /* 0 no, 1 yes, 2 if needed, 3 if safer; others refused */
  int32_t BandInterleave; /* non-zero: bands stored separately; 0: by pixel */
  RGBQUAD Palette[256];  /* colours of a one-band file of 2 to 8 bits */
  int32_t Alpha;         /* non-zero: the last band is alpha */
  char Reserve[260];
} CREATETIFPARMEX;

/* The shorter record of the older calls (1076 bytes): the twelve integers
   above, then the alpha flag, then the palette. */
typedef struct CREATETIFPARM {
  int32_t Bands;
  int32_t Bits;
  int32_t DataType;
  int32_t Compression;
  int32_t Predictor;
  int32_t JpegQuality;
  int32_t Photometric;
  int32_t DeflateLevel;
  int32_t BlockWidth;
  int32_t BlockHeight;
  int32_t BigTiff;
  int32_t BandInterleave;
  int32_t Alpha;
  RGBQUAD Palette[256];
} CREATETIFPARM;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(CREATETIFPARMEX) == 1336, "CREATETIFPARMEX");
static_assert(offsetof(CREATETIFPARMEX, Palette) == 48, "CREATETIFPARMEX palette");
static_assert(offsetof(CREATETIFPARMEX, Alpha) == 1072, "CREATETIFPARMEX alpha");
static_assert(sizeof(CREATETIFPARM) == 1076, "CREATETIFPARM");
static_assert(offsetof(CREATETIFPARM, Palette) == 52, "CREATETIFPARM palette");
#else
_Static_assert(sizeof(CREATETIFPARMEX) == 1336, "CREATETIFPARMEX");
_Static_assert(sizeof(CREATETIFPARM) == 1076, "CREATETIFPARM");
#endif

/* A file being written (the address of the writer). */
typedef intptr_t HCREATETIFF;

KST_BEGIN_DECLS

/* Creates the file (replacing one of that name) with width x height pixels,
   both positive. The name is UTF-16 (at most 1024 bytes as UTF-8), or in the
   ANSI code page for the 8-bit forms. A one-band file of 1 bit is
   "MINISWHITE"; one band of 2 to 8 bits is a palette file with the record's
   colours. Null when an argument is refused, GDAL is missing or GDAL fails;
   nothing stays allocated then. The short-record forms take a null record as
   the all-zero one, which is refused. */
KST_API HCREATETIFF mapCreateTiffExUn(const WCHAR* name, int width, int height, CREATETIFPARMEX* parm);
KST_API HCREATETIFF mapCreateTiffEx(const char* name, int width, int height, CREATETIFPARMEX* parm);
KST_API HCREATETIFF mapCreateTiffUn(const WCHAR* name, int width, int height, CREATETIFPARM* parm);
KST_API HCREATETIFF mapCreateTiff(const char* name, int width, int height, CREATETIFPARM* parm);

/* Writes and closes the file and frees the handle; null does nothing. */
KST_API void mapFreeTiff(HCREATETIFF tiff);

/* The block size GDAL chose (pixels), the blocks down and across
   (ceiling of height or width by the block size) and the GDAL data type of
   the first band. 0 for a null handle. */
KST_API int mapGetTiffBlockWidth(HCREATETIFF tiff);
KST_API int mapGetTiffBlockHeight(HCREATETIFF tiff);
KST_API int mapGetTiffBlockRowCount(HCREATETIFF tiff);
KST_API int mapGetTiffBlockColCount(HCREATETIFF tiff);
KST_API int mapGetTiffBandPixelType(HCREATETIFF tiff);

/* Writes one block of one band (0-based) in GDAL's layout: block width x
   block height samples of the band's type, host byte order. 1, or 0 for a
   null handle or data, a band outside 0 to bands - 1, or a block GDAL
   refuses. */
KST_API int mapWriteTiffBlock(HCREATETIFF tiff, int band, int blockCol, int blockRow, void* data);

/* The six coefficients passed unchanged as GDAL's geotransform (X = c0 +
   c1 col + c2 row, Y = c3 + c4 col + c5 row in the file's system, from the
   upper left corner of the upper left pixel). 1, or 0. */
KST_API int mapSetTiffLocation(HCREATETIFF tiff, AFFINCOEF* location);

/* The coordinate system as a WKT text built from the records (see
   mapSetWKTString). 1, or 0 when no text is built or GDAL refuses it. */
KST_API int mapSetTiffProjection(HCREATETIFF tiff, MAPREGISTEREX* reg, ELLIPSOIDPARAM* ellipsoid,
                                 DATUMPARAM* datum);

KST_END_DECLS

#endif
