// Height and quality matrices painted by their document: the picture of a
// height matrix at 1:1 and 2:1 against GDAL's colour relief of the same
// values with a step table made from our palette (ImageMagick counts the
// differing pixels), the same bytes from one and five stripes, the stripe
// partition, the shading bytes against GDAL's hillshade, the colour index
// of heights and quality classes, one-byte elements read without sign, the
// border mask, targets too small or empty, quality colours switched off
// and values beyond the range drawn by the view-out switches; layer
// matrices by the bands of the document's range and stopped by the host
// after a block; surface models filled by height against GDAL's linear
// grid of their vertices, and drawn as skeletons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "document/doc_fixture.h"
#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "document/kst_mtrshow.h"
#include "document/kst_paintview.h"
#include "foundation/kst_processors.h"
#include "kstmap/pictures.h"
#include "kstmap/view.h"
#include "matrix/kst_mtl.h"
#include "matrix/kst_mtr.h"
#include "matrix/kst_tin.h"
#include "objects/kst_dataedit.h"
#include "platform/kst_gdi.h"
#include "platform/kst_time.h"
#include "raster/kst_rmfchain.h"
#include "render/kst_layer_paint.h"
#include "render/kst_paint_control.h"

namespace kst::test {
namespace {

constexpr double kNorth = 5000, kWest = 7000;  // south-west corner of every matrix

using Values = std::function<double(int row, int column)>;

bool Shell(const std::string& command) { return std::system((command + " > /dev/null 2>&1").c_str()) == 0; }

// The output of a command (standard error included).
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* p = popen((command + " 2>&1").c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
  }
  return out;
}

// A smooth relief of integer heights 100..1124 (metres) with both ends
// reached.
double Relief(int r, int c) {
  const double v = 612 + 400 * std::sin(r / 37.0) * std::cos(c / 53.0) + 112 * std::sin((r + 2 * c) / 19.0);
  return std::clamp(std::round(v), 100.0, 1124.0);
}

class MtrShow : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    processors_ = SetProcessorNumber(1);
    inside_ = UseInsideThread(1);
  }
  void TearDown() override {
    for (HMAP h : handles_) mapCloseData(h);
    SetProcessorNumber(processors_);
    UseInsideThread(inside_);
    DocumentTest::TearDown();
  }
  // A matrix of columns x rows elements of `size` metres from the values
  // (stored units), its extremes given.
  std::string Matrix(const std::string& name, int columns, int rows, double size, int bytes, int unit,
                     const Values& values, double minimum, double maximum) {
    const std::string path = dir_.file(name);
    BUILDMTW b{};
    b.RecordLength = sizeof b;
    b.SkipSpaceCheck = 1;
    b.LocationX = kNorth;
    b.LocationY = kWest;
    b.WidthMeters = columns * size;
    b.HeightMeters = rows * size;
    b.MeterInElement = size;
    b.ElementBytes = uint32_t(bytes);
    b.HeightUnit = uint32_t(unit);
    b.Scale = 10000;
    TMtr m;
    EXPECT_EQ(m.Create(U(path).c_str(), &b, nullptr), 1);
    for (int br = 0; br < m.BlockStringCount(); ++br)
      for (int bc = 0; bc < m.BlockColumnCount(); ++bc) {
        const int w = m.CurrentBlockWidth(bc), h = m.CurrentBlockHeight(br);
        std::vector<char> block(size_t(w) * h * size_t(bytes));
        for (int r = 0; r < h; ++r)
          for (int c = 0; c < w; ++c) {
            const double v = values(br * m.BlockHeight() + r, bc * m.BlockWidth() + c);
            char* e = block.data() + (size_t(r) * w + c) * size_t(bytes);
            if (bytes == 1) {
              *reinterpret_cast<uint8_t*>(e) = uint8_t(int(v));
            } else if (bytes == 2) {
              const int16_t s = int16_t(v);
              std::memcpy(e, &s, 2);
            } else if (bytes == 4) {
              const int32_t s = int32_t(v);
              std::memcpy(e, &s, 4);
            } else {
              std::memcpy(e, &v, 8);
            }
          }
        EXPECT_GT(m.TRmf::WriteBlock(br, bc, block.data(), int(block.size())), 0);
      }
    m.Minimum(minimum);
    m.Maximum(maximum);
    m.Close();
    return path;
  }
  HMAP Open(const std::string& path) {
    const HMAP h = mapOpenDataUn(U(path).c_str(), 0);
    if (h) handles_.push_back(h);
    return h;
  }
  // Elements [row, row + rows) x [column, column + columns) of a matrix of
  // `height` rows painted at `pixels` pixels per element; the picture top
  // row first, and the shadow bytes when shadow is set.
  std::vector<uint32_t> Paint(HMAP doc, int height, int row, int column, int rows, int columns, int pixels,
                              int shadow = 0, std::vector<uint8_t>* shades = nullptr, double size = 1) {
    const int w = columns * pixels, h = rows * pixels;
    std::vector<uint32_t> picture(size_t(w) * h, 0xFF00FF);
    XIMAGEDESC image{reinterpret_cast<char*>(picture.data()), w, h, 32, 4, w * 4, 0};
    DFRAME frame{kNorth + (height - row - rows) * size, kWest + column * size, kNorth + (height - row) * size,
                 kWest + (column + columns) * size};
    const HPAINT handle = mapCreatePaintControl(doc);
    TPaintControl* paint = FindPaintControl(handle);
    EXPECT_NE(paint, nullptr);
    if (paint) paint->SetMtrShadow(shadow);
    EXPECT_EQ(mapPaintByFrameToXImagePro(doc, &image, 0, &frame, w, h, 0, 0, handle), 1);
    if (shades && paint && paint->Dib().Shadow()) {
      const int stride = paint->Dib().RowWidth() / 4;
      shades->assign(size_t(w) * h, 0);
      for (int r = 0; r < h; ++r)
        std::memcpy(shades->data() + size_t(r) * w, paint->Dib().Shadow() + ptrdiff_t(r) * stride, size_t(w));
    }
    mapFreePaintControl(handle);
    return picture;
  }
  // The values in metres as an ASCII grid GDAL reads (x our Y, y our X).
  void AsciiGrid(const std::string& path, int columns, int rows, double size, double metresPerUnit,
                 const Values& values) {
    std::ofstream f(path);
    f << "ncols " << columns << "\nnrows " << rows << "\nxllcorner " << kWest << "\nyllcorner " << kNorth
      << "\ncellsize " << size << "\nNODATA_value -111111\n";
    char number[64];
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        std::snprintf(number, sizeof number, "%.12g ", values(r, c) * metresPerUnit);
        f << number;
      }
      f << "\n";
    }
  }
  int processors_ = 0, inside_ = 0;
  std::vector<HMAP> handles_;
};

