// The overview file built beside a TIFF, judged by libtiff's tiffdump and
// tiffinfo and by gdalinfo: the directory entries with their tags, types,
// counts and order, the 256 x 256 tiles of the quarter-size image by the 4 x 4
// rules, the histogram against gdalinfo -hist, the look-up tables, progress
// and cancellation through the notification window, and sources that give
// no overview. Sources are written by a small uncompressed TIFF writer so
// each test shows the samples it depends on.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "platform/kst_text.h"
#include "platform/kst_window.h"
#include "raster/kst_tof.h"
#include "raster/kst_ttif.h"
#include "raster/tif_writer.h"

namespace kst {
namespace {

using test::CommandOutput;
using test::HasProgram;
using test::ScratchDir;

std::u16string U(const std::string& s) { return Utf8ToUtf16(s); }
bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// One tiffdump entry: tag, type and count in the order written.
struct DumpEntry {
  int tag, type;
  uint64_t count;
  std::string value;
};

std::vector<DumpEntry> Dump(const std::string& file, std::string* header = nullptr) {
  const std::string out = CommandOutput("tiffdump " + file + " 2>/dev/null");
  if (header) *header = out.substr(0, out.find("Directory"));
  std::vector<DumpEntry> entries;
  // "ImageWidth (256) LONG (4) 1<256>" or "65200 (0xfeb0) LONG (4) 1<123>"
  std::istringstream in(out);
  std::string text;
  while (std::getline(in, text)) {
    const size_t open1 = text.find(" ("), close1 = text.find(") ", open1 == std::string::npos ? 0 : open1);
    if (open1 == std::string::npos || close1 == std::string::npos) continue;
    const size_t open2 = text.find(" (", close1), close2 = text.find(") ", open2 == std::string::npos ? 0 : open2);
    const size_t angle = text.find('<', close2 == std::string::npos ? 0 : close2);
    if (open2 == std::string::npos || close2 == std::string::npos || angle == std::string::npos) continue;
    const std::string name = text.substr(0, open1);
    if (name.empty() || text.compare(0, 9, "Directory") == 0) continue;
    const bool numbered = std::isdigit(static_cast<unsigned char>(name[0])) != 0;
    const int tag = std::stoi(numbered ? name : text.substr(open1 + 2, close1 - open1 - 2));
    const int type = std::stoi(text.substr(open2 + 2, close2 - open2 - 2));
    const uint64_t count = std::stoull(text.substr(close2 + 2, angle - close2 - 2));
    const size_t last = text.find('>', angle);
    entries.push_back({tag, type, count, text.substr(angle + 1, last == std::string::npos ? std::string::npos : last - angle - 1)});
  }
  return entries;
}

std::vector<int> Tags(const std::vector<DumpEntry>& entries) {
  std::vector<int> tags;
  for (const DumpEntry& e : entries) tags.push_back(e.tag);
  return tags;
}

// The 256 buckets of gdalinfo -hist for band 1 of a byte image.
std::vector<uint32_t> GdalHistogram(const std::string& file) {
  const std::string out = CommandOutput("gdalinfo -hist " + file + " 2>/dev/null");
  std::vector<uint32_t> counts;
  const size_t at = out.find("buckets from");
  if (at == std::string::npos) return counts;
  std::istringstream in(out.substr(out.find('\n', at) + 1));
  for (int i = 0; i < 256; ++i) {
    uint64_t v = 0;
    if (!(in >> v)) return {};
    counts.push_back(uint32_t(v));
  }
  return counts;
}

class TofBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    KST_NEED(HasProgram("tiffdump") && HasProgram("tiffinfo"), "libtiff-tools (tiffdump, tiffinfo)");
    KST_NEED(HasProgram("gdalinfo"), "gdal-bin (gdalinfo)");
  }
};

