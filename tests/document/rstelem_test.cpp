// Raster elements and colours through the exported interface: bilinear and
// bicubic colours of an 8-bit grey and a 24-bit raster against gdalwarp's
// sampling of the same pixels written as GeoTIFF, the interpolation's edge
// rules, and a reduced copy updated over one block only.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "common/test_paths.h"
#include "kstmap.h"
#include "platform/kst_text.h"
#include "raster/kst_rst.h"

using kst::test::HasProgram;
using kst::test::ReadBytes;
using kst::test::ScratchDir;
using kst::test::WriteBytes;
using kst::test::WriteText;

namespace {

bool Shell(const std::string& command) { return std::system((command + " > /dev/null 2>&1").c_str()) == 0; }
std::u16string U(const std::string& s) { return kst::Utf8ToUtf16(s); }

// A document of one new raster placed with its south-west corner at
// (x1, y1); the palette is grey (entry k = k, k, k).
struct Raster {
  HMAP doc = 0;
  double e = 0, x1 = 100000, y1 = 200000;
  int width, height, bits;
  Raster(const std::string& name, int w, int h, int b) : width(w), height(h), bits(b) {
    COLORREF palette[256];
    for (int k = 0; k < 256; ++k) palette[k] = COLORREF(k * 0x010101);
    doc = mapCreateRstUn(U(name).c_str(), w, h, b, b <= 8 ? palette : nullptr, b <= 8 ? 1 << b : 0, 10000, 100);
    if (!doc) return;
    const DOUBLEPOINT corner{x1, y1};
    mapSetRstLocation(doc, 1, &corner);
    mapGetRstMeterInElement(doc, 1, &e);
  }
  ~Raster() {
    if (doc) mapCloseData(doc);
  }
  double Top() const { return x1 + height * e; }
  // The plane point of a fractional element position (centres whole).
  double X(double row) const { return Top() - (row + 0.5) * e; }
  double Y(double column) const { return y1 + (column + 0.5) * e; }
};

// Pixels of a fixed pseudo-random pattern with smooth and sharp parts.
std::vector<uint8_t> Pattern(int width, int height, int bands) {
  std::vector<uint8_t> out(size_t(width) * height * bands);
  uint32_t s = 12345;
  for (size_t i = 0; i < out.size(); ++i) {
    s = s * 1103515245u + 12345u;
    out[i] = uint8_t(s >> 16);
  }
  return out;
}

// The raster's pixels as GeoTIFF (band-sequential bytes of the colour
// channels 2, 1, 0 as red, green, blue), sampled by gdalwarp on a grid of
// count x count points over [first, last] element positions: the samples of
// one band after another, rows from the north.
std::vector<uint8_t> GdalSamples(const ScratchDir& dir, const Raster& r, const std::vector<uint8_t>& bands, int count,
                                 double first, double last, const char* method) {
  const int nb = int(bands.size() / (size_t(r.width) * r.height));
  WriteBytes(dir.file("src.raw"), std::vector<unsigned char>(bands.begin(), bands.end()));
  char geo[256];
  std::snprintf(geo, sizeof geo, "%.10f, %.10f, 0, %.10f, 0, %.10f", r.y1, r.e, r.Top(), -r.e);
  std::string vrt = "<VRTDataset rasterXSize=\"" + std::to_string(r.width) + "\" rasterYSize=\"" +
                    std::to_string(r.height) + "\"><GeoTransform>" + geo + "</GeoTransform>";
  for (int b = 0; b < nb; ++b)
    vrt += "<VRTRasterBand dataType=\"Byte\" band=\"" + std::to_string(b + 1) +
           "\" subClass=\"VRTRawRasterBand\"><SourceFilename relativetoVRT=\"1\">src.raw</SourceFilename>"
           "<ImageOffset>" + std::to_string(size_t(b) * r.width * r.height) +
           "</ImageOffset><PixelOffset>1</PixelOffset><LineOffset>" + std::to_string(r.width) +
           "</LineOffset></VRTRasterBand>";
  vrt += "</VRTDataset>";
  WriteText(dir.file("src.vrt"), vrt);
  if (!Shell("gdal_translate -q -of GTiff " + dir.file("src.vrt") + " " + dir.file("src.tif"))) return {};
  // Cell centres of the output grid fall on the sample points.
  const double step = (last - first) / (count - 1);
  const double west = r.Y(first) - 0.5 * step * r.e, east = r.Y(last) + 0.5 * step * r.e;
  const double north = r.X(first) + 0.5 * step * r.e, south = r.X(last) - 0.5 * step * r.e;
  char te[512];
  std::snprintf(te, sizeof te, " -te %.10f %.10f %.10f %.10f -ts %d %d ", west, south, east, north, count, count);
  std::remove(dir.file("out.bin").c_str());
  if (!Shell(std::string("gdalwarp -q -overwrite -of ENVI -r ") + method + te + dir.file("src.tif") + " " +
             dir.file("out.bin")))
    return {};
  const auto bytes = ReadBytes(dir.file("out.bin"));
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void CompareWithGdal(int bits, const char* method) {
  KST_NEED(HasProgram("gdalwarp") && HasProgram("gdal_translate"), "gdal-bin (gdalwarp, gdal_translate)");
  ScratchDir dir(std::string("rstinterp_") + method + std::to_string(bits));
  const int w = 80, h = 64;
  Raster r(dir.file("r.rsw"), w, h, bits);
  ASSERT_NE(r.doc, 0);
  ASSERT_GT(r.e, 0);
  const int nb = bits == 8 ? 1 : 3;
  const std::vector<uint8_t> pattern = Pattern(w, h, nb);
  std::vector<char> frame(size_t(w) * h * nb);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int b = 0; b < nb; ++b) frame[(size_t(y) * w + x) * nb + b] = char(pattern[(size_t(y) * w + x) * nb + b]);
  ASSERT_EQ(mapPutRstFrame(r.doc, 1, frame.data(), 0, 0, w, h, 1, w * nb), 1);
  // The colour channels of each element as the raster reports them, one
  // band each (red = channel 2 first).
  std::vector<uint8_t> bands(size_t(w) * h * nb);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int32_t v = 0;
      ASSERT_EQ(mapGetRstPoint(r.doc, 1, &v, y, x), 1);
      for (int b = 0; b < nb; ++b) bands[size_t(b) * w * h + size_t(y) * w + x] = uint8_t(v >> (8 * (nb - 1 - b)));
    }
  const int count = 100;
  const double first = 4, last = 58;
  const std::vector<uint8_t> gdal = GdalSamples(dir, r, bands, count, first, last, method);
  ASSERT_EQ(gdal.size(), size_t(count) * count * nb);
  const bool cubic = std::strcmp(method, "cubic") == 0;
  int worst = 0;
  const double step = (last - first) / (count - 1);
  for (int i = 0; i < count; ++i)
    for (int j = 0; j < count; ++j) {
      COLORREF colour = 0xFFFFFFFF;
      int32_t index = -1;
      const double x = r.X(first + i * step), y = r.Y(first + j * step);
      const int ok = cubic ? mapGetRstBicubicInterpolationColor(r.doc, 1, &colour, &index, x, y)
                           : mapGetRstBilinearInterpolationColor(r.doc, 1, &colour, &index, x, y);
      ASSERT_EQ(ok, 1) << i << "," << j;
      EXPECT_EQ(colour >> 24, 0u);
      for (int b = 0; b < nb; ++b) {
        const int ours = int((colour >> (8 * (nb == 1 ? 0 : nb - 1 - b))) & 0xFF);
        const int theirs = gdal[size_t(b) * count * count + size_t(i) * count + j];
        worst = std::max(worst, std::abs(ours - theirs));
      }
      if (bits == 8) {
        EXPECT_EQ(index, int32_t(colour & 0xFF));  // grey palette: the entry of the grey
      }
    }
  EXPECT_LE(worst, 1) << method << " " << bits << "-bit";
}

}  // namespace

