// The paint control: sign tables of the visual types, the sign size rule,
// the visit of a sheet written by the test writer into a DIB (draw order,
// deleted, hidden and out-of-range objects, samples, breaks, the sheet
// frame), and the highlight of selected objects.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <filesystem>
#include <string>
#include <vector>

#include "classifier/kst_rsc_fonts.h"
#include "common/map_writer.h"
#include "common/object_semantics.h"
#include "common/paint_picture.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_objmap.h"
#include "platform/kst_gdi.h"
#include "platform/kst_gdiplus.h"
#include "platform/kst_text.h"
#include "classifier/kst_rsc_signs.h"
#include "render/kst_paint_control.h"
#include "render/kst_render_seams.h"
#include "render/kst_select_type.h"
#include "select/kst_mapselect.h"
#include "vectormap/kst_headrecord.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_passport_format.h"

namespace kst::test {
namespace {

// Pixels as the DIB stores them (0x00RRGGBB) and the colour references
// (0x00BBGGRR) that make them.
constexpr uint32_t kWhitePixel = 0xFFFFFF, kGreenPixel = 0x00FF00, kRedPixel = 0xFF0000, kBluePixel = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00, kRed = 0x0000FF, kBlue = 0xFF0000, kMagenta = 0xFF00FF;
constexpr uint32_t kMagentaPixel = 0xFF00FF;

// Internal codes of the kinds added behind the small classifier's twenty.
constexpr uint16_t kArea = 20, kRedLine = 21, kBlueLine = 22;

TEST(PaintControl, SignSizeFactorRule) {
  struct Case {
    double s;
    int press, pressLimit, scale, scaleLimit, method;
    double factor;
  } cases[] = {
      {0.5, 0, 20, 0, 0, 0, 0.5},  {0.5, 0, 10, 0, 0, 0, 1.0}, {0.5, 1, 0, 0, 0, 0, 1.0},
      {0.5, 0, 0, 0, 0, 0, 0.5},   {5.0, 0, 0, 1, 0, 0, 3.0},  {5.0, 0, 0, 1, 20, 0, 2.0},
      {5.0, 0, 0, 1, 0, 1, 5.0},   {5.0, 0, 0, 0, 0, 0, 1.0},  {100.0, 0, 0, 1, 0, 0, 32.0},
      {1.0, 0, 0, 1, 0, 0, 1.0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(SignSizeFactor(c.s, c.press, c.pressLimit, c.scale, c.scaleLimit, c.method), c.factor)
        << c.s << " press " << c.press << "/" << c.pressLimit << " scale " << c.scale << "/" << c.scaleLimit;
}

TEST(PaintControl, VisualTypesPickTablesAndFlags) {
  TPaintControl pc;
  EXPECT_EQ(pc.GetVisualType(), 6);
  EXPECT_EQ(pc.GetPrintBackColor(), 0xFFFFFFu);
  struct Case {
    int type;
    const SignTable* screen;
    const SignTable* device;
    int printer;
  } cases[] = {
      {1, &MainFunc, &FillFunc, 0},   {2, &SkeletFunc, &GlassFunc, 0}, {3, &SkeletFunc, &FillFunc, 1},
      {4, &SkeletFunc, &GlassFunc, 1}, {5, &SkeletFunc, &ContourFunc, 1}, {6, &SkeletFunc, &FillFunc, 0},
      {7, &SkeletFunc, &GlassFunc, 0}, {8, &SkeletFunc, &ContourFunc, 0}, {9, &SkeletFunc, &SquareFunc, 0},
      {10, &SkeletFunc, &LineFunc, 0}, {11, &SkeletFunc, &TextFunc, 0},  {15, &SkeletFunc, &FillFuncPS, 1},
      {0, &SkeletFunc, &GlassFunc, 1}, {13, &SkeletFunc, &GlassFunc, 1}, {40, &SkeletFunc, &GlassFunc, 1},
  };
  int previous = pc.GetVisualType();
  for (const Case& c : cases) {
    EXPECT_EQ(pc.SetVisualType(c.type), previous) << c.type;
    previous = c.type;
    // The screen table stays the skeleton one after type 2: types 3 and up keep it.
    EXPECT_EQ(&pc.GetScreenTable(), c.screen) << c.type;
    EXPECT_EQ(&pc.GetDeviceTable(), c.device) << c.type;
    EXPECT_EQ(pc.GetPrinterFlag(), c.printer) << c.type;
  }
  // A raster display switches types 3 and 6 to the path-drawn table with
  // smoothing when the type is applied again.
  pc.SetVisualType(3);
  EXPECT_EQ(pc.GetSmoothing(), 0);
  pc.SetTechnology(kDtRasDisplay);
  EXPECT_EQ(pc.SetVisualType(-1), 3);
  EXPECT_EQ(pc.GetVisualType(), 3);
  EXPECT_EQ(&pc.GetDeviceTable(), &FillFuncPS);
  EXPECT_EQ(pc.GetSmoothing(), 1);
  pc.SetVisualType(15);
  EXPECT_EQ(pc.GetSmoothing(), 0);

  EXPECT_EQ(pc.SetMtrShadow(17), 4);
  EXPECT_EQ(pc.SetMtrShadow(16), 16);
  EXPECT_EQ(pc.SetMtrShadowIntensity(101), 50);
  EXPECT_EQ(pc.SetMtrShadowIntensity(0), 0);
  EXPECT_EQ(pc.GetCurrentObject(), -1);
}

// Copies own their buffers: both can draw and be destroyed (the sanitizers
// see a double free or a use after free).
TEST(PaintControl, CopiesShareNoBuffers) {
  auto first = std::make_unique<TPaintControl>();
  ASSERT_NE(first->GetBuffer()->GetGlobalPointArea(), nullptr);
  ASSERT_TRUE(first->Dib().CreateDib32(8, 8, 4));
  auto copy = std::make_unique<TPaintControl>(*first);
  EXPECT_NE(copy->GetBuffer()->GetGlobalPointArea(), first->GetBuffer()->GetGlobalPointArea());
  EXPECT_EQ(copy->GetVisualType(), first->GetVisualType());
  first.reset();
  copy->GetBuffer()->GetPolyData(10, 1)->Points[0] = DRAWPOINT{1, 2};
  TPaintControl assigned;
  assigned = *copy;
  copy.reset();
  EXPECT_NE(assigned.GetBuffer()->GetGlobalPointArea(), nullptr);
}

std::vector<unsigned char> Bytes(const std::vector<uint8_t>& v) { return {v.begin(), v.end()}; }

SheetObjectLayout Object(uint16_t local, uint16_t code, std::vector<int32_t> points) {
  return PaintObject(local, code, std::move(points));
}

// A green square area, a red line across it (X = 50) and a blue line down
// it (Y = 50), one stored unit a metre, painted one metre a pixel into a
// 100 x 100 DIB: plane X 0..100 runs up the rows, Y across the columns.
class PaintedSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    messages_ = ReadyPaintTest();
  }
  void TearDown() override { SetMessageEnable(messages_); }

  static std::vector<SheetObjectLayout> Objects() {
    return {Object(1, kArea, {10, 10, 10, 90, 90, 90, 90, 10, 10, 10}), Object(0, kRedLine, {50, 5, 50, 95}),
            Object(0, kBlueLine, {5, 50, 95, 50})};
  }

  void Open(std::vector<SheetObjectLayout> objects, const std::vector<int>& chain = {}) {
    RscFileLayout rsc = PaintClassifier();
    WriteBytes(dir_.file("paint.rsc"), Bytes(rsc.Build()));

    PassportLayout l;
    l.mapName = "Paint";
    l.rscName = "paint.rsc";
    l.scale = 10000;
    l.deviceCapability = 10000;  // a metre per unit
    l.sheets = {SheetFilesLayout("p1")};
    const std::string name = WriteSheetMap(dir_.path(), "paint.sit", l, {objects});
    if (!chain.empty()) Rechain(dir_.file("p1.hdr"), chain);
    ASSERT_EQ(map_.OpenData(Utf8ToUtf16(name).c_str()), 1);
    ASSERT_NE(map_.GetResource(), nullptr);

    ASSERT_TRUE(ReadyPaintView(pc_));
  }

  // Rewrites the draw-order chain of a head file to the given numbers.
  static void Rechain(const std::string& file, const std::vector<int>& chain) {
    auto b = ReadBytes(file);
    for (size_t i = 0; i < chain.size(); ++i) {
      const size_t h = 48 * size_t(chain[i]);
      Put32(b, h, i + 1 < chain.size() ? uint32_t(chain[i + 1]) : 0);
      Put32(b, h + 4, i > 0 ? uint32_t(chain[i - 1]) : 0);
    }
    Put32(b, 8, uint32_t(chain.front()));
    Put32(b, 12, uint32_t(chain.back()));
    WriteBytes(file, b);
  }

  VISUALOBJECTPARM Parm(TMapSelect* select = nullptr) {
    VISUALOBJECTPARM p;
    p.Paint = &pc_;
    p.Map = &map_;
    p.Select = select;
    p.Break = &break_;
    p.List = 1;
    p.SignScale = 1.0f;
    return p;
  }

  // The pixel of plane point (X, Y).
  uint32_t At(int x, int y) { return PaintedPixel(pc_, x, y); }

  // Keeps the picture for a reviewer under the build folder.
  void SavePng(const std::string& name) { SavePaintedPng(pc_, name); }

  HEADRECORD& Head(int number) { return *AsHead(map_.GetHead(number, 1)); }

  ScratchDir dir_{"paint_control"};
  int messages_ = 0;
  int32_t break_ = 1;  // no polling
  TMap map_;
  TPaintControl pc_;
};

TEST_F(PaintedSheet, ObjectsDrawInChainOrderWithTheirSigns) {
  for (const std::vector<int>& chain : {std::vector<int>{1, 2, 3}, std::vector<int>{1, 3, 2}}) {
    Open(Objects(), chain);
    VISUALOBJECTPARM p = Parm();
    EXPECT_EQ(pc_.ShowList(p), 3);
    EXPECT_EQ(pc_.GetCurrentObject(), -1);
    EXPECT_EQ(At(2, 2), kWhitePixel);    // background
    EXPECT_EQ(At(30, 30), kGreenPixel);  // area interior
    EXPECT_EQ(At(50, 20), kRedPixel);    // the red line over the area
    EXPECT_EQ(At(20, 50), kBluePixel);
    EXPECT_EQ(At(50, 50), chain.back() == 3 ? kBluePixel : kRedPixel) << "last in the chain on top";
    SavePng(chain.back() == 3 ? "showlist_123.png" : "showlist_132.png");
    map_.CloseData();
  }
}

TEST_F(PaintedSheet, DeletedHiddenAndOutOfRangeObjectsAreNotDrawn) {
  auto objects = Objects();
  objects[1].state = 1;  // deleted red line
  Open(objects);
  map_.HideObject(3, 1);  // the blue line
  VISUALOBJECTPARM p = Parm();
  EXPECT_EQ(pc_.ShowList(p), 1);
  EXPECT_EQ(At(50, 20), kGreenPixel);
  EXPECT_EQ(At(20, 50), kGreenPixel);

  // An own display range from band 3 hides the area while the current
  // lower band is 2; the classifier's top value 40,000,000 hides nothing.
  map_.HideObject(0, 0);
  pc_.ClearDibRect(0xFFFFFF);
  Head(1).State = uint16_t(kStateBotTop | (3 << 8));
  pc_.Bands().Lower[0] = 2;
  p = Parm();
  EXPECT_EQ(pc_.ShowList(p), 1);
  EXPECT_EQ(At(30, 30), kWhitePixel);
  EXPECT_EQ(At(20, 50), kBluePixel);
  pc_.Bands().Lower[0] = 3;
  p = Parm();
  EXPECT_EQ(pc_.ShowList(p), 2);
  EXPECT_EQ(At(30, 30), kGreenPixel);

  // Outside the draw border: a view moved away draws nothing.
  pc_.ClearDibRect(0xFFFFFF);
  DFRAME far{1000, 1000, 1100, 1100};
  pc_.InitRegion(&far, 3000);
  RECT r{0, 0, 100, 100};
  pc_.SetDrawPlace(r);
  p = Parm();
  EXPECT_EQ(pc_.ShowList(p), 0);
  EXPECT_EQ(At(50, 50), kWhitePixel);
}

TEST_F(PaintedSheet, SamplesSelectionAndBreaks) {
  Open(Objects());
  // A sample draws its own objects only, without the conditions.
  TMapSelect sample(&map_);
  ASSERT_EQ(sample.AppendSample(3, 1), 1);
  ASSERT_TRUE(sample.IsSample());
  VISUALOBJECTPARM p = Parm(&sample);
  EXPECT_EQ(pc_.ShowList(p), 1);
  EXPECT_EQ(At(30, 30), kWhitePixel);
  EXPECT_EQ(At(20, 50), kBluePixel);

  // A search context of lines only.
  pc_.ClearDibRect(0xFFFFFF);
  TMapSelect lines(&map_);
  lines.LocalSelect(1);
  lines.LocalClear(kLocalSquare);
  p = Parm(&lines);
  EXPECT_EQ(pc_.ShowList(p), 2);
  EXPECT_EQ(At(30, 30), kWhitePixel);
  EXPECT_EQ(At(50, 20), kRedPixel);

  // Break word -1: the visit ends after the first drawn object.
  pc_.ClearDibRect(0xFFFFFF);
  break_ = -1;
  p = Parm();
  EXPECT_EQ(pc_.ShowList(p), -1);
  EXPECT_EQ(At(30, 30), kGreenPixel);
  EXPECT_EQ(At(50, 20), kGreenPixel);
  EXPECT_EQ(pc_.GetCurrentObject(), -1);

  // A map without the sheet, or without objects, draws nothing.
  break_ = 1;
  p = Parm();
  p.List = 2;
  EXPECT_EQ(pc_.ShowList(p), 0);
  p.Map = nullptr;
  EXPECT_EQ(pc_.ShowList(p), 0);
  EXPECT_EQ(pc_.ShowObject(nullptr, nullptr), 0);
}

// A broken draw-order chain: a loop is walked at most the object count
// times, a link to a missing object ends the walk.
TEST_F(PaintedSheet, BrokenChainsEndTheVisit) {
  Open(Objects());
  Head(2).Next = 1;
  VISUALOBJECTPARM p = Parm();
  EXPECT_EQ(pc_.ShowList(p), 3);  // 1, 2, 1
  Head(1).Next = 99;
  p = Parm();
  EXPECT_EQ(pc_.ShowList(p), 1);
}

TEST_F(PaintedSheet, RecomputedSheetFrameCoversTheObjects) {
  Open(Objects());
  VISUALOBJECTPARM p = Parm();
  p.RecalcFrame = 1;
  EXPECT_EQ(pc_.ShowList(p), 3);
  // Objects span X 5..95 and Y 5..95; the frame grows by 10000 / 400 + 0.9
  // units, 25 metres.
  const double* f = map_.GetListDesc(1)->FrameMetres;
  EXPECT_DOUBLE_EQ(f[0], -20);
  EXPECT_DOUBLE_EQ(f[1], -20);
  EXPECT_DOUBLE_EQ(f[2], 120);
  EXPECT_DOUBLE_EQ(f[3], 120);
}

TEST_F(PaintedSheet, OwnGraphicDrawsOverTheSignAndStaysStored) {
  auto objects = Objects();
  objects.resize(1);
  objects[0].graphics = OneElementGraphic(135, {kMagenta});
  Open(objects);
  VISUALOBJECTPARM p = Parm();
  EXPECT_EQ(pc_.ShowList(p), 1);
  EXPECT_EQ(At(30, 30), kMagentaPixel);
  SavePng("own_graphic.png");

  // The highlight in another colour leaves the stored description as it was.
  const char* stored = map_.GetDraw(map_.GetHead(1, 1), 1);
  ASSERT_NE(stored, nullptr);
  const std::vector<char> before(stored, stored + 20);
  FVSPR& head = *reinterpret_cast<FVSPR*>(map_.GetHead(1, 1));
  pc_.SetListPosition(map_, 1);
  int32_t words[2] = {int32_t(kBlue), 0};
  PAINTPARM parm{255, 13, reinterpret_cast<char*>(words)};
  head.Code = 0;
  EXPECT_EQ(pc_.ShowSelectObject(map_, 1, head, &parm), 1);
  EXPECT_EQ(std::memcmp(before.data(), map_.GetDraw(map_.GetHead(1, 1), 1), before.size()), 0);
}

TEST_F(PaintedSheet, HighlightWritesTheKindAndRestoresTheContext) {
  Open(Objects());
  pc_.SetListPosition(map_, 1);
  HDC dc = pc_.Dib().DrawDC();
  ASSERT_NE(dc, HDC(0));
  pc_.SetHDCMap(dc, 0, 0);
  const int rop = GetROP2(dc);
  const std::vector<uint32_t> plain = [&] {
    std::vector<uint32_t> v;
    for (int x = 1; x <= 100; ++x)
      for (int y = 0; y < 100; ++y) v.push_back(At(x, y));
    return v;
  }();

  FVSPR& area = *reinterpret_cast<FVSPR*>(map_.GetHead(1, 1));
  int32_t words[2] = {-1, 0};
  PAINTPARM invert{255, 6, reinterpret_cast<char*>(words)};
  EXPECT_EQ(pc_.ShowSelectObject(map_, 1, area, &invert), 1);
  EXPECT_EQ(words[1], kArea);
  EXPECT_EQ(pc_.GetSelectColor(), 0xFFFFFFFFu);
  EXPECT_EQ(GetROP2(dc), rop);
  // Device areas are highlighted by their outline.
  EXPECT_NE(At(30, 10), kWhitePixel);
  // Inverted twice: the picture as it was.
  EXPECT_EQ(pc_.ShowSelectObject(map_, 1, area, &invert), 1);
  std::vector<uint32_t> again;
  for (int x = 1; x <= 100; ++x)
    for (int y = 0; y < 100; ++y) again.push_back(At(x, y));
  EXPECT_EQ(again, plain);

  // A plain line in the caller's colour and thickness.
  FVSPR& line = *reinterpret_cast<FVSPR*>(map_.GetHead(2, 1));
  uint32_t lineParm[2] = {kBlue, 1000};
  PAINTPARM plainLine{128, 13, reinterpret_cast<char*>(lineParm)};
  EXPECT_EQ(pc_.ShowSelectObject(map_, 1, line, &plainLine), 1);
  EXPECT_EQ(At(50, 20), kBluePixel);
  EXPECT_EQ(GetROP2(dc), rop);
}

TEST_F(PaintedSheet, TheHostsBreakCallbackStopsTheVisit) {
  Open(Objects());
  static int calls = 0;
  calls = 0;
  pc_.SetBreakCallAndParm([](void*) -> int32_t { return ++calls; }, nullptr);
  pc_.SetPaintStep(2);
  pc_.InitPaintCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the first poll is due
  break_ = 0;
  VISUALOBJECTPARM p = Parm();
  EXPECT_EQ(pc_.ShowList(p), -1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(At(30, 30), kGreenPixel);
  EXPECT_EQ(At(50, 20), kGreenPixel);  // nothing after the area was drawn
  pc_.SetBreakCallAndParm(nullptr, nullptr);
}

TEST_F(PaintedSheet, HandlesDrawWithTheirSignsOrTheSelectionLine) {
  Open(Objects());
  auto rowsAt = [&](int y, uint32_t pixel) {
    int n = 0;
    for (int x = 1; x <= 100; ++x) n += At(x, y) == pixel;
    return n;
  };
  TObjectInfo area, line;
  ASSERT_TRUE(area.Object(&map_, 1, 1));
  ASSERT_TRUE(line.Object(&map_, 1, 2));
  EXPECT_EQ(pc_.ShowInfo(area), 1);
  EXPECT_EQ(At(30, 30), kGreenPixel);
  EXPECT_EQ(pc_.ShowInfo(line), 1);
  EXPECT_EQ(rowsAt(20, kRedPixel), 7);  // 1500 micrometres

  // Select type 0: a line of the select thickness in the colour.
  const int type = SetSelectType(0);
  pc_.SetSelectThick(500);
  EXPECT_EQ(pc_.ShowSelectInfo(line, kBlue), 1);
  EXPECT_EQ(rowsAt(20, kBluePixel), 2);
  EXPECT_EQ(pc_.GetSelectColor(), 0xFFFFFFFFu);
  // Another select type: the object's own sign in the colour.
  pc_.ClearDibRect(0xFFFFFF);
  SetSelectType(1);
  EXPECT_EQ(pc_.ShowSelectInfo(line, kBlue), 1);
  EXPECT_EQ(rowsAt(20, kBluePixel), 7);
  EXPECT_EQ(pc_.GetSelectColor(), 0xFFFFFFFFu);
  SetSelectType(type);

  TObjectInfo empty;
  EXPECT_EQ(pc_.ShowInfo(empty), 0);
  EXPECT_EQ(pc_.ShowSelectInfo(empty, kBlue), 0);
}

}  // namespace
}  // namespace kst::test
