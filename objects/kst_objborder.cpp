// Object frames from the metric and the drawn sign.
#include "objects/kst_objborder.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "foundation/kst_font_table.h"
#include "geodesy/kst_translate.h"
#include "objects/kst_dataedit.h"
#include "objects/kst_mapplane.h"
#include "objects/kst_objmap.h"
#include "classifier/kst_rsc_signs.h"
#include "vectormap/kst_map.h"

namespace kst {

namespace {

std::mutex gLock;
SignBorderAccess gAccess;

// Hands out a copy, so the services are called without the lock held and one computation keeps the
// same table even if another is installed meanwhile.
SignBorderAccess Current() {
  std::lock_guard<std::mutex> lock(gLock);
  return gAccess;
}

// Points of one border computation at most: larger objects are bounded by
// their first points and, through the stored frame, by the rest.
constexpr int kPointLimit = 1 << 20;
constexpr int kSubjectLimit = 1 << 16;

// NaN becomes 0, and other values are held within plus or minus 2147483647 because converting an
// out-of-range double to an integer is undefined.
int32_t Clamp32(double v) { return v == v ? static_cast<int32_t>(std::clamp(v, -2147483647.0, 2147483647.0)) : 0; }

// Extends frame by every point of every part.
void PointsExtent(const std::vector<DRAWPOINT>& points, FRAME* frame) {
  for (const DRAWPOINT& p : points) {
    frame->X1 = std::min(frame->X1, p.X);
    frame->X2 = std::max(frame->X2, p.X);
    frame->Y1 = std::min(frame->Y1, p.Y);
    frame->Y2 = std::max(frame->Y2, p.Y);
  }
}

}  // namespace

SignBorderAccess InstallSignBorderAccess(const SignBorderAccess& access) {
  std::lock_guard<std::mutex> lock(gLock);
  SignBorderAccess previous = gAccess;
  gAccess = access;
  return previous;
}

// Works in offsets from the first point: the points go to the sign service as drawing coordinates,
// the frame it answers is turned back into map axes, and the margin is added. The head is written
// only at the end, so the early returns leave it as it was.
int BuildObjectBorder(TMap* map, int sheet, FVSPR* head, const LONGMETRIC* metric, const SEMANTIC* semantics,
                      const IMGDRAW* graphics) {
  if (!map || !head || !metric) return 0;
  const SignBorderAccess access = Current();
  const int precision = objmap::Precision(map);
  const bool metres = precision == 2 || precision == 4;
  MetricMapPlane plane{};
  GetMetricMapPlane(map, sheet, &plane);
  const double scale = map->Scale();
  const int device = map->GetStorage() ? map->GetStorage()->DeviceCapability() : 1;
  // The pixel tolerance and the margin added around the sign.
  const double pixels = HorPixelInMeter > 0 ? HorPixelInMeter : 3000;
  // For metres at scale 100000 and 3000 pixels per metre, c is 1600000 / 3000 + 1, about 534.3,
  // and the margin is 267. The margin never falls below 1.
  const double c = metres ? scale * 16 / pixels + 1 : scale * 5 / 1000 / (plane.Unit > 0 ? plane.Unit : 1);
  const double margin = c < 2 ? 1 : std::floor(c / 2);
  if (!semantics) {
    StoredRecord stored = objmap::Semantics(map, head, sheet);
    semantics = reinterpret_cast<const SEMANTIC*>(stored.Address);
  }
  // Smoothed metrics are bounded along their spline.
  void* work = nullptr;
  // A metric with both flags is treated as a spline (mode 2), not as an envelope (mode 4).
  const int splineMode = metric->Flags & kMetricSpline ? 2 : metric->Flags & kMetricEnvelope ? 4 : 0;
  if (precision != 4 && splineMode && access.buildSpline) {
    // The returned spline lives in work, so work may be freed only after the last use of the
    // metric. If no spline is built, the stored metric stays in use.
    if (const LONGMETRIC* spline = access.buildSpline(map, sheet, head, metric, splineMode, &work)) metric = spline;
  }
  const int local = head->Local & 0xF;
  const bool titles = local == 3 || local == 5;
  TDataEdit edit;
  edit.SetBuffer(const_cast<char*>(reinterpret_cast<const char*>(metric)), int(std::min<uint32_t>(metric->Length, kMetricLimit)),
                 titles ? 1 : 0);
  // The editor is detached first, since its buffer may be the spline about to be freed. Every
  // return below this point has to call it.
  auto freeWork = [&] {
    edit.SetBuffer(static_cast<char*>(nullptr), 0, 0);
    if (work && access.freeSpline) access.freeSpline(work);
  };
  if (edit.SubjectPointCount(0) < 1 || !edit.FirstPointSubject(0)) {
    freeWork();
    return 0;
  }
  double x0 = edit.XDouble(), y0 = edit.YDouble();
  // Precision 4 coordinates are converted before any differences are taken, here and for each
  // later point, so that all offsets are in the same plane units.
  if (precision == 4 && plane.Translate) plane.Translate->BL2XY(x0, y0, x0, y0);
  double x1 = x0, y1 = y0, x2 = x0, y2 = y0;

  // Points relative to the first one: x to the east, y to the south.
  std::vector<DRAWPOINT> points;
  std::vector<int32_t> counts;
  std::vector<char*> texts;
  const int subjects = std::min(edit.SubjectCount() + 1, kSubjectLimit);
  for (int n = 0; n < subjects; ++n) {
    const int have = edit.SubjectPointCount(n);
    // The point limit is one budget shared by all subobjects, and the loop ends when it is used up
    // or a subobject has no points.
    const int take = std::min(have, kPointLimit - static_cast<int>(points.size()));
    if (take <= 0) break;
    int added = 0;
    for (int k = 1; k <= take && edit.GoPointSubject(k, n); ++k, ++added) {
      double x = edit.XDouble(), y = edit.YDouble();
      if (precision == 4 && plane.Translate) plane.Translate->BL2XY(x, y, x, y);
      // Swaps the axes and flips the vertical: with the first point at (1000, 500), a point at
      // (1200, 530) becomes (30, -200).
      points.push_back(DRAWPOINT{Clamp32(y - y0), Clamp32(x0 - x)});
    }
    // Stores the number really added, which is below take if the editor stops early, so the counts
    // add up to the size of points.
    counts.push_back(added);
    static char empty[2] = {0, 0};
    char* text = titles ? edit.TextAddress(n) : nullptr;
    // The text starts after its leading byte. A subobject without text gets two zero bytes, an
    // empty string in either text form, which keeps texts in step with counts.
    texts.push_back(text ? text + 1 : empty);
  }
  // The zero frame is the first point itself, so the result contains it even if nothing widens the
  // frame.
  FRAME border{0, 0, 0, 0};
  bool framed = false;
  if (!points.empty()) {
    POLYDATAEX data{};
    data.Points = points.data();
    data.PolyCounts = counts.data();
    data.Texts = titles ? texts.data() : nullptr;
    data.Semantic = const_cast<SEMANTIC*>(semantics);
    data.Count = static_cast<int32_t>(counts.size());
    data.IsMetric = 1;
    data.Flags = static_cast<uint8_t>(titles ? POLYDATA_TEXTLENGTH | (edit.IsUnicodeText() ? POLYDATA_UNICODE : 0) : 0);
    data.ShowScale = scale;
    TMapRsc* rsc = objmap::Resource(map);
    data.MapRsc = rsc;
    data.Height = -111111.0f;
    IMGCONTEXT context{};
    context.Length = sizeof context;
    context.Kind = 1;
    context.Scale = 1;
    context.HorFactor = context.VerFactor = (metres ? scale : double(device)) / 1000000.0;
    context.TurnCos = 1;
    context.ViewScale = scale;
    if (access.prepareBorder) {
      // The sign is chosen in order: the classifier's screen parameters for the code, then the
      // object's own graphics (function 147), then function 128 without parameters.
      const int code = head->Code;
      const char* screen = rsc && rsc->IsActive() && code ? rsc->GetPar(code) : nullptr;
      if (screen)
        framed = access.prepareBorder(&data, rsc->GetObjFunction(code), screen, &context, &border) != 0;
      else if (graphics)
        framed = access.prepareBorder(&data, 147, reinterpret_cast<const char*>(graphics), &context, &border) != 0;
      else
        framed = access.prepareBorder(&data, 128, nullptr, &context, &border) != 0;
      const char* print = rsc && rsc->IsActive() && code ? rsc->GetTabPrn(code) : nullptr;
      // The printed sign may reach further than the screen one, so it widens the same frame. Its
      // function number is in the VIEPAR head and its parameters follow that head.
      if (framed && print) {
        const VIEPAR* h = reinterpret_cast<const VIEPAR*>(print);
        access.prepareBorder(&data, h->Number, print + sizeof(VIEPAR), &context, &border);
      }
    }
    // A sign whose border cannot be had is bounded by its points.
    if (!framed) PointsExtent(points, &border);
  }
  // The border's left, top, right and bottom are X1, Y1, X2, Y2.
  x1 = std::min(x1, x0 - border.Y2 - margin);
  y1 = std::min(y1, y0 + border.X1 - margin);
  x2 = std::max(x2, x0 - border.Y1 + margin);
  y2 = std::max(y2, y0 + border.X2 + margin);
  // Rounding outward keeps the frame from cutting the sign. In the example above, a border of X 0
  // to 30 and Y -200 to 0 with margin 1 gives 999, 499 to 1201, 531.
  head->X1 = Clamp32(std::floor(x1));
  head->Y1 = Clamp32(std::floor(y1));
  head->X2 = Clamp32(std::ceil(x2));
  head->Y2 = Clamp32(std::ceil(y2));
  freeWork();
  return 1;
}

}  // namespace kst
