// The 3D view of a document's relief: picture sizes (refused ones too),
// the short record's azimuth and elevation, the top view built once for
// changes that only touch the projection, the name field read within its
// bytes, the grid spacing and the cut wedge of the mask plane, a view from
// straight above reproducing the top view against GDAL's colour relief, a
// raised block standing where the projection formulas put it, and the same
// bytes from two builds; the document's map painted into the top view
// (its own picture of the same rectangle, turned by the azimuth) with the
// document's settings given back, and rasters of 8, 1, 16 and 24 bits by
// their colour rules. Pictures go to PNG files under the build folder,
// checked by pngcheck.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "common/paint_picture.h"
#include "document/doc_fixture.h"
#include "document/kst_doccoords.h"
#include "document/kst_paintview.h"
#include "document/rst_fixture.h"
#include "foundation/kst_font_table.h"
#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "document/kst_mtr3d.h"
#include "kstmap/mtq.h"
#include "kstmap/mtr3d.h"
#include "matrix/kst_mtr.h"
#include "platform/kst_gdi.h"
#include "raster/kst_rmfchain.h"
#include "raster/kst_rst.h"
#include "render/kst_paint_control.h"

namespace kst::test {
namespace {

constexpr double kSouth = 5000, kWest = 7000;  // south-west corner of the matrices
constexpr double kPi = 3.14159265358979323846;

using Values = std::function<double(int row, int column)>;

bool Shell(const std::string& command) { return std::system((command + " > /dev/null 2>&1").c_str()) == 0; }

std::string Output(const std::string& command) {
  std::string out;
  if (FILE* p = popen((command + " 2>&1").c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
  }
  return out;
}

std::string PictureDir() {
  const std::string dir = std::string(KST_TEST_BINARY_DIR) + "/mtr3d_pictures";
  Shell("mkdir -p '" + dir + "'");
  return dir;
}

// A bottom-up 32-bit picture of the view as PNG; pngcheck judges the file
// when it is installed.
void WritePng(const std::string& name, const uint32_t* bits, int width, int height) {
  const std::string path = PictureDir() + "/" + name;
  const auto* top = reinterpret_cast<const uint8_t*>(bits + size_t(height - 1) * size_t(width));
  ASSERT_TRUE(SavePng(path, top, width, height, -ptrdiff_t(width) * 4, false)) << path;
  if (Shell("command -v pngcheck")) {
    EXPECT_TRUE(Shell("pngcheck -q '" + path + "'")) << path;
  }
}

class Mtr3D : public DocumentTest {
 protected:
  void TearDown() override {
    for (HMAP h : handles_) mapCloseData(h);
    DocumentTest::TearDown();
  }
  // A matrix of 4-byte elements (metres) of `size` metres each, its
  // south-west corner at (south, west).
  std::string Matrix(const std::string& name, int columns, int rows, double size, const Values& values,
                     double minimum, double maximum, double south = kSouth, double west = kWest) {
    const std::string path = dir_.file(name);
    BUILDMTW b{};
    b.RecordLength = sizeof b;
    b.SkipSpaceCheck = 1;
    b.LocationX = south;
    b.LocationY = west;
    b.WidthMeters = columns * size;
    b.HeightMeters = rows * size;
    b.MeterInElement = size;
    b.ElementBytes = 4;
    b.HeightUnit = 0;
    b.Scale = 10000;
    TMtr m;
    EXPECT_EQ(m.Create(U(path).c_str(), &b, nullptr), 1);
    for (int br = 0; br < m.BlockStringCount(); ++br)
      for (int bc = 0; bc < m.BlockColumnCount(); ++bc) {
        const int w = m.CurrentBlockWidth(bc), h = m.CurrentBlockHeight(br);
        std::vector<int32_t> block(size_t(w) * h);
        for (int r = 0; r < h; ++r)
          for (int c = 0; c < w; ++c)
            block[size_t(r) * w + c] = int32_t(values(br * m.BlockHeight() + r, bc * m.BlockWidth() + c));
        EXPECT_GT(m.TRmf::WriteBlock(br, bc, reinterpret_cast<char*>(block.data()), int(block.size() * 4)), 0);
      }
    m.Minimum(minimum);
    m.Maximum(maximum);
    m.Close();
    return path;
  }
  TKestrum* Open(const std::string& path) {
    const HMAP h = mapOpenDataUn(U(path).c_str(), 0);
    if (!h) return nullptr;
    handles_.push_back(h);
    return Doc(h);
  }
  // A flat square matrix of 200 x 200 elements of 1 m at height 0 with the
  // range 0..100 (the raised square given by its rows and columns at 100).
  TKestrum* Flat(int r0 = -1, int r1 = -1, int c0 = -1, int c1 = -1) {
    return Open(Matrix("flat.mtw", 200, 200, 1,
                       [=](int r, int c) { return r >= r0 && r < r1 && c >= c0 && c < c1 ? 100.0 : 0.0; }, 0, 100));
  }
  static MTR3DVIEWEX Request(int width, int height, int elevation, int azimuth) {
    MTR3DVIEWEX v{};
    v.CenterX = kSouth + 100;
    v.CenterY = kWest + 100;
    v.Scale = 10000;
    v.ReliefHeight = 40;
    v.GridStep = 16;
    v.Elevation = int16_t(elevation);
    v.Azimuth = int16_t(azimuth);
    v.ColorByHeight = 1;
    v.Width = width;
    v.Height = height;
    return v;
  }
  std::vector<HMAP> handles_;
};

TEST_F(Mtr3D, PictureSizes) {
  struct Case {
    long width, height;
    int W, H, cx, made;
  };
  const Case cases[] = {
      {100, 60, 128, 60, 50, 1},  {96, 60, 96, 60, 48, 1},   {1, 1, 32, 1, 0, 1},
      {0, 60, 0, 0, 0, 0},        {-5, 60, 0, 0, 0, 0},      {100, 0, 0, 0, 0, 0},
      {100, -1, 0, 0, 0, 0},      {70000, 10, 0, 0, 0, 0},   {65536, 65536, 0, 0, 0, 0},
      {0x7FFFFFFFL, 2, 0, 0, 0, 0}, {-0x7FFFFFFFL, 2, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    TMtr3D view(nullptr, c.width, c.height);
    EXPECT_EQ(view.Width(), c.W);
    EXPECT_EQ(view.Height(), c.H);
    EXPECT_EQ(view.CenterColumn(), c.cx);
    EXPECT_EQ(view.Levels() != nullptr, c.made == 1);
    EXPECT_EQ(view.OutputPixels() != nullptr, c.made == 1);
    // The same size again changes nothing.
    if (c.made) {
      EXPECT_EQ(view.SetDrawSize(c.width, c.height), 0);
    }
    MTR3DVIEWEX request = Request(int(c.width), int(c.height), 30, 0);
    EXPECT_EQ(view.BuildMtr3D(&request) != 0, c.made == 1);
  }
  // A good view asked for a refused size keeps nothing of its old pictures.
  TMtr3D view(nullptr, 64, 64);
  ASSERT_NE(view.Levels(), nullptr);
  MTR3DVIEWEX request = Request(64, 0, 30, 0);
  EXPECT_EQ(view.BuildMtr3D(&request), 0);
  EXPECT_EQ(view.Levels(), nullptr);
  EXPECT_EQ(view.BuildMtr3D(nullptr), 0);
  EXPECT_EQ(view.BuildMtr3Dold(nullptr), 0);
}

TEST_F(Mtr3D, ShortRecordAzimuthAndElevation) {
  struct Case {
    double dx, dy, up;
    int azimuth, elevation;
  };
  const Case cases[] = {
      {1000, 0, 1000, 180, 44}, {0, 1000, 0, 270, 0}, {-1000, 0, 0, 360, 0},
      {0, -1000, 0, 90, 0},     {0.3, 0.4, 10, 0, 87}, {0, 0, 0, 0, 0},
  };
  TMtr3D view(nullptr, 64, 48);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy << ", " << c.up);
    MTR3DVIEW old{};
    old.CenterX = 100;
    old.CenterY = 200;
    old.ObserverX = 100 + c.dx;
    old.ObserverY = 200 + c.dy;
    old.ObserverHeight = c.up;
    old.Scale = 5000;
    old.GridStep = 200;
    old.ReliefHeight = 250;
    old.PaletteStyle = 1;
    old.Grid = 1;
    ASSERT_NE(view.BuildMtr3Dold(&old), 0);
    const MTR3DVIEWEX& v = view.View();
    EXPECT_EQ(v.Azimuth, c.azimuth);
    EXPECT_EQ(v.Elevation, c.elevation);
    EXPECT_EQ(v.Scale, 5000);
    EXPECT_EQ(v.GridStep, 200);
    EXPECT_EQ(v.ReliefHeight, 250);
    EXPECT_EQ(v.Grid, 1);
    EXPECT_EQ(v.ColorByHeight, 1);
    EXPECT_EQ(v.Width, 64);
    EXPECT_EQ(v.Height, 48);
    EXPECT_EQ(v.Flags, 0);
    EXPECT_EQ(v.ShowShadow, 0);
  }
}

TEST_F(Mtr3D, DefaultsAndPalette) {
  TKestrum* doc = Flat();
  ASSERT_NE(doc, nullptr);
  TMtr3D view(doc, 64, 64);
  EXPECT_EQ(view.Built(), 0);
  EXPECT_EQ(view.ShadeFactor(), 1.0);
  const TMtrPalette& relief = doc->GetPaintControl().GetMtrPalette();
  const int style = relief.Style();
  MTR3DVIEWEX request = Request(64, 64, 30, 0);
  // Another style first: the document's palette keeps its own.
  request.PaletteStyle = int8_t(style ? 0 : 1);
  ASSERT_NE(view.BuildMtr3D(&request), 0);
  EXPECT_EQ(relief.Style(), style);
  request.PaletteStyle = int8_t(style);
  ASSERT_NE(view.BuildMtr3D(&request), 0);
  EXPECT_EQ(view.Built(), 1);
  const uint32_t* p = view.Palette();
  EXPECT_EQ(p[256], 0x006080u);
  EXPECT_EQ(p[257], 0x0080C0u);
  EXPECT_EQ(p[258], 0xA0D0D0u);
  EXPECT_EQ(p[259], 0u);
  for (int i = 0; i < 256; ++i) {
    const uint32_t c = i < relief.Count() ? uint32_t(relief.Colors().GetColor(i)) : 0;
    EXPECT_EQ(p[i], ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF)) << i;
  }
}

TEST_F(Mtr3D, TopViewBuiltOnlyWhenTheGroundChanges) {
  TKestrum* doc = Flat(90, 110, 90, 110);
  ASSERT_NE(doc, nullptr);
  TMtr3D view(doc, 128, 96);
  MTR3DVIEWEX request = Request(128, 96, 30, 0);
  ASSERT_NE(view.BuildMtr3D(&request), 0);
  EXPECT_EQ(view.TopViews(), 1);
  // Projection-only changes reuse the top view.
  request.Elevation = 60;
  request.ReliefHeight = 80;
  request.GridStep = 4;
  request.Grid = 1;
  request.ShowShadow = 1;
  request.PaletteStyle = 0;
  ASSERT_NE(view.BuildMtr3D(&request), 0);
  EXPECT_EQ(view.TopViews(), 1);
  request.Azimuth = 45;
  ASSERT_NE(view.BuildMtr3D(&request), 0);
  EXPECT_EQ(view.TopViews(), 2);
  request.Rebuild = 1;
  ASSERT_NE(view.BuildMtr3D(&request), 0);
  EXPECT_EQ(view.TopViews(), 3);
  request.Rebuild = 0;
  request.Width = 160;  // a new size makes new pictures and a new top view
  ASSERT_NE(view.BuildMtr3D(&request), 0);
  EXPECT_EQ(view.TopViews(), 4);
  EXPECT_EQ(view.Width(), 160);
}

// The height filter leaves the ground outside its heights empty: the
// raised square alone above 50 m, the flat ground alone below, and a new
// filter builds the top view again.
TEST_F(Mtr3D, HeightFilterLeavesOtherHeightsEmpty) {
  TKestrum* doc = Flat(90, 110, 90, 110);
  ASSERT_NE(doc, nullptr);
  TMtr3D view(doc, 128, 96);
  MTR3DVIEWEX request = Request(128, 96, 90, 0);
  auto covered = [&] {
    size_t n = 0;
    for (size_t k = 0; k < size_t(view.Width()) * size_t(view.Height()); ++k) n += view.Levels()[k] != 0;
    return n;
  };
  ASSERT_NE(view.BuildMtr3D(&request), 0);
  const size_t all = covered();
  ASSERT_GT(all, 0u);
  view.SetHeightFilter(50, 1e10);
  ASSERT_NE(view.BuildMtr3D(&request), 0);
  EXPECT_EQ(view.TopViews(), 2);
  const size_t high = covered();
  view.SetHeightFilter(-1e10, 50);
  ASSERT_NE(view.BuildMtr3D(&request), 0);
  const size_t low = covered();
  EXPECT_GT(high, 0u);
  EXPECT_LT(high, all / 10) << "the raised square is 1/100 of the ground";
  EXPECT_GT(low, all - high - all / 50);
  EXPECT_LT(low, all);
  view.SetHeightFilter(-1e10, 1e10);
  ASSERT_NE(view.BuildMtr3D(&request), 0);
  EXPECT_EQ(covered(), all);
  EXPECT_EQ(view.TopViews(), 4);
}

TEST_F(Mtr3D, MatrixNameReadWithinItsField) {
  TKestrum* doc = Flat();
  ASSERT_NE(doc, nullptr);
  TMtr3D view(doc, 64, 64);
  MTR3DVIEWEX request = Request(64, 64, 30, 0);
  std::memset(request.MatrixName, 'x', sizeof request.MatrixName);  // no terminator
  ASSERT_NE(view.BuildMtr3D(&request), 0);
  EXPECT_EQ(std::strlen(view.View().MatrixName), 255u);
  EXPECT_EQ(request.MatrixName[255], 'x');  // the build leaves the caller's record
  // No matrix of that name: nothing has a level.
  const uint16_t* levels = view.Levels();
  EXPECT_TRUE(std::all_of(levels, levels + 64 * 64, [](uint16_t l) { return l == 0; }));

  HDC dc = CreateDibDC(64, 64, nullptr);
  ASSERT_NE(dc, 0);
  view.PaintEx(dc, &request);
  EXPECT_EQ(request.MatrixName[255], 0);
  // The name of the opened matrix selects it (case is not compared).
  std::string name = ToUpper(std::string_view(dir_.file("flat.mtw")));
  std::snprintf(request.MatrixName, sizeof request.MatrixName, "%s", name.c_str());
  ASSERT_NE(view.BuildMtr3D(&request), 0);
  EXPECT_GT(view.Levels()[32 * 64 + 32], 0);
  DeleteDC(dc);
}

TEST_F(Mtr3D, GridSpacingAndAngleCut) {
  TMtr3D view(nullptr, 128, 96);  // W 128, H 96, cx 64, cy 48
  for (int step : {0, 1, 2}) {
    SCOPED_TRACE(step);
    MTR3DVIEWEX request = Request(128, 96, 30, 0);
    request.GridStep = step;
    ASSERT_NE(view.BuildMtr3D(&request), 0);
    const uint8_t* top = view.MaskPixels() + 95 * 128;
    // Azimuth 0: rows cy + i and columns cx + j for even i, j (counted from
    // -N = -128) are lines.
    for (int y = 0; y < 96; ++y)
      for (int x = 0; x < 128; ++x) {
        const bool line = (y - 48 + 128) % 2 == 0 || (x - 64 + 128) % 2 == 0;
        ASSERT_EQ(top[x - y * 128], line ? 2 : 0) << x << ", " << y;
      }
  }
  MTR3DVIEWEX request = Request(128, 96, 30, 0);
  request.GridStep = 1000;
  request.Flags = 1;
  ASSERT_NE(view.BuildMtr3D(&request), 0);
  const uint8_t* top = view.MaskPixels() + 95 * 128;
  auto at = [&](int x, int y) { return top[x - y * 128]; };
  // The wedge from the centre to both bottom corners holds 1, its edges 0.
  EXPECT_EQ(at(1, 95), 1);
  EXPECT_EQ(at(126, 95), 1);
  EXPECT_EQ(at(64, 94), 1);
  EXPECT_EQ(at(64, 60), 1);
  EXPECT_EQ(at(64, 48), 0);  // the apex lies on the outline
  EXPECT_EQ(at(10, 60), 0);  // outside the wedge
  EXPECT_EQ(at(120, 60), 0);
  EXPECT_EQ(at(64, 40), 0);
  int inside = 0;
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 128; ++x) inside += at(x, y) == 1;
  // Roughly the triangle's area: 132 x 48 / 2.
  EXPECT_GT(inside, 2800);
  EXPECT_LT(inside, 3300);
}

