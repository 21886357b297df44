// Drawing the document's point matrices into the map picture (or a
// caller's picture), block by block on the calling thread: where the
// model's points are dense the grid is coloured pixel by pixel, where they
// are sparse every point is drawn as a 4 x 4 square; colours are the code's
// own or, for codes marked so, the height palette's colour of the height.
// On a screen picture (visual type 2) each block drawn gets a white
// outline. The host may stop the drawing after any block.
#ifndef KST_DOCUMENT_MTDSHOW_H
#define KST_DOCUMENT_MTDSHOW_H

#include "raster/kst_rst_show.h"

namespace kst {

class TMapControl;
class TPaintControl;
struct MTLCHAIN;

// One point matrix: the element frame D and visible frame F as
// CheckViewRmf gave them; target null draws into the paint context's own
// picture, else everything (grid, squares and outlines) goes into the
// target; blockFlags 0 also draws blocks the matrix flags as empty. 1
// done (nothing is drawn in a turned view), -1 stopped by the host, 0 when
// the item holds no point matrix. A matrix without its code table gets the
// error 60001 and its pixels and points are drawn black.
int ShowChainMtd(TMapControl& doc, MTLCHAIN& item, DIBCONTEXT* target, TPaintControl& paint, DFRAME D, FRAME F,
                 int blockFlags = 1);
// The point matrices of one pass (0 under the maps, 1 over them) in their
// scale range: 1 when one was drawn, -1 stopped, else 0.
int ShowMtdPlace(TMapControl& doc, MTLCHAIN* chain, int count, int pass, DIBCONTEXT* target, TPaintControl& paint);
// Point matrix `number` whatever its view, or with number below 1 every
// visible one, into the paint context's own picture: 1, -1 stopped, 0 when
// an item's point matrix is missing.
int ShowMtd(TMapControl& doc, MTLCHAIN* chain, int count, int number, TPaintControl& paint);

// Installs the point-matrix painter (MatrixPaintAccess showMtd).
void InstallMtdPaint();

}  // namespace kst

#endif