TEST_F(MtrShow, ColoursAgreeWithGdalColorRelief) {
  KST_NEED(Shell("command -v gdaldem") && Shell("command -v gdal_translate"), "gdal-bin (gdaldem, gdal_translate)");
  KST_NEED(Shell("command -v compare"), "imagemagick (compare)");
  constexpr int kColumns = 600, kRows = 520;
  const HMAP doc = Open(Matrix("relief.mtw", kColumns, kRows, 1, 4, 0, Relief, 100, 1124));
  ASSERT_NE(doc, 0);
  const std::string grid = dir_.file("relief.asc");
  AsciiGrid(grid, kColumns, kRows, 1, 1, Relief);

  // The step table of our palette: colour k over [100 + 32k, 100 + 32(k + 1)).
  TPaintControl palette;
  const TMtrPalette& relief = palette.GetMtrPalette();
  const int count = relief.Count();
  ASSERT_EQ(count, 32);
  {
    std::ofstream table(dir_.file("steps.txt"));
    table.precision(17);
    for (int k = 0; k < count; ++k) {
      const COLORREF c = relief.Colors().GetColor(k);
      const int red = c & 0xFF, green = (c >> 8) & 0xFF, blue = (c >> 16) & 0xFF;
      const double from = 100 + 32.0 * k, to = 100 + 32.0 * (k + 1) - 1e-9;
      table << from << " " << red << " " << green << " " << blue << "\n";
      table << to << " " << red << " " << green << " " << blue << "\n";
    }
  }
  const int row = 70, column = 90, rows = 300, columns = 380;
  for (int pixels : {1, 2}) {
    SCOPED_TRACE(pixels);
    const std::vector<uint32_t> ours = Paint(doc, kRows, row, column, rows, columns, pixels);
    const std::string mine = dir_.file("ours" + std::to_string(pixels) + ".png");
    ASSERT_TRUE(SavePng(mine, reinterpret_cast<const uint8_t*>(ours.data()), columns * pixels, rows * pixels,
                        ptrdiff_t(columns) * pixels * 4, false));
    const std::string window = dir_.file("window.tif"), coloured = dir_.file("coloured.png");
    ASSERT_TRUE(Shell("gdal_translate -of GTiff -srcwin " + std::to_string(column) + " " + std::to_string(row) + " " +
                      std::to_string(columns) + " " + std::to_string(rows) + " " + grid + " " + window));
    ASSERT_TRUE(Shell("gdaldem color-relief -of PNG " + window + " " + dir_.file("steps.txt") + " " + coloured));
    std::string judged = coloured;
    if (pixels == 2) {
      judged = dir_.file("coloured2.png");
      ASSERT_TRUE(Shell("gdal_translate -of PNG -r near -outsize 200% 200% " + coloured + " " + judged));
    }
    const std::string differing = Output("compare -metric AE " + mine + " " + judged + " null:");
    EXPECT_EQ(std::atof(differing.c_str()), 0.0) << differing;
    EXPECT_FALSE(differing.empty());
  }
}

TEST_F(MtrShow, OneAndFiveStripesGiveTheSameBytes) {
  constexpr int kColumns = 1400, kRows = 1100;
  auto hills = [](int r, int c) { return 5000 + 3000 * std::sin(r / 90.0) * std::cos(c / 70.0); };
  const HMAP doc = Open(Matrix("stripes.mtw", kColumns, kRows, 1, 2, 1, hills, 2000, 8000));
  ASSERT_NE(doc, 0);
  struct View {
    int row, column, rows, columns, pixels;
  };
  for (const View& v : {View{0, 0, 1100, 1400, 1}, View{37, 300, 600, 1000, 1}, View{100, 33, 300, 260, 2}}) {
    std::vector<uint8_t> oneShades, fiveShades;
    SetProcessorNumber(1);
    const std::vector<uint32_t> one = Paint(doc, kRows, v.row, v.column, v.rows, v.columns, v.pixels, 3, &oneShades);
    SetProcessorNumber(5);
    const std::vector<uint32_t> five = Paint(doc, kRows, v.row, v.column, v.rows, v.columns, v.pixels, 3, &fiveShades);
    // With worker threads switched off the five processors draw one stripe.
    UseInsideThread(0);
    std::vector<uint8_t> insideShades;
    const std::vector<uint32_t> inside = Paint(doc, kRows, v.row, v.column, v.rows, v.columns, v.pixels, 3, &insideShades);
    UseInsideThread(1);
    EXPECT_EQ(one, five) << v.row << " " << v.column;
    EXPECT_EQ(oneShades, fiveShades);
    EXPECT_EQ(one, inside);
    EXPECT_EQ(oneShades, insideShades);
    EXPECT_FALSE(oneShades.empty());
    // Something was drawn everywhere: the background shows nowhere.
    EXPECT_EQ(std::count(one.begin(), one.end(), 0xFF00FFu), 0);
  }
}

TEST(MtrStripes, PartitionOfTheVisibleBlocks) {
  struct Row {
    int processors, rows, columns;
    std::vector<int> shares;  // blocks of each stripe along the longer side
  };
  const Row rows[] = {
      {5, 1, 9, {2, 3, 2, 2}},   // 9 / 2 stripes with share 2.25
      {8, 2, 2, {2}},            // fewer than 5 blocks: one stripe
      {1, 10, 10, {10}},         // one processor
      {8, 3, 10, {2, 2, 2, 2, 2}},  // at most five stripes
      {3, 7, 4, {2, 3, 2}},      // rows divided (share 7 / 3)
      {5, 1, 4, {4}},
  };
  for (const Row& r : rows) {
    const int n = MtrStripeCount(r.processors, r.rows, r.columns);
    const int longer = std::max(r.rows, r.columns);
    const std::vector<std::pair<int, int>> ranges = RstStripeRanges(10, 10 + longer - 1, n);
    std::vector<int> shares;
    int next = 10;
    for (const auto& range : ranges) {
      EXPECT_EQ(range.first, next);
      shares.push_back(range.second - range.first + 1);
      next = range.second + 1;
    }
    EXPECT_EQ(next, 10 + longer);
    EXPECT_EQ(shares, r.shares) << r.processors << " " << r.rows << " x " << r.columns;
  }
}

