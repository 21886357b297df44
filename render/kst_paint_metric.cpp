/*
 * Turns device and palette settings into numbers that drawing code can look up cheaply. SetHDCMap
 * fixes the scale used by the unit conversions, and the palette setters precompute 256-entry
 * tables, so the colour getters mostly index an array. Direct colours are worked out on each call,
 * and in several getters the object colour overrides both. SetVisualType reads the device
 * technology, so the device has to be set first, or the type applied again with a negative value.
 * The remaining code copies between the DIB and a device context, performs a postponed erase and
 * polls timers for refresh and break callbacks.
 */
#include "render/kst_paint_metric.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/kst_time.h"
#include "foundation/kst_font_table.h"
#include "render/kst_gdi_wrappers.h"
#include "render/kst_paint_seams.h"

namespace kst {

namespace {
// Means "no colour" in the tables and "no override" in objectColor_. It cannot collide with a
// palette reference, whose top byte is 0xF0.
constexpr uint32_t kNone = 0xFFFFFFFFu;
constexpr uint32_t kWhite = 0x00FFFFFF;
// Ranges from 0 to 765. The callers split at 750/751, so only colours very close to white count as
// white.
int ByteSum(uint32_t c) { return (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF); }
uint32_t SwapRedBlue(uint32_t c) { return (c & 0xFF00FF00u) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF); }
// Share of white that Lighten mixes in: 100 gives 0 (unchanged), 50 gives 0.5, 0 gives 1 (white).
// Above 100 the scale starts again, so 150 also gives 0.5 and anything from 200 up gives 0.
// Callers pass only non-negative intensities, which keeps the result within 0..1.
double MixFactorOf(int intensity) {
  if (intensity <= 100) return (100 - intensity) / 100.0;
  return std::max(0.0, (200 - intensity) / 100.0);
}
}  // namespace

// Entry 255 starts as "no colour" and stays so until a palette setter writes that entry.
TPaintMetric::TPaintMetric() { printColors_[255] = kNone; }

// --- Devices ----------------------------------------------------------------

double TPaintMetric::SetHDCMap(HDC dc, double rx, double ry) {
  // Saved before the null test, so RestoreHDCMap after a null call leaves the device as it was.
  // Only one level is kept: a second call overwrites the first saved state.
  savedDev_ = dev_;
  if (!dc) return savedDev_.screenToDevice;
  dev_.dc = dc;
  dev_.technology = GetDeviceCaps(dc, kTechnology);
  double logX = GetDeviceCaps(dc, kLogPixelsX), logY = GetDeviceCaps(dc, kLogPixelsY);
  dev_.resolutionX = logX;
  dev_.resolutionY = logY;
  // Both resolutions must be positive and finite; otherwise the pair is ignored and the device's
  // own values stay.
  bool given = rx > 0 && ry > 0 && std::isfinite(rx) && std::isfinite(ry);
  if (given) {
    dev_.resolutionX = rx;
    dev_.resolutionY = ry;
  }
  // Factors are device pixels per micrometre, an inch being 25400. At 600 dpi the factor is about
  // 0.0236, so Metric2Device(1000) yields 24, and screenToDevice is 600 / 96 = 6.25.
  if (dev_.technology != kDtRasDisplay && dev_.technology != kDtMetafile) {
    dev_.deviceFactorX = dev_.resolutionX / 25400;
    dev_.deviceFactorY = dev_.resolutionY / 25400;
    dev_.screenToDevice = logY / 96;
  } else if (given) {
    dev_.deviceFactorX = rx / 25400;
    dev_.deviceFactorY = ry / 25400;
    // The ratio of the requested horizontal scale to the default screen scale, so that pixel sizes
    // grow along with the map.
    dev_.screenToDevice = dev_.deviceFactorX / (HorPixelInMeter / 1000000.0);
  } else {
    dev_.deviceFactorX = HorPixelInMeter / 1000000.0;
    dev_.deviceFactorY = VerPixelInMeter / 1000000.0;
    dev_.screenToDevice = 1;
  }
  dev_.deviceFactorYCopy = dev_.deviceFactorY;
  dev_.deviceFactorY100 = dev_.deviceFactorY * 100;
  return dev_.deviceFactorY100;
}

