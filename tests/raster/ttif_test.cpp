// The TIFF companion over its overview file: placement by affine
// coefficients kept in the overview across reopening, the conversions,
// refused arguments, the GDAL path (a compressed copy of an image builds the
// same overview as the uncompressed one), overview files corrupted in their
// private tags, the in-place writers of the overview reader, and blocks of
// a TIFF-backed raster delivered in the container's element layout, and a
// sparse BigTIFF whose tiles and directory lie past 4 GiB.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "common/test_paths.h"
#include "kstgeom.h"
#include "platform/kst_text.h"
#include "raster/kst_rst.h"
#include "raster/kst_tof.h"
#include "raster/kst_ttif.h"
#include "raster/tif_writer.h"

namespace kst {
namespace {

using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;

std::u16string U(const std::string& s) { return Utf8ToUtf16(s); }

std::string Grey(const ScratchDir& dir, const std::string& name, int w, int h) {
  test::TifImage image(w, h, 1, 8);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.Set(x, y, 0, (x * 5 + y * 11) & 0xFF);
  const std::string tif = dir.file(name);
  EXPECT_TRUE(image.Write(tif));
  return tif;
}

// The 100 x 50 example: with a2 = -2, a1 = 0, b2 = 0 the lower-left corner
// at (1000, 2000) gives x0 = 1100; the placement survives reopening.
TEST(TifCompanion, PlacementKeptInTheOverview) {
  ScratchDir dir("ttif_place");
  const std::string tif = Grey(dir, "p.tif", 100, 50);
  {
    TTif t;
    ASSERT_EQ(t.Open(U(tif).c_str()), 1);
    int flag = -1;
    AFFINCOEF c{};
    ASSERT_EQ(t.GetAffinCoef(&flag, &c), 1);
    // No georeference: one metre per pixel, X = height - row, Y = column.
    EXPECT_EQ(flag, 0);
    EXPECT_DOUBLE_EQ(c.X0, 50);
    EXPECT_DOUBLE_EQ(c.B1, -1);
    EXPECT_DOUBLE_EQ(c.A2, 1);
    EXPECT_FALSE(t.IsGeoSupported());
    const AFFINCOEF north{0, 0, -2, 0, 2, 0};
    ASSERT_EQ(t.SetAffinCoef(1, &north), 1);
    ASSERT_EQ(t.SetLocation(1, 1000, 2000), 1);
    ASSERT_EQ(t.GetAffinCoef(&flag, &c), 1);
    EXPECT_DOUBLE_EQ(c.X0, 1100);
    EXPECT_DOUBLE_EQ(c.Y0, 2000);
    double x = 0, y = 0;
    ASSERT_EQ(t.GetLocation(&flag, &x, &y), 1);
    EXPECT_EQ(flag, 1);
    EXPECT_DOUBLE_EQ(x, 1000);
    EXPECT_DOUBLE_EQ(y, 2000);
    EXPECT_DOUBLE_EQ(t.GetElementSizeX(), 2);
    EXPECT_DOUBLE_EQ(t.GetElementSizeY(), 2);
    // Image <-> plane and the overview's four-times coefficients.
    double col = 0, row = 0;
    ASSERT_EQ(t.PlaneToImage(t.MainReader(), nullptr, 1100 - 2 * 10.5, 2000 + 2 * 30.25, &col, &row), 1);
    EXPECT_DOUBLE_EQ(col, 30.25);
    EXPECT_DOUBLE_EQ(row, 10.5);
    ASSERT_EQ(t.ImageToPlane(t.TofReader(), nullptr, 1, 1, &x, &y), 1);
    EXPECT_DOUBLE_EQ(x, 1100 - 8);
    EXPECT_DOUBLE_EQ(y, 2000 + 8);
    DFRAME frame{};
    ASSERT_EQ(t.GetPaintFrame(&t, &frame), 1);
    EXPECT_DOUBLE_EQ(frame.X1, 1000);
    EXPECT_DOUBLE_EQ(frame.X2, 1100);
    EXPECT_DOUBLE_EQ(frame.Y1, 2000);
    EXPECT_DOUBLE_EQ(frame.Y2, 2200);
    // A degenerate transform is refused and the placement stays.
    const AFFINCOEF zero{};
    EXPECT_EQ(t.SetAffinCoef(1, &zero), 0);
    ASSERT_EQ(t.GetAffinCoef(&flag, &c), 1);
    EXPECT_DOUBLE_EQ(c.X0, 1100);
    EXPECT_DOUBLE_EQ(c.B1, -2);
    // Element sizes keep the lower-left corner.
    ASSERT_EQ(t.SetElementSize(5, 5), 1);
    ASSERT_EQ(t.GetAffinCoef(&flag, &c), 1);
    EXPECT_DOUBLE_EQ(c.B1, -5);
    EXPECT_DOUBLE_EQ(c.A2, 5);
    ASSERT_EQ(t.GetLocation(&flag, &x, &y), 1);
    EXPECT_DOUBLE_EQ(x, 1000);
    EXPECT_DOUBLE_EQ(y, 2000);
    // Screen mapping: screen x grows with Y, screen y as X decreases.
    EXPECT_DOUBLE_EQ(t.CalcScreenToPlaneParm(10, 20, 1250, 1990, 2), 2);
    double sx = 0, sy = 0;
    t.PlaneToScreen(1250, 1990, &sx, &sy);
    EXPECT_DOUBLE_EQ(sx, 10);
    EXPECT_DOUBLE_EQ(sy, 20);
    t.ScreenToPlane(14, 30, &x, &y);
    EXPECT_DOUBLE_EQ(x, 1230);
    EXPECT_DOUBLE_EQ(y, 1998);
    EXPECT_EQ(t.GetLocation(nullptr, &x, &y), 0);
  }
  TTif again;
  ASSERT_EQ(again.Open(U(tif).c_str()), 1);
  int flag = 0;
  AFFINCOEF c{};
  ASSERT_EQ(again.GetAffinCoef(&flag, &c), 1);
  EXPECT_EQ(flag, 1);
  EXPECT_DOUBLE_EQ(c.X0, 1000 + 5 * 50);
  EXPECT_DOUBLE_EQ(c.B1, -5);
  EXPECT_DOUBLE_EQ(c.A2, 5);
  EXPECT_DOUBLE_EQ(c.Y0, 2000);
  TIFSTATPARM parm;
  ASSERT_EQ(again.GetTifParm(&parm), 1);
  EXPECT_EQ(parm.length, 2104);
  EXPECT_EQ(parm.width, 100);
  EXPECT_EQ(parm.height, 50);
  EXPECT_EQ(parm.bits, 8);
  EXPECT_EQ(parm.located, 1);
  EXPECT_DOUBLE_EQ(parm.lowerLeftX, 1000);
  EXPECT_DOUBLE_EQ(parm.elementX, 5);
  EXPECT_EQ(parm.paletteCount, 256);
  EXPECT_EQ(parm.palette[255], 0x00FFFFFF);
}

// A projection kind of -1 is stored and leaves the transformation alone;
// a defined one is stored and sets it; both survive reopening.
TEST(TifCompanion, ProjectionStoredInTheOverview) {
  ScratchDir dir("ttif_proj");
  const std::string tif = Grey(dir, "g.tif", 40, 40);
  MAPREGISTEREX reg{};
  {
    TTif t;
    ASSERT_EQ(t.Open(U(tif).c_str()), 1);
    EXPECT_EQ(t.GetProjection(nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(t.GetProjection(&reg, nullptr, nullptr), 1);
    EXPECT_EQ(reg.MaterialProjection, -1);
    reg.Length = 208;
    reg.MaterialProjection = -1;
    reg.Scale = 12345;
    EXPECT_EQ(t.SetProjection(&reg, nullptr, nullptr), 1);
    EXPECT_FALSE(t.IsGeoSupported());
  }
  TTif again;
  ASSERT_EQ(again.Open(U(tif).c_str()), 1);
  MAPREGISTEREX back{};
  ASSERT_EQ(again.GetProjection(&back, nullptr, nullptr), 1);
  EXPECT_EQ(back.Scale, 12345);
}

// Refused arguments change nothing and give 0.
TEST(TifCompanion, RefusedArguments) {
  ScratchDir dir("ttif_refuse");
  const std::string tif = Grey(dir, "r.tif", 64, 40);
  TTif t;
  EXPECT_EQ(t.Open(nullptr), 0);
  EXPECT_EQ(t.GetBlockSize(), 0);
  ASSERT_EQ(t.Open(U(tif).c_str()), 1);
  EXPECT_TRUE(t.IsActive());
  EXPECT_EQ(t.GetBlockWidth(), 64);
  EXPECT_EQ(t.GetBlockHeight(), 40);
  EXPECT_EQ(t.GetBlockPixelType(), 2);
  const int size = t.GetBlockSize();
  ASSERT_EQ(size, 64 * 40);
  std::vector<char> block(size_t(size) + 1, 'x');
  EXPECT_EQ(t.GetBlock(0, 0, block.data(), size - 1), 0);
  EXPECT_EQ(t.GetBlock(0, 0, block.data(), size + 1), 0);
  EXPECT_EQ(t.GetBlock(1, 0, block.data(), size), 0);
  EXPECT_EQ(t.GetBlock(0, -1, block.data(), size), 0);
  EXPECT_EQ(block[0], 'x');
  ASSERT_EQ(t.GetBlock(0, 0, block.data(), size), 1);
  EXPECT_EQ(uint8_t(block[65]), uint8_t((1 * 5 + 1 * 11) & 0xFF));
  unsigned char table[256];
  EXPECT_EQ(t.GetLookUpTable(0, table, 255), 0);
  EXPECT_EQ(t.GetLookUpTable(1, table, 256), 0);
  EXPECT_EQ(t.SetLookUpTable(-1, table, 256), 0);
  std::vector<uint32_t> hist(257);
  EXPECT_EQ(t.GetHistogram(257, hist.data()), 0);
  EXPECT_EQ(t.GetHistogram(256, nullptr), 0);
  int v = 0;
  EXPECT_EQ(t.GetPixel(64, 0, 0, &v), 0);
  EXPECT_EQ(t.GetPixel(0, 0, 1, &v), 0);
  char16_t name[8];
  EXPECT_EQ(t.GetBaseFileName(name, sizeof(name)), 0);
  std::vector<char16_t> full(U(tif).size() + 1);
  EXPECT_EQ(t.GetBaseFileName(full.data(), int(full.size() * 2) - 2), 0);
  ASSERT_EQ(t.GetBaseFileName(full.data(), int(full.size() * 2)), 1);
  EXPECT_EQ(std::u16string(full.data()), U(tif));
  EXPECT_EQ(t.GetTifParm(nullptr), 0);
  EXPECT_EQ(TTif::CheckTif(nullptr), 0);
  EXPECT_EQ(TTif::CheckTif(U(tif).c_str()), 1);
  EXPECT_EQ(TTif::CheckTif(U(dir.file("missing.tif")).c_str()), 0);
  // A table written through the companion is in the overview file.
  for (int i = 0; i < 256; ++i) table[i] = uint8_t(255 - i);
  ASSERT_EQ(t.SetLookUpTable(0, table, 256), 1);
  TTif again;
  ASSERT_EQ(again.Open(U(tif).c_str()), 1);
  unsigned char back[256];
  ASSERT_EQ(again.GetLookUpTable(0, back, 256), 1);
  EXPECT_EQ(std::memcmp(back, table, 256), 0);
}

// Copies of one image in other layouts build the overview that the plain
// strip file builds: a compressed copy through GDAL, 1024 source rows at a
// time; tiled, band-interleaved and big-endian copies through the own reader.
TEST(TifCompanion, EveryLayoutBuildsTheSameOverview) {
  KST_NEED(test::HasProgram("gdal_translate"), "gdal-bin (gdal_translate)");
  ScratchDir dir("ttif_layouts");
  const struct {
    const char* name;
    int bands, bits;
  } kinds[] = {{"grey8", 1, 8}, {"rgb8", 3, 8}, {"grey16", 1, 16}};
  const struct {
    const char* suffix;
    const char* options;
    int gdal;
  } copies[] = {{"lzw", "-co COMPRESS=LZW -co TILED=YES", 1},
                {"tiled", "-co TILED=YES -co BLOCKXSIZE=512 -co BLOCKYSIZE=256", 0},
                {"planar", "-co INTERLEAVE=BAND", 0},
                {"big", "-co ENDIANNESS=BIG -co BLOCKYSIZE=7", 0}};
  for (const auto& k : kinds) {
    test::TifImage image(1100, 1030, k.bands, k.bits);
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        for (int b = 0; b < k.bands; ++b)
          image.Set(x, y, b, ((x / 3) * 7 + (y / 2) * 13 + b * 40) % (k.bits == 8 ? 256 : 4000));
    const std::string plain = dir.file(std::string(k.name) + ".tif");
    ASSERT_TRUE(image.Write(plain));
    TTif own;
    ASSERT_EQ(own.Open(U(plain).c_str()), 1) << k.name;
    EXPECT_EQ(own.MainReader()->gdal, 0);
    const std::vector<unsigned char> expected = ReadBytes(dir.file(std::string(k.name) + ".tof"));
    for (const auto& c : copies) {
      const std::string stem = dir.file(std::string(k.name) + "_" + c.suffix);
      ASSERT_EQ(std::system(("gdal_translate -q " + std::string(c.options) + " " + plain + " " + stem + ".tif").c_str()),
                0);
      TTif copy;
      if (c.gdal && std::getenv("KESTRUM_GDAL_LIBRARY")) {
        // GDAL made absent: what the own reader refuses does not open.
        EXPECT_EQ(copy.Open(U(stem + ".tif").c_str()), 0) << k.name;
        continue;
      }
      ASSERT_EQ(copy.Open(U(stem + ".tif").c_str()), 1) << k.name << " " << c.suffix;
      EXPECT_EQ(copy.MainReader()->gdal, c.gdal) << k.name << " " << c.suffix;
      EXPECT_EQ(ReadBytes(stem + ".tof"), expected) << k.name << " " << c.suffix;
    }
  }
}

// A two-band image, chunky or planar, opens through GDAL (the own reader
// refuses two bands) and builds a two-band overview that opens again: its
// samples, its histogram and a second opening over the kept overview.
TEST(TifCompanion, TwoBandImagesOpen) {
  KST_NEED(test::HasProgram("gdal_translate"), "gdal-bin (gdal_translate)");
  if (std::getenv("KESTRUM_GDAL_LIBRARY")) GTEST_SKIP() << "GDAL is made absent";
  ScratchDir dir("ttif_two");
  test::TifImage image(70, 45, 3, 8);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      for (int b = 0; b < 3; ++b) image.Set(x, y, b, (x * 3 + y * 7 + b * 90) & 0xFF);
  const std::string rgb = dir.file("rgb.tif");
  ASSERT_TRUE(image.Write(rgb));
  const struct {
    const char* name;
    const char* options;
  } layouts[] = {{"chunky", "-co INTERLEAVE=PIXEL"}, {"planar", "-co INTERLEAVE=BAND -co TILED=YES"}};
  for (const auto& l : layouts) {
    const std::string tif = dir.file(std::string(l.name) + ".tif");
    ASSERT_EQ(std::system(("gdal_translate -q -b 1 -b 2 " + std::string(l.options) + " " + rgb + " " + tif).c_str()),
              0);
    for (int round = 0; round < 2; ++round) {
      TTif t;
      ASSERT_EQ(t.Open(U(tif).c_str()), 1) << l.name << " " << round;
      EXPECT_EQ(t.MainReader()->gdal, 1);
      ASSERT_NE(t.TofReader(), nullptr);
      EXPECT_EQ(t.TofReader()->bands, 2);
      EXPECT_EQ(t.TofReader()->width, 70 / 4);
      std::vector<uint32_t> histogram(512, 0), expected(512, 0);
      for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
          for (int b = 0; b < 2; ++b) {
            int v = -1;
            ASSERT_EQ(t.GetPixel(x, y, b, &v), 1);
            ASSERT_EQ(v, image.Get(x, y, b)) << l.name << " " << x << " " << y << " " << b;
            ++expected[size_t(b * 256 + v)];
          }
      ASSERT_EQ(t.GetHistogram(512, histogram.data()), 1);
      EXPECT_EQ(histogram, expected) << l.name;
    }
  }
}

// Overview files corrupted in their private tags: a coordinate-system
// record whose length is not 344 refuses the image; an overview without its
// format mark or histogram counts as missing and is built again.
TEST(TifCompanion, CorruptedOverviewFiles) {
  ScratchDir dir("ttif_corrupt");
  const std::string tif = Grey(dir, "c.tif", 80, 60), tof = dir.file("c.tof");
  { TTif t; ASSERT_EQ(t.Open(U(tif).c_str()), 1); }
  const std::vector<unsigned char> good = ReadBytes(tof);
  // The entries of the directory (classic: count, then 12 bytes each).
  uint32_t directory;
  std::memcpy(&directory, &good[4], 4);
  uint16_t count;
  std::memcpy(&count, &good[directory], 2);
  const auto entry = [&](std::vector<unsigned char>& bytes, uint16_t tag) -> unsigned char* {
    for (int i = 0; i < count; ++i) {
      unsigned char* e = &bytes[directory + 2 + size_t(i) * 12];
      uint16_t t;
      std::memcpy(&t, e, 2);
      if (t == tag) return e;
    }
    return nullptr;
  };
  {
    std::vector<unsigned char> bad = good;
    uint32_t at;
    std::memcpy(&at, entry(bad, 65201) + 8, 4);
    const int32_t wrong = 343;
    std::memcpy(&bad[at], &wrong, 4);
    WriteBytes(tof, bad);
    TTif t;
    EXPECT_EQ(t.Open(U(tif).c_str()), 0);
    EXPECT_EQ(ReadBytes(tof), bad);
  }
  for (const uint16_t tag : {uint16_t(65202), uint16_t(65200)}) {
    std::vector<unsigned char> bad = good;
    const uint32_t wrong = tag == 65202 ? 3 : 0;
    std::memcpy(entry(bad, tag) + 8, &wrong, 4);
    WriteBytes(tof, bad);
    TTif t;
    EXPECT_EQ(t.Open(U(tif).c_str()), 1) << tag;
    EXPECT_EQ(ReadBytes(tof), good) << tag;
  }
  // A look-up table tag removed where one is required refuses the image.
  {
    std::vector<unsigned char> bad = good;
    const uint16_t other = 65000;
    std::memcpy(entry(bad, 65204), &other, 2);
    WriteBytes(tof, bad);
    TTif t;
    EXPECT_EQ(t.Open(U(tif).c_str()), 0);
  }
}

// The overview reader's in-place writers: a tag that is not there writes
// nothing; a frame of one contour of 5 points needs 100 bytes and is
// appended, a smaller one reuses the block and keeps the recorded size.
TEST(TifCompanion, OverviewFrameBlockAndTags) {
  ScratchDir dir("ttif_frameblock");
  const std::string tif = Grey(dir, "f.tif", 80, 60), tof = dir.file("f.tof");
  { TTif t; ASSERT_EQ(t.Open(U(tif).c_str()), 1); }
  const std::vector<unsigned char> before = ReadBytes(tof);
  TTofFile file;
  ASSERT_TRUE(file.Open(nullptr, kTofServerPart, U(tof).c_str(), true));
  EXPECT_EQ(file.frameOffset, 0);
  char data[16] = {};
  EXPECT_FALSE(file.SaveTagToTof(65205, 16, data));
  EXPECT_FALSE(file.SaveTagToBigTof(65201, 16, data));
  EXPECT_EQ(ReadBytes(tof), before);
  const FRAMEPARM parm{0, 1, 5, 1};
  EXPECT_FALSE(file.WriteFrameParm(&parm));
  const DOUBLEPOINT five[5] = {{1, 1}, {1, 50}, {70, 50}, {70, 1}, {1, 1}};
  const HPOINTIN tester = geomCreatePointInPolygon(5, five);
  ASSERT_NE(tester, 0);
  EXPECT_EQ(TTofFile::CalcFrameSize(tester), 100u);
  ASSERT_TRUE(file.WriteFrame(tester, &parm));
  EXPECT_EQ(file.frameOffset, int64_t(before.size()));
  EXPECT_EQ(file.frameSize, 100u);
  const DOUBLEPOINT four[4] = {{2, 2}, {2, 40}, {60, 2}, {2, 2}};
  const HPOINTIN smaller = geomCreatePointInPolygon(4, four);
  ASSERT_TRUE(file.WriteFrame(smaller, &parm));
  EXPECT_EQ(file.frameOffset, int64_t(before.size()));
  EXPECT_EQ(file.frameSize, 100u);
  geomFreePointInPolygon(tester);
  geomFreePointInPolygon(smaller);
  file.File().Close();
  // The 65203 entry now reads BYTE, 100, the block's offset.
  TTofFile reread;
  ASSERT_TRUE(reread.Open(nullptr, kTofServerPart, U(tof).c_str(), false));
  EXPECT_EQ(reread.frameOffset, int64_t(before.size()));
  EXPECT_EQ(reread.frameSize, 100u);
  FRAMEPARM back{};
  ASSERT_TRUE(reread.ReadFrameParm(&back));
  EXPECT_EQ(back.contourType, 5u);
  const std::vector<unsigned char> after = ReadBytes(tof);
  ASSERT_EQ(after.size(), before.size() + 100);
  int32_t points;
  std::memcpy(&points, &after[before.size() + 16], 4);
  EXPECT_EQ(points, 4);
  double x;
  std::memcpy(&x, &after[before.size() + 20 + 16 * 2], 8);
  EXPECT_EQ(x, 60);
}

// The BigTIFF form of the overview, assembled by the companion's writers in
// the build's order: tiffdump reads magic 43 and the LONG8 entries, the
// reader decodes it, and the record and frame are rewritten in place with
// 20-byte entries.
TEST(TifCompanion, BigTiffOverviewWritersAndReader) {
  ScratchDir dir("ttif_bigtiff");
  const std::string tif = Grey(dir, "g.tif", 1024, 1024), big = dir.file("big.tof");
  TTif t;
  ASSERT_EQ(t.Open(U(tif).c_str()), 1);
  TBaseFile f;
  ASSERT_TRUE(f.Open(U(big).c_str(), true, 2));
  const char zeros[16] = {};
  ASSERT_TRUE(f.Write(0, zeros, 16));
  TIFIFD ifd;
  InitTifIfd(&ifd);
  std::vector<RGBQUAD> grey(256);
  t.MainReader()->GetPalette(grey.data());
  ifd.colorMap = uint64_t(f.GetSize());
  ASSERT_TRUE(t.WritePalette(&f, grey.data()));
  ifd.tag65201 = uint64_t(f.GetSize());
  ASSERT_TRUE(t.WriteCoordSys(&f));
  ifd.tileOffsets = uint64_t(f.GetSize());
  ifd.tileOffsetsCount = ifd.tileByteCountsCount = 1;
  ifd.tileByteCounts = 65536;
  std::vector<char> tile(65536);
  for (size_t i = 0; i < tile.size(); ++i) tile[i] = char(i % 251);
  ASSERT_TRUE(f.Write(-1, tile.data(), int(tile.size())));
  std::vector<uint32_t> hist(256, 0);
  hist[7] = 1024 * 1024;
  ifd.tag65200 = uint64_t(f.GetSize());
  ASSERT_TRUE(t.WriteHists(&f, hist.data(), 256));
  ifd.tag65204 = uint64_t(f.GetSize());
  ASSERT_TRUE(t.WriteLUT(&f, hist.data()));
  ifd.width = ifd.height = 256;
  ifd.photometric = 3;
  ifd.bitsValue = 8;
  const int64_t directory = f.GetSize();
  ASSERT_TRUE(t.WriteTofIFD(true, &f, &ifd));
  const uint8_t header[16] = {'I', 'I', 43, 0, 8, 0, 0, 0};
  ASSERT_TRUE(f.Write(0, header, 8));
  ASSERT_TRUE(f.Write(8, &directory, 8));
  f.Close();
  if (::kst::test::Wanted(test::HasProgram("tiffdump"), "libtiff-tools (tiffdump)")) {
    const std::string dump = test::CommandOutput("tiffdump " + big + " 2>&1");
    EXPECT_NE(dump.find("Version: 0x2b"), std::string::npos) << dump;
    EXPECT_NE(dump.find("TileOffsets (324) LONG8 (16) 1<"), std::string::npos) << dump;
    EXPECT_NE(dump.find("65200 (0xfeb0) LONG8 (16) 1<"), std::string::npos) << dump;
    EXPECT_NE(dump.find("65201 (0xfeb1) LONG (4) 1<"), std::string::npos) << dump;
  }
  TTofFile reader;
  ASSERT_TRUE(reader.Open(nullptr, kTofServerPart, U(big).c_str(), true));
  EXPECT_EQ(reader.bigTiff, 1);
  EXPECT_EQ(reader.width, 256);
  std::vector<uint32_t> back(256);
  ASSERT_TRUE(reader.ReadHistogram(256, back.data()));
  EXPECT_EQ(back, hist);
  TOFCOORDSYS record;
  t.FillCoordSys(&record);
  record.located = 1;
  record.coef.X0 = 777;
  ASSERT_TRUE(reader.SaveTagToBigTof(kTofTagCoordSys, int(sizeof(record)), reinterpret_cast<const char*>(&record)));
  EXPECT_FALSE(reader.SaveTagToTof(kTofTagCoordSys, int(sizeof(record)), reinterpret_cast<const char*>(&record)));
  int located = 0;
  double x0 = 0;
  ASSERT_TRUE(reader.ReadCoordSysFromTof(&located, nullptr, nullptr, nullptr, &x0, nullptr, nullptr, nullptr, nullptr,
                                         nullptr));
  EXPECT_EQ(located, 1);
  EXPECT_EQ(x0, 777);
  const DOUBLEPOINT ring[4] = {{0, 0}, {0, 10}, {10, 0}, {0, 0}};
  const HPOINTIN tester = geomCreatePointInPolygon(4, ring);
  const FRAMEPARM parm{0, 1, 0, 1};
  ASSERT_TRUE(reader.WriteFrame(tester, &parm));
  geomFreePointInPolygon(tester);
  reader.File().Close();
  TTofFile again;
  ASSERT_TRUE(again.Open(nullptr, kTofServerPart, U(big).c_str(), false));
  EXPECT_EQ(again.frameSize, 16u + 4 + 64);
  EXPECT_GT(again.frameOffset, directory);
}

// Blocks of 1 and 4 bits come out in the container's layout: first element
// in the high bit, even element in the low nibble, rows of the block's own
// width; elements past the image stay 0.
TEST(TifCompanion, ReadBlockInTheContainerLayout) {
  ScratchDir dir("ttif_readblock");
  const struct {
    int bits, width;
  } kinds[] = {{4, 30}, {1, 29}, {8, 30}};
  for (const auto& k : kinds) {
    test::TifImage image(k.width, 20, 1, k.bits);
    const int top = (1 << k.bits) - 1;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < k.width; ++x) image.Set(x, y, 0, (x * 3 + y) % (top + 1));
    const std::string tif = dir.file("b" + std::to_string(k.bits) + ".tif");
    ASSERT_TRUE(image.Write(tif));
    TTif t;
    ASSERT_EQ(t.Open(U(tif).c_str()), 1);
    const int w = 16, h = 8, rowBytes = w * k.bits / 8;
    std::vector<char> block(size_t(rowBytes) * h, 'x');
    EXPECT_EQ(t.ReadBlock(16, 8, w, h, block.data(), int(block.size()) - 1), 0);
    EXPECT_EQ(block[0], 'x');
    ASSERT_EQ(t.ReadBlock(16, 8, w, h, block.data(), int(block.size())), 1);
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) {
        const uint8_t byte = uint8_t(block[size_t(j) * rowBytes + size_t(i) * k.bits / 8]);
        int v;
        if (k.bits == 1)
          v = (byte >> (7 - i % 8)) & 1;
        else if (k.bits == 4)
          v = i % 2 ? byte >> 4 : byte & 0x0F;
        else
          v = byte;
        const int x = 16 + i;
        EXPECT_EQ(v, x < k.width ? image.Get(x, 8 + j, 0) : 0) << k.bits << " " << i << " " << j;
      }
  }
}

// A TIFF-backed raster opened as a layer reads its elements from the TIFF.
TEST(TifCompanion, TiffBackedRasterReadsItsBlocks) {
  ScratchDir dir("ttif_rswt");
  const struct {
    int bits, width;
  } kinds[] = {{4, 40}, {8, 37}, {1, 64}};
  for (const auto& k : kinds) {
    const std::string stem = dir.file("r" + std::to_string(k.bits));
    test::TifImage image(k.width, 30, 1, k.bits);
    const int top = (1 << k.bits) - 1;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < k.width; ++x) image.Set(x, y, 0, (x + 2 * y) % (top + 1));
    ASSERT_TRUE(image.Write(stem + ".tif"));
    {
      TRst container;
      ASSERT_EQ(container.Create(U(stem + ".rsw").c_str(), k.width, 30, k.bits, nullptr, 1, 1), 1);
      container.IsTiffAccess(1);
      std::strcpy(container.Addition()->SourceExtension, ".tif");
      container.IsAddition(1);
      container.Close();
    }
    TRst raster;
    ASSERT_EQ(raster.Open(U(stem + ".rsw").c_str()), 1) << k.bits;
    ASSERT_NE(raster.GetTif(), nullptr);
    EXPECT_EQ(raster.IsTiffBacked(), 1);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < k.width; ++x) {
        int v = -1;
        ASSERT_EQ(raster.GetPoint(v, y, x), 1) << k.bits << " " << x << " " << y;
        EXPECT_EQ(v, image.Get(x, y, 0)) << k.bits << " " << x << " " << y;
      }
    // Nothing is written into a TIFF-backed raster.
    std::vector<char> block(size_t(raster.RawBlockSize(0, 0)), 0);
    EXPECT_EQ(raster.WriteBlock(0, 0, block.data(), int(block.size())), 0);
  }
  // Without its TIFF the raster does not open as a layer.
  {
    TRst container;
    ASSERT_EQ(container.Create(U(dir.file("lost.rsw")).c_str(), 8, 8, 8, nullptr, 1, 1), 1);
    container.IsTiffAccess(1);
    container.Close();
  }
  TRst lost;
  EXPECT_EQ(lost.Open(U(dir.file("lost.rsw")).c_str()), 0);
  EXPECT_EQ(lost.GetTif(), nullptr);
}

