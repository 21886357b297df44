// Sign samples for legends painted onto a device context: object kinds by
// their internal code (an unknown kind as a grey cross), signs by their
// function, compound signs of one element, the caller's record, the sample
// texts, the largest mark of small samples, and PNG copies of every kind
// of the test classifier.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "common/paint_picture.h"
#include "common/test_paths.h"
#include "document/kst_doclist.h"
#include "document/kst_example.h"
#include "document/kst_kestrum.h"
#include "foundation/kst_messages.h"
#include "kstmap/document.h"
#include "kstmap/legend.h"
#include "kstmap/signrecords.h"
#include "platform/kst_text.h"

namespace kst::test {
namespace {

void Put32(std::vector<char>& r, size_t at, int32_t v) { std::memcpy(r.data() + at, &v, 4); }
void Put16(std::vector<char>& r, size_t at, uint16_t v) { std::memcpy(r.data() + at, &v, 2); }

// A draw list (147) of elements (function, parameter words).
std::vector<char> DrawList(const std::vector<std::pair<uint16_t, std::vector<char>>>& elements) {
  std::vector<char> r(12, 0);
  for (const auto& [f, p] : elements) {
    std::vector<char> e(4, 0);
    Put16(e, 0, uint16_t(4 + p.size()));
    Put16(e, 2, f);
    e.insert(e.end(), p.begin(), p.end());
    r.insert(r.end(), e.begin(), e.end());
  }
  Put32(r, 0, int32_t(0x7FFF7FFE));
  Put32(r, 4, int32_t(r.size()));
  Put16(r, 8, uint16_t(elements.size()));
  return r;
}
std::vector<char> Line(uint32_t colour, uint32_t thick) {
  std::vector<char> r(8);
  Put32(r, 0, int32_t(colour));
  Put32(r, 4, int32_t(thick));
  return r;
}
// A mark's parameters long enough for its size words at bytes 24 and 36.
std::vector<char> Mark(int32_t a, int32_t b) {
  std::vector<char> r(48, 0);
  Put32(r, 0, 48);
  Put32(r, 24, a);
  Put32(r, 36, b);
  return r;
}

// Pixels close to a colour; *off counts those farther than `reach` from
// every segment.
int CountNear(const Canvas& c, COLORREF colour, const std::vector<std::array<double, 4>>& segments, int* off,
              double reach = 1.5) {
  int n = 0;
  *off = 0;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const COLORREF p = c.At(x, y);
      int d = 0;
      for (int k = 0; k < 3; ++k) d += std::abs(int(p >> (8 * k) & 0xFF) - int(colour >> (8 * k) & 0xFF));
      if (d > 60) continue;
      ++n;
      double best = 1e9;
      for (const auto& s : segments) {
        const double len2 = (s[2] - s[0]) * (s[2] - s[0]) + (s[3] - s[1]) * (s[3] - s[1]);
        const double t = std::clamp(((x - s[0]) * (s[2] - s[0]) + (y - s[1]) * (s[3] - s[1])) / len2, 0.0, 1.0);
        best = std::min(best, std::hypot(x - (s[0] + t * (s[2] - s[0])), y - (s[1] + t * (s[3] - s[1]))));
      }
      if (best > reach) ++*off;
    }
  return n;
}

TEST(ExampleText, FullRuleNamesTemplatesAndFallsBack) {
  std::vector<char> tpl(40, 0);
  tpl[30] = 1;
  std::memcpy(tpl.data() + 32, "Road", 5);
  EXPECT_EQ(ExampleTextFull(152, tpl.data(), tpl.size(), nullptr), "Road");
  tpl[30] = 0;
  EXPECT_EQ(ExampleTextFull(152, tpl.data(), tpl.size(), nullptr), "12345");
  // No terminator inside the record: only the record's bytes are taken.
  std::vector<char> cut(36, 'x');
  cut[30] = 1;
  EXPECT_EQ(ExampleTextFull(152, cut.data(), cut.size(), nullptr), "xxxx");
  EXPECT_EQ(ExampleTextFull(142, nullptr, 0, nullptr), "12345");
  EXPECT_EQ(ExampleTextFull(135, nullptr, 0, nullptr), "AaBbCc");
}

TEST(ExampleObject, SmallSamplesShowTheLargestMark) {
  const std::vector<char> small = Mark(2, 3), big = Mark(10, 10), huge = Mark(40, 40);
  // A decorated line (157) holding the largest mark inside a compound sign.
  std::vector<char> decorated(32, 0);
  std::vector<char> e(4, 0);
  Put16(e, 0, uint16_t(4 + huge.size()));
  Put16(e, 2, 149);
  e.insert(e.end(), huge.begin(), huge.end());
  decorated.insert(decorated.end(), e.begin(), e.end());
  Put32(decorated, 0, int32_t(decorated.size()));
  const std::vector<char> list = DrawList({{149, small}, {128, Line(0, 250)}, {149, big}, {157, decorated}});
  size_t n = 0;
  const char* mark = LargestMark(147, list.data(), list.size(), &n);
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(n, huge.size());
  EXPECT_EQ(std::memcmp(mark, huge.data(), huge.size()), 0);
  EXPECT_EQ(LargestMark(157, decorated.data(), decorated.size(), &n), decorated.data() + 36);
  // Without a mark, or with a sub-block whose length runs past the record,
  // nothing is chosen and nothing is read outside.
  const std::vector<char> lines = DrawList({{128, Line(0, 250)}});
  EXPECT_EQ(LargestMark(147, lines.data(), lines.size(), &n), nullptr);
  std::vector<char> liar = decorated;
  Put16(liar, 32, 4000);
  EXPECT_EQ(LargestMark(157, liar.data(), liar.size(), &n), nullptr);
  EXPECT_EQ(LargestMark(157, decorated.data(), 40, &n), nullptr);
}

class LegendDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    messages_ = ReadyPaintTest();
    const std::vector<SheetObjectLayout> objects = {PaintObject(0, kPaintRedLine, {50, 5, 50, 95})};
    doc_ = mapOpenDataUn(Utf8ToUtf16(WritePaintMap(dir_.path(), objects, 100, 100)).c_str(), 0);
    ASSERT_NE(doc_, 0);
    ReadyMetrePixelView(Doc(doc_)->GetPaintControl(), 100, 100);
  }
  void TearDown() override {
    if (doc_) mapCloseData(doc_);
    SetMessageEnable(messages_);
  }
  ScratchDir dir_{"legend_device"};
  int messages_ = 0;
  HMAP doc_ = 0;
};