// Spearman's rank correlation of two samples.
double Spearman(const std::vector<double>& a, const std::vector<double>& b) {
  auto ranks = [](const std::vector<double>& v) {
    std::vector<size_t> order(v.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](size_t i, size_t j) { return v[i] < v[j]; });
    std::vector<double> rank(v.size());
    for (size_t i = 0; i < order.size();) {
      size_t j = i;
      while (j + 1 < order.size() && v[order[j + 1]] == v[order[i]]) ++j;
      for (size_t k = i; k <= j; ++k) rank[order[k]] = (i + j) / 2.0;
      i = j + 1;
    }
    return rank;
  };
  const std::vector<double> x = ranks(a), y = ranks(b);
  const double mx = std::accumulate(x.begin(), x.end(), 0.0) / x.size();
  const double my = std::accumulate(y.begin(), y.end(), 0.0) / y.size();
  double sxy = 0, sxx = 0, syy = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    sxy += (x[i] - mx) * (y[i] - my);
    sxx += (x[i] - mx) * (x[i] - mx);
    syy += (y[i] - my) * (y[i] - my);
  }
  return sxy / std::sqrt(sxx * syy);
}

TEST_F(MtrShow, ShadingFollowsGdalHillshade) {
  KST_NEED(Shell("command -v gdaldem") && Shell("command -v gdal_translate"), "gdal-bin (gdaldem, gdal_translate)");
  constexpr int kSide = 400;
  // Gentle hills in decimetres on 10 m elements.
  auto hills = [](int r, int c) {
    const double a = std::exp(-((r - 120.0) * (r - 120.0) + (c - 150.0) * (c - 150.0)) / 3000.0);
    const double b = std::exp(-((r - 280.0) * (r - 280.0) + (c - 260.0) * (c - 260.0)) / 5000.0);
    return std::round(1000 + 500 * a + 350 * b);
  };
  const HMAP doc = Open(Matrix("hills.mtw", kSide, kSide, 10, 4, 1, hills, 1000, 1850));
  ASSERT_NE(doc, 0);
  std::vector<uint8_t> shades;
  Paint(doc, kSide, 0, 0, kSide, kSide, 1, 1, &shades, 10);
  ASSERT_EQ(shades.size(), size_t(kSide) * kSide);
  const std::string grid = dir_.file("hills.asc"), shaded = dir_.file("hills_shade.tif"), raw = dir_.file("hills.raw");
  AsciiGrid(grid, kSide, kSide, 10, 0.1, hills);
  ASSERT_TRUE(Shell("gdaldem hillshade -az 315 -alt 45 -compute_edges " + grid + " " + shaded));
  ASSERT_TRUE(Shell("gdal_translate -of ENVI -ot Byte " + shaded + " " + raw));
  std::ifstream in(raw, std::ios::binary);
  std::vector<uint8_t> gdal((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(gdal.size(), shades.size());
  std::vector<double> a, b;
  for (int r = 2; r < kSide - 2; ++r)
    for (int c = 2; c < kSide - 2; ++c) {
      a.push_back(shades[size_t(r) * kSide + c]);
      b.push_back(gdal[size_t(r) * kSide + c]);
    }
  const double rho = Spearman(a, b);
  EXPECT_GE(rho, 0.9);
}

TEST(MtrColorIndex, HeightsAndQualityClasses) {
  MTRSHOWVIEW v;
  v.Count = 32;
  v.PseudoCode = -32767;
  v.lo = 100, v.hi = 1124;
  v.factor = 32 / 1024.0;
  v.t = 1124 * 0.9999999999, v.o = 100 * 1.0000000001;
  struct Row {
    int clamp;
    double value;
    int index;
  };
  for (const Row& r : {Row{0, 100, 0}, Row{0, 131.9, 0}, Row{0, 132, 1}, Row{0, 1124, 31}, Row{0, 1125, -1},
                       Row{0, 99, -1}, Row{0, -32767, -1}, Row{1, 5000, 31}, Row{1, -20, 0}, Row{1, -32767, -1}}) {
    v.Clamp = r.clamp;
    EXPECT_EQ(MtrColorIndex(v, r.value), r.index) << r.clamp << " " << r.value;
  }
  // A quality matrix of three classes up to 10, 20 and 30.
  MTRSHOWVIEW q;
  q.Quality = 1;
  q.Classes = 1;
  q.Count = 3;
  q.PseudoCode = -32767;
  q.Minimum = 0, q.Maximum = 30, q.UnitPerMeter = 1;
  q.Limits[0] = 10, q.Limits[1] = 20, q.Limits[2] = 30;
  for (const Row& r : {Row{0, 5, 0}, Row{0, 15, 1}, Row{0, 25, 2}, Row{0, 35, -1}, Row{1, 35, 2}, Row{0, -32767, -1}}) {
    q.Above = r.clamp;
    EXPECT_EQ(MtrColorIndex(q, r.value), r.index) << r.clamp << " " << r.value;
  }
}

TEST_F(MtrShow, QualityColoursSwitchedOffAndValuesBeyondTheRange) {
  // Four colours over 0..40 m; bands of eight columns: below the range,
  // one value of each colour, above the range.
  BUILDMTW b{};
  b.RecordLength = sizeof b;
  b.SkipSpaceCheck = 1;
  b.LocationX = kNorth;
  b.LocationY = kWest;
  b.WidthMeters = 48;
  b.HeightMeters = 16;
  b.MeterInElement = 1;
  b.ElementBytes = 4;
  b.HeightUnit = 0;
  b.Scale = 10000;
  const COLORREF colours[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0x808080};
  const HMAP doc = mapCreateMtqUn(U(dir_.file("bands.mtq")).c_str(), &b, nullptr, colours, 4);
  ASSERT_NE(doc, 0);
  handles_.push_back(doc);
  RMFCHAIN* item = Doc(doc)->GetMtqChain(1);
  ASSERT_NE(item, nullptr);
  TMtr* m = item->GetMtr();
  ASSERT_NE(m, nullptr);
  const int32_t band[6] = {-10, 5, 15, 25, 35, 50};
  for (int br = 0; br < m->BlockStringCount(); ++br)
    for (int bc = 0; bc < m->BlockColumnCount(); ++bc) {
      const int w = m->CurrentBlockWidth(bc), h = m->CurrentBlockHeight(br);
      std::vector<int32_t> block(size_t(w) * h);
      for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) block[size_t(r) * w + c] = band[(bc * m->BlockWidth() + c) / 8];
      ASSERT_GT(m->TRmf::WriteBlock(br, bc, reinterpret_cast<char*>(block.data()), int(block.size() * 4)), 0);
    }
  m->Minimum(0);
  m->Maximum(40);
  item->View = 1;
  for (int k = 0; k < 4; ++k) item->ColorView[k] = 1;
  item->ColorView[1] = 0;  // the second colour switched off

  // The picture's background: what a pixel no layer covers gets.
  const uint32_t background = [&] {
    std::vector<uint32_t> empty(4, 0xFF00FF);
    XIMAGEDESC image{reinterpret_cast<char*>(empty.data()), 2, 2, 32, 4, 8, 0};
    DFRAME outside{kNorth - 100, kWest - 100, kNorth - 98, kWest - 98};
    EXPECT_EQ(mapPaintByFrameToXImagePro(doc, &image, 0, &outside, 2, 2, 0, 0, 0), 1);
    return empty[0] & 0xFFFFFF;
  }();
  auto pixel = [](COLORREF c) { return (c & 0xFF00) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF); };
  struct Case {
    int above, below;
    // Expected colour index per band, -1 for the background.
    int index[6];
  };
  const Case cases[] = {
      {0, 0, {-1, 0, -1, 2, 3, -1}},
      {1, 0, {-1, 0, -1, 2, 3, 3}},
      {0, 1, {0, 0, -1, 2, 3, -1}},
      {1, 1, {0, 0, -1, 2, 3, 3}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "above " << k.above << ", below " << k.below);
    ASSERT_EQ(mapSetMtqViewOutRange(doc, 1, k.above, k.below), 1);
    const std::vector<uint32_t> picture = Paint(doc, 16, 0, 0, 16, 48, 2);
    // The middle of each band, away from where its edges are drawn.
    for (int y = 2; y < 30; y += 3)
      for (int x = 5; x < 96; x += x % 16 == 11 ? 10 : 1) {
        const int i = k.index[x / 16];
        const uint32_t want = i < 0 ? background : pixel(colours[i]);
        ASSERT_EQ(picture[size_t(y) * 96 + x] & 0xFFFFFF, want) << x << ", " << y;
      }
  }
}

