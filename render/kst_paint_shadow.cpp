// Relief shading of the paint control (slope, light and shade tables, the
// shadow buffer cleared and applied to the picture), 1-bit masks of areas
// and the 8 x 8 hatch patterns of raster and matrix display, and the real
// show scale.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "render/kst_area_fill.h"
#include "render/kst_line_walker.h"
#include "render/kst_paint_control.h"

namespace kst {

namespace {

// The largest scratch mask BuildMask allocates (bytes).
constexpr int64_t kMaskScratchLimit = int64_t(1) << 28;

// The area filled into a top-down scratch of whole 32-bit words per row
// and outlined with thickness 3, then copied row by row: `rows` receives
// the first rowBytes bytes of scratch row y at top + y * step.
bool DrawMask(uint8_t* top, ptrdiff_t step, int rowBytes, POLYDATAEX& data, int width, int height) {
  const int words = (width + 31) / 32;
  if (int64_t(words) * 4 * height > kMaskScratchLimit) return false;
  std::vector<uint32_t> scratch(size_t(words) * size_t(height), 0u);
  data.Border = FRAME{0, 0, width, height};
  SQUAREVISUAL square{};
  square.Bits = reinterpret_cast<uint8_t*>(scratch.data());
  square.RowStep = -words * 4;
  square.Width = width;
  square.Height = height;
  SquareImage(&square, &data);
  LINEVISUAL line{};
  line.Bits = reinterpret_cast<uint8_t*>(scratch.data());
  line.RowStep = -words * 4;
  line.Width = width;
  line.Height = height;
  ThickLineImage(&line, &data, 3);
  for (int y = 0; y < height; ++y)
    std::memcpy(top + y * step, reinterpret_cast<const uint8_t*>(scratch.data() + size_t(y) * words), rowBytes);
  return true;
}

}  // namespace

// The slope, light and shade tables depend only on the shading intensity:
// each is computed once per process and intensity and copied into every
// paint control (each document has one).
namespace {

struct ShadowTables {
  int32_t slope[TPaintControl::kSlopeEntries];
  int32_t light[256];
  uint8_t shade[256][256];
};

const ShadowTables& ShadowTablesFor(int intensity) {
  static std::mutex lock;
  static std::map<int, std::unique_ptr<ShadowTables>> made;
  std::lock_guard<std::mutex> hold(lock);
  std::unique_ptr<ShadowTables>& t = made[intensity];
  if (t) return *t;
  t = std::make_unique<ShadowTables>();
  for (int i = 0; i < TPaintControl::kSlopeEntries; ++i)
    t->slope[i] = static_cast<int32_t>(std::atan((i - 300) * 0.0078125) * 128.0);
  for (int i = 0; i < 256; ++i)
    t->light[i] = static_cast<int32_t>(
        ((std::sin((i - 128) * 0.0078125 + 0.7853981633974483) - 0.8) * (intensity / 101.0) + 1.0) * 256.0);
  for (int i = 0; i < 256; ++i)
    for (int j = 0; j < 256; ++j) {
      int v = (j * t->light[i]) >> 8;
      v = std::clamp(v, 0, 255);
      t->shade[i][j] = static_cast<uint8_t>(v == 128 ? 127 : v);
    }
  return *t;
}

}  // namespace

void TPaintControl::InitShadowTables() {
  const ShadowTables& t = ShadowTablesFor(static_cast<int>(mtrShadowIntensity_));
  std::memcpy(slope_, t.slope, sizeof slope_);
  std::memcpy(light_, t.light, sizeof light_);
  std::memcpy(shade_, t.shade, sizeof shade_);
}

int TPaintControl::SetMtrShadowIntensity(int v) {
  const int stored = v >= 0 && v <= 100 ? v : 50;
  mtrShadowIntensity_ = stored;
  InitShadowTables();
  return stored;
}

void TPaintControl::ClearShadowRect() {
  TDibMemory& dib = Dib();
  if (!dib.Shadow() && !dib.AllocBuffShadow()) return;
  const int rowPixels = dib.RowWidth() / 4;
  const int width = std::min(drawSize_[0], rowPixels);
  // The buffer holds the picture's rows, no more.
  const int rows = std::min(drawSize_[1], dib.Height());
  if (width <= 0) return;
  for (int r = 0; r < rows; ++r) std::memset(dib.Shadow() + ptrdiff_t(r) * rowPixels, 128, size_t(width));
}

int TPaintControl::ShowShadow() {
  TDibMemory& dib = Dib();
  if (!dib.TopRow()) return 0;
  const uint8_t* shadow = dib.Shadow();
  if (!shadow) return 1;
  const int rowPixels = dib.RowWidth() / 4;
  const int width = std::min(drawSize_[0], rowPixels);
  const int rows = std::min(drawSize_[1], dib.Height());
  const uint8_t alpha = static_cast<uint8_t>(GetOutTextWithAlpha());
  for (int r = 0; r < rows; ++r) {
    uint8_t* pixel = dib.TopRow() - ptrdiff_t(r) * dib.RowBytes();
    const uint8_t* s = shadow + ptrdiff_t(r) * rowPixels;
    for (int x = 0; x < width; ++x, pixel += 4) {
      const uint8_t* row = shade_[s[x]];
      pixel[0] = row[pixel[0]];
      pixel[1] = row[pixel[1]];
      pixel[2] = row[pixel[2]];
      if (s[x] != 128) pixel[3] = alpha;
    }
  }
  return 1;
}

uint8_t* TPaintControl::BuildMask(POLYDATAEX& data, int width, int height) {
  TDibMemory& dib = Dib();
  uint8_t* top = dib.FirstMaskTop();
  if (!top || width < 0 || height < 0 || dib.MaskRowBytes() < width / 8) return nullptr;
  // Only the plane's rows may be written: a taller mask is refused.
  if (height > dib.MaskRows()) return nullptr;
  if (width == 0 || height == 0) return top;
  return DrawMask(top, -ptrdiff_t(width / 8), width / 8, data, width, height) ? top : nullptr;
}

uint8_t* TPaintControl::BuildMask(uint8_t* buffer, POLYDATAEX& data, int width, int height) {
  if (!buffer || width < 0 || height < 0) return nullptr;
  if (width == 0 || height == 0) return buffer;
  return DrawMask(buffer, ptrdiff_t(width / 8), width / 8, data, width, height) ? buffer : nullptr;
}

int TPaintControl::BuildShadeMask(int kind, int step, uint8_t* buffer) {
  if (step < 2 || !buffer) return 0;
  std::memset(buffer, 0, 8);
  const int s = std::min(step, 5);
  auto put = [&](std::initializer_list<uint8_t> bytes) {
    int i = 0;
    for (uint8_t b : bytes) buffer[i++] = b;
  };
  switch (kind) {
    case 1:
      buffer[0] = static_cast<uint8_t>((1 << s) - 1);
      return s;
    case 2:
      for (int i = 0; i < s; ++i) buffer[i] = 1;
      return s;
    case 3:
      for (int i = 0; i < s; ++i)
        for (int j = 0; j < s; ++j)
          if ((i * j) % s == 0) buffer[i] |= static_cast<uint8_t>(1 << j);
      return s;
    case 4:
      switch (s) {
        case 2: put({0x00, 0x1E, 0x1E, 0x1E, 0x1E}); return 5;
        case 3: put({0x00, 0x0E, 0x0A, 0x0E}); return 4;
        case 4: put({0x00, 0x06, 0x06}); return 3;
        default: put({0x00, 0x02}); return 2;
      }
    case 5:
      buffer[0] = 1;
      for (int i = 1; i <= s; ++i) buffer[i] = static_cast<uint8_t>(1 << (s + 1 - i));
      return s + 1;
    case 6:
      for (int i = 0; i <= s; ++i) buffer[i] = static_cast<uint8_t>(1 << i);
      return s + 1;
    case 8:
      switch (s) {
        case 2: put({0x3E, 0x1D, 0x2B, 0x37, 0x2B, 0x1D}); return 6;
        case 3: put({0x1E, 0x0D, 0x13, 0x13, 0x0D}); return 5;
        case 4: put({0x0E, 0x05, 0x0B, 0x05}); return 4;
        default: put({0x06, 0x01, 0x01}); return 3;
      }
    default:
      switch (s) {
        case 2: put({0x01, 0x06, 0x06}); return 3;
        case 3: put({0x01, 0x0A, 0x04, 0x0A}); return 4;
        case 4: put({0x01, 0x12, 0x0C, 0x0C, 0x12}); return 5;
        default: put({0x01, 0x22, 0x14, 0x08, 0x14, 0x22}); return 6;
      }
  }
}

double TPaintControl::GetRealShowScale() const {
  const double factor = GetHorizontalDrawScale();
  return factor >= 0.00001 ? GetBaseScale() / factor : 1.0;
}

}  // namespace kst
