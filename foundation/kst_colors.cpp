#include "foundation/kst_colors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace kst {

namespace {

constexpr COLORREF kBuiltIn[16] = {0x000000, 0xAA0000, 0x00AA00, 0x555500, 0x0000AA, 0x55AAFF, 0x0055AA, 0xAAAAAA,
                                   0x555555, 0xFFAA00, 0x55FF55, 0xFF5555, 0x5500FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};
constexpr int kMaxGiven = 32000;

int Byte(COLORREF c, int k) { return int((c >> (8 * k)) & 0xFF); }
COLORREF Rgb(int r, int g, int b) { return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16); }
int Clamp255(int x) { return std::clamp(x, 0, 255); }

int64_t Distance(COLORREF a, COLORREF b) {
  int64_t d = 0;
  for (int k = 0; k < 3; ++k) {
    const int64_t v = Byte(a, k) - Byte(b, k);
    d += v * v;
  }
  return d;
}

}  // namespace

TBaseColors::TBaseColors() { InitBaseColors(nullptr, 0); }

TBaseColors::TBaseColors(const COLORREF* colours, int n) { InitBaseColors(colours, n); }

TBaseColors& TBaseColors::operator=(const TBaseColors& other) {
  if (this == &other) return *this;
  std::copy(other.colours_, other.colours_ + kMaxColors, colours_);
  std::copy(other.base_, other.base_ + kMaxColors, base_);
  std::copy(other.curve_, other.curve_ + kMaxColors, curve_);
  changed_ = other.changed_;
  bright_ = other.bright_;
  contrast_ = other.contrast_;
  count_ = std::clamp(other.count_, 0, kMaxColors);
  style_ = other.style_;
  nonlinear_ = other.nonlinear_;
  intensity_ = other.intensity_;
  return *this;
}

int TBaseColors::InitBaseColors(const COLORREF* colours, int n) {
  changed_ = bright_ = contrast_ = nonlinear_ = 0;
  intensity_ = 100;
  std::memset(base_, 0, sizeof base_);
  for (int i = 0; i < 256; ++i) curve_[i] = uint8_t(i);
  if (colours) {
    if (n < 1 || n > kMaxGiven) return 0;
    count_ = std::min(n, kMaxColors);
    std::memcpy(base_, colours, sizeof(COLORREF) * size_t(count_));
  } else {
    count_ = 16;
    std::memcpy(base_, kBuiltIn, sizeof kBuiltIn);
  }
  BuildColors();
  return count_;
}

int TBaseColors::SetColorCount(int n) { return count_ = std::clamp(n, 0, kMaxColors); }

COLORREF TBaseColors::SetColor(COLORREF colour, int i) {
  if (i < 0 || i >= count_) return 0;
  base_[i] = colour;
  changed_ = 1;
  BuildColors();
  return colour;
}

int TBaseColors::SetBright(int bright) {
  bright_ = std::clamp(bright, -16, 16);
  BuildColors();
  return bright_;
}

int TBaseColors::SetContrast(int contrast) {
  contrast_ = std::clamp(contrast, -16, 16);
  BuildColors();
  return contrast_;
}

int TBaseColors::SetNonlinearBright(int bright) {
  nonlinear_ = std::clamp(bright, -32, 32);
  BuildColors();
  return nonlinear_;
}

int TBaseColors::SetColorStyle(int style) {
  style_ = style;
  BuildColors();
  return 1;
}

TBaseColors* TBaseColors::BuildColors() {
  SetColorFunction(bright_, contrast_, nonlinear_);
  for (int k = 0; k < count_; ++k) colours_[k] = GetColorFunction(base_[k]);
  return this;
}

int TBaseColors::SetColorFunction(int bright, int contrast, int nonlinear) {
  for (int i = 0; i < 256; ++i) {
    double l = i;
    if (nonlinear != 0 && i != 0) {
      const double x = i / 255.0;
      l = nonlinear > 0 ? 255.0 * (1.0 - std::pow(1.0 - x, 1.0 + nonlinear / 8.0))
                        : 255.0 * std::pow(x, 1.0 - nonlinear / 8.0);
      l = std::clamp(l, 0.0, 255.0);
    }
    const double m = bright > 0 ? std::min(255.0, l + (255.0 - l) * bright / 8.0) : l + l * bright / 8.0;
    const double o = m + (m - 128.0) * contrast / 8.0;
    curve_[i] = o > 255.0 ? 255 : o < 0.0 ? 0 : uint8_t(o);
  }
  return 1;
}

COLORREF TBaseColors::GetColorFunction(COLORREF colour) const {
  return Rgb(curve_[Byte(colour, 0)], curve_[Byte(colour, 1)], curve_[Byte(colour, 2)]);
}

