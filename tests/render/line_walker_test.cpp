// The screen line walker: which pixels a segment, a polyline and a band
// visit, clipping against the picture and the mask, judged pixel by pixel
// against a reference walk written from the stepping rule.
#include <gtest/gtest.h>

#include <random>

#include "raster_fixture.h"
#include "render/kst_line_walker.h"

namespace kst::test {
namespace {

// The walker is expected to store this value as given: the tests hand it to the drawing calls and
// then look for the same number in the picture.
constexpr uint32_t kInk = 0x00FF0000;

// Takes a flat list of x, y pairs. The count must be even, because an odd one steps the iterator
// past the end.
PixelSet Pixels(std::initializer_list<int> xy) {
  PixelSet s;
  for (auto it = xy.begin(); it != xy.end(); it += 2) s.insert({*it, *(it + 1)});
  return s;
}
// Both ends belong to the run, so Span(3, 10, 5) holds eight pixels; x0 greater than x1 gives an
// empty set.
PixelSet Span(int x0, int x1, int y) {
  PixelSet s;
  for (int x = x0; x <= x1; ++x) s.insert({x, y});
  return s;
}
PixelSet Column(int x, int y0, int y1) {
  PixelSet s;
  for (int y = y0; y <= y1; ++y) s.insert({x, y});
  return s;
}
// Walks each segment at full length and drops the pixels outside the picture afterwards, so a
// clipped line must keep exactly the pixels of the unclipped one. The cost grows with the length
// of the line, not with its visible part.
PixelSet ReferenceSegments(const Shape& shape, int w, int h) {
  PixelSet s;
  size_t at = 0;
  for (int32_t n : shape.counts) {
    if (n <= 0) break;
    // A part of n points has n - 1 segments; a single point runs once as a segment from itself to
    // itself and so yields one pixel.
    for (int32_t i = 0; i + 1 < n || (n == 1 && i == 0); ++i) {
      const DRAWPOINT& a = shape.points[at + i];
      const DRAWPOINT& b = n == 1 ? a : shape.points[at + i + 1];
      ReferenceWalk(a.X, a.Y, b.X, b.Y, [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < w && y < h) s.insert({x, y});
      });
    }
    // Parts lie one after another in the point array, so the next one starts n points further on.
    at += n;
  }
  return s;
}

struct WalkCase {
  const char* what;
  Shape shape;
  PixelSet expected;
};

// The shallow line rises 1 in 9: at x = 4 the height is 0.44 and stays in row 0, at x = 5 it is
// 0.56 and moves to row 1. Drawn backwards it must give the same pixels.
TEST(LineWalker, SegmentsVisitTheirPixels) {
  std::vector<WalkCase> cases = {
      {"horizontal right to left", Shape{{{10, 5}, {3, 5}}}, Span(3, 10, 5)},
      {"vertical upwards", Shape{{{4, 9}, {4, 2}}}, Column(4, 2, 9)},
      {"shallow", Shape{{{0, 0}, {9, 1}}}, Join(Span(0, 4, 0), Span(5, 9, 1))},
      {"shallow reversed", Shape{{{9, 1}, {0, 0}}}, Join(Span(0, 4, 0), Span(5, 9, 1))},
      {"diagonal tie is y-major", Shape{{{0, 0}, {3, 3}}}, Pixels({0, 0, 1, 1, 2, 2, 3, 3})},
      {"one point", Shape{{{7, 7}}}, Pixels({7, 7})},
      {"wholly left", Shape{{{-100, 5}, {-1, 400}}}, {}},
      {"entering from the left", Shape{{{-100, 5}, {50, 5}}}, Span(0, 50, 5)},
  };
  for (auto& c : cases) {
    Canvas canvas(64, 64);
    XVisualLine(&canvas.metric).SingleLineImage(c.shape.Data(), kInk);
    EXPECT_EQ(canvas.Where(kInk), c.expected) << c.what;
  }
}

TEST(LineWalker, ZeroCountEndsTheDrawing) {
  Shape shape{{{1, 1}, {5, 1}}};
  // The zero sits between two parts of two points, so the line in row 3 must stay undrawn.
  shape.counts.push_back(0);
  shape.Add({{1, 3}, {5, 3}});
  Canvas canvas(32, 32);
  XVisualLine(&canvas.metric).SingleLineImage(shape.Data(), kInk);
  EXPECT_EQ(canvas.Where(kInk), Span(1, 5, 1));
}

TEST(LineWalker, ClippedPolylinesEqualTheReferenceWalk) {
  // The fixed seed repeats the same shapes on each run of a build, so a reported round can be
  // replayed.
  std::mt19937 rng(27);
  std::uniform_int_distribution<int> coord(-300, 400);
  for (int round = 0; round < 300; ++round) {
    Shape shape;
    std::vector<DRAWPOINT> part;
    int n = 1 + round % 6;
    for (int i = 0; i < n; ++i) part.push_back({coord(rng), coord(rng)});
    shape.Add(part);
    Canvas canvas(100, 70);
    XVisualLine(&canvas.metric).SingleLineImage(shape.Data(), kInk);
    ASSERT_EQ(canvas.Where(kInk), ReferenceSegments(shape, 100, 70)) << "round " << round;
  }
}

TEST(LineWalker, HugeCoordinatesCostOnlyTheirVisiblePixels) {
  // Both differences, 4000000000 and 4294967294, overflow 32 bits. The first line is at height 11
  // across the picture; the second is midway between columns 5 and 6 near row 0, so either is
  // accepted.
  Shape shape{{{-2000000000, 10}, {2000000000, 12}}, {{5, -2147483647}, {6, 2147483647}}};
  Canvas canvas(64, 32);
  XVisualLine(&canvas.metric).SingleLineImage(shape.Data(), kInk);
  PixelSet got = canvas.Where(kInk);
  EXPECT_TRUE(got.count({0, 11}) && got.count({63, 11}));
  EXPECT_TRUE(got.count({5, 0}) || got.count({6, 0}));
  // The second line crosses 32 rows, but its pixel in row 11 is already counted in the first
  // line's 64.
  EXPECT_EQ(got.size(), 64u + 31u);  // the row, and one pixel in each other row
}

PixelSet Band(const Shape& shape, int thick, int w = 64, int h = 64) {
  Canvas canvas(w, h);
  THICKLINEPARM parm{thick, kInk};
  Shape copy = shape;
  XVisualLine(&canvas.metric).LineThickImage(copy.Data(), &parm);
  return canvas.Where(kInk);
}
// Nothing is clipped here, so the shifted lines must fit inside the picture they are compared
// with.
PixelSet ReferenceOffsets(int x1, int y1, int x2, int y2, std::initializer_list<Pixel> offsets) {
  PixelSet s;
  for (auto [dx, dy] : offsets)
    ReferenceWalk(x1 + dx, y1 + dy, x2 + dx, y2 + dy, [&](int x, int y) { s.insert({x, y}); });
  return s;
}

TEST(LineWalker, BandsAreParallelLinesOrAStaircase) {
  // An even thickness puts its extra row on the side of the smaller y: 2 covers rows 19 and 20.
  EXPECT_EQ(Band(Shape{{{5, 20}, {40, 20}}}, 2), Join(Span(5, 40, 19), Span(5, 40, 20)));
  EXPECT_EQ(Band(Shape{{{5, 20}, {40, 20}}}, 3), Join(Join(Span(5, 40, 19), Span(5, 40, 20)), Span(5, 40, 21)));
  EXPECT_EQ(Band(Shape{{{20, 5}, {20, 40}}}, 3), Join(Join(Column(19, 5, 40), Column(20, 5, 40)), Column(21, 5, 40)));
  // A 45-degree segment of thickness 3: four staircase lines.
  EXPECT_EQ(Band(Shape{{{10, 10}, {30, 30}}}, 3), ReferenceOffsets(10, 10, 30, 30, {{-1, 0}, {0, 0}, {0, -1}, {1, -1}}));
  EXPECT_EQ(Band(Shape{{{10, 30}, {30, 10}}}, 3), ReferenceOffsets(10, 30, 30, 10, {{-1, 0}, {0, 0}, {0, 1}, {1, 1}}));
  // Thickness 2 on the diagonal: three lines (half 1, o 0, m 1).
  EXPECT_EQ(Band(Shape{{{10, 10}, {30, 30}}}, 2), ReferenceOffsets(10, 10, 30, 30, {{-1, 0}, {0, 0}, {0, -1}}));
  // Near the edges the band is cut to the picture.
  PixelSet edge = Band(Shape{{{-10, 0}, {70, 0}}}, 3, 64, 64);
  EXPECT_EQ(edge, Join(Span(0, 63, 0), Span(0, 63, 1)));
}

TEST(LineWalker, MaskBandsSetBitsInATopDownBuffer) {
  constexpr int kW = 64, kH = 16;
  std::vector<uint32_t> buffer(kW / 32 * kH, 0);
  LINEVISUAL v{};
  // Row y starts at Bits - y * RowStep, so a negative step makes rows advance through memory from
  // the first byte.
  v.RowStep = -(kW / 8);
  v.Bits = reinterpret_cast<uint8_t*>(buffer.data());
  v.Width = kW, v.Height = kH;
  Shape shape{{{2, 5}, {60, 5}, {60, 30}}};
  ThickLineImage(&v, shape.Data(), 3);
  // Two words make a row and the highest bit is the leftmost pixel: x = 33 is bit 30 of the second
  // word.
  auto bit = [&](int x, int y) { return (buffer[y * 2 + x / 32] >> (31 - x % 32)) & 1; };
  PixelSet got;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (bit(x, y)) got.insert({x, y});
  // Each segment's band stops at its own end points, so the outer corner pixel (61, 4) stays
  // clear. The second band runs to y = 30 but is cut at the last row, 15.
  PixelSet want = Join(Join(Span(2, 60, 4), Span(2, 60, 5)), Span(2, 60, 6));
  for (int x = 59; x <= 61; ++x) want = Join(want, Column(x, 5, 15));
  EXPECT_EQ(got, want);
  // A part of one point sets nothing.
  std::fill(buffer.begin(), buffer.end(), 0u);
  // Unlike SingleLineImage, which draws one pixel for such a part.
  Shape dot{{{10, 10}}};
  ThickLineImage(&v, dot.Data(), 3);
  EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0u), static_cast<long>(buffer.size()));
}

