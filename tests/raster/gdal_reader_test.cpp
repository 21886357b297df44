// The raster reader over GDAL: compressed TIFFs (LZW, DEFLATE, JPEG) give
// exactly GDAL's own decode through GetPixel and GetBlock, palettes decide
// the depth of Byte bands, unsupported types and band counts are refused,
// the one-block cache reads a block once, and the location comes from the
// geotransform. Run once more with GDAL made absent: nothing opens.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "common/test_paths.h"
#include "foundation/kst_gdal.h"
#include "kstmap/geodesy.h"
#include "platform/kst_text.h"
#include "raster/kst_gdalrst.h"

namespace kst {
namespace {

using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;
using test::WriteText;

// True only when the command exits with status 0. Its output is discarded, so a failing tool shows
// up only as a false result here.
bool Shell(const std::string& command) { return std::system((command + " > /dev/null 2>&1").c_str()) == 0; }
// The variable's presence alone decides, whatever its value. The tests that need GDAL skip when it
// is set, and NothingOpensWithoutGdal requires it.
bool GdalAbsent() { return std::getenv("KESTRUM_GDAL_LIBRARY") != nullptr; }
bool HaveTools() { return Shell("which gdal_translate"); }
std::u16string U(const std::string& s) { return Utf8ToUtf16(s); }

// Neither size is a multiple of the 64 x 32 tiles, and 100 is not a multiple of the 8-row strips,
// so edge blocks are partly outside the image. The ENVI header and the VRT text repeat 150 and 100
// as literals and must change with these.
constexpr int kW = 150, kH = 100;

// A smooth pattern (JPEG keeps it close) as ENVI: bands x bits.
void WriteEnvi(const std::string& base, int bands, int bits) {
  std::vector<uint8_t> raw;
  for (int b = 0; b < bands; ++b)
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        // The bands differ by a constant offset, so a reader that mixes them up gives wrong
        // values. With 8 bits, band 0 peaks at 149 + 99 = 248 and does not wrap; later bands do.
        const int v = bits == 16 ? (x * 131 + y * 17 + b * 1000) & 0xFFFF : (x + y + b * 40) & 0xFF;
        // Low byte first, as "byte order = 0" in the header declares; the band, row, column loop
        // order matches "interleave = bsq".
        raw.push_back(uint8_t(v & 0xFF));
        if (bits == 16) raw.push_back(uint8_t(v >> 8));
      }
  WriteBytes(base, raw);
  WriteText(base + ".hdr", "ENVI\nsamples = 150\nlines = 100\nbands = " + std::to_string(bands) +
                               "\nheader offset = 0\nfile type = ENVI Standard\ndata type = " +
                               std::string(bits == 16 ? "12" : "1") + "\ninterleave = bsq\nbyte order = 0\n");
}

// GDAL's decode, band-sequential little-endian.
std::vector<int> GdalSamples(const std::string& file, const std::string& out, int bands, int bits) {
  std::vector<int> samples;
  // Failure is reported as an empty vector, here and on a size mismatch below. Callers must
  // compare the size with the expected count before indexing.
  if (!Shell("gdal_translate -q -of ENVI -co INTERLEAVE=BSQ " + file + " " + out)) return samples;
  const std::vector<unsigned char> raw = ReadBytes(out);
  const size_t n = size_t(kW) * kH * bands, step = bits == 16 ? 2 : 1;
  if (raw.size() != n * step) return samples;
  for (size_t i = 0; i < n; ++i) samples.push_back(step == 2 ? raw[2 * i] | raw[2 * i + 1] << 8 : raw[i]);
  return samples;
}

TEST(GdalReader, CompressedFilesEqualGdalDecode) {
  if (GdalAbsent()) GTEST_SKIP() << "runs in the entry with GDAL";
  KST_NEED(HaveTools(), "gdal-bin (gdal_translate)");
  ScratchDir dir("gdalrst_compressed");
  struct Case { const char* name; int bands, bits; const char* options; int blockW, blockH; };
  // The LZW file is not tiled, so its blocks are strips as wide as the image, and only this case
  // expects stripped to be 1.
  const Case cases[] = {
      {"lzw", 1, 8, "-co COMPRESS=LZW -co BLOCKYSIZE=8", kW, 8},
      {"deflate16", 1, 16, "-co COMPRESS=DEFLATE -co TILED=YES -co BLOCKXSIZE=64 -co BLOCKYSIZE=32", 64, 32},
      {"jpeg", 3, 8, "-co COMPRESS=JPEG -co INTERLEAVE=PIXEL -co TILED=YES -co BLOCKXSIZE=64 -co BLOCKYSIZE=32", 64, 32},
  };
  for (const Case& c : cases) {
    const std::string src = dir.file(std::string(c.name) + ".raw"), tif = dir.file(std::string(c.name) + ".tif");
    WriteEnvi(src, c.bands, c.bits);
    ASSERT_TRUE(Shell("gdal_translate -q " + std::string(c.options) + " " + src + " " + tif)) << c.name;
    // The truth is decoded from the finished TIFF, not taken from the source samples, because JPEG
    // is lossy and would not give those back exactly.
    const std::vector<int> truth = GdalSamples(tif, dir.file(std::string(c.name) + ".envi"), c.bands, c.bits);
    ASSERT_EQ(truth.size(), size_t(kW) * kH * c.bands) << c.name;
    TGdalRst rst;
    ASSERT_TRUE(rst.Open(U(tif).c_str(), true)) << c.name;
    EXPECT_EQ(rst.gdal, 1);
    EXPECT_EQ(rst.bands, c.bands);
    EXPECT_EQ(rst.bits, c.bits);
    EXPECT_EQ(rst.blockWidth, c.blockW);
    EXPECT_EQ(rst.blockHeight, c.blockH);
    EXPECT_EQ(rst.stripped, c.blockW == kW ? 1 : 0);
    // Mismatches are counted and checked once, so a broken reader gives one failure per file and
    // not thousands.
    int wrong = 0;
    for (int b = 0; b < c.bands; ++b)
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          // No sample is negative, so -1 cannot match the truth by accident.
          int v = -1;
          // The truth holds whole bands one after another: band 1, row 2, column 3 is at (1 * 100
          // + 2) * 150 + 3 = 15303.
          if (!rst.GetPixel(x, y, b, &v) || v != truth[(size_t(b) * kH + y) * kW + x]) ++wrong;
        }
    EXPECT_EQ(wrong, 0) << c.name;
    int v;
    // One past the last column, a negative row and one past the last band must each be refused.
    EXPECT_FALSE(rst.GetPixel(kW, 0, 0, &v));
    EXPECT_FALSE(rst.GetPixel(0, -1, 0, &v));
    EXPECT_FALSE(rst.GetPixel(0, 0, c.bands, &v));

    const int step = c.bits / 8;
    // Bytes of one band's block: 64 * 32 * 2 = 4096 for deflate16. GetBlock delivers all bands
    // together, so the JPEG buffer is 2048 * 3 = 6144 bytes.
    const int64_t blockBytes = int64_t(c.blockW) * c.blockH * step;
    std::vector<char> block(static_cast<size_t>(blockBytes * c.bands));
    EXPECT_FALSE(rst.GetBlock(0, 0, block.data(), int(block.size()) - 1)) << c.name;
    int blockWrong = 0;
    for (int br = 0; br < rst.blocksDown; ++br)
      for (int bc = 0; bc < rst.blocksAcross; ++bc) {
        // GetBlock takes the block row first, then the column, the reverse of GetPixel's x, y
        // order.
        ASSERT_TRUE(rst.GetBlock(br, bc, block.data(), int(block.size())));
        for (int b = 0; b < c.bands; ++b)
          for (int r = 0; r < c.blockH; ++r)
            for (int k = 0; k < c.blockW; ++k) {
              const int x = bc * c.blockW + k, y = br * c.blockH + r;
              // Edge blocks have full size in the buffer, but only the part inside the image has a
              // truth. The last tile column starts at x = 128, so 22 of its 64 columns count.
              if (x >= kW || y >= kH) continue;
              // Each band fills its own run of blockBytes: in the JPEG case band 1, row 2, column
              // 3 is at 2048 + 2 * 64 + 3 = 2179.
              const size_t at = size_t(b * blockBytes + (int64_t(r) * c.blockW + k) * step);
              // The casts matter where char is signed: a sample of 200 would otherwise read as
              // -56.
              const int got = step == 2 ? uint8_t(block[at]) | uint8_t(block[at + 1]) << 8 : uint8_t(block[at]);
              if (got != truth[(size_t(b) * kH + y) * kW + x]) ++blockWrong;
            }
      }
    EXPECT_EQ(blockWrong, 0) << c.name;
    EXPECT_FALSE(rst.GetBlock(rst.blocksDown, 0, block.data(), int(block.size())));
  }
}

