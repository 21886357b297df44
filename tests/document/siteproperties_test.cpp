// The nature, datum and ellipsoid of a document's maps and the document
// projection through the C interface.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "doc_fixture.h"
#include "platform/kst_guard.h"

namespace kst::test {
namespace {

// Each test starts with the document open on the main map and may add user maps to it; closing the
// document in TearDown ends them too.
class SiteProperties : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    doc_ = mapOpenDataUn(U(Map()).c_str(), 0);
    ASSERT_NE(doc_, 0);
  }
  void TearDown() override {
    // TearDown also runs when the assertion in SetUp failed, and then there is no document to
    // close. The close comes before the base class cleans up.
    if (doc_) mapCloseData(doc_);
    DocumentTest::TearDown();
  }
  // A plane user map of the document (no geodetic support).
  HMAP PlaneDocument() {
    // Returns a new document, separate from doc_, or 0 on failure; the caller closes it. Its sheet
    // is a square of 100 m from the origin.
    PLANECREATEPARM plane{};
    plane.Scale = 2000;
    std::strcpy(plane.List.Nomenclature, "P");
    std::strcpy(plane.List.FileName, "plane");
    plane.List.X2 = plane.List.X3 = 100, plane.List.Y3 = plane.List.Y4 = 100;
    return mapCreatePlaneUn(U(dir_.file("plane.map")).c_str(), U(dir_.file("map.rsc")).c_str(), &plane);
  }
  HMAP doc_ = 0;
};

// Every property function answers the same for the main map named by 0
// and by the document handle, 0 for other handles, and the marine names
// agree.
TEST_F(SiteProperties, NatureOfTheMaps) {
  HSITE temp = mapCreateAndAppendTempSiteUn(doc_, nullptr);
  ASSERT_NE(temp, 0);
  HSITE sitx = mapCreateAndAppendSiteForMapUn(doc_, U(dir_.file("single.sitx")).c_str(),
                                              U(dir_.file("map.rsc")).c_str(), 1);
  ASSERT_NE(sitx, 0);
  using Query = int (*)(HMAP, HSITE);
  // One query with the answers expected for the main map, the temporary user map and the
  // single-file one.
  struct Row {
    const char* name;
    Query query;
    int main, temp, sitx;
  };
  // Only the first two queries tell these maps apart; the others must answer 0 for all three.
  const Row rows[] = {
      {"temp", mapIsTempSite, 0, 1, 0},          {"sitx", mapIsSiteSitX, 0, 0, 1},
      {"limited", mapIsSiteLimited, 0, 0, 0},    {"real geo", mapIsSiteRealGeo, 0, 0, 0},
      {"marine", mapIsSiteMarine, 0, 0, 0},      {"seanutic", mapIsSiteSeanutic, 0, 0, 0},
      {"army", mapIsSiteArmy, 0, 0, 0},          {"aero", mapIsSiteAero, 0, 0, 0},
  };
  // Its address serves as a handle that belongs to no map of the document; the queries must answer
  // 0 for it.
  int foreign = 0;
  for (const Row& r : rows) {
    EXPECT_EQ(r.query(doc_, 0), r.main) << r.name;
    EXPECT_EQ(r.query(doc_, reinterpret_cast<HSITE>(doc_)), r.main) << r.name;
    EXPECT_EQ(r.query(doc_, temp), r.temp) << r.name;
    EXPECT_EQ(r.query(doc_, sitx), r.sitx) << r.name;
    EXPECT_EQ(r.query(0, 0), 0) << r.name;
    EXPECT_EQ(r.query(doc_, reinterpret_cast<HSITE>(&foreign)), 0) << r.name;
  }
  for (HSITE site : {HSITE(0), temp, sitx})
    EXPECT_EQ(mapIsSiteMarine(doc_, site), mapIsSiteSeanutic(doc_, site));

  MAPREGISTEREX reg{};
  LISTREGISTER sheet{};
  SHEETNAMES names{};
  EXPECT_NE(mapGetMapInfoPro(doc_, 1, &reg, &sheet, &names), 0);
  EXPECT_EQ(reg.MapType, 11);
  EXPECT_STREQ(sheet.Nomenclature, "N-37");
  EXPECT_EQ(mapGetMapInfoPro(0, 1, &reg, &sheet, &names), 0);
}