// An 8-bit grey image of 1025 x 1030: 256 x 257 overview in one tile column
// and two tile rows; the 16 entries of a one-band image in the fixed order.
TEST_F(TofBuild, DirectoryOfAGreyImage) {
  ScratchDir dir("tof_grey");
  const std::string tif = dir.file("grey.tif"), tof = dir.file("grey.tof");
  test::TifImage image(1025, 1030, 1, 8);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) image.Set(x, y, 0, (x * 7 + y * 3) & 0xFF);
  ASSERT_TRUE(image.Write(tif));
  TTif companion;
  ASSERT_EQ(companion.Open(U(tif).c_str()), 1);
  ASSERT_TRUE(Exists(tof));
  std::string header;
  const std::vector<DumpEntry> e = Dump(tof, &header);
  EXPECT_NE(header.find("Magic: 0x4949 <little-endian> Version: 0x2a"), std::string::npos) << header;
  EXPECT_EQ(Tags(e), (std::vector<int>{320, 277, 262, 256, 257, 258, 259, 324, 325, 322, 323, 65200, 65201, 65202,
                                       65204, 65203}));
  ASSERT_EQ(e.size(), 16u);
  const struct {
    int tag, type;
    uint64_t count;
    const char* value;  // null: an offset
  } expected[] = {{320, 3, 768, nullptr}, {277, 3, 1, "1"},   {262, 3, 1, "3"},       {256, 4, 1, "256"},
                  {257, 4, 1, "257"},     {258, 3, 1, "8"},   {259, 3, 1, "1"},       {324, 4, 2, nullptr},
                  {325, 4, 2, nullptr},   {322, 4, 1, "256"}, {323, 4, 1, "256"},     {65200, 4, 1, nullptr},
                  {65201, 4, 1, nullptr}, {65202, 4, 1, "2"}, {65204, 4, 1, nullptr}, {65203, 4, 1, "0"}};
  for (size_t i = 0; i < e.size(); ++i) {
    EXPECT_EQ(e[i].type, expected[i].type) << e[i].tag;
    EXPECT_EQ(e[i].count, expected[i].count) << e[i].tag;
    if (expected[i].value) {
      EXPECT_EQ(e[i].value, expected[i].value) << e[i].tag;
    }
  }
  // Two tiles of 65536 bytes one after the other.
  const std::string arrays = CommandOutput("tiffinfo -D " + tof + " 2>&1");
  EXPECT_NE(arrays.find("Image Width: 256 Image Length: 257"), std::string::npos) << arrays;
  EXPECT_NE(arrays.find("Tile Width: 256 Tile Length: 256"), std::string::npos) << arrays;
  EXPECT_NE(CommandOutput("gdalinfo " + tof + " 2>/dev/null").find("Size is 256, 257"), std::string::npos);
  EXPECT_EQ(companion.TofReader()->blocksDown, 2);
  EXPECT_EQ(companion.TofReader()->blocksAcross, 1);
  // An identity table of 256 bytes.
  unsigned char table[256];
  ASSERT_EQ(companion.GetLookUpTable(0, table, 256), 1);
  for (int v = 0; v < 256; ++v) EXPECT_EQ(table[v], v);
}

// The histogram counts every sample of the image that the tile grid covers:
// for an image whose width and height the grid covers it is gdalinfo's.
TEST_F(TofBuild, HistogramEqualsGdal) {
  ScratchDir dir("tof_hist");
  for (const int side : {1028, 300}) {
    const std::string tif = dir.file("h" + std::to_string(side) + ".tif");
    test::TifImage image(side, side / 2 + 7, 1, 8);
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) image.Set(x, y, 0, (x * x + 5 * y) % 251);
    ASSERT_TRUE(image.Write(tif));
    TTif companion;
    ASSERT_EQ(companion.Open(U(tif).c_str()), 1);
    std::vector<uint32_t> ours(256);
    EXPECT_EQ(companion.GetHistogram(255, ours.data()), 0);
    ASSERT_EQ(companion.GetHistogram(256, ours.data()), 1);
    EXPECT_EQ(ours, GdalHistogram(tif)) << side;
  }
}

