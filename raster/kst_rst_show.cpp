// Raster display: passes, level choice, visible block range, stripes over
// worker threads, the picture window of each block and turned views.
#include "raster/kst_rst_show.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "foundation/kst_colors.h"
#include "foundation/kst_processors.h"
#include "raster/kst_rmfchain.h"
#include "raster/kst_rst.h"
#include "raster/kst_ttif.h"
#include "raster/kst_ttif_paintcell.h"
#include "render/kst_layer_paint.h"
#include "render/kst_paint_control.h"

namespace kst {

namespace {

// Values farther than this from zero are no picture position of any use;
// block windows are kept within it before they become integers.
constexpr double kFar = 1e15;

constexpr double kWhole = kRstWhole;

// The whole part of v, and its fraction; a value within the rounding error
// of a whole number is that number (an element edge at 91233.99999999999
// lies on element 91234, not 0.99999999999 past 91233).
inline double WholePart(double v) {
  const double r = std::round(v);
  return std::fabs(v - r) < kWhole ? r : std::trunc(v);
}
inline double Frac(double v) { return v - WholePart(v); }

inline int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

inline int64_t FloorMod(int64_t a, int64_t b) { return a - FloorDiv(a, b) * b; }

inline int64_t ToPicture(double v) {
  if (!(v == v)) return 0;
  return int64_t(std::clamp(v, -kFar, kFar));
}

bool Finite(double v) { return std::isfinite(v) && std::fabs(v) < kFar; }

bool IsTiffRaster(TRst* r) { return r && r->Label() == kLabelRswTiff && r->IsTiffAccess(); }

// A TIFF-backed raster is painted by its TIFF companion into the whole clip
// rectangle of the picture, under the raster's file lock, with the layer's
// intensity as its opacity. The top edge of the picture lies at the view's
// top picture offset, its left edge at the left one (picture units are
// plane metres times pixels per metre).
int ShowTiffRst(TRst& raster, TTif& tif, const RMFCHAIN& item, TPaintControl& paint, const DIBCONTEXT& t) {
  if (!t.Top || t.Bytes != 4 || t.Stride < 4 || t.Rows <= 0) return 0;
  const double m = paint.GetHorMetInPix(), mx = paint.GetVerMetInPix();
  if (!(m > 0) || !(mx > 0) || !Finite(m) || !Finite(mx)) return 0;
  const int64_t xMin = paint.GetDrawPlaceBottom(), xMax = paint.GetDrawPlaceTop();
  const int64_t yMin = paint.GetDrawPlaceLeft(), yMax = paint.GetDrawPlaceRight();
  if (xMax <= xMin || yMax <= yMin) return 0;
  RECT rect{0, 0, int32_t(std::min<int64_t>(yMax - yMin, INT32_MAX)), int32_t(std::min<int64_t>(xMax - xMin, INT32_MAX))};
  auto* bottom = reinterpret_cast<RGBQUAD*>(t.Top - int64_t(t.Rows - 1) * t.Stride);
  TTranslate* view = paint.IsGeoSupported() ? paint.GetTranslate() : nullptr;
  raster.Lock();
  tif.SetTransparency(1.0 - item.Colors.GetIntensity() / 100.0);
  // The offsets with their fraction of a pixel, as the vector maps have them.
  RstPixelPlace place;
  RstPlaceShift(paint, place);
  tif.Paint(view, bottom, uint32_t(t.Stride / 4), uint32_t(t.Rows), &rect, (double(xMax) + place.shiftX) * mx,
            (double(yMin) + place.shiftY) * m, m);
  raster.UnLock();
  return 1;
}

// The factors, clip and palettes of the paint context for one raster
// object.
bool FillView(RMFSHOWVIEW& v, TPaintControl& paint, TRst& object, RMFCHAIN& item) {
  v.eX = paint.VerPix2Elem(1.0);
  v.eY = paint.HorPix2Elem(1.0);
  v.S = paint.VerElem2Pix(1.0);
  v.T = paint.HorElem2Pix(1.0);
  if (!(v.eX > 0) || !(v.eY > 0) || !(v.S > 0) || !(v.T > 0) || !Finite(v.eX) || !Finite(v.eY) || !Finite(v.S) ||
      !Finite(v.T))
    return false;
  v.Xmin = paint.GetDrawPlaceBottom();
  v.Xmax = paint.GetDrawPlaceTop();
  v.Ymin = paint.GetDrawPlaceLeft();
  v.Ymax = paint.GetDrawPlaceRight();
  for (int i = 0; i < 256; ++i) {
    v.DibPalette[i] = paint.ScreenColorAt(i);
    const uint32_t c = v.DibPalette[i];
    v.DevicePalette[i] = (c & 0xFF00) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF);
  }
  v.Alpha = paint.GetOutTextWithAlpha() ? 0xFF : 0;
  v.Bits = object.ElementSize();
  v.BlockWidth = object.BlockWidth();
  v.BlockHeight = object.BlockHeight();
  v.BlockRows = object.BlockStringCount();
  v.BlockColumns = object.BlockColumnCount();
  v.CutWidth = int32_t(object.CutBlockWidth());
  v.CutHeight = int32_t(object.CutBlockHeight());
  if (v.BlockWidth <= 0 || v.BlockHeight <= 0 || v.BlockRows <= 0 || v.BlockColumns <= 0) return false;
  if (v.CutWidth <= 0 || v.CutWidth > v.BlockWidth) v.CutWidth = v.BlockWidth;
  if (v.CutHeight <= 0 || v.CutHeight > v.BlockHeight) v.CutHeight = v.BlockHeight;
  v.Negative = object.Negative();
  v.TransparentOn = v.Bits >= 16 && object.Addition()->TransparentOn ? 1 : 0;
  v.Transparent = object.GetTransperentColor();
  v.Colors = &item.Colors;
  v.Bright = item.Colors.GetBright();
  v.Contrast = item.Colors.GetContrast();
  v.Intensity = item.Colors.GetIntensity();
  RstFillCurve(v);
  return true;
}

// The mask rows of the element rows [first, end) of the object, read once
// before the stripes start (the mask's cursor is not shared).
void FillMaskRows(RMFSHOWVIEW& v, TRst& object, int64_t first, int64_t end) {
  v.ByMask = 0;
  if (!object.GetShowByMask()) return;
  TDataEdit* mask = object.GetMask();
  if (!mask) return;
  first = std::max<int64_t>(first, 0);
  end = std::min<int64_t>(end, object.Height());
  if (end <= first) return;
  const int contours = mask->SubjectCount() + 1;
  v.ByMask = 1;
  v.MaskFirstRow = int32_t(first);
  v.MaskWidth = object.Width();
  v.MaskRows.assign(size_t(end - first), {});
  v.MaskKnown.assign(size_t(end - first), 0);
  for (int64_t row = first; row < end && row < contours; ++row) {
    const int n = mask->SubjectPointCount(int(row));
    std::vector<int32_t>& points = v.MaskRows[size_t(row - first)];
    v.MaskKnown[size_t(row - first)] = 1;
    for (int k = 1; k <= n; ++k) {
      double x, y;
      if (!mask->PointXY(k, int(row), x, y)) break;
      points.push_back(int32_t(x));
    }
  }
}

int BlockHeightOf(const RMFSHOWVIEW& v, int i) { return i == v.BlockRows - 1 ? v.CutHeight : v.BlockHeight; }
int BlockWidthOf(const RMFSHOWVIEW& v, int j) { return j == v.BlockColumns - 1 ? v.CutWidth : v.BlockWidth; }

void PaintBlock(RMFSHOWSTATE& s, const char* block) {
  const int kind = s.Target->Kind;
  if (kind >= 3 && kind != 6)
    ShowBlockRstDevice(s, block);
  else if (s.View->Bits == 8)
    ShowBlockRstDib256(s, block);
  else
    ShowBlockRstDib(s, block);
}

// The picture painted pixel by pixel (a turned view, or a raster in
// another system than the view's) from the element under each pixel, read
// as the border clips it: elements of blocks outside the border, and
// outside it in the blocks it crosses, are not drawn.
void ShowByPixels(TPaintControl& paint, TRst& object, const RMFSHOWVIEW& v, const DIBCONTEXT& t,
                  const RstPixelPlace& place, const FRAME* F) {
  if (!t.Top || t.Bytes != 4 || t.Stride == 0 || t.Rows <= 0) return;
  const int bits = v.Bits;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return;
  int64_t xFirst, xLast, yFirst, yEnd;
  if (!RstPixelRange(place, t, v.Xmin, v.Xmax, v.Ymin, v.Ymax, F, xFirst, xLast, yFirst, yEnd)) return;
  std::vector<int32_t> rows(size_t(yEnd - yFirst)), columns(rows.size());
  int lastIndex = -1;
  char* lastBlock = nullptr;
  for (int64_t x = xFirst; x <= xLast; ++x) {
    // Picture rows as the block painters address them: row x lies Xmax - x
    // rows below the top row.
    uint8_t* line = t.Top - (int64_t(v.Xmax) - x) * t.Stride;
    RstLocateRow(place, x, yFirst, yEnd, rows.data(), columns.data());
    for (int64_t y = yFirst; y < yEnd; ++y) {
      const size_t k = size_t(y - yFirst);
      if (rows[k] < 0) continue;
      int value = 0;
      if (object.GetRswPointByBorder(value, rows[k], columns[k], lastIndex, lastBlock, &paint) != 1) continue;
      uint32_t pixel;
      if (bits == 1) {
        if (value != v.Negative) continue;
        pixel = v.DibPalette[0];
      } else if (bits == 4 || bits == 8) {
        const uint32_t e = uint32_t(value) & 0xFF;
        if (!v.ColorView[e]) continue;
        pixel = v.DibPalette[e];
      } else if (bits == 16) {
        const uint32_t e = uint32_t(value) & 0xFFFF;
        if (v.TransparentOn && (e & 0x7FFF) == v.Transparent) continue;
        pixel = ((e & 0x1F) << 3) | (((e >> 5) & 0x1F) << 3) << 8 | (((e >> 10) & 0x1F) << 3) << 16;
      } else {
        // The element as 0x00BBGGRR; the picture takes blue first.
        const uint32_t e = uint32_t(value);
        pixel = ((e >> 16) & 0xFF) | (e & 0xFF00) | (e & 0xFF) << 16;
      }
      std::memcpy(line + (y - v.Ymin) * 4, &pixel, 4);
    }
  }
  // The shared halves were written raw.
  paint.ClearRmfCommonBlock();
}

// Converts a view plane point into the file's plane.
inline void ViewToFile(const RstPixelPlace& p, double& x, double& y) {
  double b = 0, l = 0;
  p.view->XY2BL(x, y, b, l, *p.file);
  p.file->BL2XY(b, l, x, y);
}

// The continuous element position (row, column) of the centre of picture
// pixel (x, y) of a file in another system.
void ConvertedElement(const RstPixelPlace& p, int64_t x, int64_t y, double& row, double& column) {
  DOUBLEPOINT at{double(x) - 0.5 + p.shiftX, double(y) + 0.5 + p.shiftY};
  if (p.turned) {
    DOUBLEPOINT out{};
    p.paint->Inverse(at, out);
    at = out;
  }
  double px = at.X * p.metresX, py = at.Y * p.metresY;
  ViewToFile(p, px, py);
  row = (p.top - px) / p.elementX;
  column = (py - p.left) / p.elementY;
}

std::atomic<bool> borderClipOff{false};

// The raster drawn apart goes into the map picture through its border
// (whole while the test hook has the clip off).
int CopyApart(RMFCHAIN* item, TPaintControl& paint, DIBCONTEXT& map, DIBCONTEXT& apart) {
  if (!borderClipOff.load()) return BuildRmfMetricPix(item, paint, map, apart);
  if (!map.Top || !apart.Top || map.Stride != apart.Stride) return 0;
  for (int r = 0; r < map.Rows; ++r)
    std::memcpy(map.Top - int64_t(r) * map.Stride, apart.Top - int64_t(r) * apart.Stride, size_t(map.Stride));
  return 1;
}

}  // namespace

