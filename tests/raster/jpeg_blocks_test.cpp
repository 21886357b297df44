// JPEG blocks of container files through the sibling library: blocks of an
// 8-bit and a 24-bit raster cut out of the file by their block-table entry
// decode with standard decoders (ImageMagick, GDAL) close to the source and
// in true colours; the exported coders reach the same library.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "common/test_paths.h"
#include "kstmap/compression.h"
#include "raster/kst_compress.h"
#include "raster/kst_rmf.h"
#include "raster/rmf_fixture.h"

using kst::TCompress;
using kst::TRmf;
using kst::test::ScratchDir;
using rmftest::Wide;

namespace {

// A smooth picture with edges: w x h elements of `channels` bytes; in
// colour the first byte (blue) falls, the third (red) rises.
std::vector<unsigned char> Picture(int w, int h, int channels) {
  std::vector<unsigned char> p(size_t(w) * h * channels);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double v = 128 + 90 * std::sin(x / 9.0) * std::cos(y / 13.0) + ((x / 32 + y / 32) % 2 ? 20 : -20);
      for (int c = 0; c < channels; ++c) {
        double e = v;
        if (channels == 3) e = c == 0 ? 255.0 * (w - 1 - x) / (w - 1) : c == 2 ? 255.0 * x / (w - 1) : v;
        p[(size_t(y) * w + x) * channels + c] = (unsigned char)(e < 0 ? 0 : e > 255 ? 255 : e);
      }
    }
  return p;
}

// A binary PGM or PPM: its samples; false when it is not one.
bool ReadPnm(const std::string& path, int& w, int& h, int& channels, std::vector<unsigned char>& samples) {
  const std::vector<unsigned char> b = kst::test::ReadBytes(path);
  if (b.size() < 3 || b[0] != 'P' || (b[1] != '5' && b[1] != '6')) return false;
  channels = b[1] == '5' ? 1 : 3;
  size_t at = 2;
  int fields[3] = {0, 0, 0};
  for (int f = 0; f < 3; ++f) {
    while (at < b.size() && (std::isspace(b[at]) || b[at] == '#')) {
      if (b[at] == '#')
        while (at < b.size() && b[at] != '\n') ++at;
      else
        ++at;
    }
    while (at < b.size() && std::isdigit(b[at])) fields[f] = fields[f] * 10 + (b[at++] - '0');
  }
  ++at;
  w = fields[0];
  h = fields[1];
  const size_t n = size_t(w) * h * channels;
  if (fields[2] != 255 || b.size() < at + n) return false;
  samples.assign(b.begin() + long(at), b.begin() + long(at + n));
  return true;
}

double Psnr(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
  const double mse = sum / double(a.size());
  return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

struct Kind {
  const char* name;
  int bits;
};

}  // namespace

TEST(JpegBlocks, StandardDecodersShowTheBlocksInTrueColours) {
  KST_NEED(kst::test::HasProgram("convert"), "imagemagick (convert)");
  KST_NEED(kst::test::HasProgram("gdal_translate"), "gdal-bin (gdal_translate)");
  ScratchDir dir("jpeg_blocks");
  for (const Kind& k : {Kind{"grey", 8}, Kind{"colour", 24}}) {
    SCOPED_TRACE(k.name);
    const std::string path = dir.file(std::string(k.name) + ".rsw");
    TRmf rmf;
    ASSERT_EQ(rmf.Create(Wide(path).c_str(), 300, 200, k.bits, 1, 0, 1, nullptr), 1);
    rmf.Label(kst::kLabelRsw);
    rmf.CompressNumber(2);
    const int bw = rmf.BlockWidth(), bh = rmf.BlockHeight(), channels = k.bits / 8;
    const std::vector<unsigned char> source = Picture(bw, bh, channels);
    const int stored = rmf.WriteBlock(0, 0, reinterpret_cast<const char*>(source.data()), int(source.size()));
    ASSERT_GT(stored, 0);
    ASSERT_LT(stored, int(source.size()));
    EXPECT_EQ(rmf.CompressJpegQuality(), 60);
    EXPECT_EQ(rmf.Version(), kst::kRmfVersionJpeg);
    // The block read back through the pool.
    const char* back = rmf.GetBlockAddress(0, 0);
    ASSERT_NE(back, nullptr);
    EXPECT_GE(Psnr(source, std::vector<unsigned char>(back, back + source.size())), 30.0);
    // Cut out by the block table and handed to the standard decoders.
    std::vector<unsigned char> jpeg(size_t(rmf.BlockLength(0)));
    ASSERT_EQ(rmf.ReadFile(rmf.BlockOffset(0), jpeg.data(), int(jpeg.size()), 0), int(jpeg.size()));
    const std::string jpg = dir.file(std::string(k.name) + ".jpg");
    kst::test::WriteBytes(jpg, jpeg);
    const std::string ext = channels == 1 ? ".pgm" : ".ppm";
    const std::string im = dir.file(std::string(k.name) + "_im" + ext);
    const std::string gd = dir.file(std::string(k.name) + "_gdal" + ext);
    ASSERT_EQ(std::system(("convert '" + jpg + "' '" + im + "' >/dev/null 2>&1").c_str()), 0);
    ASSERT_EQ(std::system(("gdal_translate -q -of PNM '" + jpg + "' '" + gd + "' >/dev/null 2>&1").c_str()), 0);
    // Standard decoders give red, green, blue: the source's bytes reversed.
    std::vector<unsigned char> rgb = source;
    if (channels == 3)
      for (size_t i = 0; i < rgb.size(); i += 3) std::swap(rgb[i], rgb[i + 2]);
    for (const std::string& decoded : {im, gd}) {
      SCOPED_TRACE(decoded);
      int w = 0, h = 0, c = 0;
      std::vector<unsigned char> samples;
      ASSERT_TRUE(ReadPnm(decoded, w, h, c, samples));
      ASSERT_EQ(w, bw);
      ASSERT_EQ(h, bh);
      ASSERT_EQ(c, channels);
      EXPECT_GE(Psnr(rgb, samples), 30.0);
      if (channels == 3) {
        // Left edge blue, right edge red.
        const size_t left = 3 * size_t(bw / 2) * bw, right = left + 3 * size_t(bw - 1);
        EXPECT_GT(samples[left + 2], 200);
        EXPECT_LT(samples[left], 60);
        EXPECT_GT(samples[right], 200);
        EXPECT_LT(samples[right + 2], 60);
      }
    }
  }
}

