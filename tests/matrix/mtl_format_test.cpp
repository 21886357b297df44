// The layer section of layer matrix files and their creation records:
// sections written here byte by byte from the file layout (current and
// older form) are read, converted and refused; creation records are
// checked, block grids derived, thickness units and the largest total
// thickness computed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "matrix/kst_mtl_format.h"

namespace kst {
namespace {

// A layer section of count layers in the current (descriptor 128) or the
// older (48) form, with layer i named "L<i>" and coloured 0x10 * i.
std::vector<uint8_t> Section(uint32_t count, bool old, uint32_t heightBytes = 2, uint32_t layerBytes = 1) {
  const size_t desc = old ? 48 : 128;
  std::vector<uint8_t> b(320 + desc * count, 0);
  auto put = [&b](size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
  put(0, old ? 0x7FFF7FFFu : 0x7FFF7FFEu);
  put(4, uint32_t(320 + 128 * count));
  put(8, count);
  put(12, 3);  // materials
  put(16, heightBytes);
  put(20, layerBytes);
  put(24, 255);
  put(28, 2);  // centimetres
  const double bottom = -50.0;
  std::memcpy(&b[32], &bottom, 8);
  std::memcpy(&b[60], "rock.mat", 8);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t at = 320 + desc * i;
    put(at, 100 + i);
    put(at + 4, 0x10 * (i + 1));
    put(at + 8, 200 + i);
    const std::string name = "L" + std::to_string(i + 1) + (old ? "-sixteen-bytes!!" : "");
    std::memcpy(&b[at + 32], name.data(), std::min<size_t>(name.size(), 16));
    if (!old) std::memcpy(&b[at + 48], ("Layer number " + std::to_string(i + 1)).c_str(), 14);
  }
  return b;
}

const MTLLAYERDESC& Desc(const std::vector<uint8_t>& section, int i) {
  return *reinterpret_cast<const MTLLAYERDESC*>(section.data() + 320 + 128 * size_t(i));
}

TEST(MtlSection, CurrentFormReadsFieldForField) {
  const std::vector<uint8_t> bytes = Section(3, false);
  std::vector<uint8_t> section;
  ASSERT_EQ(ReadLayerSection(bytes.data(), bytes.size(), 8 * (2 + 3), section), 0);
  ASSERT_EQ(section, bytes);  // byte for byte
  const auto& h = *reinterpret_cast<const MTLLAYERHEADER*>(section.data());
  EXPECT_EQ(h.LayerCount, 3u);
  EXPECT_EQ(h.MaterialCount, 3u);
  EXPECT_EQ(h.BotLevelMeter, -50.0);
  EXPECT_STREQ(h.MaterialFileName, "rock.mat");
  EXPECT_EQ(Desc(section, 2).MaterialCode, 102u);
  EXPECT_EQ(Desc(section, 2).LayerColor, 0x30u);
  EXPECT_EQ(Desc(section, 2).MaxLayerHeight, 202u);
  EXPECT_STREQ(Desc(section, 0).LongName, "Layer number 1");
}

TEST(MtlSection, OlderFormIsConvertedWithBothNames) {
  const std::vector<uint8_t> bytes = Section(2, true);
  std::vector<uint8_t> section;
  ASSERT_EQ(ReadLayerSection(bytes.data(), bytes.size(), 8 * 4, section), 0);
  ASSERT_EQ(section.size(), 320u + 2 * 128);
  const auto& h = *reinterpret_cast<const MTLLAYERHEADER*>(section.data());
  EXPECT_EQ(h.Ident, 0x7FFF7FFFu);  // kept in memory
  for (int i = 0; i < 2; ++i) {
    const MTLLAYERDESC& d = Desc(section, i);
    EXPECT_EQ(d.MaterialCode, 100u + i);
    EXPECT_EQ(d.LayerColor, 0x10u * (i + 1));
    EXPECT_EQ(d.MaxLayerHeight, 200u + i);
    const std::string name = "L" + std::to_string(i + 1) + "-sixteen-bytes!!";
    EXPECT_EQ(std::string(d.ShortName, 16), name.substr(0, 16));
    EXPECT_EQ(std::string(d.LongName, 16), name.substr(0, 16));
    EXPECT_EQ(d.LongName[16], 0);
  }
}

TEST(MtlSection, MalformedSectionsAreRefusedWithoutOverread) {
  std::vector<uint8_t> section{1, 2, 3};
  // Shorter than the header, every cut of a valid section, a count past
  // the descriptors, no layers, unknown sizes, an element too small.
  for (bool old : {false, true}) {
    const std::vector<uint8_t> whole = Section(4, old);
    for (size_t cut = 0; cut < whole.size(); cut += 7) {
      const std::vector<uint8_t> part(whole.begin(), whole.begin() + long(cut));
      EXPECT_EQ(ReadLayerSection(part.data(), part.size(), 8 * 6, section), 60005) << cut;
      EXPECT_TRUE(section.empty());
    }
  }
  struct Case {
    size_t at;
    uint32_t value;
    int32_t elementBits;
  } cases[] = {
      {8, 5, 8 * 7},           // five layers in a section of four
      {8, 0x40000000, 8 * 7},  // a count whose descriptors would wrap
      {8, 0, 8 * 2},           // no layer
      {16, 3, 8 * 7},          // 3-byte heights
      {20, 8, 8 * 40},         // 8-byte thicknesses
      {0, 0x7FFF7FFE, 8 * 5},  // element of 5 bytes for 2 + 4 x 1
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = Section(4, false);
    std::memcpy(&bytes[c.at], &c.value, 4);
    EXPECT_EQ(ReadLayerSection(bytes.data(), bytes.size(), c.elementBits, section), 60005) << c.at;
    EXPECT_TRUE(section.empty());
  }
  EXPECT_EQ(ReadLayerSection(nullptr, 1000, 64, section), 60005);
  // An older section read as the current form would run past its end.
  std::vector<uint8_t> old = Section(4, true);
  const uint32_t current = 0x7FFF7FFE;
  std::memcpy(old.data(), &current, 4);
  EXPECT_EQ(ReadLayerSection(old.data(), old.size(), 8 * 6, section), 60005);
}

BUILDMTL Build() {
  BUILDMTL b{};
  b.Length = sizeof b;
  b.X1 = 1000;
  b.Y1 = 2000;
  b.X2 = 1000 + 48 * 10.0;
  b.Y2 = 2000 + 130 * 10.0;
  b.ElementInPlane = 10;
  b.LayerCount = 8;
  b.HeightSizeBytes = 2;
  b.LayerSizeBytes = 1;
  b.Scale = 10000;
  b.BlockSide = 64;
  return b;
}

TEST(MtlBuild, RecordsAreCheckedAndRefusalsWritten) {
  int rows = 0, columns = 0;
  BUILDMTL good = Build();
  EXPECT_EQ(CheckBuildMtl(good, rows, columns), 0);
  EXPECT_EQ(rows, 48);
  EXPECT_EQ(columns, 130);
  struct Case {
    const char* what;
    void (*spoil)(BUILDMTL&);
  } cases[] = {
      {"length 96", [](BUILDMTL& b) { b.Length = 96; }},
      {"empty X", [](BUILDMTL& b) { b.X2 = b.X1; }},
      {"empty Y", [](BUILDMTL& b) { b.Y2 = b.Y1 - 1; }},
      {"element 0", [](BUILDMTL& b) { b.ElementInPlane = 0; }},
      {"no layer", [](BUILDMTL& b) { b.LayerCount = 0; }},
      {"height 3", [](BUILDMTL& b) { b.HeightSizeBytes = 3; }},
      {"layer 8", [](BUILDMTL& b) { b.LayerSizeBytes = 8; }},
      {"height unit 4", [](BUILDMTL& b) { b.HeightMeasure = 4; }},
      {"layer unit", [](BUILDMTL& b) { b.LayerMeasure = 0xFFFFFFFF; }},
      {"scale 0", [](BUILDMTL& b) { b.Scale = 0; }},
  };
  for (const Case& c : cases) {
    BUILDMTL b = Build();
    c.spoil(b);
    EXPECT_EQ(CheckBuildMtl(b, rows, columns), 60040) << c.what;
    EXPECT_EQ(b.Length, 60040u) << c.what;
  }
  // A grid under half an element: refused, the record untouched.
  BUILDMTL thin = Build();
  thin.X2 = thin.X1 + 4;
  EXPECT_EQ(CheckBuildMtl(thin, rows, columns), 60040);
  EXPECT_EQ(thin.Length, 160u);
}

TEST(MtlBuild, BlockSidesAndGrids) {
  for (int side : {0, 100, -3}) {
    BUILDMTL b = Build();
    b.BlockSide = side;
    int rows = 0, columns = 0;
    ASSERT_EQ(CheckBuildMtl(b, rows, columns), 0);
    EXPECT_EQ(b.BlockSide, 64) << side;
  }
  struct Case {
    int columns, side, count, cut, width;
  } cases[] = {{10, 64, 1, 10, 10}, {128, 64, 2, 64, 64}, {130, 64, 3, 2, 64}, {64, 64, 1, 64, 64}, {1, 1, 1, 1, 1}};
  for (const Case& c : cases) {
    const MTLBLOCKS b = MtlBlocks(c.columns, c.side);
    EXPECT_EQ(b.Count, c.count) << c.columns;
    EXPECT_EQ(b.Cut, c.cut) << c.columns;
    EXPECT_EQ(b.Side, c.width) << c.columns;
  }
}

TEST(MtlUnits, ThicknessFactorsAndLargestTotal) {
  const double toUnit[] = {1, 10, 100, 1000, 1000};
  for (uint32_t code = 0; code < 5; ++code) {
    EXPECT_EQ(MtlMeterToUnit(code), toUnit[code]);
    EXPECT_DOUBLE_EQ(MtlUnitToMeter(code) * toUnit[code], 1.0);
  }
  EXPECT_DOUBLE_EQ(MtlMaxSummaryPower(0, 120, 80, 50), 70);
  EXPECT_DOUBLE_EQ(MtlMaxSummaryPower(0, 120, 40, 50), 80);
  EXPECT_DOUBLE_EQ(MtlMaxSummaryPower(33, 120, 80, 50), 33);
  EXPECT_TRUE(IsMtlLabel(0x004C544D));
  EXPECT_TRUE(IsMtlLabel(0x0044544D));
  EXPECT_FALSE(IsMtlLabel(0x0057544D));  // "MTW"
}

}  // namespace
}  // namespace kst
