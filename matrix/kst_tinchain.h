// TINCHAIN: one surface model shown in a document, an item of the
// document's surface chain. Unlike rasters and matrices, surface models are
// not shared between documents: each item owns its open model. The
// document's openers fill the item from the model's header.
#ifndef KST_MATRIX_TINCHAIN_H
#define KST_MATRIX_TINCHAIN_H

#include <cstdint>

#include "foundation/kst_colors.h"
#include "kstdefs.h"
#include "kstmap/tin.h"
#include "matrix/kst_tin.h"

namespace kst {

struct KST_EXPORT TINCHAIN {
  TINCHAIN* Next = nullptr;
  TINCHAIN* Prev = nullptr;
  uint32_t State = 0;     // cleared whenever the item is set up
  int32_t View = 0;       // 0 hidden, 6 the triangle skeleton, else filled
  int32_t ViewOrder = 0;  // 0 under the vector maps, 1 over them
  int32_t MaskType = 0;
  DFRAME PaintFrame{};  // the model frame as the painter reads it; 0 when opened
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // frame of the model, plane metres
  double H1 = 0, H2 = 0;                  // lowest and highest height, metres
  int32_t VertexCount = 0;
  int32_t TriangleCount = 0;
  uint32_t UserLabel = 0;
  uint32_t Length = 0;
  int32_t ModelType = 0;
  int32_t Method = 0;
  int32_t ScaleTop = 0;
  int32_t ScaleBottom = 0;
  TBaseColors Colors;
  TTin Tin;
};

}  // namespace kst

#endif
