// The vector map's getters that the draw place and the metric conversion
// read, for the render seams.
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
  // The metric conversion asks whether the map stores geodetic radians; the
  // smoothing member stays as installed.
  MapMetricAccess metrics = MapMetrics();
  metrics.isRealGeo = [](TMap& map) { return map.IsRealGeo(); };
  InstallMapMetricAccess(metrics);
}

}  // namespace kst
