// The spline builder: turns the contours of a metric into curves of
// quadratic Bezier pieces, either by rounding every corner (smoothing,
// Sglad) or by an envelope through every point with a common tangent at
// each joint (Ogib). Coordinates are plane metres, with optional heights.
#ifndef KST_GEOMETRY_SPLINE_H
#define KST_GEOMETRY_SPLINE_H

#include <cstdint>
#include <vector>

#include "kstmap/objmetric.h"
#include "objects/kst_dataedit.h"

namespace kst {

class TObjectInfo;

class TSpline {
 public:
  TSpline() = default;
  TSpline(const TSpline&) = delete;
  TSpline& operator=(const TSpline&) = delete;

  // ---- drivers: 1 on success, 0 on failure --------------------------------
  // Smooths every contour of the metric into Result.
  int BuildSglad(TDataEdit& metric, int percent, int points, double precision);
  // Smooths one contour into Result's main contour.
  int BuildSgladSubject(TDataEdit& metric, int subject, int percent, int points, double precision);
  // Envelope of every contour into Result; contours of 2 points are copied.
  int BuildOgib(TDataEdit& metric, int bend, int points, double precision);
  // Envelope of one contour into Result's main contour.
  int BuildOgibSubject(TDataEdit& metric, int subject, int bend, int points, double precision);
  // The same on an object handle: the object's metric (or the contour) is
  // replaced by the result; on failure the object keeps its metric.
  int BuildSglad(TObjectInfo* info, int percent, int points, double precision);
  int BuildSgladSubject(TObjectInfo* info, int subject, int percent, int points, double precision);
  int BuildOgib(TObjectInfo* info, int bend, int points, double precision);
  int BuildOgibSubject(TObjectInfo* info, int subject, int bend, int points, double precision);

  // ---- settings and steps ---------------------------------------------------
  // Precision = max(floor, value): 1e-6 for double metrics, else 0.001;
  // acts only when Source holds a metric.
  void SetPrecision(double value);
  // BendShare = max(0.05, a/100), SmoothShare from b, SpanPoints =
  // max(3, c); returns SpanPoints.
  int SetParm(int bend, int smooth, int points);
  // Smoothing / envelope of Source into contour n of Result: point count,
  // 0 on failure.
  int Sglad(int n);
  int Ogib(int n);
  // Appends the piece of the control points (count 3) to contour n of
  // Result; heights by the plane through the control points (mode 0) or
  // by inverse distance (mode 1).
  int Bezier(int count, int n, int heightMode);
  // The tangent slopes (dX/dY) of span a (1-based) of Source.
  void FindGran(int a, double* start, double* end);
  // Direction angle from +Y toward +X of the segment 1 → 2.
  static double Ugol(double x1, double y1, double x2, double y2);
  // 2 for a turn in the positive sense from θ1 to θ2, else 1.
  static int LeftRight(double a1, double a2);
  // The angle turned by 10 degrees (side 1: positive).
  static double Dovorot(double angle, int side);
  // Height at (x, y) on the plane through the control points.
  double HeigtPointSpline(double y, double x) const;
  static uint32_t Fact(int n);

  TDataEdit& Result() { return result_; }
  TDataEdit& Source() { return source_; }
  double BendShare() const { return bendShare_; }
  double SmoothShare() const { return smoothShare_; }
  double Precision() const { return precision_; }
  int SpanPoints() const { return spanPoints_; }

  DOUBLEPOINT Control[3]{};
  double Heights[3]{-100, -100, -100};

 private:
  struct Point {
    double x, y, h;
  };
  std::vector<Point> SourcePoints();
  static void FindGranOn(const std::vector<Point>& v, int a, double* start, double* end);
  int Append(int n, double x, double y, double h);
  void RemoveLast(int n);
  int Start(TDataEdit& metric, int percent, int points, double precision, bool smoothing);
  int LoadSource(TDataEdit& metric, int subject, double precision, bool thin);
  int RunObject(TObjectInfo* info, int subject, int percent, int points, double precision, bool smoothing);
  static double SmoothShareOf(int percent);

  double bendShare_ = 0.05;
  double smoothShare_ = 0.5;
  double precision_ = 0.001;
  int spanPoints_ = 3;
  int dimension_ = 2;
  TDataEdit source_;
  TDataEdit result_;
};

// Free twins of the builder's steps.
void splSetPrecision(TSpline* s, const double* value);
int splSetParm(TSpline* s, const int* bend, const int* smooth, const int* points);
int splSglad(TSpline* s, const int* n);
int splOgib(TSpline* s, const int* n);
int splBezier(TSpline* s, const int* count, const int* n, const int* mode);
void splFindGran(TSpline* s, const int* a, double* start, double* end);
double splUgol(const double* x1, const double* y1, const double* x2, const double* y2);
int splLeftRight(const double* a1, const double* a2);
double splDovorot(const double* angle, const int* side);
double splHeigtPointSpline(const TSpline* s, const double* y, const double* x);
uint32_t splFact(const int* n);

// The entries of ObjectZoneAccess: the smoothing (bend 0) or envelope
// (bend 1) of one subobject or the whole metric (subject -1); and the
// smoothing spline of a value series.
int SplineObjectEntry(TObjectInfo* info, int subject, int percentage, int points, double tolerance, int bend);
int SmoothingSplineEntry(double* values, int count, double weight, int perPoint);

// Display smoothing of a stored metric (mode 2: smoothing with 30 percent
// and 5 points per piece; any other mode: envelope with 10 percent and 4
// points), built into the builder's Result; null when it cannot be built.
const LONGMETRIC* BuildDisplaySpline(TSpline& spline, TDataEdit& metric, int mode);

// Installs the spline members of ObjectZoneAccess and SignBorderAccess.
void InstallSplineServices();

}  // namespace kst

#endif
