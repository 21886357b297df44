// The coordinate-system check when a raster or matrix joins a document that
// shows a vector map: the question and its answers, the raster import
// library present, absent or without its entry, files that are never
// asked about, the matrix branch on a stand-in matrix file and on a
// matrix opened into the document, and the check of matrix kinds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/doc_fixture.h"
#include "document/kst_rmfcheck.h"
#include "document/rst_fixture.h"
#include "foundation/kst_folders.h"
#include "raster/kst_rmflist.h"

namespace kst::test {
namespace {

constexpr int kCancel = 2, kYes = 6, kNo = 7, kOk = 1;

// A document over a map in UTM zone 38 and rasters in UTM zone 37 east of
// its axis, in the area both zones cover.
class RmfCheckTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    const double frame[4] = {4980000, 220000, 5000000, 240000};
    std::vector<unsigned char> passport = UtmPassport(100000, frame);
    PutDouble(passport, kPassportAxis, 45 * kDegree);
    handle_ = mapOpenDataUn(U(MapOf("zone38.map", passport)).c_str(), 0);
    ASSERT_NE(handle_, 0);
    doc_ = Doc(handle_);
    shell_ = ShellFolderUn();
  }
  void TearDown() override {
    SetShellFolderUn(shell_.c_str());
    if (handle_) mapCloseData(handle_);
    DocumentTest::TearDown();
  }
  std::string Zone37Raster(const std::string& name) {
    static const MAPREGISTEREX reg = UtmRegister(39);
    RasterLayout layout;
    layout.origin = DOUBLEPOINT{4985000, 697000};
    layout.reg = &reg;
    const std::string path = dir_.file(name);
    EXPECT_TRUE(WriteRaster(path, layout));
    return path;
  }
  // The raster opened with the check: its item's file name, "" when refused.
  std::string OpenChecked(const std::string& path, int mode = 0) {
    int number = 0;
    RMFCHAIN* item = doc_->OpenRst(U(path).c_str(), mode, -1, number);
    if (!item || !item->GetRmf()) return "";
    return Utf16ToUtf8(item->GetRmf()->Name());
  }
  static bool Has(const std::u16string& text, const std::string& part) {
    return Utf16ToUtf8(text).find(part) != std::string::npos;
  }
  HMAP handle_ = 0;
  TKestrum* doc_ = nullptr;
  std::u16string shell_;
};

TEST_F(RmfCheckTest, WithMessagesOffTheRasterIsTransformed) {
  const std::string path = Zone37Raster("quiet.rsw");
  const std::string opened = OpenChecked(path);
  EXPECT_EQ(opened, dir_.file("quiet_t.rsw"));
  EXPECT_EQ(doc_->GetRstCount(), 1);
  // The transformed file carries the document's system.
  TRmf* rmf = cntGetRmfChain(&doc_->rstChain, 1)->GetRmf();
  EXPECT_NEAR(rmf->AxisMeridian(), 45 * kDegree, 1e-9);
  EXPECT_EQ(rmf->CheckNeedTranslate(doc_->GetTranslate()), 0);
}

