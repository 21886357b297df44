// A TIFF-backed raster painted by its document: the same image as a
// container raster beside it, painted into the same view, is the judge.
// The TIFF's palette colours and placement equal the container's, so both
// pictures agree at one element per pixel, zoomed in and at the overview
// level; the layer's intensity mixes the TIFF's colours as it does the
// container's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "document/doc_fixture.h"
#include "document/rst_fixture.h"
#include "foundation/kst_processors.h"
#include "kstmap/pictures.h"
#include "kstmap/rmfchain.h"
#include "kstmap/rstborder.h"
#include "kstmap/rstplace.h"
#include "raster/kst_rst.h"
#include "raster/kst_rst_show.h"
#include "raster/kst_ttif.h"
#include "raster/tif_writer.h"

namespace kst::test {
namespace {

constexpr int kW = 256, kH = 192;
constexpr double kElement = 2;
constexpr DOUBLEPOINT kOrigin{5000000, 400000};

// Constant over 4 x 4 squares, so the overview's reduction keeps them.
int Value(int r, int c) { return ((r / 4) * 7 + (c / 4) * 13) % 251 + 1; }

class RstShowTiff : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    InstallRasterPaint();
    processors_ = SetProcessorNumber(0);
  }
  void TearDown() override {
    for (HMAP h : handles_) mapCloseData(h);
    SetProcessorNumber(processors_);
    DocumentTest::TearDown();
  }
  HMAP Open(const std::string& path) {
    const HMAP h = mapOpenDataUn(U(path).c_str(), 0);
    if (h) handles_.push_back(h);
    return h;
  }
  RasterLayout Layout() const {
    RasterLayout l;
    l.width = kW, l.height = kH, l.bits = 8, l.element = kElement, l.origin = kOrigin;
    l.value = Value;
    return l;
  }
  // The TIFF with the container's palette and values, placed where the
  // container lies, and its "RSWT" container.
  std::string TiffRaster() {
    const std::string stem = dir_.file("backed");
    TifImage image(kW, kH, 1, 8);
    for (int i = 0; i < 256; ++i) {
      const COLORREF c = PaletteColour(i);
      image.palette.push_back({uint8_t(c & 0xFF), uint8_t((c >> 8) & 0xFF), uint8_t((c >> 16) & 0xFF)});
    }
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) image.Set(x, y, 0, Value(y, x));
    EXPECT_TRUE(image.Write(stem + ".tif"));
    std::vector<COLORREF> palette(256);
    for (int i = 0; i < 256; ++i) palette[size_t(i)] = PaletteColour(i);
    Container(stem, 8, palette.data());
    return stem + ".rsw";
  }
  // Places the TIFF where the container lies and writes its "RSWT"
  // container of that depth.
  static void Container(const std::string& stem, int bits, const COLORREF* palette) {
    {
      TTif tif;
      EXPECT_EQ(tif.Open(U(stem + ".tif").c_str()), 1);
      const AFFINCOEF coef{kOrigin.X + kH * kElement, 0, -kElement, kOrigin.Y, kElement, 0};
      EXPECT_EQ(tif.SetAffinCoef(1, &coef), 1);
    }
    TRst container;
    EXPECT_EQ(container.Create(U(stem + ".rsw").c_str(), kW, kH, bits, palette, kElement * 1000, 1000, kElement,
                               kElement, &kOrigin),
              1);
    container.IsTiffAccess(1);
    std::strcpy(container.Addition()->SourceExtension, ".tif");
    container.IsAddition(1);
    container.Close();
  }
  // The plane frame [x1, x2] x [y1, y2] painted into w x h pixels.
  std::vector<uint32_t> Paint(HMAP doc, const DFRAME& frame, int w, int h) {
    std::vector<uint32_t> pixels(size_t(w) * h, 0xFF00FF);
    XIMAGEDESC image{reinterpret_cast<char*>(pixels.data()), w, h, 32, 4, w * 4, 0};
    DFRAME f = frame;
    const HPAINT paint = mapCreatePaintControl(doc);
    EXPECT_EQ(mapPaintByFrameToXImagePro(doc, &image, 0, &f, w, h, 0, 0, paint), 1);
    mapFreePaintControl(paint);
    return pixels;
  }
  int processors_ = 0;
  std::vector<HMAP> handles_;
};

