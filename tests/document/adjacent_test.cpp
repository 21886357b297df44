// Adjacent stretches and nearest objects over the objects of a document's
// main map, judged against GEOS (shared paths, distances) where installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "doc_fixture.h"
#include "geos_paths.h"
#include "shapely_reach.h"
#include "document/kst_adjacent.h"
#include "document/kst_doclist.h"
#include "document/kst_docwalk.h"
#include "kstmap.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_objmap.h"
#include "select/kst_mapselect.h"

namespace kst {
namespace {

// Closed contours in stored units (metres): A a square, B the square
// sharing A's side from point 3 to point 4, C touching A only at its first
// point, F touching A only at its second point, G near the top of A but
// marked deleted.
const std::vector<std::vector<int32_t>> kContours = {
    {0, 0, 0, 100, 100, 100, 100, 0, 0, 0},          // A
    {100, 0, 100, 100, 200, 100, 200, 0, 100, 0},    // B
    {0, 0, 0, -50, -50, -50, -50, 0, 0, 0},          // C
    {0, 100, -50, 150, -100, 100, 0, 100},           // F
    {40, 230, 60, 230},                              // G (deleted)
};
enum { kA = 1, kB, kC, kF, kG };

class Adjacent : public test::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    InstallVectorMapServices();  // the static library runs no initialiser of its own
    std::string path = MetreMap("parcels.map", {"parcels"}, {Contours(kContours)});
    std::vector<unsigned char> head = test::ReadBytes(dir_.file("parcels.hdr"));
    head[48 * kG + 34] |= 1;
    test::WriteBytes(dir_.file("parcels.hdr"), head);
    doc_ = mapOpenDataUn(U(path).c_str(), 0);
    ASSERT_NE(doc_, 0);
    ASSERT_TRUE(Load(target_, kA));
  }
  void TearDown() override {
    target_.Object(nullptr, 0, 0);
    if (doc_) mapCloseData(doc_);
    DocumentTest::TearDown();
  }
  TKestrum& Document() { return *Doc(doc_); }
  bool Load(TObjectInfo& info, int number) { return info.Object(&Document().mainMap.Map(), 1, number) != nullptr; }
  HMAP doc_ = 0;
  TObjectInfo target_;
};


TEST_F(Adjacent, TwoSquaresShareOneStretchOfTheirSide) {
  DocumentWalk walk(Document(), 0);
  TObjectInfo neighbour;
  MAPADJACENTSECTION section{};
  int subject = 0;
  ASSERT_EQ(SeekAdjacentStep(target_, neighbour, section, subject, walk, 0.0, 0x20), 1);
  EXPECT_EQ(neighbour.ObjectNumber(), kB);
  EXPECT_EQ(section.FirstPoint, 3);
  EXPECT_EQ(section.LastPoint, 4);
  EXPECT_EQ(subject, 0);
  DOUBLEPOINT first, last;
  ASSERT_TRUE(target_.GetPlanePoint(first, section.FirstPoint, 0));
  ASSERT_TRUE(target_.GetPlanePoint(last, section.LastPoint, 0));
#ifdef KST_HAVE_GEOS
  Geos geos;
  auto paths = geos.SharedPaths(geos.Line(kContours[0]), geos.Line(kContours[1]));
  ASSERT_EQ(paths.size(), 1u);
  DOUBLEPOINT a = paths[0].first, b = paths[0].second;
  bool same = (a.X == first.X && a.Y == first.Y && b.X == last.X && b.Y == last.Y) ||
              (b.X == first.X && b.Y == first.Y && a.X == last.X && a.Y == last.Y);
  EXPECT_TRUE(same) << a.X << "," << a.Y << " " << b.X << "," << b.Y;
#endif
  // C touches only at A's first (and last) point and is passed over; F
  // touches at point 2, a stretch of one point; then nothing is left.
  ASSERT_EQ(SeekAdjacentStep(target_, neighbour, section, subject, walk, 0.0, 0x24), 2);
  EXPECT_EQ(neighbour.ObjectNumber(), kF);
  EXPECT_EQ(section.FirstPoint, 2);
  EXPECT_EQ(section.LastPoint, 2);
  EXPECT_EQ(SeekAdjacentStep(target_, neighbour, section, subject, walk, 0.0, 0x24), 0);
  // Flags 0 start the search again.
  section.Counter = 5;
  EXPECT_EQ(SeekAdjacentStep(target_, neighbour, section, subject, walk, 0.0, 0), 6);
  EXPECT_EQ(neighbour.ObjectNumber(), kB);
}

