// What a container file says about its data: its coordinate system (PROJ's
// cs2cs judges the conversion of the corners), the block flags of a
// border, the mask, hidden colours, value limits and the names of quality
// matrices.
#include <gtest/gtest.h>

#include <cmath>

#include "common/cs2cs.h"
#include "common/oracle.h"
#include "common/test_paths.h"
#include "raster/kst_rmf.h"
#include "raster/rmf_fixture.h"

using kst::TDataEdit;
using kst::TRmf;
using kst::test::ScratchDir;
using rmftest::Wide;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Points are stored as given, (column, row), so the caller repeats the first one to close the
// contour.
void Contour(TDataEdit& edit, std::initializer_list<std::pair<int, int>> points, uint32_t kind = 0x7FFE7FFE) {
  edit.Create(int(kind), 0);
  for (auto [x, y] : points) edit.AppendPointSubject(0, x, y);
}

TEST(RmfGeo, UtmZone37CornersAgreeWithCs2cs) {
  KST_NEED(kst::test::HaveCs2cs(), "proj-bin (cs2cs)");
  // WGS 84 / UTM zone 37N (EPSG 32637): transverse Mercator on WGS 84, axis
  // 39 degrees east, scale 0.9996, false easting 500000.
  MTRPROJECTIONDATA data{};
  data.Length = 128;
  data.MapType = 15;
  data.ProjectionType = 17;
  // Angles are in radians here; 39 degrees is about 0.6807.
  data.AxisMeridian = 39 * kPi / 180;
  data.EllipsoideKind = 9;
  data.CoordinateSystem = 2;
  data.FalseEasting = 500000;
  data.ScaleFactor = 0.9996;
  ScratchDir dir("rmf_geo_utm");
  TRmf rmf;
  DOUBLEPOINT origin{6200000, 400000};  // south-west corner, metres
  ASSERT_EQ(rmf.CreateGeo(Wide(dir.file("utm.rsw")).c_str(), 2000, 1500, 8, nullptr, 0, 0, 100, 100, &origin), 1);
  ASSERT_EQ(rmf.SetProjectionData(&data), 1);
  ASSERT_EQ(rmf.IsGeo(), 1);
  MTRPROJECTIONDATA back{};
  ASSERT_EQ(rmf.GetProjectionData(&back), 1);
  EXPECT_EQ(back.Length, 128);
  EXPECT_DOUBLE_EQ(back.ScaleFactor, 0.9996);
  // X is the northing and Y the easting, so each pair is (north, east).
  const double corners[4][2] = {{rmf.X1(), rmf.Y1()}, {rmf.X1(), rmf.Y2()}, {rmf.X2(), rmf.Y1()}, {rmf.X2(), rmf.Y2()}};
  for (auto& corner : corners) {
    double b = 0, l = 0;
    // XY2BL takes north before east and gives latitude and longitude in radians. cs2cs is fed
    // longitude first, in degrees, hence the swapped arguments and the swapped comparisons after
    // it.
    rmf.GetTranslate()->XY2BL(corner[0], corner[1], b, l);
    double east = 0, north = 0;
    ASSERT_TRUE(kst::test::Cs2csPoint("+proj=longlat +datum=WGS84", "+proj=utm +zone=37 +datum=WGS84", l * 180 / kPi,
                                      b * 180 / kPi, &east, &north));
    // The tolerance is one millimetre on the ground.
    EXPECT_NEAR(north, corner[0], 0.001);
    EXPECT_NEAR(east, corner[1], 0.001);
  }
  // The register reports the same system and the scale as an integer.
  MAPREGISTEREX out{};
  ASSERT_EQ(rmf.GetRegister(&out, nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(out.Length, 208);
  EXPECT_EQ(out.MapType, 15);
  EXPECT_EQ(out.RealPlace, 1);
  // The register holds the scale as an integer, so the fraction is cut off before comparing.
  EXPECT_EQ(out.Scale, int(rmf.Scale()));
  // A document in another system needs the transformation rule.
  kst::TTranslate geographic;
  EXPECT_EQ(rmf.CheckNeedTranslate(&geographic), 1);
  EXPECT_EQ(rmf.NeedTranslate(), 1);
}

TEST(RmfGeo, NoCoordinateSystemReadsAsMinusOne) {
  ScratchDir dir("rmf_geo_none");
  TRmf rmf;
  ASSERT_EQ(rmf.Create(Wide(dir.file("n.rsw")).c_str(), 10, 10, 8, 1, 0, 1, nullptr), 1);
  // The order of these checks matters: the map type reads 0 until GetRegister runs, which also
  // turns the file's own value into -1.
  EXPECT_EQ(rmf.MapType(), 0);
  MAPREGISTEREX reg{};
  ASSERT_EQ(rmf.GetRegister(&reg, nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(reg.MapType, -1);
  EXPECT_EQ(rmf.MapType(), -1);
  EXPECT_EQ(rmf.SetProjection(), 0);
  kst::TTranslate other;
  // Without a system of its own the file has nothing to convert from, so no rule is asked for.
  EXPECT_EQ(rmf.CheckNeedTranslate(&other), 0);
}

TEST(RmfGeo, BlockFlagsFromTheBorder) {
  ScratchDir dir("rmf_geo_flags");
  TRmf rmf;
  // 1000 x 1000 8-bit: 4 x 4 blocks of 256 (the last 232).
  ASSERT_EQ(rmf.Create(Wide(dir.file("f.rsw")).c_str(), 1000, 1000, 8, 1, 0, 1, nullptr), 1);
  // A border lying on a seam touches the blocks on both sides: edges at 256 and 512 mark block
  // rows and columns 0 to 2, the enclosed block included. Edges at 300 and 400 stay within block 1
  // (256 to 511), and 900 falls in the last block, which starts at 768.
  struct Case {
    const char* name;
    std::initializer_list<std::pair<int, int>> border;
    uint32_t kind;
    const char* flags;  // row by row
  } cases[] = {
      {"whole image", {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}}, 0x7FFE7FFE, "2222" "2112" "2112" "2222"},
      {"one inner block", {{256, 256}, {512, 256}, {512, 512}, {256, 512}, {256, 256}}, 0x7FFE7FFE,
       "2220" "2220" "2220" "0000"},
      {"inside one block", {{300, 300}, {400, 300}, {400, 400}, {300, 400}, {300, 300}}, 0x7FFC7FFC,
       "0000" "0200" "0000" "0000"},
      {"around the centre", {{100, 100}, {900, 100}, {900, 900}, {100, 900}, {100, 100}}, 0x7FFE7FFE,
       "2222" "2112" "2112" "2222"},
  };
  // The cases share one file, so each SetBorder must replace the flags of the case before, not add
  // to them.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDataEdit border;
    Contour(border, c.border, c.kind);
    ASSERT_EQ(rmf.SetBorder(&border), 1);
    std::string flags;
    for (int i = 0; i < rmf.BlockCount(); ++i) flags += char('0' + rmf.BlockVisible(i));
    EXPECT_EQ(flags, c.flags);
    EXPECT_EQ(rmf.GetShowByBorder(), 1);
  }
  // The save must come before display by the border is switched off and on, because switching it
  // on reads the flags back from the file.
  ASSERT_EQ(rmf.Save(0), -1);
  // Returns the setting before the call: 1 here, then 0 when it is switched on again. While it is
  // off each block reports 1.
  EXPECT_EQ(rmf.ShowByBorder(0), 1);
  for (int i = 0; i < rmf.BlockCount(); ++i) EXPECT_EQ(rmf.BlockVisible(i), 1);
  EXPECT_EQ(rmf.GetShowByBorder(), 0);
  EXPECT_EQ(rmf.ShowByBorder(1), 0);
  EXPECT_EQ(rmf.BlockVisible(0), 2);  // read back from the file
  // Block 5 is row 1, column 1 of the 4 x 4 grid, inside the last border.
  EXPECT_EQ(rmf.BlockVisible(5), 1);
  // Three points or fewer are no border.
  TDataEdit small;
  Contour(small, {{0, 0}, {5, 0}, {0, 0}});
  EXPECT_EQ(rmf.SetBorder(&small), 0);
  EXPECT_EQ(rmf.DeleteBorder(), 1);
  EXPECT_EQ(rmf.BorderOffset(), 0u);
  // With the border gone its flags no longer apply, and a former edge block reads as 1.
  EXPECT_EQ(rmf.BlockVisible(0), 1);
}

TEST(RmfGeo, MaskColoursAndLimits) {
  ScratchDir dir("rmf_geo_mask");
  const std::string path = dir.file("m.rsw");
  TRmf rmf;
  ASSERT_EQ(rmf.Create(Wide(path).c_str(), 100, 100, 8, 1, 0, 1, nullptr), 1);
  EXPECT_EQ(rmf.ShowByMask(1), 0);  // no mask yet
  TDataEdit mask;
  Contour(mask, {{1, 1}, {9, 1}, {9, 9}, {1, 1}});
  ASSERT_EQ(rmf.SetMask(&mask), 1);
  EXPECT_EQ(rmf.GetShowByMask(), 1);
  // The display was on, yet 0 comes back: unlike ShowByBorder, this reports the setting after the
  // call.
  EXPECT_EQ(rmf.ShowByMask(0), 0);
  EXPECT_EQ(rmf.GetShowByMask(), 0);
  char hide[4] = {1, 0, 1, 0};
  // Returns how many colours are hidden. Entries 0 and 2 set bits 0 and 2 of the first byte, which
  // makes 0x05.
  EXPECT_EQ(rmf.SetInvisibleColors(hide, 4), 2);
  EXPECT_EQ(rmf.InvisibleColorsBits()[0], 0x05);
  char seen[4] = {};
  // The inverse view of the same bits: two of the four colours remain visible.
  EXPECT_EQ(rmf.GetVisibleColors(seen, 4), 2);
  EXPECT_EQ(seen[0], 0);
  EXPECT_EQ(seen[1], 1);
  EXPECT_EQ(rmf.GetInvisibleColors(nullptr, 4), 0);
  const double limits[] = {1, 5, 9};
  const double equal[] = {1, 5, 5};
  ASSERT_EQ(rmf.SetTopDiapason(limits, 3), 1);
  // Limits must strictly increase. A refused set leaves the earlier one in place, so the third
  // limit is still 9 and not 5.
  EXPECT_EQ(rmf.SetTopDiapason(equal, 3), 0);
  EXPECT_DOUBLE_EQ(rmf.TopDiapason(2), 9);
  EXPECT_EQ(rmf.SetTopDiapason(limits, 0), 0);
  // The label is set before saving because OpenAndRead verifies the reopened file against it.
  rmf.Label(kst::kLabelRsw);
  ASSERT_EQ(rmf.Save(0), -1);
  rmf.Close();
  TRmf again;
  ASSERT_EQ(rmftest::OpenAndRead(again, path, kst::kLabelRsw), 1);
  EXPECT_EQ(again.GetMask()->TotalPointCount(), 4);
  // The mask and its display switch are stored separately: the contour returns while the display
  // stays off.
  EXPECT_EQ(again.GetShowByMask(), 0);
  EXPECT_DOUBLE_EQ(again.TopDiapason(1), 5);
  EXPECT_EQ(again.InvisibleColorsBits()[0], 0x05);
  EXPECT_EQ(again.DeleteMask(), 1);
  EXPECT_EQ(again.MaskOffset(), 0u);
}

TEST(RmfGeo, TransparentColourOfSixteenBitRasters) {
  ScratchDir dir("rmf_geo_colour");
  TRmf rmf;
  ASSERT_EQ(rmf.Create(Wide(dir.file("t.rsw")).c_str(), 10, 10, 16, 1, 0, 1, nullptr), 1);
  rmf.Label(kst::kLabelRsw);
  rmf.Addition()->TransparentColor = 0x00F80818;  // blue F8, green 08, red 18
  EXPECT_EQ(rmf.GetTransperentColor(), 0u);         // off
  rmf.Addition()->TransparentOn = 1;
  // Each channel keeps its top five bits and red goes highest: 0x18 gives 3, 0x08 gives 1 and 0xF8
  // gives 31, so the result is 0x0C3F.
  EXPECT_EQ(rmf.GetTransperentColor(), (0x18u >> 3 << 10) | (0x08u >> 3 << 5) | (0xF8u >> 3));
  char flags[2] = {1, 1};
  EXPECT_EQ(rmf.SetInvisibleColors(flags, 2), 0);  // more than 8 bits
}

TEST(RmfGeo, NamesOfQualityMatrices) {
  ScratchDir dir("rmf_geo_names");
  const std::string path = dir.file("q.mtq");
  TRmf rmf;
  ASSERT_EQ(rmf.Create(Wide(path).c_str(), 10, 10, 32, 1, 0, 1, nullptr), 1);
  char16_t value[32] = {}, unit[32] = {};
  EXPECT_EQ(rmf.GetMtqNames(value, sizeof value, unit, sizeof unit), 0);
  // "Depth" and its terminator are six 16-bit units, the 12 bytes counted below.
  ASSERT_EQ(rmf.SetMtqValueName(u"Depth"), 1);
  // The value entry alone: padded text bytes plus 28.
  EXPECT_EQ(rmf.Addition()->NamesLength, 12 + 28);
  ASSERT_EQ(rmf.SetMtqUnitName(u"m"), 1);
  ASSERT_EQ(rmf.GetMtqNames(value, sizeof value, unit, sizeof unit), 1);
  EXPECT_EQ(std::u16string(value), u"Depth");
  EXPECT_EQ(std::u16string(unit), u"m");
  // A new unit name that fits must not move the names, so the offset is kept for comparison.
  const uint32_t at = rmf.Addition()->NamesOffset;
  ASSERT_EQ(rmf.SetMtqUnitName(u"cm"), 1);  // fits in place
  EXPECT_EQ(rmf.Addition()->NamesOffset, at);
  rmf.Label(kst::kLabelMtq);
  ASSERT_EQ(rmf.Save(0), -1);
  rmf.Close();
  TRmf again;
  ASSERT_EQ(rmftest::OpenAndRead(again, path, kst::kLabelMtq), 1);
  char16_t small[4] = {};
  // Sizes are in bytes: 8 bytes hold four units, so the name is cut to three characters and its
  // terminator.
  ASSERT_EQ(again.GetMtqValueName(small, sizeof small), 1);
  EXPECT_EQ(std::u16string(small), u"Dep");
  ASSERT_EQ(again.GetMtqUnitName(unit, sizeof unit), 1);
  EXPECT_EQ(std::u16string(unit), u"cm");
}

}  // namespace
