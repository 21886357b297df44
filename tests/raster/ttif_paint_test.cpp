// Painting TIFF companions over real TIFF files made by gdal_translate from
// raw samples of a known pattern: in the TIFF's own system every screen
// pixel shows the display colour of the image pixel under its plane point
// (strips, tiles and a compressed file read through GDAL, zooming in, the
// overview level, several bands, vegetation indices, 1-bit backgrounds,
// transparency, 16-bit look-up tables); through another coordinate
// system the picture agrees with GDAL's own nearest-neighbour warp of the
// same image, cells of the paint cell radius differ from the exact
// painting only inside cells, and nothing is written outside the area.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "common/test_paths.h"
#include "kstmap.h"
#include "objects/kst_dataedit.h"
#include "objects/kst_objdesc.h"
#include "platform/kst_text.h"
#include "raster/kst_ttif.h"
#include "raster/kst_ttif_paintcell.h"
#include "geodesy/kst_translate.h"

namespace kst {
namespace {

using test::HasProgram;
using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;
using test::WriteText;

constexpr double kDegree = 3.14159265358979323846 / 180;

bool Shell(const std::string& command) { return std::system((command + " > /dev/null 2>&1").c_str()) == 0; }
std::u16string U(const std::string& s) { return Utf8ToUtf16(s); }

using Pattern = std::function<int(int x, int y, int band)>;

// A TIFF made by gdal_translate (with `options`) from band-sequential raw
// samples of the pattern.
std::string MakeTif(const ScratchDir& dir, const std::string& name, int width, int height, int bands, int bits,
                    const Pattern& pattern, const std::string& options = "") {
  std::vector<unsigned char> raw;
  for (int b = 0; b < bands; ++b)
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const int v = pattern(x, y, b);
        raw.push_back(uint8_t(v & 0xFF));
        if (bits == 16) raw.push_back(uint8_t(v >> 8));
      }
  const std::string src = dir.file(name + ".raw"), tif = dir.file(name + ".tif");
  WriteBytes(src, raw);
  WriteText(src + ".hdr", "ENVI\nsamples = " + std::to_string(width) + "\nlines = " + std::to_string(height) +
                              "\nbands = " + std::to_string(bands) +
                              "\nheader offset = 0\nfile type = ENVI Standard\ndata type = " +
                              std::string(bits == 16 ? "12" : "1") + "\ninterleave = bsq\nbyte order = 0\n");
  const std::string nbits = bits < 8 ? " -co NBITS=" + std::to_string(bits) : "";
  if (!Shell("gdal_translate -q" + nbits + " " + options + " " + src + " " + tif)) return "";
  return tif;
}

// A picture of w x h pixels, bottom-up, filled with one colour.
struct Picture {
  int w, h;
  std::vector<RGBQUAD> px;
  Picture(int width, int height, RGBQUAD fill = RGBQUAD{1, 2, 3, 4}) : w(width), h(height), px(size_t(w) * h, fill) {}
  RGBQUAD& at(int sx, int sy) { return px[size_t(h - 1 - sy) * w + sx]; }
};

bool Same(const RGBQUAD& a, const RGBQUAD& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool Fill(const RGBQUAD& a) { return Same(a, RGBQUAD{1, 2, 3, 4}); }

int PaintAll(TTif& tif, TTranslate* view, Picture& pic, RECT rect, double xTop, double yLeft, double m) {
  return tif.Paint(view, pic.px.data(), uint32_t(pic.w), uint32_t(pic.h), &rect, xTop, yLeft, m);
}

int Pattern8(int x, int y, int b) { return (x * 7 + y * 13 + b * 60) % 251 + 1; }

class TifPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    KST_NEED(HasProgram("gdal_translate"), "gdal-bin (gdal_translate)");
  }
  void TearDown() override { mapSetRstPaintCellRadius_Tiff(3); }
};

std::unique_ptr<TTif> Open(const std::string& tif) {
  auto t = std::make_unique<TTif>();
  if (tif.empty() || !t->Open(U(tif).c_str())) return nullptr;
  return t;
}

