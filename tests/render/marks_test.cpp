// Point marks against ImageMagick (the pattern composited at the mark's
// place, doubled by -scale 200%, resized by the triangle filter), against
// a reference of the resampling written from its arithmetic, the cell
// tracing of device marks, marks on a plotter and a 300 dpi printer, and
// records that cannot be trusted.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "common/test_paths.h"
#include "foundation/kst_font_table.h"
#include "mark_canvas.h"
#include "raster_fixture.h"
#include "render/kst_bitmap_sample.h"
#include "render/kst_marks.h"
#include "render/kst_paint_metric.h"
#include "render/kst_sign_tables.h"

namespace kst {
namespace {

using marktest::Canvas;
using test::HasProgram;
using test::ScratchDir;
using test::Shape;

using Pattern = std::vector<uint8_t>;  // 128 bytes

Pattern Empty() { return Pattern(128, 0); }
// A row takes four bytes and its leftmost cell is the highest bit of the first. Set(p, 10, 3)
// turns on 0x10 in byte 40. Rows and columns must be 0 to 31, as nothing checks them here.
void Set(Pattern& p, int r, int c) { p[r * 4 + c / 8] |= static_cast<uint8_t>(0x80 >> (c % 8)); }
bool Bit(const Pattern& p, int r, int c) { return p[r * 4 + c / 8] & (0x80 >> (c % 8)); }

// A pattern with content reaching every edge: a frame, a diagonal and a
// filled blob (so doubled odd rows and cut edges show).
Pattern Sample() {
  Pattern p = Empty();
  for (int i = 0; i < 32; ++i) Set(p, 0, i), Set(p, 31, i), Set(p, i, 0), Set(p, i, 31), Set(p, i, i);
  for (int r = 8; r < 20; ++r)
    for (int c = 14; c < 26; ++c)
      if ((r - 14) * (r - 14) + (c - 20) * (c - 20) < 30) Set(p, r, c);
  Set(p, 5, 3), Set(p, 6, 27), Set(p, 25, 9);
  return p;
}

// A solid coloured picture: a disc and a ring in two layers.
Pattern Disc(int radius2) {
  // The centre 15.5 lies between cells, which makes the disc symmetrical. The argument is the
  // squared radius: with 200, row 2 still has cells (13.5 squared plus 0.25 is 182.5) and row 1
  // has none, so the disc spans rows 2 to 29.
  Pattern p = Empty();
  for (int r = 0; r < 32; ++r)
    for (int c = 0; c < 32; ++c)
      if ((r - 15.5) * (r - 15.5) + (c - 15.5) * (c - 15.5) < radius2) Set(p, r, c);
  return p;
}

// Builds the record as bytes: the head, then the layers one after another, with the head's first
// field holding the whole length. One layer gives 20 + 132 = 152 bytes, two give 284. The default
// size of 8000 micrometres makes a cell 250, so the default offsets of 750 put the base point
// three cells inside the pattern.
std::vector<char> MultiMark(const std::vector<std::pair<uint32_t, Pattern>>& layers, int32_t size = 8000,
                            int32_t posV = 750, int32_t posH = 750) {
  std::vector<char> rec(sizeof(IMGMULTIMARK) + layers.size() * sizeof(IMGMARKLAYER));
  IMGMULTIMARK head{static_cast<int32_t>(rec.size()), static_cast<int32_t>(layers.size()), size, posV, posH};
  std::memcpy(rec.data(), &head, sizeof head);
  for (size_t i = 0; i < layers.size(); ++i) {
    IMGMARKLAYER l{layers[i].first, {}};
    std::memcpy(l.Bits, layers[i].second.data(), 128);
    std::memcpy(rec.data() + sizeof head + i * sizeof l, &l, sizeof l);
  }
  return rec;
}

// The canvas keeps red in bits 16 to 23 and blue in the lowest byte, while PPM wants red first, so
// the bytes are picked one by one. Alpha is dropped, which means that picture comparisons say
// nothing about it.
void SavePpm(Canvas& c, const std::string& path) {
  std::ofstream f(path, std::ios::binary);
  f << "P6\n" << c.width << " " << c.height << "\n255\n";
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const uint32_t v = c.At(x, y);
      const char rgb[3] = {char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)};
      f.write(rgb, 3);
    }
}

// PBM prints a 1 as black. The ImageMagick commands rely on this: they recolour black and make
// white transparent.
void SavePbm(const Pattern& p, const std::string& path) {
  std::ofstream f(path);
  f << "P1\n32 32\n";
  for (int r = 0; r < 32; ++r) {
    for (int c = 0; c < 32; ++c) f << (Bit(p, r, c) ? "1 " : "0 ");
    f << "\n";
  }
}

// The background every case draws over: a gradient, so that a pixel left
// alone is told from one written.
void Background(Canvas& c) {
  // The products may outgrow a byte. At x = 86 red is 258, or 0x102: it wraps to 2, and the extra
  // bit lands on an alpha bit that is already set.
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) c.At(x, y) = 0xFF000000u | uint32_t(x * 3) << 16 | uint32_t(y * 4) << 8 | 0x40;
}

int Shell(const std::string& command) { return std::system((command + " 2>/dev/null").c_str()); }

