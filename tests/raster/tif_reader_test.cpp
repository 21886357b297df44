// The own TIFF and BigTIFF reader against ground truth: raw pixels of a known
// pattern with an ENVI header, turned into TIFF variants by gdal_translate
// and tiffcp. Every sample from GetPixel and GetBlock equals the pattern and
// GDAL's own ENVI decode of the same file; layouts the reader does not take
// are refused; patched and truncated files are refused without a crash. The
// file access and window rules of the reader family are checked directly.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "common/test_paths.h"
#include "platform/kst_text.h"
#include "raster/kst_baseraster.h"
#include "raster/kst_tif.h"

namespace kst {
namespace {

using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;
using test::WriteText;

bool Shell(const std::string& command) { return std::system((command + " > /dev/null 2>&1").c_str()) == 0; }
// which answers with a nonzero status for a program that is not on the path.
bool HaveTools() { return Shell("which gdal_translate") && Shell("which tiffcp"); }
std::u16string U(const std::string& s) { return Utf8ToUtf16(s); }

// Neither side is a multiple of the 64 by 32 tiles used below: 3 by 4 tiles cover 192 by 128, so
// the last column and the last row of tiles are partly padding.
constexpr int kW = 150, kH = 100;

// The pattern: sample of band b at (x, y) for a depth of `bits`.
int Truth(int x, int y, int b, int bits) {
  // The steps along x, y and band differ, so a sample taken from a neighbouring column, row or
  // band usually shows as a wrong value. The last 8-bit sample of band 2 is 447 + 693 + 100 =
  // 1240, kept as 216. With one band the 16-bit values end at 19519 + 1683 = 21202, below 32768,
  // so the signed variant reads the same numbers.
  switch (bits) {
    case 1: return (x / 3 + y / 2 + b) % 2;
    case 4: return (x + 2 * y + b) % 16;
    case 8: return (x * 3 + y * 7 + b * 50) & 0xFF;
    default: return (x * 131 + y * 17 + b * 1000) & 0xFFFF;
  }
}

// Writes the pattern band-sequential with an ENVI header (data type 1 Byte,
// 12 UInt16, 2 Int16), byte order little-endian.
void WriteEnvi(const std::string& base, int bands, int bits, int envType) {
  std::vector<uint8_t> raw;
  for (int b = 0; b < bands; ++b)
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const int v = Truth(x, y, b, bits);
        // Low byte first, to agree with byte order 0 in the header. Depths of 1 and 4 bits are
        // written as whole bytes with small values; gdal_translate packs them through NBITS.
        raw.push_back(uint8_t(v & 0xFF));
        if (bits == 16) raw.push_back(uint8_t(v >> 8));
      }
  WriteBytes(base, raw);
  // GDAL finds the header by the name of the data file with .hdr added, so both have to share the
  // base name.
  WriteText(base + ".hdr", "ENVI\nsamples = " + std::to_string(kW) + "\nlines = " + std::to_string(kH) +
                               "\nbands = " + std::to_string(bands) + "\nheader offset = 0\nfile type = ENVI Standard\n" +
                               "data type = " + std::to_string(envType) + "\ninterleave = bsq\nbyte order = 0\n");
}

// GDAL's decode of a file as band-sequential little-endian samples.
std::vector<int> GdalSamples(const std::string& file, const std::string& out, int bands, int bits) {
  std::vector<int> samples;
  // An empty result stands for any failure, whether the tool failed or the size is wrong. The
  // caller checks the size before it indexes.
  if (!Shell("gdal_translate -q -of ENVI -co INTERLEAVE=BSQ " + file + " " + out)) return samples;
  const std::vector<unsigned char> raw = ReadBytes(out);
  const size_t n = size_t(kW) * kH * bands;
  const size_t step = bits == 16 ? 2 : 1;
  if (raw.size() != n * step) return samples;
  // For 16 bits the second byte is the high one: bytes 0x34, 0x12 give 0x1234.
  for (size_t i = 0; i < n; ++i) samples.push_back(step == 2 ? raw[2 * i] | raw[2 * i + 1] << 8 : raw[i]);
  return samples;
}

// One layout to build and what the reader should report for it. planar is true for single-band
// files as well, where the samples of a pixel cannot interleave.
struct Variant {
  const char* name;
  int bands, bits, envType;
  const char* make;  // shell command; {src} the ENVI file, {dst} the TIFF
  int blockW, blockH;
  bool swapped, big, planar;
};

// Each placeholder is replaced until none is left. The inserted path must not contain its own
// placeholder, or the loop would not end.
std::string Fill(std::string cmd, const std::string& src, const std::string& dst, const std::string& tmp) {
  for (auto [key, val] : {std::pair<std::string, std::string>{"{src}", src}, {"{dst}", dst}, {"{tmp}", tmp}})
    for (size_t at; (at = cmd.find(key)) != std::string::npos;) cmd.replace(at, key.size(), val);
  return cmd;
}

// For strips the expected block width is the image width. The variants that go through {tmp} are
// rewritten by tiffcp, where -B asks for big-endian and -8 for BigTIFF.
const Variant kVariants[] = {
    {"tiled8", 1, 8, 1, "gdal_translate -q -co TILED=YES -co BLOCKXSIZE=64 -co BLOCKYSIZE=32 {src} {dst}", 64, 32, false, false, true},
    {"strips8", 1, 8, 1, "gdal_translate -q -co BLOCKYSIZE=7 {src} {dst}", kW, 7, false, false, true},
    {"rgbChunky", 3, 8, 1, "gdal_translate -q -co INTERLEAVE=PIXEL -co BLOCKYSIZE=9 {src} {dst}", kW, 9, false, false, false},
    {"rgbPlanarTiled", 3, 8, 1, "gdal_translate -q -co INTERLEAVE=BAND -co TILED=YES -co BLOCKXSIZE=64 -co BLOCKYSIZE=32 {src} {dst}", 64, 32, false, false, true},
    {"bigTiled", 1, 8, 1, "gdal_translate -q -co BIGTIFF=YES -co TILED=YES -co BLOCKXSIZE=64 -co BLOCKYSIZE=32 {src} {dst}", 64, 32, false, true, true},
    {"bigStrips3", 3, 8, 1, "gdal_translate -q -co BIGTIFF=YES -co INTERLEAVE=PIXEL -co BLOCKYSIZE=11 {src} {dst}", kW, 11, false, true, false},
    {"mmStrips16", 1, 16, 12, "gdal_translate -q -co BLOCKYSIZE=13 {src} {tmp} && tiffcp -B {tmp} {dst}", kW, 13, true, false, true},
    {"mmTiled16", 1, 16, 12, "gdal_translate -q -co TILED=YES -co BLOCKXSIZE=64 -co BLOCKYSIZE=32 {src} {tmp} && tiffcp -B {tmp} {dst}", 64, 32, true, false, true},
    {"mmBigPlanar16", 3, 16, 12, "gdal_translate -q -co INTERLEAVE=BAND -co BLOCKYSIZE=10 {src} {tmp} && tiffcp -B -8 {tmp} {dst}", kW, 10, true, true, true},
    {"int16", 1, 16, 2, "gdal_translate -q -co TILED=YES -co BLOCKXSIZE=64 -co BLOCKYSIZE=32 {src} {dst}", 64, 32, false, false, true},
    {"nbits4Tiled", 1, 4, 1, "gdal_translate -q -co NBITS=4 -co TILED=YES -co BLOCKXSIZE=64 -co BLOCKYSIZE=32 {src} {dst}", 64, 32, false, false, true},
    {"nbits1Strips", 1, 1, 1, "gdal_translate -q -co NBITS=1 -co BLOCKYSIZE=20 {src} {dst}", kW, 20, false, false, true},
    {"nbits1Mm", 1, 1, 1, "gdal_translate -q -co NBITS=1 -co BLOCKYSIZE=20 {src} {tmp} && tiffcp -B {tmp} {dst}", kW, 20, true, false, true},
};

class TifVariants : public ::testing::TestWithParam<Variant> {};

TEST_P(TifVariants, SamplesAndBlocksEqualTruthAndGdal) {
  KST_NEED(HaveTools(), "gdal-bin (gdal_translate) and libtiff-tools (tiffcp)");
  const Variant& v = GetParam();
  // A directory named after the variant keeps the files of one layout apart from those of another.
  ScratchDir dir(std::string("tif_") + v.name);
  const std::string src = dir.file("src.raw"), dst = dir.file("img.tif");
  WriteEnvi(src, v.bands, v.bits, v.envType);
  ASSERT_TRUE(Shell(Fill(v.make, src, dst, dir.file("tmp.tif")))) << v.make;
  const std::vector<int> gdal = GdalSamples(dst, dir.file("gdal.raw"), v.bands, v.bits);
  // Has to stop the test on a mismatch, because the sample loop indexes this vector without a
  // check.
  ASSERT_EQ(gdal.size(), size_t(kW) * kH * v.bands);

  TTifFile tif;
  ASSERT_TRUE(tif.Open(nullptr, 0, U(dst).c_str(), false));
  EXPECT_EQ(tif.width, kW);
  EXPECT_EQ(tif.height, kH);
  EXPECT_EQ(tif.bands, v.bands);
  EXPECT_EQ(tif.bits, v.bits);
  EXPECT_EQ(tif.blockWidth, v.blockW);
  EXPECT_EQ(tif.blockHeight, v.blockH);
  EXPECT_EQ(tif.swap, v.swapped ? 1 : 0);
  EXPECT_EQ(tif.bigTiff, v.big ? 1 : 0);
  EXPECT_EQ(tif.planarFlag, v.planar ? 1 : 0);
  // An 8-bit variant holds at least 15000 bytes of samples, so a window of 4096 has to move many
  // times during the loop and its reloading is tested along with the decoding.
  std::vector<uint8_t> window(4096);
  ASSERT_TRUE(tif.CreateBufFile(int(window.size()), window.data(), nullptr, nullptr));

  // Mismatches are counted and reported once; an assertion per sample could print tens of
  // thousands of failures.
  int wrong = 0;
  for (int b = 0; b < v.bands; ++b)
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        // No sample of the pattern is negative, so -1 cannot pass for a value that was read.
        int got = -1;
        const int want = Truth(x, y, b, v.bits);
        // The GDAL samples lie band after band and row after row: band 1, y 2, x 3 is found at
        // (100 + 2) * 150 + 3 = 15303.
        if (!tif.GetPixel(x, y, b, &got) || got != want || gdal[(size_t(b) * kH + y) * kW + x] != want) ++wrong;
      }
  EXPECT_EQ(wrong, 0);
  int value;
  // One step outside on the left, right, bottom and band side; each must be refused and not
  // clamped.
  EXPECT_FALSE(tif.GetPixel(-1, 0, 0, &value));
  EXPECT_FALSE(tif.GetPixel(kW, 0, 0, &value));
  EXPECT_FALSE(tif.GetPixel(0, kH, 0, &value));
  EXPECT_FALSE(tif.GetPixel(0, 0, v.bands, &value));

