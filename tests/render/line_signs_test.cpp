// Line signs and glass on the screen: thickness by micrometres and scale,
// the walker each thickness picks, the object's colour semantic, glass
// while the map is transparent, and the per-pixel glass rule.
#include <gtest/gtest.h>

#include "raster_fixture.h"
#include "render/kst_glass.h"
#include "render/kst_line_signs.h"
#include "render/kst_paint_seams.h"

namespace kst::test {
namespace {

constexpr uint32_t kRed = 0x0000FF;       // RGB red
constexpr uint32_t kRedPixel = 0xFF0000;  // as the picture stores it

// Rows of column x that a horizontal line covers.
int RowsAt(Canvas& c, int x, uint32_t v) {
  int n = 0;
  for (int y = 0; y < c.height; ++y) n += c.At(x, y) == v;
  return n;
}

TEST(LineSigns, ThicknessPicksTheWalker) {
  struct {
    uint32_t thick;
    float scale;
    int rows;
  } cases[] = {{400, 1.0f, 1}, {500, 1.0f, 2}, {1500, 1.0f, 7}, {1500, 0.5f, 3}, {750, 0.00005f, 3}, {2000, 1.0f, 9}};
  for (auto c : cases) {
    Canvas canvas(64, 64);
    Shape line{{{5, 30}, {60, 30}}};
    IMGLINE sign{kRed, c.thick};
    MetLine(&canvas.metric, line.Data(), &sign, c.scale);
    // Six pixels and more are quadrilaterals with their outline: w + 1 rows.
    EXPECT_EQ(RowsAt(canvas, 30, kRedPixel), c.rows) << c.thick << " at " << c.scale;
  }
  Canvas canvas(64, 64);
  Shape line{{{5, 30}, {60, 30}}};
  uint32_t colour = kRed;
  MetSingleLine(&canvas.metric, line.Data(), &colour, 8.0f);
  EXPECT_EQ(RowsAt(canvas, 30, kRedPixel), 1);
}

TEST(LineSigns, TransparentMapDrawsGlass) {
  for (int t : {100, 99}) {
    Canvas canvas(64, 64);
    canvas.metric.SetTransparent(t);
    Shape line{{{5, 30}, {60, 30}}};
    IMGLINE sign{kRed, 0};
    MetLine(&canvas.metric, line.Data(), &sign, 1.0f);
    EXPECT_EQ(canvas.At(30, 30), t == 100 ? kRedPixel : 0xFC0000u) << t;  // 255 * 99 / 100
  }
}

// Semantic 31002 of the object as the seam gives it: 0x0000FF (RGB red)
// for every object that carries semantics.
int RedSemantic(const POLYDATAEX*, int code, uint32_t* colour) {
  if (code != 31002) return 0;
  *colour = kRed;
  return 1;
}

TEST(LineSigns, SemanticColourUnlessFixed) {
  PaintSignAccess saved = PaintSigns();
  PaintSignAccess access = saved;
  access.semanticColour = RedSemantic;
  InstallPaintSignAccess(access);
  int semantics = 1;
  for (uint32_t thick : {0u, 1000u, 2000u}) {
    for (uint8_t flags : {uint8_t(0), uint8_t(POLYDATA_FIXEDCOLOR)}) {
      Canvas canvas(64, 64);
      Shape line{{{5, 30}, {60, 30}}};
      POLYDATAEX* d = line.Data();
      d->Semantic = &semantics;
      d->Flags = flags;
      IMGLINE sign{0x00FF00, thick};  // green
      MetLine(&canvas.metric, d, &sign, 1.0f);
      EXPECT_EQ(canvas.At(30, 30), flags ? 0x00FF00u : kRedPixel) << thick << " " << int(flags);
    }
  }
  // A glass line of six pixels and more keeps its record's colour.
  for (uint32_t thick : {500u, 1500u}) {
    Canvas canvas(64, 64);
    Shape line{{{5, 30}, {60, 30}}};
    POLYDATAEX* d = line.Data();
    d->Semantic = &semantics;
    IMGLINEGLASS glass{0x00FF00, thick, 0, 0, 100};
    MetThickLineGlass(&canvas.metric, d, &glass, 1.0f);
    EXPECT_EQ(canvas.At(30, 30), thick >= 1500 ? 0x00FF00u : kRedPixel) << thick;
  }
  InstallPaintSignAccess(saved);
}

TEST(Glass, PrepareColorRule) {
  auto bytes = [](int b, int g, int r, int a = 0) {
    return static_cast<uint32_t>(b | g << 8 | r << 16 | a << 24);
  };
  struct {
    const char* what;
    uint32_t pixel;
    IMGPOLYGONGLASS glass;
    int alpha;
    uint32_t want;
  } cases[] = {
      {"half blue over black", bytes(0, 0, 0), {0x0000FF, 0, 0, 50}, 0, bytes(127, 0, 0)},
      {"transparency 0 keeps the pixel", bytes(1, 2, 3), {0x0000FF, 100, 0, 0}, 0, bytes(1, 2, 3)},
      {"no colour, brighter", bytes(100, 100, 100), {0xFFFFFFFFu, 50, 0, 50}, 0, bytes(177, 177, 177)},
      {"no colour, darker", bytes(100, 100, 100), {0xFFFFFFFFu, -50, 0, 50}, 0, bytes(50, 50, 50)},
      {"contrast", bytes(100, 200, 0), {0xFFFFFFFFu, 0, 100, 50}, 0, bytes(72, 255, 0)},
      {"alpha from transparency", bytes(0, 0, 0, 9), {0x0000FF, 0, 0, 50}, 1, bytes(127, 0, 0, 127)},
      {"alpha kept", bytes(0, 0, 0, 9), {0x0000FF, 0, 0, 50}, 0, bytes(127, 0, 0, 9)},
      {"opaque replaces", bytes(9, 9, 9), {0x332211, 0, 0, 100}, 0, bytes(0x11, 0x22, 0x33)},
  };
  for (auto& c : cases) {
    uint32_t p = c.pixel;
    PrepareColor(&p, &c.glass, c.alpha);
    EXPECT_EQ(p, c.want) << c.what;
  }
}

TEST(Glass, PolygonGlassClampsBrightnessAndSkipsTheOutline) {
  Canvas canvas(64, 32);
  canvas.Clear(0x00404040);
  Shape square{{{2, 2}, {10, 2}, {10, 8}, {2, 8}, {2, 2}}};
  IMGPOLYGONGLASS over{0x000000, 300, 0, 1};
  MetPolygonGlass(&canvas.metric, square.Data(), &over, 1.0f);
  EXPECT_EQ(canvas.At(5, 5) & 0xFFFFFF, 0xFFFFFFu);  // brightness 300 acts as 100
  EXPECT_EQ(canvas.At(10, 5), 0x00404040u);           // no outline
  // Square glass lays half white over the area; tone glass its colour.
  canvas.Clear(0);
  IMGSQUAREGLASS half{0, 0};
  MetSquareGlass(&canvas.metric, square.Data(), &half, 1.0f);
  EXPECT_EQ(canvas.At(5, 5), 0x007F7F7Fu);
  canvas.Clear(0);
  IMGTONEGLASS tone{kRed, 0, 0};
  MetSquareToneGlass(&canvas.metric, square.Data(), &tone, 1.0f);
  EXPECT_EQ(canvas.At(5, 5), 0x007F0000u);
}

}  // namespace
}  // namespace kst::test