TEST_F(RmfCheckTest, TheAnswersDecide) {
  struct Case {
    int answer;
    bool added, transformed;
  } cases[] = {{kCancel, false, false}, {kNo, true, false}, {kYes, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    const std::string path = Zone37Raster("asked" + std::to_string(c.answer) + ".rsw");
    const int before = doc_->GetRstCount();
    BoxHost host({c.answer});
    const std::string opened = OpenChecked(path);
    EXPECT_EQ(doc_->GetRstCount(), before + (c.added ? 1 : 0));
    if (c.added) {
      EXPECT_EQ(opened.find("_t.rsw") != std::string::npos, c.transformed) << opened;
    }
    ASSERT_GE(host.boxes.size(), 1u);
    EXPECT_EQ(Utf16ToUtf8(host.boxes[0].caption), "Open raster");
    EXPECT_TRUE(Has(host.boxes[0].text, "Map and raster have different coordinate systems."));
    EXPECT_TRUE(Has(host.boxes[0].text, path));
    EXPECT_TRUE(Has(host.boxes[0].text, "Do you want to transform the raster ?"));
    EXPECT_EQ(host.boxes[0].style, 0x2023);
    EXPECT_EQ(host.boxes.size(), 1u);
  }
  // The refused raster left no entry behind.
  EXPECT_EQ(TRmfList::Instance().ItemByName(U(dir_.file("asked2.rsw")).c_str()), 0);
}

TEST_F(RmfCheckTest, WithoutTheLibraryTheRasterIsAddedAsItIs) {
  ScratchDir empty("rmfcheck_no_library");
  SetShellFolderUn(U(empty.path() + "/").c_str());
  {
    // Messages off: nothing asked, nothing reported, added as it is.
    const std::string path = Zone37Raster("absent.rsw");
    EXPECT_EQ(OpenChecked(path), path);
  }
  {
    const std::string path = Zone37Raster("absent_asked.rsw");
    BoxHost host({kYes});
    EXPECT_EQ(OpenChecked(path), path);
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_TRUE(Has(host.boxes[1].text, "PESTRIL64.DLL")) << Utf16ToUtf8(host.boxes[1].text);
    EXPECT_EQ(Utf16ToUtf8(host.boxes[1].text).find(" : "), std::string::npos);
  }
  // A library without the entry: 60108 with the entry's name.
  SetShellFolderUn(U(KST_FAKE_PESTRIL_DIR).c_str());
  const std::string path = Zone37Raster("no_entry.rsw");
  BoxHost host({kYes});
  EXPECT_EQ(OpenChecked(path), path);
  ASSERT_EQ(host.boxes.size(), 2u);
  EXPECT_TRUE(Has(host.boxes[1].text, "PESTRIL64.DLL : RswProjectionReformingExUn"))
      << Utf16ToUtf8(host.boxes[1].text);
  EXPECT_EQ(doc_->GetRstCount(), 3);
}

TEST_F(RmfCheckTest, FilesThatAreNeverAskedAbout) {
  // Read only, TIFF-backed, not georeferenced, or in the document's system.
  const std::string readOnly = Zone37Raster("readonly.rsw");
  const std::string tiff = Zone37Raster("tiff.rsw");
  {
    TRmf rmf;
    ASSERT_EQ(rmf.Open(U(tiff).c_str(), 0), 1);
    rmf.Label(kLabelRswTiff);
    rmf.IsHeader(1);
    rmf.Save(1);
  }
  const std::string plain = dir_.file("plain.rsw");
  ASSERT_TRUE(WriteRaster(plain, RasterLayout()));
  const MAPREGISTEREX same = UtmRegister(45);
  RasterLayout layout;
  layout.reg = &same;
  layout.origin = DOUBLEPOINT{4985000, 230000};
  const std::string inDocument = dir_.file("same.rsw");
  ASSERT_TRUE(WriteRaster(inDocument, layout));

  BoxHost host({kCancel});
  EXPECT_EQ(OpenChecked(readOnly, int(0x80000000u)), readOnly);
  EXPECT_EQ(OpenChecked(tiff), tiff);
  EXPECT_EQ(OpenChecked(plain), plain);
  EXPECT_EQ(OpenChecked(inDocument), inDocument);
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_EQ(doc_->GetRstCount(), 4);
}

TEST_F(RmfCheckTest, ADocumentWithoutAMapNeverAsks) {
  const std::string first = Zone37Raster("first.rsw");
  BoxHost host({kCancel});
  const HMAP rasterDocument = mapOpenDataUn(U(first).c_str(), 0);
  ASSERT_NE(rasterDocument, 0);
  int number = 0;
  EXPECT_NE(Doc(rasterDocument)->OpenRst(U(Zone37Raster("second.rsw")).c_str(), 0, -1, number), nullptr);
  EXPECT_EQ(number, 2);
  EXPECT_TRUE(host.boxes.empty());
  mapCloseData(rasterDocument);
}

// A matrix file in UTM zone 37 opened in the shared list, behind an item of
// the height chain.
class MatrixStandIn {
 public:
  explicit MatrixStandIn(const std::string& path, int mtrType = 0) {
    {
      TRmf rmf;
      EXPECT_EQ(rmf.Create(U8(path).c_str(), 16, 16, 32, 30, 30, 30000, nullptr), 1);
      rmf.Label(kLabelMtw);
      rmf.MtrType(mtrType);
      MAPREGISTEREX reg = UtmRegister(39);
      rmf.SetRegister(&reg, nullptr, nullptr, 0, nullptr);
      rmf.IsHeader(1);
      rmf.Save(1);
    }
    // Opened through the shared list, which makes and frees the matrix.
    item.Number = TRmfList::Instance().Open(U8(path).c_str(), 0, kRmfItemMatrix, 0);
    EXPECT_GT(item.Number, 0);
  }
  ~MatrixStandIn() { item.Close(); }
  MatrixStandIn(const MatrixStandIn&) = delete;
  MatrixStandIn& operator=(const MatrixStandIn&) = delete;
  static std::u16string U8(const std::string& s) { return Utf8ToUtf16(s); }
  RMFCHAIN item;
};

TEST_F(RmfCheckTest, TheMatrixBranchAsksAndReportsTheMissingLibrary) {
  struct Case {
    int answer, result;
    size_t boxes;
  } cases[] = {{kCancel, 0, 1}, {kNo, 1, 1}, {kYes, 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    MatrixStandIn matrix(dir_.file("matrix" + std::to_string(c.answer) + ".mtw"));
    ASSERT_NE(matrix.item.GetRmf(), nullptr);
    ASSERT_EQ(matrix.item.GetRmf()->IsGeo(), 1);
    BoxHost host({c.answer});
    EXPECT_EQ(doc_->CheckMapTypeRmf(&matrix.item), c.result);
    ASSERT_EQ(host.boxes.size(), c.boxes);
    EXPECT_EQ(Utf16ToUtf8(host.boxes[0].caption), "Open matrix");
    EXPECT_TRUE(Has(host.boxes[0].text, "Map and matrix have different coordinate systems."));
    EXPECT_TRUE(Has(host.boxes[0].text, "Do you want to transform the matrix ?"));
    if (c.boxes == 2) {
      EXPECT_TRUE(Has(host.boxes[1].text, "GRUNDEL64.DLL"));
    }
    // The file stays open for the item as it was.
    EXPECT_NE(matrix.item.GetRmf(), nullptr);
  }
  // Messages off: added as it is, nothing asked.
  MatrixStandIn matrix(dir_.file("quiet.mtw"));
  EXPECT_EQ(doc_->CheckMapTypeRmf(&matrix.item), 1);
  EXPECT_EQ(doc_->CheckMapTypeRmf(nullptr), 0);
}

TEST_F(RmfCheckTest, OpeningAMatrixIntoTheDocumentRunsTheCheck) {
  const std::string path = dir_.file("opened.mtw");
  { MatrixStandIn written(path); }
  const std::u16string name = MatrixStandIn::U8(path);
  {
    BoxHost host({kCancel});
    EXPECT_EQ(doc_->OpenMtr(name.c_str(), 0, -1), 0);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(Utf16ToUtf8(host.boxes[0].caption), "Open matrix");
    EXPECT_EQ(doc_->GetMtrCount(), 0);
    EXPECT_EQ(doc_->GetMtrListCount(), 0);
    EXPECT_EQ(TRmfList::Instance().ItemByName(name.c_str()), 0);
  }
  {
    BoxHost host({kNo});
    EXPECT_EQ(doc_->OpenMtr(name.c_str(), 0, -1), 1);
    EXPECT_EQ(host.boxes.size(), 1u);
  }
  // Without the check nothing is asked.
  { MatrixStandIn second(dir_.file("unchecked.mtw")); }
  BoxHost host({kCancel});
  EXPECT_EQ(doc_->OpenMtr(MatrixStandIn::U8(dir_.file("unchecked.mtw")).c_str(), 0, 0), 2);
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(RmfCheckTest, MatrixKindsAreCompared) {
  MatrixStandIn zero(dir_.file("kind0.mtw"), 0);
  MatrixStandIn two(dir_.file("kind2.mtw"), 2);
  RMFCHAIN empty;
  EXPECT_EQ(CheckMtrTypeRmf(nullptr, 1), 0);
  EXPECT_EQ(CheckMtrTypeRmf(&empty, 1), 0);
  EXPECT_EQ(CheckMtrTypeRmf(&empty, 0), 1);
  EXPECT_EQ(CheckMtrTypeRmf(&zero.item, -1), 1);
  EXPECT_EQ(CheckMtrTypeRmf(&zero.item, 1), 1);  // 0 counts as 1
  EXPECT_EQ(CheckMtrTypeRmf(&two.item, 2), 1);
  EXPECT_EQ(CheckMtrTypeRmf(&zero.item, 2), 1);  // messages off
  {
    BoxHost host({kCancel});
    EXPECT_EQ(CheckMtrTypeRmf(&zero.item, 2), 0);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(Utf16ToUtf8(host.boxes[0].caption), "Open matrix");
    EXPECT_TRUE(Has(host.boxes[0].text, "Type of added matrix does not correspond"));
    EXPECT_EQ(host.boxes[0].style, 0x2021);
  }
  BoxHost host({kOk});
  EXPECT_EQ(CheckMtrTypeRmf(&two.item, 1), 1);
  EXPECT_EQ(host.boxes.size(), 1u);
}

}  // namespace
}  // namespace kst::test
