// The document's maps burnt into a 1-bit raster: drawn colours clear the
// elements under them (set them in a negative raster), pixels nothing was
// drawn on and elements outside the area keep their values, other depths
// and areas outside the raster change nothing, and a host stops the work
// after the first written block.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/map_writer.h"
#include "common/paint_picture.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "document/kst_kestrum.h"
#include "document/rst_fixture.h"
#include "foundation/kst_messages.h"
#include "kstmap.h"
#include "platform/kst_text.h"
#include "platform/kst_window.h"
#include "raster/kst_rst.h"

namespace kst::test {
namespace {

constexpr int kSide = 200;  // raster elements across, one metre each

class MapToRst : public ::testing::Test {
 protected:
  void SetUp() override { messages_ = ReadyPaintTest(); }
  void TearDown() override {
    doc_.reset();
    SetMessageEnable(messages_);
  }
  // The green square area X, Y 10..90 and a red line at X = 50 of the
  // paint classifier, and a raster of kSide x kSide elements over X, Y
  // 0..200 holding `value` everywhere.
  void Open(int bits, int value, int negative) {
    RscFileLayout rsc = PaintClassifier();
    const auto bytes = rsc.Build();
    WriteBytes(dir_.file("paint.rsc"), std::vector<unsigned char>(bytes.begin(), bytes.end()));
    PassportLayout l;
    l.mapName = "Paint";
    l.rscName = "paint.rsc";
    l.scale = 10000;
    l.deviceCapability = 10000;
    l.sheets.push_back(SheetFilesLayout("p1"));
    const std::string name = WriteSheetMap(
        dir_.path(), "paint.sit", l,
        {{PaintObject(1, kPaintArea, {10, 10, 10, 90, 90, 90, 90, 10, 10, 10}), PaintObject(0, kPaintRedLine, {50, 5, 50, 95})}});
    doc_ = std::make_unique<TKestrum>();
    int32_t error = 0;
    ASSERT_EQ(doc_->OpenData(Utf8ToUtf16(name).c_str(), 0, &error, nullptr, 0), 1) << error;
    ASSERT_TRUE(ReadyPaintView(doc_->GetPaintControl()));
    ASSERT_EQ(doc_->GetPaintControl().Dib().CreateDib32(512, 512, 4), 1);

    RasterLayout r;
    r.width = r.height = kSide;
    r.bits = bits;
    r.element = 1;
    r.origin = DOUBLEPOINT{0, 0};
    r.value = [value](int, int) { return value; };
    raster_ = dir_.file("burn" + std::to_string(bits) + ".rsw");
    ASSERT_TRUE(WriteRaster(raster_, r));
    if (negative) {
      TRst rst;
      ASSERT_EQ(rst.Open(Utf8ToUtf16(raster_).c_str(), 0), 1);
      rst.Negative(1);
      rst.Close();
    }
    int number = 0;
    ASSERT_NE(doc_->OpenRst(Utf8ToUtf16(raster_).c_str(), 0, 0, number), nullptr);
    ASSERT_EQ(number, 1);
  }
  // Element value at plane point (x, y), read from the file.
  int Element(double x, double y) {
    RMFCHAIN* item = doc_->rstChain.Find(1);
    int v = -1;
    if (item && item->GetRst()) {
      item->GetRst()->ClearBuffer();
      item->GetRst()->GetPoint(v, int(kSide - 1 - int(x)), int(y));
    }
    return v;
  }
  ScratchDir dir_{"maptorst"};
  std::string raster_;
  int messages_ = 0;
  std::unique_ptr<TKestrum> doc_;
};

TEST_F(MapToRst, DrawnPixelsClearAndNegativeSets) {
  struct Row {
    int value, negative, drawn;
  };
  for (const Row& t : {Row{1, 0, 0}, Row{0, 1, 1}}) {
    Open(1, t.value, t.negative);
    DFRAME area{0, 0, kSide, kSide};
    EXPECT_NE(doc_->ShowMapToRst(1, area, doc_->GetPaintControl()), 0);
    EXPECT_EQ(Element(30, 30), t.drawn) << "inside the green area";
    EXPECT_EQ(Element(50, 95), t.drawn) << "the red line beyond the area";
    EXPECT_EQ(Element(5, 5), t.value) << "nothing drawn there";
    EXPECT_EQ(Element(150, 150), t.value);
    doc_.reset();
  }
}

TEST_F(MapToRst, OnlyTheAreaIsWritten) {
  Open(1, 1, 0);
  DFRAME area{0, 0, kSide, 50};  // west of Y = 50
  EXPECT_NE(doc_->ShowMapToRst(1, area, doc_->GetPaintControl()), 0);
  EXPECT_EQ(Element(30, 30), 0);
  EXPECT_EQ(Element(30, 70), 1) << "east of the area";
  EXPECT_EQ(Element(70, 60), 1);
}

int stopReplies = 0;
std::vector<intptr_t> received;
LRESULT Host(HWND, UINT message, WPARAM wparam, LPARAM) {
  if (message == 0x590) received.push_back(intptr_t(wparam));
  return message == 0x590 && stopReplies-- > 0 ? 0x590 : 0;
}

TEST_F(MapToRst, RefusalsAndStop) {
  Open(8, 7, 0);
  DFRAME all{0, 0, kSide, kSide};
  EXPECT_EQ(doc_->ShowMapToRst(1, all, doc_->GetPaintControl()), 0) << "not a 1-bit raster";
  EXPECT_EQ(Element(30, 30), 7);
  EXPECT_EQ(doc_->ShowMapToRst(2, all, doc_->GetPaintControl()), 0) << "no such raster";
  EXPECT_EQ(mapPaintToRst(0, 1, &all), 0);
  doc_.reset();

  Open(1, 1, 0);
  const HWND window = HWND(0x5900);
  RegisterWindow(window, Host);
  const HWND previous = SetNoticeWindow(window);
  received.clear();
  stopReplies = 0;
  DFRAME outside{1000, 1000, 2000, 2000};
  EXPECT_EQ(doc_->ShowMapToRst(1, outside, doc_->GetPaintControl()), 0);
  EXPECT_TRUE(received.empty()) << "no message for an area outside the raster";
  stopReplies = 1;
  EXPECT_EQ(doc_->ShowMapToRst(1, all, doc_->GetPaintControl()), 0);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0], 0);
  EXPECT_EQ(received[1], -2);
  EXPECT_EQ(Element(30, 30), 0) << "the first block stays written";
  received.clear();
  EXPECT_NE(doc_->ShowMapToRst(1, all, doc_->GetPaintControl()), 0);
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received.back(), 100);
  SetNoticeWindow(previous);
  RegisterWindow(window, nullptr);
}

}  // namespace
}  // namespace kst::test
