// The exported border and actual-frame functions of a document's height
// and quality matrices: borders set from objects of one and three
// contours and returned as objects (their vertices within half an element
// of the object's), kept after reopening and deleted; showing by border;
// the actual frames of shown, hidden and bordered matrices as a table; the
// nearest border vertex inside the frame; and the answers for open
// contours, null, foreign and absent arguments, which change nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/doc_fixture.h"
#include "document/kst_kestrum.h"
#include "kstmap.h"
#include "matrix/kst_mtr.h"

namespace kst::test {
namespace {

// 100 x 100 elements of 2 m: X 6000..6200 (north), Y 4000..4200 (east).
constexpr double kX1 = 6000, kY1 = 4000, kSize = 2, kX2 = kX1 + 200, kY2 = kY1 + 200;

using Ring = std::vector<DOUBLEPOINT>;

BUILDMTW Record() {
  BUILDMTW b{};
  b.RecordLength = sizeof b;
  b.SkipSpaceCheck = 1;
  b.LocationX = kX1;
  b.LocationY = kY1;
  b.WidthMeters = b.HeightMeters = 100 * kSize;
  b.MeterInElement = kSize;
  b.ElementBytes = 4;
  b.HeightUnit = 2;
  b.Scale = 10000;
  return b;
}

std::vector<char> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The contours of an object in plane metres.
std::vector<Ring> ObjectRings(HOBJ object) {
  std::vector<Ring> rings;
  const int count = mapPolyCount(object);
  for (int s = 0; s < count; ++s) {
    Ring ring;
    for (int k = 1; k <= mapPointCount(object, s); ++k) ring.push_back({mapXPlane(object, k, s), mapYPlane(object, k, s)});
    rings.push_back(ring);
  }
  return rings;
}

class MtrBorderTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    path_ = dir_.file("bordered.mtw");
    BUILDMTW b = Record();
    doc_ = mapCreateMtwUn(U(path_).c_str(), &b, nullptr);
    ASSERT_NE(doc_, 0);
  }
  void TearDown() override {
    for (HOBJ o : objects_) mapFreeObject(o);
    if (doc_) mapCloseData(doc_);
    DocumentTest::TearDown();
  }
  // An area object of the document with the rings, each closed (the first
  // point repeated) unless open is set.
  HOBJ Object(const std::vector<Ring>& rings, bool open = false) {
    const HOBJ object = mapCreateObject(doc_, 1, 0x7FFC7FFC, 0);
    EXPECT_NE(object, 0);
    objects_.push_back(object);
    for (size_t k = 0; k < rings.size(); ++k) {
      if (k > 0) {
        EXPECT_EQ(mapCreateSubject(object), int(k));
      }
      for (const DOUBLEPOINT& p : rings[k]) mapAppendPointPlane(object, p.X, p.Y, int(k));
      if (!open) mapAppendPointPlane(object, rings[k][0].X, rings[k][0].Y, int(k));
    }
    return object;
  }
  HOBJ Empty() { return Object({}); }
  std::string path_;
  HMAP doc_ = 0;
  std::vector<HOBJ> objects_;
};

// Three rings whose vertices lie up to 0.3 element south-east of element
// corners: stored in the elements they lie in, they come back at the
// corners.
const std::vector<Ring> kRings = {
    {{kX1 + 20 - 0.6, kY1 + 20 + 0.6}, {kX1 + 180, kY1 + 30}, {kX1 + 170, kY1 + 180 + 0.4}, {kX1 + 30, kY1 + 160}},
    {{kX1 + 60, kY1 + 60}, {kX1 + 100, kY1 + 100}, {kX1 + 60, kY1 + 110}},
    {{kX1 + 120 - 0.2, kY1 + 40}, {kX1 + 140, kY1 + 40}, {kX1 + 140, kY1 + 60}, {kX1 + 120, kY1 + 60}}};