// Colour and 16-bit TIFFs back a 24-bit raster: its elements are the
// companion's painted colours (blue, green, red), and SetBlockPixelRGB
// writes the same colour into a caller's block row.
TEST(TifCompanion, TiffBackedColourRastersHoldThePaintedColours) {
  ScratchDir dir("ttif_rswt24");
  const struct {
    int bands, bits;
  } kinds[] = {{3, 8}, {1, 16}};
  for (const auto& k : kinds) {
    const std::string stem = dir.file("c" + std::to_string(k.bands) + "_" + std::to_string(k.bits));
    const int w = 37, h = 21;
    test::TifImage image(w, h, k.bands, k.bits);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int b = 0; b < k.bands; ++b)
          image.Set(x, y, b, k.bits == 8 ? (x * 7 + y * 3 + b * 80) & 0xFF : 1000 + x * 50 + y * 40);
    ASSERT_TRUE(image.Write(stem + ".tif"));
    {
      TRst container;
      ASSERT_EQ(container.Create(U(stem + ".rsw").c_str(), w, h, 24, nullptr, 1, 1), 1);
      container.IsTiffAccess(1);
      std::strcpy(container.Addition()->SourceExtension, ".tif");
      container.IsAddition(1);
      container.Close();
    }
    TRst raster;
    ASSERT_EQ(raster.Open(U(stem + ".rsw").c_str()), 1) << k.bands;
    TTif* tif = raster.GetTif();
    ASSERT_NE(tif, nullptr);
    std::vector<char> row(size_t(3 * w), 0);
    int coloured = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        RGBQUAD q{0, 0, 0, 0};
        ASSERT_TRUE(tif->PaintBGRPixel(x, y, tif->MainReader(), &q));
        int v = -1;
        ASSERT_EQ(raster.GetPoint(v, y, x), 1) << k.bands << " " << x << " " << y;
        EXPECT_EQ(v, q.rgbBlue << 16 | q.rgbGreen << 8 | q.rgbRed) << k.bands << " " << x << " " << y;
        if (v != 0) ++coloured;
        ASSERT_EQ(tif->SetBlockPixelRGB(x, y, x, 0, row.data(), int(row.size())), 1);
        EXPECT_EQ(uint8_t(row[size_t(3 * x)]), q.rgbBlue);
        EXPECT_EQ(uint8_t(row[size_t(3 * x + 1)]), q.rgbGreen);
        EXPECT_EQ(uint8_t(row[size_t(3 * x + 2)]), q.rgbRed);
      }
    // The look-up table spreads the samples over the colours.
    EXPECT_GT(coloured, w * h / 2) << k.bands;
  }
}

}  // namespace
}  // namespace kst

