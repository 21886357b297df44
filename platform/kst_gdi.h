// Device contexts and drawing objects in place of the platform's GDI: memory
// contexts over 32-bit bottom-up DIB sections, contexts over a host's pixel
// buffer (the stand-in for a window), raster "printer" contexts and
// enhanced-metafile contexts that write a real EMF file. Drawing is aliased
// with the platform's rules (see kst_raster.h); text goes through FreeType.
//
// Handles are the addresses of live objects; every function checks its
// handle against the table of live objects first, so a wrong or stale
// handle makes it fail (0, false or null) instead of touching memory.
#ifndef KST_PLATFORM_GDI_H
#define KST_PLATFORM_GDI_H

#include <cstdint>
#include <string>
#include <vector>

#include "kstdefs.h"

namespace kst {

typedef intptr_t HGDIOBJ;
typedef intptr_t HPEN;
typedef intptr_t HBRUSH;
typedef intptr_t HFONT;
typedef intptr_t HPALETTE;

#pragma pack(push, 1)
struct BITMAPFILEHEADER {
  uint16_t bfType;
  uint32_t bfSize;
  uint16_t bfReserved1, bfReserved2;
  uint32_t bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14, "BITMAPFILEHEADER");

// BITMAPINFOHEADER and RGBQUAD are the interface's (kstdefs.h).
using ::BITMAPINFOHEADER;
using ::RGBQUAD;
using ::HBITMAP;

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

struct XFORM {
  float eM11, eM12, eM21, eM22, eDx, eDy;
};
static_assert(sizeof(XFORM) == 24, "XFORM");

struct SIZE {
  int32_t cx, cy;
};

struct TEXTMETRICW {
  int32_t tmHeight, tmAscent, tmDescent, tmInternalLeading, tmExternalLeading;
  int32_t tmAveCharWidth, tmMaxCharWidth, tmWeight, tmOverhang;
  int32_t tmDigitizedAspectX, tmDigitizedAspectY;
  WCHAR tmFirstChar, tmLastChar, tmDefaultChar, tmBreakChar;
  uint8_t tmItalic, tmUnderlined, tmStruckOut, tmPitchAndFamily, tmCharSet;
};

struct LOGBRUSH {
  uint32_t lbStyle;
  COLORREF lbColor;
  uintptr_t lbHatch;
};

// Device capability indices and technology codes.
enum : int {
  kTechnology = 2, kHorzSize = 4, kVertSize = 6, kHorzRes = 8, kVertRes = 10, kBitsPixel = 12,
  kLogPixelsX = 88, kLogPixelsY = 90,
};
enum : int { kDtPlotter = 0, kDtRasDisplay = 1, kDtRasPrinter = 2, kDtMetafile = 5 };

// Pen styles (style bits as the platform numbers them).
enum : uint32_t {
  kPsSolid = 0, kPsDash = 1, kPsDot = 2, kPsDashDot = 3, kPsDashDotDot = 4, kPsNull = 5,
  kPsInsideFrame = 6, kPsUserStyle = 7, kPsStyleMask = 0xF,
  kPsEndcapRound = 0x000, kPsEndcapSquare = 0x100, kPsEndcapFlat = 0x200, kPsEndcapMask = 0xF00,
  kPsJoinRound = 0x0000, kPsJoinBevel = 0x1000, kPsJoinMiter = 0x2000, kPsJoinMask = 0xF000,
  kPsCosmetic = 0x00000, kPsGeometric = 0x10000,
};
enum : uint32_t { kBsSolid = 0, kBsNull = 1 };
// Stock objects.
enum : int {
  kWhiteBrush = 0, kBlackBrush = 4, kNullBrush = 5, kWhitePen = 6, kBlackPen = 7, kNullPen = 8, kSystemFont = 13,
};
// Text alignment bits.
enum : uint32_t {
  kTaLeft = 0, kTaRight = 2, kTaCenter = 6, kTaTop = 0, kTaBottom = 8, kTaBaseline = 24,
  kTaUpdateCp = 1,
};
enum : int { kTransparent = 1, kOpaque = 2 };
enum : int { kGmCompatible = 1, kGmAdvanced = 2 };
enum : int { kMwtIdentity = 1, kMwtLeftMultiply = 2, kMwtRightMultiply = 3 };
enum : uint32_t { kSrcCopy = 0x00CC0020 };
enum : uint32_t { kEtoOpaque = 2, kEtoClipped = 4 };

// --- Contexts ---------------------------------------------------------------
// A memory context (a display context of 96 dpi); a DIB section selected
// into it is its picture. The compatible context is not needed.
HDC CreateCompatibleDC(HDC compatible);
// A context over a host's 32-bit BGRX pixel buffer: the stand-in for a
// window's context. stride in bytes (positive); bottomUp: row 0 is the
// bottom row in memory. Null for a null buffer or bad sizes.
HDC CreateSurfaceDC(void* bits, int width, int height, int stride, bool bottomUp);
// A raster printer of width x height pixels at dpi dots per inch, with its
// own white page (read it with GetDIBits).
HDC CreatePrinterDC(int width, int height, int dpi);
// An enhanced-metafile context writing to the file (UTF-8 path) a picture
// of width x height pixels at dpi; the file is complete after
// CloseMetafileDC. Drawing is also rasterised into an internal page.
HDC CreateMetafileDC(const std::string& path, int width, int height, int dpi);
// A memory context holding its own new 32-bit bottom-up DIB section, which
// it deletes with itself; *bits (optional) receives the DIB's first byte.
HDC CreateDibDC(int width, int height, void** bits);
// An information context for the display ("DISPLAY").
HDC CreateDisplayIC();
// The default printer, as the profile's "Device" value names it ("device,
// driver,port"): a process-wide setting, empty (no printer) at load.
void SetDefaultPrinter(const std::string& device);
std::string DefaultPrinter();
// A context of the default printer, the raster printer stand-in of an A4
// page at 600 dpi; null without a default printer.
HDC CreateDefaultPrinterDC();
bool CloseMetafileDC(HDC dc);  // writes the file; the context is deleted
bool DeleteDC(HDC dc);
bool IsDC(HDC dc);

int GetDeviceCaps(HDC dc, int index);
// The picture a context draws on (null surface when it has none).
struct SurfaceInfo {
  uint8_t* top;
  int width, height;
  ptrdiff_t step;
};
bool GetSurface(HDC dc, SurfaceInfo* out);

// --- Objects ----------------------------------------------------------------
// A DIB section of 1, 8, 24 or 32 bits per pixel; *bits receives its
// pixels (bottom-up for a positive height). Rows are padded to 4 bytes.
// Only a 32-bit section is drawn on; the others hold pixels for copies. Null for
// sizes of 0, above 65536 either way or above 1 GB in all. A 1- or 8-bit
// section keeps the biClrUsed entries that follow the header as its colour
// table (none when biClrUsed is 0).
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, void** bits);
HPEN CreatePen(uint32_t style, int width, COLORREF color);
// A pen with caps, joins and user dashes (count entries of styles).
HPEN ExtCreatePen(uint32_t style, uint32_t width, const LOGBRUSH* brush, uint32_t count, const uint32_t* styles);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HFONT CreateFontIndirectW(const LOGFONTW* font);
HFONT CreateFontIndirectA(const LOGFONTA* font);
HPALETTE CreatePalette(const RGBQUAD* colours, int count);
HGDIOBJ GetStockObject(int which);
// Selects a pen, brush, font, bitmap or palette; returns the object it
// replaces (null on failure).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Deletes an object that no context holds selected; stock objects stay.
bool DeleteObject(HGDIOBJ object);
bool GetBitmapInfo(HBITMAP bitmap, BITMAPINFOHEADER* header, void** bits);
// Copies up to count entries of a section's colour table: the number copied.
int GetDIBColorTable(HBITMAP bitmap, RGBQUAD* colours, int count);

