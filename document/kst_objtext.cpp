#include "document/kst_objtext.h"

#include "document/kst_doccoords.h"
#include "document/kst_doclist.h"
#include "platform/kst_gdi.h"
#include "render/kst_paint_text.h"
#include "vectormap/kst_map.h"

namespace kst {

int DocumentTextBorder(TKestrum& doc, HDC dc, const RECT* rect, TObjectInfo& info, DRAWBOX& box) {
  const RECT whole{0, 0, 1000000, 1000000};
  return PaintTextBorder(doc.GetPaintControl(), dc, rect ? *rect : whole, info, box);
}

namespace {

// Converts every point of the target from picture pixels relative to the
// anchor into plane metres.
int PlaceContour(TKestrum& doc, const DOUBLEPOINT& anchor, TObjectInfo& target) {
  TDataEdit& metric = target.Metric();
  if (!metric.Metric()) return 0;
  for (int n = 0; n <= metric.SubjectCount(); ++n) {
    int count = metric.SubjectPointCount(n);
    for (int k = 1; k <= count; ++k) {
      DOUBLEPOINT p{};
      if (!target.GetPlanePoint(p, k, n)) return 0;
      double x = p.X + anchor.X, y = p.Y + anchor.Y;
      PictureToPlane(doc, x, y);
      if (!target.UpdatePointPlane(x, y, k, n)) return 0;
    }
  }
  return 1;
}

}  // namespace

int TextContour(TObjectInfo& info, TObjectInfo& target) {
  TKestrum* doc = info.Map() ? Doc(info.Map()->GetParent()) : nullptr;
  DOUBLEPOINT anchor{};
  if (!doc || !info.GetPlanePoint(anchor, 1, 0)) return 0;
  HDC dc = CreateCompatibleDC(0);
  if (!dc) return 0;
  PlaneToPicture(*doc, anchor.X, anchor.Y);
  int r = PaintTextContour(doc->GetPaintControl(), dc, info, target) && PlaceContour(*doc, anchor, target) ? 1 : 0;
  DeleteDC(dc);
  return r;
}

}  // namespace kst
