// Insets of a document through the exported functions: equal insets are
// refused, deleting renumbers and keeps idents, flags for one or all, and
// an inset whose file cannot be opened is tried once.
#include <gtest/gtest.h>

#include <filesystem>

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

}  // namespace
}  // namespace kst::test
