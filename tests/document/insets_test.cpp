// Insets of a document through the exported functions: equal insets are
// refused, deleting renumbers and keeps idents, flags for one or all, and
// an inset whose file cannot be opened is tried once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/paint_picture.h"
#include "document/doc_fixture.h"
#include "kstmap.h"

namespace kst::test {
namespace {

const WCHAR* W(const std::u16string& s) { return reinterpret_cast<const WCHAR*>(s.c_str()); }

class Insets : public OpenedDocumentTest {
 protected:
  INSETITEM Item(const std::string& file, double x1, double y1, double x2, double y2) {
    INSETITEM item{};
    const std::u16string name = U(file);
    std::copy(name.begin(), name.end(), item.Name);
    item.First = {x1, y1};
    item.Second = {x2, y2};
    item.View = 1;
    return item;
  }
};

TEST_F(Insets, EqualInsetsAreRefusedAndDeletingKeepsIdents) {
  const std::string file = Map("inset.map");
  INSETITEM a = Item(file, 0, 0, 10, 10);
  EXPECT_EQ(mapAppendInsetItem(handle_, &a), 1);
  EXPECT_EQ(a.Ident, 1);
  struct Case {
    const char* label;
    INSETITEM item;
    int result;
  };
  std::string upper = file;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const Case cases[] = {
      {"same box", Item(file, 0, 0, 10, 10), 1},
      {"only the X of both corners", Item(file, 0, 5, 10, 20), 1},
      {"name in other case", Item(upper, 5, 0, 20, 10), 1},
      {"another box", Item(file, 1, 1, 11, 11), 2},
      {"another file", Item(Map("other.map"), 0, 0, 10, 10), 3},
  };
  for (Case c : cases) EXPECT_EQ(mapAppendInsetItem(handle_, &c.item), c.result) << c.label;
  EXPECT_EQ(mapInsetCount(handle_), 3);
  const int ident2 = mapGetInsetIdent(handle_, 2), ident3 = mapGetInsetIdent(handle_, 3);
  EXPECT_EQ(mapDeleteInset(handle_, 1), 1);
  EXPECT_EQ(mapInsetCount(handle_), 2);
  EXPECT_EQ(mapGetInsetIdent(handle_, 1), ident2);
  EXPECT_EQ(mapGetInsetIdent(handle_, 2), ident3);
  INSETITEM found{};
  EXPECT_EQ(mapGetInsetByIdent(handle_, ident3, &found), 2);
  EXPECT_EQ(mapGetInsetByIdent(handle_, 1, &found), 0);
  // A new inset never reuses an ident.
  EXPECT_EQ(mapAppendInset(handle_, W(U(Map("third.map")))), 3);
  EXPECT_GT(mapGetInsetIdent(handle_, 3), ident3);
  INSETITEM fresh{};
  ASSERT_EQ(mapGetInset(handle_, 3, &fresh), 1);
  EXPECT_EQ(fresh.Scale, 100000);
  EXPECT_EQ(fresh.Top, 40000000);
  EXPECT_EQ(fresh.BorderThick, 260);
  EXPECT_EQ(fresh.BackColor, 0x7F7F7Fu);
  // Numbers out of range and null arguments.
  EXPECT_EQ(mapGetInset(handle_, 4, &fresh), 0);
  EXPECT_EQ(mapGetInset(handle_, 0, &fresh), 0);
  EXPECT_EQ(mapDeleteInset(handle_, 9), 0);
  EXPECT_EQ(mapAppendInsetItem(handle_, nullptr), 0);
  EXPECT_EQ(mapInsetCount(0), 0);
}

TEST_F(Insets, FlagsForOneOrEveryInset) {
  for (int n = 0; n < 3; ++n) ASSERT_EQ(mapAppendInset(handle_, W(U(Map("i" + std::to_string(n) + ".map")))), n + 1);
  EXPECT_EQ(mapSetInsetViewFlag(handle_, 0, 0), 1);
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(mapGetInsetViewFlag(handle_, n), 0);
  EXPECT_EQ(mapSetInsetTransparenceFlag(handle_, 2, 1), 1);
  EXPECT_EQ(mapGetInsetTransparenceFlag(handle_, 1), 0);
  EXPECT_EQ(mapGetInsetTransparenceFlag(handle_, 2), 1);
  EXPECT_EQ(mapSetInsetSchemeFlag(handle_, 4, 1), 0);
  WCHAR title[8];
  EXPECT_EQ(mapGetInsetName(handle_, 1, title, sizeof title), 1);
  EXPECT_EQ(title[0], 0);
  EXPECT_EQ(mapGetInsetName(handle_, 1, title, 1), 0);
}

TEST_F(Insets, AnUnopenableInsetIsTriedOnce) {
  const std::string later = dir_.file("later.map");
  ASSERT_EQ(mapAppendInset(handle_, W(U(later))), 1);
  EXPECT_EQ(mapGetInsetMapHandle(handle_, 1), 0);
  Map("later.map");  // the file exists now
  EXPECT_EQ(mapGetInsetMapHandle(handle_, 1), 0);
  INSETITEM item{};
  ASSERT_EQ(mapGetInset(handle_, 1, &item), 1);
  EXPECT_EQ(mapUpdateInset(handle_, 1, &item), 1);
  EXPECT_EQ(mapGetInsetMapHandle(handle_, 1), 0);  // an update keeps the mark
  // Deleting clears it: a new inset of the same file opens.
  EXPECT_EQ(mapDeleteInset(handle_, 1), 1);
  ASSERT_EQ(mapAppendInset(handle_, W(U(later))), 1);
  const HMAP inset = mapGetInsetMapHandle(handle_, 1);
  EXPECT_NE(inset, 0);
  EXPECT_EQ(mapGetInsetMapHandle(handle_, 1), inset);
  EXPECT_EQ(mapPaintInset(handle_, 0, 0, nullptr, nullptr, nullptr), 0);
}

TEST_F(Insets, PaintingADocumentWithoutInsetsGivesZero) {
  RECT rect{0, 0, 10, 10};
  EXPECT_EQ(mapPaintInset(handle_, 0, 0, &rect, nullptr, nullptr), 0);
}

// A fitted inset with no border over a host picture: inside its box the
// pixels are those of its document painted alone into the box at the scale
// that fits it; outside, the host's own picture is left as it was.
TEST(InsetPaint, TheBoxShowsTheInsetDocumentAlone) {
  const int messages = ReadyPaintTest();
  ScratchDir host("inset_host"), other("inset_other");
  const std::string hostMap =
      WritePaintMap(host.path(), {PaintObject(1, kPaintArea, {10, 10, 10, 90, 90, 90, 90, 10, 10, 10})}, 100, 100);
  const std::string insetMap = WritePaintMap(
      other.path(), {PaintObject(0, kPaintRedLine, {50, 5, 50, 95}), PaintObject(0, kPaintBlueLine, {5, 50, 95, 50})},
      100, 100);
  const HMAP doc = mapOpenDataUn(W(Utf8ToUtf16(hostMap)), 0);
  ASSERT_NE(doc, 0);
  ReadyMetrePixelView(Doc(doc)->GetPaintControl(), 100, 100);
  INSETITEM item{};
  const std::u16string name = Utf8ToUtf16(insetMap);
  std::copy(name.begin(), name.end(), item.Name);
  item.First = {80, 20};   // picture (20, 20)
  item.Second = {20, 80};  // picture (80, 80)
  item.Kind = 3;
  item.View = 1;
  item.BackColor = 0x7F7F7F;
  ASSERT_EQ(mapAppendInsetItem(doc, &item), 1);
  const HMAP inset = mapGetInsetMapHandle(doc, 1);
  ASSERT_NE(inset, 0);
  ReadyMetrePixelView(Doc(inset)->GetPaintControl(), 100, 100);
  const double before = mapGetRealShowScale(inset);

  Canvas alone(100, 100), painted(100, 100);
  RECT rect{0, 0, 100, 100};
  // A first painting sets the inset's view up for the device.
  {
    Canvas first(100, 100);
    mapPaintInset(doc, 1, first.dc, &rect, nullptr, nullptr);
  }
  mapPaint95(doc, alone.dc, 0, &rect);
  mapPaint95(doc, painted.dc, 0, &rect);
  EXPECT_EQ(mapPaintInset(doc, 0, painted.dc, &rect, nullptr, nullptr), 1);
  EXPECT_NEAR(mapGetRealShowScale(inset), before, before * 1e-6) << "the fitted scale is given back";
  SaveCanvas(painted.dc, "inset_painted.png");

  // The inset's document alone at the fitted scale, into the box.
  int32_t pw = 0, ph = 0, zx = 0, zy = 0;
  mapSetViewScale(inset, &zx, &zy, static_cast<float>(before));
  mapGetPictureSize(inset, &pw, &ph);
  ASSERT_GT(pw, 0);
  const double k = std::min(61.0 / ph, 61.0 / pw);
  zx = zy = 0;
  mapSetViewScale(inset, &zx, &zy, static_cast<float>(before / k));
  Canvas box(100, 100);
  mapPaint95(doc, box.dc, 0, &rect);
  RECT boxRect{0, 0, 61, 61};
  POINT old{};
  SetViewportOrgEx(box.dc, 20, 20, &old);
  Doc(inset)->SetBackColor(0x7F7F7F);
  mapPaint95(inset, box.dc, 0, &boxRect);
  SetViewportOrgEx(box.dc, old.x, old.y, nullptr);
  SaveCanvas(box.dc, "inset_alone.png");
  int differing = 0, changed = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      differing += painted.At(x, y) != box.At(x, y);
      const bool inside = x >= 20 && x <= 80 && y >= 20 && y <= 80;
      if (inside) changed += painted.At(x, y) != alone.At(x, y);
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(changed, 100) << "the inset covers the host's picture in its box";
  mapCloseData(doc);
  SetMessageEnable(messages);
}

}  // namespace
}  // namespace kst::test