// The display grey of one band through its look-up table.
std::vector<uint8_t> Lut(TTif& tif, int band, int size = 256) {
  std::vector<uint8_t> lut(static_cast<size_t>(size));
  if (!tif.GetLookUpTable(band, lut.data(), size)) lut.clear();
  return lut;
}

// Own system, the undefined placement (X = height - row, Y = column, one
// metre a pixel): screen pixel (sx, sy) samples plane (xTop - sy m,
// yLeft + sx m); strips paint row by row, tiles tile by tile, both zoomed
// out and in, with the same result. The number of wrong pixels.
int OwnSystemErrors(TTif& tif, int W, int H, double m, int* painted) {
  const std::vector<uint8_t> lut = Lut(tif, 0);
  if (lut.size() != 256u) return -1;
  Picture pic(200, 130);
  const double xTop = 110.3, yLeft = -20.6;
  if (PaintAll(tif, nullptr, pic, RECT{0, 0, 200, 130}, xTop, yLeft, m) != 1) return -1;
  int wrong = 0;
  *painted = 0;
  for (int sy = 0; sy < pic.h; ++sy)
    for (int sx = 0; sx < pic.w; ++sx) {
      const double row = H - (xTop - sy * m), col = yLeft + sx * m;
      const RGBQUAD& got = pic.at(sx, sy);
      if (!Fill(got)) ++*painted;
      // Positions inside the bounding box of the image's screen corners.
      const bool inBox = sx >= int(-yLeft / m) && sx < int((W - yLeft) / m) && sy >= int((xTop - H) / m) &&
                         sy < int(xTop / m);
      if (!(row > -1 && row < H && col > -1 && col < W) || !inBox) {
        if (!Fill(got)) ++wrong;
        continue;
      }
      const uint8_t g = lut[size_t(Pattern8(int(col), int(row), 0))];
      if (!Same(got, RGBQUAD{g, g, g, 255})) ++wrong;
    }
  return wrong;
}

TEST_F(TifPaint, OwnSystemShowsThePixelUnderEachScreenPoint) {
  ScratchDir dir("ttif_own");
  const int W = 150, H = 100;
  struct Layout {
    const char* name;
    const char* options;
    int stripped;
  } layouts[] = {{"strips", "-co BLOCKYSIZE=7", 1}, {"tiles", "-co TILED=YES -co BLOCKXSIZE=32 -co BLOCKYSIZE=16", 0}};
  for (const Layout& l : layouts) {
    auto tif = Open(MakeTif(dir, l.name, W, H, 1, 8, Pattern8, l.options));
    ASSERT_TRUE(tif) << l.name;
    EXPECT_EQ(tif->MainReader()->stripped, l.stripped);
    for (double m : {1.0, 0.25, 0.75, 2.5}) {
      int painted = 0;
      EXPECT_EQ(OwnSystemErrors(*tif, W, H, m, &painted), 0) << l.name << " m " << m;
      EXPECT_GT(painted, 1000) << l.name << " m " << m;
    }
  }
}

// A compressed TIFF is read through GDAL and paints the same.
TEST_F(TifPaint, CompressedFileReadThroughGdal) {
  if (std::getenv("KESTRUM_GDAL_LIBRARY")) GTEST_SKIP() << "GDAL is made absent";
  ScratchDir dir("ttif_own_gdal");
  const int W = 150, H = 100;
  auto tif = Open(MakeTif(dir, "lzw", W, H, 1, 8, Pattern8, "-co COMPRESS=LZW -co TILED=YES -co BLOCKXSIZE=32 -co BLOCKYSIZE=16"));
  ASSERT_TRUE(tif);
  EXPECT_EQ(tif->MainReader()->gdal, 1);
  for (double m : {1.0, 0.25, 2.5}) {
    int painted = 0;
    EXPECT_EQ(OwnSystemErrors(*tif, W, H, m, &painted), 0) << " m " << m;
    EXPECT_GT(painted, 1000) << " m " << m;
  }
}

