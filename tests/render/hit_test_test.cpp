// Hit tests of lines, areas, circles and points against the pixels the
// screen walkers draw and against GEOS; the circle and arc polylines, the
// circle sign on the screen and the point on a line.
#include <gtest/gtest.h>

#include <geos_c.h>

#include <climits>
#include <cmath>
#include <random>
#include <vector>

#include "raster_fixture.h"
#include "render/kst_circle.h"
#include "render/kst_hit_test.h"
#include "render/kst_line_point.h"
#include "render/kst_sign_tables.h"

namespace kst {
namespace {

using test::Canvas;
using test::Shape;

// A metric with only a size set, so the hit tests can run without a picture. Both calls pass a
// null record and scale 1, so the answer depends on the points and the size alone.
struct Window {
  TPaintMetric metric;
  Window(int w, int h) { metric.SetTestSize(w, h); }
  int Line(Shape& s) { return TestSingleLine(&metric, s.Data(), nullptr, 1.0f); }
  int Area(Shape& s) { return TestSquare(&metric, s.Data(), nullptr, 1.0f); }
};

bool Inside(int x, int y, int w, int h) { return x >= 0 && x < w && y >= 0 && y < h; }

// Any pixel of the walk of any segment (a one-point part: the point) in
// the window.
bool ReferenceLineHit(const Shape& s, int w, int h) {
  // Index of the current part's first point in the flat point list. It has to move on by n after
  // each part that misses, or the next part would be read from the wrong points.
  size_t at = 0;
  for (int32_t n : s.counts) {
    // A count of zero or less ends the whole test as a miss, even when a later part would hit. The
    // case with an empty middle part below relies on this.
    if (n <= 0) return false;
    bool hit = false;
    if (n == 1) hit = Inside(s.points[at].X, s.points[at].Y, w, h);
    // A part of n points has n - 1 segments, so a one-point part walks nothing here and is judged
    // by the line above instead.
    for (int32_t k = 0; k + 1 < n; ++k)
      test::ReferenceWalk(s.points[at + k].X, s.points[at + k].Y, s.points[at + k + 1].X, s.points[at + k + 1].Y,
                          [&](int x, int y) { hit = hit || Inside(x, y, w, h); });
    if (hit) return true;
    at += n;
  }
  return false;
}

TEST(LineHitTest, CasesOfThePixelWalk) {
  struct Case {
    const char* what;
    std::vector<DRAWPOINT> part;
    int hit;
  } cases[] = {
      {"one point inside", {{4, 4}}, 1},
      {"both ends inside", {{1, 1}, {8, 3}}, 1},
      {"crossing without an end inside", {{-5, 5}, {20, 5}}, 1},
      {"diagonal crossing", {{-10, -10}, {20, 20}}, 1},
      // (12,8) (11,9) (10,10) (9,11) (8,12): one pixel beside the corner.
      {"beside the corner", {{8, 12}, {12, 8}}, 0},
      {"wholly left", {{-5, -20}, {-1, 30}, {-3, 40}}, 0},
      {"one point outside", {{10, 4}}, 0},
      {"short and outside", {{-5, -5}, {-6, -6}}, 0},
  };
  for (const auto& c : cases) {
    Window w(10, 10);
    Shape s{c.part};
    EXPECT_EQ(w.Line(s), c.hit) << c.what;
  }
  Window w(10, 10);
  // The first part misses and the second is a single point inside, so a miss in one part must not
  // end the test.
  Shape two{{{-5, -5}, {-6, -6}}, {{3, 3}}};
  EXPECT_EQ(w.Line(two), 1);
  Shape ended{{{-5, -5}, {-6, -6}}, {}, {{3, 3}}};  // a part of 0 points ends the test
  EXPECT_EQ(w.Line(ended), 0);
  EXPECT_EQ(TestSingleLine(nullptr, two.Data(), nullptr, 1.0f), 0);
  EXPECT_EQ(TestThickLine(nullptr, two.Data(), "\0\3\0\0", 1.0f), 0);
}

TEST(LineHitTest, EqualsThePixelsOfTheWalk) {
  // The fixed seed makes a failing index reproducible. The coordinates reach about 30 pixels
  // beyond the window on every side, and lengths start at 1 so that one-point parts occur too. The
  // window is 10 by 7 rather than square, so a mix-up of width and height would show.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> c(-30, 40), len(1, 6);
  for (int i = 0; i < 20000; ++i) {
    Shape s;
    std::vector<DRAWPOINT> part(len(rng));
    for (auto& p : part) p = {c(rng), c(rng)};
    s.Add(part);
    Window w(10, 7);
    ASSERT_EQ(w.Line(s), ReferenceLineHit(s, 10, 7) ? 1 : 0) << i;
  }
}

// The record's byte 1 is 3 throughout and only the scale changes. The table expects 4 lines at
// scale 1 and still 4 at 0.005, 7 at scale 2 and 49 at scale 40, so a tiny scale does not thin the
// band below its width at scale 1.
TEST(LineHitTest, BandWidthFromTheRecordAndScale) {
  // A horizontal line above or below the window: the band of n lines
  // reaches rows y - n/2 .. y - n/2 + n - 1.
  struct Case {
    float scale;
    int lines;
  } cases[] = {{2.0f, 7}, {40.0f, 49}, {0.005f, 4}, {1.0f, 4}};
  const char record[4] = {0, 3, 0, 0};
  for (const auto& c : cases) {
    // An even band is not centred on its line. With 4 lines, half is 2 and the rows are y - 2 to y
    // + 1, so y = 11 still touches row 9 and y = -1 touches row 0, while 12 and -2 miss. With 7
    // lines it reaches 3 rows both ways.
    const int half = c.lines / 2;
    // The range must pass both limits of the widest band: 49 lines hit from y = -24 to y = 33, so
    // there are misses to check on either side.
    for (int y = -60; y <= 70; ++y) {
      Window w(10, 10);
      Shape s{{{-20, y}, {30, y}}};
      const bool hit = y - half <= 9 && y - half + c.lines - 1 >= 0;
      ASSERT_EQ(TestThickLine(&w.metric, s.Data(), record, c.scale), hit ? 1 : 0) << c.scale << " at y " << y;
      // The same line turned upright. The expected answer can be reused only because the window is
      // square.
      Shape v{{{y, -20}, {y, 30}}};
      ASSERT_EQ(TestThickLine(&w.metric, v.Data(), record, c.scale), hit ? 1 : 0) << c.scale << " at x " << y;
    }
  }
  // Byte 0 tests one pixel; a one-point part tests nothing as a band.
  Window w(10, 10);
  Shape point{{{4, 4}}};
  EXPECT_EQ(TestThickLine(&w.metric, point.Data(), "\0\0\0\0", 1.0f), 1);
  EXPECT_EQ(TestThickLine(&w.metric, point.Data(), record, 1.0f), 0);
}

// Any edge pixel in the window or a set pixel of the filled area.
bool ReferenceAreaHit(const Shape& s, int w, int h) {
  // Edges are checked first and the fill only afterwards. Once no edge pixel lies in the window,
  // the window is either wholly in the area or wholly out of it, and the fill tells which.
  size_t at = 0;
  for (int32_t n : s.counts) {
    // Unlike the line reference, a bad count only stops the edge loop here; the filled area is
    // still asked below.
    if (n <= 0) break;
    // Parts of fewer than 4 points give no edges, but their points are still stepped over at the
    // end of the loop.
    if (n >= 4)
      for (int32_t k = 0; k + 1 < n; ++k) {
        bool hit = false;
        test::ReferenceWalk(s.points[at + k].X, s.points[at + k].Y, s.points[at + k + 1].X,
                            s.points[at + k + 1].Y, [&](int x, int y) { hit = hit || Inside(x, y, w, h); });
        if (hit) return true;
      }
    at += n;
  }
  Shape copy = s;
  auto rows = test::ReferenceArea(*copy.Data(), w, h);
  for (char r : rows)
    if (r) return true;
  return false;
}

// Places n corners at equal angles around the centre, each with its own random radius, then
// repeats the first to close the ring, so n = 3 gives the 4 points an area part needs. The reverse
// flag negates the angle: with n = 4, corner 1 lies at (cx, cy + r) normally and at (cx, cy - r)
// reversed, so a hole runs against its shell.
std::vector<DRAWPOINT> Star(std::mt19937& rng, int cx, int cy, int rMin, int rMax, int n, bool reverse) {
  std::uniform_int_distribution<int> r(rMin, rMax);
  std::vector<DRAWPOINT> p;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n * (reverse ? -1 : 1);
    const int rr = r(rng);
    p.push_back({cx + static_cast<int>(std::lround(rr * std::cos(a))), cy + static_cast<int>(std::lround(rr * std::sin(a)))});
  }
  p.push_back(p[0]);
  return p;
}

TEST(AreaHitTest, CasesOfHolesAndParts) {
  Window w(10, 10);
  Shape big{{{-100, -100}, {100, -100}, {100, 100}, {-100, 100}, {-100, -100}}};
  EXPECT_EQ(w.Area(big), 1) << "inside, far from the outline";
  // The second ring covers the whole window from 0 to 9 and runs the other way round, so no edge
  // is in the window and the fill is empty there.
  Shape holed{{{-100, -100}, {100, -100}, {100, 100}, {-100, 100}, {-100, -100}},
              {{-20, -20}, {-20, 30}, {30, 30}, {30, -20}, {-20, -20}}};
  EXPECT_EQ(w.Area(holed), 0) << "inside the hole";
  Shape crossed{{{-100, -100}, {100, -100}, {100, 100}, {-100, 100}, {-100, -100}},
                {{-20, -20}, {-20, 30}, {5, 30}, {5, -20}, {-20, -20}}};
  EXPECT_EQ(w.Area(crossed), 1) << "an edge crosses the window";
  // This area shares the window's rows but not its columns, and the next one shares the columns
  // but not the rows, so both directions have to be checked.
  Shape right{{{20, 0}, {40, 0}, {40, 9}, {20, 9}, {20, 0}}};
  EXPECT_EQ(w.Area(right), 0) << "right of the window";
  Shape below{{{0, 20}, {9, 20}, {9, 40}, {0, 40}, {0, 20}}};
  EXPECT_EQ(w.Area(below), 0) << "below the window";
  Shape tiny{{{2, 2}, {3, 2}, {2, 2}}};
  EXPECT_EQ(w.Area(tiny), 0) << "parts of fewer than 4 points are ignored";
  // A frame of 1000 x 1000 is tested as 512 x 512.
  Window huge(1000, 1000);
  Shape far{{{600, 600}, {700, 600}, {700, 700}, {600, 700}, {600, 600}}};
  EXPECT_EQ(huge.Area(far), 0);
  // Its corner at (500, 500) lies below 512, so it hits although most of the area lies beyond the
  // cut.
  Shape near{{{500, 500}, {700, 500}, {700, 700}, {500, 700}, {500, 500}}};
  EXPECT_EQ(huge.Area(near), 1);
  EXPECT_EQ(TestSquare(nullptr, big.Data(), nullptr, 1.0f), 0);
}

TEST(AreaHitTest, EqualsEdgePixelsOrTheFill) {
  std::mt19937 rng(11);
  // A shell of three corners at radius 20 comes within 10 of the centre, so a hole of up to 15 may
  // cross it. That does no harm here, because the reference works from edge pixels and the fill
  // and does not assume that the hole lies inside.
  std::uniform_int_distribution<int> c(-40, 50), n(3, 12);
  for (int i = 0; i < 20000; ++i) {
    Shape s;
    const int cx = c(rng), cy = c(rng);
    s.Add(Star(rng, cx, cy, 20, 45, n(rng), false));
    s.Add(Star(rng, cx, cy, 3, 15, n(rng), true));
    Window w(10, 9);
    ASSERT_EQ(w.Area(s), ReferenceAreaHit(s, 10, 9) ? 1 : 0) << i;
  }
}

// The geometric answer where pixel rounding cannot matter: a hit when the
// geometry meets the window shrunk by 1.5 pixels, no hit when it misses
// the window grown by 1.5; cases in between are not judged.
struct Geos {
  // Geometries are made through this context and have to be destroyed before it is finished, so
  // the object must outlive them.
  GEOSContextHandle_t h = GEOS_init_r();
  ~Geos() { GEOS_finish_r(h); }
  // A GEOS ring must end on its first point, hence five points for four corners. The ring takes
  // over the sequence and the polygon takes over the ring, so the caller destroys only the
  // polygon.
  GEOSGeometry* Box(double x0, double y0, double x1, double y1) {
    GEOSCoordSequence* q = GEOSCoordSeq_create_r(h, 5, 2);
    double xs[5] = {x0, x1, x1, x0, x0}, ys[5] = {y0, y0, y1, y1, y0};
    for (unsigned i = 0; i < 5; ++i) GEOSCoordSeq_setXY_r(h, q, i, xs[i], ys[i]);
    return GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, q), nullptr, 0);
  }
  // Copies the points as they stand and does not close them; for a ring the caller must pass a
  // closed list, as Star returns. The sequence belongs to the geometry it is then given to.
  GEOSCoordSequence* Seq(const DRAWPOINT* p, int n) {
    GEOSCoordSequence* q = GEOSCoordSeq_create_r(h, static_cast<unsigned>(n), 2);
    for (int i = 0; i < n; ++i) GEOSCoordSeq_setXY_r(h, q, static_cast<unsigned>(i), p[i].X, p[i].Y);
    return q;
  }
};

