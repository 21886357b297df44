// The document's region and display projection, and the order in which it
// paints its layers, user maps and main map.
#include <algorithm>

#include "document/kst_mapcontrol.h"
#include "document/kst_site.h"
#include "foundation/kst_font_table.h"
#include "matrix/kst_mtl.h"
#include "matrix/kst_mtlchain.h"
#include "matrix/kst_tinchain.h"
#include "raster/kst_rmf.h"
#include "raster/kst_ttif.h"
#include "render/kst_layer_paint.h"
#include "server/web/kst_wmschain.h"

namespace kst {
namespace {

// The lower bound of a scale range below 2 counts as 0.
bool InScaleRange(uint32_t low, uint32_t high, int scale) {
  const double s = scale;
  return (low < 2 ? 0.0 : double(low)) <= s && s <= double(high);
}

// Holds the view's paint lock for a scope.
class PaintLock {
 public:
  explicit PaintLock(TMapMetric& view) : view_(view) { view_.ClassLock(); }
  ~PaintLock() { view_.ClassUnLock(); }
  PaintLock(const PaintLock&) = delete;
  PaintLock& operator=(const PaintLock&) = delete;

 private:
  TMapMetric& view_;
};

// The first item of a layer- or point-matrix chain whose matrix is open.
const MTLCHAIN* FirstOpenMatrix(const MTLCHAIN* item, int count) {
  for (int i = 1; item && i <= count; ++i, item = item->Next)
    if (item->Number && MtlChainMatrix(*item)) return item;
  return nullptr;
}

// A layer or point matrix with heights: its layer header describes them.
bool HasHeightDescription(TMtl& mtl) { return mtl.LayerHeader() && mtl.HeightSizeBytes() > 0; }

// A container file is usable when it is awake or open.
bool Usable(TRmf& rmf) { return !rmf.IsRmfSleep() || rmf.IsActive(); }

// A frame of a height matrix, raster or quality matrix in the view's plane:
// a usable file in another system has its frame converted (corners and
// edge midpoints, their bounding box).
DFRAME FileFrameInView(TPaintControl& paint, TRmf* rmf, const DFRAME& frame) {
  DFRAME out = frame;
  if (rmf && Usable(*rmf) && rmf->CheckNeedTranslate(paint.GetTranslate()))
    paint.TranslateFrameFromMap(out, *rmf->GetTranslate());
  return out;
}

// A raster read from its TIFF companion has the TIFF's paint frame in the
// view's plane, as the TIFF paints itself reprojected; false for others.
bool TiffPaintFrame(TPaintControl& paint, TRmf* rmf, DFRAME& frame) {
  TTif* tif = rmf ? rmf->GetTif() : nullptr;
  if (!tif || !tif->IsActive()) return false;
  return tif->GetPaintFrame(paint.IsGeoSupported() ? paint.GetTranslate() : nullptr, &frame) != 0;
}

// A raster's frame in elements: its frame in the view's plane divided by
// the element sizes.
void SetElementFrame(RMFCHAIN& item, const DFRAME& f) {
  if (item.ElementX > 0 && item.ElementY > 0)
    item.FrameElements = DFRAME{f.X1 / item.ElementX, f.Y1 / item.ElementY, f.X2 / item.ElementX, f.Y2 / item.ElementY};
}

// A user map's frame in the view's plane. The document's own view first
// has the map check its need of reprojection; a map in another system
// than the view's has its frame converted as its display converts it.
DFRAME SiteFrameInView(TPaintControl& paint, bool ownView, TDocMap& site) {
  TMap& map = site.Map();
  DFRAME frame = site.MetreFrame();
  if (ownView) map.CheckNeedTranslate();
  if (frame.X1 != frame.X2 && frame.Y1 != frame.Y2 && map.IsGeo() && map.NeedTranslate(*paint.GetTranslate()))
    paint.TranslateFrameFromMap(frame, *map.GetTranslate());
  return frame;
}

}  // namespace

bool TMapControl::RegionSource(TPaintControl& paint, DFRAME& frame, int& scale) {
  if (mainMap.IsOpen()) {
    const MAPREGISTEREX& reg = mainMap.Register();
    scale = mainMap.Scale();
    frame = mainMap.MetreFrame();
    if (frame.Y1 == 0 && frame.Y2 == 0 && mainMap.IsGeo() && reg.AxisMeridian != 0) {
      // An empty map: a band on its axis meridian from the equator, sized by
      // its scale.
      double x = 0, y = reg.AxisMeridian;
      mainMap.GetTranslate().BL2XY(x, y);
      double d = std::min(600000.0, scale / 40.0);
      if (!(d > 0)) d = 1;
      frame = DFRAME{x, y - d, x + 2 * d, y + d};
    }
    if (!paint.IsSetUserTranslate()) {
      MAPREGISTEREX r = reg;
      DATUMPARAM datum = *mainMap.Datum();
      ELLIPSOIDPARAM ellipsoid = *mainMap.Ellipsoid();
      LOCALTRANSFORM local = mainMap.GetStorage()->GetLocalTransformationParm();
      paint.InitDocProjection(&r, &datum, &ellipsoid, mainMap.GetStorage()->GetLocalTransformationType(), &local,
                              mainMap.IsGeo());
    } else if (&paint == &paintControl && mainMap.IsGeo() && paint.IsGeoSupported() &&
               mainMap.GetTranslate().CompareProjection(*paint.GetTranslate())) {
      paint.TranslateFrameFromMap(frame, mainMap.GetTranslate());
    }
    return true;
  }
  // Height matrices, surfaces, rasters, user maps, quality matrices and web
  // layers follow the main map as region sources, the first item with a
  // file of each chain, its frame in the view's plane; a raster read from a
  // TIFF gives the TIFF's paint frame and its frame in elements at once.
  auto firstOf = [&](const CHAININFO& chain) {
    RMFCHAIN* item = chain.Chain;
    for (int i = 1; item && i <= chain.Count; ++i, item = item->Next) {
      if (!item->GetRmf()) continue;
      if (&chain == &rstChain && TiffPaintFrame(paint, item->GetRmf(), frame)) {
        SetElementFrame(*item, frame);
      } else {
        frame = FileFrameInView(paint, item->GetRmf(), item->FrameMeters);
      }
      scale = item->Scale >= 1 && item->Scale < 2147483647.0 ? int(item->Scale) : 1;
      return true;
    }
    return false;
  };
  if (firstOf(mtrChain)) return true;
  // Layer matrices, then point matrices: their frames are in the document's
  // system as they stand.
  for (const auto& [first, count] : {std::pair{mtlChain, mtlCount}, std::pair{mtdChain, mtdCount}}) {
    const MTLCHAIN* item = FirstOpenMatrix(first, count);
    if (!item) continue;
    frame = item->FrameMeters;
    scale = item->Scale >= 1 && item->Scale < 2147483647.0 ? int(item->Scale) : 1;
    return true;
  }
  if (tinChain && tinCount > 0) {
    frame = DFRAME{tinChain->X1, tinChain->Y1, tinChain->X2, tinChain->Y2};
    // A model has no scale of its own but the one its register may give.
    const double s = tinChain->Tin.ModelRegister()->Scale;
    if (s >= 1 && s < 2147483647.0) scale = int(s);
    return true;
  }
  if (firstOf(rstChain)) return true;
  // The first user map: its scale and frame, in the view's plane.
  if (GetSiteCount() > 0) {
    TDocMap& site = siteList.Chain(1)->map;
    scale = site.Map().Scale();
    frame = SiteFrameInView(paint, &paint == &paintControl, site);
    return true;
  }
  if (firstOf(mtqChain)) return true;
  // The first web layer: its extent in the view's plane; it has no scale of
  // its own, so the region takes the default base scale of web layers.
  if (wmsChain && wmsCount > 0 && GetWMSPlaneFrame(wmsChain, frame, paint)) {
    scale = 500000;
    // A view without a show scale takes the tile scale the first tiled
    // layer has for the base scale.
    if (paint.GetShowScale() == 0) {
      WMSCHAIN* layer = wmsChain;
      for (int i = 1; layer && i <= wmsCount; ++i, layer = layer->next) {
        if (layer->GetType() != 1) continue;
        const double shown = layer->GetScale(500000);
        if (shown >= 1 && shown < 2147483647.0) paint.SetShowScale(int(shown));
        break;
      }
    }
    return true;
  }
  return false;
}

void TMapControl::WidenRegionByLayers(TPaintControl& paint) {
  // Every raster widens the region by its frame in the view's plane (a
  // TIFF's paint frame, or its own frame converted), its shown frame, and
  // gets its frame in elements from it.
  RMFCHAIN* item = rstChain.Chain;
  for (int i = 1; item && i <= rstChain.Count; ++i, item = item->Next) {
    if (!item->GetRmf()) continue;
    DFRAME shown{};
    if (!TiffPaintFrame(paint, item->GetRmf(), shown))
      shown = FileFrameInView(paint, item->GetRmf(), item->FrameMeters);
    item->FrameDocMeters = shown;
    paint.UpdateRegion(&item->FrameDocMeters);
    SetElementFrame(*item, shown);
  }
  // Height matrices, then quality matrices: the scale ratio, the shown
  // frame and the frame in elements (rows along X, columns along Y).
  const double regionScale = paint.GetMapScale();
  for (CHAININFO* chain : {&mtrChain, &mtqChain}) {
    item = chain->Chain;
    for (int i = 1; item && i <= chain->Count; ++i, item = item->Next) {
      TRmf* rmf = item->GetRmf();
      if (!rmf) continue;
      item->FrameDocMeters = FileFrameInView(paint, rmf, item->FrameMeters);
      if (item->ElementX > 0 && item->ElementY > 0) {
        item->ScaleRatio = regionScale / item->ElementX;
        const double x = item->FrameDocMeters.X1 / item->ElementX, y = item->FrameDocMeters.Y1 / item->ElementY;
        item->FrameElements = DFRAME{x, y, x + rmf->Height(), y + rmf->Width()};
      }
      paint.UpdateRegion(&item->FrameDocMeters);
    }
  }
  // Layer matrices, then point matrices, up to the first item without an
  // open matrix: the scale ratio and the frame in elements (rows along X,
  // columns along Y); the region is widened by the item's frame.
  for (const auto& [first, count] : {std::pair{mtlChain, mtlCount}, std::pair{mtdChain, mtdCount}}) {
    MTLCHAIN* layer = first;
    for (int i = 1; layer && i <= count; ++i, layer = layer->Next) {
      TMtl* mtl = layer->Number ? MtlChainMatrix(*layer) : nullptr;
      if (!mtl) break;
      if (layer->ElementX > 0 && layer->ElementY > 0) {
        layer->ScaleRatio = regionScale / layer->ElementX;
        const double x = layer->FrameMeters.X1 / layer->ElementX, y = layer->FrameMeters.Y1 / layer->ElementY;
        layer->FrameElements = DFRAME{x, y, x + mtl->Height(), y + mtl->Width()};
      }
      paint.UpdateRegion(&layer->FrameMeters);
    }
  }
  // Surfaces: the shown frame is the model's; only a real frame widens.
  TINCHAIN* tin = tinChain;
  for (int i = 1; tin && i <= tinCount; ++i, tin = tin->Next) {
    tin->PaintFrame = DFRAME{tin->X1, tin->Y1, tin->X2, tin->Y2};
    if (tin->X1 < tin->X2 && tin->Y1 < tin->Y2) paint.UpdateRegion(&tin->PaintFrame);
  }
  // Web layers: in a cylindrical display projection (kinds 1 and 17) each
  // widens the region by a band 1500 km either side of the equator on the
  // axis meridian and 100 km past its ends in X; otherwise by its frame.
  TTranslate& view = *paint.GetTranslate();
  const int kind = view.GetProjection();
  WMSCHAIN* layer = wmsChain;
  for (int i = 1; layer && i <= wmsCount; ++i, layer = layer->next) {
    DFRAME band{};
    if (kind == 1 || kind == 17) {
      double x = 0, y = view.GetAxisMeridian();
      view.BL2XY(x, y);
      const DFRAME* region = paint.GetRegion();
      band = DFRAME{region->X1 - 100000, y - 1500000, region->X2 + 100000, y + 1500000};
    } else if (!GetWMSPlaneFrame(layer, band, paint)) {
      continue;
    }
    paint.UpdateRegion(&band);
  }
  // User maps with a frame widen the region by it, in the view's plane.
  for (int n = 1; n <= GetSiteCount(); ++n) {
    const DFRAME frame = SiteFrameInView(paint, &paint == &paintControl, siteList.Chain(n)->map);
    if (frame.X1 != frame.X2 && frame.Y1 != frame.Y2) paint.UpdateRegion(&frame);
  }
}

void TMapControl::TakeLayerProjection(TPaintControl& paint) {
  // The first of these chains that has an item decides, even when its file
  // then gives nothing: height matrices, rasters and quality matrices whose
  // file is usable, then layer and point matrices, then user maps, then web
  // layers.
  MAPREGISTEREX reg{};
  DATUMPARAM datum{};
  ELLIPSOIDPARAM ellipsoid{};
  LOCALTRANSFORM local{};
  int kind = 0;
  int geo = 0;
  LOCALTRANSFORM* localParm = &local;
  const CHAININFO* source = mtrChain.Count > 0   ? &mtrChain
                            : rstChain.Count > 0 ? &rstChain
                            : mtqChain.Count > 0 ? &mtqChain
                                                 : nullptr;
  if (source) {
    TRmf* rmf = source->Chain ? source->Chain->GetRmf() : nullptr;
    if (!rmf || !rmf->IsActive()) return;
    if (!rmf->GetRegister(&reg, &datum, &ellipsoid, &kind, &local)) return;
    geo = rmf->IsGeo();
  } else if (mtlCount > 0 || mtdCount > 0) {
    // A layer or point matrix is taken as it is; without its file the
    // search ends.
    const MTLCHAIN* item = mtlCount > 0 ? mtlChain : mtdChain;
    TMtl* mtl = item && item->Number ? MtlChainMatrix(*item) : nullptr;
    if (!mtl || !mtl->GetRegister(&reg, &datum, &ellipsoid, &kind, &local)) return;
    geo = mtl->IsGeo();
  } else if (GetSiteCount() > 0) {
    // The first user map: its storage's system with its local
    // transformation, or the map's own system without a storage.
    TMap& map = siteList.Chain(1)->map.Map();
    if (const TMapStorage* storage = map.GetStorage()) {
      reg = storage->GetRealMapRegister();
      datum = storage->GetRealMapDatum();
      ellipsoid = storage->GetRealEllipsoidParameters();
      kind = storage->GetLocalTransformationType();
      local = storage->GetLocalTransformationParm();
    } else {
      reg = *map.GetMapRegister();
      datum = *map.GetMapDatum();
      ellipsoid = *map.GetEllipsoidParameters();
      localParm = nullptr;
    }
    geo = map.IsGeo();
  } else if (wmsChain && wmsCount > 0) {
    // A web layer's system has no local transformation.
    if (!wmsChain->GetTranslate()->GetProjection(&reg, &datum, &ellipsoid)) return;
    localParm = nullptr;
    geo = 1;
  } else {
    return;
  }
  reg.Length = int32_t(sizeof reg);
  mainMap.Map().MapRegister(&reg, &datum, &ellipsoid, kind, localParm);
  if (!paint.IsSetUserTranslate()) paint.InitDocProjection(&reg, &datum, &ellipsoid, kind, localParm, geo);
}

void TMapControl::SetRegion(TPaintControl& paint) {
  if (closing) return;
  PaintLock lock(paint);
  paint.InitRegion(nullptr, 1);
  double h = HorPixelInMeter, v = VerPixelInMeter;
  paint.SetPixel(h, v);
  // Without an open main map the display projection comes from the first
  // layer or user map of the document.
  if (!mainMap.IsOpen()) TakeLayerProjection(paint);
  DFRAME frame{0, 0, 0, 0};
  int scale = 2000;
  if (!RegionSource(paint, frame, scale)) {
    frame = DFRAME{0, 0, 0, 0};
    scale = 2000;
  }
  if (scale < 1) scale = 1;
  paint.InitRegion(&frame, scale);
  if (paint.GetShowScale() == 0) paint.SetShowScale(paint.GetMapScale());
  WidenRegionByLayers(paint);
  double margin = paint.GetMapScale() / 100.0;
  paint.EnlargeRegion(&margin);
}

void TMapControl::SetDiapasonRelief() {
  if (!userDiapason) {
    heightMin = 999999999.0;
    heightMax = -999999999.0;
  }
  // Height matrices, layer matrices, point matrices and surfaces widen the
  // range from their chains: height matrices first.
  RMFCHAIN* matrix = mtrChain.Chain;
  for (int i = 1; !userDiapason && matrix && i <= mtrChain.Count; ++i, matrix = matrix->Next) {
    if (!matrix->GetRmf()) continue;
    heightMin = std::min(heightMin, matrix->MinHeightValue());
    heightMax = std::max(heightMax, matrix->MaxHeightValue());
  }
  minBotLevelHeight = 2147483647.0;
  maxSummaryPower = 0;
  maxLayerCount = 0;
  // Layer matrices (up to the first without an open matrix) widen the range
  // by their heights when they describe heights, and give the lowest bottom
  // level, the largest thickness and layer count; point matrices widen the
  // range only.
  MTLCHAIN* item = mtlChain;
  for (int i = 1; item && i <= mtlCount; ++i, item = item->Next) {
    TMtl* mtl = item->Number ? MtlChainMatrix(*item) : nullptr;
    if (!mtl) break;
    if (!userDiapason && HasHeightDescription(*mtl)) {
      heightMin = std::min(heightMin, item->MinHeight);
      heightMax = std::max(heightMax, item->MaxHeight);
    }
    minBotLevelHeight = std::min(minBotLevelHeight, item->BottomLevel);
    maxSummaryPower = std::max(maxSummaryPower, item->MaxThickness);
    maxLayerCount = std::max(maxLayerCount, item->LayerCount);
  }
  item = mtdChain;
  for (int i = 1; !userDiapason && item && i <= mtdCount; ++i, item = item->Next) {
    TMtl* mtl = item->Number ? MtlChainMatrix(*item) : nullptr;
    if (!mtl) break;
    if (HasHeightDescription(*mtl)) {
      heightMin = std::min(heightMin, item->MinHeight);
      heightMax = std::max(heightMax, item->MaxHeight);
    }
  }
  // Surfaces widen the range even when the user set it.
  TINCHAIN* tin = tinChain;
  for (int i = 1; tin && i <= tinCount; ++i, tin = tin->Next) {
    heightMin = std::min(heightMin, tin->H1);
    heightMax = std::max(heightMax, tin->H2);
  }
}

int TMapControl::ShowLayer(Layer kind, int place, TPaintControl& paint) { return ShowLayerNumber(int(kind), 0, place, paint); }

int TMapControl::ShowLayerNumber(int kind, int number, int place, TPaintControl& paint) {
  // Each kind is painted by its subsystem over the document's chain; an
  // empty chain paints nothing.
  const MatrixPaintAccess& m = MatrixPainters();
  switch (Layer(kind)) {
    case Layer::kMtr:
      return mtrChain.Count > 0 ? CallLayerPainter(m.showMtr, mtrChain.Chain, mtrChain.Count, number, place, paint) : 0;
    case Layer::kMtq:
      return mtqChain.Count > 0 ? CallLayerPainter(m.showMtq, mtqChain.Chain, mtqChain.Count, number, place, paint) : 0;
    case Layer::kTin:
      return tinCount > 0 ? CallLayerPainter(m.showTin, tinChain, tinCount, number, place, paint) : 0;
    case Layer::kMtl:
      return mtlCount > 0 ? CallLayerPainter(m.showMtl, mtlChain, mtlCount, number, place, paint) : 0;
    case Layer::kMtd:
      return mtdCount > 0 ? CallLayerPainter(m.showMtd, mtdChain, mtdCount, number, place, paint) : 0;
    case Layer::kRst:
      return rstChain.Count > 0
                 ? CallLayerPainter(RasterPainters().showRst, rstChain.Chain, rstChain.Count, number, place, paint)
                 : 0;
    case Layer::kWms:
      return wmsCount > 0 ? CallLayerPainter(WebLayerPainters().showWms, wmsChain, wmsCount, number, place, paint)
                          : 0;
  }
  return 0;
}

int TMapControl::ShowLayerPass(int place, bool stopOnBreak, TPaintControl& paint) {
  // The order of the band and window roads: over the maps the web layers
  // come before the quality matrices, and no kind is left out on a turned
  // view.
  using L = Layer;
  static constexpr L kUnder[] = {L::kMtr, L::kTin, L::kMtl, L::kMtd, L::kWms, L::kRst, L::kMtq};
  static constexpr L kOver[] = {L::kMtr, L::kTin, L::kMtl, L::kMtd, L::kRst, L::kWms, L::kMtq};
  int drawn = 0;
  for (L kind : place == 0 ? kUnder : kOver) {
    const int r = ShowLayer(kind, place, paint);
    if (r < 0 && stopOnBreak) return -1;
    if (r > 0) drawn = 1;
  }
  return drawn;
}

int TMapControl::ShowSituationPlace(int place, TPaintControl& paint) {
  paint.SetSitePaintMark(1);
  int result = 0;
  // User maps in list order, each within its scale range, place and view.
  const double scale = paint.GetShowScale();
  for (int n = 1; n <= GetSiteCount(); ++n) {
    SITCHAIN* chain = siteList.Chain(n);
    TDocMap& map = chain->map;
    if (!map.IsOpen() || map.SheetCount() < 1) continue;
    paint.SetCurrentSite(chain);
    TMapSelect* view = map.ViewSelect();
    if (chain->place != place || !map.visible || !InScaleRange(map.scaleLow, map.scaleHigh, scale)) continue;
    if (view && view->ListSelect() && !view->ListCheck(1)) continue;
    const int painted = ShowMap(map, n, paint);
    if (painted < 0) {
      paint.SetCurrentSite(nullptr);
      paint.SetSitePaintMark(-1);
      return -1;
    }
    if (painted > 0) result = 1;
  }
  paint.SetCurrentSite(nullptr);
  paint.SetSitePaintMark(-1);
  return result;
}

bool TMapControl::ShowsRastersOnly() const {
  return rstChain.Count > 0 && mtrChain.Count == 0 && mtqChain.Count == 0 && tinCount == 0 && mtlCount == 0 &&
         mtdCount == 0 && wmsCount == 0 && GetSiteCount() == 0 && !(mainMap.visible && mainMap.IsOpen());
}

int TMapControl::ShowData(TPaintControl& paint) {
  paint.ClearScriptTable();
  paint.SetFillIntensity(100);
  const int visual = paint.GetVisualType();
  const bool layers = visual < 3 || visual == 6;
  const bool turned = paint.TurnIsActive() != 0;
  auto pass = [&](int place, std::initializer_list<Layer> order) {
    if (!layers) return 0;
    for (Layer kind : order) {
      if (turned && (kind == Layer::kTin || kind == Layer::kMtd)) continue;
      if (ShowLayer(kind, place, paint) < 0) return -1;
    }
    return 0;
  };
  using L = Layer;
  if (pass(0, {L::kMtr, L::kTin, L::kMtl, L::kMtd, L::kWms, L::kRst, L::kMtq}) < 0) return -1;
  if (ShowSituationPlace(0, paint) < 0) return -1;
  if (mainMap.visible && mainMap.IsOpen() &&
      InScaleRange(mainMap.scaleLow, mainMap.scaleHigh, paint.GetShowScale())) {
    paint.SetCurrentSite(nullptr);
    if (ShowMap(mainMap, 0, paint) < 0) return -1;
  }
  if (ShowSituationPlace(1, paint) < 0) return -1;
  if (pass(1, {L::kMtr, L::kTin, L::kMtl, L::kMtd, L::kRst, L::kMtq, L::kWms}) < 0) return -1;
  return 1;
}

}  // namespace kst