TEST_F(RstShowTiff, PaintsLikeTheSameContainerRaster) {
  const std::string plain = dir_.file("plain.rsw");
  ASSERT_TRUE(WriteRaster(plain, Layout()));
  const HMAP container = Open(plain), backed = Open(TiffRaster());
  ASSERT_NE(container, 0);
  ASSERT_NE(backed, 0);
  struct View {
    double elementsPerPixel;
    double rows, columns;  // of the window, from its corner at element row 40, column 24
  } views[] = {{1, 128, 200}, {0.5, 64, 100}, {0.25, 40, 60}, {4, 140, 224}, {6, 150, 228}};
  for (const View& v : views) {
    const int w = int(std::lround(v.columns / v.elementsPerPixel)), h = int(std::lround(v.rows / v.elementsPerPixel));
    const double top = kOrigin.X + (kH - 40) * kElement, left = kOrigin.Y + 24 * kElement;
    const DFRAME frame{top - v.rows * kElement, left, top, left + v.columns * kElement};
    const std::vector<uint32_t> ours = Paint(backed, frame, w, h), theirs = Paint(container, frame, w, h);
    int same = 0, drawn = 0;
    for (size_t k = 0; k < ours.size(); ++k) {
      if ((theirs[k] & 0xFFFFFF) != 0xFF00FF) ++drawn;
      if ((ours[k] & 0xFFFFFF) == (theirs[k] & 0xFFFFFF)) ++same;
    }
    EXPECT_EQ(drawn, int(ours.size())) << v.elementsPerPixel;
    EXPECT_GE(same * 100.0 / double(ours.size()), 99.0) << v.elementsPerPixel;
  }
}

// Intensity 50 mixes half of each colour into what lies below, for the
// TIFF as for the container.
TEST_F(RstShowTiff, IntensityMixesTheColours) {
  const std::string plain = dir_.file("plain.rsw");
  ASSERT_TRUE(WriteRaster(plain, Layout()));
  const HMAP container = Open(plain), backed = Open(TiffRaster());
  ASSERT_NE(container, 0);
  ASSERT_NE(backed, 0);
  const double top = kOrigin.X + (kH - 40) * kElement, left = kOrigin.Y + 24 * kElement;
  const DFRAME frame{top - 100 * kElement, left, top, left + 100 * kElement};
  const std::vector<uint32_t> opaque = Paint(backed, frame, 100, 100);
  mapSetRstTransparent(backed, 1, 50);
  mapSetRstTransparent(container, 1, 50);
  ASSERT_EQ(mapGetRstTransparent(backed, 1), 50);
  const std::vector<uint32_t> ours = Paint(backed, frame, 100, 100), theirs = Paint(container, frame, 100, 100);
  EXPECT_NE(ours, opaque);
  int same = 0;
  for (size_t k = 0; k < ours.size(); ++k)
    if (std::abs(int(ours[k] & 0xFF) - int(theirs[k] & 0xFF)) <= 1 &&
        std::abs(int((ours[k] >> 8) & 0xFF) - int((theirs[k] >> 8) & 0xFF)) <= 1 &&
        std::abs(int((ours[k] >> 16) & 0xFF) - int((theirs[k] >> 16) & 0xFF)) <= 1)
      ++same;
  EXPECT_GE(same, 9900);
}


