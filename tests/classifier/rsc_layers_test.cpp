// Layers of a classifier: reading, renaming, appending, deleting and moving
// kinds between them; the semantic lists of object kinds.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "classifier/kst_rsc_bytes.h"
#include "classifier/kst_rsc_query.h"
#include "classifier/rsc_query_fixture.h"

namespace kst::test {
namespace {

using namespace kst::rsc;

// Builds the record for an append. It starts zeroed, so with the default key the short name is
// empty and the classifier has to make one up. Texts longer than their fields are cut by snprintf,
// and the order is narrowed to 8 bits.
RSCSEG Layer(const char* name, const char* key = "", int order = 9) {
  RSCSEG seg = {};
  std::snprintf(seg.Name, sizeof seg.Name, "%s", name);
  std::snprintf(seg.Short, sizeof seg.Short, "%s", key);
  seg.Order = uint8_t(order);
  return seg;
}

TEST(RscLayers, Reading) {
  OpenedRsc rsc(QueryClassifier());
  ASSERT_TRUE(rsc.ok());
  EXPECT_EQ(rsc->GetSegCount(), 5);
  EXPECT_EQ(rsc->GetSegNameSize(), 31);
  EXPECT_STREQ(rsc->GetSegName(2), "Hydrography");
  EXPECT_STREQ(rsc->GetSegShortName(3), "RELIEF");
  EXPECT_EQ(rsc->GetSegOrder(1), 3);
  RSCSEGMENT seg = {};
  EXPECT_EQ(rsc->GetSegment(4, &seg), 4);
  EXPECT_EQ(seg.Order, 4);
  EXPECT_STREQ(seg.Name, "Other");
  // Passing 0 resets the stored error code. Without that, the check two lines down could see a
  // code left by an earlier call.
  rsc->Error(0);
  // Layers are numbered from 0, so with five of them 4 is the last valid number and 5 the first
  // one outside.
  EXPECT_EQ(rsc->GetSegment(5, &seg), 0);
  EXPECT_EQ(rsc->Error(), 60105);
  // Lookup by name ignores case and a leading blank. Short names ignore case too but must match in
  // full: "RELIE" does not find RELIEF.
  EXPECT_EQ(rsc->GetSegmentByName(" hydrography"), 2);
  EXPECT_EQ(rsc->GetSegmentByShortName("relief"), 3);
  rsc->Error(0);
  EXPECT_EQ(rsc->GetSegmentByShortName("RELIE"), 0);
  EXPECT_EQ(rsc->Error(), 60105);
  // Layer 0 is found with the error code 0.
  EXPECT_EQ(rsc->GetSegmentByShortName("sys"), 0);
  EXPECT_EQ(rsc->Error(), 0);

  char16_t buffer[32];
  // Layer 1 has a full name, and the wide query prefers it to the 8-bit name "Roads". Its 15
  // characters and terminator take 32 bytes, the result expected from GetSegmentFullNameUn below.
  EXPECT_EQ(rsc->GetSegNameUnicode(1, buffer, sizeof buffer), 1);
  EXPECT_EQ(std::u16string(buffer), u"Roads and wells");
  EXPECT_EQ(rsc->GetSegmentFullNameUn(1, buffer, 8), 0);  // smaller than the text
  EXPECT_EQ(rsc->GetSegmentFullNameUn(1, buffer, sizeof buffer), 32);
  EXPECT_EQ(rsc->GetSegmentFullNameUnicode(2, buffer, sizeof buffer), 0);
  // Layer 2 has no full name, so its 8-bit name is used. 10 bytes hold five 16-bit characters, one
  // of them the terminator, which cuts "Hydrography" to "Hydr".
  EXPECT_EQ(rsc->GetSegNameUnicode(2, buffer, 10), 4);
  EXPECT_EQ(std::u16string(buffer), u"Hydr");
  EXPECT_EQ(rsc->GetSegNameUnicode(2, buffer, 0), 0);

  EXPECT_EQ(rsc->GetSegmentObjectCount(4), 5);      // series B and the deleted kind
  EXPECT_EQ(rsc->GetSegmentObjectRealCount(4), 4);  // without the deleted kind
  EXPECT_EQ(rsc->GetSegmentObjNumber(2, 3), 1);
  // None of the queries above may mark the classifier as changed, not even those that failed.
  EXPECT_EQ(rsc->IsModify(), 0);
}

TEST(RscLayers, RenamingAndOrder) {
  OpenedRsc rsc(QueryClassifier());
  ASSERT_TRUE(rsc.ok());
  EXPECT_EQ(rscSetSegName(rsc.get(), 2, "ROADS"), 0);  // layer 1's name
  EXPECT_EQ(rsc->Error(), 60203);
  // The uniqueness check leaves out layer 0, so its name can be given to another layer.
  EXPECT_EQ(rscSetSegName(rsc.get(), 2, "system"), 1);  // only layer 0 has it
  EXPECT_STREQ(rsc->GetSegName(2), "system");
  // The new name equals the present one apart from case. The call succeeds, but the old spelling
  // stays and the change counter remains at 1 from the rename before.
  EXPECT_EQ(rscSetSegName(rsc.get(), 3, "relief"), 1);  // its own name: nothing changes
  EXPECT_STREQ(rsc->GetSegName(3), "Relief");
  EXPECT_EQ(rsc->IsModify(), 1);
  EXPECT_EQ(rscSetSegName(rsc.get(), 9, "Nine"), 0);
  EXPECT_EQ(rsc->Error(), 60105);
  EXPECT_EQ(rsc->SetSegOrder(3, 2), 1);
  EXPECT_EQ(rsc->IsModify(), 1);  // unchanged order is no change
  // A different order does count as a change: the counter goes from 1 to 2.
  EXPECT_EQ(rsc->SetSegOrder(3, 7), 1);
  EXPECT_EQ(rsc->GetSegOrder(3), 7);
  EXPECT_EQ(rsc->IsModify(), 2);
  // The wide name becomes the full name, and the 8-bit name when it is empty.
  EXPECT_EQ(rsc->SetSegNameUnicode(4, u"Прочее"), 14);
  char16_t buffer[16];
  // The wide query now returns the full name just set, while the 8-bit name "Other" stays because
  // it was not empty. The 14 above is in bytes: six letters and the terminator, two bytes each.
  EXPECT_EQ(rsc->GetSegNameUnicode(4, buffer, sizeof buffer), 1);
  EXPECT_EQ(std::u16string(buffer), u"Прочее");
  EXPECT_STREQ(rsc->GetSegName(4), "Other");
}

// The layer edits tried here are refused with 0 on a classifier opened read-only, and neither the
// layer count nor the change counter moves.
TEST(RscLayers, EditsNeedAWritableClassifier) {
  OpenedRsc rsc(QueryClassifier(), kRscReadOnly);
  ASSERT_TRUE(rsc.ok());
  RSCSEG seg = Layer("New");
  EXPECT_EQ(rscAppendSeg(rsc.get(), &seg), 0);
  EXPECT_EQ(rscSetSegName(rsc.get(), 2, "X"), 0);
  EXPECT_EQ(rscDeleteSegment(rsc.get(), 2), 0);
  EXPECT_EQ(rscMoveSegmentObjects(rsc.get(), 2, 3), 0);
  EXPECT_EQ(rsc->GetSegCount(), 5);
  EXPECT_EQ(rsc->IsModify(), 0);
}

TEST(RscLayers, AppendingMakesShortNamesUnique) {
  RscFileLayout layout = QueryClassifier();
  layout.layers.resize(3);  // System, Roads, Hydrography
  OpenedRsc rsc(layout);
  ASSERT_TRUE(rsc.ok());
  RSCSEG a = Layer("Alpha", "", 5);
  EXPECT_EQ(rscAppendSeg(rsc.get(), &a), 3);
  EXPECT_STREQ(rsc->GetSegShortName(3), "LAYER2");  // from the count - 1
  EXPECT_EQ(rsc->GetSegOrder(3), 5);
  EXPECT_EQ(rsc->IsModify(), 1);
  // Alpha already has the short name LAYER2, so Beta's copy of it is completed with a "1" to
  // LAYER21. A repeated short name is changed, whereas a repeated layer name, tried next, refuses
  // the append.
  RSCSEG b = Layer("Beta", "LAYER2");
  EXPECT_EQ(rscAppendSeg(rsc.get(), &b), 4);
  EXPECT_STREQ(rsc->GetSegShortName(4), "LAYER21");
  RSCSEG sameAsLayer1 = Layer("roads");
  EXPECT_EQ(rscAppendSeg(rsc.get(), &sameAsLayer1), 0);
  EXPECT_EQ(rsc->Error(), 60203);
  // As with renaming, the name of layer 0 does not count as taken.
  RSCSEG sameAsLayer0 = Layer("System");
  EXPECT_EQ(rscAppendSeg(rsc.get(), &sameAsLayer0), 5);
  // RSCSEGMENT carries no short name here, so one is generated: with six layers present before the
  // append, the number in it is 6 - 1 = 5.
  RSCSEGMENT plain = {3, "Gamma"};
  EXPECT_EQ(rscAppendSegment(rsc.get(), &plain), 6);
  EXPECT_STREQ(rsc->GetSegShortName(6), "LAYER5");
  EXPECT_EQ(rsc->GetSegOrder(6), 3);
  // Earlier layers survive the growth of the table.
  EXPECT_STREQ(rsc->GetSegName(1), "Roads");
  EXPECT_STREQ(rsc->GetSegShortName(2), "HYDRO");
}

// Short names here are 14 characters long, which leaves no room to add a "1" at the end; it
// replaces the first character instead. ABCDEFGHIJKLMN is on layer 3 and 1BCDEFGHIJKLMN on layer
// 4, so no form is left and the append fails without adding a layer.
TEST(RscLayers, ShortNameCompletionEndsWhenEveryFormIsTaken) {
  RscFileLayout layout = QueryClassifier();
  layout.layers.resize(3);
  layout.layers.push_back({"Long", "ABCDEFGHIJKLMN", 3, 3, {}, "", {}});
  layout.layers.push_back({"Long one", "1BCDEFGHIJKLMN", 4, 4, {}, "", {}});
  OpenedRsc rsc(layout);
  ASSERT_TRUE(rsc.ok());
  RSCSEG seg = Layer("Another", "ABCDEFGHIJKLMN");
  EXPECT_EQ(rscAppendSeg(rsc.get(), &seg), 0);
  EXPECT_EQ(rsc->Error(), 60203);
  EXPECT_EQ(rsc->GetSegCount(), 5);
  // A 14-character name that is free in its "1" form is taken that way.
  RSCSEG other = Layer("Other", "ZBCDEFGHIJKLMN");
  // Layer 4 gives up the "1" form and takes the wanted name itself. The name is then taken, but
  // 1BCDEFGHIJKLMN is free.
  layout.layers.back().key = "ZBCDEFGHIJKLMN";
  OpenedRsc second(layout, 0, "query2");
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(rscAppendSeg(second.get(), &other), 5);
  EXPECT_STREQ(second->GetSegShortName(5), "1BCDEFGHIJKLMN");
}

// Starting from the system layer alone, 254 appends bring the count to 255 and the highest number
// to 254. The next append is refused with 0 and sets no error code, so a caller can tell this case
// by the result alone.
TEST(RscLayers, AtMost255Layers) {
  RscFileLayout layout = QueryClassifier();
  layout.layers.resize(1);
  OpenedRsc rsc(layout);
  ASSERT_TRUE(rsc.ok());
  for (int i = 1; i < 255; ++i) {
    RSCSEG seg = Layer(("L" + std::to_string(i)).c_str(), ("K" + std::to_string(i)).c_str());
    ASSERT_EQ(rscAppendSeg(rsc.get(), &seg), i);
  }
  RSCSEG last = Layer("L255", "K255");
  EXPECT_EQ(rscAppendSeg(rsc.get(), &last), 0);
  EXPECT_EQ(rsc->Error(), 0);
  EXPECT_EQ(rsc->GetSegCount(), 255);
  EXPECT_STREQ(rsc->GetSegName(254), "L254");
}

TEST(RscLayers, DeletingALayer) {
  RscFileLayout layout = QueryClassifier();
  // The third value tells what the fourth refers to: with 1 it is a layer number, with 2 the code
  // of a parent class. C1 is under layer 3, C2 under C1, C3 under layer 4 and C4 under layer 1.
  layout.classes = {{"C1", 256, 1, 3, ""}, {"C2", 257, 2, 256, ""}, {"C3", 258, 1, 4, ""}, {"C4", 259, 1, 1, ""}};
  OpenedRsc rsc(layout);
  ASSERT_TRUE(rsc.ok());
  int style = rsc->Style();
  // Layer 0 cannot be deleted. That case and a number outside the table both give 0 without an
  // error code and without a change.
  EXPECT_EQ(rscDeleteSegment(rsc.get(), 0), 0);
  EXPECT_EQ(rscDeleteSegment(rsc.get(), 9), 0);
  EXPECT_EQ(rsc->Error(), 0);
  EXPECT_EQ(rsc->IsModify(), 0);

  ASSERT_EQ(rscDeleteSegment(rsc.get(), 3), 1);  // Relief: the template and series A
  EXPECT_EQ(rsc->GetSegCount(), 4);
  EXPECT_STREQ(rsc->GetSegName(3), "Other");
  EXPECT_EQ(rsc->GetSegOrder(3), 4);
  EXPECT_GT(rsc->Style(), style);
  EXPECT_GT(rsc->IsModify(), 0);
  // Kinds of the deleted layer are deleted, a series as a whole.
  for (int k : {kTemplate, kSeriesA1, kSeriesA2, kSeriesA3}) {
    // Deleted kinds keep their places in the table so that the internal codes of the others stay
    // valid: the code reads as 0, the flag marks the deletion and the key reads as one blank.
    EXPECT_EQ(rsc->GetObjExcode(k), 0) << k;
    EXPECT_EQ(rsc->GetTabRsc(k)->Flags, kIndexDeleted) << k;
  }
  // The series' limiting table must go too; a member must not keep a pointer to it.
  EXPECT_EQ(rsc->GetTabRsc(kSeriesA2)->Lim, nullptr);
  EXPECT_STREQ(rsc->GetObjKey(kTemplate), " ");
  // Kinds of later layers move down with their layer.
  EXPECT_EQ(rsc->GetObjSegment(kSeriesB1), 3);
  EXPECT_EQ(rsc->GetObjSegment(kArea), 2);
  EXPECT_EQ(rsc->GetSegmentObjectRealCount(3), 4);
  // Classes under the layer go, those under later layers follow it.
  EXPECT_EQ(rsc->ClassItem(0)->Record, nullptr);
  EXPECT_EQ(rsc->ClassItem(1)->Record, nullptr);
  ASSERT_NE(rsc->ClassItem(2)->Record, nullptr);
  // Offset 44 of a class record holds the parent's number. C3 pointed to layer 4, which is now 3;
  // C4 points to layer 1, below the deleted one, and is unchanged. C2 went because its parent
  // class C1 did.
  EXPECT_EQ(Get32(rsc->ClassItem(2)->Record + 44), 3u);
  EXPECT_EQ(Get32(rsc->ClassItem(3)->Record + 44), 1u);
  // A layer appended afterwards takes the freed place without old data.
  RSCSEG seg = Layer("Fresh", "FRESH");
  // Number 4 belonged to "Other" before the deletion moved it to 3. Null pointers show that the
  // new layer took over neither a semantic list nor a full name from the earlier use of the place.
  EXPECT_EQ(rscAppendSeg(rsc.get(), &seg), 4);
  EXPECT_EQ(rsc->TabSegItem(4)->Codes, nullptr);
  EXPECT_EQ(rsc->TabSegItem(4)->FName, nullptr);
}

TEST(RscLayers, DeletingRenumbersFullNames) {
  RscFileLayout layout = QueryClassifier();
  layout.layers[2].fullName = "Водные объекты";
  OpenedRsc rsc(layout);
  ASSERT_TRUE(rsc.ok());
  ASSERT_EQ(rscDeleteSegment(rsc.get(), 1), 1);
  EXPECT_STREQ(rsc->GetSegName(1), "Hydrography");
  EXPECT_EQ(rsc->GetObjExcode(kPoint), 0);  // the point was on layer 1
  EXPECT_EQ(rsc->GetObjSegment(kArea), 1);
  char16_t buffer[32];
  EXPECT_EQ(rsc->GetSegNameUnicode(1, buffer, sizeof buffer), 1);
  EXPECT_EQ(std::u16string(buffer), u"Водные объекты");
  // The full name record carries its own layer number at offset 4. Moving the pointer from place 2
  // to place 1 is not enough; the number inside has to become 1 as well.
  EXPECT_EQ(Get32(rsc->TabSegItem(1)->FName + 4), 1u);
  EXPECT_EQ(rsc->TabSegItem(4)->FName, nullptr);
}

TEST(RscLayers, MovingKinds) {
  OpenedRsc rsc(QueryClassifier());
  ASSERT_TRUE(rsc.ok());
  // Layer 0 is refused both as source and as target, and so is 5, the first number past the end.
  // The error code is reset in each pass so that every pair proves its own 60105.
  for (auto [from, to] : {std::pair{3, 0}, {0, 2}, {5, 2}, {2, 5}}) {
    rsc->Error(0);
    EXPECT_EQ(rscMoveSegmentObjects(rsc.get(), from, to), 0) << from << " " << to;
    EXPECT_EQ(rsc->Error(), 60105);
  }
  int style = rsc->Style();
  // The result is the number of the target layer, not a count of the kinds moved.
  EXPECT_EQ(rscMoveSegmentObjects(rsc.get(), 3, 2), 2);
  EXPECT_EQ(rsc->GetObjSegment(kSeriesA2), 2);
  EXPECT_EQ(rsc->GetSegmentObjectCount(3), 0);
  EXPECT_GT(rsc->Style(), style);
}

TEST(RscKindSemantics, ObligatoryPossibleAndLimiting) {
  OpenedRsc rsc(QueryClassifier());
  ASSERT_TRUE(rsc.ok());
  // Places in the semantic lists count from 1, so with two obligatory semantics place 3 is the
  // first one outside and sets the error code.
  EXPECT_EQ(rsc->GetObjMustSemCount(kPoint), 2);
  EXPECT_EQ(rsc->GetObjMustSem(kPoint, 2), 4);
  rsc->Error(0);
  EXPECT_EQ(rsc->GetObjMustSem(kPoint, 3), 0);
  EXPECT_EQ(rsc->Error(), 60105);
  EXPECT_EQ(rsc->GetObjOnlyPosSemCount(kPoint), 3);
  EXPECT_EQ(rsc->GetObjOnlyPosSem(kPoint, 3), 20);
  EXPECT_EQ(rsc->GetObjOnlyPosSem(kPoint, 4), 0);
  // Possible semantics with the common ones: the service semantic 5, not
  // the view semantic 31005.
  EXPECT_EQ(rsc->GetObjPosSemCount(kPoint), 4);
  // The kind's own semantics come first and the common ones after them: places 1 to 3 are the
  // point's own, and place 4 is the service semantic 5.
  EXPECT_EQ(rsc->GetObjPosSem(kPoint, 1), 7);
  EXPECT_EQ(rsc->GetObjPosSem(kPoint, 4), 5);
  EXPECT_EQ(rsc->GetObjPosSem(kPoint, 5), 0);
  // Number 0 stands for no particular kind and lists the common semantics alone. Numbers past the
  // last kind are an error, as checked below.
  EXPECT_EQ(rsc->GetObjPosSemCount(0), 1);
  EXPECT_EQ(rsc->GetObjPosSem(0, 1), 5);
  rsc->Error(0);
  EXPECT_EQ(rsc->GetObjPosSem(kKindCount + 1, 1), 0);
  EXPECT_EQ(rsc->Error(), 60105);

  // Semantic 5 reaches the line through the common ones, so GetObjCanSem answers 1, while
  // GetOnlyObjCanSem leaves those out and answers 0. A stronger role gives a higher result: 8
  // limits series B and answers 3.
  EXPECT_EQ(rsc->GetObjCanSem(kLine, 5), 1);
  EXPECT_EQ(rsc->GetOnlyObjCanSem(kLine, 5), 0);
  EXPECT_EQ(rsc->GetObjCanSem(kPoint, 9), 2);
  EXPECT_EQ(rsc->GetObjCanSem(kSeriesB2, 8), 3);
  EXPECT_EQ(rsc->GetObjLimSemCount(kSeriesB2), 2);
  EXPECT_EQ(rsc->GetObjLimSemCount(kSeriesA2), 1);
  EXPECT_EQ(rsc->GetObjLimSemCount(kLine), 0);
  EXPECT_EQ(rsc->GetObjLimSem(kSeriesB2, 2), 8);
  EXPECT_EQ(rsc->GetObjLimSem(kLine, 1), 0);
  rsc->Error(0);
  EXPECT_EQ(rsc->GetObjLimSem(kSeriesB2, 3), 0);
  EXPECT_EQ(rsc->Error(), 60105);
  EXPECT_NE(rsc->GetTabPos(kSeriesA3), nullptr);
  EXPECT_EQ(rsc->GetTabPos(kArea), nullptr);
  // Members of a series share one limiting table. The pointers are compared, not the contents,
  // because an edit or a release through one member affects the others.
  EXPECT_EQ(rsc->GetTabLim(kSeriesB200), rsc->GetTabLim(kSeriesB1));
  EXPECT_EQ(rsc->IsModify(), 0);
}

}  // namespace
}  // namespace kst::test

