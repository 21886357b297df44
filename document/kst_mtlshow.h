// Drawing the document's layer matrices into the map picture (or a
// caller's picture): heights coloured by the document's height palette
// and range, shaded through the shade table, hatched and masked by the
// border like height matrices, block by block on the calling thread; the
// host's stop callback ends the drawing after any block.
#ifndef KST_DOCUMENT_MTLSHOW_H
#define KST_DOCUMENT_MTLSHOW_H

#include "raster/kst_rst_show.h"

namespace kst {

class TMapControl;
class TPaintControl;
struct MTLCHAIN;
struct MTRSHOWVIEW;
class TMtl;

// The element frame of the item (from its frame in metres) and its
// visible part, the paint context's element size set: false when nothing
// shows.
bool PrepareMtlLayer(MTLCHAIN& item, TMtl& m, TPaintControl& paint, DFRAME& D, FRAME& F);
// The view's border parts (element columns and rows) from the matrix's
// border, kept only when the matrix flags its blocks.
void SetMtlViewBorder(TMtl& m, MTRSHOWVIEW& v);

// One layer matrix: the element frame D and visible frame F as
// CheckViewRmf gave them; target null draws into the paint context's own
// picture; blockFlags 0 also draws blocks the matrix flags as empty. 1
// done, -1 stopped by the host, 0 when the item holds a point matrix or
// its matrix is missing. A matrix without its layer header gets the error
// 60001 and its pixels are drawn green.
int ShowChainMtl(TMapControl& doc, MTLCHAIN& item, DIBCONTEXT* target, TPaintControl& paint, int maskType,
                 int hatchStep, DFRAME D, FRAME F, int blockFlags = 1);
// The layer matrices of one pass (0 under the maps, 1 over them) in their
// scale range, without hatching: 1, -1 stopped, 0 when a layer's matrix
// could not be had.
int ShowMtlPlace(TMapControl& doc, MTLCHAIN* chain, int count, int pass, DIBCONTEXT* target, TPaintControl& paint);
// Layer matrix `number` whatever its view and without hatching, or with
// number below 1 every visible one hatched by its mask type and view, into
// the paint context's own picture: as ShowMtlPlace.
int ShowMtl(TMapControl& doc, MTLCHAIN* chain, int count, int number, TPaintControl& paint);

// Installs the layer-matrix painters (MatrixPaintAccess showMtl, shownMtl).
void InstallMtlPaint();

}  // namespace kst

#endif
