/*
 * Serves one sign at a time through the sign tables: the caller's record is copied, a table is
 * picked from the context, and the entry at the sign's number is called with the context's paint
 * control. Drawing may borrow the context's device context for the call, hit tests do not. The
 * remaining functions measure a text, describe pictures and resolve palette colours.
 */
#include "render/kst_img_signs.h"

#include <cstddef>
#include <cstring>

#include "render/kst_dib_memory.h"
#include "render/kst_paint_metric.h"
#include "render/kst_text_sign.h"

namespace kst {

POLYDATAEX SignDataCopy(const POLYDATAEX* data, bool shortRecord) {
  POLYDATAEX copy{};
  // A short record ends at MapRsc, so copying a whole POLYDATAEX would read past it. The copy is
  // shallow: Points and PolyCounts still belong to the caller.
  if (shortRecord) {
    std::memcpy(&copy, data, offsetof(POLYDATAEX, MapRsc));
    copy.MapRsc = nullptr;
    copy.Height = 0;
  } else {
    copy = *data;
  }
  copy.DX = copy.DY = 0;
  return copy;
}

const SignTable* PaintTableFor(const IMGCONTEXT& context) {
  // A kind above 2 is not enough by itself: kind 3 without a device context still takes the screen
  // table.
  if (context.Kind <= 2 || !context.Hdc) return &MainFunc;
  if (!context.Control) return &FillFunc;
  return &static_cast<const TPaintMetric*>(context.Control)->GetDeviceTable();
}

int PaintSignImage(const POLYDATAEX* data, int number, const char* parameters, const IMGCONTEXT* context,
                   bool shortRecord) {
  if (!data || !parameters || !context || !context->Control) return 0;
  if (number < 127 || number > LastFuncNumber) return 0;
  POLYDATAEX copy = SignDataCopy(data, shortRecord);
  // Outside a painting the paint control has no device context of its
  // own: the context's one is lent to it for the call, so the primitives
  // that draw through a device context (texts) reach the picture as they
  // do when the document paints.
  auto* paint = static_cast<TPaintMetric*>(context->Control);
  struct Lend {
    TPaintMetric* paint;
    ~Lend() {
      if (paint) paint->RestoreHDCMap();
    }
  } lend{nullptr};
  // A device context the paint control already has stays in use. Only a lent one sets lend.paint,
  // and the destructor then takes it back on every way out, an exception included.
  if (context->Hdc && !paint->GetCurrentDC()) {
    paint->SetHDCMap(context->Hdc, -1.0, -1.0);
    lend.paint = paint;
  }
  (*PaintTableFor(*context))[number](paint, &copy, parameters, context->Scale);
  return 1;
}

int TestSignVisible(const POLYDATAEX* data, int number, const char* parameters, const IMGCONTEXT* context,
                    bool shortRecord) {
  if (!data || !parameters || !context || !context->Control) return 0;
  if (number < 128 || number > LastFuncNumber) return 0;
  POLYDATAEX copy = SignDataCopy(data, shortRecord);
  return TestTable[number](context->Control, &copy, parameters, context->Scale);
}

int SignTitleBorder(POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context) {
  if (!data || !parameters || !context || !context->Control) return 0;
  return GetMetTextBorder(static_cast<TPaintMetric*>(context->Control), data,
                          reinterpret_cast<const IMGTEXT*>(parameters), context->Scale);
}

int ScreenDibDescribe(DIBDESCRIBE* describe) {
  if (!describe) return 0;
  *describe = DIBDESCRIBE{nullptr, ScreenWidth, ScreenHeight, 32, 4, ScreenWidth * 4};
  return 1;
}

int DibMemoryDescribe(TDibMemory& dib, DIBDESCRIBE* describe) {
  if (!describe) return 0;
  if (!dib.IsActive() && !dib.CreateDibDC()) return 0;
  // The bits and row width below are read only from an active picture, so CreateDibDC's answer
  // alone is not relied on.
  if (!dib.IsActive()) return 0;
  const BITMAPINFOHEADER* info = dib.Info();
  *describe = DIBDESCRIBE{reinterpret_cast<char*>(dib.Bits()), dib.RowWidth() / 4, dib.Height(),
                          info && info->biBitCount ? info->biBitCount : 32, 4, dib.RowWidth()};
  return 1;
}

COLORREF SignTrueColor(const IMGCONTEXT* context, COLORREF colour) {
  if (!context || !context->Control || !IsPaletteIndex(colour)) return colour;
  // The low byte is the palette entry: a palette colour ending in 0x1C asks for entry 28.
  return static_cast<const TPaintMetric*>(context->Control)->ScreenColorAt(static_cast<int>(colour & 0xFF));
}

}  // namespace kst