// The saved state is not consumed, so calling this again restores the same device.
int TPaintMetric::RestoreHDCMap() {
  dev_ = savedDev_;
  return dev_.technology;
}

// Rounds half away from zero, 2.5 to 3 and -2.5 to -3. On a raster display the pixels are taken as
// they are and screenToDevice is not applied.
int TPaintMetric::Screen2Device(float pixels) const {
  double v = dev_.technology == kDtRasDisplay ? pixels : pixels * dev_.screenToDevice;
  v = v >= 0 ? v + 0.5 : v - 0.5;
  // Converting an out-of-range or non-finite double to int is undefined in C++, hence the clamp
  // and the 0.
  return std::isfinite(v) ? static_cast<int>(std::clamp(v, -2147483647.0, 2147483647.0)) : 0;
}

int TPaintMetric::Metric2Device(int micrometres) const {
  double v = micrometres * dev_.deviceFactorX + 0.5;
  return static_cast<int>(std::clamp(v, -2147483647.0, 2147483647.0));
}

int TPaintMetric::SetVisualType(int t) {
  const int previous = visualType_;
  if (t < 0) t = visualType_;
  visualType_ = t;
  devicePathFlag_ = (t == 3 || t == 6) && dev_.technology == kDtRasDisplay ? 1 : 0;
  // The current table is handed in along with the type, whereas the device table depends on the
  // type and the technology.
  screenTable_ = ScreenTableFor(t, screenTable_);
  deviceTable_ = DeviceTableFor(t, dev_.technology);
  // Printers and the types drawn for them read the printer flag; the
  // path-drawn device table of a raster display turns smoothing on.
  printerFlag_ = t == 3 || t == 4 || t == 5 || t == 15 || t == 0 || (t >= 12 && t <= 14) || t > 15 ? 1 : 0;
  // Has to follow the choice of deviceTable_, because for types 3 and 6 smoothing depends on which
  // table was picked.
  if (t == 3 || t == 6) smoothing_ = deviceTable_ == &FillFuncPS ? 1 : 0;
  else smoothing_ = 0;
  return previous;
}

// --- Colours ----------------------------------------------------------------

int TPaintMetric::SetColorModel(int model) {
  // Models outside 0..2 fall back to 0. Model 1 uses 0 as its background, the others white.
  int previous = colorModel_;
  colorModel_ = model >= 0 && model <= 2 ? model : 0;
  backColor_ = colorModel_ == 1 ? 0 : kWhite;
  return previous;
}

// Also becomes the value that the palette setters use when they are given intensity -1. The tables
// are not rebuilt here; that happens at the next palette call.
int TPaintMetric::SetFillIntensity(int v) {
  int previous = fillIntensity_;
  fillIntensity_ = savedFillIntensity_ = v;
  return previous;
}

// Moves each channel towards 255 by mixFactor_ and truncates: 100 with factor 0.5 becomes 177. The
// top byte is dropped, so callers deal with palette references beforehand.
uint32_t TPaintMetric::Lighten(uint32_t c) const {
  uint32_t out = 0;
  for (int sh = 0; sh < 24; sh += 8) {
    int b = (c >> sh) & 0xFF;
    int v = std::min(255, static_cast<int>(b + (255 - b) * mixFactor_));
    out |= static_cast<uint32_t>(v) << sh;
  }
  return out;
}

