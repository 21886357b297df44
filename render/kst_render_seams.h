// Services that the view and rendering classes take from subsystems that
// are built later: the vector map's getters read when a sheet is placed on
// the view, and the document's tiled web layer that snaps scales. Each is a
// table of function pointers that the owning subsystem installs once (at
// the library's start); installing again replaces the whole table and
// an empty table restores the defaults. Until a table is installed, the
// functions behind it give their failure result, as each declaration says.
#ifndef KST_RENDER_SEAMS_H
#define KST_RENDER_SEAMS_H

#include "kstdefs.h"

namespace kst {

class TMap;
class TMapPlace;
class TTranslate;

// The vector map (TMap) as the draw place reads it. Every member takes a
// map that exists.
struct MapViewAccess {
  // The sheet's origin in stored units from its descriptor
  // (TMap::GetListDesc): 1 with the origin, 0 when the sheet has no
  // descriptor (bad number, no storage).
  int (*getListOrigin)(TMap& map, int sheet, double& x, double& y) = nullptr;
  // Metres per stored unit (TMap::GetMetInDis).
  double (*getMetInDis)(TMap& map) = nullptr;
  // The map's origin in plane metres (TMap::GetMapX, TMap::GetMapY).
  void (*getMapOrigin)(TMap& map, double& x, double& y) = nullptr;
  // The storage's zero point in plane metres (TMapStorage::ZeroX, ZeroY):
  // 1, or 0 (and the point left alone) when the map has no storage.
  int (*getStorageZero)(TMap& map, double& x, double& y) = nullptr;
  // Non-zero when the map's projection differs from the view's
  // (TMap::NeedTranslate).
  int (*needTranslate)(TMap& map, TMapPlace& place) = nullptr;
  // The map's transformer (TMap::GetTranslate); never null for a map.
  TTranslate* (*getTranslate)(TMap& map) = nullptr;
};
void InstallMapViewAccess(const MapViewAccess& access);
const MapViewAccess& MapViews();
// True when every member of the map table is installed.
bool MapViewsInstalled();
// Installs the vector map's own getters into the map table and the map's
// geodetic test into MapMetricAccess; part of InstallRenderServices.
void InstallVectorMapViews();

// The document's web layers as the scale rounding reads them.
struct WebScaleAccess {
  // When the document has a tiled web layer (the first web layer whose
  // client reports type 1, TMapControl::GetWMSType), stores the scale that
  // layer snaps the given scale to (TMapControl::GetWMSScale) and gives 1;
  // else 0. The handle is not 0 but may be no document (then 0).
  int (*tiledWebScale)(HMAP document, double scale, double& snapped) = nullptr;
};
void InstallWebScaleAccess(const WebScaleAccess& access);
const WebScaleAccess& WebScales();

}  // namespace kst

#endif