// compare -metric AE of two pictures: the number of differing pixels.
long Differing(const std::string& a, const std::string& b) {
  // ImageMagick's compare prints the metric on its error stream, hence the redirection. No output
  // gives -1, so a comparison that did not run cannot pass for zero differing pixels.
  std::string out = test::CommandOutput("compare -metric AE " + a + " " + b + " null: 2>&1");
  return out.empty() ? -1 : std::stol(out);
}

// Identical pictures have an infinite ratio, printed as "inf"; 1e9 stands in for it so that a
// lower bound holds. No output gives -1, which fails such a bound.
double Psnr(const std::string& a, const std::string& b) {
  std::string out = test::CommandOutput("compare -metric PSNR " + a + " " + b + " null: 2>&1");
  if (out.find("inf") != std::string::npos) return 1e9;
  return out.empty() ? -1 : std::stod(out);
}

// A COLORREF has red in its lowest byte and ImageMagick's notation has it first, so the bytes are
// turned round: 0x2080FF becomes #FF8020.
std::string Hex(uint32_t colourref) {
  char b[16];
  std::snprintf(b, sizeof b, "#%02X%02X%02X", colourref & 0xFF, (colourref >> 8) & 0xFF, (colourref >> 16) & 0xFF);
  return b;
}

// The sign is printed for positive numbers too, as the geometry syntax needs it to separate the
// offsets: (27, -2) becomes +27-2.
std::string Geometry(int x, int y) {
  char b[32];
  std::snprintf(b, sizeof b, "%+d%+d", x, y);
  return b;
}

class MarksAgainstImageMagick : public testing::Test {
 protected:
  void SetUp() override {
    KST_NEED(HasProgram("convert") && HasProgram("compare"), "imagemagick (convert, compare)");
  }
};

// Both sides start from the same saved background. The sign code draws on the canvas, ImageMagick
// composites the pattern over the file, and not one pixel may differ. Base points beyond the
// borders check the clipping, including marks that are wholly outside.
TEST_F(MarksAgainstImageMagick, PlainAndDoubledMarksAtEveryEdge) {
  ScratchDir dir("marks");
  const Pattern pattern = Sample();
  SavePbm(pattern, dir.file("mark.pbm"));
  const uint32_t colour = 0x2080FF;  // COLORREF: red FF, green 80, blue 20
  const int W = 90, H = 70;
  // The expected places are worked out by hand. Doubled, the offset is 6 pixels: y = 21 gives 15,
  // which drops to the even row 14. With x = 3 the origin is -3; 3 / 2 = 1 whole cell is dropped
  // and the next starts at pixel 0, exactly as if the picture lay at -2.
  struct Case {
    int x, y;       // base point; the pattern's top-left lies 3 cells up and left
    bool doubled;
    int px, py;     // where ImageMagick places the (doubled) pattern
  } cases[] = {
      {30, 20, false, 27, 17}, {1, 20, false, -2, 17},   {88, 20, false, 85, 17}, {30, 1, false, 27, -2},
      {30, 68, false, 27, 65}, {-20, -20, false, -23, -23}, {100, 80, false, 97, 77},
      {30, 20, true, 24, 14},  {30, 21, true, 24, 14},     // an odd top row starts on the even row above
      {3, 20, true, -2, 14},   {2, 20, true, -4, 14},       // left: odd origin, whole cells dropped
      {60, 20, true, 54, 14},  {61, 20, true, 55, 14},     // right: cut after an odd pixel count
      {30, 2, true, 24, -4},   {30, 3, true, 24, -4},       // top: odd origin drops the half-visible row
      {30, 40, true, 24, 34},  {30, 41, true, 24, 34},     // bottom
      {-50, 30, true, -56, 24}, {-57, -57, true, -62, -64}, {95, 75, true, 89, 68},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(index);
    Canvas canvas(W, H);
    Background(canvas);
    const std::string bg = dir.file("bg" + std::to_string(index) + ".ppm");
    SavePpm(canvas, bg);
    IMGMARK mark{colour, 8000, 750, 750, {}};
    std::memcpy(mark.Bits, pattern.data(), 128);
    Shape point{{{c.x, c.y}}};
    CallSign(MainFunc, 137, &canvas.metric, point.Data(), reinterpret_cast<const char*>(&mark), sizeof mark,
             c.doubled ? 2.0f : 1.0f);
    const std::string ours = dir.file("ours" + std::to_string(index) + ".ppm");
    const std::string theirs = dir.file("theirs" + std::to_string(index) + ".ppm");
    SavePpm(canvas, ours);
    // The scaling repeats pixels without smoothing, so a doubled cell is a solid 2 by 2 block. The
    // colour space is set before the fill, as the bitmap comes in without colour. The composite
    // clips whatever the geometry puts outside the background.
    ASSERT_EQ(Shell("convert " + bg + " \\( " + dir.file("mark.pbm") + (c.doubled ? " -scale 200%" : "") +
                  " -colorspace sRGB -fill '" + Hex(colour) + "' -opaque black -transparent white \\) -geometry " +
                  Geometry(c.px, c.py) + " -composite -depth 8 " + theirs),
              0);
    EXPECT_EQ(Differing(ours, theirs), 0);
    ++index;
  }
}

