// The search context: the order of the object tests, the header
// conditions, the title against a single semantic condition, the freeze,
// the sample forms of CheckObject, inversion, copies and the build of the
// conditions from a map.
#include <gtest/gtest.h>

#include <cstring>

#include "objects/fake_map.h"
#include "objects/kst_objinfo.h"
#include "select/kst_mapselect.h"

namespace kst::test {
namespace {

// Local carries two values: the localization in its low byte and the layer in its high byte, so
// local 1 with layer 3 gives 0x0301. Fields not assigned here stay zero from the braces. The
// default frame (0, 0, 10, 10) matters to the frame and measure tests below, which rely on its
// corner and its centre.
FVSPR Head(int local, int layer, int code, uint32_t key = 1, FRAME frame = {0, 0, 10, 10}) {
  FVSPR h{};
  h.Local = uint16_t(local | layer << 8);
  h.Code = uint16_t(code);
  h.Key = key;
  h.X1 = frame.X1, h.Y1 = frame.Y1, h.X2 = frame.X2, h.Y2 = frame.Y2;
  return h;
}

// A label metric with one text per subobject.
std::vector<char> LabelMetric(const std::vector<const char*>& texts) {
  // The editor starts with its first subobject in place, so CreateSubject is called from the
  // second text on. PutText takes no subobject number; FirstPointSubject has to select the
  // subobject before it, or the text would go to whichever one was current.
  TDataEdit e;
  e.Create(int(kIdDouble2), 1);
  for (size_t n = 0; n < texts.size(); ++n) {
    if (n) e.CreateSubject();
    e.AppendPointSubject(int(n), 1, 1);
    e.AppendPointSubject(int(n), 2, 2);
    e.FirstPointSubject(int(n));
    e.PutText(texts[n]);
  }
  // The bytes are copied out because e goes out of scope at the return; the caller gets a record
  // that does not depend on the editor.
  const char* b = reinterpret_cast<const char*>(e.Metric());
  return std::vector<char>(b, b + e.Length());
}

class Context : public FakeMapTest {
 protected:
  // Empty vectors are passed on as null pointers, so leaving out metric or semantics means the
  // object has none, not that it has a record of zero length. The pointers refer to the caller's
  // vectors, which have to outlive the call.
  int Verify(TMapSelect& s, const FVSPR& head, const std::vector<char>& metric = {},
             const std::vector<char>& semantics = {}, int number = 1, int sheet = 1) {
    return s.VerifyObject(head, metric.empty() ? nullptr : metric.data(), int32_t(metric.size()),
                          TObjectSemn(semantics.empty() ? nullptr : const_cast<char*>(semantics.data())), number,
                          sheet);
  }
};

// The object code alone decides here: both heads share localization and layer and differ in code 0
// or 17. DrawObjectSelect holds the choice between them.
TEST_F(Context, AfterSelectAllOnlyObjectsWithACodePass) {
  TMapSelect s(map_.map());
  EXPECT_EQ(s.IsSelectActive(), 0);
  EXPECT_EQ(Verify(s, Head(kLocalLine, 3, 0)), 0);
  EXPECT_EQ(Verify(s, Head(kLocalLine, 3, 17)), 1);
  // Values outside the range are refused with -1 and leave the setting alone: after 3 and -1 the
  // call without an argument still reads 2, and the context is still not active.
  EXPECT_EQ(s.DrawObjectSelect(3), -1);
  EXPECT_EQ(s.DrawObjectSelect(-1), -1);
  EXPECT_EQ(s.DrawObjectSelect(), 2);
  EXPECT_EQ(s.IsSelectActive(), 0);
  // Value 1 turns the answers round: code 0 passes and code 17 fails. It also makes the context
  // active, and SelectAll has to undo both effects.
  EXPECT_EQ(s.DrawObjectSelect(1), 1);
  EXPECT_EQ(Verify(s, Head(kLocalLine, 3, 0)), 1);
  EXPECT_EQ(Verify(s, Head(kLocalLine, 3, 17)), 0);
  EXPECT_EQ(s.IsSelectActive(), 1);
  s.SelectAll();
  EXPECT_EQ(s.IsSelectActive(), 0);
  EXPECT_EQ(Verify(s, Head(kLocalLine, 3, 0)), 0);
}

TEST_F(Context, HeaderConditions) {
  // Some rows pass numbers beyond the usual range: LocalSet(34) lands on localization 2, which is
  // the one the head carries. Frames that share just a corner count as meeting: the head ends at
  // (10, 10), so a frame starting there passes and one starting at (20, 20) does not.
  struct Case {
    const char* name;
    // A plain function pointer takes lambdas without captures only, so a row that needs a FRAME
    // builds it inside its lambda.
    void (*set)(TMapSelect&);
    // With the minimum 10 and the maximum 5 no key can lie in between: 7 fails both bounds. The
    // bounds are not swapped into order.
    FVSPR head;
    // In the last two rows the localization test fails. Inversion turns that 0 into 1, but with
    // AreaSelect on as well the 0 stays.
    int pass;
  } cases[] = {
      {"empty localization mask", [](TMapSelect& s) { s.LocalClear(), s.LocalSelect(1); }, Head(2, 0, 5), 0},
      {"localization in the mask", [](TMapSelect& s) { s.LocalClear(), s.LocalSet(34), s.LocalSelect(1); },
       Head(2, 0, 5), 1},
      {"layer cleared", [](TMapSelect& s) { s.SegmentClear(7), s.SegmentSelect(1); }, Head(0, 7, 5), 0},
      {"layer kept", [](TMapSelect& s) { s.SegmentClear(7 + 256), s.SegmentSelect(1); }, Head(0, 6, 5), 1},
      {"code cleared", [](TMapSelect& s) { s.ObjectClear(), s.ObjectSelect(1); }, Head(0, 0, 5), 0},
      {"code 0 passes an empty code set", [](TMapSelect& s) { s.ObjectClear(), s.ObjectSelect(1), s.DrawObjectSelect(0); },
       Head(0, 0, 0), 1},
      {"frame apart", [](TMapSelect& s) { FRAME f{20, 20, 30, 30}; s.FrameSet(&f); }, Head(0, 0, 5), 0},
      {"frame touching", [](TMapSelect& s) { FRAME f{10, 10, 30, 30}; s.FrameSet(&f); }, Head(0, 0, 5), 1},
      {"key range unsigned", [](TMapSelect& s) { s.KeyMin(KEY(0x80000000u)), s.KeyMax(KEY(0xFFFFFFFFu)), s.KeySelect(1); },
       Head(0, 0, 5, 0x90000000u), 1},
      {"key below the range", [](TMapSelect& s) { s.KeyMin(KEY(10)), s.KeySelect(1); }, Head(0, 0, 5, 9), 0},
      {"minimum above maximum", [](TMapSelect& s) { s.KeyMin(KEY(10)), s.KeyMax(KEY(5)), s.KeySelect(1); },
       Head(0, 0, 5, 7), 0},
      {"condition set but its flag off", [](TMapSelect& s) { s.SegmentClear(); }, Head(0, 9, 5), 1},
      {"inverted", [](TMapSelect& s) { s.LocalClear(0), s.LocalSelect(1), s.InversionFlag(1); }, Head(0, 0, 5), 1},
      {"inversion not applied while an area condition is on",
       [](TMapSelect& s) { s.LocalClear(0), s.LocalSelect(1), s.InversionFlag(1), s.AreaSelect(1); }, Head(0, 0, 5), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new context for each row keeps the flags of one row out of the next. It has no map, so the
    // header conditions have to work without one.
    TMapSelect s;
    c.set(s);
    EXPECT_EQ(s.CheckObjectHead(c.head, 1, 1), c.pass);
  }
  // The flag is on and the mask is empty. Objects are refused in that state, as the first row
  // shows, yet IsLocalSelect answers 0; it therefore cannot be used to find out whether the
  // localization test is in force.
  TMapSelect s;
  s.LocalClear();
  s.LocalSelect(1);
  EXPECT_EQ(s.IsLocalSelect(), 0);
}

TEST_F(Context, TitleAgainstTheSemanticConditions) {
  auto label = LabelMetric({"Oak", "Blue lake"});
  auto semantics = SemanticRecord({TSemBlock(20, TSemBase(int32_t(5)))});
  FVSPR text = Head(kLocalTitle, 0, 5);
  TMapSelect s(map_.map());
  // The second argument 1 lets the asterisk stand for any beginning, so "*lake" fits "Blue lake".
  // One fitting subobject is enough; "Oak" does not spoil the result.
  s.TitleSet(u"*lake", 1);
  EXPECT_EQ(Verify(s, text, label), 1);          // the second subobject matches
  EXPECT_EQ(Verify(s, Head(kLocalLine, 0, 5), label), 1);  // not a text: no title test
  // "Pine" fits neither subobject, so the text object fails with no semantic condition set.
  s.TitleSet(u"Pine", 1);
  EXPECT_EQ(Verify(s, text, label), 0);
  s.TitleSet(u"blue LAKE", 0);                   // equal without regard to case
  EXPECT_EQ(Verify(s, text, label), 1);
  // With 0 the whole text has to agree: "lake" is a part of "Blue lake" and does not match.
  s.TitleSet(u"lake", 0);
  EXPECT_EQ(Verify(s, text, label), 0);
  s.TitleSet(u"", 1);                            // empty: no title test
  EXPECT_EQ(Verify(s, text, label), 1);
  EXPECT_EQ(Verify(s, text), 1);

  // One failing semantic condition: the matching title lets a text pass.
  s.TitleSet(u"Oak", 1);
  // The object holds 5 under code 20 and the condition asks for 7, so the semantics fail and the
  // title decides: "Oak" passes here and "Pine" fails below.
  ASSERT_EQ(s.SemanticAppend(kCondEqual, 20, "7"), 1);
  EXPECT_EQ(Verify(s, text, label, semantics), 1);
  s.TitleSet(u"Pine", 1);
  EXPECT_EQ(Verify(s, text, label, semantics), 0);
  // The semantics passing drops the title test.
  s.SemanticClear();
  // The title is still "Pine", because SemanticClear leaves it in place. The object passes
  // although that title fits nothing, since 5 equals 5.
  s.SemanticAppend(kCondEqual, 20, "5");
  EXPECT_EQ(Verify(s, text, label, semantics), 1);
  // Two semantic conditions: a failure fails the object whatever its title.
  s.SemanticClear();
  // The object's 5 meets neither 7 nor 8. The title "Oak" would fit, but it rescues a text from
  // one failing condition, not from two.
  s.SemanticAppend(kCondEqual, 20, "7");
  s.SemanticAppend(kCondEqual, 20, "8");
  s.TitleSet(u"Oak", 1);
  EXPECT_EQ(Verify(s, text, label, semantics), 0);
  // Without a metric the title cannot match.
  s.SemanticClear();
  // With the semantics off, the title "Oak" set above is the condition left. A missing metric
  // failed nothing while the title was empty; now it does.
  s.SemanticSelect(0);
  EXPECT_EQ(Verify(s, text), 0);
}

TEST_F(Context, MeasuresWithoutAMetricUseTheFrameCentre) {
  TMapSelect s(map_.map());
  // The members are the measure code, the number of conditions, the two conditions and the two
  // values, in that order. The second condition and value are unused here because the count is 1.
  MEASUREMENT height{kMeasureHeight, 1, kCondAny, 0, 0, 0};
  MEASUREMENT area{kMeasureSquareInMap, 1, kCondEqual, 0, 0, 0};
  // MeasureAdd also turns the measure test on, so no separate call is needed before the context is
  // active.
  ASSERT_EQ(s.MeasureAdd(&area), 1);
  EXPECT_EQ(s.IsSelectActive(), 1);
  // The default frame gives the single point (5, 5). Its area is 0, which equals the wanted 0.
  EXPECT_EQ(Verify(s, Head(kLocalSquare, 0, 5)), 1);  // one point: area 0
  s.MeasureClear();
  s.MeasureAdd(&height);
  // kCondAny accepts whatever height there is, but a height has to exist; a missing one fails the
  // object.
  EXPECT_EQ(Verify(s, Head(kLocalSquare, 0, 5)), 0);  // a 2D point has no height
  // The second argument selects the first or second condition of a measure. Numbers outside 1 and
  // 2 are answered with -1, and with -1.0 for values.
  EXPECT_EQ(s.MeasureCondition(1, 3), -1);
  EXPECT_EQ(s.MeasureValue(1, 0), -1.0);
}

// The freeze keeps an object count per sheet, here 3 for sheet 1 and 1 for sheet 2. Objects
// numbered above the count of their sheet are refused until the context is released.
TEST_F(Context, FreezeRejectsObjectsAppendedAfterIt) {
  map_.sheets.resize(2);
  for (int i = 0; i < 3; ++i) map_.Add(1, Head(0, 0, 5), {});
  map_.Add(2, Head(0, 0, 5), {});
  TMapSelect s(map_.map());
  ASSERT_EQ(s.FreezeMapStaff(), 1);
  map_.Add(1, Head(0, 0, 5), {});
  EXPECT_EQ(s.CheckObjectHead(map_.At(1, 3).head, 3, 1), 1);
  // Object 4 has the same header as object 3; its number above the count of 3 is what fails it.
  EXPECT_EQ(s.CheckObjectHead(map_.At(1, 4).head, 4, 1), 0);
  EXPECT_EQ(s.CheckObjectHead(map_.At(2, 1).head, 1, 2), 1);
  // The same header is offered as number 2 of sheet 2, where the count is 1. Only the number
  // changed, so the answer shows that counts are kept by sheet.
  EXPECT_EQ(s.CheckObjectHead(map_.At(2, 1).head, 2, 2), 0);
  // Neither the copy constructor nor assignment takes the freeze over. A copy sees the objects
  // appended since, so code that needs the frozen state has to freeze the copy itself.
  TMapSelect copy(&s);
  EXPECT_EQ(copy.IsFrozen(), 0);
  EXPECT_EQ(copy.CheckObjectHead(map_.At(1, 4).head, 4, 1), 1);
  TMapSelect assigned(map_.map());
  assigned = s;
  EXPECT_EQ(assigned.IsFrozen(), 0);
  EXPECT_EQ(s.DefreezeMapStaff(), 1);
  EXPECT_EQ(s.CheckObjectHead(map_.At(1, 4).head, 4, 1), 1);
  // Without a map there is nothing to count, so the freeze reports 0.
  TMapSelect none;
  EXPECT_EQ(none.FreezeMapStaff(), 0);
  // One sheet: the single count stands for the array.
  map_.sheets.resize(1);
  ASSERT_EQ(s.FreezeMapStaff(), 1);
  // The count is 4, not 3: this second freeze counts again and takes in the object appended after
  // the first.
  EXPECT_EQ(s.FrozenCount(1), 4);
}

TEST_F(Context, SampleFormsOfCheckObject) {
  auto metric = MetricRecord({{{0, 0}, {5, 5}}});
  map_.Add(1, HeadFor(kLocalLine, kObjLine, metric), metric);
  map_.Add(1, HeadFor(kLocalLine, kObjLine, metric), metric);
  TMapSelect s(map_.map());
  // The sample names object 1 of sheet 1. Object 2 stays outside it, and the localization
  // condition below refuses both lines, so membership and conditions can be told apart.
  s.AppendSample(1, 1);
  s.SampleComplex(1);
  s.LocalClear(kLocalLine);
  s.LocalSelect(1);
  // The header form honours the sample-complex flag, the handle form not.
  EXPECT_EQ(s.CheckObject(map_.At(1, 1).head, 1, 1), 0);
  // Object 2 fails on both grounds: it is not in the sample and its localization is cleared.
  EXPECT_EQ(s.CheckObject(map_.At(1, 2).head, 2, 1), 0);
  TObjectInfo info;
  ASSERT_TRUE(info.Object(map_.map(), 1, 1));
  // By handle, membership in the sample is enough: object 1 passes although its localization is
  // cleared.
  EXPECT_EQ(s.CheckObject(info), 1);
  ASSERT_TRUE(info.Object(map_.map(), 1, 2));
  EXPECT_EQ(s.CheckObject(info), 0);
  // With the flag off the header form also goes by membership alone and agrees with the handle
  // form.
  s.SampleComplex(0);
  EXPECT_EQ(s.CheckObject(map_.At(1, 1).head, 1, 1), 1);
  // The cast chooses the pointer overload; a bare nullptr would not say which CheckObject is
  // meant.
  EXPECT_EQ(s.CheckObject(static_cast<TObjectInfo*>(nullptr)), 0);
  EXPECT_EQ(s.CheckObject(TObjectDesc(), 1, 1), 0);
  // Without a sample the handle is tested on its own records.
  TMapSelect plain(map_.map());
  // The handle still holds object 2 of sheet 1 from the calls above, so clearing and setting sheet
  // 1 decides its answer.
  plain.ListClear(1);
  plain.ListSelect(1);
  EXPECT_EQ(plain.CheckObject(info), 0);
  plain.ListSet(1);
  EXPECT_EQ(plain.CheckObject(info), 1);
  TObjectInfo empty;
  // A handle that was never bound to an object fails, even though sheet 1 is allowed again.
  EXPECT_EQ(plain.CheckObject(empty), 0);
}

TEST_F(Context, SemanticConditionsThroughTheMap) {
  auto metric = MetricRecord({{{0, 0}, {5, 5}}});
  map_.Add(1, HeadFor(kLocalLine, kObjLine, metric), metric,
           SemanticRecord({TSemBlock(20, TSemBase(int32_t(100))), TSemBlock(22, TSemBase(kSemAnsi, "Blue lake"))}));
  // This object has no semantics at all, so a condition on code 20 finds no value and fails it.
  map_.Add(1, HeadFor(kLocalLine, kObjLine, metric), metric);
  TMapSelect s(map_.map());
  // Semantic code 0 is refused and uses up no number: the next condition appended becomes number
  // 1.
  EXPECT_EQ(s.SemanticAppend(kCondEqual, 0, "1"), 0);
  // The value is given as text but compared as a number: 100 is more than 99.5, whereas by
  // characters "100" would come before "99.5".
  ASSERT_EQ(s.SemanticAppend(kCondMore, 20, "99.5"), 1);
  EXPECT_EQ(s.SemanticSelect(), 1);
  EXPECT_EQ(s.CheckObjectHead(map_.At(1, 1).head, 1, 1), 1);
  EXPECT_EQ(s.CheckObjectHead(map_.At(1, 2).head, 2, 1), 0);
  ASSERT_EQ(s.SemanticAppend(kCondEqual, 22, u"*lake"), 1);
  s.SemanticLink(0x20);
  // Object 1 meets both conditions, so it passes whether the link asks for one of them or for
  // both.
  EXPECT_EQ(s.CheckObjectHead(map_.At(1, 1).head, 1, 1), 1);
  char text[64];
  ASSERT_GT(s.SemanticValue(2, text, sizeof text), 0);
  EXPECT_STREQ(text, "*lake");
  EXPECT_STREQ(s.SemanticCodeName(1), "Depth");
  // Conditions are numbered from 1, and two exist here. Number 3 gives a null name and a value
  // result of 0, so callers have to check for null before using the name.
  EXPECT_EQ(s.SemanticCodeName(3), nullptr);
  EXPECT_EQ(s.SemanticValue(3, text, sizeof text), 0);
  EXPECT_EQ(s.SemanticCode(2), 22);
  // A value of the semantic's list reads as its name.
  ASSERT_EQ(s.SemanticAppend(kCondEqual, 21, "3"), 1);
  // The result here is the buffer size passed in, 64, not the length of "Forest". Only its sign
  // says whether a value was found.
  EXPECT_EQ(s.SemanticValue(3, text, sizeof text), int(sizeof text));
  EXPECT_STREQ(text, "Forest");
  char16_t wide[64];
  // The size is given in bytes, 128 for 64 wide characters. The wide form returns the name in
  // lower case, unlike the narrow one above.
  EXPECT_GT(s.SemanticValueUnicode(3, wide, sizeof wide), 0);
  EXPECT_EQ(std::u16string(wide).find(u"forest") != std::u16string::npos, true);
  // Later conditions move down when one is removed: after number 3 is gone, deleting number 1
  // twice removes both others. Removing the last one also turns the semantic test off.
  EXPECT_EQ(s.SemanticDelete(3), 1);
  EXPECT_EQ(s.SemanticDelete(1), 1);
  EXPECT_EQ(s.SemanticDelete(1), 1);
  EXPECT_EQ(s.SemanticSelect(), 0);  // the last one gone
}

TEST_F(Context, SetSelectByMapAndCombinations) {
  map_.sheets.resize(2);
  map_.Add(1, Head(kLocalPoint, 4, 30), {});
  FVSPR gone = Head(kLocalSquare, 9, 40);
  // The deleted square is the sole source of localization kLocalSquare, layer 9 and code 40, so
  // any of them in the result would show that deleted objects were read.
  gone.State = kStateCancel;
  map_.Add(1, gone, {});
  map_.Add(2, Head(kLocalLine, 5, 31), {});
  TMapSelect s(map_.map());
  ASSERT_EQ(s.SetSelectByMap(nullptr, 0), 1);
  // Building from the map replaces the conditions and turns all four flags on, so the context now
  // restricts to what was found.
  EXPECT_EQ(s.LocalSelect() && s.ObjectSelect() && s.SegmentSelect() && s.ListSelect(), true);
  EXPECT_EQ(s.LocalCheck(kLocalPoint) && s.LocalCheck(kLocalLine), true);
  EXPECT_EQ(s.LocalCheck(kLocalSquare), 0);  // only from a deleted object
  EXPECT_EQ(s.SegmentCheck(9), 0);
  EXPECT_EQ(s.ObjectCheck(30) && s.ObjectCheck(31) && !s.ObjectCheck(40), true);
  EXPECT_EQ(s.ListCheck(2), 1);
  EXPECT_EQ(s.ListCheck(3), 0);

  TMapSelect other(map_.map());
  other.SegmentClear();
  other.SegmentSet(4);
  other.SegmentSelect(1);
  // The intersection keeps what both allow: s has layers 4 and 5, other has 4, and 5 drops out.
  ASSERT_EQ(s.SelectAndSelect(&other), 1);
  EXPECT_EQ(s.SegmentCheck(4) && !s.SegmentCheck(5), true);
  other.SegmentSet(77);
  // The union adds what either allows, so layer 77 comes in although no object of the map uses it.
  s.SelectOrSelect(&other);
  EXPECT_EQ(s.SegmentCheck(77), 1);
  EXPECT_EQ(s.SelectAndSelect(nullptr), 0);

  // Large maps are not walked without force: the flags only go off.
  map_.sheets.resize(151);
  // Layer 4 is cleared beforehand to show what survives: the call returns 1 and the flag goes off,
  // but the layer stays cleared. Turning the flag on again would bring the old condition back.
  TMapSelect big(map_.map());
  big.SegmentClear(4);
  big.SegmentSelect(1);
  ASSERT_EQ(big.SetSelectByMap(nullptr, 0), 1);
  EXPECT_EQ(big.SegmentSelect(), 0);
  EXPECT_EQ(big.SegmentCheck(4), 0);
  EXPECT_EQ(big.IsSelectActive(), 0);
  TMapSelect unbound;
  // Force does not help without a map; there is nothing to read the conditions from.
  EXPECT_EQ(unbound.SetSelectByMap(nullptr, 1), 0);
}

TEST_F(Context, CopiesOwnTheirSampleAndAreaMetric) {
  TMapSelect s(map_.map());
  s.AppendSample(3, 1);
  s.AreaSource()->Create(int(kIdDouble2), 0);
  s.AreaSource()->AppendPoint(1, 2);
  s.SegmentClear(3);
  s.SegmentSelect(1);
  s.SetWinHandle(HWND(77));
  TMapSelect copy(map_.map());
  copy.SegmentSet(9);
  // SetSelect replaces the conditions of the copy, carries the window handle along and duplicates
  // the sample and the area metric.
  copy.SetSelect(&s);
  EXPECT_EQ(copy.SegmentCheck(3), 0);
  EXPECT_EQ(copy.GetWinHandle(), HWND(77));
  EXPECT_EQ(copy.GetSample(1, 1), 3);
  // Different addresses alone would not prove independence, so SelectAll on the source follows
  // below; the copy must still find object 3 in its own sample.
  EXPECT_NE(copy.GetSampleMemory(), s.GetSampleMemory());
  EXPECT_NE(copy.AreaSource()->Metric(), s.AreaSource()->Metric());
  EXPECT_EQ(copy.AreaSource()->SubjectPointCount(0), 1);
  s.SelectAll();
  EXPECT_EQ(copy.GetSample(1, 1), 3);
  EXPECT_EQ(copy.IsChanged(), 1);
  // Binding to another map over no common storage resets the context.
  FakeMap other;
  copy.SetMap(other.map());
  EXPECT_EQ(copy.SegmentCheck(3), 1);
  EXPECT_EQ(copy.IsSample(), 0);
}

TEST_F(Context, ObjectSetAddsTheHandlesElements) {
  auto metric = MetricRecord({{{0, 0}, {5, 5}}});
  FVSPR head = HeadFor(kLocalLine, kObjLine, metric);
  // The layer goes into the high byte: 12 << 8 is 0x0C00, and the localization below it is kept.
  head.Local = uint16_t(head.Local | 12 << 8);
  map_.Add(1, head, metric);
  TObjectInfo info;
  ASSERT_TRUE(info.Object(map_.map(), 1, 1));
  TMapSelect s(map_.map());
  // All four sets are emptied first, so that whatever the checks below find must have come from
  // ObjectSet.
  s.SegmentClear();
  s.LocalClear();
  s.ObjectClear();
  s.ListClear();
  s.ObjectSet(info);
  EXPECT_EQ(s.IsSelectActive(), 1);
  EXPECT_EQ(s.SegmentCheck(12) && s.LocalCheck(kLocalLine) && s.ObjectCheck(kObjLine) && s.ListCheck(1), true);
  // The call answers 3, not the 1 passed in; with a null map it answers 0.
  EXPECT_EQ(s.TotalSeekSelect(map_.map(), 1), 3);
  EXPECT_EQ(s.TotalSeekSelect(nullptr, 0), 0);
}

}  // namespace
}  // namespace kst::test
