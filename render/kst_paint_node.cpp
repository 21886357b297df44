// Node markers of edited objects: a 4 x 4 square on every vertex written
// straight into the drawing DIB, the first node of each part in its own
// colour, and with node view 1 the first segment dotted.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "render/kst_dot_line.h"
#include "render/kst_line_walker.h"
#include "render/kst_paint_control.h"

namespace kst {

namespace {

// Swaps red and blue from COLORREF to DIB pixel order: 0x2020F0 becomes 0xF02020.
uint32_t PixelOf(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// Brings a coordinate to whole pixels; in tenths, 25 becomes 3 and -25 becomes -3.
int32_t Coordinate(int32_t v, bool tenths) {
  if (!tenths) return v;
  return static_cast<int32_t>(std::round(v / 10.0));  // half away from zero
}

void Marker(const PictureView& pic, int32_t x, int32_t y, uint32_t centre, uint32_t border) {
  if (!(int64_t(x) + 2 >= 0 && int64_t(x) - 1 < pic.Width && int64_t(y) + 1 >= 0 && int64_t(y) - 2 < pic.Height))
    return;
  // The square covers x - 1..x + 2 and y - 1..y + 2, with the 2 x 2 centre starting at the vertex.
  // 64-bit arithmetic avoids overflow at extreme coordinates, and each pixel is clipped
  // separately, so x = 0 still draws columns 0..2.
  for (int64_t row = int64_t(y) - 1; row <= int64_t(y) + 2; ++row) {
    if (row < 0 || row >= pic.Height) continue;
    for (int64_t col = int64_t(x) - 1; col <= int64_t(x) + 2; ++col) {
      if (col < 0 || col >= pic.Width) continue;
      const bool inner = (col == x || col == int64_t(x) + 1) && (row == y || row == int64_t(y) + 1);
      const uint32_t v = inner ? centre : border;
      std::memcpy(pic.Top + 4 * col - row * pic.Step, &v, 4);
    }
  }
}

}  // namespace

int TPaintControl::InitNodeImage() {
  nodeView_ = 0;
  nodeType_ = 2;
  // Set through the setters, so that the converted pixel values drawn by ViewNode are filled in
  // too.
  SetNodeFirstColor(0x2020F0);
  SetNodeCenterColor(0xFFFFFF);
  SetNodeBorderColor(0);
  return 1;
}

int TPaintControl::SetNodeFirstColor(COLORREF c) {
  nodeFirstColor_ = c;
  nodeFirstPixel_ = PixelOf(c);
  return static_cast<int>(c);
}
int TPaintControl::SetNodeCenterColor(COLORREF c) {
  nodeCenterColor_ = c;
  nodeCenterPixel_ = PixelOf(c);
  return static_cast<int>(c);
}
int TPaintControl::SetNodeBorderColor(COLORREF c) {
  nodeBorderColor_ = c;
  nodeBorderPixel_ = PixelOf(c);
  return static_cast<int>(c);
}
int TPaintControl::SetNodeType(int type) { return nodeType_ = type < 1 ? 1 : type > 3 ? 3 : type; }

void TPaintControl::ViewNode(const POLYDATAEX* data) {
  if (!data || !data->Points || !data->PolyCounts || data->Count < 1) return;
  PictureView pic;
  if (!ScreenPicture(this, &pic) || !pic.Top) return;
  const bool tenths = (data->Flags & POLYDATA_TENTHS) != 0;
  int at = 0;
  for (int part = 0; part < data->Count; ++part) {
    const int n = data->PolyCounts[part];
    if (n < 1) continue;
    const DRAWPOINT* p = data->Points + at;
    at += n;
    auto point = [&](int k) { return DRAWPOINT{Coordinate(p[k].X, tenths), Coordinate(p[k].Y, tenths)}; };
    int marked = n;
    if (n >= 2) {
      const DRAWPOINT a = point(0), b = point(n - 1);
      // A closed part repeats its first vertex; marking the repeat would paint the centre colour
      // over the first node. The test uses rounded pixels, so 101 and 103 tenths count as equal.
      if (a.X == b.X && a.Y == b.Y) marked = n - 1;
      if (nodeView_ == 1) {
        DRAWPOINT seg[2] = {a, point(1)};
        int32_t two = 2;
        // Flags stay zero because the points were already rounded to pixels and must not be scaled
        // again.
        POLYDATAEX d{};
        d.Points = seg;
        d.PolyCounts = &two;
        d.Count = 1;
        // Drawn before the markers, so these lie on top of the dots.
        DotLineImage(this, &d, 1, 5, 5, nodeFirstPixel_);
      }
    }
    for (int k = 0; k < marked; ++k) {
      const DRAWPOINT q = point(k);
      Marker(pic, q.X, q.Y, k == 0 ? nodeFirstPixel_ : nodeCenterPixel_, nodeBorderPixel_);
    }
  }
}

}  // namespace kst