TEST(GdalReader, DepthsPalettesRefusalsAndCache) {
  if (GdalAbsent()) GTEST_SKIP() << "runs in the entry with GDAL";
  KST_NEED(HaveTools(), "gdal-bin (gdal_translate)");
  ScratchDir dir("gdalrst_kinds");
  const std::string one = dir.file("one.raw"), two = dir.file("two.raw");
  WriteEnvi(one, 1, 8);
  WriteEnvi(two, 2, 8);
  // A 16-entry colour table makes a Byte band 4 bits.
  std::string vrt = "<VRTDataset rasterXSize=\"150\" rasterYSize=\"100\"><VRTRasterBand dataType=\"Byte\" band=\"1\" "
                    "subClass=\"VRTRawRasterBand\"><ColorInterp>Palette</ColorInterp><ColorTable>";
  for (int i = 0; i < 16; ++i)
    vrt += "<Entry c1=\"" + std::to_string(i * 16) + "\" c2=\"" + std::to_string(200 - i) + "\" c3=\"7\" c4=\"255\"/>";
  // One byte per pixel with values below 16, so storing them with NBITS=4 loses nothing.
  std::vector<unsigned char> nibbles;
  for (int i = 0; i < kW * kH; ++i) nibbles.push_back(uint8_t((i % kW + i / kW) % 16));
  WriteBytes(dir.file("nib.raw"), nibbles);
  vrt += "</ColorTable><SourceFilename relativetoVRT=\"0\">" + dir.file("nib.raw") +
         "</SourceFilename><ImageOffset>0</ImageOffset><PixelOffset>1</PixelOffset><LineOffset>150</LineOffset>"
         "</VRTRasterBand></VRTDataset>";
  WriteText(dir.file("pal16.vrt"), vrt);
  ASSERT_TRUE(Shell("gdal_translate -q -co NBITS=4 -co COMPRESS=LZW " + dir.file("pal16.vrt") + " " + dir.file("pal16.tif")));
  TGdalRst pal;
  ASSERT_TRUE(pal.Open(U(dir.file("pal16.tif")).c_str(), false));
  EXPECT_EQ(pal.bits, 4);
  EXPECT_EQ(pal.colorCount, 16);
  RGBQUAD table[256];
  int v;
  // The fill value shows which entries ReadPalette writes: entry 3 must change, its reserved byte
  // included, while entry 16, past the 16 colours, must still be 9.
  std::memset(table, 9, sizeof(table));
  ASSERT_TRUE(pal.ReadPalette(table));
  EXPECT_EQ(table[3].rgbRed, 48);
  EXPECT_EQ(table[3].rgbGreen, 197);
  EXPECT_EQ(table[3].rgbBlue, 7);
  EXPECT_EQ(table[3].rgbReserved, 0);
  EXPECT_EQ(table[16].rgbRed, 9);
  ASSERT_TRUE(pal.GetPixel(20, 7, 0, &v));
  EXPECT_EQ(v, 27 % 16);

  // Without a table: a rising grey ramp; two reads in one block read it once.
  ASSERT_TRUE(Shell("gdal_translate -q -co COMPRESS=LZW -co TILED=YES " + one + " " + dir.file("grey.tif")));
  TGdalRst grey;
  ASSERT_TRUE(grey.Open(U(dir.file("grey.tif")).c_str(), false));
  // ReadPalette reports that the file has no table, while GetPalette supplies the ramp. The table
  // still holds the earlier contents, so 200 in entry 200 can only come from this call.
  EXPECT_FALSE(grey.ReadPalette(table));
  grey.GetPalette(table);
  EXPECT_EQ(table[0].rgbRed, 0);
  EXPECT_EQ(table[200].rgbGreen, 200);
  // GDAL's default tile is 256 x 256, so the whole 150 x 100 image lies in one block and the far
  // corner below must not cause a second read.
  ASSERT_TRUE(grey.GetPixel(3, 4, 0, &v));
  ASSERT_TRUE(grey.GetPixel(100, 90, 0, &v));
  EXPECT_EQ(grey.Band(0)->reads, 1);
  ASSERT_TRUE(grey.GetPixel(149, 99, 0, &v));
  EXPECT_EQ(grey.Band(0)->reads, 1);
  EXPECT_EQ(v, (149 + 99) & 0xFF);

  // No geotransform and no system: undefined; with them: the location.
  MAPREGISTEREX reg{};
  ELLIPSOIDPARAM ellipsoid{};
  DATUMPARAM datum{};
  AFFINCOEF coef{};
  // Starts true so that the false expected below must come from SetCoordSys; the second call
  // likewise has to turn it back to true.
  bool defined = true;
  grey.SetCoordSys(&reg, &ellipsoid, &datum, &coef, &defined);
  EXPECT_FALSE(defined);
  // X runs along the rows: it starts at the image height, 100, and falls by 1 per row, while A2
  // gives 1 per column.
  EXPECT_EQ(coef.X0, 100);
  EXPECT_EQ(coef.B1, -1);
  EXPECT_EQ(coef.A2, 1);
  // The corners span 1500 by 1000 metres over 150 x 100 pixels, hence 10 metres per pixel. X0 is
  // the northing of the upper edge, so B1 is negative.
  ASSERT_TRUE(Shell("gdal_translate -q -a_srs EPSG:32637 -a_ullr 500000 6000000 501500 5999000 " + one + " " +
                    dir.file("geo.tif")));
  TGdalRst geo;
  ASSERT_TRUE(geo.Open(U(dir.file("geo.tif")).c_str(), false));
  ASSERT_NE(geo.GetWKTStr(), nullptr);
  geo.SetCoordSys(&reg, &ellipsoid, &datum, &coef, &defined);
  EXPECT_TRUE(defined);
  EXPECT_NEAR(coef.X0, 6000000, 1e-6);
  EXPECT_NEAR(coef.B1, -10, 1e-9);
  EXPECT_NEAR(coef.A2, 10, 1e-9);

  const std::vector<std::string> made = {
      "gdal_translate -q " + two + " " + dir.file("two.tif"),
      "gdal_translate -q -ot Float32 " + one + " " + dir.file("float.tif"),
  };
  for (const std::string& make : made) ASSERT_TRUE(Shell(make));
  {
    TGdalRst twoBands;
    ASSERT_TRUE(twoBands.Open(U(dir.file("two.tif")).c_str(), false));
    EXPECT_EQ(twoBands.bands, 2);
    EXPECT_EQ(twoBands.bits, 8);
  }
  // The first file exists and is a valid TIFF but holds floating-point samples; the second was
  // never made.
  for (const char* name : {"float.tif", "missing.tif"}) {
    TGdalRst bad;
    EXPECT_FALSE(bad.Open(U(dir.file(name)).c_str(), false)) << name;
  }
  // 0x49 is the letter I, so the file starts with the little-endian TIFF mark "II" but lacks the
  // 42 that must follow.
  WriteBytes(dir.file("junk.tif"), std::vector<unsigned char>(300, 0x49));
  TGdalRst junk;
  EXPECT_FALSE(junk.Open(U(dir.file("junk.tif")).c_str(), false));
}