TEST_F(MarksAgainstImageMagick, MultiMarkLayersPixelForPixel) {
  ScratchDir dir("multimarks");
  // Despite its name, ring is a filled disc here, and dot lies wholly within it. The overlap makes
  // the order of layers visible: the second must cover the first.
  Pattern ring = Disc(200), dot = Disc(40);
  SavePbm(ring, dir.file("ring.pbm"));
  SavePbm(dot, dir.file("dot.pbm"));
  for (bool doubled : {false, true}) {
    Canvas canvas(80, 80);
    Background(canvas);
    SavePpm(canvas, dir.file("bg.ppm"));
    auto rec = MultiMark({{0x0000C0, ring}, {0xC0FF00, dot}});
    Shape point{{{20, 23}}};
    CallSign(MainFunc, 143, &canvas.metric, point.Data(), rec.data(), rec.size(), doubled ? 2.0f : 1.0f);
    SavePpm(canvas, dir.file("ours.ppm"));
    const std::string scale = doubled ? " -scale 200%" : "";
    // The base point (20, 23) less 3 pixels is (17, 20). Doubled, it is less 6, or (14, 17), and
    // the odd row drops to 16.
    const std::string at = doubled ? Geometry(14, 16) : Geometry(17, 20);
    ASSERT_EQ(Shell("convert " + dir.file("bg.ppm") + " \\( " + dir.file("ring.pbm") + scale +
                  " -colorspace sRGB -fill '#C00000' -opaque black -transparent white \\) -geometry " + at +
                  " -composite \\( " + dir.file("dot.pbm") + scale +
                  " -colorspace sRGB -fill '#00FFC0' -opaque black -transparent white \\) -geometry " + at +
                  " -composite -depth 8 " + dir.file("theirs.ppm")),
              0);
    EXPECT_EQ(Differing(dir.file("ours.ppm"), dir.file("theirs.ppm")), 0) << doubled;
  }
}

// ---- The resampling, from its arithmetic ----------------------------------

// An independent reading of the index picture (row 0 at the top here).
struct RefIndex {
  // The 32 by 32 pattern is stored one cell down and to the right, leaving a blank border: row 0
  // and column 0 before it, row 33 and columns 33 to 35 after it. Cell value 0 is blank; k + 1
  // stands for layer k.
  uint8_t cell[34][36] = {};
  uint32_t colour[256] = {};
  int get(int r, int c, uint32_t* out, uint32_t back) const {
    // Outside the grid the result is 0 and *out keeps its value, which RefNine relies on. A blank
    // cell inside the grid does count: it yields the background, so that edges fade into what lies
    // beneath.
    if (r < 0 || c < 0 || r > 33 || c > 35) return 0;
    if (cell[r][c] == 0) return *out = back, 1;
    return *out = colour[cell[r][c]] | 0xFF000000u, 1;
  }
};

uint32_t Ch(uint32_t v, int k) { return (v >> (8 * k)) & 0xFF; }

// Averages the pixel's own colour with up to nine cells: the centre, its four diagonal neighbours
// and the four cells two steps away. With all nine in the grid the divisor is 10, and the division
// truncates. A pixel that finds no cell reports false and is left alone.
bool RefNine(const RefIndex& ix, uint32_t* c, double row, double col) {
  const int r = int(row), k = int(col);
  const int cells[9][2] = {{r - 1, k - 1}, {r - 2, k}, {r - 1, k + 1}, {r, k - 2}, {r, k}, {r, k + 2}, {r + 1, k - 1}, {r + 2, k}, {r + 1, k + 1}};
  uint32_t s[3] = {Ch(*c, 0), Ch(*c, 1), Ch(*c, 2)}, n = 1, last = *c;
  for (auto& q : cells) {
    uint32_t v = last;
    if (ix.get(q[0], q[1], &v, *c)) {
      for (int j = 0; j < 3; ++j) s[j] += Ch(v, j);
      ++n;
    }
    // A cell outside the grid leaves v equal to last, so after the loop last holds the final cell
    // that was found. Its alpha goes into the result, which makes the order of the list matter.
    last = v;
  }
  *c = (last & 0xFF000000u) | (s[0] / n) | (s[1] / n) << 8 | (s[2] / n) << 16;
  return n > 1;
}

