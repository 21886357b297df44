// Vector signs on the screen: placement, stretching, centring, groups,
// mirroring, semantic and mix sizes, colours and transparency; vector
// nodes; hit tests; areas filled with vector signs; and records that lie
// about their lengths and counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <set>
#include <utility>
#include <vector>

#include "classifier/kst_rsc_sign_size.h"
#include "foundation/kst_font_table.h"
#include "platform/kst_gdi.h"
#include "raster_fixture.h"
#include "render/kst_compound.h"
#include "render/kst_glass.h"
#include "render/kst_sign_tables.h"
#include "render/kst_text_sign.h"
#include "render/kst_vector_sign.h"
#include "vector_sign_builder.h"

namespace kst {
namespace {

using test::Canvas;
using test::Shape;
using vectortest::SignBuilder;

constexpr uint32_t kBack = 0x00123456;
constexpr uint32_t kRed = 0x0000FF;  // COLORREF red

struct Ink {
  int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1, count = 0;
};
Ink InkOf(Canvas& c) {
  Ink k;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      if (c.At(x, y) != kBack) {
        k.minX = std::min(k.minX, x), k.maxX = std::max(k.maxX, x);
        k.minY = std::min(k.minY, y), k.maxY = std::max(k.maxY, y);
        ++k.count;
      }
  return k;
}

int Draw(Canvas& c, int number, Shape& s, const std::vector<char>& record, float scale = 1.0f,
         void* semantics = nullptr) {
  POLYDATAEX* d = s.Data();
  d->Semantic = semantics;
  return CallSign(MainFunc, number, &c.metric, d, record.data(), record.size(), scale);
}

Canvas Fresh(int w = 100, int h = 60) {
  Canvas c(w, h);
  c.Clear(kBack);
  const COLORREF palette[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
                                0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
  c.metric.SetPaletteMap(16, palette, 100);
  return c;
}

TEST(VectorSign, DefaultSignIsALineFourteenPixelsRight) {
  ASSERT_DOUBLE_EQ(HorPixelInMeter, 3000.0);
  Canvas c = Fresh();
  Shape point{{{20, 30}}};
  const auto sign = SignBuilder::Default().Build();
  ASSERT_EQ(sign.size(), 88u);
  EXPECT_EQ(Draw(c, 149, point, sign), 1);
  Ink k = InkOf(c);
  ASSERT_GT(k.count, 0);
  EXPECT_EQ(k.minX, 20);
  // 4500 x 0.003 = 13.5, rounded half away from zero to 14 (the one-pixel
  // line's end pixel drawn).
  SignBuilder thin = SignBuilder::Default();
  thin.subjects[0].parms[1] = 0;
  Canvas t = Fresh();
  Draw(t, 149, point, thin.Build());
  k = InkOf(t);
  EXPECT_EQ(k.minX, 20);
  EXPECT_EQ(k.maxX, 34);
  EXPECT_EQ(k.minY, 30);
  EXPECT_EQ(k.maxY, 30);
}

// The placement examples, with a one-pixel line sign 13.5 pixels long.
TEST(VectorSign, PlacementExamples) {
  struct Case {
    const char* name;
    std::vector<std::vector<DRAWPOINT>> parts;
    uint8_t stretch, centre;
    float scale;
    int minX, maxX, row;
  };
  const Case cases[] = {
      {"stretch spans the segment", {{{10, 30}, {50, 30}}}, 1, 0, 1.0f, 10, 50, 30},
      {"centre on a longer segment", {{{10, 30}, {50, 30}}}, 0, 1, 1.0f, 23, 37, 30},
      {"uncentred starts at the point", {{{10, 30}, {50, 30}}}, 0, 0, 1.0f, 10, 24, 30},
      {"a one-point object faces right", {{{60, 20}}}, 0, 1, 1.0f, 60, 74, 20},
      // Scale 2: G = 1.5, the second place (40, 30) pulled to (30, 23); the
      // first part only gives the origin.
      {"two parts at scale 2", {{{10, 10}}, {{40, 30}}}, 0, 0, 2.0f, 30, 57, 23},
      {"two parts at scale 1", {{{10, 10}}, {{40, 30}}}, 0, 0, 1.0f, 40, 54, 30},
  };
  for (const Case& k : cases) {
    SignBuilder b = SignBuilder::Default();
    b.subjects[0].parms[1] = 0;
    b.head.Stretch = k.stretch;
    b.head.Centre = static_cast<int8_t>(k.centre);
    Canvas c = Fresh();
    Shape s;
    for (const auto& p : k.parts) s.Add(p);
    Draw(c, 149, s, b.Build(), k.scale);
    Ink ink = InkOf(c);
    EXPECT_EQ(ink.minX, k.minX) << k.name;
    EXPECT_EQ(ink.maxX, k.maxX) << k.name;
    EXPECT_EQ(ink.minY, k.row) << k.name;
    EXPECT_EQ(ink.maxY, k.row) << k.name;
  }
}

// A tick below the sign's line: which side it lands on.
TEST(VectorSign, MirrorAndTurnFlipTheSignAcrossItsLine) {
  auto side = [](int number, uint8_t mirror, std::vector<DRAWPOINT> line) {
    SignBuilder b = SignBuilder::Default();
    b.head.Mirror = mirror;
    b.subjects.clear();
    b.Add(1, 128, {kRed, 0}, {{0, 0}, {0, 3000}});  // 9 pixels down the sign
    Canvas c = Fresh();
    Shape s{line};
    Draw(c, number, s, b.Build());
    Ink k = InkOf(c);
    return k.maxY > 31 ? 1 : (k.minY < 29 ? -1 : 0);  // 1 below, -1 above
  };
  EXPECT_EQ(side(149, 0, {{40, 30}, {80, 30}}), 1);
  EXPECT_EQ(side(149, 0, {{40, 30}, {10, 30}}), -1) << "turned half round";
  EXPECT_EQ(side(149, 1, {{40, 30}, {10, 30}}), 1) << "mirrored from right to left";
  EXPECT_EQ(side(149, 1, {{40, 30}, {80, 30}}), 1);
  EXPECT_EQ(side(156, 0, {{40, 30}, {80, 30}}), -1) << "156 flips every sign";
  EXPECT_EQ(side(156, 0, {{40, 30}, {10, 30}}), 1);
}

TEST(VectorSign, SemanticSizeAndMixSize) {
  auto extent = [](std::vector<std::pair<uint16_t, int32_t>> values, int mixSize, int* height) {
    SignBuilder b = SignBuilder::Default();
    b.subjects[0].parms[1] = 1000;  // 4 pixels thick
    const auto sign = b.Build();
    Canvas c = Fresh(120, 60);
    Shape point{{{10, 30}}};
    auto semantics = vectortest::Semantics(values);
    POLYDATAEX* d = point.Data();
    d->Semantic = values.empty() ? nullptr : semantics.data();
    if (mixSize) {
      IMGVECTORMIX mix{reinterpret_cast<const IMGVECTOREX*>(sign.data()), {-1, 0, 0, 100, -1, mixSize}};
      CallSign(MainFunc, 200, &c.metric, d, reinterpret_cast<const char*>(&mix), sizeof mix, 1.0f);
    } else {
      CallSign(MainFunc, 149, &c.metric, d, sign.data(), sign.size(), 1.0f);
    }
    Ink k = InkOf(c);
    *height = k.maxY - k.minY + 1;
    return k.maxX - k.minX;
  };
  int h0, h;
  const int plain = extent({}, 0, &h0);
  EXPECT_EQ(extent({{31001, 4}}, 0, &h), plain) << "below 5 percent ignored";
  EXPECT_EQ(extent({{31001, 2500}}, 0, &h), plain) << "above 2000 percent ignored";
  EXPECT_NEAR(extent({{31001, 200}}, 0, &h), 2 * plain, 2);
  EXPECT_NEAR(extent({}, 200, &h), 2 * plain, 2) << "a mix of 200 doubles the geometry";
  EXPECT_EQ(h, h0) << "but not the line thickness";
}

// An area subject over the whole sign: glass in the transparency the sign
// ends with equals a plain glass fill of that transparency.
TEST(VectorSign, MixTransparencyScalesTheSemanticOne) {
  auto draw = [](std::vector<std::pair<uint16_t, int32_t>> values, int mixTransparency) {
    SignBuilder b = SignBuilder::Default();
    b.subjects.clear();
    b.Add(1, 135, {kRed}, {{0, -2000}, {4000, -2000}, {4000, 2000}, {0, 2000}, {0, -2000}});
    const auto sign = b.Build();
    Canvas c = Fresh();
    Shape point{{{20, 30}}};
    auto semantics = vectortest::Semantics(values);
    POLYDATAEX* d = point.Data();
    d->Semantic = values.empty() ? nullptr : semantics.data();
    if (mixTransparency >= 0) {
      IMGVECTORMIX mix{reinterpret_cast<const IMGVECTOREX*>(sign.data()), {-1, 0, 0, mixTransparency, -1, 100}};
      CallSign(MainFunc, 200, &c.metric, d, reinterpret_cast<const char*>(&mix), sizeof mix, 1.0f);
    } else {
      CallSign(MainFunc, 149, &c.metric, d, sign.data(), sign.size(), 1.0f);
    }
    return c.At(25, 30);
  };
  const uint32_t mixed = draw({{31007, 80}}, 50);
  EXPECT_EQ(mixed, draw({}, 40)) << "50 percent of 80 is 40";
  EXPECT_NE(mixed, draw({}, 50));
  EXPECT_EQ(draw({{31007, 80}}, 99), draw({{31007, 80}}, -1)) << "99 keeps the sign's own transparency";
  EXPECT_EQ(draw({{31007, 80}}, 100), draw({{31007, 80}}, -1));
  EXPECT_NE(draw({{31007, 80}}, -1), draw({}, -1));
}

TEST(VectorSign, WhiteAndKeptColoursUnderAMix) {
  constexpr uint32_t kWhite = 0xFFFFFF, kGreen = 0x00FF00;
  struct Case {
    const char* name;
    int image;
    std::vector<uint32_t> parms;
    int32_t keep;
    bool mixed;  // takes the mix colour
  };
  const Case cases[] = {
      {"white line keeps white", 128, {kWhite, 0}, -1, false},
      {"white dotted line keeps white", 129, {kWhite, 0, 10000, 1}, -1, false},
      {"white area keeps white", 135, {kWhite}, -1, false},
      {"red line takes the mix", 128, {kRed, 0}, -1, true},
      {"white line of another image takes the mix", 131, {kWhite}, -1, true},
      {"kept white of another image stays", 131, {kWhite}, static_cast<int32_t>(kWhite), false},
      {"kept red line stays", 128, {kRed, 0}, static_cast<int32_t>(kRed), false},
  };
  for (const Case& k : cases) {
    SignBuilder b = SignBuilder::Default();
    b.subjects.clear();
    if (k.image == 135)
      b.Add(1, 135, k.parms, {{0, -1000}, {4000, -1000}, {4000, 1000}, {0, 1000}, {0, -1000}});
    else
      b.Add(1, static_cast<uint8_t>(k.image), k.parms, {{0, 0}, {4000, 0}});
    const auto sign = b.Build();
    Canvas c = Fresh();
    Shape point{{{20, 30}}};
    IMGVECTORMIX mix{reinterpret_cast<const IMGVECTOREX*>(sign.data()),
                     {static_cast<int32_t>(kGreen), 0, 0, 100, k.keep, 100}};
    CallSign(MainFunc, 200, &c.metric, point.Data(), reinterpret_cast<const char*>(&mix), sizeof mix, 1.0f);
    const uint32_t green = 0x00FF00;  // the same in picture byte order
    EXPECT_EQ(c.At(24, 30) == green, k.mixed) << k.name << " " << std::hex << c.At(24, 30);
    EXPECT_NE(c.At(24, 30), kBack) << k.name;
  }
}

// Stretched with a mix of size 0 the unit factors are 0: the device keeps
// the sign square as the screen does instead of dividing by zero.
TEST(VectorSign, StretchedWithZeroMixSizeOnBothTargets) {
  SignBuilder b = SignBuilder::Default();
  b.subjects[0].parms[1] = 0;
  b.head.Stretch = 1;
  const auto sign = b.Build();
  IMGVECTORMIX mix{reinterpret_cast<const IMGVECTOREX*>(sign.data()), {-1, 0, 0, 100, -1, 0}};
  Canvas c = Fresh(200, 100);
  Shape line{{{20, 50}, {180, 50}}};
  CallSign(MainFunc, 200, &c.metric, line.Data(), reinterpret_cast<const char*>(&mix), sizeof mix, 1.0f);
  EXPECT_NE(c.At(100, 50), kBack);
  HDC dc = CreatePrinterDC(200, 100, 300);
  ASSERT_TRUE(dc);
  TPaintMetric printer;
  printer.SetHDCMap(dc, 0, 0);
  printer.SetDevicePathFlag(0);
  CallSign(FillFunc, 200, &printer, line.Data(), reinterpret_cast<const char*>(&mix), sizeof mix, 1.0f);
  EXPECT_NE(GetPixel(dc, 100, 50), 0xFFFFFFu);
  EXPECT_NE(GetPixel(dc, 170, 50), 0xFFFFFFu);
  printer.RestoreHDCMap();
  DeleteDC(dc);
}

// A text subject draws its own text, or the object's value of its code.
TEST(VectorSign, TextSubjectOwnTextAndSemanticValue) {
  auto ink = [](const std::vector<std::pair<uint16_t, int32_t>>& values, const char* own) {
    SignBuilder b = SignBuilder::Default();
    b.subjects.clear();
    std::vector<uint32_t> parms(17, 0);
    IMGTEXT t{};
    t.Color = 0;
    t.BkgndColor = t.ShadeColor = 0xFFFFFFFF;
    t.Height = 3000;
    t.Weight = 400;
    std::memcpy(parms.data(), &t, sizeof t);
    parms[8] = values.empty() ? 0 : values[0].first;
    std::memcpy(reinterpret_cast<char*>(parms.data()) + 36, own, std::strlen(own) + 1);
    b.Add(1, 160, parms, {{0, 0}, {9000, 0}});
    const auto sign = b.Build();
    Canvas c = Fresh(120, 60);
    HDC dc = c.metric.Dib().CreateDibDC();
    c.metric.InitHDC(dc);
    Shape point{{{10, 40}}};
    auto semantics = vectortest::Semantics(values);
    POLYDATAEX* d = point.Data();
    d->Semantic = values.empty() ? nullptr : semantics.data();
    CallSign(MainFunc, 149, &c.metric, d, sign.data(), sign.size(), 1.0f);
    return InkOf(c);
  };
  const Ink one = ink({}, "W");
  const Ink three = ink({}, "WWW");
  EXPECT_GT(one.count, 0);
  EXPECT_GT(three.maxX - three.minX, 2 * (one.maxX - one.minX));
  const Ink value = ink({{9, 123456}}, "W");
  EXPECT_GT(value.maxX - value.minX, 2 * (one.maxX - one.minX)) << "the value's six digits";
}

// A semantics record of one text value: UTF-16 (type 127) or 8-bit (126).
std::vector<unsigned char> TextSemantics(uint16_t code, const std::u16string& wide, const std::string& narrow) {
  std::vector<unsigned char> r = {0xFF, 0x7F, 0, 0, static_cast<unsigned char>(code & 0xFF),
                                  static_cast<unsigned char>(code >> 8)};
  if (!wide.empty()) {
    r.push_back(127);
    r.push_back(static_cast<unsigned char>(wide.size() * 2));
    const unsigned char* b = reinterpret_cast<const unsigned char*>(wide.data());
    r.insert(r.end(), b, b + wide.size() * 2);
    r.insert(r.end(), {0, 0});
  } else {
    r.push_back(126);
    r.push_back(static_cast<unsigned char>(narrow.size()));
    r.insert(r.end(), narrow.begin(), narrow.end());
    r.push_back(0);
  }
  const uint16_t length = static_cast<uint16_t>(r.size());
  std::memcpy(r.data() + 2, &length, 2);
  return r;
}

// A UTF-16 semantic value of a text subject is drawn as that text through
// the UTF-16 text path, at the subject's points (found from a line subject
// over the same points of the same sign).
TEST(VectorSign, TextSubjectDrawsAUtf16SemanticValue) {
  IMGTEXT t{};
  t.Color = 0;
  t.BkgndColor = t.ShadeColor = 0xFFFFFFFF;
  t.Height = 3000;
  t.Weight = 400;
  const std::vector<std::pair<int32_t, int32_t>> at = {{0, 0}, {9000, 0}};
  auto sign = [&](bool text) {
    SignBuilder b = SignBuilder::Default();
    b.subjects.clear();
    if (text) {
      std::vector<uint32_t> parms(17, 0);
      std::memcpy(parms.data(), &t, sizeof t);
      parms[8] = 9;
      b.Add(1, 160, parms, at);
    } else {
      b.Add(1, 128, {0x0000FF00u, 0}, at);
    }
    return b.Build();
  };
  auto canvas = [] {
    Canvas c = Fresh(160, 60);
    c.metric.InitHDC(c.metric.Dib().CreateDibDC());
    return c;
  };
  // The subject's points, from the line drawn over them.
  DRAWPOINT first{}, second{};
  {
    Canvas c = canvas();
    Shape point{{{10, 40}}};
    const auto line = sign(false);
    CallSign(MainFunc, 149, &c.metric, point.Data(), line.data(), line.size(), 1.0f);
    const Ink k = InkOf(c);
    ASSERT_GT(k.count, 10);
    ASSERT_EQ(k.minY, k.maxY) << "a level line";
    first = {k.minX, k.minY}, second = {k.maxX + 1, k.minY};
  }
  auto bySign = [&](const std::vector<unsigned char>& semantics) {
    Canvas c = canvas();
    Shape point{{{10, 40}}};
    POLYDATAEX* d = point.Data();
    d->Semantic = const_cast<unsigned char*>(semantics.data());
    const auto text = sign(true);
    CallSign(MainFunc, 149, &c.metric, d, text.data(), text.size(), 1.0f);
    return c.Copy();
  };
  auto byTextPath = [&](const std::u16string& text) {
    Canvas c = canvas();
    char buffer[260] = {};
    buffer[0] = static_cast<char>(text.size() * 2);
    std::memcpy(buffer + 1, text.data(), text.size() * 2);
    char* texts[1] = {buffer + 1};
    Shape two{{first, second}};
    POLYDATAEX* d = two.Data();
    d->Texts = texts;
    d->Flags |= POLYDATA_TEXTLENGTH | POLYDATA_UNICODE;
    MetText(&c.metric, d, &t, 1.0f);
    return c.Copy();
  };
  const std::vector<uint32_t> blank = Fresh(160, 60).Copy();
  // The 8-bit value of a Latin text places the text where the reference does.
  EXPECT_TRUE(bySign(TextSemantics(9, {}, "Wave")) == byTextPath(u"Wave"));
  for (const std::u16string& text : {std::u16string(u"Ёжик в тумане"), std::u16string(u"地图图层")}) {
    const std::vector<uint32_t> drawn = bySign(TextSemantics(9, text, {}));
    EXPECT_FALSE(drawn == blank);
    EXPECT_TRUE(drawn == byTextPath(text));
    EXPECT_FALSE(drawn == byTextPath(std::u16string(text.size(), u'?'))) << "not the 8-bit form";
  }
}

// ---- Nodes --------------------------------------------------------------

// The sign drawn at one place facing a point, for comparisons.
void Place(Canvas& c, const std::vector<char>& sign, DRAWPOINT at, DRAWPOINT toward) {
  Shape s{{at, toward}};
  CallSign(MainFunc, 149, &c.metric, s.Data(), sign.data(), sign.size(), 1.0f);
}

TEST(VectorNode, SignsAtEndsCornersAndNotBeforeShortSegments) {
  SignBuilder b = SignBuilder::Default();
  b.subjects[0].parms[1] = 0;
  const auto sign = b.Build();
  struct Case {
    const char* name;
    std::vector<DRAWPOINT> line;
    std::vector<std::pair<DRAWPOINT, DRAWPOINT>> places;
  };
  const Case cases[] = {
      {"two-point line", {{10, 30}, {50, 30}}, {{{10, 30}, {50, 30}}, {{50, 30}, {90, 30}}}},
      // Corners of a closed square along their bisecting tangents, the
      // first not doubled.
      {"closed square",
       {{30, 10}, {70, 10}, {70, 50}, {30, 50}, {30, 10}},
       {{{30, 10}, {50, -10}}, {{70, 10}, {90, 30}}, {{70, 50}, {50, 70}}, {{30, 50}, {10, 30}}}},
      // The vertex before a one-pixel segment gets no sign; the end faces on.
      {"short segment", {{10, 30}, {40, 30}, {40, 31}}, {{{10, 30}, {40, 30}}, {{40, 31}, {40, 32}}}},
      {"collinear middle faces on", {{10, 30}, {40, 30}, {70, 30}},
       {{{10, 30}, {40, 30}}, {{70, 30}, {100, 30}}, {{40, 30}, {70, 30}}}},
      {"repeated start", {{10, 30}, {10, 30}, {10, 30}, {40, 30}},
       {{{10, 30}, {40, 30}}, {{40, 30}, {70, 30}}}},
  };
  for (const Case& k : cases) {
    Canvas nodes = Fresh(110, 80), expected = Fresh(110, 80);
    Shape s{k.line};
    CallSign(MainFunc, 161, &nodes.metric, s.Data(), sign.data(), sign.size(), 1.0f);
    for (const auto& [at, toward] : k.places) Place(expected, sign, at, toward);
    EXPECT_EQ(nodes.Copy(), expected.Copy()) << k.name;
    EXPECT_GT(InkOf(nodes).count, 0) << k.name;
  }
}

// ---- Hit tests ----------------------------------------------------------

int HitTest(int number, Shape& s, const std::vector<char>& sign, float scale) {
  TPaintMetric m;
  m.SetTestSize(6, 6);
  return CallSign(TestTable, number, &m, s.Data(), sign.data(), sign.size(), scale);
}

TEST(VectorSignHit, Examples) {
  // A diagonal line whose frame covers the window while the line passes
  // beside it: the frame answers.
  SignBuilder diagonal = SignBuilder::Default();
  diagonal.subjects.clear();
  diagonal.Add(1, 128, {kRed, 0}, {{0, 0}, {6000, 6000}});
  Shape nearWindow{{{-6, -12}}};
  EXPECT_EQ(HitTest(149, nearWindow, diagonal.Build(), 1.0f), 1) << "frame rule";
  SignBuilder triangle = SignBuilder::Default();
  triangle.subjects.clear();
  triangle.Add(1, 135, {kRed}, {{0, 0}, {6000, 6000}, {6000, 0}, {0, 0}});
  EXPECT_EQ(HitTest(149, nearWindow, triangle.Build(), 1.0f), 0) << "an area tests itself";

  // A tick above the line, tested by 156 as if not turned.
  SignBuilder tick = SignBuilder::Default();
  tick.subjects.clear();
  tick.Add(1, 128, {kRed, 0}, {{0, 0}, {0, -3000}});
  Shape below{{{2, 8}, {40, 8}}};
  Shape above{{{2, -6}, {40, -6}}};
  EXPECT_EQ(HitTest(149, below, tick.Build(), 1.0f), 1);
  EXPECT_EQ(HitTest(156, below, tick.Build(), 1.0f), 1) << "156 tested unturned";
  EXPECT_EQ(HitTest(156, above, tick.Build(), 1.0f), 0);

  // Two parts: the second place pulled by G = 2 - 1 / scale also below 1.
  SignBuilder thin = SignBuilder::Default();
  thin.subjects[0].parms[1] = 0;
  Shape group;
  group.Add({{-30, 3}});
  group.Add({{-17, 3}});
  EXPECT_EQ(HitTest(149, group, thin.Build(), 0.8f), 1) << "G = 0.75 moves it onto the window";
  EXPECT_EQ(HitTest(149, group, thin.Build(), 1.0f), 0);

  // Too small to draw: 0 without the object's line; a sign that misses
  // falls back to the line.
  Shape crossing{{{-20, 3}, {20, 3}}};
  SignBuilder away = SignBuilder::Default();
  away.subjects.clear();
  away.Add(1, 135, {kRed}, {{0, 5000}, {1000, 5000}, {1000, 6000}, {0, 5000}});
  EXPECT_EQ(HitTest(149, crossing, away.Build(), 0.01f), 0);
  EXPECT_EQ(HitTest(149, crossing, away.Build(), 1.0f), 1) << "the object's line";
  Shape apart{{{-20, 30}, {20, 30}}};
  EXPECT_EQ(HitTest(149, apart, away.Build(), 1.0f), 0);
  // An ellipse outline is tested by the frame of its points.
  SignBuilder ellipse = SignBuilder::Default();
  ellipse.subjects.clear();
  ellipse.Add(64, 128, {kRed, 0}, {{500, 500}, {4000, 2000}});
  Shape centre{{{3, 3}}};
  EXPECT_EQ(HitTest(149, centre, ellipse.Build(), 1.0f), 1);
}

// ---- Fills --------------------------------------------------------------

std::vector<char> SquareVector(uint16_t arrangement, int32_t stepV, int32_t stepH, const std::vector<char>& sign) {
  std::vector<char> r(sizeof(IMGSQUAREVECTOR) + sign.size());
  IMGSQUAREVECTOR head{};
  head.Length = static_cast<uint32_t>(r.size());
  head.Arrangement = arrangement;
  head.StepV = stepV;
  head.StepH = stepH;
  std::memcpy(r.data(), &head, sizeof head);
  if (!sign.empty()) std::memcpy(r.data() + sizeof head, sign.data(), sign.size());
  return r;
}

// A sign of 3000 micrometres (9 pixels), base at its corner: a filled
// square of half that size, and an arc too short to draw that reaches the
// far corner of the extent.
std::vector<char> BlockSign() {
  SignBuilder b = SignBuilder::Default();
  b.head.PosV = b.head.PosH = 0;
  b.head.VMax = b.head.HMax = 3000;
  b.head.VSize = b.head.HSize = 3000;
  b.subjects.clear();
  b.Add(1, 135, {kRed}, {{0, 0}, {1500, 0}, {1500, 1500}, {0, 1500}, {0, 0}});
  b.Add(66, 128, {kRed, 0}, {{0, 0}, {0, 0}, {3000, 3000}});
  return b.Build();
}

// Top-left corners of the blocks drawn.
std::vector<DRAWPOINT> Corners(Canvas& c) {
  std::vector<DRAWPOINT> out;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      if (c.At(x, y) != kBack && (x == 0 || c.At(x - 1, y) == kBack) && (y == 0 || c.At(x, y - 1) == kBack))
        out.push_back({x, y});
  return out;
}

TEST(SquareVectorFill, CellsStepsAndArrangement) {
  const auto sign = BlockSign();
  IMAGESIZE size{};
  ASSERT_EQ(VectorSignSize(reinterpret_cast<const IMGVECTOREX*>(sign.data()), sign.size(), &size, nullptr), 1);
  EXPECT_EQ(size.Length, 3000);
  // A step below the sign's size gives the size.
  {
    Canvas c = Fresh(120, 120);
    Shape area{{{5, 5}, {105, 5}, {105, 105}, {5, 105}, {5, 5}}};
    Draw(c, 155, area, SquareVector(0xFFFF, 100, 100, sign));
    auto corners = Corners(c);
    ASSERT_GE(corners.size(), 4u);
    std::vector<int> xs;
    for (auto p : corners)
      if (p.Y == corners[0].Y) xs.push_back(p.X);
    ASSERT_GE(xs.size(), 3u);
    for (size_t i = 1; i < xs.size(); ++i) EXPECT_GE(xs[i] - xs[i - 1], 9);
    // Every sign lies inside the area.
    Ink k = InkOf(c);
    EXPECT_GE(k.minX, 5);
    EXPECT_GE(k.minY, 5);
    EXPECT_LE(k.maxX, 105);
    EXPECT_LE(k.maxY, 105);
  }
  // 0xA5A5: every other cell, alternating by rows.
  {
    Canvas c = Fresh(120, 120);
    Shape area{{{0, 0}, {119, 0}, {119, 119}, {0, 119}, {0, 0}}};
    Draw(c, 155, area, SquareVector(0xA5A5, 6000, 6000, sign));  // cells of 18 pixels
    auto corners = Corners(c);
    ASSERT_GE(corners.size(), 6u);
    std::vector<std::pair<int, int>> cells;
    for (auto p : corners) cells.push_back({p.X / 18, p.Y / 18});
    for (auto [cx, cy] : cells)
      EXPECT_EQ((cx + cy) % 2, (cells[0].first + cells[0].second) % 2) << cx << "," << cy;
    std::set<int> rows;
    for (auto [cx, cy] : cells) rows.insert(cy);
    EXPECT_GE(rows.size(), 3u);
  }
  // A cell cut by the outline gets no sign: a triangle keeps every block
  // wholly inside it.
  {
    Canvas c = Fresh(120, 120);
    Shape triangle{{{2, 2}, {117, 2}, {2, 117}, {2, 2}}};
    Draw(c, 155, triangle, SquareVector(0xFFFF, 3000, 3000, sign));
    int inked = 0;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 120; ++x)
        if (c.At(x, y) != kBack) {
          ++inked;
          EXPECT_LE(x + y, 119) << x << "," << y;
        }
    EXPECT_GT(inked, 1000);
  }
}

// A frame that spans no whole cell across or down is taken as four cells
// from its corner: an area of four by four cells given a frame of a few
// pixels at its corner is filled as with its true frame.
TEST(SquareVectorFill, FrameOfLessThanACellTakesFourCells) {
  const auto sign = BlockSign();
  const auto record = SquareVector(0xFFFF, 6000, 6000, sign);  // cells of 18 pixels
  auto fill = [&](const FRAME* frame) {
    Canvas c = Fresh(120, 120);
    Shape area{{{0, 0}, {80, 0}, {80, 80}, {0, 80}, {0, 0}}};
    POLYDATAEX* d = area.Data();
    if (frame) d->Border = *frame;
    CallSign(MainFunc, 155, &c.metric, d, record.data(), record.size(), 1.0f);
    return c;
  };
  Canvas whole = fill(nullptr);
  const Ink k = InkOf(whole);
  ASSERT_GT(k.maxX, 54) << "signs in the fourth column";
  ASSERT_GT(k.maxY, 54) << "and in the fourth row";
  for (const FRAME& small : {FRAME{0, 0, 5, 5}, FRAME{0, 0, 0, 0}, FRAME{0, 0, 17, 17}}) {
    Canvas c = fill(&small);
    EXPECT_TRUE(c.Copy() == whole.Copy()) << small.X2;
  }
}

TEST(SquareVectorFill, MixRecolours) {
  const auto sign = BlockSign();
  const auto record = SquareVector(0xFFFF, 3000, 3000, sign);
  std::vector<char> draw(sizeof(IMGDRAW));
  IMGDRAW head{0x7FFF7FFE, 0, 1, 0};
  IMGDECOR element{static_cast<uint16_t>(4 + record.size()), 155};
  draw.insert(draw.end(), reinterpret_cast<char*>(&element), reinterpret_cast<char*>(&element) + 4);
  draw.insert(draw.end(), record.begin(), record.end());
  head.Length = static_cast<uint32_t>(draw.size());
  std::memcpy(draw.data(), &head, sizeof head);
  DRAWMIXED mixed{draw.data(), {0x00FF00, 0, 0, 100, -1, 100}};
  Canvas c = Fresh(60, 60);
  Shape area{{{0, 0}, {59, 0}, {59, 59}, {0, 59}, {0, 0}}};
  CallSign(MainFunc, 201, &c.metric, area.Data(), reinterpret_cast<const char*>(&mixed), sizeof mixed, 1.0f);
  EXPECT_GT(c.Where(0x00FF00u).size(), 100u);
  EXPECT_EQ(c.Where(0xFF0000u).size(), 0u) << "no sign keeps its own red";
}

// ---- Bad input ----------------------------------------------------------

TEST(VectorSignRecords, RefusedAndBoundedRecords) {
  Canvas c = Fresh();
  Shape point{{{20, 30}}};
  auto sign = SignBuilder::Default().Build();
  EXPECT_EQ(Draw(c, 149, point, std::vector<char>(sign.begin(), sign.begin() + 55)), 0) << "short head";
  auto longer = sign;
  int32_t length = 200;
  std::memcpy(longer.data(), &length, 4);
  EXPECT_EQ(Draw(c, 149, point, longer), 0) << "Length past the record";
  // A stored 199 names a pointer: refused like 200 and 201.
  std::vector<char> gradient(32, 0);
  int32_t own = 32;
  std::memcpy(gradient.data(), &own, 4);
  const intptr_t wild = 0x1234;
  std::memcpy(gradient.data() + 24, &wild, 8);
  POLYDATAEX* d = point.Data();
  EXPECT_EQ(CallStoredSign(MainFunc, 199, &c.metric, d, gradient.data(), gradient.size(), 1.0f), 0);
  EXPECT_EQ(CallStoredSign(TestTable, 199, &c.metric, d, gradient.data(), gradient.size(), 1.0f), 0);
  // A 199 whose first word is not 32 draws the object's line instead.
  c.Clear(kBack);
  own = 31;
  std::memcpy(gradient.data(), &own, 4);
  Shape line{{{10, 10}, {60, 10}}};
  EXPECT_EQ(CallSign(MainFunc, 199, &c.metric, line.Data(), gradient.data(), gradient.size(), 1.0f), 1);
  EXPECT_NE(c.At(30, 10), kBack);
}

// A subject of more than 1024 points is stepped over by its real count:
// the subject behind it is still found and drawn.
TEST(VectorSignRecords, LargeSubjectKeepsTheWalkInStep) {
  SignBuilder b = SignBuilder::Default();
  b.subjects.clear();
  std::vector<std::pair<int32_t, int32_t>> many(1500, {0, 0});
  b.Add(1, 128, {kRed, 0}, many);
  b.Add(1, 128, {kRed, 0}, {{0, 6000}, {6000, 6000}});  // 18 pixels below
  Canvas c = Fresh();
  Shape point{{{20, 10}}};
  Draw(c, 149, point, b.Build());
  EXPECT_NE(c.At(25, 28), kBack);
}

TEST(VectorSignRecords, CorruptedRecordsReadNothingOutside) {
  // Each record is copied into a buffer of exactly its length, so the
  // sanitizer sees any read past it.
  std::vector<std::vector<char>> records;
  {
    SignBuilder b = SignBuilder::Default();
    b.Add(101, 135, {kRed}, {});
    for (int i = 0; i < 40; ++i) b.Add(102, 0, {}, {{0, 0}, {3000, 0}, {3000, 3000}});
    records.push_back(b.Build());  // 40 contours, no block end
    SignBuilder z = SignBuilder::Default();
    z.head.VSize = z.head.HSize = 0;
    z.head.VMax = z.head.VMin = z.head.HMax = z.head.HMin = 0;
    z.head.Stretch = 1;
    z.head.Extent = -5;
    records.push_back(z.Build());
    SignBuilder neg = SignBuilder::Default();
    neg.head.VMax = -2500, neg.head.HMax = -2500;
    neg.Add(66, 135, {kRed}, {{0, 0}, {-5, -5}, {1, 1}, {2, 2}});
    neg.Add(6, 128, {kRed, 100}, {{0, 0}});
    neg.Add(160, 160, {0, 0}, {{0, 0}});
    records.push_back(neg.Build());
    SignBuilder many = SignBuilder::Default();
    for (int i = 0; i < 140; ++i) many.Add(1, 128, {kRed, 100}, {{0, 0}, {100, 100}});
    records.push_back(many.Build());
  }
  const auto base = records;
  for (const auto& r : base) {
    // Every truncation and a byte flipped at every place of the subjects'
    // heads and counts.
    for (size_t n = 56; n < r.size(); n += 3 + r.size() / 64) {
      auto cut = std::vector<char>(r.begin(), r.begin() + static_cast<long>(n));
      int32_t len = static_cast<int32_t>(r.size());
      std::memcpy(cut.data(), &len, 4);  // claims more than it has
      records.push_back(cut);
    }
    for (size_t at = 52; at < std::min<size_t>(r.size(), 132); ++at)
      for (uint8_t v : {uint8_t(0xFF), uint8_t(0x7F), uint8_t(0x00), uint8_t(0x80)}) {
        auto bad = r;
        bad[at] = static_cast<char>(v);
        records.push_back(bad);
      }
  }
  HDC dc = CreatePrinterDC(200, 200, 300);
  ASSERT_TRUE(dc);
  TPaintMetric printer;
  printer.SetHDCMap(dc, 0, 0);
  for (const auto& r : records) {
    auto* exact = new char[r.size()];
    std::memcpy(exact, r.data(), r.size());
    Canvas c = Fresh(64, 64);
    Shape line{{{5, 5}, {40, 40}, {60, 5}}};
    Shape two{{{5, 5}}, {{30, 30}, {40, 30}}};
    for (int number : {149, 156, 161}) {
      CallStoredSign(MainFunc, number, &c.metric, line.Data(), exact, r.size(), 1.5f);
      CallStoredSign(MainFunc, number, &c.metric, two.Data(), exact, r.size(), 0.5f);
      CallStoredSign(FillFunc, number, &printer, line.Data(), exact, r.size(), 1.0f);
      TPaintMetric t;
      t.SetTestSize(6, 6);
      CallStoredSign(TestTable, number, &t, line.Data(), exact, r.size(), 1.0f);
    }
    if (r.size() > 1500) {  // large signs only through the single-sign entries
      delete[] exact;
      continue;
    }
    const auto square = SquareVector(0xA5A5, 0, 0, r);
    auto* exactSquare = new char[square.size()];
    std::memcpy(exactSquare, square.data(), square.size());
    Shape area{{{0, 0}, {63, 0}, {63, 63}, {0, 0}}};
    CallStoredSign(MainFunc, 155, &c.metric, area.Data(), exactSquare, square.size(), 1.0f);
    CallStoredSign(FillFunc, 155, &printer, area.Data(), exactSquare, square.size(), 1.0f);
    delete[] exactSquare;
    delete[] exact;
  }
  printer.RestoreHDCMap();
  DeleteDC(dc);
}

}  // namespace
}  // namespace kst