  // Blocks: bytes as stored (16-bit words in host order), one byte per
  // element for 1 and 4 bits, whose edge blocks cannot be read this way.
  const int planes = tif.planarFlag ? v.bands : 1;
  // The planes of a planar file are returned one behind the other, so rgbPlanarTiled needs 3 *
  // 2048 = 6144 bytes. A chunky file has a single plane whose size already includes its bands: 150
  // * 9 * 3 = 4050. Below 8 bits a 64 by 32 tile takes 2048 bytes, one per element.
  const int blockLen = v.bits < 8 ? v.blockW * v.blockH : planes * tif.bytesPerBlock;
  std::vector<char> block(static_cast<size_t>(blockLen));
  int blockWrong = 0, read = 0;
  for (int br = 0; br < tif.blocksDown; ++br)
    for (int bc = 0; bc < tif.blocksAcross; ++bc) {
      // With 64 by 32 tiles the edge is column 2 (192 > 150) and row 3 (128 > 100), which leaves 2
      // by 3 inner tiles. The nbits1 strips of 20 rows divide the height evenly, so none of them
      // is an edge.
      const bool edge = (bc + 1) * v.blockW > kW || (br + 1) * v.blockH > kH;
      const bool ok = tif.GetBlock(br, bc, block.data(), blockLen);
      if (v.bits < 8 && edge) {
        EXPECT_FALSE(ok);
        continue;
      }
      ASSERT_TRUE(ok) << br << "," << bc;
      ++read;
      // A buffer one byte too small must be refused, not partly filled.
      EXPECT_FALSE(tif.GetBlock(br, bc, block.data(), blockLen - 1));
      for (int p = 0; p < planes; ++p)
        for (int r = 0; r < v.blockH; ++r)
          for (int c = 0; c < v.blockW; ++c)
            for (int s = 0; s < (tif.planarFlag ? 1 : v.bands); ++s) {
              const int x = bc * v.blockW + c, y = br * v.blockH + r;
              // Elements past the image are padding, whose content is not compared.
              if (x >= kW || y >= kH) continue;
              const int band = tif.planarFlag ? p : s;
              int got;
              const size_t elem = size_t(r) * v.blockW + c;
              if (v.bits < 8) {
                got = uint8_t(block[elem]);
              } else {
                // The start of the plane, then the element, then the sample within it. In
                // rgbPlanarTiled, plane 1 at row 2, column 3 is element 131 and byte 2048 + 131 =
                // 2179. In a chunky file the element number is multiplied by the band count before
                // s is added.
                const size_t at = size_t(p) * (blockLen / planes) + (elem * (tif.planarFlag ? 1 : v.bands) + s) * (v.bits / 8);
                got = v.bits == 8 ? uint8_t(block[at]) : uint8_t(block[at]) | uint8_t(block[at + 1]) << 8;
              }
              if (got != Truth(x, y, band, v.bits)) ++blockWrong;
            }
    }
  // Guards against a run in which every block was skipped as an edge and the zero count of errors
  // would mean nothing.
  EXPECT_GT(read, 0);
  EXPECT_EQ(blockWrong, 0);
  EXPECT_FALSE(tif.GetBlock(tif.blocksDown, 0, block.data(), blockLen));
  EXPECT_FALSE(tif.GetBlock(0, tif.blocksAcross, block.data(), blockLen));
}

