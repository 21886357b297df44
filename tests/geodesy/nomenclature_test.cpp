// Sheet nomenclature checks, file names, axis meridians and sheet frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "geodesy/kst_nomenclature.h"
#include "geodesy/kst_register.h"

namespace {

using namespace kst;
// Checks map sheet names against tables of expected results and follows a valid name through to
// its corner coordinates. A name, a map type and a scale denominator are tested for validity, the
// scale is turned into an index, and that index with the name gives four corners in radians. The
// later tests pass names through register objects, which add the axis meridian, plane coordinates
// and grid convergence. Expected angles are written in degrees and converted with the factor
// below.
constexpr double kDeg = std::numbers::pi / 180;

// Validity depends on the name, map type and scale together. Numbers are bounded by the grid that
// divides the sheet: 12 by 12 cells make 144 pass and 145 fail, 16 by 16 make 256 pass and 257
// fail. In the far northern rows widened sheets leave gaps in the numbering, so in row T at
// 1:100,000 number 005 exists and 004 does not.
TEST(Nomenclature, ChecksByMapTypeAndScale) {
  struct Case {
    const char* name;
    int mapType;
    long scale;
    int valid;
  } cases[] = {
      {"N-37", 1, 1000000, 1},          {"0.N-37", 1, 1000000, 1},        {"n-37", 1, 1000000, 1},
      {"N-7", 1, 1000000, 0},           {"0.W-37", 1, 1000000, 0},        {"0.Z-37", 1, 1000000, 1},
      {"0.N-61", 1, 1000000, 0},        {"2.N-37", 1, 1000000, 0},        {"0.P-37-2", 1, 500000, 0},
      {"0.N-37-2", 1, 500000, 1},       {"0.N-37-5", 1, 500000, 0},       {"0.T-37-004", 1, 100000, 0},
      {"0.T-37-005", 1, 100000, 1},     {"0.N-37-144", 1, 100000, 1},     {"0.N-37-145", 1, 100000, 0},
      {"0.N-37-012-1", 1, 50000, 1},    {"0.N-37-012-1-3", 1, 25000, 1},  {"0.N-37-012-1-3-4", 1, 10000, 1},
      {"0.N-37-012-256", 1, 5000, 1},   {"0.N-37-012-257", 1, 5000, 0},   {"0.N-37-012-256-9", 1, 2000, 1},
      {"0.N-37-12", 1, 200000, 1},      {"0.T-37-02", 1, 200000, 0},      {"0.N-37", 1, 30000, 0},
      {"NF-48", 22, 1000000, 1},        {"NF-48-A", 22, 500000, 1},       {"NF-48-16", 22, 250000, 1},
      {"NF-48-17", 22, 250000, 0},      {"6247", 22, 100000, 1},          {"6247-2", 22, 50000, 1},
      {"6247-2-TB", 22, 25000, 1},      {"6247-2-XX", 22, 25000, 0},      {"6247-2-DN-4", 22, 10000, 1},
      {"11-15-12", 2, 10000000, 1},     {"19-15-12", 2, 10000000, 0},     {"1-1-07-15", 6, 4000000, 1},
      {"1-1-13-15", 6, 4000000, 0},     {"2-1-07-5", 6, 4000000, 1},      {"3-1-07-21", 6, 2000000, 0},     {"anything", 9, 25000, 1},        {nullptr, 1, 1000000, 0},
      {"N-37", 1, 0, 0},
  };
  // One row holds a null name, so the failure message substitutes text for it.
  for (const Case& c : cases)
    EXPECT_EQ(CheckNomenclature(c.name, c.mapType, c.scale), c.valid) << (c.name ? c.name : "null");
  // An overlong name has to be rejected with 0, whatever its length.
  std::string longName(4000, 'N');
  EXPECT_EQ(CheckNomenclature(longName.c_str(), 1, 1000000), 0);
  char city[] = "0.N-37-144";
  EXPECT_EQ(CheckNomenclatureCityPlan(city, 1), 1);
  // The buffer is an array because the check writes to it; a string literal could not be modified.
  char mixed[] = "n-37";
  EXPECT_EQ(CheckNomenclatureTopo(mixed, 1), 1);
  EXPECT_STREQ(mixed, "N-37");  // upper-cased in place
}

TEST(Nomenclature, ScaleListsFileNamesAndAxisMeridians) {
  // The result is the scale's index within the list of the map type, and 0 means the scale is not
  // in that list. The same denominator can differ by type: 30000 gives 0 for type 1 and 1 for type
  // 3.
  EXPECT_EQ(FactorScaleGeodetic(25000, 1), 6);
  EXPECT_EQ(FactorScaleGeodetic(30000, 1), 0);
  EXPECT_EQ(FactorScaleGeodetic(30000, 3), 1);
  // The count is asserted first because the next lines index the list up to element 1.
  ASSERT_EQ(GetCountScale(6), 2);
  EXPECT_EQ(GetAddrScale(6)[0], 4000000);
  EXPECT_EQ(GetAddrScale(6)[1], 2000000);
  EXPECT_EQ(GetCountScale(99), 16);

  // A "0." prefix is dropped along with the hyphens, while "1." leaves its digit in front. A name
  // without a prefix keeps its hyphens, and a space ends the name.
  struct Case {
    const char* name;
    const char* file;
  } files[] = {{"1.A-37-012", "1A37012"}, {"0.N-37-144-1", "N371441"}, {"N-37-144", "N-37-144"},
               {"0.N-37 tail", "N37"}};
  for (const Case& c : files) {
    char out[32];
    ASSERT_EQ(NameFileFromNomenclature(out, sizeof out, c.name), 1);
    EXPECT_STREQ(out, c.file);
  }
  // Four bytes hold three characters and the terminator, so N371441 is cut to N37 and the call
  // still returns 1. A zero size or an empty name returns 0.
  char small[4];
  ASSERT_EQ(NameFileFromNomenclature(small, sizeof small, "0.N-37-144-1"), 1);
  EXPECT_STREQ(small, "N37");
  EXPECT_EQ(NameFileFromNomenclature(small, 0, "N-37"), 0);
  EXPECT_EQ(NameFileFromNomenclature(small, 4, ""), 0);

  // Column n has its axis at 6n - 183 degrees, brought into 0 to 360 and given in minutes. Column
  // 37 gives 39 degrees, or 2340; column 1 gives -177, which becomes 183 degrees, or 10980.
  EXPECT_EQ(CalcAxisMeridianMinute("0.N-37"), 2340);
  EXPECT_EQ(CalcAxisMeridianMinute("N-01"), 10980);
  EXPECT_EQ(CalcAxisMeridianMinute("N-30"), 21420);
  EXPECT_EQ(CalcAxisMeridianMinute("N-31"), 180);
  EXPECT_NEAR(CalcAxisMeridian("N-37"), 39 * kDeg, 1e-15);
  EXPECT_EQ(CalcAxisMeridianMinuteVN2000("6247"), 105 * 60);  // 106 degrees lie in the zone of 105
  EXPECT_EQ(CalcAxisMeridianMinuteVN2000("NF-48"), 105 * 60);

  // The scale follows from the name alone: a one-digit number after the column means 1:500,000,
  // three digits mean 1:100,000, and further quarters lead to finer scales. Trailing spaces do not
  // count.
  EXPECT_EQ(CalcTopoScaleByNomenclature("N-37"), 1000000);
  EXPECT_EQ(CalcTopoScaleByNomenclature("0.N-37-2  "), 500000);
  EXPECT_EQ(CalcTopoScaleByNomenclature("N-37-144"), 100000);
  EXPECT_EQ(CalcTopoScaleByNomenclature("N-37-144-1-1"), 25000);
  EXPECT_EQ(CalcTopoScaleByNomenclature("N-37-144-1-1-1"), 10000);
}

// Corners run clockwise from the south-west: south-west, north-west, north-east, south-east.
// Limits come in degrees and the arrays hold radians; 1e-12 rad is a few micrometres on the
// ground.
void ExpectFrame(const double* B, const double* L, double south, double north, double west, double east) {
  EXPECT_NEAR(B[0], south * kDeg, 1e-12);
  EXPECT_NEAR(B[1], north * kDeg, 1e-12);
  EXPECT_NEAR(B[2], north * kDeg, 1e-12);
  EXPECT_NEAR(B[3], south * kDeg, 1e-12);
  EXPECT_NEAR(L[0], west * kDeg, 1e-12);
  EXPECT_NEAR(L[1], west * kDeg, 1e-12);
  EXPECT_NEAR(L[2], east * kDeg, 1e-12);
  EXPECT_NEAR(L[3], east * kDeg, 1e-12);
}

TEST(Nomenclature, SheetFrames) {
  struct Case {
    const char* name;
    // Index of the scale as FactorScaleGeodetic returns it, from 1 for 1:1,000,000 to 8 for
    // 1:5,000 in this table.
    int index;
    double south, north, west, east;
  } cases[] = {
      {"0.N-37", 1, 52, 56, 36, 42},
      {"0.N-37-1", 2, 54, 56, 36, 39},
      {"0.P-37-1", 2, 62, 64, 36, 42},  // doubled in width
      {"1.A-37", 1, -4, 0, 36, 42},
      {"SA-37", 1, -4, 0, 36, 42},
      {"0.N-37-144", 4, 52, 52 + 20 / 60.0, 41.5, 42},
      {"0.N-37-001-1", 5, 56 - 10 / 60.0, 56, 36, 36.25},
      {"0.N-37-001-4-4-4", 7, 56 - 20 / 60.0, 56 - 17.5 / 60, 36.5 - 3.75 / 60, 36.5},
      {"0.N-37-001-256", 8, 56 - 20 / 60.0, 56 - 20 / 60.0 + 1.25 / 60, 36.5 - 1.875 / 60, 36.5},
      {"0.Z-37", 1, 88, 90, 36, 42},
  };
  // Sheet 144 shows the arithmetic: a 4 by 6 degree sheet cut 12 by 12 gives cells of 20 by 30
  // minutes, and the last cell is the south-east one, from 52 to 52°20' and 41.5 to 42.
  for (const Case& c : cases) {
    double B[4], L[4];
    ASSERT_EQ(GeodeticsCoordinateGaussEx(c.name, c.index, B, L, 0), 1) << c.name;
    SCOPED_TRACE(c.name);
    ExpectFrame(B, L, c.south, c.north, c.west, c.east);
  }
  double B[4], L[4];
  // Column 10 has its axis at -123, so its west edge is expected as the signed -126, not 234.
  ASSERT_EQ(GeodeticsCoordinateGaussEx("0.N-10", 1, B, L, 1), 1);
  EXPECT_NEAR(L[0], -126 * kDeg, 1e-12);
  EXPECT_EQ(GeodeticsCoordinateGaussEx(nullptr, 1, B, L, 0), 0);
  EXPECT_EQ(GeodeticsCoordinateGaussEx("0.N-37", 0, B, L, 0), 0);
  char vn[] = "6247";
  ASSERT_EQ(GeodeticsCoordinateVN2000(vn, 4, B, L, 1), 1);
  ExpectFrame(B, L, 19, 19.5, 106, 106.5);
  char vnQuarter[] = "6247-4";
  ASSERT_EQ(GeodeticsCoordinateVN2000(vnQuarter, 5, B, L, 1), 1);
  ExpectFrame(B, L, 19.25, 19.5, 106, 106.25);  // '4' is the north-west quarter
}

// Rows T and U (76 to 84 degrees): the sheets quadrupled in width (tripled
// at 1:200,000) and which names exist at each scale. At 1:10,000, 1:1,000
// and 1:500 every quarter of the 1:50,000 cell has sheets (q1 1 to 4) and
// only the next quarter must lie in the west half; at 1:25,000 q1 must.
TEST(Nomenclature, HighLatitudeNamesAndFrames) {
  constexpr double m = 1 / 60.0;  // one minute in degrees
  // At 1:25,000 a widened sheet spans 30 minutes, two 1:50,000 cells, so its first quarter must be
  // a western one. At 1:10,000 it spans 15 minutes, exactly one such cell, so 001-2-1-1 is valid
  // and runs from 36.25 to 36.5.
  struct Case {
    const char* name;
    long scale;
    int valid;
    double south, north, west, east;  // degrees, for valid names
  } cases[] = {
      {"0.T-37", 1000000, 1, 76, 80, 36, 42},
      {"0.U-37", 1000000, 1, 80, 84, 36, 42},
      {"0.T-37-1", 500000, 1, 78, 80, 36, 42},
      {"0.U-37-3", 500000, 1, 80, 82, 36, 42},
      {"0.T-37-2", 500000, 0},
      {"0.T-37-01", 200000, 1, 80 - 40 * m, 80, 36, 39},
      {"0.U-37-04", 200000, 1, 84 - 40 * m, 84, 39, 42},
      {"0.T-37-02", 200000, 0},
      {"0.T-37-001", 100000, 1, 80 - 20 * m, 80, 36, 38},
      {"0.U-37-141", 100000, 1, 80, 80 + 20 * m, 40, 42},
      {"0.T-37-003", 100000, 0},
      {"0.T-37-001-1", 50000, 1, 80 - 10 * m, 80, 36, 37},
      {"0.U-37-003-3", 50000, 1, 84 - 20 * m, 84 - 10 * m, 37, 38},
      {"0.T-37-001-2", 50000, 0},
      {"0.T-37-002-1", 50000, 0},
      {"0.T-37-001-1-1", 25000, 1, 80 - 5 * m, 80, 36, 36.5},
      {"0.U-37-001-3-3", 25000, 1, 84 - 20 * m, 84 - 15 * m, 36, 36.5},
      {"0.T-37-001-2-1", 25000, 0},
      {"0.T-37-001-1-2", 25000, 0},
      {"0.T-37-001-1-1-1", 10000, 1, 80 - 2.5 * m, 80, 36, 36.25},
      {"0.T-37-001-2-1-1", 10000, 1, 80 - 2.5 * m, 80, 36.25, 36.5},
      {"0.T-37-001-4-1-1", 10000, 1, 80 - 12.5 * m, 80 - 10 * m, 36.25, 36.5},
      {"0.T-37-002-1-1-1", 10000, 1, 80 - 2.5 * m, 80, 36.5, 36.75},
      {"0.U-37-141-2-3-3", 10000, 1, 80 + 10 * m, 80 + 12.5 * m, 40.25, 40.5},
      {"0.U-37-141-4-1-3", 10000, 1, 80 + 5 * m, 80 + 7.5 * m, 40.25, 40.5},
      {"0.T-37-001-2-2-1", 10000, 0},
      {"0.T-37-001-2-1-2", 10000, 0},
      {"0.T-37-001-2-1-1", 1000, 1, 80 - 2.5 * m, 80, 36.25, 36.5},
      {"0.U-37-001-4-3-1", 500, 1, 84 - 17.5 * m, 84 - 15 * m, 36.25, 36.5},
      {"0.T-37-001-2-1-2", 500, 0},
      {"0.T-37-001-001", 5000, 1, 80 - 1.25 * m, 80, 36, 36.125},
      {"0.U-37-001-005", 5000, 1, 84 - 1.25 * m, 84, 36.125, 36.25},
      {"0.T-37-001-002", 5000, 0},
      // 1:2,000 sheets are cells of the 1:5,000 sheet and are not widened.
      {"0.T-37-001-001-1", 2000, 1, 80 - 25 / 3600.0, 80, 36, 36 + 0.625 * m},
      {"0.T-37-001-002-1", 2000, 0},
  };
  for (const Case& c : cases) {
    // Some names recur at several scales, so the trace needs both to identify a row.
    SCOPED_TRACE(std::string(c.name) + " at 1:" + std::to_string(c.scale));
    EXPECT_EQ(CheckNomenclature(c.name, 1, c.scale), c.valid);
    // Rows with invalid names leave the limits out, which makes them zero, so there is no frame to
    // compare.
    if (!c.valid) continue;
    double B[4], L[4];
    ASSERT_EQ(GeodeticsCoordinateGaussEx(c.name, FactorScaleGeodetic(c.scale, 1), B, L, 0), 1);
    ExpectFrame(B, L, c.south, c.north, c.west, c.east);
  }
}

TEST(Nomenclature, TopographicSheetRegisters) {
  MAPREGISTEREX reg = kst::TMapRegister(1);
  SheetFrame frame{};
  char name[] = "n-37-144";
  ASSERT_EQ(TopographicChartSheet(reg, frame, name, 100000), 1);
  EXPECT_NEAR(reg.AxisMeridian, 39 * kDeg, 1e-15);
  // The leading 7 is the zone number, and 500000 is the easting of the axis; the rest, about 171.7
  // km, is the distance from it.
  EXPECT_NEAR(frame.Y[0], 7671700, 1000);  // 2.5 degrees east of the axis at 52 degrees
  EXPECT_GT(frame.X[1], frame.X[0]);
  EXPECT_GT(frame.Convergence, 0);
  char bad[] = "N-37-145";
  EXPECT_EQ(TopographicChartSheet(reg, frame, bad, 100000), 0);
  // The name is valid here, but 30000 is not a scale of map type 1.
  EXPECT_EQ(TopographicChartSheet(reg, frame, name, 30000), 0);

  MAPREGISTEREX utm = kst::TMapRegister(11);
  char column10[] = "N-10";
  ASSERT_EQ(TopographicChartSheetUTM(utm, frame, column10, 1000000), 1);
  EXPECT_NEAR(utm.AxisMeridian, -123 * kDeg, 1e-12);
  EXPECT_NEAR(frame.L[0], -126 * kDeg, 1e-12);
  // The full sheet lies symmetrically about its axis, 3 degrees to each side, so the convergence
  // vanishes.
  EXPECT_NEAR(frame.Convergence, 0, 1e-12);

  MAPREGISTEREX vn = kst::TMapRegister(22);
  char sheet[] = "6247";
  ASSERT_EQ(TopographicChartSheetVN2000(vn, frame, sheet, 100000), 1);
  EXPECT_NEAR(frame.B[0], 19 * kDeg, 1e-12);
  char wrong[] = "62x7";
  EXPECT_EQ(TopographicChartSheetVN2000(vn, frame, wrong, 100000), 0);
}

TEST(Nomenclature, MapRegisterRebuildsItsSheetFromTheName) {
  TMapRegister reg(1);
  // Scale has to be set before PrepareRegister, since the name is judged against it.
  reg.Scale = 100000;
  std::strcpy(reg.List.Nomenclature, "N-37-144");
  ASSERT_EQ(reg.PrepareRegister(0), 1);
  EXPECT_NEAR(reg.AxisMeridian, 39 * kDeg, 1e-15);
  EXPECT_NEAR(reg.List.B1, 52 * kDeg, 1e-12);
  EXPECT_NEAR(reg.List.L3, 42 * kDeg, 1e-12);
  EXPECT_EQ(reg.List.CheckRightAngle(), 1);
  EXPECT_GT(reg.List.GridConvergence, 0);
  std::strcpy(reg.List.Nomenclature, "N-37-145");
  EXPECT_EQ(reg.PrepareRegister(0), 0);
  EXPECT_EQ(TListRegister::CheckNomenclature("N-37-144", 1, 100000), 1);

  char same[] = "N-37-001", other[] = "N-38";
  EXPECT_EQ(reg.SetAxisMeridian(same), 1);
  EXPECT_EQ(reg.SetAxisMeridian(other), 0);  // 45 degrees against the 39 kept
  EXPECT_NEAR(reg.AxisMeridian, 39 * kDeg, 1e-15);
  // Zero counts as no axis set, so the next name supplies its own: column 38 gives 45 degrees. A
  // nonzero axis is kept, and a name that disagrees with it returns 0.
  reg.AxisMeridian = 0;
  EXPECT_EQ(reg.SetAxisMeridian(other), 1);
  EXPECT_NEAR(reg.AxisMeridian, 45 * kDeg, 1e-15);

  // A projection that cannot be set up keeps the geodetic corners only.
  TMapRegister local(14);
  local.MaterialProjection = 0;
  char name[] = "N-37";
  local.AxisMeridian = 39 * kDeg;
  // Filled geodetic corners are therefore no sign of success; the return value has to be checked
  // before plane coordinates are used.
  EXPECT_EQ(local.TopographicChartSheet(name, 1000000), 0);
  EXPECT_NEAR(local.List.B2, 56 * kDeg, 1e-12);
  EXPECT_EQ(local.List.X2, 0);
}

}  // namespace
