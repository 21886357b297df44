// Vector marks built subject by subject and made the sign of a kind.
#include <gtest/gtest.h>

#include <cstring>

#include "classifier/kst_rsc_rewrite.h"
#include "classifier/kst_rsc_vectormark.h"
#include "common/opened_rsc.h"
#include "kstmap/drawlist.h"
#include "kstmap/rscsigns.h"
#include "rsc_query_fixture.h"

namespace kst::test {
namespace {

// A mark handle is the editor object's address, so the tests can look at counts and coordinates
// that the map functions do not return.
TVectorImageEdit* E(HMARK h) { return reinterpret_cast<TVectorImageEdit*>(h); }

// A mark of one line subject; null when it cannot be made.
HMARK LineMark() {
  // The caller frees the returned mark. On failure it is freed here, which also holds for a mark
  // that was never created, since freeing 0 is accepted.
  HMARK mark = mapCreateVectorMark();
  const char parm[8] = {};
  const int32_t line[4] = {0, 0, 800, 800};
  // The last argument counts points, not numbers: four coordinates make 2 points.
  if (mark && mapAppendFrameToVectorMark(mark, 0, 128, parm, 8, line, 2) == 1) return mark;
  mapFreeVectorMark(mark);
  return 0;
}

TEST(VectorMark, SubjectsAreCheckedAndCut) {
  HMARK mark = mapCreateVectorMark();
  ASSERT_NE(mark, 0);
  const char parm[68] = {};
  const int32_t line[6] = {100, 100, 200, 200, 300, 100};
  for (int kind : {2, 8, 63, 69})
    EXPECT_EQ(mapAppendFrameToVectorMark(mark, kind, 128, parm, 8, line, 3), 0) << kind;
  // The parameter array has 68 bytes, so this length and the 67 of the next call stay inside it;
  // both calls are refused for their function and length, not for a short buffer.
  EXPECT_EQ(mapAppendFrameToVectorMark(mark, 0, 130, parm, 68, line, 3), 0);
  EXPECT_EQ(mapAppendFrameToVectorMark(mark, 0, 160, parm, 67, line, 3), 0);
  EXPECT_EQ(mapAppendFrameToVectorMark(mark, 0, 128, parm, 8, nullptr, 3), 0);
  EXPECT_EQ(mapAppendFrameToVectorMark(0, 0, 128, parm, 8, line, 3), 0);
  // None of the refused calls may leave a partial subject behind.
  EXPECT_EQ(E(mark)->PolyCount(), 0);

  ASSERT_EQ(mapAppendFrameToVectorMark(mark, 0, 128, parm, 8, line, 3), 1);
  EXPECT_EQ(E(mark)->PolyCount(), 1);
  EXPECT_EQ(E(mark)->ParmLength(), 8);
  EXPECT_EQ(E(mark)->PointCount(), 3);
  // A circle: centre and radius pair; a third point is ignored.
  const int32_t circle[6] = {500, 500, 50, 50, 900, 900};
  ASSERT_EQ(mapAppendFrameToVectorMark(mark, 6, 129, parm, 16, circle, 3), 1);
  EXPECT_EQ(E(mark)->PolyCount(), 2);
  // The point count is that of the latest subject, not a total: the line's 3 points are no longer
  // included, and the circle keeps 2 of the 3 given.
  EXPECT_EQ(E(mark)->PointCount(), 2);
  const int32_t far[2] = {40000, 10};
  // A single coordinate of 40000 makes the whole call fail.
  EXPECT_EQ(mapAppendFrameToVectorMark(mark, 0, 135, parm, 4, far, 1), 0);
  EXPECT_EQ(mapFreeVectorMark(mark), 1);
  EXPECT_EQ(mapFreeVectorMark(0), 1);
}

TEST(VectorMark, NegativeCoordinatesMoveTheBase) {
  HMARK mark = mapCreateVectorMark();
  const char parm[16] = {};
  const int32_t first[4] = {100, 100, 200, 200};
  ASSERT_EQ(mapAppendFrameToVectorMark(mark, 0, 128, parm, 8, first, 2), 1);
  const int32_t below[4] = {-4500, 0, 0, 0};  // with the base of 4000: -500
  ASSERT_EQ(mapAppendFrameToVectorMark(mark, 0, 128, parm, 8, below, 2), 1);
  const IMGVECTOREX* head = reinterpret_cast<const IMGVECTOREX*>(E(mark)->Address());
  // The horizontal base grows by just the missing 500, from 4000 to 4500.
  EXPECT_EQ(head->PosH, 4500);
  EXPECT_EQ(head->PosV, 0);
  // The subject made before moved with the base.
  ASSERT_NE(E(mark)->GoPointSubject(1, 1), nullptr);
  // The point shifts by the change of the base: 100 + 500 gives 600 across, and 100 - 4000 gives
  // -3900 in the other direction, where the base is now 0.
  EXPECT_EQ(E(mark)->X(), 100 + 500);
  EXPECT_EQ(E(mark)->Y(), 100 - 4000);
  mapFreeVectorMark(mark);
}

TEST(VectorMark, BecomesTheSignOfAKind) {
  // The rewrite routine is set before the classifier opens, because this test goes on to save the
  // file and read it back.
  InstallRscRewrite(kst::RscRewrite);
  OpenedRsc rsc(QueryClassifier(), 0, "vector_mark");
  ASSERT_TRUE(rsc.ok());
  HRSC h = reinterpret_cast<HRSC>(rsc.get());
  HMARK mark = LineMark();
  ASSERT_NE(mark, 0);
  // A zero kind, classifier or mark each answers 0. Success answers the kind's code, so 0 cannot
  // be mistaken for a kind.
  EXPECT_EQ(mapAppendVectorToObjectImage(h, 0, mark, 0), 0);
  EXPECT_EQ(mapAppendVectorToObjectImage(0, kPoint, mark, 0), 0);
  EXPECT_EQ(mapAppendVectorToObjectImage(h, kPoint, 0, 0), 0);
  ASSERT_EQ(mapAppendVectorToObjectImage(h, kPoint, mark, 0), kPoint);
  // The last argument picks the record: 0 sets the screen sign, 1 the print sign. Both are set, so
  // both lengths can be checked below.
  ASSERT_EQ(mapAppendVectorToObjectImage(h, kPoint, mark, 1), kPoint);
  EXPECT_EQ(rsc->GetObjFunction(kPoint), 149);
  const int length = E(mark)->Length();
  EXPECT_EQ(rsc->GetParLength(kPoint), length);
  // The kind's parameters are the mark's bytes unchanged, without any header of the record.
  EXPECT_EQ(std::memcmp(rsc->GetPar(kPoint), E(mark)->Address(), size_t(length)), 0);
  EXPECT_EQ(rsc->GetPrnLength(kPoint), length);
  EXPECT_EQ(mapAppendVectorToDraw(1, mark), 0);  // 1 is no object handle
  // The mark goes before the save, so what is written cannot depend on it still being alive.
  mapFreeVectorMark(mark);

  ASSERT_EQ(rsc->Save(1), 1);
  TMapRsc again;
  // A second object reads the saved file, so the function and length come from disk and not from
  // the first object's memory.
  ASSERT_EQ(again.OpenRsc(rsc->GetRscPath(), 0), 1);
  EXPECT_EQ(again.GetObjFunction(kPoint), 149);
  EXPECT_EQ(again.GetParLength(kPoint), length);
}

// Making a mark a kind's sign answers what setting that sign answers: the
// kind's code, for the screen and the print sign alike.
TEST(VectorMark, AnswersAsSettingTheSignDoes) {
  InstallRscRewrite(kst::RscRewrite);
  OpenedRsc rsc(QueryClassifier(), 0, "vector_mark_answer");
  ASSERT_TRUE(rsc.ok());
  HRSC h = reinterpret_cast<HRSC>(rsc.get());
  HMARK mark = LineMark();
  ASSERT_NE(mark, 0);
  const int length = E(mark)->Length();
  for (int kind : {int(kPoint), int(kLine), int(kArea)}) {
    // Both calls write the same bytes to the same kind, so running one after the other does not
    // change what the second should answer.
    EXPECT_EQ(mapAppendVectorToObjectImage(h, kind, mark, 0), mapSetRscObjectImage(h, kind, length, 149, E(mark)->Address()))
        << kind;
    EXPECT_EQ(mapAppendVectorToObjectImage(h, kind, mark, 1),
              mapSetRscPrintObjectImage(h, kind, length, 149, E(mark)->Address()))
        << kind;
    // The comparisons above would also hold if both sides failed with 0; these two lines pin the
    // answer to the kind's code.
    EXPECT_EQ(mapAppendVectorToObjectImage(h, kind, mark, 0), kind);
    EXPECT_EQ(mapAppendVectorToObjectImage(h, kind, mark, 1), kind);
  }
  mapFreeVectorMark(mark);
}

}  // namespace
}  // namespace kst::test
