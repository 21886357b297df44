// Vegetation index and colour bands of a TIFF companion: which bands paint
// as red, green and blue, or which two bands give a per-pixel index shown
// through a colour ramp.
#include <cmath>
#include <cstring>
#include <new>

#include "raster/kst_ttif.h"

namespace kst {

namespace {

// The index value v in -1..1 on the ramp 0..N (kinds 1, 5 and 6).
inline int RampIndex(double v, double halfN) { return int(std::trunc((v + 1.0) * halfN + 0.5)); }

inline double Limit1(double v) { return v < -1.0 ? -1.0 : v > 1.0 ? 1.0 : v; }

}  // namespace

int TTif::SetVegIndex(const VEGINDEX* index) {
  if (!index || bands < 2) return 0;
  const VEGINDEX& p = *index;
  if (p.kind < 1 || p.kind > 6 || p.colorCount < 2 || p.colorCount > 256) return 0;
  if (p.bandA < 0 || p.bandA >= bands || p.bandB < 0 || p.bandB >= bands || p.bandA == p.bandB) return 0;
  if (p.kind == 5 && !(p.parameterL >= 0.0 && p.parameterL <= 1.0)) return 0;
  if (!vegPalette) {
    vegPalette = new (std::nothrow) RGBQUAD[256];
    if (!vegPalette) return 0;
    std::memset(vegPalette, 0, 256 * sizeof(RGBQUAD));
  }
  vegKind = p.kind;
  vegTopIndex = p.colorCount - 1;
  vegBandA = p.bandA;
  vegBandB = p.bandB;
  vegL = p.parameterL;
  vegL1 = p.parameterL + 1.0;
  vegN = double(p.colorCount - 1);
  vegN2 = vegN / 2.0;
  vegN255 = vegN / 255.0;
  vegN510 = vegN / 510.0;
  std::memcpy(vegPalette, p.colors, size_t(p.colorCount) * sizeof(RGBQUAD));
  // Entries past the ramp repeat its last colour, so that every index a
  // kind can give (kind 2 reaches 254 whatever the ramp) has one.
  for (int i = p.colorCount; i < 256; ++i) vegPalette[i] = p.colors[p.colorCount - 1];
  return 1;
}

int TTif::GetVegIndex(VEGINDEX* index) const {
  if (!index || vegKind < 1 || vegKind > 6 || !vegPalette) return 0;
  std::memset(index, 0, sizeof(VEGINDEX));
  index->kind = vegKind;
  index->colorCount = vegTopIndex + 1;
  index->bandA = vegBandA;
  index->bandB = vegBandB;
  index->parameterL = vegL;
  std::memcpy(index->colors, vegPalette, size_t(vegTopIndex + 1) * sizeof(RGBQUAD));
  return 1;
}

bool TTif::SetColorBandNum(int band, int32_t* slot) {
  if (!slot || band < -1 || band >= bands) return false;
  *slot = band;
  vegKind = 0;
  return true;
}

int TTif::VegColorIndex(int a, int b) const {
  const double A = a, B = b;
  double v;
  int index;
  switch (vegKind) {
    case 1:
      if (a + b == 0) return -1;
      index = RampIndex((B - A) / (B + A), vegN2);
      break;
    case 2: {
      if (bits == 16) a >>= 8, b >>= 8;
      if (a == 0) return -1;
      const double q = double(b) / double(a);
      index = q < 1.0 ? int(std::trunc(q * 127.0 + 0.5)) : int(std::trunc(q * 0.5)) + 127;
      break;
    }
    case 3:
      if (a + b == 0) return -1;
      index = int(std::trunc(B / (A + B) * vegN + 0.5));
      break;
    case 4:
      if (bits == 16) a >>= 8, b >>= 8;
      index = int(std::trunc(double(b - a + 255) * vegN510 + 0.5));
      break;
    case 5: {
      const double d = A + B + vegL;
      if (d == 0) return -1;
      v = Limit1((B - A) * vegL1 / d);
      index = RampIndex(v, vegN2);
      break;
    }
    case 6: {
      const double s = (2 * B + 1) * (2 * B + 1) - 8 * (B - A);
      const double g = s > 0 ? 2 * B + 1 - std::sqrt(s) : 2 * B + 1;
      const double l = 1 - g / 2;
      const double d = A + B + l;
      if (d == 0) return -1;
      v = Limit1((B - A) * (1 + l) / d);
      index = RampIndex(v, vegN2);
      break;
    }
    default:
      return -1;
  }
  // Samples are never negative, so only a corrupt state leaves the range.
  return index < 0 ? 0 : index > 255 ? 255 : index;
}

}  // namespace kst