TEST(RstInterpolationOracle, BilinearGrey) { CompareWithGdal(8, "bilinear"); }
TEST(RstInterpolationOracle, BilinearColour) { CompareWithGdal(24, "bilinear"); }
TEST(RstInterpolationOracle, BicubicGrey) { CompareWithGdal(8, "cubic"); }
TEST(RstInterpolationOracle, BicubicColour) { CompareWithGdal(24, "cubic"); }

TEST(RstInterpolationEdges, EdgesBandsCentresAndClamping) {
  ScratchDir dir("rstinterp_edges");
  const int w = 16, h = 16;
  Raster r(dir.file("e.rsw"), w, h, 8);
  ASSERT_NE(r.doc, 0);
  // Left half black, right half white: a sharp edge between columns 7 and 8.
  std::vector<char> frame(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) frame[size_t(y) * w + x] = char(x < 8 ? 0 : 255);
  frame[size_t(5) * w + 3] = char(77);
  ASSERT_EQ(mapPutRstFrame(r.doc, 1, frame.data(), 0, 0, w, h, 1, w), 1);
  COLORREF colour = 0;
  int32_t index = -1;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Outside {
    double x, y;
  };
  // On the south and west edges, beyond the raster, NaN and huge values.
  for (const Outside& p : {Outside{r.x1, r.Y(5)}, Outside{r.X(5), r.y1}, Outside{r.Top(), r.Y(5)},
                           Outside{r.X(5), r.y1 + w * r.e}, Outside{nan, r.Y(5)}, Outside{r.X(5), nan},
                           Outside{1e300, -1e300}, Outside{-1e308, 1e308}}) {
    EXPECT_EQ(mapGetRstBilinearInterpolationColor(r.doc, 1, &colour, &index, p.x, p.y), 0);
    EXPECT_EQ(mapGetRstBicubicInterpolationColor(r.doc, 1, &colour, &index, p.x, p.y), 0);
  }
  // Element centre: exact.
  ASSERT_EQ(mapGetRstBilinearInterpolationColor(r.doc, 1, &colour, &index, r.X(5), r.Y(3)), 1);
  EXPECT_EQ(colour, COLORREF(77 * 0x010101));
  EXPECT_EQ(index, 77);
  // Halfway between black and white: 127.5 + 0.5 truncated, nearest entry.
  ASSERT_EQ(mapGetRstBilinearInterpolationColor(r.doc, 1, &colour, &index, r.X(8), r.Y(7.5)), 1);
  EXPECT_EQ(colour, COLORREF(128 * 0x010101));
  EXPECT_EQ(index, 128);
  // The null index output still gives the colour.
  ASSERT_EQ(mapGetRstBilinearInterpolationColor(r.doc, 1, &colour, nullptr, r.X(8), r.Y(7.5)), 1);
  EXPECT_EQ(colour, COLORREF(128 * 0x010101));
  // Within 1.5 elements of the south edge: the single element under the
  // point, no interpolation across the edge.
  ASSERT_EQ(mapGetRstBilinearInterpolationColor(r.doc, 1, &colour, &index, r.x1 + 1.4 * r.e, r.Y(7.5)), 1);
  EXPECT_EQ(colour, 0u);
  EXPECT_EQ(index, 0);
  // Bicubic over a uniform area and overshooting at the edge, clamped.
  ASSERT_EQ(mapGetRstBicubicInterpolationColor(r.doc, 1, &colour, &index, r.X(8.3), r.Y(11.4)), 1);
  EXPECT_EQ(colour, COLORREF(255 * 0x010101));
  ASSERT_EQ(mapGetRstBicubicInterpolationColor(r.doc, 1, &colour, &index, r.X(8.3), r.Y(8.2)), 1);
  EXPECT_EQ(colour, COLORREF(255 * 0x010101));  // 255 + overshoot
  ASSERT_EQ(mapGetRstBicubicInterpolationColor(r.doc, 1, &colour, &index, r.X(8.3), r.Y(6.8)), 1);
  EXPECT_EQ(colour, 0u);  // 0 - overshoot
  // Required outputs and numbers.
  EXPECT_EQ(mapGetRstBilinearInterpolationColor(r.doc, 1, nullptr, &index, r.X(8), r.Y(8)), 0);
  EXPECT_EQ(mapGetRstBilinearInterpolationColor(r.doc, 0, &colour, &index, r.X(8), r.Y(8)), 0);
  EXPECT_EQ(mapGetRstBilinearInterpolationColor(r.doc, -1, &colour, &index, r.X(8), r.Y(8)), 0);
  EXPECT_EQ(mapGetRstBicubicInterpolationColor(0, 1, &colour, &index, r.X(8), r.Y(8)), 0);
}

