// Hatched areas on the screen: the stripe rule of every kind judged over
// the pixels gdal_rasterize gives for the area, the worked positions, the
// conversion of angle-and-step records, the 32 x 32 device pattern.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "render/kst_area_fill.h"
#include "render/kst_compound.h"
#include "render/kst_hatch.h"
#include "render/kst_paint_metric.h"
#include "render/kst_sign_tables.h"
#include "mark_canvas.h"

namespace kst {
namespace {

using marktest::Canvas;

constexpr uint32_t kBack = 0x00102030;

// A polygon over its own points, its frame taken from them.
struct Poly {
  std::vector<DRAWPOINT> pts;
  std::vector<int32_t> counts;
  POLYDATAEX data{};
  Poly(std::vector<std::vector<DRAWPOINT>> rings) {
    for (auto& r : rings) {
      r.push_back(r.front());
      counts.push_back(static_cast<int32_t>(r.size()));
      pts.insert(pts.end(), r.begin(), r.end());
    }
    Bind();
  }
  void Bind() {
    data.Points = pts.data();
    data.PolyCounts = counts.data();
    data.Count = static_cast<int32_t>(counts.size());
    FRAME f{pts[0].X, pts[0].Y, pts[0].X, pts[0].Y};
    for (auto& p : pts) f = FRAME{std::min(f.X1, p.X), std::min(f.Y1, p.Y), std::max(f.X2, p.X), std::max(f.Y2, p.Y)};
    data.Border = f;
  }
};

// Screen colour of a record colour, as the primitives write it.
uint32_t Pixel(Canvas& c, uint32_t colour) { return c.metric.GetScreenColor(colour); }

// The area's pixels as gdal_rasterize sets them (pixel centres inside the
// polygon with its holes): one byte per pixel, top row first. Empty when
// the tool cannot run here.
std::vector<uint8_t> Rasterize(const std::vector<std::vector<DRAWPOINT>>& rings, int w, int h) {
  char dir[] = "/tmp/kst_hatchXXXXXX";
  if (!mkdtemp(dir)) return {};
  const std::string base = dir;
  {
    std::ofstream js(base + "/area.geojson");
    js << "{\"type\":\"FeatureCollection\",\"features\":[{\"type\":\"Feature\",\"properties\":{},"
          "\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[";
    for (size_t i = 0; i < rings.size(); ++i) {
      js << (i ? ",[" : "[");
      auto r = rings[i];
      r.push_back(r.front());
      for (size_t k = 0; k < r.size(); ++k) js << (k ? "," : "") << "[" << r[k].X << "," << (h - r[k].Y) << "]";
      js << "]";
    }
    js << "]}}]}";
  }
  std::ostringstream cmd;
  cmd << "gdal_rasterize -q -burn 1 -ot Byte -of ENVI -te 0 0 " << w << " " << h << " -ts " << w << " " << h << " "
      << base << "/area.geojson " << base << "/area.raw >/dev/null 2>&1";
  std::vector<uint8_t> out;
  if (std::system(cmd.str().c_str()) == 0) {
    std::ifstream raw(base + "/area.raw", std::ios::binary);
    out.assign(std::istreambuf_iterator<char>(raw), {});
    if (out.size() != static_cast<size_t>(w) * h) out.clear();
  }
  std::system(("rm -rf " + base).c_str());
  return out;
}

int64_t Mod(int64_t a, int64_t p) { return ((a % p) + p) % p; }

bool StripeRule(int kind, int64_t x, int64_t y, int64_t left, int64_t top, int64_t t, int64_t p) {
  switch (kind) {
    case 2: return Mod(x - left, p) < t;
    case 3: return Mod(x - left, p) < t && Mod(y - top, p) < t;
    case 4: return Mod(x + y - left - top, p) < t;
    case 5: return Mod(x - y - left + top, p) < t;
    default: return Mod(y - top, p) < t;
  }
}

TEST(ScreenHatch, StripesLieOnTheRasterizedAreaByTheKindsRule) {
  const int w = 160, h = 120;
  // An outer contour with two holes, its frame reaching left of the picture.
  const std::vector<std::vector<DRAWPOINT>> rings = {
      {{-7, 5}, {150, 9}, {141, 113}, {20, 104}},
      {{30, 30}, {60, 28}, {55, 70}, {33, 66}},
      {{90, 40}, {120, 45}, {100, 90}}};
  KST_NEED(std::system("command -v gdal_rasterize >/dev/null 2>&1") == 0, "gdal-bin (gdal_rasterize)");
  const std::vector<uint8_t> inside = Rasterize(rings, w, h);
  ASSERT_FALSE(inside.empty()) << "gdal_rasterize did not rasterize the area";
  auto in = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && inside[size_t(y) * w + x]; };
  struct Case {
    uint32_t kind, thick, gap;
  } cases[] = {{1, 500, 1000}, {2, 300, 900}, {3, 750, 1250}, {4, 250, 1250}, {5, 500, 750}, {9, 100, 100}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << k.kind);
    Canvas c(w, h);
    c.Clear(kBack);
    Poly poly(rings);
    IMGSQUARECROSS rec{0x0000FF, k.kind, k.thick, k.gap};
    ASSERT_EQ(MetGlassSquareCross(&c.metric, &poly.data, &rec, 1.0f), 1);
    const uint32_t ink = Pixel(c, rec.Color);
    const int64_t t = HatchPixels(k.thick), p = t + HatchPixels(k.gap);
    // The area's own mask: the solid fill of the same polygon.
    Canvas solid(w, h);
    solid.Clear(kBack);
    SQUAREVISUAL v;
    ASSERT_TRUE(ScreenSquareVisual(&solid.metric, &v));
    SquareImage(&v, &poly.data);
    const uint32_t filled = 0x0000FF00;
    SquareVisual(&solid.metric, &v, filled);
    int checked = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // The mask holds the rasterized area but for the pixels at the outline.
        bool edge = false;
        for (int dy = -2; dy <= 2; ++dy)
          for (int dx = -2; dx <= 2; ++dx) edge |= in(x + dx, y + dy) != in(x, y);
        if (!edge) {
          ASSERT_EQ(solid.At(x, y) == filled, in(x, y)) << x << "," << y;
        }
        // Stripes exactly on the masked pixels that satisfy the kind's rule.
        const bool masked = solid.At(x, y) == filled;
        const bool want = masked && StripeRule(static_cast<int>(k.kind), x, y, -7, 5, t, p);
        ASSERT_EQ(c.At(x, y), want ? ink : kBack) << x << "," << y;
        checked += masked;
      }
    EXPECT_GT(checked, w * h / 3);
  }
}