const std::vector<std::array<double, 4>> kDiagonal = {{5, 54, 114, 5}};
const std::vector<std::array<double, 4>> kCross = {{5, 5, 114, 54}, {114, 5, 5, 54}};

TEST_F(LegendDevice, KindsAreSampledByTheirSignAndUnknownKindsAsAGreyCross) {
  Canvas c(120, 60);
  RECT rect{0, 0, 120, 60};
  c.Fill(0xFFFFFF);
  ASSERT_EQ(mapPaintExampleObject(doc_, c.dc, &rect, kPaintRedLine), 1);
  // The kind's line of 1.5 mm is several pixels wide.
  int off = 0;
  EXPECT_GT(CountNear(c, kPaintRed, kDiagonal, &off, 5.0), 200);
  EXPECT_EQ(off, 0);
  for (int code : {9999, 0, -3}) {
    c.Fill(0xFFFFFF);
    EXPECT_EQ(mapPaintExampleObjectEx(doc_, c.dc, &rect, code, 1), 1) << code;
    EXPECT_GT(CountNear(c, 0x808080, kCross, &off), 150) << code;
    EXPECT_EQ(off, 0) << code;
    EXPECT_EQ(CountNear(c, kPaintRed, kDiagonal, &off), 0) << code;
  }
  EXPECT_EQ(mapPaintExampleObject(doc_, c.dc, nullptr, kPaintRedLine), 0);
  EXPECT_EQ(mapPaintExampleObject(0, c.dc, &rect, kPaintRedLine), 0);
}

TEST_F(LegendDevice, SignsByFunctionAndOneElementCompounds) {
  Canvas direct(120, 60), compound(120, 60);
  RECT rect{0, 0, 120, 60};
  direct.Fill(0xFFFFFF);
  compound.Fill(0xFFFFFF);
  const std::vector<char> line = Line(0x0000FF, 500);
  ASSERT_EQ(mapPaintExampleObjectFunc(doc_, direct.dc, &rect, 128, line.data(), 0, nullptr, 1, nullptr), 1);
  const std::vector<char> list = DrawList({{128, line}});
  ASSERT_EQ(mapPaintExampleObjectFunc(doc_, compound.dc, &rect, 147, list.data(), 0, nullptr, 1, "x"), 1);
  int off = 0;
  EXPECT_GT(CountNear(direct, 0x0000FF, kDiagonal, &off, 2.0), 100);
  EXPECT_EQ(off, 0);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 120; ++x) ASSERT_EQ(direct.At(x, y), compound.At(x, y)) << x << "," << y;
  // No parameters: the grey cross.
  direct.Fill(0xFFFFFF);
  EXPECT_EQ(mapPaintExampleFunc(doc_, direct.dc, &rect, 128, nullptr, 0, nullptr, 1, nullptr, 0, nullptr, 1), 1);
  EXPECT_GT(CountNear(direct, 0x808080, kCross, &off), 150);
  EXPECT_EQ(off, 0);
  EXPECT_EQ(mapPaintExampleObjectFuncUn(doc_, direct.dc, nullptr, 128, line.data(), 0, nullptr, 1, nullptr), 0);
}

