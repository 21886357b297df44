// Node markers of the paint control: the defaults and setters, the 4 x 4
// markers on the vertices written into the DIB, the closing point of a
// closed part, the cut at the picture's edge and the dotted first segment.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/kst_paint_control.h"

namespace kst {
namespace {

// Holds a paint control with its own small 32-bit picture, so a test can draw markers and then
// read single pixels or count a colour.
struct NodePicture {
  TPaintControl paint;
  int width, height;
  NodePicture(int w, int h) : width(w), height(h) {
    paint.Dib().CreateDib32(w, h, 4);
    paint.GetDrawSize()[0] = w;
    paint.GetDrawSize()[1] = h;
    // The grey fill differs from the black, white and first-colour pixels the tests count, so
    // untouched pixels are never mistaken for marker pixels.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) At(x, y) = 0x777777;
  }
  // Row 0 is at TopRow() and each further row lies RowBytes() lower in memory, hence the
  // subtraction. Callers must keep x and y inside the picture, as nothing is checked here.
  uint32_t& At(int x, int y) {
    return *reinterpret_cast<uint32_t*>(paint.Dib().TopRow() + 4 * x -
                                        static_cast<ptrdiff_t>(y) * paint.Dib().RowBytes());
  }
  size_t Count(uint32_t v) {
    size_t n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) n += (At(x, y) & 0xFFFFFF) == v;
    return n;
  }
  // Passes all points as one part. The descriptor only points at pts and n, which live until
  // ViewNode returns.
  void View(std::vector<DRAWPOINT> pts) {
    int32_t n = static_cast<int32_t>(pts.size());
    POLYDATAEX d{};
    d.Points = pts.data(), d.PolyCounts = &n, d.Count = 1;
    paint.ViewNode(&d);
  }
};

TEST(NodeMarkers, DefaultsAndSetters) {
  TPaintControl p;
  EXPECT_EQ(p.GetNodeView(), 0);
  EXPECT_EQ(p.GetNodeType(), 2);
  EXPECT_EQ(p.GetNodeFirstColor(), 0x2020F0u);
  EXPECT_EQ(p.GetNodeFirstPixel(), 0xF02020u);
  EXPECT_EQ(p.GetNodeCenterColor(), 0xFFFFFFu);
  EXPECT_EQ(p.GetNodeBorderColor(), 0u);
  struct Case {
    // Types are held to 1..3: 7 becomes 3, while 0 and -1 become 1.
    int in, stored;
  } cases[] = {{7, 3}, {-1, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(p.SetNodeType(c.in), c.stored);
    EXPECT_EQ(p.GetNodeType(), c.stored);
  }
  p.SetNodeFirstColor(0x123456);
  EXPECT_EQ(p.GetNodeFirstColor(), 0x123456u);
  // The pixel value is the colour with its red and blue bytes swapped, because a COLORREF keeps
  // red in the low byte and a 32-bit DIB pixel keeps blue there.
  EXPECT_EQ(p.GetNodeFirstPixel(), 0x563412u);
  p.SetNodeView(1);
  p.InitNodeImage();
  EXPECT_EQ(p.GetNodeView(), 0);
  EXPECT_EQ(p.GetNodeFirstColor(), 0x2020F0u);
}

TEST(NodeMarkers, ClosedSquareGetsFourMarkers) {
  NodePicture pic(60, 60);
  pic.paint.SetNodeView(2);
  // The fifth point repeats the first. A marker of its own there would cover the first-colour
  // centre with a white one and upset both counts.
  pic.View({{10, 10}, {40, 10}, {40, 40}, {10, 40}, {10, 10}});
  EXPECT_EQ(pic.Count(0xF02020), 4u);        // the first corner's centre
  EXPECT_EQ(pic.Count(0xFFFFFF), 3u * 4u);   // three other centres
  EXPECT_EQ(pic.Count(0x000000), 4u * 12u);  // four borders
  EXPECT_EQ(pic.At(10, 10) & 0xFFFFFF, 0xF02020u);
  EXPECT_EQ(pic.At(11, 11) & 0xFFFFFF, 0xF02020u);
  EXPECT_EQ(pic.At(9, 9) & 0xFFFFFF, 0u);
  // A marker at 10 spans 9..12 on both axes: the centre is 10..11, and the ring around it has 16 -
  // 4 = 12 pixels.
  EXPECT_EQ(pic.At(12, 12) & 0xFFFFFF, 0u);
  EXPECT_EQ(pic.At(41, 41) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(NodeMarkers, MarkerAtTheOriginIsCutToThePicture) {
  NodePicture pic(20, 20);
  pic.View({{0, 0}});
  EXPECT_EQ(pic.Count(0xF02020), 4u);
  for (int y = 0; y <= 1; ++y)
    for (int x = 0; x <= 1; ++x) EXPECT_EQ(pic.At(x, y) & 0xFFFFFF, 0xF02020u);
  for (int y = 0; y <= 2; ++y) EXPECT_EQ(pic.At(2, y) & 0xFFFFFF, 0u) << y;
  for (int x = 0; x <= 1; ++x) EXPECT_EQ(pic.At(x, 2) & 0xFFFFFF, 0u) << x;
  // The marker spans -1..2, so its upper and left borders are cut off; 3 pixels of column 2 and 2
  // of row 2 remain.
  EXPECT_EQ(pic.Count(0x000000), 5u);
  // Wholly outside: nothing.
  NodePicture out(20, 20);
  out.View({{-5, -5}, {30, 10}, {10, 25}});
  EXPECT_EQ(out.Count(0x777777), 400u);
}

TEST(NodeMarkers, NodeViewOneDrawsTheFirstSegmentDotted) {
  for (int view : {1, 2}) {
    NodePicture pic(100, 30);
    pic.paint.SetNodeView(view);
    pic.View({{10, 10}, {80, 10}, {80, 25}});
    EXPECT_EQ(pic.Count(0xFFFFFF), 2u * 4u);
    // Row 10 between the markers: dashes of five in the first colour.
    int dotted = 0;
    // The end markers cover columns 9..12 and 79..82, so these 65 columns hold line pixels only;
    // about half should be coloured.
    for (int x = 13; x < 78; ++x) dotted += (pic.At(x, 10) & 0xFFFFFF) == 0xF02020u;
    if (view == 1) {
      EXPECT_GT(dotted, 25);
      EXPECT_LT(dotted, 40);
    } else {
      EXPECT_EQ(dotted, 0);
    }
  }
}

}  // namespace
}  // namespace kst
