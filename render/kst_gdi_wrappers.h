// The thin drawing layer of the sign primitives and painters: the xw
// functions draw on a given device context; their pmet twins draw on the
// paint context's current device context or, while a script table is
// installed, hand the same drawing to the host's callbacks. Text output
// with its antialiased path (stretched, outlined or shadowed) and its
// aliased path (spread to a width); the copy of the picture into a host's
// image. Null contexts and outputs make every function do nothing.
#ifndef KST_RENDER_GDI_WRAPPERS_H
#define KST_RENDER_GDI_WRAPPERS_H

#include "kstmap/script.h"
#include "kstmap/signrecords.h"
#include "platform/kst_gdi.h"

namespace kst {

class TPaintMetric;
class TDibMemory;

// The object a select call created and the one it replaced.
struct XDrawHandle {
  HGDIOBJ created = 0;
  HGDIOBJ replaced = 0;
};

void xwGetDeviceParm(HDC dc, int* technology, double* dpiX, double* dpiY);
void xwGetClientRect(HWND window, RECT* rect);
int xwSetROPMode(HDC dc, int mode);
int xwGetROPMode(HDC dc);
void xwSetPixel(TPaintMetric* metric, int x, int y, COLORREF colour);
void xwDrawLine(HDC dc, int x1, int y1, int x2, int y2);
void xwPolyLine(HDC dc, const POINT* points, int count);
void xwDrawSquare(HDC dc, const POINT* points, int count);
XDrawHandle xwSelectPen(HDC dc, int width, COLORREF colour);
XDrawHandle xwSelectBrush(HDC dc, COLORREF colour);
void xwUnSelectPen(HDC dc, XDrawHandle& handle);
void xwUnSelectBrush(HDC dc, XDrawHandle& handle);
// Fills in vertical strips of at most 16368 pixels; -1 is white.
void xwFillRectByColor(TPaintMetric* metric, const RECT* rect, COLORREF colour);
// Number of strips xwFillRectByColor makes for a width.
int FillStripCount(int width);
// With a non-zero outline width the text is first drawn into a path and the
// path stroked with a pen of that width and colour; then drawn normally.
void xwExtTextOutW(HDC dc, double x, double y, uint32_t options, const RECT* rect, const WCHAR* text, int count,
                   const int* advances, int outlineWidth, COLORREF outlineColour);
void xwExtTextOutA(HDC dc, double x, double y, uint32_t options, const RECT* rect, const char* text, int count,
                   const int* advances, int outlineWidth, COLORREF outlineColour);
// Copies part of the drawing DIB into a host's image: 1, or 0 for a bad
// image, size or position.
int xwCopyDibToImage(TDibMemory* dib, XIMAGEDESC* image, int x, int y, int width, int height);

// Text at a reference point: alignment bits 2 right, 6 centre, 0 left (and
// the vertical bits of text alignment); width the text should fill (0 for
// its natural width).
void xwDrawText(TPaintMetric* metric, double x, double y, const char* text, int length, int width,
                const LOGFONTW* font, int alignment, COLORREF colour, int outlineWidth, const IMGTEXT* parm);
void xwDrawTextUn(TPaintMetric* metric, double x, double y, const WCHAR* text, int length, int width,
                  const LOGFONTW* font, int alignment, COLORREF colour, int outlineWidth, const IMGTEXT* parm);

int pmetDrawLine(TPaintMetric* metric, int x1, int y1, int x2, int y2);
void pmetPolyLine(TPaintMetric* metric, const POINT* points, int count);
void pmetDrawSquare(TPaintMetric* metric, const POINT* points, int count);
// All parts in one call; when that fails, the first part alone.
void pmetDrawPolygons(TPaintMetric* metric, const POINT* points, const int* counts, int parts);
XDrawHandle pmetSelectPen(TPaintMetric* metric, int width, COLORREF colour);
XDrawHandle pmetSelectFastPen(TPaintMetric* metric, int width, COLORREF colour);
XDrawHandle pmetSelectBrush(TPaintMetric* metric, COLORREF colour);
void pmetDrawText(TPaintMetric* metric, double x, double y, const char* text, int length, int width,
                  const LOGFONTW* font, int alignment, COLORREF colour, const IMGTEXT* parm, int outlineWidth);
void pmetDrawTextUn(TPaintMetric* metric, double x, double y, const WCHAR* text, int length, int width,
                    const LOGFONTW* font, int alignment, COLORREF colour, const IMGTEXT* parm, int outlineWidth);

}  // namespace kst

#endif