// Interpolates linearly inside a triangle whose vertices are the centre of the pixel's cell, the
// centre of the neighbour across the nearer edge, and the corner shared with that side's diagonal
// cell.
bool RefTriangle(const RefIndex& ix, uint32_t* c, double row, double col) {
  const int r = int(row), k = int(col);
  uint32_t e, rv, kv, dv;
  if (!ix.get(r, k, &e, *c)) return false;
  const double fr = row - r, fc = col - k;
  // The half of the cell in which the point lies chooses the neighbours. For row 5.25 and column
  // 7.4 they are row 4 and column 6.
  const int rn = fr < 0.5 ? r - 1 : r + 1, kn = fc < 0.5 ? k - 1 : k + 1;
  const bool hr = ix.get(rn, k, &rv, *c), hk = ix.get(r, kn, &kv, *c), hd = ix.get(rn, kn, &dv, *c);
  const int n = 1 + hr + hk + hd;
  // No neighbour is in the grid, as in the outer quarter of cell (0, 0). The false result makes
  // the caller keep the old pixel, whatever was put into *c.
  if (n == 1) return *c = (*c & 0xFF000000u) | (e & 0xFFFFFF), false;
  // Vertices: centre (value 0), a neighbour's centre, the shared corner.
  const double pr = r + 0.5, pc = k + 0.5;
  // The nearer edge picks the second vertex, and a tie goes to the column. At (5.25, 7.4) the
  // distances are 0.25 and 0.4, so it is the centre of row 4. A neighbour outside the grid lends
  // the centre's own value, which makes that side flat.
  const bool byRow = (fr < 0.5 ? fr : 1 - fr) < (fc < 0.5 ? fc : 1 - fc);
  const double qr = byRow ? rn + 0.5 : pr, qc = byRow ? pc : kn + 0.5;
  const uint32_t q = byRow ? (hr ? rv : e) : (hk ? kv : e);
  const double ar = rn < r ? r : r + 1, ac = kn < k ? k : k + 1;
  uint32_t out = *c & 0xFF000000u;
  for (int j = 0; j < 3; ++j) {
    // The shared corner takes the mean of the cells found, and the integer division comes before
    // the difference is formed. Dividing in floating point would shift results by a unit and break
    // the exact comparison.
    const int sum = int(Ch(e, j) + (hr ? Ch(rv, j) : 0) + (hk ? Ch(kv, j) : 0) + (hd ? Ch(dv, j) : 0));
    const double vq = double(Ch(q, j)) - Ch(e, j), va = double(sum / n) - Ch(e, j);
    // Solve v(row, col) = a (row - pr) + b (col - pc) through the two others.
    const double m11 = qr - pr, m12 = qc - pc, m21 = ar - pr, m22 = ac - pc, det = m11 * m22 - m12 * m21;
    // At (5.25, 7.4) the vertices are (5.5, 7.5), (4.5, 7.5) and (5, 7), and det is 0.5. The
    // slopes come to a = -vq and b = vq - 2 va, so the colour is the centre's plus 0.15 vq + 0.2
    // va.
    const double a = (vq * m22 - m12 * va) / det, b = (m11 * va - m21 * vq) / det;
    // The change is truncated towards zero before it is added, so rising and falling slopes both
    // round towards the centre's value.
    out |= uint32_t(int(Ch(e, j)) + int(a * (row - pr) + b * (col - pc))) << (8 * j);
  }
  *c = out;
  return true;
}

// The whole screen resampling of a two-layer mark, written from the rules.
std::vector<uint32_t> ReferenceResample(Canvas& canvas, const std::vector<std::pair<uint32_t, Pattern>>& layers,
                                        DRAWPOINT at, float scale, int32_t size, int32_t posV, int32_t posH) {
  // Later layers overwrite earlier ones in the index picture, so a cell has one colour before
  // resampling starts. The bounds T, B, L and R are gathered over the layers together, in pattern
  // cells without the blank border.
  RefIndex ix;
  int T = 99, B = -1, L = 99, R = -1;
  for (size_t k = 0; k < layers.size(); ++k) {
    const uint32_t cr = layers[k].first;
    ix.colour[k + 1] = ((cr & 0xFF) << 16) | (cr & 0xFF00) | ((cr >> 16) & 0xFF);
    for (int r = 0; r < 32; ++r)
      for (int c = 0; c < 32; ++c)
        if (Bit(layers[k].second, r, c)) {
          ix.cell[r + 1][c + 1] = uint8_t(k + 1);
          T = std::min(T, r), B = std::max(B, r), L = std::min(L, c), R = std::max(R, c);
        }
  }
  // Columns are widened to whole groups of four, while rows are used as found. A disc in columns 2
  // to 29 gives L4 = 0 and R4 = 32.
  const int L4 = std::min(L / 4 * 4, 28), R4 = (R + 1 + 3) / 4 * 4;
  // The scale stops at 4, so the case with 6 must look like one with 4. The offsets below are
  // truncated to whole micrometres after scaling and rounded to pixels only then; another order
  // could move the mark by a pixel.
  const double s = std::min(scale, 4.0f), f = HorPixelInMeter / 1e6;
  const int offV = int(int(posV * s) * f + 0.5), offH = int(int(posH * s) * f + 0.5);
  const double C = s * size * f / 32;
  // The grid starts one and a half cells before the offset point: one cell for the blank border
  // and a half for sampling at cell centres.
  const int X0 = at.X - offH - int(1.5 * C), Y0 = at.Y - offV - int(1.5 * C);
  std::vector<uint32_t> pic = canvas.Copy();
  // Index row T is the row just above the first set one, because the pattern is shifted by one.
  // The end lies beyond the row after the last, so the fading edge is covered on both sides.
  for (int yy = int(T * C); yy < int((B + 3) * C + 1.0); ++yy) {
    const int y = Y0 + yy;
    if (y >= canvas.height) break;
    if (y < 0) continue;
    for (int xx = int(L4 * C); xx < int((R4 + 2) * C + 1.0); ++xx) {
      const int x = X0 + xx;
      if (x >= canvas.width) break;
      if (x < 0) continue;
      uint32_t& px = pic[size_t(y) * canvas.width + x];
      uint32_t c = px;
      // The quotient is taken in float and widened afterwards. Computed in double, a position
      // close to a cell's edge could fall into another cell, and the comparison is exact.
      const double row = float(yy) / float(C), col = float(xx) / float(C);
      // Cells larger than half a pixel are interpolated, smaller ones averaged. Writing into pic
      // as it goes does no harm, since a pixel's result depends on its own old value and the
      // index, not on its neighbours.
      if (C > 0.5 ? RefTriangle(ix, &c, row, col) : RefNine(ix, &c, row, col)) px = c;
    }
  }
  return pic;
}