// A screen pixel spanning four TIFF pixels or more reads the overview.
TEST_F(TifPaint, OverviewLevelWhenZoomedOut) {
  ScratchDir dir("ttif_overview");
  auto tif = Open(MakeTif(dir, "img", 400, 300, 1, 8, Pattern8));
  ASSERT_TRUE(tif);
  const std::vector<uint8_t> lut = Lut(*tif, 0);
  TTofFile* tof = tif->TofReader();
  ASSERT_TRUE(tof);
  ASSERT_EQ(tof->width, 100);
  Picture pic(120, 90);
  ASSERT_EQ(PaintAll(*tif, nullptr, pic, RECT{0, 0, 120, 90}, 300, 0, 4.0), 1);
  int wrong = 0;
  for (int sy = 0; sy < 75; ++sy)
    for (int sx = 0; sx < 100; ++sx) {
      int v = -1;
      ASSERT_TRUE(tof->GetPixel(sx, sy, 0, &v));
      if (!Same(pic.at(sx, sy), RGBQUAD{lut[size_t(v)], lut[size_t(v)], lut[size_t(v)], 255})) ++wrong;
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_TRUE(Fill(pic.at(100, 10)));
  EXPECT_TRUE(Fill(pic.at(10, 75)));
}

TEST_F(TifPaint, RectangleOutsideTheImageLeavesThePicture) {
  ScratchDir dir("ttif_outside");
  auto tif = Open(MakeTif(dir, "img", 40, 30, 1, 8, Pattern8));
  ASSERT_TRUE(tif);
  Picture pic(50, 50);
  // The image lies at screen x 0..39; the view is 100 m east of it.
  EXPECT_EQ(PaintAll(*tif, nullptr, pic, RECT{0, 0, 50, 50}, 30, 100, 1.0), 0);
  // A rectangle beside the image in the picture.
  EXPECT_EQ(PaintAll(*tif, nullptr, pic, RECT{40, 0, 50, 50}, 30, -40, 1.0), 0);
  for (const RGBQUAD& p : pic.px) ASSERT_TRUE(Fill(p));
}

TEST_F(TifPaint, TransparencyMixesWithThePicture) {
  ScratchDir dir("ttif_mix");
  auto tif = Open(MakeTif(dir, "img", 40, 30, 1, 8, Pattern8));
  ASSERT_TRUE(tif);
  const std::vector<uint8_t> lut = Lut(*tif, 0);
  for (double t : {0.0, 0.5, 0.25}) {
    Picture pic(40, 30, RGBQUAD{100, 51, 201, 0});
    tif->SetTransparency(t);
    ASSERT_EQ(PaintAll(*tif, nullptr, pic, RECT{0, 0, 40, 30}, 30, 0, 1.0), 1);
    int wrong = 0;
    for (int sy = 0; sy < 30; ++sy)
      for (int sx = 0; sx < 40; ++sx) {
        const int g = lut[size_t(Pattern8(sx, sy, 0))];
        const auto mix = [&](int old) { return uint8_t(std::trunc(old * t + g * (1 - t))); };
        if (!Same(pic.at(sx, sy), RGBQUAD{mix(100), mix(51), mix(201), 255})) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << t;
  }
}

// Several bands: the red, green and blue slots through each band's table;
// -1 paints 0; more than three bands start as 2, 1, 0.
TEST_F(TifPaint, ColourBandsThroughTheirTables) {
  ScratchDir dir("ttif_bands");
  auto rgb = Open(MakeTif(dir, "rgb", 40, 30, 3, 8, Pattern8, "-co INTERLEAVE=PIXEL"));
  auto four = Open(MakeTif(dir, "four", 40, 30, 4, 8, Pattern8, "-co INTERLEAVE=BAND"));
  ASSERT_TRUE(rgb && four);
  EXPECT_EQ(four->GetRedBand(), 2);
  EXPECT_EQ(four->GetGreenBand(), 1);
  EXPECT_EQ(four->GetBlueBand(), 0);
  ASSERT_TRUE(rgb->SetRedBand(2) && rgb->SetGreenBand(-1) && rgb->SetBlueBand(0));
  for (TTif* tif : {rgb.get(), four.get()}) {
    std::vector<uint8_t> lut[4];
    for (int b = 0; b < tif->GetBandCount(); ++b) lut[b] = Lut(*tif, b);
    Picture pic(40, 30);
    ASSERT_EQ(PaintAll(*tif, nullptr, pic, RECT{0, 0, 40, 30}, 30, 0, 1.0), 1);
    int wrong = 0;
    auto shown = [&](int band, int x, int y) {
      return band < 0 ? uint8_t(0) : lut[band][size_t(Pattern8(x, y, band))];
    };
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        const RGBQUAD want{shown(tif->GetBlueBand(), x, y), shown(tif->GetGreenBand(), x, y),
                           shown(tif->GetRedBand(), x, y), 255};
        if (!Same(pic.at(x, y), want)) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << tif->GetBandCount();
  }
}

// The vegetation index of the worked example: A = 50, B = 150 with 256
// colours shows colour 191; A = B = 0 is not painted.
TEST_F(TifPaint, VegetationIndexColours) {
  ScratchDir dir("ttif_veg");
  const Pattern bands = [](int x, int, int b) {
    if (x < 10) return 0;
    return b == 0 ? 50 : 150;
  };
  auto tif = Open(MakeTif(dir, "veg", 20, 8, 3, 8, bands));
  ASSERT_TRUE(tif);
  VEGINDEX v;
  std::memset(&v, 0, sizeof v);
  v.kind = 1;
  v.colorCount = 256;
  for (int i = 0; i < 256; ++i) v.colors[i] = RGBQUAD{BYTE(i), BYTE(i / 2), BYTE(255 - i), 0};
  v.bandA = 0;
  v.bandB = 1;
  ASSERT_EQ(tif->SetVegIndex(&v), 1);
  Picture pic(20, 8);
  ASSERT_EQ(PaintAll(*tif, nullptr, pic, RECT{0, 0, 20, 8}, 8, 0, 1.0), 1);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 20; ++x) {
      if (x < 10)
        EXPECT_TRUE(Fill(pic.at(x, y))) << x << "," << y;
      else
        EXPECT_TRUE(Same(pic.at(x, y), RGBQUAD{191, 95, 64, 255})) << x << "," << y;
    }
}

// 1 bit with white as colour 1: white pixels leave the picture showing.
TEST_F(TifPaint, BilevelBackgroundIsNotPainted) {
  ScratchDir dir("ttif_bilevel");
  const Pattern bits = [](int x, int y, int) { return (x / 3 + y) % 2; };
  auto tif = Open(MakeTif(dir, "one", 24, 10, 1, 1, bits, "-co PHOTOMETRIC=MINISBLACK"));
  ASSERT_TRUE(tif);
  EXPECT_EQ(tif->bilevelBackground, 1);
  Picture pic(24, 10);
  ASSERT_EQ(PaintAll(*tif, nullptr, pic, RECT{0, 0, 24, 10}, 10, 0, 1.0), 1);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 24; ++x) {
      if (bits(x, y, 0))
        EXPECT_TRUE(Fill(pic.at(x, y))) << x << "," << y;
      else
        EXPECT_TRUE(Same(pic.at(x, y), RGBQUAD{0, 0, 0, 255})) << x << "," << y;
    }
}

