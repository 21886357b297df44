/*
 * Holds a drawing control obtained from the WMS client, stamped with the library load that made
 * it, and a pixel store whose padded size changes only after the new allocation succeeds.
 */
#include "server/web/kst_wmsbuffer.h"

#include <new>

#include "render/kst_paint_control.h"
#include "server/web/kst_weblibrary.h"

namespace kst {

TWMSControlBuffer::TWMSControlBuffer() {
  TWmsLibrary& lib = WmsLibrary();
  if (lib.InitLibrary()) {
    control = lib.wmsCreateControl();
    generation = lib.Generation();
  }
}

TWMSControlBuffer::~TWMSControlBuffer() {
  TWmsLibrary& lib = WmsLibrary();
  // A control made under load 1 is not handed to load 2.
  if (control && lib.Loaded() && lib.Generation() == generation) lib.wmsDeleteControl(control);
}

int TWMSControlBuffer::ResizeTransparentBuffer(int w, int h) {
  if (w < 1 || h < 1) return 0;
  try {
    std::vector<uint32_t> fresh(size_t(w + 10) * size_t(h + 10));
    saved.swap(fresh);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  width = w + 10;
  height = h + 10;
  return 1;
}

TWMSControlBuffer* WmsBufferOf(TPaintControl& paint) { return static_cast<TWMSControlBuffer*>(paint.GetWmsBuffer()); }

}  // namespace kst