TEST(JpegBlocks, CoderLimitsAndTheExportedFunctions) {
  TCompress c;
  std::vector<char> block(64 * 64 * 2), out(block.size());
  // 16-bit blocks and blocks under 32,768 bits are never sent to the library.
  EXPECT_EQ(c.CompressJpeg(block.data(), 64, 64, 16, 60, out.data(), int(out.size())), 0);
  EXPECT_EQ(c.CompressJpeg(block.data(), 64, 63, 8, 60, out.data(), int(out.size())), 0);
  EXPECT_EQ(c.CompressJpeg(block.data(), 0, 64, 8, 60, out.data(), int(out.size())), 0);

  const std::vector<unsigned char> grey = Picture(128, 64, 1);
  std::vector<char> jpeg(grey.size());
  const int n = mapCompressJPEG(reinterpret_cast<const char*>(grey.data()), 128, 64, 8, 80, jpeg.data(),
                                int(jpeg.size()));
  ASSERT_GT(n, 0);
  std::vector<char> decoded(grey.size());
  // Length, width, height, bits in the exported function's order.
  EXPECT_EQ(mapDecompressJPEG(jpeg.data(), n, 128, 64, 8, decoded.data(), int(decoded.size())), 128);
  EXPECT_GE(Psnr(grey, std::vector<unsigned char>(decoded.begin(), decoded.end())), 30.0);
  // Damaged JPEG data and a buffer too small fail.
  std::vector<char> bad(jpeg.begin(), jpeg.begin() + n / 3);
  EXPECT_EQ(c.DecompressJpeg(bad.data(), int(bad.size()), 128, 64, 8, decoded.data(), int(decoded.size())), 0);
  EXPECT_EQ(c.DecompressJpeg(jpeg.data(), n, 128, 64, 8, decoded.data(), 1000), 0);
  EXPECT_EQ(c.DecompressJpeg(jpeg.data(), 4, 128, 64, 8, decoded.data(), int(decoded.size())), 0);

  // The LZW-type coder through its exported functions.
  std::vector<char> equal(1000, 'q'), packed(1000), plain(1000);
  const int p = mapCompressLZW(equal.data(), 1000, packed.data(), 1000);
  ASSERT_GT(p, 0);
  EXPECT_EQ(mapDecompressLZW(packed.data(), p, plain.data(), 1000), 1000);
  EXPECT_EQ(plain, equal);
}

TEST(JpegBlocks, WiderDecodedRowsAreMovedToTheBlockWidth) {
  // A JPEG of 160 columns for a block of 150: rows are moved together.
  TCompress c;
  const std::vector<unsigned char> wide = Picture(160, 64, 1);
  std::vector<char> jpeg(wide.size());
  const int n = c.CompressJpeg(reinterpret_cast<const char*>(wide.data()), 160, 64, 8, 90, jpeg.data(),
                               int(jpeg.size()));
  ASSERT_GT(n, 0);
  std::vector<char> out(wide.size());
  ASSERT_EQ(c.DecompressJpeg(jpeg.data(), n, 150, 64, 8, out.data(), int(out.size())), 160);
  double sum = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 150; ++x) {
      const double d = double((unsigned char)out[size_t(y) * 150 + x]) - wide[size_t(y) * 160 + x];
      sum += d * d;
    }
  EXPECT_GE(10 * std::log10(255.0 * 255.0 / (sum / (150 * 64) + 1e-9)), 30.0);
}