TEST_F(Adjacent, TheNeighbourSeesTheSameSide) {
  TObjectInfo b;
  ASSERT_TRUE(Load(b, kB));
  DocumentWalk walk(Document(), 0);
  TObjectInfo neighbour;
  MAPADJACENTSECTION section{};
  int subject = 0;
  ASSERT_EQ(SeekAdjacentStep(b, neighbour, section, subject, walk, 0.0, 0x20), 1);
  EXPECT_EQ(neighbour.ObjectNumber(), kA);
  EXPECT_EQ(section.FirstPoint, 1);  // B's side from point 1 to point 2 lies on A
  EXPECT_EQ(section.LastPoint, 2);
}

TEST_F(Adjacent, TheListCoversTheWholeContour) {
  DocumentWalk walk(Document(), 0);
  MAPADJACENTLISTEX items[8];
  int subjects[8];
  // F's single point is kept; the free stretches fill the gaps, and point 5
  // (the closing point) is numbered 1.
  ASSERT_EQ(SeekAdjacentList(target_, items, subjects, 8, walk, 0.0, 0), 5);
  struct Want {
    int object, first, last;
  } want[] = {{0, 1, 2}, {kF, 2, 2}, {0, 2, 3}, {kB, 3, 4}, {0, 4, 1}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(items[i].ObjectNumber, want[i].object) << i;
    EXPECT_EQ(items[i].FirstPoint, want[i].first) << i;
    EXPECT_EQ(items[i].LastPoint, want[i].last) << i;
    EXPECT_EQ(subjects[i], 0);
  }
  EXPECT_STREQ(items[3].SheetName, "M-parcels");
  EXPECT_EQ(items[3].Sheet, 1);
  EXPECT_EQ(items[3].Key, kB);
  EXPECT_EQ(items[0].Key, 0);
  EXPECT_EQ(items[0].SheetName[0], 0);

  // Skipping single points leaves F out.
  ASSERT_EQ(SeekAdjacentList(target_, items, subjects, 8, walk, 0.0, 1), 3);
  EXPECT_EQ(items[0].FirstPoint, 1);
  EXPECT_EQ(items[0].LastPoint, 3);
  EXPECT_EQ(items[1].ObjectNumber, kB);
  // The list is cut at its room.
  EXPECT_EQ(SeekAdjacentList(target_, items, subjects, 2, walk, 0.0, 0), 2);
  EXPECT_EQ(SeekAdjacentList(target_, items, subjects, 0, walk, 0.0, 0), 0);
  EXPECT_EQ(SeekAdjacentList(target_, nullptr, subjects, 8, walk, 0.0, 0), 0);
}

TEST_F(Adjacent, AnObjectWithoutNeighboursIsFreeAlongItsContour) {
  // G, a line of two points far from everything (deleted objects are not
  // neighbours either).
  TObjectInfo g;
  ASSERT_TRUE(Load(g, kG));
  DocumentWalk walk(Document(), 0);
  MAPADJACENTLISTEX items[4];
  int subjects[4];
  ASSERT_EQ(SeekAdjacentList(g, items, subjects, 4, walk, 0.0, 0), 1);
  EXPECT_EQ(items[0].ObjectNumber, 0);
  EXPECT_EQ(items[0].FirstPoint, 1);
  EXPECT_EQ(items[0].LastPoint, 2);  // an open line keeps its last point's number
}