void TPaintMetric::SetPaletteMap(int count, const COLORREF* colours, int intensity) {
  int n = std::clamp(count, 0, 256);
  if (!colours) {
    for (int i = 0; i < n; ++i) printColors_[i] = fillColors_[i] = 0;
    // Marks the remembered palette as void, so the next call with colours rebuilds the tables even
    // if those colours are the same as before.
    mapCount_ = -1;
    return;
  }
  if (intensity == -1) intensity = savedFillIntensity_;
  // Set ahead of the comparison below, since the getters for direct colours read it even when the
  // tables need no rebuilding. savedFillIntensity_ is left alone.
  fillIntensity_ = intensity;
  if (n == mapCount_ && intensity == mapIntensity_ &&
      std::memcmp(mapSource_, colours, static_cast<size_t>(n) * sizeof *colours) == 0)
    return;
  std::memcpy(mapSource_, colours, static_cast<size_t>(n) * sizeof *colours);
  mapCount_ = n;
  mapIntensity_ = intensity;
  if (intensity >= 0) {
    mixFactor_ = MixFactorOf(intensity);
    for (int i = 0; i < n; ++i) {
      uint32_t c = colours[i];
      if (c != 0) {
        printColors_[i] = c;
        fillColors_[i] = Lighten(c);
      } else {
        // Black is never lightened. Above 100 it turns into "no colour", otherwise it stays black.
        printColors_[i] = fillColors_[i] = intensity > 100 ? kNone : 0;
      }
    }
    return;
  }
  for (int i = 0; i < n; ++i) {
    uint32_t c = colours[i];
    // Negative intensities reduce the palette to black and white. For -4 near-white becomes black
    // and everything else white; for -3 every colour but black becomes white; -2 prints only
    // near-white as white yet fills like -3. Other values keep the colours unchanged.
    switch (intensity) {
      case -4: printColors_[i] = fillColors_[i] = ByteSum(c) < 751 ? kWhite : 0; break;
      case -3: printColors_[i] = fillColors_[i] = c != 0 ? kWhite : 0; break;
      case -2:
        printColors_[i] = ByteSum(c) >= 751 ? kWhite : 0;
        fillColors_[i] = c != 0 ? kWhite : 0;
        break;
      default: printColors_[i] = fillColors_[i] = c; break;
    }
  }
}

// Packs the entry and cmykParm_ into a value that IsPaletteIndex accepts: parm 2 and entry 5 give
// 768 | 5, thus 0xF0000305. cmykParm_ must be set before this is called.
uint32_t TPaintMetric::PrintReference(int entry) const {
  return 0xF0000000u | ((static_cast<uint32_t>(cmykParm_) * 256 + 256) & 0xFFFF00u) | static_cast<uint32_t>(entry & 0xFF);
}

// Finds the entries that stand for white and black. Both fall back to entry 0, also when the
// palette is empty.
void TPaintMetric::CmykExtremes(int* white, int* black) const {
  int n = std::clamp(cmykCount_, 0, 256);
  *white = 0;
  // The search begins at 1 because entry 0 is the fallback anyway; the first all-zero entry wins.
  for (int i = 1; i < n; ++i)
    if (cmykPalette_[i] == 0) {
      *white = i;
      break;
    }
  *black = 0;
  int best = -1;
  for (int i = 0; i < n; ++i) {
    int k = static_cast<int>(cmykPalette_[i] >> 24);
    // Only a top byte of 200 or more qualifies as black. The >= makes the last of several equally
    // dark entries win.
    if (k >= 200 && k >= best) {
      best = k;
      *black = i;
    }
  }
}