TEST_F(MtrShow, OneByteElementsAreUnsigned) {
  // Left half 50, right half 200: the lowest and highest of the range.
  auto halves = [](int, int c) { return c < 64 ? 50.0 : 200.0; };
  const HMAP doc = Open(Matrix("bytes.mtw", 128, 64, 1, 1, 0, halves, 50, 200));
  ASSERT_NE(doc, 0);
  const std::vector<uint32_t> picture = Paint(doc, 64, 0, 0, 64, 128, 1);
  TPaintControl palette;
  const TMtrPalette& relief = palette.GetMtrPalette();
  auto pixel = [](COLORREF c) { return (c & 0xFF00) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF); };
  EXPECT_EQ(picture[size_t(10) * 128 + 20] & 0xFFFFFF, pixel(relief.Colors().GetColor(0)));
  EXPECT_EQ(picture[size_t(10) * 128 + 100] & 0xFFFFFF, pixel(relief.Colors().GetColor(relief.Count() - 1)));
}

}  // namespace
}  // namespace kst::test

namespace kst::test {
namespace {

// A surface model over a sheared lattice of vertices (its Delaunay
// triangulation is unique: every cell splits along its shorter diagonal),
// with a curved relief; the vertices also written as CSV for GDAL.
class TinShow : public DocumentTest {
 protected:
  static constexpr int kCells = 10;
  static constexpr double kStep = 20, kShear = 7;
  static double HeightAt(double x, double y) { return 100 + 30 * std::sin((x - kNorth) / 40) * std::cos((y - kWest) / 35); }
  DOUBLEPOINT Vertex(int i, int j) const { return DOUBLEPOINT{kNorth + j * kStep, kWest + i * kStep + j * kShear}; }
  std::u16string Model(const std::string& name, const std::string& csv) {
    const std::u16string path = U(dir_.file(name));
    TINBUILD b{};
    b.Length = 328;
    b.X1 = kNorth;
    b.Y1 = kWest;
    b.X2 = kNorth + kCells * kStep;
    b.Y2 = kWest + kCells * kStep + kCells * kShear;
    b.Register.Scale = 5000;
    TTin tin;
    EXPECT_EQ(tin.Create(path.c_str(), &b, nullptr, 0), 1);
    std::ofstream points(csv);
    points << "x,y,z\n";
    points.precision(17);
    double low = 1e9, high = -1e9;
    for (int j = 0; j <= kCells; ++j)
      for (int i = 0; i <= kCells; ++i) {
        const DOUBLEPOINT p = Vertex(i, j);
        TINVERTEX v{};
        v.X = p.X, v.Y = p.Y, v.H = HeightAt(p.X, p.Y);
        low = std::min(low, v.H), high = std::max(high, v.H);
        EXPECT_EQ(tin.PutVertex(&v, j * (kCells + 1) + i), 1);
        points << v.Y << "," << v.X << "," << v.H << "\n";
      }
    int n = 0;
    auto put = [&](int a, int b2, int c) {
      TINTRIANGLE t{};
      t.Vertex1 = a, t.Vertex2 = b2, t.Vertex3 = c;
      EXPECT_EQ(tin.PutTriangle(&t, n++), 1);
    };
    for (int j = 0; j < kCells; ++j)
      for (int i = 0; i < kCells; ++i) {
        const int v00 = j * (kCells + 1) + i, v10 = v00 + 1, v01 = v00 + kCells + 1, v11 = v01 + 1;
        put(v00, v10, v01);
        put(v10, v11, v01);
      }
    tin.H1(low);
    tin.H2(high);
    tin.Close();
    return path;
  }
};

TEST_F(TinShow, FilledModelAgreesWithGdalGridLinear) {
  KST_NEED(Shell("command -v gdal_grid") && Shell("command -v gdal_translate"), "gdal-bin (gdal_grid, gdal_translate)");
  const std::string csv = dir_.file("vertices.csv");
  const HMAP doc = mapOpenDataUn(Model("model.tin", csv).c_str(), 0);
  ASSERT_NE(doc, 0);
  TKestrum* d = Doc(doc);
  ASSERT_EQ(d->GetTinCount(), 1);
  ASSERT_EQ(d->SetTinView(1, 1), 1);
  // 270 x 200 m at 1 m a pixel from the south-west corner of the frame.
  constexpr int kW = 270, kH = 200;
  std::vector<uint32_t> picture(size_t(kW) * kH, 0xFF00FF);
  XIMAGEDESC image{reinterpret_cast<char*>(picture.data()), kW, kH, 32, 4, kW * 4, 0};
  DFRAME frame{kNorth, kWest, kNorth + kH, kWest + kW};
  const HPAINT handle = mapCreatePaintControl(doc);
  ASSERT_EQ(mapPaintByFrameToXImagePro(doc, &image, 0, &frame, kW, kH, 0, 0, handle), 1);
  mapFreePaintControl(handle);
  // GDAL at the pixels' top-left corners, which our fill samples.
  {
    std::ofstream vrt(dir_.file("vertices.vrt"));
    vrt << "<OGRVRTDataSource><OGRVRTLayer name=\"vertices\"><SrcDataSource>" << csv
        << "</SrcDataSource><GeometryType>wkbPoint</GeometryType>"
           "<GeometryField encoding=\"PointFromColumns\" x=\"x\" y=\"y\" z=\"z\"/></OGRVRTLayer></OGRVRTDataSource>";
  }
  const std::string grid = dir_.file("grid.tif"), raw = dir_.file("grid.raw");
  ASSERT_TRUE(Shell("gdal_grid -q -a linear:radius=0:nodata=-9999 -ot Float64 -txe " + std::to_string(kWest - 0.5) + " " +
                    std::to_string(kWest + kW - 0.5) + " -tye " + std::to_string(kNorth + kH + 0.5) + " " +
                    std::to_string(kNorth + 0.5) + " -outsize " + std::to_string(kW) + " " + std::to_string(kH) +
                    " -l vertices " + dir_.file("vertices.vrt") + " " + grid));
  ASSERT_TRUE(Shell("gdal_translate -q -of ENVI " + grid + " " + raw));
  std::ifstream in(raw, std::ios::binary);
  std::vector<double> heights(size_t(kW) * kH);
  in.read(reinterpret_cast<char*>(heights.data()), std::streamsize(heights.size() * 8));
  ASSERT_TRUE(in.good());
  // The document's range widened as the fill widens it.
  double lo = d->GetHeightMin(), hi = d->GetHeightMax();
  lo = lo > 0 ? lo * 0.9999999999 : lo * 1.0000000001;
  hi = hi > 0 ? hi * 1.0000000001 : hi * 0.9999999999;
  TPaintControl palette;
  const TMtrPalette& relief = palette.GetMtrPalette();
  const int n = relief.Count();
  const double k = n / (hi - lo);
  auto pixel = [](COLORREF c) { return (c & 0xFF00) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF); };
  int compared = 0, same = 0;
  for (int r = 1; r < kH - 1; ++r)
    for (int c = 1; c < kW - 1; ++c) {
      // Away from the model's edges: GDAL has the cell and its neighbours.
      bool inside = true;
      for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
          if (heights[size_t(r + dr) * kW + c + dc] == -9999) inside = false;
      if (!inside) continue;
      const double band = (heights[size_t(r) * kW + c] - lo) * k;
      if (std::fabs(band - std::round(band)) < 1e-6) continue;  // on a band boundary
      const int i = std::min(int(band), n - 1);
      ++compared;
      if ((picture[size_t(r) * kW + c] & 0xFFFFFF) == pixel(relief.Colors().GetColor(i))) ++same;
    }
  EXPECT_GT(compared, 20000);
  EXPECT_EQ(same, compared);
  mapCloseData(doc);
}

TEST_F(TinShow, SkeletonViewFillsNothingAndHiddenModelsStayUnpainted) {
  const HMAP doc = mapOpenDataUn(Model("skeleton.tin", dir_.file("s.csv")).c_str(), 0);
  ASSERT_NE(doc, 0);
  TKestrum* d = Doc(doc);
  constexpr int kW = 100, kH = 100;
  auto paint = [&] {
    std::vector<uint32_t> picture(size_t(kW) * kH, 0xFF00FF);
    XIMAGEDESC image{reinterpret_cast<char*>(picture.data()), kW, kH, 32, 4, kW * 4, 0};
    DFRAME frame{kNorth + 50, kWest + 60, kNorth + 150, kWest + 160};
    const HPAINT handle = mapCreatePaintControl(doc);
    EXPECT_EQ(mapPaintByFrameToXImagePro(doc, &image, 0, &frame, kW, kH, 0, 0, handle), 1);
    mapFreePaintControl(handle);
    return picture;
  };
  const std::vector<uint32_t> filled = paint();
  ASSERT_EQ(d->SetTinView(1, 0), 0);
  const std::vector<uint32_t> hidden = paint();
  ASSERT_EQ(d->SetTinView(1, 6), 6);
  const std::vector<uint32_t> skeleton = paint();
  // Filled: no background pixel left inside the model.
  EXPECT_EQ(std::count(filled.begin() + kW * 10, filled.end() - kW * 10, hidden[size_t(kW) * 50 + 50]), 0);
  // The skeleton leaves most of the picture as the hidden model does and
  // draws its edges over some of it.
  int differ = 0;
  for (size_t i = 0; i < skeleton.size(); ++i) differ += skeleton[i] != hidden[i];
  EXPECT_GT(differ, 200);
  EXPECT_LT(differ, int(skeleton.size()) / 2);
  mapCloseData(doc);
}

}  // namespace
}  // namespace kst::test

