// The document's own point conversions on a map made by the test writer
// (UTM zone 37 on WGS 84): a round trip through every coordinate kind with
// the geodetic step judged by PROJ's cs2cs, single values and integer
// picture points, the view region in each kind, the SK-42 / PZ-90 / WGS 84
// steps and the marker.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/cs2cs.h"
#include "common/oracle.h"
#include "document/doc_fixture.h"
#include "document/kst_doccoords.h"
#include "document/kst_doclist.h"
#include "kstmap.h"

namespace kst {
namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

using DocPoints = test::OpenedDocumentTest;

TEST_F(DocPoints, RoundTripThroughEveryKind) {
  KST_NEED(test::HaveCs2cs(), "proj-bin (cs2cs)");
  const std::string utm37 = "+proj=utm +zone=37 +datum=WGS84";
  const DOUBLEPOINT plane[] = {{5001000, 401000}, {5004500, 408250}, {5009900, 400100}};
  for (const DOUBLEPOINT& p : plane) {
    // Plane -> map units -> picture -> plane -> geodetic -> plane -> map.
    double x = p.X, y = p.Y;
    PlaneToMap(*doc_, &x, &y);
    DOUBLEPOINT map{x, y};
    MapToPicture(*doc_, x, y);
    DOUBLEPOINT picture{x, y};
    PictureToPlane(*doc_, x, y);
    EXPECT_NEAR(x, p.X, 1e-6);
    EXPECT_NEAR(y, p.Y, 1e-6);
    ASSERT_EQ(PlaneToGeo(*doc_, x, y), 1);
    double lon = 0, lat = 0;
    ASSERT_TRUE(test::Cs2cs(utm37, p.X, p.Y, &lat, &lon));
    EXPECT_NEAR(x / kDeg, lat, 1e-8);
    EXPECT_NEAR(y / kDeg, lon, 1e-8);
    // The batch form agrees with the single steps, geodetic to each kind.
    DOUBLEPOINT geo{x, y}, out[3];
    mapTransformPoints(handle_, &geo, 4, &out[0], 1, 1);
    mapTransformPoints(handle_, &geo, 4, &out[1], 2, 1);
    mapTransformPoints(handle_, &geo, 4, &out[2], 3, 1);
    // The inverse projection returns within a millimetre.
    EXPECT_NEAR(out[0].X, map.X, 1e-3);
    EXPECT_NEAR(out[0].Y, map.Y, 1e-3);
    EXPECT_NEAR(out[1].X, picture.X, 1e-2);
    EXPECT_NEAR(out[1].Y, picture.Y, 1e-2);
    EXPECT_NEAR(out[2].X, p.X, 1e-3);
    ASSERT_EQ(GeoToPlane(*doc_, x, y), 1);
    EXPECT_NEAR(x, p.X, 1e-3);
    EXPECT_NEAR(y, p.Y, 1e-3);
    EXPECT_NEAR(PictureToMapValue(*doc_, picture.X, picture.Y), map.Y, 1e-5);
    EXPECT_NEAR(picture.X, map.X, 1e-5);
  }
}

TEST_F(DocPoints, SingleValuesAndIntegerPoints) {
  // Only the values whose addresses are given are converted.
  double x = 5001000.5, y = 401000.25;
  EXPECT_DOUBLE_EQ(PlaneToMap(*doc_, &x, nullptr), Met2DisX(*doc_, 5001000.5));
  EXPECT_EQ(y, 401000.25);
  EXPECT_DOUBLE_EQ(kstPlaneToMap(doc_, nullptr, &y), Met2DisY(*doc_, 401000.25));
  EXPECT_EQ(kstPlaneToMap(doc_, nullptr, nullptr), 0.0);
  EXPECT_EQ(kstPlaneToMap(nullptr, &x, &y), 0.0);
  EXPECT_DOUBLE_EQ(Dis2MetX(*doc_, Met2DisX(*doc_, 123.5)), 123.5);
  EXPECT_DOUBLE_EQ(Dis2MetY(*doc_, Met2DisY(*doc_, -77.25)), -77.25);

  // A point whose picture coordinates have a fraction above one half:
  // rounded by the plane form, truncated by the map form.
  double px = 0, py = 0;
  PlaneToPicture(*doc_, px = 5004000, py = 404000);
  px = std::floor(px) + 0.75, py = std::floor(py) + 0.75;
  double bx = px, by = py;
  PictureToPlane(*doc_, bx, by);
  POINT rounded{}, truncated{};
  PlaneToPicture(*doc_, DOUBLEPOINT{bx, by}, rounded);
  EXPECT_EQ(rounded.x, static_cast<int32_t>(px) + 1);
  EXPECT_EQ(rounded.y, static_cast<int32_t>(py) + 1);
  DRAWPOINT draw{};
  PlaneToPicture(*doc_, DOUBLEPOINT{bx, by}, draw);
  EXPECT_EQ(draw.X, rounded.x);
  DOUBLEPOINT mapPoint{Met2DisX(*doc_, bx), Met2DisY(*doc_, by)};
  MapToPicture(*doc_, mapPoint, &truncated);
  EXPECT_NEAR(mapPoint.X, px, 1e-6);
  EXPECT_EQ(truncated.x, static_cast<int32_t>(px));
  EXPECT_EQ(truncated.y, static_cast<int32_t>(py));

  // Geodetic to picture; a point the projection cannot take writes nothing.
  double b = bx, l = by;
  ASSERT_EQ(PlaneToGeo(*doc_, b, l), 1);
  DOUBLEPOINT geo{b, l};
  POINT fromGeo{};
  ASSERT_EQ(kstGeoToPicture(doc_, &geo, &fromGeo), 1);
  EXPECT_NEAR(geo.X, px, 1e-4);
  EXPECT_EQ(fromGeo.x, truncated.x);
  DOUBLEPOINT bad{std::numeric_limits<double>::quiet_NaN(), 0.5};
  POINT untouched{7, 9};
  EXPECT_EQ(kstGeoToPicture(doc_, &bad, &untouched), 0);
  EXPECT_EQ(untouched.x, 7);
  EXPECT_TRUE(std::isnan(bad.X));
  EXPECT_EQ(kstGeoToPicture(doc_, nullptr, &untouched), 0);

  // Picture to map through the free function converts to map units.
  double cx = px, cy = py, dx = px, dy = py;
  kstPictureToMap(doc_, &cx, &cy);
  PictureToMap(*doc_, dx, dy);
  EXPECT_EQ(cx, dx);
  kstPictureToPlane(doc_, &dx, nullptr);  // a null value: nothing
  EXPECT_EQ(dx, cx);
}

TEST_F(DocPoints, RegionInEachKind) {
  const DFRAME region = *doc_->GetPaintControl().GetRegion();
  DFRAME frame{};
  ASSERT_EQ(GetMapLimit(*doc_, frame, 3), 1);
  EXPECT_EQ(frame.X1, region.X1);
  EXPECT_EQ(frame.Y2, region.Y2);
  ASSERT_EQ(GetMapLimit(*doc_, frame, 1), 1);
  EXPECT_DOUBLE_EQ(frame.X1, Met2DisX(*doc_, region.X1));
  EXPECT_DOUBLE_EQ(frame.Y2, Met2DisY(*doc_, region.Y2));
  ASSERT_EQ(GetMapLimit(*doc_, frame, 2), 1);
  EXPECT_EQ(frame.X1, 0);
  EXPECT_EQ(frame.Y1, 0);
  double w = 0, h = 0;
  mapGetPictureSizePro(handle_, &w, &h);
  EXPECT_DOUBLE_EQ(frame.X2, w);
  EXPECT_DOUBLE_EQ(frame.Y2, h);

  // Geodetic: the frame of the four corners and the south and north
  // midpoints, no more.
  ASSERT_EQ(GetMapLimit(*doc_, frame, 4), 1);
  const double ym = (region.Y1 + region.Y2) / 2;
  const DOUBLEPOINT six[6] = {{region.X1, region.Y1}, {region.X2, region.Y1}, {region.X2, region.Y2},
                              {region.X1, region.Y2}, {region.X1, ym},        {region.X2, ym}};
  double bmin = 1e9, bmax = -1e9, lmin = 1e9, lmax = -1e9;
  for (const DOUBLEPOINT& p : six) {
    double b = p.X, l = p.Y;
    ASSERT_EQ(PlaneToGeo(*doc_, b, l), 1);
    bmin = std::min(bmin, b), bmax = std::max(bmax, b), lmin = std::min(lmin, l), lmax = std::max(lmax, l);
  }
  EXPECT_EQ(frame.X1, bmin);
  EXPECT_EQ(frame.X2, bmax);
  EXPECT_EQ(frame.Y1, lmin);
  EXPECT_EQ(frame.Y2, lmax);
  EXPECT_EQ(GetMapLimit(*doc_, frame, 0), 0);
  EXPECT_EQ(GetMapLimit(*doc_, frame, 5), 0);

  TKestrum empty;  // no projection: no geodetic frame
  EXPECT_EQ(GetMapLimit(empty, frame, 4), 0);
  EXPECT_EQ(GetMapLimit(empty, frame, 3), 1);
}

TEST_F(DocPoints, DatumStepsReturnWhereTheyStarted) {
  const double b0 = 55.75 * kDeg, l0 = 37.62 * kDeg;
  double b = b0, l = l0, h = 150;
  ASSERT_EQ(Geo42ToGeoWgs84(b, l, &h), 1);
  EXPECT_GT(std::fabs(l - l0), 1e-6);  // SK-42 lies some 100 m off WGS 84 here
  ASSERT_EQ(GeoWgs84ToGeo42(*doc_, b, l, &h), 1);
  EXPECT_NEAR(b, b0, 1e-8);
  EXPECT_NEAR(l, l0, 1e-8);
  EXPECT_NEAR(h, 150, 0.05);

  b = b0, l = l0;
  ASSERT_EQ(Geo42ToGeoEp90(*doc_, b, l, nullptr), 1);
  double b2 = b, l2 = l, h2 = 0;
  ASSERT_EQ(GeoEp90ToGeo42(*doc_, b, l), 1);
  EXPECT_NEAR(b, b0, 1e-8);
  EXPECT_NEAR(l, l0, 1e-8);
  ASSERT_EQ(GeoEp90ToGeo42(b2, l2, h2), 1);  // the seven-parameter step alone
  EXPECT_NEAR(b2, b, 1e-9);
  EXPECT_NEAR(l2, l, 1e-9);
}

TEST_F(DocPoints, MarkerIsSetAndCleared) {
  static int calls = 0;
  calls = 0;
  doc_->SetMarkerPositionCallAndParm([](void*) -> int32_t { return ++calls; }, nullptr);
  const DOUBLEPOINT at{5002000, 402000};
  EXPECT_EQ(doc_->SetMarkerPosition(&at), 1);
  EXPECT_EQ(calls, 1);
  DOUBLEPOINT back{};
  ASSERT_EQ(doc_->GetMarkerPosition(&back), 1);
  EXPECT_EQ(back.X, at.X);
  doc_->SetMarkerPosition(static_cast<const DOUBLEPOINT*>(nullptr));
  EXPECT_EQ(doc_->GetMarkerPosition(&back), 0);
  EXPECT_EQ(calls, 1);  // clearing calls nobody
}

}  // namespace
}  // namespace kst