// Independent of the view: the level of a height and the colour index.
int LevelOf(double h, double hmin, double hmax) {
  const double g = hmin - 0.001;
  const double s = 511 / std::max(0.001, (hmax + 0.001) - g);
  return int((h - g) * s + 1.0);
}

TEST_F(Mtr3D, RaisedBlockStandsWhereTheProjectionPutsIt) {
  // A 20 x 20 block of 100 m in the middle of flat ground at 0.
  TKestrum* doc = Flat(90, 110, 90, 110);
  ASSERT_NE(doc, nullptr);
  constexpr int W = 256, H = 192;
  TMtr3D view(doc, W, H);
  const int elevation = 30;
  MTR3DVIEWEX request = Request(W, H, elevation, 0);
  request.Scale = 2000;
  ASSERT_NE(view.BuildMtr3D(&request), 0);
  WritePng("raised_block.png", view.OutputPixels(), W, H);

  // Where the block lies in the top view: pixels per metre at the scale.
  const int previous = doc->GetShowScale();
  doc->SetShowScale(2000);
  const double kX = doc->GetPaintControl().GetVerPixInMet();
  doc->SetShowScale(previous);
  const double hmin = doc->GetHeightMin(), hmax = doc->GetHeightMax();
  ASSERT_EQ(hmin, 0);
  ASSERT_EQ(hmax, 100);
  // The block's centre is the picture's centre; a pixel 30 m north of it is
  // flat ground.
  const uint16_t* levels = view.Levels() + size_t(H - 1) * W;
  EXPECT_EQ(levels[W / 2 - (H / 2) * W], LevelOf(100, hmin, hmax));
  const int north = int(H / 2 - 30 * kX);
  ASSERT_GE(north, 0);
  EXPECT_EQ(levels[W / 2 - north * W], LevelOf(0, hmin, hmax));

  // The top of every column, from the projection formulas over the levels.
  const double e = elevation * kPi / 180;
  const double rho = std::cos(e) * 40 / 511;
  const uint32_t* out = view.OutputPixels() + size_t(H - 1) * W;
  const uint32_t background = view.Palette()[258];
  for (int c = 0; c < W; c += 7) {
    SCOPED_TRACE(c);
    int highest = H + 1;  // 1-based row of the highest pixel
    for (int i = 0; i < H; ++i) {
      const int l = levels[c - (H - 1 - i) * W];
      if (l == 0 || l > 511) continue;
      const int y = int(H - i * std::sin(e) - l * rho);
      highest = std::min(highest, y);
    }
    int drawn = H;
    for (int y = 0; y < H; ++y)
      if (out[c - y * W] != background) {
        drawn = y;
        break;
      }
    EXPECT_EQ(drawn, highest - 1);
  }
  // In the middle column the block's top rises over the far ground.
  const int blockTop = [&] {
    int best = H + 1;
    for (int i = 0; i < H; ++i) {
      const int l = levels[W / 2 - (H - 1 - i) * W];
      if (l == LevelOf(100, hmin, hmax)) best = std::min(best, int(H - i * std::sin(e) - l * rho));
    }
    return best;
  }();
  EXPECT_EQ(out[W / 2 - (blockTop - 1) * W], view.ColourPixels()[size_t(H / 2) * W + W / 2]);
}