// A little-endian TIFF of one uncompressed 1-bit strip of the width and
// height given; its header alone, the strip's bytes are not there.
std::vector<unsigned char> BareTiff(uint32_t width, uint32_t height) {
  std::vector<unsigned char> b = {'I', 'I', 42, 0, 8, 0, 0, 0};
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(uint8_t(v >> (8 * i)));
  };
  // Tag, field type and value, in the ascending tag order TIFF requires. Rows per strip (278)
  // equals the height, which makes the whole image a single block. The strip offset 8 merely
  // points back at the directory.
  const uint32_t entries[][3] = {{256, 4, width}, {257, 4, height}, {258, 3, 1}, {259, 3, 1},
                                 {262, 3, 1},     {273, 4, 8},      {278, 4, height}, {279, 4, 1}};
  put(8, 2);
  for (const auto& e : entries) {
    put(e[0], 2);
    put(e[1], 2);
    put(1, 4);
    // Four bytes also suit the 16-bit fields (type 3): in little-endian order the value fills the
    // first two bytes and the rest are padding.
    put(e[2], 4);
  }
  // A next-directory offset of 0 ends the chain.
  put(0, 4);
  return b;
}

// A header that claims blocks of a billion pixels is refused without
// allocating them; a wide image within bounds opens.
TEST(GdalReader, BlocksBeyondTheirBoundAreRefused) {
  if (GdalAbsent()) GTEST_SKIP() << "runs in the entry with GDAL";
  ScratchDir dir("gdal_blocks");
  // One strip of 1073741861 * 23 pixels, about 24.7 billion, claimed by a file of 110 bytes. The
  // wide file below claims 2.3 million and must open.
  WriteBytes(dir.file("huge.tif"), BareTiff(1073741861u, 23));
  TGdalRst huge;
  EXPECT_FALSE(huge.Open(U(dir.file("huge.tif")).c_str(), false));
  WriteBytes(dir.file("wide.tif"), BareTiff(100000u, 23));
  TGdalRst wide;
  ASSERT_TRUE(wide.Open(U(dir.file("wide.tif")).c_str(), false));
  EXPECT_EQ(wide.width, 100000);
}