void RstShowBorderClipOffForTest(bool on) { borderClipOff.store(on); }

bool RstPixelRange(const RstPixelPlace& place, const DIBCONTEXT& t, int32_t Xmin, int32_t Xmax, int32_t Ymin,
                   int32_t Ymax, const FRAME* F, int64_t& xFirst, int64_t& xLast, int64_t& yFirst, int64_t& yEnd) {
  const int64_t width = RstPictureWidth(t);
  xFirst = std::max<int64_t>(int64_t(Xmin) + 1, int64_t(Xmax) - t.Rows + 1);
  xLast = Xmax;
  yFirst = Ymin;
  yEnd = std::min<int64_t>(Ymax, int64_t(Ymin) + width);
  if (!place.turned && F) {
    // The converted frame, a pixel wider on each side.
    xFirst = std::max<int64_t>(xFirst, int64_t(F->X1));
    xLast = std::min<int64_t>(xLast, int64_t(F->X2) + 1);
    yFirst = std::max<int64_t>(yFirst, int64_t(F->Y1) - 1);
    yEnd = std::min<int64_t>(yEnd, int64_t(F->Y2) + 1);
  }
  return xFirst <= xLast && yFirst < yEnd && yEnd - yFirst < (int64_t(1) << 26);
}

FRAME RstPictureFrame(const DFRAME& m, double metresX, double metresY) {
  auto at = [](double v) { return int32_t(std::clamp(v, -2147483392.0, 2147483392.0)); };
  if (!(metresX > 0) || !(metresY > 0)) return FRAME{0, 0, -1, -1};
  return FRAME{at(std::floor(std::min(m.X1, m.X2) / metresX) - 1), at(std::floor(std::min(m.Y1, m.Y2) / metresY) - 1),
               at(std::ceil(std::max(m.X1, m.X2) / metresX) + 1), at(std::ceil(std::max(m.Y1, m.Y2) / metresY) + 1)};
}