namespace kst::test {
namespace {

// A layer matrix of 192 x 128 one-metre elements in blocks of 64: each
// element a 4-byte height (metres, 100 + column) and one 2-byte layer.
class MtlShow : public MtrShow {
 protected:
  static constexpr int kColumns = 192, kRows = 128;
  // A document over a hidden height matrix of the same frame holding the
  // layer matrix, its height range set by the user.
  using Heights = std::function<int32_t(int column)>;
  HMAP Document(const std::string& base, int heightBytes = 4, const Heights& heights = nullptr) {
    const std::string layers = Matrix(base + ".mtl", heightBytes, heights);
    const HMAP doc = Open(MtrShow::Matrix(base + ".mtw", kColumns, kRows, 1, 4, 0, [](int, int) { return 150.0; }, 150, 150));
    if (!doc) return 0;
    EXPECT_EQ(Doc(doc)->SetMtrView(1, 0), 0);
    EXPECT_EQ(Doc(doc)->OpenMtl(U(layers).c_str(), 0), 1);
    Doc(doc)->SetUserHeightRange(100, 292, 0);
    return doc;
  }
  // Heights 100 + column unless given.
  std::string Matrix(const std::string& name, int heightBytes = 4, const Heights& heights = nullptr) {
    const std::string path = dir_.file(name);
    BUILDMTL b{};
    b.Length = 160;
    b.X1 = kNorth;
    b.Y1 = kWest;
    b.X2 = kNorth + kRows;
    b.Y2 = kWest + kColumns;
    b.ElementInPlane = 1;
    b.LayerCount = 1;
    b.HeightSizeBytes = uint32_t(heightBytes);
    b.LayerSizeBytes = 2;
    b.Scale = 10000;
    b.BlockSide = 64;
    TMtl m;
    EXPECT_EQ(m.Create(U(path).c_str(), &b, nullptr), 1);
    const int element = heightBytes + 2;
    for (int br = 0; br < m.BlockStringCount(); ++br)
      for (int bc = 0; bc < m.BlockColumnCount(); ++bc) {
        const int w = m.CurrentBlockWidth(bc), h = m.CurrentBlockHeight(br);
        std::vector<char> block(size_t(w) * h * size_t(element), 0);
        for (int r = 0; r < h; ++r)
          for (int c = 0; c < w; ++c) {
            const int32_t height = heights ? heights(bc * 64 + c) : 100 + bc * 64 + c;
            char* e = block.data() + (size_t(r) * w + c) * size_t(element);
            if (heightBytes == 4) {
              std::memcpy(e, &height, 4);
            } else {
              const int16_t s = int16_t(height);
              std::memcpy(e, &s, 2);
            }
          }
        EXPECT_GT(m.TRmf::WriteBlock(br, bc, block.data(), int(block.size())), 0);
      }
    m.Close();
    return path;
  }
  std::vector<uint32_t> Paint(HMAP doc, int shadow = 0, bool stop = false) {
    std::vector<uint32_t> picture(size_t(kColumns) * kRows, 0xFF00FF);
    XIMAGEDESC image{reinterpret_cast<char*>(picture.data()), kColumns, kRows, 32, 4, kColumns * 4, 0};
    DFRAME frame{kNorth, kWest, kNorth + kRows, kWest + kColumns};
    const HPAINT handle = mapCreatePaintControl(doc);
    TPaintControl* paint = FindPaintControl(handle);
    EXPECT_NE(paint, nullptr);
    if (paint) {
      paint->SetMtrShadow(shadow);
      if (stop) paint->SetBreakCallAndParmEx([](void*, int32_t) -> int32_t { return 1; }, nullptr);
    }
    mapPaintByFrameToXImagePro(doc, &image, 0, &frame, kColumns, kRows, 0, 0, handle);
    // A stopped painting copies nothing out: the paint context's own
    // picture is read instead.
    if (paint && paint->Dib().TopRow())
      for (int r = 0; r < kRows; ++r)
        std::memcpy(picture.data() + size_t(r) * kColumns, paint->Dib().TopRow() - ptrdiff_t(r) * paint->Dib().RowBytes(),
                    size_t(kColumns) * 4);
    mapFreePaintControl(handle);
    return picture;
  }
};

uint32_t PixelOf(COLORREF c) { return (c & 0xFF00) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF); }

TEST_F(MtlShow, HeightsTakeThePaletteBandsOfTheDocumentRange) {
  // The range 100..292 over 32 colours: bands of 6 metres.
  const HMAP doc = Document("bands");
  ASSERT_NE(doc, 0);
  const std::vector<uint32_t> picture = Paint(doc);
  TPaintControl palette;
  const TMtrPalette& relief = palette.GetMtrPalette();
  for (int c : {0, 5, 7, 64, 100, 191})
    for (int r : {0, 63, 64, 127}) {
      const int band = std::min(c * 32 / 192, 31);
      EXPECT_EQ(picture[size_t(r) * kColumns + c] & 0xFFFFFF, PixelOf(relief.Colors().GetColor(band))) << r << " " << c;
    }
  // Shading changes the colours of the sloping relief and keeps them apart
  // from the background.
  const std::vector<uint32_t> shaded = Paint(doc, 4);
  EXPECT_NE(shaded, picture);
  EXPECT_EQ(std::count(shaded.begin(), shaded.end(), 0xFF00FFu), 0);
}

TEST_F(MtlShow, StopAfterTheFirstBlockLeavesItDrawn) {
  static uint32_t now = 0;
  const TickSource saved = SetTickSource([]() -> uint32_t { return now += 1000; });
  const HMAP doc = Document("stop");
  ASSERT_NE(doc, 0);
  const std::vector<uint32_t> whole = Paint(doc);
  const std::vector<uint32_t> stopped = Paint(doc, 0, true);
  SetTickSource(saved);
  // The first block (rows 0..63, columns 0..63) is drawn, the others not.
  int first = 0, rest = 0;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      const size_t k = size_t(r) * kColumns + c;
      if (r < 64 && c < 64)
        first += stopped[k] == whole[k];
      else
        rest += stopped[k] == whole[k];
    }
  EXPECT_EQ(first, 64 * 64);
  EXPECT_EQ(rest, 0);
}

