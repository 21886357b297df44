// The GeoTIFF writer against GDAL's and libtiff's own view of the files it
// writes: for each row of the creation options, gdalinfo -json (size, block,
// type, colour table, compression, interleave, NBITS, geotransform) and
// tiffdump (photometric, tiling, predictor, BigTIFF) agree with the request,
// and gdal_translate -of ENVI gives back the written samples byte for byte.
// The creation options are checked as the list handed to GDAL. Run once
// more with GDAL made absent: nothing is created.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "common/test_paths.h"
#include "kstmap.h"
#include "platform/kst_text.h"
#include "foundation/kst_gdal.h"
#include "raster/kst_crtif.h"

namespace kst {
namespace {

using test::CommandOutput;
using test::ReadBytes;
using test::ScratchDir;

// Tells the two runs apart: the variable being set, whatever its value, means GDAL was made
// absent. The tests that need GDAL skip themselves then, and NothingIsCreatedWithoutGdal insists
// on it.
bool GdalAbsent() { return std::getenv("KESTRUM_GDAL_LIBRARY") != nullptr; }
bool HaveTools() { return test::HasProgram("gdalinfo") && test::HasProgram("gdal_translate") && test::HasProgram("tiffdump"); }
std::u16string U(const std::string& s) { return Utf8ToUtf16(s); }
// Points into s without copying. A temporary from U lasts until the end of the full expression, so
// W(U(...)) may be used as a call argument but its result must not be stored.
const WCHAR* W(const std::u16string& s) { return reinterpret_cast<const WCHAR*>(s.c_str()); }

// gdalinfo -json of a file, one fact a line (tif_info.py).
std::string Info(const std::string& file) {
  return CommandOutput(std::string("python3 ") + KST_TEST_SOURCE_DIR + "/raster/tif_info.py " + file);
}
// The space after the key is part of the match, so "color 1" does not pick the line of "color 10".
// An absent fact gives an empty string, which is what the rows expect for missing compression or
// NBITS.
std::string Fact(const std::string& info, const std::string& key) {
  std::istringstream in(info);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key + " ", 0) == 0) return line.substr(key.size() + 1);
  return "";
}
// The values of a tag as tiffdump prints them ("1<3>" gives "3"); empty
// when the tag is absent.
std::string TagValue(const std::string& dump, int tag) {
  // With its parentheses the tag cannot match digits inside a longer number.
  const std::string key = "(" + std::to_string(tag) + ")";
  const size_t at = dump.find(key);
  if (at == std::string::npos) return "";
  const size_t open = dump.find('<', at), close = dump.find('>', at);
  return open == std::string::npos || close == std::string::npos ? "" : dump.substr(open + 1, close - open - 1);
}

// The sample of band b at (x, y), within the depth of bits.
int Pattern(int x, int y, int b, int bits) {
  // The three different steps make swapped axes or bands show up as wrong samples. At x 1, y 2,
  // band 1 the sum is 7 + 26 + 61 = 94, giving 94 at 8 bits, 14 at 4 bits and 94 * 37 = 3478 at 16
  // bits. With 1 bit the odd steps make a checkerboard.
  const int v = x * 7 + y * 13 + b * 61;
  return bits >= 16 ? (v * 37) & 0xFFFF : v & ((1 << bits) - 1);
}

// RGBQUAD starts with blue, so blue is 255 - i, green is i * 3 cut to a byte and red is i ^ 0x5A.
// The channels differ so that a swap of red and blue is noticed.
std::vector<RGBQUAD> Palette() {
  std::vector<RGBQUAD> quads(256);
  for (int i = 0; i < 256; ++i)
    quads[size_t(i)] = RGBQUAD{BYTE(255 - i), BYTE(i * 3), BYTE(i ^ 0x5A), 0};
  return quads;
}