void RstPlaceShift(const TPaintControl& paint, RstPixelPlace& place) {
  // An offset that the draw place took as whole for missing it by a
  // rounding error is whole here too.
  auto fraction = [](double offset, int32_t whole) {
    const double f = offset - double(whole);
    return Finite(f) && std::fabs(f) >= kRstWhole ? f : 0.0;
  };
  place.shiftX = fraction(paint.GetDrawTop(), paint.GetDrawPlaceTop());
  place.shiftY = fraction(paint.GetDrawLeft(), paint.GetDrawPlaceLeft());
}

void RstLocateRow(const RstPixelPlace& p, int64_t x, int64_t y0, int64_t y1, int32_t* rows, int32_t* columns) {
  auto put = [&](size_t k, double r, double c) {
    if (r >= 0 && r < double(p.height) && c >= 0 && c < double(p.width)) {
      rows[k] = int32_t(r);
      columns[k] = int32_t(c);
    } else {
      rows[k] = -1;
      columns[k] = -1;
    }
  };
  if (!p.view || !p.file) {
    for (int64_t y = y0; y < y1; ++y) {
      DOUBLEPOINT in{double(x), double(y)}, out = in;
      if (p.turned) p.paint->Inverse(in, out);
      put(size_t(y - y0), RstRound(p.D.X2 - out.X * p.eX), RstRound(out.Y * p.eY - p.D.Y1));
    }
    return;
  }
  // Exact at every cell edge along the row, linear in between.
  const int64_t side = GetPaintCell().side;
  double ra = 0, ca = 0;
  ConvertedElement(p, x, y0, ra, ca);
  for (int64_t a = y0;;) {
    put(size_t(a - y0), std::floor(ra), std::floor(ca));
    if (a >= y1 - 1) break;
    const int64_t b = std::min(a + side, y1 - 1);
    double rb = 0, cb = 0;
    ConvertedElement(p, x, b, rb, cb);
    const double n = double(b - a);
    for (int64_t y = a + 1; y < b; ++y) {
      const double f = double(y - a) / n;
      put(size_t(y - y0), std::floor(ra + (rb - ra) * f), std::floor(ca + (cb - ca) * f));
    }
    a = b, ra = rb, ca = cb;
  }
}

void RstFillCurve(RMFSHOWVIEW& view) {
  view.CurveReady = 0;
  if (!view.Colors) return;
  // The curve is the same for the three bytes of a colour.
  for (int i = 0; i < 256; ++i) view.Curve[i] = uint8_t(view.Colors->GetColorFunction(COLORREF(i)) & 0xFF);
  view.CurveReady = 1;
}

double RstRound(double v) { return v >= 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5); }

