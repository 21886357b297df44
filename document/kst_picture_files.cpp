// A document painted into PNG files (through the antialiased layer's
// bitmap and its PNG encoder) and into enhanced metafiles at a requested
// scale, against the default printer or the screen.
#include <cmath>
#include <cstring>
#include <string>

#include "document/kst_kestrum.h"
#include "document/kst_userobject.h"
#include "foundation/kst_font_table.h"
#include "foundation/kst_messages.h"
#include "kstmap/messages.h"
#include "platform/kst_file.h"
#include "platform/kst_gdi.h"
#include "platform/kst_gdiplus.h"
#include "platform/kst_guard.h"
#include "platform/kst_image_decode.h"
#include "platform/kst_serial.h"
#include "platform/kst_text.h"
#include "platform/kst_window.h"
#include "render/kst_dib_memory.h"

namespace kst {

namespace {

constexpr UINT kMetafileNotice = 0x684;

// The 8-bit name in UTF-16, cut to 1023 characters; empty when nothing
// converts.
std::u16string WideName(const char* name) {
  if (!name) return {};
  std::u16string wide = AnsiToUtf16(std::string_view(name, strnlen(name, 1024)));
  if (wide.size() > 1023) wide.resize(1023);
  return wide;
}

// The metafile request of the older form: the centre and the size on paper
// (mm) at the scale.
METAFILEBUILDPARMEX Widen(const METAFILEBUILDPARM& p) {
  METAFILEBUILDPARMEX ex{};
  const double halfHeight = double(p.Height) * p.Scale / 2000.0, halfWidth = double(p.Width) * p.Scale / 2000.0;
  ex.X1 = p.X - halfHeight;
  ex.X2 = p.X + halfHeight;
  ex.Y1 = p.Y - halfWidth;
  ex.Y2 = p.Y + halfWidth;
  ex.Scale = p.Scale;
  ex.Mode = p.Mode;
  ex.Intensity = 50;
  return ex;
}

}  // namespace

// ---- PNG ----

int TKestrum::PaintToPng(const char16_t* name, int kind, int erase, const RECT* rect, const DFRAME* frame, int width,
                         int height, TMapSelect* select, uint32_t colour, int alpha, PAINTPARM* parm,
                         TObjectInfo* info) {
  if (!name || !*name) return 0;
  if (kind == 2) {
    if (!frame) return 0;
    InitGDIPlus();
  } else {
    if (!rect) return 0;
    width = static_cast<int>(std::min<int64_t>(std::llabs(int64_t(rect->left) - rect->right), INT32_MAX));
    height = static_cast<int>(std::min<int64_t>(std::llabs(int64_t(rect->top) - rect->bottom), INT32_MAX));
  }
  const HDC memory = CreateCompatibleDC(0);
  std::unique_ptr<gdiplus::Bitmap> bitmap;
  HBITMAP section = 0;
  void* bits = nullptr;
  if (memory && width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide) {
    try {
      bitmap = std::make_unique<gdiplus::Bitmap>(width, height);
    } catch (const std::bad_alloc&) {
      bitmap.reset();
    }
    BITMAPINFO bi{};
    bi.bmiHeader = BITMAPINFOHEADER{40, width, height, 1, 32, 0, 0, 0, 0, 0, 0};
    if (bitmap) section = CreateDIBSection(memory, &bi, &bits);
  }
  struct Release {
    HDC memory;
    HBITMAP& section;
    ~Release() {
      if (memory) DeleteDC(memory);
      if (section) DeleteObject(section);
    }
  } release{memory, section};
  if (!memory || !bitmap || !section || !bits || !SelectObject(memory, section)) {
    mapErrorMessageUn(kErrorMemory, name);
    return 0;
  }

  RECT place = rect ? *rect : RECT{0, 0, width, height};
  switch (kind) {
    case 2: {
      DFRAME plane = *frame;
      if (PaintByFrame(memory, erase, plane, width, height, 1, nullptr, nullptr, nullptr) == 0) return 0;
      break;
    }
    case 3:
      if (kst::PaintMapObject95(*this, memory, place, parm, info, alpha) == 0) return 0;
      break;
    default:
      if (kind == 1) Paint95AndSelect(memory, erase, place, select, colour, alpha);
      else Paint95(memory, erase, place, alpha);
      if (parm && info) kst::PaintMapObject95(*this, memory, place, parm, info, alpha);
      break;
  }

  // The section's last row in memory is the picture's top row.
  const size_t row = static_cast<size_t>(width) * 4;
  const uint8_t* top = static_cast<const uint8_t*>(bits) + (static_cast<size_t>(height) - 1) * row;
  uint32_t* out = bitmap->Bits();
  for (int y = 0; y < height; ++y) {
    std::memcpy(out + static_cast<size_t>(y) * width, top - y * row, row);
    if (!alpha)
      for (int x = 0; x < width; ++x) out[static_cast<size_t>(y) * width + x] |= 0xFF000000u;
  }
  const std::vector<gdiplus::ImageCodecInfo> encoders = gdiplus::GetImageEncoders();
  if (encoders.empty()) return -1;
  bool found = false;
  for (const auto& e : encoders) found = found || e.mimeType == u"image/png";
  // An encoder that fails leaves no half-written file behind.
  if (!found || !bitmap->SavePng(NativePath(name))) {
    DeleteFile(name);
    return 0;
  }
  return 1;
}

// ---- enhanced metafiles ----

int TKestrum::PaintToEmfExUn(const char16_t* name, const METAFILEBUILDPARMEX* parm) {
  if (!name || !*name || !parm || parm->Scale < 1) return 0;
  TPaintControl& paint = paintControl;
  // The reference device: the default printer for device painting when
  // one is set, else the screen.
  HDC reference = parm->Mode >= 3 ? CreateDefaultPrinterDC() : 0;
  int dpi = 96;
  if (reference) {
    dpi = GetDeviceCaps(reference, kLogPixelsY);
  } else if (const HDC screen = CreateDisplayIC()) {
    dpi = GetDeviceCaps(screen, kLogPixelsY);
    DeleteDC(screen);
  }
  struct ReferenceRelease {
    HDC dc;
    ~ReferenceRelease() {
      if (dc) DeleteDC(dc);
    }
  } referenceRelease{reference};

  const int show = paint.GetShowScale();
  const double horizontal = HorPixelInMeter, vertical = VerPixelInMeter;
  const double precision = dpi * 100.0 / 2.54;
  SetScreenPrecisionEx(precision, precision);
  double ratio = double(show) / parm->Scale;
  if (ratio < 0.00001) ratio = 1.0;
  double h = ratio * paint.GetHorizontalDrawScale(), v = h;
  SetViewScale(h, v, paint);
  struct ViewRestore {
    TKestrum& doc;
    int show;
    double horizontal, vertical;
    ~ViewRestore() {
      SetScreenPrecisionEx(horizontal, vertical);
      doc.SetShowScale(show);
    }
  } viewRestore{*this, show, horizontal, vertical};

  double c1 = parm->X1, r1 = parm->Y1, c2 = parm->X2, r2 = parm->Y2;
  paint.Plane2Picture(c1, r1);
  paint.Plane2Picture(c2, r2);
  const double left = std::floor(c1), bottom = std::ceil(r1), right = std::ceil(c2), top = std::floor(r2);
  if (!(right - left >= 1 && bottom - top >= 1 && right - left <= 65536 && bottom - top <= 65536 &&
        std::fabs(left) < 2e9 && std::fabs(top) < 2e9 && std::fabs(right) < 2e9 && std::fabs(bottom) < 2e9))
    return 0;
  RECT rect{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
            static_cast<int32_t>(bottom)};
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  const HDC emf = CreateMetafileDC(NativePath(name), width, height, dpi);
  if (!emf) return 0;
  const int mode = parm->Mode;
  if (!parm->Frame && mode >= 3) {
    MoveToEx(emf, 0, 0, nullptr);
    LineTo(emf, 1, 0);
    MoveToEx(emf, width, height, nullptr);
    LineTo(emf, width - 1, height);
  }
  const int visual = paint.SetVisualType(mode == 3 ? 15 : mode == 1 ? 6 : mode);
  const int intensity = paint.GetFillIntensity();
  paint.SetFillIntensity(parm->IntensityOff ? -2 : (mode == 3 || mode == 6 || mode == 15) ? parm->Intensity : 0);
  if (mode <= 2) {
    // The picture is placed at the metafile's origin.
    SetViewportOrgEx(emf, -rect.left, -rect.top, nullptr);
    Paint(emf, 1, rect);
  } else {
    PRINTPARM print{};
    print.Length = sizeof print;
    print.Mode = 5;
    print.ResolutionX = print.ResolutionY = -1.0;
    PaintDevice(emf, 1, rect, nullptr, parm->NoClip, &print, paint);
  }
  paint.SetFillIntensity(intensity);
  if (const HWND window = NoticeWindow()) {
    METAFILEPAINTNOTICE notice{};
    notice.Rect = rect;
    notice.One = 1.0;
    notice.ShowScale = paint.GetRealShowScale();
    SendMessageTo(window, kMetafileNotice, static_cast<WPARAM>(emf), reinterpret_cast<LPARAM>(&notice));
  }
  if (parm->Frame) {
    const HGDIOBJ pen = SelectObject(emf, GetStockObject(kBlackPen));
    if (mode < 3) {
      const POINT frame[5] = {{rect.left, rect.top}, {rect.right - 1, rect.top}, {rect.right - 1, rect.bottom - 1},
                              {rect.left, rect.bottom - 1}, {rect.left, rect.top}};
      Polyline(emf, frame, 5);
    } else {
      const POINT frame[5] = {{0, 0}, {width, 0}, {width, height}, {0, height}, {0, 0}};
      Polyline(emf, frame, 5);
    }
    if (pen) SelectObject(emf, pen);
  }
  paint.SetVisualType(visual);
  if (!CloseMetafileDC(emf)) {
    const std::u16string text = SystemErrorText(FileLastError());
    ShowMessageBox(NoticeWindow(), text.c_str(), name, 0x12030);
    DeleteFile(name);
    return 0;
  }
  return 1;
}

int TKestrum::PaintToEmfEx(const char* name, const METAFILEBUILDPARMEX* parm) {
  const std::u16string wide = WideName(name);
  return wide.empty() ? 0 : PaintToEmfExUn(wide.c_str(), parm);
}

int TKestrum::PaintToEmfUn(const char16_t* name, const METAFILEBUILDPARM* parm) {
  if (!parm) return 0;
  const METAFILEBUILDPARMEX ex = Widen(*parm);
  return PaintToEmfExUn(name, &ex);
}

int TKestrum::PaintToEmf(const char* name, const METAFILEBUILDPARM* parm) {
  const std::u16string wide = WideName(name);
  return wide.empty() ? 0 : PaintToEmfUn(wide.c_str(), parm);
}

}  // namespace kst