// Fields not named here stay zero, and the tests then set the ones they vary. The copy takes
// sizeof(p.Palette) bytes, so Palette must return at least as many entries as the record holds.
CREATETIFPARMEX Parm(int bands, int bits, int type, int compression, int blockWidth, int blockHeight) {
  CREATETIFPARMEX p;
  std::memset(&p, 0, sizeof(p));
  p.Bands = bands;
  p.Bits = bits;
  p.DataType = type;
  p.Compression = compression;
  p.BlockWidth = blockWidth;
  p.BlockHeight = blockHeight;
  const std::vector<RGBQUAD> palette = Palette();
  std::memcpy(p.Palette, palette.data(), sizeof(p.Palette));
  return p;
}

// Writes every block of every band with the pattern; false on the first
// refusal.
bool WritePattern(HCREATETIFF tif, int width, int height, int bands, int bits) {
  // The block size is asked of the handle, so the buffer fits what the writer really uses and not
  // what the record requested.
  const int bw = mapGetTiffBlockWidth(tif), bh = mapGetTiffBlockHeight(tif);
  // Depths below 8 bits still take a whole byte per sample in the block buffer; the packing is
  // left to the code behind mapWriteTiffBlock.
  const int bytes = bits > 8 ? 2 : 1;
  std::vector<uint8_t> block(size_t(bw) * bh * bytes);
  for (int b = 0; b < bands; ++b)
    for (int br = 0; br < mapGetTiffBlockRowCount(tif); ++br)
      for (int bc = 0; bc < mapGetTiffBlockColCount(tif); ++bc) {
        for (int r = 0; r < bh; ++r)
          for (int c = 0; c < bw; ++c) {
            const int x = bc * bw + c, y = br * bh + r;
            // Blocks at the right and lower edges reach past the image and are filled with zeros
            // there. For width 150 and blocks of 64, the third column starts at x = 128 and only
            // its first 22 samples are image.
            const int v = x < width && y < height ? Pattern(x, y, b, bits) : 0;
            const size_t at = (size_t(r) * bw + c) * bytes;
            if (bytes == 2) {
              const uint16_t w = uint16_t(v);
              std::memcpy(&block[at], &w, 2);
            } else {
              block[at] = uint8_t(v);
            }
          }
        // The block column comes before the block row in this call, the reverse of the loop
        // nesting.
        if (!mapWriteTiffBlock(tif, b, bc, br, block.data())) return false;
      }
  return true;
}

// The file's samples as GDAL decodes them, band-sequential little-endian.
std::vector<int> GdalSamples(const std::string& file, const std::string& out, int count, int bytes) {
  // Stays empty when the translation fails or the output has another size. Callers assert the size
  // before indexing, so a failure is reported there and not read out of bounds.
  std::vector<int> samples;
  if (std::system(("gdal_translate -q -of ENVI -co INTERLEAVE=BSQ " + file + " " + out + " >/dev/null 2>&1").c_str()))
    return samples;
  const std::vector<unsigned char> raw = ReadBytes(out);
  if (raw.size() != size_t(count) * bytes) return samples;
  // Two-byte samples are joined low byte first and stay within 0 to 65535, even when the file's
  // type is signed.
  for (int i = 0; i < count; ++i) samples.push_back(bytes == 2 ? raw[2 * i] | raw[2 * i + 1] << 8 : raw[size_t(i)]);
  return samples;
}

// The rows below are filled by position, so a new field has to be added at the same place in every
// one. The name also becomes the test's suffix and part of the scratch directory's name, so it
// must be unique and made of letters and digits.
struct Row {
  const char* name;
  int bands, bits, type, compression, predictor, quality, photometric, level;
  int blockWidth;  // 0: the image width (strips)
  int blockHeight, bigTiff, bandInterleave, alpha;
  // What GDAL and libtiff then report.
  const char* gdalCompression;  // "" for none
  const char* interleave;
  const char* nbits;  // "" when GDAL reports none
  int colors;         // colour table entries, 0 for none
  const char* tiffPhotometric;
  const char* tiffPredictor;  // "" when the tag is absent
  bool lossless;
};

// Neither side is a multiple of 16, 32 or 64, so the tiled rows all have partly filled blocks at
// the right edge.
constexpr int kW = 150, kH = 70;