TEST(GdalReader, TruncatedCompressedFilesFailCleanly) {
  if (GdalAbsent()) GTEST_SKIP() << "runs in the entry with GDAL";
  KST_NEED(HaveTools(), "gdal-bin (gdal_translate)");
  ScratchDir dir("gdalrst_cut");
  WriteEnvi(dir.file("src.raw"), 3, 8);
  ASSERT_TRUE(Shell("gdal_translate -q -co COMPRESS=DEFLATE -co TILED=YES " + dir.file("src.raw") + " " +
                    dir.file("a.tif")));
  const std::vector<unsigned char> bytes = ReadBytes(dir.file("a.tif"));
  // Starts just after the 8-byte TIFF header and makes at most 23 cuts, all shorter than the whole
  // file.
  for (size_t cut = 8; cut < bytes.size(); cut += bytes.size() / 23 + 1) {
    WriteBytes(dir.file("cut.tif"), std::vector<unsigned char>(bytes.begin(), bytes.begin() + long(cut)));
    TGdalRst rst;
    // Refusing a cut file is a valid outcome; only those that open go on to the reads.
    if (!rst.Open(U(dir.file("cut.tif")).c_str(), false)) continue;
    std::vector<char> block(static_cast<size_t>(rst.BlockBytes() * rst.bands));
    // The results are ignored because a damaged block may fail or not, depending on the cut. The
    // test requires only that the reads return without crashing.
    for (int r = 0; r < rst.blocksDown; ++r) rst.GetBlock(r, 0, block.data(), int(block.size()));
    int v;
    rst.GetPixel(kW - 1, kH - 1, 2, &v);
  }
}

TEST(GdalReader, NothingOpensWithoutGdal) {
  // The entry made without GDAL: its binding must fail, or this would judge nothing.
  ASSERT_TRUE(GdalAbsent()) << "runs in the entry with GDAL made absent";
  // The check is fatal because a library that still loaded would make the refusals below
  // meaningless.
  ASSERT_FALSE(GdalAccess.Init()) << "GDAL loaded from " << std::getenv("KESTRUM_GDAL_LIBRARY");
  ScratchDir dir("gdalrst_absent");
  WriteBytes(dir.file("x.tif"), std::vector<unsigned char>(64, 0));
  TGdalRst rst;
  EXPECT_FALSE(rst.Open(U(dir.file("x.tif")).c_str(), false));
  int v;
  char block[16];
  // Reads on a reader whose Open failed must return false too.
  EXPECT_FALSE(rst.GetPixel(0, 0, 0, &v));
  EXPECT_FALSE(rst.GetBlock(0, 0, block, 16));
}

}  // namespace
}  // namespace kst
