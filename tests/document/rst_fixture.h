// Rasters for the raster-chain tests, written with the raster layer class:
// an image of values f(row, column), its palette, its placement (south-west
// corner, metres per element, scale / precision equal to the element
// size) and optionally a transverse Mercator system on WGS 84 (UTM zones).
// A host that answers the message boxes in order and records them.
#ifndef KST_TESTS_DOCUMENT_RST_FIXTURE_H
#define KST_TESTS_DOCUMENT_RST_FIXTURE_H

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/kst_messages.h"
#include "kstmap.h"
#include "platform/kst_text.h"
#include "raster/kst_rmf_format.h"
#include "raster/kst_rst.h"

namespace kst::test {

inline constexpr double kDegree = 3.14159265358979323846 / 180.0;

// UTM zone of that axis meridian (degrees) on WGS 84.
inline MAPREGISTEREX UtmRegister(double axisDegrees) {
  MAPREGISTEREX r{};
  r.Length = sizeof r;
  r.Scale = 100000;
  r.EllipsoideKind = 9;
  r.HeightSystem = 27;
  r.MaterialProjection = 17;
  r.CoordinateSystem = 2;
  r.MapType = 11;
  r.DataProjection = 1;
  r.ZoneNumber = int((axisDegrees + 183) / 6);
  r.AxisMeridian = axisDegrees * kDegree;
  r.FalseEasting = 500000;
  r.ScaleFactor = 0.9996;
  return r;
}

inline COLORREF PaletteColour(int i) { return COLORREF((i * 7) & 0xFF) | COLORREF((255 - i) & 0xFF) << 8 | COLORREF(i / 2) << 16; }

struct RasterLayout {
  int width = 64, height = 48, bits = 8;
  double element = 30;                 // metres per element
  DOUBLEPOINT origin{5000000, 400000};  // south-west corner
  const MAPREGISTEREX* reg = nullptr;
  std::function<int(int, int)> value = [](int r, int c) { return (r * 3 + c * 5) & 0xFF; };
};

// Writes the raster; true on success.
inline bool WriteRaster(const std::string& path, const RasterLayout& layout) {
  TRst rst;
  std::vector<COLORREF> palette(256);
  for (int i = 0; i < 256; ++i) palette[size_t(i)] = PaletteColour(i);
  const std::u16string name = Utf8ToUtf16(path);
  if (!rst.Create(name.c_str(), layout.width, layout.height, layout.bits, palette.data(), layout.element * 1000, 1000,
                  layout.element, layout.element, &layout.origin))
    return false;
  if (layout.reg) {
    MAPREGISTEREX reg = *layout.reg;
    rst.SetRegister(&reg, nullptr, nullptr, 0, nullptr);
  }
  if (layout.bits >= 8) {
    const int bytes = layout.bits / 8;
    for (int br = 0; br < rst.BlockStringCount(); ++br)
      for (int bc = 0; bc < rst.BlockColumnCount(); ++bc) {
        const int rows = rst.CurrentBlockHeight(br), columns = rst.CurrentBlockWidth(bc);
        std::vector<char> block(size_t(rows) * columns * bytes);
        for (int r = 0; r < rows; ++r)
          for (int c = 0; c < columns; ++c) {
            const int v = layout.value(br * rst.BlockHeight() + r, bc * rst.BlockWidth() + c);
            std::memcpy(&block[(size_t(r) * columns + c) * bytes], &v, size_t(bytes));
          }
        if (!rst.WriteBlock(br, bc, block.data(), int(block.size()))) return false;
      }
  } else {
    for (int r = 0; r < layout.height; ++r)
      for (int c = 0; c < layout.width; ++c)
        if (!rst.PutPoint(layout.value(r, c) & ((1 << layout.bits) - 1), r, c)) return false;
  }
  rst.Close();
  return true;
}

// Answers each box with the next of its answers (the last one repeated),
// with messages enabled while it lives.
class BoxHost {
 public:
  explicit BoxHost(std::vector<int> answers) : answers_(std::move(answers)) {
    previous_ = SetMessageEnable(1);
    SetMessageBoxCall(&BoxHost::Call, reinterpret_cast<intptr_t>(this));
  }
  ~BoxHost() {
    SetMessageBoxCall(nullptr, 0);
    SetMessageEnable(previous_);
  }
  BoxHost(const BoxHost&) = delete;
  BoxHost& operator=(const BoxHost&) = delete;
  struct Box {
    std::u16string text, caption;
    int style;
  };
  std::vector<Box> boxes;

 private:
  static int Call(intptr_t self, HWND, const char16_t* text, const char16_t* caption, int style) {
    auto* host = reinterpret_cast<BoxHost*>(self);
    host->boxes.push_back(Box{text ? text : u"", caption ? caption : u"", style});
    const size_t k = std::min(host->boxes.size() - 1, host->answers_.size() - 1);
    return host->answers_.empty() ? 0 : host->answers_[k];
  }
  std::vector<int> answers_;
  int previous_ = 0;
};

}  // namespace kst::test

#endif