TEST(HitTestAgainstGeos, LinesAndPolygonsWithHoles) {
  Geos g;
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> c(-30, 40), n(2, 8), sides(4, 12);
  // The pixels of a 10 by 10 window have coordinates 0 to 9, so the window is the box from 0 to 9.
  // Shrinking and growing that by 1.5 gives 1.5 to 7.5 and -1.5 to 10.5.
  GEOSGeometry* inner = g.Box(1.5, 1.5, 7.5, 7.5);
  GEOSGeometry* outer = g.Box(-1.5, -1.5, 10.5, 10.5);
  GEOSGeometry* box = g.Box(0, 0, 9, 9);
  int judged = 0;
  for (int i = 0; i < 100000; ++i) {
    Window w(10, 10);
    Shape s;
    std::vector<DRAWPOINT> part(n(rng));
    for (auto& p : part) p = {c(rng), c(rng)};
    s.Add(part);
    GEOSGeometry* line = GEOSGeom_createLineString_r(g.h, g.Seq(part.data(), static_cast<int>(part.size())));
    const int got = w.Line(s);
    // -1 means not judged. An upright line at x = -1, for example, meets the outer box but not the
    // inner one, and stays at -1. The GEOS predicate returns 2 on an error, so comparing with
    // exactly 1 and 0 leaves such a round unjudged as well.
    int want = -1;
    if (GEOSIntersects_r(g.h, inner, line) == 1) want = 1;
    else if (GEOSIntersects_r(g.h, outer, line) == 0) want = 0;
    if (want >= 0) ++judged;
    if (want >= 0) {
      ASSERT_EQ(got, want) << i;
    }
    GEOSGeom_destroy_r(g.h, line);
  }
  for (int i = 0; i < 100000; ++i) {
    Window w(10, 10);
    Shape s;
    const int cx = c(rng), cy = c(rng);
    auto shell = Star(rng, cx, cy, 20, 45, sides(rng), false);
    auto hole = Star(rng, cx, cy, 3, 15, sides(rng), true);
    s.Add(shell);
    s.Add(hole);
    // The polygon takes over the shell and the hole ring, so neither is destroyed on its own. The
    // boundary made from it is a separate geometry and needs its own destroy call.
    GEOSGeometry* holes[1] = {GEOSGeom_createLinearRing_r(g.h, g.Seq(hole.data(), static_cast<int>(hole.size())))};
    GEOSGeometry* poly = GEOSGeom_createPolygon_r(
        g.h, GEOSGeom_createLinearRing_r(g.h, g.Seq(shell.data(), static_cast<int>(shell.size()))), holes, 1);
    GEOSGeometry* edges = GEOSBoundary_r(g.h, poly);
    const int got = w.Area(s);
    int want = -1;
    if (GEOSIntersects_r(g.h, inner, edges) == 1) want = 1;
    else if (GEOSIntersects_r(g.h, outer, edges) == 0) want = GEOSIntersects_r(g.h, box, poly) == 1 ? 1 : 0;
    if (want >= 0) ++judged;
    if (want >= 0) {
      ASSERT_EQ(got, want) << i;
    }
    GEOSGeom_destroy_r(g.h, edges);
    GEOSGeom_destroy_r(g.h, poly);
  }
  GEOSGeom_destroy_r(g.h, inner);
  GEOSGeom_destroy_r(g.h, outer);
  GEOSGeom_destroy_r(g.h, box);
  // Of the 200000 rounds more than 140000 must have been judged; otherwise the test could pass
  // while skipping nearly everything.
  EXPECT_GT(judged, 140000);
}

