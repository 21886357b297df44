// Whole pictures painted from TIFF companions of every sample layout
// (strips of several rows, tiles with cut edges, planar bands, 1, 4, 8 and
// 16 bits, several bands, turned placements, the overview level, another
// coordinate system) against reference pictures saved as their FNV-1a
// hashes when each sample was read on its own: the painters must show the
// very same pixels however they read the file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "common/test_paths.h"
#include "geodesy/kst_translate.h"
#include "kstmap.h"
#include "platform/kst_text.h"
#include "raster/kst_ttif.h"
#include "raster/kst_ttif_paintblocks.h"

namespace kst {
namespace {

using test::HasProgram;
using test::ScratchDir;
using test::WriteBytes;
using test::WriteText;

bool Shell(const std::string& command) { return std::system((command + " > /dev/null 2>&1").c_str()) == 0; }

int Sample(int x, int y, int b, int bits) {
  const int v = (x * 7 + y * 13 + b * 60 + (x * y) % 11) % 251 + 1;
  return bits == 16 ? v * 257 + (x % 5) : v & ((1 << std::min(bits, 8)) - 1);
}

std::string MakeTif(const ScratchDir& dir, const std::string& name, int width, int height, int bands, int bits,
                    const std::string& options) {
  std::vector<unsigned char> raw;
  for (int b = 0; b < bands; ++b)
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const int v = Sample(x, y, b, bits);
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

// The pixels a paint changed from the fill colour.
int Painted(const std::vector<RGBQUAD>& pixels) {
  int n = 0;
  for (const RGBQUAD& p : pixels) n += !(p.rgbBlue == 1 && p.rgbGreen == 2 && p.rgbRed == 3 && p.rgbReserved == 4);
  return n;
}

uint64_t Fnv(const std::vector<RGBQUAD>& pixels) {
  uint64_t h = 1469598103934665603ull;
  const auto* b = reinterpret_cast<const unsigned char*>(pixels.data());
  for (size_t i = 0; i < pixels.size() * sizeof(RGBQUAD); ++i) h = (h ^ b[i]) * 1099511628211ull;
  return h;
}

struct Layout {
  const char* name;
  int width, height, bands, bits;
  const char* options;
};

const Layout kLayouts[] = {
    {"strips8", 300, 200, 1, 8, "-co BLOCKYSIZE=7"},
    {"tiles8x3", 300, 200, 3, 8, "-co TILED=YES -co BLOCKXSIZE=64 -co BLOCKYSIZE=32"},
    {"planar8x3", 260, 190, 3, 8, "-co INTERLEAVE=BAND -co BLOCKYSIZE=5"},
    {"planartiles", 260, 190, 3, 8, "-co INTERLEAVE=BAND -co TILED=YES -co BLOCKXSIZE=32 -co BLOCKYSIZE=48"},
    {"tiles16", 250, 180, 1, 16, "-co TILED=YES -co BLOCKXSIZE=48 -co BLOCKYSIZE=16"},
    {"strips4", 251, 177, 1, 4, "-co BLOCKYSIZE=9"},
    {"strips1", 253, 171, 1, 1, "-co BLOCKYSIZE=3"},
    {"tiles4x1", 251, 177, 1, 4, "-co TILED=YES -co BLOCKXSIZE=32 -co BLOCKYSIZE=16"},
    {"strips16x3", 210, 150, 3, 16, "-co BLOCKYSIZE=4"},
};

// The views of each layout: own placement at several scales (zoomed in,
// the main level, zoomed out, the overview), a turned placement and
// another coordinate system, one hash each.
std::vector<uint64_t> Pictures(TTif& tif) {
  std::vector<uint64_t> hashes;
  const int W = 180, H = 140;
  std::vector<RGBQUAD> pic(size_t(W) * H);
  RECT rect{0, 0, W, H};
  const double h = tif.GetHeight();
  for (double m : {0.37, 1.0, 1.7, 4.5}) {
    std::fill(pic.begin(), pic.end(), RGBQUAD{1, 2, 3, 4});
    tif.Paint(nullptr, pic.data(), W, H, &rect, h - 10.3 * m, -5.6 * m, m);
    EXPECT_GT(Painted(pic), 500);
    hashes.push_back(Fnv(pic));
  }
  // Turned by about 17 degrees about the image's top-left corner.
  const AFFINCOEF turned{1000, -0.2923717, -0.9563048, 2000, 0.9563048, -0.2923717};
  tif.SetAffinCoef(1, &turned);
  for (double m : {0.6, 1.3}) {
    std::fill(pic.begin(), pic.end(), RGBQUAD{1, 2, 3, 4});
    tif.Paint(nullptr, pic.data(), W, H, &rect, 1000 + 20, 2000 - 60, m);
    EXPECT_GT(Painted(pic), 500);
    hashes.push_back(Fnv(pic));
  }
  // Another system: the TIFF on a transverse Mercator zone, the view one
  // degree east, by cells and pixel by pixel.
  constexpr double kDegree = 3.14159265358979323846 / 180;
  const AFFINCOEF placed{6000000, 0, -10, 550000, 10, 0};
  tif.SetAffinCoef(1, &placed);
  TTranslate own;
  own.SetTopoTranslate(39 * kDegree);
  MAPREGISTEREX reg{};
  DATUMPARAM datum{};
  ELLIPSOIDPARAM ellipsoid{};
  own.GetProjection(&reg, &datum, &ellipsoid);
  tif.SetProjection(&reg, &ellipsoid, &datum);
  TTranslate view;
  view.SetTopoTranslate(40 * kDegree);
  DFRAME f{};
  tif.GetPaintFrame(&view, &f);
  for (int radius : {3, 0})
    for (double m : {4.0, 13.0}) {
      mapSetRstPaintCellRadius_Tiff(radius);
      std::fill(pic.begin(), pic.end(), RGBQUAD{1, 2, 3, 4});
      tif.Paint(&view, pic.data(), W, H, &rect, f.X2 - 30 * m, f.Y1 + 7, m);
      EXPECT_GT(Painted(pic), 500);
    hashes.push_back(Fnv(pic));
    }
  mapSetRstPaintCellRadius_Tiff(3);
  return hashes;
}

// FNV-1a hashes of the pictures of Pictures() per layout, painted when
// every sample was read on its own.
const std::map<std::string, std::vector<uint64_t>> kReference = {
    {"strips8", {0x818f4efff246f4e1ull, 0xde4bd5adab1d402eull, 0x4aa729be52910ad2ull, 0x35462380f254ddb9ull, 0x55a82f7faa970eeeull, 0x7e37ce0908c33b31ull, 0x00e2747def0a27f5ull, 0x1fbcc9c3a2827afeull, 0x00e2747def0a27f5ull, 0x1fbcc9c3a2827afeull}},
    {"tiles8x3", {0x43dd53d7a9c14f2dull, 0x6074755840e10c7dull, 0xa9b0d156d3a52a49ull, 0x22668fb5b0735fa1ull, 0x75322ce91a8d2d65ull, 0x0595a757a3890301ull, 0x949e129568f56f0bull, 0x4584d4dcfe9a90e1ull, 0x949e129568f56f0bull, 0x4584d4dcfe9a90e1ull}},
    {"planar8x3", {0x43dd53d7a9c14f2dull, 0x6074755840e10c7dull, 0xb830e62bc4c9bf8eull, 0x247174bca5d1d4b8ull, 0x75322ce91a8d2d65ull, 0x0595a757a3890301ull, 0xcdea3f330a36ad25ull, 0xb42f8ab0246dd94aull, 0xcdea3f330a36ad25ull, 0xb42f8ab0246dd94aull}},
    {"planartiles", {0x43dd53d7a9c14f2dull, 0x6074755840e10c7dull, 0xb830e62bc4c9bf8eull, 0x247174bca5d1d4b8ull, 0x75322ce91a8d2d65ull, 0x0595a757a3890301ull, 0xcdea3f330a36ad25ull, 0xb42f8ab0246dd94aull, 0xcdea3f330a36ad25ull, 0xb42f8ab0246dd94aull}},
    {"tiles16", {0xbd59111553bdb312ull, 0x6e9265bf6201e35dull, 0xd7ca17ef0011297full, 0xf066fda4fa42ce74ull, 0x8c513c6c5e1c3cc5ull, 0xd9ff40a9175331edull, 0x7659b2655c24ce75ull, 0xd4bfa65458659c28ull, 0x7659b2655c24ce75ull, 0xd4bfa65458659c28ull}},
    {"strips4", {0xbfe1c383977473a1ull, 0x67602fec729239eeull, 0xb02a2d10be02cdd7ull, 0xc2f7d0e318e0cb02ull, 0xd1c2defda87f1c6eull, 0x3b6ddbf11366de51ull, 0x5ebf9c8b9c28e596ull, 0xac1acb47e78a7a1eull, 0x5ebf9c8b9c28e596ull, 0xac1acb47e78a7a1eull}},
    {"strips1", {0x51ee824f96bce013ull, 0xb9c06ea1b0802b8aull, 0xa156d6be41ad29e3ull, 0x20d1d5d69fb6c59eull, 0xcbf86c0d2470bcb6ull, 0x474dfb4f9e009443ull, 0x3fa4dbbb6ae28d47ull, 0xe19e46c223b3b23full, 0x3fa4dbbb6ae28d47ull, 0xe19e46c223b3b23full}},
    {"tiles4x1", {0xbfe1c383977473a1ull, 0x67602fec729239eeull, 0xb02a2d10be02cdd7ull, 0xc2f7d0e318e0cb02ull, 0xd1c2defda87f1c6eull, 0x3b6ddbf11366de51ull, 0x5ebf9c8b9c28e596ull, 0xac1acb47e78a7a1eull, 0x5ebf9c8b9c28e596ull, 0xac1acb47e78a7a1eull}},
    {"strips16x3", {0x14d731f595e3ab89ull, 0x0aa20e3f1254ecd1ull, 0x119260e6e0b673feull, 0xba7adc7b86817f88ull, 0x575cc0058c35b50bull, 0xa62ea342715ce7feull, 0xe10155a1dca62090ull, 0x50c8fe5739b5d5a8ull, 0xe10155a1dca62090ull, 0x50c8fe5739b5d5a8ull}},
};

TEST(TifPaintPictures, EveryLayoutPaintsItsReferencePictures) {
  KST_NEED(HasProgram("gdal_translate"), "gdal-bin (gdal_translate)");
  ScratchDir dir("ttif_pictures");
  for (const Layout& l : kLayouts) {
    auto tif = std::make_unique<TTif>();
    const std::string path = MakeTif(dir, l.name, l.width, l.height, l.bands, l.bits, l.options);
    ASSERT_FALSE(path.empty()) << l.name;
    ASSERT_TRUE(tif->Open(Utf8ToUtf16(path).c_str())) << l.name;
    ASSERT_EQ(tif->MainReader()->gdal, 0) << l.name;
    const std::vector<uint64_t> got = Pictures(*tif);
    const auto want = kReference.find(l.name);
    ASSERT_NE(want, kReference.end()) << l.name;
    ASSERT_EQ(got.size(), want->second.size()) << l.name;
    for (size_t k = 0; k < got.size(); ++k) EXPECT_EQ(got[k], want->second[k]) << l.name << " view " << k;
  }
}

// The samples of a paint's blocks equal the reader's own, sample by
// sample, for every layout, with the columns of strips narrowed, in an
// order that jumps between blocks; positions off the image are refused.
TEST(TifPaintPictures, BlockSamplesEqualTheReadersOwn) {
  KST_NEED(HasProgram("gdal_translate"), "gdal-bin (gdal_translate)");
  ScratchDir dir("ttif_blocks");
  for (const Layout& l : kLayouts) {
    auto tif = std::make_unique<TTif>();
    const std::string path = MakeTif(dir, l.name, l.width, l.height, l.bands, l.bits, l.options);
    ASSERT_TRUE(!path.empty() && tif->Open(Utf8ToUtf16(path).c_str())) << l.name;
    TBaseRaster* reader = tif->MainReader();
    for (const auto& span : {std::pair{0, -1}, std::pair{40, 90}}) {
      TTifPaintBlocks blocks(reader, span.first, span.second);
      int wrong = 0, compared = 0;
      for (int k = 0; k < l.width * l.height; ++k) {
        // A walk that visits every pixel, far apart from one to the next.
        const int at = int((int64_t(k) * 7919) % (l.width * l.height));
        const int x = at % l.width, y = at / l.width;
        for (int b = 0; b < l.bands; ++b) {
          int want = -1, got = -2;
          const bool a = reader->GetPixel(x, y, b, &want), c = blocks.Sample(x, y, b, &got);
          wrong += a != c || want != got;
          ++compared;
        }
      }
      EXPECT_EQ(wrong, 0) << l.name << " columns " << span.first << ".." << span.second;
      EXPECT_EQ(compared, l.width * l.height * l.bands);
      int v = 0;
      EXPECT_FALSE(blocks.Sample(-1, 0, 0, &v));
      EXPECT_FALSE(blocks.Sample(0, l.height, 0, &v));
      EXPECT_FALSE(blocks.Sample(l.width, 0, 0, &v));
      EXPECT_FALSE(blocks.Sample(0, 0, l.bands, &v));
    }
  }
}

}  // namespace
}  // namespace kst