// Zooming in on a 16-bit image shows grey levels through its table.
TEST_F(TifPaint, SixteenBitsZoomedInThroughTheTable) {
  ScratchDir dir("ttif_sixteen");
  const Pattern words = [](int x, int y, int) { return 1000 + x * 97 + y * 301; };
  auto tif = Open(MakeTif(dir, "w", 30, 20, 1, 16, words));
  ASSERT_TRUE(tif);
  const std::vector<uint8_t> lut = Lut(*tif, 0, 65536);
  ASSERT_EQ(lut.size(), 65536u);
  Picture pic(120, 80);
  ASSERT_EQ(PaintAll(*tif, nullptr, pic, RECT{0, 0, 120, 80}, 20, 0, 0.25), 1);
  int wrong = 0;
  for (int sy = 0; sy < 80; ++sy)
    for (int sx = 0; sx < 120; ++sx) {
      const uint8_t g = lut[size_t(words(sx / 4, sy / 4, 0))];
      if (!Same(pic.at(sx, sy), RGBQUAD{g, g, g, 255})) ++wrong;
    }
  EXPECT_EQ(wrong, 0);
}


// Through another coordinate system: the TIFF in transverse Mercator on
// 39 degrees east, the view on 40 degrees. GDAL's gdalwarp -r near of the
// same image into the view's system, its pixel centres put on our sampling
// points, is the judge.
class TifPaintOther : public ::testing::Test {
 protected:
  static constexpr int W = 200, H = 150;
  static constexpr double E = 10;  // metres a pixel
  void TearDown() override { mapSetRstPaintCellRadius_Tiff(3); }
  void SetUp() override {
    KST_NEED(HasProgram("gdal_translate") && HasProgram("gdalwarp"), "gdal-bin (gdal_translate, gdalwarp)");
    src_ = MakeTif(dir_, "src", W, H, 1, 8, Pattern8);
    tif_ = Open(src_);
    ASSERT_TRUE(tif_);
    const AFFINCOEF coef{6000000, 0, -E, 550000, E, 0};
    ASSERT_EQ(tif_->SetAffinCoef(1, &coef), 1);
    // The TIFF's system as a register, as a host sets it.
    TTranslate own;
    own.SetTopoTranslate(39 * kDegree);
    MAPREGISTEREX reg{};
    DATUMPARAM datum{};
    ELLIPSOIDPARAM ellipsoid{};
    ASSERT_EQ(own.GetProjection(&reg, &datum, &ellipsoid), 1);
    ASSERT_EQ(tif_->SetProjection(&reg, &ellipsoid, &datum), 1);
    ASSERT_TRUE(tif_->IsGeoSupported());
    view_.SetTopoTranslate(40 * kDegree);
    ASSERT_EQ(tif_->CompareProjection(view_), 1);
    DFRAME f{};
    ASSERT_EQ(tif_->GetPaintFrame(&view_, &f), 1);
    frame_ = f;
    lut_ = Lut(*tif_, 0);
    ASSERT_EQ(lut_.size(), 256u);
    ASSERT_TRUE(Shell("gdal_translate -q -a_srs '" + Tm(39) + "' -a_ullr 550000 6000000 " +
                      std::to_string(550000 + W * E) + " " + std::to_string(6000000 - H * E) + " " + src_ + " " +
                      dir_.file("geo.tif")));
  }
  static std::string Tm(int lon) {
    return "+proj=tmerc +lat_0=0 +lon_0=" + std::to_string(lon) + " +k=1 +x_0=500000 +y_0=0 +datum=WGS84 +units=m +no_defs";
  }
  // The view: m metres a pixel, a margin of 10 pixels round the image.
  struct View {
    int w, h;
    double xTop, yLeft, m;
  };
  View MakeView(double m) const {
    View v;
    v.m = m;
    v.w = int(std::ceil((frame_.Y2 - frame_.Y1) / m)) + 20;
    v.h = int(std::ceil((frame_.X2 - frame_.X1) / m)) + 20;
    v.xTop = std::floor(frame_.X2 + 10 * m);
    v.yLeft = std::floor(frame_.Y1 - 10 * m);
    return v;
  }
  Picture PaintView(const View& v, int radius, RECT rect, double t = 0, RGBQUAD fill = RGBQUAD{1, 2, 3, 4}) {
    mapSetRstPaintCellRadius_Tiff(radius);
    tif_->SetTransparency(t);
    Picture pic(v.w, v.h, fill);
    // The plane point of the rectangle's top-left corner.
    PaintAll(*tif_, &view_, pic, rect, v.xTop - rect.top * v.m, v.yLeft + rect.left * v.m, v.m);
    return pic;
  }
  // gdalwarp's samples, top-down rows; 0 where no source pixel falls.
  std::vector<unsigned char> Warp(const View& v) {
    const double left = v.yLeft - v.m / 2, top = v.xTop + v.m / 2;
    const std::string out = dir_.file("warp.raw");
    std::remove(out.c_str());
    char te[256];
    std::snprintf(te, sizeof te, "-te %.6f %.6f %.6f %.6f -ts %d %d", left, top - v.h * v.m, left + v.w * v.m, top,
                  v.w, v.h);
    if (!Shell("gdalwarp -q -overwrite -r near -et 0 -t_srs '" + Tm(40) + "' " + te + " -dstnodata 0 -of ENVI " +
               dir_.file("geo.tif") + " " + out))
      return {};
    return ReadBytes(out);
  }
  // The share of the pixels gdalwarp shows that we show alike. Positions
  // between -1 and 0 fall on the first column or row, so we also paint a
  // sliver along the top and left edges where gdalwarp shows nothing: each
  // such pixel must lie within one TIFF pixel of one that gdalwarp shows (counted in `stray`
  // otherwise).
  double Agreement(Picture& pic, const std::vector<unsigned char>& warp, double m, int* stray = nullptr) {
    int64_t shown = 0, same = 0;
    const int reach = int(std::ceil(E / m));  // one TIFF pixel in screen pixels
    int far = 0;
    auto g = [&](int sx, int sy) {
      return sx < 0 || sy < 0 || sx >= pic.w || sy >= pic.h ? 0 : int(warp[size_t(sy) * pic.w + sx]);
    };
    for (int sy = 0; sy < pic.h; ++sy)
      for (int sx = 0; sx < pic.w; ++sx) {
        const int v = g(sx, sy);
        const RGBQUAD& p = pic.at(sx, sy);
        if (v == 0) {
          bool near = false;
          for (int dy = -reach; dy <= reach && !near; ++dy)
            for (int dx = -reach; dx <= reach && !near; ++dx) near = g(sx + dx, sy + dy) != 0;
          if (!Fill(p) && !near) ++far;
          continue;
        }
        ++shown;
        if (Same(p, RGBQUAD{lut_[size_t(v)], lut_[size_t(v)], lut_[size_t(v)], 255})) ++same;
      }
    if (stray) *stray = far;
    return shown ? double(same) / double(shown) : 0;
  }
  ScratchDir dir_{"ttif_other"};
  std::string src_;
  std::unique_ptr<TTif> tif_;
  TTranslate view_;
  DFRAME frame_{};
  std::vector<uint8_t> lut_;
};

