// Height and quality matrices and surface models in a document's chains:
// opening through mapOpenData, two documents sharing one file, the same
// file again, renumbering and the list ordered by element size on close,
// heights after closing, the view and mask read from the header, names,
// borders, shadows, colour visibility and palettes of quality matrices,
// items switched to another file or to none, the exported functions, and
// the surface chain with its region question and description.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "document/doc_fixture.h"
#include "document/kst_mtrchain.h"
#include "document/rst_fixture.h"
#include "foundation/kst_folders.h"
#include "matrix/kst_mtr.h"
#include "matrix/kst_tinchain.h"
#include "objects/kst_dataedit.h"
#include "raster/kst_rmflist.h"

namespace kst::test {
namespace {

// A matrix of 8 x 8 elements of size metres with its south-west corner at
// (5000, 7000); the elements hold base + row metres (quality matrices the
// column modulo 4).
struct MatrixShape {
  // Element side in metres; the frame grows with it, so 20 gives 160 m of extent and 5 only 40 m,
  // all from the same south-west corner.
  double size = 10;
  double base = 100;
  bool quality = false;
  // Zero leaves this and the mask type unwritten, and the document then shows its own defaults:
  // view 1 and mask type 7 for plain.mtw.
  int maskStep = 0;
  int maskType = 0;
  int mtrType = 0;
  // Used for quality matrices only; empty produces a file without a palette.
  std::vector<COLORREF> colours;
};

class MtrChainTest : public DocumentTest {
 protected:
  // Builds the matrix on disk and returns its name. TMtr is closed before the return, so a test
  // meets the file only through the document or by opening it again itself.
  std::u16string Matrix(const std::string& name, const MatrixShape& shape = {}) {
    const std::u16string path = U(dir_.file(name));
    BUILDMTW b{};
    b.RecordLength = sizeof b;
    b.SkipSpaceCheck = 1;
    b.LocationX = 5000;
    b.LocationY = 7000;
    // The frame is square and holds a whole number of elements, so rows and columns both run from
    // 0 to 7.
    b.WidthMeters = b.HeightMeters = 8 * shape.size;
    b.MeterInElement = shape.size;
    b.ElementBytes = 4;
    b.HeightUnit = 1;  // decimetres
    b.Scale = 50000;
    b.MtrType = uint32_t(shape.mtrType);
    TMtr m;
    const COLORREF none = 0;
    if (shape.quality) {
      // Even with no colours the pointer passed is not null; the count of 0 alone says that there
      // is no palette.
      const COLORREF* colours = shape.colours.empty() ? &none : shape.colours.data();
      // EXPECT rather than ASSERT, because a fatal assertion can only return from a void function
      // and this one returns the name.
      EXPECT_EQ(m.CreateMtqFileEx(path.c_str(), &b, nullptr, colours, int(shape.colours.size())), 1);
    } else {
      EXPECT_EQ(m.Create(path.c_str(), &b, nullptr), 1);
    }
    // Row 0 is the northern edge. With 10 m elements the point X = 5005 lies in row 7 (8 - 0.5
    // cut), so it reads base + 7.
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c) m.PutPointHight(shape.quality ? double(c % 4) : shape.base + r, r, c);
    // The extremes in decimetres.
    m.Minimum(shape.quality ? 0 : shape.base * 10);
    // The elements were given in metres but the extremes are in the file's unit, hence the factor
    // of 10: base 100 gives 1000 to 1070, and quality values 0 to 3 give 0 to 30.
    m.Maximum(shape.quality ? 30 : (shape.base + 7) * 10);
    if (shape.maskStep) m.MaskStep(shape.maskStep);
    if (shape.maskType) m.MaskType(shape.maskType);
    m.Close();
    return path;
  }
  // Joins the names in chain order, which is the order of opening. Items are numbered from 1, and
  // one-letter file names make the result readable as a sequence.
  static std::string Names(CHAININFO& chain) {
    std::string s;
    for (int n = 1; n <= chain.Count; ++n) s += Utf16ToUtf8(SplitPath(cntGetRmfChain(&chain, n)->GetName()).name);
    return s;
  }
  // The same for the list ordered by element size, which is kept apart from the chain numbers, so
  // both orders can be compared after each change.
  static std::string Ordered(TKestrum* doc) {
    std::string s;
    for (int k = 1; k <= doc->GetMtrListCount(); ++k) s += Utf16ToUtf8(SplitPath(doc->GetMtrListItem(k)->GetName()).name);
    return s;
  }
};

TEST_F(MtrChainTest, TwoDocumentsShareAMatrixAndCloseRenumbers) {
  const std::u16string a = Matrix("a.mtw", {20, 100});
  const std::u16string b = Matrix("b.mtw", {10, 200});
  const std::u16string c = Matrix("c.mtw", {5, 300});
  // Each opening makes its own document, but both take the file from one shared list, which
  // therefore holds a single entry with two references.
  const HMAP first = mapOpenDataUn(a.c_str(), 0);
  const HMAP second = mapOpenDataUn(a.c_str(), 0);
  ASSERT_NE(first, 0);
  ASSERT_NE(second, 0);
  TKestrum* doc = Doc(first);
  const int entry = TRmfList::Instance().ItemByName(a.c_str());
  // Entry numbers start at 1; 0 means that the file is not in the list. The number is kept to
  // follow the reference count through the closings below.
  ASSERT_NE(entry, 0);
  EXPECT_EQ(TRmfList::Instance().ReferenceCount(entry), 2);
  EXPECT_EQ(doc->OpenMtr(b.c_str(), 0, 0), 2);
  EXPECT_EQ(doc->OpenMtr(c.c_str(), 0, 0), 3);
  EXPECT_EQ(Names(doc->mtrChain), "abc");
  // Finest first.
  EXPECT_EQ(Ordered(doc), "cba");
  EXPECT_DOUBLE_EQ(doc->GetElementMin(), 5);
  EXPECT_DOUBLE_EQ(doc->GetElementMax(), 20);

  // The same file again: its number, its view kept, no new reference.
  EXPECT_EQ(doc->SetMtrView(2, 0), 0);
  // The view was set to 0 just before, so an opening that reset the item would be caught by the
  // check of the view that follows.
  EXPECT_EQ(doc->OpenMtr(b.c_str(), 0, 0), 2);
  EXPECT_EQ(doc->CheckMtrView(2), 0);
  EXPECT_EQ(doc->GetMtrCount(), 3);

  // Heights come from the first matrix holding the point; a matrix's frame
  // is 8 elements from (5000, 7000).
  double height = 0;
  // All three matrices hold this point. Row 6 comes from 8 - 30 / 20 = 6.5 cut; b would answer at
  // least 200 and c at least 300, so 106 shows that chain order decides, not element size.
  EXPECT_EQ(cntGetRmfElementHeight(&doc->mtrChain, 5030, 7030, &height), 1);
  EXPECT_NEAR(height, 100 + 6, 1e-9);  // row 6 of a (20 m elements, 160 m high)
  EXPECT_NEAR(doc->GetHeightMin(), 100, 1e-9);
  // The range spans the whole chain: the lowest row of values is a's 100 and the highest is c's
  // 300 + 7.
  EXPECT_NEAR(doc->GetHeightMax(), 307, 1e-9);

  // The last item is made current so that closing an earlier one must also change the current
  // number, which would otherwise point past the two that remain.
  doc->SetMtrCurrentNumber(3);
  doc->CloseMtr(1);
  EXPECT_EQ(Names(doc->mtrChain), "bc");
  EXPECT_EQ(Ordered(doc), "cb");
  // The current number goes back to 1; it doesn't follow c, which is now number 2.
  EXPECT_EQ(doc->GetMtrCurrentNumber(), 1);
  EXPECT_DOUBLE_EQ(doc->GetElementMax(), 10);
  // Only this document let go of a. The second one still holds its reference and must still find
  // the name.
  EXPECT_EQ(TRmfList::Instance().ReferenceCount(entry), 1);
  EXPECT_EQ(Utf16ToUtf8(SplitPath(Doc(second)->GetMtrName(1)).name), "a");

  // After closing them all no height query reaches a freed item.
  doc->CloseMtr(0);
  // Number 0 closes the whole chain, and the ordered list has to be emptied with it, since it
  // refers to the same items.
  EXPECT_EQ(doc->GetMtrCount(), 0);
  EXPECT_EQ(doc->GetMtrListCount(), 0);
  EXPECT_EQ(doc->GetMtrCurrentNumber(), 0);
  EXPECT_EQ(cntGetRmfElementHeight(&doc->mtrChain, 5030, 7030, &height), 0);
  // The value a caller finds when no matrix gives a height; the result 0 and this value come
  // together.
  EXPECT_EQ(height, -111111.0);
  EXPECT_EQ(cntGetRmfChain(&doc->mtrChain, 1), nullptr);
  EXPECT_EQ(TRmfList::Instance().ItemByName(b.c_str()), 0);
  mapCloseData(first);
  mapCloseData(second);
  // The entry of a leaves the shared list only after both documents are closed, as the second one
  // held the last reference.
  EXPECT_EQ(TRmfList::Instance().ItemByName(a.c_str()), 0);
}

TEST_F(MtrChainTest, TheHeaderGivesViewAndMaskAndAbsentNumbersAnswerTheirValues) {
  const HMAP handle = mapOpenDataUn(Matrix("plain.mtw").c_str(), 0);
  ASSERT_NE(handle, 0);
  TKestrum* doc = Doc(handle);
  EXPECT_EQ(doc->CheckMtrView(1), 1);
  EXPECT_EQ(doc->GetMtrMaskType(1), 7);
  MatrixShape masked;
  masked.maskStep = 3;
  masked.maskType = 2;
  ASSERT_EQ(doc->OpenMtr(Matrix("masked.mtw", masked).c_str(), 0, 0), 2);
  // The mask step of the header becomes the item's view, so this is 3 and not the plain 1.
  EXPECT_EQ(doc->GetMtrChain(2)->View, 3);
  EXPECT_EQ(doc->GetMtrMaskType(2), 2);

  // A second argument of 1 or 0 sets the order, while -1 only asks for it and leaves it as it is.
  EXPECT_EQ(doc->MtrViewOrder(1, 1), 1);
  EXPECT_EQ(doc->MtrViewOrder(1, -1), 1);
  EXPECT_EQ(cntMtrViewOrder(doc, 1, -1), 1);
  EXPECT_EQ(cntSetMtrMaskType(doc, 1, 5), 5);
  EXPECT_EQ(cntGetMtrMaskType(doc, 1), 5);
  // With no document the answer is -1, which keeps it apart from a real mask type.
  EXPECT_EQ(cntGetMtrMaskType(nullptr, 1), -1);
  EXPECT_EQ(cntMtrViewOrder(nullptr, 1, -1), -1);
  // The value is cut to the upper limit of 100, and the stored value is what comes back.
  EXPECT_EQ(doc->SetMtrTransparent(1, 150), 100);

  char16_t buffer[64];
  // The size is in bytes. Two bytes hold nothing but the terminating zero, so the call is refused
  // instead of giving an empty name.
  EXPECT_EQ(doc->GetMtrNameUn(1, buffer, 2), 0);
  EXPECT_EQ(doc->GetMtrNameUn(1, buffer, 0), 0);
  EXPECT_EQ(doc->GetMtrNameUn(1, nullptr, 64), 0);
  // Eight bytes are four characters, one of them the terminator. A longer name is cut to three and
  // still counts as a success.
  ASSERT_EQ(doc->GetMtrNameUn(1, buffer, 8), 1);
  EXPECT_EQ(std::u16string(buffer).size(), 3u);  // size / 2 - 1 characters
  EXPECT_EQ(doc->CheckShowMtrByBorder(0), -1);

  // Item 9 doesn't exist and the document has no quality matrix at all. The answers differ by
  // function, -1 for some and 0 for others, so each is pinned separately.
  struct Absent {
    const char* what;
    int got, want;
  } absent[] = {
      {"CheckMtrView", doc->CheckMtrView(9), -1},     {"SetMtrView", doc->SetMtrView(9, 1), 0},
      {"SetMtqView", doc->SetMtqView(1, 1), -1},      {"GetMtrMaskType", doc->GetMtrMaskType(0), -1},
      {"MtrViewOrder", doc->MtrViewOrder(9, -1), -1}, {"GetMtrNameUn", doc->GetMtrNameUn(9, buffer, 64), 0},
      {"CheckShowMtrByBorder", doc->CheckShowMtrByBorder(9), -1},
      {"ShowMtrByBorder", doc->ShowMtrByBorder(9, 1), 0},
      {"GetMtqShadow", doc->GetMtqShadow(1), 0},
  };
  for (const Absent& c : absent) EXPECT_EQ(c.got, c.want) << c.what;
  // An absent number gives an empty string rather than a null pointer, which is why the result can
  // be put straight into a string.
  EXPECT_EQ(std::u16string(doc->GetMtrName(9)), u"");
  EXPECT_EQ(doc->GetMtrClass(nullptr, 0), nullptr);
  EXPECT_NE(doc->GetMtrClass(doc->GetMtrChain(1), 0), nullptr);
  mapCloseData(handle);
}

TEST_F(MtrChainTest, APlaneBorderBecomesWholeElements) {
  const HMAP handle = mapOpenDataUn(Matrix("bordered.mtw").c_str(), 0);
  ASSERT_NE(handle, 0);
  TKestrum* doc = Doc(handle);
  EXPECT_EQ(doc->GetRmfBorderPlane(&doc->mtrChain, 1), nullptr);
  // Showing by border is refused while the item has no border, so the border has to be set first.
  EXPECT_EQ(doc->ShowMtrByBorder(1, 1), 0);
  TDataEdit border;
  ASSERT_TRUE(border.Create(0x7FFC7FFC, 0));
  // The ring is closed by repeating its first point. X runs north and Y east, as in the matrix
  // frame.
  for (const auto& [x, y] :
       std::vector<std::pair<double, double>>{{5015, 7012}, {5075, 7012}, {5075, 7068}, {5015, 7068}, {5015, 7012}})
    border.AppendPointSubject(0, x, y);
  // Numbers outside the chain, here 0 and 2 with one matrix open, change nothing and return 0.
  EXPECT_EQ(doc->SetMtrBorderPlane(&doc->mtrChain, 0, &border), 0);
  EXPECT_EQ(doc->SetMtrBorderPlane(&doc->mtrChain, 2, &border), 0);
  ASSERT_NE(doc->SetMtrBorderPlane(&doc->mtrChain, 1, &border), 0);
  TDataEdit* stored = doc->GetRmfBorderPlane(&doc->mtrChain, 1);
  ASSERT_NE(stored, nullptr);
  double column = 0, row = 0;
  // Points count from 1, so 2 is (5075, 7012). The stored border is in elements, with the column
  // first and the row, counted from the north, second.
  ASSERT_TRUE(stored->PointXY(2, 0, column, row));
  EXPECT_EQ(column, 1.0);  // (7012 - 7000) / 10 cut
  EXPECT_EQ(row, 0.0);     // 8 - (5075 - 5000) / 10 = 0.5 cut
  EXPECT_EQ(doc->ShowMtrByBorder(1, 1), 1);
  EXPECT_EQ(doc->CheckShowMtrByBorder(1), 1);
  // The result 1 says that the request was carried out, not that the border is on; the state is
  // read by the check after it.
  EXPECT_EQ(doc->ShowMtrByBorder(1, 0), 1);
  EXPECT_EQ(doc->CheckShowMtrByBorder(1), 0);
  mapCloseData(handle);
}

TEST_F(MtrChainTest, QualityMatricesShadowsColoursAndPalettes) {
  MatrixShape shape;
  shape.quality = true;
  shape.colours = {0x0000FF, 0x00FF00, 0xFF0000, 0x777777};
  const std::u16string name = Matrix("soil.mtq", shape);
  const HMAP handle = mapOpenDataUn(name.c_str(), 0);
  ASSERT_NE(handle, 0);
  TKestrum* doc = Doc(handle);
  ASSERT_EQ(doc->GetMtqCount(), 1);
  EXPECT_EQ(doc->GetMtrCount(), 0);
  // The ordered list is common to height and quality matrices, so it counts this one although the
  // height chain is empty.
  EXPECT_EQ(doc->GetMtrListCount(), 1);
  EXPECT_EQ(doc->OpenMtq(name.c_str(), 0), 1);

  // Values from 0 to 16 are kept, while 17 and -1 come back as 4. The returned value must agree
  // with the one read afterwards.
  for (const auto& [given, stored] : std::vector<std::pair<int, int>>{{17, 4}, {-1, 4}, {16, 16}, {0, 0}, {9, 9}}) {
    EXPECT_EQ(doc->SetMtqShadow(1, given), stored) << given;
    EXPECT_EQ(doc->GetMtqShadow(1), stored) << given;
  }
  EXPECT_EQ(doc->CheckMtqView(1), 1);
  EXPECT_EQ(cntCheckMtqVisibilityColor(doc, 1, 2), 1);
  // Colour 300 and the absent item 2 both give -1, unlike a missing document, which gives 0.
  EXPECT_EQ(cntCheckMtqVisibilityColor(doc, 1, 300), -1);
  EXPECT_EQ(cntCheckMtqVisibilityColor(doc, 2, 2), -1);
  EXPECT_EQ(cntCheckMtqVisibilityColor(nullptr, 1, 2), 0);
  EXPECT_EQ(cntShowMtqByBorder(nullptr, 1, 1), 0);
  EXPECT_EQ(cntCheckShowMtqByBorder(nullptr, 1), 0);
  EXPECT_EQ(cntCheckShowMtqByBorder(doc, 1), 0);
  EXPECT_EQ(doc->GetMtqChain(1)->Colors.GetColorCount(), 4);

  // 300 colours: 256 are written and counted.
  std::vector<COLORREF> colours(300);
  // The mask keeps the colours to three bytes. It first matters at index 255, where the product
  // 0x10100FD becomes 0x0100FD, and that is also the last colour to be stored.
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = COLORREF(0x010203 * i) & 0xFFFFFF;
  RMFCHAIN* item = doc->GetMtqChain(1);
  EXPECT_EQ(cntResetMtqPalette(nullptr, colours.data(), 300), 0);
  EXPECT_EQ(cntResetMtqPalette(item, nullptr, 300), 0);
  EXPECT_EQ(cntResetMtqPalette(item, colours.data(), 0), 0);
  EXPECT_EQ(cntResetMtqPalette(item, colours.data(), 300), 1);
  EXPECT_EQ(item->Colors.GetColorCount(), 256);
  // The item's own colours must change along with the file, because they are written back on
  // closing and old ones would overwrite the new palette.
  EXPECT_EQ(item->Colors.GetStandardPalette()[255], colours[255]);
  // Closing writes the item's colours back: the new ones stay.
  mapCloseData(handle);
  TMtr reread;
  // The file is read directly, without a document, to see what really reached the disk.
  ASSERT_EQ(reread.Open(name.c_str(), 0x80000000u), 1);
  EXPECT_EQ(reread.Addition()->QualityPaletteCount, 256);
  // 256 colours of four bytes each.
  EXPECT_EQ(reread.PaletteLength(), 1024u);
  EXPECT_EQ(reread.Palette()[255], colours[255]);
  EXPECT_EQ(reread.Palette()[3], colours[3]);
  reread.Close();

  // A matrix without colours gets a palette section; a read-only one is
  // refused.
  MatrixShape bare;
  bare.quality = true;
  const std::u16string plain = Matrix("plain.mtq", bare);
  const HMAP other = mapOpenDataUn(plain.c_str(), 0);
  ASSERT_NE(other, 0);
  EXPECT_EQ(cntResetMtqPalette(Doc(other)->GetMtqChain(1), colours.data(), 5), 1);
  mapCloseData(other);
  // Reopened with the read-only flag. The refusal must leave the five colours written by the
  // document before, which the reading below confirms.
  const HMAP readOnly = mapOpenDataUn(plain.c_str(), 0x80000000);
  ASSERT_NE(readOnly, 0);
  EXPECT_EQ(cntResetMtqPalette(Doc(readOnly)->GetMtqChain(1), colours.data(), 5), 0);
  mapCloseData(readOnly);
  ASSERT_EQ(reread.Open(plain.c_str(), 0x80000000u), 1);
  EXPECT_NE(reread.PaletteOffset(), 0u);
  EXPECT_EQ(reread.Addition()->QualityPaletteCount, 5);
  EXPECT_EQ(reread.Palette()[4], colours[4]);
  // The palette can be read beyond the five counted colours, and the next place holds zero.
  EXPECT_EQ(reread.Palette()[5], 0u);
}

TEST_F(MtrChainTest, MissingFilesAndRastersAreNoMatrices) {
  const HMAP handle = mapOpenDataUn(Matrix("only.mtw").c_str(), 0);
  ASSERT_NE(handle, 0);
  TKestrum* doc = Doc(handle);
  EXPECT_EQ(doc->OpenMtr(U(dir_.file("missing.mtw")).c_str(), 0, 0), 0);
  // A raster, also one another chain already holds, is no matrix.
  const std::string raster = dir_.file("picture.rsw");
  ASSERT_TRUE(WriteRaster(raster, RasterLayout{}));
  EXPECT_EQ(doc->OpenMtr(U(raster).c_str(), 0, 0), 0);
  int number = 0;
  // The raster chain now holds the file, so the openings below find it already in the shared list;
  // being there must not be enough for a matrix chain to take it.
  ASSERT_NE(doc->OpenRst(U(raster).c_str(), 0, 0, number), nullptr);
  EXPECT_EQ(doc->OpenMtr(U(raster).c_str(), 0, 0), 0);
  EXPECT_EQ(doc->OpenMtq(U(raster).c_str(), 0), 0);
  EXPECT_EQ(doc->GetMtqCount(), 0);
  EXPECT_EQ(doc->OpenMtr(static_cast<const char16_t*>(nullptr), 0, 0), 0);
  EXPECT_EQ(doc->OpenMtq(u"", 0), 0);
  EXPECT_EQ(doc->GetMtrCount(), 1);
  // None of the refused openings may leave an item behind, neither in a chain nor in the ordered
  // list.
  EXPECT_EQ(doc->GetMtrListCount(), 1);
  mapCloseData(handle);
}

TEST_F(MtrChainTest, AMatrixOfAnotherKindIsAskedAbout) {
  const HMAP handle = mapOpenDataUn(Matrix("kind0.mtw").c_str(), 0);
  ASSERT_NE(handle, 0);
  TKestrum* doc = Doc(handle);
  MatrixShape other;
  other.mtrType = 2;
  const std::u16string second = Matrix("kind2.mtw", other);
  {
    // The host answers the question with 2, which refuses the matrix. It also collects the boxes
    // shown, so their number and text can be checked.
    BoxHost host({2});
    EXPECT_EQ(doc->OpenMtr(second.c_str(), 0, 0), 0);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(Utf16ToUtf8(host.boxes[0].caption), "Open matrix");
    EXPECT_EQ(host.boxes[0].style, 0x2021);
    EXPECT_EQ(doc->GetMtrCount(), 1);
    // A refused matrix must also leave the shared list, or its file would stay held by nobody.
    EXPECT_EQ(TRmfList::Instance().ItemByName(second.c_str()), 0);
  }
  // Kind 1 joins kind 0 without a question; with messages off any kind
  // joins.
  MatrixShape one;
  one.mtrType = 1;
  {
    // The refusing answer is ready here too, so a question would both show up in the boxes and
    // make the opening fail.
    BoxHost host({2});
    EXPECT_EQ(doc->OpenMtr(Matrix("kind1.mtw", one).c_str(), 0, 0), 2);
    EXPECT_TRUE(host.boxes.empty());
  }
  // The host went out of scope with the braces, so nobody can be asked and the matrix of kind 2
  // that was refused above is now taken.
  EXPECT_EQ(doc->OpenMtr(second.c_str(), 0, 0), 3);
  mapCloseData(handle);
}

TEST_F(MtrChainTest, TheExportedFunctionsTakeOnlyListedDocumentsAndItems) {
  MatrixShape shape;
  shape.quality = true;
  shape.colours = {0x0000FF, 0x00FF00};
  const HMAP quality = mapOpenDataUn(Matrix("exported.mtq", shape).c_str(), 0);
  const HMAP height = mapOpenDataUn(Matrix("exported.mtw").c_str(), 0);
  ASSERT_NE(quality, 0);
  ASSERT_NE(height, 0);
  const COLORREF colours[3] = {1, 2, 3};
  // The leading :: selects the exported functions, which take handles; without it the names would
  // mean the inner functions that take a document pointer.
  EXPECT_EQ(::cntSetMtrMaskType(height, 1, 3), 3);
  EXPECT_EQ(::cntGetMtrMaskType(height, 1), 3);
  EXPECT_EQ(::cntMtrViewOrder(height, 1, 1), 1);
  EXPECT_EQ(::cntMtrViewOrder(height, 1, -1), 1);
  EXPECT_EQ(::cntCheckMtqVisibilityColor(quality, 1, 0), 1);
  EXPECT_EQ(::cntCheckShowMtqByBorder(quality, 1), 0);
  EXPECT_EQ(::cntShowMtqByBorder(quality, 1, 1), 0);  // no border
  // A height-matrix item, a freed or foreign pointer and unknown documents.
  const HRMFCHAIN heightItem = reinterpret_cast<HRMFCHAIN>(Doc(height)->GetMtrChain(1));
  const HRMFCHAIN qualityItem = reinterpret_cast<HRMFCHAIN>(Doc(quality)->GetMtqChain(1));
  // A live item of the wrong chain is refused just like an address that is no item; only an item
  // listed in a quality chain is accepted.
  EXPECT_EQ(::cntResetMtqPalette(heightItem, colours, 3), 0);
  EXPECT_EQ(::cntResetMtqPalette(qualityItem + 8, colours, 3), 0);
  EXPECT_EQ(::cntResetMtqPalette(qualityItem, colours, 3), 1);
  // The address of a living object that is no document, so the functions must look the handle up
  // instead of reading through it.
  const HMAP foreign = reinterpret_cast<HMAP>(&shape);
  EXPECT_EQ(::cntGetMtrMaskType(foreign, 1), -1);
  EXPECT_EQ(::cntMtrViewOrder(0, 1, -1), -1);
  EXPECT_EQ(::cntCheckMtqVisibilityColor(foreign, 1, 0), 0);
  EXPECT_EQ(::cntShowMtqByBorder(0, 1, 1), 0);
  // The openers of the document interface reach the chains.
  EXPECT_EQ(mapOpenMtrForMapUn(height, Matrix("added.mtw").c_str(), 0), 2);
  // The two chains number their items separately: the added height matrix is 2, the first quality
  // matrix 1.
  EXPECT_EQ(mapOpenMtqForMapUn(height, Matrix("added.mtq", shape).c_str(), 0), 1);
  EXPECT_EQ(mapCloseMtrForMap(height, 1), 1);
  EXPECT_EQ(Utf16ToUtf8(SplitPath(Doc(height)->GetMtrName(1)).name), "added");
  EXPECT_EQ(mapCloseMtqForMap(height, 0), 1);
  EXPECT_EQ(Doc(height)->GetMtqCount(), 0);
  // Of the three matrices only added.mtw is left, since closing number 0 emptied the quality chain
  // alone.
  EXPECT_EQ(Doc(height)->GetMtrListCount(), 1);
  mapCloseData(quality);
  // The handle still has its old value but its item went with the document, so the lookup must
  // fail before the pointer is used.
  EXPECT_EQ(::cntResetMtqPalette(qualityItem, colours, 3), 0);
  mapCloseData(height);
}

TEST_F(MtrChainTest, AnItemSwitchedToAnotherFileOrToNoneStaysSafe) {
  const HMAP handle = mapOpenDataUn(Matrix("before.mtw").c_str(), 0);
  ASSERT_NE(handle, 0);
  TKestrum* doc = Doc(handle);
  RMFCHAIN* item = doc->GetMtrChain(1);
  EXPECT_EQ(doc->AdjustMtr(item), 0);  // nothing changed
  // The item itself stays in its place and only its file changes, so the pointer taken above
  // remains usable for the rest of the test.
  EXPECT_EQ(doc->ChangeMtr(item, Matrix("after.mtw", {10, 500}).c_str(), 0), 1);
  EXPECT_EQ(Utf16ToUtf8(SplitPath(doc->GetMtrName(1)).name), "after");
  double height = 0;
  EXPECT_EQ(cntGetRmfElementHeight(&doc->mtrChain, 5005, 7005, &height), 1);
  // X = 5005 lies in row 7, giving 500 + 7; the old file would have answered 107.
  EXPECT_NEAR(height, 507, 1e-9);
  // A file that cannot be opened leaves the item without one: it answers
  // as absent and closes cleanly.
  EXPECT_EQ(doc->ChangeMtr(item, U(dir_.file("gone.mtw")).c_str(), 0), 0);
  EXPECT_EQ(item->GetRmf(), nullptr);
  EXPECT_EQ(doc->AdjustMtr(item), 0);
  EXPECT_EQ(cntGetRmfElementHeight(&doc->mtrChain, 5005, 7005, &height), 0);
  EXPECT_EQ(std::u16string(doc->GetMtrName(1)), u"");
  EXPECT_EQ(doc->CheckShowMtrByBorder(1), -1);
  EXPECT_EQ(doc->GetMtrClass(item, 0), nullptr);
  // These two have no result to check. They are run to show that work over the whole chain gets
  // past an item that has no file.
  doc->SetRegion(doc->GetPaintControl());
  doc->SetDiapasonRelief();
  doc->CloseMtr(1);
  EXPECT_EQ(doc->GetMtrCount(), 0);
  // The item must be found and removed from both the chain and the ordered list even though it has
  // no file to give a name or an element size.
  EXPECT_EQ(doc->GetMtrListCount(), 0);
  mapCloseData(handle);
}

// ---- surfaces ----

class TinChainTest : public DocumentTest {
 protected:
  // A model of two triangles over the frame, heights 10..40.
  std::u16string Model(const std::string& name, double x1 = 5000, double y1 = 7000, double side = 100) {
    const std::u16string path = U(dir_.file(name));
    TINBUILD b{};
    b.Length = 328;
    b.UserLabel = 77;
    b.ModelType = 3;
    b.Method = 4;
    b.X1 = x1;
    b.Y1 = y1;
    b.X2 = x1 + side;
    b.Y2 = y1 + side;
    b.Register.Scale = 5000;
    TTin tin;
    EXPECT_EQ(tin.Create(path.c_str(), &b, nullptr, 0), 1);
    // The square's corners in order around it, each with its height; the indices 0 to 3 are what
    // the triangles refer to.
    const double corners[4][3] = {{x1, y1, 10}, {x1 + side, y1, 20}, {x1 + side, y1 + side, 30}, {x1, y1 + side, 40}};
    for (int i = 0; i < 4; ++i) {
      TINVERTEX v{};
      v.X = corners[i][0];
      v.Y = corners[i][1];
      v.H = corners[i][2];
      EXPECT_EQ(tin.PutVertex(&v, i), 1);
    }
    // The triangles share the diagonal from 0 to 2 and turn the same way, so together they cover
    // the square once.
    const int triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int i = 0; i < 2; ++i) {
      TINTRIANGLE t{};
      t.Vertex1 = triangles[i][0];
      t.Vertex2 = triangles[i][1];
      t.Vertex3 = triangles[i][2];
      EXPECT_EQ(tin.PutTriangle(&t, i), 1);
    }
    // The header's height extremes match the lowest and highest corner; the tests read them back
    // from the document and from the description.
    tin.H1(10);
    tin.H2(40);
    tin.Close();
    return path;
  }
};

