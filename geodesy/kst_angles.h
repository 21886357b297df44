// TRadianGrad: the angle conversions of api/kstmap/angles.h as methods of a
// class without members.
#ifndef KST_GEODESY_ANGLES_H
#define KST_GEODESY_ANGLES_H

#include "kstmap/angles.h"

class TRadianGrad {
 public:
  static int RadianToGrad(double radians, int* degrees, int* minutes, double* seconds) {
    return trgRadianToGradMinSec(radians, degrees, minutes, seconds);
  }
  static double GradToRadian(int degrees, int minutes, double seconds, int negative) {
    return trgGradMinSecToRadian(degrees, minutes, seconds, negative);
  }
  static double GradToRadian(double degrees) { return trgGradToRadian(degrees); }
  static double RadianToGrad(double radians) { return trgRadianToGrad(radians); }
  static int GradNormalize(int* degrees, int* minutes, double* seconds) {
    return trgGradNormalize(degrees, minutes, seconds);
  }
};

#endif
