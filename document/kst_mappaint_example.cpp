// Legend samples of one sign in a rectangle: through the paint control's
// DIB for the screen visual types, straight onto the device for the
// others, with the node markers off.
#include <algorithm>
#include <cstdint>

#include "document/kst_mappaint.h"
#include "document/kst_mappaint_scope.h"
#include "foundation/kst_font_table.h"
#include "kstmap/imglibrary.h"
#include "render/kst_dib_memory.h"
#include "render/kst_iml_library.h"
#include "render/kst_sign_tables.h"

namespace kst {

namespace {
constexpr double kHighResolution = 11811.0;  // 300 dots per inch
constexpr int kLibrary = 250;
}  // namespace

void TMapPaint::PaintExampleObject(HDC dc, RECT& rect, int erase, int number, const char* parameters, size_t length,
                                   POLYDATAEX* data, TPaintControl& paint) {
  GuardPaintVoid([&] { PaintExampleObjectExcept(dc, rect, erase, number, parameters, length, data, paint); });
}

// Switches the node markers off, then picks the road by visual type: above 2 the sign goes
// straight onto dc, otherwise the paint control draws it through its DIB. The helpers take erase
// before rect, the reverse of the order here.
void TMapPaint::PaintExampleObjectExcept(HDC dc, RECT& rect, int erase, int number, const char* parameters,
                                         size_t length, POLYDATAEX* data, TPaintControl& paint) {
  if (!dc) return;
  const int node = paint.GetNodeView();
  paint.SetNodeView(0);
  // Puts the node view back on each way out, including the early return when no DIB can be made.
  struct NodeRestore {
    TPaintControl& p;
    int node;
    ~NodeRestore() { p.SetNodeView(node); }
  } restore{paint, node};
  if (paint.GetVisualType() > 2) {
    PaintExampleObjectDevice(dc, erase, rect, number, parameters, length, data, paint);
    return;
  }
  HDC dib = paint.Dib().CreateDibDC();
  if (!dib) return;
  GraphicsScope graphics(paint, dib);
  paint.PaintExampleObjectDib(dc, erase, rect, number, parameters, length, data, GetBackColor());
}

// The DIB road alone, with a result: no visual type test is made, the node view stays as the
// caller set it, and 0 comes back when there is no DIB.
int TMapPaint::PaintExampleObjectDib(HDC dc, int erase, RECT& rect, int number, const char* parameters, size_t length,
                                     POLYDATAEX* data, TPaintControl& paint) {
  HDC dib = paint.Dib().CreateDibDC();
  if (!dib) return 0;
  GraphicsScope graphics(paint, dib);
  return paint.PaintExampleObjectDib(dc, erase, rect, number, parameters, length, data, GetBackColor());
}

void TMapPaint::PaintExampleObjectDevice(HDC dc, int erase, RECT& rect, int number, const char* parameters,
                                         size_t length, POLYDATAEX* data, TPaintControl& paint) {
  // Numbers outside 0 to 255 and samples without parameters or points are refused before any state
  // is changed.
  if (!dc || !parameters || !data || !data->Points || number < 0 || number > 255) return;
  ViewLockScope lock(paint);
  if (!lock.Held()) return;
  const double b = ExampleSignScale(*data);
  const bool fine = HorPixelInMeter >= kHighResolution;

  PixelScope pixels(paint);
  paint.SetHDCMap(dc, -1.0, -1.0);
  const int visual = paint.SetVisualType(3);
  const int technology = paint.GetTechnology();
  if (technology == kDtRasDisplay || technology == kDtMetafile) {
    // Both axes must reach 300 dots per inch to keep their own scale; if either falls short, both
    // use 4500 pixels per metre.
    const bool screen = HorPixelInMeter >= kHighResolution && VerPixelInMeter >= kHighResolution;
    pixels.Set(screen ? HorPixelInMeter : 4500.0, screen ? VerPixelInMeter : 4500.0);
  } else {
    // Dots per inch become pixels per metre: 600 / 25400 * 1000000 is about 23622.
    pixels.Set(paint.GetDeviceResolutionX() / 25400.0 * 1000000.0, paint.GetDeviceResolutionY() / 25400.0 * 1000000.0);
  }
  int32_t* size = paint.GetDrawSize();
  const int32_t savedSize[2] = {size[0], size[1]};
  // The subtraction is done in 64 bits so that extreme corners cannot overflow, and a reversed
  // rectangle gives size 0.
  size[0] = int32_t(std::clamp<int64_t>(int64_t(rect.right) - rect.left, 0, INT32_MAX));
  size[1] = int32_t(std::clamp<int64_t>(int64_t(rect.bottom) - rect.top, 0, INT32_MAX));
  POINT origin{};
  GetViewportOrgEx(dc, &origin);
  // With the origin at the rectangle's corner, the clip and the background fill below can start
  // from 0,0.
  SetViewportOrgEx(dc, origin.x + rect.left, origin.y + rect.top, nullptr);
  bool clipped = false;
  const int node = paint.GetNodeView();
  // Holds clipped by reference because the flag is set after this object is built. The destructor
  // runs once the GraphicsScope below has closed, and before pixels gives the resolution back.
  struct Restore {
    TPaintControl& p;
    HDC dc;
    POINT origin;
    const int32_t* size;
    int visual, node;
    bool& clipped;
    ~Restore() {
      p.SetNodeView(node);
      if (clipped) SelectClipRect(dc, nullptr);
      SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
      p.GetDrawSize()[0] = size[0];
      p.GetDrawSize()[1] = size[1];
      p.SetVisualType(visual);
      p.RestoreHDCMap();
    }
  } restore{paint, dc, origin, savedSize, visual, node, clipped};

  if (IsRasterDevice(technology)) {
    IntersectClipRect(dc, 0, 0, size[0], size[1]);
    clipped = true;
    if (erase) {
      const RECT whole{0, 0, size[0], size[1]};
      paint.FillRectByColor(&whole, paint.GetPrintBackColor());
    }
  }
  // The base scale b stands when the horizontal resolution is already fine, when the rectangle is
  // empty, or when ExampleSize answers with a negative number.
  double scale = b;
  if (!fine && size[0] > 0 && size[1] > 0) {
    const double c = paint.ExampleSize(number, parameters, length, rect, b, ExampleRectFactor(rect), *data);
    if (c >= 0) scale = c;
  }
  paint.SetNodeView(0);
  GraphicsScope graphics(paint, dc);
  // A library sample is drawn at b rather than the fitted scale, and is skipped when the
  // parameters are too short to hold an IMGLIBRARY.
  if (number == kLibrary) {
    if (length >= sizeof(IMGLIBRARY))
      CallExample(&paint, reinterpret_cast<const IMGLIBRARY*>(parameters), float(b), 1,
                  reinterpret_cast<HRSC>(data->MapRsc), data->Semantic);
  } else {
    CallSign(paint.GetDeviceTable(), number, &paint, data, parameters, length, float(scale));
  }
}

}  // namespace kst
