// Colour interpolation at a plane point over the elements of a raster file.
#include "raster/kst_rst_interp.h"

#include <cmath>

#include "raster/kst_rmf.h"

namespace kst {

namespace {

// The colour of an element value: the palette entry up to 8 bits, the
// 5-5-5 value spread to 8-bit channels for 16 bits, the value itself else.
uint32_t ValueColour(TRmf& rmf, int bits, int value) {
  if (bits <= 8) return rmf.Palette()[uint32_t(value) & 0xFF];
  const uint32_t v = uint32_t(value);
  if (bits == 16) return ((v << 9) & 0xF80000u) | ((v << 6) & 0xF800u) | ((v & 0x1Fu) << 3);
  return v;
}

// Where the point lies in element units (centres on whole numbers), or
// false when it is not strictly inside the raster.
struct Place {
  double r = 0, c = 0;
  int R = 0, C = 0;
};

bool Locate(TRmf& rmf, double x, double y, Place& p, double& e, double& x1, double& y1, double& top, double& right) {
  e = rmf.MeterInElement();
  x1 = rmf.LocationX();
  y1 = rmf.LocationY();
  if (!(e > 0) || !std::isfinite(e)) return false;
  top = x1 + rmf.Height() * e;
  right = y1 + rmf.Width() * e;
  if (!(x1 < x && x < top && y1 < y && y < right)) return false;
  const double h = 0.5 * e;
  p.r = (top - h - x) / e;
  p.c = (y - (y1 + h)) / e;
  p.R = int(p.r);
  p.C = int(p.c);
  return true;
}

// The single element under the point.
int Single(TRmf& rmf, int bits, const Place& p, uint32_t& colour, int32_t* index) {
  int v = 0;
  if (!rmf.GetRswPoint(v, p.R, p.C)) return 0;
  if (bits <= 8) {
    if (index) *index = v;
    colour = ValueColour(rmf, bits, v);
  } else {
    colour = bits == 16 ? ValueColour(rmf, bits, v) : uint32_t(v);
  }
  return 1;
}

// The first palette entry nearest to the colour (squared channel distance).
int32_t NearestEntry(TRmf& rmf, int bits, const int channels[3]) {
  const COLORREF* palette = rmf.Palette();
  const int count = 1 << bits;
  int64_t best = 1000000000;
  int32_t winner = 0;
  for (int i = 0; i < count; ++i) {
    const uint32_t p = palette[i];
    const int64_t d0 = channels[0] - int(p & 0xFF);
    const int64_t d1 = channels[1] - int((p >> 8) & 0xFF);
    const int64_t d2 = channels[2] - int((p >> 16) & 0xFF);
    const int64_t d = d0 * d0 + d2 * d2 + d1 * d1;
    if (d < best) {
      best = d;
      winner = i;
    }
  }
  return winner;
}

int Finish(TRmf& rmf, int bits, int channels[3], uint32_t& colour, int32_t* index) {
  colour = uint32_t(channels[2]) << 16 | uint32_t(channels[1]) << 8 | uint32_t(channels[0]);
  if (bits <= 8 && index) *index = NearestEntry(rmf, bits, channels);
  return 1;
}

// Cubic convolution weights (parameter -0.5) of a fraction for the offsets
// -1, 0, +1, +2.
void CubicWeights(double t, double w[4]) {
  const double t2 = t * t, t3 = t2 * t;
  w[0] = t2 - 0.5 * (t + t3);
  w[1] = (1.5 * t - 2.5) * t2 + 1;
  w[2] = 0.5 * (4 * t2 + t - 3 * t3);
  w[3] = 0.5 * (t3 - t2);
}

}  // namespace

int RmfBilinearColor(TRmf& rmf, uint32_t& colour, int32_t* index, double x, double y) {
  Place p;
  double e, x1, y1, top, right;
  if (!Locate(rmf, x, y, p, e, x1, y1, top, right)) return 0;
  const int bits = rmf.ElementSize();
  const double h = 0.5 * e;
  if (x <= x1 + h + e || y <= y1 + h || x >= top - h || y >= right - (h + e)) return Single(rmf, bits, p, colour, index);
  uint32_t c[4];
  static const int kRow[4] = {0, 0, 1, 1};
  static const int kColumn[4] = {0, 1, 0, 1};
  for (int k = 0; k < 4; ++k) {
    int v = 0;
    if (!rmf.GetRswPoint(v, p.R + kRow[k], p.C + kColumn[k])) return 0;
    c[k] = ValueColour(rmf, bits, v);
  }
  const double fr = p.r - p.R, fc = p.c - p.C;
  int channels[3];
  for (int ch = 0; ch < 3; ++ch) {
    const int shift = 8 * ch;
    const double q0 = (c[0] >> shift) & 0xFF, q1 = (c[1] >> shift) & 0xFF;
    const double q2 = (c[2] >> shift) & 0xFF, q3 = (c[3] >> shift) & 0xFF;
    const double value = (q0 * (1 - fc) + q1 * fc) * (1 - fr) + (q2 * (1 - fc) + q3 * fc) * fr + 0.5;
    channels[ch] = int(value) & 0xFF;
  }
  return Finish(rmf, bits, channels, colour, index);
}

int RmfBicubicColor(TRmf& rmf, uint32_t& colour, int32_t* index, double x, double y) {
  Place p;
  double e, x1, y1, top, right;
  if (!Locate(rmf, x, y, p, e, x1, y1, top, right)) return 0;
  const int bits = rmf.ElementSize();
  const double h = 0.5 * e;
  if (x <= x1 + 2 * e + h || y <= y1 + h + e || x >= top - h - e || y >= right - (2 * e + h))
    return Single(rmf, bits, p, colour, index);
  // The 4 x 4 neighbourhood in one read.
  int values[16];
  if (!rmf.GetRswWindow(values, p.R - 1, p.C - 1, 4, 4)) return 0;
  double wr[4], wc[4];
  CubicWeights(p.r - p.R, wr);
  CubicWeights(p.c - p.C, wc);
  double sum[3] = {0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    double row[3] = {0, 0, 0};
    for (int j = 0; j < 4; ++j) {
      const uint32_t c = ValueColour(rmf, bits, values[i * 4 + j]);
      for (int ch = 0; ch < 3; ++ch) row[ch] += wc[j] * double((c >> (8 * ch)) & 0xFF);
    }
    for (int ch = 0; ch < 3; ++ch) sum[ch] += wr[i] * row[ch];
  }
  int channels[3];
  for (int ch = 0; ch < 3; ++ch) {
    const double value = sum[ch] + 0.5;
    channels[ch] = value <= 0 ? 0 : value >= 255 ? 255 : int(value);
  }
  return Finish(rmf, bits, channels, colour, index);
}

}  // namespace kst
