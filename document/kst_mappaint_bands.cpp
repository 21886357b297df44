// The painter's raster roads for device-type signs: the whole document drawn
// into the DIB and copied onto a window, or drawn in horizontal bands
// through a temporary DIB and sent band by band to a printer.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "document/kst_mappaint.h"
#include "document/kst_mappaint_scope.h"
#include "foundation/kst_catalogue.h"
#include "platform/kst_gdi.h"

namespace kst {

namespace {

// The main map is shown at the view's show scale (a lower limit below 2
// counts as 0).
bool MainMapInScale(const TDocMap& map, int showScale) {
  // Both limits are inclusive: with limits 1000 and 50000, a show scale of 1000 or 50000 passes
  // and 999 does not.
  const double low = map.scaleLow < 2 ? 0.0 : double(map.scaleLow);
  return low <= showScale && showScale <= double(map.scaleHigh);
}

// The drawing device context of the paint control for a scope.
class DrawDCScope {
 public:
  // The previous context is read before InitHDC replaces it, so nested scopes unwind correctly and
  // every return, early ones included, puts it back.
  DrawDCScope(TPaintControl& paint, HDC dc) : paint_(paint), previous_(paint.GetCurrentDC()) { paint.InitHDC(dc); }
  ~DrawDCScope() { paint_.InitHDC(previous_); }
  DrawDCScope(const DrawDCScope&) = delete;
  DrawDCScope& operator=(const DrawDCScope&) = delete;

