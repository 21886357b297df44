// Layer and point matrices in a document's chains: two documents sharing
// one matrix, renumbering on close, views and transparency, order, the
// region question with messages on and off, descriptions, mask types,
// coordinate systems, borders, and absent items.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "document/doc_fixture.h"
#include "document/rst_fixture.h"
#include "foundation/kst_folders.h"
#include "matrix/kst_mtlchain.h"
#include "matrix/kst_mtllist.h"
#include "matrix/mtl_writer.h"
#include "objects/kst_dataedit.h"

namespace kst::test {
namespace {

// Adds one helper to DocumentTest that writes matrix files on demand into the test's own
// directory, so a test can hand the result straight to an open call.
class MtlChainTest : public DocumentTest {
 protected:
  // The label picks the kind of file: kMtdLabel gives a point matrix in the default layout, any
  // other value a layer matrix carrying that label. Calling it again with the same name rewrites
  // the same path and returns the same string, so a test may use it both to open a file and to
  // look it up later.
  std::u16string Matrix(const std::string& name, uint32_t label = kMtlLabel) {
    const std::string path = dir_.file(name);
    rmftest::WriteBytes(path, label == kMtdLabel ? mtltest::PointMatrixFile(mtltest::PointLayout{})
                                                 : mtltest::MatrixFile(label, false));
    return U(path);
  }
};

// Matrices live in a list common to all documents, and each document holding one adds a reference.
// The test follows the count of one entry from 2 through 1 to removal.
TEST_F(MtlChainTest, TwoDocumentsShareOneMatrix) {
  const std::u16string name = Matrix("shared.mtl");
  const HMAP first = mapOpenDataUn(name.c_str(), 0);
  const HMAP second = mapOpenDataUn(name.c_str(), 0);
  ASSERT_NE(first, 0);
  ASSERT_NE(second, 0);
  const int entry = MtlList().ItemByName(name.c_str());
  // Entry 0 stands for a name not in the list, so a real entry is never 0. The index stays usable
  // below because the second document keeps its reference.
  ASSERT_NE(entry, 0);
  EXPECT_EQ(MtlList().ReferenceCount(entry), 2);
  // The same file again in one document gives its item back.
  EXPECT_EQ(Doc(first)->OpenMtl(name.c_str(), 0), 1);
  EXPECT_EQ(Doc(first)->GetMtlCount(), 1);
  EXPECT_EQ(MtlList().ReferenceCount(entry), 2);
  // Number 0 belongs to no item, as items count from 1; here it empties the first document. Only
  // that document's reference goes, so the second must still read the name and the layers.
  Doc(first)->CloseMtl(0);
  EXPECT_EQ(Doc(first)->GetMtlCount(), 0);
  EXPECT_EQ(MtlList().ReferenceCount(entry), 1);
  ASSERT_NE(Doc(second)->GetMtlName(1), nullptr);
  EXPECT_EQ(MtlList().Item(entry)->LayerCount(), 3u);
  EXPECT_EQ(Doc(second)->GetMaxLayerCount(), 3);
  // The first document holds no matrix by now, so it is the second close that drops the last
  // reference and takes the entry out of the list.
  mapCloseData(first);
  mapCloseData(second);
  EXPECT_EQ(MtlList().ItemByName(name.c_str()), 0);
}

TEST_F(MtlChainTest, ClosingRenumbersAndOrderMoves) {
  const HMAP handle = mapOpenDataUn(Matrix("a.mtl").c_str(), 0);
  ASSERT_NE(handle, 0);
  TKestrum* doc = Doc(handle);
  EXPECT_EQ(doc->OpenMtl(Matrix("b.mtl").c_str(), 0), 2);
  EXPECT_EQ(doc->OpenMtl(Matrix("c.mtl").c_str(), 0), 3);
  // Rebuilds the order from the chain at each call, joining the bare file names of items 1 to the
  // count, so that a.mtl, b.mtl, c.mtl read as "abc".
  auto names = [&] {
    std::string s;
    for (int n = 1; n <= doc->GetMtlCount(); ++n) s += Utf16ToUtf8(SplitPath(doc->GetMtlName(n)).name);
    return s;
  };
  // A move takes the item out and puts it back at the target place, shifting those between: "abc"
  // becomes "bca", where a swap would give "cba".
  EXPECT_EQ(doc->ChangeOrderMtlShow(1, 3), 1);
  EXPECT_EQ(names(), "bca");
  EXPECT_EQ(doc->ChangeOrderMtlShow(3, 1), 1);
  EXPECT_EQ(names(), "abc");
  // Moving an item to its own place changes nothing and answers 0.
  EXPECT_EQ(doc->ChangeOrderMtlShow(2, 2), 0);
  // Removing b makes c number 2, so a number kept from before a close may name another matrix.
  doc->CloseMtl(2);
  EXPECT_EQ(names(), "ac");
  EXPECT_EQ(doc->GetMtlCount(), 2);
  // The frames of the written matrices (1 m elements in the addition): X
  // 5000..5020, Y 7000..7010.
  EXPECT_EQ(doc->GetMtlNumberInPoint(5010, 7005, 2), 2);
  // Only two matrices remain and both have this frame, so asking for a third gives 0.
  EXPECT_EQ(doc->GetMtlNumberInPoint(5010, 7005, 3), 0);
  EXPECT_EQ(doc->GetMtlNumberInPoint(5100, 7005, 1), 0);
  mapCloseData(handle);
}

TEST_F(MtlChainTest, LastVisibleLayerCountsAndThickness) {
  const HMAP handle = mapOpenDataUn(Matrix("a.mtl").c_str(), 0);
  ASSERT_NE(handle, 0);
  TKestrum* doc = Doc(handle);
  ASSERT_EQ(doc->OpenMtl(Matrix("b.mtl").c_str(), 0), 2);
  ASSERT_EQ(doc->OpenMtl(Matrix("c.mtl").c_str(), 0), 3);
  EXPECT_EQ(doc->GetMtlNumberLastVisible(), 3);
  // View 0 hides a matrix; the answer is the highest number still shown, or 0 when all are hidden.
  doc->SetMtlView(3, 0);
  EXPECT_EQ(doc->GetMtlNumberLastVisible(), 2);
  doc->SetMtlView(1, 0);
  doc->SetMtlView(2, 0);
  EXPECT_EQ(doc->GetMtlNumberLastVisible(), 0);
  // A view other than 1 counts as shown too.
  doc->SetMtlView(1, 2);
  EXPECT_EQ(doc->GetMtlNumberLastVisible(), 1);
  // Matrix 2 is hidden at this point, yet its layers are still counted.
  EXPECT_EQ(doc->GetLayerCountOfMtl(2), 3);
  EXPECT_EQ(doc->GetLayerCountOfMtl(4), 0);
  EXPECT_EQ(doc->GetLayerCountOfMtl(0), 0);
  EXPECT_EQ(doc->GetMaxSummaryPowerOfMtl(1), doc->GetMtlChain(1)->MaxThickness);
  // An absent matrix answers with the code for no thickness, which can't be mistaken for a real
  // thickness of 0.
  EXPECT_EQ(doc->GetMaxSummaryPowerOfMtl(4), -1111111.0);
  mapCloseData(handle);
}

TEST_F(MtlChainTest, ViewsAndTransparency) {
  const HMAP handle = mapOpenDataUn(Matrix("view.mtl").c_str(), 0);
  ASSERT_NE(handle, 0);
  TKestrum* doc = Doc(handle);
  struct Case {
    // The view passed in, the transparency it leaves, and the view code read back. Views 0 to 5
    // read back as themselves, while 6 and -1 both read back as 1 but leave transparencies of 0
    // and 100.
    int view, transparency, code;
  } cases[] = {{0, 0, 0}, {1, 100, 1}, {2, 80, 2}, {3, 62, 3}, {4, 37, 4}, {5, 20, 5}, {6, 0, 1}, {-1, 100, 1}};
  for (const Case& c : cases) {
    // The setter returns the view it was given even when the code read back differs, as with 6.
    EXPECT_EQ(doc->SetMtlView(1, c.view), c.view);
    EXPECT_EQ(doc->GetMtlTransparent(1), c.transparency) << c.view;
    EXPECT_EQ(doc->CheckMtlView(1), c.code) << c.view;
  }
  // Transparency is held to 0..100, and the value actually kept is returned.
  EXPECT_EQ(doc->SetMtlTransparent(1, 150), 100);
  EXPECT_EQ(doc->SetMtlTransparent(1, -5), 0);
  EXPECT_EQ(doc->MtlViewOrder(1, 1), 1);
  // An order of -1 only asks: it returns the 1 set just before.
  EXPECT_EQ(doc->MtlViewOrder(1, -1), 1);
  // With one matrix open these numbers are all absent. The answer is -1 because 0 is a valid view,
  // transparency and order.
  for (int n : {0, -1, 2}) {
    EXPECT_EQ(doc->SetMtlView(n, 1), -1);
    EXPECT_EQ(doc->CheckMtlView(n), -1);
    EXPECT_EQ(doc->GetMtlTransparent(n), -1);
    EXPECT_EQ(doc->MtlViewOrder(n, -1), -1);
    EXPECT_EQ(doc->GetMtlName(n), nullptr);
  }
  mapCloseData(handle);
}

TEST_F(MtlChainTest, AMatrixOutsideTheMapsRegionIsAskedAbout) {
  const HMAP handle = mapOpenDataUn(U(Map()).c_str(), 0);
  ASSERT_NE(handle, 0);
  TKestrum* doc = Doc(handle);
  {
    // The host answers the box with 7, which declines the matrix; the later block answers 6, which
    // accepts it.
    BoxHost host({7});
    EXPECT_EQ(doc->OpenMtl(Matrix("far.mtl").c_str(), 0), 0);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(Utf16ToUtf8(host.boxes[0].text), "Matrix is out of region. Continue ?");
    EXPECT_EQ(host.boxes[0].style, 0x2023);
    EXPECT_EQ(doc->GetMtlCount(), 0);
    // A declined matrix must leave no entry behind in the shared list either.
    EXPECT_EQ(MtlList().ItemByName(Matrix("far.mtl").c_str()), 0);
  }
  {
    BoxHost host({6});
    // The refusal added nothing, so the same file now becomes item 1.
    EXPECT_EQ(doc->OpenMtl(Matrix("far.mtl").c_str(), 0), 1);
  }
  // Messages off: added without a question.
  EXPECT_EQ(doc->OpenMtl(Matrix("quiet.mtl").c_str(), 0), 2);
  // The point chain takes point matrices only.
  EXPECT_EQ(doc->OpenMtd(Matrix("layers.mtl").c_str(), 0), 0);
  // The point chain numbers its items on its own, from 1, although two layer matrices are already
  // open.
  EXPECT_EQ(doc->OpenMtd(Matrix("points.mtd", kMtdLabel).c_str(), 0), 1);
  EXPECT_EQ(doc->GetMtdCount(), 1);
  EXPECT_EQ(doc->OpenMtl(static_cast<const char16_t*>(nullptr), 0), 0);
  mapCloseData(handle);
}

TEST_F(MtlChainTest, DescriptionsMasksOrdersCoordinateSystemsAndBorders) {
  const HMAP handle = mapOpenDataUn(Matrix("a.mtl").c_str(), 0);
  ASSERT_NE(handle, 0);
  TKestrum* doc = Doc(handle);
  MTLDESCRIBE d{};
  EXPECT_EQ(doc->GetMtlDescribe(1, nullptr), 0);
  EXPECT_EQ(doc->GetMtlDescribe(2, &d), 0);
  ASSERT_EQ(doc->GetMtlDescribe(1, &d), 1);
  EXPECT_EQ(d.LayerCount, 3);
  EXPECT_EQ(d.MaterialCount, 2);
  EXPECT_STREQ(d.MaterialFileName, "clay.mat");
  EXPECT_NE(std::string(d.Name).find("a.mtl"), std::string::npos);
  // The item's frame (1 m elements in the addition) and bottom level.
  EXPECT_DOUBLE_EQ(d.ElementInPlane, 1.0);
  EXPECT_DOUBLE_EQ(d.X2, 5020.0);
  EXPECT_DOUBLE_EQ(d.Y2, 7010.0);
  EXPECT_DOUBLE_EQ(d.BotLevelHeight, 50.0);
  EXPECT_EQ(d.View, uint32_t(doc->GetMtlChain(1)->View));
  EXPECT_EQ(d.HeightExist, 1u);

  ASSERT_EQ(doc->OpenMtd(Matrix("p.mtd", kMtdLabel).c_str(), 0), 1);
  ASSERT_EQ(doc->OpenMtd(Matrix("q.mtd", kMtdLabel).c_str(), 0), 2);
  MTLDESCRIBE pd{};
  ASSERT_EQ(doc->GetMtdDescribe(2, &pd), 1);
  EXPECT_NE(std::string(pd.Name).find("q.mtd"), std::string::npos);
  EXPECT_EQ(doc->GetMtdDescribe(3, &pd), 0);

  // Mask types, view order and moves of both chains; absent items.
  EXPECT_EQ(doc->GetMtlMaskType(1), 7);
  EXPECT_EQ(doc->SetMtdMaskType(2, 3), 3);
  EXPECT_EQ(doc->GetMtdMaskType(2), 3);
  EXPECT_EQ(doc->GetMtdMaskType(3), 0);
  // For mask types an absent item answers 0, unlike the view order, which answers -1.
  EXPECT_EQ(doc->SetMtlMaskType(5, 1), 0);
  EXPECT_EQ(doc->MtdViewOrder(1, -1), 0);
  EXPECT_EQ(doc->MtdViewOrder(1, 1), 1);
  EXPECT_EQ(doc->MtdViewOrder(3, 1), -1);
  EXPECT_EQ(doc->ChangeOrderMtdShow(1, 2), 1);
  EXPECT_NE(Utf16ToUtf8(doc->GetMtdName(1)).find("q.mtd"), std::string::npos);
  // The order 1 was given to p.mtd as item 1; it travels with the matrix to place 2.
  EXPECT_EQ(doc->MtdViewOrder(2, -1), 1);
  EXPECT_EQ(doc->ChangeOrderMtdShow(1, 1), 0);
  EXPECT_EQ(doc->ChangeOrderMtdShow(1, 3), 0);

  // The projection record: six fields written, the others kept.
  MTRPROJECTIONDATA projection{};
  projection.Length = 128;
  // The 55 must be overwritten by the matrix's own map type, while the pole latitude of 9 must
  // survive the call.
  projection.MapType = 55;
  projection.PoleLatitude = 9;
  EXPECT_EQ(doc->GetMtlProjectionData(1, nullptr), 0);
  EXPECT_EQ(doc->GetMtlProjectionData(4, &projection), 0);
  ASSERT_EQ(doc->GetMtlProjectionData(1, &projection), 1);
  EXPECT_EQ(projection.MapType, doc->GetMtlChain(1) ? MtlChainMatrix(*doc->GetMtlChain(1))->MapType() : 0);
  EXPECT_EQ(projection.Length, 128);
  EXPECT_EQ(projection.PoleLatitude, 9.0);
  MAPREGISTEREX reg{};
  EXPECT_EQ(doc->GetMtlProjectionDataEx(9, &reg, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(doc->GetMtdProjectionData(9, &reg, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(doc->SetMtlProjectionDataEx(9, &reg, nullptr, nullptr, 0, nullptr), 0);

  // A border in plane metres becomes element columns and rows.
  EXPECT_EQ(doc->GetMtlBorderPlane(1), nullptr);
  // Without a border there is nothing to show by, so switching it on is refused.
  EXPECT_EQ(doc->ShowMtlByBorder(1, 1), 0);
  // Here -1 means no such matrix, keeping it apart from 0, which means not shown by border.
  EXPECT_EQ(doc->CheckShowMtlByBorder(7), -1);
  TDataEdit border;
  ASSERT_TRUE(border.Create(0x7FFC7FFC, 0));
  // The fifth point repeats the first and so closes the contour.
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{5002, 7001}, {5018, 7001}, {5018, 7009},
                                                                   {5002, 7009}, {5002, 7001}})
    border.AppendPointSubject(0, x, y);
  EXPECT_EQ(doc->SetMtlBorderPlane(0, &border), 0);
  EXPECT_EQ(doc->SetMtlBorderPlane(3, &border), 0);
  ASSERT_NE(doc->SetMtlBorderPlane(1, &border), 0);
  TDataEdit* stored = doc->GetMtlBorderPlane(1);
  ASSERT_NE(stored, nullptr);
  double column = 0, row = 0;
  // Points count from 1, so point 2 is (5018, 7001). Columns grow with Y from 7000, and rows run
  // down from the top X of 5020.
  ASSERT_TRUE(stored->PointXY(2, 0, column, row));
  EXPECT_NEAR(column, 1.0, 1e-9);   // (7001 - 7000) / 1
  EXPECT_NEAR(row, 2.0, 1e-9);      // 20 - (5018 - 5000) / 1
  EXPECT_EQ(doc->ShowMtlByBorder(1, 1), 1);
  EXPECT_EQ(doc->CheckShowMtlByBorder(1), 1);
  // The result tells that the switch succeeded, not the new state: turning it off also gives 1,
  // and the state is read back separately.
  EXPECT_EQ(doc->ShowMtlByBorder(1, 0), 1);
  EXPECT_EQ(doc->CheckShowMtlByBorder(1), 0);
  mapCloseData(handle);
}

}  // namespace
}  // namespace kst::test