// The worked positions: which rows or columns of a full rectangle get ink.
std::vector<int> InkRows(Canvas& c, int x, uint32_t ink) {
  std::vector<int> rows;
  for (int y = 0; y < c.height; ++y)
    if (c.At(x, y) == ink) rows.push_back(y);
  return rows;
}
std::vector<int> InkColumns(Canvas& c, int y, uint32_t ink) {
  std::vector<int> cols;
  for (int x = 0; x < c.width; ++x)
    if (c.At(x, y) == ink) cols.push_back(x);
  return cols;
}

TEST(ScreenHatch, WorkedPositions) {
  {  // Kind 1, t 2, g 4, frame top 2: rows 2, 3, 8, 9, 14, 15.
    Canvas c(40, 20);
    Poly poly({{{0, -1}, {39, -1}, {39, 17}, {0, 17}}});
    poly.data.Border.Y1 = 2;  // the frame's top row, inside the area
    IMGSQUARECROSS rec{0xFF, 1, 500, 1000};
    MetGlassSquareCross(&c.metric, &poly.data, &rec, 1.0f);
    EXPECT_EQ(InkRows(c, 10, Pixel(c, 0xFF)), (std::vector<int>{2, 3, 8, 9, 14, 15}));
  }
  // Kind 2, P 4, t 1 from the frame's left: 36, 40, 44 (and from 32, 40).
  for (int left : {36, 32, 40}) {
    Canvas c(60, 10);
    Poly poly({{{left, 0}, {59, 0}, {59, 9}, {left, 9}}});
    IMGSQUARECROSS rec{0xFF, 2, 100, 750};
    MetGlassSquareCross(&c.metric, &poly.data, &rec, 1.0f);
    std::vector<int> cols = InkColumns(c, 5, Pixel(c, 0xFF));
    cols.resize(3);
    EXPECT_EQ(cols, (std::vector<int>{left, left + 4, left + 8})) << left;
  }
  {  // Kind 4 from corner (3, 2), t 1, P 6: (8, 3) and (3, 8) set, (9, 3) not.
    Canvas c(30, 30);
    Poly poly({{{2, 1}, {29, 1}, {29, 29}, {2, 29}}});
    poly.data.Border.X1 = 3, poly.data.Border.Y1 = 2;
    IMGSQUARECROSS rec{0xFF, 4, 100, 1250};
    MetGlassSquareCross(&c.metric, &poly.data, &rec, 1.0f);
    const uint32_t ink = Pixel(c, 0xFF);
    EXPECT_EQ(c.At(8, 3), ink);
    EXPECT_EQ(c.At(3, 8), ink);
    EXPECT_NE(c.At(9, 3), ink);
  }
  {  // 136 {100, 100}: one on, one off.
    Canvas c(20, 20);
    Poly poly({{{0, -1}, {19, -1}, {19, 19}, {0, 19}}});
    poly.data.Border.Y1 = 0;
    IMGSQUARECROSS rec{0xFF, 1, 100, 100};
    MetGlassSquareCross(&c.metric, &poly.data, &rec, 1.0f);
    EXPECT_EQ(InkRows(c, 5, Pixel(c, 0xFF)), (std::vector<int>{0, 2, 4, 6, 8, 10, 12, 14, 16, 18}));
  }
  {  // 153 with line function 146, step 2100: black, 1 on, 8 off.
    Canvas c(20, 40);
    c.Clear(kBack);
    Poly poly({{{0, -1}, {19, -1}, {19, 39}, {0, 39}}});
    poly.data.Border.Y1 = 0;
    struct {
      IMGHATCHSQUARE head;
      uint8_t line[8];
    } rec{{24, 0, 2100, 146}, {}};
    EXPECT_EQ(CallSign(MainFunc, 153, &c.metric, &poly.data, reinterpret_cast<const char*>(&rec), sizeof(rec), 1.0f), 1);
    EXPECT_EQ(InkRows(c, 5, Pixel(c, 0)), (std::vector<int>{0, 9, 18, 27, 36}));
  }
}