TEST(HitTestBadInput, WindowsCountsAndCoordinates) {
  Shape line{{{-5, 5}, {20, 5}}};
  Shape area{{{-100, -100}, {100, -100}, {100, 100}, {-100, 100}, {-100, -100}}};
  for (int size : {0, -5, INT_MIN}) {
    Window w(size, size);
    EXPECT_EQ(w.Line(line), 0) << size;
    EXPECT_EQ(w.Area(area), 0) << size;
    // The width byte is written as a hex escape, which takes in every hex digit that follows it.
    // The next byte therefore has to be an escape of its own, not a plain digit.
    EXPECT_EQ(TestThickLine(&w.metric, line.Data(), "\0\xff\0\0", 40.0f), 0) << size;
  }
  Window big(100000, 100000);
  EXPECT_EQ(big.Line(line), 1);
  EXPECT_EQ(big.Area(area), 1);
  Shape farArea{{{90000, 90000}, {99000, 90000}, {99000, 99000}, {90000, 99000}, {90000, 90000}}};
  EXPECT_EQ(big.Area(farArea), 0);  // beyond the 512 cut
  // Negative and huge part counts: a negative count ends the walk; the
  // point total never passes what the counts promise.
  Window w(10, 10);
  Shape neg{{{3, 3}, {4, 4}}};
  // Only the count is changed; the two points remain and lie inside the window, so a hit would
  // show that they were read in spite of the count.
  neg.counts[0] = -7;
  EXPECT_EQ(w.Line(neg), 0);
  EXPECT_EQ(w.Area(neg), 0);
  // Huge coordinates: no overflow in the walk.
  Shape wide{{{INT32_MIN, 5}, {INT32_MAX, 5}}};
  // From end to end this line spans 4294967295 pixels, more than int32 can hold, so differences
  // and error terms need a wider type. The shapes below have the same span in both directions.
  EXPECT_EQ(w.Line(wide), 1);
  EXPECT_EQ(TestThickLine(&w.metric, wide.Data(), "\0\xff\0\0", 40.0f), 1);
  Shape diag{{{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}}};
  EXPECT_EQ(w.Line(diag), 1);
  Shape huge{{{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MIN}, {INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MAX},
              {INT32_MIN, INT32_MIN}}};
  EXPECT_EQ(w.Area(huge), 1);
}

