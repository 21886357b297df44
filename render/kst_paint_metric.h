// The device paint context between the draw place and the paint control:
// the current device context and its resolution, micrometres to device
// pixels, the colour tables built from the map palette for the screen,
// printing and filling, the object colour of function 255, the hand-over
// between aliased and antialiased drawing, the script table of user
// drawing, the refresh and break polling, and the picture memory.
#ifndef KST_RENDER_PAINT_METRIC_H
#define KST_RENDER_PAINT_METRIC_H

#include <cstdint>
#include <memory>

#include "kstmap/script.h"
#include "platform/kst_gdiplus.h"
#include "render/kst_dib_memory.h"
#include "render/kst_map_place.h"
#include "render/kst_sign_tables.h"

namespace kst {

// An antialiased drawing attached to the current device context and the
// status of its last failed call (0 while all went well).
struct GraphicsHolder {
  std::unique_ptr<gdiplus::Graphics> graphics;
  int32_t status = 0;
  void Note(gdiplus::Status s) {
    if (s != gdiplus::Ok) status = s;
  }
};

using BreakCall = int32_t (*)(void* parm);
using BreakCallEx = int32_t (*)(void* parm, int32_t refresh);

class KST_EXPORT TPaintMetric : public TMapPlace {
 public:
  TPaintMetric();
  ~TPaintMetric() = default;
  // A copy takes every setting; its picture memory starts empty (see
  // TDibMemory) and the attached antialiased drawing stays the caller's.
  TPaintMetric(const TPaintMetric&) = default;
  TPaintMetric& operator=(const TPaintMetric&) = default;

  // Devices.
  double SetHDCMap(HDC dc, double resolutionX, double resolutionY);
  void InitHDC(HDC dc) { dev_.dc = dc; }
  int RestoreHDCMap();
  HDC GetCurrentDC() const { return dev_.dc; }
  void SetWindowDC(HDC dc) { windowDC_ = dc; }
  HDC GetWindowDC() const { return windowDC_; }
  int GetTechnology() const { return dev_.technology; }
  void SetTechnology(int t) { dev_.technology = t; }
  int Screen2Device(float pixels) const;
  int Metric2Device(int micrometres) const;
  double GetDeviceFactorX() const { return dev_.deviceFactorX; }
  double GetDeviceFactorY() const { return dev_.deviceFactorY; }
  double GetScreenToDevice() const { return dev_.screenToDevice; }
  double GetDeviceResolutionX() const { return dev_.resolutionX; }
  double GetDeviceResolutionY() const { return dev_.resolutionY; }
  double GetHorPixDeviceInMetr() const { return dev_.deviceFactorX * 1000000.0; }
  double GetVerPixDeviceInMetr() const { return dev_.deviceFactorY * 1000000.0; }

  // Colours.
  int SetColorModel(int model);
  int GetColorModel() const { return colorModel_; }
  COLORREF GetBackColor() const { return backColor_; }
  void SetPaletteMap(int count, const COLORREF* colours, int intensity);
  void SetPaletteCMYK(int count, const uint32_t* cmyk, int parm, int intensity);
  void SetPaletteDib(const COLORREF* colours, int count);
  uint32_t GetColor24(uint32_t colour) const;
  uint32_t GetScreenColor(uint32_t colour) const;
  uint32_t GetColorText(uint32_t colour) const;
  uint32_t GetColorMap(uint8_t index) const;
  uint32_t GetColorMapFill(uint8_t index) const;
  uint32_t GetPrintColor(uint32_t colour) const;
  uint32_t GetColorFill(uint32_t colour) const;
  uint32_t IndexPaletteShare(int i) const { return paletteShare_[static_cast<uint8_t>(i)]; }
  void SetBrightContrast(int bright, int contrast) { bright_ = bright, contrast_ = contrast; }
  int GetFillIntensity() const { return fillIntensity_; }
  int SetFillIntensity(int v);
  double GetMixFactor() const { return mixFactor_; }
  uint32_t GetObjectColor() const { return objectColor_; }
  void SetObjectColor(uint32_t c) { objectColor_ = c; }
  uint32_t PrintColorAt(int i) const { return printColors_[static_cast<uint8_t>(i)]; }
  uint32_t FillColorAt(int i) const { return fillColors_[static_cast<uint8_t>(i)]; }
  uint32_t ScreenColorAt(int i) const { return screenColors_[static_cast<uint8_t>(i)]; }

  void FillRectByColor(const RECT* rect, COLORREF colour);