int RstShowLevel(double eY) { return eY > 50 ? 3 : eY > 11 ? 2 : eY > 3 ? 1 : 0; }

int RstStripeCount(int processors, int rows, int columns) {
  const int p = std::clamp(processors, 1, 8);
  if (rows < 1 || columns < 1) return 1;
  if (p == 1 || int64_t(rows) * columns < 5) return 1;
  const int m = std::max(rows, columns);
  const int n = std::min(rows, columns) < 2 ? std::min(p, m / 2) : std::min(p, m);
  return std::max(n, 1);
}

std::vector<std::pair<int, int>> RstStripeRanges(int first, int last, int n) {
  std::vector<std::pair<int, int>> ranges;
  const int k = last - first + 1;
  if (k < 1 || n < 1) return ranges;
  n = std::min(n, k);
  const double q = std::max(1.0, double(k) / n);
  std::vector<int> starts(static_cast<size_t>(n));
  for (int s = 0; s < n; ++s) starts[size_t(s)] = s == 0 ? first : first + int(std::trunc(s * q + 0.5));
  for (int s = 0; s < n; ++s) {
    const int end = s + 1 < n ? starts[size_t(s) + 1] - 1 : last;
    if (end >= starts[size_t(s)]) ranges.emplace_back(starts[size_t(s)], end);
  }
  return ranges;
}

namespace {

// Whether the block painters write every pixel of their windows with no
// regard to what lies under them: no shading, mask, intensity mixing,
// transparent colour or hidden palette entry, and not a device.
bool PaintsOpaque(const RMFSHOWVIEW& v, int shadeSize, const DIBCONTEXT& t) {
  if ((t.Kind >= 3 && t.Kind != 6) || shadeSize > 0 || v.ByMask) return false;
  if (v.Intensity >= 1 && v.Intensity <= 99) return false;
  switch (v.Bits) {
    case 8:
      for (int i = 0; i < 256; ++i)
        if (!v.ColorView[i]) return false;
      return true;
    case 16:
    case 24:
    case 32: return !v.TransparentOn;
  }
  return false;
}

// The picture window the blocks [i0, i1] x [j0, j1] cover together, as the
// draw size's rows and columns from its top-left (the block windows of
// ShowRstBlocksThread follow on without gaps).
bool CoveredRect(const RMFSHOWVIEW& v, const DFRAME& D, const FRAME& F, int i0, int i1, int j0, int j1, RECT& keep) {
  const double BH = v.BlockHeight, BW = v.BlockWidth;
  const double top = std::min(RstRound((D.X2 - i0 * BH) * v.S), double(F.X2));
  const double bottom = std::clamp(std::max(RstRound((D.X2 - (i1 + 1) * BH) * v.S), double(F.X1)), -kFar, kFar);
  const double left = std::max(std::trunc((j0 * BW + D.Y1) * v.T + kWhole), double(F.Y1));
  const double right = std::clamp(std::min(RstRound(((j1 + 1) * BW + D.Y1) * v.T), double(F.Y2)), -kFar, kFar);
  if (!(top > bottom) || !(right > left)) return false;
  auto at = [](double value) { return int32_t(std::clamp(value, -1073741824.0, 1073741824.0)); };
  keep.top = at(double(v.Xmax) - top);
  keep.bottom = at(double(v.Xmax) - bottom);
  keep.left = at(left - double(v.Ymin));
  keep.right = at(right - double(v.Ymin));
  return true;
}

// The postponed erase colour as a picture pixel.
uint32_t PendingPixel(const TPaintControl& paint) {
  const uint32_t c = paint.PendingClearColour();
  return (c & 0xFF00FF00u) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF);
}


// A block buffer kept by a worker between paints (up to kKeptBuffer bytes;
// a larger one is made for the paint and freed after it).
constexpr size_t kKeptBuffer = size_t(8) << 20;

thread_local bool stripeWorker = false;

// The kept buffer of a worker of at least `bytes` bytes, or null (not a
// worker, too large, or no memory).
char* StripeBuffer(size_t bytes) {
  thread_local std::unique_ptr<char[]> kept;
  thread_local size_t keptSize = 0;
  if (!stripeWorker || bytes > kKeptBuffer) return nullptr;
  if (keptSize < bytes) {
    kept.reset();
    keptSize = 0;
    kept.reset(new (std::nothrow) char[bytes]);
    if (!kept) return nullptr;
    keptSize = bytes;
  }
  return kept.get();
}

// The worker threads of the stripes, started when first needed and kept
// for the process: starting threads for every paint costs more than the
// painting of a small view. A paint hands its stripes to the workers and
// takes back any stripe no worker has started, so it ends even when no
// worker could be started.
class StripeWorkers {
 public:
  // Never destroyed: joining the workers as the process ends would wait
  // for ever in a forked child, whose copy lists workers it does not have
  // (there the painting thread takes every stripe itself).
  static StripeWorkers& Get() {
    static StripeWorkers* const workers = new StripeWorkers;
    return *workers;
  }

