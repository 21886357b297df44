// Frames and points of the draw place between the view's projection and
// another coordinate system, and ground distances on the view.
#include <cmath>

#include "geodesy/kst_datum.h"
#include "geodesy/kst_geodesic.h"
#include "render/kst_map_place.h"

namespace kst {

// Each of eight sample points goes from the source plane to B, L, through the datum rule, then to
// the target plane; a kGeo end skips its projection step. Straight edges may come out curved, and
// the midpoints catch a bulge that the corners alone would miss, though the box still rests on
// samples only.
void TMapPlace::TranslateFrame(DFRAME& frame, TTranslate& source, FrameForm in, TTranslate& target,
                               FrameForm out) {
  if (!geoSupported_) return;
  TTranslateRule rule;
  const int needed = source.SetTranslateRule(rule, target);

  const double mx = (frame.X1 + frame.X2) * 0.5, my = (frame.Y1 + frame.Y2) * 0.5;
  DOUBLEPOINT points[8] = {{frame.X1, frame.Y1}, {frame.X2, frame.Y1}, {frame.X2, frame.Y2}, {frame.X1, frame.Y2},
                           {mx, frame.Y1},       {frame.X2, my},       {mx, frame.Y2},       {frame.X1, my}};
  DFRAME box{0, 0, 0, 0};
  for (int i = 0; i < 8; ++i) {
    double a = points[i].X, b = points[i].Y;
    if (in == FrameForm::kPlane) source.XY2BL(a, b, a, b);
    if (needed) rule.BL2BL(a, b);
    // Shift is added to the longitude even when needed is 0 and BL2BL was skipped.
    b += rule.Shift;
    if (out == FrameForm::kPlane) target.BL2XY(a, b, a, b);
    if (i == 0) {
      box = {a, b, a, b};
    } else {
      // fmin and fmax return the other operand when one is NaN, so a point that comes out as NaN
      // does not spoil the box.
      box.X1 = std::fmin(box.X1, a);
      box.Y1 = std::fmin(box.Y1, b);
      box.X2 = std::fmax(box.X2, a);
      box.Y2 = std::fmax(box.Y2, b);
    }
  }
  frame = box;
}

void TMapPlace::TranslateFrameToMap(DFRAME& frame, TTranslate& other) {
  TranslateFrame(frame, translate_, FrameForm::kPlane, other, FrameForm::kPlane);
}

void TMapPlace::TranslateFrameFromMap(DFRAME& frame, TTranslate& other) {
  TranslateFrame(frame, other, FrameForm::kPlane, translate_, FrameForm::kPlane);
}

void TMapPlace::TranslateFrameToMapGeo(DFRAME& frame, TTranslate& other) {
  TranslateFrame(frame, translate_, FrameForm::kPlane, other, FrameForm::kGeo);
}

void TMapPlace::TranslateFrameFromMapGeo(DFRAME& frame, TTranslate& other) {
  TranslateFrame(frame, other, FrameForm::kGeo, translate_, FrameForm::kPlane);
}

// Passing other to XY2BL yields B, L already in the other system, ready for its BL2XY. Unlike
// TranslateFrame, the point methods do not test geoSupported_.
void TMapPlace::TranslatePointToMap(double& x, double& y, TTranslate& other) {
  translate_.XY2BL(x, y, x, y, other);
  other.BL2XY(x, y, x, y);
}

void TMapPlace::TranslatePointFromMap(double& x, double& y, TTranslate& other) {
  other.XY2BL(x, y, x, y, translate_);
  translate_.BL2XY(x, y, x, y);
}

void TMapPlace::TranslatePointToMapGeo(double& x, double& y, TTranslate& other) {
  translate_.XY2BL(x, y, x, y, other);
}

void TMapPlace::TranslatePointFromMapGeo(double& b, double& l, TTranslate& other) {
  // This step has to come first: the BL2XY below is told nothing of the system that B, L came
  // from.
  other.BL2BL(b, l, translate_);
  translate_.BL2XY(b, l, b, l);
}

void TMapPlace::BL2XY(double& b, double& l, TTranslate& source) { translate_.BL2XY(b, l, b, l, source); }

double TMapPlace::RealDistance(const DOUBLEPOINT& a, const DOUBLEPOINT& b) {
  double squared = 0, distance = 0;
  if (geoSupported_) {
    // The geodesic on the view's ellipsoid, the measure of object lengths.
    DOUBLEPOINT p{}, q{};
    translate_.XY2BL(a.X, a.Y, p.X, p.Y);
    translate_.XY2BL(b.X, b.Y, q.X, q.Y);
    distance = GeodesicLength(&translate_, p, q);
    squared = distance * distance;
  } else {
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    squared = dx * dx + dy * dy;
    distance = std::sqrt(squared);
  }
  // Compared as squares: 1e-6 is 1 mm squared, so 0.0005 m (2.5e-7) gives 0. The negated test
  // sends NaN to 0 as well.
  if (!(squared >= 1e-6)) return 0;
  return distance;
}

}  // namespace kst
