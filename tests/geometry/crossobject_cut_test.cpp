// The overlay engine's pieces against GEOS: areas cut by the area method
// (inside pieces vs GEOSIntersection_r, outside pieces vs GEOSDifference_r)
// and lines cut by a closed template (vs the intersection and difference
// of the line and the polygon), plus the order and codes of the pieces.
#include <gtest/gtest.h>

#include "foundation/kst_catalogue.h"
#include "objects/kst_objwrite.h"
#include "tests/geometry/crossobject_fixture.h"

namespace kst::test {
namespace {

// Load passes this as the engine's precision, and the comparison bounds below are multiples of it,
// so changing it moves both the snapping under test and the error allowed for it.
constexpr double kT = 0.001;

// Loads template and object, as the library's creators do with editors.
int Load(TCrossObject& e, TDataEdit& templet, TDataEdit& object, int method, int flags) {
  // The template has to be accepted first, since an object set against a missing or refused
  // template fails as well. The result is 0 on failure, otherwise the object's location: 1 inside,
  // 2 apart, 3 cut by the template, 4 around it.
  if (!e.SetTemplet(&templet, -1, 0)) return 0;
  return e.SetObjectCross(&object, -1, kT, 0, method, flags);
}

// Our pieces against GEOS's: symmetric difference within the band the
// tolerance allows along the boundaries, boundaries within 3.2 t.
void ExpectSameArea(Geos& g, const std::vector<Rings>& ours, const GEOSGeometry* theirs, const char* what) {
  GEOSGeometry* mine = g.Read(MultiPolygonWkt(ours));
  ASSERT_NE(mine, nullptr) << what;
  // Validity is checked before the overlay because GEOS may refuse or misjudge an invalid polygon,
  // and the printed WKT then shows which pieces were wrong.
  EXPECT_EQ(GEOSisValid_r(g.h(), mine), 1) << what << ": " << MultiPolygonWkt(ours);
  GEOSGeometry* sym = g.Own(GEOSSymDifference_r(g.h(), mine, theirs));
  ASSERT_NE(sym, nullptr) << what;
  // Each boundary may be off by kT to either side, which gives a band 2 kT wide along both
  // outlines. Two 10 by 10 squares have 80 of outline together, so about 0.16 of area may differ.
  // The last term allows for rounding on large areas.
  const double bound = 2 * kT * (g.Length(mine) + g.Length(theirs)) + 1e-9 * g.Area(theirs);
  EXPECT_LE(g.Area(sym), bound) << what;
  // The area bound alone would let a long, very thin sliver through; the distance between the
  // boundaries catches it.
  EXPECT_LE(g.BoundaryHausdorff(mine, theirs), 3.2 * kT) << what;
}

// The seed is fixed, so a failing round can be repeated. Objects grow from 4 to 165 vertices while
// the template keeps 6 to 10, and every third round adds a hole, so the same comparison covers
// both plain and holed areas.
TEST(CrossObjectAreas, RandomStarsCutByAStarMatchGeos) {
  std::mt19937 gen(63);
  Geos g;
  for (int round = 0; round < 24; ++round) {
    const int n = 4 + round * 7;
    Pts tpl = RandomStar(gen, 6 + round % 5, 0, 0, 40, 100);
    Pts obj = RandomStar(gen, n, 30 + round, 10 - round, 30, 90);
    Rings objRings{obj};
    if (round % 3 == 0) {
      // A hole in the object, wholly inside its smallest radius.
      Pts hole = Square(30 + round - 10, 10 - round - 10, 20);
      // Holes run the opposite way round to the outer contour, so the square is turned before it
      // is added.
      std::reverse(hole.begin(), hole.end());
      objRings.push_back(hole);
    }
    TDataEdit t = Metric({tpl}), o = Metric(objRings);
    TCrossObject e(0, 0, 1e-6);
    // The cut adds crossing points as vertices, so the buffer is asked for well above the object's
    // own count: 96 for the 4 points of the first round, 740 for the 165 of the last.
    ASSERT_TRUE(e.AllocateBuffer(4 * (n + 20)));
    // Method 1 cuts areas. In the flags 0x20 asks for the inside pieces and 0x40 for the outside
    // ones, so 0x60 delivers both.
    const int location = Load(e, t, o, 1, 0x60);
    ASSERT_GT(location, 0) << round << " code " << e.GetErrorCode();
    Pieces p = Gather(e);
    EXPECT_EQ(p.errorCode, 0) << round;
    GEOSGeometry* gt = g.Read(PolygonWkt({tpl}));
    GEOSGeometry* go = g.Read(PolygonWkt(objRings));
    ASSERT_TRUE(gt && go);
    ExpectSameArea(g, p.inside, g.Own(GEOSIntersection_r(g.h(), go, gt)), "intersection");
    // The argument order matters here: outside pieces are the object without the template, not the
    // template without the object.
    ExpectSameArea(g, p.outside, g.Own(GEOSDifference_r(g.h(), go, gt)), "difference");
  }
}

// The squares share the part from (5, 5) to (10, 10), which is 25, and leave 100 - 25 = 75 of the
// object outside.
TEST(CrossObjectAreas, TwoOverlappingSquaresGiveOneInsideAndOneOutsideFace) {
  TDataEdit t = Metric({Square(0, 0, 10)}), o = Metric({Square(5, 5, 10)});
  TCrossObject e(0, 0, 1e-6);
  EXPECT_EQ(Load(e, t, o, 1, 0x60), 3);
  Pieces p = Gather(e);
  ASSERT_EQ(p.inside.size(), 1u);
  ASSERT_EQ(p.outside.size(), 1u);
  Geos g;
  EXPECT_NEAR(g.Area(g.Read(MultiPolygonWkt(p.inside))), 25, 1e-9);
  EXPECT_NEAR(g.Area(g.Read(MultiPolygonWkt(p.outside))), 75, 1e-9);
}

// No contours cross here, yet the location is 3, because the template's hole takes a part out of
// the object.
TEST(CrossObjectAreas, AnObjectInsideTheTemplateKeepsTheTemplatesHoles) {
  // The template's hole lies inside the object: the object is not inside
  // the template as a whole; its inside piece has the hole.
  Pts hole = Square(40, 40, 10);
  std::reverse(hole.begin(), hole.end());
  TDataEdit t = Metric({Square(0, 0, 100), hole}), o = Metric({Square(20, 20, 50)});
  TCrossObject e(0, 0, 1e-6);
  EXPECT_EQ(Load(e, t, o, 1, 0x60), 3);
  Pieces p = Gather(e);
  ASSERT_EQ(p.inside.size(), 1u);
  EXPECT_EQ(p.inside[0].size(), 2u);  // main contour and the hole
  // The outside piece is the template's hole itself: that ground belongs to the object but not to
  // the template, hence the area of 100 below.
  ASSERT_EQ(p.outside.size(), 1u);
  Geos g;
  EXPECT_NEAR(g.Area(g.Read(MultiPolygonWkt(p.inside))), 2500 - 100, 1e-9);
  EXPECT_NEAR(g.Area(g.Read(MultiPolygonWkt(p.outside))), 100, 1e-9);
}

// These are the locations without any crossing of contours. A new engine is built for each case,
// so no state carries over from one to the next.
TEST(CrossObjectAreas, WhollyInsideOutsideAndAroundTheTemplate) {
  struct Case {
    Pts object;
    int location;
    size_t inside, outside;
  } cases[] = {
      {Square(10, 10, 5), 1, 1, 0},      // inside: the object whole
      {Square(200, 200, 5), 2, 0, 0},    // frames apart: nothing, code 20
      {Square(-10, -10, 120), 4, 1, 1},  // around: the template inside, the object with a hole outside
  };
  for (const Case& c : cases) {
    TDataEdit t = Metric({Square(0, 0, 100)}), o = Metric({c.object});
    TCrossObject e(0, 0, 1e-6);
    EXPECT_EQ(Load(e, t, o, 1, 0x60), c.location);
    Pieces p = Gather(e);
    EXPECT_EQ(p.inside.size(), c.inside) << c.location;
    EXPECT_EQ(p.outside.size(), c.outside) << c.location;
    if (c.location == 2) {
      EXPECT_EQ(p.errorCode, 20);
    }
    // A failed EXPECT on the count does not end the test, so the emptiness check keeps the index
    // below from reading past an empty list.
    if (c.location == 4 && !p.outside.empty()) {
      EXPECT_EQ(p.outside[0].size(), 2u);
    }
  }
}

// The hole spans 20 to 30 and meets no template side, so no crossing leads to it; it has to be
// given to the inside piece, 10 to 100, by its position.
TEST(CrossObjectAreas, AHoleOfTheObjectInsideTheTemplateGoesWithTheInsidePiece) {
  Pts hole = Square(20, 20, 10);
  std::reverse(hole.begin(), hole.end());
  TDataEdit t = Metric({Square(0, 0, 100)}), o = Metric({Square(10, 10, 150), hole});
  TCrossObject e(0, 0, 1e-6);
  EXPECT_EQ(Load(e, t, o, 1, 0x60), 3);
  Pieces p = Gather(e);
  ASSERT_EQ(p.inside.size(), 1u);
  EXPECT_EQ(p.inside[0].size(), 2u);
}

// The line enters at x = 0 and leaves at x = 10. Code 1 marks an inside piece and code 2 an
// outside one, and the inside piece comes first although the line starts outside. With only one of
// the two flags set, the other kind is left out and the order of the rest stays.
TEST(CrossObjectLines, ALineCrossingTwiceGivesItsMiddleThenItsEnds) {
  TDataEdit t = Metric({Square(0, 0, 10)}), line = Metric({{{-5, 5}, {15, 5}}});
  struct Case {
    int flags;
    std::vector<int> codes;
  } cases[] = {{0x60, {1, 2, 2}}, {0x40, {2, 2}}, {0x20, {1}}};
  for (const Case& c : cases) {
    TCrossObject e(0, 1, 1e-6);
    EXPECT_EQ(Load(e, t, line, 0, c.flags), 3);
    std::vector<int> codes;
    for (;;) {
      // Each piece gets a fresh editor, so the point count checked below belongs to that piece
      // alone.
      TDataEdit part;
      part.Create(int(kIdDouble2), 0);
      int code = e.GetNextObject(&part);
      if (!code) break;
      codes.push_back(code);
      if (code == 1) {
        EXPECT_EQ(part.SubjectPointCount(0), 2);
        // Points of a contour are counted from 1, so 1 and 2 are the two ends of the piece.
        part.GoPointSubject(1, 0);
        EXPECT_DOUBLE_EQ(part.XDouble(), 0);
        part.GoPointSubject(2, 0);
        EXPECT_DOUBLE_EQ(part.XDouble(), 10);
      }
    }
    EXPECT_EQ(codes, c.codes) << c.flags;
    // Running out of pieces is not an error: the code stays 0 after a real cut, unlike the codes
    // for lines that were not cut at all.
    EXPECT_EQ(e.GetErrorCode(), 0);
  }
}

// A line that is not cut yields no pieces. The caller learns from the location, or from code 17
// for inside and 18 for apart, that the whole object is the answer.
TEST(CrossObjectLines, LinesThatDoNotCrossGiveTheirCode) {
  TDataEdit t = Metric({Square(0, 0, 10)});
  TDataEdit inside = Metric({{{2, 2}, {8, 8}}}), apart = Metric({{{20, 20}, {30, 30}}});
  TCrossObject e(0, 1, 1e-6);
  EXPECT_EQ(Load(e, t, inside, 0, 0x60), 1);
  TDataEdit part;
  part.Create(int(kIdDouble2), 0);
  EXPECT_EQ(e.GetNextObject(&part), 0);
  EXPECT_EQ(e.GetErrorCode(), 17);
  EXPECT_EQ(Load(e, t, apart, 0, 0x60), 2);
  EXPECT_EQ(e.GetNextObject(&part), 0);
  EXPECT_EQ(e.GetErrorCode(), 18);
}

// The line enters at (0, 3), drops to the edge at (3, 0), follows it to (7, 0), rises again and
// leaves at (10, 3). Without 0x100 the stretch on the edge separates two inside pieces; with it
// the run from entry to exit is one piece.
TEST(CrossObjectLines, AStretchAlongTheEdgeJoinsTheInsideRunOnlyWithTheTouchFlag) {
  TDataEdit t = Metric({Square(0, 0, 10)});
  // In at (0, 5), along the edge x = 10 is not touched; along y = 0 from 3 to 7.
  TDataEdit line = Metric({{{-5, 3}, {3, 3}, {3, 0}, {7, 0}, {7, 3}, {15, 3}}});
  for (int flags : {0x20, 0x120}) {
    TCrossObject e(0, 1, 1e-6);
    EXPECT_EQ(Load(e, t, line, 0, flags), 3);
    Pieces p = Gather(e);
    EXPECT_EQ(p.inside.size(), flags == 0x120 ? 1u : 2u) << flags;
  }
}

// One star serves as template for thirty lines of 3 to 32 random points, which may cross
// themselves and the star many times.
TEST(CrossObjectLines, RandomLinesAgainstAStarMatchGeos) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> coord(-120, 120);
  Geos g;
  Pts tpl = RandomStar(gen, 40, 0, 0, 50, 100);
  TDataEdit t = Metric({tpl});
  GEOSGeometry* gt = g.Read(PolygonWkt({tpl}));
  for (int round = 0; round < 30; ++round) {
    Pts line;
    for (int k = 0; k < 3 + round; ++k) line.push_back({coord(gen), coord(gen)});
    TDataEdit o = Metric({line});
    TCrossObject e(0, 0, 1e-6);
    const int location = Load(e, t, o, 0, 0x60);
    ASSERT_GT(location, 0) << e.GetErrorCode();
    Pieces p = Gather(e);
    GEOSGeometry* gl = g.Read(LineWkt(line));
    GEOSGeometry* in = g.Own(GEOSIntersection_r(g.h(), gl, gt));
    GEOSGeometry* out = g.Own(GEOSDifference_r(g.h(), gl, gt));
    // An uncut line comes back as no pieces, so the line itself is put in the list its location
    // names; otherwise GEOS's full result would be compared with nothing.
    if (location == 1) p.inside.push_back({line});
    if (location == 2) p.outside.push_back({line});
    GEOSGeometry* mineIn = g.Read(MultiLineWkt(p.inside));
    GEOSGeometry* mineOut = g.Read(MultiLineWkt(p.outside));
    // The added 1 keeps the bound above zero when GEOS's part is empty.
    EXPECT_NEAR(g.Length(mineIn), g.Length(in), 1e-6 * (1 + g.Length(in))) << round;
    EXPECT_NEAR(g.Length(mineOut), g.Length(out), 1e-6 * (1 + g.Length(out))) << round;
    // Equal lengths could still lie in different places, so the distance between the lines is
    // bounded as well.
    EXPECT_LE(g.Hausdorff(mineIn, in), 3.2 * kT) << round;
    EXPECT_LE(g.Hausdorff(mineOut, out), 3.2 * kT) << round;
  }
}

// The middle point lies 0.0005 from the corner (10, 10), from offsets of 0.0004 and 0.0003. That
// is within a precision of 0.001 but not within 0.0001.
TEST(CrossObjectSnap, AnObjectPointNearAVertexMovesOntoIt) {
  TDataEdit t = Metric({Square(0, 0, 10)});
  struct Case {
    double precision;
    bool moved;
  } cases[] = {{0.001, true}, {0.0001, false}};
  for (const Case& c : cases) {
    TDataEdit line = Metric({{{-5, 3}, {10.0004, 10.0003}, {20, 5}}});
    TCrossObject e(0, 0, 1e-6);
    ASSERT_TRUE(e.SetTemplet(&t, -1, 0));
    ASSERT_GT(e.SetObjectCross(&line, -1, c.precision, 0, 0, 0x60), 0);
    bool stays = false;
    for (int k = 0; k < e.Object.PointCount; ++k)
      stays = stays || (e.Object.Points[k].X == 10.0004 && e.Object.Points[k].Y == 10.0003);
    EXPECT_EQ(stays, !c.moved) << c.precision;
    // This holds in both cases: even without the snap, the line crosses the side x = 0 and gains a
    // vertex there.
    EXPECT_EQ(e.IsEditObject(2), 1);
  }
}

// The reach to a segment is wider than the precision itself: with 0.001 a point at 0.002 is still
// drawn in, while one at 0.004 is not.
TEST(CrossObjectSnap, PointsNearASegmentMoveOntoItWithinTheSnapReach) {
  // An object point 0.002 from a template side (precision 0.001) moves onto
  // the foot, which becomes a template vertex; at 0.004 it stays.
  for (auto [offset, moved] : {std::pair{0.002, true}, std::pair{0.004, false}}) {
    TDataEdit t = Metric({Square(0, 0, 10)});
    TDataEdit line = Metric({{{5, 5}, {5, -offset}, {7, -5}}});
    TCrossObject e(0, 0, 1e-6);
    ASSERT_TRUE(e.SetTemplet(&t, -1, 0));
    ASSERT_GT(e.SetObjectCross(&line, -1, 0.001, 0, 0, 0x60), 0);
    bool foot = false;
    for (int k = 0; k < e.Templet.PointCount; ++k) foot = foot || (e.Templet.Points[k].X == 5 && e.Templet.Points[k].Y == 0);
    EXPECT_TRUE(foot) << offset;  // the foot, or the crossing where the point stayed
    bool stays = false;
    for (int k = 0; k < e.Object.PointCount; ++k) stays = stays || e.Object.Points[k].Y == -offset;
    EXPECT_EQ(stays, !moved) << offset;
  }
  // A template vertex 0.0014 from an object segment becomes an object vertex.
  TDataEdit t = Metric({Square(0, 0, 10)});
  // The segment follows x + y = 10.002 and passes the corner (0, 10) at 0.002 / √2, about 0.0014.
  // That is more than the precision but within the reach to a segment.
  TDataEdit line = Metric({{{-1, 11.002}, {1, 9.002}}});
  TCrossObject e(0, 0, 1e-6);
  ASSERT_TRUE(e.SetTemplet(&t, -1, 0));
  ASSERT_GT(e.SetObjectCross(&line, -1, 0.001, 0, 0, 0x60), 0);
  bool vertex = false;
  // The exact comparison is intended: the inserted vertex must take the corner's own coordinates,
  // not a point on the segment close to it.
  for (int k = 0; k < e.Object.PointCount; ++k) vertex = vertex || (e.Object.Points[k].X == 0 && e.Object.Points[k].Y == 10);
  EXPECT_TRUE(vertex);
}

// The contours meet only at (5, 10) and (10, 5), so exactly two template points may carry a link,
// and both objects count as edited because each gained these vertices.
TEST(CrossObjectSnap, CrossingPointsAreVerticesOfBothAndListedInTemplateOrder) {
  TDataEdit t = Metric({Square(0, 0, 10)}), o = Metric({Square(5, 5, 10)});
  TCrossObject e(0, 0, 1e-6);
  ASSERT_EQ(Load(e, t, o, 1, 0x60), 3);
  std::vector<DOUBLEPOINT> linked;
  for (int k = 0; k < e.Templet.PointCount; ++k)
    if (e.Templet.Points[k].Link) linked.push_back({e.Templet.Points[k].X, e.Templet.Points[k].Y});
  ASSERT_EQ(linked.size(), 2u);
  EXPECT_TRUE(e.IsEditObject(1));
  EXPECT_TRUE(e.IsEditObject(2));
}

// One engine is taken through its states in order, so the steps depend on each other: no template
// gives 32, a refused template 33, and a template without an object 34.
TEST(CrossObjectCheckOrder, ResultsAndObjectsNeedTheirPredecessors) {
  TDataEdit t = Metric({Square(0, 0, 10)}), o = Metric({Square(5, 5, 10)});
  TDataEdit part;
  part.Create(int(kIdDouble2), 0);
  TCrossObject e(0, 1, 1e-6);
  EXPECT_EQ(e.SetObjectCross(&o, -1, kT, 0, 1, 0x60), 0);
  EXPECT_EQ(e.GetErrorCode(), 32);
  // A null target gives 2 although no template is loaded either, so the argument is judged before
  // the state.
  EXPECT_EQ(e.GetNextObject(static_cast<TDataEdit*>(nullptr)), 0);
  EXPECT_EQ(e.GetErrorCode(), 2);
  EXPECT_EQ(e.GetNextObject(&part), 0);
  EXPECT_EQ(e.GetErrorCode(), 32);
  // A single point encloses nothing and is refused as a template with code 5, which leaves the
  // engine in the state that the next call reports as 33.
  TDataEdit point = Metric({{{1, 1}}});
  EXPECT_EQ(e.SetTemplet(&point, -1, 0), 0);
  EXPECT_EQ(e.GetErrorCode(), 5);
  EXPECT_EQ(e.SetObjectCross(&o, -1, kT, 0, 1, 0x60), 0);
  EXPECT_EQ(e.GetErrorCode(), 33);
  ASSERT_TRUE(e.SetTemplet(&t, -1, 0));
  EXPECT_EQ(e.GetNextObject(&part), 0);
  EXPECT_EQ(e.GetErrorCode(), 34);
}

// Both points are tested against one loaded template, which stays in place from object to object.
// As with uncut lines, no piece follows and code 17 reports the point as inside.
TEST(CrossObjectPoints, APointObjectIsLocatedByItsFirstPoint) {
  TDataEdit t = Metric({Square(0, 0, 10)}), in = Metric({{{5, 5}}}), out = Metric({{{50, 5}}});
  TCrossObject e(0, 1, 1e-6);
  ASSERT_TRUE(e.SetTemplet(&t, -1, 0));
  TDataEdit part;
  part.Create(int(kIdDouble2), 0);
  EXPECT_EQ(e.SetObjectCross(&in, -1, kT, 0, 2, 0x60), 1);
  EXPECT_EQ(e.GetNextObject(&part), 0);
  EXPECT_EQ(e.GetErrorCode(), 17);
  EXPECT_EQ(e.SetObjectCross(&out, -1, kT, 0, 2, 0x60), 2);
}

// The cut that the commit of new objects uses, as installed by the start.
TEST(CrossObjectBorderCut, PartsAndFailuresWithTheEnginesText) {
  // The cut is reached through a table of functions, so all five entries are needed before the
  // first call. Each handle from create is passed to the other calls and given back with release.
  const ObjectCutAccess cut = CurrentObjectCutAccess();
  ASSERT_TRUE(cut.create && cut.next && cut.errorCode && cut.errorText && cut.release);
  TDataEdit border = Metric({Square(0, 0, 10)});
  TDataEdit area = Metric({Square(5, 5, 10)});
  int status = 0;
  void* c = cut.create(&border, &area, kLocalSquare, 1e-6, &status);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(status, 3);
  TDataEdit part;
  part.Create(int(kIdDouble2), 0);
  EXPECT_EQ(cut.next(c, &part), 1);
  EXPECT_NEAR(part.Square(), 25, 1e-9);
  EXPECT_EQ(cut.next(c, &part), 0);  // the outside part is not asked for
  EXPECT_EQ(cut.errorCode(c), 0);
  cut.release(c);
  // An area whose contour is not closed cannot be cut: 60113 with the text.
  const int language = KestrumLanguageValue();
  // The message depends on the global language, so it is set for the text comparison and put back
  // afterwards for the tests that follow.
  StoreKestrumLanguage(1);
  TDataEdit open = Metric({{{5, 5}, {15, 5}, {15, 15}, {5, 15}}});
  // Creating the cut still succeeds for the open contour, with status 3. The failure shows only
  // when next returns 0, so a caller has to read the error code then to tell it from a normal end.
  c = cut.create(&border, &open, kLocalSquare, 1e-6, &status);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(status, 3);
  EXPECT_EQ(cut.next(c, &part), 0);
  EXPECT_EQ(cut.errorCode(c), 60113);
  EXPECT_STREQ(cut.errorText(c), "Square method processing. Object or subobject contour is not circuitous");
  cut.release(c);
  StoreKestrumLanguage(language);
  // Inside and outside as a whole.
  TDataEdit inside = Metric({Square(2, 2, 2)}), apart = Metric({Square(20, 20, 2)});
  // For uncut objects the status from create is already the full answer, so no piece is requested
  // before the release.
  for (auto [object, expected] : {std::pair{&inside, 1}, std::pair{&apart, 2}}) {
    c = cut.create(&border, object, kLocalSquare, 1e-6, &status);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(status, expected);
    cut.release(c);
  }
}

}  // namespace
}  // namespace kst::test
