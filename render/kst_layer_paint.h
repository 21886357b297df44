// Painters of the document's raster, matrix, surface and web layers, which
// raster/ (rasters) and document/ (matrices, surfaces, web layers) install
// once. A document keeps the heads of these chains; the painter of a kind
// draws the layers of its chain into the current picture of the paint
// context. Until a group is installed its layers draw nothing and answer 0.
#ifndef KST_RENDER_LAYER_PAINT_H
#define KST_RENDER_LAYER_PAINT_H

#include "kstdefs.h"

namespace kst {

class TPaintControl;

// One layer kind: paints layer `number` of the chain (below 1: every
// visible layer), of those lying at `place` (0 under the maps, 1 over them,
// -1 whatever their view order). The chain head and count are the
// document's; the chain may be null with a count of 0. 1 painted, 0
// nothing painted, -1 stopped by the host's stop callback.
using LayerPainter = int (*)(void* chain, int count, int number, int place, TPaintControl& paint);

// Rasters (installed by raster/).
struct RasterPaintAccess {
  LayerPainter showRst = nullptr;
  // The number of rasters of the chain that the view shows (CheckRstView);
  // until installed 0, so 256-colour palettes take no raster colours.
  int (*shownCount)(void* chain, int count) = nullptr;
  // Raster n's (1..count) palette: up to 256 COLORREF into colours, the
  // palette's colour count as the raster states it (0 none, above 256 too
  // many to list), *bits the bits per element its file stores.
  int (*palette)(void* chain, int count, int number, COLORREF* colours, int* bits) = nullptr;
  // 1 when every raster of the chain can be drawn into a picture whose rows
  // run top-down (TPaintMetric::DirectPicture), else 0.
  int (*topDown)(void* chain, int count) = nullptr;
};
// Height matrices, quality matrices, surfaces (TIN models), layer matrices
// and point matrices (installed by document/, whose displays read the
// document's height range).
struct MatrixPaintAccess {
  LayerPainter showMtr = nullptr;
  LayerPainter showMtq = nullptr;
  LayerPainter showTin = nullptr;
  LayerPainter showMtl = nullptr;
  LayerPainter showMtd = nullptr;
  // The numbers of height matrices and of layer matrices the view shows
  // (CheckMtrView, CheckMtlView); until installed 0.
  int (*shownMtr)(void* chain, int count) = nullptr;
  int (*shownMtl)(void* chain, int count) = nullptr;
  // The matrix palette of the paint context (GetMtrPalette): up to max
  // COLORREF into colours, the count given.
  int (*palette)(TPaintControl& paint, COLORREF* colours, int max) = nullptr;
};
// Web-map layers (installed by document/, over the WMS client of
// server/web/).
struct WebLayerPaintAccess {
  LayerPainter showWms = nullptr;
  // The tile buffer of one paint control (TWMSControlBuffer): made on the
  // paint control's first demand (null when it cannot be had) and freed by
  // DeleteWmsBuffer or the paint control's end. Until installed the paint
  // control holds no buffer and CreateWmsBuffer still answers 1.
  void* (*createWmsBuffer)() = nullptr;
  void (*deleteWmsBuffer)(void* buffer) = nullptr;
};

void InstallRasterPaintAccess(const RasterPaintAccess& access);
void InstallMatrixPaintAccess(const MatrixPaintAccess& access);
void InstallWebLayerPaintAccess(const WebLayerPaintAccess& access);
const RasterPaintAccess& RasterPainters();
const MatrixPaintAccess& MatrixPainters();
const WebLayerPaintAccess& WebLayerPainters();

// Calls the painter when one is installed; 0 otherwise.
inline int CallLayerPainter(LayerPainter painter, void* chain, int count, int number, int place,
                            TPaintControl& paint) {
  return painter ? painter(chain, count, number, place, paint) : 0;
}

}  // namespace kst

#endif