TEST_F(MtlShow, TwoByteHeightsDrawAsFourByteOnes) {
  const HMAP two = Document("two", 2);
  ASSERT_NE(two, 0);
  const HMAP four = Document("four", 4);
  ASSERT_NE(four, 0);
  EXPECT_EQ(Paint(two), Paint(four));
}

}  // namespace
}  // namespace kst::test

namespace kst::test {
namespace {

TEST_F(MtrShow, SmallOrEmptyTargetsAreNeverWrittenOutside) {
  constexpr int kSide = 300;
  const HMAP doc = Open(Matrix("targets.mtw", kSide, kSide, 1, 4, 0, Relief, 100, 1124));
  ASSERT_NE(doc, 0);
  TKestrum* d = Doc(doc);
  // The paint context's view set by a painting of the whole matrix.
  std::vector<uint32_t> picture(size_t(kSide) * kSide, 0);
  XIMAGEDESC image{reinterpret_cast<char*>(picture.data()), kSide, kSide, 32, 4, kSide * 4, 0};
  DFRAME frame{kNorth, kWest, kNorth + kSide, kWest + kSide};
  const HPAINT handle = mapCreatePaintControl(doc);
  TPaintControl* paint = FindPaintControl(handle);
  ASSERT_NE(paint, nullptr);
  paint->SetMtrShadow(2);
  ASSERT_EQ(mapPaintByFrameToXImagePro(doc, &image, 0, &frame, kSide, kSide, 0, 0, handle), 1);
  // The painting gave the view scale back: the painted one is set again,
  // so that the draw place it left shows the matrix.
  {
    double h = 1.0, v = 1.0;
    d->SetViewScale(h, v, *paint);
    h = paint->GetHorizontalDrawScale(), v = paint->GetVerticalDrawScale();
    double x1 = frame.X2, y1 = frame.Y1, x2 = frame.X1, y2 = frame.Y2;
    paint->Plane2Picture(x1, y1);
    paint->Plane2Picture(x2, y2);
    h /= std::fabs(x2 - x1) / kSide, v /= std::fabs(y2 - y1) / kSide;
    d->SetViewScale(h, v, *paint);
  }
  // A target of 40 x 30 pixels (3 bytes each) with guard bytes around it.
  constexpr int kW = 40, kH = 30, kGuard = 64;
  struct Case {
    int rows, stride, bytes;
    bool shadow;
  };
  for (const Case& c : {Case{kH, kW * 3, 3, true}, Case{kH, kW * 4, 4, false}, Case{0, kW * 4, 4, false},
                        Case{kH, 0, 4, false}, Case{kH, kW * 4, 7, false}}) {
    std::vector<uint8_t> memory(size_t(kGuard) * 2 + size_t(kW) * 4 * kH, 0xAB);
    std::vector<uint8_t> shades(size_t(kGuard) * 2 + size_t(kW) * kH, 0xAB);
    DIBCONTEXT target;
    // Row r lies r strides before the top row: the top row is the last.
    target.Top = memory.data() + kGuard + size_t(std::max(c.stride, 0)) * size_t(std::max(c.rows - 1, 0));
    target.Stride = c.stride;
    target.Rows = c.rows;
    target.Bytes = c.bytes;
    target.Width = kW;
    target.Second = c.shadow ? shades.data() + kGuard : nullptr;
    target.SecondStride = kW;
    ShowMtrPlace(*d, d->mtrChain.Chain, d->mtrChain.Count, 0, &target, *paint);
    for (int k = 0; k < kGuard; ++k) {
      EXPECT_EQ(memory[size_t(k)], 0xAB);
      EXPECT_EQ(memory[memory.size() - 1 - size_t(k)], 0xAB);
      EXPECT_EQ(shades[size_t(k)], 0xAB);
      EXPECT_EQ(shades[shades.size() - 1 - size_t(k)], 0xAB);
    }
    const bool drawn = std::any_of(memory.begin() + kGuard, memory.end() - kGuard, [](uint8_t b) { return b != 0xAB; });
    EXPECT_EQ(drawn, c.rows > 0 && c.stride > 0 && c.bytes <= 4) << c.rows << " " << c.stride << " " << c.bytes;
  }
  // Empty chains draw nothing; a painter without a chain answers 0.
  EXPECT_EQ(ShowMtrPlace(*d, nullptr, 0, 0, nullptr, *paint), 0);
  EXPECT_EQ(MatrixPainters().showMtr(nullptr, 0, 0, 0, *paint), 0);
  EXPECT_EQ(MatrixPainters().showTin(nullptr, 0, 0, 0, *paint), 0);
  EXPECT_EQ(MatrixPainters().showMtl(nullptr, 0, 0, 0, *paint), 0);
  mapFreePaintControl(handle);
}

}  // namespace
}  // namespace kst::test