void TPaintMetric::SetPaletteCMYK(int count, const uint32_t* cmyk, int parm, int intensity) {
  // Reset first, so a null or empty palette leaves a consistent empty state. In that case the
  // print and fill tables keep their contents.
  cmykCount_ = 0;
  cmykParm_ = 0;
  mapCount_ = -1;  // the print and fill colours are rewritten below
  int n = std::clamp(count, 0, 256);
  if (!cmyk || n == 0) {
    std::memset(cmykPalette_, 0, sizeof cmykPalette_);
    return;
  }
  std::memcpy(cmykPalette_, cmyk, static_cast<size_t>(n) * 4);
  cmykCount_ = n;
  cmykParm_ = parm;
  if (intensity == -1) intensity = savedFillIntensity_;
  fillIntensity_ = intensity;
  if (intensity >= 0) {
    mixFactor_ = MixFactorOf(intensity);
    for (int i = 0; i < n; ++i) {
      bool dark = (cmykPalette_[i] >> 24) >= 200;
      // Unlike SetPaletteMap, nothing is lightened here: the entries become references, identical
      // for print and fill.
      printColors_[i] = fillColors_[i] = dark && intensity > 100 ? kNone : PrintReference(i);
    }
    return;
  }
  int white = 0, black = 0;
  CmykExtremes(&white, &black);
  uint32_t w = PrintReference(white), b = PrintReference(black);
  for (int i = 0; i < n; ++i) {
    uint32_t v = cmykPalette_[i];
    bool dark = (v >> 24) >= 200;
    // Here a zero value is white and a top byte from 200 up is dark. With -3 only dark entries
    // turn black; -2 prints every non-zero entry black but fills as -3 does; -4 swaps the two by
    // mapping zero to black and the rest to white.
    switch (intensity) {
      case -3: printColors_[i] = fillColors_[i] = dark ? b : w; break;
      case -2:
        printColors_[i] = v != 0 ? b : w;
        fillColors_[i] = v == 0 ? w : (dark ? b : w);
        break;
      case -4: printColors_[i] = fillColors_[i] = v != 0 ? w : b; break;
      default: printColors_[i] = fillColors_[i] = PrintReference(i); break;
    }
  }
}

void TPaintMetric::SetPaletteDib(const COLORREF* colours, int count) {
  int n = std::clamp(count, 0, 256);
  if (!colours) {
    for (int i = 0; i < n; ++i) {
      sourcePalette_[i] = static_cast<uint32_t>(i);
      screenColors_[i] = static_cast<uint32_t>(i + 1);
    }
    // Entry i now holds i + 1 rather than a colour; the -1 makes the next real palette rebuild the
    // table.
    dibCount_ = -1;
    return;
  }
  uint32_t alpha = outTextWithAlpha_ ? 0xFF000000u : 0;
  // The alpha is compared too, so a changed SetOutTextWithAlpha takes effect at the next call even
  // with the same palette.
  if (n == dibCount_ && alpha == dibAlpha_ &&
      std::memcmp(sourcePalette_, colours, static_cast<size_t>(n) * sizeof *colours) == 0)
    return;
  dibCount_ = n;
  dibAlpha_ = alpha;
  for (int i = 0; i < n; ++i) {
    sourcePalette_[i] = colours[i];
    // A COLORREF keeps red in the low byte, a 32-bit DIB pixel keeps blue there, so the two are
    // exchanged once here.
    screenColors_[i] = (SwapRedBlue(colours[i]) & 0xFFFFFF) | alpha;
  }
  // Entries beyond the palette repeat entry 0, so an index past the end never picks up a colour of
  // an earlier, longer palette.
  for (int i = n; i < 256; ++i) screenColors_[i] = screenColors_[0];
}

uint32_t TPaintMetric::GetColor24(uint32_t c) const { return IsPaletteIndex(c) ? screenColors_[c & 0xFF] : c; }

uint32_t TPaintMetric::GetScreenColor(uint32_t c) const {
  if (objectColor_ != kNone) c = objectColor_;  // the select colour overrides the sign's
  // Table entries are already in DIB order and take no brightness or contrast; direct colours get
  // both and are swapped afterwards.
  if (IsPaletteIndex(c)) return screenColors_[c & 0xFF];
  return SwapRedBlue(BuildColor(c, bright_, contrast_));
}

