// The painter of a document: the whole document or one object painted into
// the paint control's DIB and copied onto a window, or painted straight onto
// a printer or metafile, under the view lock; a plane frame fitted into a
// picture of a given size, optionally through a caller's image.
#include "document/kst_mappaint.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "document/kst_mappaint_scope.h"
#include "render/kst_layer_paint.h"
#include "foundation/kst_font_table.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_gdi.h"

namespace kst {

namespace {

// The paint step after painting: 1 or a negative step becomes 330.
void RestorePaintStep(TPaintControl& paint, int step) { paint.SetPaintStep(step); }

}  // namespace

// ---- the whole document ----

int TMapPaint::Paint(HDC dc, int erase, RECT& rect, TPaintControl& paint, TMapSelect* select) {
  ViewLockScope lock(paint);
  if (!lock.Held()) return 0;
  paint.SetPaintSelect(select);
  const int result = GuardPaint(0, [&] {
    if (paint.GetVisualType() > 2) return PaintToDeviceExcept(dc, erase, rect, nullptr, 0, nullptr, paint);
    if (dc) {
      const int technology = GetDeviceCaps(dc, kTechnology);
      if (technology != kDtRasDisplay && technology != kDtMetafile) {
        const int previous = paint.SetVisualType(6);
        const int r = PaintToDeviceExcept(dc, erase, rect, nullptr, 0, nullptr, paint);
        paint.SetVisualType(previous);
        return r;
      }
    }
    return PaintToDibExcept(dc, erase, rect, nullptr, -2, 0xFFFFFFFFu, nullptr, paint);
  });
  paint.SetPaintSelect(nullptr);
  return result;
}

int TMapPaint::PaintDib(HDC dc, int erase, RECT& rect, TObjectInfo* object, int selectNumber, uint32_t colour,
                        TMapSelect* select, TPaintControl& paint) {
  ViewLockScope lock(paint);
  if (!lock.Held()) return 0;
  return GuardPaint(0, [&] { return PaintToDibExcept(dc, erase, rect, object, selectNumber, colour, select, paint); });
}

int TMapPaint::PaintToDib(HDC dc, int erase, RECT& rect, TObjectInfo* object, int selectNumber, uint32_t colour,
                          TMapSelect* select, TPaintControl& paint) {
  return GuardPaint(0, [&] { return PaintToDibExcept(dc, erase, rect, object, selectNumber, colour, select, paint); });
}

int TMapPaint::PaintToDibExcept(HDC dc, int erase, RECT& rect, TObjectInfo* object, int selectNumber,
                                uint32_t colour, TMapSelect* select, TPaintControl& paint) {
  TDibMemory& dib = paint.Dib();
  HDC dibDC = dib.CreateDibDC();
  if (!dibDC) return 0;
  RECT place = rect;
  const int64_t width = std::min<int64_t>(int64_t(place.right) - place.left, dib.RowBytes() / 4);
  const int64_t height = std::min<int64_t>(int64_t(place.bottom) - place.top, dib.Height());
  if (width <= 0 || height <= 0) return 0;
  place.right = static_cast<int32_t>(place.left + width);
  place.bottom = static_cast<int32_t>(place.top + height);

  PixelScope pixels(paint);
  pixels.Set(HorPixelInMeter, VerPixelInMeter);
  const int placed = paint.SetDrawPlace(place);
  paint.SetHDCMap(dibDC, -1.0, -1.0);
  struct MapRestore {
    TPaintControl& p;
    ~MapRestore() { p.RestoreHDCMap(); }
  } mapRestore{paint};

  const int effectiveErase = object && erase == 0 ? -2 : erase;
  // A painting of rasters alone, with nothing drawn before or after them,
  // postpones its erase until the first raster knows the part it covers
  // opaquely, and may draw into a caller's picture instead of the DIB.
  const int visual = paint.GetVisualType();
  const bool rastersOnly = !object && !dc && selectNumber < -1 && (visual <= 2 || visual == 6) && !gridActive &&
                           !beforePaintCall && !paint.GetMtrShadow() && ShowsRastersOnly();
  const RasterPaintAccess& rasters = RasterPainters();
  if (const TPaintControl::DirectPicture* offered = paint.GetDirectPicture()) {
    // A painting the host may stop is not copied, so it cannot go straight
    // into the caller's picture either.
    if (rastersOnly && placed && !paint.HasBreakCall() && rasters.topDown &&
        rasters.topDown(rstChain.Chain, rstChain.Count)) {
      TPaintControl::DirectPicture picture = *offered;
      picture.rows = int32_t(std::min<int64_t>(picture.rows, dib.Height()));
      picture.width = int32_t(std::min<int64_t>(picture.width, dib.RowBytes() / 4));
      paint.SetDirectPicture(&picture);
    } else {
      paint.SetDirectPicture(nullptr);
    }
  }
  struct ClearResolve {
    TPaintControl& p;
    ~ClearResolve() { p.ResolveClear(nullptr); }
  } clearResolve{paint};
  if (effectiveErase != -2) {
    const COLORREF back = visual > 2 ? paint.GetPrintBackColor() : GetBackColor();
    if (visual > 2) paint.SetVisualType(-1);
    if (rastersOnly) paint.PostponeClear(back);
    else paint.ClearDibRect(back);
  } else if (visual > 2) {
    paint.SetVisualType(-1);
  }
  if (!placed) return 0;
  // The relief shading of height matrices collects its shades over the
  // picture and is applied after the layers.
  if (paint.GetMtrShadow()) paint.ClearShadowRect();
  if (effectiveErase == -2 && dc) paint.PaintWIN2DIB(dc, 0, 0);
  if (!object && beforePaintCall) beforePaintCall(beforePaintParm, dibDC, &place);

  paint.SetWindowDC(dc);
  const int step = paint.GetPaintStep();
  if (!dc) paint.SetPaintStep(0);
  paint.InitPaintCount();
  struct StepRestore {
    TPaintControl& p;
    int step;
    ~StepRestore() {
      p.SetWindowDC(0);
      RestorePaintStep(p, step);
    }
  } stepRestore{paint, step};

  int result;
  if (object) {
    GraphicsScope graphics(paint, dibDC);
    result = paint.ShowInfo(*object);
  } else {
    if (gridActive && gridParm.Under) PaintGrid(dibDC, place, 0, paint);
    GraphicsScope graphics(paint, dibDC);
    result = ShowData(paint);
    paint.ResolveClear(nullptr);  // when no raster drew
    if (paint.GetMtrShadow()) paint.ShowShadow();
    if (selectNumber >= -1) {
      const int node = paint.GetNodeView();
      paint.SetNodeView(0);
      ShowSelectData(selectNumber, colour, select, paint);
      paint.SetNodeView(node);
    }
    if (gridActive && !gridParm.Under) PaintGrid(dibDC, place, 0, paint);
  }
  if (dc) paint.PaintDIB2WIN(dc, 0, 0);
  return result;
}

// ---- straight onto a device ----

int TMapPaint::PaintDevice(HDC dc, int erase, RECT& rect, TObjectInfo* object, int noClip, const PRINTPARM* print,
                           TPaintControl& paint) {
  ViewLockScope lock(paint);
  if (!lock.Held()) return 0;
  return GuardPaint(0, [&] { return PaintToDeviceExcept(dc, erase, rect, object, noClip, print, paint); });
}

int TMapPaint::PaintToDevice(HDC dc, int erase, RECT& rect, TObjectInfo* object, int noClip, const PRINTPARM* print,
                             TPaintControl& paint) {
  return GuardPaint(0, [&] { return PaintToDeviceExcept(dc, erase, rect, object, noClip, print, paint); });
}

int TMapPaint::PaintToDeviceExcept(HDC dc, int erase, RECT& rect, TObjectInfo* object, int noClip,
                                   const PRINTPARM* print, TPaintControl& paint) {
  if (!dc) return PaintToDibExcept(0, erase, rect, object, -2, 0xFFFFFFFFu, nullptr, paint);
  HDC dibDC = paint.Dib().CreateDibDC();
  if (!dibDC) return 0;
  paint.InitPaintCount();
  PixelScope pixels(paint);
  if (print) paint.SetHDCMap(dc, print->ResolutionX, print->ResolutionY);
  else paint.SetHDCMap(dc, -1.0, -1.0);

  const int visual = paint.GetVisualType();
  if (object && visual == 6) paint.SetVisualType(3);
  else paint.SetVisualType(-1);
  const bool mode5 = print && print->Mode == 5;
  const int technology = paint.GetTechnology();
  int bandMode = 0;
  if (technology == kDtMetafile || mode5) {
    pixels.Set(HorPixelInMeter, VerPixelInMeter);
    bandMode = visual == 1 || visual == 2 ? 1 : 3;
  } else if (technology == kDtRasDisplay) {
    pixels.Set(HorPixelInMeter, VerPixelInMeter);
  } else {
    pixels.Set(paint.GetDeviceResolutionX() / 25400.0 * 1000000.0,
               paint.GetDeviceResolutionY() / 25400.0 * 1000000.0);
  }
  struct DeviceRestore {
    TPaintControl& p;
    int visual;
    ~DeviceRestore() {
      p.SetVisualType(visual);
      p.RestoreHDCMap();
    }
  } deviceRestore{paint, visual};

  RECT place = rect;
  if (!paint.SetDrawPlace(place)) return 0;
  const int32_t* size = paint.GetDrawSize();
  const int current = paint.GetVisualType();
  bool clipped = false;
  if (IsRasterDevice(technology)) {
    if (erase != -2 && erase != 0 && (current == 15 || current < 6 || object) && !mode5) {
      RECT all{0, 0, size[0], size[1]};
      paint.FillRectByColor(&all, 0xFFFFFFFFu);
    }
    if (!noClip) {
      POINT origin{0, 0};
      GetViewportOrgEx(dc, &origin);
      if (print && print->ClipByRegion) {
        IntersectClipRect(dc, 0, 0, size[0], size[1]);
      } else {
        SetViewportOrgEx(dc, 0, 0, nullptr);
        IntersectClipRect(dc, origin.x, origin.y, origin.x + size[0], origin.y + size[1]);
        SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
      }
      clipped = true;
    }
  }
  const int node = paint.GetNodeView();
  paint.SetNodeView(0);
  uint32_t align = 0;
  if (!noClip) align = SetTextAlign(dc, kTaBaseline);
  struct StateRestore {
    TPaintControl& p;
    HDC dc;
    int node;
    bool noClip, clipped;
    uint32_t align;
    ~StateRestore() {
      if (!noClip) SetTextAlign(dc, align);
      p.SetNodeView(node);
      if (clipped) SelectClipRect(dc, nullptr);
    }
  } stateRestore{paint, dc, node, noClip != 0, clipped, align};

  paint.SetWindowDC(0);
  int result;
  if (object) {
    GraphicsScope graphics(paint, dc);
    result = paint.ShowInfo(*object);
  } else if (bandMode != 1 && (current < 6 || current > 14 || !IsRasterDevice(technology))) {
    if (beforePaintCall) beforePaintCall(beforePaintParm, dc, &place);
    GraphicsScope graphics(paint, dc);
    if (gridActive && gridParm.Under) PaintGrid(dc, place, 1, paint);
    result = ShowData(paint);
  } else if (mode5) {
    result = ShowDataDibToDevice(dc, erase, place, 0, 0, paint);
  } else if (technology == kDtRasDisplay) {
    paint.SetWindowDC(dc);
    GraphicsScope graphics(paint, dibDC);
    result = ShowDataDibToWindow(dc, erase, place, paint);
    paint.SetWindowDC(0);
  } else if (print) {
    result = ShowDataDibToDevice(dc, erase, place, print->Mirror, 1, paint);
  } else {
    result = ShowDataDibToDevice(dc, erase, place, 0, 0, paint);
  }
  if (!object && gridActive && !gridParm.Under) {
    GraphicsScope graphics(paint, dc);
    PaintGrid(dc, place, 1, paint);
  }
  return result;
}

// ---- a plane frame into a picture of a given size ----

namespace {

// The caller's image as a picture the painters can draw into: 32 bits a
// pixel, rows apart by at least a row of the pixels copied (the rows and
// pixels CopyDibFrameToImage would copy, before the DIB's own limits).
bool DirectPictureOf(const XIMAGEDESC* image, int width, int height, TPaintControl::DirectPicture& picture) {
  if (!image || !image->Point || image->Depth != 32 || width <= 0 || height <= 0 || image->Width <= 0 ||
      image->Height <= 0 || image->RowSize <= 0)
    return false;
  const int pixels = std::min(width, image->Width), rows = std::min(height, image->Height);
  if (int64_t(image->RowSize) < int64_t(pixels) * 4) return false;
  picture.top = reinterpret_cast<uint8_t*>(image->Point);
  picture.stride = -image->RowSize;
  picture.rows = rows;
  picture.width = pixels;
  return true;
}

}  // namespace

int TMapPaint::PaintByFrameLock(HDC dc, int erase, DFRAME& frame, int width, int height, int alpha,
                                TMapSelect* select, TPaintControl& paint, XIMAGEDESC* image, bool direct) {
  ViewLockScope lock(paint);
  if (!lock.Held()) return 0;
  return GuardPaint(
      0, [&] { return PaintByFrame(dc, erase, frame, width, height, alpha, select, paint, image, direct); });
}

int TMapPaint::PaintByFrame(HDC dc, int erase, DFRAME& frame, int width, int height, int alpha, TMapSelect* select,
                            TPaintControl& paint, XIMAGEDESC* image, bool direct) {
  if (width < 1 || height < 1) return 0;
  if (frame.X1 > frame.X2) std::swap(frame.X1, frame.X2);
  if (frame.Y1 > frame.Y2) std::swap(frame.Y1, frame.Y2);
  // The view scale is given back on every exit, so that painting a frame
  // leaves the host's view as it was.
  struct ScaleRestore {
    TMapPaint& doc;
    TPaintControl& p;
    double h, v;
    ~ScaleRestore() { doc.SetViewScale(h, v, p); }
  } scaleRestore{*this, paint, paint.GetHorizontalDrawScale(), paint.GetVerticalDrawScale()};

  double h = 1.0, v = 1.0;
  SetViewScale(h, v, paint);
  h = paint.GetHorizontalDrawScale(), v = paint.GetVerticalDrawScale();
  double x1 = frame.X2, y1 = frame.Y1, x2 = frame.X1, y2 = frame.Y2;
  paint.Plane2Picture(x1, y1);
  paint.Plane2Picture(x2, y2);
  const double kx = std::fabs(x2 - x1) / width, ky = std::fabs(y2 - y1) / height;
  if (!(kx != 0) || !(ky != 0) || !std::isfinite(kx) || !std::isfinite(ky)) return 0;
  h /= kx, v /= ky;
  SetViewScale(h, v, paint);
  double cx = frame.X2, cy = frame.Y1;
  paint.Plane2Picture(cx, cy);
  if (!(cx <= 4000000000.0) || !(std::fabs(cy) <= 4000000000.0)) return 0;
  // The frame's corner truncated to a whole pixel; a corner that misses a
  // whole pixel only by the rounding error of the scale counts as that pixel.
  auto whole = [](double v) {
    const double r = std::round(v);
    return static_cast<int64_t>(std::fabs(v - r) < 1e-6 ? r : v);
  };
  const int64_t left = whole(cx), top = whole(cy);
  if (left + width > kPictureLimit || left < -kPictureLimit || top + height > kPictureLimit ||
      top < -kPictureLimit)
    return 0;
  RECT rect{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(left + width),
            static_cast<int32_t>(top + height)};

  const int previousAlpha = paint.GetOutTextWithAlpha();
  paint.SetOutTextWithAlpha(alpha ? 255 : 0);
  if (erase == -2 && image) CopyImageToDibFrame(image, width, height, paint);
  // The caller's 32-bit image is offered to a painting of rasters alone,
  // which then draws into it directly: what the copy would give, without it.
  // The offer stands for the document's own paint context only, whose DIB
  // no host reads back.
  TPaintControl::DirectPicture picture;
  const bool offered = direct && erase != -2 && !dc && DirectPictureOf(image, width, height, picture);
  struct OfferEnd {
    TPaintControl& p;
    ~OfferEnd() { p.SetDirectPicture(nullptr); }
  } offerEnd{paint};
  if (offered) paint.SetDirectPicture(&picture);
  const int result = Paint(dc, erase, rect, paint, select);
  const bool drewDirect = offered && paint.GetDirectPicture();
  paint.SetOutTextWithAlpha(previousAlpha);
  if (result > 0 && image && !drewDirect) CopyDibFrameToImage(image, width, height, paint);
  return result;
}

namespace {

// The rows and pixels copied between a caller's image and the DIB, and
// the image's layout against the DIB's: 0 bytes copied as they are, 15 or
// 16 converted, -1 when the image cannot be copied.
int ImageCopyShape(const XIMAGEDESC* image, int width, int height, TDibMemory& dib, int* rows, int* pixels) {
  if (!image || width <= 0 || height <= 0 || image->Width < 0 || image->Height < 0 || !image->Point ||
      image->Depth < 8 || !dib.TopRow())
    return -1;
  *rows = std::min({height, dib.Height(), image->Height});
  const int across = dib.RowBytes() / 4;
  *pixels = std::min({width == 0 ? across : width, across, image->Width});
  if (image->Depth == 32 || image->CellSize == 4) return 0;
  if (image->Depth == 15 || image->Depth == 16) return image->Depth;
  return -1;
}

}  // namespace

int TMapPaint::CopyImageToDibFrame(const XIMAGEDESC* image, int width, int height, TPaintControl& paint) {
  TDibMemory& dib = paint.Dib();
  int rows = 0, pixels = 0;
  const int kind = ImageCopyShape(image, width, height, dib, &rows, &pixels);
  if (kind < 0) return 0;
  for (int r = 0; r < rows; ++r) {
    const uint8_t* src = reinterpret_cast<const uint8_t*>(image->Point) + static_cast<ptrdiff_t>(r) * image->RowSize;
    uint8_t* dst = dib.TopRow() - static_cast<ptrdiff_t>(r) * dib.RowBytes();
    if (kind == 0) {
      std::memcpy(dst, src, static_cast<size_t>(pixels) * ((image->Depth + 7) / 8));
      continue;
    }
    for (int i = 0; i < pixels; ++i) {
      const uint16_t p = uint16_t(src[2 * i] | src[2 * i + 1] << 8);
      uint8_t b, g, red;
      if (kind == 15) b = uint8_t((p & 0x1F) << 3), g = uint8_t((p >> 5 & 0x1F) << 3), red = uint8_t((p >> 10 & 0x1F) << 3);
      else b = uint8_t((p & 0x1F) << 3), g = uint8_t((p >> 5 & 0x3F) << 2), red = uint8_t((p >> 11 & 0x1F) << 3);
      dst[4 * i] = b, dst[4 * i + 1] = g, dst[4 * i + 2] = red;
    }
  }
  return 1;
}

int TMapPaint::CopyDibFrameToImage(XIMAGEDESC* image, int width, int height, TPaintControl& paint) {
  TDibMemory& dib = paint.Dib();
  int rows = 0, pixels = 0;
  const int kind = ImageCopyShape(image, width, height, dib, &rows, &pixels);
  if (kind < 0) return 0;
  for (int r = 0; r < rows; ++r) {
    uint8_t* dst = reinterpret_cast<uint8_t*>(image->Point) + static_cast<ptrdiff_t>(r) * image->RowSize;
    const uint8_t* src = dib.TopRow() - static_cast<ptrdiff_t>(r) * dib.RowBytes();
    if (kind == 0) {
      std::memcpy(dst, src, static_cast<size_t>(pixels) * ((image->Depth + 7) / 8));
      continue;
    }
    for (int i = 0; i < pixels; ++i) {
      const uint8_t b = src[4 * i], g = src[4 * i + 1], red = src[4 * i + 2];
      const uint16_t p = kind == 15 ? uint16_t((b >> 3) | (g >> 3) << 5 | (red >> 3) << 10)
                                    : uint16_t((b >> 3) | (g >> 2) << 5 | (red >> 3) << 11);
      dst[2 * i] = uint8_t(p), dst[2 * i + 1] = uint8_t(p >> 8);
    }
  }
  return 1;
}

int TMapPaint::PaintDibToDib32(char* rows, int step, int height, RECT& rect, TPaintControl& paint) {
  if (Paint(0, 0, rect, paint) <= 0) return 0;
  TDibMemory& dib = paint.Dib();
  if (!rows || !dib.TopRow()) return 1;
  const int64_t count = std::min<int64_t>({height, int64_t(rect.bottom) - rect.top, dib.Height()});
  const int64_t bytes = std::min<int64_t>({(int64_t(rect.right) - rect.left) * 4, step, dib.RowBytes()});
  if (bytes <= 0) return 1;
  for (int64_t r = 0; r < count; ++r)
    std::memcpy(rows - r * step, dib.TopRow() - r * dib.RowBytes(), static_cast<size_t>(bytes));
  return 1;
}

}  // namespace kst