TEST_F(MtrBorderTest, ABorderSetFromAnObjectComesBackWithinHalfAnElement) {
  const HOBJ object = Object(kRings);
  EXPECT_EQ(mapCheckExistenceMtrBorder(doc_, 1), 0);
  EXPECT_EQ(mapCheckShowMtrByBorder(doc_, 1), 0);
  EXPECT_EQ(mapShowMtrByBorder(doc_, 1, 1), 0);  // no border yet

  // Flag 0: the outer contour alone.
  ASSERT_EQ(mapSetMtrBorderEx(doc_, 1, object, 0), 1);
  const HOBJ back = Empty();
  ASSERT_EQ(mapGetMtrBorder(doc_, 1, back), 1);
  EXPECT_EQ(ObjectRings(back).size(), 1u);

  ASSERT_EQ(mapSetMtrBorder(doc_, 1, object), 1);
  EXPECT_EQ(mapCheckExistenceMtrBorder(doc_, 1), 1);
  ASSERT_EQ(mapGetMtrBorder(doc_, 1, back), 1);
  const std::vector<Ring> given = ObjectRings(object), returned = ObjectRings(back);
  ASSERT_EQ(returned.size(), 3u);
  for (size_t s = 0; s < given.size(); ++s) {
    ASSERT_EQ(returned[s].size(), given[s].size()) << s;
    for (size_t k = 0; k < given[s].size(); ++k) {
      EXPECT_LE(std::fabs(returned[s][k].X - given[s][k].X), kSize / 2) << s << ":" << k;
      EXPECT_LE(std::fabs(returned[s][k].Y - given[s][k].Y), kSize / 2) << s << ":" << k;
    }
  }
  // The returned metric replaced what the object held.
  ASSERT_EQ(mapGetMtrBorder(doc_, 1, back), 1);
  EXPECT_EQ(ObjectRings(back).size(), 3u);

  // Kept in the file.
  mapCloseData(doc_);
  doc_ = mapOpenMtrUn(U(path_).c_str(), 0);
  ASSERT_NE(doc_, 0);
  EXPECT_EQ(mapCheckExistenceMtrBorder(doc_, 1), 1);
  const HOBJ reread = Empty();
  ASSERT_EQ(mapGetMtrBorder(doc_, 1, reread), 1);
  EXPECT_EQ(ObjectRings(reread).size(), 3u);
  EXPECT_EQ(ObjectRings(reread)[1].size(), given[1].size());

  // Deleted and saved.
  EXPECT_EQ(mapDeleteMtrBorder(doc_, 1), 1);
  EXPECT_EQ(mapCheckExistenceMtrBorder(doc_, 1), 0);
  EXPECT_EQ(mapGetMtrBorder(doc_, 1, reread), 0);
  EXPECT_EQ(mapDeleteMtrBorder(doc_, 1), 1);  // nothing left to delete
  mapCloseData(doc_);
  doc_ = mapOpenMtrUn(U(path_).c_str(), 0);
  ASSERT_NE(doc_, 0);
  EXPECT_EQ(mapCheckExistenceMtrBorder(doc_, 1), 0);
}

TEST_F(MtrBorderTest, RefusedBordersChangeNothing) {
  ASSERT_EQ(mapSetMtrBorder(doc_, 1, Object({kRings[2]})), 1);
  mapCloseData(doc_);
  const std::vector<char> before = Bytes(path_);
  doc_ = mapOpenMtrUn(U(path_).c_str(), 0);
  ASSERT_NE(doc_, 0);
  struct Case {
    const char* what;
    HOBJ object;
    int n;
  };
  const Case cases[] = {
      {"open outer contour", Object({kRings[0]}, true), 1},
      {"no points", Empty(), 1},
      {"null object", 0, 1},
      {"foreign object", HOBJ(0x77777770), 1},
      {"matrix 0", Object({kRings[0]}), 0},
      {"matrix 2", Object({kRings[0]}), 2},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(mapSetMtrBorderEx(doc_, k.n, k.object, 1), 0) << k.what;
    EXPECT_EQ(mapSetMtrBorder(doc_, k.n, k.object), 0) << k.what;
    EXPECT_EQ(mapSetMtqBorder(doc_, 1, k.object), 0) << k.what;  // no quality matrix
  }
  const HOBJ back = Empty();
  ASSERT_EQ(mapGetMtrBorder(doc_, 1, back), 1);
  EXPECT_EQ(ObjectRings(back).size(), 1u);
  EXPECT_EQ(ObjectRings(back)[0].size(), kRings[2].size() + 1);
  EXPECT_EQ(mapGetMtrBorder(doc_, 1, 0), 0);
  EXPECT_EQ(mapGetMtrBorder(doc_, 1, HOBJ(0x77777770)), 0);
  EXPECT_EQ(mapGetMtrBorder(doc_, 2, back), 0);
  EXPECT_EQ(mapGetMtrBorder(0, 1, back), 0);
  mapCloseData(doc_);
  // A matrix open for reading keeps its border: the deletion is refused.
  doc_ = mapOpenMtrUn(U(path_).c_str(), int(0x80000000u));
  ASSERT_NE(doc_, 0);
  EXPECT_EQ(mapDeleteMtrBorder(doc_, 1), 0);
  EXPECT_EQ(mapCheckExistenceMtrBorder(doc_, 1), 1);
  EXPECT_EQ(mapSetMtrBorder(doc_, 1, Object({kRings[0]})), 0);
  mapCloseData(doc_);
  doc_ = 0;
  EXPECT_EQ(Bytes(path_), before);
}

