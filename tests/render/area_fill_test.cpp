// Area fill on the screen: the even-odd mask of contours and holes, the
// used range taken from the frame, the colour pass, the solid-fill entry,
// judged against the worked cases, a toggle-by-toggle reference and GEOS
// containment of pixel centres.
#include <gtest/gtest.h>
#include <geos_c.h>

#include <cmath>
#include <random>

#include "raster_fixture.h"
#include "render/kst_area_fill.h"
#include "render/kst_glass.h"

namespace kst::test {
namespace {

constexpr uint32_t kInk = 0x00123456;

// The mask of a polygon after SquareImage, as a set of pixels.
PixelSet MaskOf(Canvas& canvas, Shape& shape, int* result = nullptr) {
  SQUAREVISUAL v;
  EXPECT_TRUE(ScreenSquareVisual(&canvas.metric, &v));
  int r = SquareImage(&v, shape.Data());
  if (result) *result = r;
  canvas.Clear(0);
  SquareVisual(&canvas.metric, &v, kInk);
  return canvas.Where(kInk);
}
PixelSet Rect(int x0, int x1, int y0, int y1) {
  PixelSet s;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) s.insert({x, y});
  return s;
}
PixelSet Minus(PixelSet a, const PixelSet& b) {
  for (auto& p : b) a.erase(p);
  return a;
}

TEST(AreaFill, WorkedMasks) {
  Canvas canvas(64, 32);
  Shape square{{{2, 2}, {10, 2}, {10, 8}, {2, 8}, {2, 2}}};
  EXPECT_EQ(MaskOf(canvas, square), Rect(2, 9, 3, 8));
  Shape reversed{{{2, 2}, {2, 8}, {10, 8}, {10, 2}, {2, 2}}};
  EXPECT_EQ(MaskOf(canvas, reversed), Rect(2, 9, 3, 8));
  // Without its closing point the contour leaves rows open to the end of
  // the used range (the frame ends at 10: column 31).
  Shape open{{{2, 2}, {10, 2}, {10, 8}, {2, 8}}};
  EXPECT_EQ(MaskOf(canvas, open), Rect(10, 31, 3, 8));
  // An inner contour is a hole.
  Shape holed{{{5, 2}, {15, 2}, {15, 12}, {5, 12}, {5, 2}}, {{8, 5}, {12, 5}, {12, 9}, {8, 9}, {8, 5}}};
  EXPECT_EQ(MaskOf(canvas, holed), Minus(Rect(5, 14, 3, 12), Rect(8, 11, 6, 9)));
}

TEST(AreaFill, PartsShortOrEmpty) {
  Canvas canvas(64, 32);
  Shape skipped{{{2, 2}, {10, 2}, {10, 8}, {2, 8}, {2, 2}}, {{40, 1}, {50, 9}},
                {{20, 2}, {28, 2}, {28, 8}, {20, 8}, {20, 2}}};
  EXPECT_EQ(MaskOf(canvas, skipped), Join(Rect(2, 9, 3, 8), Rect(20, 27, 3, 8)));
  Shape stopped{{{2, 2}, {10, 2}, {10, 8}, {2, 8}, {2, 2}}};
  stopped.counts.push_back(0);
  stopped.Add({{20, 2}, {28, 2}, {28, 8}, {20, 8}, {20, 2}});
  int result = 1;
  EXPECT_EQ(MaskOf(canvas, stopped, &result), Rect(2, 9, 3, 8));
  EXPECT_EQ(result, 0);
}

TEST(AreaFill, OpenRowsRunToTheEndOfTheUsedRange) {
  Canvas canvas(128, 16);
  struct {
    int right, last;
  } cases[] = {{40, 63}, {32, 31}};
  for (auto c : cases) {
    Shape open{{{2, 2}, {20, 2}, {20, 8}, {2, 8}}};
    POLYDATAEX* d = open.Data();
    d->Border.X2 = c.right;
    SQUAREVISUAL v;
    ASSERT_TRUE(ScreenSquareVisual(&canvas.metric, &v));
    SquareImage(&v, d);
    canvas.Clear(0);
    SquareVisual(&canvas.metric, &v, kInk);
    EXPECT_EQ(canvas.At(c.last, 5), kInk) << c.right;
    EXPECT_EQ(canvas.At(c.last + 1, 5), 0u) << c.right;
  }
}

TEST(AreaFill, RandomPolygonsEqualTheToggleReference) {
  std::mt19937 rng(135);
  std::uniform_int_distribution<int> coord(-60, 200);
  int spansUsed = 0;
  for (int round = 0; round < 200; ++round) {
    Shape shape;
    for (int part = 0; part < 1 + round % 3; ++part) {
      std::vector<DRAWPOINT> pts;
      int n = 3 + (round + part) % 7;
      for (int i = 0; i < n; ++i) pts.push_back({coord(rng), coord(rng)});
      pts.push_back(pts.front());
      shape.Add(pts);
    }
    Canvas canvas(150, 120);
    SQUAREVISUAL v;
    ASSERT_TRUE(ScreenSquareVisual(&canvas.metric, &v));
    SquareImage(&v, shape.Data());
    SquareVisual(&canvas.metric, &v, kInk);
    std::vector<char> want = ReferenceArea(shape.data, 150, 120);
    // The span fill writes the same pixels without the mask.
    Canvas spans(150, 120);
    SQUAREVISUAL s;
    ASSERT_TRUE(ScreenSquareVisual(&spans.metric, &s));
    bool bySpans = SquareSpans(&spans.metric, &s, shape.Data(), kInk) != 0;
    spansUsed += bySpans;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 150; ++x) {
        ASSERT_EQ(canvas.At(x, y) == kInk, want[y * 150 + x] != 0) << round << ": " << x << "," << y;
        if (bySpans) {
          ASSERT_EQ(spans.At(x, y) == kInk, want[y * 150 + x] != 0) << "spans " << round << ": " << x << "," << y;
        }
      }
  }
  EXPECT_GT(spansUsed, 100);
}

