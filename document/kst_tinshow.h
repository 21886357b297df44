// Drawing the document's surface models (TIN) into the map picture: the
// triangle skeleton on the picture's device context, or the triangles
// filled pixel by pixel with the height palette's colour of the height of
// each pixel's plane point (the top-left corner of the pixel).
#ifndef KST_DOCUMENT_TINSHOW_H
#define KST_DOCUMENT_TINSHOW_H

#include "raster/kst_rst_show.h"

namespace kst {

class TMapControl;
class TPaintControl;
struct TINCHAIN;

// The edges of every triangle meeting the visible frame as lines: an edge
// marked in its flag byte 3 + e 2 pixels wide in the palette's middle
// colour, the edges of a marked triangle (flag byte 2) 2 pixels wide in its
// first colour, others 1 pixel in its last. The target is not used. 1.
int ShowChainTinSkelet(TINCHAIN& item, DIBCONTEXT* target, TPaintControl& paint);
// The triangles filled into the target (null: the paint context's own
// picture): heights within the document's range (widened slightly) take
// palette colour trunc((H - lo) x count / (hi - lo)), red at the top. 1.
int ShowChainTinFill(TMapControl& doc, TINCHAIN& item, DIBCONTEXT* target, TPaintControl& paint);
// The models of one pass (0 under the maps, 1 over them) in their scale
// range, view 6 as skeletons, others filled: 1 when one was drawn, else 0.
int ShowTinPlace(TMapControl& doc, TINCHAIN* chain, int count, int pass, DIBCONTEXT* target, TPaintControl& paint);
// Model `number` filled whatever its view, or with number below 1 every
// model of view 6 as skeleton and then filled.
void ShowTin(TMapControl& doc, TINCHAIN* chain, int count, int number, DIBCONTEXT* target, TPaintControl& paint);

// Installs the surface painter (MatrixPaintAccess showTin).
void InstallTinPaint();

}  // namespace kst

#endif
