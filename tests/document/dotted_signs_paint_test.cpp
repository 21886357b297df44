// Line signs of the dotted, shifted and double-line functions painted by a
// document into a DIB: the dotted line (129) shows its dashes and gaps in
// the sign's colour, the dotted line moved sideways (148) and another sign
// moved sideways (159) lie beside the object's points by the record's
// shift, and the double line (131) draws its wide and narrow lines on the
// object's axis.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/map_writer.h"
#include "common/paint_picture.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "document/kst_kestrum.h"
#include "foundation/kst_messages.h"
#include "platform/kst_gdi.h"
#include "platform/kst_text.h"
#include "platform/kst_time.h"

namespace kst::test {
namespace {

constexpr COLORREF kBack = 0xCECECE;
constexpr COLORREF kDotColour = 0x2080C0, kOuter = 0x603010, kInner = 0x10E0F0;
// Micrometres of the records; the view draws them 250 to a pixel.
constexpr uint32_t kThick = 1000, kDash = 4000, kBlank = 2000;
constexpr int kDashPixels = 16, kBlankPixels = 8, kShiftPixels = 16;

// One line kind with the sign given, behind the paint classifier's kinds.
RscFileLayout SignClassifier(uint16_t function, std::vector<uint32_t> params) {
  RscFileLayout rsc = PaintClassifier();
  RscKindLayout kind = KindLayout(80400, "SIGN", "Sign line", 0, 1);
  kind.function = function;
  kind.params = std::move(params);
  rsc.kinds.push_back(kind);
  return rsc;
}
constexpr uint16_t kSignKind = kPaintBlueLine + 1;

// Runs of one colour along plane row X from Y = from to Y = to: the
// lengths of the stretches in `colour` and of those between them.
struct Runs {
  std::vector<int> on, off;
};
Runs RunsAlong(const Canvas& c, int x, int from, int to, COLORREF colour) {
  Runs r;
  bool inside = false;
  int length = 0;
  for (int y = from; y <= to; ++y) {
    const bool lit = c.Plane(x, y) == colour;
    if (y > from && lit != inside) {
      (inside ? r.on : r.off).push_back(length);
      length = 0;
    }
    inside = lit;
    ++length;
  }
  (inside ? r.on : r.off).push_back(length);
  return r;
}

// Plane rows X at column Y whose pixel has the colour.
std::vector<int> RowsOf(const Canvas& c, int y, COLORREF colour) {
  std::vector<int> rows;
  for (int x = 1; x < c.height; ++x)
    if (c.Plane(x, y) == colour) rows.push_back(x);
  return rows;
}

class DottedSignsPaint : public ::testing::Test {
 protected:
  void SetUp() override { messages_ = ReadyPaintTest(); }
  void TearDown() override {
    doc_.reset();
    SetTickSource(nullptr);
    SetMessageEnable(messages_);
  }

  // Paints a map of one line of the sign kind along plane X = 50 from
  // Y = 5 to Y = 95 (travelling east) into the canvas.
  void PaintLine(const RscFileLayout& rsc, Canvas& canvas, std::vector<int32_t> points = {50, 5, 50, 95}) {
    doc_.reset();
    const std::string name = WritePaintMap(dir_.path(), {PaintObject(0, kSignKind, std::move(points))}, 100, 100, rsc);
    doc_ = std::make_unique<TKestrum>();
    int32_t error = 0;
    ASSERT_EQ(doc_->OpenData(Utf8ToUtf16(name).c_str(), 0, &error, nullptr, 0), 1) << error;
    ReadyMetrePixelView(doc_->GetPaintControl(), 100, 100);
    RECT rect{0, 0, 100, 100};
    ASSERT_EQ(doc_->Paint(canvas.dc, 0, rect), 1);
  }

