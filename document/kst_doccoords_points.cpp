// The document's own point conversions: single values and integer picture
// points, the datum steps between SK-42, PZ-90 and WGS 84, and the view
// region in each coordinate kind.
#include <algorithm>
#include <cmath>

#include "document/kst_doccoords.h"
#include "geodesy/kst_datum_zones.h"

namespace kst {
namespace {

// Converts points for one document, using its main map for map units, its paint control for
// picture points and its translator for geodetic steps. The translator is shared by the whole
// document and keeps an error state, so each step that reads that state clears it first.
// Conversions change the caller's values in place, and the kst-prefixed functions at the end add
// null checks before the same work.
TTranslate& Translator(TKestrum& doc) { return *doc.GetTranslate(); }

int32_t Truncated(double v) { return TruncatePicture(v); }

// Runs one translator step into (b, l, h); 0 when it reports an error.
template <class Step>
int TranslatorStep(TKestrum& doc, double& b, double& l, double* h, Step step) {
  TTranslate& t = Translator(doc);
  // Stands in for a missing height, so the step still has a number to read and a place to write;
  // the height it yields is then dropped.
  double zero = 0;
  double& height = h ? *h : zero;
  double b2 = b, l2 = l, h2 = height;
  // An error left by an earlier conversion would otherwise make this step look failed.
  t.Error(0);
  step(t, b, l, height, &b2, &l2, &h2);
  // The results are copied back before the error is looked at, so after a return of 0 the caller's
  // values may already have changed.
  b = b2, l = l2, height = h2;
  return t.Error() ? 0 : 1;
}

}  // namespace

// Either pointer may be null. The return value is the last coordinate converted: y when given,
// otherwise x, or 0 when both are null. With an origin of 1000 and 2 metres in a unit, 1500
// becomes (1500 - 1000) / 2 = 250.
double PlaneToMap(TKestrum& doc, double* x, double* y) {
  const TDocMap& map = doc.mainMap;
  double last = 0;
  if (x) last = *x = (*x - map.OriginX()) / map.MetersInUnit();
  if (y) last = *y = (*y - map.OriginY()) / map.MetersInUnit();
  return last;
}

double PictureToMapValue(TKestrum& doc, double& x, double& y) {
  PictureToMap(doc, x, y);
  return y;
}

void PlaneToPicture(TKestrum& doc, const DOUBLEPOINT& plane, POINT& picture) {
  doc.GetPaintControl().Plane2Picture(plane, picture);
}

void PlaneToPicture(TKestrum& doc, const DOUBLEPOINT& plane, DRAWPOINT& picture) {
  doc.GetPaintControl().Plane2Picture(plane, picture);
}

void MapToPicture(TKestrum& doc, DOUBLEPOINT& point, POINT* picture) {
  MapToPicture(doc, point.X, point.Y);
  if (picture) *picture = POINT{Truncated(point.X), Truncated(point.Y)};
}

// Takes the latitude in point.X and the longitude in point.Y. The work is done on x and y, so a
// failure leaves point and picture untouched.
int GeoToPicture(TKestrum& doc, DOUBLEPOINT& point, POINT* picture) {
  TTranslate& t = Translator(doc);
  double x = 0, y = 0;
  t.Error(0);
  t.BL2XY(point.X, point.Y, x, y);
  // A result that is not finite is refused even without a translator error, as it could not be
  // turned into integer picture coordinates.
  if (t.Error() || !std::isfinite(x) || !std::isfinite(y)) return 0;
  PlaneToPicture(doc, x, y);
  point = DOUBLEPOINT{x, y};
  if (picture) *picture = POINT{Truncated(x), Truncated(y)};
  return 1;
}

double Met2DisX(TKestrum& doc, double x) { return (x - doc.mainMap.OriginX()) / doc.mainMap.MetersInUnit(); }
double Met2DisY(TKestrum& doc, double y) { return (y - doc.mainMap.OriginY()) / doc.mainMap.MetersInUnit(); }
double Dis2MetX(TKestrum& doc, double x) { return x * doc.mainMap.MetersInUnit() + doc.mainMap.OriginX(); }
double Dis2MetY(TKestrum& doc, double y) { return y * doc.mainMap.MetersInUnit() + doc.mainMap.OriginY(); }

int Geo42ToGeoWgs84(double& b, double& l, double* h) {
  ApplyDatumModes(&b, &l, h, {1, 2});
  return 1;
}

int GeoWgs84ToGeo42(TKestrum& doc, double& b, double& l, double* h) {
  return TranslatorStep(doc, b, l, h, [](TTranslate& t, double B, double L, double H, double* b2, double* l2,
                                         double* h2) { t.BLWGS842BL42(B, L, H, b2, l2, h2); });
}

// Has no height to convert: TranslatorStep works from 0 and discards the height that comes out.
// The overload below needs no document and does update the height.
int GeoEp90ToGeo42(TKestrum& doc, double& b, double& l) {
  return TranslatorStep(doc, b, l, nullptr, [](TTranslate& t, double B, double L, double H, double* b2, double* l2,
                                               double* h2) { t.BLEC902BL42(B, L, H, b2, l2, h2); });
}

int GeoEp90ToGeo42(double& b, double& l, double& h) {
  ApplyDatumModes(&b, &l, &h, {4});
  return 1;
}

int Geo42ToGeoEp90(TKestrum& doc, double& b, double& l, double* h) {
  return TranslatorStep(doc, b, l, h, [](TTranslate& t, double B, double L, double H, double* b2, double* l2,
                                         double* h2) { t.BL422BLEC90(B, L, H, b2, l2, h2); });
}

int GetMapLimit(TKestrum& doc, DFRAME& frame, int kind) {
  if (kind != kKindGeo) return kind >= kKindMap && kind <= kKindPlane ? GetTotalBorder(doc, frame, kind) : 0;
  if (!doc.IsGeoSupported()) return 0;
  const DFRAME r = *doc.GetPaintControl().GetRegion();
  // The middle of the Y range gives two extra points on the edges of constant X. Latitude along
  // such an edge can peak between the corners, so the corners alone could give too small a frame.
  const double ym = (r.Y1 + r.Y2) / 2;
  const DOUBLEPOINT points[6] = {{r.X1, r.Y1}, {r.X2, r.Y1}, {r.X2, r.Y2}, {r.X1, r.Y2}, {r.X1, ym}, {r.X2, ym}};
  for (int i = 0; i < 6; ++i) {
    double b = points[i].X, l = points[i].Y;
    doc.XY2BL(b, l);
    // The first point seeds the frame, so nothing the caller left in it can widen the result. X1
    // and X2 hold latitudes, Y1 and Y2 longitudes.
    if (i == 0) frame = DFRAME{b, l, b, l};
    frame.X1 = std::min(frame.X1, b), frame.X2 = std::max(frame.X2, b);
    frame.Y1 = std::min(frame.Y1, l), frame.Y2 = std::max(frame.Y2, l);
  }
  return 1;
}

double kstPlaneToMap(TKestrum* doc, double* x, double* y) { return doc ? PlaneToMap(*doc, x, y) : 0; }

void kstPictureToPlane(TKestrum* doc, double* x, double* y) {
  if (doc && x && y) PictureToPlane(*doc, *x, *y);
}

void kstPictureToMap(TKestrum* doc, double* x, double* y) {
  if (doc && x && y) PictureToMap(*doc, *x, *y);
}

int kstGeoToPicture(TKestrum* doc, DOUBLEPOINT* point, POINT* picture) {
  return doc && point ? GeoToPicture(*doc, *point, picture) : 0;
}

}  // namespace kst
