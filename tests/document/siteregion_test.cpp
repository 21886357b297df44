// User maps as the coordinate-system and region source of a document
// without a main map, user maps widening a main map's region, and frames of
// user maps, rasters and height matrices in another system than the
// document's, converted before they widen it (judged by PROJ's cs2cs).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/cs2cs.h"
#include "common/oracle.h"
#include "document/doc_fixture.h"
#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "document/kst_site.h"
#include "document/rst_fixture.h"
#include "kstmap.h"
#include "matrix/kst_mtr.h"
#include "raster/kst_rmflist.h"
#include "raster/kst_rst.h"
#include "raster/kst_ttif.h"
#include "raster/tif_writer.h"
#include "render/kst_paint_control.h"

namespace kst::test {
namespace {

constexpr int kReadOnly = int(0x80000000u);  // no question of the system
// The two transverse Mercator implementations agree within a centimetre
// 300 km off the axis meridian.
constexpr double kGround = 0.01;

std::string Utm(int zone) { return "+proj=utm +zone=" + std::to_string(zone) + " +datum=WGS84 +units=m +no_defs"; }

// The box of a frame's corners and edge midpoints carried from one UTM zone
// into another by cs2cs (plane X north, Y east).
// With corners only, the box of the four corners.
bool ConvertedBox(const DFRAME& f, int from, int to, DFRAME& box, bool cornersOnly = false) {
  const double mx = (f.X1 + f.X2) / 2, my = (f.Y1 + f.Y2) / 2;
  const double points[8][2] = {{f.X1, f.Y1}, {f.X2, f.Y1}, {f.X2, f.Y2}, {f.X1, f.Y2},
                               {mx, f.Y1},   {f.X2, my},   {mx, f.Y2},   {f.X1, my}};
  for (int i = 0; i < (cornersOnly ? 4 : 8); ++i) {
    double east = 0, north = 0;
    if (!Cs2csPoint(Utm(from), Utm(to), points[i][1], points[i][0], &east, &north)) return false;
    if (i == 0) box = DFRAME{north, east, north, east};
    box = DFRAME{std::min(box.X1, north), std::min(box.Y1, east), std::max(box.X2, north), std::max(box.Y2, east)};
  }
  return true;
}

DFRAME Union(const DFRAME& a, const DFRAME& b) {
  return DFRAME{std::min(a.X1, b.X1), std::min(a.Y1, b.Y1), std::max(a.X2, b.X2), std::max(a.Y2, b.Y2)};
}

void ExpectFrame(const DFRAME& f, const DFRAME& want, double margin, double tolerance) {
  EXPECT_NEAR(f.X1, want.X1 - margin, tolerance);
  EXPECT_NEAR(f.Y1, want.Y1 - margin, tolerance);
  EXPECT_NEAR(f.X2, want.X2 + margin, tolerance);
  EXPECT_NEAR(f.Y2, want.Y2 + margin, tolerance);
}

// The main map of Map(): UTM zone 37, X 5000000..5010000, Y 400000..410000.
constexpr DFRAME kMainFrame{5000000, 400000, 5010000, 410000};

class SiteRegion : public DocumentTest {
 protected:
  void TearDown() override {
    for (HMAP h : handles_) mapCloseData(h);
    DocumentTest::TearDown();
  }
  // A one-sheet UTM map on WGS 84 (axis meridian in degrees) of that frame
  // and scale; an all-zero frame makes an empty map.
  std::u16string UserMap(const std::string& name, double axisDegrees, const DFRAME& f, int scale) {
    PassportLayout l;
    l.mapName = l.wideMapName = "User";
    l.rscName = l.wideRscName = "map.rsc";
    l.scale = scale;
    l.mapType = 11;
    l.ellipsoid = 9;
    l.heightSystem = 27;
    l.projection = 17;
    l.coordinateSystem = 2;
    l.frameKind = 2;
    l.scaleFactor = 0.9996;
    l.dataProjection = 1;
    PassportSheetLayout sheet;
    sheet.nomenclature = sheet.wideNomenclature = "N-38-U";
    sheet.name = sheet.wideName = "User";
    sheet.registerFile = sheet.wideFile = "user";
    const double frame[4] = {f.X1, f.Y1, f.X2, f.Y2};
    for (int k = 0; k < 4; ++k) sheet.frame[k] = frame[k];
    l.sheets = {sheet};
    std::vector<unsigned char> b = BuildPassport(l);
    for (int k = 0; k < 4; ++k) PutDouble(b, kPassportFrame + 8 * k, frame[k]);
    PutDouble(b, kPassportAxis, axisDegrees * kDegree);
    PutDouble(b, kPassportEasting, 500000.0);
    return U(MapOf(name, b));
  }
  // A document over the main map at 1:50000 (its region enlarged by 500 m).
  TKestrum* MainDocument() {
    const HMAP h = mapOpenDataUn(U(Map("main.map", 50000)).c_str(), 0);
    if (!h) return nullptr;
    handles_.push_back(h);
    return Doc(h);
  }
  std::vector<HMAP> handles_;
};

TEST_F(SiteRegion, AUserMapAloneGivesSystemRegionAndScale) {
  // UTM zone 38 (axis 45 degrees) at 1:25000: the region is enlarged by
  // 250 m.
  const DFRAME frame{5000000, 300000, 5020000, 330000};
  TKestrum doc;
  SITCHAIN* site = doc.OpenSite(UserMap("alone.sit", 45, frame, 25000).c_str(), 0, nullptr, 1, nullptr, 0, 0);
  ASSERT_NE(site, nullptr);
  EXPECT_FALSE(doc.mainMap.IsOpen());
  TPaintControl& view = doc.GetPaintControl();
  EXPECT_EQ(view.GetTranslate()->GetMapType(), 11);
  EXPECT_NEAR(view.GetTranslate()->GetAxisMeridian(), 45 * kDegree, 1e-12);
  EXPECT_EQ(view.IsGeoSupported(), 1);
  // The closed main map holds the same system, and the user map needs no
  // conversion into the view.
  EXPECT_EQ(doc.mainMap.Map().MapType(), 11);
  EXPECT_NEAR(doc.mainMap.Map().AxisMeridian(), 45 * kDegree, 1e-12);
  EXPECT_EQ(site->map.Map().NeedTranslate(*view.GetTranslate()), 0);
  EXPECT_EQ(view.GetMapScale(), 25000);
  ExpectFrame(*view.GetRegion(), frame, 250, 1e-6);

  // Without the user map the document has no data: the region of scale
  // 2000 around the origin.
  EXPECT_EQ(doc.CloseSite(1), 0);
  EXPECT_EQ(view.GetMapScale(), 2000);
  ExpectFrame(*view.GetRegion(), DFRAME{0, 0, 0, 0}, 20, 1e-9);
}

TEST_F(SiteRegion, UserMapsBeyondTheMainMapWidenItsRegion) {
  TKestrum* doc = MainDocument();
  ASSERT_NE(doc, nullptr);
  const HMAP handle = handles_.back();
  TPaintControl& view = doc->GetPaintControl();
  ExpectFrame(*view.GetRegion(), kMainFrame, 500, 1e-6);
  // A user map of the same system north-east of the map widens the region
  // by its frame; an empty one (all-zero frame) widens nothing.
  const DFRAME beyond{5020000, 415000, 5030000, 420000};
  SITCHAIN* site = doc->OpenSite(UserMap("beyond.sit", 39, beyond, 100000).c_str(), 0, nullptr, 0, nullptr, 0, 0);
  ASSERT_NE(site, nullptr);
  SITCHAIN* empty =
      doc->OpenSite(UserMap("empty.sit", 39, DFRAME{0, 0, 0, 0}, 100000).c_str(), 0, nullptr, 0, nullptr, 0, 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(view.GetMapScale(), 50000);
  ExpectFrame(*view.GetRegion(), Union(kMainFrame, beyond), 500, 1e-6);
  // Closing the user map gives the map's region back.
  EXPECT_EQ(mapCloseSiteForMap(handle, reinterpret_cast<HSITE>(site)), 1);
  ExpectFrame(*view.GetRegion(), kMainFrame, 500, 1e-6);
  EXPECT_EQ(mapCloseSiteForMap(handle, 0), 1);
  ExpectFrame(*view.GetRegion(), kMainFrame, 500, 1e-6);
}

TEST_F(SiteRegion, AUserMapInAnotherSystemWidensByItsConvertedFrame) {
  KST_NEED(HaveCs2cs(), "proj-bin (cs2cs)");
  TKestrum* doc = MainDocument();
  ASSERT_NE(doc, nullptr);
  // UTM zone 38 east of the map: shown reprojected on the fly in zone 37.
  const DFRAME own{5000000, 200000, 5020000, 230000};
  SITCHAIN* site = doc->OpenSite(UserMap("east.sit", 45, own, 100000).c_str(), 0, nullptr, 0, nullptr, 0, 0);
  ASSERT_NE(site, nullptr);
  EXPECT_EQ(site->map.Map().IsNeedTranslate(), 1);
  DFRAME converted{};
  ASSERT_TRUE(ConvertedBox(own, 38, 37, converted));
  ASSERT_GT(converted.Y1, kMainFrame.Y2);  // it lies beyond the map
  TPaintControl& view = doc->GetPaintControl();
  EXPECT_EQ(view.GetMapScale(), 50000);
  ExpectFrame(*view.GetRegion(), Union(kMainFrame, converted), 500, kGround);
}

TEST_F(SiteRegion, AUserMapInAnotherSystemAsRegionSourceIsConverted) {
  KST_NEED(HaveCs2cs(), "proj-bin (cs2cs)");
  // A document of one user map in zone 38, whose view the host then fixes
  // in zone 37: the user map stays the region source, its frame in the
  // view's plane.
  TKestrum doc;
  const DFRAME own{5000000, 200000, 5020000, 230000};
  ASSERT_NE(doc.OpenSite(UserMap("source.sit", 45, own, 20000).c_str(), 0, nullptr, 1, nullptr, 0, 0), nullptr);
  TPaintControl& view = doc.GetPaintControl();
  MAPREGISTEREX reg = UtmRegister(39);
  ASSERT_NE(view.SetDocProjection(&reg, nullptr, nullptr, 0, nullptr), 0);
  doc.SetRegion();
  EXPECT_NEAR(view.GetTranslate()->GetAxisMeridian(), 39 * kDegree, 1e-12);
  DFRAME converted{};
  ASSERT_TRUE(ConvertedBox(own, 38, 37, converted));
  EXPECT_EQ(view.GetMapScale(), 20000);
  ExpectFrame(*view.GetRegion(), converted, 200, kGround);
}

TEST_F(SiteRegion, ARasterAndAHeightMatrixInAnotherSystemWidenByTheirConvertedFrames) {
  KST_NEED(HaveCs2cs(), "proj-bin (cs2cs)");
  // 64 columns by 48 rows of 30 m from the south-west corner, in zone 38.
  static const MAPREGISTEREX zone38 = UtmRegister(45);
  RasterLayout layout;
  layout.origin = DOUBLEPOINT{5000000, 200000};
  layout.reg = &zone38;
  const std::string raster = dir_.file("east.rsw");
  ASSERT_TRUE(WriteRaster(raster, layout));
  const DFRAME rasterOwn{5000000, 200000, 5000000 + 48 * 30.0, 200000 + 64 * 30.0};
  // 40 by 40 elements of 25 m further north.
  const std::string matrix = dir_.file("east.mtw");
  {
    BUILDMTW b{};
    b.RecordLength = sizeof(BUILDMTW);
    b.SkipSpaceCheck = 1;
    b.LocationX = 5030000;
    b.LocationY = 210000;
    b.WidthMeters = b.HeightMeters = 1000;
    b.MeterInElement = 25;
    b.ElementBytes = 4;
    b.Scale = 10000;
    MTRPROJECTIONDATA p{};
    p.Length = 128;
    p.MapType = 11;
    p.ProjectionType = 17;
    p.AxisMeridian = 45 * kDegree;
    p.EllipsoideKind = 9;
    p.HeightSystem = 27;
    p.CoordinateSystem = 2;
    p.FalseEasting = 500000;
    p.ScaleFactor = 0.9996;
    TMtr m;
    ASSERT_NE(m.Create(U(matrix).c_str(), &b, &p), 0);
    m.Close();
  }
  const DFRAME matrixOwn{5030000, 210000, 5031000, 211000};

  TKestrum* doc = MainDocument();
  ASSERT_NE(doc, nullptr);
  int number = 0;
  RMFCHAIN* image = doc->OpenRst(U(raster).c_str(), kReadOnly, -1, number);
  ASSERT_NE(image, nullptr);
  ASSERT_NE(doc->OpenMtr(U(matrix).c_str(), kReadOnly, -1), 0);
  RMFCHAIN* heights = cntGetRmfChain(&doc->mtrChain, 1);
  ASSERT_NE(heights, nullptr);
  // Both files keep their own system and frame.
  EXPECT_NEAR(image->GetRmf()->AxisMeridian(), 45 * kDegree, 1e-12);
  EXPECT_NEAR(heights->FrameMeters.X1, matrixOwn.X1, 1e-6);
  EXPECT_NEAR(heights->FrameMeters.Y1, matrixOwn.Y1, 1e-6);

  DFRAME rasterBox{}, matrixBox{};
  ASSERT_TRUE(ConvertedBox(rasterOwn, 38, 37, rasterBox));
  ASSERT_TRUE(ConvertedBox(matrixOwn, 38, 37, matrixBox));
  // Each shown frame is its converted frame, and its frame in elements
  // starts at the converted lower corner.
  ExpectFrame(image->FrameDocMeters, rasterBox, 0, kGround);
  ExpectFrame(heights->FrameDocMeters, matrixBox, 0, kGround);
  EXPECT_NEAR(image->FrameElements.X1, rasterBox.X1 / 30, kGround / 30);
  EXPECT_NEAR(image->FrameElements.Y1, rasterBox.Y1 / 30, kGround / 30);
  EXPECT_NEAR(heights->FrameElements.X1, matrixBox.X1 / 25, kGround / 25);
  EXPECT_NEAR(heights->FrameElements.Y1, matrixBox.Y1 / 25, kGround / 25);
  ExpectFrame(*doc->GetPaintControl().GetRegion(), Union(Union(kMainFrame, rasterBox), matrixBox), 500, kGround);
}

TEST_F(SiteRegion, ATiffBackedRasterInAnotherSystemWidensByItsPaintFrame) {
  KST_NEED(HaveCs2cs(), "proj-bin (cs2cs)");
  // A TIFF of 256 by 192 elements of 2 m in zone 38 behind its container,
  // from the south-west corner (5000000, 200000).
  constexpr int kW = 256, kH = 192;
  constexpr double kElement = 2;
  const DOUBLEPOINT origin{5000000, 200000};
  const std::string stem = dir_.file("backed");
  TifImage image(kW, kH, 1, 8);
  for (int i = 0; i < 256; ++i) image.palette.push_back({uint8_t(i), uint8_t(i), uint8_t(i)});
  ASSERT_TRUE(image.Write(stem + ".tif"));
  {
    TTif tif;
    ASSERT_EQ(tif.Open(U(stem + ".tif").c_str()), 1);
    const AFFINCOEF coef{origin.X + kH * kElement, 0, -kElement, origin.Y, kElement, 0};
    ASSERT_EQ(tif.SetAffinCoef(1, &coef), 1);
    MAPREGISTEREX reg = UtmRegister(45);
    ASSERT_EQ(tif.SetProjection(&reg, nullptr, nullptr), 1);
  }
  std::vector<COLORREF> palette(256);
  TRst container;
  ASSERT_EQ(container.Create(U(stem + ".rsw").c_str(), kW, kH, 8, palette.data(), kElement * 1000, 1000, kElement,
                             kElement, &origin),
            1);
  container.IsTiffAccess(1);
  std::strcpy(container.Addition()->SourceExtension, ".tif");
  container.IsAddition(1);
  container.Close();

  TKestrum* doc = MainDocument();
  ASSERT_NE(doc, nullptr);
  int number = 0;
  RMFCHAIN* item = doc->OpenRst(U(stem + ".rsw").c_str(), 0, -1, number);
  ASSERT_NE(item, nullptr);
  ASSERT_NE(item->GetRmf()->GetTif(), nullptr);
  // The TIFF paints itself reprojected: its shown frame is the box of its
  // corners in zone 37.
  DFRAME box{};
  ASSERT_TRUE(ConvertedBox(DFRAME{origin.X, origin.Y, origin.X + kH * kElement, origin.Y + kW * kElement}, 38, 37,
                           box, true));
  ExpectFrame(item->FrameDocMeters, box, 0, kGround);
  EXPECT_NEAR(item->FrameElements.X1, box.X1 / kElement, kGround / kElement);
  EXPECT_NEAR(item->FrameElements.Y2, box.Y2 / kElement, kGround / kElement);
  ExpectFrame(*doc->GetPaintControl().GetRegion(), Union(kMainFrame, box), 500, kGround);
}

}  // namespace
}  // namespace kst::test