TEST_F(SiteProperties, DatumAndEllipsoidOfAMap) {
  DATUMPARAM datum{};
  ASSERT_EQ(mapGetSiteDatum(doc_, 0, &datum), 1);
  ELLIPSOIDPARAM ellipsoid{};
  ASSERT_EQ(mapGetSiteEllipsoidParameters(doc_, 0, &ellipsoid), 1);
  EXPECT_NEAR(ellipsoid.SemiMajorAxis, 6378137.0, 1e-6);
  // A missing output record and a missing document are both refused with 0.
  EXPECT_EQ(mapGetSiteDatum(doc_, 0, nullptr), 0);
  EXPECT_EQ(mapGetSiteDatum(0, 0, &datum), 0);

  DATUMPARAM shift{};
  // Count says how many of the parameters are in use, here the three shifts. It has to come back
  // together with the values.
  shift.DX = 23.92, shift.DY = -141.27, shift.DZ = -80.9, shift.Count = 3;
  EXPECT_EQ(mapSetSiteDatum(doc_, 0, &shift), 1);
  DATUMPARAM back{};
  ASSERT_EQ(mapGetSiteDatum(doc_, 0, &back), 1);
  EXPECT_EQ(back.DX, 23.92);
  EXPECT_EQ(back.Count, 3);
  ELLIPSOIDPARAM krass{6378245.0, 1 / 298.3};
  EXPECT_EQ(mapSetSiteEllipsoidParameters(doc_, 0, &krass), 1);
  // The record still holds the ellipsoid read earlier, 6378137, so reading 6378245 shows that the
  // new one was stored.
  ASSERT_EQ(mapGetSiteEllipsoidParameters(doc_, 0, &ellipsoid), 1);
  EXPECT_EQ(ellipsoid.SemiMajorAxis, 6378245.0);
  EXPECT_EQ(mapSetSiteDatum(doc_, 0, nullptr), 0);
  EXPECT_EQ(mapSetSiteEllipsoidParameters(0, 0, &krass), 0);

  // A plane map has no geodetic support: the caller's record is untouched.
  HMAP plane = PlaneDocument();
  ASSERT_NE(plane, 0) << mapGetAccessError();
  DATUMPARAM untouched{};
  // A non-zero pattern makes any write visible, even one that only clears the record.
  std::memset(&untouched, 0x5A, sizeof untouched);
  const DATUMPARAM copy = untouched;
  EXPECT_EQ(mapGetSiteDatum(plane, 0, &untouched), 0);
  EXPECT_EQ(std::memcmp(&untouched, &copy, sizeof copy), 0);
  // Arbitrary values that no real ellipsoid has; the axis must still be 1 after the refused read.
  ELLIPSOIDPARAM e{1, 2};
  EXPECT_EQ(mapGetSiteEllipsoidParameters(plane, 0, &e), 0);
  EXPECT_EQ(e.SemiMajorAxis, 1);
  EXPECT_EQ(mapSetSiteDatum(plane, 0, &shift), 0);
  mapCloseData(plane);
}

TEST_F(SiteProperties, DocumentProjectionSetReadAndCleared) {
  EXPECT_EQ(mapIsDocProjection(doc_), 0);
  MAPREGISTEREX reg{};
  ASSERT_NE(mapGetMapInfoPro(doc_, 1, &reg, nullptr, nullptr), 0);
  // Moves the axis to 45 degrees, away from the main map's 39, so the value read back can only
  // come from the projection set here.
  reg.AxisMeridian = 45 * 3.14159265358979323846 / 180;
  ASSERT_EQ(mapSetDocProjection(doc_, &reg, nullptr, nullptr), 1);
  EXPECT_EQ(mapIsDocProjection(doc_), 1);
  MAPREGISTEREX got{};
  // Starts at -1 so that the 0 expected below must have been written by the call.
  int32_t kind = -1;
  LOCALTRANSFORM local{};
  EXPECT_EQ(mapGetDocProjectionPro(doc_, &got, nullptr, nullptr, &kind, &local), 1);
  EXPECT_EQ(got.MapType, reg.MapType);
  EXPECT_DOUBLE_EQ(got.AxisMeridian, reg.AxisMeridian);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(mapGetDocProjection(doc_, &got, nullptr, nullptr), 1);
  // Clearing brings back the initial state, which the second round with a local transform relies
  // on.
  EXPECT_EQ(mapClearDocProjection(doc_), 1);
  EXPECT_EQ(mapIsDocProjection(doc_), 0);

  LOCALTRANSFORM shift{};
  shift.Value[1] = 1;     // scale
  shift.Value[2] = 100;   // X offset
  EXPECT_EQ(mapSetDocProjectionPro(doc_, &reg, nullptr, nullptr, 1, &shift), 1);
  // Outputs that are not wanted may be null; the kind and the transform are still filled in.
  EXPECT_EQ(mapGetDocProjectionPro(doc_, nullptr, nullptr, nullptr, &kind, &local), 1);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(local.Value[2], 100);
  EXPECT_EQ(mapClearDocProjection(doc_), 1);
  EXPECT_EQ(mapIsDocProjection(doc_), 0);

  // Each lambda has its own type, so the unary plus turns them into plain function pointers of one
  // type, which the braced list needs. All four calls must answer 0 without a document.
  for (auto call : {+[] { return mapIsDocProjection(0); }, +[] { return mapClearDocProjection(0); },
                    +[] { return mapGetDocProjection(0, nullptr, nullptr, nullptr); },
                    +[] { return mapSetDocProjection(0, nullptr, nullptr, nullptr); }})
    EXPECT_EQ(call(), 0);
}

}  // namespace
}  // namespace kst::test
