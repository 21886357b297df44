// Areas filled with vector signs (155): the area is cut into cells of the
// sign's size (at least) on the record's steps, anchored to the area's
// frame on the arrangement period; cells wholly inside get the sign, cells
// along the outline only when the area covers the whole cell.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/kst_font_table.h"
#include "render/kst_area_fill.h"
#include "render/kst_gdi_wrappers.h"
#include "render/kst_line_walker.h"
#include "render/kst_paint_metric.h"
#include "render/kst_square_cells.h"
#include "render/kst_vector_sign.h"

namespace kst {

namespace {

using i64 = int64_t;

inline i64 Mod(i64 a, i64 p) {
  const i64 r = a % p;
  return r < 0 ? r + p : r;
}
inline i64 FloorDiv(i64 a, i64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
inline int32_t Hold(i64 v) { return static_cast<int32_t>(std::clamp<i64>(v, INT32_MIN, INT32_MAX)); }

// The most cells of one tiling (a window wider or taller is cut to the
// page or picture first; this bounds what is left).
constexpr i64 kMaxCells = i64{1} << 24;

class XFillSquareVector : public TSquareCells {
 public:
  XFillSquareVector(TPaintMetric* metric, bool device) : metric_(metric), device_(device) {}

  // The cells of the area with the steps in pixels; draw(x, y) puts one
  // sign with its base point at (x, y).
  template <class Draw>
  void Run(const POLYDATAEX* data, uint16_t arrangement, i64 colStep, i64 rowStep, Draw&& draw);

 private:
  bool Window();
  bool Selected(i64 col, i64 row) const {
    if (arrangement_ == 0xFFFF || arrangement_ == 0) return true;
    return ((col + row + parity_) & 1) == (arrangement_ == 0x5A5A ? 1 : 0);
  }
  bool WholeCell(i64 col, i64 row) const;

  TPaintMetric* metric_;
  bool device_;
  uint16_t arrangement_ = 0;
  std::vector<DRAWPOINT> points_;
  std::vector<int32_t> counts_;
  std::vector<uint32_t> mask_;
};

bool XFillSquareVector::Window() {
  i64 left = 0, top = 0, width = 0, height = 0;
  if (device_) {
    HDC dc = metric_->GetCurrentDC();
    width = dc ? GetDeviceCaps(dc, kHorzRes) : 0;
    height = dc ? GetDeviceCaps(dc, kVertRes) : 0;
    POINT origin{0, 0};
    if (dc) GetViewportOrgEx(dc, &origin);
    constexpr i64 kNoPage = 16384;
    width = width > 0 ? width : kNoPage;
    height = height > 0 ? height : kNoPage;
    left = -i64{origin.x}, top = -i64{origin.y};
  } else {
    PictureView pic;
    if (!ScreenPicture(metric_, &pic)) return false;
    width = pic.Width, height = pic.Height;
  }
  return SetCellWindow(left + moveX_, top + moveY_, width, height, mask_, kMaxCells);
}

// The area rasterised into a 32 x 32 window over the cell: true when it
// covers every bit of it.
bool XFillSquareVector::WholeCell(i64 col, i64 row) const {
  uint32_t window[32] = {};
  thread_local std::vector<DRAWPOINT> scaled;
  scaled.resize(points_.size());
  const double fx = 32.0 / static_cast<double>(colStep_), fy = 32.0 / static_cast<double>(rowStep_);
  const i64 ox = col * 32, oy = row * 32;
  auto sx = [&](i64 x) { return Hold(static_cast<i64>(std::floor(static_cast<double>(x) * fx)) - ox); };
  auto sy = [&](i64 y) { return Hold(static_cast<i64>(std::floor(static_cast<double>(y) * fy)) - oy); };
  for (size_t i = 0; i < scaled.size(); ++i) scaled[i] = DRAWPOINT{sx(points_[i].X), sy(points_[i].Y)};
  POLYDATAEX d = moved_;
  d.Points = scaled.data();
  d.Border = FRAME{sx(moved_.Border.X1), sy(moved_.Border.Y1), sx(moved_.Border.X2), sy(moved_.Border.Y2)};
  SQUAREVISUAL v{};
  v.Bits = reinterpret_cast<uint8_t*>(window);
  v.RowStep = -4;
  v.Width = 32, v.Height = 32;
  SquareImage(&v, &d);
  for (uint32_t w : window)
    if (w != 0xFFFFFFFFu) return false;
  return true;
}

template <class Draw>
void XFillSquareVector::Run(const POLYDATAEX* data, uint16_t arrangement, i64 colStep, i64 rowStep, Draw&& draw) {
  arrangement_ = arrangement;
  colStep_ = std::max<i64>(colStep, 2);
  rowStep_ = std::max<i64>(rowStep, 2);
  const i64 period = arrangement == 0x5A5A || arrangement == 0xA5A5 ? 2 : 4;
  const FRAME& b = data->Border;
  moveX_ = Mod(-static_cast<i64>(b.X1), period * colStep_);
  moveY_ = Mod(-static_cast<i64>(b.Y1), period * rowStep_);
  ForEachPart(data, [&](const DRAWPOINT* p, int32_t n) {
    counts_.push_back(n);
    for (int32_t i = 0; i < n; ++i) points_.push_back(DRAWPOINT{Hold(p[i].X + moveX_), Hold(p[i].Y + moveY_)});
  });
  if (counts_.empty()) return;
  moved_ = *data;
  moved_.Flags &= static_cast<uint8_t>(~POLYDATA_MULTIPOLYGON);
  moved_.Points = points_.data();
  moved_.PolyCounts = counts_.data();
  moved_.Count = static_cast<int32_t>(counts_.size());
  moved_.Border = FRAME{Hold(b.X1 + moveX_), Hold(b.Y1 + moveY_), Hold(b.X2 + moveX_), Hold(b.Y2 + moveY_)};
  // A frame that spans no whole column (row) of cells is taken as four
  // columns (rows) from its corner; the area is then rasterised over all
  // its points.
  FRAME& f = moved_.Border;
  const bool narrow = i64{f.X2} - f.X1 < colStep_, low = i64{f.Y2} - f.Y1 < rowStep_;
  if (narrow) f.X2 = Hold(i64{f.X1} + 4 * colStep_ - 1);
  if (low) f.Y2 = Hold(i64{f.Y1} + 4 * rowStep_ - 1);
  parity_ = static_cast<int>((FloorDiv(moved_.Border.X1, colStep_) + FloorDiv(moved_.Border.Y1, rowStep_)) & 1);
  if (!Window()) return;
  if (narrow || low)
    for (const DRAWPOINT& q : points_) {
      f.X1 = std::min(f.X1, q.X), f.Y1 = std::min(f.Y1, q.Y);
      f.X2 = std::max(f.X2, q.X), f.Y2 = std::max(f.Y2, q.Y);
    }
  // Large cells place the sign a little inside their corner.
  const i64 ax = colStep_ > 32 ? colStep_ / 64 : 0, ay = rowStep_ > 32 ? -(rowStep_ / 64) : 0;
  auto put = [&](i64 col, i64 row) {
    draw(Hold(col * colStep_ - moveX_ + ax), Hold(row * rowStep_ - moveY_ + ay));
  };
  // Inside cells: the area's cells less the band along its outline.
  ScaleSquareImage(points_);
  Band(false);
  for (i64 r = 0; r < rows_; ++r)
    for (size_t w = 0; w < cellWords_; ++w) {
      if (cells_[static_cast<size_t>(r) * cellWords_ + w] == 0) continue;  // 32 empty cells at once
      for (i64 k = static_cast<i64>(w) * 32; k < std::min<i64>(cols_, static_cast<i64>(w + 1) * 32); ++k)
        if (CellSet(k, r) && Selected(firstCol_ + k, firstRow_ + r)) put(firstCol_ + k, firstRow_ + r);
    }
  // Outline cells: the band alone, each only when the area covers it.
  ClearCells();
  Band(true);
  for (i64 r = 0; r < rows_; ++r)
    for (i64 k = 0; k < cols_; ++k) {
      const i64 col = firstCol_ + k, row = firstRow_ + r;
      if (CellSet(k, r) && Selected(col, row) && WholeCell(col, row)) put(col, row);
    }
}

// The fill on the screen or a device.
int Fill(TPaintMetric* metric, const POLYDATAEX* data, const IMGSQUAREVECTOR* square, float scale,
         const IMGPOLYGONGLASS* glass, bool device) {
  if (!metric || !data || !square || !data->Points || !data->PolyCounts || data->Count < 1) return 0;
  const char* record = reinterpret_cast<const char*>(square);
  if (!SquareVectorFits(record, square->Length)) return 0;
  const auto* sign = reinterpret_cast<const IMGVECTOREX*>(record + sizeof(IMGSQUAREVECTOR));
  IMAGESIZE size{};
  if (!VectorSignSize(sign, square->Length - sizeof(IMGSQUAREVECTOR), &size, static_cast<TMapRsc*>(data->MapRsc)))
    return 0;
  const double factor = device ? metric->GetDeviceFactorX() * scale : HorPixelInMeter / 1000000.0;
  auto f = [&](double micrometres) {
    const double v = micrometres * factor + 0.5;
    return std::isfinite(v) ? static_cast<i64>(std::clamp(v, -1.0e9, 1.0e9)) : i64{0};
  };
  const i64 w = std::max<i64>(2, f(size.Length)), h = std::max<i64>(2, f(size.Extent));
  const i64 colStep = std::max(f(square->StepH), w), rowStep = std::max(f(square->StepV), h);
  const i64 offX = f(size.OffsetA), offY = f(size.OffsetB);
  IMGVECTORMIX mixed{sign, {}};
  if (glass)
    mixed.Mix = VECTORMIX{static_cast<int32_t>(glass->Color), glass->Bright, glass->Contrast, glass->Transparency, 0,
                          100};
  DRAWPOINT one;
  int32_t count = 1;
  POLYDATAEX place{};
  place.Points = &one;
  place.PolyCounts = &count;
  place.Count = 1;
  place.Semantic = data->Semantic;
  place.ShowScale = data->ShowScale;
  place.MapRsc = data->MapRsc;
  place.Height = -111111.0f;
  const float signScale = device ? scale : 1.0f;
  XFillSquareVector tiler(metric, device);
  tiler.Run(data, square->Arrangement, colStep, rowStep, [&](int32_t x, int32_t y) {
    one = DRAWPOINT{Hold(i64{x} + offX), Hold(i64{y} + offY)};
    place.Border = FRAME{one.X, one.Y, one.X, one.Y};
    XVisualVector v(metric);
    if (device) v.pmetShowVectorMark(&place, sign, signScale, 0, glass ? &mixed.Mix : nullptr);
    else v.ShowVectorMarkExtend(&place, sign, signScale, 0, glass ? &mixed.Mix : nullptr);
  });
  return 1;
}

}  // namespace

int SquareVectorMixing(TPaintMetric* metric, const POLYDATAEX* data, const IMGSQUAREVECTOR* square, float scale,
                       const IMGPOLYGONGLASS* mix) {
  return Fill(metric, data, square, scale, mix, false);
}
int SquareVector(void* context, const POLYDATAEX* data, const char* parameters, float scale) {
  return Fill(static_cast<TPaintMetric*>(context), data, reinterpret_cast<const IMGSQUAREVECTOR*>(parameters), scale,
              nullptr, false);
}
int pmetSquareVectorMixing(TPaintMetric* metric, const POLYDATAEX* data, const IMGSQUAREVECTOR* square,
                           float scale, const IMGPOLYGONGLASS* mix) {
  return Fill(metric, data, square, scale, mix, true);
}
int pmetSquareVector(void* context, const POLYDATAEX* data, const char* parameters, float scale) {
  return Fill(static_cast<TPaintMetric*>(context), data, reinterpret_cast<const IMGSQUAREVECTOR*>(parameters), scale,
              nullptr, true);
}

}  // namespace kst