TEST(MarkResampling, EqualsTheReferenceOfItsArithmetic) {
  const std::vector<std::pair<uint32_t, Pattern>> layers = {{0x0000C0, Disc(200)}, {0xC0FF00, Disc(40)}};
  auto rec = MultiMark(layers, 8000, 2000, 1500);
  struct Case {
    float scale;
    DRAWPOINT at;
  } cases[] = {{0.5f, {40, 40}}, {0.3f, {2, 3}}, {3.0f, {50, 50}}, {4.0f, {20, 30}}, {6.0f, {90, 90}},
               {2.6f, {-10, 70}}, {3.0f, {95, 5}}};
  for (const Case& c : cases) {
    Canvas canvas(100, 100);
    Background(canvas);
    // The reference has to run before the sign is drawn, as it starts from the background still on
    // the canvas.
    const std::vector<uint32_t> want = ReferenceResample(canvas, layers, c.at, c.scale, 8000, 2000, 1500);
    Shape point{{{c.at.X, c.at.Y}}};
    CallSign(MainFunc, 143, &canvas.metric, point.Data(), rec.data(), rec.size(), c.scale);
    EXPECT_TRUE(canvas.Copy() == want) << c.scale << " at " << c.at.X << "," << c.at.Y;
    // Guards against an empty success: had neither side drawn a thing, the pictures would agree as
    // well.
    EXPECT_FALSE(canvas.Copy() == [&] { Canvas b(100, 100); Background(b); return b.Copy(); }()) << c.scale;
  }
  // A finer screen resamples at scale 1 too.
  const double saved = HorPixelInMeter;
  // At 12000 pixels a metre a cell is 8000 * 12000 / 1e6 / 32 = 3 pixels at scale 1. The reference
  // reads the same global, so it is computed after the change, and the saved value is put back for
  // later tests.
  HorPixelInMeter = 12000;
  Canvas canvas(100, 100);
  Background(canvas);
  const std::vector<uint32_t> want = ReferenceResample(canvas, layers, {50, 50}, 1.0f, 8000, 2000, 1500);
  Shape point{{{50, 50}}};
  CallSign(MainFunc, 143, &canvas.metric, point.Data(), rec.data(), rec.size(), 1.0f);
  HorPixelInMeter = saved;
  EXPECT_TRUE(canvas.Copy() == want);
}

TEST_F(MarksAgainstImageMagick, ResampledMarksMatchTheTriangleFilter) {
  ScratchDir dir("resampled");
  const Pattern disc = Disc(150), core = Disc(30);
  // The coloured pattern on white, as ImageMagick resizes it.
  {
    std::ofstream f(dir.file("pattern.ppm"), std::ios::binary);
    f << "P6\n32 32\n255\n";
    for (int r = 0; r < 32; ++r)
      for (int c = 0; c < 32; ++c) {
        // These are the layers' colours in red, green, blue order: 0xE06020 becomes 20 60 E0. The
        // core is tested first because it is the upper layer.
        const char* rgb = Bit(core, r, c) ? "\x20\x60\xE0" : Bit(disc, r, c) ? "\xC0\x30\x10" : "\xFF\xFF\xFF";
        f.write(rgb, 3);
      }
  }
  auto rec = MultiMark({{0x1030C0, disc}, {0xE06020, core}}, 8000, 0, 0);
  for (float scale : {0.5f, 3.0f, 4.0f}) {
    const int W = 160, H = 160;
    Canvas canvas(W, H);
    canvas.Clear(0xFFFFFFFFu);
    Shape point{{{40, 40}}};
    CallSign(MainFunc, 143, &canvas.metric, point.Data(), rec.data(), rec.size(), scale);
    SavePpm(canvas, dir.file("ours.ppm"));
    // One cell is C pixels; the grid's pixel yy samples the cell position
    // yy / C with a blank cell before the pattern, while the resize's pixel
    // i samples (i + 0.5) / C: its picture lies C + 0.5 pixels after the
    // grid's origin X - int(1.5 C), rounded.
    const double C = scale * 8000 * HorPixelInMeter / 1e6 / 32;
    const int side = int(std::lround(32 * C));
    // With C = 3 the resized picture is 96 pixels wide and starts at 40 - 4 + 4 = 40. The
    // exclamation mark in the command forces that exact size.
    const int at = 40 - int(1.5 * C) + int(std::lround(C + 0.5));
    ASSERT_EQ(Shell("convert -size " + std::to_string(W) + "x" + std::to_string(H) + " xc:white \\( " +
                  dir.file("pattern.ppm") + " -filter Triangle -resize " + std::to_string(side) + "x" +
                  std::to_string(side) + "! \\) -geometry " + Geometry(at, at) + " -composite -depth 8 " +
                  dir.file("theirs.ppm")),
              0);
    // The two filters round and place their samples differently, so closeness is asked for rather
    // than equality.
    EXPECT_GE(Psnr(dir.file("ours.ppm"), dir.file("theirs.ppm")), 30.0) << scale;
  }
}

// ---- Strokes ---------------------------------------------------------------