TEST_F(TinChainTest, OpeningTheSameModelTwiceKeepsItsViewAndClosingRenumbers) {
  const std::u16string first = Model("first.tin");
  const HMAP handle = mapOpenDataUn(first.c_str(), 0);
  ASSERT_NE(handle, 0);
  TKestrum* doc = Doc(handle);
  ASSERT_EQ(doc->GetTinCount(), 1);
  EXPECT_EQ(doc->CheckTinView(1), 1);
  EXPECT_EQ(doc->TinViewOrder(1, -1), 0);
  // A view other than the initial 1 is set, and the order is changed from 0, so the second opening
  // of the file would be seen to reset either.
  EXPECT_EQ(doc->SetTinView(1, 6), 6);
  EXPECT_EQ(doc->TinViewOrder(1, 1), 1);
  EXPECT_EQ(doc->OpenTin(first.c_str(), 0), 1);
  EXPECT_EQ(doc->CheckTinView(1), 6);
  EXPECT_EQ(doc->TinViewOrder(1, -1), 1);
  EXPECT_EQ(doc->GetTinCount(), 1);
  EXPECT_EQ(doc->GetTinChain(1)->ScaleTop, 320000000);
  EXPECT_EQ(doc->GetTinChain(1)->ScaleBottom, 1);
  EXPECT_NEAR(doc->GetHeightMin(), 10, 1e-9);
  EXPECT_NEAR(doc->GetHeightMax(), 40, 1e-9);

  // These models lie apart from the first, which ends at 5100, yet they join without a host to
  // ask: the document was opened from a model, not from a map.
  EXPECT_EQ(doc->OpenTin(Model("second.tin", 6000).c_str(), 0), 2);
  EXPECT_EQ(doc->OpenTin(Model("third.tin", 7000).c_str(), 0), 3);
  // The mask type marks the third item, so that it can be recognised after closing the second
  // moves it to number 2.
  EXPECT_EQ(doc->SetTinMaskType(3, 4), 4);
  doc->CloseTin(2);
  ASSERT_EQ(doc->GetTinCount(), 2);
  EXPECT_EQ(Utf16ToUtf8(SplitPath(doc->GetTinName(2)).name), "third");
  EXPECT_EQ(doc->GetTinMaskType(2), 4);
  // The back link has to skip the closed item too, or it would point to freed memory.
  EXPECT_EQ(doc->GetTinChain(2)->Prev, doc->GetTinChain(1));

  // Absent surfaces answer 0 for view and mask type where absent matrices answer -1; only the view
  // order keeps -1.
  struct Absent {
    const char* what;
    int got, want;
  } absent[] = {{"CheckTinView", doc->CheckTinView(3), 0},     {"SetTinView", doc->SetTinView(0, 2), 0},
                {"GetTinMaskType", doc->GetTinMaskType(3), 0}, {"TinViewOrder", doc->TinViewOrder(3, -1), -1},
                {"GetTinDescribe", doc->GetTinDescribe(3, nullptr), 0}};
  for (const Absent& c : absent) EXPECT_EQ(c.got, c.want) << c.what;
  // Unlike the matrix name, the name of an absent surface is a null pointer, so a caller must test
  // it before use.
  EXPECT_EQ(doc->GetTinName(3), nullptr);
  TINDESCRIBE d{};
  EXPECT_EQ(doc->GetTinDescribe(1, nullptr), 0);
  EXPECT_EQ(doc->GetTinDescribe(9, &d), 0);

  doc->CloseTin(0);
  EXPECT_EQ(doc->GetTinCount(), 0);
  EXPECT_EQ(doc->GetTinChain(1), nullptr);
  EXPECT_EQ(doc->OpenTin(U(dir_.file("none.tin")).c_str(), 0), 0);
  mapCloseData(handle);
}