// A requested predictor of 1 is expected back as tag value 2, and 0 as 1 under deflate; without
// LZW or deflate the tag is absent. A requested photometric of 0 leaves the choice to the writer:
// palette for 8 or 4 bits, black-is-zero for 16 bits and for grey JPEG, white-is-zero for bilevel.
const Row kRows[] = {
    {"stripsPalette8", 1, 8, 1, 1, 0, 0, 0, 0, 0, 16, 0, 0, 0, "", "BAND", "", 256, "3", "", true},
    {"tiledLzwRgb", 3, 8, 1, 5, 1, 0, 2, 0, 64, 32, 0, 0, 0, "LZW", "PIXEL", "", 0, "2", "2", true},
    {"bandDeflate16", 3, 16, 2, 8, 1, 0, 2, 9, 64, 16, 0, 1, 0, "DEFLATE", "BAND", "", 0, "2", "2", true},
    {"deflateLevel", 1, 16, 2, 8, 0, 0, 1, 6, 0, 10, 0, 0, 0, "DEFLATE", "BAND", "", 0, "1", "1", true},
    {"jpegYcbcr", 3, 8, 1, 6, 0, 80, 6, 0, 64, 64, 0, 0, 0, "YCbCr JPEG", "PIXEL", "", 0, "6", "", false},
    // One band of 8 bits under JPEG is written as grey, not as a palette.
    {"jpegGrey", 1, 8, 1, 6, 0, 95, 0, 0, 64, 64, 0, 0, 0, "JPEG", "BAND", "", 0, "1", "", false},
    {"packbitsBigTiff", 1, 16, 3, 32773, 0, 0, 0, 0, 32, 32, 1, 0, 0, "PACKBITS", "BAND", "", 0, "1", "", true},
    // GDAL shows the white-is-zero grey of a bilevel file as a table; the
    // file has none.
    {"bilevelFax4", 1, 1, 1, 4, 0, 0, 0, 0, 0, 70, 0, 0, 0, "CCITTFAX4", "BAND", "1", 2, "0", "", true},
    {"palette4Tiled", 1, 4, 1, 1, 0, 0, 0, 0, 32, 16, 2, 0, 0, "", "BAND", "4", 16, "3", "", true},
    {"rgbaAlpha", 4, 8, 1, 1, 0, 0, 2, 0, 0, 8, 3, 0, 1, "", "PIXEL", "", 0, "2", "", true},
};

class TifWriterRows : public ::testing::TestWithParam<Row> {};