// ---- circle and arc polylines ----

struct Out {
  // Holds eight more points than the longest arc, prefilled with a marker value, so that writing
  // past the reported count shows up instead of damaging other memory. The polygon data points
  // into the object itself, so an Out has to be used in place: a copy would still refer to the
  // first object's arrays.
  DRAWPOINT points[kArcPoints + 8];
  int32_t count = -1;
  POLYDATAEX data{};
  Out() {
    for (auto& p : points) p = {12345, 12345};
    data.Points = points;
    data.PolyCounts = &count;
    data.Count = 1;
  }
  // True when the marker still stands from the given index to the end, the eight spare points
  // included.
  bool Untouched(int from) const {
    for (int i = from; i < kArcPoints + 8; ++i)
      if (points[i].X != 12345 || points[i].Y != 12345) return false;
    return true;
  }
};

// The count does not simply grow with the radius: 10 gives 56 points but 11 gives 32. The
// neighbouring radii 10 and 11, 13 and 14, 17 and 18, 18 and 19 pin the places where it changes.
// The counts include the closing point, and a radius of 0 or less gives a single point.
TEST(CirclePolygons, CountsAndClosure) {
  struct Case {
    long r;
    int count;
  } cases[] = {{0, 1}, {-3, 1}, {1, 5}, {2, 16}, {10, 56}, {11, 32}, {13, 32}, {14, 40}, {17, 40}, {18, 48},
               {19, 56}, {1000, 56}, {2147483647L, 56}};
  const DRAWPOINT c{100, 200};
  for (const auto& k : cases) {
    Out o;
    EXPECT_EQ(BuildCircle(&c, k.r, &o.data), k.count) << k.r;
    EXPECT_EQ(o.count, k.count) << k.r;
    EXPECT_TRUE(o.Untouched(k.count)) << k.r;
    EXPECT_EQ(o.points[0].X, o.points[k.count - 1].X) << k.r;
    EXPECT_EQ(o.points[0].Y, o.points[k.count - 1].Y) << k.r;
  }
  Out o;
  BuildCircle(&c, 2, &o.data);
  // Offsets from the centre for the first quarter of the ring, which starts at (0, r) and turns
  // towards positive X.
  const DRAWPOINT octant[4] = {{0, 2}, {1, 2}, {2, 1}, {2, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(o.points[i].X - c.X, octant[i].X) << i;
    EXPECT_EQ(o.points[i].Y - c.Y, octant[i].Y) << i;
  }
  Out d;
  BuildCircle(&c, 1, &d.data);
  const DRAWPOINT diamond[5] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}, {0, 1}};
  // X + 10 * Y packs both offsets into one number, and for offsets from -1 to 1 each pair has its
  // own value: (1, 0) gives 1 and (0, -1) gives -10.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(d.points[i].X - c.X + 10 * (d.points[i].Y - c.Y), diamond[i].X + 10 * diamond[i].Y);
  // r = 1000: seven octant points 7.5 degrees apart.
  Out k;
  BuildCircle(&c, 1000, &k.data);
  for (int j = 0; j < 7; ++j) {
    const double t = j * M_PI / 24;
    // Adding 0.4 before the cut rounds up only from a fraction of about 0.6. At j = 1 the sine
    // gives 130.526 and so 130, while at j = 2 it gives 258.819 and so 259. Rounding with 0.5
    // would make the first one 131.
    EXPECT_EQ(k.points[j].X - c.X, static_cast<int>(std::sin(t) * 1000 + 0.4)) << j;
    EXPECT_EQ(k.points[j].Y - c.Y, static_cast<int>(std::cos(t) * 1000 + 0.4)) << j;
  }
  // Huge centres are held at the int32 range.
  Out h;
  const DRAWPOINT edge{INT32_MAX, INT32_MIN};
  EXPECT_EQ(BuildCircle(&edge, 2147483647L, &h.data), 56);
  for (int i = 0; i < 56; ++i) EXPECT_TRUE(h.points[i].X <= INT32_MAX && h.points[i].Y >= INT32_MIN);
  EXPECT_EQ(BuildCircle(nullptr, 5, &h.data), 0);
}

