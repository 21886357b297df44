// The document's main map painted into a DIB through the layer order: the
// sheets in draw order with their signs over the background, the sheets a
// selection admits, a closed map, a stop that restores the paint state, and
// objects drawn only by their own graphic through the view selection.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "common/map_writer.h"
#include "common/object_semantics.h"
#include "common/paint_picture.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "document/kst_doclist.h"
#include "foundation/kst_messages.h"
#include "kstmap.h"
#include "objects/kst_objmap.h"
#include "platform/kst_text.h"
#include "render/kst_render_seams.h"
#include "select/kst_mapselect.h"

namespace kst::test {
namespace {

// Pixels as the DIB stores them (0x00RRGGBB).
constexpr uint32_t kWhitePixel = 0xFFFFFF, kGreenPixel = 0x00FF00, kRedPixel = 0xFF0000, kBluePixel = 0x0000FF;

// A green square area, a red line across it (X = 50) and a blue line down
// it (Y = 50), one stored unit a metre, painted one metre a pixel into a
// 100 x 100 DIB through the document.
class DocumentPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    messages_ = ReadyPaintTest();
  }
  void TearDown() override {
    doc_.reset();
    SetMessageEnable(messages_);
  }

  static std::vector<SheetObjectLayout> Objects() {
    return {PaintObject(1, kPaintArea, {10, 10, 10, 90, 90, 90, 90, 10, 10, 10}),
            PaintObject(0, kPaintRedLine, {50, 5, 50, 95}), PaintObject(0, kPaintBlueLine, {5, 50, 95, 50})};
  }

  // Opens a document over a map of the given sheets and readies its view.
  void Open(const std::vector<std::vector<SheetObjectLayout>>& sheets) {
    RscFileLayout rsc = PaintClassifier();
    const auto bytes = rsc.Build();
    WriteBytes(dir_.file("paint.rsc"), std::vector<unsigned char>(bytes.begin(), bytes.end()));

    PassportLayout l;
    l.mapName = "Paint";
    l.rscName = "paint.rsc";
    l.scale = 10000;
    l.deviceCapability = 10000;  // a metre per unit
    for (size_t k = 0; k < sheets.size(); ++k) l.sheets.push_back(SheetFilesLayout("p" + std::to_string(k + 1)));
    const std::string name = WriteSheetMap(dir_.path(), "paint.sit", l, sheets);
    doc_ = std::make_unique<TKestrum>();
    int32_t error = 0;
    ASSERT_EQ(doc_->OpenData(Utf8ToUtf16(name).c_str(), 0, &error, nullptr, 0), 1) << error;

    ASSERT_TRUE(ReadyPaintView(View()));
  }

  TPaintControl& View() { return doc_->GetPaintControl(); }

  uint32_t At(int x, int y) { return PaintedPixel(View(), x, y); }
  void SavePng(const std::string& name) { SavePaintedPng(View(), name); }

  ScratchDir dir_{"document_paint"};
  int messages_ = 0;
  std::unique_ptr<TKestrum> doc_;
};

TEST_F(DocumentPaint, TheMainMapDrawsItsObjectsInDrawOrder) {
  Open({Objects()});
  TPaintControl& pc = View();
  EXPECT_EQ(doc_->ShowData(pc), 1);
  EXPECT_EQ(At(2, 2), kWhitePixel);    // background
  EXPECT_EQ(At(30, 30), kGreenPixel);  // area interior
  EXPECT_EQ(At(50, 20), kRedPixel);    // the red line over the area
  EXPECT_EQ(At(20, 50), kBluePixel);
  EXPECT_EQ(At(50, 50), kBluePixel) << "the last object on top";
  EXPECT_EQ(pc.GetCurrentList(), -1);
  EXPECT_EQ(pc.GetCurrentSite(), nullptr);
  SavePng("document_showdata.png");

  // A hidden main map, or one whose scale range leaves out the view, paints nothing.
  for (int hide : {0, 1}) {
    pc.ClearDibRect(0xFFFFFF);
    doc_->mainMap.visible = hide ? 0 : 1;
    doc_->mainMap.scaleHigh = hide ? 2000000000u : 5000u;
    EXPECT_EQ(doc_->ShowData(pc), 1);
    EXPECT_EQ(At(30, 30), kWhitePixel) << hide;
  }
}

TEST_F(DocumentPaint, UserMapsAndTheMainMapPaintIntoTheDib) {
  Open({Objects()});
  TPaintControl& pc = View();
  EXPECT_EQ(doc_->ShowSitesToDib(RECT{0, 0, 200, 100}, pc), 0) << "wider than the DIB";
  EXPECT_EQ(doc_->ShowSitesToDib(RECT{0, 0, 100, 101}, pc), 0) << "higher than the DIB";
  EXPECT_EQ(At(30, 30), kWhitePixel);
  EXPECT_EQ(doc_->ShowSitesToDib(RECT{0, 0, 100, 100}, pc), 1);
  EXPECT_EQ(At(30, 30), kGreenPixel);
  EXPECT_EQ(At(50, 50), kBluePixel);
}

