// Antialiased drawing over device-context pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "platform/kst_gdi.h"
#include "platform/kst_gdiplus.h"

namespace kst::gdiplus {
namespace {

struct Page {
  std::vector<uint32_t> px;
  HDC dc;
  int w, h;
  Page(int width, int height) : px(static_cast<size_t>(width) * height, 0x00FFFFFF), w(width), h(height) {
    dc = CreateSurfaceDC(px.data(), w, h, w * 4, false);
  }
  ~Page() { DeleteDC(dc); }
  uint32_t At(int x, int y) const { return px[static_cast<size_t>(y) * w + x] & 0xFFFFFF; }
};

TEST(GdiPlus, FilledEllipseHasSoftEdgesAndAlphaBlends) {
  Page p(60, 60);
  auto g = Graphics::FromHdc(p.dc);
  ASSERT_TRUE(g);
  ASSERT_EQ(g->FillEllipse(MakeArgb(255, 0x000000), 10, 10, 40, 40), Ok);
  EXPECT_EQ(p.At(30, 30), 0u);
  EXPECT_EQ(p.At(2, 2), 0xFFFFFFu);
  int partial = 0;
  for (uint32_t v : p.px)
    if ((v & 0xFF) != 0 && (v & 0xFF) != 0xFF) ++partial;
  EXPECT_GT(partial, 40);  // antialiased rim
  // Half-transparent red over white.
  Page q(10, 10);
  auto g2 = Graphics::FromHdc(q.dc);
  Path r;
  PointD box[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  r.AddPolygon(box, 4);
  ASSERT_EQ(g2->FillPath(MakeArgb(127, 0x0000FF), r), Ok);
  uint32_t v = q.At(5, 5);
  EXPECT_EQ((v >> 16) & 0xFF, 0xFFu);  // red stays
  EXPECT_NEAR(static_cast<int>(v & 0xFF), 128, 2);
}

TEST(GdiPlus, PensStrokeWithWidthTransformAndClip) {
  Page p(100, 60);
  auto g = Graphics::FromHdc(p.dc);
  Pen pen;
  pen.width = 6;
  PointD line[2] = {{10, 30}, {90, 30}};
  ASSERT_EQ(g->DrawLines(pen, line, 2), Ok);
  EXPECT_EQ(p.At(50, 28), 0u);
  EXPECT_EQ(p.At(50, 31), 0u);
  EXPECT_EQ(p.At(50, 35), 0xFFFFFFu);
  EXPECT_EQ(p.At(5, 30), 0xFFFFFFu);  // flat caps
  // Turned a quarter about (50, 30), clipped to the left half.
  Page q(100, 60);
  auto g2 = Graphics::FromHdc(q.dc);
  Path clip;
  PointD left[4] = {{0, 0}, {50, 0}, {50, 60}, {0, 60}};
  clip.AddPolygon(left, 4);
  g2->SetClip(&clip);
  g2->Transform().Translate(-50, -30, true);
  g2->Transform().Rotate(90, true);
  g2->Transform().Translate(50, 30, true);
  PointD h[2] = {{20, 30}, {80, 30}};
  g2->DrawLines(pen, h, 2);
  EXPECT_EQ(q.At(49, 10), 0u);
  EXPECT_EQ(q.At(51, 10), 0xFFFFFFu);  // clipped away
  EXPECT_EQ(q.At(20, 30), 0xFFFFFFu);
}

TEST(GdiPlus, TextPathsAndMeasures) {
  Page p(200, 60);
  auto g = Graphics::FromHdc(p.dc);
  Font f{u"DejaVu Sans", 24, FontStyleRegular};
  double w = 0, h = 0;
  if (g->MeasureString(u"Map", 3, f, &w, &h) != Ok) GTEST_SKIP() << "no font";
  EXPECT_GT(w, 30);
  EXPECT_GT(h, 20);
  StringFormat near;
  ASSERT_EQ(g->DrawString(u"Map", 3, f, {10, 10}, near, MakeArgb(255, 0)), Ok);
  int ink = 0, beyond = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x)
      if (p.At(x, y) != 0xFFFFFF) (x >= 10 && x <= 10 + w ? ink : beyond)++;
  EXPECT_GT(ink, 100);
  EXPECT_EQ(beyond, 0);
}

TEST(GdiPlus, BitmapsSaveAndLoadPng) {
  Bitmap b(16, 8);
  auto g = Graphics::FromBitmap(b);
  ASSERT_TRUE(g);
  // Graphics on a bitmap leave its alpha; set it opaque first.
  for (int i = 0; i < 16 * 8; ++i) b.Bits()[i] = 0xFF00FF00;
  std::string path = testing::TempDir() + "/gdiplus.png";
  ASSERT_TRUE(b.SavePng(path));
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto back = Bitmap::FromPng(data.data(), data.size());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Width(), 16);
  EXPECT_EQ(back->Bits()[5], 0xFF00FF00u);
  EXPECT_FALSE(Bitmap::FromPng(data.data(), 20));
  Page p(32, 16);
  auto pg = Graphics::FromHdc(p.dc);
  ASSERT_EQ(pg->DrawImage(*back, 0, 0, 32, 16), Ok);
  EXPECT_EQ(p.At(20, 8), 0x00FF00u);
  if (std::system("command -v pngcheck > /dev/null 2>&1") == 0) {
    EXPECT_EQ(std::system(("pngcheck -q " + path + " > /dev/null").c_str()), 0);
  }
}

TEST(GdiPlus, AbsurdCoordinatesAreClippedNotOverflowed) {
  Page p(50, 50);
  auto g = Graphics::FromHdc(p.dc);
  Path r;
  PointD huge[4] = {{-2.1e9, -2.1e9}, {2.1e9, -2.1e9}, {2.1e9, 2.1e9}, {-2.1e9, 2.1e9}};
  r.AddPolygon(huge, 4);
  ASSERT_EQ(g->FillPath(MakeArgb(255, 0), r), Ok);
  EXPECT_EQ(p.At(0, 0), 0u);
  EXPECT_EQ(p.At(49, 49), 0u);
  Pen pen;
  pen.width = 3;
  PointD bad[3] = {{0, 0}, {NAN, 5}, {INFINITY, 1}};
  EXPECT_EQ(g->DrawLines(pen, bad, 3), Ok);
  PointD far[2] = {{-3e9, 25}, {3e9, 25}};
  Page q(50, 50);
  auto g2 = Graphics::FromHdc(q.dc);
  ASSERT_EQ(g2->DrawLines(pen, far, 2), Ok);
  EXPECT_EQ(q.At(25, 25), 0u);
}

}  // namespace
}  // namespace kst::gdiplus