  ScratchDir dir_{"dotted_signs_paint"};
  int messages_ = 0;
  std::unique_ptr<TKestrum> doc_;
};

// Dashes of the record's length in its colour, gaps of the back colour
// between them, along the whole line: not one solid stroke.
void ExpectDashes(const Canvas& c, int x) {
  const Runs r = RunsAlong(c, x, 5, 95, kDotColour);
  ASSERT_GE(r.on.size(), 3u) << "dashes along the line";
  // The last dash may be cut by the line's end; every other one is whole.
  for (size_t i = 0; i + 1 < r.on.size(); ++i) EXPECT_NEAR(r.on[i], kDashPixels, 2) << "dash " << i;
  // Stretches between dashes (not the ends) are the record's gap.
  const bool startsOn = c.Plane(x, 5) == kDotColour;
  for (size_t i = startsOn ? 0 : 1; i < r.off.size(); ++i) {
    if (i + 1 == r.off.size() && c.Plane(x, 95) != kDotColour) break;  // after the last dash
    EXPECT_NEAR(r.off[i], kBlankPixels, 2) << "gap " << i;
  }
  // A gap shows the background, not another colour of the sign.
  for (int y = 5; y <= 95; ++y) {
    const COLORREF p = c.Plane(x, y);
    EXPECT_TRUE(p == kDotColour || p == kBack) << "Y " << y << " 0x" << std::hex << p;
  }
}

TEST_F(DottedSignsPaint, DottedLineShowsItsDashesAndGapsInItsColour) {
  Canvas c(100, 100);
  PaintLine(SignClassifier(129, {kDotColour, kThick, kDash, kBlank}), c);
  ExpectDashes(c, 50);
  // The dashes have the record's thickness (4 pixels) about the axis.
  const std::vector<int> rows = RowsOf(c, 10, kDotColour);
  ASSERT_FALSE(rows.empty());
  EXPECT_LE(rows.back() - rows.front() + 1, 5);
  EXPECT_GE(rows.front(), 47);
  EXPECT_LE(rows.back(), 53);
  SaveCanvas(c.dc, "dotted_sign_129.png");
}

// A sign moved sideways lies the record's shift beside the object's points,
// for a line drawn east (right of travel is south: smaller X) and west.
TEST_F(DottedSignsPaint, ShiftedSignsLieBesideTheObjectByTheRecordsShift) {
  const int32_t shift = kShiftPixels * 250;
  struct Case {
    const char* what;
    uint16_t function;
    std::vector<uint32_t> params;
    COLORREF colour;
    bool dotted;
  } cases[] = {
      {"dotted line moved right (148)", 148, {kDotColour, kThick, kDash, kBlank, uint32_t(shift)}, kDotColour, true},
      {"dotted line moved left (148)", 148, {kDotColour, kThick, kDash, kBlank, uint32_t(-shift)}, kDotColour, true},
      // 159: its own length, the shift, the element's head (length 12,
      // function 128) and the solid line's colour and thickness.
      {"solid line moved right (159)", 159, {20, uint32_t(shift), 12u | 128u << 16, kInner, kThick}, kInner, false},
      {"solid line moved left (159)", 159, {20, uint32_t(-shift), 12u | 128u << 16, kInner, kThick}, kInner, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const int side = int32_t(k.params[k.function == 148 ? 4 : 1]) > 0 ? -1 : 1;  // right of east is south
    for (bool east : {true, false}) {
      SCOPED_TRACE(east ? "drawn east" : "drawn west");
      Canvas c(100, 100);
      PaintLine(SignClassifier(k.function, k.params), c, east ? std::vector<int32_t>{50, 5, 50, 95}
                                                                : std::vector<int32_t>{50, 95, 50, 5});
      if (::testing::Test::HasFatalFailure()) return;
      const int expected = 50 + (east ? side : -side) * kShiftPixels;
      // Find a column the sign covers (a dash of a dotted line).
      int column = -1;
      for (int y = 10; y <= 90 && column < 0; ++y)
        if (!RowsOf(c, y, k.colour).empty()) column = y;
      ASSERT_GE(column, 0) << "the sign is drawn";
      const std::vector<int> rows = RowsOf(c, column, k.colour);
      const double middle = (rows.front() + rows.back()) / 2.0;
      EXPECT_NEAR(middle, expected, 1.5) << "rows " << rows.front() << ".." << rows.back();
      EXPECT_LE(rows.back() - rows.front() + 1, 5) << "one line of the record's thickness";
      // Nothing of the sign on the object's own points.
      for (int y = 5; y <= 95; ++y) EXPECT_EQ(c.Plane(50, y), kBack) << "Y " << y;
      if (k.dotted) {
        ExpectDashes(c, expected);
      } else {
        for (int y = 10; y <= 90; ++y) EXPECT_EQ(c.Plane(expected, y), k.colour) << "solid at Y " << y;
      }
      if (k.function == 148 && east && side < 0) SaveCanvas(c.dc, "dotted_sign_148.png");
      if (k.function == 159 && east && side < 0) SaveCanvas(c.dc, "dotted_sign_159.png");
    }
  }
}

// A gradient vector sign (199) whose record does not open with its own
// length of 32 holds no sign to read: the object's points are drawn as a
// one-pixel red line instead, on its own and as an element of a list (147).
TEST_F(DottedSignsPaint, GradientSignOfAnotherRecordDrawsTheObjectAsARedLine) {
  constexpr COLORREF kRed = 0x0000FF;
  const std::vector<uint32_t> gradient = {31, 0, 0, 0, 0, 0, 0, 0};
  std::vector<uint32_t> list = {0x7FFF7FFE, 12 + 36, 1, 36u | 199u << 16};
  list.insert(list.end(), gradient.begin(), gradient.end());
  const struct {
    const char* what;
    uint16_t function;
    std::vector<uint32_t> params;
  } cases[] = {{"gradient sign (199)", 199, gradient}, {"gradient element of a list (147)", 147, list}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    Canvas c(100, 100);
    PaintLine(SignClassifier(k.function, k.params), c);
    if (::testing::Test::HasFatalFailure()) return;
    int onAxis = 0;
    for (int y = 6; y <= 94; ++y) onAxis += RowsOf(c, y, kRed) == std::vector<int>{50};
    EXPECT_EQ(onAxis, 89) << "columns holding just the axis in red";
    for (int y : {2, 98}) EXPECT_TRUE(RowsOf(c, y, kRed).empty()) << "Y " << y;
  }
}

TEST_F(DottedSignsPaint, DoubleLineDrawsTheNarrowLineOverTheWideOneOnTheAxis) {
  Canvas c(100, 100);
  // First the wide line (12 pixels), then the narrow one (4 pixels).
  PaintLine(SignClassifier(131, {kOuter, 3000, kInner, kThick}), c);
  for (int y : {10, 50, 90}) {
    SCOPED_TRACE(y);
    const std::vector<int> inner = RowsOf(c, y, kInner), outer = RowsOf(c, y, kOuter);
    ASSERT_FALSE(inner.empty());
    ASSERT_FALSE(outer.empty());
    EXPECT_NEAR((inner.front() + inner.back()) / 2.0, 50, 1.5);
    EXPECT_NEAR((outer.front() + outer.back()) / 2.0, 50, 1.5);
    EXPECT_NEAR(inner.back() - inner.front() + 1, 4, 1);
    EXPECT_NEAR(outer.back() - outer.front() + 1, 12, 1);
    // The wide line shows on both sides of the narrow one.
    EXPECT_LT(outer.front(), inner.front());
    EXPECT_GT(outer.back(), inner.back());
    EXPECT_EQ(c.Plane(50, y), kInner);
    EXPECT_EQ(c.Plane(outer.front() - 1, y), kBack);
    EXPECT_EQ(c.Plane(outer.back() + 1, y), kBack);
  }
  SaveCanvas(c.dc, "dotted_sign_131.png");
}

}  // namespace
}  // namespace kst::test