TEST_F(DocumentPaint, ASelectionOfSheetsPaintsOnlyThose) {
  Open({{Objects()[0]}, {Objects()[1]}, {Objects()[2]}});
  TPaintControl& pc = View();
  TMapSelect select(&doc_->mainMap.Map());
  select.ListClear();
  select.ListSet(2);
  select.ListSelect(1);
  EXPECT_EQ(doc_->ShowMap(doc_->mainMap, &select, 0, pc), 1);
  EXPECT_EQ(At(30, 30), kWhitePixel);
  EXPECT_EQ(At(50, 20), kRedPixel);
  EXPECT_EQ(At(20, 50), kWhitePixel);

  pc.ClearDibRect(0xFFFFFF);
  EXPECT_EQ(doc_->ShowMap(doc_->mainMap, nullptr, 0, pc), 1);
  EXPECT_EQ(At(30, 30), kGreenPixel);
  EXPECT_EQ(At(50, 20), kRedPixel);
  EXPECT_EQ(At(20, 50), kBluePixel);
  SavePng("document_three_sheets.png");

  doc_->mainMap.CloseData();
  EXPECT_EQ(doc_->ShowMap(doc_->mainMap, nullptr, 0, pc), 0);
}

TEST_F(DocumentPaint, AStopEndsThePaintingAndRestoresTheState) {
  Open({Objects(), Objects()});
  TPaintControl& pc = View();
  pc.SetBrightContrast(3, -2);
  doc_->mainMap.Map().SetTransparent(40);
  pc.SetBreakCallAndParm([](void*) -> int32_t { return 1; }, nullptr);
  pc.SetPaintStep(2);
  pc.InitPaintCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(doc_->ShowMap(doc_->mainMap, nullptr, 0, pc), -1);
  EXPECT_EQ(pc.GetCurrentBright(), 3);
  EXPECT_EQ(pc.GetCurrentContrast(), -2);
  EXPECT_EQ(pc.GetCurrentList(), -1);
  EXPECT_EQ(pc.GetTransparent(), 100);
  // The poll waits for the next paint step.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(doc_->ShowData(pc), -1);
}

TEST_F(DocumentPaint, TheViewSelectionDecidesWhatIsPainted) {
  Open({Objects()});
  TPaintControl& pc = View();
  const HMAP handle = reinterpret_cast<HMAP>(doc_.get());
  // A context of another map: its conditions move over, the view selection
  // stays on the main map.
  TMapSelect other;
  other.ObjectClear();
  other.ObjectSet(kPaintRedLine);
  other.ObjectSelect(1);
  doc_->SetViewSelect(other);
  ASSERT_NE(doc_->GetViewSelect(), nullptr);
  EXPECT_EQ(doc_->GetViewSelect()->GetMap(), &doc_->mainMap.Map());
  EXPECT_EQ(doc_->ShowData(pc), 1);
  EXPECT_EQ(At(30, 30), kWhitePixel);  // the area is left out
  EXPECT_EQ(At(50, 20), kRedPixel);
  EXPECT_EQ(At(20, 50), kWhitePixel);

  // The view selection copied out through the C interface.
  TMapSelect copy(&doc_->mainMap.Map());
  ASSERT_EQ(mapGetViewSelect(handle, reinterpret_cast<HSELECT>(&copy)), 0) << "an unlisted document";
  TMapSelect all(&doc_->mainMap.Map());
  doc_->SetViewSelect(all);
  pc.ClearDibRect(0xFFFFFF);
  EXPECT_EQ(doc_->ShowData(pc), 1);
  EXPECT_EQ(At(30, 30), kGreenPixel);
}

TEST_F(DocumentPaint, ObjectsWithoutAClassifierCodePaintByTheirOwnGraphic) {
  // A classified green area and, beside it, an area of internal code 0
  // drawn only by its own magenta fill.
  constexpr uint32_t kMagenta = 0xFF00FF, kMagentaPixel = 0xFF00FF;
  SheetObjectLayout own = PaintObject(1, 0, {60, 60, 60, 90, 90, 90, 90, 60, 60, 60});
  own.graphics = OneElementGraphic(135, {kMagenta});
  Open({{PaintObject(1, kPaintArea, {10, 10, 10, 40, 40, 40, 40, 10, 10, 10}), own}});
  TPaintControl& pc = View();
  TMapSelect& view = *doc_->GetViewSelect();
  EXPECT_EQ(view.DrawObjectSelect(), 0) << "the view shows all objects";
  EXPECT_EQ(view.IsSelectActive(), 0);

  // The view's drawn-object filter: all objects (the view as opened), only
  // those drawn by their own graphic, only those with a classifier code.
  struct Case {
    int filter;
    uint32_t classified, ownGraphic;
  };
  for (const Case& c : {Case{0, kGreenPixel, kMagentaPixel}, Case{1, kWhitePixel, kMagentaPixel},
                        Case{2, kGreenPixel, kWhitePixel}}) {
    if (c.filter) {
      ASSERT_EQ(view.DrawObjectSelect(c.filter), c.filter);
    }
    pc.ClearDibRect(0xFFFFFF);
    EXPECT_EQ(doc_->ShowData(pc), 1) << c.filter;
    EXPECT_EQ(At(25, 25), c.classified) << c.filter;
    EXPECT_EQ(At(75, 75), c.ownGraphic) << c.filter;
    if (c.filter == 0) SavePng("document_own_graphic.png");
  }
}

}  // namespace
}  // namespace kst::test