// The raster interface's border and system calls on a TIFF-backed raster
// reach its TIFF: the border becomes the TIFF's clip frame (in elements,
// kept in the overview file), clipping by it switches its visibility, the
// deletion removes it, and the system is read from and written to the
// overview file.
TEST_F(RstShowTiff, BorderAndSystemAreTheTiffs) {
  const std::string rsw = TiffRaster();
  const std::string tif = rsw.substr(0, rsw.size() - 4) + ".tif";
  {
    TTif t;
    ASSERT_EQ(t.Open(U(tif).c_str()), 1);
    MAPREGISTEREX reg{};
    ASSERT_EQ(t.GetProjection(&reg, nullptr, nullptr), 1);
    reg.Scale = 12345;
    ASSERT_EQ(t.SetProjection(&reg, nullptr, nullptr), 1);
  }
  // A box of columns 20..100 and rows 30..90, in plane metres.
  const double columns[] = {20, 100, 100, 20, 20}, rows[] = {30, 30, 90, 90, 30};
  {
    const HMAP doc = Open(rsw);
    ASSERT_NE(doc, 0);
    MAPREGISTEREX reg{};
    ASSERT_EQ(mapGetRstProjectionData(doc, 1, &reg), 1);
    EXPECT_EQ(reg.Scale, 12345);
    EXPECT_EQ(reg.Length, 208);
    reg.Scale = 777;
    ASSERT_EQ(mapSetRstProjectionData(doc, 1, &reg), 1);
    MAPREGISTEREX back{};
    ASSERT_EQ(mapGetRstProjectionData(doc, 1, &back), 1);
    EXPECT_EQ(back.Scale, 777);
    EXPECT_EQ(mapCheckShowRstByBorder(doc, 1), 0);
    EXPECT_EQ(mapShowRstByBorder(doc, 1, 1), 0);  // no frame yet
    TDataEdit border;
    ASSERT_TRUE(border.Create(0x7FFC7FFC, 0));
    for (int k = 0; k < 5; ++k)
      border.AppendPointSubject(0, kOrigin.X + (kH - rows[k]) * kElement, kOrigin.Y + columns[k] * kElement);
    ASSERT_EQ(cntSetRstBorderPlane(doc, 1, &border), 1);
    EXPECT_EQ(mapCheckShowRstByBorder(doc, 1), 1);
    ASSERT_EQ(mapShowRstByBorder(doc, 1, 0), 1);
    EXPECT_EQ(mapCheckShowRstByBorder(doc, 1), 0);
    mapCloseData(doc);
    handles_.clear();
  }
  {
    // The frame, its visibility and the system were written into the
    // overview file.
    TTif t;
    ASSERT_EQ(t.Open(U(tif).c_str()), 1);
    MAPREGISTEREX reg{};
    ASSERT_EQ(t.GetProjection(&reg, nullptr, nullptr), 1);
    EXPECT_EQ(reg.Scale, 777);
    EXPECT_EQ(t.frameParm.absent, 0u);
    EXPECT_FALSE(t.GetFrameVisible());
    TDataEdit frame;
    ASSERT_EQ(t.GetFrame(&frame), 1);
    ASSERT_EQ(frame.SubjectPointCount(0), 5);
    for (int k = 0; k < 5; ++k) {
      double x = 0, y = 0;
      ASSERT_TRUE(frame.PointXY(k + 1, 0, x, y));
      EXPECT_NEAR(x, columns[k], 1e-9) << k;
      EXPECT_NEAR(y, rows[k], 1e-9) << k;
    }
  }
  {
    const HMAP doc = Open(rsw);
    ASSERT_NE(doc, 0);
    EXPECT_EQ(mapCheckShowRstByBorder(doc, 1), 0);
    ASSERT_EQ(mapShowRstByBorder(doc, 1, 1), 1);
    EXPECT_EQ(mapCheckShowRstByBorder(doc, 1), 1);
    ASSERT_EQ(mapDeleteRstBorder(doc, 1), 1);
    EXPECT_EQ(mapCheckShowRstByBorder(doc, 1), 0);
    mapCloseData(doc);
    handles_.clear();
  }
  TTif t;
  ASSERT_EQ(t.Open(U(tif).c_str()), 1);
  EXPECT_EQ(t.frameParm.absent, 1u);
  TDataEdit none;
  EXPECT_EQ(t.GetFrame(&none), 0);
}

// A grey image with alpha in its second band paints its grey over what
// lies below by the alpha: nothing where it is 0, half where it is 128,
// all where it is 255.
TEST_F(RstShowTiff, GreyWithAlphaBlendsByItsAlpha) {
  const std::string stem = dir_.file("greyalpha");
  auto alpha = [](int c) { return c < 32 ? 0 : c < 64 ? 128 : 255; };
  {
    // Written by GDAL from raw bands, its second band marked as alpha.
    std::vector<char> raw(size_t(kW) * kH * 2);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        raw[size_t(y) * kW + x] = char(Value(y, x));
        raw[size_t(kW) * kH + size_t(y) * kW + x] = char(alpha(x));
      }
    std::ofstream(stem + ".raw", std::ios::binary).write(raw.data(), std::streamsize(raw.size()));
    std::ofstream(stem + ".hdr") << "ENVI\nsamples = " << kW << "\nlines = " << kH
                                 << "\nbands = 2\nheader offset = 0\nfile type = ENVI Standard\n"
                                    "data type = 1\ninterleave = bsq\nbyte order = 0\n";
    KST_NEED(std::system("gdal_translate --version > /dev/null 2>&1") == 0, "gdal-bin (gdal_translate)");
    ASSERT_EQ(std::system(("gdal_translate -q -of GTiff -co ALPHA=YES " + stem + ".raw " + stem + ".tif").c_str()), 0);
    Container(stem, 24, nullptr);
  }
  const HMAP doc = Open(stem + ".rsw");
  ASSERT_NE(doc, 0);
  const int w = 128, h = 64;
  const double top = kOrigin.X + kH * kElement, left = kOrigin.Y;
  const std::vector<uint32_t> ours = Paint(doc, DFRAME{top - h * kElement, left, top, left + w * kElement}, w, h);
  const uint32_t below = ours[0] & 0xFFFFFF;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t p = ours[size_t(y) * w + x] & 0xFFFFFF;
      const int a = alpha(x), grey = Value(y, x);
      for (int shift = 0; shift < 24; shift += 8) {
        const int old = int(below >> shift) & 0xFF;
        const double want = old + (grey - old) * a / 255.0;
        ASSERT_NEAR(int(p >> shift) & 0xFF, want, 1.0) << "pixel " << x << ", row " << y << ", alpha " << a;
      }
    }
}

}  // namespace
}  // namespace kst::test