// The variant names become part of the test names, so they have to be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Layouts, TifVariants, ::testing::ValuesIn(kVariants),
                         [](const ::testing::TestParamInfo<Variant>& info) { return std::string(info.param.name); });

// Grey tables by photometric interpretation and the colour map of a palette
// image, both as GDAL wrote them.
TEST(TifReader, GreyTablesAndPalette) {
  KST_NEED(HaveTools(), "gdal-bin (gdal_translate) and libtiff-tools (tiffcp)");
  ScratchDir dir("tif_palette");
  const std::string src = dir.file("src.raw");
  WriteEnvi(src, 1, 8, 1);
  RGBQUAD table[256];

  ASSERT_TRUE(Shell("gdal_translate -q -co PHOTOMETRIC=MINISWHITE " + src + " " + dir.file("white.tif")));
  TTifFile white;
  ASSERT_TRUE(white.Open(nullptr, 0, U(dir.file("white.tif")).c_str(), false));
  EXPECT_EQ(white.photometric, 0);
  // Filling with 7 first proves that the call writes the reserved byte too, which must come back
  // as 0.
  std::memset(table, 7, sizeof(table));
  white.GetPalette(table);
  // With white at 0 the ramp runs downwards, 255 - i, so entry 10 is 245.
  EXPECT_EQ(table[0].rgbRed, 255);
  EXPECT_EQ(table[255].rgbBlue, 0);
  EXPECT_EQ(table[10].rgbGreen, 245);
  EXPECT_EQ(table[10].rgbReserved, 0);

  // A VRT over the raw file carries a colour table into the TIFF.
  std::string vrt = "<VRTDataset rasterXSize=\"150\" rasterYSize=\"100\"><VRTRasterBand dataType=\"Byte\" band=\"1\" "
                    "subClass=\"VRTRawRasterBand\"><ColorInterp>Palette</ColorInterp><ColorTable>";
  // The three channels follow different rules, so swapped channels are noticed: entry 100 is 100,
  // 155, 700 & 255 = 188.
  for (int i = 0; i < 256; ++i)
    vrt += "<Entry c1=\"" + std::to_string(i) + "\" c2=\"" + std::to_string(255 - i) + "\" c3=\"" +
           std::to_string((i * 7) & 255) + "\" c4=\"255\"/>";
  // Describes the raw band to GDAL: no header, one byte per pixel and 150 bytes per line, which
  // must agree with kW and the 8-bit layout of WriteEnvi.
  vrt += "</ColorTable><SourceFilename relativetoVRT=\"0\">" + src +
         "</SourceFilename><ImageOffset>0</ImageOffset><PixelOffset>1</PixelOffset><LineOffset>150</LineOffset>"
         "</VRTRasterBand></VRTDataset>";
  WriteText(dir.file("pal.vrt"), vrt);
  // The second file is the same image in big-endian order. TIFF colour maps are made of 16-bit
  // values, so this one passes only if they are swapped.
  ASSERT_TRUE(Shell("gdal_translate -q " + dir.file("pal.vrt") + " " + dir.file("pal.tif") + " && tiffcp -B " +
                    dir.file("pal.tif") + " " + dir.file("palmm.tif")));
  for (const char* name : {"pal.tif", "palmm.tif"}) {
    TTifFile pal;
    ASSERT_TRUE(pal.Open(nullptr, 0, U(dir.file(name)).c_str(), false)) << name;
    EXPECT_EQ(pal.photometric, 3);
    // Cleared for each file, so the entries of the first cannot make the second pass.
    std::memset(table, 0, sizeof(table));
    ASSERT_TRUE(pal.ReadPalette(table));
    int wrong = 0;
    for (int i = 0; i < 256; ++i)
      if (table[i].rgbRed != i || table[i].rgbGreen != 255 - i || table[i].rgbBlue != ((i * 7) & 255)) ++wrong;
    EXPECT_EQ(wrong, 0) << name;
  }
}

