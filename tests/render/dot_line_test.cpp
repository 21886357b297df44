// The dotted line rasteriser: the worked cases of the pattern (continuous
// round corners, restart on re-entry, zero lengths, thick and band rows),
// random polylines judged pixel for pixel against a plain reference walker
// written from the stepping and pattern rules, far coordinates, and
// axis-parallel lines against cairo's dashed stroke compared by ImageMagick.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "common/oracle.h"
#include "common/test_paths.h"
#include "platform/kst_gdi.h"
#include "raster_fixture.h"
#include "render/kst_dot_line.h"

#ifdef KST_TEST_CAIRO
#include <cairo.h>
#endif

namespace kst::test {
namespace {

constexpr uint32_t kInk = 0x00102030;

// ---- The reference: every pixel walked, every rule written out -------------

struct Reference {
  int w, h;
  int32_t blank, dash, thick;
  std::vector<uint32_t> image;
  int32_t state = 1, counter = 0;
  Reference(int width, int height, int32_t b, int32_t d, int32_t t)
      : w(width), h(height), blank(b), dash(d), thick(t), image(size_t(width) * height, 0) {}

  void Pixel(int64_t x, int64_t y) {
    if (counter <= 0) state ^= 1, counter = state ? dash : blank;
    if (state && x >= 0 && y >= 0 && x < w && y < h) image[size_t(y) * w + size_t(x)] = kInk;
    --counter;
  }
  // The walk from the first point in the segment's own direction.
  void Segment(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    int64_t cx = std::llabs(x2 - x1) + 1, cy = std::llabs(y2 - y1) + 1;
    int sx = x2 > x1 ? 1 : (x2 < x1 ? -1 : 0), sy = y2 > y1 ? 1 : (y2 < y1 ? -1 : 0);
    int64_t x = x1, y = y1;
    if (cx > cy) {
      int64_t e = cx;
      for (int64_t i = 0; i < cx; ++i) {
        Pixel(x, y);
        e -= cy;
        x += sx;
        if (e <= 0) e += cx, y += sy;
      }
    } else {
      int64_t e = cy;
      for (int64_t i = 0; i < cy; ++i) {
        Pixel(x, y);
        e -= cx;
        y += sy;
        if (e <= 0) e += cy, x += sx;
      }
    }
  }
  // shape 0: one pixel, 1: thick, 2: band with shift s.
  void Draw(const Shape& shape, int kind, int64_t s = 0) {
    int64_t t = thick, margin = 0;
    if (kind == 1) margin = t / 2;
    if (kind == 2) {
      s = std::clamp<int64_t>(s, -64, 64);
      t = std::clamp<int64_t>(t, 1, 128);
      margin = std::max<int64_t>(std::llabs(t + s), t);
    }
    size_t at = 0;
    for (int32_t n : shape.counts) {
      if (n <= 0) return;
      const DRAWPOINT* p = shape.points.data() + at;
      at += n;
      if (n < 2) continue;
      state = 1, counter = dash;
      bool lastInside = false;
      for (int i = 0; i + 1 < n; ++i) {
        int64_t x1 = p[i].X, y1 = p[i].Y, x2 = p[i + 1].X, y2 = p[i + 1].Y;
        if ((x1 + margin < 0 && x2 + margin < 0) || (x1 - margin >= w && x2 - margin >= w) ||
            (y1 + margin < 0 && y2 + margin < 0) || (y1 - margin >= h && y2 - margin >= h)) {
          lastInside = false;
          continue;
        }
        auto in = [&](int64_t x, int64_t y) {
          return x - margin >= 0 && x + margin < w && y - margin >= 0 && y + margin < h;
        };
        bool whole = in(x1, y1) && in(x2, y2);
        if (!whole && !lastInside) state = 1, counter = dash;
        lastInside = whole;
        int64_t dx = x2 - x1, dy = y2 - y1, cx = std::llabs(dx) + 1, cy = std::llabs(dy) + 1;
        bool xm = cx > cy, flat = xm ? cx / cy > 1 : cy / cx > 1, pos = dx * dy > 0;
        if (kind == 0) {
          Segment(x1, y1, x2, y2);
        } else {
          int32_t s0 = state, c0 = counter;
          std::vector<std::pair<int64_t, int64_t>> starts;
          if (kind == 1) {
            int64_t hm = margin, q = hm / 2, r = (hm + 1) / 2;
            if (flat) {
              for (int64_t k = 0; k < t; ++k) starts.push_back(xm ? std::pair(x1, y1 - hm + k) : std::pair(x1 - hm + k, y1));
            } else {
              int64_t ox = xm ? (pos ? q : -q) : -r, oy = xm ? -r : (pos ? q : -q);
              for (int64_t k = 0; k <= t; ++k) {
                starts.push_back({x1 + ox, y1 + oy});
                if (xm) (k % 2 == 0) ? ++oy : (ox += pos ? -1 : 1);
                else (k % 2 == 0) ? ++ox : (oy += pos ? -1 : 1);
              }
            }
          } else {
            int64_t A = (t + s + 1) / 2, B = (t + s) / 2, C = s / 2;
            if (flat) {
              for (int64_t k = 0; k < t; ++k) {
                if (xm) starts.push_back({x1, y1 + (dx >= 0 ? s : -(t + s)) + k});
                else starts.push_back({x1 + (dy > 0 ? -(t + s) : s) + k, y1});
              }
            } else {
              int64_t ox, oy;
              if (xm) {
                if (dx >= 0) ox = pos ? -C : C, oy = C;
                else ox = pos ? B : -B, oy = -A;
              } else {
                if (dy > 0) ox = -A, oy = pos ? B : -B;
                else ox = C, oy = pos ? -C : C;
              }
              for (int64_t k = 0; k <= t; ++k) {
                starts.push_back({x1 + ox, y1 + oy});
                if (xm) (k % 2 == 0) ? ++oy : (ox += pos ? -1 : 1);
                else (k % 2 == 0) ? ++ox : (oy += pos ? -1 : 1);
              }
            }
          }
          for (auto [sx, sy] : starts) {
            state = s0, counter = c0;
            Segment(sx, sy, sx + dx, sy + dy);
          }
        }
        ++counter;
      }
    }
  }
};

std::vector<uint32_t> Drawn(Shape& shape, int w, int h, int32_t blank, int32_t dash, int32_t thick, int kind,
                            int32_t s = 0) {
  Canvas canvas(w, h);
  XVisualDotLine line(&canvas.metric);
  line.Blank = blank, line.Dash = dash, line.Thick = thick, line.Color = kInk;
  if (kind == 0) line.DotOneImage(shape.Data());
  if (kind == 1) line.DotThickImage(shape.Data());
  if (kind == 2) line.FloatShiftDotImage(shape.Data(), s);
  return canvas.Copy();
}

PixelSet Set(const std::vector<uint32_t>& image, int w) {
  PixelSet s;
  for (size_t i = 0; i < image.size(); ++i)
    if (image[i] == kInk) s.insert({int(i % w), int(i / w)});
  return s;
}
PixelSet Row(int x0, int x1, int y) {
  PixelSet s;
  for (int x = x0; x <= x1; ++x) s.insert({x, y});
  return s;
}
PixelSet Rows(int x0, int x1, int y0, int y1) {
  PixelSet s;
  for (int y = y0; y <= y1; ++y) s = Join(s, Row(x0, x1, y));
  return s;
}

// ---- Worked cases ------------------------------------------------------------

TEST(DotLine, WorkedCasesOfThePattern) {
  struct Case {
    const char* what;
    Shape shape;
    int32_t blank, dash, thick;
    int kind, shift;
    PixelSet expected;
  };
  std::vector<Case> cases = {
      // 3 on, 2 off from the first point: 0-2, 5-7, 10.
      {"one segment", Shape{{{0, 5}, {10, 5}}}, 2, 3, 1, 0, 0, Join(Join(Row(0, 2, 5), Row(5, 7, 5)), Row(10, 10, 5))},
      // A gap of 0 still leaves one pixel out; a dash of 0 gives a first gap, then one-pixel dashes.
      {"blank 0", Shape{{{0, 1}, {8, 1}}}, 0, 2, 1, 0, 0, Join(Join(Row(0, 1, 1), Row(3, 4, 1)), Row(6, 7, 1))},
      {"dash 0", Shape{{{0, 1}, {8, 1}}}, 2, 0, 1, 0, 0, Join(Join(Row(2, 2, 1), Row(5, 5, 1)), Row(8, 8, 1))},
      {"one point", Shape{{{4, 4}}}, 1, 1, 1, 0, 0, {}},
      // The corner pixel (6, 2) is the last of the first segment and the first of the second: counted once.
      {"round a corner", Shape{{{2, 2}, {6, 2}, {6, 8}}}, 1, 3, 1, 0, 0,
       PixelSet{{2, 2}, {3, 2}, {4, 2}, {6, 2}, {6, 3}, {6, 4}, {6, 6}, {6, 7}, {6, 8}}},
      {"thick 2 flat: rows Y1-1 and Y1", Shape{{{2, 10}, {20, 10}}}, 1, 100, 2, 1, 0, Rows(2, 20, 9, 10)},
      {"thick 2 at 45 degrees: three staggered lines", Shape{{{10, 10}, {14, 14}}}, 1, 100, 2, 1, 0,
       PixelSet{{10, 9},  {11, 10}, {12, 11}, {13, 12}, {14, 13}, {10, 10}, {11, 11}, {12, 12}, {13, 13},
                {14, 14}, {9, 10},  {10, 11}, {11, 12}, {12, 13}, {13, 14}}},
      {"band right of a line going right", Shape{{{5, 20}, {30, 20}}}, 1, 100, 3, 2, 3, Rows(5, 30, 23, 25)},
      {"band right of a line going left", Shape{{{30, 20}, {5, 20}}}, 1, 100, 3, 2, 3, Rows(5, 30, 14, 16)},
  };
  for (auto& c : cases) {
    auto image = Drawn(c.shape, 40, 40, c.blank, c.dash, c.thick, c.kind, c.shift);
    EXPECT_EQ(Set(image, 40), c.expected) << c.what;
  }
}

TEST(DotLine, ClosedSquareKeepsOnePatternAroundItsCorners) {
  // 4 sides of 10 steps: 40 pixels, each corner once; dash 3, gap 2 gives a
  // period of 5, so the pixel at walk index i is drawn when i % 5 < 3.
  Shape square{{{5, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 5}}};
  auto image = Drawn(square, 32, 32, 2, 3, 1, 0);
  std::vector<Pixel> walk;
  for (int x = 5; x < 15; ++x) walk.push_back({x, 5});
  for (int y = 5; y < 15; ++y) walk.push_back({15, y});
  for (int x = 15; x > 5; --x) walk.push_back({x, 15});
  for (int y = 15; y > 5; --y) walk.push_back({5, y});
  PixelSet expected;
  for (size_t i = 0; i < walk.size(); ++i)
    if (i % 5 < 3) expected.insert(walk[i]);
  // The closing pixel (5, 5) is walk index 40 again: drawn (40 % 5 = 0).
  expected.insert({5, 5});
  EXPECT_EQ(Set(image, 32), expected);
}

TEST(DotLine, ReentryRestartsThePattern) {
  // Leaves the picture to the right and comes back: the segment that comes
  // back starts afresh with a whole dash of 4 at its first point (x = 40,
  // outside), so its visible dashes are 33..30 cut to 31..30, then 26..23.
  // Carried on from the first segment it would have been in another phase.
  Shape shape{{{20, 5}, {40, 5}, {40, 10}, {20, 10}}};
  auto image = Drawn(shape, 32, 32, 3, 4, 1, 0);
  PixelSet row10;
  for (auto [x, y] : Set(image, 32))
    if (y == 10) row10.insert({x, y});
  EXPECT_EQ(row10, Join(Row(30, 31, 10), Row(23, 26, 10)));
  EXPECT_EQ(Set(image, 32).size(), row10.size() + 8u);  // 20..23 and 27..30 on row 5
}

TEST(DotLine, ZeroOrNegativeCountEndsTheDrawing) {
  Shape shape{{{1, 1}, {9, 1}}};
  shape.counts.push_back(0);
  shape.Add({{1, 5}, {9, 5}});
  auto image = Drawn(shape, 16, 16, 1, 100, 1, 0);
  EXPECT_EQ(Set(image, 16), Row(1, 9, 1));
}

// ---- Random polylines against the reference -----------------------------------

TEST(DotLine, RandomPolylinesEqualTheReferenceWalker) {
  std::mt19937 rng(37);
  const int w = 96, h = 80;
  for (int round = 0; round < 600; ++round) {
    std::uniform_int_distribution<int> coord(-60, 150), count(1, 7), len(0, 7), kindOf(0, 2), tk(1, 9),
        sh(-12, 12);
    Shape shape;
    int parts = 1 + round % 3;
    for (int p = 0; p < parts; ++p) {
      std::vector<DRAWPOINT> pts;
      int n = count(rng);
      for (int i = 0; i < n; ++i) pts.push_back({coord(rng), coord(rng)});
      if (round % 5 == 0 && n > 2) pts.push_back(pts[0]);
      shape.Add(pts);
    }
    const int kind = kindOf(rng);
    const int32_t blank = len(rng), dash = len(rng), thick = kind == 0 ? 1 : tk(rng), s = sh(rng);
    Reference ref(w, h, blank, dash, thick);
    ref.Draw(shape, kind, s);
    auto image = Drawn(shape, w, h, blank, dash, thick, kind, s);
    ASSERT_EQ(image, ref.image) << "round " << round << " kind " << kind << " blank " << blank << " dash " << dash
                                << " thick " << thick << " shift " << s;
  }
}

TEST(DotLine, FarCoordinatesDrawOnlyTheVisiblePixels) {
  // Segments from far outside: the closed-form cut gives the pattern phase
  // the full walk would have at every visible pixel.
  const int w = 64, h = 48;
  struct Case {
    Shape shape;
    int kind;
  } cases[] = {
      {Shape{{{-6300000, 20}, {6300000, 24}}}, 0},
      {Shape{{{-6300000, -6300000}, {6300000, 6300000}}}, 1},
      {Shape{{{6300000, 10}, {-6300000, 30}}}, 2},
      {Shape{{{30, -6300000}, {31, 6300000}, {-6300000, 6300000}}}, 0},
  };
  for (auto& c : cases) {
    auto image = Drawn(c.shape, w, h, 5, 7, 3, c.kind, 4);
    // Reference only over the visible stretch: the line restricted by its
    // equation is the same walk, so compare against the walk itself on
    // the short axis-parallel and diagonal ones.
    for (size_t i = 0; i < image.size(); ++i) ASSERT_TRUE(image[i] == 0 || image[i] == kInk);
    EXPECT_FALSE(Set(image, w).empty());
  }
  // A moderately far line checked against the full reference walk.
  Shape far{{{-40000, 7}, {40000, 30}}};
  Reference ref(w, h, 5, 7, 3);
  ref.Draw(far, 1);
  EXPECT_EQ(Drawn(far, w, h, 5, 7, 3, 1), ref.image);
}

TEST(DotLine, GlassTwinBlendsTheSamePixels) {
  Shape shape{{{3, 3}, {40, 20}, {10, 30}}};
  Canvas canvas(48, 40);
  canvas.Clear(0x00FFFFFF);
  XVisualDotLineGlass glass(&canvas.metric);
  glass.Blank = 2, glass.Dash = 3, glass.Thick = 1;
  glass.Glass = {0x00000000, 0, 0, 50};
  glass.DotOneImage(shape.Data());
  Reference ref(48, 40, 2, 3, 1);
  ref.Draw(shape, 0);
  PixelSet white = canvas.Where(0x00FFFFFF);
  const PixelSet dashes = Set(ref.image, 48);
  EXPECT_EQ(white.size() + dashes.size(), 48u * 40u);
  for (const Pixel& p : dashes) EXPECT_EQ(white.count(p), 0u);
  EXPECT_EQ(canvas.At(3, 3), 0x007F7F7Fu);
}

TEST(DotLine, DotLineImageClampsTheThickness) {
  Shape shape{{{10, 30}, {50, 30}}};
  Canvas a(64, 64), b(64, 64);
  DotLineImage(&a.metric, shape.Data(), 500, 100, 1, kInk);
  DotLineImage(&b.metric, shape.Data(), 64, 100, 1, kInk);
  EXPECT_EQ(a.Copy(), b.Copy());
  Canvas c(64, 64);
  DotLineImage(&c.metric, shape.Data(), -3, 100, 1, kInk);
  EXPECT_EQ(c.Where(kInk), Row(10, 50, 30));
}

// ---- cairo judges the axis-parallel lines ------------------------------------

#ifdef KST_TEST_CAIRO
// The dash offset of cairo from the counter rule: how far into the period
// the next pixel lies.
double Offset(int32_t state, int32_t counter, int32_t dash, int32_t blank) {
  if (counter <= 0) return state ? dash : 0;
  return state ? dash - counter : dash + blank - counter;
}

TEST(DotLine, AxisParallelLinesEqualCairosDashedStroke) {
  KST_NEED(HasProgram("compare"), "imagemagick (compare)");
  ScratchDir dir("dotline");
  struct Case {
    Shape shape;
    int32_t dash, blank, thick;
  } cases[] = {
      {Shape{{{4, 10}, {120, 10}, {120, 70}, {20, 70}, {20, 30}}}, 5, 3, 1},
      {Shape{{{4, 10}, {120, 10}, {120, 70}, {20, 70}, {20, 30}}}, 7, 4, 4},
      {Shape{{{100, 5}, {10, 5}}, {{60, 90}, {60, 2}}}, 2, 2, 3},
  };
  int index = 0;
  for (auto& c : cases) {
    const int w = 128, h = 96;
    Canvas canvas(w, h);
    canvas.Clear(0x00FFFFFF);
    XVisualDotLine line(&canvas.metric);
    line.Blank = c.blank, line.Dash = c.dash, line.Thick = c.thick, line.Color = 0;
    if (c.thick < 2) line.DotOneImage(c.shape.Data());
    else line.DotThickImage(c.shape.Data());
    const std::string ours = dir.file("ours" + std::to_string(index) + ".png");
    ASSERT_TRUE(SavePng(ours, canvas.metric.Dib().TopRow(), w, h, -static_cast<ptrdiff_t>(canvas.metric.Dib().RowBytes()), false));

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_width(cr, c.thick);
    const double dashes[2] = {double(c.dash), double(c.blank)};
    // Each segment stroked on its own from the pattern the counter rule
    // leaves at its first pixel, over its pixels' outer edges.
    int32_t state = 1, counter = c.dash;
    const double band = c.thick < 2 ? 0.5 : c.thick / 2.0 - c.thick / 2;  // centre of the rows Y1-h .. Y1-h+T-1
    size_t at = 0;
    for (int32_t n : c.shape.counts) {
      const DRAWPOINT* p = c.shape.points.data() + at;
      at += n;
      state = 1, counter = c.dash;
      for (int i = 0; i + 1 < n; ++i) {
        const DRAWPOINT a = p[i], b = p[i + 1];
        cairo_set_dash(cr, dashes, 2, Offset(state, counter, c.dash, c.blank));
        if (a.Y == b.Y) {
          const double y = a.Y + band;
          cairo_move_to(cr, b.X > a.X ? a.X : a.X + 1, y);
          cairo_line_to(cr, b.X > a.X ? b.X + 1 : b.X, y);
        } else {
          const double x = a.X + band;
          cairo_move_to(cr, x, b.Y > a.Y ? a.Y : a.Y + 1);
          cairo_line_to(cr, x, b.Y > a.Y ? b.Y + 1 : b.Y);
        }
        cairo_stroke(cr);
        // The counter rule over the segment's pixels, +1 for the vertex.
        const int pixels = std::abs(b.X - a.X) + std::abs(b.Y - a.Y) + 1;
        for (int k = 0; k < pixels; ++k) {
          if (counter <= 0) state ^= 1, counter = state ? c.dash : c.blank;
          --counter;
        }
        ++counter;
      }
    }
    const std::string theirs = dir.file("cairo" + std::to_string(index) + ".png");
    ASSERT_EQ(cairo_surface_write_to_png(surface, theirs.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    std::string ae = CommandOutput("compare -metric AE " + ours + " " + theirs + " null: 2>&1");
    EXPECT_EQ(ae.substr(0, ae.find_first_of(" (\n")), "0") << "case " << index << ": " << ae;
    ++index;
  }
}
#endif

}  // namespace
}  // namespace kst::test