  // Antialiased drawing.
  GraphicsHolder* GetGraphics();
  void GdiGraphics();
  void SetGraphics(GraphicsHolder* holder);

  // Picture copies.
  int PaintDIB2WIN(HDC dc, int x, int y);
  int PaintWIN2DIB(HDC dc, int x, int y);
  // The DIB part that holds the picture (the draw place within the DIB).
  void PictureSize(int& width, int& height);
  TDibMemory& Dib() { return dib_; }
  void ClearDibRect(COLORREF colour) { dib_.ClearDibRect(GetDrawSize(), colour); }
  void ClearDibRMFRect(COLORREF colour) { dib_.ClearDibRMFRect(GetDrawSize(), colour); }

  // A caller's picture that a painting made of rasters alone draws into
  // instead of the DIB, so that nothing is copied afterwards. Its rows run
  // top-down: row r lies at top - r * stride, stride being negative.
  struct DirectPicture {
    uint8_t* top = nullptr;
    int32_t stride = 0;
    int32_t rows = 0, width = 0;
  };
  void SetDirectPicture(const DirectPicture* picture) { direct_ = picture ? *picture : DirectPicture{}; }
  const DirectPicture* GetDirectPicture() const { return direct_.top ? &direct_ : nullptr; }
  // The erase of the draw size, postponed until the first raster knows the
  // part it paints opaquely: nothing may be drawn while it is pending.
  void PostponeClear(COLORREF colour) { clearPending_ = true, pendingColour_ = colour; }
  bool ClearPending() const { return clearPending_; }
  COLORREF PendingClearColour() const { return pendingColour_; }
  // Fills the draw size (of the direct picture when one is set, else of the
  // DIB) with the postponed colour except the rectangle `keep` (columns
  // left..right - 1, rows top..bottom - 1 from the draw size's top-left;
  // null keeps nothing), and ends the postponement.
  void ResolveClear(const RECT* keep);

  // Settings.
  int SetTransparent(int v);
  int GetTransparent() const { return transparent_; }
  bool IsTransparent() const { return transparent_ < 100; }
  int GetTransparentSquare() const { return transparentSquare_; }
  int SetTransparentSquare(int v) { return transparentSquare_ = v; }
  int GetBackLightText() const { return backLightText_; }
  int SetBackLightText(int v) { return backLightText_ = v; }
  int GetVisualType() const { return visualType_; }
  // Sets the visual type and the sign tables, printer and smoothing flags
  // of its row; a negative type applies the current one again. The
  // previous type.
  int SetVisualType(int t);
  int GetDevicePathFlag() const { return devicePathFlag_; }
  void SetDevicePathFlag(int f) { devicePathFlag_ = f; }
  int GetSelectThick() const { return selectThick_; }
  void SetSelectThick(int v) { selectThick_ = v; }
  int SetPaintStep(int step);
  int GetPaintStep() const { return paintStep_; }
  uint32_t InitPaintCount();
  int CheckPaintStep();
  int CheckBreakStep();
  void SetBreakCallAndParm(BreakCall fn, void* data);
  void SetBreakCallAndParmEx(BreakCallEx fn, void* data);
  bool HasBreakCall() const { return breakCall_ || breakCallEx_; }
  int SetHideBreakPaint(int v);
  int SetOutTextWithAlpha(int flag) { return outTextWithAlpha_ = flag ? 255 : 0; }
  int GetOutTextWithAlpha() const { return outTextWithAlpha_; }
  int GetSmoothing() const { return smoothing_; }
  void SetSmoothing(int v) { smoothing_ = v; }
  // 0 to go on painting, -1 to stop.
  int CheckPaintAndBreak();

  // User drawing.
  int SetScriptTable(const SCRIPTTABLEPRO* table, int flag, void* data);
  void ClearScriptTable();
  int GetScriptMode() const { return scriptMode_; }
  const SCRIPTTABLEPRO& GetScriptTable() const { return scriptTable_; }
  void* GetScriptData() const { return scriptData_; }