// Goes through the exported functions from creation to release, then judges the finished file with
// outside tools only, so an error shared by the writer and its own getters would still show.
TEST_P(TifWriterRows, FileAgreesWithTheRequest) {
  if (GdalAbsent()) GTEST_SKIP() << "runs in the entry with GDAL";
  KST_NEED(HaveTools(), "gdal-bin (gdalinfo, gdal_translate) and libtiff-tools (tiffdump)");
  const Row& row = GetParam();
  ScratchDir dir(std::string("crtif_") + row.name);
  const std::string file = dir.file("out.tif");
  CREATETIFPARMEX p = Parm(row.bands, row.bits, row.type, row.compression, row.blockWidth ? row.blockWidth : kW,
                           row.blockHeight);
  p.Predictor = row.predictor;
  p.JpegQuality = row.quality;
  p.Photometric = row.photometric;
  p.DeflateLevel = row.level;
  p.BigTiff = row.bigTiff;
  p.BandInterleave = row.bandInterleave;
  p.Alpha = row.alpha;
  const HCREATETIFF tif = mapCreateTiffExUn(W(U(file)), kW, kH, &p);
  ASSERT_NE(tif, 0);
  const int bw = row.blockWidth ? row.blockWidth : kW;
  EXPECT_EQ(mapGetTiffBlockWidth(tif), bw);
  EXPECT_EQ(mapGetTiffBlockHeight(tif), row.blockHeight);
  // Block counts round up: 150 pixels in blocks of 64 give (150 + 63) / 64 = 3 columns.
  EXPECT_EQ(mapGetTiffBlockColCount(tif), (kW + bw - 1) / bw);
  EXPECT_EQ(mapGetTiffBlockRowCount(tif), (kH + row.blockHeight - 1) / row.blockHeight);
  EXPECT_EQ(mapGetTiffBandPixelType(tif), row.type);
  ASSERT_TRUE(WritePattern(tif, kW, kH, row.bands, row.bits));
  // The six numbers stand in the order of GDAL's geotransform. The quarters need more digits than
  // a float has at this size, so a narrowing on the way to the file would be seen.
  AFFINCOEF location{7500000.25, 2.5, 0, 6200000.75, 0, -2.5};
  EXPECT_EQ(mapSetTiffLocation(tif, &location), 1);
  // The handle is released before the tools run, because GDAL completes a file when its dataset is
  // closed.
  mapFreeTiff(tif);

  const std::string info = Info(file);
  EXPECT_EQ(Fact(info, "size"), std::to_string(kW) + " " + std::to_string(kH));
  EXPECT_EQ(Fact(info, "bands"), std::to_string(row.bands));
  EXPECT_EQ(Fact(info, "type"), row.type == 1 ? "Byte" : row.type == 2 ? "UInt16" : "Int16");
  EXPECT_EQ(Fact(info, "block"), std::to_string(bw) + " " + std::to_string(row.blockHeight));
  EXPECT_EQ(Fact(info, "compression"), row.gdalCompression);
  EXPECT_EQ(Fact(info, "interleave"), row.interleave);
  EXPECT_EQ(Fact(info, "nbits"), row.nbits);
  EXPECT_EQ(Fact(info, "colors"), row.colors ? std::to_string(row.colors) : "");
  std::istringstream transform(Fact(info, "geotransform"));
  const double expected[6] = {7500000.25, 2.5, 0, 6200000.75, 0, -2.5};
  for (double e : expected) {
    // A number missing from the text leaves v as NaN, which fails the comparison even where 0 is
    // expected.
    double v = NAN;
    transform >> v;
    // The tolerance is relative for the large coordinates, about 7.5e-6 for 7500000.25, and 1e-12
    // for the zeros.
    EXPECT_NEAR(v, e, 1e-12 * std::max(1.0, std::fabs(e)));
  }
  // The caller's colours, as GDAL reads the file's colour map.
  const std::vector<RGBQUAD> palette = Palette();
  // Decided by the photometric value and not by the colour count, since the bilevel row reports 2
  // colours without having a colour map.
  const bool paletted = std::string(row.tiffPhotometric) == "3";
  for (int i = 0; paletted && i < row.colors; ++i) {
    const RGBQUAD& q = palette[size_t(i)];
    EXPECT_EQ(Fact(info, "color " + std::to_string(i)),
              std::to_string(q.rgbRed) + " " + std::to_string(q.rgbGreen) + " " + std::to_string(q.rgbBlue) + " 255")
        << "entry " << i;
  }

  const std::string dump = CommandOutput("tiffdump " + file);
  // Mode 1 forces BigTIFF. Modes 2 and 3 let GDAL decide, and images this small stay classic TIFF.
  EXPECT_EQ(dump.find("BigTIFF") != std::string::npos, row.bigTiff == 1) << dump.substr(0, 200);
  EXPECT_EQ(TagValue(dump, 262), row.tiffPhotometric);
  EXPECT_EQ(TagValue(dump, 317), row.tiffPredictor);
  EXPECT_EQ(TagValue(dump, 320).empty(), !paletted) << "colour map tag";
  // The tag holds one depth per band, such as "8 8 8", so only the start of the list is compared.
  EXPECT_EQ(TagValue(dump, 258).substr(0, std::to_string(row.bits).size()), std::to_string(row.bits));
  EXPECT_EQ(TagValue(dump, 322).empty(), row.blockWidth == 0) << "tile width tag";
  EXPECT_EQ(TagValue(dump, 338).empty(), row.alpha == 0) << "extra samples tag";

  // A lossy row with several bands is judged by its tags alone.
  if (!row.lossless && row.bands == 1) {
    // Within JPEG's loss: most samples near their value (the pattern's
    // wraps from 255 to 0 ring), none of the image lost.
    const std::vector<int> samples = GdalSamples(file, dir.file("back.raw"), kW * kH * row.bands, 1);
    ASSERT_EQ(samples.size(), size_t(kW) * kH * row.bands);
    int near = 0;
    for (int b = 0; b < row.bands; ++b)
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) near += std::abs(samples[(size_t(b) * kH + y) * kW + x] - Pattern(x, y, b, 8)) <= 12;
    // At least 8400 of the 10500 samples must lie within 12 of the pattern.
    EXPECT_GE(near, kW * kH * row.bands * 8 / 10);
  }
  if (row.lossless) {
    const int bytes = row.bits > 8 ? 2 : 1;
    const std::vector<int> samples = GdalSamples(file, dir.file("back.raw"), kW * kH * row.bands, bytes);
    ASSERT_EQ(samples.size(), size_t(kW) * kH * row.bands);
    // Mismatches are counted and checked once, so a broken file gives one failure and not
    // thousands.
    int wrong = 0;
    for (int b = 0; b < row.bands; ++b)
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          int truth = Pattern(x, y, b, row.bits);
          // GdalSamples returns signed samples as 0 to 65535, so the expected value is brought to
          // that range as well: 40000 is stored as -25536 and compared as 40000.
          if (row.type == 3) truth = int16_t(truth) & 0xFFFF;
          wrong += samples[(size_t(b) * kH + y) * kW + x] != truth;
        }
    EXPECT_EQ(wrong, 0);
  }
}

