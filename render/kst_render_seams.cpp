/*
 * Keeps two process-wide function tables, copied whole on installation and read by reference
 * without a lock, so install them before other threads read.
 */
#include "render/kst_render_seams.h"

namespace kst {
namespace {

MapViewAccess gMapViews;
WebScaleAccess gWebScales;

}  // namespace

void InstallMapViewAccess(const MapViewAccess& access) { gMapViews = access; }
const MapViewAccess& MapViews() { return gMapViews; }
bool MapViewsInstalled() {
  const MapViewAccess& m = gMapViews;
  // A single null pointer makes the table count as not installed.
  return m.getListOrigin && m.getMetInDis && m.getMapOrigin && m.getStorageZero && m.needTranslate &&
         m.getTranslate;
}

void InstallWebScaleAccess(const WebScaleAccess& access) { gWebScales = access; }
const WebScaleAccess& WebScales() { return gWebScales; }

}  // namespace kst