namespace kst::test {
namespace {

using namespace kst::rsc;

TEST(RscKindEdits, DeletingKindsDropsTheirDefaultsAndRelations) {
  RscFileLayout layout = QueryClassifier();
  // Kind numbers count from 1 and the layout's vector from 0, hence the - 1. A relation names its
  // target by identifier, here 1000 plus the kind number, and not by internal code.
  layout.kinds[kPoint - 1].relations = {{1000 + kLabel, 9, 0, 0, 0}, {1000 + kArea, 4, 0, 0, 0}};
  OpenedRsc rsc(layout);
  ASSERT_TRUE(rsc.ok());
  EXPECT_EQ(rscDeleteObject(rsc.get(), 5), 0);          // service kinds stay
  EXPECT_EQ(rscDeleteObject(rsc.get(), kSeriesA1), 0);  // series go as a whole
  // The area has its own default 2.0 for semantic 4. Once the kind is deleted the same query falls
  // back to the common default 1.0, which must survive.
  EXPECT_FLOAT_EQ(rsc->GetDefDef(kArea, 4), 2.0f);
  EXPECT_EQ(rscDeleteObject(rsc.get(), kArea), kArea);
  EXPECT_FLOAT_EQ(rsc->GetDefDef(kArea, 4), 1.0f);  // the common record is left
  EXPECT_EQ(rsc->GetObjExcode(kArea), 0);
  EXPECT_EQ(rscDeleteObject(rsc.get(), kLabel), kLabel);
  // The point's relation to the label is gone, the other one stays.
  const char* point = rsc->GetTabRsc(kPoint)->Obj;
  // Byte 90 of the object record holds the number of relations, and the identifier of the first
  // one is at offset 96. The label's relation was first, so the area's has to move down into its
  // place.
  EXPECT_EQ(uint8_t(point[90]), 1);
  EXPECT_EQ(Get32(point + 96), uint32_t(1000 + kArea));
  // A series is addressed by its code and local, here 500 and 0, and goes with its members: the
  // code is no longer found and the last member's table of possible semantics is released.
  EXPECT_EQ(rscDeleteSeria(rsc.get(), 500, 0), 1);
  EXPECT_EQ(rsc->GetObjNumber(500, 0), 0);
  EXPECT_EQ(rsc->GetTabRsc(kSeriesA3)->Pos, nullptr);
  // The result is the layer the kind ends up on, so setting the layer it already has also
  // succeeds.
  EXPECT_EQ(rscSetObjSegment(rsc.get(), kLine, 1), 1);  // unchanged
  EXPECT_EQ(rscSetObjSegment(rsc.get(), kLine, 3), 3);
  EXPECT_EQ(rsc->GetObjSegment(kLine), 3);
}

}  // namespace
}  // namespace kst::test