TEST(LineWalker, ScaledMaskSetsAndClearsTheSameBits) {
  constexpr int kW = 64, kH = 64;
  std::vector<uint32_t> mask(kW / 32 * kH, 0);
  XScaledMaskLine line;
  // With a positive step, Bits must point at the last row in memory, which is picture row 0.
  line.Bits = reinterpret_cast<uint8_t*>(mask.data()) + (kH - 1) * (kW / 8);  // bottom-up, row 0 on top
  line.RowStep = kW / 8;
  line.Right = kW, line.Bottom = kH;
  Shape shape{{{10, 10}, {100, 10}, {100, 90}}};
  // Clipping applies after scaling: x = 100 lies outside the 64 columns but lands on 50.
  line.ScaleThickLineFlag(shape.Data(), 1, 1, 0.5f, 0.5f);
  auto bit = [&](int x, int y) { return (mask[(kH - 1 - y) * 2 + x / 32] >> (31 - x % 32)) & 1; };
  PixelSet got;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (bit(x, y)) got.insert({x, y});
  EXPECT_EQ(got, Join(Span(5, 50, 5), Column(50, 5, 45)));  // half size
  std::vector<uint32_t> full(mask.size(), 0xFFFFFFFFu);
  std::swap(mask, full);
  // The swap exchanged the storage, so Bits still points into the old buffer and must be set again
  // before drawing.
  line.Bits = reinterpret_cast<uint8_t*>(mask.data()) + (kH - 1) * (kW / 8);
  line.ScaleThickLineFlag(shape.Data(), 0, 1, 0.5f, 0.5f);
  size_t cleared = 0;
  // Counts only the pixels set earlier that are now zero; equality below means that each of them
  // was cleared.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) cleared += !bit(x, y) && got.count({x, y});
  EXPECT_EQ(cleared, got.size());
  EXPECT_EQ(std::count(mask.begin(), mask.end(), 0xFFFFFFFFu) > 0, true);
  line.ScaleThickLineFlag(shape.Data(), 1, 0, 1.0f, 1.0f);  // thickness 0 draws nothing
}

}  // namespace
}  // namespace kst::test