TEST(ScreenHatch, AngleAndStepRecordsBecomeStripeRecords) {
  struct Case {
    int32_t angle;
    uint32_t function, step, thick;
    uint32_t kind, wantThick, wantGap;
  } cases[] = {{45, 128, 2000, 500, 4, 500, 1500},  {225, 129, 2000, 500, 4, 500, 1500},
               {90, 128, 1000, 250, 2, 250, 750},   {270, 128, 1000, 250, 2, 250, 750},
               {135, 128, 1000, 250, 5, 250, 750},  {315, 128, 1000, 250, 5, 250, 750},
               {30, 128, 1000, 250, 1, 250, 750},   {0, 146, 2100, 999, 1, 1, 2099},
               {180, 128, 100, 400, 1, 400, uint32_t(-300)}};
  for (const Case& k : cases) {
    struct {
      IMGHATCHSQUARE head;
      IMGDOT line;
    } rec{{32, k.angle, k.step, k.function}, {0x123456, k.thick, 0, 0}};
    IMGSQUARECROSS cross{};
    ASSERT_TRUE(HatchToCross(&rec.head, 16, &cross)) << k.angle;
    EXPECT_EQ(cross.Kind, k.kind) << k.angle;
    EXPECT_EQ(cross.Thick, k.wantThick) << k.angle;
    EXPECT_EQ(cross.Gap, k.wantGap) << k.angle;
    EXPECT_EQ(cross.Color, k.function == 146 ? 0u : 0x123456u);
  }
  // Below 24 bytes, or a line record beyond the record's own length.
  IMGHATCHSQUARESHIFT shortRec{23, 0, 1000, 128, 0};
  IMGSQUARECROSS cross{};
  EXPECT_FALSE(HatchToCross(reinterpret_cast<const IMGHATCHSQUARE*>(&shortRec), 16, &cross));
  IMGHATCHSQUARESHIFT noLine{24, 0, 1000, 128, 0};
  EXPECT_FALSE(HatchToCross(reinterpret_cast<const IMGHATCHSQUARE*>(&noLine), 20, &cross));
  // Negative gaps count as below 250.
  EXPECT_EQ(HatchPixels(-5), 1);
  EXPECT_EQ(HatchPixels(0), 1);
  EXPECT_EQ(HatchPixels(2147483647), 8589934);
}