TEST_F(LegendDevice, CombinedSignsWithLengthsPastTheirRecordStayInside) {
  Canvas c(120, 60);
  RECT rect{0, 0, 120, 60};
  // A combined sign of one line, its element count claiming more, then a
  // length running past the record.
  std::vector<char> r(68, 0);
  std::vector<char> e(4, 0);
  Put16(e, 0, 12);
  Put16(e, 2, 128);
  const std::vector<char> line = Line(0xFF0000, 250);
  e.insert(e.end(), line.begin(), line.end());
  r.insert(r.end(), e.begin(), e.end());
  r.insert(r.end(), {char(0xFF), char(0x7F), char(128), 0});
  Put32(r, 0, int32_t(r.size()));
  Put32(r, 64, 50);
  c.Fill(0xFFFFFF);
  ASSERT_EQ(mapPaintExampleObjectFunc(doc_, c.dc, &rect, 150, r.data(), 0, nullptr, 1, nullptr), 1);
  // The five strokes in the line's colour around the centre (59, 29).
  int off = 0;
  EXPECT_GT(CountNear(c, 0xFF0000, {{54, 29, 64, 29}, {55, 27, 55, 24}, {63, 27, 63, 24}, {58, 25, 60, 25},
                                     {59, 31, 59, 34}},
                      &off),
            10);
  EXPECT_EQ(off, 0);
}

TEST_F(LegendDevice, TheCallersRecordPaintsOnceAndRefusesWhatItMust) {
  Canvas c(120, 60);
  RECT rect{0, 0, 120, 60};
  c.Fill(0xFFFFFF);
  const std::vector<char> line = Line(0x0000FF, 500);
  EXAMPLEPARM p{};
  p.Hdc = c.dc;
  p.Rect = &rect;
  p.Function = 128;
  p.Parm = line.data();
  p.VisualType = 1;
  ASSERT_EQ(mapPaintExample(doc_, &p), 1);
  int off = 0;
  EXPECT_GT(CountNear(c, 0x0000FF, kDiagonal, &off, 2.0), 100);
  EXPECT_EQ(off, 0);
  // On a prepared polygon: a horizontal line.
  std::vector<DRAWPOINT> points = {{10, 30}, {100, 30}};
  int32_t count = 2;
  POLYDATAEX data{};
  data.Points = points.data();
  data.PolyCounts = &count;
  data.Count = 1;
  data.Border = FRAME{0, 0, 120, 60};
  data.Height = -111111.0f;
  p.Data = &data;
  c.Fill(0xFFFFFF);
  ASSERT_EQ(mapPaintExample(doc_, &p), 1);
  EXPECT_GT(CountNear(c, 0x0000FF, {{10, 30, 100, 30}}, &off, 2.0), 60);
  EXPECT_EQ(off, 0);
  p.Real = 1;
  c.Fill(0xFFFFFF);
  ASSERT_EQ(mapPaintExample(doc_, &p), 1);
  EXPECT_GT(CountNear(c, 0x0000FF, {{10, 30, 100, 30}}, &off, 2.0), 60);
  EXPECT_EQ(off, 0);
  EXPECT_EQ(data.Texts, nullptr);  // the polygon's own text pointer given back
  EXPECT_EQ(mapPaintExampleObjectRealByFuncData(doc_, c.dc, &rect, 128, line.data(), &data, 0, nullptr, 1, "t"),
            1);
  // The by-data road refuses a polygon without parameters.
  p.Real = 0;
  p.Parm = nullptr;
  EXPECT_EQ(mapPaintExample(doc_, &p), 0);
  p.Rect = nullptr;
  EXPECT_EQ(mapPaintExample(doc_, &p), 0);
  EXPECT_EQ(mapPaintExample(doc_, nullptr), 0);
  EXPECT_EQ(mapPaintExample(0, &p), 0);
}

TEST_F(LegendDevice, EveryKindOfTheTestClassifierIsKeptAsAPng) {
  TMapRsc* rsc = Doc(doc_)->mainMap.Map().GetResource();
  ASSERT_NE(rsc, nullptr);
  const int kinds = rsc->GetObjCount();
  ASSERT_GE(kinds, int(kPaintBlueLine));
  RECT rect{0, 0, 64, 32};
  for (int code = 1; code <= kinds; ++code) {
    Canvas c(64, 32);
    c.Fill(0xFFFFFF);
    ASSERT_EQ(mapPaintExampleObject(doc_, c.dc, &rect, code), 1) << code;
    SaveCanvas(c.dc, "legend_kind_" + std::to_string(code) + ".png");
  }
}

}  // namespace
}  // namespace kst::test
