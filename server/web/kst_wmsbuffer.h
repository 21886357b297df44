// The WMS buffer of one paint control: the client's drawing control for the
// view and the picture saved around an image request. Made at the paint
// control's first WMS drawing through WebLayerPaintAccess.
#ifndef KST_SERVER_WEB_WMSBUFFER_H
#define KST_SERVER_WEB_WMSBUFFER_H

#include <cstdint>
#include <vector>

namespace kst {

class TPaintControl;

struct TWMSControlBuffer {
  // The drawing control from the client when it loads, else 0.
  TWMSControlBuffer();
  // Deletes the control while the client is still loaded.
  ~TWMSControlBuffer();
  TWMSControlBuffer(const TWMSControlBuffer&) = delete;
  TWMSControlBuffer& operator=(const TWMSControlBuffer&) = delete;
  // Reserves (width + 10) x (height + 10) pixels: 1, or 0 for a size below 1.
  int ResizeTransparentBuffer(int width, int height);

  int64_t control = 0;
  uint32_t generation = 0;  // the client load the control belongs to
  std::vector<uint32_t> saved;
  int32_t width = 2560, height = 2560;
};

// The paint control's WMS buffer, null when it has none.
TWMSControlBuffer* WmsBufferOf(TPaintControl& paint);

}  // namespace kst

#endif
