// The coordinate grid over or under the map: lines of constant plane X and
// Y at a step thinned to at least about 12 pixels, or dots or crosses at
// their nodes, drawn with the line signs of the screen or device table.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "document/kst_mappaint.h"
#include "kstmap/signrecords.h"
#include "render/kst_paint_control.h"
#include "render/kst_sign_tables.h"

namespace kst {

namespace {

constexpr int kLineSign = 128, kGlassLineSign = 168;
// A direction needing more lines than this draws nothing more.
constexpr double kMaxGridLines = 2000;
// Picture coordinates are kept inside this range before they become
// integers; the primitives clip to the picture.
constexpr double kPictureLimit = 1073741824.0;

int32_t PictureCoordinate(double v) {
  if (!std::isfinite(v)) return v > 0 ? int32_t(kPictureLimit) : -int32_t(kPictureLimit);
  return static_cast<int32_t>(std::clamp(std::round(v), -kPictureLimit, kPictureLimit));
}

// One sign call over up to two parts of two points.
struct GridSign {
  TPaintControl& paint;
  const SignTable& table;
  int number;
  const char* parameters;
  size_t length;
  int32_t left, top;  // the rectangle's corner

  DRAWPOINT At(double x, double y) const {
    double px = x, py = y;
    paint.Plane2Picture(px, py);
    return DRAWPOINT{PictureCoordinate(px - left), PictureCoordinate(py - top)};
  }
  void Draw(const DRAWPOINT* points, int parts) const {
    int32_t counts[2] = {2, 2};
    POLYDATAEX data{};
    data.Points = const_cast<DRAWPOINT*>(points);
    data.PolyCounts = counts;
    data.Count = parts;
    data.Height = -111111.0f;
    data.Border = FRAME{points[0].X, points[0].Y, points[0].X, points[0].Y};
    for (int i = 1; i < 2 * parts; ++i) {
      data.Border.X1 = std::min(data.Border.X1, points[i].X), data.Border.Y1 = std::min(data.Border.Y1, points[i].Y);
      data.Border.X2 = std::max(data.Border.X2, points[i].X), data.Border.Y2 = std::max(data.Border.Y2, points[i].Y);
    }
    CallSign(table, number, &paint, &data, parameters, length, 1.0f);
  }
  void Segment(const DRAWPOINT& a, const DRAWPOINT& b) const {
    const DRAWPOINT p[2] = {a, b};
    Draw(p, 1);
  }
};

// The aligned start: origin + whole steps, one step lower for a start below
// the origin.
double AlignedStart(double low, double origin, double step) {
  double d = low - origin;
  if (d < 0) d -= step;
  return origin + std::trunc(d / step) * step;
}

}  // namespace

void TMapPaint::PaintGrid(HDC dc, const RECT& rect, int deviceFlag, TPaintControl& paint) {
  if (!gridActive || gridParm.Kind == 0) return;
  if (!(gridParm.Step > 0) || !std::isfinite(gridParm.Step)) gridParm.Step = 1000.0;
  const double step0 = gridParm.Step;

  // Thinned so that 100 drawn steps are at least about 1200 pixels.
  const double lh = std::fabs(step0 * 100.0 * paint.GetHorPixInMet());
  const double lv = std::fabs(step0 * 100.0 * paint.GetVerPixInMet());
  double l = std::trunc(std::min(lh, lv));
  if (!(l >= 1.0)) l = 1.0;
  const double multiplier = l > 799.0 ? 1.0 : std::trunc(1200.0 / l + 0.5);
  const double step = step0 * multiplier;
  gridStep = step;

  double xs[4] = {double(rect.left), double(rect.right), double(rect.left), double(rect.right)};
  double ys[4] = {double(rect.bottom), double(rect.top), double(rect.top), double(rect.bottom)};
  const int corners = paint.TurnIsActive() ? 4 : 2;
  double xmin = INFINITY, xmax = -INFINITY, ymin = INFINITY, ymax = -INFINITY;
  for (int i = 0; i < corners; ++i) {
    double x = xs[i], y = ys[i];
    paint.Picture2Plane(x, y);
    xmin = std::min(xmin, x), xmax = std::max(xmax, x);
    ymin = std::min(ymin, y), ymax = std::max(ymax, y);
  }
  const double x0 = AlignedStart(xmin, gridParm.OriginX, step);
  const double y0 = AlignedStart(ymin, gridParm.OriginY, step);
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(xmax) || !std::isfinite(ymax)) return;

  // Lines run from the aligned start; a direction needing too many ends
  // the drawing.
  const double nx = std::trunc((xmax - x0) / step), ny = std::trunc((ymax - y0) / step);
  auto within = [](double lines) { return lines + 1 <= kMaxGridLines && lines + 1 >= 0; };
  const int n = within(nx) ? static_cast<int>(nx) : -1, m = within(ny) ? static_cast<int>(ny) : -1;

  const bool over = gridParm.Under == 0;
  IMGLINE line{uint32_t(gridParm.Color), uint32_t(gridParm.Thick)};
  IMGLINEGLASS glass{uint32_t(gridParm.Color), uint32_t(gridParm.Thick), 30, 0, 50};
  const bool translucent = gridParm.Glass && over;
  const bool screen = dc && dc == paint.Dib().DrawDC() && deviceFlag == 0;
  const GridSign sign{paint,
                      screen ? paint.GetScreenTable() : paint.GetDeviceTable(),
                      translucent ? kGlassLineSign : kLineSign,
                      translucent ? reinterpret_cast<const char*>(&glass) : reinterpret_cast<const char*>(&line),
                      translucent ? sizeof glass : sizeof line,
                      rect.left,
                      rect.top};

  if (gridParm.Kind != 2 && gridParm.Kind != 3) {
    if (n < 0) return;
    for (int i = 0; i <= n + 1; ++i) {
      const double x = x0 + i * step;
      sign.Segment(sign.At(x, y0), sign.At(x, ymax));
    }
    if (m < 0) return;
    for (int j = 0; j <= m + 1; ++j) {
      const double y = y0 + j * step;
      sign.Segment(sign.At(x0, y), sign.At(xmax, y));
    }
    return;
  }

  // The nodes are held to the same limit in both directions.
  if (n < 0 || m < 0) return;
  const double whole = std::trunc(step);
  const int thick = gridParm.Thick;
  const int size = gridParm.Size < 750 ? 3 : gridParm.Size / 250;
  const int half = size / 2;
  for (int i = 0; i <= n + 1; ++i) {
    const double x = std::trunc(i * whole + x0);
    for (int j = 0; j <= m + 1; ++j) {
      const double y = std::trunc(y0) + j * whole;
      const DRAWPOINT p = sign.At(x, y);
      if (gridParm.Kind == 2) {
        const int32_t from = p.X - thick / 500;
        sign.Segment(DRAWPOINT{from, p.Y}, DRAWPOINT{from + thick / 250 - 1, p.Y});
      } else {
        const DRAWPOINT cross[4] = {{p.X - half, p.Y}, {p.X - half + size, p.Y}, {p.X, p.Y - half},
                                    {p.X, p.Y - half + size}};
        sign.Draw(cross, 2);
      }
    }
  }
}

}  // namespace kst