TEST_F(TifPaintOther, ExactPaintingAgreesWithGdalwarp) {
  for (double m : {10.0, 13.0, 2.5}) {  // the main level, zoomed out and zoomed in
    const View v = MakeView(m);
    const std::vector<unsigned char> warp = Warp(v);
    ASSERT_EQ(warp.size(), size_t(v.w) * v.h) << m;
    Picture pic = PaintView(v, 0, RECT{0, 0, v.w, v.h});
    int stray = -1;
    EXPECT_GE(Agreement(pic, warp, m, &stray), 0.99) << "m " << m;
    EXPECT_EQ(stray, 0) << "m " << m;
  }
}

// With radius 3 the picture differs from the exact one only inside cells:
// at every cell's anchor (first column of its centre row) both agree, and
// most other pixels do too; each pixel is painted exactly once.
TEST_F(TifPaintOther, CellsDifferOnlyInsideCells) {
  for (double m : {10.0, 2.5}) {
    const View v = MakeView(m);
    const RECT all{0, 0, v.w, v.h};
    Picture exact = PaintView(v, 0, all), cells = PaintView(v, 3, all);
    const std::vector<unsigned char> warp = Warp(v);
    ASSERT_EQ(warp.size(), size_t(v.w) * v.h);
    EXPECT_GE(Agreement(cells, warp, m), 0.97) << m;
    // Anchors: cell columns start where plane Y is a multiple of 7 m (the
    // pixel whose centre lies half a pixel past it), centre rows lie on
    // plane X = (row + 0.5) x 7 m.
    const double sx0 = -v.yLeft / m, sy0 = v.xTop / m, P = 7 * m;
    int anchors = 0, wrong = 0, differ = 0, painted = 0;
    for (int cr = int(std::floor((v.xTop - v.h * m) / P)) - 1; cr <= int(std::floor(v.xTop / P)) + 1; ++cr)
      for (int cc = int(std::floor(v.yLeft / P)) - 1; cc <= int(std::floor((v.yLeft + v.w * m) / P)) + 1; ++cc) {
        const int ax = int(std::floor((cc + 0.5 / 7) * P / m + sx0));
        const int ay = int(std::floor(sy0 - (cr + 0.5) * P / m));
        if (ax < 0 || ay < 0 || ax >= v.w || ay >= v.h || Fill(exact.at(ax, ay))) continue;
        ++anchors;
        if (!Same(exact.at(ax, ay), cells.at(ax, ay))) ++wrong;
      }
    for (size_t i = 0; i < exact.px.size(); ++i) {
      if (!Fill(exact.px[i])) ++painted;
      if (!Same(exact.px[i], cells.px[i])) ++differ;
    }
    EXPECT_GT(anchors, 100) << m;
    EXPECT_EQ(wrong, 0) << m;
    EXPECT_LT(differ, painted / 20) << m;

    // Once only: half transparency over black halves every painted pixel.
    const Picture opaque = PaintView(v, 3, all, 0, RGBQUAD{0, 0, 0, 0});
    const Picture half = PaintView(v, 3, all, 0.5, RGBQUAD{0, 0, 0, 0});
    int twice = 0;
    for (size_t i = 0; i < opaque.px.size(); ++i) {
      const RGBQUAD& a = opaque.px[i];
      const RGBQUAD& b = half.px[i];
      if (a.rgbReserved != b.rgbReserved || b.rgbRed != a.rgbRed / 2 || b.rgbGreen != a.rgbGreen / 2 ||
          b.rgbBlue != a.rgbBlue / 2)
        ++twice;
    }
    EXPECT_EQ(twice, 0) << m;
  }
}