// The 4 x 4 rules, block by block, read back from the overview.
TEST_F(TofBuild, ReductionOfBlocks) {
  ScratchDir dir("tof_reduce");
  // 8 bits: the first block begins 1, 2, 3, 3, 2 and its other samples all
  // differ (2 and 3 twice each: 2 comes first); the second holds sixteen
  // different samples (the ninth is taken); the third is all 7 but one 9.
  {
    test::TifImage image(12, 4, 1, 8);
    const int first[16] = {1, 2, 3, 3, 2, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    for (int i = 0; i < 16; ++i) {
      image.Set(i % 4, i / 4, 0, first[i]);
      image.Set(4 + i % 4, i / 4, 0, 100 + i * 3);
      image.Set(8 + i % 4, i / 4, 0, i == 5 ? 9 : 7);
    }
    const std::string tif = dir.file("mode.tif");
    ASSERT_TRUE(image.Write(tif));
    TTif companion;
    ASSERT_EQ(companion.Open(U(tif).c_str()), 1);
    int v = -1;
    ASSERT_TRUE(companion.TofReader()->GetPixel(0, 0, 0, &v));
    EXPECT_EQ(v, 2);
    ASSERT_TRUE(companion.TofReader()->GetPixel(1, 0, 0, &v));
    EXPECT_EQ(v, 100 + 8 * 3);
    ASSERT_TRUE(companion.TofReader()->GetPixel(2, 0, 0, &v));
    EXPECT_EQ(v, 7);
  }
  // 1 bit: eight zeros and eight ones give 0, nine ones give 1; colour 1
  // white is the brighter, so the photometric value is 1.
  {
    test::TifImage image(8, 4, 1, 1);
    for (int i = 0; i < 16; ++i) {
      image.Set(i % 4, i / 4, 0, i % 2);
      image.Set(4 + i % 4, i / 4, 0, i < 9 ? 1 : 0);
    }
    const std::string tif = dir.file("bits.tif");
    ASSERT_TRUE(image.Write(tif));
    TTif companion;
    ASSERT_EQ(companion.Open(U(tif).c_str()), 1);
    int v = -1;
    ASSERT_TRUE(companion.TofReader()->GetPixel(0, 0, 0, &v));
    EXPECT_EQ(v, 0);
    ASSERT_TRUE(companion.TofReader()->GetPixel(1, 0, 0, &v));
    EXPECT_EQ(v, 1);
    EXPECT_EQ(companion.bilevelBackground, 1);
    EXPECT_EQ(companion.TofReader()->photometric, 1);
  }
  // 4 bits with a palette: the mean colour of the block picks the nearest
  // of the first 16 entries (the first on a tie).
  {
    test::TifImage image(8, 4, 1, 4);
    image.palette.assign(16, {0, 0, 0});
    image.palette[1] = {200, 0, 0};
    image.palette[2] = {0, 0, 200};
    image.palette[3] = {100, 0, 100};  // the mean of red and blue
    image.palette[4] = {100, 0, 100};  // the same colour later: not taken
    image.palette[5] = {0, 180, 0};
    for (int i = 0; i < 16; ++i) {
      image.Set(i % 4, i / 4, 0, i % 2 ? 1 : 2);
      image.Set(4 + i % 4, i / 4, 0, i < 15 ? 5 : 1);
    }
    const std::string tif = dir.file("nibbles.tif");
    ASSERT_TRUE(image.Write(tif));
    TTif companion;
    ASSERT_EQ(companion.Open(U(tif).c_str()), 1);
    int v = -1;
    ASSERT_TRUE(companion.TofReader()->GetPixel(0, 0, 0, &v));
    EXPECT_EQ(v, 3);
    ASSERT_TRUE(companion.TofReader()->GetPixel(1, 0, 0, &v));
    EXPECT_EQ(v, 5);
    EXPECT_EQ(companion.TofReader()->colorCount, 16);
  }
}

// Four bands of 16 bits: planar tiles band after band holding the mean of
// each block, the bits-per-sample array, and one table for every band from
// the joint display range.
TEST_F(TofBuild, MultiBandSixteenBits) {
  ScratchDir dir("tof_bands");
  // Every value of 999..3001 about twice in each band: the range 1000..3000.
  test::TifImage image(64, 64, 4, 16);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      for (int b = 0; b < 4; ++b) image.Set(x, y, b, 999 + (y * 64 + x + b * 500) % 2003);
  const std::string tif = dir.file("bands.tif"), tof = dir.file("bands.tof");
  ASSERT_TRUE(image.Write(tif));
  TTif companion;
  ASSERT_EQ(companion.Open(U(tif).c_str()), 1);
  const std::vector<DumpEntry> e = Dump(tof);
  EXPECT_EQ(Tags(e), (std::vector<int>{284, 277, 262, 256, 257, 258, 259, 324, 325, 322, 323, 65200, 65201, 65202,
                                       65204, 65203}));
  for (const DumpEntry& d : e) {
    if (d.tag == 258) {
      EXPECT_EQ(d.count, 4u);
    }
    if (d.tag == 262) {
      EXPECT_EQ(d.value, "2");
    }
    if (d.tag == 324) {
      EXPECT_EQ(d.count, 4u);  // one tile per band
    }
  }
  for (int b = 0; b < 4; ++b)
    for (int ty = 0; ty < 16; ++ty)
      for (int tx = 0; tx < 16; ++tx) {
        int64_t sum = 0;
        for (int dy = 0; dy < 4; ++dy)
          for (int dx = 0; dx < 4; ++dx) sum += image.Get(tx * 4 + dx, ty * 4 + dy, b);
        int v = -1;
        ASSERT_TRUE(companion.TofReader()->GetPixel(tx, ty, b, &v));
        EXPECT_EQ(v, sum / 16) << b << " " << tx << " " << ty;
      }
  EXPECT_EQ(companion.GetRedBand(), 2);
  EXPECT_EQ(companion.GetGreenBand(), 1);
  EXPECT_EQ(companion.GetBlueBand(), 0);
  std::vector<unsigned char> table(65536);
  EXPECT_EQ(companion.GetLookUpTable(0, table.data(), 65535), 0);
  ASSERT_EQ(companion.GetLookUpTable(3, table.data(), 65536), 1);
  EXPECT_EQ(table[1000], 0);
  EXPECT_EQ(table[2000], 127);
  EXPECT_EQ(table[3000], 255);
  EXPECT_LE(table[1999], 126);
  EXPECT_GE(table[2001], 128);
  EXPECT_EQ(table[500], 0);
  EXPECT_EQ(table[40000], 255);
  std::vector<uint32_t> hist(4 * 65536);
  ASSERT_EQ(companion.GetHistogram(4 * 65536, hist.data()), 1);
  uint64_t total = 0;
  for (uint32_t h : hist) total += h;
  EXPECT_EQ(total, 4u * 64 * 64);
  EXPECT_NE(CommandOutput("tiffinfo " + tof + " 2>&1").find("Samples/Pixel: 4"), std::string::npos);
}

// A 16-bit band with one single value has no display range: the table is
// the high byte with 127 replaced by 126.
TEST_F(TofBuild, SixteenBitsWithoutRange) {
  ScratchDir dir("tof_flat");
  test::TifImage image(8, 8, 1, 16);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) image.Set(x, y, 0, 32600);
  const std::string tif = dir.file("flat.tif");
  ASSERT_TRUE(image.Write(tif));
  TTif companion;
  ASSERT_EQ(companion.Open(U(tif).c_str()), 1);
  std::vector<unsigned char> table(65536);
  ASSERT_EQ(companion.GetLookUpTable(0, table.data(), 65536), 1);
  for (const int v : {0, 255, 256, 32511, 32512, 32767, 32768, 65535})
    EXPECT_EQ(table[size_t(v)], (v >> 8) == 127 ? 126 : v >> 8) << v;
}