TEST_F(Mtr3D, StraightDownReproducesGdalColourRelief) {
  KST_NEED(Shell("command -v gdaldem") && Shell("command -v gdal_translate"), "gdal-bin (gdaldem, gdal_translate)");
  KST_NEED(Shell("command -v compare"), "imagemagick (compare)");
  // A tilted plane: heights rise by 1 m per element row southwards and
  // 2 m per column eastwards, 0..597.
  constexpr int kSize = 200;
  const Values plane = [](int r, int c) { return double((kSize - 1 - r) * 1 + c * 2); };
  TKestrum* doc = Open(Matrix("plane.mtw", kSize, kSize, 1, plane, 0, 597));
  ASSERT_NE(doc, nullptr);
  constexpr int W = 160, H = 120;
  TMtr3D view(doc, W, H);
  MTR3DVIEWEX request = Request(W, H, 90, 0);
  request.Scale = 2000;  // the picture lies inside the matrix
  ASSERT_NE(view.BuildMtr3D(&request), 0);
  WritePng("straight_down.png", view.OutputPixels(), W, H);
  WritePng("straight_down_top.png", view.ColourPixels(), W, H);
  // From straight above the picture is the top view, row for row.
  // Pixels off the matrix stay background.
  for (int i = 0; i < W * H; ++i)
    ASSERT_EQ(view.OutputPixels()[i], view.Levels()[i] ? view.ColourPixels()[i] : view.Palette()[258]) << i;

  // The ground height under each pixel by the plane's own formula, as an
  // ASCII grid, coloured by GDAL with the steps of the view's palette.
  const int previous = doc->GetShowScale();
  doc->SetShowScale(2000);
  const double kX = doc->GetPaintControl().GetVerPixInMet(), kY = doc->GetPaintControl().GetHorPixInMet();
  doc->SetShowScale(previous);
  const std::string grid = dir_.file("plane.asc");
  {
    std::ofstream f(grid);
    f << "ncols " << W << "\nnrows " << H << "\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -111111\n";
    char number[64];
    for (int r = 0; r < H; ++r) {
      for (int c = 0; c < W; ++c) {
        const double X = kSouth + 100 + (H / 2 - r) / kX;  // metres north
        const double Y = kWest + 100 + (c - W / 2) / kY;   // metres east
        // Element centres carry the values: the plane through them.
        const double row = kSize - (X - kSouth), column = Y - kWest;
        const double h = (kSize - 1 - (row - 0.5)) + 2 * (column - 0.5);
        const bool ground = view.Levels()[size_t(H - 1 - r) * W + c] != 0;
        std::snprintf(number, sizeof number, "%.12g ", ground ? h : -111111.0);
        f << number;
      }
      f << "\n";
    }
  }
  const int N = doc->GetPaintControl().GetMtrPalette().Count();
  {
    std::ofstream table(dir_.file("steps.txt"));
    table.precision(17);
    // Level L covers heights [g + (L - 1) / s, g + L / s); index trunc((L - 1) N / 511).
    const double g = -0.001, s = 511 / (597.001 - g);
    table << "nv 160 208 208\n";  // the background
    for (int L = 1; L <= 511; ++L) {
      const uint32_t c = view.Palette()[std::min(255, (L - 1) * N / 511)];
      const int red = (c >> 16) & 0xFF, green = (c >> 8) & 0xFF, blue = c & 0xFF;
      table << g + (L - 1) / s << " " << red << " " << green << " " << blue << "\n";
      table << g + L / s - 1e-7 << " " << red << " " << green << " " << blue << "\n";
    }
  }
  const std::string relief = dir_.file("relief.tif"), png = dir_.file("relief.png");
  ASSERT_TRUE(Shell("gdaldem color-relief '" + grid + "' '" + dir_.file("steps.txt") + "' '" + relief + "'"));
  ASSERT_TRUE(Shell("gdal_translate -of PNG '" + relief + "' '" + png + "'"));
  const std::string ours = PictureDir() + "/straight_down.png";
  const std::string ae = Output("compare -metric AE '" + ours + "' '" + png + "' null:");
  EXPECT_EQ(std::atof(ae.c_str()), 0.0) << ae;
}

