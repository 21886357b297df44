// A document painted into memory the host owns: a host's image tile by
// tile through the paint context's DIB, one object straight over a host's
// 32-bit pixels, and a 32-bit bitmap.
#include <algorithm>

#include "document/kst_kestrum.h"
#include "document/kst_mappaint_scope.h"
#include "document/kst_userobject.h"
#include "platform/kst_gdi.h"
#include "render/kst_gdi_wrappers.h"

namespace kst {

// Three ways of painting into a host's memory share the document's paint context. The image
// version cuts the rectangle into tiles no larger than the context's DIB, paints each and copies
// it out before the next overwrites it. The object version instead points the DIB at the caller's
// pixels for the length of one call, so its settings must be put back before the lock goes. The
// bitmap version selects the bitmap into a memory context and leaves the locking to the painter it
// calls.
int TKestrum::PaintToXImage(XIMAGEDESC* image, int x, int y, RECT& rect, bool marked, TMapSelect* select,
                            uint32_t colour) {
  if (!image) return 0;
  TDibMemory& dib = paintControl.Dib();
  if (!dib.CreateDibDC()) return 0;
  // Widened to 64 bits, because the difference of two 32-bit edges can overflow.
  const int64_t width = int64_t(rect.right) - rect.left, height = int64_t(rect.bottom) - rect.top;
  if (width <= 0 || height <= 0) return 0;
  const int64_t bandRows = dib.Height(), tileColumns = dib.RowBytes() / 4;
  if (bandRows <= 0 || tileColumns <= 0) return 0;
  for (int64_t rows = 0; rows < height;) {
    const int64_t band = std::min(bandRows, height - rows);
    for (int64_t columns = 0; columns < width;) {
      // The last tile takes the remainder: 1000 columns over a 400 column DIB go as 400, 400 and
      // 200.
      const int64_t tile = std::min(tileColumns, width - columns);
      RECT part{static_cast<int32_t>(rect.left + columns), static_cast<int32_t>(rect.top + rows),
                static_cast<int32_t>(rect.left + columns + tile), static_cast<int32_t>(rect.top + rows + band)};
      int copied;
      if (marked) {
        // The painter takes the lock for the painting; the copy follows.
        Paint95AndSelect(0, 1, part, select, colour, 0);
        copied = xwCopyDibToImage(&dib, image, static_cast<int>(x + columns), static_cast<int>(y + rows),
                                  static_cast<int>(tile), static_cast<int>(band));
      } else {
        // The lock spans the copy as well as the painting, so the DIB still holds this tile when
        // it is copied.
        ViewLockScope lock(paintControl);
        if (!lock.Held()) return 0;
        Paint(0, 1, part);
        copied = xwCopyDibToImage(&dib, image, static_cast<int>(x + columns), static_cast<int>(y + rows),
                                  static_cast<int>(tile), static_cast<int>(band));
      }
      if (!copied) return 0;
      columns += tile;
    }
    rows += band;
  }
  return 1;
}

int TKestrum::PaintMapObjectToDib(char* bits, int width, int height, RECT& rect, PAINTPARM* parm,
                                  TObjectInfo* info) {
  if (!bits || !info || width < 32 || height <= 0 || width > 65536 || height > 65536) return 0;
  // The rectangle is cut to the size of the buffer, counted from its left and top; the 64-bit sums
  // keep a large edge from wrapping.
  RECT place{rect.left, rect.top, static_cast<int32_t>(std::min<int64_t>(rect.right, int64_t(rect.left) + width)),
             static_cast<int32_t>(std::min<int64_t>(rect.bottom, int64_t(rect.top) + height))};
  if (place.right <= place.left || place.bottom <= place.top) return 0;
  TDibMemory& dib = paintControl.Dib();
  if (!dib.CreateDibDC()) return 0;
  ViewLockScope lock(paintControl);
  if (!lock.Held()) return 0;
  // The drawing goes into the caller's rows: a device context over them
  // for the line and fill primitives, the DIB's description for the pixel
  // ones, both given back afterwards.
  const int32_t row = width * 4;
  const HDC surface = CreateSurfaceDC(bits, width, height, row, true);
  if (!surface) return 0;
  const TDibMemory::View saved = dib.GetView();
  const bool masks = dib.MaskRows() < height || dib.MaskRowBytes() < (width + 31) / 32;
  // The picture's top row is the last one in the caller's buffer. For 100 by 50 pixels, a row is
  // 400 bytes and the top row starts at 400 * 49 = 19600. The product is taken as ptrdiff_t
  // because the largest sizes allowed exceed 32 bits.
  dib.SetView(TDibMemory::View{surface, reinterpret_cast<uint8_t*>(bits) + static_cast<ptrdiff_t>(row) * (height - 1),
                               row, height});
  if (masks) dib.AllocBuffImage();
  const int node = paintControl.GetNodeView();
  paintControl.SetNodeView(0);
  const int visual = paintControl.SetVisualType(1);
  const int result = GuardPaint(0, [&] {
    kst::PaintMapObject(*this, 0, place, *info, parm, nullptr);
    return 1;
  });
  // No path returns between the change of view and this point, so the settings come back whether
  // result is 1 or 0.
  paintControl.SetVisualType(visual);
  paintControl.SetNodeView(node);
  dib.SetView(saved);
  if (masks) dib.AllocBuffImage();
  DeleteDC(surface);
  return result;
}

int TKestrum::PaintToBitmap(HBITMAP bitmap, int erase, RECT& rect) {
  BITMAPINFOHEADER header{};
  // The header serves just to prove that the handle can be read; its sizes are not used.
  if (!GetBitmapInfo(bitmap, &header, nullptr)) return 0;
  const HDC memory = CreateCompatibleDC(0);
  if (!memory) return 0;
  const HGDIOBJ previous = SelectObject(memory, bitmap);
  if (!previous) {
    DeleteDC(memory);
    return 0;
  }
  Paint95AndSelect(memory, erase, rect, nullptr, 0x9020F0, 0);
  DeleteDC(memory);
  return 1;
}

}  // namespace kst
