// Pictures painted by the tests: a classifier of a green area and a red and
// a blue line, objects for the sheet writer, and the pixels and PNG copy of
// a 100 x 100 DIB painted one metre a pixel from plane (0, 0).
#ifndef KST_TESTS_COMMON_PAINT_PICTURE_H
#define KST_TESTS_COMMON_PAINT_PICTURE_H

#include <cstdint>
#include <string>
#include <vector>

#include "common/map_writer.h"
#include "common/rsc_writer.h"
#include "platform/kst_gdi.h"
#include "render/kst_paint_control.h"

namespace kst::test {

// Colour references (0x00BBGGRR) of the three kinds.
inline constexpr uint32_t kPaintGreen = 0x00FF00, kPaintRed = 0x0000FF, kPaintBlue = 0xFF0000;
// Internal codes of the kinds added behind the small classifier's twenty.
inline constexpr uint16_t kPaintArea = 20, kPaintRedLine = 21, kPaintBlueLine = 22;

// Readies the process for a painting test: message boxes off, the vector
// map services and views installed, object semantics in use; the previous
// message setting, for the test to give back.
int ReadyPaintTest();

// The small classifier with the area (fill 135) and the two lines (128,
// 1.5 mm) behind its kinds.
RscFileLayout PaintClassifier();
SheetObjectLayout PaintObject(uint16_t local, uint16_t code, std::vector<int32_t> points);
// Readies the view: screen type 1, a metre a pixel over plane 0..100 at
// show scale 10,000 into a white 100 x 100 DIB; false when the DIB fails.
bool ReadyPaintView(TPaintControl& paint);
// The pixel (0x00RRGGBB) of plane point (X, Y) of the paint control's DIB.
uint32_t PaintedPixel(TPaintControl& paint, int x, int y);
// Writes the DIB as a PNG under the build folder's "paint_pictures" for a
// reviewer and checks it with pngcheck where that is installed.
void SavePaintedPng(TPaintControl& paint, const std::string& name);

// A device context over its own 32-bit DIB, deleted with the holder.
struct Canvas {
  Canvas(int w, int h);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  // Pixel at column x, row y.
  COLORREF At(int x, int y) const;
  // Pixel of plane point (X north, Y east), a metre a pixel.
  COLORREF Plane(int x, int y) const { return At(y, height - x); }
  void Fill(COLORREF colour);
  int width, height;
  HDC dc = 0;
};
// Writes what a context shows as a PNG under the build folder's
// "paint_pictures" and checks it with pngcheck where that is installed.
void SaveCanvas(HDC dc, const std::string& name);

// Writes "paint.rsc" and a one-sheet map "paint.sit" of the objects over
// plane 0..height (X, north) x 0..width (Y, east), a metre a unit, into the
// folder: the passport's name.
std::string WritePaintMap(const std::string& folder, const std::vector<SheetObjectLayout>& objects, int width,
                          int height);
// The same over a classifier of the caller's (written as "paint.rsc"),
// the plane starting at (x0, y0) in place of (0, 0).
std::string WritePaintMap(const std::string& folder, const std::vector<SheetObjectLayout>& objects, int width,
                          int height, const RscFileLayout& rsc, double x0 = 0, double y0 = 0);
// Readies a document's view to paint a metre a pixel over the same plane
// into a device context: screen type 1, 3000 pixels a metre on the view
// and as the process default, show scale 10,000; the plane starting at
// (x0, y0).
void ReadyMetrePixelView(TPaintControl& paint, int width, int height, double x0 = 0, double y0 = 0);

}  // namespace kst::test

#endif