TEST_F(Mtr3D, QualityColoursIndexedPerMetre) {
  // A quality matrix in decimetres, every element 20 (2 m), its range
  // 0..400 (0..40 m), four colours.
  BUILDMTW b{};
  b.RecordLength = sizeof b;
  b.SkipSpaceCheck = 1;
  b.LocationX = kSouth;
  b.LocationY = kWest;
  b.WidthMeters = b.HeightMeters = 100;
  b.MeterInElement = 5;
  b.ElementBytes = 4;
  b.HeightUnit = 1;
  b.Scale = 10000;
  const COLORREF colours[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0x808080};
  const HMAP h = mapCreateMtqUn(U(dir_.file("quality.mtq")).c_str(), &b, nullptr, colours, 4);
  ASSERT_NE(h, 0);
  handles_.push_back(h);
  TKestrum* doc = Doc(h);
  ASSERT_NE(doc, nullptr);
  RMFCHAIN* item = doc->GetMtqChain(1);
  ASSERT_NE(item, nullptr);
  TMtr* m = item->GetMtr();
  ASSERT_NE(m, nullptr);
  for (int br = 0; br < m->BlockStringCount(); ++br)
    for (int bc = 0; bc < m->BlockColumnCount(); ++bc) {
      std::vector<int32_t> block(size_t(m->CurrentBlockWidth(bc)) * m->CurrentBlockHeight(br), 20);
      ASSERT_GT(m->TRmf::WriteBlock(br, bc, reinterpret_cast<char*>(block.data()), int(block.size() * 4)), 0);
    }
  m->Minimum(0);
  m->Maximum(400);
  item->View = 1;
  for (int k = 0; k < 4; ++k) item->ColorView[k] = 1;
  const int N = doc->GetPaintControl().GetMtrPalette().Count();
  ASSERT_EQ(N, 32);

  TMtr3D view(doc, 64, 64);
  MTR3DVIEWEX request = Request(64, 64, 90, 0);
  request.CenterX = kSouth + 50;
  request.CenterY = kWest + 50;
  request.Scale = 2000;
  request.ShowMtq = 1;
  ASSERT_NE(view.BuildMtr3D(&request), 0);
  // k = trunc((2 m - 0) x 32 / 40 m) = 1: the second colour (a factor per
  // stored unit, 32 / 400, would give index 0).
  const uint32_t centre = view.ColourPixels()[size_t(32) * 64 + 32];
  EXPECT_EQ(centre, 0x00FF00u);
  // Without the switch the top view stays empty.
  request.ShowMtq = 0;
  ASSERT_NE(view.BuildMtr3D(&request), 0);
  EXPECT_EQ(view.ColourPixels()[size_t(32) * 64 + 32], uint32_t(TMtr3D::kEmptyPixel));
}

