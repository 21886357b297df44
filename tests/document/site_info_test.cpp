// Frames of a document's maps in the document's coordinates: a user map in
// another projection against PROJ's cs2cs, and the geodetic extremes of a
// frame that straddles the axis meridian.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "common/cs2cs.h"
#include "common/oracle.h"
#include "document/doc_fixture.h"
#include "kstmap.h"

namespace kst {
namespace {

using test::OpenedDocumentTest;

constexpr double kPi = 3.14159265358979323846;

std::string Utm(double axis) {
  return "+proj=tmerc +lon_0=" + std::to_string(axis) + " +k=0.9996 +x_0=500000 +datum=WGS84 +units=m +no_defs";
}

class SiteInfo : public OpenedDocumentTest {
 protected:
  HSITE OpenUser(const std::string& name, double axis, const double frame[4]) {
    std::vector<unsigned char> b = test::UtmPassport(100000, frame);
    test::PutDouble(b, test::kPassportAxis, axis * kPi / 180);
    const std::u16string file = U(MapOf(name, b));
    return mapOpenSiteForMapExUn(handle_, reinterpret_cast<const WCHAR*>(file.c_str()), 0, 0);
  }
};

TEST_F(SiteInfo, AUserMapInAnotherProjectionIsFramedInTheDocumentsSystem) {
  KST_NEED(test::HaveCs2cs(), "proj-bin (cs2cs)");
  const double frame[4] = {5000000, 600000, 5010000, 610000};
  const HSITE site = OpenUser("east.map", 37, frame);
  ASSERT_NE(site, 0);
  DFRAME own{}, border{};
  EXPECT_EQ(mapGetSiteMapBorder(handle_, site, &own), 1);
  EXPECT_EQ(own.X1, frame[0]);
  EXPECT_EQ(own.Y2, frame[3]);
  ASSERT_EQ(mapGetSiteBorder(handle_, site, &border, 3), 1);
  // The corners converted by PROJ bound the frame in the document's system.
  double x1 = 1e300, y1 = 1e300, x2 = -1e300, y2 = -1e300;
  for (double x : {frame[0], frame[2]})
    for (double y : {frame[1], frame[3]}) {
      double e = 0, n = 0;
      ASSERT_TRUE(test::Cs2csPoint(Utm(37), Utm(39), y, x, &e, &n));
      x1 = std::min(x1, n), x2 = std::max(x2, n), y1 = std::min(y1, e), y2 = std::max(y2, e);
    }
  EXPECT_NEAR(border.X1, x1, 1.0);
  EXPECT_NEAR(border.Y1, y1, 1.0);
  EXPECT_NEAR(border.X2, x2, 1.0);
  EXPECT_NEAR(border.Y2, y2, 1.0);
  // The same for the sheet, and again: the stored frame is not changed.
  DFRAME sheet{}, again{};
  ASSERT_EQ(mapGetSiteListFrame(handle_, site, 1, &sheet), 1);
  ASSERT_EQ(mapGetSiteListFrame(handle_, site, 1, &again), 1);
  EXPECT_EQ(sheet.X1, again.X1);
  EXPECT_EQ(sheet.Y2, again.Y2);
  EXPECT_EQ(mapGetSiteListFrame(handle_, site, 2, &sheet), 0);
  // The extremes convert the named corner itself.
  double cornerE = 0, cornerN = 0;
  ASSERT_TRUE(test::Cs2csPoint(Utm(37), Utm(39), frame[1], frame[0], &cornerE, &cornerN));
  EXPECT_NEAR(mapGetSiteX1(handle_, site), cornerN, 0.001);
  EXPECT_NEAR(mapGetSiteY1(handle_, site), cornerE, 0.001);
  // Another kind leaves the plane frame and fails.
  DFRAME other{};
  EXPECT_EQ(mapGetSiteBorder(handle_, site, &other, 5), 0);
  EXPECT_EQ(other.X1, border.X1);
  EXPECT_EQ(mapGetSiteBorder(handle_, HSITE(&other), &other, 3), 0);
}

TEST_F(SiteInfo, GeodeticExtremesTakeTheEdgeMidpoints) {
  KST_NEED(test::HaveCs2cs(), "proj-bin (cs2cs)");
  const double frame[4] = {5000000, 300000, 5100000, 700000};
  const HSITE site = OpenUser("wide.map", 39, frame);
  ASSERT_NE(site, 0);
  DFRAME geo{};
  ASSERT_EQ(mapGetSiteBorder(handle_, site, &geo, 4), 1);
  double lat = 0, lon = 0, cornerLat = 0, cornerLon = 0;
  ASSERT_TRUE(test::Cs2cs(Utm(39), frame[2], 500000, &lat, &lon));
  ASSERT_TRUE(test::Cs2cs(Utm(39), frame[2], frame[3], &cornerLat, &cornerLon));
  ASSERT_GT(lat, cornerLat + 0.01);  // the top edge is highest on the axis
  EXPECT_NEAR(geo.X2 * 180 / kPi, lat, 1e-6);
  double west = 0, south = 0;
  ASSERT_TRUE(test::Cs2cs(Utm(39), frame[0], frame[1], &south, &west));
  EXPECT_NEAR(geo.X1 * 180 / kPi, south, 1e-6);
}

TEST_F(SiteInfo, RegistersCodesAndIdentifiers) {
  const double frame[4] = {5000000, 400000, 5010000, 410000};
  const HSITE site = OpenUser("user.map", 39, frame);
  ASSERT_NE(site, 0);
  MAPREGISTEREX reg{};
  LISTREGISTER sheet{};
  EXPECT_EQ(mapGetSiteInfoPro(handle_, site, &reg, &sheet, nullptr, 1), -1);  // a sheet without objects
  EXPECT_EQ(reg.Scale, 100000);
  EXPECT_EQ(mapGetSiteInfoPro(handle_, site, nullptr, &sheet, nullptr, 1), 0);
  MAPREGISTER shortReg{};
  EXPECT_EQ(mapGetSiteInfo(handle_, site, &shortReg, nullptr), 1);
  EXPECT_EQ(shortReg.Length, 128);
  EXPECT_EQ(shortReg.Scale, 100000);
  EXPECT_EQ(mapGetSiteInfo(handle_, HSITE(&reg), &shortReg, nullptr), 0);

  EXPECT_EQ(mapSetEPSGCode(handle_, site, 32637), 32637);
  EXPECT_EQ(mapGetEPSGCode(handle_, site), 32637);
  EXPECT_NE(mapGetEPSGCode(handle_, 0), 32637);  // the main map keeps its own
  EXPECT_EQ(mapSetSiteSecurityCode(handle_, site, 3), 3);
  EXPECT_EQ(mapGetSiteSecurityCode(handle_, site), 3);
  EXPECT_EQ(mapSetCRSIdentUn(handle_, site, reinterpret_cast<const WCHAR*>(u"EPSG:32637")), 1);
  char ident[64] = {};
  EXPECT_EQ(mapGetCRSIdent(handle_, site, ident, 5), 4);
  EXPECT_STREQ(ident, "EPSG");
  WCHAR wide[32] = {};
  EXPECT_EQ(mapGetCRSIdentUn(handle_, site, wide, sizeof wide), 10);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(wide)), u"EPSG:32637");
  EXPECT_EQ(mapGetSiteLocalTransformationType(handle_, site), 0);
  LOCALTRANSFORM local{};
  EXPECT_EQ(mapGetSiteLocalTransformationParm(handle_, site, &local), 0);
}

