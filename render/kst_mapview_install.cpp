// The vector map's getters that the draw place and the metric conversion
// read, for the render seams.
#include "geometry/kst_spline.h"
#include "render/kst_map_place.h"
#include "render/kst_paint_seams.h"
#include "render/kst_render_seams.h"
#include "vectormap/kst_map.h"

namespace kst {

void InstallVectorMapViews() {
  MapViewAccess a;
  a.getListOrigin = [](TMap& map, int sheet, double& x, double& y) {
    const SHEETDESC* d = map.GetListDesc(sheet);
    if (!d) return 0;
    x = d->OriginX;
    y = d->OriginY;
    return 1;
  };
  a.getMetInDis = [](TMap& map) { return map.GetMetInDis(); };
  a.getMapOrigin = [](TMap& map, double& x, double& y) {
    x = map.GetMapX();
    y = map.GetMapY();
  };
  a.getStorageZero = [](TMap& map, double& x, double& y) {
    const TMapStorage* s = map.GetStorage();
    if (!s) return 0;
    x = s->ZeroX();
    y = s->ZeroY();
    return 1;
  };
  a.needTranslate = [](TMap& map, TMapPlace& place) { return map.NeedTranslate(*place.GetTranslate()); };
  a.getTranslate = [](TMap& map) { return map.GetTranslate(); };
  InstallMapViewAccess(a);
  // The metric conversion asks whether the map stores geodetic radians, and
  // draws spline objects smoothed by the spline builder (one per drawing
  // thread, its result kept until the next call). A map that stores
  // geodetic radians is smoothed in its plane: the metric is loaded as
  // plane metres first, and the result is drawn as plane metres.
  MapMetricAccess metrics = MapMetrics();
  metrics.isRealGeo = [](TMap& map) { return map.IsRealGeo(); };
  metrics.buildSpline = [](TMap& map, int sheet, const FVSPR&, const LONGMETRIC& metric, int mode, bool realGeo,
                           bool* plane) -> const LONGMETRIC* {
    if (plane) *plane = false;
    thread_local TSpline spline;
    TDataEdit edit;
    if (!(realGeo ? edit.LoadDataPlane(&metric, 0, &map, sheet) : edit.Load(&metric, 0))) return nullptr;
    const LONGMETRIC* result = BuildDisplaySpline(spline, edit, mode);
    if (result && plane) *plane = realGeo;
    return result;
  };
  InstallMapMetricAccess(metrics);
}

}  // namespace kst