COLORREF TBaseColors::BuildColor(COLORREF colour) const { return kst::BuildColor(colour, bright_, contrast_); }

int TBaseColors::MakeTwoIntervalPalette(COLORREF first, COLORREF middle, COLORREF last, int n, int split) {
  if (n < 1) return 0;
  const int e = std::min(n, 256);
  const int s = std::min(std::max(split, 0), e - 1);
  auto ramp = [](COLORREF from, COLORREF to, int j, int steps) {
    int v[3];
    for (int k = 0; k < 3; ++k) v[k] = int(Byte(from, k) + double(Byte(to, k) - Byte(from, k)) * j / steps);
    return Rgb(v[0], v[1], v[2]);
  };
  for (int j = 0; j < s; ++j) SetColor(ramp(first, middle, j, s), j);
  for (int j = s; j < e; ++j) SetColor(ramp(middle, last, j - s, e - s), j);
  SetColor(last, e - 1);
  return 1;
}

TMapPalette::TMapPalette() { colours_[0] = back_; }

COLORREF TMapPalette::SetBackColor(COLORREF colour) {
  back_ = colour;
  colours_[0] = colour;
  return colour;
}

COLORREF TMapPalette::ClearPalette() {
  std::memset(colours_, 0, sizeof colours_);
  colours_[0] = back_;
  count_ = 1;
  return back_;
}

int TMapPalette::SetPalette(int n, const COLORREF* colours, uint8_t* indices) {
  if (n > 256) return count_;
  if (n <= 0 || !colours || !indices) return count_;
  std::memset(indices, 0, size_t(n));
  if (256 - count_ >= n) {
    for (int k = 0; k < n; ++k) {
      colours_[count_ + k] = colours[k];
      indices[k] = uint8_t(count_ + k);
    }
    count_ += n;
    return count_;
  }
  // The free entries take the given colours farthest from the others.
  std::vector<int64_t> distance(static_cast<size_t>(n));
  std::vector<bool> placed(static_cast<size_t>(n), false);
  for (int k = 0; k < n; ++k) {
    int64_t d = 0xFFFFFF;
    for (int j = 0; j < n; ++j)
      if (j != k) d = std::min(d, Distance(colours[k], colours[j]));
    distance[size_t(k)] = d;
  }
  for (int entry = count_; entry < 256; ++entry) {
    int best = -1;
    for (int k = 0; k < n; ++k)
      if (!placed[size_t(k)] && (best < 0 || distance[size_t(k)] > distance[size_t(best)])) best = k;
    if (best < 0) break;
    placed[size_t(best)] = true;
    colours_[entry] = colours[best];
    indices[best] = uint8_t(entry);
  }
  count_ = 256;
  for (int k = 0; k < n; ++k) {
    if (placed[size_t(k)]) continue;
    int best = 1;
    for (int entry = 2; entry < count_; ++entry)
      if (Distance(colours[k], colours_[entry]) < Distance(colours[k], colours_[best])) best = entry;
    indices[k] = uint8_t(best);
  }
  return count_;
}

COLORREF BuildColor(COLORREF colour, int bright, int contrast) {
  int v[3];
  for (int k = 0; k < 3; ++k) {
    int x = Byte(colour, k);
    x = bright < 1 ? x + ((bright * x) >> 3) : std::min(255, x + ((bright * (255 - x)) >> 3));
    x = x - (((128 - x) * contrast) >> 3);
    v[k] = Clamp255(x);
  }
  return Rgb(v[0], v[1], v[2]);
}

COLORREF CmykToRgb(const uint8_t* cmyk) {
  if (!cmyk) return 0;
  const int k = cmyk[3];
  int v[3];
  for (int i = 0; i < 3; ++i) v[i] = cmyk[i] + k > 254 ? 0 : 255 - cmyk[i] - k;
  return Rgb(v[0], v[1], v[2]);
}

int MixedMtrColor(uint8_t* pixel, int bright, int contrast, int percent, COLORREF colour) {
  if (!pixel) return 0;
  int x = 0;
  for (int k = 0; k < 3; ++k) {
    x = pixel[k];
    if (colour != 0xFFFFFFFF) x = (x * (100 - percent) + percent * Byte(colour, k)) / 100;
    x += bright > 0 ? ((255 - x) * bright) / 100 : (x * bright) / 100;
    x = x - ((128 - x) * contrast) / 100;
    x = Clamp255(x);
    pixel[k] = uint8_t(x);
  }
  return x;
}

void MixedRstColor(uint8_t* pixel, int bright, int contrast, int percent, COLORREF colour) {
  if (pixel) MixedMtrColor(pixel, bright, contrast, percent, colour);
}

}  // namespace kst