TEST(CirclePolygons, Ellipse) {
  const DRAWPOINT c{0, 0};
  Out o;
  ASSERT_EQ(BuildEllipse(&c, 20, 10, &o.data), 56);
  EXPECT_TRUE(o.Untouched(56));
  int maxX = 0, maxY = 0;
  for (int i = 0; i < 56; ++i) maxX = std::max(maxX, std::abs(o.points[i].X)), maxY = std::max(maxY, std::abs(o.points[i].Y));
  EXPECT_EQ(maxX, 20);
  EXPECT_EQ(maxY, 10);
  EXPECT_EQ(o.points[0].Y, 10);
  EXPECT_EQ(o.points[0].X, o.points[55].X);
  EXPECT_EQ(o.points[0].Y, o.points[55].Y);
  // A half-axis of 1 reduces the ellipse to one point, whatever the other half-axis is.
  for (long b : {0L, 5L, 1000L}) {
    Out one;
    EXPECT_EQ(BuildEllipse(&c, 1, b, &one.data), 1);
    EXPECT_TRUE(one.Untouched(1));
  }
}

TEST(CirclePolygons, Arcs) {
  const DRAWPOINT c{50, 50};
  // Start at the centre: moved to the mirror of the end, the half circle
  // opposite the end.
  DRAWPOINT s = c, e{60, 50};
  Out o;
  const int n = BuildArc(&s, &c, &e, 10, &o.data);
  EXPECT_EQ(s.X, 40);
  EXPECT_EQ(s.Y, 50);
  ASSERT_GE(n, 3);
  EXPECT_LE(n, kArcPoints);
  EXPECT_TRUE(o.Untouched(n));
  EXPECT_EQ(o.points[0].X, 40);
  EXPECT_EQ(o.points[n - 1].X, 60);
  // Backwards along the ring from the left through the top (y < 50) to
  // the right.
  for (int i = 0; i < n; ++i) EXPECT_LE(o.points[i].Y, 50) << i;
  // Equal start and end mean no arc, not a full circle: the count is 0 and no point is written.
  DRAWPOINT a{60, 50}, b{60, 50};
  Out none;
  EXPECT_EQ(BuildArc(&a, &c, &b, 10, &none.data), 0);
  EXPECT_TRUE(none.Untouched(0));
  Out small;
  EXPECT_EQ(BuildArc(&a, &c, &e, 1, &small.data), 1);
  // Every pair of ends at most 58 points, none written beyond.
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> p(0, 100);
  for (int i = 0; i < 2000; ++i) {
    // BuildArc may move the start, as shown above for a start at the centre. The same s2 serves
    // all the radii, so after such a move the later calls begin from the moved point.
    DRAWPOINT s2{p(rng), p(rng)}, e2{p(rng), p(rng)};
    for (long r : {2L, 10L, 13L, 30L, 2147483647L}) {
      Out arc;
      const int k = BuildArc(&s2, &c, &e2, r, &arc.data);
      ASSERT_LE(k, kArcPoints);
      ASSERT_TRUE(arc.Untouched(k));
      Out ell;
      const int m = BuildEllipseArc(&s2, &c, &e2, r, r / 2, &ell.data);
      ASSERT_LE(m, kCirclePoints);
      ASSERT_TRUE(ell.Untouched(m));
    }
  }
}

