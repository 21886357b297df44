// Decorated lines on the screen and on devices: where the start, end,
// segment and repeated signs are placed (read back from ticks of distinct
// colours), the mode chosen and stored by the first drawing, the culling
// margin, the hit test, two threads sharing one record, and records,
// steps and geometry that are corrupt or extreme. cairo's aliased line
// judges that the places lie on the drawn segment.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <map>
#include <optional>
#include <thread>
#include <vector>

#include "platform/kst_gdi.h"
#include "raster_fixture.h"
#include "render/kst_compound.h"
#include "render/kst_decorate_line.h"
#include "render/kst_line_point.h"
#include "render/kst_line_signs.h"
#include "render/kst_sign_tables.h"
#include "vector_sign_builder.h"

#ifdef KST_TEST_CAIRO
#include <cairo.h>
#endif

namespace kst::test {
namespace {

struct Part {
  uint16_t number;
  std::vector<char> params;
};
using Parts = std::vector<std::optional<Part>>;  // seven, absent as nullopt

struct HeadLayout {
  int32_t startOffset = 0, offset = 0, endOffset = 0, stepA = 0, stepB = 0;
  uint8_t mode = 0;
};

std::vector<char> Elements(const Parts& parts) {
  std::vector<char> r;
  for (size_t i = 0; i < 7; ++i) {
    const std::optional<Part>& p = i < parts.size() ? parts[i] : std::nullopt;
    const uint16_t length = p ? static_cast<uint16_t>(4 + p->params.size()) : 4;
    const uint16_t number = p ? p->number : 0;
    const size_t at = r.size();
    r.resize(at + length);
    std::memcpy(r.data() + at, &length, 2);
    std::memcpy(r.data() + at + 2, &number, 2);
    if (p && !p->params.empty()) std::memcpy(r.data() + at + 4, p->params.data(), p->params.size());
  }
  return r;
}

std::vector<char> Decor(const HeadLayout& h, const Parts& parts) {
  std::vector<char> body = Elements(parts);
  IMGDECORHEAD head{};
  head.Length = static_cast<uint32_t>(sizeof(head) + body.size());
  head.StartOffset = h.startOffset, head.Offset = h.offset, head.EndOffset = h.endOffset;
  head.StepA = h.stepA, head.StepB = h.stepB, head.Mode = h.mode;
  // Made at its full size at once: the optimiser's bounds check misreads
  // an insert behind a copied head.
  std::vector<char> r(sizeof(head) + body.size());
  std::memcpy(r.data(), &head, sizeof(head));
  if (!body.empty()) std::memcpy(r.data() + sizeof(head), body.data(), body.size());
  return r;
}

const IMGDECORHEAD* Head(const std::vector<char>& r) { return reinterpret_cast<const IMGDECORHEAD*>(r.data()); }

// A vector sign: a tick of `up` sign units standing up from its place (to
// the left of its direction), `extent` its nominal length.
std::vector<char> Tick(uint32_t colour, int32_t extent = 300, int32_t up = 3000) {
  vectortest::SignBuilder b = vectortest::SignBuilder::Default();
  b.head.PosV = 0, b.head.PosH = 0, b.head.Extent = extent;
  b.subjects[0].parms = {colour, 0};
  b.subjects[0].points = {{0, 0}, {0, -up}};
  return b.Build();
}
// A sign lying along its direction, `along` sign units long.
std::vector<char> Bar(uint32_t colour, int32_t along) {
  vectortest::SignBuilder b = vectortest::SignBuilder::Default();
  b.head.PosV = 0, b.head.PosH = 0;
  b.subjects[0].parms = {colour, 0};
  b.subjects[0].points = {{0, 0}, {along, 0}};
  return b.Build();
}

constexpr uint32_t kColour[7] = {0x808080, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00, 0xFF00FF, 0x00FFFF};

Part TickOf(int element, int32_t extent = 300, int32_t up = 3000) { return {149, Tick(kColour[element], extent, up)}; }

// The ticks read back along row y: column -> element.
std::map<int, int> Ticks(Canvas& c, int y) {
  std::map<int, int> out;
  for (int x = 0; x < c.width; ++x)
    for (int e = 1; e < 7; ++e)
      if (c.At(x, y) == c.metric.GetScreenColor(kColour[e])) out[x] = e;
  return out;
}

// Micrometres of a pixel count at 3000 pixels per metre, rounded up.
int32_t Px(int n) { return (n * 1000 + 2) / 3; }

TEST(DecorateLine, PlacesOfTheSigns) {
  struct Case {
    const char* what;
    HeadLayout head;
    Parts parts;
    std::vector<DRAWPOINT> line;
    float scale;
    std::map<int, int> ticks;
  } cases[] = {
      {"mode 0, A every 30 px on 100: three signs 33.3 apart",
       {0, 0, 0, Px(30), 0, 0}, {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, TickOf(5, 4500)},
       {{10, 40}, {109, 40}}, 1.0f, {{10, 5}, {43, 5}, {76, 5}}},
      {"mode 0, A and B of period 40 on 100: A, B, A, B, A",
       {0, 0, 0, Px(15), Px(25), 0},
       {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, TickOf(5, 4500), TickOf(6, 4500)},
       {{10, 40}, {109, 40}}, 1.0f, {{10, 5}, {25, 6}, {52, 5}, {67, 6}, {94, 5}}},
      {"mode 1, A every 50 px across segments of 30 and 40",
       {0, 0, 0, Px(50), 0, 1}, {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, TickOf(5)},
       {{10, 40}, {40, 40}, {80, 40}}, 1.0f, {{10, 5}, {60, 5}}},
      {"start and end signs", {}, {std::nullopt, TickOf(1), TickOf(2)}, {{10, 40}, {60, 40}, {110, 40}}, 1.0f,
       {{10, 1}, {110, 2}}},
      {"segment and segment-end signs", {}, {std::nullopt, std::nullopt, std::nullopt, TickOf(3), TickOf(4)},
       {{10, 40}, {60, 40}, {110, 40}}, 1.0f, {{10, 3}, {60, 3}, {110, 4}}},
      {"scale 0.05 draws the start and end signs only",
       {0, 0, 0, Px(600), 0, 0},
       {std::nullopt, TickOf(1, 300, 200000), TickOf(2, 300, 200000), std::nullopt, std::nullopt,
        TickOf(5, 300, 200000)},
       {{10, 40}, {110, 40}}, 0.05f, {{10, 1}, {110, 2}}},
      {"a short start segment takes its direction from the second point", {}, {std::nullopt, TickOf(1)},
       {{100, 40}, {101, 40}}, 1.0f, {{100, 1}}},
  };
  for (auto& cs : cases) {
    Canvas c(200, 60);
    Shape s;
    s.Add(cs.line);
    std::vector<char> r = Decor(cs.head, cs.parts);
    ASSERT_EQ(CallSign(MainFunc, 157, &c.metric, s.Data(), r.data(), r.size(), cs.scale), 1) << cs.what;
    EXPECT_EQ(Ticks(c, 35), cs.ticks) << cs.what;
  }
}

TEST(DecorateLine, BaseLineAloneAndTheOldRecord) {
  std::vector<char> line(8);
  const uint32_t colour = 0x0000FF, thick = 750;
  std::memcpy(line.data(), &colour, 4);
  std::memcpy(line.data() + 4, &thick, 4);
  Shape s{{{5, 5}, {90, 40}, {20, 70}}};
  Canvas alone(100, 80), decorated(100, 80), old(100, 80);
  MetLine(&alone.metric, s.Data(), reinterpret_cast<const IMGLINE*>(line.data()), 1.0f);
  std::vector<char> r = Decor({}, {Part{128, line}});
  DecorateVectorLineEx(&decorated.metric, s.Data(), Head(r), 1.0f);
  EXPECT_EQ(decorated.Copy(), alone.Copy());
  // The older record: Length and Step, then the same elements.
  std::vector<char> body = Elements({Part{128, line}});
  std::vector<char> o(8);
  const uint32_t length = static_cast<uint32_t>(8 + body.size());
  const int32_t step = 1000;
  std::memcpy(o.data(), &length, 4);
  std::memcpy(o.data() + 4, &step, 4);
  o.insert(o.end(), body.begin(), body.end());
  ASSERT_EQ(CallSign(MainFunc, 146, &old.metric, s.Data(), o.data(), o.size(), 1.0f), 1);
  EXPECT_EQ(old.Copy(), alone.Copy());
  const DecorElements elements = ReadDecorElements(o.data() + 8, o.data() + o.size());
  const IMGDECORHEAD h = OldDecorateHead(reinterpret_cast<const IMGDECORATELINE*>(o.data()), elements, nullptr);
  EXPECT_EQ(h.Length, length + 24);
  EXPECT_EQ(h.StepB, 1000);
  EXPECT_EQ(h.Mode, 255);
}

TEST(DecorateLine, ModeChosenAndStored) {
  struct Case {
    const char* what;
    Parts parts;
    uint8_t mode;
    int32_t stepB;
  } cases[] = {
      {"A below a millimetre alone: continuous, step B cleared",
       {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, TickOf(5, 300)}, 1, 0},
      {"with a segment sign: per segment",
       {std::nullopt, std::nullopt, std::nullopt, TickOf(3), std::nullopt, TickOf(5, 300)}, 0, 0},
      {"A of a millimetre and more: per segment", {std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                   std::nullopt, TickOf(5, 4500), TickOf(6, 300)}, 0, 777},
  };
  for (auto& cs : cases) {
    Canvas c(100, 60);
    Shape s{{{10, 40}, {90, 40}}};
    std::vector<char> r = Decor({0, 0, 0, Px(20), 777, 255}, cs.parts);
    DecorateVectorLineEx(&c.metric, s.Data(), Head(r), 1.0f);
    EXPECT_EQ(Head(r)->Mode, cs.mode) << cs.what;
    EXPECT_EQ(Head(r)->StepB, cs.stepB) << cs.what;
  }
}

TEST(DecorateLine, CullingOnTheScreenNotOnDevices) {
  // One sign A lying 100 pixels along the line, placed 60 pixels (20 mm)
  // left of the picture: culled on the screen; 40 pixels left: drawn.
  const Parts parts = {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                       Part{149, Bar(kColour[5], Px(100))}};
  std::vector<char> r = Decor({0, 0, 0, 1000000, 0, 0}, parts);
  for (int at : {-60, -40}) {
    Canvas c(200, 40);
    Shape s{{{at, 20}, {300, 20}}};
    DecorateVectorLineEx(&c.metric, s.Data(), Head(r), 1.0f);
    EXPECT_EQ(c.At(10, 20) == c.metric.GetScreenColor(kColour[5]), at == -40) << at;
  }
  TPaintMetric m;
  HDC dc = CreatePrinterDC(200, 40, 96);
  m.SetHDCMap(dc, 0, 0);
  COLORREF white = 0xFFFFFF;
  m.SetPaletteMap(1, &white, 100);
  Shape s{{{-60, 20}, {300, 20}}};
  ASSERT_EQ(CallSign(FillFunc, 157, &m, s.Data(), r.data(), r.size(), 1.0f), 1);
  EXPECT_NE(GetPixel(dc, 10, 20) & 0xFFFFFF, 0xFFFFFFu);
  m.RestoreHDCMap();
  DeleteDC(dc);
}

TEST(DecorateLine, HitTestOfStartSignsPerPart) {
  std::vector<char> line(8, 0);
  const Parts parts = {std::nullopt, Part{128, line}};
  std::vector<char> r = Decor({}, parts);
  TPaintMetric m;
  m.SetTestSize(5, 5);
  Shape hit{{{{100, 100}, {200, 100}}, {{100, 200}, {200, 200}}, {{2, -10}, {2, 50}, {60, 60}}}};
  EXPECT_EQ(CallSign(TestTable, 157, &m, hit.Data(), r.data(), r.size(), 1.0f), 1);
  // The third part reaches the window only with its second segment.
  Shape miss{{{{100, 100}, {200, 100}}, {{100, 200}, {200, 200}}, {{-10, 60}, {-10, 2}, {60, 2}}}};
  EXPECT_EQ(CallSign(TestTable, 157, &m, miss.Data(), r.data(), r.size(), 1.0f), 0);
  // With a base line the whole object is tested.
  std::vector<char> based = Decor({}, {Part{128, line}, Part{128, line}});
  EXPECT_EQ(CallSign(TestTable, 157, &m, miss.Data(), based.data(), based.size(), 1.0f), 1);
  // A record of 8 to 12 bytes answers 0.
  std::vector<char> tiny = Decor({}, parts);
  const uint32_t twelve = 12;
  std::memcpy(tiny.data(), &twelve, 4);
  EXPECT_EQ(TestDecorateLineEx(&m, hit.Data(), Head(tiny), 1.0f), 0);
}

TEST(DecorateLine, TwoDocumentsShareOneRecord) {
  // The first drawings of both choose the mode and store it while the
  // other reads the record.
  std::vector<char> r = Decor({0, 0, 0, Px(10), 0, 255},
                              {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, TickOf(5, 300)});
  Canvas a(200, 60), b(200, 60);
  Shape sa{{{10, 40}, {190, 40}}}, sb{{{10, 40}, {190, 40}}};
  auto paint = [&r](Canvas* c, Shape* s) {
    for (int i = 0; i < 20; ++i) DecorateVectorLineEx(&c->metric, s->Data(), Head(r), 1.0f);
  };
  std::thread ta(paint, &a, &sa), tb(paint, &b, &sb);
  ta.join();
  tb.join();
  EXPECT_EQ(Head(r)->Mode, 1);
  EXPECT_EQ(a.Copy(), b.Copy());
  EXPECT_EQ(Ticks(a, 35).size(), 19u);  // every 10 pixels from 10 to 190
}

TEST(DecorateLine, MixedDrawingTakesTheMix) {
  std::vector<char> line(8);
  const uint32_t colour = 0x0000FF, thick = 0;
  std::memcpy(line.data(), &colour, 4);
  std::memcpy(line.data() + 4, &thick, 4);
  std::vector<char> r = Decor({}, {Part{128, line}});
  Canvas own(60, 20), mixed(60, 20);
  Shape s{{{0, 10}, {59, 10}}};
  DecorateVectorLineEx(&own.metric, s.Data(), Head(r), 1.0f);
  const VECTORMIX mix{0x00FF00, 0, 0, 100, -1, 100};
  ASSERT_EQ(ScreenDrawElementMixed(157, &mixed.metric, s.Data(), r.data(), r.size(), 1.0f, &mix), 1);
  EXPECT_NE(mixed.At(30, 10), 0u);
  EXPECT_NE(mixed.At(30, 10), own.At(30, 10));
}

TEST(DecorateLine, CorruptRecordsAndGeometryEndQuickly) {
  const auto start = std::chrono::steady_clock::now();
  const int32_t values[] = {0, -1, 1, -2147483647 - 1, 2147483647};
  Canvas c(64, 64);
  TPaintMetric m;
  HDC dc = CreatePrinterDC(64, 64, 600);
  m.SetHDCMap(dc, 0, 0);
  Shape lines{{{{0, 0}, {63, 63}, {-2000000000, 30}, {2000000000, 31}}, {{5, 5}, {300000, 5}}}};
  for (int32_t v : values)
    for (uint8_t mode : {uint8_t(0), uint8_t(1), uint8_t(255)}) {
      const Parts parts = {Part{128, std::vector<char>(8)}, TickOf(1), TickOf(2), TickOf(3, v), TickOf(4, v),
                           TickOf(5, v), TickOf(6, v)};
      std::vector<char> r = Decor({v, v, v, v, v, mode}, parts);
      for (float scale : {1.0f, 1e-3f, 1e6f}) {
        CallSign(MainFunc, 157, &c.metric, lines.Data(), r.data(), r.size(), scale);
        CallSign(TestTable, 157, &m, lines.Data(), r.data(), r.size(), scale);
        // Devices draw every sign at its size: at a millionfold scale each
        // is a line across the whole page, which the page rasteriser walks.
        if (scale <= 1.0f) CallSign(FillFunc, 157, &m, lines.Data(), r.data(), r.size(), scale);
      }
    }
  // Negative counts and parts above 262144 points end the drawing; element
  // numbers above 255 and elements claiming more than the record draw
  // nothing.
  std::vector<char> r = Decor({0, 0, 0, Px(1), 0, 1}, {std::nullopt, TickOf(1), TickOf(2), std::nullopt,
                                                      std::nullopt, TickOf(5)});
  Shape negative{{{{10, 10}, {50, 10}}}};
  negative.counts[0] = -3;
  c.Clear(0);
  DecorateVectorLineEx(&c.metric, negative.Data(), Head(r), 1.0f);
  EXPECT_TRUE(Ticks(c, 5).empty());
  Shape huge;
  std::vector<DRAWPOINT> many(262145);
  for (size_t i = 0; i < many.size(); ++i) many[i] = {static_cast<int32_t>(i % 64), 40};
  huge.Add(many);
  DecorateVectorLineEx(&c.metric, huge.Data(), Head(r), 1.0f);
  std::vector<char> wide = Decor({}, {std::nullopt, Part{300, Tick(kColour[1])}});
  c.Clear(0);
  Shape s{{{10, 40}, {60, 40}}};
  DecorateVectorLineEx(&c.metric, s.Data(), Head(wide), 1.0f);
  EXPECT_TRUE(Ticks(c, 35).empty());
  std::vector<char> claims = Decor({}, {std::nullopt, TickOf(1)});
  const uint16_t beyond = 60000;
  std::memcpy(claims.data() + 32 + 4, &beyond, 2);  // element 1's length
  DecorateVectorLineEx(&c.metric, s.Data(), Head(claims), 1.0f);
  EXPECT_TRUE(Ticks(c, 35).empty());
  EXPECT_EQ(CallSign(MainFunc, 157, &c.metric, s.Data(), claims.data(), claims.size() - 1, 1.0f), 0);
  m.RestoreHDCMap();
  DeleteDC(dc);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

#ifdef KST_TEST_CAIRO
TEST(DecorateLineReference, PlacesLieOnTheLineCairoDraws) {
  // A sign of one pixel (a line of no length) marks each place.
  vectortest::SignBuilder b = vectortest::SignBuilder::Default();
  b.head.PosV = 0, b.head.PosH = 0, b.head.Extent = 4500;
  b.subjects[0].parms = {kColour[5], 0};
  b.subjects[0].points = {{0, 0}, {0, 0}};
  std::vector<char> r = Decor({0, 0, 0, Px(12), 0, 0},
                              {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                               Part{149, b.Build()}});
  const DRAWPOINT segments[][2] = {{{5, 7}, {150, 61}}, {{140, 5}, {12, 90}}, {{20, 100}, {150, 20}}};
  for (const auto& seg : segments) {
    Canvas c(160, 110);
    Shape s{{seg[0], seg[1]}};
    DecorateVectorLineEx(&c.metric, s.Data(), Head(r), 1.0f);
    // The places by the rule: K = int(sqrt((M + 1)^2 + N^2)), n = int(K / 12),
    // v = K / n, the point after int(x * (M + 1) / K) steps.
    const double dx = std::abs(seg[1].X - seg[0].X), dy = std::abs(seg[1].Y - seg[0].Y);
    const double M = std::max(dx, dy), N = std::min(dx, dy);
    const int K = static_cast<int>(std::sqrt((M + 1) * (M + 1) + N * N));
    const float F = static_cast<float>((M + 1) / K);
    const int n = K / 12;
    const double v = static_cast<double>(K) / n;
    PixelSet expected;
    const DRAWLINE line{seg[0], seg[1]};
    for (int i = 0; i < n; ++i) {
      const DRAWPOINT p = FindPointOnLine(&line, static_cast<int32_t>(i * v * F));
      expected.insert({p.X, p.Y});
    }
    EXPECT_EQ(c.Where(c.metric.GetScreenColor(kColour[5])), expected);
    // cairo's aliased one-pixel line through the same ends.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 160, 110);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, 1.0);
    cairo_move_to(cr, seg[0].X + 0.5, seg[0].Y + 0.5);
    cairo_line_to(cr, seg[1].X + 0.5, seg[1].Y + 0.5);
    cairo_stroke(cr);
    cairo_surface_flush(surface);
    const unsigned char* px = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (auto [x, y] : expected) {
      bool near = false;
      for (int oy = -1; oy <= 1; ++oy)
        for (int ox = -1; ox <= 1; ++ox) {
          const int X = x + ox, Y = y + oy;
          if (X >= 0 && Y >= 0 && X < 160 && Y < 110 && px[Y * stride + X]) near = true;
        }
      EXPECT_TRUE(near) << x << "," << y;
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
}
#endif

}  // namespace
}  // namespace kst::test
