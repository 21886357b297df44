// The exported class functions: the hierarchy below the layers, keys, full
// names, the classes of object kinds, deletion with the classes below, and
// what a save keeps.
#include <gtest/gtest.h>

#include <string>

#include "classifier/kst_maprsc.h"
#include "kstmap/rsc.h"
#include "kstmap/rsclayers.h"
#include "kstmap/rscobjects.h"
#include "rsc_api_fixture.h"

namespace kst::test {
namespace {

using RscClassesApi = RscApiTest;

TEST_F(RscClassesApi, NullClosedAndUnknownGiveZero) {
  TMapRsc closed;
  HRSC c = reinterpret_cast<HRSC>(&closed);
  WCHAR buffer[40];
  for (HRSC h : {HRSC(0), c}) {
    EXPECT_EQ(mapGetRscClassCount(h), 0);
    EXPECT_EQ(mapGetRscClassIdent(h, 1), 0);
    EXPECT_EQ(mapAppendRscClass(h, 1, u"K", u"N"), 0);
    EXPECT_EQ(mapGetRscClassIdentbyKeyUn(h, u"K"), 0);
    EXPECT_EQ(mapGetRscObjectClass(h, kLine), 0);
  }
  // Unknown identifiers, layer numbers as classes, missing buffers.
  EXPECT_EQ(mapGetRscClassLevel(h_, 256), 0);
  EXPECT_EQ(mapGetRscClassParent(h_, 3), 0);
  EXPECT_EQ(mapDeleteRscClass(h_, 999), 0);
  EXPECT_EQ(mapDeleteRscClass(h_, 1), 0);
  EXPECT_EQ(mapSetRscObjectClass(h_, kLine, 256), 0);
  EXPECT_EQ(mapSetRscObjectClass(h_, 9999, 256), 0);
  EXPECT_EQ(mapAppendRscClass(h_, -1, u"K", u"N"), 0);
  EXPECT_EQ(mapAppendRscClass(h_, 999, u"K", u"N"), 0);  // no such parent class
  int id = mapAppendRscClass(h_, 1, u"K", u"N");
  ASSERT_GE(id, 256);
  EXPECT_EQ(mapGetRscClassNameUnicode(h_, id, nullptr, 40), 0);
  EXPECT_EQ(mapGetRscClassNameUnicode(h_, id, buffer, 2), 0);  // too small for "N"
  EXPECT_EQ(mapGetRscClassKeyUnicode(h_, id, buffer, 6), 0);
  EXPECT_EQ(mapSetRscClassNameUnicode(h_, id, nullptr), 0);
}

TEST_F(RscClassesApi, HierarchyKeysAndNames) {
  int roads = mapAppendRscClass(h_, 1, u"MAIN", u"Main roads");
  ASSERT_GE(roads, 256);
  int paved = mapAppendRscClass(h_, roads, u"PAVED", u"Paved");
  ASSERT_EQ(paved, roads + 1);
  EXPECT_EQ(mapGetRscClassLevel(h_, roads), 1);
  EXPECT_EQ(mapGetRscClassLevel(h_, paved), 2);
  EXPECT_EQ(mapGetRscClassParent(h_, paved), roads);
  EXPECT_EQ(mapGetRscClassGenericSegment(h_, paved), 1);
  EXPECT_EQ(mapGetRscSegmentClassCount(h_, 1), 1);
  EXPECT_EQ(mapGetRscSegmentClassCount(h_, roads), 1);
  EXPECT_EQ(mapGetRscClassCount(h_), 2);
  EXPECT_EQ(mapGetRscClassIdent(h_, 2), paved);

  // Keys are unique among classes (case ignored) and layer short names.
  EXPECT_EQ(mapAppendRscClass(h_, 1, u"hydro", u"x"), 0);  // layer 2's short name
  EXPECT_EQ(mapAppendRscClass(h_, 1, u"main", u"x"), 0);
  EXPECT_EQ(mapSetRscClassKeyUnicode(h_, paved, u"Main"), 0);
  EXPECT_EQ(mapSetRscClassKeyUnicode(h_, paved, u"GRAVEL"), 32);
  EXPECT_EQ(mapGetRscClassIdentbyKeyUn(h_, u"gravel"), paved);
  WCHAR key[8];
  EXPECT_EQ(mapGetRscClassKeyUnicode(h_, paved, key, 8), 8);
  EXPECT_EQ(std::u16string(key), u"GRA");  // three characters and the terminator in 8 bytes
  EXPECT_EQ(mapGetRscClassKeyUnicode(h_, paved, key, sizeof key), 8);
  EXPECT_EQ(std::u16string(key), u"GRAVEL");

  WCHAR name[40];
  EXPECT_EQ(mapSetRscClassNameUnicode(h_, roads, u"Highways"), 18);
  EXPECT_EQ(mapGetRscClassNameUnicode(h_, roads, name, sizeof name), 18);
  EXPECT_EQ(std::u16string(name), u"Highways");
  EXPECT_GT(mapGetRscModify(h_), 0);
}

TEST_F(RscClassesApi, KindsFollowTheirClassAndDeletionCascades) {
  int top = mapAppendRscClass(h_, 2, u"TOP", u"Top");
  int child = mapAppendRscClass(h_, top, u"CHILD", u"Child");
  int grand = mapAppendRscClass(h_, child, u"GRAND", u"Grand");
  int other = mapAppendRscClass(h_, 3, u"ELSE", u"Else");
  ASSERT_TRUE(top && child && grand && other);
  ASSERT_NE(mapGetRscObjectSegment(h_, kLine), 2);
  // Assigning a kind moves it to the class's layer.
  EXPECT_EQ(mapSetRscObjectClass(h_, kLine, grand), 1);
  EXPECT_EQ(mapGetRscObjectClass(h_, kLine), grand);
  EXPECT_EQ(mapGetRscObjectSegment(h_, kLine), 2);
  EXPECT_EQ(mapSetRscObjectClass(h_, kArea, child), 1);
  EXPECT_EQ(mapSetRscObjectClass(h_, kPoint, other), 1);

  // Deleting a class of level 1 takes its children and grandchildren; their
  // kinds end without a class, other classes stay.
  EXPECT_EQ(mapDeleteRscClass(h_, top), 1);
  EXPECT_EQ(mapGetRscClassCount(h_), 4);  // entries stay, emptied
  EXPECT_EQ(mapGetRscClassIdent(h_, 1), 0);
  EXPECT_EQ(mapGetRscClassIdent(h_, 3), 0);
  EXPECT_EQ(mapGetRscClassIdent(h_, 4), other);
  EXPECT_EQ(mapGetRscClassLevel(h_, grand), 0);
  EXPECT_EQ(mapGetRscObjectClass(h_, kLine), 0);
  EXPECT_EQ(mapGetRscObjectClass(h_, kArea), 0);
  EXPECT_EQ(mapGetRscObjectClass(h_, kPoint), other);
  EXPECT_EQ(mapGetRscClassIdentbyKeyUn(h_, u"CHILD"), 0);

  // Deleting a class below a class gives its kinds to that parent.
  int a = mapAppendRscClass(h_, other, u"A", u"A");
  EXPECT_EQ(mapSetRscObjectClass(h_, kArea, a), 1);
  EXPECT_EQ(mapDeleteRscClass(h_, a), 1);
  EXPECT_EQ(mapGetRscObjectClass(h_, kArea), other);
}

TEST_F(RscClassesApi, SavingKeepsClassesAndTheirKinds) {
  int roads = mapAppendRscClass(h_, 1, u"MAIN", u"Main roads");
  int gone = mapAppendRscClass(h_, 1, u"GONE", u"Gone");
  int paved = mapAppendRscClass(h_, roads, u"PAVED", u"Paved");
  ASSERT_EQ(mapSetRscObjectClass(h_, kLine, paved), 1);
  ASSERT_EQ(mapDeleteRscClass(h_, gone), 1);
  ASSERT_EQ(rsc_->Save(0), 1);
  ASSERT_EQ(rsc_->Revert(), 1);
  EXPECT_EQ(mapGetRscClassCount(h_), 2);  // deleted classes are not written
  EXPECT_EQ(mapGetRscClassIdentbyKeyUn(h_, u"PAVED"), paved);
  EXPECT_EQ(mapGetRscClassParent(h_, paved), roads);
  EXPECT_EQ(mapGetRscClassLevel(h_, paved), 2);
  EXPECT_EQ(mapGetRscObjectClass(h_, kLine), paved);
  WCHAR name[40];
  EXPECT_EQ(mapGetRscClassNameUnicode(h_, roads, name, sizeof name), 22);
  EXPECT_EQ(std::u16string(name), u"Main roads");
  // Identifiers go on after the largest one read.
  EXPECT_EQ(mapAppendRscClass(h_, 1, u"NEXT", u"Next"), paved + 1);
}

}  // namespace
}  // namespace kst::test
