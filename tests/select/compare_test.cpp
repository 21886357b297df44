// Semantic and measure conditions: numbering and distinct codes of the
// semantic set, the OR and AND tests of an object's semantics, the measure
// tolerance, ranges and the measure check of an object by localization.
#include <gtest/gtest.h>

#include <cstring>

#include "objects/fake_map.h"
#include "select/kst_compare.h"
#include "select/kst_mapselect.h"

namespace kst::test {
namespace {

TSemBlock Number(int code, int32_t v) { return TSemBlock(code, TSemBase(v)); }
TSemBlock Text(int code, const char* text) { return TSemBlock(code, TSemBase(kSemAnsi, text)); }

TEST(SemanticConditions, NewRecordBytesAndNumberingAfterRemoval) {
  COMPARE r;
  EXPECT_EQ(r.Count, 0);
  EXPECT_EQ(r.Link, 0x10);
  EXPECT_EQ(r.Distinct, 0);
  EXPECT_EQ(r.Slots[63].Type(), kSemInt32);
  TCompare c;
  TSemBlock a = Number(5, 1), b = Number(6, 1), d = Number(7, 1);
  EXPECT_EQ(c.Append(kCondEqual, &a), 1);
  EXPECT_EQ(c.Append(kCondLess, &b), 2);
  EXPECT_EQ(c.Append(42, &d), 3);          // outside 0..7: stored as EQUAL
  EXPECT_EQ(c.GetCondition(3), kCondEqual);
  EXPECT_EQ(c.GetDistinctCount(), 3);
  EXPECT_EQ(c.Delete(1), 1);
  EXPECT_EQ(c.GetCount(), 2);
  EXPECT_EQ(c.GetDistinctCount(), 2);
  EXPECT_EQ(c.GetValue(1)->Code(), 6);     // the later ones renumbered
  EXPECT_EQ(c.GetValue(2)->Code(), 7);
  EXPECT_EQ(c.GetValue(3), nullptr);
  EXPECT_EQ(c.Delete(0), 0);
  EXPECT_EQ(c.GetCondition(-1), 0);
  // A new condition takes the first free slot, its number the new count.
  TSemBlock e = Number(8, 1);
  EXPECT_EQ(c.Append(kCondMore, &e), 3);
  EXPECT_EQ(c.Record().Number[0], 3);
  EXPECT_EQ(c.Record().Slots[0].Code(), 8);
}

TEST(SemanticConditions, FullSetAndLinkWord) {
  TCompare c;
  TSemBlock b = Number(3, 1);
  for (int i = 1; i <= 64; ++i) ASSERT_EQ(c.Append(kCondEqual, &b), i);
  EXPECT_EQ(c.Append(kCondEqual, &b), 0);
  EXPECT_EQ(c.GetDistinctCount(), 1);  // one code, counted once
  EXPECT_EQ(c.SetLinkCode(0x20), 0x20);
  EXPECT_EQ(c.SetLinkCode(0x07), 0x10);  // neither bit: OR
  EXPECT_EQ(c.GetLinkCode(), 0x10);
}

TEST(SemanticConditions, PassBeforeEqualOnOneCodeLeavesNoDistinctCode) {
  TCompare c;
  TSemBlock b = Number(5, 1);
  c.Append(kCondPass, &b);
  c.Append(kCondEqual, &b);
  EXPECT_EQ(c.GetDistinctCount(), 0);
  EXPECT_EQ(c.GetLinkWord() & 1, 1);
  TMapSelect context;
  EXPECT_EQ(c.CheckSemantic(TObjectSemn(), context), 1);  // no semantics at all
}

class SemanticCheck : public FakeMapTest {
 protected:
  // Object semantics as a stored record.
  int Check(const TCompare& c, const std::vector<TSemBlock>& blocks, TMapSelect* context = nullptr) {
    record_ = SemanticRecord(blocks);
    TMapSelect own(map_.map());
    return c.CheckSemantic(TObjectSemn(record_.data()), context ? *context : own);
  }
  std::vector<char> record_;
};

TEST_F(SemanticCheck, OrAndAndForms) {
  TSemBlock depth100 = Number(20, 100), kind7 = Number(1100, 7), nine = Number(9, 1);
  struct Case {
    const char* name;
    int link;
    std::vector<std::pair<int, TSemBlock>> conditions;
    std::vector<TSemBlock> object;
    int pass;
  } cases[] = {
      {"or: one of two holds", 0x10, {{kCondEqual, depth100}, {kCondEqual, kind7}}, {Number(20, 100)}, 1},
      {"or: none holds", 0x10, {{kCondEqual, depth100}, {kCondEqual, kind7}}, {Number(20, 5)}, 0},
      {"or: pass on an absent code", 0x10, {{kCondPass, nine}, {kCondEqual, kind7}}, {Number(20, 5)}, 1},
      {"and: both hold", 0x20, {{kCondLessEq, depth100}, {kCondEqual, kind7}}, {Number(20, 90), Number(1100, 7)}, 1},
      {"and: one missing", 0x20, {{kCondLessEq, depth100}, {kCondEqual, kind7}}, {Number(20, 90)}, 0},
      {"and: pass on a present code", 0x20, {{kCondPass, nine}, {kCondEqual, kind7}}, {Number(9, 1), Number(1100, 7)}, 0},
      // Each of two conditions on one code met by a different block.
      {"and: two blocks of one code", 0x20, {{kCondLess, Number(20, 10)}, {kCondMore, Number(20, 50)}},
       {Number(20, 5), Number(20, 60)}, 1},
      {"and: a single condition is tested in the or form", 0x20, {{kCondEqual, depth100}}, {Number(20, 100)}, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TCompare c;
    c.SetLinkCode(k.link);
    for (auto& [condition, block] : k.conditions) c.Append(condition, &block);
    EXPECT_EQ(Check(c, k.object), k.pass);
  }
}

TEST_F(SemanticCheck, TextThatMissesTheTemplatePassesEveryOrderedCondition) {
  // A substring search that finds nothing answers 5 (no match), which shares
  // a bit with LESS, LESSEQ, MORE, MOREEQ, NOTEQ and ANY.
  TMapSelect context(map_.map());
  context.TitleSet(nullptr, 0);
  for (int condition = 1; condition <= 7; ++condition) {
    TCompare c;
    TSemBlock wanted = Text(22, "lake");
    c.Append(condition, &wanted);
    EXPECT_EQ(Check(c, {Text(22, "River")}, &context), condition == kCondEqual ? 0 : 1) << condition;
  }
}

TEST_F(SemanticCheck, TextComparisonModeOfTheContext) {
  TCompare c;
  TSemBlock lake = Text(22, "lake");
  c.Append(kCondEqual, &lake);
  TMapSelect context(map_.map());
  context.TitleSet(nullptr, 0);  // mode 0: substrings
  EXPECT_EQ(Check(c, {Text(22, "Blue lake")}, &context), 1);
  context.TitleSet(nullptr, 1);  // mode 1: templates of the text semantic
  EXPECT_EQ(Check(c, {Text(22, "Blue lake")}, &context), 0);
  EXPECT_EQ(Check(c, {Text(22, "LAKE")}, &context), 1);
}

TEST(MeasureConditions, ToleranceRangesAndTheUnmeasurable) {
  struct Case {
    int condition;
    double given, measured;
    int pass;
  } cases[] = {
      {kCondEqual, 100, 100.05, 1}, {kCondEqual, 100, 100.1, 0}, {kCondNotEq, 100, 100.05, 1},
      {kCondNotEq, 100, 100, 0},    {kCondPass, 100, 99.95, 1},  {9, 100, 99.5, 0},
      {kCondLess, 100, 99.99, 1},   {kCondLessEq, 100, 100, 1},  {kCondMore, 100, 100, 0},
      {kCondMoreEq, 100, 100, 1},   {kCondAny, 100, -5, 1},
  };
  for (const Case& c : cases) {
    TPlaneMeasure m;
    MEASUREMENT item{kMeasureLength, 1, c.condition, 0, c.given, 0};
    ASSERT_EQ(m.Add(&item), 1);
    EXPECT_EQ(m.Test(1, c.measured), c.pass) << c.condition << " " << c.measured;
    EXPECT_EQ(m.Test(1, -1.0), 0);  // a measure that cannot be taken passes nothing
    EXPECT_EQ(m.Test(2, c.measured), 0);
  }
  TPlaneMeasure range;
  MEASUREMENT between{kMeasureLength, 2, kCondMoreEq, kCondLessEq, 10, 20};
  range.Add(&between);
  EXPECT_EQ(range.Test(1, 15), 1);
  EXPECT_EQ(range.Test(1, 25), 0);
  EXPECT_EQ(range.Test(1, 5), 0);
  for (int i = 2; i <= 100; ++i) ASSERT_EQ(range.Add(&between), i);
  EXPECT_EQ(range.Add(&between), 0);
  EXPECT_EQ(range.Add(nullptr), 0);
  EXPECT_EQ(range.FirstValue(100, 11.0), 11.0);
  EXPECT_EQ(range.FirstValue(101, 11.0), 0.0);
  EXPECT_EQ(range.MeasureKind(0), 0);
}

class MeasureCheck : public FakeMapTest {
 protected:
  int Check(const TPlaneMeasure& m, int local, const std::vector<char>& metric) {
    FVSPR head = HeadFor(local, 1, metric);
    TDataEdit edit;
    edit.SetBuffer(const_cast<char*>(metric.data()), int(metric.size()), 0);
    return m.MeasureCheck(map_.map(), 1, &head, &edit);
  }
};

TEST_F(MeasureCheck, KindsApplyByLocalizationInTheOrAndAndForms) {
  map_.facts.Unit = 1;
  auto line = MetricRecord({{{0, 0}, {30, 0}, {30, 40}}});           // length 70
  auto square = MetricRecord({{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}});  // area 100, perimeter 40
  auto point = MetricRecord({{{5, 5}}});
  MEASUREMENT length{kMeasureLength, 1, kCondEqual, 0, 70, 0};
  MEASUREMENT perimeter{kMeasurePerimeter, 1, kCondEqual, 0, 40, 0};
  MEASUREMENT plane{kMeasureSquareInMap, 1, kCondEqual, 0, 100, 0};
  TPlaneMeasure orSet, andSet;
  orSet.Add(&length);
  andSet.SetLinkCode(0x20);
  andSet.Add(&length);
  EXPECT_EQ(Check(orSet, kLocalLine, line), 1);
  EXPECT_EQ(Check(orSet, kLocalPoint, point), 0);   // LENGTH does not apply to points
  EXPECT_EQ(Check(andSet, kLocalPoint, point), 0);
  EXPECT_EQ(Check(orSet, kLocalSquare, square), 0);  // nor to areas
  TPlaneMeasure areaSet;
  areaSet.SetLinkCode(0x20);
  areaSet.Add(&perimeter);
  areaSet.Add(&plane);
  EXPECT_EQ(Check(areaSet, kLocalSquare, square), 1);
  // A line whose main contour is closed has an area, not a perimeter.
  TPlaneMeasure closedLine;
  closedLine.Add(&plane);
  EXPECT_EQ(Check(closedLine, kLocalLine, square), 1);
  EXPECT_EQ(Check(closedLine, kLocalLine, line), 0);
  // Empty sets: OR fails, AND passes; a null metric gives no judgement.
  TPlaneMeasure emptyOr, emptyAnd;
  emptyAnd.SetLinkCode(0x20);
  EXPECT_EQ(Check(emptyOr, kLocalLine, line), 0);
  EXPECT_EQ(Check(emptyAnd, kLocalLine, line), 1);
  FVSPR head{};
  EXPECT_EQ(orSet.MeasureCheck(map_.map(), 1, &head, nullptr), 1);
}

TEST_F(MeasureCheck, HeightsOfEveryPointOfAThreeDimensionalMetric) {
  TDataEdit e;
  e.Create(int(kIdDouble3), 0);
  e.AppendPoint(0, 0, 10.0);
  e.AppendPoint(1, 1, 12.0);
  e.CreateSubject();
  e.AppendPointSubject(1, 2, 2, 155.0);
  std::vector<char> metric(reinterpret_cast<char*>(e.Metric()), reinterpret_cast<char*>(e.Metric()) + e.Length());
  MEASUREMENT high{kMeasureHeight, 1, kCondMore, 0, 150, 0};
  MEASUREMENT low{kMeasureHeight, 1, kCondLess, 0, 5, 0};
  TPlaneMeasure m;
  m.Add(&high);
  EXPECT_EQ(Check(m, kLocalLine, metric), 1);  // the point of the subobject
  TPlaneMeasure n;
  n.Add(&low);
  EXPECT_EQ(Check(n, kLocalLine, metric), 0);
  EXPECT_EQ(Check(m, kLocalLine, MetricRecord({{{0, 0}, {1, 1}}})), 0);  // 2D: no heights
}

}  // namespace
}  // namespace kst::test

namespace kst::test {
namespace {

TEST_F(MeasureCheck, DamagedConditionRecordsAreContained) {
  // Records as a select record might bring them: counts and numbers out of
  // range, codes outside 0 to 7.
  TCompare c;
  COMPARE& r = c.Record();
  r.Count = 1000;
  r.Number[0] = 999;
  r.Number[1] = -5;
  r.Condition[1] = 0x7FFFFFFF;
  r.Slots[1] = Number(20, 1);
  r.Distinct = -3;
  r.Link = 0x20;
  EXPECT_EQ(c.GetValue(999), &r.Slots[0]);
  EXPECT_EQ(c.GetCondition(-5), 0);
  TSemBlock b = Number(20, 1);
  EXPECT_EQ(c.Append(kCondEqual, &b), 0);
  auto record = SemanticRecord({Number(20, 1)});
  TMapSelect context(map_.map());
  EXPECT_GE(c.CheckSemantic(TObjectSemn(record.data()), context), 0);

  TPlaneMeasure m;
  m.Record().Count = 5000;
  m.Record().Items[0] = MEASUREMENT{kMeasureLength, 7, 1234, -9, 1, 1};
  EXPECT_EQ(m.Add(nullptr), 0);
  MEASUREMENT item{kMeasureLength, 1, kCondAny, 0, 0, 0};
  EXPECT_EQ(m.Add(&item), 0);
  EXPECT_EQ(m.MeasureKind(101), 0);
  EXPECT_EQ(m.MeasureKind(100), 0);
  auto line = MetricRecord({{{0, 0}, {3, 4}}});
  EXPECT_EQ(Check(m, kLocalLine, line), 0);  // code 1234 acts as EQUAL: 5 is not 1
  m.Record().Count = -7;
  EXPECT_EQ(m.Add(&item), 0);
  EXPECT_EQ(Check(m, kLocalLine, line), 0);
}

}  // namespace
}  // namespace kst::test