  // Runs job(k) for k in [0, count): 0 on the calling thread, the others
  // on the workers; returns when every one has ended.
  void Run(int count, const std::function<void(int)>& job) {
    Batch batch;
    batch.job = &job;
    batch.left = count - 1;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      Start(count - 1);
      for (int k = 1; k < count; ++k) tasks_.push_back(Task{&batch, k});
    }
    wake_.notify_all();
    job(0);
    std::unique_lock<std::mutex> lock(mutex_);
    for (auto it = tasks_.begin(); it != tasks_.end();) {
      if (it->batch != &batch) {
        ++it;
        continue;
      }
      const int k = it->k;
      it = tasks_.erase(it);
      lock.unlock();
      job(k);
      lock.lock();
      --batch.left;
      it = tasks_.begin();
    }
    batch.done.wait(lock, [&] { return batch.left == 0; });
  }

 private:
  struct Batch {
    const std::function<void(int)>* job = nullptr;
    int left = 0;  // stripes not yet ended, under the mutex
    std::condition_variable done;
  };
  struct Task {
    Batch* batch;
    int k;
  };

  // Makes at least `wanted` workers (at most 7), under the mutex.
  void Start(int wanted) {
    while (int(threads_.size()) < std::min(wanted, 7)) {
      try {
        threads_.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        return;  // the caller paints what no worker takes
      }
    }
  }

  void Work() {
    stripeWorker = true;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return !tasks_.empty(); });
      const Task task = tasks_.front();
      tasks_.pop_front();
      lock.unlock();
      (*task.batch->job)(task.k);
      lock.lock();
      if (--task.batch->left == 0) task.batch->done.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> tasks_;
  std::vector<std::thread> threads_;
};

}  // namespace

int ShowRstBlocksThread(RMFSHOWSTATE* stripe) {
  if (!stripe || !stripe->Raster || !stripe->View || !stripe->Target || !stripe->Block) return 0;
  RMFSHOWSTATE& s = *stripe;
  const RMFSHOWVIEW& v = *s.View;
  const DFRAME& D = s.D;
  const double BH = v.BlockHeight, BW = v.BlockWidth;
  const int i0 = s.FirstRow, i1 = s.LastRow, j0 = s.FirstColumn, j1 = s.LastColumn;
  double xs = std::min(RstRound((D.X2 - i0 * BH) * v.S), double(s.F.X2));
  decoded_blocks::Block kept;  // the cached block being painted
  for (int i = i0; i <= i1; ++i) {
    double xe = RstRound((D.X2 - (i + 1) * BH) * v.S);
    if (i == i1) xe = std::max(xe, double(s.F.X1));
    xe = std::clamp(xe, -kFar, kFar);
    const int h = BlockHeightOf(v, i);
    // The starting element row of the block at picture row xs, with the
    // fractions of xs x eX and of D.X2, so that each row shows the element
    // under its top edge at every scale (dropping them when zooming out put
    // the raster up to a pixel off, and off the TIFF painter's picture).
    const double rows = RstRound(xs * v.eX);
    const int64_t vrow = ToPicture(WholePart(D.X2) - rows);
    const int64_t k = FloorDiv(vrow, v.BlockHeight);
    double r0 = k == i ? double(FloorMod(vrow, v.BlockHeight)) : k < i ? -1.0 : double(h);
    r0 += (rows - xs * v.eX) + Frac(D.X2);
    // The left edge of the first block column: at the raster's own left
    // edge, a whole pixel position that the product misses by a rounding
    // error still counts as that pixel; a stripe that starts at a later
    // column starts where the block before it ends (its ye below), so that
    // no column is painted by two stripes, nor a block entered one pixel
    // early (which also kept it off the painters' run of elements).
    const double left = (j0 * BW + D.Y1) * v.T;
    double ys = std::max(j0 > 0 ? RstRound(left) : std::trunc(left + kWhole), double(s.F.Y1));
    for (int j = j0; j <= j1; ++j) {
      double ye = RstRound(((j + 1) * BW + D.Y1) * v.T);
      if (j == j1) ye = std::min(ye, double(s.F.Y2));
      ye = std::clamp(ye, -kFar, kFar);
      const char* block =
          s.Raster->ReadBlockKept(i, j, s.Block, s.BlockSize, s.Packed, s.PackedSize, &s.Compress, kept);
      if (!block && s.FillMissing) {
        s.xs = int32_t(std::clamp(xs, -2147483392.0, 2147483392.0));
        s.xe = int32_t(std::clamp(xe, -2147483392.0, 2147483392.0));
        s.ys = int32_t(std::clamp(ys, -2147483392.0, 2147483392.0));
        s.ye = int32_t(std::clamp(ye, -2147483392.0, 2147483392.0));
        RstFillBlockWindow(s, s.MissingPixel);
      }
      if (block) {
        const int w = BlockWidthOf(v, j);
        // The starting element column the same way: the whole column counted
        // from the whole part of D.Y1, as the rows count from that of D.X2,
        // since both fractions are added after (rounding ys x eY - D.Y1
        // instead put every other column a whole element off).
        const double cols = ys * v.eY;
        const int64_t vcol = ToPicture(RstRound(cols) - WholePart(D.Y1));
        const int64_t kc = FloorDiv(vcol, v.BlockWidth);
        double c0 = kc == j ? double(FloorMod(vcol, v.BlockWidth)) : kc > j ? double(w) : -1.0;
        c0 += (cols - RstRound(cols)) - Frac(D.Y1);
        s.Row = i, s.Column = j, s.W = w, s.H = h;
        s.Pitch = (w + 31) / 32 * 32;
        s.xs = int32_t(std::clamp(xs, -2147483392.0, 2147483392.0));
        s.xe = int32_t(std::clamp(xe, -2147483392.0, 2147483392.0));
        s.ys = int32_t(std::clamp(ys, -2147483392.0, 2147483392.0));
        s.ye = int32_t(std::clamp(ye, -2147483392.0, 2147483392.0));
        s.r0 = r0, s.c0 = c0;
        PaintBlock(s, block);
        ++s.BlocksRead;
      }
      ys = ye;
    }
    xs = xe;
  }
  return 0;
}