// A tall, narrow picture hatched diagonally: the long pattern row holds
// far more words than the rows of the mask, and none is shared with it.
TEST(ScreenHatch, TallNarrowPictureHatchedDiagonally) {
  for (uint32_t kind : {4u, 5u}) {
    Canvas c(8, 3000);
    c.Clear(kBack);
    Poly poly({{{-3, -2}, {8, -2}, {8, 3000}, {-3, 3000}}});
    IMGSQUARECROSS rec{0xFF, kind, 250, 500};
    MetGlassSquareCross(&c.metric, &poly.data, &rec, 1.0f);
    const uint32_t ink = Pixel(c, 0xFF);
    for (int y = 0; y < 3000; ++y)
      for (int x = 0; x < 8; ++x)
        ASSERT_EQ(c.At(x, y) == ink, StripeRule(static_cast<int>(kind), x, y, -3, -2, 1, 3)) << x << "," << y;
  }
}

TEST(ScreenHatch, BadRecordsDrawNothingOutsideThePicture) {
  Canvas c(64, 48);
  const std::vector<DRAWPOINT> huge = {{-6300000, -6300000}, {6300000, -6300000}, {6300000, 6300000}, {-6300000, 6300000}};
  Poly poly({huge});
  for (uint32_t v : {0u, 1u, 249u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu})
    for (uint32_t kind : {1u, 2u, 3u, 4u, 5u, 77u}) {
      IMGSQUARECROSS rec{0xFF, kind, v, v};
      EXPECT_EQ(MetGlassSquareCross(&c.metric, &poly.data, &rec, 1.0f), 1);
    }
  // Records shorter than their function reads are not called.
  const char tiny[8] = {};
  for (int n : {136, 153, 166})
    EXPECT_EQ(CallSign(MainFunc, n, &c.metric, &poly.data, tiny, sizeof(tiny), 1.0f), 0) << n;
  // A stated length beyond the stored bytes.
  IMGHATCHSQUARESHIFT lying{400, 45, 1000, 128, 0};
  EXPECT_EQ(CallSign(MainFunc, 166, &c.metric, &poly.data, reinterpret_cast<const char*>(&lying), sizeof(lying), 1.0f), 0);
}

