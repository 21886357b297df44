// Drawing the document's surface models: the triangle skeleton as lines on
// the picture's device context, or every pixel of every triangle coloured
// by its height through the document's height palette and range. Also the
// painter the document installs for its surface chain (MatrixPaintAccess
// showTin).
#include "document/kst_tinshow.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "document/kst_mapcontrol.h"
#include "document/kst_mtrshow.h"
#include "matrix/kst_tinchain.h"
#include "render/kst_gdi_wrappers.h"
#include "render/kst_layer_paint.h"
#include "render/kst_paint_control.h"

namespace kst {

namespace {

// The view's plane-to-picture mapping of 1 x 1 metre elements: a plane
// point (X, Y) lies on picture row T - X x px and column Y x py - L.
struct TinView {
  // X runs up the picture and Y to the right, so px scales rows and py columns. With T = 500 and
  // px = 0.5, a point at X = 900 falls on row 500 - 450 = 50.
  double px = 0, py = 0;  // pixels per metre along X (rows) and Y (columns)
  double mx = 0, my = 0;  // metres per pixel
  double T = 0, L = 0;
  DFRAME met{};  // the visible frame in metres
  // An infinite scale would pass the test against 0, hence the extra finiteness checks; a NaN
  // fails the comparison itself.
  bool Ready() const { return px > 0 && py > 0 && std::isfinite(px) && std::isfinite(py) && std::isfinite(T) && std::isfinite(L); }
};

// Needs an element size of 1 by 1 metre in the paint control, which Shows sets; drawing without
// calling Shows first would give a scale in other units.
TinView ViewOf(TPaintControl& paint) {
  TinView v;
  v.px = paint.VerElem2Pix(1.0);
  v.py = paint.HorElem2Pix(1.0);
  v.mx = paint.VerPix2Elem(1.0);
  v.my = paint.HorPix2Elem(1.0);
  v.T = paint.GetDrawPlaceTop();
  v.L = paint.GetDrawPlaceLeft();
  if (v.px > 0 && v.py > 0) {
    // The bottom edge gives the smaller X and the top edge the larger, because rows count
    // downwards while X grows upwards.
    v.met.X1 = paint.GetDrawPlaceBottom() / v.px;
    v.met.X2 = paint.GetDrawPlaceTop() / v.px;
    v.met.Y1 = paint.GetDrawPlaceLeft() / v.py;
    v.met.Y2 = paint.GetDrawPlaceRight() / v.py;
  }
  return v;
}

// A picture position truncated toward zero, kept within int range.
inline int64_t Pixel(double v) { return int64_t(std::trunc(std::clamp(v, -1e12, 1e12))); }

// Reads triangle n and its three corners. It is false as soon as one record cannot be read, and
// the drawing loops then skip that triangle and go on.
bool Vertices(TTin& tin, int n, TINTRIANGLE& t, TINVERTEX (&v)[3]) {
  if (!tin.GetTriangle(&t, n)) return false;
  return tin.GetVertex(&v[0], t.Vertex1) && tin.GetVertex(&v[1], t.Vertex2) && tin.GetVertex(&v[2], t.Vertex3);
}

bool Shows(TINCHAIN& item, TPaintControl& paint) {
  // This setting outlasts the test and is relied on by ViewOf, so Shows must run before either
  // drawing function.
  paint.SetMeterInElement(1, 1);
  FRAME visible{};
  return paint.CheckViewTin(item.PaintFrame, visible) != 0;
}

}  // namespace

int ShowChainTinSkelet(TINCHAIN& item, DIBCONTEXT* /*target*/, TPaintControl& paint) {
  HDC dc = paint.GetCurrentDC();
  const TinView v = ViewOf(paint);
  if (!dc || !v.Ready()) return 1;
  const TMtrPalette& palette = paint.GetMtrPalette();
  const int n = palette.Count();
  if (n < 1) return 1;
  // For a palette of 16 colours these are entries 8, 0 and 15. An empty palette has returned
  // above, so the indexes are valid.
  const COLORREF mid = palette.Colors().GetColor(n / 2), first = palette.Colors().GetColor(0),
                 last = palette.Colors().GetColor(n - 1);
  TTin& tin = item.Tin;
  const int count = tin.TriangleCount();
  for (int k = 0; k < count; ++k) {
    TINTRIANGLE t{};
    TINVERTEX p[3]{};
    if (!Vertices(tin, k, t, p)) continue;
    const double x1 = std::min({p[0].X, p[1].X, p[2].X}), x2 = std::max({p[0].X, p[1].X, p[2].X});
    const double y1 = std::min({p[0].Y, p[1].Y, p[2].Y}), y2 = std::max({p[0].Y, p[1].Y, p[2].Y});
    // Skips a triangle whose bounding box lies wholly outside the visible frame; one that touches
    // the frame is still drawn.
    if (x1 > v.met.X2 || y1 > v.met.Y2 || x2 < v.met.X1 || y2 < v.met.Y1) continue;
    int row[3], column[3];
    for (int i = 0; i < 3; ++i) {
      // Pixel allows values up to 1e12, so they are narrowed again before the cast to int.
      row[i] = int(std::clamp<int64_t>(Pixel(v.T - p[i].X * v.px), -2000000000, 2000000000));
      column[i] = int(std::clamp<int64_t>(Pixel(p[i].Y * v.py - v.L), -2000000000, 2000000000));
    }
    for (int e = 0; e < 3; ++e) {
      // Edges run 0-1, 1-2 and 2-0; the remainder closes the triangle.
      const int a = e, b = (e + 1) % 3;
      int width = 1;
      COLORREF colour = last;
      // The byte of the edge itself is tested before the byte for the whole triangle, so a marked
      // edge keeps the middle colour even in a marked triangle.
      if (t.Flag.Bytes[3 + e] == 1) {
        width = 2, colour = mid;
      } else if (t.Flag.Bytes[2] != 0) {
        width = 2, colour = first;
      }
      XDrawHandle pen = xwSelectPen(dc, width, colour);
      xwDrawLine(dc, column[a], row[a], column[b], row[b]);
      // Each selected pen is released before the next is chosen, which puts the device context
      // back after every edge.
      xwUnSelectPen(dc, pen);
    }
  }
  return 1;
}

// Colours pixels in the given target or, when that is null, in the paint control's own picture of
// 4 bytes a pixel. The caller must have set the height palette first, as the colours are read from
// it.
int ShowChainTinFill(TMapControl& doc, TINCHAIN& item, DIBCONTEXT* target, TPaintControl& paint) {
  uint8_t* top;
  int64_t stride, bytes, width, height;
  if (target) {
    top = target->Top;
    stride = target->Stride;
    bytes = target->Bytes;
    height = target->Rows;
    // The width may not exceed what a row holds: a width of 100 with a stride of 240 and 3 bytes a
    // pixel becomes 80.
    width = bytes > 0 ? (target->Width > 0 ? std::min<int64_t>(target->Width, stride / bytes) : stride / bytes) : 0;
  } else {
    TDibMemory& dib = paint.Dib();
    top = dib.TopRow();
    stride = dib.RowBytes();
    bytes = 4;
    const int32_t* size = paint.GetDrawSize();
    width = std::min<int64_t>(size[0], stride / 4);
    height = std::min<int64_t>(size[1], dib.Height());
  }
  // More than 4 bytes a pixel is refused because a colour is copied from a 4-byte value.
  if (!top || bytes < 1 || bytes > 4 || stride < bytes || width < 1 || height < 1) return 1;
  const TinView v = ViewOf(paint);
  if (!v.Ready()) return 1;
  const int n = paint.GetMtrPalette().Count();
  double lo = doc.GetHeightMin(), hi = doc.GetHeightMax();
  // Widens the range slightly at both ends so that rounding does not drop the lowest and highest
  // points. The factor depends on the sign, as -100 must move to a larger magnitude; 0 cannot be
  // scaled and gets a fixed step.
  lo = lo > 0 ? lo * 0.9999999999 : lo * 1.0000000001;
  if (lo == 0) lo = -1e-10;
  hi = hi > 0 ? hi * 1.0000000001 : hi * 0.9999999999;
  if (hi == 0) hi = 1e-10;
  // Palette steps per unit of height: 16 colours over 0 to 160 give about 0.1, so height 35 falls
  // in entry 3.
  const double k = hi > lo ? n / (hi - lo) : 1.0;
  uint32_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = paint.ScreenColorAt(i);
  TTin& tin = item.Tin;
  const int count = tin.TriangleCount();
  const double m = v.mx;
  for (int q = 0; q < count; ++q) {
    TINTRIANGLE t{};
    TINVERTEX p[3]{};
    if (!Vertices(tin, q, t, p)) continue;
    const double x1 = std::min({p[0].X, p[1].X, p[2].X}), x2 = std::max({p[0].X, p[1].X, p[2].X});
    const double y1 = std::min({p[0].Y, p[1].Y, p[2].Y}), y2 = std::max({p[0].Y, p[1].Y, p[2].Y});
    if (x1 - m > v.met.X2 || y1 - m > v.met.Y2 || v.met.X1 > x2 + m || v.met.Y1 > y2 + m) continue;
    // The larger X gives the upper row, so the first row comes from x2 and the last from x1.
    const int64_t r1 = Pixel(v.T - x2 * v.px), r2 = Pixel(v.T - x1 * v.px);
    const int64_t c1 = Pixel(y1 * v.py - v.L), c2 = Pixel(y2 * v.py - v.L);
    for (int64_t r = std::max<int64_t>(r1, 0); r <= r2; ++r) {
      if (r > height - 1) break;
      // Rows further down the picture lie at lower addresses, so the stride is subtracted from the
      // top row.
      uint8_t* line = top - r * stride;
      // Inverts the mapping of TinView to get the plane point of this pixel.
      const double X = (v.T - double(r)) * v.mx;
      for (int64_t c = std::max<int64_t>(c1, 0); c <= c2; ++c) {
        if (c > width - 1) break;
        const double Y = (double(c) + v.L) * v.my;
        const double H = tin.CalcHeightByTriangle(&t, X, Y);
        // The loops cover the whole bounding box, so this range test decides which pixels are left
        // untouched.
        if (H > hi || H < lo) continue;
        const double i = std::trunc((H - lo) * k);
        uint8_t* pixel = line + c * bytes;
        // An index at or past the palette's end is painted red, the bytes being blue, green, red.
        // With an empty palette k is 0 and every height in range ends up there.
        if (i < n) {
          const uint32_t colour = table[int(i) & 0xFF];
          std::memcpy(pixel, &colour, size_t(bytes));
        } else if (bytes >= 3) {
          pixel[0] = 0, pixel[1] = 0, pixel[2] = 255;
        }
      }
    }
  }
  return 1;
}

// Draws the models whose view order equals pass, so the caller layers them by calling once per
// order. The answer is 1 if at least one model got through the tests.
int ShowTinPlace(TMapControl& doc, TINCHAIN* chain, int count, int pass, DIBCONTEXT* target, TPaintControl& paint) {
  int drawn = 0;
  TINCHAIN* item = chain;
  for (int k = 1; item && k <= count; ++k, item = item->Next) {
    if (item->ViewOrder != pass || item->View == 0) continue;
    const double scale = paint.GetShowScale();
    // A lower bound of 1, the value for a new entry, counts as no bound, so scales below 1 are
    // drawn too.
    const double low = item->ScaleBottom < 2 ? 0.0 : double(item->ScaleBottom);
    if (scale < low || scale > double(item->ScaleTop)) continue;
    if (!Shows(*item, paint)) continue;
    // Must come before either drawing call, since both take their colours from the palette.
    SetHeightPaletteDib(paint);
    if (item->View == 6)
      ShowChainTinSkelet(*item, target, paint);
    else
      ShowChainTinFill(doc, *item, target, paint);
    drawn = 1;
  }
  return drawn;
}

void ShowTin(TMapControl& doc, TINCHAIN* chain, int count, int number, DIBCONTEXT* target, TPaintControl& paint) {
  TINCHAIN* item = chain;
  for (int k = 1; item && k <= count; ++k, item = item->Next) {
    if (!Shows(*item, paint)) continue;
    SetHeightPaletteDib(paint);
    // A number from 1 up picks a single model and fills it whatever its view setting. Unlike
    // ShowTinPlace, neither view order nor scale range is tested.
    if (number >= 1) {
      if (k == number) {
        ShowChainTinFill(doc, *item, target, paint);
        return;
      }
    } else if (item->View == 6) {
      ShowChainTinSkelet(*item, target, paint);
      ShowChainTinFill(doc, *item, target, paint);
    }
  }
}

namespace {

// Bridges the untyped painter interface to this code. The paint control's owner is taken as the
// document handle. A place of 0 or more paints that view order and reports whether anything was
// drawn; a negative place goes by number and reports 1.
int PaintTinChain(void* chain, int count, int number, int place, TPaintControl& paint) {
  auto* first = static_cast<TINCHAIN*>(chain);
  TKestrum* doc = Doc(reinterpret_cast<HMAP>(paint.GetOwner()));
  if (!first || count < 1 || !doc) return 0;
  if (place >= 0) return ShowTinPlace(*doc, first, count, place, nullptr, paint);
  ShowTin(*doc, first, count, number, nullptr, paint);
  return 1;
}

}  // namespace

void InstallTinPaint() {
  // Starts from the painters already installed and replaces one entry, so the others stay in
  // force.
  MatrixPaintAccess access = MatrixPainters();
  access.showTin = PaintTinChain;
  InstallMatrixPaintAccess(access);
}

}  // namespace kst