// Files the reader does not take: GDAL opens them instead.
TEST(TifReader, RefusedLayouts) {
  KST_NEED(HaveTools(), "gdal-bin (gdal_translate) and libtiff-tools (tiffcp)");
  ScratchDir dir("tif_refused");
  const std::string one = dir.file("one.raw"), two = dir.file("two.raw"), three = dir.file("three.raw");
  WriteEnvi(one, 1, 8, 1);
  WriteEnvi(two, 2, 8, 1);
  WriteEnvi(three, 3, 8, 1);
  // Two bands, floating-point samples and three kinds of compression. The source path is already
  // part of each command, so only {dst} remains to be filled in.
  const std::vector<std::string> refused = {
      "gdal_translate -q " + two + " {dst}",
      "gdal_translate -q -ot Float32 " + one + " {dst}",
      "gdal_translate -q -co COMPRESS=LZW " + one + " {dst}",
      "gdal_translate -q -co COMPRESS=DEFLATE -co TILED=YES " + one + " {dst}",
      "gdal_translate -q -co COMPRESS=JPEG " + three + " {dst}",
  };
  int i = 0;
  for (const std::string& make : refused) {
    const std::string dst = dir.file("r" + std::to_string(i++) + ".tif");
    // The tool must have made the file; otherwise the refusal below would only show that there is
    // nothing to open.
    ASSERT_TRUE(Shell(Fill(make, "", dst, ""))) << make;
    TTifFile tif;
    EXPECT_FALSE(tif.Open(nullptr, 0, U(dst).c_str(), false)) << make;
  }

  // {8, 8, 16}: the third BitsPerSample value patched in a three-band file.
  const std::string rgb = dir.file("rgb.tif");
  ASSERT_TRUE(Shell("gdal_translate -q -co INTERLEAVE=PIXEL " + three + " " + rgb));
  TTifFile ok;
  // The unpatched file has to open, so that the later refusal can be put down to the one changed
  // value.
  ASSERT_TRUE(ok.Open(nullptr, 0, U(rgb).c_str(), false));
  std::vector<unsigned char> bytes = ReadBytes(rgb);
  uint16_t entries;
  uint32_t ifd;
  // A classic little-endian TIFF keeps the directory offset at byte 4. The directory starts with a
  // 2-byte entry count followed by 12-byte entries, each with its tag first and its value or
  // offset at byte 8.
  std::memcpy(&ifd, bytes.data() + 4, 4);
  std::memcpy(&entries, bytes.data() + ifd, 2);
  bool patched = false;
  for (int e = 0; e < entries; ++e) {
    const unsigned char* p = bytes.data() + ifd + 2 + e * 12;
    uint16_t tag;
    uint32_t at;
    std::memcpy(&tag, p, 2);
    std::memcpy(&at, p + 8, 4);
    // Three 2-byte values do not fit into the 4 bytes of the entry, so the entry holds their
    // offset. The third value starts 4 bytes further on, and changing its low byte turns 8 into
    // 16.
    if (tag == 258) {
      bytes[at + 4] = 16;
      patched = true;
    }
  }
  // Without this check a file lacking the tag would be written back unchanged.
  ASSERT_TRUE(patched);
  WriteBytes(dir.file("mixed.tif"), bytes);
  TTifFile mixed;
  EXPECT_FALSE(mixed.Open(nullptr, 0, U(dir.file("mixed.tif")).c_str(), false));
}