TEST_F(Mtr3D, AnglesAndSizesOutOfRangeStayInThePictures) {
  TKestrum* doc = Flat(90, 110, 90, 110);
  ASSERT_NE(doc, nullptr);
  struct Case {
    int elevation, azimuth, relief, step;
  };
  const Case cases[] = {
      {-90, 0, 40, 16},      {-30, 45, 40, 16},   {720, -32768, 40, 16}, {32767, 32767, 0x7FFFFFFF, 0x7FFFFFFF},
      {0, 0, -5, -5},        {89, 359, 511, 1},   {-32768, 90, 1000000, -0x7FFFFFFF},
  };
  TMtr3D view(doc, 96, 64);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.elevation << " " << c.azimuth << " " << c.relief << " " << c.step);
    MTR3DVIEWEX request = Request(96, 64, c.elevation, c.azimuth);
    request.Scale = 2000;
    request.ReliefHeight = c.relief;
    request.GridStep = c.step;
    request.Grid = 1;
    request.ShowShadow = 1;
    request.Flags = 1;
    view.SetHeightWater(50);
    ASSERT_NE(view.BuildMtr3D(&request), 0);
    HDC dc = CreateDibDC(96, 64, nullptr);
    view.PaintAngle(dc, &request);
    DeleteDC(dc);
  }
}

TEST_F(Mtr3D, SameBytesWhenBuiltTwice) {
  TKestrum* doc = Flat(90, 110, 90, 110);
  ASSERT_NE(doc, nullptr);
  std::vector<uint32_t> first;
  for (int pass = 0; pass < 2; ++pass) {
    TMtr3D view(doc, 200, 150);
    MTR3DVIEWEX request = Request(200, 150, 35, 30);
    request.Scale = 300;
    request.Grid = 1;
    request.GridStep = 10;
    request.ShowShadow = 1;
    request.Flags = 1;
    view.SetHeightWater(20);
    ASSERT_NE(view.BuildMtr3D(&request), 0);
    std::vector<uint32_t> bytes(view.OutputPixels(), view.OutputPixels() + size_t(view.Width()) * 150);
    if (pass == 0) {
      first = bytes;
      WritePng("shaded_cut.png", view.OutputPixels(), view.Width(), 150);
    } else {
      EXPECT_EQ(bytes, first);
    }
  }
}

TEST_F(Mtr3D, CInterface) {
  TKestrum* doc = Flat(90, 110, 90, 110);
  ASSERT_NE(doc, nullptr);
  const HMAP hMap = handles_.back();
  EXPECT_EQ(mapOpenMtr3D(0, 64, 64), 0);
  EXPECT_EQ(mapOpenMtr3D(hMap, 0, 64), 0);
  EXPECT_EQ(mapOpenMtr3D(hMap, 64, -3), 0);
  const HMTR3D view = mapOpenMtr3D(hMap, 100, 80);
  ASSERT_NE(view, 0);
  MTR3DVIEW old{};
  old.CenterX = kSouth + 100;
  old.CenterY = kWest + 100;
  old.ObserverX = kSouth + 100 - 1000;
  old.ObserverY = kWest + 100;
  old.ObserverHeight = 600;
  old.Scale = 300;
  old.ReliefHeight = 30;
  EXPECT_NE(mapBuildMtr3D(view, &old), 0);
  EXPECT_EQ(mapBuildMtr3D(view, nullptr), 0);
  EXPECT_EQ(mapBuildMtr3Dx(0, nullptr), 0);
  MTR3DVIEWEX ex = Request(100, 80, 20, 0);
  EXPECT_NE(mapBuildMtr3Dx(view, &ex), 0);
  HDC dc = CreateDibDC(128, 80, nullptr);
  ASSERT_NE(dc, 0);
  mapPaintMtr3D(view, dc, &old);
  mapPaintMtr3D(view, 0, &old);
  mapPaintMtr3Dx(view, dc, &ex);
  mapPaintMtr3Dx(view, dc, nullptr);
  // The context holds the output picture.
  const auto* built = reinterpret_cast<TMtr3D*>(view);
  EXPECT_EQ(uint32_t(GetPixel(dc, 5, 5)) & 0xFFFFFF,
            [&] {
              const uint32_t p = built->OutputPixels()[size_t(79 - 5) * 128 + 5];
              return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
            }());
  DeleteDC(dc);
  mapCloseMtr3D(view);
  mapCloseMtr3D(0);
  // The document's side.
  TMtr3D* own = doc->OpenMtr3D(64, 64);
  ASSERT_NE(own, nullptr);
  HDC dc2 = CreateDibDC(64, 64, nullptr);
  doc->PaintMtr3D(own, dc2, &old);
  doc->PaintMtr3D(nullptr, dc2, &old);
  doc->PaintMtr3D(own, dc2, nullptr);
  EXPECT_EQ(own->Built(), 1);
  doc->CloseMtr3D(own);
  doc->CloseMtr3D(nullptr);
  DeleteDC(dc2);
}

