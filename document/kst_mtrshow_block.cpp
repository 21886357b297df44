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

// Reads the value of element k of a block: `bytes` wide (1 without sign,
// 2 and 4 signed, 8 a double) at the start of elements `stride` bytes apart.
struct Reader {
  int bytes = 0, stride = 0;
  double operator()(const char* block, int64_t k) const {
    const char* e = block + k * stride;
    switch (bytes) {
      case 1: return double(*reinterpret_cast<const uint8_t*>(e));
      case 2: return At<int16_t>(e, 0);
      case 4: return At<int32_t>(e, 0);
      default: return At<double>(e, 0);
    }
  }
};

Reader ReaderOf(const MTRSHOWVIEW& v) {
  if (v.Layer) return Reader{v.HeightBytes, v.ElementBytes};
  const int bytes = ElementBytes(v.Bits);
  return Reader{bytes, bytes};
}

// The edges of the four neighbours of the current block. A neighbour that
// cannot be read gives the block's own edge on that side; for a layer
// matrix it leaves that part of the edges as it was (zero at first).
void FillEdges(MTRSHOWSTATE& s, const char* block, const Reader& value) {
  const MTRSHOWVIEW& v = *s.View;
  const int w = s.W, h = s.H, i = s.Row, j = s.Column;
  const bool keep = v.Layer != 0;
  const size_t row = size_t(std::max(w, v.BlockWidth)), column = size_t(std::max(h, v.BlockHeight));
  if (!keep || s.Above.size() < row) s.Above.resize(row, 0), s.Below.resize(row, 0);
  if (!keep || s.Left.size() < column) s.Left.resize(column, 0), s.Right.resize(column, 0);
  auto read = [&](int r, int c) -> const char* {
    if (r < 0 || c < 0 || r >= v.BlockRows || c >= v.BlockColumns || !s.Second) return nullptr;
    return s.Matrix->ReadBlock(r, c, s.Second, s.SecondSize, s.Packed, s.PackedSize, &s.Compress);
  };
  // Above: the last row of block (i - 1, j), whose height is BlockHeight.
  if (const char* n = read(i - 1, j)) {
    for (int c = 0; c < w; ++c) s.Above[size_t(c)] = value(n, int64_t(v.BlockHeight - 1) * w + c);
  } else if (!keep) {
    for (int c = 0; c < w; ++c) s.Above[size_t(c)] = value(block, c);
  }
  if (const char* n = read(i + 1, j)) {
    for (int c = 0; c < w; ++c) s.Below[size_t(c)] = value(n, c);
  } else if (!keep) {
    for (int c = 0; c < w; ++c) s.Below[size_t(c)] = value(block, int64_t(h - 1) * w + c);
  }
  // Left: the last column of block (i, j - 1), whose width is BlockWidth.
  if (const char* n = read(i, j - 1)) {
    for (int e = 0; e < h; ++e) s.Left[size_t(e)] = value(n, int64_t(e) * v.BlockWidth + v.BlockWidth - 1);
  } else if (!keep) {
    for (int e = 0; e < h; ++e) s.Left[size_t(e)] = value(block, int64_t(e) * w);
  }
  const int rightWidth = j + 1 == v.BlockColumns - 1 ? v.CutWidth : v.BlockWidth;
  if (const char* n = read(i, j + 1)) {
    for (int e = 0; e < h; ++e) s.Right[size_t(e)] = value(n, int64_t(e) * rightWidth);
  } else if (!keep) {
    for (int e = 0; e < h; ++e) s.Right[size_t(e)] = value(block, int64_t(e) * w + w - 1);
  }
}