// The sheet keywords of a name template read the object's sheet: its
// nomenclature and its data identifier (the sheet names' 8-bit text).
TEST_F(SiteInfo, TemplateSheetKeywordsReadTheSheetNames) {
  const HOBJ info = mapCreateObject(handle_, 1, 0, 0);
  ASSERT_NE(info, 0);
  const HRSC rsc = mapGetRscIdentByObject(info);
  ASSERT_NE(rsc, 0);
  auto expand = [&](const char16_t* text) {
    WCHAR out[128] = {};
    int32_t error = -1;
    AgregateStringUn(rsc, info, reinterpret_cast<const WCHAR*>(text), out, sizeof out, &error);
    return std::u16string(reinterpret_cast<const char16_t*>(out));
  };
  EXPECT_EQ(expand(u"[#SheetGuid"), u"[") << "no identifier yet";
  const char ident[] = "0123456789ABCDEF0123456789ABCDEF";  // 32 characters, the most
  ASSERT_EQ(mapSetDataIdent(handle_, 0, 1, ident), 1);
  EXPECT_EQ(expand(u"[#SheetGuid"), u"[0123456789ABCDEF0123456789ABCDEF");
  MAPREGISTEREX reg{};
  LISTREGISTER sheet{};
  SHEETNAMES names{};
  ASSERT_NE(mapGetSiteInfoPro(handle_, 0, &reg, &sheet, &names, 1), 0);
  EXPECT_EQ(expand(u"#Nomenclature"), std::u16string(reinterpret_cast<const char16_t*>(names.Name1)));
  EXPECT_FALSE(expand(u"#Nomenclature").empty());
  mapFreeObject(info);
}

}  // namespace
}  // namespace kst
