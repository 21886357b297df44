/*
 * Passes a sheet's metric facts and a few TTranslate calls through free functions, so that callers
 * handle the transformer only by pointer. What New returns belongs to the caller until Delete.
 */
#include "objects/kst_mapplane.h"

#include "geodesy/kst_translate.h"
#include "vectormap/kst_map.h"

namespace kst {

int GetMetricMapPlane(TMap* map, int sheet, MetricMapPlane* out) {
  // The output is untouched when a pointer is null; otherwise it is reset before the map is asked,
  // so no earlier values remain.
  if (!map || !out) return 0;
  *out = MetricMapPlane();
  return map->MetricPlane(sheet < 1 ? 1 : sheet, out);
}

namespace metricgeo {

TTranslate* New() { return new TTranslate(); }
void Delete(TTranslate* t) { delete t; }
void XY2BL(TTranslate* t, double x, double y, double& b, double& l) { t->XY2BL(x, y, b, l); }
void BL2XY(TTranslate* t, double b, double l, double& x, double& y) { t->BL2XY(b, l, x, y); }

int SetTopo(TTranslate* t, double L, TTranslate* from) {
  if (!from) return t->SetTopoTranslate(L, 0, nullptr);
  ELLIPSOIDPARAM e{};
  from->GetEllipsoidParam(e);
  return t->SetTopoTranslate(L, from->GetEllipsoid(), &e);
}

int SetLatLon(TTranslate* t, TTranslate* from) {
  ELLIPSOIDPARAM e{};
  from->GetEllipsoidParam(e);
  return t->SetLatLonTranslate(from->GetEllipsoid(), &e);
}

double AxisMeridian(TTranslate* t) { return t->GetAxisMeridian(); }

}  // namespace metricgeo
}  // namespace kst
