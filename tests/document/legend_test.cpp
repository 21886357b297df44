// Legend samples of the painter: one line sign in a rectangle through the
// DIB for the screen visual types and straight onto the device for the
// others, the node markers given back, nothing without a device context.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/paint_picture.h"
#include "common/test_paths.h"
#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "foundation/kst_messages.h"
#include "kstmap.h"
#include "platform/kst_text.h"

namespace kst::test {
namespace {

class Legend : public ::testing::Test {
 protected:
  void SetUp() override {
    messages_ = ReadyPaintTest();
    handle_ = mapOpenDataUn(Utf8ToUtf16(WritePaintMap(dir_.path(), {}, 100, 100)).c_str(), 0);
    ASSERT_NE(handle_, 0);
    doc_ = Doc(handle_);
    ReadyMetrePixelView(doc_->GetPaintControl(), 100, 100);
    doc_->SetBackColor(0xFFFFFF);
  }
  void TearDown() override {
    if (handle_) mapCloseData(handle_);
    SetMessageEnable(messages_);
  }
  int Lit(const Canvas& c, const RECT& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += c.At(x, y) == COLORREF(kPaintRed);
    return n;
  }
  ScratchDir dir_{"legend"};
  int messages_ = 0;
  HMAP handle_ = 0;
  TKestrum* doc_ = nullptr;
};

TEST_F(Legend, LineSampleOnBothRoads) {
  TPaintControl& paint = doc_->GetPaintControl();
  const IMGLINE line{kPaintRed, 1000};
  for (int visual : {1, 3}) {
    // The screen road copies the DIB to the rectangle's corner; the device
    // road moves the viewport origin there.
    RECT rect{20, 30, 70, 60};
    paint.SetVisualType(visual);
    paint.SetNodeView(1);
    Canvas c(100, 100);
    c.Fill(0x808080);
    std::vector<DRAWPOINT> points = {{2, 15}, {47, 15}};
    int32_t count = 2;
    POLYDATAEX data{};
    data.Points = points.data();
    data.PolyCounts = &count;
    data.Count = 1;
    data.Height = -111111.0f;
    doc_->PaintExampleObject(c.dc, rect, 1, 128, reinterpret_cast<const char*>(&line), sizeof line, &data, paint);
    EXPECT_GT(Lit(c, rect), 20) << visual;
    EXPECT_EQ(Lit(c, RECT{0, rect.bottom + 2, 100, 100}), 0) << visual;  // below the rectangle
    EXPECT_EQ(Lit(c, RECT{0, 0, 100, rect.top - 2}), 0) << visual;        // above it
    EXPECT_EQ(Lit(c, RECT{0, 0, rect.left - 2, 100}), 0) << visual;       // left of it
    EXPECT_EQ(paint.GetNodeView(), 1) << visual;
    EXPECT_EQ(paint.GetVisualType(), visual);
    // No device context, or no points: nothing.
    c.Fill(0x808080);
    doc_->PaintExampleObject(0, rect, 1, 128, reinterpret_cast<const char*>(&line), sizeof line, &data, paint);
    data.Points = nullptr;
    doc_->PaintExampleObject(c.dc, rect, 1, 128, reinterpret_cast<const char*>(&line), sizeof line, &data, paint);
    EXPECT_EQ(Lit(c, RECT{0, 0, 100, 100}), 0) << visual;
  }
}

}  // namespace
}  // namespace kst::test
