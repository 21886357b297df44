// The coordinate grid painted with a document: the thinned step found in
// the picture, the line limit, node crosses, and the grid under or over the
// map; and the relief shading applied to the painted picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "common/map_writer.h"
#include "common/paint_picture.h"
#include "common/test_paths.h"
#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "document/kst_paintview.h"
#include "foundation/kst_messages.h"
#include "kstmap.h"
#include "platform/kst_text.h"
#include "render/kst_dib_memory.h"

namespace kst::test {
namespace {

constexpr COLORREF kGrid = 0x0000FF;  // red
constexpr COLORREF kBack = 0xFFFFFF;

class Grid : public ::testing::Test {
 protected:
  void SetUp() override { messages_ = ReadyPaintTest(); }
  void TearDown() override {
    if (handle_) mapCloseData(handle_);
    SetMessageEnable(messages_);
  }
  // A map of the objects over plane 0..100, the view `metres` a pixel.
  void Open(const std::vector<SheetObjectLayout>& objects, double metres = 1.0) {
    handle_ = mapOpenDataUn(Utf8ToUtf16(WritePaintMap(dir_.path(), objects, 100, 100)).c_str(), 0);
    ASSERT_NE(handle_, 0);
    doc_ = Doc(handle_);
    TPaintControl& paint = doc_->GetPaintControl();
    ReadyMetrePixelView(paint, 100, 100);
    if (metres != 1.0) {
      DFRAME region{0, 0, 100 * metres, 100 * metres};
      paint.InitRegion(&region, 3000 * metres);
    }
    doc_->SetBackColor(kBack);
  }
  void SetGrid(double step, int kind, int under, int size = 2500) {
    GRIDPARMEX parm;
    parm.Step = step;
    parm.Kind = kind;
    parm.Color = int32_t(kGrid);
    parm.Under = under;
    parm.Size = size;
    SetGridParm(*doc_, parm);
    SetGridActive(*doc_, under ? -1 : 1);
  }
  void Paint(Canvas& c) {
    c.Fill(kBack);
    RECT rect{0, 0, c.width, c.height};
    ASSERT_EQ(doc_->Paint(c.dc, 0, rect), 1);
  }
  static std::vector<int> Rows(const Canvas& c, int column) {
    std::vector<int> rows;
    for (int y = 0; y < c.height; ++y)
      if (c.At(column, y) == kGrid) rows.push_back(y);
    return rows;
  }

  ScratchDir dir_{"grid"};
  int messages_ = 0;
  HMAP handle_ = 0;
  TKestrum* doc_ = nullptr;
};

TEST_F(Grid, FineStepIsThinnedToTwelvePixels) {
  Open({}, 2.0);
  SetGrid(1.0, 1, 0);
  Canvas c(100, 100);
  Paint(c);
  // 100 steps are 50 pixels: the step becomes 24 m, 12 pixels.
  EXPECT_DOUBLE_EQ(mapGetGridStep(handle_), 24.0);
  const std::vector<int> rows = Rows(c, 37);
  ASSERT_GE(rows.size(), 7u);
  for (size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i] - rows[i - 1], 12) << i;
  // Plane X = 48 m lies at row 100 - 24.
  EXPECT_NE(std::find(rows.begin(), rows.end(), 76), rows.end());
  // Columns too.
  int columns = 0;
  for (int x = 0; x < 100; ++x) columns += c.At(x, 5) == kGrid;
  EXPECT_GE(columns, 8);
}

TEST_F(Grid, TooManyLinesDrawNothingAndBadStepsAreReplaced) {
  Open({});
  TPaintControl& paint = doc_->GetPaintControl();
  ASSERT_TRUE(paint.Dib().CreateDib32(100, 100, 4));
  HDC dib = paint.Dib().CreateDibDC();
  ASSERT_NE(dib, (HDC)0);
  RECT small{0, 0, 100, 100};
  paint.SetDrawPlace(small);
  for (int kind : {1, 2, 3}) {
    paint.ClearDibRect(kBack);
    // 8 m is 800 pixels for 100 steps, so no thinning: 20,000 pixels tall
    // are 2,500 lines.
    SetGrid(8.0, kind, 0);
    doc_->PaintGrid(dib, RECT{0, 0, 100, 20000}, 0, paint);
    int lit = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x)
        lit += (*reinterpret_cast<uint32_t*>(paint.Dib().TopRow() + 4 * x - y * paint.Dib().RowBytes()) &
                0xFFFFFF) != 0xFFFFFF;
    EXPECT_EQ(lit, 0) << "kind " << kind;
    // The same grid over the 100 pixels is drawn.
    doc_->PaintGrid(dib, small, 0, paint);
    lit = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x)
        lit += (*reinterpret_cast<uint32_t*>(paint.Dib().TopRow() + 4 * x - y * paint.Dib().RowBytes()) &
                0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(lit, 0) << "kind " << kind;
  }
  // Steps that are no length become 1000 m; a huge step draws its one line
  // pair without writing outside the picture.
  for (double step : {0.0, -5.0, std::nan(""), 1e300}) {
    SetGrid(step, 1, 0);
    doc_->PaintGrid(dib, small, 0, paint);
    if (!(step > 0) || std::isnan(step)) {
      EXPECT_EQ(doc_->GetGridParm().Step, 1000.0);
    }
  }
}

