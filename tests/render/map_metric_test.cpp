/*
 * Checks how a view turns plane metres into picture pixels and back, with plane X pointing north
 * and plane Y east. The tests set pixel density, map scale and draw factors, then the region and
 * the turn angle, and read back the factors, frames and points derived from them. Where picture
 * coordinates are wanted after a new angle, UpdatePlace is called between SetTurnAngle and the
 * conversion. Further tests cover the document projection, the nested lock between threads and
 * what a copy takes over.
 */
#include "render/kst_map_metric.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#include "geodesy/kst_register.h"

namespace {

using namespace kst;

constexpr double kPi = 3.14159265358979323846;

// Gives tests the geodetic-support switch that the paint control sets.
class TestView : public TMapMetric {
 public:
  using TMapMetric::SetGeoSupported;
};

// The bounding box of the four corners after Turn, or after Inverse.
DFRAME BruteFrame(const TMapMetric& view, const DFRAME& f, bool inverse) {
  // Four corners are enough, because a turn keeps edges straight and the extremes of a turned
  // rectangle lie at its corners.
  DOUBLEPOINT corners[4] = {{f.X1, f.Y1}, {f.X2, f.Y1}, {f.X2, f.Y2}, {f.X1, f.Y2}};
  // The box starts inside out, so the first turned corner replaces all four sides whatever its
  // sign.
  DFRAME box{1e300, 1e300, -1e300, -1e300};
  for (auto& c : corners) {
    DOUBLEPOINT t;
    if (inverse)
      view.Inverse(c, t);
    else
      view.Turn(c, t);
    box.X1 = std::min(box.X1, t.X), box.Y1 = std::min(box.Y1, t.Y);
    box.X2 = std::max(box.X2, t.X), box.Y2 = std::max(box.Y2, t.Y);
  }
  return box;
}

void ExpectFrameNear(const DFRAME& a, const DFRAME& b, double tolerance) {
  EXPECT_NEAR(a.X1, b.X1, tolerance);
  EXPECT_NEAR(a.Y1, b.Y1, tolerance);
  EXPECT_NEAR(a.X2, b.X2, tolerance);
  EXPECT_NEAR(a.Y2, b.Y2, tolerance);
}

TEST(MapMetric, FreshViewDefaults) {
  TMapMetric view;
  EXPECT_EQ(view.GetDrawScale(), 1.0);
  EXPECT_EQ(view.GetVerticalDrawScale(), 1.0);
  EXPECT_EQ(*view.GetHorizontalPixel(), 3000.0);
  EXPECT_EQ(*view.GetVerticalPixel(), 3000.0);
  EXPECT_EQ(view.GetMapScale(), 1);
  // Metres per pixel are map scale / (density x draw factor), here 1 / (3000 x 1).
  EXPECT_DOUBLE_EQ(view.GetHorMetInPix(), 1.0 / 3000);
  EXPECT_DOUBLE_EQ(view.GetVerMetInPix(), 1.0 / 3000);
  EXPECT_DOUBLE_EQ(view.HorMet2Pix(1.0), 3000.0);
  EXPECT_EQ(view.TurnIsActive(), 0);
  EXPECT_EQ(view.IsDocProjection(), 0);
  EXPECT_EQ(view.GetShowScale(), 0);
  EXPECT_EQ(view.GetLockCount(), 0);
  EXPECT_EQ(view.GetMapHorizontalViewScale(), 1.0);
  const DFRAME* r = view.GetRegion();
  EXPECT_EQ(r->X1, 0);
  EXPECT_EQ(r->X2, 0);
  EXPECT_NE(view.GetWorkBuffer(), nullptr);
  EXPECT_EQ(view.GetWorkBufferSize(), 20000);
  EXPECT_EQ(view.GetRegister()->MapType, 19);
}

TEST(MapMetric, PixelFactorsFollowScaleDensityAndDrawFactors) {
  TMapMetric view;
  double h = 4000, v = 2000;
  view.SetPixel(h, v);
  DFRAME frame{0, 0, 1000, 2000};
  view.InitRegion(&frame, 50000);
  view.SetDrawScale(2, 4);
  // 50000 / (4000 x 2) is 6.25 metres per pixel; the vertical factor, 50000 / (2000 x 4), comes to
  // the same.
  EXPECT_DOUBLE_EQ(view.GetHorMetInPix(), 50000 / (4000.0 * 2));
  EXPECT_DOUBLE_EQ(view.GetVerMetInPix(), 50000 / (2000.0 * 4));
  // Plane X runs north, so it is divided by the vertical factor: 1000 / 6.25 = 160 pixels. Y takes
  // the horizontal one: 2000 / 6.25 = 320.
  EXPECT_DOUBLE_EQ(view.GetUnturnedRegionPix()->X2, 1000 / view.GetVerMetInPix());
  EXPECT_DOUBLE_EQ(view.GetUnturnedRegionPix()->Y2, 2000 / view.GetHorMetInPix());
  // The argument multiplies both draw factors, 2 to 1 and 4 to 2, and the new horizontal one is
  // returned.
  EXPECT_DOUBLE_EQ(view.ChangeDrawScale(0.5), 1.0);
  EXPECT_EQ(view.GetVerticalDrawScale(), 2.0);
  EXPECT_EQ(view.GetMapHorizontalViewScale(), 1.0);
}

TEST(MapMetric, DegenerateSettingsAreReplaced) {
  // A horizontal factor that is zero, negative or NaN sets both factors to 1e-6, even if the
  // vertical one is usable, as with {-5, 3}. A bad vertical factor alone takes the horizontal
  // value, as with {2, 0}. Large values are cut to 1e12, each factor for itself.
  struct Case {
    double h, v, expectH, expectV;
  } cases[] = {
      {0, 0, 1e-6, 1e-6},
      {2, 0, 2, 2},
      {-5, 3, 1e-6, 1e-6},
      {std::nan(""), 1, 1e-6, 1e-6},
      {1, std::nan(""), 1, 1},
      {std::numeric_limits<double>::infinity(), 1, 1e12, 1},
      {1e300, 1e300, 1e12, 1e12},
  };
  for (const Case& c : cases) {
    TMapMetric view;
    view.SetDrawScale(c.h, c.v);
    EXPECT_EQ(view.GetDrawScale(), c.expectH) << c.h;
    EXPECT_EQ(view.GetVerticalDrawScale(), c.expectV) << c.h;
    // The conversions multiply and divide by these factors, so a zero or infinite one would spoil
    // every later coordinate.
    EXPECT_TRUE(std::isfinite(view.GetHorMetInPix()) && view.GetHorMetInPix() > 0);
    EXPECT_TRUE(std::isfinite(view.GetVerPixInMet()) && view.GetVerPixInMet() > 0);
  }
  TMapMetric view;
  view.SetDrawScale(0, 0);
  EXPECT_EQ(view.GetMapHorizontalViewScale(), 1e-6);
  double h = 0, v = std::nan("");
  view.SetPixel(h, v);
  EXPECT_EQ(*view.GetHorizontalPixel(), 3000.0);
  EXPECT_EQ(*view.GetVerticalPixel(), 3000.0);
}

TEST(MapMetric, RegionInitUpdateAndEnlarge) {
  TMapMetric view;
  DFRAME a{10, 20, 30, 40};
  // A map scale of 0 is replaced by 1, which keeps metres per pixel above zero.
  view.InitRegion(&a, 0);
  EXPECT_EQ(view.GetMapScale(), 1);
  DFRAME bad{50, 0, 40, 10};
  // X1 = 50 lies beyond X2 = 40, so the frame is rejected, yet the scale from the same call is
  // taken.
  view.InitRegion(&bad, 7);
  EXPECT_EQ(view.GetMapScale(), 7);
  EXPECT_EQ(view.GetRegion()->X1, 10);  // an inverted frame keeps the region
  view.InitRegion(nullptr, 1);
  EXPECT_EQ(view.GetRegion()->X2, 0);
  // An empty region takes any frame, even an empty one.
  DFRAME empty{5, 5, 5, 5};
  // The region is all zeros here, so the frame replaces it. A plain union with the zero region
  // would have left X1 at 0.
  view.UpdateRegion(&empty);
  EXPECT_EQ(view.GetRegion()->X1, 5);
  view.InitRegion(&a, 1);
  DFRAME b{0, 25, 20, 60};
  view.UpdateRegion(&b);
  // The union takes the outer side each time: X from 0 to 30, Y from 20 to 60.
  ExpectFrameNear(*view.GetRegion(), DFRAME{0, 20, 30, 60}, 0);
  // A null frame changes nothing, which the margin result below confirms.
  view.UpdateRegion(nullptr);
  double margin = 2;
  view.EnlargeRegion(&margin);
  ExpectFrameNear(*view.GetRegion(), DFRAME{-2, 18, 32, 62}, 1e-9);
  // At scale 1 a metre is 3000 pixels, so -2 becomes -6000 and 62 becomes 186000.
  ExpectFrameNear(*view.GetRegionPix(), DFRAME{-6000, 54000, 96000, 186000}, 1e-6);
}

TEST(MapMetric, TurnAngleCases) {
  TMapMetric view;
  // An angle this small counts as no turn at all. The checks that follow build on each other,
  // since a new angle is compared with the one in force.
  EXPECT_EQ(view.SetTurnAngle(0.0005, 1), 0);
  EXPECT_EQ(view.TurnIsActive(), 0);
  // Full turns are taken off: 3 pi / 2 - 2 pi = -pi / 2, and below, -7 pi / 2 + 4 pi = pi / 2.
  EXPECT_DOUBLE_EQ(view.SetTurnAngle(3 * kPi / 2, 0), -kPi / 2);
  EXPECT_EQ(view.TurnIsActive(), 1);
  EXPECT_DOUBLE_EQ(view.SetTurnAngle(-7 * kPi / 2, 0), kPi / 2);

  EXPECT_EQ(view.SetTurnAngle(0.5, 0), 0.5);
  // The return value is the angle in force, so a refused change is seen by the old 0.5 coming
  // back. With tolerance 0.05 the same step of 0.1 is accepted.
  EXPECT_EQ(view.SetTurnAngle(0.6, 0.2), 0.5);  // within the tolerance: refused
  EXPECT_EQ(view.GetTurnAngle(), 0.5);
  EXPECT_EQ(view.SetTurnAngle(0.6, 0.05), 0.6);
  EXPECT_EQ(view.SetTurnAngle(0.9, 5), 0.6);     // tolerance held at pi/6 = 0.5236
  EXPECT_EQ(view.SetTurnAngle(1.2, 5), 1.2);     // beyond pi/6
  EXPECT_EQ(view.SetTurnAngle(0.95, -1), 0.95);  // a negative tolerance is 0
  EXPECT_DOUBLE_EQ(view.GetTurnSin(), std::sin(0.95));

  // Switching off keeps the stored sine and cosine.
  EXPECT_EQ(view.SetTurnAngle(0, 0), 0);
  EXPECT_DOUBLE_EQ(view.GetTurnSin(), std::sin(0.95));

  // Angles that cannot be brought into [-pi, pi] are refused.
  view.SetTurnAngle(1, 0);
  EXPECT_EQ(view.SetTurnAngle(std::nan(""), 0), 1);
  EXPECT_EQ(view.SetTurnAngle(std::numeric_limits<double>::infinity(), 0), 1);
  // Neighbouring doubles at 1e300 lie much further apart than a full turn, so no meaningful
  // remainder exists.
  EXPECT_EQ(view.SetTurnAngle(1e300, 0), 1);
  EXPECT_EQ(view.GetTurnAngle(), 1);
  double big = view.SetTurnAngle(1e6 + 0.25, 0);
  EXPECT_GE(big, -kPi);
  EXPECT_LE(big, kPi);
  // The stored angle may differ from the request by whole turns, so the difference is compared
  // modulo 2 pi.
  EXPECT_NEAR(std::remainder(big - (1e6 + 0.25), 2 * kPi), 0, 1e-6);
}

TEST(MapMetric, TurnFrameMatchesTheBoxOfTurnedCorners) {
  TMapMetric view;
  const DFRAME frames[] = {{1, 2, 5, 9}, {-100, -50, 30, 80}, {-9, -8, -3, -1}};
  // Steps of 15 degrees; the small slack keeps the last step, pi, in the loop despite summed
  // rounding.
  for (double angle = -kPi; angle <= kPi + 1e-9; angle += kPi / 12) {
    view.SetTurnAngle(angle, 0);
    // The step next to zero is below the threshold and switches the turn off.
    if (!view.TurnIsActive()) continue;
    for (const DFRAME& f : frames) {
      DFRAME out;
      view.TurnFrame(f, out);
      ExpectFrameNear(out, BruteFrame(view, f, false), 1e-9);
      view.InverseFrame(f, out);
      ExpectFrameNear(out, BruteFrame(view, f, true), 1e-9);
    }
  }
  // With stale sine and cosine after switching off, the frames still match Turn.
  view.SetTurnAngle(2.0, 0);
  view.SetTurnAngle(0, 0);
  DFRAME out;
  view.TurnFrame(frames[1], out);
  ExpectFrameNear(out, BruteFrame(view, frames[1], false), 1e-9);
}

TEST(MapMetric, QuarterTurnRegion) {
  TMapMetric view;
  DFRAME frame{100, 200, 400, 1000};
  view.InitRegion(&frame, 1);
  view.SetTurnAngle(kPi / 2, 0);
  view.UpdatePlace();
  const DFRAME u = *view.GetUnturnedRegionPix();
  // A quarter turn sends (x, y) to (-y, x). The smallest new X therefore comes from the largest
  // old Y, which gives -Y2 as the first side.
  ExpectFrameNear(*view.GetRegionPix(), DFRAME{-u.Y2, u.X1, -u.Y1, u.X2}, 1e-6);
}

TEST(MapMetric, PlaneToPictureRounding) {
  TMapMetric view;
  double h = 0.0005, v = 0;
  view.SetPixel(h, v);  // below 0.001: the process defaults
  // One metre per pixel: map scale 3000 at 3000 pixels per metre.
  DFRAME frame{0, 0, 100, 100};
  view.InitRegion(&frame, 3000);
  struct Case {
    double Y;
    int x;
  } cases[] = {{2.5, 3}, {-2.5, -3}, {0.4, 0}, {-0.4, 0}, {1e15, 2147483392}, {-1e15, -2147483392}};
  // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. Values outside the integer
  // range stop just short of it instead of overflowing.
  for (const Case& c : cases) {
    // X = 100 is the region's north edge, so the picture row is 0 whatever Y is.
    DOUBLEPOINT p{100, c.Y};
    DRAWPOINT d;
    POINT w;
    view.Plane2Picture(p, d);
    view.Plane2Picture(p, w);
    EXPECT_EQ(d.X, c.x) << c.Y;
    EXPECT_EQ(w.x, c.x) << c.Y;
    EXPECT_EQ(d.Y, 0);
  }
  DOUBLEPOINT nanPoint{std::nan(""), 1};
  DRAWPOINT d;
  view.Plane2Picture(nanPoint, d);
  // Picture Y comes from plane X, the NaN here, and a NaN is stored as 0.
  EXPECT_EQ(d.Y, 0);
}

TEST(MapMetric, PictureToPlaneInvertsPlaneToPicture) {
  TMapMetric view;
  DFRAME frame{5000, 7000, 9000, 12000};
  view.InitRegion(&frame, 25000);
  view.SetDrawScale(1.7, 1.3);
  // North-west corner at (0, 0) without a turn.
  DOUBLEPOINT nw{frame.X2, frame.Y1};
  DRAWPOINT d;
  view.Plane2Picture(nw, d);
  EXPECT_EQ(d.X, 0);
  EXPECT_EQ(d.Y, 0);
  double x = 0, y = 0;
  view.Picture2Plane(x, y);
  EXPECT_NEAR(x, frame.X2, 1e-9);
  EXPECT_NEAR(y, frame.Y1, 1e-9);

  for (double angle : {0.0, 0.3, -1.2, 2.9, kPi / 2}) {
    view.SetTurnAngle(angle, 0);
    view.UpdatePlace();
    // The third point lies outside the region, since the conversion is not limited to it.
    for (DOUBLEPOINT p : {DOUBLEPOINT{5100, 7300}, DOUBLEPOINT{8999, 11999}, DOUBLEPOINT{-4, 1e5}}) {
      double px = p.X, py = p.Y;
      view.Plane2Picture(px, py);
      view.Picture2Plane(px, py);
      EXPECT_NEAR(px, p.X, 1e-7) << angle;
      EXPECT_NEAR(py, p.Y, 1e-7) << angle;
    }
  }
}

TEST(MapMetric, TurnedPictureMovesWithTheTurn) {
  // A quarter turn: plane north maps to picture right.
  TMapMetric view;
  DFRAME frame{0, 0, 1000, 1000};
  view.InitRegion(&frame, 3000);  // one metre per pixel
  view.SetTurnAngle(kPi / 2, 0);
  view.UpdatePlace();
  double x1 = 500, y1 = 500, x2 = 600, y2 = 500;
  view.Plane2Picture(x1, y1);
  view.Plane2Picture(x2, y2);
  // Both points differ by 100 metres in plane X alone. After the quarter turn that shift appears
  // in picture x, and picture y stays the same.
  EXPECT_NEAR(x2 - x1, 100, 1e-9);
  EXPECT_NEAR(y2 - y1, 0, 1e-9);
}

TEST(MapMetric, DocProjection) {
  TestView view;
  // Off with a null register, even without geodetic support.
  EXPECT_EQ(view.SetDocProjection(nullptr, nullptr, nullptr, 0, nullptr), 1);
  TMapRegister utm(9);
  // Without geodetic support a real register is refused and the default one, type 19, stays.
  EXPECT_EQ(view.SetDocProjection(&utm, nullptr, nullptr, 0, nullptr), 0);
  EXPECT_EQ(view.IsDocProjection(), 0);
  EXPECT_EQ(view.GetRegister()->MapType, 19);

  view.SetGeoSupported(1);
  ASSERT_EQ(view.SetDocProjection(&utm, nullptr, nullptr, 0, nullptr), 1);
  EXPECT_EQ(view.IsDocProjection(), 1);
  EXPECT_EQ(view.GetRegister()->MapType, 9);
  const int projection = view.GetTranslate()->GetProjection();

  // A register that the transformer refuses leaves the previous pair.
  MAPREGISTEREX refused = utm;
  refused.MaterialProjection = -1;
  EXPECT_EQ(view.SetDocProjection(&refused, nullptr, nullptr, 0, nullptr), 0);
  EXPECT_EQ(view.GetRegister()->MapType, 9);
  EXPECT_EQ(view.GetRegister()->MaterialProjection, utm.MaterialProjection);
  // Register and transformer change together or not at all; otherwise coordinates would be
  // computed by a projection that the register does not describe.
  EXPECT_EQ(view.GetTranslate()->GetProjection(), projection);
  EXPECT_EQ(view.IsDocProjection(), 1);

  MAPREGISTEREX reg{};
  DATUMPARAM datum{};
  ELLIPSOIDPARAM ellipsoid{};
  // Starts at a value the call would not return, so the 0 below proves that it was written.
  int32_t kind = -5;
  LOCALTRANSFORM local{};
  EXPECT_EQ(view.GetDocProjection(&reg, &datum, &ellipsoid, &kind, &local), 1);
  EXPECT_EQ(reg.MapType, 9);
  EXPECT_EQ(kind, 0);
  // No ellipsoid was passed in, yet a filled one comes back.
  EXPECT_GT(ellipsoid.SemiMajorAxis, 6e6);
  EXPECT_EQ(view.GetDocProjection(nullptr, nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(view.SetDocProjection(nullptr, nullptr, nullptr, 0, nullptr), 1);
  EXPECT_EQ(view.IsDocProjection(), 0);
}

TEST(MapMetric, ClassLockCountsDepthAndExcludesOtherThreads) {
  TMapMetric view;
  EXPECT_EQ(view.ClassLock(), 1);
  EXPECT_EQ(view.ClassLock(), 1);
  EXPECT_EQ(view.GetLockCount(), 2);
  int seen = -1;
  // Starts while this thread holds the lock twice, so it waits until both unlocks are done and
  // then counts a depth of 1, not 3. The join comes before the read of seen.
  std::thread other([&] {
    view.ClassLock();
    seen = view.GetLockCount();
    view.ClassUnLock();
  });
  view.ClassUnLock();
  view.ClassUnLock();
  other.join();
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(view.GetLockCount(), 0);
  view.ClassUnLock();  // unmatched: ignored
  EXPECT_EQ(view.GetLockCount(), 0);
}

TEST(MapMetric, CopyHasItsOwnBufferAndLock) {
  TMapMetric view;
  DFRAME frame{0, 0, 10, 10};
  view.InitRegion(&frame, 500);
  view.SetTurnAngle(0.4, 0);
  view.ClassLock();
  // Copied while the source is locked: the copy takes scale and angle but not the lock depth, as
  // no thread holds the copy's lock.
  TMapMetric copy(view);
  EXPECT_NE(copy.GetWorkBuffer(), view.GetWorkBuffer());
  EXPECT_EQ(copy.GetLockCount(), 0);
  EXPECT_EQ(copy.GetMapScale(), 500);
  EXPECT_EQ(copy.GetTurnAngle(), 0.4);
  TMapMetric assigned;
  char* own = assigned.GetWorkBuffer();
  assigned = view;
  // Assignment keeps the target's own buffer, so two views do not share or release one block.
  EXPECT_EQ(assigned.GetWorkBuffer(), own);
  EXPECT_EQ(assigned.GetRegion()->X2, 10);
  view.ClassUnLock();
}

}  // namespace