// GEOS judges the inside: pixel centres away from every edge are set
// exactly when the polygon (even-odd over its parts) contains them.
TEST(AreaFill, InteriorAgreesWithGeosContainment) {
  GEOSContextHandle_t geos = GEOS_init_r();
  std::mt19937 rng(167);
  for (int round = 0; round < 8; ++round) {
    // A star-shaped outer contour and a small square hole.
    std::vector<DRAWPOINT> outer;
    std::uniform_real_distribution<double> radius(40, 90);
    for (int i = 0; i < 24; ++i) {
      double a = 2 * M_PI * i / 24, r = radius(rng);
      outer.push_back({static_cast<int>(std::lround(100 + r * std::cos(a))), static_cast<int>(std::lround(100 + r * std::sin(a)))});
    }
    outer.push_back(outer.front());
    std::vector<DRAWPOINT> hole = {{90, 90}, {110, 90}, {110, 110}, {90, 110}, {90, 90}};
    Shape shape{outer, hole};
    Canvas canvas(224, 224);
    SQUAREVISUAL v;
    ASSERT_TRUE(ScreenSquareVisual(&canvas.metric, &v));
    SquareImage(&v, shape.Data());
    SquareVisual(&canvas.metric, &v, kInk);

    auto ring = [&](const std::vector<DRAWPOINT>& pts) {
      GEOSCoordSequence* seq = GEOSCoordSeq_create_r(geos, static_cast<unsigned>(pts.size()), 2);
      for (unsigned i = 0; i < pts.size(); ++i) GEOSCoordSeq_setXY_r(geos, seq, i, pts[i].X, pts[i].Y);
      return GEOSGeom_createLinearRing_r(geos, seq);
    };
    GEOSGeometry* outerPoly = GEOSGeom_createPolygon_r(geos, ring(outer), nullptr, 0);
    GEOSGeometry* holePoly = GEOSGeom_createPolygon_r(geos, ring(hole), nullptr, 0);
    GEOSGeometry* area = GEOSSymDifference_r(geos, outerPoly, holePoly);
    GEOSGeometry* boundary = GEOSBoundary_r(geos, area);
    int compared = 0;
    for (int y = 0; y < 224; y += 3)
      for (int x = 0; x < 224; x += 3) {
        GEOSGeometry* pt = GEOSGeom_createPointFromXY_r(geos, x + 0.5, y + 0.5);
        double distance = 0;
        GEOSDistance_r(geos, pt, boundary, &distance);
        if (distance > 1.5) {
          ++compared;
          bool inside = GEOSContains_r(geos, area, pt) == 1;
          ASSERT_EQ(canvas.At(x, y) == kInk, inside) << round << ": " << x << "," << y;
        }
        GEOSGeom_destroy_r(geos, pt);
      }
    EXPECT_GT(compared, 1000);
    for (GEOSGeometry* g : {outerPoly, holePoly, area, boundary}) GEOSGeom_destroy_r(geos, g);
  }
  GEOS_finish_r(geos);
}

TEST(AreaFill, FramesOutsideOrHugeDrawNothingOrAreCut) {
  Canvas canvas(64, 64);
  Shape outside{{{100, 2}, {120, 2}, {120, 8}, {100, 8}, {100, 2}}};
  EXPECT_TRUE(MaskOf(canvas, outside).empty());
  Shape huge{{{-2000000000, -2000000000}, {2000000000, -2000000000}, {2000000000, 2000000000},
              {-2000000000, 2000000000}, {-2000000000, -2000000000}}};
  EXPECT_EQ(MaskOf(canvas, huge), Rect(0, 63, 0, 63));
}

TEST(AreaFill, MetSquareColoursAndGlass) {
  Canvas canvas(64, 32);
  Shape square{{{2, 2}, {10, 2}, {10, 8}, {2, 8}, {2, 2}}};
  IMGSQUARE none{0xFFFFFFFFu};
  EXPECT_EQ(MetSquare(&canvas.metric, square.Data(), &none, 1.0f), 0);
  EXPECT_TRUE(canvas.Where(0).size() == 64u * 32u);
  // Fill and outline: the top row and the right column are the outline's.
  IMGSQUARE red{0x0000FF};
  MetSquare(&canvas.metric, square.Data(), &red, 1.0f);
  EXPECT_EQ(canvas.Where(0x00FF0000), Rect(2, 10, 2, 8));
  // A transparent map draws glass, without the outline.
  canvas.Clear(0);
  canvas.metric.SetTransparent(60);
  MetSquare(&canvas.metric, square.Data(), &red, 1.0f);
  EXPECT_EQ(canvas.Where(0x00990000), Rect(2, 9, 3, 8));  // 255 * 60 / 100 = 153
  canvas.metric.SetTransparent(100);
  // The plain-colour form.
  canvas.Clear(0);
  COLORREF blue = 0xFF0000;
  MetSquare2(&canvas.metric, square.Data(), &blue, 1.0f);
  EXPECT_EQ(canvas.Where(0x000000FF), Rect(2, 10, 2, 8));
}

TEST(AreaFill, RealMaxSideLength) {
  DRAWPOINT p{0, 0}, q{3, -7};
  float ratio = 0;
  EXPECT_EQ(RealMaxSideLength(&p, &q, &ratio), 8);
  EXPECT_FLOAT_EQ(ratio, 1.0f);
}

}  // namespace
}  // namespace kst::test
