// The condition functions: which of them mark the context active, their
// answers for a null context, the flag setters, bitCount and select lists;
// and the exported measure conditions in metres.
#include <gtest/gtest.h>

#include <functional>

#include "classifier/kst_rsc_tree.h"
#include "kstmap.h"
#include "objects/fake_map.h"
#include "select/kst_msl.h"

namespace kst::test {
namespace {

// The families do not behave alike. Setting one layer makes the context active and clearing one
// does not, while for localizations, codes and sheets it is the other way round. The flags differ
// too: 2 counts as off for layers and as on for sheets. A new row needs its own expected value,
// not one taken from a neighbouring family.
TEST(ConditionFunctions, ActiveFlagByFamily) {
  struct Case {
    const char* name;
    std::function<void(TMapSelect*)> call;
    int active;
  } cases[] = {
      {"mslSetSegment", [](TMapSelect* s) { mslSetSegment(s, 3); }, 1},
      {"mslClearSegment", [](TMapSelect* s) { mslClearSegment(s, 3); }, 0},
      {"mslSetAllSegments", [](TMapSelect* s) { mslSetAllSegments(s); }, 0},
      {"mslClearAllSegments", [](TMapSelect* s) { mslClearAllSegments(s); }, 1},
      {"mslSetLocal", [](TMapSelect* s) { mslSetLocal(s, 1); }, 0},
      {"mslClearLocal", [](TMapSelect* s) { mslClearLocal(s, 1); }, 1},
      {"mslSetAllLocals", [](TMapSelect* s) { mslSetAllLocals(s); }, 0},
      {"mslClearAllLocals", [](TMapSelect* s) { mslClearAllLocals(s); }, 1},
      {"mslSetObject", [](TMapSelect* s) { mslSetObject(s, 9); }, 0},
      {"mslClearObject", [](TMapSelect* s) { mslClearObject(s, 9); }, 1},
      {"mslSetAllObjects", [](TMapSelect* s) { mslSetAllObjects(s); }, 0},
      {"mslClearAllObjects", [](TMapSelect* s) { mslClearAllObjects(s); }, 1},
      {"mslSetList", [](TMapSelect* s) { mslSetList(s, 2); }, 0},
      {"mslClearList", [](TMapSelect* s) { mslClearList(s, 2); }, 1},
      {"mslSetAllLists", [](TMapSelect* s) { mslSetAllLists(s); }, 0},
      {"mslClearAllLists", [](TMapSelect* s) { mslClearAllLists(s); }, 1},
      {"mslSetSegmentFlag 2", [](TMapSelect* s) { mslSetSegmentFlag(s, 2); }, 0},
      {"mslSetSegmentFlag 1", [](TMapSelect* s) { mslSetSegmentFlag(s, 1); }, 1},
      {"mslSetListFlag 2", [](TMapSelect* s) { mslSetListFlag(s, 2); }, 1},
      {"mslSetListFlag 0", [](TMapSelect* s) { mslSetListFlag(s, 0); }, 0},
      {"mslSemanticLink", [](TMapSelect* s) { mslSemanticLink(s, 0x20); }, 1},
      {"mslSetMeasureLink", [](TMapSelect* s) { mslSetMeasureLink(s, 0x20); }, 1},
      {"mslMeasureClear", [](TMapSelect* s) { mslMeasureClear(s); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMapSelect s;
    // A new context may already count as changed, so the mark is taken off first; otherwise the
    // check after the call would prove nothing.
    s.IsChanged(0);
    c.call(&s);
    EXPECT_EQ(s.IsSelectActive(), c.active);
    // Changed and active are separate: the rows that leave the context inactive mark it as changed
    // as well.
    EXPECT_EQ(s.IsChanged(), 1);
    c.call(nullptr);  // accepted
  }
}

TEST(ConditionFunctions, FlagSettersNullAnswersAndModulo) {
  TMapSelect s;
  // The flag setters return the value they stored. For layers 2 is stored as 0, and for codes -1
  // is too, while the sheet flag keeps 2.
  EXPECT_EQ(mslSetSegmentFlag(&s, 2), 0);
  EXPECT_EQ(s.SegmentSelect(), 0);
  EXPECT_EQ(mslSetLocalFlag(&s, 1), 1);
  EXPECT_EQ(mslSetObjectFlag(&s, -1), 0);
  EXPECT_EQ(mslSetListFlag(&s, 2), 2);
  EXPECT_EQ(s.ListSelect(), 2);
  mslClearAllLocals(&s);
  // The setters return the context they were given. The number wraps: 33 lands on localization 1,
  // which the cleared mask then holds while 0 stays off.
  EXPECT_EQ(mslSetLocal(&s, 33), &s);
  EXPECT_NE(mslCheckLocal(&s, 1), 0);
  EXPECT_EQ(mslCheckLocal(&s, 0), 0);
  // Codes wrap at 65536, so 65548 clears code 12.
  mslClearObject(&s, 65536 + 12);
  EXPECT_EQ(mslCheckObject(&s, 12), 0);
  // Layers wrap at 256: 300 is tested as layer 44, which nothing has cleared.
  EXPECT_EQ(mslCheckSegment(&s, 300), 1);
  // The results are held as double so that integer and floating answers fit one table. The checks
  // answer 2 for a null context, which a caller testing for nonzero would take as a pass. The
  // sheet flag setter answers 0 instead, 2 being a value it can store.
  struct Null {
    const char* name;
    double result, expected;
  } nulls[] = {
      {"mslCheckLocal", double(mslCheckLocal(nullptr, 0)), 2},
      {"mslCheckSegment", double(mslCheckSegment(nullptr, 0)), 2},
      {"mslCheckObject", double(mslCheckObject(nullptr, 0)), 2},
      {"mslSetSegmentFlag", double(mslSetSegmentFlag(nullptr, 1)), 2},
      {"mslSetLocalFlag", double(mslSetLocalFlag(nullptr, 1)), 2},
      {"mslSetObjectFlag", double(mslSetObjectFlag(nullptr, 1)), 2},
      {"mslSetListFlag", double(mslSetListFlag(nullptr, 1)), 0},
      {"mslTotalSeekForMapSelect", double(mslTotalSeekForMapSelect(nullptr)), 1},
      {"mslVisibleSeekSelect", double(mslVisibleSeekSelect(nullptr)), 1},
      {"mslSemanticCode", double(mslSemanticCode(nullptr, 1)), 0},
      {"mslGetSemanticLink", double(mslGetSemanticLink(nullptr)), 0},
      {"mslMeasureAdd", double(mslMeasureAdd(nullptr, nullptr)), 0},
      {"mslMeasureCondition", double(mslMeasureCondition(nullptr, 1, 1)), 0},
      {"mslMeasureValue", mslMeasureValue(nullptr, 1, 1), 0.0},
  };
  for (const Null& n : nulls) EXPECT_EQ(n.result, n.expected) << n.name;
  EXPECT_EQ(mslSetSegment(nullptr, 1), nullptr);
  EXPECT_EQ(mslClearLocal(nullptr, 1), nullptr);
  // A real context without settings answers 0 where a null one answers 1, so the two cases are not
  // interchangeable.
  EXPECT_EQ(mslTotalSeekForMapSelect(&s), 0);
  EXPECT_EQ(mslGetSemanticLink(&s), 0x10);
  MEASUREMENT m{kMeasureLength, 2, kCondMoreEq, kCondLessEq, 1, 2};
  // Appending a measure turns the measure flag on, and clearing the measures turns it off again
  // along with the count.
  EXPECT_EQ(mslMeasureAdd(&s, &m), 1);
  EXPECT_EQ(s.MeasureSelect(), 1);
  EXPECT_EQ(mslMeasureCondition(&s, 1, 2), kCondLessEq);
  // On a real context a bad condition number gives -1; a null context gave 0 in the table above.
  EXPECT_EQ(mslMeasureCondition(&s, 1, 3), -1);
  EXPECT_EQ(mslMeasureValue(&s, 1, 2), 2.0);
  EXPECT_EQ(mslMeasureValue(&s, 1, 0), -1.0);
  EXPECT_EQ(mslMeasureClear(&s), 0);
  EXPECT_EQ(s.MeasureSelect(), 0);
  EXPECT_EQ(s.MeasureCount(), 0);
}

TEST(ConditionFunctions, BitCount) {
  // Bits are taken from the low end of each byte. For 10 bits that is 8 from the first byte and
  // the two low bits of 0x07, so 10; for 16 it is 8 + 3 = 11, and for 24 it is 19. The bytes 0xFF
  // are negative where char is signed, and the count must not suffer from that.
  const char bits[] = {char(0xFF), char(0x07), char(0xFF)};
  struct Case {
    int n, count;
  } cases[] = {{10, 10}, {9, 9}, {16, 11}, {8, 8}, {3, 3}, {0, 0}, {-4, 0}, {24, 19}};
  // Lengths of zero or less count nothing, and a null array gives 0 whatever the length.
  for (const Case& c : cases) EXPECT_EQ(bitCount(bits, c.n), c.count) << c.n;
  EXPECT_EQ(bitCount(nullptr, 8), 0);
}

TEST(SelectList, ListsWithoutOwning) {
  // The list is created with new so that it can be destroyed before the contexts it handed out.
  auto* list = new TSelectList(nullptr);
  TMapSelect* a = list->CreateSelect();
  TMapSelect* b = list->CreateSelect();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(list->Count(), 2);
  TMapSelect outside;
  // Insert returns the new number of contexts, and 0 for null, which is not added.
  EXPECT_EQ(list->Insert(&outside), 3);
  EXPECT_EQ(list->Insert(nullptr), 0);
  {
    // The copy has entries of its own that point to the same contexts. Removing a from it leaves
    // the original at 3, and its end at the closing brace deletes no context.
    TSelectList copy(*list);
    EXPECT_EQ(copy.Count(), 3);
    EXPECT_EQ(copy.Remove(a), 1);
    EXPECT_EQ(list->Count(), 3);
  }
  // Remove returns the position the context had, counted from 1, or 0 when it is not listed. The
  // context itself is left alone; this one is a local variable.
  EXPECT_EQ(list->Remove(&outside), 3);
  EXPECT_EQ(list->Remove(&outside), 0);
  EXPECT_EQ(list->Remove(a), 1);
  delete list;  // the contexts stay
  // Using a after the list is gone shows that it still exists. Whoever calls CreateSelect has to
  // delete the result.
  a->SegmentSet(1);
  delete a;
  delete b;
}

class MeasureInterface : public FakeMapTest {};

TEST_F(MeasureInterface, AppendsInMetresAndReadsThemBack) {
  // The unit comes first because the appends below convert metres with it: lengths are divided by
  // 2 and areas by 2 * 2.
  map_.facts.Unit = 2.0;  // two metres per map unit
  TMapSelect s(map_.map());
  // The handle is the address of the context as an integer, so it is valid just as long as s
  // exists.
  HSELECT h = HSELECT(reinterpret_cast<intptr_t>(&s));
  EXPECT_EQ(mapSelectMeasureAppend(h, 1, 6, 10.0, 3, 30.0), 1);
  // This pair of conditions and the measure code 7 below are refused with 0. Refused measures take
  // no number, so the three accepted ones are numbered 1 to 3 without gaps.
  EXPECT_EQ(mapSelectMeasureAppend(h, 1, 4, 10.0, 1, 30.0), 0);
  EXPECT_EQ(mapSelectMeasureAppend(h, 7, 2, 10.0, 0, 0.0), 0);
  EXPECT_EQ(mapSelectMeasureAppend(h, 2, 2, 400.0, 0, 0.0), 1);
  EXPECT_EQ(mapSelectMeasureAppend(h, 10, 4, 150.0, 0, 0.0), 1);
  EXPECT_EQ(mapSelectMeasureCount(h), 3);
  // 10 metres are stored as 10 / 2 = 5, and 400 square metres as 400 / 4 = 100. Reading through
  // the exported call multiplies back to 10 and 400.
  EXPECT_EQ(s.MeasureValue(1, 1), 5.0);    // map units
  EXPECT_EQ(s.MeasureValue(2, 1), 100.0);  // square map units
  EXPECT_EQ(s.MeasureValue(3, 1), 150.0);  // heights stay metres
  EXPECT_EQ(s.IsSelectActive(), 1);
  EXPECT_EQ(s.MeasureSelect(), 1);
  double v1 = 0, v2 = 0;
  // The answer is the number of values delivered: 2 for a range, 1 when the second pointer is null
  // or the measure has one condition, and 0 for a number past the end.
  EXPECT_EQ(mapSelectMeasureValue(h, 1, &v1, &v2), 2);
  EXPECT_EQ(v1, 10.0);
  EXPECT_EQ(v2, 30.0);
  EXPECT_EQ(mapSelectMeasureValue(h, 1, &v1, nullptr), 1);
  EXPECT_EQ(mapSelectMeasureValue(h, 2, &v1, &v2), 1);
  EXPECT_EQ(v1, 400.0);
  EXPECT_EQ(mapSelectMeasureValue(h, 4, &v1, &v2), 0);
  int c1 = 0, c2 = 0;
  EXPECT_EQ(mapSelectMeasureCondition(h, 1, &c1, &c2), 2);
  // Both conditions are checked in one number: 6 * 10 + 3 is 63.
  EXPECT_EQ(c1 * 10 + c2, 63);
  EXPECT_EQ(mapIsSelectMeasureRange(h, 1), 2);
  EXPECT_EQ(mapIsSelectMeasureRange(h, 2), 1);
  EXPECT_EQ(mapSelectMeasureCode(h, 3), 10);
  // 48 is 16 and 32 together; it reads back as 16, while 32 alone is kept as given.
  mapSelectMeasureLink(h, 48);
  EXPECT_EQ(mapGetSelectMeasureLink(h), 16);
  mapSelectMeasureLink(h, 32);
  EXPECT_EQ(mapGetSelectMeasureLink(h), 32);
  mapSelectMeasureClear(h);
  EXPECT_EQ(mapSelectMeasureCount(h), 0);
  EXPECT_EQ(s.MeasureSelect(), 0);
  // A context without a map takes no metres.
  TMapSelect unbound;
  // A height needs no conversion, yet without a map it is refused like the other measures.
  EXPECT_EQ(mapSelectMeasureAppend(HSELECT(reinterpret_cast<intptr_t>(&unbound)), 10, 4, 1.0, 0, 0.0), 0);
  EXPECT_EQ(mapSelectMeasureCount(0), 0);
  EXPECT_EQ(mapSelectMeasureValue(0, 1, &v1, &v2), 0);
}

TEST_F(MeasureInterface, ClassifierTreeFilteredByAContext) {
  // These contexts are bound to the classifier, not to a map.
  TMapSelect all(rsc_.get());
  TMapSelect none(rsc_.get());
  // The code flag is not turned on here, and the tree still comes out empty: the filter goes by
  // the set of codes itself.
  none.ObjectClear();
  int count = RscCountTreeObjects(rsc_.get());
  // The tree is written into memory of the caller, so the object count is fetched first and the
  // buffer sized from it; the calls below pass its size in bytes.
  std::vector<char> buffer(size_t(count) * 48);
  int full = RscBuildTree(rsc_.get(), HSELECT(reinterpret_cast<intptr_t>(&all)), int(buffer.size()), buffer.data());
  EXPECT_GT(full, 0);
  // Handle 0 means no filter and gives the same tree as a context that allows everything.
  EXPECT_EQ(full, RscBuildTree(rsc_.get(), 0, int(buffer.size()), buffer.data()));
  EXPECT_EQ(RscBuildTree(rsc_.get(), HSELECT(reinterpret_cast<intptr_t>(&none)), int(buffer.size()), buffer.data()), 0);
}

}  // namespace
}  // namespace kst::test
