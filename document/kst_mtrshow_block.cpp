// The stripe worker of matrix drawing and its block painter: each block of
// the stripe mapped onto picture pixels with sub-element precision, read
// with the stripe's own decoder, masked by the border where the border
// crosses it, and painted pixel by pixel with the colour of its value, the
// hatch pattern and the hill-shading byte from the slope between the
// element's north-west and south-east neighbours.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "document/kst_mtrshow.h"
#include "foundation/kst_colors.h"
#include "matrix/kst_mtr.h"
#include "render/kst_paint_control.h"

namespace kst {

namespace {

// Values farther than this from zero are no picture position of any use.
constexpr double kFar = 1e15;
// Rounding error allowed on a product meant to be a whole pixel position.
constexpr double kWhole = 1e-6;

inline int32_t ToPixel(double v) { return int32_t(std::clamp(v, -2147483392.0, 2147483392.0)); }

inline int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

inline int64_t FloorMod(int64_t a, int64_t b) { return a - FloorDiv(a, b) * b; }

inline int Clamp(int64_t k, int n) { return k < 0 ? 0 : k >= n ? n - 1 : int(k); }

// The element kinds painted: 1-byte elements without sign (as the
// container stores them), 2- and 4-byte signed, 8-byte doubles. 0 for
// any other element size.
int ElementBytes(int bits) {
  if (bits >= 8 && bits <= 15) return 1;
  if (bits >= 16 && bits <= 23) return 2;
  if (bits >= 32 && bits <= 39) return 4;
  if (bits >= 64 && bits <= 71) return 8;
  return 0;
}

template <class T>
inline double At(const char* block, int64_t k) {
  T v;
  std::memcpy(&v, block + k * int64_t(sizeof(T)), sizeof(T));
  return double(v);
}

double ValueAt(const char* block, int bytes, int64_t k) {
  switch (bytes) {
    case 1: return double(reinterpret_cast<const uint8_t*>(block)[k]);
    case 2: return At<int16_t>(block, k);
    case 4: return At<int32_t>(block, k);
    default: return At<double>(block, k);
  }
}

// The border as the metric BuildRmfMetric walks (a copy of the matrix's
// border per layer, so that the stripes share no cursor).
class BorderMetric {
 public:
  explicit BorderMetric(const std::vector<std::vector<DOUBLEPOINT>>& parts) : parts_(parts) {}
  int PointLimit() const {
    size_t n = 0;
    for (const auto& p : parts_) n += p.size();
    return int(std::min<size_t>(n + 16, TMapMetricMemory::kMaxPoints));
  }
  int PolyCount() const { return int(parts_.size()); }
  int SubjectPointCount(int n) const { return n >= 0 && size_t(n) < parts_.size() ? int(parts_[size_t(n)].size()) : 0; }
  int GoPointSubject(int k, int n) {
    if (n < 0 || size_t(n) >= parts_.size() || k < 1 || size_t(k) > parts_[size_t(n)].size()) return 0;
    at_ = parts_[size_t(n)][size_t(k) - 1];
    return 1;
  }
  double X() const { return at_.X; }
  double Y() const { return at_.Y; }

