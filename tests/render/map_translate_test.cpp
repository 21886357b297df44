// Frames and points between the view's projection and another, judged by
// PROJ on the corners and edge midpoints, and ground distances judged by
// GeographicLib's geodesic.
#include <GeographicLib/Geodesic.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "geodesy/kst_datum.h"
#include "geodesy/proj_reference.h"
#include "geodesy/kst_register.h"
#include "render/kst_map_place.h"

namespace {

using namespace kst;

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180;

class TestPlace : public TMapPlace {
 public:
  using TMapMetric::SetGeoSupported;
};

// A UTM-like system on WGS 84 with its axis at the given longitude.
void SetUtm(TTranslate& t, double axisDeg) {
  TMapRegister reg(11);
  reg.AxisMeridian = axisDeg * kDeg;
  reg.FalseEasting = 500000;
  reg.FalseNorthing = 0;
  ASSERT_EQ(t.SetProjection(static_cast<MAPREGISTEREX*>(&reg)), 1);
}

std::string UtmDefinition(double axisDeg) {
  return "+proj=tmerc +lat_0=0 +lon_0=" + std::to_string(axisDeg) + " +k=0.9996 +x_0=500000 +y_0=0 +ellps=WGS84";
}

// A PROJ operation on plane points (north, east) or on radians (B, L):
// its first coordinate goes in and comes out as the first.
using ProjOperation = kst::test::Proj;

struct Box {
  double X1 = 1e300, Y1 = 1e300, X2 = -1e300, Y2 = -1e300;
  void Add(double x, double y) {
    X1 = std::min(X1, x), Y1 = std::min(Y1, y), X2 = std::max(X2, x), Y2 = std::max(Y2, y);
  }
};

void ExpectFrameNear(const DFRAME& f, const Box& b, double tolerance) {
  EXPECT_NEAR(f.X1, b.X1, tolerance);
  EXPECT_NEAR(f.Y1, b.Y1, tolerance);
  EXPECT_NEAR(f.X2, b.X2, tolerance);
  EXPECT_NEAR(f.Y2, b.Y2, tolerance);
}

// PROJ's results on the corners alone and on the corners with the edge midpoints.
void JudgeFrame(ProjOperation& op, const DFRAME& f, Box& corners, Box& all) {
  const double mx = (f.X1 + f.X2) / 2, my = (f.Y1 + f.Y2) / 2;
  const DOUBLEPOINT points[8] = {{f.X1, f.Y1}, {f.X2, f.Y1}, {f.X2, f.Y2}, {f.X1, f.Y2},
                                 {mx, f.Y1},   {f.X2, my},   {mx, f.Y2},   {f.X1, my}};
  for (int i = 0; i < 8; ++i) {
    double x = points[i].X, y = points[i].Y, h = 0;
    op.Trans(x, y, h);
    if (i < 4) corners.Add(x, y);
    all.Add(x, y);
  }
}

class FrameTranslation : public ::testing::Test {
 protected:
  void SetUp() override {
    place.SetGeoSupported(1);
    SetUtm(*place.GetTranslate(), 27);
    SetUtm(other, 30);
    // A frame of 400 km by 400 km on the view's axis: its north edge bows
    // northwards in geodetic coordinates, with its highest latitude at the
    // edge's middle.
    double b = 55 * kDeg, l = 27 * kDeg, x, y;
    place.GetTranslate()->BL2XY(b, l, x, y);
    frame = DFRAME{x - 200000, y - 200000, x + 200000, y + 200000};
  }
  TestPlace place;
  TTranslate other;
  DFRAME frame{};
};

TEST_F(FrameTranslation, ToMapCoversCornersAndAgreesWithProj) {
  ProjOperation op("+proj=pipeline +step +inv " + UtmDefinition(27) + " +step " + UtmDefinition(30));
  ASSERT_TRUE(op.valid());
  Box corners, all;
  JudgeFrame(op, frame, corners, all);
  DFRAME out = frame;
  place.TranslateFrameToMap(out, other);
  // Up to 6 degrees from the other axis the transformer's series holds 2 cm.
  ExpectFrameNear(out, all, 0.02);
  EXPECT_LE(out.X1, corners.X1 + 0.02);
  EXPECT_LE(out.Y1, corners.Y1 + 0.02);
  EXPECT_GE(out.X2, corners.X2 - 0.02);
  EXPECT_GE(out.Y2, corners.Y2 - 0.02);
  // Exactly so against the view's own point translation of the corners.
  for (DOUBLEPOINT c : {DOUBLEPOINT{frame.X1, frame.Y1}, DOUBLEPOINT{frame.X2, frame.Y1},
                        DOUBLEPOINT{frame.X2, frame.Y2}, DOUBLEPOINT{frame.X1, frame.Y2}}) {
    place.TranslatePointToMap(c.X, c.Y, other);
    EXPECT_TRUE(c.X >= out.X1 && c.X <= out.X2 && c.Y >= out.Y1 && c.Y <= out.Y2);
  }

  // And back: the other zone's frame into the view.
  ProjOperation back("+proj=pipeline +step +inv " + UtmDefinition(30) + " +step " + UtmDefinition(27));
  Box backCorners, backAll;
  JudgeFrame(back, out, backCorners, backAll);
  DFRAME in = out;
  place.TranslateFrameFromMap(in, other);
  EXPECT_NEAR(in.X1, backAll.X1, 0.02);
  EXPECT_NEAR(in.Y2, backAll.Y2, 0.02);
  EXPECT_LE(in.X1, frame.X1);  // never smaller than where it came from
  EXPECT_GE(in.Y2, frame.Y2);
}

TEST_F(FrameTranslation, GeodeticFramesAgreeWithProj) {
  ProjOperation op("+proj=pipeline +step +inv " + UtmDefinition(27));
  Box corners, all;
  JudgeFrame(op, frame, corners, all);
  DFRAME geo = frame;
  place.TranslateFrameToMapGeo(geo, other);
  ExpectFrameNear(geo, all, 1e-9);
  // The bowed north edge widens the frame beyond the corners' box.
  EXPECT_GT((geo.X2 - corners.X2) * 6.4e6, 1000);
  EXPECT_LE(geo.X1, corners.X1);
  EXPECT_LE(geo.Y1, corners.Y1);
  EXPECT_GE(geo.Y2, corners.Y2);

  ProjOperation fwd(UtmDefinition(27));
  DFRAME geoFrame{50 * kDeg, 25 * kDeg, 52 * kDeg, 31 * kDeg};
  Box gc, ga;
  JudgeFrame(fwd, geoFrame, gc, ga);
  DFRAME plane = geoFrame;
  place.TranslateFrameFromMapGeo(plane, other);
  ExpectFrameNear(plane, ga, 0.01);
}

TEST_F(FrameTranslation, WithoutGeodeticSupportFramesStay) {
  place.SetGeoSupported(0);
  DFRAME out = frame;
  place.TranslateFrameToMap(out, other);
  place.TranslateFrameFromMapGeo(out, other);
  EXPECT_EQ(out.X1, frame.X1);
  EXPECT_EQ(out.Y2, frame.Y2);
  DOUBLEPOINT a{0, 0}, b{3, 4};
  EXPECT_DOUBLE_EQ(place.RealDistance(a, b), 5);
}

TEST_F(FrameTranslation, DatumChangeAppliesToFramesAndPoints) {
  // The other system on Krassowsky with the SK-42 shift to WGS 84.
  TTranslate sk42;
  TMapRegister reg(11);
  reg.EllipsoideKind = 1;
  reg.AxisMeridian = 33 * kDeg;
  DATUMPARAM datum = kDatumSk42;
  ASSERT_EQ(sk42.SetProjection(static_cast<MAPREGISTEREX*>(&reg), &datum), 1);

  const double x0 = (frame.X1 + frame.X2) / 2, y0 = (frame.Y1 + frame.Y2) / 2;
  double x = x0, y = y0;
  place.TranslatePointToMap(x, y, sk42);
  double xw = x0, yw = y0;
  place.TranslatePointToMap(xw, yw, other);
  EXPECT_GT(std::hypot(x - xw, y - yw), 10);  // the datum moved the point
  place.TranslatePointFromMap(x, y, sk42);
  EXPECT_NEAR(x, x0, 0.5);
  EXPECT_NEAR(y, y0, 0.5);

  // The frame is the box of the eight points translated one by one.
  const double mx = (frame.X1 + frame.X2) / 2, my = (frame.Y1 + frame.Y2) / 2;
  const DOUBLEPOINT points[8] = {{frame.X1, frame.Y1}, {frame.X2, frame.Y1}, {frame.X2, frame.Y2},
                                 {frame.X1, frame.Y2}, {mx, frame.Y1},       {frame.X2, my},
                                 {mx, frame.Y2},       {frame.X1, my}};
  Box box;
  for (const DOUBLEPOINT& p : points) {
    double px = p.X, py = p.Y;
    place.TranslatePointToMap(px, py, sk42);
    box.Add(px, py);
  }
  DFRAME out = frame;
  place.TranslateFrameToMap(out, sk42);
  EXPECT_NEAR(out.X1, box.X1, 1e-6);
  EXPECT_NEAR(out.Y2, box.Y2, 1e-6);

  // Geodetic points in the other datum and back.
  double b = x0, l = y0;
  place.TranslatePointToMapGeo(b, l, sk42);
  double bv = x0, lv = y0;
  place.XY2BL(bv, lv);
  EXPECT_GT(std::hypot(b - bv, l - lv) * 6.4e6, 10);
  place.TranslatePointFromMapGeo(b, l, sk42);
  EXPECT_NEAR(b, x0, 0.5);
  EXPECT_NEAR(l, y0, 0.5);
  double b2 = x0, l2 = y0;
  place.XY2BL(b2, l2, sk42);
  place.BL2XY(b2, l2, sk42);
  EXPECT_NEAR(b2, x0, 0.5);
  EXPECT_NEAR(l2, y0, 0.5);
  place.BL2XY(bv, lv);
  EXPECT_NEAR(bv, x0, 1e-3);
}

TEST_F(FrameTranslation, RealDistanceOnTheEllipsoid) {
  const GeographicLib::Geodesic& wgs = GeographicLib::Geodesic::WGS84();
  double b1 = 54 * kDeg, l1 = 26 * kDeg, b2 = 54.05 * kDeg, l2 = 26.1 * kDeg;
  DOUBLEPOINT p1, p2;
  place.GetTranslate()->BL2XY(b1, l1, p1.X, p1.Y);
  place.GetTranslate()->BL2XY(b2, l2, p2.X, p2.Y);
  double s12;
  wgs.Inverse(54, 26, 54.05, 26.1, s12);
  EXPECT_NEAR(place.RealDistance(p1, p2), s12, s12 * 1e-6);
  // The plane of the view is shortened by 0.9996 near its axis; the ground is not.
  EXPECT_GT(std::fabs(std::hypot(p2.X - p1.X, p2.Y - p1.Y) - s12), 1);

  DOUBLEPOINT near{p1.X + 0.0005, p1.Y};
  EXPECT_EQ(place.RealDistance(p1, near), 0);
  EXPECT_EQ(place.RealDistance(p1, p1), 0);
}

// Real distances follow the geodesic of the view's ellipsoid at any
// length, as object lengths do (a local transverse Mercator plane is 0.6 m
// off at 100 km and 600 m at 1,000 km); the points are those the view
// itself reads back from its plane.
TEST_F(FrameTranslation, RealDistanceIsTheGeodesicAtAnyLength) {
  SetUtm(*place.GetTranslate(), 39);
  struct Case {
    double b1, l1, b2, l2;  // degrees
    const char* what;
  } cases[] = {
      {54, 38, 54.05, 38.1, "8 km"},
      {50, 36, 51, 37.5, "150 km"},
      {45, 35, 52, 44, "1,000 km"},
      {20, 34, 70, 44, "5,600 km"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DOUBLEPOINT p1, p2;
    place.GetTranslate()->BL2XY(c.b1 * kDeg, c.l1 * kDeg, p1.X, p1.Y);
    place.GetTranslate()->BL2XY(c.b2 * kDeg, c.l2 * kDeg, p2.X, p2.Y);
    double b1, l1, b2, l2, s12;
    place.GetTranslate()->XY2BL(p1.X, p1.Y, b1, l1);
    place.GetTranslate()->XY2BL(p2.X, p2.Y, b2, l2);
    GeographicLib::Geodesic::WGS84().Inverse(b1 / kDeg, l1 / kDeg, b2 / kDeg, l2 / kDeg, s12);
    EXPECT_NEAR(place.RealDistance(p1, p2), s12, 1e-4);
  }
}

TEST_F(FrameTranslation, RealDistanceAcrossTheDateLine) {
  SetUtm(*place.GetTranslate(), 177);
  DOUBLEPOINT p1, p2;
  place.GetTranslate()->BL2XY(10 * kDeg, -179 * kDeg, p1.X, p1.Y);
  place.GetTranslate()->BL2XY(10 * kDeg, 179 * kDeg, p2.X, p2.Y);
  double s12;
  GeographicLib::Geodesic::WGS84().Inverse(10, -179, 10, 179, s12);
  EXPECT_NEAR(place.RealDistance(p1, p2), s12, s12 * 2e-4);
  EXPECT_NEAR(place.RealDistance(p2, p1), s12, s12 * 2e-4);
}

}  // namespace
