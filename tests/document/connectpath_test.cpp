// Connection paths: the stretches of other objects' contours that coincide
// with one contour of an object, found through the object interface and
// judged against GEOS shared paths where it is installed.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "doc_fixture.h"
#include "document/kst_doclist.h"
#include "geos_paths.h"
#include "kstmap.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_objmap.h"
#include "select/kst_mapselect.h"

namespace kst {
namespace {

// In stored units (metres). A the square; B the square beside it, sharing
// A's side 4-3 in the opposite order; C a line along A's side 3-4 in A's
// order; D touching A at its point 2 only; E 1.4 m from A's point 4; F a
// closed contour whose shared stretch with A passes its closing point.
const std::vector<std::vector<int32_t>> kContours = {
    {0, 0, 0, 100, 100, 100, 100, 0, 0, 0},            // A
    {100, 0, 100, 100, 200, 100, 200, 0, 100, 0},      // B
    {100, 100, 100, 0, 150, -50},                      // C
    {0, 100, -50, 150},                                // D
    {101, 1, 150, 60},                                 // E
    {0, 100, 100, 100, 100, 200, -60, 200, -60, 0, 0, 0, 0, 100},  // F
};
enum { kA = 1, kB, kC, kD, kE, kF };
const char kLongSheet[] = "parcelsofthewesternvalley";

class ConnectPath : public test::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    InstallVectorMapServices();
    // A nomenclature of 28 characters, longer than the older list keeps.
    std::string path = MetreMap("parcels.map", {kLongSheet}, {Contours(kContours)});
    doc_ = mapOpenDataUn(U(path).c_str(), 0);
    ASSERT_NE(doc_, 0);
    source_ = mapCreateObject(doc_, 1, 0, 0);
    work_ = mapCreateObject(doc_, 1, 0, 0);
    ASSERT_TRUE(mapReadObjectByNumber(doc_, 0, source_, 1, kA));
    select_ = std::make_unique<TMapSelect>(&Doc(doc_)->mainMap.Map());
  }
  void TearDown() override {
    mapFreeObject(source_);
    mapFreeObject(work_);
    select_.reset();
    if (doc_) mapCloseData(doc_);
    DocumentTest::TearDown();
  }
  HSELECT Select() { return HSELECT(reinterpret_cast<intptr_t>(select_.get())); }
  struct Hit {
    int object;
    CONNECTPATH path;
  };
  std::vector<Hit> All(double tolerance) {
    std::vector<Hit> hits;
    HANDLE finder = mapCreateSeekConnectPath(doc_, Select(), source_, 0, work_, tolerance);
    EXPECT_NE(finder, 0);
    CONNECTPATH path{};
    while (finder && hits.size() < 20 && mapSeekConnectPath(finder, &path)) hits.push_back({mapObjectNumber(work_), path});
    mapFreeSeekConnectPath(finder);
    return hits;
  }
  HMAP doc_ = 0;
  HOBJ source_ = 0, work_ = 0;
  std::unique_ptr<TMapSelect> select_;
};

TEST_F(ConnectPath, SharedBordersAreReportedStretchByStretch) {
  std::vector<Hit> hits = All(0.0);
  struct Want {
    int object, direct, mainFirst, mainLast, first, last;
  } want[] = {
      {kB, 0, 4, 3, 1, 2},  // opposite order
      {kC, 1, 3, 4, 1, 2},  // A's order
      {kD, 1, 2, 2, 1, 1},  // one point
      {kF, 1, 1, 3, 6, 2},  // through F's closing point: F 6, 7 (= 1), 2 along A 1, 2, 3
  };
  ASSERT_EQ(hits.size(), std::size(want));
  for (size_t i = 0; i < hits.size(); ++i) {
    const CONNECTPATH& p = hits[i].path;
    EXPECT_EQ(hits[i].object, want[i].object) << i;
    EXPECT_EQ(p.Direct, want[i].direct) << i;
    EXPECT_EQ(p.MainFirst, want[i].mainFirst) << i;
    EXPECT_EQ(p.MainLast, want[i].mainLast) << i;
    EXPECT_EQ(p.Subject, 0) << i;
    EXPECT_EQ(p.First, want[i].first) << i;
    EXPECT_EQ(p.Last, want[i].last) << i;
  }
#ifdef KST_HAVE_GEOS
  // B's stretch joins the same two points as the path GEOS shares.
  Geos geos;
  auto paths = geos.SharedPaths(geos.Line(kContours[0]), geos.Line(kContours[1]));
  ASSERT_EQ(paths.size(), 1u);
  auto point = [](int object, int n) {
    const std::vector<int32_t>& c = kContours[size_t(object - 1)];
    return DOUBLEPOINT{double(c[size_t(2 * (n - 1))]), double(c[size_t(2 * (n - 1) + 1)])};
  };
  DOUBLEPOINT first = point(kB, hits[0].path.First), last = point(kB, hits[0].path.Last);
  DOUBLEPOINT a = paths[0].first, b = paths[0].second;
  const bool same = (a.X == first.X && a.Y == first.Y && b.X == last.X && b.Y == last.Y) ||
                    (b.X == first.X && b.Y == first.Y && a.X == last.X && a.Y == last.Y);
  EXPECT_TRUE(same) << a.X << "," << a.Y << " " << b.X << "," << b.Y;
  EXPECT_EQ(point(kA, hits[0].path.MainFirst).X, first.X);
  EXPECT_EQ(point(kA, hits[0].path.MainLast).Y, last.Y);
#endif
}