// Returns COLORREF order, so table entries are swapped back and lose their alpha. The object
// colour is not consulted here, and "no colour" passes through.
uint32_t TPaintMetric::GetColorText(uint32_t c) const {
  if (c == kNone) return kNone;
  if (IsPaletteIndex(c)) return SwapRedBlue(screenColors_[c & 0xFF]) & 0xFFFFFF;
  return BuildColor(c, bright_, contrast_);
}

uint32_t TPaintMetric::GetColorMap(uint8_t index) const { return objectColor_ != kNone ? objectColor_ : printColors_[index]; }

uint32_t TPaintMetric::GetColorMapFill(uint8_t index) const {
  return objectColor_ != kNone ? objectColor_ : fillColors_[index];
}

// Precedence is object colour, then table entry, then direct colour. For model 0 the negative
// intensities follow the same black and white rules as SetPaletteMap, so direct and palette
// colours match. Brightness and contrast apply to model 0 only.
uint32_t TPaintMetric::GetPrintColor(uint32_t c) const {
  if (objectColor_ != kNone) return objectColor_;
  if (IsPaletteIndex(c)) return printColors_[c & 0xFF];
  if (colorModel_ == 0) c = BuildColor(c, bright_, contrast_);
  uint32_t model = colorModel_ == 1 || colorModel_ == 2 ? 0x10000u : 0;
  if (fillIntensity_ >= 0) return c | model;
  uint32_t white = 0, black = 0;
  if (colorModel_ == 1) {
    int w = 0, b = 0;
    CmykExtremes(&w, &b);
    white = static_cast<uint32_t>(w);
    black = PrintReference(b);
  }
  int sum = ByteSum(c);
  bool zero = colorModel_ == 0;
  switch (fillIntensity_) {
    case -4: return zero ? (sum > 750 ? 0 : kWhite) : (sum <= 750 ? white : black);
    case -3: return zero ? (c != 0 ? kWhite : 0) : (c != 0 ? white : black);
    case -2: return zero ? (sum > 750 ? kWhite : 0) : (sum > 750 ? white : black);
    default: return colorModel_ == 1 ? c | 0x10000u : c;
  }
}

// Fill counterpart of GetPrintColor with the same precedence. In model 0 black stays 0 instead of
// being lightened, as in the table.
uint32_t TPaintMetric::GetColorFill(uint32_t c) const {
  if (objectColor_ != kNone) return objectColor_;
  if (IsPaletteIndex(c)) return fillColors_[c & 0xFF];
  if (colorModel_ == 0) c = BuildColor(c, bright_, contrast_);
  if (fillIntensity_ >= 0) {
    if (colorModel_ == 0) return c == 0 ? 0 : Lighten(c);
    return c | 0x10000u;
  }
  uint32_t white = kWhite, black = 0;
  if (colorModel_ == 1) {
    int w = 0, b = 0;
    CmykExtremes(&w, &b);
    white = static_cast<uint32_t>(w);
    black = PrintReference(b);
  } else if (colorModel_ == 2) {
    white = black = 0;
  }
  // For fills -2 and -3 coincide, unlike in GetPrintColor, where -2 tests for near-white.
  switch (fillIntensity_) {
    case -3:
    case -2: return c != 0 ? white : black;
    case -4: return ByteSum(c) < 751 ? white : black;
    default: return colorModel_ == 1 ? c | 0x10000u : c;
  }
}

void TPaintMetric::FillRectByColor(const RECT* rect, COLORREF colour) {
  if (!dev_.dc) return;
  xwFillRectByColor(this, rect, colour);
}