TEST(DeviceHatchPattern, PairsWhosePeriodDividesThirtyTwo) {
  struct Case {
    int t, g, tp, gp;
  } cases[] = {{1, 1, 1, 1}, {1, 4, 1, 3}, {1, 7, 1, 7}, {1, 30, 1, 15}, {2, 4, 3, 5}, {3, 1, 3, 1},
               {4, 5, 4, 4}, {4, 7, 3, 5}, {5, 12, 5, 11}, {7, 6, 7, 9}, {8, 3, 6, 2}, {8, 8, 8, 8},
               {9, 1, 8, 8}, {15, 15, 8, 8}};
  for (const Case& k : cases) {
    uint8_t pattern[128];
    EXPECT_EQ(BuildHatchMark32x32(3, k.t, k.g, pattern), k.tp * 256 + k.gp) << k.t << "/" << k.g;
    EXPECT_EQ(32 % (k.tp + k.gp), 0);
    for (int r = 0; r < 32; ++r)
      for (int col = 0; col < 32; ++col) {
        const bool set = pattern[r * 4 + col / 8] & (0x80 >> (col % 8));
        const int p = k.tp + k.gp;
        ASSERT_EQ(set, r % p < k.tp && col % p < k.tp) << k.t << "/" << k.g << " " << r << "," << col;
      }
  }
  uint8_t pattern[128];
  for (int kind : {4, 5, 0}) {
    BuildHatchMark32x32(kind, 2, 2, pattern);
    for (uint8_t b : pattern) ASSERT_EQ(b, 0) << kind;
  }
  BuildHatchMark32x32(1, 2, 2, pattern);
  EXPECT_EQ(pattern[0], 0xFF);
  EXPECT_EQ(pattern[8], 0);
  BuildHatchMark32x32(2, 2, 2, pattern);
  EXPECT_EQ(pattern[0], 0xCC);
  EXPECT_EQ(pattern[8], 0xCC);
}

}  // namespace
}  // namespace kst

namespace kst {
namespace {

// Hatching in a mixed compound sign takes the mix colour; the shifted
// record's line record is read at its own place (after Shift).
TEST(ScreenHatch, MixedCompoundElements) {
  Poly poly({{{0, -1}, {39, -1}, {39, 39}, {0, 39}}});
  poly.data.Border.Y1 = 0;
  VECTORMIX mix{};
  mix.Color = 0x00FF00;
  mix.Transparency = 100;
  struct {
    IMGHATCHSQUARESHIFT head;
    IMGLINE line;
  } shifted{{28, 0, 1000, 128, 0x7FFFFFFF}, {0xFF, 500}};
  Canvas c(40, 40);
  c.Clear(kBack);
  ASSERT_EQ(ScreenDrawElementMixed(166, &c.metric, &poly.data, reinterpret_cast<const char*>(&shifted), sizeof(shifted),
                                   1.0f, &mix),
            1);
  // t = 2 from the line record, g = 2: rows 0, 1, 4, 5 ... in the mix colour.
  EXPECT_EQ(InkRows(c, 10, Pixel(c, 0x00FF00)), (std::vector<int>{0, 1, 4, 5, 8, 9, 12, 13, 16, 17, 20, 21, 24, 25, 28, 29, 32, 33, 36, 37}));
  struct {
    IMGHATCHSQUARE head;
    IMGLINE line;
  } plain{{24, 90, 1000, 128}, {0xFF, 250}};
  mix.Color = -1;  // the record's own colour
  Canvas d(40, 40);
  d.Clear(kBack);
  ASSERT_EQ(ScreenDrawElementMixed(153, &d.metric, &poly.data, reinterpret_cast<const char*>(&plain), sizeof(plain),
                                   1.0f, &mix),
            1);
  EXPECT_EQ(InkColumns(d, 10, Pixel(d, 0xFF)).size(), 10u);  // every fourth column
  // A stated length beyond the element is not drawn.
  plain.head.Length = 400;
  Canvas e(40, 40);
  e.Clear(kBack);
  ScreenDrawElementMixed(153, &e.metric, &poly.data, reinterpret_cast<const char*>(&plain), sizeof(plain), 1.0f, &mix);
  EXPECT_EQ(e.Count(kBack), 1600u);
}

}  // namespace
}  // namespace kst
