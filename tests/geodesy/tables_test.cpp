// Ellipsoid lookups of the built-in reference tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "geodesy/kst_tables.h"
#include "platform/kst_text.h"

namespace {

using namespace kst;

TEST(Spheroids, OutOfRangeNumbersGiveWgs84AndNoName) {
  // Valid rows run from 1 to 47; 1000, the user-defined code elsewhere, has no row here.
  for (int number : {0, 48, -1, 1000}) {
    ELLIPSOIDPARAM e{};
    // The result is the row really used, so a caller can notice the fallback by comparing it with
    // the number asked for. The lookups below do not fall back.
    EXPECT_EQ(GetEllipsoidParam(number, e), 9) << number;
    EXPECT_EQ(e.SemiMajorAxis, 6378137);
    // The field holds the flattening itself, about 1 / 298.257, despite its name.
    EXPECT_EQ(e.InverseFlattening, 0.0033528106647474805);
    EXPECT_EQ(GetEllipsoidEPSGCode(number), 0);
    EXPECT_STREQ(GetEllipsoidName(number), "");
    EXPECT_EQ(GetSemiMajorAxis(number), 0);
  }
  ELLIPSOIDPARAM e{};
  EXPECT_EQ(GetEllipsoidParam(1, e), 1);
  EXPECT_EQ(e.SemiMajorAxis, 6378245);
}

TEST(Spheroids, SearchByEpsgCodeFindsTheLowerRow) {
  struct Case { int code, row; } cases[] = {
      {7054, 10}, {7050, 14}, {7024, 1}, {7030, 9}, {1024, 22}, {0, 0}, {-7030, 0}, {9999, 0}};
  // Unknown, zero and negative codes give 0, which is not a valid row.
  for (auto c : cases) EXPECT_EQ(GetEllipsoidByEPSGCode(c.code), c.row) << c.code;
}

TEST(Spheroids, FindByNameIgnoresCaseButNotBlanks) {
  ELLIPSOIDPARAM e{};
  EXPECT_EQ(FindSpheroid("wgs 84", &e), 9);
  EXPECT_EQ(e.SemiMajorAxis, 6378137);
  // The name in row 45 ends in a blank, so the search fails without it and succeeds with it.
  EXPECT_EQ(FindSpheroid("Sphere on WGS_84", nullptr), 0);
  EXPECT_EQ(FindSpheroid("sphere on wgs_84 ", nullptr), 45);
  EXPECT_EQ(FindSpheroid(nullptr, &e), 0);
}

TEST(Spheroids, InverseFlatteningIsTruncated) {
  EXPECT_EQ(GetInverseFlattening(9), 298);
  EXPECT_EQ(GetInverseFlattening(1), 298);
  EXPECT_EQ(GetInverseFlattening(34), 308);
  // Row 45 is a sphere, which has no finite inverse flattening, so 0 is returned.
  EXPECT_EQ(GetInverseFlattening(45), 0);
  EXPECT_EQ(GetSemiMajorAxis(4), 6378249);
}

TEST(Spheroids, NamesByLanguage) {
  char buffer[64];
  ASSERT_EQ(GetEllipsoidNameByNumber(2, 9, buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "WGS 84");  // no Russian name: the English one serves
  // The cut to three characters still counts as success, so the result does not reveal a short
  // buffer.
  ASSERT_EQ(GetEllipsoidNameByNumber(1, 9, buffer, 4), 1);
  EXPECT_STREQ(buffer, "WGS");
  ASSERT_EQ(GetEllipsoidNameByNumber(2, 1, buffer, sizeof buffer), 1);
  EXPECT_EQ(std::string(buffer), Utf16ToAnsi(Utf8ToUtf16("Красовский 1940")));
  EXPECT_EQ(GetEllipsoidNameByNumber(1, 48, buffer, sizeof buffer), 0);
  // A null buffer returns 1 here, whereas mapGetEllipsoidNameByCode returns 0 for it.
  EXPECT_EQ(GetEllipsoidNameByNumber(1, 9, nullptr, 10), 1);
}

TEST(Projections, NamesAndFlagsByKind) {
  EXPECT_STREQ(Projections[4].Name, "UTM");
  EXPECT_EQ(Projections[4].MapType, 11);
  EXPECT_EQ(Projections[28].MapType, 20);
  // Loops over the names must expect this null entry.
  EXPECT_EQ(ProjectionNames[40], nullptr);
  EXPECT_STREQ(ProjectionNames[32], "Pulkovo63");
  EXPECT_EQ(ProjectionParametersFlags[17], kParmAxisMeridian | kParmMainPointParallel | kParmFalseEasting |
                                               kParmFalseNorthing | kParmScaleFactor);
}

}  // namespace
