// Dotted lines on devices (printers, plotters, metafiles, device contexts):
// the dash pattern is fitted to each part so that a whole number of periods
// fits, half a dash at each end (a closed part's halves meet at its first
// point), and every dash is drawn as a short line, a filled band polygon or
// a polyline with a pen. The device entries of functions 129, 130, 148 and
// 169, and the three dash drawers that hatching, texts and vector signs on
// devices also call.
#ifndef KST_RENDER_DOT_DEVICE_H
#define KST_RENDER_DOT_DEVICE_H

#include <cstdint>

#include "kstmap/polydata.h"
#include "kstmap/signrecords.h"

namespace kst {

class TPaintMetric;

// The work record of the one-pixel and thick dash drawers, in device pixels
// and a device colour.
struct DOTTHICKPARM {
  int32_t Blank;
  int32_t Dash;
  int32_t Thick;
  uint32_t Color;
};

// Table entries: 129 (FillFunc, GlassFunc, SquareFunc, LineFunc), 129 of
// FillFuncPS, 169, 130 and 148.
int pmetDot(TPaintMetric* metric, const POLYDATAEX* data, const IMGDOT* dot, float scale);
int pmetDotPS(TPaintMetric* metric, const POLYDATAEX* data, const IMGDOT* dot, float scale);
int pmetDotGlass(TPaintMetric* metric, const POLYDATAEX* data, const IMGDOTGLASS* dot, float scale);
int pmetLineDot(TPaintMetric* metric, const POLYDATAEX* data, const IMGLINEDOT* record, float scale);
int pmetShiftDot(TPaintMetric* metric, const POLYDATAEX* data, const IMGSHIFTDOT* record, float scale);

// Drawers; `dot` holds the device colour and device pixel lengths.
// Nothing for a colour of -1; one-pixel dashes below a thickness of 2, else
// bands of `width`.
void DeviceLineDash(TPaintMetric* metric, const POLYDATAEX* data, const IMGDOT* dot, double width);
void DeviceDotOneImage(TPaintMetric* metric, const POLYDATAEX* data, const DOTTHICKPARM* parm);
void DeviceDotThickImage(TPaintMetric* metric, const POLYDATAEX* data, double width, const DOTTHICKPARM* parm);
// Dashes as polylines drawn with a pen of `width`; a dash shorter than one
// and a half pen widths falls back to the dashed pen.
void DeviceNewDashPS(TPaintMetric* metric, const POLYDATAEX* data, const IMGDOT* dot, double width);
// The parts with a dashed pen: antialiased when the device path flag is
// set and antialiased drawing is at hand (the pattern restarting at each
// vertex), else a geometric pen with the user style {Dash, Blank}.
void DeviceLineDashPS(TPaintMetric* metric, const POLYDATAEX* data, const IMGDOT* dot);

// The fitting of a pattern to one part of `length` device pixels: the
// dash and gap lengths of n = length / (dash + gap) periods (at least 2
// for a closed part); a part shorter than half the fitted periods is one
// dash of its length + 1 (gap 0). False when dash + gap is below 1.
bool FitDashPattern(double length, bool closed, double dash, double gap, double* fittedDash, double* fittedGap);

}  // namespace kst

#endif