// --- State ------------------------------------------------------------------
int SetROP2(HDC dc, int rop);  // previous, 0 on failure
int GetROP2(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
int SetBkMode(HDC dc, int mode);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
uint32_t SetTextAlign(HDC dc, uint32_t align);
uint32_t GetTextAlign(HDC dc);
bool SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
bool GetViewportOrgEx(HDC dc, POINT* origin);
int SetGraphicsMode(HDC dc, int mode);
int GetGraphicsMode(HDC dc);
bool SetWorldTransform(HDC dc, const XFORM* xf);
bool GetWorldTransform(HDC dc, XFORM* xf);
bool ModifyWorldTransform(HDC dc, const XFORM* xf, int mode);
// Clip to a rectangle in logical coordinates (intersected with the current
// clip); SelectClipRect with null removes the clip.
bool IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
bool SelectClipRect(HDC dc, const RECT* rect);
// The current path becomes the clip (intersected with the rectangle clip).
bool SelectClipPath(HDC dc);
int SaveDC(HDC dc);
bool RestoreDC(HDC dc, int saved);  // -1: the last saved state

// --- Drawing ----------------------------------------------------------------
bool MoveToEx(HDC dc, int x, int y, POINT* previous);
bool LineTo(HDC dc, int x, int y);
bool Polyline(HDC dc, const POINT* points, int count);
bool Polygon(HDC dc, const POINT* points, int count);
bool PolyPolygon(HDC dc, const POINT* points, const int* counts, int parts);
bool Rectangle(HDC dc, int left, int top, int right, int bottom);
bool Ellipse(HDC dc, int left, int top, int right, int bottom);
bool Arc(HDC dc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
bool Pie(HDC dc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);  // -1 when outside or failed
COLORREF GetPixel(HDC dc, int x, int y);                  // -1 (CLR_INVALID) outside
bool BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, uint32_t rop);
// Copies rows of a 32- or 24-bit DIB (bottom-up for a positive height) to the
// context: the source rectangle (sx, sy, width, height) in DIB coordinates
// with sy counted from the bottom row, as the platform counts it.
int SetDIBitsToDevice(HDC dc, int x, int y, int width, int height, int sx, int sy, int startScan,
                      int scanLines, const void* bits, const BITMAPINFO* info);

// Paths: drawing between BeginPath and EndPath builds the path.
bool BeginPath(HDC dc);
bool EndPath(HDC dc);
bool AbortPath(HDC dc);
bool StrokePath(HDC dc);
bool FillPath(HDC dc);
bool StrokeAndFillPath(HDC dc);

// Text. count is in characters; advances (optional) gives each character's
// advance in logical units.
bool ExtTextOutW(HDC dc, int x, int y, uint32_t options, const RECT* rect, const WCHAR* text, int count,
                 const int* advances);
bool ExtTextOutA(HDC dc, int x, int y, uint32_t options, const RECT* rect, const char* text, int count,
                 const int* advances);
bool TextOutW(HDC dc, int x, int y, const WCHAR* text, int count);
bool GetTextExtentPoint32W(HDC dc, const WCHAR* text, int count, SIZE* size);
bool GetTextExtentPoint32A(HDC dc, const char* text, int count, SIZE* size);
bool GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
// Advance widths of the characters first..last of the selected font.
bool GetCharWidth32W(HDC dc, unsigned first, unsigned last, int* widths);

// --- Files ------------------------------------------------------------------
// Writes a 32-bit surface as PNG (RGB, or RGBA when alpha is set); false on failure.
bool SavePng(const std::string& path, const uint8_t* top, int width, int height, ptrdiff_t step, bool alpha);
// Decodes a PNG held in memory into 32-bit BGRA rows, top row first.
bool DecodePng(const uint8_t* data, size_t size, std::vector<uint32_t>* pixels, int* width, int* height);

// Number of live drawing objects and contexts (for leak checks).
int LiveGdiObjects();

}  // namespace kst

#endif