int ShowChainRst(RMFCHAIN* item, DIBCONTEXT* target, TPaintControl& paint, int shadeType, int shadeDensity,
                 DFRAME D, FRAME F) {
  if (!item) return 0;
  TRst* raster = item->GetRst();
  if (!raster || !raster->IsRmfActive()) return 0;
  // The paint context's own picture unless the caller gives one.
  DIBCONTEXT own;
  TDibMemory& dib = paint.Dib();
  if (target) {
    paint.ResolveClear(nullptr);
  } else if (const TPaintControl::DirectPicture* direct = paint.GetDirectPicture()) {
    // The caller's picture itself, rows top-down.
    own.Top = direct->top;
    own.Stride = direct->stride;
    own.Rows = direct->rows;
    own.Bytes = 4;
    own.Width = direct->width;
    own.Kind = paint.GetVisualType();
    target = &own;
  } else {
    own.Top = dib.TopRow();
    own.Stride = dib.RowBytes();
    own.Rows = dib.Height();
    own.Bytes = 4;
    own.Width = dib.RowBytes() / 4;
    own.Kind = paint.GetVisualType();
    target = &own;
  }
  if (!target->Top || target->Stride == 0 || target->Rows <= 0) return 0;
  // A raster shown by border is drawn apart and copied through its border;
  // both pictures are DIBs.
  const bool byBorder = raster->GetShowByBorder() != 0;
  DIBCONTEXT apart;
  DIBCONTEXT* out = target;
  if (byBorder) {
    if (target->Stride < 0) return 0;
    paint.ResolveClear(nullptr);
    if (!dib.RasterTopRow()) dib.CreateDibDCRMF();
    if (!dib.RasterTopRow() || dib.RowBytes() != target->Stride || dib.Height() < target->Rows) return 0;
    apart = *target;
    apart.Top = dib.RasterTopRow();
    apart.Kind = 6;
    // The raster picture starts as a copy of the map picture.
    for (int r = 0; r < target->Rows; ++r)
      std::memcpy(apart.Top - int64_t(r) * apart.Stride, target->Top - int64_t(r) * target->Stride,
                  size_t(target->Stride));
    out = &apart;
  }
  // A TIFF-backed raster paints through its TIFF companion, which chooses
  // its own level.
  if (IsTiffRaster(raster)) {
    TTif* tif = raster->GetTif();
    if (!tif || out->Stride < 0) return 0;
    paint.ResolveClear(nullptr);
    int drawn;
    {
      const TAdjustReader reading(*raster);
      drawn = ShowTiffRst(*raster, *tif, *item, paint, *out);
    }
    if (drawn && byBorder) drawn = CopyApart(item, paint, *target, apart) ? 1 : 0;
    return drawn;
  }
  // The reduced copy that suits the view.
  const double eY = paint.HorPix2Elem(1.0);
  const int level = RstShowLevel(eY);
  TRst* object = raster->GetRstClass(level, &paint);
  if (!object) return 0;
  if (IsTiffRaster(object)) return 0;  // a TIFF-backed copy of a plain raster is not drawn
  const TAdjustReader reading(*object);

  // Metres per element of the object drawn, in its own plane.
  double elementX = item->ElementX, elementY = item->ElementY;
  if (object != raster || item->Precision != std::max(1.0, object->Precision())) {
    double mx = object->MeterInElementX(), my = object->MeterInElementY();
    if (mx < 1e-6 || my < 1e-6) mx = my = object->MeterInElement();
    if (!(mx >= 1e-6) || !(my >= 1e-6)) mx = my = 1.0;
    paint.SetMeterInElement(mx, my);
    D.X1 = item->FrameDocMeters.X1 / mx;
    D.Y1 = item->FrameDocMeters.Y1 / my;
    D.X2 = D.X1 + object->Height();
    D.Y2 = D.Y1 + object->Width();
    elementX = mx, elementY = my;
  }
  if (!Finite(D.X1) || !Finite(D.X2) || !Finite(D.Y1) || !Finite(D.Y2)) return 0;

  auto view = std::make_unique<RMFSHOWVIEW>();
  if (!FillView(*view, paint, *object, *item)) return 0;
  std::memcpy(view->ColorView, item->ColorView, 256);

  // A raster in another system than the view's is warped into the view
  // pixel by pixel; so is every raster of a turned view.
  RstPixelPlace place;
  place.paint = &paint;
  place.turned = paint.TurnIsActive() != 0;
  place.D = D;
  place.eX = view->eX, place.eY = view->eY;
  place.height = object->Height(), place.width = object->Width();
  TTranslate* system = paint.IsGeoSupported() ? paint.GetTranslate() : nullptr;
  if (raster->CheckNeedTranslate(system)) {
    place.view = system;
    place.file = raster->GetTranslate();
    place.metresX = view->eX * elementX;
    place.metresY = view->eY * elementY;
    place.left = item->FrameMeters.Y1;
    place.top = item->FrameMeters.X1 + double(object->Height()) * elementX;
    place.elementX = elementX, place.elementY = elementY;
    RstPlaceShift(paint, place);
    if (!(elementX > 0) || !(elementY > 0) || !Finite(place.metresX) || !Finite(place.metresY)) return 0;
  }

  int drawn = 1;
  if (place.turned || place.file) {
    // A warped raster covers its converted frame.
    const FRAME shown = place.file ? RstPictureFrame(item->FrameDocMeters, place.metresX, place.metresY) : F;
    paint.ResolveClear(nullptr);
    ShowByPixels(paint, *object, *view, *out, place, &shown);
  } else {
    // The blocks are placed on whole picture rows and columns from Xmax and
    // Ymin: the element frame moves by the fractions of the view's picture
    // offsets that those drop, so the raster lies where the vector maps do.
    RstPixelPlace fraction;
    RstPlaceShift(paint, fraction);
    D.X1 -= fraction.shiftX * view->eX, D.X2 -= fraction.shiftX * view->eX;
    D.Y1 -= fraction.shiftY * view->eY, D.Y2 -= fraction.shiftY * view->eY;
    const RMFSHOWVIEW& v = *view;
    const double BW = v.BlockWidth, BH = v.BlockHeight;
    const double lastColumn = std::min(double(v.BlockColumns - 1), std::trunc((F.Y2 * v.eY - D.Y1) / BW));
    const double firstColumn = std::max(0.0, std::trunc((F.Y1 * v.eY - D.Y1) / BW));
    const double lastRow = std::min(double(v.BlockRows - 1), std::trunc((D.X2 - F.X1 * v.eX) / BH));
    const double firstRow = std::max(0.0, std::trunc((D.X2 - F.X2 * v.eX) / BH));
    if (!(lastColumn >= firstColumn) || !(lastRow >= firstRow)) return 0;
    const int j0 = int(firstColumn), j1 = int(lastColumn), i0 = int(firstRow), i1 = int(lastRow);
    FillMaskRows(*view, *object, int64_t(i0) * v.BlockHeight, (int64_t(i1) + 1) * v.BlockHeight);
    const int R = i1 - i0 + 1, C = j1 - j0 + 1;
    // A device context is drawn by one thread: its pixels are set through
    // the context, which is not shared between threads.
    const bool device = out->Kind >= 3 && out->Kind != 6;
    int n = device ? 1 : RstStripeCount(GetProcessorNumber(), R, C);
    const bool alongColumns = R < C;
    const std::vector<std::pair<int, int>> ranges =
        alongColumns ? RstStripeRanges(j0, j1, n) : RstStripeRanges(i0, i1, n);
    n = int(ranges.size());
    if (n < 1) return 0;
    const int64_t V64 = int64_t(v.BlockWidth) * v.BlockHeight * v.Bits / 8;
    if (V64 <= 0 || V64 > 0x3FFFFFFF / 2) return 0;
    const int V = int(V64);
    const bool compressed = object->CompressNumber() != 0;
    uint8_t shade[8] = {};
    const int shadeSize = paint.BuildShadeMask(shadeType, shadeDensity, shade);
    // The picture's postponed erase: only the part outside what this raster
    // paints opaquely is filled, and a block that cannot be read is filled
    // in its window, so every pixel ends as the erase and painting leave it.
    RECT keep{};
    const bool covering =
        paint.ClearPending() && PaintsOpaque(v, shadeSize, *out) && CoveredRect(v, D, F, i0, i1, j0, j1, keep);
    const uint32_t missingPixel = covering ? PendingPixel(paint) : 0;

    std::vector<std::unique_ptr<RMFSHOWSTATE>> states;
    for (int s = 0; s < n; ++s) {
      auto st = std::make_unique<RMFSHOWSTATE>();
      st->Paint = &paint;
      st->Target = out;
      st->Raster = object;
      st->View = view.get();
      st->D = D;
      st->F = F;
      if (alongColumns) {
        st->FirstRow = i0, st->LastRow = i1, st->FirstColumn = ranges[size_t(s)].first, st->LastColumn = ranges[size_t(s)].second;
      } else {
        st->FirstRow = ranges[size_t(s)].first, st->LastRow = ranges[size_t(s)].second, st->FirstColumn = j0, st->LastColumn = j1;
      }
      st->ShadeSize = shadeSize > 0 ? std::min(shadeSize, 8) : 0;
      st->FillMissing = covering ? 1 : 0;
      st->MissingPixel = missingPixel;
      std::memcpy(st->Shade, shade, 8);
      if (s == 0) {
        int size = V;
        st->Block = paint.GetRmfCommonBlockAddrFirst(size);
        st->BlockSize = size;
        if (compressed) {
          int packed = V;
          st->Packed = paint.GetRmfCommonDecompressBlockAddr(packed);
          st->PackedSize = packed;
          if (!st->Packed) st->Block = nullptr;
        }
      }
      states.push_back(std::move(st));
    }
    if (!states[0]->Block) return 0;
    // Nothing is left to fail before the blocks are painted.
    paint.ResolveClear(covering ? &keep : nullptr);
    if (n == 1) {
      ShowRstBlocksThread(states[0].get());
    } else {
      // The other stripes paint from block buffers of their threads; a
      // stripe whose buffer cannot be had is painted after the others with
      // the first stripe's buffers.
      const size_t bytes = size_t(V) * (compressed ? 2 : 1);
      std::vector<uint8_t> later(size_t(n), 0);
      StripeWorkers::Get().Run(n, [&](int k) {
        RMFSHOWSTATE* st = states[size_t(k)].get();
        if (k == 0) {
          ShowRstBlocksThread(st);
          return;
        }
        char* memory = StripeBuffer(bytes);
        std::unique_ptr<char[]> own;
        if (!memory) {
          own.reset(new (std::nothrow) char[bytes]);
          memory = own.get();
        }
        if (!memory) {
          later[size_t(k)] = 1;
          return;
        }
        st->Block = memory;
        st->BlockSize = V;
        if (compressed) {
          st->Packed = memory + V;
          st->PackedSize = V;
        }
        ShowRstBlocksThread(st);
      });
      for (int k = 1; k < n; ++k) {
        if (!later[size_t(k)]) continue;
        RMFSHOWSTATE* st = states[size_t(k)].get();
        st->Block = states[0]->Block, st->BlockSize = states[0]->BlockSize;
        st->Packed = states[0]->Packed, st->PackedSize = states[0]->PackedSize;
        ShowRstBlocksThread(st);
      }
    }
    paint.ClearRmfCommonBlock();  // the shared buffers were written raw
  }
  if (byBorder) drawn = CopyApart(item, paint, *target, apart) ? 1 : 0;
  return drawn;
}

