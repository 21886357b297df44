// Antialiased drawing over device-context pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "common/oracle.h"
#include "platform/kst_gdi.h"
#include "platform/kst_gdiplus.h"

namespace kst::gdiplus {
namespace {

// Draws through Graphics objects into plain pixel arrays and checks the result by reading those
// arrays back. A device context is made over each array, so a drawing call shows up directly in
// the memory the test inspects. The early tests probe chosen pixels whose value follows from the
// geometry. The later ones draw the same thing by two routes on two pages and demand equal
// buffers. Since the context points into the vector, the vector must keep its size while the page
// lives, and the context is deleted before the vector is freed.
struct Page {
  std::vector<uint32_t> px;
  HDC dc;
  int w, h;
  // The vector is filled with white before the body runs, because the context needs its final
  // address. Rows are w * 4 bytes apart, which is what lets At index by y * w + x.
  Page(int width, int height) : px(static_cast<size_t>(width) * height, 0x00FFFFFF), w(width), h(height) {
    dc = CreateSurfaceDC(px.data(), w, h, w * 4, false);
  }
  ~Page() { DeleteDC(dc); }
  // Drops the top byte, so comparisons through At see colour only. The coordinates are not
  // range-checked.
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
  // Black on white gives only greys, so the lowest byte alone tells coverage: 0 is fully inside,
  // 0xFF is untouched, and anything between is a partly covered pixel. A circle 40 across has a
  // rim of about 126 pixels, well above the bound of 40.
  for (uint32_t v : p.px)
    if ((v & 0xFF) != 0 && (v & 0xFF) != 0xFF) ++partial;
  EXPECT_GT(partial, 40);  // antialiased rim
  // Half-transparent red over white.
  Page q(10, 10);
  auto g2 = Graphics::FromHdc(q.dc);
  Path r;
  PointD box[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  r.AddPolygon(box, 4);
  // The colour argument holds red in its low byte, while the pixels hold red in bits 16 to 23.
  // Over white, red stays 255 and the other channels fall to 255 * (255 - 127) / 255 = 128, with 2
  // allowed for rounding.
  ASSERT_EQ(g2->FillPath(MakeArgb(127, 0x0000FF), r), Ok);
  uint32_t v = q.At(5, 5);
  EXPECT_EQ((v >> 16) & 0xFF, 0xFFu);  // red stays
  EXPECT_NEAR(static_cast<int>(v & 0xFF), 128, 2);
}

TEST(GdiPlus, PensStrokeWithWidthTransformAndClip) {
  Page p(100, 60);
  auto g = Graphics::FromHdc(p.dc);
  Pen pen;
  // The stroke is centred on the line: width 6 about y = 30 covers 27 to 33, so rows 28 and 31 are
  // black and row 35 is still white.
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
  // Passing true appends each step after the earlier ones, so the order reads as written: centre
  // to zero, turn, move back. The end point (20, 30) goes to (-30, 0), then (0, -30), then (50,
  // 0), which makes the line vertical at x = 50.
  g2->Transform().Translate(-50, -30, true);
  g2->Transform().Rotate(90, true);
  g2->Transform().Translate(50, 30, true);
  PointD h[2] = {{20, 30}, {80, 30}};
  g2->DrawLines(pen, h, 2);
  // The turned stroke spans x from 47 to 53 and the clip ends at 50, so 49 is painted and 51 is
  // not. The pixel at (20, 30) would be black had the line not been turned.
  EXPECT_EQ(q.At(49, 10), 0u);
  EXPECT_EQ(q.At(51, 10), 0xFFFFFFu);  // clipped away
  EXPECT_EQ(q.At(20, 30), 0xFFFFFFu);
}

TEST(GdiPlus, TextPathsAndMeasures) {
  Page p(200, 60);
  auto g = Graphics::FromHdc(p.dc);
  Font f{u"DejaVu Sans", 24, FontStyleRegular};
  double w = 0, h = 0;
  // The condition also fills w and h, which the checks below rely on.
  KST_NEED(g->MeasureString(u"Map", 3, f, &w, &h) == Ok, "fonts-dejavu-core (DejaVu Sans)");
  EXPECT_GT(w, 30);
  EXPECT_GT(h, 20);
  StringFormat near;
  ASSERT_EQ(g->DrawString(u"Map", 3, f, {10, 10}, near, MakeArgb(255, 0)), Ok);
  int ink = 0, beyond = 0;
  // Counts every non-white pixel as inside or outside the measured width, starting from the
  // drawing position x = 10. Only the horizontal extent is tested; ink at any height counts.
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
  // Twenty bytes end inside the PNG header chunk: 8 of signature, 8 of chunk length and type, then
  // only the width. Loading must yield nothing rather than a partial image.
  EXPECT_FALSE(Bitmap::FromPng(data.data(), 20));
  Page p(32, 16);
  auto pg = Graphics::FromHdc(p.dc);
  // Doubles the 16 by 8 image, so (20, 8) samples around its middle. With one uniform colour,
  // smoothing between neighbours cannot change the expected value.
  ASSERT_EQ(pg->DrawImage(*back, 0, 0, 32, 16), Ok);
  EXPECT_EQ(p.At(20, 8), 0x00FF00u);
  // The external check runs only where the tool is installed; elsewhere the test rests on the
  // round trip above.
  if (std::system("command -v pngcheck > /dev/null 2>&1") == 0) {
    EXPECT_EQ(std::system(("pngcheck -q " + path + " > /dev/null").c_str()), 0);
  }
}

TEST(GdiPlus, AbsurdCoordinatesAreClippedNotOverflowed) {
  Page p(50, 50);
  auto g = Graphics::FromHdc(p.dc);
  Path r;
  // Each coordinate still fits a signed 32-bit integer, but the side length of 4.2e9 does not, so
  // differences overflow if taken in that type.
  PointD huge[4] = {{-2.1e9, -2.1e9}, {2.1e9, -2.1e9}, {2.1e9, 2.1e9}, {-2.1e9, 2.1e9}};
  r.AddPolygon(huge, 4);
  ASSERT_EQ(g->FillPath(MakeArgb(255, 0), r), Ok);
  EXPECT_EQ(p.At(0, 0), 0u);
  EXPECT_EQ(p.At(49, 49), 0u);
  Pen pen;
  pen.width = 3;
  // For points that are not finite only the returned status is checked, not the pixels.
  PointD bad[3] = {{0, 0}, {NAN, 5}, {INFINITY, 1}};
  EXPECT_EQ(g->DrawLines(pen, bad, 3), Ok);
  // These ends are beyond the 32-bit range themselves, yet the visible middle of the line must
  // still be drawn.
  PointD far[2] = {{-3e9, 25}, {3e9, 25}};
  Page q(50, 50);
  auto g2 = Graphics::FromHdc(q.dc);
  ASSERT_EQ(g2->DrawLines(pen, far, 2), Ok);
  EXPECT_EQ(q.At(25, 25), 0u);
}

// Random polygons of integer points: the one-pass fill with its outline
// against FillPath then DrawPath of the same figures, byte for byte, with
// and without transparency, another outline colour and a clip; shapes of a
// few pixels and one taller than a sweep band, partly off the picture.
TEST(GdiPlus, FillWithOutlineInOnePassEqualsTwoPasses) {
  // A fixed seed repeats the same shapes on each run with the same C library, so a failure can be
  // reproduced.
  std::srand(11);
  struct Case {
    int w, h, alpha, lineAlpha;
    bool otherColour, clip, alternate;
    int size;
  };
  // Equal translucent alphas (140) would expose pixels where fill and outline blend differently
  // from two separate passes, and alpha 0 leaves the outline alone to be seen. The last row has
  // the page and shapes tall enough to cross sweep bands.
  const Case cases[] = {
      {64, 48, 255, 255, false, false, true, 12},  {64, 48, 255, 255, false, false, false, 30},
      {64, 48, 140, 140, false, false, true, 12},  {64, 48, 255, 90, true, false, true, 20},
      {64, 48, 255, 255, true, true, true, 25},    {64, 48, 0, 255, false, false, true, 12},
      {2000, 1100, 255, 255, false, false, true, 2500},
  };
  for (const Case& c : cases) {
    Page one(c.w, c.h), two(c.w, c.h);
    auto g1 = Graphics::FromHdc(one.dc);
    auto g2 = Graphics::FromHdc(two.dc);
    ASSERT_TRUE(g1 && g2);
    if (c.clip) {
      Path clip;
      PointD tri[3] = {{0, 0}, {c.w * 0.8, c.h * 0.3}, {c.w * 0.2, double(c.h)}};
      clip.AddPolygon(tri, 3);
      g1->SetClip(&clip);
      g2->SetClip(&clip);
    }
    // Shapes pile up on the same two pages, and the buffers are compared once per case. The large
    // case draws 3 instead of 40.
    for (int shape = 0; shape < (c.size > 100 ? 3 : 40); ++shape) {
      std::vector<POINT> pts;
      std::vector<int32_t> counts;
      for (int part = 0; part < 1 + shape % 3; ++part) {
        const int n = 3 + std::rand() % 5;
        const int cx = std::rand() % c.w, cy = std::rand() % c.h;
        // Centres lie on the page but the offsets run from -size / 2 to just under size / 2, for
        // example -6 to 5 for size 12, so points may fall outside.
        for (int i = 0; i < n; ++i) pts.push_back({cx + std::rand() % c.size - c.size / 2, cy + std::rand() % c.size - c.size / 2});
        // The n points of this part were just added, so size - n is the index of its first one.
        // Its count therefore becomes n + 1.
        if (part == 1) pts.push_back(pts[pts.size() - n]);  // a part closed by its own last point
        counts.push_back(static_cast<int32_t>(part == 1 ? n + 1 : n));
      }
      const COLORREF colour = static_cast<COLORREF>(std::rand() & 0xFFFFFF);
      Pen pen;
      // XOR with a nonzero constant always gives a colour different from the fill.
      pen.colour = MakeArgb(c.lineAlpha, c.otherColour ? colour ^ 0x5A3C96 : colour);
      pen.width = shape % 4 == 0 ? 2.5 : 0;
      const ARGB fill = MakeArgb(c.alpha, colour);
      const FillMode mode = c.alternate ? FillModeAlternate : FillModeWinding;
      ASSERT_EQ(g1->FillPolygonsI(fill, &pen, pts.data(), counts.data(), static_cast<int>(counts.size()), mode), Ok);
      Path path(mode);
      size_t at = 0;
      // Rebuilds the same figures from the shared point array: at advances by each count, so the
      // counts must add up to the number of points.
      for (int32_t n : counts) {
        path.StartFigure();
        path.AddLinesI(pts.data() + at, n);
        path.CloseFigure();
        at += static_cast<size_t>(n);
      }
      ASSERT_EQ(g2->FillPath(fill, path), Ok);
      ASSERT_EQ(g2->DrawPath(pen, path), Ok);
    }
    // Compares whole 32-bit words, top byte included, unlike At.
    EXPECT_EQ(one.px, two.px) << c.w << "x" << c.h << " alpha " << c.alpha;
  }
}

// Polylines of integer points stroke as the same figure of double points does.
TEST(GdiPlus, IntegerPolylinesStrokeAsDoubleOnes) {
  std::srand(5);
  Page one(80, 60), two(80, 60);
  auto g1 = Graphics::FromHdc(one.dc);
  auto g2 = Graphics::FromHdc(two.dc);
  for (int k = 0; k < 30; ++k) {
    POINT pi[5];
    PointD pd[5];
    for (int i = 0; i < 5; ++i) {
      // Ranges from -10 to 89 across and -10 to 69 down, so lines cross all four edges of the 80
      // by 60 page.
      pi[i] = {std::rand() % 100 - 10, std::rand() % 80 - 10};
      pd[i] = {double(pi[i].x), double(pi[i].y)};
    }
    Pen pen;
    // Over 30 rounds alpha climbs from 128 to 244 and the colour stays below 24 bits, so neither
    // overflows its field.
    pen.colour = MakeArgb(128 + k * 4, static_cast<COLORREF>(k * 0x081020));
    // Width, join, cap and dashes change with periods 4, 2, 3 and 5, so no combination returns
    // within the 30 rounds.
    pen.width = 1 + k % 4;
    pen.join = k % 2 ? LineJoinRound : LineJoinMiter;
    pen.endCap = k % 3 ? LineCapFlat : LineCapRound;
    if (k % 5 == 0) pen.dashes = {2, 1};
    ASSERT_EQ(g1->DrawLinesI(pen, pi, 5), Ok);
    Path path;
    path.AddLines(pd, 5);
    ASSERT_EQ(g2->DrawPath(pen, path), Ok);
  }
  EXPECT_EQ(one.px, two.px);
}

// Over a device context whose viewport origin is moved, every kind of
// antialiased drawing lands where the same drawing moved by the origin lands
// at origin zero, as the aliased drawing of the same context does.
TEST(GdiPlus, DrawingFollowsTheViewportOrigin) {
  Bitmap image(6, 4);
  // The largest product, 23 * 0x0A0B0C, still fits in 24 bits and leaves the opaque alpha alone.
  for (int i = 0; i < 24; ++i) image.Bits()[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x0A0B0C);
  // Each entry draws one scene shifted by (dx, dy). The lambdas must capture nothing, or they
  // would not convert to the plain function pointer; whatever they need comes in as arguments.
  struct Drawing {
    const char* name;
    void (*draw)(Graphics& g, HDC dc, double dx, double dy, const Bitmap& image);
  };
  const Drawing drawings[] = {
      {"filled path",
       [](Graphics& g, HDC, double dx, double dy, const Bitmap&) {
         // Fractional positions give partly covered edges. The shifts are whole pixels, so 10.3
         // becomes 23.3 and the coverage stays the same.
         g.FillEllipse(MakeArgb(200, 0x2040FF), 10.3 + dx, 12.6 + dy, 31, 17);
       }},
      {"dashed stroke",
       [](Graphics& g, HDC, double dx, double dy, const Bitmap&) {
         Pen pen;
         pen.width = 3;
         pen.dashes = {3, 1};
         PointD line[3] = {{-20 + dx, 5 + dy}, {50 + dx, 40 + dy}, {90 + dx, 8 + dy}};
         g.DrawLines(pen, line, 3);
       }},
      {"polygons with outline",
       [](Graphics& g, HDC, double dx, double dy, const Bitmap&) {
         // The casts lose nothing, because the offsets passed in are whole numbers.
         const int ix = static_cast<int>(dx), iy = static_cast<int>(dy);
         POINT pts[6] = {{5 + ix, 5 + iy}, {40 + ix, 9 + iy}, {20 + ix, 45 + iy},
                         {50 + ix, 20 + iy}, {70 + ix, 20 + iy}, {60 + ix, 44 + iy}};
         int32_t counts[2] = {3, 3};
         Pen pen;
         pen.colour = MakeArgb(255, 0x0000FF);
         pen.width = 2;
         g.FillPolygonsI(MakeArgb(160, 0x00A000), &pen, pts, counts, 2, FillModeWinding);
       }},
      {"aliased fill",
       [](Graphics& g, HDC, double dx, double dy, const Bitmap&) {
         g.SetSmoothing(SmoothingModeNone);
         PointD tri[3] = {{4 + dx, 30 + dy}, {60 + dx, 33 + dy}, {30 + dx, 55 + dy}};
         Path path;
         path.AddPolygon(tri, 3);
         g.FillPath(MakeArgb(255, 0x803000), path);
       }},
      {"images",
       [](Graphics& g, HDC, double dx, double dy, const Bitmap& im) {
         g.DrawImage(im, 7 + dx, 9 + dy, 6, 4);
         // The first image is drawn at its own size on whole pixels; this one is stretched and
         // starts half a pixel in, so resampling is compared too.
         g.DrawImage(im, 30.5 + dx, 20 + dy, 17, 9);
       }},
      {"text under a clip and a transform",
       [](Graphics& g, HDC, double dx, double dy, const Bitmap&) {
         Path clip;
         PointD box[4] = {{0 + dx, 0 + dy}, {45 + dx, 0 + dy}, {45 + dx, 60 + dy}, {0 + dx, 60 + dy}};
         clip.AddPolygon(box, 4);
         g.SetClip(&clip);
         g.Transform().Rotate(10, true);
         // The shift is appended after the rotation, so it moves the finished text by exactly (dx,
         // dy). Placed before, it would itself be turned by 10 degrees. The text position
         // therefore stays at (8, 10).
         g.Transform().Translate(dx, dy, true);
         Font f{u"DejaVu Sans", 18, FontStyleRegular};
         g.DrawString(u"Wave", 4, f, {8, 10}, StringFormat{}, MakeArgb(255, 0x000000));
       }},
      {"next to aliased drawing",
       [](Graphics& g, HDC dc, double dx, double dy, const Bitmap&) {
         const int ix = static_cast<int>(dx), iy = static_cast<int>(dy);
         POINT quad[4] = {{12 + ix, 3 + iy}, {33 + ix, 8 + iy}, {28 + ix, 29 + iy}, {9 + ix, 22 + iy}};
         HGDIOBJ old = SelectObject(dc, CreateSolidBrush(0x00FF00));
         Polygon(dc, quad, 4);
         // The inner call puts the old brush back and returns the green one, which may be deleted
         // only once it is no longer selected.
         DeleteObject(SelectObject(dc, old));
         PointD line[2] = {{12 + dx, 3 + dy}, {28 + dx, 29 + dy}};
         g.DrawLines(Pen{}, line, 2);
       }},
  };
  for (const Drawing& d : drawings)
    for (POINT origin : {POINT{13, 7}, POINT{-9, 21}}) {
      Page moved(100, 80), shifted(100, 80);
      auto gm = Graphics::FromHdc(moved.dc);
      auto gs = Graphics::FromHdc(shifted.dc);
      ASSERT_TRUE(gm && gs);
      // The origin moves after the Graphics was created, so the drawing must follow the context's
      // current origin, not the one at creation.
      ASSERT_TRUE(SetViewportOrgEx(moved.dc, origin.x, origin.y, nullptr));
      d.draw(*gm, moved.dc, 0, 0, image);
      d.draw(*gs, shifted.dc, origin.x, origin.y, image);
      int drawn = 0;
      // Guards against a vacuous match: two blank pages would also be equal.
      for (uint32_t v : shifted.px) drawn += (v & 0xFFFFFF) != 0xFFFFFF;
      EXPECT_GT(drawn, 20) << d.name;
      EXPECT_TRUE(moved.px == shifted.px) << d.name << " at " << origin.x << "," << origin.y;
    }
}

}  // namespace
}  // namespace kst::gdiplus
