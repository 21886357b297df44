/*
 * Turns a polyline into filled quadrilaterals and draws each one as soon as BuildQuadrilaterals
 * hands it to a callback. The screen functions take the frame for dropping segments from the
 * picture and fill through the square or glass routines. The device functions take it from the
 * metric's draw size and draw with one pen and brush selected around the whole build. The widening
 * entry points differ only in target and in the Widening mode they pass on.
 */
#include "render/kst_thick_line.h"

#include "render/kst_area_fill.h"
#include "render/kst_gdi_wrappers.h"
#include "render/kst_glass.h"
#include "render/kst_line_walker.h"
#include "render/kst_paint_metric.h"

namespace kst {

// Adds up the lengths of neighbouring point pairs, so a closing segment counts only if the first
// point is repeated at the end. Points (0,0), (3,0), (3,4) give 3 + 4 = 7.
double PolylineLength(const DRAWPOINT* points, int32_t count) {
  if (!points || count < 2) return 0;
  double sum = 0;
  for (int32_t i = 0; i + 1 < count; ++i) sum += thick::Length(points[i], points[i + 1]);
  return sum;
}

namespace {

void PictureSize(TPaintMetric* metric, int32_t* w, int32_t* h) {
  PictureView pic;
  ScreenPicture(metric, &pic);
  *w = pic.Width, *h = pic.Height;
}

// Device polygons with a one-pixel pen and a brush in the colour.
template <class Build>
void DevicePolygons(TPaintMetric* metric, uint32_t colour, Build&& build) {
  if (!metric) return;
  HDC dc = metric->GetCurrentDC();
  XDrawHandle pen = pmetSelectFastPen(metric, 1, colour);
  XDrawHandle brush = pmetSelectBrush(metric, colour);
  // One buffer serves all polygons: each is copied here and drawn before the builder makes the
  // next, so six points per polygon is a fixed requirement.
  POINT pts[6];
  build([&](const POLYDATAEX& quad) {
    for (int i = 0; i < 6; ++i) pts[i] = {quad.Points[i].X, quad.Points[i].Y};
    pmetDrawSquare(metric, pts, 6);
  });
  // Deselected only after the build has returned, because every polygon is drawn with this pen and
  // brush.
  xwUnSelectBrush(dc, brush);
  xwUnSelectPen(dc, pen);
}

// The frame the device picture covers, for the outcodes.
void DeviceSize(TPaintMetric* metric, int32_t* w, int32_t* h) {
  // A size that is zero or negative becomes 32767 for that axis alone, so segments are not dropped
  // against an empty frame: {0, 600} gives 32767 by 600.
  const int32_t* size = metric->GetDrawSize();
  *w = size[0] > 0 ? size[0] : 32767, *h = size[1] > 0 ? size[1] : 32767;
}

}  // namespace

void LineThickImage(TPaintMetric* metric, const POLYDATAEX* data, const THICKLINEPARM* parm) {
  SQUAREVISUAL v;
  if (!parm || !ScreenSquareVisual(metric, &v)) return;
  XVisualLine outline(metric);
  const uint32_t colour = parm->Color;
  BuildQuadrilaterals(data, Widening::Constant, parm->Thick, parm->Thick, v.Width, v.Height,
                      [&](const POLYDATAEX& quad) {
                        // A zero result from SquareSpans selects the two-step path, where
                        // SquareImage must run before SquareVisual because both work on v.
                        if (!SquareSpans(metric, &v, &quad, colour)) {
                          SquareImage(&v, &quad);
                          SquareVisual(metric, &v, colour);
                        }
                        // Drawn after the fill on either path, so the outline lies on top of its
                        // own quadrilateral.
                        outline.SingleLineImage(&quad, colour);
                      });
}

void GlassQuadrilaterals(TPaintMetric* metric, const POLYDATAEX* data, const IMGPOLYGONGLASS& glass, int32_t width) {
  int32_t w, h;
  PictureSize(metric, &w, &h);
  if (w <= 0) return;
  BuildQuadrilaterals(data, Widening::Constant, width, width, w, h,
                      [&](const POLYDATAEX& quad) { MetPolygonGlass(metric, &quad, &glass, 1.0f); });
}

void DeviceThickLine(TPaintMetric* metric, const POLYDATAEX* data, const IMGLINE* line, double width) {
  if (!metric || !line) return;
  int32_t w, h;
  DeviceSize(metric, &w, &h);
  DevicePolygons(metric, line->Color, [&](auto&& out) {
    BuildQuadrilaterals(data, Widening::Constant, width, width, w, h, out);
  });
}

namespace {
void ScreenWidening(TPaintMetric* metric, const POLYDATAEX* data, const IMGTHICKENLINE* parm, Widening mode,
                    double start, double end) {
  int32_t w, h;
  PictureSize(metric, &w, &h);
  // Without a picture width or a record nothing is drawn; the test must precede the read of
  // parm->Color below.
  if (w <= 0 || !parm) return;
  IMGSQUARE square{parm->Color};
  BuildQuadrilaterals(data, mode, start, end, w, h,
                      [&](const POLYDATAEX& quad) { MetSquare(metric, &quad, &square, 1.0f); });
}
void DeviceWidening(TPaintMetric* metric, const POLYDATAEX* data, uint32_t colour, Widening mode, double start,
                    double end) {
  if (!metric) return;
  int32_t w, h;
  DeviceSize(metric, &w, &h);
  DevicePolygons(metric, colour, [&](auto&& out) { BuildQuadrilaterals(data, mode, start, end, w, h, out); });
}
}  // namespace

void ThickenLine(TPaintMetric* metric, const POLYDATAEX* data, const IMGTHICKENLINE* parm, double start, double end) {
  ScreenWidening(metric, data, parm, Widening::Grow, start, end);
}
void MiddleThickenLine(TPaintMetric* metric, const POLYDATAEX* data, const IMGTHICKENLINE* parm, double start,
                       double end) {
  ScreenWidening(metric, data, parm, Widening::Middle, start, end);
}
void DeviceThickenLine(TPaintMetric* metric, const POLYDATAEX* data, uint32_t colour, double start, double end) {
  DeviceWidening(metric, data, colour, Widening::Grow, start, end);
}
void DeviceMiddleThickenLine(TPaintMetric* metric, const POLYDATAEX* data, uint32_t colour, double start,
                             double end) {
  DeviceWidening(metric, data, colour, Widening::Middle, start, end);
}

}  // namespace kst
