/* Basic types shared by every header of the exported C interface.
   Plain C; usable from C and C++ compilers alike. */
#ifndef KSTDEFS_H
#define KSTDEFS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define KST_EXTERN_C extern "C"
#define KST_BEGIN_DECLS extern "C" {
#define KST_END_DECLS }
#else
#define KST_EXTERN_C
#define KST_BEGIN_DECLS
#define KST_END_DECLS
#endif

/* Marks a function or class of the library's exported interface. */
#define KST_EXPORT __attribute__((visibility("default")))
/* Exported C function: KST_API int mapSomething(...); */
#define KST_API KST_EXPORT

/* Windows-sized integer types: a Windows long is 32 bits. */
typedef uint8_t  BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t  LONG;
typedef uint32_t ULONG;
typedef int32_t  BOOL;
typedef uint32_t UINT;
typedef int64_t  LONGLONG;
typedef uint64_t ULONGLONG;
typedef uint32_t COLORREF;

/* Text: 8-bit texts are in the ANSI code page, wide texts are UTF-16. */
#ifdef __cplusplus
typedef char16_t WCHAR;
#else
typedef uint16_t WCHAR;
#endif

/* Handles are pointer-sized integers: some are addresses, some are numbers. */
typedef intptr_t HMAP;      /* document */
typedef intptr_t HSITE;     /* user map of a document; 0 means the main map */
typedef intptr_t HOBJ;      /* object */
typedef intptr_t HSELECT;   /* search context */
typedef intptr_t HRSC;      /* classifier */
typedef intptr_t HWND;      /* window registered by the host */
typedef intptr_t HDC;       /* device context */
typedef intptr_t HANDLE;    /* file, thread or other kernel object */
typedef intptr_t HINSTANCE; /* loaded library */
typedef intptr_t HMESSAGE;  /* window that receives progress messages */
typedef intptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;

/* A point of two doubles: plane X north, Y east in metres, or B, L in radians. */
typedef struct DOUBLEPOINT { double X; double Y; } DOUBLEPOINT;
/* A frame with X1 < X2 and Y1 < Y2. */
typedef struct DFRAME { double X1; double Y1; double X2; double Y2; } DFRAME;
/* A frame in pixels or raster elements. */
typedef struct FRAME { int32_t X1; int32_t Y1; int32_t X2; int32_t Y2; } FRAME;

typedef struct POINT { int32_t x; int32_t y; } POINT;
typedef struct RECT { int32_t left; int32_t top; int32_t right; int32_t bottom; } RECT;

/* A DIB's information header and colour-table entry, with the platform's
   layouts: rows bottom-up for a positive height, 4-byte aligned. */
typedef struct BITMAPINFOHEADER {
  DWORD biSize; LONG biWidth; LONG biHeight; WORD biPlanes; WORD biBitCount;
  DWORD biCompression; DWORD biSizeImage; LONG biXPelsPerMeter; LONG biYPelsPerMeter;
  DWORD biClrUsed; DWORD biClrImportant;
} BITMAPINFOHEADER;
typedef struct RGBQUAD { BYTE rgbBlue; BYTE rgbGreen; BYTE rgbRed; BYTE rgbReserved; } RGBQUAD;
typedef intptr_t HBITMAP;   /* bitmap (a DIB section) */

typedef struct SYSTEMTIME {
  WORD wYear; WORD wMonth; WORD wDayOfWeek; WORD wDay;
  WORD wHour; WORD wMinute; WORD wSecond; WORD wMilliseconds;
} SYSTEMTIME;

typedef struct GUID {
  uint32_t Data1; uint16_t Data2; uint16_t Data3; uint8_t Data4[8];
} GUID;

/* A font request with the platform's layout (face name 8-bit or UTF-16). */
typedef struct LOGFONTA {
  LONG lfHeight; LONG lfWidth; LONG lfEscapement; LONG lfOrientation; LONG lfWeight;
  BYTE lfItalic; BYTE lfUnderline; BYTE lfStrikeOut; BYTE lfCharSet;
  BYTE lfOutPrecision; BYTE lfClipPrecision; BYTE lfQuality; BYTE lfPitchAndFamily;
  char lfFaceName[32];
} LOGFONTA;
typedef struct LOGFONTW {
  LONG lfHeight; LONG lfWidth; LONG lfEscapement; LONG lfOrientation; LONG lfWeight;
  BYTE lfItalic; BYTE lfUnderline; BYTE lfStrikeOut; BYTE lfCharSet;
  BYTE lfOutPrecision; BYTE lfClipPrecision; BYTE lfQuality; BYTE lfPitchAndFamily;
  WCHAR lfFaceName[32];
} LOGFONTW;

#ifdef __cplusplus
static_assert(sizeof(LOGFONTA) == 60, "LOGFONTA");
static_assert(sizeof(LOGFONTW) == 92, "LOGFONTW");
static_assert(sizeof(DOUBLEPOINT) == 16, "DOUBLEPOINT");
static_assert(sizeof(DFRAME) == 32, "DFRAME");
static_assert(sizeof(FRAME) == 16, "FRAME");
static_assert(sizeof(SYSTEMTIME) == 16, "SYSTEMTIME");
static_assert(sizeof(GUID) == 16, "GUID");
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER");
static_assert(sizeof(RGBQUAD) == 4, "RGBQUAD");
#endif

#endif /* KSTDEFS_H */
