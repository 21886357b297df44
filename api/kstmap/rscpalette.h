/* Palettes, CMYK colours and image libraries of a classifier. Palettes and
   image libraries are numbered from 1; a colour entry is a number from 1
   or 0xF0000000 + index from 0. Colours are 0x00BBGGRR, CMYK values the
   bytes cyan, magenta, yellow and black. A null handle gives the failure
   result (0, null, or the empty text where noted). */
#ifndef KSTMAP_RSCPALETTE_H
#define KSTMAP_RSCPALETTE_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

KST_API int mapGetRscPaletteCount(HRSC hRsc);
KST_API const char* mapGetRscPaletteName(HRSC hRsc, int number);
KST_API int mapGetRscPaletteNameUn(HRSC hRsc, int number, WCHAR* name, int size);
/* The palette record: 256 colours and a 32-byte name (60105 for a bad number). */
KST_API const char* mapRscGetPalette(HRSC hRsc, int number);
KST_API int mapGetRscColorCount(HRSC hRsc);
KST_API uint32_t mapGetRscColor(HRSC hRsc, uint32_t entry, int palette);
/* Entry 1..colour count of palette 1..palette count. */
KST_API int mapSetRscColor(HRSC hRsc, uint32_t color, int entry, int palette);
/* The count is rounded to 16, 32, 64 or 256 and only ever grows the
   classifier's colour count: 1 when it grew, else 0. */
KST_API int mapRscSetColorCount(HRSC hRsc, int count);
/* Appends a palette of the rounded count of colours; 1, or 0. */
KST_API int mapRscAppendPalette(HRSC hRsc, const uint32_t* colors, int count, const char* name);
KST_API int mapRscAppendPaletteUn(HRSC hRsc, const uint32_t* colors, int count, const WCHAR* name);
/* 1 when the sign of the function with these parameters uses the colour. */
KST_API int mapRscCheckParamColor(HRSC hRsc, uint32_t color, int function, const char* parameters);
/* 0 when the classifier has no CMYK table. */
KST_API uint32_t mapGetRscCMYKColor(HRSC hRsc, int entry);
KST_API int mapSetRscCMYKColor(HRSC hRsc, uint32_t cmyk, int entry);

/* Image libraries. The 8-bit texts are the stored ones; the empty text on
   failure. Wide copies take the buffer size in bytes (at least 2). */
KST_API int mapGetRscImlCount(HRSC hRsc);
KST_API int mapGetRscImlOrder(HRSC hRsc, int code);
KST_API int mapGetRscImlIndex(HRSC hRsc, int number);
KST_API int mapGetRscImlCode(HRSC hRsc, int number);
/* The library's name; the empty text for a number outside the libraries. */
KST_API const char* mapGetRscImlName(HRSC hRsc, int number);
KST_API int mapGetRscImlNameUn(HRSC hRsc, int number, WCHAR* name, int size);
KST_API const char* mapGetRscImlNameDLL(HRSC hRsc, int number);
KST_API int mapGetRscImlNameDLLUn(HRSC hRsc, int number, WCHAR* name, int size);
/* Appends (and loads) a library; its code. A file name that is absolute or
   steps up with ".." is refused. */
KST_API int mapAppendRscIml(HRSC hRsc, const char* file, const char* name);
KST_API int mapAppendRscImlUn(HRSC hRsc, const WCHAR* file, const WCHAR* name);
/* The name the loaded library gives for an image, or 0. */
KST_API const char* mapGetRscImageName(HRSC hRsc, int code, int first, int second);
/* The image list of the library loaded under that number, or 0. */
KST_API void* mapGetRscImageList(HRSC hRsc, int number);

KST_END_DECLS

#endif