TEST(MarkStrokes, TracedChains) {
  // The counts follow from the walk. The bar's five cells are passed out and back, 5 + 4 = 9
  // points; the ring's eight cells are closed on the first, again 9. The full pattern gives its
  // 1,024 cells and one repeated point for each of 16 chains, 1,040.
  struct Case {
    const char* name;
    Pattern pattern;
    int chains, points;
  };
  Pattern one = Empty(), bar = Empty(), ring = Empty(), full(128, 0xFF);
  Set(one, 4, 7);
  for (int c = 3; c < 8; ++c) Set(bar, 10, c);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (r != 1 || c != 1) Set(ring, r + 5, c + 6);
  Case cases[] = {{"one", one, 1, 1}, {"bar", bar, 1, 9}, {"ring", ring, 1, 9}, {"full", full, 16, 1040}};
  for (Case& c : cases) {
    StrokeBuffer s;
    BuildVectorMark(&s.Data, c.pattern.data());
    EXPECT_EQ(s.Data.Count, c.chains) << c.name;
    int total = 0;
    for (int i = 0; i < s.Data.Count; ++i) total += s.Counts[i];
    EXPECT_EQ(total, c.points) << c.name;
  }
  StrokeBuffer s;
  BuildVectorMark(&s.Data, bar.data());
  const int xs[9] = {3, 4, 5, 6, 7, 6, 5, 4, 3};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(s.Points[i].X, xs[i]);
    EXPECT_EQ(s.Points[i].Y, 10);
  }
  // The same buffer is used again without clearing, so the new strokes must replace the bar's from
  // the start.
  BuildVectorMark(&s.Data, ring.data());
  EXPECT_EQ(s.Points[0].X, 6);
  EXPECT_EQ(s.Points[0].Y, 5);
  EXPECT_EQ(s.Points[8].X, 6);  // closed on its first cell
  EXPECT_EQ(s.Points[8].Y, 5);
  // The contour of the full pattern: its 124 border cells.
  auto full1 = MultiMark({{0, full}});
  BuildVectorContour(&s.Data, reinterpret_cast<const IMGMULTIMARK*>(full1.data()));
  std::set<std::pair<int, int>> cells;
  // Points of successive chains lie one after another, with the lengths in Counts, so at runs on
  // across chains and is not reset. The set drops the repeated closing points: 4 * 32 - 4 = 124
  // border cells remain.
  int at = 0;
  for (int i = 0; i < s.Data.Count; ++i)
    for (int k = 0; k < s.Counts[i]; ++k, ++at) cells.insert({s.Points[at].X, s.Points[at].Y});
  EXPECT_EQ(cells.size(), 124u);
  // A comb walks down every tooth and back (1024 points in one chain);
  // random patterns stay within the buffer's 256 chains and 1056 points.
  Pattern comb = Empty();
  for (int c = 0; c < 32; ++c) Set(comb, 0, c);
  for (int c = 0; c < 32; c += 2)
    for (int r = 1; r < 32; ++r) Set(comb, r, c);
  // The top row adds 32 points, and the 16 teeth of 31 cells are walked down and up: 16 * 62 =
  // 992. Together they make the 1,024 expected.
  BuildVectorMark(&s.Data, comb.data());
  int combPoints = 0;
  for (int i = 0; i < s.Data.Count; ++i) combPoints += s.Counts[i];
  EXPECT_EQ(combPoints, 1024);
  EXPECT_EQ(s.Data.Count, 1);
  // Seeds instead of fresh randomness make a failing pattern repeatable. The limits are those of
  // the buffer that the tracer fills.
  for (unsigned seed = 1; seed <= 100; ++seed) {
    std::vector<unsigned char> bytes = test::RandomBytes(128, seed);
    BuildVectorMark(&s.Data, bytes.data());
    int sum = 0;
    for (int i = 0; i < s.Data.Count; ++i) sum += s.Counts[i];
    ASSERT_LE(s.Data.Count, kStrokeChains);
    ASSERT_LE(sum, kStrokePoints);
  }
  // Scaling: each cell's point on the top-left corner of its place.
  BuildVectorMark(&s.Data, bar.data());
  // The second point is cell (4, 10): 100 + 4 * 2.5 = 110 across and 7 + 10 * 2.5 = 32 down.
  ScaleVectorMark(s.Points, &s.Data, 2.5, 100.0, 7.0);
  EXPECT_EQ(s.Points[1].X, 110);
  EXPECT_EQ(s.Points[1].Y, 32);
}

// Walks the metafile's records, which start with a type and a length in bytes. Type 4 is a
// polyline; its point count comes after these 8 bytes and the 16 of the bounding rectangle, at
// offset 24. A zero length ends the walk, which would otherwise stay in place for good.
std::vector<uint32_t> PolylineCounts(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto u32 = [&](size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24; };
  std::vector<uint32_t> counts;
  for (size_t at = 0; at + 8 <= b.size(); at += u32(at + 4)) {
    if (u32(at) == 4) counts.push_back(u32(at + 24));
    if (u32(at + 4) == 0) break;
  }
  return counts;
}