// The document's map and rasters in the top view. The process's pixels per
// metre are set so that the display scale 1:3000 draws a pixel a metre.
class Mtr3DSources : public Mtr3D {
 protected:
  static constexpr int kSide = 128;  // W = H, cx = cy = 64
  void SetUp() override {
    Mtr3D::SetUp();
    ReadyPaintTest();
    horizontal_ = HorPixelInMeter;
    vertical_ = VerPixelInMeter;
    HorPixelInMeter = VerPixelInMeter = 3000;
  }
  void TearDown() override {
    Mtr3D::TearDown();
    HorPixelInMeter = horizontal_;
    VerPixelInMeter = vertical_;
  }
  // A map of a green square (plane 20..80 both ways) crossed by a red line
  // along X = 50 and a blue one along Y = 35, over plane 0..100, with a
  // matrix under it whose heights rise eastwards by 1 m a metre.
  TKestrum* MapWithMatrix() {
    const std::vector<SheetObjectLayout> objects = {
        PaintObject(1, kPaintArea, {20, 20, 20, 80, 80, 80, 80, 20, 20, 20}),
        PaintObject(0, kPaintRedLine, {50, 10, 50, 90}),
        PaintObject(0, kPaintBlueLine, {10, 35, 90, 35})};
    TKestrum* doc = Open(WritePaintMap(dir_.path(), objects, 100, 100));
    if (!doc) return nullptr;
    const std::string matrix = Matrix("under.mtw", 100, 100, 1, [](int, int c) { return double(c); }, 0, 99, 0, 0);
    EXPECT_EQ(doc->OpenMtr(U(matrix).c_str(), 0, 0), 1);
    doc->GetPaintControl().SetVisualType(1);
    return doc;
  }
  static MTR3DVIEWEX MapRequest(int azimuth) {
    MTR3DVIEWEX v = Request(kSide, kSide, 90, azimuth);
    v.CenterX = 50;
    v.CenterY = 50;
    v.Scale = 3000;
    v.ShowMap = 1;
    return v;
  }
  // The top view's colour plane, top row first.
  static std::vector<uint32_t> TopDown(const TMtr3D& view) {
    const int W = view.Width(), H = view.Height();
    std::vector<uint32_t> out(size_t(W) * H);
    for (int r = 0; r < H; ++r)
      std::memcpy(&out[size_t(r) * W], view.ColourPixels() + size_t(H - 1 - r) * W, size_t(W) * 4);
    return out;
  }
  double horizontal_ = 0, vertical_ = 0;
};

