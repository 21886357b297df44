// The raster import library's transformation of a raster in UTM zone 37
// into a document in UTM zone 38, judged by PROJ (cs2cs: the corners of
// the copy) and GDAL (gdalwarp -r near of the same image as GeoTIFF: the
// pixels), and its rebuilding of a raster in place (packed blocks, reduced
// copies).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/cs2cs.h"
#include "common/oracle.h"
#include "document/doc_fixture.h"
#include "document/rst_fixture.h"
#include "foundation/kst_library.h"

namespace kst::test {
namespace {

// Both oracles take these same two strings: cs2cs as source and target system, gdalwarp as the SRS
// of the VRT and as -t_srs, so the corner and pixel checks rest on one definition of the zones.
const char* const kZone37 = "+proj=utm +zone=37 +datum=WGS84 +units=m +no_defs";
const char* const kZone38 = "+proj=utm +zone=38 +datum=WGS84 +units=m +no_defs";

// SetUp writes a zone 37 raster, opens a zone 38 map and adds the raster to it; the tests then
// judge copy_, the raster that the chain item returns. copy_ is reached through the document
// behind handle_, so it must not be used once that handle is closed.
class RstReformTest : public DocumentTest {
 protected:
  static constexpr int kWidth = 300, kHeight = 400;
  static constexpr double kElement = 30;
  // X runs north and Y east, the reverse of PROJ and GDAL order. The image spans 400 * 30 = 12000
  // m north and 300 * 30 = 9000 m east.
  static constexpr double kX1 = 4985000, kY1 = 697000;  // south-west corner (north, east)

