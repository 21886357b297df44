/*
 * Draws line signs, filled areas and elliptical curves of a map onto a device. The pmet functions
 * turn a sign record into a device width and colour, with scale, semantic colour and transparency
 * applied, and hand them to the Device functions. Those choose the output: script callbacks, the
 * antialiased graphics object, or plain GDI calls. The parts of an object lie back to back in one
 * point array, so the loops step through it by each part's count. The paint metric carries the
 * shared state, and drawing that changes the raster mode, selected tools or transform resets them
 * before it returns.
 */
#include "render/kst_device_draw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/kst_raster.h"
#include "render/kst_paint_metric.h"
#include "render/kst_paint_seams.h"

namespace kst {

namespace {

// Marks "no colour". It has to be tested before any colour arithmetic, because ColorOverWhite
// would turn it into plain white.
constexpr uint32_t kNone = 0xFFFFFFFFu;
constexpr int kPiece = 256;

bool Usable(const POLYDATAEX* d) { return d && d->Points && d->PolyCounts && d->Count > 0; }
// Relies on DRAWPOINT and POINT having the same layout; a change to either type breaks the drawing
// calls that take the cast pointer.
const POINT* Pts(const DRAWPOINT* p) { return reinterpret_cast<const POINT*>(p); }

// Script mode: the pen callback, then each part to the polyline callback.
void ScriptLine(TPaintMetric& m, const POLYDATAEX* d, COLORREF colour, int transparency, int width) {
  const SCRIPTTABLEPRO& t = m.GetScriptTable();
  // Without a polyline callback the pen is not announced either. With one, the pen callback comes
  // even for an object that has no usable points.
  if (!t.Polyline) return;
  if (t.Pen) t.Pen(colour, transparency, width, m.GetScriptData());
  if (!Usable(d)) return;
  const DRAWPOINT* p = d->Points;
  for (int i = 0; i < d->Count; ++i) {
    int n = d->PolyCounts[i];
    if (n > 0) t.Polyline(Pts(p), n, m.GetScriptData());
    // Only positive counts move the pointer, so an empty part takes no points from the array.
    if (n > 0) p += n;
  }
}

// The colour of a line sign: its own or the object's semantic colour.
uint32_t SignColour(const POLYDATAEX* d, uint32_t colour, std::initializer_list<int> codes) {
  // Flag 0x08 keeps the sign's own colour. Otherwise the codes are tried in the order given and
  // the first one found on the object wins, so the order in the caller's list is a priority.
  if (!d || !d->Semantic || (d->Flags & 0x08)) return colour;
  for (int code : codes) {
    uint32_t v = 0;
    if (SemanticColour(d, code, &v)) return v;
  }
  return colour;
}

void FilledDot(gdiplus::Graphics& g, GraphicsHolder& h, gdiplus::ARGB argb, const DRAWPOINT& p, double width) {
  // The width is rounded up to whole pixels, at least 1, and the halves below are integer
  // divisions: width 3.2 gives a dot 4 across starting 2 left of the point, and width 5 one that
  // also starts 2 left.
  int d = static_cast<int>(std::clamp(std::ceil(width), 1.0, 1e6));
  h.Note(g.FillEllipse(argb, p.X - d / 2, p.Y - d / 2, d, d));
}

// Transparent lines and fills on devices: laid over white and drawn so
// that they darken what lies under them.
struct MaskPen {
  // Scoped switch of the raster mode: whichever way the drawing function returns, the mode ends as
  // copy. It does not remember the mode it found.
  TPaintMetric& m;
  bool on;
  MaskPen(TPaintMetric& metric, bool transparent) : m(metric), on(transparent) {
    if (on) xwSetROPMode(m.GetCurrentDC(), kR2MaskPen);
  }
  ~MaskPen() {
    if (on) xwSetROPMode(m.GetCurrentDC(), kR2CopyPen);
  }
};

}  // namespace

COLORREF ColorOverWhite(COLORREF colour, int transparency) {
  int t = std::clamp(transparency, 0, 100);
  COLORREF out = 0;
  for (int sh = 0; sh < 24; sh += 8) {
    int c = (colour >> sh) & 0xFF;
    // Here 100 keeps the colour and 0 gives white. A channel of 55 at 50 becomes 255 + (55 - 255)
    // * 50 / 100 = 155. Only the low 24 bits are kept.
    out |= static_cast<COLORREF>(255 + (c - 255) * t / 100) << sh;
  }
  return out;
}

GraphicsHolder* AntialiasedGraphics(TPaintMetric* m) {
  // Null tells the caller to draw another way. Inverting output takes that road because it depends
  // on the raster mode of the device context. A caller that gets the holder draws through it and
  // then calls GdiGraphics.
  if (xwGetROPMode(m->GetCurrentDC()) == kR2Not || !m->GetDevicePathFlag()) return nullptr;
  GraphicsHolder* holder = m->GetGraphics();
  if (!holder || !holder->graphics) return nullptr;
  holder->graphics->SetSmoothing(gdiplus::SmoothingModeAntiAlias);
  return holder;
}

namespace {
// Device width and colour of a solid line sign, laid over white and drawn
// masking the picture while the map is transparent.
struct LineSign {
  int width = 0;
  uint32_t colour = kNone;
  bool transparent = false;
};
LineSign PrepareLine(TPaintMetric& m, const POLYDATAEX* d, const IMGLINE& line, float scale) {
  LineSign s;
  float thick = static_cast<float>(line.Thick) * scale;
  // The scaled thickness is cut to a whole number before the device factor is applied, and the
  // added 0.5 makes the later cast round: Thick 5 at scale 0.5 gives 2, and with a factor of 1.3
  // that is 2.6 + 0.5, so 3. NaN or a huge thickness counts as 0.
  double w = std::floor(std::fabs(thick) < 2e9f ? std::trunc(thick) : 0) * m.GetDeviceFactorX() + 0.5;
  s.width = static_cast<int>(std::clamp(w, 0.0, 1e6));
  uint32_t colour = SignColour(d, line.Color, {31002});
  s.colour = (d && (d->Flags & 0x80)) ? m.GetColorFill(colour) : m.GetPrintColor(colour);
  s.transparent = m.GetTransparent() <= 99;
  // The test for no colour keeps an invisible line invisible, as lightening it would yield white.
  if (s.transparent && s.colour != kNone) s.colour = ColorOverWhite(s.colour, m.GetTransparent());
  return s;
}
}  // namespace

int pmetLine(TPaintMetric* m, const POLYDATAEX* d, const IMGLINE* line, float scale) {
  if (!m || !line) return 0;
  LineSign s = PrepareLine(*m, d, *line, scale);
  MaskPen mask(*m, s.transparent);
  IMGLINE device{s.colour, static_cast<uint32_t>(s.width)};
  // Transparency is passed as 100 because the colour has already been lightened and the mask mode
  // does the rest. The result is 1 even when the line has no colour and nothing is drawn.
  DeviceLine(m, d, &device, s.width, 100);
  return 1;
}

int pmetLinePS(TPaintMetric* m, const POLYDATAEX* d, const IMGLINE* line, float scale) {
  if (!m || !line) return 0;
  LineSign s = PrepareLine(*m, d, *line, scale);
  MaskPen mask(*m, s.transparent);
  IMGLINE device{s.colour, static_cast<uint32_t>(s.width)};
  // Goes straight to DeviceLinePS, so the choice by width and technology in DeviceLine does not
  // apply here.
  DeviceLinePS(m, d, &device, s.width, s.transparent ? m->GetTransparent() : 100, 0);
  return 1;
}

int pmetLineThin(TPaintMetric* m, const POLYDATAEX* d, const IMGLINE* line, float) {
  if (!m || !line) return 0;
  uint32_t colour = m->GetPrintColor(line->Color);
  // Neither the record's thickness nor the scale matters here: the line is one pixel on a raster
  // display and the device equivalent of 1.0 elsewhere, but at least 1.
  int width = m->GetTechnology() == kDtRasDisplay ? 1 : m->Screen2Device(1.0f);
  width = std::max(width, 1);
  IMGLINE device{colour, static_cast<uint32_t>(width)};
  DeviceLine(m, d, &device, width, 100);
  return 1;
}

namespace {
int Thicken(TPaintMetric* m, const POLYDATAEX* d, const IMGTHICKENLINE* line, float scale, bool middle) {
  if (!m || !line) return 0;
  uint32_t colour = (d && (d->Flags & 0x80)) ? m->GetColorFill(line->Color) : m->GetPrintColor(line->Color);
  // Leaves before the mask mode is set; having nothing to draw still counts as success.
  if (colour == kNone) return 1;
  bool transparent = m->GetTransparent() <= 99;
  if (transparent) colour = ColorOverWhite(colour, m->GetTransparent());
  MaskPen mask(*m, transparent);
  // Both end widths stay fractional, unlike the whole widths of PrepareLine, and go to a drawing
  // function from the PaintSigns table. If that entry is not set, nothing is drawn and the result
  // is still 1.
  double start = static_cast<double>(static_cast<float>(line->Thick) * scale) * m->GetDeviceFactorX();
  double end = static_cast<double>(static_cast<float>(line->ThickEnd) * scale) * m->GetDeviceFactorX();
  const PaintSignAccess& s = PaintSigns();
  if (middle && s.deviceMiddleThickenLine) s.deviceMiddleThickenLine(*m, d, colour, start, end);
  if (!middle && s.deviceThickenLine) s.deviceThickenLine(*m, d, colour, start, end);
  return 1;
}
}  // namespace

int pmetThickenLine(TPaintMetric* m, const POLYDATAEX* d, const IMGTHICKENLINE* line, float scale) {
  return Thicken(m, d, line, scale, false);
}
int pmetMiddleThickenLine(TPaintMetric* m, const POLYDATAEX* d, const IMGTHICKENLINE* line, float scale) {
  return Thicken(m, d, line, scale, true);
}

void DeviceLine(TPaintMetric* m, const POLYDATAEX* d, const IMGLINE* line, double width, int transparency) {
  if (!m || !line || line->Color == kNone) return;
  // The order of the tests matters: script output takes lines of every width, then the width
  // decides, and only thin lines are split by technology. From pmetLine, whose widths are whole, 1
  // is thin and 2 already goes to the thick line function.
  if (m->GetScriptMode()) {
    ScriptLine(*m, d, line->Color, transparency, static_cast<int>(line->Thick));
    return;
  }
  if (width > 1.5) {
    if (PaintSigns().deviceThickLine) PaintSigns().deviceThickLine(*m, d, line->Color, width);
    return;
  }
  if (m->GetTechnology() == kDtPlotter || m->GetTechnology() == kDtMetafile) {
    DeviceLinePlotter(m, d, line);
    return;
  }
  DeviceLinePS(m, d, line, line->Thick, transparency, 0);
}

void DeviceLinePlotter(TPaintMetric* m, const POLYDATAEX* d, const IMGLINE* line) {
  if (!m || !line) return;
  if (m->GetScriptMode()) {
    ScriptLine(*m, d, line->Color, 100, static_cast<int>(line->Thick));
    return;
  }
  // A raster display is sent on to DeviceLinePS, which never calls back here, so the two cannot
  // loop.
  if (m->GetTechnology() == kDtRasDisplay) {
    DeviceLinePS(m, d, line, line->Thick, 100, 0);
    return;
  }
  if (!Usable(d)) return;
  XDrawHandle pen = pmetSelectPen(m, std::max<int>(1, static_cast<int>(line->Thick)), line->Color);
  const DRAWPOINT* p = d->Points;
  for (int i = 0; i < d->Count; ++i) {
    int n = d->PolyCounts[i];
    if (n <= 0) continue;
    // Pieces of at most 256 points, each starting where the last ended.
    for (int at = 0; at == 0 || at < n - 1; at += kPiece - 1) {
      // Steps are 255 points, so neighbouring pieces share a point and the line has no gap. With
      // 600 points the pieces start at 0, 255 and 510 and hold 256, 256 and 90 points. The loop
      // condition stops before a piece of a single point, yet lets a one-point part through once.
      int len = std::min(kPiece, n - at);
      pmetPolyLine(m, Pts(p + at), len);
      if (n <= kPiece) break;
    }
    p += n;
  }
  xwUnSelectPen(m->GetCurrentDC(), pen);
}

void DeviceLinePS(TPaintMetric* m, const POLYDATAEX* d, const IMGLINE* line, double width, int transparency,
                  int closedFlag) {
  if (!m || !line) return;
  if (m->GetScriptMode()) {
    ScriptLine(*m, d, line->Color, transparency, static_cast<int>(line->Thick));
    return;
  }
  if (!Usable(d) || d->PolyCounts[0] <= 0) return;
  const int n0 = d->PolyCounts[0];
  // Judged from the first part alone and then used for the caps of all parts. A first part of one
  // point also counts as closed.
  const bool closed = d->Points[0].X == d->Points[n0 - 1].X && d->Points[0].Y == d->Points[n0 - 1].Y;
  HDC dc = m->GetCurrentDC();
  if (GraphicsHolder* holder = AntialiasedGraphics(m)) {
    gdiplus::Graphics& g = *holder->graphics;
    // Maps 0 to 100 onto 0 to 255: 50 gives 127, 100 gives 255, and larger values stay at 255.
    int alpha = transparency * 255 < 25600 ? transparency * 255 / 100 : 255;
    gdiplus::ARGB argb = gdiplus::MakeArgb(std::clamp(alpha, 0, 255), line->Color);
    // Two equal points make a line without length, so a dot of the line's width stands for it.
    // One-point parts get the same treatment in the loop below.
    if (closed && n0 == 2 && d->Count == 1) {
      FilledDot(g, *holder, argb, d->Points[0], width);
    } else {
      gdiplus::Pen pen;
      pen.colour = argb;
      pen.width = static_cast<float>(width);
      pen.startCap = gdiplus::LineCapFlat;
      pen.endCap = closedFlag || closed ? gdiplus::LineCapRound : gdiplus::LineCapFlat;
      pen.join = gdiplus::LineJoinRound;
      const DRAWPOINT* p = d->Points;
      for (int i = 0; i < d->Count; ++i) {
        int n = d->PolyCounts[i];
        if (n <= 0) continue;
        if (n == 1)
          FilledDot(g, *holder, argb, p[0], width);
        else
          holder->Note(g.DrawLinesI(pen, Pts(p), n));
        p += n;
      }
    }
    m->GdiGraphics();
    return;
  }
  if (!dc) return;
  LOGBRUSH lb{kBsSolid, line->Color, 0};
  uint32_t caps = closed ? kPsEndcapRound : kPsEndcapFlat;
  // The pen takes its width from the record's Thick, at least 1; the width and transparency
  // arguments serve the antialiased branch only.
  HPEN pen = ExtCreatePen(kPsGeometric | kPsSolid | caps | kPsJoinRound,
                          static_cast<uint32_t>(std::max<uint32_t>(1, line->Thick)), &lb, 0, nullptr);
  HGDIOBJ old = pen ? SelectObject(dc, pen) : 0;
  const DRAWPOINT* p = d->Points;
  for (int i = 0; i < d->Count; ++i) {
    int n = d->PolyCounts[i];
    if (n <= 0) continue;
    xwPolyLine(dc, Pts(p), n);
    p += n;
  }
  // GDI does not delete a pen that is still selected, so the old one goes back first.
  if (old) SelectObject(dc, old);
  if (pen) DeleteObject(pen);
}

int pmetSquare(TPaintMetric* m, const POLYDATAEX* d, const IMGSQUARE* sq, float) {
  if (!m || !sq || sq->Color == kNone) return 0;
  uint32_t v = SignColour(d, sq->Color, {31002, 31013});
  const bool bySquare = m->GetTransparentSquare() != 0;
  uint32_t colour = bySquare ? m->GetPrintColor(v) : m->GetColorFill(v);
  const int own = m->GetTransparent();
  int a = own;
  if (bySquare) {
    a = std::clamp(m->GetFillIntensity(), 0, 100);
    // The fill intensity replaces the metric's transparency while the area is drawn, and the saved
    // value is put back after the branches. A return added in between would leave the wrong value
    // for later signs.
    m->SetTransparent(a);
  }
  bool mixed = false;
  const int vt = m->GetVisualType();
  IMGSQUARE device{colour};
  // Four cases: above 99 is opaque; visual types 6 to 14 pass the value on to DeviceSquare; up to
  // 98 the colour is laid over white and masked; exactly 99 is drawn as opaque. At 60, a black
  // channel becomes 255 - 153 = 102 before masking.
  if (a > 99) {
    DeviceSquare(m, d, &device, 100, 0);
  } else if (vt >= 6 && vt <= 14) {
    DeviceSquare(m, d, &device, a, 0);
  } else if (a <= 98) {
    device.Color = colour == kNone ? colour : ColorOverWhite(colour, a);
    xwSetROPMode(m->GetCurrentDC(), kR2MaskPen);
    mixed = true;
    DeviceSquare(m, d, &device, 100, 0);
  } else {
    DeviceSquare(m, d, &device, 100, 0);
  }
  if (bySquare) m->SetTransparent(own);
  if (mixed || m->GetTransparent() <= 99) xwSetROPMode(m->GetCurrentDC(), kR2CopyPen);
  return 1;
}

void DeviceSquare(TPaintMetric* m, const POLYDATAEX* d, const IMGSQUARE* sq, int t, int) {
  if (!m || !sq || sq->Color == kNone) return;
  HDC dc = m->GetCurrentDC();
  // With an inverting raster mode or an object colour set, only the outline is drawn, 2 wide. This
  // comes before the script test, so in script mode such an area arrives as polylines.
  if (xwGetROPMode(dc) == kR2Not || m->GetObjectColor() != kNone) {
    IMGLINE outline{sq->Color, 2};
    DeviceLine(m, d, &outline, 2.0, 100);
    return;
  }
  if (!Usable(d)) return;
  GraphicsHolder* holder = m->GetVisualType() == 6 ? m->GetGraphics() : nullptr;
  if (holder && holder->graphics) {
    gdiplus::Graphics& g = *holder->graphics;
    g.SetSmoothing(gdiplus::SmoothingModeAntiAlias);
    int tc = std::clamp(t, 0, 100);
    gdiplus::ARGB argb = gdiplus::MakeArgb(tc * 255 / 100, sq->Color);
    // An opaque fill is outlined by a hairline of its colour.
    gdiplus::Pen pen;
    pen.colour = argb;
    pen.width = 0;
    // All parts go in one call because the alternate rule works across them: a ring inside another
    // becomes a hole. Drawn one by one, the holes would be filled.
    holder->Note(g.FillPolygonsI(argb, tc >= 99 ? &pen : nullptr, Pts(d->Points), d->PolyCounts, d->Count,
                                 gdiplus::FillModeAlternate));
    m->GdiGraphics();
    return;
  }
  if (m->GetScriptMode()) {
    const SCRIPTTABLEPRO& s = m->GetScriptTable();
    if (s.Brush) s.Brush(sq->Color, t, -1, 0, m->GetScriptData());
    if (s.Polygon) s.Polygon(Pts(d->Points), d->PolyCounts, d->Count, m->GetScriptData());
    return;
  }
  XDrawHandle pen = pmetSelectFastPen(m, 1, sq->Color);
  XDrawHandle brush = pmetSelectBrush(m, sq->Color);
  pmetDrawPolygons(m, Pts(d->Points), d->PolyCounts, d->Count);
  xwUnSelectPen(dc, pen);
  xwUnSelectBrush(dc, brush);
}

// --- Curves -----------------------------------------------------------------

void xwSelectTool(HDC dc, XHTOOL* tool, const IMGDOT* dot) {
  // Creates and selects the pen and brush for one curve and keeps the previous ones in the tool.
  // Pair each call with xwReleaseTool on the same context. Kind 129 is dashed, 135 filled, and
  // other kinds are plain outlines.
  if (!dc || !tool || !dot) return;
  uint32_t width = std::max<uint32_t>(dot->Thick, 1);
  LOGBRUSH lb{kBsSolid, dot->Color, 0};
  if (tool->Kind == 129) {
    // Dash and blank lengths of 0 are raised to 1 so that the pattern has no empty entry.
    uint32_t style[2] = {std::max<uint32_t>(dot->Dash, 1), std::max<uint32_t>(dot->Blank, 1)};
    tool->Pen = ExtCreatePen(kPsGeometric | kPsEndcapFlat | kPsUserStyle, width, &lb, 2, style);
  } else {
    // A filled figure gets a pen 1 wide, so its border hardly enlarges the area; outlines use the
    // full thickness.
    tool->Pen = ExtCreatePen(kPsGeometric | static_cast<uint32_t>(tool->PenStyle), tool->Kind == 135 ? 1 : width, &lb, 0,
                             nullptr);
  }
  // The null brush leaves the inside of an outline untouched.
  LOGBRUSH area{tool->Kind == 135 ? kBsSolid : kBsNull, dot->Color, 0};
  tool->Brush = CreateBrushIndirect(&area);
  tool->OldPen = SelectObject(dc, tool->Pen);
  tool->OldBrush = SelectObject(dc, tool->Brush);
}

void xwReleaseTool(HDC dc, XHTOOL* tool) {
  if (!tool) return;
  // Old objects are selected back before the tool's own are deleted, since GDI keeps selected
  // ones. The handles are then cleared, so a second release does nothing.
  if (dc && tool->OldBrush) SelectObject(dc, tool->OldBrush);
  if (tool->Brush) DeleteObject(tool->Brush);
  if (dc && tool->OldPen) SelectObject(dc, tool->OldPen);
  if (tool->Pen) DeleteObject(tool->Pen);
  tool->Pen = tool->OldPen = tool->Brush = tool->OldBrush = 0;
}

namespace {

enum class Curve { Ellipse, Arc, Pie };

// A device coordinate as an integer: truncated, limited, NaN as 0.
int I(double v) { return v == v ? static_cast<int>(std::clamp(v, -2e9, 2e9)) : 0; }

int CurveTransparency(const TPaintMetric& m) {
  int t = m.GetTransparent(), vt = m.GetVisualType();
  // Curves are see-through only for visual types 6 to 14; for other types the value is 100, fully
  // opaque.
  return t <= 99 && vt >= 6 && vt <= 14 ? t : 100;
}

bool Visible(TPaintMetric& m, double x, double y, double reach) {
  HDC dc = m.GetCurrentDC();
  int w = GetDeviceCaps(dc, kHorzRes), h = GetDeviceCaps(dc, kVertRes);
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(reach)) return false;
  // Tests a square around the centre, not the curve itself, so a figure that only comes near the
  // edge may pass. The reach must include half the line width.
  return !(x + reach < 0 || x - reach >= w || y + reach < 0 || y - reach >= h);
}

double Degrees(const DOUBLEPOINT* p, const DOUBLEPOINT* c) {
  // Offsets are cut to whole pixels first, and a point that falls on the centre gives angle 0.
  int dy = I(p->Y - c->Y), dx = I(p->X - c->X);
  if (dx == 0 && dy == 0) return 0;
  return std::atan2(dy, dx) * 180 / M_PI;
}

gdiplus::Pen CurvePen(const IMGDOT* dot, int kind, int alpha, double w) {
  gdiplus::Pen pen;
  pen.colour = gdiplus::MakeArgb(alpha, dot->Color);
  pen.width = w;
  // Dash lengths of this pen are multiples of its width: a dash of 6 with width 3 becomes 2. The
  // division needs w above 0, which holds because ellipses and arcs are drawn with a width of at
  // least 1.
  if (kind == 129) pen.dashes = {std::max(dot->Dash / w, 0.1), std::max(dot->Blank / w, 0.1)};
  return pen;
}

void DrawCurve(TPaintMetric* m, Curve curve, int kind, double rx, double ry, const DOUBLEPOINT* c,
               const DOUBLEPOINT* s, const DOUBLEPOINT* e, double angle, const IMGDOT* dot) {
  // Arcs and pies need their start and end points; an ellipse is called with null for both.
  if (!m || !c || !dot || (curve != Curve::Ellipse && (!s || !e))) return;
  if (!std::isfinite(rx) || !std::isfinite(ry) || !std::isfinite(angle) || std::fabs(rx) > 1e9 || std::fabs(ry) > 1e9) return;
  HDC dc = m->GetCurrentDC();
  const double x = c->X, y = c->Y;
  const double w = curve == Curve::Pie ? static_cast<double>(dot->Thick) : std::max<double>(dot->Thick, 1);
  double mr = curve == Curve::Ellipse ? std::max(std::trunc(rx + 0.5), std::trunc(ry + 0.5)) : std::max(rx, ry);
  if (!Visible(*m, x, y, mr + w / 2 + 1)) return;
  const int t = CurveTransparency(*m);
  if (GraphicsHolder* holder = AntialiasedGraphics(m)) {
    gdiplus::Graphics& g = *holder->graphics;
    g.ResetTransform();
    // Moves the centre to the origin, turns, and moves back, so the curve turns about its own
    // centre. The angle comes in radians and is converted to degrees here.
    g.Transform().Translate(-x, -y, true);
    g.Transform().Rotate(angle * 180 / M_PI, true);
    g.Transform().Translate(x, y, true);
    int alpha = t * 255 / 100;
    if (curve == Curve::Ellipse) {
      if (kind == 135)
        holder->Note(g.FillEllipse(gdiplus::MakeArgb(alpha, dot->Color), x - rx, y - ry, 2 * rx, 2 * ry));
      else
        holder->Note(g.DrawEllipse(CurvePen(dot, kind, alpha, w), x - rx, y - ry, 2 * rx, 2 * ry));
    } else {
      double a0 = Degrees(s, c), a1 = Degrees(e, c), sweep = a1 - a0;
      // Keeps the sweep from being positive, so the curve runs counterclockwise on the screen, as
      // GDI does by default: from 10 to 50 degrees the difference 40 becomes -320, while from 50
      // to 10 it stays -40.
      if (sweep > 0) sweep -= 360;
      double bx = std::trunc(x - rx), by = std::trunc(y - ry);
      if (curve == Curve::Arc)
        holder->Note(g.DrawArc(CurvePen(dot, kind, alpha, w), bx, by, 2 * rx, 2 * ry, a0, sweep));
      else
        holder->Note(g.FillPie(gdiplus::MakeArgb(alpha, dot->Color), bx, by, 2 * rx, 2 * ry, a0, sweep));
    }
    g.ResetTransform();
    m->GdiGraphics();
    return;
  }
  // Pies have no script callback here and go on to the GDI branch.
  if (m->GetScriptMode() && curve != Curve::Pie) {
    const SCRIPTTABLEPRO& st = m->GetScriptTable();
    void* data = m->GetScriptData();
    int wi = I(w);
    auto dash = [&] {
      if (kind != 129 || !st.Dash) return;
      // Script dashes are also counted in pen widths but cut to whole numbers: a dash of 7 with
      // width 2 gives 3.
      double dd = dot->Dash / w, bb = dot->Blank / w;
      st.Dash(dot->Color, t, wi, dd < 0.1 ? 0 : I(dd), bb < 0.1 ? 0 : I(bb), data);
    };
    int ix = I(x), iy = I(y);
    if (curve == Curve::Ellipse) {
      if (st.PenBrush) {
        if (kind == 135)
          st.PenBrush(dot->Color, t, kNone, 0, data);
        else
          st.PenBrush(kNone, t, dot->Color, wi, data);
      }
      dash();
      if (st.Rotate) st.Rotate(angle, ix, iy, data);
      if (st.Ellipse) st.Ellipse(ix, iy, I(rx), I(ry), data);
      // Sets the rotation back to 0, so that it does not carry over to what the script draws next.
      // The arc callback takes the angle as an argument instead.
      if (st.Rotate) st.Rotate(0, 0, 0, data);
    } else {
      // The arc's pen goes to the pen side of the pen-and-brush callback.
      if (st.PenBrush) st.PenBrush(kNone, t, dot->Color, wi, data);
      dash();
      if (st.Arc)
        st.Arc(ix, iy, I(s->X), I(s->Y), I(e->X), I(e->Y), I(rx), I(ry), angle, data);
    }
    return;
  }
  if (!dc) return;
  // World transforms work only in the advanced graphics mode, so it is set before the transform is
  // touched.
  int oldMode = SetGraphicsMode(dc, kGmAdvanced);
  XFORM saved{};
  GetWorldTransform(dc, &saved);
  double ca = std::cos(angle), sa = std::sin(angle);
  // The offsets keep the centre fixed. For a quarter turn about (100, 50) they are 150 and -50,
  // and the centre maps to x = -50 + 150 = 100 and y = 100 - 50 = 50.
  XFORM turn{static_cast<float>(ca), static_cast<float>(sa), static_cast<float>(-sa), static_cast<float>(ca),
             static_cast<float>(x - (x * ca - y * sa)), static_cast<float>(y - (x * sa + y * ca))};
  SetWorldTransform(dc, &turn);
  XHTOOL tool;
  // A pie is always filled. Under the inverting mode ellipses and arcs use 128, a plain outline
  // without dashes or filling.
  tool.Kind = curve == Curve::Pie ? 135 : xwGetROPMode(dc) == kR2Not ? 128 : kind;
  xwSelectTool(dc, &tool, dot);
  if (curve == Curve::Ellipse) {
    // Radii are rounded to whole pixels, 10.5 to 11, matching the reach computed for the
    // visibility test.
    double rxi = std::trunc(rx + 0.5), ryi = std::trunc(ry + 0.5);
    Ellipse(dc, I(x - rxi), I(y - ryi), I(x + rxi), I(y + ryi));
  } else if (curve == Curve::Arc) {
    Arc(dc, I(x - rx), I(y - ry), I(x + rx), I(y + ry), I(s->X), I(s->Y), I(e->X), I(e->Y));
  } else {
    Pie(dc, I(x - rx), I(y - ry), I(x + rx), I(y + ry), I(s->X), I(s->Y), I(e->X), I(e->Y));
  }
  xwReleaseTool(dc, &tool);
  // The transform must be restored before the mode, because GDI refuses to leave the advanced mode
  // while a transform other than identity is set.
  SetWorldTransform(dc, &saved);
  if (oldMode) SetGraphicsMode(dc, oldMode);
}

}  // namespace

void DeviceEllipsePS(TPaintMetric* m, int kind, double rx, double ry, const DOUBLEPOINT* c, int, int, double angle,
                     const IMGDOT* dot) {
  // The unnamed integer arguments are not used, and an ellipse has no start or end point to pass.
  DrawCurve(m, Curve::Ellipse, kind, rx, ry, c, nullptr, nullptr, angle, dot);
}

void DeviceArcPS(TPaintMetric* m, int kind, int rx, int ry, const DOUBLEPOINT* c, const DOUBLEPOINT* s,
                 const DOUBLEPOINT* e, int, int, double angle, const IMGDOT* dot) {
  DrawCurve(m, Curve::Arc, kind, rx, ry, c, s, e, angle, dot);
}

void DevicePiePS(TPaintMetric* m, int rx, int ry, const DOUBLEPOINT* c, const DOUBLEPOINT* s, const DOUBLEPOINT* e,
                 int, int, double angle, const IMGDOT* dot) {
  // The kind is fixed at 135, so a pie is drawn as a filled figure whatever the caller's sign.
  DrawCurve(m, Curve::Pie, 135, rx, ry, c, s, e, angle, dot);
}

}  // namespace kst