// A line along two separate sides of A gives two records in successive
// calls, in the order of its points; a second contour of A itself touching
// A's main contour is reported, A's main contour never.
TEST_F(ConnectPath, SeparateStretchesAndTheGivenObjectsOtherContours) {
  auto at = [&](int n) { return DOUBLEPOINT{mapXPlane(source_, n, 0), mapYPlane(source_, n, 0)}; };
  const DOUBLEPOINT a1 = at(1), a2 = at(2), a3 = at(3), a4 = at(4);
  HOBJ line = mapCreateObject(doc_, 1, 0x7FFC7FFC, 0);
  mapRegisterObject(line, mapObjectCode(work_) ? mapObjectCode(work_) : 1, 0);
  for (const DOUBLEPOINT& p : {a1, a2, DOUBLEPOINT{(a2.X + a3.X) / 2 + 50, (a2.Y + a3.Y) / 2 + 50}, a3, a4})
    mapAppendPointPlane(line, p.X, p.Y, 0);
  ASSERT_NE(mapCommitObject(line), 0);
  const int lineNumber = mapObjectNumber(line);
  mapFreeObject(line);
  const int n = mapCreateSubject(source_);
  ASSERT_EQ(n, 1);
  for (const DOUBLEPOINT& p : {a2, DOUBLEPOINT{a2.X + 10, a2.Y + 10}, DOUBLEPOINT{a2.X + 20, a2.Y}, a2})
    mapAppendPointPlane(source_, p.X, p.Y, 1);
  ASSERT_NE(mapCommitObject(source_), 0);
  std::vector<CONNECTPATH> ofLine, ofSource;
  for (const Hit& h : All(0.0)) {
    if (h.object == lineNumber) ofLine.push_back(h.path);
    if (h.object == kA) ofSource.push_back(h.path);
  }
  ASSERT_EQ(ofLine.size(), 2u);
  const CONNECTPATH first{1, 1, 2, 0, 1, 2}, second{1, 3, 4, 0, 4, 5};
  for (const auto& [got, want] : {std::pair{ofLine[0], first}, std::pair{ofLine[1], second}}) {
    EXPECT_EQ(got.Direct, want.Direct);
    EXPECT_EQ(got.MainFirst, want.MainFirst);
    EXPECT_EQ(got.MainLast, want.MainLast);
    EXPECT_EQ(got.Subject, want.Subject);
    EXPECT_EQ(got.First, want.First);
    EXPECT_EQ(got.Last, want.Last);
  }
  // The closed second contour meets A at its first and last point: one
  // record across its closing point, on A's point 2.
  ASSERT_EQ(ofSource.size(), 1u);
  EXPECT_EQ(ofSource[0].Subject, 1);
  EXPECT_EQ(ofSource[0].MainFirst, 2);
  EXPECT_EQ(ofSource[0].MainLast, 2);
  EXPECT_EQ(ofSource[0].Direct, 1);
}

TEST_F(ConnectPath, TheToleranceAdmitsNearPoints) {
  bool nearFound = false;
  for (const Hit& h : All(2.0)) nearFound |= h.object == kE && h.path.MainFirst == 4 && h.path.First == 1;
  EXPECT_TRUE(nearFound);
  for (const Hit& h : All(0.0)) EXPECT_NE(h.object, kE);
}

TEST_F(ConnectPath, TheOlderAdjacencyListCutsSheetNames) {
  MAPADJACENTLISTEX full[16];
  MAPADJACENTLIST old[16];
  const int n = mapSeekAdjacentListEx(doc_, source_, full, 16, Select(), 0.0, 0, 0);
  ASSERT_GT(n, 0);
  ASSERT_EQ(mapSeekAdjacentList(doc_, source_, old, 16, Select(), 0.0, 0, 0), n);
  const std::string nomenclature = std::string("M-") + kLongSheet;
  bool sawB = false;
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(old[i].Key, full[i].Key) << i;
    EXPECT_EQ(old[i].FirstPoint, full[i].FirstPoint) << i;
    EXPECT_EQ(old[i].LastPoint, full[i].LastPoint) << i;
    if (full[i].Key != kB) continue;
    sawB = true;
    EXPECT_EQ(std::string(full[i].SheetName), nomenclature);
    EXPECT_EQ(full[i].Sheet, 1);
    EXPECT_EQ(std::string(old[i].SheetName), nomenclature.substr(0, 24));
  }
  EXPECT_TRUE(sawB);
}

TEST_F(ConnectPath, BadArgumentsAndHandles) {
  EXPECT_EQ(mapCreateSeekConnectPath(doc_, Select(), source_, -1, work_, 0), 0);
  EXPECT_EQ(mapCreateSeekConnectPath(doc_, Select(), source_, 0, work_, -1), 0);
  EXPECT_EQ(mapCreateSeekConnectPath(doc_, Select(), source_, 3, work_, 0), 0);  // no such subobject
  EXPECT_EQ(mapCreateSeekConnectPath(0, Select(), source_, 0, work_, 0), 0);
  EXPECT_EQ(mapCreateSeekConnectPath(doc_, 0, source_, 0, work_, 0), 0);
  EXPECT_EQ(mapCreateSeekConnectPath(doc_, Select(), HOBJ(777), 0, work_, 0), 0);
  CONNECTPATH path{};
  EXPECT_EQ(mapSeekConnectPath(0, &path), 0);
  EXPECT_EQ(mapSeekConnectPath(HANDLE(777), &path), 0);
  mapFreeSeekConnectPath(HANDLE(777));
  mapFreeSeekConnectPath(0);
  HANDLE finder = mapCreateSeekConnectPath(doc_, Select(), source_, 0, work_, 0);
  ASSERT_NE(finder, 0);
  EXPECT_EQ(mapSeekConnectPath(finder, nullptr), 0);
  mapFreeSeekConnectPath(finder);
  EXPECT_EQ(mapSeekConnectPath(finder, &path), 0);  // freed
}

}  // namespace
}  // namespace kst