  void SetUp() override {
    DocumentTest::SetUp();
    // Noise makes a misplaced pixel show: unrelated bytes agree only by chance, whereas a smooth
    // image would hide a shift of one element.
    pixels_ = RandomBytes(size_t(kWidth) * kHeight, 37);
    // A UTM zone n has its central meridian at 6n - 183 degrees: 39 for zone 37 here, 45 for zone
    // 38 in the passport below.
    const MAPREGISTEREX reg = UtmRegister(39);
    RasterLayout layout;
    layout.width = kWidth;
    layout.height = kHeight;
    layout.element = kElement;
    layout.origin = DOUBLEPOINT{kX1, kY1};
    layout.reg = &reg;
    layout.value = [this](int r, int c) { return int(pixels_[size_t(r) * kWidth + c]); };
    source_ = dir_.file("image.rsw");
    ASSERT_TRUE(WriteRaster(source_, layout));

    // Zone 38 coordinates around the place where the image lands: easting 697000 is about 2.5
    // degrees east of meridian 39 at this latitude, hence about 3.5 degrees west of 45, near
    // easting 224000.
    const double frame[4] = {4980000, 220000, 5000000, 240000};
    std::vector<unsigned char> passport = UtmPassport(100000, frame);
    PutDouble(passport, kPassportAxis, 45 * kDegree);
    handle_ = mapOpenDataUn(U(MapOf("zone38.map", passport)).c_str(), 0);
    ASSERT_NE(handle_, 0);
    int number = 0;
    RMFCHAIN* item = Doc(handle_)->OpenRst(U(source_).c_str(), 0, -1, number);
    ASSERT_NE(item, nullptr);
    copy_ = item->GetRmf();
    ASSERT_NE(copy_, nullptr);
    // The item must refer to the transformed copy; if it held the source, the tests would compare
    // the wrong raster.
    ASSERT_EQ(Utf16ToUtf8(copy_->Name()), dir_.file("image_t.rsw"));
  }
  void TearDown() override {
    // The handle is 0 when SetUp failed early or when the rebuilding test has already closed the
    // document.
    if (handle_) mapCloseData(handle_);
    DocumentTest::TearDown();
  }
  std::vector<unsigned char> pixels_;
  std::string source_;
  HMAP handle_ = 0;
  TRmf* copy_ = nullptr;
};

TEST_F(RstReformTest, CornersAgreeWithCs2cs) {
  KST_NEED(HaveCs2cs(), "proj-bin (cs2cs)");
  double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
  const double corners[4][2] = {{kX1, kY1},
                                {kX1 + kHeight * kElement, kY1},
                                {kX1, kY1 + kWidth * kElement},
                                {kX1 + kHeight * kElement, kY1 + kWidth * kElement}};
  // The zones' grids are turned against each other, so the image arrives rotated and the copy's
  // frame is the bounding box of all four projected corners. Cs2csPoint takes east before north,
  // hence c[1] before c[0].
  for (const auto& c : corners) {
    double east = 0, north = 0;
    ASSERT_TRUE(Cs2csPoint(kZone37, kZone38, c[1], c[0], &east, &north));
    minX = std::min(minX, north), maxX = std::max(maxX, north);
    minY = std::min(minY, east), maxY = std::max(maxY, east);
  }
  const double half = kElement / 2;
  EXPECT_NEAR(copy_->X1(), minX, half);
  EXPECT_NEAR(copy_->Y1(), minY, half);
  EXPECT_NEAR(copy_->X2(), maxX, half);
  EXPECT_NEAR(copy_->Y2(), maxY, half);
  EXPECT_DOUBLE_EQ(copy_->MeterInElementX(), kElement);
}

TEST_F(RstReformTest, PixelsAgreeWithGdalwarp) {
  for (const char* tool : {"gdalwarp", "gdal_translate"})
    KST_NEED(HasProgram(tool), std::string("gdal-bin (") + tool + ")");
  // The source image as a tiled GeoTIFF, through a raw image and its VRT.
  const std::string raw = dir_.file("image.raw"), vrt = dir_.file("image.vrt"), tif = dir_.file("image.tif");
  WriteBytes(raw, pixels_);
  char text[2048];
  // The geotransform starts at the north-west corner: top = 4985000 + 400 * 30 = 4997000, with a
  // negative row step, so row 0 of pixels_ is the northern row.
  std::snprintf(text, sizeof text,
                "<VRTDataset rasterXSize=\"%d\" rasterYSize=\"%d\">\n <SRS>%s</SRS>\n"
                " <GeoTransform>%.6f, %.6f, 0, %.6f, 0, %.6f</GeoTransform>\n"
                " <VRTRasterBand dataType=\"Byte\" band=\"1\" subClass=\"VRTRawRasterBand\">\n"
                "  <SourceFilename relativetoVRT=\"1\">image.raw</SourceFilename>\n"
                "  <ImageOffset>0</ImageOffset><PixelOffset>1</PixelOffset><LineOffset>%d</LineOffset>\n"
                " </VRTRasterBand>\n</VRTDataset>\n",
                kWidth, kHeight, kZone37, kY1, kElement, kX1 + kHeight * kElement, -kElement, kWidth);
  WriteText(vrt, text);
  const std::string warped = dir_.file("warped.tif"), out = dir_.file("warped.raw");
  const int width = copy_->Width(), height = copy_->Height();
  char command[4096];
  // -te and -ts force the copy's own extent and size on gdalwarp, so equal indices mean the same
  // ground cell. -et 0 turns off its approximate transformer, whose error could pick a
  // neighbouring pixel. The final echo runs only if every tool succeeded.
  std::snprintf(command, sizeof command,
                "gdal_translate -q -co TILED=YES '%s' '%s' && gdalwarp -q -overwrite -r near -et 0 -t_srs '%s' "
                "-te %.6f %.6f %.6f %.6f -ts %d %d '%s' '%s' && gdal_translate -q -of ENVI '%s' '%s' && echo ok",
                vrt.c_str(), tif.c_str(), kZone38, copy_->Y1(), copy_->X1(), copy_->Y2(), copy_->X2(), width,
                height, tif.c_str(), warped.c_str(), warped.c_str(), out.c_str());
  ASSERT_EQ(CommandOutput(command), "ok\n") << command;
  const std::vector<unsigned char> reference = ReadBytes(out);
  ASSERT_EQ(reference.size(), size_t(width) * height);

  std::vector<char> ours(size_t(width) * height);
  ASSERT_EQ(copy_->GetFrame(ours.data(), 0, 0, width, height, width), 1);
  size_t same = 0, inside = 0;
  // Cells outside the rotated image count towards agreement too: gdalwarp leaves them 0, so the
  // copy must hold 0 there. The nonzero count guards against two nearly empty images agreeing.
  for (size_t i = 0; i < ours.size(); ++i) {
    same += uint8_t(ours[i]) == reference[i];
    inside += reference[i] != 0;
  }
  EXPECT_GT(inside, ours.size() / 2);
  RecordProperty("agreeing_per_million", std::to_string(same * 1000000 / ours.size()));
  // One percent is left for cells whose centre falls so near a source pixel boundary that rounding
  // decides the nearest pixel.
  EXPECT_GE(double(same), 0.99 * double(ours.size())) << same << " of " << ours.size();
}

// The library's second entry called as the raster interface calls it.
TEST_F(RstReformTest, RebuildingPacksBlocksAndMakesReducedCopies) {
  using Rebuild = int32_t (*)(HWND, intptr_t, const char16_t*, const char16_t*, int32_t, int32_t, int32_t, int32_t,
                              int32_t, int32_t);
  mapCloseData(handle_);
  handle_ = 0;
  const std::string path = dir_.file("packed.rsw");
  RasterLayout layout;
  layout.width = 600;
  layout.height = 500;
  // Squares of 16 x 16 equal values, e.g. row 20, column 40 gives (1 + 2) % 4 = 3. Such long runs
  // pack well, which the strict size check on each block relies on.
  layout.value = [](int r, int c) { return (r / 16 + c / 16) % 4; };
  ASSERT_TRUE(WriteRaster(path, layout));
  const size_t plainLength = ReadBytes(path).size();
  HINSTANCE library = 0;
  auto entry = reinterpret_cast<Rebuild>(
      LoadMapLibrary(u"PESTRIL64.DLL", library, u"LoadRstOptimizationWithSurveyImageUn", 0));
  ASSERT_NE(entry, nullptr);
  const std::u16string name = U(path);
  // Input and output are the same path, which rebuilds in place; the next call names a different
  // output and must be refused with 0.
  EXPECT_EQ(entry(0, 0, name.c_str(), name.c_str(), 1, 0, 0, 1, 1, 0), 1);
  EXPECT_EQ(entry(0, 0, name.c_str(), U(dir_.file("other.rsw")).c_str(), 1, 0, 0, 1, 1, 0), 0);
  // The entry pointer is dead after this, so both calls come first.
  xwFreeLibrary(library);

  TRst rst;
  ASSERT_EQ(rst.Open(name.c_str(), 0x80000000u), 1);
  EXPECT_EQ(rst.CompressNumber(), 1);
  EXPECT_GE(rst.GetDuplicatesCount(), 1);
  // Steps of 37 and 41 share no factor with 16, so the samples fall at varying offsets within the
  // squares.
  for (int r = 0; r < layout.height; r += 37)
    for (int c = 0; c < layout.width; c += 41) {
      int value = -1;
      ASSERT_EQ(rst.GetPoint(value, r, c), 1);
      ASSERT_EQ(value, layout.value(r, c)) << r << "," << c;
    }
  // Every block is stored packed, below its plain size.
  for (int br = 0; br < rst.BlockStringCount(); ++br)
    for (int bc = 0; bc < rst.BlockColumnCount(); ++bc) {
      // Blocks are numbered row by row; the raw size is asked per block because those at the edges
      // may be smaller.
      const int index = br * rst.BlockColumnCount() + bc;
      EXPECT_LT(int64_t(rst.BlockLength(index)), rst.RawBlockSize(br, bc)) << br << "," << bc;
    }
  EXPECT_GE(ReadBytes(path).size(), plainLength);  // packed in place, copies at the end
}

}  // namespace
}  // namespace kst::test
