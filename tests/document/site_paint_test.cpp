// A document with a main map and two user maps painted into a DIB: the
// user maps below the main map, the main map, the user maps above it, each
// within its scale range and visibility.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/map_writer.h"
#include "common/paint_picture.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "document/kst_doclist.h"
#include "document/kst_site.h"
#include "foundation/kst_messages.h"
#include "kstmap.h"
#include "platform/kst_text.h"

namespace kst::test {
namespace {

constexpr uint32_t kWhitePixel = 0xFFFFFF, kGreenPixel = 0x00FF00, kRedPixel = 0xFF0000, kBluePixel = 0x0000FF;

class SitePaint : public ::testing::Test {
 protected:
  void SetUp() override { messages_ = ReadyPaintTest(); }
  void TearDown() override {
    doc_.reset();
    SetMessageEnable(messages_);
  }
  // A one-sheet map of the objects in its own folder, a metre a unit.
  std::u16string Write(const std::string& folder, const std::vector<SheetObjectLayout>& objects) {
    const std::string path = dir_.file(folder);
    std::filesystem::create_directories(path);
    const auto bytes = PaintClassifier().Build();
    WriteBytes(path + "/paint.rsc", std::vector<unsigned char>(bytes.begin(), bytes.end()));
    PassportLayout l;
    l.mapName = "Paint";
    l.rscName = "paint.rsc";
    l.scale = 10000;
    l.deviceCapability = 10000;
    l.sheets.push_back(SheetFilesLayout("p1"));
    return Utf8ToUtf16(WriteSheetMap(path, folder + ".sit", l, {objects}));
  }
  TPaintControl& View() { return doc_->GetPaintControl(); }
  uint32_t At(int x, int y) { return PaintedPixel(View(), x, y); }

  ScratchDir dir_{"document_site_paint"};
  int messages_ = 0;
  std::unique_ptr<TKestrum> doc_;
};

TEST_F(SitePaint, UserMapsPaintBelowAndAboveTheMainMap) {
  const std::u16string main = Write("main", {PaintObject(1, kPaintArea, {10, 10, 10, 90, 90, 90, 90, 10, 10, 10})});
  const std::u16string below = Write("below", {PaintObject(0, kPaintRedLine, {50, 5, 50, 95})});
  const std::u16string above = Write("above", {PaintObject(0, kPaintBlueLine, {5, 50, 95, 50})});
  doc_ = std::make_unique<TKestrum>();
  int32_t error = 0;
  ASSERT_EQ(doc_->OpenData(main.c_str(), 0, &error, nullptr, 0), 1) << error;
  SITCHAIN* red = doc_->OpenSite(below.c_str(), 0, nullptr, 0, nullptr, 0, 0);
  SITCHAIN* blue = doc_->OpenSite(above.c_str(), 0, nullptr, 0, nullptr, 0, 0);
  ASSERT_TRUE(red && blue);
  ASSERT_TRUE(ReadyPaintView(View()));
  red->place = 0;

  EXPECT_EQ(doc_->ShowData(View()), 1);
  SavePaintedPng(View(), "document_user_maps.png");
  EXPECT_EQ(At(30, 30), kGreenPixel);
  EXPECT_EQ(At(50, 20), kGreenPixel) << "the red line lies under the main map's area";
  EXPECT_EQ(At(50, 7), kRedPixel) << "and shows outside it";
  EXPECT_EQ(At(20, 50), kBluePixel) << "the blue line lies over the area";
  EXPECT_EQ(View().GetCurrentSite(), nullptr);

  // Both above: the later user map paints last.
  red->place = 1;
  View().ClearDibRect(0xFFFFFF);
  EXPECT_EQ(doc_->ShowData(View()), 1);
  EXPECT_EQ(At(50, 20), kRedPixel);
  EXPECT_EQ(At(50, 50), kBluePixel);
  // Reordered, the red line is on top where they cross.
  ASSERT_EQ(doc_->siteList.ChangeOrder(2, 1), 2);
  View().ClearDibRect(0xFFFFFF);
  EXPECT_EQ(doc_->ShowData(View()), 1);
  EXPECT_EQ(At(50, 50), kRedPixel);

  // A hidden user map and one out of its scale range paint nothing.
  red->map.visible = 0;
  blue->map.scaleHigh = 5000;
  View().ClearDibRect(0xFFFFFF);
  EXPECT_EQ(doc_->ShowData(View()), 1);
  EXPECT_EQ(At(50, 20), kGreenPixel);
  EXPECT_EQ(At(20, 50), kGreenPixel);
  EXPECT_EQ(At(50, 7), kWhitePixel);
}

}  // namespace
}  // namespace kst::test