void TPaintMetric::ResolveClear(const RECT* keep) {
  if (!clearPending_) return;
  // Cleared before any return, so the erase is attempted at most once per PostponeClear.
  clearPending_ = false;
  const int32_t* size = GetDrawSize();
  if (!keep && !direct_.top) {
    dib_.ClearDibRect(size, pendingColour_);
    return;
  }
  uint8_t* top;
  int64_t stride, w, h;
  if (direct_.top) {
    top = direct_.top, stride = direct_.stride;
    w = std::min<int64_t>(size[0], direct_.width), h = std::min<int64_t>(size[1], direct_.rows);
  } else {
    const BITMAPINFOHEADER* info = dib_.Info();
    // The loop below writes whole 32-bit pixels, so a DIB of another depth or without memory is
    // left alone.
    if (!dib_.TopRow() || dib_.RowWidth() <= 0 || !info || info->biBitCount != 32) return;
    top = dib_.TopRow(), stride = dib_.RowBytes();
    // RowWidth counts bytes here, hence the division by 4 to get pixels.
    w = std::min<int64_t>(size[0], dib_.RowWidth() / 4), h = std::min<int64_t>(size[1], dib_.Height());
  }
  if (w <= 0 || h <= 0) return;
  const uint32_t c = pendingColour_;
  const uint32_t pixel = (c & 0xFF00FF00u) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF);
  for (int64_t r = 0; r < h; ++r) {
    auto* row = reinterpret_cast<uint32_t*>(top - r * stride);
    if (keep && r >= keep->top && r < keep->bottom && keep->left < keep->right) {
      std::fill(row, row + std::clamp<int64_t>(keep->left, 0, w), pixel);
      std::fill(row + std::clamp<int64_t>(keep->right, 0, w), row + w, pixel);
    } else {
      std::fill(row, row + w, pixel);
    }
  }
}

// --- Antialiased drawing ----------------------------------------------------

GraphicsHolder* TPaintMetric::GetGraphics() {
  // Drops a transform left over from earlier drawing, so each caller starts in plain device
  // coordinates.
  if (graphics_ && dev_.dc && graphics_->graphics) graphics_->graphics->ResetTransform();
  return PaintQualityFlag ? graphics_ : nullptr;
}

void TPaintMetric::GdiGraphics() {
  // Both drawings write the same picture directly; nothing is handed back.
}

// The holder is only borrowed: it must stay alive until it is replaced or detached with null.
// Detaching works regardless of PaintQualityFlag; attaching needs it set, otherwise the previous
// holder stays.
void TPaintMetric::SetGraphics(GraphicsHolder* holder) {
  if (holder == graphics_) return;
  if (!holder) {
    graphics_ = nullptr;
    return;
  }
  if (PaintQualityFlag) graphics_ = holder;
}

// --- Copies -----------------------------------------------------------------

// The part of the DIB that holds the picture: the draw place's size within
// the DIB, which has the screen's size (its rows rounded up); the whole DIB
// before a place is set. Copying more would overwrite what the host's
// device context holds outside the rectangle it asked for.
void TPaintMetric::PictureSize(int& width, int& height) {
  width = dib_.Width();
  height = dib_.Heigth();
  const int32_t* size = GetDrawSize();
  if (size && size[0] > 0 && size[1] > 0) {
    width = std::min(width, size[0]);
    height = std::min(height, size[1]);
  }
}

int TPaintMetric::PaintDIB2WIN(HDC dc, int x, int y) {
  if (!dc) dc = windowDC_;
  if (!dc) return 0;
  // Drawing already goes to the DIB's own context, so the copy counts as done. PaintWIN2DIB
  // reports 0 for the same case.
  if (dc == dib_.DrawDC()) return 1;
  int width, height;
  PictureSize(width, height);
  return BitBlt(dc, x, y, width, height, dib_.DrawDC(), 0, 0, kSrcCopy) ? 1 : 0;
}

int TPaintMetric::PaintWIN2DIB(HDC dc, int x, int y) {
  if (!dc) dc = windowDC_;
  if (!dc || dc == dib_.DrawDC() || !dib_.DrawDC()) return 0;
  int width, height;
  PictureSize(width, height);
  return BitBlt(dib_.DrawDC(), 0, 0, width, height, dc, x, y, kSrcCopy) ? 1 : 0;
}