// A rectangle inside the picture, also one narrower than a cell: its pixels
// are those of the whole painting (cells lie on the plane, not on the
// rectangle) and nothing outside it is written.
TEST_F(TifPaintOther, NothingOutsideTheArea) {
  const View v = MakeView(10);
  for (int radius : {0, 3}) {
    const Picture whole = PaintView(v, radius, RECT{0, 0, v.w, v.h});
    for (const RECT& r : {RECT{37, 23, 101, 88}, RECT{50, 5, 53, v.h}, RECT{0, 60, v.w, 62}, RECT{90, 70, 91, 71}}) {
      Picture part = PaintView(v, radius, r);
      int outside = 0, inside = 0;
      for (int sy = 0; sy < v.h; ++sy)
        for (int sx = 0; sx < v.w; ++sx) {
          const bool in = sx >= r.left && sx < r.right && sy >= r.top && sy < r.bottom;
          if (!in && !Fill(part.at(sx, sy))) ++outside;
          if (in && !Same(part.at(sx, sy), const_cast<Picture&>(whole).at(sx, sy))) ++inside;
        }
      EXPECT_EQ(outside, 0) << radius << " " << r.left << "," << r.top;
      EXPECT_EQ(inside, 0) << radius << " " << r.left << "," << r.top;
    }
  }
}