// A palette image gets no table; one with a grey palette, or none, does.
TEST_F(TofBuild, TableOnlyForGreyImages) {
  ScratchDir dir("tof_palette");
  const struct {
    const char* name;
    bool colours;
    bool table;
  } cases[] = {{"colour", true, false}, {"plain", false, true}};
  for (const auto& c : cases) {
    test::TifImage image(8, 8, 1, 8);
    if (c.colours) {
      image.palette.assign(256, {0, 0, 0});
      for (int i = 0; i < 256; ++i) image.palette[size_t(i)] = {uint8_t(i), uint8_t(255 - i), 0};
    }
    const std::string tif = dir.file(std::string(c.name) + ".tif");
    ASSERT_TRUE(image.Write(tif));
    TTif companion;
    ASSERT_EQ(companion.Open(U(tif).c_str()), 1) << c.name;
    bool has = false;
    for (const DumpEntry& d : Dump(dir.file(std::string(c.name) + ".tof"))) has = has || d.tag == 65204;
    EXPECT_EQ(has, c.table) << c.name;
    unsigned char table[256];
    EXPECT_EQ(companion.GetLookUpTable(0, table, 256), c.table ? 1 : 0) << c.name;
  }
}

// Progress through the notification window and cancellation by its reply.
struct Message {
  UINT message;
  int wparam;
};
std::vector<Message> gMessages;
int gCancelAfter = -1;