TEST_F(Adjacent, TheNearestObjectIsTheOneGeosNames) {
  DocumentWalk walk(Document(), 0);
  const DOUBLEPOINT points[] = {{50, 250}, {100, 150}, {100, 50}, {-30, -80}, {300, 20}, {-60, 160}};
  for (const DOUBLEPOINT& p : points) {
    TObjectInfo handle;
    DOUBLEPOINT nearest{};
    ASSERT_EQ(SeekNearest(handle, p, &nearest, walk, 0), 1);
#ifdef KST_HAVE_GEOS
    Geos geos;
    int expected = 0;
    double best = 0;
    for (int i = 0; i < 4; ++i) {  // the live objects, in stored order; ties keep the first
      double d = geos.Distance(geos.Line(kContours[size_t(i)]), p.X, p.Y);
      if (expected == 0 || d < best) expected = i + 1, best = d;
    }
    EXPECT_EQ(handle.ObjectNumber(), expected) << p.X << "," << p.Y;
    EXPECT_NEAR(std::hypot(nearest.X - p.X, nearest.Y - p.Y), best, 1e-9);
#endif
  }
  // Equal distances to A and B (their shared corner): the first found.
  TObjectInfo handle;
  ASSERT_EQ(SeekNearest(handle, DOUBLEPOINT{100, 150}, nullptr, walk, 0), 1);
  EXPECT_EQ(handle.ObjectNumber(), kA);
  // Deleted objects count only with 0x10.
  ASSERT_EQ(SeekNearest(handle, DOUBLEPOINT{50, 240}, nullptr, walk, 0), 1);
  EXPECT_NE(handle.ObjectNumber(), kG);
  ASSERT_EQ(SeekNearest(handle, DOUBLEPOINT{50, 240}, nullptr, walk, 0x10), 1);
  EXPECT_EQ(handle.ObjectNumber(), kG);
}

TEST_F(Adjacent, TheDocumentSearchesWhatItsSearchContextPasses) {
  TKestrum& doc = Document();
  TMapSelect select(&doc.mainMap.Map());
  select.SelectAll();
  TObjectInfo neighbour;
  MAPADJACENTSECTION section{};
  EXPECT_EQ(doc.SeekAdjacentObject(target_, neighbour, &section, &select, 0.0, 0x20, 0, 0), 1);
  EXPECT_EQ(neighbour.ObjectNumber(), kB);
  MAPADJACENTLISTEX items[8];
  EXPECT_EQ(doc.SeekAdjacentList(target_, items, 8, &select, 0.0, 1, 0, 0), 3);
  // Keys from 3 on leave A and B out: F is the only neighbour, and the
  // nearest object to A and B's shared corner is F.
  select.KeyMin(KEY(3));
  select.KeyMax(KEY(100));
  select.KeySelect(1);
  section = MAPADJACENTSECTION{};
  EXPECT_EQ(doc.SeekAdjacentObject(target_, neighbour, &section, &select, 0.0, 0x20, 0, 0), 1);
  EXPECT_EQ(neighbour.ObjectNumber(), kF);
  EXPECT_EQ(doc.SeekAdjacentObject(target_, neighbour, &section, &select, 0.0, 0x24, 0, 0), 0);
  DOUBLEPOINT corner{100, 150};
  TObjectInfo handle;
  ASSERT_EQ(doc.SeekNearestObject(&handle, &corner, nullptr, &select, 0x20), 1);
  EXPECT_EQ(handle.ObjectNumber(), kF);
  ASSERT_EQ(doc.SeekNearestObject(&handle, &corner, nullptr, nullptr, 0), 1);
  EXPECT_EQ(handle.ObjectNumber(), kA);

  // Null arguments.
  int subject = 0;
  EXPECT_EQ(doc.SeekAdjacentObject(target_, neighbour, nullptr, &select, 0.0, 0x20, 0, 0), 0);
  EXPECT_EQ(doc.SeekAdjacentObject(target_, neighbour, &section, nullptr, 0.0, 0x20, 0, 0), 0);
  EXPECT_EQ(kstSeekAdjacentObjectSubject(nullptr, &target_, &neighbour, &section, &subject, &select, 0, 0x20, 0), 0);
  EXPECT_EQ(kstSeekAdjacentObjectSubject(&doc, &target_, nullptr, &section, &subject, &select, 0, 0x20, 0), 0);
  EXPECT_EQ(doc.SeekAdjacentList(target_, items, 0, &select, 0.0, 1, 0, 0), 0);
  EXPECT_EQ(doc.SeekAdjacentList(target_, items, 8, nullptr, 0.0, 1, 0, 0), 0);
  EXPECT_EQ(kstSeekAdjacentListSubject(nullptr, &target_, items, &subject, 1, &select, 0, 0, 0), 0);
  EXPECT_EQ(doc.SeekNearestObject(nullptr, &corner, nullptr, nullptr, 0), 0);
  EXPECT_EQ(doc.SeekNearestObject(&handle, nullptr, nullptr, nullptr, 0), 0);
}