// A classic little-endian TIFF built entry by entry, for patches the tools
// cannot make.
struct TinyTif {
  // value is written as it stands, so it serves either as the value itself or as a file offset,
  // depending on type and count.
  struct Entry { uint16_t tag, type; uint32_t count, value; };
  std::vector<Entry> entries;
  std::vector<uint8_t> pixels;
  uint32_t pixelAt = 8;

  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> out = {'I', 'I', 42, 0};
    // The pixels follow the 8-byte header and the directory follows them, at 8 + 24 = 32 for the
    // image of OneStrip.
    const uint32_t ifd = uint32_t(8 + pixels.size());
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(ifd >> (8 * i)));
    out.insert(out.end(), pixels.begin(), pixels.end());
    const uint16_t n = uint16_t(entries.size());
    out.push_back(uint8_t(n));
    out.push_back(uint8_t(n >> 8));
    for (const Entry& e : entries) {
      // The fields are copied one by one in the host's byte order, which agrees with the II mark
      // on a little-endian machine.
      uint8_t raw[12];
      std::memcpy(raw, &e.tag, 2);
      std::memcpy(raw + 2, &e.type, 2);
      std::memcpy(raw + 4, &e.count, 4);
      std::memcpy(raw + 8, &e.value, 4);
      out.insert(out.end(), raw, raw + 12);
    }
    // A next-directory offset of 0 ends the chain.
    for (int i = 0; i < 4; ++i) out.push_back(0);
    return out;
  }
  // An existing entry is replaced where it stands and a new one goes to the end, so a tag is not
  // stored twice, but the entries are not sorted by tag either.
  void Set(uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
    for (Entry& e : entries)
      if (e.tag == tag) { e = {tag, type, count, value}; return; }
    entries.push_back({tag, type, count, value});
  }
  void Remove(uint16_t tag) {
    std::erase_if(entries, [tag](const Entry& e) { return e.tag == tag; });
  }
};

// A 4 x 6 8-bit image in one strip.
TinyTif OneStrip() {
  // The sample at x, y is (y * 4 + x) * 10, at most 230, so no value wraps. The strip offset of 8
  // is the byte right after the header, and its length is 4 * 6 = 24. Compression and photometric
  // interpretation are left out, so the reader has to assume values for them.
  TinyTif t;
  for (int i = 0; i < 24; ++i) t.pixels.push_back(uint8_t(i * 10));
  t.Set(256, 3, 1, 4);
  t.Set(257, 3, 1, 6);
  t.Set(258, 3, 1, 8);
  t.Set(273, 4, 1, 8);
  t.Set(278, 3, 1, 6);
  t.Set(279, 4, 1, 24);
  return t;
}

// The same file name is written anew for each call. The reader is passed in by the caller, who may
// go on using it after a successful opening.
bool OpensBytes(const ScratchDir& dir, const std::vector<uint8_t>& bytes, TTifFile* tif) {
  WriteBytes(dir.file("p.tif"), bytes);
  return tif->Open(nullptr, 0, U(dir.file("p.tif")).c_str(), false);
}