TEST_F(MtrBorderTest, ActualFrames) {
  DFRAME f{};
  // Shown without a border: the whole frame; hidden: none.
  ASSERT_EQ(mapGetActualMtrFrame(doc_, &f, 1), 1);
  EXPECT_DOUBLE_EQ(f.X1, kX1);
  EXPECT_DOUBLE_EQ(f.Y2, kY2);
  struct Case {
    const char* what;
    Ring ring;
    DFRAME frame;
  };
  const Case cases[] = {
      // Row 0 gives the north edge X2; a column past the last gives Y2,
      // and the frame grows no further east.
      {"north edge, past the east edge",
       {{kX2, kY1 + 20}, {kX2, kY2 + 10}, {kX1 + 100, kY2 + 10}, {kX1 + 100, kY1 + 20}},
       {kX1 + 98, kY1 + 20, kX2, kY2}},
      // Past the south edge: X1 without a further element; column 0 gives Y1.
      {"south-west corner",
       {{kX1 - 5, kY1}, {kX1 + 50, kY1}, {kX1 + 50, kY1 + 50}, {kX1 - 5, kY1 + 50}},
       {kX1, kY1, kX1 + 50, kY1 + 52}},
      // Inside: each vertex's element counts whole.
      {"inside",
       {{kX1 + 40, kY1 + 60}, {kX1 + 80, kY1 + 60}, {kX1 + 80, kY1 + 90}, {kX1 + 40, kY1 + 90}},
       {kX1 + 38, kY1 + 60, kX1 + 80, kY1 + 92}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ASSERT_EQ(mapSetMtrBorder(doc_, 1, Object({k.ring})), 1);
    // Not shown by the border: the whole frame.
    ASSERT_EQ(mapShowMtrByBorder(doc_, 1, 0), 1);
    EXPECT_EQ(mapCheckShowMtrByBorder(doc_, 1), 0);
    ASSERT_EQ(mapGetActualMtrFrame(doc_, &f, 1), 1);
    EXPECT_DOUBLE_EQ(f.X2, kX2);
    EXPECT_DOUBLE_EQ(f.Y1, kY1);
    ASSERT_EQ(mapShowMtrByBorder(doc_, 1, 1), 1);
    EXPECT_EQ(mapCheckShowMtrByBorder(doc_, 1), 1);
    ASSERT_EQ(mapGetActualMtrFrame(doc_, &f, 1), 1);
    EXPECT_DOUBLE_EQ(f.X1, k.frame.X1);
    EXPECT_DOUBLE_EQ(f.Y1, k.frame.Y1);
    EXPECT_DOUBLE_EQ(f.X2, k.frame.X2);
    EXPECT_DOUBLE_EQ(f.Y2, k.frame.Y2);
  }
  ASSERT_EQ(mapSetMtrView(doc_, 1, 0), 0);
  EXPECT_EQ(mapGetActualMtrFrame(doc_, &f, 1), 0);
  EXPECT_EQ(mapGetActualMtrFrame(doc_, nullptr, 1), 0);
  EXPECT_EQ(mapGetActualMtrFrame(doc_, &f, 2), 0);
  EXPECT_EQ(mapGetActualMtrFrame(0, &f, 1), 0);
  // The show flag: -1 for number 0, an absent matrix or no document.
  EXPECT_EQ(mapCheckShowMtrByBorder(doc_, 0), -1);
  EXPECT_EQ(mapCheckShowMtrByBorder(doc_, 2), -1);
  EXPECT_EQ(mapCheckShowMtrByBorder(0, 1), -1);
  EXPECT_EQ(mapShowMtrByBorder(0, 1, 1), 0);
}

TEST_F(MtrBorderTest, TheNearestVertexInsideTheFrame) {
  // Two vertices lie east of the frame; the nearest inside one comes after
  // them in the contour.
  const Ring ring = {{kX2, kY1 + 20}, {kX2, kY2 + 10}, {kX1 + 100, kY2 + 10}, {kX1 + 100, kY1 + 20}};
  ASSERT_EQ(mapSetMtrBorder(doc_, 1, Object({ring})), 1);
  struct Case {
    DOUBLEPOINT point, nearest;
  };
  const Case cases[] = {
      {{kX1 + 100, kY2 + 15}, {kX1 + 100, kY1 + 20}},
      {{kX2 + 50, kY1}, {kX2, kY1 + 20}},
      {{kX1, kY1}, {kX1 + 100, kY1 + 20}},
  };
  for (const Case& k : cases) {
    DOUBLEPOINT got{};
    ASSERT_EQ(mapGetImmediatePointOfMtrBorder(doc_, 1, &k.point, &got), 1);
    EXPECT_DOUBLE_EQ(got.X, k.nearest.X);
    EXPECT_DOUBLE_EQ(got.Y, k.nearest.Y);
  }
  DOUBLEPOINT got{};
  EXPECT_EQ(mapGetImmediatePointOfMtrBorder(doc_, 1, nullptr, &got), 0);
  EXPECT_EQ(mapGetImmediatePointOfMtrBorder(doc_, 1, &cases[0].point, nullptr), 0);
  EXPECT_EQ(mapGetImmediatePointOfMtrBorder(doc_, 2, &cases[0].point, &got), 0);
  ASSERT_EQ(mapDeleteMtrBorder(doc_, 1), 1);
  EXPECT_EQ(mapGetImmediatePointOfMtrBorder(doc_, 1, &cases[0].point, &got), 0);
}

TEST_F(MtrBorderTest, QualityMatrixTwins) {
  const std::string qpath = dir_.file("values.mtq");
  {
    BUILDMTW b = Record();
    TMtr m;
    const COLORREF colours[2] = {0x0000FF, 0x00FF00};
    ASSERT_EQ(m.CreateMtqFileEx(U(qpath).c_str(), &b, nullptr, colours, 2), 1);
    m.Close();
  }
  ASSERT_EQ(mapOpenMtqForMap(doc_, qpath.c_str(), 0), 1);
  EXPECT_EQ(mapGetExistenceMtqBorder(doc_, 1), 0);
  EXPECT_EQ(mapGetShowMtqByBorder(doc_, 1), 0);
  EXPECT_EQ(mapShowMtqByBorder(doc_, 1, 1), 0);
  const Ring ring = {{kX1 + 40, kY1 + 60}, {kX1 + 80, kY1 + 60}, {kX1 + 80, kY1 + 90}, {kX1 + 40, kY1 + 90}};
  ASSERT_EQ(mapSetMtqBorder(doc_, 1, Object({ring, kRings[1]})), 1);
  EXPECT_EQ(mapGetExistenceMtqBorder(doc_, 1), 1);
  EXPECT_EQ(mapCheckExistenceMtrBorder(doc_, 1), 0);  // the height matrix has none
  const HOBJ back = Empty();
  ASSERT_EQ(mapGetMtqBorder(doc_, 1, back), 1);
  const std::vector<Ring> returned = ObjectRings(back);
  ASSERT_EQ(returned.size(), 2u);
  EXPECT_DOUBLE_EQ(returned[0][1].X, kX1 + 80);
  EXPECT_DOUBLE_EQ(returned[0][2].Y, kY1 + 90);
  ASSERT_EQ(mapSetShowMtqByBorder(doc_, 1, 1), 1);
  EXPECT_EQ(mapGetShowMtqByBorder(doc_, 1), 1);
  DFRAME f{};
  ASSERT_EQ(mapGetActualMtqFrame(doc_, &f, 1), 1);
  // The hole's vertices count too.
  EXPECT_DOUBLE_EQ(f.X1, kX1 + 38);
  EXPECT_DOUBLE_EQ(f.X2, kX1 + 100);
  EXPECT_DOUBLE_EQ(f.Y2, kY1 + 112);
  ASSERT_EQ(mapShowMtqByBorder(doc_, 1, 0), 1);
  EXPECT_EQ(mapGetShowMtqByBorder(doc_, 1), 0);
  ASSERT_EQ(mapGetActualMtqFrame(doc_, &f, 1), 1);
  EXPECT_DOUBLE_EQ(f.X1, kX1);
  const DOUBLEPOINT point{kX1 + 81, kY1 + 59};
  DOUBLEPOINT got{};
  ASSERT_EQ(mapGetImmediatePointOfMtqBorder(doc_, 1, &point, &got), 1);
  EXPECT_DOUBLE_EQ(got.X, kX1 + 80);
  EXPECT_DOUBLE_EQ(got.Y, kY1 + 60);
  EXPECT_EQ(mapGetShowMtqByBorder(doc_, 0), -1);
  EXPECT_EQ(mapGetShowMtqByBorder(doc_, 2), -1);
  EXPECT_EQ(mapGetShowMtqByBorder(0, 1), -1);
  EXPECT_EQ(mapGetExistenceMtqBorder(doc_, 2), 0);
  EXPECT_EQ(mapGetActualMtqFrame(doc_, &f, 2), 0);
}

}  // namespace
}  // namespace kst::test
