/*
 * Keeps one process-wide copy of each group of layer painters. An install replaces its whole
 * group, null entries included, without a lock; the getters return references to these copies, so
 * later installs show through them.
 */
#include "render/kst_layer_paint.h"

namespace kst {

namespace {
RasterPaintAccess rasterPainters;
MatrixPaintAccess matrixPainters;
WebLayerPaintAccess webLayerPainters;
}  // namespace

void InstallRasterPaintAccess(const RasterPaintAccess& access) { rasterPainters = access; }
void InstallMatrixPaintAccess(const MatrixPaintAccess& access) { matrixPainters = access; }
void InstallWebLayerPaintAccess(const WebLayerPaintAccess& access) { webLayerPainters = access; }
const RasterPaintAccess& RasterPainters() { return rasterPainters; }
const MatrixPaintAccess& MatrixPainters() { return matrixPainters; }
const WebLayerPaintAccess& WebLayerPainters() { return webLayerPainters; }

}  // namespace kst