TEST(TifReader, HeaderRulesAndPatchedDirectories) {
  ScratchDir dir("tif_patched");
  {
    TTifFile tif;
    ASSERT_TRUE(OpensBytes(dir, OneStrip().Bytes(), &tif));
    // Smaller than the file of 110 bytes, so the window has to move to reach the last pixel.
    uint8_t window[16];
    ASSERT_TRUE(tif.CreateBufFile(sizeof(window), window, nullptr, nullptr));
    int v;
    ASSERT_TRUE(tif.GetPixel(3, 5, 0, &v));
    // The last pixel is number 5 * 4 + 3 = 23, which holds 230.
    EXPECT_EQ(v, 230);
    EXPECT_EQ(tif.photometric, 1);
  }
  {
    // Without RowsPerStrip: height / strip count; 2^32 - 1 is one strip.
    TinyTif t = OneStrip();
    t.Remove(278);
    TTifFile a;
    ASSERT_TRUE(OpensBytes(dir, t.Bytes(), &a));
    // One strip for a height of 6 gives 6 / 1 rows.
    EXPECT_EQ(a.blockHeight, 6);
    // The entry type changes from 3 to 4 as well, since a 2-byte value could not hold this number.
    // The result is cut back to the image height.
    t.Set(278, 4, 1, 0xFFFFFFFFu);
    TTifFile b;
    ASSERT_TRUE(OpensBytes(dir, t.Bytes(), &b));
    EXPECT_EQ(b.blockHeight, 6);
    EXPECT_EQ(b.blocksDown, 1);
  }
  {
    // Without BitsPerSample: one band of 1 bit (a 4 x 6 bilevel needs 6 bytes).
    TinyTif t = OneStrip();
    // A row of 4 one-bit pixels takes 1 byte, so the 24 bytes of the strip are more than enough
    // and the file still opens.
    t.Remove(258);
    TTifFile tif;
    ASSERT_TRUE(OpensBytes(dir, t.Bytes(), &tif));
    EXPECT_EQ(tif.bits, 1);
    EXPECT_EQ(tif.bytesPerBlockRow, 1);
  }
  // One way to spoil the image; what names it in the failure message. Each is applied to a fresh
  // OneStrip, so the patches do not add up.
  struct Patch {
    const char* what;
    std::function<void(TinyTif&)> apply;
  };
  // Some numbers behind the names: 8 strips over 6 rows give 6 / 8 = 0 rows per strip; 70000 *
  // 70000 is 4.9 billion, above 2^32; a strip of 24 bytes at 100 ends at 124 in a file of 110;
  // 0x00080008 is two 2-byte values of 8 packed into the entry itself.
  const Patch patches[] = {
      {"RowsPerStrip 0 with more strips than rows",
       [](TinyTif& t) { t.Remove(278); t.Set(273, 4, 8, 8); t.Set(279, 4, 8, 8); }},
      {"zero width", [](TinyTif& t) { t.Set(256, 3, 1, 0); }},
      {"huge width", [](TinyTif& t) { t.Set(256, 4, 1, 0xFFFFFFF0u); }},
      {"block bytes above 32 bits", [](TinyTif& t) { t.Set(256, 4, 1, 70000); t.Set(257, 4, 1, 70000); t.Set(278, 4, 1, 70000); }},
      {"strip past the end", [](TinyTif& t) { t.Set(273, 4, 1, 100); }},
      {"offset far past the end", [](TinyTif& t) { t.Set(273, 4, 1, 0xFFFFFFF0u); }},
      {"huge offsets count", [](TinyTif& t) { t.Set(273, 4, 0x40000000u, 8); t.Set(279, 4, 0x40000000u, 8); t.Set(278, 3, 1, 1); }},
      {"offsets array past the end", [](TinyTif& t) { t.Set(273, 4, 6, 0xFFFFFFF0u); t.Set(279, 4, 6, 8); t.Set(278, 3, 1, 1); }},
      {"huge BitsPerSample count", [](TinyTif& t) { t.Set(258, 3, 0xFFFFFFFFu, 8); }},
      {"BitsPerSample array past the end", [](TinyTif& t) { t.Set(258, 3, 3, 0xFFFFFF00u); }},
      {"two bands", [](TinyTif& t) { t.Set(258, 3, 2, 0x00080008u); }},
      {"bits 12", [](TinyTif& t) { t.Set(258, 3, 1, 12); }},
      {"byte counts mismatch", [](TinyTif& t) { t.Set(279, 4, 2, 8); }},
      {"strips and tiles", [](TinyTif& t) { t.Set(322, 3, 1, 16); }},
      {"neither strips nor tiles", [](TinyTif& t) { t.Remove(273); t.Remove(279); }},
      {"huge tile size", [](TinyTif& t) { t.Remove(273); t.Remove(279); t.Remove(278); t.Set(322, 4, 1, 0x7FFFFFFFu); t.Set(323, 4, 1, 0x7FFFFFFFu); t.Set(324, 4, 1, 8); }},
      {"LZW", [](TinyTif& t) { t.Set(259, 3, 1, 5); }},
      {"empty directory", [](TinyTif& t) { t.entries.clear(); }},
  };
  for (const Patch& p : patches) {
    TinyTif t = OneStrip();
    p.apply(t);
    TTifFile tif;
    EXPECT_FALSE(OpensBytes(dir, t.Bytes(), &tif)) << p.what;
  }
  // Header marks and versions, an IFD offset past the end, a BigTIFF entry
  // count far beyond the file.
  std::vector<uint8_t> good = OneStrip().Bytes();
  // Each change works on the bytes of an intact file: the order mark, the version 42, the
  // directory offset set to 0x7FFFFFF0, and a BigTIFF version.
  for (auto patch : std::vector<std::function<void(std::vector<uint8_t>&)>>{
           [](std::vector<uint8_t>& b) { b[0] = 'X'; },
           [](std::vector<uint8_t>& b) { b[2] = 41; },
           [](std::vector<uint8_t>& b) { b[4] = 0xF0; b[5] = 0xFF; b[6] = 0xFF; b[7] = 0x7F; },
           [](std::vector<uint8_t>& b) {
             // Version 43 marks BigTIFF, where the directory offset is an 8-byte number at byte 8
             // and the directory starts with an 8-byte entry count, here placed at 16. At 20 bytes
             // per entry this count would exceed even 64 bits.
             b[2] = 43;
             uint64_t first = 16, count = 0x0FFFFFFFFFFFFFFFull;
             b.resize(std::max<size_t>(b.size(), 40));
             std::memcpy(b.data() + 8, &first, 8);
             std::memcpy(b.data() + 16, &count, 8);
           }}) {
    std::vector<uint8_t> bad = good;
    patch(bad);
    TTifFile tif;
    EXPECT_FALSE(OpensBytes(dir, bad, &tif));
  }
}