uint32_t Pixel(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

TEST_F(Mtr3DSources, MapDrawnIntoTheTopViewAsTheDocumentPaintsIt) {
  TKestrum* doc = MapWithMatrix();
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(doc->GetMtrCount(), 1);
  TMtr3D view(doc, kSide, kSide);
  MTR3DVIEWEX request = MapRequest(0);
  ASSERT_NE(view.BuildMtr3D(&request), 0);
  const std::vector<uint32_t> top = TopDown(view);
  WritePng("map_top.png", view.ColourPixels(), kSide, kSide);

  // The document's own picture of the same rectangle, with the matrix off
  // and the build's background and scale.
  const COLORREF back = doc->GetBackColor();
  const int scale = doc->GetShowScale();
  doc->SetBackColor(0x70D0A0);
  doc->SetShowScale(3000);
  doc->GetMtrChain(1)->View = 0;
  double px = 50, py = 50;
  PlaneToPicture(*doc, px, py);
  RECT rect{int(px - 64), int(py - 64), int(px - 64) + 128, int(py - 64) + 128};
  Canvas own(kSide, kSide);
  doc->Paint95(own.dc, 1, rect, 0);
  SaveCanvas(own.dc, "mtr3d_map_reference.png");
  doc->GetMtrChain(1)->View = 1;
  doc->SetShowScale(scale);
  doc->SetBackColor(back);

  // Where the map drew, its colours; elsewhere the heights' colours.
  const uint16_t* levels = view.Levels();
  int mapPixels = 0;
  for (int r = 0; r < kSide; ++r)
    for (int c = 0; c < kSide; ++c) {
      const uint32_t ref = Pixel(own.At(c, r));
      const uint32_t got = top[size_t(r) * kSide + c];
      if (ref != TMtr3D::kEmptyPixel) {
        ++mapPixels;
        ASSERT_EQ(got, ref) << c << ", " << r;
      } else if (levels[size_t(kSide - 1 - r) * kSide + c] == 0) {
        ASSERT_EQ(got, uint32_t(TMtr3D::kEmptyPixel)) << c << ", " << r;
      } else {
        ASSERT_NE(got, uint32_t(TMtr3D::kEmptyPixel)) << c << ", " << r;
      }
    }
  EXPECT_GT(mapPixels, 60 * 60);
  // Plane (X, Y) lies at column 64 + (Y - 50), row 64 - (X - 50): the
  // square, the red line and the blue line where the map has them.
  auto at = [&](double X, double Y) { return top[size_t(64 - (X - 50)) * kSide + size_t(64 + (Y - 50))]; };
  EXPECT_EQ(at(70, 70), Pixel(kPaintGreen));
  EXPECT_EQ(at(50, 70), Pixel(kPaintRed));
  EXPECT_EQ(at(70, 35), Pixel(kPaintBlue));
  // Off the map the matrix colours by height, under the map it still
  // gives levels.
  const int N = doc->GetPaintControl().GetMtrPalette().Count();
  const int corner = levels[size_t(kSide - 1 - 19) * kSide + 109];  // plane (95, 95)
  ASSERT_GT(corner, 0);
  EXPECT_EQ(at(95, 95), view.Palette()[(corner - 1) * N / 511]);
  EXPECT_GT(levels[size_t(64) * kSide + 64], 0);
}

TEST_F(Mtr3DSources, MapTurnedWithTheAzimuth) {
  TKestrum* doc = MapWithMatrix();
  ASSERT_NE(doc, nullptr);
  TMtr3D view(doc, kSide, kSide);
  MTR3DVIEWEX request = MapRequest(0);
  ASSERT_NE(view.BuildMtr3D(&request), 0);
  const std::vector<uint32_t> upright = TopDown(view);
  request.Azimuth = 90;
  ASSERT_NE(view.BuildMtr3D(&request), 0);
  const std::vector<uint32_t> turned = TopDown(view);
  WritePng("map_top_turned.png", view.ColourPixels(), kSide, kSide);
  // At azimuth 90 (looking east, south on the left) pixel (c, r) shows
  // the ground of upright pixel (128 - r, c). Map pixels may move by one
  // pixel at the edges of what the map drew; heights are sampled at the
  // same points and agree exactly.
  int compared = 0, edges = 0;
  for (int r = 2; r < kSide - 1; ++r)
    for (int c = 1; c < kSide - 1; ++c) {
      const uint32_t got = turned[size_t(r) * kSide + c];
      const int c0 = kSide - r, r0 = c;
      const uint32_t want = upright[size_t(r0) * kSide + c0];
      ++compared;
      if (got == want) continue;
      bool near = false;
      for (int dr = -1; dr <= 1 && !near; ++dr)
        for (int dc = -1; dc <= 1 && !near; ++dc) near = upright[size_t(r0 + dr) * kSide + (c0 + dc)] == got;
      ASSERT_TRUE(near) << c << ", " << r;
      ++edges;
    }
  EXPECT_LT(edges, compared / 20);
}

TEST_F(Mtr3DSources, DocumentSettingsAreGivenBack) {
  TKestrum* doc = MapWithMatrix();
  ASSERT_NE(doc, nullptr);
  RMFCHAIN* matrix = doc->GetMtrChain(1);
  ASSERT_NE(matrix, nullptr);
  TPaintControl& paint = doc->GetPaintControl();
  // A host's view: a zoom between whole denominators, a turn, its own
  // background, the matrix shown with a view code of its own.
  doc->SetShowScale(5000);
  doc->ChangeViewScale(1.37);
  SetupTurn(*doc, 0.3, 0);
  doc->SetBackColor(0x123456);
  matrix->View = 3;
  const int show = paint.GetShowScale();
  const double h = paint.GetHorizontalDrawScale(), v = paint.GetVerticalDrawScale();
  const DFRAME region = *paint.GetRegionPix();
  for (int azimuth : {0, 90, 200}) {
    for (int withMap : {0, 1}) {
      SCOPED_TRACE(testing::Message() << azimuth << " " << withMap);
      TMtr3D view(doc, kSide, kSide);
      MTR3DVIEWEX request = MapRequest(azimuth);
      request.ShowMap = int8_t(withMap);
      request.ShowRasters = 1;
      ASSERT_NE(view.BuildMtr3D(&request), 0);
      EXPECT_EQ(paint.GetShowScale(), show);
      EXPECT_EQ(paint.GetHorizontalDrawScale(), h);
      EXPECT_EQ(paint.GetVerticalDrawScale(), v);
      EXPECT_EQ(paint.TurnIsActive(), 1);
      EXPECT_DOUBLE_EQ(paint.GetTurnAngle(), 0.3);
      EXPECT_EQ(doc->GetBackColor(), COLORREF(0x123456));
      EXPECT_EQ(matrix->View, 3);
      EXPECT_DOUBLE_EQ(paint.GetRegionPix()->X1, region.X1);
      EXPECT_DOUBLE_EQ(paint.GetRegionPix()->Y2, region.Y2);
    }
  }
  // Without a turn before, none after.
  SetupTurn(*doc, 0, 0);
  TMtr3D view(doc, kSide, kSide);
  MTR3DVIEWEX request = MapRequest(45);
  ASSERT_NE(view.BuildMtr3D(&request), 0);
  EXPECT_EQ(paint.TurnIsActive(), 0);
}

// Rasters of each kind of element under a view of a pixel an element:
// pixel (c, r) shows element (r, c).
TEST_F(Mtr3DSources, RasterElementsByTheirColourRules) {
  struct Case {
    const char* name;
    int bits;
    int negative;
    std::function<int(int, int)> value;
    // The expected pixel of an element value, or the empty pixel.
    std::function<uint32_t(int)> pixel;
  };
  auto hidden = [](int v) { return v % 7 == 3; };  // palette entries switched off
  const Case cases[] = {
      {"palette8.rsw", 8, 0, [](int r, int c) { return (r * 3 + c * 5) & 0xFF; },
       [&](int v) { return hidden(v) ? uint32_t(TMtr3D::kEmptyPixel) : Pixel(PaletteColour(v)); }},
      {"bits1.rsw", 1, 0, [](int r, int c) { return (r / 3 + c / 2) & 1; },
       [](int v) { return v == 0 ? Pixel(PaletteColour(0)) : uint32_t(TMtr3D::kEmptyPixel); }},
      {"bits1neg.rsw", 1, 1, [](int r, int c) { return (r / 3 + c / 2) & 1; },
       [](int v) { return v == 1 ? Pixel(PaletteColour(0)) : uint32_t(TMtr3D::kEmptyPixel); }},
      {"rgb16.rsw", 16, 0, [](int r, int c) { return (r * 1031 + c * 77) & 0x7FFF; },
       [](int v) { return uint32_t(((v >> 10) & 31) * 8) << 16 | uint32_t(((v >> 5) & 31) * 8) << 8 | uint32_t(v & 31) * 8; }},
      {"rgb16neg.rsw", 16, 1, [](int r, int c) { return (r * 1031 + c * 77) & 0x7FFF; },
       [](int v) {
         return (uint32_t(((v >> 10) & 31) * 8) << 16 | uint32_t(((v >> 5) & 31) * 8) << 8 | uint32_t(v & 31) * 8) ^
                0xFFFFFFu;
       }},
      // Stored blue, green, red: the bytes of the pixel as written.
      {"rgb24.rsw", 24, 0, [](int r, int c) { return (r * 40503 + c * 2654435) & 0xFFFFFF; },
       [](int v) { return uint32_t(v) & 0xFFFFFF; }},
      {"rgb24neg.rsw", 24, 1, [](int r, int c) { return (r * 40503 + c * 2654435) & 0xFFFFFF; },
       [](int v) { return (uint32_t(v) & 0xFFFFFF) ^ 0xFFFFFFu; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    RasterLayout layout;
    layout.width = 64;
    layout.height = 48;
    layout.bits = k.bits;
    layout.element = 1;
    layout.origin = DOUBLEPOINT{kSouth, kWest};
    layout.value = k.value;
    ASSERT_TRUE(WriteRaster(dir_.file(k.name), layout));
    TKestrum* doc = Open(dir_.file(k.name));
    ASSERT_NE(doc, nullptr);
    RMFCHAIN* item = cntGetRmfChain(&doc->rstChain, 1);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->GetRst(), nullptr);
    item->GetRst()->Negative(k.negative);
    if (k.bits == 8)
      for (int i = 0; i < 256; ++i) item->ColorView[i] = hidden(i) ? 0 : 1;
    item->View = 1;
    TMtr3D view(doc, 64, 48);  // cx 32, cy 24
    MTR3DVIEWEX request = Request(64, 48, 90, 0);
    request.CenterX = kSouth + 24;
    request.CenterY = kWest + 32;
    request.Scale = 3000;
    request.ShowRasters = 1;
    ASSERT_NE(view.BuildMtr3D(&request), 0);
    WritePng(std::string(k.name) + ".png", view.ColourPixels(), 64, 48);
    const std::vector<uint32_t> top = TopDown(view);
    for (int r = 0; r < 48; ++r)
      for (int c = 0; c < 64; ++c)
        ASSERT_EQ(top[size_t(r) * 64 + c], k.pixel(k.value(r, c))) << c << ", " << r;
    // A raster switched off, or the switch clear, draws nothing.
    item->View = 0;
    request.Rebuild = 1;
    ASSERT_NE(view.BuildMtr3D(&request), 0);
    EXPECT_EQ(TopDown(view)[size_t(10) * 64 + 10], uint32_t(TMtr3D::kEmptyPixel));
    item->View = 1;
    request.ShowRasters = 0;
    ASSERT_NE(view.BuildMtr3D(&request), 0);
    EXPECT_EQ(TopDown(view)[size_t(10) * 64 + 10], uint32_t(TMtr3D::kEmptyPixel));
  }
}

// The ground under top-view pixel (u right of, w above the centre) seen
// from a direction of sight (north, east components): what lies ahead is
// up, what lies on the observer's right is on the right. Plane offsets in
// pixels north and east.
struct Sight {
  double north, east;
  DOUBLEPOINT Ground(double u, double w) const { return {w * north - u * east, w * east + u * north}; }
};
Sight SightOfAzimuth(int azimuth) { return {std::cos(azimuth * kPi / 180), std::sin(azimuth * kPi / 180)}; }

// A plane rising 2 m a metre northwards and 1 m a metre eastwards, 200 x
// 200 elements of 1 m, near the origin and at plane coordinates of
// millions of metres; a pixel a metre. Every top-view pixel whose ground
// lies 2 m or more inside the matrix holds the level of the plane's height
// there, so the picture shows the ground as the observer sees it, whether
// the record gives the azimuth or the short record an observer.
TEST_F(Mtr3DSources, TiltedPlaneTurnedSoThatTheSightPointsUp) {
  const double origins[][2] = {{kSouth, kWest}, {6172000, 7414000}};
  for (const auto& origin : origins) {
    const double south = origin[0], west = origin[1];
    SCOPED_TRACE(testing::Message() << std::fixed << south << ", " << west);
    const std::string name = "tilted" + std::to_string(int(south)) + ".mtw";
    TKestrum* doc = Open(Matrix(name, 200, 200, 1, [](int r, int c) { return 2.0 * (199 - r) + c; }, 0, 597, south,
                                west));
    ASSERT_NE(doc, nullptr);
    const double hmin = doc->GetHeightMin(), hmax = doc->GetHeightMax();
    const double cX = south + 100, cY = west + 100;
    const auto height = [&](double X, double Y) { return 2 * (X - south - 0.5) + (Y - west - 0.5); };
    TMtr3D view(doc, kSide, kSide);
    // The levels of the built view against the plane seen along the sight.
    const auto check = [&](const Sight& sight) {
      const uint16_t* levels = view.Levels() + size_t(kSide - 1) * kSide;
      int checked = 0;
      for (int r = 0; r < kSide; r += 3)
        for (int c = 0; c < kSide; c += 3) {
          const DOUBLEPOINT d = sight.Ground(c - 64, 64 - r);
          const double X = cX + d.X, Y = cY + d.Y;
          if (X < south + 2 || X > south + 198 || Y < west + 2 || Y > west + 198) continue;
          const int want = LevelOf(height(X, Y), hmin, hmax);
          const int got = levels[c - ptrdiff_t(r) * kSide];
          ASSERT_LE(std::abs(got - want), 1) << c << ", " << r << ": " << got << " for " << want;
          ++checked;
        }
      EXPECT_GT(checked, 1500);
    };
    for (int azimuth : {0, 30, 90, 217, 270}) {
      SCOPED_TRACE(azimuth);
      MTR3DVIEWEX request = Request(kSide, kSide, 30, azimuth);
      request.CenterX = cX;
      request.CenterY = cY;
      request.Scale = 3000;
      ASSERT_NE(view.BuildMtr3D(&request), 0);
      check(SightOfAzimuth(azimuth));
    }
    // An observer 1000 m away on each side looks towards the centre.
    const struct {
      double dx, dy;
      Sight sight;
    } observers[] = {{0, 1000, {0, -1}}, {0, -1000, {0, 1}}, {1000, 0, {-1, 0}}, {-1000, 0, {1, 0}}};
    for (const auto& o : observers) {
      SCOPED_TRACE(testing::Message() << "observer " << o.dx << ", " << o.dy);
      MTR3DVIEW old{};
      old.CenterX = cX;
      old.CenterY = cY;
      old.ObserverX = cX + o.dx;
      old.ObserverY = cY + o.dy;
      old.ObserverHeight = 500;
      old.Scale = 3000;
      old.ReliefHeight = 40;
      ASSERT_NE(view.BuildMtr3Dold(&old), 0);
      check(o.sight);
    }
  }
}

// The grid's two families are the lines of constant plane X and of
// constant plane Y of the turned top view: every grid pixel lies within a
// pixel of a multiple of the spacing along one of them.
TEST_F(Mtr3D, GridFollowsTheTurnedGround) {
  TMtr3D view(nullptr, 128, 96);  // cx 64, cy 48
  for (int azimuth : {30, 90, 217, 270}) {
    SCOPED_TRACE(azimuth);
    MTR3DVIEWEX request = Request(128, 96, 30, azimuth);
    request.GridStep = 16;
    ASSERT_NE(view.BuildMtr3D(&request), 0);
    const uint8_t* top = view.MaskPixels() + 95 * 128;
    const Sight sight = SightOfAzimuth(azimuth);
    int lines = 0;
    for (int y = 0; y < 96; ++y)
      for (int x = 0; x < 128; ++x) {
        if (top[x - y * 128] != 2) continue;
        const DOUBLEPOINT d = sight.Ground(x - 64, 48 - y);
        const auto off = [](double v) { return std::fabs(v / 16 - std::round(v / 16)) * 16; };
        ASSERT_LE(std::min(off(d.X), off(d.Y)), 1.5) << x << ", " << y;
        ++lines;
      }
    EXPECT_GT(lines, 1000);
  }
}

}  // namespace
}  // namespace kst::test