TEST(RstInterpolationEdges, SixteenBitSingleElementSpreadsChannels) {
  ScratchDir dir("rstinterp_16");
  Raster r(dir.file("s.rsw"), 8, 8, 16);
  ASSERT_NE(r.doc, 0);
  const int value = (31 << 10) | (7 << 5) | 1;
  ASSERT_EQ(mapPutRstPoint(r.doc, 1, value, 7, 0), 1);
  COLORREF colour = 0;
  int32_t index = -5;
  ASSERT_EQ(mapGetRstBilinearInterpolationColor(r.doc, 1, &colour, &index, r.X(7), r.Y(0)), 1);
  EXPECT_EQ(colour, COLORREF((31u << 19) | (7u << 11) | (1u << 3)));
  EXPECT_EQ(index, -5);  // not written above 8 bits
}

// Editing one main block and updating the reduced copy over it changes the
// covering level-1 block only.
TEST(RstDuplicateOfBlock, OnlyTheCoveringLevelOneBlockChanges) {
  ScratchDir dir("rstdupblock");
  const std::string name = dir.file("d.rsw");
  const int w = 2100, h = 300;
  {
    Raster r(name, w, h, 8);
    ASSERT_NE(r.doc, 0);
    std::vector<char> frame(size_t(w) * h);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = char(i % 7 * 30);
    ASSERT_EQ(mapPutRstFrame(r.doc, 1, frame.data(), 0, 0, w, h, 1, w), 1);
    ASSERT_EQ(mapUpdateRstDuplicates(r.doc, 1), 1);
    EXPECT_GE(mapGetRstDuplicatesCount(r.doc, 1), 1);
  }
  auto level1 = [&](std::vector<std::vector<char>>& blocks) {
    kst::TRst back;
    ASSERT_EQ(back.Open(U(name).c_str(), 0x80000000u), 1);
    kst::TRst* level = back.GetRstClass(1, nullptr);
    ASSERT_NE(level, &back);
    ASSERT_EQ(level->BlockColumnCount(), 3);
    blocks.clear();
    for (int bc = 0; bc < level->BlockColumnCount(); ++bc) {
      const char* b = level->GetBlockAddress(0, bc);
      ASSERT_NE(b, nullptr);
      blocks.emplace_back(b, b + level->CurrentBlockSize(0, bc));
    }
  };
  std::vector<std::vector<char>> before, after;
  level1(before);
  {
    HMAP doc = mapOpenRstUn(U(name).c_str(), 0);
    ASSERT_NE(doc, 0);
    std::vector<char> block(256 * 256, char(200));
    ASSERT_EQ(mapPutRstFrame(doc, 1, block.data(), 5 * 256, 0, 256, 256, 1, 256), 1);
    EXPECT_GT(mapUpdateRstDuplicateOfBlock(doc, 1, 0, 5), 0);
    mapCloseData(doc);
  }
  level1(after);
  ASSERT_EQ(before.size(), after.size());
  EXPECT_EQ(before[0], after[0]);
  EXPECT_NE(before[1], after[1]);
  EXPECT_EQ(before[2], after[2]);
}