// A view in the TIFF's own system paints without conversion even when a
// system is passed.
TEST_F(TifPaintOther, SameSystemOrNoneIsNotConverted) {
  TTranslate same;
  same.SetTopoTranslate(39 * kDegree);
  ASSERT_EQ(tif_->CompareProjection(same), 0);
  Picture with(60, 40), without(60, 40);
  const RECT r{0, 0, 60, 40};
  PaintAll(*tif_, &same, with, r, 5999795, 550305, 10);
  PaintAll(*tif_, nullptr, without, r, 5999795, 550305, 10);
  EXPECT_EQ(std::memcmp(with.px.data(), without.px.data(), with.px.size() * sizeof(RGBQUAD)), 0);
  int wrong = 0;
  for (int sy = 0; sy < 40; ++sy)
    for (int sx = 0; sx < 60; ++sx) {
      const int col = 30 + sx, row = 20 + sy;
      const uint8_t g = lut_[size_t(Pattern8(col, row, 0))];
      if (!Same(without.at(sx, sy), RGBQUAD{g, g, g, 255})) ++wrong;
    }
  EXPECT_EQ(wrong, 0);
  // A TIFF without a system of its own is painted as it lies whatever the
  // view's system.
  MAPREGISTEREX none{};
  none.MaterialProjection = -1;
  ASSERT_EQ(tif_->SetProjection(&none, nullptr, nullptr), 1);
  ASSERT_FALSE(tif_->IsGeoSupported());
  Picture unknown(60, 40);
  PaintAll(*tif_, &view_, unknown, r, 5999795, 550305, 10);
  EXPECT_EQ(std::memcmp(unknown.px.data(), without.px.data(), unknown.px.size() * sizeof(RGBQUAD)), 0);
}

}  // namespace
}  // namespace kst