  // ---- Sign tables of the visual type, printer flag and select colour ----
  // Types 1 and 2 draw into the DIB through the screen table, the others
  // through GDI with the device table.
  int IsScreenType() const { return visualType_ == 1 || visualType_ == 2; }
  const SignTable& GetScreenTable() const { return *screenTable_; }
  const SignTable& GetDeviceTable() const { return *deviceTable_; }
  const SignTable& GetChosenTable() const { return IsScreenType() ? *screenTable_ : *deviceTable_; }
  int GetPrinterFlag() const { return printerFlag_; }
  // The colour primitives draw in instead of the sign's own ones (also the
  // colour of function 255); 0xFFFFFFFF: none.
  void SetSelectColor(uint32_t c) { objectColor_ = c; }
  uint32_t GetSelectColor() const { return objectColor_; }
  COLORREF GetPrintBackColor() const { return printBackColor_; }
  COLORREF SetPrintBackColor(COLORREF c) { return printBackColor_ = c; }
  int GetCurrentBright() const { return bright_; }
  int GetCurrentContrast() const { return contrast_; }

  // The hit-test window in test picture pixels (the search frame plus 2),
  // set by the object search before it calls the test table.
  void SetTestSize(int32_t width, int32_t height) { testWidth_ = width, testHeight_ = height; }
  int32_t GetTestWidth() const { return testWidth_; }
  int32_t GetTestHeight() const { return testHeight_; }

  int32_t* GetSeekDrawSize() { return seekSize_; }
  int32_t* GetSeekDrawSizeSquare() { return seekSizeSquare_; }

 private:
  uint32_t PrintReference(int entry) const;
  void CmykExtremes(int* white, int* black) const;
  uint32_t Lighten(uint32_t colour) const;

  // The current device and what SetHDCMap saved of the one before.
  struct DeviceState {
    HDC dc = 0;
    int32_t technology = 0;
    double resolutionX = 1, resolutionY = 1;
    double deviceFactorX = 0, deviceFactorY = 0, deviceFactorY100 = 0, deviceFactorYCopy = 0;
    double screenToDevice = 1;
  };
  HDC windowDC_ = 0;
  DeviceState dev_;
  DeviceState savedDev_{0, 0, 1, 1, 1, 1, 1, 1, 1};
  TDibMemory dib_;
  double mixFactor_ = 0.5;
  SCRIPTTABLEPRO scriptTable_{};
  void* scriptData_ = nullptr;
  int32_t scriptMode_ = 0;
  uint32_t sourcePalette_[256] = {};
  uint32_t screenColors_[256] = {};
  int32_t bright_ = 0, contrast_ = 0;
  uint32_t printColors_[256] = {};
  uint32_t fillColors_[256] = {};
  // What the last SetPaletteMap and SetPaletteDib were given (count -1:
  // nothing kept), so that setting the same palette again, as every legend
  // sample does, costs one comparison.
  uint32_t mapSource_[256] = {};
  int32_t mapCount_ = -1, mapIntensity_ = 0;
  int32_t dibCount_ = -1;
  uint32_t dibAlpha_ = 0;
  uint32_t cmykPalette_[256] = {};
  uint32_t paletteShare_[256] = {};
  int32_t colorModel_ = 0;
  uint32_t backColor_ = 0xFFFFFF;
  int32_t cmykCount_ = 0, cmykParm_ = 0;
  int32_t fillIntensity_ = 100, savedFillIntensity_ = 100;
  int32_t visualType_ = 1;
  uint32_t objectColor_ = 0xFFFFFFFF;
  int32_t selectThick_ = 500;
  int32_t testWidth_ = 0, testHeight_ = 0;
  int32_t transparent_ = 100;
  int32_t transparentSquare_ = 0, backLightText_ = 0;
  int32_t devicePathFlag_ = 1;
  BreakCallEx breakCallEx_ = nullptr;
  BreakCall breakCall_ = nullptr;
  void* breakParm_ = nullptr;
  GraphicsHolder* graphics_ = nullptr;
  uint32_t lastRefreshTick_ = 0, lastBreakTick_ = 0;
  int32_t paintStep_ = 330;
  int32_t outTextWithAlpha_ = 0;
  int32_t hideBreakPaint_ = 0;
  int32_t smoothing_ = 0;
  int32_t seekSize_[2] = {0, 0};
  int32_t seekSizeSquare_[2] = {0, 0};
  // Sign tables of the visual type and the printer flag.
  const SignTable* screenTable_ = &MainFunc;
  const SignTable* deviceTable_ = &FillFunc;
  int32_t printerFlag_ = 0;
  COLORREF printBackColor_ = 0xFFFFFF;
  DirectPicture direct_{};
  bool clearPending_ = false;
  COLORREF pendingColour_ = 0;
};

// A palette reference: 0xF0000000..0xF0FFFFFF, the index in the low byte.
inline bool IsPaletteIndex(uint32_t c) { return (c & 0xFF000000u) == 0xF0000000u; }

}  // namespace kst

#endif