// ---- circle signs ----

TEST(CircleSign, RingsAndDiscOnTheScreen) {
  Canvas canvas(64, 64);
  canvas.metric.SetVisualType(1);
  Shape point{{{32, 32}}};
  // These records use 250 units per pixel at scale 1: radius 2500 is 10 pixels and thickness 1000
  // is 4, so the ring should cover distances 8 to 12. The checks allow 1.5 pixels more on either
  // side for the polyline and rounding.
  const IMGCIRCLE ring{0x0000FF, 1000, 2500};
  EXPECT_EQ(MetCircle(&canvas.metric, point.Data(), &ring, 1.0f), 1);
  // The ink is read from a pixel at the ring's radius instead of being computed, so the test does
  // not depend on how the record colour is converted.
  auto drawn = canvas.Where(canvas.At(32 + 10, 32));
  ASSERT_FALSE(drawn.empty());
  for (auto [x, y] : drawn) {
    const double d = std::hypot(x - 32, y - 32);
    EXPECT_GE(d, 6.5) << x << "," << y;
    EXPECT_LE(d, 13.5) << x << "," << y;
  }
  for (int r = 8; r <= 12; ++r) EXPECT_TRUE(drawn.count({32 + r, 32})) << r;
  EXPECT_FALSE(drawn.count({32, 32}));
  Canvas disc(64, 64);
  disc.metric.SetVisualType(1);
  const IMGCIRCLE filled{0x0000FF, 0, 2500};
  EXPECT_EQ(MetCircle(&disc.metric, point.Data(), &filled, 1.0f), 1);
  auto area = disc.Where(disc.At(32, 32));
  EXPECT_NE(disc.At(32, 32), 0u);
  // Nothing may be drawn beyond 10.5 and everything up to 8.5 must be filled; the pixels between
  // are left open because the disc is a polygon.
  for (auto [x, y] : area) EXPECT_LE(std::hypot(x - 32, y - 32), 10.5);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      if (std::hypot(x - 32, y - 32) <= 8.5) {
        EXPECT_TRUE(area.count({x, y})) << x << "," << y;
      }
  // Wholly outside the picture, radius 0 and 2^31 - 1: nothing drawn
  // outside, no endless ring loop.
  Canvas other(32, 32);
  other.metric.SetVisualType(1);
  Shape outside{{{-100, 10}}};
  EXPECT_EQ(MetCircle(&other.metric, outside.Data(), &ring, 1.0f), 0);
  EXPECT_EQ(other.Where(0).size(), 32u * 32u);
  const IMGCIRCLE huge{0x0000FF, 0xFFFFFFFFu, 0xFFFFFFFFu};
  Shape centre{{{16, 16}}};
  // The result is not checked; the call only has to come back with the largest radius, thickness
  // and a high scale.
  MetCircle(&other.metric, centre.Data(), &huge, 40.0f);
  const IMGCIRCLE zero{0x0000FF, 1000, 0};
  EXPECT_EQ(MetCircle(&other.metric, centre.Data(), &zero, 1.0f), 1);
}