 private:
  TPaintControl& paint_;
  HDC previous_;
};

}  // namespace

// Rows are budgeted at 4 bytes a pixel even for 24 bits, because the layers are always painted
// into a 32-bit DIB. A width of 1000 rounds to 1024, or 4096 bytes a row, giving 4096 rows at 32
// bits and 1024 at 24.
int TMapPaint::BandHeight(int width, int height, int bits24) {
  const int64_t rowLength = (int64_t(width) + 31) / 32 * 32 * 4;
  if (rowLength <= 0 || height <= 0) return 0;
  int64_t band = (bits24 ? 0x400000 : 0x1000000) / rowLength;
  band = std::min<int64_t>(band, height);
  // Rounding up comes after the limit to the picture height, so a band may be taller than the
  // picture: height 700 gives 704. Callers must limit the rows they paint and send.
  band = (band + 31) / 32 * 32;
  return static_cast<int>(std::max<int64_t>(band, 32));
}

void TMapPaint::ShowBandLayers(TPaintControl& paint) {
  // Every pass in turn; results are not tested and no stop is polled.
  ShowLayerPass(0, false, paint);
  ShowSituationPlace(0, paint);
  // The map's scale limits are not tested here, while ShowDataDibToWindow does test them.
  if (mainMap.visible && mainMap.IsOpen() && mainMap.SheetCount() > 0) {
    paint.SetCurrentSite(nullptr);
    ShowMap(mainMap, GetPaintViewSelect(0), 0, paint);
  }
  ShowSituationPlace(1, paint);
  ShowLayerPass(1, false, paint);
}

int TMapPaint::ShowDataDibToDevice(HDC dc, int erase, RECT& rect, int mirror, int bits24, TPaintControl& paint) {
  if (!dc) return 0;
  const int64_t width = int64_t(rect.right) - rect.left, height = int64_t(rect.bottom) - rect.top;
  if (width <= 0 || height <= 0 || width > 65536) return 0;
  const int roundedWidth = static_cast<int>((width + 31) / 32 * 32);
  // The height is cut to 65536 before the cast so that a huge 64-bit value cannot wrap; the loop
  // below still covers the full height.
  const int bandHeight = BandHeight(static_cast<int>(width), static_cast<int>(std::min<int64_t>(height, 65536)), bits24);
  if (bandHeight <= 0 || bandHeight > 65536) return 0;

  ViewLockScope lock(paint);
  if (!lock.Held()) return 0;
  TDibMemory& dib = paint.Dib();
  // Only the size is recorded, so the picture the DIB held before is not given back.
  const int oldWidth = dib.Width(), oldHeight = dib.Heigth();
  auto restoreDib = [&] {
    if (oldWidth > 0 && oldHeight > 0) dib.CreateDib32(oldWidth, oldHeight, 4);
    else dib.DeleteDibData();
  };
  if (!dib.CreateDib32(static_cast<int>(width), bandHeight, 4)) {
    restoreDib();
    return 0;
  }
  std::vector<uint8_t> converted;
  BITMAPINFOHEADER header24{40, roundedWidth, bandHeight, 1, 24, 0, 0, 0, 0, 0, 0};
  if (bits24) {
    const size_t row24 = (static_cast<size_t>(roundedWidth) * 3 + 3) / 4 * 4;
    try {
      converted.assign(row24 * static_cast<size_t>(bandHeight), 0);
    } catch (const std::bad_alloc&) {
      restoreDib();
      ErrorMessage(60001, "MapPrint Step2");
      return 0;
    }
  }

  const int hideBreak = paint.SetHideBreakPaint(1);
  POINT origin{0, 0};
  GetViewportOrgEx(dc, &origin);
  // With the viewport origin at zero, device positions are absolute; the old origin is added by
  // hand through origin.x and deviceY, and set again after the last band.
  SetViewportOrgEx(dc, 0, 0, nullptr);
  HDC bandDC = dib.DrawDC();
  {
    // The inner block ends before restoreDib, so the paint control no longer draws on the band's
    // context when the DIB is resized.
    DrawDCScope drawDC(paint, bandDC);
    GraphicsScope graphics(paint, bandDC);
    const int w = static_cast<int>(width);
    // The 64-bit counter keeps top + bandHeight from overflowing when the rectangle lies near the
    // 32-bit limit.
    for (int64_t top = rect.top; top < rect.bottom; top += bandHeight) {
      const int rows = static_cast<int>(std::min<int64_t>(bandHeight, rect.bottom - top));
      RECT band{rect.left, static_cast<int32_t>(top), rect.right, static_cast<int32_t>(top + rows)};
      paint.SetDrawPlace(band);
      const int deviceY = origin.y + static_cast<int>(top - rect.top);
      if (erase == -2) {
        BitBlt(bandDC, 0, 0, w, rows, dc, origin.x, deviceY, kSrcCopy);
      } else {
        const int32_t size[2] = {w, rows};
        dib.ClearDibRect(size, paint.GetPrintBackColor());
      }
      if (paint.GetMtrShadow()) paint.ClearShadowRect();
      if (gridActive && gridParm.Under) PaintGrid(bandDC, band, 1, paint);
      ShowBandLayers(paint);
      if (paint.GetMtrShadow()) paint.ShowShadow();

      // Columns are swapped within the true width, not the rounded one, and only the three colour
      // bytes move. With w = 5, columns 0 and 4, then 1 and 3, change places and 2 stays.
      if (mirror)
        for (int r = 0; r < rows; ++r) {
          uint8_t* row = dib.TopRow() - static_cast<ptrdiff_t>(r) * dib.RowBytes();
          for (int i = 0; i < w / 2; ++i) std::swap_ranges(row + 4 * i, row + 4 * i + 3, row + 4 * (w - 1 - i));
        }
      if (!bits24) {
        // The DIB is bottom-up and a short last band fills its top rows, so the source starts
        // bandHeight - rows above the bottom. For height 5000 and bands of 4096, the second band
        // has 904 rows and starts at 3192.
        SetDIBitsToDevice(dc, origin.x, deviceY, w, rows, 0, bandHeight - rows, 0, bandHeight, dib.Bits(),
                          reinterpret_cast<const BITMAPINFO*>(dib.Info()));
      } else {
        const size_t row24 = (static_cast<size_t>(roundedWidth) * 3 + 3) / 4 * 4;
        for (int r = 0; r < rows; ++r) {
          const uint8_t* src = dib.TopRow() - static_cast<ptrdiff_t>(r) * dib.RowBytes();
          uint8_t* dst = converted.data() + row24 * static_cast<size_t>(bandHeight - 1 - r);
          for (int i = 0; i < w; ++i) std::memcpy(dst + 3 * i, src + 4 * i, 3);
        }
        SetDIBitsToDevice(dc, origin.x, deviceY, w, rows, 0, bandHeight - rows, 0, bandHeight, converted.data(),
                          reinterpret_cast<const BITMAPINFO*>(&header24));
      }
    }
  }
  SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
  paint.SetHideBreakPaint(hideBreak);
  restoreDib();
  return 1;
}

int TMapPaint::ShowDataDibToWindow(HDC dc, int erase, RECT& rect, TPaintControl& paint) {
  if (!dc) return 0;
  TDibMemory& dib = paint.Dib();
  // RowBytes / 4 is the row length in pixels, padding included.
  if (dib.Height() < int64_t(rect.bottom) - rect.top || dib.RowBytes() / 4 < int64_t(rect.right) - rect.left)
    return ShowDataDibToDevice(dc, erase, rect, 0, 0, paint);
  HDC dibDC = dib.DrawDC();
  int drawn = 0;
  {
    DrawDCScope drawDC(paint, dibDC);
    RECT place = rect;
    paint.SetDrawPlace(place);
    if (erase == -2) paint.PaintWIN2DIB(dc, 0, 0);
    else paint.ClearDibRect(paint.GetPrintBackColor());
    const bool rgb = paint.GetColorModel() == 0;
    // A negative result stops the painting and returns before the copy below, so a stopped picture
    // does not reach the window.
    auto pass = [&](int r) {
      if (r > 0) drawn = 1;
      return r < 0;
    };
    if (rgb && pass(ShowLayerPass(0, true, paint))) return -1;
    if (pass(ShowSituationPlace(0, paint))) return -1;
    if (mainMap.visible && mainMap.IsOpen() && mainMap.SheetCount() > 0 &&
        MainMapInScale(mainMap, paint.GetShowScale())) {
      paint.SetCurrentSite(nullptr);
      if (pass(ShowMap(mainMap, GetPaintViewSelect(0), 0, paint))) return -1;
    }
    if (pass(ShowSituationPlace(1, paint))) return -1;
    if (rgb && pass(ShowLayerPass(1, true, paint))) return -1;
    if (paint.GetOutTextWithAlpha() && !PaintQualityFlag) {
      // The fourth byte is set over the whole DIB, not just the rectangle.
      for (int r = 0; r < dib.Height(); ++r) {
        uint8_t* row = dib.TopRow() - static_cast<ptrdiff_t>(r) * dib.RowBytes();
        for (int i = 0; i < dib.RowBytes() / 4; ++i) row[4 * i + 3] = 255;
      }
    }
  }
  paint.PaintDIB2WIN(dc, 0, 0);
  return drawn;
}

}  // namespace kst