TEST_F(Grid, NodeCrossesOfTheirSize) {
  Open({});
  for (auto [size, pixels] : {std::pair{700, 3}, std::pair{2500, 10}}) {
    GRIDPARMEX parm;
    parm.Step = 1000;
    parm.Kind = 3;
    parm.Color = int32_t(kGrid);
    parm.Size = size;
    parm.OriginX = 50, parm.OriginY = 50;
    SetGridParm(*doc_, parm);
    SetGridActive(*doc_, 1);
    Canvas c(100, 100);
    Paint(c);
    // The node at plane (50, 50), row 50 and column 50: arms from x - B / 2
    // to x - B / 2 + B (the screen line lights both ends).
    int left = 100, right = -1, top = 100, bottom = -1;
    for (int x = 0; x < 100; ++x)
      if (c.At(x, 50) == kGrid) left = std::min(left, x), right = std::max(right, x);
    for (int y = 0; y < 100; ++y)
      if (c.At(50, y) == kGrid) top = std::min(top, y), bottom = std::max(bottom, y);
    EXPECT_EQ(right - left, pixels) << size;
    EXPECT_EQ(bottom - top, pixels) << size;
    EXPECT_EQ(left, 50 - pixels / 2) << size;
  }
}

TEST_F(Grid, UnderTheMapIsOverdrawnOverItIsNot) {
  Open({PaintObject(1, kPaintArea, {0, 0, 0, 100, 100, 100, 100, 0, 0, 0})});
  Canvas c(100, 100);
  SetGrid(25.0, 1, 1);
  Paint(c);
  EXPECT_TRUE(Rows(c, 37).empty());
  EXPECT_EQ(c.At(37, 37), kPaintGreen);
  SetGrid(25.0, 1, 0);
  Paint(c);
  EXPECT_FALSE(Rows(c, 37).empty());
  // Off: nothing.
  SetGridActive(*doc_, 0);
  Paint(c);
  EXPECT_TRUE(Rows(c, 37).empty());
}

// With relief shading on, the shadow buffer (all "no shade" while no
// height matrix writes it) is applied after the layers: every channel
// through row 128 of the shade table.
TEST_F(Grid, ReliefShadingIsAppliedAfterTheLayers) {
  Open({PaintObject(1, kPaintArea, {0, 0, 0, 50, 50, 50, 50, 0, 0, 0})});
  TPaintControl& paint = doc_->GetPaintControl();
  Canvas c(100, 100);
  Paint(c);
  EXPECT_EQ(c.At(80, 20), kBack);
  paint.SetMtrShadow(1);
  paint.SetMtrShadowIntensity(100);
  Paint(c);
  const uint8_t white = paint.GetShadeTable()[128][255];
  ASSERT_NE(white, 255);
  EXPECT_EQ(c.At(80, 20), COLORREF(white | white << 8 | white << 16));
  EXPECT_EQ(c.At(20, 80), COLORREF(paint.GetShadeTable()[128][255] << 8));  // the green area
  paint.SetMtrShadow(0);
  Paint(c);
  EXPECT_EQ(c.At(80, 20), kBack);
}

}  // namespace
}  // namespace kst::test