TEST(MarksOnDevices, PlotterRecordsTheOutlineStrokes) {
  ScratchDir dir("plotter");
  const std::string path = dir.file("plot.emf");
  Pattern a = Disc(120), b = Empty();
  for (int c = 0; c < 10; ++c) Set(b, 30, c);
  auto rec = MultiMark({{0x0000FF, a}, {0x00FF00, b}});
  StrokeBuffer want;
  // The expected strokes come from the tracer itself, which TracedChains checks separately; this
  // test is about their way to the device, one polyline per chain in the same order.
  BuildVectorContour(&want.Data, reinterpret_cast<const IMGMULTIMARK*>(rec.data()));
  HDC mf = CreateMetafileDC(path, 400, 400, 96);
  {
    TPaintMetric m;
    m.SetHDCMap(mf, 0, 0);
    m.SetTechnology(kDtPlotter);
    Shape point{{{100, 100}}};
    EXPECT_EQ(m.GetObjectColor(), 0xFFFFFFFFu);
    CallSign(FillFunc, 143, &m, point.Data(), rec.data(), rec.size(), 1.0f);
    // The metric gives the context back and goes out of scope before the metafile is closed and
    // read.
    m.RestoreHDCMap();
  }
  ASSERT_TRUE(CloseMetafileDC(mf));
  std::vector<uint32_t> counts = PolylineCounts(path);
  // This one is fatal because the loop below indexes counts by the expected number of chains.
  ASSERT_EQ(counts.size(), size_t(want.Data.Count));
  for (int i = 0; i < want.Data.Count; ++i) EXPECT_EQ(counts[i], uint32_t(want.Counts[i])) << i;
}

TEST(MarksOnDevices, PrinterPrintsTheResampledMarkAndLeavesTransparentCells) {
  const int W = 300, H = 300;
  HDC dc = CreatePrinterDC(W, H, 300);
  ASSERT_NE(dc, 0);
  const uint32_t grey = 0x808080;
  HBRUSH brush = CreateSolidBrush(grey);
  RECT all{0, 0, W, H};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  Pattern ringP = Disc(200), hole = Disc(50), ring = Empty();
  // Cutting the smaller disc out leaves a band between about 7.1 and 14.1 cells from the centre,
  // so there is empty page to check inside the mark as well as around it.
  for (int r = 0; r < 32; ++r)
    for (int c = 0; c < 32; ++c)
      if (Bit(ringP, r, c) && !Bit(hole, r, c)) Set(ring, r, c);
  auto rec = MultiMark({{0x0000FF, ring}}, 8000, 0, 0);
  TPaintMetric m;
  m.SetHDCMap(dc, 0, 0);
  Shape point{{{50, 50}}};
  CallSign(FillFunc, 143, &m, point.Data(), rec.data(), rec.size(), 1.0f);
  m.RestoreHDCMap();
  // Cell of 8000 micrometres / 32 at 300 dpi: 2.95 pixels.
  const double C = 8000 / 32.0 * 300 / 25400;
  const int X0 = 50 - int(1.5 * C);
  int red = 0, untouched = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const COLORREF v = GetPixel(dc, x, y);
      // One cell is taken off for the blank border. Here X0 is 50 - int(4.43) = 46, and it serves
      // for rows too, as the base point has equal coordinates.
      const double col = (x - X0) / C - 1, row = (y - X0) / C - 1;  // pattern cell of the pixel
      // This test must come before the pattern is read: int(-0.5) is 0, so a pixel just outside
      // would pass for cell 0, and one further out would index beyond the 128 bytes.
      const bool inside = col >= 0 && row >= 0 && col < 32 && row < 32;
      const bool set = inside && Bit(ring, int(row), int(col));
      const bool clear = !inside || (!Bit(ring, int(row), int(col)));
      if (v == 0x0000FF) ++red;
      // The band's middle lies about 11 cells from the centre. Pixels nearer than 5 or farther
      // than 17 are clear of it by a margin that absorbs the interpolation at its edges.
      if (clear && std::fabs(std::hypot(row - 15.5, col - 15.5) - 11) > 6) {
        // Far from any set cell: the page is as it was.
        EXPECT_EQ(v, grey) << x << "," << y;
        ++untouched;
      }
      // A set cell prints the layer's colour, or nothing where the
      // triangle finds no neighbour that counts.
      if (set) {
        EXPECT_TRUE(v == 0x0000FF || v == grey) << x << "," << y;
      }
    }
  // The loop's checks would hold on a blank page too, so the counts demand real drawing. The band
  // covers about 471 cells of 8.7 pixels, or some 4,100 pixels.
  EXPECT_GT(red, 1000);
  EXPECT_GT(untouched, 1000);
  DeleteDC(dc);
}

// ---- Records that cannot be trusted -----------------------------------------

