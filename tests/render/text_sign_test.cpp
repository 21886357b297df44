// Text signs: field codes with an injected clock, spaced and upper-case
// copies, the placement, frame and hit test of drawn labels, the size and
// colour semantics, device modes, and records that cannot be trusted.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/kst_font_table.h"
#include "mark_canvas.h"
#include "text_record.h"
#include "platform/kst_gdi.h"
#include "render/kst_paint_metric.h"
#include "render/kst_sign_tables.h"
#include "render/kst_text_sign.h"

namespace kst {
namespace {

using marktest::Canvas;

bool FixedClock(std::tm* t) {
  *t = std::tm{};
  t->tm_mday = 5, t->tm_mon = 2, t->tm_year = 124;
  t->tm_hour = 7, t->tm_min = 4, t->tm_sec = 9;
  return true;
}

struct ClockScope {
  ClockScope() { SetTextClock(FixedClock); }
  ~ClockScope() { SetTextClock(nullptr); }
};

// A semantics record of one block: 31001 (size, percent) as a 32-bit
// integer.
std::vector<unsigned char> SizeSemantics(int32_t percent) {
  std::vector<unsigned char> r = {0xFF, 0x7F, 12, 0, 0x19, 0x79, 4, 0, 0, 0, 0, 0};
  std::memcpy(r.data() + 8, &percent, 4);
  return r;
}

std::string Fields(const char* text, const POLYDATAEX* data) {
  char line[kTextLineSize];
  std::strncpy(line, text, sizeof line - 1);
  line[sizeof line - 1] = 0;
  ReplaceTextFields(line, sizeof line, data);
  return line;
}

TEST(TextFields, CodesWithTheInjectedClock) {
  ClockScope clock;
  auto semantics = SizeSemantics(100);
  POLYDATAEX with{};
  with.Semantic = semantics.data();
  POLYDATAEX without{};
  struct Case {
    const char* text;
    const POLYDATAEX* data;
    const char* expected;
  } cases[] = {
      {"on #date", &with, "on 05/03/2024"},
      {"#.date!", &with, "05.03.2024!"},
      {"at #time", &with, "at 07:04:09"},
      {"a#9999b", &with, "ab"},          // no value of that code: removed
      {"#0 stays", &with, "#0 stays"},
      {"# and #x", &with, "# and #x"},
      {"a#9999b", &without, "a#9999b"},  // no semantics at all: kept
      {"#31001%", &with, "100%"},
  };
  for (const Case& c : cases) EXPECT_EQ(Fields(c.text, c.data), c.expected) << c.text;
}

TEST(TextFields, ReplacementsStopAtTheLineBuffersEnd) {
  ClockScope clock;
  // "#date" (5 characters) grows to 10 at the very end of a full line.
  std::vector<char> line(kTextLineSize + 16, 'z');
  std::string text(kTextLineSize - 8, 'a');
  text += "#date#date";
  text.resize(kTextLineSize - 1);
  std::memcpy(line.data(), text.c_str(), text.size() + 1);
  const int n = ReplaceTextFields(line.data(), kTextLineSize, nullptr);
  EXPECT_EQ(n, kTextLineSize - 1);
  EXPECT_EQ(line[kTextLineSize - 1], 0);
  EXPECT_EQ(line[kTextLineSize], 'z');  // nothing written past the buffer
  EXPECT_EQ(std::string(line.data() + kTextLineSize - 8, 7), "05/03/2");
}

TEST(TextCopies, SpacedAndUpperCase) {
  char out[16];
  EXPECT_EQ(StrCopyFormat(out, sizeof out, "abc", 3, 1, 1), 5);
  EXPECT_STREQ(out, "A B C");
  // Below the room's size: size - n letters.
  EXPECT_EQ(StrCopyFormat(out, 10, "abcdefgh", 8, 1, 0), 3);
  EXPECT_STREQ(out, "a b");
  // At least as many letters as the room: the size / 2 that fit.
  EXPECT_EQ(StrCopyFormat(out, 8, "abcdefghij", 10, 1, 0), 7);
  EXPECT_STREQ(out, "a b c d");
  char16_t w[16];
  EXPECT_EQ(StrCopyFormatUn(w, 6, u"abcdefgh", 16, 1, 1), 5);
  EXPECT_EQ(std::u16string(w), u"A B C");
}

TEST(TextCopies, UpperCaseTable) {
  struct Case {
    unsigned char narrow, narrowUpper;
    char16_t wide, wideUpper;
  } cases[] = {
      {'a', 'A', u'a', u'A'},           {'z', 'Z', u'z', u'Z'},
      {0xE0, 0xC0, 0x0430, 0x0410},     {0xFF, 0xDF, 0x044F, 0x042F},
      {0xB8, 0xA8, 0x0451, 0x0401},     {0xB3, 0xB2, 0x045F, 0x040F},
      {0xBA, 0xAA, 0x00E0, 0x00C0},     {0xBF, 0xAF, 0x0561, 0x0531},
      {'1', '1', 0x10D0, 0x10A0},       {'A', 'A', 0x048B, 0x048A},
  };
  for (const Case& c : cases) {
    char in[2] = {static_cast<char>(c.narrow), 0}, out[2];
    StrCopyFormat(out, 2, in, 1, 0, 1);
    EXPECT_EQ(static_cast<unsigned char>(out[0]), c.narrowUpper) << int(c.narrow);
    char16_t win[2] = {c.wide, 0}, wout[2];
    StrCopyFormatUn(wout, 2, win, 2, 0, 1);
    EXPECT_EQ(wout[0], c.wideUpper) << int(c.wide);
  }
}

// ---- Drawing --------------------------------------------------------------

// A text object of one part: a length byte before each text (as the view
// builds them), the points and the record.
struct TextObject {
  std::vector<DRAWPOINT> points, room;
  std::vector<int32_t> counts;
  std::vector<std::vector<char>> storage;
  std::vector<char*> texts;
  POLYDATAEX data{};
  void Add(std::vector<DRAWPOINT> pts, const std::string& text, int align = -1) {
    for (auto& p : pts) points.push_back(p);
    counts.push_back(static_cast<int32_t>(pts.size()));
    std::vector<char> s(1);
    s.insert(s.end(), text.begin(), text.end());
    s.push_back(0);
    if (align >= 0) s.push_back(static_cast<char>(align));
    s[0] = static_cast<char>(std::min<size_t>(255, s.size() - 2));
    storage.push_back(std::move(s));
  }
  // The frame mode writes five points: room for them, as the view's
  // point buffers have.
  POLYDATAEX* Data() {
    room = points;
    room.resize(std::max<size_t>(room.size(), 5));
    texts.clear();
    for (auto& s : storage) texts.push_back(s.data() + 1);
    data.Points = room.data();
    data.PolyCounts = counts.data();
    data.Texts = texts.data();
    data.Count = static_cast<int32_t>(counts.size());
    data.IsMetric = 1;
    return &data;
  }
};

IMGTEXT Record(uint32_t heightMicrometres) { return test::DejaVuText(heightMicrometres, 0x0000FF); }

struct TextCanvas : Canvas {
  HDC dc;
  TextCanvas(int w, int h) : Canvas(w, h) {
    dc = metric.Dib().CreateDibDC();
    metric.InitHDC(dc);
  }
  // Frame of the pixels that differ from the background.
  bool Ink(RECT* r) {
    r->left = width, r->top = height, r->right = -1, r->bottom = -1;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if ((At(x, y) & 0xFFFFFF) != 0xFFFFFF) {
          r->left = std::min<int>(r->left, x), r->right = std::max<int>(r->right, x);
          r->top = std::min<int>(r->top, y), r->bottom = std::max<int>(r->bottom, y);
        }
    return r->right >= 0;
  }
};

TEST(TextDrawing, FrameHoldsTheDrawnInkForEachAlignment) {
  for (int align = 20; align <= 31; ++align) {
    for (int angle : {0, 30, 90, 180}) {
      TextCanvas c(400, 400);
      c.Clear(0xFFFFFF);
      const double a = angle * M_PI / 180;
      TextObject o;
      o.Add({{200, 200}, {static_cast<int32_t>(200 + 100 * std::cos(a)), static_cast<int32_t>(200 + 100 * std::sin(a))}},
            "Label", align);
      IMGTEXT t = Record(4000);
      ASSERT_EQ(MetText(&c.metric, o.Data(), &t, 1.0f), 1);
      RECT ink;
      ASSERT_TRUE(c.Ink(&ink)) << align << " " << angle;
      POLYDATAEX* d = o.Data();
      ASSERT_EQ(GetMetTextBorder(&c.metric, d, &t, 1.0f), 1);
      EXPECT_EQ(d->Count, 1);
      ASSERT_EQ(d->PolyCounts[0], 5);
      EXPECT_EQ(d->Points[0].X, d->Points[4].X);
      EXPECT_EQ(d->Points[0].Y, d->Points[4].Y);
      int x1 = 1 << 30, y1 = 1 << 30, x2 = -(1 << 30), y2 = -(1 << 30);
      for (int i = 0; i < 4; ++i)
        x1 = std::min(x1, d->Points[i].X), x2 = std::max(x2, d->Points[i].X), y1 = std::min(y1, d->Points[i].Y),
        y2 = std::max(y2, d->Points[i].Y);
      EXPECT_GE(ink.left, x1 - 1) << align << " " << angle;
      EXPECT_LE(ink.right, x2 + 1) << align << " " << angle;
      EXPECT_GE(ink.top, y1 - 1) << align << " " << angle;
      EXPECT_LE(ink.bottom, y2 + 1) << align << " " << angle;
    }
  }
}

TEST(TextDrawing, HitInsideARotatedBoxAndNotTwoPixelsOutside) {
  TextCanvas c(400, 400);
  TextObject o;
  o.Add({{200, 200}, {270, 270}}, "Rotated label");
  IMGTEXT t = Record(4000);
  POLYDATAEX* d = o.Data();
  ASSERT_EQ(GetMetTextBorder(&c.metric, d, &t, 1.0f), 1);
  const DRAWPOINT a = d->Points[0], b = d->Points[1], q = d->Points[2], e = d->Points[3];
  // Along the text: a -> b; across (down): a -> e.
  const double ux = b.X - a.X, uy = b.Y - a.Y, len = std::hypot(ux, uy);
  const double vx = e.X - a.X, vy = e.Y - a.Y, hgt = std::hypot(vx, vy);
  (void)q;
  auto probe = [&](double s, double r) {
    // The point at s along and r across, in pixels (negative: outside).
    const double px = a.X + ux / len * s + vx / hgt * r, py = a.Y + uy / len * s + vy / hgt * r;
    TextObject p;
    const int32_t ox = static_cast<int32_t>(std::lround(px)), oy = static_cast<int32_t>(std::lround(py));
    p.Add({{200 - ox, 200 - oy}, {270 - ox, 270 - oy}}, "Rotated label");
    c.metric.SetTestSize(1, 1);
    return TestMetText(&c.metric, p.Data(), &t, 1.0f);
  };
  EXPECT_EQ(probe(len / 2, hgt / 2), 1);
  EXPECT_EQ(probe(3, 3), 1);
  EXPECT_EQ(probe(len / 2, -2.5), 0);
  EXPECT_EQ(probe(len / 2, hgt + 2.5), 0);
  EXPECT_EQ(probe(-2.5, hgt / 2), 0);
  EXPECT_EQ(probe(len + 2.5, hgt / 2), 0);
}

TEST(TextDrawing, SizeSemanticIsClampedToFiveAndTwoThousandPercent) {
  auto boxHeight = [](int percent) {
    TextCanvas c(100, 100);
    TextObject o;
    o.Add({{10, 50}}, "H");
    IMGTEXT t = Record(4000);
    auto semantics = SizeSemantics(percent);
    POLYDATAEX* d = o.Data();
    if (percent) d->Semantic = semantics.data();
    GetMetTextBorder(&c.metric, d, &t, 1.0f);
    return std::abs(d->Points[3].Y - d->Points[0].Y);
  };
  const int plain = boxHeight(0);
  ASSERT_GT(plain, 10);
  const int tiny = boxHeight(3), huge = boxHeight(5000), same = boxHeight(5);
  EXPECT_EQ(tiny, same);
  EXPECT_LE(tiny, 2);
  EXPECT_NEAR(huge, plain * 20, plain * 2);
}

TEST(TextDrawing, CoincidentPointsOfAFittedTextDrawNothing) {
  TextCanvas c(100, 100);
  c.Clear(0xFFFFFF);
  TextObject o;
  o.Add({{40, 40}, {40, 40}}, "fit");
  IMGTEXT t = Record(0);  // no height: fitted to the first segment
  EXPECT_EQ(MetText(&c.metric, o.Data(), &t, 1.0f), 0);
  EXPECT_EQ(c.Count(0xFFFFFF), 100u * 100u);
  t.Flags = 1;
  t.Height = 3000;
  EXPECT_EQ(MetText(&c.metric, o.Data(), &t, 1.0f), 0);
}

TEST(TextDrawing, FittedTextFillsTheFirstSegment) {
  TextCanvas c(300, 100);
  TextObject o;
  o.Add({{20, 60}, {220, 60}}, "Fitted");
  IMGTEXT t = Record(0);
  POLYDATAEX* d = o.Data();
  ASSERT_EQ(GetMetTextBorder(&c.metric, d, &t, 1.0f), 1);
  EXPECT_EQ(d->Points[0].X, 20);
  EXPECT_NEAR(d->Points[1].X, 220, 1);
}

TEST(TextDrawing, SpacedUpperCaseAndMultiLineTexts) {
  TextCanvas c(300, 200);
  TextObject spaced, plain;
  spaced.Add({{10, 50}}, "abc");
  plain.Add({{10, 50}}, "A B C");
  IMGTEXT t = Record(3000);
  IMGTEXT s = t;
  s.Flags = 0x18;
  POLYDATAEX* a = spaced.Data();
  POLYDATAEX* b = plain.Data();
  ASSERT_EQ(GetMetTextBorder(&c.metric, a, &s, 1.0f), 1);
  ASSERT_EQ(GetMetTextBorder(&c.metric, b, &t, 1.0f), 1);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(a->Points[i].X, b->Points[i].X);
    EXPECT_EQ(a->Points[i].Y, b->Points[i].Y);
  }
  // Two lines (CR LF counted once): the second lies one interval lower.
  c.Clear(0xFFFFFF);
  TextObject two;
  two.Add({{10, 40}}, "Top\r\nLow");
  ASSERT_EQ(MetText(&c.metric, two.Data(), &t, 1.0f), 1);
  RECT ink;
  ASSERT_TRUE(c.Ink(&ink));
  c.Clear(0xFFFFFF);
  TextObject one;
  one.Add({{10, 40}}, "Top");
  MetText(&c.metric, one.Data(), &t, 1.0f);
  RECT ink1;
  ASSERT_TRUE(c.Ink(&ink1));
  const int h = ink1.bottom - ink1.top;
  EXPECT_GT(ink.bottom - ink1.bottom, h / 2);
  EXPECT_LT(ink.bottom - ink1.bottom, 3 * h);
}

TEST(TextDrawing, DeviceTextInAreasOnlyTypeNeedsABox) {
  TextCanvas c(200, 100);
  c.metric.SetVisualType(9);
  c.Clear(0xFFFFFF);
  TextObject o;
  o.Add({{10, 50}}, "Area");
  IMGTEXT t = Record(30000);  // height ignored by deviceText: prepared
  t.Height = 20000;
  EXPECT_EQ(deviceText(&c.metric, o.Data(), &t, 1.0f), 0);
  EXPECT_EQ(c.Count(0xFFFFFF), 200u * 100u);
  t.BkgndColor = 0x00FF00;
  EXPECT_EQ(deviceText(&c.metric, o.Data(), &t, 1.0f), 1);
  EXPECT_LT(c.Count(0xFFFFFF), 200u * 100u);
}

// Texts are measured at 1000 pixels and scaled to their height on devices
// of 300 pixels an inch and more, and at their height on the screen.
TEST(TextDrawing, ExtentsOnFineDevicesAreMeasuredAtAThousandPixels) {
  const std::u16string line(40, u'l');  // the same rounding in every advance
  const int font = AllocateFont("DejaVu Sans", 204, 0);
  constexpr int kPixels = 20;
  IMGTEXT t = Record(4000);
  t.Height = 0;
  for (uint32_t h = 1000; h < 200000 && !t.Height; h += 10)
    if (std::floor(GetFontHeight(font, static_cast<int>(h)) / 1000.0 + 0.5) == kPixels) t.Height = h;
  ASSERT_NE(t.Height, 0u);
  // The extents the face gives at the drawing height and at 1000 pixels.
  auto extent = [&](int height) {
    HDC ic = CreateDisplayIC();
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = 400;
    lf.lfCharSet = 204;
    const char16_t face[] = u"DejaVu Sans";
    std::memcpy(lf.lfFaceName, face, sizeof face);
    HFONT f = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(ic, f);
    SIZE sz{};
    GetTextExtentPoint32W(ic, line.data(), static_cast<int>(line.size()), &sz);
    SelectObject(ic, old);
    DeleteObject(f);
    DeleteDC(ic);
    return double(sz.cx);
  };
  const double natural = extent(kPixels), fine = extent(1000) * kPixels / 1000;
  ASSERT_GT(std::fabs(natural - fine), 3.0);  // the string shows the difference
  const std::string text(line.begin(), line.end());  // ASCII
  auto frameLength = [&](TPaintMetric& m) {
    TextObject o;
    o.Add({{20, 100}, {600, 100}}, text, 20);
    POLYDATAEX* d = o.Data();
    EXPECT_EQ(DeviceText(&m, d, &t, 1.0f, 4), 1);
    return std::hypot(double(d->Points[1].X - d->Points[0].X), double(d->Points[1].Y - d->Points[0].Y));
  };
  HDC page = CreatePrinterDC(700, 200, 600);
  TPaintMetric printer;
  printer.SetHDCMap(page, 0, 0);
  EXPECT_NEAR(frameLength(printer), fine, 1.0);
  printer.RestoreHDCMap();
  DeleteDC(page);
  TextCanvas screen(700, 200);
  EXPECT_NEAR(frameLength(screen.metric), natural, 1.0);
}

TEST(TextDrawing, TablesReachTheTextPrimitives) {
  for (const SignTable* table : {&MainFunc, &SkeletFunc, &TestTable, &FillFunc, &FillFuncPS, &GlassFunc, &ContourFunc})
    for (int n : {142, 150, 151, 152}) EXPECT_NE((*table)[n], (*table)[139]) << n;
  TextCanvas c(200, 100);
  c.Clear(0xFFFFFF);
  TextObject o;
  o.Add({{10, 50}}, "Table");
  IMGTRUETEXT t{};
  t.Text = Record(3000);
  t.Text.FontIndex = 0;
  std::memcpy(t.FontName, "DejaVu Sans", 12);
  EXPECT_EQ(CallSign(MainFunc, 152, &c.metric, o.Data(), reinterpret_cast<const char*>(&t), sizeof t, 1.0f), 1);
  EXPECT_LT(c.Count(0xFFFFFF), 200u * 100u);
  // A record shorter than its function reads is not drawn.
  EXPECT_EQ(CallSign(MainFunc, 152, &c.metric, o.Data(), reinterpret_cast<const char*>(&t), 40, 1.0f), 0);
}

// ---- Records that cannot be trusted -------------------------------------------

TEST(TextBadInput, DrawnWithinTheirBounds) {
  TextCanvas c(300, 300);
  IMGTEXT t = Record(3000);
  {
    // No terminator inside the record: the text is cut at its length.
    std::vector<char> rec = {5, 'a', 'b', 'c', 'd', 'e', 'f'};
    rec.push_back('X');  // past the record: never read as text
    char* texts[1] = {rec.data() + 1};
    DRAWPOINT p[5] = {{10, 50}};
    int32_t n = 1;
    POLYDATAEX d{};
    d.Points = p, d.PolyCounts = &n, d.Texts = texts, d.Count = 1, d.IsMetric = 1;
    EXPECT_EQ(MetText(&c.metric, &d, &t, 1.0f), 1);
    EXPECT_EQ(GetMetTextBorder(&c.metric, &d, &t, 1.0f), 1);
  }
  {
    // The text fills its record (length byte, three letters, the zero):
    // there is no alignment byte, and the one past the record is not read
    // (the vector ends there).
    std::vector<char> rec = {3, 'a', 'b', 'c', 0};
    char* texts[1] = {rec.data() + 1};
    DRAWPOINT p{10, 50};
    int32_t n = 1;
    POLYDATAEX d{};
    d.Points = &p, d.PolyCounts = &n, d.Texts = texts, d.Count = 1, d.IsMetric = 1;
    EXPECT_EQ(MetText(&c.metric, &d, &t, 1.0f), 1);
  }
  // Long lines, CR/LF storms, heights 0 and 2^31 - 1.
  std::string longLine(4000, 'w');
  std::string storm;
  for (int i = 0; i < 3000; ++i) storm += i % 3 ? "\r\n" : "\n\r";
  for (const std::string* s : {&longLine, &storm}) {
    std::vector<char> rec(s->begin(), s->end());
    rec.push_back(0);
    char* texts[1] = {rec.data()};
    DRAWPOINT p[2] = {{10, 50}, {200, 60}};
    int32_t n = 2;
    POLYDATAEX d{};
    d.Points = p, d.PolyCounts = &n, d.Texts = texts, d.Count = 1;
    for (uint32_t h : {0u, 2147483647u, 3000u}) {
      IMGTEXT r = Record(h);
      MetText(&c.metric, &d, &r, 1.0f);
      TestMetText(&c.metric, &d, &r, 1.0f);
    }
  }
  {
    // Invalid UTF-16: lone surrogates and a high one at the record's end.
    const char16_t w[] = {0xDC00, u'a', 0xD800, u'b', 0xD800, 0};
    std::vector<char> rec(1 + sizeof w);
    rec[0] = static_cast<char>(sizeof w - 2);
    std::memcpy(rec.data() + 1, w, sizeof w);
    char* texts[1] = {rec.data() + 1};
    DRAWPOINT p{10, 50};
    int32_t n = 1;
    POLYDATAEX d{};
    d.Points = &p, d.PolyCounts = &n, d.Texts = texts, d.Count = 1, d.IsMetric = 1, d.Flags = POLYDATA_UNICODE;
    EXPECT_EQ(MetText(&c.metric, &d, &t, 1.0f), 1);
  }
  {
    // A face name without a zero byte.
    IMGTRUETEXT tt{};
    tt.Text = Record(3000);
    std::memset(tt.FontName, 'Q', sizeof tt.FontName);
    TextObject o;
    o.Add({{10, 50}}, "Face");
    MetTrueText(&c.metric, o.Data(), &tt, 1.0f);
    IMGTRUETYPE sign{};
    sign.Text = Record(3000);
    std::memset(sign.FontName, 'Q', sizeof sign.FontName);
    sign.Code = 'A';
    MetTrueType(&c.metric, o.Data(), &sign, 1.0f);
    sign.Code = 300;
    EXPECT_EQ(MetTrueType(&c.metric, o.Data(), &sign, 1.0f), 0);
  }
}

}  // namespace
}  // namespace kst