TEST_F(TinChainTest, TheDescriptionCarriesTheHeaderAndCutsALongName) {
  // A folder deep enough for a name of more than 259 bytes.
  std::string folder = dir_.path();
  while (folder.size() < 300) folder += "/" + std::string(60, 'd');
  // The folders have to exist before the model is created in them. Each added part has 60
  // characters, so only the whole path is long, not a single name.
  std::filesystem::create_directories(folder);
  // The leading folder and its slash are cut off because Model puts them back through the folder's
  // own file function.
  const std::string relative = folder.substr(dir_.path().size() + 1) + "/model.tin";
  const std::u16string name = Model(relative);
  const HMAP handle = mapOpenDataUn(name.c_str(), 0);
  ASSERT_NE(handle, 0);
  TINDESCRIBE d{};
  ASSERT_EQ(Doc(handle)->GetTinDescribe(1, &d), 1);
  // The name is cut to 259 bytes and still ends with a zero, so it can be read as an ordinary
  // string.
  EXPECT_EQ(std::strlen(d.Name), 259u);
  EXPECT_EQ(std::string(d.Name), Utf16ToUtf8(name).substr(0, 259));
  EXPECT_EQ(d.UserLabel, 77);
  EXPECT_EQ(d.ModelType, 3);
  EXPECT_EQ(d.Method, 4);
  EXPECT_EQ(d.VertexCount, 4);
  EXPECT_EQ(d.TriangleCount, 2);
  EXPECT_EQ(d.View, 1);
  EXPECT_EQ(d.X1, 5000);
  EXPECT_EQ(d.Y2, 7100);
  EXPECT_EQ(d.H1, 10);
  EXPECT_EQ(d.H2, 40);
  EXPECT_EQ(d.Register.Scale, 5000);
  // Two triangles of 5000 each make 100 x 100. The sign is dropped, as only the size of the area
  // is checked here.
  EXPECT_NEAR(std::fabs(d.Square), 10000, 1e-6);
  mapCloseData(handle);
}