// The north-west and south-east neighbours of element (e, c) of a block of
// w x h elements, from the block or its neighbours' edges.
inline void Diagonals(const MTRSHOWSTATE& s, const char* block, const Reader& value, int e, int c, double& nw,
                      double& se) {
  const int w = s.W, h = s.H;
  const int64_t base = int64_t(e) * w;
  if (e > 0 && c > 0) nw = value(block, base - w + c - 1);
  else if (e == 0 && c > 0) nw = s.Above[size_t(c - 1)];
  else if (c == 0 && e > 0) nw = s.Left[size_t(e - 1)];
  else nw = (s.Above[0] + s.Left[0]) * 0.5;
  if (e < h - 1 && c < w - 1) se = value(block, base + w + c + 1);
  else if (e == h - 1 && c < w - 1) se = s.Below[size_t(c + 1)];
  else if (c == w - 1 && e < h - 1) se = s.Right[size_t(e + 1)];
  else se = (s.Below[size_t(w - 1)] + s.Right[size_t(h - 1)]) * 0.5;
}

// The shade level of a slope between the diagonal neighbours.
inline int ShadeLevel(const MTRSHOWVIEW& v, double nw, double se) {
  const double z = (se - nw) * v.ShadowFactor + 300;
  const int at = z < 0 ? 0 : z > 599 ? 599 : int(z);
  return std::clamp(v.Slope[at] + 128, 0, 255);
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

bool MtrBlockWindow(const MTRSHOWSTATE& s, MTRBLOCKWINDOW& win) {
  const MTRSHOWVIEW& v = *s.View;
  const DIBCONTEXT& t = *s.Target;
  const int pixelBytes = t.Bytes;
  if (!t.Top || pixelBytes < 1 || pixelBytes > 4 || t.Stride < pixelBytes || t.Rows <= 0) return false;
  if (s.W <= 0 || s.H <= 0) return false;
  win.widthPixels = std::min<int64_t>(t.Stride / pixelBytes, t.Width > 0 ? t.Width : t.Stride / pixelBytes);
  win.xTop = std::min<int64_t>(v.Xmax, s.xs);
  win.xBottom = std::max<int64_t>(int64_t(v.Xmax) - t.Rows + 1, int64_t(s.xe) + 1);
  win.yLeft = std::max<int64_t>(v.Ymin, s.ys);
  win.yRight = std::min<int64_t>(int64_t(v.Ymin) + win.widthPixels - 1, int64_t(s.ye) - 1);
  if (win.xTop < win.xBottom || win.yRight < win.yLeft) return false;
  win.columns.resize(size_t(win.yRight - win.yLeft + 1));
  for (size_t k = 0; k < win.columns.size(); ++k)
    win.columns[k] = Clamp(int64_t(std::trunc(s.c0 + double(win.yLeft + int64_t(k) - s.ys) * v.rc + kWhole)), s.W);
  return true;
}

int MtrBlockRow(const MTRSHOWSTATE& s, int64_t x) {
  return Clamp(int64_t(std::trunc(s.r0 + double(s.xs - x) * s.View->rr + kWhole)), s.H);
}

bool MtrMaskBit(const MTRSHOWSTATE& s, int e, int c) {
  const int64_t k = int64_t(e) * s.MaskWidth + c;
  return (s.Mask[size_t(k / 32)] >> (31 - k % 32)) & 1;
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
  const Reader value = ReaderOf(v);
  if (value.bytes == 0) return;
  MTRBLOCKWINDOW win;
  if (!MtrBlockWindow(s, win)) return;
  const int pixelBytes = t.Bytes;
  const bool shading = v.Shadow != 0 && t.Second && !s.Above.empty() && v.Slope;
  const int64_t shadowStride = t.SecondStride > 0 ? t.SecondStride : win.widthPixels;
  const bool mix = v.Intensity >= 1 && v.Intensity <= 99;
  const bool masked = s.Flag == 2 && !s.Mask.empty();
  const int w = s.W;
  for (int64_t x = win.xTop; x >= win.xBottom; --x) {
    if (!HatchRowOn(s, x)) continue;
    const int e = MtrBlockRow(s, x);
    uint8_t* p = t.Top - (int64_t(v.Xmax) - x) * t.Stride + (win.yLeft - v.Ymin) * pixelBytes;
    uint8_t* shade = shading ? t.Second + (int64_t(v.Xmax) - x) * shadowStride + (win.yLeft - v.Ymin) : nullptr;
    const int64_t rowBase = int64_t(e) * w;
    int level = 128;
    for (size_t k = 0; k < win.columns.size(); ++k, p += pixelBytes) {
      const int c = win.columns[k];
      if (!HatchBitOn(s, x, win.yLeft + int64_t(k))) continue;
      if (masked && !MtrMaskBit(s, e, c)) continue;
      const int index = MtrColorIndex(v, value(block, rowBase + c));
      if (index < 0) continue;
      if (index >= v.Count) {
        if (pixelBytes >= 3) p[0] = 0, p[1] = 0, p[2] = 255;
        continue;
      }
      if (v.Quality && !v.ColorView[index & 0xFF]) continue;
      if (v.Quality || v.Style >= 0) {
        const uint32_t colour = v.Dib[index & 0xFF];
        if (mix && pixelBytes >= 3)
          MixedMtrColor(p, v.Bright, v.Contrast, v.Intensity, colour & 0xFFFFFF);
        else
          std::memcpy(p, &colour, size_t(pixelBytes));
      }
      if (!shading) continue;
      double nw, se;
      Diagonals(s, block, value, e, c, nw, se);
      if (nw > v.PseudoCode && se > v.PseudoCode) level = ShadeLevel(v, nw, se);
      shade[k] = uint8_t(level == 128 ? 127 : level);
    }
  }
}

void ShowBlockMtlDib(MTRSHOWSTATE& s, const char* block) {
  if (!block || !s.View || !s.Target || !s.Matrix) return;
  const MTRSHOWVIEW& v = *s.View;
  const DIBCONTEXT& t = *s.Target;
  MTRBLOCKWINDOW win;
  if (!MtrBlockWindow(s, win)) return;
  const int pixelBytes = t.Bytes;
  if (pixelBytes < 3) return;
  const bool green = !v.LayerHeader || v.HeightBytes == 0;
  if (!green && v.HeightBytes != 2 && v.HeightBytes != 4) return;
  if (!green && v.ElementBytes < v.HeightBytes) return;
  const Reader value{v.HeightBytes, v.ElementBytes};
  const bool shading = v.Shadow != 0 && !s.Above.empty() && v.Slope && v.ShadeTable;
  const bool mix = v.Intensity >= 1 && v.Intensity <= 99;
  const bool masked = s.Flag == 2 && !s.Mask.empty();
  const int w = s.W;
  for (int64_t x = win.xTop; x >= win.xBottom; --x) {
    if (!HatchRowOn(s, x)) continue;
    const int e = MtrBlockRow(s, x);
    uint8_t* p = t.Top - (int64_t(v.Xmax) - x) * t.Stride + (win.yLeft - v.Ymin) * pixelBytes;
    const int64_t rowBase = int64_t(e) * w;
    int level = 128;
    for (size_t k = 0; k < win.columns.size(); ++k, p += pixelBytes) {
      const int c = win.columns[k];
      if (!HatchBitOn(s, x, win.yLeft + int64_t(k))) continue;
      if (masked && !MtrMaskBit(s, e, c)) continue;
      if (green) {
        p[0] = 0, p[1] = 255, p[2] = 0;
        continue;
      }
      const double height = value(block, rowBase + c);
      if (height > v.hi || height < v.lo) continue;
      const double i = std::trunc((height - v.lo) * v.factor);
      if (!(i >= 0)) continue;
      if (i >= v.Count) {
        p[0] = 0, p[1] = 0, p[2] = 255;
        continue;
      }
      const uint32_t colour = v.Dib[int(i) & 0xFF];
      uint8_t bytes[3] = {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16)};
      if (shading) {
        double nw, se;
        Diagonals(s, block, value, e, c, nw, se);
        if (nw > v.PseudoCode && se > v.PseudoCode) level = ShadeLevel(v, nw, se);
        const uint8_t* row = v.ShadeTable[level];
        const uint8_t* from = v.Style < 0 ? p : bytes;
        bytes[0] = row[from[0]], bytes[1] = row[from[1]], bytes[2] = row[from[2]];
      }
      if (mix) {
        MixedMtrColor(p, v.Bright, v.Contrast, v.Intensity,
                      COLORREF(bytes[0]) | COLORREF(bytes[1]) << 8 | COLORREF(bytes[2]) << 16);
      } else {
        p[0] = bytes[0], p[1] = bytes[1], p[2] = bytes[2];
      }
    }
  }
}