namespace {

// Steps 2 and 3 of a pass: the item's element frame and its visible part;
// false when the item is not to be drawn.
bool PrepareItem(RMFCHAIN* item, TPaintControl& paint, DFRAME& D, FRAME& F) {
  TRst* raster = item->GetRst();
  if (!raster) return false;
  if (!(item->ElementX > 0) || !(item->ElementY > 0)) return false;
  paint.SetMeterInElement(item->ElementX, item->ElementY);
  D.X1 = item->FrameElements.X1;
  D.Y1 = item->FrameElements.Y1;
  D.X2 = D.X1 + raster->Height();
  D.Y2 = D.Y1 + raster->Width();
  if (!Finite(D.X1) || !Finite(D.Y1) || !Finite(D.X2) || !Finite(D.Y2)) return false;
  if (!paint.CheckViewRmf(D, F, raster)) return false;
  const int bits = raster->ElementSize();
  if (bits >= 1 && bits <= 8) {
    COLORREF colours[256] = {};
    const int count = 1 << bits;
    for (int i = 0; i < count; ++i) colours[i] = item->Colors.GetColor(i);
    paint.SetPaletteDib(colours, count);
  }
  return true;
}

bool Asleep(RMFCHAIN* item) {
  TRst* r = item->GetRst();
  return r && !r->IsRmfActive();
}

}  // namespace