// With a search context of no area of its own, each nearer object narrows
// the walk to the objects within the best distance: near A's left side only
// A is looked at. The area is gone again afterwards.
TEST_F(Adjacent, TheNearestSearchNarrowsItsContextAroundThePoint) {
  TKestrum& doc = Document();
  TMapSelect select(&doc.mainMap.Map());
  select.SelectAll();
  class CountingWalk final : public ObjectWalk {
   public:
    explicit CountingWalk(ObjectWalk& walk) : walk_(walk) {}
    int Seek(TObjectInfo& info, int flags) override {
      const int found = walk_.Seek(info, flags);
      seen += found ? 1 : 0;
      return found;
    }
    ObjectWalk& walk_;
    int seen = 0;
  };
  const DOUBLEPOINT point{10, 50};
  DocumentWalk plain(doc, 0, &select);
  CountingWalk all(plain), narrowed(plain);
  TObjectInfo handle;
  ASSERT_EQ(SeekNearest(handle, point, nullptr, all, 0x20), 1);
  EXPECT_EQ(handle.ObjectNumber(), kA);
  EXPECT_EQ(all.seen, 4) << "every live object without narrowing";
  DOUBLEPOINT nearest{};
  ASSERT_EQ(SeekNearest(handle, point, &nearest, narrowed, 0x20, &select), 1);
  EXPECT_EQ(handle.ObjectNumber(), kA);
  EXPECT_NEAR(nearest.X, 0, 1e-9);
  EXPECT_NEAR(nearest.Y, 50, 1e-9);
  EXPECT_EQ(narrowed.seen, 1) << "farther objects are no longer found";
  EXPECT_EQ(select.AreaSelect(), 0) << "the narrowing area is taken off";
  // The document's search narrows the context it is given the same way.
  ASSERT_EQ(doc.SeekNearestObject(&handle, const_cast<DOUBLEPOINT*>(&point), nullptr, &select, 0x20), 1);
  EXPECT_EQ(handle.ObjectNumber(), kA);
  EXPECT_EQ(select.AreaSelect(), 0);
}

TEST_F(Adjacent, NoNearestPointGivesZero) {
  // A walk whose objects yield no contour point: the search fails instead
  // of reporting the empty handle as found.
  class EmptyObjects final : public ObjectWalk {
   public:
    int Seek(TObjectInfo& info, int flags) override {
      if ((flags & 0x4) || !(count_++ < 2)) return 0;
      info.Object(nullptr, 0, 0);
      return 1;
    }
    int count_ = 0;
  } walk;
  TObjectInfo handle;
  EXPECT_EQ(SeekNearest(handle, DOUBLEPOINT{0, 0}, nullptr, walk, 0), 0);
}

// A plan map at 1:10,000: the area square, a point, the line whose side
// passes near between far vertices, a bent line and an area triangle, in
// metres from an origin (the objects' sheet).
struct PlanObject {
  int local, code;
  std::vector<double> xy;
};
const std::vector<PlanObject> kPlan = {
    {1, 18, {10100, 20100, 10100, 20500, 10500, 20500, 10500, 20100, 10100, 20100}},
    {2, 16, {11200, 20300}},
    {0, 17, {10700, 20100, 10700, 20900}},
    {0, 17, {9800, 21400, 11600, 21200, 12400, 19700}},
    {1, 18, {11500, 20800, 11900, 21500, 12300, 20600, 11500, 20800}},
};

class NearestOnPlan : public test::DocumentTest {};

