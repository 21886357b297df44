// Documents without a main map over layer matrices, point matrices and web
// layers: the coordinate system, region, height range and picture they
// give; and the region widened by matrix frames and web layers beyond the
// main map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "document/doc_fixture.h"
#include "document/kst_doclist.h"
#include "document/web_fixture.h"
#include "geodesy/kst_epsg.h"
#include "kstmap.h"
#include "matrix/kst_mtd.h"
#include "matrix/kst_mtl.h"
#include "matrix/kst_mtlchain.h"
#include "render/kst_paint_control.h"
#include "server/web/kst_wmschain.h"

namespace kst::test {
namespace {

constexpr int kColumns = 192, kRows = 128;  // one-metre elements
constexpr int kScale = 10000;                // the region is enlarged by 100 m

// UTM zone 37 on WGS 84, as the test maps have it.
MTRPROJECTIONDATA Utm37() {
  MTRPROJECTIONDATA p{};
  p.Length = 128;
  p.MapType = 11;
  p.ProjectionType = 17;
  p.AxisMeridian = kAxis39;
  p.EllipsoideKind = 9;
  p.HeightSystem = 27;
  p.CoordinateSystem = 2;
  p.FalseEasting = 500000;
  p.ScaleFactor = 0.9996;
  return p;
}

class MatrixRegion : public DocumentTest {
 protected:
  void TearDown() override {
    for (HMAP h : handles_) mapCloseData(h);
    DocumentTest::TearDown();
  }
  BUILDMTL Build(double x, double y) {
    BUILDMTL b{};
    b.Length = 160;
    b.X1 = x;
    b.Y1 = y;
    b.X2 = x + kRows;
    b.Y2 = y + kColumns;
    b.ElementInPlane = 1;
    b.LayerCount = 1;
    b.HeightSizeBytes = 4;
    b.LayerSizeBytes = 4;
    b.Scale = kScale;
    b.BlockSide = 64;
    return b;
  }
  // A layer matrix with its south-west corner at (x, y): each element a
  // height of 100 + column metres and one layer; the header's extremes
  // 100 and 291.
  std::string LayerMatrix(const std::string& name, double x, double y) {
    const std::string path = dir_.file(name);
    BUILDMTL b = Build(x, y);
    const MTRPROJECTIONDATA projection = Utm37();
    TMtl m;
    EXPECT_EQ(m.Create(U(path).c_str(), &b, &projection), 1);
    for (int br = 0; br < m.BlockStringCount(); ++br)
      for (int bc = 0; bc < m.BlockColumnCount(); ++bc) {
        const int w = m.CurrentBlockWidth(bc), h = m.CurrentBlockHeight(br);
        std::vector<char> block(size_t(w) * h * 8, 0);
        for (int r = 0; r < h; ++r)
          for (int c = 0; c < w; ++c) {
            const int32_t height = 100 + bc * 64 + c;
            std::memcpy(block.data() + (size_t(r) * w + c) * 8, &height, 4);
          }
        EXPECT_GT(m.TRmf::WriteBlock(br, bc, block.data(), int(block.size())), 0);
      }
    m.Minimum(100);
    m.Maximum(291);
    m.Close();
    return path;
  }
  // A point matrix of the same frame, its heights' upper bound 250 m.
  std::string PointMatrix(const std::string& name, double x, double y) {
    const std::string path = dir_.file(name);
    BUILDMTL b = Build(x, y);
    b.BlockSide = 16;
    const MTRPROJECTIONDATA projection = Utm37();
    TMtd m;
    EXPECT_EQ(m.Create(U(path).c_str(), &b, 16, &projection), 1);
    m.Maximum(250000);  // millimetres, as a point matrix keeps its range
    m.Close();
    return path;
  }
  HMAP Open(const std::string& path) {
    const HMAP h = mapOpenDataUn(U(path).c_str(), 0);
    if (h) handles_.push_back(h);
    return h;
  }
  // The document painted over X x1..x1+rows, Y y1..y1+columns at one
  // pixel per metre, the top row first.
  std::vector<uint32_t> Paint(HMAP doc, double x1, double y1, int rows, int columns) {
    std::vector<uint32_t> picture(size_t(columns) * rows, 0xFF00FF);
    XIMAGEDESC image{reinterpret_cast<char*>(picture.data()), columns, rows, 32, 4, columns * 4, 0};
    DFRAME frame{x1, y1, x1 + rows, y1 + columns};
    const HPAINT handle = mapCreatePaintControl(doc);
    EXPECT_EQ(mapPaintByFrameToXImagePro(doc, &image, 0, &frame, columns, rows, 0, 0, handle), 1);
    mapFreePaintControl(handle);
    return picture;
  }
  static void ExpectFrame(const DFRAME& f, double x1, double y1, double x2, double y2) {
    EXPECT_NEAR(f.X1, x1, 1e-6);
    EXPECT_NEAR(f.Y1, y1, 1e-6);
    EXPECT_NEAR(f.X2, x2, 1e-6);
    EXPECT_NEAR(f.Y2, y2, 1e-6);
  }
  std::vector<HMAP> handles_;
};

TEST_F(MatrixRegion, ALayerOrPointMatrixAloneGivesSystemRegionAndHeights) {
  struct Case {
    const char* name;
    bool point;
  };
  for (const Case& c : {Case{"alone.mtl", false}, Case{"alone.mtd", true}}) {
    SCOPED_TRACE(c.name);
    const std::string path =
        c.point ? PointMatrix(c.name, 5000, 7000) : LayerMatrix(c.name, 5000, 7000);
    const HMAP handle = Open(path);
    ASSERT_NE(handle, 0);
    TKestrum* doc = Doc(handle);
    EXPECT_FALSE(doc->mainMap.IsOpen());
    // The matrix's system is the display projection and the main map's.
    TTranslate& view = *doc->GetPaintControl().GetTranslate();
    EXPECT_EQ(view.GetMapType(), 11);
    EXPECT_NEAR(view.GetAxisMeridian(), kAxis39, 1e-12);
    EXPECT_EQ(doc->mainMap.Map().MapType(), 11);
    EXPECT_NEAR(doc->mainMap.Map().AxisMeridian(), kAxis39, 1e-12);
    // The region is the matrix's frame at its scale, enlarged by 1 %.
    EXPECT_EQ(doc->GetPaintControl().GetMapScale(), kScale);
    ExpectFrame(*doc->GetPaintControl().GetRegion(), 4900, 6900, 5000 + kRows + 100, 7000 + kColumns + 100);
    MTLCHAIN* item = c.point ? doc->GetMtdChain(1) : doc->GetMtlChain(1);
    ASSERT_NE(item, nullptr);
    ExpectFrame(item->FrameMeters, 5000, 7000, 5000 + kRows, 7000 + kColumns);
    ExpectFrame(item->FrameElements, 5000, 7000, 5000 + kRows, 7000 + kColumns);
    EXPECT_DOUBLE_EQ(item->ScaleRatio, kScale);
    // The height range is the matrix's, read back independently.
    TMtd points;
    TMtl layers;
    TMtl& m = c.point ? static_cast<TMtl&>(points) : layers;
    ASSERT_EQ(c.point ? points.Open(U(path).c_str(), 0) : layers.Open(U(path).c_str(), 0), 1);
    double low = 0, high = 0;
    ASSERT_EQ(mapGetMtrHeightRange(handle, &low, &high), 1);
    EXPECT_DOUBLE_EQ(low, m.MinHeightMeter());
    EXPECT_DOUBLE_EQ(high, m.MaxHeightMeter());
    if (!c.point) {
      EXPECT_DOUBLE_EQ(low, 100);
      EXPECT_DOUBLE_EQ(high, 291);
    } else {
      EXPECT_NEAR(high, 250, 1e-9);
    }
  }
}

TEST_F(MatrixRegion, ALayerMatrixAlonePaintsWhereItLies) {
  const HMAP doc = Open(LayerMatrix("painted.mtl", 5000, 7000));
  ASSERT_NE(doc, 0);
  // 32 metres of picture on every side of the matrix.
  constexpr int kMargin = 32, kH = kRows + 2 * kMargin, kW = kColumns + 2 * kMargin;
  const std::vector<uint32_t> picture = Paint(doc, 5000 - kMargin, 7000 - kMargin, kH, kW);
  const uint32_t background = picture[0];
  int inside = 0, painted = 0, outside = 0, plain = 0;
  for (int r = 0; r < kH; ++r)
    for (int c = 0; c < kW; ++c) {
      const uint32_t p = picture[size_t(r) * kW + c] & 0xFFFFFF;
      const bool in = r >= kMargin + 1 && r < kMargin + kRows - 1 && c >= kMargin + 1 && c < kMargin + kColumns - 1;
      const bool out = r < kMargin - 1 || r > kMargin + kRows || c < kMargin - 1 || c > kMargin + kColumns;
      if (in) ++inside, painted += p != (background & 0xFFFFFF);
      if (out) ++outside, plain += p == (background & 0xFFFFFF);
    }
  EXPECT_EQ(painted, inside);
  EXPECT_EQ(plain, outside);
  // The heights rise eastwards through the palette: the west and east
  // columns differ.
  EXPECT_NE(picture[size_t(kMargin + 10) * kW + kMargin + 2], picture[size_t(kMargin + 10) * kW + kMargin + kColumns - 3]);
}

TEST_F(MatrixRegion, MatrixFramesWidenTheRegionBeyondTheMainMap) {
  // The map spans X 5000000..5010000, Y 400000..410000 at 1:50000 (the
  // region is enlarged by 500 m); the matrices lie north-east of it.
  struct Case {
    const char* name;
    bool point;
  };
  for (const Case& c : {Case{"beyond.mtl", false}, Case{"beyond.mtd", true}}) {
    SCOPED_TRACE(c.name);
    const HMAP handle = Open(Map(std::string("map-") + c.name + ".map", 50000));
    ASSERT_NE(handle, 0);
    TKestrum* doc = Doc(handle);
    const std::string path = c.point ? PointMatrix(c.name, 5020000, 415000) : LayerMatrix(c.name, 5020000, 415000);
    ASSERT_EQ(c.point ? doc->OpenMtd(U(path).c_str(), 0) : doc->OpenMtl(U(path).c_str(), 0), 1);
    EXPECT_EQ(doc->GetPaintControl().GetMapScale(), 50000);
    ExpectFrame(*doc->GetPaintControl().GetRegion(), 5000000 - 500, 400000 - 500, 5020000 + kRows + 500,
                415000 + kColumns + 500);
    // The frame in elements follows the matrix's own frame.
    MTLCHAIN* item = c.point ? doc->GetMtdChain(1) : doc->GetMtlChain(1);
    ASSERT_NE(item, nullptr);
    ExpectFrame(item->FrameElements, 5020000, 415000, 5020000 + kRows, 415000 + kColumns);
    EXPECT_DOUBLE_EQ(item->ScaleRatio, 50000);
    // Closing the matrix gives the map's region back.
    if (c.point)
      doc->CloseMtd(1);
    else
      doc->CloseMtl(1);
    ExpectFrame(*doc->GetPaintControl().GetRegion(), 5000000 - 500, 400000 - 500, 5010000 + 500, 410000 + 500);
  }
}

TEST_F(MatrixRegion, AUserRangeIsKeptOverLayerMatrices) {
  const HMAP handle = Open(LayerMatrix("kept.mtl", 5000, 7000));
  ASSERT_NE(handle, 0);
  ASSERT_EQ(mapSetMtrHeightRange(handle, 150, 170), 1);
  ASSERT_EQ(Doc(handle)->OpenMtl(U(LayerMatrix("second.mtl", 6000, 7000)).c_str(), 0), 2);
  double low = 0, high = 0;
  ASSERT_EQ(mapGetMtrHeightRange(handle, &low, &high), 1);
  EXPECT_DOUBLE_EQ(low, 150);
  EXPECT_DOUBLE_EQ(high, 170);
  // Two matrices widen the region by both frames.
  ExpectFrame(*Doc(handle)->GetPaintControl().GetRegion(), 4900, 6900, 6000 + kRows + 100, 7000 + kColumns + 100);
}

class WebLayerRegion : public WebClientTest {};

TEST_F(WebLayerRegion, AWebLayerAloneGivesTheSystemAndACylindricalBand) {
  UseClients("full");
  ASSERT_NE(WmsLibrary().InitLibrary(), 0);
  // A layer in Gauss-Kruger zone 7 (a transverse cylinder on the meridian
  // 39 degrees) over latitudes 0.80..0.81 and
  // longitudes 38.5..39.5 degrees (radians).
  MAPREGISTEREX reg{};
  DATUMPARAM datum{};
  ELLIPSOIDPARAM ellipsoid{};
  ASSERT_NE(GetParametersForEPSG(28407, &reg, &datum, &ellipsoid), 0);
  ASSERT_EQ(reg.MaterialProjection, 1);
  ASSERT_NEAR(reg.AxisMeridian, kAxis39, 1e-12);
  // The plane Y of the equator on the axis meridian.
  TTranslate zone;
  ASSERT_NE(zone.SetProjection(&reg, &datum, &ellipsoid), 0);
  double y0 = 0, axis = kAxis39;
  zone.BL2XY(y0, axis);
  const double y = axis;
  const double degree = 3.14159265358979323846 / 180.0;
  Fake<void (*)(int, double, double, double, double, int)>("fakeSetLayer")(28407, 0.80, 38.5 * degree, 0.81,
                                                                           39.5 * degree, 0);
  TKestrum doc;
  ASSERT_EQ(doc.OpenWMS(u"WMS#zone"), 1);
  EXPECT_FALSE(doc.mainMap.IsOpen());
  // The main map takes the layer's system.
  EXPECT_EQ(doc.mainMap.Map().MapType(), reg.MapType);
  EXPECT_EQ(doc.mainMap.Map().MaterialProjection(), 1);
  EXPECT_NEAR(doc.mainMap.Map().AxisMeridian(), kAxis39, 1e-12);
  TPaintControl& view = doc.GetPaintControl();
  EXPECT_EQ(view.GetTranslate()->GetProjection(), 1);
  EXPECT_EQ(view.GetMapScale(), 500000);
  // The layer's plane frame, widened by the band 1500 km either side of
  // the equator on the axis meridian and 100 km past the frame in X, then
  // enlarged by 5 km.
  DFRAME plane{};
  ASSERT_EQ(doc.GetWMSPlaneFrame(doc.GetWMSChain(1), plane, view), 1);
  ASSERT_LT(plane.X1, plane.X2);
  const DFRAME& r = *view.GetRegion();
  EXPECT_NEAR(r.X1, plane.X1 - 100000 - 5000, 1e-3);
  EXPECT_NEAR(r.X2, plane.X2 + 100000 + 5000, 1e-3);
  EXPECT_NEAR(r.Y1, y - 1500000 - 5000, 1e-3);
  EXPECT_NEAR(r.Y2, y + 1500000 + 5000, 1e-3);
}

TEST_F(WebLayerRegion, AGeodeticWebLayerWidensByItsFrame) {
  UseClients("full");
  ASSERT_NE(WmsLibrary().InitLibrary(), 0);
  Fake<void (*)(int, double, double, double, double, int)>("fakeSetLayer")(4326, 0.5, 0.6, 0.52, 0.63, 0);
  TKestrum doc;
  ASSERT_EQ(doc.OpenWMS(u"WMS#geo"), 1);
  EXPECT_EQ(doc.mainMap.Map().MapType(), 16);
  TPaintControl& view = doc.GetPaintControl();
  DFRAME plane{};
  ASSERT_EQ(doc.GetWMSPlaneFrame(doc.GetWMSChain(1), plane, view), 1);
  const DFRAME& r = *view.GetRegion();
  EXPECT_NEAR(r.X1, plane.X1 - 5000, 1e-6);
  EXPECT_NEAR(r.Y1, plane.Y1 - 5000, 1e-6);
  EXPECT_NEAR(r.X2, plane.X2 + 5000, 1e-6);
  EXPECT_NEAR(r.Y2, plane.Y2 + 5000, 1e-6);
}

}  // namespace
}  // namespace kst::test