TEST(CircleSign, CircleAndPointTests) {
  TPaintMetric m;
  m.SetTestSize(10, 10);
  // The ring of radius 8 around a centre left of the window crosses it;
  // the centre itself plays no part.
  const IMGCIRCLE ring{0, 1000, 2000};
  // Radius 2000 is 8 pixels, so the ring around x = -6 reaches x = 2 and hits although its centre
  // is outside.
  Shape left{{{-6, 5}}};
  EXPECT_EQ(TestCircle(&m, left.Data(), &ring, 1.0f), 1);
  Shape inside{{{5, 5}}};
  const IMGCIRCLE wide{0, 0, 5000};  // radius 20 around a point in the window
  // The corner farthest from (5, 5) is about 7 pixels away, well within radius 20, so the whole
  // window lies in the hollow of the ring.
  EXPECT_EQ(TestCircle(&m, inside.Data(), &wide, 1.0f), 0);
  // The band follows the ring's thickness, not the colour's second byte.
  const IMGCIRCLE coloured{0x0000FF00u, 0, 2000};
  Shape farLeft{{{-20, 5}}};
  EXPECT_EQ(TestCircle(&m, farLeft.Data(), &coloured, 1.0f), 0);
  const IMGCIRCLE thick{0, 6000, 2000};  // 24 pixels wide: reaches x = 0
  EXPECT_EQ(TestCircle(&m, farLeft.Data(), &thick, 1.0f), 1);
  EXPECT_EQ(CallSign(TestTable, 141, &m, left.Data(), reinterpret_cast<const char*>(&ring), sizeof ring, 1.0f), 1);
  // A length of 8 is shorter than the record's three fields, so the table call must return 0
  // without running the test.
  EXPECT_EQ(CallSign(TestTable, 141, &m, left.Data(), reinterpret_cast<const char*>(&ring), 8, 1.0f), 0);
  const IMGCIRCLE dot{0, 0, 0};  // radius 0: the centre alone
  EXPECT_EQ(TestCircle(&m, inside.Data(), &dot, 1.0f), 1);
  const IMGCIRCLE allOnes{0, 0, 0xFFFFFFFFu};
  // An all-ones radius must not be taken for a small or negative one: that would test the centre
  // alone, as the dot above does, and hit.
  EXPECT_EQ(TestCircle(&m, inside.Data(), &allOnes, 1.0f), 0);
  const IMGCIRCLE huge{0, 0xFFFFFFFFu, 0x7FFFFFFFu};
  TestCircle(&m, inside.Data(), &huge, 40.0f);

  struct Case {
    float scale;
    int margin;
  } cases[] = {{1.0f, 8}, {0.8f, 8}, {2.0f, 16}, {3.0f, 24}, {10.0f, 32}, {0.5f, 4}};
  for (const auto& c : cases) {
    // The margin itself still counts. At scale 1, x = -8 hits and x = -9 misses; on the right x =
    // 18 hits, which is 9 pixels past the last column because the margin is added to the width of
    // 10.
    Shape at{{{-c.margin, 5}}}, beyond{{{-c.margin - 1, 5}}}, right{{{10 + c.margin, 5}}};
    EXPECT_EQ(TestPoint(&m, at.Data(), nullptr, c.scale), 1) << c.scale;
    EXPECT_EQ(TestPoint(&m, beyond.Data(), nullptr, c.scale), 0) << c.scale;
    EXPECT_EQ(TestPoint(&m, right.Data(), nullptr, c.scale), 1) << c.scale;
  }
  EXPECT_EQ(TestPoint(nullptr, left.Data(), nullptr, 1.0f), 0);
}