TEST_F(TinChainTest, AModelOutsideTheMapsRegionIsAskedAbout) {
  const HMAP handle = mapOpenDataUn(U(Map()).c_str(), 0);
  ASSERT_NE(handle, 0);
  TKestrum* doc = Doc(handle);
  const std::u16string far = Model("far.tin");
  // Messages off: refused, the chain unchanged.
  EXPECT_EQ(doc->OpenTin(far.c_str(), 0), 0);
  // This is the reverse of the question about matrix kinds, where a document without a host
  // accepts the file.
  EXPECT_EQ(doc->GetTinCount(), 0);
  {
    BoxHost host({2});
    EXPECT_EQ(doc->OpenTin(far.c_str(), 0), 0);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(Utf16ToUtf8(host.boxes[0].text), "TIN-model is out of region. Continue ?");
    EXPECT_EQ(Utf16ToUtf8(host.boxes[0].caption), "Open TIN-model");
    EXPECT_EQ(host.boxes[0].style, 0x2021);
  }
  {
    // The answer 1 lets the model in; the refusals before left nothing in the chain, so it gets
    // number 1.
    BoxHost host({1});
    EXPECT_EQ(doc->OpenTin(far.c_str(), 0), 1);
  }
  // Inside the map's frame: no question.
  EXPECT_EQ(doc->OpenTin(Model("near.tin", 5004000, 404000).c_str(), 0), 2);
  mapCloseData(handle);
}

}  // namespace
}  // namespace kst::test
