// TRadianGrad: the angle conversions of api/kstmap/angles.h as methods of a
// class without members.
#ifndef KST_GEODESY_ANGLES_H
#define KST_GEODESY_ANGLES_H

#include "kstmap/angles.h"

// The conversions and formulas behind the trg and ttr functions of
// api/kstmap/angles.h, one function each with the same arguments and results.
namespace kst::angles {

int RadianToGradMinSec(double radians, int* degrees, int* minutes, double* seconds);
double GradMinSecToRadian(int degrees, int minutes, double seconds, int negative);
int GradNormalize(int* degrees, int* minutes, double* seconds);
double GradToRadian(double degrees);
double RadianToGrad(double radians);
double ArcLength(double b);
double TrapeziumArea(double b);
double IsometricLatitude(double b);
double ParallelCurvatureRadius(double b);
double FirstVerticalCurvatureRadius(double b);
double MeridianCurvatureRadius(double b);
void Oblique(double b1, double l1, double b2, double l2, double* arc, double* angle);
void Oblique1(double b, double l, double b0, double l0, double* obliqueB, double* obliqueL);
// Brings two longitudes (radians) onto one branch, so that two points across
// the 180th meridian are measured the short way round.
void PairLongitudes(double& l1, double& l2);

}  // namespace kst::angles

class TRadianGrad {
 public:
  static int RadianToGrad(double radians, int* degrees, int* minutes, double* seconds) {
    return kst::angles::RadianToGradMinSec(radians, degrees, minutes, seconds);
  }
  static double GradToRadian(int degrees, int minutes, double seconds, int negative) {
    return kst::angles::GradMinSecToRadian(degrees, minutes, seconds, negative);
  }
  static double GradToRadian(double degrees) { return kst::angles::GradToRadian(degrees); }
  static double RadianToGrad(double radians) { return kst::angles::RadianToGrad(radians); }
  static int GradNormalize(int* degrees, int* minutes, double* seconds) {
    return kst::angles::GradNormalize(degrees, minutes, seconds);
  }
};

#endif