// Every truncation and random byte changes of real files: refused or read
// within bounds, never a fault under the sanitizers.
TEST(TifReader, FuzzedFilesFailCleanly) {
  KST_NEED(HaveTools(), "gdal-bin (gdal_translate) and libtiff-tools (tiffcp)");
  ScratchDir dir("tif_fuzz");
  const std::string src = dir.file("src.raw");
  WriteEnvi(src, 3, 8, 1);
  ASSERT_TRUE(Shell("gdal_translate -q -co INTERLEAVE=BAND -co TILED=YES -co BLOCKXSIZE=64 -co BLOCKYSIZE=32 " + src +
                    " " + dir.file("a.tif") + " && tiffcp -B -8 " + dir.file("a.tif") + " " + dir.file("b.tif")));
  // A fixed seed, so that a failing change can be repeated.
  std::mt19937 random(59);
  for (const char* name : {"a.tif", "b.tif"}) {
    const std::vector<unsigned char> bytes = ReadBytes(dir.file(name));
    // A refused file ends the exercise, which is an accepted outcome. If the file opens, pixels, a
    // block and the palette are read and the results ignored, since only staying within bounds
    // matters here.
    auto exercise = [&](const std::vector<unsigned char>& data) {
      TTifFile tif;
      if (!OpensBytes(dir, std::vector<uint8_t>(data.begin(), data.end()), &tif)) return;
      std::vector<uint8_t> window(512);
      ASSERT_TRUE(tif.CreateBufFile(int(window.size()), window.data(), nullptr, nullptr));
      int v;
      // The ranges reach past the image of 150 by 100 with 3 bands, so refused positions are mixed
      // with valid ones.
      for (int i = 0; i < 50; ++i) tif.GetPixel(int(random() % 200), int(random() % 200), int(random() % 4), &v);
      // At least one byte, so that the buffer has a real address even if the damaged header gives
      // a size of 0.
      std::vector<char> block(size_t(std::max(1, tif.planeCount * tif.bytesPerBlock)));
      tif.GetBlock(0, 0, block.data(), int(block.size()));
      RGBQUAD table[256];
      tif.GetPalette(table);
    };
    // The cuts start at length 0 and grow by 97 bytes, which keeps the number of files low.
    for (size_t cut = 0; cut < bytes.size(); cut += 97) exercise(std::vector<unsigned char>(bytes.begin(), bytes.begin() + cut));
    // Changes aimed at the header and the directory at the end of the file.
    const size_t dirStart = bytes.size() > 600 ? bytes.size() - 600 : 0;
    for (int round = 0; round < 300; ++round) {
      std::vector<unsigned char> bad = bytes;
      for (int k = 0; k < 4; ++k) {
        // Every third round aims at the first 16 bytes, which is the length of a BigTIFF header;
        // the others aim at the last 600 bytes.
        const size_t at = round % 3 == 0 ? random() % 16 : dirStart + random() % (bytes.size() - dirStart);
        // About half of the changes write 0xFF, which tends to make counts and offsets huge.
        bad[at] = (random() % 2) ? uint8_t(random()) : 0xFF;
      }
      exercise(bad);
    }
  }
}

// ---- File access and read windows ----

TEST(ReaderFamily, FileReadsWritesAndWindows) {
  ScratchDir dir("tif_family");
  std::vector<uint8_t> bytes(1000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7);
  WriteBytes(dir.file("f.bin"), bytes);
  TBaseFile file;
  ASSERT_TRUE(file.Open(U(dir.file("f.bin")).c_str(), true, 3));
  EXPECT_EQ(file.GetSize(), 1000);
  uint8_t b = 1;
  EXPECT_TRUE(file.Read(0, &b, 1));
  EXPECT_EQ(b, 0);
  // Byte 999 exists but 1000 does not, so a read that crosses the end fails as a whole.
  EXPECT_FALSE(file.Read(999, &b, 2));
  // Position -1 appends, which takes the size from 1000 to 1002.
  EXPECT_TRUE(file.Write(-1, "ab", 2));
  EXPECT_EQ(file.GetSize(), 1002);
  // A BigTIFF entry takes 20 bytes: 2 for the tag, 2 for the type, 8 for the count and 8 for the
  // value. Written at 1002 it ends at 1022, with the value at 1002 + 12 = 1014.
  EXPECT_TRUE(file.WriteTag(true, 1002, 256, 16, 3, 0x1122334455667788ll));
  EXPECT_EQ(file.GetSize(), 1022);
  uint64_t big = 0;
  ASSERT_TRUE(file.ReadBigInt(1014, &big));
  EXPECT_EQ(big, 0x1122334455667788ull);

  // Window placement: centred, at 0 below half the size, at size - buffer
  // size at the top; a window whose slot names another one reloads.
  uint8_t shared[100];
  // Names the window whose bytes are in the shared buffer at the moment. Each window compares it
  // with its own tag before it trusts the buffer.
  void* owner = nullptr;
  int tagA = 0, tagB = 0;
  TBufFile a(&file, 100, shared, &owner, &tagA), bw(&file, 100, shared, &owner, &tagB);
  uint8_t v = 0;
  ASSERT_TRUE(a.ReadByteToByte(30, &v));
  // Position 30 is closer to the start than half the window of 100, so the window begins at 0.
  EXPECT_EQ(a.Start(), 0);
  EXPECT_EQ(v, uint8_t(30 * 7));
  ASSERT_TRUE(a.ReadByteToByte(500, &v));
  // Centred: 500 - 50 = 450.
  EXPECT_EQ(a.Start(), 450);
  ASSERT_TRUE(a.ReadByteToByte(1000, &v));
  // Centring would give 950, but the window must end within the file, so it begins at 1022 - 100 =
  // 922.
  EXPECT_EQ(a.Start(), 922);
  EXPECT_EQ(v, 'a');
  ASSERT_TRUE(bw.ReadByteToByte(10, &v));
  EXPECT_EQ(owner, &tagB);
  // Position 990 lies within the range a loaded last, so only the owner slot tells it that bw has
  // since overwritten the buffer. Without the reload it would return byte 68 of the other window,
  // 220 in place of 18.
  ASSERT_TRUE(a.ReadByteToByte(990, &v));
  EXPECT_EQ(v, uint8_t(990 * 7));
  EXPECT_EQ(owner, &tagA);
  uint16_t w = 0;
  // The last two bytes of the value written above are 0x22 and 0x11, low byte first. One position
  // further the word would reach past the end.
  ASSERT_TRUE(a.ReadWordToWord(1020, &w));
  EXPECT_EQ(w, 0x1122);
  EXPECT_FALSE(a.ReadWordToWord(1021, &w));
  EXPECT_FALSE(a.ReadByteToByte(5000, &v));
}