int ShowMtrBlocksThread(MTRSHOWSTATE* stripe) {
  if (!stripe || !stripe->View || !stripe->Matrix || !stripe->Target || !stripe->Block) return 0;
  MTRSHOWSTATE& s = *stripe;
  const MTRSHOWVIEW& v = *s.View;
  const DFRAME& D = s.D;
  const double BH = v.BlockHeight, BW = v.BlockWidth;
  const Reader value = ReaderOf(v);
  const int kind = s.Target->Kind;
  // Pictures in memory (visual types below 3 and 6, the paint context's
  // own) are painted; device types are not.
  const bool paints = kind < 3 || kind == 6;
  TMapMetricMemory memory;
  const int i0 = s.FirstRow, i1 = s.LastRow, j0 = s.FirstColumn, j1 = s.LastColumn;
  double xs = std::clamp(RstRound((D.X2 - i0 * BH) * v.pr), double(s.F.X1), double(s.F.X2));
  for (int i = i0; i <= i1; ++i) {
    double xe = RstRound((D.X2 - (i + 1) * BH) * v.pr);
    if (i == i1) xe = std::max(xe, double(s.F.X1));
    xe = std::clamp(xe, -kFar, kFar);
    const int h = i == v.BlockRows - 1 ? v.CutHeight : v.BlockHeight;
    // The first element row under the block's top pixel row, with the
    // fractions of xs x rr and of D.X2 at every scale (dropping them when
    // zooming out put the matrix up to a pixel off).
    const double rows = RstRound(xs * v.rr);
    const int64_t er = int64_t(std::clamp(std::trunc(D.X2) - rows, -kFar, kFar));
    const int64_t q = FloorDiv(er, v.BlockHeight);
    double r0 = q == i ? double(FloorMod(er, v.BlockHeight)) : q < i ? -1.0 : double(h);
    r0 = r0 - (xs * v.rr - rows) + v.subRow;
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
      if (flag != 0 && (value.bytes != 0 || v.Layer) && xs - xe >= 1 && ye > ys)
        block = s.Matrix->ReadBlock(i, j, s.Block, s.BlockSize, s.Packed, s.PackedSize, &s.Compress);
      if (block) {
        s.Row = i, s.Column = j, s.W = w, s.H = h;
        s.Flag = flag;
        if (flag == 2 && !BuildBlockMask(s, memory)) s.Flag = 1;
        if (v.Shadow != 0 && value.bytes != 0) FillEdges(s, block, value);
        // The first element column under the block's left pixel column.
        const double cols = ys * v.rc;
        const int64_t ec = int64_t(std::clamp(RstRound(cols) - std::trunc(D.Y1), -kFar, kFar));
        const int64_t qc = FloorDiv(ec, v.BlockWidth);
        double c0 = qc == j ? double(FloorMod(ec, v.BlockWidth)) : qc < j ? -1.0 : double(w);
        c0 = c0 + (cols - RstRound(cols)) - v.subColumn;
        s.xs = ToPixel(xs), s.xe = ToPixel(xe), s.ys = ToPixel(ys), s.ye = ToPixel(ye);
        s.r0 = r0, s.c0 = c0;
        if (v.BlockPainter) {
          if (paints) v.BlockPainter(s, block);
          s.Matrix->UnLockBlocks();
        } else if (paints) {
          if (v.Layer)
            ShowBlockMtlDib(s, block);
          else
            ShowBlockMtrDib(s, block);
        }
        ++s.BlocksPainted;
        // A layer matrix is drawn on the calling thread: the host may stop
        // it after any block.
        if (v.Layer && s.Paint && s.Paint->CheckPaintAndBreak() == -1) {
          s.Stopped = 1;
          break;
        }
      }
      ys = ye;
    }
    if (s.Stopped) break;
    xs = xe;
  }
  s.Mask.clear();
  s.Mask.shrink_to_fit();
  return 0;
}

}  // namespace kst