// The row's name replaces the default index in the test name; gtest accepts only letters, digits
// and underscores there.
INSTANTIATE_TEST_SUITE_P(Rows, TifWriterRows, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// The options handed to GDAL, in order, for the edge cases of the table.
TEST(TifWriter, CreationOptionsFollowTheRecord) {
  if (GdalAbsent()) GTEST_SKIP() << "runs in the entry with GDAL";
  ScratchDir dir("crtif_options");
  // The image is 40 by 10 in all cases. A block width of 40 spans it and gives TILED=NO without
  // BLOCKXSIZE, while 16 gives tiles with both sizes named.
  struct Case {
    const char* name;
    int bands, bits, compression, predictor, quality, photometric, level, blockWidth, big, interleave, alpha;
    // The whole joined list is compared, so the order counts and so does what is left out: quality
    // 0 drops JPEG_QUALITY, deflate level 9 drops ZLEVEL while level 3 keeps it, and photometric 1
    // or 7 at 16 bits adds no PHOTOMETRIC.
    const char* options;
  } cases[] = {
      {"strips", 1, 8, 1, 0, 0, 0, 0, 40, 0, 0, 0,
       "NBITS=8 COMPRESS=NONE PHOTOMETRIC=PALETTE TILED=NO BLOCKYSIZE=16 BIGTIFF=NO INTERLEAVE=PIXEL ALPHA=NO "
       "TFW=NO PIXELTYPE=DEFAULT"},
      {"jpeg without quality", 3, 8, 6, 0, 0, 6, 0, 16, 1, 0, 0,
       "NBITS=8 COMPRESS=JPEG PHOTOMETRIC=YCBCR TILED=YES BLOCKXSIZE=16 BLOCKYSIZE=16 BIGTIFF=YES "
       "INTERLEAVE=PIXEL ALPHA=NO TFW=NO PIXELTYPE=DEFAULT"},
      {"jpeg quality, bands apart, alpha", 4, 8, 6, 0, 100, 2, 0, 16, 2, 1, 1,
       "NBITS=8 COMPRESS=JPEG JPEG_QUALITY=100 PHOTOMETRIC=RGB TILED=YES BLOCKXSIZE=16 BLOCKYSIZE=16 "
       "BIGTIFF=IF_NEEDED INTERLEAVE=BAND ALPHA=YES TFW=NO PIXELTYPE=DEFAULT"},
      {"deflate level 9", 1, 16, 8, 1, 0, 1, 9, 16, 3, 0, 0,
       "NBITS=16 COMPRESS=DEFLATE PREDICTOR=2 TILED=YES BLOCKXSIZE=16 BLOCKYSIZE=16 BIGTIFF=IF_SAFER "
       "INTERLEAVE=PIXEL ALPHA=NO TFW=NO PIXELTYPE=DEFAULT"},
      {"deflate level 3", 1, 16, 8, 0, 0, 7, 3, 16, 0, 0, 0,
       "NBITS=16 COMPRESS=DEFLATE ZLEVEL=3 PREDICTOR=1 TILED=YES BLOCKXSIZE=16 BLOCKYSIZE=16 BIGTIFF=NO "
       "INTERLEAVE=PIXEL ALPHA=NO TFW=NO PIXELTYPE=DEFAULT"},
      {"lzw bilevel", 1, 1, 5, 0, 0, 2, 0, 40, 0, 0, 0,
       "NBITS=1 COMPRESS=LZW PREDICTOR=1 PHOTOMETRIC=MINISWHITE TILED=NO BLOCKYSIZE=16 BIGTIFF=NO "
       "INTERLEAVE=PIXEL ALPHA=NO TFW=NO PIXELTYPE=DEFAULT"},
      {"one band jpeg", 1, 8, 6, 0, 90, 0, 0, 16, 0, 0, 0,
       "NBITS=8 COMPRESS=JPEG JPEG_QUALITY=90 PHOTOMETRIC=MINISBLACK TILED=YES BLOCKXSIZE=16 BLOCKYSIZE=16 "
       "BIGTIFF=NO INTERLEAVE=PIXEL ALPHA=NO TFW=NO PIXELTYPE=DEFAULT"},
      {"cmyk", 4, 8, 32773, 0, 0, 5, 0, 40, 0, 0, 0,
       "NBITS=8 COMPRESS=PACKBITS PHOTOMETRIC=CMYK TILED=NO BLOCKYSIZE=16 BIGTIFF=NO INTERLEAVE=PIXEL "
       "ALPHA=NO TFW=NO PIXELTYPE=DEFAULT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The sample type follows the depth: 2 for 16 bits, otherwise 1. The block height stays 16
    // although the image has 10 rows, and BLOCKYSIZE=16 is expected unchanged.
    CREATETIFPARMEX p = Parm(c.bands, c.bits, c.bits == 16 ? 2 : 1, c.compression, c.blockWidth, 16);
    p.Predictor = c.predictor;
    p.JpegQuality = c.quality;
    p.Photometric = c.photometric;
    p.DeflateLevel = c.level;
    p.BigTiff = c.big;
    p.BandInterleave = c.interleave;
    p.Alpha = c.alpha;
    // The class is used directly because the test needs its Options list. Declared inside the
    // loop, the object is destroyed before the next case creates the same file.
    TCrTif tif;
    ASSERT_TRUE(tif.Create(U(dir.file("o.tif")).c_str(), 40, 10, &p));
    std::string joined;
    // The list ends with a null pointer. A null list gives an empty string, which then fails the
    // comparison.
    for (char** o = tif.Options(); o && *o; ++o) joined += (joined.empty() ? "" : " ") + std::string(*o);
    EXPECT_EQ(joined, c.options);
  }
}

TEST(TifWriter, RefusalsAndNullHandles) {
  if (GdalAbsent()) GTEST_SKIP() << "runs in the entry with GDAL";
  ScratchDir dir("crtif_refused");
  const std::u16string name = U(dir.file("r.tif"));
  // Each case below spoils one value of this record or of the size, so a refusal can be put down
  // to that value. The same record is accepted further down.
  CREATETIFPARMEX good = Parm(1, 8, 1, 1, 16, 16);
  struct Case {
    const char* name;
    int compression, big, width, height;
  } cases[] = {
      {"compression 7", 7, 0, 32, 32}, {"BigTIFF mode 4", 1, 4, 32, 32}, {"BigTIFF mode -1", 1, -1, 32, 32},
      {"zero width", 1, 0, 0, 32},     {"negative height", 1, 0, 32, -5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CREATETIFPARMEX p = good;
    p.Compression = c.compression;
    p.BigTiff = c.big;
    EXPECT_EQ(mapCreateTiffExUn(W(name), c.width, c.height, &p), 0);
  }
  EXPECT_EQ(mapCreateTiffExUn(nullptr, 32, 32, &good), 0);
  EXPECT_EQ(mapCreateTiffExUn(W(name), 32, 32, nullptr), 0);
  EXPECT_EQ(mapCreateTiffUn(W(name), 32, 32, nullptr), 0);
  EXPECT_EQ(mapCreateTiff(nullptr, 32, 32, nullptr), 0);
  // A name longer than GDAL's limit is refused, not cut to another file.
  const std::string longName = dir.path() + "/" + std::string(1100, 'n') + ".tif";
  EXPECT_EQ(mapCreateTiffExUn(W(U(longName)), 32, 32, &good), 0);
  EXPECT_EQ(mapCreateTiffEx(longName.c_str(), 32, 32, &good), 0);

  // A zero handle must be answered with 0 by each of these calls, without a crash.
  EXPECT_EQ(mapGetTiffBlockWidth(0), 0);
  EXPECT_EQ(mapGetTiffBlockHeight(0), 0);
  EXPECT_EQ(mapGetTiffBlockRowCount(0), 0);
  EXPECT_EQ(mapGetTiffBlockColCount(0), 0);
  EXPECT_EQ(mapGetTiffBandPixelType(0), 0);
  // Exactly one block of the good record: 16 * 16 samples of one byte.
  char block[256] = {};
  AFFINCOEF location{};
  MAPREGISTEREX reg{};
  EXPECT_EQ(mapWriteTiffBlock(0, 0, 0, 0, block), 0);
  EXPECT_EQ(mapSetTiffLocation(0, &location), 0);
  EXPECT_EQ(mapSetTiffProjection(0, &reg, nullptr, nullptr), 0);
  mapFreeTiff(0);

  // Bands and data outside what the file has are refused before GDAL.
  const HCREATETIFF tif = mapCreateTiffExUn(W(name), 32, 32, &good);
  ASSERT_NE(tif, 0);
  // Bands count from 0, so 1 is already past the end of a one-band file.
  EXPECT_EQ(mapWriteTiffBlock(tif, 1, 0, 0, block), 0);
  EXPECT_EQ(mapWriteTiffBlock(tif, -1, 0, 0, block), 0);
  EXPECT_EQ(mapWriteTiffBlock(tif, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(mapWriteTiffBlock(tif, 0, 2, 0, block), 0);  // past the blocks across
  EXPECT_EQ(mapSetTiffLocation(tif, nullptr), 0);
  // The last of the 2 by 2 blocks is accepted, which shows that the refusals above came from their
  // arguments and not from a broken handle.
  EXPECT_EQ(mapWriteTiffBlock(tif, 0, 1, 1, block), 1);
  mapFreeTiff(tif);
}

// The WKT GDAL gives for an EPSG code.
std::string WktOfCode(int code) {
  // The shared binding has to be initialised before its function pointers are called; without GDAL
  // the result is empty.
  TGdalAccess& gdal = GdalAccess;
  if (!gdal.Init()) return "";
  void* srs = gdal.OSRNewSpatialReference(nullptr);
  std::string wkt;
  char* text = nullptr;
  if (gdal.OSRImportFromEPSG(srs, code) == 0 && gdal.OSRExportToWkt(srs, &text) == 0 && text) wkt = text;
  // The text was allocated by GDAL and must be released by GDAL's own function, after it has been
  // copied into wkt.
  if (text) gdal.VSIFree(text);
  gdal.OSRDestroySpatialReference(srs);
  return wkt;
}

// The short record and the 8-bit name reach the same file as the extended
// record; the projection is the one GDAL was given.
TEST(TifWriter, ShortRecordAnsiNameAndProjection) {
  if (GdalAbsent()) GTEST_SKIP() << "runs in the entry with GDAL";
  KST_NEED(HaveTools() && test::HasProgram("gdalsrsinfo"), "gdal-bin (gdalinfo, gdal_translate, gdalsrsinfo) and libtiff-tools (tiffdump)");
  ScratchDir dir("crtif_short");
  // Parm builds the extended record only, so the short one is filled by hand, zeroed first in the
  // same way.
  CREATETIFPARM p;
  std::memset(&p, 0, sizeof(p));
  p.Bands = 1;
  p.Bits = 8;
  p.DataType = 1;
  p.Compression = 1;
  p.BlockWidth = 16;
  p.BlockHeight = 16;
  const std::vector<RGBQUAD> palette = Palette();
  std::memcpy(p.Palette, palette.data(), sizeof(p.Palette));
  const std::string file = dir.file("short.tif");
  const HCREATETIFF tif = mapCreateTiff(file.c_str(), 40, 20, &p);
  ASSERT_NE(tif, 0);
  ASSERT_TRUE(WritePattern(tif, 40, 20, 1, 8));
  // Pulkovo 1942 / Gauss-Krueger zone 7 (EPSG 28407) by its parameters.
  GEOTIFFPARAM keys{};
  // The projection makes a round trip: code to WKT by GDAL, WKT to keys, keys to the map records,
  // and those into the file. Finding the same code in the finished file at the end proves that no
  // step lost a parameter.
  ASSERT_EQ(WKTStrToGEOTIFFPARAM(WktOfCode(28407).c_str(), &keys), 1);
  MAPREGISTEREX reg{};
  ELLIPSOIDPARAM ellipsoid{};
  DATUMPARAM datum{};
  EPSGRECTSYS rect{};
  EPSGGEODSYS geod{};
  EPSGUNIT unit{};
  ASSERT_EQ(GetGeoTifProjection(&keys, &reg, &ellipsoid, &datum, &rect, &geod, &unit), 1);
  EXPECT_EQ(mapSetTiffProjection(tif, &reg, &ellipsoid, &datum), 1);
  AFFINCOEF location{7500000, 10, 0, 6200000, 0, -10};
  EXPECT_EQ(mapSetTiffLocation(tif, &location), 1);
  mapFreeTiff(tif);
  const std::string info = Info(file);
  EXPECT_EQ(Fact(info, "block"), "16 16");
  EXPECT_EQ(Fact(info, "colors"), "256");
  // Entry 200 of Palette by hand: red 200 ^ 0x5A = 146, green 600 - 512 = 88, blue 255 - 200 = 55.
  EXPECT_EQ(Fact(info, "color 200"), "146 88 55 255");
  EXPECT_NE(CommandOutput("gdalsrsinfo -o epsg " + file).find("EPSG:28407"), std::string::npos);
}

TEST(TifWriter, NothingIsCreatedWithoutGdal) {
  // The entry made without GDAL: its binding must fail, or this would judge nothing.
  ASSERT_TRUE(GdalAbsent()) << "runs in the entry with GDAL made absent";
  ASSERT_FALSE(GdalAccess.Init()) << "GDAL loaded from " << std::getenv("KESTRUM_GDAL_LIBRARY");
  ScratchDir dir("crtif_absent");
  // The same values are accepted in RefusalsAndNullHandles, so the missing GDAL is the one reason
  // left for a refusal here.
  CREATETIFPARMEX p = Parm(1, 8, 1, 1, 16, 16);
  EXPECT_EQ(mapCreateTiffExUn(W(U(dir.file("a.tif"))), 32, 32, &p), 0);
  EXPECT_EQ(mapCreateTiffEx(dir.file("a.tif").c_str(), 32, 32, &p), 0);
  CREATETIFPARM s;
  std::memset(&s, 0, sizeof(s));
  s.Bands = 1, s.Bits = 8, s.DataType = 1, s.Compression = 1, s.BlockWidth = 16, s.BlockHeight = 16;
  EXPECT_EQ(mapCreateTiffUn(W(U(dir.file("a.tif"))), 32, 32, &s), 0);
  EXPECT_EQ(mapCreateTiff(dir.file("a.tif").c_str(), 32, 32, &s), 0);
  // A refusal must not leave a started file behind either.
  EXPECT_TRUE(ReadBytes(dir.file("a.tif")).empty());
}

}  // namespace
}  // namespace kst