TEST(MarkRecords, BadRecordsDrawNothingAndReadNothingBeyondThem) {
  // The head of a good one-layer record is overwritten with the case's numbers, and the result is
  // drawn through both tables. The first case is the control: it proves that the place and the
  // pattern do draw when the record is sound.
  const Pattern full(128, 0xFF);
  struct Case {
    const char* name;
    int32_t length, count, size, posV, posH;
    size_t stored;  // bytes handed to the call
    float scale;
    bool draws;
  } cases[] = {
      {"good", 152, 1, 8000, 750, 750, 152, 1.0f, true},
      {"count beyond length", 152, 5, 8000, 750, 750, 152, 1.0f, true},  // one layer drawn
      {"length beyond record", 284, 2, 8000, 750, 750, 152, 1.0f, false},
      {"negative count", 152, -3, 8000, 750, 750, 152, 1.0f, false},
      {"length below head", 12, 1, 8000, 750, 750, 152, 1.0f, false},
      {"size 0 resampled", 152, 1, 0, 750, 750, 152, 3.0f, false},
      {"size huge resampled", 152, 1, 2000000000, 750, 750, 152, 3.0f, true},
      {"offset beyond 255 pixels", 152, 1, 8000, 64000, 750, 152, 1.0f, false},
      {"negative offset", 152, 1, 8000, -500, 750, 152, 1.0f, false},
      {"huge offset resampled", 152, 1, 8000, 2000000000, -2000000000, 152, 3.0f, false},
  };
  for (const Case& c : cases) {
    // The record at the very end of its allocation, so a read beyond it
    // trips the address sanitizer.
    std::vector<char> rec = MultiMark({{0x0000FF, full}});
    IMGMULTIMARK head{c.length, c.count, c.size, c.posV, c.posH};
    std::memcpy(rec.data(), &head, sizeof head);
    std::vector<char> exact(rec.begin(), rec.begin() + c.stored);
    for (const SignTable* t : {&MainFunc, &FillFunc}) {
      Canvas canvas(64, 64);
      canvas.Clear(0);
      if (t == &FillFunc) {
        // The device path draws through a context onto the canvas's own bitmap, so the same pixel
        // count judges both tables.
        canvas.metric.SetHDCMap(canvas.metric.Dib().DrawDC(), 0, 0);
        canvas.metric.SetVisualType(6);
      }
      Shape point{{{20, 20}}};
      CallSign(*t, 143, &canvas.metric, point.Data(), exact.data(), exact.size(), c.scale);
      EXPECT_EQ(canvas.Count(0) < 64u * 64u, c.draws) << c.name << (t == &MainFunc ? " screen" : " device");
    }
    // The glass form reads the same record after its 12 bytes.
    std::vector<char> glass(sizeof(IMGMARKGLASS) + exact.size());
    IMGMARKGLASS g{0, 0, 50};
    std::memcpy(glass.data(), &g, sizeof g);
    std::memcpy(glass.data() + sizeof g, exact.data(), exact.size());
    Canvas canvas(64, 64);
    canvas.Clear(0);
    Shape point{{{20, 20}}};
    CallSign(MainFunc, 170, &canvas.metric, point.Data(), glass.data(), glass.size(), 1.0f);
    // At other scales the glass call is still made, for the sake of its reads, but its drawing is
    // not judged.
    if (c.scale == 1.0f) {
      EXPECT_EQ(canvas.Count(0) < 64u * 64u, c.draws) << c.name << " glass";
    }
  }
}

TEST(MarkRecords, GlassAndTransparentMapsMixTheLayerColour) {
  const Pattern full(128, 0xFF);
  auto rec = MultiMark({{0x0000FF, full}});
  Canvas canvas(64, 64);
  // Black with full alpha, so the check below can tell that mixing leaves alpha as it was. Half of
  // 255 truncates to 127, or 7F. The pattern covers pixels 7 to 38 both ways, so (40, 40) lies
  // just outside.
  canvas.Clear(0xFF000000u);
  canvas.metric.SetTransparent(50);
  Shape point{{{10, 10}}};
  CallSign(MainFunc, 143, &canvas.metric, point.Data(), rec.data(), rec.size(), 1.0f);
  EXPECT_EQ(canvas.At(10, 10), 0xFF7F0000u);  // half the red layer over black, alpha kept
  EXPECT_EQ(canvas.At(40, 40), 0xFF000000u);
  // The resampled path ignores the map's transparency.
  Canvas big(200, 200);
  big.Clear(0);
  big.metric.SetTransparent(50);
  Shape centre{{{100, 100}}};
  CallSign(MainFunc, 143, &big.metric, centre.Data(), rec.data(), rec.size(), 3.0f);
  EXPECT_EQ(big.At(100, 100) & 0xFFFFFF, 0xFF0000u);
  // 170: the record's own glass.
  std::vector<char> glass(sizeof(IMGMARKGLASS) + rec.size());
  IMGMARKGLASS g{0, 0, 25};
  std::memcpy(glass.data(), &g, sizeof g);
  std::memcpy(glass.data() + sizeof g, rec.data(), rec.size());
  Canvas c2(64, 64);
  c2.Clear(0);
  CallSign(MainFunc, 170, &c2.metric, point.Data(), glass.data(), glass.size(), 1.0f);
  // A quarter of 255 truncates to 63, or 3F, and the zero alpha of the cleared canvas stays zero.
  EXPECT_EQ(c2.At(10, 10), 0x3F0000u);
  // A pattern whose bits are all clear changes nothing in any path.
  auto blank = MultiMark({{0x0000FF, Empty()}});
  // The scales take the plain, the doubled and the resampled drawing in turn. The whole canvas is
  // counted, so a background pixel rewritten with another value would show, even in its alpha.
  for (float scale : {1.0f, 2.0f, 0.5f, 3.0f}) {
    Canvas c3(64, 64);
    c3.Clear(0x123456);
    CallSign(MainFunc, 143, &c3.metric, point.Data(), blank.data(), blank.size(), scale);
    EXPECT_EQ(c3.Count(0x123456), 64u * 64u) << scale;
  }
}

}  // namespace
}  // namespace kst