TEST_F(NearestOnPlan, TheNearestContourIsShapelysWithEveryContext) {
  KST_NEED(test::HavePython3Module("shapely"), "python3-shapely");
  for (const DOUBLEPOINT origin : {DOUBLEPOINT{0, 0}, DOUBLEPOINT{6000000, 5000000}}) {
    SCOPED_TRACE(testing::Message() << "origin " << origin.X << "," << origin.Y);
    std::vector<test::SheetObjectLayout> layout;
    std::vector<std::vector<double>> contours;
    std::vector<int> locals;
    for (const PlanObject& o : kPlan) {
      test::SheetObjectLayout l;
      l.local = uint16_t(o.local), l.code = uint16_t(o.code);
      std::vector<double> xy;
      for (size_t k = 0; k < o.xy.size(); k += 2) {
        xy.push_back(origin.X + o.xy[k]);
        xy.push_back(origin.Y + o.xy[k + 1]);
        l.points.push_back(int32_t(xy[k]));
        l.points.push_back(int32_t(xy[k + 1]));
      }
      layout.push_back(l);
      contours.push_back(xy);
      locals.push_back(o.local);
    }
    const std::string name = "plan" + std::to_string(int(origin.X)) + ".map";
    const std::string path = MetreMap(name, {"plan" + std::to_string(int(origin.X))}, {layout},
                                      {origin.X + 9000, origin.Y + 19000, origin.X + 13500, origin.Y + 23000});
    HMAP doc = mapOpenDataUn(U(path).c_str(), 0);
    ASSERT_NE(doc, 0);
    // The points, on the line and beside it, then random ones.
    std::vector<DOUBLEPOINT> points = {{10800, 20500}, {10700, 20500}, {10300, 20300}, {10690, 20880}};
    std::mt19937 rng(129);
    std::uniform_real_distribution<double> x(9400, 12800), y(19400, 22000);
    for (int i = 0; i < 80; ++i) points.push_back({x(rng), y(rng)});
    for (DOUBLEPOINT& p : points) p = DOUBLEPOINT{origin.X + p.X, origin.Y + p.Y};
    std::vector<std::vector<Reach>> reach;
    ASSERT_TRUE(ShapelyReach(dir_.file("reach.py"), contours, locals, points, reach));

    HSELECT own = mapCreateMapSelectContext(doc), restricted = mapCreateMapSelectContext(doc);
    ASSERT_TRUE(own && restricted);
    // Lines and areas only.
    mapSelectLocal(restricted, -1, 0);
    mapSelectLocal(restricted, 0, 1);
    mapSelectLocal(restricted, 1, 1);
    struct Context {
      const char* name;
      HSELECT select;
      bool points;
    } contexts[] = {{"the map's", own, true}, {"none", 0, true}, {"lines and areas", restricted, false}};
    HOBJ handle = mapCreateObject(doc, 1, 0x7FFC7FFC, 0);
    for (const Context& c : contexts)
      for (size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(testing::Message() << c.name << " context, point " << i);
        // Stored order breaks ties.
        int expected = 0;
        double best = 0, second = 1e300;
        for (size_t k = 0; k < kPlan.size(); ++k) {
          if (locals[k] == 2 && !c.points) continue;
          const double d = reach[i][k].distance;
          if (expected == 0 || d < best) {
            if (expected) second = std::min(second, best);
            expected = int(k) + 1, best = d;
          } else {
            second = std::min(second, d);
          }
        }
        DOUBLEPOINT p = points[i], nearest{};
        ASSERT_EQ(mapSeekSelectNearestObject(doc, handle, &p, &nearest, c.select, 0), 1);
        EXPECT_NEAR(std::hypot(nearest.X - p.X, nearest.Y - p.Y), best, 1e-6);
        if (second - best > 1e-6) {
          EXPECT_EQ(mapObjectNumber(handle), expected);
          const DOUBLEPOINT& want = reach[i][size_t(expected - 1)].nearest;
          EXPECT_NEAR(nearest.X, want.X, 1e-6);
          EXPECT_NEAR(nearest.Y, want.Y, 1e-6);
        }
        if (c.select) {
          EXPECT_EQ(mapGetAreaSelectFlag(c.select), 0) << "the narrowing area is taken off";
        }
      }
    // The case: the line, 100 m away at (10700, 20500).
    DOUBLEPOINT p = points[0], nearest{};
    ASSERT_EQ(mapSeekSelectNearestObject(doc, handle, &p, &nearest, own, 0), 1);
    EXPECT_EQ(mapObjectNumber(handle), 3);
    EXPECT_NEAR(nearest.X, origin.X + 10700, 1e-6);
    EXPECT_NEAR(nearest.Y, origin.Y + 20500, 1e-6);
    mapFreeObject(handle);
    mapDeleteSelectContext(own);
    mapDeleteSelectContext(restricted);
    mapCloseData(doc);
  }
}

}  // namespace
}  // namespace kst