// A reader whose samples are x + y, for the block setters of the base.
class PatternRaster : public TBaseRaster {
 public:
  // The band is ignored and there is no upper limit; only negative positions fail, which is what
  // the test of the failing setter needs.
  bool GetPixel(int x, int y, int, int* value) override {
    if (x < 0 || y < 0) return false;
    *value = x + y;
    return true;
  }
};

TEST(ReaderFamily, CoefficientsAndBlockSetters) {
  PatternRaster r;
  // The undefined location takes its X0 from the height, so this has to be set first.
  r.height = 50;
  AFFINCOEF undefined;
  r.SetUndefinedLocation(&undefined);
  EXPECT_EQ(undefined.X0, 50);
  EXPECT_EQ(undefined.B1, -1);
  EXPECT_EQ(undefined.A2, 1);
  r.planeToImage[0] = 0;
  r.planeToImage[1] = 1;
  r.planeToImage[5] = 1;
  int col, row;
  // The fraction is cut off towards zero: 2.9 gives 2, and -0.5 gives 0 where rounding down would
  // give -1.
  r.EarthToImageRound(2.9, -0.5, &col, &row);
  EXPECT_EQ(col, 2);
  EXPECT_EQ(row, 0);
  r.imageToPlane = undefined;
  double x, y;
  // Column 3 and row 10 in the undefined location: x is 50 - 10 = 40 and y is 3.
  r.ImageToEarth(3, 10, &x, &y);
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 3);

  char block[4] = {0, 0, 0, 0};
  // Element 5 of the block lies in byte 5 / 2 = 2; odd elements take the low half and even ones
  // the high half. The sample is 2 + 3.
  ASSERT_TRUE(r.SetBlockPixel4Bit(2, 3, 5, 0, block, 4));  // 5 into the low nibble of byte 2
  EXPECT_EQ(block[2], 5);
  ASSERT_TRUE(r.SetBlockPixel4Bit(1, 2, 4, 0, block, 4));  // 3 into its high nibble
  // Writing the high half has to leave the 5 in the low half alone.
  EXPECT_EQ(uint8_t(block[2]), 0x35);
  char bits[2] = {0, 0};
  // Bits are counted from the high end: element 9 is the second bit of byte 1, hence 0x40.
  ASSERT_TRUE(r.SetBlockPixel1Bit(1, 0, 9, 0, bits, 2));
  EXPECT_EQ(uint8_t(bits[1]), 0x40);
  // The sample at x = -1 cannot be read, and the setter passes that failure on.
  EXPECT_FALSE(r.SetBlockPixel8Bit(-1, 0, 0, 0, bits, 2));

  char16_t out[64];
  ChangeFileExt(u"/a.b/c/name.tif", u".tof", out);
  EXPECT_EQ(std::u16string(out), u"/a.b/c/name.tof");
  // The dot in the directory name is not an extension, so the new one is added at the end and the
  // path is not cut at a.b.
  ChangeFileExt(u"/a.b/noext", u".tof", out);
  EXPECT_EQ(std::u16string(out), u"/a.b/noext.tof");
  // The result is the number of units needed, 3 units of 4 for 10, and not the rounded size of 12.
  EXPECT_EQ(RoundUp(10, 4), 3u);
  double d = 1.5;
  // Reversing the bytes twice restores the value, so the check holds whatever the byte order of
  // the machine.
  SetDoubleOrder(true, &d);
  SetDoubleOrder(true, &d);
  EXPECT_EQ(d, 1.5);
}

}  // namespace
}  // namespace kst
