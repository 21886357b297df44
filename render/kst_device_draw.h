// Device entries of the solid line signs and the area fill, and the device
// drawers of lines, polygons, ellipses, arcs and pies that every device
// family calls: on printers, plotters, metafiles and device contexts, with
// pens and brushes, with antialiased paths where the device allows it, or
// through the host's script callbacks.
#ifndef KST_RENDER_DEVICE_DRAW_H
#define KST_RENDER_DEVICE_DRAW_H

#include "kstmap/polydata.h"
#include "kstmap/signrecords.h"
#include "render/kst_gdi_wrappers.h"

namespace kst {

class TPaintMetric;
struct GraphicsHolder;

// The antialiased drawing of the metric's current device context, smoothing
// on: its graphics when the device-path flag is set and the context does not
// invert (R2_NOT); null otherwise, and the caller draws with pens.
GraphicsHolder* AntialiasedGraphics(TPaintMetric* metric);

// A colour laid over white at a transparency in percent (100 opaque).
COLORREF ColorOverWhite(COLORREF colour, int transparency);

// Table entries (128, 162, 163 and their thin and PostScript-style forms).
int pmetLine(TPaintMetric* metric, const POLYDATAEX* data, const IMGLINE* line, float scale);
int pmetLinePS(TPaintMetric* metric, const POLYDATAEX* data, const IMGLINE* line, float scale);
int pmetLineThin(TPaintMetric* metric, const POLYDATAEX* data, const IMGLINE* line, float scale);
int pmetThickenLine(TPaintMetric* metric, const POLYDATAEX* data, const IMGTHICKENLINE* line, float scale);
int pmetMiddleThickenLine(TPaintMetric* metric, const POLYDATAEX* data, const IMGTHICKENLINE* line, float scale);
// Entry 135: the area in the sign's colour.
int pmetSquare(TPaintMetric* metric, const POLYDATAEX* data, const IMGSQUARE* square, float scale);

// Drawers: the record holds a device colour (COLORREF) and a width in
// device pixels.
void DeviceLine(TPaintMetric* metric, const POLYDATAEX* data, const IMGLINE* line, double width, int transparency);
void DeviceLinePlotter(TPaintMetric* metric, const POLYDATAEX* data, const IMGLINE* line);
void DeviceLinePS(TPaintMetric* metric, const POLYDATAEX* data, const IMGLINE* line, double width, int transparency,
                  int closed);
void DeviceSquare(TPaintMetric* metric, const POLYDATAEX* data, const IMGSQUARE* square, int transparency, int unused);

// Pen and brush of a curve element.
struct XHTOOL {
  HGDIOBJ Pen = 0, OldPen = 0, Brush = 0, OldBrush = 0;
  int Kind = 0;      // 129 dotted outline, 135 filled, other solid outline
  int PenStyle = 0;  // style bits added to the solid pen
};
void xwSelectTool(HDC dc, XHTOOL* tool, const IMGDOT* dot);
void xwReleaseTool(HDC dc, XHTOOL* tool);

// Curves in device coordinates, turned by angle (radians) about the centre.
void DeviceEllipsePS(TPaintMetric* metric, int kind, double rx, double ry, const DOUBLEPOINT* centre, int, int,
                     double angle, const IMGDOT* dot);
void DeviceArcPS(TPaintMetric* metric, int kind, int rx, int ry, const DOUBLEPOINT* centre, const DOUBLEPOINT* start,
                 const DOUBLEPOINT* end, int, int, double angle, const IMGDOT* dot);
void DevicePiePS(TPaintMetric* metric, int rx, int ry, const DOUBLEPOINT* centre, const DOUBLEPOINT* start,
                 const DOUBLEPOINT* end, int, int, double angle, const IMGDOT* dot);

}  // namespace kst

#endif