// --- Settings and polling ---------------------------------------------------

int TPaintMetric::SetTransparent(int v) { return transparent_ = std::clamp(v, 0, 100); }

// Interval in milliseconds between refreshes. Negative values and 1 select 330, while 0 turns
// CheckPaintStep off.
int TPaintMetric::SetPaintStep(int step) {
  int previous = paintStep_;
  paintStep_ = step < 0 || step == 1 ? 330 : step;
  return previous;
}

// Starts both timers at once, so neither check fires before its full period has passed.
uint32_t TPaintMetric::InitPaintCount() { return lastRefreshTick_ = lastBreakTick_ = GetTickCount(); }

namespace {
// 1 when at least period ms passed since tick (then tick := now); a tick
// count that went backwards resets the tick.
int Elapsed(uint32_t& tick, int period) {
  uint32_t now = GetTickCount();
  // Unsigned subtraction survives the wrap of the tick counter: from 0xFFFFFFF0 to 0x10 gives 32
  // ms.
  int32_t diff = static_cast<int32_t>(now - tick);
  if (diff < 0) {
    tick = now;
    return 0;
  }
  if (diff < period) return 0;
  tick = now;
  return 1;
}
}  // namespace

int TPaintMetric::CheckPaintStep() { return paintStep_ == 0 ? 0 : Elapsed(lastRefreshTick_, paintStep_); }
int TPaintMetric::CheckBreakStep() { return Elapsed(lastBreakTick_, 330); }

void TPaintMetric::SetBreakCallAndParm(BreakCall fn, void* data) {
  breakCall_ = fn;
  // The two callback kinds exclude each other and share breakParm_, so installing one removes the
  // other.
  breakCallEx_ = nullptr;
  breakParm_ = data;
}

void TPaintMetric::SetBreakCallAndParmEx(BreakCallEx fn, void* data) {
  breakCallEx_ = fn;
  breakCall_ = nullptr;
  breakParm_ = data;
}

int TPaintMetric::SetHideBreakPaint(int v) {
  int previous = hideBreakPaint_;
  hideBreakPaint_ = v;
  return previous;
}

int TPaintMetric::CheckPaintAndBreak() {
  if (hideBreakPaint_) return 0;
  auto refresh = [this] {
    // Type 0 never copies to the window, nor does a window context that is the DIB's own, where
    // the picture already is.
    if (visualType_ > 0 && windowDC_ && windowDC_ != dib_.DrawDC()) PaintDIB2WIN(windowDC_, 0, 0);
  };
  if (breakCallEx_) {
    // The refresh has priority: when it is due the callback gets 1 and the break timer is not
    // touched. Otherwise the callback gets 0 every 330 ms, even with the paint step at 0.
    if (CheckPaintStep()) {
      refresh();
      return breakCallEx_(breakParm_, 1) ? -1 : 0;
    }
    if (CheckBreakStep()) return breakCallEx_(breakParm_, 0) ? -1 : 0;
    return 0;
  }
  if (breakCall_) {
    // The plain callback hangs on the paint step alone, so a step of 0 means it is never called.
    if (CheckPaintStep()) {
      refresh();
      return breakCall_(breakParm_) ? -1 : 0;
    }
    return 0;
  }
  return 0;
}

int TPaintMetric::SetScriptTable(const SCRIPTTABLEPRO* table, int flag, void* data) {
  if (!table) {
    ClearScriptTable();
    return 0;
  }
  // The table is copied, so the caller may release its own; data is kept as a bare pointer and
  // must outlive its use.
  std::memcpy(&scriptTable_, table, sizeof scriptTable_);
  scriptData_ = data;
  return scriptMode_ = flag ? -1 : 1;
}

void TPaintMetric::ClearScriptTable() {
  std::memset(&scriptTable_, 0, sizeof scriptTable_);
  scriptData_ = nullptr;
  scriptMode_ = 0;
}

}  // namespace kst
