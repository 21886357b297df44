#include "objects/kst_mapplane.h"

#include <atomic>

#include "geodesy/kst_translate.h"

namespace kst {
namespace {

std::atomic<int (*)(TMap*, int, MetricMapPlane*)> gPlane{nullptr};

}  // namespace

MetricMapAccess InstallMetricMapAccess(const MetricMapAccess& access) {
  MetricMapAccess previous;
  previous.plane = gPlane.exchange(access.plane);
  return previous;
}

int GetMetricMapPlane(TMap* map, int sheet, MetricMapPlane* out) {
  auto fn = gPlane.load();
  if (!fn || !map || !out) return 0;
  *out = MetricMapPlane();
  return fn(map, sheet < 1 ? 1 : sheet, out);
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
