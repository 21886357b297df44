// The object handle: reading stored objects, copying, creating parts,
// moving to another map, the change summary, frames and coordinate forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "objects/fake_map.h"

namespace kst::test {
namespace {

// Stores one line as object 1 of sheet 1: a contour of three points, subobjects of two and three
// points, and one semantics value. SubjectCount leaves out the contour, which is subobject 0, so
// it answers 2 for this line.
class ObjectHandle : public FakeMapTest {
 protected:
  ObjectHandle() {
    map_.sheets.resize(2);
    line_ = MetricRecord({{{0, 0}, {10, 0}, {10, 10}}, {{1, 1}, {2, 2}}, {{3, 3}, {4, 4}, {5, 5}}});
    map_.Add(1, HeadFor(kLocalLine, kObjLine, line_), line_, SemanticRecord({TSemBlock(7, TSemBase(int32_t(5)))}));
  }
  std::vector<char> line_;
};

TEST_F(ObjectHandle, ReadsBySheetAndNumberWithTheSheetForcedIntoRange) {
  TObjectInfo info;
  // There are two sheets, and both 0 and 7 lead to sheet 1, so a number too large is not clamped
  // to the last sheet. After a failed read the handle still names what was asked for: object 2
  // stays 2, while -3 becomes 0.
  struct Case {
    int list, number;
    bool found;
    int sheet, object;
  } cases[] = {{0, 1, true, 1, 1}, {7, 1, true, 1, 1}, {1, -3, false, 1, 0}, {1, 2, false, 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list * 100 + c.number);
    EXPECT_EQ(info.Object(map_.map(), c.list, c.number) != nullptr, c.found);
    EXPECT_EQ(info.ListNumber(), c.sheet);
    EXPECT_EQ(info.ObjectNumber(), c.object);
  }
  ASSERT_TRUE(info.Object(map_.map(), 1, 1));
  EXPECT_EQ(info.Code(), kObjLine);
  EXPECT_EQ(info.Metric().SubjectPointCount(0), 3);
  EXPECT_EQ(info.SemanticAmount(), 1);
  EXPECT_EQ(info.IsDirty(), 0);
  // The handle holds private copies.
  EXPECT_NE(reinterpret_cast<char*>(info.Metric().Metric()), map_.At(1, 1).metric.data());
}

TEST_F(ObjectHandle, PointWithoutMetricGetsTheCentreOfItsFrame) {
  FVSPR head = HeadFor(kLocalPoint, kObjPoint, {});
  // The centre is ((100 + 111) / 2, (200 + 220) / 2) = (105.5, 210). The half is kept because the
  // created metric is of a double kind.
  head.X1 = 100, head.Y1 = 200, head.X2 = 111, head.Y2 = 220;
  int n = map_.Add(1, head, {});
  TObjectInfo info;
  ASSERT_TRUE(info.Object(map_.map(), 1, n));
  ASSERT_EQ(info.Metric().SubjectPointCount(0), 1);
  info.Metric().GoPointSubject(1, 0);
  EXPECT_DOUBLE_EQ(info.Metric().XDouble(), 105.5);
  EXPECT_DOUBLE_EQ(info.Metric().YDouble(), 210.0);
  EXPECT_EQ(info.GetKind(), kIdDouble2);
}

TEST_F(ObjectHandle, DamagedRecordsAreRefusedAndLeaveTheStoredObject) {
  // Metric lengths beyond the stored bytes, bad signatures, a semantics
  // record longer than its bytes: each read fails without touching memory
  // beyond the record.
  for (int variant = 0; variant < 6; ++variant) {
    std::vector<char> metric = line_;
    std::vector<char> semantics = SemanticRecord({TSemBlock(7, TSemBase(int32_t(1)))});
    switch (variant) {
      case 0: metric.resize(20); break;
      case 1: reinterpret_cast<LONGMETRIC*>(metric.data())->Length = 0x7FFFFFFF; break;
      case 2: reinterpret_cast<LONGMETRIC*>(metric.data())->Kind = 0x12345678; break;
      case 3: semantics.resize(3); break;
      case 4: reinterpret_cast<uint16_t*>(semantics.data())[1] = 60000; break;
      case 5: metric.resize(8); break;
    }
    // The header still describes the whole line, so the reader has to find the damage by checking
    // the records themselves against their stored sizes.
    int n = map_.Add(1, HeadFor(kLocalLine, kObjLine, line_), metric, semantics);
    std::vector<char> before = map_.At(1, n).metric;
    TObjectInfo info;
    SCOPED_TRACE(variant);
    EXPECT_EQ(info.Object(map_.map(), 1, n), nullptr);
    EXPECT_EQ(map_.At(1, n).metric, before);
  }
}

TEST_F(ObjectHandle, TruncatedAndCorruptedRecordsStayContained) {
  std::vector<char> semantics = SemanticRecord({TSemBlock(7, TSemBase(int32_t(5))), TSemBlock(22, kSemAnsi, "text", 0)});
  // A fixed seed makes every run damage the same bytes, so a failing round can be repeated. The
  // arithmetic is unsigned, where overflow wraps by definition.
  uint32_t seed = 12345;
  auto next = [&seed]() { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 400; ++round) {
    std::vector<char> metric = line_, sem = semantics;
    // Even rounds damage the metric and odd rounds the semantics; the other record stays whole.
    std::vector<char>& target = round % 2 ? sem : metric;
    if (round < 100) {
      // Each pair of rounds tries one length on both records, growing from 0: rounds 6 and 7 cut
      // to 3 bytes. The + 1 keeps the full length among the possible results.
      target.resize(size_t(round / 2) % (target.size() + 1));
    } else {
      // The shift takes higher bits of the generator, since the low bits of such a sequence repeat
      // after a short period.
      for (int flips = 0; flips < 3; ++flips) target[next() % target.size()] = char(next() >> 16);
    }
    int n = map_.Add(1, HeadFor(kLocalLine, kObjLine, line_), metric, sem);
    TObjectInfo info;
    // A refusal is a valid outcome for a damaged record; only those that were accepted go on to
    // the checks.
    if (!info.Object(map_.map(), 1, n)) continue;
    // Whatever was read lies inside the stored bytes.
    if (info.Metric().Metric()) {
      EXPECT_LE(info.Metric().Length(), std::max<size_t>(metric.size(), 16u)) << round;
    }
    // A value is taken to need at least four bytes, which bounds the amount whatever a damaged
    // record claims.
    EXPECT_LE(info.SemanticAmount(), int(sem.size() / 4)) << round;
    char text[300];
    // Reading every value makes the handle follow each stored length, so a wrong one would lead it
    // past the record here.
    for (int k = 1; k <= info.SemanticAmount(); ++k) info.SemanticValue(k, text, sizeof text);
  }
}

TEST_F(ObjectHandle, AHandleWithoutObjectAnswersZero) {
  TObjectInfo info;
  ASSERT_TRUE(info.Object(map_.map(), 1, 1));
  // The data goes but the map, sheet and number stay in the handle, which is why Revert can read
  // the object again at the end. The bare handle never had them.
  info.DeleteData();
  TObjectInfo bare;
  for (TObjectInfo* h : {&info, &bare}) {
    DOUBLEPOINT p{};
    DFRAME f{};
    char text[64];
    char16_t wide[64];
    int codes[4];
    double x = 1, y = 1;
    EXPECT_EQ(h->GetKind(), 0u);
    EXPECT_EQ(h->ObjectKey(), 0u);
    EXPECT_EQ(h->ObjectExcode(), 0u);
    EXPECT_EQ(h->SemanticAmount(), 0);
    EXPECT_EQ(h->SemanticValue(1, text, sizeof text), nullptr);
    EXPECT_EQ(h->SemanticStringUnicode(1, wide, sizeof wide), 0);
    EXPECT_EQ(h->AppendPointPlane(1, 1, 0), 0);
    EXPECT_EQ(h->UpdatePointPlaneInMap(x, y, 1, 0, 0.001, 1), 0);
    EXPECT_EQ(h->GetPlanePoint(p, 1, 0), 0);
    EXPECT_EQ(h->ObjectFramePlane(&f), 0);
    EXPECT_EQ(h->SetFirstPoint(1, 0), 0);
    EXPECT_EQ(h->DescribeObject(kObjLine, 1), 0);
    EXPECT_EQ(h->RegisterObjectByKey("L1"), 0);
    EXPECT_EQ(h->AvailableSemantic(codes, 4), 0);
    EXPECT_EQ(h->Delete(), 0);
    EXPECT_EQ(h->IsObjectStretch(), 0);
    int done = 7;
    EXPECT_EQ(h->CommitNewObject(0, done), 0);
    // The refused commit must leave its reason in the handle, as the return value of 0 does not
    // tell it.
    EXPECT_EQ(h->Error(), kObjErrParm);
  }
  // A handle that still names a stored object reads it back.
  EXPECT_EQ(bare.Revert(), 0);
  EXPECT_EQ(info.Revert(), 1);
  EXPECT_EQ(info.Metric().SubjectPointCount(0), 3);
}

TEST_F(ObjectHandle, CopiesAnotherHandleWholeOrOneSubobject) {
  TObjectInfo source;
  ASSERT_TRUE(source.Object(map_.map(), 1, 1));
  // This change is not committed. The copy below takes over both the new value and the mark that
  // the semantics changed.
  source.AppendSemanticLong(24, 9);
  TObjectInfo whole(&source);
  EXPECT_EQ(whole.Metric().SubjectCount(), 2);
  EXPECT_EQ(whole.SemanticAmount(), 2);
  EXPECT_EQ(whole.IsDirty(), kDirtySemantic);
  TObjectInfo part;
  // Subobject 2 becomes the contour of the new object, so its three points starting at (3, 3) are
  // found under number 0. The semantics come along whole.
  part.Object(&source, 2);
  EXPECT_EQ(part.Metric().SubjectCount(), 0);
  EXPECT_EQ(part.Metric().SubjectPointCount(0), 3);
  part.Metric().GoPointSubject(1, 0);
  EXPECT_DOUBLE_EQ(part.Metric().XDouble(), 3);
  EXPECT_EQ(part.SemanticAmount(), 2);
  EXPECT_EQ(part.Object(&part, -1), &part);

  // Copies own their records: both live and die on their own.
  TObjectInfo copy = source;
  // Appending a code that is already there adds another value, so the copy goes from 2 to 3 while
  // the source keeps its 2.
  copy.AppendSemanticLong(24, 10);
  EXPECT_EQ(source.SemanticAmount(), 2);
  EXPECT_EQ(copy.SemanticAmount(), 3);
  part = copy;
  EXPECT_EQ(part.Metric().SubjectCount(), 2);
}

TEST_F(ObjectHandle, NewMetricKindFollowsTheStoragePrecision) {
  // With precision 0 the integer kinds and the default become float kinds. With another precision
  // the short kinds and the default become double kinds, and the long kinds stay. The double kinds
  // asked for are kept in both cases.
  struct Case {
    uint32_t asked;
    uint32_t precisionZero, otherPrecision;
  } cases[] = {
      {kIdDouble2, kIdDouble2, kIdDouble2}, {kIdDouble3, kIdDouble3, kIdDouble3}, {kIdFloat2, kIdFloat2, kIdDouble2},
      {kIdFloat3, kIdFloat3, kIdDouble3},   {kIdLong2, kIdFloat2, kIdLong2},      {kIdLong3, kIdFloat3, kIdLong3},
      {kIdShort2, kIdFloat2, kIdDouble2},   {kIdShort3, kIdFloat2, kIdDouble3},   {0, kIdFloat2, kIdDouble2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    for (int precision : {0, 1}) {
      map_.precision = precision;
      TObjectInfo info(map_.map(), 1, 0, 0);
      info.CreateData(int(c.asked), 0);
      EXPECT_EQ(info.GetKind(), precision == 0 ? c.precisionZero : c.otherPrecision);
      // The dimension is checked against the kind obtained, not the kind asked for: kIdShort3 with
      // precision 0 yields kIdFloat2, which has no height.
      EXPECT_EQ(info.Desc().DatDimension(), IsMetric3D(info.GetKind()) ? 1 : 0);
    }
  }
}

TEST_F(ObjectHandle, ChangeSummaryBits) {
  TObjectInfo info;
  ASSERT_TRUE(info.Object(map_.map(), 1, 1));
  EXPECT_EQ(info.IsDirty(), 0);
  VECDATA v{{1, 2, 3, 4, 5}};
  info.SetVector(&v);
  EXPECT_EQ(info.IsDirty(), kDirtyVector);
  info.DescribeObject(kObjPoint, 0);
  EXPECT_TRUE(info.IsDirty() & kDirtyHead);
  // The header-changed bit stays across a new read until the commit.
  ASSERT_TRUE(info.Object(map_.map(), 1, 1));
  EXPECT_EQ(info.IsDirty(), kDirtyHead);
  info.AppendPointPlane(3, 3, 0);
  EXPECT_EQ(info.IsDirty(), kDirtyHead | kDirtyMetric);
  // Revert reads the stored points again and so clears the metric bit, but it does not clear the
  // header bit.
  ASSERT_TRUE(info.Revert());
  EXPECT_EQ(info.IsDirty(), kDirtyHead);
  EXPECT_EQ(info.Metric().SubjectPointCount(0), 3);
}

TEST_F(ObjectHandle, ChangeMapToTheSameOrNoMapAndToAnotherProjection) {
  TObjectInfo info;
  ASSERT_TRUE(info.Object(map_.map(), 1, 1));
  EXPECT_EQ(info.ChangeMap(nullptr, 1), 0);
  // Moving to the map the object is already in succeeds without touching it: the number stays and
  // nothing is marked as changed.
  EXPECT_EQ(info.ChangeMap(map_.map(), 1), 1);
  EXPECT_EQ(info.ObjectNumber(), 1);
  EXPECT_EQ(info.IsDirty(), 0);

  // Both maps store metres; the target has another projection.
  map_.facts.IsRealMetric = 1;
  map_.facts.IsGeo = 1;
  // The two maps get different values here, so the same place has different plane coordinates in
  // each, and the move has to recompute the points.
  map_.translate.SetTopoTranslate(0.6);
  FakeMap other;
  // With a shared classifier the kind has the same code in both maps, which the check of Code
  // after the move relies on.
  other.rsc = map_.rsc;
  other.facts.IsRealMetric = 1;
  other.facts.IsGeo = 1;
  other.translate.SetTopoTranslate(0.7);
  ASSERT_TRUE(info.Object(map_.map(), 1, 1));
  uint32_t key = info.ObjectKey();
  ASSERT_NE(key, 0u);
  // The geodetic position is what the move must preserve, so it is taken before and compared after
  // it. In the target the object counts as new, with neither key nor number.
  DOUBLEPOINT before{};
  ASSERT_TRUE(info.GetGeoPoint(before, 2, 0));
  EXPECT_EQ(info.ChangeMap(other.map(), 1), 1);
  EXPECT_EQ(info.ObjectKey(), 0u);
  EXPECT_EQ(info.ObjectNumber(), 0);
  EXPECT_TRUE(info.IsDirty() & kDirtyMetric);
  EXPECT_EQ(info.Code(), kObjLine);
  DOUBLEPOINT after{};
  ASSERT_TRUE(info.GetGeoPoint(after, 2, 0));
  EXPECT_NEAR(after.X, before.X, 1e-9);
  EXPECT_NEAR(after.Y, before.Y, 1e-9);
}

TEST_F(ObjectHandle, ChangeMapBetweenServerLinksKeepsTheGeometry) {
  FakeMap other;
  other.rsc = map_.rsc;
  other.server = 77;
  // The target counts in another unit, so the check compares plane coordinates, which must stay
  // (10, 0), and not the stored numbers.
  other.facts.Unit = 2;
  TObjectInfo info;
  ASSERT_TRUE(info.Object(map_.map(), 1, 1));
  ASSERT_EQ(info.ChangeMap(other.map(), 1), 1);
  ASSERT_EQ(info.Metric().SubjectCount(), 2);
  EXPECT_EQ(info.Metric().SubjectPointCount(0), 3);
  DOUBLEPOINT p{};
  ASSERT_TRUE(info.GetObjectPlanePoint(p, 2, 0));
  EXPECT_DOUBLE_EQ(p.X, 10);
  EXPECT_DOUBLE_EQ(p.Y, 0);
}

TEST_F(ObjectHandle, FramesAndStoredToPlaneConversion) {
  // A plane coordinate is the zero plus the unit times the sum of origin and stored value. For the
  // first point that is 1000 + 0.5 * (10 + 2) = 1006 and 2000 + 0.5 * (20 + 4) = 2012.
  map_.facts.Unit = 0.5;
  map_.facts.ZeroX = 1000;
  map_.facts.ZeroY = 2000;
  map_.sheets[0].originX = 10;
  map_.sheets[0].originY = 20;
  auto metric = MetricRecord({{{2, 4}, {6, 8}}});
  int n = map_.Add(1, HeadFor(kLocalLine, kObjLine, metric), metric);
  TObjectInfo info;
  ASSERT_TRUE(info.Object(map_.map(), 1, n));
  DOUBLEPOINT p{};
  ASSERT_TRUE(info.GetObjectPlanePoint(p, 1, 0));
  EXPECT_DOUBLE_EQ(p.X, 1006);
  EXPECT_DOUBLE_EQ(p.Y, 2012);
  EXPECT_EQ(info.GetObjectPlanePoint(p, 3, 0), 0);

  info.UpdatePointPlane(1020, 2030, 2, 0);  // stored (30, 40)
  DFRAME f{};
  // With 0 the frame comes from the header, which the update above did not touch: 6 + 10 = 16.
  // With 1 it is computed from the points: 30 + 10 = 40 and 40 + 20 = 60.
  info.ObjectFrame(f, 0);
  EXPECT_DOUBLE_EQ(f.X2, 16);  // the header frame plus the origin
  info.ObjectFrame(f, 1);
  EXPECT_DOUBLE_EQ(f.X2, 40);
  EXPECT_DOUBLE_EQ(f.Y2, 60);
  ASSERT_TRUE(info.ObjectFramePlane(&f));
  EXPECT_DOUBLE_EQ(f.X1, 1006);
  EXPECT_DOUBLE_EQ(f.Y2, 2030);

  EXPECT_DOUBLE_EQ(info.HPlane(1, 0), kNoHeight);
  // Setting 6 leaves 4 to be read back, so the flag is not stored as given. Setting 0 clears it.
  EXPECT_EQ(info.SplineFlag(6), 1);
  EXPECT_EQ(info.SplineFlag(), 4);
  EXPECT_EQ(info.SplineFlag(0), 1);
  EXPECT_EQ(info.SplineFlag(), 0);
}

TEST_F(ObjectHandle, GeodeticMetricRoundTrip) {
  map_.facts.IsGeo = 1;
  map_.translate.SetTopoTranslate(0.65);
  TObjectInfo info;
  // The object's own points play no part here; the handle is read so that it has a map whose
  // projection converts the separate metric.
  ASSERT_TRUE(info.Object(map_.map(), 1, 1));
  TDataEdit geo;
  auto record = MetricRecord({{{0.9, 0.6}, {0.91, 0.66}, {-0.2, 0.7}}});
  geo.Load(reinterpret_cast<LONGMETRIC*>(record.data()), 0);
  ASSERT_TRUE(info.GeoToPlane(geo));
  ASSERT_TRUE(info.PlaneToGeo(geo));
  double expected[3][2] = {{0.9, 0.6}, {0.91, 0.66}, {-0.2, 0.7}};
  for (int k = 1; k <= 3; ++k) {
    geo.GoPointSubject(k, 0);
    EXPECT_NEAR(geo.XDouble(), expected[k - 1][0], 1e-10);
    EXPECT_NEAR(geo.YDouble(), expected[k - 1][1], 1e-10);
  }
  // Without the geodetic flag the map has no conversion to offer, and the call reports 0.
  map_.facts.IsGeo = 0;
  EXPECT_EQ(info.GeoToPlane(geo), 0);
}

}  // namespace
}  // namespace kst::test