namespace kst::test {
namespace {

TEST_F(MtrShow, TheBorderMasksCrossedBlocksAndSkipsOutsideOnes) {
  constexpr int kColumns = 600, kRows = 520;
  const std::string path = Matrix("border.mtw", kColumns, kRows, 1, 4, 0, Relief, 100, 1124);
  {
    TMtr m;
    ASSERT_EQ(m.Open(U(path).c_str(), 0xC0000000u), 1);
    TDataEdit border;
    border.Create(int(kIdDouble2), 0);
    // Columns 40..300, rows 30..330 (X column, Y row).
    for (auto p : {std::pair{40.0, 30.0}, {300.0, 30.0}, {300.0, 330.0}, {40.0, 330.0}, {40.0, 30.0}})
      border.AppendPoint(p.first, p.second);
    ASSERT_EQ(m.SetBorder(&border), 1);
    m.Close();
  }
  const HMAP doc = Open(path);
  ASSERT_NE(doc, 0);
  SetProcessorNumber(1);
  const std::vector<uint32_t> one = Paint(doc, kRows, 0, 0, kRows, kColumns, 1, 2);
  SetProcessorNumber(5);
  const std::vector<uint32_t> five = Paint(doc, kRows, 0, 0, kRows, kColumns, 1, 2);
  EXPECT_EQ(one, five);
  const uint32_t background = one[size_t(kRows - 1) * kColumns + kColumns - 1];
  int inside = 0, outside = 0, wrongIn = 0, wrongOut = 0;
  for (int r = 0; r < kRows; r += 3)
    for (int c = 0; c < kColumns; c += 3) {
      const uint32_t p = one[size_t(r) * kColumns + c];
      if (r > 35 && r < 325 && c > 45 && c < 295) {
        ++inside;
        wrongIn += p == background;
      } else if (r < 25 || r > 335 || c < 35 || c > 305) {
        ++outside;
        wrongOut += p != background;
      }
    }
  EXPECT_GT(inside, 5000);
  EXPECT_GT(outside, 15000);
  EXPECT_EQ(wrongIn, 0);
  EXPECT_EQ(wrongOut, 0);
}

}  // namespace
}  // namespace kst::test

