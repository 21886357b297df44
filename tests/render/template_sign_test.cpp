// Templates: texts before lines whatever the order of the parts, the
// default line style, the pull towards the first point at larger scales,
// the horizontal flag, hit tests and records whose counts and lengths run
// past their own length.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/kst_font_table.h"
#include "mark_canvas.h"
#include "render/kst_line_signs.h"
#include "render/kst_paint_metric.h"
#include "render/kst_sign_tables.h"
#include "render/kst_template_sign.h"

namespace kst {
namespace {

using marktest::Canvas;

// A template record: head, then elements of (length, number, parameters).
struct Template {
  // Starts as a zeroed head, so the first element lands at offset sizeof(IMGTEMPLATE) and the head
  // fields that Record does not set stay 0.
  std::vector<char> bytes = std::vector<char>(sizeof(IMGTEMPLATE), 0);
  int32_t count = 0;
  // The stored length counts its own four bytes of length and number as well as the parameters, so
  // adding it to an element's start gives the next element. Elements are packed without padding,
  // hence memcpy rather than typed writes. T must be trivially copyable.
  template <class T>
  void Add(uint16_t number, const T& parameters) {
    const uint16_t length = static_cast<uint16_t>(4 + sizeof(T));
    const size_t at = bytes.size();
    bytes.resize(at + length);
    std::memcpy(bytes.data() + at, &length, 2);
    std::memcpy(bytes.data() + at + 2, &number, 2);
    std::memcpy(bytes.data() + at + 4, &parameters, sizeof(T));
    ++count;
  }
  // Stamps the total length, flag and count into the head, so call it after the last Add. The
  // pointer dies with the next Add, which may reallocate, and a later call without an argument
  // clears the flag again.
  const char* Record(int32_t horizontal = 0) {
    const uint32_t total = static_cast<uint32_t>(bytes.size());
    std::memcpy(bytes.data(), &total, 4);
    std::memcpy(bytes.data() + 60, &horizontal, 4);
    std::memcpy(bytes.data() + 64, &count, 4);
    return bytes.data();
  }
};

// The parts lie end to end in one point array, and counts tells where each one stops. Data() hands
// out pointers into the object itself, so it must outlive their use.
struct Object {
  std::vector<DRAWPOINT> points;
  std::vector<int32_t> counts;
  std::vector<std::vector<char>> storage;
  std::vector<char*> texts;
  POLYDATAEX data{};
  void Add(std::vector<DRAWPOINT> pts, const char* text) {
    points.insert(points.end(), pts.begin(), pts.end());
    counts.push_back(static_cast<int32_t>(pts.size()));
    std::vector<char> s;
    if (text) {
      // The length byte leaves out the terminating zero: "WWWWWW" is stored as 6, six letters, 0.
      s.push_back(static_cast<char>(std::strlen(text)));
      s.insert(s.end(), text, text + std::strlen(text) + 1);
    }
    storage.push_back(std::move(s));
  }
  // Every pointer is set afresh on each call, because an Add in between may have moved the
  // vectors. This also restores Texts after a test has nulled it.
  POLYDATAEX* Data() {
    texts.clear();
    // The text pointer skips the length byte, which stays readable just before it. A part without
    // text gets a null entry.
    for (auto& s : storage) texts.push_back(s.empty() ? nullptr : s.data() + 1);
    data.Points = points.data();
    data.PolyCounts = counts.data();
    data.Texts = texts.data();
    data.Count = static_cast<int32_t>(counts.size());
    data.IsMetric = 1;
    return &data;
  }
};

IMGTEXT TextStyle() {
  IMGTEXT t{};
  t.Color = 0xFF0000;
  t.BkgndColor = t.ShadeColor = 0xFFFFFFFFu;
  t.Height = 8000;
  t.Weight = 700;
  t.FontIndex = static_cast<uint16_t>(AllocateFont("DejaVu Sans", 204, 0));
  return t;
}

// The white ground lets the tests take any pixel other than 0xFFFFFF as drawn.
struct Picture : Canvas {
  Picture() : Canvas(240, 120) {
    metric.InitHDC(metric.Dib().CreateDibDC());
    Clear(0xFFFFFF);
  }
};

// The line alone drawn by MetLine on the given points.
std::vector<uint32_t> LineAlone(DRAWPOINT a, DRAWPOINT b, IMGLINE line, float scale) {
  Picture p;
  DRAWPOINT pts[2] = {a, b};
  int32_t n = 2;
  POLYDATAEX d{};
  d.Points = pts, d.PolyCounts = &n, d.Count = 1;
  MetLine(&p.metric, &d, &line, scale);
  return p.Copy();
}

TEST(Templates, TextsFirstThenLinesWhateverTheOrder) {
  Template t;
  const IMGTEXT text = TextStyle();
  const IMGLINE line{0x00AA00, 600};
  // Both the elements and the parts below are given line first, so drawing in the given order
  // would put the red text over the green line and fail the pixel comparison.
  t.Add(128, line);
  t.Add(142, text);
  Object o;
  o.Add({{20, 60}, {220, 60}}, nullptr);  // the leader first, across the text
  o.Add({{20, 66}, {220, 66}}, "WWWWWW");
  Picture p;
  ASSERT_EQ(MetTemplate(&p.metric, o.Data(), t.Record(), 1.0f), 1);
  const std::vector<uint32_t> alone = LineAlone({20, 60}, {220, 60}, line, 1.0f);
  const std::vector<uint32_t> drawn = p.Copy();
  // These counts keep the test from passing on an empty picture: the loop alone would accept a
  // line or a text that was never drawn.
  size_t lineCovers = 0, textElsewhere = 0;
  for (size_t i = 0; i < alone.size(); ++i) {
    if (alone[i] != 0xFFFFFFu) {
      ++lineCovers;
      EXPECT_EQ(drawn[i], alone[i]) << i;  // the line lies over the text
    } else if (drawn[i] != 0xFFFFFFu) {
      ++textElsewhere;
    }
  }
  EXPECT_GT(lineCovers, 100u);
  EXPECT_GT(textElsewhere, 100u);
}

TEST(Templates, DefaultLineIsBlackAtOneSixteenthOfTheTextHeight) {
  Template t;
  IMGTEXT text = TextStyle();
  text.Height = 16000;  // line: 1000 micrometres
  t.Add(142, text);
  Object o;
  // With no text on the part only the line is drawn, so the whole picture can be compared. The
  // template has no line element, which brings in the default: 16000 / 16 = 1000, colour 0.
  o.Add({{20, 30}, {200, 90}}, nullptr);
  Picture p;
  MetTemplate(&p.metric, o.Data(), t.Record(), 1.0f);
  EXPECT_EQ(p.Copy(), LineAlone({20, 30}, {200, 90}, IMGLINE{0, 1000}, 1.0f));
}

TEST(Templates, PulledTowardsTheFirstPointAtScaleTwo) {
  Template t;
  const IMGLINE line{0x0000FF, 250};
  t.Add(128, line);
  Object o;
  // The first point stays put and the offset (90, 60) is divided by 1.5, giving (60, 40) to add to
  // (10, 10).
  o.Add({{10, 10}, {100, 70}}, nullptr);
  Picture p;
  MetTemplate(&p.metric, o.Data(), t.Record(), 2.0f);
  // Compression 2 - 1/2 = 1.5: (100, 70) -> (70, 50); the line at scale 1.
  EXPECT_EQ(p.Copy(), LineAlone({10, 10}, {70, 50}, line, 1.0f));
}

TEST(Templates, HorizontalFlagLaysLeadersOnTheirMeanRow) {
  Template t;
  const IMGLINE line{0x0000FF, 250};
  t.Add(128, line);
  Object o;
  // The mean row is (20 + 60) / 2 = 40; the columns 10 and 100 are kept.
  o.Add({{10, 20}, {100, 60}}, nullptr);
  Picture p;
  MetTemplate(&p.metric, o.Data(), t.Record(1), 1.0f);
  EXPECT_EQ(p.Copy(), LineAlone({10, 40}, {100, 40}, line, 1.0f));
}

TEST(Templates, HitTestAndTableEntries) {
  EXPECT_EQ(MainFunc[150], MetTemplate);
  EXPECT_EQ(SkeletFunc[150], MetTemplate);
  EXPECT_EQ(TestTable[150], TestMetMixed);
  EXPECT_EQ(FillFunc[150], pmetTemplate);
  Template t;
  t.Add(128, IMGLINE{0, 250});
  Object o;
  o.Add({{-10, 0}, {10, 0}}, nullptr);
  TPaintMetric m;
  m.SetTestSize(2, 2);
  const char* rec = t.Record();
  EXPECT_EQ(CallSign(TestTable, 150, &m, o.Data(), rec, t.bytes.size(), 1.0f), 1);
  Object far;
  far.Add({{-10, 40}, {10, 40}}, nullptr);
  EXPECT_EQ(CallSign(TestTable, 150, &m, far.Data(), rec, t.bytes.size(), 1.0f), 0);
  // Scale below 0.1 and data without texts draw nothing.
  Picture p;
  EXPECT_EQ(MetTemplate(&p.metric, o.Data(), rec, 0.05f), 0);
  POLYDATAEX* d = o.Data();
  // Changes the object's own data, so it holds only until the next Data() call.
  d->Texts = nullptr;
  EXPECT_EQ(MetTemplate(&p.metric, d, rec, 1.0f), 0);
}

TEST(Templates, ElementWalkStaysInsideTheRecord) {
  Object o;
  // Three kinds of part: a leader, a single point, and a text for which the template has no text
  // element.
  o.Add({{10, 10}, {100, 70}}, nullptr);
  o.Add({{30, 30}}, nullptr);
  o.Add({{20, 60}, {200, 60}}, "Text");
  Picture p;
  // An element whose length runs past the record, a huge count.
  Template t;
  t.Add(128, IMGLINE{0, 250});
  // Record() was not called on this template, so the head is still zero and the test writes the
  // length and count itself.
  std::vector<char> bytes = t.bytes;
  const uint16_t longer = 400;
  std::memcpy(bytes.data() + sizeof(IMGTEMPLATE), &longer, 2);
  const uint32_t total = static_cast<uint32_t>(bytes.size());
  // Only one element is stored, so the walk has to stop at the record's length, not at the count.
  // The call still returns 1.
  const int32_t many = 1 << 30;
  std::memcpy(bytes.data(), &total, 4);
  std::memcpy(bytes.data() + 64, &many, 4);
  EXPECT_EQ(CallSign(MainFunc, 150, &p.metric, o.Data(), bytes.data(), bytes.size(), 1.0f), 1);
  // Zero-length elements end the walk.
  const uint16_t zero = 0;
  // A zero length would never move the walk forward, and with this count it would repeat the same
  // element about a billion times.
  std::memcpy(bytes.data() + sizeof(IMGTEMPLATE), &zero, 2);
  EXPECT_EQ(CallSign(MainFunc, 150, &p.metric, o.Data(), bytes.data(), bytes.size(), 1.0f), 1);
  // A record whose own length exceeds what is stored is not drawn.
  const uint32_t past = total + 100;
  std::memcpy(bytes.data(), &past, 4);
  EXPECT_EQ(CallSign(MainFunc, 150, &p.metric, o.Data(), bytes.data(), bytes.size(), 1.0f), 0);
  // Twenty bytes end before the flag at 60 and the count at 64, so not even the head is complete.
  EXPECT_EQ(CallSign(MainFunc, 150, &p.metric, o.Data(), bytes.data(), 20, 1.0f), 0);
}

}  // namespace
}  // namespace kst