namespace kst {
namespace {

// A BigTIFF above 4 GiB, sparse: a 512 x 512 grey image of four 256 x 256
// tiles, the first near the start, the other three and the directory past
// 4 GiB, opened through the companion and read back pixel by pixel (the
// overview built from it too).
TEST(TifCompanion, BigTiffBeyondFourGibReadsBack) {
  ScratchDir dir("ttif_big");
  const std::string path = dir.file("big.tif");
  constexpr int kSide = 512, kTile = 256;
  auto value = [](int x, int y) { return (x * 5 + y * 3 + (x / kTile) * 40 + (y / kTile) * 90) & 0xFF; };
  const uint64_t gib4 = uint64_t{1} << 32;
  const uint64_t at[4] = {4096, gib4 + 4096, gib4 + (uint64_t{1} << 26), gib4 + (uint64_t{1} << 27)};
  const uint64_t ifd = gib4 + (uint64_t{1} << 28);
  {
    const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    auto put = [&](uint64_t where, const std::vector<uint8_t>& bytes) {
      return ::pwrite(fd, bytes.data(), bytes.size(), off_t(where)) == ssize_t(bytes.size());
    };
    std::vector<uint8_t> head(16, 0);
    head[0] = head[1] = 'I', head[2] = 43, head[4] = 8;
    std::memcpy(&head[8], &ifd, 8);
    bool ok = put(0, head);
    for (int t = 0; t < 4; ++t) {
      std::vector<uint8_t> tile(size_t(kTile) * kTile);
      const int tx = (t % 2) * kTile, ty = (t / 2) * kTile;
      for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) tile[size_t(y) * kTile + x] = uint8_t(value(tx + x, ty + y));
      ok = ok && put(at[t], tile);
    }
    // The directory: entries of tag, type, count and an 8-byte value or
    // offset; the tile tables lie after it.
    struct Entry {
      uint16_t tag, type;
      uint64_t count, value;
    };
    const uint64_t tables = ifd + 8 + 11 * 20 + 8;
    const Entry entries[] = {{256, 3, 1, kSide},        {257, 3, 1, kSide},       {258, 3, 1, 8},
                             {259, 3, 1, 1},            {262, 3, 1, 1},           {277, 3, 1, 1},
                             {284, 3, 1, 1},            {322, 3, 1, kTile},       {323, 3, 1, kTile},
                             {324, 16, 4, tables},      {325, 16, 4, tables + 32}};
    std::vector<uint8_t> d(8 + 11 * 20 + 8 + 64, 0);
    const uint64_t count = 11;
    std::memcpy(&d[0], &count, 8);
    for (int k = 0; k < 11; ++k) {
      uint8_t* e = &d[8 + size_t(k) * 20];
      std::memcpy(e, &entries[k].tag, 2);
      std::memcpy(e + 2, &entries[k].type, 2);
      std::memcpy(e + 4, &entries[k].count, 8);
      std::memcpy(e + 12, &entries[k].value, entries[k].type == 3 ? 2 : 8);
    }
    for (int t = 0; t < 4; ++t) {
      const uint64_t bytes = uint64_t(kTile) * kTile;
      std::memcpy(&d[8 + 11 * 20 + 8 + size_t(t) * 8], &at[t], 8);
      std::memcpy(&d[8 + 11 * 20 + 8 + 32 + size_t(t) * 8], &bytes, 8);
    }
    ok = ok && put(ifd, d);
    ::close(fd);
    ASSERT_TRUE(ok) << "the file system takes sparse files past 4 GiB";
  }
  ASSERT_GT(std::filesystem::file_size(path), gib4);
  TTif t;
  ASSERT_EQ(t.Open(U(path).c_str()), 1);
  EXPECT_EQ(t.MainReader()->gdal, 0) << "our own reader";
  EXPECT_EQ(t.MainReader()->width, kSide);
  for (int y = 0; y < kSide; y += 7)
    for (int x = 0; x < kSide; x += 5) {
      int v = -1;
      ASSERT_EQ(t.GetPixel(x, y, 0, &v), 1) << x << " " << y;
      ASSERT_EQ(v, value(x, y)) << x << " " << y;
    }
  int last = -1;
  ASSERT_EQ(t.GetPixel(kSide - 1, kSide - 1, 0, &last), 1);
  EXPECT_EQ(last, value(kSide - 1, kSide - 1));
  ASSERT_NE(t.TofReader(), nullptr);
  EXPECT_EQ(t.TofReader()->width, kSide / 4);
}

}  // namespace
}  // namespace kst