TEST(CircleSign, TableEntries) {
  for (const SignTable* t : {&MainFunc, &SkeletFunc}) EXPECT_NE((*t)[140], (*t)[139]);
  for (const SignTable* t : {&FillFunc, &FillFuncPS, &GlassFunc, &ContourFunc, &SquareFunc, &LineFunc})
    EXPECT_EQ((*t)[140], FillFunc[140]);
  EXPECT_NE(FillFunc[140], FillFunc[139]);
  EXPECT_EQ(TextFunc[140], pmetNullFunc);
  for (int n : {0, 127, 128, 129, 130, 137, 139, 140, 158, 161, 162, 168, 169, 221, 255})
    EXPECT_EQ(TestTable[n], TestSingleLine) << n;
  for (int n : {135, 136, 138, 144, 153, 154, 155, 164, 166, 167}) EXPECT_EQ(TestTable[n], TestSquare) << n;
  EXPECT_EQ(TestTable[143], TestPoint);
  EXPECT_EQ(TestTable[170], TestPoint);
  // Entry 139 is TestSingleLine by the list above, so these lines only require that the numbers
  // have some other test.
  for (int n : {146, 157}) EXPECT_NE(TestTable[n], TestTable[139]) << n;
  for (int n : {149, 156, 199, 200}) EXPECT_NE(TestTable[n], TestTable[139]) << n;
  for (int n : {142, 150, 151, 152, 165, 171}) EXPECT_NE(TestTable[n], TestTable[139]) << n;
}

// The count is a number of steps along the longer axis. A negative count stays at the start, a
// count past the end carries on in the same direction, as 20 steps towards (10, 5) give (20, 10),
// and a line with equal ends steps downwards in Y.
TEST(PointOnLine, StepsOfTheWalk) {
  struct Case {
    DRAWLINE line;
    int count;
    DRAWPOINT want;
  } cases[] = {
      {{{0, 0}, {10, 0}}, 0, {0, 0}},   {{{0, 0}, {10, 0}}, 3, {3, 0}},  {{{10, 0}, {0, 0}}, 3, {7, 0}},
      {{{0, 0}, {10, 5}}, 2, {2, 1}},   {{{0, 0}, {5, 5}}, 5, {5, 5}},   {{{0, 0}, {0, 0}}, 4, {0, 4}},
      {{{0, 0}, {10, 5}}, -3, {0, 0}},  {{{0, 0}, {10, 5}}, 20, {20, 10}}, {{{0, 0}, {-3, 10}}, 10, {-3, 10}},
      {{{0, 0}, {10, -5}}, 10, {10, -5}},
  };
  for (const auto& c : cases) {
    const DRAWPOINT p = FindPointOnLine(&c.line, c.count);
    EXPECT_EQ(p.X, c.want.X) << c.count;
    EXPECT_EQ(p.Y, c.want.Y) << c.count;
  }
  // The walker's own pixels: step k of every segment is its k-th pixel.
  std::mt19937 rng(9);
  std::uniform_int_distribution<int> v(-20, 20);
  for (int i = 0; i < 2000; ++i) {
    DRAWLINE l{{v(rng), v(rng)}, {v(rng), v(rng)}};
    std::vector<DRAWPOINT> walked;
    // From the start in the segment's own direction.
    const int cx = std::abs(l.Second.X - l.First.X) + 1, cy = std::abs(l.Second.Y - l.First.Y) + 1;
    // An axis with equal ends gets direction -1, but this does not show: its length is 1, so e
    // falls below 1 only after the last pixel has been recorded.
    const int sx = l.Second.X > l.First.X ? 1 : -1, sy = l.Second.Y > l.First.Y ? 1 : -1;
    int x = l.First.X, y = l.First.Y;
    if (cx > cy) {
      int e = cx;
      for (int k = 0; k < cx; ++k) {
        walked.push_back({x, y});
        e -= cy, x += sx;
        if (e < 1) e += cx, y += sy;
      }
    } else {
      int e = cy;
      for (int k = 0; k < cy; ++k) {
        walked.push_back({x, y});
        e -= cx, y += sy;
        if (e < 1) e += cy, x += sx;
      }
    }
    for (int k = 0; k < static_cast<int>(walked.size()); ++k) {
      const DRAWPOINT p = FindPointOnLine(&l, k);
      ASSERT_EQ(p.X, walked[k].X) << i << " " << k;
      ASSERT_EQ(p.Y, walked[k].Y) << i << " " << k;
    }
  }
  // The walk would leave the int32 range after one step, so X has to be held at the maximum for
  // the largest count too.
  const DRAWLINE far{{INT32_MAX - 1, 0}, {INT32_MAX, 0}};
  EXPECT_EQ(FindPointOnLine(&far, INT32_MAX).X, INT32_MAX);
}

}  // namespace
}  // namespace kst