LRESULT Progress(HWND, UINT message, WPARAM wparam, LPARAM) {
  gMessages.push_back({message, int(uint32_t(wparam))});
  if (message == 0x590 && gCancelAfter >= 0 && int(uint32_t(wparam)) >= gCancelAfter) return 0x590;
  return 0;
}

TEST_F(TofBuild, ProgressAndCancel) {
  ScratchDir dir("tof_progress");
  test::TifImage image(4096, 2048, 1, 8);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) image.Set(x, y, 0, (x ^ y) & 0xFF);
  const std::string tif = dir.file("big.tif"), tof = dir.file("big.tof");
  ASSERT_TRUE(image.Write(tif));
  const HWND window = HWND(0x70F);
  RegisterWindow(window, &Progress);
  const HWND previous = SetNoticeWindow(window);
  gMessages.clear();
  gCancelAfter = 50;
  {
    TTif companion;
    EXPECT_EQ(companion.Open(U(tif).c_str()), 0);
  }
  EXPECT_FALSE(Exists(tof));
  ASSERT_FALSE(gMessages.empty());
  EXPECT_EQ(gMessages.back().wparam, -2);
  gMessages.clear();
  gCancelAfter = -1;
  {
    TTif companion;
    EXPECT_EQ(companion.Open(U(tif).c_str()), 1);
  }
  SetNoticeWindow(previous);
  RegisterWindow(window, nullptr);
  EXPECT_TRUE(Exists(tof));
  // Stage, 0, then one message per tile (4 x 2 tiles of 12.5 %), then -2.
  std::vector<int> seen;
  for (const Message& m : gMessages) seen.push_back(m.message == 0x593 ? 1000 + m.wparam : m.wparam);
  EXPECT_EQ(seen, (std::vector<int>{999, 0, 0, 12, 25, 37, 50, 62, 75, 87, -2}));
}

// Images under 4 pixels across or down have no overview and do not open;
// nothing is left beside them. A reopened image reuses its overview.
TEST_F(TofBuild, TinyImagesAndReuse) {
  ScratchDir dir("tof_tiny");
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1, 1}, {3, 40}, {40, 3}, {2, 2}}) {
    test::TifImage image(w, h, 1, 8);
    const std::string tif = dir.file("t" + std::to_string(w) + "x" + std::to_string(h) + ".tif");
    ASSERT_TRUE(image.Write(tif));
    TTif companion;
    EXPECT_EQ(companion.Open(U(tif).c_str()), 0) << w << "x" << h;
    EXPECT_FALSE(Exists(dir.file("t" + std::to_string(w) + "x" + std::to_string(h) + ".tof")));
    EXPECT_FALSE(companion.IsActive());
  }
  test::TifImage image(4, 4, 1, 8);
  const std::string tif = dir.file("four.tif"), tof = dir.file("four.tof");
  ASSERT_TRUE(image.Write(tif));
  {
    TTif companion;
    ASSERT_EQ(companion.Open(U(tif).c_str()), 1);
  }
  const auto stamp = std::filesystem::last_write_time(tof);
  const std::vector<unsigned char> bytes = test::ReadBytes(tof);
  TTif again;
  ASSERT_EQ(again.Open(U(tif).c_str()), 1);
  EXPECT_EQ(std::filesystem::last_write_time(tof), stamp);
  EXPECT_EQ(test::ReadBytes(tof), bytes);
}

}  // namespace
}  // namespace kst
