// A raster shown by border: the raster drawn apart is copied into the map
// picture through a clip made of the border's contours (even-odd over all
// of them, so later contours cut holes) widened by half a pixel on each
// side of every edge.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "objects/kst_dataedit.h"
#include "platform/kst_raster.h"
#include "raster/kst_rmfchain.h"
#include "raster/kst_rst.h"
#include "raster/kst_rst_show.h"
#include "render/kst_paint_control.h"

namespace kst {

int BuildRmfMetricPix(RMFCHAIN* item, TPaintControl& paint, DIBCONTEXT& map, DIBCONTEXT& apart) {
  if (!item || !map.Top || !apart.Top || map.Stride != apart.Stride || map.Rows <= 0 || map.Stride <= 0) return 0;
  TRst* raster = item->GetRst();
  if (!raster) return 0;
  // The border's contours in plane metres, as TRst::GetRstBorderObject
  // places them (element X column, Y row from the top).
  TDataEdit* border = raster->GetRstBorder();
  if (!border) return 0;
  const DFRAME& frame = item->FrameMeters;
  const double mx = raster->TRmf::MeterInElementX(), my = raster->TRmf::MeterInElementY();
  const double height = raster->Height();
  TTranslate* view =
      paint.IsGeoSupported() && raster->NeedTranslate() && !raster->GetTif() ? paint.GetTranslate() : nullptr;

  const int width = map.Stride / 4, rows = map.Rows;
  const double left = paint.GetDrawPlaceLeft(), top = paint.GetDrawPlaceTop();
  constexpr double kLimit = 6291456.0;
  std::vector<PointD> points;
  std::vector<int> counts;
  const int contours = border->SubjectCount() + 1;
  for (int n = 0; n < contours; ++n) {
    const int count = border->SubjectPointCount(n);
    int kept = 0;
    for (int k = 1; k <= count; ++k) {
      double ex, ey;
      if (!border->PointXY(k, n, ex, ey)) break;
      double x = (height - ey) * mx + frame.X1, y = ex * my + frame.Y1;
      if (view) {
        // A raster in another system: its border in the view's plane.
        double b = 0, l = 0;
        raster->GetTranslate()->XY2BL(x, y, b, l, *view);
        view->BL2XY(b, l, x, y);
      }
      // Plane metres to the picture: column from the left edge, row from
      // the top edge of the draw place, each limited to +-6291456.
      DOUBLEPOINT plane{paint.VerMet2Pix(x), paint.HorMet2Pix(y)};
      if (paint.TurnIsActive()) {
        const DOUBLEPOINT in = plane;
        paint.Turn(in, plane);
      }
      const double column = std::clamp(RstRound(plane.Y - left), -kLimit, kLimit);
      const double row = std::clamp(RstRound(top - plane.X), -kLimit, kLimit);
      points.push_back(PointD{column, row});
      ++kept;
    }
    if (kept > 0) counts.push_back(kept);
  }
  if (counts.empty()) return 0;

  // The clip: 1 inside.
  std::vector<uint32_t> clip(size_t(width) * size_t(rows), 0);
  Painter painter;
  painter.surface.top = reinterpret_cast<uint8_t*>(clip.data());
  painter.surface.width = width;
  painter.surface.height = rows;
  painter.surface.step = ptrdiff_t(width) * 4;
  painter.pixel = 1;
  painter.clipRight = width;
  painter.clipBottom = rows;
  FillPolygons(painter, points.data(), counts.data(), int(counts.size()), kAlternate);
  // Half a pixel on each side of every edge.
  StrokeStyle style;
  style.width = 1.0;
  std::vector<PointD> band;
  std::vector<int> bandCounts;
  size_t start = 0;
  for (int c : counts) {
    StrokePolyline(points.data() + start, c, true, style, band, bandCounts);
    start += size_t(c);
  }
  if (!bandCounts.empty()) FillPolygons(painter, band.data(), bandCounts.data(), int(bandCounts.size()), kWinding);

  for (int r = 0; r < rows; ++r) {
    const uint32_t* in = clip.data() + size_t(r) * size_t(width);
    auto* to = reinterpret_cast<uint32_t*>(map.Top - int64_t(r) * map.Stride);
    const auto* from = reinterpret_cast<const uint32_t*>(apart.Top - int64_t(r) * apart.Stride);
    for (int c = 0; c < width; ++c)
      if (in[c]) to[c] = from[c];
  }
  return 1;
}

}  // namespace kst