namespace kst::test {
namespace {

// Frames whose west edge lies on the matrix's west edge, one element
// inside and one outside it, at 2, 1 and 1/2 pixels per element: every
// picture column shows the element under its left edge (the picture's
// first column is the frame's west edge in whole pixels), the stripes of
// the first and second columns included, and columns west of the matrix
// show the background.
uint32_t FrameBackground(HMAP doc) {
  std::vector<uint32_t> empty(4, 0xFF00FF);
  XIMAGEDESC image{reinterpret_cast<char*>(empty.data()), 2, 2, 32, 4, 8, 0};
  DFRAME outside{kNorth - 100, kWest - 100, kNorth - 98, kWest - 98};
  EXPECT_EQ(mapPaintByFrameToXImagePro(doc, &image, 0, &outside, 2, 2, 0, 0, 0), 1);
  return empty[0] & 0xFFFFFF;
}

// Paints frames over all `rows` rows of the matrix and compares every
// pixel with the colour of the element the frame arithmetic puts there.
void CheckWestEdgeFrames(HMAP doc, int rows, const std::function<uint32_t(int column)>& colour) {
  const uint32_t background = FrameBackground(doc);
  struct Case {
    int west;
    double pixels;
  };
  for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{-1, 1}, Case{0, 2}, Case{1, 2}, Case{-1, 2}, Case{0, 0.5},
                        Case{1, 0.5}, Case{-2, 0.5}, Case{-1, 0.5}}) {
    SCOPED_TRACE(testing::Message() << "west " << c.west << ", pixels per element " << c.pixels);
    constexpr int kSpan = 24;
    const int w = int(kSpan * c.pixels), h = int(rows * c.pixels);
    std::vector<uint32_t> picture(size_t(w) * h, 0xFF00FF);
    XIMAGEDESC image{reinterpret_cast<char*>(picture.data()), w, h, 32, 4, w * 4, 0};
    DFRAME frame{kNorth, kWest + c.west, kNorth + rows, kWest + c.west + kSpan};
    ASSERT_EQ(mapPaintByFrameToXImagePro(doc, &image, 0, &frame, w, h, 0, 0, 0), 1);
    const double left = std::floor((kWest + c.west) * c.pixels);
    for (int y = 0; y < h; ++y)
      for (int k = 0; k < w; ++k) {
        const int e = int(std::floor((left + k) / c.pixels)) - int(kWest);
        const uint32_t want = e < 0 ? background : colour(e);
        ASSERT_EQ(picture[size_t(y) * w + k] & 0xFFFFFF, want) << "pixel " << k << ", row " << y;
      }
  }
}

class MtrFrameEdge : public MtrShow {
 protected:
  static constexpr int kColumns = 40, kRows = 16;
  // Column 0 low (colour 0), column 1 high (the last colour), the rest in
  // the middle.
  static double Stripes(int, int c) { return c == 0 ? 100 : c == 1 ? 1124 : 612; }
};

TEST_F(MtrFrameEdge, HeightMatrixColumnsLandWhereTheFramePutsThem) {
  const HMAP doc = Open(Matrix("edge.mtw", kColumns, kRows, 1, 4, 0, Stripes, 100, 1124));
  ASSERT_NE(doc, 0);
  TPaintControl palette;
  const TMtrPalette& relief = palette.GetMtrPalette();
  ASSERT_EQ(relief.Count(), 32);
  auto colour = [&](int e) {
    return PixelOf(relief.Colors().GetColor(e == 0 ? 0 : e == 1 ? 31 : 16));
  };
  CheckWestEdgeFrames(doc, kRows, colour);
}

TEST_F(MtrFrameEdge, QualityMatrixColumnsLandWhereTheFramePutsThem) {
  BUILDMTW b{};
  b.RecordLength = sizeof b;
  b.SkipSpaceCheck = 1;
  b.LocationX = kNorth;
  b.LocationY = kWest;
  b.WidthMeters = kColumns;
  b.HeightMeters = kRows;
  b.MeterInElement = 1;
  b.ElementBytes = 4;
  b.Scale = 10000;
  const COLORREF colours[3] = {0x0000FF, 0x00FF00, 0xFF0000};
  const HMAP doc = mapCreateMtqUn(U(dir_.file("edge.mtq")).c_str(), &b, nullptr, colours, 3);
  ASSERT_NE(doc, 0);
  handles_.push_back(doc);
  RMFCHAIN* item = Doc(doc)->GetMtqChain(1);
  ASSERT_NE(item, nullptr);
  TMtr* m = item->GetMtr();
  ASSERT_NE(m, nullptr);
  for (int br = 0; br < m->BlockStringCount(); ++br)
    for (int bc = 0; bc < m->BlockColumnCount(); ++bc) {
      const int w = m->CurrentBlockWidth(bc), h = m->CurrentBlockHeight(br);
      std::vector<int32_t> block(size_t(w) * h);
      for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
          const int column = bc * m->BlockWidth() + c;
          block[size_t(r) * w + c] = column == 0 ? 5 : column == 1 ? 15 : 25;
        }
      ASSERT_GT(m->TRmf::WriteBlock(br, bc, reinterpret_cast<char*>(block.data()), int(block.size() * 4)), 0);
    }
  m->Minimum(0);
  m->Maximum(30);
  item->View = 1;
  for (int k = 0; k < 3; ++k) item->ColorView[k] = 1;
  auto colour = [&](int e) {
    const COLORREF c = colours[e == 0 ? 0 : e == 1 ? 1 : 2];
    return (c & 0xFF00) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF);
  };
  CheckWestEdgeFrames(doc, kRows, colour);
}

class MtlFrameEdge : public MtlShow {};

TEST_F(MtlFrameEdge, LayerMatrixColumnsLandWhereTheFramePutsThem) {
  // The range 100..292 over 32 colours: column 0 in the first band,
  // column 1 in the last, the rest in the middle one.
  const HMAP doc = Document("edge", 4, [](int c) { return c == 0 ? 100 : c == 1 ? 290 : 196; });
  ASSERT_NE(doc, 0);
  TPaintControl palette;
  const TMtrPalette& relief = palette.GetMtrPalette();
  auto colour = [&](int e) { return PixelOf(relief.Colors().GetColor(e == 0 ? 0 : e == 1 ? 31 : 16)); };
  CheckWestEdgeFrames(doc, kRows, colour);
}

}  // namespace
}  // namespace kst::test