int ShowRstPlace(RMFCHAIN* chain, int count, int pass, DIBCONTEXT* target, TPaintControl& paint) {
  int drawn = 0;
  RMFCHAIN* item = chain;
  for (int n = 1; item && n <= count; ++n, item = item->Next) {
    if (item->ViewOrder != pass || Asleep(item) || item->View == 0 || !item->GetRst()) continue;
    const double scale = paint.GetShowScale();
    const double low = item->ScaleBottom < 2 ? 0.0 : double(item->ScaleBottom);
    if (scale < low || scale > double(item->ScaleTop)) continue;
    DFRAME D{};
    FRAME F{};
    if (!PrepareItem(item, paint, D, F)) continue;
    if (ShowChainRst(item, target, paint, 0, 0, D, F)) drawn = 1;
  }
  return drawn;
}

int ShowRst(RMFCHAIN* chain, int count, int number, TPaintControl& paint) {
  int drawn = 0;
  RMFCHAIN* item = chain;
  for (int n = 1; item && n <= count; ++n, item = item->Next) {
    if (number >= 1 && n != number) continue;
    if (Asleep(item) || !item->GetRst()) continue;
    if (number < 1 && item->View == 0) continue;
    uint8_t saved[256];
    std::memcpy(saved, item->ColorView, 256);
    int type = 0, density = 0;
    if (number >= 1) {
      if (item->VisibleColorCount != 0) {
        type = item->MaskType, density = item->View;
      } else {
        std::memset(item->ColorView, 1, 256);
      }
    }
    DFRAME D{};
    FRAME F{};
    if (PrepareItem(item, paint, D, F) && ShowChainRst(item, nullptr, paint, type, density, D, F)) drawn = 1;
    std::memcpy(item->ColorView, saved, 256);
    if (number >= 1) break;
  }
  return drawn;
}

namespace {

int PaintRasterChain(void* chain, int count, int number, int place, TPaintControl& paint) {
  auto* first = static_cast<RMFCHAIN*>(chain);
  if (!first || count < 1) return 0;
  if (place >= 0) return ShowRstPlace(first, count, place, nullptr, paint);
  return ShowRst(first, count, number, paint);
}

int ShownRasters(void* chain, int count) {
  int shown = 0;
  auto* item = static_cast<RMFCHAIN*>(chain);
  for (int n = 1; item && n <= count; ++n, item = item->Next)
    if (item->GetRst() && item->IsRmfView()) ++shown;
  return shown;
}

// Rasters painted through their TIFF companion, or apart and through their
// border, need a DIB; every other one paints into a top-down picture too.
int RastersTopDown(void* chain, int count) {
  auto* item = static_cast<RMFCHAIN*>(chain);
  for (int n = 1; item && n <= count; ++n, item = item->Next) {
    TRst* r = item->GetRst();
    if (r && (IsTiffRaster(r) || r->GetShowByBorder())) return 0;
  }
  return 1;
}

int RasterPalette(void* chain, int count, int number, COLORREF* colours, int* bits) {
  auto* item = static_cast<RMFCHAIN*>(chain);
  for (int n = 1; item && n < number && n <= count; ++n) item = item->Next;
  if (bits) *bits = 0;
  if (!item || number < 1 || number > count) return 0;
  TRst* r = item->GetRst();
  if (!r) return 0;
  const int b = r->ElementSize();
  if (bits) *bits = b;
  if (b < 1 || b > 8) return b > 8 ? 257 : 0;
  const int n = 1 << b;
  if (colours)
    for (int i = 0; i < n; ++i) colours[i] = item->Colors.GetColor(i);
  return n;
}

}  // namespace

void InstallRasterPaint() {
  RasterPaintAccess access;
  access.showRst = PaintRasterChain;
  access.shownCount = ShownRasters;
  access.palette = RasterPalette;
  access.topDown = RastersTopDown;
  InstallRasterPaintAccess(access);
}

}  // namespace kst