 private:
  const std::vector<std::vector<DOUBLEPOINT>>& parts_;
  DOUBLEPOINT at_{};
};

// The border mask of block (i, j): false when it cannot be made.
bool BuildBlockMask(MTRSHOWSTATE& s, TMapMetricMemory& memory) {
  const MTRSHOWVIEW& v = *s.View;
  if (v.Border.empty()) return false;
  const int width = (v.BlockWidth + 31) / 32 * 32;
  BorderMetric metric(v.Border);
  if (!s.Paint || !s.Paint->BuildRmfMetric(metric, s.Column * v.BlockWidth, s.Row * v.BlockHeight, memory)) return false;
  POLYDATAEX* data = memory.GetPolyDataPoint();
  if (!data || !data->Points) return false;
  try {
    s.Mask.assign(size_t(width / 32) * size_t(v.BlockHeight), 0u);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!s.Paint->BuildMask(reinterpret_cast<uint8_t*>(s.Mask.data()), *data, width, v.BlockHeight)) return false;
  s.MaskWidth = width;
  return true;
}

inline bool MaskBit(const MTRSHOWSTATE& s, int e, int c) {
  const int64_t k = int64_t(e) * s.MaskWidth + c;
  return (s.Mask[size_t(k / 32)] >> (31 - k % 32)) & 1;
}

// The edges of the four neighbours of the current block; a neighbour that
// cannot be read gives the block's own edge on that side.
void FillEdges(MTRSHOWSTATE& s, const char* block, int bytes) {
  const MTRSHOWVIEW& v = *s.View;
  const int w = s.W, h = s.H, i = s.Row, j = s.Column;
  s.Above.assign(size_t(w), 0);
  s.Below.assign(size_t(w), 0);
  s.Left.assign(size_t(h), 0);
  s.Right.assign(size_t(h), 0);
  auto read = [&](int row, int column) -> const char* {
    if (row < 0 || column < 0 || row >= v.BlockRows || column >= v.BlockColumns || !s.Second) return nullptr;
    return s.Matrix->ReadBlock(row, column, s.Second, s.SecondSize, s.Packed, s.PackedSize, &s.Compress);
  };
  // Above: the last row of block (i - 1, j), whose height is BlockHeight.
  if (const char* n = read(i - 1, j))
    for (int c = 0; c < w; ++c) s.Above[size_t(c)] = ValueAt(n, bytes, int64_t(v.BlockHeight - 1) * w + c);
  else
    for (int c = 0; c < w; ++c) s.Above[size_t(c)] = ValueAt(block, bytes, c);
  if (const char* n = read(i + 1, j)) {
    for (int c = 0; c < w; ++c) s.Below[size_t(c)] = ValueAt(n, bytes, c);
  } else {
    for (int c = 0; c < w; ++c) s.Below[size_t(c)] = ValueAt(block, bytes, int64_t(h - 1) * w + c);
  }
  // Left: the last column of block (i, j - 1), whose width is BlockWidth.
  if (const char* n = read(i, j - 1)) {
    for (int e = 0; e < h; ++e) s.Left[size_t(e)] = ValueAt(n, bytes, int64_t(e) * v.BlockWidth + v.BlockWidth - 1);
  } else {
    for (int e = 0; e < h; ++e) s.Left[size_t(e)] = ValueAt(block, bytes, int64_t(e) * w);
  }
  const int rightWidth = j + 1 == v.BlockColumns - 1 ? v.CutWidth : v.BlockWidth;
  if (const char* n = read(i, j + 1)) {
    for (int e = 0; e < h; ++e) s.Right[size_t(e)] = ValueAt(n, bytes, int64_t(e) * rightWidth);
  } else {
    for (int e = 0; e < h; ++e) s.Right[size_t(e)] = ValueAt(block, bytes, int64_t(e) * w + w - 1);
  }
}

inline bool HatchRowOn(const MTRSHOWSTATE& s, int64_t x) {
  if (s.HatchStep <= 0) return true;
  const int64_t m = s.HatchStep;
  return s.Hatch[((-x) % m + m) % m] != 0;
}

inline bool HatchBitOn(const MTRSHOWSTATE& s, int64_t x, int64_t y) {
  if (s.HatchStep <= 0) return true;
  const int64_t m = s.HatchStep;
  return (s.Hatch[((-x) % m + m) % m] >> ((y % m + m) % m)) & 1;
}

}  // namespace

int MtrStripeCount(int processors, int rows, int columns) {
  return RstStripeCount(std::clamp(processors, 1, kMtrMaxStripes), rows, columns);
}

int MtrColorIndex(const MTRSHOWVIEW& v, double x, bool stored) {
  const int count = v.Count;
  if (count < 1) return -1;
  if (!(x > v.PseudoCode)) return -1;
  if (v.Classes) {
    const double high = stored ? v.Maximum : v.Maximum * 1.000001;
    const double low = stored ? v.Minimum : v.Minimum * 0.999999;
    if (!v.Above && x > high) return -1;
    if (!v.Below && x < low) return -1;
    if (x < v.Minimum) return 0;
    if (x > v.Maximum) return count - 1;
    const double u = stored ? 1.0 : v.UnitPerMeter;
    if (x <= v.Limits[0] * u) return 0;
    const int last = std::min(count, 256);
    for (int k = 1; k < last; ++k)
      if (v.Limits[k - 1] * u < x && x <= v.Limits[k] * u) return k;
    return -1;
  }
  if (v.Quality) {
    if (x > v.hi && v.Above) x = v.t;
    if (x < v.lo && v.Below) x = v.o;
  } else if (v.Clamp) {
    if (x > v.hi) x = v.t;
    if (x < v.lo) x = v.o;
  }
  if (x > v.hi || x < v.lo) return -1;
  const double c = std::trunc((x - v.lo) * v.factor);
  if (!(c >= 0)) return -1;
  if (c >= double(count)) return c == double(count) ? count - 1 : count;
  return int(c);
}

void ShowBlockMtrDib(MTRSHOWSTATE& s, const char* block) {
  if (!block || !s.View || !s.Target || !s.Matrix) return;
  const MTRSHOWVIEW& v = *s.View;
  const DIBCONTEXT& t = *s.Target;
  const int bytes = ElementBytes(v.Bits);
  if (bytes == 0 || s.W <= 0 || s.H <= 0) return;
  const int pixelBytes = t.Bytes;
  if (!t.Top || pixelBytes < 1 || pixelBytes > 4 || t.Stride < pixelBytes || t.Rows <= 0) return;
  // Rows Xmax - x of the target, columns y - Ymin; the window cut to both.
  const int64_t widthPixels = std::min<int64_t>(t.Stride / pixelBytes, t.Width > 0 ? t.Width : t.Stride / pixelBytes);
  const int64_t xTop = std::min<int64_t>(v.Xmax, s.xs);
  const int64_t xBottom = std::max<int64_t>(int64_t(v.Xmax) - t.Rows + 1, int64_t(s.xe) + 1);
  const int64_t yLeft = std::max<int64_t>(v.Ymin, s.ys);
  const int64_t yRight = std::min<int64_t>(int64_t(v.Ymin) + widthPixels - 1, int64_t(s.ye) - 1);
  if (xTop < xBottom || yRight < yLeft) return;
  const bool shading = v.Shadow != 0 && t.Second && !s.Above.empty() && v.Slope;
  const int64_t shadowStride = t.SecondStride > 0 ? t.SecondStride : widthPixels;
  const bool mix = v.Intensity >= 1 && v.Intensity <= 99;
  const bool masked = s.Flag == 2 && !s.Mask.empty();
  const int w = s.W, h = s.H;
  // The element column of each picture column.
  std::vector<int32_t> columns(size_t(yRight - yLeft + 1));
  for (size_t k = 0; k < columns.size(); ++k)
    columns[k] = Clamp(int64_t(std::trunc(s.c0 + double(yLeft + int64_t(k) - s.ys) * v.rc)), w);
  for (int64_t x = xTop; x >= xBottom; --x) {
    if (!HatchRowOn(s, x)) continue;
    const int e = Clamp(int64_t(std::trunc(s.r0 + double(s.xs - x) * v.rr)), h);
    uint8_t* p = t.Top - (int64_t(v.Xmax) - x) * t.Stride + (yLeft - v.Ymin) * pixelBytes;
    uint8_t* shade = shading ? t.Second + (int64_t(v.Xmax) - x) * shadowStride + (yLeft - v.Ymin) : nullptr;
    const int64_t rowBase = int64_t(e) * w;
    int level = 128;
    for (size_t k = 0; k < columns.size(); ++k, p += pixelBytes) {
      const int c = columns[k];
      if (!HatchBitOn(s, x, yLeft + int64_t(k))) continue;
      if (masked && !MaskBit(s, e, c)) continue;
      const double value = ValueAt(block, bytes, rowBase + c);
      const int index = MtrColorIndex(v, value);
      if (index < 0) continue;
      if (index >= v.Count) {
        if (pixelBytes >= 3) p[0] = 0, p[1] = 0, p[2] = 255;
        continue;
      }
      if (v.Quality) {
        if (!v.ColorView[index & 0xFF]) continue;
      }
      if (v.Quality || v.Style >= 0) {
        const uint32_t colour = v.Dib[index & 0xFF];
        if (mix && pixelBytes >= 3)
          MixedMtrColor(p, v.Bright, v.Contrast, v.Intensity, colour & 0xFFFFFF);
        else
          std::memcpy(p, &colour, size_t(pixelBytes));
      }
      if (!shading) continue;
      double nw, se;
      if (e > 0 && c > 0) nw = ValueAt(block, bytes, rowBase - w + c - 1);
      else if (e == 0 && c > 0) nw = s.Above[size_t(c - 1)];
      else if (c == 0 && e > 0) nw = s.Left[size_t(e - 1)];
      else nw = (s.Above[0] + s.Left[0]) * 0.5;
      if (e < h - 1 && c < w - 1) se = ValueAt(block, bytes, rowBase + w + c + 1);
      else if (e == h - 1 && c < w - 1) se = s.Below[size_t(c + 1)];
      else if (c == w - 1 && e < h - 1) se = s.Right[size_t(e + 1)];
      else se = (s.Below[size_t(w - 1)] + s.Right[size_t(h - 1)]) * 0.5;
      if (nw > v.PseudoCode && se > v.PseudoCode) {
        const double z = (se - nw) * v.ShadowFactor + 300;
        const int at = z < 0 ? 0 : z > 599 ? 599 : int(z);
        level = std::clamp(v.Slope[at] + 128, 0, 255);
      }
      shade[k] = uint8_t(level == 128 ? 127 : level);
    }
  }
}

int ShowMtrBlocksThread(MTRSHOWSTATE* stripe) {
  if (!stripe || !stripe->View || !stripe->Matrix || !stripe->Target || !stripe->Block) return 0;
  MTRSHOWSTATE& s = *stripe;
  const MTRSHOWVIEW& v = *s.View;
  const DFRAME& D = s.D;
  const double BH = v.BlockHeight, BW = v.BlockWidth;
  const int bytes = ElementBytes(v.Bits);
  const int kind = s.Target->Kind;
  const bool paints = kind < 3 || kind == 6;
  TMapMetricMemory memory;
  const int i0 = s.FirstRow, i1 = s.LastRow, j0 = s.FirstColumn, j1 = s.LastColumn;
  double xs = std::clamp(RstRound((D.X2 - i0 * BH) * v.pr), double(s.F.X1), double(s.F.X2));
  for (int i = i0; i <= i1; ++i) {
    double xe = RstRound((D.X2 - (i + 1) * BH) * v.pr);
    if (i == i1) xe = std::max(xe, double(s.F.X1));
    xe = std::clamp(xe, -kFar, kFar);
    const int h = i == v.BlockRows - 1 ? v.CutHeight : v.BlockHeight;
    // The first element row under the block's top pixel row.
    const double rows = RstRound(xs * v.rr);
    const int64_t er = int64_t(std::clamp(std::trunc(D.X2) - rows, -kFar, kFar));
    const int64_t q = FloorDiv(er, v.BlockHeight);
    double r0;
    if (v.pr > 1) {
      r0 = q == i ? double(FloorMod(er, v.BlockHeight)) : q < i ? -1.0 : double(h);
      r0 = r0 - (xs * v.rr - rows) + v.subRow;
    } else {
      r0 = q == i ? double(FloorMod(er, v.BlockHeight)) : q < i ? 0.0 : double(h - 1);
    }
    double ys = std::max(std::trunc((j0 * BW + D.Y1) * v.pc + kWhole), double(s.F.Y1));
    for (int j = j0; j <= j1; ++j) {
      double ye = RstRound(((j + 1) * BW + D.Y1) * v.pc);
      if (j == j1) ye = std::min(ye, double(s.F.Y2));
      ye = std::clamp(ye, -kFar, kFar);
      const int w = j == v.BlockColumns - 1 ? v.CutWidth : v.BlockWidth;
      int flag = 1;
      if (v.BlockFlags) {
        const int64_t n = int64_t(i) * v.BlockColumns + j;
        flag = n < v.FlagCount ? v.BlockFlags[n] : 0;
      }
      const char* block = nullptr;
      if (flag != 0 && bytes != 0 && xs - xe >= 1 && ye > ys)
        block = s.Matrix->ReadBlock(i, j, s.Block, s.BlockSize, s.Packed, s.PackedSize, &s.Compress);
      if (block) {
        s.Row = i, s.Column = j, s.W = w, s.H = h;
        s.Flag = flag;
        if (flag == 2 && !BuildBlockMask(s, memory)) s.Flag = 1;
        if (v.Shadow != 0) FillEdges(s, block, bytes);
        // The first element column under the block's left pixel column.
        const double cols = ys * v.rc;
        const int64_t ec = int64_t(std::clamp(RstRound(cols) - std::trunc(D.Y1), -kFar, kFar));
        const int64_t qc = FloorDiv(ec, v.BlockWidth);
        double c0;
        if (v.pc > 1) {
          c0 = qc == j ? double(FloorMod(ec, v.BlockWidth)) : qc < j ? -1.0 : double(w);
          c0 = c0 + (cols - RstRound(cols)) - v.subColumn;
        } else {
          c0 = qc == j ? double(FloorMod(ec, v.BlockWidth)) : qc < j ? 0.0 : double(w - 1);
        }
        s.xs = ToPixel(xs), s.xe = ToPixel(xe), s.ys = ToPixel(ys), s.ye = ToPixel(ye);
        s.r0 = r0, s.c0 = c0;
        if (paints) ShowBlockMtrDib(s, block);
        ++s.BlocksPainted;
      }
      ys = ye;
    }
    xs = xe;
  }
  s.Mask.clear();
  s.Mask.shrink_to_fit();
  return 0;
}

}  // namespace kst
