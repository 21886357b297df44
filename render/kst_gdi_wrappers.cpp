/*
 * Wraps GDI drawing so that signs can be painted on a device context or, in script mode, passed to
 * the host's callbacks. The pmet functions test the script mode first and otherwise fall through
 * to the xw functions or GDI itself. Select calls return a handle pair that must go back to the
 * matching unselect call, which restores the old object and deletes the new one. Byte text is
 * converted to UTF-16 and joins the wide text route, where xwDrawTextUn tries the antialiased
 * DrawTextPlus and falls back to plain GDI output when that declines.
 */
#include "render/kst_gdi_wrappers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kst_font.h"
#include "platform/kst_gdiplus.h"
#include "platform/kst_text.h"
#include "render/kst_dib_memory.h"
#include "render/kst_paint_metric.h"

namespace kst {

namespace {
// As a fill colour this value selects white; as a text record's BkgndColor it selects a stroked
// outline instead of a shadow.
constexpr uint32_t kNone = 0xFFFFFFFFu;
constexpr int kStrip = 16368;
// Byte limit for narrow text; the rest is cut off. Wide text is cut at 65536 units instead.
constexpr int kMaxText = 1024;
// Number of leading characters that can share the extra width when aliased text is spread.
constexpr int kAdvances = 256;

// Cuts toward zero, so -3.7 gives -3. NaN and infinities give 0, and large values are limited
// first because an out-of-range cast to int is undefined.
int Truncate(double v) {
  return std::isfinite(v) ? static_cast<int>(std::clamp(v, -2147483647.0, 2147483647.0)) : 0;
}
}  // namespace

void xwGetDeviceParm(HDC dc, int* technology, double* dpiX, double* dpiY) {
  // One null pointer is enough to leave the other outputs untouched, so callers should initialise
  // them.
  if (!dc || !technology || !dpiX || !dpiY) return;
  *technology = GetDeviceCaps(dc, kTechnology);
  *dpiX = GetDeviceCaps(dc, kLogPixelsX);
  *dpiY = GetDeviceCaps(dc, kLogPixelsY);
}

void xwGetClientRect(HWND window, RECT* rect) {
  // Host windows are only message receivers here: their client area is
  // not known to the library, so it is reported empty.
  if (rect) *rect = {0, 0, 0, 0};
  (void)window;
}

// Returns the previous mode, as SetROP2 does; 0 means there was no context or the call failed.
int xwSetROPMode(HDC dc, int mode) { return dc ? SetROP2(dc, mode) : 0; }
int xwGetROPMode(HDC dc) { return dc ? GetROP2(dc) : 0; }

void xwSetPixel(TPaintMetric* metric, int x, int y, COLORREF colour) {
  if (metric && metric->GetCurrentDC()) SetPixel(metric->GetCurrentDC(), x, y, colour);
}

void xwDrawLine(HDC dc, int x1, int y1, int x2, int y2) {
  if (!dc) return;
  POINT p[2] = {{x1, y1}, {x2, y2}};
  Polyline(dc, p, 2);
}

void xwPolyLine(HDC dc, const POINT* points, int count) {
  if (!dc || !points || count < 1) return;
  // Polyline needs at least two points, so a lone point is sent as a segment of zero length.
  if (count == 1) {
    POINT p[2] = {points[0], points[0]};
    Polyline(dc, p, 2);
    return;
  }
  Polyline(dc, points, count);
}

void xwDrawSquare(HDC dc, const POINT* points, int count) {
  if (dc && points && count >= 4) Polygon(dc, points, count);
}

// The caller owns the created pen until it passes the handle to xwUnSelectPen. A width below 1
// selects a null pen, which draws no line but still gives the handle an object to restore and
// delete.
XDrawHandle xwSelectPen(HDC dc, int width, COLORREF colour) {
  XDrawHandle h;
  if (!dc) return h;
  if (width < 1) {
    h.created = CreatePen(kPsNull, 1, colour);
  } else {
    LOGBRUSH lb{kBsSolid, colour, 0};
    h.created = ExtCreatePen(kPsGeometric | kPsSolid, static_cast<uint32_t>(width), &lb, 0, nullptr);
  }
  h.replaced = SelectObject(dc, h.created);
  return h;
}

XDrawHandle xwSelectBrush(HDC dc, COLORREF colour) {
  XDrawHandle h;
  if (!dc) return h;
  h.created = CreateSolidBrush(colour);
  h.replaced = SelectObject(dc, h.created);
  return h;
}

// The old object goes back first, because GDI does not delete a pen or brush that is still
// selected. Clearing the handle makes a second call do nothing, and the empty handles returned in
// script mode pass through without effect.
void xwUnSelectPen(HDC dc, XDrawHandle& h) {
  if (dc && h.replaced) SelectObject(dc, h.replaced);
  if (h.created) DeleteObject(h.created);
  h = XDrawHandle();
}

// The handle does not record which kind of object it holds, so one routine serves pens and
// brushes.
void xwUnSelectBrush(HDC dc, XDrawHandle& h) { xwUnSelectPen(dc, h); }

// Rounds up: a width of 16368 gives 1 strip, 16369 gives 2.
int FillStripCount(int width) { return width <= 0 ? 0 : (width + kStrip - 1) / kStrip; }

void xwFillRectByColor(TPaintMetric* metric, const RECT* rect, COLORREF colour) {
  if (!metric || !rect) return;
  HDC dc = metric->GetCurrentDC();
  if (!dc) return;
  // The stock brush belongs to the system, so only a brush created here is deleted at the end.
  bool stock = colour == kNone;
  HBRUSH brush = stock ? GetStockObject(kWhiteBrush) : CreateSolidBrush(colour);
  // The 64-bit counter keeps left + kStrip from overflowing near the int32_t limit. A rectangle
  // from 0 to 40000 is filled as 0..16368, 16368..32736 and 32736..40000; FillRect leaves out the
  // right edge, so strips neither overlap nor leave gaps.
  for (int64_t left = rect->left; left < rect->right; left += kStrip) {
    RECT strip{static_cast<int32_t>(left), rect->top, static_cast<int32_t>(std::min<int64_t>(left + kStrip, rect->right)),
               rect->bottom};
    FillRect(dc, &strip, brush);
  }
  if (!stock) DeleteObject(brush);
}

void xwExtTextOutW(HDC dc, double x, double y, uint32_t options, const RECT* rect, const WCHAR* text, int count,
                   const int* advances, int outlineWidth, COLORREF outlineColour) {
  if (!dc || !text || count <= 0) return;
  int ix = Truncate(x), iy = Truncate(y);
  // A negative outline width counts by its absolute value.
  if (outlineWidth != 0) {
    LOGBRUSH lb{kBsSolid, outlineColour, 0};
    HPEN pen = ExtCreatePen(kPsGeometric | kPsSolid, static_cast<uint32_t>(std::abs(outlineWidth)), &lb, 0, nullptr);
    HGDIOBJ old = SelectObject(dc, pen);
    // Text output between BeginPath and EndPath is recorded, not painted. The normal output after
    // the stroke covers the inner part of the outline, so the order must stay.
    BeginPath(dc);
    ExtTextOutW(dc, ix, iy, options, rect, text, count, advances);
    EndPath(dc);
    StrokePath(dc);
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  ExtTextOutW(dc, ix, iy, options, rect, text, count, advances);
}

void xwExtTextOutA(HDC dc, double x, double y, uint32_t options, const RECT* rect, const char* text, int count,
                   const int* advances, int outlineWidth, COLORREF outlineColour) {
  if (!dc || !text || count <= 0) return;
  // The selected font's character set gives the characters of the bytes.
  TEXTMETRICW tm{};
  // When the metrics cannot be read, character set 1, DEFAULT_CHARSET, is assumed.
  int charset = GetTextMetricsW(dc, &tm) ? tm.tmCharSet : 1;
  std::u16string w(static_cast<size_t>(count), u'\0');
  // One byte becomes one character, so count and the entries of advances still match by index.
  for (int i = 0; i < count; ++i) w[i] = CharsetByteToChar16(static_cast<unsigned char>(text[i]), charset);
  xwExtTextOutW(dc, x, y, options, rect, w.data(), count, advances, outlineWidth, outlineColour);
}

// x and y are a position in the host's image; the source always starts at the top left pixel of
// the DIB. A negative position is moved to 0 without skipping source pixels.
int xwCopyDibToImage(TDibMemory* dib, XIMAGEDESC* image, int x, int y, int width, int height) {
  if (!dib || !image || width <= 0 || height <= 0 || !image->Point || image->Depth < 8) return 0;
  if (y >= image->Height || x >= image->Width || image->Width <= 0 || image->Height <= 0) return 0;
  if (!dib->TopRow() || dib->RowWidth() <= 0) return 0;
  x = std::max(x, 0);
  y = std::max(y, 0);
  // The DIB holds four bytes a pixel.
  int dibPixels = dib->RowWidth() / 4;
  int rows = std::min(height, dib->Height());
  // Rows and columns are cut to what both pictures hold: copying 500 columns to x = 900 of an
  // image 1000 wide leaves 100.
  rows = std::min(rows, image->Height - y);
  int cols = width > dibPixels ? dibPixels : width;
  cols = std::min(cols, image->Width - x);
  if (rows <= 0 || cols <= 0) return 0;
  const int depth = image->Depth, cell = image->CellSize;
  bool copy = depth == 32 || cell == 4;
  if (!copy && depth != 15 && depth != 16) return 0;
  // The row must have room up to the last column written, or the copy would run into the next row
  // or past the buffer.
  if (copy && image->RowSize < (x + cols) * ((depth + 7) / 8)) return 0;
  if (!copy && image->RowSize < (x + cols) * 2) return 0;
  for (int r = 0; r < rows; ++r) {
    // DIB rows are stored bottom up, so the source steps down in memory from the top row while the
    // destination steps up.
    const uint8_t* src = dib->TopRow() - static_cast<ptrdiff_t>(dib->RowBytes()) * r;
    uint8_t* dst = reinterpret_cast<uint8_t*>(image->Point) + static_cast<ptrdiff_t>(image->RowSize) * (y + r);
    if (copy) {
      int bpp = (depth + 7) / 8;
      std::memcpy(dst + static_cast<ptrdiff_t>(x) * bpp, src, static_cast<size_t>(cols) * bpp);
      continue;
    }
    auto* out = reinterpret_cast<uint16_t*>(dst) + x;
    for (int c = 0; c < cols; ++c) {
      // The source bytes are blue, green and red; the fourth is ignored. At depth 15 each keeps
      // its top five bits: red 255, green 128, blue 0 become 31 << 10 | 16 << 5 = 0x7E00.
      uint32_t b = src[4 * c], g = src[4 * c + 1], rr = src[4 * c + 2];
      out[c] = depth == 15 ? static_cast<uint16_t>(((rr >> 3) << 10) | ((g >> 3) << 5) | (b >> 3))
                           : static_cast<uint16_t>(((rr >> 3) << 11) | ((g >> 3) << 6) | (b >> 3));
    }
  }
  return 1;
}

// --- Text -------------------------------------------------------------------

namespace {

// Stops at the terminator or after 32 units, so a name that fills the array is not read past its
// end.
std::u16string FaceName(const LOGFONTW& lf) {
  std::u16string s;
  for (int i = 0; i < 32 && lf.lfFaceName[i]; ++i) s.push_back(lf.lfFaceName[i]);
  return s;
}

// The antialiased path; false when it cannot be taken.
bool DrawTextPlus(TPaintMetric& m, HDC dc, double x, double y, std::u16string text, int width, const LOGFONTW& lf,
                  int alignment, COLORREF colour, int outlineWidth, const IMGTEXT* parm) {
  // Both refusals come before anything is drawn or changed, so the caller can still draw the whole
  // text with GDI.
  GraphicsHolder* holder = m.GetGraphics();
  if (!holder || !holder->graphics) return false;
  TEXTMETRICW tm{};
  if (!GetTextMetricsW(dc, &tm) || tm.tmHeight <= 0) return false;
  gdiplus::Graphics& g = *holder->graphics;
  g.SetSmoothing(gdiplus::SmoothingModeAntiAlias);
  // Cell height less internal leading is the em size: 20 less 4 gives 16. Weights from 600 count
  // as bold, the others as regular.
  gdiplus::Font font{FaceName(lf), static_cast<double>(std::max(1, tm.tmHeight - tm.tmInternalLeading)),
                     (lf.lfWeight >= 600 ? gdiplus::FontStyleBold : 0) | (lf.lfItalic ? gdiplus::FontStyleItalic : 0)};
  gdiplus::StringFormat format;
  // In these two bits 2 is right, 6 is centre and the rest is left.
  int h = alignment & 6;
  format.align = h == 2 ? gdiplus::StringAlignmentFar : h == 6 ? gdiplus::StringAlignmentCenter : gdiplus::StringAlignmentNear;
  // GDI+ layout leaves about a sixth of an em free at each end of a string, so the origin moves
  // outward by that much. With size 24 and x = 100, left-aligned text starts at 96 and
  // right-aligned text ends at 104.
  double pad = font.size / 6.0;
  double ox = h == 2 ? x + pad : h == 6 ? x : x - pad;
  if (!text.empty() && text.back() == u' ' && text.size() <= 1023) text.back() = u'\u200B';
  double mw = 0, mh = 0;
  holder->Note(g.MeasureString(text.data(), static_cast<int>(text.size()), font, &mw, &mh));
  double stretch = 1.0;
  // Text with almost no measured width keeps stretch 1, which avoids dividing by zero or a
  // negative number. Otherwise a measure of 108 with pad 4 and a wanted width of 150 gives 150 /
  // 100 = 1.5. Without a wanted width GDI's own extent is used, so the text fills the space the
  // aliased path would take.
  if (mw - 2 * pad > 1.0) {
    double wanted = width;
    if (wanted < 1.0) {
      SIZE sz{};
      GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &sz);
      wanted = std::max(1, sz.cx);
    }
    stretch = wanted / (mw - 2 * pad);
  }
  // The reference point is moved to the origin, the text stretched, then turned, then moved back.
  // Stretching has to come before turning, or slanted text would be skewed instead of lengthened
  // along its line.
  g.ResetTransform();
  g.Transform().Translate(-x, -y, true);
  g.Transform().Scale(stretch, 1.0, true);
  // Escapement is in tenths of a degree counterclockwise, while GDI+ turns clockwise for positive
  // angles: 900 becomes -90.
  if (lf.lfEscapement != 0) g.Transform().Rotate(-lf.lfEscapement / 10.0, true);
  g.Transform().Translate(x, y, true);
  // The point is on the baseline, as GDI draws it; a string's layout
  // origin is the top of its cell.
  const double top = y - gdiplus::CellAscent(font);
  gdiplus::Path path(gdiplus::FillModeWinding);
  holder->Note(path.AddString(text.data(), static_cast<int>(text.size()), font, {ox, top}, format));
  bool outline = parm && parm->Outline;
  // Needs a non-zero width and either the back light setting with text that is not white or a
  // record asking for an outline.
  if (outlineWidth != 0 && ((m.GetBackLightText() && colour != 0xFFFFFF) || outline)) {
    COLORREF shade = parm ? parm->ShadeColor : 0;
    if (!parm || parm->BkgndColor == kNone) {
      gdiplus::Pen pen;
      pen.colour = gdiplus::MakeArgb(255, shade);
      pen.width = std::abs(outlineWidth);
      pen.join = gdiplus::LineJoinRound;
      holder->Note(g.DrawPath(pen, path));
    } else {
      // The shadow lies up and to the left, farther for larger fonts: lfHeight 64 gives (64 >> 5)
      // + 1 = 3 pixels.
      int n = (lf.lfHeight >> 5) + 1;
      gdiplus::Path shadow(gdiplus::FillModeWinding);
      holder->Note(shadow.AddString(text.data(), static_cast<int>(text.size()), font, {ox - n, top - n}, format));
      holder->Note(g.FillPath(gdiplus::MakeArgb(255, shade), shadow));
    }
  }
  // Filled last, so the letters cover the inner half of the outline and the overlapping part of
  // the shadow.
  holder->Note(g.FillPath(gdiplus::MakeArgb(255, colour), path));
  // The Graphics object belongs to the paint context; a transform left behind would turn and
  // stretch later drawing.
  g.ResetTransform();
  m.GdiGraphics();
  return true;
}

}  // namespace

void xwDrawTextUn(TPaintMetric* metric, double x, double y, const WCHAR* text, int length, int width,
                  const LOGFONTW* lf, int alignment, COLORREF colour, int outlineWidth, const IMGTEXT* parm) {
  if (!metric || !lf || !text || length <= 0) return;
  HDC dc = metric->GetCurrentDC();
  if (!dc) return;
  HFONT font = CreateFontIndirectW(lf);
  if (!font) return;
  HGDIOBJ oldFont = SelectObject(dc, font);
  std::u16string s(text, text + std::min(length, 65536));
  // DrawTextPlus is called only when the quality flag and one of the two context settings are on;
  // its false result means nothing was drawn.
  bool plus = PaintQualityFlag && (metric->GetOutTextWithAlpha() || metric->GetSmoothing()) &&
              DrawTextPlus(*metric, dc, x, y, s, width, *lf, alignment, colour, outlineWidth, parm);
  if (!plus) {
    // 0x18 is TA_BASELINE: the point is on the baseline whatever vertical bits were passed. The
    // mask also drops bit 0, TA_UPDATECP, so the given coordinates are used and not the current
    // position.
    uint32_t oldAlign = SetTextAlign(dc, (static_cast<uint32_t>(alignment) & 0x1006) | 0x18);
    COLORREF oldColour = SetTextColor(dc, colour);
    int oldMode = SetBkMode(dc, kTransparent);
    std::vector<int> advances;
    int n = static_cast<int>(s.size());
    if (TextQualityFlag && width > 0 && n >= 2) {
      SIZE sz{};
      GetTextExtentPoint32W(dc, s.data(), n, &sz);
      double extra = width - sz.cx;
      // Aliased text is only widened; a width below the natural one is ignored here, whereas the
      // antialiased path squeezes the text.
      if (extra > 0) {
        // Texts longer than the advance table are spread over its entries
        // and drawn at their natural advances beyond.
        int spread = std::min(n, kAdvances);
        std::vector<int> widths(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) GetCharWidth32W(dc, s[i], s[i], &widths[i]);
        advances.resize(static_cast<size_t>(n));
        double sum = 0, placed = 0;
        for (int i = 0; i < n; ++i) {
          // The running sum keeps the fractions that whole advances lose, so the error never
          // builds up. Five characters 8 wide with 10 extra get 2.5 at each of four gaps: sums
          // 10.5, 21, 31.5, 42, 50 and advances 10, 11, 10, 11, 8. As n is at least 2, the divisor
          // is never zero.
          sum += widths[i] + (i < spread - 1 ? extra / (spread - 1) : 0);
          advances[i] = static_cast<int>(sum - placed);
          placed += advances[i];
        }
      }
    }
    COLORREF shade = parm ? parm->ShadeColor : 0;
    xwExtTextOutW(dc, x, y, 0, nullptr, s.data(), n, advances.empty() ? nullptr : advances.data(), outlineWidth, shade);
    SetBkMode(dc, oldMode);
    SetTextAlign(dc, oldAlign);
    SetTextColor(dc, oldColour);
  }
  // The font must be out of the context before it is deleted.
  SelectObject(dc, oldFont);
  DeleteObject(font);
}

void xwDrawText(TPaintMetric* metric, double x, double y, const char* text, int length, int width, const LOGFONTW* lf,
                int alignment, COLORREF colour, int outlineWidth, const IMGTEXT* parm) {
  if (!metric || !lf || !text || length <= 0) return;
  std::u16string w = AnsiToUtf16(std::string_view(text, static_cast<size_t>(std::min(length, kMaxText))));
  // The converted size is passed on, since the number of UTF-16 units can differ from the number
  // of bytes.
  xwDrawTextUn(metric, x, y, w.data(), static_cast<int>(w.size()), width, lf, alignment, colour, outlineWidth, parm);
}

// --- pmet twins -------------------------------------------------------------

int pmetDrawLine(TPaintMetric* m, int x1, int y1, int x2, int y2) {
  // In script mode the result is the host's, or 0 without a Line callback; otherwise it is 1
  // whatever GDI reports.
  if (!m) return 0;
  if (m->GetScriptMode()) {
    const SCRIPTTABLEPRO& t = m->GetScriptTable();
    return t.Line ? t.Line(x1, y1, x2, y2, m->GetScriptData()) : 0;
  }
  xwDrawLine(m->GetCurrentDC(), x1, y1, x2, y2);
  return 1;
}

void pmetPolyLine(TPaintMetric* m, const POINT* points, int count) {
  if (!m || !points || count < 1) return;
  if (m->GetScriptMode()) {
    const SCRIPTTABLEPRO& t = m->GetScriptTable();
    if (!t.Polyline) return;
    if (count == 1) {
      POINT p[2] = {points[0], points[0]};
      t.Polyline(p, 2, m->GetScriptData());
    } else {
      t.Polyline(points, count, m->GetScriptData());
    }
    return;
  }
  xwPolyLine(m->GetCurrentDC(), points, count);
}

void pmetDrawSquare(TPaintMetric* m, const POINT* points, int count) {
  if (!m || !points || count < 4) return;
  if (m->GetScriptMode()) {
    const SCRIPTTABLEPRO& t = m->GetScriptTable();
    // The callback expects an array of part sizes, so the single count is passed by address as one
    // part.
    if (t.Polygon) t.Polygon(points, &count, 1, m->GetScriptData());
    return;
  }
  xwDrawSquare(m->GetCurrentDC(), points, count);
}

void pmetDrawPolygons(TPaintMetric* m, const POINT* points, const int* counts, int parts) {
  if (!m || !points || !counts || parts <= 0) return;
  if (m->GetScriptMode()) {
    const SCRIPTTABLEPRO& t = m->GetScriptTable();
    if (t.Polygon) t.Polygon(points, counts, parts, m->GetScriptData());
    return;
  }
  HDC dc = m->GetCurrentDC();
  if (!dc) return;
  if (!PolyPolygon(dc, points, counts, parts)) Polygon(dc, points, counts[0]);
}

XDrawHandle pmetSelectPen(TPaintMetric* m, int width, COLORREF colour) {
  if (!m) return {};
  if (m->GetScriptMode()) {
    const SCRIPTTABLEPRO& t = m->GetScriptTable();
    // The host keeps its own pen, so no GDI object is made and the empty handle leaves the
    // unselect call nothing to do.
    if (t.Pen) t.Pen(colour, 100, width, m->GetScriptData());
    return {};
  }
  return xwSelectPen(m->GetCurrentDC(), width, colour);
}

// Differs from pmetSelectPen only on a device context, where it makes a simple CreatePen pen
// instead of a geometric one.
XDrawHandle pmetSelectFastPen(TPaintMetric* m, int width, COLORREF colour) {
  if (!m) return {};
  if (m->GetScriptMode()) {
    const SCRIPTTABLEPRO& t = m->GetScriptTable();
    if (t.Pen) t.Pen(colour, 100, width, m->GetScriptData());
    return {};
  }
  HDC dc = m->GetCurrentDC();
  if (!dc) return {};
  XDrawHandle h;
  h.created = width < 1 ? CreatePen(kPsNull, 1, colour) : CreatePen(kPsSolid, width, colour);
  h.replaced = SelectObject(dc, h.created);
  return h;
}

XDrawHandle pmetSelectBrush(TPaintMetric* m, COLORREF colour) {
  if (!m) return {};
  if (m->GetScriptMode()) {
    const SCRIPTTABLEPRO& t = m->GetScriptTable();
    if (t.Brush) t.Brush(colour, 100, -1, 0, m->GetScriptData());
    return {};
  }
  return xwSelectBrush(m->GetCurrentDC(), colour);
}

void pmetDrawTextUn(TPaintMetric* m, double x, double y, const WCHAR* text, int length, int width,
                    const LOGFONTW* lf, int alignment, COLORREF colour, const IMGTEXT* parm, int outlineWidth) {
  if (!m || !text || !lf || length <= 0) return;
  if (!m->GetScriptMode()) {
    xwDrawTextUn(m, x, y, text, length, width, lf, alignment, colour, outlineWidth, parm);
    return;
  }
  const SCRIPTTABLEPRO& t = m->GetScriptTable();
  if (!t.Text) return;
  std::u16string s(text, text + std::min(length, 65536));
  int h = alignment & 7;
  // Only script mode -1 has the point moved; in other script modes the host receives the
  // horizontal alignment in h.
  if (m->GetScriptMode() == -1 && (h == 2 || h == 6)) {
    // The host gets left-aligned texts: move the point back along the text.
    double extent = 0;
    HDC dc = m->GetCurrentDC();
    HFONT font = CreateFontIndirectW(lf);
    // Without a current context a temporary display context does the measuring. If that or the
    // font fails, extent stays 0 and the point does not move.
    HDC ic = dc ? 0 : CreateDisplayIC();
    HDC measure = dc ? dc : ic;
    if (font && measure) {
      HGDIOBJ old = SelectObject(measure, font);
      SIZE sz{};
      GetTextExtentPoint32W(measure, s.data(), static_cast<int>(s.size()), &sz);
      extent = sz.cx;
      SelectObject(measure, old);
    }
    if (font) DeleteObject(font);
    if (ic) DeleteDC(ic);
    // The orientation counts counterclockwise in tenths of a degree, but y grows downward, hence
    // the minus. Right-aligned text 100 long moves x by -100 at orientation 0, and y by +100 at
    // 900, where the text runs upward; centred text moves half as far.
    double a = -lf->lfOrientation * M_PI / 1800.0;
    double k = h == 2 ? 1.0 : 0.5;
    x -= std::cos(a) * extent * k;
    y -= std::sin(a) * extent * k;
    // The point is now the left end, so the horizontal bits are cleared to keep the host from
    // aligning a second time.
    alignment &= ~7;
    h = 0;
  }
  // The callback gets no length and relies on the terminator of s. Width, outline width and parm
  // are not passed to the host.
  t.Text(Truncate(x), Truncate(y), s.c_str(), lf, alignment & 0xFFFFF8, h, colour, 100, m->GetScriptData());
}

void pmetDrawText(TPaintMetric* m, double x, double y, const char* text, int length, int width, const LOGFONTW* lf,
                  int alignment, COLORREF colour, const IMGTEXT* parm, int outlineWidth) {
  if (!m || !text || !lf || length <= 0) return;
  if (m->GetScriptMode()) {
    std::u16string w = AnsiToUtf16(std::string_view(text, static_cast<size_t>(std::min(length, kMaxText))));
    pmetDrawTextUn(m, x, y, w.data(), static_cast<int>(w.size()), width, lf, alignment, colour, parm, outlineWidth);
    return;
  }
  xwDrawText(m, x, y, text, length, width, lf, alignment, colour, outlineWidth, parm);
}

}  // namespace kst
